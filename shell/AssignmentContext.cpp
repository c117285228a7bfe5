// The stage pair of the assignment context (see AssignmentContext.h).
#include "shell/AssignmentContext.h"

int g_nStageGroup = 0;
int g_nStage = 0;
