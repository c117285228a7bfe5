// DefWindowProc: the default handling the program relies on: texts, the
// non-client frame (size, hit-testing, painting, activation look, clicks),
// background erasing with the class brush or colour, cursors from the class,
// WM_CLOSE destroying the window, WM_SIZE/WM_MOVE from WM_WINDOWPOSCHANGED,
// system commands, control colours, and messages handed on to the parent.
#include <algorithm>
#include <cstring>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

using namespace user;

static HBRUSH ClassBrush(Wnd* w) {
  HBRUSH b = w->cls->background;
  uintptr_t v = reinterpret_cast<uintptr_t>(b);
  if (v > 0 && v <= 31) return GetSysColorBrush(static_cast<int>(v - 1));  // COLOR_xxx + 1
  return b;
}

static LRESULT CtlColor(HDC dc, int kind) {
  bool window = kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX || kind == CTLCOLOR_MSGBOX;
  if (kind == CTLCOLOR_SCROLLBAR) {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
}

static void RedrawFrameNow(Wnd* w) {
  if (!IsVisibleChain(w)) return;
  DrawNonClient(w, nullptr);
}

// The wheel over a window with a vertical scroll bar scrolls it as that
// bar's arrows do: three lines a notch (120 units), the window's own
// WM_VSCROLL as its bar sends it, then SB_ENDSCROLL. Finer steps (a touch
// pad's) add up until they make a line; the rest is kept for the same
// window's next turn.
static void WheelScrolls(HWND hwnd, short delta) {
  constexpr int kNotch = 120, kLinesPerNotch = 3;
  static HWND s_last = nullptr;
  static int s_carry = 0;
  if (s_last != hwnd) s_last = hwnd, s_carry = 0;
  s_carry += delta * kLinesPerNotch;
  int lines = s_carry / kNotch;
  s_carry -= lines * kNotch;
  if (lines == 0) return;
  const WPARAM code = lines > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (int i = 0; i < (lines > 0 ? lines : -lines) && IsWindow(hwnd); ++i) SendMessageA(hwnd, WM_VSCROLL, code, 0);
  if (IsWindow(hwnd)) SendMessageA(hwnd, WM_VSCROLL, SB_ENDSCROLL, 0);
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Wnd* w = FromHandleQuiet(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);  // rgrc[0] when wParam is TRUE
      if (r) ApplyNonClientMetrics(w, r);
      return 0;
    }
    case WM_NCHITTEST: return NonClientHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: DrawNonClient(w, nullptr); return 0;
    case WM_NCACTIVATE:
      w->active = wParam != 0;
      RedrawFrameNow(w);
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent) {
        LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      if ((w->style & WS_CHILD) && w->parent && Send(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      int hit = static_cast<short>(LOWORD(lParam));
      LPCSTR id = nullptr;
      switch (hit) {
        case HTCLIENT:
          if (w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
          }
          return FALSE;
        case HTLEFT:
        case HTRIGHT: id = IDC_SIZEWE; break;
        case HTTOP:
        case HTBOTTOM: id = IDC_SIZENS; break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
        case HTERROR:
          if (HIWORD(lParam) == WM_LBUTTONDOWN) MessageBeep(0);
          return FALSE;
        default: id = IDC_ARROW;
      }
      SetCursor(LoadCursorA(nullptr, id));
      return TRUE;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = ClassBrush(w);
      if (!b) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(lParam);
      w->text = s ? s : "";
      if (IsTopLevel(w) && w->host) HostTopWindowSetTitle(w->host, w->text.c_str());
      if ((w->style & WS_CAPTION) == WS_CAPTION) RedrawFrameNow(w);
      return TRUE;
    }
    case WM_SETICON: {
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      if (IsTopLevel(w)) UserShowWindowIcon(w);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(buf, w->text.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_WINDOWPOSCHANGED: DefPosChanged(w, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_SYSCOMMAND: return DefSysCommand(w, wParam, lParam);
    case WM_NCLBUTTONDOWN: return DefNcLButtonDown(w, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        Send(w, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      else if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
        Send(w, WM_SYSCOMMAND, SC_CLOSE, lParam);
      // A second quick press on the menu bar or a scroll bar acts as a
      // press: a menu closed with Esc and clicked again at once opens, a
      // scroll arrow clicked twice scrolls twice.
      else if (wParam == HTMENU || wParam == HTVSCROLL || wParam == HTHSCROLL)
        return DefNcLButtonDown(w, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
        Wnd* top = TopLevelOf(w);
        if (top) Send(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 let go alone enters the menu bar from the keyboard; Alt
      // that served a mnemonic or another key (Alt+S) does not.
      if ((wParam == VK_MENU && AltLetGoAlone()) || wParam == VK_F10) {
        Wnd* top = TopLevelOf(w);
        if (top) Send(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt with a letter opens the menu with that mnemonic (Alt+Space: the system menu).
      if (HIWORD(lParam) & KF_ALTDOWN) {
        Wnd* top = TopLevelOf(w);
        if (top) Send(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return CtlColor(reinterpret_cast<HDC>(wParam), static_cast<int>(msg - WM_CTLCOLORMSGBOX));
    case WM_CTLCOLOR: return CtlColor(reinterpret_cast<HDC>(wParam), HIWORD(lParam));
    case WM_SETREDRAW:
      // Turning drawing off clears WS_VISIBLE without hiding anything.
      if (wParam)
        w->style |= WS_VISIBLE;
      else
        w->style &= ~WS_VISIBLE;
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL:
      // Ctrl or Shift with the wheel (zooming, sideways elsewhere) and a bar
      // with nothing to scroll leave the wheel to the parent.
      if ((w->style & WS_VSCROLL) && !(LOWORD(wParam) & (MK_CONTROL | MK_SHIFT))) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        if (GetScrollInfo(hwnd, SB_VERT, &si) && si.nMax - std::max(1, static_cast<int>(si.nPage)) + 1 > si.nMin) {
          WheelScrolls(hwnd, static_cast<short>(HIWORD(wParam)));
          return 0;
        }
      }
      if ((w->style & WS_CHILD) && w->parent) return Send(w->parent, msg, wParam, lParam);
      return 0;
    case WM_CONTEXTMENU:
    case WM_HELP:
      if ((w->style & WS_CHILD) && w->parent) return Send(w->parent, msg, wParam, lParam);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_SHOWWINDOW:
      // Owned windows hide and show with their owner being minimised.
      return 0;
    case WM_GETFONT: return 0;
  }
  return 0;
}
