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
#include "textengine/document.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

constexpr uint32_t CI_QUOTE = 0x04000000;
constexpr uint32_t CI_SINGLE_QUOTE = 0x08000000;

void Redraw(TextDocRecord* doc, int32_t drawMode) {
  if (drawMode && g_displayDocumentProc) g_displayDocumentProc(doc->docRef, drawMode);
}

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
  for (int32_t i = 0; i < ns; i++) MemRefAt<StyleRecord>(doc->styles, i)->useCount = 0, UnlockMemRef(doc->styles);
  for (int32_t i = 0; i < np; i++) MemRefAt<ParagraphRecord>(doc->paragraphs, i)->useCount = 0, UnlockMemRef(doc->paragraphs);
  for (int pass = 0; pass < 2; pass++) {
    MemRef runs = pass ? doc->paragraphRuns : doc->styleRuns;
    int32_t n = GetMemRefSize(runs);
    for (int32_t i = 0; i < n; i++) {
      StyleRun r;
      GetMemRefElement(runs, i, &r);
      if (pass == 0 && r.index < ns) MemRefAt<StyleRecord>(doc->styles, r.index)->useCount++, UnlockMemRef(doc->styles);
      if (pass == 1 && r.index < np) MemRefAt<ParagraphRecord>(doc->paragraphs, r.index)->useCount++, UnlockMemRef(doc->paragraphs);
    }
  }
}

static void ApplyIndexToRange(TextDocRecord* doc, MemRef runs, int32_t from, int32_t to, int32_t index) {
  from = ClampTextOffset(doc, from);
  to = ClampTextOffset(doc, to);
  if (from >= to) return;
  int32_t n = GetMemRefSize(runs);
  std::vector<StyleRun> in(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) GetMemRefElement(runs, i, &in[static_cast<size_t>(i)]);
  auto indexAt = [&](int32_t off) {
    uint16_t idx = in.empty() ? 0 : in[0].index;
    for (size_t i = 0; i + 1 < in.size(); i++)
      if (in[i].offset <= off) idx = in[i].index;
    return idx;
  };
  uint16_t after = indexAt(to);
  std::vector<StyleRun> out;
  auto push = [&](int32_t off, uint16_t idx) {
    if (!out.empty() && out.back().index == idx) return;
    if (!out.empty() && out.back().offset == off) {
      out.back().index = idx;
      if (out.size() >= 2 && out[out.size() - 2].index == idx) out.pop_back();
      return;
    }
    out.push_back(StyleRun{off, idx, 0});
  };
  for (size_t i = 0; i + 1 < in.size(); i++)
    if (in[i].offset < from) push(in[i].offset, in[i].index);
  push(from, static_cast<uint16_t>(index));
  if (to < doc->textLength) push(to, after);
  for (size_t i = 0; i + 1 < in.size(); i++)
    if (in[i].offset > to) push(in[i].offset, in[i].index);
  out.push_back(StyleRun{doc->textLength + 2, out.back().index, 0});
  SetMemRefSize(runs, static_cast<int32_t>(out.size()));
  for (size_t i = 0; i < out.size(); i++) SetMemRefElement(runs, static_cast<int32_t>(i), &out[i]);
  RecountFormatUses(doc);
  InvalidateTextRange(doc, from, to);
}

void ApplyStyleToRange(TextDocRecord* doc, int32_t from, int32_t to, int32_t styleIndex) {
  ApplyIndexToRange(doc, doc->styleRuns, from, to, styleIndex);
}

void ApplyParagraphToRange(TextDocRecord* doc, int32_t from, int32_t to, int32_t parIndex) {
  ApplyIndexToRange(doc, doc->paragraphRuns, from, to, parIndex);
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

int32_t StoreTextAt(TextDocRecord* doc, const uint8_t* chars, int32_t count, int32_t at, ChangedRange* range, int32_t insertMode) {
  if (count <= 0) return at;
  // Text led by the engine's null character is stored only when the host gives it.
  if (insertMode != INSERT_HOST && chars[0] == static_cast<uint8_t>(doc->globals->spareChar)) return at;
  at = ClampTextOffset(doc, at);
  InsertTextChars(doc, at, chars, count, true);
  doc->changeCount--;  // the editing operations count their own changes
  if (range) {
    range->rangeFlags = 0;
    range->rangeStart = at;
    range->rangeEnd = doc->textLength;
    range->lineCount = range->itemCount = 0xFFFF;
  }
  if (at + count == doc->textLength) UpdateEndsWithBreak(doc);
  return at;
}

int32_t DeleteTextRange(TextDocRecord* doc, int32_t from, int32_t* to, ChangedRange* range) {
  from = ClampTextOffset(doc, from);
  int32_t end = ClampTextOffset(doc, *to);
  if (end <= from) {
    *to = from;
    return from;
  }
  int32_t index = FindTextBlockIndex(doc, from);
  TextBlock b = GetTextBlock(doc, index);
  if (end > b.end && b.end > from) end = b.end;  // one block per call
  DeleteTextChars(doc, from, end - from);
  doc->changeCount--;
  doc->attributes |= DOC_ATTR_LAYOUT_MOVED;
  if (range) {
    range->rangeFlags = 0;
    range->rangeStart = from;
    range->rangeEnd = doc->textLength;
    range->lineCount = range->itemCount = 0xFFFF;
  }
  if (from == doc->textLength) UpdateEndsWithBreak(doc);
  *to = end;
  return from;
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
  Redraw(doc, drawMode == 1 ? 5 : drawMode);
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

// Moves the caret (or the moving end of the range) one display line.
static int32_t OffsetOnNeighbourLine(TextDocRecord* doc, int32_t offset, int direction) {
  LayOutThrough(doc, doc->textLength, false);
  std::vector<int32_t> starts;
  int32_t blocks = TextBlockCount(doc);
  for (int32_t i = 0; i < blocks; i++) {
    TextBlock b = GetTextBlock(doc, i);
    for (const LineRecord& l : GetBlockLines(doc, i))
      if (l.lineFlags & LINE_START) starts.push_back(b.begin + l.lineStart);
  }
  if (starts.empty()) return offset;
  size_t line = 0;
  while (line + 1 < starts.size() && starts[line + 1] <= offset) line++;
  int32_t column = offset - starts[line];
  if (direction < 0) {
    if (line == 0) return 0;
    int32_t lineEnd = starts[line] - 1;
    return std::min(starts[line - 1] + column, std::max(starts[line - 1], lineEnd));
  }
  if (line + 1 >= starts.size()) return doc->textLength;
  int32_t nextEnd = line + 2 < starts.size() ? starts[line + 2] - 1 : doc->textLength;
  return std::min(starts[line + 1] + column, std::max(starts[line + 1], nextEnd));
}

void HandleEditKey(TextDocRecord* doc, const uint8_t* chars, int32_t index, int32_t keyFlags, int32_t drawMode) {
  EngineGlobals* g = doc->globals;
  uint8_t key = chars[index];
  int32_t start, end;
  GetSelectionRange(doc, &start, &end);
  int32_t caret = GetCaretOffset(doc);
  bool range = HasRange(doc);
  bool extend = keyFlags & KEY_EXTEND;
  auto moveTo = [&](int32_t target) {
    target = ClampTextOffset(doc, target);
    if (extend) {
      // The anchor stays; point 1 of a pair is the moving end.
      std::vector<SelectionPoint> p = Points(doc);
      int32_t anchor = range ? p[0].offset : caret;
      SelectionPoint a{}, b{};
      a.offset = anchor, b.offset = target, a.flags = b.flags = 0x1;
      SetPoints(doc, {a, b}, anchor == target ? 0 : 1);
    } else {
      SetCaretOffset(doc, target);
    }
    doc->caretPos = EnginePoint{0, 0};
  };
  int32_t moving = caret;
  if (range) {
    std::vector<SelectionPoint> p = Points(doc);
    moving = extend && p.size() >= 2 ? p[1].offset : caret;
  }
  if (key == g->leftArrowChar) {
    if (range && !extend)
      moveTo(start);
    else
      moveTo(moving - 1);
  } else if (key == g->rightArrowChar) {
    if (range && !extend)
      moveTo(end);
    else
      moveTo(moving + 1);
  } else if (key == g->upArrowChar || key == g->downArrowChar) {
    int dir = key == g->upArrowChar ? -1 : 1;
    moveTo(OffsetOnNeighbourLine(doc, range && !extend ? (dir < 0 ? start : end) : moving, dir));
  } else if (range) {
    doc->changeCount++;
    DeleteLocked(doc, nullptr, drawMode);
  } else if (key == g->backspaceChar) {
    if (caret == 0) return;
    doc->changeCount++;
    DeleteWhole(doc, caret - 1, caret);
    SetCaretOffset(doc, caret - 1);
    Redraw(doc, drawMode ? 5 : 0);
  } else if (key == g->deleteChar) {
    if (caret >= doc->textLength) return;
    doc->changeCount++;
    DeleteWhole(doc, caret, caret + 1);
    SetCaretOffset(doc, caret);
    Redraw(doc, drawMode ? 5 : 0);
  }
}

static void InsertTypedRun(TextDocRecord* doc, const uint8_t* chars, int32_t count, int32_t drawMode) {
  if (count <= 0) return;
  doc->changeCount++;
  if (HasRange(doc)) DeleteLocked(doc, nullptr, 0);
  int32_t c = GetCaretOffset(doc);
  int32_t before = doc->textLength;
  StoreTextAt(doc, chars, count, c, nullptr, INSERT_TYPED);
  SetCaretOffset(doc, c + (doc->textLength - before));
  Redraw(doc, drawMode == 1 ? 5 : drawMode);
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
    doc->changeCount++;
    int32_t at;
    if (offset == -1) {
      if (HasRange(doc.get())) DeleteLocked(doc.get(), nullptr, 0);
      at = GetCaretOffset(doc.get());
    } else {
      at = ClampTextOffset(doc.get(), offset);
    }
    int32_t caret = GetCaretOffset(doc.get());
    int32_t before = doc->textLength;
    int32_t limit = std::max<int32_t>(1, doc->globals->blockLimit);
    for (int32_t done = 0; done < length; done += limit) {
      int32_t n = std::min(limit, length - done);
      // Only the first piece is subject to the null-character rule.
      StoreTextAt(doc.get(), chars + done, n, at + (doc->textLength - before), nullptr, done == 0 ? insertMode : INSERT_HOST);
    }
    int32_t added = doc->textLength - before;
    if (offset == -1 || caret >= at) SetCaretOffset(doc.get(), offset == -1 ? at + added : caret + added);
    if (!(doc->stateFlags & DOC_STATE_NO_REBALANCE) && doc->insertedSinceRebalance > REBALANCE_AFTER_CHARS) RebalanceTextBlocks(doc.get());
    Redraw(doc.get(), drawMode == 1 ? 5 : drawMode);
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
