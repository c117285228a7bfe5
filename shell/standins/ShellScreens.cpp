// Stand-in bases (see ShellScreens.h).
#include "shell/standins/ShellScreens.h"

#include "resources/resource.h"
#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellWindowMessages.h"

// Provides the shared behaviour of the simple screens and documents. CPlainScreen fills its window
// and draws a caption; CStageScreen adds a stage pair taken at construction, reports it to
// g_pWriteAss on activation and moves through steps. Derived classes change the result by
// overriding ScreenColor, Caption, HasSteps or ReportedPair. CMarkerDoc stands apart and writes
// one line to its file on closing.
IMPLEMENT_DYNAMIC(CPlainScreen, CView)
IMPLEMENT_DYNAMIC(CStageScreen, CPlainScreen)
IMPLEMENT_DYNAMIC(CMarkerDoc, CDocument)

// ---- Plain screens ----

BEGIN_MESSAGE_MAP(CPlainScreen, CView)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

void CPlainScreen::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ScreenColor());
  const CString caption = Caption();
  if (caption.IsEmpty()) return;
  pDC->SetBkMode(TRANSPARENT);
  const COLORREF back = ScreenColor();
  // The sum runs from 0 to 765, so 384 is about the middle. RGB(240, 240, 224) gives 704 and gets
  // black text.
  const bool bLight = GetRValue(back) + GetGValue(back) + GetBValue(back) > 384;
  pDC->SetTextColor(bLight ? RGB(0, 0, 0) : RGB(255, 255, 255));
  pDC->DrawText(caption, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CPlainScreen::OnGetStatusHint(WPARAM, LPARAM lParam) {
  if (auto* pHint = reinterpret_cast<CString*>(lParam)) *pHint = Hint();
  return 0;
}

// ---- Stage screens ----

BEGIN_MESSAGE_MAP(CStageScreen, CPlainScreen)
  ON_WM_DESTROY()
  ON_MESSAGE(WM_NEXT_STEP, OnNextStep)
  ON_MESSAGE(WM_PREVIOUS_STEP, OnPreviousStep)
END_MESSAGE_MAP()

CStageScreen::CStageScreen() {
  const CClassroomApp* pApp = GetClassroomApp();
  const bool bTool = pApp != nullptr && pApp->m_bOpeningTool;
  m_nStageGroup = bTool ? 0 : g_nStageGroup;
  m_nStage = bTool ? 0 : g_nStage;
}

void CStageScreen::ReportedPair(int& nGroup, int& nStage) const {
  nGroup = m_nStageGroup;
  nStage = m_nStage;
}

void CStageScreen::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CPlainScreen::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (!bActivate) return;
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr || pMain->FindAssignmentPalette() == nullptr || g_pWriteAss == nullptr) return;
  int nGroup = 0, nStage = 0;
  // Virtual, so a derived view can report another pair than its own, as CMedTopView does.
  ReportedPair(nGroup, nStage);
  // A tool window (made while a tool was being opened) is no stage window.
  if (nStage == 0) return;
  g_pWriteAss->StageActivated(DYNAMIC_DOWNCAST(CMDIChildWnd, GetParentFrame()), nGroup, nStage);
}

CString CStageScreen::Caption() const {
  CString caption = GetRuntimeClass()->m_lpszClassName;
  // Stages and groups count from 1 and the tables from 0, hence each minus one. The range test
  // keeps stage 0 from indexing before the table.
  if (m_nStage >= 1 && m_nStage <= 18) {
    caption += CString(": ") + STAGE_GROUP_TABLE[STAGE_TABLE[m_nStage - 1].nGroup - 1].pszName + ", " +
               STAGE_TABLE[m_nStage - 1].pszMenuText;
  }
  if (HasSteps()) {
    CString step;
    step.Format(" (step %d of %d)", m_nStep, kSteps);
    caption += step;
  }
  return caption;
}

void CStageScreen::OnDestroy() {
  // The stand-in frames do not report their closing themselves.
  CMainFrame* pMain = GetMainFrame();
  // The frame is looked up and reported before the base class handles the destruction.
  CFrameWnd* pFrame = GetParentFrame();
  if (pMain != nullptr && pFrame != nullptr && pMain->FindAssignmentPalette() != nullptr && g_pWriteAss != nullptr)
    g_pWriteAss->StageFrameClosed(DYNAMIC_DOWNCAST(CMDIChildWnd, pFrame));
  CPlainScreen::OnDestroy();
}

void CStageScreen::LeaveStage(int nDelta) {
  // From stage 5, a delta of +1 sends ID_STAGE_HELLO + 5, the command for stage 6. From stage 18
  // it gives 19, so no command is sent and the frame just closes.
  const int nNext = m_nStage + nDelta;
  if (nNext >= 1 && nNext <= 18) {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_STAGE_HELLO + nNext - 1, 0);
  }
  // Posted: this view goes with its frame, after its handler has returned.
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

LRESULT CStageScreen::OnNextStep(WPARAM, LPARAM) {
  if (!HasSteps()) return 0;
  // Below the last step the view only repaints with the new number; on the last step it leaves for
  // the next stage.
  if (m_nStep < kSteps) {
    ++m_nStep;
    Invalidate();
  } else {
    LeaveStage(+1);
  }
  return 0;
}

LRESULT CStageScreen::OnPreviousStep(WPARAM, LPARAM) {
  if (!HasSteps()) return 0;
  if (m_nStep > 1) {
    --m_nStep;
    Invalidate();
  } else {
    LeaveStage(-1);
  }
  return 0;
}

// ---- Marker documents ----

BOOL CMarkerDoc::OnOpenDocument(LPCTSTR) {
  // Reads nothing from the file: the document starts empty and unmodified.
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CMarkerDoc::OnCloseDocument() {
  const CString path = GetPathName();
  if (!path.IsEmpty()) {
    CFile file;
    // modeCreate empties an existing file, so the marker line becomes its whole content. If the
    // file cannot be opened, closing goes on without it.
    if (file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
      const CString line = CString(GetRuntimeClass()->m_lpszClassName) + " closed\r\n";
      file.Write(static_cast<LPCTSTR>(line), static_cast<UINT>(line.GetLength()));
      file.Close();
    }
  }
  // Must come last, because the base class may delete this document.
  CDocument::OnCloseDocument();
}
