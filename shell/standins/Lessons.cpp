// Stand-in: the guidelines classes the templates name (see Lessons.h).
#include "shell/standins/Lessons.h"

IMPLEMENT_DYNCREATE(CGuidDoc, CDocument)
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidLine, CPlainScreen)
