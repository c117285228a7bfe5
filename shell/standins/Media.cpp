// Stand-in: the media center's document, frame and view (see Media.h).
#include "shell/standins/Media.h"

IMPLEMENT_DYNCREATE(CMedDoc, CDocument)
IMPLEMENT_DYNCREATE(CMedSplit, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CMedTopView, CPlainScreen)
