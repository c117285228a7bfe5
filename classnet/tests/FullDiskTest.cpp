// The class tools on a disk that fills up: each operation runs again and
// again on the same classroom with one byte more of room each time (the
// kernel's fault seam: the files of one folder take only so many more
// bytes), from none up to what it needs. After every run the classroom is
// in order, the operation was done whole or left the tables as they were
// and said so, and a send has ended. The runs are summed up as a table
// (room in bytes, outcome) on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/MessageStore.h"
#include "classnet/Registration.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFiles.h"
#include "classnet/SharedFolders.h"
#include "classnet/StoreRename.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/ClassroomCheck.h"
#include "classnet/tests/NetTestSupport.h"
#include "platform/win32/kernel/faults.h"
#include "platform/win32/kernel/kernel.h"

namespace {

namespace fs = std::filesystem;

// More room than any of the operations needs.
constexpr DWORD kEnough = 4096;

// A message with the scratch classroom's own folder taken out, so that
// the same outcome reads the same in every run.
std::string WithoutRoom(std::string text, const ScratchClassroom& room) {
  for (const std::string& part : {room.net, room.base}) {
    for (size_t at; (at = text.find(part)) != std::string::npos;)
      text.replace(at, part.size(), "<classroom>");
  }
  return text;
}

void ReleaseTables() {
  ReleaseUserRoster();
  ReleaseClassRoster();
  ReleaseRegistrationTable();
}


// The class's code as the fixture makes it.
const std::string kCode = kAdaClassCode;

// A classroom with the administrator, the class of Ada Teacher, the
// student Kid Pupil and one private message from him to her.
void MakeClassroom(const ScratchClassroom& room) {
  MakeAdaClassroom(room, {"Pupil"});
  if (::testing::Test::HasFatalFailure())
    return;
  CMsgIndexFile store;
  store.SetFolder(BuildClassStoreFolder(kCode.c_str(), FALSE).c_str());
  store.OpenIndex("MAIN.IDX");
  store.SetFilePrefix("MAIL");
  store.AppendMessage("Where is the essay?",
                      MessageHeader(0, TRUE, "Pupil", "Kid", "Teacher", "Ada", LocalTimeNow(), "Q"));
  ASSERT_EQ(store.GetCount(), 1);
  ASSERT_TRUE(ClassroomProblems(room.program).empty()) << JoinProblems(ClassroomProblems(room.program));
}

// The tables and the folder tree, to tell "as it was" (the .bak copy a
// rewrite leaves may differ: it is no table).
std::map<std::string, std::string> Snapshot(const ScratchClassroom& room) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(room.net)) {
    // (lexically: the iterator's paths begin with the folder's own, and
    // fs::relative would resolve both on disk for every entry)
    const std::string relative = entry.path().lexically_relative(room.net).string();
    if (entry.is_directory())
      out[relative + "/"] = "";
    else if (relative.size() > 4 && (relative.ends_with(".dat") || relative.ends_with(".IDX") ||
                                     relative.ends_with(".MSG") || relative.ends_with(".pnd")))
      out[relative] = ReadHostFile(entry.path().string());
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One operation on a full disk: `run` does it on the classroom as the
// tools do (tables loaded, locks as good as held); `done` tells from the
// files whether it took place.
struct Operation {
  const char* name;
  const char* folder;  // where the disk fills up (under the network root)
  std::function<bool()> run;
  std::function<bool(const ScratchClassroom&)> done;
};

// Runs the operation with 0, 1, 2 ... bytes of room until it succeeds,
// checking the classroom after each run; answers the table's lines.
std::vector<std::string> Sweep(const ScratchClassroom& model, const Operation& op) {
  std::vector<std::string> rows;
  std::string outcome, previous;
  DWORD from = 0;
  // Every run starts from a copy of the model: as it was, it is the model.
  const auto before = Snapshot(model);
  for (DWORD room = 0; room <= kEnough; ++room) {
    SCOPED_TRACE(std::string(op.name) + " with " + std::to_string(room) + " bytes of room");
    ScratchClassroom r(true, MemoryScratchBase());
    fs::copy(model.net, r.net, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ReleaseTables();
    MessageBoxRecorder boxes;
    KernelFailFileWritesForTests(BuildSharedPath("", op.folder).c_str(), room, ERROR_DISK_FULL);
    const bool ok = op.run();
    KernelFailFileWritesForTests(nullptr, 0, 0);
    ReleaseTables();
    const std::vector<std::string> problems = ClassroomProblems(r.program);
    EXPECT_TRUE(problems.empty()) << JoinProblems(problems);
    // Nor does a table's rewrite that failed leave its .new copy, which
    // would hold room that the next try needs.
    for (const auto& entry : fs::recursive_directory_iterator(r.net))
      EXPECT_NE(entry.path().extension().string(), ".new") << entry.path();
    EXPECT_EQ(op.done(r), ok);
    if (ok) {
      outcome = "done";
    } else {
      EXPECT_EQ(Snapshot(r), before) << "a refused operation leaves the tables, stores and folders as they were";
      EXPECT_FALSE(boxes.texts.empty()) << "a refusal is told";
      outcome = boxes.texts.empty() ? "refused silently" : "refused: " + WithoutRoom(boxes.texts[0], r);
      EXPECT_TRUE(Contains(outcome, "is full")) << outcome;
    }
    if (outcome != previous && room > 0) {
      rows.push_back(std::to_string(from) + (room - 1 > from ? "-" + std::to_string(room - 1) : "") + "\t" +
                     previous);
      from = room;
    }
    previous = outcome;
    if (ok)
      break;
  }
  rows.push_back(std::to_string(from) + "+\t" + previous);
  EXPECT_EQ(previous, "done") << op.name << " never succeeded";
  return rows;
}

void PrintTable(const char* name, const std::vector<std::string>& rows) {
  std::printf("%s (bytes of room, outcome):\n", name);
  for (const std::string& row : rows)
    std::printf("  %s\n", row.c_str());
}

class FullDisk : public ::testing::Test {
protected:
  void SetUp() override { MakeClassroom(model); }
  void TearDown() override { ReleaseTables(); }
  ScratchClassroom model{true, MemoryScratchBase()};
};

// Add New Classes, for a new instructor and for a student who becomes
// one: the class, its instructor, his registration and the folders are
// all there, or none of them and the disk is said to be full.
TEST_F(FullDisk, AddClassIsWholeOrNothingAtEveryAmountOfRoom) {
  struct Case {
    const char* name;
    const char* first;
    const char* last;
  } cases[] = {{"add class, new instructor", "Bea", "Newman"}, {"add class, student made instructor", "Kid", "Pupil"}};
  for (const Case& c : cases) {
    std::string code;
    Operation op{c.name, "RECORDS\\",
                 [&] {
                   LoadedTables t;
                   ClassRecord record;
                   if (!t.classes.BuildNewClass(c.first, c.last, "Drama", "Fri 2", "pw2", &record))
                     return false;
                   code = record.GetCode();
                   return AddClassWithInstructor(&t.users, &t.classes, &t.table, record, nullptr) != FALSE;
                 },
                 [&](const ScratchClassroom&) {
                   CClassRoster classes;
                   classes.Load();
                   return classes.FindByCode(code.c_str()) != nullptr;
                 }};
    PrintTable(c.name, Sweep(model, op));
  }
}

// A new student's registration on a full disk: whole or nothing.
TEST_F(FullDisk, RegistrationIsWholeOrNothingAtEveryAmountOfRoom) {
  Operation op{"register",
               "RECORDS\\",
               [] {
                 CUserRoster users;
                 users.Load();
                 CRegistrationTable table;
                 table.Load();
                 return RegisterNewStudent(&users, &table, "Joe", "Newkid", "pw", kCode.c_str(), nullptr) != FALSE;
               },
               [](const ScratchClassroom&) {
                 CUserRoster users;
                 users.Load();
                 return users.FindByName("Newkid", "Joe") != nullptr;
               }};
  PrintTable("register", Sweep(model, op));
}

// Change Users Info on a full disk: the roster and the user's messages
// change together or not at all (the messages change in place, which
// needs no room; the roster's rewrite does).
TEST_F(FullDisk, RenameIsWholeOrNothingAtEveryAmountOfRoom) {
  Operation op{"rename",
               "RECORDS\\",
               [] {
                 CUserRoster users;
                 users.Load();
                 CClassRoster classes;
                 classes.Load();
                 CRegistrationTable table;
                 table.Load();
                 UserRecord* kid = users.FindByName("Pupil", "Kid");
                 return kid != nullptr && ChangeUserEverywhere(&users, &classes, table, kid, "Pupa", "Kit", "") != FALSE;
               },
               [](const ScratchClassroom& r) {
                 CUserRoster users;
                 users.Load();
                 const bool renamed = users.FindByName("Pupa", "Kit") != nullptr;
                 const std::string index = ReadHostFile(r.Host("CLASSES/" + kCode + "/MAIL/MAIN.IDX"));
                 // The message's sender follows the roster, whichever it says.
                 EXPECT_EQ(index.substr(8, 4), renamed ? "Pupa" : "Pupi");
                 return renamed;
               }};
  PrintTable("rename", Sweep(model, op));
}

// A send with the disk full ends after its tries: the message file is gone
// again, the index is as it was and the user is told the disk is full;
// with room enough it goes.
TEST_F(FullDisk, ASendEndsAndLeavesTheStoreAsItWasAtEveryAmountOfRoom) {
  Operation op{"send",
               "CLASSES\\ATeach00\\MAIL\\",
               [] {
                 CMsgIndexFile store;
                 store.SetFolder(BuildClassStoreFolder(kCode.c_str(), FALSE).c_str());
                 store.OpenIndex("MAIN.IDX");
                 store.SetFilePrefix("MAIL");
                 store.SetRetryPause(0);
                 store.SetFlushTimeLimit(60000);
                 store.AppendMessage("It is on the desk.",
                                     MessageHeader(0, TRUE, "Teacher", "Ada", "Pupil", "Kid", LocalTimeNow(), "Re: Q"));
                 if (store.GetPendingCount() == 0)
                   return true;
                 EXPECT_TRUE(store.LastFlushFailedToWrite()) << "the flush ended on its failed tries";
                 return false;
               },
               [](const ScratchClassroom& r) {
                 return ReadHostFile(r.Host("CLASSES/" + kCode + "/MAIL/MAIN.IDX")).size() == 2u * 181;
               }};
  PrintTable("send", Sweep(model, op));
}

}  // namespace
