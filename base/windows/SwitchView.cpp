// Screen switching: the placeholder view and the switch document (see
// SwitchView.h).
#include "base/windows/SwitchView.h"

#include <cstring>

#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/DibDoc.h"
#include "base/windows/PanelFrames.h"

IMPLEMENT_DYNCREATE(CSwitchDoc, CDocument)
IMPLEMENT_DYNCREATE(CSwitchView, CView)

BEGIN_MESSAGE_MAP(CSwitchDoc, CDocument)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSwitchView, CView)
END_MESSAGE_MAP()

namespace {

CSwitchView* FirstPlaceholder(const CDocument* pDoc) {
  POSITION pos = pDoc->GetFirstViewPosition();
  while (pos != nullptr) {
    CView* pView = pDoc->GetNextView(pos);
    if (pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CSwitchView))) return static_cast<CSwitchView*>(pView);
  }
  return nullptr;
}

// A class the frame can build a view from.
bool IsCreatableViewClass(const CRuntimeClass* pClass) {
  return pClass != nullptr && pClass->m_pfnCreateObject != nullptr && pClass->IsDerivedFrom(RUNTIME_CLASS(CView));
}

// The name of a full-width screen, by its view class; null for the views
// that name their frames themselves. (The login view is the class
// network's: known here by its class name only.)
const char* ScreenTitle(const CRuntimeClass* pClass) {
  struct Row {
    const char* className;
    const char* title;
  };
  static const Row rows[] = {{"CIntroView", "Opening Screen"},
                             {"CLoginView", "Login"},
                             {"CDeskView", "Desktop"},
                             {"CPickAss", "Writing Assignments"}};
  for (const Row& row : rows)
    if (std::strcmp(pClass->m_lpszClassName, row.className) == 0) return row.title;
  return nullptr;
}

}  // namespace

void CSwitchDoc::Serialize(CArchive&) {}

void CSwitchDoc::SwitchView(BOOL bLock) {
  CSwitchView* pPlaceholder = FirstPlaceholder(this);
  if (pPlaceholder == nullptr) return;
  CFrameWnd* pFrame = pPlaceholder->GetParentFrame();
  if (pFrame == nullptr) return;

  CShellApp* pApp = GetShellApp();
  CRuntimeClass* pViewClass = pApp != nullptr ? pApp->m_pNextViewClass : nullptr;
  if (!IsCreatableViewClass(pViewClass)) {
    // Nothing to put in the placeholder's place: the new screen goes away
    // with its frame before anything of the current screen has changed.
    OnCloseDocument();
    return;
  }

  CNavigatorLink* pNavigator = GetNavigator();
  const bool bNavigator = pNavigator != nullptr;
  if (bNavigator) {
    pNavigator->Window()->UpdateWindow();
    pApp->OnIdle(0);
    pNavigator->RefreshButtons();
  }
  if (bLock) pFrame->LockWindowUpdate();

  CView* pActive = pFrame->GetActiveView();
  if (pActive != nullptr && pActive->IsKindOf(RUNTIME_CLASS(CSwitchView))) {
    auto* pCaptured = static_cast<CSwitchView*>(pActive);
    g_nStageGroup = pCaptured->m_nStageGroup;
    g_nStage = pCaptured->m_nStage;
  }

  // The document must survive the moment it has no view.
  const BOOL bAutoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  pFrame->SetActiveView(nullptr, TRUE);
  CRect rect;
  pPlaceholder->GetWindowRect(&rect);
  pPlaceholder->DestroyWindow();

  CCreateContext context;
  context.m_pNewViewClass = pViewClass;
  context.m_pCurrentDoc = this;
  auto* pNew = static_cast<CView*>(pFrame->CreateView(&context, AFX_IDW_PANE_FIRST));
  m_bAutoDelete = bAutoDelete;
  if (pNew == nullptr) {
    if (bLock) pFrame->UnlockWindowUpdate();
    // The half-built screen closes; the one below it becomes active again.
    // The frame has no view left through which the document would find
    // it, so it goes by itself.
    const HWND hFrame = pFrame->m_hWnd;
    OnCloseDocument();  // deletes this document
    if (::IsWindow(hFrame)) pFrame->DestroyWindow();
    return;
  }

  // The full-width screens have no caption, but their frame carries the
  // screen's name as its window text for the Window menu's list of open
  // windows; the stage screens' views title their frames themselves.
  if (const char* title = ScreenTitle(pViewClass)) pFrame->SetWindowText(title);
  pFrame->ScreenToClient(&rect);
  pNew->MoveWindow(&rect, FALSE);
  pFrame->InitialUpdateFrame(this, TRUE);
  pFrame->SetActiveView(pNew, TRUE);
  pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  if (bLock) {
    pFrame->UnlockWindowUpdate();
    // The navigator's buttons were drawn above; no second repaint of them.
    CWnd* pNavigatorWnd = bNavigator ? pNavigator->Window() : nullptr;
    if (pNavigatorWnd != nullptr && ::IsWindow(pNavigatorWnd->m_hWnd)) pNavigatorWnd->ValidateRect(nullptr);
  }
}

CSwitchView::CSwitchView() : m_nStageGroup(g_nStageGroup), m_nStage(g_nStage) {}

void CSwitchView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (CFrameWnd* pFrame = GetParentFrame()) pFrame->PostMessage(WM_SWITCH_VIEW, 0, 0);
}

void CSwitchView::OnDraw(CDC*) {}

LRESULT SwitchFrameView(CFrameWnd* pFrame) {
  CView* pView = pFrame->GetActiveView();
  if (pView == nullptr || !pView->IsKindOf(RUNTIME_CLASS(CSwitchView))) return 0;
  CDocument* pDoc = pFrame->GetActiveDocument();
  if (pDoc != nullptr && pDoc->IsKindOf(RUNTIME_CLASS(CSwitchDoc))) static_cast<CSwitchDoc*>(pDoc)->SwitchView(TRUE);
  return 0;
}
