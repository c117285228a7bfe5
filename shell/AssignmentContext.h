// The stage pair of the assignment context: the group (1 to 6) and stage
// (1 to 18) the navigator is showing, 0 and 0 outside an assignment. Stage
// views record them when they are constructed; the screen switch restores
// the pair its placeholder captured before it builds the real view.
#pragma once

extern int g_nStageGroup;
extern int g_nStage;
