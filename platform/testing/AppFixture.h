// The application fixture of window tests: a manual clock the test moves,
// a message loop run until there is nothing left to do now, input made as a
// user makes it (clicks, double clicks, drags, typing, keys with modifiers)
// and pictures of windows as PNG files or single pixels.
//
// The clock is the kernel's manual clock: GetTickCount, message times, timers
// and the caret's blinking all follow it, and a message loop that would wait
// moves it to the next timer instead of sleeping. A loop that would wait with
// no timer at all can never end; the fixture makes that a test failure (an
// exception) rather than a hang.
//
// A benchmark that times the program as a user meets it runs on the real
// clock instead (UseRealClock): waits take their time, Advance runs the loop
// for as long as it says, and what At schedules runs when it is due, from a
// timer of the window layer, inside whatever loop is waiting then (a modal
// dialog's too), so scripted answers come as they do under the manual clock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"

namespace kestrane_testing {

enum Modifier : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

class AppFixture {
 public:
  AppFixture();
  virtual ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  // Dispatches messages until none is waiting, nothing needs painting and no
  // timer is due; the clock stands still. Answers the number dispatched.
  // WM_QUIT stops it (quitSeen() then answers true).
  int RunUntilIdle(int maxMessages = 100000);
  // Moves the clock on by ms, running the loop at every timer due on the way.
  // On the real clock: runs the loop until ms have passed.
  void Advance(DWORD ms);
  // Switches to the kernel's real clock (see the head of this file); the
  // manual clock does not come back for this fixture.
  void UseRealClock();
  bool OnRealClock() const { return realClock_; }
  DWORD Now() const;
  // Schedules something a user does `msFromNow` milliseconds from now (input
  // through UserInputMouse/UserInputKey, usually). It happens when a message
  // loop (the fixture's, or a nested one such as a drag or a scroll bar held
  // down) waits past that time, or when Advance passes it. On the real clock
  // it happens once it is due, from a layer timer (10 ms at the soonest), in
  // whichever loop takes that timer.
  void At(DWORD msFromNow, std::function<void()> action);
  bool quitSeen() const { return quitSeen_; }
  int quitCode() const { return quitCode_; }

  // Mouse input at a point of a window's client area (button 1 left, 2 right,
  // 3 middle), each followed by SettleAfterInput.
  void Click(HWND hwnd, POINT client, int button = 1, unsigned modifiers = kNone);
  void DoubleClick(HWND hwnd, POINT client, int button = 1);
  void MouseDown(HWND hwnd, POINT client, int button = 1);
  void MouseUp(HWND hwnd, POINT client, int button = 1);
  void MouseMove(HWND hwnd, POINT client);
  // Press at `from`, move in `steps` steps, let go at `to` (client points).
  void Drag(HWND hwnd, POINT from, POINT to, int steps = 4);
  // The mouse wheel turned over a client point: `delta` in the desktop's
  // units (120 a notch; negative turns toward the user, scrolling down).
  void Wheel(HWND hwnd, POINT client, int delta);
  // The same with screen points (for frames, captions and scroll bars).
  void ClickScreen(POINT screen, int button = 1);
  void DragScreen(POINT from, POINT to, int steps = 4);

  // Typing: each Windows-1252 character as its key going down and up, with
  // Shift where a US keyboard needs it.
  void TypeText(const std::string& text);
  // Typing as the desktop delivers it (UTF-8 text, each character as the
  // X keyboard reports its key, or as an input method's committed text after
  // a dead key), through the host's translation into the layer's keys.
  void TypeFromDesktop(const std::string& utf8, bool inputMethod = false);
  // A key with modifiers held: Ctrl+C is PressKey('C', kCtrl).
  void PressKey(int vk, unsigned modifiers = kNone);

  // Pictures: the window (frame included) or its client area, as PNG; the
  // path is made absolute under the test's working folder (the build folder)
  // when relative, and its folder is created.
  std::string SavePicture(HWND hwnd, const std::string& path, bool clientOnly = false);
  // A pixel of the window's client area (or of the whole window), as COLORREF.
  COLORREF Pixel(HWND hwnd, int x, int y, bool client = true);

 protected:
  // Runs after every input helper: RunUntilIdle here; a fixture whose
  // program has its own loop (the framework's) runs that instead.
  virtual void SettleAfterInput() { RunUntilIdle(); }

 private:
  POINT ToScreen(HWND hwnd, POINT client);
  static bool OnManualWait(unsigned long long nextTimerDue);
  static void CALLBACK OnScheduleTimer(HWND, UINT, UINT_PTR, DWORD);
  bool RunScheduledUpTo(unsigned long long time);
  // On the real clock: the layer timer set for the first scheduled action.
  void ArmScheduleTimer();
  struct Scheduled {
    unsigned long long time;
    std::function<void()> action;
  };
  std::vector<Scheduled> schedule_;
  bool quitSeen_ = false;
  int quitCode_ = 0;
  bool realClock_ = false;
  UINT_PTR scheduleTimer_ = 0;
};

}  // namespace kestrane_testing
