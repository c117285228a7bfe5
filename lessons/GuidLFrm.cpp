// The guidelines frame (see GuidLFrm.h).
#include "lessons/GuidLFrm.h"

#include "lessons/GuidLine.h"
#include "lessons/StageProtocol.h"
#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/LessonRouting.h"
#include "base/windows/PanelFrames.h"
#include "textengine/textcontrol.h"

// Passes the Guidelines menu's commands as messages to the active view and ties the window to the
// shell's stage handling. Next, Previous and the handbook command go through ActiveGuideline,
// which gives null for another kind of view, so the command then does nothing. The Edit commands
// act on the view's draft pane, while their menu states also ask FocusedPane whether that pane has
// the keyboard. The frame is placed once its client has been created, later moves pass through
// OnWindowPosChanging, and OnDestroy reports the closing.
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CGuidLFrm, CMDIChildWnd)
  ON_COMMAND(ID_NEXT_GUIDELINE, OnNextGuideline)
  ON_COMMAND(ID_PREVIOUS_GUIDELINE, OnPreviousGuideline)
  ON_COMMAND(ID_OPEN_HANDBOOK, OnOpenHandbook)
  ON_COMMAND(ID_SPELL_CHECK, OnSpellCheck)
  ON_UPDATE_COMMAND_UI(ID_NEXT_GUIDELINE, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_PREVIOUS_GUIDELINE, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateSelectAll)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()

BOOL CGuidLFrm::PreCreateWindow(CREATESTRUCT& cs) {
  // No sizing border, and the caption stays the one the view sets.
  cs.style = WS_CHILD | WS_CAPTION | WS_SYSMENU;
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CGuidLFrm::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  const BOOL bCreated = CMDIChildWnd::OnCreateClient(lpcs, pContext);
  // Runs after the base class has tried to make the client, whether or not that worked; the result
  // returned is still the base's.
  PositionFrame();
  return bCreated;
}

BOOL CGuidLFrm::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  CMDIFrameWnd* pMain = GetMDIFrame();
  // The test on the active child keeps a frame loaded behind another one from putting its menu on
  // the main window.
  if (pMain != nullptr && pMain->MDIGetActive() == this) OnUpdateFrameMenu(TRUE, this, nullptr);
  return TRUE;
}

void CGuidLFrm::PositionFrame() {
  const CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  ::SetWindowPos(m_hWnd, nullptr, pApp->m_nStdFrameX, pApp->m_nStdFrameY, pApp->m_nStdFrameWidth,
                 pApp->m_nStdFrameHeight, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

CGuidLine* CGuidLFrm::ActiveGuideline() {
  CView* pView = GetActiveView();
  return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CGuidLine)) ? static_cast<CGuidLine*>(pView) : nullptr;
}

// A non-null result means there is an active guidelines view with a live pane. The update handlers
// below rely on this when they use ActiveGuideline without a null test.
CWnd* CGuidLFrm::FocusedPane() {
  CGuidLine* pView = ActiveGuideline();
  if (pView == nullptr || pView->m_wndDraft.GetSafeHwnd() == nullptr) return nullptr;
  return ::GetFocus() == pView->m_wndDraft.GetSafeHwnd() ? &pView->m_wndDraft : nullptr;
}

void CGuidLFrm::OnNextGuideline() {
  // A step past the last guideline makes the view call CloseViewFrame inside this call, so do not
  // add code after it that uses the frame.
  if (CGuidLine* pView = ActiveGuideline()) pView->SendMessage(WM_NEXT_STEP, 0, 0);
}

void CGuidLFrm::OnPreviousGuideline() {
  if (CGuidLine* pView = ActiveGuideline()) pView->SendMessage(WM_PREVIOUS_STEP, 0, 0);
}

void CGuidLFrm::OnOpenHandbook() {
  if (CGuidLine* pView = ActiveGuideline()) pView->SendMessage(WM_GUIDELINE_EXPLAIN, 0, 0);
}

void CGuidLFrm::OnSpellCheck() {
  // Sent to the active view whatever its class, unlike the three commands above, which need a
  // CGuidLine.
  if (CView* pView = GetActiveView()) pView->SendMessage(WM_GUIDELINE_SPELLING, 0, 0);
}

// The Edit fallbacks: reached only when the active view leaves a command.
void CGuidLFrm::OnEditCopy() {
  if (CGuidLine* pView = ActiveGuideline()) pView->m_wndDraft.OnEditCopy();
}
void CGuidLFrm::OnEditCut() {
  if (CGuidLine* pView = ActiveGuideline()) pView->m_wndDraft.OnEditCut();
}
void CGuidLFrm::OnEditPaste() {
  if (CGuidLine* pView = ActiveGuideline()) pView->m_wndDraft.OnEditPaste();
}
void CGuidLFrm::OnEditUndo() {
  // Undo goes to the pane as a bare message, so the read-only test is made here.
  if (CGuidLine* pView = ActiveGuideline())
    if (!pView->m_wndDraft.m_bReadOnly) pView->m_wndDraft.SendMessage(RTM_UNDO, 0, 0);
}
void CGuidLFrm::OnSelectAll() {
  if (CGuidLine* pView = ActiveGuideline()) pView->m_wndDraft.OnSelectAll();
}

// Serves Cut as well as Copy. The item is greyed while the focus is elsewhere, even if the pane
// has a selection.
void CGuidLFrm::OnUpdateEditCopy(CCmdUI* pCmdUI) {
  if (FocusedPane() == nullptr) {
    pCmdUI->Enable(FALSE);
    return;
  }
  ActiveGuideline()->m_wndDraft.OnUpdateEditCopy(pCmdUI);
}
void CGuidLFrm::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  if (FocusedPane() == nullptr) {
    pCmdUI->Enable(FALSE);
    return;
  }
  ActiveGuideline()->m_wndDraft.OnUpdateEditPaste(pCmdUI);
}
void CGuidLFrm::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  if (FocusedPane() == nullptr) {
    pCmdUI->Enable(FALSE);
    return;
  }
  ActiveGuideline()->m_wndDraft.OnUpdateEditUndo(pCmdUI);
}
void CGuidLFrm::OnUpdateSelectAll(CCmdUI* pCmdUI) {
  if (FocusedPane() == nullptr) {
    pCmdUI->Enable(FALSE);
    return;
  }
  ActiveGuideline()->m_wndDraft.OnUpdateSelectAll(pCmdUI);
}

void CGuidLFrm::OnWindowPosChanging(WINDOWPOS* pPos) {
  // Gets the proposed position first, so that the base handler works with the adjusted one.
  KeepRightOfNavigator(pPos);
  CMDIChildWnd::OnWindowPosChanging(pPos);
}

LRESULT CGuidLFrm::OnSetMessageString(WPARAM wParam, LPARAM lParam) { return ShowActiveViewHint(this, wParam, lParam); }

void CGuidLFrm::OnDestroy() {
  // Reported before the base handler runs, while the frame is still being taken down.
  ReportStageFrameClosed(this);
  CMDIChildWnd::OnDestroy();
}
