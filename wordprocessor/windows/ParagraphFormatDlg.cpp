// The Paragraph Format dialog (see ParagraphFormatDlg.h).
#include "wordprocessor/windows/ParagraphFormatDlg.h"

#include "resources/resource.h"
#include "wordprocessor/RichText.h"

namespace {
}  // namespace

// Reads the paragraph format from the control when constructed, keeps it in two radio indexes
// while open, and writes it back only on OK, so Cancel leaves the text alone.
BEGIN_MESSAGE_MAP(CParagraphFormatDlg, CDialog)
  ON_BN_CLICKED(IDC_PARA_LEFT, OnLeft)
  ON_BN_CLICKED(IDC_PARA_CENTER, OnCenter)
  ON_BN_CLICKED(IDC_PARA_RIGHT, OnRight)
  ON_BN_CLICKED(IDC_PARA_FULL, OnFull)
  ON_BN_CLICKED(IDC_PARA_SINGLE, OnSingle)
  ON_BN_CLICKED(IDC_PARA_DOUBLE, OnDouble)
END_MESSAGE_MAP()

CParagraphFormatDlg::CParagraphFormatDlg(CWnd* pView, CWnd* pParent)
    : CDialog(IDD_PARAGRAPH_FORMAT, pParent), m_nJustification(-1), m_nSpacing(1), m_pView(pView) {
  const HWND hControl = pView != nullptr ? pView->m_hWnd : nullptr;
  const int justification = CRichText::GetJustification(hControl);
  if (justification >= 0 && justification <= 3) m_nJustification = justification;
  // Spacing has no unset value as justification has, so OK writes it every time.
  m_nSpacing = CRichText::GetSpacing(hControl) == 0 ? 0 : 1;
}

void CParagraphFormatDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_PARA_LEFT, m_nJustification);
  DDX_Radio(pDX, IDC_PARA_SINGLE, m_nSpacing);
}

void CParagraphFormatDlg::OnOK() {
  const HWND hControl = m_pView != nullptr ? m_pView->m_hWnd : nullptr;
  if (hControl != nullptr) {
    // The click handlers keep both members current, so they can be applied here before the base
    // class closes the dialog. An index of -1 is skipped.
    if (m_nJustification >= 0 && m_nJustification <= 3) CRichText::SetJustification(hControl, m_nJustification);
    CRichText::SetSpacing(hControl, m_nSpacing != 0);
  }
  CDialog::OnOK();
}
