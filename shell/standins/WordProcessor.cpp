// Stand-in: the word-processor classes (see WordProcessor.h).
#include "shell/standins/WordProcessor.h"

#include "shell/ClassroomApp.h"

// Gives the word-processor classes their run-time creation support, so that each can be made from
// its class record, and reads the adjunct mode that a CADJPageDoc takes once, when it is
// constructed.
int GetAdjunctDocMode() {
  const CClassroomApp* pApp = GetClassroomApp();
  return pApp != nullptr ? pApp->m_nAdjunctDocMode : 0;
}

IMPLEMENT_DYNCREATE(CVeskTextDoc, CMarkerDoc)
IMPLEMENT_DYNCREATE(CVeskTextFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CVskPgView, CStageScreen)
IMPLEMENT_DYNCREATE(CTextLessonDoc, CMarkerDoc)
IMPLEMENT_DYNCREATE(CAutoTextFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CPageLessonView, CVskPgView)
IMPLEMENT_DYNCREATE(CADJPageDoc, CMarkerDoc)
IMPLEMENT_DYNCREATE(CADJFrame, CMDIChildWnd)
