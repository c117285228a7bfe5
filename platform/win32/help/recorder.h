// Test support (not Win32): what WinHelp was asked and what the viewer shows,
// and the viewer's buttons as a user presses them. Works with and without a
// display; idle until enabled. Test builds only (KESTRANE_TEST_SEAMS, set
// where the tests or the benchmarks are built): the program has none of it.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/help/help.h"

struct HelpRequestRecord {
  std::string file;  // as passed
  UINT command = 0;
  ULONG_PTR data = 0;
  std::string key;  // HELP_KEY / HELP_PARTIALKEY text
  BOOL result = FALSE;
  std::string topic;  // topic id shown after the call ("" when none)
};

void HelpRecorderEnable(bool on);  // on: starts empty
const std::vector<HelpRequestRecord>& HelpRecorderRequests();

struct HelpViewerState {
  bool open = false;
  std::string file;       // Windows path of the help file shown
  std::string topic;      // id of the topic shown
  std::string title;      // its title
  std::string caption;    // the viewer window's caption
  std::string html;       // its text
  bool canBack = false, canForward = false;
};
HelpViewerState HelpViewerGetState();
// The viewer's buttons and links, as the desktop window reports them.
void HelpViewerPressContents();
void HelpViewerPressBack();
void HelpViewerPressForward();
void HelpViewerFollowLink(const char* href);
// The viewer's window (NULL when none is open), and whether tests without a
// display get one too (off by default: no window, only the state above).
HWND HelpViewerWindow();
void HelpViewerSetWindowWithoutDisplay(bool on);
