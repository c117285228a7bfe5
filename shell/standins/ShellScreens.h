// Stand-in: the shell's screens and frames that later work builds in full (panel frames, bitmap documents, navigator, opening screen, desk, picker).
//
// The frames already behave as the program relies on: CPalWnd spans the
// main window at the bottom of the z-order and switches its view, CGuidWnd
// sits on the standard lesson rectangle, every frame's idle hint comes
// from its active view (WM_GET_STATUS_HINT). The views only draw a plain
// screen and answer their hint.
#pragma once

#include "platform/afx/afxwin.h"
#include "shell/SwitchView.h"

// ---- Frames ----
class CPalWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPalWnd)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  virtual void PositionFrame();

  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnSetFocus(CWnd* pOldWnd);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnSwitchView(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CGuidWnd : public CPalWnd {
  DECLARE_DYNCREATE(CGuidWnd)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PositionFrame() override;
  void OnWindowPosChanging(WINDOWPOS* pPos);
  void OnSetFocus(CWnd* pOldWnd);

 protected:
  DECLARE_MESSAGE_MAP()
};

// The navigator's frame.
class CLeftPal : public CPalWnd {
  DECLARE_DYNCREATE(CLeftPal)
};

class CPromFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPromFrm)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnWindowPosChanging(WINDOWPOS* pPos);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMailWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMailWnd)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnWindowPosChanging(WINDOWPOS* pPos);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnSwitchView(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
};

// The idle hint of a lesson frame: its active view's hint, or nothing.
LRESULT ShowActiveViewHint(CFrameWnd* pFrame, WPARAM wParam, LPARAM lParam);

// ---- Documents ----
// The bitmap screens' document.
class CDibDoc : public CSwitchDoc {
  DECLARE_DYNCREATE(CDibDoc)
};

// The navigator's document.
class CAssDoc : public CDocument {
  DECLARE_DYNCREATE(CAssDoc)
};

// ---- Views ----
// A plain screen that draws one colour and a caption and answers a hint.
class CPlainScreen : public CView {
  DECLARE_DYNAMIC(CPlainScreen)
 public:
  void OnDraw(CDC* pDC) override;
  LRESULT OnGetStatusHint(WPARAM wParam, LPARAM lParam);
  virtual COLORREF ScreenColor() const { return RGB(0, 64, 96); }
  virtual CString Caption() const { return CString(); }
  virtual CString Hint() const { return CString(); }

 protected:
  DECLARE_MESSAGE_MAP()
};

// The navigator view.
class CWriteAss : public CPlainScreen {
  DECLARE_DYNCREATE(CWriteAss)
 public:
  CWriteAss();
  ~CWriteAss() override;
  void RefreshButtons() {}
  void StageActivated(CFrameWnd*, int, int) {}
  void StageFrameClosed(CFrameWnd*) {}
  CString Caption() const override { return "Writing Assignments"; }
};
// The open navigator view (null when none is open).
extern CWriteAss* g_pWriteAss;

// The opening screen.
class CIntroView : public CPlainScreen {
  DECLARE_DYNCREATE(CIntroView)
 public:
  COLORREF ScreenColor() const override { return RGB(24, 64, 120); }
  CString Caption() const override { return "Welcome to Kestrane"; }
  CString Hint() const override;
};

// The desk.
class CDeskView : public CPlainScreen {
  DECLARE_DYNCREATE(CDeskView)
 public:
  COLORREF ScreenColor() const override { return RGB(96, 64, 32); }
  CString Caption() const override { return "Desk"; }
  CString Hint() const override;
};

// The assignment picker.
class CPickAss : public CPlainScreen {
  DECLARE_DYNCREATE(CPickAss)
 public:
  CString Caption() const override { return "Writing Assignments"; }
  CString Hint() const override;
};

// Counts the ID_COMMIT_EDITS commands the stand-in documents handled; each
// document keeps the count at its last commit, so the order shows.
extern int g_nStandinCommitSequence;
