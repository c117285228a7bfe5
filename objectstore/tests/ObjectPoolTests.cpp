// The persistent objects' slab pool: slots are handed out side by side and
// again after they are freed, never two at once, and its slabs are kept as
// spares (up to a limit) when every object is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>
#include "objectstore/DbObjectPool.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif

namespace {

TEST(ObjectPoolTest, SlotsLieSideBySideAndAFreedSlotIsTheNextHandedOut) {
  DbObjectPool pool;
  struct Case {
    size_t size, slot;
  };
  for (Case c : {Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{152, 160}, Case{512, 512}}) {
    char* a = static_cast<char*>(pool.Allocate(c.size));
    char* b = static_cast<char*>(pool.Allocate(c.size));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(size_t(b - a), c.slot) << c.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u) << c.size;
    pool.Free(a, c.size);
    // Any size of the same 16-byte step takes the freed slot.
    EXPECT_EQ(pool.Allocate(c.slot), a) << c.size;
    pool.Free(a, c.slot);
    pool.Free(b, c.size);
  }
  EXPECT_EQ(pool.LiveCount(), 0u);
  EXPECT_EQ(pool.Allocate(0), nullptr);
  EXPECT_EQ(pool.Allocate(DB_POOL_MAX_OBJECT + 1), nullptr);
  EXPECT_FALSE(DbObjectPool::Pooled(DB_POOL_MAX_OBJECT + 1));
}

// Many objects of mixed sizes made and freed in random order: no two live
// objects ever share a byte (each keeps the pattern written into it).
TEST(ObjectPoolTest, LiveObjectsNeverOverlapThroughRandomMakingAndFreeing) {
  DbObjectPool pool;
  std::mt19937 rng(7);
  struct Live {
    size_t size;
    unsigned char fill;
  };
  std::map<unsigned char*, Live> live;
  auto check = [&](unsigned char* p, const Live& l) {
    for (size_t i = 0; i < l.size; ++i)
      if (p[i] != l.fill) return false;
    return true;
  };
  for (int step = 0; step < 40000; ++step) {
    if (live.empty() || rng() % 5 < 3) {
      size_t size = 1 + rng() % DB_POOL_MAX_OBJECT;
      auto* p = static_cast<unsigned char*>(pool.Allocate(size));
      ASSERT_TRUE(p);
      ASSERT_EQ(live.count(p), 0u);
      Live l{size, static_cast<unsigned char>(rng())};
      memset(p, l.fill, size);
      live[p] = l;
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      ASSERT_TRUE(check(it->first, it->second));
      pool.Free(it->first, it->second.size);
      live.erase(it);
    }
  }
  EXPECT_EQ(pool.LiveCount(), live.size());
  for (auto& [p, l] : live) {
    ASSERT_TRUE(check(p, l));
    pool.Free(p, l.size);
  }
  EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(ObjectPoolTest, WhenEveryObjectIsGoneTheSlabsServeAnySizeUpToTheKeptLimit) {
  DbObjectPool pool;
  // Three slabs of 160-byte slots.
  std::vector<void*> a;
  size_t perSlab = DB_POOL_SLAB / 160;
  for (size_t i = 0; i < 3 * perSlab; ++i) a.push_back(pool.Allocate(160));
  EXPECT_EQ(pool.SlabCount(), 3u);
  for (void* p : a) pool.Free(p, 160);
  EXPECT_EQ(pool.SpareCount(), 3u);
  // The spares take another size: no new slab.
  std::vector<void*> b;
  for (size_t i = 0; i < 2 * (DB_POOL_SLAB / 48); ++i) b.push_back(pool.Allocate(48));
  EXPECT_EQ(pool.SlabCount(), 3u);
  EXPECT_EQ(pool.SpareCount(), 1u);
  for (void* p : b) pool.Free(p, 48);

  // More than the kept limit: the rest goes back to the heap.
  size_t limit = DB_POOL_SPARE_BYTES / DB_POOL_SLAB;
  std::vector<void*> c;
  for (size_t i = 0; i < (limit + 8) * (DB_POOL_SLAB / 512); ++i) c.push_back(pool.Allocate(512));
  EXPECT_EQ(pool.SlabCount(), limit + 8);
  for (void* p : c) pool.Free(p, 512);
  EXPECT_EQ(pool.SpareCount(), limit);
  EXPECT_EQ(pool.SlabCount(), limit);
}

// The quick way of making an object (inlined where objects are made one
// after another) hands out exactly the slot Allocate would, or declines and
// leaves it to Allocate. Two pools take the same random makes and frees,
// one only through Allocate; each slot is compared as its slab's order of
// first use and its offset there. Every object is freed twice along the
// way, so that spares are reused too.
TEST(ObjectPoolTest, TheQuickWayHandsOutTheSlotAllocateWould) {
  struct Side {
    DbObjectPool pool;
    std::vector<char*> slabs;  // bases, in order of first use
    std::vector<std::pair<char*, size_t>> live;
    std::pair<size_t, size_t> Place(char* p) {
      for (size_t i = 0; i < slabs.size(); ++i)
        if (p >= slabs[i] && p < slabs[i] + DB_POOL_SLAB) return {i, size_t(p - slabs[i])};
      slabs.push_back(p);  // a slab's first slot is its base
      return {slabs.size() - 1, 0};
    }
  };
  Side general, quick;
  std::mt19937 rng(11);
  long quickTaken = 0, quickDeclined = 0;
  for (int step = 0; step < 60000; ++step) {
    bool freeAll = step == 20000 || step == 40000;
    if (freeAll || (!general.live.empty() && rng() % 5 >= 3)) {
      size_t n = freeAll ? general.live.size() : 1;
      for (size_t k = 0; k < n; ++k) {
        size_t i = freeAll ? general.live.size() - 1 : rng() % general.live.size();
        for (Side* side : {&general, &quick}) {
          side->pool.Free(side->live[i].first, side->live[i].second);
          side->live.erase(side->live.begin() + long(i));
        }
      }
      ASSERT_EQ(quick.pool.LiveCount(), general.pool.LiveCount());
      continue;
    }
    // Sizes from a few classes, as records and nodes are, and any other.
    static const size_t common[] = {40, 152, 160, 504};
    size_t size = rng() % 4 ? common[rng() % 4] : 1 + rng() % DB_POOL_MAX_OBJECT;
    char* g = static_cast<char*>(general.pool.Allocate(size));
    char* q = static_cast<char*>(quick.pool.AllocateQuick(size));
    (q ? quickTaken : quickDeclined)++;
    if (!q) q = static_cast<char*>(quick.pool.Allocate(size));
    ASSERT_TRUE(g && q);
    memset(q, 0x5A, size);  // the slot is writable (not left poisoned)
    ASSERT_EQ(quick.Place(q), general.Place(g)) << "step " << step << ", size " << size;
    general.live.push_back({g, size});
    quick.live.push_back({q, size});
  }
  EXPECT_GT(quickTaken, 10000);
  EXPECT_GT(quickDeclined, 10);
  EXPECT_EQ(quick.pool.SlabCount(), general.pool.SlabCount());
  EXPECT_EQ(quick.pool.SpareCount(), general.pool.SpareCount());
  EXPECT_EQ(quick.pool.AllocateQuick(0), nullptr);
  EXPECT_EQ(quick.pool.AllocateQuick(DB_POOL_MAX_OBJECT + 1), nullptr);
  for (Side* side : {&general, &quick})
    for (auto& [p, n] : side->live) side->pool.Free(p, n);
}

#ifdef POOL_TEST_ASAN
// Address-checking builds see a slot's bytes as unreadable once it is given
// back, as they would a freed heap block.
TEST(ObjectPoolDeathTest, AFreedSlotIsUnreadable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        DbObjectPool pool;
        auto* p = static_cast<volatile char*>(pool.Allocate(100));
        p[0] = 1;
        pool.Free(const_cast<char*>(p), 100);
        char c = p[0];
        (void)c;
      },
      "use-after-poison");
}
#endif

class ObjectPoolStoreTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
  }
};

// A store's records and nodes go back to the pool when it closes (in
// address-checking builds, where objects come from the heap, the sanitizer
// checks the same).
TEST_F(ObjectPoolStoreTest, AClosedStoreGivesBackEveryObject) {
  DbObjectPool* pool = DbPersistObjectPool();
#ifdef POOL_TEST_ASAN
  EXPECT_EQ(pool, nullptr);
#endif
  size_t before = pool ? pool->LiveCount() : 0;
  {
    CDbStore s;
    s.SetPathName("C:\\pool.bib");
    s.Create();
    s.Open(0xC0000000u);
    for (int i = 0; i < 300; ++i) {
      auto* r = new TestBook;
      r->m_title = "title " + std::to_string(i);
      r->m_author = std::string(size_t(20 + i % 50), 'a');
      s.AddObject(r);
      r->Release();
    }
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    if (pool) { EXPECT_GT(pool->LiveCount(), before + 300); }
    s.Close(0);
  }
  if (pool) { EXPECT_EQ(pool->LiveCount(), before); }
  {
    CDbStore s;
    s.SetPathName("C:\\pool.bib");
    s.Open(0xC0000000u);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    CDbObjectIdKey id(150);
    CDbPersist* o = s.FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(o);
    EXPECT_EQ(static_cast<TestRecord*>(o)->m_title, "title 149");
    o->Release();
    s.Close(0);
  }
  if (pool) { EXPECT_EQ(pool->LiveCount(), before); }
}

}  // namespace
