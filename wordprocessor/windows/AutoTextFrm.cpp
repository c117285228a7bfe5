// The stage documents' frame (see AutoTextFrm.h).
#include "wordprocessor/windows/AutoTextFrm.h"
#include "resources/resource.h"

#include "base/windows/ShellServices.h"

// Gives the frame a fixed window style at creation and turns the help command into a topic number
// worked out from the application's current assignment.
IMPLEMENT_DYNCREATE(CAutoTextFrm, CVeskTextFrm)

namespace {
constexpr DWORD kFirstAssignmentTopic = IDH_WORD_PROCESSOR_BASE;
constexpr DWORD kTopicStep = IDH_ASSIGNMENT_STEP;
constexpr DWORD kAutoTextFrameStyle = WS_CHILD | WS_CAPTION | WS_SYSMENU;
}  // namespace

BEGIN_MESSAGE_MAP(CAutoTextFrm, CVeskTextFrm)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
END_MESSAGE_MAP()

BOOL CAutoTextFrm::PreCreateWindow(CREATESTRUCT& cs) {
  const BOOL bOk = CVeskTextFrm::PreCreateWindow(cs);
  // Set after the base call, so it replaces whatever style the base class chose.
  cs.style = kAutoTextFrameStyle;
  return bOk;
}

DWORD CAutoTextFrm::AssignmentHelpTopic(int nAssignment) {
  if (nAssignment < 1 || nAssignment > 8) nAssignment = 1;
  // Topics are evenly spaced: assignment 3 opens the base topic plus two steps.
  return kFirstAssignmentTopic + kTopicStep * static_cast<DWORD>(nAssignment - 1);
}

void CAutoTextFrm::OnContextHelp() {
  CShellApp* pApp = GetShellApp();
  if (pApp == nullptr) return;
  pApp->WinHelp(AssignmentHelpTopic(pApp->m_nCurrentAssignment));
}
