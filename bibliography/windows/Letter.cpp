// The letter or e-mail message form (see Letter.h).
#include "bibliography/windows/Letter.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CLetter, CEFormView)

CLetter::CLetter() : CEFormView(IDD_BIB_LETTER) {}

void CLetter::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_letter;
  DDX_Text(pDX, IDC_BIB_DOCUMENT_KIND, e.m_strKindOfDocument);
  DDX_Text(pDX, IDC_BIB_SUBJECT, e.m_strSubject);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  DDX_Text(pDX, IDC_BIB_MONTH, e.m_strMonth);
  DDX_Text(pDX, IDC_BIB_DAY, e.m_strDay);
}
