// The order in which a commit makes its work durable: the new copy's data is
// flushed before it is renamed over the database, and the folder is flushed
// after the rename, so a power cut can never leave a renamed file whose data
// was lost, nor lose the rename itself; a save in place makes its journal
// durable before it touches the database. Checked through a recording file
// layer, and once through the Win32 file layer on a real folder.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>
#include "objectstore/DbCursor.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"
#include "platform/win32/kernel/kernel.h"

namespace {

// Writes down every durability-relevant call, in order.
class RecordingFileSystem : public CDbMemoryFileSystem {
 public:
  std::vector<std::string> log;

  class File : public CDbFile {
   public:
    File(std::unique_ptr<CDbFile> inner, std::string path, std::vector<std::string>* log)
        : m_inner(std::move(inner)), m_path(std::move(path)), m_log(log) {}
    LONG Read(DWORD pos, void* buffer, DWORD n, DWORD* got) override { return m_inner->Read(pos, buffer, n, got); }
    LONG Write(DWORD pos, const void* data, DWORD n) override {
      LONG e = m_inner->Write(pos, data, n);
      if (!e && (m_log->empty() || m_log->back() != "write " + m_path)) m_log->push_back("write " + m_path);
      return e;
    }
    LONG SetSize(DWORD size) override { return m_inner->SetSize(size); }
    LONG GetSize(DWORD* size) override { return m_inner->GetSize(size); }
    LONG Flush() override {
      LONG e = m_inner->Flush();
      if (!e) m_log->push_back("flush " + m_path);
      return e;
    }
    LONG LockExclusive() override { return m_inner->LockExclusive(); }

   private:
    std::unique_ptr<CDbFile> m_inner;
    std::string m_path;
    std::vector<std::string>* m_log;
  };

  std::unique_ptr<CDbFile> Open(const std::string& path, BOOL write, BOOL create, LONG* err) override {
    std::unique_ptr<CDbFile> f = CDbMemoryFileSystem::Open(path, write, create, err);
    if (!f) return f;
    return std::make_unique<File>(std::move(f), path, &log);
  }
  LONG Replace(const std::string& from, const std::string& to) override {
    LONG e = CDbMemoryFileSystem::Replace(from, to);
    if (!e) log.push_back("rename " + from + " -> " + to);
    return e;
  }
  LONG FlushFolderOf(const std::string& path) override {
    LONG e = CDbMemoryFileSystem::FlushFolderOf(path);
    if (!e) log.push_back("flush folder of " + path);
    return e;
  }
};

struct DurabilityTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    DbSetFileSystem(&rec);
    RegisterTestClasses();
  }
  static void AddBook(CDbStore* s, const std::string& title) {
    auto* r = new TestBook;
    r->m_title = title;
    r->m_author = "author of " + title;
    s->AddObject(r);
    r->Release();
  }
  static std::vector<std::string> Titles(CDbStore* s) {
    std::vector<std::string> t;
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
    for (CDbPersist* o = c->CurrentObject(); o; o = c->Next()) t.push_back(static_cast<TestRecord*>(o)->m_title);
    return t;
  }
  // The log from the last write of the shadow copy on.
  std::vector<std::string> Tail(const std::string& shadow) {
    std::vector<std::string> tail;
    for (const std::string& line : rec.log) {
      if (line == "write " + shadow) tail.clear();
      else tail.push_back(line);
    }
    return tail;
  }
  RecordingFileSystem rec;
};
}  // namespace

// Rules S1-S3 (the copy's flush, rename, folder flush) and J2-J5 (the
// journal and its name durable, then the database written and flushed,
// then the journal spoiled, kept, and gone at closing).
TEST_F(DurabilityTest, CommitFlushesDataThenRenamesThenFlushesTheFolder) {
  struct Case {
    const char* what;
    const char* saveAs;  // null: save in place
  } cases[] = {{"first save and edit in place", nullptr}, {"save as another name", "C:\\COPY.DB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec.m_names.clear();
    rec.m_durableNames.clear();
    {
      CDbStore s;
      s.SetPathName("C:\\BIB.DB");
      s.Create();
      s.Open(RW);
      AddBook(&s, "alpha");
      rec.log.clear();
      s.Commit(1);
      ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
      EXPECT_EQ(Tail("C:\\BIB.DB.tmp"), (std::vector<std::string>{"flush C:\\BIB.DB.tmp",
                                                                   "rename C:\\BIB.DB.tmp -> C:\\BIB.DB",
                                                                   "flush folder of C:\\BIB.DB"}));
      AddBook(&s, "beta");
      std::string target = c.saveAs ? c.saveAs : "C:\\BIB.DB";
      if (c.saveAs) { ASSERT_TRUE(s.SetPathName(c.saveAs)); }
      rec.log.clear();
      s.Commit(1);
      ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
      if (c.saveAs) {
        EXPECT_EQ(Tail(target + ".tmp"), (std::vector<std::string>{"flush " + target + ".tmp",
                                                                    "rename " + target + ".tmp -> " + target,
                                                                    "flush folder of " + target}));
      } else {
        // Saving an existing file in place goes through its journal: the
        // journal and its name are durable before the database changes,
        // and the database is flushed before the journal is spoiled (it
        // stays for the next save and goes when the store closes).
        // (The database's handle is the copy the first save renamed into
        // place, so the log names it by the copy's name.)
        const std::string j = target + ".jnl", db = target + ".tmp";
        EXPECT_EQ(rec.log, (std::vector<std::string>{"write " + j, "flush " + j, "flush folder of " + j,
                                                     "write " + db, "flush " + db, "write " + j}));
        EXPECT_FALSE(DbJournalIsWhole(rec.GetFile(j), nullptr));
      }
    }
    EXPECT_FALSE(rec.Exists("C:\\BIB.DB.jnl"));
    // Only what was made durable counts: the folder flush kept the rename.
    rec.RestoreAfterPowerCut();
    CDbStore t;
    t.SetPathName(c.saveAs ? c.saveAs : "C:\\BIB.DB");
    t.Open(RW);
    EXPECT_EQ(Titles(&t), (std::vector<std::string>{"alpha", "beta"}));
  }
}

TEST_F(DurabilityTest, Win32FileLayerCommitsIntoARealFolderAndFlushesIt) {
  char tmpl[] = "/tmp/kestrane-durable-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string host = tmpl;
  ASSERT_TRUE(KernelSetDrive('Q', host.c_str(), DRIVE_FIXED, nullptr));
  DbSetFileSystem(nullptr);  // the Win32 layer
  CDbFileSystem* win32 = DbGetFileSystem();
  {
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Create();
    s.Open(RW);
    AddBook(&s, "gamma");
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    AddBook(&s, "delta");
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  EXPECT_EQ(access((host + "/BIB.DB").c_str(), F_OK), 0);
  EXPECT_NE(access((host + "/BIB.DB.tmp").c_str(), F_OK), 0);  // renamed, not left behind
  {
    CDbStore t;
    t.SetPathName("Q:\\BIB.DB");
    t.Open(RW);
    EXPECT_EQ(Titles(&t), (std::vector<std::string>{"delta", "gamma"}));
  }
  // The folder flush reports failure instead of passing it over.
  EXPECT_EQ(win32->FlushFolderOf("Q:\\BIB.DB"), 0);
  EXPECT_NE(win32->FlushFolderOf("Q:\\NO\\SUCH\\FOLDER\\BIB.DB"), 0);
  unlink((host + "/BIB.DB").c_str());
  rmdir(host.c_str());
  DbSetFileSystem(&fs);
}

// A journal is the kit's own file: one of another spelling that turns up
// beside the database after it opened (found in no spelling then) is never
// taken for it, written over or deleted by a save or a close; the kit makes
// its own, exactly as its name is spelt.
TEST_F(DurabilityTest, Win32FileLayerNeverWritesOverAJournalSpeltOtherwise) {
  char tmpl[] = "/tmp/kestrane-durable-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string host = tmpl;
  ASSERT_TRUE(KernelSetDrive('Q', host.c_str(), DRIVE_FIXED, nullptr));
  DbSetFileSystem(nullptr);  // the Win32 layer
  {
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Create();
    s.Open(RW);
    AddBook(&s, "gamma");
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
  }
  const std::string foreign = host + "/bib.db.JNL";
  const std::string foreignBytes = "not a journal of the kit";
  {
    CDbStore s;
    s.SetPathName("Q:\\BIB.DB");
    s.Open(RW);
    EXPECT_EQ(Titles(&s), (std::vector<std::string>{"gamma"}));
    FILE* f = fopen(foreign.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs(foreignBytes.c_str(), f);
    fclose(f);
    AddBook(&s, "delta");
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(access((host + "/BIB.DB.jnl").c_str(), F_OK), 0);  // its own, as spelt
  }
  EXPECT_NE(access((host + "/BIB.DB.jnl").c_str(), F_OK), 0);  // deleted on closing
  std::string left;
  if (FILE* f = fopen(foreign.c_str(), "rb")) {
    char buf[64] = {};
    left.assign(buf, fread(buf, 1, sizeof buf, f));
    fclose(f);
  }
  EXPECT_EQ(left, foreignBytes);
  unlink(foreign.c_str());
  {
    CDbStore t;
    t.SetPathName("Q:\\BIB.DB");
    t.Open(RW);
    EXPECT_EQ(Titles(&t), (std::vector<std::string>{"delta", "gamma"}));
  }
  unlink((host + "/BIB.DB").c_str());
  rmdir(host.c_str());
  DbSetFileSystem(&fs);
}

// A save in place through the journal writes exactly the bytes a complete
// new copy would hold; a journal torn before it was whole is dropped on
// opening and the database keeps its old content; a whole one left beside
// the database is written into it on opening.
// Rule O1: a whole journal is played on opening, a torn one dropped, and
// either way deleted.
TEST_F(DurabilityTest, JournalSavesMatchACopyAndAreRecoveredOrDroppedOnOpening) {
  auto build = [&](const char* path) {
    CDbStore s;
    s.SetPathName(path);
    s.Create();
    s.Open(RW);
    for (int i = 0; i < 60; ++i) AddBook(&s, "book " + std::to_string(i * 37 % 60));
    s.Commit(1);
  };
  auto edit = [&](CDbStore& s) {
    for (DWORD id : {3u, 9u, 10u}) {
      CDbObjectIdKey key(id);
      CDbPersist* o = s.FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr);
      ASSERT_NE(o, nullptr);
      s.RemoveObject(o);
      o->Release();
    }
    CDbObjectIdKey key(20);
    auto* r = static_cast<TestRecord*>(s.FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr));
    ASSERT_NE(r, nullptr);
    s.RemoveObject(r);
    r->SetTitle("a new first title");
    s.AddObject(r);
    r->Release();
    AddBook(&s, "one more");
  };
  build("C:\\A.DB");
  const std::vector<BYTE> before = rec.GetFile("C:\\A.DB");
  std::vector<BYTE> viaJournal, viaCopy;
  {
    CDbStore s;
    s.SetPathName("C:\\A.DB");
    s.Open(RW);
    edit(s);
    rec.log.clear();
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    EXPECT_NE(std::find(rec.log.begin(), rec.log.end(), "flush C:\\A.DB.jnl"), rec.log.end());
    std::vector<std::string> titles = Titles(&s);
    s.Close(0);
    viaJournal = rec.GetFile("C:\\A.DB");
    CDbStore t;
    t.SetPathName("C:\\A.DB");
    t.Open(RW);
    EXPECT_EQ(Titles(&t), titles);
  }
  {
    rec.PutFile("C:\\B.DB", before);
    CDbStore s;
    s.SetPathName("C:\\B.DB");
    s.Open(RW);
    edit(s);
    ASSERT_TRUE(s.SetPathName("C:\\C.DB"));  // Save As: a complete copy
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    s.Close(0);
    viaCopy = rec.GetFile("C:\\C.DB");
  }
  EXPECT_EQ(viaJournal, viaCopy);
  EXPECT_NE(viaJournal, before);

  // Journals left by a save cut short: each cut of a whole journal is torn
  // and dropped; the whole one is written in. (The power goes as the
  // database is first written: a save that merely fails puts the old bytes
  // back and spoils its journal.)
  std::vector<BYTE> journal;
  {
    rec.PutFile("C:\\D.DB", before);
    {
      CDbStore s;
      s.SetPathName("C:\\D.DB");
      s.Open(RW);
      edit(s);
      rec.m_nFailAt = rec.m_nSteps + 5;  // create, write, flush, folder: then the database
      rec.m_bCutPower = true;
      s.Commit(1);
      EXPECT_EQ(s.GetStatus(), DB_STATUS_COMMIT_FAILED);
    }
    rec.RestoreAfterPowerCut();
    rec.m_bCutPower = false;
    journal = rec.GetFile("C:\\D.DB.jnl");
    ASSERT_TRUE(DbJournalIsWhole(journal, nullptr));
  }
  for (size_t cut : {size_t(0), size_t(10), journal.size() / 2, journal.size() - 1, journal.size()}) {
    SCOPED_TRACE(testing::Message() << "journal cut at " << cut);
    rec.PutFile("C:\\D.DB", before);
    rec.PutFile("C:\\D.DB.jnl", std::vector<BYTE>(journal.begin(), journal.begin() + long(cut)));
    CDbStore t;
    t.SetPathName("C:\\D.DB");
    t.Open(RW);
    EXPECT_FALSE(rec.Exists("C:\\D.DB.jnl"));
    t.Close(0);
    EXPECT_EQ(rec.GetFile("C:\\D.DB"), cut == journal.size() ? viaJournal : before);
  }
}

// S2: a journal left beside the target of a copy belongs to the target's old
// content. It goes, and the folder is flushed, before the copy takes the
// name: played into the new file on the next opening (O1), it would write
// the old content's pages over the new one.
TEST_F(DurabilityTest, AJournalBesideTheTargetGoesDurablyBeforeTheCopyTakesItsName) {
  // A whole journal of C:\E.DB, left by a save the power cut off.
  {
    CDbStore s;
    s.SetPathName("C:\\E.DB");
    s.Create();
    s.Open(RW);
    for (int i = 0; i < 30; ++i) AddBook(&s, "old " + std::to_string(i));
    s.Commit(1);
  }
  {
    CDbStore s;
    s.SetPathName("C:\\E.DB");
    s.Open(RW);
    AddBook(&s, "old edit");
    rec.m_nFailAt = rec.m_nSteps + 5;  // create, write, flush, folder: then the database
    rec.m_bCutPower = true;
    s.Commit(1);
  }
  rec.RestoreAfterPowerCut();
  rec.m_bCutPower = false;
  const std::vector<BYTE> journal = rec.GetFile("C:\\E.DB.jnl");
  ASSERT_TRUE(DbJournalIsWhole(journal, nullptr));
  // Each way a copy replaces C:\E.DB: a Save As onto it, and a new store
  // created under its name.
  for (bool saveAs : {true, false}) {
    SCOPED_TRACE(saveAs ? "save as" : "new store");
    rec.PutFile("C:\\E.DB.jnl", journal);
    CDbStore s;
    s.SetPathName(saveAs ? "C:\\F.DB" : "C:\\E.DB");
    s.Create();
    s.Open(RW);
    AddBook(&s, "new");
    if (saveAs) {
      s.Commit(1);
      ASSERT_TRUE(s.SetPathName("C:\\E.DB"));
    }
    rec.log.clear();
    s.Commit(1);
    ASSERT_EQ(s.GetStatus(), DB_STATUS_OK);
    EXPECT_FALSE(rec.Exists("C:\\E.DB.jnl"));
    const auto rename = std::find(rec.log.begin(), rec.log.end(), "rename C:\\E.DB.tmp -> C:\\E.DB");
    ASSERT_NE(rename, rec.log.end());
    EXPECT_NE(std::find(rec.log.begin(), rename, "flush folder of C:\\E.DB"), rename);
    s.Close(0);
    rec.RestoreAfterPowerCut();
    CDbStore t;
    t.SetPathName("C:\\E.DB");
    ASSERT_EQ(t.Open(RW), 0);
    EXPECT_EQ(t.GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(Titles(&t), (std::vector<std::string>{"new"}));
  }
}

// J1: while no commit runs, nothing writes into the database file: a write
// through the store's stream is refused, and the file keeps its bytes.
TEST_F(DurabilityTest, AWriteOutsideACommitIsRefusedAndTheFileKeepsItsBytes) {
  {
    CDbStore s;
    s.SetPathName("C:\\G.DB");
    s.Create();
    s.Open(RW);
    AddBook(&s, "kept");
    s.Commit(1);
  }
  const std::vector<BYTE> before = rec.GetFile("C:\\G.DB");
  CDbStore s;
  s.SetPathName("C:\\G.DB");
  s.Open(RW);
  CDbDiskFileStream* stream = s.GetFileStream(0);
  ASSERT_NE(stream, nullptr);
  rec.log.clear();
  bool refused = false;
  try {
    stream->SetMark(DB_FIRST_RECORD);
    const BYTE junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    stream->WriteBlockAtMark(junk, DB_FIRST_RECORD, sizeof junk, 0);
    stream->Flush(1);
  } catch (const CDbException& e) {
    refused = true;
    EXPECT_EQ(e.m_lOsError, DB_FILE_ERR_FAILED_STORE);
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(rec.log.empty());
  s.Close(0);
  EXPECT_EQ(rec.GetFile("C:\\G.DB"), before);
}
