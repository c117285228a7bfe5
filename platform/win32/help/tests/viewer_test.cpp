// The help viewer's window as a user meets it: a top-level window of the
// layer with a caption and a close box, opened beside the calling program's
// window or below its menu bar (never over its menus), closed by Alt+F4, Esc
// or the close box; its buttons and links walk the topics.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/testing/AppFixture.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/windows.h"

namespace {

using kestrane_testing::AppFixture;

constexpr char kProgramClass[] = "ViewerTestProgram";

// The program's window; WM_APP brings it to the front (as a click's
// follow-up brings a window of the program up).
LRESULT CALLBACK ProgramProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP) {
    SetActiveWindow(h);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kestrane_viewer_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "HELP.HLP").string();
    FILE* f = std::fopen(file_.c_str(), "wb");
    std::fputs(
        "KESTRANE HELP 1\n"
        "title Kestrane Help\n"
        "contents contents\n"
        "context 11150 hello\n"
        "topic contents Contents\n<p><a href=\"hello\">Hello</a> and more</p>\nendtopic\n"
        "topic hello Introduction: Hello\n<p>Watch the movie.</p>\nendtopic\n",
        f);
    std::fclose(f);
    HelpViewerSetWindowWithoutDisplay(true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProgramProc;
    wc.lpszClassName = kProgramClass;
    RegisterClassA(&wc);
  }
  void TearDown() override {
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    if (program_ && IsWindow(program_)) DestroyWindow(program_);
    app.RunUntilIdle();
    HelpViewerSetWindowWithoutDisplay(false);
    std::filesystem::remove_all(dir_);
  }

  // The calling program's window: an overlapped window with a menu bar.
  HWND Program(int x, int y, int width, int height) {
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    program_ = CreateWindowExA(0, kProgramClass, "Program", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, bar,
                               nullptr, nullptr);
    ShowWindow(program_, SW_SHOW);
    app.RunUntilIdle();
    return program_;
  }

  HWND Open(HWND caller) {
    EXPECT_TRUE(WinHelp(caller, file_.c_str(), HELP_CONTENTS, 0));
    app.RunUntilIdle();
    return HelpViewerWindow();
  }

  // The menu bar of the program's window, in screen coordinates.
  RECT MenuBar() const {
    RECT outer, client;
    GetWindowRect(program_, &outer);
    GetClientRect(program_, &client);
    POINT corner{0, 0};
    ClientToScreen(program_, &corner);
    return RECT{corner.x, corner.y - GetSystemMetrics(SM_CYMENU), corner.x + client.right, corner.y};
  }

  // A screen point of the window's close box, found by hit-testing its caption.
  static POINT CloseBox(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = r.right - 1; x > r.left; --x)
      if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return POINT{x - 2, y};
    ADD_FAILURE() << "no close box in the caption";
    return POINT{r.right - 10, y};
  }

  AppFixture app;
  std::filesystem::path dir_;
  std::string file_;
  HWND program_ = nullptr;
};

TEST_F(HelpViewerTest, OpensWithACloseBoxBesideOrBelowTheProgramsMenus) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const struct {
    const char* name;
    int width;
    bool beside;  // room for it right of the program's window
  } cases[] = {{"a program window filling the screen's width", screenW, false},
               {"a narrow program window", screenW / 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND caller = Program(0, 0, c.width, 480);
    HWND viewer = Open(caller);
    ASSERT_NE(viewer, nullptr);
    const LONG style = GetWindowLongA(viewer, GWL_STYLE);
    EXPECT_EQ(style & WS_CHILD, 0) << "a top-level window";
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU) << "a caption with a close box";
    EXPECT_EQ(GetAncestor(viewer, GA_ROOT), viewer);
    char title[64] = {};
    GetWindowTextA(viewer, title, sizeof title);
    EXPECT_STREQ(title, "Kestrane Help - Contents");
    EXPECT_EQ(GetActiveWindow(), viewer);
    RECT r, bar = MenuBar(), overlap;
    GetWindowRect(viewer, &r);
    EXPECT_FALSE(IntersectRect(&overlap, &r, &bar)) << "over the program's menu bar";
    RECT outer;
    GetWindowRect(caller, &outer);
    if (c.beside) {
      EXPECT_GE(r.left, outer.right);
    } else {
      EXPECT_GE(r.top, bar.bottom);
      EXPECT_LE(r.right, screenW);
    }
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    DestroyWindow(caller);
    app.RunUntilIdle();
  }
}

TEST_F(HelpViewerTest, ComesToTheFrontAfterWhatTheProgramHadPostedBeforeAskingForHelp) {
  HWND caller = Program(0, 0, GetSystemMetrics(SM_CXSCREEN), 480);
  PostMessageA(caller, WM_APP, 0, 0);
  HWND viewer = Open(caller);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(GetActiveWindow(), viewer);
  EXPECT_EQ(GetFocus(), GetDlgItem(viewer, 104)) << "the keyboard is on the page";
}

TEST_F(HelpViewerTest, AltF4EscAndTheCloseBoxCloseIt) {
  HWND caller = Program(0, 0, GetSystemMetrics(SM_CXSCREEN), 480);
  const struct {
    const char* name;
    void (*close)(AppFixture&, HWND);
  } ways[] = {
      {"Alt+F4", [](AppFixture& a, HWND) { a.PressKey(VK_F4, kestrane_testing::kAlt); }},
      {"Esc", [](AppFixture& a, HWND) { a.PressKey(VK_ESCAPE); }},
      {"the close box", [](AppFixture& a, HWND h) { a.ClickScreen(CloseBox(h)); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    HWND viewer = Open(caller);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(HelpViewerGetState().open);
    way.close(app, viewer);
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_EQ(HelpViewerWindow(), nullptr);
    EXPECT_FALSE(HelpViewerGetState().open);
    EXPECT_TRUE(IsWindow(caller)) << "the program's window stays";
  }
}

TEST_F(HelpViewerTest, ItsButtonsAndLinksWalkTheTopics) {
  HWND caller = Program(0, 0, GetSystemMetrics(SM_CXSCREEN), 480);
  HWND viewer = Open(caller);
  ASSERT_NE(viewer, nullptr);
  // The viewer's children by their ids: Contents, Back, Forward, the page.
  HWND contents = GetDlgItem(viewer, 101);
  HWND back = GetDlgItem(viewer, 102);
  HWND forward = GetDlgItem(viewer, 103);
  HWND page = GetDlgItem(viewer, 104);
  ASSERT_TRUE(back && forward && contents && page);
  EXPECT_FALSE(IsWindowEnabled(back));
  app.SavePicture(viewer, "help/viewer-contents.png");
  // The link "Hello" begins the page's first line.
  app.Click(page, POINT{14, 14});
  EXPECT_EQ(HelpViewerGetState().topic, "hello");
  EXPECT_TRUE(IsWindowEnabled(back));
  app.Click(back, POINT{10, 10});
  EXPECT_EQ(HelpViewerGetState().topic, "contents");
  EXPECT_TRUE(IsWindowEnabled(forward));
  app.Click(forward, POINT{10, 10});
  EXPECT_EQ(HelpViewerGetState().topic, "hello");
  // A context asked for by the program shows in the same window.
  EXPECT_TRUE(WinHelp(caller, file_.c_str(), HELP_CONTEXT, 11150));
  app.RunUntilIdle();
  EXPECT_EQ(HelpViewerWindow(), viewer);
  app.Click(contents, POINT{10, 10});
  EXPECT_EQ(HelpViewerGetState().topic, "contents");
}

}  // namespace
