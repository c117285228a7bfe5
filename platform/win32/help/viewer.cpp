// The help viewer's window (viewer.h): an overlapped top-level window of the
// window layer, so it carries the layer's caption with its close box where
// no window manager draws one, closes with Alt+F4, Esc or the close box,
// and is placed by the program: beside the calling program's main window
// when the screen has room there, otherwise over that window's client area
// below its menu bar, never over the menus. A row of Contents, Back and
// Forward buttons stands above the page, which the host lays out and draws
// (platform/host/help) and this window shows with a vertical scroll bar;
// a click on a link follows it.
#include "platform/win32/help/viewer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/controls/controls.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/user.h"
#include "platform/host/help/HostHelp.h"
#include "platform/host/windowing/HostWindowing.h"
#include "platform/test_doors.h"

namespace help {
namespace {

constexpr char kViewerClass[] = "KestraneHelpViewer";
constexpr char kPageClass[] = "KestraneHelpPage";

// Posted to the viewer to come to the front (see ViewerShow).
constexpr UINT kMsgComeForward = WM_USER + 1;

constexpr int kIdContents = 101, kIdBack = 102, kIdForward = 103, kIdPage = 104;
// The button row above the page.
constexpr int kButtonMargin = 6, kButtonWidth = 75, kButtonHeight = 23;
constexpr int kRowHeight = kButtonMargin * 2 + kButtonHeight;
// The window's outer size, and the least width worth opening beside the
// program's window.
constexpr int kViewerWidth = 560, kViewerHeight = 480;
constexpr int kLeastBesideWidth = 360;
constexpr int kMinTrackWidth = 280, kMinTrackHeight = 200;
// Scrolling: an arrow or a wheel notch moves the page this many pixels.
constexpr int kLineStep = 20;
constexpr int kWheelLines = 3;
constexpr int kWheelNotch = 120;  // the wheel's step, as the desktop reports it

const ViewerActions* g_actions = nullptr;
#ifdef KESTRANE_TEST_SEAMS
bool g_withoutDisplay = false;  // ViewerSetWindowWithoutDisplay
#endif

struct ViewerFrame {
  HWND window = nullptr;
  HWND page = nullptr;
  HWND back = nullptr;
  HWND forward = nullptr;
  HostHelpPage* content = nullptr;
  int scroll = 0;      // the page's top row shown
  int height = 0;      // the page's height as laid out
  bool closing = false;  // closed by the program: no closed action
};
ViewerFrame g_viewer;

int PageHeight() {
  RECT rc;
  GetClientRect(g_viewer.page, &rc);
  return rc.bottom - rc.top;
}

// The page laid out at the window's width, the scroll bar told, the scroll
// position kept inside the page.
void Relayout() {
  if (!g_viewer.page || !g_viewer.content) return;
  RECT rc;
  GetClientRect(g_viewer.page, &rc);
  g_viewer.height = HostHelpPageLayout(g_viewer.content, std::max<int>(1, rc.right - rc.left));
  const int visible = rc.bottom - rc.top;
  g_viewer.scroll = std::clamp(g_viewer.scroll, 0, std::max(0, g_viewer.height - visible));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = std::max(0, g_viewer.height - 1);
  si.nPage = static_cast<UINT>(std::max(0, visible));
  si.nPos = g_viewer.scroll;
  SetScrollInfo(g_viewer.page, SB_VERT, &si, TRUE);
}

void ScrollTo(int top) {
  const int limit = std::max(0, g_viewer.height - PageHeight());
  top = std::clamp(top, 0, limit);
  if (top == g_viewer.scroll) return;
  g_viewer.scroll = top;
  SetScrollPos(g_viewer.page, SB_VERT, top, TRUE);
  InvalidateRect(g_viewer.page, nullptr, FALSE);
}

void CloseFromKeyboard(HWND h) { SendMessageA(GetAncestor(h, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0); }

void PaintPage(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  const int width = rc.right - rc.left, height = rc.bottom - rc.top;
  if (width > 0 && height > 0 && g_viewer.content) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HostHelpPageDraw(g_viewer.content, g_viewer.scroll, width, height, pixels.data());
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(), &bi, DIB_RGB_COLORS);
  }
  EndPaint(h, &ps);
}

std::string LinkAt(LPARAM lp) {
  if (!g_viewer.content) return std::string();
  return HostHelpPageLinkAt(g_viewer.content, GET_X_LPARAM(lp), GET_Y_LPARAM(lp) + g_viewer.scroll);
}

LRESULT CALLBACK PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: PaintPage(h); return 0;
    case WM_ERASEBKGND: return 1;  // the page paints every pixel
    case WM_SIZE: Relayout(); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_VSCROLL: {
      const int page = std::max(kLineStep, PageHeight() - kLineStep);
      switch (LOWORD(wp)) {
        case SB_LINEUP: ScrollTo(g_viewer.scroll - kLineStep); break;
        case SB_LINEDOWN: ScrollTo(g_viewer.scroll + kLineStep); break;
        case SB_PAGEUP: ScrollTo(g_viewer.scroll - page); break;
        case SB_PAGEDOWN: ScrollTo(g_viewer.scroll + page); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(g_viewer.height); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(static_cast<short>(HIWORD(wp))); break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      ScrollTo(g_viewer.scroll - static_cast<short>(HIWORD(wp)) * kWheelLines * kLineStep / kWheelNotch);
      return 0;
    case WM_KEYDOWN:
      switch (wp) {
        case VK_UP: SendMessageA(h, WM_VSCROLL, SB_LINEUP, 0); return 0;
        case VK_DOWN: SendMessageA(h, WM_VSCROLL, SB_LINEDOWN, 0); return 0;
        case VK_PRIOR: SendMessageA(h, WM_VSCROLL, SB_PAGEUP, 0); return 0;
        case VK_NEXT: SendMessageA(h, WM_VSCROLL, SB_PAGEDOWN, 0); return 0;
        case VK_HOME: SendMessageA(h, WM_VSCROLL, SB_TOP, 0); return 0;
        case VK_END: SendMessageA(h, WM_VSCROLL, SB_BOTTOM, 0); return 0;
        case VK_ESCAPE: CloseFromKeyboard(h); return 0;
      }
      break;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    case WM_LBUTTONUP: {
      const std::string href = LinkAt(lp);
      if (!href.empty() && g_actions) g_actions->follow(href.c_str());
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(h, &pt);
        const bool link = !LinkAt(MAKELPARAM(pt.x, pt.y)).empty();
        SetCursor(LoadCursorA(nullptr, link ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

void LayOutChildren(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  if (g_viewer.page)
    MoveWindow(g_viewer.page, 0, kRowHeight, rc.right - rc.left, std::max(0, static_cast<int>(rc.bottom - rc.top) - kRowHeight),
               TRUE);
}

HWND MakeButton(HWND parent, const char* text, int id, int index) {
  HWND b = CreateWindowExA(0, "Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                           kButtonMargin + index * (kButtonWidth + kButtonMargin), kButtonMargin, kButtonWidth,
                           kButtonHeight, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return b;
}

LRESULT CALLBACK ViewerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      MakeButton(h, "&Contents", kIdContents, 0);
      g_viewer.back = MakeButton(h, "&Back", kIdBack, 1);
      g_viewer.forward = MakeButton(h, "&Forward", kIdForward, 2);
      g_viewer.page = CreateWindowExA(0, kPageClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 0,
                                      kRowHeight, 10, 10, h,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdPage)), nullptr, nullptr);
      return 0;
    case WM_SIZE: LayOutChildren(h); return 0;
    case kMsgComeForward:
      if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
      SetForegroundWindow(h);
      BringWindowToTop(h);
      if (g_viewer.page) SetFocus(g_viewer.page);
      return 0;
    case WM_SETFOCUS:
      if (g_viewer.page) SetFocus(g_viewer.page);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
      mmi->ptMinTrackSize.x = kMinTrackWidth;
      mmi->ptMinTrackSize.y = kMinTrackHeight;
      return 0;
    }
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED && g_actions) {
        // The keyboard goes back to the page, where the arrows scroll.
        if (g_viewer.page) SetFocus(g_viewer.page);
        switch (LOWORD(wp)) {
          case kIdContents: g_actions->contents(); break;
          case kIdBack: g_actions->back(); break;
          case kIdForward: g_actions->forward(); break;
        }
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        CloseFromKeyboard(h);
        return 0;
      }
      break;
    case WM_DESTROY: {
      const bool byUser = !g_viewer.closing;
      HostHelpPageDestroy(g_viewer.content);
      g_viewer = ViewerFrame{};
      if (byUser && g_actions) g_actions->closed();
      return 0;
    }
  }
  return DefWindowProcA(h, msg, wp, lp);
}

void RegisterClasses() {
  InitStandardControls();
  WNDCLASSA wc{};
  if (!GetClassInfoA(nullptr, kViewerClass, &wc)) {
    wc = WNDCLASSA{};
    wc.lpfnWndProc = ViewerProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kViewerClass;
    RegisterClassA(&wc);
  }
  if (!GetClassInfoA(nullptr, kPageClass, &wc)) {
    wc = WNDCLASSA{};
    wc.lpfnWndProc = PageProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kPageClass;
    RegisterClassA(&wc);
  }
}

// Where the window opens: beside the caller's top-level window when the
// screen has room right of it, else over its client area below the menu
// bar, at its right edge (the left part, where a program keeps its
// navigation, stays in sight). Without a caller, centred on the screen.
RECT Placement(HWND caller) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  HWND top = caller && IsWindow(caller) ? GetAncestor(caller, GA_ROOT) : nullptr;
  if (!top || !IsWindowVisible(top)) {
    const int w = std::min(kViewerWidth, screenW), h = std::min(kViewerHeight, screenH);
    const int x = (screenW - w) / 2, y = (screenH - h) / 2;
    return RECT{x, y, x + w, y + h};
  }
  RECT outer;
  GetWindowRect(top, &outer);
  if (screenW - outer.right >= kLeastBesideWidth) {
    const int w = std::min(kViewerWidth, screenW - static_cast<int>(outer.right));
    const int y = std::max(0, static_cast<int>(outer.top));
    const int h = std::min(kViewerHeight, screenH - y);
    return RECT{outer.right, y, outer.right + w, y + h};
  }
  RECT client;
  GetClientRect(top, &client);
  POINT corner{0, 0};
  ClientToScreen(top, &corner);
  const int clientW = client.right - client.left;
  const int w = std::min({kViewerWidth, clientW * 3 / 4, screenW});
  const int y = std::max(0, static_cast<int>(corner.y));
  const int h = std::max(kMinTrackHeight, std::min(kViewerHeight, screenH - y));
  const int x = std::clamp(static_cast<int>(corner.x) + clientW - w, 0, std::max(0, screenW - w));
  return RECT{x, y, x + w, y + h};
}

}  // namespace

void ViewerSetActions(const ViewerActions* actions) { g_actions = actions; }

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void ViewerSetWindowWithoutDisplay(bool on) { g_withoutDisplay = on; }
#endif

HWND ViewerWindow() { return g_viewer.window && IsWindow(g_viewer.window) ? g_viewer.window : nullptr; }

void ViewerShow(HWND caller, const char* caption, const char* html, bool canBack, bool canForward) {
#ifdef KESTRANE_TEST_SEAMS
  if (HostWindowingHeadless() && !g_withoutDisplay) return;
#else
  if (HostWindowingHeadless()) return;
#endif
  if (!ViewerWindow()) {
    RegisterClasses();
    g_viewer = ViewerFrame{};
    g_viewer.content = HostHelpPageCreate();
    const RECT r = Placement(caller);
    // The content first: the window lays it out as soon as it is made.
    HostHelpPageSetHtml(g_viewer.content, html);
    g_viewer.window = CreateWindowExA(0, kViewerClass, caption, WS_OVERLAPPEDWINDOW, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    if (!g_viewer.window) {
      HostHelpPageDestroy(g_viewer.content);
      g_viewer = ViewerFrame{};
      return;
    }
    // The program's icon, where the desktop shows one.
    HWND top = caller && IsWindow(caller) ? GetAncestor(caller, GA_ROOT) : nullptr;
    if (top) {
      for (WPARAM kind : {ICON_BIG, ICON_SMALL})
        if (LRESULT icon = SendMessageA(top, WM_GETICON, kind, 0)) SendMessageA(g_viewer.window, WM_SETICON, kind, icon);
    }
  } else {
    SetWindowTextA(g_viewer.window, caption);
    HostHelpPageSetHtml(g_viewer.content, html);
  }
  g_viewer.scroll = 0;
  Relayout();
  InvalidateRect(g_viewer.page, nullptr, FALSE);
  EnableWindow(g_viewer.back, canBack);
  EnableWindow(g_viewer.forward, canForward);
  // Shown now, brought to the front once the messages the program has
  // already posted have run: a request for help usually comes from a click
  // whose own follow-up (a window of the program brought up) would
  // otherwise take the front back at once.
  if (!IsWindowVisible(g_viewer.window)) ShowWindow(g_viewer.window, SW_SHOWNOACTIVATE);
  PostMessageA(g_viewer.window, kMsgComeForward, 0, 0);
}

void ViewerClose() {
  if (!ViewerWindow()) return;
  g_viewer.closing = true;
  DestroyWindow(g_viewer.window);
  g_viewer = ViewerFrame{};
}

}  // namespace help
