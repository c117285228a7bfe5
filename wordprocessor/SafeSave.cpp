// Saving a student's file through a temporary file (see SafeSave.h).
#include "wordprocessor/SafeSave.h"

#include <cstdio>
#include <cstdlib>

#include "platform/afx/AfxRes.h"
#include "platform/afx/core/SaveErrors.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/leftovers.h"
#include "base/WaitCursor.h"
#include "textengine/textcontrol.h"

namespace {

CString FolderOf(const CString& path) {
  int slash = path.ReverseFind('\\');
  const int fwd = path.ReverseFind('/');
  if (fwd > slash) slash = fwd;
  return slash >= 0 ? path.Left(slash + 1) : CString();
}

// Another station reading the shared file holds it open for a moment and
// the system refuses to replace or open an open file; such a refusal is
// tried again for a little while before it counts as failure.
constexpr int kBusyRetries = 100;
constexpr DWORD kBusyWaitMs = 20;

template <typename Attempt>
bool TryWhileBusy(Attempt attempt) {
  for (int i = 0; i < kBusyRetries; ++i) {
    if (attempt()) return true;
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
    ::Sleep(kBusyWaitMs);
  }
  return false;
}

bool FolderExists(const CString& folder) {
  if (folder.IsEmpty()) return true;
  const DWORD attrs = ::GetFileAttributesA(folder);
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The rename could replace a file the user may not write; such a target is
// refused as writing it in place would be.
void RefuseUnwritableTarget(const CString& path) {
  const DWORD attrs = ::GetFileAttributesA(path);
  if (attrs == INVALID_FILE_ATTRIBUTES) return;
  if ((attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
    AfxThrowFileException(CFileException::accessDenied, -1, path);
  HFILE probe = HFILE_ERROR;
  TryWhileBusy([&] { return (probe = _lopen(path, OF_WRITE | OF_SHARE_DENY_NONE)) != HFILE_ERROR; });
  if (probe == HFILE_ERROR) AfxThrowFileException(CFileException::accessDenied, -1, path);
  _lclose(probe);
}

// A station killed during a save leaves its temporary file, named with its
// process number (SafeSaveTempPath). At the next save of the same file such
// files go, but only those of exactly that pattern whose process is gone:
// a live one may be another program saving the file this moment. A process
// number says only whether that process runs on this machine, and the
// folder may be shared with other machines, so the file must also have been
// left unwritten for half a day (KernelLeftOverLongEnough), as the class
// files' clean-up at login requires.
void RemoveStaleTemporaries(const CString& path) {
  const CString pattern = path + ".~";
  const CString folder = FolderOf(path);
  const CString prefix = pattern.Mid(folder.GetLength());
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(pattern + "*", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  do {
    const CString name = found.cFileName;
    if (name.GetLength() <= prefix.GetLength() || name.Left(prefix.GetLength()) != prefix ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      continue;
    if (::KernelTemporaryOfGoneProcess(name) && ::KernelLeftOverLongEnough(&found.ftLastWriteTime, &now))
      ::DeleteFileA(folder + name);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
}

}  // namespace

CString SafeSaveTempPath(LPCTSTR lpszPath) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".~%lu", static_cast<unsigned long>(::GetCurrentProcessId()));
  return CString(lpszPath != nullptr ? lpszPath : "") + suffix;
}

void WriteFileSafely(LPCTSTR lpszPath, const std::function<void(CFile&)>& write) {
  const CString path = lpszPath != nullptr ? lpszPath : "";
  if (path.IsEmpty()) AfxThrowFileException(CFileException::badPath, -1, path);
  // Only where the user may write (their own folder; never the rosters, the
  // class folders or another user's folder), and never through a link in the
  // classroom folder.
  ::SetLastError(0);
  if ((::KernelUserAccess(path) & KERNEL_USER_WRITE) == 0) {
    const LONG error = static_cast<LONG>(::GetLastError());
    AfxThrowFileException(CFileException::accessDenied, error != 0 ? error : ERROR_ACCESS_DENIED, path);
  }
  RefuseUnwritableTarget(path);
  RemoveStaleTemporaries(path);
  const CString temp = SafeSaveTempPath(path);
  CFile file;
  CFileException openError;
  if (!file.Open(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &openError)) {
    if (!FolderExists(FolderOf(path))) AfxThrowFileException(CFileException::badPath, -1, path);
    // The cause is told as it is (a full disk, a folder that takes no new
    // file, another program holding it); the user knows the file by its name.
    const LONG error = AfxNewFileRefusal_(openError.m_lOsError, temp);
    AfxThrowFileException(CFileException::OsErrorToException(error), error, path);
  }
  try {
    write(file);
    file.Flush();
    file.Close();
  } catch (CException* e) {
    file.Abort();
    ::DeleteFileA(temp);
    // The user knows the file by its own name, not the temporary one.
    if (auto* pFileError = dynamic_cast<CFileException*>(e); pFileError != nullptr && pFileError->m_strFileName == temp)
      pFileError->m_strFileName = path;
    throw;
  }
  if (!TryWhileBusy([&] { return ::MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING) != FALSE; })) {
    ::DeleteFileA(temp);
    AfxThrowFileException(CFileException::generic, -1, path);
  }
  ::KernelFlushFolder(path);
}

LRESULT SaveControlToFile(HWND hControl, LPCTSTR lpszPath, bool bNative) {
  const CString path = lpszPath != nullptr ? lpszPath : "";
  if (hControl == nullptr) AfxThrowFileException(CFileException::badPath, -1, path);
  LRESULT result = 0;
  WriteFileSafely(path, [&](CFile& file) {
    result = ::SendMessageA(hControl, bNative ? RTM_SAVE_DOCUMENT : RTM_SAVE_TEXT,
                            static_cast<WPARAM>(static_cast<HFILE>(file)), 0);
    if (result < 0) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
        AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(error), path);
      AfxThrowFileException(CFileException::generic, -1, path);
    }
  });
  return result;
}

BOOL WriteReplacingFile(const CString& strTarget, const std::function<void(CArchive&)>& write,
                        const std::function<void(CException*, UINT)>& report) {
  // Whether the temporary file was open: failures before that are the
  // file's name or place, after it the writing.
  bool bWriting = false;
  const HCURSOR hOld = ShowWaitCursor();
  try {
    WriteFileSafely(strTarget, [&](CFile& file) {
      bWriting = true;
      CArchive ar(&file, CArchive::store, 4096);
      write(ar);
      ar.Close();
    });
  } catch (CException* e) {
    RestoreCursor(hOld);
    report(e, bWriting ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_INVALID_FILENAME);
    e->Delete();
    return FALSE;
  }
  RestoreCursor(hOld);
  return TRUE;
}
