// The stage-screen protocol's calls into the navigator and the application
// (see StageProtocol.h).
#include "lessons/StageProtocol.h"

#include "resources/resource.h"
#include "base/windows/ShellServices.h"
#include "base/windows/DibDoc.h"
#include "base/windows/PanelFrames.h"
#include "base/windows/SwitchView.h"

namespace {
// Free functions through which stage views reach the navigator window and the application without
// handling their absence themselves. Each one fetches the navigator, the application or the view's
// parent at the moment of the call, keeps nothing between calls, and does nothing (or returns 0)
// when it gets a null pointer. The help functions turn the current assignment number into a topic
// and pass it to WinHelp.
constexpr UINT kAssignmentHelpTopics[8] = {IDH_FIRST_BIOGRAPHY, IDH_OBSERVATION,     IDH_AUTOBIOGRAPHY,
                                           IDH_STORY,           IDH_CAUSE_EFFECT,    IDH_REPORT,
                                           IDH_EVALUATION,      IDH_PROBLEM_SOLUTION};
}

BOOL NavigatorIsOpen() { return GetNavigator() != nullptr; }

void ReportStageActivated(CView* pView, int nStageGroup, int nStage) {
  CNavigatorLink* pNavigator = GetNavigator();
  if (pNavigator == nullptr) return;
  // The navigator takes an MDI child frame, so a view hosted in another kind of frame is not
  // reported.
  if (auto* pFrame = DYNAMIC_DOWNCAST(CMDIChildWnd, pView->GetParentFrame()))
    pNavigator->StageActivated(pFrame, nStageGroup, nStage);
}

void AskFrameForHint(CView* pView) {
  CFrameWnd* pFrame = pView->GetParentFrame();
  if (pFrame != nullptr) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

// SendMessage returns after the navigator has handled the command, so whatever the command opens
// or closes has happened before the caller goes on.
void SendNavigatorCommand(UINT nID) {
  if (CNavigatorLink* pNavigator = GetNavigator()) pNavigator->Window()->SendMessage(WM_COMMAND, nID, 0);
}

void OpenIntroGuide() {
  if (CNavigatorLink* pNavigator = GetNavigator()) pNavigator->OpenIntroGuide();
}

int CurrentAssignment() {
  CShellApp* pApp = GetShellApp();
  return pApp != nullptr ? pApp->m_nCurrentAssignment : 0;
}

UINT DefaultAssignmentHelpTopic() {
  int n = CurrentAssignment();
  // The table starts at index 0 and assignments at 1: assignment 3 reads entry 2,
  // IDH_AUTOBIOGRAPHY. The range test keeps 0 (no assignment) from reading entry -1.
  return n >= 1 && n <= 8 ? kAssignmentHelpTopics[n - 1] : 0;
}

void ShowAssignmentHelp(UINT nTopic) {
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  // Topic 0 is the help contents.
  if (nTopic == 0)
    pApp->WinHelp(0, HELP_CONTENTS);
  else
    pApp->WinHelp(nTopic, HELP_CONTEXT);
}

void LoadHint(LPARAM lParam, UINT nID) {
  auto* pHint = reinterpret_cast<CString*>(lParam);
  if (pHint != nullptr) pHint->LoadString(nID);
}

void CloseViewFrame(CView* pView) {
  CWnd* pParent = pView->GetParent();
  // The close is posted, not sent, so a view can call this from its own handlers and finish them
  // before its frame is destroyed.
  if (pParent != nullptr) pParent->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ShowHelpContext(UINT nTopic) {
  CShellApp* pApp = GetShellApp();
  if (pApp != nullptr) pApp->WinHelp(nTopic, HELP_CONTEXT);
}

void ReportStageFrameClosed(CFrameWnd* pFrame) {
  CNavigatorLink* pNavigator = GetNavigator();
  if (pNavigator == nullptr) return;
  if (auto* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pFrame)) pNavigator->StageFrameClosed(pChild);
}

void RequestChoosingTopicReport() {
  if (CNavigatorLink* pNavigator = GetNavigator()) pNavigator->RequestChoosingTopicReport();
}
