// ShellMessageBox: the one door through which the base's framework-free code
// shows its message boxes. By default it calls MessageBoxA with the program's
// title as caption; tests (and, later, the application object, which may want
// its own owner window) put a hook of their own in its place.
#pragma once

#include "platform/win32/types.h"

// The caption of every message box the shell shows.
constexpr char kShellMessageCaption[] = "Kestrane";

// A replacement for the default box: gets the text and the MB_ flags and
// answers the button pressed (IDOK and so on).
typedef int (*ShellMessageBoxHook)(LPCSTR pszText, UINT nType);

// Installs a hook (null restores the default) and answers the previous one.
ShellMessageBoxHook SetShellMessageBoxHook(ShellMessageBoxHook hook);

// Shows the text in a box with the given MB_ flags (0 is MB_OK without icon).
int ShellMessageBox(LPCSTR pszText, UINT nType = 0);
