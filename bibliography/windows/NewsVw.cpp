// The newspaper article form (see NewsVw.h).
#include "bibliography/windows/NewsVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CNewsVw, CEFormView)

CNewsVw::CNewsVw() : CEFormView(IDD_BIB_NEWSPAPER) {}

void CNewsVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_newspaper;
  DDX_Text(pDX, 1067, e.m_strTitle);
  DDX_Text(pDX, 1066, e.m_strNewspaper);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, 1038, e.m_strYear);
  DDX_Text(pDX, 1043, e.m_strMonth);
  DDX_Text(pDX, 1053, e.m_strDay);
  DDX_Text(pDX, 1037, e.m_strCity);
  DDX_Text(pDX, 1054, e.m_strEdition);
  DDX_Text(pDX, 1039, e.m_strSection);
  DDX_Text(pDX, 1041, e.m_strPageFrom);
  DDX_Text(pDX, 1042, e.m_strPageTo);
  DDX_Check(pDX, 1057, e.m_bNonConsecutive);
}
