// Undo records: preparing, extending typing runs, performing with the
// reverse record, disposing. See undo.h for the model.
#include "textengine/undo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "textengine/clipboard.h"
#include "textengine/display.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

// Copies made for undo records carry DOC_STATE_UNDO_COPY.
MemRef UndoCopy(MemRef docRef, const RangeList& ranges) {
  // An empty list makes no document. The null is stored in deletedText, which PerformUndo takes as
  // nothing to paste.
  if (ranges.empty()) return nullptr;
  uint32_t saved;
  {
    DocLock doc(docRef);
    saved = doc->stateFlags;
    doc->stateFlags |= DOC_STATE_UNDO_COPY;
  }
  MemRef copy = CopyDocumentRanges(docRef, ranges);
  // The whole flag word is put back rather than the one bit cleared, so a bit that was set before
  // the call stays set.
  DocLock(docRef)->stateFlags = saved;
  return copy;
}

// Flattens the pairs into one block of offsets: (3,7),(10,12) becomes the four elements 3, 7, 10,
// 12. MemRefToPairs reads them back.
MemRef PairsToMemRef(MemoryGlobals* mg, const RangeList& pairs) {
  MemRef m = AllocMemRef(mg, sizeof(int32_t), static_cast<int32_t>(2 * pairs.size()), 4, false);
  for (size_t i = 0; i < pairs.size(); i++) {
    SetMemRefElement(m, static_cast<int32_t>(2 * i), &pairs[i].first);
    SetMemRefElement(m, static_cast<int32_t>(2 * i + 1), &pairs[i].second);
  }
  return m;
}

RangeList MemRefToPairs(MemRef m) {
  RangeList out;
  if (!m) return out;
  // Rounds down to an even count, so a block of 5 elements gives two pairs and the odd offset is
  // ignored.
  int32_t n = GetMemRefSize(m) & ~1;
  for (int32_t i = 0; i < n; i += 2) {
    int32_t a, b;
    GetMemRefElement(m, i, &a), GetMemRefElement(m, i + 1, &b);
    out.emplace_back(a, b);
  }
  return out;
}

// The selection as pairs; an insertion point is one empty pair.
RangeList CurrentSelection(TextDocRecord* doc) {
  RangeList r = BuildRangeList(doc, nullptr);
  if (r.empty()) {
    int32_t c = GetCaretOffset(doc);
    r.emplace_back(c, c);
  }
  return r;
}

// An empty list leaves the selection as it is. A single range, or a list that begins with an
// insertion point, is clamped first because the text may be shorter now than when the offsets were
// recorded.
void RestoreSelection(MemRef docRef, const RangeList& pairs) {
  if (pairs.empty()) return;
  if (pairs.size() == 1 || pairs[0].first == pairs[0].second) {
    DocLock doc(docRef);
    SetSelectionRange(doc.get(), ClampTextOffset(doc.get(), pairs[0].first), ClampTextOffset(doc.get(), pairs[0].second));
    return;
  }
  SetSelectionRanges(docRef, std::vector<std::pair<int32_t, int32_t>>(pairs.begin(), pairs.end()), 0, 0);
}

// Tells the records that are performed by deleting and inserting text from those that swap saved
// tables. The sign is dropped because a reverse record carries the negated kind of the one it
// reverses.
bool IsTextKind(int32_t kind) {
  kind = kind < 0 ? -kind : kind;
  return kind <= 5 || kind == 7 || kind == 12 || kind == 13;
}

// The kind is kept twice: undoKind decides how the record is performed and may be changed later,
// while reportedKind is what GetUndoKind returns. A backspace over a selected range ends up with
// undoKind 3 and still reports 2.
MemRef NewRecord(MemRef docRef, int32_t kind) {
  EngineGlobals* g = GetDocGlobals(docRef);
  MemRef r = AllocMemRef(g->memory, sizeof(UndoRecord), 1, 0, true);
  UndoRecord* u = static_cast<UndoRecord*>(LockMemRef(r));
  u->reportedKind = u->undoKind = static_cast<int16_t>(kind);
  u->globals = g;
  u->document = docRef;
  if (IsTextKind(kind)) {
    // The paragraph formats as they are before the text changes: a
    // deletion may join paragraphs in the first one's format, which
    // putting the characters back alone does not undo.
    DocLock doc(docRef);
    // The record owns these duplicates until ReleaseContents. Kinds that are not text kinds skip
    // this block, so SaveFormats can fill the same two fields for kind 6 without losing a copy.
    u->savedParagraphs = DuplicateMemRef(doc->paragraphs);
    u->savedParagraphRuns = DuplicateMemRef(doc->paragraphRuns);
    u->savedTextLength = doc->textLength;
  }
  UnlockMemRef(r);
  return r;
}

// After a text record put the text back as it was when the record was
// made, the paragraph formats go back to what they were then too.
void RestoreParagraphs(TextDocRecord* d, const UndoRecord* u) {
  // The saved runs only fit a text of the length they were taken from. If the record was made at
  // length 100 and the text is now 98 long, the formats are left alone.
  if (!u->savedParagraphs || !u->savedParagraphRuns || d->textLength != u->savedTextLength) return;
  auto same = [](MemRef a, MemRef b) {
    const int32_t n = GetMemRefSize(a);
    if (n != GetMemRefSize(b)) return false;
    MemLock la(a), lb(b);
    return n == 0 || std::memcmp(la.as<uint8_t>(), lb.as<uint8_t>(), static_cast<size_t>(n) * GetMemRefElementSize(a)) == 0;
  };
  // When nothing differs, the recount and the invalidation of the whole text are spared.
  if (same(d->paragraphRuns, u->savedParagraphRuns) && same(d->paragraphs, u->savedParagraphs)) return;
  // The document gets its own copies, so the record keeps what it saved. Both copies exist before
  // either of the document's tables is disposed.
  MemRef paragraphs = DuplicateMemRef(u->savedParagraphs), runs = DuplicateMemRef(u->savedParagraphRuns);
  DisposeMemRef(d->paragraphs);
  DisposeMemRef(d->paragraphRuns);
  d->paragraphs = paragraphs;
  d->paragraphRuns = runs;
  // The use counts inside the restored records date from when the record was made, so they are
  // counted afresh.
  RecountFormatUses(d);
  InvalidateWholeText(d);
}

// The private style copies of a typing record were announced to their
// style's hook in the record's document; they are taken back there.
void ReleaseTables(UndoRecord* u) {
  // The hooks receive the table and a pointer into it, so they have to run before the table is
  // disposed below.
  if (u->styleTable && u->document) {
    DocLock doc(u->document);
    const int32_t n = GetMemRefSize(u->styleTable);
    MemLock lock(u->styleTable);
    StyleRecord* rec = lock.as<StyleRecord>();
    for (int32_t i = 0; i < n; i++)
      if (rec[i].styleHooks.StyleDetachProc) rec[i].styleHooks.StyleDetachProc(doc.get(), u->globals, DETACH_DISPOSE, u->styleTable, &rec[i]);
  }
  // The fields are cleared as well as disposed, because FinishTyping may release the tables of a
  // record that DisposeUndo later releases again. RecordCluster also relies on null to know that
  // it must allocate a new table.
  for (MemRef* m : {&u->deletedChars, &u->styleTable, &u->paragraphTable})
    if (*m) DisposeMemRef(*m), *m = nullptr;
}

// Frees what the record owns but not the record itself. Tables that SwapBack has moved into the
// document are null here by then, so they are not disposed under it.
void ReleaseContents(UndoRecord* u) {
  if (u->deletedText) DisposeTextDocument(u->deletedText), u->deletedText = nullptr;
  ReleaseTables(u);
  for (MemRef* m : {&u->undoRanges, &u->savedStyles, &u->savedParagraphs, &u->savedFonts, &u->savedStyleRuns, &u->savedParagraphRuns,
                    &u->savedShape, &u->savedValues, &u->savedPageInfo})
    if (*m) DisposeMemRef(*m), *m = nullptr;
}

// The index of a private copy of a style in the record's table; an equal
// copy already there is used again, a new one is announced to its hook.
uint16_t PrivateStyle(TextDocRecord* d, UndoRecord* u, StyleRecord s) {
  // The comparison below covers every byte of the record, so without this the same style with use
  // counts 12 and 11 would be stored twice.
  s.useCount = 0;
  if (!u->styleTable) u->styleTable = AllocMemRef(d->globals->memory, sizeof(StyleRecord), 0, 2, false);
  const int32_t n = GetMemRefSize(u->styleTable);
  for (int32_t i = 0; i < n; i++) {
    StyleRecord t;
    GetMemRefElement(u->styleTable, i, &t);
    if (std::memcmp(&t, &s, sizeof s) == 0) return static_cast<uint16_t>(i);
  }
  SetMemRefSize(u->styleTable, n + 1);
  SetMemRefElement(u->styleTable, n, &s);
  // Locked only after the resize, since the hook needs a pointer to the entry in its final place
  // in the table and not to the local copy.
  MemLock lock(u->styleTable);
  StyleRecord* rec = lock.as<StyleRecord>() + n;
  // Verb 8: the copy keeps what it carries (an object keeps its id).
  if (rec->styleHooks.StyleAttachProc) rec->styleHooks.StyleAttachProc(8, d, d, 8, u->styleTable, rec);
  return static_cast<uint16_t>(n);
}

// Works as PrivateStyle does, but with no hook to tell. The index refers to the record's own
// paragraphTable, so it stays good when the document's formats are renumbered or dropped.
uint16_t PrivateParagraph(TextDocRecord* d, UndoRecord* u, ParagraphRecord p) {
  p.useCount = 0;
  if (!u->paragraphTable) u->paragraphTable = AllocMemRef(d->globals->memory, sizeof(ParagraphRecord), 0, 1, false);
  const int32_t n = GetMemRefSize(u->paragraphTable);
  for (int32_t i = 0; i < n; i++) {
    ParagraphRecord t;
    GetMemRefElement(u->paragraphTable, i, &t);
    if (std::memcmp(&t, &p, sizeof p) == 0) return static_cast<uint16_t>(i);
  }
  SetMemRefSize(u->paragraphTable, n + 1);
  SetMemRefElement(u->paragraphTable, n, &p);
  return static_cast<uint16_t>(n);
}

// Appends the characters of [from, to) as one cluster: last character
// first, each with its style and paragraph format.
void RecordCluster(TextDocRecord* d, UndoRecord* u, int32_t from, int32_t to) {
  // An empty span returns before the table is allocated, so a key that removes nothing leaves
  // deletedChars as it was.
  if (to <= from) return;
  std::vector<uint8_t> chars(static_cast<size_t>(to - from));
  GetTextChars(d, from, to - from, chars.data());
  if (!u->deletedChars) u->deletedChars = AllocMemRef(d->globals->memory, sizeof(DeletedChar), 0, 16, false);
  // For "abc" at 4 to 7 the entries are stored as c, b, a. The formats are looked up for each
  // character, so this has to run before the text is deleted.
  for (int32_t at = to - 1; at >= from; at--) {
    DeletedChar e{};
    e.character = chars[static_cast<size_t>(at - from)];
    e.styleIndex = PrivateStyle(d, u, GetStyleRecord(d, RunIndexAt(d->styleRuns, at)));
    e.paragraphIndex = PrivateParagraph(d, u, GetParagraphRecord(d, RunIndexAt(d->paragraphRuns, at)));
    // Only the entry stored last, the cluster's first character, has a spare that is not 0.
    // InTextOrder uses it to find where a cluster ends; for "abc" the values are 0, 0, 3.
    e.spare = static_cast<uint16_t>(at == from ? std::min(to - from, 0xFFFF) : 0);
    const int32_t n = GetMemRefSize(u->deletedChars);
    SetMemRefSize(u->deletedChars, n + 1);
    SetMemRefElement(u->deletedChars, n, &e);
  }
}

// The recorded characters in the order of the text: a backspace removed
// its clusters from the last one back, a forward delete from the first on.
std::vector<DeletedChar> InTextOrder(MemRef entries, bool backspace) {
  std::vector<DeletedChar> e(static_cast<size_t>(entries ? GetMemRefSize(entries) : 0));
  for (size_t i = 0; i < e.size(); i++) GetMemRefElement(entries, static_cast<int32_t>(i), &e[i]);
  // Backspacing over "cd" stores d and then c, so turning the whole list round gives the text
  // order, within clusters and between them.
  if (backspace) return std::vector<DeletedChar>(e.rbegin(), e.rend());
  std::vector<DeletedChar> out;
  for (size_t i = 0; i < e.size();) {
    // Each cluster is turned round by itself while the clusters keep their order. Deleting "a" and
    // then "bc" forward stores a(1), c(0), b(2), which comes out as a, b, c. Entries with no
    // closing mark are taken as one last cluster.
    size_t j = i;
    while (j + 1 < e.size() && e[j].spare == 0) j++;
    for (size_t k = j + 1; k-- > i;) out.push_back(e[k]);
    i = j + 1;
  }
  return out;
}

// Drops the last `count` entries (the cluster of a key that removed
// something else than was recorded for it).
void DropLastEntries(UndoRecord* u, int32_t count) {
  // Works because the latest key's cluster is at the end of the list. Styles and paragraph formats
  // that only the dropped entries used stay in their tables until ReleaseTables.
  if (!u->deletedChars || count <= 0) return;
  const int32_t n = GetMemRefSize(u->deletedChars);
  SetMemRefSize(u->deletedChars, std::max(0, n - count));
}

// Kinds 6 and 8 to 11: what they save of the document.
void SaveFormats(TextDocRecord* d, UndoRecord* u) {
  // The runs refer to the format tables by index, so the tables and the runs are saved together
  // and put back together.
  u->savedStyles = DuplicateMemRef(d->styles);
  u->savedParagraphs = DuplicateMemRef(d->paragraphs);
  u->savedFonts = DuplicateMemRef(d->fonts);
  u->savedStyleRuns = DuplicateMemRef(d->styleRuns);
  u->savedParagraphRuns = DuplicateMemRef(d->paragraphRuns);
}
void SaveShapes(TextDocRecord* d, UndoRecord* u, int32_t kind) {
  switch (kind) {
    case 8:
      u->savedShape = DuplicateMemRef(d->pageArea);
      u->savedValues = DuplicateMemRef(d->pageAreaValues);
      break;
    case 9:
      u->savedShape = DuplicateMemRef(d->visArea);
      break;
    case 10:
      u->savedShape = DuplicateMemRef(d->exclusionArea);
      u->savedValues = DuplicateMemRef(d->exclusionValues);
      break;
    case 11: {
      u->savedShape = DuplicateMemRef(d->pageArea);
      u->savedValues = DuplicateMemRef(d->pageAreaValues);
      // The page info is a plain value in the document and not a block, so it is wrapped in a
      // block of one element to be kept like the other saved parts.
      u->savedPageInfo = AllocMemRef(d->globals->memory, sizeof(PageInfoRecord), 1, 0, false);
      SetMemRefElement(u->savedPageInfo, 0, &d->pageInfo);
      break;
    }
    default:
      break;
  }
}

// Puts a saved table back in place of the document's, handing the
// document's current one to the reverse record when there is one.
void SwapBack(MemRef* docField, MemRef* saved, MemRef* reverseField) {
  // Blocks change hands here without being copied. The reverse field is overwritten without being
  // disposed, so it must be empty, as it is in a fresh record of a kind that is not a text kind.
  // Afterwards the saved field is null, so a second performing of the same record would leave this
  // table alone.
  if (!*saved) return;
  if (reverseField)
    *reverseField = *docField;
  else
    DisposeMemRef(*docField);
  *docField = *saved;
  *saved = nullptr;
}

}  // namespace

// Called before the edit, while the old text and formats can still be read. The meaning of data
// depends on the kind: the previous record for 1, 2 and 4, a pair of offsets or null for 3, the
// pasted document for 5, a count for 7, an offset for 12, an offset and a count for 13. The result
// may be the previous record itself, extended.
MemRef PrepareUndo(MemRef docRef, int32_t kind, const void* data) {
  EngineGlobals* g = GetDocGlobals(docRef);
  MemRef record = nullptr;
  MemRef previous = (kind == 1 || kind == 2 || kind == 4) ? static_cast<MemRef>(const_cast<void*>(data)) : nullptr;
  EngineErr err = RunFramed(g->memory, [&] {
    RangeList sel;
    int32_t caret;
    {
      DocLock doc(docRef);
      sel = BuildRangeList(doc.get(), nullptr);
      caret = GetCaretOffset(doc.get());
    }
    if (kind == 1 || kind == 2 || kind == 4) {
      // A backspace at the start of the text removes nothing, so the previous record, which may be
      // null, is handed back unchanged and the run of keys is not broken.
      if (kind == 2 && caret == 0 && sel.empty()) {
        record = previous;
        return;
      }
      if (previous && sel.empty()) {
        UndoRecord* p = static_cast<UndoRecord*>(LockMemRef(previous));
        // The run goes on only if the same sort of key comes where the last one ended. After
        // typing from 10 to 12, a key at caret 12 extends the record, and one at 5 starts a new
        // one. Reverse records have a negative kind and are not extended.
        bool extend = p->undoKind == kind && p->undoEnd == caret;
        UnlockMemRef(previous);
        if (extend) record = previous;
      }
      if (!record) {
        record = NewRecord(docRef, kind);
        UndoRecord* u = static_cast<UndoRecord*>(LockMemRef(record));
        u->undoStart = u->undoEnd = sel.empty() ? caret : sel.front().first;
        u->typedStart = u->typedEnd = u->undoStart;
        DocLock doc(docRef);
        // Taken only when a record is new, so undoing a long run brings back the selection from
        // before its first key.
        u->undoRanges = PairsToMemRef(g->memory, CurrentSelection(doc.get()));
        UnlockMemRef(record);
        if (!sel.empty()) {
          MemRef copy = UndoCopy(docRef, sel);
          // The record is unlocked while the copy is made, so its address has to be fetched again
          // before it is written to.
          u = static_cast<UndoRecord*>(LockMemRef(record));
          u->deletedText = copy;
          if (kind != 1) u->undoKind = 3;  // a key over a range deletes it
          UnlockMemRef(record);
        }
      }
      if (sel.empty() && kind != 1) {
        // The cluster the key removes, with its formats. A forward delete
        // first moves the record's end (and the typed span's) over it; the
        // end then moves back by the cluster, the start following it.
        DocLock doc(docRef);
        int32_t from, to;
        EditKeySpan(doc.get(), kind == 2, &from, &to);
        MemLock lock(record);
        UndoRecord* u = lock.as<UndoRecord>();
        const int32_t cluster = to - from;
        if (cluster > 0) {
          // With the caret at 10, a forward delete of 2 moves the end to 12 and back to 10, and
          // the start stays at 10. A backspace of 1 moves the end to 9 and draws the start down
          // with it.
          if (kind == 4) u->undoEnd += cluster, u->typedEnd += cluster;
          RecordCluster(doc.get(), u, from, to);
          u->undoEnd -= cluster;
          if (u->undoStart > u->undoEnd) u->undoStart = u->undoEnd;
          if (u->typedStart < u->typedEnd) u->typedEnd = std::max(u->typedStart, u->typedEnd - cluster);
        }
        // FinishTyping compares this with what the key really removed, so it is set even when the
        // cluster is empty.
        u->lastCluster = cluster;
      }
      return;
    }
    record = NewRecord(docRef, kind);
    MemLock lock(record);
    UndoRecord* u = lock.as<UndoRecord>();
    {
      DocLock doc(docRef);
      u->undoRanges = PairsToMemRef(g->memory, CurrentSelection(doc.get()));
    }
    // An edit that replaces a selection begins at the front of its first range, otherwise at the
    // caret.
    int32_t at = sel.empty() ? caret : sel.front().first;
    switch (kind) {
      case 3: {
        const int32_t* pair = static_cast<const int32_t*>(data);
        // A given pair takes the place of the selection, both for the text that is kept and for
        // the ranges selected again on undo.
        RangeList ranges = sel;
        if (pair) {
          DocLock doc(docRef);
          ranges = BuildRangeList(doc.get(), pair);
          DisposeMemRef(u->undoRanges);
          u->undoRanges = PairsToMemRef(g->memory, ranges);
        }
        u->deletedText = UndoCopy(docRef, ranges);
        // The deletion leaves no text of its own behind, so the span to remove on undo is empty
        // and only marks where deletedText is pasted.
        u->undoStart = u->undoEnd = ranges.empty() ? caret : ranges.front().first;
        break;
      }
      case 5: {
        MemRef pasted = static_cast<MemRef>(const_cast<void*>(data));
        int32_t pastedLength = 0;
        if (pasted) {
          DocLock p(pasted);
          // If the pasted document names copied ranges, only those count, cut to its text. With a
          // length of 50 and ranges (10,20) and (45,60) the sum is 10 + 5 = 15.
          RangeList pr = MemRefToPairs(p->copiedRanges);
          if (pr.empty())
            pastedLength = p->textLength;
          else
            for (auto [a, b] : pr) pastedLength += std::max(0, std::min(b, p->textLength) - std::max(a, 0));
        }
        u->deletedText = UndoCopy(docRef, sel);
        u->undoStart = at;
        // The paste has not happened yet, so the span that undo will delete is worked out
        // beforehand from the length to come.
        u->undoEnd = at + pastedLength;
        break;
      }
      case 7:
      case 12:
      case 13: {
        int32_t n = 0;
        if (kind == 7 && data) n = *static_cast<const int32_t*>(data);
        if (kind == 12) {
          at = data ? *static_cast<const int32_t*>(data) : caret;
          n = 2;
        }
        if (kind == 13 && data) {
          DocLock doc(docRef);
          at = ClampTextOffset(doc.get(), static_cast<const int32_t*>(data)[0]);
          n = static_cast<const int32_t*>(data)[1];
        }
        // From here on it is performed as kind 7, while reportedKind still says 13.
        if (kind == 13) u->undoKind = 7;
        // The selection the insertion replaces comes back on undo.
        u->deletedText = UndoCopy(docRef, sel);
        u->undoStart = at;
        // A negative count is taken as 0, which keeps the end from falling before the start.
        u->undoEnd = at + std::max(0, n);
        break;
      }
      case 6: {
        DocLock doc(docRef);
        SaveFormats(doc.get(), u);
        u->undoStart = 0;
        u->undoEnd = doc->textLength;
        break;
      }
      case 8:
      case 9:
      case 10:
      case 11: {
        DocLock doc(docRef);
        SaveShapes(doc.get(), u, kind);
        break;
      }
      default:
        break;
    }
  });
  if (err) {
    // Only a record made by this call is disposed. The previous one still belongs to the caller,
    // who gets null here.
    if (record && record != previous) DisposeUndo(record);
    return nullptr;
  }
  if (record) {
    DocLock doc(docRef);
    // The hook is told about an extended or unchanged record too, not only about a new one. The
    // last argument is 0 here and 1 when PerformUndo calls it.
    doc->docHooks.EditNoticeProc(doc.get(), record, data, 0);
  }
  return record;
}

static void FinishTyping(MemRef docRef, MemRef record, int32_t lengthBefore);

// Called after the key's edit, with the text length from before it. It completes what PrepareUndo
// could only predict.
void FinishTypingUndo(MemRef docRef, MemRef record, int32_t lengthBefore) {
  if (!record) return;
  RunFramed(GetDocGlobals(docRef)->memory, [&] { FinishTyping(docRef, record, lengthBefore); });
}

static void FinishTyping(MemRef docRef, MemRef record, int32_t lengthBefore) {
  int32_t caret, length;
  {
    DocLock doc(docRef);
    caret = GetCaretOffset(doc.get());
    length = doc->textLength;
  }
  MemLock lock(record);
  UndoRecord* u = lock.as<UndoRecord>();
  if (u->undoKind == 1) {
    // For typing, everything from the start of the run to the caret is what undo deletes. The
    // lower bound keeps the span from turning negative if the caret lies before the start.
    u->undoEnd = std::max(u->undoStart, caret);
    u->typedStart = u->undoStart;
    u->typedEnd = u->undoEnd;
    return;
  }
  // A key over a range was changed to kind 3, and PrepareUndo has already set all that such a
  // record needs.
  if (u->undoKind != 2 && u->undoKind != 4) return;
  // The key removed what was recorded for it, or the record no longer
  // tells how to put the text back: the entries made for a key that
  // removed nothing go, and a key that removed something else leaves a
  // record that gives nothing back rather than wrong text.
  const int32_t removed = lengthBefore - length;
  if (removed != u->lastCluster) {
    if (removed == 0)
      DropLastEntries(u, u->lastCluster);
    else
      ReleaseTables(u);
  }
  u->lastCluster = 0;
  // The span is tied to the real caret, because PrepareUndo compares undoEnd with the caret at the
  // next key to decide whether the run goes on.
  u->undoStart = u->undoEnd = caret;
  u->typedStart = u->typedEnd = caret;
}

// Performs a backspace or forward-delete record (or its reverse): the span
// its own undoing put back goes first, then the recorded characters come
// back at undoStart with their styles and paragraph formats, and the
// selection is restored. The reverse record deletes what this one put back
// and keeps what this one deleted.
static void PerformTypingRecord(MemRef docRef, UndoRecord* u, UndoRecord* r) {
  int32_t start, ts, te;
  {
    DocLock doc(docRef);
    start = ClampTextOffset(doc.get(), u->undoStart);
    ts = ClampTextOffset(doc.get(), u->typedStart);
    te = ClampTextOffset(doc.get(), u->typedEnd);
  }
  // The reverse begins with empty spans, so if nothing is deleted or inserted below it has nothing
  // to do either.
  if (r) r->undoStart = r->undoEnd = r->typedStart = r->typedEnd = start;
  if (te > ts) {
    {
      DocLock doc(docRef);
      if (r) {
        // Has to come before DeleteSelection, since the characters and their formats are read from
        // the document. The whole span goes in as one cluster, which InTextOrder puts right for
        // either direction of key.
        RecordCluster(doc.get(), r, ts, te);
        r->undoStart = r->undoEnd = ts;
      }
      SetSelectionRange(doc.get(), ts, te);
    }
    DeleteSelection(docRef, nullptr, 0);
    // Moves the insertion point back over the deleted text. With a span of 5 to 9, a start of 12
    // becomes 8, and a start of 9, or one inside the span, becomes at most 5 and no less than 5.
    if (start > ts) start = std::max(ts, start - (te - ts));
  }
  std::vector<DeletedChar> chars = InTextOrder(u->deletedChars, std::abs(u->undoKind) == 2);
  const int32_t n = static_cast<int32_t>(chars.size());
  if (n > 0) {
    std::vector<uint8_t> bytes;
    for (const DeletedChar& e : chars) bytes.push_back(static_cast<uint8_t>(e.character));
    {
      DocLock doc(docRef);
      start = ClampTextOffset(doc.get(), start);
    }
    // All characters go in with one insertion. Their formats follow in stretches, with offsets
    // counted from start.
    InsertText(docRef, bytes.data(), n, start, INSERT_HOST, 0, 0);
    DocLock doc(docRef);
    TextDocRecord* d = doc.get();
    const int32_t styleCount = u->styleTable ? GetMemRefSize(u->styleTable) : 0;
    const int32_t parCount = u->paragraphTable ? GetMemRefSize(u->paragraphTable) : 0;
    // Each stretch of characters with one recorded style, then with one
    // recorded paragraph format, takes it again.
    for (int32_t i = 0; i < n;) {
      int32_t j = i;
      while (j < n && chars[static_cast<size_t>(j)].styleIndex == chars[static_cast<size_t>(i)].styleIndex) j++;
      // An index beyond the table is passed over, and those characters keep the style the
      // insertion gave them.
      if (chars[static_cast<size_t>(i)].styleIndex < styleCount) {
        StyleRecord s;
        GetMemRefElement(u->styleTable, chars[static_cast<size_t>(i)].styleIndex, &s);
        s.useCount = 0;
        ApplyStyleToRange(d, start + i, start + j, AddStyleRecord(d, d, ATTACH_FORMAT, &s));
      }
      i = j;
    }
    for (int32_t i = 0; i < n;) {
      int32_t j = i;
      while (j < n && chars[static_cast<size_t>(j)].paragraphIndex == chars[static_cast<size_t>(i)].paragraphIndex) j++;
      if (chars[static_cast<size_t>(i)].paragraphIndex < parCount) {
        ParagraphRecord p;
        GetMemRefElement(u->paragraphTable, chars[static_cast<size_t>(i)].paragraphIndex, &p);
        p.useCount = 0;
        ApplyParagraphToRange(d, start + i, start + j, AddParagraphRecord(d, d, ATTACH_FORMAT, &p));
      }
      i = j;
    }
    // Runs once after both passes, when the styles and paragraph formats put back are in use by
    // the text.
    CleanUpFormats(d, FORMAT_STYLES | FORMAT_PARAGRAPHS);
    // This is the span the reverse record will delete first when it is performed in turn.
    if (r) r->typedStart = start, r->typedEnd = start + n;
  }
  // Comes last because the deletion and the insertion both move the selection.
  RestoreSelection(docRef, MemRefToPairs(u->undoRanges));
}

// The record stays with the caller and is not disposed here. The result is the reverse record,
// also the caller's, or null if none was asked for or an error occurred.
MemRef PerformUndo(MemRef docRef, MemRef record, bool makeReverse, int32_t drawMode) {
  if (!record) return nullptr;
  EngineGlobals* g = GetDocGlobals(docRef);
  MemRef reverse = nullptr;
  EngineErr err = RunFramed(g->memory, [&] {
    MemLock lock(record);
    UndoRecord* u = lock.as<UndoRecord>();
    int32_t count = GetDocChangeCount(docRef);
    // Performing a record with a positive kind takes the change count one down, and performing its
    // reverse takes it one up. The value is based on the count before the edits and stored at the
    // very end, so it replaces whatever the edits did to it.
    int32_t newCount = count + (u->undoKind > 0 ? -1 : 1);
    {
      DocLock doc(docRef);
      if (drawMode && SelectionIsVisible(doc.get())) HideSelection(doc.get());
    }
    if (makeReverse) {
      // Negating twice leads back: kind 5 makes a reverse of -5, and performing that makes a 5. It
      // is created before the text changes, so for text kinds it saves the paragraph formats of
      // the present state.
      reverse = NewRecord(docRef, -u->undoKind);
      UndoRecord* r = static_cast<UndoRecord*>(LockMemRef(reverse));
      r->reportedKind = static_cast<int16_t>(-u->reportedKind);
      DocLock doc(docRef);
      r->undoRanges = PairsToMemRef(g->memory, CurrentSelection(doc.get()));
      UnlockMemRef(reverse);
    }
    if (u->undoKind == 2 || u->undoKind == 4 || u->undoKind == -2 || u->undoKind == -4) {
      UndoRecord* r = reverse ? static_cast<UndoRecord*>(LockMemRef(reverse)) : nullptr;
      // Unlocks the reverse however this block is left, also when one of the calls does not return
      // normally.
      struct Unlock {
        MemRef m;
        ~Unlock() {
          if (m) UnlockMemRef(m);
        }
      } unlock{r ? reverse : nullptr};
      PerformTypingRecord(docRef, u, r);
      RestoreParagraphs(DocLock(docRef).get(), u);
    } else if (IsTextKind(u->undoKind)) {
      MemRef removed = nullptr;
      int32_t start, end;
      {
        DocLock doc(docRef);
        start = ClampTextOffset(doc.get(), u->undoStart);
        end = ClampTextOffset(doc.get(), u->undoEnd);
      }
      if (end > start) {
        // Copied before the deletion, as this becomes the text that the reverse record puts back.
        if (makeReverse) removed = UndoCopy(docRef, RangeList{{start, end}});
        {
          DocLock doc(docRef);
          SetSelectionRange(doc.get(), start, end);
        }
        DeleteSelection(docRef, nullptr, 0);
      }
      int32_t inserted = u->deletedText ? PasteDocument(docRef, u->deletedText, start, false, 0) : 0;
      RestoreParagraphs(DocLock(docRef).get(), u);
      RestoreSelection(docRef, MemRefToPairs(u->undoRanges));
      if (reverse) {
        UndoRecord* r = static_cast<UndoRecord*>(LockMemRef(reverse));
        r->deletedText = removed;
        r->undoStart = start;
        // The roles change over: if "abc" was typed over "xy" at 10, undo deletes 10 to 13 and
        // pastes 2 characters, so the reverse spans 10 to 12 and holds "abc".
        r->undoEnd = start + inserted;
        UnlockMemRef(reverse);
      } else if (removed) {
        DisposeTextDocument(removed);
      }
    } else {
      UndoRecord* r = reverse ? static_cast<UndoRecord*>(LockMemRef(reverse)) : nullptr;
      DocLock doc(docRef);
      TextDocRecord* d = doc.get();
      int32_t kind = u->undoKind < 0 ? -u->undoKind : u->undoKind;
      if (kind == 6) {
        SwapBack(&d->styles, &u->savedStyles, r ? &r->savedStyles : nullptr);
        SwapBack(&d->paragraphs, &u->savedParagraphs, r ? &r->savedParagraphs : nullptr);
        SwapBack(&d->fonts, &u->savedFonts, r ? &r->savedFonts : nullptr);
        SwapBack(&d->styleRuns, &u->savedStyleRuns, r ? &r->savedStyleRuns : nullptr);
        SwapBack(&d->paragraphRuns, &u->savedParagraphRuns, r ? &r->savedParagraphRuns : nullptr);
        RecountFormatUses(d);
        // These indexes live outside the swapped tables and may point past the end of a shorter
        // restored one, so they fall back to entry 0.
        if (d->insertStyleIndex >= GetMemRefSize(d->styles)) d->insertStyleIndex = 0;
        if (d->baseStyleIndex >= GetMemRefSize(d->styles)) d->baseStyleIndex = 0;
        InvalidateWholeText(d);
        InvalidateLineCaches(d, 0, d->textLength + 1);
        if (r) r->undoStart = 0, r->undoEnd = d->textLength;
      } else {
        // Kinds 8 and 11 share the page area, and kind 11 also carries the page info handled
        // below.
        MemRef* shapeField = kind == 9 ? &d->visArea : kind == 10 ? &d->exclusionArea : &d->pageArea;
        MemRef* valuesField = kind == 10 ? &d->exclusionValues : &d->pageAreaValues;
        SwapBack(shapeField, &u->savedShape, r ? &r->savedShape : nullptr);
        if (kind != 9) SwapBack(valuesField, &u->savedValues, r ? &r->savedValues : nullptr);
        if (kind == 11 && u->savedPageInfo) {
          PageInfoRecord info;
          GetMemRefElement(u->savedPageInfo, 0, &info);
          if (r) {
            r->savedPageInfo = AllocMemRef(g->memory, sizeof(PageInfoRecord), 1, 0, false);
            // The reverse takes the current page info before it is overwritten.
            SetMemRefElement(r->savedPageInfo, 0, &d->pageInfo);
          }
          d->pageInfo = info;
        }
        // Kind 9 changes only the visArea, so the text is not invalidated for it.
        if (kind != 9) InvalidateWholeText(d);
        UpdateDocRegions(d, true, true, true, false);
      }
      if (r) UnlockMemRef(reverse);
      RangeList pairs = MemRefToPairs(u->undoRanges);
      // Only the first recorded range is selected again after these kinds.
      if (!pairs.empty()) SetSelectionRange(d, ClampTextOffset(d, pairs[0].first), ClampTextOffset(d, pairs[0].second));
    }
    {
      DocLock doc(docRef);
      doc->docHooks.EditNoticeProc(doc.get(), record, nullptr, 1);
    }
    // With drawMode 0 nothing is drawn, 1 is passed on as 5, and other values go through
    // unchanged.
    if (drawMode) DisplayDocumentDefault(docRef, drawMode == 1 ? 5 : drawMode);
    SetDocChangeCount(docRef, newCount);
  });
  if (err) {
    if (reverse) DisposeUndo(reverse);
    return nullptr;
  }
  return reverse;
}

// Gives 0 for no record and a negative kind for the reverse of an ordinary one.
int32_t GetUndoKind(MemRef record) {
  if (!record) return 0;
  MemLock lock(record);
  return lock.as<UndoRecord>()->reportedKind;
}

// The record's document must still exist if the record holds a styleTable, because ReleaseTables
// locks it to call the style hooks. The inner block ends the lock before the record's own block is
// disposed.
void DisposeUndo(MemRef record) {
  if (!record) return;
  {
    MemLock lock(record);
    ReleaseContents(lock.as<UndoRecord>());
  }
  DisposeMemRef(record);
}
