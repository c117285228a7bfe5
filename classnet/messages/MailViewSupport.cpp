// What the messages windows and the conference share (see
// MailViewSupport.h).
#include "classnet/messages/MailViewSupport.h"

#include "classnet/MessageStore.h"
#include "classnet/NetMessages.h"
#include "classnet/ClassRoster.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/ClassNetWindows.h"
#include "base/windows/BitForm.h"
#include "base/windows/ShellServices.h"

// A copy of the session's names and rights at this moment, so a later RefreshSessionUser does not
// reach it. Without a main frame the names are empty and both rights are FALSE.
MailUser CurrentMailUser() {
  MailUser user;
  if (CShellFrame* pMain = GetShellFrame()) {
    user.first = pMain->m_strUserFirstName;
    user.last = pMain->m_strUserLastName;
    user.bInstructor = pMain->m_bInstructor;
    user.bAdministrator = pMain->m_bAdministrator;
  }
  return user;
}

const char* const kLogInAgain =
    "Your name is no longer in the class roster as you logged in (it may have been changed). Nothing was sent: "
    "please log in again.";

// Brings the session's names and instructor right up to date from the roster before something is
// sent. On FALSE the user has been told and the caller must stop, as CMailSend::OnSend does; the
// session's fields are then unchanged.
BOOL RefreshSessionUser() {
  CShellFrame* pMain = GetShellFrame();
  // With nobody logged in there is nothing to compare, and the caller may go on.
  if (pMain == nullptr || !pMain->IsUserLoggedIn()) return TRUE;
  CUserRoster roster;
  roster.Load();
  for (int i = roster.GetCount(); i-- > 0;) {
    const UserRecord& r = roster.GetAt(i);
    // The user's folder is the key here, since the names are the very thing that may have changed.
    if (lstrcmpiA(r.GetFolder(), pMain->m_strUserFolder) != 0) continue;
    pMain->m_strUserLastName = r.GetLastName();
    pMain->m_strUserFirstName = r.GetFirstName();
    // As at the login: the instructor of the class logged into.
    CClassRoster classes;
    classes.Load();
    // An instructor's record is enough while no class is joined. Inside a class, the right is
    // dropped when the class belongs to another instructor.
    pMain->m_bInstructor = r.IsInstructor() && (pMain->m_strClassFolder.IsEmpty() ||
                                                !IsAnotherInstructorsClass(classes, r.GetLastName(),
                                                                           r.GetFirstName(), pMain->m_strClassFolder));
    return TRUE;
  }
  NetMessageBox(kLogInAgain, NETBOX_OK | NETBOX_ICONEXCLAMATION);
  return FALSE;
}

// Beep returns only when the tone has ended, so the calling thread waits half a second.
void RefusalBeep() { ::Beep(1000, 500); }

void CreateTextFont(CFont& font, CWnd* pWnd, int nPoints) {
  LOGFONTA lf{};
  if (CShellFrame* pMain = GetShellFrame()) lf = pMain->m_lfText;
  CClientDC dc(pWnd);
  // Points become pixels at 72 points to the inch: 12 points at 96 dots per inch give 16. A
  // positive lfHeight asks for a cell height, not a character height.
  lf.lfHeight = dc.GetDeviceCaps(LOGPIXELSY) * nPoints / 72;
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  // The old font is released first, so the same CFont can be filled again. It must outlive the
  // controls it is set on.
  font.DeleteObject();
  font.CreateFontIndirect(&lf);
}

void FormColours::Load() {
  window = ::GetSysColor(COLOR_WINDOW);
  text = ::GetSysColor(COLOR_WINDOWTEXT);
  // Releasing the old brush lets Load run again, for example after a change of the system colours.
  // Handles given out before are then no longer valid.
  brush.DeleteObject();
  brush.CreateSolidBrush(window);
}

// Null means that no colour was chosen here and the caller has to fall back on its base class. The
// brush returned still belongs to this object, so the caller must not delete it.
HBRUSH FormColours::ForControl(CDC* pDC, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkColor(window);
    pDC->SetTextColor(text);
    return static_cast<HBRUSH>(brush.GetSafeHandle());
  }
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(brush.GetSafeHandle());
  return nullptr;
}

void ShowIdlePromptOnActivate(CView* pView, BOOL bActivate, CView* pActivateView) {
  // Activation is also reported to the view that loses it; only the view that becomes active
  // resets the prompt.
  if (!bActivate || pActivateView != pView) return;
  if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

void OpenAssignmentPicker() {
  CShellApp* pApp = GetShellApp();
  CShellFrame* pMain = GetShellFrame();
  if (pApp == nullptr || pMain == nullptr || pApp->m_pDeskTemplate == nullptr) return;
  // The early returns all lie before this lock, so it is not left on. It hides the change while
  // the old windows go and the new one opens.
  pMain->LockWindowUpdate();
  pMain->HideAllChildren();
  // Set before OpenDocumentFile, so that the choice is in place while the template builds the new
  // document's window.
  pApp->m_pNextViewClass = pApp->ScreenViewClass(AppScreen::Picker);
  pApp->m_pDeskTemplate->OpenDocumentFile(nullptr);
  pMain->UnlockWindowUpdate();
}

namespace {

// The focus window when it is an edit control, else null.
HWND FocusEdit() {
  // The edit commands follow the focus, so one set of handlers serves each edit control of a
  // window.
  CWnd* pFocus = CWnd::GetFocus();
  return IsEditControl(pFocus) ? pFocus->m_hWnd : nullptr;
}

BOOL HasSelection(HWND hEdit) {
  DWORD start = 0, end = 0;
  ::SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Equal ends mean a bare caret, with nothing to copy or cut.
  return start != end;
}

}  // namespace

void FocusEditCommands::Copy() {
  if (HWND h = FocusEdit()) ::SendMessageA(h, WM_COPY, 0, 0);
}
void FocusEditCommands::Cut() {
  if (HWND h = FocusEdit()) ::SendMessageA(h, WM_CUT, 0, 0);
}
void FocusEditCommands::Paste() {
  if (HWND h = FocusEdit()) ::SendMessageA(h, WM_PASTE, 0, 0);
}
void FocusEditCommands::Undo() {
  if (HWND h = FocusEdit()) ::SendMessageA(h, EM_UNDO, 0, 0);
}
void FocusEditCommands::SelectAll() {
  // From 0 to -1 is the edit control's way of saying the whole text.
  if (HWND h = FocusEdit()) ::SendMessageA(h, EM_SETSEL, 0, -1);
}
void FocusEditCommands::UpdateCopyCut(CCmdUI* pCmdUI) {
  HWND h = FocusEdit();
  pCmdUI->Enable(h != nullptr && HasSelection(h));
}
void FocusEditCommands::UpdatePaste(CCmdUI* pCmdUI) {
  pCmdUI->Enable(FocusEdit() != nullptr && ::IsClipboardFormatAvailable(CF_TEXT));
}
void FocusEditCommands::UpdateUndo(CCmdUI* pCmdUI) {
  HWND h = FocusEdit();
  pCmdUI->Enable(h != nullptr && ::SendMessageA(h, EM_CANUNDO, 0, 0) != 0);
}
void FocusEditCommands::UpdateSelectAll(CCmdUI* pCmdUI) {
  HWND h = FocusEdit();
  pCmdUI->Enable(h != nullptr && ::GetWindowTextLengthA(h) > 0);
}

void PlaceFrameAt(CWnd* pFrame, const RECT& rc) {
  // rc holds edges, so width and height are differences: left 20 and right 320 make a width of
  // 300. The frame is moved without drawing and shown only in its final place.
  pFrame->SetWindowPos(nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
  pFrame->ShowWindow(SW_SHOW);
}

RECT RectBelowMainClientTop(CWnd* pWnd, BOOL bClientArea) {
  RECT rc{};
  if (bClientArea) {
    pWnd->GetClientRect(&rc);
    pWnd->ClientToScreen(&rc);
  } else {
    pWnd->GetWindowRect(&rc);
  }
  // Left and right too: on a desktop the main window may stand anywhere, and
  // a frame placed at a screen x would open out of sight.
  if (CWnd* pMain = AfxGetMainWnd()) {
    // Takes the screen position of the main window's client corner from both edges, so the size
    // stays the same. With that corner at 100, 150, a window at 120, 200 comes out at 20, 50.
    POINT top{0, 0};
    pMain->ClientToScreen(&top);
    rc.top -= top.y;
    rc.bottom -= top.y;
    rc.left -= top.x;
    rc.right -= top.x;
  }
  return rc;
}

BOOL SendToStore(CMessageStore& store, const std::string& text, const MessageHeader& header, LPCSTR busyText) {
  // Messages may already be waiting in the store, so success is judged against this count and not
  // against zero.
  const int before = store.GetPendingCount();
  try {
    store.AppendMessage(text, header);
  } catch (CException* e) {
    // The message file could not be made: the store has said which; the
    // message goes back to its window.
    store.WithdrawNewest(before);
    e->ReportError();
    e->Delete();
    return FALSE;
  }
  // A higher count means the new message is still waiting and not written. It is withdrawn because
  // its text stays in the window: a second Send would otherwise queue it twice.
  if (store.GetPendingCount() > before) {
    store.WithdrawNewest(before);
    // A write that failed (a full disk) has been named by the store: the
    // index was not busy.
    if (!store.LastFlushFailedToWrite()) ClassNetMessage(busyText, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

const char* const kDamagedMail =
    "The message list of this class is damaged: some of its messages cannot be read. "
    "The messages that can be read are listed.";
const char* const kDamagedConference =
    "The conference of this class is damaged: some of its messages cannot be read. "
    "The messages that can be read are shown.";

// Reads the header afresh from the store, since another station may have deleted the message after
// the list was filled. A failed read answers FALSE: only a header actually read can report a
// deletion.
BOOL DeletedSince(CMessageStore& store, int n) {
  MessageHeader now;
  try {
    store.ReadHeader(n, now);
  } catch (int) {
    return FALSE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return now.IsDeleted();
}

int LostIndexLinesMet(CMessageStore& store, const DamageNotice& notice, int nLastRead) {
  // (A count that went down, an index that cannot be measured, is no
  // caught-up window.)
  if (notice.WasShown() || store.GetCount() != nLastRead) return 0;
  return store.HasLostIndexLines() ? 1 : 0;
}

void DamageNotice::Show(LPCSTR text) {
  const int count = m_nThisRefresh;
  // The count is cleared and m_bShown set before the message appears, so a refresh that runs while
  // it is open does not show a second one. Later damage is still counted off but stays silent.
  m_nThisRefresh = 0;
  if (count <= 0 || m_bShown) return;
  m_bShown = TRUE;
  ClassNetMessage(text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL OpenClassStore(CMsgIndexFile& store, const CString& folder, LPCSTR pszFilePrefix, int nFlushLimitMs) {
  // Empty, after the main frame's message, when no class was joined.
  if (folder.IsEmpty()) return FALSE;
  try {
    // The folder must be set before the index is opened by its bare name. The prefix and the time
    // limit follow only once the opening has succeeded.
    store.SetFolder(folder);
    store.OpenIndex("MAIN.IDX");
  } catch (CException* e) {
    // The store has shown which file could not be opened.
    e->Delete();
    return FALSE;
  }
  store.SetFilePrefix(pszFilePrefix);
  store.SetFlushTimeLimit(nFlushLimitMs);
  return TRUE;
}

int ReadHeadersAfter(CMessageStore& store, int& nLastRead, int to, MessageHeaderList& headers, int* damaged) {
  if (to <= nLastRead) return 0;
  try {
    const int n = store.ReadHeaders(nLastRead + 1, to, headers, damaged);
    // Moves on only after the read has returned: with nLastRead 5 and to 8, headers 6 to 8 are
    // read and nLastRead becomes 8. If the read throws, it stays 5 and the next call tries the
    // same range again.
    nLastRead = to;
    return n;
  } catch (int) {
    // The index is being appended to.
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}

// Guards one poll of the store for as long as the object lives. m_bStarted remembers whether this
// object set the polling flag; one made during a running poll does nothing, here or in its
// destructor. The timer is stopped so that no new tick is set off during the work.
StorePoll::StorePoll(CWnd* pWnd, BOOL& bPolling, UINT_PTR nTimer, UINT nElapseMs, UINT_PTR& nTimerId)
    : m_pWnd(pWnd), m_bPolling(bPolling), m_nTimer(nTimer), m_nElapseMs(nElapseMs), m_nTimerId(nTimerId),
      m_bStarted(!bPolling) {
  if (!m_bStarted) return;
  m_bPolling = TRUE;
  m_pWnd->BeginWaitCursor();
  m_pWnd->KillTimer(m_nTimer);
}

StorePoll::~StorePoll() {
  if (!m_bStarted) return;
  // The timer starts again only if the window still exists, and its full interval counts from the
  // end of the poll, however long that took.
  if (m_pWnd->m_hWnd != nullptr) m_nTimerId = m_pWnd->SetTimer(m_nTimer, m_nElapseMs, nullptr);
  m_pWnd->EndWaitCursor();
  m_bPolling = FALSE;
}
