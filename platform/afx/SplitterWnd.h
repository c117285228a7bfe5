// CSplitterWnd: a child window divided into a grid of panes (static
// splitters: fixed rows and columns made with CreateStatic, each pane a
// view or a nested splitter) with bars between them that the user drags.
// The mouse handlers are ordinary message-map handlers so that a derived
// splitter can refuse them (a locked splitter).
#pragma once

#include <vector>

#include "platform/afx/CreateContext.h"
#include "platform/afx/Wnd.h"

class CView;

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  CSplitterWnd();
  ~CSplitterWnd() override;

  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  virtual void DeleteView(int row, int col);
  CWnd* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  virtual void RecalcLayout();
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  // Where the bar is at a client point: -1 none, else 100 + row for a
  // horizontal bar, 200 + column for a vertical bar.
  int HitTest(CPoint pt) const;
  BOOL IsTracking() const { return m_bTracking; }
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  void OnLButtonDown(UINT nFlags, CPoint pt);
  void OnLButtonUp(UINT nFlags, CPoint pt);
  void OnMouseMove(UINT nFlags, CPoint pt);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnSize(UINT nType, int cx, int cy);
  void OnPaint();
  void OnCancelMode();

  int m_cxSplitter = 7;  // bar thickness, as the original's 3-D bars
  int m_cySplitter = 7;

 protected:
  struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
  };
  int m_nRows = 0;
  int m_nCols = 0;
  std::vector<CRowColInfo> m_rows, m_cols;
  BOOL m_bTracking = FALSE;
  int m_htTrack = -1;
  CPoint m_ptTrackStart;
  int m_nTrackOrig = 0;
  DECLARE_MESSAGE_MAP()
};
