// The lesson frames' shared command routing (see LessonRouting.h).
#include "base/windows/LessonRouting.h"

#include "base/windows/ShellServices.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/DibDoc.h"
#include "base/windows/PanelFrames.h"
#include "base/windows/SwitchView.h"

namespace {
constexpr char kNoLessonMessage[] = "There is no lesson currently open.";
}  // namespace

void CLessonRouting::OnForwardCommand(UINT nID) {
  // Posting returns before the navigator acts, so the command runs later from the message loop.
  // The zero high word of wParam and zero lParam make it look like a menu choice.
  if (CNavigatorLink* pNavigator = GetNavigator()) pNavigator->Window()->PostMessage(WM_COMMAND, nID, 0);
}

void CLessonRouting::OnLessonCommand(UINT nID) {
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  // An assignment number of 0 means none is current.
  if (pApp->m_nCurrentAssignment == 0) {
    pApp->ShowMessage(kNoLessonMessage);
    return;
  }
  OnForwardCommand(nID);
}

void CLessonRouting::OnClassToolCommand(UINT nID) {
  // The id is itself the message number here, whereas OnToolCommand carries it in wParam.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(nID, 0, 0);
}

void CLessonRouting::OnUpdateAdministratorTool(CCmdUI* pCmdUI) {
  CShellFrame* pMain = GetShellFrame();
  pCmdUI->Enable(pMain != nullptr && pMain->m_bAdministrator);
}

void CLessonRouting::OnUpdateInstructorTool(CCmdUI* pCmdUI) {
  CShellFrame* pMain = GetShellFrame();
  // Either right is enough, so an administrator who is not an instructor still gets these tools;
  // with no main frame they are disabled.
  pCmdUI->Enable(pMain != nullptr && (pMain->m_bInstructor || pMain->m_bAdministrator));
}

void CLessonRouting::OnToolCommand(UINT nID) {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_RUN_COMMAND, nID, 0);
}
