// CWinApp: the message loop with idle processing, the template list and
// document opening, profile access, message boxes and framework strings.
#include "platform/afx/WinApp.h"
#include "platform/afx/core/SaveErrors.h"

#include <cstdio>

#include "platform/afx/DocTemplate.h"
#include "platform/afx/Document.h"
#include "platform/afx/FileDialog.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/PrintDialog.h"
#include "platform/afx/RecentFileList.h"
#include "platform/afx/Wnd.h"
#include "platform/win32/help/help.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/user/dialog.h"

// Holds the application object together: the constructor publishes it in g_pApp, Run alternates
// idle passes with messages until WM_QUIT, and ExitInstance writes the recent files and yields the
// exit code. Message boxes pass through DoMessageBox for owner, icon and caption once an
// application exists. Opening, saving, closing and counting documents walk the one template list,
// which the application owns. It also owns the printer's two memory blocks and lends them to print
// dialogs. The recent file commands do nothing until LoadStdProfileSettings has created the list.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
// Set by the constructor and cleared by the destructor; the accessors below return null or an
// empty name while it is null.
CWinApp* g_pApp = nullptr;

int DefaultShowMessageBox(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
// Never null, because AfxSetShowMessageBox turns null into the default; AfxShowMessageBox
// therefore calls it without a test.
AFX_SHOWMESSAGEBOX_FN g_pfnShowMessageBox = &DefaultShowMessageBox;

int DefaultShowMessageBox(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return ::MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
}

// The core's reports (CException::ReportError) come here once an
// application exists.
int CoreMessageBoxHook(LPCTSTR lpszText, UINT nType, UINT nIDHelp) { return AfxMessageBox(lpszText, nType, nIDHelp); }

// The framework's own texts, used when the resources do not hold them.
struct BuiltInString {
  UINT nID;
  const char* text;
};
// AfxLoadString searches this from the top and takes the first match. A %1 is filled in by
// AfxFormatPrompt_.
const BuiltInString kBuiltIn[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_INVALID_FILENAME, "Invalid filename."},
    {AFX_IDP_COMMAND_FAILURE, "Command failed."},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {AFX_IDP_FILE_NOT_FOUND, "%1 was not found."},
    {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
    {AFX_IDP_FAILED_DISK_FULL, "Destination disk drive is full."},
    {AFX_IDP_FAILED_ACCESS_READ, "Unable to read from %1, it is opened by someone else."},
    {AFX_IDP_FAILED_ACCESS_WRITE, "Unable to write to %1, it is read-only or opened by someone else."},
    {AFX_IDP_FAILED_FOLDER_READ_ONLY, "Unable to write to %1. The classroom folder is read-only for you."},
    {AFX_IDP_FAILED_IO_ERROR_READ, "An unexpected error occurred while reading %1."},
    {AFX_IDP_FAILED_IO_ERROR_WRITE, "An unexpected error occurred while writing %1."},
    {AFX_IDP_FAILED_MEMORY_ALLOC, "Out of memory."},
    {AFX_IDS_SAVEFILE, "Save As"},
    {AFX_IDS_SAVEFILECOPY, "Save As"},
    {AFX_IDS_OPENFILE, "Open"},
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDP_FAILED_TO_START_PRINT, "Failed to start print job."},
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help."},
};
}  // namespace

BOOL AfxCallWinHelp_(HWND hWnd, LPCTSTR lpszHelp, UINT nCmd, DWORD_PTR dwData) {
#ifdef AFX_HAVE_HELP_VIEWER
  return ::WinHelpA(hWnd, lpszHelp, nCmd, dwData);
#else
  // WinHelp takes FALSE as a refusal and tells the user that help could not be launched.
  return FALSE;
#endif
}

void AfxSetShowMessageBox(AFX_SHOWMESSAGEBOX_FN pfn) { g_pfnShowMessageBox = pfn ? pfn : &DefaultShowMessageBox; }
int AfxShowMessageBox(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return g_pfnShowMessageBox(hWndOwner, lpszText, lpszCaption, nType);
}

BOOL AfxLoadString(UINT nID, CString& rString) {
  char buf[1024];
  // The count excludes the terminator and is 0 when the string is missing. Text beyond 1023
  // characters is cut. A resource found here takes precedence over the built-in text with the same
  // id.
  int n = ::LoadStringA(nullptr, nID, buf, sizeof buf);
  if (n > 0) {
    rString = CString(buf, n);
    return TRUE;
  }
  for (const auto& s : kBuiltIn) {
    if (s.nID == nID) {
      rString = s.text;
      return TRUE;
    }
  }
  // An unknown id leaves an empty string, so callers that ignore the result do not show stale
  // text.
  rString.Empty();
  return FALSE;
}

void AfxFormatPrompt_(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  // As AfxFormatString1, with the framework's built-in texts as fallback.
  CString fmt;
  AfxLoadString(nIDS, fmt);
  // The single argument is passed as an array of one, hence its address and the count 1.
  AfxFormatStrings(rString, fmt, &lpsz1, 1);
}

CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp != nullptr ? g_pApp->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return g_pApp != nullptr ? g_pApp->m_hInstance : nullptr; }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
LPCTSTR AfxGetAppName() { return g_pApp != nullptr ? g_pApp->m_pszAppName : ""; }

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  // Before the application exists, or after it is gone, the box has no owner, no caption and no
  // added icon.
  if (g_pApp != nullptr) return g_pApp->DoMessageBox(lpszText, nType, nIDHelp);
  return AfxShowMessageBox(nullptr, lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  AfxLoadString(nIDPrompt, text);
  // The value -1 means that no help id was given, so the prompt's own id serves as the help
  // context.
  if (nIDHelp == static_cast<UINT>(-1)) nIDHelp = nIDPrompt;
  return AfxMessageBox(text, nType, nIDHelp);
}

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  // A later CWinApp takes this pointer over, which is why the destructor clears it only when it
  // still points to the object being destroyed.
  g_pApp = this;
  if (lpszAppName != nullptr) {
    m_strAppName_ = lpszAppName;
    // Points into the buffer of m_strAppName_, so that string must stay unchanged for as long as
    // the pointer is used.
    m_pszAppName = m_strAppName_;
  }
  m_hInstance = ::GetModuleHandleA(nullptr);
  AfxSetMessageBoxHook(&CoreMessageBoxHook);
  AfxRegisterFrameworkClasses();
}

CWinApp::~CWinApp() {
  // Both printer blocks belong to the application, even those a print dialog handed back through
  // DoPrintDialog.
  if (m_hDevMode != nullptr) ::GlobalFree(m_hDevMode);
  if (m_hDevNames != nullptr) ::GlobalFree(m_hDevNames);
  m_hDevMode = m_hDevNames = nullptr;
  // Templates are deleted while g_pApp is still set, so code run by their destructors can still
  // reach the application.
  for (CDocTemplate* p : m_templateList) delete p;
  m_templateList.clear();
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  AfxDeleteTempMaps();
  if (g_pApp == this) {
    g_pApp = nullptr;
    // The hook goes together with g_pApp, so core reports stop coming here when the application
    // they were meant for is gone.
    AfxSetMessageBoxHook(nullptr);
  }
}

// ---- The message loop ------------------------------------------------------
BOOL CWinApp::PumpMessage() {
  // Zero means WM_QUIT. The message stays in m_msgCur, where ExitInstance later finds the exit
  // code and Run finds the message to test for idling.
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  // A message consumed here, such as an accelerator, must not be dispatched as well, or it would
  // act twice.
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

int CWinApp::Run() {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  MSG msg;
  for (;;) {
    // Idle passes while nothing is waiting, with a rising count, until
    // OnIdle says it needs no more.
    while (bIdle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // The count is passed before it is raised. With the OnIdle below, pass 0 returns TRUE and
      // pass 1 returns FALSE, so two passes run before the loop settles down to wait.
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    // This way out returns 0 without calling ExitInstance, so the profile settings are not written
    // here.
    if (m_bExitWhenIdle_ && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return 0;
    // Messages, while there are any; a message that counts restarts idle
    // processing from count 0.
    do {
      // With an empty queue this blocks inside GetMessageA, which is how the program sleeps once
      // idle work is done.
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg) {
  // A mouse move that did not move and a paint do not start idle processing
  // again (they would otherwise keep it running for ever).
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // Position and message must both repeat. A second WM_MOUSEMOVE at (10, 20) is ignored, but a
    // WM_NCMOUSEMOVE at the same point counts, as does a move to (11, 20).
    if (m_ptCursorLast_.x == pMsg->pt.x && m_ptCursorLast_.y == pMsg->pt.y && pMsg->message == m_nMsgLast_)
      return FALSE;
    m_ptCursorLast_ = pMsg->pt;
    m_nMsgLast_ = pMsg->message;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* the system's caret timer */;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_QUIT) return FALSE;
  // Null without a main window, in which case the walk has no window to stop at.
  HWND hWndStop = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
  if (CWnd::WalkPreTranslateTree(hWndStop, pMsg)) return TRUE;
  // A message for a window outside the main window's tree (a modeless
  // popup) still gives the main window its chance (accelerators).
  if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd) && pMsg->hwnd != nullptr &&
      !::IsChild(m_pMainWnd->m_hWnd, pMsg->hwnd) && pMsg->hwnd != m_pMainWnd->m_hWnd) {
    // The walk above did not have the main window on its path, so this does not offer it the same
    // message twice.
    return m_pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // Frames and their control bars bring their command states, titles and
    // message strings up to date.
    if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd) && m_pMainWnd->IsWindowVisible()) {
      // The main window is sent the message separately, since the next call reaches only the
      // windows below it.
      m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
      m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    // TRUE requests pass 1, which does the cleanup, even when there was no visible window to
    // update.
    return TRUE;
  }
  // Temporary wrapper objects are dropped here, so a pointer to one must not be kept from one
  // message to a later one.
  if (lCount == 1) AfxDeleteTempMaps();
  return FALSE;
}

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  // m_msgCur holds WM_QUIT at this point: after PostQuitMessage(3) its wParam is 3, and Run
  // returns 3.
  return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  HWND hOwner = nullptr;
  if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd)) hOwner = m_pMainWnd->m_hWnd;
  if (hOwner != nullptr) {
    // If the main window already has a dialog open, the box is owned by that dialog and so appears
    // above it. Without a popup the call gives back the main window itself.
    HWND hPopup = ::GetLastActivePopup(hOwner);
    if (hPopup != nullptr) hOwner = hPopup;
  }
  // An icon is added only when the caller chose none. MB_YESNO (4) becomes 0x24 with the question
  // icon and MB_OK (0) becomes 0x30; the other button sets stay without one.
  if ((nType & 0xF0) == 0) {
    switch (nType & 0xF) {
      case MB_OK: case MB_OKCANCEL: nType |= MB_ICONEXCLAMATION; break;
      case MB_YESNO: case MB_YESNOCANCEL: nType |= MB_ICONQUESTION; break;
      default: break;
    }
  }
  // A count rather than a flag, so that nested boxes balance; it stays above zero until the
  // outermost one has closed.
  ++m_nDisablePumpCount;
  int result = AfxShowMessageBox(hOwner, lpszPrompt, m_pszAppName != nullptr ? m_pszAppName : "", nType);
  --m_nDisablePumpCount;
  return result;
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  // The help file is m_pszHelpFilePath, else the program's own name with
  // ".HLP" in place of its extension. A refusal is reported.
  CString path = m_pszHelpFilePath != nullptr ? CString(m_pszHelpFilePath) : CString();
  if (path.IsEmpty()) {
    char module[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameA(nullptr, module, sizeof module);
    // A result equal to the buffer size means the path was cut, and a cut path would name the
    // wrong help file.
    if (n == 0 || n >= sizeof module) return;
    path = module;
    int dot = path.ReverseFind('.');
    int slash = path.ReverseFind('\\');
    // The dot must come after the last backslash to start an extension. In C:\dir\app.exe it does,
    // giving C:\dir\app.HLP; in C:\my.dir\app the dot at 5 lies before the backslash at 9, so
    // nothing is removed.
    if (dot > slash) path = path.Left(dot);
    path += ".HLP";
  }
  CWnd* pWnd = AfxGetMainWnd();
  HWND hWnd = pWnd != nullptr && ::IsWindow(pWnd->m_hWnd) ? pWnd->m_hWnd : nullptr;
  if (!AfxCallWinHelp_(hWnd, path, nCmd, dwData)) AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

// The framework's help commands (a frame or the application maps them).
void CWinApp::OnHelp() { WinHelp(0, HELP_CONTENTS); }
void CWinApp::OnHelpIndex() { WinHelp(0, HELP_CONTENTS); }
void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }

// ---- Templates and documents --------------------------------------------------
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The application takes ownership here and the destructor deletes the template, so it must come
  // from new and be added once.
  pTemplate->LoadTemplate();
  m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  // Positions are 1-based indexes in disguise.
  return m_templateList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  auto i = static_cast<size_t>(reinterpret_cast<intptr_t>(pos));
  // Rejects a null position and one beyond the end of the list; both end the caller's loop.
  if (i == 0 || i > m_templateList.size()) {
    pos = nullptr;
    return nullptr;
  }
  CDocTemplate* p = m_templateList[i - 1];
  // With two templates the positions run 1, 2, null, so the last template is still returned while
  // pos already signals the end.
  pos = i < m_templateList.size() ? reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 1)) : nullptr;
  return p;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  // The template that claims the file best opens it (one already open is
  // activated instead).
  CDocTemplate* pBest = nullptr;
  // The comparison below is strict: a template that answers noAttempt is not chosen, and between
  // equal answers the one added first wins.
  CDocTemplate::Confidence best = CDocTemplate::noAttempt;
  CDocument* pOpenDoc = nullptr;
  for (CDocTemplate* t : m_templateList) {
    CDocument* pMatch = nullptr;
    auto c = t->MatchDocType(lpszFileName, pMatch);
    if (c > best) {
      best = c;
      pBest = t;
      if (c == CDocTemplate::yesAlreadyOpen) pOpenDoc = pMatch;
    }
    // No better answer can follow, so the remaining templates are not asked.
    if (c == CDocTemplate::yesAlreadyOpen) break;
  }
  if (pOpenDoc != nullptr) {
    POSITION pos = pOpenDoc->GetFirstViewPosition();
    if (pos != nullptr) {
      CView* pView = pOpenDoc->GetNextView(pos);
      // This cast does not adjust the pointer, so it holds only while CWnd is the first base of
      // CView.
      CFrameWnd* pFrame = reinterpret_cast<CWnd*>(pView)->GetParentFrame();
      if (pFrame != nullptr) pFrame->ActivateFrame();
    }
    // Returned even if it has no view or frame to activate, so the caller sees success.
    return pOpenDoc;
  }
  if (pBest == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
    return nullptr;
  }
  return pBest->OpenDocumentFile(lpszFileName);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList != nullptr) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
  // Stops at the first template that refuses; those after it are not asked. The caller should take
  // FALSE as a reason not to close.
  for (CDocTemplate* t : m_templateList)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (CDocTemplate* t : m_templateList) t->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() {
  int n = 0;
  for (CDocTemplate* t : m_templateList) {
    POSITION pos = t->GetFirstDocPosition();
    while (pos != nullptr) {
      // Called to advance pos, which becomes null after the last document; the document itself is
      // not needed.
      t->GetNextDoc(pos);
      ++n;
    }
  }
  return n;
}

void CWinApp::OnFileNew() {
  if (m_templateList.empty()) return;
  // With several templates the original asks which one; this program always
  // names its template, so the first is taken.
  m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString path;
  if (!DoPromptFileName(path, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(path);
}

void CWinApp::OnAppExit() {
  // Sent rather than posting a quit message, so that the main window's own close handling decides
  // whether the program ends.
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog pd(TRUE);
  // The answer can be ignored, because DoPrintDialog has already stored the chosen printer in the
  // application.
  DoPrintDialog(&pd);
}

// ---- The application's printer -------------------------------------------------
INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  // The dialog starts from the application's choice (the default printer
  // the first time) and the application keeps what it hands back: the
  // dialog may have replaced the blocks it was lent.
  if (m_hDevMode == nullptr || m_hDevNames == nullptr) {
    // A throwaway structure: the call is made to fill m_hDevMode and m_hDevNames. If it fails they
    // stay null and the dialog starts without a preset.
    PRINTDLG pd{};
    GetPrinterDeviceDefaults(&pd);
  }
  // The lent copies record which blocks are the application's and not the dialog's own.
  pPD->m_pd.hDevMode = pPD->m_hLentDevMode_ = m_hDevMode;
  pPD->m_pd.hDevNames = pPD->m_hLentDevNames_ = m_hDevNames;
  INT_PTR result = pPD->DoModal();
  // Adopted whatever the answer: a dialog that failed after choosing (no DC
  // for the printer) has already replaced the blocks it was lent.
  if (pPD->m_pd.hDevMode != nullptr) m_hDevMode = pPD->m_pd.hDevMode;
  if (pPD->m_pd.hDevNames != nullptr) m_hDevNames = pPD->m_pd.hDevNames;
  // What came back now belongs to the application, so it is marked as lent again. Otherwise the
  // dialog would hold a stale record of blocks that were replaced.
  pPD->m_hLentDevMode_ = m_hDevMode;
  pPD->m_hLentDevNames_ = m_hDevNames;
  return result;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
  if (m_hDevMode == nullptr || m_hDevNames == nullptr) {
    // The two blocks must describe the same printer, so a lone survivor is freed and both are
    // fetched anew.
    if (m_hDevMode != nullptr) ::GlobalFree(m_hDevMode);
    if (m_hDevNames != nullptr) ::GlobalFree(m_hDevNames);
    m_hDevMode = m_hDevNames = nullptr;
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    // Returns the default printer's blocks without showing a dialog. It requires both handles to
    // be null on entry, which the zeroed structure provides.
    pd.Flags = PD_RETURNDEFAULT;
    if (!::PrintDlgA(&pd)) return FALSE;
    m_hDevMode = pd.hDevMode;
    m_hDevNames = pd.hDevNames;
  }
  if (pPrintDlg != nullptr) {
    // The caller borrows these handles and must not free them.
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
  }
  return TRUE;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc) {
  CPrintDialog pd(FALSE);
  if (!GetPrinterDeviceDefaults(&pd.m_pd)) return FALSE;
  pd.m_hLentDevMode_ = pd.m_pd.hDevMode;
  pd.m_hLentDevNames_ = pd.m_pd.hDevNames;
  HDC hdc = pd.CreatePrinterDC();
  // The DC passes to dc, so the local dialog object must not keep a handle to it.
  pd.m_pd.hDC = nullptr;
  return hdc != nullptr && dc.Attach(hdc);
}

void CWinApp::OnOpenRecentFile_(UINT nID) {
  if (m_pRecentFileList == nullptr) return;
  // The first menu id gives index 0 and the third gives 2. An id below the range turns negative in
  // the cast and is rejected on the next line.
  int i = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  if (i < 0 || i >= m_pRecentFileList->GetSize()) return;
  CString path = (*m_pRecentFileList)[i];
  if (path.IsEmpty()) return;
  // A path that fails to open loses its entry, so the menu does not offer it again.
  if (OpenDocumentFile(path) == nullptr) m_pRecentFileList->Remove(i);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (m_pRecentFileList == nullptr) {
    pCmdUI->Enable(FALSE);
    return;
  }
  m_pRecentFileList->UpdateMenu(pCmdUI);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  // The filter lists the template's type (or every template's), then all
  // files; with one template its extension is the default one.
  CString title;
  AfxLoadString(nIDSTitle, title);
  CString filter;
  CString defExt;
  if (pTemplate != nullptr) {
    filter = pTemplate->GetFilter_();
    CString ext;
    // The default extension is given without its dot: ".txt" becomes "txt". A lone "." is skipped,
    // as nothing would remain.
    if (pTemplate->GetDocString(ext, CDocTemplate::filterExt) && ext.GetLength() > 1 && ext[0] == '.')
      defExt = ext.Mid(1);
  } else {
    for (CDocTemplate* t : m_templateList) filter += t->GetFilter_();
  }
  CString all;
  AfxLoadString(AFX_IDS_ALLFILTER, all);
  // Entries are pairs of name and pattern separated by bars, and a double bar ends the list. The
  // text gathered so far must therefore end in a bar, or its last pattern would run into this
  // name.
  filter += all + "|*.*||";
  CFileDialog dlg(bOpenFileDialog, defExt.IsEmpty() ? nullptr : defExt.GetString(), fileName,
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter);
  // The dialog structure keeps a bare pointer, so title has to live until DoModal returns.
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return FALSE;
  // Until here fileName still holds the suggested name, so cancelling leaves the caller's string
  // unchanged.
  fileName = dlg.GetPathName();
  return TRUE;
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- Profile ------------------------------------------------------------------
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  // Without a profile name of its own the application shares WIN.INI; the functions for strings
  // fall back in the same way.
  return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName ? m_pszProfileName : "WIN.INI");
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  // The longest value, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
  char buf[16];
  snprintf(buf, sizeof buf, "%d", nValue);
  return WriteProfileString(lpszSection, lpszEntry, buf);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  // Values longer than 4095 characters are cut to fit.
  char buf[4096];
  ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buf, sizeof buf,
                             m_pszProfileName ? m_pszProfileName : "WIN.INI");
  return CString(buf);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  // A null lpszValue deletes the entry, and a null lpszEntry deletes the whole section.
  return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue,
                                      m_pszProfileName ? m_pszProfileName : "WIN.INI");
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  if (nMaxMRU > 0) {
    // A second call replaces the list, and entries not yet written by SaveStdProfileSettings are
    // lost. With nMaxMRU 0 an existing list is left alone.
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
  }
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList != nullptr) m_pRecentFileList->WriteList();
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursorA(m_hInstance, MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const { return ::LoadCursorA(m_hInstance, lpszResourceName); }
HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIconA(m_hInstance, MAKEINTRESOURCE(nIDResource)); }
// System icons belong to no module of the program, so the instance must be null here, unlike in
// the loaders above.
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }

// The whole range shares one handler, which works out the entry from the command id it receives.
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile_)
END_MESSAGE_MAP()
