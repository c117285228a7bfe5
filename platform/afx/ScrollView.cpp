// CScrollView: sizes, positions, scroll-bar messages and the context's
// origin.
#include "platform/afx/ScrollView.h"

#include <algorithm>

#include "platform/afx/FrameWnd.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_bScaleToFit = FALSE;
  m_totalLog = sizeTotal;
  // Sizes convert to device units through a screen context in that mode.
  CClientDC dc(nullptr);
  dc.SetMapMode(nMapMode);
  POINT pts[3] = {{sizeTotal.cx, sizeTotal.cy}, {sizePage.cx, sizePage.cy}, {sizeLine.cx, sizeLine.cy}};
  POINT org = {0, 0};
  dc.LPtoDP(pts, 3);
  dc.LPtoDP(&org, 1);
  auto dev = [&](POINT p) { return CSize(std::abs(p.x - org.x), std::abs(p.y - org.y)); };
  m_totalDev = dev(pts[0]);
  m_pageDev = dev(pts[1]);
  m_lineDev = dev(pts[2]);
  // Defaults: a page is a tenth of the total, a line a tenth of a page.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = std::max(1L, static_cast<long>(m_pageDev.cx / 10));
  if (m_lineDev.cy == 0) m_lineDev.cy = std::max(1L, static_cast<long>(m_pageDev.cy / 10));
  if (m_hWnd != nullptr) UpdateBars();
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal) {
  m_bScaleToFit = TRUE;
  m_nMapMode = MM_ANISOTROPIC;
  m_totalLog = sizeTotal;
  m_ptPos = CPoint(0, 0);
  if (m_hWnd != nullptr) {
    ShowScrollBar(SB_BOTH, FALSE);
    Invalidate();
  }
}

CPoint CScrollView::GetScrollPosition() const {
  // Device position back to logical units (MM_TEXT: the same).
  if (m_nMapMode == MM_TEXT || m_bScaleToFit) return m_ptPos;
  CClientDC dc(nullptr);
  dc.SetMapMode(m_nMapMode);
  POINT p = m_ptPos;
  dc.DPtoLP(&p, 1);
  return p;
}

void CScrollView::ScrollToPosition(POINT pt) {
  POINT dev = pt;
  if (m_nMapMode != MM_TEXT && !m_bScaleToFit) {
    CClientDC dc(nullptr);
    dc.SetMapMode(m_nMapMode);
    dc.LPtoDP(&dev, 1);
    dev.y = std::abs(dev.y);
  }
  CSize now(m_ptPos.x, m_ptPos.y);
  OnScrollBy(CSize(dev.x - now.cx, dev.y - now.cy), TRUE);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  if (m_bScaleToFit) return FALSE;
  CRect client;
  GetClientRect(&client);
  int maxX = std::max(0L, static_cast<long>(m_totalDev.cx - client.Width()));
  int maxY = std::max(0L, static_cast<long>(m_totalDev.cy - client.Height()));
  int x = std::clamp(static_cast<int>(m_ptPos.x + sizeScroll.cx), 0, maxX);
  int y = std::clamp(static_cast<int>(m_ptPos.y + sizeScroll.cy), 0, maxY);
  if (x == m_ptPos.x && y == m_ptPos.y) return FALSE;
  if (bDoScroll) {
    ScrollWindow(m_ptPos.x - x, m_ptPos.y - y);
    m_ptPos = CPoint(x, y);
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
  }
  return TRUE;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // Low byte: the horizontal bar's code; high byte: the vertical's (0xFF none).
  CSize delta;
  auto step = [&](UINT code, LONG pos, LONG page, LONG line, LONG cur) -> LONG {
    switch (code) {
      case SB_LINEUP: return -line;
      case SB_LINEDOWN: return line;
      case SB_PAGEUP: return -page;
      case SB_PAGEDOWN: return page;
      case SB_TOP: return -cur;
      case SB_BOTTOM: return 0x3FFFFFFF;
      case SB_THUMBTRACK: return pos - cur;
      default: return 0;
    }
  };
  UINT h = LOBYTE(nScrollCode), v = HIBYTE(nScrollCode);
  if (h != 0xFF) delta.cx = step(h, static_cast<LONG>(nPos), m_pageDev.cx, m_lineDev.cx, m_ptPos.x);
  if (v != 0xFF) delta.cy = step(v, static_cast<LONG>(nPos), m_pageDev.cy, m_lineDev.cy, m_ptPos.y);
  return OnScrollBy(delta, bDoScroll);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
  // One notch (120) moves three lines, the desktop's usual setting; the
  // vertical bar takes the wheel, else the horizontal one. Shift and Ctrl
  // with the wheel (zooming elsewhere) and a view with nothing to scroll
  // leave the message to the parent.
  constexpr int kNotch = 120, kLinesPerNotch = 3;
  if (m_bScaleToFit || (nFlags & (MK_SHIFT | MK_CONTROL)) != 0 || zDelta == 0) return static_cast<BOOL>(Default());
  CRect client;
  GetClientRect(&client);
  const bool vertical = m_totalDev.cy > client.Height();
  const bool horizontal = m_totalDev.cx > client.Width();
  if (!vertical && !horizontal) return static_cast<BOOL>(Default());
  const LONG line = vertical ? m_lineDev.cy : m_lineDev.cx;
  const LONG distance = -static_cast<LONG>(zDelta) * kLinesPerNotch * line / kNotch;
  return OnScrollBy(vertical ? CSize(0, distance) : CSize(distance, 0), TRUE);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame == nullptr || m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  CSize now = client.Size();
  const DWORD style = GetStyle();
  if (style & WS_VSCROLL) now.cx += ::GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) now.cy += ::GetSystemMetrics(SM_CYHSCROLL);
  CSize want = m_totalDev;
  if (bShrinkOnly) {
    want.cx = std::min(want.cx, now.cx);
    want.cy = std::min(want.cy, now.cy);
  }
  if (want.cx == now.cx && want.cy == now.cy) return;
  CRect frame;
  pFrame->GetWindowRect(&frame);
  pFrame->SetWindowPos(nullptr, 0, 0, frame.Width() + want.cx - now.cx, frame.Height() + want.cy - now.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(MAKEWORD(nSBCode, 0xFF), nPos); }
void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(MAKEWORD(0xFF, nSBCode), nPos); }

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (m_bScaleToFit) {
    CRect client;
    GetClientRect(&client);
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_totalLog.cx, m_totalLog.cy);
    pDC->SetViewportExt(client.Width(), client.Height());
  } else {
    pDC->SetMapMode(m_nMapMode);
    if (!pDC->IsPrinting()) pDC->SetViewportOrg(-m_ptPos.x, -m_ptPos.y);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::UpdateBars() {
  // Showing or hiding a bar resizes the client area, which comes back here
  // through WM_SIZE; the outer call finishes the work.
  if (m_bInsideUpdate) return;
  m_bInsideUpdate = TRUE;
  // The client area as if no bar were shown; a bar is needed where the
  // total is larger, and one bar's room can make the other needed.
  CRect client;
  GetClientRect(&client);
  const DWORD style = GetStyle();
  const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL), cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
  const int cx = client.Width() + ((style & WS_VSCROLL) ? cxBar : 0);
  const int cy = client.Height() + ((style & WS_HSCROLL) ? cyBar : 0);
  bool needH = m_totalDev.cx > cx, needV = m_totalDev.cy > cy;
  if (needV && !needH) needH = m_totalDev.cx > cx - cxBar;
  if (needH && !needV) needV = m_totalDev.cy > cy - cyBar;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = m_totalDev.cx - 1;
  si.nPage = static_cast<UINT>(std::max(0, cx - (needV ? cxBar : 0)));
  si.nPos = m_ptPos.x;
  SetScrollInfo(SB_HORZ, &si);
  si.nMax = m_totalDev.cy - 1;
  si.nPage = static_cast<UINT>(std::max(0, cy - (needH ? cyBar : 0)));
  si.nPos = m_ptPos.y;
  SetScrollInfo(SB_VERT, &si);
  m_bInsideUpdate = FALSE;
  OnScrollBy(CSize(0, 0));  // keeps the position inside the new range
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (!m_bScaleToFit) UpdateBars();
}

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()
