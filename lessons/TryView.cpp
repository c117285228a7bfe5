// The Try It Out question screen and its feedback window (see TryView.h).
#include "lessons/TryView.h"

#include <algorithm>

#include "lessons/StageProtocol.h"
#include "lessons/TryDoc.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/windows/ShellWindowMessages.h"
#include "textengine/textcontrol.h"

// Shows one question step: pictures, a text pane, and either answer buttons, a clickable passage
// or a notes box, laid out by assignment and step. On opening, the view loads pictures and
// captions from the layout and the document, then creates the pane and places the controls. A
// button click or a click in the story passage becomes an answer number, and CheckAnswer compares
// it with the key, plays its sound and runs the feedback window. Assignment 8's notes live in the
// document, and the view copies them in and out around activation and step changes.
const UINT kTryAnswerIds[8] = {IDC_TRY_ANSWER1, IDC_TRY_ANSWER2, IDC_TRY_ANSWER3, IDC_TRY_ANSWER4,
                               IDC_TRY_ANSWER5, IDC_TRY_ANSWER6, IDC_TRY_ANSWER7, IDC_TRY_ANSWER8};

namespace {

// Packs one screen's description into a TryLayout. Each picture id is followed by its position,
// and an id of 0 means no picture of that kind. The button count is taken from the list, so an
// empty list gives a screen without answer buttons.
TryLayout Layout(UINT bg, CPoint ptBg, UINT heading, CPoint ptHeading, UINT l1, CPoint p1, UINT l2, CPoint p2, int pl,
                 int pt, int pr, int pb, std::initializer_list<TryButtonPlace> buttons) {
  TryLayout l{};
  l.idBackground = bg;
  l.ptBackground = ptBg;
  l.idHeading = heading;
  l.ptHeading = ptHeading;
  l.idLabel1 = l1;
  l.idLabel2 = l2;
  l.ptLabel1 = p1;
  l.ptLabel2 = p2;
  l.paneLeft = pl;
  l.paneTop = pt;
  l.paneRightInset = pr;
  l.paneBottom = pb;
  l.nButtons = 0;
  for (const TryButtonPlace& b : buttons) l.buttons[l.nButtons++] = b;
  return l;
}

}  // namespace

// Returns the fixed pixel layout of a question screen. The pane's left, top and bottom are
// positions in the view, but its right value is a distance from the view's right edge: assignment
// 1's pane runs from (239, 12) to (right - 3, 160). The step matters for assignments 4, 5, 6 and
// 8, whose screens differ between steps.
TryLayout GetTryLayout(int nAssignment, int nStep) {
  const CPoint none(0, 0);
  switch (nAssignment) {
    case 1:
      return Layout(IDB_TRY_FIRST_BIOGRAPHY, {12, 12}, 0, none, IDB_TRY_LABEL_LEFT, {12, 185}, IDB_TRY_LABEL_RIGHT,
                    {239, 185}, 239, 12, 3, 160,
                    {{IDC_TRY_ANSWER1, 13, 234, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN},
                     {IDC_TRY_ANSWER2, 13, 271, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN},
                     {IDC_TRY_ANSWER3, 13, 308, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN},
                     {IDC_TRY_ANSWER4, 13, 345, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN},
                     {IDC_TRY_ANSWER5, 132, 234, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN},
                     {IDC_TRY_ANSWER6, 132, 271, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN},
                     {IDC_TRY_ANSWER7, 132, 308, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN},
                     {IDC_TRY_ANSWER8, 132, 345, IDB_TRY_ANSWER_SMALL_UP, IDB_TRY_ANSWER_SMALL_DOWN}});
    case 2:
      return Layout(IDB_TRY_OBSERVATION, {12, 12}, IDB_TRY_HEADING, {304, 12}, 0, none, 0, none, 304, 41, 3, 181,
                    {{IDC_TRY_ANSWER1, 12, 227, IDB_TRY_ANSWER_WIDE_UP, IDB_TRY_ANSWER_WIDE_DOWN},
                     {IDC_TRY_ANSWER2, 12, 258, IDB_TRY_ANSWER_WIDE_UP, IDB_TRY_ANSWER_WIDE_DOWN},
                     {IDC_TRY_ANSWER3, 12, 289, IDB_TRY_ANSWER_WIDE_UP, IDB_TRY_ANSWER_WIDE_DOWN},
                     {IDC_TRY_ANSWER4, 12, 320, IDB_TRY_ANSWER_WIDE_UP, IDB_TRY_ANSWER_WIDE_DOWN},
                     {IDC_TRY_ANSWER5, 12, 352, IDB_TRY_ANSWER_WIDE_UP, IDB_TRY_ANSWER_WIDE_DOWN}});
    case 3:
      return Layout(IDB_TRY_AUTOBIOGRAPHY, {12, 12}, IDB_TRY_HEADING, {239, 12}, IDB_TRY_LABEL_LEFT, {12, 184},
                    IDB_TRY_LABEL_RIGHT, {239, 184}, 239, 40, 6, 123,
                    {{IDC_TRY_ANSWER1, 11, 210, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER2, 11, 255, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER3, 11, 301, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER4, 11, 346, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN}});
    case 4:
      // The story has no buttons: the student answers by clicking a sentence in the second pane.
      return Layout(nStep == 2 ? IDB_TRY_STORY2 : IDB_TRY_STORY, {12, 12}, IDB_TRY_HEADING, {239, 12}, 0, none, 0, none,
                    239, 40, 6, 204, {});
    case 5:
      return Layout(IDB_TRY_CAUSE_EFFECT, {12, 15},
                    nStep == 3 ? IDB_TRY_HEADING_CAUSE_EFFECT2 : IDB_TRY_HEADING_CAUSE_EFFECT, {163, 12},
                    IDB_TRY_LABEL_LEFT, {12, 167}, IDB_TRY_LABEL_RIGHT, {239, 167}, 163, 35, 6, 166,
                    {{IDC_TRY_ANSWER1, 11, 196, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER2, 11, 246, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER3, 11, 296, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER4, 11, 346, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN}});
    case 6: {
      // Steps 1 and 4 have a tall first button, so the second one moves down from 313 to 329 to
      // clear it. Step 6 has a tall second button instead, which needs no move.
      const bool bLow = nStep == 1 || nStep == 4;
      const UINT up1 = bLow ? IDB_TRY_ANSWER_TALL_UP : IDB_TRY_ANSWER_UP,
                 down1 = bLow ? IDB_TRY_ANSWER_TALL_DOWN : IDB_TRY_ANSWER_DOWN;
      const UINT up2 = nStep == 6 ? IDB_TRY_ANSWER_TALL_UP : IDB_TRY_ANSWER_UP,
                 down2 = nStep == 6 ? IDB_TRY_ANSWER_TALL_DOWN : IDB_TRY_ANSWER_DOWN;
      // Background 0 makes SetupForAssignment load the picture from a file, under the name
      // CTryDoc::LoadStep chose for this step.
      return Layout(0, {9, 33}, IDB_TRY_HEADING, {9, 9}, IDB_TRY_LABEL_LEFT, {9, 250}, IDB_TRY_LABEL_RIGHT, {236, 250},
                    273, 7, 1, 251,
                    {{IDC_TRY_ANSWER1, 9, 269, up1, down1}, {IDC_TRY_ANSWER2, 9, bLow ? 329 : 313, up2, down2}});
    }
    case 7:
      return Layout(IDB_TRY_EVALUATION, {258, 190}, IDB_TRY_HEADING, {12, 12}, IDB_TRY_LABEL_LEFT, {12, 118},
                    IDB_TRY_LABEL_RIGHT, {239, 118}, 12, 40, 6, 91,
                    {{IDC_TRY_ANSWER1, 12, 168, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER2, 12, 212, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER3, 12, 256, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER4, 12, 296, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER5, 12, 339, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN}});
    case 8:
      // The notes step has no buttons; OnInitialUpdate adds a second pane and the notes box to it.
      if (nStep == 2)
        return Layout(IDB_TRY_PROBLEM_SOLUTION, {244, 219}, 0, none, IDB_TRY_LABEL_LEFT2, {12, 87},
                      IDB_TRY_LABEL_RIGHT2, {239, 87}, 12, 12, 6, 81, {});
      return Layout(IDB_TRY_PROBLEM_SOLUTION2, {12, 15}, IDB_TRY_HEADING_PROBLEM_SOLUTION, {239, 12},
                    IDB_TRY_LABEL_LEFT, {12, 167}, IDB_TRY_LABEL_RIGHT, {239, 167}, 239, 40, 6, 155,
                    {{IDC_TRY_ANSWER1, 12, 196, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER2, 12, 246, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER3, 12, 296, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN},
                     {IDC_TRY_ANSWER4, 12, 346, IDB_TRY_ANSWER_UP, IDB_TRY_ANSWER_DOWN}});
    default:
      return Layout(0, none, 0, none, 0, none, 0, none, 0, 0, 0, 0, {});
  }
}

// The feedback window's place in the view's client coordinates, where r is the client's right
// edge. Left, top and bottom are fixed, so a wider view gives a wider window: for assignment 1 and
// r = 480 it is (239, 234) to (468, 370).
CRect FeedbackRect(int nAssignment, int r) {
  switch (nAssignment) {
    case 1: return CRect(239, 234, r - 12, 370);
    case 2: return CRect(304, 202, r - 6, 377);
    case 3: return CRect(258, 210, r - 12, 379);
    case 4: return CRect(239, 220, r - 12, 352);
    case 5: return CRect(239, 196, r - 12, 328);
    case 6: return CRect(235, 269, r - 12, 365);
    case 7: return CRect(239, 190, r - 12, 352);
    case 8: return CRect(239, 196, r - 12, 329);
    default: return CRect(239, 196, r - 12, 329);
  }
}

// Turns a character position in the story passage into an answer from 1 to 4, and gives the range
// of that sentence to be shown bold. The table holds the last position of the first three
// sentences, one row per step. For step 1 and e = 50, 50 is past 29, so the start becomes 30; 50
// is within 92, so the answer is 2 and the range 30 to 92.
int PassageAnswer(int nStep, int e, int& nBoldStart, int& nBoldEnd) {
  static const int kEnds[2][3] = {{29, 92, 175}, {94, 220, 289}};
  const int* ends = kEnds[nStep == 2 ? 1 : 0];
  int nStart = 0;
  for (int i = 0; i < 3; ++i) {
    // A position equal to an end still belongs to that sentence: in step 1, 29 gives answer 1 and
    // 30 gives answer 2.
    if (e <= ends[i]) {
      nBoldStart = nStart;
      nBoldEnd = ends[i];
      return i + 1;
    }
    nStart = ends[i] + 1;
  }
  nBoldStart = nStart;
  // The last sentence has no end in the table. 400 is an upper bound that the caller cuts down to
  // the real text length.
  nBoldEnd = 400;
  return 4;
}

// ---- CFeedbackDlg ----

BEGIN_MESSAGE_MAP(CFeedbackDlg, CDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CFeedbackDlg::CFeedbackDlg(CView* pParentView) : CDialog(IDD_FEEDBACK, pParentView), m_pParentView(pParentView) {}
CFeedbackDlg::~CFeedbackDlg() = default;

// Sets up the feedback window from the strings CheckAnswer stored before DoModal. It moves the
// window first, since the button and the text are placed by the client size that results.
BOOL CFeedbackDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_clrWindow = ::GetSysColor(COLOR_WINDOW);
  m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_brushBackground.CreateSolidBrush(m_clrWindow);
  CRect rcView;
  m_pParentView->GetClientRect(&rcView);
  CRect rc = FeedbackRect(CurrentAssignment(), rcView.right);
  // The rectangle is relative to the view, so it is converted to screen coordinates before the
  // window is moved.
  m_pParentView->ClientToScreen(&rc);
  SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
  CRect rcClient;
  GetClientRect(&rcClient);
  CWnd* pOk = GetDlgItem(IDOK);
  int nOkTop = rcClient.bottom;
  if (pOk != nullptr) {
    // The button that closes the window also carries the verdict, "Right!" or "Try Again".
    pOk->SetWindowText(m_strResult);
    pOk->CenterWindow();
    CRect rcOk;
    pOk->GetWindowRect(&rcOk);
    ScreenToClient(&rcOk);
    // The button sits 5 pixels above the bottom edge, and the text below takes the height that is
    // left. With a client height of 130 and a button height of 23, the button's top is 102 and the
    // text is 101 high.
    nOkTop = rcClient.bottom - rcOk.Height() - 5;
    pOk->MoveWindow(rcOk.left, nOkTop, rcOk.Width(), rcOk.Height());
  }
  if (CWnd* pText = GetDlgItem(IDC_FEEDBACK_TEXT)) {
    pText->SetWindowText(m_strExplanation);
    LOGFONTA lf{};
    CShellFrame* pMain = GetShellFrame();
    if (pMain != nullptr) lf = pMain->m_lfText;
    else lstrcpyA(lf.lfFaceName, "Times New Roman");
    CClientDC dc(this);
    // The factor is 11.9 / 72, the same size CTextButton draws with: 15 pixels at 96 dpi.
    lf.lfHeight = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSY) * 0.16527777777777777);
    lf.lfWidth = 0;
    lf.lfQuality = DRAFT_QUALITY;
    m_font.CreateFontIndirect(&lf);
    // The control uses the font without owning it, so the font is a member that lives as long as
    // the dialog; a local one would be deleted while still in use.
    pText->SetFont(&m_font, TRUE);
    pText->MoveWindow(4, 2, rcClient.right - 7, nOkTop - 1);
  }
  return TRUE;
}

// Paints the dialog and its static controls in the window colour instead of the usual dialog
// colour. The brush stays owned by the member; the returned handle is only lent to the system.
HBRUSH CFeedbackDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkColor(m_clrWindow);
    pDC->SetTextColor(m_clrText);
    return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  }
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- CTryView ----

IMPLEMENT_DYNCREATE(CTryView, CAudview)

BEGIN_MESSAGE_MAP(CTryView, CAudview)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
  ON_COMMAND_RANGE(IDC_TRY_ANSWER_LOWEST, IDC_TRY_ANSWER_HIGHEST, OnAnswer)
  ON_BN_CLICKED(IDC_TRY_REPLAY, OnReplay)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
  ON_MESSAGE(WM_NEXT_STEP, OnNextStep)
  ON_MESSAGE(WM_PREVIOUS_STEP, OnPreviousStep)
END_MESSAGE_MAP()

CTryView::CTryView() : CAudview(IDD_TRY_VIEW) {}

CTryView::~CTryView() {
  if (m_hLabel2 != nullptr) ::GlobalFree(m_hLabel2);
}

CTryDoc* CTryView::GetDocument() const { return static_cast<CTryDoc*>(m_pDocument); }
int CTryView::Assignment() const { return CurrentAssignment(); }

void CTryView::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_TRY_REPLY, m_editReply); }

// Loads what the step needs before the base class's initial update runs: the pictures, the
// captions and the answer key. It creates no panes and places no answer buttons; OnInitialUpdate
// does that afterwards.
void CTryView::SetupForAssignment() {
  CTryDoc* pDoc = GetDocument();
  const int nAssignment = Assignment();
  const TryLayout l = GetTryLayout(nAssignment, pDoc->m_nStep);
  if (l.idBackground != 0) {
    // A background that cannot be loaded, from the resources or from the file, ends in a request
    // to close the frame. The request is carried out later, so the rest of the setup still runs.
    LoadPictureOrClose(&m_hDib, l.idBackground);
  } else if (!LoadBitmapFile(&m_hDib, GetLessonGraphicsFolder(GetShellApp()->Roots()) + g_strAssignmentFolder +
                                           g_strTryPictureName)) {
    CloseViewFrame(this);
  }
  m_ptBackground = l.ptBackground;
  if (l.idHeading != 0) LoadPictureOrClose(&m_hPicture, l.idHeading);
  m_ptPicture = l.ptHeading;
  if (l.idLabel1 != 0) LoadPictureOrClose(&m_hBanner, l.idLabel1);
  if (l.idLabel2 != 0) LoadPictureOrClose(&m_hLabel2, l.idLabel2);
  m_ptLabel1 = l.ptLabel1;
  m_ptLabel2 = l.ptLabel2;
  for (int i = 0; i < l.nButtons; ++i) {
    // Captions follow the answer number, not the order of the buttons in the layout: the control
    // id is looked up in kTryAnswerIds, and its index picks both the button and the caption.
    for (int a = 0; a < 8; ++a)
      if (kTryAnswerIds[a] == l.buttons[i].nID) m_abtnAnswer[a].SetCaption(pDoc->m_strCaption[a]);
  }
  if (nAssignment == 3 && pDoc->m_nStep == 1) {
    if (CWnd* pReplay = GetDlgItem(IDC_TRY_REPLAY)) {
      // SWP_NOSIZE makes the two zeros count for nothing, so the button keeps the size it has in
      // the dialog template.
      pReplay->SetWindowPos(nullptr, 239, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      pReplay->ShowWindow(SW_SHOW);
    }
  }
  // The view keeps its own copy because the document loads the next step's key while this view is
  // still open.
  m_strAnswerKey = pDoc->m_strAnswerKey;
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Introduction: Try It Out");
  m_bShowPictures = TRUE;
}

void CTryView::CreateStepPane() {
  CRect rc;
  GetClientRect(&rc);
  const TryLayout l = GetTryLayout(Assignment(), GetDocument()->m_nStep);
  // The layout is asked for again here, and the right inset is resolved against the client width
  // of the moment.
  CRect rcPane(l.paneLeft, l.paneTop, rc.right - l.paneRightInset, l.paneBottom);
  CreatePagePane(m_paneQuestion, this, rcPane, IDC_PANE_TOP, GetDocument()->m_strPageFile);
}

// Order matters here: the pictures and colours are ready before the base class's initial update,
// and the panes and buttons follow it. The call goes to CBitForm's version directly, so CAudview's
// own initial update does not run for this screen.
void CTryView::OnInitialUpdate() {
  SetupForAssignment();
  ReadColours();
  CBitForm::OnInitialUpdate();
  CreateStepPane();
  CTryDoc* pDoc = GetDocument();
  const int nAssignment = Assignment();
  const TryLayout l = GetTryLayout(nAssignment, pDoc->m_nStep);
  for (int i = 0; i < l.nButtons; ++i) {
    const TryButtonPlace& b = l.buttons[i];
    for (int a = 0; a < 8; ++a) {
      // Finds the member button whose id the layout names. Its pictures are attached first, and
      // then it is moved, enabled and shown; a button the layout does not name is left alone.
      if (kTryAnswerIds[a] != b.nID) continue;
      m_abtnAnswer[a].LoadBitmaps(b.nID, this, m_pPalette, b.idUp, b.idDown);
      m_abtnAnswer[a].SetWindowPos(nullptr, b.x, b.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      m_abtnAnswer[a].EnableWindow(TRUE);
      m_abtnAnswer[a].ShowWindow(SW_SHOW);
    }
  }
  CRect rc;
  GetClientRect(&rc);
  if (nAssignment == 4 && (pDoc->m_nStep == 1 || pDoc->m_nStep == 2)) {
    // The rectangle is kept as a member because OnLButtonUp tests clicks against it. The passage
    // starts at 220 in step 1 and at 210 in step 2, and ends 6 pixels above the bottom.
    m_rcSecondPane = CRect(12, pDoc->m_nStep == 1 ? 220 : 210, 238, rc.bottom - 6);
    m_bCreatingSecondPane = TRUE;
    CreatePagePane(m_paneSecond, this, m_rcSecondPane, IDC_PANE_TOP, pDoc->m_strSecondPageFile);
    m_bCreatingSecondPane = FALSE;
  } else if (nAssignment == 8 && pDoc->m_nStep == 2) {
    m_rcSecondPane = CRect(239, 112, rc.right - 6, 207);
    CreatePagePane(m_paneSecond, this, m_rcSecondPane, IDC_PANE_TOP, pDoc->m_strSecondPageFile);
    if (m_editReply.GetSafeHwnd() != nullptr) {
      m_editReply.SetWindowPos(nullptr, 12, 112, 215, 266, SWP_NOZORDER | SWP_NOREDRAW);
      // Notes typed earlier come back from the document, so they are there again when the student
      // steps back to this screen.
      m_editReply.SetWindowText(pDoc->m_strReply);
      // An empty selection after the first character removes any highlight, and scrolling to that
      // caret shows long notes from their beginning.
      m_editReply.SetSel(1, 1);
      m_editReply.SendMessage(EM_SCROLLCARET, 0, 0);
      m_editReply.ShowWindow(SW_SHOW);
    }
  }
  // Assignment 3 speaks its question as soon as the screen opens; OnReplay plays the same sound
  // again on request.
  if (nAssignment == 3) {
    m_strSoundFile = pDoc->m_strReplaySound;
    PlaySound();
  }
}

// Draws the pictures as part of the background, so child windows appear over them.
BOOL CTryView::OnEraseBkgnd(CDC* pDC) {
  BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  DrawDib(pDC, m_hDib, m_ptBackground.x, m_ptBackground.y);
  const int n = Assignment();
  // These two tests repeat what GetTryLayout gives: no heading for assignment 1 or for assignment
  // 8 outside step 3, and no labels for assignments 2 and 4. A change to the layouts has to be
  // made here too.
  const bool bHeading = n != 1 && !(n == 8 && GetDocument()->m_nStep != 3);
  const bool bLabels = n != 2 && n != 4;
  if (bHeading) DrawDib(pDC, m_hPicture, m_ptPicture.x, m_ptPicture.y);
  if (bLabels) {
    DrawDib(pDC, m_hBanner, m_ptLabel1.x, m_ptLabel1.y);
    DrawDib(pDC, m_hLabel2, m_ptLabel2.x, m_ptLabel2.y);
  }
  return bResult;
}

// Judges an answer and shows the feedback until the student closes it. Button answers are marked
// by a bold caption; passage answers come with their sentence already bold, set by OnLButtonUp.
// Either mark is removed once the window closes.
void CTryView::CheckAnswer(int nAnswer, BOOL bFromButton) {
  CTryDoc* pDoc = GetDocument();
  CFeedbackDlg dlg(this);
  // The key holds raw values, so the answer number itself is the character to look for. With the
  // key "257", answer 5 is found and gives "Right!", while answer 3 is not and gives "Try Again".
  dlg.m_strResult = m_strAnswerKey.Find(static_cast<char>(nAnswer)) >= 0 ? "Right!" : "Try Again";
  if (nAnswer >= 1 && nAnswer <= 8) {
    dlg.SetExplanation(pDoc->m_strExplanation[nAnswer - 1]);
    m_strSoundFile = pDoc->m_strAnswerSound[nAnswer - 1];
    if (bFromButton) m_abtnAnswer[nAnswer - 1].SetHighlight();
    // Highlight and sound start before DoModal, which does not return until the feedback window is
    // closed.
    PlaySound();
  }
  dlg.DoModal();
  if (bFromButton) {
    for (CTextButton& button : m_abtnAnswer) {
      if (button.m_bHighlight) {
        button.ClearHighlight();
        // One button at most is highlighted, since each highlight set here is cleared before this
        // call ends, so the search can stop at the first.
        break;
      }
    }
  } else if (m_paneSecond.GetSafeHwnd() != nullptr) {
    // Clearing selects the whole passage on the way, drawn inverted: the
    // pane's drawing is held back meanwhile.
    const BOOL bLocked = m_paneSecond.LockWindowUpdate();
    m_paneSecond.ClearBold();
    if (bLocked) m_paneSecond.UnlockWindowUpdate();
    RepaintPassage();
  }
  // Cuts off an explanation still being spoken when the student closes the window early.
  StopSound();
}

// Handles a whole range of control ids. An id that is not in kTryAnswerIds stops the sound and
// does nothing else.
void CTryView::OnAnswer(UINT nID) {
  StopSound();
  for (int a = 0; a < 8; ++a)
    if (kTryAnswerIds[a] == nID) CheckAnswer(a + 1, TRUE);
}

void CTryView::OnReplay() {
  m_strSoundFile = GetDocument()->m_strReplaySound;
  PlaySound();
}

// Answers a story question by a click in the passage. The text control is asked where its
// selection ends, and PassageAnswer turns that position into a sentence.
void CTryView::OnLButtonUp(UINT nFlags, CPoint point) {
  StopSound();
  // The default handling comes first, before the selection is read.
  Default();
  // The point is compared in the view's own coordinates, the same ones m_rcSecondPane was set in.
  if (Assignment() != 4 || !m_rcSecondPane.PtInRect(point) || m_paneSecond.GetSafeHwnd() == nullptr) return;
  SelectionPair sel{0, 0};
  m_paneSecond.SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&sel));
  int nBoldStart = 0;
  int nBoldEnd = 0;
  int nAnswer = PassageAnswer(GetDocument()->m_nStep, sel.end, nBoldStart, nBoldEnd);
  // The range is kept inside the text: a passage shorter than the answer's
  // sentence bolds what there is.
  const int nLength = static_cast<int>(m_paneSecond.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
  // The end is limited first because the start is then limited to the end, which also keeps the
  // bounds of both clamps in order. For answer 4 of step 1 and a text of 250 characters, 176 to
  // 400 becomes 176 to 250.
  nBoldEnd = std::clamp(nBoldEnd, 0, nLength);
  nBoldStart = std::clamp(nBoldStart, 0, nBoldEnd);
  m_paneSecond.SetBold(nBoldStart, nBoldEnd);
  // Must come before CheckAnswer, whose modal window would otherwise open over a passage not yet
  // drawn in bold.
  RepaintPassage();
  CheckAnswer(nAnswer, FALSE);
}

// The pane's bold and its selection change without drawing (the bold is
// set and cleared through a selection that is then put back), so the
// passage is drawn again, at once, to show the text as it now is: the
// chosen sentence bold while the feedback shows, and no trace of the
// selections used on the way (the control inverts its selection where it
// is drawn, and a selection changed unseen would leave inverted text
// behind at the next one drawn). The text control draws on its parent's
// area (a line's highlight takes in the blanks that hang past the pane's
// edge), so the view is drawn again with it.
void CTryView::RepaintPassage() {
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Keeps the notes box and the document in step as the student moves between windows. The box is
// filled on activation even on steps that do not show it: leaving such a view copies its text
// back, and a box never filled would wipe the notes.
void CTryView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (Assignment() == 8 && m_editReply.GetSafeHwnd() != nullptr) {
    if (bActivate && pActivateView == this)
      m_editReply.SetWindowText(GetDocument()->m_strReply);
    else if (!bActivate && pDeactiveView == this)
      m_editReply.GetWindowText(GetDocument()->m_strReply);
  }
  CAudview::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CTryView::OnContextHelp() { ShowHelpContext(static_cast<UINT>(GetDocument()->m_idHelp)); }

LRESULT CTryView::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, static_cast<UINT>(GetDocument()->m_idHint));
  return 0;
}

// Moves forward in three ordered parts: save the notes, let the document open the next step's
// frame, then ask this frame to close. The close is posted, so this handler finishes while the
// view still exists.
LRESULT CTryView::OnNextStep(WPARAM, LPARAM) {
  // The notes are taken from the box only where it is visible, which is the notes step; on other
  // steps the document's copy stands.
  if (Assignment() == 8 && m_editReply.GetSafeHwnd() != nullptr && m_editReply.IsWindowVisible())
    m_editReply.GetWindowText(GetDocument()->m_strReply);
  GetDocument()->NextStep();
  CloseViewFrame(this);
  return 1;
}

// The same order as OnNextStep, going back. The notes are saved before the document changes step,
// so going from assignment 8's notes step to its movie and forward again brings them back.
LRESULT CTryView::OnPreviousStep(WPARAM, LPARAM) {
  if (Assignment() == 8 && m_editReply.GetSafeHwnd() != nullptr && m_editReply.IsWindowVisible())
    m_editReply.GetWindowText(GetDocument()->m_strReply);
  GetDocument()->PreviousStep();
  CloseViewFrame(this);
  return 1;
}
