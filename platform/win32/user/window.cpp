// Windows: creation with its message sequence, destruction (WM_DESTROY from
// the window down to its children, WM_NCDESTROY from the children up), the
// window tree and z-order, window longs, ids, properties and texts.
#include <algorithm>
#include <cstring>

#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/internal.h"
#include "platform/win32/user/menu.h"

namespace user {

// Keeps windows in a tree of Wnd objects under a desktop that is made at first use, and implements
// the Win32 calls that create, destroy, search and query them. Calls look up the Wnd behind an
// HWND, and Send passes messages to its procedure. A procedure may destroy its own window, so
// creation and destruction hold a WndRef across messages and test dead before going on. Children
// are listed from the top of the z-order to the bottom, and top-level windows are the desktop's
// children; an owner is a separate link.
Wnd* Desktop() {
  // Nothing called in this initializer may call Desktop() again: re-entering the initialization of
  // a static is undefined behaviour.
  static Wnd* desktop = [] {
    auto* w = new Wnd;
    w->cls = std::make_shared<WndClass>();
    w->cls->name = "#32769";
    w->cls->proc = DefWindowProcA;
    w->cls->system = true;
    w->proc = DefWindowProcA;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    AllocHandle(w);
    w->refs = 1;  // never freed
    SIZE s = ScreenSize();
    w->rcWindow = w->rcClient = RECT{0, 0, s.cx, s.cy};
    InstallHostSink();
    return w;
  }();
  return desktop;
}

LRESULT CallProc(Wnd* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!w || w->dead) return 0;
  // The procedure may destroy its window. FreeWindow deletes a Wnd only when its reference count
  // is 0, so this reference keeps the object until the call is over.
  WndRef keep(w);
  WNDPROC proc = w->proc;
  if (!proc) return 0;
  return proc(w->hwnd, msg, wParam, lParam);
}

LRESULT Send(Wnd* w, UINT msg, WPARAM wParam, LPARAM lParam) { return CallProc(w, msg, wParam, lParam); }

// Goes by the tree and not by WS_CHILD, so a child moved to the desktop by SetParent counts too.
bool IsTopLevel(const Wnd* w) { return w && w->parent == Desktop(); }

// Climbs to the ancestor directly below the desktop, which may be w itself. Null and the desktop
// both give null.
Wnd* TopLevelOf(Wnd* w) {
  while (w && w->parent && w->parent != Desktop()) w = w->parent;
  return w == Desktop() ? nullptr : w;
}

// Leaves w->parent as it was; LinkAt sets the new one.
void Unlink(Wnd* w) {
  if (!w->parent) return;
  auto& c = w->parent->children;
  c.erase(std::remove(c.begin(), c.end(), w), c.end());
}

// Inserts w among parent's children: HWND_TOP first, HWND_BOTTOM last, else
// right after (below) the given sibling. Topmost windows stay above others.
void LinkAt(Wnd* parent, Wnd* w, HWND insertAfter) {
  auto& c = parent->children;
  // Taking w out first avoids a duplicate when it only moves among its siblings, and makes the
  // positions below count without it. Only the new parent's list is searched, so a change of
  // parent needs Unlink first.
  c.erase(std::remove(c.begin(), c.end(), w), c.end());
  w->parent = parent;
  size_t pos;
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    pos = 0;
  } else if (insertAfter == HWND_BOTTOM) {
    pos = c.size();
  } else {
    Wnd* after = FromHandleQuiet(insertAfter);
    auto it = std::find(c.begin(), c.end(), after);
    // An insertAfter that is not a sibling puts the window at the front.
    pos = it == c.end() ? 0 : static_cast<size_t>(it - c.begin()) + 1;
  }
  // Topmost windows keep above non-topmost ones.
  if (parent == Desktop()) {
    // Topmost windows form the front part of the list. With topmost T1 and T2 before plain A and
    // B, firstPlain is 2: a plain window asked to go to 0 lands at 2, below T2, and a topmost one
    // asked to go to 4 also lands at 2, above A.
    size_t firstPlain = 0;
    while (firstPlain < c.size() && (c[firstPlain]->exStyle & WS_EX_TOPMOST)) ++firstPlain;
    if (w->exStyle & WS_EX_TOPMOST)
      pos = std::min(pos, firstPlain);
    else
      pos = std::max(pos, firstPlain);
  }
  c.insert(c.begin() + static_cast<long>(std::min(pos, c.size())), w);
}

namespace {

// A copy to loop over: window procedures may add, remove or reorder children meanwhile, which
// would invalidate iterators into the live list.
std::vector<Wnd*> Snapshot(const std::vector<Wnd*>& v) { return v; }

void SendDestroy(Wnd* w) {
  // Set before the message, so that a DestroyWindow call made from the WM_DESTROY handler returns
  // at once and does not start over.
  w->destroying = true;
  Send(w, WM_DESTROY);
  for (Wnd* c : Snapshot(w->children))
    if (!c->dead && !c->destroying) SendDestroy(c);
}

void FreeWindow(Wnd* w) {
  for (Wnd* c : Snapshot(w->children))
    if (!c->dead) FreeWindow(c);
  // Has to go out before the handle is released, while the procedure can still use its HWND.
  Send(w, WM_NCDESTROY);
  // DestroyWindow calls this only for the window it was given; here it also reaches each
  // descendant, and windows whose creation was refused.
  OnWindowDestroying(w);
  RemoveMessagesFor(w);
  KillTimersFor(w);
  CaretOnDestroy(w);
  DestroyWindowDCs(w);
  ForgetUpdate(w);
  ForgetWindowMenus(w);
  // A top-level window's menu goes with it, as on the original platform.
  if (w->menu && !(w->style & WS_CHILD)) {
    DestroyMenu(w->menu);
    w->menu = nullptr;
  }
  if (w->host) {
    HostTopWindowDestroy(w->host);
    w->host = nullptr;
    AfterActiveHostWindowGone();
  }
  if (w->surface) {
    HostSurfaceDestroy(w->surface);
    w->surface = nullptr;
  }
  Unlink(w);
  // Children still listed here must not keep a pointer to an object that may be deleted below.
  for (Wnd* c : w->children) c->parent = nullptr;
  w->children.clear();
  // Pairs with the increment in CreateWindowExA.
  if (w->cls) --w->cls->windows;
  ReleaseHandle(w);
  // With a WndRef still held further up the stack, the object must survive, since CreateWindowExA
  // and DestroyWindow read w->dead after this returns.
  if (w->refs == 0) delete w;
}

}  // namespace

}  // namespace user

using namespace user;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx, int cy,
                     HWND hParent, HMENU hMenu, HINSTANCE instance, LPVOID param) {
  auto cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Wnd* parent = nullptr;
  Wnd* owner = nullptr;
  if (style & WS_CHILD) {
    parent = FromHandle(hParent);
    if (!parent || parent == Desktop()) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
  } else {
    parent = Desktop();
    // For a window without WS_CHILD, hParent names the owner. It is raised to its top-level
    // window, so passing a button makes the button's frame the owner.
    if (hParent && hParent != GetDesktopWindow()) {
      owner = FromHandle(hParent);
      if (!owner) return nullptr;
      owner = TopLevelOf(owner);
    }
  }

  auto* w = new Wnd;
  if (!AllocHandle(w)) {
    delete w;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  w->cls = cls;
  ++cls->windows;
  w->proc = cls->proc;
  w->instance = instance;
  w->exStyle = exStyle;
  // Overlapped windows always have a caption; every top-level window clips
  // its siblings (they are separate desktop windows).
  DWORD initial = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  if (!(style & (WS_CHILD | WS_POPUP))) initial |= WS_CAPTION;
  if (!(style & WS_CHILD)) initial |= WS_CLIPSIBLINGS;
  if ((style & WS_CAPTION) == WS_CAPTION || (exStyle & WS_EX_DLGMODALFRAME) || (style & WS_THICKFRAME))
    w->exStyle |= WS_EX_WINDOWEDGE;
  // WS_VISIBLE, WS_MAXIMIZE and WS_MINIMIZE are left out for now; ShowWindow applies them at the
  // end, so the window is still hidden while WM_CREATE runs.
  w->style = initial;
  // hMenu has two meanings: the control id of a child, the menu handle of any other window.
  if (style & WS_CHILD)
    w->id = reinterpret_cast<UINT_PTR>(hMenu);
  else
    w->menu = hMenu;
  w->owner = owner;
  w->extra.assign(static_cast<size_t>(cls->cbWndExtra), 0);
  if (windowName) w->text = windowName;

  // Default positions: overlapped windows cascade on the screen.
  if (!(style & (WS_CHILD | WS_POPUP))) {
    static int cascade = 0;
    SIZE screen = ScreenSize();
    if (x == CW_USEDEFAULT) {
      // A default x sets y as well, whatever y was passed. The third such window goes to 52,52,
      // and the ninth starts again at 0,0.
      x = y = 26 * (cascade % 8);
      ++cascade;
    }
    // Here too cx decides for both: on a 1024 by 768 screen the window becomes 768 by 576.
    if (cx == CW_USEDEFAULT) {
      cx = screen.cx * 3 / 4;
      cy = screen.cy * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
  }
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;

  // Linked before the first message, so handlers can already find the parent. Children go to the
  // bottom, which keeps the list in creation order; a top-level window starts on top.
  LinkAt(parent, w, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
  HWND hwnd = w->hwnd;
  WndRef keep(w);

  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = hMenu;
  cs.hwndParent = hParent;
  cs.cx = cx;
  cs.cy = cy;
  cs.x = x;
  cs.y = y;
  // The style as the caller asked for it, WS_VISIBLE included, unlike w->style at this point.
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  {
    // A framework attaches its object here, before the first message.
    CBT_CREATEWNDA cbt{&cs, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP};
    // A nonzero answer from a hook refuses the window. The hook may also have destroyed it, and
    // then nothing is left to free.
    if (CallCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt)) || w->dead) {
      if (!w->dead) {
        // SendDestroy is skipped on this path, so the mark is set by hand; it makes a
        // DestroyWindow call from the WM_NCDESTROY handler harmless.
        w->destroying = true;
        FreeWindow(w);
      }
      return nullptr;
    }
    // The hook may have changed the position and size in cs, so they are read back.
    x = cs.x;
    y = cs.y;
    cx = cs.cx;
    cy = cs.cy;
  }

  if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi{};
    SIZE screen = ScreenSize();
    mmi.ptMaxSize = {screen.cx, screen.cy};
    mmi.ptMaxPosition = {0, 0};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The procedure may lower the maximum: with ptMaxTrackSize.x at 1000, a requested width of
    // 1200 becomes 1000.
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    cx = std::min(std::max<int>(cx, 0), static_cast<int>(mmi.ptMaxTrackSize.x));
    cy = std::min(std::max<int>(cy, 0), static_cast<int>(mmi.ptMaxTrackSize.y));
  }
  w->rcWindow = RECT{x, y, x + cx, y + cy};
  w->rcClient = w->rcWindow;
  w->rcNormal = w->rcWindow;

  // WM_NCCREATE and WM_CREATE must report the size after the limit was applied.
  cs.cx = cx;
  cs.cy = cy;

  // A zero answer refuses the window. WM_CREATE has not been sent yet, so it is freed without
  // WM_DESTROY.
  if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (!w->dead) {
      w->destroying = true;
      FreeWindow(w);
    }
    return nullptr;
  }
  if (w->dead) return nullptr;
  // The client area equals the whole window until here; WM_SIZE and WM_MOVE below report the
  // client rectangle, so it must be worked out first.
  RecalcClient(w, true);
  if (IsTopLevel(w)) EnsureSurface(w);

  // By now the window counts as created, so a refusal takes the full DestroyWindow path,
  // WM_DESTROY included.
  if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (!w->dead) DestroyWindow(hwnd);
    return nullptr;
  }
  if (w->dead) return nullptr;

  RECT rc = w->rcClient;
  Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
  if (w->dead) return nullptr;
  Send(w, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
  if (w->dead) return nullptr;

  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    // Tells each ancestor in turn, up to and including the first that is not a child or has
    // WS_EX_NOPARENTNOTIFY.
    for (Wnd* p = w->parent; p && p != Desktop(); p = p->parent) {
      Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, w->id), reinterpret_cast<LPARAM>(hwnd));
      if (!(p->style & WS_CHILD) || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    }
    if (w->dead) return nullptr;
  }

  if (style & WS_VISIBLE) {
    int cmd = SW_SHOW;
    if (style & WS_MAXIMIZE)
      cmd = SW_SHOWMAXIMIZED;
    else if (style & WS_MINIMIZE)
      cmd = SW_SHOWMINIMIZED;
    ShowWindow(hwnd, cmd);
  } else if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    // Hidden windows asked for as maximised or minimised keep the state.
    ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_MAXIMIZE : SW_MINIMIZE);
    ShowWindow(hwnd, SW_HIDE);
  }
  if (w->dead) return nullptr;
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w || w == Desktop()) return FALSE;
  if (w->destroying) return TRUE;  // already on its way
  WndRef keep(w);
  // A nonzero answer from a hook keeps the window; nothing has been changed so far.
  if (CallCbtHooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0)) return FALSE;
  if (w->dead) return TRUE;

  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    for (Wnd* p = w->parent; p && p != Desktop(); p = p->parent) {
      Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(hwnd));
      if (!(p->style & WS_CHILD) || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
    }
    if (w->dead) return TRUE;
  }
  // The window is hidden before WM_DESTROY. Hiding sends messages too, hence another test of dead.
  if (w->style & WS_VISIBLE) {
    SetPos(w, nullptr, 0, 0, 0, 0,
           SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (w->dead) return TRUE;
  }
  // Owned windows go first.
  if (IsTopLevel(w)) {
    // Each owned window goes through DestroyWindow itself, so in a chain of owners the last owned
    // window goes first.
    for (Wnd* o : Snapshot(Desktop()->children))
      if (o->owner == w && !o->dead && !o->destroying) DestroyWindow(o->hwnd);
  }
  OnWindowDestroying(w);
  SendDestroy(w);
  if (!w->dead) FreeWindow(w);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FromHandleQuiet(hwnd) != nullptr; }

HWND GetDesktopWindow(void) { return Desktop()->hwnd; }

BOOL IsChild(HWND hParent, HWND hwnd) {
  Wnd* p = FromHandleQuiet(hParent);
  Wnd* w = FromHandleQuiet(hwnd);
  if (!p || !w) return FALSE;
  // Stops at the first window without WS_CHILD, so a popup is not a child of its owner and a frame
  // is not a child of the desktop. A window is not its own child either.
  while ((w->style & WS_CHILD) && w->parent) {
    w = w->parent;
    if (w == p) return TRUE;
  }
  return FALSE;
}

// Answers by style: a child gives its parent, a popup its owner, and an overlapped window null
// even when it has an owner.
HWND GetParent(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w || w == Desktop()) return nullptr;
  if (w->style & WS_CHILD) return w->parent ? w->parent->hwnd : nullptr;
  if ((w->style & WS_POPUP) && w->owner) return w->owner->hwnd;
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Wnd* w = FromHandle(hwnd);
  if (!w || w == Desktop()) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->hwnd : nullptr;
    case GA_ROOT: return TopLevelOf(w)->hwnd;
    // Follows owners from the top-level window: for a button in a dialog owned by a frame, GA_ROOT
    // gives the dialog and GA_ROOTOWNER the frame.
    case GA_ROOTOWNER: {
      Wnd* t = TopLevelOf(w);
      while (t->owner) t = t->owner;
      return t->hwnd;
    }
  }
  return nullptr;
}

// The window keeps its position, now in the new parent's client coordinates.
HWND SetParent(HWND hChild, HWND hNewParent) {
  Wnd* w = FromHandle(hChild);
  if (!w || w == Desktop()) return nullptr;
  Wnd* np = hNewParent ? FromHandle(hNewParent) : Desktop();
  if (!np) return nullptr;
  // Refuses the window itself or one of its descendants as the new parent; that would close a loop
  // in the tree, and climbing the parent links would not end.
  for (Wnd* a = np; a; a = a->parent)
    if (a == w) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  Wnd* old = w->parent;
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) ShowWindow(hChild, SW_HIDE);
  // Hiding runs window procedures, so the window may be gone; the handle is looked up again before
  // w is used.
  if (!FromHandleQuiet(hChild)) return nullptr;
  Unlink(w);
  LinkAt(np, w, HWND_TOP);
  if (np == Desktop()) {
    // A top-level window needs a surface of its own, which a child lacks.
    EnsureSurface(w);
  } else if (w->surface) {
    // It draws into its new top-level window's surface from now on.
    if (w->host) HostTopWindowDestroy(w->host);
    w->host = nullptr;
    HostSurfaceDestroy(w->surface);
    w->surface = nullptr;
  }
  if (visible) ShowWindow(hChild, SW_SHOWNA);
  if (!old) return nullptr;
  return old == Desktop() ? GetDesktopWindow() : old->hwnd;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return nullptr;
  // Returns the neighbour delta places along in z-order, or null past either end; +1 is the next
  // window below.
  auto sibling = [&](int delta) -> HWND {
    if (!w->parent) return nullptr;
    auto& c = w->parent->children;
    auto it = std::find(c.begin(), c.end(), w);
    if (it == c.end()) return nullptr;
    long i = (it - c.begin()) + delta;
    if (i < 0 || i >= static_cast<long>(c.size())) return nullptr;
    return c[static_cast<size_t>(i)]->hwnd;
  };
  switch (cmd) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->hwnd;
    case GW_HWNDFIRST: return w->parent && !w->parent->children.empty() ? w->parent->children.front()->hwnd : nullptr;
    case GW_HWNDLAST: return w->parent && !w->parent->children.empty() ? w->parent->children.back()->hwnd : nullptr;
    case GW_HWNDNEXT: return sibling(1);
    case GW_HWNDPREV: return sibling(-1);
    case GW_OWNER: return w->owner ? w->owner->hwnd : nullptr;
    case GW_ENABLEDPOPUP:
      for (Wnd* t : Desktop()->children)
        if (t->owner == w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) return t->hwnd;
      return nullptr;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) {
  Wnd* w = hwnd ? FromHandle(hwnd) : Desktop();
  if (!w || w->children.empty()) return nullptr;
  return w->children.front()->hwnd;
}

// Keeps no record of activation: the answer is the highest visible window that hwnd owns directly,
// or hwnd itself if there is none.
HWND GetLastActivePopup(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return nullptr;
  for (Wnd* t : Desktop()->children)
    if (t->owner == w && (t->style & WS_VISIBLE)) return t->hwnd;
  return hwnd;
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {
bool EnumTree(Wnd* parent, WNDENUMPROC fn, LPARAM lParam) {
  // Handles are collected, not pointers, because fn may destroy windows. Each handle is looked up
  // before fn is called and again before its children are visited.
  std::vector<HWND> kids;
  for (Wnd* c : parent->children) kids.push_back(c->hwnd);
  for (HWND h : kids) {
    Wnd* c = FromHandleQuiet(h);
    if (!c) continue;
    if (!fn(h, lParam)) return false;
    if ((c = FromHandleQuiet(h)) && !EnumTree(c, fn, lParam)) return false;
  }
  return true;
}
}  // namespace

// A null parent walks all windows below the desktop, at every depth. The result is TRUE whether or
// not fn stopped the walk.
BOOL EnumChildWindows(HWND hParent, WNDENUMPROC fn, LPARAM lParam) {
  Wnd* p = hParent ? FromHandle(hParent) : Desktop();
  if (!p || !fn) return FALSE;
  EnumTree(p, fn, lParam);
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM lParam) {
  if (!fn) return FALSE;
  std::vector<HWND> tops;
  for (Wnd* c : Desktop()->children) tops.push_back(c->hwnd);
  for (HWND h : tops)
    if (FromHandleQuiet(h) && !fn(h, lParam)) break;
  return TRUE;
}

// Checks top-level windows from the top down and returns the first match. A null class or title
// matches anything; a title must be equal in full, case included.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::shared_ptr<WndClass> cls;
  if (className) {
    cls = FindClass(className);
    if (!cls) return nullptr;
  }
  for (Wnd* t : Desktop()->children) {
    if (cls && t->cls != cls) continue;
    if (windowName && t->text != windowName) continue;
    return t->hwnd;
  }
  return nullptr;
}

// ---- Window longs ----------------------------------------------------------

namespace {

// Serves all four window-long calls. The negative GWL_ indexes pick fields of the window; other
// values are byte offsets into the class's extra bytes, where width is the size of the slot. The
// old value is returned, and value is stored only if set is true.
LONG_PTR WindowLong(Wnd* w, int index, bool set, LONG_PTR value, size_t width) {
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      if (set) w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      if (set) w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWL_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->hwnd : nullptr);
      // Only a top-level window's owner can be set; for a child the value is ignored.
      if (set && IsTopLevel(w)) {
        Wnd* o = FromHandleQuiet(reinterpret_cast<HWND>(value));
        w->owner = o ? TopLevelOf(o) : nullptr;
      }
      return old;
    case GWL_ID:
      old = static_cast<LONG_PTR>(w->id);
      if (set) w->id = static_cast<UINT_PTR>(value);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      if (set) w->userData = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      // Going through LONG extends the sign, so a style with the top bit set, such as WS_POPUP,
      // comes back negative.
      old = static_cast<LONG_PTR>(static_cast<LONG>(field));
      if (set) {
        // The procedure may edit styleNew during WM_STYLECHANGING; what it leaves there is stored.
        STYLESTRUCT ss{field, static_cast<DWORD>(value)};
        Send(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        if (w->dead) return old;
        // WS_CHILD cannot be changed by hand; the tree holds it.
        if (index == GWL_STYLE) ss.styleNew = (ss.styleNew & ~WS_CHILD) | (field & WS_CHILD);
        // Read after the message, since its handler may itself have changed the style.
        DWORD before = field;
        field = ss.styleNew;
        if (index == GWL_STYLE && ((before ^ field) & WS_VISIBLE)) {
          // Changing WS_VISIBLE by hand changes what is drawn, not the frame.
          if (w->parent) InvalidateParentArea(w, w->rcWindow);
          if (field & WS_VISIBLE) Invalidate(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        ss.styleOld = before;
        Send(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      }
      return old;
    }
  }
  // The whole slot must fit: with 8 extra bytes and a width of 4, offset 4 is accepted (4 + 4 = 8)
  // and offset 6 is not.
  if (index < 0 || static_cast<size_t>(index) + width > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  BYTE* p = &w->extra[static_cast<size_t>(index)];
  if (width == sizeof(LONG)) {
    LONG v;
    // Copied bytewise because an offset need not be aligned for a LONG.
    std::memcpy(&v, p, sizeof v);
    old = v;
    if (set) {
      v = static_cast<LONG>(value);
      std::memcpy(p, &v, sizeof v);
    }
  } else {
    std::memcpy(&old, p, sizeof old);
    if (set) std::memcpy(p, &value, sizeof value);
  }
  return old;
}

}  // namespace

// The width matters only for extra bytes: the fixed indexes, such as GWL_WNDPROC, return a full
// LONG_PTR here too.
LONG_PTR GetWindowLongA(HWND hwnd, int index) {
  Wnd* w = FromHandle(hwnd);
  return w ? WindowLong(w, index, false, 0, sizeof(LONG)) : 0;
}
LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
  Wnd* w = FromHandle(hwnd);
  return w ? WindowLong(w, index, true, value, sizeof(LONG)) : 0;
}
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Wnd* w = FromHandle(hwnd);
  return w ? WindowLong(w, index, false, 0, sizeof(LONG_PTR)) : 0;
}
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Wnd* w = FromHandle(hwnd);
  return w ? WindowLong(w, index, true, value, sizeof(LONG_PTR)) : 0;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Wnd* w = FromHandle(hwnd);
  // Reaches only the extra bytes; the negative GWL_ indexes give 0.
  if (!w || index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) return 0;
  WORD v;
  std::memcpy(&v, &w->extra[static_cast<size_t>(index)], 2);
  return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Wnd* w = FromHandle(hwnd);
  if (!w || index < 0 || static_cast<size_t>(index) + 2 > w->extra.size()) return 0;
  WORD old;
  std::memcpy(&old, &w->extra[static_cast<size_t>(index)], 2);
  std::memcpy(&w->extra[static_cast<size_t>(index)], &value, 2);
  return old;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  Wnd* w = FromHandleQuiet(hwnd);
  // A subclass procedure passes messages on to the earlier one through here, and that one may
  // destroy the window. proc is called even if hwnd names no window.
  WndRef keep(w);
  return proc(hwnd, msg, wParam, lParam);
}

int GetDlgCtrlID(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !(w->style & WS_CHILD)) return 0;
  return static_cast<int>(w->id);
}

HWND GetDlgItem(HWND hDlg, int id) {
  Wnd* p = FromHandle(hDlg);
  if (!p) return nullptr;
  // Looks at direct children only; if two share an id, the higher in z-order wins.
  for (Wnd* c : p->children)
    if (static_cast<int>(c->id) == id) return c->hwnd;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !name) return FALSE;
  // name may be an atom in place of a string pointer. SetPropA, GetPropA and RemovePropA must
  // build the key in the same way, or a stored value would not be found.
  w->props[IS_INTRESOURCE(name) ? AtomName(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))) : UpperName(name)] =
      data;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  Wnd* w = FromHandleQuiet(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(IS_INTRESOURCE(name) ? AtomName(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)))
                                               : UpperName(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(IS_INTRESOURCE(name) ? AtomName(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)))
                                               : UpperName(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  // The handle goes back to the caller; whatever it refers to is not freed.
  return h;
}

// ---- Texts -----------------------------------------------------------------

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  // Text is set by message and not written to w->text here, so that a window procedure can handle
  // it in its own way.
  return static_cast<BOOL>(Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextA(HWND hwnd, LPSTR buf, int max) {
  Wnd* w = FromHandle(hwnd);
  if (!w || !buf || max <= 0) return 0;
  // Leaves a valid empty string if the procedure does not answer WM_GETTEXT.
  buf[0] = 0;
  return static_cast<int>(Send(w, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLengthA(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return 0;
  return static_cast<int>(Send(w, WM_GETTEXTLENGTH));
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD pid) {
  if (!FromHandle(hwnd)) return 0;
  if (pid) *pid = GetCurrentProcessId();
  return GetCurrentThreadId();
}

BOOL IsWindowUnicode(HWND) { return FALSE; }

// Hides the visible windows the window owns (or shows those it hid), as a
// frame does when it is minimised.
BOOL ShowOwnedPopups(HWND hwnd, BOOL show) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  // Remembers across calls what was hidden here, so that showing does not reveal a popup the
  // program had hidden itself.
  static std::vector<HWND> hiddenByUs;
  std::vector<HWND> owned;
  for (Wnd* t : Desktop()->children)
    if (t->owner == w) owned.push_back(t->hwnd);
  for (HWND h : owned) {
    Wnd* t = FromHandleQuiet(h);
    if (!t) continue;
    auto it = std::find(hiddenByUs.begin(), hiddenByUs.end(), h);
    if (!show && (t->style & WS_VISIBLE)) {
      Send(t, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      if (FromHandleQuiet(h)) ShowWindow(h, SW_HIDE);
      hiddenByUs.push_back(h);
    } else if (show && it != hiddenByUs.end()) {
      // Erased before the messages go out: a handler may call this function again and change the
      // list, which would invalidate the iterator.
      hiddenByUs.erase(it);
      Send(t, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
      if (FromHandleQuiet(h)) ShowWindow(h, SW_SHOWNA);
    }
  }
  return TRUE;
}

// Draws nothing; the answer is whether the window is active.
BOOL FlashWindow(HWND hwnd, BOOL) { return FromHandleQuiet(hwnd) && FromHandleQuiet(hwnd)->active; }
