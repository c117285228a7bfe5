// The banner and the hint line of the media center (see MedTopView.h).
#include "media/MedTopView.h"

#include <algorithm>

#include "media/MedDoc.h"
#include "base/windows/LockSplit.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"

namespace {

// Paints the banner and the hint line entirely from their erase handlers and, as either becomes
// active, asks the frame to refresh its idle status text. The banner's state is prepared in order:
// SetupForAssignment picks pictures, label points and text by the document's stage group, then
// OnInitialUpdate derives the text rectangle and, in a stage, may enlarge the banner's splitter
// row. Erasing tests the stage group again, so it must still agree with what was loaded. The hint
// line loads its string from the document's media kind and lays it out afresh at each erase.
constexpr int kMargin = 12;

// Draws text in a rectangle the way both strips do: black, transparent,
// the 11.9-point text font.
void DrawStripText(CDC* pDC, const CString& text, RECT rc, UINT nFormat) {
  CFont font;
  MakeMediaTextFont(font, pDC);
  CFont* pOldFont = pDC->SelectObject(&font);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->DrawText(text, &rc, nFormat);
  pDC->SetBkMode(nOldMode);
  pDC->SelectObject(pOldFont);
}

// A zero id means the table slot has not been filled, so the built-in resource id stands in.
WORD OrDefault(WORD id, UINT fallback) { return id != 0 ? id : static_cast<WORD>(fallback); }

}  // namespace

UINT MediaKindHintId(int nKind) {
  switch (nKind) {
    case MEDIA_INTERVIEWS:
      return IDS_MEDIA_INTERVIEWS_HINT;
    case MEDIA_EXAMPLES:
      return IDS_MEDIA_EXAMPLES_HINT;
    case MEDIA_SOUNDS:
      return IDS_MEDIA_SOUNDS_HINT;
    // MEDIA_PICTURES has no case of its own and lands here along with unknown values.
    default:
      return IDS_MEDIA_PICTURES_HINT;
  }
}

// ---- CMedTopView ----

IMPLEMENT_DYNCREATE(CMedTopView, CBitForm)

BEGIN_MESSAGE_MAP(CMedTopView, CBitForm)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMedTopView::CMedTopView() : CBitForm(IDD_MEDIA_BANNER) {}

CMedTopView::~CMedTopView() {
  if (m_hDibSecond != nullptr) ::GlobalFree(m_hDibSecond);
}

// Null when there is no document or it is of another class; the callers then take the stand-alone
// branch or skip the stage report.
CMedDoc* CMedTopView::GetMediaDoc() const { return dynamic_cast<CMedDoc*>(GetDocument()); }

void CMedTopView::SetupForAssignment() {
  const CMedDoc* pDoc = GetMediaDoc();
  const CShellApp* pApp = GetShellApp();
  BOOL bLoaded = TRUE;
  if (pDoc == nullptr || pDoc->m_nStageGroup == 0) {
    bLoaded = LoadBitmapResource(&m_hDib, OrDefault(g_idsStageBitmaps.idMediaBannerPictures[0], IDB_MEDIA_BANNER_ALONE));
    m_ptAlone = CPoint(kMargin, kMargin);
    m_strText.LoadString(IDS_MEDIA_ALONE_TEXT);
  } else {
    bLoaded = LoadBitmapResource(&m_hDib, OrDefault(g_idsStageBitmaps.idMediaBannerPictures[1], IDB_MEDIA_BANNER_STAGE));
    // The load stands left of &&, so the second picture is tried even when the first failed, and
    // bLoaded ends true only if both succeeded.
    bLoaded = LoadBitmapResource(&m_hDibSecond,
                                 OrDefault(g_idsStageBitmaps.idMediaBannerPictures[2], IDB_MEDIA_BANNER_STAGE2)) &&
              bLoaded;
    m_ptFirst = CPoint(kMargin, 65);
    m_ptSecond = CPoint(251, 65);
    const int n = pApp != nullptr ? pApp->m_nCurrentAssignment : 0;
    // Assignment 3 loads base + 2. Outside 1 to 8 the text is left as it was; while it is empty,
    // nothing is measured or drawn.
    if (n >= 1 && n <= 8) m_strText.LoadString(IDS_MEDIA_STAGE_TEXT_BASE + static_cast<UINT>(n - 1));
  }
  // A banner without its picture closes the media center.
  if (!bLoaded)
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CMedTopView::OnInitialUpdate() {
  // Must come before MakeRoomForStageText below, which needs the text and both label points.
  SetupForAssignment();
  CBitForm::OnInitialUpdate();
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  // The brush object has to be empty before a new brush is created in it, in case this runs more
  // than once.
  m_brWindow.DeleteObject();
  m_brWindow.CreateSolidBrush(m_crWindow);
  CRect client;
  GetClientRect(&client);
  const CMedDoc* pDoc = GetMediaDoc();
  if (pDoc == nullptr || pDoc->m_nStageGroup == 0)
    m_rcText = {client.left + kMargin, client.top + 36, client.right - kMargin, client.bottom - kMargin};
  else {
    m_rcText = {client.left + kMargin, client.top + 6, client.right - 36, client.bottom - kMargin};
    MakeRoomForStageText();
  }
}

void CMedTopView::MakeRoomForStageText() {
  if (m_strText.IsEmpty()) return;
  auto* pSplitter = dynamic_cast<CSplitterWnd*>(GetParent());
  if (pSplitter == nullptr) return;
  CRect needed(m_rcText);
  {
    CClientDC dc(this);
    CFont font;
    MakeMediaTextFont(font, &dc);
    CFont* pOldFont = dc.SelectObject(&font);
    // Uses the font, width and word breaking of the real drawing, so the lines break alike;
    // DT_CALCRECT draws nothing and only sets the size needed.
    dc.DrawText(m_strText, &needed, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    dc.SelectObject(pOldFont);
  }
  // The lowest row of the last line may touch the labels' top row (a
  // descender's tip), as the other assignments' four lines do.
  const int nLabelsTop = std::min(m_ptFirst.y, m_ptSecond.y) + 1;
  // With labels at y 65 the limit is 66. Text ending at 80 lacks 14, so the row grows by 14 and
  // the labels move to 79.
  const int nLacking = needed.bottom - nLabelsTop;
  if (nLacking <= 0) return;
  int cyNow = 0, cyMin = 0;
  pSplitter->GetRowInfo(0, cyNow, cyMin);
  pSplitter->SetRowInfo(0, cyNow + nLacking, cyMin);
  // SetRowInfo only stores the height; the panes are resized here, so the client rectangle read
  // below is the new one.
  pSplitter->RecalcLayout();
  m_ptFirst.y += nLacking;
  m_ptSecond.y += nLacking;
  CRect client;
  GetClientRect(&client);
  m_rcText.bottom = client.bottom - kMargin;
}

BOOL CMedTopView::OnEraseBkgnd(CDC* pDC) {
  // Fills the background first; run later, it would cover the pictures and text.
  const BOOL bResult = static_cast<BOOL>(Default());
  const CMedDoc* pDoc = GetMediaDoc();
  if (pDoc != nullptr && pDoc->m_nStageGroup != 0) {
    DrawDib(pDC, m_hDib, m_ptFirst.x, m_ptFirst.y);
    DrawDib(pDC, m_hDibSecond, m_ptSecond.x, m_ptSecond.y);
  } else {
    DrawDib(pDC, m_hDib, m_ptAlone.x, m_ptAlone.y);
  }
  if (!m_strText.IsEmpty()) DrawStripText(pDC, m_strText, m_rcText, DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
  return bResult;
}

HBRUSH CMedTopView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Only the dialog's own background gets this brush, which the view keeps owning.
  if (nCtlColor == CTLCOLOR_DLG && m_brWindow.m_hObject != nullptr) return m_brWindow;
  return CBitForm::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CMedTopView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // True also when the frame is activated with this view already active, so the stage is reported
  // again then.
  const bool bSelf = bActivate && pActivateView == this;
  const CMedDoc* pDoc = GetMediaDoc();
  if (bSelf && pDoc != nullptr && pDoc->m_nStageGroup != 0)
    ReportMediaStage(GetParentFrame(), pDoc->m_nStageGroup, pDoc->m_nStage);
  CBitForm::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bSelf)
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

// ---- CTextView ----

IMPLEMENT_DYNCREATE(CTextView, CView)

BEGIN_MESSAGE_MAP(CTextView, CView)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateFilePrint)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CTextView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  UpdateHint();
}

// Does not repaint: after a change of kind, the caller must also invalidate the view.
void CTextView::UpdateHint() {
  const auto* pDoc = dynamic_cast<CMedDoc*>(GetDocument());
  m_strHint.LoadString(MediaKindHintId(pDoc != nullptr ? pDoc->m_nMediaKind : MEDIA_PICTURES));
}

BOOL CTextView::OnEraseBkgnd(CDC* pDC) {
  const BOOL bResult = static_cast<BOOL>(Default());
  if (m_strHint.IsEmpty()) return bResult;
  CRect client;
  GetClientRect(&client);
  // A pane 32 rows high gives a text rectangle from 2 to 30.
  m_rcText = {client.left + 4, client.top + 2, client.right - 4, client.bottom - 2};
  // Two lines of the hint take 30 of the pane's 32 rows: the second line's
  // descenders reach into the margin below the text rectangle, so the
  // text is not clipped to it (the pane's own edges still hold it).
  DrawStripText(pDC, m_strHint, m_rcText, DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
  return bResult;
}

void CTextView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bActivate && pActivateView == this)
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

// Nothing of this pane is printed (only the stage's notepad is).
void CTextView::OnUpdateFilePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
