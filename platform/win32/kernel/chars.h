// Character classes and case mapping of Windows-1252, from fixed tables:
// never the process locale. Also the lstr string calls (lstrcmpi compares
// through the Windows-1252 lower-case table, byte by byte).
#pragma once

#include "platform/win32/types.h"

BOOL IsCharAlphaA(CHAR ch);
BOOL IsCharAlphaNumericA(CHAR ch);
BOOL IsCharUpperA(CHAR ch);
BOOL IsCharLowerA(CHAR ch);
// With a pointer whose high word is zero, converts the single character in
// its low byte and answers it in the same form, as Win32 does.
LPSTR CharUpperA(LPSTR lpsz);
LPSTR CharLowerA(LPSTR lpsz);
DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
LPSTR CharNextA(LPCSTR lpsz);
LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);

int lstrlenA(LPCSTR lpString);
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2);
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

// Not Win32: the tables themselves, for code that classifies bytes of text
// (the C library's isalpha/toupper follow the locale and must not be used).
bool Win1252IsAlpha(unsigned char c);
bool Win1252IsUpper(unsigned char c);
bool Win1252IsLower(unsigned char c);
bool Win1252IsDigit(unsigned char c);
bool Win1252IsAlnum(unsigned char c);
bool Win1252IsSpace(unsigned char c);
bool Win1252IsPunct(unsigned char c);
unsigned char Win1252ToUpper(unsigned char c);
unsigned char Win1252ToLower(unsigned char c);
// Case-insensitive comparison through Win1252ToLower; like strcmp/strncmp.
int Win1252CompareNoCase(const char* a, const char* b);
int Win1252CompareNoCaseN(const char* a, const char* b, size_t n);

inline BOOL IsCharAlpha(CHAR c) { return IsCharAlphaA(c); }
inline BOOL IsCharAlphaNumeric(CHAR c) { return IsCharAlphaNumericA(c); }
inline BOOL IsCharUpper(CHAR c) { return IsCharUpperA(c); }
inline BOOL IsCharLower(CHAR c) { return IsCharLowerA(c); }
inline LPSTR CharUpper(LPSTR s) { return CharUpperA(s); }
inline LPSTR CharLower(LPSTR s) { return CharLowerA(s); }
inline DWORD CharUpperBuff(LPSTR s, DWORD n) { return CharUpperBuffA(s, n); }
inline DWORD CharLowerBuff(LPSTR s, DWORD n) { return CharLowerBuffA(s, n); }
inline LPSTR CharNext(LPCSTR s) { return CharNextA(s); }
inline LPSTR CharPrev(LPCSTR a, LPCSTR b) { return CharPrevA(a, b); }
inline LPSTR AnsiUpper(LPSTR s) { return CharUpperA(s); }
inline LPSTR AnsiLower(LPSTR s) { return CharLowerA(s); }
inline DWORD AnsiUpperBuff(LPSTR s, DWORD n) { return CharUpperBuffA(s, n); }
inline DWORD AnsiLowerBuff(LPSTR s, DWORD n) { return CharLowerBuffA(s, n); }
inline LPSTR AnsiNext(LPCSTR s) { return CharNextA(s); }
inline LPSTR AnsiPrev(LPCSTR a, LPCSTR b) { return CharPrevA(a, b); }
inline int lstrlen(LPCSTR s) { return lstrlenA(s); }
inline LPSTR lstrcpy(LPSTR a, LPCSTR b) { return lstrcpyA(a, b); }
inline LPSTR lstrcpyn(LPSTR a, LPCSTR b, int n) { return lstrcpynA(a, b, n); }
inline LPSTR lstrcat(LPSTR a, LPCSTR b) { return lstrcatA(a, b); }
inline int lstrcmp(LPCSTR a, LPCSTR b) { return lstrcmpA(a, b); }
inline int lstrcmpi(LPCSTR a, LPCSTR b) { return lstrcmpiA(a, b); }
