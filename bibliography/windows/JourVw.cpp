// The journal article form (see JourVw.h).
#include "bibliography/windows/JourVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CJourVw, CEFormView)

CJourVw::CJourVw() : CEFormView(IDD_BIB_JOURNAL) {}

void CJourVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_journal;
  DDX_Text(pDX, 1012, e.m_strTitle);
  DDX_Text(pDX, 1013, e.m_strJournal);
  DDX_Text(pDX, 1014, e.m_strSeries);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, 1038, e.m_strYear);
  DDX_Text(pDX, 1039, e.m_strVolume);
  DDX_Text(pDX, 1040, e.m_strIssue);
  DDX_Text(pDX, 1041, e.m_strPageFrom);
  DDX_Text(pDX, 1042, e.m_strPageTo);
}
