// The sample framework program of the tests.
#include "platform/afx/tests/ui/SampleApp.h"

#include "platform/win32/kernel/clock.h"

// Templates and CreateView make these classes from their runtime class, which takes DYNCREATE.
// CLockSplit is a plain member of CSplitFrame, so DYNAMIC is enough for it.
IMPLEMENT_DYNCREATE(CSwitchDoc, CDocument)
IMPLEMENT_DYNCREATE(CSwitchView, CView)
IMPLEMENT_DYNCREATE(CIntroView, CView)
IMPLEMENT_DYNCREATE(CDeskView, CIntroView)
IMPLEMENT_DYNCREATE(CPalWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CTextDoc, CDocument)
IMPLEMENT_DYNCREATE(CTextView, CView)
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNAMIC(CLockSplit, CSplitterWnd)
IMPLEMENT_DYNCREATE(CSplitFrame, CMDIChildWnd)

void CSwitchDoc::SwitchView(BOOL bLock) {
  // The document's first placeholder is replaced by a view of the class the
  // application names now, in the same frame and on the same rectangle.
  CSwitchView* pOld = nullptr;
  POSITION pos = GetFirstViewPosition();
  while (pos != nullptr && pOld == nullptr) {
    CView* p = GetNextView(pos);
    if (p->IsKindOf(RUNTIME_CLASS(CSwitchView))) pOld = static_cast<CSwitchView*>(p);
  }
  // Without a placeholder there is nothing to replace, so calling again after a switch to a real
  // screen changes nothing.
  if (pOld == nullptr) return;
  CFrameWnd* pFrame = pOld->GetParentFrame();
  if (pFrame == nullptr) return;
  // Holds back painting while the frame has no view; both ways out below must unlock it.
  if (bLock) pFrame->LockWindowUpdate();
  BOOL bAutoDelete = m_bAutoDelete;
  // A document with m_bAutoDelete set deletes itself when its last view goes. Destroying the
  // placeholder would do that here, while this method still needs the document.
  m_bAutoDelete = FALSE;
  CView* pActive = pFrame->GetActiveView();
  // The frame must not keep a pointer to the view about to be destroyed, so the active view is
  // read first and then cleared.
  pFrame->SetActiveView(nullptr, TRUE);
  CRect rc;
  CView* pDoomed = pActive != nullptr ? pActive : pOld;
  // Taken while the window still exists, in screen coordinates; it is converted to the frame's
  // client area before the new view is moved there.
  pDoomed->GetWindowRect(&rc);
  // A CView deletes its object along with its window, so pDoomed must not be used from here on.
  pDoomed->DestroyWindow();
  CCreateContext context;
  // Read at the moment of the switch, so the application must have named the class before the
  // posted message is handled.
  context.m_pNewViewClass = SampleApp()->m_pNextViewClass;
  context.m_pCurrentDoc = this;
  // AFX_IDW_PANE_FIRST is the id by which a frame finds its main pane when it lays itself out.
  auto* pNew = static_cast<CView*>(pFrame->CreateView(&context, AFX_IDW_PANE_FIRST));
  // Restored before the failure branch, so that closing the document there can delete it as usual.
  m_bAutoDelete = bAutoDelete;
  if (pNew == nullptr) {
    // No view could be made: the new frame closes, the old screen stays.
    if (bLock) pFrame->UnlockWindowUpdate();
    // The document may be gone after this call, so the method returns without touching a member;
    // the frame is unlocked beforehand for the same reason.
    OnCloseDocument();
    return;
  }
  pFrame->ScreenToClient(&rc);
  pNew->MoveWindow(&rc, FALSE);
  // CreateView does not call OnInitialUpdate; this does, once the view has its final size.
  pFrame->InitialUpdateFrame(this, TRUE);
  pFrame->SetActiveView(pNew, TRUE);
  pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  if (bLock) pFrame->UnlockWindowUpdate();
}

void CSwitchView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // Posted, not sent: the switch destroys this view, which must not happen while its own
  // OnInitialUpdate is still running.
  GetParentFrame()->PostMessage(WM_SWITCH_VIEW, 0, 0);
}

void CIntroView::OnDraw(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, RGB(0, 128, 0));
}

LRESULT CPalWnd::OnSwitchView(WPARAM, LPARAM) {
  CView* pView = GetActiveView();
  // By the time the posted message arrives another view may be active. The check also supports the
  // cast below, as the desk template pairs CSwitchView with CSwitchDoc.
  if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CSwitchView)))
    static_cast<CSwitchDoc*>(GetActiveDocument())->SwitchView(TRUE);
  return 0;
}

BEGIN_MESSAGE_MAP(CPalWnd, CMDIChildWnd)
  ON_MESSAGE(WM_SWITCH_VIEW, OnSwitchView)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTextDoc, CDocument)
  ON_COMMAND(ID_DOC_CMD, OnDocCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTextView, CView)
  ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
END_MESSAGE_MAP()

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // Returning -1 from OnCreate makes the creation of the window fail, so LoadFrame fails and
  // InitInstance returns FALSE.
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  static const UINT indicators[] = {ID_SEPARATOR};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1)) return -1;
  // Ctrl+B sends the command its update handler may block.
  ACCEL accel{FCONTROL | FVIRTKEY, 'B', ID_BLOCKED_CMD};
  m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
  return 0;
}

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_FRAME_CMD, OnFrameCmd)
  ON_COMMAND(ID_BLOCKED_CMD, OnBlockedCmd)
  ON_UPDATE_COMMAND_UI(ID_BLOCKED_CMD, OnUpdateBlockedCmd)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_LESSON, OnUpdateLesson)
END_MESSAGE_MAP()

void CLockSplit::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (m_bLocked) return;  // no default processing: no tracking starts
  CSplitterWnd::OnLButtonDown(nFlags, pt);
}
void CLockSplit::OnMouseMove(UINT nFlags, CPoint pt) {
  if (m_bLocked) {
    // Calls CWnd directly, passing over CSplitterWnd, whose handling would react to the mouse over
    // the bar.
    CWnd::OnMouseMove(nFlags, pt);
    return;
  }
  CSplitterWnd::OnMouseMove(nFlags, pt);
}
BOOL CLockSplit::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Likewise, so a locked bar does not show the splitter's resize cursor.
  if (m_bLocked) return CWnd::OnSetCursor(pWnd, nHitTest, message);
  return CSplitterWnd::OnSetCursor(pWnd, nHitTest, message);
}

BEGIN_MESSAGE_MAP(CLockSplit, CSplitterWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CSplitFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // The base is not called, so the panes' classes come from here and not from the template.
  // pContext carries the document, to which both views attach. A static splitter needs a view in
  // each pane, and FALSE stops the creation of the frame.
  if (!m_wndSplit.CreateStatic(this, 1, 2)) return FALSE;
  if (!m_wndSplit.CreateView(0, 0, RUNTIME_CLASS(CTextView), CSize(100, 100), pContext)) return FALSE;
  if (!m_wndSplit.CreateView(0, 1, RUNTIME_CLASS(CIntroView), CSize(100, 100), pContext)) return FALSE;
  return TRUE;
}

BOOL CSampleApp::InitInstance() {
  // AddDocTemplate hands the template to the application, which deletes it; the member is just a
  // shortcut for the tests.
  m_pDeskTemplate = new CMultiDocTemplate(IDR_DESK, RUNTIME_CLASS(CSwitchDoc), RUNTIME_CLASS(CPalWnd),
                                          RUNTIME_CLASS(CSwitchView));
  AddDocTemplate(m_pDeskTemplate);
  m_pTextTemplate = new CMultiDocTemplate(IDR_TEXT, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CMDIChildWnd),
                                          RUNTIME_CLASS(CTextView));
  AddDocTemplate(m_pTextTemplate);
  m_pSplitTemplate = new CMultiDocTemplate(IDR_SPLIT, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CSplitFrame),
                                           RUNTIME_CLASS(CTextView));
  AddDocTemplate(m_pSplitTemplate);
  auto* pMainFrame = new CMainFrame;
  if (!pMainFrame->LoadFrame(IDR_MAINFRAME)) return FALSE;
  m_pMainWnd = pMainFrame;
  // A fixed place and size keep window coordinates the same from run to run.
  pMainFrame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER);
  pMainFrame->ShowWindow(SW_SHOW);
  pMainFrame->UpdateWindow();
  return TRUE;
}

BOOL CSampleApp::OnIdle(LONG lCount) {
  m_idleCounts.push_back(lCount);
  BOOL bMore = CWinApp::OnIdle(lCount);
  // Counts start at 0, so this is the second pass of an idle run. The clock moves after the base
  // has done its work, and the amount is cleared so that it moves once per request.
  if (lCount == 1 && m_nAdvanceAfterIdle != 0) {
    KernelAdvanceClock(m_nAdvanceAfterIdle);
    m_nAdvanceAfterIdle = 0;
  }
  return bMore;
}

BOOL CSampleApp::IsIdleMessage(MSG* pMsg) {
  // FALSE keeps a timer message from starting a new round of idle passes, which would add to
  // m_idleCounts.
  if (pMsg->message == WM_TIMER && !m_bTimerIsIdle) return FALSE;
  return CWinApp::IsIdleMessage(pMsg);
}

CView* CSampleApp::OpenWithNewTemplate(UINT nIDResource, CRuntimeClass* pViewClass, CRuntimeClass* pFrameClass) {
  auto* pTemplate = new CMultiDocTemplate(nIDResource, RUNTIME_CLASS(CTextDoc),
                                          pFrameClass != nullptr ? pFrameClass : RUNTIME_CLASS(CMDIChildWnd), pViewClass);
  // The template stays registered, so each call adds one more to the application's list.
  AddDocTemplate(pTemplate);
  CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
  if (pDoc == nullptr) return nullptr;
  POSITION pos = pDoc->GetFirstViewPosition();
  return pos != nullptr ? pDoc->GetNextView(pos) : nullptr;
}
