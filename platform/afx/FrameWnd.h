// CFrameWnd: a frame around views and control bars. It creates its client
// (views, splitters) from a creation context, keeps the active view and
// routes commands to it, lays out control bars (RecalcLayout), shows message
// strings in its status bar, keeps its title in step with the active
// document, and closes documents with their last frame.
#pragma once

#include "platform/afx/CreateContext.h"
#include "platform/afx/Wnd.h"

class CView;
class CDocument;
class CControlBar;

#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  static const CRect rectDefault;
  using CWnd::Create;
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Creates the frame from its resource id: the title (the first part of
  // the string resource), and the menu and accelerators of that id when the
  // resources hold them.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  virtual CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void ActivateFrame(int nCmdShow = -1);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  virtual void OnSetPreviewMode(BOOL, void*) {}
  void SetMessageText(LPCTSTR lpszText);
  void SetMessageText(UINT nID);
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  CWnd* GetMessageBar();
  CControlBar* GetControlBar(UINT nID);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  void SetTitle(LPCTSTR s) { m_strTitle = s; }
  CString GetTitle() const { return m_strTitle; }
  virtual BOOL IsFrameWnd() const { return TRUE; }
  // Answers whether every document this frame shows may close (asks to save).
  BOOL CanCloseFrame_();
  void DelayUpdateFrameTitle() { m_nIdleFlags |= 1; }
  void OnIdleUpdateCmdUI_();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void PostNcDestroy() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  UINT m_nIDTracking = 0;
  UINT m_nIDLastMessage = 0;
  BOOL m_bMessageShown_ = FALSE;  // the message bar has been given a text
  int m_nIdleFlags = 0;
  BOOL m_bAutoMenuEnable = TRUE;
  CString m_strTitle;
  CView* m_pViewActive = nullptr;
  std::vector<CControlBar*> m_listControlBars;
  CDocument* m_pDocForTitle_ = nullptr;

  // Handlers.
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnDestroy();
  void OnClose();
  void OnSize(UINT nType, int cx, int cy);
  void OnSetFocus(CWnd* pOldWnd);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  BOOL OnQueryEndSession();
  void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  BOOL OnBarCheck(UINT nID);
  // The help commands a frame maps (ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
  // and so on): each asks the application's WinHelp. Context help opens the
  // contents too: the program's help files are entered by their contents.
  void OnHelp();
  void OnHelpIndex();
  void OnHelpFinder();
  void OnHelpUsing();
  void OnContextHelp();
  void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  void OnInitMenuPopup(HMENU hMenu, UINT nIndex, BOOL bSysMenu);

 protected:
  virtual void NotifyActiveView_(CView* pOld, CView* pNew);
  void LoadTitle_(UINT nIDResource);
  DECLARE_MESSAGE_MAP()
};
