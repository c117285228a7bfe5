// What the modules may read and ask of the application without knowing it.
//
// The application (app/: CClassroomApp, CMainFrame, the navigator and
// the full-width screens) sits on top of every module and names their
// classes in its document templates. The modules sit below it: they reach
// the application object through CShellApp, the main frame through
// CShellFrame and the navigator through CNavigatorLink, which the
// application's classes implement. Nothing below app/ includes or
// links it.
#pragma once

#include "objectstore/mfc/DbWinApp.h"
#include "platform/afx/afxwin.h"
#include "base/Folders.h"
#include "base/LookupWord.h"

class CUserRoster;
class CClassRoster;
class CRegistrationTable;

// The application's own screens a module may switch to.
enum class AppScreen {
  Opening,  // the opening screen, shown after a login
  Picker,   // Writing Assignments
};

// The application object as the modules see it: the state every screen
// reads and the services of the program's one file dialog and message box.
class CShellApp : public CDbBudgetApp {
 public:
  explicit CShellApp(LPCTSTR lpszAppName = nullptr);
  ~CShellApp() override;

  // The program's one file dialog (see CClassroomApp::PromptFileName).
  virtual BOOL PromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                              LPCTSTR lpszFilter, int* pnFilters, int* pnFilterIndex, CString* pstrExtension,
                              LPCTSTR lpszDefExt) = 0;
  // The program's message box: owned by the main window, captioned with the
  // program's title.
  virtual int ShowMessage(LPCTSTR lpszText, UINT nType = MB_OK) = 0;
  // The three roots, as the folder builders take them.
  virtual FolderRoots Roots() const = 0;
  // The view class of one of the application's screens, for
  // m_pNextViewClass.
  virtual CRuntimeClass* ScreenViewClass(AppScreen screen) const = 0;

  // ---- The application's state that the modules read ----
  // Only what a module reads lives here, in the application's order of
  // declaration; the roots (read through Roots()), the templates no module
  // opens and the program folder are CClassroomApp's own.
  CLookupWord m_strLookupWord;
  int m_nStdFrameX = 0;
  int m_nStdFrameY = 0;
  int m_nStdFrameWidth = 0;
  int m_nStdFrameHeight = 0;
  BOOL m_bOpeningTool = FALSE;
  int m_nCitationStyle = 0;
  int m_nCurrentAssignment = 0;
  int m_nAdjunctDocMode = 0;
  CRuntimeClass* m_pNextViewClass = nullptr;
  // The templates a module opens or takes its menu from.
  CMultiDocTemplate* m_pBibTemplate = nullptr;
  CMultiDocTemplate* m_pMediaTemplate = nullptr;
  CMultiDocTemplate* m_pMailTemplate = nullptr;
  CMultiDocTemplate* m_pDeskTemplate = nullptr;
  CMultiDocTemplate* m_pStageTemplate = nullptr;
  WORD m_wWinVersion = 0;
  WORD m_wProcessorType = 0;
};

// The application object (null before it exists and after it is gone).
CShellApp* GetShellApp();

// The navigator (the assignment palette) as the lesson windows see it.
class CNavigatorLink {
 public:
  virtual ~CNavigatorLink() = default;
  // The navigator's window (for messages and commands).
  virtual CWnd* Window() = 0;
  // A stage window of (nStageGroup, nStage) became the active one.
  virtual void StageActivated(CFrameWnd* pFrame, int nStageGroup, int nStage) = 0;
  // A stage frame is closing.
  virtual void StageFrameClosed(CFrameWnd* pFrame) = 0;
  // Its Choosing A Topic window reports its stage.
  virtual void RequestChoosingTopicReport() = 0;
  // Opens (or raises) the Introduction guide.
  virtual void OpenIntroGuide() = 0;
  // Redraws its buttons for the current stage.
  virtual void RefreshButtons() = 0;
};

// The main frame as the modules see it: the logged-in user, the fonts views
// derive theirs from, the folder builders and the walks over its children.
class CShellFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CShellFrame)
 public:
  // The navigator's frame, or null when it is not open.
  virtual CFrameWnd* FindAssignmentPalette() = 0;
  // The navigator while its frame is open, else null.
  virtual CNavigatorLink* Navigator() = 0;
  virtual void HideAllChildren() = 0;
  virtual void RedrawNow() = 0;
  virtual void ToggleStatusBar() = 0;

  // ---- The logged-in user ----
  // TRUE once a login has written the user's folder.
  BOOL IsUserLoggedIn() const { return !m_strUserFolder.IsEmpty(); }
  BOOL CanUseAdministratorTools() const { return IsUserLoggedIn() && m_bAdministrator; }
  BOOL CanUseInstructorTools() const { return IsUserLoggedIn() && (m_bInstructor || m_bAdministrator); }

  // ---- Folder builders (see Folders.h) ----
  virtual UserFolders User() const = 0;
  virtual CString GetUserFolderName() const = 0;
  virtual CString GetUserFolder() const = 0;
  // The class paths: empty, after the message, when no class was joined;
  // callers test for that and abandon their operation.
  virtual CString GetClassFolderName() const = 0;
  virtual CString GetClassFolder() const = 0;
  virtual CString GetTurnInFolder() const = 0;
  virtual CString GetClassMailFolder() const = 0;
  virtual CString GetClassChatFolder() const = 0;

  LOGFONTA m_lfText{};
  LOGFONTA m_lfSans{};
  CString m_strUserFirstName;
  CString m_strUserLastName;
  CString m_strUserFolder;
  CString m_strClassFolder;
  BOOL m_bInstructor = FALSE;
  BOOL m_bAdministrator = FALSE;
  // The class tools' dialogs ask for the next step of the frame's dialog
  // loop here (the loop's own state is CMainFrame's).
  WORD m_nNextDialogState = 0;
  CString m_strSelFirstName, m_strSelLastName, m_strSelPassword;
  CString m_strNewFirstName, m_strNewLastName, m_strNewPassword;
  BOOL m_bUserChanged = FALSE;
  CUserRoster* m_pUserRoster = nullptr;
  CClassRoster* m_pClassRoster = nullptr;
  CRegistrationTable* m_pRegistrationTable = nullptr;
};

// The main frame, or null while there is none.
CShellFrame* GetShellFrame();
// The navigator while it is open, else null.
CNavigatorLink* GetNavigator();

// Offers the command to every open document of every template, in template
// order and in document order within a template, through the document's
// command routing; TRUE when at least one handled it. Never stops early.
BOOL SendCommandToAllDocuments(UINT nID);

// For a document whose text lives in its views (the reflection's answer
// box, the topic notes): offers the command to each view's own handlers
// (not routed back to the document); TRUE when one handled it.
BOOL OfferCommandToViews(CDocument* pDoc, UINT nID);
// For the same documents, from their SaveModified (a close or the program's
// end): sends WM_SAVE_FOR_CLOSE to each view. FALSE when one answered that
// its window stays open.
BOOL SaveViewsForClose(CDocument* pDoc);

// Before work is turned in: every document commits its edits (as at exit),
// then every open document whose file lies in strFolder is saved, so that
// what is copied is what the student sees. FALSE when a save failed (the
// document has said why); the caller then copies nothing.
BOOL CommitAndSaveWorkIn(const CString& strFolder);
// The message shown when that failed.
extern const char* const kWorkNotSavedNothingTurnedIn;
