// Reading a database file through its read-only view, on real files under
// the Win32 file layer: on a fixed disk, opening a store and looking records
// up make no read call at all, and every record read matches what was
// written through commits that grow, shorten and replace the file; on a
// network drive the file is read as before; and a file cut under an open
// store by another program fails the look-ups as a short read and never
// faults.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"
#include "platform/win32/kernel/faults.h"
#include "platform/win32/kernel/kernel.h"

namespace {

struct MappedReadTest : KitTest {
  DbViewScope view;
  std::string host;
  DbAheadMode m_aheadBefore = DbAheadMode::kAuto;
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
    char tmpl[] = "/tmp/kestrane-mapped-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    host = tmpl;
    ASSERT_EQ(mkdir((host + "/fixed").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((host + "/net").c_str(), 0700), 0);
    ASSERT_TRUE(KernelSetDrive('V', (host + "/fixed").c_str(), DRIVE_FIXED, nullptr));
    ASSERT_TRUE(KernelSetDrive('W', (host + "/net").c_str(), DRIVE_REMOTE, nullptr));
    DbSetFileSystem(nullptr);  // the Win32 layer
    // No journal made ahead on the worker thread: the file calls counted
    // below are the store's own, in the same order every run.
    m_aheadBefore = DbSetAheadMode(DbAheadMode::kOff);
  }
  void TearDown() override {
    DbSetAheadMode(m_aheadBefore);
    KernelFailFileCallForTests(0, 0);
    KernelClearDrive('V');
    KernelClearDrive('W');
    std::error_code ignored;
    std::filesystem::remove_all(host, ignored);
    KitTest::TearDown();
  }

  // A title long enough that a few hundred records make a file of many
  // chunks (the view is used from 1 MB on).
  static std::string MappedTitle(DWORD id, int edition) {
    return "title " + std::to_string(id) + " edition " + std::to_string(edition) + " " +
           std::string(1200 + id % 97, char('a' + id % 26));
  }
  // Adds a book, notes its title under its ID.
  static void AddMappedBook(CDbStore* s, std::map<DWORD, std::string>* model, int edition) {
    auto* r = new TestBook;
    r->m_title = "pending";
    s->AddObject(r);
    r->SetTitle(MappedTitle(r->m_dwID, edition));
    r->m_author = "author " + std::to_string(r->m_dwID);
    (*model)[r->m_dwID] = r->m_title;
    r->Release();
  }
  // Drops the records in memory, so the look-ups that follow read them.
  static void DropLoaded(CDbStore* s) {
    int64_t want = int64_t(1) << 40;
    s->Purge(want);
  }
  // Every ID up to `nextId` looked up: those of the model give its title,
  // the others nothing.
  static void ExpectLookups(CDbStore* s, const std::map<DWORD, std::string>& model, DWORD nextId, const char* step) {
    int wrong = 0;
    for (DWORD id = 1; id < nextId; ++id) {
      CDbObjectIdKey key(id);
      CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
      auto it = model.find(id);
      std::string got = o ? static_cast<TestRecord*>(o)->m_title : "(none)";
      std::string want = it == model.end() ? "(none)" : it->second;
      if (got != want && ++wrong <= 3) ADD_FAILURE() << step << ": ID " << id << " gave " << got.substr(0, 40);
      if (o) o->Release();
    }
    EXPECT_EQ(wrong, 0) << step;
    EXPECT_EQ(s->GetStatus(), DB_STATUS_OK) << step;
  }
  std::string HostOf(char drive, const char* name) const {
    return host + (drive == 'V' ? "/fixed/" : "/net/") + name;
  }
  static off_t HostLength(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
  }
};

TEST_F(MappedReadTest, LookupsReadThroughTheViewAndMatchTheFileThroughEveryKindOfCommit) {
  struct DriveCase {
    char drive;
    bool mapped;  // opening and look-ups make no read call
  } drives[] = {{'V', true}, {'W', false}};
  for (const DriveCase& d : drives) {
    SCOPED_TRACE(std::string(1, d.drive));
    const std::string path = std::string(1, d.drive) + ":\\BIB.DB";
    const std::string copyPath = std::string(1, d.drive) + ":\\COPY.DB";
    std::map<DWORD, std::string> model;
    DWORD nextId = 0;
    {
      CDbStore s;
      s.SetPathName(path.c_str());
      s.Create();
      s.Open(RW);
      for (int i = 0; i < 900; ++i) AddMappedBook(&s, &model, 1);
      s.Commit(1);
      ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
      nextId = DWORD(model.rbegin()->first + 1);
    }
    const off_t built = HostLength(HostOf(d.drive, "BIB.DB"));
    ASSERT_GT(built, 16 * 65536);
    CDbStore s;
    s.SetPathName(path.c_str());
    KernelFailFileCallForTests(0, 0);  // counts the file calls from here
    s.Open(RW);
    ExpectLookups(&s, model, nextId, "opened");
    const long calls = KernelFileCallsForTests();
    KernelFailFileCallForTests(0, 0);
    if (d.mapped) EXPECT_LE(calls, 1) << "only the file's opening";
    else EXPECT_GE(calls, long(built / 65536)) << "the file read in chunks";

    // A save in place that moves records and grows the file.
    for (DWORD id = 1; id <= 300; ++id) {
      CDbObjectIdKey key(id);
      CDbPersist* o = s.FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
      ASSERT_NE(o, nullptr);
      s.RemoveObject(o);
      if (id % 6 == 0) {
        static_cast<TestRecord*>(o)->SetTitle(MappedTitle(id, 2) + std::string(400, 'z'));
        s.AddObject(o);
        model[id] = static_cast<TestRecord*>(o)->m_title;
      } else {
        model.erase(id);
      }
      o->Release();
    }
    for (int i = 0; i < 150; ++i) AddMappedBook(&s, &model, 3);
    nextId = DWORD(model.rbegin()->first + 1);
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    DropLoaded(&s);
    ExpectLookups(&s, model, nextId, "grown in place");

    // A save in place that shortens the file.
    const off_t grown = HostLength(HostOf(d.drive, "BIB.DB"));
    for (DWORD id = 451; id < nextId; ++id) {
      if (!model.count(id)) continue;
      CDbObjectIdKey key(id);
      CDbPersist* o = s.FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
      ASSERT_NE(o, nullptr);
      s.RemoveObject(o);
      o->Release();
      model.erase(id);
    }
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    EXPECT_LT(HostLength(HostOf(d.drive, "BIB.DB")), grown);
    DropLoaded(&s);
    ExpectLookups(&s, model, nextId, "shortened in place");

    // Grown again past where it was cut: the view made before the cut is
    // longer than the file was during this save, and the bytes between the
    // two ends are the save's own, never pages the view lost.
    const off_t shortened = HostLength(HostOf(d.drive, "BIB.DB"));
    for (int i = 0; i < 1200; ++i) AddMappedBook(&s, &model, 5);
    nextId = DWORD(model.rbegin()->first + 1);
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    EXPECT_GT(HostLength(HostOf(d.drive, "BIB.DB")), grown);
    EXPECT_GT(grown, shortened);
    DropLoaded(&s);
    ExpectLookups(&s, model, nextId, "grown again after a cut");

    // A Save As: the store goes on in a new file.
    ASSERT_TRUE(s.SetPathName(copyPath.c_str()));
    AddMappedBook(&s, &model, 4);
    nextId = DWORD(model.rbegin()->first + 1);
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    DropLoaded(&s);
    ExpectLookups(&s, model, nextId, "saved as");
    s.Close(0);
    CDbStore t;
    t.SetPathName(copyPath.c_str());
    t.Open(RW);
    ExpectLookups(&t, model, nextId, "copy reopened");
  }
}

// Another program (outside the kernel, so not held off by the store's
// sharing) cuts the file while a store has it open: the look-ups that would
// read the bytes it lost fail as a short read, later ones too, and the store
// commits nothing; nothing faults.
TEST_F(MappedReadTest, FileCutUnderAnOpenStoreFailsItsLookupsAsAShortRead) {
  std::map<DWORD, std::string> model;
  {
    CDbStore s;
    s.SetPathName("V:\\CUT.DB");
    s.Create();
    s.Open(RW);
    for (int i = 0; i < 900; ++i) AddMappedBook(&s, &model, 1);
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  CDbStore s;
  s.SetPathName("V:\\CUT.DB");
  s.Open(RW);
  CDbObjectIdKey first(1);
  CDbPersist* o = s.FindObject(TEST_CLASS_BASE, &first, 1, nullptr, nullptr, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(static_cast<TestRecord*>(o)->m_title, model[1]);
  o->Release();
  ASSERT_EQ(truncate(HostOf('V', "CUT.DB").c_str(), 65536), 0);
  int answered = 0, failed = 0;
  bool failedBefore = false, answeredAfterFailing = false;
  for (const auto& [id, title] : model) {
    CDbObjectIdKey key(id);
    CDbPersist* r = s.FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
    if (r) {
      ++answered;
      answeredAfterFailing = answeredAfterFailing || failedBefore;
      EXPECT_EQ(static_cast<TestRecord*>(r)->m_title, title);
      r->Release();
    } else {
      ++failed;
      failedBefore = true;
      EXPECT_EQ(s.GetLastError(), LONG(DB_FILE_ERR_SHORT));
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_FALSE(answeredAfterFailing);
  EXPECT_NE(s.GetStatus(), DB_STATUS_OK);
  AddMappedBook(&s, &model, 2);
  s.Commit(1);
  EXPECT_NE(s.GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(HostLength(HostOf('V', "CUT.DB")), 65536);
  s.Close(0);
}


// A save into a file read through its view that fails at any call of the
// file layer (a full disk while the journal's pages go in, say) and is
// reported as failed leaves the file exactly as it was: the old bytes put
// back include those the save took from the view rather than the file.
// Rule F2.
TEST_F(MappedReadTest, ASaveFailingAtAnyCallLeavesTheFileItReadThroughItsViewAsItWas) {
  std::map<DWORD, std::string> model;
  DWORD last = 0;
  {
    CDbStore s;
    s.SetPathName("V:\\F2.DB");
    s.Create();
    s.Open(RW);
    for (int i = 0; i < 900; ++i) AddMappedBook(&s, &model, 1);
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    last = model.rbegin()->first;
  }
  const std::string host = HostOf('V', "F2.DB");
  auto hostBytes = [&] {
    std::string bytes(size_t(std::max<off_t>(HostLength(host), 0)), '\0');
    std::ifstream in(host, std::ios::binary);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
  };
  const std::string oldBytes = hostBytes();
  ASSERT_GT(oldBytes.size(), size_t(16 * 65536));
  // One record moved in the sort order, the last one and one near the start
  // rewritten with longer titles: pages across the file and at its end.
  auto edit = [&](CDbStore* s) {
    for (DWORD id : {DWORD(450), last, DWORD(3)}) {
      CDbObjectIdKey key(id);
      CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
      ASSERT_NE(o, nullptr);
      s->RemoveObject(o);
      static_cast<TestRecord*>(o)->SetTitle(MappedTitle(id, 2) + std::string(id == 450 ? 0 : 300, 'z'));
      s->AddObject(o);
      o->Release();
    }
  };
  long calls = 0;
  {
    CDbStore s;
    s.SetPathName("V:\\F2.DB");
    s.Open(RW);
    ASSERT_NO_FATAL_FAILURE(edit(&s));
    KernelFailFileCallForTests(0, 0);
    s.Commit(1);
    calls = KernelFileCallsForTests();
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  const std::string newBytes = hostBytes();
  ASSERT_NE(newBytes, oldBytes);
  int failed = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "failing call " << k);
    {
      std::ofstream out(host, std::ios::binary | std::ios::trunc);
      out.write(oldBytes.data(), std::streamsize(oldBytes.size()));
    }
    CDbStore s;
    s.SetPathName("V:\\F2.DB");
    s.Open(RW);
    ASSERT_NO_FATAL_FAILURE(edit(&s));
    KernelFailFileCallForTests(k, 112 /* ERROR_DISK_FULL */);
    s.Commit(1);
    KernelFailFileCallForTests(0, 0);
    if (s.GetStatus() == DB_STATUS_OK) continue;
    ++failed;
    EXPECT_TRUE(hostBytes() == oldBytes);
    s.Close(0);
    EXPECT_TRUE(hostBytes() == oldBytes);
  }
  EXPECT_GT(failed, 2);
}

}  // namespace
