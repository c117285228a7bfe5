// Commits interrupted at every single write: a save with edits, deletions,
// growth and compaction is run once to count its steps, then again failing
// (or cutting the power) at each step k. Reopening must show exactly the old
// content or exactly the new, every time; after a plain failure the store
// keeps its edits and the next commit succeeds.
#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>
#include "objectstore/DbCursor.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"
#include "objectstore/tests/TreeChecker.h"

namespace {
typedef std::vector<std::tuple<DWORD, std::string, std::string>> Content;

struct CrashTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
  }
  static Content Read(CDbStore* s) {
    Content c;
    CDbTextKey key(TEST_SORT_TAG, "");
    std::unique_ptr<CDbClassCursor> cur(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
    for (CDbPersist* o = cur->CurrentObject(); o; o = cur->Next()) {
      auto* r = static_cast<TestRecord*>(o);
      c.emplace_back(o->m_dwID, r->m_title, r->m_author);
    }
    return c;
  }
  std::unique_ptr<CDbStore> Open() {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\BIB.DB");
    s->Open(RW);
    return s;
  }
  // A new store of `count` books, their authors `authorLength` letters and
  // one more for each book after the first, committed.
  void CreateBooks(int count, size_t authorLength) {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName("C:\\BIB.DB");
    s->Create();
    s->Open(RW);
    for (int i = 0; i < count; ++i) {
      auto* r = new TestBook;
      r->m_title = "title " + std::to_string(100 + i);
      r->m_author = std::string(authorLength + size_t(i), 'a');
      s->AddObject(r);
      r->Release();
    }
    s->Commit(0);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  }
  // The store opened on `file` as the disk holds it, no other name left
  // from the run before.
  std::unique_ptr<CDbStore> OpenFresh(const std::vector<BYTE>& file) {
    fs.m_names.clear();
    fs.m_durableNames.clear();
    fs.PutFile("C:\\BIB.DB", file);
    return Open();
  }
  // Commits and answers the steps (writes, flushes, renames) it took.
  long CommitCountingSteps(CDbStore* s) {
    const long before = fs.m_nSteps;
    s->Commit(1);
    return fs.m_nSteps - before;
  }
  // Commits with step k of the commit failing, or the power going there.
  void CommitFailingAt(CDbStore* s, long k, bool cutPower) {
    fs.m_nFailAt = fs.m_nSteps + k;
    fs.m_bCutPower = cutPower;
    s->Commit(1);
  }
  // The file opened again holds `expected` and its free list is sound.
  void ExpectReopenedWith(const Content& expected) {
    auto t = Open();
    EXPECT_EQ(Read(t.get()), expected);
    EXPECT_EQ(CheckFreeList(t.get()), "");
  }
  static TestRecord* Find(CDbStore* s, DWORD id) {
    CDbObjectIdKey key(id);
    return static_cast<TestRecord*>(s->FindObject(TEST_CLASS_BASE, &key, 1, nullptr, nullptr, nullptr));
  }
  // One record's author written over in place with as many `letter`s.
  static void OverwriteAuthor(CDbStore* s, DWORD id, char letter) {
    TestRecord* r = Find(s, id);
    ASSERT_NE(r, nullptr);
    r->m_author = std::string(r->m_author.size(), letter);
    r->SetState(DB_STATE_DIRTY);
    r->Release();
  }
  // The big-endian number at `at` of a journal.
  static size_t JournalNumber(const std::vector<BYTE>& journal, size_t at) {
    return size_t(journal[at]) << 24 | size_t(journal[at + 1]) << 16 | size_t(journal[at + 2]) << 8 | journal[at + 3];
  }
  void Edit(CDbStore* s) {
    // Deletions below the end, so compaction has something to do.
    for (DWORD id : {2u, 3u, 5u, 8u, 13u}) {
      TestRecord* r = Find(s, id);
      ASSERT_NE(r, nullptr);
      s->RemoveObject(r);
      r->Release();
    }
    // A changed sort key and a grown field.
    TestRecord* r = Find(s, 4);
    ASSERT_NE(r, nullptr);
    s->RemoveObject(r);
    r->SetTitle("zzz moved to the end");
    r->m_author = std::string(300, 'g');
    s->AddObject(r);
    r->Release();
    // A field edited in place.
    r = Find(s, 6);
    ASSERT_NE(r, nullptr);
    r->m_author = "edited";
    r->SetState(DB_STATE_DIRTY);
    r->Release();
    // Growth.
    for (int i = 0; i < 12; ++i) {
      auto* n = new TestJournal;
      n->m_title = "new " + std::to_string(i);
      n->m_author = std::string(size_t(20 + i * 7), 'n');
      s->AddObject(n);
      n->Release();
    }
  }
};
}  // namespace

// Rules: J1-J4 and S1-S3 (what a crash or failure at each step leaves), F1
// (a failed commit keeps the edits and the next one writes them).
// Walked twice: with the save making its journal, and with the opening
// having made it ahead (DbAheadMode kInline), which the save then takes.
TEST_F(CrashTest, EveryInterruptedSaveLeavesTheOldOrTheNewFile) {
  ASSERT_NO_FATAL_FAILURE(CreateBooks(20, 10));
  const std::vector<BYTE> oldFile = fs.GetFile("C:\\BIB.DB");
  for (DbAheadMode ahead : {DbAheadMode::kOff, DbAheadMode::kInline}) {
    SCOPED_TRACE(ahead == DbAheadMode::kOff ? "journal made by the save" : "journal made ahead");
    const DbAheadMode aheadBefore = DbSetAheadMode(ahead);
    Content oldContent, newContent;
    long steps = 0;
    {
      auto s = OpenFresh(oldFile);
      oldContent = Read(s.get());
      Edit(s.get());
      steps = CommitCountingSteps(s.get());
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
      newContent = Read(s.get());
    }
    ASSERT_NE(oldContent, newContent);
    ASSERT_GT(steps, 3);
    {
      auto s = Open();
      ASSERT_EQ(Read(s.get()), newContent);
    }
    for (int powerCut = 0; powerCut < 2; ++powerCut) {
      for (long k = 1; k <= steps; ++k) {
        SCOPED_TRACE(testing::Message() << (powerCut ? "power cut" : "failure") << " at step " << k);
        auto s = OpenFresh(oldFile);
        Edit(s.get());
        CommitFailingAt(s.get(), k, powerCut != 0);
        if (!powerCut) {
          // The store kept everything and tries again.
          fs.m_nFailAt = 0;
          // Only the last step, the flush of the folder, may fail after the
          // new file is in place: that commit counts as done.
          if (k < steps) { EXPECT_EQ(s->GetStatus(), DB_STATUS_COMMIT_FAILED); }
          if (s->GetStatus() == DB_STATUS_COMMIT_FAILED) {
            auto check = std::make_unique<CDbStore>();
            check->SetPathName("C:\\BIB.DB");
            EXPECT_THROW(check->Open(RW), CDbException);  // still locked by s
          }
          s->Commit(1);
          EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
          s.reset();
          ExpectReopenedWith(newContent);
          continue;
        }
        s.reset();
        fs.RestoreAfterPowerCut();
        auto t = Open();
        ASSERT_EQ(t->GetStatus(), DB_STATUS_OK);
        Content got = Read(t.get());
        EXPECT_TRUE(got == oldContent || got == newContent);
        EXPECT_EQ(CheckFreeList(t.get()), "");
      }
    }
    DbSetAheadMode(aheadBefore);
  }
}

// Rule J2: the journal holds the changed pages and nothing else.
TEST_F(CrashTest, ASaveJournalsExactlyThePagesWhoseBytesChange) {
  // One field edited in place: the journal beside the file (caught as the
  // power goes off once it is durable) holds the pages that differ between
  // the old and the new file, and no page rewritten with the bytes it had
  // (the header, the rest of the record's node).
  ASSERT_NO_FATAL_FAILURE(CreateBooks(40, 30));
  const std::vector<BYTE> oldFile = fs.GetFile("C:\\BIB.DB");
  auto edit = [&](CDbStore* s) { OverwriteAuthor(s, 30, 'e'); };
  long steps = 0;
  {
    auto s = Open();
    edit(s.get());
    steps = CommitCountingSteps(s.get());
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
  }
  const std::vector<BYTE> newFile = fs.GetFile("C:\\BIB.DB");
  ASSERT_EQ(newFile.size(), oldFile.size());
  std::set<size_t> changed;
  for (size_t i = 0; i < newFile.size(); ++i)
    if (newFile[i] != oldFile[i]) changed.insert(i / 1024);
  ASSERT_FALSE(changed.empty());
  std::vector<BYTE> journal;
  for (long k = 1; k <= steps && journal.empty(); ++k) {
    auto s = OpenFresh(oldFile);
    edit(s.get());
    CommitFailingAt(s.get(), k, true);
    s.reset();
    fs.RestoreAfterPowerCut();
    std::vector<BYTE> j = fs.GetFile("C:\\BIB.DB.jnl");
    if (DbJournalIsWhole(j, nullptr)) journal = j;
  }
  ASSERT_FALSE(journal.empty());
  // "KJNL", version, new length, extent count; extents of position, length
  // and bytes (big-endian numbers).
  auto number = [&](size_t at) { return JournalNumber(journal, at); };
  std::set<size_t> journaled;
  size_t at = 16;
  for (size_t e = 0, count = number(12); e < count; ++e) {
    size_t pos = number(at), n = number(at + 4);
    for (size_t p = pos / 1024; p * 1024 < pos + n; ++p) journaled.insert(p);
    at += 8 + n;
  }
  EXPECT_EQ(journaled, changed);
}

// Rule J5: the journal is spoiled, kept for the next save and written over
// by it, and deleted when the store closes.
TEST_F(CrashTest, ASecondSaveWritingOverTheKeptJournalLeavesTheFirstOrTheSecond) {
  // The journal file of a save stays open for the next save, which writes
  // its own (shorter) journal over it. A failure or a power cut at every
  // step of that second save must leave exactly what the first save left
  // or what the second one makes; never the first journal played over the
  // second save's pages, nor bytes the longer first journal left behind.
  ASSERT_NO_FATAL_FAILURE(CreateBooks(30, 40));
  const std::vector<BYTE> start = fs.GetFile("C:\\BIB.DB");
  auto firstSave = [&](CDbStore* s) { Edit(s); };
  auto secondSave = [&](CDbStore* s) { OverwriteAuthor(s, 7, 's'); };
  Content afterFirst, afterSecond;
  long steps = 0;
  size_t firstJournal = 0;
  std::vector<BYTE> second;  // the second save's journal frame (its first bytes spoiled)
  {
    auto s = Open();
    firstSave(s.get());
    s->Commit(1);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    afterFirst = Read(s.get());
    firstJournal = fs.GetFile("C:\\BIB.DB.jnl").size();
    secondSave(s.get());
    steps = CommitCountingSteps(s.get());
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    afterSecond = Read(s.get());
    second = fs.GetFile("C:\\BIB.DB.jnl");
  }
  ASSERT_NE(afterFirst, afterSecond);
  // The frame: header, extents (position, length, bytes), checksum, "KEND".
  auto number = [&](size_t at) { return JournalNumber(second, at); };
  size_t frame = 16;
  for (size_t e = 0, count = number(12); e < count; ++e) frame += 8 + number(frame + 4);
  frame += 12;
  ASSERT_EQ(second.size(), firstJournal);  // written over in place
  ASSERT_LT(frame, firstJournal);          // and followed by the first one's bytes
  EXPECT_FALSE(fs.Exists("C:\\BIB.DB.jnl"));  // gone with the store
  for (int powerCut = 0; powerCut < 2; ++powerCut) {
    for (long k = 1; k <= steps; ++k) {
      SCOPED_TRACE(testing::Message() << (powerCut ? "power cut" : "failure") << " at step " << k);
      auto s = OpenFresh(start);
      firstSave(s.get());
      s->Commit(1);
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
      secondSave(s.get());
      CommitFailingAt(s.get(), k, powerCut != 0);
      if (!powerCut) {
        fs.m_nFailAt = 0;
        if (s->GetStatus() == DB_STATUS_COMMIT_FAILED) s->Commit(1);
        EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
        s.reset();
        ExpectReopenedWith(afterSecond);
        continue;
      }
      s.reset();
      fs.RestoreAfterPowerCut();
      // Once the second journal is durable, the second save is not lost.
      std::vector<BYTE> j = fs.GetFile("C:\\BIB.DB.jnl");
      bool secondDurable = j.size() >= frame && memcmp(j.data(), "KJNL", 4) == 0 &&
                           std::equal(second.begin() + 4, second.begin() + long(frame), j.begin() + 4);
      auto t = Open();
      ASSERT_EQ(t->GetStatus(), DB_STATUS_OK);
      Content got = Read(t.get());
      if (secondDurable) EXPECT_EQ(got, afterSecond);
      else EXPECT_TRUE(got == afterFirst || got == afterSecond);
      EXPECT_EQ(CheckFreeList(t.get()), "");
    }
  }
}

// A save that fails for want of disk space, at any write of it or with any
// number of bytes free, and is reported as failed, leaves the file exactly
// as it was: also when the store is then closed, or the power goes at once
// (no journal of the failed save is played in later). A save that works
// leaves the new file.
// Rules: F1 (the failed commit aborted), F2 (a failure while the journal's
// pages go in puts the old bytes back and spoils the journal durably).
TEST_F(CrashTest, ASaveThatFailsOnAFullDiskLeavesTheFileAsItWas) {
  ASSERT_NO_FATAL_FAILURE(CreateBooks(20, 10));
  const std::vector<BYTE> oldFile = fs.GetFile("C:\\BIB.DB");
  Content oldContent, newContent;
  long steps = 0;
  size_t needed = 0;  // bytes the successful save used beyond the old file
  {
    auto s = Open();
    oldContent = Read(s.get());
    Edit(s.get());
    steps = CommitCountingSteps(s.get());
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    newContent = Read(s.get());
    needed = fs.GetFile("C:\\BIB.DB").size() + fs.GetFile("C:\\BIB.DB.jnl").size();
  }
  ASSERT_GT(fs.GetFile("C:\\BIB.DB").size(), oldFile.size());  // the save grows the file
  struct Run {
    long failAt;       // fail this step of the save (0: none)
    size_t diskBytes;  // the disk's size (0: no limit)
  };
  std::vector<Run> runs;
  for (long k = 1; k <= steps; ++k) runs.push_back({k, 0});
  for (size_t bytes = oldFile.size(); bytes <= needed + 64; bytes += 61) runs.push_back({0, bytes});
  int failed = 0;
  for (const Run& run : runs) {
    for (int thenCut = 0; thenCut < 2; ++thenCut) {
      SCOPED_TRACE(testing::Message() << "failing step " << run.failAt << ", disk of " << run.diskBytes
                                      << " bytes" << (thenCut ? ", then the power goes" : ""));
      fs.m_nDiskBytes = 0;
      auto s = OpenFresh(oldFile);
      Edit(s.get());
      fs.m_nDiskBytes = run.diskBytes;
      if (run.failAt) fs.m_nFailAt = fs.m_nSteps + run.failAt;
      s->Commit(1);
      fs.m_nFailAt = 0;
      const bool ok = s->GetStatus() == DB_STATUS_OK;
      if (!ok) {
        ++failed;
        EXPECT_EQ(s->GetStatus(), DB_STATUS_COMMIT_FAILED);
        EXPECT_TRUE(fs.GetFile("C:\\BIB.DB") == oldFile);
      }
      if (thenCut) {
        fs.m_nFailAt = fs.m_nSteps + 1;
        fs.m_bCutPower = true;
        fs.Step();
        s.reset();
        fs.RestoreAfterPowerCut();
        fs.m_bCutPower = false;
      } else {
        s.reset();
      }
      fs.m_nDiskBytes = 0;
      auto t = Open();
      ASSERT_EQ(t->GetStatus(), DB_STATUS_OK);
      EXPECT_EQ(Read(t.get()), ok ? newContent : oldContent);
      if (!ok) { EXPECT_TRUE(fs.GetFile("C:\\BIB.DB") == oldFile); }
    }
  }
  EXPECT_GT(failed, 0);
}

namespace {
// The test's memory file system under a layer that counts the bytes read
// from its files and, while `viewShown`, shows a file read-only as the
// Win32 layer's view does (a copy of its bytes when first asked; the kit
// writes no file outside a commit, and the view is taken away before one).
// Everything else passes straight through.
struct ReadCountingFileSystem : CDbFileSystem {
  CDbFileSystem* under = nullptr;
  size_t bytesRead = 0;
  bool viewShown = false;
  struct CountedFile : CDbFile {
    std::unique_ptr<CDbFile> f;
    ReadCountingFileSystem* fs = nullptr;
    std::vector<BYTE> view;
    bool viewTaken = false;
    LONG Read(DWORD pos, void* buffer, DWORD n, DWORD* got) override {
      LONG e = f->Read(pos, buffer, n, got);
      fs->bytesRead += *got;
      return e;
    }
    const BYTE* MapForReading(DWORD* length) override {
      *length = 0;
      if (!fs->viewShown) return nullptr;
      if (!viewTaken) {
        viewTaken = true;
        DWORD size = 0, got = 0;
        if (f->GetSize(&size) || !size) return nullptr;
        view.resize(size);
        if (f->Read(0, view.data(), size, &got) || got != size) view.clear();
      }
      *length = DWORD(view.size());
      return view.empty() ? nullptr : view.data();
    }
    LONG Write(DWORD pos, const void* data, DWORD n) override { return f->Write(pos, data, n); }
    LONG SetSize(DWORD size) override { return f->SetSize(size); }
    LONG GetSize(DWORD* size) override { return f->GetSize(size); }
    LONG Flush() override { return f->Flush(); }
    LONG LockExclusive() override { return f->LockExclusive(); }
  };
  std::unique_ptr<CDbFile> Open(const std::string& path, BOOL write, BOOL create, LONG* err) override {
    std::unique_ptr<CDbFile> f = under->Open(path, write, create, err);
    if (!f) return f;
    auto counted = std::make_unique<CountedFile>();
    counted->f = std::move(f);
    counted->fs = this;
    return counted;
  }
  BOOL Exists(const std::string& path) override { return under->Exists(path); }
  BOOL NameInUse(const std::string& path) override { return under->NameInUse(path); }
  LONG Delete(const std::string& path) override { return under->Delete(path); }
  LONG Replace(const std::string& from, const std::string& to) override { return under->Replace(from, to); }
  LONG FlushFolderOf(const std::string& path) override { return under->FlushFolderOf(path); }
};
}  // namespace

// A save of a few changed bytes into a file of many chunks, read through
// its view before the save, takes from the file only the pages it changes,
// not the whole 64 KB chunks they lie in, and still leaves the old or the
// new file at every step it can fail or lose its power at. (The view is
// taken away for the save, so what the save takes is read and counted.)
// Rules: J2 (the changed pages journaled), J4 and F2 (the old bytes of each
// page put back after a failure), on chunks held only in part.
TEST_F(CrashTest, ASaveIntoChunksHeldInPartReadsOnlyItsPagesAndLeavesTheOldOrTheNewFile) {
  DbViewScope view;
  ASSERT_NO_FATAL_FAILURE(CreateBooks(700, 1000));
  const std::vector<BYTE> oldFile = fs.GetFile("C:\\BIB.DB");
  ASSERT_GT(oldFile.size(), size_t(16 * 65536));  // (the view's threshold)
  ReadCountingFileSystem counting;
  counting.under = &fs;
  DbSetFileSystem(&counting);
  // Two authors far apart written over in place, and one book's sort text
  // changed (its entry moves in the sort index).
  // The store opened with its file's view shown, edited, and the view
  // taken away for the save.
  auto edit = [&](CDbStore* s) {
    OverwriteAuthor(s, 40, 'e');
    OverwriteAuthor(s, 650, 'f');
    TestRecord* r = Find(s, 300);
    ASSERT_NE(r, nullptr);
    s->RemoveObject(r);
    r->SetTitle("title 100 moved");
    s->AddObject(r);
    r->Release();
    counting.viewShown = false;
  };
  auto openShown = [&](const std::vector<BYTE>* file) {
    counting.viewShown = true;
    return file ? OpenFresh(*file) : Open();
  };
  Content oldContent, newContent;
  long steps = 0;
  size_t commitRead = 0;
  {
    auto s = Open();
    oldContent = Read(s.get());
    s->Close(0);
    s = openShown(nullptr);
    ASSERT_NO_FATAL_FAILURE(edit(s.get()));
    const size_t before = counting.bytesRead;
    steps = CommitCountingSteps(s.get());
    commitRead = counting.bytesRead - before;
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    newContent = Read(s.get());
  }
  ASSERT_NE(oldContent, newContent);
  const std::vector<BYTE> newFile = fs.GetFile("C:\\BIB.DB");
  size_t changedPages = 0;
  for (size_t p = 0; p * 1024 < std::max(newFile.size(), oldFile.size()); ++p) {
    const size_t end = (p + 1) * 1024;
    if (end > newFile.size() || end > oldFile.size() ||
        memcmp(newFile.data() + p * 1024, oldFile.data() + p * 1024, 1024) != 0)
      ++changedPages;
  }
  ASSERT_GT(changedPages, 0u);
  // The pages the save wrote, and a few more it read to write them; before,
  // every chunk written into was read whole (64 pages each).
  EXPECT_LE(commitRead, 2 * changedPages * 1024) << changedPages << " pages changed";
  for (int powerCut = 0; powerCut < 2; ++powerCut) {
    for (long k = 1; k <= steps; ++k) {
      SCOPED_TRACE(testing::Message() << (powerCut ? "power cut" : "failure") << " at step " << k);
      auto s = openShown(&oldFile);
      ASSERT_NO_FATAL_FAILURE(edit(s.get()));
      CommitFailingAt(s.get(), k, powerCut != 0);
      if (!powerCut) {
        fs.m_nFailAt = 0;
        if (s->GetStatus() == DB_STATUS_COMMIT_FAILED) {
          EXPECT_TRUE(fs.GetFile("C:\\BIB.DB") == oldFile);
          s->Commit(1);
        }
        EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
        EXPECT_EQ(Read(s.get()), newContent);
        s.reset();
        EXPECT_TRUE(fs.GetFile("C:\\BIB.DB") == newFile);
        continue;
      }
      s.reset();
      fs.RestoreAfterPowerCut();
      fs.m_bCutPower = false;
      auto t = Open();
      ASSERT_EQ(t->GetStatus(), DB_STATUS_OK);
      Content got = Read(t.get());
      EXPECT_TRUE(got == oldContent || got == newContent);
      t.reset();
      const std::vector<BYTE> now = fs.GetFile("C:\\BIB.DB");
      EXPECT_TRUE(now == oldFile || now == newFile);
    }
  }
  DbSetFileSystem(&fs);
}

// Rule J2, to the byte: an extent of the journal begins and ends with a
// byte the save changes (a record rewritten whole for one field, a node
// for one entry, journal what differs, not whole pages), so the journal,
// its checksum and the database's writes are no longer than that; and the
// journal written in by the next opening gives the new file.
TEST_F(CrashTest, AJournalsExtentsBeginAndEndWithChangedBytes) {
  struct Case {
    const char* what;
    std::function<void(CDbStore*)> edit;
  };
  const Case cases[] = {
      {"a field written over in place", [](CDbStore* s) { OverwriteAuthor(s, 30, 'e'); }},
      {"a sort text changed (its entry moves)",
       [](CDbStore* s) {
         TestRecord* r = Find(s, 12);
         ASSERT_NE(r, nullptr);
         s->RemoveObject(r);
         r->SetTitle("title 999 moved");
         s->AddObject(r);
         r->Release();
       }},
      {"records removed and one grown", [this](CDbStore* s) { Edit(s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs.m_names.clear();
    fs.m_durableNames.clear();
    ASSERT_NO_FATAL_FAILURE(CreateBooks(40, 30));
    const std::vector<BYTE> oldFile = fs.GetFile("C:\\BIB.DB");
    long steps = 0;
    {
      auto s = Open();
      ASSERT_NO_FATAL_FAILURE(c.edit(s.get()));
      steps = CommitCountingSteps(s.get());
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    }
    const std::vector<BYTE> newFile = fs.GetFile("C:\\BIB.DB");
    std::vector<BYTE> journal;
    for (long k = 1; k <= steps && journal.empty(); ++k) {
      auto s = OpenFresh(oldFile);
      ASSERT_NO_FATAL_FAILURE(c.edit(s.get()));
      CommitFailingAt(s.get(), k, true);
      s.reset();
      fs.RestoreAfterPowerCut();
      std::vector<BYTE> j = fs.GetFile("C:\\BIB.DB.jnl");
      if (DbJournalIsWhole(j, nullptr)) journal = j;
    }
    ASSERT_FALSE(journal.empty());
    auto changedAt = [&](size_t i) { return i >= oldFile.size() || i >= newFile.size() || oldFile[i] != newFile[i]; };
    size_t at = 16;
    for (size_t e = 0, count = JournalNumber(journal, 12); e < count; ++e) {
      const size_t pos = JournalNumber(journal, at), n = JournalNumber(journal, at + 4);
      ASSERT_GT(n, 0u);
      EXPECT_TRUE(changedAt(pos)) << "extent at " << pos;
      EXPECT_TRUE(changedAt(pos + n - 1)) << "extent at " << pos << " ending at " << pos + n;
      at += 8 + n;
    }
    // The opening writes the journal in (the power went after it was
    // durable): the file it leaves is the new one.
    fs.PutFile("C:\\BIB.DB.jnl", journal);
    fs.PutFile("C:\\BIB.DB", oldFile);
    Open().reset();
    EXPECT_TRUE(fs.GetFile("C:\\BIB.DB") == newFile);
  }
}

// Rule F2 where the old bytes are not whole pages of the file: a save
// that changes the file's partial last page, and one that shortens the file
// (the bytes cut off are old bytes too). The old bytes J4 keeps for a
// failure come from the chunks, as for every other page, so the save reads
// nothing back from the file; a failure at any step of it (the database's
// flush after the cut included) puts exactly those bytes back: the file is
// the old one, whole, and a reopening shows the old content.
TEST_F(CrashTest, ASaveOfBytesBeyondWholePagesReadsNothingBackAndAFailurePutsThemBack) {
  struct Case {
    const char* what;
    int books;
    int authorLength;
    std::function<void(CDbStore*)> edit;
    std::function<void(const std::vector<BYTE>& oldFile, const std::vector<BYTE>& newFile)> saved;
  };
  const Case cases[] = {
      {"the partial last page changed", 12, 30, [](CDbStore* s) { OverwriteAuthor(s, 12, 'z'); },  // the last record
       [](const std::vector<BYTE>& oldFile, const std::vector<BYTE>& newFile) {
         const size_t lastPage = oldFile.size() / 1024 * 1024;
         ASSERT_NE(lastPage, oldFile.size());  // the last page is partial
         ASSERT_EQ(newFile.size(), oldFile.size());
         ASSERT_NE(memcmp(newFile.data() + lastPage, oldFile.data() + lastPage, oldFile.size() - lastPage), 0);
       }},
      {"the last records removed: the compacting save cuts the file's end", 60, 40,
       [](CDbStore* s) {
         for (DWORD id = 41; id <= 60; ++id) {
           TestRecord* r = Find(s, id);
           ASSERT_NE(r, nullptr);
           s->RemoveObject(r);
           r->Release();
         }
       },
       [](const std::vector<BYTE>& oldFile, const std::vector<BYTE>& newFile) {
         ASSERT_LT(newFile.size(), oldFile.size());
       }},
  };
  ReadCountingFileSystem counting;
  counting.under = &fs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs.m_names.clear();
    fs.m_durableNames.clear();
    DbSetFileSystem(&fs);
    ASSERT_NO_FATAL_FAILURE(CreateBooks(c.books, c.authorLength));
    const std::vector<BYTE> oldFile = fs.GetFile("C:\\BIB.DB");
    DbSetFileSystem(&counting);
    Content oldContent;
    long steps = 0;
    {
      auto s = Open();
      oldContent = Read(s.get());
      ASSERT_NO_FATAL_FAILURE(c.edit(s.get()));
      const size_t before = counting.bytesRead;
      steps = CommitCountingSteps(s.get());
      EXPECT_EQ(counting.bytesRead - before, 0u);
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    }
    ASSERT_NO_FATAL_FAILURE(c.saved(oldFile, fs.GetFile("C:\\BIB.DB")));
    int failedSaves = 0;
    for (long k = 1; k <= steps; ++k) {
      SCOPED_TRACE(testing::Message() << "failure at step " << k);
      auto s = OpenFresh(oldFile);
      ASSERT_NO_FATAL_FAILURE(c.edit(s.get()));
      CommitFailingAt(s.get(), k, false);
      fs.m_nFailAt = 0;
      if (s->GetStatus() != DB_STATUS_COMMIT_FAILED) continue;
      ++failedSaves;
      s.reset();  // closed without a save: the old file stays
      EXPECT_TRUE(fs.GetFile("C:\\BIB.DB") == oldFile);
      ExpectReopenedWith(oldContent);
    }
    EXPECT_GT(failedSaves, 0);
  }
  DbSetFileSystem(&fs);
}
