// File handles: CreateFile, reading, writing, seeking, share modes and
// byte-range locks.
//
// Every handle owns its own open file description, so open-file-description
// locks (F_OFD_SETLK) belong to the handle: two handles of one process
// conflict exactly as two processes do, closing one handle never drops the
// locks of another, and a killed process loses its locks at once.
//
// Share modes use the same locks on a few bytes far beyond any data
// (kShareBase): while a handle is open it holds shared locks on an "access"
// byte for each right it has and a "deny" byte for each sharing it refuses.
// A new handle checks, behind a gate byte, that nobody denies what it asks
// and nobody holds what it denies (AcquireShareLocks). Program locks are
// clipped below kShareBase so they never meet these bytes.
//
// On read-only media (a CD) every call that would change a file is refused,
// so no handle there writes or deletes: of the share modes only reading is
// left to agree on, and a reader that shares reading, the usual open there,
// takes one byte and asks about one (AcquireMediaShareLocks).
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/faults.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/kfile.h"
#include "platform/win32/kernel/system.h"
#include "platform/test_doors.h"

namespace kernel {
namespace {

constexpr off_t kShareBase = static_cast<off_t>(1) << 62;
constexpr off_t kGateByte = kShareBase;
constexpr off_t kAccessRead = kShareBase + 1;
constexpr off_t kAccessWrite = kShareBase + 2;
constexpr off_t kDenyRead = kShareBase + 3;
constexpr off_t kDenyWrite = kShareBase + 4;
constexpr off_t kDenyDelete = kShareBase + 5;
constexpr uint64_t kLockLimit = static_cast<uint64_t>(kShareBase);

bool OfdLock(int fd, short type, off_t start, off_t len, bool wait) {
  struct flock fl;
  memset(&fl, 0, sizeof(fl));
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fl.l_pid = 0;
  while (true) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when another open file description holds a lock on some of the
// `count` bytes from `byte`. (Errors count as "not held": a file system
// without these locks cannot enforce sharing at all.)
bool HeldByOther(int fd, off_t byte, off_t count = 1) {
  struct flock fl;
  memset(&fl, 0, sizeof(fl));
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = count;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Share-mode bytes as a mask, bit i for the byte at kShareBase + i. Each run
// of neighbouring bytes is checked, or locked, with one call: an open asks
// about and takes up to five bytes, mostly side by side.
constexpr unsigned Bit(off_t byte) { return 1u << (byte - kShareBase); }

template <typename Fn>
bool ForEachRun(unsigned mask, Fn fn) {
  for (off_t i = 1; i <= kDenyDelete - kShareBase;) {
    if (!(mask >> i & 1u)) {
      ++i;
      continue;
    }
    off_t j = i;
    while (j + 1 <= kDenyDelete - kShareBase && (mask >> (j + 1) & 1u)) ++j;
    if (fn(kShareBase + i, j - i + 1)) return true;
    i = j + 1;
  }
  return false;
}

bool LocksUnsupported(int err) { return err == EINVAL || err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS; }

// True when another handle (of this process or another) holds a byte-range
// lock on some of `length` bytes at `start`. As on Windows, a range locked
// through one handle is closed to reading and writing through every other
// handle, not only to other lockers (a lock taken through a read-only
// descriptor is a shared host lock, and still closes the range). The
// share-mode bytes far above the data never count.
bool RangeLockedByOther(int fd, off_t start, size_t length) {
  if (length == 0 || start < 0 || static_cast<uint64_t>(start) >= kLockLimit) return false;
  uint64_t end = static_cast<uint64_t>(start) + length;
  if (end > kLockLimit) end = kLockLimit;
  struct flock fl;
  memset(&fl, 0, sizeof(fl));
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = static_cast<off_t>(end - static_cast<uint64_t>(start));
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// True when this handle itself holds an exclusive lock over every byte of
// the range that RangeLockedByOther would ask about. No other handle can
// then hold a lock there (the host refuses it while ours stands), so the
// question needs no system call. A read-only descriptor's locks are shared
// and prove nothing.
bool OwnLockCovers(KFile& f, off_t start, size_t length) {
  if (length == 0 || start < 0 || static_cast<uint64_t>(start) >= kLockLimit || !f.writableFd) return false;
  uint64_t qs = static_cast<uint64_t>(start);
  uint64_t qe = length > kLockLimit - qs ? kLockLimit : qs + length;
  std::lock_guard<std::mutex> lock(f.mu);
  for (const KFile::Range& r : f.locks) {
    uint64_t re = r.length > UINT64_MAX - r.offset ? UINT64_MAX : r.offset + r.length;
    if (re > kLockLimit) re = kLockLimit;
    if (r.offset <= qs && qe <= re) return true;
  }
  return false;
}

// Whether a transfer of `length` bytes at `start` meets another handle's lock.
bool TransferBlocked(KFile& f, off_t start, size_t length) {
  return !OwnLockCovers(f, start, length) && RangeLockedByOther(f.fd, start, length);
}

// At a transfer that would have waited on a descriptor still opened with
// O_NONBLOCK (OpenHostForReading): a pipe or device gets its blocking
// transfers back, and the transfer is made again. False for a regular file,
// where the host's answer stands.
bool BlockingAgain(KFile& f) {
  if (!f.nonBlocking.exchange(false)) return false;
  struct stat st;
  if (fstat(f.fd, &st) != 0 || S_ISREG(st.st_mode)) return false;
  return fcntl(f.fd, F_SETFL, fcntl(f.fd, F_GETFL) & ~O_NONBLOCK) == 0;
}

HandleTable<KFile>& Files() {
  static HandleTable<KFile>* t = new HandleTable<KFile>(HandleKind::File);
  return *t;
}

}  // namespace

// Takes the share-mode locks for a new handle; false with the last error
// set to ERROR_SHARING_VIOLATION when another handle stands in the way.
//
// The check and the taking happen behind the gate byte, so no other opener
// sees or changes the bytes in between. An opener that may change what
// others may do holds the gate alone. One that asks at most to read and
// shares reading (the usual way to read a file) can never stand in the way
// of another such opener, so these pass the gate together: a shared lock on
// it, taken in one call with its "access read" byte beside it, which also
// lets a descriptor the host opened read-only use the gate. Either way an
// open makes one check and one lock call per run of bytes it takes.
bool AcquireShareLocks(int fd, bool writable, bool wantRead, bool wantWrite, DWORD share) {
  unsigned take = (wantRead ? Bit(kAccessRead) : 0u) | (wantWrite ? Bit(kAccessWrite) : 0u) |
                  (share & FILE_SHARE_READ ? 0u : Bit(kDenyRead)) |
                  (share & FILE_SHARE_WRITE ? 0u : Bit(kDenyWrite)) |
                  (share & FILE_SHARE_DELETE ? 0u : Bit(kDenyDelete));
  const bool sharedGate = !wantWrite && (share & FILE_SHARE_READ);
  // How many bytes from the gate this handle holds while it checks.
  off_t gateSpan = 0;
  if (sharedGate) {
    const off_t span = wantRead ? 2 : 1;  // the gate, and "access read" beside it
    if (OfdLock(fd, F_RDLCK, kGateByte, span, true)) {
      gateSpan = span;
      take &= ~Bit(kAccessRead);
    } else if (LocksUnsupported(errno)) {
      return true;
    }
  } else if (writable) {
    if (OfdLock(fd, F_WRLCK, kGateByte, 1, true)) gateSpan = 1;
    else if (LocksUnsupported(errno)) return true;
  }
  // Refused when another handle denies what this one asks for, or holds a
  // right this one denies.
  unsigned check = (wantRead ? Bit(kDenyRead) : 0u) | (wantWrite ? Bit(kDenyWrite) : 0u) |
                   (share & FILE_SHARE_READ ? 0u : Bit(kAccessRead)) |
                   (share & FILE_SHARE_WRITE ? 0u : Bit(kAccessWrite));
  bool ok = !ForEachRun(check, [fd](off_t start, off_t count) { return HeldByOther(fd, start, count); });
  if (ok) {
    ForEachRun(take, [fd](off_t start, off_t count) {
      OfdLock(fd, F_RDLCK, start, count, false);
      return false;
    });
    if (gateSpan > 0) OfdLock(fd, F_UNLCK, kGateByte, 1, false);
  } else {
    // Refused: the gate goes, with the "access read" byte taken beside it.
    if (gateSpan > 0) OfdLock(fd, F_UNLCK, kGateByte, gateSpan, false);
    SetLastError(ERROR_SHARING_VIOLATION);
  }
  return ok;
}

// AcquireShareLocks for a file on read-only media, where no handle writes or
// deletes (every such call is refused there): a handle holds "access read"
// when it reads and "deny read" when it does not share reading, and is
// refused when another handle's bytes say the two cannot be open together.
// The bytes are the full protocol's own, so a handle under it (one that
// reached the file through a link into the CD's folder) agrees with these
// about reading.
//
// A reader that shares reading takes its byte first and then looks for
// "deny read", without the gate: two calls where the full protocol makes
// four. An opener that denies reading holds the gate alone as it takes its
// bytes and then looks for readers; a reader that sees "deny read" waits
// for the gate and looks again, so it meets only a decided opener. Since
// each side takes before it looks, two such opens at the same moment never
// both succeed. (Without an exclusive gate, on a descriptor the host opened
// read-only, both may be refused at that moment instead.)
bool AcquireMediaShareLocks(int fd, bool writable, bool wantRead, DWORD share) {
  if (share & FILE_SHARE_READ) {
    // Neither reading nor denying it: nothing to agree on.
    if (!wantRead) return true;
    if (!OfdLock(fd, F_RDLCK, kAccessRead, 1, false)) {
      if (LocksUnsupported(errno)) return true;
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
    if (!HeldByOther(fd, kDenyRead)) return true;
    bool denied = true;
    if (OfdLock(fd, F_RDLCK, kGateByte, 1, true)) {
      denied = HeldByOther(fd, kDenyRead);
      OfdLock(fd, F_UNLCK, kGateByte, 1, false);
    }
    if (!denied) return true;
    OfdLock(fd, F_UNLCK, kAccessRead, 1, false);
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  bool gate = false;
  if (writable) {
    if (OfdLock(fd, F_WRLCK, kGateByte, 1, true)) gate = true;
    else if (LocksUnsupported(errno)) return true;
  }
  const unsigned take = Bit(kDenyRead) | (wantRead ? Bit(kAccessRead) : 0u);
  ForEachRun(take, [fd](off_t start, off_t count) {
    OfdLock(fd, F_RDLCK, start, count, false);
    return false;
  });
  const unsigned check = Bit(kAccessRead) | (wantRead ? Bit(kDenyRead) : 0u);
  const bool ok = !ForEachRun(check, [fd](off_t start, off_t count) { return HeldByOther(fd, start, count); });
  if (!ok) {
    ForEachRun(take, [fd](off_t start, off_t count) {
      OfdLock(fd, F_UNLCK, start, count, false);
      return false;
    });
    SetLastError(ERROR_SHARING_VIOLATION);
  }
  if (gate) OfdLock(fd, F_UNLCK, kGateByte, 1, false);
  return ok;
}

// True when some handle has the host file open without FILE_SHARE_DELETE
// (deleting or renaming it is then a sharing violation, as on Windows).
bool DeleteDenied(const std::string& host) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool denied = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && HeldByOther(fd, kDenyDelete);
  close(fd);
  return denied;
}

std::shared_ptr<KFile> GetFile(HANDLE h) {
  std::shared_ptr<KFile> f = Files().Get(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

HANDLE AddFile(std::shared_ptr<KFile> f) { return Files().Add(std::move(f)); }

std::shared_ptr<KFile> RemoveFile(HANDLE h) { return Files().Remove(h); }

KFile::~KFile() {
  if (fd >= 0) close(fd);
  if (folderFd >= 0) close(folderFd);
  if (deleteOnClose && !host.empty()) unlink(host.c_str());
}

#ifdef KESTRANE_TEST_SEAMS
// The fault seams of faults.h (test builds only).

// The folder (host path) where tests make new files fail, and the error.
KESTRANE_TEST_DOOR_DATA std::mutex g_failCreateLock;
KESTRANE_TEST_DOOR_DATA std::string g_failCreateFolder;
KESTRANE_TEST_DOOR_DATA DWORD g_failCreateError = 0;

// Whether creating host path `host` is to fail as a test asked; sets the
// error then.
KESTRANE_TEST_DOOR bool CreationFailsForTests(const std::string& host) {
  std::lock_guard<std::mutex> hold(g_failCreateLock);
  if (g_failCreateFolder.empty()) return false;
  const size_t slash = host.find_last_of('/');
  if (slash == std::string::npos || host.compare(0, slash, g_failCreateFolder) != 0 ||
      slash != g_failCreateFolder.size())
    return false;
  SetLastError(g_failCreateError);
  return true;
}

// The folder (host path) whose files take only so many more bytes, as
// tests asked; g_failWritesOn spares every other write the lock.
KESTRANE_TEST_DOOR_DATA std::atomic<bool> g_failWritesOn{false};
KESTRANE_TEST_DOOR_DATA std::mutex g_failWriteLock;
KESTRANE_TEST_DOOR_DATA std::string g_failWriteFolder;
KESTRANE_TEST_DOOR_DATA uint64_t g_failWriteBytesLeft = 0;
KESTRANE_TEST_DOOR_DATA DWORD g_failWriteError = 0;

// The host folder of a path: everything before its last slash.
KESTRANE_TEST_DOOR std::string HostFolderOf(const std::string& host) {
  const size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? std::string() : host.substr(0, slash);
}

// How many of `count` bytes a write to host path `host` may make before the
// space tests set aside runs out (all of them outside that folder); takes
// them from what is left.
KESTRANE_TEST_DOOR size_t WritableForTests(const std::string& host, size_t count) {
  if (!g_failWritesOn.load(std::memory_order_relaxed)) return count;
  std::lock_guard<std::mutex> hold(g_failWriteLock);
  if (g_failWriteFolder.empty() || HostFolderOf(host) != g_failWriteFolder) return count;
  const size_t allowed = static_cast<size_t>(std::min<uint64_t>(count, g_failWriteBytesLeft));
  g_failWriteBytesLeft -= allowed;
  return allowed;
}

KESTRANE_TEST_DOOR DWORD WriteErrorForTests() {
  std::lock_guard<std::mutex> hold(g_failWriteLock);
  return g_failWriteError;
}

// The counted file calls (KernelFailFileCallForTests): how many were made
// since the test armed the count, and which one fails with what error (0:
// the error that fits the call).
KESTRANE_TEST_DOOR_DATA std::atomic<long> g_fileCalls{0};
KESTRANE_TEST_DOOR_DATA std::atomic<long> g_fileCallFailAt{0};
KESTRANE_TEST_DOOR_DATA std::atomic<DWORD> g_fileCallError{0};
KESTRANE_TEST_DOOR_DATA std::atomic<bool> g_fileCallsFailAfter{false};

KESTRANE_TEST_DOOR DWORD FileCallFaultForTests(KernelFileCall call) {
  const long n = g_fileCalls.fetch_add(1) + 1;
  const long failAt = g_fileCallFailAt.load();
  if (failAt <= 0 || n < failAt || (n > failAt && !g_fileCallsFailAfter.load())) return 0;
  const DWORD asked = g_fileCallError.load();
  return asked != 0 ? asked : KernelFileFaultErrorForTests(call);
}

// A Windows folder as the host folder the fault seams compare with.
KESTRANE_TEST_DOOR std::string FaultFolder(LPCSTR lpFolder) {
  char host[PATH_MAX];
  const DWORD n = KernelWindowsPathToHost(lpFolder, host, sizeof host);
  if (n == 0 || n >= sizeof host) return std::string();
  std::string folder(host, n);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}
#endif  // KESTRANE_TEST_SEAMS

}  // namespace kernel

using namespace kernel;

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR void KernelFailFileWritesForTests(LPCSTR lpFolder, DWORD dwBytes, DWORD dwError) {
  std::lock_guard<std::mutex> hold(g_failWriteLock);
  g_failWriteFolder = lpFolder != nullptr ? FaultFolder(lpFolder) : std::string();
  g_failWriteBytesLeft = dwBytes;
  g_failWriteError = dwError;
  g_failWritesOn.store(!g_failWriteFolder.empty());
}

KESTRANE_TEST_DOOR void KernelFailFileCallForTests(long nFailAt, DWORD dwError, BOOL bLaterCallsToo) {
  // The failing call is set before the count starts again, so a call made
  // meanwhile on another thread cannot take it from an old count.
  g_fileCallFailAt.store(0);
  g_fileCallError.store(dwError);
  g_fileCallsFailAfter.store(bLaterCallsToo != FALSE);
  g_fileCalls.store(0);
  g_fileCallFailAt.store(nFailAt);
}

KESTRANE_TEST_DOOR long KernelFileCallsForTests() { return g_fileCalls.load(); }

KESTRANE_TEST_DOOR DWORD KernelFileFaultErrorForTests(KernelFileCall call) {
  switch (call) {
    case KernelFileCall::Create:
    case KernelFileCall::Write:
    case KernelFileCall::SetEnd:
    case KernelFileCall::Copy:
    case KernelFileCall::MakeFolder:
    case KernelFileCall::Profile:
      return ERROR_DISK_FULL;
    case KernelFileCall::Flush:
    case KernelFileCall::FlushFolder:
    case KernelFileCall::Close:
      return ERROR_WRITE_FAULT;
    case KernelFileCall::Read:
      return ERROR_READ_FAULT;
    case KernelFileCall::Open:
    case KernelFileCall::Delete:
    case KernelFileCall::Move:
    case KernelFileCall::RemoveFolder:
    case KernelFileCall::SetAttributes:
      break;
  }
  return ERROR_ACCESS_DENIED;
}

KESTRANE_TEST_DOOR void KernelFailFileCreationForTests(LPCSTR lpFolder, DWORD dwError) {
  std::lock_guard<std::mutex> hold(g_failCreateLock);
  g_failCreateFolder.clear();
  g_failCreateError = dwError;
  if (lpFolder == nullptr) return;
  g_failCreateFolder = FaultFolder(lpFolder);
}
#endif  // KESTRANE_TEST_SEAMS

namespace kernel {
namespace {

// How CreateFile opened the host file.
struct OpenedFile {
  int fd = -1;
  bool writable = true;  // the descriptor may write (and take exclusive locks)
  bool created = false;  // made by this call
  bool existed = false;  // was there before this call
  bool nonBlocking = false;  // may still be O_NONBLOCK on a pipe or device
};

// Opens host path `host` for a handle that only reads: for reading and
// writing when the host allows it (see OpenForChange), else read-only.
// Answers 0, or the errno of the failure (EISDIR for a folder).
//
// A descriptor opened for writing cannot be a folder (the host refuses
// that), so its status is not asked for: the O_NONBLOCK it was opened with
// matters only for a pipe or device, where ReadFile and WriteFile take it
// off at the first transfer that would have waited (KFile::nonBlocking).
// A read-only descriptor is looked at as before.
int OpenHostForReading(const std::string& host, OpenedFile* out) {
  // O_NONBLOCK so that a named pipe found at the name cannot hold the open.
  constexpr int kFlags = O_CLOEXEC | O_NONBLOCK;
  int fd = open(host.c_str(), kFlags | O_RDWR);
  if (fd >= 0) {
    out->fd = fd;
    out->writable = true;
    out->existed = true;
    out->nonBlocking = true;
    return 0;
  }
  if (errno != EACCES && errno != EROFS && errno != ETXTBSY) return errno;
  fd = open(host.c_str(), kFlags | O_RDONLY);
  if (fd < 0) return errno;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return EISDIR;
  }
  // O_NONBLOCK has no effect on a regular file; anything else (a device
  // opened for reading) gets ordinary blocking reads back.
  if (!S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out->fd = fd;
  out->writable = false;
  out->existed = true;
  return 0;
}

// Opens an existing file only for reading (OPEN_EXISTING without write
// access). Such an open follows links and is refused only for a folder.
// `p` comes as spelt (PathUse::AsSpelt): when the file opens so, it is the
// one the case-blind look-up would have found (an exact name wins), and the
// usual read costs the host one open. Otherwise the path is looked up
// properly and the open made again, every failure answered as the look-up
// and the file's status say (`use`: Any, or ExactName for a name taken as
// spelt).
bool OpenForReading(LPCSTR lpFileName, PathUse use, ResolvedPath* p, OpenedFile* out) {
  if (OpenHostForReading(p->host, out) == 0) return true;
  if (!ResolvePath(lpFileName, p, use)) return false;
  if (p->isRoot) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!p->exists) {
    SetNotFoundError(*p);
    return false;
  }
  const int err = OpenHostForReading(p->host, out);
  if (err == 0) return true;
  struct stat st;
  if (stat(p->host.c_str(), &st) != 0) SetNotFoundError(*p);  // gone, or a dangling link
  else if (S_ISDIR(st.st_mode)) SetLastError(ERROR_ACCESS_DENIED);  // folders cannot be opened
  else SetErrorFromErrno(err);
  return false;
}

// Opens (or creates) a file for any other use: writing, or a disposition
// that may create or truncate it.
bool OpenForChange(const ResolvedPath& p, bool wantWrite, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   OpenedFile* out) {
  // An open that may write or create never goes through a symbolic link in
  // the last place of the path, nor opens anything but a regular file: a
  // link planted in a shared folder must not make the program write (or
  // create) the file it points to. (Reading an existing file follows links:
  // OpenForReading.)
  struct stat st;
  bool exists = p.exists && lstat(p.host.c_str(), &st) == 0;
  // (A dangling link counts as existing: the path lookup uses lstat. exists
  // may still change below: a race with another creator, or a link planted
  // meanwhile, which the exclusive create and O_NOFOLLOW then meet.)
  if (exists && dwCreationDisposition != CREATE_NEW && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Folders cannot be opened, nor read-only files for writing (checked on
  // the mode bits, so it holds even for a privileged user).
  if (exists && (S_ISDIR(st.st_mode) || ((wantWrite || dwCreationDisposition == CREATE_ALWAYS ||
                                          dwCreationDisposition == TRUNCATE_EXISTING) &&
                                         !(st.st_mode & S_IWUSR)))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  int createFlags = 0;
  switch (dwCreationDisposition) {
    case CREATE_NEW:
      if (exists) {
        SetLastError(ERROR_FILE_EXISTS);
        return false;
      }
      createFlags = O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      createFlags = O_CREAT;
      break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
      if (!exists) {
        SetNotFoundError(p);
        return false;
      }
      if (dwCreationDisposition == TRUNCATE_EXISTING && !wantWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
      }
      break;
    case OPEN_ALWAYS:
      createFlags = O_CREAT;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
  }
  // The descriptor is opened for reading and writing whenever the host allows
  // it, so exclusive locks work on every handle; the rights the program asked
  // for are enforced by ReadFile and WriteFile.
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = -1;
  bool writable = true;
  bool created = false;
  if ((createFlags & O_CREAT) && !exists) {
#ifdef KESTRANE_TEST_SEAMS
    if (CreationFailsForTests(p.host)) return false;
#endif
    // Create exclusively, so that a file another process makes at the same
    // moment is opened (and never removed) rather than taken for our own.
    fd = open(p.host.c_str(), O_CLOEXEC | O_CREAT | O_EXCL | O_RDWR, mode);
    if (fd >= 0) {
      created = true;
      ApplyNewFileRights(fd, p.host, (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0);
    } else if (errno == EEXIST && !(createFlags & O_EXCL)) {
      exists = true;
    } else if (errno == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
  }
  // O_NONBLOCK so that a named pipe found at the name cannot hold the open.
  constexpr int kExistingFlags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  if (fd < 0 && exists) {
    fd = open(p.host.c_str(), kExistingFlags | O_RDWR);
    if (fd < 0 && !wantWrite && (errno == EACCES || errno == EROFS || errno == ETXTBSY)) {
      fd = open(p.host.c_str(), kExistingFlags | O_RDONLY);
      writable = false;
    }
  }
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) SetNotFoundError(p);
    else if (err == ELOOP) SetLastError(ERROR_ACCESS_DENIED);  // a link put in place meanwhile
    else SetErrorFromErrno(err);
    return false;
  }
  if (!created) {
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
  }
  out->fd = fd;
  out->writable = writable;
  out->created = created;
  out->existed = exists;
  return true;
}

// Makes a handle of a host file CreateFileA opened (or made): takes its
// share-mode locks (a file made here goes again when they are refused),
// empties it as the disposition asks and enters it in the handle table.
HANDLE AddOpenedFile(const ResolvedPath& p, const OpenedFile& o, bool wantRead, bool wantWrite, DWORD dwShareMode,
                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes) {
  const int fd = o.fd;
  const bool exists = o.existed;
  if (!(p.readOnlyMedia ? AcquireMediaShareLocks(fd, o.writable, wantRead, dwShareMode)
                        : AcquireShareLocks(fd, o.writable, wantRead, wantWrite, dwShareMode))) {
    close(fd);
    if (o.created) unlink(p.host.c_str());
    return INVALID_HANDLE_VALUE;
  }
  // Truncation only after the sharing check, so a refused open changes nothing.
  if (exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING)) {
    if (ftruncate(fd, 0) != 0) {
      SetErrorFromErrno(errno);
      close(fd);
      return INVALID_HANDLE_VALUE;
    }
  }
  // Access-pattern hints only: the host may read ahead less or more.
  if (dwFlagsAndAttributes & FILE_FLAG_RANDOM_ACCESS) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  else if (dwFlagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto f = std::make_shared<KFile>();
  f->fd = fd;
  f->canRead = wantRead;
  f->canWrite = wantWrite;
  f->writableFd = o.writable;
  f->nonBlocking = o.nonBlocking;
  f->host = p.host;
  f->windows = p.windows;
  f->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  f->writeThrough = (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH) != 0;
  f->readOnlyMedia = p.readOnlyMedia;
  HANDLE h = AddFile(f);
  if (!h) {
    f->deleteOnClose = false;
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  // Win32 reports an existing file for the "always" dispositions this way.
  SetLastError((exists && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS))
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return h;
}

// A name taken exactly as spelt (FILE_FLAG_POSIX_SEMANTICS) for a
// disposition that may make the file: made at once, with no status calls
// first, when it is not there as spelt (the exclusive create answers that).
// False, with nothing made, in every other case (the name there already, a
// folder spelt otherwise, read-only media, any refusal): the caller then
// looks the path up and opens it as always.
bool CreateAsSpelt(LPCSTR lpFileName, DWORD dwFlagsAndAttributes, ResolvedPath* p, OpenedFile* out) {
  if (!ResolvePath(lpFileName, p, PathUse::AsSpelt) || p->isRoot || p->readOnlyMedia) return false;
#ifdef KESTRANE_TEST_SEAMS
  if (CreationFailsForTests(p->host)) return false;  // (then refused as always below)
#endif
  const bool readOnly = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  const int fd = open(p->host.c_str(), O_CLOEXEC | O_CREAT | O_EXCL | O_RDWR, readOnly ? 0444 : 0666);
  if (fd < 0) return false;
  ApplyNewFileRights(fd, p->host, readOnly);
  p->exists = false;
  p->parentExists = true;
  out->fd = fd;
  out->writable = true;
  out->created = true;
  out->existed = false;
  return true;
}

}  // namespace
}  // namespace kernel

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  bool wantRead = (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
  bool wantWrite = (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;
  const bool forReading = !wantWrite && dwCreationDisposition == OPEN_EXISTING;
  KERNEL_FILE_CALL(dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING
                       ? KernelFileCall::Open
                       : KernelFileCall::Create,
                   INVALID_HANDLE_VALUE);
  // FILE_FLAG_POSIX_SEMANTICS: the name as spelt, with no case-blind look-up
  // (nor listing of the folder) for it.
  const PathUse use = dwFlagsAndAttributes & FILE_FLAG_POSIX_SEMANTICS ? PathUse::ExactName : PathUse::Any;
  ResolvedPath p;
  OpenedFile o;
  if (use == PathUse::ExactName && !forReading && dwCreationDisposition != OPEN_EXISTING &&
      dwCreationDisposition != TRUNCATE_EXISTING && CreateAsSpelt(lpFileName, dwFlagsAndAttributes, &p, &o))
    return AddOpenedFile(p, o, wantRead, wantWrite, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
  if (!ResolvePath(lpFileName, &p, forReading ? PathUse::AsSpelt : use)) return INVALID_HANDLE_VALUE;
  if (p.isRoot) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (!p.exists && !p.parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Read-only media take no writer, no new file and no truncation; an
  // existing file opened "always" only to read is opened as it is.
  const bool changes = wantWrite || (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) ||
                       dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING ||
                       (!p.exists && (dwCreationDisposition == CREATE_NEW || dwCreationDisposition == OPEN_ALWAYS));
  if (changes && RefusedOnReadOnlyMedia(p)) return INVALID_HANDLE_VALUE;
  const bool opened = forReading ? OpenForReading(lpFileName, use, &p, &o)
                                 : OpenForChange(p, wantWrite, dwCreationDisposition, dwFlagsAndAttributes, &o);
  if (!opened) return INVALID_HANDLE_VALUE;
  return AddOpenedFile(p, o, wantRead, wantWrite, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  KERNEL_FILE_CALL(KernelFileCall::Read, FALSE);
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  if (!f->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!lpBuffer && nNumberOfBytesToRead) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  char* out = static_cast<char*>(lpBuffer);
  size_t done = 0;
  off_t at = lpOverlapped ? static_cast<off_t>((static_cast<uint64_t>(lpOverlapped->OffsetHigh) << 32) |
                                              lpOverlapped->Offset)
                          : static_cast<off_t>(f->pos.load());
  if (TransferBlocked(*f, at, nNumberOfBytesToRead)) {
    SetLastError(ERROR_LOCK_VIOLATION);
    return FALSE;
  }
  while (done < nNumberOfBytesToRead) {
    ssize_t n = pread(f->fd, out + done, nNumberOfBytesToRead - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR || (errno == EAGAIN && BlockingAgain(*f))) continue;
      SetErrorFromErrno(errno);
      f->pos.store(at + static_cast<off_t>(done));
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = static_cast<DWORD>(done);
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // As on a synchronous Win32 handle, an explicit offset also moves the
  // file pointer past the bytes transferred.
  f->pos.store(at + static_cast<off_t>(done));
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = static_cast<DWORD>(done);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
#ifdef KESTRANE_TEST_SEAMS
  // Counted first, as every file call is; it fails below, after the bytes
  // a failing write still makes.
  const DWORD callFault = FileCallFaultForTests(KernelFileCall::Write);
#endif
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  if (!f->canWrite || !f->writableFd) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!lpBuffer && nNumberOfBytesToWrite) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  const char* in = static_cast<const char*>(lpBuffer);
  size_t done = 0;
  off_t at = lpOverlapped ? static_cast<off_t>((static_cast<uint64_t>(lpOverlapped->OffsetHigh) << 32) |
                                              lpOverlapped->Offset)
                          : static_cast<off_t>(f->pos.load());
  if (TransferBlocked(*f, at, nNumberOfBytesToWrite)) {
    SetLastError(ERROR_LOCK_VIOLATION);
    return FALSE;
  }
#ifdef KESTRANE_TEST_SEAMS
  // (A test's full disk: the bytes that still fit, then its error. A test's
  // failing call: half the bytes, then its error.)
  const size_t writable =
      callFault != 0 ? nNumberOfBytesToWrite / 2 : WritableForTests(f->host, nNumberOfBytesToWrite);
#else
  const size_t writable = nNumberOfBytesToWrite;
#endif
  while (done < writable) {
    ssize_t n = pwrite(f->fd, in + done, writable - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR || (errno == EAGAIN && BlockingAgain(*f))) continue;
      SetErrorFromErrno(errno);
      f->pos.store(at + static_cast<off_t>(done));
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = static_cast<DWORD>(done);
      return FALSE;
    }
    if (n == 0) {
      SetLastError(ERROR_DISK_FULL);
      f->pos.store(at + static_cast<off_t>(done));
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = static_cast<DWORD>(done);
      return FALSE;
    }
    done += static_cast<size_t>(n);
  }
#ifdef KESTRANE_TEST_SEAMS
  if (done < nNumberOfBytesToWrite || callFault != 0) {
    SetLastError(callFault != 0 ? callFault : WriteErrorForTests());
    f->pos.store(at + static_cast<off_t>(done));
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = static_cast<DWORD>(done);
    return FALSE;
  }
#endif
  f->pos.store(at + static_cast<off_t>(done));
  if (f->writeThrough) fdatasync(f->fd);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = static_cast<DWORD>(done);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  int64_t distance = lpDistanceToMoveHigh
                         ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh))
                                                 << 32) |
                                                static_cast<uint32_t>(lDistanceToMove))
                         : static_cast<int64_t>(lDistanceToMove);
  int whence;
  switch (dwMoveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  // A move before the start fails and leaves the position alone.
  int64_t cur = f->pos.load();
  int64_t end = 0;
  if (whence == SEEK_END) {
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
      SetErrorFromErrno(errno);
      return INVALID_SET_FILE_POINTER;
    }
    end = static_cast<int64_t>(st.st_size);
  }
  int64_t origin = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? cur : end);
  int64_t target = origin + distance;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  if (!lpDistanceToMoveHigh && target > 0xFFFFFFFELL) {
    // Without the high part the answer must fit 32 bits.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Any position from zero on is valid, as on Windows (a later write there
  // fills the gap); the host is asked only when data moves.
  uint64_t r = static_cast<uint64_t>(target);
  f->pos.store(target);
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(r >> 32);
  // A low part of 0xFFFFFFFF is a valid position when the high part is used;
  // callers tell it apart through GetLastError, as on Windows.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(r & 0xFFFFFFFFu);
}

BOOL SetEndOfFile(HANDLE hFile) {
  KERNEL_FILE_CALL(KernelFileCall::SetEnd, FALSE);
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  if (!f->canWrite || !f->writableFd) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (ftruncate(f->fd, static_cast<off_t>(f->pos.load())) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetErrorFromErrno(errno);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE hFile) {
  KERNEL_FILE_CALL(KernelFileCall::Flush, FALSE);
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  // fdatasync: the data and whatever is needed to read it back (the size,
  // the blocks' places) reach the disk; only times may stay behind. That is
  // all a save needs: a file written, flushed and renamed in place, or a
  // database with its journal, reads back whole after a power cut. The
  // folder entry is made durable separately (KernelFlushFolder).
  if (fdatasync(f->fd) != 0 && errno != EINVAL) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  switch (KindOf(hObject)) {
    case HandleKind::File: {
#ifdef KESTRANE_TEST_SEAMS
      // A test's failing close lets go of the file all the same, as the
      // host's close does whatever it answers.
      if (const DWORD fault = FileCallFaultForTests(KernelFileCall::Close)) {
        if (!RemoveFile(hObject)) break;
        SetLastError(fault);
        return FALSE;
      }
#endif
      if (RemoveFile(hObject)) return TRUE;
      break;
    }
    case HandleKind::Find:
      return FindClose(hObject);
    case HandleKind::Mapping:
      if (CloseMappingHandle(hObject)) return TRUE;
      break;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

namespace {

// A Win32 range as [start, end) clipped below the share-mode bytes; empty
// when it lies wholly above them.
void ClipRange(uint64_t offset, uint64_t length, uint64_t* start, uint64_t* end) {
  uint64_t e = length > UINT64_MAX - offset ? UINT64_MAX : offset + length;
  *start = offset < kLockLimit ? offset : kLockLimit;
  *end = e < kLockLimit ? e : kLockLimit;
}

}  // namespace

BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh) {
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  uint64_t length = (static_cast<uint64_t>(nNumberOfBytesToLockHigh) << 32) | nNumberOfBytesToLockLow;
  std::lock_guard<std::mutex> lock(f->mu);
  // Windows refuses a range that overlaps one this handle already holds,
  // which the host's locks would quietly merge.
  for (const KFile::Range& r : f->locks) {
    uint64_t rEnd = r.length > UINT64_MAX - r.offset ? UINT64_MAX : r.offset + r.length;
    uint64_t nEnd = length > UINT64_MAX - offset ? UINT64_MAX : offset + length;
    if (length && r.length && offset < rEnd && r.offset < nEnd) {
      SetLastError(ERROR_LOCK_VIOLATION);
      return FALSE;
    }
  }
  uint64_t start, end;
  ClipRange(offset, length, &start, &end);
  if (end > start) {
    // A descriptor the host opened read-only can take only shared locks.
    short type = f->writableFd ? F_WRLCK : F_RDLCK;
    if (!OfdLock(f->fd, type, static_cast<off_t>(start), static_cast<off_t>(end - start), false)) {
      int err = errno;
      if (err == EAGAIN || err == EACCES || err == EDEADLK) SetLastError(ERROR_LOCK_VIOLATION);
      else SetErrorFromErrno(err);
      return FALSE;
    }
  }
  f->locks.push_back(KFile::Range{offset, length});
  return TRUE;
}

BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh) {
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  uint64_t length = (static_cast<uint64_t>(nNumberOfBytesToUnlockHigh) << 32) | nNumberOfBytesToUnlockLow;
  std::lock_guard<std::mutex> lock(f->mu);
  // The range must be exactly one that was locked through this handle.
  for (size_t i = 0; i < f->locks.size(); ++i) {
    if (f->locks[i].offset == offset && f->locks[i].length == length) {
      uint64_t start, end;
      ClipRange(offset, length, &start, &end);
      if (end > start) OfdLock(f->fd, F_UNLCK, static_cast<off_t>(start), static_cast<off_t>(end - start), false);
      f->locks.erase(f->locks.begin() + static_cast<long>(i));
      return TRUE;
    }
  }
  SetLastError(ERROR_NOT_LOCKED);
  return FALSE;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  if (lpCreationTime) *lpCreationTime = TimespecToFileTime(st.st_mtim);
  if (lpLastAccessTime) *lpLastAccessTime = TimespecToFileTime(st.st_atim);
  if (lpLastWriteTime) *lpLastWriteTime = TimespecToFileTime(st.st_mtim);
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime) {
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return FALSE;
  if (f->readOnlyMedia) {
    SetLastError(ERROR_WRITE_PROTECT);
    return FALSE;
  }
  timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lpLastAccessTime) times[0] = FileTimeToTimespec(*lpLastAccessTime);
  if (lpLastWriteTime) times[1] = FileTimeToTimespec(*lpLastWriteTime);
  if (futimens(f->fd, times) != 0) {
    SetErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}
