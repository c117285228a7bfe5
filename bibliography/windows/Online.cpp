// The online source form (see Online.h).
#include "bibliography/windows/Online.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Binds the online source form to the document's m_online. The same calls fill the controls from
// the fields or read them back, depending on the direction in pDX.
IMPLEMENT_DYNCREATE(COnline, CEFormView)

COnline::COnline() : CEFormView(IDD_BIB_ONLINE) {}

void COnline::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_online;
  DDX_Text(pDX, IDC_BIB_ITEM_TITLE, e.m_strTitle);
  DDX_Text(pDX, IDC_BIB_SOURCE_NAME, e.m_strSourceName);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_ISSUE_VOLUME, e.m_strVolume);
  DDX_Text(pDX, IDC_BIB_ISSUE, e.m_strIssue);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  DDX_Text(pDX, IDC_BIB_MONTH, e.m_strMonth);
  DDX_Text(pDX, IDC_BIB_DAY, e.m_strDay);
  DDX_Text(pDX, IDC_BIB_SERVICE, e.m_strService);
  DDX_Text(pDX, IDC_BIB_PATH, e.m_strPath);
  // The access date has three fields of its own, separate from the date above, so each control id
  // must stay paired with its own group.
  DDX_Text(pDX, IDC_BIB_ACCESS_YEAR, e.m_strAccessYear);
  DDX_Text(pDX, IDC_BIB_ACCESS_MONTH, e.m_strAccessMonth);
  DDX_Text(pDX, IDC_BIB_ACCESS_DAY, e.m_strAccessDay);
}
