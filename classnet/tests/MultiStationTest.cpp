// Many stations at once, each a station-tool process: registrations that
// contend for the roster locks, and appends that contend for the index lock
// while another station deletes and another reads.
#include <gtest/gtest.h>

#include <dirent.h>

#include <set>
#include <string>
#include <vector>

#include "classnet/MessageHeader.h"
#include "classnet/RegistrationTable.h"
#include "classnet/TableText.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/NetTestSupport.h"

namespace {

std::string MakeClass(const ScratchClassroom& room) {
  EXPECT_EQ(RunStation(room, {"install", "--dirlist", "DRAFTS NOTES"}), 0);
  std::string out;
  EXPECT_EQ(RunStation(room, {"add-class", "--first", "Ada", "--last", "Teacher", "--title", "English",
                              "--time", "Mon"},
                       &out),
            0);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

TEST(MultiStation, EightStationsRegisterFiftyUsersEach) {
  ScratchClassroom room;
  std::string code = MakeClass(room);
  ASSERT_EQ(code, "ATeach00");
  constexpr int kStations = 8, kEach = 50;
  std::vector<pid_t> pids;
  for (int s = 0; s < kStations; ++s)
    pids.push_back(SpawnStation(room, {"register", "--first", "Kid", "--last", "S" + std::to_string(s), "--class",
                                       code, "--repeat", std::to_string(kEach), "--lock-pause", "40"}));
  for (pid_t pid : pids)
    EXPECT_EQ(WaitStation(pid), 0);  // no station refused, none ended fatally

  CUserRoster users;
  users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
  EXPECT_EQ(users.GetUnparsedCount(), 0);
  ASSERT_EQ(users.GetCount(), kStations * kEach + 1);
  std::set<LONG> ids;
  std::set<std::string> folders;
  for (int i = 0; i < users.GetCount(); ++i) {
    ids.insert(users.GetAt(i).GetId());
    folders.insert(users.GetAt(i).GetFolder());
    EXPECT_GE(users.GetAt(i).GetId(), 1);
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(users.GetCount()));

  CRegistrationTable table;
  table.LoadText(ReadHostFile(room.Host("RECORDS/regtable.dat")));
  EXPECT_EQ(table.GetUnparsedCount(), 0);
  ASSERT_EQ(table.GetCount(), users.GetCount());
  std::set<LONG> registered;
  for (int i = 0; i < table.GetCount(); ++i) {
    EXPECT_EQ(table.GetAt(i).GetCount(), 1);
    registered.insert(table.GetAt(i).m_nUserId);
  }
  EXPECT_EQ(registered, ids);

  EXPECT_EQ(CountSubfolders(room.Host("USERS")), users.GetCount());
  EXPECT_EQ(CountSubfolders(room.Host("CLASSES/" + code + "/DOCS")), users.GetCount());
  for (const std::string& folder : folders)
    EXPECT_EQ(CountSubfolders(room.Host("USERS/" + folder)), 2) << folder;
}

TEST(MultiStation, EightStationsAppendWhileOneDeletesAndOneReads) {
  ScratchClassroom room;
  std::string code = MakeClass(room);
  constexpr int kStations = 8, kEach = 100;
  std::vector<pid_t> senders;
  for (int s = 0; s < kStations; ++s)
    senders.push_back(SpawnStation(room, {"send", "--class", code, "--chat", "--from-first", "Kid", "--from-last",
                                          "S" + std::to_string(s), "--to-first", "All", "--to-last", "Class",
                                          "--subject", "S" + std::to_string(s), "--body", "text", "--pause", "30",
                                          "--repeat", std::to_string(kEach)}));
  pid_t deleter = SpawnStation(room, {"delete", "--class", code, "--chat", "--record", "random", "--repeat", "150",
                                      "--every-ms", "20"});
  pid_t reader = SpawnStation(room, {"read-index", "--class", code, "--chat", "--quiet", "1", "--repeat", "60",
                                     "--every-ms", "30"});
  for (pid_t pid : senders)
    EXPECT_EQ(WaitStation(pid), 0);
  EXPECT_EQ(WaitStation(deleter), 0);
  EXPECT_EQ(WaitStation(reader), 0);

  std::string folder = room.Host("CLASSES/" + code + "/CHAT/");
  std::string index = ReadHostFile(folder + "MAIN.IDX");
  ASSERT_EQ(index.size(), static_cast<size_t>(kStations * kEach * MESSAGE_LINE_SIZE));
  std::set<std::string> subjects;
  int live = 0;
  for (int n = 1; n <= kStations * kEach; ++n) {
    std::string line = index.substr(static_cast<size_t>(n - 1) * MESSAGE_LINE_SIZE, MESSAGE_LINE_SIZE);
    std::string path = folder + "CHAT" + FormatMessageNumber(n) + ".MSG";
    MessageHeader h;
    h.Parse(line.data());
    subjects.insert(h.GetSubject());
    if (line[0] == 'd') {
      EXPECT_FALSE(HostExists(path)) << n;
      continue;
    }
    ++live;
    std::string file = ReadHostFile(path);
    ASSERT_GE(file.size(), 181u) << n;
    EXPECT_EQ(file.substr(0, 181), line) << n;
    EXPECT_EQ(file.substr(181, 4), "text");
  }
  EXPECT_EQ(subjects.size(), static_cast<size_t>(kStations * kEach));  // each message once
  EXPECT_GT(live, 0);
}

}  // namespace
