// CBookEd: the entry form of a book (dialog template IDD_BIB_BOOK), bound to
// the document's m_book entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CBookEd : public CEFormView {
  DECLARE_DYNCREATE(CBookEd)
 public:
  CBookEd();
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  CString* EditionField() override;
};
