// The program's private window messages that cross screens: the placeholder
// view's switch request, the run-command protocol of the bitmap screens, the
// idle-hint question a frame asks its view, and the messages the main frame
// answers for lesson frames and other windows.
#pragma once

#include "platform/win32/types.h"

// Realize a bitmap screen's palette (wParam 0 or the screen's own handle:
// foreground).
constexpr UINT WM_REALIZE_PALETTE = 0x0400;
// Picture buttons to their parent on release: show the current stage.
constexpr UINT WM_SHOW_CURRENT_STAGE = 0x0408;
// Navigator to the active view of a stepped stage: one step forward or back.
constexpr UINT WM_NEXT_STEP = 0x0405;
constexpr UINT WM_PREVIOUS_STEP = 0x0406;
// Frame to active view: fill the CString* in lParam with the screen's hint.
constexpr UINT WM_GET_STATUS_HINT = 0x0409;
// A pane to its locked-splitter frame: lay the splitters out again.
constexpr UINT WM_RECALC_SPLITTERS = 0x040A;
// Bitmap screens to the main frame: prepare the windows, then run the
// command id in wParam.
constexpr UINT WM_RUN_COMMAND = 0x041A;
// Main frame to the navigator view: close the navigator when no stage
// window is open.
constexpr UINT WM_CLOSE_EMPTY_PALETTE = 0x041D;
// Navigator to itself: open the journal, read a document, open the
// announcements (wParam 0 read, 1 post).
constexpr UINT WM_OPEN_JOURNAL = 0x0415;
constexpr UINT WM_READ_DOCUMENT = 0x0416;
constexpr UINT WM_OPEN_ANNOUNCEMENTS = 0x0417;
// Placeholder view to its frame: put the real view in place.
constexpr UINT WM_SWITCH_VIEW = 0x0466;
// Navigator to itself after its initial update: open the first stage.
constexpr UINT WM_OPEN_FIRST_STAGE = 0x0467;
// Any window to the main frame: repaint now.
constexpr UINT WM_UPDATE_MAIN_WINDOW = 0x04C8;
// Navigator to the Choosing A Topic window: report your stage again.
constexpr UINT WM_REPORT_STAGE = 0x04CA;
// A document to each of its views before its window closes or the program
// ends (see SaveViewsForClose): write what the student typed now. The view
// answers 1 to keep the window open (the student went back to the text).
constexpr UINT WM_SAVE_FOR_CLOSE = 0x04CB;
// The handbook command posted as a message (numbered like the command).
constexpr UINT WM_HANDBOOK_REQUEST = 0x25F6;
// The class-tool commands posted as messages (numbered like the commands).
constexpr UINT WM_ADD_NEW_CLASSES = 0x261D;
constexpr UINT WM_MODIFY_CLASS_INFO = 0x261E;
constexpr UINT WM_CHANGE_USERS_INFO = 0x2622;
// Part of the main window's interface: prompt for a file and open it.
constexpr UINT WM_FILE_OPEN_REQUEST = 0x2628;
