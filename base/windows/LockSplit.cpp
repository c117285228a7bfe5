// The locked splitter (see LockSplit.h). While locked, the three mouse
// messages that would start or show a drag go to the plain window's default
// handling instead of the splitter's.
#include "base/windows/LockSplit.h"

IMPLEMENT_DYNAMIC(CLockSplit, CSplitterWnd)

BEGIN_MESSAGE_MAP(CLockSplit, CSplitterWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CLockSplit::CLockSplit() : m_bLocked(FALSE) {}

void CLockSplit::DeletePaneView(int row, int col) { DeleteView(row, col); }

void CLockSplit::OnLButtonDown(UINT nFlags, CPoint pt) {
  // Not even the default processing: no tracking, no capture.
  if (m_bLocked) return;
  CSplitterWnd::OnLButtonDown(nFlags, pt);
}

void CLockSplit::OnMouseMove(UINT nFlags, CPoint pt) {
  if (m_bLocked) {
    CWnd::OnMouseMove(nFlags, pt);
    return;
  }
  CSplitterWnd::OnMouseMove(nFlags, pt);
}

BOOL CLockSplit::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // The default answer keeps the class cursor, the normal arrow.
  if (m_bLocked) return CWnd::OnSetCursor(pWnd, nHitTest, message);
  return CSplitterWnd::OnSetCursor(pWnd, nHitTest, message);
}
