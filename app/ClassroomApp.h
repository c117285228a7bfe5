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
#include "base/Folders.h"
#include "base/windows/ShellServices.h"

class CClassroomApp : public CShellApp {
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
                      int* pnFilters, int* pnFilterIndex, CString* pstrExtension, LPCTSTR lpszDefExt) override;

  // Message boxes of the program (also those of the base's framework-free
  // code and of the class network's file layer): owned by the main window,
  // captioned with the program's title.
  int ShowMessage(LPCTSTR lpszText, UINT nType = MB_OK) override;

  // The three roots, as the folder builders take them.
  FolderRoots Roots() const override;
  // The opening screen (CIntroView) and the picker (CPickAss).
  CRuntimeClass* ScreenViewClass(AppScreen screen) const override;

  // Set by the program's entry point: at the first idle moment (the login
  // screen shown, while the user types a name) the movie back end is
  // started and one of the course's movies opened and closed unseen, so
  // that the first movie a student opens waits neither for that one-time
  // start nor for its decoders to load. Tests leave it off and start it
  // only when they open a movie. The preparation holds the loop for a
  // while, so it waits until what start-up painted is on the screen: it
  // runs from a timer armed at that first idle moment (a timer's message
  // comes only once nothing else waits), m_bMoviesPrepared set after it.
  BOOL m_bPrepareMovies = FALSE;
  BOOL m_bMoviesPrepared = FALSE;
  // The preparation itself (the timer's work).
  void PrepareMovies();

  void OnAppAbout();
  void OnAppExit();
  // A movie of the course CD's lessons (the first found), or empty.
  CString FindLessonMovie() const;
  void OnFilePrintSetup();

  // The state the modules read is CShellApp's (ShellServices.h); what only
  // the application itself and its tests read is here.
  CString m_strCDRoot;
  CString m_strNetworkRoot;
  // The templates no module opens (the others are CShellApp's).
  CMultiDocTemplate* m_pPromptTemplate = nullptr;
  CMultiDocTemplate* m_pConferenceTemplate = nullptr;
  CMultiDocTemplate* m_pOrganizerTemplate = nullptr;
  CMultiDocTemplate* m_pAssignmentTemplate = nullptr;
  CMultiDocTemplate* m_pTryItOutTemplate = nullptr;
  CMultiDocTemplate* m_pWordProcessorTemplate = nullptr;
  CMultiDocTemplate* m_pLessonPageTemplate = nullptr;
  CMultiDocTemplate* m_pAdjunctDocTemplate = nullptr;
  CMultiDocTemplate* m_pGuidelinesTemplate = nullptr;
  CMultiDocTemplate* m_pDictionaryTemplate = nullptr;
  CString m_strProgramDir;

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
// A message box through the application's ShowMessage (none before the
// application exists).
void ShowAppMessage(const CString& text, UINT nType = MB_OK);
// What the program says when WinHelp cannot be started.
inline constexpr char kWinHelpFailed[] = "There are not enough resources available to launch WinHelp.";

// SendCommandToAllDocuments and CommitAndSaveWorkIn: see ShellServices.h.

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

// The About box (IDD_ABOUTBOX): one OK button, centred on the main window,
// the program's icon (IDR_MAINFRAME) at its top left.
class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  BOOL OnInitDialog() override;
  CIconFrame m_wndIcon;
};
