// CMDIFrameWnd and CMDIChildWnd: the MDI client, routing through the active
// child, per-template menus, and children created through WM_MDICREATE.
#include "platform/afx/MDIFrameWnd.h"

#include "platform/afx/Document.h"
#include "platform/afx/DocTemplate.h"
#include "platform/afx/View.h"
#include "platform/afx/WinApp.h"
#include "platform/win32/user/menu.h"

// Runs a multiple-document window: a frame that hosts the system's MDIClient window, and child
// frames living inside that client. The frame asks the client which child is active each time
// instead of keeping its own record, and uses the answer for commands, accelerators, the menu bar
// and the title. Children are created, activated and destroyed by messages to the client, so its
// window list and activation state stay right. A switch of child arrives as WM_MDIACTIVATE, upon
// which the child notifies its view, changes the menu and asks for a new title. The client must
// exist before a child can be created.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  // Remembers the menu the frame was loaded with, because WM_MDISETMENU later replaces it; this
  // one comes back when no child supplies a menu. It can be read only after the base call has made
  // the window.
  m_hMenuDefault = ::GetMenu(m_hWnd);
  return TRUE;
}

// The client is told at creation which popup receives the list of children. Without a menu bar it
// gets null and keeps no list.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  HMENU hMenu = ::GetMenu(m_hWnd);
  return CreateClient(lpcs, hMenu != nullptr ? GetWindowMenuPopup(hMenu) : nullptr);
}

// Scans the bar from right to left and answers the first popup that directly holds an id from
// 0xE130 to 0xE13F, so with File, Edit, Window, Help it looks at Help, then Window. Nested popups
// are not entered: GetMenuItemID gives 0xFFFFFFFF for them, which is above the range. A failed
// item count of -1 skips the loop and gives null.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  // The popup that holds the window commands (Cascade, Tile, Arrange...)
  // lists the children; a menu bar without one lists them nowhere.
  int n = ::GetMenuItemCount(hMenuBar);
  for (int i = n - 1; i >= 0; --i) {
    HMENU hSub = ::GetSubMenu(hMenuBar, i);
    // An item of the bar that is a plain command has no popup to search.
    if (hSub == nullptr) continue;
    int m = ::GetMenuItemCount(hSub);
    for (int j = 0; j < m; ++j) {
      UINT id = ::GetMenuItemID(hSub, j);
      if (id >= AFX_IDM_WINDOW_FIRST && id <= AFX_IDM_WINDOW_LAST) return hSub;
    }
  }
  return nullptr;
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, HMENU hWindowMenu) {
  CLIENTCREATESTRUCT ccs{};
  ccs.hWindowMenu = hWindowMenu;
  // The client numbers its children upwards from here: the first is 0xFF00, the second 0xFF01.
  // OnCommand tests for the same number, so change both together, and keep ordinary command ids
  // below it.
  ccs.idFirstChild = 0xFF00;  // AFX_IDM_FIRST_MDICHILD
  // MDIS_ALLCHILDSTYLES: a child frame gets exactly the styles its
  // PreCreateWindow asks for (a frame without caption stays without one).
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL |
                                          WS_HSCROLL | MDIS_ALLCHILDSTYLES,
                                      0, 0, 0, 0, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                      AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != nullptr;
}

// Asks the client for the active child and, in the same message, whether it is maximised. The
// answer is null when there is no client, no active child, or the window does not belong to a
// CMDIChildWnd. Without a client *pbMaximized is left unset, so callers should initialise it.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  if (m_hWndMDIClient == nullptr) return nullptr;
  BOOL bMax = FALSE;
  HWND h = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMax)));
  if (pbMaximized) *pbMaximized = bMax;
  CWnd* p = CWnd::FromHandlePermanent(h);
  return (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) ? static_cast<CMDIChildWnd*>(p) : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* p = MDIGetActive();
  // With no child open the frame itself is the active frame, so callers need no null test.
  return p != nullptr ? static_cast<CFrameWnd*>(p) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child (its view, document, template, itself) comes first.
  CMDIChildWnd* pActive = MDIGetActive();
  // A command the child handles stops here; the frame's own handlers see just what the child
  // declined.
  if (pActive != nullptr && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Commands of the Window menu's child list go to the client.
  UINT nID = LOWORD(wParam);
  // A zero lParam means a menu or accelerator, not a control's notification. DefFrameProc
  // activates the child with that id; returning TRUE keeps the id out of normal command routing.
  if (lParam == 0 && nID >= 0xFF00) {
    ::DefFrameProcA(m_hWnd, m_hWndMDIClient, WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // Only keyboard messages can be accelerators; others go on to normal dispatch at once.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // The active child's template accelerators first, then the frame's.
    CMDIChildWnd* pChild = MDIGetActive();
    // Each link from child to view, document and template may be missing, and a gap anywhere just
    // leaves the template's table out.
    if (pChild != nullptr) {
      CView* pView = pChild->GetActiveView();
      CDocument* pDoc = pView != nullptr ? pView->GetDocument() : nullptr;
      CDocTemplate* pTemplate = pDoc != nullptr ? pDoc->GetDocTemplate() : nullptr;
      // The resulting WM_COMMAND is sent to this frame, not to the child, so it takes the same
      // path as a menu choice.
      if (pTemplate != nullptr && pTemplate->m_hAccelTable != nullptr &&
          ::TranslateAcceleratorA(m_hWnd, pTemplate->m_hAccelTable, pMsg))
        return TRUE;
    }
    if (CFrameWnd::PreTranslateMessage(pMsg)) return TRUE;
    // The MDI system keys, such as Ctrl+F4 and Ctrl+F6, come last, so an accelerator table can
    // claim those keys first.
    if (::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) return TRUE;
  }
  return FALSE;
}

// An active child chooses the menu itself, with hMenuAlt still taking precedence. With none, the
// alternative or else the default menu is set here, along with its own window popup, so that the
// list of children moves to the new bar.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  CMDIChildWnd* pActive = MDIGetActive();
  if (pActive != nullptr) pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
  else {
    HMENU hMenu = hMenuAlt != nullptr ? hMenuAlt : m_hMenuDefault;
    if (hMenu != nullptr && m_hWndMDIClient != nullptr)
      ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                     reinterpret_cast<LPARAM>(GetWindowMenuPopup(hMenu)));
  }
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // A frame created without FWS_ADDTOTITLE keeps its title untouched.
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CMDIChildWnd* pActive = MDIGetActive();
  CDocument* pDoc = pActive != nullptr ? pActive->GetActiveDocument() : nullptr;
  // Null stands for no document name, used when no name is wanted or no child with a document is
  // active.
  UpdateFrameTitleForDocument(bAddToTitle && pDoc != nullptr ? pDoc->GetTitle().GetString() : nullptr);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

// Messages left unhandled must reach DefFrameProc together with the client's handle; plain
// DefWindowProc would lose the MDI handling of menus, focus and child activation.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnSize(UINT nType, int cx, int cy) {
  // Not DefFrameProc's sizing: RecalcLayout places the client between bars.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
  (void)cx;
  (void)cy;
}

// Serves the whole id range from the message map; an id in the range without a case is ignored.
// MDITile takes 1 for horizontal and 0 for vertical tiling, the values of MDITILE_HORIZONTAL and
// MDITILE_VERTICAL.
void CMDIFrameWnd::OnWindowCommand_(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(1); break;
    case ID_WINDOW_TILE_VERT: MDITile(0); break;
    default: break;
  }
}

// Arranging, cascading and tiling make sense only with a child open, so these items are greyed
// otherwise.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnDestroy() { CFrameWnd::OnDestroy(); }
void CMDIFrameWnd::OnClose() { CFrameWnd::OnClose(); }

// The two range entries cover the ids between arrange and vertical tile, ends included, so a
// command added within that range also lands in OnWindowCommand_ and its update handler.
BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_COMMAND_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnWindowCommand_)
  ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

// ---- CMDIChildWnd ----------------------------------------------------------------
CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

// Climbs two levels, since a child's parent is the client and the client's parent is the frame.
// Null means that window is not a CMDIFrameWnd, and most callers here check for it.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  HWND hClient = ::GetParent(m_hWnd);
  CWnd* p = CWnd::FromHandlePermanent(::GetParent(hClient));
  return (p != nullptr && p->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) ? static_cast<CMDIFrameWnd*>(p) : nullptr;
}

// Sets the MDI flags before the base class sees the structure.
BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD;
  cs.dwExStyle |= WS_EX_MDICHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

// Builds the child in three steps: PreCreateWindow may adjust the structure, the client then
// creates the window hidden, and at the end it is shown and activated if dwStyle asked for that.
// The requested visibility and maximised state are read from dwStyle, since the flags are stripped
// from the creation styles.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  // Without a parent the application's main window is used, provided it is an MDI frame.
  if (pParentWnd == nullptr) {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return FALSE;
    pParentWnd = static_cast<CMDIFrameWnd*>(pMain);
  }
  CREATESTRUCT cs{};
  cs.style = static_cast<LONG>(dwStyle & ~WS_MAXIMIZE) | WS_CHILD;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.x = rect.left;
  cs.y = rect.top;
  // rect.left alone decides for both sizes: if it is CW_USEDEFAULT, the system picks width and
  // height. Otherwise (10,20,310,220) gives 300 by 200.
  cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  cs.cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  cs.hwndParent = pParentWnd->m_hWndMDIClient;
  // No window exists yet, so no window destruction will ever clean up this object; PostNcDestroy
  // is called by hand instead. It may free the object, so nothing may touch it afterwards.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // The client creates the window; the hook ties it to this object.
  MDICREATESTRUCTA mcs{};
  mcs.szClass = cs.lpszClass;
  mcs.szTitle = cs.lpszName;
  mcs.hOwner = AfxGetInstanceHandle();
  mcs.x = cs.x;
  mcs.y = cs.y;
  mcs.cx = cs.cx;
  mcs.cy = cs.cy;
  mcs.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
  // The creation context travels in lParam, the one field MDICREATESTRUCT has for the caller's
  // data.
  mcs.lParam = reinterpret_cast<LPARAM>(pContext);
  if (!AfxCreateMDIChild_(this, pParentWnd->m_hWndMDIClient, &mcs)) return FALSE;
  if (dwStyle & WS_VISIBLE) {
    ::ShowWindow(m_hWnd, (dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    MDIActivate();
  }
  return TRUE;
}

// Prepares title and menu first, because Create needs the title and activation during creation
// already uses the menu. A pParentWnd that is not an MDI frame is passed on as null, which makes
// Create fall back to the main window.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  LoadTitle_(nIDResource);
  CMDIFrameWnd* pParent = (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
                              ? static_cast<CMDIFrameWnd*>(pParentWnd)
                              : nullptr;
  // The template's menu is known before the child is made: the MDI client
  // activates a new child as it makes it, and that activation puts the
  // active child's menu in the frame's menu bar.
  if (pContext != nullptr && pContext->m_pNewDocTemplate != nullptr)
    m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
  // Children are made hidden; InitialUpdateFrame shows and activates them.
  if (!Create(nullptr, m_strTitle, dwDefaultStyle & ~WS_VISIBLE, rectDefault, pParent, pContext)) return FALSE;
  // With no context, no template is at work that would run the first update later, so the views
  // get it now.
  if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) { return CFrameWnd::OnCreate(lpcs); }

// The client must do the destroying, so that it can activate another child and update its window
// list; plain DestroyWindow is for a window outside an MDI frame. TRUE means the request was sent,
// not that the result was checked. Do not use the object after this call, as its cleanup may have
// freed it.
BOOL CMDIChildWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame != nullptr && pFrame->m_hWndMDIClient != nullptr) {
    ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return TRUE;
  }
  return CWnd::DestroyWindow();
}

void CMDIChildWnd::MDIActivate() {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame != nullptr) pFrame->MDIActivate(this);
}

// Shows the child and makes it active. Visibility and the active child are read before ShowWindow,
// since showing can change both, and the test further down needs the earlier state.
void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  BOOL bVisibleThen = IsWindowVisible();
  CMDIFrameWnd* pFrame = GetMDIFrame();
  BOOL bMaximized = FALSE;
  CMDIChildWnd* pActive = pFrame != nullptr ? pFrame->MDIGetActive(&bMaximized) : nullptr;
  if (nCmdShow == -1) {
    // A new child is maximised when the active one is.
    nCmdShow = (pActive != nullptr && pActive != this && bMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // A minimised child is restored even if the active child is maximised; this overrides the
    // choice above.
    if (IsIconic()) nCmdShow = SW_RESTORE;
  }
  ShowWindow(nCmdShow);
  // A child that was hidden is activated even if the client already counts it as active, which
  // happens because the client activates children as it creates them.
  if (!bVisibleThen || pActive != this) MDIActivate();
  if (pFrame != nullptr) pFrame->OnUpdateFrameTitle(TRUE);
}

// Order matters: the old view is told before default processing, the new one after the menu is in
// place. The menu is changed when this child gains activation, or loses it with no successor; when
// another child takes over, that child sets its own menu, which avoids showing the default in
// between.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  // The active view hears of the switch as one view both losing and
  // gaining activation, as when its frame is deactivated and activated.
  CView* pActiveView = GetActiveView();
  if (!bActivate && pActiveView != nullptr) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
  Default();
  // The template's menu follows the active child.
  if (bActivate || pActivateWnd == nullptr) OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
  if (bActivate && pActiveView != nullptr) pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
  CMDIFrameWnd* pFrame = GetMDIFrame();
  // Delayed, so the title is worked out after the switch rather than in the middle of it.
  if (pFrame != nullptr) pFrame->DelayUpdateFrameTitle();
}

// Picks the first menu available: hMenuAlt, then the shared menu if the child is becoming active,
// then the frame's default. For example, when the last child is deactivated with no alternative,
// m_hMenuShared is skipped and the default returns. If there is none at all, the bar stays as it
// is.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd*, HMENU hMenuAlt) {
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame == nullptr || pFrame->m_hWndMDIClient == nullptr) return;
  HMENU hMenu = hMenuAlt;
  if (hMenu == nullptr) hMenu = bActivate ? m_hMenuShared : nullptr;
  if (hMenu == nullptr) hMenu = pFrame->m_hMenuDefault;
  if (hMenu == nullptr) return;
  ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                 reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenu)));
  ::DrawMenuBar(pFrame->m_hWnd);
}

// The child's caption and the frame's title both show the document, so both are refreshed.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CFrameWnd::OnUpdateFrameTitle(bAddToTitle);
  CMDIFrameWnd* pFrame = GetMDIFrame();
  if (pFrame != nullptr) pFrame->OnUpdateFrameTitle(bAddToTitle);
}

// If the window class brought its own procedure, unhandled messages go there. A null or general
// default is replaced by DefMDIChildProc, without which maximising, activation and the child's
// system menu would not work.
LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC super = *GetSuperWndProcAddr();
  if (super != nullptr && super != &::DefMDIChildProcA && super != &::DefWindowProcA)
    return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
  return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) { return CFrameWnd::PreTranslateMessage(pMsg); }

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  // DefMDIChildProc must see WM_SIZE (maximised state), then the layout.
  Default();
  // A minimised child has no useful client area to lay out.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
  (void)cx;
  (void)cy;
}

// Activates the child on a click anywhere in it, unless the base class's answer forbids
// activation; that answer is returned unchanged.
int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int nResult = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
  MDIActivate();
  return nResult;
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_MDIACTIVATE()
  ON_WM_SIZE()
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()
