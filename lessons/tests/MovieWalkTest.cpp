// The movie screens on the demo course's own movies: the Hello movie sends
// exactly its command strings in order, and a click beside it opens the
// Introduction guide and closes Hello; the video guide reveals its pages
// when the movie is stopped; double clicks within and beyond the
// double-click time; a movie that ends while its frame is not active does
// not stop. Decoding runs for real on the fixture's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lessons/Guidbmp.h"
#include "lessons/VidView.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/win32/media/recorder.h"
#include "base/windows/AssignmentContext.h"
#include "app/WriteAss.h"

// The movie decoder's threads outlive the test; the leak checker cannot
// stop them cleanly, so it is off for this program (address checks stay).
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

class MovieWalkTest : public LessonTest {
 protected:
  void SetUp() override {
    LessonTest::SetUp();
    MediaSetHostSoundOutput(false);
  }
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const MciRecord& r : MediaRecorderGet().commands) out.push_back(r.command);
    return out;
  }
};

TEST_F(MovieWalkTest, HelloSendsItsStringsInOrderAndAClickBesideItOpensTheGuide) {
  InstallDemoLessons();
  MediaRecorderClear();
  OpenAssignment(1);  // the navigator opens Hello itself
  auto* pView = DYNAMIC_DOWNCAST(CVidView, ActiveView());
  ASSERT_NE(pView, nullptr);
  ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CHookVid)));
  fx.AdvanceApp(300);
  Picture("movie-hello");
  const std::string handle = std::to_string(reinterpret_cast<INT_PTR>(pView->GetSafeHwnd()));
  const std::vector<std::string> expected = {
      "open " + std::string(g_strLessonVideoDir) + "1FB-HK.MOV alias hook parent " + handle +
          " style child type QTWVideo",
      "cue hook output to start",
      "status hook window handle",
      "status hook length",
      "realize hook background",
      "cue hook output to start",
      "window hook state show",
      "play hook notify",
  };
  // From the movie's opening on (the navigator opened its sound device
  // before).
  std::vector<std::string> got = Commands();
  got.erase(got.begin(), std::find_if(got.begin(), got.end(), [](const std::string& c) {
              return c.rfind("open ", 0) == 0 && c.find(".MOV") != std::string::npos;
            }));
  ASSERT_GE(got.size(), expected.size());
  got.resize(expected.size());
  EXPECT_EQ(got, expected);

  // A click beside the movie: the guide is asked for and Hello closes.
  CRect rc;
  pView->GetClientRect(&rc);
  MediaRecorderClear();
  fx.Click(pView->GetSafeHwnd(), CPoint(rc.right - 5, rc.bottom - 5));
  fx.RunApp();
  got = Commands();
  EXPECT_NE(std::find(got.begin(), got.end(), "close hook"), got.end());
  // The navigator opened the Introduction guide in Hello's place.
  EXPECT_EQ(g_nStage, 2);
  ASSERT_NE(ActiveView(), nullptr);
  EXPECT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CGuidVid)));
  ASSERT_NE(g_pWriteAss, nullptr);
  EXPECT_EQ(g_pWriteAss->m_listStageFrames.size(), 1u) << "Hello closed";
}

TEST_F(MovieWalkTest, TheVideoGuideRevealsItsPagesAndDoubleClicksResume) {
  InstallDemoLessons();
  OpenAssignment(1);
  auto* pView = static_cast<CGuidVid*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CGuidVid), 1, 2));
  ASSERT_NE(pView, nullptr);
  ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CGuidVid)));
  fx.AdvanceApp(300);
  EXPECT_FALSE(pView->m_paneTop.IsWindowVisible());
  ASSERT_NE(pView->m_hMovieWnd, nullptr);

  // Two clicks on the movie within the double-click time: pause, then play.
  MediaRecorderClear();
  fx.Click(pView->m_hMovieWnd, CPoint(10, 10));
  fx.AdvanceApp(200);
  fx.Click(pView->m_hMovieWnd, CPoint(10, 10));
  std::vector<std::string> got = Commands();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], "pause introguide");
  EXPECT_EQ(got[1], "status introguide position");
  EXPECT_EQ(got[2], "play introguide notify");
  // Two clicks further apart than 452 ms pause twice.
  MediaRecorderClear();
  fx.Click(pView->m_hMovieWnd, CPoint(10, 10));
  fx.AdvanceApp(600);
  fx.Click(pView->m_hMovieWnd, CPoint(10, 10));
  got = Commands();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "pause introguide");
  EXPECT_EQ(got[1], "pause introguide");

  // A click beside the movie stops it and shows the pages and banner.
  CRect rc;
  pView->GetClientRect(&rc);
  fx.Click(pView->GetSafeHwnd(), CPoint(rc.right - 5, rc.bottom - 5));
  EXPECT_TRUE(pView->m_bTextShown);
  EXPECT_TRUE(pView->m_paneTop.IsWindowVisible());
  EXPECT_NE(std::string(EngineText(pView->m_paneTop)).find("firsthand biography"), std::string::npos);
  Picture("movie-intro-guide");
}

// Played to its end, the guide's movie stops and shows the pages; Play
// (a double click on the movie) then starts it again from the beginning,
// where a movie paused before its end resumes where it stopped.
TEST_F(MovieWalkTest, PlayAfterTheEndStartsFromTheBeginning) {
  InstallDemoLessons();
  OpenAssignment(1);
  auto* pView = static_cast<CGuidVid*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CGuidVid), 1, 2));
  ASSERT_NE(pView, nullptr);
  fx.AdvanceApp(300);
  ASSERT_NE(pView->m_hMovieWnd, nullptr);
  const int length = pView->m_nMovieLength;
  ASSERT_GT(length, 100);
  // The last tenth of a second, then on to the end (the view is told as
  // the driver tells it).
  const std::string nearEnd = "play introguide from " + std::to_string(length - 100) + " notify";
  ASSERT_EQ(mciSendStringA(nearEnd.c_str(), nullptr, 0, pView->GetSafeHwnd()), 0u);
  fx.AdvanceApp(400);
  ASSERT_TRUE(pView->m_bTextShown) << "the end was reached and reported";
  char position[32] = "";
  ASSERT_EQ(mciSendStringA("status introguide position", position, sizeof position, nullptr), 0u);
  EXPECT_EQ(std::string(position), std::to_string(length));

  MediaRecorderClear();
  fx.Click(pView->m_hMovieWnd, CPoint(10, 10));
  fx.AdvanceApp(200);
  fx.Click(pView->m_hMovieWnd, CPoint(10, 10));
  std::vector<std::string> got = Commands();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[1], "status introguide position");
  EXPECT_EQ(got[2], "play introguide from 0 notify");
  fx.AdvanceApp(100);
  ASSERT_EQ(mciSendStringA("status introguide position", position, sizeof position, nullptr), 0u);
  EXPECT_LT(std::strtoul(position, nullptr, 10), static_cast<unsigned long>(length - 100)) << "playing from the start";
}

TEST_F(MovieWalkTest, AMovieEndingWhileItsFrameIsInactiveDoesNotStop) {
  InstallDemoLessons();
  OpenAssignment(1);
  auto* pView = static_cast<CGuidVid*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CGuidVid), 1, 2));
  ASSERT_NE(pView, nullptr);
  fx.AdvanceApp(300);
  // Another stage window comes to the front.
  OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CGuidbmp), 2, 5);
  ASSERT_NE(ActiveChild(), pView->GetParentFrame());
  pView->SendMessage(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
  EXPECT_FALSE(pView->m_bTextShown);
  // Active again, the end stops it.
  static_cast<CMDIChildWnd*>(pView->GetParentFrame())->MDIActivate();
  fx.RunApp();
  pView->SendMessage(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
  EXPECT_TRUE(pView->m_bTextShown);
}

// On this machine (no 386, 486 or 586) a movie plays as soon as its window
// shows: no time passes between the two, and play comes after the window
// is shown.
TEST_F(MovieWalkTest, TheGuideMoviePlaysAsItsWindowShowsWithoutAPause) {
  InstallDemoLessons();
  OpenAssignment(1);
  auto* pHello = DYNAMIC_DOWNCAST(CVidView, ActiveView());
  ASSERT_NE(pHello, nullptr);
  CRect rc;
  pHello->GetClientRect(&rc);
  MediaRecorderClear();
  const DWORD before = fx.Now();
  // A click beside Hello opens the Introduction guide, whose movie starts.
  fx.Click(pHello->GetSafeHwnd(), CPoint(rc.right - 5, rc.bottom - 5));
  EXPECT_EQ(fx.Now() - before, 0u);
  auto* pGuide = DYNAMIC_DOWNCAST(CGuidVid, ActiveView());
  ASSERT_NE(pGuide, nullptr);
  std::vector<std::string> got = Commands();
  const auto shown = std::find(got.begin(), got.end(), "window introguide state show");
  ASSERT_NE(shown, got.end());
  EXPECT_NE(std::find(shown, got.end(), "play introguide notify"), got.end());
  EXPECT_TRUE(::IsWindowVisible(pGuide->m_hMovieWnd));
}

}  // namespace
