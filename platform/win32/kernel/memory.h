// Movable memory: GlobalAlloc and its family. Every block, fixed or movable,
// is reached through a handle from a table with generation counts, so a stale
// or foreign handle makes a call fail (GetLastError ERROR_INVALID_HANDLE)
// instead of crashing. A movable block may move in GlobalReAlloc only while
// its lock count is 0, unless the caller passes GMEM_MOVEABLE to
// GlobalReAlloc, as Win32 documents. Fixed blocks never move unless
// GlobalReAlloc is given GMEM_MOVEABLE. Note: unlike Win32, the handle of a
// GMEM_FIXED block is not its address; call GlobalLock to get the address.
#pragma once

#include "platform/win32/types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_NOT_BANKED 0x1000u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE 0x2000u
#define GMEM_NOTIFY 0x4000u
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_VALID_FLAGS 0x7F72u
#define GMEM_INVALID_HANDLE 0x8000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// GlobalFlags results.
#define GMEM_DISCARDED 0x4000u
#define GMEM_LOCKCOUNT 0x00FFu

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

struct MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORDLONG ullTotalPhys;
  DWORDLONG ullAvailPhys;
  DWORDLONG ullTotalPageFile;
  DWORDLONG ullAvailPageFile;
  DWORDLONG ullTotalVirtual;
  DWORDLONG ullAvailVirtual;
  DWORDLONG ullAvailExtendedVirtual;
};
typedef MEMORYSTATUSEX* LPMEMORYSTATUSEX;

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
UINT GlobalFlags(HGLOBAL hMem);
HGLOBAL GlobalFree(HGLOBAL hMem);
// The handle of the block whose data starts at pMem (a locked block's address).
HGLOBAL GlobalHandle(LPCVOID pMem);
SIZE_T GlobalCompact(DWORD dwMinFree);
void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer);

inline HGLOBAL GlobalDiscard(HGLOBAL h) { return GlobalReAlloc(h, 0, GMEM_MOVEABLE); }

// Not Win32: number of live blocks, for leak checks in tests.
size_t KernelGlobalBlockCount(void);
// Not Win32: for tests, the largest block GlobalAlloc and GlobalReAlloc hand
// out (0, the default, for no limit beyond the usual one), so code can be
// shown running out of memory. Answers the previous limit. Test builds only
// (KESTRANE_TEST_SEAMS): the program itself carries no such seam.
SIZE_T KernelSetGlobalAllocLimit(SIZE_T nBytes);
