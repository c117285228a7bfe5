// The Messages window's list form and its list box (see MailList.h).
#include "classnet/windows/MailList.h"

#include <algorithm>
#include <vector>

#include "classnet/windows/MailDoc.h"
#include "classnet/windows/MailRules.h"
#include "resources/resource.h"
#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"
#include "shell/LessonRouting.h"
#include "shell/MainFrame.h"

namespace {

enum : UINT {
  IDD_MAIL_LIST = 376,
  IDC_MAIL_SEND = 1059,
  IDC_MAIL_READ = 1060,
  IDC_MAIL_DELETE = 1061,
  IDC_MAIL_HEADER = 1352,
  IDC_MAIL_LIST = 1087,
};
constexpr UINT kRefreshTimer = 1;
constexpr UINT kRefreshMs = 30000;
// How long a send waits for a busy index before the message is queued.
constexpr int kFlushLimitMs = 10000;
constexpr int kHeaderTop = 46;
constexpr int kHeaderHeight = 16;
// Columns start on this grid of dialog units (the list's tab stops).
constexpr int kTabStop = 20;
// Room left after a column's widest text, in dialog units.
constexpr int kColumnGap = 8;
// The list box draws its text this many pixels in from its left edge.
constexpr int kListTextMargin = 2;
constexpr int kListPoints = 11;
// The frame is the standard lesson rectangle less this at the bottom.
constexpr int kFrameShortening = 70;
constexpr char kColumnHeader[] = " From\t\t\tTo\t\t\tDate     \tSubject";

struct ButtonPlace {
  UINT nID;
  int x, y;
};
constexpr ButtonPlace kButtons[] = {{IDC_MAIL_SEND, 20, 14}, {IDC_MAIL_READ, 100, 14}, {IDC_MAIL_DELETE, 180, 14}};

// The fields of a row or of the headings: the texts between runs of tabs.
std::vector<CString> SplitAtTabs(const CString& text) {
  std::vector<CString> fields;
  const int n = text.GetLength();
  int start = 0;
  for (;;) {
    int end = start;
    while (end < n && text[end] != '\t') ++end;
    fields.push_back(text.Mid(start, end - start));
    while (end < n && text[end] == '\t') ++end;
    if (end >= n) break;
    start = end;
  }
  return fields;
}

// The headings as drawn: without the blanks around them.
std::vector<CString> Headings(const CString& text) {
  std::vector<CString> headings = SplitAtTabs(text);
  for (CString& heading : headings) {
    heading.TrimLeft();
    heading.TrimRight();
  }
  return headings;
}

// The average character width of the font selected into dc, as dialog
// units are made from it: the 52 letters' width over 26, halved, rounded.
int AverageCharWidth(CDC& dc) {
  const CSize letters = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
  return std::max(1, static_cast<int>((letters.cx / 26 + 1) / 2));
}

}  // namespace

// ---- CMessageListBox ----

BEGIN_MESSAGE_MAP(CMessageListBox, CListBox)
  ON_CONTROL_REFLECT(LBN_DBLCLK, OnDblclk)
END_MESSAGE_MAP()

BOOL CMessageListBox::FormatLine(CMailDoc* pDoc, CString& out, int position) {
  if (pDoc == nullptr || position < 1 || position > static_cast<int>(pDoc->m_headers.size())) {
    out.Empty();
    return FALSE;
  }
  return FormatVisibleRow(CurrentMailUser(), pDoc->m_headers[static_cast<size_t>(position - 1)], out);
}

void CMessageListBox::AddHeaders(CMailDoc* pDoc, int count, int firstRow) {
  for (int i = 0; i < count; ++i) {
    CString row;
    FormatLine(pDoc, row, firstRow + i + 1);
    InsertString(firstRow + i, row);
  }
  FitColumns();
}

// The rows keep their text as it is (17-character name fields and double
// tabs); where the fields are drawn is set here, with explicit tab stops
// in pairs: a spacer stop just before each column and the column itself,
// so that each double tab lands on the column whatever the width of the
// name before it (in a proportional font a 17-character field is as wide
// as its letters). Columns start on the 20-unit grid of the list's tab
// stops.
void CMessageListBox::FitColumns() {
  if (m_hWnd == nullptr) return;
  std::array<int, kMessageColumns> widest{};
  {
    CClientDC dc(this);
    CFont* pFont = GetFont();
    CFont* pOld = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
    m_nAverageWidth = AverageCharWidth(dc);
    auto take = [&](const std::vector<CString>& fields) {
      // A "* Private *" row has no columns.
      if (fields.size() < 2) return;
      for (size_t i = 0; i < fields.size() && i < widest.size(); ++i)
        widest[i] = std::max(widest[i], static_cast<int>(dc.GetTextExtent(fields[i]).cx));
    };
    if (m_pHeader != nullptr && m_pHeader->m_hWnd != nullptr) {
      CString headings;
      m_pHeader->GetWindowText(headings);
      take(Headings(headings));
    }
    for (int row = 0; row < GetCount(); ++row) {
      CString text;
      GetText(row, text);
      take(SplitAtTabs(text));
    }
    if (pOld != nullptr) dc.SelectObject(pOld);
  }
  std::vector<int> stops;
  for (size_t i = 1; i < m_aColumnUnits.size(); ++i) {
    const int textUnits = (widest[i - 1] * 4 + m_nAverageWidth - 1) / m_nAverageWidth;
    const int end = m_aColumnUnits[i - 1] + textUnits + kColumnGap;
    m_aColumnUnits[i] = (end + kTabStop - 1) / kTabStop * kTabStop;
    stops.push_back(m_aColumnUnits[i] - 1);
    stops.push_back(m_aColumnUnits[i]);
  }
  SendMessage(LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data()));
  if (m_pHeader != nullptr && m_pHeader->m_hWnd != nullptr) m_pHeader->Invalidate();
}

int CMessageListBox::ColumnX(int column) const {
  if (column < 0 || column >= kMessageColumns) return kListTextMargin;
  return kListTextMargin + m_aColumnUnits[static_cast<size_t>(column)] * m_nAverageWidth / 4;
}

// ---- CMessageListHeader ----

BEGIN_MESSAGE_MAP(CMessageListHeader, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CMessageListHeader::OnPaint() {
  CPaintDC dc(this);
  RECT rc{};
  GetClientRect(&rc);
  // Painted as the form paints its static texts.
  HBRUSH hBrush = nullptr;
  if (CWnd* pParent = GetParent())
    hBrush = reinterpret_cast<HBRUSH>(
        pParent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd)));
  ::FillRect(dc.m_hDC, &rc, hBrush != nullptr ? hBrush : ::GetSysColorBrush(COLOR_WINDOW));
  CFont* pFont = GetFont();
  CFont* pOld = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  CString text;
  GetWindowText(text);
  const std::vector<CString> headings = Headings(text);
  for (size_t i = 0; i < headings.size(); ++i) {
    POINT at{kListTextMargin, 0};
    if (m_pList != nullptr && m_pList->m_hWnd != nullptr) {
      at.x = m_pList->ColumnX(static_cast<int>(std::min<size_t>(i, kMessageColumns - 1)));
      m_pList->MapWindowPoints(this, &at, 1);
    }
    dc.TextOut(at.x, 0, headings[i]);
  }
  if (pOld != nullptr) dc.SelectObject(pOld);
}

void CMessageListBox::OnDblclk() {
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_OPEN_SELECTED_MESSAGE, 0, 0);
}

// ---- CMailList ----

IMPLEMENT_DYNCREATE(CMailList, CBitForm)

BEGIN_MESSAGE_MAP(CMailList, CBitForm)
  ON_BN_CLICKED(IDC_MAIL_SEND, OnSend)
  ON_BN_CLICKED(IDC_MAIL_READ, OnRead)
  ON_BN_CLICKED(IDC_MAIL_DELETE, OnDelete)
  ON_COMMAND(IDOK, OnRead)
  ON_COMMAND(ID_MESSAGE_NEW, OnSend)
  ON_COMMAND(ID_MESSAGE_READ, OnRead)
  ON_COMMAND(ID_MESSAGE_DELETE, OnDelete)
  ON_COMMAND(ID_WRITING_ASSIGNMENTS, OnWritingAssignments)
  ON_MESSAGE(WM_OPEN_SELECTED_MESSAGE, OnOpenSelectedMessage)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateDisabled)
END_MESSAGE_MAP()

CMailList::CMailList() : CBitForm(IDD_MAIL_LIST) {}
CMailList::~CMailList() = default;

CMailDoc* CMailList::GetDocument() const { return static_cast<CMailDoc*>(m_pDocument); }

void CMailList::DoDataExchange(CDataExchange* pDX) {
  CBitForm::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MAIL_LIST, m_listMessages);
  DDX_Control(pDX, IDC_MAIL_HEADER, m_header);
  m_header.m_pList = &m_listMessages;
  m_listMessages.m_pHeader = &m_header;
}

BOOL CMailList::OpenMailStore() {
  CMailDoc* pDoc = GetDocument();
  CMainFrame* pMain = GetMainFrame();
  if (pDoc == nullptr || pMain == nullptr) return FALSE;
  return OpenClassStore(pDoc->m_store, pMain->GetClassMailFolder(), "MAIL", kFlushLimitMs);
}

void CMailList::OnInitialUpdate() {
  m_nTimer = SetTimer(kRefreshTimer, kRefreshMs, nullptr);
  CFrameWnd* pFrame = GetParentFrame();
  if (!LoadBitmapResource(&m_hDib, g_idsStageBitmaps.idMessagesPicture) && pFrame != nullptr)
    pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  m_colours.Load();
  // Without its store the window has nothing to show: it ends its set-up.
  if (!OpenMailStore() && pFrame != nullptr) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  CBitForm::OnInitialUpdate();  // runs the first refresh (OnUpdate)
  RealizeFormPalette(FALSE);
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);

  m_listMessages.FitColumns();
  m_listMessages.SetCurSel(0);

  if (CClassroomApp* pApp = GetClassroomApp(); pApp != nullptr && pFrame != nullptr) {
    pFrame->SetWindowPos(nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                         pApp->m_nStdFrameHeight - kFrameShortening, SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->ShowWindow(SW_SHOW);
  }

  RECT rcClient{};
  GetClientRect(&rcClient);
  for (const ButtonPlace& place : kButtons) {
    if (CWnd* pButton = GetDlgItem(place.nID))
      pButton->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CWnd* pHeader = GetDlgItem(IDC_MAIL_HEADER);
  if (pHeader != nullptr)
    pHeader->SetWindowPos(nullptr, 0, kHeaderTop, rcClient.right, kHeaderHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  CreateTextFont(m_fontList, this, kListPoints);
  if (pHeader != nullptr) {
    pHeader->SetFont(&m_fontList);
    pHeader->SetWindowText(kColumnHeader);
  }
  m_listMessages.SetFont(&m_fontList);
  m_listMessages.FitColumns();
  const int listTop = kHeaderTop + kHeaderHeight;
  m_listMessages.SetWindowPos(nullptr, 0, listTop, rcClient.right, rcClient.bottom - 1 - listTop,
                              SWP_NOZORDER | SWP_NOACTIVATE);
  m_listMessages.SetCurSel(0);
  if (pFrame != nullptr) pFrame->SetWindowText("Messages");
}

void CMailList::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  ShowIdlePromptOnActivate(this, bActivate, pActivateView);
}

void CMailList::OnUpdate(CView*, LPARAM, CObject*) {
  RefreshList();
  Invalidate();
}

void CMailList::RefreshList() {
  CMailDoc* pDoc = GetDocument();
  if (pDoc == nullptr || m_listMessages.m_hWnd == nullptr) return;
  const StorePoll poll(this, m_bRefreshing, kRefreshTimer, kRefreshMs, m_nTimer);
  if (!poll.Started()) return;
  const int rowsBefore = static_cast<int>(pDoc->m_headers.size());
  const int n = ReadHeadersAfter(pDoc->m_store, pDoc->m_nLastRecordRead, pDoc->m_store.GetCount(), pDoc->m_headers);
  if (n > 0) m_listMessages.AddHeaders(pDoc, n, rowsBefore);
}

int CMailList::SelectedRow() const {
  const CMailDoc* pDoc = GetDocument();
  const int row = m_listMessages.GetCurSel();
  if (pDoc == nullptr || row < 0 || row >= static_cast<int>(pDoc->m_headers.size())) return -1;
  return row;
}

BOOL CMailList::CanRead(int row) {
  CMailDoc* pDoc = GetDocument();
  if (pDoc != nullptr && row >= 0 && row < static_cast<int>(pDoc->m_headers.size()) &&
      MayReadMessage(CurrentMailUser(), pDoc->m_headers[static_cast<size_t>(row)]))
    return TRUE;
  RefusalBeep();
  return FALSE;
}

BOOL CMailList::CanDelete(int row) {
  CMailDoc* pDoc = GetDocument();
  if (pDoc != nullptr && row >= 0 && row < static_cast<int>(pDoc->m_headers.size()) &&
      MayDeleteMessage(CurrentMailUser(), pDoc->m_headers[static_cast<size_t>(row)]))
    return TRUE;
  RefusalBeep();
  return FALSE;
}

void CMailList::PlaceNextFrame() {
  if (CMailDoc* pDoc = GetDocument()) pDoc->m_rcNextFrame = RectBelowMainClientTop(this, TRUE);
}

void CMailList::OnSend() {
  CMailDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return;
  PlaceNextFrame();
  pDoc->OpenSendView();
}

void CMailList::OnRead() {
  CMailDoc* pDoc = GetDocument();
  const int row = SelectedRow();
  if (pDoc == nullptr || row < 0 || !CanRead(row)) return;
  PlaceNextFrame();
  pDoc->OpenReadView(row);
}

LRESULT CMailList::OnOpenSelectedMessage(WPARAM, LPARAM) {
  OnRead();
  return 0;
}

void CMailList::OnDelete() {
  CMailDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return;
  if (m_listMessages.GetCount() <= 0) {
    RefusalBeep();
    return;
  }
  const int row = SelectedRow();
  if (row < 0 || !CanDelete(row)) return;
  const int record = pDoc->m_headers[static_cast<size_t>(row)].GetRecordNumber();
  // The row goes only once the deletion mark is on disk: a mark that
  // cannot be written (another station holds the index) is reported and
  // the message stays listed.
  try {
    pDoc->m_store.DeleteMessage(record);
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return;
  }
  pDoc->m_headers.erase(pDoc->m_headers.begin() + row);
  m_listMessages.DeleteString(static_cast<UINT>(row));
  const int rows = m_listMessages.GetCount();
  if (row < rows)
    m_listMessages.SetCurSel(row);
  else if (rows > 0)
    m_listMessages.SetCurSel(rows - 1);
  pDoc->UpdateAllViews(nullptr);
}

void CMailList::OnWritingAssignments() { OpenAssignmentPicker(); }

void CMailList::OnTimer(UINT_PTR nIDEvent) {
  Default();
  if (nIDEvent == kRefreshTimer) RefreshList();
}

void CMailList::OnDestroy() {
  KillTimer(kRefreshTimer);
  if (CMailDoc* pDoc = GetDocument()) pDoc->CloseOtherViews();
  CBitForm::OnDestroy();
}

HBRUSH CMailList::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (HBRUSH hBrush = m_colours.ForControl(pDC, nCtlColor)) return hBrush;
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CMailList::OnEraseBkgnd(CDC* pDC) {
  const BOOL result = static_cast<BOOL>(Default());
  DrawDib(pDC, m_hDib, m_ptPicture.x, m_ptPicture.y);
  return result;
}

void CMailList::OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
