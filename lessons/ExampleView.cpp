// The example screens (see ExampleView.h).
#include "lessons/ExampleView.h"

#include "lessons/StageProtocol.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/DibDoc.h"
#include "base/Folders.h"
#include "base/windows/PanelFrames.h"
#include "base/windows/ShellWindowMessages.h"
#include "textengine/textcontrol.h"

namespace {

// Pictures over the paper and over the statements, the same on every screen.
const CPoint kLabelAt(12, 50);
const CPoint kStatementsLabelAt(273, 50);
// Button faces: the checked face, then up and down of each height.
struct FaceIds {
  UINT nUp, nDown;
};
FaceIds FacesOf(ExampleFace face) {
  switch (face) {
    case kFaceTall:
      return {IDB_STATEMENT_TALL_UP, IDB_STATEMENT_TALL_DOWN};
    case kFaceShort:
      return {IDB_STATEMENT_SHORT_UP, IDB_STATEMENT_SHORT_DOWN};
    case kFaceTaller:
      return {IDB_STATEMENT_TALLER_UP, IDB_STATEMENT_TALLER_DOWN};
    default:
      return {IDB_STATEMENT_UP, IDB_STATEMENT_DOWN};
  }
}
// The next taller face, for a caption its face cannot hold.
ExampleFace TallerFace(ExampleFace face) {
  // The order is short, normal, tall, taller. The tallest face returns itself, so a caller that
  // loops must stop there.
  switch (face) {
    case kFaceShort: return kFaceNormal;
    case kFaceNormal: return kFaceTall;
    default: return kFaceTaller;
  }
}
// Where a statement button's caption starts and how it is drawn: the text
// font at 11.9 points, wrapped at words (the check button's own drawing).
constexpr int kCaptionLeft = 18;
constexpr double kCaptionPoints = 11.9;

// The height the caption takes on a button `nWidth` wide.
int CaptionHeight(CWnd* pButton, const CString& strCaption, int nWidth) {
  CClientDC dc(pButton);
  LOGFONTA lf{};
  // Without a main frame the zeroed LOGFONT stays, and the system picks a default face.
  if (CShellFrame* pMain = GetShellFrame()) lf = pMain->m_lfText;
  // The cast cuts the fraction: at 96 dots per inch 11.9 points are 15.87, so 15. The value is
  // positive, which makes it a cell height. It has to match the button's own drawing, or the
  // measured lines would differ from the drawn ones.
  lf.lfHeight = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSY) * kCaptionPoints / 72);
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = dc.SelectObject(&font);
  // DT_CALCRECT keeps the width and moves only the bottom edge, so the caption wraps within nWidth
  // less the 18 pixels at the left, and the height comes out as the result.
  CRect rc(kCaptionLeft, 0, nWidth, 0);
  dc.DrawText(strCaption, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  // The font is destroyed before the device context, as it was declared later, so it must be
  // deselected first.
  dc.SelectObject(pOld);
  return rc.Height();
}
constexpr int kButtonX = 271;
constexpr int kFirstButtonY = 95;
// The excerpt pane's page and text size.
constexpr int kExcerptPoints = 8;
constexpr DWORD kFramedPaneStyle = 0x50A009C4;
constexpr DWORD kPlainPaneStyle = 0x50000804;

void SetPageRect(CTextPane& pane, const RECT& rc) {
  // The message takes a pointer to a writable rectangle, so it gets a local copy, which lives
  // until SendMessage returns.
  RECT page = rc;
  pane.SendMessage(RTM_SET_PAGE_RECT, TRUE, reinterpret_cast<LPARAM>(&page));
}

// The size in pixels is rounded (8 points are 11 pixels at 96 dots per
// inch): cut down to 10, the control's whole-point sizes made the model
// paper 7 points.
void SetTextSize(CTextPane& pane, int nPoints) {
  HDC hdc = ::GetDC(pane.GetSafeHwnd());
  const int nPixels = ::MulDiv(nPoints, ::GetDeviceCaps(hdc, LOGPIXELSY), 72);
  ::ReleaseDC(pane.GetSafeHwnd(), hdc);
  // The size goes to the selected text, so everything is selected first and the caret is then put
  // back at the start. The text must already be loaded.
  pane.SendMessage(RTM_SELECT_ALL, FALSE, 0);
  pane.SendMessage(RTM_SET_TEXT_SIZE, TRUE, nPixels);
  pane.SendMessage(RTM_MOVE_CARET, 0, 0);
}

// Works like SetTextSize: it colours the text now in the pane, so it has to follow each LoadFile.
void SetTextColor(CTextPane& pane, COLORREF clr) {
  pane.SendMessage(RTM_SELECT_ALL, FALSE, 0);
  pane.SendMessage(RTM_SET_TEXT_COLOR, TRUE, static_cast<LPARAM>(clr));
  pane.SendMessage(RTM_MOVE_CARET, 0, 0);
}

// Gives the statement number from 1, or 0 for an unknown button, which OnStatement ignores.
int StatementOfButton(UINT nID) {
  for (int i = 0; i < kMaxStatements; ++i)
    if (EXAMPLE_STATEMENT_BUTTONS[i] == nID) return i + 1;
  return 0;
}

// Counts up to the first kFaceNone, so faces after a gap would not count. {N, T, N, N, N, X} gives
// 5; a row with six faces stops at kMaxStatements.
int CountStatements(const ExampleLayout& layout) {
  int n = 0;
  while (n < kMaxStatements && layout.aFaces[n] != kFaceNone) ++n;
  return n;
}

}  // namespace

// The position in this table is the statement number less one. The message maps catch the range
// from the first to the last of these identifiers, so all six must lie within it.
const UINT EXAMPLE_STATEMENT_BUTTONS[kMaxStatements] = {IDC_STATEMENT1, IDC_STATEMENT2, IDC_STATEMENT3,
                                                        IDC_STATEMENT4, IDC_STATEMENT5, IDC_STATEMENT6};

// One-letter names for the two tables below. They are undefined right after them, since these
// macros would replace any N, T, S or X in later code.
#define N kFaceNormal
#define T kFaceTall
#define S kFaceShort
#define X kFaceNone
// Indexed by assignment number less one. Each row holds the button faces from top to bottom, then
// the gap in pixels between buttons.
const ExampleLayout EXAMPLE_ASSIGNMENT_LAYOUTS[8] = {
    {{N, T, N, N, N, X}, 2}, {{N, T, T, S, N, N}, 1}, {{N, T, N, N, N, X}, 2}, {{N, N, T, N, T, X}, 2},
    {{N, N, N, N, X, X}, 6}, {{T, N, N, N, X, X}, 6}, {{N, N, N, N, N, X}, 2}, {{N, N, N, N, N, N}, 1},
};

// Indexed by kind less one, so the rows must stay in the order of their first field. The number of
// faces in a row also sets how many captions are loaded, one after another, from its first
// statement string.
const ExampleTypeRow EXAMPLE_TYPES[4] = {
    {1,
     IDS_EXAMPLE_FIRST_BIOGRAPHY,
     "FIRSTBIO\\",
     "1FB-",
     "FB",
     IDS_EXAMPLE_TEXT_FIRST_BIOGRAPHY,
     {{N, T, N, N, N, X}, 2}},
    // The autobiographical incident leaves out its first statement.
    {2,
     IDS_EXAMPLE_AUTOBIOGRAPHY,
     "AUTOBIO\\",
     "1AI-",
     "AI",
     IDS_EXAMPLE_TEXT_AUTOBIOGRAPHY + 1,
     {{T, N, N, N, X, X}, 2}},
    {3, IDS_EXAMPLE_STORY, "STORY\\", "1ST-", "ST", IDS_EXAMPLE_TEXT_STORY, {{N, N, T, N, T, X}, 2}},
    {4, IDS_EXAMPLE_CAUSE_EFFECT, "CAUSE\\", "1CE-", "CE", IDS_EXAMPLE_TEXT_CAUSE_EFFECT, {{N, N, N, N, X, X}, 6}},
};
#undef N
#undef T
#undef S
#undef X

// ---- The shared parts ----

void ExampleStatements::LayOutButtons(CWnd* pForm, CPalette* pPalette, const ExampleLayout& layout) {
  // The captions must be in m_astrStatements before this runs, as they decide the button heights.
  // The count kept here is also the limit OnStatement checks against.
  m_nStatements = CountStatements(layout);
  int y = kFirstButtonY;
  for (int i = 0; i < m_nStatements; ++i) {
    ExampleFace face = layout.aFaces[i];
    FaceIds faces = FacesOf(face);
    CCheckBitmapButton& button = m_abtnStatement[i];
    button.LoadBitmaps(EXAMPLE_STATEMENT_BUTTONS[i], pForm, pPalette, IDB_STATEMENT_CHECKED, faces.nUp, faces.nDown);
    button.SetCaption(m_astrStatements[i]);
    // A button without a window takes no room: y stays put and the next one moves up into its
    // place.
    if (button.GetSafeHwnd() == nullptr) continue;
    // A caption that needs more lines than its face holds (a long statement
    // in the program's fonts) gets the next taller face, so that it shows
    // whole; the buttons below move down with it.
    while (face != kFaceTaller) {
      CRect rcFace;
      button.GetClientRect(&rcFace);
      if (CaptionHeight(&button, m_astrStatements[i], rcFace.Width()) <= rcFace.Height()) break;
      face = TallerFace(face);
      faces = FacesOf(face);
      // If a taller face cannot be loaded, the search ends and the button is placed at the size it
      // has.
      if (!button.LoadDibResource(&button.m_hDibUp, faces.nUp, pPalette) ||
          !button.LoadDibResource(&button.m_hDibDown, faces.nDown, pPalette))
        break;
      // The button takes the size of its new face, so the next round measures the caption against
      // the new width and height.
      button.SizeToContent();
    }
    button.SetWindowPos(nullptr, kButtonX, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    button.EnableWindow(TRUE);
    // Only the fifth and sixth buttons are shown here; the first four keep the visibility they
    // already have.
    if (i >= 4) button.ShowWindow(SW_SHOW);
    CRect rc;
    button.GetWindowRect(&rc);
    // The real window height is used, since a face may have grown. With a gap of 2, a first button
    // 30 pixels high at 95 puts the next at 127.
    y += rc.Height() + layout.nGap;
  }
}

void ExampleStatements::CreateExamplePanes(CWnd* pForm, CTextPane& paneTop, CTextPane& paneBottom,
                                           const CString& strTop, const CString& strBottom,
                                           const CString& strExample) {
  CRect rc;
  pForm->GetClientRect(&rc);
  CreatePagePane(paneTop, pForm, CRect(12, 15, rc.right - 12, 48), IDC_PANE_TOP, strTop, kPlainPaneStyle);
  CreatePagePane(paneBottom, pForm, CRect(273, 74, rc.right - 1, 94), IDC_PANE_BOTTOM, strBottom, kPlainPaneStyle);
  // The excerpt pane opens with the whole example paper; OnStatement later replaces it with a
  // passage. The text size is set after the load because it applies only to text already there.
  if (m_paneExcerpt.Create(kFramedPaneStyle, CRect(12, 74, 263, 307), pForm, IDC_PANE_EXCERPT)) {
    m_paneExcerpt.LoadFile(strExample, TRUE);
    SetPageRect(m_paneExcerpt, CRect(2, 1, 231, 233));
    SetTextSize(m_paneExcerpt, kExcerptPoints);
  }
  // The note pane starts empty and gets its text when a statement is chosen.
  m_paneNote.Create(kPlainPaneStyle, CRect(12, 316, rc.right - 12, rc.bottom - 3), pForm, IDC_PANE_NOTE);
}

int ExampleStatements::CheckedStatement() const {
  for (int i = 0; i < kMaxStatements; ++i)
    if (m_abtnStatement[i].GetSafeHwnd() != nullptr && m_abtnStatement[i].m_bChecked) return i + 1;
  return 0;
}

void ExampleStatements::OnStatement(CWnd* pForm, int nStatement) {
  // Rejects the 0 that StatementOfButton gives for an unknown button, and numbers beyond the
  // layout's count, before they are used as an index.
  if (nStatement < 1 || nStatement > m_nStatements) return;
  CCheckBitmapButton& chosen = m_abtnStatement[nStatement - 1];
  // Clicking the checked statement again changes nothing: it cannot be unchecked, and its files
  // are not loaded again.
  if (chosen.m_bChecked) return;
  // At most one other button is checked, because each choice clears the old check before setting
  // its own. The search can therefore stop at the first one found.
  for (int i = 0; i < kMaxStatements; ++i) {
    if (i != nStatement - 1 && m_abtnStatement[i].GetSafeHwnd() != nullptr && m_abtnStatement[i].m_bChecked) {
      m_abtnStatement[i].ClearCheck();
      break;
    }
  }
  chosen.SetCheck();
  // The passage and its note change together, drawn once.
  pForm->LockWindowUpdate();
  const int k = nStatement - 1;
  if (m_paneNote.GetSafeHwnd() != nullptr) m_paneNote.LoadFile(m_astrNoteFiles[k], TRUE);
  if (m_paneExcerpt.GetSafeHwnd() != nullptr) {
    // Newly loaded text needs its page rectangle and size set again, as they were for the whole
    // paper.
    m_paneExcerpt.LoadFile(m_astrExcerptFiles[k], TRUE);
    SetPageRect(m_paneExcerpt, CRect(2, 1, 232, 233));
    SetTextSize(m_paneExcerpt, kExcerptPoints);
  }
  // The colour must follow the note's LoadFile, because it is applied to the loaded text.
  if (m_paneNote.GetSafeHwnd() != nullptr) SetTextColor(m_paneNote, m_clrNote);
  // Nothing between the lock and this call returns early. Windows locks one window at a time, and
  // a form left locked would stop repainting.
  pForm->UnlockWindowUpdate();
}

// ---- CExampleView ----

IMPLEMENT_DYNCREATE(CExampleView, CGuidbmp)

BEGIN_MESSAGE_MAP(CExampleView, CGuidbmp)
ON_COMMAND_RANGE(IDC_STATEMENT1, IDC_STATEMENT6, OnStatementButton)
ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CExampleView::CExampleView() : CGuidbmp(IDD_EXAMPLE) {}

void CExampleView::SetupForAssignment() {
  LoadPictureOrClose(&m_hDib, IDB_EXAMPLE_LABEL);
  LoadPictureOrClose(&m_hPicture, IDB_STATEMENTS_LABEL);
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Introduction: Example");
  const CString base = g_strLessonTextDir + g_strAssignmentPrefix;
  const CString ext = kLessonFileExt;
  m_strTopTextFile = base + "EXIN." + ext;
  m_strBottomTextFile = base + "EXPH." + ext;
  m_strExampleFile = base + "EXT." + ext;
  // File names are made for all six statements, even if the layout has fewer. With the prefix
  // 1FB-, statement 2 gets the passage 1FB-EXS2 and the note 1FB-EXA2.
  for (int i = 0; i < kMaxStatements; ++i) {
    CString number;
    number.Format("%d", i + 1);
    m_astrExcerptFiles[i] = base + "EXS" + number + "." + ext;
    m_astrNoteFiles[i] = base + "EXA" + number + "." + ext;
  }
  const int nAssignment = CurrentAssignment();
  // An assignment outside 1 to 8 uses the first layout. OnInitialUpdate makes the same choice, and
  // the two must agree, or the buttons would not match the captions loaded here.
  const int nIndex = nAssignment >= 1 && nAssignment <= 8 ? nAssignment - 1 : 0;
  const int nStatements = CountStatements(EXAMPLE_ASSIGNMENT_LAYOUTS[nIndex]);
  // The captions are consecutive string resources, starting at g_idExampleTextBase for statement
  // 1.
  for (int i = 0; i < nStatements; ++i) m_astrStatements[i].LoadString(g_idExampleTextBase + i);
  m_ptBackground = kLabelAt;
  m_ptPicture = kStatementsLabelAt;
  m_bShowPictures = TRUE;
}

void CExampleView::OnInitialUpdate() {
  // Setup comes first because LayOutButtons measures the captions it loads, and the panes below
  // open the files it names.
  SetupForAssignment();
  m_clrNote = RGB(0, 0, 255);
  ReadColours();
  const int nAssignment = CurrentAssignment();
  LayOutButtons(this, m_pPalette, EXAMPLE_ASSIGNMENT_LAYOUTS[nAssignment >= 1 && nAssignment <= 8 ? nAssignment - 1 : 0]);
  CBitForm::OnInitialUpdate();
  CreateExamplePanes(m_strTopTextFile, m_strBottomTextFile, m_strExampleFile);
}

void CExampleView::CreateExamplePanes(const CString& strTop, const CString& strBottom, const CString& strExample) {
  ExampleStatements::CreateExamplePanes(this, m_paneTop, m_paneBottom, strTop, strBottom, strExample);
}

void CExampleView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CGuidbmp::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CExampleView::OnStatementButton(UINT nID) { OnStatement(this, StatementOfButton(nID)); }

LRESULT CExampleView::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, IDS_HINT_EXAMPLE);
  return 0;
}

// ---- CMCExamForm ----

IMPLEMENT_DYNCREATE(CMCExamForm, CBitForm)

BEGIN_MESSAGE_MAP(CMCExamForm, CBitForm)
ON_COMMAND_RANGE(IDC_STATEMENT1, IDC_STATEMENT6, OnStatementButton)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

CMCExamForm::CMCExamForm() : CBitForm(IDD_EXAMPLE) {}

CMCExamForm::~CMCExamForm() {
  // The picture is a global memory block that SetupForAssignment loaded, and this form frees it.
  if (m_hPicture != nullptr) ::GlobalFree(m_hPicture);
}

void CMCExamForm::SetupForAssignment() {
  if (!LoadBitmapResource(&m_hDib, IDB_EXAMPLE_LABEL)) CloseViewFrame(this);
  if (!LoadBitmapResource(&m_hPicture, IDB_STATEMENTS_LABEL)) CloseViewFrame(this);
  if (CWnd* pFrame = GetParent()) pFrame->SetWindowText("Writing Example");
  // A kind outside the four is taken as the first.
  m_nExampleType = g_nExampleType >= 1 && g_nExampleType <= 4 ? g_nExampleType : 1;
  m_strExamplePath = g_strExamplePath;
  const ExampleTypeRow& row = EXAMPLE_TYPES[m_nExampleType - 1];
  const CShellApp* pApp = GetShellApp();
  // Without an application object the folder is empty, and the page paths become relative ones.
  const CString lessons = pApp != nullptr ? GetLessonsFolder(pApp->Roots()) : CString();
  const CString ext = kLessonFileExt;
  // Two places are used: the introduction pages come from the lessons folder, the paper, passages
  // and notes from m_strExamplePath. That path must end in a separator, since the code is appended
  // directly. For kind 2, statement 3, the pages start with 1AI- and the files are AIMCEXT3 and
  // AIMCAN3.
  const CString pages = lessons + "TEXT\\" + row.pszFolder + row.pszPrefix;
  m_strTopTextFile = pages + "EXIN." + ext;
  m_strBottomTextFile = pages + "EXPH." + ext;
  const CString paper = m_strExamplePath + row.pszCode;
  m_strExampleFile = paper + "MCEXT." + ext;
  m_nStatements = CountStatements(row.layout);
  for (int i = 0; i < m_nStatements; ++i) {
    CString number;
    number.Format("%d", i + 1);
    m_astrExcerptFiles[i] = paper + "MCEXT" + number + "." + ext;
    m_astrNoteFiles[i] = paper + "MCAN" + number + "." + ext;
    m_astrStatements[i].LoadString(row.nFirstStatement + i);
  }
  m_ptBackground = kLabelAt;
  m_ptPicture = kStatementsLabelAt;
}

void CMCExamForm::OnInitialUpdate() {
  SetupForAssignment();
  m_clrNote = RGB(0, 0, 255);
  m_clrWindow = ::GetSysColor(COLOR_WINDOW);
  m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
  // The brush is created once; attaching a second handle to a CBrush that already holds one is an
  // error in MFC.
  if (m_brushBackground.GetSafeHandle() == nullptr) m_brushBackground.CreateSolidBrush(m_clrWindow);
  LayOutButtons(this, m_pPalette, EXAMPLE_TYPES[m_nExampleType - 1].layout);
  CBitForm::OnInitialUpdate();
  // The frame takes its position before the panes are created, because their right and bottom
  // edges are worked out from the client area at that moment. Other kinds of frame are left alone.
  if (auto* pFrame = dynamic_cast<CPalWnd*>(GetParentFrame())) pFrame->PositionFrame();
  CreateExamplePanes(m_strTopTextFile, m_strBottomTextFile, m_strExampleFile);
}

void CMCExamForm::CreateExamplePanes(const CString& strTop, const CString& strBottom, const CString& strExample) {
  ExampleStatements::CreateExamplePanes(this, m_paneTop, m_paneBottom, strTop, strBottom, strExample);
}

void CMCExamForm::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bMe = bActivate && pActivateView == this;
  // Opened from Choosing A Topic, the example keeps that stage current.
  const auto* pDoc = dynamic_cast<CDibDoc*>(GetDocument());
  // The report is requested before the base class handles the activation, and only if the document
  // is a CDibDoc opened from that stage.
  if (bMe && pDoc != nullptr && pDoc->m_bFromMediaStage) RequestChoosingTopicReport();
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bMe) AskFrameForHint(this);
}

void CMCExamForm::OnStatementButton(UINT nID) { OnStatement(this, StatementOfButton(nID)); }

BOOL CMCExamForm::OnEraseBkgnd(CDC* pDC) {
  // The base class paints the background first; drawn earlier, the two labels would be covered.
  const BOOL bResult = CBitForm::OnEraseBkgnd(pDC);
  DrawDib(pDC, m_hDib, m_ptBackground.x, m_ptBackground.y);
  DrawDib(pDC, m_hPicture, m_ptPicture.x, m_ptPicture.y);
  return bResult;
}

HBRUSH CMCExamForm::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Buttons and the form itself share the window-coloured brush. It is a member because Windows
  // goes on using the returned handle after this call; the form keeps ownership.
  if (nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_DLG)
    return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

// The example has no hint of its own.
LRESULT CMCExamForm::OnGetStatusHint(WPARAM, LPARAM) { return 0; }

void CMCExamForm::OnContextHelp() { ShowAssignmentHelp(DefaultAssignmentHelpTopic()); }
