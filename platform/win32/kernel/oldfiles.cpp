// The old-style file calls (_lopen, _lcreat, _lread, ... and OpenFile), as
// thin forms of CreateFile and friends. An HFILE is the number of the file's
// HANDLE (handle values stay below 2^30, so they fit an int).
#include <cstring>

#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/system.h"

namespace {

// The cast through intptr_t keeps the sign, so HFILE_ERROR (-1) turns back into
// INVALID_HANDLE_VALUE rather than some large number.
HANDLE ToHandle(HFILE h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }

HFILE ToHfile(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return HFILE_ERROR;
  return static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

DWORD AccessOf(int mode) {
  // Only the two low bits choose the access; the value 3 falls to the default and reads.
  switch (mode & 3) {
    case OF_WRITE: return GENERIC_WRITE;
    case OF_READWRITE: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// The compatibility mode shares everything, as the 32-bit platform did.
DWORD ShareOf(int mode) {
  // The share mode sits in bits 4 to 6. Each case lists what other openers may still do, so
  // denying writes leaves FILE_SHARE_READ.
  switch (mode & 0x70) {
    case OF_SHARE_EXCLUSIVE: return 0;
    case OF_SHARE_DENY_WRITE: return FILE_SHARE_READ;
    case OF_SHARE_DENY_READ: return FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
}

}  // namespace

HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
  return ToHfile(CreateFileA(lpPathName, AccessOf(iReadWrite), ShareOf(iReadWrite), nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

HFILE _lcreat(LPCSTR lpPathName, int iAttribute) {
  // Only the read-only bit is honoured; hidden (2) or system (4) is dropped. The handle can still
  // write to the new file.
  DWORD attrs = (iAttribute & 1) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  return ToHfile(CreateFileA(lpPathName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             CREATE_ALWAYS, attrs, nullptr));
}

HFILE _lclose(HFILE hFile) { return CloseHandle(ToHandle(hFile)) ? 0 : HFILE_ERROR; }

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  DWORD r = SetFilePointer(ToHandle(hFile), lOffset, nullptr, static_cast<DWORD>(iOrigin));
  if (r == INVALID_SET_FILE_POINTER) return HFILE_ERROR;
  return static_cast<LONG>(r);
}

UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
  DWORD n = 0;
  // A short count is no error: at the end of the file the result is 0, and only a failed call
  // gives HFILE_ERROR, 0xFFFFFFFF as a UINT.
  if (!ReadFile(ToHandle(hFile), lpBuffer, uBytes, &n, nullptr)) return static_cast<UINT>(HFILE_ERROR);
  return n;
}

UINT _lwrite(HFILE hFile, LPCCH lpBuffer, UINT uBytes) {
  DWORD n = 0;
  if (!WriteFile(ToHandle(hFile), lpBuffer, uBytes, &n, nullptr)) return static_cast<UINT>(HFILE_ERROR);
  return n;
}

long _hread(HFILE hFile, LPVOID lpBuffer, long lBytes) {
  // Checked before the cast below, where -1 would become a request for 4294967295 bytes.
  if (lBytes < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  DWORD n = 0;
  if (!ReadFile(ToHandle(hFile), lpBuffer, static_cast<DWORD>(lBytes), &n, nullptr)) return HFILE_ERROR;
  return static_cast<long>(n);
}

long _hwrite(HFILE hFile, LPCCH lpBuffer, long lBytes) {
  if (lBytes < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  DWORD n = 0;
  if (!WriteFile(ToHandle(hFile), lpBuffer, static_cast<DWORD>(lBytes), &n, nullptr)) return HFILE_ERROR;
  return static_cast<long>(n);
}

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle) {
  if (!lpReOpenBuff) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  // OF_REOPEN ignores lpFileName and takes the path an earlier call stored, which has its drive
  // and so does not depend on the current folder.
  std::string name = (uStyle & OF_REOPEN) ? std::string(lpReOpenBuff->szPathName) : std::string(lpFileName ? lpFileName : "");
  lpReOpenBuff->cBytes = sizeof(OFSTRUCT);
  lpReOpenBuff->nErrCode = 0;
  kernel::ResolvedPath p;
  if (!kernel::ResolvePath(name.c_str(), &p)) {
    lpReOpenBuff->nErrCode = static_cast<WORD>(GetLastError());
    return HFILE_ERROR;
  }
  // A canonical path can be longer than szPathName. With OFS_MAXPATHNAME at 128, a path of 200
  // characters is stored as its first 127 and a zero, while the calls below use the whole of it.
  size_t n = p.windows.size() < OFS_MAXPATHNAME - 1 ? p.windows.size() : OFS_MAXPATHNAME - 1;
  memcpy(lpReOpenBuff->szPathName, p.windows.data(), n);
  lpReOpenBuff->szPathName[n] = 0;
  // A canonical path starts with drive, colon and backslash, so three characters give the root.
  // Any type but removable counts as fixed.
  lpReOpenBuff->fFixedDisk = GetDriveTypeA(p.windows.substr(0, 3).c_str()) != DRIVE_REMOVABLE;
  // ResolvePath accepts names that do not exist, so parsing succeeds for them too.
  if (uStyle & OF_PARSE) return 0;
  // Must run straight after the failing call, before another one changes the last error.
  auto fail = [&]() {
    lpReOpenBuff->nErrCode = static_cast<WORD>(GetLastError());
    return HFILE_ERROR;
  };
  // Success is a plain 1, not a handle to close.
  if (uStyle & OF_DELETE) return DeleteFileA(p.windows.c_str()) ? 1 : fail();
  HANDLE h;
  // Creation ignores the access bits and empties an existing file.
  if (uStyle & OF_CREATE) {
    h = CreateFileA(p.windows.c_str(), GENERIC_READ | GENERIC_WRITE, ShareOf(static_cast<int>(uStyle)), nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    h = CreateFileA(p.windows.c_str(), AccessOf(static_cast<int>(uStyle)), ShareOf(static_cast<int>(uStyle)), nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) return fail();
  if (uStyle & OF_EXIST) {
    // Only a test: the file is closed again, the answer is still positive.
    HFILE r = ToHfile(h);
    // From here the number in r only tells success from HFILE_ERROR; it must not be read from or
    // closed.
    CloseHandle(h);
    return r;
  }
  return ToHfile(h);
}
