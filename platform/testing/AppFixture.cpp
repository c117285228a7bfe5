// The application fixture of window tests (see AppFixture.h).
#include "platform/testing/AppFixture.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/host/Surface.h"
#include "platform/host/windowing/HostWindowing.h"
#include "platform/win32/user/simulate.h"

namespace kestrane_testing {
namespace {

// Raised from inside whichever loop is waiting, a modal one included, so the exception unwinds
// through that loop into the test. The constructor installs it, and UseRealClock takes it out
// again.
[[noreturn]] void Stalled() {
  throw std::runtime_error(
      "the message loop waits for something that can never come (nothing posted, nothing to paint, no timer)");
}

// The wait hook and the timer callback are static functions given no fixture, so they find theirs
// here. It holds one fixture at a time: a second one alive together with the first would take over
// its callbacks.
AppFixture* g_current = nullptr;

// On the real clock, Advance looks at the queue this often while it waits.
constexpr ULONGLONG kRealClockSliceMs = 2;

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

}  // namespace

AppFixture::AppFixture() {
  KernelUseManualClock(1000000);
  UserResetQueue();
  UserResetInputState();
  UserSetStallHandler(Stalled);
  g_current = this;
  UserSetManualWaitHook(OnManualWait);
}

// Keeps schedule_ sorted by due time. An equal time goes behind those already there, so actions
// due at the same moment run in the order they were scheduled.
void AppFixture::At(DWORD msFromNow, std::function<void()> action) {
  Scheduled s{KernelNowMs() + msFromNow, std::move(action)};
  auto it = schedule_.begin();
  while (it != schedule_.end() && it->time <= s.time) ++it;
  schedule_.insert(it, std::move(s));
  // The new action may now be the first, which the running timer was not set for.
  if (realClock_) ArmScheduleTimer();
}

// Runs the first scheduled action due at or before `time`, moving the clock
// to it; false when none is.
bool AppFixture::RunScheduledUpTo(unsigned long long time) {
  if (schedule_.empty() || schedule_.front().time > time) return false;
  // Taken off the list before it runs: the action may call At, or open a loop whose wait comes
  // back here, and must not be found again.
  Scheduled s = std::move(schedule_.front());
  schedule_.erase(schedule_.begin());
  ULONGLONG now = KernelNowMs();
  // The clock moves forward only; an action already overdue runs at the present time.
  if (s.time > now && !realClock_) KernelAdvanceClock(s.time - now);
  s.action();
  return true;
}

bool AppFixture::OnManualWait(unsigned long long nextTimerDue) {
  return g_current && g_current->RunScheduledUpTo(nextTimerDue);
}

// Why a fixture on the real clock used to hang: the layer asks the wait hook
// (OnManualWait) only while its clock is manual; on the real clock a loop
// with nothing to do sleeps in the host until an event comes, so a modal
// dialog waiting for its scripted answer waited for ever. A layer timer for
// the first scheduled action wakes whichever loop is waiting when it is due.
void AppFixture::UseRealClock() {
  KernelUseRealClock();
  realClock_ = true;
  UserSetStallHandler(nullptr);
  ArmScheduleTimer();
}

// Keeps one timer for the whole schedule: passing the held id back to SetTimer moves that timer
// instead of adding another.
void AppFixture::ArmScheduleTimer() {
  if (schedule_.empty()) {
    if (scheduleTimer_ != 0) KillTimer(nullptr, scheduleTimer_);
    scheduleTimer_ = 0;
    return;
  }
  const ULONGLONG now = KernelNowMs(), due = schedule_.front().time;
  // An overdue action gives 0 rather than a wrapped subtraction. A wait cut to the cap fires
  // early, finds nothing due in OnScheduleTimer and is set again there.
  const UINT ms = due > now ? static_cast<UINT>(std::min<ULONGLONG>(due - now, 0x7FFFFFFF)) : 0;
  scheduleTimer_ = SetTimer(nullptr, scheduleTimer_, ms, OnScheduleTimer);
}

void CALLBACK AppFixture::OnScheduleTimer(HWND, UINT, UINT_PTR, DWORD) {
  AppFixture* self = g_current;
  if (self == nullptr || !self->realClock_) return;
  // Each action may open a loop of its own (a click that opens a dialog):
  // the timer is set for the next one before each runs.
  while (!self->schedule_.empty() && self->schedule_.front().time <= KernelNowMs()) {
    Scheduled s = std::move(self->schedule_.front());
    self->schedule_.erase(self->schedule_.begin());
    self->ArmScheduleTimer();
    s.action();
  }
  // Window timers repeat, so with the schedule empty this call is what stops it; otherwise it sets
  // the wait for the next action.
  self->ArmScheduleTimer();
}

AppFixture::~AppFixture() {
  // The windows are gathered first and destroyed afterwards, so the enumeration never walks a list
  // that is changing. Destroying one can take others with it, hence the IsWindow test.
  std::vector<HWND> tops;
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&tops));
  for (HWND h : tops)
    if (IsWindow(h)) DestroyWindow(h);
  // The messages left over still reach the program's window procedures, and an exception leaving a
  // destructor would end the whole test run.
  try {
    RunUntilIdle();
  } catch (...) {
  }
  UserResetQueue();
  UserResetInputState();
  UserSetSpinAdvance(0, 0);
  UserSetStallHandler(nullptr);
  UserSetManualWaitHook(nullptr);
  g_current = nullptr;
  KernelUseRealClock();
}

int AppFixture::RunUntilIdle(int maxMessages) {
  int n = 0;
  MSG m;
  // The limit ends the run for a program that keeps posting to itself. WM_QUIT is neither
  // dispatched nor counted, and messages behind it stay queued.
  while (n < maxMessages && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      quitSeen_ = true;
      quitCode_ = static_cast<int>(m.wParam);
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    ++n;
  }
  return n;
}

void AppFixture::Advance(DWORD ms) {
  ULONGLONG target = KernelNowMs() + ms;
  if (realClock_) {
    // The loop runs before the time is tested, so Advance(0) still handles what is waiting. Should
    // the target pass between the two clock readings, the difference wraps to a huge number and
    // the slice still limits the sleep.
    for (RunUntilIdle(); KernelNowMs() < target; RunUntilIdle())
      Sleep(static_cast<DWORD>(std::min<ULONGLONG>(target - KernelNowMs(), kRealClockSliceMs)));
    return;
  }
  RunUntilIdle();
  // Goes from event to event. With a 30 ms repeating timer and an action at 50, Advance(100) stops
  // at 30, 50, 60 and 90; the next timer, at 120, lies past the target, so the last 10 ms are
  // added after the loop.
  for (int guard = 0; guard < 1000000; ++guard) {
    ULONGLONG now = KernelNowMs();
    long long next = UserMsUntilNextTimer();
    // A negative answer means no timer; the largest value then leaves the target as the limit for
    // scheduled actions.
    ULONGLONG timerDue = next < 0 ? ~0ull : now + static_cast<ULONGLONG>(next);
    if (RunScheduledUpTo(std::min<ULONGLONG>(timerDue, target))) {
      RunUntilIdle();
      continue;
    }
    if (next < 0 || now + static_cast<ULONGLONG>(next) > target) break;
    KernelAdvanceClock(next > 0 ? static_cast<ULONGLONG>(next) : 0);
    int ran = RunUntilIdle();
    if (next == 0 && ran == 0 && UserMsUntilNextTimer() == 0) KernelAdvanceClock(1);  // nothing came: move on
  }
  ULONGLONG now = KernelNowMs();
  // A nested loop may have moved the clock past the target already, and the unsigned difference
  // would wrap.
  if (now < target) KernelAdvanceClock(target - now);
  RunUntilIdle();
}

DWORD AppFixture::Now() const { return GetTickCount(); }

POINT AppFixture::ToScreen(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

// The whole click is fed in before the loop runs, so a loop opened by the press finds its release
// already there. Modifiers go up in the reverse order.
void AppFixture::Click(HWND hwnd, POINT client, int button, unsigned modifiers) {
  if (modifiers & kShift) UserInputKey(VK_SHIFT, true);
  if (modifiers & kCtrl) UserInputKey(VK_CONTROL, true);
  if (modifiers & kAlt) UserInputKey(VK_MENU, true);
  POINT s = ToScreen(hwnd, client);
  UserInputMouse(s.x, s.y, 0, false);
  UserInputMouse(s.x, s.y, button, true);
  UserInputMouse(s.x, s.y, button, false);
  if (modifiers & kAlt) UserInputKey(VK_MENU, false);
  if (modifiers & kCtrl) UserInputKey(VK_CONTROL, false);
  if (modifiers & kShift) UserInputKey(VK_SHIFT, false);
  SettleAfterInput();
}

void AppFixture::DoubleClick(HWND hwnd, POINT client, int button) {
  POINT s = ToScreen(hwnd, client);
  UserInputMouse(s.x, s.y, 0, false);
  // The fixture does not move the manual clock between the two presses, so they carry no delay of
  // its making.
  for (int i = 0; i < 2; ++i) {
    UserInputMouse(s.x, s.y, button, true);
    UserInputMouse(s.x, s.y, button, false);
  }
  SettleAfterInput();
}

// The loop runs with the button still held. If the press starts a tracking loop, schedule the
// release with At beforehand; a MouseUp after this call would come too late.
void AppFixture::MouseDown(HWND hwnd, POINT client, int button) {
  POINT s = ToScreen(hwnd, client);
  UserInputMouse(s.x, s.y, button, true);
  SettleAfterInput();
}

void AppFixture::MouseUp(HWND hwnd, POINT client, int button) {
  POINT s = ToScreen(hwnd, client);
  UserInputMouse(s.x, s.y, button, false);
  SettleAfterInput();
}

void AppFixture::MouseMove(HWND hwnd, POINT client) {
  POINT s = ToScreen(hwnd, client);
  UserInputMouse(s.x, s.y, 0, false);
  SettleAfterInput();
}

void AppFixture::Wheel(HWND hwnd, POINT client, int delta) {
  POINT s = ToScreen(hwnd, client);
  UserInputMouse(s.x, s.y, 0, false);
  UserInputWheel(s.x, s.y, delta);
  SettleAfterInput();
}

void AppFixture::DragScreen(POINT from, POINT to, int steps) {
  if (steps < 1) steps = 1;
  UserInputMouse(from.x, from.y, 0, false);
  UserInputMouse(from.x, from.y, 1, true);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the end: from 10 to 20 in 4
    // steps gives 12, 15, 17, 20.
    int x = from.x + (to.x - from.x) * i / steps;
    int y = from.y + (to.y - from.y) * i / steps;
    UserInputMouse(x, y, 0, false);
  }
  UserInputMouse(to.x, to.y, 1, false);
  SettleAfterInput();
}

void AppFixture::Drag(HWND hwnd, POINT from, POINT to, int steps) {
  // Both points are converted before the press, so a window that moves during the drag does not
  // shift the end point.
  DragScreen(ToScreen(hwnd, from), ToScreen(hwnd, to), steps);
}

void AppFixture::ClickScreen(POINT s, int button) {
  UserInputMouse(s.x, s.y, 0, false);
  UserInputMouse(s.x, s.y, button, true);
  UserInputMouse(s.x, s.y, button, false);
  SettleAfterInput();
}

void AppFixture::TypeText(const std::string& text) {
  for (char ch : text) {
    SHORT scan = VkKeyScanA(ch);
    int vk = scan == -1 ? 0xE7 : (scan & 0xFF);  // characters off the keyboard come as a packet key
    // Bit 0x100 is Shift: 'A' gives 0x141, key 0x41 with Shift. The -1 test comes first because -1
    // has that bit set too.
    bool shift = scan != -1 && (scan & 0x100);
    if (shift) UserInputKey(VK_SHIFT, true);
    UserInputKey(vk, true, std::string(1, ch));
    UserInputKey(vk, false);
    if (shift) UserInputKey(VK_SHIFT, false);
  }
  SettleAfterInput();
}

void AppFixture::TypeFromDesktop(const std::string& utf8, bool inputMethod) {
  HostWindowingSimulateTyping(utf8.c_str(), inputMethod);
  SettleAfterInput();
}

void AppFixture::PressKey(int vk, unsigned modifiers) {
  if (modifiers & kShift) UserInputKey(VK_SHIFT, true);
  if (modifiers & kCtrl) UserInputKey(VK_CONTROL, true);
  if (modifiers & kAlt) UserInputKey(VK_MENU, true);
  UserInputKey(vk, true);
  UserInputKey(vk, false);
  if (modifiers & kAlt) UserInputKey(VK_MENU, false);
  if (modifiers & kCtrl) UserInputKey(VK_CONTROL, false);
  if (modifiers & kShift) UserInputKey(VK_SHIFT, false);
  SettleAfterInput();
}

// Answers the absolute path written, or an empty string when the window has no surface or the save
// fails. A folder that cannot be made raises nothing here.
std::string AppFixture::SavePicture(HWND hwnd, const std::string& path, bool clientOnly) {
  RECT wr, cr;
  HostSurface* s = UserGetWindowSurface(hwnd, &wr, &cr);
  if (!s) return std::string();
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::current_path() / p;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  const RECT& r = clientOnly ? cr : wr;
  if (!HostSurfaceSavePngRect(s, p.string().c_str(), r.left, r.top, r.right, r.bottom)) return std::string();
  return p.string();
}

// Coordinates count from the corner of the chosen rectangle. Outside it, or without a surface, the
// answer is 0xFFFFFFFF, which no RGB colour equals. No messages are run first, so paint still
// pending does not show.
COLORREF AppFixture::Pixel(HWND hwnd, int x, int y, bool client) {
  RECT wr, cr;
  HostSurface* s = UserGetWindowSurface(hwnd, &wr, &cr);
  if (!s) return 0xFFFFFFFF;
  const RECT& r = client ? cr : wr;
  if (x < 0 || y < 0 || x >= r.right - r.left || y >= r.bottom - r.top) return 0xFFFFFFFF;
  return HostSurfacePixel(s, r.left + x, r.top + y);
}

}  // namespace kestrane_testing
