// CFormView: creation from the template as a child dialog, initial update
// with data exchange, dialog keyboard handling.
#include "platform/afx/FormView.h"

#include "platform/afx/Document.h"
#include "platform/afx/MDIFrameWnd.h"
#include "platform/afx/WinApp.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext) {
  HWND hWnd;
  BOOL bNeverAttached = FALSE;
  {
    AfxCreationScope_ scope(this);
    LPARAM param = reinterpret_cast<LPARAM>(pContext);
    hWnd = m_lpDialogTemplate != nullptr
               ? ::CreateDialogIndirectParamA(AfxGetResourceHandle(), m_lpDialogTemplate, AfxHwndOf(pParentWnd),
                                              &AfxDlgProc, param)
               : ::CreateDialogParamA(AfxGetResourceHandle(), m_lpszTemplateName, AfxHwndOf(pParentWnd), &AfxDlgProc,
                                      param);
    bNeverAttached = !scope.Attached();
  }
  if (hWnd == nullptr) {
    // A window that was attached and then destroyed has run PostNcDestroy
    // (a view deletes itself there), so nothing of this object is touched
    // again; one never attached runs it now.
    if (bNeverAttached) PostNcDestroy();
    return FALSE;
  }
  // The template's size is the form's total size (its client area: a
  // border the template asks for is not part of the form).
  CRect rcTemplate;
  ::GetClientRect(hWnd, &rcTemplate);
  SetScrollSizes(MM_TEXT, rcTemplate.Size());
  // The template's own style is a child's; the frame decides id and place.
  ::SetWindowLongA(hWnd, GWL_ID, static_cast<LONG>(nID));
  ::SetWindowPos(hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  auto* pCtx = static_cast<CCreateContext*>(pContext);
  if (pCtx != nullptr && pCtx->m_pCurrentDoc != nullptr) pCtx->m_pCurrentDoc->AddView(this);
  if (dwStyle & WS_VISIBLE) ::ShowWindow(hWnd, SW_SHOWNORMAL);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != nullptr &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    // The frames' keys come before the form's dialog keys, which would take
    // every key as one for the control that has the focus: the accelerators
    // the menus show (Ctrl+S, the edit keys, of the window's own frame and
    // of the main window) and the MDI window keys (Ctrl+F4 closes the
    // child, Ctrl+F6 moves to the next), from the nearest frame outwards.
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame != nullptr; pFrame = pFrame->GetParentFrame()) {
      if (pFrame->PreTranslateMessage(pMsg)) return TRUE;
    }
    return ::IsDialogMessageA(m_hWnd, pMsg);
  }
  return FALSE;
}
