// Undo records: preparing, extending typing runs, performing with the
// reverse record, disposing. See undo.h for the model.
#include "textengine/undo.h"

#include <algorithm>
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
  if (ranges.empty()) return nullptr;
  uint32_t saved;
  {
    DocLock doc(docRef);
    saved = doc->stateFlags;
    doc->stateFlags |= DOC_STATE_UNDO_COPY;
  }
  MemRef copy = CopyDocumentRanges(docRef, ranges);
  DocLock(docRef)->stateFlags = saved;
  return copy;
}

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

void RestoreSelection(MemRef docRef, const RangeList& pairs) {
  if (pairs.empty()) return;
  if (pairs.size() == 1 || pairs[0].first == pairs[0].second) {
    DocLock doc(docRef);
    SetSelectionRange(doc.get(), ClampTextOffset(doc.get(), pairs[0].first), ClampTextOffset(doc.get(), pairs[0].second));
    return;
  }
  SetSelectionRanges(docRef, std::vector<std::pair<int32_t, int32_t>>(pairs.begin(), pairs.end()), 0, 0);
}

MemRef NewRecord(MemRef docRef, int32_t kind) {
  EngineGlobals* g = GetDocGlobals(docRef);
  MemRef r = AllocMemRef(g->memory, sizeof(UndoRecord), 1, 0, true);
  UndoRecord* u = static_cast<UndoRecord*>(LockMemRef(r));
  u->reportedKind = u->undoKind = static_cast<int16_t>(kind);
  u->globals = g;
  UnlockMemRef(r);
  return r;
}

void ReleaseContents(UndoRecord* u) {
  for (MemRef* docs : {&u->deletedText, &u->pendingChars})
    if (*docs) DisposeTextDocument(*docs), *docs = nullptr;
  for (MemRef* m : {&u->undoRanges, &u->savedStyles, &u->savedParagraphs, &u->savedFonts, &u->savedStyleRuns, &u->savedParagraphRuns,
                    &u->savedShape, &u->savedValues, &u->savedPageInfo})
    if (*m) DisposeMemRef(*m), *m = nullptr;
}

bool IsTextKind(int32_t kind) {
  kind = kind < 0 ? -kind : kind;
  return kind <= 5 || kind == 7 || kind == 12 || kind == 13;
}

// Kinds 6 and 8 to 11: what they save of the document.
void SaveFormats(TextDocRecord* d, UndoRecord* u) {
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
  if (!*saved) return;
  if (reverseField)
    *reverseField = *docField;
  else
    DisposeMemRef(*docField);
  *docField = *saved;
  *saved = nullptr;
}

}  // namespace

MemRef PrepareUndo(MemRef docRef, int32_t kind, const void* data) {
  EngineGlobals* g = GetDocGlobals(docRef);
  MemRef record = nullptr;
  MemRef previous = (kind == 1 || kind == 2 || kind == 4) ? static_cast<MemRef>(const_cast<void*>(data)) : nullptr;
  EngineErr err = RunFramed(g->memory, [&] {
    RangeList sel;
    int32_t caret, length;
    {
      DocLock doc(docRef);
      sel = BuildRangeList(doc.get(), nullptr);
      caret = GetCaretOffset(doc.get());
      length = doc->textLength;
    }
    if (kind == 1 || kind == 2 || kind == 4) {
      if (kind == 2 && caret == 0 && sel.empty()) {
        record = previous;
        return;
      }
      if (previous && sel.empty()) {
        UndoRecord* p = static_cast<UndoRecord*>(LockMemRef(previous));
        bool extend = p->undoKind == kind && p->undoEnd == caret;
        UnlockMemRef(previous);
        if (extend) record = previous;
      }
      if (!record) {
        record = NewRecord(docRef, kind);
        UndoRecord* u = static_cast<UndoRecord*>(LockMemRef(record));
        u->undoStart = u->undoEnd = sel.empty() ? caret : sel.front().first;
        DocLock doc(docRef);
        u->undoRanges = PairsToMemRef(g->memory, CurrentSelection(doc.get()));
        UnlockMemRef(record);
        if (!sel.empty()) {
          MemRef copy = UndoCopy(docRef, sel);
          u = static_cast<UndoRecord*>(LockMemRef(record));
          u->deletedText = copy;
          if (kind != 1) u->undoKind = 3;  // a key over a range deletes it
          UnlockMemRef(record);
        }
      }
      if (sel.empty() && kind != 1) {
        // The characters the key may remove (a cluster is at most two).
        int32_t from = kind == 2 ? std::max(0, caret - 2) : caret;
        int32_t to = kind == 2 ? caret : std::min(length, caret + 2);
        MemRef pending = UndoCopy(docRef, RangeList{{from, to}});
        UndoRecord* u = static_cast<UndoRecord*>(LockMemRef(record));
        if (u->pendingChars) DisposeTextDocument(u->pendingChars);
        u->pendingChars = pending;
        u->pendingFrom = from;
        UnlockMemRef(record);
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
    int32_t at = sel.empty() ? caret : sel.front().first;
    switch (kind) {
      case 3: {
        const int32_t* pair = static_cast<const int32_t*>(data);
        RangeList ranges = sel;
        if (pair) {
          DocLock doc(docRef);
          ranges = BuildRangeList(doc.get(), pair);
          DisposeMemRef(u->undoRanges);
          u->undoRanges = PairsToMemRef(g->memory, ranges);
        }
        u->deletedText = UndoCopy(docRef, ranges);
        u->undoStart = u->undoEnd = ranges.empty() ? caret : ranges.front().first;
        break;
      }
      case 5: {
        MemRef pasted = static_cast<MemRef>(const_cast<void*>(data));
        int32_t pastedLength = 0;
        if (pasted) {
          DocLock p(pasted);
          RangeList pr = MemRefToPairs(p->copiedRanges);
          if (pr.empty())
            pastedLength = p->textLength;
          else
            for (auto [a, b] : pr) pastedLength += std::max(0, std::min(b, p->textLength) - std::max(a, 0));
        }
        u->deletedText = UndoCopy(docRef, sel);
        u->undoStart = at;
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
        if (kind == 13) u->undoKind = 7;
        // The selection the insertion replaces comes back on undo.
        u->deletedText = UndoCopy(docRef, sel);
        u->undoStart = at;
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
    if (record && record != previous) DisposeUndo(record);
    return nullptr;
  }
  if (record) {
    DocLock doc(docRef);
    doc->docHooks.EditNoticeProc(doc.get(), record, data, 0);
  }
  return record;
}

void FinishTypingUndo(MemRef docRef, MemRef record, int32_t lengthBefore) {
  if (!record) return;
  EngineGlobals* g = GetDocGlobals(docRef);
  RunFramed(g->memory, [&] {
    int32_t caret, length;
    {
      DocLock doc(docRef);
      caret = GetCaretOffset(doc.get());
      length = doc->textLength;
    }
    UndoRecord* u = static_cast<UndoRecord*>(LockMemRef(record));
    struct Unlock {
      MemRef r;
      ~Unlock() { UnlockMemRef(r); }
    } unlock{record};
    if (u->undoKind == 1) {
      u->undoEnd = std::max(u->undoStart, caret);
      return;
    }
    if ((u->undoKind != 2 && u->undoKind != 4) || !u->pendingChars) return;
    MemRef pending = u->pendingChars;
    u->pendingChars = nullptr;
    struct Dispose {
      MemRef d;
      ~Dispose() { DisposeTextDocument(d); }
    } dispose{pending};
    int32_t removed = lengthBefore - length;
    int32_t have = GetTextLength(pending);
    if (removed <= 0 || removed > have) return;
    int32_t pair[2] = {u->undoKind == 2 ? have - removed : 0, u->undoKind == 2 ? have : removed};
    {
      DocLock p(pending);
      p->stateFlags |= DOC_STATE_UNDO_COPY;
    }
    MemRef piece = CopyDocumentRange(pending, pair);
    if (!piece) return;
    if (!u->deletedText) {
      u->deletedText = piece;
    } else {
      PasteDocument(u->deletedText, piece, u->undoKind == 2 ? 0 : GetTextLength(u->deletedText), false, 0);
      DisposeTextDocument(piece);
    }
    u->undoStart = u->undoEnd = caret;
  });
}

MemRef PerformUndo(MemRef docRef, MemRef record, bool makeReverse, int32_t drawMode) {
  if (!record) return nullptr;
  EngineGlobals* g = GetDocGlobals(docRef);
  MemRef reverse = nullptr;
  EngineErr err = RunFramed(g->memory, [&] {
    MemLock lock(record);
    UndoRecord* u = lock.as<UndoRecord>();
    int32_t count = GetDocChangeCount(docRef);
    int32_t newCount = count + (u->undoKind > 0 ? -1 : 1);
    {
      DocLock doc(docRef);
      if (drawMode && SelectionIsVisible(doc.get())) HideSelection(doc.get());
    }
    if (makeReverse) {
      reverse = NewRecord(docRef, -u->undoKind);
      UndoRecord* r = static_cast<UndoRecord*>(LockMemRef(reverse));
      r->reportedKind = static_cast<int16_t>(-u->reportedKind);
      DocLock doc(docRef);
      r->undoRanges = PairsToMemRef(g->memory, CurrentSelection(doc.get()));
      UnlockMemRef(reverse);
    }
    if (IsTextKind(u->undoKind)) {
      MemRef removed = nullptr;
      int32_t start, end;
      {
        DocLock doc(docRef);
        start = ClampTextOffset(doc.get(), u->undoStart);
        end = ClampTextOffset(doc.get(), u->undoEnd);
      }
      if (end > start) {
        if (makeReverse) removed = UndoCopy(docRef, RangeList{{start, end}});
        {
          DocLock doc(docRef);
          SetSelectionRange(doc.get(), start, end);
        }
        DeleteSelection(docRef, nullptr, 0);
      }
      int32_t inserted = u->deletedText ? PasteDocument(docRef, u->deletedText, start, false, 0) : 0;
      RestoreSelection(docRef, MemRefToPairs(u->undoRanges));
      if (reverse) {
        UndoRecord* r = static_cast<UndoRecord*>(LockMemRef(reverse));
        r->deletedText = removed;
        r->undoStart = start;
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
        if (d->insertStyleIndex >= GetMemRefSize(d->styles)) d->insertStyleIndex = 0;
        if (d->baseStyleIndex >= GetMemRefSize(d->styles)) d->baseStyleIndex = 0;
        InvalidateWholeText(d);
        InvalidateLineCaches(d, 0, d->textLength + 1);
        if (r) r->undoStart = 0, r->undoEnd = d->textLength;
      } else {
        MemRef* shapeField = kind == 9 ? &d->visArea : kind == 10 ? &d->exclusionArea : &d->pageArea;
        MemRef* valuesField = kind == 10 ? &d->exclusionValues : &d->pageAreaValues;
        SwapBack(shapeField, &u->savedShape, r ? &r->savedShape : nullptr);
        if (kind != 9) SwapBack(valuesField, &u->savedValues, r ? &r->savedValues : nullptr);
        if (kind == 11 && u->savedPageInfo) {
          PageInfoRecord info;
          GetMemRefElement(u->savedPageInfo, 0, &info);
          if (r) {
            r->savedPageInfo = AllocMemRef(g->memory, sizeof(PageInfoRecord), 1, 0, false);
            SetMemRefElement(r->savedPageInfo, 0, &d->pageInfo);
          }
          d->pageInfo = info;
        }
        if (kind != 9) InvalidateWholeText(d);
        UpdateDocRegions(d, true, true, true, false);
      }
      if (r) UnlockMemRef(reverse);
      RangeList pairs = MemRefToPairs(u->undoRanges);
      if (!pairs.empty()) SetSelectionRange(d, ClampTextOffset(d, pairs[0].first), ClampTextOffset(d, pairs[0].second));
    }
    {
      DocLock doc(docRef);
      doc->docHooks.EditNoticeProc(doc.get(), record, nullptr, 1);
    }
    if (drawMode) DisplayDocumentDefault(docRef, drawMode == 1 ? 5 : drawMode);
    SetDocChangeCount(docRef, newCount);
  });
  if (err) {
    if (reverse) DisposeUndo(reverse);
    return nullptr;
  }
  return reverse;
}

int32_t GetUndoKind(MemRef record) {
  if (!record) return 0;
  MemLock lock(record);
  return lock.as<UndoRecord>()->reportedKind;
}

void DisposeUndo(MemRef record) {
  if (!record) return;
  {
    MemLock lock(record);
    ReleaseContents(lock.as<UndoRecord>());
  }
  DisposeMemRef(record);
}
