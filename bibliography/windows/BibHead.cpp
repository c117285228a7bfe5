// The header pane (see BibHead.h).
#include "bibliography/windows/BibHead.h"

#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/BibSplit.h"
#include "resources/resource.h"

// Shows the position, count, title and selection of the document's current source and turns the
// header's buttons into commands. Next and Prev run through Move, which commits the old source
// before it steps and then refreshes both panes; the other buttons hand over to the frame. The
// values live in CBibDoc and DoDataExchange copies them both ways, so a change in the document
// must be pushed out with UpdateData(FALSE) before the next UpdateData(TRUE) reads the old control
// text back.
IMPLEMENT_DYNCREATE(CBibHead, CFormView)

BEGIN_MESSAGE_MAP(CBibHead, CFormView)
  ON_BN_CLICKED(ID_BIB_NEXT, OnNext)
  ON_BN_CLICKED(ID_BIB_PREVIOUS, OnPrevious)
  ON_BN_CLICKED(IDC_BIB_CLOSE, OnClose)
  ON_BN_CLICKED(ID_BIB_ADD_SOURCE, OnAddSource)
  ON_BN_CLICKED(ID_BIB_DELETE_SOURCE, OnDeleteSource)
  ON_BN_CLICKED(ID_BIB_VIEW_NOTECARD, OnViewNotecard)
  ON_BN_CLICKED(ID_BIB_CHANGE_SOURCE, OnChangeInformation)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {
}  // namespace

CBibHead::CBibHead() : CFormView(IDD_BIB_HEAD) {}

CBibDoc* CBibHead::GetBibDoc() const { return dynamic_cast<CBibDoc*>(m_pDocument); }

CBibSplit* CBibHead::GetSplitFrame() const {
  // The header's parent is the splitter; the splitter's parent the frame.
  CWnd* pSplitter = GetParent();
  return pSplitter != nullptr ? dynamic_cast<CBibSplit*>(pSplitter->GetParent()) : nullptr;
}

void CBibHead::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;
  DDX_Check(pDX, IDC_BIB_SELECTED, pDoc->m_bSelected);
  DDX_Text(pDX, IDC_BIB_TITLE_GROUP, pDoc->m_strEntryTitle);
  DDX_Text(pDX, IDC_BIB_POSITION, pDoc->m_nPosition);
  DDX_Text(pDX, IDC_BIB_COUNT, pDoc->m_nSourceCount);
  if (!pDX->m_bSaveAndValidate) {
    // The group box's caption changes length: its band is redrawn whole.
    if (CWnd* pGroup = GetDlgItem(IDC_BIB_TITLE_GROUP)) {
      // GetWindowRect answers in screen coordinates while InvalidateRect wants client ones. The
      // band is erased as well, or the tail of a longer old title would stay visible.
      CRect rc;
      pGroup->GetWindowRect(&rc);
      ScreenToClient(&rc);
      InvalidateRect(&rc, TRUE);
      pGroup->Invalidate();
    }
  }
}

void CBibHead::OnInitialUpdate() {
  // Title and fields are filled before the base call, because the base class makes the first
  // transfer to the controls there.
  if (CBibDoc* pDoc = GetBibDoc()) {
    pDoc->UpdateEntryTitle();
    pDoc->LoadRecordIntoForm();
  }
  UpdateNavigationButtons();
  CFormView::OnInitialUpdate();
  if (CWnd* pChange = GetDlgItem(ID_BIB_CHANGE_SOURCE)) pChange->EnableWindow(FALSE);
  if (CBibSplit* pFrame = GetSplitFrame()) pFrame->ShowPanesForDocument();
}

void CBibHead::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate && pActivateView == this)
    if (CBibDoc* pDoc = GetBibDoc()) pDoc->MakeStoreCurrent();
  CFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  // CBibSplit::OnSetMessageString swaps this idle message for the window's own hint and passes it
  // to the main window.
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

void CBibHead::UpdateNavigationButtons() {
  CBibDoc* pDoc = GetBibDoc();
  if (pDoc == nullptr) return;
  // Positions count from 1: at 3 of 3 Next is greyed and Prev enabled, at 0 of 0 both are greyed.
  if (CWnd* pNext = GetDlgItem(ID_BIB_NEXT)) pNext->EnableWindow(pDoc->m_nPosition < pDoc->m_nSourceCount);
  if (CWnd* pPrev = GetDlgItem(ID_BIB_PREVIOUS)) pPrev->EnableWindow(pDoc->m_nPosition > 1);
}

void CBibHead::ShowFormButtons() {
  if (CWnd* p = GetDlgItem(ID_BIB_CHANGE_SOURCE)) p->EnableWindow(FALSE);
  if (CWnd* p = GetDlgItem(ID_BIB_VIEW_NOTECARD)) p->EnableWindow(TRUE);
}

void CBibHead::ShowNotecardButtons() {
  if (CWnd* p = GetDlgItem(ID_BIB_CHANGE_SOURCE)) p->EnableWindow(TRUE);
  if (CWnd* p = GetDlgItem(ID_BIB_VIEW_NOTECARD)) p->EnableWindow(FALSE);
}

void CBibHead::Move(bool forward) {
  CBibDoc* pDoc = GetBibDoc();
  CBibSplit* pFrame = GetSplitFrame();
  if (pDoc == nullptr || pFrame == nullptr) return;
  // Both panes are read and committed while the old source is still current; after the step the
  // same input would go to the wrong record.
  UpdateData(TRUE);
  pFrame->UpdateFormData(TRUE);
  pDoc->CommitCurrentSource();
  if (forward) {
    pDoc->MoveNext();
  } else {
    pDoc->MovePrevious();
  }
  pDoc->UpdateEntryTitle();
  pDoc->LoadRecordIntoForm();
  if (pFrame->IsNotecardShown()) {
    pFrame->ShowCitation();
  } else {
    // The form must fit the new kind before UpdateFormData(FALSE) fills it, as a step may lead
    // from a book to a film.
    pFrame->ShowFormForKind();
  }
  UpdateData(FALSE);
  pFrame->UpdateFormData(FALSE);
  UpdateNavigationButtons();
}

void CBibHead::OnNext() { Move(true); }
void CBibHead::OnPrevious() { Move(false); }

void CBibHead::OnClose() {
  CBibDoc* pDoc = GetBibDoc();
  CBibSplit* pFrame = GetSplitFrame();
  if (pDoc != nullptr && pDoc->m_pCurrentSource != nullptr && pFrame != nullptr) pFrame->UpdateFormData(TRUE);
  // Posted, so that this button handler has returned before the window closes;
  // CBibSplit::OnSysCommand commits the source on the way.
  if (pFrame != nullptr) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CBibHead::OnAddSource() {
  if (CBibSplit* pFrame = GetSplitFrame()) pFrame->OnAddSource();
}
void CBibHead::OnDeleteSource() {
  if (CBibSplit* pFrame = GetSplitFrame()) pFrame->OnDeleteSource();
}
void CBibHead::OnViewNotecard() {
  if (CBibSplit* pFrame = GetSplitFrame()) pFrame->OnViewNotecard();
}
void CBibHead::OnChangeInformation() {
  if (CBibSplit* pFrame = GetSplitFrame()) pFrame->OnChangeInformation();
}

void CBibHead::OnKillFocus(CWnd* pNewWnd) { CFormView::OnKillFocus(pNewWnd); }
