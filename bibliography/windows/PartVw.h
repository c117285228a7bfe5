// CPartVw: the entry form of a part of a book (dialog template IDD_BIB_PART_OF_BOOK), bound to
// the document's m_partOfBook entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CPartVw : public CEFormView {
  DECLARE_DYNCREATE(CPartVw)
 public:
  CPartVw();
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  CString* EditionField() override;
};
