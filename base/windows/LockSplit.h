// CLockSplit: the splitter of the organiser, the media center and the
// bibliography windows. While its owner keeps it locked the bars cannot be
// moved with the mouse: presses on them start nothing, moves give no
// feedback and the resize cursors never appear. The owners also replace a
// pane's view through it (DeletePaneView, then a view of another class in
// the same pane).
#pragma once

#include "platform/afx/afxwin.h"

class CLockSplit : public CSplitterWnd {
  DECLARE_DYNAMIC(CLockSplit)
 public:
  CLockSplit();
  ~CLockSplit() override = default;

  // Deletes the view of one pane; the owner makes the next one there.
  void DeletePaneView(int row, int col);

  void OnLButtonDown(UINT nFlags, CPoint pt);
  void OnMouseMove(UINT nFlags, CPoint pt);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

  // Set by the owner: TRUE keeps the bars where they are.
  BOOL m_bLocked;

 protected:
  DECLARE_MESSAGE_MAP()
};
