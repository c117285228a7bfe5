// The television or radio program form (see TVRadio.h).
#include "bibliography/windows/TVRadio.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Links the program form to the document's m_tvRadio, in the direction pDX sets; the view holds no
// field of its own.
IMPLEMENT_DYNCREATE(CTVRadio, CEFormView)

CTVRadio::CTVRadio() : CEFormView(IDD_BIB_TV_RADIO) {}

void CTVRadio::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_tvRadio;
  DDX_Text(pDX, IDC_BIB_ITEM_TITLE, e.m_strTitle);
  DDX_Text(pDX, IDC_BIB_EPISODE, e.m_strEpisode);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, IDC_BIB_NETWORK, e.m_strNetwork);
  DDX_Text(pDX, IDC_BIB_LOCAL_STATION, e.m_strLocalStation);
  DDX_Text(pDX, IDC_BIB_CITY, e.m_strCity);
  DDX_Text(pDX, IDC_BIB_YEAR, e.m_strYear);
  DDX_Text(pDX, IDC_BIB_MONTH, e.m_strMonth);
  DDX_Text(pDX, IDC_BIB_DAY, e.m_strDay);
  // Two rows for each of these roles, against four for authors. A further name in the record has
  // no control here; StorePeopleRows carries it over from the old contributor list, so it survives
  // a save.
  ExchangeRows(pDX, kProducerLastIds, kProducerFirstIds, e.m_strProducerLast, e.m_strProducerFirst, 2);
  ExchangeRows(pDX, kDirectorLastIds, kDirectorFirstIds, e.m_strDirectorLast, e.m_strDirectorFirst, 2);
  ExchangeRows(pDX, kPerformerLastIds, kPerformerFirstIds, e.m_strPerformerLast, e.m_strPerformerFirst, 2);
}
