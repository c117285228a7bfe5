// The prompt screen and its dialogs (see PromptView.h).
#include "lessons/PromptView.h"

#include "lessons/PromptfvDoc.h"
#include "lessons/StageProtocol.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/TextUtils.h"
#include "base/WaitCursor.h"

namespace {

// The question font: 11.9 points as a cell height.
constexpr double kQuestionFontScale = 0.16527777777777777;

// The main frame's text font at 11.9 points for a device context; the
// description stays changed in the main frame, as every user of it expects.
void CreateQuestionFont(CFont& font, CDC* pDC) {
  // The stage's text font is taken from the frame's shared description; without a main frame a
  // local one is filled in instead.
  CShellFrame* pMain = GetShellFrame();
  LOGFONTA lf{};
  if (pMain != nullptr) {
    // 11.9 / 72 gives the scale, and the cast drops the fraction: at 96 dots per inch 15.87
    // becomes 15. A positive lfHeight means cell height.
    pMain->m_lfText.lfHeight = static_cast<LONG>(pDC->GetDeviceCaps(LOGPIXELSY) * kQuestionFontScale);
    pMain->m_lfText.lfWidth = 0;
    pMain->m_lfText.lfQuality = DRAFT_QUALITY;
    lf = pMain->m_lfText;
  } else {
    lf.lfHeight = static_cast<LONG>(pDC->GetDeviceCaps(LOGPIXELSY) * kQuestionFontScale);
    lf.lfQuality = DRAFT_QUALITY;
    lstrcpyA(lf.lfFaceName, "Times New Roman");
  }
  font.CreateFontIndirect(&lf);
}

}  // namespace

// Topics lie 1000 apart by assignment: assignment 3 gives 13450 for stage group 2 and 13750 for
// the other group.
UINT PromptHelpTopic(int nStageGroup, int nAssignment) {
  if (nAssignment < 1 || nAssignment > 8) return 0;
  return (nStageGroup == 2 ? 10450u : 10750u) + 1000u * static_cast<UINT>(nAssignment);
}

// ---- CClipboardEdit ----

BEGIN_MESSAGE_MAP(CClipboardEdit, CEdit)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
END_MESSAGE_MAP()

// ---- CExplanationDlg ----

BEGIN_MESSAGE_MAP(CExplanationDlg, CDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CExplanationDlg::CExplanationDlg(CWnd* pParent) : CDialog(IDD_EXPLANATION, pParent) {}
CExplanationDlg::~CExplanationDlg() = default;

// Moves m_strText into the edit box when the dialog starts, so the caller must fill m_strText
// before DoModal.
void CExplanationDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EXPLANATION_TEXT, m_editText);
  DDX_Text(pDX, IDC_EXPLANATION_TEXT, m_strText);
}

BOOL CExplanationDlg::OnInitDialog() {
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_brWindow.CreateSolidBrush(m_crWindow);
  // The base call runs the data exchange that attaches m_editText to its control; the font, size
  // and selection calls below need that.
  CDialog::OnInitDialog();
  {
    CClientDC dc(this);
    CreateQuestionFont(m_font, &dc);
  }
  // The control uses the font without copying it, so the font is a member that lives as long as
  // the dialog object and not a local.
  m_editText.SetFont(&m_font, TRUE);
  // The placement is in screen coordinates and is applied before the client area is measured, so
  // that the layout below fits the final size.
  if (m_bPlaced)
    SetWindowPos(nullptr, m_rcPlacement.left, m_rcPlacement.top, m_rcPlacement.right - m_rcPlacement.left,
                 m_rcPlacement.bottom - m_rcPlacement.top, SWP_NOZORDER | SWP_NOREDRAW);
  CRect rc;
  GetClientRect(&rc);
  // The box ends 24 pixels above the bottom and the button starts 22 above it, which leaves a gap
  // of 2.
  m_editText.MoveWindow(rc.left + 2, rc.top + 2, rc.right - 4, rc.bottom - 26);
  if (CWnd* pOk = GetDlgItem(IDOK)) {
    // Centering supplies only the horizontal position; the vertical one is replaced by the
    // MoveWindow below.
    pOk->CenterWindow();
    CRect rcOk;
    pOk->GetWindowRect(&rcOk);
    ScreenToClient(&rcOk);
    pOk->MoveWindow(rcOk.left, rc.bottom - 22, rcOk.Width(), rcOk.Height());
    m_editText.SetSel(1, 1);
    pOk->SetFocus();
  }
  return FALSE;  // the focus is set
}

// The brush stays owned by m_brWindow; Windows only borrows the handle, so it must not be a
// temporary.
HBRUSH CExplanationDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_BTN) return static_cast<HBRUSH>(m_brWindow.GetSafeHandle());
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- CPeerEditStartDlg ----

BEGIN_MESSAGE_MAP(CPeerEditStartDlg, CDialog)
  ON_BN_CLICKED(IDC_PEER_CONTINUE, OnContinue)
END_MESSAGE_MAP()

// ---- CPromptView ----

IMPLEMENT_DYNCREATE(CPromptView, CBitForm)

BEGIN_MESSAGE_MAP(CPromptView, CBitForm)
  ON_MESSAGE(WM_NEXT_STEP, OnNextStep)
  ON_MESSAGE(WM_PREVIOUS_STEP, OnPreviousStep)
  ON_COMMAND(ID_ASSIGNMENT_NEXT, NextQuestion)
  ON_COMMAND(ID_ASSIGNMENT_PREVIOUS, PreviousQuestion)
  ON_COMMAND(ID_SHOW_EXPLANATION, ShowExplanation)
  ON_BN_CLICKED(IDC_PROMPT_EXPLAIN, ShowExplanation)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
  ON_COMMAND(ID_CONTEXT_HELP, OnAssignmentHelp)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPromptView::CPromptView() : CBitForm(IDD_PROMPT_VIEW), m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {}
CPromptView::~CPromptView() = default;

CPromptfvDoc* CPromptView::GetDocument() const { return static_cast<CPromptfvDoc*>(m_pDocument); }

void CPromptView::DoDataExchange(CDataExchange* pDX) {
  CBitForm::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROMPT_REPLY, m_editReply);
  DDX_Text(pDX, IDC_PROMPT_QUESTION_LINE, m_strQuestionLine);
}

// m_szQuestionCount is a copy of the document's count, used for the question line, so it is
// refreshed after each read. When the file can't be read the document keeps its old count and the
// text still matches it.
void CPromptView::LoadQuestions() {
  CPromptfvDoc* pDoc = GetDocument();
  pDoc->ReadPromptFile();
  IntToText(pDoc->m_nQuestionCount, m_szQuestionCount);
}

// Copies the box into the reply of the current question, but only after the student has typed.
// Clearing the modify flag makes a second call do nothing, so the document can call this before
// every save without marking itself changed.
void CPromptView::StoreReply() {
  CPromptfvDoc* pDoc = GetDocument();
  if (m_editReply.GetSafeHwnd() == nullptr || !m_editReply.GetModify() || pDoc->m_nQuestionCount <= 0) return;
  CString strReply;
  m_editReply.GetWindowText(strReply);
  int n = pDoc->m_nCurrentQuestion;
  if (n >= 0 && n < pDoc->m_arrReplies.GetSize()) pDoc->m_arrReplies[n] = strReply;
  pDoc->SetModifiedFlag(TRUE);
  m_editReply.SetModify(FALSE);
}

void CPromptView::MoveFrameToStandardRect() {
  CShellApp* pApp = GetShellApp();
  CFrameWnd* pFrame = GetParentFrame();
  if (pApp == nullptr || pFrame == nullptr) return;
  pFrame->SetWindowPos(nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                       pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CPromptView::OnInitialUpdate() {
  if (!LoadBitmapResource(&m_hDib, m_nStage == 7 ? IDB_DEVELOP_BACKGROUND : IDB_PEER_BACKGROUND))
    CloseViewFrame(this);
  m_btnExplain.LoadBitmaps(IDC_PROMPT_EXPLAIN, this, m_pPalette, IDB_EXPLAIN_UP, IDB_EXPLAIN_DOWN);
  m_rcQuestion = {12, 12, 352, 102};
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_brWindow.CreateSolidBrush(m_crWindow);
  CPromptfvDoc* pDoc = GetDocument();
  // A saved document holds the replies and the file name but not the question texts, so they are
  // read here, before the base call leads to OnUpdate and shows the current question. A new
  // document has no question file to read yet.
  if (!pDoc->m_bNewDocument) {
    pDoc->ReadPromptFile();
    IntToText(pDoc->m_nQuestionCount, m_szQuestionCount);
  }
  CBitForm::OnInitialUpdate();
  if (CFrameWnd* pFrame = GetParentFrame())
    pFrame->SetWindowText(m_nStageGroup == 2 ? "Prewriting: Developing A Topic" : "Revising: Peer Editing");
  m_editReply.SetFocus();
  // The frame gets its final size before the client area is measured for the controls below.
  MoveFrameToStandardRect();

  CRect rc;
  GetClientRect(&rc);
  const int W = rc.Width();
  const int H = rc.Height();
  // The box starts 2 pixels below the question rectangle, which ends at 102, and keeps 12 pixels
  // free on either side.
  m_editReply.MoveWindow(12, 104, W - 24, 243);
  CRect rcButton;
  m_btnExplain.GetWindowRect(&rcButton);
  const int w = rcButton.Width();
  const int h = rcButton.Height();
  const int xButton = W - w - 10;
  const int yButton = H - h - 5;
  m_btnExplain.MoveWindow(xButton, yButton, w, h);
  m_btnExplain.EnableWindow(TRUE);
  if (CWnd* pLine = GetDlgItem(IDC_PROMPT_QUESTION_LINE)) {
    CRect rcLine;
    pLine->GetWindowRect(&rcLine);
    // Starting at 12 with a width of xButton - 14, the line ends 2 pixels left of the button.
    pLine->MoveWindow(12, yButton, xButton - 14, rcLine.Height());
  }
}

void CPromptView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  CBitForm::OnUpdate(pSender, lHint, pHint);
  CPromptfvDoc* pDoc = GetDocument();
  // With no questions even index 0 would be out of range, and GoToQuestion would leave for the
  // next stage and close the frame.
  if (pDoc->m_nQuestionCount > 0) GoToQuestion(pDoc->m_nCurrentQuestion);
}

// Shows question n, counted from 0, or leaves the stage when n is out of range. The reply box is
// refilled from the document, so callers that move on must call StoreReply first or the typed text
// is lost.
void CPromptView::GoToQuestion(short n) {
  CPromptfvDoc* pDoc = GetDocument();
  HCURSOR hOld = ShowWaitCursor();
  if (n >= 0 && n < pDoc->m_nQuestionCount) {
    char szNumber[kIntTextSize];
    IntToText(n + 1, szNumber);
    m_strQuestionLine = CString("Question ") + szNumber + " of " + m_szQuestionCount;
    InvalidateRect(&m_rcQuestion, TRUE);
    m_editReply.SetWindowText(n < pDoc->m_arrReplies.GetSize() ? pDoc->m_arrReplies[n] : CString());
    // The text just set is the stored reply, not typing; with the flag clear, StoreReply leaves it
    // alone.
    m_editReply.SetModify(FALSE);
    UpdateData(FALSE);
    pDoc->m_nCurrentQuestion = n;
    RestoreCursor(hOld);
    m_editReply.SetFocus();
    return;
  }
  // Past either end m_nCurrentQuestion keeps its last valid value. With 5 questions, n = 5 opens
  // the stage after this one and n = -1 the one before.
  RestoreCursor(hOld);
  UINT nCommand;
  if (n < 0)
    nCommand = m_nStage == 7 ? ID_STAGE_CHOOSING_TOPIC : ID_STAGE_REVISING_GUIDELINES;
  else
    nCommand = m_nStage == 7 ? ID_STAGE_ORGANIZING_IDEAS : ID_STAGE_WP_TIPS;
  // SendMessage returns only after the command has been handled, so the neighbouring stage is
  // dealt with before this frame closes.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, nCommand, 0);
  CloseViewFrame(this);
}

void CPromptView::NextQuestion() {
  StoreReply();
  CPromptfvDoc* pDoc = GetDocument();
  // The cast can't overflow: the count is at most 32767, so the last index is 32766 and one more
  // still fits a short.
  GoToQuestion(static_cast<short>(pDoc->m_nCurrentQuestion + 1));
  // Leaving past the end keeps the index on the last question: with 5 questions it stays 4, 5 > 5
  // fails, and the closing frame is not brought in front of the stage just opened.
  if (pDoc->m_nQuestionCount > pDoc->m_nCurrentQuestion + 1) {
    if (CFrameWnd* pFrame = GetParentFrame()) {
      ::SetForegroundWindow(pFrame->GetSafeHwnd());
      pFrame->ActivateFrame();
    }
  }
}

void CPromptView::PreviousQuestion() {
  StoreReply();
  CPromptfvDoc* pDoc = GetDocument();
  GoToQuestion(static_cast<short>(pDoc->m_nCurrentQuestion - 1));
  // Leaving before the first question keeps the index at 0, so here too the closing frame is not
  // brought forward.
  if (pDoc->m_nCurrentQuestion > 0) {
    if (CFrameWnd* pFrame = GetParentFrame()) {
      ::SetForegroundWindow(pFrame->GetSafeHwnd());
      pFrame->ActivateFrame();
    }
  }
}

// Opens the dialog over the reply box, 2 pixels inside its edges. Without an explanation for the
// current question the dialog opens empty.
void CPromptView::ShowExplanation() {
  CPromptfvDoc* pDoc = GetDocument();
  CExplanationDlg dlg;
  int n = pDoc->m_nCurrentQuestion;
  if (pDoc->m_nQuestionCount > 0 && n >= 0 && n < pDoc->m_arrExplanations.GetSize())
    dlg.m_strText = pDoc->m_arrExplanations[n];
  CRect rc;
  m_editReply.GetWindowRect(&rc);
  rc.DeflateRect(2, 2);
  dlg.SetPlacement(rc);
  dlg.DoModal();
  m_editReply.SetFocus();
}

void CPromptView::OnDraw(CDC* pDC) {
  DrawDib(pDC, m_hDib, 362, m_nStage == 7 ? -10 : 2);
  CFont font;
  CreateQuestionFont(font, pDC);
  CFont* pOld = pDC->SelectObject(&font);
  pDC->SetBkMode(TRANSPARENT);
  CPromptfvDoc* pDoc = GetDocument();
  int n = pDoc->m_nCurrentQuestion;
  if (pDoc->m_nQuestionCount > 0 && n >= 0 && n < pDoc->m_arrDisplayedQuestions.GetSize()) {
    RECT rc = m_rcQuestion;
    // Draws the text with the topic already filled in. DrawText clips to the rectangle, so lines
    // beyond its 90 pixels of height are not shown.
    pDC->DrawText(pDoc->m_arrDisplayedQuestions[n], &rc, DT_WORDBREAK);
  }
  pDC->SelectObject(pOld);
  // The font is a local object: deleted here, after it was selected out.
}

void CPromptView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bMe = bActivate && pActivateView == this;
  if (bMe) ReportStageActivated(this, m_nStageGroup, m_nStage);
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bMe) {
    AskFrameForHint(this);
    // Comes after the base call, which can give the focus to the view itself; the student should
    // be able to type at once.
    if (m_editReply.GetSafeHwnd() != nullptr) m_editReply.SetFocus();
  }
}

LRESULT CPromptView::OnNextStep(WPARAM, LPARAM) {
  NextQuestion();
  return 1;
}

LRESULT CPromptView::OnPreviousStep(WPARAM, LPARAM) {
  PreviousQuestion();
  return 1;
}

LRESULT CPromptView::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, m_nStageGroup == 2 ? IDS_HINT_PROMPT : IDS_HINT_PROMPT_REVISING);
  return 0;
}

// With no assignment from 1 to 8 the topic passed on is 0.
void CPromptView::OnAssignmentHelp() { ShowHelpContext(PromptHelpTopic(m_nStageGroup, CurrentAssignment())); }

HBRUSH CPromptView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brWindow.GetSafeHandle());
  if (nCtlColor == CTLCOLOR_STATIC) {
    // The brush fills only the area around the text; the cells behind the letters take the
    // background colour set here, so both must match.
    pDC->SetBkColor(m_crWindow);
    pDC->SetTextColor(m_crWindowText);
    return static_cast<HBRUSH>(m_brWindow.GetSafeHandle());
  }
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}
