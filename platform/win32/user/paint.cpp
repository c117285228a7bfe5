// Painting: update regions (client coordinates of each window), how an
// invalidation reaches child windows, the order windows are painted in
// (a parent before its children), BeginPaint/EndPaint with WM_NCPAINT and
// WM_ERASEBKGND, window device contexts clipped to the visible region
// (WS_CLIPSIBLINGS, WS_CLIPCHILDREN, ancestors' client areas) on the
// top-level window's surface, ScrollWindowEx and LockWindowUpdate.
//
// Class and own DCs (CS_OWNDC, CS_CLASSDC) are not kept: every GetDC hands
// out a fresh context in its default state, which is what the program relies
// on (it sets up every context it gets).
#include <algorithm>

#include "platform/win32/gdi/surface_dc.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"
#include "platform/win32/user/simulate.h"

namespace user {
namespace {

// What an outstanding DC was handed out for. It holds the handle rather than a Wnd pointer; a null
// hwnd marks a DC on the screen surface, and BeginPaint sets paint.
struct DcRecord {
  HWND hwnd;
  bool paint;
};

// Registry of the DCs currently handed out: MakeDC adds them, ReleaseDC and DestroyWindowDCs take
// them out. A DC missing here makes ReleaseDC answer 0 and WindowFromDC answer null.
std::map<HDC, DcRecord>& Dcs() {
  static std::map<HDC, DcRecord> d;
  return d;
}

// The one window held by LockWindowUpdate, or null. The handle can outlive its window, so users
// look it up again before relying on it.
HWND g_locked = nullptr;

HostSurface* ScreenSurface() {
  static HostSurface* s = [] {
    SIZE sz = ScreenSize();
    return HostSurfaceCreate(sz.cx, sz.cy);
  }();
  return s;
}

RECT ClientBox(const Wnd* w) {
  return RECT{0, 0, w->rcClient.right - w->rcClient.left, w->rcClient.bottom - w->rcClient.top};
}

// A lock covers the whole subtree: walking up from w, a match on any ancestor counts.
bool IsLocked(const Wnd* w) {
  if (!g_locked) return false;
  for (; w; w = w->parent)
    if (w->hwnd == g_locked) return true;
  return false;
}

HRGN RectRgn(const RECT& r) { return CreateRectRgn(r.left, r.top, r.right, r.bottom); }

// A null region counts as empty, so callers can test w->update or a fresh combination alike.
bool RgnEmpty(HRGN r) {
  RECT box;
  return !r || GetRgnBox(r, &box) == NULLREGION;
}

}  // namespace

// Drops all pending paint state at once. The window owns its update region, so it is deleted here
// and the pointer cleared.
void ForgetUpdate(Wnd* w) {
  if (w->update) DeleteObject(w->update);
  w->update = nullptr;
  w->eraseNeeded = w->frameNeeded = w->internalPaint = false;
}

// Adds to or subtracts from the update region, then recurses into the children. The region is in
// w's client coordinates, null means the whole client area, and it stays the caller's. Windows
// that are hidden, or have a hidden ancestor, record nothing. RDW_INVALIDATE wins when
// RDW_VALIDATE is passed too.
void Invalidate(Wnd* w, HRGN rgnClient, UINT flags) {
  if (!w || w->dead || w == Desktop()) return;
  if (!IsVisibleChain(w)) return;
  RECT box = ClientBox(w);
  HRGN area = RectRgn(box);
  if (rgnClient) CombineRgn(area, area, rgnClient, RGN_AND);
  if (flags & RDW_INVALIDATE) {
    // The region is created only when there is something to add, because NeedsPaint tests just the
    // pointer: an empty region left here would ask for a paint with nothing to draw.
    if (!RgnEmpty(area)) {
      if (!w->update) w->update = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(w->update, w->update, area, RGN_OR);
      if (flags & RDW_ERASE) w->eraseNeeded = true;
    }
    // Equal window and client rectangles mean there is no frame, so no WM_NCPAINT is queued.
    if ((flags & RDW_FRAME) && !EqualRect(&w->rcWindow, &w->rcClient)) w->frameNeeded = true;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    // The paint that follows marks what it draws; this marks the same part
    // (with the frame when that is to be drawn again) for a present between.
    RECT changed = WindowRectInTop(w);
    // Without a pending frame only the bounds of the area are marked, moved from client to
    // top-level coordinates: {0,0,50,20} in a client area at (8,30) becomes {8,30,58,50}. An empty
    // area gives an empty box, which MarkSurfaceDirtyBox ignores.
    if (!w->frameNeeded) {
      GetRgnBox(area, &changed);
      const RECT client = ClientRectInTop(w);
      OffsetRect(&changed, client.left, client.top);
    }
    MarkSurfaceDirtyBox(w, changed);
  } else if (flags & RDW_VALIDATE) {
    if (w->update) {
      CombineRgn(w->update, w->update, area, RGN_DIFF);
      // Once nothing is left the region must go back to null, or NeedsPaint would keep reporting
      // the window. The pending erase goes with it, having no area to apply to.
      if (RgnEmpty(w->update)) {
        DeleteObject(w->update);
        w->update = nullptr;
        w->eraseNeeded = false;
      }
    }
    if (flags & RDW_NOERASE) w->eraseNeeded = false;
    if (flags & RDW_NOFRAME) w->frameNeeded = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  }
  // RDW_ALLCHILDREN beats RDW_NOCHILDREN. With neither, children are reached only when the parent
  // does not clip them, since its repaint would then draw over them.
  bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (children && !RgnEmpty(area)) {
    for (Wnd* c : std::vector<Wnd*>(w->children)) {
      if (!(c->style & WS_VISIBLE)) continue;
      // A child's rcWindow and rcClient are in its parent's client coordinates, the same as area,
      // so they combine without any shift.
      HRGN inChild = RectRgn(c->rcWindow);
      CombineRgn(inChild, inChild, area, RGN_AND);
      if (!RgnEmpty(inChild)) {
        RECT childBox;
        GetRgnBox(inChild, &childBox);
        RECT clientInParent = c->rcClient;
        RECT inner;
        // True when the bounds of the overlap reach outside the child's client rectangle. For a
        // child with window {10,10,110,60} and client {12,12,108,58}, an overlap of {10,10,11,11}
        // touches the frame, while {20,20,40,40} does not.
        bool touchesFrame = !IntersectRect(&inner, &childBox, &clientInParent) || !EqualRect(&inner, &childBox);
        // From here the region is in the child's client coordinates, as the recursive call
        // expects: with the client area at (12,12), {20,20,40,40} becomes {8,8,28,28}.
        OffsetRgn(inChild, -c->rcClient.left, -c->rcClient.top);
        // The parent's RDW_FRAME is not inherited. Each child gets it only if its own frame was
        // hit, and never while validating.
        UINT childFlags = flags & ~RDW_FRAME;
        if (touchesFrame && (flags & RDW_INVALIDATE)) childFlags |= RDW_FRAME;
        Invalidate(c, inChild, childFlags);
      }
      DeleteObject(inChild);
    }
  }
  DeleteObject(area);
}

// Invalidates the part of c under a rectangle given in the parent's client coordinates. The frame
// test is made before the shift, while both rectangles are still in the same coordinates.
void InvalidateChildArea(Wnd* c, const RECT& rcInParent) {
  RECT inClient = rcInParent;
  RECT clientInParent = c->rcClient;
  RECT inner;
  bool touchesFrame = !IntersectRect(&inner, &inClient, &clientInParent) || !EqualRect(&inner, &inClient);
  OffsetRect(&inClient, -c->rcClient.left, -c->rcClient.top);
  HRGN r = RectRgn(inClient);
  Invalidate(c, r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (touchesFrame ? RDW_FRAME : 0));
  DeleteObject(r);
}

// rc is in the parent's client coordinates. RDW_ALLCHILDREN carries the invalidation to the
// windows beneath even if the parent has WS_CLIPCHILDREN. Top-level windows have nothing to
// invalidate behind them and return early.
void InvalidateParentArea(Wnd* w, const RECT& rc) {
  Wnd* p = w->parent;
  if (!p || p == Desktop()) return;
  HRGN r = RectRgn(rc);
  Invalidate(p, r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  // The parent's frame is not touched: children never draw outside its client.
  DeleteObject(r);
}

// A locked window keeps its update region and flags but is not reported, so its painting waits for
// the unlock.
bool NeedsPaint(const Wnd* w) {
  return (w->update || w->frameNeeded || w->internalPaint) && IsVisibleChain(w) && !IsLocked(w);
}

// Depth-first search that tests a window before its children, which gives the parent-first order.
// Siblings are taken in list order, topmost first, and a hidden window ends the search of its
// whole subtree.
static Wnd* FindPaintIn(Wnd* w) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (w != Desktop() && NeedsPaint(w)) return w;
  for (Wnd* c : w->children)
    if (Wnd* f = FindPaintIn(c)) return f;
  return nullptr;
}

Wnd* FindWindowToPaint(Wnd* filter) { return FindPaintIn(filter ? filter : Desktop()); }

// The desktop window's kind and buttons, from the window's styles.
HostWindowStyle HostStyleOf(const Wnd* w) {
  HostWindowStyle hs;
  bool popup = (w->style & WS_POPUP) != 0;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the next branch compares the
  // full mask; a window with just a border must not pass as captioned.
  if (HasDesktopFrame(w)) {
    hs.kind = popup ? kHostDialog : kHostMainWindow;
  } else if ((w->style & WS_CAPTION) == WS_CAPTION) {
    // No window manager: the layer draws the caption, and the window takes
    // the keyboard as a dialog or main window does.
    hs.kind = kHostBarePopup;
  } else {
    hs.kind = (w->exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) ? kHostFloating : kHostBarePopup;
  }
  hs.systemMenu = (w->style & WS_SYSMENU) != 0;
  hs.minimizeBox = (w->style & WS_MINIMIZEBOX) != 0 && (w->style & WS_SYSMENU);
  hs.maximizeBox = (w->style & WS_MAXIMIZEBOX) != 0 && (w->style & WS_SYSMENU);
  // WS_MINIMIZEBOX and WS_MAXIMIZEBOX share their bits with WS_GROUP and
  // WS_TABSTOP, which dialogs carry for other reasons: a modal frame never
  // has the buttons.
  if (popup && ((w->exStyle & WS_EX_DLGMODALFRAME) || !(w->style & WS_THICKFRAME)))
    hs.minimizeBox = hs.maximizeBox = false;
  hs.sizable = (w->style & WS_THICKFRAME) != 0;
  return hs;
}

// Gives a top-level window its surface and desktop window on first use, and afterwards only
// follows size changes. The size is kept at 1x1 or more, even for an empty window rectangle.
void EnsureSurface(Wnd* top) {
  if (!top || !IsTopLevel(top)) return;
  int w = std::max<int>(1, top->rcWindow.right - top->rcWindow.left);
  int h = std::max<int>(1, top->rcWindow.bottom - top->rcWindow.top);
  if (!top->surface) {
    top->surface = HostSurfaceCreate(w, h);
    if (!top->host) {  // NULL in headless mode
      Wnd* owner = top->owner ? TopLevelOf(top->owner) : nullptr;
      // The owner's desktop window has to exist first, because it is passed to the creation call
      // below.
      if (owner && !owner->host) EnsureSurface(owner);
      top->host = HostTopWindowCreate(top->hwnd, HostStyleOf(top), owner ? owner->host : nullptr);
      UserShowWindowIcon(top);
    }
    if (top->host) HostTopWindowSetTitle(top->host, top->text.c_str());
  } else if (HostSurfaceWidth(top->surface) != w || HostSurfaceHeight(top->surface) != h) {
    HostSurfaceResize(top->surface, w, h);
  }
}

void MarkSurfaceDirty(Wnd* w) {
  if (Wnd* top = TopLevelOf(w)) MarkSurfaceDirtyBox(top, WindowRectInTop(top));
}

// The box is in top-level coordinates even when w is a child. Only one bounding box is kept per
// top-level window, so {0,0,10,10} and {90,90,100,100} together become {0,0,100,100}.
// surfaceDirtyBox has meaning only while surfaceDirty is set.
void MarkSurfaceDirtyBox(Wnd* w, const RECT& box) {
  Wnd* top = TopLevelOf(w);
  if (!top || IsRectEmpty(&box)) return;
  if (top->surfaceDirty)
    UnionRect(&top->surfaceDirtyBox, &top->surfaceDirtyBox, &box);
  else
    top->surfaceDirtyBox = box;
  top->surfaceDirty = true;
}

// Merges what was drawn on each surface into its dirty box, then presents that box once and clears
// the flag. Without a desktop window the flag is cleared all the same.
void PresentDirty() {
  for (Wnd* t : Desktop()->children) {
    // What was drawn on the surface, and what the layer marked changed.
    RECT drawn{};
    const bool wasDrawn = t->surface && HostSurfaceTakeChanged(t->surface, &drawn.left, &drawn.top, &drawn.right,
                                                                &drawn.bottom);
    if (wasDrawn) MarkSurfaceDirtyBox(t, drawn);
    if (!t->surfaceDirty) continue;
    t->surfaceDirty = false;
    const RECT& b = t->surfaceDirtyBox;
    if (t->host) HostTopWindowPresentPart(t->host, b.left, b.top, b.right - b.left, b.bottom - b.top);
  }
}

// Builds the region in top-level coordinates and returns it relative to the window's or client
// area's own origin. The caller must delete it. A hidden or locked window gets an empty region,
// not null, so its DC exists but draws nothing.
HRGN VisibleRegion(Wnd* w, bool client) {
  Wnd* top = TopLevelOf(w);
  if (!top || !IsVisibleChain(w) || IsLocked(w)) return CreateRectRgn(0, 0, 0, 0);
  RECT own = client ? ClientRectInTop(w) : WindowRectInTop(w);
  HRGN rgn = RectRgn(own);
  // Starts at the parent, so that a window DC is not cut down to w's own client area and can reach
  // its frame.
  for (Wnd* a = w->parent; a && a != Desktop(); a = a->parent) {
    HRGN c = RectRgn(ClientRectInTop(a));
    CombineRgn(rgn, rgn, c, RGN_AND);
    DeleteObject(c);
  }
  // Goes through w and its ancestors below the top-level window, since a sibling of any of them
  // can cover w. Top-level windows do not cut each other here, as each has its own surface.
  for (Wnd* x = w; x && x != top; x = x->parent) {
    if (!(x->style & WS_CLIPSIBLINGS)) continue;
    for (Wnd* s : x->parent->children) {
      if (s == x) break;  // siblings above x come first
      if (!(s->style & WS_VISIBLE)) continue;
      HRGN c = RectRgn(WindowRectInTop(s));
      CombineRgn(rgn, rgn, c, RGN_DIFF);
      DeleteObject(c);
    }
  }
  // A child of a CS_PARENTDC class may draw anywhere on its parent's client
  // area (its own siblings excepted when it clips them), as on the original.
  if (client && (w->style & WS_CHILD) && (w->cls->style & CS_PARENTDC) && w->parent && w->parent != Desktop()) {
    // This region replaces the one above, but own stays w's client rectangle, so the result may
    // have negative coordinates: a parent area of {0,0,200,100} with w at (30,40) ends as
    // {-30,-40,170,60}.
    HRGN parentArea = RectRgn(ClientRectInTop(w->parent));
    for (Wnd* a = w->parent->parent; a && a != Desktop(); a = a->parent) {
      HRGN c = RectRgn(ClientRectInTop(a));
      CombineRgn(parentArea, parentArea, c, RGN_AND);
      DeleteObject(c);
    }
    // Its own siblings when it clips them, and, as for any window, the
    // windows stacked above each clipping ancestor (a frame covered by
    // another frame must not show its control drawing through it).
    for (Wnd* x = w; x && x != top; x = x->parent) {
      if (!(x->style & WS_CLIPSIBLINGS)) continue;
      for (Wnd* s : x->parent->children) {
        if (s == x) break;
        if (!(s->style & WS_VISIBLE)) continue;
        HRGN c = RectRgn(WindowRectInTop(s));
        CombineRgn(parentArea, parentArea, c, RGN_DIFF);
        DeleteObject(c);
      }
    }
    DeleteObject(rgn);
    rgn = parentArea;
  }
  if (w->style & WS_CLIPCHILDREN) {
    // Children show only inside the client area: one reaching past it
    // leaves the window's frame (its borders, edges, scroll bars) alone.
    RECT inside = ClientRectInTop(w);
    for (Wnd* s : w->children) {
      if (!(s->style & WS_VISIBLE)) continue;
      RECT shown, childRect = WindowRectInTop(s);
      if (!IntersectRect(&shown, &childRect, &inside)) continue;
      HRGN c = RectRgn(shown);
      CombineRgn(rgn, rgn, c, RGN_DIFF);
      DeleteObject(c);
    }
  }
  OffsetRgn(rgn, -own.left, -own.top);
  return rgn;
}

// Common path of all the DC getters. The surface is brought to size first, because the DC draws on
// it. extraClip uses the DC's own coordinates, client or window, and is only read, so it remains
// the caller's.
HDC MakeDC(Wnd* w, bool client, HRGN extraClip) {
  if (!w || w == Desktop()) {
    HDC dc = GdiCreateSurfaceDC(ScreenSurface(), POINT{0, 0}, nullptr);
    if (dc) Dcs()[dc] = DcRecord{nullptr, false};
    return dc;
  }
  Wnd* top = TopLevelOf(w);
  EnsureSurface(top);
  if (!top->surface) return nullptr;
  RECT own = client ? ClientRectInTop(w) : WindowRectInTop(w);
  HRGN vis = VisibleRegion(w, client);
  if (extraClip) CombineRgn(vis, vis, extraClip, RGN_AND);
  // What the DC draws the graphics layer notes on the surface itself
  // (HostSurfaceNoteChanged): only that is put on the screen again.
  HDC dc = GdiCreateSurfaceDC(top->surface, POINT{own.left, own.top}, vis);
  DeleteObject(vis);
  if (dc) Dcs()[dc] = DcRecord{w->hwnd, false};
  return dc;
}

void DestroyWindowDCs(Wnd* w) {
  auto& d = Dcs();
  for (auto it = d.begin(); it != d.end();) {
    if (it->second.hwnd == w->hwnd) {
      GdiDeleteSurfaceDC(it->first);
      // The handle is used for the deletion above before erase drops the entry; erase returns the
      // next one, so the loop goes on from a valid iterator.
      it = d.erase(it);
    } else {
      ++it;
    }
  }
}

// Sends WM_NCPAINT and WM_ERASEBKGND as BeginPaint does; answers whether the
// background still needs erasing (fErase).
static bool PaintFrameAndErase(Wnd* w, HDC hdc, bool erase) {
  if (w->frameNeeded) {
    // Cleared before the send, so that a frame invalidated by the handler stays pending. The
    // handler may also destroy the window, hence the check of dead afterwards.
    w->frameNeeded = false;
    Send(w, WM_NCPAINT, 1, 0);
    if (w->dead) return false;
  }
  if (!erase) return false;
  return Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
}

// Erases now (RDW_ERASENOW, GetUpdateRect with bErase) without validating.
static void EraseNow(Wnd* w) {
  if (w->frameNeeded) {
    w->frameNeeded = false;
    Send(w, WM_NCPAINT, 1, 0);
    if (w->dead) return;
  }
  // The update region stays, so WM_PAINT still comes. Clearing eraseNeeded keeps BeginPaint from
  // erasing the same area a second time.
  if (!w->eraseNeeded || !w->update) return;
  w->eraseNeeded = false;
  HDC dc = MakeDC(w, true, w->update);
  if (!dc) return;
  Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(w->hwnd, dc);
}

// Paints w, then its subtree. The handlers may destroy or create windows, so the children are held
// as handles and looked up again before each use. Those created meanwhile are not in the list.
static void UpdateTree(Wnd* w, bool children) {
  HWND h = w->hwnd;
  if (NeedsPaint(w)) Send(w, WM_PAINT);
  if (!FromHandleQuiet(h) || !children) return;
  std::vector<HWND> kids;
  for (Wnd* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (Wnd* c = FromHandleQuiet(k)) UpdateTree(c, true);
}

static void EraseTree(Wnd* w) {
  HWND h = w->hwnd;
  if (IsVisibleChain(w)) EraseNow(w);
  if (!FromHandleQuiet(h)) return;
  std::vector<HWND> kids;
  for (Wnd* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (Wnd* c = FromHandleQuiet(k)) EraseTree(c);
}

}  // namespace user

using namespace user;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !ps) return nullptr;
  WndRef keep(w);
  *ps = PAINTSTRUCT{};
  CaretHideForPaint(w);
  // The region is taken over and the field cleared before any message goes out: whatever a handler
  // invalidates from here on starts a new region and leads to another WM_PAINT.
  HRGN rgn = w->update;
  w->update = nullptr;
  bool erase = w->eraseNeeded;
  w->eraseNeeded = false;
  w->internalPaint = false;
  w->inPaint = true;
  // With no update region, as after RDW_INTERNALPAINT alone, the DC is clipped to nothing and
  // rcPaint comes out empty.
  if (!rgn) rgn = CreateRectRgn(0, 0, 0, 0);
  HDC dc = MakeDC(w, true, rgn);
  if (dc) Dcs()[dc].paint = true;
  ps->hdc = dc;
  ps->fErase = PaintFrameAndErase(w, dc, erase) ? TRUE : FALSE;
  RECT box{};
  RECT client = ClientBox(w);
  GetRgnBox(rgn, &box);
  // The update region may be older than the current client size, so rcPaint is cut to what the
  // client area is now.
  IntersectRect(&ps->rcPaint, &box, &client);
  DeleteObject(rgn);
  return dc;
}

// Works for a window destroyed during its paint: the DC is released by its own handle, and if
// DestroyWindowDCs already took it, ReleaseDC finds nothing and does no harm.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  Wnd* w = FromHandleQuiet(hwnd);
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  if (w) {
    w->inPaint = false;
    CaretRestoreAfterPaint(w);
  }
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return MakeDC(nullptr, true, nullptr);
  Wnd* w = FromHandle(hwnd);
  return w ? MakeDC(w, true, nullptr) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return MakeDC(nullptr, false, nullptr);
  Wnd* w = FromHandle(hwnd);
  return w ? MakeDC(w, false, nullptr) : nullptr;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (!hwnd) return MakeDC(nullptr, true, nullptr);
  Wnd* w = FromHandle(hwnd);
  if (!w) return nullptr;
  bool client = !(flags & DCX_WINDOW);
  HRGN extra = nullptr;
  // Without one of these flags the region is ignored. It is copied so that the caller's own region
  // is left unchanged.
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    extra = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(extra, clip, nullptr, RGN_COPY);
    if (flags & DCX_EXCLUDERGN) {
      // Exclusion is turned into an intersection: everything in this large rectangle except the
      // given region. MakeDC then needs just one kind of clip.
      HRGN all = CreateRectRgn(-32768, -32768, 32767, 32767);
      CombineRgn(extra, all, extra, RGN_DIFF);
      DeleteObject(all);
    }
  }
  HDC dc = MakeDC(w, client, extra);
  if (extra) DeleteObject(extra);
  return dc;
}

int ReleaseDC(HWND, HDC hdc) {
  auto it = Dcs().find(hdc);
  if (it == Dcs().end()) return 0;
  Dcs().erase(it);
  GdiDeleteSurfaceDC(hdc);
  return 1;
}

HWND WindowFromDC(HDC hdc) {
  auto it = Dcs().find(hdc);
  return it == Dcs().end() ? nullptr : it->second.hwnd;
}

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
  if (!hwnd) {
    for (Wnd* t : Desktop()->children) InvalidateRect(t->hwnd, nullptr, erase);
    return TRUE;
  }
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  HRGN rgn = r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
  Invalidate(w, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
  if (rgn) DeleteObject(rgn);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  Invalidate(w, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
  Wnd* w = hwnd ? FromHandle(hwnd) : nullptr;
  if (!w) return FALSE;
  HRGN rgn = r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
  // Children keep their update regions. Validating the whole client area also drops the pending
  // erase, while a pending frame or internal paint survives either way.
  Invalidate(w, rgn, RDW_VALIDATE | RDW_NOCHILDREN | (r ? 0 : RDW_NOERASE));
  if (rgn) DeleteObject(rgn);
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  Invalidate(w, rgn, RDW_VALIDATE | RDW_NOCHILDREN | (rgn ? 0 : RDW_NOERASE));
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  UpdateTree(w, true);
  PresentDirty();
  return TRUE;
}

// Records the invalidation or validation first, then paints or erases at once if asked, and
// finally presents. A region takes precedence over a rectangle, and RDW_UPDATENOW over
// RDW_ERASENOW.
BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgnUpdate, UINT flags) {
  Wnd* w = hwnd ? FromHandle(hwnd) : Desktop();
  if (!w) return FALSE;
  HRGN rgn = nullptr;
  if (rgnUpdate) {
    rgn = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(rgn, rgnUpdate, nullptr, RGN_COPY);
  } else if (r) {
    rgn = CreateRectRgn(r->left, r->top, r->right, r->bottom);
  }
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)) {
    UINT f = flags;
    // Invalidate looks at RDW_INTERNALPAINT only together with RDW_INVALIDATE, so on its own the
    // flag is set directly here.
    if ((flags & RDW_INTERNALPAINT) && !(flags & RDW_INVALIDATE)) {
      w->internalPaint = true;
      f &= ~RDW_INTERNALPAINT;
    }
    if (w == Desktop()) {
      for (Wnd* t : std::vector<Wnd*>(Desktop()->children)) Invalidate(t, rgn, f | RDW_ALLCHILDREN);
    } else {
      Invalidate(w, rgn, f);
    }
  }
  if (rgn) DeleteObject(rgn);
  // Unlike in Invalidate, WS_CLIPCHILDREN plays no part: children are updated unless
  // RDW_NOCHILDREN stands alone.
  bool children = (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN);
  if (flags & RDW_UPDATENOW)
    UpdateTree(w, children);
  else if (flags & RDW_ERASENOW)
    EraseTree(w);
  PresentDirty();
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT r, BOOL erase) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  RECT box{};
  if (w->update) {
    // Read before erasing, because the handlers run by EraseNow can change the update region.
    GetRgnBox(w->update, &box);
    if (erase) EraseNow(w);
  }
  if (r) *r = box;
  return !IsRectEmpty(&box);
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !rgn) return ERROR;
  if (!w->update) {
    SetRectRgn(rgn, 0, 0, 0, 0);
    return NULLREGION;
  }
  int kind = CombineRgn(rgn, w->update, nullptr, RGN_COPY);
  if (erase) EraseNow(w);
  return kind;
}

BOOL LockWindowUpdate(HWND hwnd) {
  if (!hwnd) {
    HWND was = g_locked;
    g_locked = nullptr;
    if (Wnd* w = FromHandleQuiet(was)) {
      // What was held back is drawn now, frame and children included.
      Invalidate(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return TRUE;
  }
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  // While the locked window exists, only a repeated lock of the same window succeeds. A lock left
  // by a destroyed window does not count and is replaced.
  if (g_locked && FromHandleQuiet(g_locked)) return g_locked == hwnd;
  g_locked = hwnd;
  return TRUE;
}

// Moves the pixels, then the pending update region, then the children if asked, and last
// invalidates what was uncovered. The order matters: the new invalid part must not be shifted
// along with the old one.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return ERROR;
  WndRef keep(w);
  RECT client = ClientBox(w);
  RECT scroll = prcScroll ? *prcScroll : client;
  RECT clip = prcClip ? *prcClip : client;
  IntersectRect(&clip, &clip, &client);
  // The caret must be off the surface before the copy, or its image would be scrolled with the
  // content. ShowCaret at the end balances this call.
  HideCaret(hwnd);
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  HDC dc = MakeDC(w, true, nullptr);
  RECT box{};
  if (dc) {
    ScrollDC(dc, dx, dy, &scroll, &clip, uncovered, &box);
    ReleaseDC(hwnd, dc);
  }
  // A scrolled window that is partly hidden has nothing to copy from where it
  // is covered: those parts are uncovered too.
  HRGN vis = VisibleRegion(w, true);
  HRGN moved = CreateRectRgn(0, 0, 0, 0);
  HRGN hidden = RectRgn(clip);
  CombineRgn(hidden, hidden, vis, RGN_DIFF);
  if (!RgnEmpty(hidden)) {
    CombineRgn(moved, hidden, nullptr, RGN_COPY);
    // The place where hidden pixels would have landed has no valid content. With {0,80,100,100}
    // hidden and dy = -20, {0,60,100,80} is added to uncovered.
    OffsetRgn(moved, dx, dy);
    HRGN clipR = RectRgn(clip);
    CombineRgn(moved, moved, clipR, RGN_AND);
    CombineRgn(uncovered, uncovered, moved, RGN_OR);
    DeleteObject(clipR);
  }
  DeleteObject(hidden);
  DeleteObject(vis);
  // The invalid part inside the scrolled rectangle moves with the bits.
  if (w->update) {
    HRGN inside = RectRgn(scroll);
    CombineRgn(inside, inside, w->update, RGN_AND);
    OffsetRgn(inside, dx, dy);
    HRGN clipR = RectRgn(clip);
    CombineRgn(inside, inside, clipR, RGN_AND);
    HRGN scrollR = RectRgn(scroll);
    // The old part is removed before the moved one is added; the other way round would delete
    // both. Scrolling {0,0,100,100} by dy = -10 turns a pending {0,50,100,60} into {0,40,100,50}.
    CombineRgn(w->update, w->update, scrollR, RGN_DIFF);
    CombineRgn(w->update, w->update, inside, RGN_OR);
    DeleteObject(inside);
    DeleteObject(clipR);
    DeleteObject(scrollR);
  }
  DeleteObject(moved);
  if (flags & SW_SCROLLCHILDREN) {
    // Handles are gathered first because SetWindowPos can run window procedures that change the
    // child list. With a scroll rectangle, only children overlapping it move.
    std::vector<HWND> kids;
    for (Wnd* c : w->children) {
      RECT in;
      if (!prcScroll || IntersectRect(&in, &c->rcWindow, &scroll)) kids.push_back(c->hwnd);
    }
    for (HWND k : kids)
      if (Wnd* c = FromHandleQuiet(k))
        SetWindowPos(k, nullptr, c->rcWindow.left + dx, c->rcWindow.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (flags & SW_INVALIDATE)
    Invalidate(w, uncovered, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) | RDW_ALLCHILDREN);
  // Replaces the box from ScrollDC, since uncovered may have grown by the hidden parts.
  GetRgnBox(uncovered, &box);
  if (prcUpdate) *prcUpdate = box;
  int kind = NULLREGION;
  if (hrgnUpdate)
    kind = CombineRgn(hrgnUpdate, uncovered, nullptr, RGN_COPY);
  else
    kind = IsRectEmpty(&box) ? NULLREGION : SIMPLEREGION;
  DeleteObject(uncovered);
  ShowCaret(hwnd);
  return kind;
}

// Children move along only when the whole client area scrolls; with a rectangle they stay where
// they are.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* r, const RECT* clip) {
  return ScrollWindowEx(hwnd, dx, dy, r, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (r ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

// The surface is shared by all windows inside one top-level window, so both rectangles are in its
// coordinates and tell the caller which part belongs to hwnd.
HostSurface* UserGetWindowSurface(HWND hwnd, RECT* windowRect, RECT* clientRect) {
  Wnd* w = FromHandleQuiet(hwnd);
  if (!w || w == Desktop()) return nullptr;
  Wnd* top = TopLevelOf(w);
  EnsureSurface(top);
  if (windowRect) *windowRect = WindowRectInTop(w);
  if (clientRect) *clientRect = ClientRectInTop(w);
  return top->surface;
}
