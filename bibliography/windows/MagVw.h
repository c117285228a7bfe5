// CMagVw: the entry form of a magazine article (dialog template IDD_BIB_MAGAZINE), bound to
// the document's m_magazine entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CMagVw : public CEFormView {
  DECLARE_DYNCREATE(CMagVw)
 public:
  CMagVw();
  void DoDataExchange(CDataExchange* pDX) override;
};
