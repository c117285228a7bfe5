// The command routing every lesson frame of the program shares, and its
// variant in the bitmap screens (opening screen, desk, picker).
//
// A lesson frame puts ON_LESSON_FRAME_ROUTING() in its message map (after
// any entries of its own for the same ids: the first entry wins). The
// commands reach the frame after its active view and document had their
// chance. The tool commands (File Open, the Information, Writing and Class
// commands) go to the navigator when it is open and are dropped otherwise;
// Start Over and the 18 stage commands say "There is no lesson currently
// open." while no assignment is current; the class-administration commands
// go to the main frame as messages numbered like the commands; the
// class-administration commands are enabled by the user's rights.
//
// A bitmap screen puts ON_BITMAP_SCREEN_ROUTING() in its view's map: the
// tool commands become WM_RUN_COMMAND requests to the main frame (which
// closes the desk screens, opens the navigator and runs them), the class
// tools and their enabling are as in the frames, and stage commands are not
// handled.
#pragma once

#include "platform/afx/afxwin.h"
#include "resources/resource.h"

class CLessonRouting {
 public:
  // Posts the command to the navigator when it is open; else nothing.
  static void OnForwardCommand(UINT nID);
  // A stage command or Start Over: "There is no lesson currently open."
  // while no assignment is current, else as OnForwardCommand.
  static void OnLessonCommand(UINT nID);
  // Posts the message numbered like the command to the main window.
  static void OnClassToolCommand(UINT nID);
  static void OnUpdateAdministratorTool(CCmdUI* pCmdUI);
  static void OnUpdateInstructorTool(CCmdUI* pCmdUI);
  // The bitmap screens' tool command: WM_RUN_COMMAND with the id to the
  // main window.
  static void OnToolCommand(UINT nID);
};

#define KESTRANE_ROUTE_COMMAND_(id, fn)                                          \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),        \
   AFX_THUNK_(CLessonRouting::fn(static_cast<UINT>(wParam)); return TRUE;)},
#define KESTRANE_ROUTE_RANGE_(id, idLast, fn)                                    \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast),    \
   AFX_THUNK_(CLessonRouting::fn(static_cast<UINT>(wParam)); return TRUE;)},
#define KESTRANE_ROUTE_UPDATE_(id, fn)                                                       \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id),          \
   AFX_THUNK_(CLessonRouting::fn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)},

// The class-administration commands and their enabling, the same in frames
// and screens.
#define KESTRANE_CLASS_TOOL_ROUTING_()                                   \
  KESTRANE_ROUTE_COMMAND_(ID_CHANGE_USERS_INFO, OnClassToolCommand)      \
  KESTRANE_ROUTE_COMMAND_(ID_ADD_NEW_CLASSES, OnClassToolCommand)        \
  KESTRANE_ROUTE_COMMAND_(ID_MODIFY_CLASS_INFO, OnClassToolCommand)      \
  KESTRANE_ROUTE_UPDATE_(ID_ADD_NEW_CLASSES, OnUpdateAdministratorTool)  \
  KESTRANE_ROUTE_UPDATE_(ID_MODIFY_CLASS_INFO, OnUpdateAdministratorTool) \
  KESTRANE_ROUTE_UPDATE_(ID_CHANGE_USERS_INFO, OnUpdateInstructorTool)   \
  KESTRANE_ROUTE_UPDATE_(ID_CONFERENCE_TRANSCRIPT, OnUpdateInstructorTool) \
  KESTRANE_ROUTE_UPDATE_(ID_POST_ANNOUNCEMENTS, OnUpdateInstructorTool)

// The tool commands, each sent with fn.
#define KESTRANE_TOOL_ROUTING_(fn)                           \
  KESTRANE_ROUTE_COMMAND_(ID_FILE_OPEN, fn)                  \
  KESTRANE_ROUTE_COMMAND_(ID_DICTIONARY, fn)                 \
  KESTRANE_ROUTE_COMMAND_(ID_TURN_IN_DOCUMENT, fn)           \
  KESTRANE_ROUTE_COMMAND_(ID_JOURNAL, fn)                    \
  KESTRANE_ROUTE_COMMAND_(ID_READ_DOCUMENT, fn)              \
  KESTRANE_ROUTE_COMMAND_(ID_ANNOUNCEMENTS, fn)              \
  KESTRANE_ROUTE_COMMAND_(ID_MESSAGES, fn)                   \
  KESTRANE_ROUTE_COMMAND_(ID_CONFERENCING, fn)               \
  KESTRANE_ROUTE_COMMAND_(ID_WRITING_ASSIGNMENTS, fn)        \
  KESTRANE_ROUTE_COMMAND_(ID_WORD_PROCESSOR, fn)             \
  KESTRANE_ROUTE_COMMAND_(ID_MEDIA_CENTER, fn)               \
  KESTRANE_ROUTE_COMMAND_(ID_POST_ANNOUNCEMENTS, fn)         \
  KESTRANE_ROUTE_COMMAND_(ID_CONFERENCE_TRANSCRIPT, fn)

// The lesson frames' routing table.
#define ON_LESSON_FRAME_ROUTING()                                          \
  KESTRANE_TOOL_ROUTING_(OnForwardCommand)                                 \
  KESTRANE_ROUTE_COMMAND_(ID_GUIDED_TOUR, OnForwardCommand)                \
  KESTRANE_ROUTE_COMMAND_(ID_START_OVER, OnLessonCommand)                  \
  KESTRANE_ROUTE_RANGE_(ID_STAGE_HELLO, ID_STAGE_REFLECTION, OnLessonCommand) \
  KESTRANE_CLASS_TOOL_ROUTING_()

// The bitmap screens' variant (their own entries for the guided tour,
// Writing Assignments, the handbook and context help come first).
#define ON_BITMAP_SCREEN_ROUTING()        \
  KESTRANE_TOOL_ROUTING_(OnToolCommand)   \
  KESTRANE_CLASS_TOOL_ROUTING_()
