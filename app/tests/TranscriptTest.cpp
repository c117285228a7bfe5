// The conference transcript: the text written for a conference, what is
// left of the conference after it (nothing, after a cancel all, after a
// failed write the rest), a message another station sends meanwhile, and
// the rights it needs.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "classnet/MessageStore.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/kernel/faults.h"
#include "resources/resource.h"
#include "app/WriteAss.h"
#include "app/tests/NavigatorTestSupport.h"

#ifndef KESTRANE_STATION_PATH
#define KESTRANE_STATION_PATH ""
#endif

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

namespace {

constexpr char kChat[] = "N:\\CLASSES\\ENG101\\CHAT\\";
constexpr char kTranscript[] = "N:\\CLASSES\\ENG101\\TRANS.TXT";

struct tm At(int day, int hour, int minute) {
  struct tm when = {};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 2;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  return when;
}

class TranscriptTest : public NavigatorTest {
 protected:
  // Three conference messages, as the class's members sent them.
  void WriteConference() {
    CMsgIndexFile store;
    store.SetFolder(kChat);
    store.OpenIndex("MAIN.IDX");
    store.SetFilePrefix("CHAT");
    store.AppendMessage("Hello, everyone.", MessageHeader(1, FALSE, "Student", "Sam", "", "", At(4, 14, 5), "chat"));
    store.AppendMessage("Good afternoon.", MessageHeader(2, FALSE, "Teacher", "Irene", "", "", At(4, 14, 7), "chat"));
    store.AppendMessage("Bye.", MessageHeader(3, FALSE, "Student", "Sam", "", "", At(5, 9, 30), "chat"));
    store.FlushPending();
  }
  // The live (not deleted) messages of the conference.
  static int LiveMessages() {
    CMsgIndexFile store;
    store.SetFolder(kChat);
    store.OpenIndex("MAIN.IDX");
    store.SetFilePrefix("CHAT");
    MessageHeaderList headers;
    const int n = store.GetCount();
    return n == 0 ? 0 : store.ReadHeaders(1, n, headers);
  }
  void Transcribe(bool bAnswer = true, const char* path = kTranscript) {
    Scripting scripting(fx);
    if (bAnswer)
      scripting.AnswerFileDialog(path);
    else
      scripting.CancelCommonDialog();
    Command(ID_CONFERENCE_TRANSCRIPT);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  bool IndexExists() const { return fs::exists(Host("net/CLASSES/ENG101/CHAT/MAIN.IDX")); }
  // Emptied by a transcript; stations with the conference open keep it.
  bool IndexEmptied() const {
    const fs::path index = Host("net/CLASSES/ENG101/CHAT/MAIN.IDX");
    return fs::exists(index) && fs::file_size(index) == 0;
  }
};

const char kGolden[] =
    "Conference Transcript:\r\nENG101\\\r\n\r\n"
    "Sam Student:\r\nWednesday, Mar. 04, 2026     02:05 PM\r\nHello, everyone.\r\n\r\n"
    "Irene Teacher:\r\nWednesday, Mar. 04, 2026     02:07 PM\r\nGood afternoon.\r\n\r\n"
    "Sam Student:\r\nThursday, Mar. 05, 2026     09:30 AM\r\nBye.\r\n\r\n";

TEST_F(TranscriptTest, ATranscriptHoldsEveryMessageAndLeavesNoConference) {
  StartAndLogIn(kInstructor);
  OpenNavigator(0);
  WriteConference();
  Transcribe();
  EXPECT_EQ(ReadHost("net/CLASSES/ENG101/TRANS.TXT"), kGolden);
  EXPECT_TRUE(IndexEmptied());
  for (int n = 1; n <= 3; ++n)
    EXPECT_FALSE(fs::exists(Host("net/CLASSES/ENG101/CHAT/CHAT000" + std::to_string(n) + ".MSG")));
  // No conference now: said so, and no file asked for.
  const size_t nBoxes = fx.ShownBoxes().size();
  Command(ID_CONFERENCE_TRANSCRIPT);
  ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text, "No current conference files found.");
}

TEST_F(TranscriptTest, CancellingLeavesTheConferenceAsItWas) {
  StartAndLogIn(kInstructor);
  OpenNavigator(0);
  WriteConference();
  Transcribe(false);
  EXPECT_TRUE(IndexExists());
  EXPECT_EQ(LiveMessages(), 3);
  EXPECT_FALSE(fs::exists(Host("net/CLASSES/ENG101/TRANS.TXT")));
}

TEST_F(TranscriptTest, AFailedWriteSaysSoAndKeepsTheRestOfTheConference) {
  StartAndLogIn(kInstructor);
  OpenNavigator(0);
  WriteConference();
  // The class folder's disk holds the heading and two messages; writing
  // the third fails.
  const size_t nFits = std::string(kGolden).find("Sam Student:\r\nThursday");
  ASSERT_NE(nFits, std::string::npos);
  KernelFailFileWritesForTests("N:\\CLASSES\\ENG101\\", static_cast<DWORD>(nFits), ERROR_DISK_FULL);
  Transcribe();
  KernelFailFileWritesForTests(nullptr, 0, 0);
  EXPECT_EQ(fx.ShownBoxes().back().text, std::string("Could not write message to transcript file: \r\n") + kTranscript);
  EXPECT_TRUE(IndexExists());
  EXPECT_EQ(LiveMessages(), 1) << "the messages written are gone from the conference, the third stays";
  EXPECT_EQ(ReadHost("net/CLASSES/ENG101/TRANS.TXT"), std::string(kGolden).substr(0, nFits));
  // The program goes on: the rest can be transcribed after.
  ASSERT_NE(g_pWriteAss, nullptr);
}

TEST_F(TranscriptTest, OnlyInstructorsMayTranscribe) {
  StartAndLogIn(kStudent);
  OpenNavigator(0);
  WriteConference();
  Scripting scripting(fx);
  const size_t nBoxes = fx.ShownBoxes().size();
  Command(ID_CONFERENCE_TRANSCRIPT);
  EXPECT_TRUE(scripting.unexpected().empty()) << "no dialog";
  EXPECT_EQ(fx.ShownBoxes().size(), nBoxes);
  EXPECT_EQ(LiveMessages(), 3);
}

// A station sends a message while the transcript deletes the first one.
std::string g_strStationProgram;
bool g_bStationSent = false;
void SendFromAnotherStation(DeleteStep step) {
  if (step != DeleteStep::FileDeleted || g_bStationSent) return;
  g_bStationSent = true;
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(KESTRANE_STATION_PATH, KESTRANE_STATION_PATH, "--program", g_strStationProgram.c_str(), "send", "--class",
          "ENG101", "--chat", "--from-first", "Late", "--from-last", "Comer", "--to-first", "Irene", "--to-last", "Teacher",
          "--subject", "chat", "--body", "Did I miss it?", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
}

TEST_F(TranscriptTest, AMessageSentDuringTheTranscriptSurvivesWithItsIndex) {
  ASSERT_STRNE(KESTRANE_STATION_PATH, "");
  demo.MakeHostFolder("station");
  demo.WriteHostFile("station/VRANK.INI", "[PATH]\r\nNET=" + demo.top() + "/net\r\n");
  g_strStationProgram = demo.top() + "/station";
  StartAndLogIn(kInstructor);
  OpenNavigator(0);
  WriteConference();
  g_bStationSent = false;
  SetDeleteStepHook(SendFromAnotherStation);
  Transcribe();
  SetDeleteStepHook(nullptr);
  ASSERT_TRUE(g_bStationSent);
  EXPECT_EQ(ReadHost("net/CLASSES/ENG101/TRANS.TXT"), kGolden);
  ASSERT_TRUE(IndexExists()) << "the index keeps the message sent meanwhile";
  EXPECT_EQ(LiveMessages(), 1);
  EXPECT_TRUE(fs::exists(Host("net/CLASSES/ENG101/CHAT/CHAT0004.MSG")));
}

// A transcript stopped after it wrote a message and before the message was
// marked deleted (or after the mark, before the file went): what it left
// on disk at that moment (the conference folder and the transcript) is
// put back once it is done, as a station stopped there leaves it, and the
// next transcript takes every message not in the first one, and no other.
// A first transcript removed meanwhile loses nothing.
int g_nStopAt = 0;  // the deletion to stop at (1 for the first)
DeleteStep g_stopStep = DeleteStep::Begun;
int g_nDeletions = 0;
std::string g_strChatHost, g_strTranscriptHost, g_strSnapshot;
void SnapshotAtStep(DeleteStep step) {
  if (step != g_stopStep || ++g_nDeletions != g_nStopAt) return;
  fs::remove_all(g_strSnapshot);
  fs::create_directories(g_strSnapshot);
  fs::copy(g_strChatHost, g_strSnapshot + "/CHAT", fs::copy_options::recursive);
  fs::copy_file(g_strTranscriptHost, g_strSnapshot + "/TRANS.TXT");
}

TEST_F(TranscriptTest, AStoppedTranscriptIsFinishedNotRepeated) {
  const std::string heading = "Conference Transcript:\r\nENG101\\\r\n\r\n";
  const std::string golden = kGolden;
  // The golden text's three messages.
  std::vector<std::string> entries;
  for (size_t at = heading.size(); at < golden.size();) {
    const size_t next = golden.find("\r\n\r\n", at) + 4;
    entries.push_back(golden.substr(at, next - at));
    at = next;
  }
  ASSERT_EQ(entries.size(), 3u);
  struct Case {
    const char* what;
    DeleteStep step;
    int stopAt;
    bool removeFirst;  // the first transcript is gone before the second
  } cases[] = {
      {"written, not marked: the first message", DeleteStep::Begun, 1, false},
      {"written, not marked: the second message", DeleteStep::Begun, 2, false},
      {"written, not marked: the last message", DeleteStep::Begun, 3, false},
      {"marked, its file not gone", DeleteStep::Marked, 2, false},
      {"written, not marked, and that transcript removed", DeleteStep::Begun, 2, true},
  };
  StartAndLogIn(kInstructor);
  OpenNavigator(0);
  g_strChatHost = Host("net/CLASSES/ENG101/CHAT");
  g_strTranscriptHost = Host("net/CLASSES/ENG101/TRANS.TXT");
  g_strSnapshot = demo.top() + "/stopped";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(g_strChatHost);
    fs::create_directories(g_strChatHost);
    fs::remove(g_strTranscriptHost);
    fs::remove(Host("net/CLASSES/ENG101/TRANS2.TXT"));
    WriteConference();
    g_nStopAt = c.stopAt;
    g_stopStep = c.step;
    g_nDeletions = 0;
    SetDeleteStepHook(SnapshotAtStep);
    Transcribe();
    SetDeleteStepHook(nullptr);
    ASSERT_TRUE(fs::exists(g_strSnapshot + "/TRANS.TXT"));
    // The station stopped there.
    fs::remove_all(g_strChatHost);
    fs::copy(g_strSnapshot + "/CHAT", g_strChatHost, fs::copy_options::recursive);
    fs::remove(g_strTranscriptHost);
    if (!c.removeFirst) fs::copy_file(g_strSnapshot + "/TRANS.TXT", g_strTranscriptHost);
    fs::remove_all(g_strSnapshot);

    Transcribe(true, "N:\\CLASSES\\ENG101\\TRANS2.TXT");
    std::string first = heading, second = heading;
    for (int k = 1; k <= 3; ++k)
      (k <= c.stopAt && !(c.removeFirst && k == c.stopAt) ? first : second) += entries[static_cast<size_t>(k - 1)];
    if (!c.removeFirst) EXPECT_EQ(ReadHost("net/CLASSES/ENG101/TRANS.TXT"), first);
    EXPECT_EQ(ReadHost("net/CLASSES/ENG101/TRANS2.TXT"), second);
    EXPECT_TRUE(IndexEmptied());
    EXPECT_FALSE(fs::exists(g_strChatHost + "/TRANSCR.PND")) << "the note goes with the transcript";
    for (const fs::directory_entry& e : fs::directory_iterator(g_strChatHost))
      EXPECT_NE(e.path().extension(), ".MSG") << e.path() << " is left of a transcribed message";
  }
}

}  // namespace
