// The reference (encyclopedia) article form (see EncycVw.h).
#include "bibliography/windows/EncycVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Carries a reference article's values between the form's controls and the document's
// m_refArticle, in whichever direction the exchange runs.
IMPLEMENT_DYNCREATE(CEncycVw, CEFormView)

CEncycVw::CEncycVw() : CEFormView(IDD_BIB_ENCYCLOPEDIA) {}

void CEncycVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_refArticle;
  DDX_Text(pDX, IDC_BIB_ITEM_TITLE, e.m_strTitle);
  DDX_Text(pDX, IDC_BIB_ENCYCLOPEDIA, e.m_strEncyclopedia);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  DDX_Text(pDX, IDC_BIB_EDITION, e.m_strEdition);
  // The id names the first button of the group; m_nMedium is the zero-based index of the chosen
  // button, or -1 for none.
  DDX_Radio(pDX, IDC_BIB_MEDIUM, e.m_nMedium);
}
