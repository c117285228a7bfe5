// The commands of the station tool, each composed from the shared-file
// layer as the program's own flows compose it (locks in the order user
// roster, class roster, registration table).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "classnet/ClassRoster.h"
#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/MessageStore.h"
#include "classnet/NetLock.h"
#include "classnet/Registration.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/StoreRename.h"
#include "classnet/TableDamage.h"
#include "classnet/UserRoster.h"
#include "platform/afx/core/Exception.h"
#include "platform/win32/kernel/kernel.h"
#include "tools/station/Station.h"
#include "tools/station/StationText.h"

namespace {

// The steps to stop at (--die-at, --die-count) exist only where the tests
// are built: the class network reports them there alone.
#ifdef KESTRANE_TEST_SEAMS
std::string g_strDieAt;
// With --die-count, the step's how-many-th report kills (the first else).
int g_nDieCount = 1;

void DieIf(const char* step) {
  if (g_strDieAt == step && --g_nDieCount <= 0)
    ::kill(::getpid(), SIGKILL);
}

void OnRenameStep(RenameStep step) {
  switch (step) {
    case RenameStep::NoteWritten: DieIf("rename-note"); break;
    case RenameStep::StoreRenamed: DieIf("rename-store"); break;
    case RenameStep::ClassesRenamed: DieIf("rename-classes"); break;
    case RenameStep::RosterSaved: DieIf("rename-roster"); break;
  }
}

void OnRewriteStep(RewriteStep step) {
  switch (step) {
    case RewriteStep::NewFileOpened: DieIf("opened"); break;
    case RewriteStep::HalfWritten: DieIf("half"); break;
    case RewriteStep::NewFileFlushed: DieIf("flushed"); break;
    case RewriteStep::BackupCopied: DieIf("backup"); break;
    case RewriteStep::Replaced: DieIf("replaced"); break;
  }
}

void OnAppendStep(AppendStep step) {
  switch (step) {
    case AppendStep::LockTaken: DieIf("locked"); break;
    case AppendStep::MessageFileWritten: DieIf("file"); break;
    case AppendStep::IndexLineHalfWritten: DieIf("half-index"); break;
    case AppendStep::IndexLineWritten: DieIf("index"); break;
  }
}

void OnTableAppendStep(TableAppendStep step) {
  switch (step) {
    case TableAppendStep::Opened: DieIf("append-opened"); break;
    case TableAppendStep::HalfWritten: DieIf("append-half"); break;
    case TableAppendStep::Written: DieIf("append-written"); break;
  }
}

void OnClassAdditionStep(ClassAdditionStep step) {
  switch (step) {
    case ClassAdditionStep::NoteWritten: DieIf("class-note"); break;
    case ClassAdditionStep::FoldersMade: DieIf("class-folders"); break;
    case ClassAdditionStep::Registered: DieIf("class-registered"); break;
    case ClassAdditionStep::InstructorWritten: DieIf("class-instructor"); break;
    case ClassAdditionStep::ClassWritten: DieIf("class-line"); break;
  }
}

void OnDeleteStep(DeleteStep step) {
  switch (step) {
    case DeleteStep::Begun: DieIf("delete-begun"); break;
    case DeleteStep::Marked: DieIf("marked"); break;
    case DeleteStep::FileDeleted: DieIf("deleted"); break;
  }
}
#endif

// The password in the tables' Windows-1252; "\x01" (which no password
// may hold) when it has a character that code page cannot hold, so it is
// refused like any password with a control byte.
std::string Password() {
  const char* value = std::getenv("STATION_PASSWORD");
  std::string stored;
  if (!Utf8ToWin1252(value ? value : "", stored))
    return "\x01";
  return stored;
}

void ReleaseTables() {
  ReleaseRegistrationTable();
  ReleaseClassRoster();
  ReleaseUserRoster();
}

int Refuse(const char* what) {
  std::fprintf(stderr, "station: %s\n", what);
  return STATION_REFUSED;
}

// A password longer than the roster keeps would be cut, and the password
// given would never log in: it is refused instead. Its characters are
// counted as the tables store them, one byte each.
bool PasswordTooLong(const std::string& password) { return password.size() > USER_PASSWORD_WIDTH; }

int RefuseLongPassword() {
  static const std::string text = "STATION_PASSWORD is longer than " + std::to_string(USER_PASSWORD_WIDTH) +
                                  " characters; a password has at most " + std::to_string(USER_PASSWORD_WIDTH) + ".";
  return Refuse(text.c_str());
}

// A field as list prints it: control bytes (a damaged table may hold any)
// and the backslash written as escapes, so nothing read from the table can
// drive the terminal.
std::string Shown(std::string_view field) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (char ch : field) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f || c == 0x81 || c == 0x8d || c == 0x8f || c == 0x90 || c == 0x9d) {
      // Control bytes and the bytes Windows-1252 leaves unused.
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += Win1252ToUtf8(std::string_view(&ch, 1));
    }
  }
  return out;
}

enum : unsigned { LOCK_USERS = 1, LOCK_CLASSES = 2, LOCK_REGISTRATIONS = 4 };

// One run's hold on the shared tables: the locks it asks for, taken in the
// program's order (user roster, class roster, registration table). However
// the run ends, the tables are released first, so that the next run loads
// them afresh, and then the locks, in reverse order.
class TableRun {
public:
  TableRun() = default;
  TableRun(const TableRun&) = delete;
  TableRun& operator=(const TableRun&) = delete;
  ~TableRun() { ReleaseTables(); }

  // Takes the locks named by the LOCK_ flags; 0, or the refusal for the
  // first one that is busy (the later ones are then not tried).
  int Lock(unsigned which) {
    if ((which & LOCK_USERS) && !m_users.emplace().IsLocked())
      return Refuse("user roster busy");
    if ((which & LOCK_CLASSES) && !m_classes.emplace().IsLocked())
      return Refuse("class roster busy");
    if ((which & LOCK_REGISTRATIONS) && !m_registrations.emplace().IsLocked())
      return Refuse("registration table busy");
    return 0;
  }

private:
  std::optional<CUserRosterLock> m_users;
  std::optional<CClassRosterLock> m_classes;
  std::optional<CRegistrationLock> m_registrations;
};

// Adds a class to the user's line of the registration table, or a new line.
BOOL AddRegistration(CRegistrationTable* table, LONG id, const char* code) {
  int at = table->FindUser(id);
  if (at >= 0) {
    table->GetAt(at).AddClass(code);
    return table->Save();
  }
  return table->Add(RegistrationEntry(id, code));
}

// ------------------------------------------------------------------ tables

// Sets up the network folder: the RECORDS, USERS and CLASSES folders,
// dirlist.dat, the three table files (loading an absent table creates it
// empty) and, when asked, the administrator (id 0). Of the tables only the
// user roster is written, so only its lock is taken: the class roster and
// the registration table are just read, which needs no lock, and a station
// holding their locks (one joining a class, say) neither holds up the
// installation nor is it disturbed by it.
int Install(const StationOptions& o) {
  std::string root = NetworkRootWithSlash();
  for (const char* folder : {"RECORDS", NET_FOLDER_USERS, NET_FOLDER_CLASSES}) {
    std::string path = root + folder;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryA(path.c_str(), nullptr))
      return Refuse("cannot create the network folders");
    RestrictToClassroom(path, true);
  }
  std::string dirlist = root + NET_DIRLIST_FILE;
  if (o.Has("dirlist") && GetFileAttributesA(dirlist.c_str()) == INVALID_FILE_ATTRIBUTES) {
    CNetFile file;
    if (!file.Open(dirlist, GENERIC_WRITE, 0, CREATE_NEW) || !file.WriteLine(o.Get("dirlist")))
      return Refuse("cannot write dirlist.dat");
  }
  TableRun run;
  if (int refused = run.Lock(LOCK_USERS))
    return refused;
  CUserRoster* users = GetUserRoster();
  GetClassRoster();
  GetRegistrationTable();
  if (o.Has("admin-last")) {
    bool haveAdmin = false;
    for (int i = 0; i < users->GetCount(); ++i)
      haveAdmin = haveAdmin || users->GetAt(i).GetId() == 0;
    if (!haveAdmin) {
      std::string password = Password();
      if (PasswordTooLong(password))
        return RefuseLongPassword();
      std::string first = o.Get("admin-first"), last = o.Get("admin-last");
      if (!IsAcceptableUserEntry(first.c_str(), last.c_str(), password.c_str()))
        return Refuse("administrator name or password refused");
      UserRecord admin;
      admin.SetId(0);
      admin.SetLastName(last.c_str());
      admin.SetFirstName(first.c_str());
      admin.SetPassword(password.c_str());
      admin.SetType("I");
      admin.SetFolder(BuildUserFolderName(first, last, FormatHexId(0)).c_str());
      if (!ClassroomIsWhole())
        return Refuse("classroom damaged");
      CNetFile out = users->OpenForWrite(TRUE);
      if (!out.IsOpen() || !WriteUserRecord(out, admin))
        return Refuse("cannot write the administrator");
      CreateUserFolders(first.c_str(), last.c_str(), FormatHexId(0).c_str());
    }
  }
  return 0;
}

int Register(const StationOptions& o, int index) {
  std::string first = o.Get("first"), last = o.Get("last"), code = o.Get("class");
  if (o.repeat > 1)
    last += "n" + std::to_string(index);
  std::string password = Password();
  if (password.empty())
    return Refuse("STATION_PASSWORD is not set");
  if (PasswordTooLong(password))
    return RefuseLongPassword();
  TableRun run;
  if (int refused = run.Lock(LOCK_USERS | LOCK_REGISTRATIONS))
    return refused;
  // Every run ends by releasing the tables, so these load them afresh.
  CUserRoster* users = GetUserRoster();
  if (users->Contains(last.c_str(), first.c_str()))
    return Refuse("name already registered");
  if (!GetClassRoster()->FindByCode(code.c_str()))
    return Refuse("no such class");
  UserRecord added;
  RegistrationLeftovers tidied;
  BOOL registered = RegisterNewStudent(users, GetRegistrationTable(), first.c_str(), last.c_str(), password.c_str(),
                                       code.c_str(), &added, &tidied);
  if (tidied.Total() > 0) {
    std::printf("tidied %d %d %d %d %d\n", tidied.pendingClass, tidied.orphanRegistrations, tidied.cutOffLines,
                tidied.orphanUserFolders, tidied.orphanDocsFolders);
    std::fflush(stdout);
  }
  return registered ? 0 : Refuse("user not registered");
}

int AddClass(const StationOptions& o) {
  std::string first = o.Get("first"), last = o.Get("last");
  std::string password = Password();
  if (password.empty())
    return Refuse("STATION_PASSWORD is not set");
  if (PasswordTooLong(password))
    return RefuseLongPassword();
  TableRun run;
  if (int refused = run.Lock(LOCK_USERS | LOCK_CLASSES | LOCK_REGISTRATIONS))
    return refused;
  CUserRoster* users = GetUserRoster();
  users->Load();
  CClassRoster* classes = GetClassRoster();
  classes->Load();
  CRegistrationTable* table = GetRegistrationTable();
  table->Load();
  // The class is checked before anything is written; then it is added
  // whole (its folders, its instructor, his registration, its line) or not
  // at all, as the program's Add New Classes adds it.
  ClassRecord added;
  if (!classes->BuildNewClass(first.c_str(), last.c_str(), o.Get("title").c_str(), o.Get("time").c_str(),
                              password.c_str(), &added))
    return Refuse("class refused: its code cannot be made or a field does not fit");
  if (!IsAcceptableUserEntry(first.c_str(), last.c_str(), password.c_str()))
    return Refuse("instructor not added");
  UserRecord instructor;
  if (!AddClassWithInstructor(users, classes, table, added, &instructor))
    return Refuse("class not added");
  std::printf("%s\n", added.GetCode());
  return 0;
}

// As a known user joins a class at login: the registration is saved, and
// only then the user's folder, the one the roster names, is made in the
// class's DOCS folder.
int Join(const StationOptions& o) {
  std::string first = o.Get("first"), last = o.Get("last"), code = o.Get("class");
  TableRun run;
  if (int refused = run.Lock(LOCK_REGISTRATIONS))
    return refused;
  UserRecord* user = GetUserRoster()->FindByName(last.c_str(), first.c_str());
  if (!user || !GetClassRoster()->FindByCode(code.c_str()))
    return Refuse("no such user or class");
  if (!ClassroomIsWhole())
    return Refuse("classroom damaged");
  if (HasPendingRename())
    return Refuse("a rename is pending");
  const LONG id = user->GetId();
  const std::string folder = user->GetFolder();
  CRegistrationTable* table = GetRegistrationTable();
  table->Load();
  int at = table->FindUser(id);
  // A member already: a folder a full disk kept from being made is made now.
  if (!(at >= 0 && table->GetAt(at).HasClass(code.c_str())) && !AddRegistration(table, id, code.c_str()))
    return Refuse("registration not saved");
  const std::string docs =
      NetworkRootWithSlash() + NET_FOLDER_CLASSES + "\\" + code + "\\" + NET_FOLDER_DOCS + "\\" + folder;
  if (GetFileAttributesA(docs.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateClassMemberFolder(folder.c_str(), code.c_str()))
    return Refuse("folder not made");
  return 0;
}

int RenameUser(const StationOptions& o) {
  TableRun run;
  if (int refused = run.Lock(LOCK_USERS | LOCK_CLASSES))
    return refused;
  CUserRoster* users = GetUserRoster();
  users->Load();
  std::string first = o.Get("first"), from = o.Get("last"), to = o.Get("new-last");
  UserRecord* user = users->FindByName(from.c_str(), first.c_str());
  // --toggle renames back and forth, one rewrite per repeat.
  if (!user && o.Has("toggle")) {
    std::swap(from, to);
    user = users->FindByName(from.c_str(), first.c_str());
  }
  if (!user)
    return Refuse("no such user");
  if (from != to && users->Contains(to.c_str(), first.c_str()))
    return Refuse("name already registered");
  // As Change Users Info renames: the roster, an instructor's classes and
  // the user's messages together, or none of them.
  CClassRoster* classes = GetClassRoster();
  classes->Load();
  if (!ChangeUserEverywhere(users, classes, *GetRegistrationTable(), user, to, first, ""))
    return Refuse("user not renamed");
  return 0;
}

// Finishes or takes back a rename a stopped station left, as the next
// rename does before its own.
int Settle(const StationOptions& o) {
  TableRun run;
  if (int refused = run.Lock(LOCK_USERS | LOCK_CLASSES))
    return refused;
  if (!ClassroomIsWhole())
    return Refuse("classroom damaged");
  CUserRoster* users = GetUserRoster();
  users->Load();
  CClassRoster* classes = GetClassRoster();
  classes->Load();
  return SettlePendingRename(users, classes, *GetRegistrationTable()) ? 0 : Refuse("rename not settled");
}

// Loads one table under its lock and writes it back unchanged.
template <class Lock, class Table>
int RewriteTable(Table* (*getTable)(), const char* baseName) {
  BOOL saved;
  {
    Lock lock;
    if (!lock.IsLocked())
      return Refuse("busy");
    // As every writer: a damaged classroom is not rewritten.
    if (!ClassroomIsWhole(baseName))
      return Refuse("classroom damaged");
    getTable()->Load();
    saved = getTable()->Save();
  }
  ReleaseTables();
  return saved ? 0 : Refuse("table not saved");
}

int Rewrite(const StationOptions& o) {
  std::string table = o.Get("table");
  if (table == "users")
    return RewriteTable<CUserRosterLock>(GetUserRoster, "allusers");
  if (table == "classes")
    return RewriteTable<CClassRosterLock>(GetClassRoster, "allclass");
  if (table == "registrations")
    return RewriteTable<CRegistrationLock>(GetRegistrationTable, "regtable");
  return Refuse("unknown table");
}

// TRUE when the text equals the content of one of the files named in the
// ';'-separated list.
bool MatchesOneOf(const std::string& text, const std::string& files) {
  size_t from = 0;
  while (from <= files.size()) {
    size_t to = files.find(';', from);
    if (to == std::string::npos)
      to = files.size();
    CNetFile file;
    std::string content;
    if (file.Open(files.substr(from, to - from), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING) &&
        file.ReadRest(0, content) && content == text)
      return true;
    from = to + 1;
  }
  return false;
}

// Prints a table without passwords: they are never shown.
int List(const StationOptions& o) {
  std::string table = o.Get("table");
  int count = -1;
  bool quiet = o.Has("expect-count") || o.Has("expect-table");
  std::string loaded;  // the table as loaded, written out again
  if (table == "users") {
    CUserRoster* users = GetUserRoster();
    count = users->GetCount();
    loaded = users->FormatTable();
    for (int i = 0; i < count && !quiet; ++i) {
      const UserRecord& r = users->GetAt(i);
      std::printf("%s\t%s\t%s\t%s\t%s\n", FormatHexId(r.GetId()).c_str(), Shown(r.GetLastName()).c_str(),
                  Shown(r.GetFirstName()).c_str(), Shown(r.GetType()).c_str(), Shown(r.GetFolder()).c_str());
    }
  } else if (table == "classes") {
    CClassRoster* classes = GetClassRoster();
    count = classes->GetCount();
    loaded = classes->FormatTable();
    for (int i = 0; i < count && !quiet; ++i) {
      const ClassRecord& r = classes->GetAt(i);
      std::printf("%s\t%s\t%s\t%s\t%s\n", Shown(r.GetCode()).c_str(), Shown(r.GetInstructorLastName()).c_str(),
                  Shown(r.GetInstructorFirstName()).c_str(), Shown(r.GetTitle()).c_str(),
                  Shown(r.GetMeetingTime()).c_str());
    }
  } else if (table == "registrations") {
    CRegistrationTable* registrations = GetRegistrationTable();
    count = registrations->GetCount();
    loaded = registrations->FormatTable();
    for (int i = 0; i < count && !quiet; ++i)
      std::printf("%s\n", Shown(FormatRegistrationLine(registrations->GetAt(i))).c_str());
  } else {
    return Refuse("unknown table");
  }
  ReleaseTables();
  if (o.Has("expect-table") && !MatchesOneOf(loaded, o.Get("expect-table"))) {
    std::fprintf(stderr, "station: the table loaded is none of the expected ones\n");
    return STATION_MISMATCH;
  }
  if (o.Has("expect-count") && count != o.GetInt("expect-count", -1)) {
    std::fprintf(stderr, "station: %d records, expected %s\n", count, o.Get("expect-count").c_str());
    return STATION_MISMATCH;
  }
  return 0;
}

int HoldLock(const StationOptions& o) {
  std::string table = o.Get("table", "users");
  std::string path = table == "classes"         ? ClassRosterLockPath()
                     : table == "registrations" ? RegistrationLockPath()
                                                : UserRosterLockPath();
  CNetLock lock(path);
  if (!lock.IsLocked())
    return Refuse("busy");
  std::printf("locked\n");
  std::fflush(stdout);
  ::sleep(static_cast<unsigned>(o.GetInt("seconds", 30)));
  return 0;
}

// ------------------------------------------------------------------ messages

bool OpenStore(const StationOptions& o, CMsgIndexFile& store) {
  std::string folder = BuildClassStoreFolder(o.Get("class").c_str(), o.Has("chat"));
  if (folder.empty())
    return false;
  try {
    store.SetFolder(folder.c_str());
    store.OpenIndex("MAIN.IDX");
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  store.SetFilePrefix(o.Has("chat") ? "CHAT" : "MAIL");
  if (o.Has("pause"))
    store.SetRetryPause(o.GetInt("pause", MESSAGE_RETRY_PAUSE_MS));
  store.SetFlushTimeLimit(o.GetInt("limit", o.Has("chat") ? 3000 : 10000));
  return true;
}

int Send(const StationOptions& o, CMsgIndexFile& store, int index) {
  time_t now = time(nullptr);
  struct tm local {};
  kestrane_localtime(&now, &local);
  std::string subject = o.Get("subject");
  std::string body = o.Get("body");
  if (o.repeat > 1) {
    subject += " " + std::to_string(index);
    body += " " + std::to_string(index);
  }
  MessageHeader header(0, o.Has("private"), o.Get("from-last").c_str(), o.Get("from-first").c_str(),
                       o.Get("to-last").c_str(), o.Get("to-first").c_str(), local, subject.c_str());
  try {
    store.AppendMessage(body, header);
    // A station keeps a message it could not write yet and tries again
    // later; this tool has nothing else to do, so it tries again at once, as
    // often as a student would answer Retry.
    while (store.GetPendingCount() > 0 && !store.LastFlushFailedToWrite() && StationRetryAgain())
      store.FlushPending();
  } catch (CException* e) {
    e->Delete();
    return Refuse("message file error");
  }
  return store.GetPendingCount() == 0 ? 0 : STATION_NOT_SENT;
}

// Reads the records added since the last call, as the messages list polls
// its index: headers of the new records, then their texts.
int ReadIndex(const StationOptions& o, CMsgIndexFile& store, int& lastRead) {
  int count = store.GetCount();
  // An index emptied by a transcript starts again at its first record.
  if (count < lastRead)
    lastRead = 0;
  if (count <= lastRead)
    return 0;
  MessageHeaderList list;
  try {
    store.ReadHeaders(lastRead + 1, count, list);
  } catch (int) {
    std::fprintf(stderr, "station: index range busy\n");
    return 0;  // a range locked by an appending station: nothing read this time
  }
  lastRead = count;
  for (const MessageHeader& h : list) {
    std::string body;
    store.ReadBody(h.GetRecordNumber(), body);
    if (!o.Has("quiet"))
      std::printf("%d\t%s %s\t%s %s\t%s\t%s\n", h.GetRecordNumber(), Shown(h.GetFromFirst()).c_str(),
                  Shown(h.GetFromLast()).c_str(), Shown(h.GetToFirst()).c_str(), Shown(h.GetToLast()).c_str(),
                  Shown(h.GetSubject()).c_str(), Shown(body).c_str());
  }
  return 0;
}

// Empties the index as a transcript that wrote out --transcribed N records
// does: under the appenders' lock, only when no record came meanwhile, and
// keeping the file (every station has it open).
int EmptyIndex(const StationOptions& o, CMsgIndexFile& store) {
  HANDLE index = CreateFileA(store.GetIndexPath(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (index == INVALID_HANDLE_VALUE)
    return Refuse("cannot open the index");
  const DWORD size = GetFileSize(index, nullptr) + MESSAGE_LINE_SIZE;
  int rc = 0;
  if (!LockFile(index, 0, 0, size, 0)) {
    rc = Refuse("busy");
  } else {
    if (static_cast<int>(GetFileSize(index, nullptr) / MESSAGE_LINE_SIZE) <= o.GetInt("transcribed", 0) &&
        SetFilePointer(index, 0, nullptr, FILE_BEGIN) == 0)
      SetEndOfFile(index);
    else
      rc = Refuse("index not emptied: messages came meanwhile");
    UnlockFile(index, 0, 0, size, 0);
  }
  CloseHandle(index);
  return rc;
}

// Holds the byte-range lock an appending station takes on the index, over
// far more than the index holds, for --seconds (30 by default).
int HoldIndex(const StationOptions& o) {
  CMsgIndexFile store;
  if (!OpenStore(o, store))
    return Refuse("cannot open the message store");
  HANDLE index = CreateFileA(store.GetIndexPath(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (index == INVALID_HANDLE_VALUE || !LockFile(index, 0, 0, 0x7fffffffu, 0))
    return Refuse("busy");
  std::printf("locked\n");
  std::fflush(stdout);
  ::sleep(static_cast<unsigned>(o.GetInt("seconds", 30)));
  UnlockFile(index, 0, 0, 0x7fffffffu, 0);
  CloseHandle(index);
  return 0;
}

int Delete(const StationOptions& o, CMsgIndexFile& store, std::minstd_rand& random) {
  int count = store.GetCount();
  int n = o.Get("record") == "random" ? (count > 0 ? static_cast<int>(random() % count) + 1 : 0)
                                      : o.GetInt("record", 0);
  if (n < 1 || n > count)
    return o.Get("record") == "random" ? 0 : Refuse("no such record");
  // A mark that cannot be written while other stations keep the index
  // busy is tried again, as a student presses Delete again.
  for (;;) {
    try {
      store.DeleteMessage(n);
      break;
    } catch (CException* e) {
      auto* fileError = dynamic_cast<CFileException*>(e);
      bool busy = fileError != nullptr && fileError->m_lOsError == ERROR_LOCK_VIOLATION;
      e->Delete();
      if (!busy || !StationRetryAgain())
        return Refuse("index could not be marked");
      std::fprintf(stderr, "station: index busy, deleting %d again\n", n);
    }
  }
  std::printf("deleted %d\n", n);
  std::fflush(stdout);
  return 0;
}

// One check for every name a command is given, whichever command: the
// register rule (IsAcceptableUserEntry) and the widths of the roster's
// fields (names are compared and stored as given, never cut, so two names
// that differ only past the width never become one user), so no command
// writes or looks up a name that registration would refuse.
bool NamesAcceptable(const StationOptions& o) {
  static const char* const pairs[][2] = {{"first", "last"},        {"first", "new-last"},
                                         {"admin-first", "admin-last"}, {"from-first", "from-last"},
                                         {"to-first", "to-last"}};
  for (const auto& pair : pairs) {
    // A message to the whole class names its recipient "Everyone" alone.
    if (std::string(pair[1]) == "to-last" && o.Get("to-last") == "Everyone" && !o.Has("to-first"))
      continue;
    if (o.Has(pair[1]) && !IsAcceptableUserEntry(o.Get(pair[0]).c_str(), o.Get(pair[1]).c_str(), "password"))
      return false;
    if (o.Get(pair[0]).size() > USER_FIRST_NAME_WIDTH || o.Get(pair[1]).size() > USER_LAST_NAME_WIDTH)
      return false;
    // A first name given without its last name is checked on its own.
    if (o.Has(pair[0]) && !IsAcceptableUserEntry(o.Get(pair[0]).c_str(), "Name", "password"))
      return false;
  }
  return true;
}

// Tells the process that will kill this copy that its first repeat is done
// (--kill-rounds with --kill-after-one or --kill-window-repeats).
void SayFirstRepeatDone(const StationOptions& o) {
  if (!o.Has("ready-fd"))
    return;
  const int fd = o.GetInt("ready-fd", -1);
  [[maybe_unused]] const ssize_t n = ::write(fd, "r", 1);
  ::close(fd);
}

}  // namespace

int RunStationCommand(const StationOptions& o) {
  if (!NamesAcceptable(o))
    return Refuse("name refused");
#ifdef KESTRANE_TEST_SEAMS
  if (o.Has("reread-pause"))
    SetPartialLinePause(o.GetInt("reread-pause", 20));
  g_strDieAt = o.Get("die-at");
  if (!g_strDieAt.empty()) {
    SetRewriteStepHook(OnRewriteStep);
    SetAppendStepHook(OnAppendStep);
    SetTableAppendStepHook(OnTableAppendStep);
    SetDeleteStepHook(OnDeleteStep);
    SetClassAdditionStepHook(OnClassAdditionStep);
    SetRenameStepHook(OnRenameStep);
    g_nDieCount = o.GetInt("die-count", 1);
  }
#endif
  const std::string& c = o.command;
  if (c == "send" || c == "read-index" || c == "delete") {
    CMsgIndexFile store;
    if (!OpenStore(o, store))
      return Refuse("cannot open the message store");
    std::minstd_rand random(static_cast<unsigned>(::getpid()));
    int worst = 0, lastRead = 0;
    for (int i = 0; i < o.repeat; ++i) {
      int rc = c == "send"         ? Send(o, store, i)
               : c == "read-index" ? ReadIndex(o, store, lastRead)
                                   : Delete(o, store, random);
      if (rc != 0)
        worst = rc;
      if (i == 0)
        SayFirstRepeatDone(o);
      if (o.Has("every-ms"))
        ::usleep(static_cast<useconds_t>(o.GetInt("every-ms", 0)) * 1000u);
    }
    return worst;
  }
  if (c == "install")
    return Install(o);
  if (c == "hold-lock")
    return HoldLock(o);
  if (c == "hold-index")
    return HoldIndex(o);
  if (c == "empty-index") {
    CMsgIndexFile store;
    if (!OpenStore(o, store))
      return Refuse("cannot open the message store");
    return EmptyIndex(o, store);
  }
  int worst = 0;
  for (int i = 0; i < o.repeat; ++i) {
    int rc;
    if (c == "register")
      rc = Register(o, i);
    else if (c == "add-class")
      rc = AddClass(o);
    else if (c == "join")
      rc = Join(o);
    else if (c == "rename-user")
      rc = RenameUser(o);
    else if (c == "settle")
      rc = Settle(o);
    else if (c == "rewrite")
      rc = Rewrite(o);
    else if (c == "list")
      rc = List(o);
    else
      return Refuse("unknown command");
    if (rc == STATION_MISMATCH)
      return rc;
    if (rc != 0)
      worst = rc;
    if (i == 0)
      SayFirstRepeatDone(o);
  }
  return worst;
}
