// CEncycVw: the entry form of a reference (encyclopedia) article (dialog template IDD_BIB_ENCYCLOPEDIA), bound to
// the document's m_refArticle entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CEncycVw : public CEFormView {
  DECLARE_DYNCREATE(CEncycVw)
 public:
  CEncycVw();
  void DoDataExchange(CDataExchange* pDX) override;
};
