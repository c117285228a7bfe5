// Stand-in: the guidelines classes (see Lessons.h).
#include "shell/standins/Lessons.h"

#include "shell/AssignmentContext.h"
#include "shell/ClassroomApp.h"
#include "shell/DibDoc.h"
#include "shell/MainFrame.h"

IMPLEMENT_DYNCREATE(CGuidDoc, CDocument)
IMPLEMENT_DYNCREATE(CGuidLFrm, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CGuidLine, CPlainScreen)
