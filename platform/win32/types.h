// Base types of the Win32-style API that the whole program is written against.
//
// Sizes are those of the 32-bit platform the program was designed for:
// LONG, DWORD and UINT are 32 bits everywhere, WPARAM/LPARAM/LRESULT are as
// wide as a pointer. Handles are opaque pointers to incomplete types whose
// values are small table indexes with a generation count, so they survive a
// round trip through a decimal string and a stale handle can be told apart.
#pragma once

#include <cstddef>
#include <cstdint>

// BOOL is a plain int, so any nonzero value counts as true; test it for nonzero rather than
// comparing it with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
// TCHAR is the narrow char, so LPTSTR and LPSTR are the same type, and the calls ending in A take
// these strings directly.
typedef char TCHAR;
typedef float FLOAT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
// The width of wchar_t follows the compiler (commonly 4 bytes on Unix toolchains, 2 on Windows),
// so UTF-16 data from a file must not be overlaid with it.
typedef wchar_t WCHAR;
typedef void VOID;

// WPARAM is unsigned and LPARAM signed: -1 passed in a WPARAM arrives as the largest value and has
// to be cast back before a sign test.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;

typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef INT* LPINT;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef char* PSTR;
typedef const char* PCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;

// Each handle name gets its own incomplete struct, so passing an HDC where an HWND is wanted does
// not compile. The last semicolon is left to the place of use.
#define DECLARE_KESTRANE_HANDLE(name) \
  struct name##__;                    \
  typedef struct name##__* name

// Being void*, HANDLE accepts any of the typed handles without a cast; the way back needs one.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
DECLARE_KESTRANE_HANDLE(HWND);
DECLARE_KESTRANE_HANDLE(HINSTANCE);
DECLARE_KESTRANE_HANDLE(HDC);
DECLARE_KESTRANE_HANDLE(HMENU);
DECLARE_KESTRANE_HANDLE(HICON);
DECLARE_KESTRANE_HANDLE(HACCEL);
DECLARE_KESTRANE_HANDLE(HRSRC);
DECLARE_KESTRANE_HANDLE(HKEY);
DECLARE_KESTRANE_HANDLE(HMETAFILE);
DECLARE_KESTRANE_HANDLE(HENHMETAFILE);
// Also void*, so pens, brushes, fonts and bitmaps can all be selected or deleted through one
// parameter type.
typedef void* HGDIOBJ;
DECLARE_KESTRANE_HANDLE(HPEN);
DECLARE_KESTRANE_HANDLE(HBRUSH);
DECLARE_KESTRANE_HANDLE(HFONT);
DECLARE_KESTRANE_HANDLE(HBITMAP);
DECLARE_KESTRANE_HANDLE(HPALETTE);
DECLARE_KESTRANE_HANDLE(HRGN);
// An alias, not a new type: the compiler cannot tell a cursor from an icon.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HFILE_HANDLE;
// A file number of this kind is an int, and its failure value is HFILE_ERROR, not
// INVALID_HANDLE_VALUE.
typedef int HFILE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// All bits set, not null: a test such as !h does not catch this failure value.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define HFILE_ERROR (static_cast<HFILE>(-1))
// Counts the terminating zero, so a buffer of this size holds 259 characters of path.
#define MAX_PATH 260

// The low part comes first: MAKEWORD(0x34, 0x12) is 0x1234. The inner casts cut each argument to a
// byte, so stray upper bits cannot leak into the other half.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The high word is widened to DWORD before the shift so that it does not run into the sign bit of
// an int. The result is signed: a high word of 0x8000 or more makes it negative.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// Yields an unsigned WORD: a packed coordinate of -5 comes out as 65531 and must be cast to SHORT
// to get its sign back.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// The DWORD step stops sign extension. MAKELONG(0, 0x8000) is negative, and widening it directly
// to 64 bits would set the upper half; this way the value stays 0x80000000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Red is in the lowest byte: RGB(1, 2, 3) is 0x030201. The top byte stays zero, which leaves room
// for the marks of PALETTERGB and PALETTEINDEX.
#define RGB(r, g, b) \
  (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
// The cast to WORD drops blue before the shift: 0x030201 becomes 0x0201, then 2.
#define GetGValue(rgb) (LOBYTE((static_cast<WORD>(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i) (static_cast<COLORREF>(0x01000000 | static_cast<DWORD>(static_cast<WORD>(i))))
// A 16-bit number dressed as a string pointer. It must not be read as a string, so code that takes
// such names tests IS_INTRESOURCE first.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
// Null passes this test too, so a caller for whom null means no name has to test for null before
// it.
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

#define WINAPI
#define CALLBACK
#define APIENTRY
#define PASCAL
#define FAR
#define NEAR
#define CONST const

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;
typedef POINT POINTL;

struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;

// By Win32 convention right and bottom lie just outside: left 10 and right 30 make a width of 20.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINTS {
  SHORT x;
  SHORT y;
};

// Two halves of one 64-bit count. The struct is aligned for DWORD, so build the number with a
// shift rather than reading it through a ULONGLONG pointer.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

// The day of the week sits between month and day; an initializer written in order must not leave
// it out.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// Win32 error numbers reported by GetLastError.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_BLOCK 9L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_CURRENT_DIRECTORY 16L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_NOT_READY 21L
#define ERROR_SEEK 25L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_CANNOT_MAKE 82L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_NOT_LOCKED 158L
#define ERROR_DIRECTORY 267L
#define ERROR_NOACCESS 998L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_CANT_ACCESS_FILE 1920L

// Further base types and error numbers used by the kernel layer.
typedef LONG* PLONG;
typedef DWORD* PDWORD;
typedef const char* LPCCH;
typedef char* PCHAR;
typedef BYTE* PBYTE;
typedef void* PVOID;
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_ACCESS 12L
#define ERROR_SHARING_BUFFER_EXCEEDED 36L
#define ERROR_BAD_NETPATH 53L
#define ERROR_DISCARDED 157L
#define ERROR_BUSY 170L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_INVALID_ADDRESS 487L

// Error numbers of the window layer.
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
