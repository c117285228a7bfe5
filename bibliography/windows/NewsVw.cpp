// The newspaper article form (see NewsVw.h).
#include "bibliography/windows/NewsVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Ties the controls of the newspaper form to the document's m_newspaper, in whichever direction
// pDX asks for. The fields live in the document and not in the view, so this class has no state of
// its own to keep in step.
IMPLEMENT_DYNCREATE(CNewsVw, CEFormView)

CNewsVw::CNewsVw() : CEFormView(IDD_BIB_NEWSPAPER) {}

void CNewsVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_newspaper;
  DDX_Text(pDX, IDC_BIB_NEWS_TITLE, e.m_strTitle);
  DDX_Text(pDX, IDC_BIB_NEWSPAPER, e.m_strNewspaper);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  DDX_Text(pDX, IDC_BIB_MONTH, e.m_strMonth);
  DDX_Text(pDX, IDC_BIB_DAY, e.m_strDay);
  DDX_Text(pDX, IDC_BIB_CITY, e.m_strCity);
  DDX_Text(pDX, IDC_BIB_NEWS_EDITION, e.m_strEdition);
  DDX_Text(pDX, IDC_BIB_NEWS_SECTION, e.m_strSection);
  DDX_Text(pDX, IDC_BIB_PAGE_FROM, e.m_strPageFrom);
  DDX_Text(pDX, IDC_BIB_PAGE_TO, e.m_strPageTo);
  // Exchanges the button state as a number, 0 for unchecked and 1 for checked.
  DDX_Check(pDX, IDC_BIB_NONCONSECUTIVE, e.m_bNonConsecutive);
}
