// Stand-in: the messages and conference classes (see ClassNet.h).
#include "shell/standins/ClassNet.h"

IMPLEMENT_DYNCREATE(CMailDoc, CSwitchDoc)
IMPLEMENT_DYNCREATE(CConfDoc, CDocument)
IMPLEMENT_DYNCREATE(CConfFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CConference, CPlainScreen)
IMPLEMENT_DYNCREATE(CMailList, CPlainScreen)
