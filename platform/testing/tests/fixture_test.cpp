// The application fixture itself: its clock drives timers and scheduled
// input, a loop that could never end fails the test instead of hanging,
// pictures land under the build folder, and on the real clock scheduled
// answers still reach a modal loop that waits for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/user/simulate.h"

using kestrane_testing::AppFixture;

namespace {

std::vector<std::string> g_events;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) g_events.push_back("timer " + std::to_string(w) + " at " + std::to_string(GetTickCount() % 100000));
  if (m == WM_LBUTTONDOWN) g_events.push_back("click at " + std::to_string(GetTickCount() % 100000));
  return DefWindowProcA(h, m, w, l);
}

HWND MakeWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "FixtureProbe";
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateWindowA("FixtureProbe", "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, nullptr,
                       nullptr, nullptr, nullptr);
}

TEST(Fixture, TheClockStartsFixedAndAdvanceRunsTimersAndScheduledInputInTimeOrder) {
  AppFixture app;
  EXPECT_EQ(app.Now(), 1000000u);
  HWND h = MakeWindow();
  app.RunUntilIdle();
  g_events.clear();
  SetTimer(h, 1, 100, nullptr);
  POINT p{20, 20};
  ClientToScreen(h, &p);
  app.At(150, [&] {
    UserInputMouse(p.x, p.y, 1, true);
    UserInputMouse(p.x, p.y, 1, false);
  });
  app.Advance(250);
  std::vector<std::string> want = {"timer 1 at 100", "click at 150", "timer 1 at 200"};
  EXPECT_EQ(g_events, want);
  EXPECT_EQ(app.Now(), 1000250u);
  // Nothing happens while the clock stands still.
  g_events.clear();
  app.RunUntilIdle();
  EXPECT_TRUE(g_events.empty());
}

TEST(Fixture, ALoopWaitingForeverFailsInsteadOfHanging) {
  AppFixture app;
  MSG m;
  EXPECT_THROW(GetMessageA(&m, nullptr, 0, 0), std::runtime_error);
  PostQuitMessage(3);
  app.RunUntilIdle();
  EXPECT_TRUE(app.quitSeen());
  EXPECT_EQ(app.quitCode(), 3);
}

TEST(Fixture, PicturesAreSavedUnderTheWorkingFolderAndWindowsGoAway) {
  std::string path;
  {
    AppFixture app;
    HWND h = MakeWindow();
    app.RunUntilIdle();
    path = app.SavePicture(h, "pictures/fixture_probe.png", true);
    EXPECT_EQ(app.Pixel(h, 5, 5), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(app.Pixel(h, 5000, 5), 0xFFFFFFFFu);
  }
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::current_path() / "pictures");
  EXPECT_EQ(UserWindowCount(), 0);  // the fixture destroyed what the test left
}

}  // namespace

namespace {

TEST(Fixture, ABusyWaitOnTheTickCountEndsWhenSpinAdvanceIsOn) {
  AppFixture app;
  UserSetSpinAdvance(16, 10);
  DWORD start = GetTickCount();
  MSG m;
  int looks = 0;
  while (GetTickCount() - start < 3000) {
    PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
    ASSERT_LT(++looks, 100000);
  }
  EXPECT_EQ(looks, 300 * 16);
}

}  // namespace

namespace {

// On the real clock a modal loop with nothing to do sleeps until an event
// comes; the scripted answer must still come to it (it once waited for
// ever), and Advance lets real time pass with the loop running.
TEST(Fixture, OnTheRealClockScriptedAnswersReachAModalLoop) {
  AppFixture app;
  app.UseRealClock();
  HWND h = MakeWindow();
  app.RunUntilIdle();
  kestrane_testing::Scripting scripting(app);
  scripting.AnswerMessageBox(IDNO);
  EXPECT_EQ(MessageBoxA(h, "Keep the changes?", "Probe", MB_YESNO), IDNO);
  ASSERT_EQ(scripting.messageBoxes().size(), 1u);
  EXPECT_EQ(scripting.messageBoxes()[0].text, "Keep the changes?");
  // A click scheduled for later comes while Advance runs the loop.
  g_events.clear();
  POINT p{20, 20};
  ClientToScreen(h, &p);
  app.At(10, [&] {
    UserInputMouse(p.x, p.y, 1, true);
    UserInputMouse(p.x, p.y, 1, false);
  });
  const DWORD before = GetTickCount();
  app.Advance(30);
  EXPECT_GE(GetTickCount() - before, 30u);
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(g_events[0].rfind("click at", 0), 0u);
}

}  // namespace
