// The word processor's view (see TextEditView.h). Printing is in
// TextEditViewPrint.cpp.
#include "wordprocessor/windows/TextEditView.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/windows/DibDoc.h"
#include "base/windows/PanelFrames.h"
#include "base/windows/SwitchView.h"
#include "linguistics/windows/SpellCheckDlg.h"
#include "wordprocessor/windows/FindReplaceDlg.h"
#include "wordprocessor/windows/ParagraphFormatDlg.h"
#include "wordprocessor/RichText.h"
#include "wordprocessor/windows/TextEditDoc.h"

// Makes the view's own window the rich text control, so text, selection and undo live in the
// control and the view works by sending it messages or by calling the engine on the document
// handle it returns. OnInitialUpdate sets up font, page and margins, then clears the change state.
// From then on the engine's change count flows through SyncModifiedFlag into the framework
// document's modified flag, which the save and close code reads. WinVersion selects between two
// ways of tracking changes, and both must stay in step with SetModified. The dialogs reach the
// text through the same selection and replacement methods.
IMPLEMENT_DYNCREATE(CTextEditView, CView)

namespace {
// The control style bits of a word-processor view (multi-line, scrolling
// both ways, keeping its selection shown).
constexpr DWORD kViewControlStyle = 0x1C4;
// Control flags the initial update clears.
constexpr LRESULT kClearSmartQuotes = 0x2;
constexpr LRESULT kClearPageFollowsView = 0x10;
constexpr LRESULT kClearScaled = 0x8000;
// Margins are given to the control at 96 pixels per inch on every screen.
constexpr double kMarginPixelsPerInch = 96.0;
// The engine's redraw draw mode.
constexpr int32_t kRedraw = 1;
// RTM_MOVE_CARET modes.
constexpr WPARAM kCaretToTextStart = 2;
// RTM_GET_TEXT_HANDLE format: plain text.
constexpr WPARAM kPlainTextFormat = 4;
// Style bits of RTM_TOGGLE_STYLES / RTM_GET_STYLES.
constexpr uint32_t kBoldBit = 0x1;
constexpr uint32_t kItalicBit = 0x2;
constexpr uint32_t kUnderlineBit = 0x4;
constexpr uint32_t kStrikeoutBit = 0x800;
constexpr LONG kBoldWeight = 700;
constexpr LONG kNormalWeight = 400;
}  // namespace

BEGIN_MESSAGE_MAP(CTextEditView, CView)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_MESSAGE(WM_GOTO_TEXT_START, OnGotoTextStart)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
  ON_COMMAND(ID_EDIT_FIND, OnEditFind)
  ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
  ON_COMMAND(ID_FORMAT_FONT, OnFormatFont)
  ON_COMMAND(ID_PARAGRAPH_FORMAT, OnParagraphFormat)
  ON_COMMAND(ID_SPELL_CHECK, OnSpellCheck)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSelection)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSelection)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateNeedText)
  ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateNeedText)
END_MESSAGE_MAP()

CTextEditView::CTextEditView()
    : m_rcPage{0, 0, 450, 600},
      m_dMarginLeft(1.25),
      m_dMarginTop(1.0),
      m_dMarginRight(1.25),
      m_dMarginBottom(1.0),
      m_logFont{},
      m_pSpellDlg(nullptr),
      m_bReadOnly(0) {}

CTextEditView::~CTextEditView() = default;

CTextEditDoc* CTextEditView::GetDocument() const { return static_cast<CTextEditDoc*>(m_pDocument); }

// Without an application object the answer is 0, which takes the branches for older versions.
WORD CTextEditView::WinVersion() {
  const CShellApp* pApp = GetShellApp();
  return pApp != nullptr ? pApp->m_wWinVersion : 0;
}

SelectionPair CTextEditView::GetSelection() const {
  // Starts as an empty selection at offset 0, so callers have defined values even if the control
  // fills nothing in.
  SelectionPair sel{0, 0};
  ::SendMessageA(m_hWnd, RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&sel));
  return sel;
}

int CTextEditView::GetTextLength() const { return static_cast<int>(::SendMessageA(m_hWnd, RTM_GET_TEXT_LENGTH, 0, 0)); }

MemRef CTextEditView::GetEngineDocument() const {
  return reinterpret_cast<MemRef>(::SendMessageA(m_hWnd, RTM_GET_DOCUMENT, 0, 0));
}

// ---- Window ----------------------------------------------------------------

BOOL CTextEditView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.hInstance = AfxGetInstanceHandle();
  // The window is created with the control's class, which is why messages sent to m_hWnd reach the
  // text directly and no child window exists.
  cs.lpszClass = TEXT_CONTROL_CLASS;
  // A plain visible child (with or without a border) becomes the full
  // editing control; any other style was chosen on purpose and stays.
  if ((cs.style & ~static_cast<DWORD>(WS_BORDER)) == (WS_CHILD | WS_VISIBLE))
    cs.style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | kViewControlStyle | (cs.style & WS_BORDER);
  return CView::PreCreateWindow(cs);
}

// Nothing is drawn here because the control paints itself. OnPaint and OnEraseBkgnd go to CWnd,
// which passes the messages on to the control's window procedure; CView's OnPaint would call this
// empty method instead.
void CTextEditView::OnDraw(CDC*) {}
void CTextEditView::OnPaint() { CWnd::OnPaint(); }
BOOL CTextEditView::OnEraseBkgnd(CDC* pDC) { return CWnd::OnEraseBkgnd(pDC); }

// Reads the flags, drops the given bit and writes the rest back, so other flags survive: 0x12 with
// flag 0x2 becomes 0x10.
void CTextEditView::ClearControlFlag(LRESULT flag) {
  const LRESULT flags = SendMessage(RTM_GET_CONTROL_FLAGS);
  SendMessage(RTM_SET_CONTROL_FLAGS, TRUE, flags & ~flag);
}

void CTextEditView::OnInitialUpdate() {
  // Undo stays off until the setup is done, so the user cannot undo the initial font, page or
  // spacing.
  SendMessage(RTM_ENABLE_UNDO, 0);
  // Must come before SetFontFace, which changes only the face name in m_logFont and sends the
  // whole structure back.
  SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&m_logFont));
  SetFontFace("Arial");
  ClearControlFlag(kClearSmartQuotes);
  ClearControlFlag(kClearPageFollowsView);
  SendMessage(RTM_SET_PAGE_RECT, TRUE, reinterpret_cast<LPARAM>(&m_rcPage));
  ClearControlFlag(kClearScaled);
  // Margins are held in inches and sent as left, top, right, bottom in pixels: 1.25 becomes 120
  // and 1.0 becomes 96.
  int32_t margins[4] = {static_cast<int32_t>(m_dMarginLeft * kMarginPixelsPerInch),
                        static_cast<int32_t>(m_dMarginTop * kMarginPixelsPerInch),
                        static_cast<int32_t>(m_dMarginRight * kMarginPixelsPerInch),
                        static_cast<int32_t>(m_dMarginBottom * kMarginPixelsPerInch)};
  SendMessage(RTM_SET_MARGINS, TRUE, reinterpret_cast<LPARAM>(margins));
  // Only an empty text is given double spacing; one that already has content keeps its own.
  if (GetTextLength() == 0) CRichText::SetSpacing(m_hWnd, TRUE);
  CView::OnInitialUpdate();
  SendMessage(RTM_ENABLE_UNDO, 1);
  // The setup above must not count as an edit, or an untouched document would ask to be saved.
  // Older versions also need the engine's count put back to zero.
  SendMessage(EM_SETMODIFY, 0);
  if (WinVersion() < kModifyByRecordVersion) SetDocChangeCount(GetEngineDocument(), 0);
}

// ---- Operations ------------------------------------------------------------

BOOL CTextEditView::SelectRange(int nStart, int nEnd) {
  // A range ending past the text is refused and the selection stays as it was; an end equal to the
  // length is allowed. The start is not checked.
  if (GetTextLength() < nEnd) return FALSE;
  SelectionPair sel{nStart, nEnd};
  SendMessage(RTM_SET_SELECTION, TRUE, reinterpret_cast<LPARAM>(&sel));
  return TRUE;
}

void CTextEditView::ScrollToCaret() {
  MemRef doc = GetEngineDocument();
  if (doc == nullptr) return;
  ScrollSelectionIntoView(doc, -1, 0, 0, true, kRedraw);
  // Read after the scroll, so the thumb is set to where the text now stands.
  int16_t h = 0, v = 0, maxH = 0, maxV = 0;
  GetScrollValues(doc, &h, &v, &maxH, &maxV);
  SetScrollPos(SB_VERT, v, TRUE);
}

// The whole string goes in, however long (a longer one used to be cut at 99
// characters).
void CTextEditView::InsertText(LPCSTR lpszText) {
  const size_t n = lpszText != nullptr ? std::strlen(lpszText) : 0;
  // The control takes one block: a 32-bit length, the characters and a closing zero. "abc" gives
  // the number 3 followed by four bytes, 8 in all. A null string is sent as length 0.
  std::vector<char> record(sizeof(int32_t) + n + 1, '\0');
  const int32_t length = static_cast<int32_t>(n);
  std::memcpy(record.data(), &length, sizeof length);
  if (n > 0) std::memcpy(record.data() + sizeof length, lpszText, n);
  SendMessage(RTM_INSERT_TEXT, TRUE, reinterpret_cast<LPARAM>(record.data()));
}

int CTextEditView::ReplaceSelectionText(LPCSTR lpszText) {
  // The length is taken before and after, so the result is the signed growth of the text:
  // replacing "cat" with "horse" answers 2, deleting it answers -3. The Replace dialog shifts its
  // search range and position by this amount.
  const int before = GetTextLength();
  if (lpszText == nullptr || *lpszText == '\0') {
    // An empty replacement deletes the selection (an empty insertion would
    // leave it in place).
    const SelectionPair sel = GetSelection();
    if (sel.start != sel.end) SendMessage(WM_CLEAR);
  } else {
    InsertText(lpszText);
  }
  Invalidate();
  // Paints at once instead of waiting for the next paint message.
  UpdateWindow();
  return GetTextLength() - before;
}

void CTextEditView::SetFontFace(LPCSTR lpszFace) {
  std::strncpy(m_logFont.lfFaceName, lpszFace, sizeof m_logFont.lfFaceName - 1);
  // strncpy adds no zero when the name fills the space it is given, so the last byte is set by
  // hand; longer names are cut.
  m_logFont.lfFaceName[sizeof m_logFont.lfFaceName - 1] = '\0';
  SendMessage(RTM_SET_FONT, TRUE, reinterpret_cast<LPARAM>(&m_logFont));
}

void CTextEditView::SetModified(BOOL bModified) {
  SendMessage(EM_SETMODIFY, bModified);
  // Newer versions need only the control's flag; older ones must also have the engine's count
  // adjusted below.
  if (WinVersion() >= kModifyByRecordVersion) return;
  MemRef doc = GetEngineDocument();
  if (doc == nullptr) return;
  // Clearing zeroes the count. Setting raises it only from zero, so a count of 5 stays 5.
  if (!bModified)
    SetDocChangeCount(doc, 0);
  else if (GetDocChangeCount(doc) == 0)
    SetDocChangeCount(doc, 1);
}

void CTextEditView::SyncModifiedFlag() {
  SendMessage(EM_GETMODIFY);
  MemRef doc = GetEngineDocument();
  CDocument* pDoc = CView::GetDocument();
  // The engine's count decides: above zero marks the document modified, and a missing engine
  // document counts as unmodified.
  if (pDoc != nullptr) pDoc->SetModifiedFlag(doc != nullptr && GetDocChangeCount(doc) > 0);
}

BOOL CTextEditView::IsDocModified() {
  // The framework's flag may lag behind the control, so it is refreshed before being read; asking
  // therefore also updates the document.
  SyncModifiedFlag();
  CDocument* pDoc = CView::GetDocument();
  return pDoc != nullptr && pDoc->IsModified();
}

// ---- Activation: the look-up word ------------------------------------------

void CTextEditView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CShellApp* pApp = GetShellApp();
  if (!bActivate && pDeactiveView == this && pApp != nullptr) {
    // Cleared before the selection is looked at, so leaving the view with nothing selected does
    // not keep an earlier word.
    pApp->m_strLookupWord.Clear();
    SelectionPair sel = GetSelection();
    if (sel.start != sel.end) {
      auto hText = reinterpret_cast<HGLOBAL>(SendMessage(RTM_GET_TEXT_HANDLE, kPlainTextFormat, reinterpret_cast<LPARAM>(&sel)));
      if (hText != nullptr) {
        const char* p = static_cast<const char*>(::GlobalLock(hText));
        // The block's size bounds the scan below, in case the text has no closing zero.
        const size_t size = ::GlobalSize(hText);
        if (p != nullptr) {
          // Takes the characters up to the first white space: "old house" gives "old". A selection
          // that begins with a space gives nothing, and the word stays empty.
          size_t n = 0;
          while (n < size && p[n] != '\0' && !std::isspace(static_cast<unsigned char>(p[n]))) ++n;
          if (n > 0) pApp->m_strLookupWord.Set(CString(p, static_cast<int>(n)));
          ::GlobalUnlock(hText);
        }
        ::GlobalFree(hText);
      }
    }
  }
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---- Scrolling -------------------------------------------------------------

void CTextEditView::ThumbScroll(bool bVertical, UINT nPos) {
  MemRef doc = GetEngineDocument();
  if (doc == nullptr) return;
  int16_t h = 0, v = 0, maxH = 0, maxV = 0;
  // The current offsets are needed because the engine scrolls both axes at once: the axis not
  // being dragged is passed back unchanged.
  GetScrollValues(doc, &h, &v, &maxH, &maxV);
  const int pos = static_cast<int>(nPos);
  if (bVertical)
    ScrollToPosition(doc, h, pos, true, kRedraw);
  else
    ScrollToPosition(doc, pos, v, true, kRedraw);
  const int bar = bVertical ? SB_VERT : SB_HORZ;
  int lo = 0, hi = 0;
  ::GetScrollRange(m_hWnd, bar, &lo, &hi);
  const int docMax = bVertical ? maxV : maxH;
  // The range is widened before the thumb is placed, since Windows limits a thumb position to its
  // range. With a range of 0 to 100, a document maximum of 150 and position 180, it becomes 0 to
  // 180. No redraw is asked for here because SetScrollPos does it.
  SetScrollRange(bar, std::min(lo, pos), std::max({hi, docMax, pos}), FALSE);
  SetScrollPos(bar, pos, TRUE);
}

void CTextEditView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Only the release of a dragged thumb is handled by the view; line, page and tracking codes go
  // on to the control.
  if (nSBCode == SB_THUMBPOSITION)
    ThumbScroll(true, nPos);
  else
    Default();
}

void CTextEditView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (nSBCode == SB_THUMBPOSITION)
    ThumbScroll(false, nPos);
  else
    Default();
}

LRESULT CTextEditView::OnGotoTextStart(WPARAM, LPARAM) {
  if (GetTextLength() != 0) SendMessage(RTM_MOVE_CARET, kCaretToTextStart, 0);
  return 0;
}

// ---- Edit commands ---------------------------------------------------------

void CTextEditView::OnEditCopy() { SendMessage(WM_COPY); }
void CTextEditView::OnEditCut() {
  // A read-only view ignores the commands that change text, while Copy and Select All still work.
  if (!m_bReadOnly) SendMessage(WM_CUT);
}
void CTextEditView::OnEditPaste() {
  if (!m_bReadOnly) SendMessage(WM_PASTE);
}
void CTextEditView::OnEditUndo() {
  if (!m_bReadOnly) SendMessage(RTM_UNDO);
}
void CTextEditView::OnSelectAll() { SendMessage(RTM_SELECT_ALL, TRUE); }

void CTextEditView::OnUpdateNeedSelection(CCmdUI* pCmdUI) {
  const SelectionPair sel = GetSelection();
  pCmdUI->Enable(sel.start != sel.end);
}
void CTextEditView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(SendMessage(RTM_CAN_PASTE) != 0); }
void CTextEditView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  // Newer versions ask the control whether it can undo; older ones go by the engine's change
  // count.
  if (WinVersion() >= kModifyByRecordVersion) {
    pCmdUI->Enable(SendMessage(EM_CANUNDO) != 0);
  } else {
    MemRef doc = GetEngineDocument();
    pCmdUI->Enable(doc != nullptr && GetDocChangeCount(doc) > 0);
  }
}
void CTextEditView::OnUpdateNeedText(CCmdUI* pCmdUI) { pCmdUI->Enable(GetTextLength() != 0); }

void CTextEditView::OnEditFind() {
  // The constructor records the selection as it is now, and that fixes the range searched for as
  // long as this modal dialog is open.
  CFindReplaceDlg dlg(this, IDD_FIND, this);
  dlg.DoModal();
}

void CTextEditView::OnEditReplace() {
  CFindReplaceDlg dlg(this, IDD_REPLACE, this);
  dlg.DoModal();
}

void CTextEditView::OnParagraphFormat() {
  // The view is passed twice: as the control to format and as the dialog's parent.
  CParagraphFormatDlg dlg(this, this);
  dlg.DoModal();
}

// ---- Font ------------------------------------------------------------------

void CTextEditView::OnFormatFont() {
  uint32_t uniform = 0;
  const uint32_t bits = static_cast<uint32_t>(SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&uniform)));
  // A style counts as on only when its bit is set in both masks: bits 0x5 with uniform 0x4 gives
  // underline but not bold.
  auto on = [&](uint32_t bit) { return (uniform & bit) != 0 && (bits & bit) != 0; };
  const bool bBold = on(kBoldBit), bItalic = on(kItalicBit), bUnderline = on(kUnderlineBit), bStrike = on(kStrikeoutBit);

  const CString strFaceBefore = m_logFont.lfFaceName;
  const COLORREF color = static_cast<COLORREF>(SendMessage(RTM_GET_TEXT_COLOR));
  SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&m_logFont));
  m_logFont.lfItalic = bItalic ? 1 : 0;
  m_logFont.lfWeight = bBold ? kBoldWeight : kNormalWeight;
  m_logFont.lfUnderline = bUnderline ? 1 : 0;
  m_logFont.lfStrikeOut = bStrike ? 1 : 0;
  // A second, untouched copy for comparing the size afterwards, since m_logFont is adjusted and
  // handed to the dialog.
  LOGFONTA before{};
  SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&before));

  CFontDialog dlg(&m_logFont, CF_SCREENFONTS | CF_EFFECTS | CF_FORCEFONTEXIST, nullptr, AfxGetMainWnd());
  dlg.m_cf.rgbColors = color;
  // On Cancel nothing has been sent to the control, so the text keeps its format.
  if (dlg.DoModal() != IDOK) return;
  LOGFONTA chosen{};
  dlg.GetCurrentFont(&chosen);
  m_logFont = chosen;

  if (strFaceBefore != chosen.lfFaceName) SendMessage(RTM_SET_FONT_FACE, TRUE, reinterpret_cast<LPARAM>(&chosen));
  // A font height may be negative (character height) or positive (cell height), so only magnitudes
  // are compared: -16 and 16 count as no change.
  if (std::abs(chosen.lfHeight) != std::abs(before.lfHeight)) SendMessage(RTM_SET_TEXT_SIZE, TRUE, std::abs(chosen.lfHeight));
  // These messages flip a style, so each is sent only when the choice differs from the state
  // before; sending one for an unchanged style would turn it the wrong way. Only weight 700 counts
  // as bold.
  if ((chosen.lfWeight == kBoldWeight) != bBold) SendMessage(RTM_TOGGLE_STYLES, TRUE, kBoldBit);
  if ((chosen.lfItalic != 0) != bItalic) SendMessage(RTM_TOGGLE_STYLES, TRUE, kItalicBit);
  if ((chosen.lfStrikeOut != 0) != bStrike) SendMessage(RTM_TOGGLE_STYLES, TRUE, kStrikeoutBit);
  if ((chosen.lfUnderline != 0) != bUnderline) SendMessage(RTM_TOGGLE_STYLES, TRUE, kUnderlineBit);
  // Colour is not compared first, so OK applies it to the text every time.
  SendMessage(RTM_SET_TEXT_COLOR, TRUE, static_cast<LPARAM>(dlg.GetColor()));
}

// ---- Spell Checker ---------------------------------------------------------

void CTextEditView::OnSpellCheck() { RunSpellCheck(this, m_pSpellDlg); }

// ---- File Open -------------------------------------------------------------

void CTextEditView::OnFileOpen() {
  // Opening is left to the navigator's window. The command is posted, so it runs after this
  // handler has returned; with no navigator nothing happens.
  if (CNavigatorLink* pNavigator = GetNavigator()) pNavigator->Window()->PostMessage(WM_COMMAND, ID_FILE_OPEN, 0);
}
