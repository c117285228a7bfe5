// The station's rewrite: each shared table loaded under its own lock and
// written back through X.new and X.bak with its content unchanged. A table
// holding lines the reader cannot parse is not rewritten: the rewrite is
// refused with a message naming the file and its backup. The lock of the
// table itself refuses it; the locks of the other tables do not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/station/tests/StationTestSupport.h"

namespace {

// Lines no table reader parses, each ended as the tables end their lines.
struct Damage {
  const char* inner;  // put after the first record
  const char* last;   // put at the end
};

const char* BaseName(const std::string& table) {
  return table == "users" ? "allusers" : table == "classes" ? "allclass" : "regtable";
}

Damage DamageOf(const std::string& table) {
  if (table == "users")
    return {"not a user line\r\n", "Pupil\tKid\tzz\t\t\r\n"};
  if (table == "classes")
    return {"BROKEN\tonly\tthree\r\n", "Bad/Code\tTeacher\tAda\tEnglish\tMon\tA\tx\r\n"};
  return {"x\t001\tATeach00\r\n", "2\t002\tATeach00\r\n"};
}

// Install, two classes and a student, so that every table holds records;
// then, with `damaged`, a damaged line is put inside and at the end of each
// table.
void MakeClassroom(const StationRoom& room, bool damaged) {
  ASSERT_EQ(RunStation(room, {"install", "--admin-first", "Root", "--admin-last", "Admin"}).code, 0);
  ASSERT_EQ(RunStation(room, {"add-class", "--first", "Ada", "--last", "Teacher", "--title", "English", "--time",
                              "Mon"}).code, 0);
  ASSERT_EQ(RunStation(room, {"add-class", "--first", "Bob", "--last", "Tutor", "--title", "Maths", "--time",
                              "Tue"}).code, 0);
  ASSERT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Pupil", "--class", "ATeach00"}).code, 0);
  for (const char* table : {"users", "classes", "registrations"}) {
    if (!damaged)
      break;
    std::string path = room.Host(std::string("RECORDS/") + BaseName(table) + ".dat");
    std::string text = ReadHostFile(path);
    size_t firstLineEnd = text.find('\n');
    ASSERT_NE(firstLineEnd, std::string::npos) << table;
    Damage damage = DamageOf(table);
    text.insert(firstLineEnd + 1, damage.inner);
    text += damage.last;
    WriteHostFile(path, text);
  }
}

TEST(StationRewrite, EachTableKeepsItsContent) {
  struct Case {
    const char* table;
    const char* heldTable;  // locked by another station meanwhile, or null
    int expectCode;
  } cases[] = {
      {"users", nullptr, 0},
      {"classes", nullptr, 0},
      {"registrations", nullptr, 0},
      {"users", "classes", 0},
      {"classes", "registrations", 0},
      {"registrations", "users", 0},
      {"users", "users", kRefused},
      {"classes", "classes", kRefused},
      {"registrations", "registrations", kRefused},
  };
  // The classrooms are made once; each case starts from a copy of one.
  StationRoom whole, damaged;
  MakeClassroom(whole, false);
  MakeClassroom(damaged, true);
  if (HasFatalFailure())
    return;
  for (const Case& c : cases) {
    for (const StationRoom* made : {&whole, &damaged}) {
      const bool isDamaged = made == &damaged;
      SCOPED_TRACE(std::string(c.table) + " with lock held: " + (c.heldTable ? c.heldTable : "none") +
                   (isDamaged ? ", damaged" : ""));
      StationRoom room;
      room.CopyNetFrom(*made);
      const std::string base = room.Host(std::string("RECORDS/") + BaseName(c.table));
      const std::string before = ReadHostFile(base + ".dat");
      const bool hadBackup = HostExists(base + ".bak");
      const std::string backupBefore = ReadHostFile(base + ".bak");

      StationResult result;
      {
        std::unique_ptr<LockHolder> holder;
        if (c.heldTable) {
          holder = std::make_unique<LockHolder>(room, c.heldTable);
          ASSERT_TRUE(holder->IsHolding());
        }
        result = RunStation(room, {"rewrite", "--table", c.table, "--retries", "0"});
      }
      const int expectCode = isDamaged ? kRefused : c.expectCode;
      EXPECT_EQ(result.code, expectCode) << result.err;
      if (isDamaged && c.expectCode == 0) {
        EXPECT_NE(result.err.find(std::string(BaseName(c.table)) + ".dat is damaged (line 2 cannot be read)"),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(std::string(BaseName(c.table)) + ".bak"), std::string::npos) << result.err;
      }
      // Whether rewritten or refused, the table reads exactly as before.
      EXPECT_EQ(ReadHostFile(base + ".dat"), before);
      EXPECT_FALSE(HostExists(base + ".new"));
      if (expectCode == 0) {
        EXPECT_EQ(ReadHostFile(base + ".bak"), before);  // it went through the rewriting steps
      } else {
        EXPECT_EQ(HostExists(base + ".bak"), hadBackup);
        EXPECT_EQ(ReadHostFile(base + ".bak"), backupBefore);
      }
    }
  }
}

TEST(StationRewrite, UnknownTableIsRefused) {
  StationRoom room;
  EXPECT_EQ(RunStation(room, {"rewrite", "--table", "teachers"}).code, kRefused);
}

}  // namespace
