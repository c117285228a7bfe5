// The part of a book form (see PartVw.h).
#include "bibliography/windows/PartVw.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Exchanges the part-of-a-book form with the document's m_partOfBook in the direction pDX gives.
// EditionField hands out the address of the same edition text that the exchange uses, so both work
// on one string.
IMPLEMENT_DYNCREATE(CPartVw, CEFormView)

CPartVw::CPartVw() : CEFormView(IDD_BIB_PART_OF_BOOK) {}

void CPartVw::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_partOfBook;
  DDX_Text(pDX, IDC_BIB_PART_TITLE, e.m_strTitle);
  DDX_Text(pDX, IDC_BIB_TITLE, e.m_strBookTitle);
  DDX_Text(pDX, IDC_BIB_SERIES, e.m_strSeries);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  // The part's authors and the book's authors are separate groups; StoreBookNames files the latter
  // as contributors with the author role.
  ExchangeRows(pDX, kBookAuthorLastIds, kBookAuthorFirstIds, e.m_strBookAuthorLast, e.m_strBookAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_PUBLISHER, e.m_strPublisher);
  DDX_Text(pDX, IDC_BIB_CITY, e.m_strCity);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  DDX_Text(pDX, IDC_BIB_VOLUME, e.m_strVolume);
  DDX_Text(pDX, IDC_BIB_VOLUMES, e.m_strVolumeCount);
  ExchangeEdition(pDX, e.m_strEdition, e.m_bRevisedEdition);
  DDX_Text(pDX, IDC_BIB_PAGE_FROM, e.m_strPageFrom);
  DDX_Text(pDX, IDC_BIB_PAGE_TO, e.m_strPageTo);
  // DDX_Radio stores the zero-based position of the chosen button in its group, or -1 when none is
  // chosen.
  DDX_Radio(pDX, IDC_BIB_MEDIUM, e.m_nMedium);
  ExchangeRows(pDX, kEditorLastIds, kEditorFirstIds, e.m_strEditorLast, e.m_strEditorFirst, 4);
  ExchangeRows(pDX, kTranslatorLastIds, kTranslatorFirstIds, e.m_strTranslatorLast, e.m_strTranslatorFirst, 4);
}

CString* CPartVw::EditionField() {
  CBibDoc* pDoc = GetBibDoc();
  return pDoc != nullptr ? &pDoc->m_partOfBook.m_strEdition : nullptr;
}
