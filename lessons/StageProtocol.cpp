// The stage-screen protocol's calls into the navigator and the application
// (see StageProtocol.h).
#include "lessons/StageProtocol.h"

#include "resources/resource.h"
#include "shell/app/ClassroomApp.h"
#include "shell/app/MainFrame.h"
#include "shell/app/DeskView.h"
#include "shell/common/DibDoc.h"
#include "shell/app/IntroView.h"
#include "shell/common/PanelFrames.h"
#include "shell/app/PickAss.h"
#include "shell/common/SwitchView.h"
#include "shell/app/WriteAss.h"

namespace {
constexpr UINT kAssignmentHelpTopics[8] = {992, 995, 991, 998, 993, 997, 994, 996};
}

BOOL NavigatorIsOpen() {
  CMainFrame* pMain = GetMainFrame();
  return pMain != nullptr && pMain->FindAssignmentPalette() != nullptr && g_pWriteAss != nullptr;
}

void ReportStageActivated(CView* pView, int nStageGroup, int nStage) {
  if (!NavigatorIsOpen()) return;
  if (auto* pFrame = DYNAMIC_DOWNCAST(CMDIChildWnd, pView->GetParentFrame()))
    g_pWriteAss->StageActivated(pFrame, nStageGroup, nStage);
}

void AskFrameForHint(CView* pView) {
  CFrameWnd* pFrame = pView->GetParentFrame();
  if (pFrame != nullptr) pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

void SendNavigatorCommand(UINT nID) {
  if (!NavigatorIsOpen()) return;
  g_pWriteAss->SendMessage(WM_COMMAND, nID, 0);
}

void OpenIntroGuide() {
  if (NavigatorIsOpen()) g_pWriteAss->OpenIntroGuide();
}

int CurrentAssignment() {
  CClassroomApp* pApp = GetClassroomApp();
  return pApp != nullptr ? pApp->m_nCurrentAssignment : 0;
}

UINT DefaultAssignmentHelpTopic() {
  int n = CurrentAssignment();
  return n >= 1 && n <= 8 ? kAssignmentHelpTopics[n - 1] : 0;
}

void ShowAssignmentHelp(UINT nTopic) {
  CClassroomApp* pApp = GetClassroomApp();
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
  if (pParent != nullptr) pParent->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ShowHelpContext(UINT nTopic) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp != nullptr) pApp->WinHelp(nTopic, HELP_CONTEXT);
}

void ReportStageFrameClosed(CFrameWnd* pFrame) {
  if (!NavigatorIsOpen()) return;
  if (auto* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pFrame)) g_pWriteAss->StageFrameClosed(pChild);
}

void RequestChoosingTopicReport() {
  if (NavigatorIsOpen()) g_pWriteAss->RequestChoosingTopicReport();
}
