// Version and system information, the last-error value, time, program launch
// and the drives as the program sees them (GetLogicalDrives, GetDriveType,
// GetVolumeInformation read the drive table of drives.h).
#pragma once

#include "platform/win32/types.h"

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
typedef OSVERSIONINFOA OSVERSIONINFO;
typedef OSVERSIONINFOA* LPOSVERSIONINFO;

#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

#define FS_CASE_SENSITIVE 0x00000001u
#define FS_CASE_IS_PRESERVED 0x00000002u
#define FILE_CASE_SENSITIVE_SEARCH 0x00000001u
#define FILE_CASE_PRESERVED_NAMES 0x00000002u

#define SEM_FAILCRITICALERRORS 0x0001u
#define SEM_NOGPFAULTERRORBOX 0x0002u
#define SEM_NOALIGNMENTFAULTEXCEPT 0x0004u
#define SEM_NOOPENFILEERRORBOX 0x8000u

#define INFINITE 0xFFFFFFFFu
#define WAIT_IO_COMPLETION 0x000000C0u

DWORD GetLastError(void);
void SetLastError(DWORD dwErrCode);

// 4.0: low byte major version, next byte minor version; the high bit is
// clear (the NT family).
DWORD GetVersion(void);
BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);
// The host's processor as the system reports it to a native 64-bit program:
// on x86-64 the architecture PROCESSOR_ARCHITECTURE_AMD64 and the type
// PROCESSOR_AMD_X8664, with the processor's family as its level and its
// model and stepping as its revision. Never one of the 386, 486 and 586
// types, for which the program makes its slow-machine pauses.
void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);

// Milliseconds of the kernel clock (monotonic; see clock.h for the test hook).
DWORD GetTickCount(void);
ULONGLONG GetTickCount64(void);
void Sleep(DWORD dwMilliseconds);
DWORD SleepEx(DWORD dwMilliseconds, BOOL bAlertable);

void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

// The program's Windows path, e.g. "C:\KESTRANE\KESTRANE.EXE" (hModule is
// ignored: there is one module).
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
LPSTR GetCommandLineA(void);
DWORD GetCurrentProcessId(void);
DWORD GetCurrentThreadId(void);
// The number of the processor the calling thread runs on at this moment.
DWORD GetCurrentProcessorNumber(void);
// Not Win32: lets the thread dwThreadId (a GetCurrentThreadId answer of this
// process) run on the processors the calling thread may run on, all but
// processor dwProcessor. A helper thread the caller wakes is then never
// woken behind the caller on the caller's processor while others are idle
// (a machine whose processors share no cache wakes a thread where its waker
// runs). FALSE, with nothing changed, where dwProcessor is the only one.
BOOL KernelKeepThreadOffProcessor(DWORD dwThreadId, DWORD dwProcessor);

DWORD GetLogicalDrives(void);
UINT GetDriveTypeA(LPCSTR lpRootPathName);
BOOL GetVolumeInformationA(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                           LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength,
                           LPDWORD lpFileSystemFlags, LPSTR lpFileSystemNameBuffer, DWORD nFileSystemNameSize);
UINT SetErrorMode(UINT uMode);

// Runs a host program (the first word of lpCmdLine, a Windows path mapped
// through the drive table; quotes group words) with the remaining words as
// its arguments, without a shell. Answers 33 on success, else 0 (out of
// memory), ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or ERROR_BAD_FORMAT.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

// Debug output to standard error (only when KESTRANE_DEBUG is set).
void OutputDebugStringA(LPCSTR lpOutputString);

// (a * b) / c with a 64-bit intermediate, rounded half away from zero;
// -1 when c is 0.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

inline BOOL GetVersionEx(LPOSVERSIONINFOA a) { return GetVersionExA(a); }
inline DWORD GetModuleFileName(HMODULE a, LPSTR b, DWORD c) { return GetModuleFileNameA(a, b, c); }
inline HMODULE GetModuleHandle(LPCSTR a) { return GetModuleHandleA(a); }
inline LPSTR GetCommandLine(void) { return GetCommandLineA(); }
inline UINT GetDriveType(LPCSTR a) { return GetDriveTypeA(a); }
inline BOOL GetVolumeInformation(LPCSTR a, LPSTR b, DWORD c, LPDWORD d, LPDWORD e, LPDWORD f, LPSTR g, DWORD h) {
  return GetVolumeInformationA(a, b, c, d, e, f, g, h);
}
inline void OutputDebugString(LPCSTR a) { OutputDebugStringA(a); }
