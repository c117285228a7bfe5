// CWinApp: the application object. InitInstance builds the program's
// windows; Run is the message loop, which calls OnIdle with a rising count
// whenever the queue is empty (IsIdleMessage decides which messages restart
// idle processing) and offers every message to PreTranslateMessage through
// the window chain first. The application keeps the document templates, the
// recent-file list, the profile and the printer choice, asks for file names
// through the file dialog, opens help and shows the framework's message
// boxes.
#pragma once

#include <vector>

#include "platform/afx/AfxRes.h"
#include "platform/afx/CmdTarget.h"
#include "platform/win32/commdlg/commdlg.h"

class CWnd;
class CDC;
class CPrintDialog;
class CDocTemplate;
class CDocument;
class CRecentFileList;

// Framework command ids.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE16 0xE11F
#define ID_APP_EXIT 0xE141
#define ID_APP_ABOUT 0xE140
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_WINDOW_SPLIT 0xE135
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B
#define ID_INDICATOR_CAPS 0xE112
#define ID_INDICATOR_NUM 0xE113
#define ID_INDICATOR_SCRL 0xE114
#define ID_SEPARATOR 0

// The framework's string ids are in AfxRes.h; WinApp.cpp holds built-in
// English texts used when the resources do not hold them.

#ifndef MB_OK
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#endif
#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitApplication() { return TRUE; }
  virtual BOOL InitInstance() { return TRUE; }
  virtual int Run();
  virtual BOOL OnIdle(LONG lCount);
  virtual int ExitInstance();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual BOOL PumpMessage();
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = 0x0001 /* HELP_CONTEXT */);
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  virtual BOOL SaveAllModified();
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  void CloseAllDocuments(BOOL bEndSession);
  int GetOpenDocumentCount();

  // Profile: the program's INI file (m_pszProfileName) through the kernel.
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();

  HCURSOR LoadCursor(UINT nIDResource) const;
  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }
  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadStandardIcon(LPCTSTR lpszIconName) const;

  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();
  // The printer set-up dialog over the application's printer choice.
  void OnFilePrintSetup();
  void OnOpenRecentFile_(UINT nID);
  void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  void OnHelp();
  void OnHelpIndex();
  void OnHelpFinder();
  void OnHelpUsing();

  // ---- The printer the application prints on -----------------------------
  // Runs a print or set-up dialog over the application's printer choice
  // (lent to the dialog) and keeps what the user chose.
  INT_PTR DoPrintDialog(CPrintDialog* pPD);
  // Fills pd with the application's printer choice (the default printer's
  // the first time); FALSE when there is no printer.
  BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
  // A DC for the application's printer, attached to dc.
  BOOL CreatePrinterDC(CDC& dc);
  // Answers the path the user chose with the open/save dialog (FALSE on cancel).
  BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                        CDocTemplate* pTemplate);

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = 1;
  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  MSG m_msgCur{};
  CRecentFileList* m_pRecentFileList = nullptr;
  // The printer choice (movable DEVMODE and DEVNAMES blocks), owned here.
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;
  // Modal loops (dialogs, message boxes) raise this while they run; Run's
  // idle processing and the application's OnIdle never run inside them.
  int m_nDisablePumpCount = 0;
  // For tests and the fixture: stop Run's loop as soon as the queue is
  // empty and idle processing has finished (never set by the program).
  BOOL m_bExitWhenIdle_ = FALSE;

 protected:
  std::vector<CDocTemplate*> m_templateList;
  CString m_strAppName_;
  CString m_strProfileName_;
  POINT m_ptCursorLast_{-1, -1};
  UINT m_nMsgLast_ = 0;
  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCTSTR AfxGetAppName();
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// Shows a message box with the window layer (owner, text, caption, type).
// Tests may replace it: the replacement records and answers.
typedef int (*AFX_SHOWMESSAGEBOX_FN)(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
void AfxSetShowMessageBox(AFX_SHOWMESSAGEBOX_FN pfn);
int AfxShowMessageBox(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
// WinHelp goes through this to the help viewer (FALSE when the build has none).
BOOL AfxCallWinHelp_(HWND hWnd, LPCTSTR lpszHelp, UINT nCmd, DWORD_PTR dwData);
// Loads a string resource; the framework's own prompts fall back to built-in texts.
BOOL AfxLoadString(UINT nID, CString& rString);
void AfxFormatPrompt_(CString& rString, UINT nIDS, LPCTSTR lpsz1);
// Data exchange of a window (Dialog.cpp).
BOOL AfxUpdateData(CWnd* pWnd, BOOL bSaveAndValidate);
