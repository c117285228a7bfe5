// CClassroomApp: the program's one application object. InitInstance finds
// the folders (program folder, course CD, network root), registers the text
// control's window class, creates the fifteen document templates and the
// bibliography's persistent classes, shows the fixed-size main frame and
// opens the login screen. The object then keeps the state every screen
// reads: the roots, the standard lesson-window rectangle, the current
// assignment, the citation style, the view class of the next screen switch
// and the templates. Its idle handler brings the login screen (nobody logged
// in) or the opening screen back whenever no window is left.
#pragma once

#include "platform/afx/afxwin.h"
#include "objectstore/DbWinApp.h"
#include "shell/common/Folders.h"
#include "shell/common/LookupWord.h"

class CClassroomApp : public CDbBudgetApp {
 public:
  CClassroomApp();
  ~CClassroomApp() override;

  BOOL InitInstance() override;
  BOOL OnIdle(LONG lCount) override;
  BOOL IsIdleMessage(MSG* pMsg) override;
  int ExitInstance() override;
  // The recent-file list stays empty for the whole run.
  void AddToRecentFileList(LPCTSTR lpszPathName) override;
  void WinHelp(DWORD_PTR dwData, UINT nCmd = 0x0001 /* HELP_CONTEXT */) override;

  // The program's one file dialog (old style). The filter is
  // "description|pattern|" pairs; *pnFilters (may be null) is added to the
  // dialog's custom-filter count. On OK the file name holds the chosen
  // path, *pnFilterIndex the index of the chosen filter and *pstrExtension
  // the extension of the chosen file name (empty when it has none; a "." in
  // a folder name does not count). The initial folder is the logged-in
  // user's folder, which also becomes the current directory.
  BOOL PromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, LPCTSTR lpszFilter,
                      int* pnFilters, int* pnFilterIndex, CString* pstrExtension, LPCTSTR lpszDefExt);

  // Message boxes of the program (also those of the shell's framework-free
  // code and of the class network's file layer): owned by the main window,
  // captioned with the program's title.
  int ShowMessage(LPCTSTR lpszText, UINT nType = MB_OK);

  // The three roots, as the folder builders take them.
  FolderRoots Roots() const;

  void OnAppAbout();
  void OnAppExit();
  void OnFilePrintSetup();

  // ---- State every subsystem reads (the order of declaration is kept) ----
  CLookupWord m_strLookupWord;
  CString m_strCDRoot;
  CString m_strNetworkRoot;
  int m_nStdFrameX = 0;
  int m_nStdFrameY = 0;
  int m_nStdFrameWidth = 0;
  int m_nStdFrameHeight = 0;
  BOOL m_bOpeningTool = FALSE;
  int m_nCitationStyle = 0;
  int m_nCurrentAssignment = 0;
  int m_nAdjunctDocMode = 0;
  CRuntimeClass* m_pNextViewClass = nullptr;
  CMultiDocTemplate* m_pPromptTemplate = nullptr;
  CMultiDocTemplate* m_pBibTemplate = nullptr;
  CMultiDocTemplate* m_pMediaTemplate = nullptr;
  CMultiDocTemplate* m_pMailTemplate = nullptr;
  CMultiDocTemplate* m_pConferenceTemplate = nullptr;
  CMultiDocTemplate* m_pDeskTemplate = nullptr;
  CMultiDocTemplate* m_pOrganizerTemplate = nullptr;
  CMultiDocTemplate* m_pAssignmentTemplate = nullptr;
  CMultiDocTemplate* m_pTryItOutTemplate = nullptr;
  CMultiDocTemplate* m_pWordProcessorTemplate = nullptr;
  CMultiDocTemplate* m_pLessonPageTemplate = nullptr;
  CMultiDocTemplate* m_pAdjunctDocTemplate = nullptr;
  CMultiDocTemplate* m_pStageTemplate = nullptr;
  CMultiDocTemplate* m_pGuidelinesTemplate = nullptr;
  CMultiDocTemplate* m_pDictionaryTemplate = nullptr;
  CString m_strProgramDir;
  WORD m_wWinVersion = 0;
  WORD m_wProcessorType = 0;

 protected:
  // Opens a new document of the desk template showing pViewClass.
  void OpenDeskScreen(CRuntimeClass* pViewClass);
  void CreateDocumentTemplates();

 private:
  CString m_strAppTitle;
  DECLARE_MESSAGE_MAP()
};

// The application object (null before it exists).
CClassroomApp* GetClassroomApp();

// Offers the command to every open document of every template, in template
// order and in document order within a template, through the document's
// command routing; TRUE when at least one handled it. Never stops early.
BOOL SendCommandToAllDocuments(UINT nID);

// Before work is turned in: every document commits its edits (as at exit),
// then every open document whose file lies in strFolder is saved, so that
// what is copied is what the student sees. FALSE when a save failed (the
// document has said why); the caller then copies nothing.
BOOL CommitAndSaveWorkIn(const CString& strFolder);
// The message shown when that failed.
extern const char* const kWorkNotSavedNothingTurnedIn;

// Draws the icon resource nID (the image nearest 32 by 32 pixels of the
// group) with its top-left corner at (x, y): the AND mask first, then the
// colours, so transparent pixels keep what is under them. FALSE when the
// resource is missing or not an icon this program can read.
BOOL DrawIconResource(HDC hdc, int x, int y, UINT nID);

// The icon frame of a dialog template (an ICON control): shows the icon
// resource the template names, over the dialog's background.
class CIconFrame : public CWnd {
 public:
  explicit CIconFrame(UINT nIcon) : m_nIcon(nIcon) {}
  UINT m_nIcon;

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// The About box (dialog 100): one OK button, centred on the main window,
// the program's icon (IDR_MAINFRAME) at its top left.
class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  BOOL OnInitDialog() override;
  CIconFrame m_wndIcon;
};
