// The television or radio program form (see TVRadio.h).
#include "bibliography/windows/TVRadio.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CTVRadio, CEFormView)

CTVRadio::CTVRadio() : CEFormView(IDD_BIB_TV_RADIO) {}

void CTVRadio::DoDataExchange(CDataExchange* pDX) {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;  // a form without a document exchanges nothing
  auto& e = pDoc->m_tvRadio;
  DDX_Text(pDX, 1012, e.m_strTitle);
  DDX_Text(pDX, 1013, e.m_strEpisode);
  ExchangeRows(pDX, kAuthorLastIds, kAuthorFirstIds, e.m_strAuthorLast, e.m_strAuthorFirst, 4);
  DDX_Text(pDX, 1036, e.m_strNetwork);
  DDX_Text(pDX, 1039, e.m_strLocalStation);
  DDX_Text(pDX, 1037, e.m_strCity);
  DDX_Text(pDX, 1038, e.m_strYear);
  DDX_Text(pDX, 1043, e.m_strMonth);
  DDX_Text(pDX, 1053, e.m_strDay);
  ExchangeRows(pDX, kProducerLastIds, kProducerFirstIds, e.m_strProducerLast, e.m_strProducerFirst, 2);
  ExchangeRows(pDX, kDirectorLastIds, kDirectorFirstIds, e.m_strDirectorLast, e.m_strDirectorFirst, 2);
  ExchangeRows(pDX, kPerformerLastIds, kPerformerFirstIds, e.m_strPerformerLast, e.m_strPerformerFirst, 2);
}
