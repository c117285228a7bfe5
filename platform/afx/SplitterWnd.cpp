// CSplitterWnd: static panes, layout of rows and columns, the active pane,
// and dragging of the bars with the resize cursors.
#include "platform/afx/SplitterWnd.h"

#include <algorithm>

#include "platform/afx/FrameWnd.h"
#include "platform/afx/View.h"

// Divides a child window into a grid of panes and lets the user drag the bars between them. Panes
// are found by control id, computed from row and column, so no pane pointers are stored. Sizes
// live per row and per column: callers and drags set the ideal size, and RecalcLayout derives the
// current sizes and moves the panes. HitTest reads those current sizes, so it matches the screen
// only after a layout. CreateStatic must come before CreateView, as it sets the grid's dimensions
// and makes the parent window of the panes.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

namespace {
// IdFromRowCol gives each row 16 ids, so a column index above 15 would run into the next row's
// ids.
const int kMaxRowCol = 16;
}

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (pParentWnd == nullptr || nRows < 1 || nCols < 1 || nRows > kMaxRowCol || nCols > kMaxRowCol) return FALSE;
  m_nRows = nRows;
  m_nCols = nCols;
  // The size tables are filled before the window exists, so a WM_SIZE that reaches RecalcLayout
  // finds an entry for every row and column.
  m_rows.assign(static_cast<size_t>(nRows), CRowColInfo{});
  m_cols.assign(static_cast<size_t>(nCols), CRowColInfo{});
  AfxRegisterFrameworkClasses();
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
  CRect rc;
  pParentWnd->GetClientRect(&rc);
  return CreateEx(0, cls, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rc, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == nullptr) return FALSE;
  if (GetPane(row, col) != nullptr) return FALSE;  // the pane is taken
  // A width belongs to the whole column and a height to the whole row, so the pane created last in
  // a row or column decides its ideal size.
  m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
  m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
  CObject* pObject = pViewClass->CreateObject();
  if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete pObject;
    return FALSE;
  }
  auto* pWnd = static_cast<CWnd*>(pObject);
  CCreateContext context;
  // Works on a copy, so the caller's context keeps its own view class.
  if (pContext != nullptr) context = *pContext;
  context.m_pNewViewClass = pViewClass;
  if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                    static_cast<UINT>(IdFromRowCol(row, col)), &context))
    return FALSE;
  if (m_hWnd != nullptr) RecalcLayout();
  return TRUE;
}

void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pPane = GetPane(row, col);
  if (pPane == nullptr) return;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != nullptr && pFrame->GetActiveView() == reinterpret_cast<CView*>(pPane)) {
    // The active view goes: another pane becomes active first.
    CView* pNext = nullptr;
    for (int r = 0; r < m_nRows && pNext == nullptr; ++r)
      for (int c = 0; c < m_nCols && pNext == nullptr; ++c) {
        CWnd* p = GetPane(r, c);
        if (p != nullptr && p != pPane && p->IsKindOf(RUNTIME_CLASS(CView))) pNext = static_cast<CView*>(p);
      }
    // The switch comes before DestroyWindow so that the frame does not keep a destroyed window as
    // its active view. With no other view in the grid, pNext is null and the frame is left without
    // one.
    pFrame->SetActiveView(pNext);
  }
  pPane->DestroyWindow();
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || m_hWnd == nullptr) return nullptr;
  HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return h != nullptr ? CWnd::FromHandle(h) : nullptr;
}

// Reverses IdFromRowCol: an offset of 18 from the first pane id is row 1, column 2. Only direct
// children count, so a view inside a nested splitter gives FALSE. The outputs are written only on
// success, and either may be null.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (pWnd == nullptr || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
  if (id < 0 || id / 16 >= m_nRows || id % 16 >= m_nCols) return FALSE;
  if (pRow) *pRow = id / 16;
  if (pCol) *pCol = id % 16;
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = cyMin = 0;
  if (row < 0 || row >= m_nRows) return;
  cyCur = m_rows[static_cast<size_t>(row)].nCurSize;
  cyMin = m_rows[static_cast<size_t>(row)].nMinSize;
}
// Stores the wishes only; the pane keeps its current size until the next RecalcLayout.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nRows) return;
  m_rows[static_cast<size_t>(row)].nIdealSize = std::max(0, cyIdeal);
  m_rows[static_cast<size_t>(row)].nMinSize = std::max(0, cyMin);
}
void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = cxMin = 0;
  if (col < 0 || col >= m_nCols) return;
  cxCur = m_cols[static_cast<size_t>(col)].nCurSize;
  cxMin = m_cols[static_cast<size_t>(col)].nMinSize;
}
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nCols) return;
  m_cols[static_cast<size_t>(col)].nIdealSize = std::max(0, cxIdeal);
  m_cols[static_cast<size_t>(col)].nMinSize = std::max(0, cxMin);
}

namespace {
// Gives each but the last its ideal size while room remains; the last takes
// the rest. A pane squeezed below its minimum gets nothing.
template <typename Info>
void LayoutAxis(std::vector<Info>& infos, int total, int bar) {
  int left = total;
  for (size_t i = 0; i < infos.size(); ++i) {
    bool last = i + 1 == infos.size();
    // Room for the following bar is set aside first. With a total of 300, a bar of 7 and an ideal
    // size of 100, the first pane gets 100 and the last 300 - 100 - 7 = 193.
    int size = last ? left : std::min(infos[i].nIdealSize, std::max(0, left - bar));
    // The last pane is the exception to the minimum: it keeps whatever is left, however small.
    // Another pane with a minimum of 30 and an ideal size of 20 collapses to 0.
    if (size < infos[i].nMinSize) size = last ? std::max(0, left) : 0;
    infos[i].nCurSize = std::max(0, size);
    // This can go below zero when not even the bar fits, which is why sizes are clamped at 0
    // above.
    left -= infos[i].nCurSize + (last ? 0 : bar);
  }
}
}  // namespace

void CSplitterWnd::RecalcLayout() {
  if (m_hWnd == nullptr) return;
  CRect rc;
  GetClientRect(&rc);
  LayoutAxis(m_cols, rc.Width(), m_cxSplitter);
  LayoutAxis(m_rows, rc.Height(), m_cySplitter);
  int y = 0;
  for (int r = 0; r < m_nRows; ++r) {
    int x = 0;
    int cy = m_rows[static_cast<size_t>(r)].nCurSize;
    for (int c = 0; c < m_nCols; ++c) {
      int cx = m_cols[static_cast<size_t>(c)].nCurSize;
      HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c));
      // A cell without a pane still takes up its space, so the other panes keep their places.
      if (h != nullptr) ::MoveWindow(h, x, y, cx, cy, TRUE);
      x += cx + m_cxSplitter;
    }
    y += cy + m_cySplitter;
  }
  Invalidate();
}

// Vertical bars are tested first, so where two bars cross the column bar wins. With a first column
// of 100 and a bar of 7, x from 100 to 106 gives 200. The last row and column have no bar after
// them.
int CSplitterWnd::HitTest(CPoint pt) const {
  int x = 0;
  for (int c = 0; c + 1 < m_nCols; ++c) {
    x += m_cols[static_cast<size_t>(c)].nCurSize;
    if (pt.x >= x && pt.x < x + m_cxSplitter) return 200 + c;
    x += m_cxSplitter;
  }
  int y = 0;
  for (int r = 0; r + 1 < m_nRows; ++r) {
    y += m_rows[static_cast<size_t>(r)].nCurSize;
    if (pt.y >= y && pt.y < y + m_cySplitter) return 100 + r;
    y += m_cySplitter;
  }
  return -1;
}

// A window passed in takes precedence over row and col. Views are activated through the frame so
// that it knows its active view; other panes, such as a nested splitter, just get the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pPane = pWnd != nullptr ? pWnd : GetPane(row, col);
  if (pPane == nullptr) return;
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != nullptr && pPane->IsKindOf(RUNTIME_CLASS(CView))) pFrame->SetActiveView(static_cast<CView*>(pPane));
  else pPane->SetFocus();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CFrameWnd* pFrame = GetParentFrame();
  CWnd* pView = pFrame != nullptr ? reinterpret_cast<CWnd*>(pFrame->GetActiveView()) : nullptr;
  if (pView == nullptr || !IsChildPane(pView, pRow, pCol)) {
    // The frame's active view may be absent or lie outside this grid; the focus window is then
    // accepted if it is a direct pane.
    pView = GetFocus();
    if (pView == nullptr || !IsChildPane(pView, pRow, pCol)) return nullptr;
  }
  return pView;
}

BOOL CSplitterWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Commands and notifications of panes go on to the splitter's parent.
BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  // Reached only when the splitter's own handling declined the command; the parent's answer
  // becomes the result.
  return static_cast<BOOL>(::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, wParam, lParam));
}
BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  *pResult = ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, wParam, lParam);
  return TRUE;
}

// ---- Mouse ---------------------------------------------------------------------------
void CSplitterWnd::OnLButtonDown(UINT, CPoint pt) {
  int ht = HitTest(pt);
  if (ht < 0) return;
  m_bTracking = TRUE;
  m_htTrack = ht;
  m_ptTrackStart = pt;
  // The size at the start of the drag stays fixed as the base for each move, so rounding or
  // clamping along the way does not add up.
  m_nTrackOrig = ht >= 200 ? m_cols[static_cast<size_t>(ht - 200)].nCurSize : m_rows[static_cast<size_t>(ht - 100)].nCurSize;
  // With the capture, moves and the button's release still arrive when the pointer leaves the
  // narrow bar.
  SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint pt) {
  if (!m_bTracking) return;
  // Live tracking: the pane before the bar takes the new size.
  if (m_htTrack >= 200) {
    auto& info = m_cols[static_cast<size_t>(m_htTrack - 200)];
    // A column 100 wide, grabbed at x = 103 and dragged to 133, becomes 130. Dragging past the
    // left edge stops at 0.
    info.nIdealSize = std::max(0, m_nTrackOrig + (pt.x - m_ptTrackStart.x));
  } else {
    auto& info = m_rows[static_cast<size_t>(m_htTrack - 100)];
    info.nIdealSize = std::max(0, m_nTrackOrig + (pt.y - m_ptTrackStart.y));
  }
  RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint pt) {
  if (!m_bTracking) return;
  // Applies the final position while m_bTracking is still set, since OnMouseMove ignores calls
  // outside a drag.
  OnMouseMove(0, pt);
  m_bTracking = FALSE;
  m_htTrack = -1;
  ::ReleaseCapture();
}

// Ends a drag that the system interrupts; the sizes reached so far stay.
void CSplitterWnd::OnCancelMode() {
  if (m_bTracking) {
    m_bTracking = FALSE;
    ::ReleaseCapture();
  }
  Default();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Over a pane, pWnd is that child, and the base class handles the cursor.
  if (nHitTest == HTCLIENT && pWnd == this) {
    POINT pt;
    ::GetCursorPos(&pt);
    // GetCursorPos reports screen coordinates, while HitTest expects client ones.
    ScreenToClient(&pt);
    int ht = HitTest(pt);
    if (ht >= 0) {
      ::SetCursor(::LoadCursorA(nullptr, ht >= 200 ? IDC_SIZEWE : IDC_SIZENS));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  // Fills the whole client area, bars and empty cells alike; WS_CLIPCHILDREN from CreateStatic
  // keeps the fill off the panes.
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
}

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_CANCELMODE()
END_MESSAGE_MAP()
