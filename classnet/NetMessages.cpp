// Message boxes and fatal ends of the shared-file layer: see NetMessages.h.
#include "classnet/NetMessages.h"

#include <cstdio>
#include <cstdlib>

// Holds the texts of the shared-file layer and sends its message boxes through one replaceable
// function pointer. A fatal end first runs the optional fatal-end hook, then shows its text
// through that same pointer, and finally stops the process. Both hooks are process-wide state, so
// a hook installed late misses the boxes shown before it.
const char* const NET_STR_FILE_MISSING = " does NOT exist!!!  Can't proceed with program.\n";
const char* const NET_STR_FILE_CORRUPTED = "is corrupted or not in right format!  Can not proceed with the program.";
const char* const NET_STR_NOT_UPDATED_DISK_FULL = " could not be updated. The disk is full.";
const char* const NET_STR_NOT_UPDATED_READ_ONLY =
    " could not be updated. The classroom folder is read-only for you.";
const char* const NET_STR_LOCK_READ_ONLY =
    "A file that you need cannot be opened: the classroom folder is read-only for you. Would you like to try again?";
const char* const NET_STR_LOCK_BUSY = "A file that you need is busy. Would you like to try again?";
const char* const NET_STR_NOT_UPDATED = " could not be updated. It may be in use.";

namespace {

// Masking with 0x0f drops the icon bits: NETBOX_OK with NETBOX_ICONEXCLAMATION is 0x30, which
// masks to 0 and answers OK. Answering Cancel to a retry question lets the loop in
// CNetLock::Acquire end when nobody can press a button.
int DefaultMessageBox(LPCSTR text, UINT style) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  std::fflush(stderr);
  return (style & 0x0fu) == NETBOX_RETRYCANCEL ? NETBOX_IDCANCEL : NETBOX_IDOK;
}

NetMessageBoxHook g_pfnMessageBox = DefaultMessageBox;

}  // namespace

NetMessageBoxHook SetNetMessageBoxHook(NetMessageBoxHook hook) {
  NetMessageBoxHook previous = g_pfnMessageBox;
  g_pfnMessageBox = hook ? hook : DefaultMessageBox;
  return previous == DefaultMessageBox ? nullptr : previous;
}

int NetMessageBox(LPCSTR text, UINT style) { return g_pfnMessageBox(text, style); }

namespace {
NetFatalEndHook g_pfnFatalEndHook = nullptr;
bool g_bEnding = false;
}  // namespace

NetFatalEndHook SetNetFatalEndHook(NetFatalEndHook hook) {
  NetFatalEndHook previous = g_pfnFatalEndHook;
  g_pfnFatalEndHook = hook;
  return previous;
}

void NetFatalEnd(LPCSTR text) {
  // The program's open documents keep their edits; a second fatal end met
  // while they are saved goes straight on.
  if (g_pfnFatalEndHook != nullptr && !g_bEnding) {
    // Set before the hook runs, because the hook may itself end up in NetFatalEnd; that inner call
    // then shows its own text and exits.
    g_bEnding = true;
    g_pfnFatalEndHook();
  }
  NetMessageBox(text, NETBOX_OK);
  // _Exit is not required to flush the C streams, so buffered output could be lost without these
  // two calls.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(NET_FATAL_EXIT_CODE);
}
