// The journal article form (see JourVw.h).
#include "bibliography/windows/JourVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Ties the journal form's controls to the document's m_journal fields, in both directions through
// one exchange list; IsFormChanged then compares those fields with the record.
IMPLEMENT_DYNCREATE(CJourVw, CEFormView)

CJourVw::CJourVw() : CEFormView(IDD_BIB_JOURNAL) {}

void CJourVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_journal;
  DDX_Text(pDX, IDC_BIB_ITEM_TITLE, e.m_strTitle);
  DDX_Text(pDX, IDC_BIB_JOURNAL, e.m_strJournal);
  DDX_Text(pDX, IDC_BIB_JOURNAL_SERIES, e.m_strSeries);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  // Despite its name this control carries the volume; the issue has its own, so the two must not
  // be swapped.
  DDX_Text(pDX, IDC_BIB_ISSUE_VOLUME, e.m_strVolume);
  DDX_Text(pDX, IDC_BIB_ISSUE, e.m_strIssue);
  DDX_Text(pDX, IDC_BIB_PAGE_FROM, e.m_strPageFrom);
  DDX_Text(pDX, IDC_BIB_PAGE_TO, e.m_strPageTo);
}
