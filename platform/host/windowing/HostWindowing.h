// The windowing side of the host, as the window layer sees it: one desktop
// window per top-level window showing part of its surface, desktop input
// turned into plain events, the event-loop wait, the screen size, the
// desktop clipboard's text, the beep and the pointer shape. No Qt types
// appear here; the window layer (platform/win32/user) is the only caller.
//
// Headless mode (Qt's offscreen platform, which every test uses): no desktop
// window is created at all; HostTopWindowCreate answers NULL, the wait only
// processes pending host events, and the clipboard is a string inside the
// process. Pictures of windows come from their surfaces, which the window
// layer draws completely (frame included) in both modes.
#pragma once

#include <string>

#include "platform/host/HostApp.h"
#include "platform/host/Surface.h"

struct HostTopWindow;

// Keyboard modifiers of input events.
enum HostModifier { kHostShift = 1, kHostControl = 2, kHostAlt = 4 };

// Where input and window changes go (the window layer installs it).
// Coordinates are screen pixels of the layer's screen.
constexpr unsigned kHostHeldShift = 1, kHostHeldControl = 2, kHostHeldAlt = 4;
struct HostInputSink {
  // button: 0 none (a move), 1 left, 2 right, 3 middle; down: press or release.
  void (*mouse)(int x, int y, int button, bool down);
  void (*wheel)(int x, int y, int delta);
  // vk: virtual-key code; text: the characters it typed, Windows-1252
  // (composed, each character the code page lacks as '?'; an accent that
  // composes with the letter typed before it comes as Backspace and the
  // composed letter);
  // held: the modifier keys the desktop says were down as the key was struck
  // (kHostHeld* bits).
  void (*key)(int vk, int scanCode, bool down, bool autoRepeat, bool extended, const char* text, unsigned held);
  // The desktop moved or resized the window: the new screen rectangle of the
  // shown part (the client area with menu bar and scroll bars).
  void (*geometry)(void* cookie, int x, int y, int width, int height);
  void (*closeRequested)(void* cookie);
  void (*activated)(void* cookie, bool active);
};
void HostWindowingSetSink(const HostInputSink* sink);

// True when no desktop windows are made (offscreen platform).
bool HostWindowingHeadless();

// Whether a window manager runs: it decorates, places and focuses the
// desktop's windows. Without one (an X server alone) nobody draws a caption
// or border around a window, so the window layer draws the whole frame of
// every top-level window itself and its desktop window shows all of it.
// Asked of the desktop once, on first use; headless: false.
bool HostWindowManagerRunning();

// What kind of desktop window a top-level window is, from its styles.
enum HostWindowKind {
  kHostMainWindow,   // an overlapped window with a caption
  kHostDialog,       // a popup with a caption (dialogs, message boxes)
  kHostBarePopup,    // a captionless popup that takes the keyboard; the layer draws its frame
  kHostFloating,     // popup menus, drop-down lists, tooltips: never decorated, managed or focused
};
struct HostWindowStyle {
  HostWindowKind kind = kHostMainWindow;
  bool systemMenu = false;   // a close button
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool sizable = false;      // a thick frame: the desktop may resize it
};

// A desktop window for a top-level window; `cookie` comes back in events.
// `owner` (may be NULL): the owner's desktop window, which this one stays
// above (its transient parent). Decorated kinds show the client area with
// the menu bar; the others show the layer's whole window. NULL in headless
// mode.
HostTopWindow* HostTopWindowCreate(void* cookie, const HostWindowStyle& style, HostTopWindow* owner);
void HostTopWindowDestroy(HostTopWindow* window);
// Shows the part [insetLeft, insetTop, insetLeft + width, insetTop + height)
// of `surface` at screen (x, y).
void HostTopWindowSetGeometry(HostTopWindow* window, HostSurface* surface, int x, int y, int width, int height,
                              int insetLeft, int insetTop);
void HostTopWindowShow(HostTopWindow* window, bool show, bool activate);
void HostTopWindowSetTitle(HostTopWindow* window, const char* text1252);
// The window's icon as the desktop shows it (task bar, title bar): one or
// more sizes of the same picture, each `width` x `height` pixels of 0xAARRGGBB
// a row after another. On X11 it becomes the window's _NET_WM_ICON.
struct HostIconImage {
  int width = 0, height = 0;
  const unsigned* argb = nullptr;
};
void HostTopWindowSetIcon(HostTopWindow* window, const HostIconImage* images, int count);
// For tests: a pixel (0xAARRGGBB) of the window's icon image that is `size`
// pixels wide; false when the icon has no image of that size. Test builds
// only (KESTRANE_TEST_SEAMS), as is every call below marked "for tests".
bool HostTopWindowIconPixel(HostTopWindow* window, int size, int x, int y, unsigned* argb);
void HostTopWindowRaise(HostTopWindow* window);
// Raises the window and gives it the keyboard (the desktop's input focus).
void HostTopWindowActivate(HostTopWindow* window);
// The surface changed: show it again.
void HostTopWindowPresent(HostTopWindow* window);
// Part of the surface changed (surface coordinates): show that part again;
// only it is drawn and sent to the screen.
void HostTopWindowPresentPart(HostTopWindow* window, int x, int y, int width, int height);

// For tests of the layer's desktop side without a display: `manager` -1
// asks the desktop (the default), 0 answers that none runs, 1 that one runs;
// `offscreenWindows` makes headless mode create its desktop windows too (on
// the offscreen platform, where nobody decorates them), so tests can see
// what each would show. Set before windows are made. Test builds only.
void HostWindowingSetTestMode(int manager, bool offscreenWindows);
// For tests: what a desktop window is: where it stands on the screen, its
// size, which part of its surface it shows, and whether the desktop
// decorates it; its X window; a picture of it. Test builds only.
struct HostTopWindowState {
  int x = 0, y = 0, width = 0, height = 0;
  int insetLeft = 0, insetTop = 0;
  bool visible = false;
  bool decorated = false;  // the desktop's caption and border around it
};
bool HostTopWindowGetState(HostTopWindow* window, HostTopWindowState* state);
// The desktop's own id of the window (the X window), 0 when there is none.
unsigned long long HostTopWindowNativeId(HostTopWindow* window);
// A picture of what the desktop window shows now (its own backing store, as
// the desktop composes it); NULL when there is none yet. The caller destroys
// it with HostSurfaceDestroy.
HostSurface* HostTopWindowGrab(HostTopWindow* window);

// Processes host events, waiting at most timeoutMs (negative: until an event
// or HostWake). Answers at once when timeoutMs is 0.
void HostWaitForEvents(int timeoutMs);
void HostWake();
// Brings the desktop up to date at once: what was presented is shown, and
// what a window just hidden or destroyed uncovered is shown again, without
// waiting for the next pass through the program's message loop.
void HostWindowingSync();

// The desktop clipboard's text (Windows-1252); false when it holds none.
bool HostClipboardGetText(std::string* text1252);
void HostClipboardSetText(const std::string& text1252);
void HostClipboardClear();

void HostBeep();
// For tests: `utf8` typed as the desktop delivers it to a desktop window,
// one key a character (each key named as the X keyboard names it), or,
// with `inputMethod`, after a dead key, as text an input method committed.
// Test builds only.
void HostWindowingSimulateTyping(const char* utf8, bool inputMethod);
// Headless: another program puts the text (UTF-8) on the desktop's
// clipboard. Test builds only.
void HostWindowingSimulateDesktopCopy(const char* utf8);
// Standard pointer shapes by their IDC_ number (32512 arrow, ...); 0 hides it.
void HostSetPointerShape(int idc);
bool HostGetPointerPos(int* x, int* y);
void HostSetPointerPos(int x, int y);
