// The magazine article form (see MagVw.h).
#include "bibliography/windows/MagVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Carries the magazine form's texts, four author rows and one check box between the dialog
// controls and the document's m_magazine. One list of calls serves both directions:
// pDX->m_bSaveAndValidate decides whether the controls or the document fields are written. No
// second copy is kept in the form.
IMPLEMENT_DYNCREATE(CMagVw, CEFormView)

CMagVw::CMagVw() : CEFormView(IDD_BIB_MAGAZINE) {}

void CMagVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_magazine;
  DDX_Text(pDX, IDC_BIB_ITEM_TITLE, e.m_strTitle);
  DDX_Text(pDX, IDC_BIB_MAGAZINE, e.m_strMagazine);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_ISSUE_VOLUME, e.m_strVolume);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  DDX_Text(pDX, IDC_BIB_MONTH, e.m_strMonth);
  DDX_Text(pDX, IDC_BIB_DAY, e.m_strDay);
  DDX_Text(pDX, IDC_BIB_PAGE_FROM, e.m_strPageFrom);
  DDX_Text(pDX, IDC_BIB_PAGE_TO, e.m_strPageTo);
  DDX_Check(pDX, IDC_BIB_NONCONSECUTIVE, e.m_bNonConsecutive);
}
