// Text editing on top of the storage-level edits of textstore.cpp: the
// insert modes and typed-ahead buffering, deleting the selection range by
// range, the editing keys (backspace, delete, arrows) found among typed
// characters, and the default smart-quote procedure. Drawing after an edit
// goes through the document's display hook in the requested draw mode.
#include "textengine/editing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "textengine/chars.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/formats.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

constexpr uint32_t CI_QUOTE = 0x04000000;
constexpr uint32_t CI_SINGLE_QUOTE = 0x08000000;

// Draws [from, to) of the text (to -1 = the text end) in a draw mode.
void Redraw(TextDocRecord* doc, int32_t from, int32_t to, int32_t drawMode) {
  if (drawMode) DisplayDocument(doc, nullptr, from, to, nullptr, nullptr, drawMode, true);
}

void CallCaret(TextDocRecord* doc, int32_t verb) {
  if (GetMemRefSize(doc->selection) <= 0) return;
  SelectionPoint p;
  GetMemRefElement(doc->selection, 0, &p);
  if (verb != 4 && verb != 5) LocateSelectionPoint(doc, &p);  // placed from its offset, not a stale position
  doc->docHooks.CaretProc(doc, &p, verb);
  SetMemRefElement(doc->selection, 0, &p);
}

bool SelectionShown(const TextDocRecord* doc) { return !(doc->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION)); }

std::vector<SelectionPoint> Points(TextDocRecord* doc) {
  int32_t n = GetMemRefSize(doc->selection);
  std::vector<SelectionPoint> p(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) GetMemRefElement(doc->selection, i, &p[static_cast<size_t>(i)]);
  return p;
}

void SetPoints(TextDocRecord* doc, const std::vector<SelectionPoint>& p, int32_t pairs) {
  SetMemRefSize(doc->selection, static_cast<int32_t>(p.size()));
  for (size_t i = 0; i < p.size(); i++) SetMemRefElement(doc->selection, static_cast<int32_t>(i), &p[i]);
  doc->selectionCount = static_cast<uint16_t>(pairs);
}

bool HasRange(TextDocRecord* doc) { return doc->selectionCount > 0; }

// A highlighted range is taken off the screen (inverted back) before its text
// changes: the modes that leave rows without characters alone would otherwise
// keep it inverted where the text no longer reaches.
void HideRangeHighlight(TextDocRecord* doc, int32_t drawMode) {
  if (drawMode && HasRange(doc) && SelectionShown(doc)) HideSelection(doc);
}

}  // namespace

// ---------------------------------------------------------------------------
// Selection helpers

void GetSelectionRange(TextDocRecord* doc, int32_t* start, int32_t* end) {
  std::vector<SelectionPoint> p = Points(doc);
  if (!HasRange(doc) || p.empty()) {
    *start = *end = p.empty() ? 0 : std::clamp(p[0].offset, 0, doc->textLength);
    return;
  }
  int32_t lo = doc->textLength, hi = 0;
  size_t n = std::min(p.size(), static_cast<size_t>(2 * doc->selectionCount));
  for (size_t i = 0; i < n; i++) lo = std::min(lo, p[i].offset), hi = std::max(hi, p[i].offset);
  *start = std::clamp(lo, 0, doc->textLength);
  *end = std::clamp(hi, *start, doc->textLength);
}

void SetSelectionRange(TextDocRecord* doc, int32_t start, int32_t end) {
  start = ClampTextOffset(doc, start);
  end = ClampTextOffset(doc, end);
  if (start > end) std::swap(start, end);
  SelectionPoint a{};
  a.offset = start;
  a.flags = 0x1;
  SelectionPoint b = a;
  b.offset = end;
  SetPoints(doc, {a, b}, start == end ? 0 : 1);
  doc->caretPos = EnginePoint{0, 0};
}

int32_t GetCaretOffset(TextDocRecord* doc) {
  SelectionPoint p;
  GetMemRefElement(doc->selection, 0, &p);
  return std::clamp(p.offset, 0, doc->textLength);
}

void SetCaretOffset(TextDocRecord* doc, int32_t offset) { SetSelectionRange(doc, offset, offset); }

// ---------------------------------------------------------------------------
// Formats over a range (what the editing code and the document tools need)

void RecountFormatUses(TextDocRecord* doc) {
  int32_t ns = GetMemRefSize(doc->styles), np = GetMemRefSize(doc->paragraphs);
  for (int32_t i = 0; i < ns; i++) {
    StyleRecord* s = MemRefAt<StyleRecord>(doc->styles, i);
    s->useCount = s->namedStyleId > 0 ? 1 : 0;  // a named style keeps a use of its own
    UnlockMemRef(doc->styles);
  }
  for (int32_t i = 0; i < np; i++) {
    ParagraphRecord* p = MemRefAt<ParagraphRecord>(doc->paragraphs, i);
    p->useCount = p->namedParagraphId > 0 ? 1 : 0;
    UnlockMemRef(doc->paragraphs);
  }
  // Every entry of a run list (the closing one too) holds one use of its
  // record, passed on to a small-capitals style's companion.
  for (int pass = 0; pass < 2; pass++) {
    MemRef runs = pass ? doc->paragraphRuns : doc->styleRuns;
    int32_t n = GetMemRefSize(runs);
    for (int32_t i = 0; i < n; i++) {
      StyleRun r;
      GetMemRefElement(runs, i, &r);
      if (pass == 0)
        AddStyleUse(doc, r.index, 1);
      else
        AddParagraphUse(doc, r.index, 1);
    }
  }
}

// Gives [from, to) one record: a format change whose callback answers the
// same index for every run.
static void ApplyIndexToRange(TextDocRecord* doc, MemRef runs, uint32_t kind, int32_t from, int32_t to, int32_t index) {
  from = ClampTextOffset(doc, from);
  to = ClampTextOffset(doc, to);
  if (from >= to) return;
  FormatChange change{doc, nullptr, nullptr, kind, 0, from, to};
  ChangeRunsInRange(runs, &change, [index](FormatChange*, int32_t) { return index; }, from, to);
  InvalidateTextRange(doc, from, to);
}

void ApplyStyleToRange(TextDocRecord* doc, int32_t from, int32_t to, int32_t styleIndex) {
  ApplyIndexToRange(doc, doc->styleRuns, FORMAT_STYLES, from, to, styleIndex);
}

void ApplyParagraphToRange(TextDocRecord* doc, int32_t from, int32_t to, int32_t parIndex) {
  ApplyIndexToRange(doc, doc->paragraphRuns, FORMAT_PARAGRAPHS, from, to, parIndex);
}

// ---------------------------------------------------------------------------
// Storage-level edits with the editing rules

void UpdateEndsWithBreak(TextDocRecord* doc) {
  uint8_t last = 0;
  if (doc->textLength > 0) GetTextChars(doc, doc->textLength - 1, 1, &last);
  EngineGlobals* g = doc->globals;
  bool brk = doc->textLength > 0 && (last == g->paraEndChar || last == g->lineBreakChar || last == g->pageBreakChar ||
                                     last == g->columnBreakChar);
  if (brk)
    doc->attributes |= DOC_ATTR_ENDS_WITH_BREAK;
  else
    doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_ENDS_WITH_BREAK);
}

// ---------------------------------------------------------------------------
// Changed ranges: what an edit changed on the screen. The block's line
// records right after the storage edit (line starts shifted, the lines of
// the change marked invalid) are compared with the records the layout then
// builds; the display lines that were invalid or differ are the range. When
// the block's height or its last line moved, or the next block must be laid
// out again, the text below moves as well and the range runs to the text end.

namespace {

struct BlockBefore {
  int32_t index;
  int32_t blockCount;
  int32_t begin;
  bool laidOut;
  EngineRect bounds;
  LineRecord lastLine;
};

BlockBefore TakeBlockBefore(TextDocRecord* doc, int32_t index) {
  TextBlock b = GetTextBlock(doc, index);
  return BlockBefore{index, TextBlockCount(doc), b.begin, (b.blockFlags & BLOCK_LAID_OUT) && !(b.blockFlags & BLOCK_ESTIMATED), b.bounds,
                     b.lastLine};
}

bool SameLine(const LineRecord& a, const LineRecord& b) {
  return a.lineStart == b.lineStart && (a.lineFlags | LINE_VALID) == (b.lineFlags | LINE_VALID) && a.container == b.container &&
         a.lineExtra == b.lineExtra && a.lineDescent == b.lineDescent && EqualWords(&a.lineBounds, &b.lineBounds, sizeof(EngineRect));
}

void WholeTextRange(TextDocRecord* doc, int32_t start, ChangedRange* range) {
  range->rangeFlags = 0;
  range->rangeStart = start;
  range->rangeEnd = doc->textLength;
  range->lineCount = range->itemCount = 0xFFFF;
}

// Fills range after a storage edit in the block of `before`.
void FillChangedRange(TextDocRecord* doc, const BlockBefore& before, int32_t at, ChangedRange* range) {
  if (TextBlockCount(doc) != before.blockCount || before.index >= TextBlockCount(doc) ||
      GetTextBlock(doc, before.index).begin != before.begin) {
    WholeTextRange(doc, 0, range);  // the blocks changed
    return;
  }
  if (!before.laidOut) {
    LayoutBlocksFrom(doc, before.index, nullptr, false);
    WholeTextRange(doc, before.begin, range);
    return;
  }
  std::vector<LineRecord> old = GetBlockLines(doc, before.index);
  LayoutBlocksFrom(doc, before.index, nullptr, false);
  TextBlock b = GetTextBlock(doc, before.index);
  std::vector<LineRecord> now = GetBlockLines(doc, before.index);
  size_t firstItem = now.size(), lastItem = 0;
  int32_t lines = 0, changedLines = 0;
  for (size_t a = 0; a < now.size();) {
    size_t e = a;
    while (e + 1 < now.size() && !(now[e].lineFlags & LINE_END)) e++;
    bool changed = false;
    for (size_t k = a; k <= e && !changed; k++)
      changed = k >= old.size() || !(old[k].lineFlags & LINE_VALID) || !SameLine(old[k], now[k]);
    if (changed) {
      if (firstItem == now.size()) firstItem = a;
      lastItem = e;
      changedLines = lines + 1;
    }
    if (firstItem != now.size()) lines++;
    a = e + 1;
  }
  range->rangeFlags = 0;
  if (firstItem == now.size()) {
    range->rangeStart = range->rangeEnd = std::clamp(at, b.begin, b.end);
    range->lineCount = range->itemCount = 0;
  } else {
    range->rangeStart = b.begin + now[firstItem].lineStart;
    range->rangeEnd = lastItem + 1 < now.size() ? b.begin + now[lastItem + 1].lineStart : b.end;
    range->lineCount = static_cast<uint16_t>(std::min(changedLines, 0xFFFE));
    range->itemCount = static_cast<uint16_t>(std::min<size_t>(lastItem - firstItem + 1, 0xFFFE));
  }
  bool moved = old.size() != now.size() || b.bounds.bottom != before.bounds.bottom || b.lastLine.container != before.lastLine.container ||
               b.lastLine.lineBounds.bottom != before.lastLine.lineBounds.bottom;
  // A continuing last line that changed lays the next block out again.
  bool nextToo = (b.blockFlags & BLOCK_CONTINUES) && range->rangeEnd >= b.end && before.index + 1 < TextBlockCount(doc);
  if (moved) {
    // The blocks below now lie elsewhere: marked, so that whoever draws or
    // measures them next has the layout move them first.
    MemLock lock(doc->textBlocks);
    TextBlock* blocks = lock.as<TextBlock>();
    for (int32_t i = before.index + 1; i < TextBlockCount(doc); i++)
      if (blocks[i].blockFlags & BLOCK_LAID_OUT) blocks[i].blockFlags |= BLOCK_REPOSITION;
  }
  if (nextToo) {
    TextBlock next = GetTextBlock(doc, before.index + 1);
    next.blockFlags |= BLOCK_REBUILD;
    PutTextBlock(doc, before.index + 1, &next);
  }
  if (moved || nextToo) {
    if (firstItem == now.size()) range->rangeStart = std::clamp(at, b.begin, b.end);
    range->rangeEnd = doc->textLength;
    range->lineCount = range->itemCount = 0xFFFF;
  }
}

// Whether an insertion of count characters at `at` can be drawn by drawing
// only the new characters: one display line changed, no tab in it, a plain
// left-to-right style and paragraph at 1:1, and nothing but blanks and
// control characters after it on the line.
void CheckSimpleInsert(TextDocRecord* doc, int32_t at, int32_t count, ChangedRange* range) {
  range->rangeFlags = 0;
  if (range->lineCount != 1) return;
  range->rangeFlags = 1;
  int32_t index = FindTextBlockIndex(doc, range->rangeStart);
  TextBlock b = GetTextBlock(doc, index);
  for (const LineRecord& l : GetBlockLines(doc, index)) {
    int32_t s = b.begin + l.lineStart;
    if (s >= range->rangeStart && s < range->rangeEnd && (l.lineFlags & LINE_AFTER_TAB)) {
      range->rangeFlags |= 0x80;
      return;
    }
  }
  StyleRecord style = GetStyleRecord(doc, RunIndexAt(doc->styleRuns, at));
  ParagraphRecord par = GetParagraphRecord(doc, RunIndexAt(doc->paragraphRuns, at));
  bool plain = style.embedCallback == nullptr && style.embedRef == nullptr && !(style.classFlags & 0x400) &&
               AllWordsZero(style.styleItems, sizeof(style.styleItems));
  bool oneToOne = ScaleWordIsIdentity(doc->displayScale.scaleWord) && ScaleWordIsIdentity(doc->port.scale.scaleWord);
  bool leftToRight = par.direction > 0 || (par.direction == 0 && doc->defaultDirection >= 0);
  if (!plain || !oneToOne || par.justification != JUSTIFY_LEFT || !leftToRight) return;
  range->rangeFlags |= 0x2;
  int32_t from = at + count, n = range->rangeEnd - from;
  if (n <= 0) return;
  std::vector<uint8_t> rest(static_cast<size_t>(n));
  n = GetTextChars(doc, from, n, rest.data());
  for (int32_t i = 0; i < n; i++)
    if (rest[static_cast<size_t>(i)] > ' ') {
      range->rangeFlags = 1;
      return;
    }
}

}  // namespace

int32_t StoreTextAt(TextDocRecord* doc, const uint8_t* chars, int32_t count, int32_t at, ChangedRange* range, int32_t insertMode) {
  if (range) WholeTextRange(doc, ClampTextOffset(doc, at), range), range->rangeEnd = range->rangeStart;
  if (count <= 0) return at;
  // Text led by the engine's null character is stored only when the host gives it.
  if (insertMode != INSERT_HOST && chars[0] == static_cast<uint8_t>(doc->globals->spareChar)) return at;
  at = ClampTextOffset(doc, at);
  const bool atChosenFormat = doc->insertStyleChosen && doc->selectionCount == 0 && at == GetCaretOffset(doc);
  BlockBefore before = TakeBlockBefore(doc, FindTextBlockIndex(doc, at));
  InsertTextChars(doc, at, chars, count, true);
  doc->changeCount--;  // the editing operations count their own changes
  // Text stored at a caret where a format was chosen takes that format
  // unless the text before it already carries it.
  if (atChosenFormat && RunIndexAt(doc->styleRuns, at > 0 ? at - 1 : 0) != doc->insertStyleIndex)
    ApplyStyleToRange(doc, at, at + count, doc->insertStyleIndex);
  int32_t result = at;
  if (range) {
    FillChangedRange(doc, before, at, range);
    CheckSimpleInsert(doc, at, count, range);
    result = range->rangeStart;
  }
  if (at + count == doc->textLength) UpdateEndsWithBreak(doc);
  return result;
}

int32_t DeleteTextRange(TextDocRecord* doc, int32_t from, int32_t* to, ChangedRange* range) {
  from = ClampTextOffset(doc, from);
  int32_t end = ClampTextOffset(doc, *to);
  if (range) WholeTextRange(doc, from, range), range->rangeEnd = from;
  if (end <= from) {
    *to = from;
    return from;
  }
  int32_t index = FindTextBlockIndex(doc, from);
  TextBlock b = GetTextBlock(doc, index);
  if (end > b.end && b.end > from) end = b.end;  // one block per call
  BlockBefore before = TakeBlockBefore(doc, index);
  DeleteTextChars(doc, from, end - from);
  doc->changeCount--;
  doc->attributes |= DOC_ATTR_LAYOUT_MOVED;
  int32_t result = from;
  if (range) {
    FillChangedRange(doc, before, from, range);
    result = range->rangeStart;
  }
  if (from == doc->textLength) UpdateEndsWithBreak(doc);
  *to = end;
  return result;
}

static void DeleteWhole(TextDocRecord* doc, int32_t from, int32_t to) {
  while (to > from) {
    int32_t cut = to;
    DeleteTextRange(doc, from, &cut, nullptr);
    if (cut <= from) break;
    to -= cut - from;
  }
}

// ---------------------------------------------------------------------------
// Deleting the selection

static void DeleteLocked(TextDocRecord* doc, MemRef ranges, int32_t drawMode) {
  std::vector<std::pair<int32_t, int32_t>> list;
  if (ranges) {
    int32_t n = GetMemRefSize(ranges);
    for (int32_t i = 0; i + 1 < n; i += 2) {
      int32_t a, b;
      GetMemRefElement(ranges, i, &a), GetMemRefElement(ranges, i + 1, &b);
      list.emplace_back(std::min(a, b), std::max(a, b));
    }
  } else if (HasRange(doc)) {
    std::vector<SelectionPoint> p = Points(doc);
    size_t n = std::min(p.size(), static_cast<size_t>(2 * doc->selectionCount));
    for (size_t i = 0; i + 1 < n; i += 2)
      list.emplace_back(std::min(p[i].offset, p[i + 1].offset), std::max(p[i].offset, p[i + 1].offset));
  }
  std::sort(list.begin(), list.end());
  if (list.empty()) return;
  HideRangeHighlight(doc, drawMode);
  int32_t caret = list.front().first;
  int32_t removed = 0, lastEnd = 0;
  for (auto [a, b] : list) {
    a = std::max(a, lastEnd);  // overlapping ranges delete their characters once
    if (b <= a) continue;
    lastEnd = b;
    int32_t from = a - removed, to = b - removed;
    from = ClampTextOffset(doc, from);
    to = ClampTextOffset(doc, to);
    DeleteWhole(doc, from, to);
    removed += b - a;
  }
  SetCaretOffset(doc, caret);
  Redraw(doc, 0, -1, drawMode == 1 ? 5 : drawMode);
}

void DeleteSelection(MemRef docRef, MemRef ranges, int32_t drawMode) {
  FlushTypedAhead(docRef);
  DocLock doc(docRef);
  doc->changeCount++;
  DeleteLocked(doc.get(), ranges, drawMode);
}

// ---------------------------------------------------------------------------
// Editing keys and typed text

int IsEditKey(const EngineGlobals* g, uint8_t ch) {
  return ch == g->backspaceChar || ch == g->leftArrowChar || ch == g->rightArrowChar || ch == g->upArrowChar || ch == g->downArrowChar ||
         ch == g->deleteChar;
}

int ContainsEditKey(TextDocRecord* doc, const uint8_t* chars, int32_t length) {
  for (int32_t i = 0; i < length; i++)
    if (IsEditKey(doc->globals, chars[i])) return 1;
  return 0;
}

void EditKeySpan(TextDocRecord* doc, bool back, int32_t* from, int32_t* to) {
  const int32_t caret = GetCaretOffset(doc);
  if (back ? caret == 0 : caret >= doc->textLength) {
    *from = *to = caret;
    return;
  }
  // One character: the bytes of a multi-byte character and hidden text are passed over as the arrow keys do.
  int32_t a = back ? std::min(caret - 1, StepOverCharacters(doc, caret - 1, -1)) : caret;
  int32_t b = back ? caret : std::max(caret + 1, StepOverCharacters(doc, caret + 1, 1));
  *from = std::clamp(a, 0, caret);
  *to = std::clamp(b, caret, doc->textLength);
}

void HandleEditKey(TextDocRecord* doc, const uint8_t* chars, int32_t index, int32_t keyFlags, int32_t drawMode) {
  EngineGlobals* g = doc->globals;
  uint8_t key = chars[index];
  int32_t start, end;
  GetSelectionRange(doc, &start, &end);
  int32_t caret = GetCaretOffset(doc);
  bool range = HasRange(doc);
  bool extend = keyFlags & KEY_EXTEND;
  // A collapse goes through the selection code, which takes a drawn highlight off the screen.
  auto moveTo = [&](int32_t target) {
    target = ClampTextOffset(doc, target);
    SetSelectionLocked(doc, target, target, 0, drawMode);
    doc->caretPos = EnginePoint{0, 0};
  };
  if (key == g->leftArrowChar || key == g->rightArrowChar) {
    // A range collapses to its near end; otherwise the selection code steps
    // over multi-byte and hidden characters (and extends with KEY_EXTEND).
    int32_t step = key == g->leftArrowChar ? -1 : 1;
    if (range && !extend)
      moveTo(step < 0 ? start : end);
    else
      MoveCaretHorizontally(doc, step, keyFlags, drawMode);
    doc->caretPos = EnginePoint{0, 0};
  } else if (key == g->upArrowChar || key == g->downArrowChar) {
    MoveCaretVertically(doc, keyFlags, key == g->upArrowChar ? -1 : 1, drawMode);
    doc->caretPos = EnginePoint{0, 0};
  } else if (range) {
    doc->changeCount++;
    DeleteLocked(doc, nullptr, drawMode);
  } else if (key == g->backspaceChar || key == g->deleteChar) {
    bool back = key == g->backspaceChar;
    if (back ? caret == 0 : caret >= doc->textLength) {
      if (drawMode && SelectionShown(doc)) CallCaret(doc, 8);
      return;
    }
    doc->changeCount++;
    int32_t a, b;
    EditKeySpan(doc, back, &a, &b);
    // Piece by piece, one block per call; the changed parts are drawn as one range.
    int32_t drawFrom = a, drawTo = a;
    while (b > a) {
      int32_t cut = b;
      ChangedRange changed;
      DeleteTextRange(doc, a, &cut, drawMode ? &changed : nullptr);
      if (drawMode) {
        drawFrom = std::min(drawFrom, changed.rangeStart);
        drawTo = std::max(drawTo, changed.rangeEnd);
      }
      if (cut <= a) break;
      b -= cut - a;
    }
    SetCaretOffset(doc, a);
    if (drawMode) Redraw(doc, drawFrom, std::max(drawFrom, drawTo), 5);
  }
  if (drawMode && !HasRange(doc) && SelectionShown(doc)) CallCaret(doc, 8);
}

static void InsertTypedRun(TextDocRecord* doc, const uint8_t* chars, int32_t count, int32_t drawMode) {
  if (count <= 0) return;
  doc->changeCount++;
  bool whole = false;
  if (HasRange(doc)) {
    HideRangeHighlight(doc, drawMode);
    DeleteLocked(doc, nullptr, 0);
    whole = true;
  }
  int32_t c = GetCaretOffset(doc);
  int32_t before = doc->textLength;
  int32_t blocks = TextBlockCount(doc);
  ChangedRange changed;
  StoreTextAt(doc, chars, count, c, drawMode ? &changed : nullptr, INSERT_TYPED);
  int32_t added = doc->textLength - before;
  SetCaretOffset(doc, c + added);
  if (!(doc->stateFlags & DOC_STATE_NO_REBALANCE) && doc->insertedSinceRebalance > REBALANCE_AFTER_CHARS && RebalanceTextBlocks(doc))
    whole = true;
  if (TextBlockCount(doc) != blocks) whole = true;
  if (!drawMode || added == 0) return;
  if (whole) changed.rangeStart = 0, changed.rangeEnd = doc->textLength, changed.rangeFlags = 0;
  if (drawMode == 1) {
    StyleRecord style = GetStyleRecord(doc, RunIndexAt(doc->styleRuns, c));
    bool simple = !(style.classFlags & 0x400) && (changed.rangeFlags & 0x2) && !(doc->attributes & DOC_ATTR_SHOW_INVISIBLES);
    if (simple)
      DrawInsertedRun(doc, c, added, 3);
    else
      Redraw(doc, changed.rangeStart, changed.rangeEnd, 5);
  } else {
    Redraw(doc, changed.rangeStart, changed.rangeEnd, drawMode);
  }
}

int32_t DefaultSmartQuoteProc(TextDocRecord* doc, int32_t offset, int32_t charClass, uint8_t* buffer, int32_t count) {
  if (!(static_cast<uint32_t>(charClass) & CI_QUOTE)) return count;
  EngineGlobals* g = doc->globals;
  bool opening = offset <= 0;
  if (!opening) {
    uint8_t prev = 0;
    GetTextChars(doc, offset - 1, 1, &prev);
    opening = prev <= ' ' || prev == 0xA0;
  }
  int entry = (static_cast<uint32_t>(charClass) & CI_SINGLE_QUOTE) ? (opening ? SPECIAL_LEFT_SINGLE : SPECIAL_RIGHT_SINGLE)
                                                                   : (opening ? SPECIAL_LEFT_DOUBLE : SPECIAL_RIGHT_DOUBLE);
  return CopyCharEntry(const_cast<CharEntry*>(SpecialCharEntry(g, entry)), buffer, 4);
}

static uint32_t QuoteClass(TextDocRecord* doc, uint8_t ch) {
  EngineGlobals* g = doc->globals;
  if (ch == CharEntryCode(SpecialCharEntry(g, SPECIAL_STRAIGHT_DOUBLE))) return CI_QUOTE;
  if (ch == CharEntryCode(SpecialCharEntry(g, SPECIAL_STRAIGHT_SINGLE))) return CI_QUOTE | CI_SINGLE_QUOTE;
  return 0;
}

void InsertTypedText(TextDocRecord* doc, const uint8_t* chars, int32_t length, int32_t keyFlags, int32_t drawMode) {
  if (!HasRange(doc) && drawMode && (doc->attributes & DOC_ATTR_CARET_SHOWN)) CallCaret(doc, 4);
  bool smart = doc->attributes & DOC_ATTR_SMART_QUOTES;
  int32_t runStart = 0;
  for (int32_t i = 0; i < length; i++) {
    uint8_t ch = chars[i];
    bool edit = IsEditKey(doc->globals, ch);
    uint32_t quote = smart && !edit ? QuoteClass(doc, ch) : 0;
    if (!edit && !quote) continue;
    InsertTypedRun(doc, chars + runStart, i - runStart, drawMode);
    runStart = i + 1;
    if (edit) {
      HandleEditKey(doc, chars, i, keyFlags, drawMode);
    } else {
      uint8_t buffer[4] = {ch, 0, 0, 0};
      int32_t n = doc->docHooks.SmartQuoteProc(doc, GetCaretOffset(doc), static_cast<int32_t>(quote), buffer, 1);
      InsertTypedRun(doc, buffer, std::clamp(n, 0, 4), drawMode);
    }
  }
  InsertTypedRun(doc, chars + runStart, length - runStart, drawMode);
}

// ---------------------------------------------------------------------------
// The entry points

int InsertText(MemRef docRef, const uint8_t* chars, int32_t length, int32_t offset, int32_t insertMode, int32_t keyFlags,
               int32_t drawMode) {
  if (length <= 0 || !chars) return 0;
  bool typed = insertMode == INSERT_TYPED || insertMode == INSERT_TYPED_BUFFERED || insertMode == INSERT_FLUSH;
  if (!typed) {
    int drew = FlushTypedAhead(docRef) || drawMode ? 1 : 0;
    DocLock doc(docRef);
    if (drawMode && SelectionShown(doc.get()) && !HasRange(doc.get()) && (doc->attributes & DOC_ATTR_CARET_SHOWN)) CallCaret(doc.get(), 4);
    doc->changeCount++;
    int32_t at;
    if (offset == -1) {
      // The text replaces the range: its highlight goes first. Text put
      // elsewhere leaves a range alone, and the drawing puts the highlight
      // back over the lines it redraws.
      HideRangeHighlight(doc.get(), drawMode);
      if (HasRange(doc.get())) DeleteLocked(doc.get(), nullptr, 0);
      at = GetCaretOffset(doc.get());
    } else {
      at = ClampTextOffset(doc.get(), offset);
    }
    int32_t caret = GetCaretOffset(doc.get());
    int32_t before = doc->textLength;
    int32_t limit = std::max<int32_t>(1, doc->globals->blockLimit);
    if (drawMode == 1 && length > limit) drawMode = 5;
    int32_t drawFrom = 0, drawTo = -1;
    if (drawMode == 1) {
      // One piece: the layout tells what changed, and a simple insertion
      // draws over its own line without erasing it.
      ChangedRange changed;
      StoreTextAt(doc.get(), chars, length, at, &changed, insertMode);
      drawMode = (changed.rangeFlags & 0x2) ? 3 : 5;
      drawFrom = changed.rangeStart;
      drawTo = changed.rangeEnd;
    } else {
      if (length > limit) ClearLineCaches(doc.get());
      for (int32_t done = 0; done < length; done += limit) {
        int32_t n = std::min(limit, length - done);
        // Only the first piece is subject to the null-character rule.
        StoreTextAt(doc.get(), chars + done, n, at + (doc->textLength - before), nullptr, done == 0 ? insertMode : INSERT_HOST);
        if (done + n < length && !(doc->stateFlags & DOC_STATE_NO_REBALANCE)) RebalanceTextBlocks(doc.get());
      }
      // A long text was stored in pieces: the blocks are balanced once more.
      if (length > limit) doc->insertedSinceRebalance = REBALANCE_AFTER_CHARS + 1;
    }
    int32_t added = doc->textLength - before;
    // Text put in at an offset leaves a range selected: the storage has
    // moved every selection point at or after the offset with its text.
    if (offset == -1)
      SetCaretOffset(doc.get(), at + added);
    else if (!HasRange(doc.get()) && caret >= at)
      SetCaretOffset(doc.get(), caret + added);
    if (!(doc->stateFlags & DOC_STATE_NO_REBALANCE) && doc->insertedSinceRebalance > REBALANCE_AFTER_CHARS && RebalanceTextBlocks(doc.get()))
      drawFrom = 0;
    Redraw(doc.get(), drawFrom, drawTo, drawMode);
    return drew;
  }
  DocLock doc(docRef);
  if (doc->attributes & (DOC_ATTR_NO_EDIT | DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION)) return 0;
  if (doc->stateFlags & DOC_STATE_TRACKING) return 0;
  bool buffer = false;
  if (insertMode == INSERT_TYPED)
    buffer = GetMemRefSize(doc->typedAheadBuffer) > 0 || doc->docHooks.TypeAheadProc(doc.get(), 0, length) == 1;
  else if (insertMode == INSERT_TYPED_BUFFERED)
    buffer = true;
  if (ContainsEditKey(doc.get(), chars, length)) buffer = false;
  if (buffer && drawMode && keyFlags == 0) {
    bool wasEmpty = GetMemRefSize(doc->typedAheadBuffer) == 0;
    int32_t at = GetMemRefSize(doc->typedAheadBuffer);
    std::memcpy(InsertMemRefElements(doc->typedAheadBuffer, at, length), chars, static_cast<size_t>(length));
    UnlockMemRef(doc->typedAheadBuffer);
    if (wasEmpty) {
      doc->typedAheadMode = static_cast<int16_t>(drawMode);
    } else if (insertMode == INSERT_TYPED && doc->docHooks.TypeAheadProc(doc.get(), 0, 0) == 0) {
      return FlushTypedAhead(docRef);
    }
    return 0;
  }
  if (insertMode != INSERT_FLUSH && doc->typedAheadMode) {
    // Characters typed earlier go in first, in order.
    int16_t mode = doc->typedAheadMode;
    doc->typedAheadMode = 0;
    std::vector<uint8_t> pending(static_cast<size_t>(GetMemRefSize(doc->typedAheadBuffer)));
    if (!pending.empty()) std::memcpy(pending.data(), LockMemRef(doc->typedAheadBuffer), pending.size()), UnlockMemRef(doc->typedAheadBuffer);
    SetMemRefSize(doc->typedAheadBuffer, 0);
    InsertTypedText(doc.get(), pending.data(), static_cast<int32_t>(pending.size()), 0, mode);
  }
  if (offset >= 0) SetCaretOffset(doc.get(), offset);
  InsertTypedText(doc.get(), chars, length, keyFlags, drawMode);
  return drawMode ? 1 : 0;
}

int FlushTypedAhead(MemRef docRef) {
  std::vector<uint8_t> pending;
  int16_t mode;
  {
    DocLock doc(docRef);
    mode = doc->typedAheadMode;
    if (mode == 0) return 0;
    doc->typedAheadMode = 0;
    pending.resize(static_cast<size_t>(GetMemRefSize(doc->typedAheadBuffer)));
    if (!pending.empty()) std::memcpy(pending.data(), LockMemRef(doc->typedAheadBuffer), pending.size()), UnlockMemRef(doc->typedAheadBuffer);
    SetMemRefSize(doc->typedAheadBuffer, 0);
  }
  if (pending.empty()) return 0;
  return InsertText(docRef, pending.data(), static_cast<int32_t>(pending.size()), -1, INSERT_FLUSH, 0, mode);
}
