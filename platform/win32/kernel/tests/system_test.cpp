// Version and system figures, the replaceable clock, the C-runtime
// replacements, file-time conversions, MulDiv and program launch.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <clocale>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

TEST(System, VersionAndProcessor) {
  DWORD v = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(v)), 4);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 0);
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  EXPECT_GE(si.dwNumberOfProcessors, 1u);
  OSVERSIONINFOA vi;
  vi.dwOSVersionInfoSize = sizeof(vi);
  ASSERT_TRUE(GetVersionExA(&vi));
  EXPECT_EQ(vi.dwMajorVersion, 4u);
}

// The processor is reported as the host's own system reports it to a
// native 64-bit program, never as one of the old types the program pauses
// for (386, 486, 586).
TEST(System, ProcessorIsTheHostsAsANative64BitProgramSeesIt) {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  for (DWORD old : {386u, 486u, 586u}) EXPECT_NE(si.dwProcessorType, old);
#if defined(__x86_64__)
  EXPECT_EQ(si.dwProcessorType, static_cast<DWORD>(PROCESSOR_AMD_X8664));
  EXPECT_EQ(si.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_GE(si.wProcessorLevel, 6) << "the family of any x86-64 processor";
#endif
  // One mask bit per processor counted.
  EXPECT_EQ(static_cast<DWORD>(__builtin_popcountll(si.dwActiveProcessorMask)), si.dwNumberOfProcessors);
  // The program keeps the type in 16 bits (its m_wProcessorType).
  EXPECT_EQ(static_cast<DWORD>(static_cast<WORD>(si.dwProcessorType)), si.dwProcessorType);
}

TEST(Clock, ManualClockDrivesTicksAndSleeps) {
  KernelUseManualClock(1000);
  EXPECT_EQ(GetTickCount(), 1000u);
  Sleep(250);  // returns at once, the clock moves
  EXPECT_EQ(GetTickCount(), 1250u);
  EXPECT_EQ(SleepEx(50, TRUE), 0u);
  KernelAdvanceClock(0xFFFFFFFFull);  // GetTickCount wraps as on Windows
  EXPECT_EQ(GetTickCount(), 1299u);
  EXPECT_EQ(GetTickCount64(), 1300ull + 0xFFFFFFFFull);
  KernelSetClockForTests([]() -> ULONGLONG { return 42; });
  EXPECT_EQ(GetTickCount(), 42u);
  KernelUseRealClock();
  // Milliseconds, measured against the host's own clock around it, so a
  // busy machine that holds the test up changes nothing.
  auto before = std::chrono::steady_clock::now();
  DWORD a = GetTickCount();
  Sleep(20);
  DWORD b = GetTickCount();
  auto host = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(b - a, 20u);
  EXPECT_LE(b - a, static_cast<DWORD>(host.count()) + 1);
}

TEST(CRuntime, RandHasTheClassicRangeAndSequence) {
  kestrane_srand(1);
  // The classic generator's first values for seed 1.
  EXPECT_EQ(kestrane_rand(), 41);
  EXPECT_EQ(kestrane_rand(), 18467);
  EXPECT_EQ(kestrane_rand(), 6334);
  kestrane_srand(12345);
  int lo = KESTRANE_RAND_MAX, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    int r = kestrane_rand();
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 32767);
}

TEST(CRuntime, ClockIsElapsedWallTimeInMilliseconds) {
  auto before = std::chrono::steady_clock::now();
  long a = kestrane_clock();
  usleep(30000);  // sleeping uses no processor time, yet the clock moves
  long b = kestrane_clock();
  auto host = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(b - a, 30);
  EXPECT_LE(b - a, static_cast<long>(host.count()) + 1);  // milliseconds, not a finer unit
  EXPECT_EQ(KESTRANE_CLOCKS_PER_SEC, 1000);
}

// Whole milliseconds elapsed, whichever side of a second the readings fall.
TEST(CRuntime, ElapsedMillisecondsAreWholeMillisecondsOfTheDifference) {
  const struct {
    timespec from, to;
    long ms;
  } cases[] = {
      {{1, 999900000}, {2, 100000}, 0},      // 0.2 ms across a second
      {{1, 999900000}, {2, 30099999}, 30},   // 30.19... ms across a second
      {{5, 500000}, {5, 30499999}, 29},      // 29.99... ms within one
      {{5, 0}, {7, 999999}, 2000},
      {{0, 999999999}, {1, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kestrane_elapsed_ms(&c.from, &c.to), c.ms) << c.from.tv_sec << "." << c.from.tv_nsec;
  // Readings taken in order never step back by a millisecond.
  const timespec a{1, 999600000}, b{2, 30000000};
  EXPECT_EQ(kestrane_elapsed_ms(&a, &b), 30);
}

TEST(CRuntime, TimeFormattingIgnoresTheProcessLocale) {
  struct tm t = {};
  t.tm_year = 97;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_wday = 3;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 9;
  const char* old = setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  setlocale(LC_ALL, "de_DE.UTF-8");  // may be absent; the answer must not change either way
  char buf[64];
  ASSERT_GT(kestrane_strftime(buf, sizeof(buf), "%a %b %d %H:%M:%S %Y", &t), 0u);
  EXPECT_STREQ(buf, "Wed Mar 05 14:07:09 1997");
  setlocale(LC_ALL, saved.c_str());
}

TEST(Time, FileTimeConversionsRoundTrip) {
  struct Case {
    WORD y, mo, d, h, mi, s, ms, dow;
  } cases[] = {
      {1601, 1, 1, 0, 0, 0, 0, 1},
      {1970, 1, 1, 0, 0, 0, 0, 4},
      {1997, 3, 5, 14, 7, 9, 123, 3},
      {2000, 2, 29, 23, 59, 59, 999, 2},
      {2038, 1, 19, 3, 14, 8, 0, 2},
  };
  for (const Case& c : cases) {
    SYSTEMTIME st = {c.y, c.mo, 0, c.d, c.h, c.mi, c.s, c.ms};
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft)) << c.y;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.y);
    EXPECT_EQ(back.wMonth, c.mo);
    EXPECT_EQ(back.wDay, c.d);
    EXPECT_EQ(back.wHour, c.h);
    EXPECT_EQ(back.wMinute, c.mi);
    EXPECT_EQ(back.wSecond, c.s);
    EXPECT_EQ(back.wMilliseconds, c.ms);
    EXPECT_EQ(back.wDayOfWeek, c.dow) << c.y;
  }
  FILETIME epoch;
  SYSTEMTIME st1970 = {1970, 1, 0, 1, 0, 0, 0, 0};
  SystemTimeToFileTime(&st1970, &epoch);
  EXPECT_EQ((static_cast<uint64_t>(epoch.dwHighDateTime) << 32) | epoch.dwLowDateTime, 116444736000000000ull);
  SYSTEMTIME bad = {1999, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &epoch));
}

TEST(System, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, r;
  } cases[] = {
      {10, 3, 4, 8},   {-10, 3, 4, -8}, {5, 1, 2, 3},          {-5, 1, 2, -3},
      {5, 1, -2, -3},  {7, 0, 3, 0},    {1, 1, 0, -1},         {0x40000000, 4, 2, -1},
      {96, 72, 72, 96}, {12, 96, 72, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(System, WinExecRunsAHostProgramWithMappedArguments) {
  TempTree tree;
  ASSERT_TRUE(KernelSetDrive('W', tree.host().c_str(), DRIVE_CDROM, "VRANK1_WIN"));
  tree.Write("TOUR/QZTOUR.EXE", "#!/bin/sh\necho \"$2\" > \"$1\"\n");
  chmod(tree.Path("TOUR/QZTOUR.EXE").c_str(), 0755);
  tree.Write("TOUR/NOTEXEC.EXE", "data");
  EXPECT_EQ(WinExec("W:\\tour\\qztour.exe W:\\TOUR\\out.txt \"two words\"", 1), 33u);
  // The program runs on its own; however long it takes (no deadline).
  while (tree.Read("TOUR/out.txt").empty()) usleep(10000);
  EXPECT_EQ(tree.Read("TOUR/out.txt"), "two words\n");
  EXPECT_EQ(WinExec("W:\\tour\\missing.exe", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(WinExec("W:\\nofolder\\missing.exe", 1), static_cast<UINT>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(WinExec("W:\\tour\\notexec.exe", 1), static_cast<UINT>(ERROR_BAD_FORMAT));
  EXPECT_LT(WinExec("winhelp W:\\HELP.HLP", 1), 32u);  // no such program; the host's PATH is not searched
}

// A helper thread kept off a processor runs anywhere the caller may but
// there; the only processor the caller has is never taken from a thread.
TEST(System, AThreadKeptOffAProcessorRunsOnTheCallersOthers) {
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  const DWORD here = GetCurrentProcessorNumber();
  EXPECT_TRUE(CPU_ISSET(here, &mine));
  std::mutex mu;
  std::condition_variable turn;
  DWORD helperId = 0;
  bool done = false;
  std::thread helper([&] {
    std::unique_lock<std::mutex> hold(mu);
    helperId = GetCurrentThreadId();
    turn.notify_all();
    turn.wait(hold, [&] { return done; });
  });
  {
    std::unique_lock<std::mutex> hold(mu);
    turn.wait(hold, [&] { return helperId != 0; });
  }
  const bool others = CPU_COUNT(&mine) > 1;
  EXPECT_EQ(KernelKeepThreadOffProcessor(helperId, here), others ? TRUE : FALSE);
  cpu_set_t its;
  ASSERT_EQ(sched_getaffinity(static_cast<pid_t>(helperId), sizeof its, &its), 0);
  if (others) {
    cpu_set_t expected = mine;
    CPU_CLR(here, &expected);
    EXPECT_TRUE(CPU_EQUAL(&its, &expected));
  } else {
    EXPECT_TRUE(CPU_EQUAL(&its, &mine));  // left as it was
  }
  {
    std::lock_guard<std::mutex> hold(mu);
    done = true;
  }
  turn.notify_all();
  helper.join();
}

}  // namespace
