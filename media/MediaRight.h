// CMediaRight: the base of the four content panes of the media center. A
// form on its own template that scrolls vertically over the extent of its
// kind, reports the media center's stage when it is activated in the stage,
// scrolls a page on Page Up and Page Down while the media center is the
// active window, and paints its background in the window colour. Once
// set up it posts itself WM_BUILD_MEDIA_PANE, on which each kind of pane
// fills itself with its item buttons (BuildItemButtons).
//
// IsWindowStillOpen: whether a window a pane opened earlier (which deletes
// itself when closed) is still one of the main window's MDI children.
#pragma once

#include <functional>

#include "media/MediaCommon.h"

class CMedDoc;

// One item button a pane has made: its control id and its place in the
// pane, unscrolled.
struct MediaItemPlace {
  UINT nID;
  POINT pt;
  HWND hWnd = nullptr;  // the item's window when known (else found by nID)
};

class CMediaRight : public CFormView {
  DECLARE_DYNAMIC(CMediaRight)
 public:
  ~CMediaRight() override = default;

  void DoDataExchange(CDataExchange*) override {}
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;

  // Sizes the pane and its scroll range for the document's kind.
  void SetPaneScrollSize();
  // The vertical scroll position, and a scroll to an absolute position.
  int GetScrollY() const { return m_nScrollY; }
  void ScrollToY(int y);
  CSize GetScrollExtent() const { return m_sizeTotal; }
  int GetPageHeight() const { return m_nPage; }

  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  void OnSize(UINT nType, int cx, int cy);
  void OnUpdateFilePrint(CCmdUI* pCmdUI);

  CMedDoc* GetMediaDoc() const;

  // Fills the pane with its item buttons, the hourglass up: `create` makes
  // button i (with the document's palette) and answers where it goes; each
  // button is placed there less the scroll position and shown, whether or
  // not its picture loaded. `afterPlacing`, when given, runs once all are
  // placed; then the pane repaints. Answers 1 (WM_BUILD_MEDIA_PANE done).
  LRESULT BuildItemButtons(int nCount, const std::function<MediaItemPlace(int, CPalette*)>& create,
                           const std::function<void()>& afterPlacing = {});

  COLORREF m_crWindow = 0;
  COLORREF m_crWindowText = 0;
  CBrush m_brWindow;

 protected:
  explicit CMediaRight(UINT nIDTemplate) : CFormView(nIDTemplate) {}
  void UpdateScrollBar();
  CSize m_sizeTotal;
  int m_nScrollY = 0;
  int m_nPage = 0;
  int m_nLine = 1;
  DECLARE_MESSAGE_MAP()
};

BOOL IsWindowStillOpen(CRuntimeClass* pClass, CWnd* pWnd, HWND hWndWhenOpened);
