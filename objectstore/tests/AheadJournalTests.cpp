// The journal file made ahead of a store's first save (DbAheadJournal.cpp):
// the save takes it when it is made and makes its own when the making failed
// or never began; the closing deletes a file made and never used, and only
// such a file; a crash while it stands empty leaves the old store. Run on
// the calling thread (DbAheadMode kHeld and kInline), so nothing depends on
// when a thread runs; once on the worker thread over the Win32 layer.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <string>
#include <vector>
#include "objectstore/DbCursor.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"
#include "platform/win32/kernel/faults.h"
#include "platform/win32/kernel/kernel.h"

namespace {

// Notes how each file was made (the `create` argument of every open that
// makes one).
class AheadCountingFileSystem : public CDbMemoryFileSystem {
 public:
  std::vector<BOOL> makes;
  std::unique_ptr<CDbFile> Open(const std::string& path, BOOL write, BOOL create, LONG* err) override {
    if (create) makes.push_back(create);
    return CDbMemoryFileSystem::Open(path, write, create, err);
  }
  // Folder flushes done. With `holdNextFlush`, the next one stops before it
  // begins (`flushHeld` then says so) until `releaseFlush` is set.
  int folderFlushes = 0;
  std::mutex flushGate;
  std::condition_variable flushTurn;
  bool holdNextFlush = false, flushHeld = false, releaseFlush = false;
  LONG FlushFolderOf(const std::string& path) override {
    {
      std::unique_lock<std::mutex> hold(flushGate);
      if (holdNextFlush) {
        holdNextFlush = false;
        flushHeld = true;
        flushTurn.notify_all();
        flushTurn.wait(hold, [&] { return releaseFlush; });
      }
    }
    ++folderFlushes;
    return CDbMemoryFileSystem::FlushFolderOf(path);
  }
};

struct AheadJournalTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    DbSetFileSystem(&counting);
    RegisterTestClasses();
    m_oldMode = DbSetAheadMode(DbAheadMode::kOff);
    CDbStore s;
    s.SetPathName("C:\\BIB.DB");
    s.Create();
    s.Open(RW);
    for (const char* t : {"alpha", "beta", "gamma"}) AddAheadBook(&s, t);
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  void TearDown() override {
    DbRunHeldAheadJobs();  // none may outlive the test's file system
    DbSetAheadMode(m_oldMode);
    KitTest::TearDown();
  }
  static void AddAheadBook(CDbStore* s, const std::string& title) {
    auto* r = new TestBook;
    r->m_title = title;
    r->m_author = "author of " + title;
    s->AddObject(r);
    r->Release();
  }
  static std::vector<std::string> AheadTitles(CDbStore* s) {
    std::vector<std::string> t;
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) t.push_back(static_cast<TestRecord*>(o)->m_title);
    return t;
  }
  std::unique_ptr<CDbStore> OpenBib(const char* path = "C:\\BIB.DB") {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path);
    s->Open(RW);
    return s;
  }
  std::vector<std::string> ReopenedTitles(const char* path = "C:\\BIB.DB") {
    DbAheadMode mode = DbSetAheadMode(DbAheadMode::kOff);
    auto s = OpenBib(path);
    std::vector<std::string> t = AheadTitles(s.get());
    s.reset();
    DbSetAheadMode(mode);
    return t;
  }
  BOOL JournalThere(const char* path = "C:\\BIB.DB.jnl") { return counting.Exists(path); }
  AheadCountingFileSystem counting;
  DbAheadMode m_oldMode = DbAheadMode::kOff;
};
}  // namespace

// The first save journals into the file made ahead when the making ran
// first (no file of its own made), and makes its own when the making had not
// begun, which then never makes one. Either way the save is whole, a second
// save writes over the same journal, and the closing deletes it.
TEST_F(AheadJournalTest, TheFirstSaveTakesTheFileMadeAheadOrMakesItsOwn) {
  const struct {
    const char* name;
    bool runFirst;
    std::vector<BOOL> makes;
  } cases[] = {
      {"made before the save", true, {DB_CREATE_NEW}},
      {"not begun at the save", false, {DB_CREATE_NAME_FREE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DbSetAheadMode(DbAheadMode::kHeld);
    counting.makes.clear();
    auto s = OpenBib();
    if (c.runFirst) {
      EXPECT_EQ(DbRunHeldAheadJobs(), 1);
      EXPECT_TRUE(JournalThere());
    }
    AddAheadBook(s.get(), std::string("delta ") + c.name);
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(DbRunHeldAheadJobs(), 0);  // taken back by the save, or run already
    AddAheadBook(s.get(), std::string("epsilon ") + c.name);
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(counting.makes, c.makes);
    s.reset();
    EXPECT_FALSE(JournalThere());
    std::vector<std::string> titles = ReopenedTitles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), std::string("epsilon ") + c.name), titles.end());
  }
}

// A session that never saves leaves no journal: the closing deletes a file
// made ahead, and a making not yet begun never begins. A store refused on
// opening (damaged) leaves none either.
TEST_F(AheadJournalTest, ClosingWithoutASaveLeavesNoJournal) {
  for (bool runFirst : {true, false}) {
    SCOPED_TRACE(runFirst ? "made" : "not begun");
    DbSetAheadMode(DbAheadMode::kHeld);
    auto s = OpenBib();
    if (runFirst) {
      ASSERT_EQ(DbRunHeldAheadJobs(), 1);
    }
    s.reset();
    EXPECT_EQ(DbRunHeldAheadJobs(), 0);
    EXPECT_FALSE(JournalThere());
  }
  // Refused: its header names a class list beyond the file's end.
  std::vector<BYTE> bad = counting.GetFile("C:\\BIB.DB");
  bad[8] = 0x7F;
  counting.PutFile("C:\\BAD.DB", bad);
  DbSetAheadMode(DbAheadMode::kInline);
  CDbStore t;
  t.SetPathName("C:\\BAD.DB");
  EXPECT_THROW(t.Open(RW), CDbException);
  EXPECT_FALSE(JournalThere("C:\\BAD.DB.jnl"));
}

// A save that copies instead of journalling (a Save As) has no use for the
// journal made ahead beside the old name: it goes, made or not.
TEST_F(AheadJournalTest, ASaveAsDropsTheJournalMadeAhead) {
  for (bool runFirst : {true, false}) {
    SCOPED_TRACE(runFirst ? "made" : "not begun");
    DbSetAheadMode(DbAheadMode::kHeld);
    counting.Delete("C:\\COPY.DB");
    auto s = OpenBib();
    if (runFirst) {
      ASSERT_EQ(DbRunHeldAheadJobs(), 1);
    }
    AddAheadBook(s.get(), "delta");
    ASSERT_TRUE(s->SetPathName("C:\\COPY.DB"));
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(DbRunHeldAheadJobs(), 0);
    EXPECT_FALSE(JournalThere());
    s.reset();
    EXPECT_FALSE(JournalThere());
    EXPECT_FALSE(JournalThere("C:\\COPY.DB.jnl"));
    EXPECT_EQ(ReopenedTitles("C:\\COPY.DB"), (std::vector<std::string>{"alpha", "beta", "delta", "gamma"}));
    EXPECT_EQ(ReopenedTitles(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  }
}

// A making that fails leaves the save to make its journal as before; a file
// that took the name after the opening is never the store's: neither the
// making nor the closing touches it.
TEST_F(AheadJournalTest, AFailedMakingTakesNothingAndTheSaveMakesItsOwn) {
  DbSetAheadMode(DbAheadMode::kHeld);
  {
    auto s = OpenBib();
    counting.PutFile("C:\\BIB.DB.jnl", Bytes({1, 2, 3}));  // another station's, meanwhile
    EXPECT_EQ(DbRunHeldAheadJobs(), 0);
    s.reset();
    EXPECT_EQ(counting.GetFile("C:\\BIB.DB.jnl"), Bytes({1, 2, 3}));
    counting.Delete("C:\\BIB.DB.jnl");
  }
  {
    auto s = OpenBib();
    counting.m_nFailAt = counting.m_nSteps + 1;  // the disk refuses the new file
    EXPECT_EQ(DbRunHeldAheadJobs(), 0);
    counting.m_nFailAt = 0;
    EXPECT_FALSE(JournalThere());
    counting.makes.clear();
    AddAheadBook(s.get(), "delta");
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(counting.makes, std::vector<BOOL>{DB_CREATE_NAME_FREE});
  }
  EXPECT_FALSE(JournalThere());
  EXPECT_EQ(ReopenedTitles(), (std::vector<std::string>{"alpha", "beta", "delta", "gamma"}));
}

// A crash while the file made ahead stands empty (its name durable or not)
// leaves the old store, and the next opening deletes the empty journal.
TEST_F(AheadJournalTest, ACrashAfterTheMakingLeavesTheOldStore) {
  // The making flushes the folder too (the first save then need not): a
  // power cut after it finds the empty journal, one during that flush may
  // not.
  for (bool nameDurable : {true, false}) {
    SCOPED_TRACE(nameDurable ? "power cut after the making" : "power cut at its folder's flush");
    counting.FlushFolderOf("C:\\BIB.DB");  // no name left from the round before
    DbSetAheadMode(DbAheadMode::kHeld);
    auto s = OpenBib();
    AddAheadBook(s.get(), "delta");
    if (!nameDurable) {
      counting.m_nFailAt = counting.m_nSteps + 2;  // the making: its file, then its folder
      counting.m_bCutPower = true;
    }
    EXPECT_EQ(DbRunHeldAheadJobs(), 1);
    ASSERT_TRUE(JournalThere());
    counting.m_bPowerOff = true;
    s.reset();  // nothing it does reaches the disk any more
    counting.m_nFailAt = 0;
    counting.m_bCutPower = false;
    counting.RestoreAfterPowerCut();
    EXPECT_EQ(JournalThere(), nameDurable);
    EXPECT_EQ(ReopenedTitles(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_FALSE(JournalThere());
  }
}

// A save that comes while the worker flushes the folder of the journal it
// made takes the file at once and flushes the folder itself: its journal's
// name is durable when it returns, whatever the worker's flush does after.
TEST_F(AheadJournalTest, ASaveDuringTheMakingsFolderFlushFlushesTheFolderItself) {
  DbSetAheadMode(DbAheadMode::kHeld);
  auto s = OpenBib();
  AddAheadBook(s.get(), "delta");
  counting.holdNextFlush = true;
  std::thread worker([] { DbRunHeldAheadJobs(); });
  {
    std::unique_lock<std::mutex> hold(counting.flushGate);
    counting.flushTurn.wait(hold, [&] { return counting.flushHeld; });
  }
  counting.makes.clear();
  counting.folderFlushes = 0;
  s->Commit(1);
  EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
  EXPECT_TRUE(counting.makes.empty());     // the file made ahead
  EXPECT_EQ(counting.folderFlushes, 1);    // the save's own flush of its folder
  // The power goes before the worker's flush of the folder and before the
  // database has the save's pages (left to the worker, held here): the
  // journal is there all the same and plays.
  counting.m_bPowerOff = true;
  {
    std::lock_guard<std::mutex> hold(counting.flushGate);
    counting.releaseFlush = true;
  }
  counting.flushTurn.notify_all();
  worker.join();
  s.reset();
  counting.m_bPowerOff = false;
  counting.RestoreAfterPowerCut();
  EXPECT_EQ(ReopenedTitles(), (std::vector<std::string>{"alpha", "beta", "delta", "gamma"}));
}

// Two stores open at once each make, use and delete their own journal.
TEST_F(AheadJournalTest, TwoStoresAtOnceEachUseTheirOwnJournal) {
  counting.PutFile("C:\\OTHER.DB", counting.GetFile("C:\\BIB.DB"));
  DbSetAheadMode(DbAheadMode::kHeld);
  auto a = OpenBib("C:\\BIB.DB");
  auto b = OpenBib("C:\\OTHER.DB");
  EXPECT_EQ(DbRunHeldAheadJobs(), 2);
  EXPECT_TRUE(JournalThere("C:\\BIB.DB.jnl"));
  EXPECT_TRUE(JournalThere("C:\\OTHER.DB.jnl"));
  counting.makes.clear();
  AddAheadBook(b.get(), "in other");
  b->Commit(1);
  AddAheadBook(a.get(), "in bib");
  a->Commit(1);
  EXPECT_EQ(a->GetStatus(), DB_STATUS_OK);
  EXPECT_EQ(b->GetStatus(), DB_STATUS_OK);
  EXPECT_TRUE(counting.makes.empty());
  a.reset();
  EXPECT_FALSE(JournalThere("C:\\BIB.DB.jnl"));
  EXPECT_TRUE(JournalThere("C:\\OTHER.DB.jnl"));
  b.reset();
  EXPECT_FALSE(JournalThere("C:\\OTHER.DB.jnl"));
  EXPECT_EQ(ReopenedTitles("C:\\BIB.DB"), (std::vector<std::string>{"alpha", "beta", "gamma", "in bib"}));
  EXPECT_EQ(ReopenedTitles("C:\\OTHER.DB"), (std::vector<std::string>{"alpha", "beta", "gamma", "in other"}));
}

// On the worker thread over the Win32 layer: saves, closes and reopens as
// ever, and leaves no journal; the layer's DB_CREATE_NEW never opens (nor
// empties) a file already there.
TEST_F(AheadJournalTest, Win32LayerMakesTheJournalOnTheWorkerThread) {
  char tmpl[] = "/tmp/kestrane-ahead-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string host = tmpl;
  ASSERT_TRUE(KernelSetDrive('Q', host.c_str(), DRIVE_FIXED, nullptr));
  DbSetFileSystem(nullptr);
  CDbFileSystem* win32 = DbGetFileSystem();
  {
    // Large enough for the worker to make its journal (256 KB and more).
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Create();
    s.Open(RW);
    AddAheadBook(&s, "alpha");
    for (int i = 0; i < 1300; ++i) AddAheadBook(&s, "z " + std::to_string(10000 + i) + std::string(1000, 'z'));
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  struct stat st;
  ASSERT_EQ(stat((host + "/BIB.DB").c_str(), &st), 0);
  ASSERT_GE(st.st_size, 1 << 20);
  DbSetAheadMode(DbAheadMode::kAuto);
  for (const char* title : {"beta", "gamma"}) {
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Open(RW);
    AddAheadBook(&s, title);
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  {
    CDbStore neverSaved;  // its journal, made on the worker, goes at closing
    neverSaved.SetPathName("Q:\\BIB.DB");
    neverSaved.Open(RW);
  }
  EXPECT_NE(access((host + "/BIB.DB.jnl").c_str(), F_OK), 0);
  {
    CDbStore t;
    t.SetPathName("Q:\\BIB.DB");
    t.Open(RW);
    std::vector<std::string> titles = AheadTitles(&t);
    titles.resize(3);
    EXPECT_EQ(titles, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  }
  LONG err = 0;
  EXPECT_EQ(win32->Open("Q:\\BIB.DB", 1, DB_CREATE_NEW, &err), nullptr);
  EXPECT_EQ(err, 80);
  {
    CDbStore t;
    t.SetPathName("Q:\\BIB.DB");
    t.Open(RW);
    EXPECT_EQ(AheadTitles(&t).size(), 1303u);
  }
  unlink((host + "/BIB.DB").c_str());
  rmdir(host.c_str());
  DbSetFileSystem(&counting);
}

// A small store's journal the opening makes itself, over the Win32 layer on
// a local drive: it stands beside the file once the opening returns, and
// the first save journals into that same file. A read-only opening, or one
// on a network drive, makes none; the closing deletes it.
TEST_F(AheadJournalTest, Win32LayerMakesASmallStoresJournalInTheOpening) {
  char tmpl[] = "/tmp/kestrane-ahead-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string host = tmpl;
  ASSERT_EQ(mkdir((host + "/fixed").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((host + "/net").c_str(), 0700), 0);
  ASSERT_TRUE(KernelSetDrive('Q', (host + "/fixed").c_str(), DRIVE_FIXED, nullptr));
  ASSERT_TRUE(KernelSetDrive('R', (host + "/net").c_str(), DRIVE_REMOTE, nullptr));
  DbSetFileSystem(nullptr);
  for (const char* path : {"Q:\\BIB.DB", "R:\\BIB.DB"}) {
    CDbStore s;
    s.SetPathName(path);
    s.Create();
    s.Open(RW);
    AddAheadBook(&s, "alpha");
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  DbSetAheadMode(DbAheadMode::kAuto);
  const std::string local = host + "/fixed/BIB.DB.jnl", remote = host + "/net/BIB.DB.jnl";
  struct stat made, used;
  {
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Open(RW);
    ASSERT_EQ(stat(local.c_str(), &made), 0);
    AddAheadBook(&s, "beta");
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    ASSERT_EQ(stat(local.c_str(), &used), 0);
    EXPECT_EQ(used.st_ino, made.st_ino);
    EXPECT_GT(used.st_size, 0);
  }
  EXPECT_NE(access(local.c_str(), F_OK), 0);
  // What a crash leaves of an opening that never saved (the file made, with
  // its room): the next opening deletes it unplayed.
  {
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Open(RW);
    ASSERT_TRUE(std::filesystem::copy_file(local, host + "/left.jnl"));
  }
  ASSERT_EQ(rename((host + "/left.jnl").c_str(), local.c_str()), 0);
  {
    CDbStore readOnly, network;
    readOnly.SetPathName("Q:\\BIB.DB");
    readOnly.Open(0x80000000u);
    // A read-only opening removes nothing: a station that writes does.
    EXPECT_EQ(access(local.c_str(), F_OK), 0);
    network.SetPathName("R:\\BIB.DB");
    network.Open(RW);
    EXPECT_NE(access(remote.c_str(), F_OK), 0);
    EXPECT_EQ(AheadTitles(&readOnly), (std::vector<std::string>{"alpha", "beta"}));
  }
  EXPECT_NE(access(remote.c_str(), F_OK), 0);
  {
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Open(RW);
    EXPECT_EQ(AheadTitles(&s), (std::vector<std::string>{"alpha", "beta"}));
  }
  EXPECT_NE(access(local.c_str(), F_OK), 0);
  KernelClearDrive('Q');
  KernelClearDrive('R');
  std::error_code ignored;
  std::filesystem::remove_all(host, ignored);
  DbSetFileSystem(&counting);
}

// The database's flush after a journal save, left to the worker (held here):
// the save is reported done once its journal is durable, so a power cut at
// any step of the flush after it leaves the new content (and one during
// the save the old or the new, as ever); a flush that fails
// leaves the journal pending, written in by the next commit or played by
// the next opening.
TEST_F(AheadJournalTest, ADeferredFlushLeavesTheNewContentWhateverHappens) {
  const std::vector<BYTE> oldFile = counting.GetFile("C:\\BIB.DB");
  const std::vector<std::string> oldTitles{"alpha", "beta", "gamma"};
  const std::vector<std::string> newTitles{"alpha", "beta", "delta", "gamma"};
  // A longer store for the edit that cuts the file: the three records and
  // sixty more after them, which the edit removes.
  std::vector<BYTE> longFile;
  std::vector<std::string> longTitles;
  {
    auto s = OpenBib();
    for (int i = 0; i < 60; ++i) AddAheadBook(s.get(), "zz " + std::to_string(100 + i) + std::string(200, 'z'));
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    longTitles = AheadTitles(s.get());
    s.reset();
    longFile = counting.GetFile("C:\\BIB.DB");
    counting.PutFile("C:\\BIB.DB", oldFile);
  }
  // `madeAhead`: the journal file made (and its name made durable) before
  // the save, which then takes it; else the save makes its own. `cuts`:
  // the edit removes the longer store's last sixty records, and the
  // compacting save cuts the file (in the worker's job), instead of adding
  // a record to the short one.
  auto fresh = [&](bool madeAhead = false, bool cuts = false) {
    counting.m_names.clear();
    counting.m_durableNames.clear();
    counting.PutFile("C:\\BIB.DB", cuts ? longFile : oldFile);
    DbSetAheadMode(DbAheadMode::kHeld);
    auto s = OpenBib();
    if (madeAhead) {
      EXPECT_EQ(DbRunHeldAheadJobs(), 1);
    }
    if (cuts) {
      for (DWORD id = 4; id < 64; ++id) {
        CDbObjectIdKey key(id);
        if (CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr)) {
          s->RemoveObject(o);
          o->Release();
        }
      }
    } else {
      AddAheadBook(s.get(), "delta");
    }
    return s;
  };
  const struct {
    bool madeAhead, cuts;
    const std::vector<std::string>& before;
    const std::vector<std::string>& after;
  } edits[] = {
      {false, false, oldTitles, newTitles},
      {true, false, oldTitles, newTitles},
      {true, true, longTitles, oldTitles},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(testing::Message() << (edit.madeAhead ? "journal made ahead" : "journal made by the save")
                                    << (edit.cuts ? ", file cut" : ", file grown"));
    // The steps of the save, then of its held flush.
    long saveSteps = 0, flushSteps = 0;
    {
      auto s = fresh(edit.madeAhead, edit.cuts);
      long before = counting.m_nSteps;
      s->Commit(1);
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
      saveSteps = counting.m_nSteps - before;
      before = counting.m_nSteps;
      DbRunHeldAheadJobs();
      flushSteps = counting.m_nSteps - before;
      EXPECT_EQ(counting.GetFile("C:\\BIB.DB").size() < (edit.cuts ? longFile : oldFile).size(), edit.cuts);
    }
    ASSERT_GE(flushSteps, 1);
    for (long k = 1; k <= saveSteps + flushSteps; ++k) {
      SCOPED_TRACE(testing::Message() << "power cut at step " << k << " of " << saveSteps << " + " << flushSteps);
      auto s = fresh(edit.madeAhead, edit.cuts);
      counting.m_nFailAt = counting.m_nSteps + k;
      counting.m_bCutPower = true;
      s->Commit(1);
      const bool saved = s->GetStatus() == DB_STATUS_OK;
      EXPECT_EQ(saved, k > saveSteps);
      DbRunHeldAheadJobs();
      s.reset();
      counting.m_nFailAt = 0;
      counting.m_bCutPower = false;
      counting.RestoreAfterPowerCut();
      // (A save cut off while its durable journal went into the database
      // may come back whole: the opening plays the journal.)
      const std::vector<std::string> got = ReopenedTitles();
      if (saved) {
        EXPECT_EQ(got, edit.after);
      } else {
        EXPECT_TRUE(got == edit.before || got == edit.after);
      }
    }
  }
  // The flush fails (a failing disk), the store goes on: the next commit
  // writes the pending journal in first; or the store closes and the next
  // opening plays it.
  for (bool commitAgain : {true, false}) {
    SCOPED_TRACE(commitAgain ? "next commit" : "closing");
    auto s = fresh();
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    counting.m_nFailAt = counting.m_nSteps + 1;  // the flush
    DbRunHeldAheadJobs();
    counting.m_nFailAt = 0;
    if (commitAgain) {
      AddAheadBook(s.get(), "epsilon");
      s->Commit(1);
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
      DbRunHeldAheadJobs();
      s.reset();
      EXPECT_FALSE(JournalThere());
      EXPECT_EQ(ReopenedTitles(), (std::vector<std::string>{"alpha", "beta", "delta", "epsilon", "gamma"}));
    } else {
      s.reset();
      EXPECT_TRUE(JournalThere());  // the only durable record of the save
      counting.RestoreAfterPowerCut();
      EXPECT_EQ(ReopenedTitles(), newTitles);
      EXPECT_FALSE(JournalThere());
    }
  }
}

// A save leaves its writes over the file's bytes, not only the flush, to the
// worker (held here; the bytes beyond the old end are written at once): the
// file keeps its old bytes until the first read of bytes no chunk holds
// (through the file's view: a store of 1 MB and more), which writes them in
// first. Where the worker's write failed, that read writes them in itself;
// where every call fails (a disk that went away), the read fails, and the
// next opening plays the journal. Every read, and the store opened again,
// shows the edit.
TEST_F(AheadJournalTest, ASaveLeavesItsWritesOverTheFileUntilTheyAreRead) {
  DbViewScope view;
  char tmpl[] = "/tmp/kestrane-ahead-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string host = tmpl, file = host + "/BIB.DB";
  ASSERT_TRUE(KernelSetDrive('Q', host.c_str(), DRIVE_FIXED, nullptr));
  DbSetFileSystem(nullptr);
  auto hostBytes = [&] {
    std::vector<BYTE> bytes;
    if (FILE* f = fopen(file.c_str(), "rb")) {
      BYTE buf[65536];
      for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
      fclose(f);
    }
    return bytes;
  };
  auto filler = [](int i) { return "z " + std::to_string(10000 + i) + std::string(1000, 'z'); };
  {
    DbSetAheadMode(DbAheadMode::kOff);
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Create();
    s.Open(RW);
    AddAheadBook(&s, "alpha");
    for (int i = 0; i < 1100; ++i) AddAheadBook(&s, filler(i));
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  const std::vector<BYTE> oldFile = hostBytes();
  ASSERT_GE(oldFile.size(), 1u << 20);
  auto oldBytesThere = [&] {
    const std::vector<BYTE> now = hostBytes();
    return now.size() >= oldFile.size() && std::equal(oldFile.begin(), oldFile.end(), now.begin());
  };
  enum class Fault { kNone, kWorkerWriteFails, kDiskGone };
  for (Fault fault : {Fault::kNone, Fault::kWorkerWriteFails, Fault::kDiskGone}) {
    SCOPED_TRACE(int(fault));
    {
      FILE* f = fopen(file.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(fwrite(oldFile.data(), 1, oldFile.size(), f), oldFile.size());
      fclose(f);
    }
    DbSetAheadMode(DbAheadMode::kHeld);
    auto s = OpenBib("Q:\\BIB.DB");
    {
      CDbObjectIdKey id(1);
      CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &id, 1, nullptr, nullptr, nullptr);
      ASSERT_NE(o, nullptr);
      s->RemoveObject(o);
      static_cast<TestRecord*>(o)->SetTitle("aleph");
      s->AddObject(o);
      o->Release();
    }
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    EXPECT_TRUE(oldBytesThere());  // the worker's writes wait
    int64_t everything = int64_t(1) << 40;
    s->Purge(everything);  // the records in memory dropped: the walk reads them
    if (fault != Fault::kNone) KernelFailFileCallForTests(1, 0, fault == Fault::kDiskGone);
    {
      // First a record far from the edit, read through the view (which
      // the edited record is then read through too, if it may).
      CDbObjectIdKey last(1101);
      CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &last, 1, nullptr, nullptr, nullptr);
      EXPECT_EQ(o != nullptr, fault != Fault::kDiskGone);
      if (o) o->Release();
    }
    const std::vector<std::string> titles = AheadTitles(s.get());
    if (fault == Fault::kDiskGone) {
      EXPECT_LT(titles.size(), 1101u);
      s.reset();
      KernelFailFileCallForTests(0, 0);
      EXPECT_EQ(access((file + ".jnl").c_str(), F_OK), 0);  // the only whole record of the save
    } else {
      KernelFailFileCallForTests(0, 0);
      EXPECT_FALSE(oldBytesThere());  // the read wrote them in first
      ASSERT_EQ(titles.size(), 1101u);
      EXPECT_EQ(titles.front(), "aleph");
      s.reset();
      EXPECT_NE(access((file + ".jnl").c_str(), F_OK), 0);
    }
    const std::vector<std::string> reopened = ReopenedTitles("Q:\\BIB.DB");
    ASSERT_EQ(reopened.size(), 1101u);
    EXPECT_EQ(reopened.front(), "aleph");
    EXPECT_EQ(reopened.back(), filler(1099));
  }
  DbSetFileSystem(&counting);
  unlink(file.c_str());
  unlink((file + ".jnl").c_str());
  rmdir(host.c_str());
}
