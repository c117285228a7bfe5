// Screen switching. A screen is never changed in place: the code that wants
// a new screen names its view class in the application's m_pNextViewClass
// and opens a template whose first view is the placeholder CSwitchView. The
// placeholder posts WM_SWITCH_VIEW to its frame from its initial update; the
// frame calls CSwitchDoc::SwitchView, which destroys the placeholder and
// builds a view of the class named at that moment in its place, in the same
// frame, on the same rectangle and document.
#pragma once

#include "platform/afx/afxwin.h"

class CSwitchDoc : public CDocument {
  DECLARE_DYNCREATE(CSwitchDoc)
 public:
  CSwitchDoc() = default;
  ~CSwitchDoc() override = default;
  // A switch document stores nothing.
  void Serialize(CArchive& ar) override;

  // Replaces the document's first placeholder by a view of the application's
  // m_pNextViewClass. When that class is null, is not a creatable view
  // class or the view cannot be made, the new frame closes and the screen
  // that was active before stays as it was.
  void SwitchView(BOOL bLock);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CSwitchView : public CView {
  DECLARE_DYNCREATE(CSwitchView)
 public:
  CSwitchView();
  ~CSwitchView() override = default;

  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;

  // The stage pair when the placeholder was made: the real view is built
  // with it even when the navigator has moved on meanwhile.
  int m_nStageGroup;
  int m_nStage;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Handles a frame's WM_SWITCH_VIEW: when its active view is a placeholder,
// its active document switches (with drawing locked). Shared by the frames
// of the switch templates.
LRESULT SwitchFrameView(CFrameWnd* pFrame);
