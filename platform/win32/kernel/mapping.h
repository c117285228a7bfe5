// File mappings: read-only views of a file's bytes in memory
// (CreateFileMapping, MapViewOfFile, UnmapViewOfFile; a mapping handle is
// closed with CloseHandle). Only read-only mappings of an opened file are
// made: no named, writable or copy-on-write mappings.
#pragma once

#include "platform/win32/types.h"

#ifndef PAGE_READONLY
#define PAGE_READONLY 0x02u
#endif
#ifndef FILE_MAP_READ
#define FILE_MAP_READ 0x0004u
#endif
#ifndef ERROR_FILE_INVALID
#define ERROR_FILE_INVALID 1006L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif

// A mapping of `hFile` (opened for reading) of the given size; a size of 0
// maps the file's current length, and an empty file cannot be mapped
// (ERROR_FILE_INVALID). Only PAGE_READONLY, without a name, and no larger
// than the file.
HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect, DWORD dwMaximumSizeHigh,
                          DWORD dwMaximumSizeLow, LPCSTR lpName);
// A view of the mapping from an offset that is a multiple of the allocation
// granularity (64 KB); 0 bytes maps to the mapping's end. FILE_MAP_READ only.
// The view stays valid after the mapping handle and the file handle close,
// until UnmapViewOfFile.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);

// Not Win32. While a view is mapped, no program going through this kernel
// can shorten its file without sharing it (a handle that denies write
// sharing keeps every writer out), but the host does not hold off other
// programs. A view whose file was cut under it by such a program does not
// fault: the pages beyond the new end read as zeros from then on, and this
// answers TRUE for the view (given its base address) once that happened.
BOOL KernelViewWasCut(LPCVOID lpBaseAddress);

inline HANDLE CreateFileMapping(HANDLE a, LPSECURITY_ATTRIBUTES b, DWORD c, DWORD d, DWORD e, LPCSTR f) {
  return CreateFileMappingA(a, b, c, d, e, f);
}
