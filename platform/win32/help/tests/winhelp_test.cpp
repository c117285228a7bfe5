// WinHelp on a small help file: context numbers open their mapped topic, an
// unknown one the contents; keywords; Back and Forward; HELP_QUIT; files that
// cannot be used answer FALSE so the program can fall back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/win32/help/recorder.h"
#include "platform/win32/kernel/kernel.h"

namespace {

// Drives WinHelp against a small help file written to a temporary folder for each test, and reads
// the outcome from the recorder and the viewer state. SetUp writes the file and then starts the
// recorder; TearDown quits help before it stops the recorder and deletes the folder. The tests
// cover which topic a command opens, how the history moves, and which requests are refused.
class WinHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("kestrane_help_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "HELP.HLP").string();
    FILE* f = std::fopen(file_.c_str(), "wb");
    std::fputs(
        "KESTRANE HELP 1\n"
        "title Kestrane Help\n"
        "contents contents\n"
        "context 11150 hello\n"
        "context 13700 revising\n"
        "context 100 about\n"
        "keyword revising Revising\n"
        "topic contents Contents\n<a href=\"hello\">Hello</a> <a href=\"revising\">Revising</a>\nendtopic\n"
        "topic hello Introduction: Hello\n<p>Watch the movie.</p>\nendtopic\n"
        "topic revising Revising: Guide\n<p>Read your draft aloud.</p>\nendtopic\n"
        "topic about Kestrane Help\n<p>About this help.</p>\nendtopic\n",
        f);
    // Closing flushes the text to disk, so it must come before the first WinHelp call.
    std::fclose(f);
    HelpRecorderEnable(true);
  }
  void TearDown() override {
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    HelpRecorderEnable(false);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(WinHelpTest, ContextOpensItsTopicAndAnUnknownContextTheContents) {
  // 99999 has no context line and "nothing" is no keyword, so both end at the contents. "rev" is
  // enough for the partial command because it begins "Revising". The helponhelp topic is not in
  // the file written by SetUp.
  const struct {
    UINT command;
    ULONG_PTR data;
    const char* topic;
  } cases[] = {
      {HELP_CONTEXT, 13700, "revising"}, {HELP_CONTEXT, 11150, "hello"},   {HELP_CONTEXT, 99999, "contents"},
      {HELP_CONTENTS, 0, "contents"},    {HELP_FINDER, 0, "contents"},      {HELP_HELPONHELP, 0, "helponhelp"},
      {HELP_KEY, reinterpret_cast<ULONG_PTR>("REVISING"), "revising"},
      {HELP_KEY, reinterpret_cast<ULONG_PTR>("nothing"), "contents"},
      {HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("rev"), "revising"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    // The viewer is not quit between cases, so each request must also replace the topic left by
    // the one before.
    ASSERT_TRUE(WinHelp(nullptr, file_.c_str(), c.command, c.data));
    const HelpViewerState s = HelpViewerGetState();
    EXPECT_TRUE(s.open);
    EXPECT_EQ(c.topic, s.topic);
    EXPECT_EQ(c.topic, HelpRecorderRequests().back().topic);
  }
  // The comma runs WinHelp first and drops its result, then reads the title it led to.
  EXPECT_EQ("Revising: Guide", (WinHelp(nullptr, file_.c_str(), HELP_CONTEXT, 13700), HelpViewerGetState().title));
  EXPECT_NE(std::string::npos, HelpViewerGetState().html.find("Read your draft aloud."));
  // The viewer's caption names the file and the topic, the same title once.
  EXPECT_EQ("Kestrane Help - Revising: Guide", HelpViewerGetState().caption);
  // This topic has the same title as the file, so the caption is "Kestrane Help" and not that
  // title twice.
  ASSERT_TRUE(WinHelp(nullptr, file_.c_str(), HELP_CONTEXT, 100));
  EXPECT_EQ("Kestrane Help", HelpViewerGetState().caption);
}

TEST_F(WinHelpTest, BackAndForwardWalkTheHistoryAndQuitClosesTheViewer) {
  // The history grows to contents, hello, revising. Two steps back reach contents and one forward
  // reaches hello; pressing Contents there drops revising and leaves contents, hello, contents.
  ASSERT_TRUE(WinHelp(nullptr, file_.c_str(), HELP_CONTENTS, 0));
  HelpViewerFollowLink("hello");
  HelpViewerFollowLink("http://elsewhere.example/");  // not a topic: nothing happens
  EXPECT_EQ("hello", HelpViewerGetState().topic);
  // A topic asked for by the program joins the same history as a followed link, so Back returns to
  // hello.
  ASSERT_TRUE(WinHelp(nullptr, file_.c_str(), HELP_CONTEXT, 13700));
  HelpViewerPressBack();
  EXPECT_EQ("hello", HelpViewerGetState().topic);
  HelpViewerPressBack();
  EXPECT_EQ("contents", HelpViewerGetState().topic);
  // The first topic opened is the start of the history, with nothing before it.
  EXPECT_FALSE(HelpViewerGetState().canBack);
  HelpViewerPressForward();
  EXPECT_EQ("hello", HelpViewerGetState().topic);
  HelpViewerPressContents();  // a new topic drops what lay ahead
  EXPECT_FALSE(HelpViewerGetState().canForward);
  HelpViewerPressBack();
  EXPECT_EQ("hello", HelpViewerGetState().topic);

  EXPECT_TRUE(WinHelp(nullptr, file_.c_str(), HELP_QUIT, 0));
  EXPECT_FALSE(HelpViewerGetState().open);
}

TEST_F(WinHelpTest, UnusableFilesAnswerFalseSoTheProgramCanFallBack) {
  // This file exists but does not begin with the signature line, while MISSING.HLP is not there at
  // all.
  const std::string bad = (dir_ / "HANDBOOK.HLP").string();
  FILE* f = std::fopen(bad.c_str(), "wb");
  std::fputs("?_\x03\x00 an old binary help file", f);
  std::fclose(f);
  EXPECT_FALSE(WinHelp(nullptr, (dir_ / "MISSING.HLP").string().c_str(), HELP_CONTENTS, 0));
  EXPECT_FALSE(WinHelp(nullptr, bad.c_str(), HELP_CONTENTS, 0));
  // The file is good here; it is the command that is refused.
  EXPECT_FALSE(WinHelp(nullptr, file_.c_str(), HELP_COMMAND, 0));
  EXPECT_FALSE(HelpViewerGetState().open);
  // Refused requests are recorded too. The count must hold before the first entry is read by
  // index.
  ASSERT_EQ(3u, HelpRecorderRequests().size());
  EXPECT_FALSE(HelpRecorderRequests()[0].result);
}

}  // namespace
