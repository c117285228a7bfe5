// The Bibliography Maker's start dialog (see NewOrOpenDlg.h).
#include "bibliography/windows/NewOrOpenDlg.h"

#include "resources/resource.h"

namespace {
}  // namespace

CNewOrOpenDlg::CNewOrOpenDlg(CWnd* pParent) : CDialog(IDD_NEW_OR_OPEN, pParent) {}

void CNewOrOpenDlg::SetBibliographyPrompt() {
  m_strPrompt = "Do you want to begin a new bibliography document or open one you saved earlier?";
}

void CNewOrOpenDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NEW_OR_OPEN_PROMPT, m_strPrompt);
}

BOOL CNewOrOpenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  if (nID == IDC_OPEN_EXISTING || nID == IDC_NEW_BIBLIOGRAPHY) {
    EndDialog(IDOK);
    // The command below runs the next dialog (the source type, or the file
    // dialog) before this one's loop returns: the window goes at once so it
    // does not stay on the screen above the next one.
    ShowWindow(SW_HIDE);
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, nID == IDC_NEW_BIBLIOGRAPHY ? ID_BIB_NEW : ID_BIB_OPEN, 0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
