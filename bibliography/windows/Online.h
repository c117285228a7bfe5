// COnline: the entry form of a online source (dialog template IDD_BIB_ONLINE), bound to
// the document's m_online entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class COnline : public CEFormView {
  DECLARE_DYNCREATE(COnline)
 public:
  COnline();
  void DoDataExchange(CDataExchange* pDX) override;
};
