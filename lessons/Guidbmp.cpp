// The guide-screen base (see Guidbmp.h).
#include "lessons/Guidbmp.h"

#include "lessons/StageProtocol.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellWindowMessages.h"

// Paints a guide screen from a background, a stage picture and a banner, with two text panes laid
// over it. The initial update lets SetupForAssignment load the pictures and fill in the positions
// and page paths, and then creates the panes from those values. The stage number held by the view
// picks the stage picture, page paths, frame title and status hint; a stage other than 5 or 15
// still gets the background and banner.
IMPLEMENT_DYNCREATE(CGuidbmp, CBitForm)

BEGIN_MESSAGE_MAP(CGuidbmp, CBitForm)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

void CreatePagePane(CTextPane& pane, CWnd* pParent, const RECT& rc, UINT nID, const CString& strPath,
                    DWORD dwStyle) {
  // The page is loaded only into a window that exists; when creation fails the pane stays without
  // one and the path goes unused.
  if (pane.Create(dwStyle, rc, pParent, nID)) pane.LoadFile(strPath, TRUE);
}

CGuidbmp::CGuidbmp() : CGuidbmp(IDD_GUIDE_VIEW) {}

// The stage pair is copied from the globals here, so a later change of stage does not alter which
// screen this view is.
CGuidbmp::CGuidbmp(UINT nIDTemplate) : CBitForm(nIDTemplate), m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {}

CGuidbmp::~CGuidbmp() {
  if (m_hPicture != nullptr) ::GlobalFree(m_hPicture);
  if (m_hBanner != nullptr) ::GlobalFree(m_hBanner);
}

void CGuidbmp::LoadPictureOrClose(HGLOBAL* phSlot, UINT nID) {
  // A failed load does not stop the caller: SetupForAssignment goes on to its remaining pictures
  // and positions after the close request.
  if (!LoadBitmapResource(phSlot, nID)) CloseViewFrame(this);
}

void CGuidbmp::ReadColours() {
  m_clrWindow = ::GetSysColor(COLOR_WINDOW);
  m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
  // The brush is made once and kept, because a CBrush that already holds a handle must not be
  // given a second one.
  if (m_brushBackground.GetSafeHandle() == nullptr) m_brushBackground.CreateSolidBrush(m_clrWindow);
}

void CGuidbmp::OnInitialUpdate() {
  // Must come before CreateTextPanes, which needs the page paths and the banner position set here.
  SetupForAssignment();
  ReadColours();
  CBitForm::OnInitialUpdate();
  CreateTextPanes(m_strTopTextFile, m_strBottomTextFile);
}

void CGuidbmp::SetupForAssignment() {
  LoadPictureOrClose(&m_hDib, g_idsStageBitmaps.idGuideBackground);
  LoadPictureOrClose(&m_hBanner, g_idsStageBitmaps.idStageBanner);
  CWnd* pFrame = GetParent();
  if (m_nStage == 5) {
    if (pFrame != nullptr) pFrame->SetWindowText("Prewriting: Guide");
    // The top page depends on the assignment: a prefix of "X" gives "XPREG." plus the extension.
    // The bottom page has no prefix, so all assignments share it.
    m_strTopTextFile = g_strLessonTextDir + g_strAssignmentPrefix + "PREG." + kLessonFileExt;
    m_strBottomTextFile = g_strLessonTextDir + "PREWN." + kLessonFileExt;
    LoadPictureOrClose(&m_hPicture, g_idsStageBitmaps.idPrewritingGuidePicture);
  } else if (m_nStage == 15) {
    if (pFrame != nullptr) pFrame->SetWindowText("Proofreading: Guide");
    m_strTopTextFile = g_strLessonTextDir + g_strAssignmentPrefix + "PROG." + kLessonFileExt;
    m_strBottomTextFile = g_strLessonTextDir + "PROOFWN." + kLessonFileExt;
    LoadPictureOrClose(&m_hPicture, g_idsStageBitmaps.idProofreadingGuidePicture);
  }
  m_ptBackground = CPoint(12, 12);
  m_ptBanner = CPoint(12, 229);
  m_ptPicture = CPoint(163, 12);
  m_bShowPictures = TRUE;
}

void CGuidbmp::CreateTextPanes(const CString& strTop, const CString& strBottom) {
  CRect rc;
  GetClientRect(&rc);
  // The top pane ends just above the banner: with the banner at y = 229 it runs from 40 to 228. In
  // a client area 600 wide its right edge is at 594.
  CreatePagePane(m_paneTop, this, CRect(163, 40, rc.right - 6, m_ptBanner.y - 1), IDC_PANE_TOP, strTop);
  CreatePagePane(m_paneBottom, this, CRect(12, 247, rc.right - 12, rc.bottom - 6), IDC_PANE_BOTTOM, strBottom);
}

BOOL CGuidbmp::OnEraseBkgnd(CDC* pDC) {
  // The base erases first; done after the pictures, it would paint over them.
  BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  DrawDib(pDC, m_hDib, m_ptBackground.x, m_ptBackground.y);
  if (m_bShowPictures) {
    DrawDib(pDC, m_hPicture, m_ptPicture.x, m_ptPicture.y);
    DrawDib(pDC, m_hBanner, m_ptBanner.x, m_ptBanner.y);
  }
  return bResult;
}

HBRUSH CGuidbmp::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_DLG)
    return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CGuidbmp::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // Deactivation and the activation of another view arrive here too, so both are filtered out
  // before the stage is reported.
  const bool bMe = bActivate && pActivateView == this;
  if (bMe) ReportStageActivated(this, m_nStageGroup, m_nStage);
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bMe) AskFrameForHint(this);
}

void CGuidbmp::OnContextHelp() { ShowAssignmentHelp(DefaultAssignmentHelpTopic()); }

LRESULT CGuidbmp::OnGetStatusHint(WPARAM, LPARAM lParam) {
  if (m_nStage == 5) LoadHint(lParam, IDS_HINT_PREWRITING_GUIDE);
  if (m_nStage == 15) LoadHint(lParam, IDS_HINT_PROOFREADING_GUIDE);
  return 0;
}
