// The online source form (see Online.h).
#include "bibliography/windows/Online.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(COnline, CEFormView)

COnline::COnline() : CEFormView(IDD_BIB_ONLINE) {}

void COnline::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_online;
  DDX_Text(pDX, 1012, e.m_strTitle);
  DDX_Text(pDX, 1013, e.m_strSourceName);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, 1039, e.m_strVolume);
  DDX_Text(pDX, 1040, e.m_strIssue);
  DDX_Text(pDX, 1038, e.m_strYear);
  DDX_Text(pDX, 1043, e.m_strMonth);
  DDX_Text(pDX, 1053, e.m_strDay);
  DDX_Text(pDX, 1041, e.m_strService);
  DDX_Text(pDX, 1045, e.m_strPath);
  DDX_Text(pDX, 1042, e.m_strAccessYear);
  DDX_Text(pDX, 1044, e.m_strAccessMonth);
  DDX_Text(pDX, 1054, e.m_strAccessDay);
}
