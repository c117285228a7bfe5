// Not Win32: the door through which the test support answers the window
// layer's modal windows as a user would. Every nested modal loop (dialog
// boxes, message boxes, tracked popup menus, common dialogs without a
// display) calls the installed hook once, when its window is up and before
// its loop runs; the hook usually schedules its answer for a little later, so
// the loop runs (timers keep firing) until the answer comes.
//
// Test builds only (KESTRANE_TEST_SEAMS, set where the tests or benchmarks
// are built): the program itself carries neither the hook nor its calls.
#pragma once

#include <string>

#include "platform/win32/types.h"

enum UserModalKind { kUserModalDialog = 1, kUserModalMessageBox, kUserModalPopupMenu, kUserModalCommonDialog };

struct UserCommonDialogCall;  // platform/win32/commdlg/commdlg.h

struct UserModalInfo {
  UserModalKind kind;
  HWND hwnd;             // the dialog or message box (the menu's owner for menus)
  LPCSTR templateName;   // dialogs from a template resource: its name or MAKEINTRESOURCE id
  std::string caption;   // dialogs and message boxes
  std::string text;      // message boxes
  UINT type;             // message boxes: MB_ flags
  HMENU menu;            // popup menus
  UserCommonDialogCall* common;  // common dialogs
};

typedef void (*UserModalHook)(const UserModalInfo* info);
UserModalHook UserSetModalHook(UserModalHook hook);  // answers the previous hook

// Ends the popup menu being tracked as if the item with this command id had
// been clicked (0: cancelled). A disabled or grayed item ends it with nothing
// chosen. FALSE when no menu is being tracked.
BOOL UserChoosePopupMenuItem(UINT id);
