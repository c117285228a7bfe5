// The kernel clock: the real monotonic clock, or a manual one or a function
// installed by tests. GetTickCount, Sleep and SleepEx read it here.
#include <atomic>
#include <ctime>
#include <thread>

#include "platform/win32/kernel/clock.h"
#include "platform/win32/kernel/system.h"
#include "platform/test_doors.h"

namespace {

#ifdef KESTRANE_TEST_SEAMS
// A clock function a test installed (test builds only).
std::atomic<KernelClockFn> g_clockFn{nullptr};
// The manual clock (test builds only).
std::atomic<bool> g_manual{false};
std::atomic<ULONGLONG> g_manualNow{0};
#endif

ULONGLONG RealMonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000u;
}

}  // namespace

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void KernelSetClockForTests(KernelClockFn fn) {
  g_manual = false;
  g_clockFn = fn;
}

KESTRANE_TEST_DOOR void KernelUseManualClock(ULONGLONG startMs) {
  g_manualNow = startMs;
  g_clockFn = nullptr;
  g_manual = true;
}

KESTRANE_TEST_DOOR void KernelAdvanceClock(ULONGLONG ms) { g_manualNow += ms; }

KESTRANE_TEST_DOOR void KernelUseRealClock(void) {
  g_manual = false;
  g_clockFn = nullptr;
}

KESTRANE_TEST_DOOR BOOL KernelClockIsManual(void) { return g_manual ? TRUE : FALSE; }
#endif  // KESTRANE_TEST_SEAMS

ULONGLONG KernelNowMs(void) {
#ifdef KESTRANE_TEST_SEAMS
  if (g_manual) return g_manualNow;
  KernelClockFn fn = g_clockFn;
  if (fn) return fn();
#endif
  return RealMonotonicMs();
}

DWORD GetTickCount(void) { return static_cast<DWORD>(KernelNowMs()); }

ULONGLONG GetTickCount64(void) { return KernelNowMs(); }

void Sleep(DWORD dwMilliseconds) { SleepEx(dwMilliseconds, FALSE); }

// There are no asynchronous procedure calls, so an alertable sleep is an
// ordinary one and always answers 0. INFINITE under the manual clock would
// never end; it is treated like a long sleep in real time.
DWORD SleepEx(DWORD dwMilliseconds, BOOL bAlertable) {
#ifdef KESTRANE_TEST_SEAMS
  if (g_manual && dwMilliseconds != INFINITE) {
    g_manualNow += dwMilliseconds;
    std::this_thread::yield();
    return 0;
  }
#endif
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
    return 0;
  }
  timespec ts;
  ts.tv_sec = static_cast<time_t>(dwMilliseconds / 1000u);
  ts.tv_nsec = static_cast<long>(dwMilliseconds % 1000u) * 1000000L;
  while (nanosleep(&ts, &ts) != 0) {
  }
  return 0;
}
