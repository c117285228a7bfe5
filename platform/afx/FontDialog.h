// CFontDialog: the font choice dialog. The chosen font lands in the LOGFONT
// m_cf.lpLogFont points to (the dialog's own m_lf unless the caller points
// it elsewhere), the size in tenths of a point in m_cf.iPointSize and the
// colour in m_cf.rgbColors (with CF_EFFECTS); the getters read them there.
#pragma once

#include "platform/afx/CommonDialog.h"

class CDC;

class CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(LPLOGFONTA lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  ~CFontDialog() override;

  INT_PTR DoModal() override;  // IDOK or IDCANCEL

  void GetCurrentFont(LPLOGFONTA lplf) const;
  CString GetFaceName() const;
  CString GetStyleName() const { return CString(m_szStyleName); }
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const;
  BOOL IsStrikeOut() const;
  BOOL IsUnderline() const;
  BOOL IsBold() const { return GetWeight() == FW_BOLD; }
  BOOL IsItalic() const;

  CHOOSEFONT m_cf{};
  LOGFONTA m_lf{};

 protected:
  char m_szStyleName[64] = {};
  const LOGFONTA& Font_() const { return m_cf.lpLogFont != nullptr ? *m_cf.lpLogFont : m_lf; }
};
