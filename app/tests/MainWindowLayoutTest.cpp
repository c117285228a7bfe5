// What a user sees of the main window when its layout changes: the hint bar
// appearing at login leaves no pixels of the screen before it behind; a
// maximised window fills the client area beside the navigator strip, scroll
// bar in sight; every screen a menu command opens shows its own hint.
#include <string>
#include <vector>

#include "classnet/windows/LoginView.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "app/WriteAss.h"
#include "app/tests/AppTestSupport.h"
#include "wordprocessor/windows/VeskTextFrm.h"

namespace {

class MainWindowLayoutTest : public ShellAppTest {
 protected:
  void SetUp() override { WriteClassroom(); }

  // A menu command chosen on the active screen, as the menu sends it.
  void Command(UINT nID) {
    Main()->SendMessage(WM_COMMAND, nID, 0);
    fx.RunApp();
  }
  std::string Hint() const { return std::string(Main()->m_wndStatusBar.GetPaneText(0)); }
  // What the active screen answers when the hint bar asks it now.
  std::string FreshHint() {
    Main()->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    return Hint();
  }
  // A window's rectangle in the MDI client's client coordinates.
  CRect InClient(HWND hWnd) const {
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(nullptr, Main()->m_hWndMDIClient, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }
  CRect ClientOfClient() const {
    CRect rc;
    ::GetClientRect(Main()->m_hWndMDIClient, &rc);
    return rc;
  }

  // The rows and columns of the edge round the area behind the screens (the
  // MDI client's sunken edge, two pixels wide) that are not straight lines
  // of one colour: a screen's picture left there.
  std::vector<std::string> BrokenEdgeLines() {
    CRect rc;
    ::GetWindowRect(Main()->m_hWndMDIClient, &rc);
    Main()->ScreenToClient(&rc);
    std::vector<std::string> broken;
    auto line = [&](const char* name, int x0, int y0, int dx, int dy, int n) {
      const COLORREF first = fx.Pixel(Main()->m_hWnd, x0, y0);
      for (int i = 1; i < n; ++i)
        if (fx.Pixel(Main()->m_hWnd, x0 + i * dx, y0 + i * dy) != first) {
          broken.push_back(name);
          return;
        }
    };
    // Corners excepted: the edge's lines meet there in other colours.
    line("bottom row", rc.left + 2, rc.bottom - 1, 1, 0, rc.Width() - 4);
    line("row above the bottom row", rc.left + 2, rc.bottom - 2, 1, 0, rc.Width() - 4);
    line("right column", rc.right - 1, rc.top + 2, 0, 1, rc.Height() - 4);
    line("column left of the right column", rc.right - 2, rc.top + 2, 0, 1, rc.Height() - 4);
    return broken;
  }

  // The main window's client area, pixel by pixel.
  std::vector<COLORREF> Picture() {
    CRect client;
    Main()->GetClientRect(&client);
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(client.Width() * client.Height()));
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); ++x) pixels.push_back(fx.Pixel(Main()->m_hWnd, x, y));
    return pixels;
  }

  // The rows in which what shows differs from a full repaint of the window.
  std::vector<int> StaleRows() {
    const std::vector<COLORREF> shown = Picture();
    Main()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    fx.RunApp();
    const std::vector<COLORREF> repainted = Picture();
    CRect client;
    Main()->GetClientRect(&client);
    std::vector<int> rows;
    for (int y = 0; y < client.Height(); ++y)
      for (int x = 0; x < client.Width(); ++x) {
        const size_t i = static_cast<size_t>(y * client.Width() + x);
        if (shown[i] != repainted[i]) {
          rows.push_back(y);
          break;
        }
      }
    return rows;
  }
};

TEST_F(MainWindowLayoutTest, TheHintBarAppearingAtLoginLeavesNoRowsOfTheOpeningScreen) {
  // The login as a user meets it: the login box over the opening screen.
  CLoginView::EnableLoginDialogs(TRUE);
  {
    kestrane_testing::Scripting scripting(fx);
    kestrane_testing::Scripting::Dialog login;
    login.templateId = IDD_LOGIN;
    login.texts = {{IDC_LOGIN_FIRST_NAME, kStudent.first},
                   {IDC_LOGIN_LAST_NAME, kStudent.last},
                   {IDC_LOGIN_PASSWORD, kStudent.password}};
    scripting.ExpectDialog(login);
    Start();
    fx.RunApp();
    CLoginView::EnableLoginDialogs(FALSE);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  fx.SavePicture(Main()->m_hWnd, "shell/desktop-after-login.png");
  ASSERT_TRUE(Main()->m_wndStatusBar.IsWindowVisible());
  EXPECT_EQ(BrokenEdgeLines(), std::vector<std::string>{}) << "the opening screen's picture shows in the edge";
  std::vector<int> rows = StaleRows();
  EXPECT_TRUE(rows.empty()) << rows.size() << " rows differ from a full repaint, the first at y = " << (rows.empty() ? -1 : rows.front());
  // The pointer resting on the screen a while, then Quick Help off and on.
  fx.MouseMove(Main()->m_hWndMDIClient, CPoint(300, 300));
  fx.Advance(3000);
  fx.RunApp();
  for (int i = 0; i < 2; ++i) {
    Main()->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    fx.RunApp();
    EXPECT_EQ(BrokenEdgeLines(), std::vector<std::string>{}) << i;
    rows = StaleRows();
    EXPECT_TRUE(rows.empty()) << (i == 0 ? "hint bar hidden: " : "hint bar shown: ") << rows.size()
                              << " rows differ from a full repaint, the first at y = " << (rows.empty() ? -1 : rows.front());
  }
}

TEST_F(MainWindowLayoutTest, AMaximisedWordProcessorFillsTheClientAreaBesideTheNavigator) {
  Start();
  LogInAs(kStudent);
  Command(ID_WORD_PROCESSOR);
  auto* pFrame = DYNAMIC_DOWNCAST(CVeskTextFrm, ActiveChild());
  ASSERT_NE(pFrame, nullptr);
  ASSERT_NE(g_pWriteAss, nullptr) << "the tool opens the navigator first";
  const CRect restored = InClient(pFrame->m_hWnd);
  ::SendMessageA(Main()->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pFrame->m_hWnd), 0);
  fx.RunApp();
  ASSERT_TRUE(pFrame->IsZoomed());
  fx.SavePicture(Main()->m_hWnd, "shell/desktop-maximised-word-processor.png");
  // Its client area runs from the navigator strip to the client area's
  // right edge and over the client area's full height.
  auto expectFits = [&] {
    CRect client;
    pFrame->GetClientRect(&client);
    pFrame->MapWindowPoints(CWnd::FromHandle(Main()->m_hWndMDIClient), &client);
    const CRect area = ClientOfClient();
    EXPECT_GE(InClient(pFrame->m_hWnd).left, 165) << "never over the navigator strip";
    EXPECT_EQ(client.right, area.right) << "the right edge, with the scroll bar, in sight";
    EXPECT_EQ(client.top, area.top);
    EXPECT_EQ(client.bottom, area.bottom);
    CView* pView = pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    EXPECT_LE(InClient(pView->m_hWnd).right, area.right) << "the view's vertical scroll bar shows";
  };
  expectFits();
  // Quick Help off and on again changes the client area's height.
  for (int i = 0; i < 2; ++i) {
    Main()->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    fx.RunApp();
    SCOPED_TRACE(i == 0 ? "hint bar hidden" : "hint bar shown");
    expectFits();
  }
  // A click on the navigator makes it the active window: it keeps its
  // strip, and the word processor stays maximised beside it.
  CFrameWnd* pNavigator = g_pWriteAss->GetParentFrame();
  ASSERT_NE(pNavigator, nullptr);
  const CRect strip = InClient(pNavigator->m_hWnd);
  fx.Click(g_pWriteAss->m_hWnd, CPoint(80, 320));
  fx.RunApp();
  EXPECT_EQ(ActiveChild(), pNavigator);
  EXPECT_FALSE(pNavigator->IsZoomed());
  EXPECT_EQ(InClient(pNavigator->m_hWnd), strip);
  EXPECT_TRUE(pFrame->IsZoomed());
  expectFits();
  fx.SavePicture(Main()->m_hWnd, "shell/desktop-navigator-beside-maximised-word-processor.png");
  ::SendMessageA(Main()->m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pFrame->m_hWnd), 0);
  fx.RunApp();
  EXPECT_FALSE(pFrame->IsZoomed());
  EXPECT_EQ(InClient(pFrame->m_hWnd), restored) << "restore puts it back";
}

TEST_F(MainWindowLayoutTest, EveryScreenAMenuCommandOpensShowsItsOwnHint) {
  Start();
  LogInAs(kStudent);
  struct Case {
    const char* name;
    UINT nID;
  };
  // Each from the desk, in turn; each leaves its window open for the next.
  const Case cases[] = {{"Word Processor", ID_WORD_PROCESSOR}, {"Journal", ID_JOURNAL},
                        {"Media Center", ID_MEDIA_CENTER},     {"Dictionary", ID_DICTIONARY},
                        {"Conferencing", ID_CONFERENCING},     {"Messages", ID_MESSAGES},
                        {"Writing Assignments", ID_WRITING_ASSIGNMENTS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Command(c.nID);
    const std::string shown = Hint();
    EXPECT_EQ(shown, FreshHint()) << "the hint bar keeps the hint of the screen before";
  }
  // The Bibliography Maker's New or Open question, cancelled: the navigator
  // it opened first is the active screen.
  Main()->CloseAssignmentPalette();
  fx.RunApp();
  {
    kestrane_testing::Scripting scripting(fx);
    kestrane_testing::Scripting::Dialog question;
    question.button = IDCANCEL;
    scripting.ExpectDialog(question);
    Command(ID_BIBLIOGRAPHY_MAKER);
  }
  ASSERT_NE(g_pWriteAss, nullptr);
  const std::string shown = Hint();
  EXPECT_EQ(shown, FreshHint()) << "Bibliography Maker, cancelled";
  fx.SavePicture(Main()->m_hWnd, "shell/desktop-hint-after-bibliography-cancelled.png");
}

}  // namespace
