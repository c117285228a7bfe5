// Diagnostics and the hooks of AfxBase.h.
#include "platform/afx/core/AfxBase.h"

#include <cstdio>
#include <cstdlib>

// Reports failed assertions, trace output and core message boxes on standard error, and keeps the
// two hooks that replace the core's string loading and message box.
void AfxAssertFailedLine(const char* lpszFileName, int nLine, const char* lpszExpr) {
  std::fprintf(stderr, "%s(%d): assertion failed: %s\n", lpszFileName, nLine, lpszExpr);
  std::abort();
}

void AfxTrace(LPCTSTR lpszFormat, ...) {
  // The environment is read once, on the first call; later changes to the variable have no effect.
  static const bool bEnabled = std::getenv("KESTRANE_TRACE") != nullptr;
  if (!bEnabled) return;
  va_list args;
  va_start(args, lpszFormat);
  std::vfprintf(stderr, lpszFormat, args);
  va_end(args);
}

namespace {
AFX_LOADSTRING_HOOK g_pfnLoadString = nullptr;
AFX_MESSAGEBOX_HOOK g_pfnMessageBox = nullptr;
}  // namespace

void AfxSetLoadStringHook(AFX_LOADSTRING_HOOK pfn) { g_pfnLoadString = pfn; }
AFX_LOADSTRING_HOOK AfxGetLoadStringHook() { return g_pfnLoadString; }

void AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK pfn) { g_pfnMessageBox = pfn; }

int AfxCoreMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  // An installed hook takes over completely, and nothing is printed.
  if (g_pfnMessageBox != nullptr) return g_pfnMessageBox(lpszText, nType, nIDHelp);
  std::fprintf(stderr, "%s\n", lpszText != nullptr ? lpszText : "");
  return 1;  // IDOK
}
