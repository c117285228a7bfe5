// The memory manager and error frames: block sizes and locks, the lock rule
// of insertion, capacity, slot reuse, tags, purging, 64-bit size checks,
// bounds checks and the unwinding of nested frames.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/memory.h"

#include "textengine/memory.h"

namespace {

// Exercises the memory manager on a MemoryGlobals that is set up anew for each test and shut down
// afterwards. Tests allocate blocks through MemRefs, change them, and read the header back to see
// count, capacity and flags. Calls expected to raise go through Framed, which hands the raised
// code back as a result; without a frame the raise would end the program. Purging works through a
// purge procedure, so the purge tests install one first.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMemoryManager(&mg, 0); }
  void TearDown() override { ShutdownMemoryManager(&mg); }
  EngineErr Framed(const std::function<void()>& f) { return RunFramed(&mg, f); }
  MemoryGlobals mg;
};

TEST_F(MemoryTest, StartsWithMasterAndReserveCounted) {
  EXPECT_EQ(mg.signature, 0x7777);
  EXPECT_EQ(mg.version, 143);
  EXPECT_EQ(mg.bytesInUse, 9216u);
  EXPECT_EQ(mg.budget, 0x7FFFFFFFu);
  EXPECT_EQ(mg.nextFreeSlot, 2);
}

TEST_F(MemoryTest, EmptyBlockHasValidAddressAndNoElements) {
  MemRef r = AllocMemRef(&mg, 4, 0, 0, true);
  MemRefHeader h;
  GetMemRefHeader(r, &h);
  EXPECT_EQ(h.count, 0u);
  EXPECT_EQ(h.capacity, 0u);
  EXPECT_EQ(h.purgePriority, 128);
  // Even with no elements the lock gives a non-null address, so a null check cannot recognise an
  // empty block; the count does.
  EXPECT_NE(LockMemRef(r), nullptr);
  UnlockMemRef(r);
  DisposeMemRef(r);
}

TEST_F(MemoryTest, InsertKeepsOrderAndLockRule) {
  struct Case {
    int locksBefore, locksAfter;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}};
  for (const Case& c : cases) {
    MemRef r = AllocMemRef(&mg, 4, 3, 1, true);
    int32_t* p = static_cast<int32_t*>(LockMemRef(r));
    p[0] = 1, p[1] = 2, p[2] = 3;
    UnlockMemRef(r);
    for (int i = 0; i < c.locksBefore; i++) LockMemRef(r);
    // Insertion returns its gap locked. It takes a lock only when the block has none, so 0 becomes
    // 1 while 1 and 2 stay as they were; a caller must know the earlier count to release
    // correctly.
    int32_t* gap = static_cast<int32_t*>(InsertMemRefElements(r, 1, 2));
    gap[0] = 8, gap[1] = 9;
    EXPECT_EQ(GetMemRefLockCount(r), c.locksAfter) << c.locksBefore;
    int32_t* all = static_cast<int32_t*>(LockMemRefElement(r, 0, false));
    EXPECT_EQ((std::vector<int32_t>{all[0], all[1], all[2], all[3], all[4]}), (std::vector<int32_t>{1, 8, 9, 2, 3}));
    // Inserting at the end appends.
    int32_t* tail = static_cast<int32_t*>(InsertMemRefElements(r, 5, 1));
    *tail = 7;
    EXPECT_EQ(*static_cast<int32_t*>(LockMemRefElement(r, 5, false)), 7);
    // The locks taken in the loop and by the element calls are still held, hence the forced
    // disposal.
    ForceDisposeMemRef(r);
  }
}

TEST_F(MemoryTest, ShrinkingKeepsCapacityAndRegrowingAllocatesNothing) {
  MemRef r = AllocMemRef(&mg, 8, 10, 0, true);
  uint32_t before = mg.bytesInUse;
  SetMemRefSize(r, 2);
  SetMemRefSize(r, 10);
  MemRefHeader h;
  GetMemRefHeader(r, &h);
  EXPECT_EQ(h.capacity, 10u);
  EXPECT_EQ(mg.bytesInUse, before);
  CompactMemRef(r);
  SetMemRefSize(r, 3);
  CompactMemRef(r);
  GetMemRefHeader(r, &h);
  EXPECT_EQ(h.capacity, 3u);
  EXPECT_LT(mg.bytesInUse, before);
  DisposeMemRef(r);
}

TEST_F(MemoryTest, SizeArithmeticIsCheckedIn64Bits) {
  // 0xFFFF-byte elements times 2^31 would wrap in 32 bits.
  EXPECT_EQ(Framed([&] { AllocMemRef(&mg, 0xFFFF, 0x7FFFFFFF, 0, false); }), ERR_NO_MEMORY);
  MemRef r = AllocMemRef(&mg, 0x8000, 1, 0, false);
  EXPECT_EQ(Framed([&] { SetMemRefSize(r, 0x7FFFFFFF); }), ERR_NO_MEMORY);
  EXPECT_EQ(GetMemRefSize(r), 1);
  // The count would be 1 + 0x7FFFFFFF, already past int32_t, and 0x80000000 elements of 0x8000
  // bytes make 2^46, whose low 32 bits are zero: a 32-bit product would pass as a request for no
  // bytes.
  EXPECT_EQ(Framed([&] { AppendMemRefElements(r, 0x7FFFFFFF, false); }), ERR_NO_MEMORY);
  ForceDisposeMemRef(r);
}

TEST_F(MemoryTest, NegativeGrowByCountsAsNothing) {
  MemRef r = AllocMemRef(&mg, 4, 5, -100, false);
  MemRefHeader h;
  GetMemRefHeader(r, &h);
  EXPECT_EQ(h.capacity, 5u);
  EXPECT_EQ(h.growBy, 0);
  DisposeMemRef(r);
}

TEST_F(MemoryTest, ElementAccessIsBoundsChecked) {
  MemRef r = AllocMemRef(&mg, 4, 2, 0, true);
  int32_t v = 0;
  EXPECT_EQ(Framed([&] { GetMemRefElement(r, 2, &v); }), ERR_BAD_INDEX);
  EXPECT_EQ(Framed([&] { GetMemRefElement(r, -1, &v); }), ERR_BAD_INDEX);
  EXPECT_EQ(Framed([&] { LockMemRefElement(r, 3, false); }), ERR_BAD_INDEX);
  // Deleting two elements from index 1 would reach past the end of a block of two. Insertion may
  // go as far as the end, index 2, so 3 is the first bad index for it.
  EXPECT_EQ(Framed([&] { DeleteMemRefElements(r, 1, 2); }), ERR_BAD_INDEX);
  EXPECT_EQ(Framed([&] { InsertMemRefElements(r, 3, 1); }), ERR_BAD_INDEX);
  EXPECT_EQ(Framed([&] { GetMemRefElement(r, 1, &v); }), 0);
  DisposeMemRef(r);
}

TEST_F(MemoryTest, DisposingLowestSlotMakesItNextReused) {
  MemRef a = AllocMemRef(&mg, 1, 1, 0, false);
  MemRef b = AllocMemRef(&mg, 1, 1, 0, false);
  MemRef c = AllocMemRef(&mg, 1, 1, 0, false);
  DisposeMemRefIfAny(nullptr);
  DisposeMemRef(b);
  DisposeMemRef(a);
  MemRef d = AllocMemRef(&mg, 1, 1, 0, false);
  // Slots are handed out again, so a MemRef kept after its disposal can come to name a different
  // block.
  EXPECT_EQ(d, a);
  MemRef e = AllocMemRef(&mg, 1, 1, 0, false);
  EXPECT_EQ(e, b);
  for (MemRef r : {c, d, e}) DisposeMemRef(r);
  EXPECT_EQ(CountMemRefs(&mg), 0u);
}

TEST_F(MemoryTest, MasterListGrowsWithoutMovingSlots) {
  std::vector<MemRef> refs;
  // A MemRef is the address of a slot holding the block's handle, so a master list that moved its
  // slots while growing would leave earlier refs dangling; refs[0] is used after the growth to
  // check this.
  for (int i = 0; i < 2100; i++) refs.push_back(AllocMemRef(&mg, 4, 1, 0, true));
  EXPECT_EQ(mg.masterCapacity, 4096u);
  *static_cast<int32_t*>(LockMemRefElement(refs[0], 0, true)) = 42;
  UnlockMemRef(refs[0]);
  int32_t v;
  GetMemRefElement(refs[0], 0, &v);
  EXPECT_EQ(v, 42);
  for (MemRef r : refs) DisposeMemRef(r);
}

TEST_F(MemoryTest, TaggedBlocksAreDisposedTogether) {
  mg.currentTag = 7;
  MemRef a = AllocMemRef(&mg, 1, 1, 0, false);
  LockMemRef(a);
  mg.currentTag = 8;
  MemRef b = AllocMemRef(&mg, 1, 1, 0, false);
  // A block takes its tag from currentTag at allocation. The lock on a is dropped by tag before
  // the disposal by tag; b, allocated under 8, is left alone.
  UnlockMemRefsWithTag(&mg, 7);
  EXPECT_EQ(GetMemRefLockCount(a), 0);
  DisposeMemRefsWithTag(&mg, 7);
  EXPECT_EQ(CountMemRefs(&mg), 1u);
  EXPECT_EQ(GetMemRefTag(b), 8u);
  DisposeMemRef(b);
}

TEST_F(MemoryTest, NestedRaiseResumesAtNewestFrameOnly) {
  std::vector<int> trail;
  EngineErr outer = Framed([&] {
    EngineErr inner = RunFramed(&mg, [&] {
      trail.push_back(1);
      RaiseError(&mg, ERR_NO_MEMORY, nullptr);
      trail.push_back(2);  // never reached
    });
    trail.push_back(static_cast<int>(inner));
    EXPECT_NE(mg.newestFrame, nullptr);  // the outer frame is still pushed
    RaiseErrorUnless(&mg, ERR_PURGE_FAILED, ERR_PURGE_FAILED);  // expected: nothing raised
    // The last argument is the result and the one before it the error let through; a result of 0
    // does not raise either. The 3 pushed next shows that neither call left the frame.
    RaiseErrorUnless(&mg, ERR_PURGE_FAILED, 0);
    trail.push_back(3);
  });
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(trail, (std::vector<int>{1, ERR_NO_MEMORY, 3}));
  EXPECT_EQ(mg.newestFrame, nullptr);
}

TEST_F(MemoryTest, RaiseWithoutFrameStopsTheProgram) {
  EXPECT_DEATH(RaiseError(&mg, ERR_NO_MEMORY, nullptr), "");
  EXPECT_DEATH(PopErrorFrame(&mg), "");
}

// A purge procedure that drops blocks (no saving), for the purge rules.
EngineErr DropPurge(MemRef ref, MemoryGlobals* mg, int verb) {
  if (verb == PURGE_OUT) {
    MemRefHeader h;
    GetMemRefHeader(ref, &h);
    // The size is asked before and after because the system may round it up; bytesInUse then drops
    // by the real difference.
    uint32_t before = static_cast<uint32_t>(GlobalSize(*ref));
    HGLOBAL nh = GlobalReAlloc(*ref, MEMREF_HEADER_BYTES, GMEM_MOVEABLE);
    // A failed GlobalReAlloc returns null and leaves the old handle valid, so the slot is replaced
    // only on success.
    if (nh) *ref = nh;
    MemRefHeader* p = static_cast<MemRefHeader*>(GlobalLock(*ref));
    // The header outlives the elements: it keeps their count and carries the flag that says they
    // are gone.
    p->stateFlags |= MEMREF_PURGED;
    p->capacity = p->count;
    GlobalUnlock(*ref);
    mg->bytesInUse -= before - static_cast<uint32_t>(GlobalSize(*ref));
  }
  return 0;
}

TEST_F(MemoryTest, PurgingSparesSmallLockedAndPinnedBlocks) {
  mg.purgeProc = DropPurge;
  MemRef small = AllocMemRef(&mg, 1, 50, 0, true);
  MemRef locked = AllocMemRef(&mg, 1, 500, 0, true);
  MemRef pinned = AllocMemRef(&mg, 1, 500, 0, true);
  MemRef victim = AllocMemRef(&mg, 1, 500, 0, true);
  LockMemRef(locked);
  SetMemRefPurge(pinned, 255, false);
  // A million bytes is more than these blocks hold, so the call reports failure for falling short,
  // even though victim was purged on the way.
  EXPECT_EQ(PurgeMemRefs(&mg, 1000000, nullptr), ERR_PURGE_FAILED);
  auto purged = [](MemRef r) {
    MemRefHeader h;
    GetMemRefHeader(r, &h);
    return (h.stateFlags & MEMREF_PURGED) != 0;
  };
  EXPECT_FALSE(purged(small));
  EXPECT_FALSE(purged(locked));
  EXPECT_FALSE(purged(pinned));
  EXPECT_TRUE(purged(victim));
  UnlockMemRef(locked);
  for (MemRef r : {small, locked, pinned, victim}) DisposeMemRef(r);
  mg.purgeProc = nullptr;
  EXPECT_EQ(PurgeMemRefs(&mg, 1, nullptr), ERR_PURGE_FAILED);
}

TEST_F(MemoryTest, BlockMoveCopiesOverlapsBothWays) {
  char buf[16];
  std::memcpy(buf, "abcdefghij", 11);
  // A plain ascending byte copy would overwrite c with a before reading it and give "abababahij";
  // an upward overlap has to be copied as if from the end.
  BlockMove(buf, buf + 2, 5);
  EXPECT_EQ(std::string(buf, 10), "ababcdehij");
  std::memcpy(buf, "abcdefghij", 11);
  BlockMove(buf + 8, buf + 10, -8);  // end addresses: copy "abcdefgh" to [2, 10)
  EXPECT_EQ(std::string(buf, 10), "ababcdefgh");
}

TEST_F(MemoryTest, GlobalHandleCarriesOnlyTheElements) {
  MemRef r = AllocMemRef(&mg, 2, 3, 5, true);
  int16_t* p = static_cast<int16_t*>(LockMemRef(r));
  p[0] = 1, p[1] = 2, p[2] = 3;
  // The conversion uses up the MemRef, hence no DisposeMemRef and a count of 0. The handle holds
  // just 3 x 2 bytes, without the header or any spare room, and the caller must free it.
  HGLOBAL h = MemRefToGlobalHandle(r);
  EXPECT_EQ(GlobalSize(h), 6u);
  int16_t* q = static_cast<int16_t*>(GlobalLock(h));
  EXPECT_EQ(q[2], 3);
  GlobalUnlock(h);
  GlobalFree(h);
  EXPECT_EQ(CountMemRefs(&mg), 0u);
}

TEST_F(MemoryTest, ScratchFileSavesAndReloadsPurgedBlocks) {
  std::string path = ::testing::TempDir() + "engine_scratch.tmp";
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  // With no procedure given, purged blocks are saved to the file passed here, as the reload of a
  // shows.
  ASSERT_EQ(SetPurgeProc(&mg, nullptr, file), 0);
  MemRef a = AllocMemRef(&mg, 4, 100, 0, false);
  MemRef b = AllocMemRef(&mg, 1, 300, 0, false);
  int32_t* pa = static_cast<int32_t*>(LockMemRef(a));
  for (int i = 0; i < 100; i++) pa[i] = i * 7;
  UnlockMemRef(a);
  std::memset(LockMemRef(b), 'z', 300);
  UnlockMemRef(b);
  SetMemRefPurge(b, 10, true);  // dropped, not saved
  EXPECT_EQ(PurgeMemRefs(&mg, 1, nullptr), 0);
  EXPECT_EQ(PurgeMemRefs(&mg, 100000, nullptr), ERR_PURGE_FAILED);  // nothing left to purge
  MemRefHeader h;
  // Reading the header does not bring a purged block back, so the flag can still be seen; reading
  // an element does.
  GetMemRefHeader(a, &h);
  EXPECT_TRUE(h.stateFlags & MEMREF_PURGED);
  int32_t v = 0;
  GetMemRefElement(a, 99, &v);  // reloads
  EXPECT_EQ(v, 99 * 7);
  GetMemRefHeader(b, &h);
  EXPECT_TRUE(h.stateFlags & MEMREF_PURGED);
  EXPECT_NE(LockMemRef(b), nullptr);  // a dropped block comes back with room, contents rebuilt by its owner
  UnlockMemRef(b);
  // The file's space was given back: one free range from 0 again.
  EXPECT_EQ(GetMemRefSize(mg.scratchFreeList), 8);
  DisposeMemRef(a);
  DisposeMemRef(b);
  _lclose(file);
}

TEST_F(MemoryTest, ScratchRangesMergeAndVanish) {
  std::string path = ::testing::TempDir() + "engine_scratch2.tmp";
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_EQ(SetPurgeProc(&mg, nullptr, file), 0);
  EXPECT_EQ(AllocScratchSpace(&mg, 10), 0);
  EXPECT_EQ(AllocScratchSpace(&mg, 10), 10);
  EXPECT_EQ(AllocScratchSpace(&mg, 10), 20);
  FreeScratchSpace(&mg, 0, 10);
  // The range 20 to 30 touches the free tail and merges into it, so the list holds two ranges of 8
  // bytes, each a start and an end.
  FreeScratchSpace(&mg, 20, 30);
  EXPECT_EQ(GetMemRefSize(mg.scratchFreeList), 16);  // (0,10) and (20, end)
  FreeScratchSpace(&mg, 10, 20);                       // joins both neighbours
  EXPECT_EQ(GetMemRefSize(mg.scratchFreeList), 8);
  FreeScratchSpace(&mg, 0, 0);
  EXPECT_EQ(AllocScratchSpace(&mg, 0x7FFFFFFF), 0);  // uses the whole range up
  EXPECT_EQ(GetMemRefSize(mg.scratchFreeList), 0);
  // Taking the whole range left the list empty, so even one more byte raises.
  EXPECT_EQ(Framed([&] { AllocScratchSpace(&mg, 1); }), ERR_NO_MEMORY);
  _lclose(file);
  mg.purgeRefValue = 0;
  EXPECT_EQ(ScratchFilePurgeProc(nullptr, &mg, PURGE_INIT), 0);
}

// Copy-appends a few bytes at a time (as the file records are written):
// the bytes arrive in order across growths, the block's lock count is what
// it was before each append (none, or one held by a caller), and a block
// that was purged to the scratch file is reloaded before it grows.
TEST_F(MemoryTest, CopyAppendKeepsBytesLocksAndPurgedContents) {
  std::string path = ::testing::TempDir() + "engine_scratch3.tmp";
  HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  ASSERT_EQ(SetPurgeProc(&mg, nullptr, file), 0);
  MemRef r = AllocMemRef(&mg, 1, 0, 3, false);
  std::vector<uint8_t> expect;
  for (int i = 0; i < 500; i++) {
    uint8_t item[7];
    // Lengths cycle from 1 to 7, 28 bytes a round; 71 rounds and then 1 + 2 + 3 give 1994 bytes.
    // The block starts empty with a growBy of 3, so it has to grow repeatedly.
    int n = 1 + i % 7;
    for (int k = 0; k < n; k++) item[k] = static_cast<uint8_t>(i * 13 + k);
    if (i == 250) LockMemRef(r);  // a caller holds a lock from here on
    AppendMemRefCopy(r, item, n);
    expect.insert(expect.end(), item, item + n);
    ASSERT_EQ(GetMemRefLockCount(r), i >= 250 ? 1 : 0) << i;
  }
  // The caller's lock must go before the purge below, which passes over locked blocks.
  UnlockMemRef(r);
  ASSERT_EQ(GetMemRefSize(r), static_cast<int32_t>(expect.size()));
  EXPECT_EQ(std::memcmp(LockMemRef(r), expect.data(), expect.size()), 0);
  UnlockMemRef(r);
  // Purge it, then append: the old bytes come back ahead of the new ones.
  ASSERT_EQ(PurgeMemRefs(&mg, 1, nullptr), 0);
  MemRefHeader h;
  GetMemRefHeader(r, &h);
  ASSERT_TRUE(h.stateFlags & MEMREF_PURGED);
  const uint8_t tail[3] = {1, 2, 3};
  AppendMemRefCopy(r, tail, 3);
  expect.insert(expect.end(), tail, tail + 3);
  EXPECT_EQ(GetMemRefLockCount(r), 0);
  ASSERT_EQ(GetMemRefSize(r), static_cast<int32_t>(expect.size()));
  EXPECT_EQ(std::memcmp(LockMemRef(r), expect.data(), expect.size()), 0);
  UnlockMemRef(r);
  DisposeMemRef(r);
  _lclose(file);
}

}  // namespace
