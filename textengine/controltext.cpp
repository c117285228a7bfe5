// The text and selection family (0x2C00 to 0x2DFF): reading and changing the
// text and the selection, undo, caret movement, line, paragraph and word
// queries, and copying and pasting whole engine documents.
#include <algorithm>
#include <cstring>

#include "textengine/bounds.h"
#include "textengine/clipboard.h"
#include "textengine/control.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/layout.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"
#include "textengine/undo.h"

namespace {

// Start offsets of the display lines (or paragraphs) of the whole text.
std::vector<int32_t> LineStarts(TextControlState* st, bool paragraphs) {
  // An empty result means that lines are not counted for this document; an empty text still gives
  // one entry, so callers can tell the two apart.
  std::vector<int32_t> starts;
  DocLock doc(st->doc);
  if (!(doc->attributes & DOC_ATTR_COUNT_LINES)) return starts;
  LayoutAll(doc.get());
  const uint16_t flag = paragraphs ? LINE_PARA_START : LINE_START;
  for (int32_t i = 0; i < TextBlockCount(doc.get()); i++) {
    TextBlock b = GetTextBlock(doc.get(), i);
    // Line starts are stored relative to their block, so a line at 20 in a block beginning at 100
    // is listed as 120. The list comes out in text order, which the lookups below rely on.
    for (const LineRecord& l : GetBlockLines(doc.get(), i))
      if (l.lineFlags & flag) starts.push_back(b.begin + l.lineStart);
  }
  if (starts.empty()) starts.push_back(0);
  return starts;
}

void SelectionOf(TextControlState* st, int32_t* a, int32_t* b) {
  DocLock doc(st->doc);
  GetSelectionRange(doc.get(), a, b);
}

// Remembers the change count and selection a prepared record was made for. CheckArmedUndo compares
// them with the state just before the insertion, so an edit or caret move in between makes the
// record unusable.
void ArmUndo(TextControlState* st) {
  st->undoArmed = st->undo != nullptr;
  st->armedChangeCount = GetDocChangeCount(st->doc);
  SelectionOf(st, &st->armedStart, &st->armedEnd);
}

// A record prepared for exactly this insertion stays; any other record no
// longer describes the text once the insertion is made.
void CheckArmedUndo(TextControlState* st) {
  int32_t a, b;
  SelectionOf(st, &a, &b);
  bool fits = st->undoArmed && st->undo && GetDocChangeCount(st->doc) == st->armedChangeCount && a == st->armedStart && b == st->armedEnd;
  // Arming serves one insertion only: a second one finds the flag cleared and drops the record.
  st->undoArmed = false;
  if (!fits) DropUndo(st);
}

// Returns one GDI region in window coordinates covering the given ranges, or null when no
// rectangle has any area. No copy is kept here, so the receiver of the handle has to delete it.
HRGN HighlightRegion(TextControlState* st, const int32_t* pair) {
  DocLock doc(st->doc);
  RangeList ranges = BuildRangeList(doc.get(), pair);
  HRGN region = nullptr;
  for (auto [a, b] : ranges) {
    std::vector<EngineRect> rects;
    RangeRects(doc.get(), a, b, &rects);
    for (const EngineRect& r : rects) {
      // EnginePoint holds the vertical coordinate first, hence top before left.
      EnginePoint tl{r.top, r.left}, br{r.bottom, r.right}, wtl, wbr;
      DocToWindowCoords(doc.get(), &tl, &wtl);
      DocToWindowCoords(doc.get(), &br, &wbr);
      if (wbr.h <= wtl.h || wbr.v <= wtl.v) continue;
      HRGN one = CreateRectRgn(wtl.h, wtl.v, wbr.h, wbr.v);
      if (!region) {
        region = one;
      } else {
        // The first rectangle's region becomes the result itself; later ones are merged into it,
        // and CombineRgn leaves its sources alive, so each must be deleted here.
        CombineRgn(region, region, one, RGN_OR);
        DeleteObject(one);
      }
    }
  }
  return region;
}

// Pastes source into the control's document. A zero wParam pastes with draw mode 0 and also skips
// the clamping, scroll bar and page count updates. For the base style message, source temporarily
// carries the target's base style and gets its own back afterwards.
void PasteHostDocument(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, MemRef source) {
  if (!source) return;
  // The stored undo record does not describe the pasted text.
  DropUndo(st);
  StyleRecord savedBase{};
  bool baseSwapped = false;
  // When the source is the control's own document both base styles are the same one, so there is
  // nothing to swap.
  if (msg == RTM_PASTE_DOCUMENT_BASE_STYLE && source != st->doc) {
    StyleRecord target;
    GetDocBaseStyle(st->doc, &target);
    GetDocBaseStyle(source, &savedBase);
    {
      DocLock t(st->doc);
      DocLock s(source);
      // A font index means something only within its own document's font table. The target's font
      // record is therefore added to the source's table, and the style copy gets the index it has
      // there.
      FontRecord font = GetFontRecord(t.get(), std::clamp<int32_t>(target.fontIndex, 0, GetMemRefSize(t->fonts) - 1));
      target.fontIndex = static_cast<int16_t>(AddFontRecord(s.get(), &font));
    }
    SetDocBaseStyle(source, &target, 0);
    baseSwapped = true;
  }
  PasteDocument(st->doc, source, -1, msg == RTM_PASTE_DOCUMENT_TEXT, wParam ? st->editDrawMode : 0);
  if (wParam) {
    ClampAfterEdit(st);
    UpdateScrollBars(hwnd, st, true);
    NotifyPageCount(st);
  }
  // The source belongs to the host and may be pasted again, so its own base style has to return
  // once the paste has read it.
  if (baseSwapped) SetDocBaseStyle(source, &savedBase, 0);
  if (!st->destroyed) NotifyChange(st);
}

}  // namespace

int32_t ControlLineCount(TextControlState* st, bool paragraphs) {
  DocLock doc(st->doc);
  // Zero is reserved for documents that do not count lines; a counted document answers at least 1,
  // even when empty.
  if (!(doc->attributes & DOC_ATTR_COUNT_LINES)) return 0;
  return static_cast<int32_t>(LineStarts(st, paragraphs).size());
}

int32_t ControlLineStart(TextControlState* st, int32_t number, bool paragraphs) {
  std::vector<int32_t> starts = LineStarts(st, paragraphs);
  if (starts.empty() || number < 1) return 0;
  if (number > static_cast<int32_t>(starts.size())) return GetTextLength(st->doc);
  return starts[static_cast<size_t>(number - 1)];
}

int32_t ControlLineFromOffset(TextControlState* st, int32_t offset, bool paragraphs, bool breakSide) {
  std::vector<int32_t> starts = LineStarts(st, paragraphs);
  if (starts.empty()) return 0;
  int32_t n = 0;
  for (int32_t s : starts) {
    // At a line break, wParam 0 counts the offset to the following line.
    if (s < offset || (s == offset && !breakSide) || (s == offset && n == 0)) n++;
  }
  return std::max(1, n);
}

void UndoControl(HWND hwnd, TextControlState* st) {
  if (!st->undo) return;
  // PerformUndo hands back a record of the opposite change, which replaces the used one, so
  // undoing a second time redoes the edit.
  MemRef reverse = PerformUndo(st->doc, st->undo, true, st->editDrawMode);
  DisposeUndo(st->undo);
  st->undo = reverse;
  UpdateScrollBars(hwnd, st, true);
  NotifyPageCount(st);
}

// Returns true for each message of this family, even when a null or unusable argument means
// nothing was done; the result then stays 0. False is returned only for messages not listed here.
bool HandleTextMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  const int32_t* pair = reinterpret_cast<const int32_t*>(lParam);
  switch (msg) {
    case RTM_GET_SELECTION: {
      if (!lParam) return true;
      SelectionPair* out = reinterpret_cast<SelectionPair*>(lParam);
      SelectionOf(st, &out->start, &out->end);
      return true;
    }
    case RTM_SET_SELECTION: {
      if (!lParam) return true;
      const SelectionPair* in = reinterpret_cast<const SelectionPair*>(lParam);
      // The ends may come in either order: 20 and 5 select 5 to 20.
      SetSelection(st->doc, std::min(in->start, in->end), std::max(in->start, in->end), 0, wParam ? 1 : 0);
      return true;
    }
    case RTM_INSERT_TEXT: {
      if (!lParam) return true;
      int32_t n;
      // lParam points to a 32-bit byte count followed directly by the text. Copying the count out
      // avoids requiring the host's buffer to be aligned.
      std::memcpy(&n, reinterpret_cast<const void*>(lParam), sizeof(n));
      if (n <= 0) return true;
      // This has to come before InsertText, because the record is checked against the state the
      // insertion is about to change. An empty insertion returned above and leaves the record
      // armed.
      CheckArmedUndo(st);
      InsertText(st->doc, reinterpret_cast<const uint8_t*>(lParam) + sizeof(int32_t), n, -1, INSERT_HOST, 0, wParam ? st->editDrawMode : 0);
      NotifyPageCount(st);
      return true;
    }
    case RTM_GET_TEXT_RANGE: {
      const TextRangeRequest* r = reinterpret_cast<const TextRangeRequest*>(lParam);
      if (!r || !r->buffer || r->length <= 0) return true;
      DocLock doc(st->doc);
      int32_t at = ClampTextOffset(doc.get(), r->offset);
      // Limits the request to what follows the offset: at 95 in a text of 100, a length of 20
      // reads 5 bytes. Subtracting instead of adding offset and length avoids overflow with a huge
      // length.
      int32_t n = std::min(r->length, doc->textLength - at);
      if (n <= 0) return true;
      *result = GetTextChars(doc.get(), at, n, reinterpret_cast<uint8_t*>(r->buffer));
      return true;
    }
    case RTM_GET_TEXT_HANDLE: {
      MemRef chars = ExportText(st->doc, pair, static_cast<int32_t>(wParam) > 5 ? 0 : static_cast<int32_t>(wParam));
      *result = chars ? reinterpret_cast<LRESULT>(MemRefToGlobalHandle(chars)) : 0;
      return true;
    }
    case RTM_PREPARE_UNDO: {
      int32_t kind = static_cast<int32_t>(static_cast<int16_t>(wParam));
      // The old record goes first, whatever follows. Preparing a paste with an empty clipboard
      // therefore leaves no undo record at all and answers 0.
      DropUndo(st);
      st->undoArmed = false;
      const void* data = nullptr;
      // What lParam holds depends on the kind: the value itself for the two insert kinds, whose
      // address is passed on, or a pointer for an insert range.
      int32_t value = static_cast<int32_t>(lParam);
      if (kind == UNDO_PASTE) {
        data = EngineClipboard();
        if (!data) return true;
      } else if (kind == UNDO_INSERT || kind == UNDO_INSERT_EMBED) {
        data = &value;
      } else if (kind == UNDO_INSERT_RANGE) {
        data = reinterpret_cast<const void*>(lParam);
      }
      st->undo = PrepareUndo(st->doc, kind, data);
      // Only insertion records are armed. A record of another kind is dropped by the next
      // RTM_INSERT_TEXT, since CheckArmedUndo finds no arming.
      if (kind == UNDO_INSERT || kind == UNDO_INSERT_RANGE || kind == UNDO_INSERT_EMBED) ArmUndo(st);
      *result = reinterpret_cast<LRESULT>(st->undo);
      return true;
    }
    case RTM_UNDO: UndoControl(hwnd, st); return true;
    case RTM_GET_UNDO_KIND: *result = GetUndoKind(st->undo); return true;
    case RTM_SELECT_ALL: SetSelection(st->doc, 0, GetTextLength(st->doc), 0, wParam ? 1 : 0); return true;
    case RTM_HAS_SELECTION: {
      DocLock doc(st->doc);
      *result = doc->selectionCount > 0 ? 1 : 0;
      return true;
    }
    case RTM_CAN_PASTE: *result = EngineClipboard() ? 1 : 0; return true;
    case RTM_ENABLE_UNDO:
      if (wParam)
        st->controlFlags &= ~static_cast<uint32_t>(CF_NO_UNDO);
      else
        st->controlFlags |= CF_NO_UNDO;
      return true;
    case RTM_MOVE_CARET: {
      int32_t a, b;
      SelectionOf(st, &a, &b);
      // A range collapses to its start first, so the modes that move from the current position
      // begin at a single caret.
      if (a != b) SetSelection(st->doc, a, a, 0, 1);
      int32_t mode = static_cast<int32_t>(wParam);
      int32_t value = static_cast<int32_t>(lParam);
      if (mode == 0) {
        SetSelection(st->doc, value, value, 0, 1);
      } else if (mode == 1) {
        // Mode 1 is relative to the selection start: from 40, a value of -3 goes to 37. The value
        // -1 is special and leaves the caret at the start.
        int32_t to = a + (value == -1 ? 0 : value);
        SetSelection(st->doc, to, to, 0, 1);
      } else if (mode >= 2 && mode <= 5) {
        MoveCaretTo(st->doc, mode - 2, 1);
      } else if (mode == 6 || mode == 7) {
        DocLock doc(st->doc);
        EngineRect vis;
        GetShapeBounds(doc->visArea, &vis);
        // Aims two units inside the top or bottom edge of the visible area, at its left side, to
        // find the first or last line in view. The document is already locked here, hence the
        // locked form of SetSelection.
        EnginePoint p{mode == 6 ? vis.top + 2 : vis.bottom - 2, vis.left};
        int32_t to = OffsetAtWindowPoint(doc.get(), &p, nullptr);
        SetSelectionLocked(doc.get(), to, to, 0, 1);
      }
      UpdateScrollBars(hwnd, st, true);
      return true;
    }
    case RTM_GET_HIGHLIGHT_RGN: *result = reinterpret_cast<LRESULT>(HighlightRegion(st, pair)); return true;
    case RTM_GET_LINE_COUNT: *result = ControlLineCount(st, false); return true;
    case RTM_LINE_FROM_OFFSET: *result = ControlLineFromOffset(st, static_cast<int32_t>(lParam), false, wParam != 0); return true;
    case RTM_LINE_START: *result = ControlLineStart(st, static_cast<int32_t>(lParam), false); return true;
    case RTM_GET_PARAGRAPH_COUNT: *result = ControlLineCount(st, true); return true;
    // Paragraphs always use the break side: with starts 0 and 50, offset 50 still answers
    // paragraph 1, and 51 answers 2.
    case RTM_PARAGRAPH_FROM_OFFSET: *result = ControlLineFromOffset(st, static_cast<int32_t>(lParam), true, true); return true;
    case RTM_PARAGRAPH_START: *result = ControlLineStart(st, static_cast<int32_t>(lParam), true); return true;
    case RTM_GET_CHAR_RECT: {
      CharRectRequest* r = reinterpret_cast<CharRectRequest*>(lParam);
      if (!r) return true;
      DocLock doc(st->doc);
      EngineRect rect;
      const int32_t offset = ClampTextOffset(doc.get(), r->offset);
      if (ShownScale(doc.get())) {
        // A scaled view answers where the character is drawn: its corners go
        // through the same scale as the text, the caret and the highlight.
        GetCharRect(doc.get(), offset, true, &rect);
        EnginePoint tl{rect.top, rect.left}, br{rect.bottom, rect.right}, wtl, wbr;
        DocToWindowCoords(doc.get(), &tl, &wtl);
        DocToWindowCoords(doc.get(), &br, &wbr);
        rect = EngineRect{wtl.v, wtl.h, wbr.v, wbr.h};
      } else {
        GetCharRect(doc.get(), offset, false, &rect);
      }
      r->top = rect.top, r->left = rect.left, r->bottom = rect.bottom, r->right = rect.right;
      // The scroll position is handed out negated: scrolled down by 120, the host reads -120.
      r->negScrollV = -doc->scrollPos.v;
      r->negScrollH = -doc->scrollPos.h;
      return true;
    }
    case RTM_GET_WORD_BOUNDS:
    case RTM_GET_PARAGRAPH_BOUNDS: {
      WordBoundsRequest* r = reinterpret_cast<WordBoundsRequest*>(lParam);
      if (!r) return true;
      int32_t a = 0, b = 0;
      if (msg == RTM_GET_WORD_BOUNDS)
        WordBoundsAt(st->doc, r->offset, &a, &b, wParam != 0, false);
      else
        ParagraphBoundsAt(st->doc, r->offset, &a, &b);
      // The request serves both ways: its offset is overwritten by the start of the word or
      // paragraph found, so a host that needs the original offset must keep it.
      r->offset = a;
      r->end = b;
      return true;
    }
    case RTM_COPY_RANGE: *result = reinterpret_cast<LRESULT>(CopyDocumentRange(st->doc, pair)); return true;
    case RTM_PASTE_DOCUMENT:
    case RTM_PASTE_DOCUMENT_TEXT:
    case RTM_PASTE_DOCUMENT_BASE_STYLE: PasteHostDocument(hwnd, st, msg, wParam, reinterpret_cast<MemRef>(lParam)); return true;
    case RTM_DISPOSE_DOCUMENT: {
      MemRef doc = reinterpret_cast<MemRef>(lParam);
      if (!doc) return true;
      // A control's own document is never disposed this way.
      if (doc == st->doc || DocLock(doc)->controlRef) return true;
      // The clipboard reference is cleared before disposal; otherwise RTM_CAN_PASTE would go on
      // answering 1 for a document that no longer exists.
      if (doc == EngineClipboard()) EngineClipboard() = nullptr;
      DisposeTextDocument(doc);
      return true;
    }
    case RTM_CARET_RIGHT:
    case RTM_CARET_LEFT: {
      int32_t a, b;
      SelectionOf(st, &a, &b);
      // Both directions step from the end of the selection: with 5 to 9 selected, right goes to 10
      // and left to 8. The result is a caret, kept between 0 and the text length.
      int32_t to = b + (msg == RTM_CARET_RIGHT ? 1 : -1);
      if (to < 0) to = a;  // the engine's clamping: -1 is the caret
      to = std::min(to, GetTextLength(st->doc));
      SetSelection(st->doc, to, to, 0, wParam ? 1 : 0);
      return true;
    }
    default: return false;
  }
}
