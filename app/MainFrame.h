// CMainFrame: the program's only top-level window, a multiple-document frame
// of fixed size (645 by 480 pixels from Windows version 4.0 on, 640 by 480
// before) in which every screen is an MDI child. It keeps the logged-in
// user's identity and rights, the two font descriptions views make their
// fonts from, the tiled background of its MDI client and the two-line hint
// bar. It runs the commands of the bitmap screens (WM_RUN_COMMAND), finds
// and closes the navigator and the desk screens, shows the active screen's
// idle hint, makes the documents commit their edits before the program
// closes, and starts the handbook, the guided tour, the Bibliography Maker
// and the class tools.
//
// The tools are for logged-in users only: until somebody has logged in the
// frame disables them and refuses them however they arrive (menu, posted
// command or message), and the class tools check the user's rights
// themselves as well.
#pragma once

#include <vector>

#include "platform/afx/afxwin.h"
#include "base/Folders.h"
#include "base/windows/ShellServices.h"
#include "app/MDIClientBackground.h"
#include "app/TwoLineStatusBar.h"

class CClassroomApp;
class CUserRoster;
class CClassRoster;
class CRegistrationTable;

// Set by OnBibliographyMaker: the dialog ended with New or Open.
extern BOOL g_bBibStartOk;

class CMainFrame : public CShellFrame {
  DECLARE_DYNAMIC(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The MDI client lets its children choose their own styles (the bitmap
  // screens have no caption or border) and never scrolls: the 420-pixel
  // screens are a few pixels taller than the client once the hint bar
  // shows, and scroll bars over them would serve nothing.
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  // ---- Walking the MDI children ----
  CFrameWnd* FindAssignmentPalette() override;
  // The navigator (g_pWriteAss) while its frame is open.
  CNavigatorLink* Navigator() override;
  void CloseAssignmentPalette();
  void CloseDeskScreens();
  void ShowAllChildren();
  void HideAllChildren() override;

  BOOL RunBibliographyMaker();
  void RedrawNow() override;
  void ToggleStatusBar() override;
  // Idle time: when another screen has become the active one since the hint
  // was last asked for, the hint bar asks the new screen for its hint (or
  // shows the framework's idle text when no screen is active), so no screen
  // keeps the hint of the one shown before it.
  void FollowActiveScreen();

  // The logged-in user, the fonts and the rosters are CShellFrame's
  // (ShellServices.h).

  // The state of the running class-tool dialog loop; 0 when none runs. The
  // dialogs ask for the next state through m_nNextDialogState.
  WORD m_nDialogState = 0;

  // ---- Folder builders (see Folders.h) ----
  UserFolders User() const override;
  CString GetUserFolderName() const override;
  CString GetUserFolder() const override;
  // The class paths: empty, after the message, when no class was joined;
  // callers test for that and abandon their operation.
  CString GetClassFolderName() const override;
  CString GetClassFolder() const override;
  CString GetTurnInFolder() const override;
  CString GetClassMailFolder() const override;
  CString GetClassChatFolder() const override;
  void ReadNetworkRoot();

  // The fixed outer size for the running Windows version.
  static CSize FixedSize();

  CMDIClientBackground m_wndMDIClient;
  CTwoLineStatusBar m_wndStatusBar;

  // ---- Handlers ----
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnSize(UINT nType, int cx, int cy);
  void OnSysCommand(UINT nID, LPARAM lParam);
  BOOL OnQueryEndSession();
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  BOOL OnQueryNewPalette();
  void OnPaletteChanged(CWnd* pFocusWnd);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  void OnHandbook();
  LRESULT OnHandbookMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnRunCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnUpdateMainWindow(WPARAM wParam, LPARAM lParam);
  void OnBibliographyMaker();
  void OnOpenBibliography();
  void OnNewBibliography();
  void OnGuidedTour();
  LRESULT OnFileOpenMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnAddNewClasses(WPARAM wParam, LPARAM lParam);
  LRESULT OnModifyClassInfo(WPARAM wParam, LPARAM lParam);
  LRESULT OnChangeUsersInfo(WPARAM wParam, LPARAM lParam);
  // Change Users Info: saves the change typed for the picked user.
  void SaveChangedUser();
  void EndClassTool();
  void OnHelpContents();
  void OnHelpUsing();
  void OnUpdateUserTool(CCmdUI* pCmdUI);
  void OnUpdateAdministratorTool(CCmdUI* pCmdUI);
  void OnUpdateInstructorTool(CCmdUI* pCmdUI);
  // Window > Cascade and Window > Tile: the windows beside the navigator.
  void OnWindowCascade();
  void OnWindowTile();
  void ArrangeBesideNavigator(bool bTile);

 protected:
  // Show all children, close the desk screens, and open the navigator
  // (without an assignment) when none is open: what every tool needs first.
  void PrepareForTool();
  // The MDI children as the walks visit them: from the active child
  // towards the bottom of the z-order (41 windows at most), then from the
  // one above the active child towards the top, 81 windows in all.
  void WalkChildren(std::vector<CMDIChildWnd*>& forward, std::vector<CMDIChildWnd*>& backward) const;
  // The same without limits, starting backwards from the active child.
  std::vector<CMDIChildWnd*> AllChildren() const;

 private:
  // Set while the idle request is with the active child, so a child frame
  // that hands it back up shows the framework's text instead of looping.
  BOOL m_bAskingChildForHint = FALSE;
  // The child whose hint the bar was last asked for (a handle: the window
  // may be gone by the next look).
  HWND m_hWndHintChild = nullptr;
  // The command whose prompt the bar shows for the highlighted item of an
  // open menu (the frame's or a navigator button's); 0 when none.
  UINT m_nMenuPrompt = 0;
  DECLARE_MESSAGE_MAP()
};

// The main frame, or null while there is none (the modules use
// GetShellFrame).
CMainFrame* GetMainFrame();

// Starts the guided-tour program from the course CD; reports a failure.
void LaunchGuidedTour();
