// The word processor's document base (see TextEditDoc.h): reading and
// writing through the view's control, and Save a Copy.
#include "wordprocessor/windows/TextEditDoc.h"

#include <cstdio>
#include <string>

#include "base/windows/ShellServices.h"
#include "base/Folders.h"
#include "base/WaitCursor.h"
#include "platform/afx/AfxRes.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/SafeSave.h"
#include "wordprocessor/windows/TextEditView.h"

IMPLEMENT_DYNAMIC(CTextEditDoc, CDocument)

const char kSaveFailedFormat[] = "Your work could not be saved to %s. The file there was left as it was.";

namespace {
constexpr char kCannotSaveFirst[] = "Can not save your current work at the default path:";
constexpr char kCannotSaveLast[] = "Do you want to close this document without saving?";
constexpr char kUntitled[] = "Untitled";
constexpr char kFileFilter[] = "Word Processing (*.pgf)|*.pgf|Text files (*.txt)|*.txt||";
}  // namespace

const char kNameTooLong[] =
    "That name is too long: a file's full name, with its folders, may have at most 259 characters. Choose a shorter "
    "name.";

BEGIN_MESSAGE_MAP(CTextEditDoc, CDocument)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveCopy)
END_MESSAGE_MAP()

CTextEditDoc::CTextEditDoc() : m_strDefaultExt("PGF"), m_bSaveTypeChosen(0) {}
CTextEditDoc::~CTextEditDoc() = default;

CString CTextEditDoc::BuildFileFilter() { return kFileFilter; }

CString CTextEditDoc::PathExtension(LPCTSTR lpszPath) {
  CString path = lpszPath != nullptr ? lpszPath : "";
  const int dot = path.ReverseFind('.');
  int slash = path.ReverseFind('\\');
  const int fwd = path.ReverseFind('/');
  if (fwd > slash) slash = fwd;
  if (dot < 0 || dot < slash) return CString();
  CString ext = path.Mid(dot + 1);
  ext.MakeUpper();
  return ext;
}

CTextEditView* CTextEditDoc::GetEditView() const {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CTextEditView))) return static_cast<CTextEditView*>(pView);
  }
  return nullptr;
}

LRESULT CTextEditDoc::ReadFile(CTextEditView* pView, LPCTSTR lpszPath, LPCTSTR, ReadKind* pKind) {
  if (pKind != nullptr) *pKind = kReadFailed;
  if (pView == nullptr) return -1;
  // Closed on every way out.
  CFile file;
  if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone)) {
    // A file not there yet is noted so: one another station makes before
    // this document's first save is not written over silently either.
    NoteFileStamp(lpszPath);
    return -1;
  }
  const WPARAM wFile = static_cast<WPARAM>(static_cast<HFILE>(file));
  // The file's contents decide, whatever its extension says.
  const bool bNative = pView->SendMessage(RTM_CHECK_DOCUMENT, wFile, 0) == 0;
  const LRESULT result = pView->SendMessage(bNative ? RTM_READ_DOCUMENT : RTM_READ_TEXT, wFile, 0);
  // Setting the page colour again repaints the whole control.
  const LRESULT color = pView->SendMessage(RTM_GET_PAGE_COLOR);
  pView->SendMessage(RTM_SET_PAGE_COLOR, TRUE, color);
  if (pKind != nullptr && result >= 0) *pKind = bNative ? kReadDocument : kReadAsText;
  // What was read is what a later save must find there, else it asks.
  file.Close();
  NoteFileStamp(lpszPath);
  return result;
}

LRESULT CTextEditDoc::WriteFile(CTextEditView* pView, LPCTSTR lpszPath, LPCTSTR lpszExt) {
  const CString ext = lpszExt != nullptr ? lpszExt : "";
  // Every save of the word processor's documents (Save, the close and exit
  // saves, the journal's and announcement's silent saves) writes through
  // here: a file another station changed since is not written over without
  // asking. No answers a failed write with no message of its own.
  if (!ConfirmOverwriteIfChanged(lpszPath)) return -1;
  const LRESULT written =
      SaveControlToFile(pView != nullptr ? pView->m_hWnd : nullptr, lpszPath, ext.CompareNoCase(m_strDefaultExt) == 0);
  NoteFileStamp(lpszPath);
  return written;
}

BOOL CTextEditDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  CTextEditView* pView = GetEditView();
  if (pView == nullptr) return FALSE;
  if (!pView->IsDocModified()) return TRUE;
  // An empty text writes 0 bytes and is saved all the same.
  if (WriteFile(pView, lpszPathName, m_strSaveType) < 0) return FALSE;
  pView->SetModified(FALSE);
  return TRUE;
}

BOOL CTextEditDoc::HasChanges() const {
  CTextEditView* pView = GetEditView();
  return pView != nullptr && pView->IsDocModified();
}

BOOL CTextEditDoc::SaveAndReport(LPCTSTR lpszPathName) {
  try {
    return OnSaveDocument(lpszPathName);
  } catch (CFileException* e) {
    const CString where = e->m_strFileName.IsEmpty() ? CString(lpszPathName) : e->m_strFileName;
    e->Delete();
    std::string text(sizeof kSaveFailedFormat + static_cast<size_t>(where.GetLength()) + 1, '\0');
    std::snprintf(text.data(), text.size(), kSaveFailedFormat, static_cast<LPCTSTR>(where));
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
}

BOOL CTextEditDoc::PromptSaveName(CString& path, BOOL bPathMustExist, LPCTSTR lpszDefExt, CString& strExt, CString& strTitle) {
  DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  if (bPathMustExist) flags |= OFN_PATHMUSTEXIST;
  CFileDialog dlg(FALSE, lpszDefExt, nullptr, flags, BuildFileFilter(), AfxGetMainWnd());
  CString folder;
  if (CShellFrame* pMain = GetShellFrame()) folder = pMain->GetUserFolder();
  if (!folder.IsEmpty()) {
    dlg.m_ofn.lpstrInitialDir = folder;
    ::SetCurrentDirectoryA(folder);
  }
  // A name too long for a path leaves the dialog without one: the user is
  // told and asked again, instead of the command ending without a word.
  while (dlg.DoModal() != IDOK) {
    if (::CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) return FALSE;
    dlg.m_ofn.lpstrFile[0] = '\0';
    AfxMessageBox(kNameTooLong, MB_OK | MB_ICONEXCLAMATION);
  }
  path = dlg.GetPathName();
  strExt = dlg.GetFileExt();
  strTitle = dlg.GetFileTitle();
  return TRUE;
}

void CTextEditDoc::OnFileSaveCopy() {
  CString path, ext, title;
  // The dialog adds ".PGF" to a name typed without an extension, as Save does:
  // with no extension at all the copy would be written as plain text (every
  // format lost) under a name the Open dialog's filters never list.
  if (!PromptSaveName(path, TRUE, m_strDefaultExt, ext, title)) return;
  m_strSaveType = ext;
  m_bSaveTypeChosen = 1;
  // A document that already has a name keeps it: the copy is only a copy.
  if (SaveAndReport(path) && m_strPathName.IsEmpty()) {
    SetPathName(path, TRUE);
    SetTitle(title);
  }
  m_bSaveTypeChosen = 0;
}

// ---- The writing windows' behaviour ----------------------------------------

void CTextEditDoc::SetPathOrUntitled(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  if (lpszPathName == nullptr || *lpszPathName == '\0') {
    m_strPathName.Empty();
    m_bEmbedded = FALSE;
    SetTitle(kUntitled);
    return;
  }
  CDocument::SetPathName(lpszPathName, bAddToMRU);
}

BOOL CTextEditDoc::SaveAsTyped(LPCTSTR lpszPathName) {
  CTextEditView* pView = GetEditView();
  if (pView == nullptr) return FALSE;
  if (!m_bSaveTypeChosen) m_strSaveType = PathExtension(lpszPathName);
  if (WriteFile(pView, lpszPathName, m_strSaveType) < 0) return FALSE;
  if (!m_bSaveTypeChosen) pView->SetModified(FALSE);
  return TRUE;
}

void CTextEditDoc::SaveToPathOrCopy() {
  if (!m_strPathName.IsEmpty()) {
    SaveAndReport(m_strPathName);
    return;
  }
  if (CShellFrame* pMain = GetShellFrame()) {
    const CString folder = pMain->GetUserFolder();
    if (!folder.IsEmpty()) ::SetCurrentDirectoryA(folder);
  }
  OnFileSaveCopy();
}

BOOL CTextEditDoc::SaveModifiedAsking() {
  if (CTextEditView* pView = GetEditView()) pView->SyncModifiedFlag();
  if (!IsModified()) return TRUE;

  CString name;
  if (!m_strPathName.IsEmpty()) {
    name = m_strPathName;
    const CShellApp* pApp = GetShellApp();
    if (pApp != nullptr && pApp->m_wWinVersion >= kFileTitleVersion) {
      char title[260] = {};
      if (::GetFileTitleA(m_strPathName, title, sizeof title) == 0) name = title;
    }
  } else {
    name = m_strTitle;
    if (name.IsEmpty()) AfxLoadString(AFX_IDS_UNTITLED, name);
  }
  CString prompt;
  AfxFormatPrompt_(prompt, AFX_IDP_ASK_TO_SAVE, name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDNO: return TRUE;
    case IDYES: break;
    default: return FALSE;
  }
  const DWORD attrs = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_READONLY) != 0) return DoSave(nullptr, TRUE);
  return DoSave(m_strPathName, FALSE);
}

BOOL CTextEditDoc::DoSaveAsking(LPCTSTR lpszPathName, BOOL bReplace) {
  CString path = lpszPathName != nullptr ? lpszPathName : "";
  CString title;
  const bool bFromDialog = path.IsEmpty();
  if (bFromDialog) {
    CString ext;
    if (!PromptSaveName(path, FALSE, m_strDefaultExt, ext, title)) return FALSE;
    m_strSaveType = ext;
    m_bSaveTypeChosen = 1;
  }
  BOOL bSaved = FALSE;
  const HCURSOR hBefore = ShowWaitCursor();
  try {
    bSaved = OnSaveDocument(path);
  } catch (CException*) {
    RestoreCursor(hBefore);
    m_bSaveTypeChosen = 0;
    throw;
  }
  RestoreCursor(hBefore);
  // A failed save leaves every file as it was (the write goes through a
  // temporary file), so nothing is deleted here: the name the dialog chose
  // may be a file the user meant to keep.
  if (bSaved) {
    m_strSavedPath = path;
    if (bReplace && bFromDialog) SetTitle(title);
  }
  m_bSaveTypeChosen = 0;
  return bSaved;
}

BOOL CTextEditDoc::SaveForClose() {
  TakeOverwriteDeclined();
  if (OnSaveDocument(m_strPathName)) return TRUE;
  if (!TakeOverwriteDeclined()) return FALSE;
  // Declined because someone else changed the file: the user chooses
  // between closing without saving (their file stays) and going back to the
  // window, changed, asked again at the next close or exit. Without this a
  // window saved silently on close could never be closed, nor the program
  // left, except by writing over the other station's text.
  return AskCloseKeepingTheirs(m_strPathName);
}

int CTextEditDoc::AskCloseWithoutSaving(const CString& path) {
  const CString text = CString(kCannotSaveFirst) + "\r\n" + path + "\r\n" + kCannotSaveLast;
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION);
}

BOOL CTextEditDoc::CanCloseAsking(CFrameWnd* pFrame) {
  try {
    TakeOverwriteDeclined();
    const BOOL bClose = CDocument::CanCloseFrame(pFrame);
    // A Yes to "Save changes?" declined at the changed-file question: asked
    // as SaveForClose asks (an exit, which runs SaveModified alone, stops
    // instead; the next exit asks "Save changes?" again, and No leaves).
    if (!bClose && TakeOverwriteDeclined()) return AskCloseKeepingTheirs(m_strPathName);
    return bClose;
  } catch (CFileException* e) {
    const CString path = m_strPathName.IsEmpty() ? e->m_strFileName : m_strPathName;
    e->Delete();
    return AskCloseWithoutSaving(path) == IDYES;
  }
}
