// The other source, typed in its final form form (see OtherVw.h).
#include "bibliography/windows/OtherVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(COtherVw, CEFormView)

COtherVw::COtherVw() : CEFormView(IDD_BIB_OTHER) {}

void COtherVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_other;
  DDX_Text(pDX, IDC_BIB_TEXT, e.m_strText);
}
