// Stand-in: the lesson documents, frames and views the templates name (see Lessons.h).
#include "shell/standins/Lessons.h"

#include "resources/resource.h"
#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"

IMPLEMENT_DYNCREATE(CPromptfvDoc, CDocument)
IMPLEMENT_DYNCREATE(CPromptView, CPlainScreen)
IMPLEMENT_DYNCREATE(CTryDoc, CSwitchDoc)
IMPLEMENT_DYNCREATE(COrgDoc, CDocument)
IMPLEMENT_DYNCREATE(COrgSplit, CMDIChildWnd)
IMPLEMENT_DYNCREATE(COrgView, CPlainScreen)
IMPLEMENT_DYNCREATE(CGuidDoc, CDocument)
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidLine, CPlainScreen)
IMPLEMENT_DYNCREATE(CGuidbmp, CPlainScreen)
IMPLEMENT_DYNCREATE(CVidView, CPlainScreen)
IMPLEMENT_DYNCREATE(CHookVid, CVidView)
IMPLEMENT_DYNCREATE(CGuidVid, CVidView)
IMPLEMENT_DYNCREATE(CTryVid, CVidView)

BEGIN_MESSAGE_MAP(CPromptfvDoc, CDocument)
  ON_COMMAND(ID_COMMIT_EDITS, OnCommitEdits)
END_MESSAGE_MAP()

void CPromptfvDoc::OnCommitEdits() { m_nCommitOrder = ++g_nStandinCommitSequence; }

CGuidbmp::CGuidbmp() {
  const CClassroomApp* pApp = GetClassroomApp();
  const bool bTool = pApp != nullptr && pApp->m_bOpeningTool;
  m_nStageGroup = bTool ? 0 : g_nStageGroup;
  m_nStage = bTool ? 0 : g_nStage;
}
