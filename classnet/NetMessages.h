// How the shared-file layer of the class network talks to the user: every
// message box of this layer goes through one replaceable hook, so the program
// can route it to the platform's MessageBox, tests can answer it, and tools
// without windows can print it. The styles and answers carry the Win32
// MB_ and ID values, so a hook can pass them to MessageBox unchanged.
#pragma once

#include "platform/win32/types.h"

constexpr UINT NETBOX_OK = 0x00000000u;
constexpr UINT NETBOX_RETRYCANCEL = 0x00000005u;
constexpr UINT NETBOX_ICONEXCLAMATION = 0x00000030u;

constexpr int NETBOX_IDOK = 1;
constexpr int NETBOX_IDCANCEL = 2;
constexpr int NETBOX_IDRETRY = 4;

// A hook answers one box: its text and style in, the button pressed out.
typedef int (*NetMessageBoxHook)(LPCSTR text, UINT style);

// Installs a hook (null restores the default) and answers the previous one.
// The default writes the text to standard error and answers Cancel for a
// Retry/Cancel question and OK otherwise, until the program installs one
// that shows real boxes.
NetMessageBoxHook SetNetMessageBoxHook(NetMessageBoxHook hook);
int NetMessageBox(LPCSTR text, UINT style);

// Exit code of the fatal ends of this layer (a shared table that can be
// neither opened nor created). Non-zero so that a script or a supervisor can
// tell a fatal end from a normal one.
constexpr int NET_FATAL_EXIT_CODE = 3;

// Run by NetFatalEnd before its message (the program commits its open
// documents there). Installs a hook (null removes it); answers the previous.
typedef void (*NetFatalEndHook)();
NetFatalEndHook SetNetFatalEndHook(NetFatalEndHook hook);
// Shows the text with an OK button and ends the process at once: the
// application's closing steps do not run.
[[noreturn]] void NetFatalEnd(LPCSTR text);

// Texts of the string table that this layer builds its fatal messages from.
extern const char* const NET_STR_FILE_MISSING;    // IDS_FILE_MISSING
extern const char* const NET_STR_FILE_CORRUPTED;  // IDS_FILE_CORRUPT
extern const char* const NET_STR_LOCK_BUSY;
extern const char* const NET_STR_NOT_UPDATED;
// What a failed update says in place of "It may be in use." when the cause
// is known: the disk is full, or the classroom folder may not be written.
extern const char* const NET_STR_NOT_UPDATED_DISK_FULL;
extern const char* const NET_STR_NOT_UPDATED_READ_ONLY;
// The lock question when the lock file cannot be opened because the
// classroom folder may not be written (in place of "busy").
extern const char* const NET_STR_LOCK_READ_ONLY;
