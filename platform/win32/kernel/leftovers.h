// Not Win32: when a file a killed save left behind (a temporary file or a
// copy on its way to its name) may be removed.
#pragma once

#include "platform/win32/types.h"

// Not Win32. Whether a file last written at *lpLastWrite has been left alone
// long enough, by *lpNow (both in system time, as GetSystemTimeAsFileTime
// and WIN32_FIND_DATA give them), to belong to no save still running on any
// station: half a day or more. A file dated ahead of now counts as fresh.
// FALSE when either time is missing.
BOOL KernelLeftOverLongEnough(const FILETIME* lpLastWrite, const FILETIME* lpNow);

// Not Win32. Whether lpszName (a file name, no folder) is a save's temporary
// "<name>.~<process number>" of a process that no longer runs on this
// machine. A number this process has, or one that is still running, answers
// FALSE: its save may be going on.
BOOL KernelTemporaryOfGoneProcess(LPCSTR lpszName);
