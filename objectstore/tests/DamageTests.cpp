// Hand-made damaged files: each is refused, or opened read-only, without a
// crash, and none is ever written.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include "objectstore/DbCursor.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"

namespace {
void Put(File& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b.at(at + size_t(i)) = BYTE(v >> (24 - 8 * i));
}

// Adds one record and commits (compacting), as a user's save would.
void AddOneAndCommit(CDbStore* s) {
  auto* r = new TestBook;
  r->m_title = "added";
  s->AddObject(r);
  r->Release();
  s->Commit(1);
}

// Offsets inside the sample file, found by reading its class list.
struct Layout {
  size_t classList = 0;
  std::vector<size_t> entryAt;          // offset of each class entry
  std::map<DWORD, size_t> entryOf;      // class id -> entry offset
  std::map<DWORD, DWORD> idIndexRoot;   // class id -> ID-index root mark
  DWORD freeList = 0;
};

Layout Parse(const File& b) {
  Layout l;
  l.classList = Get(b, 8);
  l.freeList = Get(b, 4);
  int n = b.at(l.classList + 6) << 8 | b.at(l.classList + 7);
  size_t at = l.classList + 8;
  for (int i = 0; i < n; ++i) {
    int k = b.at(at + 2);
    DWORD cls = Get(b, at + 3);
    l.entryAt.push_back(at);
    l.entryOf[cls] = at;
    if (k) l.idIndexRoot[cls] = Get(b, at + 19 + 4);
    at += 19 + size_t(k) * 12;
  }
  return l;
}

struct DamageTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
  }
  File Sample() {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\OK.DB");
    s->Create();
    s->Open(RW);
    for (int i = 0; i < 40; ++i) {
      auto* r = new TestBook;
      r->m_title = "t" + std::to_string(i);
      r->m_author = "a";
      s->AddObject(r);
      r->Release();
    }
    s->Commit(0);
    // Free extents below live records.
    for (DWORD id : {3u, 4u, 10u}) {
      CDbObjectIdKey key(id);
      CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
      s->RemoveObject(o);
      o->Release();
    }
    s->Commit(0);
    return fs.GetFile("C:\\OK.DB");
  }
  // Puts `file` at `path` in a folder with nothing else noted and opens it
  // for writing into `*s`; false when the store refuses it.
  bool OpenCopy(const File& file, const char* path, std::unique_ptr<CDbStore>* s) {
    fs.m_names.clear();
    fs.m_durableNames.clear();
    fs.PutFile(path, file);
    *s = std::make_unique<CDbStore>();
    (*s)->SetPathName(path);
    try {
      (*s)->Open(RW);
    } catch (const CDbException&) {
      return false;
    }
    return true;
  }
};
}  // namespace

TEST_F(DamageTest, DamagedFilesAreRefusedOrOpenedReadOnly) {
  const File good = Sample();
  const Layout l = Parse(good);
  ASSERT_NE(l.freeList, 0u);
  ASSERT_TRUE(l.entryOf.count(TEST_CLASS_BOOK));
  const size_t book = l.entryOf.at(TEST_CLASS_BOOK);
  const DWORD idRoot = l.idIndexRoot.at(TEST_CLASS_BOOK);
  // The base class keeps the subclass list and owns the sort index its
  // subclasses share (slot 1); the sample's sort index has an interior root.
  const size_t base = l.entryOf.at(TEST_CLASS_BASE);
  const DWORD sortRoot = Get(good, base + 19 + 12 + 4);
  ASSERT_NE(sortRoot, 0u);
  const DWORD sortLeaf = Get(good, sortRoot + 8);
  enum Expect { Refused, ReadOnly, Damaged };
  struct Case {
    const char* name;
    std::function<void(File&)> damage;
    Expect expect;
  };
  const std::vector<Case> cases = {
      {"shorter than the header", [](File& b) { b.resize(10); }, Refused},
      {"unknown version", [](File& b) { Put(b, 20, 0x999); }, Refused},
      {"class list off the 8-byte grid", [](File& b) { Put(b, 8, Get(b, 8) + 1); }, Refused},
      {"class list beyond the end", [](File& b) { Put(b, 8, DWORD(b.size() + 800)); }, Refused},
      {"class list inside the header", [](File& b) { Put(b, 8, 16); }, Refused},
      {"class count beyond the registry", [](File& b) { Put(b, 12, 500); }, Refused},
      {"class node count above capacity", [&](File& b) { b[l.classList + 7] = 200; }, Refused},
      {"index count above four", [&](File& b) { b[book + 2] = 9; }, Refused},
      {"class id 0", [&](File& b) { Put(b, book + 3, 0); }, Refused},
      {"class ids out of order", [&](File& b) { Put(b, l.entryAt.back() + 3, 1); }, Refused},
      {"ID index at the class list", [&](File& b) { Put(b, book + 19 + 4, DWORD(l.classList)); }, Refused},
      {"ID index entry count above capacity", [&](File& b) { b[idRoot + 7] = 99; }, Refused},
      {"inode child pointing at itself", [&](File& b) { Put(b, idRoot + 8, idRoot); }, Refused},
      {"inode child off the grid", [&](File& b) { Put(b, idRoot + 8, Get(b, idRoot + 8) + 4); }, Refused},
      {"record beyond the end of the file",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         Put(b, leaf + 8, DWORD(b.size() + 64));
       },
       Refused},
      {"two entries with one record",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         Put(b, leaf + 16, Get(b, leaf + 8));
       },
       Refused},
      // A record's extent over a node of a tree (the opening keeps the
      // nodes and the records in two lists): refused like two records.
      {"a record over its own ID index leaf",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         Put(b, leaf + 8, leaf);
       },
       Refused},
      {"a record over the class list", [&](File& b) { Put(b, Get(b, idRoot + 8) + 16, DWORD(l.classList)); }, Refused},
      {"a record over the last node of the ID index",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8 + 4 * (b[idRoot + 7] - 1));
         Put(b, Get(b, idRoot + 8) + 8, leaf);
       },
       Refused},
      {"IDs out of order",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         Put(b, leaf + 12, 77);
       },
       Refused},
      {"free extent over a live record",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         DWORD rec = Get(b, leaf + 8);
         Put(b, l.freeList + 8, rec);
       },
       ReadOnly},
      {"free list root off the grid", [&](File& b) { Put(b, 4, l.freeList + 2); }, Refused},
      {"free list entry count above capacity", [&](File& b) { b[l.freeList + 7] = 60; }, ReadOnly},
      // A blob reference is read at open too: an extent that two owners
      // would share is caught before any space is handed out twice.
      {"blob over another record",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         Put(b, Get(b, leaf + 8) + 6, Get(b, leaf + 16));
       },
       ReadOnly},
      {"blob over an index node",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         Put(b, Get(b, leaf + 8) + 6, leaf);
       },
       ReadOnly},
      {"blob over the class list", [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         Put(b, Get(b, leaf + 8) + 6, DWORD(l.classList));
       },
       ReadOnly},
      {"blob over a free extent",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         Put(b, Get(b, leaf + 8) + 6, Get(b, l.freeList + 8));
       },
       ReadOnly},
      {"two records sharing one blob",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         DWORD first = Get(b, leaf + 8), second = Get(b, leaf + 16);
         Put(b, first + 6, Get(b, second + 6));
         Put(b, first + 10, Get(b, second + 10));
       },
       ReadOnly},
      // Damage that once opened as a healthy store holding nothing, or
      // less than the file holds: the file of no bytes at all, a zeroed
      // header (no class list: every byte after 256 unaccounted for), a
      // subclass list that lost its class (walks over the base class skip
      // its objects), a sort index entry naming no record or one entry
      // short (a walk in its order stops there or skips it).
      {"no bytes at all", [](File& b) { b.clear(); }, ReadOnly},
      {"the header's first 16 bytes zeroed", [](File& b) { std::fill(b.begin(), b.begin() + 16, BYTE(0)); }, ReadOnly},
      {"a subclass list emptied", [&](File& b) { b[Get(b, base + 11) + 7] = 0; }, ReadOnly},
      {"a sort index entry naming no record", [&](File& b) { Put(b, sortLeaf + 8, 0x7FFFFFF0); }, ReadOnly},
      {"a sort index leaf one entry short", [&](File& b) { b[sortLeaf + 7] = BYTE(b[sortLeaf + 7] - 1); }, ReadOnly},
      {"blob beyond the end of the file",
       [&](File& b) {
         DWORD leaf = Get(b, idRoot + 8);
         DWORD rec = Get(b, leaf + 8);
         Put(b, rec + 6, 0x10000);
       },
       Damaged},
  };
  // Each file is read with its chunks held (records read in place) and as
  // a file too long to hold (every record through the read buffer, from
  // the file): the answers are the same.
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "too long to hold");
    const DWORD oldLimit = DbSetMaxCachedLength(held ? 64u << 20 : 1024);
    struct Restore {
      DWORD limit;
      ~Restore() { DbSetMaxCachedLength(limit); }
    } restore{oldLimit};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      File bad = good;
      c.damage(bad);
      std::unique_ptr<CDbStore> s;
      const bool opened = OpenCopy(bad, "C:\\BAD.DB", &s);
      if (c.expect == Refused) {
        EXPECT_FALSE(opened);
        EXPECT_FALSE(s->IsOpen());
      } else if (c.expect == ReadOnly) {
        ASSERT_TRUE(opened);
        EXPECT_EQ(s->GetStatus(), DB_STATUS_DAMAGED);
        EXPECT_TRUE(s->IsReadOnly());
      } else {
        ASSERT_TRUE(opened);
        // Walking every record meets the damaged one.
        CDbTextKey key(TEST_SORT_TAG, "");
        std::unique_ptr<CDbClassCursor> cur(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
        for (CDbPersist* o = cur->CurrentObject(); o || cur->GetEndState() == DB_CURSOR_ON; o = cur->Next()) {
        }
        EXPECT_NE(s->GetStatus(), DB_STATUS_OK);
      }
      if (opened) {
        // Whatever is done to it, a damaged store never writes.
        AddOneAndCommit(s.get());
        s.reset();
        EXPECT_EQ(fs.GetFile("C:\\BAD.DB"), bad);
      }
    }
  }
}

namespace {
// Opens a damaged copy and uses it the way the program does: walks in sort
// order both ways and over all classes, looks records up by ID, adds one
// and commits. Answers whether the file opened. A store found damaged on
// the way never writes.
bool OpenAndUse(CDbMemoryFileSystem& fs, const File& bad, int* status) {
  fs.m_names.clear();
  fs.m_durableNames.clear();
  fs.PutFile("C:\\BAD.DB", bad);
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\BAD.DB");
  try {
    s->Open(RW);
  } catch (const CDbException&) {
    EXPECT_FALSE(s->IsOpen());
    return false;
  }
  for (BOOL forward : {1, 0}) {
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> cur(s->NewCursor(TEST_CLASS_BASE, &key, 1, forward));
    int guard = 0;
    for (CDbPersist* o = cur->CurrentObject(); o && guard < 1000; o = cur->Next(), ++guard) {
    }
    std::unique_ptr<CDbClassCursor> all(s->NewCursor(0, nullptr, 1, forward));
    guard = 0;
    for (CDbPersist* o = all->CurrentObject(); o && guard < 1000; o = all->Next(), ++guard) {
    }
  }
  for (DWORD id = 1; id <= 42; ++id) {
    CDbObjectIdKey key(id);
    if (CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr)) o->Release();
  }
  const bool damaged = s->GetStatus() == DB_STATUS_DAMAGED;
  EXPECT_EQ(damaged, s->IsReadOnly() != 0);
  AddOneAndCommit(s.get());
  *status = s->GetStatus();
  s.reset();
  if (damaged) { EXPECT_EQ(fs.GetFile("C:\\BAD.DB"), bad); }
  return true;
}
}  // namespace

// An index slot that names the wrong kind of tree (the ID index read as a
// sort index, whose entries look their records up through the ID index
// again) once sent look-ups round in circles until the stack ran out.
TEST_F(DamageTest, IndexSlotsNamingTheWrongKindOfTreeAreRefused) {
  const File good = Sample();
  const Layout l = Parse(good);
  const size_t book = l.entryOf.at(TEST_CLASS_BOOK);
  const size_t base = l.entryOf.at(TEST_CLASS_BASE);
  const DWORD sortRoot = Get(good, base + 19 + 12 + 4);
  ASSERT_NE(sortRoot, 0u);
  struct Case {
    const char* name;
    std::function<void(File&)> damage;
  };
  const Case cases[] = {
      {"ID index slot naming the sort index", [&](File& b) { Put(b, book + 19, TEST_CLASS_INDEX); }},
      {"ID index slot naming the class list", [&](File& b) { Put(b, book + 19, DB_CLASS_CLASSLIST); }},
      {"ID index slot naming the free list", [&](File& b) { Put(b, book + 19, DB_CLASS_FREELIST); }},
      {"ID index slot owned by the parent class", [&](File& b) { Put(b, book + 19 + 8, TEST_CLASS_BASE); }},
      {"empty ID index slot of the base naming the sort index", [&](File& b) { Put(b, base + 19, TEST_CLASS_INDEX); }},
      {"sort index slot naming the ID index", [&](File& b) { Put(b, base + 19 + 12, DB_CLASS_IDINDEX); }},
      {"sort index slot naming the subclass list", [&](File& b) { Put(b, base + 19 + 12, DB_CLASS_SUBCLASS); }},
      // The sort tree moved under the class's ID index slot: every extent
      // is still used once, so only the kind of the tree tells.
      {"sort tree hanging from an ID index slot",
       [&](File& b) {
         Put(b, book + 19, TEST_CLASS_INDEX);
         Put(b, book + 19 + 4, sortRoot);
         Put(b, base + 19 + 12 + 4, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File bad = good;
    c.damage(bad);
    int status = 0;
    EXPECT_FALSE(OpenAndUse(fs, bad, &status));
  }
}

// Every single damaged byte of the header and the class list: the file is
// refused, or opens and is used without a crash; a store found damaged
// never writes.
TEST_F(DamageTest, OneDamagedByteInTheHeaderOrClassListNeverCrashes) {
  const File good = Sample();
  const Layout l = Parse(good);
  const size_t end = l.entryAt.back() + 19 + 12 * 4;
  std::vector<size_t> offsets;
  for (size_t at = 0; at < 24; ++at) offsets.push_back(at);
  for (size_t at = l.classList; at < end && at < good.size(); ++at) offsets.push_back(at);
  int refused = 0, opened = 0;
  for (size_t at : offsets) {
    for (BYTE x : {0x01, 0x04, 0x10, 0x3B, 0x80, 0xFF}) {
      SCOPED_TRACE(testing::Message() << "offset " << at << " xor " << int(x));
      File bad = good;
      bad[at] ^= x;
      int status = 0;
      (OpenAndUse(fs, bad, &status) ? opened : refused)++;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(opened, 0);
}

// Look-ups that keep leading into further look-ups (as entries of a damaged
// index that point back into an index do) stop at a fixed depth, and the
// store is then taken as damaged: read-only, never written.
namespace {
struct Again {
  CDbStore* store;
  int calls = 0;
};
// Each entry visited starts another look-up over the same index.
CDbPersist* LookAgain(CDbTreeNode*, int, void* data, CDbObjectArray*) {
  auto* a = static_cast<Again*>(data);
  if (++a->calls > 100000) return nullptr;
  CDbTextKey key(TEST_SORT_TAG, "");
  return a->store->FindObject(TEST_CLASS_BASE, &key, 1, LookAgain, nullptr, a);
}
}  // namespace

TEST_F(DamageTest, LookupsNestedWithoutEndStopAndLeaveTheStoreDamaged) {
  const File good = Sample();
  fs.PutFile("C:\\LOOP.DB", good);
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\LOOP.DB");
  s->Open(RW);
  Again again{s.get()};
  CDbTextKey key(TEST_SORT_TAG, "");
  EXPECT_EQ(s->FindObject(TEST_CLASS_BASE, &key, 1, LookAgain, nullptr, &again), nullptr);
  EXPECT_LT(again.calls, 100000);
  EXPECT_EQ(s->GetStatus(), DB_STATUS_DAMAGED);
  EXPECT_TRUE(s->IsReadOnly());
  s->Commit(1);
  s.reset();
  EXPECT_EQ(fs.GetFile("C:\\LOOP.DB"), good);
}

// A class's stored count of its objects, flipped: the count the program
// shows is what the class's index holds, never the damaged figure, and the
// file opens read-only like any other damage found on opening.
TEST_F(DamageTest, AFlippedObjectCountCountsWhatIsReadAndOpensReadOnly) {
  const File good = Sample();
  const Layout l = Parse(good);
  const size_t count = l.entryOf.at(TEST_CLASS_BOOK) + 7;
  ASSERT_EQ(Get(good, count), 37u);
  for (DWORD flipped : {37u ^ 0x1000u, 37u ^ 0x80000000u, 36u, 0u}) {
    SCOPED_TRACE(flipped);
    File bad = good;
    Put(bad, count, flipped);
    fs.m_names.clear();
    fs.m_durableNames.clear();
    fs.PutFile("C:\\BAD.DB", bad);
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\BAD.DB");
    s->Open(RW);
    EXPECT_EQ(s->CountObjects(TEST_CLASS_BOOK, 1), 37);
    EXPECT_EQ(s->GetStatus(), DB_STATUS_DAMAGED);
    EXPECT_TRUE(s->IsReadOnly());
    s->Commit(1);
    s.reset();
    EXPECT_EQ(fs.GetFile("C:\\BAD.DB"), bad);
  }
}

// The opening check keeps its lists from one opening to the next: nothing
// found in one file (a shared blob, a check stopped half-way by a refused
// tree) may be carried into the next.
TEST_F(DamageTest, EachOpeningIsCheckedOnItsOwn) {
  const File good = Sample();
  const Layout l = Parse(good);
  const DWORD leaf = Get(good, l.idIndexRoot.at(TEST_CLASS_BOOK) + 8);
  File sharedBlob = good;
  Put(sharedBlob, Get(good, leaf + 8) + 6, Get(good, Get(good, leaf + 16) + 6));
  Put(sharedBlob, Get(good, leaf + 8) + 10, Get(good, Get(good, leaf + 16) + 10));
  File refused = good;
  Put(refused, leaf + 12, 77);  // IDs out of order: the check stops in the middle
  enum Expect { Clean, ReadOnly, Refused };
  const std::pair<const File*, Expect> sequence[] = {
      {&sharedBlob, ReadOnly}, {&good, Clean}, {&refused, Refused}, {&good, Clean}, {&sharedBlob, ReadOnly}, {&good, Clean},
  };
  int step = 0;
  for (const auto& [file, expect] : sequence) {
    SCOPED_TRACE(step++);
    std::unique_ptr<CDbStore> s;
    const bool opened = OpenCopy(*file, "C:\\ONE.DB", &s);
    EXPECT_EQ(opened, expect != Refused);
    if (!opened) continue;
    EXPECT_EQ(s->GetStatus() == DB_STATUS_DAMAGED, expect == ReadOnly);
    EXPECT_EQ(s->IsReadOnly() != 0, expect == ReadOnly);
  }
}

// A file cut short by any amount, from one byte on. Every extent of a store
// starts on the 8-byte grid from 256 and fills its length rounded up to 8,
// so the file ends on the grid at the end of its last extent: a file of any
// other length has lost something (a cut of a byte or two took only the
// last extent's padding, but the store would then hand out space off the
// grid and every save would fail). Each cut copy is refused or opens
// read-only as damaged, and none is ever written. Every cut of the last
// two kilobytes is tried, and every 97th of the rest.
TEST_F(DamageTest, AFileCutByAnyAmountIsRefusedOrOpensReadOnly) {
  File good = Sample();
  {
    // The last source added has a text longer than any hole: its record and
    // its blob go at the end of the file, and neither fills its last 8 bytes.
    std::unique_ptr<CDbStore> s;
    ASSERT_TRUE(OpenCopy(good, "C:\\WHOLE.DB", &s));
    EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
    EXPECT_FALSE(s->IsReadOnly());
    auto* r = new TestBook;
    r->m_title = std::string(1001, 'x');
    r->m_author = "abc";
    s->AddObject(r);
    r->Release();
    s->Commit(0);
    s.reset();
    good = fs.GetFile("C:\\WHOLE.DB");
  }
  ASSERT_EQ(good.size() % 8, 0u);
  std::vector<size_t> cuts;
  for (size_t cut = 1; cut <= 2 * 1024 && cut < good.size(); ++cut) cuts.push_back(cut);
  for (size_t cut = 2 * 1024 + 97; cut < good.size(); cut += 97) cuts.push_back(cut);
  long tried = 0, refused = 0, readOnly = 0, whole = 0;
  for (size_t cut : cuts) {
    SCOPED_TRACE(testing::Message() << cut << " bytes cut of " << good.size());
    const File bad(good.begin(), good.end() - long(cut));
    std::unique_ptr<CDbStore> s;
    ++tried;
    if (!OpenCopy(bad, "C:\\CUT.DB", &s)) {
      ++refused;
      continue;
    }
    if (s->GetStatus() == DB_STATUS_DAMAGED && s->IsReadOnly()) {
      ++readOnly;
    } else {
      ++whole;
      ADD_FAILURE() << "opened as whole";
    }
    AddOneAndCommit(s.get());
    s.reset();
    EXPECT_EQ(fs.GetFile("C:\\CUT.DB"), bad);
  }
  std::printf("store of %zu bytes: %ld cut copies tried, %ld opened whole, %ld refused, %ld opened read-only\n", good.size(), tried,
              whole, refused, readOnly);
  EXPECT_EQ(whole, 0);
  EXPECT_GT(readOnly, 0);
}

// The opening check in two parts: the opening reads what a look-up by ID passes
// through, the rest (sort indexes, the records' own bytes) waits for the
// first change, commit, cursor, count, purge or status question. Damage
// only the rest can see is found there, before anything is written: the
// store turns read-only and damaged, and the file stays as it was. Look-ups
// by ID before that answer as on any open store. The record with the
// damaged blob is looked up first in one case: the later check must read
// its bytes from the file, not trust the copy in memory.
TEST_F(DamageTest, DamageTheOpeningLeavesForLaterIsFoundBeforeAnyWrite) {
  const File good = Sample();
  const Layout l = Parse(good);
  const size_t base = l.entryOf.at(TEST_CLASS_BASE);
  const DWORD sortRoot = Get(good, base + 19 + 12 + 4);
  const DWORD sortLeaf = Get(good, sortRoot + 8);
  const DWORD idLeaf = Get(good, l.idIndexRoot.at(TEST_CLASS_BOOK) + 8);
  const DWORD firstId = Get(good, idLeaf + 12);
  struct Damage {
    const char* name;
    std::function<void(File&)> damage;
  };
  const Damage damages[] = {
      {"a sort index leaf one entry short", [&](File& b) { b[sortLeaf + 7] = BYTE(b[sortLeaf + 7] - 1); }},
      {"a sort index leaf holding too many entries", [&](File& b) { b[sortLeaf + 7] = 200; }},
      {"a sort index child off the grid", [&](File& b) { Put(b, sortRoot + 8, sortLeaf + 4); }},
      {"the first record's blob over the second record",
       [&](File& b) { Put(b, Get(b, idLeaf + 8) + 6, Get(b, idLeaf + 16)); }},
  };
  struct Trigger {
    const char* name;
    std::function<void(CDbStore*)> use;
  };
  const Trigger triggers[] = {
      {"add and commit", [](CDbStore* s) { AddOneAndCommit(s); }},
      {"remove and commit",
       [&](CDbStore* s) {
         CDbObjectIdKey key(firstId);
         CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
         ASSERT_NE(o, nullptr);
         s->RemoveObject(o);
         o->Release();
         s->Commit(1);
       }},
      {"commit alone", [](CDbStore* s) { s->Commit(1); }},
      {"a cursor", [](CDbStore* s) {
         CDbTextKey key(TEST_SORT_TAG, "");
         std::unique_ptr<CDbClassCursor> cur(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
       }},
      {"a count", [](CDbStore* s) { s->CountObjects(TEST_CLASS_BASE, 1); }},
      {"a purge",
       [](CDbStore* s) {
         int64_t all = int64_t(1) << 40;
         s->Purge(all);
       }},
  };
  for (const Damage& d : damages) {
    for (const Trigger& t : triggers) {
      SCOPED_TRACE(testing::Message() << d.name << ", then " << t.name);
      File bad = good;
      d.damage(bad);
      std::unique_ptr<CDbStore> s;
      ASSERT_TRUE(OpenCopy(bad, "C:\\LATE.DB", &s));
      // The record with the damaged blob (or any) comes by ID first.
      CDbObjectIdKey key(firstId);
      CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
      ASSERT_NE(o, nullptr);
      o->Release();
      t.use(s.get());
      EXPECT_EQ(s->GetStatus(), DB_STATUS_DAMAGED);
      EXPECT_TRUE(s->IsReadOnly());
      AddOneAndCommit(s.get());
      s.reset();
      EXPECT_EQ(fs.GetFile("C:\\LATE.DB"), bad);
    }
  }
}

// The opening reads no sort index and no record: a store opened to look
// sources up by ID pays for what the look-ups pass through. The whole check
// later reads them (and keeps the records it read, as the opening once did).
TEST_F(DamageTest, OpeningLoadsNoSortIndexAndNoRecord) {
  {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\MANY.DB");
    s->Create();
    s->Open(RW);
    for (int i = 0; i < 400; ++i) {
      auto* r = new TestBook;
      r->m_title = "title " + std::to_string(i);
      r->m_author = "author";
      s->AddObject(r);
      r->Release();
    }
    s->Commit(1);
  }
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\MANY.DB");
  const int64_t before = g_dbMemoryUsed;
  s->Open(RW);
  const int64_t opened = g_dbMemoryUsed - before;
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  const int64_t checked = g_dbMemoryUsed - before;
  // 400 records and 13 sort index leaves of 8 KB against the ID index's
  // 13 small leaves and the class list.
  EXPECT_LT(opened * 8, checked) << opened << " bytes after opening, " << checked << " after the whole check";
}

// A caller that asks for the whole check on opening (as the document
// binding does) gets the opening's answers of old: damage of a sort index
// that only the whole check sees refuses the file there, where the opening
// part alone opens it and finds the damage later.
TEST_F(DamageTest, TheWholeCheckOnOpeningRefusesWhatItRefuses) {
  const File good = Sample();
  const Layout l = Parse(good);
  const size_t base = l.entryOf.at(TEST_CLASS_BASE);
  const DWORD sortRoot = Get(good, base + 19 + 12 + 4);
  const DWORD sortLeaf = Get(good, sortRoot + 8);
  File bad = good;
  Put(bad, sortRoot + 8, sortLeaf + 4);  // a sort index child off the grid
  for (const BOOL whole : {TRUE, FALSE}) {
    SCOPED_TRACE(whole ? "whole check on opening" : "opening part only");
    fs.m_names.clear();
    fs.m_durableNames.clear();
    fs.PutFile("C:\\WHOLE.DB", bad);
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\WHOLE.DB");
    s->SetWholeCheckOnOpen(whole);
    bool opened = true;
    try {
      s->Open(RW);
    } catch (const CDbException& e) {
      opened = false;
      EXPECT_EQ(e.m_lOsError, DB_FILE_ERR_DAMAGED);
    }
    EXPECT_EQ(opened, !whole);
    if (opened) {
      EXPECT_EQ(s->GetStatus(), DB_STATUS_DAMAGED);
      AddOneAndCommit(s.get());
    }
    s.reset();
    EXPECT_EQ(fs.GetFile("C:\\WHOLE.DB"), bad);
  }
}
