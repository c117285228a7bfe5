// Stand-in: the guidelines, example, tips, publishing and reflection classes (see Lessons.h).
#include "shell/standins/Lessons.h"

#include "shell/LessonRouting.h"

IMPLEMENT_DYNCREATE(CStartInv, CStageScreen)
IMPLEMENT_DYNCREATE(CGuidDoc, CMarkerDoc)
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidLine, CStageScreen)
IMPLEMENT_DYNCREATE(CExampleView, CStageScreen)
IMPLEMENT_DYNCREATE(CWordPTip, CStageScreen)
IMPLEMENT_DYNCREATE(CPubbmp, CStageScreen)
IMPLEMENT_DYNCREATE(CReflect, CStageScreen)

void CGuidDoc::ActivateGuidelineView() {
  POSITION pos = GetFirstViewPosition();
  if (pos == nullptr) return;
  if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame()) pFrame->BringWindowToTop();
}

// The guidelines frame routes the lesson commands as every lesson frame does.
BEGIN_MESSAGE_MAP(CGuidLFrm, CMDIChildWnd)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()
