// Window rectangles and coordinate mapping, the frame arithmetic of the
// layer's classic non-client parts, SetWindowPos (with WM_WINDOWPOSCHANGING
// whose changes are applied, WM_NCCALCSIZE and WM_WINDOWPOSCHANGED, which
// DefWindowProc turns into WM_SIZE and WM_MOVE), ShowWindow and placement.
#include <algorithm>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

namespace user {

// Not Win32 numbers exposed to the program: WINDOWPOS flags that tell
// DefWindowProc whether the client area moved or changed size.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

SIZE ScreenSize() {
  int w = 800, h = 600;
  int hw = 0, hh = 0;
  HostScreenSize(&hw, &hh);
  return SIZE{std::max(w, hw), std::max(h, hh)};
}

POINT ScreenOrigin(const Wnd* w) {
  POINT p{0, 0};
  for (const Wnd* a = w->parent; a && a != Desktop(); a = a->parent) {
    p.x += a->rcClient.left;
    p.y += a->rcClient.top;
  }
  return p;
}

RECT WindowRectScreen(const Wnd* w) {
  POINT o = ScreenOrigin(w);
  RECT r = w->rcWindow;
  OffsetRect(&r, o.x, o.y);
  return r;
}

RECT ClientRectScreen(const Wnd* w) {
  POINT o = ScreenOrigin(w);
  RECT r = w->rcClient;
  OffsetRect(&r, o.x, o.y);
  return r;
}

RECT WindowRectInTop(const Wnd* w) {
  const Wnd* top = TopLevelOf(const_cast<Wnd*>(w));
  RECT r = WindowRectScreen(w);
  if (top) OffsetRect(&r, -top->rcWindow.left, -top->rcWindow.top);
  return r;
}

RECT ClientRectInTop(const Wnd* w) {
  const Wnd* top = TopLevelOf(const_cast<Wnd*>(w));
  RECT r = ClientRectScreen(w);
  if (top) OffsetRect(&r, -top->rcWindow.left, -top->rcWindow.top);
  return r;
}

bool IsVisibleChain(const Wnd* w) {
  for (; w && w != Desktop(); w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return w == Desktop();
}

// Frame widths of DefWindowProc's WM_NCCALCSIZE, from the styles alone.
static int FrameWidth(DWORD style, DWORD exStyle) {
  int f = 0;
  if (style & WS_THICKFRAME)
    f = kSizingBorder;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    f = kDialogFrame;
  else if (style & WS_BORDER)
    f = kBorder;
  if (exStyle & WS_EX_CLIENTEDGE) f += 2;
  if (exStyle & WS_EX_STATICEDGE) f += 1;
  return f;
}

static int CaptionHeight(DWORD style, DWORD exStyle) {
  if ((style & WS_CAPTION) != WS_CAPTION) return 0;
  return (exStyle & WS_EX_TOOLWINDOW) ? 14 : kCaption;
}

static bool HasMenuBar(const Wnd* w) { return w->menu && !(w->style & WS_CHILD); }

void ApplyNonClientMetrics(Wnd* w, RECT* r) {
  if (w->style & WS_MINIMIZE) {
    r->right = r->left;
    r->bottom = r->top;
    return;
  }
  int f = FrameWidth(w->style, w->exStyle);
  r->left += f;
  r->right -= f;
  r->top += f + CaptionHeight(w->style, w->exStyle);
  r->bottom -= f;
  if (HasMenuBar(w)) r->top += kMenuBar;
  if (HasScrollBar(w, SB_VERT)) r->right -= kScrollBar;
  if (HasScrollBar(w, SB_HORZ)) r->bottom -= kScrollBar;
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
}

void RecalcClient(Wnd* w, bool sendNcCalc) {
  RECT r = w->rcWindow;
  if (sendNcCalc) {
    Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    if (w->dead) return;
  } else {
    ApplyNonClientMetrics(w, &r);
  }
  w->rcClient = r;
}

Wnd* ChildFromPoint(Wnd* parent, POINT pt, UINT flags) {
  for (Wnd* c : parent->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&c->rcWindow, pt)) return c;
  }
  return nullptr;
}

// The deepest visible child under the screen point, descending from `found`;
// at the first level only the children after `after` (in Z order) count when
// it is given. A disabled child stops the search at its parent unless
// disabled windows are included, as mouse input does.
static Wnd* DeepestBelow(Wnd* found, POINT pt, bool includeDisabled, const Wnd* after) {
  for (;;) {
    RECT client = ClientRectScreen(found);
    if (!PtInRect(&client, pt)) break;
    POINT local{pt.x - client.left, pt.y - client.top};
    Wnd* next = nullptr;
    bool skipping = after != nullptr;
    for (Wnd* c : found->children) {
      if (skipping) {
        skipping = c != after;
        continue;
      }
      if (!(c->style & WS_VISIBLE)) continue;
      if (PtInRect(&c->rcWindow, local)) {
        next = c;
        break;
      }
    }
    after = nullptr;
    if (!next) break;
    if (!includeDisabled && (next->style & WS_DISABLED)) break;
    found = next;
  }
  return found;
}

// The window a user would point at: the topmost visible top-level window under
// the point, then the deepest visible child.
Wnd* DeepestFromScreenPoint(POINT pt, bool includeDisabled) {
  Wnd* found = nullptr;
  for (Wnd* t : Desktop()->children) {
    if (!(t->style & WS_VISIBLE)) continue;
    if (PtInRect(&t->rcWindow, pt)) {
      found = t;
      break;
    }
  }
  if (!found) return nullptr;
  return DeepestBelow(found, pt, includeDisabled, nullptr);
}

// Where the point goes when `transparent` (a child) answers HTTRANSPARENT: to
// the deepest window under it among the siblings below it in Z order, else to
// its parent. A group box drawn around radio buttons so hands the click on to
// the button inside it.
Wnd* NextBelowTransparent(Wnd* transparent, POINT pt, bool includeDisabled) {
  return DeepestBelow(transparent->parent, pt, includeDisabled, transparent);
}

// Windows with a caption get the desktop's decoration when a window manager
// runs to draw it; the others (popup menus, tooltips, captionless popups,
// and every window when no manager runs) are shown whole, with the frame
// and caption the layer draws (nonclient.cpp).
bool HasDesktopFrame(const Wnd* w) {
  return (w->style & WS_CAPTION) == WS_CAPTION && HostWindowManagerRunning();
}

static void UpdateHostGeometry(Wnd* w) {
  if (!IsTopLevel(w)) return;
  EnsureSurface(w);
  if (!w->host) return;
  // The desktop draws its own caption and borders: show the client area with
  // the menu bar (and scroll bars, which lie outside the client rectangle).
  bool decorated = HasDesktopFrame(w);
  int f = decorated ? FrameWidth(w->style, w->exStyle) : 0;
  int cap = decorated ? CaptionHeight(w->style, w->exStyle) : 0;
  RECT r = w->rcWindow;
  int width = std::max<int>(1, (r.right - r.left) - 2 * f);
  int height = std::max<int>(1, (r.bottom - r.top) - 2 * f - cap);
  HostTopWindowSetGeometry(w->host, w->surface, r.left + f, r.top + f + cap, width, height, f, f + cap);
}

// After a z-order change: the parts of siblings that were below the window
// (`before` is the old order, top-most first) and are now above it, where
// the window covered them, are invalidated.
static void ExposeSiblingsUncovered(Wnd* w, const std::vector<Wnd*>& before, const RECT& oldWindow) {
  auto oldAt = std::find(before.begin(), before.end(), w);
  if (oldAt == before.end()) return;
  std::vector<Wnd*> now = w->parent->children;
  auto newAt = std::find(now.begin(), now.end(), w);
  for (auto it = now.begin(); it != newAt; ++it) {
    Wnd* s = *it;
    if (!(s->style & WS_VISIBLE)) continue;
    if (std::find(oldAt + 1, before.end(), s) == before.end()) continue;  // it was above already
    RECT shown;
    if (IntersectRect(&shown, &s->rcWindow, &oldWindow)) InvalidateChildArea(s, shown);
  }
}

bool SetPos(Wnd* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (w == Desktop()) return false;
  WndRef keep(w);
  WINDOWPOS wp{w->hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    wp.x = w->rcWindow.left;
    wp.y = w->rcWindow.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rcWindow.right - w->rcWindow.left;
    wp.cy = w->rcWindow.bottom - w->rcWindow.top;
  }
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;

  if (!(wp.flags & SWP_NOSENDCHANGING)) {
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (w->dead) return false;
  }
  RECT oldWindow = w->rcWindow;
  RECT oldClient = w->rcClient;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  RECT newWindow{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  if (wp.flags & SWP_NOMOVE) OffsetRect(&newWindow, oldWindow.left - newWindow.left, oldWindow.top - newWindow.top);
  if (wp.flags & SWP_NOSIZE) {
    newWindow.right = newWindow.left + (oldWindow.right - oldWindow.left);
    newWindow.bottom = newWindow.top + (oldWindow.bottom - oldWindow.top);
  }

  bool sized = !EqualRect(&newWindow, &oldWindow) &&
               ((newWindow.right - newWindow.left) != (oldWindow.right - oldWindow.left) ||
                (newWindow.bottom - newWindow.top) != (oldWindow.bottom - oldWindow.top));
  bool moved = newWindow.left != oldWindow.left || newWindow.top != oldWindow.top;

  RECT newClient;
  if (sized || moved || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS ncp{};
    ncp.rgrc[0] = newWindow;
    ncp.rgrc[1] = oldWindow;
    ncp.rgrc[2] = oldClient;
    ncp.lppos = &wp;
    Send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&ncp));
    if (w->dead) return false;
    newClient = ncp.rgrc[0];
  } else {
    newClient = oldClient;
  }

  // Before the change: the area the window covered must be drawn again.
  bool redraw = !(wp.flags & SWP_NOREDRAW);
  if (redraw && wasVisible && w->parent && (sized || moved || (wp.flags & SWP_HIDEWINDOW)))
    InvalidateParentArea(w, oldWindow);

  w->rcWindow = newWindow;
  w->rcClient = newClient;
  if (!(wp.flags & SWP_NOZORDER) && w->parent) {
    std::vector<Wnd*> before = w->parent->children;
    LinkAt(w->parent, w, wp.hwndInsertAfter);
    // Siblings the window no longer covers show more of themselves: those
    // parts are drawn again even when the window itself is not redrawn
    // (SWP_NOREDRAW spares only the window and its parent), or the screen
    // would keep the old pixels.
    if (wasVisible) ExposeSiblingsUncovered(w, before, oldWindow);
  }
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  bool visible = (w->style & WS_VISIBLE) != 0;

  bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                     (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
  bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;

  if (IsTopLevel(w)) {
    UpdateHostGeometry(w);
    if (w->host) {
      // A window that became the active one while still hidden (a message
      // box whose WM_INITDIALOG set the focus) takes the desktop's keyboard
      // as it appears: activating it again later changes nothing in the
      // layer, so nothing else would tell the desktop.
      if (wp.flags & SWP_SHOWWINDOW)
        HostTopWindowShow(w->host, true, !(wp.flags & SWP_NOACTIVATE) || w == ActiveWnd());
      if (wp.flags & SWP_HIDEWINDOW) HostTopWindowShow(w->host, false, false);
      if (!(wp.flags & SWP_NOZORDER) && visible) RaiseHostWindow(w);
    }
  }

  if (redraw && visible) {
    bool whole = sized || moved || (wp.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) ||
                 !(wp.flags & SWP_NOZORDER);
    if (whole) {
      // A moved window is drawn again rather than copied; new contents of a
      // resized window are drawn by its own WM_PAINT (and its children's).
      Invalidate(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      if (w->parent && !(wp.flags & SWP_NOZORDER)) InvalidateParentArea(w, newWindow);
    }
  }
  if (visible != wasVisible) MarkSurfaceDirty(w);

  if (!clientSized) wp.flags |= kNoClientSize;
  if (!clientMoved) wp.flags |= kNoClientMove;
  wp.x = newWindow.left;
  wp.y = newWindow.top;
  wp.cx = newWindow.right - newWindow.left;
  wp.cy = newWindow.bottom - newWindow.top;
  Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return !w->dead;
}

// DefWindowProc's WM_WINDOWPOSCHANGED.
void DefPosChanged(Wnd* w, const WINDOWPOS* wp) {
  if (!(wp->flags & kNoClientSize)) {
    WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
    Send(w, WM_SIZE, kind, MAKELPARAM(w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top));
    if (w->dead) return;
  }
  if (!(wp->flags & kNoClientMove)) Send(w, WM_MOVE, 0, MAKELPARAM(w->rcClient.left, w->rcClient.top));
}

}  // namespace user

using namespace user;

BOOL GetWindowRect(HWND hwnd, LPRECT r) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !r) return FALSE;
  *r = WindowRectScreen(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT r) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !r) return FALSE;
  *r = RECT{0, 0, w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !p) return FALSE;
  RECT c = ClientRectScreen(w);
  p->x += c.left;
  p->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !p) return FALSE;
  RECT c = ClientRectScreen(w);
  p->x -= c.left;
  p->y -= c.top;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow()) {
    Wnd* w = FromHandle(from);
    if (!w) return 0;
    RECT c = ClientRectScreen(w);
    a = {c.left, c.top};
  }
  if (to && to != GetDesktopWindow()) {
    Wnd* w = FromHandle(to);
    if (!w) return 0;
    RECT c = ClientRectScreen(w);
    b = {c.left, c.top};
  }
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  SetLastError(0);
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND WindowFromPoint(POINT pt) {
  Wnd* w = DeepestFromScreenPoint(pt, true);
  return w ? w->hwnd : nullptr;
}

HWND ChildWindowFromPointEx(HWND hParent, POINT pt, UINT flags) {
  Wnd* p = FromHandle(hParent);
  if (!p) return nullptr;
  RECT client{0, 0, p->rcClient.right - p->rcClient.left, p->rcClient.bottom - p->rcClient.top};
  if (!PtInRect(&client, pt)) return nullptr;
  Wnd* c = ChildFromPoint(p, pt, flags);
  return c ? c->hwnd : hParent;
}

HWND ChildWindowFromPoint(HWND hParent, POINT pt) { return ChildWindowFromPointEx(hParent, pt, CWP_ALL); }

BOOL AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD exStyle) {
  if (!r) return FALSE;
  if ((style & WS_CAPTION) == WS_CAPTION || (exStyle & WS_EX_DLGMODALFRAME) || (style & WS_THICKFRAME))
    exStyle |= WS_EX_WINDOWEDGE;
  int f = FrameWidth(style, exStyle);
  r->left -= f;
  r->right += f;
  r->top -= f + CaptionHeight(style, exStyle) + (menu ? kMenuBar : 0);
  r->bottom += f;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT r, DWORD style, BOOL menu) { return AdjustWindowRectEx(r, style, menu, 0); }

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER) && after != HWND_TOP && after != HWND_BOTTOM && after != HWND_TOPMOST &&
      after != HWND_NOTOPMOST) {
    Wnd* a = FromHandle(after);
    if (!a || a->parent != w->parent) return FALSE;
  }
  if (!(flags & SWP_NOZORDER)) {
    if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  }
  bool activate = !(flags & SWP_NOACTIVATE) && IsTopLevel(w) && ((flags & SWP_SHOWWINDOW) || (w->style & WS_VISIBLE));
  if (!SetPos(w, after, x, y, cx, cy, flags)) return IsWindow(hwnd);
  if (activate && !(w->style & WS_DISABLED) && (w->style & WS_VISIBLE)) ActivateWindow(w, WA_ACTIVE);
  // A child window moved, sized or shown without SWP_NOACTIVATE hears
  // WM_CHILDACTIVATE (the MDI children activate themselves on it).
  if (!(flags & SWP_NOACTIVATE) && (w->style & WS_CHILD) && (w->style & WS_VISIBLE) && FromHandleQuiet(hwnd))
    Send(w, WM_CHILDACTIVATE);
  if (flags & SWP_HIDEWINDOW && w == ActiveWnd()) ActivateWindow(nullptr, WA_INACTIVE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

static RECT MaximisedRect(Wnd* w) {
  int f = FrameWidth(w->style, w->exStyle);
  RECT r;
  if (IsTopLevel(w)) {
    SIZE s = ScreenSize();
    MINMAXINFO mmi{};
    mmi.ptMaxSize = {s.cx + 2 * f, s.cy + 2 * f};
    mmi.ptMaxPosition = {-f, -f};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    r = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
             mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  } else {
    Wnd* p = w->parent;
    int pw = p->rcClient.right - p->rcClient.left, ph = p->rcClient.bottom - p->rcClient.top;
    MINMAXINFO mmi{};
    int cap = CaptionHeight(w->style, w->exStyle);
    mmi.ptMaxSize = {pw + 2 * f, ph + 2 * f + cap};
    mmi.ptMaxPosition = {-f, -f - cap};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    r = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
             mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  }
  return r;
}

static RECT MinimisedRect(Wnd* w) {
  if (IsTopLevel(w)) return RECT{-32000, -32000, -32000 + 160, -32000 + 24};
  Wnd* p = w->parent;
  int ph = p->rcClient.bottom - p->rcClient.top;
  int n = 0;
  for (Wnd* c : p->children)
    if (c != w && (c->style & WS_MINIMIZE)) ++n;
  return RECT{n * 160, ph - 24, n * 160 + 160, ph};
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  Wnd* w = FromHandle(hwnd);
  if (!w || w == Desktop()) return FALSE;
  WndRef keep(w);
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  bool show = true, activate = false;
  DWORD newState = w->style & (WS_MAXIMIZE | WS_MINIMIZE);
  switch (cmd) {
    case SW_HIDE: show = false; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      newState = 0;
      activate = true;
      break;
    // An already visible window stays as it is: SW_SHOW does not activate
    // it (an MDI frame showing all its children must not make each active
    // in turn, leaving the bottom one active under the one in front).
    case SW_SHOW: activate = !wasVisible; break;
    case SW_SHOWNA: break;
    case SW_SHOWNOACTIVATE: newState = 0; break;  // the most recent size and position, like SW_SHOWNORMAL
    case SW_SHOWMAXIMIZED:
      newState = WS_MAXIMIZE;
      activate = true;
      break;
    case SW_SHOWMINIMIZED:
      newState = WS_MINIMIZE;
      activate = true;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: newState = WS_MINIMIZE; break;
    default: return wasVisible;
  }
  if (show != wasVisible) {
    Send(w, WM_SHOWWINDOW, show, 0);
    if (w->dead) return wasVisible;
  }
  DWORD oldState = w->style & (WS_MAXIMIZE | WS_MINIMIZE);
  int x = 0, y = 0, cx = 0, cy = 0;
  // Maximising a window that is maximised already fits it to its parent's
  // client area again (the MDI client does so when it is resized).
  bool refit = show && newState == WS_MAXIMIZE && oldState == WS_MAXIMIZE;
  if (show && (newState != oldState || refit)) {
    if (!oldState) w->rcNormal = w->rcWindow;
    w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | newState;
    RECT r = newState == WS_MAXIMIZE ? MaximisedRect(w) : newState == WS_MINIMIZE ? MinimisedRect(w) : w->rcNormal;
    if (w->dead) return wasVisible;
    x = r.left;
    y = r.top;
    cx = r.right - r.left;
    cy = r.bottom - r.top;
    flags |= SWP_FRAMECHANGED;
  } else {
    flags |= SWP_NOMOVE | SWP_NOSIZE;
  }
  if (show)
    flags |= SWP_SHOWWINDOW;
  else
    flags |= SWP_HIDEWINDOW;
  bool wasActive = w == ActiveWnd();
  SetPos(w, nullptr, x, y, cx, cy, flags);
  if (w->dead) return wasVisible;
  if (IsTopLevel(w)) {
    if (show && activate && !(w->style & WS_DISABLED)) ActivateWindow(w, WA_ACTIVE);
    if (!show && wasActive) {
      // Activation passes to the owner, else to the next visible window.
      Wnd* next = w->owner && (w->owner->style & WS_VISIBLE) ? w->owner : nullptr;
      if (!next)
        for (Wnd* t : Desktop()->children)
          if (t != w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
            next = t;
            break;
          }
      ActivateWindow(next, WA_ACTIVE);
    }
    if (show && newState == WS_MINIMIZE && w == ActiveWnd()) SetFocusTo(nullptr);
  } else if (show && activate && (w->style & WS_CHILD) && (w->exStyle & WS_EX_MDICHILD)) {
    Send(w, WM_CHILDACTIVATE);
  } else if (!show) {
    Wnd* f = FocusWnd();
    for (Wnd* a = f; a; a = a->parent)
      if (a == w) {
        SetFocusTo(w->parent);
        break;
      }
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Wnd* w = FromHandleQuiet(hwnd);
  return w && IsVisibleChain(w);
}

BOOL IsIconic(HWND hwnd) {
  Wnd* w = FromHandleQuiet(hwnd);
  return w && (w->style & WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND hwnd) {
  Wnd* w = FromHandleQuiet(hwnd);
  return w && (w->style & WS_MAXIMIZE) != 0;
}

BOOL OpenIcon(HWND hwnd) { return ShowWindow(hwnd, SW_RESTORE), IsWindow(hwnd); }
BOOL CloseWindow(HWND hwnd) { return ShowWindow(hwnd, SW_MINIMIZE), IsWindow(hwnd); }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !p) return FALSE;
  p->length = sizeof *p;
  p->flags = 0;
  p->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (!(w->style & WS_VISIBLE)) p->showCmd = p->showCmd == SW_SHOWNORMAL ? SW_HIDE : p->showCmd;
  p->ptMinPosition = {-1, -1};
  p->ptMaxPosition = {-1, -1};
  p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->rcNormal : w->rcWindow;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !p) return FALSE;
  const RECT& r = p->rcNormalPosition;
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
    w->rcNormal = r;
  else
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, static_cast<int>(p->showCmd));
  return TRUE;
}

// Deferred positioning: kept simple, each change is applied at once by
// EndDeferWindowPos in the order given.
namespace {
struct DeferEntry {
  HWND hwnd, after;
  int x, y, cx, cy;
  UINT flags;
};
std::map<uintptr_t, std::vector<DeferEntry>>& Defers() {
  static std::map<uintptr_t, std::vector<DeferEntry>> d;
  return d;
}
uintptr_t g_nextDefer = 0x5D000001;
}  // namespace

HDWP BeginDeferWindowPos(int) {
  uintptr_t id = g_nextDefer++;
  Defers()[id];
  return reinterpret_cast<HDWP>(id);
}

HDWP DeferWindowPos(HDWP h, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto it = Defers().find(reinterpret_cast<uintptr_t>(h));
  if (it == Defers().end() || !IsWindow(hwnd)) return nullptr;
  it->second.push_back({hwnd, after, x, y, cx, cy, flags});
  return h;
}

BOOL EndDeferWindowPos(HDWP h) {
  auto it = Defers().find(reinterpret_cast<uintptr_t>(h));
  if (it == Defers().end()) return FALSE;
  auto list = std::move(it->second);
  Defers().erase(it);
  for (auto& e : list) SetWindowPos(e.hwnd, e.after, e.x, e.y, e.cx, e.cy, e.flags);
  return TRUE;
}
