// Stand-in: the word-processor classes (see WordProcessor.h).
#include "shell/standins/WordProcessor.h"

IMPLEMENT_DYNCREATE(CVeskTextDoc, CDocument)
IMPLEMENT_DYNCREATE(CVeskTextFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CVskPgView, CPlainScreen)
IMPLEMENT_DYNCREATE(CTextLessonDoc, CDocument)
IMPLEMENT_DYNCREATE(CAutoTextFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CPageLessonView, CVskPgView)
IMPLEMENT_DYNCREATE(CADJPageDoc, CDocument)
IMPLEMENT_DYNCREATE(CADJFrame, CMDIChildWnd)
