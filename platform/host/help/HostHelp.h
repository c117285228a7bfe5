// The help viewer's desktop window: a top-level window with Contents, Back
// and Forward buttons over an HTML view. The help layer keeps the topics and
// the history; this side only shows a page and reports what the user did.
// Without a display (the offscreen platform) no window is made.
#pragma once

struct HostHelpActions {
  void (*contents)();
  void (*back)();
  void (*forward)();
  void (*follow)(const char* href);  // a link inside the page
  void (*closed)();                  // the user closed the window
};

void HostHelpSetActions(const HostHelpActions* actions);
// True when pages can be shown on a display.
bool HostHelpCanShow();
// Shows the page (texts in Windows-1252), making or raising the window.
void HostHelpShow(const char* windowTitle, const char* html, bool canBack, bool canForward);
void HostHelpClose();
