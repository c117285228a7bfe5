// The help viewer's window (viewer.cpp), as winhelp.cpp drives it: a
// top-level window of the window layer with Contents, Back and Forward
// buttons over the topic's page. The window reports the buttons, the links
// followed and its closing through the actions winhelp.cpp sets.
#pragma once

#include "platform/win32/types.h"

namespace help {

struct ViewerActions {
  void (*contents)();
  void (*back)();
  void (*forward)();
  void (*follow)(const char* href);  // a link inside the page
  void (*closed)();                  // the window was closed by the user
};

void ViewerSetActions(const ViewerActions* actions);
// Shows the page (texts in Windows-1252), making the window (placed beside
// or below the menu bar of `caller`'s top-level window) or bringing it to
// the front. Without a display no window is made unless a test asked for one.
void ViewerShow(HWND caller, const char* caption, const char* html, bool canBack, bool canForward);
// Closes the window, if there is one (the closed action is not called).
void ViewerClose();
// The viewer's window, or NULL.
HWND ViewerWindow();
// Tests: whether the window is made without a display too. Test builds only.
void ViewerSetWindowWithoutDisplay(bool on);

}  // namespace help
