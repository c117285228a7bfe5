// The class tools' answer dialogs (see AnswerDialogs.h).
#include "classnet/windows/AnswerDialogs.h"

namespace {

constexpr int kAllDoneButton = 1090;
constexpr int kContinueButton = 1091;
constexpr int kQuitButton = 1075;

}  // namespace

BEGIN_MESSAGE_MAP(CExitAnswerDlg, CDialog)
  ON_BN_CLICKED(kAllDoneButton, OnAllDone)
END_MESSAGE_MAP()

CExitAnswerDlg::CExitAnswerDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CExitAnswerDlg::OnAllDone() {
  m_bAnswer = TRUE;
  EndDialog(kAllDoneButton);
}

void CExitAnswerDlg::OnCancel() {
  m_bAnswer = FALSE;
  EndDialog(IDCANCEL);
}

BEGIN_MESSAGE_MAP(CUnsavedAnswerDlg, CDialog)
  ON_BN_CLICKED(kContinueButton, OnContinue)
  ON_BN_CLICKED(kQuitButton, OnQuit)
END_MESSAGE_MAP()

CUnsavedAnswerDlg::CUnsavedAnswerDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CUnsavedAnswerDlg::OnContinue() {
  m_bAnswer = TRUE;
  EndDialog(kContinueButton);
}

void CUnsavedAnswerDlg::OnQuit() {
  m_bAnswer = FALSE;
  EndDialog(kQuitButton);
}
