// CTVRadio: the entry form of a television or radio program (dialog template IDD_BIB_TV_RADIO), bound to
// the document's m_tvRadio entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CTVRadio : public CEFormView {
  DECLARE_DYNCREATE(CTVRadio)
 public:
  CTVRadio();
  void DoDataExchange(CDataExchange* pDX) override;
};
