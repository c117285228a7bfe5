// What the messages windows and the conference share (see
// MailViewSupport.h).
#include "classnet/windows/MailViewSupport.h"

#include "classnet/MessageStore.h"
#include "classnet/windows/ClassNetWindows.h"
#include "shell/BitForm.h"
#include "shell/MainFrame.h"

// Small helpers that take their defaults from the main frame and Windows and hold no state of
// their own. Without a main frame the user stays a default MailUser and the font starts from a
// zeroed LOGFONT. The Edit commands look up the focus window anew on each call, so a command and
// its enabling follow the same rule. SendToStore judges success by comparing the store's pending
// count before and after the append.
MailUser CurrentMailUser() {
  MailUser user;
  if (CMainFrame* pMain = GetMainFrame()) {
    user.first = pMain->m_strUserFirstName;
    user.last = pMain->m_strUserLastName;
    user.bInstructor = pMain->m_bInstructor;
    user.bAdministrator = pMain->m_bAdministrator;
  }
  return user;
}

void RefusalBeep() { ::Beep(1000, 500); }

void CreateTextFont(CFont& font, CWnd* pWnd, int nPoints) {
  LOGFONTA lf{};
  if (CMainFrame* pMain = GetMainFrame()) lf = pMain->m_lfText;
  CClientDC dc(pWnd);
  // Points become pixels at 72 to the inch: 10 points at 96 dpi give 96 * 10 / 72 = 13.
  // Multiplying first leaves the rounding to the end. A positive height asks for the cell height.
  lf.lfHeight = dc.GetDeviceCaps(LOGPIXELSY) * nPoints / 72;
  // Zero lets Windows choose a width to suit the new height.
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  // The CFont must be empty before a new handle is attached, so the same object can be passed in
  // again.
  font.DeleteObject();
  font.CreateFontIndirect(&lf);
}

void FormColours::Load() {
  window = ::GetSysColor(COLOR_WINDOW);
  text = ::GetSysColor(COLOR_WINDOWTEXT);
  brush.DeleteObject();
  brush.CreateSolidBrush(window);
}

namespace {

// The focus window when it is an edit control, else null.
HWND FocusEdit() {
  CWnd* pFocus = CWnd::GetFocus();
  return IsEditControl(pFocus) ? pFocus->m_hWnd : nullptr;
}

BOOL HasSelection(HWND hEdit) {
  // A bare caret reports equal start and end, so it counts as no selection.
  DWORD start = 0, end = 0;
  ::SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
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
  pFrame->SetWindowPos(nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                       SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
  pFrame->ShowWindow(SW_SHOW);
}

// Left and right stay in screen coordinates. With the main client area starting at y = 80, a
// window top at 200 becomes 120; without a main window nothing is subtracted.
RECT RectBelowMainClientTop(CWnd* pWnd, BOOL bClientArea) {
  RECT rc{};
  if (bClientArea) {
    pWnd->GetClientRect(&rc);
    pWnd->ClientToScreen(&rc);
  } else {
    pWnd->GetWindowRect(&rc);
  }
  if (CWnd* pMain = AfxGetMainWnd()) {
    POINT top{0, 0};
    pMain->ClientToScreen(&top);
    rc.top -= top.y;
    rc.bottom -= top.y;
  }
  return rc;
}

BOOL SendToStore(CMessageStore& store, const std::string& text, const MessageHeader& header, LPCSTR busyText) {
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
  // A count above the old one means the new message is still queued: 2 before and 3 after
  // withdraws it, while 2 and 2 is success.
  if (store.GetPendingCount() > before) {
    store.WithdrawNewest(before);
    ClassNetMessage(busyText, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}
