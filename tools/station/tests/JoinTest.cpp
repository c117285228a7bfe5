// The station's join: a known user joins a class under the registration
// lock alone, as a known user does at login. A table of cases over one small
// classroom: the administrator, two classes and a student in the first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classnet/FieldCodes.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "tools/station/tests/StationTestSupport.h"

namespace {

struct Classroom {
  std::string first;   // code of Ada Teacher's class, which Kid Pupil is in
  std::string second;  // code of Bob Tutor's class
};

Classroom MakeClassroom(const StationRoom& room) {
  Classroom made;
  EXPECT_EQ(RunStation(room, {"install", "--admin-first", "Root", "--admin-last", "Admin"}).code, 0);
  StationResult a = RunStation(room, {"add-class", "--first", "Ada", "--last", "Teacher", "--title", "English",
                                      "--time", "Mon"});
  StationResult b = RunStation(room, {"add-class", "--first", "Bob", "--last", "Tutor", "--title", "Maths",
                                      "--time", "Tue"});
  EXPECT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(b.code, 0) << b.err;
  made.first = TrimLine(a.out);
  made.second = TrimLine(b.out);
  EXPECT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Pupil", "--class", made.first}).code, 0);
  return made;
}

std::vector<std::string> OtherLines(const CRegistrationTable& table, LONG userId) {
  std::vector<std::string> lines;
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.GetAt(i).m_nUserId != userId)
      lines.push_back(FormatRegistrationLine(table.GetAt(i)));
  return lines;
}

TEST(StationJoin, Cases) {
  enum Target { FIRST, SECOND, MISSING };
  struct Case {
    const char* name;
    const char* first;
    const char* last;
    Target target;
    const char* heldTable;  // locked by another station meanwhile, or null
    int expectCode;
    // The user's classes afterwards (FIRST/SECOND); empty: the table is
    // left byte for byte as it was.
    std::vector<Target> expectClasses;
  } cases[] = {
      {"student joins a second class", "Kid", "Pupil", SECOND, nullptr, 0, {FIRST, SECOND}},
      {"user without a registration line gets one", "Root", "Admin", FIRST, nullptr, 0, {FIRST}},
      {"joining a class again changes nothing", "Kid", "Pupil", FIRST, nullptr, 0, {}},
      {"unknown class is refused", "Kid", "Pupil", MISSING, nullptr, kRefused, {}},
      {"unknown user is refused", "Nobody", "Here", SECOND, nullptr, kRefused, {}},
      {"registration lock held elsewhere is refused", "Kid", "Pupil", SECOND, "registrations", kRefused, {}},
      {"user roster lock held elsewhere does not matter", "Kid", "Pupil", SECOND, "users", 0, {FIRST, SECOND}},
      {"class roster lock held elsewhere does not matter", "Kid", "Pupil", SECOND, "classes", 0, {FIRST, SECOND}},
  };
  // The classroom is made once; each case starts from a copy of it.
  StationRoom made;
  const Classroom classes = MakeClassroom(made);
  ASSERT_FALSE(classes.first.empty());
  ASSERT_FALSE(classes.second.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationRoom room;
    room.CopyNetFrom(made);
    auto codeOf = [&](Target t) {
      return t == FIRST ? classes.first : t == SECOND ? classes.second : std::string("NOCLAS00");
    };
    const std::string code = codeOf(c.target);
    const std::string before = ReadHostFile(room.Host("RECORDS/regtable.dat"));

    StationResult result;
    {
      std::unique_ptr<LockHolder> holder;
      if (c.heldTable) {
        holder = std::make_unique<LockHolder>(room, c.heldTable);
        ASSERT_TRUE(holder->IsHolding());
      }
      result = RunStation(room, {"join", "--first", c.first, "--last", c.last, "--class", code, "--retries", "0"});
    }
    EXPECT_EQ(result.code, c.expectCode) << result.err;
    const std::string after = ReadHostFile(room.Host("RECORDS/regtable.dat"));
    if (c.expectClasses.empty()) {
      EXPECT_EQ(after, before);
      continue;
    }

    CUserRoster users;
    users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
    const UserRecord* user = users.FindByName(c.last, c.first);
    ASSERT_NE(user, nullptr);
    CRegistrationTable table;
    table.LoadText(after);
    EXPECT_EQ(table.GetUnparsedCount(), 0);
    int lines = 0;
    for (int i = 0; i < table.GetCount(); ++i)
      lines += table.GetAt(i).m_nUserId == user->GetId() ? 1 : 0;
    EXPECT_EQ(lines, 1);  // one line per user, extended rather than repeated
    int at = table.FindUser(user->GetId());
    ASSERT_GE(at, 0);
    std::vector<std::string> expected;
    for (Target t : c.expectClasses)
      expected.push_back(codeOf(t));
    EXPECT_EQ(table.GetAt(at).m_codes, expected);
    // The other users' lines are untouched, in their order.
    CRegistrationTable earlier;
    earlier.LoadText(before);
    EXPECT_EQ(OtherLines(earlier, user->GetId()), OtherLines(table, user->GetId()));
    std::string folder = BuildUserFolderName(c.first, c.last, FormatHexId(user->GetId()));
    EXPECT_TRUE(HostExists(room.Host("CLASSES/" + code + "/DOCS/" + folder)));
  }
}

}  // namespace
