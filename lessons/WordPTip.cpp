// The Word Processing Tips stage (see WordPTip.h).
#include "lessons/WordPTip.h"

#include "lessons/StageProtocol.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"

namespace {
constexpr UINT kFirstTipsTopic = IDH_TIPS_BASE;
}  // namespace

IMPLEMENT_DYNCREATE(CWordPTip, CGuidbmp)

BEGIN_MESSAGE_MAP(CWordPTip, CGuidbmp)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CWordPTip::CWordPTip() : CGuidbmp(IDD_TIPS) {}

// Only fills in picture handles, file names and positions and creates no panes, so OnInitialUpdate
// can run it before the base class sets up the form.
void CWordPTip::SetupForAssignment() {
  LoadPictureOrClose(&m_hDib, IDB_TIPS_PICTURE);
  LoadPictureOrClose(&m_hPicture, IDB_TIPS_TITLE);
  const CString ext = kLessonFileExt;
  m_strTopTextFile = g_strLessonTextDir + g_strCommonPrefix + "RTI." + ext;
  m_strBottomTextFile = g_strLessonTextDir + g_strCommonPrefix + "RT." + ext;
  // The x of 312 lies 12 pixels past the top pane's right edge (300 in CreateTextPanes), so change
  // the two together.
  m_ptBackground = CPoint(312, 4);
  m_ptPicture = CPoint(12, 12);
  m_bShowPictures = TRUE;
}

void CWordPTip::OnInitialUpdate() {
  // Has to come first: the CreateTextPanes call below reads the two file names set here.
  SetupForAssignment();
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Revising: Word Processing Tips");
  ReadColours();
  // Calls CBitForm directly, so CGuidbmp's own OnInitialUpdate is skipped and its steps must be
  // done here if wanted.
  CBitForm::OnInitialUpdate();
  CreateTextPanes(m_strTopTextFile, m_strBottomTextFile);
  const CShellApp* pApp = GetShellApp();
  CFrameWnd* pFrame = GetParentFrame();
  if (pApp != nullptr && pFrame != nullptr)
    pFrame->SetWindowPos(nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                         pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CWordPTip::CreateTextPanes(const CString& strTop, const CString& strBottom) {
  CRect rc;
  GetClientRect(&rc);
  // The top pane has a fixed size, while the bottom one is measured from the client area: a client
  // of 600 by 400 gives it (12, 112) to (588, 394).
  CreatePagePane(m_paneTop, this, CRect(12, 42, 300, 100), IDC_PANE_TOP, strTop);
  CreatePagePane(m_paneBottom, this, CRect(12, 112, rc.right - 12, rc.bottom - 6), IDC_PANE_BOTTOM, strBottom);
}

void CWordPTip::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CGuidbmp::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

LRESULT CWordPTip::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, IDS_HINT_TIPS);
  return 0;
}

// With no assignment open the help contents come up.
void CWordPTip::OnContextHelp() {
  const int nAssignment = CurrentAssignment();
  // Topics lie IDH_ASSIGNMENT_STEP apart, so assignment 3 gets kFirstTipsTopic plus two steps; a
  // number outside 1 to 8 passes 0.
  ShowAssignmentHelp(nAssignment >= 1 && nAssignment <= 8 ? kFirstTipsTopic + IDH_ASSIGNMENT_STEP * (nAssignment - 1) : 0);
}
