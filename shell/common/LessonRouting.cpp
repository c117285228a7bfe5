// The lesson frames' shared command routing (see LessonRouting.h).
#include "shell/common/LessonRouting.h"

#include "shell/app/ClassroomApp.h"
#include "shell/app/MainFrame.h"
#include "shell/common/ShellWindowMessages.h"
#include "shell/app/DeskView.h"
#include "shell/common/DibDoc.h"
#include "shell/app/IntroView.h"
#include "shell/common/PanelFrames.h"
#include "shell/app/PickAss.h"
#include "shell/common/SwitchView.h"
#include "shell/app/WriteAss.h"

namespace {
// Passes menu commands from the lesson frames on to the window that carries them out: lesson
// commands to g_pWriteAss, tool commands to the main window. The handlers post their messages, so
// the work starts after the menu handler has returned.
constexpr char kNoLessonMessage[] = "There is no lesson currently open.";
}  // namespace

void CLessonRouting::OnForwardCommand(UINT nID) {
  CMainFrame* pMain = GetMainFrame();
  if (pMain == nullptr || pMain->FindAssignmentPalette() == nullptr || g_pWriteAss == nullptr) return;
  g_pWriteAss->PostMessage(WM_COMMAND, nID, 0);
}

void CLessonRouting::OnLessonCommand(UINT nID) {
  CClassroomApp* pApp = GetClassroomApp();
  if (pApp == nullptr) return;
  // An assignment number of 0 means that no lesson is open.
  if (pApp->m_nCurrentAssignment == 0) {
    pApp->ShowMessage(kNoLessonMessage);
    return;
  }
  OnForwardCommand(nID);
}

// Here nID is itself the message number, whereas OnToolCommand passes it as the parameter of
// WM_RUN_COMMAND.
void CLessonRouting::OnClassToolCommand(UINT nID) {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(nID, 0, 0);
}

void CLessonRouting::OnUpdateAdministratorTool(CCmdUI* pCmdUI) {
  CMainFrame* pMain = GetMainFrame();
  pCmdUI->Enable(pMain != nullptr && pMain->m_bAdministrator);
}

// Administrators also get the instructor tools, but not the other way round.
void CLessonRouting::OnUpdateInstructorTool(CCmdUI* pCmdUI) {
  CMainFrame* pMain = GetMainFrame();
  pCmdUI->Enable(pMain != nullptr && (pMain->m_bInstructor || pMain->m_bAdministrator));
}

void CLessonRouting::OnToolCommand(UINT nID) {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_RUN_COMMAND, nID, 0);
}
