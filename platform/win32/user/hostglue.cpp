// What the host's desktop windows report, turned into the layer's terms:
// input is queued as raw input, a window the desktop moved or resized goes
// through SetWindowPos (so WM_WINDOWPOSCHANGING can change it, and the desktop
// window follows the result), a close request is WM_SYSCOMMAND SC_CLOSE.
#include "platform/win32/user/internal.h"
#include "platform/win32/user/simulate.h"

namespace user {
namespace {

static_assert(kUserHeldShift == kHostHeldShift && kUserHeldControl == kHostHeldControl && kUserHeldAlt == kHostHeldAlt,
              "the desktop's held modifiers pass through unchanged");

void OnMouse(int x, int y, int button, bool down) { UserInputMouse(x, y, button, down); }
void OnWheel(int x, int y, int delta) { UserInputWheel(x, y, delta); }
void OnKey(int vk, int, bool down, bool, bool extended, const char* text, unsigned held) {
  UserDesktopKey(vk, down, text ? std::string(text) : std::string(), extended, held);
}

void OnGeometry(void* cookie, int x, int y, int width, int height) {
  Wnd* w = FromHandleQuiet(static_cast<HWND>(cookie));
  if (!w || !IsTopLevel(w)) return;
  // The desktop reports the part it shows; the layer's frame lies around it.
  RECT r{x, y, x + width, y + height};
  RECT frame{0, 0, 0, 0};
  if (HasDesktopFrame(w)) AdjustWindowRectEx(&frame, w->style, FALSE, w->exStyle);
  r.left += frame.left;
  r.top += frame.top;
  r.right += frame.right;
  r.bottom += frame.bottom;
  if (EqualRect(&r, &w->rcWindow)) return;
  SetWindowPos(w->hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  PresentDirty();
}

void OnClose(void* cookie) { PostMessageA(static_cast<HWND>(cookie), WM_SYSCOMMAND, SC_CLOSE, 0); }

void OnActivated(void* cookie, bool active) {
  if (!active || !FromHandleQuiet(static_cast<HWND>(cookie))) return;
  // Input the desktop delivered before its report is taken first: keys
  // typed just before a click into another window went to the window that
  // had the keyboard then (Alt+F4 typed over a help window and a click into
  // the main window at once closed the main window).
  if (RawInputQueued()) {
    QueuedMsg q;
    q.kind = QueuedMsg::DesktopActivate;
    q.msg.hwnd = static_cast<HWND>(cookie);
    PostRaw(q);
    return;
  }
  ApplyDesktopActivation(static_cast<HWND>(cookie));
}

}  // namespace

void ApplyDesktopActivation(HWND hwnd) {
  Wnd* w = FromHandleQuiet(hwnd);
  if (!w) return;
  // A press in progress (the layer holds the mouse for a window of another
  // top-level window) keeps its window active. The desktop answers
  // activation requests late: a report naming another window now is the
  // echo of one made before the press (a window shown or brought up a moment
  // earlier), and acting on it would take the keyboard, and with it the
  // pressed button's click, from the window being clicked. The desktop's
  // keyboard goes back to the active window instead.
  if (Wnd* c = CaptureWnd(); c && TopLevelOf(c) != w) {
    GiveKeyboardToActiveWindow();
    return;
  }
  if (w->style & WS_DISABLED) {
    // The desktop activated a window that waits for a dialog: the dialog
    // comes forward and keeps the keyboard.
    if (Wnd* owned = EnabledOwnedWindow(w)) {
      if (ActiveWnd() != owned) ActivateWindow(owned, WA_ACTIVE);
      else GiveKeyboardToActiveWindow();
    }
    return;
  }
  if (ActiveWnd() != w) ActivateWindow(w, WA_ACTIVE);
}

void InstallHostSink() {
  static const HostInputSink sink{OnMouse, OnWheel, OnKey, OnGeometry, OnClose, OnActivated};
  HostWindowingSetSink(&sink);
}

}  // namespace user

void UserDesktopActivated(HWND hwnd, bool active) { user::OnActivated(hwnd, active); }
