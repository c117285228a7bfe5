// CLetter: the entry form of a letter or e-mail message (dialog template IDD_BIB_LETTER), bound to
// the document's m_letter entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CLetter : public CEFormView {
  DECLARE_DYNCREATE(CLetter)
 public:
  CLetter();
  void DoDataExchange(CDataExchange* pDX) override;
};
