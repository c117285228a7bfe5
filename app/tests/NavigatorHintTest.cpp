// The hint bar around the navigator: the navigator's own hint while it is
// the active screen, and the hint of the screen left active once it closes.
#include <string>

#include "resources/resource.h"
#include "app/DeskView.h"
#include "app/IntroView.h"
#include "app/WriteAss.h"
#include "app/tests/NavigatorTestSupport.h"

namespace {

TEST_F(NavigatorTest, ClosingANavigatorWithoutAssignmentShowsTheHintOfTheScreenLeft) {
  StartAndLogIn(kStudent);
  const struct {
    CRuntimeClass* pScreen;
    UINT nHint;
  } cases[] = {{RUNTIME_CLASS(CDeskView), IDS_HINT_DESK}, {RUNTIME_CLASS(CIntroView), IDS_HINT_INTRO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pScreen->m_lpszClassName);
    OpenScreen(c.pScreen);
    // The navigator opens over the screen, as a tool command run from it does.
    app->m_nCurrentAssignment = 0;
    app->m_pNextViewClass = nullptr;
    app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
    fx.RunApp();
    ASSERT_NE(g_pWriteAss, nullptr);
    Main()->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    fx.RunApp();
    EXPECT_EQ(std::string(Main()->m_wndStatusBar.GetPaneText(0)), Loaded(IDS_HINT_NAVIGATOR_EMPTY));
    Main()->CloseAssignmentPalette();
    fx.RunApp();
    EXPECT_EQ(g_pWriteAss, nullptr);
    ASSERT_TRUE(Shows(c.pScreen));
    EXPECT_EQ(std::string(Main()->m_wndStatusBar.GetPaneText(0)), Loaded(c.nHint))
        << "the hint bar still shows the closed navigator's hint";
  }
  SavePicture("hint-after-closing");
}

}  // namespace
