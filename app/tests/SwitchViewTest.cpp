// Screen switching: the class is read when the switch runs, the stage pair
// is the one captured when the placeholder was made, no placeholder stays
// behind, and a switch that cannot make its view leaves the screen that was
// showing as it was.
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/SwitchView.h"
#include "classnet/windows/LoginView.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "app/WriteAss.h"
#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "app/tests/AppTestSupport.h"

namespace {

// A view whose window cannot be created.
class CUncreatableView : public CView {
  DECLARE_DYNCREATE(CUncreatableView)
 public:
  void OnDraw(CDC*) override {}
  int OnCreate(LPCREATESTRUCT) { return -1; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CUncreatableView, CView)
BEGIN_MESSAGE_MAP(CUncreatableView, CView)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class SwitchViewTest : public ShellAppTest {
 protected:
  void SetUp() override {
    WriteClassroom();
    Start();
    LogInAs(kStudent);
    g_nStageGroup = g_nStage = 0;
  }
  CDocument* Request(CDocTemplate* pTemplate, CRuntimeClass* pClass) {
    app->m_pNextViewClass = pClass;
    return pTemplate->OpenDocumentFile(nullptr);
  }
};

TEST_F(SwitchViewTest, TheClassIsReadWhenTheSwitchRuns) {
  CDocument* pFirst = Request(app->m_pDeskTemplate, RUNTIME_CLASS(CDeskView));
  CDocument* pSecond = Request(app->m_pDeskTemplate, RUNTIME_CLASS(CPickAss));
  ASSERT_TRUE(pFirst && pSecond);
  // Until the posted switch runs, each document holds only its placeholder.
  for (CDocument* pDoc : {pFirst, pSecond}) {
    ASSERT_EQ(Views(pDoc).size(), 1u);
    EXPECT_TRUE(Views(pDoc)[0]->IsKindOf(RUNTIME_CLASS(CSwitchView)));
  }
  fx.RunApp();
  for (CDocument* pDoc : {pFirst, pSecond}) {
    const std::vector<CView*> views = Views(pDoc);
    ASSERT_EQ(views.size(), 1u) << "no placeholder left";
    EXPECT_EQ(views[0]->GetRuntimeClass(), RUNTIME_CLASS(CPickAss));
    EXPECT_EQ(pDoc->GetRuntimeClass(), RUNTIME_CLASS(CDibDoc));
    CFrameWnd* pFrame = views[0]->GetParentFrame();
    EXPECT_TRUE(pFrame->IsKindOf(RUNTIME_CLASS(CPalWnd)));
    EXPECT_EQ(pFrame->GetActiveView(), views[0]);
    EXPECT_EQ(views[0]->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  }
  // The bitmap screen spans the main window, 420 pixels high.
  CRect frame, client;
  Views(pSecond)[0]->GetParentFrame()->GetWindowRect(&frame);
  Main()->GetClientRect(&client);
  EXPECT_EQ(frame.Width(), client.Width());
  EXPECT_EQ(frame.Height(), 420);
  // A second switch request finds no placeholder and changes nothing.
  CView* pView = Views(pSecond)[0];
  pView->GetParentFrame()->PostMessage(WM_SWITCH_VIEW);
  fx.RunApp();
  EXPECT_EQ(Views(pSecond)[0], pView);
}

TEST_F(SwitchViewTest, TheStagePairCapturedWithThePlaceholderSurvives) {
  g_nStageGroup = 3;
  g_nStage = 10;
  CDocument* pDoc = Request(app->m_pStageTemplate, RUNTIME_CLASS(CGuidbmp));
  // The navigator moves on before the switch runs.
  g_nStageGroup = 1;
  g_nStage = 2;
  fx.RunApp();
  ASSERT_EQ(Views(pDoc).size(), 1u);
  auto* pStage = static_cast<CGuidbmp*>(Views(pDoc)[0]);
  ASSERT_TRUE(pStage->IsKindOf(RUNTIME_CLASS(CGuidbmp)));
  EXPECT_EQ(pStage->m_nStageGroup, 3);
  EXPECT_EQ(pStage->m_nStage, 10);
  EXPECT_EQ(g_nStage, 10) << "the pair is restored for the new view";
  // A stage frame sits on the standard lesson rectangle.
  CRect rect;
  pStage->GetParentFrame()->GetWindowRect(&rect);
  Main()->m_wndMDIClient.ScreenToClient(&rect);
  EXPECT_EQ(rect, CRect(171, 4, 171 + 463, 4 + 404));
}

TEST_F(SwitchViewTest, ASwitchWithoutAViewLeavesTheCurrentScreen) {
  CMDIChildWnd* pBefore = ActiveChild();
  ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
  struct Case {
    const char* name;
    CRuntimeClass* pClass;
  };
  const Case cases[] = {
      {"no class", nullptr},
      {"not a view", RUNTIME_CLASS(CDibDoc)},
      {"a view that cannot be created", RUNTIME_CLASS(CUncreatableView)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Request(app->m_pDeskTemplate, c.pClass);
    fx.RunApp();
    EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 1u) << "the new screen closed";
    EXPECT_EQ(ActiveChild(), pBefore);
    ASSERT_NE(ActiveView(), nullptr);
    EXPECT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
  }
}

}  // namespace
