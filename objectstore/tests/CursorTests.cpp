// Keys and cursors: match flags, ranges with equal keys, stepping beyond
// either end and back, removal under a cursor, class filters on shared
// indexes.
#include "objectstore/DbCursor.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"

namespace {
struct CursorTest : KitTest {
  std::unique_ptr<CDbStore> s;
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
    s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\CU.DB");
    s->Create();
    s->Open(RW);
    // A, B, B, C: books, with one journal "B".
    Add("A", TEST_CLASS_BOOK);
    Add("B", TEST_CLASS_BOOK);
    Add("B", TEST_CLASS_JOURNAL);
    Add("C", TEST_CLASS_BOOK);
  }
  void TearDown() override {
    s.reset();
    KitTest::TearDown();
  }
  void Add(const char* t, DWORD cls) {
    TestRecord* r = cls == TEST_CLASS_BOOK ? static_cast<TestRecord*>(new TestBook) : new TestJournal;
    r->m_title = t;
    s->AddObject(r);
    r->Release();
  }
  std::string Walk(CDbClassCursor* c) {
    std::string out;
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) out += static_cast<TestRecord*>(o)->m_title;
    return out;
  }
};
}  // namespace

TEST_F(CursorTest, MatchFlagsDecideTheRange) {
  struct Case {
    const char* key;
    DWORD flags;
    BOOL forward;
    const char* want;
  } cases[] = {
      {"B", 6, 1, "BBC"}, {"B", 2, 1, "BB"}, {"", 2, 1, "ABBC"}, {"B", 3, 0, "BBA"},
      {"BB", 2, 1, ""},   {"D", 2, 1, ""},   {"B", 1, 1, "A"},    {"B", 4, 0, "C"},
  };
  for (const Case& c : cases) {
    CDbTextKey key(TEST_SORT_TAG, c.key);
    key.m_dwFlags = c.flags;
    std::unique_ptr<CDbClassCursor> cur(s->NewCursor(TEST_CLASS_BASE, &key, 1, c.forward));
    EXPECT_EQ(Walk(cur.get()), c.want) << c.key << " flags " << c.flags << (c.forward ? " forward" : " backward");
  }
}

TEST_F(CursorTest, SteppingBeyondTheEndAndBack) {
  CDbTextKey key(TEST_SORT_TAG, "B");
  std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
  ASSERT_TRUE(c->IsValid());
  EXPECT_FALSE(c->Move(3));  // a range of two
  EXPECT_EQ(c->GetEndState(), DB_CURSOR_PAST_END);
  EXPECT_EQ(c->CurrentObject(), nullptr);
  EXPECT_EQ(c->Next(), nullptr);
  CDbPersist* last = c->Previous();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(static_cast<TestRecord*>(last)->m_title, "B");
  EXPECT_NE(c->Previous(), nullptr);
  EXPECT_EQ(c->Previous(), nullptr);  // before the start
  EXPECT_EQ(c->GetEndState(), DB_CURSOR_BEFORE_START);
  EXPECT_NE(c->Next(), nullptr);  // re-enters at the first
}

TEST_F(CursorTest, RemovingTheCurrentObjectLeavesTheCursorOnTheNext) {
  CDbTextKey key(TEST_SORT_TAG, "");
  std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
  c->Next();  // first B
  DWORD removed = c->CurrentObject()->m_dwID;
  c->RemoveCurrent();
  ASSERT_NE(c->CurrentObject(), nullptr);
  EXPECT_NE(c->CurrentObject()->m_dwID, removed);
  EXPECT_EQ(static_cast<TestRecord*>(c->CurrentObject())->m_title, "B");
  EXPECT_EQ(static_cast<TestRecord*>(c->Next())->m_title, "C");
  EXPECT_EQ(s->CountObjects(TEST_CLASS_BASE, 1), 3);
}

TEST_F(CursorTest, SubclassCursorsFilterTheSharedIndex) {
  CDbTextKey key(TEST_SORT_TAG, "");
  std::unique_ptr<CDbClassCursor> books(s->NewCursor(TEST_CLASS_BOOK, &key, 1, 1));
  EXPECT_EQ(Walk(books.get()), "ABC");
  std::unique_ptr<CDbClassCursor> journals(s->NewCursor(TEST_CLASS_JOURNAL, &key, 1, 1));
  EXPECT_EQ(Walk(journals.get()), "B");
  // The base class has no objects of its own but delivers its subclasses'.
  std::unique_ptr<CDbClassCursor> none(s->NewCursor(TEST_CLASS_BASE, &key, 0, 1));
  EXPECT_EQ(Walk(none.get()), "");
  CDbClassKey other(DB_CLASS_IDINDEX, 0);
  CDbPersist* any = s->FindObject(TEST_CLASS_BOOK, nullptr, 0, nullptr, nullptr, nullptr);
  ASSERT_NE(any, nullptr);
  int outcome = -1;
  EXPECT_EQ(other.Compare(any, DB_KEY_OBJECT, &outcome), 0);
  any->Release();
  // Without a key: the ID indexes of the class and its subclasses.
  std::unique_ptr<CDbClassCursor> all(s->NewCursor(TEST_CLASS_BASE, nullptr, 1, 1));
  int n = 0;
  for (CDbPersist* o = all->CurrentObject(); o; o = all->Next()) ++n;
  EXPECT_EQ(n, 4);
}

TEST_F(CursorTest, CompoundKeysHoldAtMostFourMembersAndTextsAreCut) {
  CDbKeyList list;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(list.InsertKey(new CDbLongKey(DB_PROP_ID, i + 1)));
  CDbKey* fifth = new CDbLongKey(DB_PROP_ID, 5);
  EXPECT_FALSE(list.InsertKey(fifth));
  delete fifth;
  CDbTextKey t(TEST_SORT_TAG, std::string(400, 'k').c_str());
  EXPECT_EQ(strlen(t.m_szText), 255u);
}

namespace {
// A sort-index node that offers no text in place: its keys compare copies.
class CopyOnlySortIndex : public TestSortIndex {
 public:
  const char* GetEntryText(int, DbTag) override { return nullptr; }
};
}  // namespace

// A text key compares a node's text in place exactly as it compares a
// fetched copy: same order for prefixes, characters above 127 and texts cut
// at 255 characters, under every match flag.
TEST_F(CursorTest, TextKeysCompareHeldTextsAsTheyCompareCopies) {
  const std::string longer(300, 'm');
  const std::vector<std::string> texts = {"", "a", "ab", "abc", "b", "B", "\xE9t\xE9", "e",
                                          longer.substr(0, 255), std::string(254, 'm')};
  TestSortIndex* held = new TestSortIndex;
  CopyOnlySortIndex* copied = new CopyOnlySortIndex;
  int n = int(texts.size());
  held->SetCount(n);
  copied->SetCount(n);
  for (int i = 0; i < n; ++i) {
    for (TestSortIndex* node : {static_cast<TestSortIndex*>(held), static_cast<TestSortIndex*>(copied)}) {
      *node->E(i) = {};
      node->E(i)->id = DWORD(i + 1);
      strncpy(node->E(i)->text, texts[size_t(i)].c_str(), 255);
    }
  }
  ASSERT_NE(held->GetEntryText(0, TEST_SORT_TAG), nullptr);
  std::vector<std::string> keys = texts;
  keys.push_back(longer);
  keys.push_back("abd");
  for (const std::string& k : keys) {
    CDbTextKey key(TEST_SORT_TAG, k.c_str());
    for (DWORD flags : {DWORD(DB_MATCH), DWORD(3), DWORD(6)}) {
      key.m_dwFlags = flags;
      for (int i = 0; i < n; ++i) {
        int a = 0, b = 0;
        int ra = key.Compare(held, i, &a), rb = key.Compare(copied, i, &b);
        EXPECT_EQ(ra, rb) << "key " << k.size() << " entry " << i << " flags " << flags;
        EXPECT_EQ(a, b);
      }
    }
  }
  held->Release();
  copied->Release();
}

// Next and Previous step and read under one guard; they must answer, leave
// the cursor, the store's status, the working globals and the kit's stacks
// exactly as Step followed by CurrentObject do, also when the memory budget
// runs out part-way (in a step, loading the next leaf, or in a read,
// loading the record): sort-index walks (records found through the ID
// index) and ID-index walks (records loaded by the cursor's own node), both
// ways, over classes whose trees follow one another.
TEST_F(CursorTest, NextAndPreviousAnswerAsStepThenCurrentObjectAlsoWhenLoadsFail) {
  s.reset();
  {
    CDbStore w;
    w.SetPathName("C:\\WALK.DB");
    w.Create();
    w.Open(RW);
    for (int i = 0; i < 300; ++i) {
      TestRecord* r = i % 3 == 0 ? static_cast<TestRecord*>(new TestJournal) : new TestBook;
      r->m_title = "record " + std::to_string(1000 + (i * 7919) % 300);
      r->m_author = std::string(100, 'a');
      w.AddObject(r);
      r->Release();
    }
    w.Commit(0);
  }
  struct Case {
    bool sorted;
    BOOL forward;
    int failAt;  // calls before nothing more can be loaded; -1: never
  };
  std::vector<Case> cases;
  for (bool sorted : {true, false})
    for (BOOL forward : {1, 0})
      for (int failAt : {-1, 0, 1, 7, 40, 150, 250}) cases.push_back({sorted, forward, failAt});
  int failedWalks = 0, endedByFailure = 0, stayedOnFailure = 0;
  const int64_t budget = g_dbMemoryBudget;
  int wholeWalkCalls = 0;  // of the last walk without failures
  for (const Case& c : cases) {
    std::string traces[2];
    for (int way = 0; way < 2; ++way) {
      auto store = std::make_unique<CDbStore>();
      store->SetPathName("C:\\WALK.DB");
      ASSERT_EQ(store->Open(RW), 0);
      // Nothing of the file stays in memory: every step to another leaf and
      // every read loads.
      int64_t everything = int64_t(1) << 40;
      store->Purge(everything);
      CDbTextKey key(TEST_SORT_TAG, "");
      std::unique_ptr<CDbClassCursor> cur(
          store->NewCursor(c.sorted ? DWORD(TEST_CLASS_BASE) : DWORD(0), c.sorted ? &key : nullptr, 1, c.forward));
      std::string& t = traces[way];
      int calls = 0;
      for (int call = 0; call < 700; ++call) {
        if (call == c.failAt) g_dbMemoryBudget = 0;
        g_currentStore = nullptr;
        g_currentClassId = 0x1234;
        g_currentOwnerClassId = 0x5678;
        int refs = DbReferenceStackHeight(), busy = DbBusyStackHeight();
        int direction = call % 5 == 4 ? -1 : 1;  // now and then a step back
        CDbPersist* o;
        if (way == 0) {
          o = direction > 0 ? cur->Next() : cur->Previous();
        } else {
          cur->Step(direction);
          o = cur->CurrentObject();
        }
        t += (o ? static_cast<TestRecord*>(o)->m_title : std::string("-")) + " " +
             std::to_string(cur->GetEndState()) + " " + std::to_string(cur->GetPosition()) + " " +
             std::to_string(cur->GetNode() != nullptr) + " " + std::to_string(store->GetStatus()) + "\n";
        EXPECT_TRUE(g_currentStore == nullptr && g_currentClassId == 0x1234 && g_currentOwnerClassId == 0x5678);
        EXPECT_EQ(DbReferenceStackHeight(), refs);
        EXPECT_EQ(DbBusyStackHeight(), busy);
        if (way == 0 && call == c.failAt) stayedOnFailure += !o && cur->GetEndState() == DB_CURSOR_ON;
        calls = call + 1;
        if (!o && cur->GetEndState() != DB_CURSOR_ON && direction > 0) break;
      }
      if (way == 0) {
        bool failed = store->GetStatus() == DB_STATUS_FAILED;
        failedWalks += failed;
        // A walk that failed ends early only when a step failed.
        if (c.failAt < 0) wholeWalkCalls = calls;
        endedByFailure += failed && calls < wholeWalkCalls;
      }
      g_dbMemoryBudget = budget;
      cur.reset();
      store.reset();
      g_currentStore = nullptr;
    }
    EXPECT_EQ(traces[0], traces[1]) << (c.sorted ? "sorted" : "by ID") << (c.forward ? " forward" : " backward")
                                    << ", loads fail at call " << c.failAt;
  }
  // The table reaches failures in steps and in reads.
  EXPECT_GT(failedWalks, 0);
  EXPECT_GT(endedByFailure, 0);
  EXPECT_GT(stayedOnFailure, 0);
}
