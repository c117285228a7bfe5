// CFilm: the entry form of a film (dialog template IDD_BIB_FILM), bound to
// the document's m_film entry fields.
#pragma once

#include "bibliography/windows/EFormView.h"

class CFilm : public CEFormView {
  DECLARE_DYNCREATE(CFilm)
 public:
  CFilm();
  void DoDataExchange(CDataExchange* pDX) override;
};
