// CFrameWnd: creation from a resource id and a creation context, views and
// the active view, command routing, control-bar layout, message strings,
// titles and closing.
#include "platform/afx/FrameWnd.h"

#include <algorithm>

#include "platform/afx/ControlBar.h"
#include "platform/afx/Document.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/win32/user/menu.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() {
  for (CControlBar* p : m_listControlBars) p->m_pDockSite = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    AfxRegisterFrameworkClasses();
    cs.lpszClass = AFX_FRAMEORVIEW_CLASS;
  }
  return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU hMenu = nullptr;
  if (lpszMenuName != nullptr) hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
  m_strTitle = lpszWindowName != nullptr ? lpszWindowName : "";
  int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  if (rect.left == CW_USEDEFAULT) cx = cy = CW_USEDEFAULT;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                AfxHwndOf(pParentWnd), hMenu, pContext)) {
    if (hMenu != nullptr) ::DestroyMenu(hMenu);
    return FALSE;
  }
  return TRUE;
}

void CFrameWnd::LoadTitle_(UINT nIDResource) {
  // The frame's title is the first line of its resource string.
  m_nIDHelp = nIDResource;
  CString full;
  AfxLoadString(nIDResource, full);
  int nl = full.Find('\n');
  m_strTitle = nl < 0 ? full : full.Left(nl);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  LoadTitle_(nIDResource);
  HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
  m_hMenuDefault = hMenu;
  if (m_hAccelTable == nullptr)
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
  if (!CreateEx(0, nullptr, m_strTitle, dwDefaultStyle, x, y, cx, cy, AfxHwndOf(pParentWnd), hMenu, pContext))
    return FALSE;
  // The frame's icon, when the resources have one under the same id: the
  // desktop shows it in the task bar and the title bar.
  if (HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource))) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
  }
  // Without a context nobody else will run the views' initial update.
  if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (GetExStyle() & WS_EX_MDICHILD) {
    // An MDI child's creation data comes wrapped in the MDI structure.
    auto* pMdi = static_cast<MDICREATESTRUCTA*>(lpcs->lpCreateParams);
    pContext = pMdi != nullptr ? reinterpret_cast<CCreateContext*>(pMdi->lParam) : nullptr;
  }
  if (!OnCreateClient(lpcs, pContext)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
    if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr) return FALSE;
  }
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (pContext == nullptr || pContext->m_pNewViewClass == nullptr) return nullptr;
  CObject* pObject = pContext->m_pNewViewClass->CreateObject();
  if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete pObject;
    return nullptr;
  }
  auto* pView = static_cast<CWnd*>(pObject);
  // The view deletes itself (PostNcDestroy) when its creation fails.
  if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
    return nullptr;
  return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = m_pViewActive;
  if (pViewNew == pViewOld) return;
  m_pViewActive = nullptr;  // no active view while the old one hears of it
  if (pViewOld != nullptr && bNotify) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  if (m_pViewActive != nullptr) return;  // the old view chose another
  m_pViewActive = pViewNew;
  if (pViewNew != nullptr && bNotify) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

void CFrameWnd::NotifyActiveView_(CView*, CView*) {}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* pView = GetActiveView();
  return pView != nullptr ? pView->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* pView = nullptr;
  if (GetActiveView() == nullptr) {
    CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
      pView = static_cast<CView*>(pWnd);
      SetActiveView(pView, FALSE);
    }
  }
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (pView != nullptr) pView->OnActivateFrame(WA_INACTIVE, this);
    ActivateFrame();
    if (pView != nullptr && ::IsWindow(pView->m_hWnd)) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc != nullptr) m_pDocForTitle_ = pDoc;
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  if (nCmdShow == -1) {
    nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    if (!IsWindowVisible() && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == this)
      nCmdShow = AfxGetApp()->m_nCmdShow;
  }
  ShowWindow(nCmdShow);
  if (IsWindowVisible() && !(GetStyle() & WS_CHILD)) {
    ::BringWindowToTop(m_hWnd);
    ::SetActiveWindow(m_hWnd);
  }
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
    m_listControlBars.push_back(pBar);
  pBar->m_pDockSite = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                          m_listControlBars.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (CControlBar* p : m_listControlBars)
    if (p->m_hWnd != nullptr && static_cast<UINT>(p->GetDlgCtrlID()) == nID) return p;
  return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
  if (!bDelay) RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (m_hWnd == nullptr) return;
  // Bars take their height from the top or bottom edge; the pane (view,
  // splitter or MDI client) fills what remains.
  CRect rc;
  GetClientRect(&rc);
  for (CControlBar* pBar : m_listControlBars) {
    // The bar's own style counts, so a frame not shown yet lays out alike.
    if (pBar->m_hWnd == nullptr || !(pBar->GetStyle() & WS_VISIBLE)) continue;
    CSize size = pBar->CalcFixedLayout(TRUE, TRUE);
    if (pBar->m_dwStyle & CBRS_ALIGN_TOP) {
      pBar->MoveWindow(rc.left, rc.top, rc.Width(), size.cy);
      rc.top += size.cy;
    } else {
      pBar->MoveWindow(rc.left, rc.bottom - size.cy, rc.Width(), size.cy);
      rc.bottom -= size.cy;
    }
  }
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
  if (hPane != nullptr) ::MoveWindow(hPane, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The focus goes on to the active view (or the pane).
  if (m_pViewActive != nullptr && ::IsWindow(m_pViewActive->m_hWnd)) {
    m_pViewActive->SetFocus();
    return;
  }
  CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  CView* pView = GetActiveView();
  if (pView != nullptr && nState != WA_INACTIVE && !bMinimized) pView->OnActivateView(TRUE, pView, pView);
}

// ---- Commands -------------------------------------------------------------------
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Active view (which passes on to its document and the document's
  // template), then this frame, then the application for a top-level frame.
  CView* pView = GetActiveView();
  if (pView != nullptr && ::IsWindow(pView->m_hWnd) && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (!(GetStyle() & WS_CHILD)) {
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Any command clears the menu prompt from the status bar.
  if (lParam == 0) {
    m_nIDTracking = 0;
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    HACCEL hAccel = m_hAccelTable;
    if (hAccel != nullptr && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg)) return TRUE;
  }
  return FALSE;
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* pBar = GetControlBar(nID);
  if (pBar == nullptr) return FALSE;
  // The bar's own WS_VISIBLE style, not whether it shows now: before the
  // frame is shown no bar shows.
  ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
  return TRUE;
}

void CFrameWnd::OnHelp() {
  if (CWinApp* pApp = AfxGetApp()) pApp->OnHelp();
}
void CFrameWnd::OnHelpIndex() {
  if (CWinApp* pApp = AfxGetApp()) pApp->OnHelpIndex();
}
void CFrameWnd::OnHelpFinder() {
  if (CWinApp* pApp = AfxGetApp()) pApp->OnHelpFinder();
}
void CFrameWnd::OnHelpUsing() {
  if (CWinApp* pApp = AfxGetApp()) pApp->OnHelpUsing();
}
void CFrameWnd::OnContextHelp() {
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, HELP_CONTENTS);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
  if (pBar == nullptr) {
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0 ? 1 : 0);
}

void CFrameWnd::OnInitMenuPopup(HMENU hMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu) return;
  // Every item of the popup asks its update handler; items without one are
  // greyed when m_bAutoMenuEnable is set and no handler exists.
  int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    UINT nID = ::GetMenuItemID(hMenu, i);
    if (nID == 0 || nID == 0xFFFFFFFFu) continue;
    CCmdUI state;
    state.m_nID = nID;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_hMenu = hMenu;
    state.DoUpdate(this, m_bAutoMenuEnable && (nID < 0xF000));
  }
}

// ---- Message strings --------------------------------------------------------------
CWnd* CFrameWnd::GetMessageBar() {
  CFrameWnd* pTop = (GetStyle() & WS_CHILD) ? GetTopLevelFrame() : this;
  if (pTop == nullptr) return nullptr;
  return pTop->GetControlBar(AFX_IDW_STATUS_BAR);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  CString s;
  AfxLoadString(nID, s);
  int nl = s.Find('\n');
  rMessage = nl < 0 ? s : s.Left(nl);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if ((GetStyle() & WS_CHILD) != 0) {
    // A child frame's hint goes to the frame that owns the status bar.
    CFrameWnd* pTop = GetTopLevelFrame();
    if (pTop != nullptr && pTop != this) return pTop->SendMessage(WM_SETMESSAGESTRING, wParam, lParam);
  }
  UINT nIDLast = m_nIDLastMessage;
  CString text;
  if (lParam != 0) {
    text = reinterpret_cast<LPCTSTR>(lParam);
  } else if (wParam != 0) {
    GetMessageString(static_cast<UINT>(wParam), text);
  }
  m_nIDLastMessage = static_cast<UINT>(wParam);
  m_bMessageShown_ = TRUE;
  if (CWnd* pBar = GetMessageBar()) {
    if (pBar->IsKindOf(RUNTIME_CLASS(CStatusBar))) static_cast<CStatusBar*>(pBar)->SetPaneText(0, text);
    else pBar->SetWindowText(text);
  }
  return nIDLast;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  if (nFlags == 0xFFFF && hSysMenu == nullptr) {
    // The menu closed: back to the idle message.
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
  } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
    m_nIDTracking = 0;
  } else if (nItemID >= 0xF000 && nItemID < 0xF1F0) {
    m_nIDTracking = nItemID;  // system commands have prompts too
  } else {
    m_nIDTracking = nItemID;
  }
  if (m_nIDTracking != m_nIDLastMessage) SendMessage(WM_SETMESSAGESTRING, m_nIDTracking, 0);
}

// ---- Idle update and titles ------------------------------------------------------------
LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  OnIdleUpdateCmdUI_();
  return 0;
}

void CFrameWnd::OnIdleUpdateCmdUI_() {
  // A new frame's message bar starts with the idle message.
  if (!m_bMessageShown_ && !(GetStyle() & WS_CHILD) && GetMessageBar() != nullptr)
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  if (m_nIdleFlags & 1) {
    m_nIdleFlags &= ~1;
    OnUpdateFrameTitle(TRUE);
  }
  for (CControlBar* pBar : m_listControlBars)
    if (pBar->m_hWnd != nullptr && pBar->IsWindowVisible()) pBar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* pDoc = GetActiveDocument();
  if (bAddToTitle && pDoc != nullptr) UpdateFrameTitleForDocument(pDoc->GetTitle());
  else UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString title;
  if (GetStyle() & WS_CHILD) {
    title = lpszDocName != nullptr ? lpszDocName : m_strTitle.GetString();
  } else {
    title = m_strTitle;
    if (lpszDocName != nullptr && *lpszDocName != '\0') {
      if (!title.IsEmpty()) title += " - ";
      title += lpszDocName;
    }
  }
  CString current;
  GetWindowText(current);
  if (current != title) SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  HMENU hMenu = hMenuAlt != nullptr ? hMenuAlt : m_hMenuDefault;
  if (hMenu != nullptr && ::GetMenu(m_hWnd) != hMenu) ::SetMenu(m_hWnd, hMenu);
}

// ---- Closing ---------------------------------------------------------------------------
BOOL CFrameWnd::CanCloseFrame_() {
  CDocument* pDocument = GetActiveDocument();
  return pDocument == nullptr || pDocument->CanCloseFrame(this);
}

void CFrameWnd::OnClose() {
  // The active document may refuse (the user cancels the save question).
  CDocument* pDocument = m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
  if (pDocument != nullptr && !pDocument->CanCloseFrame(this)) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->m_pMainWnd == this) {
    if (pDocument == nullptr && !pApp->SaveAllModified()) return;
    pApp->CloseAllDocuments(FALSE);
    if (pApp->m_pMainWnd == nullptr) return;  // closing the documents closed the main window
  }
  if (pDocument != nullptr && pDocument->m_bAutoDelete) {
    // The document's last frame closes the document (and with it this frame).
    BOOL bOtherFrame = FALSE;
    POSITION pos = pDocument->GetFirstViewPosition();
    while (pos != nullptr) {
      CView* pView = pDocument->GetNextView(pos);
      if (pView->GetParentFrame() != this) {
        bOtherFrame = TRUE;
        break;
      }
    }
    if (!bOtherFrame) {
      pDocument->OnCloseDocument();
      return;
    }
    pDocument->PreCloseFrame(this);
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // Views go with the frame; forget the active one first so nothing routes
  // to a view being destroyed.
  m_pViewActive = nullptr;
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->m_pMainWnd == this) {
    pApp->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  CWnd::OnDestroy();
}

BOOL CFrameWnd::OnQueryEndSession() {
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->m_pMainWnd == this) return pApp->SaveAllModified();
  return TRUE;
}

void CFrameWnd::PostNcDestroy() { delete this; }

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_ERASEBKGND()
  ON_WM_ACTIVATE()
  ON_WM_QUERYENDSESSION()
  ON_WM_MENUSELECT()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()
