// Kit documents through the framework: File New, Open, Save and Save As on a
// database, the save question on close, failed opens and saves reported
// with the framework's messages, and the ring of kit documents.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "objectstore/DbFileLayer.h"
#include "objectstore/DbStore.h"
#include "objectstore/mfc/tests/BindingFixture.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/faults.h"
#include "platform/win32/kernel/files.h"

namespace {
typedef BindingTest DocumentBindingTest;
typedef std::vector<std::string> Titles;

// Whether a process could take the whole file for itself: a store left
// half-open would still hold its lock (or at least its handle).
bool CanLockExclusively(const char* path) {
  HANDLE h = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BOOL locked = ::LockFile(h, 0, 0, 0xFFFFFFFFu, 0);
  if (locked) ::UnlockFile(h, 0, 0, 0xFFFFFFFFu, 0);
  ::CloseHandle(h);
  return locked != FALSE;
}
}  // namespace

TEST_F(DocumentBindingTest, NewSaveCloseAndOpenThroughTheFileCommands) {
  Command(ID_FILE_NEW);
  CTestDbDoc* doc = TopDoc();
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetStore(), nullptr);
  EXPECT_EQ(g_currentStore, doc->GetStore());
  EXPECT_FALSE(doc->GetStore()->IsOpen()) << "a new database has no file before its first save";
  doc->AddBook("beta");
  doc->AddBook("alpha");

  // Saving the untitled document asks for a name, creates the file and commits.
  script.AnswerFileDialog("S:\\FIRST.BIB");
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_STREQ(doc->GetPathName(), "S:\\FIRST.BIB");
  EXPECT_STREQ(doc->GetTitle(), "FIRST.BIB");
  EXPECT_TRUE(doc->GetStore()->IsOpen());
  EXPECT_TRUE(fx.ShownBoxes().empty());

  // An edit, then Save again: no prompt, same file.
  doc->AddBook("gamma");
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(doc->IsModified());

  // Closing an unmodified document asks nothing and gives the file back.
  doc->Frame()->PostMessage(WM_CLOSE);
  fx.RunApp();
  EXPECT_TRUE(fx.ShownBoxes().empty());
  EXPECT_EQ(app.GetOpenDocumentCount(), 0);
  EXPECT_EQ(g_currentStore, nullptr);
  EXPECT_EQ(TopDoc(), nullptr);
  EXPECT_TRUE(CanLockExclusively("S:\\FIRST.BIB"));

  script.AnswerFileDialog("S:\\first.bib");
  Command(ID_FILE_OPEN);
  doc = TopDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Titles(), (Titles{"alpha", "beta", "gamma"}));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->GetStore()->IsReadOnly());
  // While it is open, the file is the document's alone.
  EXPECT_FALSE(CanLockExclusively("S:\\FIRST.BIB"));
}

TEST_F(DocumentBindingTest, SaveAsWritesACompleteDatabaseAndLeavesTheOldFile) {
  MakeFile("S:\\OLD.BIB", {"kept"});
  const auto before = HostBytes("OLD.BIB");
  CTestDbDoc* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\OLD.BIB"));
  ASSERT_NE(doc, nullptr);
  doc->AddBook("added");
  script.AnswerFileDialog("S:\\NEW.BIB");
  Command(ID_FILE_SAVE_AS);
  EXPECT_STREQ(doc->GetPathName(), "S:\\NEW.BIB");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(HostBytes("OLD.BIB"), before);
  // Later saves go to the new name.
  doc->AddBook("later");
  Command(ID_FILE_SAVE);
  EXPECT_EQ(HostBytes("OLD.BIB"), before);
  doc->OnCloseDocument();

  for (const char* path : {"S:\\NEW.BIB", "S:\\OLD.BIB"}) {
    doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr) << path;
    EXPECT_EQ(doc->Titles(), path[3] == 'N' ? (Titles{"added", "kept", "later"}) : (Titles{"kept"}));
    doc->OnCloseDocument();
  }
}

TEST_F(DocumentBindingTest, OpeningAMissingPathCreatesAnEmptyWritableDatabase) {
  CTestDbDoc* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\FRESH.BIB"));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->GetStore()->IsOpen());
  EXPECT_FALSE(doc->GetStore()->IsReadOnly());
  EXPECT_TRUE(doc->Titles().empty());
  EXPECT_EQ(access(Host("FRESH.BIB").c_str(), F_OK), 0);
  doc->AddBook("one");
  Command(ID_FILE_SAVE);
  doc->OnCloseDocument();
  doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\FRESH.BIB"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Titles(), (Titles{"one"}));
}

TEST_F(DocumentBindingTest, ClosingAModifiedDocumentAsksWhetherToSave) {
  struct Case {
    int answer;
    bool staysOpen;
    Titles onDisk;
  } cases[] = {
      {IDCANCEL, true, {"first"}},
      {IDNO, false, {"first"}},
      {IDYES, false, {"first", "second"}},
  };
  MakeFile("S:\\ASK.BIB", {"first"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    CTestDbDoc* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\ASK.BIB"));
    ASSERT_NE(doc, nullptr);
    doc->AddBook("second");
    fx.AnswerMessageBoxes({c.answer});
    size_t shown = fx.ShownBoxes().size();
    doc->Frame()->PostMessage(WM_CLOSE);
    fx.RunApp();
    ASSERT_EQ(fx.ShownBoxes().size(), shown + 1);
    EXPECT_EQ(fx.ShownBoxes().back().text, "Save changes to ASK.BIB?");
    EXPECT_EQ(app.GetOpenDocumentCount(), c.staysOpen ? 1 : 0);
    if (c.staysOpen) {
      // Cancel keeps the document, its edit and its file.
      EXPECT_TRUE(doc->IsModified());
      EXPECT_EQ(doc->Titles(), (Titles{"first", "second"}));
      EXPECT_EQ(g_currentStore, doc->GetStore());
      doc->OnCloseDocument();
    }
    doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\ASK.BIB"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Titles(), c.onDisk);
    doc->OnCloseDocument();
    // Put the file back for the next answer.
    MakeFile("S:\\ASK.BIB", {"first"});
  }
}

TEST_F(DocumentBindingTest, FailedOpenShowsTheFrameworkMessageAndKeepsNoStore) {
  MakeFile("S:\\HELD.BIB", {"x"});
  MakeFile("S:\\DAMAGED.BIB", {"x"});
  {
    // An unknown format version in the header.
    int fd = ::open(Host("DAMAGED.BIB").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const unsigned char version[4] = {0, 0, 0x09, 0x99};
    ASSERT_EQ(::pwrite(fd, version, 4, 20), 4);
    ::close(fd);
  }
  const auto damaged = HostBytes("DAMAGED.BIB");
  ASSERT_EQ(::mkdir(Host("FOLDER.BIB").c_str(), 0755), 0);
  CDbStore holder;  // another window holding a file
  holder.SetPathName("S:\\HELD.BIB");
  holder.Open(GENERIC_READ | GENERIC_WRITE);
  ASSERT_TRUE(holder.IsOpen());
  struct Case {
    const char* path;
    std::string message;
  } cases[] = {
      {"S:\\DAMAGED.BIB", "Unexpected file format."},
      {"S:\\HELD.BIB", "Unable to read from S:\\HELD.BIB, it is opened by someone else."},
      {"S:\\NO\\SUCH\\FOLDER.BIB", "S:\\NO\\SUCH\\FOLDER.BIB was not found."},
      // A folder is not a file someone else holds.
      {"S:\\FOLDER.BIB", "S:\\FOLDER.BIB is a folder, not a file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    size_t shown = fx.ShownBoxes().size();
    EXPECT_EQ(app.OpenDocumentFile(c.path), nullptr);
    fx.RunApp();
    ASSERT_EQ(fx.ShownBoxes().size(), shown + 1);
    EXPECT_EQ(fx.ShownBoxes().back().text, c.message);
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    EXPECT_EQ(TopDoc(), nullptr);
    EXPECT_EQ(g_currentStore, nullptr);
  }
  // The damaged file is untouched and nothing holds it.
  EXPECT_EQ(HostBytes("DAMAGED.BIB"), damaged);
  EXPECT_TRUE(CanLockExclusively("S:\\DAMAGED.BIB"));
  EXPECT_EQ(access(Host("NO").c_str(), F_OK), -1);
}

TEST_F(DocumentBindingTest, FailedSaveIsReportedKeepsTheEditAndTheOldFile) {
  CDbMemoryFileSystem mem;
  DbSetFileSystem(&mem);
  CTestDbDoc* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\MEM.BIB"));
  ASSERT_NE(doc, nullptr);
  doc->AddBook("saved");
  Command(ID_FILE_SAVE);
  ASSERT_FALSE(doc->IsModified());
  const auto before = mem.GetFile("S:\\MEM.BIB");

  doc->AddBook("pending");
  mem.m_nSteps = 0;
  mem.m_nFailAt = 2;  // the disk fills up in the middle of the save
  Command(ID_FILE_SAVE);
  ASSERT_FALSE(fx.ShownBoxes().empty());
  EXPECT_EQ(fx.ShownBoxes().back().text, "Destination disk drive is full.");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(mem.GetFile("S:\\MEM.BIB"), before);

  // With room again, the next save writes the edit.
  mem.m_nFailAt = 0;
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(doc->IsModified());
  doc->OnCloseDocument();
  doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\MEM.BIB"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Titles(), (Titles{"pending", "saved"}));
  doc->OnCloseDocument();
  DbSetFileSystem(nullptr);
}

TEST_F(DocumentBindingTest, ReadOnlyDocumentsRefuseToSave) {
  MakeFile("S:\\RO.BIB", {"only"});
  const auto before = HostBytes("RO.BIB");
  CDbDocMFC::s_bDefaultReadOnly = TRUE;
  CTestDbDoc* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\RO.BIB"));
  CDbDocMFC::s_bDefaultReadOnly = FALSE;
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->GetStore()->IsReadOnly());
  doc->SetModified(TRUE);
  Command(ID_FILE_SAVE);
  ASSERT_FALSE(fx.ShownBoxes().empty());
  EXPECT_EQ(fx.ShownBoxes().back().text, "Unable to write to S:\\RO.BIB, it is read-only or opened by someone else.");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(HostBytes("RO.BIB"), before);
  doc->SetModified(FALSE);
}

TEST_F(DocumentBindingTest, RingOrderFollowsCreationAndRaisingByTheCurrentStore) {
  Command(ID_FILE_NEW);
  CTestDbDoc* a = TopDoc();
  Command(ID_FILE_NEW);
  CTestDbDoc* b = TopDoc();
  Command(ID_FILE_NEW);
  CTestDbDoc* c = TopDoc();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(c->GetDocumentNumber(), b->GetDocumentNumber() + 1);
  EXPECT_EQ(CDbDocumentBase::GetDbDocument(1), c);
  EXPECT_EQ(CDbDocumentBase::GetDbDocument(4), nullptr);
  EXPECT_EQ(CDbDocumentBase::GetDbDocument(0), nullptr);
  // Each of the three is in the ring once.
  std::set<CDbDocumentBase*> seen;
  for (int i = 1; i <= 3; ++i) seen.insert(CDbDocumentBase::GetDbDocument(i));
  EXPECT_EQ(seen, (std::set<CDbDocumentBase*>{a, b, c}));

  // Making a store current raises its document.
  CDbDocumentBase::SetCurrentStore(a->GetStore());
  EXPECT_EQ(g_currentStore, a->GetStore());
  EXPECT_EQ(CDbDocumentBase::GetDbDocument(1), a);
  // Every public store operation makes its store current for its duration
  // only; the document of the current store stays on top.
  b->AddBook("x");
  EXPECT_EQ(g_currentStore, a->GetStore());

  // A new store given to a document whose store is current becomes current.
  auto* replacement = new CDbStore;
  CDbStore* old = a->GetStore();
  a->SetStore(replacement);
  EXPECT_EQ(g_currentStore, replacement);
  delete old;

  // Closing the document of the current store leaves no current store.
  a->OnCloseDocument();
  EXPECT_EQ(g_currentStore, nullptr);
  EXPECT_EQ(CDbDocumentBase::GetDbDocument(3), nullptr);
  seen.clear();
  for (int i = 1; i <= 2; ++i) seen.insert(CDbDocumentBase::GetDbDocument(i));
  EXPECT_EQ(seen, (std::set<CDbDocumentBase*>{b, c}));
  b->SetModified(FALSE);
}

// A save the folder refuses (it takes no new file: not the journal of a save
// in place, nor the new copy of a Save As, nor a new database) says the
// folder is read-only for the user, as the framework's document saves do; a
// denial with something in the way of the new file keeps the general
// message. The refusals are made by the kernel, so the test means the same
// whoever runs it. Nothing is written; once the folder takes files again, the
// save goes through.
TEST_F(DocumentBindingTest, ASaveTheFolderRefusesSaysTheFolderIsReadOnly) {
  ASSERT_EQ(::mkdir(Host("CLASS").c_str(), 0755), 0);
  const char* folderReadOnly = "Unable to write to %s. The classroom folder is read-only for you.";
  const char* general = "Unable to write to %s, it is read-only or opened by someone else.";
  struct Case {
    const char* what;
    bool opened;       // the document is OLD.BIB (else a new, untitled one)
    DWORD error;       // what the kernel answers a new file in the folder (0: nothing)
    const char* path;  // saved to
    const char* blocker;  // a folder holding the new file's name, or null
    const char* text;     // %s: the path saved to
  };
  const Case cases[] = {
      {"save in place", true, ERROR_ACCESS_DENIED, "S:\\CLASS\\OLD.BIB", nullptr, folderReadOnly},
      {"save in place, write-protected", true, ERROR_WRITE_PROTECT, "S:\\CLASS\\OLD.BIB", nullptr, folderReadOnly},
      {"Save As a new name", true, ERROR_ACCESS_DENIED, "S:\\CLASS\\NEW.BIB", nullptr, folderReadOnly},
      {"Save As over another file", true, ERROR_ACCESS_DENIED, "S:\\CLASS\\OTHER.BIB", nullptr, folderReadOnly},
      {"first save of a new one", false, ERROR_ACCESS_DENIED, "S:\\CLASS\\FIRST.BIB", nullptr, folderReadOnly},
      {"journal's name taken", true, 0, "S:\\CLASS\\OLD.BIB", "CLASS/OLD.BIB.jnl", general},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile("S:\\CLASS\\OLD.BIB", {"kept"});
    MakeFile("S:\\CLASS\\OTHER.BIB", {"other"});
    const auto old = HostBytes("CLASS/OLD.BIB"), other = HostBytes("CLASS/OTHER.BIB");
    // The folder refuses from before the opening (which, on a local drive,
    // makes the file a save in place journals into).
    if (c.blocker) { ASSERT_EQ(::mkdir(Host(c.blocker).c_str(), 0755), 0); }
    if (c.error) KernelFailFileCreationForTests("S:\\CLASS", c.error);
    CTestDbDoc* doc;
    if (c.opened) {
      doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\CLASS\\OLD.BIB"));
    } else {
      Command(ID_FILE_NEW);
      doc = TopDoc();
    }
    ASSERT_NE(doc, nullptr);
    doc->AddBook("pending");
    const size_t shown = fx.ShownBoxes().size();
    const BOOL saved = doc->OnSaveDocument(c.path);
    KernelFailFileCreationForTests(nullptr, 0);
    EXPECT_FALSE(saved);
    char expected[512];
    std::snprintf(expected, sizeof expected, c.text, c.path);
    ASSERT_EQ(fx.ShownBoxes().size(), shown + 1);
    EXPECT_EQ(fx.ShownBoxes().back().text, expected);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(HostBytes("CLASS/OLD.BIB"), old);
    EXPECT_EQ(HostBytes("CLASS/OTHER.BIB"), other);
    EXPECT_NE(::access(Host("CLASS/NEW.BIB").c_str(), F_OK), 0);
    EXPECT_NE(::access(Host("CLASS/FIRST.BIB").c_str(), F_OK), 0);
    if (c.blocker) { ASSERT_EQ(::rmdir(Host(c.blocker).c_str()), 0); }
    // The folder takes files again: the same save goes through.
    EXPECT_TRUE(doc->OnSaveDocument(c.path));
    EXPECT_FALSE(doc->IsModified());
    doc->OnCloseDocument();
    for (const char* made : {"CLASS/NEW.BIB", "CLASS/FIRST.BIB"}) ::unlink(Host(made).c_str());
  }
}

namespace {
// The names and bytes of every file in a host folder.
std::map<std::string, std::vector<unsigned char>> Listing(const std::string& folder) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// A journal whose frame and checksum hold, of a save that changed no byte
// of a file of `length` bytes: what a station that stopped during a save
// leaves beside the file, as the opening sees it.
std::vector<unsigned char> WholeJournal(DWORD length) {
  std::vector<unsigned char> j = {'K', 'J', 'N', 'L', 0, 0, 0, 1};
  for (int i = 3; i >= 0; --i) j.push_back(static_cast<unsigned char>(length >> (8 * i)));
  for (int i = 0; i < 4; ++i) j.push_back(0);  // no extents
  uint64_t h = 1469598103934665603ull;
  for (unsigned char b : j) h = (h ^ b) * 1099511628211ull;
  for (int i = 7; i >= 0; --i) j.push_back(static_cast<unsigned char>(h >> (8 * i)));
  for (char c : {'K', 'E', 'N', 'D'}) j.push_back(static_cast<unsigned char>(c));
  return j;
}

void PutHostFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
}  // namespace

// A database the user may not or cannot change where it lies opens
// read-only, or is refused with its real reason: nothing is made, locked or
// removed beside it (no journal), a journal a stopped station left stays
// for a station that may write, and the folder's files keep their names and
// bytes. A save of what opened read-only is refused and writes nothing.
TEST_F(DocumentBindingTest, FilesTheUserMayNotChangeOpenReadOnlyAndLeaveTheirFolderAsItWas) {
  enum Outcome { ReadOnly, Refused };
  struct Case {
    const char* what;
    const char* folder;      // under the scratch drive's folder
    const char* path;        // opened
    const char* journal;     // what lies beside the file as NAME.BIB.jnl: "whole", "torn" or null
    Outcome outcome;
    const char* message;     // for a refusal; %s: the path
  };
  const Case cases[] = {
      {"the course CD", "CD", "D:\\CDBIB.BIB", nullptr, ReadOnly, nullptr},
      {"a read-only file system", "ROFS", "S:\\ROFS\\MOUNTED.BIB", nullptr, ReadOnly, nullptr},
      {"a folder without write rights", "LOCKED", "S:\\LOCKED\\RIGHTS.BIB", nullptr, ReadOnly, nullptr},
      {"a read-only file", "PLAIN", "S:\\PLAIN\\RO.BIB", nullptr, ReadOnly, nullptr},
      {"the class's DOCS folder for a student", "DOCS", "S:\\DOCS\\HANDOUT.BIB", nullptr, ReadOnly, nullptr},
      {"DOCS, with a torn journal another station left", "DOCS", "S:\\DOCS\\HANDOUT.BIB", "torn", ReadOnly, nullptr},
      {"DOCS, with a whole journal another station left", "DOCS", "S:\\DOCS\\HANDOUT.BIB", "whole", Refused,
       "Unable to read from %s: a save of it was cut short when a computer stopped. Open it where you may change "
       "it, and that save is finished first."},
      {"another station holding it", "HELD", "S:\\HELD\\SHARED.BIB", nullptr, Refused,
       "Unable to read from %s, it is opened by someone else."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Host(c.folder);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string name = std::string(c.path).substr(std::string(c.path).rfind('\\') + 1);
    const std::string made = std::string("S:\\") + c.folder + "\\" + name;
    MakeFile(made.c_str(), {"kept"});
    if (c.journal) {
      const auto db = HostBytes(std::string(c.folder) + "/" + name);
      PutHostFile(folder + "/" + name + ".jnl",
                  std::string(c.journal) == "whole" ? WholeJournal(DWORD(db.size()))
                                                    : std::vector<unsigned char>{'K', 'J', 'N', 'L', 0, 0, 0, 1, 9});
    }
    // What keeps the user from writing there, made by the kernel where the
    // superuser would write all the same.
    CDbStore holder;
    const std::string what = c.what;
    if (what == "the course CD") ASSERT_TRUE(KernelSetDrive('D', folder.c_str(), DRIVE_CDROM, "COURSE"));
    if (what == "a read-only file system") KernelFailFileCallForTests(1, ERROR_WRITE_PROTECT);
    if (what == "a folder without write rights") {
      ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
      KernelFailFileCreationForTests("S:\\LOCKED", ERROR_ACCESS_DENIED);
    }
    if (what == "a read-only file") ASSERT_EQ(::chmod((folder + "/" + name).c_str(), 0444), 0);
    if (std::string(c.folder) == "DOCS") {
      ASSERT_TRUE(KernelAddUserArea("S:\\", KERNEL_AREA_READ_WRITE));
      ASSERT_TRUE(KernelAddUserArea("S:\\DOCS", KERNEL_AREA_READ));
    }
    if (what == "another station holding it") {
      holder.SetPathName(c.path);
      holder.Open(GENERIC_READ | GENERIC_WRITE);
      ASSERT_TRUE(holder.IsOpen());
    }
    const auto before = Listing(folder);
    const size_t shown = fx.ShownBoxes().size();
    auto* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile(c.path));
    KernelFailFileCallForTests(0, 0);
    if (c.outcome == ReadOnly) {
      ASSERT_NE(doc, nullptr);
      EXPECT_EQ(fx.ShownBoxes().size(), shown);
      EXPECT_TRUE(doc->GetStore()->IsReadOnly());
      EXPECT_TRUE(doc->m_bOpenedReadOnly);
      EXPECT_EQ(doc->Titles(), Titles{"kept"});
      EXPECT_EQ(Listing(folder), before) << "while open";
      doc->AddBook("never saved");
      EXPECT_FALSE(doc->OnSaveDocument(c.path));
      doc->SetModified(FALSE);
      doc->OnCloseDocument();
    } else {
      EXPECT_EQ(doc, nullptr);
      char expected[512];
      std::snprintf(expected, sizeof expected, c.message, c.path);
      ASSERT_GT(fx.ShownBoxes().size(), shown);
      EXPECT_EQ(fx.ShownBoxes().back().text, expected);
    }
    EXPECT_EQ(Listing(folder), before) << "after closing";
    if (what == "another station holding it") holder.Close(0);
    KernelClearUserAreas();
    KernelFailFileCreationForTests(nullptr, 0);
    if (what == "the course CD") KernelClearDrive('D');
    ::chmod(folder.c_str(), 0755);
  }
}

// Where the user may write again, a whole journal a stopped station left is
// played by the opening and goes.
TEST_F(DocumentBindingTest, AJournalLeftBesideAFileIsFinishedByAStationThatMayWrite) {
  MakeFile("S:\\LEFT.BIB", {"kept"});
  PutHostFile(Host("LEFT.BIB.jnl"), WholeJournal(DWORD(HostBytes("LEFT.BIB").size())));
  ASSERT_TRUE(KernelAddUserArea("S:\\", KERNEL_AREA_READ));
  EXPECT_EQ(app.OpenDocumentFile("S:\\LEFT.BIB"), nullptr);
  EXPECT_EQ(::access(Host("LEFT.BIB.jnl").c_str(), F_OK), 0);
  KernelClearUserAreas();
  auto* doc = static_cast<CTestDbDoc*>(app.OpenDocumentFile("S:\\LEFT.BIB"));
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->GetStore()->IsReadOnly());
  EXPECT_EQ(doc->Titles(), Titles{"kept"});
  doc->OnCloseDocument();
  EXPECT_NE(::access(Host("LEFT.BIB.jnl").c_str(), F_OK), 0);
}
