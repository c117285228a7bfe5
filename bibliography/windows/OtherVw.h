// COtherVw: the entry form of a other source, typed in its final form (dialog template IDD_BIB_OTHER), bound to
// the document's m_other entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class COtherVw : public CEFormView {
  DECLARE_DYNCREATE(COtherVw)
 public:
  COtherVw();
  void DoDataExchange(CDataExchange* pDX) override;
};
