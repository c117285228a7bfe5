// The layer's classic non-client parts: frame edges, caption with its
// buttons, the menu bar's place, hit-testing (WM_NCHITTEST), and what
// DefWindowProc does with clicks there: moving and sizing by dragging (each
// step through SetWindowPos, so WM_WINDOWPOSCHANGING can change it), the
// caption buttons and WM_SYSCOMMAND.
#include <algorithm>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

namespace user {
namespace {

// Draws the frame around the client area, says which part a point hits, and carries out the
// default action for a press there. Drawing and hit-testing take their sizes from the same
// helpers, so the picture and the active areas agree. A press goes from DefNcLButtonDown to
// WM_SYSCOMMAND, which the window procedure may intercept, and by default on to DefSysCommand,
// which starts a drag, menu or scroll bar loop. Those loops pump messages, so a window can vanish
// while they run, and they look its handle up again rather than trust the Wnd pointer.
constexpr int kCaptionButtonW = 16;
constexpr int kCaptionButtonH = 14;

// The thickest style wins: sizing border 4, dialog frame 3, plain border 1, none 0. WS_CAPTION
// contains WS_DLGFRAME, so a captioned window without a sizing border gets the dialog frame.
int FrameOf(const Wnd* w) {
  int f = 0;
  if (w->style & WS_THICKFRAME)
    f = kSizingBorder;
  else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME))
    f = kDialogFrame;
  else if (w->style & WS_BORDER)
    f = kBorder;
  return f;
}

// The two edges add up: client edge 2, static edge 1, both 3.
int EdgeOf(const Wnd* w) { return ((w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0) + ((w->exStyle & WS_EX_STATICEDGE) ? 1 : 0); }

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain nonzero test
// would give bordered windows a caption.
int CaptionOf(const Wnd* w) {
  if ((w->style & WS_CAPTION) != WS_CAPTION) return 0;
  return (w->exStyle & WS_EX_TOOLWINDOW) ? 14 : kCaption;
}

// Right and bottom are exclusive. The brush belongs to the system and is not deleted.
void Fill(HDC dc, int l, int t, int r, int b, int color) {
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(color));
}

// A 3D edge one pixel wide: light on the top and left, dark on the others.
void Edge(HDC dc, RECT r, int light, int dark) {
  // The light lines stop one pixel short, which leaves the top-right and bottom-left corners to
  // the dark lines.
  Fill(dc, r.left, r.top, r.right - 1, r.top + 1, light);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, light);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, dark);
}

void RaisedBox(HDC dc, RECT r) {
  Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_3DFACE);
  Edge(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  InflateRect(&r, -1, -1);
  Edge(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
}

// Caption button rectangles (window coordinates), right to left.
struct CaptionButtons {
  // An empty rectangle stands for a button the window does not have: drawing skips it, and no
  // point lies inside it.
  RECT close{}, max{}, min{}, sys{};
};

// Both drawing and hit-testing call this, so a change here moves the picture and the active area
// together. For a window 200 wide with frame 4 and caption 18, top is 4 + (18 - 14) / 2 = 6 and
// close spans 178 to 194, maximise 160 to 176 and minimise 144 to 160.
CaptionButtons ButtonsOf(const Wnd* w) {
  CaptionButtons b;
  int cap = CaptionOf(w);
  if (!cap) return b;
  int f = FrameOf(w);
  int width = w->rcWindow.right - w->rcWindow.left;
  int top = f + (cap - kCaptionButtonH) / 2;
  int right = width - f - 2;
  if (w->style & WS_SYSMENU) {
    b.close = RECT{right - kCaptionButtonW, top, right, top + kCaptionButtonH};
    right -= kCaptionButtonW + 2;
    b.sys = RECT{f + 2, f + 1, f + 2 + 16, f + 1 + 16};
  }
  if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
    // Both places are laid out before the missing one is emptied, so a lone minimise button keeps
    // its usual position and leaves a gap beside close.
    b.max = RECT{right - kCaptionButtonW, top, right, top + kCaptionButtonH};
    b.min = RECT{right - 2 * kCaptionButtonW, top, right - kCaptionButtonW, top + kCaptionButtonH};
    if (!(w->style & WS_MAXIMIZEBOX)) b.max = RECT{};
    if (!(w->style & WS_MINIMIZEBOX)) b.min = RECT{};
  }
  return b;
}

void DrawGlyph(HDC dc, RECT r, int which, bool maximised) {
  RaisedBox(dc, r);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
  auto px = [&](int x, int y) {
    RECT p{x, y, x + 1, y + 1};
    FillRect(dc, &p, ink);
  };
  if (which == 0) {  // close: an X
    // Seven rows, two pixels per diagonal in each row, which gives the strokes their weight.
    for (int i = -3; i <= 3; ++i) {
      px(cx + i - 1, cy + i - 1);
      px(cx + i, cy + i - 1);
      px(cx - i - 1, cy + i - 1);
      px(cx - i, cy + i - 1);
    }
  } else if (which == 1) {  // maximise or restore: a window
    RECT o{cx - 5, cy - 5, cx + 4, cy + 4};
    if (maximised) o = RECT{cx - 4, cy - 2, cx + 3, cy + 4};
    FrameRect(dc, &o, ink);
    RECT t{o.left, o.top + 1, o.right, o.top + 2};
    FillRect(dc, &t, ink);
  } else {  // minimise: a bar at the bottom
    RECT t{cx - 4, cy + 2, cx + 2, cy + 4};
    FillRect(dc, &t, ink);
  }
}

void DrawIconPicture(HDC dc, RECT icon) {
  InflateRect(&icon, -2, -2);
  Fill(dc, icon.left, icon.top, icon.right, icon.bottom, COLOR_WINDOW);
  FrameRect(dc, &icon, GetSysColorBrush(COLOR_WINDOWFRAME));
  Fill(dc, icon.left, icon.top, icon.right, icon.top + 3, COLOR_ACTIVECAPTION);
}

HFONT CaptionFont() {
  // Created on first use and shared by all captions from then on; callers must select it out again
  // but never delete it.
  static HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  return font;
}

}  // namespace

void DrawCaptionButton(HDC dc, RECT r, CaptionGlyph glyph) {
  // Maximise and restore share glyph 1, and the last argument picks the smaller restore picture.
  DrawGlyph(dc, r, glyph == kGlyphClose ? 0 : glyph == kGlyphMinimize ? 2 : 1, glyph == kGlyphRestore);
}

void DrawSystemMenuIcon(HDC dc, RECT r) { DrawIconPicture(dc, r); }

void DrawNonClient(Wnd* w, HRGN) {
  // A window that is all client area and has no scroll bars has nothing to draw, so no DC is made.
  if (EqualRect(&w->rcWindow, &w->rcClient) && !HasScrollBar(w, SB_HORZ) && !HasScrollBar(w, SB_VERT)) return;
  HDC dc = MakeDC(w, false, nullptr);
  if (!dc) return;
  // Leave the client area alone.
  RECT client = w->rcClient;
  // Both rectangles share one coordinate system; subtracting the window origin gives the window
  // coordinates used for all drawing below.
  OffsetRect(&client, -w->rcWindow.left, -w->rcWindow.top);
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  int width = w->rcWindow.right - w->rcWindow.left, height = w->rcWindow.bottom - w->rcWindow.top;
  RECT r{0, 0, width, height};
  int f = FrameOf(w);
  if (f == kBorder) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  } else if (f > 1) {
    Edge(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    InflateRect(&r, -1, -1);
    Edge(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    InflateRect(&r, -1, -1);
    int fill = (w->style & WS_THICKFRAME) ? (w->active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_3DFACE;
    // The two edge rings have used 2 pixels, and this fills the rest: two more rings for the
    // sizing border of 4, one for the dialog frame of 3.
    for (int i = 2; i < f; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(fill));
      InflateRect(&r, -1, -1);
    }
  }
  // Restart from the frame thickness; from here on r.top moves down past the caption and the menu
  // bar as they are drawn.
  r = RECT{f, f, width - f, height - f};
  int cap = CaptionOf(w);
  if (cap) {
    bool active = w->active;
    // The last caption row is kept for a face-coloured line: 17 rows of caption colour and one of
    // COLOR_3DFACE for a height of 18.
    RECT c{r.left, r.top, r.right, r.top + cap - 1};
    FillRect(dc, &c, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    Fill(dc, r.left, r.top + cap - 1, r.right, r.top + cap, COLOR_3DFACE);
    CaptionButtons b = ButtonsOf(w);
    int textLeft = c.left + 4;
    if (!IsRectEmpty(&b.sys)) {
      // The system-menu icon: a small framed window picture.
      DrawIconPicture(dc, b.sys);
      textLeft = b.sys.right + 2;
    }
    if (!IsRectEmpty(&b.close)) DrawGlyph(dc, b.close, 0, false);
    if (!IsRectEmpty(&b.max)) DrawGlyph(dc, b.max, 1, (w->style & WS_MAXIMIZE) != 0);
    if (!IsRectEmpty(&b.min)) DrawGlyph(dc, b.min, 2, false);
    int textRight = c.right - 4;
    // The title ends 2 pixels before the leftmost button present, whichever buttons the window
    // has.
    for (const RECT* br : {&b.min, &b.max, &b.close})
      if (!IsRectEmpty(br)) textRight = std::min<int>(textRight, br->left - 2);
    RECT t{textLeft, c.top, textRight, c.bottom};
    HGDIOBJ old = SelectObject(dc, CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextA(dc, w->text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    r.top += cap;
  }
  if (w->menu && !(w->style & WS_CHILD)) {
    // The menu bar's place; the menu module draws the items over it.
    Fill(dc, r.left, r.top, r.right, r.top + kMenuBar, COLOR_MENU);
    DrawMenuBarIn(w, dc, RECT{r.left, r.top, r.right, r.top + kMenuBar});
    r.top += kMenuBar;
  }
  int e = EdgeOf(w);
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    RECT edge{r.left, r.top, r.right, r.bottom};
    Edge(dc, edge, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    InflateRect(&edge, -1, -1);
    Edge(dc, edge, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  } else if (e) {
    Edge(dc, r, COLOR_3DSHADOW, COLOR_3DHILIGHT);
  }
  DrawScrollBars(w, dc);
  ReleaseDC(w->hwnd, dc);
}

// The tests run from the inside out, and the first match wins. Scroll bars come before the frame,
// and the caption buttons before the caption that contains them.
int NonClientHitTest(Wnd* w, POINT screen) {
  RECT wr = WindowRectScreen(w);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  // A minimized window acts as caption all over, so it can be dragged by any point.
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  RECT cr = ClientRectScreen(w);
  if (PtInRect(&cr, screen)) return HTCLIENT;
  // The part rectangles are in window coordinates, so the screen point is converted once here.
  POINT p{screen.x - wr.left, screen.y - wr.top};
  int width = wr.right - wr.left, height = wr.bottom - wr.top;
  RECT v = ScrollBarRect(w, SB_VERT), h = ScrollBarRect(w, SB_HORZ);
  if (PtInRect(&v, p)) return HTVSCROLL;
  if (PtInRect(&h, p)) return HTHSCROLL;
  // With both bars shown, the square where they meet belongs to neither; on a sizable top-level
  // window it works as the bottom-right corner.
  if (!IsRectEmpty(&v) && !IsRectEmpty(&h)) {
    RECT box{v.left, h.top, v.right, h.bottom};
    if (PtInRect(&box, p)) return (w->style & WS_THICKFRAME) && !(w->style & WS_CHILD) ? HTBOTTOMRIGHT : HTGROWBOX;
  }
  int f = FrameOf(w);
  if (p.x < f || p.y < f || p.x >= width - f || p.y >= height - f) {
    if (!(w->style & WS_THICKFRAME) || (w->style & WS_MAXIMIZE)) return HTBORDER;
    // A corner reaches 18 pixels along each side, far more than the frame's 4, so it is easy to
    // catch. In a window 200 wide, (10, 2) is the top-left corner, (100, 2) the top edge and (190,
    // 2) the top-right corner.
    const int corner = kCaption;
    bool left = p.x < f, right = p.x >= width - f, top = p.y < f, bottom = p.y >= height - f;
    if (top) return p.x < corner ? HTTOPLEFT : p.x >= width - corner ? HTTOPRIGHT : HTTOP;
    if (bottom) return p.x < corner ? HTBOTTOMLEFT : p.x >= width - corner ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return p.y < corner ? HTTOPLEFT : p.y >= height - corner ? HTBOTTOMLEFT : HTLEFT;
    if (right) return p.y < corner ? HTTOPRIGHT : p.y >= height - corner ? HTBOTTOMRIGHT : HTRIGHT;
  }
  int cap = CaptionOf(w);
  // Frame 4 and caption 18 put the caption in rows 4 to 21, and a menu bar of 18 would take rows
  // 22 to 39.
  if (cap && p.y < f + cap) {
    CaptionButtons b = ButtonsOf(w);
    if (PtInRect(&b.close, p)) return HTCLOSE;
    if (PtInRect(&b.max, p)) return HTMAXBUTTON;
    if (PtInRect(&b.min, p)) return HTMINBUTTON;
    if (PtInRect(&b.sys, p)) return HTSYSMENU;
    return HTCAPTION;
  }
  if (w->menu && !(w->style & WS_CHILD) && p.y < f + cap + kMenuBar) return HTMENU;
  return HTBORDER;
}

// ---- Dragging ----------------------------------------------------------------

namespace {

struct Drag {
  Wnd* w;
  // Kept beside the pointer because a handle can still be checked after the window is gone.
  HWND hwnd;
  int hit;  // HTCAPTION for moving, HTLEFT.. for sizing
  POINT start;
  RECT startRect;  // in the parent's client coordinates
  MINMAXINFO mmi;
  bool done = false;
};

// Works from the starting rectangle and the total distance moved, not from the last step, so
// clamping, or a handler that alters a step, does not build up an error.
void DragTo(Drag& d, POINT pt) {
  int dx = pt.x - d.start.x, dy = pt.y - d.start.y;
  RECT r = d.startRect;
  if (d.hit == HTCAPTION) {
    OffsetRect(&r, dx, dy);
  } else {
    if (d.hit == HTLEFT || d.hit == HTTOPLEFT || d.hit == HTBOTTOMLEFT) r.left += dx;
    if (d.hit == HTRIGHT || d.hit == HTTOPRIGHT || d.hit == HTBOTTOMRIGHT) r.right += dx;
    if (d.hit == HTTOP || d.hit == HTTOPLEFT || d.hit == HTTOPRIGHT) r.top += dy;
    if (d.hit == HTBOTTOM || d.hit == HTBOTTOMLEFT || d.hit == HTBOTTOMRIGHT) r.bottom += dy;
    int minW = d.mmi.ptMinTrackSize.x, minH = d.mmi.ptMinTrackSize.y;
    int maxW = d.mmi.ptMaxTrackSize.x, maxH = d.mmi.ptMaxTrackSize.y;
    auto clampW = [&](bool fromLeft) {
      // The edge opposite the dragged one stays put. With left 100 and right 300, pulling the left
      // edge 150 inwards gives width 50; the minimum of 112 then sets left to 300 - 112 = 188.
      // Where the limits conflict, the maximum wins, being applied last.
      int wdt = r.right - r.left;
      int nw = std::min(std::max(wdt, minW), maxW);
      if (nw != wdt) {
        if (fromLeft)
          r.left = r.right - nw;
        else
          r.right = r.left + nw;
      }
    };
    auto clampH = [&](bool fromTop) {
      int hgt = r.bottom - r.top;
      int nh = std::min(std::max(hgt, minH), maxH);
      if (nh != hgt) {
        if (fromTop)
          r.top = r.bottom - nh;
        else
          r.bottom = r.top + nh;
      }
    };
    clampW(d.hit == HTLEFT || d.hit == HTTOPLEFT || d.hit == HTBOTTOMLEFT);
    clampH(d.hit == HTTOP || d.hit == HTTOPLEFT || d.hit == HTTOPRIGHT);
  }
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (d.hit == HTCAPTION) flags |= SWP_NOSIZE;
  SetWindowPos(d.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

}  // namespace

static void RunDrag(Wnd* w, int hit, POINT start) {
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;  // not started by a press (keyboard moves are not offered)
  if ((w->style & WS_MAXIMIZE) && hit == HTCAPTION) return;
  Drag d{w, w->hwnd, hit, start, w->rcWindow, {}};
  // The defaults go in before WM_GETMINMAXINFO is sent, so a window that ignores the message still
  // gets usable limits. A move never asks, as it keeps the size.
  d.mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  d.mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SIZE s = ScreenSize();
  d.mmi.ptMaxSize = {s.cx, s.cy};
  if (hit != HTCAPTION) Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&d.mmi));
  Send(w, WM_ENTERSIZEMOVE);
  SetCapture(d.hwnd);
  for (;;) {
    // A message dispatched in the last round may have destroyed the window, in which case neither
    // the capture nor WM_EXITSIZEMOVE is touched.
    if (!FromHandleQuiet(d.hwnd)) return;
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // This loop has consumed WM_QUIT, so it is posted again for the outer loop to see.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      DragTo(d, m.pt);
      continue;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      // The release point counts as a last step, so the window ends where the button came up even
      // if no move message preceded it.
      DragTo(d, m.pt);
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      // Escape puts back the rectangle from before the drag.
      SetWindowPos(d.hwnd, nullptr, d.startRect.left, d.startRect.top, d.startRect.right - d.startRect.left,
                   d.startRect.bottom - d.startRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
      continue;  // other input is eaten while dragging
    // Everything else, such as painting and timers, still runs, so windows keep redrawing during
    // the drag.
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // A handler may have passed the capture to another window, which must keep it.
  if (GetCapture() == d.hwnd) ReleaseCapture();
  if (Wnd* still = FromHandleQuiet(d.hwnd)) Send(still, WM_EXITSIZEMOVE);
}

// A caption button pressed: it acts when released over it.
static bool TrackCaptionButton(Wnd* w, int hit) {
  HWND hwnd = w->hwnd;
  SetCapture(hwnd);
  bool inside = true;
  for (;;) {
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      inside = false;
      break;
    }
    Wnd* cur = FromHandleQuiet(hwnd);
    if (!cur) return false;
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      // The window may have moved or changed during the loop, so the release point is tested
      // against its present layout.
      inside = NonClientHitTest(cur, m.pt) == hit;
      break;
    }
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || m.message == WM_NCMOUSEMOVE) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  // WM_CAPTURECHANGED handlers run inside ReleaseCapture and may destroy the window, hence the
  // second look at the handle.
  return inside && IsWindow(hwnd);
}

LRESULT DefNcLButtonDown(Wnd* w, WPARAM hit, POINT pt) {
  LPARAM lp = MAKELPARAM(pt.x, pt.y);
  switch (static_cast<int>(hit)) {
    case HTMENU:
      if (w->menu && !(w->style & WS_CHILD)) Send(w, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lp);
      break;
    case HTCAPTION: {
      Wnd* top = TopLevelOf(w);
      // The window comes to the front before the move loop starts, so it is active while being
      // dragged.
      if (top && top != ActiveWnd() && IsTopLevel(w)) ActivateWindow(top, WA_CLICKACTIVE);
      Send(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
      break;
    }
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
      // Edge numbers start at 1 so that 0 can mean a plain SC_SIZE: HTLEFT gives 0xF001 and
      // HTBOTTOMRIGHT 0xF008.
      Send(w, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lp);
      break;
    case HTVSCROLL: Send(w, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lp); break;
    case HTHSCROLL: Send(w, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lp); break;
    case HTCLOSE:
      // Sent as WM_SYSCOMMAND rather than acted on directly, so the window procedure can refuse or
      // replace the close.
      if (TrackCaptionButton(w, HTCLOSE)) SendMessageA(w->hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
      break;
    case HTMAXBUTTON:
      if (TrackCaptionButton(w, HTMAXBUTTON))
        SendMessageA(w->hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
      break;
    case HTMINBUTTON:
      if (TrackCaptionButton(w, HTMINBUTTON)) SendMessageA(w->hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lp);
      break;
  }
  return 0;
}

LRESULT DefSysCommand(Wnd* w, WPARAM cmd, LPARAM lParam) {
  // The coordinates are unpacked as signed values, as a point may lie left of or above the screen
  // origin.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (cmd & 0xFFF0) {
    case SC_CLOSE: Send(w, WM_CLOSE); break;
    case SC_MINIMIZE: ShowWindow(w->hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(w->hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(w->hwnd, SW_RESTORE); break;
    case SC_MOVE:
      // A bare SC_MOVE carries no hit code and does nothing, since the loop needs a held button to
      // follow.
      if ((cmd & 0x0F) == HTCAPTION) RunDrag(w, HTCAPTION, pt);
      break;
    case SC_SIZE: {
      int edge = static_cast<int>(cmd & 0x0F);
      // Reverses the packing done on the press: 3 becomes HTLEFT + 2 = 12, HTTOP. Other values are
      // ignored.
      if (edge >= 1 && edge <= 8) RunDrag(w, HTLEFT + edge - 1, pt);
      break;
    }
    case SC_KEYMENU:
      // For this command lParam holds the key pressed rather than a point, so it is passed on
      // whole.
      if (w->menu && !(w->style & WS_CHILD)) TrackMenuBarKeyboard(w, static_cast<WPARAM>(lParam));
      break;
    case SC_MOUSEMENU:
      if (w->menu && !(w->style & WS_CHILD)) TrackMenuBarMouse(w, pt);
      break;
    case SC_VSCROLL: TrackScrollBar(w, SB_VERT, pt); break;
    case SC_HSCROLL: TrackScrollBar(w, SB_HORZ, pt); break;
  }
  return 0;
}

}  // namespace user
