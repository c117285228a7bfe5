// Walks through the Conferencing window: sending (and the empty message's
// beep) with the store's files checked byte for byte, records arriving five
// per poll, deleted records at the end that no longer hold the window up,
// the new-messages label while the user reads back, damaged message files,
// and conferences between two Kestrane processes on one folder while the
// station tool appends and deletes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "classnet/tests/HostFiles.h"
#include "classnet/windows/tests/MessagesTestSupport.h"
#include "platform/win32/kernel/drives.h"
#include "resources/resource.h"

namespace {

constexpr char kConfChildNet[] = "CONFERENCE_CHILD_NET";
constexpr char kConfChildCode[] = "CONFERENCE_CHILD_CODE";
constexpr char kConfChildDir[] = "CONFERENCE_CHILD_DIR";

std::string Entry(const std::string& name, const std::string& text) { return name + ":\r\n" + text + "\r\n\r\n"; }

class ConferenceWalkTest : public MessagesWindowTest {
 protected:
  void SetUp() override {
    if (const char* net = getenv(kConfChildNet)) {
      // A second program on the first one's network folder.
      demo.WriteConfig((std::string("[PATH]\r\nCD=D:\\\r\nNET=") + net + "\r\n").c_str());
      code = getenv(kConfChildCode);
      return;
    }
    MessagesWindowTest::SetUp();
  }
  std::string Transcript() { return ControlText(Conference(), kTranscript); }
  bool LabelShown() { return ::IsWindowVisible(::GetDlgItem(Conference()->m_hWnd, kConfLabel)) != FALSE; }
  void Poll() { fx.AdvanceApp(5000); }
  void Say(const std::string& text) {
    TypeInto(Conference(), kConfInput, text);
    ClickControl(Conference(), kConfSend);
  }
  int StationDelete(int record) {
    return Station({"delete", "--class", code, "--chat", "--record", std::to_string(record)});
  }
};

TEST_F(ConferenceWalkTest, SentMessagesReachTheTranscriptWithTheNextPollAndAnEmptyOneOnlyBeeps) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_NE(OpenConference(), nullptr);
  CString title;
  Conference()->GetParentFrame()->GetWindowText(title);
  EXPECT_EQ(title, "Conferencing");
  EXPECT_EQ(Transcript(), "");
  EXPECT_FALSE(LabelShown());

  Say("Hello");
  EXPECT_EQ(ControlText(Conference(), kConfInput), "") << "the pane empties once the message is written";
  const std::string index = ChatFile("MAIN.IDX");
  ASSERT_EQ(index.size(), 181u);
  const std::string line = IndexLine('-', "Lee", "Ann", "", "", DateTimeOf(index, 1), "");
  EXPECT_EQ(index, line);
  EXPECT_EQ(ChatFile("CHAT0001.MSG"), line + "Hello");
  Poll();
  EXPECT_EQ(Transcript(), Entry("Ann Lee", "Hello"));

  // Blanks and line ends only: the beep, nothing stored.
  const int beeps = UserBeepCount();
  TypeInto(Conference(), kConfInput, "   ");
  fx.PressKey(VK_RETURN);
  ClickControl(Conference(), kConfSend);
  Conference()->GetParentFrame()->SendMessage(WM_COMMAND, ID_CONFERENCE_SEND, 0);
  fx.RunApp();
  EXPECT_EQ(UserBeepCount(), beeps + 2);
  EXPECT_EQ(ChatFile("MAIN.IDX").size(), 181u);

  ASSERT_EQ(StationSend(true, "Ben", "Ode", "", "", "", "Hi Ann.\r\nHow are you?"), 0);
  Say("Fine.");
  Poll();
  EXPECT_EQ(Transcript(), Entry("Ann Lee", "Hello") + Entry("Ben Ode", "Hi Ann.\r\nHow are you?") +
                              Entry("Ann Lee", "Fine."));
  Picture(Conference(), "conference");
  EXPECT_TRUE(AllBoxTexts().empty());
}

TEST_F(ConferenceWalkTest, SaveACopySavesThePaneThatHadTheFocusWhenTheCommandWasChosen) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_NE(OpenConference(), nullptr);
  Say("Hello");
  Poll();
  ASSERT_EQ(Transcript(), Entry("Ann Lee", "Hello"));
  TypeInto(Conference(), kConfInput, "half a thought");
  const std::string folder = static_cast<LPCSTR>(Main()->GetUserFolder());
  struct Case {
    int pane;
    const char* name;
    std::string saved;
  } cases[] = {
      {kTranscript, "TRANS.TXT", Entry("Ann Lee", "Hello")},
      {kConfInput, "INPUT.TXT", "half a thought"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::SetFocus(::GetDlgItem(Conference()->m_hWnd, c.pane));
    scripting->AnswerFileDialog(folder + c.name);
    Conference()->GetParentFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    fx.RunApp();
    char host[MAX_PATH] = "";
    ASSERT_GT(KernelWindowsPathToHost((folder + c.name).c_str(), host, sizeof host), 0u);
    EXPECT_EQ(ReadHostFile(host), c.saved);
  }
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_TRUE(AllBoxTexts().empty());
}

TEST_F(ConferenceWalkTest, RecordsArriveFivePerPollAndDeletedRecordsNeverHoldTheWindowUp) {
  ASSERT_EQ(StationSend(true, "Ben", "Ode", "", "", "", "Note", false, 14), 0);
  // Records 8 to 13 deleted: six deleted records after the last live one
  // a poll may have read.
  for (int record = 8; record <= 13; ++record) ASSERT_EQ(StationDelete(record), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_NE(OpenConference(), nullptr);
  auto entries = [](std::initializer_list<int> numbers) {
    std::string text;
    for (int n : numbers) text += Entry("Ben Ode", "Note " + std::to_string(n - 1));
    return text;
  };
  EXPECT_EQ(Transcript(), entries({1, 2, 3, 4, 5}));
  Poll();
  EXPECT_EQ(Transcript(), entries({1, 2, 3, 4, 5, 6, 7}));
  Poll();
  EXPECT_EQ(Transcript(), entries({1, 2, 3, 4, 5, 6, 7, 14}));
  EXPECT_EQ(Conference()->m_nShown, 8);

  // The transcript command deletes every record; later messages still come.
  for (int record = 1; record <= 14; ++record) {
    if (record < 8 || record > 13) { ASSERT_EQ(StationDelete(record), 0); }
  }
  ASSERT_EQ(StationSend(true, "Cal", "Poe", "", "", "", "After the transcript"), 0);
  Poll();
  EXPECT_EQ(Transcript(), entries({1, 2, 3, 4, 5, 6, 7, 14}) + Entry("Cal Poe", "After the transcript"));
}

TEST_F(ConferenceWalkTest, TwelveWaitingRecordsShowAsFiveFiveAndTwo) {
  ASSERT_EQ(StationSend(true, "Ben", "Ode", "", "", "", "Hello", false, 12), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenConference();
  std::vector<int> counts;
  for (int i = 0; i < 3; ++i) {
    counts.push_back(Conference()->m_nShown);
    Poll();
  }
  counts.push_back(Conference()->m_nShown);
  EXPECT_EQ(counts, (std::vector<int>{5, 10, 12, 12}));
}

TEST_F(ConferenceWalkTest, ReadingBackShowsTheLabelOnlyForLiveMessagesAndAddsNothingUntilTheEnd) {
  // Twenty messages of three lines fill the transcript well past its view.
  ASSERT_EQ(StationSend(true, "Ben", "Ode", "", "", "", "One\r\nTwo\r\nThree", false, 20), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenConference();
  for (int i = 0; i < 4; ++i) Poll();
  ASSERT_EQ(Conference()->m_nShown, 20);
  HWND transcript = ::GetDlgItem(Conference()->m_hWnd, kTranscript);
  ::SendMessageA(transcript, WM_VSCROLL, SB_TOP, 0);
  fx.RunApp();
  const std::string before = Transcript();

  // Only a deleted record waits: no label.
  ASSERT_EQ(StationSend(true, "Cal", "Poe", "", "", "", "Gone"), 0);
  ASSERT_EQ(StationDelete(21), 0);
  Poll();
  EXPECT_FALSE(LabelShown());
  // A live one waits: the label, and nothing is added.
  ASSERT_EQ(StationSend(true, "Cal", "Poe", "", "", "", "Waiting"), 0);
  Poll();
  EXPECT_TRUE(LabelShown());
  EXPECT_EQ(ControlText(Conference(), kConfLabel), "New messages available.  Scroll to last message to resume reading.");
  EXPECT_EQ(Transcript(), before);
  Picture(Conference(), "conference-reading-back");
  // Back at the end, the next poll adds it and hides the label.
  ::SendMessageA(transcript, WM_VSCROLL, SB_BOTTOM, 0);
  fx.RunApp();
  Poll();
  EXPECT_FALSE(LabelShown());
  EXPECT_EQ(Transcript(), before + Entry("Cal Poe", "Waiting"));
}

TEST_F(ConferenceWalkTest, ATranscriptAboutToPassThirtyThousandCharactersKeepsItsLastFifteenThousand) {
  ASSERT_EQ(StationSend(true, "Ben", "Ode", "", "", "", std::string(7990, 'x'), false, 4), 0);
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenConference();
  // Four entries of 8010 characters ("Ben Ode:" line, text, blank line):
  // the fourth would pass 30000, so the pane keeps its last 15000 first.
  const std::string entry = Entry("Ben Ode", std::string(7990, 'x') + " 3");
  const std::string transcript = Transcript();
  ASSERT_EQ(transcript.size(), 15000 + entry.size());
  EXPECT_EQ(transcript.substr(15000), entry);
  EXPECT_EQ(transcript.substr(0, 15000), (Entry("Ben Ode", std::string(7990, 'x') + " 1") +
                                          Entry("Ben Ode", std::string(7990, 'x') + " 2")).substr(2 * entry.size() - 15000));
}

TEST_F(ConferenceWalkTest, DamagedMessageFilesShowTheirNameLineWithoutReadingPastTheFile) {
  ASSERT_EQ(StationSend(true, "Ben", "Ode", "", "", "", "x", false, 3), 0);
  const std::string dir = NetPath("CLASSES/" + code + "/CHAT/");
  const std::string line = ChatFile("CHAT0001.MSG").substr(0, 181);
  std::string binary = line;
  for (int i = 1; i < 256; ++i) binary += static_cast<char>(i == 10 || i == 13 ? 'x' : i);
  std::ofstream(dir + "CHAT0001.MSG", std::ios::binary) << binary;
  std::ofstream(dir + "CHAT0002.MSG", std::ios::binary) << line << std::string(100 * 1024, 'w');
  std::filesystem::remove(dir + "CHAT0003.MSG");
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenConference();
  const std::string transcript = Transcript();
  // The long text is cut to one entry's 8192 characters; the missing file
  // is reported once, as damage of the conference, and leaves its name line.
  EXPECT_NE(transcript.find(std::string(8000, 'w')), std::string::npos);
  EXPECT_EQ(transcript.find(std::string(8193, 'w')), std::string::npos);
  EXPECT_EQ(transcript.substr(transcript.size() - 14), "Ben Ode:\r\n\r\n\r\n");
  auto reports = [this] {
    int n = 0;
    for (const std::string& text : AllBoxTexts())
      n += text.rfind("The conference of this class is damaged: ", 0) == 0;
    return n;
  };
  EXPECT_EQ(reports(), 1);
  Poll();
  Poll();
  EXPECT_EQ(reports(), 1) << "reported once, not at every poll";
}

// A damaged conference: its index cut mid-way (bytes lost in the middle
// shift every later line out of place) and the files of later records
// gone. The window names the damage in one message, not one per record,
// at the first poll that meets it and never again, and shows what can be
// read: the records before the cut, whole.
TEST_F(ConferenceWalkTest, ADamagedIndexIsNamedOnceAndWhatCanBeReadIsShown) {
  ASSERT_EQ(StationSend(true, "Ben", "Ode", "", "", "", "said", false, 20), 0);
  const std::string dir = NetPath("CLASSES/" + code + "/CHAT/");
  std::string index = ChatFile("MAIN.IDX");
  ASSERT_EQ(index.size(), 20u * 181);
  // 90 bytes gone from the middle of record 4: records 4 to 19 are no
  // longer lines the store could have written.
  index.erase(3 * 181 + 50, 90);
  std::ofstream(dir + "MAIN.IDX", std::ios::binary) << index;
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenConference();
  for (int i = 0; i < 6; ++i) Poll();  // every record read
  const std::string transcript = Transcript();
  EXPECT_EQ(transcript, Entry("Ben Ode", "said 0") + Entry("Ben Ode", "said 1") + Entry("Ben Ode", "said 2"));
  int reports = 0;
  for (const std::string& text : AllBoxTexts()) {
    EXPECT_EQ(text.find("Could not open message file"), std::string::npos) << text;
    reports += text.rfind("The conference of this class is damaged: ", 0) == 0;
  }
  EXPECT_EQ(reports, 1) << "one message for the whole damage";
  Picture(Conference(), "conference-damaged-index");
  EXPECT_TRUE(scripting->unexpected().empty());
}

// A conference whose index was cut short half-way (`truncate`, inside a
// line): the messages of the lost lines still have their files. Once the
// window has shown every record the index still holds it names the damage
// in one message, and never again at later polls; the readable records
// stay shown.
TEST_F(ConferenceWalkTest, AnIndexCutShortIsNamedOnceWhenWhatIsLeftIsShown) {
  ASSERT_EQ(StationSend(true, "Ben", "Ode", "", "", "", "said", false, 7), 0);
  const std::string dir = NetPath("CLASSES/" + code + "/CHAT/");
  std::filesystem::resize_file(dir + "MAIN.IDX", 7 * 181 / 2);  // 3 lines and half a fourth
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenConference();
  auto reports = [this] {
    int n = 0;
    for (const std::string& text : AllBoxTexts()) n += text.rfind("The conference of this class is damaged: ", 0) == 0;
    return n;
  };
  EXPECT_EQ(Transcript(), Entry("Ben Ode", "said 0") + Entry("Ben Ode", "said 1") + Entry("Ben Ode", "said 2"));
  EXPECT_EQ(reports(), 1);
  Poll();
  Poll();
  EXPECT_EQ(reports(), 1) << "named once, not at every poll";
  EXPECT_EQ(Transcript(), Entry("Ben Ode", "said 0") + Entry("Ben Ode", "said 1") + Entry("Ben Ode", "said 2"));
  EXPECT_TRUE(scripting->unexpected().empty());
}

TEST_F(ConferenceWalkTest, ABusyConferenceKeepsTheTypedTextAndClosingAsksBeforeDroppingAQueuedMessage) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  OpenConference();
  const pid_t holder = HoldIndex(true);
  ASSERT_GT(holder, 0);
  ConfDoc()->m_store.SetFlushTimeLimit(800);
  Say("Wait for me");
  EXPECT_EQ(AllBoxTexts(), std::vector<std::string>{kConferenceNotSentYet});
  EXPECT_EQ(ControlText(Conference(), kConfInput), "Wait for me") << "the text stays until it is written";
  EXPECT_EQ(ChatFile("MAIN.IDX"), "");
  EXPECT_EQ(ConfDoc()->m_store.GetPendingCount(), 0);

  // A message left queued (as by a store that could not write it) is not
  // dropped without a question when the window closes.
  const MessageHeader header(0, FALSE, "Lee", "Ann", "", "", tm{}, "");
  ConfDoc()->m_store.AppendMessage("Queued", header);
  ASSERT_EQ(ConfDoc()->m_store.GetPendingCount(), 1);
  fx.AnswerMessageBoxes({IDNO});
  Conference()->GetParentFrame()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  ASSERT_NE(Conference(), nullptr) << "No keeps the window";
  ASSERT_EQ(fx.ShownBoxes().size(), 2u);
  EXPECT_EQ(fx.ShownBoxes().back().text.rfind("1 message could not be written yet", 0), 0u)
      << fx.ShownBoxes().back().text;

  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  // Send again: the queued message goes first, then the typed one.
  ClickControl(Conference(), kConfSend);
  EXPECT_EQ(ControlText(Conference(), kConfInput), "");
  Conference()->GetParentFrame()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_EQ(Conference(), nullptr);
  EXPECT_EQ(fx.ShownBoxes().size(), 2u);
  const std::string index = ChatFile("MAIN.IDX");
  ASSERT_EQ(index.size(), 2u * 181);
  EXPECT_EQ(ChatFile("CHAT0001.MSG").substr(181), "Queued");
  EXPECT_EQ(ChatFile("CHAT0002.MSG").substr(181), "Wait for me");
}

// ---- Two programs ----

// The child: Ben Ode in the parent's conference. It sends once, tells the
// parent, polls until it has seen `expected` messages or the parent says
// stop, and writes its transcript.
TEST_F(ConferenceWalkTest, ChildConferencesAsBen) {
  if (getenv(kConfChildNet) == nullptr) GTEST_SKIP() << "run by the two-program tests only";
  const std::string dir = getenv(kConfChildDir);
  StartAndLogInAs("Ben", "Ode", "benpass");
  ASSERT_NE(OpenConference(), nullptr);
  Say("Hi from Ben");
  std::ofstream(dir + "/child.ready") << "ready";
  // Polls until the parent says stop, however long that takes.
  const pid_t parent = getppid();
  while (!std::filesystem::exists(dir + "/stop") && getppid() == parent) {
    Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Poll();
  std::ofstream(dir + "/child.transcript", std::ios::binary) << Transcript();
}

class TwoProgramsTest : public ConferenceWalkTest {
 protected:
  pid_t StartChild() {
    dir = demo.top() + "/child";
    std::filesystem::create_directories(dir);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      setenv(kConfChildNet, NetPath("").c_str(), 1);
      setenv(kConfChildCode, code.c_str(), 1);
      setenv(kConfChildDir, dir.c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execl(self, self, "--gtest_filter=ConferenceWalkTest.ChildConferencesAsBen", static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  std::string dir;
};

TEST_F(TwoProgramsTest, BothProgramsShowBothMessagesInRecordOrder) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_NE(OpenConference(), nullptr);
  const pid_t child = StartChild();
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitForFile(dir + "/child.ready", child));
  Say("Hi from Ann");
  Poll();
  const std::string expected = Entry("Ben Ode", "Hi from Ben") + Entry("Ann Lee", "Hi from Ann");
  EXPECT_EQ(Transcript(), expected);
  std::ofstream(dir + "/stop") << "stop";
  EXPECT_EQ(Wait(child), 0);
  EXPECT_EQ(ReadHostFile(dir + "/child.transcript"), expected);
}

// Entries of a transcript in order: "Name:" lines and their texts.
std::vector<std::string> Texts(const std::string& transcript) {
  std::vector<std::string> texts;
  size_t at = 0;
  while (at < transcript.size()) {
    const size_t colon = transcript.find(":\r\n", at);
    const size_t end = transcript.find("\r\n\r\n", colon + 3);
    if (colon == std::string::npos || end == std::string::npos) break;
    texts.push_back(transcript.substr(colon + 3, end - colon - 3));
    at = end + 4;
  }
  return texts;
}

TEST_F(TwoProgramsTest, WhileAStationAppendsAndDeletesEveryLiveRecordShowsOnceInOrderInBothPrograms) {
  StartAndLogInAs("Ann", "Lee", "annpass");
  ASSERT_NE(OpenConference(), nullptr);
  const pid_t child = StartChild();
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitForFile(dir + "/child.ready", child));
  // The station appends 30 messages and deletes at random meanwhile.
  auto runStation = [this](std::vector<std::string> args) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int rc = Station(args);
      _exit(rc);
    }
    return pid;
  };
  const pid_t sender = runStation({"send", "--class", code, "--chat", "--from-first", "Cal", "--from-last", "Poe",
                                   "--subject", "", "--body", "Note", "--repeat", "30", "--every-ms", "40"});
  const pid_t deleter = runStation({"delete", "--class", code, "--chat", "--record", "random", "--repeat", "12",
                                    "--every-ms", "90"});
  int senderStatus = -1;
  for (int i = 0; i < 200 && (i < 5 || waitpid(sender, &senderStatus, WNOHANG) == 0); ++i) {
    Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  if (senderStatus == -1) EXPECT_EQ(Wait(sender), 0);
  else EXPECT_TRUE(WIFEXITED(senderStatus) && WEXITSTATUS(senderStatus) == 0);
  EXPECT_EQ(Wait(deleter), 0);
  for (int i = 0; i < 10; ++i) Poll();
  std::ofstream(dir + "/stop") << "stop";
  EXPECT_EQ(Wait(child), 0);

  // What the store holds at the end, in record order.
  const std::string index = ChatFile("MAIN.IDX");
  std::vector<std::string> all, live;
  all.push_back("Hi from Ben");
  for (int n = 2; static_cast<size_t>(n) * 181 <= index.size(); ++n) all.push_back("Note " + std::to_string(n - 2));
  for (size_t n = 0; n < all.size(); ++n)
    if (index[n * 181] != 'd') live.push_back(all[n]);
  for (const std::string& transcript : {Transcript(), ReadHostFile(dir + "/child.transcript")}) {
    const std::vector<std::string> shown = Texts(transcript);
    // In record order, each at most once (a subsequence of all records)...
    size_t next = 0;
    for (const std::string& text : shown) {
      // A record deleted between its header and its text shows its name
      // with no text (and the store's message); it is still one record.
      if (text.empty()) continue;
      while (next < all.size() && all[next] != text) ++next;
      ASSERT_LT(next, all.size()) << "out of order or twice: " << text;
      ++next;
    }
    // ...and every record live at the end among them.
    for (const std::string& text : live)
      EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
  }
}

}  // namespace
