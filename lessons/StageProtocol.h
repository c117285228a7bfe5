// What every stage view of the lesson screens tells the navigator, in one
// place: its activation (stage pair and frame), the neighbouring stage it
// opens at either end of its steps, and the help topic of the current
// assignment.
#pragma once

#include "platform/afx/afxwin.h"

// TRUE when the navigator window is open.
BOOL NavigatorIsOpen();
// When the navigator is open, reports the view's frame as the active stage
// window of (nStageGroup, nStage).
void ReportStageActivated(CView* pView, int nStageGroup, int nStage);
// The activation step every stage view runs: the report above when the
// view itself is being activated, then (after the caller's base class ran)
// the idle hint request to the frame. Split in two so the base runs between.
void AskFrameForHint(CView* pView);
// Sends a command to the navigator's window (nothing without a navigator).
void SendNavigatorCommand(UINT nID);
// Opens (or raises) the Introduction guide through the navigator.
void OpenIntroGuide();
// The default Assignment Help topic: the current assignment's topic, or the
// help contents (0) with no assignment.
UINT DefaultAssignmentHelpTopic();
// Runs Assignment Help on a topic (0: the help contents).
void ShowAssignmentHelp(UINT nTopic);
// Loads a string-table entry into *pHint (nothing for a null pointer).
void LoadHint(LPARAM lParam, UINT nID);
// Asks the view's frame to close (a picture the screen needs is missing).
void CloseViewFrame(CView* pView);
// The current assignment (1 to 8, 0 none).
int CurrentAssignment();
// Runs help on a context number as given (0 included).
void ShowHelpContext(UINT nTopic);
// The extension of the lesson pages.
inline constexpr char kLessonFileExt[] = "PGF";
// Tells the navigator that a stage frame is closing (nothing without one).
void ReportStageFrameClosed(CFrameWnd* pFrame);
// Asks the navigator to have its Choosing A Topic window report its stage
// (nothing without a navigator).
void RequestChoosingTopicReport();
