// Text measurement: the horizontal position of every character of a block,
// with a 16-bit type per character, from the styles' MeasureTextProc; kept for
// the two blocks measured last and patched in place when text is typed or
// deleted.
#include "textengine/measure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textengine/chars.h"
#include "textengine/styles.h"

namespace {
constexpr uint32_t STYLE_CLASS_RTL = 0x4000;  // the style's font runs right to left
}  // namespace

// The result times the whole size never exceeds 32500 for sizes of 3 and up. A zero pointSize
// counts as 12, so the chunk is 32500 / 12 = 2708. Size 7 would give 4642 and is cut to 4096, and
// a whole size below 3 is treated as 10, which gives 3250.
int32_t MeasureChunkLength(const StyleRecord* s) {
  Fixed size = (s->pointSize ? s->pointSize : 0xC0000) + s->sizeAdjust;
  int32_t whole = FixedWhole(size);
  if (whole < 3) whole = 10;
  int32_t chunk = 32500 / whole;
  return chunk > 4096 ? 4096 : chunk;
}

// positions needs count + 1 slots and types count. positions[0] is kept as the starting x and
// copied forward, so the text after a hidden run continues from the same place.
void ZeroWidths(int32_t* positions, uint16_t* types, int32_t count) {
  for (int32_t i = 1; i <= count; i++) positions[i] = positions[0];
  if (types)
    for (int32_t i = 0; i < count; i++) types[i] = 0;
}

// The "last" position is the end value for running positions and the last
// character's advance for width mode 2 (where the array holds advances). The
// first position takes the last one's value whenever the condition holds;
// only with direction -1 is it a full exchange.
void SwapRtlEndPositions(const TextDocRecord* doc, const StyleRecord* prepared, int32_t* positions, int32_t count, int32_t widthMode,
                         int32_t direction) {
  if (!widthMode || count <= 0 || !positions || !prepared) return;
  if (!(prepared->classFlags & STYLE_CLASS_RTL) || SystemDirection(doc->globals) == -1) return;
  // Running positions {0, 10, 30} with count 2 have their end value at index 2, so the first slot
  // becomes 30, and the last becomes 0 only with direction -1. In width mode 2 the last advance is
  // at index 1.
  const int32_t last = widthMode == 2 ? count - 1 : count;
  const int32_t first = positions[0];
  positions[0] = positions[last];
  if (direction == -1) positions[last] = first;
}

// A negative cacheBegin marks an entry as free. The position and type arrays stay with the entry
// and are resized when it is filled again.
void ClearLineCaches(TextDocRecord* doc) {
  doc->lineCaches[0].cacheBegin = -1;
  doc->lineCaches[1].cacheBegin = -1;
}

// Matches on the block's begin alone, so callers must compare the array size with the block's
// length before trusting the contents. A look-only miss returns null and leaves entryOut unset.
// Otherwise a miss claims an entry and stamps it with the block's range before anything is
// measured, so the caller has to fill it.
MemRef FindCacheEntry(TextDocRecord* doc, const TextBlock* block, int32_t* entryOut, MemRef* typesOut, bool lookOnly) {
  int32_t chosen = -1;
  for (int32_t i = 0; i < 2; i++)
    if (doc->lineCaches[i].cacheBegin == block->begin) chosen = i;
  if (chosen < 0) {
    if (lookOnly) return nullptr;
    if (doc->lineCaches[0].cacheBegin < 0)
      chosen = 0;
    else if (doc->lineCaches[1].cacheBegin < 0)
      chosen = 1;
    else {
      // With both entries taken, the one farther from the block is replaced, and a tie replaces
      // entry 0. With begins 100 and 900 and a block at 800, the distances are 700 and 100, so
      // entry 0 goes.
      int64_t d0 = std::llabs(static_cast<int64_t>(doc->lineCaches[0].cacheBegin) - block->begin);
      int64_t d1 = std::llabs(static_cast<int64_t>(doc->lineCaches[1].cacheBegin) - block->begin);
      chosen = d1 > d0 ? 1 : 0;
    }
    doc->lineCaches[chosen].cacheBegin = block->begin;
    doc->lineCaches[chosen].cacheEnd = block->end;
  }
  if (entryOut) *entryOut = chosen;
  if (typesOut) *typesOut = doc->lineCaches[chosen].values;
  return doc->lineCaches[chosen].positions;
}

// start is block-relative, while positions and types already point at the slot for start.
// positions[0] must hold the starting x. Neighbouring pieces share one slot: the end position of
// one is the start of the next.
void MeasureBlockPiece(TextDocRecord* doc, const TextBlock* block, const uint8_t* text, int32_t start, int32_t count, int32_t* positions,
                       uint16_t* types) {
  ScopedStyleWalker w(doc, block->begin + start, false);
  int32_t done = 0, pieces = 0;
  while (done < count) {
    SetStyleWalkerOffset(w.get(), block->begin + start + done);
    StyleRecord* style = w->curStyle;
    style->styleHooks.StyleSelectProc(doc, style, w->curFont, &w->prepared, 0);
    int32_t n = count - done;
    // A piece ends at the nearest of the requested count, the style run's end and the chunk limit.
    // A run of 6000 characters at size 12 is measured as 2708, 2708 and 584.
    int32_t runLeft = StyleWalkerRunEnd(w.get()) - (block->begin + start + done);
    if (runLeft > 0 && n > runLeft) n = runLeft;
    int32_t chunk = MeasureChunkLength(&w->prepared);
    if (n > chunk) n = chunk;
    // At least one character is taken per pass, so the loop ends even if the chunk length comes
    // out as 0.
    if (n <= 0) n = 1;
    if (IsHiddenStyle(doc, style))
      ZeroWidths(positions + done, types + done, n);
    else
      style->styleHooks.MeasureTextProc(doc, w.get(), text + start + done, n, 0, positions + done, types + done, 0, start + done, 0, pieces);
    done += n;
    pieces++;
  }
}

// Returns the positions locked, so the caller must unlock *positionsOut when done. positionsOut is
// required, typesOut may be null.
int32_t* GetBlockPositions(TextDocRecord* doc, const TextBlock* block, MemRef* positionsOut, MemRef* typesOut) {
  int32_t entry = -1;
  // The look-only call has to come first: the second call claims an entry on a miss, after which a
  // hit and a miss look alike.
  bool cached = FindCacheEntry(doc, block, &entry, nullptr, true) != nullptr;
  MemRef positions = FindCacheEntry(doc, block, &entry, nullptr, false);
  MemRef types = doc->lineCaches[entry].values;
  int32_t length = block->end - block->begin;
  if (!cached || GetMemRefSize(positions) != length + 1) {
    TextBlock copy = *block;
    doc->docHooks.LoadTextBlockProc(doc, &copy);
    SetMemRefSize(positions, length + 1);
    SetMemRefSize(types, length);
    MemLock p(positions), t(types), text(block->text);
    p.as<int32_t>()[0] = 0;
    if (length > 0) MeasureBlockPiece(doc, block, text.as<uint8_t>(), 0, length, p.as<int32_t>(), t.as<uint16_t>());
    // An entry that matched by begin but had the wrong size still carries its old end, so the
    // range is stamped again after measuring.
    doc->lineCaches[entry].cacheBegin = block->begin;
    doc->lineCaches[entry].cacheEnd = block->end;
  }
  *positionsOut = positions;
  if (typesOut) *typesOut = types;
  return static_cast<int32_t*>(LockMemRef(positions));
}

// Call this after the text is in the block and block->end has grown by c; a is the block-relative
// insertion index. An entry that cannot be patched is freed, and the next GetBlockPositions
// measures the whole block.
void CacheInsertChars(TextDocRecord* doc, const TextBlock* block, int32_t a, int32_t c) {
  int32_t entry;
  // The block's begin is unchanged by an insertion inside it.
  MemRef positions = FindCacheEntry(doc, block, &entry, nullptr, true);
  if (!positions) return;
  LineCacheEntry& e = doc->lineCaches[entry];
  if (GetMemRefSize(positions) != (block->end - block->begin) - c + 1) {
    e.cacheBegin = -1;
    return;
  }
  {
    MemLock text(block->text);
    ScopedStyleWalker w(doc, block->begin + a, false);
    uint32_t cls = w->curStyle->styleHooks.CharInfoProc(doc, w.get(), text.as<uint8_t>(), block->begin, 0, block->end - block->begin, a,
                                                        CI_MULTIBYTE);
    if (cls & CI_MULTIBYTE) {
      e.cacheBegin = -1;
      return;
    }
  }
  // Slot a is the x before the new characters and stays, so the new positions go in at a + 1,
  // while the types, one per character, go in at a.
  InsertMemRefElements(positions, a + 1, c);
  UnlockMemRef(positions);
  InsertMemRefElements(e.values, a, c);
  UnlockMemRef(e.values);
  e.cacheEnd += c;
  MemLock p(positions), t(e.values), text(block->text);
  int32_t* pos = p.as<int32_t>();
  int32_t remembered = pos[a];
  MeasureBlockPiece(doc, block, text.as<uint8_t>(), a, c, pos + a, t.as<uint16_t>() + a);
  // Inserting one character of width 8 at index 1 of {0, 10, 20, 30} measures slot 2 as 18. added
  // is 8, and the later slots move from 20 and 30 to 28 and 38.
  int32_t added = pos[a + c] - remembered;
  int32_t n = GetMemRefSize(positions);
  for (int32_t i = a + c + 1; i < n; i++) pos[i] += added;
}

// The counterpart of CacheInsertChars, called once block->end has shrunk by c. Nothing is
// remeasured: the later positions shift left by the width the deleted characters had.
void CacheDeleteChars(TextDocRecord* doc, const TextBlock* block, int32_t a, int32_t c) {
  int32_t entry;
  MemRef positions = FindCacheEntry(doc, block, &entry, nullptr, true);
  if (!positions) return;
  LineCacheEntry& e = doc->lineCaches[entry];
  int32_t n = GetMemRefSize(positions);
  if (n != (block->end - block->begin) + c + 1 || a + c >= n) {
    e.cacheBegin = -1;
    return;
  }
  // The width must be read before the slots are removed. Deleting one character at index 1 of {0,
  // 10, 18, 28, 38} gives removed = 8 and leaves {0, 10, 20, 30}.
  int32_t removed;
  {
    MemLock p(positions);
    removed = p.as<int32_t>()[a + c] - p.as<int32_t>()[a];
  }
  DeleteMemRefElements(positions, a + 1, c);
  DeleteMemRefElements(e.values, a, c);
  e.cacheEnd -= c;
  MemLock p(positions);
  int32_t* pos = p.as<int32_t>();
  for (int32_t i = a + 1; i < n - c; i++) pos[i] -= removed;
}

// Returns a new array that the caller owns, sized for the requested count even when the block ends
// sooner. The item is measured in one call with the style at its start, unlike MeasureBlockPiece,
// which splits by run and chunk.
MemRef MeasureLineItem(TextDocRecord* doc, const TextBlock* block, const LineRecord* item, int32_t count, int32_t spacing1,
                       int32_t spacing2) {
  MemRef out = AllocMemRef(doc->globals->memory, sizeof(int32_t), count + 1, 0, true);
  if (count <= 0) return out;
  MemLock text(block->text), p(out);
  const uint8_t* t = text.as<uint8_t>();
  int32_t start = item->lineStart;
  int32_t length = block->end - block->begin;
  if (start + count > length) count = length - start;
  if (count <= 0) return out;
  int32_t measured = count;
  ScopedStyleWalker w(doc, block->begin + start, true);
  // Trailing blanks lose their width only at the end of a line that does not end its paragraph,
  // and only if it runs right to left or is not left-justified.
  bool trim = (item->lineFlags & LINE_END) && !(item->lineFlags & LINE_ENDS_PARA) &&
              ((item->lineFlags & LINE_RTL) || (w->curParagraph && w->curParagraph->justification != JUSTIFY_LEFT));
  if (trim) {
    while (measured > 0 && (CharClassAt(doc, w.get(), t, block->begin, length, start + measured - 1, CI_BLANK) & CI_BLANK)) measured--;
    // The blank test was handed the walker, so it is put back at the item's start before curStyle
    // is read.
    SetStyleWalkerOffset(w.get(), block->begin + start);
  }
  int32_t* pos = p.as<int32_t>();
  std::vector<uint16_t> types(static_cast<size_t>(count) + 1);
  StyleRecord* style = w->curStyle;
  style->styleHooks.StyleSelectProc(doc, style, w->curFont, &w->prepared, 0);
  if (IsHiddenStyle(doc, style))
    ZeroWidths(pos, types.data(), measured);
  else if (measured > 0)
    style->styleHooks.MeasureTextProc(doc, w.get(), t + start, measured, spacing1, pos, types.data(), 0, spacing2, 0, 0);
  // Trimmed blanks all sit at the end of the visible text: with count 4 and measured 2, slots 3
  // and 4 repeat slot 2.
  for (int32_t i = measured + 1; i <= count; i++) pos[i] = pos[measured];
  return out;
}

// text points at the item's first character. (*out)[i] is the extra width given before boundary i,
// so out[0] is 0, and the whole array stays zero when there is nothing to spread.
void JustifiedBoundaryExtras(TextDocRecord* doc, const LineRecord& item, const uint8_t* text, int32_t count, std::vector<int32_t>* out) {
  out->assign(static_cast<size_t>(std::max(count, 0)) + 1, 0);
  const int32_t extra = LineExtraAmount(item.lineExtra);
  if (extra == 0 || count <= 0) return;
  const EngineGlobals* g = doc->globals;
  // The characters the drawing shows: the same trimming as the drawing's.
  auto control = [&](uint8_t c) { return c < 32 && c != g->softHyphenChar; };
  int32_t drawn = count;
  if (!(item.lineFlags & LINE_END)) {
    // Inside a line just one trailing control character is dropped and blanks still take their
    // share; at the line's end all trailing blanks and controls are dropped.
    if (!(item.lineFlags & LINE_AFTER_GAP) && control(text[drawn - 1])) drawn--;
  } else {
    while (drawn > 0 && (text[drawn - 1] == ' ' || control(text[drawn - 1]))) drawn--;
  }
  int32_t shown = 0, breaks = 0;
  for (int32_t i = 0; i < drawn; i++)
    if (text[i] >= 32) shown++, breaks += text[i] == ' ' ? 1 : 0;
  if (shown == 0) return;
  // The drawing's arithmetic: a 16.16 step per blank (or per character),
  // whole pixels given as the carry crosses them.
  const Fixed step = FixedDiv(static_cast<Fixed>(extra) << 16, (breaks ? breaks : shown) << 16);
  Fixed carry = 0;
  int32_t given = 0;
  for (int32_t i = 0; i < count; i++) {
    // With extra 5 and the text "a b c", step is 2.5: the first blank gives 2 and carries 0.5, the
    // second gives 3, so out is {0, 0, 2, 2, 5, 5}. Without blanks every shown character takes a
    // step. Characters past drawn repeat the total.
    if (i < drawn && text[i] >= 32 && step && (!breaks || text[i] == ' ')) {
      carry += step;
      given += FixedWhole(carry);
      carry &= 0xFFFF;
    }
    (*out)[static_cast<size_t>(i) + 1] = given;
  }
}
