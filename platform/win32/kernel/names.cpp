// Operations on names and folders: delete, move, copy, folders, attributes,
// full path names, the current folder, searching, temporary names, free
// space and flushing a folder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/win32/kernel/clock.h"
#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/kfile.h"
#include "platform/win32/kernel/system.h"

namespace kernel {
namespace {

std::string ParentHost(const std::string& host) {
  size_t cut = host.rfind('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return host.substr(0, cut);
}

// Copies a Windows string result the Win32 way: the length without the
// terminating zero when it fits, else the size needed including it.
DWORD CopyOut(const std::string& s, LPSTR buffer, DWORD size) {
  if (!buffer || size <= s.size()) return static_cast<DWORD>(s.size() + 1);
  memcpy(buffer, s.c_str(), s.size() + 1);
  return static_cast<DWORD>(s.size());
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: link() refuses an existing target
  // atomically, for files.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// Copies the bytes of an open descriptor into a new temporary file beside
// `target`, flushed; answers its host path or empty with the error set.
std::string CopyToTemp(int src, const std::string& target, mode_t mode) {
  std::string tmp = target + ".kcopyXXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back(0);
  int dst = mkostemp(name.data(), O_CLOEXEC);
  if (dst < 0) {
    SetErrorFromErrno(errno);
    return std::string();
  }
  char buf[65536];
  bool ok = true;
  while (ok) {
    ssize_t n = read(src, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetErrorFromErrno(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      ssize_t w = write(dst, buf + off, static_cast<size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        SetLastError(w == 0 ? ERROR_DISK_FULL : ErrnoToWin32(errno));
        ok = false;
        break;
      }
      off += w;
    }
  }
  if (ok) fchmod(dst, mode & 07777);
  if (ok && fsync(dst) != 0 && errno != EINVAL) {
    SetErrorFromErrno(errno);
    ok = false;
  }
  close(dst);
  if (!ok) {
    unlink(name.data());
    return std::string();
  }
  return std::string(name.data());
}

}  // namespace
}  // namespace kernel

using namespace kernel;

BOOL DeleteFileA(LPCSTR lpFileName) {
  KERNEL_FILE_CALL(KernelFileCall::Delete, FALSE);
  ResolvedPath p;
  if (!ResolvePath(lpFileName, &p)) return FALSE;
  struct stat st;
  if (!p.exists || lstat(p.host.c_str(), &st) != 0) {
    SetNotFoundError(p);
    return FALSE;
  }
  if (RefusedOnReadOnlyMedia(p)) return FALSE;
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))) {
    SetLastError(ERROR_ACCESS_DENIED);  // folders, and read-only files as on Windows
    return FALSE;
  }
  if (DeleteDenied(p.host)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (unlink(p.host.c_str()) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  KERNEL_FILE_CALL(KernelFileCall::Move, FALSE);
  ResolvedPath from, to;
  if (!ResolvePath(lpExistingFileName, &from)) return FALSE;
  if (!from.exists) {
    SetNotFoundError(from);
    return FALSE;
  }
  if (!lpNewFileName) {
    // A null target deletes, but only at the next restart on Windows.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ResolvePath(lpNewFileName, &to)) return FALSE;
  if (!to.parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (from.isRoot || to.isRoot) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Moving off read-only media takes the file away from it.
  if (RefusedOnReadOnlyMedia(from) || RefusedOnReadOnlyMedia(to)) return FALSE;
  std::string target = to.host;
  if (to.exists && target == from.host) {
    // A change of case only: the same file under the name as given.
    std::string given = to.windows.substr(to.windows.rfind('\\') + 1);
    target = JoinHost(ParentHost(to.host), Win1252ToUtf8(given));
    if (target == from.host) return TRUE;
    if (rename(from.host.c_str(), target.c_str()) != 0) {
      SetErrorFromErrno(errno);
      return FALSE;
    }
    return TRUE;
  }
  if (DeleteDenied(from.host)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat st;
  bool replacingFile = false;
  if (to.exists && lstat(target.c_str(), &st) == 0) {
    replacingFile = S_ISREG(st.st_mode);
    if (!replace) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // Only a regular file is ever replaced: a link or anything else found
    // at the name is refused, so what it stands for is left alone.
    if (!S_ISREG(st.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (DeleteDenied(target)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  // A file saved through a temporary one keeps the rights of the file it
  // replaces (the temporary file was made with the process's own).
  if (replace && replacingFile) KeepReplacedRights(from.host, st);
  bool ok = replace ? rename(from.host.c_str(), target.c_str()) == 0 : RenameNoReplace(from.host, target);
  if (!ok && errno == EXDEV) {
    // Another file system: copy and delete, for files (MoveFile always
    // allows this; MoveFileEx only with MOVEFILE_COPY_ALLOWED).
    if ((dwFlags & MOVEFILE_COPY_ALLOWED) == 0 && dwFlags != 0) {
      SetLastError(ERROR_NOT_SAME_DEVICE);
      return FALSE;
    }
    if (!CopyFileA(lpExistingFileName, lpNewFileName, replace ? FALSE : TRUE)) return FALSE;
    if (unlink(from.host.c_str()) != 0) {
      SetErrorFromErrno(errno);
      return FALSE;
    }
    return TRUE;
  }
  if (!ok) {
    int err = errno;
    SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : ErrnoToWin32(err));
    return FALSE;
  }
  if (dwFlags & MOVEFILE_WRITE_THROUGH) {
    SyncHostFolder(ParentHost(target));
    if (ParentHost(target) != ParentHost(from.host)) SyncHostFolder(ParentHost(from.host));
  }
  return TRUE;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return MoveFileExA(lpExistingFileName, lpNewFileName, 0);
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  KERNEL_FILE_CALL(KernelFileCall::Copy, FALSE);
  ResolvedPath from, to;
  if (!ResolvePath(lpExistingFileName, &from)) return FALSE;
  if (!from.exists) {
    SetNotFoundError(from);
    return FALSE;
  }
  if (!ResolvePath(lpNewFileName, &to)) return FALSE;
  if (!to.parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (RefusedOnReadOnlyMedia(to)) return FALSE;
  struct stat st;
  bool targetThere = lstat(to.host.c_str(), &st) == 0;  // a dangling link counts
  if (targetThere) {
    if (bFailIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    // Only a regular file is replaced (never a link nor what it points to).
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  int src = open(from.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (src < 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  if (fstat(src, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(src);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Reading the source respects the share modes of its other handles.
  const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  if (!(from.readOnlyMedia ? AcquireMediaShareLocks(src, false, true, shareAll)
                           : AcquireShareLocks(src, false, true, false, shareAll))) {
    close(src);
    return FALSE;
  }
  if (to.exists && to.host == from.host) {
    close(src);
    SetLastError(ERROR_SHARING_VIOLATION);  // copying a file onto itself
    return FALSE;
  }
  // The copy takes the rights of the file it replaces, else in the
  // classroom folder those of the folder it lands in, else the source's.
  mode_t mode = st.st_mode;
  struct stat replaced;
  bool replacing = targetThere && lstat(to.host.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
  mode_t folderMode;
  gid_t folderGid;
  if (replacing) mode = replaced.st_mode;
  else if (ClassroomRightsFor(ParentHost(to.host), &folderMode, &folderGid)) mode = folderMode & 0666;
  std::string tmp = CopyToTemp(src, to.host, mode);
  if (!tmp.empty() && replacing) KeepReplacedRights(tmp, replaced);
  else if (!tmp.empty() && !replacing && ClassroomRightsFor(ParentHost(to.host), &folderMode, &folderGid) &&
           lchown(tmp.c_str(), static_cast<uid_t>(-1), folderGid) != 0) {
    // The group stays the process's own where it may not be given.
  }
  close(src);
  if (tmp.empty()) return FALSE;
  bool ok = bFailIfExists ? RenameNoReplace(tmp, to.host) : rename(tmp.c_str(), to.host.c_str()) == 0;
  if (!ok) {
    int err = errno;
    unlink(tmp.c_str());
    SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : ErrnoToWin32(err));
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  KERNEL_FILE_CALL(KernelFileCall::MakeFolder, FALSE);
  ResolvedPath p;
  if (!ResolvePath(lpPathName, &p)) return FALSE;
  if (p.exists) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (!p.parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (RefusedOnReadOnlyMedia(p)) return FALSE;
  if (mkdir(p.host.c_str(), 0777) != 0) {
    int err = errno;
    SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : ErrnoToWin32(err));
    return FALSE;
  }
  ApplyNewFolderRights(p.host);
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  KERNEL_FILE_CALL(KernelFileCall::RemoveFolder, FALSE);
  ResolvedPath p;
  if (!ResolvePath(lpPathName, &p)) return FALSE;
  if (!p.exists) {
    SetNotFoundError(p);
    return FALSE;
  }
  if (p.isRoot) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat st;
  if (lstat(p.host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  if (RefusedOnReadOnlyMedia(p)) return FALSE;
  if (rmdir(p.host.c_str()) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  ResolvedPath p;
  if (!ResolvePath(lpFileName, &p)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (!p.exists || stat(p.host.c_str(), &st) != 0) {
    SetNotFoundError(p);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attrs = 0;
  if (S_ISDIR(st.st_mode)) attrs |= FILE_ATTRIBUTE_DIRECTORY;
  else attrs |= FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attrs |= FILE_ATTRIBUTE_READONLY;
  return attrs;
}

// Only the read-only attribute has a host meaning: it clears or restores the
// owner's write permission.
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  KERNEL_FILE_CALL(KernelFileCall::SetAttributes, FALSE);
  ResolvedPath p;
  if (!ResolvePath(lpFileName, &p)) return FALSE;
  struct stat st;
  if (!p.exists || stat(p.host.c_str(), &st) != 0) {
    SetNotFoundError(p);
    return FALSE;
  }
  if (RefusedOnReadOnlyMedia(p)) return FALSE;
  mode_t mode = st.st_mode & 07777;
  if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) mode &= static_cast<mode_t>(~0222);
  else mode |= S_IWUSR;
  if (chmod(p.host.c_str(), mode) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  if (lpFilePart) *lpFilePart = nullptr;
  std::string full;
  if (!CanonicalWindowsPath(lpFileName, &full, PathUse::Wildcard)) return 0;
  size_t len = strlen(lpFileName);
  char lastChar = lpFileName[len - 1];
  bool trailingSep = (lastChar == '\\' || lastChar == '/') && full.size() > 3;
  if (trailingSep) full += '\\';
  // The limit holds for the result as answered, separator included.
  if (full.size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  DWORD r = CopyOut(full, lpBuffer, nBufferLength);
  if (r < nBufferLength && lpFilePart && !trailingSep && full.size() > 3) {
    *lpFilePart = lpBuffer + full.rfind('\\') + 1;
  }
  return r;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  return CopyOut(CurrentFolder(), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  ResolvedPath p;
  if (!ResolvePath(lpPathName, &p)) return FALSE;
  struct stat st;
  if (!p.exists || stat(p.host.c_str(), &st) != 0) {
    SetNotFoundError(p);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  SetCurrentFolder(p.windows);
  return TRUE;
}

// Without lpPath the program folder, then the current folder are searched.
DWORD SearchPathA(LPCSTR lpPath, LPCSTR lpFileName, LPCSTR lpExtension, DWORD nBufferLength, LPSTR lpBuffer,
                  LPSTR* lpFilePart) {
  if (lpFilePart) *lpFilePart = nullptr;
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = lpFileName;
  std::string lastPart = name.substr(name.find_last_of("\\/:") == std::string::npos ? 0 : name.find_last_of("\\/:") + 1);
  if (lpExtension && *lpExtension && lastPart.find('.') == std::string::npos) name += lpExtension;
  std::vector<std::string> candidates;
  if (name.find_first_of("\\/:") != std::string::npos) {
    candidates.push_back(name);
  } else {
    std::vector<std::string> folders;
    if (lpPath) {
      std::string list = lpPath;
      size_t i = 0;
      while (i <= list.size()) {
        size_t j = list.find(';', i);
        if (j == std::string::npos) j = list.size();
        if (j > i) folders.push_back(list.substr(i, j - i));
        i = j + 1;
      }
    } else {
      std::string prog;
      if (HostToWindows(ProgramFolderHost(), &prog)) folders.push_back(prog);
      folders.push_back(CurrentFolder());
    }
    for (std::string f : folders) {
      if (f.back() != '\\' && f.back() != '/') f += '\\';
      candidates.push_back(f + name);
    }
  }
  for (const std::string& c : candidates) {
    ResolvedPath p;
    struct stat st;
    if (ResolvePath(c.c_str(), &p) && p.exists && stat(p.host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      DWORD r = CopyOut(p.windows, lpBuffer, nBufferLength);
      if (r < nBufferLength && lpFilePart) *lpFilePart = lpBuffer + p.windows.rfind('\\') + 1;
      return r;
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return 0;
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  EnsureStarted();
  const char* tmp = getenv("TMPDIR");
  std::string host = (tmp && *tmp == '/') ? tmp : "/tmp";
  std::string win;
  if (!HostToWindows(host, &win)) return 0;
  if (win.back() != '\\') win += '\\';
  return CopyOut(win, lpBuffer, nBufferLength);
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = lpPathName;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
  auto nameFor = [&](UINT u) {
    char hex[8];
    snprintf(hex, sizeof(hex), "%04X", u & 0xFFFFu);
    return folder + prefix + hex + ".TMP";
  };
  if (uUnique != 0) {
    std::string n = nameFor(uUnique);
    if (n.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    memcpy(lpTempFileName, n.c_str(), n.size() + 1);
    return uUnique & 0xFFFFu;
  }
  // Numbers from the clock and process, tried until a new file is created.
  UINT start = (static_cast<UINT>(KernelNowMs()) ^ static_cast<UINT>(getpid() * 7919u)) & 0xFFFFu;
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT u = (start + i) & 0xFFFFu;
    if (u == 0) continue;
    std::string n = nameFor(u);
    HANDLE h = CreateFileA(n.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      ResolvedPath p;
      std::string full = ResolvePath(n.c_str(), &p) ? p.windows : n;
      if (full.size() >= MAX_PATH) full = n;
      memcpy(lpTempFileName, full.c_str(), full.size() + 1);
      SetLastError(ERROR_SUCCESS);
      return u;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// Figures are clamped to 2 GB, as a program of the 32-bit platform expects.
BOOL GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                       LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  ResolvedPath p;
  std::string root = lpRootPathName ? lpRootPathName : "\\";
  if (!ResolvePath(root.c_str(), &p)) return FALSE;
  struct statvfs vfs;
  if (statvfs(p.host.c_str(), &vfs) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  const uint64_t kClamp = 0x7FFFFFFFull;
  const DWORD sectorSize = 512;
  const DWORD sectorsPerCluster = 8;  // 4 KB clusters
  uint64_t clusterBytes = uint64_t(sectorSize) * sectorsPerCluster;
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  uint64_t avail = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  if (total > kClamp) total = kClamp;
  if (avail > kClamp) avail = kClamp;
  if (lpSectorsPerCluster) *lpSectorsPerCluster = sectorsPerCluster;
  if (lpBytesPerSector) *lpBytesPerSector = sectorSize;
  if (lpNumberOfFreeClusters) *lpNumberOfFreeClusters = static_cast<DWORD>(avail / clusterBytes);
  if (lpTotalNumberOfClusters) *lpTotalNumberOfClusters = static_cast<DWORD>(total / clusterBytes);
  return TRUE;
}

BOOL KernelFlushFolder(LPCSTR lpPathName) {
  KERNEL_FILE_CALL(KernelFileCall::FlushFolder, FALSE);
  ResolvedPath p;
  // The path as spelt first (the usual call names a file a save has just
  // written or made, so it is there as spelt, which is the name the
  // case-blind look-up prefers): a folder opens as one, a file refuses with
  // ENOTDIR and its folder is opened instead. No status call and no second
  // walk of the path; anything else is looked up properly below.
  if (!ResolvePath(lpPathName, &p, PathUse::AsSpelt)) return FALSE;
  if (!p.isRoot) {
    int fd = open(p.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOTDIR) fd = open(ParentHost(p.host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) return SyncOpenedFolder(fd) ? TRUE : FALSE;
  }
  if (!ResolvePath(lpPathName, &p)) return FALSE;
  struct stat st;
  std::string folder = p.host;
  if (!p.exists || stat(p.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) folder = ParentHost(p.host);
  return SyncHostFolder(folder) ? TRUE : FALSE;
}

BOOL KernelFlushFolderOfFile(HANDLE hFile) {
  KERNEL_FILE_CALL(KernelFileCall::FlushFolder, FALSE);
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  // The host folder the handle's file was opened in (or made in): the one
  // kept open for it, else opened now.
  const int kept = f->folderFd.load(std::memory_order_acquire);
  if (kept >= 0) return SyncOpenedFolder(kept, true) ? TRUE : FALSE;
  return SyncHostFolder(ParentHost(f->host)) ? TRUE : FALSE;
}

BOOL KernelKeepFolderOfFile(HANDLE hFile) {
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  if (f->folderFd.load(std::memory_order_acquire) >= 0) return TRUE;
  if (f->host.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int fd = open(ParentHost(f->host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  int none = -1;
  if (!f->folderFd.compare_exchange_strong(none, fd, std::memory_order_acq_rel)) close(fd);
  return TRUE;
}
