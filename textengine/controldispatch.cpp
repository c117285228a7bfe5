// The "richtext" control's message dispatch: each message family by its
// number range to its handler file, then the standard window messages
// (destruction, size, focus, painting, keys, scroll bars, mouse, timer) to
// their handlers, and the edit messages last.
#include "textengine/control.h"

#include "textengine/document.h"
#include "textengine/selection.h"

// Tests the number from the highest bound down, and each test checks only a lower bound, so the
// order of the blocks is what closes each range: 0x2E10 fails the 0x3200 and 0x3000 tests and
// lands in HandleFileMessage. A handler returns whether it took the message and leaves the answer
// in result; a refused message goes to DefWindowProcA. Numbers below 0x1400 reach the switch, and
// those it does not list go on to the font, tab stop and edit handlers.
LRESULT DispatchControlMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (msg >= 0x3200) {
    if (HandlePageMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x3000) {
    if (HandleEmbedMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x2E00) {
    if (HandleFileMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x2C00) {
    if (HandleTextMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x2800) {
    if (HandleParagraphMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x2600) {
    if (HandleFormatMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg >= 0x1400) {
    if (HandleSettingsMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_DESTROY:
      // The flag goes up before the rest of the teardown because ReleaseCapture sends
      // WM_CAPTURECHANGED back into this function before it returns.
      st->destroyed = true;
      KillTimer(hwnd, AUTO_SCROLL_TIMER);
      if (GetCapture() == hwnd) ReleaseCapture();
      SetWindowLongPtrA(hwnd, 0, 0);
      return 0;
    case WM_MOVE: return 0;
    case WM_SIZE: ControlSized(st, lParam); return 0;
    case WM_SETFOCUS: SetActivation(st->doc, 1, 0, 1); return 0;
    case WM_KILLFOCUS: {
      bool keep = false;
      if (st->windowStyle & ES_NOHIDESEL_STYLE) {
        // The lock lives in this inner block so that it is released before SetActivation works on
        // the same document.
        DocLock doc(st->doc);
        keep = doc->selectionCount > 0;
      }
      if (!keep) SetActivation(st->doc, 2, 0, 1);
      return 0;
    }
    case WM_PAINT: PaintControl(hwnd, st); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    case WM_KEYDOWN: ControlKeyDown(hwnd, wParam); return 0;
    case WM_CHAR: ControlTypedChar(hwnd, st, wParam); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: ScrollControl(hwnd, st, msg, wParam); return 0;
    case WM_MOUSEMOVE: ControlMouseMove(hwnd, st, wParam, lParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ControlButtonDown(hwnd, st, msg, wParam, lParam);
    case WM_LBUTTONUP: ControlButtonUp(hwnd, st, lParam); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture. It is null after a plain ReleaseCapture, which
      // also differs from hwnd and so ends the tracking.
      if (st->trackHit && reinterpret_cast<HWND>(lParam) != hwnd) {
        st->trackHit = 0;
        st->autoScrollPending = false;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_TIMER: ControlTimer(hwnd, st, wParam); return 0;
    default: break;
  }
  // WM_SETFONT and EM_SETTABSTOPS are numbered below 0x1400, so the range tests cannot bring them
  // to their families' handlers.
  if (msg == WM_SETFONT && HandleFormatMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
  if (msg == EM_SETTABSTOPS && HandleParagraphMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
  if (HandleEditMessage(hwnd, st, msg, wParam, lParam, &result)) return result;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
