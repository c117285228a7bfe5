// The media center's left pane and the topic notes (see MediaLeft.h).
#include "media/MediaLeft.h"

#include <string>

#include "media/MedDoc.h"
#include "media/MedSplit.h"
#include "platform/afx/AfxRes.h"
#include "platform/win32/kernel/files.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/Folders.h"
#include "base/ShellMessage.h"
#include "base/WaitCursor.h"

namespace {

constexpr int kBackgroundHeight = 136;

struct KindButtonFaces {
  const char* aloneOff;
  const char* aloneOn;
  const char* stageOff;
  const char* stageOn;
  POINT ptAlone;
  POINT ptStage;
};
constexpr KindButtonFaces kKindButtons[kMediaKinds] = {
    {"MCPIC-OF.BMP", "MCPICTON.BMP", "CTPIC-OF.BMP", "CTPIC-ON.BMP", {30, 20}, {118, 168}},
    {"MCAUT-OF.BMP", "MCAUTHON.BMP", "CTAUT-OF.BMP", "CTAUT-ON.BMP", {30, 50}, {118, 192}},
    {"MCWRI-OF.BMP", "MCWRITON.BMP", "CTWRI-OF.BMP", "CTWRI-ON.BMP", {30, 80}, {118, 216}},
    {"MCSOU-OF.BMP", "MCSOUNON.BMP", "CTSOU-OF.BMP", "CTSOU-ON.BMP", {30, 110}, {118, 240}},
};
constexpr RECT kNotesRect = {12, 6, 12 + 227, 6 + 151};
// Posted at the stage's opening: the notepad takes the keyboard once the
// opening is over and the window shows.
constexpr UINT WM_GIVE_NOTEPAD_KEYBOARD = WM_APP + 0x120;

constexpr char kCannotOpen[] = "Can not open:\r\n";
constexpr char kForSaving[] = "\r\nfor saving.";
constexpr char kCannotSave[] = "Can not save:\r\n";
constexpr char kCannotRead[] = "Can not open: ";
constexpr char kKeptUnread[] =
    "\r\n\r\nYour earlier notes are kept in that file as they are. Notes typed here now are not saved over them.";

// The temporary file a save writes first: the same folder, the name with
// ".$$$" for its extension.
CString TemporaryNameFor(const CString& strPath) {
  const int nSlash = strPath.ReverseFind('\\');
  const int nDot = strPath.ReverseFind('.');
  const CString stem = nDot > nSlash ? strPath.Left(nDot) : strPath;
  return stem + ".$$$";
}

class HandleCloser {
 public:
  explicit HandleCloser(HANDLE h) : m_h(h) {}
  ~HandleCloser() { Close(); }
  BOOL Close() {
    if (m_h == INVALID_HANDLE_VALUE) return TRUE;
    const BOOL bClosed = ::CloseHandle(m_h);
    m_h = INVALID_HANDLE_VALUE;
    return bClosed;
  }

 private:
  HANDLE m_h;
};

}  // namespace

IMPLEMENT_DYNCREATE(CMediaLeft, CBitForm)

BEGIN_MESSAGE_MAP(CMediaLeft, CBitForm)
ON_COMMAND_RANGE(IDC_MEDIA_FIRST_KIND, IDC_MEDIA_LAST_KIND, OnKindButton)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_GIVE_NOTEPAD_KEYBOARD, OnGiveNotepadKeyboard)
ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
ON_MESSAGE(WM_SAVE_FOR_CLOSE, OnSaveForClose)
END_MESSAGE_MAP()

CMediaLeft::CMediaLeft() : CBitForm(IDD_MEDIA_LEFT) {}

CMedDoc* CMediaLeft::GetMediaDoc() const { return dynamic_cast<CMedDoc*>(GetDocument()); }

BOOL CMediaLeft::InStage() const {
  const CMedDoc* pDoc = GetMediaDoc();
  return pDoc != nullptr && pDoc->m_nStageGroup != 0;
}

CString CMediaLeft::NotesPath() {
  CString path = g_strStudentAssignmentDir + g_strChooseFile;
  path.MakeUpper();
  return path;
}

void CMediaLeft::DoDataExchange(CDataExchange* pDX) {
  CBitForm::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MEDIA_NOTES, m_editNotes);
  DDX_Text(pDX, IDC_MEDIA_NOTES, m_strNotes);
}

void CMediaLeft::OnInitialUpdate() {
  // 1. Colours.
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_brWindow.DeleteObject();
  m_brWindow.CreateSolidBrush(m_crWindow);
  // 2. The background and its palette; without it the media center closes.
  const WORD idBackground = g_idsStageBitmaps.idMediaLeftPicture != 0 ? g_idsStageBitmaps.idMediaLeftPicture
                                                                       : static_cast<WORD>(IDB_MEDIA_LEFT);
  if (!LoadBitmapResource(&m_hDib, idBackground))
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  // 3-5. The kind buttons with the faces and places of the use.
  CheckMediaFolder();
  const CString folder = MediaFolder() + "GRAPHICS\\WIN\\";
  const BOOL bStage = InStage();
  for (int k = 0; k < kMediaKinds; ++k) {
    const KindButtonFaces& faces = kKindButtons[k];
    const CString off = folder + (bStage ? faces.stageOff : faces.aloneOff);
    const CString on = folder + (bStage ? faces.stageOn : faces.aloneOn);
    m_btnKind[k].LoadBitmapFiles(IDC_MEDIA_FIRST_KIND + static_cast<UINT>(k), this, m_pPalette, off, on, on);
    const POINT pt = bStage ? faces.ptStage : faces.ptAlone;
    if (m_btnKind[k].m_hWnd != nullptr)
      m_btnKind[k].SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CWnd* pEdit = GetDlgItem(IDC_MEDIA_NOTES);
  if (!bStage) {
    if (pEdit != nullptr) pEdit->ShowWindow(SW_HIDE);
  } else {
    // The notepad comes first in the pane's Tab order (the top of its
    // z-order; it overlaps no button), so the keyboard reaches it first.
    if (pEdit != nullptr)
      ::SetWindowPos(pEdit->m_hWnd, HWND_TOP, kNotesRect.left, kNotesRect.top, kNotesRect.right - kNotesRect.left,
                     kNotesRect.bottom - kNotesRect.top, SWP_NOREDRAW | SWP_NOACTIVATE);
    const CString path = NotesPath();
    if (FileExists(path)) {
      if (!LoadNotes(path)) m_bNotesUnreadable = TRUE;
    }
    // The notes as read (or that there are none yet) are what a save must
    // find there, else it asks: the document keeps the note.
    if (CMedDoc* pDoc = GetMediaDoc()) pDoc->NoteFileStamp(path);
  }
  // 6. The buttons show, pictures first.
  for (CDibButton& button : m_btnKind)
    if (button.m_hWnd != nullptr) button.ShowWindow(SW_SHOW);
  m_btnKind[MEDIA_PICTURES].m_bUseAlternate = TRUE;
  // 7. Data exchange into the notepad (which clears its change flag).
  CBitForm::OnInitialUpdate();
  if (m_editNotes.m_hWnd != nullptr) {
    m_editNotes.SetModify(FALSE);
    // The caret waits after the notes, nothing selected: what is typed at
    // once adds to them and never replaces them.
    const int nEnd = m_editNotes.GetWindowTextLength();
    m_editNotes.SetSel(nEnd, nEnd);
  }
  // 8. The background stands at the bottom.
  CRect client;
  GetClientRect(&client);
  m_ptBackground = CPoint(0, client.Height() - kBackgroundHeight);
  // 9. The item buttons draw with this palette.
  if (CMedDoc* pDoc = GetMediaDoc()) pDoc->m_hPalette = m_pPalette;
  if (bStage) PostMessage(WM_GIVE_NOTEPAD_KEYBOARD, 0, 0);
}

LRESULT CMediaLeft::OnGiveNotepadKeyboard(WPARAM, LPARAM) {
  CFrameWnd* pFrame = GetParentFrame();
  if (m_editNotes.m_hWnd == nullptr || pFrame == nullptr || !pFrame->IsWindowVisible()) return 0;
  // Only while the stage is the window in front: an opening that another
  // window has since covered leaves the keyboard where it is.
  if (CFrameWnd* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
    if (pMain->GetActiveFrame() != pFrame) return 0;
  if (pFrame->GetActiveView() != this) pFrame->SetActiveView(this);
  m_editNotes.SetFocus();
  return 0;
}

BOOL CMediaLeft::LoadNotes(CString strPath) {
  strPath.MakeUpper();
  HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    ShellMessageBox(CString(kCannotOpen) + strPath + kKeptUnread);
    return FALSE;
  }
  HandleCloser closer(hFile);
  const HCURSOR hOld = ShowWaitCursor();
  const DWORD nSize = ::GetFileSize(hFile, nullptr);
  std::string bytes;
  BOOL bRead = nSize != INVALID_FILE_SIZE;
  if (bRead && nSize > 0) {
    bytes.resize(nSize);
    DWORD nGot = 0;
    bRead = ::ReadFile(hFile, bytes.data(), nSize, &nGot, nullptr) && nGot == nSize;
  }
  RestoreCursor(hOld);
  if (!bRead) {
    ShellMessageBox(CString(kCannotRead) + strPath + kKeptUnread);
    return FALSE;
  }
  // The notepad cannot hold a zero byte and the program never writes one:
  // notes holding one are damaged, and are refused (kept as they are, never
  // saved over) rather than shown and later saved cut at the zero.
  if (bytes.find('\0') != std::string::npos) {
    ShellMessageBox(CString(kCannotRead) + strPath + kKeptUnread);
    return FALSE;
  }
  m_strNotes = CString(bytes.data(), static_cast<int>(bytes.size()));
  if (m_editNotes.m_hWnd != nullptr) {
    m_editNotes.SetWindowText(m_strNotes);
    m_editNotes.SetModify(FALSE);
  }
  return TRUE;
}

CString NotesUnreadableAtClose(const CString& strPath) {
  return "Your notes could not be read, so what you typed here will not be saved over them:\r\n" + strPath +
         "\r\nDo you want to save them under another name?";
}

int CMediaLeft::SaveNotes(CString strPath, UINT nBoxType) {
  strPath.MakeUpper();
  // Notes saved meanwhile from another desktop are not written over
  // without asking; No writes nothing.
  CMedDoc* pDoc = GetMediaDoc();
  if (pDoc != nullptr && !pDoc->ConfirmOverwriteIfChanged(strPath)) return IDNO;
  if (m_editNotes.m_hWnd != nullptr) m_editNotes.GetWindowText(m_strNotes);
  const CString temporary = TemporaryNameFor(strPath);
  HANDLE hFile = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return ShellMessageBox(CString(kCannotOpen) + strPath + kForSaving, nBoxType);
  const HCURSOR hOld = ShowWaitCursor();
  HandleCloser closer(hFile);
  const DWORD nLength = static_cast<DWORD>(m_strNotes.GetLength());
  DWORD nWritten = 0;
  BOOL bSaved = nLength == 0 || (::WriteFile(hFile, static_cast<LPCSTR>(m_strNotes), nLength, &nWritten, nullptr) &&
                                 nWritten == nLength);
  bSaved = bSaved && ::FlushFileBuffers(hFile);
  bSaved = closer.Close() && bSaved;
  // The old notes stay until the new ones are whole on the disk.
  bSaved = bSaved && ::MoveFileExA(temporary, strPath, MOVEFILE_REPLACE_EXISTING);
  RestoreCursor(hOld);
  if (!bSaved) {
    ::DeleteFileA(temporary);
    return ShellMessageBox(CString(kCannotSave) + strPath, nBoxType);
  }
  if (pDoc != nullptr) pDoc->NoteFileStamp(strPath);
  m_editNotes.SetModify(FALSE);
  return IDOK;
}

LRESULT CMediaLeft::OnSaveForClose(WPARAM, LPARAM) {
  // Notes over a file that could not be read are offered another name when
  // the window goes (OnDestroy).
  if (!InStage() || m_bNotesUnreadable || m_editNotes.m_hWnd == nullptr || !m_editNotes.GetModify()) return 0;
  CMedDoc* pDoc = GetMediaDoc();
  if (pDoc != nullptr) pDoc->TakeOverwriteDeclined();
  const CString path = NotesPath();
  int nAnswer;
  while ((nAnswer = SaveNotes(path, MB_RETRYCANCEL | MB_ICONEXCLAMATION)) == IDRETRY) {
  }
  if (nAnswer == IDOK) return 0;
  // No at the changed-file question: the box after it, whose default goes
  // back to the notes.
  if (pDoc != nullptr && pDoc->TakeOverwriteDeclined() && !CDocument::AskCloseKeepingTheirs(path)) return 1;
  // Closed without saving (their notes kept, or Cancel after a failed
  // write): the window goes without trying again.
  m_editNotes.SetModify(FALSE);
  return 0;
}

void CMediaLeft::OnKindButton(UINT nID) {
  const int nKind = static_cast<int>(nID - IDC_MEDIA_FIRST_KIND);
  // No repaint of the notepad while the panes change.
  if (m_editNotes.m_hWnd != nullptr) m_editNotes.ValidateRect(nullptr);
  CMedDoc* pDoc = GetMediaDoc();
  if (pDoc == nullptr || pDoc->m_nMediaKind == nKind) return;
  auto* pFrame = dynamic_cast<CMedSplit*>(GetParentFrame());
  if (pFrame == nullptr) return;
  const HCURSOR hOld = ShowWaitCursor();
  pFrame->LockWindowUpdate();
  const int nOldKind = pDoc->m_nMediaKind;
  pDoc->m_nMediaKind = nKind;
  if (pFrame->ShowMediaKind(nKind, nullptr))
    UpdateKindButtons();
  else
    pDoc->m_nMediaKind = nOldKind;
  pFrame->UnlockWindowUpdate();
  RestoreCursor(hOld);
}

void CMediaLeft::UpdateKindButtons() {
  const CMedDoc* pDoc = GetMediaDoc();
  if (pDoc == nullptr || pDoc->m_nMediaKind < 0 || pDoc->m_nMediaKind >= kMediaKinds) return;
  for (int k = 0; k < kMediaKinds; ++k) {
    const BOOL bOn = k == pDoc->m_nMediaKind;
    if (m_btnKind[k].m_bUseAlternate == bOn) continue;
    m_btnKind[k].m_bUseAlternate = bOn;
    if (m_btnKind[k].m_hWnd != nullptr) m_btnKind[k].RedrawInParent();
  }
}

void CMediaLeft::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bSelf = bActivate && pActivateView == this;
  const CMedDoc* pDoc = GetMediaDoc();
  if (bSelf && pDoc != nullptr && pDoc->m_nStageGroup != 0)
    ReportMediaStage(GetParentFrame(), pDoc->m_nStageGroup, pDoc->m_nStage);
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // Made active in the stage (the window brought back), the pane hands
  // the keyboard to the notepad unless one of its own controls has it (as
  // the guidelines give theirs to the draft). A frame still hidden is not
  // given the keyboard: it would become the active window before its menu
  // is known; the opening gives it once shown (OnGiveNotepadKeyboard).
  CFrameWnd* pOwnFrame = GetParentFrame();
  if (bSelf && InStage() && m_editNotes.m_hWnd != nullptr && pOwnFrame != nullptr && pOwnFrame->IsWindowVisible()) {
    const HWND hFocus = ::GetFocus();
    if (hFocus == m_hWnd || !::IsChild(m_hWnd, hFocus)) m_editNotes.SetFocus();
  }
  if (bSelf)
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

void CMediaLeft::OnSetFocus(CWnd* pOldWnd) {
  // Handed on as such, not through the dialog keys' Tab, which would
  // select the whole notes for the next letter to replace.
  if (InStage() && m_editNotes.m_hWnd != nullptr) {
    m_editNotes.SetFocus();
    return;
  }
  CBitForm::OnSetFocus(pOldWnd);
}

BOOL CMediaLeft::OnEraseBkgnd(CDC* pDC) {
  const BOOL bResult = static_cast<BOOL>(Default());
  if (!InStage()) DrawDib(pDC, m_hDib, m_ptBackground.x, m_ptBackground.y);
  return bResult;
}

HBRUSH CMediaLeft::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (m_brWindow.m_hObject != nullptr) {
    if (nCtlColor == CTLCOLOR_STATIC) {
      pDC->SetBkColor(m_crWindow);
      pDC->SetTextColor(m_crWindowText);
      return m_brWindow;
    }
    if (nCtlColor == CTLCOLOR_DLG) return m_brWindow;
  }
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CMediaLeft::OnCommitEdits() {
  // Notes typed over a file that could not be read are offered another
  // name when the window goes.
  if (!InStage() || m_bNotesUnreadable || m_editNotes.m_hWnd == nullptr || !m_editNotes.GetModify()) return;
  // Notes saved meanwhile from another desktop are left to the close,
  // which asks before writing over them.
  CMedDoc* pDoc = GetMediaDoc();
  if (pDoc != nullptr && pDoc->IsFileChangedSinceNoted(NotesPath())) return;
  SaveNotes(NotesPath(), MB_OK | MB_ICONEXCLAMATION);
}

void CMediaLeft::OnDestroy() {
  // The notes go back to their file when they were changed; a failure
  // offers another try rather than losing them. Notes whose file could not
  // be read are never written over it.
  if (InStage() && !m_bNotesUnreadable && m_editNotes.m_hWnd != nullptr && m_editNotes.GetModify()) {
    const CString path = NotesPath();
    while (SaveNotes(path, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY) {
    }
  } else if (InStage() && m_bNotesUnreadable && m_editNotes.m_hWnd != nullptr && m_editNotes.GetModify()) {
    // What was typed over notes that could not be read is offered a name
    // of its own rather than dropped.
    const CString path = NotesPath();
    CString strUnread = path;
    strUnread.MakeUpper();
    CShellApp* pApp = GetShellApp();
    if (pApp != nullptr && ShellMessageBox(NotesUnreadableAtClose(path), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      for (;;) {
        CString strChosen;
        if (!pApp->PromptFileName(strChosen, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                                  FALSE, nullptr, nullptr, nullptr, nullptr, nullptr))
          break;
        CString strTarget = strChosen;
        strTarget.MakeUpper();
        if (strTarget == strUnread) {
          ShellMessageBox(CString(kCannotOpen) + path + kKeptUnread);
          continue;
        }
        if (SaveNotes(strTarget, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) break;
      }
    }
  }
  CBitForm::OnDestroy();
}
