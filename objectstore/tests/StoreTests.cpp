// The database store: the layout of a new file, reopening, finding,
// counting, removing, read-only stores and Save As.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include "objectstore/DbClassList.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbKey.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"
#include "objectstore/tests/TreeChecker.h"

namespace {
constexpr DWORD RO = 0x80000000u;

struct StoreTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
  }
  std::unique_ptr<CDbStore> NewStore(const char* path) {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path);
    s->Create();
    s->Open(RW);
    return s;
  }
  std::unique_ptr<CDbStore> OpenStore(const char* path, DWORD access = RW) {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path);
    s->Open(access);
    return s;
  }
  TestRecord* Add(CDbStore* s, const std::string& title, DWORD cls = TEST_CLASS_BOOK) {
    TestRecord* r = cls == TEST_CLASS_BOOK ? new TestBook : cls == TEST_CLASS_JOURNAL ? static_cast<TestRecord*>(new TestJournal) : new TestRecord;
    r->m_title = title;
    r->m_author = "author of " + title;
    s->AddObject(r);
    r->Release();
    return r;
  }
  std::vector<std::string> Titles(CDbStore* s, DWORD cls = TEST_CLASS_BASE, BOOL forward = 1) {
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(s->NewCursor(cls, &key, 1, forward));
    std::vector<std::string> out;
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) out.push_back(static_cast<TestRecord*>(o)->m_title);
    return out;
  }
};

DWORD Long(const std::vector<BYTE>& b, size_t at) {
  return DWORD(b[at]) << 24 | DWORD(b[at + 1]) << 16 | DWORD(b[at + 2]) << 8 | b[at + 3];
}
}  // namespace

TEST_F(StoreTest, NewDatabaseHasHeaderReservedGapAndClassListAt256) {
  auto s = NewStore("C:\\A.DB");
  Add(s.get(), "one", TEST_CLASS_BASE);
  s->Commit(0);
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  auto b = fs.GetFile("C:\\A.DB");
  ASSERT_GE(b.size(), 256u + 1080u);
  EXPECT_EQ(Long(b, 0), 0u);       // format tag
  EXPECT_EQ(Long(b, 4), 0u);       // no free list
  EXPECT_EQ(Long(b, 8), 256u);     // class list root
  EXPECT_EQ(Long(b, 12), 2u);      // classes 1 and 50
  EXPECT_EQ(Long(b, 16), 2u);      // next object ID
  EXPECT_EQ(Long(b, 20), 0x301u);  // version
  for (size_t i = 24; i < 256; ++i) ASSERT_EQ(b[i], 0) << i;
  // The class-list root: a leaf root node written while busy (flags 0x4B,
  // bit-reversed D2 00).
  EXPECT_EQ(b[256], 0xD2);
  EXPECT_EQ(b[257], 0x00);
  EXPECT_EQ(b[262], 0);
  EXPECT_EQ(b[263], 2);  // two class entries
}

TEST_F(StoreTest, ObjectsSurviveCommitAndReopenInSortOrderAcrossSubclasses) {
  {
    auto s = NewStore("C:\\B.DB");
    Add(s.get(), "pear", TEST_CLASS_BOOK);
    Add(s.get(), "apple", TEST_CLASS_JOURNAL);
    Add(s.get(), "fig", TEST_CLASS_BOOK);
    s->Commit(1);
    EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  }
  auto s = OpenStore("C:\\B.DB");
  EXPECT_EQ(Titles(s.get()), (std::vector<std::string>{"apple", "fig", "pear"}));
  EXPECT_EQ(Titles(s.get(), TEST_CLASS_BASE, 0), (std::vector<std::string>{"pear", "fig", "apple"}));
  EXPECT_EQ(Titles(s.get(), TEST_CLASS_BOOK), (std::vector<std::string>{"fig", "pear"}));
  EXPECT_EQ(s->CountObjects(TEST_CLASS_BASE, 1), 3);
  EXPECT_EQ(s->CountObjects(TEST_CLASS_BASE, 0), 0);
  EXPECT_EQ(s->CountObjects(TEST_CLASS_BOOK, 0), 2);
  EXPECT_EQ(s->CountObjects(77, 1), 0);
  CDbObjectIdKey id(2);
  CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(static_cast<TestRecord*>(o)->m_title, "apple");
  EXPECT_EQ(static_cast<TestRecord*>(o)->m_author, "author of apple");
  o->Release();
  CDbObjectIdKey none(99);
  EXPECT_EQ(s->FindObject(TEST_CLASS_BASE, &none, 1, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(s->FindObject(77, nullptr, 1, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(StoreTest, EditRemoveAndReopen) {
  {
    auto s = NewStore("C:\\C.DB");
    for (const char* t : {"a", "b", "c", "d"}) Add(s.get(), t);
    s->Commit(1);
    CDbObjectIdKey id(2);
    CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    // A changed sort key: out of the indexes and in again.
    s->RemoveObject(o);
    static_cast<TestRecord*>(o)->SetTitle("zz a much longer title than before");
    s->AddObject(o);
    o->Release();
    CDbObjectIdKey id3(3);
    o = s->FindObject(TEST_CLASS_BASE, &id3, 1, nullptr, nullptr, nullptr);
    s->RemoveObject(o);
    o->Release();
    s->Commit(1);
    EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  }
  auto s = OpenStore("C:\\C.DB");
  EXPECT_EQ(Titles(s.get()), (std::vector<std::string>{"a", "d", "zz a much longer title than before"}));
}

TEST_F(StoreTest, ReadOnlyStoreNeverCommits) {
  {
    auto s = NewStore("C:\\D.DB");
    Add(s.get(), "x");
    s->Commit(0);
  }
  auto before = fs.GetFile("C:\\D.DB");
  auto s = OpenStore("C:\\D.DB", RO);
  Add(s.get(), "y");
  BOOL modified = s->IsModified();
  s->Commit(0);
  EXPECT_EQ(s->IsModified(), modified);
  EXPECT_EQ(fs.GetFile("C:\\D.DB"), before);
}

TEST_F(StoreTest, SaveAsWritesACompleteCopyAndLeavesTheOldFile) {
  auto s = NewStore("C:\\E.DB");
  Add(s.get(), "kept");
  s->Commit(0);
  auto before = fs.GetFile("C:\\E.DB");
  Add(s.get(), "new");
  ASSERT_TRUE(s->SetPathName("C:\\F.DB"));
  s->Commit(1);
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(fs.GetFile("C:\\E.DB"), before);
  s.reset();
  auto t = OpenStore("C:\\F.DB");
  EXPECT_EQ(Titles(t.get()), (std::vector<std::string>{"kept", "new"}));
}

TEST_F(StoreTest, SecondOpenOfTheSameFileIsRefused) {
  auto s = NewStore("C:\\G.DB");
  Add(s.get(), "x");
  s->Commit(0);
  CDbStore other;
  other.SetPathName("C:\\G.DB");
  EXPECT_THROW(other.Open(RW), CDbException);
  EXPECT_FALSE(other.IsOpen());
  // Save As onto a file another store holds is refused too.
  auto t = NewStore("C:\\H.DB");
  EXPECT_FALSE(t->SetPathName("C:\\G.DB"));
}

TEST_F(StoreTest, CompactingMovesRecordsDownAndLeavesNoFreeTail) {
  auto s = NewStore("C:\\I.DB");
  for (int i = 0; i < 40; ++i) {
    CDbPersist* o = new CDbPersist;
    s->AddObject(o);
    o->Release();
  }
  s->Commit(0);
  auto markOf = [&](CDbStore* st, DWORD id) {
    CDbObjectIdKey key(id);
    CDbPersist* o = st->FindObject(DB_CLASS_PERSIST, &key, 0, nullptr, nullptr, nullptr);
    DWORD m = o ? o->m_dwMark : 0;
    if (o) o->Release();
    return m;
  };
  DWORD before = markOf(s.get(), 40);
  for (DWORD id = 1; id <= 30; ++id) {
    CDbObjectIdKey key(id);
    CDbPersist* o = s->FindObject(DB_CLASS_PERSIST, &key, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    s->RemoveObject(o);
    o->Release();
  }
  s->Commit(1);
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(CheckFreeList(s.get()), "");
  EXPECT_EQ(fs.GetFile("C:\\I.DB").size(), s->GetLength());
  s.reset();
  auto t = OpenStore("C:\\I.DB");
  EXPECT_EQ(t->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(t->CountObjects(DB_CLASS_PERSIST, 0), 10);
  EXPECT_LT(markOf(t.get(), 40), before);
}

TEST_F(StoreTest, ObjectsMarkedForDeletionAreKeptOnOpenUntilPurgedOnPurpose) {
  {
    auto s = NewStore("C:\\DM.DB");
    Add(s.get(), "keep");
    TestRecord* gone = Add(s.get(), "marked");
    gone->m_dwFlags |= DB_FLAG_DELETE_MARK;
    gone->SetState(DB_STATE_DIRTY);
    s->Commit(0);
  }
  auto s = OpenStore("C:\\DM.DB");
  EXPECT_EQ(Titles(s.get()), (std::vector<std::string>{"keep", "marked"}));
  s->PurgeMarkedObjects(0);  // only classes marked for removal
  EXPECT_EQ(Titles(s.get()), (std::vector<std::string>{"keep", "marked"}));
  s->PurgeMarkedObjects(1);
  EXPECT_EQ(Titles(s.get()), (std::vector<std::string>{"keep"}));
  s->Commit(1);
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  s.reset();
  auto t = OpenStore("C:\\DM.DB");
  EXPECT_EQ(Titles(t.get()), (std::vector<std::string>{"keep"}));
}

TEST_F(StoreTest, ClassesMarkedForRemovalLoseTheirObjectsButKeepTheirEntry) {
  auto s = NewStore("C:\\CR.DB");
  Add(s.get(), "book", TEST_CLASS_BOOK);
  Add(s.get(), "journal", TEST_CLASS_JOURNAL);
  s->Commit(0);
  s->MarkClassForRemoval(TEST_CLASS_JOURNAL, 1);
  s->PurgeMarkedObjects(0);
  EXPECT_EQ(Titles(s.get()), (std::vector<std::string>{"book"}));
  EXPECT_EQ(s->CountObjects(TEST_CLASS_JOURNAL, 0), 0);
  TreeShape sorted;
  EXPECT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BASE, 1, &sorted), "");
  EXPECT_EQ(sorted.leafCounts, std::vector<int>{1});
  s->Commit(1);
  s.reset();
  auto t = OpenStore("C:\\CR.DB");
  EXPECT_EQ(t->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(Titles(t.get()), (std::vector<std::string>{"book"}));
}

TEST_F(StoreTest, AStoreWithoutAFileGetsOneAtItsFirstSave) {
  CDbStore s;
  Add(&s, "early");
  Add(&s, "bird");
  EXPECT_FALSE(s.IsOpen());
  ASSERT_TRUE(s.SetPathName("C:\\UNTITLED.DB"));
  s.Create();
  s.Open(RW);
  s.Commit(1);
  EXPECT_EQ(s.GetStatus(), DB_STATUS_OK);
  s.Close(0);
  auto t = OpenStore("C:\\UNTITLED.DB");
  EXPECT_EQ(Titles(t.get()), (std::vector<std::string>{"bird", "early"}));
}

TEST_F(StoreTest, SavingOverAnExistingFileNeverEmptiesItFirst) {
  {
    auto s = NewStore("C:\\OLD.DB");
    Add(s.get(), "old");
    s->Commit(0);
  }
  auto before = fs.GetFile("C:\\OLD.DB");
  CDbStore s;
  Add(&s, "replacement");
  ASSERT_TRUE(s.SetPathName("C:\\OLD.DB"));
  s.Create();  // claims the existing file
  EXPECT_EQ(fs.GetFile("C:\\OLD.DB"), before);
  s.Open(RW);
  EXPECT_EQ(fs.GetFile("C:\\OLD.DB"), before);
  s.Commit(1);
  s.Close(0);
  auto t = OpenStore("C:\\OLD.DB");
  EXPECT_EQ(Titles(t.get()), (std::vector<std::string>{"replacement"}));
}

TEST_F(StoreTest, RecordsReadAgainAfterACommitShowWhatItWrote) {
  // The stream keeps the file's bytes in memory; after a commit replaces the
  // file, records dropped from memory and read again must come from the new
  // file, in place (edit of the same length) and moved (a longer field),
  // also after a second commit of the same store.
  auto s = NewStore("C:\\R.DB");
  for (int i = 0; i < 40; ++i) Add(s.get(), "title " + std::to_string(100 + i));
  s->Commit(1);
  s.reset();
  s = OpenStore("C:\\R.DB");
  ASSERT_EQ(Titles(s.get()).size(), 40u);  // everything read once
  auto find = [&](DWORD id) {
    CDbObjectIdKey key(id);
    return static_cast<TestRecord*>(s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr));
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::string same = "author of title 1xx";  // the length the records have
    struct Edit {
      DWORD id;
      std::string author;
    } edits[] = {{5, std::string(same.size(), char('p' + round))}, {9, std::string(size_t(300 + round), 'q')}};
    for (const Edit& e : edits) {
      TestRecord* r = find(e.id);
      ASSERT_NE(r, nullptr);
      r->m_author = e.author;
      r->SetState(DB_STATE_DIRTY);
      r->Release();
    }
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    int64_t everything = int64_t(1) << 40;
    s->Purge(everything);  // drops the records: they are read again below
    for (const Edit& e : edits) {
      TestRecord* r = find(e.id);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->m_author, e.author);
      r->Release();
    }
  }
  EXPECT_EQ(CheckFreeList(s.get()), "");
}

TEST_F(StoreTest, FilesBeyondTheMemoryCacheCommitAndReadBackAlike) {
  // The stream holds files up to a limit (64 MB; 1 MB here, so that the
  // file stays small) in memory and assembles a commit's copy there; a
  // commit that grows the file past that writes the copy out and goes on
  // writing through, and a file beyond it is copied first and then written
  // in place in the copy. Records read back alike either way.
  struct CacheLimit {
    DWORD old = DbSetMaxCachedLength(1u << 20);
    ~CacheLimit() { DbSetMaxCachedLength(old); }
  } limit;
  const size_t big = (size_t(1) << 20) + (size_t(1) << 17) + 123;
  auto s = NewStore("C:\\BIG.DB");
  Add(s.get(), "a");
  Add(s.get(), "b");
  s->Commit(1);
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  auto* large = new TestBook;
  large->m_title = "large";
  large->m_author = std::string(big, 'L');
  large->m_author[big / 2] = 'M';
  s->AddObject(large);
  DWORD largeId = large->m_dwID;
  large->Release();
  s->Commit(1);  // grows past the cache in the middle of the commit
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  auto find = [&](DWORD id) {
    CDbObjectIdKey key(id);
    return static_cast<TestRecord*>(s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr));
  };
  auto checkLarge = [&](const char* when) {
    int64_t everything = int64_t(1) << 40;
    s->Purge(everything);
    TestRecord* r = find(largeId);
    ASSERT_NE(r, nullptr) << when;
    ASSERT_EQ(r->m_author.size(), big) << when;
    EXPECT_EQ(r->m_author[big / 2], 'M') << when;
    EXPECT_EQ(r->m_author[big - 1], 'L') << when;
    r->Release();
  };
  checkLarge("after growing");
  TestRecord* a = find(1);
  ASSERT_NE(a, nullptr);
  a->m_author = "edited while large";
  a->SetState(DB_STATE_DIRTY);
  a->Release();
  s->Commit(1);  // a file beyond the cache: copied, then written in place
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  checkLarge("after an edit");
  TestRecord* l = find(largeId);
  ASSERT_NE(l, nullptr);
  s->RemoveObject(l);
  l->Release();
  s->Commit(1);
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(CheckFreeList(s.get()), "");
  s.reset();
  s = OpenStore("C:\\BIG.DB");
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(Titles(s.get()), (std::vector<std::string>{"a", "b"}));
  a = find(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_author, "edited while large");
  a->Release();
}

TEST_F(StoreTest, LookUpsByIdStayRightWhileTheIdIndexChangesBetweenThem) {
  // Interior nodes of the ID index note the highest ID under each child as
  // look-ups find them. Removals (merges), additions (splits) and commits
  // between look-ups must never leave one on a stale note; a class that
  // lacks an ID answers nothing, also through its subclasses' walk.
  auto s = NewStore("C:\\L.DB");
  std::map<DWORD, std::string> books, journals;
  std::vector<DWORD> gone;
  int next = 0;
  auto addBook = [&] {
    TestRecord* r = Add(s.get(), "book " + std::to_string(next++));
    books[r->m_dwID] = r->m_title;
  };
  for (int i = 0; i < 1200; ++i) addBook();
  for (int i = 0; i < 40; ++i) {
    TestRecord* r = Add(s.get(), "journal " + std::to_string(i), TEST_CLASS_JOURNAL);
    journals[r->m_dwID] = r->m_title;
  }
  auto find = [&](DWORD cls, DWORD id, BOOL subclasses) {
    CDbObjectIdKey key(id);
    CDbPersist* o = s->FindObject(cls, &key, subclasses, nullptr, nullptr, nullptr);
    std::string title = o ? static_cast<TestRecord*>(o)->m_title : "";
    if (o) {
      EXPECT_EQ(o->m_dwID, id);
      o->Release();
    }
    return title;
  };
  auto check = [&](const char* when) {
    int wrong = 0;
    for (const auto& [id, title] : books) wrong += find(TEST_CLASS_BASE, id, 1) != title || find(TEST_CLASS_JOURNAL, id, 1) != "";
    for (const auto& [id, title] : journals) wrong += find(TEST_CLASS_BASE, id, 1) != title || find(TEST_CLASS_BOOK, id, 0) != "";
    for (DWORD id : gone) wrong += find(TEST_CLASS_BASE, id, 1) != "";
    EXPECT_EQ(wrong, 0) << when;
  };
  check("after adding");
  std::mt19937 rng(7);
  for (int round = 0; round < 4; ++round) {
    std::vector<DWORD> ids;
    for (const auto& b : books) ids.push_back(b.first);
    std::shuffle(ids.begin(), ids.end(), rng);
    for (size_t k = 0; k < ids.size() / 3; ++k) {
      CDbObjectIdKey key(ids[k]);
      CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
      ASSERT_NE(o, nullptr);
      s->RemoveObject(o);
      o->Release();
      books.erase(ids[k]);
      gone.push_back(ids[k]);
      // Look-ups in the middle of the changes, too.
      if (k % 97 == 0) check("while removing");
    }
    check("after removing");
    for (int i = 0; i < 300; ++i) addBook();
    check("after adding again");
    s->Commit(round % 2);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    check("after the commit");
  }
  s->Close(0);
  s = OpenStore("C:\\L.DB");
  check("after reopening");
}

// Whether compacting commits pass over what cannot move, for as long as it
// lives.
struct PassOverSetting {
  explicit PassOverSetting(BOOL on) : old(DbSetCompactionPassOver(on)) {}
  ~PassOverSetting() { DbSetCompactionPassOver(old); }
  BOOL old;
};

TEST_F(StoreTest, CompactingCommitsPassingOverRecordsThatCannotMoveWriteTheSameBytes) {
  // A compacting commit passes over clean records that no free extent below
  // them can hold, instead of searching the free list for each. Records of
  // two lengths (plain objects and titled records), loaded and not, holes
  // low and high: every commit writes the bytes it writes when every record
  // is offered the free list.
  auto run = [&](const char* path, BOOL passOver) -> std::vector<std::vector<BYTE>> {
    const PassOverSetting setting(passOver);
    std::vector<std::vector<BYTE>> files;
    std::vector<std::pair<DWORD, DWORD>> objects;  // class, ID
    auto s = NewStore(path);
    for (int i = 0; i < 240; ++i) {
      if (i % 3 == 2) {
        CDbPersist* o = new CDbPersist;
        s->AddObject(o);
        objects.push_back({DB_CLASS_PERSIST, o->m_dwID});
        o->Release();
      } else {
        DWORD cls = i % 5 ? TEST_CLASS_BOOK : TEST_CLASS_JOURNAL;
        objects.push_back({TEST_CLASS_BASE, Add(s.get(), "t" + std::to_string(i * 7919 % 240), cls)->m_dwID});
      }
    }
    s->Commit(1);
    files.push_back(fs.GetFile(path));
    auto find = [&](size_t k) {
      CDbObjectIdKey key(objects[k].second);
      return s->FindObject(objects[k].first, &key, objects[k].first == TEST_CLASS_BASE, nullptr, nullptr, nullptr);
    };
    auto remove = [&](size_t k) {
      if (CDbPersist* o = find(k)) {
        s->RemoveObject(o);
        o->Release();
      }
    };
    // Holes in the middle, and records edited (moved in the sort index).
    for (size_t k = 40; k < objects.size(); k += 4) remove(k);
    for (size_t k = 1; k < objects.size(); k += 9) {
      if (objects[k].first != TEST_CLASS_BASE || (k >= 40 && k % 4 == 0)) continue;
      auto* r = static_cast<TestRecord*>(find(k));
      if (!r) {
        ADD_FAILURE() << "record " << k;
        continue;
      }
      s->RemoveObject(r);
      r->SetTitle("edited " + std::to_string(k));
      s->AddObject(r);
      r->Release();
    }
    s->Commit(1);
    files.push_back(fs.GetFile(path));
    // Reopened, so that most records are not loaded; holes near the start.
    s.reset();
    s = OpenStore(path);
    for (size_t k = 100; k < 130; ++k)
      if (CDbPersist* o = find(k)) o->Release();
    for (size_t k = 3; k < 30; k += 5) remove(k);
    s->Commit(1);
    files.push_back(fs.GetFile(path));
    for (size_t k = 200; k < objects.size(); ++k) remove(k);
    s->Commit(1);
    files.push_back(fs.GetFile(path));
    EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(CheckFreeList(s.get()), "");
    return files;
  };
  std::vector<std::vector<BYTE>> searched = run("C:\\SEARCHED.DB", 0);
  std::vector<std::vector<BYTE>> passed = run("C:\\PASSED.DB", 1);
  ASSERT_EQ(searched.size(), passed.size());
  for (size_t i = 0; i < searched.size(); ++i) EXPECT_TRUE(searched[i] == passed[i]) << "commit " << i;
  // The compaction did move records: the last file is shorter than the first.
  EXPECT_LT(passed.back().size(), passed.front().size());
}

TEST_F(StoreTest, LookUpsByIdStayRightWhileIndexRootsComeAndGo) {
  // A look-up by ID notes each class's ID index (its root and class-list
  // leaf) for the next one. Purges, a class's last record leaving (its root
  // goes), a first record arriving, rebuilt indexes, commits and reopening
  // between look-ups must never leave one on a stale note (under the
  // address checker a freed root would be reported).
  auto s = NewStore("C:\\R.DB");
  std::map<DWORD, std::string> live;
  auto add = [&](const std::string& title, DWORD cls) {
    TestRecord* r = Add(s.get(), title, cls);
    live[r->m_dwID] = title;
    return r->m_dwID;
  };
  for (int i = 0; i < 300; ++i) add("book " + std::to_string(i), TEST_CLASS_BOOK);
  DWORD journal = add("the only journal", TEST_CLASS_JOURNAL);
  auto find = [&](DWORD id) {
    CDbObjectIdKey key(id);
    CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
    std::string title = o ? static_cast<TestRecord*>(o)->m_title : "";
    if (o) o->Release();
    return title;
  };
  auto check = [&](const char* when) {
    int wrong = 0;
    for (const auto& [id, title] : live) wrong += find(id) != title;
    EXPECT_EQ(wrong, 0) << when;
  };
  auto purgeAll = [&] {
    int64_t everything = int64_t(1) << 40;
    s->Purge(everything);
  };
  check("after adding");
  s->Commit(1);
  purgeAll();
  check("after a commit and a purge");
  CDbObjectIdKey key(journal);
  CDbPersist* j = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(j, nullptr);
  s->RemoveObject(j);
  j->Release();
  live.erase(journal);
  EXPECT_EQ(find(journal), "") << "the journals' ID index is empty";
  check("after the last journal left");
  DWORD again = add("a new journal", TEST_CLASS_JOURNAL);
  EXPECT_EQ(find(again), "a new journal");
  s->RewriteAll();
  check("after the indexes were rebuilt");
  purgeAll();
  s->Commit(1);
  check("after a purge and a commit");
  s.reset();
  s = OpenStore("C:\\R.DB");
  check("after reopening");
  purgeAll();
  check("after a purge of the reopened file");
}

TEST_F(StoreTest, RecordsReadAfterReopeningMatchWhatWasWrittenAcrossChunksAndAfterChanges) {
  // Blob fields are read straight from the file's held bytes when one chunk
  // holds them, and copied when they cross into the next; the check on
  // opening notes where each ID lies, and look-ups must not trust a note
  // once records are removed (leaves merge and entries shift) or purged.
  auto s = NewStore("C:\\P.DB");
  std::map<DWORD, std::string> authors;
  for (int i = 0; i < 160; ++i) {
    auto* r = new TestBook;
    r->m_title = "title " + std::to_string(1000 + (i * 37) % 160);
    r->m_author = std::string(size_t(1500 + (i * 131) % 1700), char('a' + i % 26)) + std::to_string(i);
    s->AddObject(r);
    authors[r->m_dwID] = r->m_author;
    r->Release();
  }
  s->Commit(1);
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  s->Close(0);
  s = OpenStore("C:\\P.DB");
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  int across = 0, inside = 0;
  auto find = [&](DWORD id) -> TestRecord* {
    CDbObjectIdKey key(id);
    CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
    if (o) o->Release();
    return static_cast<TestRecord*>(o);
  };
  {
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
    std::string last;
    size_t walked = 0;
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next(), ++walked) {
      auto* r = static_cast<TestRecord*>(o);
      EXPECT_EQ(r->m_author, authors[r->m_dwID]) << r->m_dwID;
      EXPECT_LE(last, r->m_title);
      last = r->m_title;
      DWORD m = r->m_blob.GetMark(), n = r->m_blob.GetLength();
      ((m / 65536) != ((m + n - 1) / 65536) ? across : inside)++;
    }
    EXPECT_EQ(walked, authors.size());
  }
  EXPECT_GT(across, 0);
  EXPECT_GT(inside, 0);
  // Remove every third record, looking up the rest in between.
  int k = 0;
  for (auto it = authors.begin(); it != authors.end(); ++k) {
    if (k % 3) {
      ++it;
      continue;
    }
    TestRecord* r = find(it->first);
    ASSERT_NE(r, nullptr);
    s->RemoveObject(r);
    EXPECT_EQ(find(it->first), nullptr);
    it = authors.erase(it);
    if (k % 9 == 0)
      for (const auto& [id, author] : authors) {
        TestRecord* f = find(id);
        ASSERT_NE(f, nullptr) << id;
        EXPECT_EQ(f->m_dwID, id);
        EXPECT_EQ(f->m_author, author);
      }
  }
  int64_t all = int64_t(1) << 40;
  s->Purge(all);
  for (const auto& [id, author] : authors) {
    TestRecord* f = find(id);
    ASSERT_NE(f, nullptr) << id;
    EXPECT_EQ(f->m_author, author);
  }
  s->Commit(1);
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  s->Close(0);
  s = OpenStore("C:\\P.DB");
  for (const auto& [id, author] : authors) {
    TestRecord* f = find(id);
    ASSERT_NE(f, nullptr) << id;
    EXPECT_EQ(f->m_author, author);
  }
}

TEST_F(StoreTest, CommitsPassingOverUnchangedSubtreesWriteTheSameBytes) {
  // Commits pass over subtrees that were wholly clean at the last commit or
  // when the file was opened, and have not changed since, when nothing in
  // them could move. Deep trees (three levels of the ID index), edits right
  // after opening, holes that let only some subtrees move, commits with and
  // without compacting, records purged from memory in between: every commit
  // writes the bytes it writes when every node is visited.
  auto run = [&](const char* path, BOOL passOver) -> std::vector<std::vector<BYTE>> {
    const PassOverSetting setting(passOver);
    std::vector<std::vector<BYTE>> files;
    std::vector<DWORD> ids;
    auto s = NewStore(path);
    for (int i = 0; i < 1500; ++i) ids.push_back(Add(s.get(), "t" + std::to_string(i * 7919 % 1500))->m_dwID);
    s->Commit(1);
    files.push_back(fs.GetFile(path));
    auto find = [&](size_t k) {
      CDbObjectIdKey key(ids[k]);
      return static_cast<TestRecord*>(s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr));
    };
    auto edit = [&](size_t k, const std::string& title) {
      if (TestRecord* r = find(k)) {
        s->RemoveObject(r);
        r->SetTitle(title);
        s->AddObject(r);
        r->Release();
      }
    };
    auto remove = [&](size_t k) {
      if (CDbPersist* o = find(k)) {
        s->RemoveObject(o);
        o->Release();
      }
    };
    auto commit = [&](BOOL compact) {
      s->Commit(compact);
      EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
      files.push_back(fs.GetFile(path));
    };
    // Opened afresh: the first commit relies on what the check on opening
    // found clean.
    s.reset();
    s = OpenStore(path);
    edit(700, "an edited title");
    commit(1);
    edit(20, "zz moved to the end");
    commit(0);
    // A hole near the end: only the last subtrees could move into it.
    remove(1400);
    commit(1);
    edit(5, "a first title");
    commit(1);
    // Holes near the start: everything above them may move.
    remove(3);
    remove(40);
    commit(1);
    int64_t all = int64_t(1) << 40;
    s->Purge(all);
    edit(900, "edited after a purge");
    commit(1);
    for (size_t k = 1000; k < 1100; ++k) remove(k);
    commit(1);
    EXPECT_EQ(CheckFreeList(s.get()), "");
    s.reset();
    s = OpenStore(path);
    EXPECT_EQ(Titles(s.get()).size(), ids.size() - 103);
    return files;
  };
  std::vector<std::vector<BYTE>> visited = run("C:\\VISITED.DB", 0);
  std::vector<std::vector<BYTE>> passed = run("C:\\PASSED.DB", 1);
  ASSERT_EQ(visited.size(), passed.size());
  for (size_t i = 0; i < visited.size(); ++i) EXPECT_TRUE(visited[i] == passed[i]) << "commit " << i;
}

TEST_F(StoreTest, RecordsOpenAlikeWhetherTheirChunksAreHeldOrReadFromTheFile) {
  // The check on opening reads every node and record: straight from the
  // chunks that hold them, or (a file too long to hold) through the read
  // buffer from the file. Records and nodes spread over several chunks,
  // some across a chunk's end; every field read must be the same both ways.
  auto s = NewStore("C:\\H.DB");
  for (int i = 0; i < 700; ++i) {
    TestRecord* r = Add(s.get(), "t" + std::to_string((i * 53) % 700), i % 3 ? TEST_CLASS_BOOK : TEST_CLASS_JOURNAL);
    r->m_author = std::string(size_t(20 + (i * 37) % 300), char('a' + i % 26));
  }
  s->Commit(1);
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  s->Close(0);
  const size_t fileLength = fs.GetFile("C:\\H.DB").size();
  ASSERT_GT(fileLength, 3u * 65536);
  auto snapshot = [&](const char* how) {
    SCOPED_TRACE(how);
    auto st = OpenStore("C:\\H.DB");
    EXPECT_EQ(st->GetStatus(), DB_STATUS_OK);
    std::vector<std::string> rows;
    size_t acrossChunks = 0;
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(st->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) {
      auto* r = static_cast<TestRecord*>(o);
      if (r->m_dwMark / 65536 != (r->m_dwMark + 13) / 65536) ++acrossChunks;
      rows.push_back(std::to_string(r->m_dwID) + " " + std::to_string(r->GetClassID()) + " " +
                     std::to_string(r->m_dwFlags) + " " + std::to_string(r->m_dwStamp) + " " +
                     std::to_string(r->m_dwMark) + " " + std::to_string(r->m_blob.GetMark()) + " " +
                     std::to_string(r->m_blob.GetLength()) + " " + r->m_title + " " + r->m_author);
    }
    EXPECT_EQ(rows.size(), 700u);
    return std::make_pair(rows, acrossChunks);
  };
  const auto held = snapshot("held");
  std::pair<std::vector<std::string>, size_t> fromFile;
  {
    struct CacheLimit {
      DWORD old = DbSetMaxCachedLength(1024);
      ~CacheLimit() { DbSetMaxCachedLength(old); }
    } limit;
    fromFile = snapshot("read from the file");
  }
  EXPECT_EQ(held.first, fromFile.first);
  EXPECT_GT(held.second, 0u);  // some records lie across a chunk's end
}

TEST_F(StoreTest, EntryRecordLookUpsAnswerAsFindObjectDoes) {
  // An index entry's record is looked up without FindObject's reference
  // (and, for a record in memory at its noted place, without the look-up).
  // Its answer, and the record's references afterwards, must be FindObject's
  // in every state of the notes: just opened (every place noted, every
  // record loaded), records purged, places gone stale as entries moved,
  // class walks with and without the record's class, IDs never given or
  // removed, a tiny memory budget, and a store whose look-ups ran in a loop.
  struct LoopingStore : CDbStore {
    void MakeLookUpsLoop() { m_bLookupLoop = 1; }
  };
  const char* path = "C:\\E.DB";
  {
    auto s = NewStore(path);
    for (int i = 0; i < 400; ++i)
      Add(s.get(), "record " + std::to_string(1000 + i),
          i % 5 == 0 ? TEST_CLASS_JOURNAL : i % 7 == 0 ? TEST_CLASS_BASE : TEST_CLASS_BOOK);
    s->Commit(0);
  }
  std::unique_ptr<LoopingStore> s;
  auto open = [&] {
    s.reset();
    s = std::make_unique<LoopingStore>();
    s->SetPathName(path);
    ASSERT_TRUE(s->Open(RW) == 0 || s->IsOpen());
  };
  // samePointers: no purge can run between the two look-ups, so both must
  // answer the same object; otherwise the same record.
  auto compare = [&](const char* when, bool samePointers) {
    int wrong = 0, found = 0;
    for (DWORD id = 0; id <= s->m_dwNextObjectID + 1; ++id) {
      for (DWORD cls : {TEST_CLASS_BASE, TEST_CLASS_BOOK, TEST_CLASS_JOURNAL}) {
        CDbPersist* a = s->FindEntryRecord(cls, id);
        std::string titleA = a ? static_cast<TestRecord*>(a)->m_title : "";
        int refsA = a ? a->m_nRefs : 0;
        CDbObjectIdKey key(id);
        CDbPersist* b = s->FindObject(cls, &key, 1, nullptr, nullptr, nullptr);
        std::string titleB = b ? static_cast<TestRecord*>(b)->m_title : "";
        int refsB = b ? b->m_nRefs - 1 : 0;
        // (ID 0 is no record's ID: such a key walks the ID index.)
        if (b) {
          if (id) { EXPECT_EQ(b->m_dwID, id); }
          b->Release();
        }
        wrong += titleA != titleB || (samePointers && (a != b || refsA != refsB));
        found += id && a != nullptr;
      }
    }
    EXPECT_EQ(wrong, 0) << when;
    return found;
  };
  open();
  int all = compare("just opened", true);
  // Every record through the base class's walk, books and journals also
  // through their own (46 records are of the base class itself).
  EXPECT_EQ(all, 400 + 400 - 46);
  EXPECT_EQ(compare("a second time", true), all);
  int64_t everything = int64_t(1) << 40;
  s->Purge(everything);
  EXPECT_EQ(compare("after a purge", true), all);
  // Entries move: a third of the books go, new ones arrive, and the ID
  // index splits and merges under the noted places.
  open();
  std::vector<DWORD> books;
  for (DWORD id = 1; id < s->m_dwNextObjectID; ++id) {
    CDbObjectIdKey key(id);
    if (CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr)) {
      books.push_back(id);
      o->Release();
    }
  }
  for (size_t k = 0; k < books.size(); k += 3) {
    CDbObjectIdKey key(books[k]);
    CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    s->RemoveObject(o);
    o->Release();
  }
  for (int i = 0; i < 150; ++i) Add(s.get(), "added " + std::to_string(i));
  int afterChanges = compare("after entries moved", true);
  EXPECT_EQ(afterChanges, all - 2 * int((books.size() + 2) / 3) + 2 * 150);
  s->Commit(1);
  EXPECT_EQ(compare("after a compacting commit", true), afterChanges);
  // Under a tiny budget every look-up may purge what the last one loaded.
  s->Close(0);
  open();
  int64_t saved = g_dbMemoryBudget;
  g_dbMemoryBudget = g_dbMemoryUsed + 32 * 1024;
  s->Purge(everything);
  EXPECT_EQ(compare("under a tiny budget", false), afterChanges);
  g_dbMemoryBudget = saved;
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(Titles(s.get()).size(), size_t(400 - (books.size() + 2) / 3 + 150));
  // Look-ups that ran in a loop answer nothing, by either way, and leave
  // the file taken as damaged.
  s->MakeLookUpsLoop();
  EXPECT_EQ(compare("while look-ups loop", true), 0);
  EXPECT_EQ(s->GetStatus(), DB_STATUS_DAMAGED);
}

// Space taken whole from a free extent may empty its leaf, which then
// leaves the list and memory at once: the search must not step on from it
// (the sanitizers' build catches a read of the freed leaf).
// A list of one leaf, and one of two leaves whose second holds only the
// extent taken (33 extents, in mark order: 32 and 1); taking the first
// extent of the two-leaf list empties nothing.
TEST_F(StoreTest, SpaceTakenWholeFromAFreeExtentThatWasAloneInItsLeaf) {
  struct Case {
    int extents;       // free extents, each of 64 bytes but the last
    DWORD lastLength;  // the last one's length
    DWORD wanted;      // bytes asked for
    int taken;         // the extent expected to be taken
    size_t left;       // free extents after it (an emptied leaf frees its own extent)
  };
  const Case cases[] = {{1, 64, 64, 0, 0}, {33, 128, 128, 32, 33}, {33, 128, 64, 0, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extents * 1000 + int(c.wanted));
    const std::string path = "C:\\FREE" + std::to_string(&c - cases) + ".DB";
    auto s = NewStore(path.c_str());
    Add(s.get(), "one");
    s->Commit(0);
    DbGlobalsSaver saver;
    g_currentStore = s.get();
    // Extents with one in use between each two: none touches another or
    // the end of the file.
    std::vector<DWORD> marks;
    for (int i = 0; i < c.extents; ++i) {
      marks.push_back(AllocateFileSpace(i == c.extents - 1 ? c.lastLength : 64));
      AllocateFileSpace(64);
    }
    for (int i = 0; i < c.extents; ++i) ReleaseFileSpace(marks[size_t(i)], i == c.extents - 1 ? c.lastLength : 64);
    EXPECT_EQ(AllocateFileSpace(c.wanted), marks[size_t(c.taken)]);
    size_t left = 0;
    if (CDbTreeNode* root = s->GetFreeListRoot()) {
      DbClassIdScope scope(DB_CLASS_FREELIST);
      DbHold hold(root);
      for (CDbTreeNode* n = root->GetFirstLeaf(); n; n = n->GetNextLeaf()) left += size_t(n->m_nCount);
    }
    EXPECT_EQ(left, c.left);
  }
}
