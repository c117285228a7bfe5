// B-tree shapes for fixed insertion orders, and a randomised run of inserts,
// removals and cursor steps mirrored in a std::map, with every invariant
// checked after each step and after commit and reopen.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>
#include "objectstore/DbClassList.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"
#include "objectstore/tests/TreeChecker.h"

namespace {

struct TreeTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
  }
  std::unique_ptr<CDbStore> Fresh(const char* path) {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path);
    s->Create();
    s->Open(RW);
    return s;
  }
  std::unique_ptr<CDbStore> Reopen(const char* path) {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path);
    s->Open(RW);
    return s;
  }
  TestRecord* Add(CDbStore* s, const std::string& title) {
    auto* r = new TestBook;
    r->m_title = title;
    s->AddObject(r);
    r->Release();
    return r;
  }
};

char Title(int i) { return char('a' + i); }
}  // namespace

TEST_F(TreeTest, InsertionOrderDecidesTheSplit) {
  // Ascending keys append: the full leaf stays full and the new one starts
  // empty. Descending keys split in the middle and go left.
  auto s = Fresh("C:\\S.DB");
  for (int i = 32; i >= 0; --i) {
    char t[8];
    snprintf(t, sizeof t, "t%02d", i);
    Add(s.get(), t);
  }
  TreeShape id, sorted;
  EXPECT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 0, &id), "");
  EXPECT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 1, &sorted), "");
  EXPECT_EQ(id.leafCounts, (std::vector<int>{32, 1}));
  EXPECT_EQ(id.depth, 1);
  EXPECT_EQ(sorted.leafCounts, (std::vector<int>{17, 16}));
}

TEST_F(TreeTest, UnderfullLeavesMergeOnlyIntoTheirLeftNeighbour) {
  auto s = Fresh("C:\\M.DB");
  std::vector<TestRecord*> recs;
  for (int i = 0; i < 96; ++i) recs.push_back(Add(s.get(), std::string(1, 'x')));
  TreeShape shape;
  ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 0, &shape), "");
  ASSERT_EQ(shape.leafCounts, (std::vector<int>{32, 32, 32}));
  auto remove = [&](int i) {
    CDbObjectIdKey key(recs[size_t(i)]->m_dwID);
    CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    s->RemoveObject(o);
    o->Release();
  };
  // The middle leaf down to 16 entries: no merge yet; at 15 it joins the first.
  for (int i = 32; i < 48; ++i) remove(i);
  ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 0, &shape), "");
  EXPECT_EQ(shape.leafCounts, (std::vector<int>{32, 16, 32}));
  for (int i = 48; i < 63; ++i) remove(i);
  ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 0, &shape), "");
  EXPECT_EQ(shape.leafCounts, (std::vector<int>{32, 1, 32}));  // 32 + 1 does not fit
  // The first of two leaves never merges into the second.
  for (int i = 0; i < 31; ++i) remove(i);
  ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 0, &shape), "");
  EXPECT_EQ(shape.leafCounts, (std::vector<int>{2, 32}));
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
}

// An interior node below the root left with one child keeps it: every leaf
// stays at the depth of its neighbours (a child handed to the parent would
// lie a level above them). The file it is saved in opens again, and
// cursors step across the lone child both ways.
TEST_F(TreeTest, AnInteriorNodeLeftWithOneChildIsWalkedSavedAndReopened) {
  auto s = Fresh("C:\\L.DB");
  std::vector<DWORD> ids;
  std::vector<std::string> titles;
  // 34 full leaves and one of 12 in both trees: a root over interior nodes
  // of 32 and 3 leaves.
  for (int i = 0; i < 1100; ++i) {
    char t[8];
    snprintf(t, sizeof t, "t%04d", i);
    ids.push_back(Add(s.get(), t)->m_dwID);
    titles.push_back(t);
  }
  // Emptying the last two leaves leaves the second interior node one child.
  for (int i = 0; i < 60; ++i) {
    CDbObjectIdKey key(ids.back());
    CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    s->RemoveObject(o);
    o->Release();
    ids.pop_back();
    titles.pop_back();
  }
  auto walk = [&](CDbStore* st, BOOL forward) {
    std::vector<std::string> seen;
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(st->NewCursor(TEST_CLASS_BASE, &key, 1, forward));
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) seen.push_back(static_cast<TestRecord*>(o)->m_title);
    if (!forward) std::reverse(seen.begin(), seen.end());
    return seen;
  };
  for (int slot : {0, 1}) {
    TreeShape shape;
    ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, slot, &shape), "") << slot;
    EXPECT_EQ(shape.leafDepths.front(), 2) << slot;
    EXPECT_EQ(shape.leafDepths.back(), 2) << slot;
    EXPECT_EQ(shape.leafCounts.back(), 16) << slot;
  }
  EXPECT_EQ(walk(s.get(), 1), titles);
  EXPECT_EQ(walk(s.get(), 0), titles);
  s->Commit(0);
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  s.reset();
  s = Reopen("C:\\L.DB");
  ASSERT_TRUE(s->IsOpen());
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  EXPECT_FALSE(s->IsReadOnly());
  EXPECT_EQ(walk(s.get(), 1), titles);
  EXPECT_EQ(walk(s.get(), 0), titles);
  for (DWORD id : {ids.front(), ids[1030], ids.back()}) {
    CDbObjectIdKey key(id);
    CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
    EXPECT_NE(o, nullptr) << id;
    if (o) o->Release();
  }
  EXPECT_EQ(s->CountObjects(TEST_CLASS_BOOK, 1), LONG(ids.size()));
}

TEST_F(TreeTest, RemovingEveryObjectLeavesAnEmptyClassWithNoTrees) {
  auto s = Fresh("C:\\E.DB");
  auto* r = Add(s.get(), "only");
  r->AddReference();
  s->Commit(0);
  s->RemoveObject(r);
  r->Release();
  s->Commit(1);
  EXPECT_EQ(s->CountObjects(TEST_CLASS_BOOK, 1), 0);
  TreeShape shape;
  EXPECT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 0, &shape), "");
  EXPECT_TRUE(shape.leafCounts.empty());
  s.reset();
  auto t = Reopen("C:\\E.DB");
  EXPECT_EQ(t->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(t->CountObjects(TEST_CLASS_BOOK, 1), 0);
}

TEST_F(TreeTest, RandomisedOperationsMatchAMapAndKeepEveryInvariant) {
  for (unsigned seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::string path = "C:\\R" + std::to_string(seed) + ".DB";
    auto s = Fresh(path.c_str());
    std::map<std::pair<std::string, DWORD>, TestRecord*> model;
    auto check = [&](const char* when) {
      for (DWORD cls : {TEST_CLASS_BOOK}) {
        TreeShape id, sorted;
        ASSERT_EQ(CheckIndexTree(s.get(), cls, 0, &id), "") << when;
        ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BASE, 1, &sorted), "") << when;
        size_t n = 0;
        for (int c : id.leafCounts) n += size_t(c);
        ASSERT_EQ(n, model.size()) << when;
      }
      ASSERT_EQ(CheckFreeList(s.get()), "") << when;
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK) << when;
    };
    auto walk = [&](BOOL forward) {
      CDbTextKey key(TEST_SORT_TAG, "");
      std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, forward));
      std::vector<std::pair<std::string, DWORD>> got;
      for (CDbPersist* o = c->CurrentObject(); o; o = c->Next())
        got.push_back({static_cast<TestRecord*>(o)->m_title, o->m_dwID});
      std::vector<std::pair<std::string, DWORD>> want;
      for (auto& [k, v] : model) want.push_back(k);
      if (!forward) std::reverse(want.begin(), want.end());
      ASSERT_EQ(got, want);
    };
    for (int step = 0; step < 1000; ++step) {
      int op = int(rng() % 100);
      if (op < 55 || model.empty()) {
        std::string t(1 + rng() % 3, 'a');
        for (char& ch : t) ch = Title(int(rng() % 6));
        auto* r = new TestBook;
        r->m_title = t;
        r->m_author = std::string(rng() % 40, 'w');
        s->AddObject(r);
        model[{t, r->m_dwID}] = r;
        r->Release();
      } else if (op < 90) {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        CDbObjectIdKey key(it->first.second);
        CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
        ASSERT_NE(o, nullptr);
        s->RemoveObject(o);
        o->Release();
        model.erase(it);
      } else if (op < 96) {
        // Cursor steps: from a random start key, a few steps each way.
        std::string start(1, Title(int(rng() % 6)));
        CDbTextKey key(TEST_SORT_TAG, start.c_str());
        key.m_dwFlags = 6;
        std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
        auto it = model.lower_bound({start, 0});
        CDbPersist* o = c->CurrentObject();
        for (int k = 0; k < 5; ++k) {
          if (it == model.end()) {
            ASSERT_EQ(o, nullptr);
            break;
          }
          ASSERT_NE(o, nullptr);
          ASSERT_EQ(o->m_dwID, it->first.second);
          ++it;
          o = c->Next();
        }
      } else {
        s->Commit(rng() % 2);
        check("after commit");
        if (rng() % 2) {
          s.reset();
          model.clear();
          s = Reopen(path.c_str());
          ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
          // Rebuild the model from the file.
          CDbTextKey key(TEST_SORT_TAG, "");
          std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
          for (CDbPersist* o2 = c->CurrentObject(); o2; o2 = c->Next())
            model[{static_cast<TestRecord*>(o2)->m_title, o2->m_dwID}] = static_cast<TestRecord*>(o2);
        }
      }
      check("after step");
      if (step % 100 == 0) {
        walk(1);
        walk(0);
      }
    }
    s->Commit(1);
    check("final commit");
    std::vector<std::pair<std::string, DWORD>> before;
    for (auto& [k, v] : model) before.push_back(k);
    s.reset();
    s = Reopen(path.c_str());
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
    std::vector<std::pair<std::string, DWORD>> after;
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next())
      after.push_back({static_cast<TestRecord*>(o)->m_title, o->m_dwID});
    EXPECT_EQ(after, before);
  }
}

TEST_F(TreeTest, DeepTreesPlaceEveryKeyWhereItBelongs) {
  // Keys arriving in random order mostly fall between two leaves. With three
  // levels of nodes, a search must still land in the right subtree: inserts
  // keep the order, a cursor started at any key finds the first entry at or
  // after it, and removals find their entries.
  auto s = Fresh("C:\\D.DB");
  std::mt19937 rng(11);
  std::map<std::pair<std::string, DWORD>, DWORD> model;
  for (int i = 0; i < 2500; ++i) {
    char t[16];
    snprintf(t, sizeof t, "k%07u", unsigned(rng() % 10000000u));
    TestRecord* r = Add(s.get(), t);
    model[{t, r->m_dwID}] = r->m_dwID;
  }
  auto check = [&](const char* when) {
    TreeShape sorted, id;
    ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BASE, 1, &sorted), "") << when;
    ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, 0, &id), "") << when;
    EXPECT_GE(sorted.depth, 2) << when;
    for (int k = 0; k < 40; ++k) {
      char start[16];
      snprintf(start, sizeof start, "k%07u", unsigned(rng() % 10000000u));
      CDbTextKey key(TEST_SORT_TAG, start);
      key.m_dwFlags = 6;  // at or after
      std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
      auto it = model.lower_bound({start, 0});
      CDbPersist* o = c->CurrentObject();
      if (it == model.end()) {
        EXPECT_EQ(o, nullptr) << when << " from " << start;
      } else {
        ASSERT_NE(o, nullptr) << when << " from " << start;
        EXPECT_EQ(o->m_dwID, it->second) << when << " from " << start;
      }
    }
  };
  check("after inserts");
  for (int i = 0; i < 800; ++i) {
    auto it = model.begin();
    std::advance(it, rng() % model.size());
    CDbObjectIdKey key(it->second);
    CDbPersist* o = s->FindObject(TEST_CLASS_BOOK, &key, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    s->RemoveObject(o);
    o->Release();
    model.erase(it);
  }
  check("after removals");
  s->Commit(1);
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  s.reset();
  s = Reopen("C:\\D.DB");
  ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  check("after reopen");
  std::vector<DWORD> want, got;
  for (auto& [k, id] : model) want.push_back(id);
  CDbTextKey all(TEST_SORT_TAG, "");
  std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &all, 1, 1));
  for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) got.push_back(o->m_dwID);
  EXPECT_EQ(got, want);
}

TEST_F(TreeTest, PurgingEntriesDropsTheMarkedObjectsOfTheSubtreeAskedAndCountsThem) {
  // Books in an ID tree of several leaves, every third marked for deletion,
  // and journals; each tree node's own purge is asked directly: a leaf
  // inside the tree, the tree's root, then the class list's root.
  auto s = Fresh("C:\\P.DB");
  std::map<std::string, bool> books;  // title -> marked
  for (int i = 0; i < 150; ++i) {
    char t[8];
    snprintf(t, sizeof t, "b%03d", i);
    TestRecord* r = Add(s.get(), t);
    books[t] = i % 3 == 0;
    if (i % 3 == 0) {
      r->m_dwFlags |= DB_FLAG_DELETE_MARK;
      r->SetState(DB_STATE_DIRTY);
    }
  }
  for (int i = 0; i < 20; ++i) {
    auto* j = new TestJournal;
    j->m_title = "j" + std::to_string(i);
    s->AddObject(j);
    j->Release();
  }
  s->Commit(0);
  auto titles = [](CDbStore* st, DWORD cls) {
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(st->NewCursor(cls, &key, 1, 1));
    std::vector<std::string> out;
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) out.push_back(static_cast<TestRecord*>(o)->m_title);
    return out;
  };
  auto kept = [&](bool dropLeafOnly, const std::set<std::string>& leafTitles) {
    std::vector<std::string> out;
    for (auto& [t, marked] : books)
      if (!marked || (dropLeafOnly && !leafTitles.count(t))) out.push_back(t);
    return out;
  };
  {
    DbGlobalsSaver saver;
    g_currentStore = s.get();
    CDbClass* cl;
    int pos;
    ASSERT_TRUE(FindClassEntry(TEST_CLASS_BOOK, &cl, &pos));
    DbClassIdScope scope(DB_CLASS_IDINDEX, TEST_CLASS_BOOK);
    CDbTreeNode* root = GetIndexRoot(cl, pos, 0, 0);
    ASSERT_TRUE(root && !root->IsLeaf());
    CDbTreeNode* inner = static_cast<CDbInode*>(root)->Child(1);
    ASSERT_TRUE(inner->IsLeaf());
    std::set<std::string> leafTitles;
    int leafMarked = 0;
    for (int i = 0; i < inner->m_nCount; ++i) {
      auto* o = static_cast<TestRecord*>(inner->GetEntryObject(i));
      leafTitles.insert(o->m_title);
      leafMarked += books[o->m_title];
    }
    ASSERT_GT(leafMarked, 0);
    CDbTreeNode* newRoot = root;
    EXPECT_EQ(inner->PurgeEntries(0, &newRoot), leafMarked);
    EXPECT_EQ(newRoot, nullptr);
    EXPECT_EQ(titles(s.get(), TEST_CLASS_BOOK), kept(true, leafTitles));
    EXPECT_EQ(s->CountObjects(TEST_CLASS_BOOK, 0), LONG(kept(true, leafTitles).size()));

    root = GetIndexRoot(cl, pos, 0, 0);
    EXPECT_EQ(root->PurgeEntries(0, &newRoot), 50 - leafMarked);
    EXPECT_EQ(titles(s.get(), TEST_CLASS_BOOK), kept(false, {}));
    EXPECT_EQ(s->CountObjects(TEST_CLASS_BOOK, 0), 100);
  }
  for (int slot : {0, 1}) EXPECT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, slot, nullptr), "") << slot;
  EXPECT_EQ(CheckFreeList(s.get()), "");

  // The class list: a class marked for removal loses every object even when
  // `all` is not set; a book marked later goes only with `all`.
  s->MarkClassForRemoval(TEST_CLASS_JOURNAL, 1);
  TestRecord* late = Add(s.get(), "b999");
  late->m_dwFlags |= DB_FLAG_DELETE_MARK;
  {
    DbGlobalsSaver saver;
    g_currentStore = s.get();
    DbClassIdScope scope(DB_CLASS_CLASSLIST);
    CDbTreeNode* list = s->GetClassListRoot(0);
    CDbTreeNode* newRoot = list;
    EXPECT_EQ(list->PurgeEntries(0, &newRoot), 20);
    EXPECT_EQ(newRoot, nullptr);
    EXPECT_EQ(s->CountObjects(TEST_CLASS_BOOK, 0), 101);
    EXPECT_EQ(list->PurgeEntries(1, &newRoot), 1);
    EXPECT_EQ(list->PurgeEntries(1, &newRoot), 0);
  }
  EXPECT_EQ(s->CountObjects(TEST_CLASS_JOURNAL, 0), 0);
  EXPECT_EQ(titles(s.get(), TEST_CLASS_BASE), kept(false, {}));
  s->Commit(1);
  s.reset();

  // Reopened (nothing loaded): `all` on the ID tree's root drops every object
  // and the tree with them.
  auto t = Reopen("C:\\P.DB");
  EXPECT_EQ(t->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(titles(t.get(), TEST_CLASS_BASE), kept(false, {}));
  {
    DbGlobalsSaver saver;
    g_currentStore = t.get();
    CDbClass* cl;
    int pos;
    ASSERT_TRUE(FindClassEntry(TEST_CLASS_BOOK, &cl, &pos));
    DbClassIdScope scope(DB_CLASS_IDINDEX, TEST_CLASS_BOOK);
    CDbTreeNode* root = GetIndexRoot(cl, pos, 0, 0);
    CDbTreeNode* newRoot = root;
    EXPECT_EQ(root->PurgeEntries(1, &newRoot), 100);
    EXPECT_EQ(newRoot, nullptr);
  }
  EXPECT_EQ(t->CountObjects(TEST_CLASS_BOOK, 0), 0);
  TreeShape shape;
  EXPECT_EQ(CheckIndexTree(t.get(), TEST_CLASS_BOOK, 0, &shape), "");
  EXPECT_TRUE(shape.leafCounts.empty());
  EXPECT_EQ(CheckIndexTree(t.get(), TEST_CLASS_BOOK, 1, &shape), "");
  EXPECT_TRUE(shape.leafCounts.empty());
  t->Commit(1);
  EXPECT_EQ(t->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(CheckFreeList(t.get()), "");
}

namespace {
// Record classes beyond the test's own, so that a file's class list needs
// more than one leaf.
class TestNumbered : public TestRecord {
 public:
  explicit TestNumbered(DWORD cls) : m_cls(cls) {}
  DWORD GetClassID() override { return m_cls; }
  DWORD m_cls;
};
constexpr DWORD kFirstNumbered = 70, kNumbered = 24;  // class ids 70 to 93
template <DWORD N>
CDbPersist* NewNumbered() {
  return new TestNumbered(kFirstNumbered + N);
}
template <DWORD... N>
void RegisterNumbered(std::integer_sequence<DWORD, N...>) {
  ((new CDbClassInfo(kFirstNumbered + N, TEST_CLASS_BASE, "TestNumbered", NewNumbered<N>, nullptr))
       ->AddIndex(TEST_CLASS_INDEX, TEST_CLASS_BASE),
   ...);
}
}  // namespace

TEST_F(TreeTest, PurgingEntriesReachesEveryLeafOfALongClassList) {
  // 24 classes and the kit's own do not fit one class-list leaf: the purge
  // of the list's interior root asks each leaf, and every class, in the
  // first leaf and the last, loses its marked objects and only those.
  RegisterNumbered(std::make_integer_sequence<DWORD, kNumbered>{});
  auto s = Fresh("C:\\L.DB");
  for (DWORD c = 0; c < kNumbered; ++c) {
    for (int i = 0; i < 3; ++i) {
      auto* r = new TestNumbered(kFirstNumbered + c);
      r->m_title = "c" + std::to_string(c) + "-" + std::to_string(i);
      if (i == 1) r->m_dwFlags |= DB_FLAG_DELETE_MARK;
      s->AddObject(r);
      r->Release();
    }
  }
  s->MarkClassForRemoval(kFirstNumbered + kNumbered - 1, 1);
  s->Commit(0);
  {
    DbGlobalsSaver saver;
    g_currentStore = s.get();
    DbClassIdScope scope(DB_CLASS_CLASSLIST);
    CDbTreeNode* list = s->GetClassListRoot(0);
    ASSERT_FALSE(list->IsLeaf());
    CDbTreeNode* newRoot = list;
    // Without `all`: only the class marked for removal, all three.
    EXPECT_EQ(list->PurgeEntries(0, &newRoot), 3);
    EXPECT_EQ(newRoot, nullptr);
    // With `all`: the marked one of every other class.
    EXPECT_EQ(list->PurgeEntries(1, &newRoot), int(kNumbered) - 1);
    EXPECT_EQ(list->PurgeEntries(1, &newRoot), 0);
  }
  for (DWORD c = 0; c < kNumbered; ++c)
    EXPECT_EQ(s->CountObjects(kFirstNumbered + c, 0), c == kNumbered - 1 ? 0 : 2) << c;
  s->Commit(1);
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  s.reset();
  auto t = Reopen("C:\\L.DB");
  EXPECT_EQ(t->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(t->CountObjects(TEST_CLASS_BASE, 1), LONG(2 * (kNumbered - 1)));
  EXPECT_EQ(CheckIndexTree(t.get(), TEST_CLASS_BASE, 1, nullptr), "");
}

namespace {
// The depth of a tree: interior nodes from its root down its first
// children to a leaf (every leaf of the kit's trees lies within a level or
// two of the others; the deepest is what the opening check meets).
int FirstLeafDepth(CDbTreeNode* root) {
  int depth = 0;
  for (CDbTreeNode* n = root; n && !n->IsLeaf(); n = static_cast<CDbInode*>(n)->Child(0)) ++depth;
  return depth;
}
}  // namespace

// A store grown through many saves, a few sources at a time (as a student
// grows a bibliography), to past 16,000 records: every tree stays far
// within the depth the opening check accepts, and the file opens again,
// whole and writable. A bibliography grown this way once came back
// "Unexpected file format.": a tree the kit wrote was refused by its own
// reader.
TEST_F(TreeTest, AStoreGrownThroughSavesToSixteenThousandRecordsOpensAgain) {
  const char* path = "C:\\GROWN.DB";
  const int kRecords = 16500;
  const int kPerSave = 30;
  std::minstd_rand rng(7);
  int deepest = 0;
  {
    auto s = Fresh(path);
    for (int n = 0; n < kRecords;) {
      for (int k = 0; k < kPerSave && n < kRecords; ++k, ++n) Add(s.get(), "t" + std::to_string(rng() % 100000) + "-" + std::to_string(n));
      s->Commit(1);
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK) << n;
      ASSERT_FALSE(s->IsModified()) << n;
    }
    for (int slot : {0, 1}) {
      TreeShape shape;
      ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, slot, &shape), "");
      deepest = std::max(deepest, shape.depth);
    }
    {
      DbGlobalsSaver saver;
      g_currentStore = s.get();
      DbClassIdScope scope(DB_CLASS_FREELIST);
      deepest = std::max(deepest, FirstLeafDepth(s->GetFreeListRoot()));
    }
  }
  std::printf("store of %d records grown %d at a time: deepest tree %d levels\n", kRecords, kPerSave, deepest);
  EXPECT_LE(deepest, 6);
  auto again = Reopen(path);
  ASSERT_TRUE(again->IsOpen());
  EXPECT_EQ(again->GetStatus(), DB_STATUS_OK);
  EXPECT_FALSE(again->IsReadOnly());
  EXPECT_EQ(again->CountObjects(TEST_CLASS_BOOK, 0), kRecords);
}

namespace {
// A free-list leaf whose sibling's reservation makes room in the leaf being
// split, as a reservation that took an extent from it would: the split is
// then abandoned.
class RoomMakingFreeLeaf : public CDbFreeList {
 public:
  static inline CDbTreeNode* s_splitting = nullptr;
  CDbTreeNode* MakeSibling() override { return new RoomMakingFreeLeaf; }
  void AllocateSpace() override {
    if (s_splitting && s_splitting->IsBusy()) {
      s_splitting->m_nCount--;
      s_splitting = nullptr;
    }
    CDbTreeNode::AllocateSpace();
  }
};
}  // namespace

// A split of a full root abandoned because the reservation for the new
// sibling made room in the root gives back the sibling and the new root
// alike: the old root stays the root, with the new entry, and the file
// ends where it did. A one-child root kept instead would add a level to the
// tree at each such split.
TEST_F(TreeTest, AnAbandonedSplitOfTheRootLeavesTheTreeAsTallAsItWas) {
  auto s = Fresh("C:\\ROOM.DB");
  DbGlobalsSaver saver;
  g_currentStore = s.get();
  DbClassIdScope scope(DB_CLASS_FREELIST);
  auto* root = new RoomMakingFreeLeaf;
  root->m_dwFlags |= DB_FLAG_ROOT | DB_FLAG_LEAF;
  root->m_dwID = DB_CLASS_FREELIST;
  for (int i = 0; i < 32; ++i) *root->E(i) = {DWORD(4096 + 16 * i), 8};
  root->m_nCount = 32;
  root->AllocateSpace();
  root->SetState(DB_STATE_NEW);
  s->m_pIndexUnderConstruction = root;  // the store holds the tree
  const DWORD length = s->GetLength();
  RoomMakingFreeLeaf::s_splitting = root;
  CDbFreeList::EntryData added{4096 + 16 * 32, 8};
  EXPECT_EQ(root->InsertEntry(32, &added), nullptr);
  EXPECT_EQ(RoomMakingFreeLeaf::s_splitting, nullptr) << "the split was not tried";
  EXPECT_EQ(s->m_pIndexUnderConstruction, root);
  EXPECT_TRUE(root->IsRoot());
  EXPECT_EQ(root->m_pOwner, nullptr);
  ASSERT_EQ(root->m_nCount, 32);
  EXPECT_EQ(root->E(31)->mark, added.mark);
  EXPECT_EQ(s->GetLength(), length);
}

// Keys fed into one gap of the order, where an append at a node's end keeps
// the full node whole and starts a new one with one entry: 16,000 of them,
// rising and falling, into a tree built in order, keep the sort index at
// the depth of a tree filled evenly, and the file opens again.
TEST_F(TreeTest, KeysFedIntoOneGapOfTheOrderKeepTheTreeShallow) {
  struct Case {
    int anchor;    // the key of the built tree the new keys follow
    bool rising;   // new keys rise (each follows the last) or fall
  };
  const Case cases[] = {{1007, false}, {1007, true}, {1023, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor * 10 + int(c.rising));
    const std::string path = "C:\\GAP" + std::to_string(&c - cases) + ".DB";
    auto s = Fresh(path.c_str());
    char text[48];
    for (int i = 0; i < 2048; ++i) {
      std::snprintf(text, sizeof text, "k%08d", i * 10);
      Add(s.get(), text);
    }
    for (int i = 0; i < 16000; ++i) {
      std::snprintf(text, sizeof text, "k%08d-%08d", c.anchor * 10, c.rising ? i : 99999999 - i);
      Add(s.get(), text);
    }
    TreeShape shape;
    ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BASE, 1, &shape), "");
    EXPECT_LE(shape.depth, 4);
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    s.reset();
    auto again = Reopen(path.c_str());
    EXPECT_EQ(again->GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(again->CountObjects(TEST_CLASS_BOOK, 0), 2048 + 16000);
  }
}

// A source is added, then taken out of its indexes and put back under its
// title, as the bibliography's window adds one: each such add lands at the
// end of the ID index and its removal undoes the split it made. Done one
// at a time many thousands of times, every tree keeps the depth of a tree
// filled in order; a one-child interior node once handed its child to its
// parent, and the ID index then grew a level every 992 records, past the
// depth the opening accepts.
TEST_F(TreeTest, RecordsAddedThenTakenOutAndPutBackKeepEveryTreeShallow) {
  struct Case {
    const char* name;
    int records;
    bool removeSome;  // every fifth new record taken out again for good
  };
  const Case cases[] = {{"adds", 12000, false}, {"adds and removals", 12000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("C:\\UNDO") + (c.removeSome ? "R" : "") + ".DB";
    auto s = Fresh(path.c_str());
    int kept = 0;
    for (int n = 1; n <= c.records; ++n) {
      auto* r = new TestBook;
      s->AddObject(r);
      s->RemoveObject(r);
      r->m_title = "Saved book " + std::to_string(n);
      s->AddObject(r);
      ++kept;
      if (c.removeSome && n % 5 == 0) {
        s->RemoveObject(r);
        --kept;
      }
      r->Release();
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK) << n;
    }
    for (int slot : {0, 1}) {
      TreeShape shape;
      ASSERT_EQ(CheckIndexTree(s.get(), TEST_CLASS_BOOK, slot, &shape), "") << slot;
      EXPECT_LE(shape.depth, 3) << "slot " << slot;
    }
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    s.reset();
    auto again = Reopen(path.c_str());
    ASSERT_TRUE(again->IsOpen());
    EXPECT_EQ(again->GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(again->CountObjects(TEST_CLASS_BOOK, 0), kept);
  }
}
