// Text blocks: each holds a run of consecutive characters in its own MemRef
// together with its laid-out line records. Edits touch one block and only
// shift the offsets of what follows; rebalancing keeps blocks between empty
// and the size limit.
//
// A block never holds more than MAX_BLOCK_CHARS characters, because line
// starts are 16-bit offsets within the block: whatever the blockLimit or the
// no-rebalance state says, an insertion that takes a block past that size
// rebalances, and rebalancing splits until every block fits.
#include "textengine/textstore.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "textengine/bounds.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/styles.h"

namespace {

// The paragraph runs a deletion of [from, to) takes away, before the text
// goes. Whole paragraphs (from a paragraph's start through a paragraph end)
// take their runs with them. Any other deletion joins what is left of the
// paragraphs it touches into the first of them, in that one's format: the
// runs starting in (from, to] go. Answers whether a paragraph's format
// changed that way (the joined paragraph must be laid out again whole).
bool RemoveDeletedParagraphRuns(TextDocRecord* doc, int32_t from, int32_t to) {
  const bool whole = StartsParagraph(doc, from) && EndsParagraph(doc, to);
  bool joined = false;
  for (int32_t i = 1; i + 1 < GetMemRefSize(doc->paragraphRuns);) {
    StyleRun r, next;
    GetMemRefElement(doc->paragraphRuns, i, &r);
    GetMemRefElement(doc->paragraphRuns, i + 1, &next);
    const bool goes = whole ? (r.offset >= from && next.offset <= to) : (r.offset > from && r.offset <= to);
    if (!goes) {
      i++;
      continue;
    }
    StyleRun before;
    GetMemRefElement(doc->paragraphRuns, i - 1, &before);
    if (!whole && before.index != r.index) joined = true;
    AddParagraphUse(doc, r.index, -1);
    DeleteMemRefElements(doc->paragraphRuns, i, 1);
  }
  return joined;
}

void EmptyCacheAt(TextDocRecord* doc, int32_t begin) {
  for (LineCacheEntry& e : doc->lineCaches)
    if (e.cacheBegin == begin) e.cacheBegin = -1;
}

MemRef NewLineList(TextDocRecord* doc) {
  MemRef lines = AllocMemRef(doc->globals->memory, sizeof(LineRecord), 2, LINE_LIST_GROW_BY, true);
  MemLock lock(lines);
  LineRecord* l = lock.as<LineRecord>();
  l[0].lineFlags = LINE_END | LINE_START;
  l[1].lineFlags = LINE_TERMINATOR;
  return lines;
}

// Where to split a block of `length` characters when the split hook gives
// nothing usable but the block is too long for 16-bit line starts.
int32_t ForcedSplit(int32_t length, int32_t limit) { return length / 2 < limit ? length / 2 : limit; }

}  // namespace

void InitTextBlock(TextDocRecord* doc, int32_t begin, MemRef text, TextBlock* block) {
  std::memset(static_cast<void*>(block), 0, sizeof(*block));
  MemoryGlobals* mg = doc->globals->memory;
  block->text = text ? text : AllocMemRef(mg, 1, 0, TEXT_STORE_GROW_BY, false);
  SetMemRefPurge(block->text, 64, false);
  block->begin = begin;
  block->end = begin + GetMemRefSize(block->text);
  block->lines = NewLineList(doc);
  block->blockFlags = BLOCK_NEW_FLAGS;
}

void DisposeTextBlock(TextDocRecord* doc, TextBlock* block) {
  EmptyCacheAt(doc, block->begin);
  DisposeMemRefIfAny(block->lines);
  DisposeMemRefIfAny(block->text);
  DisposeMemRefIfAny(block->blockExtra);
  block->lines = block->text = block->blockExtra = nullptr;
}

int32_t TextBlockCount(TextDocRecord* doc) { return GetMemRefSize(doc->textBlocks); }

TextBlock GetTextBlock(TextDocRecord* doc, int32_t index) {
  TextBlock b;
  GetMemRefElement(doc->textBlocks, index, &b);
  return b;
}

void PutTextBlock(TextDocRecord* doc, int32_t index, const TextBlock* block) { SetMemRefElement(doc->textBlocks, index, block); }

int32_t FindTextBlockIndex(TextDocRecord* doc, int32_t offset) {
  MemLock lock(doc->textBlocks);
  const TextBlock* b = lock.as<TextBlock>();
  int32_t n = GetMemRefSize(doc->textBlocks);
  int32_t lo = 0, hi = n - 1;
  while (lo < hi) {
    int32_t mid = (lo + hi) / 2;
    if (b[mid].end > offset)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

TextBlock* FindTextBlock(TextDocRecord* doc, int32_t offset, int32_t* indexOut, bool layOut, bool load) {
  int32_t index = FindTextBlockIndex(doc, offset);
  if (load) {
    TextBlock* b = MemRefAt<TextBlock>(doc->textBlocks, index);
    doc->docHooks.LoadTextBlockProc(doc, b);
  }
  if (layOut) LayoutBlocksFrom(doc, index, nullptr, false);
  if (indexOut) *indexOut = index;
  return static_cast<TextBlock*>(LockMemRefElement(doc->textBlocks, index, true));
}

void MarkSelectionDirty(TextDocRecord* doc) {
  int32_t n = doc->selectionCount == 0 ? 1 : 2 * doc->selectionCount;
  if (n > GetMemRefSize(doc->selection)) n = GetMemRefSize(doc->selection);
  MemLock lock(doc->selection);
  SelectionPoint* p = lock.as<SelectionPoint>();
  for (int32_t i = 0; i < n; i++) p[i].flags |= 0x1;
}

// ---------------------------------------------------------------------------
// Offsets after an edit

void ShiftRunOffsets(MemRef runs, int32_t at, int32_t delta, bool before, int32_t) {
  int32_t edit = before ? at - 1 : at;
  MemLock lock(runs);
  StyleRun* r = lock.as<StyleRun>();
  int32_t n = GetMemRefSize(runs);
  int32_t i = 0;
  while (i < n && r[i].offset <= edit) i++;
  if (n - i >= 2 && (r[i].offset == 0 || r[i].offset == r[i + 1].offset)) i++;
  for (; i < n; i++) {
    int64_t v = static_cast<int64_t>(r[i].offset) + delta;
    // A run that started inside deleted text now starts where the deletion was.
    if (delta < 0 && v < at) v = at;
    if (v < 0) v = 0;
    r[i].offset = static_cast<int32_t>(v);
  }
}

void ShiftAfterEdit(TextDocRecord* doc, TextBlock* block, int32_t index, int32_t at, int32_t delta, bool styleRuns, bool paragraphRuns,
                    int32_t runOption) {
  const int32_t oldEnd = block->end;
  block->end += delta;
  PutTextBlock(doc, index, block);
  // Entries of later blocks move with them (each entry once); the entry of a
  // block that became empty is dropped, since its begin now names the next block.
  for (LineCacheEntry& e : doc->lineCaches) {
    if (e.cacheBegin < 0) continue;
    if (e.cacheBegin == block->begin && block->end == block->begin) {
      e.cacheBegin = -1;
    } else if (e.cacheBegin >= oldEnd && e.cacheBegin != block->begin) {
      e.cacheBegin += delta;
      e.cacheEnd += delta;
    }
  }
  {
    MemLock lock(doc->textBlocks);
    TextBlock* b = lock.as<TextBlock>();
    int32_t n = GetMemRefSize(doc->textBlocks);
    for (int32_t i = index + 1; i < n; i++) {
      b[i].begin += delta;
      b[i].end += delta;
    }
  }
  if (styleRuns) ShiftRunOffsets(doc->styleRuns, at, delta, runOption != 0, runOption);
  if (paragraphRuns) ShiftRunOffsets(doc->paragraphRuns, at, delta, runOption != 0, runOption);
  {
    int32_t n = doc->selectionCount == 0 ? 1 : 2 * doc->selectionCount;
    if (n > GetMemRefSize(doc->selection)) n = GetMemRefSize(doc->selection);
    MemLock lock(doc->selection);
    SelectionPoint* p = lock.as<SelectionPoint>();
    for (int32_t i = 0; i < n; i++) {
      p[i].flags |= 0x1;
      if (delta > 0) {
        if (p[i].offset >= at) p[i].offset += delta;
      } else if (p[i].offset > at) {
        p[i].offset += delta;
        if (p[i].offset < at) p[i].offset = at;
      }
    }
  }
  if (doc->copiedRanges) {
    int32_t n = GetMemRefSize(doc->copiedRanges);
    MemLock lock(doc->copiedRanges);
    int32_t* r = lock.as<int32_t>();
    for (int32_t i = 0; i + 1 < n; i += 2) {
      if (delta > 0) {
        if (r[i + 1] >= at) r[i + 1] += delta;
      } else {
        if (r[i] > at) r[i] = r[i] + delta < at ? at : r[i] + delta;
        if (r[i + 1] > at) r[i + 1] = r[i + 1] + delta < at ? at : r[i + 1] + delta;
      }
    }
  }
  doc->caretPos = EnginePoint{0, 0};
  doc->docHooks.RunsChangedProc(doc, at, delta);
}

void ShiftLineStarts(TextDocRecord* doc, TextBlock* block, int32_t offset, int32_t delta) {
  int32_t length = block->end - block->begin;
  if (length == 0 || !(block->blockFlags & BLOCK_LAID_OUT)) return;
  MemLock lock(block->lines);
  LineRecord* l = lock.as<LineRecord>();
  int32_t n = GetMemRefSize(block->lines);
  int32_t prev = -1;
  for (int32_t i = 0; i < n; i++) {
    int32_t s = l[i].lineStart;
    if (l[i].lineFlags == LINE_TERMINATOR) {
      int32_t t = s + delta;
      l[i].lineStart = static_cast<uint16_t>(t < 0 ? 0 : (t > length ? length : t));
      break;
    }
    if (s > offset) {
      int32_t t = s + delta;
      // A line that started inside (or right after) deleted text starts at
      // the deletion now, and its content changed.
      if (delta < 0 && s <= offset - delta) {
        t = offset;
        l[i].lineFlags &= static_cast<uint16_t>(~LINE_VALID);
      }
      if (delta < 0 && t <= prev) {
        t = prev;
        l[i].lineFlags &= static_cast<uint16_t>(~LINE_VALID);
      }
      if (t < 0) t = 0;
      if (t > length) t = length;
      l[i].lineStart = static_cast<uint16_t>(t);
    }
    prev = l[i].lineStart;
  }
  (void)doc;
}

int CheckBlockEmptied(TextDocRecord* doc, TextBlock* block, int32_t index, int32_t offset, int32_t count) {
  if (TextBlockCount(doc) == 1) return 0;
  int32_t length = block->end - block->begin;
  if (count == length) return 1;
  if (index < TextBlockCount(doc) - 1 && offset + count == length) {
    block->blockFlags |= BLOCK_MERGE;
    PutTextBlock(doc, index, block);
    return 1;
  }
  return 0;
}

void InvalidateLineCaches(TextDocRecord* doc, int32_t from, int32_t to) {
  for (LineCacheEntry& e : doc->lineCaches)
    if (e.cacheBegin >= 0 && e.cacheEnd > from && e.cacheBegin < to) e.cacheBegin = -1;
}

void InvalidateTextRange(TextDocRecord* doc, int32_t from, int32_t to) {
  doc->attributes |= DOC_ATTR_LAYOUT_MOVED | DOC_ATTR_VIS_DIRTY;
  InvalidateLineCaches(doc, from, to);
  int32_t first = FindTextBlockIndex(doc, from);
  int32_t firstBegin;
  {
    MemLock lock(doc->textBlocks);
    TextBlock* b = lock.as<TextBlock>();
    int32_t n = GetMemRefSize(doc->textBlocks);
    firstBegin = b[first].begin;
    for (int32_t i = first; i < n; i++) {
      b[i].blockFlags = static_cast<uint16_t>((b[i].blockFlags & BLOCK_KEEP_ON_INVALIDATE) | BLOCK_NEW_FLAGS);
      if (b[i].end >= to) break;
    }
  }
  int32_t n = doc->selectionCount == 0 ? 1 : 2 * doc->selectionCount;
  if (n > GetMemRefSize(doc->selection)) n = GetMemRefSize(doc->selection);
  bool marked = false;
  MemLock lock(doc->selection);
  SelectionPoint* p = lock.as<SelectionPoint>();
  for (int32_t i = 0; i < n; i++) {
    if (p[i].offset >= firstBegin) {
      p[i].flags |= 0x1;
      marked = true;
    }
  }
  if (doc->selectionCount == 0 && marked) doc->caretPos = EnginePoint{0, 0};
}

void LayOutThrough(TextDocRecord* doc, int32_t offset, bool quick) {
  int32_t index = FindTextBlockIndex(doc, offset);
  {
    TextBlock* b = MemRefAt<TextBlock>(doc->textBlocks, index);
    doc->docHooks.LoadTextBlockProc(doc, b);
  }
  LayoutBlocksFrom(doc, index, nullptr, !quick);
}

// ---------------------------------------------------------------------------
// Rebalancing

int32_t DefaultBlockSplitProc(TextDocRecord* doc, TextBlock* block) {
  int32_t L = block->end - block->begin;
  if (L <= 1) return 0;
  MemLock textLock(block->text);
  const uint8_t* text = textLock.as<uint8_t>();
  ScopedStyleWalker w(doc, block->begin, false);
  auto classAt = [&](int32_t pos, uint32_t query) -> uint32_t {
    SetStyleWalkerOffset(w.get(), block->begin + pos);
    return w->curStyle->styleHooks.CharInfoProc(doc, w.get(), text, block->begin, 0, L, pos, query);
  };
  auto search = [&](int32_t start, int32_t length, uint32_t query) -> int32_t {
    int32_t end = start + length;
    for (int32_t pos = start; pos < end && pos < L; pos++) {
      if (classAt(pos, query) & query) {
        // The split falls after the character found, past any continuation bytes.
        int32_t p = pos + 1;
        while (p < end && p < L && (classAt(p, CI_MULTIBYTE) & CI_MULTIBYTE)) p++;
        return p < end && p < L ? p : 0;
      }
    }
    return 0;
  };
  int32_t p = search(3 * L / 8, 3 * L / 8, CI_PARA_END);
  if (!p) p = search(L / 4, L / 2, CI_PARA_END);
  if (!p) p = search(3 * L / 8, 3 * L / 8, CI_BREAK_AFTER);
  if (!p) {
    p = L / 2;
    while (p < L && (classAt(p, CI_MULTIBYTE) & CI_MULTIBYTE)) p++;
    if (p >= L) p = 0;
  }
  return p;
}

static void SplitBlockAt(TextDocRecord* doc, int32_t index, int32_t p) {
  EngineGlobals* g = doc->globals;
  MemoryGlobals* mg = g->memory;
  uint32_t savedTag = mg->currentTag;
  mg->currentTag = doc->memTag;
  TextBlock b = GetTextBlock(doc, index);
  MarkSelectionDirty(doc);
  int32_t length = b.end - b.begin;
  MemRef store = AllocMemRef(mg, 1, length - p, TEXT_STORE_GROW_BY, false);
  {
    MemLock src(b.text), dst(store);
    std::memcpy(dst.as<uint8_t>(), src.as<uint8_t>() + p, static_cast<size_t>(length - p));
  }
  SetMemRefSize(b.text, p);
  int32_t oldEnd = b.end;
  b.end = b.begin + p;
  for (LineCacheEntry& e : doc->lineCaches)
    if (e.cacheBegin == b.begin) e.cacheBegin = -1;  // its positions cover characters that moved away
  b.blockFlags = BLOCK_NEW_FLAGS;
  PutTextBlock(doc, index, &b);
  TextBlock nb;
  InitTextBlock(doc, b.begin + p, store, &nb);
  nb.end = oldEnd;
  nb.bounds.top = nb.bounds.bottom = b.bounds.bottom;
  nb.bounds.left = b.bounds.left;
  nb.bounds.right = b.bounds.right;
  TextBlock* slot = static_cast<TextBlock*>(InsertMemRefElements(doc->textBlocks, index + 1, 1));
  *slot = nb;
  UnlockMemRef(doc->textBlocks);
  mg->currentTag = savedTag;
}

int RebalanceTextBlocks(TextDocRecord* doc) {
  int32_t limit = EffectiveBlockLimit(doc->globals);
  bool changed = false;
  int32_t i = 0;
  // Each pass of the loop either moves on, removes a block or splits one at a
  // position strictly inside it, so the walk always ends.
  while (i < TextBlockCount(doc)) {
    int32_t n = TextBlockCount(doc);
    int32_t remaining = n - i;
    TextBlock b = GetTextBlock(doc, i);
    if (changed) {
      b.blockFlags |= BLOCK_REPOSITION;
      PutTextBlock(doc, i, &b);
    }
    int32_t length = b.end - b.begin;
    bool empty = length == 0;
    if (((b.blockFlags & BLOCK_MERGE) && remaining > 1) || empty) {
      if (empty && n == 1) break;  // an empty sole block stays
      MarkSelectionDirty(doc);
      if (!empty) {
        TextBlock next = GetTextBlock(doc, i + 1);
        doc->docHooks.LoadTextBlockProc(doc, &b);
        doc->docHooks.LoadTextBlockProc(doc, &next);
        EmptyCacheAt(doc, next.begin);
        next.begin = b.begin;
        UnionEngineRect(&b.bounds, &next.bounds, &next.bounds);
        uint8_t* gap = static_cast<uint8_t*>(InsertMemRefElements(next.text, 0, length));
        {
          MemLock src(b.text);
          std::memcpy(gap, src.as<uint8_t>(), static_cast<size_t>(length));
        }
        UnlockMemRef(next.text);
        next.blockFlags = BLOCK_NEW_FLAGS;
        PutTextBlock(doc, i + 1, &next);
        EmptyCacheAt(doc, b.begin);
      } else if (b.begin == 0 && remaining == 1) {
        break;
      }
      DisposeTextBlock(doc, &b);
      DeleteMemRefElements(doc->textBlocks, i, 1);
      changed = true;
      if (i < TextBlockCount(doc)) {
        TextBlock moved = GetTextBlock(doc, i);
        moved.blockFlags = static_cast<uint16_t>((moved.blockFlags & BLOCK_KEEP_ON_INVALIDATE) | BLOCK_NEW_FLAGS);
        PutTextBlock(doc, i, &moved);
      }
      if (remaining == 1) break;
      continue;
    }
    if (length > limit) {
      int32_t p = doc->docHooks.BlockSplitProc(doc, &b);
      if (p <= 0 || p >= length) p = length > MAX_BLOCK_CHARS ? ForcedSplit(length, limit) : 0;
      if (p > 0) {
        SplitBlockAt(doc, i, p);
        changed = true;
        TextBlock second = GetTextBlock(doc, i + 1);
        // The new block is looked at again only when it is still too long for 16-bit line starts.
        i += (second.end - second.begin > MAX_BLOCK_CHARS) ? 1 : 2;
        continue;
      }
    }
    i++;
  }
  doc->insertedSinceRebalance = 0;
  if (changed) CompactMemRef(doc->textBlocks);
  return changed ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Storage-level edits

void InsertTextChars(TextDocRecord* doc, int32_t offset, const uint8_t* bytes, int32_t count, bool joinBefore) {
  if (count <= 0) return;
  if (offset < 0) offset = 0;
  if (offset > doc->textLength) offset = doc->textLength;
  if (static_cast<int64_t>(doc->textLength) + count > 0x7FFFFFF0) RaiseError(doc->globals->memory, ERR_NO_MEMORY, doc->docRef);
  int32_t index = FindTextBlockIndex(doc, offset);
  TextBlock b = GetTextBlock(doc, index);
  doc->docHooks.LoadTextBlockProc(doc, &b);
  // Text put in at a paragraph's start belongs to that paragraph: its run
  // stays where it is, even where the characters join the style before.
  const bool joinParagraphBefore = joinBefore && !StartsParagraph(doc, offset);
  int32_t within = offset - b.begin;
  uint8_t* gap = static_cast<uint8_t*>(InsertMemRefElements(b.text, within, count));
  std::memcpy(gap, bytes, static_cast<size_t>(count));
  UnlockMemRef(b.text);
  doc->textLength += count;
  ShiftRunOffsets(doc->paragraphRuns, offset, count, joinParagraphBefore, joinParagraphBefore ? 1 : 0);
  ShiftAfterEdit(doc, &b, index, offset, count, true, false, joinBefore ? 1 : 0);
  b = GetTextBlock(doc, index);
  ShiftLineStarts(doc, &b, within, count);
  CacheInsertChars(doc, &b, within, count);
  MarkLinesChanged(doc, index, offset, count);
  // The sentinels of both run lists stay past the end of the text.
  for (MemRef runs : {doc->styleRuns, doc->paragraphRuns}) {
    int32_t n = GetMemRefSize(runs);
    StyleRun* r = MemRefAt<StyleRun>(runs, n - 1);
    if (r->offset <= doc->textLength) r->offset = doc->textLength + 2;
  }
  doc->insertedSinceRebalance += count;
  int32_t limit = EffectiveBlockLimit(doc->globals);
  b = GetTextBlock(doc, index);
  bool overLineLimit = b.end - b.begin > MAX_BLOCK_CHARS;
  bool wanted = !(doc->stateFlags & DOC_STATE_NO_REBALANCE) && (count > limit || doc->insertedSinceRebalance > REBALANCE_AFTER_CHARS);
  if (overLineLimit || wanted) RebalanceTextBlocks(doc);
  doc->changeCount++;
}

void DeleteTextChars(TextDocRecord* doc, int32_t offset, int32_t count) {
  if (offset < 0) offset = 0;
  if (offset > doc->textLength) offset = doc->textLength;
  if (count > doc->textLength - offset) count = doc->textLength - offset;
  if (count <= 0) return;
  const bool joined = RemoveDeletedParagraphRuns(doc, offset, offset + count);
  bool emptied = false;
  int32_t left = count;
  while (left > 0) {
    int32_t index = FindTextBlockIndex(doc, offset);
    TextBlock b = GetTextBlock(doc, index);
    doc->docHooks.LoadTextBlockProc(doc, &b);
    int32_t within = offset - b.begin;
    int32_t n = b.end - offset;
    if (n > left) n = left;
    if (n <= 0) break;  // cannot happen while the block invariants hold
    if (CheckBlockEmptied(doc, &b, index, within, n)) emptied = true;
    b = GetTextBlock(doc, index);
    DeleteMemRefElements(b.text, within, n);
    doc->textLength -= n;
    ShiftAfterEdit(doc, &b, index, offset, -n, true, true, 0);
    b = GetTextBlock(doc, index);
    ShiftLineStarts(doc, &b, within, -n);
    CacheDeleteChars(doc, &b, within, n);
    MarkLinesChanged(doc, index, offset, -n);
    left -= n;
  }
  if (emptied || TextBlockCount(doc) > 1) {
    // Empty blocks never stay; merging is due for blocks cut at their end.
    bool anyEmpty = false;
    {
      MemLock lock(doc->textBlocks);
      const TextBlock* b = lock.as<TextBlock>();
      for (int32_t i = 0; i < TextBlockCount(doc); i++)
        if (b[i].begin == b[i].end) anyEmpty = true;
    }
    if (emptied || anyEmpty) RebalanceTextBlocks(doc);
  }
  CleanUpFormats(doc, FORMAT_STYLES | FORMAT_PARAGRAPHS);
  if (joined) {
    // Every line of the joined paragraph takes its new format.
    int32_t range[2] = {offset, offset};
    doc->docHooks.TextScanProc(doc, range);
    InvalidateTextRange(doc, range[0], std::max(range[1], range[0] + 1));
  }
  doc->changeCount++;
}

int32_t GetTextChars(TextDocRecord* doc, int32_t offset, int32_t count, uint8_t* out) {
  if (offset < 0) offset = 0;
  if (offset > doc->textLength) offset = doc->textLength;
  if (count > doc->textLength - offset) count = doc->textLength - offset;
  int32_t copied = 0;
  while (copied < count) {
    int32_t index = FindTextBlockIndex(doc, offset + copied);
    TextBlock b = GetTextBlock(doc, index);
    doc->docHooks.LoadTextBlockProc(doc, &b);
    int32_t within = offset + copied - b.begin;
    int32_t n = b.end - (offset + copied);
    if (n > count - copied) n = count - copied;
    if (n <= 0) break;
    MemLock lock(b.text);
    std::memcpy(out + copied, lock.as<uint8_t>() + within, static_cast<size_t>(n));
    copied += n;
  }
  return copied;
}
