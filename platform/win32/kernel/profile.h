// Profile (INI) files: GetPrivateProfileString and its family over a named
// file, and GetProfileString and its family over the per-user settings file
// ($XDG_CONFIG_HOME/kestrane/win.ini, else ~/.config/kestrane/win.ini).
// Sections and keys are compared without regard to case; files are written
// with CR LF and read tolerantly (LF alone, Ctrl-Z ends the text).
#pragma once

#include "platform/win32/types.h"

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);

DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize);
UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);

// Not Win32: where GetProfileString and friends read and write, as a host
// path; null restores the default location. For tests and start-up code.
void KernelSetUserProfilePath(const char* hostPath);

// Not Win32: the parser behind the profile calls, for tests and the fuzzer.
// Parses `size` bytes of profile text and answers the number of sections.
int KernelParseProfileText(const char* text, size_t size);
// GetPrivateProfileString over profile text held in memory.
DWORD KernelGetProfileStringFromText(const char* text, size_t size, LPCSTR lpAppName, LPCSTR lpKeyName,
                                     LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize);

inline DWORD GetPrivateProfileString(LPCSTR a, LPCSTR b, LPCSTR c, LPSTR d, DWORD e, LPCSTR f) {
  return GetPrivateProfileStringA(a, b, c, d, e, f);
}
inline UINT GetPrivateProfileInt(LPCSTR a, LPCSTR b, INT c, LPCSTR d) { return GetPrivateProfileIntA(a, b, c, d); }
inline BOOL WritePrivateProfileString(LPCSTR a, LPCSTR b, LPCSTR c, LPCSTR d) {
  return WritePrivateProfileStringA(a, b, c, d);
}
inline DWORD GetPrivateProfileSection(LPCSTR a, LPSTR b, DWORD c, LPCSTR d) {
  return GetPrivateProfileSectionA(a, b, c, d);
}
inline DWORD GetPrivateProfileSectionNames(LPSTR a, DWORD b, LPCSTR c) {
  return GetPrivateProfileSectionNamesA(a, b, c);
}
inline DWORD GetProfileString(LPCSTR a, LPCSTR b, LPCSTR c, LPSTR d, DWORD e) {
  return GetProfileStringA(a, b, c, d, e);
}
inline UINT GetProfileInt(LPCSTR a, LPCSTR b, INT c) { return GetProfileIntA(a, b, c); }
inline BOOL WriteProfileString(LPCSTR a, LPCSTR b, LPCSTR c) { return WriteProfileStringA(a, b, c); }
