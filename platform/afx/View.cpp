// CView: joining the document at creation, painting through OnDraw,
// activation, the printing sequence and command routing to the document.
#include "platform/afx/View.h"

#include "platform/afx/Document.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/win32/gdi/printer.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

CView::~CView() {
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    AfxRegisterFrameworkClasses();
    cs.lpszClass = AFX_FRAMEORVIEW_CLASS;
  }
  cs.style |= WS_CLIPSIBLINGS;
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != nullptr && pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
  // Views live on the heap and go with their windows (leaving the document
  // first, which may close an auto-delete document with no views left).
  delete this;
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (pInfo == nullptr) return;
  if (pDC != nullptr) pDC->m_bPrinting = TRUE;
  // A document whose length was never given is one page long.
  if (pInfo->GetMaxPage() == AFX_PRINT_UNKNOWN_MAX_PAGE) pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  // The view becoming active takes the focus unless a child of it has it.
  if (bActivate && pActivateView == this) {
    HWND hFocus = ::GetFocus();
    if (hFocus != m_hWnd && !::IsChild(m_hWnd, hFocus)) ::SetFocus(m_hWnd);
  }
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
  // A click makes this view its frame's active view.
  CFrameWnd* pFrame = GetParentFrame();
  if (pFrame != nullptr && pFrame->GetActiveView() != this) pFrame->SetActiveView(this);
  return nResult;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

// ---- Printing -------------------------------------------------------------------
BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return FALSE;
  PRINTDLG& pd = pInfo->m_pPD->m_pd;
  if (pd.nMaxPage < pd.nMinPage) pd.nMaxPage = pd.nMinPage;
  pd.nFromPage = pd.nMinPage;
  pd.nToPage = pd.nMaxPage;
  if (pInfo->m_bDirect || pInfo->m_bPreview) {
    // No dialog: the application's printer as it stands.
    if (pd.hDC == nullptr) {
      if (!pApp->GetPrinterDeviceDefaults(&pd)) return FALSE;
      pInfo->m_pPD->m_hLentDevMode_ = pd.hDevMode;
      pInfo->m_pPD->m_hLentDevNames_ = pd.hDevNames;
      if (pInfo->m_pPD->CreatePrinterDC() == nullptr) return FALSE;
    }
  } else {
    if (pApp->DoPrintDialog(pInfo->m_pPD) != IDOK) return FALSE;
    if (pd.hDC == nullptr) return FALSE;
  }
  // All pages unless the user chose a range.
  if (!(pd.Flags & PD_PAGENUMS)) {
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
  }
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* pMsg = GetCurrentMessage();
  if (pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT) info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info)) return;
  // The printing takes the dialog's DC; it is deleted with dcPrint.
  CDC dcPrint;
  dcPrint.Attach(info.m_pPD->m_pd.hDC);
  info.m_pPD->m_pd.hDC = nullptr;
  if (dcPrint.m_hDC == nullptr) return;
  dcPrint.m_bPrinting = TRUE;
  OnBeginPrinting(&dcPrint, &info);

  DOCINFOA di{};
  di.cbSize = sizeof di;
  CString title = m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
  di.lpszDocName = title;
  if (::StartDocA(dcPrint.m_hDC, &di) <= 0) {
    OnEndPrinting(&dcPrint, &info);
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
    return;
  }
  BOOL bError = FALSE;
  UINT nFrom = info.GetFromPage(), nTo = info.GetToPage();
  for (info.m_nCurPage = nFrom; info.m_nCurPage <= nTo; ++info.m_nCurPage) {
    // The whole printable area in logical units, before the view adjusts it.
    info.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
    OnPrepareDC(&dcPrint, &info);
    if (!info.m_bContinuePrinting) break;
    dcPrint.DPtoLP(&info.m_rectDraw);
    if (::StartPage(dcPrint.m_hDC) <= 0) {
      bError = TRUE;
      break;
    }
    OnPrint(&dcPrint, &info);
    if (::EndPage(dcPrint.m_hDC) <= 0) {
      bError = TRUE;
      break;
    }
  }
  if (bError) ::AbortDoc(dcPrint.m_hDC);
  else ::EndDoc(dcPrint.m_hDC);
  OnEndPrinting(&dcPrint, &info);
}

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()
