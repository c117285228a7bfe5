// The shared tables on disk: the network root, reading absent and damaged
// files, rewriting through .new and .bak, appending new users with their
// ids, the fatal end, and the user and class folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetLock.h"
#include "classnet/NetMessages.h"
#include "classnet/PendingNote.h"
#include "classnet/Registration.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/NetTestSupport.h"
#include "platform/win32/kernel/kernel.h"

namespace {

const char* const kSmith = "Smith\tJohn\t00a\t&%$yyyyy4\tJSmith.00a\r\n";

TEST(NetworkRoot, TrailingBackslashAndAbsentKey) {
  ScratchClassroom room;
  std::string withSlash = BuildSharedPath("allusers.dat", RECORDS_FOLDER);
  room.WriteIni("[PATH]\r\nNET=" + room.net + "\\\r\n");
  EXPECT_EQ(BuildSharedPath("allusers.dat", RECORDS_FOLDER), withSlash);
  EXPECT_EQ(withSlash, room.net + "\\RECORDS\\allusers.dat");
  room.WriteIni("[PATH]\r\n");
  std::string programPath = BuildSharedPath("allusers.dat", RECORDS_FOLDER);
  EXPECT_EQ(programPath, GetNetProgramFolder() + "RECORDS\\allusers.dat");
  EXPECT_NE(programPath, withSlash);
}

// NET= present but empty is the program folder, as when the key is absent:
// the tables are found there whatever the current folder is.
TEST(NetworkRoot, EmptyValueIsTheProgramFolderWhateverTheCurrentFolder) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  mkdir((room.program + "/RECORDS").c_str(), 0770);
  WriteHostFile(room.program + "/RECORDS/allusers.dat", kSmith);
  room.WriteIni("[PATH]\r\nNET=\r\n");
  std::string expected = GetNetProgramFolder() + "RECORDS\\allusers.dat";
  for (const std::string& current : {room.net, room.net + "/USERS", room.program}) {
    SCOPED_TRACE(current);
    ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
    EXPECT_EQ(ReadNetworkPathSetting(), GetNetProgramFolder());
    EXPECT_EQ(BuildSharedPath("allusers.dat", RECORDS_FOLDER), expected);
    CUserRoster roster;
    roster.Load();
    ASSERT_EQ(roster.GetCount(), 1);
    EXPECT_STREQ(roster.GetAt(0).GetLastName(), "Smith");
  }
  EXPECT_FALSE(HostExists(room.Host("USERS/RECORDS")));
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(NetworkRoot, NoRootIsEverRelative) {
  struct Case {
    const char* value;
    const char* root;
  } cases[] = {
      {"", "C:\\KESTRANE\\"},          {"CLASS", "C:\\KESTRANE\\CLASS"},
      {"N:", "N:\\"},                  {"N:CLASS", "N:\\CLASS"},
      {"N:\\CLASS", "N:\\CLASS"},      {"\\CLASS", "C:\\CLASS"},
      {"/srv/class", "/srv/class"},    {"\\\\server\\class", "\\\\server\\class"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AnchorNetworkRoot(c.value, "C:\\KESTRANE\\"), c.root) << c.value;
}

TEST(TableFiles, AbsentTableLoadsEmptyAndIsCreatedForTheClassroomOnly) {
  ScratchClassroom room;
  CClassRoster roster;
  roster.Load();
  EXPECT_EQ(roster.GetCount(), 0);
  EXPECT_EQ(roster.m_nNextClassNumber, 0);
  ASSERT_TRUE(HostExists(room.Host("RECORDS/allclass.dat")));
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allclass.dat")), "");
  EXPECT_EQ(HostMode(room.Host("RECORDS/allclass.dat")), 0660);
}

TEST(TableFiles, SaveReplacesTheTableKeepsABackupAndRefusesADamagedOne) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  // A line that cannot be read: the table is not rewritten, whatever the
  // change, and the message names the file and its backup.
  const std::string damaged = std::string(kSmith) + "a line from elsewhere\r\n";
  WriteHostFile(room.Host("RECORDS/allusers.dat"), damaged);
  {
    CUserRoster roster;
    roster.Load();
    ASSERT_EQ(roster.GetCount(), 1);
    roster.GetAt(0).SetLastName("Smyth");
    EXPECT_FALSE(roster.Save());
    EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), damaged);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(BuildTablePaths("allusers").current + " is damaged (line 2 cannot be read)"),
              std::string::npos);
    EXPECT_NE(boxes.texts[0].find(BuildTablePaths("allusers").backup), std::string::npos);
    boxes.texts.clear();
  }
  const std::string old = std::string(kSmith);
  WriteHostFile(room.Host("RECORDS/allusers.dat"), old);
  // The rights the installation gives the classroom's tables.
  ASSERT_EQ(chmod(room.Host("RECORDS/allusers.dat").c_str(), 0660), 0);
  CUserRoster roster;
  roster.Load();
  ASSERT_EQ(roster.GetCount(), 1);
  roster.GetAt(0).SetLastName("Smyth");
  ASSERT_TRUE(roster.Save());
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), "Smyth\tJohn\t00a\t&%$yyyyy4\tJSmith.00a\r\n");
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.bak")), old);
  EXPECT_FALSE(HostExists(room.Host("RECORDS/allusers.new")));
  EXPECT_EQ(HostMode(room.Host("RECORDS/allusers.dat")), 0660);
  EXPECT_EQ(HostMode(room.Host("RECORDS/allusers.bak")), 0660);
  EXPECT_TRUE(boxes.texts.empty());
  // A table given narrower rights keeps them through the next save.
  ASSERT_EQ(chmod(room.Host("RECORDS/allusers.dat").c_str(), 0640), 0);
  roster.GetAt(0).SetLastName("Smith");
  ASSERT_TRUE(roster.Save());
  EXPECT_EQ(HostMode(room.Host("RECORDS/allusers.dat")), 0640);
}

TEST(TableFiles, SaveWhileTheNewFileIsHeldIsReportedAndChangesNothing) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  WriteHostFile(room.Host("RECORDS/regtable.dat"), "1\t00a\tJSmith05\r\n");
  std::string fresh = BuildTablePaths("regtable").fresh;
  CNetFile holder;
  ASSERT_TRUE(holder.Open(fresh, GENERIC_WRITE, 0, CREATE_ALWAYS));
  CRegistrationTable table;
  table.Load();
  EXPECT_FALSE(table.Add(RegistrationEntry(11, "JSmith05")));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "File : " + fresh + " could not be updated. It may be in use.");
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/regtable.dat")), "1\t00a\tJSmith05\r\n");
  EXPECT_EQ(table.GetCount(), 2);  // the list keeps the change

  // A failed class-roster save and append are reported the same way.
  boxes.texts.clear();
  std::string classNew = BuildTablePaths("allclass").fresh;
  CNetFile classHolder;
  ASSERT_TRUE(classHolder.Open(classNew, GENERIC_WRITE, 0, CREATE_ALWAYS));
  CClassRoster classes;
  classes.Load();
  EXPECT_FALSE(classes.Save());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "File : " + classNew + " could not be updated. It may be in use.");
  CNetFile appender = classes.OpenForWrite(TRUE);
  ASSERT_TRUE(appender.IsOpen());
  ASSERT_TRUE(classes.AddNewClass("Ann", "Lee", "T", "M", "pw", nullptr));
  EXPECT_FALSE(classes.AppendNew());
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], "File : " + BuildTablePaths("allclass").current + " could not be updated. It may be in use.");
}

// The class tables are only ever appended to or rewritten whole: a Ctrl-Z
// with lines after it (an old editor's end mark, with lines appended since)
// ends none of them. The lines after it are read, kept by a rewrite and
// followed by an append; the user after it gets no id of another.
TEST(TableFiles, ACtrlZWithLinesAfterItEndsNoClassTable) {
  const std::string mary = "Lee\tMary\t00b\t&%$yyyyy4\tMLee.00b\r\n";
  std::string classLines;
  {
    CClassRoster r;
    ASSERT_TRUE(r.AddNewClass("John", "Smith", "T", "M", "pw", nullptr));
    ASSERT_TRUE(r.AddNewClass("Mary", "Lee", "T", "M", "pw", nullptr));
    classLines = r.FormatTable();
  }
  const std::string classSecond = classLines.substr(classLines.find("\r\n") + 2);
  struct Case {
    const char* table;
    std::string text;
    std::string after;  // the line after the mark
    // Loads the table, answers its record count, writes to it.
    int (*count)();
    BOOL (*write)();
    int added;  // records the write adds
  } cases[] = {
      {"allusers", std::string(kSmith) + "\x1a\r\n" + mary, mary,
       [] { CUserRoster r; r.Load(); return r.FindByName("Lee", "Mary") ? r.GetCount() : -1; },
       []() -> BOOL {
         CUserRoster r;
         r.Load();
         UserRecord added;
         return r.AppendNewUser("Jane", "Doe", "pw", "S", &added) && added.GetId() == 0x00c;
       },
       1},
      {"allusers", std::string(kSmith) + "\x1a\r\n" + mary, mary,
       [] { CUserRoster r; r.Load(); return r.GetCount(); }, [] { CUserRoster r; r.Load(); return r.Save(); }, 0},
      {"allclass", classLines.substr(0, classLines.size() - classSecond.size()) + "\x1a\r\n" + classSecond,
       classSecond, [] { CClassRoster r; r.Load(); return r.GetCount(); },
       []() -> BOOL {
         CClassRoster r;
         r.Load();
         return r.AddNewClass("Ann", "Lee", "T", "M", "pw", nullptr) && r.AppendNew();
       },
       1},
      {"allclass", classLines.substr(0, classLines.size() - classSecond.size()) + "\x1a\r\n" + classSecond,
       classSecond, [] { CClassRoster r; r.Load(); return r.GetCount(); },
       [] { CClassRoster r; r.Load(); return r.Save(); }, 0},
      {"regtable", "1\t00a\tJSmith05\r\n\x1a\r\n1\t00b\tMLee01\r\n", "1\t00b\tMLee01\r\n",
       [] { CRegistrationTable t; t.Load(); return t.FindUser(11) == 1 ? t.GetCount() : -1; },
       [] { CRegistrationTable t; t.Load(); return t.Add(RegistrationEntry(12, "JSmith05")); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    std::string dat = room.Host("RECORDS/" + std::string(c.table) + ".dat");
    WriteHostFile(dat, c.text);
    EXPECT_EQ(c.count(), 2);
    EXPECT_TRUE(c.write());
    EXPECT_EQ(c.count(), 2 + c.added);
    EXPECT_NE(ReadHostFile(dat).find(c.after), std::string::npos);
    EXPECT_TRUE(boxes.texts.empty());
  }
  // The same table with the Ctrl-Z as its last byte takes new lines in its place.
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  WriteHostFile(room.Host("RECORDS/allclass.dat"), "\x1a");
  CClassRoster classes;
  classes.Load();
  ASSERT_TRUE(classes.AddNewClass("Ann", "Lee", "T", "M", "pw", nullptr));
  EXPECT_TRUE(classes.AppendNew());
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allclass.dat")).find('\x1a'), std::string::npos);
  EXPECT_TRUE(boxes.texts.empty());
}

// An instructor's change reaches every one of his classes in allclass.dat
// and no other instructor's: a new password alone (the names as they were),
// a change of letter case alone (the old name is matched exactly, so the
// new spelling is written), and a name that is not there, which changes
// nothing. Read back from the file, as another station would.
TEST(TableFiles, AnInstructorsChangeReachesEachOfHisClasses) {
  struct Class {
    const char* last;
    const char* first;
    const char* password;
  };
  struct Case {
    const char* what;
    const char *oldLast, *oldFirst, *newLast, *newFirst, *newPassword;
    Class expected[3];  // in file order: two of Smith's classes around one of Lee's
  } cases[] = {
      {"password only", "Smith", "John", "Smith", "John", "newpw",
       {{"Smith", "John", "newpw"}, {"Lee", "Mary", "marypw"}, {"Smith", "John", "newpw"}}},
      {"letter case only", "Smith", "John", "SMITH", "john", "johnpw",
       {{"SMITH", "john", "johnpw"}, {"Lee", "Mary", "marypw"}, {"SMITH", "john", "johnpw"}}},
      {"case and password", "Smith", "John", "smith", "John", "pw2",
       {{"smith", "John", "pw2"}, {"Lee", "Mary", "marypw"}, {"smith", "John", "pw2"}}},
      {"no such instructor", "smith", "John", "Jones", "John", "pw3",
       {{"Smith", "John", "johnpw"}, {"Lee", "Mary", "marypw"}, {"Smith", "John", "johnpw"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    std::vector<std::string> codes;
    {
      CClassRoster setup;
      setup.Load();
      ClassRecord added;
      ASSERT_TRUE(setup.AddNewClass("John", "Smith", "English", "Mon", "johnpw", &added));
      codes.push_back(added.GetCode());
      ASSERT_TRUE(setup.AddNewClass("Mary", "Lee", "Art", "Tue", "marypw", &added));
      codes.push_back(added.GetCode());
      ASSERT_TRUE(setup.AddNewClass("John", "Smith", "History", "Wed", "johnpw", &added));
      codes.push_back(added.GetCode());
      ASSERT_TRUE(setup.AppendNew());
    }
    CClassRoster roster;
    roster.Load();
    ASSERT_EQ(roster.GetCount(), 3);
    EXPECT_TRUE(roster.RenameInstructor(c.oldLast, c.oldFirst, c.newLast, c.newFirst, c.newPassword));

    CClassRoster back;
    back.Load();
    ASSERT_EQ(back.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const ClassRecord& r = back.GetAt(i);
      EXPECT_STREQ(r.GetCode(), codes[i].c_str()) << "the class keeps its code and folder";
      EXPECT_STREQ(r.GetInstructorLastName(), c.expected[i].last);
      EXPECT_STREQ(r.GetInstructorFirstName(), c.expected[i].first);
      EXPECT_STREQ(r.GetPassword(), c.expected[i].password);
    }
    EXPECT_TRUE(boxes.texts.empty());
  }
}

// A link planted where a table's new copy, backup or lock file should be:
// the write is refused with the table's message, the lock is not taken, and
// the file the link points to keeps its bytes and its mode.
TEST(TableFiles, LinksPlantedAtTableNamesAreRefused) {
  struct Case {
    const char* link;
    const char* message;  // the path in "File : ... could not be updated", or null: no table write
  } cases[] = {
      {"RECORDS/allusers.new", "allusers.new"},
      {"RECORDS/allusers.bak", "allusers.new"},
      {"RECORDS/allusers.lok", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    std::string victim = room.base + "/victim.txt";
    WriteHostFile(victim, "precious");
    chmod(victim.c_str(), 0644);
    WriteHostFile(room.Host("RECORDS/allusers.dat"), kSmith);
    ASSERT_EQ(symlink(victim.c_str(), room.Host(c.link).c_str()), 0);
    if (c.message) {
      CUserRoster roster;
      roster.Load();
      EXPECT_FALSE(roster.Save());
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_EQ(boxes.texts[0], "File : " + BuildTablePaths("allusers").fresh + " could not be updated. It may be in use.");
      EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), kSmith);
    } else {
      CUserRosterLock lock;
      EXPECT_FALSE(lock.IsLocked());
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_EQ(boxes.texts[0], NET_STR_LOCK_BUSY);
    }
    EXPECT_EQ(ReadHostFile(victim), "precious");
    EXPECT_EQ(HostMode(victim), 0644);
  }
}

// A failed update says why when the cause is known: a full disk is not a
// file "in use". A lock file that cannot be opened at all (here a folder in
// its place) is not "busy" either unless the folder may be written.
TEST(TableFiles, AFullDiskIsToldAsSuch) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  WriteHostFile(room.Host("RECORDS/allusers.dat"), kSmith);
  CUserRoster roster;
  roster.Load();
  {
    FileSizeLimit full(10);
    EXPECT_FALSE(roster.Save());
    EXPECT_FALSE(roster.AppendNewUser("Jane", "Doe", "pw", "S", nullptr));
  }
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), kSmith);
  ASSERT_EQ(boxes.texts.size(), 2u);
  SharedTablePaths paths = BuildTablePaths("allusers");
  EXPECT_EQ(boxes.texts[0], "File : " + paths.fresh + " could not be updated. The disk is full.");
  EXPECT_EQ(boxes.texts[1], "File : " + paths.current + " could not be updated. The disk is full.");
}

TEST(TableFiles, AReadOnlyClassroomFolderIsToldAsSuch) {
  if (geteuid() == 0)
    GTEST_SKIP() << "the superuser may write in any folder";
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  WriteHostFile(room.Host("RECORDS/allusers.dat"), kSmith);
  chmod(room.Host("RECORDS").c_str(), 0550);
  {
    boxes.answers = {NETBOX_IDCANCEL};
    CUserRosterLock lock;
    EXPECT_FALSE(lock.IsLocked());
    CUserRoster roster;
    roster.Load();
    EXPECT_FALSE(roster.Save());
  }
  chmod(room.Host("RECORDS").c_str(), 0770);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], NET_STR_LOCK_READ_ONLY);
  EXPECT_EQ(boxes.texts[1], "File : " + BuildTablePaths("allusers").fresh +
                                " could not be updated. The classroom folder is read-only for you.");
}

// Copies a killed writer left beside the backup go at the next rewrite;
// other files that merely look alike stay.
TEST(TableFiles, CopiesLeftByAKilledWriterGoAtTheNextRewrite) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  WriteHostFile(room.Host("RECORDS/allusers.dat"), kSmith);
  const char* gone[] = {"allusers.bak.kcopyAb12Cd", "allusers.bak.kcopy000000"};
  const char* kept[] = {"allusers.bak.kcopyAb12C", "allusers.bak.kcopyAb12Cde", "allusers.bak.kcopy-b12Cd",
                        "allclass.bak.kcopyAb12Cd", "allusers.bak"};
  for (const char* name : gone)
    WriteHostFile(room.Host(std::string("RECORDS/") + name), "x");
  for (const char* name : kept)
    WriteHostFile(room.Host(std::string("RECORDS/") + name), "x");
  CUserRoster roster;
  roster.Load();
  ASSERT_TRUE(roster.Save());
  for (const char* name : gone)
    EXPECT_FALSE(HostExists(room.Host(std::string("RECORDS/") + name))) << name;
  for (const char* name : kept)
    EXPECT_TRUE(HostExists(room.Host(std::string("RECORDS/") + name))) << name;
}

// Sets a host file's last write time to `secondsAgo` before now (negative:
// ahead of now, as a machine whose clock runs ahead dates it).
void DateHostFile(const std::string& path, long long secondsAgo) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct timespec times[2] = {now, now};
  times[1].tv_sec -= static_cast<time_t>(secondsAgo);
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// At the start, what killed saves left in RECORDS and in the user's folder
// goes: temporary files of processes that are gone and copies of the
// tables' backups (only while the table's lock is free), and only once they
// have been left alone for half a day: a process number that is gone here
// may be a live save on another machine of the classroom. Names that only
// look alike, files of live processes, fresh or future-dated files and
// other folders stay.
TEST(TableFiles, LeftoversOfKilledSavesGoAtTheStart) {
  const pid_t child = fork();
  if (child == 0)
    _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string live = std::to_string(getppid());
  const std::string mine = std::to_string(getpid());
  constexpr long long kHour = 60 * 60;
  for (const bool lockHeld : {false, true}) {
    SCOPED_TRACE(lockHeld ? "the roster's lock is held" : "the locks are free");
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    struct Leftover {
      std::string name;
      long long secondsAgo;
    };
    const Leftover gone[] = {{"RECORDS/allusers.dat.~" + dead, 13 * kHour},
                             {"USERS/JANE/ESSAY.PGF.~" + dead, 30 * 24 * kHour},
                             {"RECORDS/allclass.bak.kcopyZz9900", 13 * kHour}};
    const Leftover kept[] = {
        {"RECORDS/allusers.dat.~" + live, 13 * kHour},    {"RECORDS/allusers.dat.~" + mine, 13 * kHour},
        {"USERS/JANE/ESSAY.PGF.~12ab", 13 * kHour},       {"USERS/JANE/ESSAY.PGF.~", 13 * kHour},
        {"USERS/JANE/ESSAY.PGF", 13 * kHour},             {"USERS/JANE/ESSAY~" + dead, 13 * kHour},
        {"USERS/OTHER/ESSAY.PGF.~" + dead, 13 * kHour},   {"RECORDS/allusers.bak.kcopyAb12C", 13 * kHour},
        {"RECORDS/allusers.bak.kcopyAb12Cde", 13 * kHour}, {"RECORDS/allusers.bak", 13 * kHour},
        // Another machine's saves in progress: its process numbers mean
        // nothing here, and its clock may run ahead of this one.
        {"RECORDS/regtable.dat.~" + dead, 0},              {"USERS/JANE/NOTES.PGF.~" + dead, 11 * kHour},
        {"USERS/JANE/PLAN.PGF.~" + dead, -2 * kHour},      {"RECORDS/regtable.bak.kcopyQq1234", 60},
        {"RECORDS/allclass.bak.kcopyFuture", -kHour}};
    const std::string copy = "RECORDS/allusers.bak.kcopyAb12Cd";
    std::filesystem::create_directories(room.Host("USERS/JANE"));
    std::filesystem::create_directories(room.Host("USERS/OTHER"));
    std::vector<Leftover> all(std::begin(gone), std::end(gone));
    all.insert(all.end(), std::begin(kept), std::end(kept));
    all.push_back({copy, 13 * kHour});
    for (const Leftover& file : all) {
      WriteHostFile(room.Host(file.name), "x");
      DateHostFile(room.Host(file.name), file.secondsAgo);
    }
    for (const Leftover& file : gone)
      ASSERT_TRUE(HostExists(room.Host(file.name))) << file.name;
    std::optional<CUserRosterLock> other;  // another station rewriting the roster
    if (lockHeld) {
      other.emplace();
      ASSERT_TRUE(other->IsLocked());
    }
    RemoveLeftoversAtStart(BuildSharedPath("", "USERS\\JANE\\"));
    for (const Leftover& file : gone)
      EXPECT_FALSE(HostExists(room.Host(file.name))) << file.name;
    for (const Leftover& file : kept)
      EXPECT_TRUE(HostExists(room.Host(file.name))) << file.name;
    EXPECT_EQ(HostExists(room.Host(copy)), lockHeld) << copy;
    EXPECT_TRUE(boxes.texts.empty());
  }
}

TEST(NewUsers, IdsStartAtOneAndFollowTheHighest) {
  struct Case {
    const char* before;
    LONG expected;
  } cases[] = {
      {"", 1},                                                                        // empty roster: never 0
      {"Admin\tRoot\t000\t\x15&\x12\x12yyyy>\tRAdmin.000\r\n", 1},                    // after the administrator
      {"A\tB\t005\t&%$yyyyy4\tBA.005\r\nC\tD\t003\t&%$yyyyy4\tDC.003\r\n", 6},        // highest, not last
      {"A\tB\t0ff\t&%$yyyyy4\tBA.0ff\r\nC\tD\t1000\t&%$yy", 0x100},                  // a cut last line
      {"A\tB\t004\t&%$yyyyy4\tBA.004\r\n\x1a", 5},                                  // ends with Ctrl-Z
      {"A\tB\t004\t&%$yyyyy4\tBA.004\x1a", 5},
  };
  for (const Case& c : cases) {
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    WriteHostFile(room.Host("RECORDS/allusers.dat"), c.before);
    CUserRoster roster;
    roster.Load();
    UserRecord added;
    ASSERT_TRUE(roster.AppendNewUser("Jane", "Doe", "pw", "S", &added)) << c.before;
    EXPECT_EQ(added.GetId(), c.expected) << c.before;
    EXPECT_EQ(roster.m_nLastId, c.expected);
    // The new line stands on its own, even after a cut line.
    CUserRoster again;
    again.Load();
    UserRecord* found = again.FindByName("Doe", "Jane");
    ASSERT_NE(found, nullptr) << c.before;
    EXPECT_EQ(found->GetId(), c.expected);
    EXPECT_EQ(std::string(found->GetFolder()), "JDoe." + FormatHexId(c.expected));
    EXPECT_TRUE(boxes.texts.empty());
  }
}

TEST(NewUsers, UnusableNamesAndExhaustedIdsAreRefused) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  CUserRoster roster;
  roster.Load();
  for (const char* last : {"..", "a\\b", "a:b", "De Lo", "a\tb"})
    EXPECT_FALSE(roster.AppendNewUser("J", last, "pw", "S", nullptr)) << last;
  EXPECT_FALSE(roster.AppendNewUser("J", "Doe", "p w", "S", nullptr));
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), "");
  // Ids are 16 bits wide: the largest one is the last handed out.
  WriteHostFile(room.Host("RECORDS/allusers.dat"), "A\tB\t7ffe\t&%$yyyyy4\tBA.7ffe\r\n");
  UserRecord added;
  ASSERT_TRUE(roster.AppendNewUser("J", "Doe", "pw", "S", &added));
  EXPECT_EQ(added.GetId(), 0x7fff);
  boxes.texts.clear();
  EXPECT_FALSE(roster.AppendNewUser("J", "Roe", "pw", "S", nullptr));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], NET_STR_NO_MORE_IDS);
}

// An id wider than 16 bits is damage: its line is no user (never the user
// the id would fold onto), and registration goes on above the ids that can
// be read, as it does after ids a registration line holds.
TEST(NewUsers, WideIdsAreDamageAndRegisteredIdsAreNotReused) {
  struct Case {
    const char* roster;
    const char* registrations;
    LONG expected;
  } cases[] = {
      {"A\tB\t002\t&%$yyyyy4\tBA.002\r\nC\tD\t10002\t&%$yyyyy4\tDC.10002\r\n", "", 3},
      {"A\tB\t002\t&%$yyyyy4\tBA.002\r\n", "1\t009\tJSmith05\r\n", 0xa},  // a registration cut short
      {"A\tB\t002\t&%$yyyyy4\tBA.002\textra\r\n", "", 3},                  // a damaged line's id
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roster);
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    WriteHostFile(room.Host("RECORDS/allusers.dat"), c.roster);
    WriteHostFile(room.Host("RECORDS/regtable.dat"), c.registrations);
    CUserRoster roster;
    roster.Load();
    for (int i = 0; i < roster.GetCount(); ++i)
      EXPECT_LE(roster.GetAt(i).GetId(), USER_ID_MAX);
    UserRecord added;
    ASSERT_TRUE(roster.AppendNewUser("Jane", "Doe", "pw", "S", &added));
    EXPECT_EQ(added.GetId(), c.expected);
    CRegistrationTable table;
    table.LoadText("1\t10002\tJSmith05\r\n");
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.FindUser(2), -1);
  }
}

// A roster whose line ends are CRs alone reads line by line; one whose line
// ends are lost altogether cannot be read safely: no new user is added, so
// no id is handed out twice.
TEST(NewUsers, RostersWithCrOrNoLineEnds) {
  const std::string a = "Admin\tRoot\t000\t&%$yyyyy4\tRAdmin.000", b = "Smith\tJohn\t001\t&%$yyyyy4\tJSmith.001",
                    c = "Lee\tMary\t002\t&%$yyyyy4\tMLee.002";
  {
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    WriteHostFile(room.Host("RECORDS/allusers.dat"), a + "\r" + b + "\r" + c + "\r");
    CUserRoster roster;
    roster.Load();
    EXPECT_EQ(roster.GetCount(), 3);
    EXPECT_NE(roster.FindByName("Lee", "Mary"), nullptr);
    UserRecord added;
    ASSERT_TRUE(roster.AppendNewUser("Jane", "Doe", "pw", "S", &added));
    EXPECT_EQ(added.GetId(), 3);
    CUserRoster again;
    again.Load();
    EXPECT_EQ(again.GetCount(), 4);
    EXPECT_TRUE(boxes.texts.empty());
  }
  for (const std::string& text : {a + b + c, a + b + c + "\r\n"}) {
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    WriteHostFile(room.Host("RECORDS/allusers.dat"), text);
    CUserRoster roster;
    roster.Load();
    EXPECT_FALSE(roster.AppendNewUser("Jane", "Doe", "pw", "S", nullptr));
    std::string after = ReadHostFile(room.Host("RECORDS/allusers.dat"));
    EXPECT_EQ(after.substr(0, text.size()), text);
    EXPECT_EQ(after.find("Doe"), std::string::npos);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "File : " + BuildTablePaths("allusers").current + NET_STR_ROSTER_DAMAGED);
  }
}

// A folder under USERS\ that carries an id but no roster line names is
// somebody's the roster lost: the registration is refused and nothing
// changes. Only the folder a stopped registration's note names is its
// leftover, which goes when it holds no file; one holding a file (nobody
// could have saved there) is kept and refused as damage like the others.
// A folder without an id in its name counts for none.
TEST(NewUsers, ARegistrationTidiesOnlyWhatItsNoteNames) {
  struct Case {
    const char* folder;  // left under USERS\ before the registration
    const char* file;    // a file in it, or null
    bool noted;          // named by a stopped registration's note
    LONG expected;       // -1: refused
  } cases[] = {
      {"KCut.00c", nullptr, true, 0xb},         {"KCut.00c/DRAFTS", nullptr, true, 0xb},
      {"KCut.00c", "ESSAY.PGF", true, -1},      {"KCut.00c/DRAFTS", "ESSAY.PGF", true, -1},
      {"KCut.00c", nullptr, false, -1},         {"KCut.00c", "ESSAY.PGF", false, -1},
      {"Notes", "A.TXT", false, 0xb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.file ? " holding a file" : "") + (c.noted ? " noted" : ""));
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    WriteHostFile(room.Host("RECORDS/dirlist.dat"), "DRAFTS NOTES\r\n");
    WriteHostFile(room.Host("RECORDS/allusers.dat"), kSmith);
    WriteHostFile(room.Host("RECORDS/regtable.dat"), "1\t00a\tJSmith05\r\n");
    {
      // The class the registrations name.
      CClassRoster classes;
      ClassRecord record;
      ASSERT_TRUE(classes.BuildNewClass("John", "Smith", "English", "Mon", "pw", &record));
      record.SetCode("JSmith05");
      WriteHostFile(room.Host("RECORDS/allclass.dat"), FormatClassLine(record) + "\r\n");
    }
    for (const char* folder : {"USERS/JSmith.00a", "CLASSES/JSmith05/DOCS/JSmith.00a"})
      std::filesystem::create_directories(room.Host(folder));
    std::filesystem::create_directories(room.Host("USERS/" + std::string(c.folder)));
    if (c.file)
      WriteHostFile(room.Host("USERS/" + std::string(c.folder) + "/" + c.file), "kept");
    if (c.noted)
      WriteHostFile(room.Host(std::string("RECORDS/") + REGISTRATION_NOTE), SealPendingNote("00c\tKCut.00c\tJSmith05"));
    const std::string usersBefore = ReadHostFile(room.Host("RECORDS/allusers.dat"));
    CUserRoster users;
    users.Load();
    CRegistrationTable table;
    table.Load();
    UserRecord added;
    const bool registered = RegisterNewStudent(&users, &table, "Kid", "Next", "pw", "JSmith05", &added);
    EXPECT_FALSE(HostExists(room.Host(std::string("RECORDS/") + REGISTRATION_NOTE)));
    if (c.expected < 0) {
      EXPECT_FALSE(registered);
      EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), usersBefore);
      EXPECT_EQ(ReadHostFile(room.Host("RECORDS/regtable.dat")), "1\t00a\tJSmith05\r\n");
      EXPECT_TRUE(HostExists(room.Host("USERS/" + std::string(c.folder))));
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_NE(boxes.texts[0].find("allusers.bak"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(registered);
    EXPECT_EQ(added.GetId(), c.expected);
    EXPECT_TRUE(HostExists(room.Host("USERS/KNext." + FormatHexId(c.expected) + "/DRAFTS")));
    EXPECT_EQ(HostExists(room.Host("USERS/" + std::string(c.folder))), c.file != nullptr);
    EXPECT_TRUE(boxes.texts.empty());
  }
}

TEST(NewUsers, ReadLastIdPassesOverACutLastLine) {
  ScratchClassroom room;
  CUserRoster roster;
  WriteHostFile(room.Host("RECORDS/allusers.dat"), std::string(kSmith) + "Lee\tMary\t00b\t&%$yyyyy4\tMLee.00b\r\n");
  EXPECT_EQ(roster.ReadLastId(), 0xb);
  WriteHostFile(room.Host("RECORDS/allusers.dat"), std::string(kSmith) + "Lee\tMary\t00b\t&%$yyyyy4\tMLee.0");
  EXPECT_EQ(roster.ReadLastId(), 0xa);
  WriteHostFile(room.Host("RECORDS/allusers.dat"), "");
  EXPECT_EQ(roster.ReadLastId(), -1);
}

TEST(Singletons, LoadOnceUntilReleased) {
  ScratchClassroom room;
  WriteHostFile(room.Host("RECORDS/allusers.dat"), kSmith);
  CUserRoster* first = GetUserRoster();
  ASSERT_EQ(first->GetCount(), 1);
  WriteHostFile(room.Host("RECORDS/allusers.dat"), "");
  EXPECT_EQ(GetUserRoster(), first);
  EXPECT_EQ(GetUserRoster()->GetCount(), 1);
  ReleaseUserRoster();
  EXPECT_EQ(GetUserRoster()->GetCount(), 0);
  ReleaseUserRoster();
}

TEST(FatalEnd, FilesThatCannotBeOpenedEndWithNonZeroCode) {
  ScratchClassroom room(false);  // no RECORDS folder: nothing there can be created
  EXPECT_EXIT(
      {
        CRegistrationTable table;
        table.Load();
      },
      ::testing::ExitedWithCode(NET_FATAL_EXIT_CODE), "File : .*regtable.dat  does NOT exist!!!");
  EXPECT_EXIT(GetUserRoster(), ::testing::ExitedWithCode(NET_FATAL_EXIT_CODE), "File : .*allusers.dat  does NOT");
  EXPECT_EXIT(CreateUserFolders("John", "Smith", "00a"), ::testing::ExitedWithCode(NET_FATAL_EXIT_CODE),
              "File : .*dirlist.dat  does NOT exist!!!");
}

TEST(Folders, UserFoldersFromDirlist) {
  struct Case {
    const char* dirlist;  // null: no dirlist.dat
    int subfolders;
  } cases[] = {
      {"A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\n", 8},
      {"A B C D E F G H", 8},
      {"  A\tB \r\n\r\n", 2},
      {nullptr, 0},
  };
  for (const Case& c : cases) {
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    if (c.dirlist)
      WriteHostFile(room.Host("RECORDS/dirlist.dat"), c.dirlist);
    EXPECT_TRUE(CreateUserFolders("John", "Smith", "00a"));
    EXPECT_EQ(CountSubfolders(room.Host("USERS/JSmith.00a")), c.subfolders);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_TRUE(HostExists(room.Host("RECORDS/dirlist.dat")));
  }
}

TEST(Folders, FailuresAndRefusedNamesAreReported) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  WriteHostFile(room.Host("RECORDS/dirlist.dat"), "DRAFTS ..\\..\\escape NOTES");
  std::string root = room.net + "\\";

  EXPECT_FALSE(CreateUserFolders("John", "Smith", "00a"));  // the bad name is refused, the rest made
  EXPECT_EQ(CountSubfolders(room.Host("USERS/JSmith.00a")), 2);
  EXPECT_FALSE(HostExists(room.base + "/escape"));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Can't create directory : " + root + "USERS\\JSmith.00a\\..\\..\\escape");

  boxes.texts.clear();
  EXPECT_FALSE(CreateUserFolders("John", "Smith", "00a"));  // exists already: no subfolder made
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Can't create directory : " + root + "USERS\\JSmith.00a");

  boxes.texts.clear();
  EXPECT_TRUE(CreateClassFolders("JSmith05"));
  EXPECT_EQ(CountSubfolders(room.Host("CLASSES/JSmith05")), 4);
  EXPECT_FALSE(CreateClassFolders("JSmith05"));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Can't create directory : " + root + "CLASSES\\JSmith05"});

  boxes.texts.clear();
  EXPECT_TRUE(CreateClassUserFolder("John", "Smith", "00a", "JSmith05"));
  EXPECT_TRUE(HostExists(room.Host("CLASSES/JSmith05/DOCS/JSmith.00a")));
  EXPECT_FALSE(CreateClassUserFolder("John", "Smith", "00a", "NoClass"));
  EXPECT_EQ(boxes.texts,
            std::vector<std::string>{"Can't create directory : " + root + "CLASSES\\NoClass\\DOCS\\JSmith.00a"});

  boxes.texts.clear();
  for (const char* code : {"..", "a\\b", "NUL"})
    EXPECT_FALSE(CreateClassFolders(code)) << code;
  EXPECT_EQ(boxes.texts.size(), 3u);
  EXPECT_EQ(CountSubfolders(room.net + "/CLASSES"), 1);
  EXPECT_FALSE(CreateClassUserFolder("John", "..", "00a", "JSmith05"));
  EXPECT_EQ(BuildClassStoreFolder("..", FALSE), "");
  EXPECT_EQ(BuildClassStoreFolder("JSmith05", TRUE), root + "CLASSES\\JSmith05\\CHAT\\");
}

}  // namespace
