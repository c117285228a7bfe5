// The source-type dialog (see SourceTypeDlg.h).
#include "bibliography/windows/SourceTypeDlg.h"

#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/BibKinds.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"

namespace {
}

// Asks for a source type and acts on the answer. OnOK saves the choice in g_sourceTypeIndex before
// CreateChosenSource runs, because that method reads the global and not m_nType; the same global
// preselects the button next time.
CSourceTypeDlg::CSourceTypeDlg(CBibDoc* pDoc, CWnd* pParent) : CDialog(IDD_SOURCE_TYPE, pParent), m_pDoc(pDoc) {}

void CSourceTypeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_SOURCE_FIRST_KIND, m_nType);
}

BOOL CSourceTypeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  m_nType = g_sourceTypeIndex;
  // The base call already ran an exchange with the earlier m_nType, so a second one is needed to
  // show the remembered choice.
  UpdateData(FALSE);
  return TRUE;
}

void CSourceTypeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  g_sourceTypeIndex = short(m_nType);
  EndDialog(IDOK);
  CreateChosenSource();
}

void CSourceTypeDlg::CreateChosenSource() {
  if (m_pDoc == nullptr) {
    CShellApp* pApp = GetShellApp();
    if (pApp == nullptr || pApp->m_pBibTemplate == nullptr) return;
    pApp->m_pNextViewClass = nullptr;
    pApp->m_pBibTemplate->OpenDocumentFile(nullptr);
    return;
  }
  const int kind = KindFromSourceTypeIndex(g_sourceTypeIndex);
  if (kind == 0) {
    AfxMessageBox("Not implemented yet.", MB_OK);
    m_pDoc->CloseAllFrames();
    return;
  }
  // When the source cannot be added, the document's frames are closed too.
  if (!m_pDoc->AddNewSource(kind)) m_pDoc->CloseAllFrames();
}
