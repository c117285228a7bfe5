// The "ScrollBar" class: a horizontal (SBS_HORZ) or vertical (SBS_VERT)
// bar as a control. It tells its parent what the user does with the same
// WM_HSCROLL/WM_VSCROLL codes a window's own bars send, with its handle in
// lParam, and answers SetScrollInfo and friends (SB_CTL) through the window
// layer's hooks as well as the SBM_ messages. Arrows and the track repeat
// while held, on window timers.
#include "platform/win32/controls/internal.h"

#include <algorithm>

namespace controls {
namespace {

// Up and down name the low and high end of the bar: on a horizontal bar kArrowUp is the left arrow
// and kPageUp the track left of the thumb. kNone doubles as "nothing pressed" in Bar::pressed.
enum Part { kNone, kArrowUp, kPageUp, kThumb, kPageDown, kArrowDown };
const UINT_PTR kRepeatTimer = 1;
const UINT kFirstRepeat = 400, kNextRepeat = 50;
const int kMinThumb = 8;

// State of one control, from WM_NCCREATE to WM_NCDESTROY. User input never changes pos: the bar
// only tells the parent, which sets the new position through SetInfo. min and max are both
// inclusive.
struct Bar {
  // trackPos counts only while dragging is true; it is where the thumb is drawn during a drag,
  // while pos keeps the last position that was set.
  int min = 0, max = 0, pos = 0, trackPos = 0;  // a control's range starts empty
  UINT page = 0;
  UINT disabledArrows = 0;
  Part pressed = kNone;
  bool dragging = false;
  // Distance along the bar from the thumb's start to the point where it was grabbed, so the thumb
  // does not jump under the mouse.
  int dragOffset = 0;
  bool focus = false;
};

StateTable<Bar> g_bars;

bool Vert(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & SBS_VERT) != 0; }

// Highest position the thumb can take, since the last page must still end at max: range 0..99 with
// page 20 gives 99 - 19 = 80. A page of 0 or 1 leaves max itself, and an oversized page gives min.
int MaxPos(const Bar* b) { return std::max(b->min, b->max - std::max(0, static_cast<int>(b->page) - 1)); }

// Arrow size along the bar, track start and length.
struct Geometry {
  int length, thickness, arrow, trackStart, trackLen, thumbStart, thumbLen;
};

// Lays the bar out in client pixels along its axis for a thumb at `pos`. A vertical bar 16 by 200
// with range 0..99, page 20 and pos 40 has 16-pixel arrows, a track of 168, a thumb of 168 * 20 /
// 100 = 33, starting at 16 + 135 * 40 / 80 = 83.
Geometry Measure(HWND h, const Bar* b, int pos) {
  RECT rc;
  GetClientRect(h, &rc);
  Geometry g{};
  g.length = Vert(h) ? rc.bottom : rc.right;
  g.thickness = Vert(h) ? rc.right : rc.bottom;
  // On a bar too short for square arrows the two share its length, and the track shrinks to
  // nothing or one pixel.
  g.arrow = std::min(g.thickness, g.length / 2);
  g.trackStart = g.arrow;
  g.trackLen = std::max(0, g.length - 2 * g.arrow);
  int range = b->max - b->min + 1;
  // The product is taken in 64 bits because track length times page can exceed an int. Without a
  // page size the thumb is as long as the bar is thick.
  g.thumbLen = b->page ? std::max(kMinThumb, static_cast<int>(static_cast<long long>(g.trackLen) * b->page / std::max(1, range)))
                       : std::min(g.thickness, g.trackLen);
  // Length 0 means no thumb, either because the track is too short or the range is empty. PartAt
  // then reports kNone for the whole track.
  if (g.thumbLen > g.trackLen || b->max <= b->min) g.thumbLen = 0;
  int span = MaxPos(b) - b->min;
  g.thumbStart = g.trackStart + (span > 0 ? static_cast<int>(static_cast<long long>(g.trackLen - g.thumbLen) * (pos - b->min) / span) : 0);
  return g;
}

// Looks only at the coordinate along the bar, so a point beyond either end counts as that end's
// arrow. The arrows are tested first and work even where there is no room for a thumb.
Part PartAt(HWND h, const Bar* b, POINT p) {
  Geometry g = Measure(h, b, b->dragging ? b->trackPos : b->pos);
  int v = Vert(h) ? p.y : p.x;
  if (v < g.arrow) return kArrowUp;
  if (v >= g.length - g.arrow) return kArrowDown;
  if (g.thumbLen == 0) return kNone;
  if (v < g.thumbStart) return kPageUp;
  if (v >= g.thumbStart + g.thumbLen) return kPageDown;
  return kThumb;
}

RECT Span(HWND h, int from, int len) {
  RECT rc;
  GetClientRect(h, &rc);
  if (Vert(h)) return RECT{0, from, rc.right, from + len};
  return RECT{from, 0, from + len, rc.bottom};
}

void DrawArrow(HWND h, HDC dc, RECT r, bool up, bool pressed, bool disabled) {
  FillSys(dc, r, COLOR_BTNFACE);
  if (pressed) FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  else DrawRaised(dc, r, true);
  int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  COLORREF c = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  // A small solid triangle, four rows deep.
  for (int i = 0; i < 4; ++i) {
    // Row i reaches i pixels to each side of the centre line, so i = 0 is the tip. The up or left
    // arrow grows forward from its tip, the other one backward.
    if (Vert(h)) {
      int y = up ? cy - 2 + i : cy + 1 - i;
      Line(dc, cx - i, y, cx + i + 1, y, c);
    } else {
      int x = up ? cx - 2 + i : cx + 1 - i;
      Line(dc, x, cy - i, x, cy + i + 1, c);
    }
  }
}

void Paint(HWND h, Bar* b, HDC dc) {
  Geometry g = Measure(h, b, b->dragging ? b->trackPos : b->pos);
  HBRUSH track = CtlColor(h, dc, WM_CTLCOLORSCROLLBAR);
  // The default answer paints the classic light track (the dither of
  // highlight and face, seen from a distance) rather than plain face grey.
  HBRUSH light = nullptr;
  // Only the stock system brush is replaced; a brush of the parent's own choosing is used as it
  // is.
  if (track == GetSysColorBrush(COLOR_SCROLLBAR)) {
    COLORREF a = GetSysColor(COLOR_BTNHIGHLIGHT), b2 = GetSysColor(COLOR_BTNFACE);
    light = CreateSolidBrush(RGB((GetRValue(a) + GetRValue(b2)) / 2, (GetGValue(a) + GetGValue(b2)) / 2,
                                 (GetBValue(a) + GetBValue(b2)) / 2));
    track = light;
  }
  bool enabled = IsWindowEnabled(h) && b->max > b->min;
  RECT t = Span(h, g.trackStart, g.trackLen);
  FillRect(dc, &t, track);
  if (b->pressed == kPageUp || b->pressed == kPageDown) {
    RECT pr = b->pressed == kPageUp ? Span(h, g.trackStart, g.thumbStart - g.trackStart)
                                    : Span(h, g.thumbStart + g.thumbLen, g.trackStart + g.trackLen - g.thumbStart - g.thumbLen);
    FillSys(dc, pr, COLOR_3DDKSHADOW);
  }
  DrawArrow(h, dc, Span(h, 0, g.arrow), true, b->pressed == kArrowUp, !enabled || (b->disabledArrows & ESB_DISABLE_LTUP));
  DrawArrow(h, dc, Span(h, g.length - g.arrow, g.arrow), false, b->pressed == kArrowDown,
            !enabled || (b->disabledArrows & ESB_DISABLE_RTDN));
  if (enabled && g.thumbLen > 0) {
    RECT th = Span(h, g.thumbStart, g.thumbLen);
    FillSys(dc, th, COLOR_BTNFACE);
    DrawRaised(dc, th, true);
  }
  // Only the brush made above is deleted; the one CtlColor answered does not belong to this
  // function.
  if (light) DeleteObject(light);
  if (b->focus && g.thumbLen > 0) {
    RECT th = Span(h, g.thumbStart, g.thumbLen);
    InflateRect(&th, -2, -2);
    DrawFocusRect(dc, &th);
  }
}

// Asks for no erase, as Paint covers the whole client area with arrows and track.
void Redraw(HWND h) { InvalidateRect(h, nullptr, FALSE); }

// Sends synchronously, so the parent may already have changed pos or the range through SetInfo
// when this returns. Only the low 16 bits of `pos` fit in the message.
void Tell(HWND h, int code, int pos = 0) {
  HWND parent = GetParent(h);
  if (!parent) return;
  SendMessageA(parent, Vert(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(h));
}

void Act(HWND h, Bar* b, Part p) {
  switch (p) {
    case kArrowUp: Tell(h, SB_LINEUP); break;
    case kArrowDown: Tell(h, SB_LINEDOWN); break;
    case kPageUp: Tell(h, SB_PAGEUP); break;
    case kPageDown: Tell(h, SB_PAGEDOWN); break;
    default: break;
  }
}

// Shared by the hooks and the SBM_ messages. Returns the position actually in force, which may
// differ from the one asked for.
int SetInfo(HWND h, Bar* b, const SCROLLINFO* si, BOOL redraw) {
  if (!si) return b->pos;
  if (si->fMask & SIF_RANGE) {
    b->min = si->nMin;
    // A reversed range collapses to an empty one at nMin, which keeps max >= min for the clamps
    // below.
    b->max = std::max(si->nMin, si->nMax);
  }
  // Must follow the range, as the page is limited to the number of positions in it.
  if (si->fMask & SIF_PAGE) b->page = std::min<UINT>(si->nPage, static_cast<UINT>(b->max - b->min + 1));
  if (si->fMask & SIF_POS) b->pos = si->nPos;
  // Runs even when no position was given, since a new range or page can push the old one out: with
  // 0..99 and page 20, a pos of 95 becomes 80.
  b->pos = std::clamp(b->pos, b->min, MaxPos(b));
  if (redraw) Redraw(h);
  return b->pos;
}

// FALSE tells the caller that `h` has no bar state here, so nothing was set.
BOOL HookSetInfo(HWND h, LPCSCROLLINFO si, BOOL redraw, int* newPos) {
  Bar* b = g_bars.Get(h);
  if (!b) return FALSE;
  int p = SetInfo(h, b, si, redraw);
  if (newPos) *newPos = p;
  return TRUE;
}

BOOL HookGetInfo(HWND h, LPSCROLLINFO si) {
  Bar* b = g_bars.Get(h);
  if (!b || !si) return FALSE;
  if (si->fMask & SIF_RANGE) {
    si->nMin = b->min;
    si->nMax = b->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = b->page;
  if (si->fMask & SIF_POS) si->nPos = b->pos;
  // During a drag this gives the full int, where SB_THUMBTRACK carries only 16 bits.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->dragging ? b->trackPos : b->pos;
  return TRUE;
}

BOOL HookEnable(HWND h, UINT arrows) {
  Bar* b = g_bars.Get(h);
  if (!b) return FALSE;
  b->disabledArrows = arrows;
  Redraw(h);
  return TRUE;
}

// The inverse of Measure's thumbStart. Measure is called for the track and thumb lengths only,
// which do not depend on the position.
int PosFromPoint(HWND h, Bar* b, POINT p) {
  Geometry g = Measure(h, b, b->pos);
  int v = (Vert(h) ? p.y : p.x) - b->dragOffset;
  int room = g.trackLen - g.thumbLen;
  if (room <= 0) return b->min;
  long long span = MaxPos(b) - b->min;
  // Adding half of `room` rounds to the nearest position. In the example at Measure, a thumb 67
  // pixels into the track gives (67 * 80 + 67) / 135 = 40 again.
  int pos = b->min + static_cast<int>((static_cast<long long>(v - g.trackStart) * span + room / 2) / room);
  return std::clamp(pos, b->min, MaxPos(b));
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Bar* b = g_bars.Get(h);
  if (!b) {
    // Messages can arrive before WM_NCCREATE and after the state is dropped; they get default
    // handling.
    if (msg != WM_NCCREATE) return DefWindowProcA(h, msg, wp, lp);
    b = g_bars.Make(h);
  }
  switch (msg) {
    case WM_NCDESTROY: {
      LRESULT r = DefWindowProcA(h, msg, wp, lp);
      g_bars.Drop(h);
      return r;
    }
    // Claims the background is erased, which avoids flicker before Paint fills everything.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, b, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ENABLE: Redraw(h); return 0;
    case WM_SETFOCUS: b->focus = true; Redraw(h); return 0;
    case WM_KILLFOCUS: b->focus = false; Redraw(h); return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click; it has to act as
    // a press too, or fast clicking would lose every other step.
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(h) || b->max <= b->min) return 0;
      if (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) SetFocus(h);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      Part part = PartAt(h, b, p);
      // Leaves before SetCapture, because the release code ignores a bar with nothing pressed and
      // would not give the capture back.
      if (part == kNone) return 0;
      SetCapture(h);
      if (part == kThumb) {
        Geometry g = Measure(h, b, b->pos);
        b->dragging = true;
        b->trackPos = b->pos;
        b->dragOffset = (Vert(h) ? p.y : p.x) - g.thumbStart;
        b->pressed = kThumb;
        return 0;
      }
      b->pressed = part;
      Redraw(h);
      Act(h, b, part);
      SetTimer(h, kRepeatTimer, kFirstRepeat, nullptr);
      return 0;
    }
    case WM_TIMER:
      if (wp == kRepeatTimer && b->pressed != kNone && b->pressed != kThumb) {
        // Setting the same timer id again replaces the long first delay with the short repeat
        // interval.
        SetTimer(h, kRepeatTimer, kNextRepeat, nullptr);
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(h, &p);
        Part now = PartAt(h, b, p);
        // Repeats only while the cursor is over the part first pressed. Paging therefore pauses
        // once the thumb has moved under the cursor.
        if (now == b->pressed) Act(h, b, b->pressed);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (b->dragging) {
        int pos = PosFromPoint(h, b, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        if (pos != b->trackPos) {
          b->trackPos = pos;
          Redraw(h);
          Tell(h, SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      // The capture moving to this same window does not end the press.
      if (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lp) == h) return 0;
      if (b->pressed == kNone && !b->dragging) return 0;
      KillTimer(h, kRepeatTimer);
      bool wasDrag = b->dragging;
      // State is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this
      // procedure; that nested call then finds nothing pressed and returns, so the parent is told
      // of the end once.
      b->dragging = false;
      b->pressed = kNone;
      if (msg == WM_LBUTTONUP) ReleaseCapture();
      if (wasDrag) Tell(h, SB_THUMBPOSITION, b->trackPos);
      Tell(h, SB_ENDSCROLL);
      Redraw(h);
      return 0;
    }
    // Without this a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      bool vert = Vert(h);
      // -1 stands for "no action", since SB_LINEUP and SB_LINELEFT are 0. Arrow keys across the
      // bar's direction do nothing.
      int code = -1;
      switch (wp) {
        case VK_UP: code = vert ? SB_LINEUP : -1; break;
        case VK_DOWN: code = vert ? SB_LINEDOWN : -1; break;
        case VK_LEFT: code = vert ? -1 : SB_LINELEFT; break;
        case VK_RIGHT: code = vert ? -1 : SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
      }
      if (code >= 0) {
        Tell(h, code);
        Tell(h, SB_ENDSCROLL);
      }
      return 0;
    }
    case SBM_SETPOS: {
      int old = b->pos;
      SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, static_cast<int>(wp), 0};
      SetInfo(h, b, &si, static_cast<BOOL>(lp));
      return old;
    }
    case SBM_GETPOS: return b->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = b->pos;
      SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wp), static_cast<int>(lp), 0, 0, 0};
      SetInfo(h, b, &si, msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = b->min;
      if (lp) *reinterpret_cast<int*>(lp) = b->max;
      return 0;
    case SBM_ENABLE_ARROWS: HookEnable(h, static_cast<UINT>(wp)); return TRUE;
    case SBM_SETSCROLLINFO: return SetInfo(h, b, reinterpret_cast<const SCROLLINFO*>(lp), static_cast<BOOL>(wp));
    case SBM_GETSCROLLINFO: return HookGetInfo(h, reinterpret_cast<SCROLLINFO*>(lp));
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

void RegisterScrollBar() {
  // Static, so the table outlives this call.
  static const UserScrollBarControlHooks hooks = {HookSetInfo, HookGetInfo, HookEnable};
  UserSetScrollBarControlHooks(&hooks);
  WNDCLASSA wc{};
  // The redraw styles repaint the whole bar on resizing, as arrows, track and thumb all depend on
  // its size.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ScrollBarProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "ScrollBar";
  RegisterClassA(&wc);
}

}  // namespace controls
