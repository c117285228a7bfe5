// CJourVw: the entry form of a journal article (dialog template IDD_BIB_JOURNAL), bound to
// the document's m_journal entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CJourVw : public CEFormView {
  DECLARE_DYNCREATE(CJourVw)
 public:
  CJourVw();
  void DoDataExchange(CDataExchange* pDX) override;
};
