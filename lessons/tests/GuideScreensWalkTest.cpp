// The guide screens on the demo course's own content: the Prewriting and
// Proofreading guides with their pages and pictures, the Drafting guide's
// sound after its pause on a 586 and at once on this machine, stopped by a
// click, a quit waiting during that pause, and the protocol every stage
// view keeps (report, hint, help).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lessons/Audview.h"
#include "lessons/Guidbmp.h"
#include "lessons/StageProtocol.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/media/recorder.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellWindowMessages.h"
#include "resources/resource.h"

namespace {

class GuideScreensWalkTest : public LessonTest {
 protected:
  CGuidbmp* OpenGuide(CRuntimeClass* pClass, int nGroup, int nStage) {
    CView* pView = OpenStage(app->m_pStageTemplate, pClass, nGroup, nStage);
    return pView != nullptr && pView->IsKindOf(pClass) ? static_cast<CGuidbmp*>(pView) : nullptr;
  }
  std::string Hint() {
    CString hint;
    ActiveView()->SendMessage(WM_GET_STATUS_HINT, 0, reinterpret_cast<LPARAM>(&hint));
    return std::string(hint);
  }
};

TEST_F(GuideScreensWalkTest, PrewritingAndProofreadingGuidesShowTheirPages) {
  InstallDemoLessons();
  OpenAssignment(1);
  struct Case {
    int group, stage;
    const char* title;
    const char* topWord;
    const char* bottomWord;
    UINT hint;
    const char* picture;
  } cases[] = {
      {2, 5, "Prewriting: Guide", "Prewriting", "Choosing A Topic", IDS_HINT_PREWRITING_GUIDE, "guide-prewriting"},
      {5, 15, "Proofreading: Guide", "Proofreading", "Proofreading Guidelines", IDS_HINT_PROOFREADING_GUIDE,
       "guide-proofreading"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CGuidbmp* pView = OpenGuide(RUNTIME_CLASS(CGuidbmp), c.group, c.stage);
    ASSERT_NE(pView, nullptr);
    CString title;
    ActiveChild()->GetWindowText(title);
    EXPECT_EQ(std::string(title), c.title);
    EXPECT_NE(std::string(EngineText(pView->m_paneTop)).find(c.topWord), std::string::npos);
    EXPECT_NE(std::string(EngineText(pView->m_paneBottom)).find(c.bottomWord), std::string::npos);
    CString expected;
    expected.LoadString(c.hint);
    EXPECT_EQ(Hint(), std::string(expected));
    // The hint bar shows it once the screen is active.
    EXPECT_EQ(std::string(Main()->m_wndStatusBar.GetPaneText(0)), std::string(expected));
    const size_t asked = HelpRecorderRequests().size();
    ActiveView()->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    ASSERT_GT(HelpRecorderRequests().size(), asked);
    EXPECT_EQ(HelpRecorderRequests().back().data, 992u);
    Picture(c.picture);
  }
  // A null hint pointer is answered without touching anything.
  EXPECT_EQ(ActiveView()->SendMessage(WM_GET_STATUS_HINT, 0, 0), 0);
}

TEST_F(GuideScreensWalkTest, DraftingGuideSpeaksAfterItsPauseAndAClickStopsIt) {
  InstallDemoLessons();
  OpenAssignment(1);
  MediaRecorderClear();
  // On a 586 half a second passes before the sound.
  app->m_wProcessorType = 586;
  const DWORD before = fx.Now();
  auto* pView = static_cast<CAudview*>(OpenGuide(RUNTIME_CLASS(CAudview), 3, 9));
  ASSERT_NE(pView, nullptr);
  EXPECT_GE(fx.Now() - before, 500u);
  std::vector<std::string> sounds = SoundNames();
  ASSERT_FALSE(sounds.empty());
  EXPECT_NE(sounds.back().find("1FB-DG.WAV"), std::string::npos);
  EXPECT_NE(MediaCurrentSound().find("1FB-DG.WAV"), std::string::npos);
  Picture("guide-drafting");
  // A click on the page stops it; a second click does nothing more.
  fx.Click(pView->m_paneTop.GetSafeHwnd(), CPoint(20, 20));
  EXPECT_EQ(MediaCurrentSound(), "");
  const size_t count = SoundNames().size();
  fx.Click(pView->GetSafeHwnd(), CPoint(5, 5));
  EXPECT_EQ(SoundNames().size(), count);
}

TEST_F(GuideScreensWalkTest, AQuitWaitingDuringTheSoundPauseEndsItAndIsKept) {
  InstallDemoLessons();
  OpenAssignment(1);
  app->m_wProcessorType = 586;  // a processor the program pauses for
  auto* pView = static_cast<CAudview*>(OpenGuide(RUNTIME_CLASS(CAudview), 3, 9));
  ASSERT_NE(pView, nullptr);
  ::PostQuitMessage(0);
  const DWORD before = ::GetTickCount();
  pView->WaitBeforeSound();
  EXPECT_LT(::GetTickCount() - before, 500u);
  // Nothing was dispatched: the quit request waits, with the pause's exit
  // code 1.
  std::vector<WPARAM> codes;
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) codes.push_back(msg.wParam);
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], 1u);
}

// The machine the program runs on is no 386, 486 or 586: the guide's sound
// is asked for as the screen opens, with no time passing first.
TEST_F(GuideScreensWalkTest, DraftingGuideSpeaksWithoutAPauseOnThisMachine) {
  InstallDemoLessons();
  OpenAssignment(1);
  MediaRecorderClear();
  const DWORD before = fx.Now();
  ASSERT_NE(OpenGuide(RUNTIME_CLASS(CAudview), 3, 9), nullptr);
  EXPECT_EQ(fx.Now() - before, 0u);
  std::vector<std::string> sounds = SoundNames();
  ASSERT_FALSE(sounds.empty());
  EXPECT_NE(sounds.back().find("1FB-DG.WAV"), std::string::npos);
  EXPECT_NE(MediaCurrentSound().find("1FB-DG.WAV"), std::string::npos);
}

}  // namespace
