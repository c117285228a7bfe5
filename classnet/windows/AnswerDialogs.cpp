// The class tools' answer dialogs (see AnswerDialogs.h).
#include "classnet/windows/AnswerDialogs.h"
#include "resources/resource.h"

namespace {

}  // namespace

// Each handler stores the answer in m_bAnswer before EndDialog, so the dialog object still holds
// it once the modal loop has ended.
BEGIN_MESSAGE_MAP(CExitAnswerDlg, CDialog)
  ON_BN_CLICKED(IDC_ALL_DONE, OnAllDone)
END_MESSAGE_MAP()

CExitAnswerDlg::CExitAnswerDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CExitAnswerDlg::OnAllDone() {
  m_bAnswer = TRUE;
  EndDialog(IDC_ALL_DONE);
}

void CExitAnswerDlg::OnCancel() {
  m_bAnswer = FALSE;
  EndDialog(IDCANCEL);
}

// This map has no entry for IDCANCEL and the class no OnCancel, so closing with Escape leaves
// m_bAnswer as it was.
BEGIN_MESSAGE_MAP(CUnsavedAnswerDlg, CDialog)
  ON_BN_CLICKED(IDC_CONTINUE, OnContinue)
  ON_BN_CLICKED(IDC_QUIT, OnQuit)
END_MESSAGE_MAP()

CUnsavedAnswerDlg::CUnsavedAnswerDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CUnsavedAnswerDlg::OnContinue() {
  m_bAnswer = TRUE;
  EndDialog(IDC_CONTINUE);
}

void CUnsavedAnswerDlg::OnQuit() {
  m_bAnswer = FALSE;
  EndDialog(IDC_QUIT);
}
