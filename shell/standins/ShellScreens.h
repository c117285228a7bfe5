// Stand-in bases the stand-ins of every subsystem share, until their real
// classes are built:
//
// - CPlainScreen: a plain view that draws one colour and a caption and
//   answers its idle hint.
// - CStageScreen: a plain view made for a stage. It records the stage pair
//   when it is constructed (0 and 0 while a tool is being opened), reports
//   it to the navigator whenever it is activated and, as its frame goes,
//   tells the navigator the frame closed. A stepped screen has two steps:
//   past the last (before the first) it sends the next (previous) stage
//   command to the main frame and closes its own frame.
// - CMarkerDoc: a document that reads nothing, never asks to save, and when
//   it closes writes one marker line to the path it is bound to, so a test
//   sees which student files the stages made.
#pragma once

#include "platform/afx/afxwin.h"
#include "shell/DeskView.h"
#include "shell/DibDoc.h"
#include "shell/IntroView.h"
#include "shell/PanelFrames.h"
#include "shell/PickAss.h"
#include "shell/SwitchView.h"
#include "shell/WriteAss.h"

// ---- Views ----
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

class CStageScreen : public CPlainScreen {
  DECLARE_DYNAMIC(CStageScreen)
 public:
  CStageScreen();
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  // The class name, the stage's name and, for stepped screens, the step.
  CString Caption() const override;
  COLORREF ScreenColor() const override { return RGB(40, 72, 40); }
  virtual BOOL HasSteps() const { return FALSE; }
  // The pair this screen reports when it is activated.
  virtual void ReportedPair(int& nGroup, int& nStage) const;
  void OnDestroy();
  LRESULT OnNextStep(WPARAM wParam, LPARAM lParam);
  LRESULT OnPreviousStep(WPARAM wParam, LPARAM lParam);

  int m_nStageGroup = 0;
  int m_nStage = 0;
  int m_nStep = 1;
  static constexpr int kSteps = 2;

 protected:
  // Sends the stage command next to this one (nDelta +1 or -1) to the main
  // frame and closes this screen's frame after it.
  void LeaveStage(int nDelta);
  DECLARE_MESSAGE_MAP()
};

// ---- Documents ----
class CMarkerDoc : public CDocument {
  DECLARE_DYNAMIC(CMarkerDoc)
 public:
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  BOOL SaveModified() override { return TRUE; }
  void OnCloseDocument() override;
};
