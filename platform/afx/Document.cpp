// CDocument: views, titles and paths, opening and saving through CArchive,
// the save question before closing, and command routing to the template.
#include "platform/afx/Document.h"
#include "platform/afx/core/SaveErrors.h"

#include "platform/afx/DocTemplate.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/win32/commdlg/filedialogfolder.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

const char kAfxFileChangedOnDiskFormat[] =
    "%1 was changed by someone else after you opened it.\r\n\r\nSave your version over it anyway? Their changes "
    "would be lost. Choose No to leave the file as it is and keep your changes open.";

const char kAfxKeptTheirVersionFormat[] =
    "Your text was not saved: %1 was changed by someone else, and their version stays there as it "
    "is.\r\n\r\nClose this window anyway and lose your text? Choose No to go back to your text.";

namespace {
// The stamp of one file as the kernel reports it: false when there is no
// such file. Another writer's save moves the write time on (or the size);
// only a write of the same size within one tick of the file system's clock
// would go unseen.
bool ReadDocumentFileStamp(LPCTSTR lpszPathName, uint64_t& rTime, uint64_t& rSize) {
  rTime = rSize = 0;
  if (lpszPathName == nullptr || *lpszPathName == '\0') return false;
  WIN32_FIND_DATAA fd = {};
  HANDLE hFind = ::FindFirstFileA(lpszPathName, &fd);
  if (hFind == INVALID_HANDLE_VALUE) return false;
  ::FindClose(hFind);
  // A folder in the file's place is nobody's saved document: the save
  // fails on its own there, and says so.
  if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  rTime = (static_cast<uint64_t>(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
  rSize = (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
  return true;
}
}  // namespace

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views normally go first; a document deleted under them leaves them
  // without a document rather than pointing at freed memory.
  POSITION pos = m_viewList.GetHeadPosition();
  while (pos != nullptr) static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
  m_viewList.RemoveAll();
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
  // Frames showing this document take the new title at the next idle pass.
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = lpszPathName != nullptr ? lpszPathName : "";
  // A document given its file before reading or writing it (a new stage
  // document whose file another station may make meanwhile, or one whose
  // view reads the file itself) notes the file as it stands now.
  if (m_strStampPath.IsEmpty() && !m_strPathName.IsEmpty()) NoteStampOf(m_strPathName);
  // The title is the file's name without its folder.
  CString title = m_strPathName;
  int slash = title.ReverseFind('\\');
  int fwd = title.ReverseFind('/');
  if (fwd > slash) slash = fwd;
  if (slash >= 0) title = title.Mid(slash + 1);
  SetTitle(title);
  if (bAddToMRU && AfxGetApp() != nullptr) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
  if (pView == nullptr || m_viewList.Find(pView) != nullptr) return;
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  if (pos == nullptr) return;
  m_viewList.RemoveAt(pos);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
CView* CDocument::GetNextView(POSITION& rPosition) const { return static_cast<CView*>(m_viewList.GetNext(rPosition)); }

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::OnChangedViewList() {
  // The last view gone: an auto-delete document closes itself.
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
    return;
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFileException fe;
  CFile file;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while loading, in case it fails half-way
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    file.Close();
  } catch (CException* e) {
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  // The template sets the path after this: the file read is the
  // document's own whatever path it had before.
  NoteStampOf(lpszPathName);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  // Written to a temporary file beside the target, then renamed over it, so
  // a failure never leaves a half-written document in its place.
  if (!ConfirmOverwriteIfChanged(lpszPathName)) return FALSE;
  CString temp = CString(lpszPathName) + ".~tmp";
  CFileException fe;
  CFile file;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &fe)) {
    fe.m_lOsError = AfxNewFileRefusal_(fe.m_lOsError, temp);
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    file.Flush();
    file.Close();
  } catch (CException* e) {
    file.Abort();
    ::DeleteFileA(temp);
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  if (!::MoveFileExA(temp, lpszPathName, MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFileA(temp);
    CFileException e2(CFileException::accessDenied, -1, lpszPathName);
    ReportSaveLoadException(lpszPathName, &e2, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  NoteFileStamp(lpszPathName);
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::NoteFileStamp(LPCTSTR lpszPathName) {
  const CString path = lpszPathName != nullptr ? lpszPathName : "";
  if (path.IsEmpty()) return;
  // A copy saved elsewhere is not the document's file: the stamp of its own
  // file stays. An untitled document takes the file it was first saved to.
  if (!m_strPathName.IsEmpty() && m_strPathName.CompareNoCase(path) != 0) return;
  NoteStampOf(path);
}

void CDocument::NoteStampOf(const CString& path) {
  m_strStampPath = path;
  m_bStampExists = ReadDocumentFileStamp(path, m_nStampTime, m_nStampSize);
}

BOOL CDocument::IsFileChangedSinceNoted(LPCTSTR lpszPathName) const {
  const CString path = lpszPathName != nullptr ? lpszPathName : "";
  if (path.IsEmpty() || m_strStampPath.IsEmpty() || m_strStampPath.CompareNoCase(path) != 0) return FALSE;
  uint64_t nTime = 0, nSize = 0;
  const bool bExists = ReadDocumentFileStamp(path, nTime, nSize);
  // A file gone since is written again without a question: nothing of
  // anybody's is lost by that. One made since (absent when read) is asked.
  if (!bExists) return FALSE;
  return !(m_bStampExists && nTime == m_nStampTime && nSize == m_nStampSize);
}

BOOL CDocument::TakeOverwriteDeclined() {
  const BOOL bDeclined = m_bOverwriteDeclined;
  m_bOverwriteDeclined = FALSE;
  return bDeclined;
}

BOOL CDocument::AskCloseKeepingTheirs(LPCTSTR lpszPathName) {
  CString prompt = kAfxKeptTheirVersionFormat;
  prompt.Replace("%1", lpszPathName != nullptr ? lpszPathName : "");
  // No is the default: an Enter keeps the text open, nothing thrown away.
  return AfxMessageBox(prompt, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

BOOL CDocument::ConfirmOverwriteIfChanged(LPCTSTR lpszPathName) {
  if (!IsFileChangedSinceNoted(lpszPathName)) return TRUE;
  const CString path = lpszPathName;
  CString prompt = kAfxFileChangedOnDiskFormat;
  prompt.Replace("%1", path);
  // No is the default: an Enter pressed by habit keeps the other writer's
  // file. No (and closing the box) cancels this save only: the document
  // stays open and modified, and the next save or close asks again. A save
  // made for a close or exit then fails, so that close or exit stops (the
  // word processor's windows then ask whether to close without saving).
  if (AfxMessageBox(prompt, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
    m_bOverwriteDeclined = TRUE;
    return FALSE;
  }
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  UINT nIDP = nIDPDefault;
  CString prompt;
  if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
    auto* ae = static_cast<CArchiveException*>(e);
    if (ae->m_cause == CArchiveException::badSchema || ae->m_cause == CArchiveException::badClass ||
        ae->m_cause == CArchiveException::badIndex || ae->m_cause == CArchiveException::endOfFile)
      nIDP = AFX_IDP_FAILED_INVALID_FORMAT;
  } else if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
    auto* fe = static_cast<CFileException*>(e);
    switch (fe->m_cause) {
      case CFileException::fileNotFound:
      case CFileException::badPath: nIDP = AFX_IDP_FILE_NOT_FOUND; break;
      case CFileException::diskFull: nIDP = AFX_IDP_FAILED_DISK_FULL; break;
      case CFileException::accessDenied:
        // A folder that takes no new file is said to be read-only; anything
        // else denied keeps the general message.
        if (bSaving && fe->m_lOsError == ERROR_WRITE_PROTECT)
          nIDP = AFX_IDP_FAILED_FOLDER_READ_ONLY;
        else
          nIDP = bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
        break;
      case CFileException::sharingViolation:
        nIDP = bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
        break;
      case CFileException::endOfFile: nIDP = AFX_IDP_FAILED_INVALID_FORMAT; break;
      default: nIDP = bSaving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ; break;
    }
  } else if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
    nIDP = AFX_IDP_FAILED_MEMORY_ALLOC;
  }
  AfxFormatPrompt_(prompt, nIDP, lpszPathName);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDP);
}

void CDocument::OnCloseDocument() {
  // Closing the frames deletes their views; the document must survive that.
  BOOL bAutoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) {
    auto* pView = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != nullptr) {
      PreCloseFrame(pFrame);
      pFrame->DestroyWindow();
    } else {
      pView->DestroyWindow();
    }
    // A view that did not leave the list (no window) is dropped by hand so
    // the loop always ends.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
  // Another frame still showing this document lets this one close freely.
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = GetNextView(pos);
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame != nullptr && pFrame != pFrameArg) return TRUE;
  }
  return SaveModified();
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName;
  if (name.IsEmpty()) {
    name = m_strTitle;
    if (name.IsEmpty()) AfxLoadString(AFX_IDS_UNTITLED, name);
  } else {
    // The prompt names the file without its folder.
    int slash = name.ReverseFind('\\');
    if (slash >= 0) name = name.Mid(slash + 1);
  }
  CString prompt;
  AfxFormatPrompt_(prompt, AFX_IDP_ASK_TO_SAVE, name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

BOOL CDocument::DoFileSave() {
  if (m_strPathName.IsEmpty()) return DoSave(nullptr);
  DWORD attrs = ::GetFileAttributesA(m_strPathName);
  if (attrs != 0xFFFFFFFF && (attrs & FILE_ATTRIBUTE_READONLY)) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName != nullptr ? lpszPathName : "";
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (newName.IsEmpty()) newName = m_strTitle;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr ||
        !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                0x00000002 | 0x00000004 /* overwrite prompt, hide read-only */, FALSE, m_pDocTemplate))
      return FALSE;
  }
  // A document opened from a place the user may only read (class documents,
  // the course CD) is saved elsewhere: the user is told, then asked where.
  if (lpszPathName != nullptr && *lpszPathName != '\0') {
    CWnd* pMain = AfxGetMainWnd();
    if (!UserCheckChosenPath(pMain != nullptr ? pMain->GetSafeHwnd() : nullptr, newName, TRUE,
                             AfxGetAppName()))
      return DoSave(nullptr, bReplace);
  }
  if (!OnSaveDocument(newName)) return FALSE;
  if (bReplace) {
    SetPathName(newName);
    NoteFileStamp(newName);  // the file saved under a new name is now its own
  }
  return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()
