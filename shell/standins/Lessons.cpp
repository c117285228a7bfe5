// Stand-in: the guidelines, example, tips, publishing and reflection classes
// and the media center's example form (see Lessons.h).
#include "shell/standins/Lessons.h"

#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"
#include "shell/DibDoc.h"
#include "shell/LessonRouting.h"
#include "shell/MainFrame.h"
#include "shell/WriteAss.h"

// Supplies the lesson classes that mostly inherit their behaviour from CStageScreen and
// CMarkerDoc, plus the example form. CMCExamForm copies the global example type and path when it
// is constructed, so later changes to those globals do not affect an open form. On activation it
// may ask g_pWriteAss for a stage report.
IMPLEMENT_DYNCREATE(CStartInv, CStageScreen)
IMPLEMENT_DYNCREATE(CGuidDoc, CMarkerDoc)
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidLine, CStageScreen)
IMPLEMENT_DYNCREATE(CExampleView, CStageScreen)
IMPLEMENT_DYNCREATE(CWordPTip, CStageScreen)
IMPLEMENT_DYNCREATE(CPubbmp, CStageScreen)
IMPLEMENT_DYNCREATE(CReflect, CStageScreen)

void CGuidDoc::ActivateGuidelineView() {
  // Only the first view's frame is raised, and a document without views is left alone.
  POSITION pos = GetFirstViewPosition();
  if (pos == nullptr) return;
  if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame()) pFrame->BringWindowToTop();
}

// The guidelines frame routes the lesson commands as every lesson frame does.
BEGIN_MESSAGE_MAP(CGuidLFrm, CMDIChildWnd)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

// ---- The media center's example form ----

IMPLEMENT_DYNCREATE(CMCExamForm, CPlainScreen)

CMCExamForm::CMCExamForm() : m_nExampleType(g_nExampleType), m_strExamplePath(g_strExamplePath) {}

void CMCExamForm::OnInitialUpdate() {
  CPlainScreen::OnInitialUpdate();
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SetWindowText("Writing Example");
}

void CMCExamForm::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bSelf = bActivate && pActivateView == this;
  // The cast gives null for any other kind of document, and the report is then skipped.
  const auto* pDoc = dynamic_cast<CDibDoc*>(GetDocument());
  CMainFrame* pMain = GetMainFrame();
  if (bSelf && pDoc != nullptr && pDoc->m_bFromMediaStage && pMain != nullptr &&
      pMain->FindAssignmentPalette() != nullptr && g_pWriteAss != nullptr)
    g_pWriteAss->RequestChoosingTopicReport();
  CPlainScreen::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // Puts the idle text back in the status bar, but only when this view is the one being activated.
  if (bSelf)
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

CString CMCExamForm::Caption() const {
  CString caption;
  caption.Format("Writing Example %d", m_nExampleType);
  return caption;
}
