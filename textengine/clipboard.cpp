// Copy and paste of whole engine documents. A copy of ranges is a scratch
// document with the ranges' characters, the style and paragraph records they
// use and the ranges rebased to 0 in copiedRanges; pasting inserts such a
// document's text into another and gives it the copied formats. Text moves in
// pieces of at most one text block, with the NoticeProc hook as progress
// procedure (document, phase, done, total) above PROGRESS_THRESHOLD.
#include "textengine/clipboard.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/globals.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

// One piece of a run list: index is the style or paragraph record the run points to, depending on
// which list was read.
struct RunPiece {
  int32_t start, end;  // clipped to the range asked for
  uint16_t index;
};

// The runs of a list that meet [from, to).
std::vector<RunPiece> RunsIn(MemRef runs, int32_t from, int32_t to) {
  // A run has no length of its own; it ends where the next entry starts. The last entry therefore
  // serves only as the end of the one before it, and a list of fewer than two entries gives no
  // pieces.
  std::vector<RunPiece> out;
  int32_t n = GetMemRefSize(runs);
  for (int32_t i = 0; i + 1 < n; i++) {
    StyleRun a, b;
    GetMemRefElement(runs, i, &a);
    GetMemRefElement(runs, i + 1, &b);
    // With entries at 0, 10 and 25, asking for [5, 12) gives the pieces 5 to 10 and 10 to 12; runs
    // that miss the range come out with s >= e and are skipped.
    int32_t s = std::max(a.offset, from), e = std::min(b.offset, to);
    if (s < e) out.push_back(RunPiece{s, e, a.index});
  }
  return out;
}

// A style record of source made ready for target: its font is found or added there.
int32_t AddStyleFrom(TextDocRecord* target, TextDocRecord* source, int32_t index) {
  StyleRecord style = GetStyleRecord(source, index);
  // Font indexes belong to one document's font list, so the font is fetched from source and the
  // style renumbered for target. The clamp keeps a style with an out-of-range index on an existing
  // entry.
  FontRecord font = GetFontRecord(source, std::clamp<int32_t>(style.fontIndex, 0, GetMemRefSize(source->fonts) - 1));
  style.fontIndex = static_cast<int16_t>(AddFontRecord(target, &font));
  // The count read from source tells of uses there, so the record enters target with none.
  style.useCount = 0;
  return AddStyleRecord(target, source, ATTACH_INSERTION, &style);
}

// Unlike a style, a paragraph record goes over without any index being translated; just its use
// count is reset.
int32_t AddParagraphFrom(TextDocRecord* target, TextDocRecord* source, int32_t index) {
  ParagraphRecord par = GetParagraphRecord(source, index);
  par.useCount = 0;
  return AddParagraphRecord(target, source, ATTACH_INSERTION, &par);
}

// The paragraph around [from, to): from moved back to its paragraph's start,
// to on past the paragraph end that closes its paragraph.
void WidenToParagraphs(TextDocRecord* doc, int32_t* from, int32_t* to) {
  // In "ab¶cd¶ef" the range 4 to 5 becomes 3 to 6: back to just after the first paragraph end,
  // then on past the second.
  const uint8_t pe = static_cast<uint8_t>(doc->globals->paraEndChar);
  while (*from > 0 && CharAt(doc, *from - 1) != pe) (*from)--;
  // A range that already ends just behind a paragraph end is complete; going on from there would
  // take in the whole next paragraph.
  if (*to > *from && CharAt(doc, *to - 1) == pe) return;
  while (*to < doc->textLength && CharAt(doc, *to) != pe) (*to)++;
  // Steps over the paragraph end found; at the end of the text there is none, and to stays at
  // textLength.
  if (*to < doc->textLength) (*to)++;
}

// Phase 1 is reported while a copy is being made, phase 2 while one is being pasted. The size test
// is left to the callers.
void CallProgress(TextDocRecord* doc, int32_t phase, int32_t done, int32_t total) {
  doc->docHooks.NoticeProc(doc, phase, done, total);
}

// Appends source's [from, to) at the end of copy, with its style and paragraph runs.
void AppendRange(TextDocRecord* copy, TextDocRecord* source, int32_t from, int32_t to, int32_t* done, int32_t total) {
  // Taken before any text is added, because it is the base for moving runs: with at 5 and from 20,
  // a run piece 22 to 30 lands at 7 to 15.
  const int32_t at = copy->textLength;
  const int32_t piece = std::max<int32_t>(1, EffectiveBlockLimit(source->globals));
  std::vector<uint8_t> buffer(static_cast<size_t>(piece));
  for (int32_t pos = from; pos < to;) {
    // The progress goes to source's hook, not the scratch document's, and done runs on across the
    // ranges of one copy.
    if (total > PROGRESS_THRESHOLD) CallProgress(source, 1, *done, total);
    int32_t n = std::min(piece, to - pos);
    n = GetTextChars(source, pos, n, buffer.data());
    // Without this exit a read that delivers nothing would leave pos where it is and the loop
    // would not end.
    if (n <= 0) break;
    InsertTextChars(copy, copy->textLength, buffer.data(), n, true);
    pos += n;
    *done += n;
  }
  // Formats follow once all the text is in, since the target offsets they are applied to must
  // exist first.
  for (const RunPiece& r : RunsIn(source->styleRuns, from, to))
    ApplyStyleToRange(copy, at + r.start - from, at + r.end - from, AddStyleFrom(copy, source, r.index));
  for (const RunPiece& r : RunsIn(source->paragraphRuns, from, to))
    ApplyParagraphToRange(copy, at + r.start - from, at + r.end - from, AddParagraphFrom(copy, source, r.index));
}

}  // namespace

// Pairs may come in either order: {12, 4} gives the range 4 to 12. A given pair whose ends clamp
// to the same offset gives an empty list and does not fall back to the selection.
RangeList BuildRangeList(TextDocRecord* doc, const int32_t* pair) {
  RangeList list;
  if (pair) {
    int32_t a = ClampTextOffset(doc, pair[0]), b = ClampTextOffset(doc, pair[1]);
    if (a != b) list.emplace_back(std::min(a, b), std::max(a, b));
    return list;
  }
  if (doc->selectionCount <= 0) return list;
  std::vector<SelectionPoint> p = GetSelectionPoints(doc);
  // Points come in twos, start and end of each selected range; the loop stops at whichever is
  // smaller, the points present or twice selectionCount.
  for (size_t i = 0; i + 1 < p.size() && i < 2 * static_cast<size_t>(doc->selectionCount); i += 2) {
    int32_t a = ClampTextOffset(doc, p[i].offset), b = ClampTextOffset(doc, p[i + 1].offset);
    if (a != b) list.emplace_back(std::min(a, b), std::max(a, b));
  }
  // Text order matters to the copy, which appends the ranges one after another in list order.
  std::sort(list.begin(), list.end());
  return list;
}

// The caller owns the document returned. Null stands both for nothing to copy and for an engine
// error, in which case a half-made copy is disposed of.
MemRef CopyDocumentRanges(MemRef docRef, const RangeList& ranges) {
  if (ranges.empty()) return nullptr;
  DocLock doc(docRef);
  EngineGlobals* g = doc->globals;
  MemRef copy = nullptr;
  EngineErr err = RunFramed(g->memory, [&] {
    int32_t total = 0;
    for (auto [a, b] : ranges) total += b - a;
    copy = CreateScratchDocument(g);
    if (!copy) RaiseError(g->memory, ERR_NO_MEMORY, nullptr);
    DocLock c(copy);
    // PasteDocument reads this flag from the copy to decide whether partly covered paragraphs take
    // the copied format too.
    c->stateFlags |= doc->stateFlags & DOC_STATE_UNDO_COPY;
    c->attributes |= doc->attributes & (DOC_ATTR_CRLF | DOC_ATTR_HIDE_HIDDEN);
    int32_t done = 0;
    std::vector<int32_t> rebased;
    for (auto [a, b] : ranges) {
      // Ranges 3 to 7 and 10 to 15 are recorded as 0, 4, 4, 9: each starts where the one before it
      // ended in the copy.
      int32_t at = c->textLength;
      AppendRange(c.get(), doc.get(), a, b, &done, total);
      rebased.push_back(at);
      rebased.push_back(c->textLength);
    }
    MemRef list = AllocMemRef(g->memory, sizeof(int32_t), static_cast<int32_t>(rebased.size()), 4, false);
    for (size_t i = 0; i < rebased.size(); i++) SetMemRefElement(list, static_cast<int32_t>(i), &rebased[i]);
    c->copiedRanges = list;
    SetCaretOffset(c.get(), 0);
    if (total > PROGRESS_THRESHOLD) CallProgress(doc.get(), 1, total, total);
  });
  if (err) {
    if (copy) DisposeTextDocument(copy);
    return nullptr;
  }
  return copy;
}

MemRef CopyDocumentRange(MemRef docRef, const int32_t* pair) {
  RangeList ranges;
  {
    DocLock doc(docRef);
    ranges = BuildRangeList(doc.get(), pair);
  }
  return CopyDocumentRanges(docRef, ranges);
}

// The copy is made first, so when it fails or there is nothing to copy the document is left
// untouched.
MemRef CutDocumentRange(MemRef docRef, const int32_t* pair, int32_t drawMode) {
  MemRef copy = CopyDocumentRange(docRef, pair);
  if (!copy) return nullptr;
  EngineGlobals* g = GetDocGlobals(docRef);
  EngineErr err = RunFramed(g->memory, [&] {
    // Read before the deletion and written back plus one, so that a cut counts as a single change
    // whatever the steps inside add.
    int32_t count = GetDocChangeCount(docRef);
    if (pair) {
      DocLock doc(docRef);
      // DeleteSelection works on the selection, so an explicit pair has to become the selection
      // first.
      SetSelectionRange(doc.get(), std::min(pair[0], pair[1]), std::max(pair[0], pair[1]));
    }
    DeleteSelection(docRef, nullptr, drawMode);
    SetDocChangeCount(docRef, count + 1);
  });
  if (err) {
    DisposeTextDocument(copy);
    return nullptr;
  }
  return copy;
}

int32_t PasteDocument(MemRef docRef, MemRef sourceRef, int32_t offset, bool textOnly, int32_t drawMode) {
  if (!sourceRef) return 0;
  // A document pasted into itself is pasted from a copy.
  MemRef own = nullptr;
  if (sourceRef == docRef) {
    // The copy is taken before the selection is deleted below, so the pasted text still includes
    // the selected characters. An empty document yields no copy, and nothing is pasted.
    int32_t all[2] = {0, GetTextLength(docRef)};
    own = CopyDocumentRange(docRef, all);
    if (!own) return 0;
    sourceRef = own;
  }
  // Declared ahead of the document locks: locals are destroyed in reverse order, so the lock on
  // the temporary copy is released before the copy is disposed of.
  struct OwnCopy {
    MemRef ref;
    ~OwnCopy() {
      if (ref) DisposeTextDocument(ref);
    }
  } ownCopy{own};
  int32_t count = GetDocChangeCount(docRef);
  {
    DocLock doc(docRef);
    if (drawMode && SelectionIsVisible(doc.get())) HideSelection(doc.get());
  }
  bool hadRange = false;
  {
    DocLock doc(docRef);
    hadRange = doc->selectionCount > 0;
  }
  // Draw mode 0 here leaves the display to the single call at the end. The caret is read after
  // this step because the deletion can move it.
  if (offset == -1 && hadRange) DeleteSelection(docRef, nullptr, 0);
  DocLock doc(docRef);
  DocLock src(sourceRef);
  TextDocRecord* d = doc.get();
  TextDocRecord* s = src.get();
  int32_t at = offset == -1 ? GetCaretOffset(d) : ClampTextOffset(d, offset);
  const int32_t startAt = at;
  RangeList ranges;
  if (s->copiedRanges && *s->copiedRanges && GetMemRefSize(s->copiedRanges) >= 2) {
    // An unpaired last offset is ignored: five entries are read as two ranges.
    int32_t n = GetMemRefSize(s->copiedRanges) & ~1;
    for (int32_t i = 0; i < n; i += 2) {
      int32_t a, b;
      GetMemRefElement(s->copiedRanges, i, &a), GetMemRefElement(s->copiedRanges, i + 1, &b);
      a = ClampTextOffset(s, a), b = ClampTextOffset(s, b);
      if (a < b) ranges.emplace_back(a, b);
    }
  } else if (s->textLength > 0) {
    // A document that carries no copied ranges is pasted whole.
    ranges.emplace_back(0, s->textLength);
  }
  // The total reported is the source's whole length, which the ranges may not cover; the closing
  // call after the loop brings the count up to it.
  const bool progress = s->textLength > PROGRESS_THRESHOLD;
  const bool undoCopy = (s->stateFlags & DOC_STATE_UNDO_COPY) != 0;
  const uint8_t pe = static_cast<uint8_t>(d->globals->paraEndChar);
  const int32_t piece = std::max<int32_t>(1, EffectiveBlockLimit(d->globals));
  std::vector<uint8_t> buffer(static_cast<size_t>(piece));
  // Text only: the inserted characters take the style at the insertion point.
  const int32_t insertionStyle = RunIndexAt(d->styleRuns, at > 0 ? at - 1 : 0);
  int32_t done = 0;
  for (auto [a, b] : ranges) {
    if (progress) CallProgress(d, 2, done, s->textLength);
    const int32_t rangeAt = at;
    // After a paragraph end and its line feed the user sees a new paragraph.
    const uint8_t lf = static_cast<uint8_t>(d->globals->lineBreakChar);
    // Must be settled before the insertion, while the characters in front of rangeAt are the last
    // ones before the new text. For a later range they are the end of the range pasted before it.
    const bool atParagraphStart = rangeAt == 0 || CharAt(d, rangeAt - 1) == pe ||
                                  (rangeAt >= 2 && CharAt(d, rangeAt - 1) == lf && CharAt(d, rangeAt - 2) == pe);
    for (int32_t pos = a; pos < b;) {
      int32_t n = GetTextChars(s, pos, std::min(piece, b - pos), buffer.data());
      if (n <= 0) break;
      InsertTextChars(d, at, buffer.data(), n, true);
      at += n;
      pos += n;
      done += n;
      if (progress) CallProgress(d, 2, done, s->textLength);
    }
    const int32_t inserted = at - rangeAt;
    if (textOnly) {
      // insertionStyle was looked up before any text went in, from the character before the
      // insertion point, or from offset 0 at the very start. Paragraph formats are not touched in
      // this mode.
      ApplyStyleToRange(d, rangeAt, at, insertionStyle);
    } else {
      for (const RunPiece& r : RunsIn(s->styleRuns, a, b))
        ApplyStyleToRange(d, rangeAt + r.start - a, rangeAt + r.end - a, AddStyleFrom(d, s, r.index));
      // Paragraphs: those that start in the pasted text (or every one, for a
      // copy made for undo) and end inside it take the source's format.
      int32_t firstEnd = -1, lastEnd = -1;
      // Both positions count from rangeAt and stay -1 when the pasted text holds no paragraph end.
      for (int32_t i = 0; i < inserted; i++)
        if (CharAt(d, rangeAt + i) == pe) {
          if (firstEnd < 0) firstEnd = i;
          lastEnd = i;
        }
      for (const RunPiece& r : RunsIn(s->paragraphRuns, a, b)) {
        int32_t from = rangeAt + r.start - a, to = rangeAt + r.end - a;
        if (!undoCopy) {
          // Pasting "ab¶cd¶ef" at 10 inside a paragraph gives firstEnd 2 and lastEnd 5, so a run
          // over all of it shrinks from 10 to 18 down to 13 to 16. "ab" joins the paragraph before
          // it and "ef" the one after, and both keep the target's format.
          if (!atParagraphStart && firstEnd >= 0) from = std::max(from, rangeAt + firstEnd + 1);
          if (!atParagraphStart && firstEnd < 0) continue;
          to = std::min(to, rangeAt + lastEnd + 1);
          if (lastEnd < 0 || from >= to) continue;
        }
        // An undo copy skips this and puts its paragraph runs back on exactly the pasted
        // characters.
        if (!undoCopy) WidenToParagraphs(d, &from, &to);
        ApplyParagraphToRange(d, from, to, AddParagraphFrom(d, s, r.index));
      }
    }
    InvalidateTextRange(d, rangeAt, at);
  }
  UpdateEndsWithBreak(d);
  // A paste at an explicit offset does not set the caret here.
  if (offset == -1) SetCaretOffset(d, at);
  // count dates from before the selection was deleted, so replacing a range counts as one change.
  d->changeCount = count + 1;
  if (progress) CallProgress(d, 2, s->textLength, s->textLength);
  if (drawMode) DisplayDocument(d, nullptr, 0, -1, nullptr, nullptr, drawMode == 1 ? 5 : drawMode, true);
  // Characters deleted from a replaced selection are not subtracted.
  return at - startAt;
}

namespace {

// Whether the style's character-class hook claims any character of the run
// (its answer to the query 0x3000000).
bool RunIsClaimed(TextDocRecord* d, const StyleRecord& style, int32_t start, int32_t n) {
  // A style without the hook claims nothing, so its runs pass the export filter.
  if (n <= 0 || !style.styleHooks.CharInfoProc) return false;
  std::vector<uint8_t> text(static_cast<size_t>(n));
  GetTextChars(d, start, n, text.data());
  ScopedStyleWalker w(d, start, false);
  for (int32_t i = 0; i < n; i++)
    if (style.styleHooks.CharInfoProc(d, w.get(), text.data(), start, 0, n, i, 0x3000000)) return true;
  return false;
}

}  // namespace

// The caller owns the block returned. Null means an empty range or an error; when the filters drop
// all the runs, the result is a block of size 0 instead.
MemRef ExportText(MemRef docRef, const int32_t* pair, int32_t format) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  RangeList ranges = BuildRangeList(d, pair);
  if (ranges.empty()) return nullptr;
  MemRef out = nullptr;
  EngineErr err = RunFramed(d->globals->memory, [&] {
    out = AllocMemRef(d->globals->memory, 1, 0, 1024, false);
    // Formats 3, 4 and 5 drop hidden text, and only if the document itself hides it. Format 4 adds
    // the test of format 1, and 5 that of format 2; other values, such as 0, filter nothing.
    const bool dropHidden = (format == 3 || format == 4 || format == 5) && (d->attributes & DOC_ATTR_HIDE_HIDDEN);
    const bool singleByteOnly = format == 1 || format == 4;
    const bool unclaimedOnly = format == 2 || format == 5;
    for (auto [a, b] : ranges)
      for (const RunPiece& r : RunsIn(d->styleRuns, a, b)) {
        StyleRecord style = GetStyleRecord(d, r.index);
        if (dropHidden && style.styleItems[ITEM_HIDDEN]) continue;
        if (singleByteOnly && style.extraCharBytes > 0) continue;
        int32_t n = r.end - r.start;
        // Filtering goes by whole style runs: one claimed character keeps the entire run out.
        if (unclaimedOnly && RunIsClaimed(d, style, r.start, n)) continue;
        int32_t at = GetMemRefSize(out);
        // The block grows by n first and the text is read straight into the new space, which stays
        // locked until the read is done.
        uint8_t* target = static_cast<uint8_t*>(AppendMemRefElements(out, n, false));
        GetTextChars(d, r.start, n, target);
        UnlockMemRef(out);
        (void)at;
      }
  });
  if (err) {
    DisposeMemRefIfAny(out);
    return nullptr;
  }
  return out;
}
