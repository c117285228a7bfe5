// CTextButton: the answer button of the Try It Out question screen: a
// bitmap button that draws its caption over its face, in bold while it is
// highlighted (the answer being explained).
#pragma once

#include "base/windows/DibButton.h"

class CTextButton : public CDibButton {
 public:
  CTextButton();
  ~CTextButton() override;
  void SetCaption(const CString& strCaption) { m_strCaption = strCaption; }
  void SetHighlight();
  void ClearHighlight();
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

  BOOL m_bHighlight = FALSE;
  CString m_strCaption;
  CPoint m_ptTextOrigin{0, 0};

 protected:
  void RepaintInParent();
  DECLARE_MESSAGE_MAP()
};
