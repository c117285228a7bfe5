// The application's help: WinHelp and the framework's help commands reach
// the help viewer with the help file, the command and its data; a help file
// the viewer cannot open is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"
#include "platform/win32/help/recorder.h"

namespace {

// Drives the sample application's help calls against a small help file written to disk and checks
// what a recorder saw arrive at the viewer. SetUp starts the application, writes the file, points
// the application at its Windows path and turns recording on; each test then makes help calls and
// reads the recorded requests. TearDown tells the viewer to quit before recording stops and the
// windows close.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx.Start(&app));
    auto folder = std::filesystem::absolute(std::string("afx_help_") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    // The context line ties number 13700 to the topic revising, so WinHelp(13700, HELP_CONTEXT) is
    // expected to land there; the contents line names the topic expected for HELP_CONTENTS.
    std::ofstream(folder / "HELP.HLP", std::ios::binary)
        << "KESTRANE HELP 1\r\ntitle Sample Help\r\ncontents contents\r\ncontext 13700 revising\r\n"
           "topic contents Contents\r\n<p>Contents</p>\r\nendtopic\r\n"
           "topic revising Revising\r\n<p>Read your draft aloud.</p>\r\nendtopic\r\n";
    char buf[MAX_PATH];
    ASSERT_GT(KernelHostPathToWindows((folder / "HELP.HLP").string().c_str(), buf, sizeof buf), 0u);
    helpPath = buf;
    // The application gets a pointer into helpPath's buffer, so helpPath must stay unchanged while
    // it is in use.
    app.m_pszHelpFilePath = helpPath.c_str();
    HelpRecorderEnable(true);
  }
  void TearDown() override {
    ::WinHelpA(nullptr, helpPath.c_str(), HELP_QUIT, 0);
    HelpRecorderEnable(false);
    fx.CloseAll();
  }
  CMainFrame* Main() { return static_cast<CMainFrame*>(app.m_pMainWnd); }
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  std::string helpPath;
};

TEST_F(HelpTest, HelpCallsReachTheViewerWithFileCommandAndData) {
  struct Case {
    const char* name;
    void (*call)(CSampleApp&, CMainFrame*);
    UINT command;
    ULONG_PTR data;
    const char* topic;
  } cases[] = {
      {"context", [](CSampleApp& a, CMainFrame*) { a.WinHelp(13700, HELP_CONTEXT); }, HELP_CONTEXT, 13700, "revising"},
      {"help index", [](CSampleApp&, CMainFrame* m) { m->OnHelpIndex(); }, HELP_CONTENTS, 0, "contents"},
      {"context help", [](CSampleApp&, CMainFrame* m) { m->OnContextHelp(); }, HELP_CONTENTS, 0, "contents"},
      {"using help", [](CSampleApp&, CMainFrame* m) { m->OnHelpUsing(); }, HELP_HELPONHELP, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Enabled anew for each case, since the check below expects exactly one request, not those of
    // earlier cases.
    HelpRecorderEnable(true);
    c.call(app, Main());
    const auto& requests = HelpRecorderRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, helpPath);
    EXPECT_EQ(requests[0].command, c.command);
    EXPECT_EQ(requests[0].data, c.data);
    EXPECT_TRUE(requests[0].result);
    if (c.topic != nullptr) { EXPECT_EQ(requests[0].topic, c.topic); }
  }
  EXPECT_TRUE(fx.ShownBoxes().empty());
}

TEST_F(HelpTest, HelpFileThatCannotBeOpenedIsReported) {
  // HELP.HLP is 8 characters, so cutting 8 leaves the folder and NONE.HLP names an absent file in
  // it.
  std::string missing = helpPath.substr(0, helpPath.size() - 8) + "NONE.HLP";
  app.m_pszHelpFilePath = missing.c_str();
  app.WinHelp(0, HELP_CONTENTS);
  ASSERT_EQ(HelpRecorderRequests().size(), 1u);
  EXPECT_FALSE(HelpRecorderRequests()[0].result);
  ASSERT_EQ(fx.ShownBoxes().size(), 1u);
  EXPECT_EQ(fx.ShownBoxes()[0].text, "Failed to launch help.");
  // missing dies with this test body, before TearDown closes the application, so its pointer must
  // not stay behind.
  app.m_pszHelpFilePath = helpPath.c_str();
}

}  // namespace
