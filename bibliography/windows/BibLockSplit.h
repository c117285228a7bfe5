// CBibLockSplit: a static splitter whose bars the user cannot drag while
// m_bLocked is set (clicks on the bars are ignored and the bar cursor is
// not shown), with DeletePaneView to free one pane for another view. The
// bibliography window's own until the shell's locked splitter is shared.
#pragma once

#include "platform/afx/afxwin.h"

class CBibLockSplit : public CSplitterWnd {
  DECLARE_DYNAMIC(CBibLockSplit)
 public:
  BOOL m_bLocked = FALSE;
  void DeletePaneView(int row, int col) { DeleteView(row, col); }
  void OnLButtonDown(UINT nFlags, CPoint pt);
  void OnMouseMove(UINT nFlags, CPoint pt);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};
