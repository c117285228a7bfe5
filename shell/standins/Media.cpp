// Stand-in: the media center's classes (see Media.h).
#include "shell/standins/Media.h"

#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"
#include "shell/LessonRouting.h"
#include "shell/MainFrame.h"
#include "shell/ShellWindowMessages.h"

// Ties the media center's windows to the stage in which they were opened. CMedDoc stores the stage
// pair, and the frame, top view and right pane all read it from there, so they agree even after
// the globals have moved on.
IMPLEMENT_DYNCREATE(CMedDoc, CDocument)
IMPLEMENT_DYNCREATE(CMedSplit, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CMedTopView, CStageScreen)
IMPLEMENT_DYNCREATE(CMediaLeft, CPlainScreen)
IMPLEMENT_DYNCREATE(CMediaRight, CPlainScreen)

namespace {
// In a stage, the frame reports the document's pair.
LRESULT ReportFrameStage(CFrameWnd* pFrame) {
  CMainFrame* pMain = GetMainFrame();
  auto* pDoc = pFrame != nullptr ? DYNAMIC_DOWNCAST(CMedDoc, pFrame->GetActiveDocument()) : nullptr;
  // Stage 0 marks a document opened as a tool, which has no stage to report.
  if (pDoc == nullptr || pDoc->m_nStage == 0) return 0;
  if (pMain == nullptr || pMain->FindAssignmentPalette() == nullptr || g_pWriteAss == nullptr) return 0;
  g_pWriteAss->StageActivated(DYNAMIC_DOWNCAST(CMDIChildWnd, pFrame), pDoc->m_nStageGroup, pDoc->m_nStage);
  return 0;
}
}  // namespace

// The pair is fixed at construction, so m_bOpeningTool and the stage globals must be set before
// the template creates the document.
CMedDoc::CMedDoc() {
  const CClassroomApp* pApp = GetClassroomApp();
  const bool bTool = pApp != nullptr && pApp->m_bOpeningTool;
  m_nStageGroup = bTool ? 0 : g_nStageGroup;
  m_nStage = bTool ? 0 : g_nStage;
}

BEGIN_MESSAGE_MAP(CMedSplit, CMDIChildWnd)
  ON_MESSAGE(WM_REPORT_STAGE, OnReportStage)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

LRESULT CMedSplit::OnReportStage(WPARAM, LPARAM) { return ReportFrameStage(this); }

// Without a CMedDoc the pair is 0 and 0, which CStageScreen::OnActivateView does not report.
void CMedTopView::ReportedPair(int& nGroup, int& nStage) const {
  const auto* pDoc = DYNAMIC_DOWNCAST(CMedDoc, m_pDocument);
  nGroup = pDoc != nullptr ? pDoc->m_nStageGroup : 0;
  nStage = pDoc != nullptr ? pDoc->m_nStage : 0;
}

BEGIN_MESSAGE_MAP(CMediaRight, CPlainScreen)
  ON_MESSAGE(WM_REPORT_STAGE, OnReportStage)
END_MESSAGE_MAP()

LRESULT CMediaRight::OnReportStage(WPARAM, LPARAM) { return ReportFrameStage(GetParentFrame()); }
