// Activation, keyboard focus, enabling and mouse capture. Activating a
// top-level window sends WM_NCACTIVATE and WM_ACTIVATE (WM_ACTIVATEAPP when
// the program had no active window), and DefWindowProc's WM_ACTIVATE gives
// the focus to the window; focus changes send WM_KILLFOCUS then WM_SETFOCUS.
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/user/dlgint.h"
#include "platform/win32/user/internal.h"
#include "platform/test_doors.h"

namespace user {
namespace {
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;
bool g_keyboardOwed = false;  // the active window's desktop window went
}  // namespace

Wnd* FocusWnd() { return FromHandleQuiet(g_focus); }
Wnd* ActiveWnd() { return FromHandleQuiet(g_active); }
Wnd* CaptureWnd() { return FromHandleQuiet(g_capture); }

namespace {
// A dialog inside another window (a form view) never hears WM_ACTIVATE, so
// when the keyboard leaves its top-level window (another window activated,
// or the window disabled under a dialog) it notes the control that had it:
// when its frame gets the focus back (after a message box, a dialog or
// another window), the focus returns to that control, not to its first tab
// stop (a button over a text pane would otherwise take every key typed next).
void NoteFocusInChildDialogs(Wnd* n) {
  if (!n) return;
  for (Wnd* a = n->parent; a && a != Desktop() && (a->style & WS_CHILD); a = a->parent)
    if (DialogState* s = DialogStateOf(a->hwnd)) s->focus = n->hwnd;
}
}  // namespace

void SetFocusTo(Wnd* w) {
  HWND old = g_focus;
  HWND nw = w ? w->hwnd : nullptr;
  if (old == nw) return;
  g_focus = nw;
  if (Wnd* o = FromHandleQuiet(old)) {
    Send(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(nw), 0);
    if (g_focus != nw) return;  // the handler moved the focus elsewhere
  }
  if (Wnd* n = FromHandleQuiet(nw)) Send(n, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

void ActivateWindow(Wnd* w, int how) {
  if (w && !IsTopLevel(w)) w = TopLevelOf(w);
  HWND old = g_active;
  HWND nw = w ? w->hwnd : nullptr;
  if (old == nw) return;
  if (w) {
    CBTACTIVATESTRUCT cbt{how == WA_CLICKACTIVE, old};
    if (CallCbtHooks(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(nw), reinterpret_cast<LPARAM>(&cbt)) || w->dead) return;
    if (g_active != old) return;  // the hook activated something itself
  }
  Wnd* o = FromHandleQuiet(old);
  g_active = nw;
  BreakAltAlone();
  if (o) {
    if (Wnd* f = FocusWnd(); f && TopLevelOf(f) == o) NoteFocusInChildDialogs(f);
    o->active = false;
    Send(o, WM_NCACTIVATE, FALSE, 0);
    if (FromHandleQuiet(old)) Send(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (o->style & WS_MINIMIZE) ? 1 : 0),
                                   reinterpret_cast<LPARAM>(nw));
    if (!w) {
      if (Wnd* oo = FromHandleQuiet(old)) Send(oo, WM_ACTIVATEAPP, FALSE, 0);
      // Focus leaves with the active window.
      Wnd* f = FocusWnd();
      if (f && TopLevelOf(f) == FromHandleQuiet(old)) SetFocusTo(nullptr);
    }
  }
  if (g_active != nw) return;
  if (w && !w->dead) {
    if (!o) Send(w, WM_ACTIVATEAPP, TRUE, 0);
    if (w->dead) return;
    w->active = true;
    Send(w, WM_NCACTIVATE, TRUE, 0);
    if (w->dead) return;
    // Focus inside the old active window goes; DefWindowProc gives it anew.
    Wnd* f = FocusWnd();
    if (f && TopLevelOf(f) != w) SetFocusTo(nullptr);
    Send(w, WM_ACTIVATE, MAKEWPARAM(how, (w->style & WS_MINIMIZE) ? 1 : 0), reinterpret_cast<LPARAM>(old));
    // The desktop's keyboard follows: without a window manager nobody else
    // would move the X input focus, and keys would go to the root window.
    if (w->host && (w->style & WS_VISIBLE)) {
      HostTopWindowActivate(w->host);
      RaiseOwnedHostWindows(w);
    }
  }
}

void RaiseHostWindow(Wnd* w) {
  if (!w || !w->host || !(w->style & WS_VISIBLE)) return;
  HostTopWindowRaise(w->host);
  RaiseOwnedHostWindows(w);
}

void RaiseOwnedHostWindows(Wnd* w) {
  // Owned windows stay above their owner, in their own order (the list runs
  // from the top down, so the lowest is raised first).
  auto& tops = Desktop()->children;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Wnd* t = *it;
    if (t != w && t->owner && TopLevelOf(t->owner) == w && !t->destroying) RaiseHostWindow(t);
  }
}

void GiveKeyboardToActiveWindow() {
  Wnd* a = ActiveWnd();
  if (a && a->host && (a->style & WS_VISIBLE)) HostTopWindowActivate(a->host);
}

Wnd* EnabledOwnedWindow(Wnd* top) {
  if (!top) return nullptr;
  // The last enabled, visible window in the chain of windows owned by `top`
  // (a dialog, then a message box over it...).
  for (int depth = 0; depth < 16; ++depth) {
    Wnd* next = nullptr;
    for (Wnd* t : Desktop()->children)
      if (t != top && t->owner && TopLevelOf(t->owner) == top && !t->destroying && (t->style & WS_VISIBLE) &&
          !(t->exStyle & WS_EX_TOOLWINDOW)) {
        next = t;
        break;
      }
    if (!next) break;
    top = next;
  }
  return top && !(top->style & WS_DISABLED) ? top : nullptr;
}

void OnWindowDestroying(Wnd* w) {
  HWND h = w->hwnd;
  if (g_capture == h) {
    g_capture = nullptr;
    Send(w, WM_CAPTURECHANGED, 0, 0);
  }
  // Focus inside the window: it goes to the parent of a child, else nowhere;
  // the window losing it hears WM_KILLFOCUS while it still lives.
  for (Wnd* f = FocusWnd(); f; f = f->parent)
    if (f == w) {
      bool toParent = (w->style & WS_CHILD) && w->parent && !w->parent->destroying && w->parent != Desktop();
      SetFocusTo(toParent ? w->parent : nullptr);
      break;
    }
  if (g_active == h) {
    g_active = nullptr;
    w->active = false;
    if (w->host) g_keyboardOwed = true;
    Wnd* next = w->owner && !w->owner->destroying && (w->owner->style & WS_VISIBLE) ? w->owner : nullptr;
    if (!next)
      for (Wnd* t : Desktop()->children)
        if (t != w && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
          next = t;
          break;
        }
    if (next) ActivateWindow(next, WA_ACTIVE);
  }
}

void AfterActiveHostWindowGone() {
  if (!g_keyboardOwed) return;
  g_keyboardOwed = false;
  Wnd* a = ActiveWnd();
  if (!a || !a->host || !(a->style & WS_VISIBLE)) return;
  HostTopWindowActivate(a->host);
  RaiseOwnedHostWindows(a);
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void ResetFocusState() {
  g_keyboardOwed = false;
  g_focus = g_active = g_capture = nullptr;
}
#endif

}  // namespace user

using namespace user;

HWND SetFocus(HWND hwnd) {
  HWND old = g_focus;
  if (!hwnd) {
    SetFocusTo(nullptr);
    return FromHandleQuiet(old) ? old : nullptr;
  }
  Wnd* w = FromHandle(hwnd);
  if (!w) return nullptr;
  // A minimised or disabled window (or ancestor) does not take the focus.
  for (Wnd* a = w; a && a != Desktop(); a = a->parent)
    if (a->style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
  Wnd* top = TopLevelOf(w);
  if (top && g_active != top->hwnd) {
    ActivateWindow(top, WA_ACTIVE);
    if (!FromHandleQuiet(hwnd)) return nullptr;
  }
  SetFocusTo(w);
  return FromHandleQuiet(old) ? old : nullptr;
}

HWND GetFocus(void) { return FocusWnd() ? g_focus : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = ActiveWnd() ? g_active : nullptr;
  if (!hwnd) {
    ActivateWindow(nullptr, WA_INACTIVE);
    return old;
  }
  Wnd* w = FromHandle(hwnd);
  if (!w) return nullptr;
  ActivateWindow(w, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow(void) { return ActiveWnd() ? g_active : nullptr; }

BOOL SetForegroundWindow(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  ActivateWindow(w, WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow(void) { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
  HWND old = CaptureWnd() ? g_capture : nullptr;
  Wnd* w = FromHandle(hwnd);
  if (!w) return nullptr;
  if (old == hwnd) return old;
  g_capture = hwnd;
  if (Wnd* o = FromHandleQuiet(old)) Send(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture(void) {
  HWND old = g_capture;
  g_capture = nullptr;
  if (Wnd* o = FromHandleQuiet(old)) Send(o, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture(void) { return CaptureWnd() ? g_capture : nullptr; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Wnd* w = FromHandle(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Send(w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    Send(w, WM_CANCELMODE, 0, 0);
    if (w->dead) return FALSE;
    w->style |= WS_DISABLED;
    // A disabled window loses the focus (and so does its subtree).
    for (Wnd* f = FocusWnd(); f; f = f->parent)
      if (f == w) {
        NoteFocusInChildDialogs(FocusWnd());
        SetFocusTo(nullptr);
        break;
      }
    if (g_capture == hwnd) ReleaseCapture();
    Send(w, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Wnd* w = FromHandleQuiet(hwnd);
  return w && !(w->style & WS_DISABLED);
}
