// Stand-in: the lesson documents, frames and views the templates name (see Lessons.h).
#include "shell/standins/Lessons.h"

#include "resources/resource.h"
#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"
#include "shell/MainFrame.h"

IMPLEMENT_DYNCREATE(CPromptfvDoc, CDocument)
IMPLEMENT_DYNCREATE(CPromptView, CPlainScreen)
IMPLEMENT_DYNCREATE(CTryDoc, CSwitchDoc)
IMPLEMENT_DYNCREATE(COrgDoc, CDocument)
IMPLEMENT_DYNCREATE(COrgSplit, CMDIChildWnd)
IMPLEMENT_DYNCREATE(COrgView, CPlainScreen)
IMPLEMENT_DYNCREATE(CGuidDoc, CDocument)
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidLine, CPlainScreen)
IMPLEMENT_DYNCREATE(CGuidbmp, CPlainScreen)
IMPLEMENT_DYNCREATE(CVidView, CPlainScreen)
IMPLEMENT_DYNCREATE(CHookVid, CVidView)
IMPLEMENT_DYNCREATE(CGuidVid, CVidView)
IMPLEMENT_DYNCREATE(CTryVid, CVidView)

BEGIN_MESSAGE_MAP(CPromptfvDoc, CDocument)
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
END_MESSAGE_MAP()

void CPromptfvDoc::OnCommitEdits() { m_nCommitOrder = ++g_nStandinCommitSequence; }

CGuidbmp::CGuidbmp() {
  const CClassroomApp* pApp = GetClassroomApp();
  const bool bTool = pApp != nullptr && pApp->m_bOpeningTool;
  m_nStageGroup = bTool ? 0 : g_nStageGroup;
  m_nStage = bTool ? 0 : g_nStage;
}

CString CVidView::s_strHintWhenMade;

CVidView::CVidView() {
  CMainFrame* pMain = GetMainFrame();
  s_strHintWhenMade = pMain != nullptr ? pMain->m_wndStatusBar.GetPaneText(0) : CString();
}

// ---- The media center's example form ----

IMPLEMENT_DYNCREATE(CMCExamForm, CPlainScreen)

CMCExamForm::CMCExamForm() : m_nExampleType(g_nExampleType), m_strExamplePath(g_strExamplePath) {}

void CMCExamForm::OnInitialUpdate() {
  CPlainScreen::OnInitialUpdate();
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SetWindowText("Writing Example");
}

void CMCExamForm::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bSelf = bActivate && pActivateView == this;
  const auto* pDoc = dynamic_cast<CDibDoc*>(GetDocument());
  CMainFrame* pMain = GetMainFrame();
  if (bSelf && pDoc != nullptr && pDoc->m_bFromMediaStage && pMain != nullptr &&
      pMain->FindAssignmentPalette() != nullptr && g_pWriteAss != nullptr)
    g_pWriteAss->RequestChoosingTopicReport();
  CPlainScreen::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bSelf)
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

CString CMCExamForm::Caption() const {
  CString caption;
  caption.Format("Writing Example %d", m_nExampleType);
  return caption;
}
