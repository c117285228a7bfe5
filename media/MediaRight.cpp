// The content pane base and IsWindowStillOpen (see MediaRight.h).
#include "media/MediaRight.h"

#include <algorithm>

#include "media/MedDoc.h"
#include "base/windows/ShellServices.h"
#include "base/WaitCursor.h"

namespace {

constexpr int kPaneWidth = 150;
// Scroll heights by kind.
constexpr int kScrollHeights[kMediaKinds] = {4598, 470, 400, 814};

}  // namespace

IMPLEMENT_DYNAMIC(CMediaRight, CFormView)

BEGIN_MESSAGE_MAP(CMediaRight, CFormView)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
  ON_WM_CTLCOLOR()
  ON_WM_VSCROLL()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CMedDoc* CMediaRight::GetMediaDoc() const { return dynamic_cast<CMedDoc*>(GetDocument()); }

LRESULT CMediaRight::BuildItemButtons(int nCount, const std::function<MediaItemPlace(int, CPalette*)>& create,
                                      const std::function<void()>& afterPlacing) {
  const HCURSOR hOld = ShowWaitCursor();
  const CMedDoc* pDoc = GetMediaDoc();
  CPalette* pPalette = pDoc != nullptr ? pDoc->m_hPalette : nullptr;
  const int nScrollY = GetScrollY();
  for (int i = 0; i < nCount; ++i) {
    const MediaItemPlace place = create(i, pPalette);
    // Placed without drawing (the whole pane is drawn again below); an item
    // already shown, as the pane's buttons are from the start, needs no
    // ShowWindow, which would only tell it that nothing changed.
    HWND hItem = place.hWnd != nullptr ? place.hWnd : ::GetDlgItem(m_hWnd, static_cast<int>(place.nID));
    if (hItem != nullptr) {
      ::SetWindowPos(hItem, nullptr, place.pt.x, place.pt.y - nScrollY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
      if (!(::GetWindowLongA(hItem, GWL_STYLE) & WS_VISIBLE)) ::ShowWindow(hItem, SW_SHOW);
    }
  }
  if (afterPlacing) afterPlacing();
  Invalidate(TRUE);
  RestoreCursor(hOld);
  return 1;
}

void CMediaRight::SetPaneScrollSize() {
  CRect client;
  GetClientRect(&client);
  const CMedDoc* pDoc = GetMediaDoc();
  const int nKind = pDoc != nullptr ? pDoc->m_nMediaKind : -1;
  CSize size(client.Width(), client.Height());
  if (nKind >= 0 && nKind < kMediaKinds) size = CSize(kPaneWidth, kScrollHeights[nKind]);
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  // As the framework's scroll views: a page a tenth of the extent, a line a
  // tenth of a page.
  m_sizeTotal = size;
  m_nPage = std::max(1L, static_cast<long>(size.cy / 10));
  m_nLine = std::max(1, m_nPage / 10);
  UpdateScrollBar();
}

void CMediaRight::UpdateScrollBar() {
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = m_sizeTotal.cy - 1;
  si.nPage = static_cast<UINT>(std::max(0L, static_cast<long>(client.Height())));
  si.nPos = m_nScrollY;
  SetScrollInfo(SB_VERT, &si);
  OnScrollBy(CSize(0, 0));  // keeps the position inside the new range
}

BOOL CMediaRight::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  CRect client;
  GetClientRect(&client);
  const int nMax = std::max(0L, static_cast<long>(m_sizeTotal.cy - client.Height()));
  const int y = std::clamp(static_cast<int>(m_nScrollY + sizeScroll.cy), 0, nMax);
  if (y == m_nScrollY) return FALSE;
  if (bDoScroll) {
    // The items are child windows: they move with the scrolled bits.
    ScrollWindow(0, m_nScrollY - y);
    m_nScrollY = y;
    SetScrollPos(SB_VERT, y);
  }
  return TRUE;
}

void CMediaRight::ScrollToY(int y) { OnScrollBy(CSize(0, y - m_nScrollY)); }

void CMediaRight::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  int delta = 0;
  switch (nSBCode) {
    case SB_LINEUP: delta = -m_nLine; break;
    case SB_LINEDOWN: delta = m_nLine; break;
    case SB_PAGEUP: delta = -m_nPage; break;
    case SB_PAGEDOWN: delta = m_nPage; break;
    case SB_TOP: delta = -m_nScrollY; break;
    case SB_BOTTOM: delta = m_sizeTotal.cy; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: delta = static_cast<int>(nPos) - m_nScrollY; break;
    default: break;
  }
  OnScrollBy(CSize(0, delta));
}

void CMediaRight::OnSize(UINT nType, int cx, int cy) {
  // The pane keeps its own range (its kind's extent), not the template's.
  CView::OnSize(nType, cx, cy);
  if (m_sizeTotal.cy != 0) UpdateScrollBar();
}

void CMediaRight::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  SetPaneScrollSize();
  // The splitters lay out again so the pane fills its cell.
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_RECALC_SPLITTERS, 0, 0);
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_brWindow.DeleteObject();
  m_brWindow.CreateSolidBrush(m_crWindow);
  // Each pane fills itself with its items once it stands in its frame.
  PostMessage(WM_BUILD_MEDIA_PANE, 0, 0);
}

void CMediaRight::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  const bool bSelf = bActivate && pActivateView == this;
  const CMedDoc* pDoc = GetMediaDoc();
  if (bSelf && pDoc != nullptr && pDoc->m_nStageGroup != 0)
    ReportMediaStage(GetParentFrame(), pDoc->m_nStageGroup, pDoc->m_nStage);
  CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bSelf)
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

BOOL CMediaRight::PreTranslateMessage(MSG* pMsg) {
  // Page keys scroll the pane only while the media center is the active
  // window, so keys typed elsewhere never scroll a hidden pane.
  CShellFrame* pMain = GetShellFrame();
  if (pMain != nullptr && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) &&
      pMain->GetActiveFrame() == GetParentFrame()) {
    SendMessage(WM_VSCROLL, pMsg->wParam == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
    return TRUE;
  }
  return CFormView::PreTranslateMessage(pMsg);
}

HBRUSH CMediaRight::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG && m_brWindow.m_hObject != nullptr) return m_brWindow;
  return CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL IsWindowStillOpen(CRuntimeClass* pClass, CWnd* pWnd, HWND hWndWhenOpened) {
  CShellFrame* pMain = GetShellFrame();
  if (pMain == nullptr || pWnd == nullptr || hWndWhenOpened == nullptr) return FALSE;
  CMDIChildWnd* pActive = pMain->MDIGetActive();
  if (pActive == nullptr) return FALSE;
  // Walk the MDI children from the active one on, by handle: the pointer
  // may be that of a deleted window, so it is compared, never followed,
  // until a live child proves to be it. The handle kept at opening tells
  // a new window at a reused address from the old one.
  for (HWND h = pActive->m_hWnd; h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    CWnd* pChild = CWnd::FromHandlePermanent(h);
    if (pChild == nullptr) continue;
    if (pChild == pWnd && h == hWndWhenOpened && pChild->IsKindOf(pClass)) return TRUE;
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(pChild)) {
      CView* pView = pFrame->GetActiveView();
      if (pView != nullptr && static_cast<CWnd*>(pView) == pWnd && pView->m_hWnd == hWndWhenOpened &&
          pView->IsKindOf(pClass))
        return TRUE;
    }
  }
  return FALSE;
}

// Nothing of this pane is printed (only the stage's notepad is).
void CMediaRight::OnUpdateFilePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
