// The locked splitter (see BibLockSplit.h).
#include "bibliography/windows/BibLockSplit.h"

// Passes mouse messages on to the splitter's own handling only while m_bLocked is clear, so a
// locked bar can neither be dragged nor show its cursor.
IMPLEMENT_DYNAMIC(CBibLockSplit, CSplitterWnd)

BEGIN_MESSAGE_MAP(CBibLockSplit, CSplitterWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CBibLockSplit::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (m_bLocked) return;  // no tracking starts
  CSplitterWnd::OnLButtonDown(nFlags, pt);
}

void CBibLockSplit::OnMouseMove(UINT nFlags, CPoint pt) {
  if (m_bLocked) {
    // Calls CWnd directly and so steps over CSplitterWnd, whose handler would do the bar's hit
    // testing and tracking.
    CWnd::OnMouseMove(nFlags, pt);
    return;
  }
  CSplitterWnd::OnMouseMove(nFlags, pt);
}

BOOL CBibLockSplit::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bLocked) return CWnd::OnSetCursor(pWnd, nHitTest, message);
  return CSplitterWnd::OnSetCursor(pWnd, nHitTest, message);
}
