// wsprintf and wvsprintf: the window layer's small formatter. It knows the
// conversions %c %d %i %u %x %X %s %% with '-', '0', width, precision and the
// 'l' and 'h' size letters, and never writes more than 1024 bytes including
// the terminating zero, as on the original platform.
#pragma once

#include <cstdarg>

#include "platform/win32/types.h"

int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);
int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
inline int wvsprintf(LPSTR o, LPCSTR f, va_list a) { return wvsprintfA(o, f, a); }
#define wsprintf wsprintfA
