// The kit's application object: kit start-up, deferred tasks run at idle
// time by the application's loop, long-operation notices, and the memory
// budget with purging of a document's store.
#include <algorithm>
#include <memory>

#include "objectstore/DbClassInfo.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/mfc/tests/BindingFixture.h"

namespace {
// Exercises the kit's application object inside a running program: `app` is constructed with the
// fixture, and SetUp starts it before a test body runs. The deferred-task tests queue tasks that
// count instead of working, then drive the message loop until it goes idle. The memory test works
// on the kit's global counters, so it measures from a base taken once the document is open and
// restores the budget before its low-memory part.
typedef BindingTest AppBindingTest;

// A task that counts instead of releasing space.
struct CountingTask : CDbSpaceReleaseTask {
  CountingTask(CDbStore* store, int* runs, int* deleted)
      : CDbSpaceReleaseTask(store, 0, 0), m_runs(runs), m_deleted(deleted) {}
  // Counts into the test's own variable, so a deletion can still be checked once the task is gone.
  ~CountingTask() override { ++*m_deleted; }
  void Run() override { ++*m_runs; }
  int* m_runs;
  int* m_deleted;
};
}  // namespace

TEST_F(AppBindingTest, ConstructionStartsTheKitAndSetsTheBudgetFromTheMachine) {
  for (DWORD id : {DB_CLASS_PERSIST, DB_CLASS_CLASSLIST, DB_CLASS_SUBCLASS, DB_CLASS_FREELIST, DB_CLASS_INODE,
                   DB_CLASS_IDINDEX})
    EXPECT_NE(CDbClassInfo::GetClassInfo(id), nullptr) << id;
  EXPECT_EQ(CDbWinApp::GetKitApp(), &app);
  MEMORYSTATUS ms = {};
  ms.dwLength = sizeof ms;
  GlobalMemoryStatus(&ms);
  // Three quarters of what is free, give or take what moved meanwhile.
  int64_t expected = int64_t(ms.dwAvailPhys) / 4 * 3;
  EXPECT_NEAR(double(g_dbMemoryBudget), double(expected), double(expected) / 10);
  // One shared descriptor per known version, none for others.
  CDbFormatInfo* f768 = app.GetFormatInfo(nullptr, 0, DB_VERSION_768, 0);
  ASSERT_NE(f768, nullptr);
  EXPECT_EQ(app.GetFormatInfo(nullptr, 0, DB_VERSION_768, 0), f768);
  EXPECT_EQ(app.GetFormatInfo(nullptr, 0, 0x999, 0), nullptr);
}

TEST_F(AppBindingTest, DeferredTasksRunWhenTheApplicationIsIdle) {
  Command(ID_FILE_NEW);
  CDbStore* store = TopDoc()->GetStore();
  int runs[3] = {}, deleted[3] = {};
  app.AddDeferredTask(new CountingTask(store, &runs[0], &deleted[0]));
  auto* removed = new CountingTask(store, &runs[1], &deleted[1]);
  app.AddDeferredTask(removed);
  app.AddDeferredTask(new CountingTask(store, &runs[2], &deleted[2]));
  // Removal deletes the task as well, so `removed` dangles from here on. Three added less one
  // removed leaves the two counted below.
  app.RemoveDeferredTask(removed);
  EXPECT_EQ(deleted[1], 1);
  EXPECT_EQ(DbDeferredTaskCount(), 2);
  // Nothing runs until the loop has nothing else to do.
  EXPECT_EQ(runs[0] + runs[2], 0);
  // WM_NULL carries no work. It gives the loop a message to take before it goes idle, and the idle
  // call is what runs the tasks.
  Main()->PostMessage(WM_NULL);
  fx.RunApp();
  EXPECT_EQ(runs[0], 1);
  EXPECT_EQ(runs[2], 1);
  EXPECT_EQ(runs[1], 0);
  EXPECT_EQ(deleted[0] + deleted[2], 2);
  EXPECT_EQ(DbDeferredTaskCount(), 0);
}

TEST_F(AppBindingTest, ATaskOfAClosedDocumentNeverRuns) {
  Command(ID_FILE_NEW);
  CTestDbDoc* doc = TopDoc();
  int runs = 0, deleted = 0;
  app.AddDeferredTask(new CountingTask(doc->GetStore(), &runs, &deleted));
  // Closing the document deletes its store's waiting task without running it, so the idle pass
  // below finds nothing of it to run.
  doc->OnCloseDocument();
  EXPECT_EQ(deleted, 1);
  Main()->PostMessage(WM_NULL);
  fx.RunApp();
  EXPECT_EQ(runs, 0);
}

TEST_F(AppBindingTest, LongOperationNoticesReachTheApplication) {
  MakeFile("S:\\IDX.BIB", {"a", "b"});
  CTestDbDoc* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\IDX.BIB"));
  ASSERT_NE(doc, nullptr);
  // Drops whatever notices came before, so that the list compared below holds only those of the
  // rewrite.
  app.m_notices.clear();
  doc->GetStore()->RewriteAll();
  EXPECT_EQ(app.m_notices, (std::vector<int>{512, 513}));
  EXPECT_EQ(doc->Titles(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AppBindingTest, ASmallBudgetPurgesTheDocumentsRecordsAndLowMemoryPurgesMore) {
  const int kRecords = 1500;
  {
    std::vector<std::string> titles;
    // Starting at 10000 keeps the numbers at five digits (10000 to 11499), so text order equals
    // numeric order and the sorted walk below can predict its titles.
    for (int i = 0; i < kRecords; ++i) titles.push_back("title " + std::to_string(10000 + i));
    MakeFile("S:\\BIG.BIB", titles);
  }
  CTestDbDoc* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\BIG.BIB"));
  ASSERT_NE(doc, nullptr);
  const int64_t saved = g_dbMemoryBudget;
  const int64_t base = g_dbMemoryUsed;
  // Leaves 64 KB above what is already in use. The walk must stay below 256 KB, which allows some
  // overshoot but not unlimited growth.
  g_dbMemoryBudget = base + 64 * 1024;
  int64_t peak = 0;
  int n = 0;
  {
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(doc->GetStore()->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
    // `n` advances together with the cursor, so it gives both the title expected at this position
    // and the final count.
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next(), ++n) {
      ASSERT_EQ(static_cast<TestRecord*>(o)->m_title, "title " + std::to_string(10000 + n));
      peak = std::max(peak, g_dbMemoryUsed - base);
    }
  }
  EXPECT_EQ(n, kRecords);
  EXPECT_LT(peak, 256 * 1024);

  // The application answers a low-memory request by purging the current store.
  g_dbMemoryBudget = saved;
  {
    CDbObjectIdKey id(900);
    // Brings a record into memory so that the request below has something to purge. Its reference
    // is released first, so the test does not hold it there.
    CDbPersist* o = doc->GetStore()->FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    o->Release();
  }
  const int64_t before = g_dbMemoryUsed;
  EXPECT_TRUE(app.OnLowMemory(int64_t(1) << 30));
  EXPECT_LT(g_dbMemoryUsed, before);
  CDbObjectIdKey id(777);
  CDbPersist* o = doc->GetStore()->FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(o, nullptr);
  // Ids follow the order of adding and start at 1, so id 777 is the title made with i = 776.
  // Finding it after the purge shows that records can still be read.
  EXPECT_EQ(static_cast<TestRecord*>(o)->m_title, "title 10776");
  o->Release();
  EXPECT_EQ(doc->GetStore()->GetStatus(), DB_STATUS_OK);
}
