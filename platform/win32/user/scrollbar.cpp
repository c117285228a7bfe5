// The standard scroll bars of a window: range, page, position and the
// enabled arrows; their place in the non-client area, how they are drawn,
// and tracking a click or drag on them, which sends WM_VSCROLL/WM_HSCROLL
// (arrows and page areas repeat while the button is held; the thumb sends
// SB_THUMBTRACK while dragged and SB_THUMBPOSITION when let go, with 16-bit
// positions; SB_ENDSCROLL closes every action).
#include <algorithm>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"

namespace user {
namespace {

// Keeps the scroll state of a window's two standard bars and turns it into geometry, drawing and
// scroll messages. The public calls reach the state through State; SetInfo clamps what it stores
// and shows or hides the bar. LayoutOf derives arrows and thumb from that state, and drawing, hit
// testing and dragging share it, so what is painted matches what is clicked. TrackScrollBar runs
// its own message loop until the button is let go, and looks the window up again by handle because
// a handler may destroy it. SB_CTL calls go to the hooks held here.
const UserScrollBarControlHooks* g_ctlHooks = nullptr;

constexpr UINT_PTR kRepeatTimer = 0xFFF1;  // never seen by the program: the tracking loop eats it
// Both delays are in milliseconds: a pause after the first step, then quick repeats.
constexpr UINT kFirstDelay = 400;
constexpr UINT kRepeatDelay = 50;

ScrollBarState& State(Wnd* w, int bar) { return bar == SB_VERT ? w->vscroll : w->hscroll; }

// Highest position the thumb can reach, where the last page is in view: 0..99 with page 10 gives
// 90. A page of 0 counts as 1, giving 99, and the result does not fall below the minimum.
int MaxPos(const ScrollBarState& s) {
  int page = s.page ? static_cast<int>(s.page) : 1;
  return std::max(s.min, s.max - page + 1);
}

enum Part { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

struct Layout {
  RECT bar{};  // window coordinates
  bool vertical = true;
  int length = 0;
  int arrow = 0;
  int thumbStart = 0, thumbLen = 0;  // offsets along the bar; thumbLen 0 when none
};

// Computes arrows and thumb along the bar; INT32_MIN means use the stored position. For a 160
// pixel track, range 0..99 and page 25, the thumb is 160 * 25 / 100 = 40 long. Position 30 of at
// most 75 then puts it (160 - 40) * 30 / 75 = 48 pixels past the arrow.
Layout LayoutOf(Wnd* w, int bar, int posOverride = INT32_MIN) {
  Layout l;
  l.bar = ScrollBarRect(w, bar);
  l.vertical = bar == SB_VERT;
  l.length = l.vertical ? l.bar.bottom - l.bar.top : l.bar.right - l.bar.left;
  // On a short bar the two arrows split the length instead of overlapping.
  l.arrow = std::min(kScrollBar, l.length / 2);
  const ScrollBarState& s = State(w, bar);
  int track = l.length - 2 * l.arrow;
  int range = s.max - s.min + 1;
  // Leaves thumbLen 0 when there is no room, nothing to scroll or both arrows are disabled.
  if (track <= 0 || range <= 0 || s.disabled == ESB_DISABLE_BOTH || (s.page && static_cast<int>(s.page) >= range))
    return l;
  // The product is taken in 64 bits because large ranges would overflow an int. Eight pixels is
  // the least a proportional thumb shrinks to.
  int thumb = s.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * s.page / range)) : kScrollBar;
  if (thumb > track) return l;
  int pos = posOverride == INT32_MIN ? s.pos : posOverride;
  int maxPos = MaxPos(s);
  int offset = maxPos > s.min ? static_cast<int>(static_cast<long long>(track - thumb) * (pos - s.min) / (maxPos - s.min)) : 0;
  l.thumbStart = l.arrow + std::min(std::max(offset, 0), track - thumb);
  l.thumbLen = thumb;
  return l;
}

Part PartAt(const Layout& l, POINT p) {
  if (!PtInRect(&l.bar, p)) return kNone;
  int at = l.vertical ? p.y - l.bar.top : p.x - l.bar.left;
  if (at < l.arrow) return kLineUp;
  if (at >= l.length - l.arrow) return kLineDown;
  // Without a thumb the track is dead, but the arrows tested above still answer.
  if (!l.thumbLen) return kNone;
  if (at < l.thumbStart) return kPageUp;
  if (at >= l.thumbStart + l.thumbLen) return kPageDown;
  return kThumb;
}

void Fill(HDC dc, RECT r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// The dark edges are drawn after the light ones and run full length, so they own the shared
// corners.
void Raised(HDC dc, RECT r) {
  Fill(dc, r, COLOR_3DFACE);
  auto line = [&](int l, int t, int rr, int b, int c) { Fill(dc, RECT{l, t, rr, b}, c); };
  line(r.left, r.top, r.right - 1, r.top + 1, COLOR_3DLIGHT);
  line(r.left, r.top, r.left + 1, r.bottom - 1, COLOR_3DLIGHT);
  line(r.left, r.bottom - 1, r.right, r.bottom, COLOR_3DDKSHADOW);
  line(r.right - 1, r.top, r.right, r.bottom, COLOR_3DDKSHADOW);
  line(r.left + 1, r.top + 1, r.right - 2, r.top + 2, COLOR_3DHILIGHT);
  line(r.left + 1, r.top + 1, r.left + 2, r.bottom - 2, COLOR_3DHILIGHT);
  line(r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_3DSHADOW);
  line(r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, COLOR_3DSHADOW);
}

// An arrow button with a small triangle pointing: 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC dc, RECT r, int dir, bool enabled) {
  Raised(dc, r);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // Builds the triangle from four slices one pixel thick: 1, 3, 5 and 7 long for up and left, the
  // reverse for down and right.
  for (int i = 0; i < 4; ++i) {
    RECT s;
    switch (dir) {
      case 0: s = RECT{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}; break;
      case 1: s = RECT{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}; break;
      case 2: s = RECT{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}; break;
      default: s = RECT{cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i}; break;
    }
    FillRect(dc, &s, ink);
  }
}

void DrawBar(Wnd* w, HDC dc, int bar, int posOverride = INT32_MIN) {
  Layout l = LayoutOf(w, bar, posOverride);
  if (IsRectEmpty(&l.bar)) return;
  const ScrollBarState& s = State(w, bar);
  RECT a1 = l.bar, a2 = l.bar, track = l.bar;
  if (l.vertical) {
    a1.bottom = a1.top + l.arrow;
    a2.top = a2.bottom - l.arrow;
    track.top = a1.bottom;
    track.bottom = a2.top;
  } else {
    a1.right = a1.left + l.arrow;
    a2.left = a2.right - l.arrow;
    track.left = a1.right;
    track.right = a2.left;
  }
  // A range with a single value grays both arrows, whatever the disabled flags say.
  bool anyRange = s.max > s.min;
  Arrow(dc, a1, l.vertical ? 0 : 2, anyRange && !(s.disabled & ESB_DISABLE_LTUP));
  Arrow(dc, a2, l.vertical ? 1 : 3, anyRange && !(s.disabled & ESB_DISABLE_RTDN));
  if (!IsRectEmpty(&track)) Fill(dc, track, COLOR_SCROLLBAR);
  if (l.thumbLen) {
    RECT t = l.bar;
    if (l.vertical) {
      t.top = l.bar.top + l.thumbStart;
      t.bottom = t.top + l.thumbLen;
    } else {
      t.left = l.bar.left + l.thumbStart;
      t.right = t.left + l.thumbLen;
    }
    Raised(dc, t);
  }
}

// A posOverride moves only the painted thumb; the stored position stays as it is.
void RedrawBar(Wnd* w, int bar, int posOverride = INT32_MIN) {
  if (!IsVisibleChain(w) || !HasScrollBar(w, bar)) return;
  HDC dc = MakeDC(w, false, nullptr);
  if (!dc) return;
  DrawBar(w, dc, bar, posOverride);
  ReleaseDC(w->hwnd, dc);
}

void SetBarShown(Wnd* w, int bar, bool show) {
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // Without this check each range update would recompute the frame even when the bar stays as it
  // was.
  if (((w->style & bit) != 0) == show) return;
  if (show)
    w->style |= bit;
  else
    w->style &= ~bit;
  SetWindowPos(w->hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Stores the fields named in the mask, clamps them and returns the resulting position, which may
// differ from the one asked for.
int SetInfo(Wnd* w, int bar, const SCROLLINFO* si, BOOL redraw) {
  ScrollBarState& s = State(w, bar);
  if (si->fMask & SIF_RANGE) {
    s.min = si->nMin;
    s.max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) s.page = si->nPage;
  if (si->fMask & SIF_POS) s.pos = si->nPos;
  int range = s.max - s.min + 1;
  if (range < 0) range = 0;
  // The page is clamped before the position because MaxPos depends on it. With 0..99 and page 10,
  // a requested 95 becomes 90.
  if (s.page > static_cast<UINT>(range)) s.page = static_cast<UINT>(range);
  s.pos = std::min(std::max(s.pos, s.min), MaxPos(s));
  // A change of position alone does not show or hide the bar.
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    // A bar with nothing to scroll goes away (or is disabled when asked).
    bool scrollable = s.max > s.min && (s.page == 0 || static_cast<int>(s.page) < range);
    if (si->fMask & SIF_DISABLENOSCROLL) {
      // Only a fully disabled bar is enabled again; a single arrow the program disabled stays so.
      if (!scrollable) s.disabled = ESB_DISABLE_BOTH;
      else if (s.disabled == ESB_DISABLE_BOTH) s.disabled = 0;
      SetBarShown(w, bar, true);
    } else {
      SetBarShown(w, bar, scrollable);
    }
  }
  if (redraw) RedrawBar(w, bar);
  return s.pos;
}

// Accepts just the two standard bars; SB_CTL and SB_BOTH fail with ERROR_INVALID_PARAMETER.
Wnd* Target(HWND hwnd, int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return FromHandle(hwnd);
}

}  // namespace

bool HasScrollBar(const Wnd* w, int bar) { return (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0; }

// The bars lie just outside the client area, to its right and below it. Subtracting the window
// origin gives window coordinates: a client right edge at 380 in a window starting at 100 puts the
// vertical bar at 280. A missing bar or a minimized window gives an empty rectangle, which drawing
// and hit testing treat as no bar.
RECT ScrollBarRect(Wnd* w, int bar) {
  if (!HasScrollBar(w, bar) || (w->style & WS_MINIMIZE)) return RECT{};
  RECT c = w->rcClient;
  OffsetRect(&c, -w->rcWindow.left, -w->rcWindow.top);
  if (bar == SB_VERT) return RECT{c.right, c.top, c.right + kScrollBar, c.bottom};
  return RECT{c.left, c.bottom, c.right, c.bottom + kScrollBar};
}

void DrawScrollBars(Wnd* w, HDC dc) {
  DrawBar(w, dc, SB_VERT);
  DrawBar(w, dc, SB_HORZ);
  RECT v = ScrollBarRect(w, SB_VERT), h = ScrollBarRect(w, SB_HORZ);
  // Fills the corner square that belongs to neither bar.
  if (!IsRectEmpty(&v) && !IsRectEmpty(&h)) Fill(dc, RECT{v.left, h.top, v.right, h.bottom}, COLOR_3DFACE);
}

namespace {
// What one press needs until release. start is in screen coordinates, like MSG.pt, and startPos is
// the position at the press.
struct Track {
  Wnd* w;
  HWND hwnd;
  int bar;
  Part part;
  POINT start;
  int startPos;
  int trackPos;
};

// The cast keeps the low 16 bits, so 70000 arrives as 4464; a handler gets the full value from
// GetScrollInfo with SIF_TRACKPOS.
void SendScroll(Track& t, int code, int pos = 0) {
  Wnd* w = FromHandleQuiet(t.hwnd);
  if (!w) return;
  Send(w, t.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

int ThumbPosFor(Track& t, POINT p) {
  Wnd* w = FromHandleQuiet(t.hwnd);
  if (!w) return t.trackPos;
  // Measures from the position at the press, so a program that scrolls during the drag does not
  // shift the base under the pointer.
  Layout l = LayoutOf(w, t.bar, t.startPos);
  const ScrollBarState& s = State(w, t.bar);
  int track = l.length - 2 * l.arrow - l.thumbLen;
  if (track <= 0) return s.pos;
  int delta = t.bar == SB_VERT ? p.y - t.start.y : p.x - t.start.x;
  int offset = l.thumbStart - l.arrow + delta;
  offset = std::min(std::max(offset, 0), track);
  int maxPos = MaxPos(s);
  return s.min + static_cast<int>(static_cast<long long>(offset) * (maxPos - s.min) / track);
}
}  // namespace

void TrackScrollBar(Wnd* w, int bar, POINT screen) {
  // If the button is already up, the loop below would wait for a release that has passed.
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;
  RECT wr = WindowRectScreen(w);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  Layout l = LayoutOf(w, bar);
  Part part = PartAt(l, p);
  const ScrollBarState& s = State(w, bar);
  if (part == kNone || s.max <= s.min) return;
  // Disabling an arrow also disables the page area on its side.
  if ((part == kLineUp || part == kPageUp) && (s.disabled & ESB_DISABLE_LTUP)) return;
  if ((part == kLineDown || part == kPageDown) && (s.disabled & ESB_DISABLE_RTDN)) return;
  Track t{w, w->hwnd, bar, part, screen, s.pos, s.pos};
  auto act = [&] {
    switch (t.part) {
      case kLineUp: SendScroll(t, SB_LINEUP); break;
      case kLineDown: SendScroll(t, SB_LINEDOWN); break;
      case kPageUp: SendScroll(t, SB_PAGEUP); break;
      case kPageDown: SendScroll(t, SB_PAGEDOWN); break;
      default: break;
    }
  };
  // Capture brings moves and the release here even when the pointer leaves the window.
  SetCapture(t.hwnd);
  if (part == kThumb) {
    // While this is set, GetScrollInfo answers trackPos for SIF_TRACKPOS instead of the stored
    // position.
    State(w, bar).tracking = true;
    State(w, bar).trackPos = s.pos;
  } else {
    act();
    SetTimer(t.hwnd, kRepeatTimer, kFirstDelay, nullptr);
  }
  for (;;) {
    if (!FromHandleQuiet(t.hwnd)) return;
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // Posts the quit again so that the outer message loop sees it too.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    Wnd* cur = FromHandleQuiet(t.hwnd);
    if (!cur) return;
    if (m.message == WM_TIMER && m.hwnd == t.hwnd && m.wParam == kRepeatTimer) {
      // Repeat while the pointer is still over the part that was pressed.
      POINT cp;
      GetCursorPos(&cp);
      RECT cwr = WindowRectScreen(cur);
      POINT lp{cp.x - cwr.left, cp.y - cwr.top};
      // Uses a fresh layout, as the last step may have moved the thumb. Paging stops once the
      // thumb is under the pointer.
      if (PartAt(LayoutOf(cur, bar), lp) == t.part) act();
      // Armed even when nothing was sent, so repeating resumes if the pointer returns to the part.
      SetTimer(t.hwnd, kRepeatTimer, kRepeatDelay, nullptr);
      continue;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
      if (t.part == kThumb) {
        int pos = ThumbPosFor(t, m.pt);
        if (pos != t.trackPos) {
          t.trackPos = pos;
          State(cur, bar).trackPos = pos;
          // Shows the thumb under the pointer without storing the position; that is left to the
          // program's handler.
          RedrawBar(cur, bar, pos);
          SendScroll(t, SB_THUMBTRACK, pos);
        }
      }
      continue;
    }
    if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
      if (t.part == kThumb) {
        // Taken from the release point, which may differ from the last move seen.
        int pos = ThumbPosFor(t, m.pt);
        t.trackPos = pos;
        State(cur, bar).trackPos = pos;
        SendScroll(t, SB_THUMBPOSITION, pos);
      }
      break;
    }
    // Other mouse and keyboard input is dropped during tracking; the rest, such as paint and the
    // program's timers, is dispatched.
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
      continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (Wnd* cur = FromHandleQuiet(t.hwnd)) {
    KillTimer(t.hwnd, kRepeatTimer);
    // Cleared before SB_ENDSCROLL, so a handler asking for the track position gets the stored one.
    State(cur, bar).tracking = false;
    if (GetCapture() == t.hwnd) ReleaseCapture();
    SendScroll(t, SB_ENDSCROLL);
    // Puts the thumb back at the stored position if the program did not accept the drag. The new
    // lookup is needed because SB_ENDSCROLL may have destroyed the window.
    if (Wnd* again = FromHandleQuiet(t.hwnd)) RedrawBar(again, bar);
  }
}

}  // namespace user

using namespace user;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw) {
  if (!si) return 0;
  if (bar == SB_CTL) {
    int pos = 0;
    if (g_ctlHooks && g_ctlHooks->setInfo && g_ctlHooks->setInfo(hwnd, si, redraw, &pos)) return pos;
    return 0;
  }
  Wnd* w = Target(hwnd, bar);
  return w ? SetInfo(w, bar, si, redraw) : 0;
}

// Fills only the fields named in fMask and leaves the others untouched.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si) {
  if (!si) return FALSE;
  if (bar == SB_CTL) return g_ctlHooks && g_ctlHooks->getInfo ? g_ctlHooks->getInfo(hwnd, si) : FALSE;
  Wnd* w = Target(hwnd, bar);
  if (!w) return FALSE;
  const ScrollBarState& s = State(w, bar);
  if (si->fMask & SIF_RANGE) {
    si->nMin = s.min;
    si->nMax = s.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s.page;
  if (si->fMask & SIF_POS) si->nPos = s.pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.tracking ? s.trackPos : s.pos;
  return TRUE;
}

// Returns the previous position, read before the change. A result of 0 can mean failure or a real
// position 0.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO old{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &old)) return 0;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// Goes through SetInfo, so a new range can also clamp the position and hide or show the bar.
BOOL SetScrollRange(HWND hwnd, int bar, int lo, int hi, BOOL redraw) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, lo, hi, 0, 0, 0};
  if (bar != SB_CTL && !Target(hwnd, bar)) return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT lo, LPINT hi) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (lo) *lo = si.nMin;
  if (hi) *hi = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  // For SB_CTL the handle is the control itself, so the whole window is shown or hidden.
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  DWORD want = show ? (w->style | bits) : (w->style & ~bits);
  // Both style bits change together, so SB_BOTH costs one frame update.
  if (want != w->style) {
    w->style = want;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

// Answers TRUE only when the flags of a chosen bar changed; repeating the same call gives FALSE.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return g_ctlHooks && g_ctlHooks->enable ? g_ctlHooks->enable(hwnd, arrows) : FALSE;
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != SB_BOTH && static_cast<int>(bar) != b) continue;
    ScrollBarState& s = State(w, b);
    if (s.disabled != arrows) changed = true;
    s.disabled = arrows;
    RedrawBar(w, b);
  }
  return changed;
}

// Keeps the pointer, not a copy, so the structure must outlive its use. Null makes SB_CTL calls
// here fail again.
void UserSetScrollBarControlHooks(const UserScrollBarControlHooks* hooks) { g_ctlHooks = hooks; }
