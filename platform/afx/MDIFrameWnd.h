// MDI frames: CMDIFrameWnd owns the MDI client ("MDIClient") and passes its
// default processing through DefFrameProc; its active frame is the active
// MDI child, so commands route to that child's view first. CMDIChildWnd is
// created by the client through WM_MDICREATE, with DefMDIChildProc as its
// default, and shows its template's shared menu while it is active.
#pragma once

#include "platform/afx/FrameWnd.h"

// Declares the two halves of an MDI window and the messages by which they drive the client between
// them. The frame's short inline calls just forward to the client, which does the arranging and
// activating and reports back through WM_MDIACTIVATE. A child finds its frame by walking up the
// window parents, so neither class stores a pointer to the other. Menus are passed by handle: the
// child offers its shared menu, and the frame falls back to its default.
class CMDIChildWnd;

// The window commands (ID_WINDOW_NEW .. ID_WINDOW_SPLIT and the rest of
// their block): the popup holding them is the MDI window menu.
#define AFX_IDM_WINDOW_FIRST 0xE130
// Both ends are included. GetWindowMenuPopup takes the first popup with an id in this block, so
// using these ids in another popup further right would move the list of children there.
#define AFX_IDM_WINDOW_LAST 0xE13F

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL CreateClient(LPCREATESTRUCT lpcs, HMENU hWindowMenu);
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  // Activation is a request to the client, which then tells both the child losing it and the child
  // gaining it.
  void MDIActivate(CWnd* pWndActivate) { ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(AfxHwndOf(pWndActivate)), 0); }
  void MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
  void MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
  // The default, 0, tiles vertically, with children side by side; 1 tiles horizontally.
  void MDITile(int nType = 0) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0); }
  void MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
  void MDIMaximize(CWnd* p) { ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(AfxHwndOf(p)), 0); }
  void MDIRestore(CWnd* p) { ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(AfxHwndOf(p)), 0); }
  CFrameWnd* GetActiveFrame() override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Virtual, so that a derived frame can name another popup. It is asked at client creation and
  // again whenever the menu bar changes, so an override must cope with each menu a child may
  // bring.
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

  void OnWindowCommand_(UINT nID);
  void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  void OnClose();

  // Null until CreateClient succeeds. Code that can run earlier has to test it, as MDIGetActive
  // does.
  HWND m_hWndMDIClient = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;
  using CFrameWnd::Create;
  // An overload beside the base class's Create, which the using line keeps visible. Here the
  // parent is the MDI frame, not the client, and null means the application's main window.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL DestroyWindow() override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIDestroy() { DestroyWindow(); }
  void MDIActivate();
  // Needs a child that already sits in an MDI frame, as the result of GetMDIFrame is used without
  // a test; the same holds for MDIRestore.
  void MDIMaximize() { GetMDIFrame()->MDIMaximize(this); }
  void MDIRestore() { GetMDIFrame()->MDIRestore(this); }
  void ActivateFrame(int nCmdShow = -1) override;
  using CFrameWnd::OnUpdateFrameMenu;
  // Differs from the frame's one-argument version, which the using line keeps callable. bActive
  // tells whether the shared menu may be used.
  void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnSize(UINT nType, int cx, int cy);
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

  // Copied from the template in LoadFrame and only borrowed: this class does not destroy it, and
  // other children of the same template hold the same handle. Null makes the frame show its
  // default menu.
  HMENU m_hMenuShared = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};
