// Persistent objects: tagged values and conversions, version stamps,
// commit of busy and unplaced objects, purging, the budgeted allocator and
// the stacks after a failure; the archive adapter.
#include <cstring>
#include <ctime>
#include "objectstore/DbCursor.h"
#include "objectstore/DbPersistMFC.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"
#include "platform/afx/core/MemFile.h"

namespace {
// Exercises persistent objects both alone, with no store, and inside stores opened on the
// fixture's in-test files. Test classes are registered before each body because a store indexes an
// object by its class, and adding one of an unregistered class fails the store. A test that adds
// an object gives up its own reference with Release once it no longer needs the pointer. The
// memory budget and the counters are process-wide, so the budget tests set their limits relative
// to what is already in use.
struct PersistTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
  }
};
}  // namespace

TEST_F(PersistTest, TaggedValuesConvertByTheTable) {
  CDbPersist o;
  o.m_dwID = 1234;
  o.SetState(DB_STATE_DIRTY);
  char text[64];
  EXPECT_EQ(o.GetValue(DB_PROP_ID, DB_TYPE_TEXT, text), DB_OK);
  EXPECT_STREQ(text, "1234");
  LONG l = 0;
  EXPECT_EQ(o.GetValue(DB_PROP_STATE, DB_TYPE_LONG, &l), DB_OK);
  EXPECT_EQ(l, 2);
  EXPECT_EQ(o.GetValue(DB_PROP_LEAF, DB_TYPE_LONG, &l), DB_OK);
  EXPECT_EQ(l, 1);
  EXPECT_EQ(o.GetValue(0x12345678, DB_TYPE_LONG, &l), DB_ERR_NOT_FOUND);
  void* p = nullptr;
  // An owner is handed out only as a pointer; asking for it as a number is a conversion error,
  // unlike an unknown tag, which is not found.
  EXPECT_EQ(o.GetValue(DB_PROP_OWNER, DB_TYPE_LONG, &l), DB_ERR_BAD_CONVERSION);
  EXPECT_EQ(o.GetValue(DB_PROP_OWNER, DB_TYPE_POINTER, &p), DB_OK);
  // The match is exact: "True" and "yes" are no errors but convert to 0.
  struct {
    const char* text;
    LONG want;
  } bools[] = {{"TRUE", 1}, {"true", 1}, {"T", 1}, {"t", 1}, {"1", 1}, {"yes", 0}, {"True", 0}, {"", 0}};
  for (auto& b : bools) {
    // Starts at 7, so that a row wanting 0 passes only if the conversion really wrote its result.
    LONG v = 7;
    EXPECT_EQ(CDbPersist::ConvertTaggedValue(b.text, DB_TYPE_TEXT, &v, DB_TYPE_BOOL), DB_OK);
    EXPECT_EQ(v, b.want) << b.text;
  }
  EXPECT_EQ(CDbPersist::ConvertTaggedValue("12", DB_TYPE_TEXT, &l, DB_TYPE_LONG), DB_ERR_BAD_CONVERSION);
  double d = -2.75;
  EXPECT_EQ(CDbPersist::ConvertTaggedValue(&d, DB_TYPE_DOUBLE, &l, DB_TYPE_LONG), DB_OK);
  // Cut toward zero: rounding or flooring -2.75 would give -3.
  EXPECT_EQ(l, -2);
  EXPECT_EQ(o.SetValue(DB_PROP_MARK, DB_TYPE_LONG, &l), DB_ERR_NOT_FOUND);
  LONG id = 9;
  EXPECT_EQ(o.SetValue(DB_PROP_ID, DB_TYPE_LONG, &id), DB_OK);
  EXPECT_EQ(o.m_dwID, 9u);
}

TEST_F(PersistTest, StampModesAdvanceOnEachWrite) {
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\ST.DB");
  s->Create();
  s->Open(RW);
  CDbPersist* o = new CDbPersistMFC;
  s->AddObject(o);
  s->m_lStampMode = -1;
  s->Commit(0);
  // The commit before left the object clean, so it must be marked dirty again for the next one to
  // write it.
  o->SetState(DB_STATE_DIRTY);
  s->Commit(0);
  EXPECT_EQ(o->m_dwStamp, 3u);
  s->m_lStampMode = -2;
  o->SetState(DB_STATE_DIRTY);
  s->Commit(0);
  // Clearing the low four bits gives the start of a 16-second window: a time of 1000 becomes 992.
  DWORD window = DWORD(time(nullptr)) & ~15u;
  DWORD first = o->m_dwStamp;
  o->SetState(DB_STATE_DIRTY);
  s->Commit(0);
  DWORD second = o->m_dwStamp;
  o->SetState(DB_STATE_DIRTY);
  s->Commit(0);
  // In one window the first write stamps the bare window, the second sets the lowest bit and the
  // third changes nothing more: 992, 993, 993. If the clock has moved on to another window, the
  // values are not compared.
  if ((DWORD(time(nullptr)) & ~15u) == window) {  // all in one 16-second window
    EXPECT_EQ(first, window);
    EXPECT_EQ(second, window | 1u);
    EXPECT_EQ(o->m_dwStamp, window | 1u);
  }
  o->Release();
}

TEST_F(PersistTest, BusyAndUnplacedObjectsAreNotWritten) {
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\BU.DB");
  s->Create();
  s->Open(RW);
  CDbPersist o;
  o.SetState(DB_STATE_DIRTY);
  EXPECT_EQ(o.Commit(s->GetFileStream(0), 1, 0, 0), 0);
  EXPECT_EQ(o.GetState(), DB_STATE_CLEAN);  // no mark: only marked clean
  // With a place in the file given, the busy flag set below is the only thing that holds the write
  // back.
  o.m_dwMark = 512;
  o.SetState(DB_STATE_DIRTY);
  o.m_dwFlags |= DB_FLAG_BUSY;
  EXPECT_EQ(o.Commit(s->GetFileStream(0), 1, 0, 0), 0);
  // Still dirty, unlike the unplaced object, so the change is not lost to a later commit.
  EXPECT_EQ(o.GetState(), DB_STATE_DIRTY);
}

// Each hindrance is set alone and lifted before the next, so every refusal has one cause. The last
// purge frees the object itself, so the pointer must not be used or released after it.
TEST_F(PersistTest, PurgeKeepsDirtyBusyAndSharedObjects) {
  g_dbPurgePassStart = g_dbMemoryUsed;
  int64_t want = 10;
  CDbPersist* a = new CDbPersist;
  a->SetState(DB_STATE_DIRTY);
  EXPECT_EQ(a->Purge(want), 0);
  a->SetState(DB_STATE_CLEAN);
  a->m_dwFlags |= DB_FLAG_BUSY;
  EXPECT_EQ(a->Purge(want), 0);
  a->m_dwFlags &= ~DWORD(DB_FLAG_BUSY);
  a->AddReference();
  EXPECT_EQ(a->Purge(want), 0);
  EXPECT_TRUE(!a->CanPurge());
  a->Release();
  EXPECT_TRUE(a->CanPurge());
  EXPECT_EQ(a->Purge(want), 1);  // freed
}

TEST_F(PersistTest, AllocationBeyondTheBudgetFailsAfterFiveFruitlessPasses) {
  int64_t saved = g_dbMemoryBudget;
  // Leaves room for 100 bytes when 1000 are asked for, so the request cannot fit. The failure
  // arrives as an exception, not as a null pointer.
  g_dbMemoryBudget = g_dbMemoryUsed + 100;
  EXPECT_THROW(AllocateHeapWithinBudget(1000), CDbException);
  // EXPECT_THROW does not leave the test when it fails, so the saved budget is put back either
  // way.
  g_dbMemoryBudget = saved;
  void* p = AllocateHeapWithinBudget(1000);
  EXPECT_NE(p, nullptr);
  FreeHeapWithinBudget(p, 1000);
}

// Rule F3: a failure in the middle of a change fails the store, which then
// refuses every commit.
TEST_F(PersistTest, AFailureInsideAnOperationUnwindsTheStacksAndFailsTheStore) {
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\FA.DB");
  s->Create();
  s->Open(RW);
  for (int i = 0; i < 50; ++i) {
    auto* r = new TestBook;
    r->m_title = "t" + std::to_string(i);
    s->AddObject(r);
    r->Release();
  }
  s->Commit(0);
  // Heights are noted before the failure and compared afterwards, since only a difference would
  // show an entry left behind.
  int refs = DbReferenceStackHeight(), busy = DbBusyStackHeight();
  // An object of an unregistered class cannot be indexed.
  struct Stranger : CDbPersist {
    DWORD GetClassID() override { return 99; }
  };
  CDbPersist* x = new Stranger;
  // The failure does not reach the caller as an exception; it shows in the store's status, and the
  // caller still has its own reference to release.
  s->AddObject(x);
  x->Release();
  EXPECT_EQ(DbReferenceStackHeight(), refs);
  EXPECT_EQ(DbBusyStackHeight(), busy);
  EXPECT_EQ(s->GetStatus(), DB_STATUS_FAILED);
  auto before = fs.GetFile("C:\\FA.DB");
  s->Commit(0);
  EXPECT_EQ(fs.GetFile("C:\\FA.DB"), before);
}

TEST_F(PersistTest, ASmallBudgetPurgesRecordsAndKeepsEverythingCorrect) {
  {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\BG.DB");
    s->Create();
    s->Open(RW);
    for (int i = 0; i < 1500; ++i) {
      auto* r = new TestBook;
      // Adding 10000 keeps every number five digits long, so text order is number order; otherwise
      // "title 10" would sort before "title 2". The authors alone come to 300,000 bytes, well over
      // the 65,536 allowed in the walk below.
      r->m_title = "title " + std::to_string(10000 + i);
      r->m_author = std::string(200, 'q');
      s->AddObject(r);
      r->Release();
    }
    s->Commit(0);
  }
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\BG.DB");
  s->Open(RW);
  // Taken after opening, so the budget and the peak count only what the walk adds.
  int64_t base = g_dbMemoryUsed;
  g_dbMemoryBudget = base + 64 * 1024;
  CDbTextKey key(TEST_SORT_TAG, "");
  std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
  int n = 0;
  int64_t peak = 0;
  for (CDbPersist* o = c->CurrentObject(); o; o = c->Next(), ++n) {
    ASSERT_EQ(static_cast<TestRecord*>(o)->m_title, "title " + std::to_string(10000 + n));
    peak = std::max(peak, g_dbMemoryUsed - base);
  }
  EXPECT_EQ(n, 1500);
  // The bound is four times the budget: use may pass the budget for a while but must not grow with
  // the number of records read.
  EXPECT_LT(peak, 256 * 1024);
  c.reset();
  // An idle purge may drop nodes too; everything is read back afterwards.
  int64_t want = int64_t(1) << 30;
  s->Purge(want);
  g_dbMemoryBudget = int64_t(1) << 40;
  // IDs are given from 1 in the order of adding, so ID 777 is the record made with i = 776, titled
  // 10776.
  CDbObjectIdKey id(777);
  CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(static_cast<TestRecord*>(o)->m_title, "title 10776");
  o->Release();
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
}

TEST_F(PersistTest, RecordsTravelThroughAnArchiveWithTheirBlob) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    TestRecord r;
    r.m_title = "Archived";
    r.m_author = "Someone";
    r.m_dwFlags |= DB_FLAG_USER2;
    CDbArchiveAdapter adapter(ar);
    r.WriteObject(&adapter, 0);
    // Closing flushes the archive's buffer into the file, which must happen before the file is
    // rewound and read.
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  TestRecord back;
  CDbArchiveAdapter adapter(ar);
  back.ReadObject(&adapter, 0);
  EXPECT_EQ(back.m_title, "Archived");
  EXPECT_EQ(back.m_author, "Someone");
  EXPECT_TRUE(back.m_dwFlags & DB_FLAG_USER2);
  // The record type reports the runtime class of its base.
  EXPECT_EQ(std::string(back.GetRuntimeClass()->m_lpszClassName), "CDbPersistMFC");
}

TEST_F(PersistTest, RegistryKeepsTheFirstRecordAndInheritsKeyProcedures) {
  CDbClassInfo* first = CDbClassInfo::GetClassInfo(TEST_CLASS_BOOK);
  // Constructing a class record tries to register it. A refused one still exists as an object, so
  // only IsRegistered tells the outcome.
  auto* dup = new CDbClassInfo(TEST_CLASS_BOOK, TEST_CLASS_BASE, "Other", nullptr, nullptr);
  EXPECT_FALSE(dup->IsRegistered());
  EXPECT_EQ(CDbClassInfo::GetClassInfo(TEST_CLASS_BOOK), first);
  auto* outside = new CDbClassInfo(101, 0, "Outside", nullptr, nullptr);
  EXPECT_FALSE(outside->IsRegistered());
  // Given no key procedure, the class takes its parent's; its 300-character name is cut to 255.
  auto* child = new CDbClassInfo(70, DB_CLASS_IDINDEX, std::string(300, 'n').c_str(), nullptr, nullptr);
  EXPECT_EQ(child->m_pKeyProc, CDbClassInfo::GetClassInfo(DB_CLASS_IDINDEX)->m_pKeyProc);
  EXPECT_EQ(child->m_strName.size(), 255u);
  EXPECT_TRUE(CDbClassInfo::GetClassInfo(TEST_CLASS_JOURNAL)->IsSubclassOf(DB_CLASS_PERSIST));
  // Read after the refused duplicate, which named this same base as its parent, so a use counted
  // for it would show here.
  EXPECT_EQ(CDbClassInfo::GetClassInfo(TEST_CLASS_BASE)->m_slots[1].useCount, 3);
}
