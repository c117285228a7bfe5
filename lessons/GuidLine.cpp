// The guidelines screen (see GuidLine.h).
#include "lessons/GuidLine.h"

#include <cstring>
#include <vector>

#include "lessons/GuidDoc.h"
#include "lessons/GuidelinesFile.h"
#include "lessons/PromptView.h"
#include "lessons/StageProtocol.h"
#include "linguistics/windows/SpellCheckDlg.h"
#include "platform/afx/core/File.h"
#include "platform/win32/help/help.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/WaitCursor.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/windows/ParagraphFormatDlg.h"
#include "wordprocessor/SafeSave.h"

namespace {

// The draft pane: a bordered, scrolling child with the word processor's
// control style bits; the same read-only when the draft could not be read.
constexpr DWORD kDraftPaneStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | 0x1C4;
// Added to the pane's style when it is made again for an unreadable draft. m_bReadOnly is set as
// well, for code that tests the flag, such as the frame's Undo.
constexpr DWORD kReadOnlyControlBit = 0x800;
// The pane starts two pixels below the guideline rectangle, which ends at 102, and is 243 pixels
// high whatever the height of the window.
constexpr int kDraftPaneTop = 104;
constexpr int kDraftPaneBottom = 347;
constexpr int kMargin = 12;
// The guideline text: 11.9 points.
constexpr double kGuidelinePoints = 11.9;
// The spell check's replacement buffer holds 99 characters and its end.
constexpr int kMaxReplacementChars = 99;
constexpr char kHandbookFile[] = "HANDBOOK.HLP";
constexpr UINT kProofreadingHelpBase = IDH_PROOFREADING_BASE;

// The same bits are read from the RTM_GET_STYLES answer and passed to RTM_TOGGLE_STYLES in
// OnFormatFont.
constexpr uint32_t kBoldBit = 1, kItalicBit = 2, kUnderlineBit = 4, kStrikeoutBit = 0x800;
constexpr LONG kBoldWeight = 700, kNormalWeight = 400;

// A LOGFONT height may be negative (character height) or positive (cell height), so OnFormatFont
// compares and sends sizes without the sign.
LONG Magnitude(LONG v) { return v < 0 ? -v : v; }

}  // namespace

UINT GuidelinesHelpTopic(BOOL bRevising, int nAssignment) {
  // With no assignment the help opens at its contents.
  if (nAssignment < 1 || nAssignment > 8) return 0;
  if (bRevising) return ASSIGNMENT_HELP_TOPICS[nAssignment - 1];
  // Assignments count from 1: assignment 1 lies one step above the base and assignment 8 eight
  // steps above it. The base itself is not returned.
  return kProofreadingHelpBase + IDH_ASSIGNMENT_STEP * static_cast<UINT>(nAssignment);
}

IMPLEMENT_DYNCREATE(CGuidLine, CBitForm)

BEGIN_MESSAGE_MAP(CGuidLine, CBitForm)
  ON_MESSAGE(WM_NEXT_STEP, OnNextStep)
  ON_MESSAGE(WM_PREVIOUS_STEP, OnPreviousStep)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
  ON_MESSAGE(WM_GUIDELINE_EXPLAIN, OnExplainMessage)
  ON_MESSAGE(WM_GUIDELINE_SPELLING, OnGuidelineSpelling)
  ON_MESSAGE(WM_UPDATE_HANDBOOK_MENU, OnUpdateHandbookMenu)
  ON_BN_CLICKED(IDC_GUIDELINE_EXPLAIN, OnExplain)
  ON_COMMAND(ID_FORMAT_FONT, OnFormatFont)
  ON_COMMAND(ID_PARAGRAPH_FORMAT, OnParagraphFormat)
  ON_COMMAND(ID_CONTEXT_HELP, OnAssignmentHelp)
  ON_WM_CTLCOLOR()
  ON_MESSAGE(RTM_GET_SELECTION, OnForwardToDraft)
  ON_MESSAGE(RTM_SET_SELECTION, OnForwardToDraft)
  ON_MESSAGE(RTM_GET_TEXT_RANGE, OnForwardToDraft)
  ON_MESSAGE(RTM_MOVE_CARET, OnForwardToDraft)
  ON_MESSAGE(RTM_GET_WORD_BOUNDS, OnForwardToDraft)
  ON_MESSAGE(EM_REPLACESEL, OnForwardToDraft)
END_MESSAGE_MAP()

CGuidLine::CGuidLine() : CBitForm(IDD_GUIDELINES), m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {}
CGuidLine::~CGuidLine() = default;

// The cast is unchecked, so the view must be created with a CGuidDoc as its document.
CGuidDoc* CGuidLine::GetDocument() const { return static_cast<CGuidDoc*>(m_pDocument); }

void CGuidLine::DoDataExchange(CDataExchange* pDX) {
  CBitForm::DoDataExchange(pDX);
  // ShowGuideline sets the label string and then calls UpdateData(FALSE), which carries it to the
  // control through this line.
  DDX_Text(pDX, IDC_GUIDELINE_LABEL, m_strGuidelineLabel);
}

// ---- Guidelines -------------------------------------------------------------

void CGuidLine::LoadGuidelines() {
  // Called by the document's ActivateGuidelineView. It renews the list and the count text but not
  // the screen: a label already shown keeps its old total until ShowGuideline runs again.
  CGuidDoc* pDoc = GetDocument();
  pDoc->ReadGuidelinesFile();
  IntToText(pDoc->m_nGuidelineCount, m_szGuidelineCount);
}

// Shows guideline n, counted from 0, or leaves the screen when n is outside the list. With 5
// guidelines, 0 to 4 are shown, 5 sends the command for the stage after this one and -1 the
// command for going back. In an empty list even 0 counts as past the end, which is why OnUpdate
// tests the count before calling.
void CGuidLine::ShowGuideline(short n) {
  CGuidDoc* pDoc = GetDocument();
  HCURSOR hOld = ShowWaitCursor();
  if (n >= 0 && n < pDoc->m_nGuidelineCount) {
    char szNumber[kIntTextSize];
    IntToText(n + 1, szNumber);
    m_strGuidelineLabel = CString("Question ") + szNumber + " of " + m_szGuidelineCount;
    // This marks the area for repainting. OnDraw picks the text by m_nCurrentGuideline, which is
    // set below before the paint message is handled.
    InvalidateRect(&m_rcGuideline, TRUE);
    UpdateData(FALSE);
    pDoc->m_nCurrentGuideline = n;
    RestoreCursor(hOld);
    if (m_wndDraft.GetSafeHwnd() != nullptr) m_wndDraft.SetFocus();
    return;
  }
  RestoreCursor(hOld);
  UINT nCommand;
  if (n >= pDoc->m_nGuidelineCount)
    nCommand = IsRevising() ? ID_STAGE_PEER_EDITING : ID_STAGE_PUBLISHING;
  else
    nCommand = IsRevising() ? ID_STAGE_REVISING_GUIDE : ID_STAGE_PROOFREADING_GUIDE;
  // SendMessage returns after the main window has handled the command, so the other stage is asked
  // for before this frame is closed.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, nCommand, 0);
  // Closing the frame saves the draft.
  CloseViewFrame(this);
}

LRESULT CGuidLine::OnNextStep(WPARAM, LPARAM) {
  CGuidDoc* pDoc = GetDocument();
  ShowGuideline(static_cast<short>(pDoc->m_nCurrentGuideline + 1));
  if (m_wndDraft.GetSafeHwnd() != nullptr) m_wndDraft.SetFocus();
  // The test fails on the last guideline. The index also stays there after a step past the end, so
  // this frame is not raised over the stage that step opened.
  if (pDoc->m_nCurrentGuideline + 1 < pDoc->m_nGuidelineCount) {
    if (CFrameWnd* pFrame = GetParentFrame()) {
      ::SetForegroundWindow(pFrame->GetSafeHwnd());
      pFrame->ActivateFrame();
    }
  }
  return 1;
}

LRESULT CGuidLine::OnPreviousStep(WPARAM, LPARAM) {
  CGuidDoc* pDoc = GetDocument();
  ShowGuideline(static_cast<short>(pDoc->m_nCurrentGuideline - 1));
  if (m_wndDraft.GetSafeHwnd() != nullptr) m_wndDraft.SetFocus();
  // The mirror of the test in OnNextStep: it fails at index 0, where the index also stays after a
  // step back out of the list.
  if (pDoc->m_nCurrentGuideline - 1 > -1) {
    if (CFrameWnd* pFrame = GetParentFrame()) {
      ::SetForegroundWindow(pFrame->GetSafeHwnd());
      pFrame->ActivateFrame();
    }
  }
  return 1;
}

// ---- Window -----------------------------------------------------------------

void CGuidLine::OnInitialUpdate() {
  const BOOL bRevising = IsRevising();
  if (!LoadBitmapResource(&m_hDib, bRevising ? IDB_REVISING_GUIDELINES : IDB_PROOFREADING_GUIDELINES))
    CloseViewFrame(this);
  // One button id serves both screens; the stage decides its pictures here and its action in
  // OnExplain.
  m_btnExplain.LoadBitmaps(IDC_GUIDELINE_EXPLAIN, this, m_pPalette, bRevising ? IDB_EXPLAIN_UP : IDB_HANDBOOK_UP,
                           bRevising ? IDB_EXPLAIN_DOWN : IDB_HANDBOOK_DOWN);
  // In client pixels. ShowGuideline invalidates this rectangle and OnDraw wraps the text inside
  // it.
  m_rcGuideline = {12, 12, 352, 102};
  m_clrWindow = ::GetSysColor(COLOR_WINDOW);
  m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_brushBackground.CreateSolidBrush(m_clrWindow);

  CGuidDoc* pDoc = GetDocument();
  // ReadGuidelinesFile puts up a message for a file it cannot open, so testing first keeps a
  // missing file quiet here. LoadGuidelines makes no such test.
  if (!pDoc->m_strGuidelinesFile.IsEmpty() && FileExists(g_strLessonPromptDir + pDoc->m_strGuidelinesFile))
    pDoc->ReadGuidelinesFile();
  IntToText(pDoc->m_nGuidelineCount, m_szGuidelineCount);

  CRect rcClient;
  GetClientRect(&rcClient);
  const CRect rcPane(kMargin, kDraftPaneTop, rcClient.Width() - kMargin, kDraftPaneBottom);
  if (m_wndDraft.Create(kDraftPaneStyle, rcPane, this, IDC_GUIDELINE_DRAFT)) {
    const CString strDraft = pDoc->GetPathName();
    if (m_wndDraft.LoadFile(strDraft, FALSE) == CTextPane::kUnreadable) {
      // Not a document the pane can read (or not readable at all): the file
      // is left as it is, and the pane shows nothing and takes no typing.
      m_bDraftUnreadable = TRUE;
      // The read-only bit is passed at creation, so the pane is made anew in the same place with
      // the same id. Destroying the first one also drops whatever it had loaded of the draft.
      m_wndDraft.DestroyWindow();
      m_wndDraft.Create(kDraftPaneStyle | kReadOnlyControlBit, rcPane, this, IDC_GUIDELINE_DRAFT);
      m_wndDraft.m_bReadOnly = TRUE;
    }
  }

  if (CFrameWnd* pFrame = GetParentFrame())
    pFrame->SetWindowText(bRevising ? "Revising: Guidelines" : "Proofreading: Guidelines");
  // Told once the window carries its title, over the screen it is about.
  if (m_bDraftUnreadable) AfxMessageBox(DraftUnreadableMessage(pDoc->GetPathName()), MB_OK | MB_ICONEXCLAMATION);
  // MFC's initial update leads to OnUpdate and from there to ShowGuideline, so the count text, the
  // guideline rectangle and the pane have to be ready by now.
  CBitForm::OnInitialUpdate();
  // Posted, not sent, so the menu text is changed once the message loop runs again, after the
  // frame has finished loading and its menu can be in place.
  PostMessage(WM_UPDATE_HANDBOOK_MENU, 0, 0);
  // The pane takes the focus once the frame shows (OnActivateView); a
  // hidden frame given the focus now would be made the active child before
  // its menu is known, and the main window would keep the old menu.
  CFrameWnd* pOwnFrame = GetParentFrame();
  if (m_wndDraft.GetSafeHwnd() != nullptr && pOwnFrame != nullptr && pOwnFrame->IsWindowVisible())
    m_wndDraft.SetFocus();

  CShellApp* pApp = GetShellApp();
  CFrameWnd* pFrame = GetParentFrame();
  if (pApp != nullptr && pFrame != nullptr)
    pFrame->SetWindowPos(nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                         pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);

  // Measured again, because the frame may just have changed size.
  GetClientRect(&rcClient);
  const int cw = rcClient.Width();
  const int ch = rcClient.Height();
  CRect rcButton;
  // These are screen coordinates, but just the width and height are used, so they need no
  // conversion.
  m_btnExplain.GetWindowRect(&rcButton);
  const int bw = rcButton.Width();
  const int bh = rcButton.Height();
  // Keeps the button 10 pixels from the right edge and 5 from the bottom: in a client area of 600
  // by 400, a button of 80 by 30 goes to (510, 365).
  m_btnExplain.MoveWindow(cw - bw - 10, ch - bh - 5, bw, bh);
  m_btnExplain.EnableWindow(TRUE);
  if (CWnd* pLabel = GetDlgItem(IDC_GUIDELINE_LABEL)) {
    CRect rcLabel;
    pLabel->GetWindowRect(&rcLabel);
    // In the same example the label starts at 12 and is 496 wide, so it ends at 508, two pixels
    // short of the button.
    pLabel->MoveWindow(kMargin, ch - bh - 5, cw - bw - 24, rcLabel.Height());
  }
}

void CGuidLine::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  CBitForm::OnUpdate(pSender, lHint, pHint);
  CGuidDoc* pDoc = GetDocument();
  // Without this test an empty list would make ShowGuideline leave for the next stage as soon as
  // the screen opened.
  if (pDoc->m_nGuidelineCount > 0)
    ShowGuideline(pDoc->m_nCurrentGuideline);
  else
    pDoc->m_nCurrentGuideline = 0;
}

void CGuidLine::OnDraw(CDC* pDC) {
  // The picture starts 10 pixels to the right of the guideline rectangle, which ends at 352.
  DrawDib(pDC, m_hDib, 362, IsRevising() ? 30 : 2);
  LOGFONTA lf{};
  if (CShellFrame* pMain = GetShellFrame()) {
    // At 96 dots per inch this gives 96 * 11.9 / 72 = 15.87, cut to 15. The assignments change the
    // main frame's own m_lfText; the copy is taken after them.
    pMain->m_lfText.lfHeight = static_cast<LONG>(pDC->GetDeviceCaps(LOGPIXELSY) * kGuidelinePoints / 72);
    pMain->m_lfText.lfWidth = 0;
    pMain->m_lfText.lfQuality = DRAFT_QUALITY;
    lf = pMain->m_lfText;
  } else {
    lf.lfHeight = static_cast<LONG>(pDC->GetDeviceCaps(LOGPIXELSY) * kGuidelinePoints / 72);
    lf.lfQuality = DRAFT_QUALITY;
    lstrcpyA(lf.lfFaceName, "Times New Roman");
  }
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font);
  pDC->SetBkColor(m_clrWindow);
  pDC->SetTextColor(m_clrText);
  CGuidDoc* pDoc = GetDocument();
  const int n = pDoc->m_nCurrentGuideline;
  // With no guidelines the rectangle stays blank. The index is also held against the array itself,
  // since that is what is read.
  if (pDoc->m_nGuidelineCount > 0 && n >= 0 && n < pDoc->m_astrGuidelines.GetSize()) {
    RECT rc = m_rcGuideline;
    pDC->DrawText(pDoc->m_astrGuidelines[n], &rc, DT_WORDBREAK);
  }
  // The old font goes back in before the local CFont is destroyed, as GDI does not delete a font
  // that is still selected.
  pDC->SelectObject(pOld);
}

void CGuidLine::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bMe = bActivate && pActivateView == this;
  // Reports the stage noted when the view was constructed, since the globals it came from may have
  // changed by then.
  if (bMe) ReportStageActivated(this, m_nStageGroup, m_nStage);
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bMe) AskFrameForHint(this);
  if (m_wndDraft.GetSafeHwnd() != nullptr) m_wndDraft.SetFocus();
}

LRESULT CGuidLine::OnGetStatusHint(WPARAM, LPARAM lParam) {
  LoadHint(lParam, IsRevising() ? IDS_HINT_REVISING : IDS_HINT_PROOFREADING);
  return 0;
}

// Changes the item's text and keeps its id, so the command still reaches the frame's
// OnOpenHandbook in both stages. If the main window has no menu, or no popup at that position,
// nothing is changed.
LRESULT CGuidLine::OnUpdateHandbookMenu(WPARAM, LPARAM) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr) return 0;
  HMENU hMenu = ::GetMenu(pMain->GetSafeHwnd());
  if (hMenu == nullptr) return 0;
  HMENU hPopup = ::GetSubMenu(hMenu, kGuidelinesMenuPosition);
  if (hPopup == nullptr) return 0;
  ::ModifyMenuA(hPopup, ID_OPEN_HANDBOOK, MF_BYCOMMAND | MF_STRING, ID_OPEN_HANDBOOK,
                IsRevising() ? "Show &Explanation" : "&Open Handbook");
  return 0;
}

HBRUSH CGuidLine::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The brush handed back stays owned by the view. It is a member because Windows goes on using it
  // after this handler returns.
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkColor(m_clrWindow);
    pDC->SetTextColor(m_clrText);
    return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
  }
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---- Explain and help -------------------------------------------------------

LRESULT CGuidLine::OnExplainMessage(WPARAM, LPARAM) {
  OnExplain();
  return 0;
}

void CGuidLine::OnExplain() {
  CGuidDoc* pDoc = GetDocument();
  const int n = pDoc->m_nCurrentGuideline;
  // The explanations are a separate array that may be shorter than the guidelines, so a guideline
  // can be without one. Revising then opens the dialog with no text, and Proofreading does
  // nothing.
  const bool bHasExplanation = n >= 0 && n < pDoc->m_astrExplanations.GetSize();
  if (IsRevising()) {
    CExplanationDlg dlg;
    if (bHasExplanation) dlg.m_strText = pDoc->m_astrExplanations[n];
    CRect rc;
    m_wndDraft.GetWindowRect(&rc);
    // The dialog covers the pane less 2 pixels on each side: a pane of 576 by 243 gives 572 by
    // 239.
    rc.DeflateRect(2, 2);
    dlg.SetPlacement(rc);
    dlg.DoModal();
    if (m_wndDraft.GetSafeHwnd() != nullptr) m_wndDraft.SetFocus();
    return;
  }
  if (!bHasExplanation) return;
  // In Proofreading the explanation entry is not shown as text; it is turned into the context
  // number of a handbook topic.
  const UINT nTopic = GuidelineHelpContext(pDoc->m_astrExplanations[n]);
  CShellApp* pApp = GetShellApp();
  CWnd* pMain = AfxGetMainWnd();
  if (pApp == nullptr || pMain == nullptr) return;
  const CString strPath = GetHelpFolder(pApp->Roots()) + kHandbookFile;
  if (!::WinHelpA(pMain->GetSafeHwnd(), strPath, HELP_CONTEXT, nTopic))
    AfxMessageBox("The handbook could not be opened:\r\n" + strPath, MB_OK | MB_ICONEXCLAMATION);
  // The button clicked took the keyboard: the draft has it back, here and
  // when the handbook's window closes (the draft's first click would
  // otherwise only give it the focus, and keys would press the button).
  if (m_wndDraft.GetSafeHwnd() != nullptr) m_wndDraft.SetFocus();
}

void CGuidLine::OnAssignmentHelp() { ShowHelpContext(GuidelinesHelpTopic(IsRevising(), CurrentAssignment())); }

// ---- Spelling, font and paragraphs ------------------------------------------

LRESULT CGuidLine::OnGuidelineSpelling(WPARAM, LPARAM) {
  if (m_wndDraft.GetSafeHwnd() == nullptr) return 0;
  // The checker is given the view, not the pane. The view hands the text messages listed in its
  // map on to the pane through OnForwardToDraft.
  RunSpellCheck(this, m_pSpellDlg);
  return 0;
}

LRESULT CGuidLine::OnForwardToDraft(WPARAM wParam, LPARAM lParam) {
  if (m_wndDraft.GetSafeHwnd() == nullptr) return 0;
  // One handler serves six messages, and its arguments do not tell which one came, so the number
  // is taken from the message being handled.
  const MSG* pMsg = GetCurrentMessage();
  return m_wndDraft.SendMessage(pMsg->message, wParam, lParam);
}

BOOL CGuidLine::SelectRange(int nStart, int nEnd) {
  if (m_wndDraft.GetSafeHwnd() == nullptr) return FALSE;
  // A range ending exactly at the end of the text is accepted: with 10 characters an nEnd of 10
  // passes and 11 is refused, leaving the selection as it was.
  if (m_wndDraft.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0) < nEnd) return FALSE;
  SelectionPair sel{nStart, nEnd};
  m_wndDraft.SendMessage(RTM_SET_SELECTION, TRUE, reinterpret_cast<LPARAM>(&sel));
  return TRUE;
}

void CGuidLine::ReplaceSelection(const CString& strText) {
  if (m_wndDraft.GetSafeHwnd() == nullptr) return;
  if (strText.IsEmpty()) {
    // An empty insertion would leave the word in place: the word goes.
    SelectionPair sel{0, 0};
    m_wndDraft.SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&sel));
    if (sel.start != sel.end) m_wndDraft.SendMessage(WM_CLEAR, 0, 0);
    return;
  }
  // Longer text is cut to 99 characters without notice. The record starts zeroed and has room for
  // 100, so the text keeps its end mark.
  const int n = strText.GetLength() < kMaxReplacementChars ? strText.GetLength() : kMaxReplacementChars;
  struct {
    int32_t length;
    char text[kMaxReplacementChars + 1];
  } record{};
  record.length = n;
  std::memcpy(record.text, static_cast<LPCTSTR>(strText), static_cast<size_t>(n));
  m_wndDraft.SendMessage(RTM_INSERT_TEXT, TRUE, reinterpret_cast<LPARAM>(&record));
}

void CGuidLine::OnParagraphFormat() {
  if (m_wndDraft.GetSafeHwnd() == nullptr) return;
  CParagraphFormatDlg dlg(&m_wndDraft, nullptr);
  dlg.DoModal();
}

void CGuidLine::OnFormatFont() {
  if (m_wndDraft.GetSafeHwnd() == nullptr) return;
  uint32_t uniform = 0;
  const auto bits =
      static_cast<uint32_t>(m_wndDraft.SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&uniform)));
  // A style counts as on if its bit is set in both values. With bits 3 and uniform 1, bold is on
  // and italic is off, so a style missing from the uniform mask starts unticked in the dialog.
  auto on = [&](uint32_t bit) { return (uniform & bit) != 0 && (bits & bit) != 0; };
  const bool bBold = on(kBoldBit), bItalic = on(kItalicBit), bUnderline = on(kUnderlineBit),
             bStrike = on(kStrikeoutBit);
  const CString strOldFace = m_lfDraft.lfFaceName;
  const auto color = static_cast<COLORREF>(m_wndDraft.SendMessage(RTM_GET_TEXT_COLOR, 0, 0));
  m_wndDraft.SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&m_lfDraft));
  // The dialog starts from the styles worked out above, which replace those in the font record the
  // pane returned.
  m_lfDraft.lfWeight = bBold ? kBoldWeight : kNormalWeight;
  m_lfDraft.lfItalic = bItalic ? 1 : 0;
  m_lfDraft.lfUnderline = bUnderline ? 1 : 0;
  m_lfDraft.lfStrikeOut = bStrike ? 1 : 0;
  // A second copy of the pane's font, because the dialog works on m_lfDraft; the size comparison
  // below needs the size as it was before.
  LOGFONTA current{};
  m_wndDraft.SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&current));

  CFontDialog dlg(&m_lfDraft, CF_SCREENFONTS | CF_EFFECTS | CF_FORCEFONTEXIST, nullptr, AfxGetMainWnd());
  dlg.m_cf.rgbColors = color;
  // Cancel leaves here, before the pane has been sent a single change.
  if (dlg.DoModal() != IDOK) return;
  LOGFONTA chosen{};
  dlg.GetCurrentFont(&chosen);
  m_lfDraft = chosen;
  if (strOldFace != chosen.lfFaceName)
    m_wndDraft.SendMessage(RTM_SET_FONT_FACE, TRUE, reinterpret_cast<LPARAM>(&chosen));
  // Sent if the size differs, so pressing OK without touching it sends no size. Heights of -16 and
  // 16 count as the same.
  if (Magnitude(chosen.lfHeight) != Magnitude(current.lfHeight))
    m_wndDraft.SendMessage(RTM_SET_TEXT_SIZE, TRUE, Magnitude(chosen.lfHeight));
  // The message toggles, so it must go out just when the choice differs from the starting state;
  // sending it regardless would undo a style that was left alone. A weight other than 700 counts
  // as not bold.
  if ((chosen.lfWeight == kBoldWeight) != bBold) m_wndDraft.SendMessage(RTM_TOGGLE_STYLES, TRUE, kBoldBit);
  if ((chosen.lfItalic != 0) != bItalic) m_wndDraft.SendMessage(RTM_TOGGLE_STYLES, TRUE, kItalicBit);
  if ((chosen.lfStrikeOut != 0) != bStrike) m_wndDraft.SendMessage(RTM_TOGGLE_STYLES, TRUE, kStrikeoutBit);
  if ((chosen.lfUnderline != 0) != bUnderline) m_wndDraft.SendMessage(RTM_TOGGLE_STYLES, TRUE, kUnderlineBit);
  m_wndDraft.SendMessage(RTM_SET_TEXT_COLOR, TRUE, static_cast<LPARAM>(dlg.GetColor()));
}

// ---- Saving -------------------------------------------------------------------

void CGuidLine::SaveDraft(const CString& strPath) {
  if (strPath.IsEmpty()) return;
  // Throws instead of returning, so that the document reports a failed save and does not mark
  // itself unchanged with nothing written.
  if (m_wndDraft.GetSafeHwnd() == nullptr) AfxThrowFileException(CFileException::generic, -1, strPath);
  // The control counts itself unchanged once it has written its document,
  // even when the file could not be put in place after: the change is kept
  // then, so the next save (the window's close) still writes it.
  const BOOL bModified = m_wndDraft.IsModified();
  try {
    SaveControlToFile(m_wndDraft.GetSafeHwnd(), strPath, true);
  } catch (CException*) {
    // A pane that was unchanged before the save is not marked. The same exception then goes on to
    // the caller, which reports and deletes it.
    if (bModified) MarkDraftModified(TRUE);
    throw;
  }
}

// The document calls this with FALSE when the student closes without saving, and with the earlier
// state after a copy, so that writing a copy does not pass for saving the draft.
void CGuidLine::MarkDraftModified(BOOL bModified) {
  if (m_wndDraft.GetSafeHwnd() != nullptr) m_wndDraft.SendMessage(EM_SETMODIFY, bModified, 0);
}

void CGuidLine::SaveDraftText(const CString& strPath) {
  if (m_wndDraft.GetSafeHwnd() == nullptr) AfxThrowFileException(CFileException::generic, -1, strPath);
  const auto nLength = static_cast<int32_t>(m_wndDraft.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
  // One character more than the text, for an end mark; an empty draft still gets a buffer of one
  // and leads to an empty file.
  std::vector<char> chars(static_cast<size_t>(nLength > 0 ? nLength : 0) + 1, '\0');
  TextRangeRequest range{0, nLength, chars.data()};
  if (nLength > 0) m_wndDraft.SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&range));
  // Paragraphs end in CR inside the pane; a text file's lines end in CR LF.
  std::string bytes;
  bytes.reserve(static_cast<size_t>(nLength) + 64);
  for (int32_t i = 0; i < nLength; ++i) {
    bytes += chars[static_cast<size_t>(i)];
    // Adds LF to a CR that has none, including one at the very end: "A", CR, "B" grows from 3
    // characters to 4, while a CR LF already there stays as it is.
    if (chars[static_cast<size_t>(i)] == '\r' && (i + 1 >= nLength || chars[static_cast<size_t>(i) + 1] != '\n'))
      bytes += '\n';
  }
  // The text is complete in memory before the file is touched. It holds the characters alone,
  // without fonts or paragraph formats.
  WriteFileSafely(strPath, [&](CFile& file) { file.Write(bytes.data(), static_cast<UINT>(bytes.size())); });
}
