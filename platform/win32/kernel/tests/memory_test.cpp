// Movable memory: lock counts, which blocks GlobalReAlloc may move, discarding,
// and handles that have gone stale or were never issued.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/win32/kernel/kernel.h"

namespace {

constexpr SIZE_T kSmall = 64;
// 8u << 20 is 8,388,608 bytes, 131,072 times kSmall, so a block that must stay in place cannot
// grow this far by luck.
constexpr SIZE_T kHuge = 8u << 20;  // far beyond any slack of the first allocation

TEST(GlobalMemory, AllocLockAndFlags) {
  HGLOBAL h = GlobalAlloc(GHND, kSmall);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), kSmall);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  char* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  // GHND asks for movable, zero-filled memory, so the whole block must read as zero before
  // anything writes to it.
  for (SIZE_T i = 0; i < kSmall; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(p), h);
  // The count goes 2 to 1 (TRUE), then 1 to 0 (FALSE). A further unlock also answers FALSE, so
  // only the last error tells a final unlock from one too many.
  EXPECT_TRUE(GlobalUnlock(h));    // still locked once
  EXPECT_FALSE(GlobalUnlock(h));   // now unlocked
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFree(h), nullptr);

  // Fixed blocks keep a lock count of zero.
  HGLOBAL f = GlobalAlloc(GPTR, 8);
  ASSERT_NE(GlobalLock(f), nullptr);
  EXPECT_EQ(GlobalFlags(f) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFree(f), nullptr);
}

TEST(GlobalMemory, ReAllocMovesOnlyWhatMayMove) {
  struct Case {
    UINT allocFlags;
    bool locked;
    UINT reallocFlags;
    // Whether the growth to kHuge is expected to succeed.
    bool grows;
  } cases[] = {
      {GMEM_MOVEABLE, false, 0, true},              // unlocked movable: may move
      {GMEM_MOVEABLE, true, 0, false},              // locked: only in place, which cannot hold it
      {GMEM_MOVEABLE, true, GMEM_MOVEABLE, true},   // the caller allows moving
      {GMEM_FIXED, false, 0, false},                // fixed: only in place
      {GMEM_FIXED, false, GMEM_MOVEABLE, true},
  };
  for (const Case& c : cases) {
    HGLOBAL h = GlobalAlloc(c.allocFlags, kSmall);
    ASSERT_NE(h, nullptr);
    // Each case locks once to get an address to write through; the unlocked cases drop that lock
    // again before the reallocation.
    char* p = static_cast<char*>(GlobalLock(h));
    memcpy(p, "contents", 9);
    if (!c.locked) GlobalUnlock(h);
    // GMEM_ZEROINIT applies to the added bytes, which lets the check of q[kHuge - 1] tell that the
    // new tail was cleared.
    HGLOBAL r = GlobalReAlloc(h, kHuge, c.reallocFlags | GMEM_ZEROINIT);
    EXPECT_EQ(r != nullptr, c.grows) << c.allocFlags << " " << c.locked << " " << c.reallocFlags;
    if (r) {
      // The handle must outlive a move, even for a block that began as fixed; only the address may
      // change.
      EXPECT_EQ(r, h);
      EXPECT_EQ(GlobalSize(h), kHuge);
    } else {
      EXPECT_EQ(GlobalSize(h), kSmall);  // untouched
      // Reading through p is valid here because the cases that fail are a locked block and fixed
      // ones, neither of which may have moved.
      EXPECT_STREQ(p, "contents");       // and still where it was
    }
    char* q = static_cast<char*>(GlobalLock(h));
    EXPECT_STREQ(q, "contents");
    if (r) { EXPECT_EQ(q[kHuge - 1], 0); }
    GlobalFree(h);
  }
  // Shrinking happens in place, locked or not.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, kSmall);
  char* p = static_cast<char*>(GlobalLock(h));
  // The block is still locked and the flags give no leave to move, so the next lock must answer
  // the same address.
  EXPECT_EQ(GlobalReAlloc(h, 8, 0), h);
  EXPECT_EQ(GlobalLock(h), p);
  GlobalFree(h);
}

TEST(GlobalMemory, DiscardAndModify) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, kSmall);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDABLE, GMEM_DISCARDABLE);
  GlobalLock(h);
  EXPECT_EQ(GlobalDiscard(h), nullptr);  // not while locked
  GlobalUnlock(h);
  EXPECT_EQ(GlobalDiscard(h), h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, GMEM_DISCARDED);
  // Discarding drops the memory but keeps the handle, so flags can still be read while there is
  // nothing to lock and the size is 0.
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), h);  // brought back
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalFree(h);

  HGLOBAL f = GlobalAlloc(GMEM_FIXED, kSmall);
  GlobalLock(f);
  // With GMEM_MODIFY the size of 0 is ignored and only the attributes change. The growth below,
  // refused for a fixed block in the test above, then succeeds; the earlier GlobalLock must not
  // count as a lock either.
  EXPECT_EQ(GlobalReAlloc(f, 0, GMEM_MODIFY | GMEM_MOVEABLE), f);
  EXPECT_EQ(GlobalReAlloc(f, kHuge, 0), f);  // movable and unlocked now
  GlobalFree(f);
}

TEST(GlobalMemory, StaleAndForeignHandlesFail) {
  size_t before = KernelGlobalBlockCount();
  HGLOBAL h = GlobalAlloc(GHND, kSmall);
  ASSERT_EQ(GlobalFree(h), nullptr);
  // A live handle of another kind. If the open fails, it merely repeats the INVALID_HANDLE_VALUE
  // entry in the list.
  HANDLE file = CreateFileA("/proc/self/stat", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  std::vector<HGLOBAL> later;
  // If a reused slot gave out the old handle value again, h would come back to life and the checks
  // below would fail.
  for (int i = 0; i < 200; ++i) later.push_back(GlobalAlloc(GHND, 8));  // slots get reused meanwhile
  HGLOBAL bad[] = {h, reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(12345)),
                   reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0xDEADBEEF)), file, INVALID_HANDLE_VALUE};
  for (HGLOBAL b : bad) {
    // Cleared on each round so that an error left by the previous handle cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(GlobalLock(b), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(b), 0u);
    EXPECT_EQ(GlobalFlags(b), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalReAlloc(b, 16, GMEM_MOVEABLE), nullptr);
    EXPECT_FALSE(GlobalUnlock(b));
    EXPECT_EQ(GlobalFree(b), b);  // failure answers the handle
  }
  for (HGLOBAL l : later) {
    EXPECT_NE(l, h);
    GlobalFree(l);
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  EXPECT_EQ(GlobalHandle(reinterpret_cast<void*>(&before)), nullptr);
  EXPECT_EQ(KernelGlobalBlockCount(), before);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(0x80000000u)), nullptr);  // beyond 2 GB
}

TEST(GlobalMemory, ThreadsShareTheTableSafely) {
  size_t before = KernelGlobalBlockCount();
  std::vector<std::thread> threads;
  // One element per thread: each thread writes only its own, so the counters need no lock, and
  // they are read only after the joins.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        HGLOBAL h = GlobalAlloc(GHND, 16);
        char* p = static_cast<char*>(GlobalLock(h));
        if (!p) {
          ++failures[t];
          continue;
        }
        // The thread's number marks the block; finding another value after the move would mean
        // lost contents or memory shared with another thread.
        p[0] = static_cast<char>(t);
        GlobalUnlock(h);
        if (!GlobalReAlloc(h, 4096, GMEM_MOVEABLE)) ++failures[t];
        p = static_cast<char*>(GlobalLock(h));
        if (!p || p[0] != static_cast<char>(t) || GlobalHandle(p) != h) ++failures[t];
        GlobalUnlock(h);
        if (GlobalFree(h) != nullptr) ++failures[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
  EXPECT_EQ(KernelGlobalBlockCount(), before);
}

TEST(GlobalMemory, StatusIsClampedToTheThirtyTwoBitRange) {
  MEMORYSTATUS ms;
  GlobalMemoryStatus(&ms);
  EXPECT_EQ(ms.dwLength, sizeof(MEMORYSTATUS));
  EXPECT_GT(ms.dwTotalPhys, 0u);
  // At this ceiling, three quarters by the division below is 536,870,911 * 3 = 1,610,612,733,
  // under 2,147,483,648.
  EXPECT_LE(ms.dwTotalPhys, 0x7FFFFFFFu);
  EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
  EXPECT_LE(ms.dwMemoryLoad, 100u);
  // Three quarters of it still fits a 32-bit budget.
  EXPECT_LT(static_cast<uint64_t>(ms.dwAvailPhys) / 4 * 3, 0x80000000ull);
  MEMORYSTATUSEX ex;
  // The caller must fill in the length before this call, whereas GlobalMemoryStatus above sets
  // dwLength itself.
  ex.dwLength = sizeof(ex);
  ASSERT_TRUE(GlobalMemoryStatusEx(&ex));
  EXPECT_GE(ex.ullTotalPhys, ms.dwTotalPhys);
}

}  // namespace
