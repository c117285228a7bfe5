// Files, folders, byte-range locks and the old-style file calls of the kernel
// layer. Every name is a Windows path (drive letter, "\" or "/"), mapped to
// the host file system by the drive table (drives.h). Failures are reported
// through the result and GetLastError with Win32 error numbers.
//
// Plain names (CreateFile, DeleteFile, ...) are inline functions forwarding to
// the A-suffixed ones rather than macros, so class members of the same name
// (CFile, CWinApp) are left alone.
#pragma once

#include "platform/win32/types.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// Accepted for signature compatibility; overlapped I/O is not supported and a
// non-null OVERLAPPED makes ReadFile/WriteFile use its offset synchronously.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATA;

#define OFS_MAXPATHNAME 128
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];
};
typedef OFSTRUCT* LPOFSTRUCT;

// Access rights.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

// Share modes.
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

// Creation dispositions.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

// Attributes and flags.
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_NO_BUFFERING 0x20000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u
// CreateFile: the file's own name is taken exactly as spelt (a name that
// differs only in case is another file); its folders are found as always.
#define FILE_FLAG_POSIX_SEMANTICS 0x01000000u

// SetFilePointer.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// MoveFileEx.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_COPY_ALLOWED 0x00000002u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// _lopen and OpenFile styles.
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// Files.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetEndOfFile(HANDLE hFile);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL FlushFileBuffers(HANDLE hFile);
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime);
BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime);
// Closes file and find handles of the kernel layer.
BOOL CloseHandle(HANDLE hObject);

// Byte-range locks (open-file-description locks: per handle, not per process).
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh);
BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh);

// Names and folders.
BOOL DeleteFileA(LPCSTR lpFileName);
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectoryA(LPCSTR lpPathName);
DWORD GetFileAttributesA(LPCSTR lpFileName);
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
DWORD SearchPathA(LPCSTR lpPath, LPCSTR lpFileName, LPCSTR lpExtension, DWORD nBufferLength, LPSTR lpBuffer,
                  LPSTR* lpFilePart);
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
BOOL GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                       LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters);

// Old-style calls. An HFILE is the same number as the file's HANDLE.
HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
HFILE _lclose(HFILE hFile);
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
UINT _lwrite(HFILE hFile, LPCCH lpBuffer, UINT uBytes);
long _hread(HFILE hFile, LPVOID lpBuffer, long lBytes);
long _hwrite(HFILE hFile, LPCCH lpBuffer, long lBytes);
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle);

// Not Win32: makes a folder's entries durable (fsync of the folder), as a
// save by temporary file + rename needs after the rename. Accepts a folder or
// a file path (then its folder is flushed).
BOOL KernelFlushFolder(LPCSTR lpPathName);
// Not Win32: the same for the folder an open file was opened in, with no
// look-up of its path.
BOOL KernelFlushFolderOfFile(HANDLE hFile);
// Not Win32: opens the folder an open file was opened in and keeps it with
// the handle until the handle closes, so that KernelFlushFolderOfFile then
// flushes it without opening it (a few microseconds, paid here instead).
BOOL KernelKeepFolderOfFile(HANDLE hFile);
// Not Win32: the names FindFirstFileA would list for a pattern (in no
// particular order), each with whether it is a folder, without each entry's
// size and times (no look-up of every entry). FALSE when the folder cannot
// be read.
BOOL KernelListFolderNames(LPCSTR lpPattern, void (*lpNameProc)(LPCSTR lpName, BOOL bFolder, void* lpContext),
                           void* lpContext);

// Plain names.
inline HANDLE CreateFile(LPCSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e, DWORD f, HANDLE g) {
  return CreateFileA(a, b, c, d, e, f, g);
}
inline BOOL DeleteFile(LPCSTR a) { return DeleteFileA(a); }
inline BOOL MoveFile(LPCSTR a, LPCSTR b) { return MoveFileA(a, b); }
inline BOOL MoveFileEx(LPCSTR a, LPCSTR b, DWORD c) { return MoveFileExA(a, b, c); }
inline BOOL CopyFile(LPCSTR a, LPCSTR b, BOOL c) { return CopyFileA(a, b, c); }
inline BOOL CreateDirectory(LPCSTR a, LPSECURITY_ATTRIBUTES b) { return CreateDirectoryA(a, b); }
inline BOOL RemoveDirectory(LPCSTR a) { return RemoveDirectoryA(a); }
inline DWORD GetFileAttributes(LPCSTR a) { return GetFileAttributesA(a); }
inline BOOL SetFileAttributes(LPCSTR a, DWORD b) { return SetFileAttributesA(a, b); }
inline HANDLE FindFirstFile(LPCSTR a, LPWIN32_FIND_DATAA b) { return FindFirstFileA(a, b); }
inline BOOL FindNextFile(HANDLE a, LPWIN32_FIND_DATAA b) { return FindNextFileA(a, b); }
inline DWORD GetFullPathName(LPCSTR a, DWORD b, LPSTR c, LPSTR* d) { return GetFullPathNameA(a, b, c, d); }
inline DWORD GetCurrentDirectory(DWORD a, LPSTR b) { return GetCurrentDirectoryA(a, b); }
inline BOOL SetCurrentDirectory(LPCSTR a) { return SetCurrentDirectoryA(a); }
inline DWORD SearchPath(LPCSTR a, LPCSTR b, LPCSTR c, DWORD d, LPSTR e, LPSTR* f) {
  return SearchPathA(a, b, c, d, e, f);
}
inline DWORD GetTempPath(DWORD a, LPSTR b) { return GetTempPathA(a, b); }
inline UINT GetTempFileName(LPCSTR a, LPCSTR b, UINT c, LPSTR d) { return GetTempFileNameA(a, b, c, d); }
inline BOOL GetDiskFreeSpace(LPCSTR a, LPDWORD b, LPDWORD c, LPDWORD d, LPDWORD e) {
  return GetDiskFreeSpaceA(a, b, c, d, e);
}
