// The child frames of the bitmap screens and the lesson screens:
//
// - CPalWnd: the frame of the full-width bitmap screens (login, opening
//   screen, desk, picker): no caption or border, the main window's whole
//   width, 420 pixels high, always at the bottom of the z-order. Base of
//   the stage frames and of the navigator's frame.
// - CGuidWnd: the frame of the stage screens and Try It Out, on the standard
//   lesson rectangle, never left of the navigator strip; tells the
//   navigator when it closes.
// - CPromFrm: the frame of the prompt activities; stores the replies when it
//   is closed.
// - CMailWnd: the frame of the messages window, with a fixed idle hint.
//
// Every frame's idle hint comes from its active view (WM_GET_STATUS_HINT).
// The stage, prompt and messages frames carry the lesson-frame routing
// (LessonRouting.h).
#pragma once

#include "platform/afx/afxwin.h"
#include "base/windows/SwitchView.h"

class CPalWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPalWnd)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // Full width at the top left, 420 high, at the bottom of the z-order.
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
  // Shows "Please wait while video loads..." when a video screen is next.
  CGuidWnd();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PositionFrame() override;
  void OnWindowPosChanging(WINDOWPOS* pPos);
  void OnSetFocus(CWnd* pOldWnd);
  void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CPromFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPromFrm)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnWindowPosChanging(WINDOWPOS* pPos);
  void OnSysCommand(UINT nID, LPARAM lParam);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMailWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMailWnd)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnWindowPosChanging(WINDOWPOS* pPos);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnSwitchView(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

 protected:
  DECLARE_MESSAGE_MAP()
};

// The idle hint of a frame: its active view's hint, or nothing.
LRESULT ShowActiveViewHint(CFrameWnd* pFrame, WPARAM wParam, LPARAM lParam);
// Lesson frames never move left of the navigator strip.
void KeepRightOfNavigator(WINDOWPOS* pPos);
