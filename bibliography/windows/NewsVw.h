// CNewsVw: the entry form of a newspaper article (dialog template IDD_BIB_NEWSPAPER), bound to
// the document's m_newspaper entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CNewsVw : public CEFormView {
  DECLARE_DYNCREATE(CNewsVw)
 public:
  CNewsVw();
  void DoDataExchange(CDataExchange* pDX) override;
};
