// The media center's frame (see MedSplit.h).
#include "media/MedSplit.h"

#include <vector>

#include "media/MedDoc.h"
#include "media/MedRPict.h"
#include "media/MedTopView.h"
#include "media/MediaLeft.h"
#include "media/MediaPanes.h"
#include "platform/win32/help/help.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/windows/LessonRouting.h"
#include "base/windows/PanelFrames.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/DibDoc.h"
#include "base/windows/SwitchView.h"

namespace {

constexpr int kBannerHeight = 85;
constexpr int kHintHeight = 34;
// The left column is the standard frame width less this.
constexpr int kContentColumnAllowance = 212;
constexpr char kStageTitle[] = "Prewriting: Choosing a Topic";
constexpr char kAloneTitle[] = "Media Center";
// Assignment Help in the stage: one page per assignment from IDH_MEDIA_CENTER_BASE.
constexpr DWORD kHelpTopicBase = IDH_MEDIA_CENTER_BASE;
constexpr DWORD kHelpTopicStep = IDH_ASSIGNMENT_STEP;

CRuntimeClass* PaneClassOfKind(int nKind) {
  switch (nKind) {
    case MEDIA_PICTURES: return RUNTIME_CLASS(CMedRPict);
    case MEDIA_INTERVIEWS: return RUNTIME_CLASS(CMedRInterview);
    case MEDIA_EXAMPLES: return RUNTIME_CLASS(CMedRExam);
    case MEDIA_SOUNDS: return RUNTIME_CLASS(CMedRAud);
    default: return nullptr;
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CMedSplit, CMDIChildWnd)


BEGIN_MESSAGE_MAP(CMedSplit, CMDIChildWnd)
  ON_WM_WINDOWPOSCHANGING()
  ON_MESSAGE(WM_RECALC_SPLITTERS, OnRecalcSplitters)
  ON_MESSAGE(WM_REPORT_STAGE, OnReportStage)
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_COMMAND(ID_CONTEXT_HELP, OnAssignmentHelp)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

CMedSplit::~CMedSplit() {
  // The navigator hears of every media center that closes, in a stage or not.
  if (CNavigatorLink* pNavigator = GetNavigator()) pNavigator->StageFrameClosed(this);
}

BOOL CMedSplit::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CMedSplit::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  const CShellApp* pApp = GetShellApp();
  if (pApp == nullptr || pContext == nullptr) return FALSE;
  // 1. The banner over everything else.
  if (!m_wndBanner.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  if (!m_wndBanner.CreateView(0, 0, pContext->m_pNewViewClass, CSize(0, kBannerHeight), pContext)) return FALSE;
  SetActiveView(static_cast<CView*>(m_wndBanner.GetPane(0, 0)));
  // 2. The left pane beside the content column.
  if (!m_wndColumns.CreateStatic(&m_wndBanner, 1, 2, WS_CHILD | WS_VISIBLE | WS_BORDER, m_wndBanner.IdFromRowCol(1, 0)))
    return FALSE;
  if (!m_wndColumns.CreateView(0, 0, RUNTIME_CLASS(CMediaLeft),
                               CSize(pApp->m_nStdFrameWidth - kContentColumnAllowance, 0), pContext))
    return FALSE;
  // 3. The hint line over the content pane, which shows pictures first.
  if (!m_wndContent.CreateStatic(&m_wndColumns, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                 m_wndColumns.IdFromRowCol(0, 1)))
    return FALSE;
  if (!m_wndContent.CreateView(0, 0, RUNTIME_CLASS(CTextView), CSize(0, kHintHeight), pContext)) return FALSE;
  if (!m_wndContent.CreateView(1, 0, RUNTIME_CLASS(CMedRPict), CSize(0, 0), pContext)) return FALSE;
  // 4. The content pane is active; no bar moves. In the stage the left
  // pane is: its notepad takes what is typed as the stage opens, as the
  // guidelines' draft does (a kind button makes the content pane active).
  const auto* pStageDoc = dynamic_cast<CMedDoc*>(pContext->m_pCurrentDoc);
  if (pStageDoc != nullptr && pStageDoc->m_nStageGroup != 0)
    SetActiveView(static_cast<CView*>(m_wndColumns.GetPane(0, 0)));
  else
    SetActiveView(static_cast<CView*>(m_wndContent.GetPane(1, 0)));
  m_wndBanner.m_bLocked = TRUE;
  m_wndColumns.m_bLocked = TRUE;
  m_wndContent.m_bLocked = TRUE;
  // 5. The standard lesson rectangle.
  ::SetWindowPos(m_hWnd, nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                 pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  // 6. The title says which use this is.
  const auto* pDoc = dynamic_cast<CMedDoc*>(pContext->m_pCurrentDoc);
  SetWindowText(pDoc != nullptr && pDoc->m_nStageGroup != 0 ? kStageTitle : kAloneTitle);
  return TRUE;
}

namespace {

// The controls of a pane the Tab key stops at, in Tab order.
std::vector<HWND> TabStops(HWND hPane) {
  std::vector<HWND> stops;
  for (HWND h = ::GetWindow(hPane, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
    if ((::GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(h) && ::IsWindowEnabled(h))
      stops.push_back(h);
  return stops;
}

}  // namespace

BOOL CMedSplit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0 &&
      ::GetKeyState(VK_MENU) >= 0 && m_wndColumns.m_hWnd != nullptr) {
    auto* pLeft = dynamic_cast<CView*>(m_wndColumns.GetPane(0, 0));
    auto* pContent = dynamic_cast<CView*>(GetContentPane());
    const HWND hFocus = ::GetFocus();
    const bool bBack = ::GetKeyState(VK_SHIFT) < 0;
    for (CView* pFrom : {pLeft, pContent}) {
      if (pFrom == nullptr || pLeft == nullptr || pContent == nullptr) break;
      if (hFocus != pFrom->m_hWnd && !::IsChild(pFrom->m_hWnd, hFocus)) continue;
      const std::vector<HWND> from = TabStops(pFrom->m_hWnd);
      // Inside the pane the dialog keys move on as usual.
      if (!from.empty() && hFocus != pFrom->m_hWnd && hFocus != (bBack ? from.front() : from.back())) break;
      CView* pTo = pFrom == pLeft ? pContent : pLeft;
      const std::vector<HWND> to = TabStops(pTo->m_hWnd);
      if (to.empty() && pTo == pContent && !from.empty()) break;  // nothing there: round the pane
      SetActiveView(pTo);
      if (!to.empty()) ::SetFocus(bBack ? to.back() : to.front());
      return TRUE;
    }
  }
  return CMDIChildWnd::PreTranslateMessage(pMsg);
}

CTextView* CMedSplit::GetHintView() const {
  if (m_wndContent.m_hWnd == nullptr) return nullptr;
  return dynamic_cast<CTextView*>(m_wndContent.GetPane(0, 0));
}

CWnd* CMedSplit::GetContentPane() const {
  if (m_wndContent.m_hWnd == nullptr) return nullptr;
  return m_wndContent.GetPane(1, 0);
}

CMedDoc* CMedSplit::GetMediaDoc() const {
  CTextView* pHint = GetHintView();
  return pHint != nullptr ? dynamic_cast<CMedDoc*>(pHint->GetDocument()) : nullptr;
}

BOOL CMedSplit::ShowMediaKind(int nKind, CCreateContext* pContext) {
  CTextView* pHint = GetHintView();
  if (pHint == nullptr) return FALSE;
  // 1. The hint line becomes active, so the content pane can go and a
  // context-less creation finds the document through it.
  SetActiveView(pHint);
  // 2. The old pane goes (and with it what it opened).
  m_wndContent.DeletePaneView(1, 0);
  // 3. The new pane, for the four kinds.
  if (CRuntimeClass* pClass = PaneClassOfKind(nKind)) {
    CCreateContext context;
    if (pContext != nullptr) context = *pContext;
    else context.m_pCurrentDoc = pHint->GetDocument();
    if (!m_wndContent.CreateView(1, 0, pClass, CSize(0, 0), &context))
      return FALSE;
    // Without a context of the frame's making the view gets its initial
    // update here, as the splitter gives it.
    if (pContext == nullptr)
      if (CWnd* pPane = m_wndContent.GetPane(1, 0)) pPane->SendMessage(WM_INITIALUPDATE, 0, 0);
  }
  // 4. The hint of the new kind.
  pHint->UpdateHint();
  pHint->Invalidate(TRUE);
  // 5. Laid out, the new pane active.
  m_wndContent.RecalcLayout();
  if (auto* pPane = dynamic_cast<CView*>(m_wndContent.GetPane(1, 0))) SetActiveView(pPane);
  return TRUE;
}

LRESULT CMedSplit::OnRecalcSplitters(WPARAM, LPARAM) {
  if (m_wndBanner.m_hWnd != nullptr) m_wndBanner.RecalcLayout();
  if (m_wndColumns.m_hWnd != nullptr) m_wndColumns.RecalcLayout();
  if (m_wndContent.m_hWnd != nullptr) m_wndContent.RecalcLayout();
  return 1;
}

LRESULT CMedSplit::OnReportStage(WPARAM, LPARAM) {
  const CMedDoc* pDoc = GetMediaDoc();
  if (pDoc == nullptr || pDoc->m_nStageGroup == 0) return 0;
  ReportMediaStage(this, pDoc->m_nStageGroup, pDoc->m_nStage);
  return 0;
}

LRESULT CMedSplit::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (wParam != AFX_IDS_IDLEMESSAGE) return CFrameWnd::OnSetMessageString(wParam, lParam);
  // Whatever view is active, the status bar shows the media center's hint.
  CString hint;
  hint.LoadString(MediaStatusHintId());
  return CFrameWnd::OnSetMessageString(0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(hint)));
}

void CMedSplit::OnWindowPosChanging(WINDOWPOS* pPos) {
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

void CMedSplit::OnAssignmentHelp() {
  const CMedDoc* pDoc = GetMediaDoc();
  if (pDoc == nullptr || pDoc->m_nStageGroup == 0) {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0);
    return;
  }
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  const int n = pApp->m_nCurrentAssignment;
  // Outside 1-8 (no assignment: the stage cannot be open then) the default help.
  if (n < 1 || n > 8) {
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0);
    return;
  }
  pApp->WinHelp(StageHelpTopic(n), HELP_CONTEXT);
}

DWORD CMedSplit::StageHelpTopic(int nAssignment) {
  return kHelpTopicBase + kHelpTopicStep * static_cast<DWORD>(nAssignment - 1);
}
