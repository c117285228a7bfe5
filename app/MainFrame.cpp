// The main frame: creation, fixed size, closing, palettes, the idle hint,
// the walks over the MDI children, the run-command protocol, help, tour,
// Bibliography Maker, file opening and the class tools (see MainFrame.h).
#include "app/MainFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/commdlg/commdlg.h"
#include "platform/win32/controls/controls.h"
#include "platform/win32/help/help.h"
#include "resources/resource.h"
#include "app/ClassroomApp.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/TextUtils.h"
#include "bibliography/windows/NewOrOpenDlg.h"
#include "bibliography/windows/SourceTypeDlg.h"
#include "classnet/windows/LoginView.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"

BOOL g_bBibStartOk = FALSE;

namespace {

constexpr int kFixedHeight = 480;
constexpr int kFixedWidth = 645;        // from Windows version 4.0 on
constexpr int kFixedWidthBefore4 = 640;
// The walks over the MDI children look at this many windows at most.
constexpr size_t kForwardWalkLimit = 41;
constexpr size_t kWalkLimit = 81;
constexpr UINT kFirstMDIChildId = 0xFF00;
constexpr char kHandbookFile[] = "HANDBOOK.HLP";
constexpr char kTourProgram[] = "QZTOUR.EXE";
constexpr char kBibExtensionMessage[] = "You must use a valid bibliography filename extension (.bib). : ";
constexpr char kBibNotFoundMessage[] = "The bibliography file could not be found: \r\n";
constexpr char kBibFilter[] = "Bibliography (*.bib)|*.bib|";
constexpr char kOpenFilter[] = "Word Processing (*.pgf)|*.pgf|Text files (*.txt)|*.txt|Bibliography (*.bib)|*.bib|";

bool IsKind(const CMDIChildWnd* pChild, const CRuntimeClass* pClass) { return pChild->IsKindOf(pClass); }

// A desk screen: the frames of the login, opening, desk and picker screens.
bool IsDeskScreen(const CMDIChildWnd* pChild) {
  return IsKind(pChild, RUNTIME_CLASS(CPalWnd)) && !IsKind(pChild, RUNTIME_CLASS(CGuidWnd)) &&
         !IsKind(pChild, RUNTIME_CLASS(CLeftPal));
}

bool ShowsLoginScreen(CMDIChildWnd* pChild) {
  CView* pView = pChild->GetActiveView();
  return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CLoginView));
}

CMDIChildWnd* ChildOf(HWND hWnd) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(pWnd) : nullptr;
}

void StartWinHelp(HWND hWnd, const CString& path, UINT nCmd, DWORD_PTR dwData) {
  if (::WinHelpA(hWnd, path, nCmd, dwData)) return;
  if (::WinExec(CString("winhelp ") + path, SW_SHOW) < 32) {
    if (CClassroomApp* pApp = GetClassroomApp()) pApp->ShowMessage(kWinHelpFailed);
  }
}

// The navigator as the modules reach it (CNavigatorLink): the calls go to
// g_pWriteAss as it is at the moment of the call.
class CWriteAssLink : public CNavigatorLink {
 public:
  CWnd* Window() override { return g_pWriteAss; }
  void StageActivated(CFrameWnd* pFrame, int nStageGroup, int nStage) override {
    if (g_pWriteAss != nullptr) g_pWriteAss->StageActivated(pFrame, nStageGroup, nStage);
  }
  void StageFrameClosed(CFrameWnd* pFrame) override {
    if (g_pWriteAss != nullptr) g_pWriteAss->StageFrameClosed(pFrame);
  }
  void RequestChoosingTopicReport() override {
    if (g_pWriteAss != nullptr) g_pWriteAss->RequestChoosingTopicReport();
  }
  void OpenIntroGuide() override {
    if (g_pWriteAss != nullptr) g_pWriteAss->OpenIntroGuide();
  }
  void RefreshButtons() override {
    if (g_pWriteAss != nullptr) g_pWriteAss->RefreshButtons();
  }
};
CWriteAssLink g_navigatorLink;

}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CShellFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYENDSESSION()
  ON_WM_ACTIVATE()
  ON_WM_QUERYNEWPALETTE()
  ON_WM_PALETTECHANGED()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_WM_MENUSELECT()
  ON_COMMAND(ID_HANDBOOK, OnHandbook)
  ON_MESSAGE(WM_HANDBOOK_REQUEST, OnHandbookMessage)
  ON_MESSAGE(WM_RUN_COMMAND, OnRunCommand)
  ON_MESSAGE(WM_UPDATE_MAIN_WINDOW, OnUpdateMainWindow)
  ON_COMMAND(ID_BIBLIOGRAPHY_MAKER, OnBibliographyMaker)
  ON_COMMAND(ID_BIB_OPEN, OnOpenBibliography)
  ON_COMMAND(ID_BIB_NEW, OnNewBibliography)
  ON_COMMAND(ID_GUIDED_TOUR, OnGuidedTour)
  ON_MESSAGE(WM_FILE_OPEN_REQUEST, OnFileOpenMessage)
  ON_MESSAGE(WM_ADD_NEW_CLASSES, OnAddNewClasses)
  ON_MESSAGE(WM_MODIFY_CLASS_INFO, OnModifyClassInfo)
  ON_MESSAGE(WM_CHANGE_USERS_INFO, OnChangeUsersInfo)
  ON_COMMAND(ID_HELP_INDEX, OnHelpContents)
  ON_COMMAND(ID_HELP, OnHelpContents)
  ON_COMMAND(ID_CONTEXT_HELP, OnHelpContents)
  ON_COMMAND(ID_DEFAULT_HELP, OnHelpContents)
  ON_COMMAND(ID_HELP_USING, OnHelpUsing)
  ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
  ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTile)
  ON_UPDATE_COMMAND_UI(ID_HANDBOOK, OnUpdateUserTool)
  ON_UPDATE_COMMAND_UI(ID_GUIDED_TOUR, OnUpdateUserTool)
  ON_UPDATE_COMMAND_UI(ID_BIBLIOGRAPHY_MAKER, OnUpdateUserTool)
  ON_UPDATE_COMMAND_UI(ID_BIB_OPEN, OnUpdateUserTool)
  ON_UPDATE_COMMAND_UI(ID_BIB_NEW, OnUpdateUserTool)
  ON_UPDATE_COMMAND_UI(ID_ADD_NEW_CLASSES, OnUpdateAdministratorTool)
  ON_UPDATE_COMMAND_UI(ID_MODIFY_CLASS_INFO, OnUpdateAdministratorTool)
  ON_UPDATE_COMMAND_UI(ID_CHANGE_USERS_INFO, OnUpdateInstructorTool)
END_MESSAGE_MAP()

CNavigatorLink* CMainFrame::Navigator() {
  return FindAssignmentPalette() != nullptr && g_pWriteAss != nullptr ? &g_navigatorLink : nullptr;
}

CMainFrame* GetMainFrame() {
  CWnd* pMain = AfxGetMainWnd();
  return pMain != nullptr && pMain->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(pMain) : nullptr;
}

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

CSize CMainFrame::FixedSize() {
  const CClassroomApp* pApp = GetClassroomApp();
  const bool bBefore4 = pApp != nullptr && pApp->m_wWinVersion < 0x0400;
  return CSize(bBefore4 ? kFixedWidthBefore4 : kFixedWidth, kFixedHeight);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The title is always the program's own.
  cs.style &= ~FWS_ADDTOTITLE;
  return CMDIFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  CLIENTCREATESTRUCT ccs{};
  ccs.hWindowMenu = nullptr;  // no menu lists the children
  ccs.idFirstChild = kFirstMDIChildId;
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES,
                                      0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                      AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != nullptr;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndMDIClient.SubclassWindow(m_hWndMDIClient)) return -1;
  static const UINT indicators[] = {ID_SEPARATOR};
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(indicators, 1))
    return -1;
  std::memset(&m_lfText, 0, sizeof m_lfText);
  std::memset(&m_lfSans, 0, sizeof m_lfSans);
  lstrcpyA(m_lfText.lfFaceName, "Times New Roman");
  lstrcpyA(m_lfSans.lfFaceName, "Arial");
  // The hint bar stays hidden until somebody has logged in.
  ToggleStatusBar();
  return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CMDIFrameWnd::OnSize(nType, cx, cy);
  // The window's outer size is what is fixed, so that is what is compared:
  // comparing the smaller client area with it would let a window a few
  // pixels larger stay that way.
  const CSize fixed = FixedSize();
  CRect window;
  GetWindowRect(&window);
  if (window.Width() > fixed.cx || window.Height() > fixed.cy)
    SetWindowPos(nullptr, 0, 0, fixed.cx, fixed.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == SC_CLOSE) SendCommandToAllDocuments(ID_COMMIT_EDITS);
  CMDIFrameWnd::OnSysCommand(nID, lParam);
}

BOOL CMainFrame::OnQueryEndSession() {
  SendCommandToAllDocuments(ID_COMMIT_EDITS);
  return CMDIFrameWnd::OnQueryEndSession();
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
  if (nState != WA_INACTIVE && m_wndMDIClient.m_hWnd != nullptr) m_wndMDIClient.RealizeForeground();
}

BOOL CMainFrame::OnQueryNewPalette() {
  CMDIChildWnd* pChild = MDIGetActive();
  if (pChild == nullptr) return FALSE;
  CView* pView = pChild->GetActiveView();
  if (pView == nullptr) return FALSE;
  const BOOL bRealized = static_cast<BOOL>(pView->SendMessage(WM_QUERYNEWPALETTE));
  if (!bRealized) SendMessageToDescendants(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(pView->m_hWnd), 0, TRUE, FALSE);
  return bRealized;
}

void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd) {
  // Only the immediate children: the MDI client and the hint bar.
  const WPARAM wParam = reinterpret_cast<WPARAM>(AfxHwndOf(pFocusWnd));
  for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    ::SendMessageA(hChild, WM_PALETTECHANGED, wParam, 0);
}

void CMainFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  const bool bClosed = nFlags == 0xFFFF && hSysMenu == nullptr;
  m_nMenuPrompt = !bClosed && nItemID != 0 && (nFlags & (MF_POPUP | MF_SEPARATOR)) == 0 ? nItemID : 0;
  CMDIFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

LRESULT CMainFrame::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  // While an item of an open menu is highlighted its prompt stays: a screen
  // that shows its hint meanwhile (a video starting behind a navigator
  // menu) waits until the menu closes, which asks for the hint again.
  if (m_nMenuPrompt != 0 && wParam != m_nMenuPrompt) return m_nIDLastMessage;
  if (wParam == AFX_IDS_IDLEMESSAGE && !m_bAskingChildForHint) {
    CMDIChildWnd* pChild = MDIGetActive();
    m_hWndHintChild = pChild != nullptr ? pChild->m_hWnd : nullptr;
    if (pChild != nullptr) {
      // The active screen answers with its own hint; a frame that has none
      // hands the request back up and gets the framework's idle text.
      m_bAskingChildForHint = TRUE;
      const LRESULT result = pChild->SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
      m_bAskingChildForHint = FALSE;
      return result;
    }
  }
  return CMDIFrameWnd::OnSetMessageString(wParam, lParam);
}

LRESULT CMainFrame::OnUpdateMainWindow(WPARAM, LPARAM) {
  UpdateWindow();
  return 0;
}

void CMainFrame::RedrawNow() {
  Invalidate(TRUE);
  UpdateWindow();
}

void CMainFrame::FollowActiveScreen() {
  if (m_hWnd == nullptr || !m_wndStatusBar.IsWindowVisible()) return;
  CMDIChildWnd* pChild = MDIGetActive();
  const HWND hActive = pChild != nullptr ? pChild->m_hWnd : nullptr;
  if (hActive == m_hWndHintChild) return;
  SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

void CMainFrame::ToggleStatusBar() { m_wndStatusBar.SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0); }

// ---- Walking the MDI children ------------------------------------------------

void CMainFrame::WalkChildren(std::vector<CMDIChildWnd*>& forward, std::vector<CMDIChildWnd*>& backward) const {
  forward.clear();
  backward.clear();
  CMDIChildWnd* pActive = MDIGetActive();
  if (pActive == nullptr) return;
  size_t nLooked = 0;
  for (HWND h = pActive->m_hWnd; h != nullptr && nLooked < kForwardWalkLimit; h = ::GetWindow(h, GW_HWNDNEXT), ++nLooked) {
    if (CMDIChildWnd* pChild = ChildOf(h)) forward.push_back(pChild);
  }
  for (HWND h = ::GetWindow(pActive->m_hWnd, GW_HWNDPREV); h != nullptr && nLooked < kWalkLimit;
       h = ::GetWindow(h, GW_HWNDPREV), ++nLooked) {
    if (CMDIChildWnd* pChild = ChildOf(h)) backward.push_back(pChild);
  }
}

std::vector<CMDIChildWnd*> CMainFrame::AllChildren() const {
  // From the active child up to the top of the z-order, then from the window
  // below it down to the bottom. With no active child (the platform clears
  // it when the last visible child is hidden) every child in the MDI
  // client's order, so hiding all and then showing all brings every child
  // back. The list is made before anything is shown or hidden: showing a
  // window may reorder the z-order under a live walk.
  std::vector<CMDIChildWnd*> children;
  CMDIChildWnd* pActive = MDIGetActive();
  if (pActive == nullptr) {
    for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
      if (CMDIChildWnd* pChild = ChildOf(h)) children.push_back(pChild);
    }
    return children;
  }
  for (HWND h = pActive->m_hWnd; h != nullptr; h = ::GetWindow(h, GW_HWNDPREV)) {
    if (CMDIChildWnd* pChild = ChildOf(h)) children.push_back(pChild);
  }
  for (HWND h = ::GetWindow(pActive->m_hWnd, GW_HWNDNEXT); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (CMDIChildWnd* pChild = ChildOf(h)) children.push_back(pChild);
  }
  return children;
}

// ---- Window menu ----

void CMainFrame::OnWindowCascade() { ArrangeBesideNavigator(false); }
void CMainFrame::OnWindowTile() { ArrangeBesideNavigator(true); }

void CMainFrame::ArrangeBesideNavigator(bool bTile) {
  if (m_hWndMDIClient == nullptr) return;
  // The navigator keeps its strip at the left, its place and its size; the
  // stage and tool windows share the room beside it.
  CRect room;
  ::GetClientRect(m_hWndMDIClient, &room);
  CFrameWnd* pNavigator = FindAssignmentPalette();
  if (pNavigator != nullptr && pNavigator->IsWindowVisible() && !pNavigator->IsIconic()) {
    CRect rcNavigator;
    pNavigator->GetWindowRect(&rcNavigator);
    ::MapWindowPoints(nullptr, m_hWndMDIClient, reinterpret_cast<POINT*>(&rcNavigator), 2);
    room.left = std::max(room.left, std::min(rcNavigator.right, room.right));
  }
  std::vector<HWND> kids;
  for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (pNavigator != nullptr && h == pNavigator->m_hWnd) continue;
    if (::IsWindowVisible(h) && !::IsIconic(h)) kids.push_back(h);
  }
  if (!kids.empty()) {
    if (bTile)
      ::TileWindows(m_hWndMDIClient, MDITILE_VERTICAL, &room, static_cast<UINT>(kids.size()), kids.data());
    else
      ::CascadeWindows(m_hWndMDIClient, 0, &room, static_cast<UINT>(kids.size()), kids.data());
  }
  ::RedrawWindow(m_hWndMDIClient, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

CFrameWnd* CMainFrame::FindAssignmentPalette() {
  std::vector<CMDIChildWnd*> forward, backward;
  WalkChildren(forward, backward);
  for (const auto* pWalk : {&forward, &backward}) {
    for (CMDIChildWnd* pChild : *pWalk) {
      if (IsKind(pChild, RUNTIME_CLASS(CLeftPal))) return pChild;
    }
  }
  return nullptr;
}

void CMainFrame::CloseAssignmentPalette() {
  // Both walks are laid out before anything closes; each closes the first
  // navigator it meets.
  std::vector<CMDIChildWnd*> forward, backward;
  WalkChildren(forward, backward);
  std::vector<HWND> closing;
  for (const auto* pWalk : {&forward, &backward}) {
    for (CMDIChildWnd* pChild : *pWalk) {
      if (IsKind(pChild, RUNTIME_CLASS(CLeftPal))) {
        closing.push_back(pChild->m_hWnd);
        break;
      }
    }
  }
  for (HWND h : closing) {
    if (::IsWindow(h)) ::SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void CMainFrame::CloseDeskScreens() {
  std::vector<CMDIChildWnd*> forward, backward;
  WalkChildren(forward, backward);
  std::vector<HWND> closing;
  for (const auto* pWalk : {&forward, &backward}) {
    for (CMDIChildWnd* pChild : *pWalk) {
      // The login screen stays: nobody gets past it by way of another screen.
      if (IsDeskScreen(pChild) && !ShowsLoginScreen(pChild)) closing.push_back(pChild->m_hWnd);
    }
  }
  for (HWND h : closing) {
    if (::IsWindow(h)) ::SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void CMainFrame::ShowAllChildren() {
  // Only the hidden ones: showing a window that is already in sight would
  // make it the active screen, so a tool opened from the menu brought some
  // older stage window to the front instead of leaving the student's
  // screen where it was.
  for (CMDIChildWnd* pChild : AllChildren())
    if ((pChild->GetStyle() & WS_VISIBLE) == 0) pChild->ShowWindow(SW_SHOW);
  // The navigator stands whole in its strip whatever was done to the
  // windows meanwhile (picking the assignment again shows it so).
  if (auto* pNavigator = dynamic_cast<CPalWnd*>(FindAssignmentPalette())) {
    CRect rcBefore;
    pNavigator->GetWindowRect(&rcBefore);
    pNavigator->PositionFrame();
    CRect rcAfter;
    pNavigator->GetWindowRect(&rcAfter);
    if (!::EqualRect(&rcBefore, &rcAfter))
      pNavigator->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void CMainFrame::HideAllChildren() {
  if (FindAssignmentPalette() != nullptr && g_pWriteAss != nullptr) g_pWriteAss->SendMessage(WM_CLOSE_EMPTY_PALETTE);
  for (CMDIChildWnd* pChild : AllChildren()) pChild->ShowWindow(SW_HIDE);
}

// ---- Tools -----------------------------------------------------------------------

void CMainFrame::PrepareForTool() {
  LockWindowUpdate();
  ShowAllChildren();
  CloseDeskScreens();
  UnlockWindowUpdate();
  if (FindAssignmentPalette() == nullptr) {
    CClassroomApp* pApp = GetClassroomApp();
    if (pApp == nullptr || pApp->m_pAssignmentTemplate == nullptr) return;
    pApp->m_nCurrentAssignment = 0;
    pApp->m_pNextViewClass = nullptr;
    pApp->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
  }
}

LRESULT CMainFrame::OnRunCommand(WPARAM wParam, LPARAM) {
  if (!IsUserLoggedIn()) return 0;
  PrepareForTool();
  PostMessage(WM_COMMAND, wParam, 0);
  return 0;
}

void CMainFrame::OnUpdateUserTool(CCmdUI* pCmdUI) { pCmdUI->Enable(IsUserLoggedIn()); }
void CMainFrame::OnUpdateAdministratorTool(CCmdUI* pCmdUI) { pCmdUI->Enable(CanUseAdministratorTools()); }
void CMainFrame::OnUpdateInstructorTool(CCmdUI* pCmdUI) { pCmdUI->Enable(CanUseInstructorTools()); }

void CMainFrame::OnHandbook() {
  if (!IsUserLoggedIn()) return;
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  StartWinHelp(m_hWnd, GetHelpFolder(pApp->Roots()) + kHandbookFile, HELP_CONTENTS, 0);
}

LRESULT CMainFrame::OnHandbookMessage(WPARAM, LPARAM) {
  OnHandbook();
  return 0;
}

void CMainFrame::OnHelpContents() {
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, HELP_CONTENTS);
}

void CMainFrame::OnHelpUsing() {
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, HELP_HELPONHELP);
}

void CMainFrame::OnGuidedTour() {
  if (IsUserLoggedIn()) LaunchGuidedTour();
}

void LaunchGuidedTour() {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  const CString program = GetTourFolder(pApp->Roots()) + kTourProgram;
  if (::WinExec(program, SW_SHOWNORMAL) < 32) {
    CString text;
    AfxLoadString(IDS_TOUR_NOT_LAUNCHED, text);
    pApp->ShowMessage(text, MB_ICONINFORMATION);
  }
}

BOOL CMainFrame::RunBibliographyMaker() {
  g_bBibStartOk = FALSE;
  OnBibliographyMaker();
  return g_bBibStartOk;
}

void CMainFrame::OnBibliographyMaker() {
  g_bBibStartOk = FALSE;
  if (!IsUserLoggedIn()) return;
  PrepareForTool();
  CNewOrOpenDlg dlg(this);
  dlg.SetBibliographyPrompt();
  g_bBibStartOk = dlg.DoModal() == IDOK;
}

void CMainFrame::OnNewBibliography() {
  if (!IsUserLoggedIn()) return;
  CSourceTypeDlg dlg(nullptr, this);
  dlg.DoModal();
}

void CMainFrame::OnOpenBibliography() {
  if (!IsUserLoggedIn()) return;
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  // The dialog comes back (a loop, never a nested call) until a .bib file
  // is chosen or the user cancels.
  for (;;) {
    CString path = "*.bib";
    int nFilters = 1, nFilterIndex = 0;
    CString extension;
    if (!pApp->PromptFileName(path, AFX_IDS_OPENFILE, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE, kBibFilter,
                              &nFilters, &nFilterIndex, &extension, nullptr))
      return;
    path.MakeUpper();
    if (path.Right(4) != ".BIB") {
      if (!extension.IsEmpty()) {
        pApp->ShowMessage(CString(kBibExtensionMessage) + path);
        continue;
      }
      // No extension: ".BIB" goes after the file name (a "." in a folder
      // name is left alone), and the file must be there.
      path = GetNameWithoutExtension(path) + ".BIB";
      if (!FileExists(path)) {
        pApp->ShowMessage(CString(kBibNotFoundMessage) + path);
        continue;
      }
    }
    pApp->m_pNextViewClass = nullptr;
    pApp->m_pBibTemplate->OpenDocumentFile(path);
    break;
  }
  BringWindowToTop();
}

LRESULT CMainFrame::OnFileOpenMessage(WPARAM, LPARAM) {
  if (!IsUserLoggedIn()) return FALSE;
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return FALSE;
  CString path = GetUserFolder() + "*.pgf";
  int nFilters = 3, nFilterIndex = 0;
  CString extension;
  if (!pApp->PromptFileName(path, AFX_IDS_OPENFILE, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, TRUE, kOpenFilter, &nFilters,
                            &nFilterIndex, &extension, nullptr))
    return FALSE;
  path.MakeUpper();
  pApp->m_pNextViewClass = nullptr;
  if (path.Right(4) == ".BIB") {
    pApp->m_pBibTemplate->OpenDocumentFile(path);
  } else {
    pApp->m_pWordProcessorTemplate->OpenDocumentFile(path);
  }
  BringWindowToTop();
  return TRUE;
}

// The class tools (Add New Classes, Modify Class Info, Change Users Info)
// are in MainFrameClassAdmin.cpp.

// ---- Folder builders -------------------------------------------------------------

UserFolders CMainFrame::User() const {
  UserFolders user;
  user.strUserFolder = m_strUserFolder;
  user.strClassFolder = m_strClassFolder;
  return user;
}

namespace {
FolderRoots AppRoots() {
  const CClassroomApp* pApp = GetClassroomApp();
  return pApp != nullptr ? pApp->Roots() : FolderRoots{};
}
CString OrEmpty(BOOL bBuilt, const CString& path) { return bBuilt ? path : CString(); }
}  // namespace

CString CMainFrame::GetUserFolderName() const { return ::GetUserFolderName(User()); }
CString CMainFrame::GetUserFolder() const { return ::GetUserFolder(AppRoots(), User()); }
CString CMainFrame::GetClassFolderName() const {
  CString path;
  return OrEmpty(::GetClassFolderName(User(), path), path);
}
CString CMainFrame::GetClassFolder() const {
  CString path;
  return OrEmpty(::GetClassFolder(AppRoots(), User(), path), path);
}
CString CMainFrame::GetTurnInFolder() const {
  CString path;
  return OrEmpty(::GetTurnInFolder(AppRoots(), User(), path), path);
}
CString CMainFrame::GetClassMailFolder() const {
  CString path;
  return OrEmpty(::GetClassMailFolder(AppRoots(), User(), path), path);
}
CString CMainFrame::GetClassChatFolder() const {
  CString path;
  return OrEmpty(::GetClassChatFolder(AppRoots(), User(), path), path);
}

void CMainFrame::ReadNetworkRoot() {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  pApp->m_strNetworkRoot = ReadNetworkRootSetting(pApp->Roots().strProgramDir);
}
