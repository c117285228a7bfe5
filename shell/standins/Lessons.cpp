// Stand-in: the lesson documents, frames and views (see Lessons.h).
#include "shell/standins/Lessons.h"

#include "resources/resource.h"
#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"
#include "shell/LessonRouting.h"
#include "shell/MainFrame.h"

IMPLEMENT_DYNCREATE(CPromptfvDoc, CMarkerDoc)
IMPLEMENT_DYNCREATE(CPromptView, CStageScreen)
IMPLEMENT_DYNCREATE(CStartInv, CStageScreen)
IMPLEMENT_DYNCREATE(CTryDoc, CSwitchDoc)
IMPLEMENT_DYNCREATE(COrgDoc, CDocument)
IMPLEMENT_DYNCREATE(COrgSplit, CMDIChildWnd)
IMPLEMENT_DYNCREATE(COrgView, CStageScreen)
IMPLEMENT_DYNCREATE(COrgEd, CStageScreen)
IMPLEMENT_DYNCREATE(CGuidDoc, CMarkerDoc)
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidLine, CStageScreen)
IMPLEMENT_DYNCREATE(CGuidbmp, CStageScreen)
IMPLEMENT_DYNCREATE(CTryView, CGuidbmp)
IMPLEMENT_DYNCREATE(CExampleView, CGuidbmp)
IMPLEMENT_DYNCREATE(CAudview, CGuidbmp)
IMPLEMENT_DYNCREATE(CWordPTip, CGuidbmp)
IMPLEMENT_DYNCREATE(CPubbmp, CGuidbmp)
IMPLEMENT_DYNCREATE(CReflect, CStageScreen)
IMPLEMENT_DYNCREATE(CVidView, CStageScreen)
IMPLEMENT_DYNCREATE(CHookVid, CVidView)
IMPLEMENT_DYNCREATE(CGuidVid, CVidView)
IMPLEMENT_DYNCREATE(CTryVid, CVidView)

BEGIN_MESSAGE_MAP(CPromptfvDoc, CMarkerDoc)
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
END_MESSAGE_MAP()

BOOL CPromptfvDoc::OnNewDocument() {
  m_bStartedNew = TRUE;
  return CMarkerDoc::OnNewDocument();
}

BOOL CPromptfvDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  m_bStartedNew = FALSE;
  return CMarkerDoc::OnOpenDocument(lpszPathName);
}

void CPromptfvDoc::OnCommitEdits() { m_nCommitOrder = ++g_nStandinCommitSequence; }

void CPromptfvDoc::CloseAllPromptViews() {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView->IsKindOf(RUNTIME_CLASS(CPromptView))) {
      if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
}

void CPromptfvDoc::ActivatePromptView() {
  POSITION pos = GetFirstViewPosition();
  if (pos == nullptr) return;
  if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame()) pFrame->BringWindowToTop();
}

void CPromptfvDoc::PositionViewFrames() {
  const CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame())
      pFrame->MoveWindow(pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth, pApp->m_nStdFrameHeight);
  }
}

void CGuidDoc::ActivateGuidelineView() {
  POSITION pos = GetFirstViewPosition();
  if (pos == nullptr) return;
  if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame()) pFrame->BringWindowToTop();
}

// The lesson frames of the stand-ins route the lesson commands as every
// lesson frame does.
BEGIN_MESSAGE_MAP(COrgSplit, CMDIChildWnd)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CGuidLFrm, CMDIChildWnd)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

CString CVidView::s_strHintWhenMade;

CVidView::CVidView() {
  CMainFrame* pMain = GetMainFrame();
  s_strHintWhenMade = pMain != nullptr ? pMain->m_wndStatusBar.GetPaneText(0) : CString();
}

BEGIN_MESSAGE_MAP(CPeerEditStartDlg, CDialog)
  ON_COMMAND(kPeerEditContinue, OnContinue)
END_MESSAGE_MAP()

CPeerEditStartDlg::CPeerEditStartDlg(CWnd* pParent) : CDialog(IDD_PEER_EDIT_START, pParent) {}

void CPeerEditStartDlg::OnContinue() { EndDialog(kPeerEditContinue); }
