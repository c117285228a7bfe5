// Stand-in: the guidelines classes and the prompt start form's runtime class
// (see Lessons.h).
#include "shell/standins/Lessons.h"

#include "shell/LessonRouting.h"

IMPLEMENT_DYNCREATE(CStartInv, CStageScreen)
IMPLEMENT_DYNCREATE(CGuidDoc, CMarkerDoc)
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidLine, CStageScreen)

void CGuidDoc::ActivateGuidelineView() {
  POSITION pos = GetFirstViewPosition();
  if (pos == nullptr) return;
  if (CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame()) pFrame->BringWindowToTop();
}

// The guidelines frame routes the lesson commands as every lesson frame does.
BEGIN_MESSAGE_MAP(CGuidLFrm, CMDIChildWnd)
  ON_LESSON_FRAME_ROUTING()
END_MESSAGE_MAP()
