// The lesson screens' text pane (see TextPane.h).
#include "wordprocessor/TextPane.h"

#include <cstring>
#include <set>
#include <string>

#include "resources/resource.h"
#include "base/Folders.h"
#include "textengine/textcontrol.h"

CString g_strLessonFileExt = "PGF";

namespace {
// The display scale of an editable pane: 9/10 (numerator high, denominator low).
constexpr LPARAM kEditableScale = 0x9000A;
// Margins of an editable pane, in pixels: left, top, right, bottom.
constexpr int32_t kEditMargins[4] = {9, 48, 192, 96};
// The page of an editable pane, in inches.
constexpr double kPageWidthInches = 6.4;
constexpr double kPageHeightInches = 9.5;
constexpr int kReadOnlyPoints = 10;
constexpr int kEditablePoints = 12;
constexpr LONG kBold = 700;
constexpr LONG kNormalWeight = 400;
// Control flags an editable pane clears, one after the other.
constexpr LRESULT kClearFirst = 0x10;
constexpr LRESULT kClearSecond = 0x8000;
}  // namespace

BEGIN_MESSAGE_MAP(CTextPane, CRichText)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateSelectAll)
END_MESSAGE_MAP()

CTextPane::CTextPane() : m_bReadOnly(1), m_logFont{} {}

BOOL CTextPane::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(TEXT_CONTROL_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CTextPane::PointsToPixels(int nPoints) {
  CClientDC dc(this);
  return ::MulDiv(nPoints, dc.GetDeviceCaps(LOGPIXELSY), 72);
}

void CTextPane::CaretToStart(BOOL bRedraw) {
  SelectionPair caret{0, 0};
  SendMessage(RTM_SET_SELECTION, bRedraw, reinterpret_cast<LPARAM>(&caret));
}

CTextPane::LoadResult CTextPane::LoadFile(LPCTSTR lpszPath, BOOL bReadOnly) {
  m_bReadOnly = bReadOnly;
  if (!bReadOnly) SendMessage(RTM_SET_SCALE, TRUE, kEditableScale);

  const bool bNamed = lpszPath != nullptr && *lpszPath != '\0';
  const bool bHaveFile = bNamed && FileExists(lpszPath);
  if (!bHaveFile) {
    // A lesson page that is not there is named once too; a screen that
    // names no page has none to show.
    if (bReadOnly && bNamed) NameUnreadablePage(lpszPath);
    if (!bReadOnly) {
      SendMessage(RTM_SELECT_ALL, TRUE, 0);
      SendMessage(RTM_SET_TEXT_SIZE, FALSE, PointsToPixels(kEditablePoints));
      CaretToStart(FALSE);
      ApplyEditDefaults(true);
      SendMessage(EM_SETMODIFY, FALSE, 0);
    }
    return kNoFile;
  }

  // Closed on every way out.
  CFile file;
  if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone)) return Unreadable(lpszPath);
  const WPARAM wFile = static_cast<WPARAM>(static_cast<HFILE>(file));
  if (SendMessage(RTM_CHECK_DOCUMENT, wFile, 0) != 0) return Unreadable(lpszPath);
  // A document that passed the check and then failed part-way (cut short,
  // damaged inside) is not shown as a shorter one: the pane is emptied and
  // the file counts as unreadable, so no save of the pane goes over it.
  if (SendMessage(RTM_READ_DOCUMENT, wFile, 0) < 0) {
    ClearText();
    return Unreadable(lpszPath);
  }
  if (bReadOnly) {
    SendMessage(RTM_SELECT_ALL, TRUE, 0);
    SendMessage(RTM_SET_TEXT_SIZE, FALSE, PointsToPixels(kReadOnlyPoints));
    CaretToStart(FALSE);
    CRect client;
    GetClientRect(&client);
    SendMessage(RTM_SET_PAGE_RECT, TRUE, reinterpret_cast<LPARAM>(static_cast<const RECT*>(&client)));
  } else {
    ApplyEditDefaults(false);
    // What the pane holds now is what is on disk: only typing from here on
    // counts as a change (IsModified).
    SendMessage(EM_SETMODIFY, FALSE, 0);
  }
  return kLoaded;
}

void CTextPane::ClearText() {
  if (SendMessage(RTM_GET_TEXT_LENGTH, 0, 0) != 0) SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  CaretToStart(TRUE);
  SendMessage(EM_SETMODIFY, FALSE, 0);
}

BOOL CTextPane::IsModified() {
  return GetSafeHwnd() != nullptr && SendMessage(EM_GETMODIFY, 0, 0) != 0;
}

// A read-only page (a lesson's text) that is there but cannot be read is
// named to the user once in the program's run, and its pane stays empty; an
// editable pane's caller says what to do with its unreadable file.
CTextPane::LoadResult CTextPane::Unreadable(LPCTSTR lpszPath) {
  if (m_bReadOnly) NameUnreadablePage(lpszPath);
  return kUnreadable;
}

void CTextPane::NameUnreadablePage(LPCTSTR lpszPath) {
  static std::set<std::string> reported;
  if (reported.insert(lpszPath).second)
    AfxMessageBox(CString("Cannot read the lesson page:\r\n") + lpszPath, MB_OK | MB_ICONEXCLAMATION);
}

// The defaults of an editable pane. A pane that starts empty also gets the
// Arial face and double spacing; one that read a document keeps its own.
void CTextPane::ApplyEditDefaults(bool bSetFaceAndSpacing) {
  SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&m_logFont));
  if (bSetFaceAndSpacing) {
    std::strncpy(m_logFont.lfFaceName, "Arial", sizeof m_logFont.lfFaceName - 1);
    m_logFont.lfFaceName[sizeof m_logFont.lfFaceName - 1] = '\0';
    SendMessage(RTM_SET_FONT, TRUE, reinterpret_cast<LPARAM>(&m_logFont));
  }
  const LRESULT notify = SendMessage(RTM_GET_NOTIFY_FLAGS, 0, 0);
  SendMessage(RTM_SET_NOTIFY_FLAGS, TRUE, notify | NOTIFY_CHANGE);
  LRESULT flags = SendMessage(RTM_GET_CONTROL_FLAGS, 0, 0);
  SendMessage(RTM_SET_CONTROL_FLAGS, TRUE, flags & ~kClearFirst);
  flags = SendMessage(RTM_GET_CONTROL_FLAGS, 0, 0);
  SendMessage(RTM_SET_CONTROL_FLAGS, TRUE, flags & ~kClearSecond);
  int32_t margins[4] = {kEditMargins[0], kEditMargins[1], kEditMargins[2], kEditMargins[3]};
  SendMessage(RTM_SET_MARGINS, TRUE, reinterpret_cast<LPARAM>(margins));
  RECT page{0, 0, 0, 0};
  {
    CClientDC dc(this);
    page.right = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSX) * kPageWidthInches);
    page.bottom = static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSY) * kPageHeightInches);
  }
  SendMessage(RTM_SET_PAGE_RECT, TRUE, reinterpret_cast<LPARAM>(&page));
  if (bSetFaceAndSpacing) SendMessage(RTM_SET_LINE_SPACING, TRUE, kDoubleSpacing);
}

void CTextPane::SetTextSize(int nPoints) {
  SendMessage(RTM_SELECT_ALL, TRUE, 0);
  SendMessage(RTM_SET_TEXT_SIZE, FALSE, PointsToPixels(nPoints));
  CaretToStart(FALSE);
}

void CTextPane::SetTextColor(COLORREF color) {
  SendMessage(RTM_SELECT_ALL, TRUE, 0);
  SendMessage(RTM_SET_TEXT_COLOR, TRUE, static_cast<LPARAM>(color));
  CaretToStart(TRUE);
}

void CTextPane::ClearBold() {
  SendMessage(RTM_SELECT_ALL, TRUE, 0);
  SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&m_logFont));
  m_logFont.lfWeight = kNormalWeight;
  SendMessage(RTM_SET_FONT, FALSE, reinterpret_cast<LPARAM>(&m_logFont));
  CaretToStart(FALSE);
}

void CTextPane::SetBold(int nStart, int nEnd) {
  SendMessage(RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&m_logFont));
  SelectionPair range{nStart, nEnd};
  SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&range));
  m_logFont.lfWeight = kBold;
  SendMessage(RTM_SET_FONT, FALSE, reinterpret_cast<LPARAM>(&m_logFont));
  CaretToStart(FALSE);
}

void CTextPane::OnLButtonDown(UINT, CPoint) { Default(); }

void CTextPane::OnLButtonUp(UINT nFlags, CPoint point) {
  Default();
  CWnd* pParent = GetParent();
  if (pParent == nullptr) return;
  MapWindowPoints(pParent, &point, 1);
  pParent->SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
}

void CTextPane::OnEditCopy() { SendMessage(WM_COPY, 0, 0); }
void CTextPane::OnEditCut() {
  if (!m_bReadOnly) SendMessage(WM_CUT, 0, 0);
}
void CTextPane::OnEditPaste() {
  if (!m_bReadOnly) SendMessage(WM_PASTE, 0, 0);
}
void CTextPane::OnEditUndo() {
  if (!m_bReadOnly) SendMessage(RTM_UNDO, 0, 0);
}
void CTextPane::OnSelectAll() { SendMessage(RTM_SELECT_ALL, TRUE, 0); }

void CTextPane::OnUpdateEditCopy(CCmdUI* pCmdUI) {
  SelectionPair sel{0, 0};
  SendMessage(RTM_GET_SELECTION, 0, reinterpret_cast<LPARAM>(&sel));
  pCmdUI->Enable(sel.start != sel.end);
}
void CTextPane::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bReadOnly && SendMessage(RTM_CAN_PASTE, 0, 0) != 0); }
void CTextPane::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bReadOnly && SendMessage(EM_CANUNDO, 0, 0) != 0); }
void CTextPane::OnUpdateSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable(SendMessage(RTM_GET_TEXT_LENGTH, 0, 0) != 0); }

void CTextPane::ScrollSelectionIntoView() {
  auto doc = reinterpret_cast<MemRef>(SendMessage(RTM_GET_DOCUMENT, 0, 0));
  if (doc == nullptr) return;
  constexpr int32_t kRedraw = 1;
  ::ScrollSelectionIntoView(doc, -1, 0, 0, true, kRedraw);
  int16_t h = 0, v = 0, maxH = 0, maxV = 0;
  GetScrollValues(doc, &h, &v, &maxH, &maxV);
  SetScrollPos(SB_VERT, v, TRUE);
}
