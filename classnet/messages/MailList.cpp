// The Messages window's list form and its list box (see MailList.h).
#include "classnet/messages/MailList.h"

#include <algorithm>
#include <string>
#include <vector>

#include "classnet/messages/MailDoc.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/messages/MailRules.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/LessonRouting.h"

namespace {

constexpr UINT kRefreshTimer = 1;
constexpr UINT kRefreshMs = 30000;
// How long a send waits for a busy index before the message is queued.
constexpr int kFlushLimitMs = 10000;
// The column header fills the band from 46 to 62, and the list begins directly under it.
constexpr int kHeaderTop = 46;
constexpr int kHeaderHeight = 16;
// The list's tab stops: one every this many dialog units.
constexpr int kTabStop = 20;
constexpr int kListPoints = 11;
// The frame is the standard lesson rectangle less this at the bottom.
constexpr int kFrameShortening = 70;
constexpr char kColumnHeader[] = " From\t\t\tTo\t\t\tDate     \tSubject";

struct ButtonPlace {
  UINT nID;
  int x, y;
};
constexpr ButtonPlace kButtons[] = {{IDC_MAIL_SEND, 20, 14}, {IDC_MAIL_READ, 100, 14}, {IDC_MAIL_DELETE, 180, 14}};

}  // namespace

// ---- CMessageListBox ----

BEGIN_MESSAGE_MAP(CMessageListBox, CListBox)
  ON_CONTROL_REFLECT(LBN_DBLCLK, OnDblclk)
END_MESSAGE_MAP()

BOOL CMessageListBox::FormatLine(CMailDoc* pDoc, CString& out, int position) {
  // Positions count from 1 while the header vector counts from 0: position 1 is entry 0, and
  // position 0 or one past the last header gives an empty row.
  if (pDoc == nullptr || position < 1 || position > static_cast<int>(pDoc->m_headers.size())) {
    out.Empty();
    return FALSE;
  }
  return FormatVisibleRow(CurrentMailUser(), pDoc->m_headers[static_cast<size_t>(position - 1)], out);
}

// With firstRow 10 and count 3, positions 11 to 13 are formatted from headers 10 to 12 and
// inserted as rows 10 to 12. FormatLine's result is ignored on purpose of alignment: a message the
// user may not read still takes a row, so row i keeps matching header i.
void CMessageListBox::AddHeaders(CMailDoc* pDoc, int count, int firstRow) {
  for (int i = 0; i < count; ++i) {
    CString row;
    FormatLine(pDoc, row, firstRow + i + 1);
    InsertString(firstRow + i, row);
  }
}

void CMessageListBox::OnDblclk() {
  // The box leaves the opening to the form, so a double click goes through OnRead with the same
  // checks as the Read button.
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
  ON_MESSAGE(WM_MAIL_LIST_START, OnMailListStart)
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
}

BOOL CMailList::OpenMailStore() {
  CMailDoc* pDoc = GetDocument();
  CShellFrame* pMain = GetShellFrame();
  if (pDoc == nullptr || pMain == nullptr) return FALSE;
  return OpenClassStore(pDoc->m_store, pMain->GetClassMailFolder(), "MAIL", kFlushLimitMs);
}

// The order matters here: the store is opened before the base class runs the first refresh, and
// the frame gets its final size before the controls are laid out in its client area. A missing
// picture or store does not return early; the set-up runs on and the posted close takes effect
// afterwards.
void CMailList::OnInitialUpdate() {
  m_nTimer = SetTimer(kRefreshTimer, kRefreshMs, nullptr);
  CFrameWnd* pFrame = GetParentFrame();
  // The close is posted, not sent, because a sent one would destroy the window in the middle of
  // its own set-up.
  if (!LoadBitmapResource(&m_hDib, g_idsStageBitmaps.idMessagesPicture) && pFrame != nullptr)
    pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  m_colours.Load();
  // Without its store the window has nothing to show: it ends its set-up.
  if (!OpenMailStore() && pFrame != nullptr) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  CBitForm::OnInitialUpdate();  // runs the first refresh (OnUpdate)
  RealizeFormPalette(FALSE);
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);

  int nTabStop = kTabStop;
  m_listMessages.SendMessage(LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&nTabStop));
  m_listMessages.SetCurSel(0);

  if (CShellApp* pApp = GetShellApp(); pApp != nullptr && pFrame != nullptr) {
    // The frame is sized before GetClientRect below, since the header's width and the list's width
    // and height come from that rectangle.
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
  // The font is a member because a control does not take ownership of the font it is given; it
  // must last as long as the header and the list use it.
  CreateTextFont(m_fontList, this, kListPoints);
  if (pHeader != nullptr) {
    pHeader->SetFont(&m_fontList);
    pHeader->SetWindowText(kColumnHeader);
  }
  m_listMessages.SetFont(&m_fontList);
  const int listTop = kHeaderTop + kHeaderHeight;
  // The list takes the rest of the client area less one pixel: at a client height of 400 it starts
  // at 62 and is 400 - 1 - 62 = 337 high.
  m_listMessages.SetWindowPos(nullptr, 0, listTop, rcClient.right, rcClient.bottom - 1 - listTop,
                              SWP_NOZORDER | SWP_NOACTIVATE);
  m_listMessages.SetCurSel(0);
  if (pFrame != nullptr) pFrame->SetWindowText("Messages");
  // Posted so that it is handled after this method has returned and the window is complete.
  PostMessage(WM_MAIL_LIST_START, 0, 0);
}

LRESULT CMailList::OnMailListStart(WPARAM, LPARAM) {
  // Damage the first refresh met is named now, over the window.
  m_bSetUp = TRUE;
  // Until m_bSetUp is set, RefreshList only counts damage; this shows what was counted, and later
  // refreshes show theirs themselves.
  m_damage.Show(kDamagedMail);
  return 0;
}

void CMailList::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  ShowIdlePromptOnActivate(this, bActivate, pActivateView);
}

// Besides the first update, this answers the UpdateAllViews call in OnDelete, so a deletion also
// brings in records that have arrived meanwhile.
void CMailList::OnUpdate(CView*, LPARAM, CObject*) {
  RefreshList();
  Invalidate();
}

// Reached from both OnUpdate and the timer. New headers are appended to the document's vector
// first and then given rows at the end of the box, so the two stay in step; existing rows are not
// rebuilt.
void CMailList::RefreshList() {
  CMailDoc* pDoc = GetDocument();
  if (pDoc == nullptr || m_listMessages.m_hWnd == nullptr) return;
  const StorePoll poll(this, m_bRefreshing, kRefreshTimer, kRefreshMs, m_nTimer);
  // A poll that has not started leaves headers and rows untouched, and the records wait for a
  // later refresh.
  if (!poll.Started()) return;
  // Taken before the read, which makes the vector longer: with 12 headers present and 3 new ones,
  // the new rows start at row 12.
  const int rowsBefore = static_cast<int>(pDoc->m_headers.size());
  int damaged = 0;
  const int n =
      ReadHeadersAfter(pDoc->m_store, pDoc->m_nLastRecordRead, pDoc->m_store.GetCount(), pDoc->m_headers, &damaged);
  if (n > 0) m_listMessages.AddHeaders(pDoc, n, rowsBefore);
  damaged += LostIndexLinesMet(pDoc->m_store, m_damage, pDoc->m_nLastRecordRead);
  m_damage.Count(damaged);
  if (m_bSetUp) m_damage.Show(kDamagedMail);
}

int CMailList::SelectedRow() const {
  const CMailDoc* pDoc = GetDocument();
  // GetCurSel gives a negative value when nothing is selected, which the range test below turns
  // into -1.
  const int row = m_listMessages.GetCurSel();
  if (pDoc == nullptr || row < 0 || row >= static_cast<int>(pDoc->m_headers.size())) return -1;
  return row;
}

BOOL CMailList::CanRead(int row) {
  CMailDoc* pDoc = GetDocument();
  // The range is tested before the header is indexed, so a row without a header is refused with a
  // beep just like a message the user has no right to.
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

// Must run before a compose or read window is opened: the read window places its frame from this
// rectangle during its initial update.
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
  // No selection ends silently; a selected message the user may not read has already beeped in
  // CanRead.
  if (pDoc == nullptr || row < 0 || !CanRead(row)) return;
  // With a read window already open, OpenReadView only raises it, so no text is read that nobody
  // would take.
  if (pDoc->FindReadView() == nullptr) {
    // The text is read before a window opens for it: a message deleted on
    // another station since the list was read (its row stays until the
    // list is opened again) or one whose file is gone says so, and no
    // empty window opens.
    const int record = pDoc->m_headers[static_cast<size_t>(row)].GetRecordNumber();
    std::string text;
    if (!pDoc->m_store.TryReadBody(record, text)) {
      // The read failed either way; this separates a message that has been deleted from one whose
      // file is the trouble, and only the second is reported with its file name.
      if (DeletedSince(pDoc->m_store, record)) {
        ClassNetMessage(kMessageDeleted, MB_OK | MB_ICONINFORMATION);
      } else {
        std::string name;
        pDoc->m_store.BuildMessageFileName(record, name);
        ClassNetMessage(CString(kMessageUnreadable) + name.c_str(), MB_OK | MB_ICONEXCLAMATION);
      }
      return;
    }
    pDoc->m_strReadText = std::move(text);
    // The text is stored together with its record number, and the read window uses the text only
    // when that number matches its own header.
    pDoc->m_nReadTextRecord = record;
  }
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
  // Rows and records are numbered apart, because deleted records have no row: row 4 may well be
  // record 9. The number is taken while the header is still in the vector.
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
  // Header and row go at the same index. Removing just one would make every later row act on its
  // neighbour's message.
  pDoc->m_headers.erase(pDoc->m_headers.begin() + row);
  m_listMessages.DeleteString(static_cast<UINT>(row));
  const int rows = m_listMessages.GetCount();
  // The selection stays at the same place, on the message that followed: after deleting row 1 of
  // 5, row 1 is selected; after deleting the last, row 4, four rows remain and row 3 is selected.
  if (row < rows)
    m_listMessages.SetCurSel(row);
  else if (rows > 0)
    m_listMessages.SetCurSel(rows - 1);
  // The null sender means this list is updated as well, which runs RefreshList.
  pDoc->UpdateAllViews(nullptr);
}

void CMailList::OnWritingAssignments() { OpenAssignmentPicker(); }

void CMailList::OnTimer(UINT_PTR nIDEvent) {
  Default();
  if (nIDEvent == kRefreshTimer) RefreshList();
}

void CMailList::OnDestroy() {
  KillTimer(kRefreshTimer);
  // The compose and read windows work on this document, so they are closed first, before the list
  // finishes its own destruction.
  if (CMailDoc* pDoc = GetDocument()) pDoc->CloseOtherViews();
  CBitForm::OnDestroy();
}

HBRUSH CMailList::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (HBRUSH hBrush = m_colours.ForControl(pDC, nCtlColor)) return hBrush;
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CMailList::OnEraseBkgnd(CDC* pDC) {
  // The default erase comes first; drawn before it, the picture would be painted over.
  const BOOL result = static_cast<BOOL>(Default());
  DrawDib(pDC, m_hDib, m_ptPicture.x, m_ptPicture.y);
  return result;
}

void CMailList::OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
