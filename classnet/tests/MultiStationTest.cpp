// Many stations at once, each a station-tool process: registrations that
// contend for the roster locks, and appends that contend for the index lock
// while another station deletes and another reads.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "classnet/MessageHeader.h"
#include "classnet/MessageStore.h"
#include "classnet/SharedFolders.h"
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
  // In memory: the 400 registrations wait on one another's locks, and on a
  // disk each would hold them through the flushes of its table rewrite.
  ScratchClassroom room(true, MemoryScratchBase());
  std::string code = MakeClass(room);
  ASSERT_EQ(code, "ATeach00");
  constexpr int kStations = 8, kEach = 50;
  std::vector<pid_t> pids;
  for (int s = 0; s < kStations; ++s)
    pids.push_back(SpawnStation(room, {"register", "--first", "Kid", "--last", "S" + std::to_string(s), "--class",
                                       code, "--repeat", std::to_string(kEach), "--lock-pause", "10"}));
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

// A password longer than the roster keeps is refused, not cut to one that
// the user never typed; eight characters are kept whole.
TEST(MultiStation, PasswordsLongerThanEightAreRefusedNotCut) {
  ScratchClassroom room;
  std::string code = MakeClass(room);
  const std::string roster = ReadHostFile(room.Host("RECORDS/allusers.dat"));
  EXPECT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Long", "--class", code}, nullptr,
                       "Secret-Passphrase-2024"),
            4);
  EXPECT_EQ(RunStation(room, {"add-class", "--first", "Ivy", "--last", "Long", "--title", "T", "--time", "M"},
                       nullptr, "123456789"),
            4);
  EXPECT_EQ(ReadHostFile(room.Host("RECORDS/allusers.dat")), roster);
  ASSERT_EQ(RunStation(room, {"register", "--first", "Kid", "--last", "Eight", "--class", code}, nullptr, "12345678"),
            0);
  CUserRoster users;
  users.LoadText(ReadHostFile(room.Host("RECORDS/allusers.dat")));
  ASSERT_NE(users.FindByName("Eight", "Kid"), nullptr);
  EXPECT_STREQ(users.FindByName("Eight", "Kid")->GetPassword(), "12345678");
  EXPECT_EQ(users.FindByName("Long", "Kid"), nullptr);
}

// Everything a station writes to its standard output, read on a thread so
// that a full pipe never holds the station up.
class OutputCollector {
public:
  explicit OutputCollector(int fd)
      : m_thread([this, fd] {
          char buffer[4096];
          ssize_t n;
          while ((n = read(fd, buffer, sizeof buffer)) > 0)
            m_text.append(buffer, static_cast<size_t>(n));
          close(fd);
        }) {}
  // Waits for the end of the output (the station has ended).
  std::string Text() {
    if (m_thread.joinable())
      m_thread.join();
    return m_text;
  }

private:
  std::string m_text;
  std::thread m_thread;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find('\n', from);
    if (to == std::string::npos)
      to = text.size();
    lines.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return lines;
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
  int deleterFd = -1, readerFd = -1;
  pid_t deleter = SpawnStation(room, {"delete", "--class", code, "--chat", "--record", "random", "--repeat", "150",
                                      "--every-ms", "20"},
                               &deleterFd);
  OutputCollector deleted(deleterFd);
  pid_t reader = SpawnStation(room, {"read-index", "--class", code, "--chat", "--repeat", "60", "--every-ms", "30"},
                              &readerFd);
  OutputCollector read(readerFd);
  for (pid_t pid : senders)
    EXPECT_EQ(WaitStation(pid), 0);
  EXPECT_EQ(WaitStation(deleter), 0);
  EXPECT_EQ(WaitStation(reader), 0);

  std::string folder = room.Host("CLASSES/" + code + "/CHAT/");
  std::string index = ReadHostFile(folder + "MAIN.IDX");
  ASSERT_EQ(index.size(), static_cast<size_t>(kStations * kEach * MESSAGE_LINE_SIZE));
  auto lineOf = [&](int n) { return index.substr(static_cast<size_t>(n - 1) * MESSAGE_LINE_SIZE, MESSAGE_LINE_SIZE); };
  // The body each subject was sent with: "S<station> <i>" goes with "text <i>".
  auto bodyFor = [](const std::string& subject) { return "text" + subject.substr(subject.find(' ')); };
  std::set<std::string> subjects;
  int live = 0;
  for (int n = 1; n <= kStations * kEach; ++n) {
    std::string line = lineOf(n);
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
    EXPECT_EQ(file.substr(181), bodyFor(h.GetSubject())) << n;
  }
  EXPECT_EQ(subjects.size(), static_cast<size_t>(kStations * kEach));  // each message once
  EXPECT_GT(live, 0);

  // Every deletion the deleter reports is in the index and on disk.
  std::set<int> deletions;
  for (const std::string& l : Lines(deleted.Text())) {
    ASSERT_EQ(l.rfind("deleted ", 0), 0u) << l;
    int n = std::stoi(l.substr(8));
    ASSERT_GE(n, 1);
    ASSERT_LE(n, kStations * kEach);
    deletions.insert(n);
    EXPECT_EQ(lineOf(n)[0], 'd') << n;
  }
  EXPECT_GT(deletions.size(), 0u);

  // Every record the reader read is whole: its header is the one the index
  // holds, its body the one sent with it, unless it was deleted meanwhile
  // (then the body may read empty).
  int previous = 0, bodies = 0;
  for (const std::string& l : Lines(read.Text())) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t tab; (tab = l.find('\t', from)) != std::string::npos; from = tab + 1)
      fields.push_back(l.substr(from, tab - from));
    fields.push_back(l.substr(from));
    ASSERT_EQ(fields.size(), 5u) << l;
    int n = std::stoi(fields[0]);
    EXPECT_GT(n, previous) << l;  // each record read once, in order
    previous = n;
    ASSERT_LE(n, kStations * kEach) << l;
    MessageHeader h;
    h.Parse(lineOf(n).data());
    EXPECT_EQ(fields[1], "Kid " + std::string(h.GetFromLast())) << l;
    EXPECT_EQ(fields[2], "All Class") << l;
    EXPECT_EQ(fields[3], h.GetSubject()) << l;
    EXPECT_EQ(fields[1].substr(4), fields[3].substr(0, fields[3].find(' '))) << l;  // "Kid S3" sent "S3 ..."
    if (fields[4] == bodyFor(fields[3]))
      ++bodies;
    else
      EXPECT_TRUE(fields[4].empty() && h.IsDeleted()) << l;
  }
  EXPECT_GT(previous, 0) << "the reader read nothing";
  EXPECT_GT(bodies, 0);
  RecordProperty("records_read", previous);
}

// A conference transcript while stations chat: the stations whose
// conference was open before it (their own handles on the index) and one
// opened after it all go on in one index, and no line sent after the
// transcript is lost or written over. A message sent while the transcript
// was being written keeps the index.
TEST(MultiStation, ATranscriptKeepsTheConferenceWholeForEveryStation) {
  ScratchClassroom room;
  const std::string code = MakeClass(room);
  ASSERT_FALSE(code.empty());
  MessageBoxRecorder boxes;
  auto open = [&](CMsgIndexFile& store) {
    store.SetFolder(BuildClassStoreFolder(code.c_str(), TRUE).c_str());
    store.OpenIndex("MAIN.IDX");
    store.SetFilePrefix("CHAT");
  };
  auto line = [](const char* last, const char* text) {
    time_t t = time(nullptr);
    struct tm local {};
    localtime_r(&t, &local);
    return MessageHeader(0, FALSE, last, "Kid", "", "", local, text);
  };
  CMsgIndexFile a, b;
  open(a);
  open(b);
  for (const char* text : {"one", "two", "three"})
    a.AppendMessage(text, line("Ann", text));
  ASSERT_EQ(b.GetCount(), 3);
  // The teacher's station transcribes the three (each written out is
  // deleted) and empties the index.
  for (int n = 1; n <= 3; ++n)
    a.DeleteMessage(n);
  ASSERT_EQ(RunStation(room, {"empty-index", "--class", code, "--chat", "--transcribed", "3"}), 0);
  EXPECT_EQ(a.GetCount(), 0);
  b.AppendMessage("after one", line("Ben", "after one"));
  a.AppendMessage("after two", line("Ann", "after two"));
  CMsgIndexFile c;
  open(c);
  c.AppendMessage("after three", line("Cal", "after three"));
  for (CMsgIndexFile* store : {&a, &b, &c}) {
    ASSERT_EQ(store->GetCount(), 3);
    MessageHeaderList headers;
    ASSERT_EQ(store->ReadHeaders(1, 3, headers), 3);
    const char* expected[] = {"after one", "after two", "after three"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_STREQ(headers[i].GetSubject(), expected[i]);
      std::string body;
      store->ReadBody(i + 1, body);
      EXPECT_EQ(body, expected[i]);
    }
  }
  // A line sent after the transcript read its records: the index stays.
  ASSERT_NE(RunStation(room, {"empty-index", "--class", code, "--chat", "--transcribed", "2"}), 0);
  EXPECT_EQ(c.GetCount(), 3);
  EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace

