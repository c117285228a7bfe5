// Stand-in: the bibliography document, window classes and start dialogs (see Bibliography.h).
#include "shell/standins/Bibliography.h"

#include "resources/resource.h"
#include "shell/ClassroomApp.h"

// Gives the bibliography its document and window classes and two dialogs that lead into it.
// CNewOrOpenDlg turns its buttons into main window commands, while CSourceTypeDlg opens a document
// through the application's template.
IMPLEMENT_DYNCREATE(CBibDoc, CDocument)
IMPLEMENT_DYNCREATE(CBibSplit, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CBibHead, CPlainScreen)

BEGIN_MESSAGE_MAP(CBibDoc, CDocument)
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
END_MESSAGE_MAP()

namespace {
constexpr int kPromptText = 1069;
constexpr int kOpenButton = 1068;
constexpr int kNewButton = 3;
}  // namespace

BOOL CBibDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  SetPathName(lpszPathName, FALSE);
  return TRUE;
}

// Increments the shared counter before storing it, so a document that has committed holds a higher
// number than those before it.
void CBibDoc::OnCommitEdits() { m_nCommitOrder = ++g_nStandinCommitSequence; }

CNewOrOpenDlg::CNewOrOpenDlg(CWnd* pParent) : CDialog(IDD_NEW_OR_OPEN, pParent) {}

// Call this before DoModal, since OnInitDialog copies the text into the dialog.
void CNewOrOpenDlg::SetBibliographyPrompt() {
  m_strPrompt = "Do you want to begin a new bibliography document or open one you saved earlier?";
}

BOOL CNewOrOpenDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(kPromptText, m_strPrompt);
  return TRUE;
}

BOOL CNewOrOpenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  if (nID == kOpenButton || nID == kNewButton) {
    // EndDialog only marks the dialog as finished; the command below still runs before DoModal
    // returns.
    EndDialog(IDOK);
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, nID == kNewButton ? ID_BIB_NEW : ID_BIB_OPEN, 0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

CSourceTypeDlg::CSourceTypeDlg(CDocument* pDoc, CWnd* pParent) : CDialog(IDD_SOURCE_TYPE, pParent), m_pDoc(pDoc) {}

void CSourceTypeDlg::OnOK() {
  CDialog::OnOK();
  if (m_pDoc != nullptr) return;
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  pApp->m_pNextViewClass = nullptr;
  // A null path makes the template create a new, untitled document.
  pApp->m_pBibTemplate->OpenDocumentFile(nullptr);
}
