// The film form (see Film.h).
#include "bibliography/windows/Film.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Ties the controls of the film dialog to the document's m_film fields; the framework runs the one
// exchange list in both directions, to fill the controls and to read them back.
IMPLEMENT_DYNCREATE(CFilm, CEFormView)

CFilm::CFilm() : CEFormView(IDD_BIB_FILM) {}

void CFilm::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_film;
  DDX_Text(pDX, IDC_BIB_ITEM_TITLE, e.m_strTitle);
  // The zero-based index of the checked button; IsFormChanged matches it with GetMedium() - 1, so
  // button order matters.
  DDX_Radio(pDX, IDC_BIB_MEDIUM, e.m_nMedium);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_PUBLISHER, e.m_strPublisher);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  ExchangeRows(pDX, kProducerLastIds, kProducerFirstIds, e.m_strProducerLast, e.m_strProducerFirst, 2);
  ExchangeRows(pDX, kDirectorLastIds, kDirectorFirstIds, e.m_strDirectorLast, e.m_strDirectorFirst, 2);
  ExchangeRows(pDX, kPerformerLastIds, kPerformerFirstIds, e.m_strPerformerLast, e.m_strPerformerFirst, 2);
}
