// Program resources: the tables that the resource compiler (tools/rc)
// generates from the resource script are registered here, and FindResource,
// LoadResource, LockResource, SizeofResource and LoadString read them. Each
// resource is held in its standard binary layout (resources/README.md), so
// the window layer's LoadMenu, LoadAccelerators, LoadBitmap, LoadIcon,
// LoadCursor and dialog creation read them through FindResource and
// LoadResource like any other caller.
//
// There is one module: the program. Its instance handle is what
// GetModuleHandle(NULL) answers; a null module means the program too.
#pragma once

#include "platform/win32/types.h"

// Resource types (numbers for MAKEINTRESOURCE).
#ifndef RT_CURSOR
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#endif

#ifndef ERROR_RESOURCE_DATA_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#endif
#ifndef ERROR_RESOURCE_TYPE_NOT_FOUND
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#endif
#ifndef ERROR_RESOURCE_LANG_NOT_FOUND
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#endif

#ifndef MAKELANGID
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3ff)
#define SUBLANGID(lgid) (static_cast<WORD>(lgid) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#endif

// One compiled resource. A type or name is a number (the name pointer null)
// or an upper-case name (the number 0).
struct KernelResourceEntry {
  WORD wType;
  const char* pszType;
  WORD wName;
  const char* pszName;
  WORD wLanguage;
  const BYTE* pData;  // aligned to 4 bytes
  DWORD cbData;
};

struct KernelResourceTable {
  const KernelResourceEntry* pEntries;
  UINT nEntries;
};

// Not Win32: adds a table (which must live for the rest of the program).
// Tables are searched in the order they were registered; registering the
// same table twice changes nothing. FALSE for a null or malformed table.
BOOL KernelRegisterResourceTable(const KernelResourceTable* pTable);
// Not Win32, for tests: removes a table. Handles found in it go stale.
BOOL KernelUnregisterResourceTable(const KernelResourceTable* pTable);
// Not Win32: the program's instance handle (GetModuleHandle(NULL)).
HINSTANCE KernelProgramInstance(void);

// Types and names: MAKEINTRESOURCE numbers, "#123" strings for numbers, or
// names compared without regard to case. A module other than null or the
// program's instance fails with ERROR_INVALID_HANDLE.
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
// wLanguage 0 (neutral) takes the resource in any language; any other
// language must match exactly (ERROR_RESOURCE_LANG_NOT_FOUND).
HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
// The handle LockResource turns into the resource's bytes (read-only, and
// valid for as long as the table is registered). Not a GlobalAlloc handle.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resources need no freeing; answers FALSE as Win32 does.
BOOL FreeResource(HGLOBAL hResData);

// Copies string uID (Windows-1252) into lpBuffer, at most nBufferMax - 1
// characters and a terminating zero; answers the number of characters
// copied, 0 when the string does not exist or is empty (the buffer then
// holds an empty string). Nothing is written when nBufferMax is below 1.
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);

inline HRSRC FindResource(HMODULE m, LPCSTR n, LPCSTR t) { return FindResourceA(m, n, t); }
inline HRSRC FindResourceEx(HMODULE m, LPCSTR t, LPCSTR n, WORD l) { return FindResourceExA(m, t, n, l); }
inline int LoadString(HINSTANCE h, UINT id, LPSTR b, int n) { return LoadStringA(h, id, b, n); }
