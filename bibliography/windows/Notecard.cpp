// The notecard (see Notecard.h).
#include "bibliography/windows/Notecard.h"

#include "bibliography/windows/BibDoc.h"
#include "resources/resource.h"

// Shows the current source's citation as plain text. Both view callbacks go through ShowCitation,
// which rebuilds m_strCitation from the document and then pushes it to the edit control if the
// window exists.
IMPLEMENT_DYNCREATE(CNotecard, CFormView)

namespace {
}

CNotecard::CNotecard() : CFormView(IDD_NOTECARD) {}

void CNotecard::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NOTECARD_CITATION, m_strCitation);
}

void CNotecard::ShowCitation() {
  auto* pDoc = dynamic_cast<CBibDoc*>(GetDocument());
  m_strCitation.Empty();
  DBibWorkCited* r = pDoc != nullptr ? pDoc->m_pCurrentSource : nullptr;
  if (r != nullptr) {
    CBibText citation;
    CString text = "\r\n";
    // A source of this class gets no style heading and takes the MLA route whatever the current
    // style is.
    if (r->GetClassID() == BIB_CLASS_OTHER) {
      r->FormatMLA(citation);
    } else if (CBibDoc::CitationStyle() == 1) {
      text += "MLA:\r\n";
      r->FormatMLA(citation);
    } else {
      text += "APA:\r\n";
      r->FormatAPA(citation);
    }
    citation.StripRtf();
    m_strCitation = text + citation.GetText();
  }
  if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
}

void CNotecard::OnInitialUpdate() {
  // The text is ready before the base class makes its first transfer to the controls.
  ShowCitation();
  CFormView::OnInitialUpdate();
}

void CNotecard::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  ShowCitation();
  CFormView::OnUpdate(pSender, lHint, pHint);
}
