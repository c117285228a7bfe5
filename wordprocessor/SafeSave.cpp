// Saving a control's text through a temporary file (see SafeSave.h).
#include "wordprocessor/SafeSave.h"

#include <cstdio>

#include "textengine/textcontrol.h"

namespace {
// Closes a file handle on every way out, unless closed already.
class FileCloser {
 public:
  explicit FileCloser(HFILE h) : m_h(h) {}
  ~FileCloser() { Close(); }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  void Close() {
    if (m_h != HFILE_ERROR) _lclose(m_h);
    m_h = HFILE_ERROR;
  }

 private:
  HFILE m_h;
};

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
}  // namespace

LRESULT SaveControlToFile(HWND hControl, LPCTSTR lpszPath, bool bNative) {
  const CString path = lpszPath != nullptr ? lpszPath : "";
  if (hControl == nullptr || path.IsEmpty()) AfxThrowFileException(CFileException::badPath, -1, path);
  // The rename below could replace a file the user may not write; such a
  // target is refused as writing it in place would be.
  const DWORD attrs = ::GetFileAttributesA(path);
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if ((attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
      AfxThrowFileException(CFileException::accessDenied, -1, path);
    HFILE probe = HFILE_ERROR;
    TryWhileBusy([&] { return (probe = _lopen(path, OF_WRITE | OF_SHARE_DENY_NONE)) != HFILE_ERROR; });
    if (probe == HFILE_ERROR) AfxThrowFileException(CFileException::accessDenied, -1, path);
    _lclose(probe);
  }
  // One temporary name per process, so two stations posting to one shared
  // file never write into each other's temporary file.
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".~%lu", static_cast<unsigned long>(::GetCurrentProcessId()));
  const CString temp = path + suffix;
  HFILE h = _lcreat(temp, 0);
  if (h == HFILE_ERROR)
    AfxThrowFileException(FolderExists(FolderOf(path)) ? CFileException::accessDenied : CFileException::badPath, -1, path);
  FileCloser closer(h);
  const LRESULT result = ::SendMessageA(hControl, bNative ? RTM_SAVE_DOCUMENT : RTM_SAVE_TEXT, static_cast<WPARAM>(h), 0);
  const bool bFlushed = result >= 0 && ::FlushFileBuffers(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)));
  closer.Close();
  if (!bFlushed || !TryWhileBusy([&] { return ::MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING) != FALSE; })) {
    ::DeleteFileA(temp);
    AfxThrowFileException(CFileException::generic, -1, path);
  }
  ::KernelFlushFolder(path);
  return result;
}
