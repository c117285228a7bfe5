// CCommonDialog: the owner and the modal state shared by the common-dialog
// wrappers.
#include "platform/afx/CommonDialog.h"

#include "platform/afx/WinApp.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }
CCommonDialog::~CCommonDialog() = default;

HWND CCommonDialog::PreModal_() {
  HWND hOwner = AfxHwndOf(m_pParentWnd);
  if (hOwner == nullptr || !::IsWindow(hOwner)) {
    CWnd* pMain = AfxGetMainWnd();
    hOwner = pMain != nullptr && ::IsWindow(pMain->m_hWnd) ? pMain->m_hWnd : nullptr;
  }
  // The dialog belongs to a top-level window: a child never owns one.
  if (hOwner != nullptr) hOwner = ::GetAncestor(hOwner, GA_ROOT);
  if (CWinApp* pApp = AfxGetApp()) ++pApp->m_nDisablePumpCount;
  m_bModal_ = TRUE;
  return hOwner;
}

void CCommonDialog::PostModal_() {
  m_bModal_ = FALSE;
  if (CWinApp* pApp = AfxGetApp()) --pApp->m_nDisablePumpCount;
}
