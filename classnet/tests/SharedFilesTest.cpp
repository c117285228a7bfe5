// The shared tables on disk: the network root, reading absent and damaged
// files, rewriting through .new and .bak, appending new users with their
// ids, the fatal end, and the user and class folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "classnet/ClassRoster.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetLock.h"
#include "classnet/NetMessages.h"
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

TEST(TableFiles, SaveReplacesTheTableKeepsABackupAndUnparsedLines) {
  ScratchClassroom room;
  MessageBoxRecorder boxes;
  const std::string old = std::string(kSmith) + "a line from elsewhere\r\n";
  WriteHostFile(room.Host("RECORDS/allusers.dat"), old);
  // The rights the installation gives the classroom's tables.
  ASSERT_EQ(chmod(room.Host("RECORDS/allusers.dat").c_str(), 0660), 0);
  CUserRoster roster;
  roster.Load();
  ASSERT_EQ(roster.GetCount(), 1);
  roster.GetAt(0).SetLastName("Smyth");
  ASSERT_TRUE(roster.Save());
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")),
            "Smyth\tJohn\t00a\t&%$yyyyy4\tJSmith.00a\r\na line from elsewhere\r\n");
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

// A Ctrl-Z with lines after it ends the table for every reader: a write
// would report success for lines nobody sees, and a rewrite would drop the
// lines after it. Every table refuses both, writes nothing and says so.
TEST(TableFiles, TextAfterACtrlZIsNeverWrittenOverNorAppendedTo) {
  const std::string hidden = std::string(kSmith) + "\x1a\r\nLee\tMary\t00b\t&%$yyyyy4\tMLee.00b\r\n";
  struct Case {
    const char* table;
    bool append;
    BOOL (*write)();
  } cases[] = {
      {"allusers", true, [] { CUserRoster r; r.Load(); return r.AppendNewUser("Jane", "Doe", "pw", "S", nullptr); }},
      {"allusers", false, [] { CUserRoster r; r.Load(); return r.Save(); }},
      {"allclass", true,
       []() -> BOOL {
         CClassRoster r;
         r.Load();
         return r.AddNewClass("Ann", "Lee", "T", "M", "pw", nullptr) && r.AppendNew();
       }},
      {"allclass", false, [] { CClassRoster r; r.Load(); return r.Save(); }},
      {"regtable", false, [] { CRegistrationTable t; t.Load(); return t.Add(RegistrationEntry(11, "JSmith05")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + (c.append ? " append" : " rewrite"));
    ScratchClassroom room;
    MessageBoxRecorder boxes;
    std::string dat = room.Host("RECORDS/" + std::string(c.table) + ".dat");
    WriteHostFile(dat, hidden);
    EXPECT_FALSE(c.write());
    EXPECT_EQ(ReadHostFile(dat), hidden);
    EXPECT_FALSE(HostExists(room.Host("RECORDS/" + std::string(c.table) + ".new")));
    EXPECT_FALSE(HostExists(room.Host("RECORDS/" + std::string(c.table) + ".bak")));
    SharedTablePaths paths = BuildTablePaths(c.table);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0],
              "File : " + (c.append ? paths.current : paths.fresh) + " could not be updated. It may be in use.");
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
  WriteHostFile(room.Host("RECORDS/allusers.dat"), "A\tB\t7fffffff\t&%$yyyyy4\tBA.7fffffff\r\n");
  EXPECT_FALSE(roster.AppendNewUser("J", "Doe", "pw", "S", nullptr));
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
