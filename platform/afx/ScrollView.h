// CScrollView: a view over a document larger than its window. It keeps the
// total size, page and line steps, shows scroll bars as needed, offsets the
// context's origin in OnPrepareDC, and scrolls on the bars' messages. With
// SetScaleToFitSize the whole document is scaled into the window instead.
// The mouse wheel scrolls the view when it has something to scroll; otherwise
// the wheel goes on to the parent window. ResizeParentToFit sizes the frame
// around the view so that the view's client area is the total size.
#pragma once

#include "platform/afx/View.h"

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  static const SIZE sizeDefault;
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  void SetScaleToFitSize(SIZE sizeTotal);
  CPoint GetScrollPosition() const;
  void ScrollToPosition(POINT pt);
  CSize GetTotalSize() const { return m_totalLog; }
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  // Changes the parent frame's size by the difference between the total
  // size and the view's client area (measured as if no scroll bar were
  // shown); with bShrinkOnly a dimension is only ever made smaller.
  void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

  void OnSize(UINT nType, int cx, int cy);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

 protected:
  void UpdateBars();
  int m_nMapMode = MM_TEXT;
  CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
  BOOL m_bScaleToFit = FALSE;
  BOOL m_bInsideUpdate = FALSE;
  CPoint m_ptPos;  // the scroll position in device units
  DECLARE_MESSAGE_MAP()
};
