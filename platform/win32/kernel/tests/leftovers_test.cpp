// When a file a killed save left behind may be removed: half a day after it
// was last written, by this machine's clock; and which names are the
// temporaries of a save whose process is gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/win32/kernel/kernel.h"
#include "test_support.h"

using kerneltest::TempTree;

namespace {

constexpr long long kHour = 60 * 60;
constexpr ULONGLONG kTicksPerSecond = 10000000ull;

FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xffffffffu), static_cast<DWORD>(ticks >> 32)};
}

ULONGLONG TicksOf(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// Files dated back (or ahead, as a station whose clock runs ahead dates
// them), seen as the callers see them: through FindFirstFile against the
// system time.
TEST(LeftOverLongEnough, BackdatedFilesGoAfterHalfADay) {
  TempTree tree;
  ASSERT_TRUE(KernelSetDrive('T', tree.host().c_str(), DRIVE_FIXED, nullptr));
  struct Case {
    const char* name;
    long long secondsAgo;
    bool leftOver;
  } cases[] = {
      {"now.~1", 0, false},
      {"eleven.~1", 11 * kHour, false},
      {"ahead.~1", -2 * kHour, false},
      {"thirteen.~1", 13 * kHour, true},
      {"month.kcopyAb12Cd", 30 * 24 * kHour, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree.Write(c.name, "x");
    struct timespec times[2] {};
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[1] = times[0];
    times[1].tv_sec -= static_cast<time_t>(c.secondsAgo);
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path(c.name).c_str(), times, 0), 0);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string("T:\\") + c.name).c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    EXPECT_EQ(KernelLeftOverLongEnough(&found.ftLastWriteTime, &now) != FALSE, c.leftOver);
  }
  KernelClearDrive('T');
}

// Half a day to the tick, across the words of a FILETIME; nothing known
// keeps the file.
TEST(LeftOverLongEnough, HalfADayToTheTick) {
  const FILETIME now = FromTicks(0x01dc000000000010ull);
  const ULONGLONG halfADay = 12ull * kHour * kTicksPerSecond;
  const FILETIME exactly = FromTicks(TicksOf(now) - halfADay);
  const FILETIME tickShort = FromTicks(TicksOf(now) - halfADay + 1);
  const FILETIME tickAhead = FromTicks(TicksOf(now) + 1);
  const FILETIME longAgo = FromTicks(0);
  EXPECT_TRUE(KernelLeftOverLongEnough(&exactly, &now));
  EXPECT_FALSE(KernelLeftOverLongEnough(&tickShort, &now));
  EXPECT_FALSE(KernelLeftOverLongEnough(&now, &now));
  EXPECT_FALSE(KernelLeftOverLongEnough(&tickAhead, &now));
  EXPECT_TRUE(KernelLeftOverLongEnough(&longAgo, &now));
  EXPECT_FALSE(KernelLeftOverLongEnough(nullptr, &now));
  EXPECT_FALSE(KernelLeftOverLongEnough(&exactly, nullptr));
}

// A save's temporary "<name>.~<process number>" whose process has ended on
// this machine; the program's own number and a running one are not.
TEST(TemporaryOfGoneProcess, OnlyTheNumberOfAnEndedProcessCounts) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);  // ended and reaped: the number is free
  const std::string gone = std::to_string(child), own = std::to_string(getpid()), running = std::to_string(getppid());
  const struct {
    std::string name;
    BOOL expected;
  } cases[] = {
      {"DRAFT.PGF.~" + gone, TRUE},
      {"A.~B.~" + gone, TRUE},        // the last mark is the one
      {"DRAFT.PGF.~" + own, FALSE},   // this program's own save
      {"DRAFT.PGF.~" + running, FALSE},
      {"DRAFT.PGF", FALSE},
      {".~" + gone, FALSE},           // no name before the mark
      {"DRAFT.PGF.~", FALSE},
      {"DRAFT.PGF.~0", FALSE},
      {"DRAFT.PGF.~12x", FALSE},
      {"DRAFT.PGF.~1234567890", FALSE},  // more digits than a process number has
      {"DRAFT.PGF.~-" + gone, FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(KernelTemporaryOfGoneProcess(c.name.c_str()), c.expected) << c.name;
  EXPECT_EQ(KernelTemporaryOfGoneProcess(nullptr), FALSE);
}

}  // namespace
