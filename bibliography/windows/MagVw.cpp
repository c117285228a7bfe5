// The magazine article form (see MagVw.h).
#include "bibliography/windows/MagVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CMagVw, CEFormView)

CMagVw::CMagVw() : CEFormView(IDD_BIB_MAGAZINE) {}

void CMagVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_magazine;
  DDX_Text(pDX, 1012, e.m_strTitle);
  DDX_Text(pDX, 1013, e.m_strMagazine);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, 1039, e.m_strVolume);
  DDX_Text(pDX, 1038, e.m_strYear);
  DDX_Text(pDX, 1043, e.m_strMonth);
  DDX_Text(pDX, 1053, e.m_strDay);
  DDX_Text(pDX, 1041, e.m_strPageFrom);
  DDX_Text(pDX, 1042, e.m_strPageTo);
  DDX_Check(pDX, 1057, e.m_bNonConsecutive);
}
