// Stand-in: the shell's screens and frames that later work builds in full (see ShellScreens.h).
#include "shell/standins/ShellScreens.h"

#include "resources/resource.h"
#include "shell/ClassroomApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellWindowMessages.h"

namespace {

// Bitmap screens are this high, at the top of the main window.
constexpr int kScreenHeight = 420;
// Lesson frames never move left of the navigator strip.
constexpr int kLeftmostLessonFrame = 165;
// The messages window's fixed idle hint.
constexpr UINT kMessagesHint = 8602;

CString LoadText(UINT nID) {
  CString text;
  AfxLoadString(nID, text);
  return text;
}

void KeepRightOfNavigator(WINDOWPOS* pPos) {
  if ((pPos->flags & SWP_NOMOVE) == 0 && pPos->x < kLeftmostLessonFrame) pPos->x = kLeftmostLessonFrame;
}

}  // namespace

CWriteAss* g_pWriteAss = nullptr;
int g_nStandinCommitSequence = 0;

IMPLEMENT_DYNCREATE(CPalWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidWnd, CPalWnd)
IMPLEMENT_DYNCREATE(CLeftPal, CPalWnd)
IMPLEMENT_DYNCREATE(CPromFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CMailWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CDibDoc, CSwitchDoc)
IMPLEMENT_DYNCREATE(CAssDoc, CDocument)
IMPLEMENT_DYNAMIC(CPlainScreen, CView)
IMPLEMENT_DYNCREATE(CWriteAss, CPlainScreen)
IMPLEMENT_DYNCREATE(CIntroView, CPlainScreen)
IMPLEMENT_DYNCREATE(CDeskView, CPlainScreen)
IMPLEMENT_DYNCREATE(CPickAss, CPlainScreen)

LRESULT ShowActiveViewHint(CFrameWnd* pFrame, WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return pFrame->CFrameWnd::OnSetMessageString(wParam, lParam);
  CString hint;
  if (CView* pView = pFrame->GetActiveView()) pView->SendMessage(WM_GET_STATUS_HINT, 0, reinterpret_cast<LPARAM>(&hint));
  return pFrame->CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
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
  // Only the program's own plain SC_CLOSE closes a bitmap screen.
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
END_MESSAGE_MAP()

BOOL CGuidWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU;
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CGuidWnd::PositionFrame() {
  const CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  ::SetWindowPos(m_hWnd, nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                 pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CGuidWnd::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CPalWnd::OnWindowPosChanging(pPos);
}

void CGuidWnd::OnSetFocus(CWnd* pOldWnd) { CFrameWnd::OnSetFocus(pOldWnd); }

// ---- CPromFrm ----

BEGIN_MESSAGE_MAP(CPromFrm, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

BOOL CPromFrm::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU;
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CPromFrm::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

LRESULT CPromFrm::OnSetMessageString(WPARAM wParam, LPARAM lParam) { return ShowActiveViewHint(this, wParam, lParam); }

// ---- CMailWnd ----

BEGIN_MESSAGE_MAP(CMailWnd, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_SWITCH_VIEW, OnSwitchView)
END_MESSAGE_MAP()

BOOL CMailWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU;
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CMailWnd::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

LRESULT CMailWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return CFrameWnd::OnSetMessageString(wParam, lParam);
  const CString hint = LoadText(kMessagesHint);
  return CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

LRESULT CMailWnd::OnSwitchView(WPARAM, LPARAM) { return SwitchFrameView(this); }

// ---- Plain screens ----

BEGIN_MESSAGE_MAP(CPlainScreen, CView)
  ON_MESSAGE(WM_GET_STATUS_HINT, OnGetStatusHint)
END_MESSAGE_MAP()

void CPlainScreen::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ScreenColor());
  const CString caption = Caption();
  if (caption.IsEmpty()) return;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->DrawText(caption, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CPlainScreen::OnGetStatusHint(WPARAM, LPARAM lParam) {
  if (auto* pHint = reinterpret_cast<CString*>(lParam)) *pHint = Hint();
  return 0;
}

CWriteAss::CWriteAss() { g_pWriteAss = this; }
CWriteAss::~CWriteAss() {
  if (g_pWriteAss == this) g_pWriteAss = nullptr;
}

CString CIntroView::Hint() const { return LoadText(IDS_HINT_INTRO); }
CString CDeskView::Hint() const { return LoadText(IDS_HINT_DESK); }
CString CPickAss::Hint() const { return LoadText(IDS_HINT_PICKER); }
