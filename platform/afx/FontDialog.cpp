// CFontDialog over ChooseFont.
#include "platform/afx/FontDialog.h"

#include "platform/afx/DC.h"

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
  m_cf.lStructSize = sizeof m_cf;
  m_cf.lpLogFont = &m_lf;
  m_cf.lpszStyle = m_szStyleName;
  m_cf.Flags = dwFlags;
  if (lplfInitial != nullptr) {
    // The dialog starts from the caller's font.
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
  if (pdcPrinter != nullptr) {
    // Heights are then in the printer's units, and its fonts are listed.
    m_cf.hDC = pdcPrinter->m_hAttribDC != nullptr ? pdcPrinter->m_hAttribDC : pdcPrinter->m_hDC;
    m_cf.Flags |= CF_PRINTERFONTS;
  }
}

CFontDialog::~CFontDialog() = default;

INT_PTR CFontDialog::DoModal() {
  m_cf.hwndOwner = PreModal_();
  BOOL ok = ::ChooseFontA(&m_cf);
  PostModal_();
  return ok ? IDOK : IDCANCEL;
}

void CFontDialog::GetCurrentFont(LPLOGFONTA lplf) const {
  if (lplf != nullptr) *lplf = Font_();
}

CString CFontDialog::GetFaceName() const {
  const LOGFONTA& lf = Font_();
  int n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n] != '\0') ++n;  // a full buffer may lack its terminator
  return CString(lf.lfFaceName, n);
}

int CFontDialog::GetWeight() const { return Font_().lfWeight; }
BOOL CFontDialog::IsStrikeOut() const { return Font_().lfStrikeOut != 0; }
BOOL CFontDialog::IsUnderline() const { return Font_().lfUnderline != 0; }
BOOL CFontDialog::IsItalic() const { return Font_().lfItalic != 0; }
