// CFile over the kernel layer's file calls.
#include "platform/afx/core/File.h"

#include <climits>
#include <cstring>

#include "platform/afx/core/Exception.h"
#include "platform/win32/kernel/kernel.h"

// Wraps one kernel file handle and turns failed calls into CFileException. Open translates the
// framework's flags for CreateFileA, and reads, writes, seeks and locks then go straight to
// m_hFile. Most failures pass through LastError and are thrown, while Open and the two GetStatus
// calls answer FALSE. The handle, m_bCloseOnDelete and the stored name change together in Open,
// Close and Abort, so a closed file has hFileNull and an empty name unless SetFilePath sets one.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {
// The kernel's error for the last call, never 0 after a failure.
LONG LastError() {
  const DWORD dw = GetLastError();
  // A failed call that left no error number is reported as ERROR_GEN_FAILURE, so that no failure
  // is passed on as "no error".
  return dw == NO_ERROR ? static_cast<LONG>(ERROR_GEN_FAILURE) : static_cast<LONG>(dw);
}

CString NameAfterSeparator(const CString& strPath) {
  // Starting at -1 makes a name without separators come back whole, through Mid(0). For
  // "C:\dir\a.txt" the last separator is at 6 and Mid(7) gives "a.txt".
  int nSep = -1;
  for (int i = 0; i < strPath.GetLength(); ++i) {
    const char ch = strPath[i];
    if (ch == '\\' || ch == '/' || ch == ':') nSep = i;
  }
  return strPath.Mid(nSep + 1);
}
}  // namespace

CString AfxFullPath(LPCTSTR lpszFileName) {
  if (lpszFileName == nullptr || *lpszFileName == '\0') return CString();
  char szFull[MAX_PATH * 2];
  LPSTR lpFilePart = nullptr;
  const DWORD n = GetFullPathNameA(lpszFileName, sizeof szFull, szFull, &lpFilePart);
  // When the buffer is too small the call answers the size it needs and the buffer can't be used,
  // so only 0 < n < sizeof szFull is a result.
  if (n == 0 || n >= sizeof szFull) return CString(lpszFileName);
  return CString(szFull, static_cast<int>(n));
}

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HFILE hFile)
    : m_hFile(hFile == HFILE_ERROR ? hFileNull : reinterpret_cast<HANDLE>(static_cast<intptr_t>(hFile))),
      m_bCloseOnDelete(FALSE) {}

// If Open fails, a new exception is thrown from the details in the local one, which dies with this
// scope. Open resolves to CFile's own version here, even while a derived class is being built.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) {
    // An exception leaving a destructor would end the program, so a failed close is dropped here.
    // Call Close first if the error matters.
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

CFile::operator HFILE() const { return static_cast<HFILE>(reinterpret_cast<intptr_t>(m_hFile)); }

// Call this before anything else that may change the kernel's last error. The name recorded is the
// one the caller passed, not the full path.
void CFile::FillError(CFileException* pError, LPCTSTR lpszFileName) const {
  if (pError == nullptr) return;
  pError->m_lOsError = LastError();
  pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
  pError->m_strFileName = lpszFileName;
}

void CFile::ThrowLastError() const {
  const LONG lError = LastError();
  AfxThrowFileException(CFileException::OsErrorToException(lError), lError, m_strFileName);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  ASSERT(m_hFile == hFileNull);
  // A handle still held is closed here, otherwise it would leak when m_hFile is overwritten.
  if (m_hFile != hFileNull) Abort();
  if (pError != nullptr) {
    pError->m_cause = CFileException::none;
    pError->m_lOsError = 0;
    pError->m_strFileName = lpszFileName;
  }
  m_bCloseOnDelete = FALSE;
  m_strFileName = AfxFullPath(lpszFileName);

  DWORD dwAccess = 0;
  // The low two bits hold the access mode. The value 3 is no mode, so an error is set by hand for
  // FillError to pick up.
  switch (nOpenFlags & 3) {
    case modeRead:
      dwAccess = GENERIC_READ;
      break;
    case modeWrite:
      dwAccess = GENERIC_WRITE;
      break;
    case modeReadWrite:
      dwAccess = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      FillError(pError, lpszFileName);
      m_strFileName.Empty();
      return FALSE;
  }

  DWORD dwShare = 0;
  // The flags name what others are denied, the kernel wants what they are allowed, so the sense is
  // inverted: shareDenyWrite (0x20) becomes FILE_SHARE_READ.
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
      dwShare = FILE_SHARE_READ;
      break;
    case shareDenyRead:
      dwShare = FILE_SHARE_WRITE;
      break;
    case shareDenyNone:
      dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    default:  // shareCompat, shareExclusive
      dwShare = 0;
      break;
  }

  DWORD dwCreate = OPEN_EXISTING;
  // modeCreate alone empties an existing file; with modeNoTruncate its content is kept. Without
  // modeCreate the file must exist, and modeNoTruncate has no effect.
  if (nOpenFlags & modeCreate) dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

  // Clears any error left by an earlier call, so that a failure which sets none isn't reported
  // with a stale number.
  SetLastError(NO_ERROR);
  HANDLE hFile = CreateFileA(lpszFileName, dwAccess, dwShare, nullptr, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE || hFile == nullptr) {
    FillError(pError, lpszFileName);
    m_strFileName.Empty();
    return FALSE;
  }
  m_hFile = hFile;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

DWORD CFile::GetPosition() const {
  SetLastError(NO_ERROR);
  const DWORD dwPos = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
  // INVALID_SET_FILE_POINTER (0xFFFFFFFF) could also be a real position, so the error number
  // decides. That works only because it was cleared before the call.
  if (dwPos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) ThrowLastError();
  return dwPos;
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
  // begin, current and end have the same values (0, 1, 2) as the kernel's FILE_BEGIN, FILE_CURRENT
  // and FILE_END, so a checked nFrom is passed on unchanged.
  if (nFrom > end) AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
  SetLastError(NO_ERROR);
  const DWORD dwNew = SetFilePointer(m_hFile, lOff, nullptr, nFrom);
  if (dwNew == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) ThrowLastError();
  return static_cast<LONG>(dwNew);
}

void CFile::SetLength(DWORD dwNewLen) {
  // SetEndOfFile cuts or extends the file at the current position, so the seek must come first.
  // The position stays at the new end.
  Seek(static_cast<LONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

DWORD CFile::GetLength() const {
  SetLastError(NO_ERROR);
  DWORD dwHigh = 0;
  const DWORD dwLow = GetFileSize(m_hFile, &dwHigh);
  if (dwLow == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) ThrowLastError();
  // A length of 4 GB or more doesn't fit the result and is reported as 0xFFFFFFFF.
  return dwHigh != 0 ? 0xFFFFFFFFu : dwLow;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  DWORD dwRead = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &dwRead, nullptr)) ThrowLastError();
  return dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  DWORD dwWritten = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &dwWritten, nullptr)) ThrowLastError();
  if (dwWritten != nCount) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::LockRange(DWORD dwPos, DWORD dwCount) {
  if (!LockFile(m_hFile, dwPos, 0, dwCount, 0)) ThrowLastError();
}

// Pass the same position and count as to LockRange: the kernel doesn't release part of a locked
// range.
void CFile::UnlockRange(DWORD dwPos, DWORD dwCount) {
  if (!UnlockFile(m_hFile, dwPos, 0, dwCount, 0)) ThrowLastError();
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
  BOOL bError = FALSE;
  LONG lError = 0;
  if (m_hFile != hFileNull) {
    SetLastError(NO_ERROR);
    bError = !CloseHandle(m_hFile);
    if (bError) lError = LastError();
  }
  // The name is copied and the members are reset before the throw, so the exception still carries
  // the name and the file counts as closed even on failure. A second Close does nothing.
  const CString strName = m_strFileName;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (bError) AfxThrowFileException(CFileException::OsErrorToException(lError), lError, strName);
}

void CFile::Abort() {
  // Closes a handle handed to the constructor as well, since m_bCloseOnDelete matters only to the
  // destructor.
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus{};
  // The structure was zeroed and at most MAX_PATH - 1 characters are copied, so the name always
  // ends in a zero; a longer one is cut.
  std::strncpy(rStatus.m_szFullName, m_strFileName, MAX_PATH - 1);
  if (m_hFile == hFileNull) return FALSE;
  FILETIME ftCreate = {}, ftAccess = {}, ftWrite = {};
  if (!GetFileTime(m_hFile, &ftCreate, &ftAccess, &ftWrite)) return FALSE;
  DWORD dwHigh = 0;
  const DWORD dwLow = GetFileSize(m_hFile, &dwHigh);
  rStatus.m_size = (dwHigh != 0 || dwLow > static_cast<DWORD>(0x7FFFFFFF)) ? 0x7FFFFFFF : static_cast<LONG>(dwLow);
  // Attributes are looked up by name, so a file built from a bare handle reports 0.
  const DWORD dwAttributes = m_strFileName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(m_strFileName);
  rStatus.m_attribute = dwAttributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(dwAttributes);
  rStatus.m_ctime = CTime(ftCreate);
  rStatus.m_atime = CTime(ftAccess);
  rStatus.m_mtime = CTime(ftWrite);
  // A zero time means that none was recorded; the last write time stands in for it, so m_mtime
  // must be set before these two lines.
  if (ftAccess.dwLowDateTime == 0 && ftAccess.dwHighDateTime == 0) rStatus.m_atime = rStatus.m_mtime;
  if (ftCreate.dwLowDateTime == 0 && ftCreate.dwHighDateTime == 0) rStatus.m_ctime = rStatus.m_mtime;
  return TRUE;
}

// Reads the directory entry without opening the file, so share modes held by others don't get in
// the way. On FALSE the structure is left zeroed.
BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus{};
  if (lpszFileName == nullptr || *lpszFileName == '\0') return FALSE;
  if (std::strpbrk(lpszFileName, "*?") != nullptr) return FALSE;  // one file, never a pattern
  WIN32_FIND_DATAA fd = {};
  HANDLE hFind = FindFirstFileA(lpszFileName, &fd);
  if (hFind == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(hFind);
  const CString strFull = AfxFullPath(lpszFileName);
  std::strncpy(rStatus.m_szFullName, strFull, MAX_PATH - 1);
  rStatus.m_size = (fd.nFileSizeHigh != 0 || fd.nFileSizeLow > static_cast<DWORD>(0x7FFFFFFF))
                       ? 0x7FFFFFFF
                       : static_cast<LONG>(fd.nFileSizeLow);
  rStatus.m_attribute = static_cast<BYTE>(fd.dwFileAttributes);
  rStatus.m_mtime = CTime(fd.ftLastWriteTime);
  rStatus.m_atime = (fd.ftLastAccessTime.dwLowDateTime | fd.ftLastAccessTime.dwHighDateTime) != 0
                        ? CTime(fd.ftLastAccessTime)
                        : rStatus.m_mtime;
  rStatus.m_ctime = (fd.ftCreationTime.dwLowDateTime | fd.ftCreationTime.dwHighDateTime) != 0
                        ? CTime(fd.ftCreationTime)
                        : rStatus.m_mtime;
  return TRUE;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!MoveFileA(lpszOldName, lpszNewName)) {
    // The error is saved before anything else can overwrite it. The exception names the old file,
    // even when the new name caused the failure.
    const LONG lError = LastError();
    AfxThrowFileException(CFileException::OsErrorToException(lError), lError, lpszOldName);
  }
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (!DeleteFileA(lpszFileName)) {
    const LONG lError = LastError();
    AfxThrowFileException(CFileException::OsErrorToException(lError), lError, lpszFileName);
  }
}

CString CFile::GetFileName() const { return NameAfterSeparator(m_strFileName); }

CString CFile::GetFileTitle() const {
  CString strName = GetFileName();
  const int nDot = strName.ReverseFind('.');
  // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty title.
  return nDot < 0 ? strName : strName.Left(nDot);
}

CString CFile::GetFilePath() const { return m_strFileName; }

// Changes only the stored name, which later errors and GetStatus use; the open handle and the file
// on disk stay as they are.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }
