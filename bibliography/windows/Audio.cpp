// The audio recording form (see Audio.h).
#include "bibliography/windows/Audio.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CAudio, CEFormView)

CAudio::CAudio() : CEFormView(IDD_BIB_AUDIO) {}

void CAudio::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  // A reference, so that saving writes straight into the document's fields.
  auto& e = pDoc->m_audio;
  DDX_Text(pDX, IDC_BIB_ITEM_TITLE, e.m_strTitle);
  DDX_Text(pDX, IDC_BIB_SELECTION, e.m_strSelection);
  // DDX_Radio exchanges the zero-based place of the chosen button in its group, or -1 for none, so
  // reordering the buttons changes what the number means.
  DDX_Radio(pDX, IDC_BIB_MEDIUM, e.m_nMedium);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_PUBLISHER, e.m_strPublisher);
  DDX_Text(pDX, IDC_BIB_CITY, e.m_strCity);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
}
