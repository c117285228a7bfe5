// The standard window-text and edit-control messages a "richtext" control
// answers, and the clipboard messages, which work on the engine clipboard
// shared by every control (the desktop clipboard is never touched).
#include <algorithm>
#include <cstring>

#include "textengine/bounds.h"
#include "textengine/clipboard.h"
#include "textengine/control.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"
#include "textengine/undo.h"

namespace {

// Turns each message's wParam and lParam into calls on the document in st->doc. True means the
// message was taken and *result holds the answer, which starts at 0, so an early return answers 0;
// false leaves the message to the caller. Edits keep one order: the undo record is replaced or
// dropped while the old text and selection still stand, then the text changes, then the scroll
// bars are updated. A DocLock taken to read or select is closed before the editing call that
// follows it.
constexpr int32_t MAX_SET_TEXT = 32767;
constexpr int32_t LINE_SCROLL_COLUMN = 7;

// Counting stops at MAX_SET_TEXT, so a longer string is cut to its first 32767 bytes. Null counts
// as 0 and is handled like an empty string.
int32_t BoundedLength(const char* text) {
  if (!text) return 0;
  int32_t n = 0;
  while (n < MAX_SET_TEXT && text[n]) n++;
  return n;
}

bool HasRange(TextControlState* st) {
  DocLock doc(st->doc);
  return doc->selectionCount > 0;
}

void AfterDelete(HWND hwnd, TextControlState* st) {
  ClampAfterEdit(st);
  UpdateScrollBars(hwnd, st, true);
  NotifyPageCount(st);
}

// Takes over doc and disposes the document it replaces; null just empties the clipboard. clip is a
// reference to the shared slot, so the assignment is seen by every control.
void SetClipboard(MemRef doc) {
  MemRef& clip = EngineClipboard();
  if (clip) DisposeTextDocument(clip);
  clip = doc;
}

RECT AreaRect(TextControlState* st, bool visible) {
  EngineRect r;
  DocLock doc(st->doc);
  GetShapeBounds(visible ? doc->visArea : doc->pageArea, &r);
  return RECT{r.left, r.top, r.right, r.bottom};
}

}  // namespace

bool HandleEditMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      int32_t n = BoundedLength(text);
      // The record is dropped and no new one is stored, so setting the text cannot be undone.
      DropUndo(st);
      int32_t len = GetTextLength(st->doc);
      {
        DocLock doc(st->doc);
        // With everything selected, the insertion below replaces the old text; an empty new text
        // deletes the selection instead.
        SetSelectionRange(doc.get(), 0, len);
      }
      if (n > 0)
        InsertText(st->doc, reinterpret_cast<const uint8_t*>(text), n, -1, INSERT_HOST, 0, st->editDrawMode);
      else if (len > 0)
        DeleteSelection(st->doc, nullptr, st->editDrawMode);
      UpdateScrollBars(hwnd, st, false);
      NotifyPageCount(st);
      *result = TRUE;
      return true;
    }
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return true;
      char* out = reinterpret_cast<char*>(lParam);
      DocLock doc(st->doc);
      // The cap comes before the cast so that a huge wParam cannot turn negative. One byte stays
      // free for the terminator: a wParam of 10 gives at most 9 characters and the zero in out[9].
      int32_t n = std::min<int32_t>(static_cast<int32_t>(std::min<WPARAM>(wParam, 0x7FFFFFFF)) - 1, doc->textLength);
      n = GetTextChars(doc.get(), 0, n, reinterpret_cast<uint8_t*>(out));
      out[n] = 0;
      *result = n;
      return true;
    }
    case WM_GETTEXTLENGTH: *result = GetTextLength(st->doc); return true;
    case WM_GETFONT: {
      DocLock doc(st->doc);
      int32_t a, b;
      GetSelectionRange(doc.get(), &a, &b);
      // A caret takes the font of the character before it: at 5 it reads the run holding offset 4.
      // At offset 0, or with a range, the run at the start is read.
      StyleRecord s = GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, a > 0 && a == b ? a - 1 : a));
      *result = static_cast<LRESULT>(s.deviceFont);
      return true;
    }
    case WM_CUT: {
      // Must precede the cut, while the selected text is still there to be recorded.
      if (HasRange(st)) ReplaceUndo(st, UNDO_DELETE, nullptr);
      SetClipboard(nullptr);
      SetClipboard(CutDocumentRange(st->doc, nullptr, st->editDrawMode));
      AfterDelete(hwnd, st);
      return true;
    }
    case WM_COPY:
      SetClipboard(nullptr);
      SetClipboard(CopyDocumentRange(st->doc, nullptr));
      *result = reinterpret_cast<LRESULT>(EngineClipboard());
      return true;
    case WM_PASTE: {
      MemRef clip = EngineClipboard();
      if (!clip) return true;
      ReplaceUndo(st, UNDO_PASTE, clip);
      PasteDocument(st->doc, clip, -1, false, st->editDrawMode);
      ClampAfterEdit(st);
      UpdateScrollBars(hwnd, st, true);
      NotifyChange(st);
      // A control destroyed while NotifyChange runs has this flag set by WM_DESTROY, and then gets
      // no page count notice.
      if (!st->destroyed) NotifyPageCount(st);
      return true;
    }
    case WM_CLEAR:
      if (!HasRange(st)) return true;
      ReplaceUndo(st, UNDO_DELETE, nullptr);
      DeleteSelection(st->doc, nullptr, st->editDrawMode);
      AfterDelete(hwnd, st);
      return true;
    case WM_UNDO:
    case EM_UNDO:
      UndoControl(hwnd, st);
      *result = 1;
      return true;
    case EM_SETSEL: {
      // lParam -1 (Select All) selects the whole text.
      int32_t len = GetTextLength(st->doc);
      // Both ends travel in lParam, start in the low word: 0x000A0003 asks for 3 to 10, and in a
      // text of 7 characters it selects 3 to 7.
      int32_t a = static_cast<int32_t>(LOWORD(lParam)), b = static_cast<int32_t>(HIWORD(lParam));
      // The second test catches a 32-bit -1 that was widened to 64 bits without its sign.
      if (lParam == -1 || static_cast<uint32_t>(lParam) == 0xFFFFFFFFu) a = 0, b = len;
      SetSelection(st->doc, std::min(a, len), std::min(b, len), 0, 1);
      return true;
    }
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = AreaRect(st, (st->controlFlags & CF_PAGE_FOLLOWS_VIEW) != 0);
      return true;
    case EM_SETRECT:
    case EM_SETRECTNP: {
      if (!lParam) return true;
      const RECT& r = *reinterpret_cast<const RECT*>(lParam);
      // EngineRect is filled top, left, bottom, right, while RECT runs left, top, right, bottom.
      EngineRect e{r.top, r.left, r.bottom, r.right};
      SetDocAreas(st->doc, &e, (st->controlFlags & CF_PAGE_FOLLOWS_VIEW) ? &e : nullptr);
      if (msg == EM_SETRECT) RefreshControl(hwnd, st, false);
      return true;
    }
    case EM_LINESCROLL: {
      // The words are signed, so 0xFFFF is -1. Every line counts as high as the one at offset 0: 3
      // lines at a height of 16 scroll by -48 pixels.
      int32_t columns = static_cast<int16_t>(LOWORD(lParam)), lines = static_cast<int16_t>(HIWORD(lParam));
      int32_t lineHeight = 0;
      {
        DocLock doc(st->doc);
        EnginePoint p;
        PointAtOffset(doc.get(), 0, &p, &lineHeight);
      }
      ScrollByPixels(st->doc, -columns * LINE_SCROLL_COLUMN, -lines * lineHeight, st->scrollDrawMode);
      UpdateScrollBars(hwnd, st, false);
      return true;
    }
    // Either source makes the text modified, so EM_SETMODIFY zeroes the count and then lets the
    // flag alone carry wParam.
    case EM_GETMODIFY: *result = (GetDocChangeCount(st->doc) != 0 || st->modifiedFlag) ? 1 : 0; return true;
    case EM_SETMODIFY:
      SetDocChangeCount(st->doc, 0);
      st->modifiedFlag = wParam ? 1 : 0;
      return true;
    case EM_GETLINECOUNT: *result = ControlLineCount(st, false); return true;
    case EM_LINEINDEX: *result = ControlLineStart(st, static_cast<int32_t>(wParam), false); return true;
    case EM_LINELENGTH: {
      int32_t a = 0, b = 0;
      LineBoundsAt(st->doc, static_cast<int32_t>(wParam), &a, &b);
      *result = b - a;
      return true;
    }
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      int32_t n = BoundedLength(text);
      if (n == 0) {
        if (!HasRange(st)) return true;
        ReplaceUndo(st, UNDO_DELETE, nullptr);
        DeleteSelection(st->doc, nullptr, 1);
        UpdateScrollBars(hwnd, st, true);
        return true;
      }
      ReplaceUndo(st, UNDO_INSERT, &n);
      int32_t before = GetDocChangeCount(st->doc);
      InsertText(st->doc, reinterpret_cast<const uint8_t*>(text), n, -1, INSERT_HOST, 0, st->editDrawMode);
      // An unchanged count means that the insertion changed nothing, and the scroll bars stay as
      // they are.
      if (GetDocChangeCount(st->doc) != before) UpdateScrollBars(hwnd, st, true);
      return true;
    }
    case EM_GETLINE: {
      if (!lParam) return true;
      int32_t line = static_cast<int32_t>(wParam);
      int32_t count = ControlLineCount(st, false);
      // Lines count from 1 here; 0 or a number past the last line answers 0 and leaves the buffer
      // alone.
      if (line < 1 || line > count) return true;
      int32_t a = ControlLineStart(st, line, false);
      int32_t b = line < count ? ControlLineStart(st, line + 1, false) : GetTextLength(st->doc);
      uint16_t size;
      // The buffer's first two bytes hold its capacity and must be read before the text overwrites
      // them. A capacity of 80 and a line from 100 to 130 copy 30 bytes, with no terminator added.
      std::memcpy(&size, reinterpret_cast<const void*>(lParam), sizeof(size));
      int32_t n = std::min<int32_t>(size, b - a);
      if (n <= 0) return true;
      MemRef chars = nullptr;
      int32_t pair[2] = {a, a + n};
      chars = ExportText(st->doc, pair, 0);
      if (!chars) return true;
      n = std::min(n, GetMemRefSize(chars));
      std::memcpy(reinterpret_cast<void*>(lParam), LockMemRef(chars), static_cast<size_t>(n));
      UnlockMemRef(chars);
      DisposeMemRef(chars);
      *result = n;
      return true;
    }
    case EM_LIMITTEXT: st->textLimit = static_cast<int32_t>(wParam); return true;
    case EM_CANUNDO: *result = st->undo ? 1 : 0; return true;
    case EM_LINEFROMCHAR: {
      int32_t offset = static_cast<int32_t>(wParam);
      // A negative offset asks for the line of the selection's start.
      if (offset < 0) {
        DocLock doc(st->doc);
        int32_t b;
        GetSelectionRange(doc.get(), &offset, &b);
      }
      *result = ControlLineFromOffset(st, offset, false, false);
      return true;
    }
    case EM_EMPTYUNDOBUFFER: DropUndo(st); return true;
    default: return false;
  }
}
