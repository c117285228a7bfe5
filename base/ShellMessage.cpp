// The base's message-box door (see ShellMessage.h).
#include "base/ShellMessage.h"

#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"

namespace {
// Sends each message box through one process-wide hook pointer, or to MessageBoxA while that
// pointer is null. Both paths get an empty string in place of a null text, so a hook needs no
// check.
ShellMessageBoxHook g_pfnMessageHook = nullptr;
}  // namespace

ShellMessageBoxHook SetShellMessageBoxHook(ShellMessageBoxHook hook) {
  ShellMessageBoxHook previous = g_pfnMessageHook;
  g_pfnMessageHook = hook;
  return previous;
}

int ShellMessageBox(LPCSTR pszText, UINT nType) {
  if (g_pfnMessageHook) return g_pfnMessageHook(pszText ? pszText : "", nType);
  return MessageBoxA(GetActiveWindow(), pszText ? pszText : "", kShellMessageCaption, nType);
}
