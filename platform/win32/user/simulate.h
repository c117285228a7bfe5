// Not Win32: the doors the host and the test support use to feed the window
// layer as a user would, and to control how the message loop waits.
//
// Input given here is queued like desktop input and turned into messages
// (WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, then WM_LBUTTONDOWN or
// WM_NCLBUTTONDOWN, double clicks, key messages) when the program's message
// loop retrieves it, in order with posted messages.
//
// What is here only for the test support (the resets, the manual-clock wait
// and stall hooks, the spin advance, the timer and window counts) exists in
// test builds only (KESTRANE_TEST_SEAMS); the input doors are the host's too.
#pragma once

#include <string>

#include "platform/win32/types.h"

// Mouse: screen coordinates. button 0 = move only, 1 left, 2 right, 3 middle.
void UserInputMouse(int x, int y, int button, bool down);
void UserInputWheel(int x, int y, int delta);
// Keyboard: a virtual key going down or up, with the Windows-1252 characters
// it types (TranslateMessage turns them into WM_CHAR/WM_SYSCHAR).
void UserInputKey(int vk, bool down, const std::string& chars = std::string(), bool extended = false);
// A key as the desktop reports it, with the modifier keys it says are held
// (kUserHeld* bits). A modifier the layer holds down that the desktop says
// is up was let go where the program did not see it (a window manager's
// Alt+F4 keeps Alt's release, which goes to a window being closed): it is
// let go first, or every later key would count as struck with it.
constexpr unsigned kUserHeldShift = 1, kUserHeldControl = 2, kUserHeldAlt = 4;
void UserDesktopKey(int vk, bool down, const std::string& chars, bool extended, unsigned held);
// The desktop reports that it activated (or deactivated) a top-level
// window, as the host does when the window manager or the X input focus
// moves.
void UserDesktopActivated(HWND hwnd, bool active);
// Resets key and button state, double-click memory, capture, focus and
// activation bookkeeping that outlived destroyed windows (between tests).
// Test builds only.
void UserResetInputState();

// Called when the message loop would wait forever with the kernel's manual
// clock (no posted message, no paint, no timer): nothing could ever arrive.
// The default prints a message and aborts; tests may install their own.
// Test builds only, as are the three calls below.
typedef void (*UserStallHandler)(void);
// Empties the queue and drops every timer and a waiting WM_QUIT (between tests).
void UserResetQueue();
void UserSetStallHandler(UserStallHandler handler);

// Called when the message loop would wait with the kernel's manual clock,
// with the clock value at which the next timer is due (~0 when none). The
// hook may move the clock and make input (a scripted user); it answers true
// when it did something, false to let the clock move to the next timer.
typedef bool (*UserManualWaitHook)(unsigned long long nextTimerDue);
void UserSetManualWaitHook(UserManualWaitHook hook);

// For code that waits for the tick count to move while only looking at the
// queue (PeekMessage in a busy loop): with the manual clock, after `peeks`
// empty PeekMessage calls in a row at one clock value, the clock moves on by
// `ms`. 0 turns this off (the default). Test builds only.
void UserSetSpinAdvance(unsigned peeks, unsigned ms);

// True when a retrieval would find something without waiting: posted or input
// messages, WM_QUIT, a window to paint, or a timer that is due now.
bool UserHasPendingWork();
// Milliseconds until the next timer (or caret blink) is due; -1 when none.
// Test builds only.
long long UserMsUntilNextTimer();
// Number of live windows (not counting the desktop), for leak checks. Test
// builds only.
int UserWindowCount();
// The top-level surface of a window's top-level window (NULL when none), and
// the window's rectangle on it (window or client area).
struct HostSurface;
HostSurface* UserGetWindowSurface(HWND hwnd, RECT* windowRectOnSurface, RECT* clientRectOnSurface);
