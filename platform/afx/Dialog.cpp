// CDialog: modal and modeless dialogs from templates, initialisation with
// data exchange, OK and Cancel.
#include "platform/afx/Dialog.h"

#include "platform/afx/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}
CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}
CDialog::~CDialog() {
  if (m_hWnd != nullptr) DestroyWindow();
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) return static_cast<CDialog*>(pWnd)->OnInitDialog();
    return TRUE;
  }
  return FALSE;
}

INT_PTR CDialog::DoModal() {
  if (m_lpszTemplateName == nullptr && m_lpDialogTemplate == nullptr) return -1;
  HWND hParent = AfxHwndOf(m_pParentWnd);
  if (hParent == nullptr && AfxGetMainWnd() != nullptr) hParent = AfxGetMainWnd()->m_hWnd;
  CWinApp* pApp = AfxGetApp();
  // The dialog's own loop runs the queue meanwhile; the application's idle
  // processing does not.
  if (pApp != nullptr) ++pApp->m_nDisablePumpCount;
  m_bModal_ = TRUE;
  INT_PTR result;
  {
    AfxCreationScope_ scope(this);
    result = m_lpDialogTemplate != nullptr
                 ? ::DialogBoxIndirectParamA(AfxGetResourceHandle(), m_lpDialogTemplate, hParent, &AfxDlgProc, 0)
                 : ::DialogBoxParamA(AfxGetResourceHandle(), m_lpszTemplateName, hParent, &AfxDlgProc, 0);
  }
  m_bModal_ = FALSE;
  if (pApp != nullptr) --pApp->m_nDisablePumpCount;
  // The window is gone; the object is free for the next DoModal.
  if (m_hWnd != nullptr) Detach();
  return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  HWND hParent = AfxHwndOf(m_pParentWnd);
  if (hParent == nullptr && AfxGetMainWnd() != nullptr) hParent = AfxGetMainWnd()->m_hWnd;
  HWND hWnd;
  {
    AfxCreationScope_ scope(this);
    hWnd = ::CreateDialogParamA(AfxGetResourceHandle(), lpszTemplateName, hParent, &AfxDlgProc, 0);
  }
  return hWnd != nullptr;
}

void CDialog::EndDialog(int nResult) {
  if (m_bModal_) ::EndDialog(m_hWnd, nResult);
  else ::ShowWindow(m_hWnd, SW_HIDE);  // a modeless dialog hides; its owner destroys it
}

BOOL CDialog::OnInitDialog() {
  // Controls get their values; TRUE lets the dialog manager set the focus.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // validation failed: the dialog stays
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Keyboard navigation of the dialog (Tab, arrows, Enter, Escape) for a
  // modeless dialog; a modal one gets it from its own loop.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != nullptr)
    return ::IsDialogMessageA(m_hWnd, pMsg);
  return FALSE;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOKCommand_)
  ON_COMMAND(IDCANCEL, OnCancelCommand_)
END_MESSAGE_MAP()
