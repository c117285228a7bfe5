// A small framework program used by the framework's tests: an MDI main
// frame with a status bar, a "desk" template whose first view is a
// placeholder replaced by a view chosen at switch time, a "text" template
// with commands handled by the view, the document and the frame, and a
// frame with a static splitter whose bar can be locked.
#pragma once

#include <vector>

#include "platform/afx/afxwin.h"

#define WM_SWITCH_VIEW 0x0466
#define IDR_MAINFRAME 100
#define IDR_DESK 126
#define IDR_TEXT 127
#define IDR_SPLIT 128
#define ID_VIEW_CMD 0x8001
#define ID_DOC_CMD 0x8002
#define ID_FRAME_CMD 0x8003
#define ID_BLOCKED_CMD 0x8004
#define ID_INDICATOR_LESSON 0x8005

// ---- Screen switching ----
class CSwitchDoc : public CDocument {
  DECLARE_DYNCREATE(CSwitchDoc)
 public:
  void SwitchView(BOOL bLock);
};

class CSwitchView : public CView {
  DECLARE_DYNCREATE(CSwitchView)
 public:
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
};

// A real screen: counts its initial updates and activations.
class CIntroView : public CView {
  DECLARE_DYNCREATE(CIntroView)
 public:
  int m_nInitialUpdates = 0;
  int m_nActivations = 0;
  void OnInitialUpdate() override {
    ++m_nInitialUpdates;
    CView::OnInitialUpdate();
  }
  void OnActivateView(BOOL bActivate, CView* a, CView* d) override {
    if (bActivate) ++m_nActivations;
    CView::OnActivateView(bActivate, a, d);
  }
  void OnDraw(CDC* pDC) override;
};

class CDeskView : public CIntroView {
  DECLARE_DYNCREATE(CDeskView)
};

class CPalWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPalWnd)
 public:
  LRESULT OnSwitchView(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// ---- Commands ----
class CTextDoc : public CDocument {
  DECLARE_DYNCREATE(CTextDoc)
 public:
  int m_nDocCmd = 0;
  void OnDocCmd() { ++m_nDocCmd; }
  DECLARE_MESSAGE_MAP()
};

class CTextView : public CView {
  DECLARE_DYNCREATE(CTextView)
 public:
  int m_nViewCmd = 0;
  void OnViewCmd() { ++m_nViewCmd; }
  void OnDraw(CDC*) override {}
  DECLARE_MESSAGE_MAP()
};

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CStatusBar m_wndStatusBar;
  int m_nFrameCmd = 0;
  int m_nBlockedCmd = 0;
  BOOL m_bBlock = TRUE;
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnFrameCmd() { ++m_nFrameCmd; }
  void OnBlockedCmd() { ++m_nBlockedCmd; }
  void OnUpdateBlockedCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bBlock); }
  // A status-bar indicator: the lesson's name, or a disabled pane.
  CString m_strLesson;
  void OnUpdateLesson(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!m_strLesson.IsEmpty());
    if (!m_strLesson.IsEmpty()) pCmdUI->SetText(m_strLesson);
  }
  DECLARE_MESSAGE_MAP()
};

// ---- Splitter ----
class CLockSplit : public CSplitterWnd {
  DECLARE_DYNAMIC(CLockSplit)
 public:
  BOOL m_bLocked = FALSE;
  void OnLButtonDown(UINT nFlags, CPoint pt);
  void OnMouseMove(UINT nFlags, CPoint pt);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};

class CSplitFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CSplitFrame)
 public:
  CLockSplit m_wndSplit;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
};

// ---- The application ----
class CSampleApp : public CWinApp {
 public:
  CSampleApp() : CWinApp("Sample") {}
  BOOL InitInstance() override;
  BOOL OnIdle(LONG lCount) override;
  BOOL IsIdleMessage(MSG* pMsg) override;
  // For tests of one view class: adds a template of the text document with
  // that view (in an ordinary MDI child unless a frame class is given),
  // opens a new document with it and answers its first view (null when
  // none could be made). The caller then runs the loop.
  CView* OpenWithNewTemplate(UINT nIDResource, CRuntimeClass* pViewClass, CRuntimeClass* pFrameClass = nullptr);

  CRuntimeClass* m_pNextViewClass = nullptr;
  CMultiDocTemplate* m_pDeskTemplate = nullptr;
  CMultiDocTemplate* m_pTextTemplate = nullptr;
  CMultiDocTemplate* m_pSplitTemplate = nullptr;
  std::vector<LONG> m_idleCounts;
  BOOL m_bTimerIsIdle = FALSE;
  // Moves the clock on once the next idle pass with count 1 has run, so a
  // timer falls due after idle processing has finished.
  unsigned m_nAdvanceAfterIdle = 0;
};

inline CSampleApp* SampleApp() { return static_cast<CSampleApp*>(AfxGetApp()); }
