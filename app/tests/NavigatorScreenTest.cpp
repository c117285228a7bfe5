// What a student meets around the navigator and the main frame on a real
// display: the hint bar while a stage-group menu is open, the other group
// buttons while one is pressed, and the About box's icon.
#include <set>
#include <string>
#include <vector>

#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/WriteAss.h"
#include "app/tests/NavigatorTestSupport.h"

using kestrane_testing::Scripting;

namespace {

std::string Prompt(UINT nID) {
  const std::string text = Loaded(nID);
  return text.substr(0, text.find('\n'));
}

TEST_F(NavigatorTest, AStageMenuShowsThePromptOfTheHighlightedStageInTheHintBar) {
  StartAndLogIn(kStudent);
  ASSERT_NE(OpenNavigator(3), nullptr);
  fx.RunApp();
  const struct {
    UINT nButton;
    int nDown;  // Down presses inside the menu
    UINT nStage;
  } cases[] = {{IDC_NAV_INTRODUCTION, 1, ID_STAGE_HELLO},
               {IDC_NAV_PREWRITING, 2, ID_STAGE_CHOOSING_TOPIC},
               {IDC_NAV_REVISING, 4, ID_STAGE_WP_TIPS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nButton);
    std::string hintWhileOpen;
    {
      Scripting scripting(fx);
      scripting.AnswerPopupMenu(0, 400);  // cancelled in the end
      for (int i = 0; i < c.nDown; ++i) fx.At(40 + 40 * i, [] { Scripting::Key(VK_DOWN); });
      // A screen shows its hint meanwhile, as a stage's video does when it
      // first paints behind the menu.
      fx.At(250, [&] {
        if (CMDIChildWnd* pChild = Main()->MDIGetActive()) pChild->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
        Main()->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("Please wait while video loads..."));
      });
      fx.At(300, [&] {
        hintWhileOpen = std::string(Main()->m_wndStatusBar.GetPaneText(0));
        fx.SavePicture(Main()->m_hWnd, "shell/navigator-menu-hint-" + std::to_string(c.nButton) + ".png");
      });
      fx.Click(g_pWriteAss->GetDlgItem(static_cast<int>(c.nButton))->m_hWnd, CPoint(20, 8));
      fx.AdvanceApp(600);
    }
    EXPECT_EQ(hintWhileOpen, Prompt(c.nStage));
    EXPECT_NE(std::string(Main()->m_wndStatusBar.GetPaneText(0)), Prompt(c.nStage)) << "the prompt stays after the menu";
  }
}

TEST_F(NavigatorTest, TheAboutBoxShowsTheProgramsIcon) {
  StartAndLogIn(kStudent);
  std::set<COLORREF> iconColours;
  bool bFound = false;
  {
    Scripting scripting(fx);
    Scripting::Dialog about;
    about.templateId = IDD_ABOUTBOX;
    about.steps = {[&](HWND hDlg) {
      fx.SavePicture(hDlg, "shell/about-box.png");
      for (HWND h = ::GetWindow(hDlg, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if ((::GetWindowLong(h, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
        bFound = true;
        CRect rc;
        ::GetClientRect(h, &rc);
        for (int y = 0; y < rc.Height(); y += 2)
          for (int x = 0; x < rc.Width(); x += 2) iconColours.insert(fx.Pixel(h, x, y));
      }
    }};
    about.button = IDOK;
    scripting.ExpectDialog(about);
    Main()->PostMessage(WM_COMMAND, ID_APP_ABOUT, 0);
    fx.AdvanceApp(1000);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  ASSERT_TRUE(bFound) << "no icon frame in the About box";
  EXPECT_GT(iconColours.size(), 2u) << "the icon frame is an empty patch of the dialog's background";
}

// The navigator's pixels over a control, read through the navigator view
// (what the screen shows there, whatever window drew it).
std::vector<COLORREF> Region(kestrane_testing::AfxFixture& fx, CWnd* pView, UINT nControl) {
  CRect rc;
  pView->GetDlgItem(static_cast<int>(nControl))->GetWindowRect(&rc);
  pView->ScreenToClient(&rc);
  std::vector<COLORREF> pixels;
  for (int y = rc.top; y < rc.bottom; y += 2)
    for (int x = rc.left; x < rc.right; x += 2) pixels.push_back(fx.Pixel(pView->m_hWnd, x, y));
  return pixels;
}

TEST_F(NavigatorTest, EveryGroupButtonStaysInSightWhileAStageMenuIsOpenOverAStageWindow) {
  StartAndLogIn(kStudent);
  ASSERT_NE(OpenNavigator(3), nullptr);
  fx.RunApp();
  const UINT buttons[] = {IDC_NAV_INTRODUCTION, IDC_NAV_PREWRITING,   IDC_NAV_DRAFTING,
                          IDC_NAV_REVISING,     IDC_NAV_PROOFREADING, IDC_NAV_PUBLISHING};
  for (UINT nPressed : buttons) {
    SCOPED_TRACE(nPressed);
    // A stage window of the Introduction is the active one, as after Hello.
    CloseStageWindows();
    StageCommand(2);
    fx.RunApp();
    ASSERT_EQ(g_nStageGroup, 1);
    std::vector<std::vector<COLORREF>> before, during;
    for (UINT n : buttons) before.push_back(Region(fx, g_pWriteAss, n));
    {
      Scripting scripting(fx);
      scripting.AnswerPopupMenu(0, 300);
      fx.At(200, [&] {
        for (UINT n : buttons) during.push_back(Region(fx, g_pWriteAss, n));
        fx.SavePicture(Main()->m_hWnd, "shell/navigator-buttons-menu-" + std::to_string(nPressed) + ".png");
      });
      fx.Click(g_pWriteAss->GetDlgItem(static_cast<int>(nPressed))->m_hWnd, CPoint(20, 8));
      fx.AdvanceApp(600);
    }
    ASSERT_EQ(during.size(), std::size(buttons));
    for (size_t i = 0; i < std::size(buttons); ++i) {
      // The pressed button shows its down face, which the current group
      // (Introduction) shows all the time; the others keep their look.
      if (buttons[i] == nPressed && nPressed != IDC_NAV_INTRODUCTION) {
        EXPECT_NE(during[i], before[i]) << buttons[i] << " does not look pressed";
        continue;
      }
      EXPECT_EQ(during[i], before[i]) << buttons[i] << " changed while the menu of " << nPressed << " was open";
    }
  }
}

// Several stage windows are open, the newest in front: a tool chosen from
// the Writing menu (its first box cancelled, a journal opened and closed)
// leaves the student's screen in front, not some older stage window.
TEST_F(NavigatorTest, AToolFromTheMenuLeavesTheStudentsScreenInFront) {
  StartAndLogIn(kStudent);
  OpenNavigator(3);
  CloseStageWindows();
  StageCommand(7);
  StageCommand(10);
  StageCommand(5);
  ASSERT_EQ(OpenStages(), (std::vector<int>{7, 10, 5}));
  CMDIChildWnd* pScreen = Main()->MDIGetActive();
  ASSERT_NE(pScreen, nullptr);
  for (CMDIChildWnd* pChild : AllChildren()) ASSERT_TRUE(pChild->IsWindowVisible());
  {
    Scripting scripting(fx);
    Scripting::Dialog box;
    box.templateId = IDD_NEW_OR_OPEN;
    box.button = IDCANCEL;
    scripting.ExpectDialog(box);
    Main()->SendMessage(WM_COMMAND, ID_BIBLIOGRAPHY_MAKER, 0);
    fx.RunApp();
  }
  EXPECT_EQ(Main()->MDIGetActive(), pScreen) << "the bibliography maker brought another screen forward";
  SavePicture("tool-leaves-screen-in-front");
}

}  // namespace
