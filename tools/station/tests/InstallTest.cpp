// The station's install: it writes only the user roster (the administrator),
// so it needs that lock alone. Another station holding the user roster lock
// makes it refuse without writing anything; one holding the class roster or
// registration lock neither stops it nor is asked about.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "classnet/FieldCodes.h"
#include "classnet/UserRoster.h"
#include "tools/station/tests/StationTestSupport.h"

namespace {

const std::vector<std::string> kInstallWithAdmin = {"install", "--admin-first", "Root", "--admin-last", "Admin",
                                                    "--dirlist", "DRAFTS NOTES", "--retries", "0"};

int CountAdministrators(const StationRoom& room) {
  CUserRoster users;
  users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
  int admins = 0;
  for (int i = 0; i < users.GetCount(); ++i)
    admins += users.GetAt(i).GetId() == 0 ? 1 : 0;
  return admins;
}

TEST(StationInstall, OnlyTheUserRosterLockStopsIt) {
  struct Case {
    const char* heldTable;  // locked by another station, or null
    int expectCode;
  } cases[] = {
      {nullptr, 0},
      {"classes", 0},
      {"registrations", 0},
      {"users", kRefused},
  };
  const std::string adminFolder = "USERS/" + BuildUserFolderName("Root", "Admin", FormatHexId(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldTable ? c.heldTable : "no lock held");
    StationRoom room;
    // A classroom whose records folder is there already, so that the other
    // station can hold a lock file in it.
    ASSERT_EQ(mkdir(room.Host("RECORDS").c_str(), 0770), 0);
    StationResult result;
    {
      std::unique_ptr<LockHolder> holder;
      if (c.heldTable) {
        holder = std::make_unique<LockHolder>(room, c.heldTable);
        ASSERT_TRUE(holder->IsHolding());
      }
      result = RunStation(room, kInstallWithAdmin);
    }
    EXPECT_EQ(result.code, c.expectCode) << result.err;
    if (c.expectCode == 0) {
      EXPECT_EQ(CountAdministrators(room), 1);
      EXPECT_TRUE(HostExists(room.Host(adminFolder + "/DRAFTS")));
      EXPECT_TRUE(HostExists(room.Host(adminFolder + "/NOTES")));
      for (const char* table : {"allclass.dat", "regtable.dat"})
        EXPECT_EQ(ReadHostFile(room.Host(std::string("RECORDS/") + table)), "") << table;
      EXPECT_TRUE(HostExists(room.Host("RECORDS/allclass.dat")));
      EXPECT_TRUE(HostExists(room.Host("RECORDS/regtable.dat")));
      // It never waited on a lock it does not need.
      EXPECT_EQ(result.err.find("busy"), std::string::npos) << result.err;
    } else {
      EXPECT_NE(result.err.find("user roster busy"), std::string::npos) << result.err;
      EXPECT_EQ(CountAdministrators(room), 0);
      EXPECT_FALSE(HostExists(room.Host(adminFolder)));
    }
  }
}

TEST(StationInstall, RunAgainKeepsOneAdministrator) {
  StationRoom room;
  ASSERT_EQ(RunStation(room, kInstallWithAdmin).code, 0);
  const std::string before = ReadHostFile(room.Host("RECORDS/allusers.dat"));
  StationResult again = RunStation(room, kInstallWithAdmin);
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), before);
  EXPECT_EQ(CountAdministrators(room), 1);
}

}  // namespace
