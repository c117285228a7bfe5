// The station's rewrite: each shared table loaded under its own lock and
// written back through X.new and X.bak with its content unchanged, lines
// the reader could not parse included in their places. The lock of the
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
// then a damaged line is put inside and at the end of each table.
void MakeDamagedClassroom(const StationRoom& room) {
  ASSERT_EQ(RunStation(room, {"install", "--admin-first", "Root", "--admin-last", "Admin"}).code, 0);
  ASSERT_EQ(RunStation(room, {"add-class", "--first", "Ada", "--last", "Teacher", "--title", "English", "--time",
                              "Mon"}).code, 0);
  ASSERT_EQ(RunStation(room, {"add-class", "--first", "Bob", "--last", "Tutor", "--title", "Maths", "--time",
                              "Tue"}).code, 0);
  ASSERT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Pupil", "--class", "ATeach00"}).code, 0);
  for (const char* table : {"users", "classes", "registrations"}) {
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
  // The classroom is made once; each case starts from a copy of it.
  StationRoom made;
  MakeDamagedClassroom(made);
  if (HasFatalFailure())
    return;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " with lock held: " + (c.heldTable ? c.heldTable : "none"));
    StationRoom room;
    room.CopyNetFrom(made);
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
    EXPECT_EQ(result.code, c.expectCode) << result.err;
    // Whether rewritten or refused, the table reads exactly as before.
    EXPECT_EQ(ReadHostFile(base + ".dat"), before);
    EXPECT_FALSE(HostExists(base + ".new"));
    if (c.expectCode == 0) {
      EXPECT_EQ(ReadHostFile(base + ".bak"), before);  // it went through the rewriting steps
    } else {
      EXPECT_EQ(HostExists(base + ".bak"), hadBackup);
      EXPECT_EQ(ReadHostFile(base + ".bak"), backupBefore);
    }
  }
}

TEST(StationRewrite, UnknownTableIsRefused) {
  StationRoom room;
  EXPECT_EQ(RunStation(room, {"rewrite", "--table", "teachers"}).code, kRefused);
}

}  // namespace
