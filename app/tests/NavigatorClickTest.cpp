// Clicks on the navigator's buttons as a hand makes them: pressed, held a
// moment and let go, with the stage window or the navigator itself active
// before the press (the navigator's keyboard on a stage-group button, as
// after its frame was activated). Every click runs its button's command:
// Next and Previous step the report's Try It Out, a stage-group button
// opens its menu and keeps it open after the release, Kestrane and Desktop
// go to their screens and Help asks for the stage's help.
#include <string>

#include "platform/testing/Scripting.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/user/simulate.h"
#include "lessons/TryDoc.h"
#include "resources/resource.h"
#include "app/DeskView.h"
#include "app/IntroView.h"
#include "app/WriteAss.h"
#include "base/windows/AssignmentContext.h"
#include "app/tests/NavigatorTestSupport.h"

namespace {

using kestrane_testing::Scripting;

constexpr int kTryItOut = 3;
constexpr UINT kPrewritingButton = IDC_NAV_PREWRITING;
constexpr UINT kIntroductionButton = IDC_NAV_INTRODUCTION;
constexpr unsigned kPause = 1000;  // between two clicks, longer than a double click

enum class Before { kStageWindow, kNavigator };
const char* Name(Before b) { return b == Before::kStageWindow ? "the stage window active" : "the navigator active"; }

class NavigatorClickTest : public NavigatorTest {
 protected:
  // The report's Try It Out at its second step, beside a fresh navigator.
  void OpenTryItOut() {
    ASSERT_NE(OpenNavigator(kReport), nullptr);
    StageCommand(kTryItOut);
    Command(ID_ASSIGNMENT_NEXT);
    ASSERT_EQ(StepMark(), "step 2");
  }

  // Also lets a moment pass, so a press is never the second of a double click.
  void MakeActive(Before before) {
    fx.AdvanceApp(kPause);
    if (before == Before::kStageWindow) {
      CMDIChildWnd* pStage = g_pWriteAss->m_listStageFrames.back();
      pStage->MDIActivate();
      fx.RunApp();
      ASSERT_EQ(Main()->MDIGetActive(), pStage);
    } else {
      static_cast<CMDIChildWnd*>(g_pWriteAss->GetParentFrame())->MDIActivate();
      g_pWriteAss->GetDlgItem(kIntroductionButton)->SetFocus();
      fx.RunApp();
      ASSERT_EQ(::GetFocus(), g_pWriteAss->GetDlgItem(kIntroductionButton)->m_hWnd);
    }
  }

  CTryDoc* GetTryDocument() const {
    CMDIChildWnd* pStage = g_pWriteAss->m_listStageFrames.back();
    return DYNAMIC_DOWNCAST(CTryDoc, pStage->GetActiveDocument());
  }

  HWND Button(UINT nID) const { return g_pWriteAss->GetDlgItem(static_cast<int>(nID))->m_hWnd; }

  // A press on the button, held `hold` ms (0: pressed and let go at once,
  // both queued before the program sees either), then let go over it.
  void HeldClick(HWND hButton, unsigned hold) {
    RECT rc;
    ::GetWindowRect(hButton, &rc);
    const POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    if (hold == 0) {
      UserInputMouse(at.x, at.y, 1, true);
      UserInputMouse(at.x, at.y, 1, false);
      fx.RunApp();
      return;
    }
    UserInputMouse(at.x, at.y, 1, true);
    fx.RunApp();
    fx.AdvanceApp(hold);
    UserInputMouse(at.x, at.y, 1, false);
    fx.RunApp();
  }
};

const unsigned kHolds[] = {0, 50, 120, 300};

TEST_F(NavigatorClickTest, NextAndPreviousStepOnEveryHeldClick) {
  StartAndLogIn(kStudent);
  OpenTryItOut();
  for (Before before : {Before::kStageWindow, Before::kNavigator}) {
    for (unsigned hold : kHolds) {
      for (UINT nID : {ID_ASSIGNMENT_NEXT, ID_ASSIGNMENT_PREVIOUS}) {
        SCOPED_TRACE(testing::Message() << Name(before) << ", held " << hold << " ms, "
                                        << (nID == ID_ASSIGNMENT_NEXT ? "Next" : "Previous"));
        MakeActive(before);
        const int nStep = GetTryDocument()->m_nStep;
        HeldClick(Button(nID), hold);
        EXPECT_EQ(GetTryDocument()->m_nStep, nID == ID_ASSIGNMENT_NEXT ? nStep + 1 : nStep - 1);
        EXPECT_EQ(g_nStage, kTryItOut);
      }
    }
  }
}

TEST_F(NavigatorClickTest, AStageGroupButtonKeepsItsMenuOpenAfterAHeldClick) {
  StartAndLogIn(kStudent);
  OpenTryItOut();
  for (Before before : {Before::kStageWindow, Before::kNavigator}) {
    for (unsigned hold : {50u, 120u, 300u}) {
      SCOPED_TRACE(testing::Message() << Name(before) << ", held " << hold << " ms");
      MakeActive(before);
      RECT rc;
      ::GetWindowRect(Button(kPrewritingButton), &rc);
      const POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
      bool bOpenAfterRelease = false;
      Scripting scripting(fx);
      // Let go over the button, a look at the screen, then Esc (cancelled).
      fx.At(hold, [at] { UserInputMouse(at.x, at.y, 1, false); });
      fx.At(hold + 40, [&] {
        const HWND hPopup = ::FindWindowA("#32768", nullptr);
        bOpenAfterRelease = hPopup != nullptr && ::IsWindowVisible(hPopup);
      });
      scripting.AnswerPopupMenu(0, hold + 80);
      UserInputMouse(at.x, at.y, 1, true);
      fx.RunApp();
      EXPECT_EQ(scripting.popupMenus().size(), 1u) << "the press opened no menu";
      EXPECT_TRUE(bOpenAfterRelease) << "the menu closed when the button was let go";
      EXPECT_TRUE(scripting.unexpected().empty());
    }
  }
}

// Clicked, its menu closed with Esc, clicked again at once: the second
// press comes as a double click, and it opens the menu as the first did
// (three quick clicks: the third is a single press again).
TEST_F(NavigatorClickTest, AStageGroupButtonClickedAgainAtOnceOpensItsMenuAgain) {
  StartAndLogIn(kStudent);
  OpenTryItOut();
  for (Before before : {Before::kStageWindow, Before::kNavigator}) {
    MakeActive(before);
    RECT rc;
    ::GetWindowRect(Button(kPrewritingButton), &rc);
    const POINT at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(testing::Message() << Name(before) << ", click " << n);
      Scripting scripting(fx);
      scripting.AnswerPopupMenu(0, 40);
      UserInputMouse(at.x, at.y, 1, true);
      UserInputMouse(at.x, at.y, 1, false);
      fx.RunApp();
      EXPECT_EQ(scripting.popupMenus().size(), 1u) << "the click opened no menu";
      EXPECT_TRUE(scripting.unexpected().empty());
      fx.AdvanceApp(60);  // well within a double click's time
    }
  }
}

TEST_F(NavigatorClickTest, KestraneDesktopAndHelpRunOnAHeldClick) {
  StartAndLogIn(kStudent);
  const struct {
    UINT nID;
    CRuntimeClass* pScreen;  // the screen it goes to; null: help
  } buttons[] = {{ID_NAV_INTRO, RUNTIME_CLASS(CIntroView)}, {ID_NAV_DESK, RUNTIME_CLASS(CDeskView)}, {ID_NAV_HELP, nullptr}};
  for (const auto& b : buttons) {
    for (Before before : {Before::kStageWindow, Before::kNavigator}) {
      SCOPED_TRACE(testing::Message() << b.nID << ", " << Name(before));
      OpenTryItOut();
      MakeActive(before);
      HelpRecorderEnable(true);
      HeldClick(Button(b.nID), 120);
      if (b.pScreen != nullptr) {
        EXPECT_TRUE(Shows(b.pScreen));
      } else {
        EXPECT_EQ(HelpRecorderRequests().size(), 1u) << "Help asked for no help";
      }
      HelpRecorderEnable(false);
    }
  }
}

}  // namespace
