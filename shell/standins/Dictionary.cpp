// Stand-in: the dictionary and thesaurus window's classes (see Dictionary.h).
#include "shell/standins/Dictionary.h"

IMPLEMENT_DYNCREATE(CDsth5Doc, CDocument)
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CDsth5View, CPlainScreen)
