// The kernel clock behind GetTickCount, Sleep, SleepEx and every wait of the
// platform layer: monotonic milliseconds. Tests replace it with a manual clock
// they advance, or with a function of their own.
#pragma once

#include "platform/win32/types.h"

// A clock source: milliseconds on a monotonic scale.
typedef ULONGLONG (*KernelClockFn)(void);

// Not Win32. Installs a clock function (null restores the real clock). While a
// function is installed, Sleep still waits in real time. Test builds only
// (KESTRANE_TEST_SEAMS): the program itself carries no such seam.
void KernelSetClockForTests(KernelClockFn fn);

// Not Win32. Switches to a manual clock starting at startMs: GetTickCount
// answers it, KernelAdvanceClock moves it, and Sleep/SleepEx advance it by
// the time asked instead of waiting. KernelUseRealClock switches back. Test
// builds only, as above.
void KernelUseManualClock(ULONGLONG startMs);
void KernelAdvanceClock(ULONGLONG ms);
void KernelUseRealClock(void);
BOOL KernelClockIsManual(void);

// Milliseconds of the current clock source (what GetTickCount64 answers).
ULONGLONG KernelNowMs(void);
