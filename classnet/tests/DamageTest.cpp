// Damaged shared tables: every cut length and every byte of a table turned
// into three other values, each copy followed by the next registration and
// a rewrite of that table. A damaged table is refused by the writers; a
// stopped writer's own leftovers are all that is ever tidied away. After
// each copy every whole line the copy held is still there byte for byte,
// every user and DOCS folder still exists and no new user takes an id
// another user's line, registration or folder carries. The counts are
// printed as a table on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "classnet/ClassRoster.h"
#include "classnet/ClassSetup.h"
#include "classnet/FieldCodes.h"
#include "classnet/MessageStore.h"
#include "classnet/Registration.h"
#include "classnet/RegistrationTable.h"
#include "classnet/SharedFolders.h"
#include "classnet/TableText.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/ClassroomCheck.h"
#include "classnet/tests/NetTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Calls `take` with every damaged copy of `original`: cut at every length,
// and every byte set to 0x00, 0xFF and itself ^ 0x55 (where that changes it).
template <typename Take>
void ForEachDamagedCopy(const std::string& original, Take&& take) {
  for (size_t cut = 0; cut < original.size(); ++cut)
    take(original.substr(0, cut));
  for (size_t at = 0; at < original.size(); ++at) {
    const unsigned char b = static_cast<unsigned char>(original[at]);
    for (unsigned char value : {static_cast<unsigned char>(0x00), static_cast<unsigned char>(0xff),
                                static_cast<unsigned char>(b ^ 0x55)}) {
      if (value == b)
        continue;
      std::string damaged = original;
      damaged[at] = static_cast<char>(value);
      take(damaged);
    }
  }
}

const std::string kDamagedClassCode = kAdaClassCode;

// The administrator, the class of Ada Teacher and three students in it.
void MakeDamageClassroom(const ScratchClassroom& room) { MakeAdaClassroom(room, {"Pupil", "Second", "Third"}); }

// The whole lines of a table text (those with their line end).
std::vector<std::string> WholeLines(const std::string& content) {
  TableText text = SplitTableLines(content);
  std::vector<std::string> lines(text.lines.begin(), text.lines.end());
  if (!text.lastLineComplete)
    lines.pop_back();
  return lines;
}

// Every folder under USERS\ and the classes' DOCS\, as relative paths.
std::set<std::string> UserFolders(const ScratchClassroom& room) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(room.Host("USERS")))
    out.insert("USERS/" + entry.path().filename().string());
  for (const auto& cls : fs::directory_iterator(room.Host("CLASSES")))
    if (fs::exists(cls.path() / "DOCS"))
      for (const auto& entry : fs::directory_iterator(cls.path() / "DOCS"))
        out.insert(entry.path().lexically_relative(room.net).string());
  return out;
}

// Every id a line of the roster or the registration table may carry, and
// every id a folder under USERS\ carries.
std::set<LONG> IdsInUse(const ScratchClassroom& room) {
  std::set<LONG> ids;
  for (const char* file : {"RECORDS/allusers.dat", "RECORDS/regtable.dat"}) {
    const std::string content = ReadHostFile(room.Host(file));
    for (std::string_view line : SplitTableLines(content).lines)
      for (std::string_view field : SplitAtTabs(line)) {
        LONG id = -1;
        if (ParseHexId(field, id))
          ids.insert(id);
      }
  }
  for (const auto& entry : fs::directory_iterator(room.Host("USERS"))) {
    const LONG id = UserFolderIdOf(entry.path().filename().string());
    if (id >= 0)
      ids.insert(id);
  }
  return ids;
}

struct Counts {
  int copies = 0, registered = 0, refused = 0;
  int linesLost = 0, foldersLost = 0, idsReused = 0;
};

// One damaged copy: the copy is written, then the next registration and a
// rewrite of every table run; what another user had is compared.
void RunCopy(const ScratchClassroom& room, const std::string& templ, const std::string& file,
             const std::string& damaged, Counts& counts, std::vector<std::string>& failures) {
  RestoreTemplate(room, templ);
  WriteHostFile(room.Host(file), damaged);
  const char* tables[] = {"RECORDS/allusers.dat", "RECORDS/allclass.dat", "RECORDS/regtable.dat"};
  std::vector<std::vector<std::string>> before;
  for (const char* table : tables)
    before.push_back(WholeLines(ReadHostFile(room.Host(table))));
  const std::set<std::string> foldersBefore = UserFolders(room);
  const std::set<LONG> idsBefore = IdsInUse(room);

  MessageBoxRecorder boxes;
  ++counts.copies;
  {
    CUserRoster users;
    users.Load();
    CRegistrationTable table;
    table.Load();
    UserRecord added;
    if (RegisterNewStudent(&users, &table, "Kid", "Newcomer", "pw", kDamagedClassCode.c_str(), &added)) {
      ++counts.registered;
      if (idsBefore.count(added.GetId()) != 0) {
        ++counts.idsReused;
        failures.push_back(file + ": id " + FormatHexId(added.GetId()) + " given again");
      }
    } else {
      ++counts.refused;
    }
  }
  // The damaged table rewritten unchanged, as the station's rewrite and
  // every change through the same save do.
  if (file == "RECORDS/allusers.dat") {
    CUserRoster users;
    users.Load();
    users.Save(nullptr, FALSE);
  } else if (file == "RECORDS/allclass.dat") {
    CClassRoster classes;
    classes.Load();
    classes.Save();
  } else {
    CRegistrationTable table;
    table.Load();
    table.Save(nullptr, FALSE);
  }
  for (size_t t = 0; t < 3; ++t) {
    const std::vector<std::string> after = WholeLines(ReadHostFile(room.Host(tables[t])));
    const std::multiset<std::string> have(after.begin(), after.end());
    for (const std::string& line : before[t])
      if (have.count(line) == 0) {
        ++counts.linesLost;
        if (failures.size() < 20)
          failures.push_back(file + ": a line of " + tables[t] + " was lost or changed");
      }
  }
  const std::set<std::string> foldersAfter = UserFolders(room);
  for (const std::string& folder : foldersBefore)
    if (foldersAfter.count(folder) == 0) {
      ++counts.foldersLost;
      if (failures.size() < 20)
        failures.push_back(file + ": folder " + folder + " removed");
    }
}

TEST(Damage, NoDamagedTableCostsAnotherUserALineAFolderOrAnId) {
  ScratchClassroom room(true, MemoryScratchBase());
  MakeDamageClassroom(room);
  if (HasFatalFailure())
    return;
  const std::string templ = SaveTemplate(room);
  std::vector<std::string> failures;
  std::printf("%-22s %7s %10s %8s %10s %12s %9s\n", "file", "copies", "registered", "refused", "lines lost",
              "folders lost", "ids again");
  for (const std::string file : {"RECORDS/allusers.dat", "RECORDS/allclass.dat", "RECORDS/regtable.dat"}) {
    const std::string original = ReadHostFile(templ + "/" + file);
    Counts counts;
    ForEachDamagedCopy(original, [&](const std::string& damaged) {
      RunCopy(room, templ, file, damaged, counts, failures);
    });
    std::printf("%-22s %7d %10d %8d %10d %12d %9d\n", file.c_str(), counts.copies, counts.registered, counts.refused,
                counts.linesLost, counts.foldersLost, counts.idsReused);
    EXPECT_EQ(counts.linesLost, 0) << file;
    EXPECT_EQ(counts.foldersLost, 0) << file;
    EXPECT_EQ(counts.idsReused, 0) << file;
  }
  for (const std::string& failure : failures)
    ADD_FAILURE() << failure;
  fs::remove_all(templ);
}

// The files of a message store folder: name and content.
std::map<std::string, std::string> StoreFiles(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    out[entry.path().filename().string()] = ReadHostFile(entry.path().string());
  return out;
}


// A damaged index or message file of the mail and of the conference, each
// copy followed by a send: no message file that was on disk is written
// over or goes, and the new message is in a file of its own.
TEST(Damage, NoDamagedIndexOrMessageCostsAMessage) {
  ScratchClassroom room(true, MemoryScratchBase());
  std::printf("%-22s %7s %6s %9s %13s %9s\n", "file", "copies", "sent", "not sent", "messages lost", "new lost");
  for (const bool chat : {false, true}) {
    const std::string host = room.Host(std::string("CLASSES/") + kDamagedClassCode + (chat ? "/CHAT" : "/MAIL"));
    const std::string prefix = chat ? "CHAT" : "MAIL";
    fs::create_directories(host);
    const std::string templ = room.base + "/store";
    {
      CMsgIndexFile store;
      store.SetFolder(BuildClassStoreFolder(kDamagedClassCode.c_str(), chat).c_str());
      store.OpenIndex("MAIN.IDX");
      store.SetFilePrefix(prefix.c_str());
      for (int i = 1; i <= 4; ++i)
        store.AppendMessage("letter " + std::to_string(i),
                            MessageHeader(0, TRUE, "Pupil", "Kid", "Teacher", "Ada", LocalTimeNow(), "Q"));
      ASSERT_EQ(store.GetCount(), 4);
    }
    fs::remove_all(templ);
    fs::copy(host, templ, fs::copy_options::recursive);
    for (const std::string& file : {std::string("MAIN.IDX"), prefix + "0002.MSG"}) {
      const std::string original = ReadHostFile(templ + "/" + file);
      int copies = 0, sent = 0, notSent = 0, lost = 0, newLost = 0;
      auto run = [&](const std::string& damaged) {
        ++copies;
        fs::remove_all(host);
        fs::copy(templ, host, fs::copy_options::recursive);
        WriteHostFile(host + "/" + file, damaged);
        const std::map<std::string, std::string> before = StoreFiles(host);
        MessageBoxRecorder boxes;
        const std::string text = "new letter " + std::to_string(copies);
        bool done = false;
        {
          CMsgIndexFile store;
          store.SetFolder(BuildClassStoreFolder(kDamagedClassCode.c_str(), chat).c_str());
          store.OpenIndex("MAIN.IDX");
          store.SetFilePrefix(prefix.c_str());
          store.AppendMessage(text, MessageHeader(0, TRUE, "Pupil", "Kid", "Teacher", "Ada", LocalTimeNow(), "New"));
          done = store.GetPendingCount() == 0;
        }
        (done ? sent : notSent)++;
        const std::map<std::string, std::string> after = StoreFiles(host);
        for (const auto& [name, content] : before)
          if (name != "MAIN.IDX" && (after.count(name) == 0 || after.at(name) != content))
            ++lost;
        bool found = false;
        for (const auto& [name, content] : after)
          found = found || (before.count(name) == 0 && content.size() >= text.size() &&
                            content.compare(content.size() - text.size(), text.size(), text) == 0);
        if (done && !found)
          ++newLost;
      };
      ForEachDamagedCopy(original, run);
      std::printf("%-22s %7d %6d %9d %13d %9d\n", (prefix + "/" + file).c_str(), copies, sent, notSent, lost,
                  newLost);
      EXPECT_EQ(lost, 0) << prefix << "/" << file;
      EXPECT_EQ(newLost, 0) << prefix << "/" << file;
    }
    fs::remove_all(templ);
  }
}

}  // namespace
