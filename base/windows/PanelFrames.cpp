// The panel frames (see PanelFrames.h).
#include "base/windows/PanelFrames.h"

#include <algorithm>
#include <cstring>

#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/windows/LessonRouting.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/DibDoc.h"
#include "base/windows/SwitchView.h"

namespace {

// Bitmap screens are this high, at the top of the main window.
constexpr int kScreenHeight = 420;
// The right edge of the navigator strip.
constexpr int kLeftmostLessonFrame = 165;
// The messages window's fixed idle hint.
constexpr char kVideoLoading[] = "Please wait while video loads...";

// The movie screens of the lessons, by class name: this library sits below
// the lesson screens and does not know their classes.
bool IsMovieViewClass(const CRuntimeClass* pClass) {
  static const char* const kMovieViews[] = {"CTryVid", "CGuidVid", "CHookVid"};
  if (pClass == nullptr) return false;
  for (const char* name : kMovieViews)
    if (std::strcmp(pClass->m_lpszClassName, name) == 0) return true;
  return false;
}

// Tells the navigator, while it is open, that a stage frame closes.
void ReportStageFrameClosed(CFrameWnd* pFrame) {
  if (CNavigatorLink* pNavigator = GetNavigator())
    pNavigator->StageFrameClosed(DYNAMIC_DOWNCAST(CMDIChildWnd, pFrame));
}

}  // namespace

IMPLEMENT_DYNCREATE(CPalWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidWnd, CPalWnd)
IMPLEMENT_DYNCREATE(CPromFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CMailWnd, CMDIChildWnd)

LRESULT ShowActiveViewHint(CFrameWnd* pFrame, WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return pFrame->CFrameWnd::OnSetMessageString(wParam, lParam);
  CString hint;
  if (CView* pView = pFrame->GetActiveView()) pView->SendMessage(WM_GET_STATUS_HINT, 0, reinterpret_cast<LPARAM>(&hint));
  return pFrame->CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

void KeepRightOfNavigator(WINDOWPOS* pPos) {
  if ((pPos->flags & SWP_NOMOVE) != 0 || pPos->x >= kLeftmostLessonFrame) return;
  // A maximised frame fills the client area beside the navigator strip: its
  // left edge moves to the strip while its right edge stays at the client
  // area's, so its scroll bar stays in sight. Any other frame keeps its size.
  if (pPos->hwnd != nullptr && ::IsZoomed(pPos->hwnd) && (pPos->flags & SWP_NOSIZE) == 0)
    pPos->cx = std::max(0, pPos->cx - (kLeftmostLessonFrame - pPos->x));
  pPos->x = kLeftmostLessonFrame;
}

// ---- CPalWnd ----

BEGIN_MESSAGE_MAP(CPalWnd, CMDIChildWnd)
  ON_WM_SYSCOMMAND()
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_SWITCH_VIEW, OnSwitchView)
END_MESSAGE_MAP()

BOOL CPalWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD;
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CPalWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  const BOOL bCreated = CMDIChildWnd::OnCreateClient(lpcs, pContext);
  PositionFrame();
  return bCreated;
}

void CPalWnd::PositionFrame() {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr) return;
  CRect client;
  pMain->GetClientRect(&client);
  ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, client.Width(), kScreenHeight, SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CPalWnd::OnSysCommand(UINT nID, LPARAM lParam) {
  // Only the program's own plain SC_CLOSE closes these frames; a close
  // carrying low-order bits (a user's system-menu close) is ignored.
  if ((nID & 0xFFF0) == SC_CLOSE && (nID & 0x000F) != 0) return;
  CMDIChildWnd::OnSysCommand(nID, lParam);
}

void CPalWnd::OnSetFocus(CWnd* pOldWnd) {
  CFrameWnd::OnSetFocus(pOldWnd);
  ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
}

LRESULT CPalWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) { return ShowActiveViewHint(this, wParam, lParam); }

LRESULT CPalWnd::OnSwitchView(WPARAM, LPARAM) { return SwitchFrameView(this); }

// ---- CGuidWnd ----

BEGIN_MESSAGE_MAP(CGuidWnd, CPalWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_SETFOCUS()
  ON_WM_DESTROY()
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

CGuidWnd::CGuidWnd() {
  const CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  const CRuntimeClass* pNext = pApp->m_pNextViewClass;
  if (!IsMovieViewClass(pNext)) return;
  // A movie takes a moment to load: say so before the view is made.
  CShellFrame* pMain = GetShellFrame();
  if (pMain == nullptr) return;
  pMain->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(kVideoLoading));
  pMain->RedrawNow();
}

BOOL CGuidWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU;
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CGuidWnd::PositionFrame() {
  const CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  ::SetWindowPos(m_hWnd, nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                 pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CGuidWnd::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CPalWnd::OnWindowPosChanging(pPos);
}

// A stage frame stays where it is in the z-order when it gets the focus.
void CGuidWnd::OnSetFocus(CWnd* pOldWnd) { CFrameWnd::OnSetFocus(pOldWnd); }

void CGuidWnd::OnDestroy() {
  ReportStageFrameClosed(this);
  CPalWnd::OnDestroy();
}

// ---- CPromFrm ----

BEGIN_MESSAGE_MAP(CPromFrm, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_SYSCOMMAND()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

BOOL CPromFrm::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU;
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CPromFrm::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

void CPromFrm::OnSysCommand(UINT nID, LPARAM lParam) {
  // The replies are stored before the frame closes. (The lesson screens
  // have no start form of their own, so there is no question window to
  // take along.)
  if ((nID & 0xFFF0) == SC_CLOSE) {
    CDocument* pDoc = GetActiveDocument();
    // The prompt document (the only one these frames show) stores them
    // on ID_COMMIT_EDITS.
    if (pDoc != nullptr) pDoc->OnCmdMsg(ID_COMMIT_EDITS, CN_COMMAND, nullptr, nullptr);
  }
  CMDIChildWnd::OnSysCommand(nID, lParam);
}

LRESULT CPromFrm::OnSetMessageString(WPARAM wParam, LPARAM lParam) { return ShowActiveViewHint(this, wParam, lParam); }

void CPromFrm::OnDestroy() {
  ReportStageFrameClosed(this);
  CMDIChildWnd::OnDestroy();
}

// ---- CMailWnd ----

BEGIN_MESSAGE_MAP(CMailWnd, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_SWITCH_VIEW, OnSwitchView)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

BOOL CMailWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU;
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CMailWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  // The messages screens size the frame themselves once they exist.
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  return CMDIChildWnd::OnCreateClient(lpcs, pContext);
}

void CMailWnd::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

LRESULT CMailWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return CFrameWnd::OnSetMessageString(wParam, lParam);
  CString hint;
  AfxLoadString(IDS_HINT_MESSAGES, hint);
  return CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

LRESULT CMailWnd::OnSwitchView(WPARAM, LPARAM) { return SwitchFrameView(this); }

void CMailWnd::OnDestroy() {
  // The idle hint is asked again from whichever frame is active then.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  CMDIChildWnd::OnDestroy();
}
