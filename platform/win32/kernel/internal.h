// Private to the kernel layer: the handle tables, the error helpers and the
// path resolver shared by the file, folder, profile and system sources.
#pragma once

#include <cstdint>
#include <ctime>
#include <sys/stat.h>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/kernel/faults.h"
#include "platform/win32/types.h"

namespace kernel {

// ---- errors ---------------------------------------------------------------

// The Win32 error number for a host errno value.
DWORD ErrnoToWin32(int err);
// SetLastError(ErrnoToWin32(err)).
void SetErrorFromErrno(int err);

// ---- the counted file calls of tests (faults.h) ----------------------------

#ifdef KESTRANE_TEST_SEAMS
// Counts one call of the file layer; answers the error it is to fail with
// when it is the call a test asked to fail, else 0.
DWORD FileCallFaultForTests(KernelFileCall call);
// At the head of a counted call: fails it as the test asked, with `failed`
// as its answer and the error set.
#define KERNEL_FILE_CALL(call, failed)                                          \
  do {                                                                          \
    if (const DWORD kernelFault_ = ::kernel::FileCallFaultForTests(call)) {     \
      ::SetLastError(kernelFault_);                                             \
      return failed;                                                            \
    }                                                                           \
  } while (0)
#else
#define KERNEL_FILE_CALL(call, failed) \
  do {                                 \
  } while (0)
#endif

// ---- time -----------------------------------------------------------------

// FILETIME counts 100 ns from 1601-01-01 UTC.
constexpr int64_t kFileTimeTicksPerSecond = 10000000;
inline uint64_t FileTimeTicks(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
FILETIME TimespecToFileTime(const timespec& ts);
timespec FileTimeToTimespec(const FILETIME& ft);

// ---- handles --------------------------------------------------------------

// Handle values: bits 0-19 slot index (from 1), bits 20-27 generation,
// bits 28-29 kind. Values stay below 2^30, so they print as short decimal
// numbers, fit an int (HFILE) and are never INVALID_HANDLE_VALUE.
enum class HandleKind : uint32_t { Mapping = 0, File = 1, Find = 2, Memory = 3 };

constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenShift = kIndexBits;
constexpr uint32_t kGenMask = 0xFFu;
constexpr uint32_t kKindShift = 28;

inline HandleKind KindOf(HANDLE h) {
  return static_cast<HandleKind>((reinterpret_cast<uintptr_t>(h) >> kKindShift) & 3u);
}

// A table of shared objects addressed by handles with generation counts.
// Freed slots are reused oldest first, so a stale handle stays detectably
// stale for as long as possible.
template <class T>
class HandleTable {
 public:
  explicit HandleTable(HandleKind kind) : kind_(static_cast<uint32_t>(kind)) {}

  HANDLE Add(std::shared_ptr<T> obj) {
    std::lock_guard<std::mutex> lock(mu_);
    uint32_t index;
    if (!free_.empty() && (free_.size() > 64 || slots_.size() >= kIndexMask)) {
      index = free_.front();
      free_.pop_front();
    } else if (slots_.size() < kIndexMask) {
      slots_.push_back(Slot{});
      index = static_cast<uint32_t>(slots_.size());  // from 1
    } else {
      return nullptr;
    }
    Slot& s = slots_[index - 1];
    s.obj = std::move(obj);
    ++count_;
    return Encode(index, s.gen);
  }

  std::shared_ptr<T> Get(HANDLE h) {
    std::lock_guard<std::mutex> lock(mu_);
    Slot* s = Find(h);
    return s ? s->obj : nullptr;
  }

  // The object without sharing ownership: only for callers whose own lock
  // keeps every Remove out while they use it.
  T* GetRaw(HANDLE h) {
    std::lock_guard<std::mutex> lock(mu_);
    Slot* s = Find(h);
    return s ? s->obj.get() : nullptr;
  }

  // GetRaw for a table whose every Add and Remove is made under a lock of
  // the caller's, which the caller holds: the table's own lock is not taken.
  T* GetRawUnderOwnersLock(HANDLE h) {
    Slot* s = Find(h);
    return s ? s->obj.get() : nullptr;
  }

  // Removes the object; answers it (null for a stale or foreign handle).
  std::shared_ptr<T> Remove(HANDLE h) {
    std::lock_guard<std::mutex> lock(mu_);
    Slot* s = Find(h);
    if (!s) return nullptr;
    std::shared_ptr<T> obj = std::move(s->obj);
    s->obj.reset();
    s->gen = static_cast<uint8_t>((s->gen + 1) & kGenMask);
    free_.push_back(Decode(h));
    --count_;
    return obj;
  }

  // Calls fn(handle, obj) for every live object, under the table lock.
  template <class Fn>
  void ForEach(Fn fn) {
    std::lock_guard<std::mutex> lock(mu_);
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].obj) fn(Encode(static_cast<uint32_t>(i + 1), slots_[i].gen), *slots_[i].obj);
    }
  }

  size_t Count() {
    std::lock_guard<std::mutex> lock(mu_);
    return count_;
  }

  std::mutex& Mutex() { return mu_; }

 private:
  struct Slot {
    uint8_t gen = 0;
    std::shared_ptr<T> obj;
  };

  HANDLE Encode(uint32_t index, uint8_t gen) const {
    uintptr_t v = (static_cast<uintptr_t>(kind_) << kKindShift) | (static_cast<uintptr_t>(gen) << kGenShift) | index;
    return reinterpret_cast<HANDLE>(v);
  }
  static uint32_t Decode(HANDLE h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)) & kIndexMask; }

  Slot* Find(HANDLE h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v >> 30) return nullptr;
    if (((v >> kKindShift) & 3u) != kind_) return nullptr;
    uint32_t index = static_cast<uint32_t>(v & kIndexMask);
    uint32_t gen = static_cast<uint32_t>((v >> kGenShift) & kGenMask);
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& s = slots_[index - 1];
    if (!s.obj || s.gen != gen) return nullptr;
    return &s;
  }

  uint32_t kind_;
  std::mutex mu_;
  std::vector<Slot> slots_;
  std::deque<uint32_t> free_;
  size_t count_ = 0;
};

// ---- start-up -------------------------------------------------------------

// Initialises the drive table, program folder and current folder once.
void EnsureStarted();

// ---- names ----------------------------------------------------------------

// Windows-1252 <-> UTF-8 for names crossing to the host.
std::string Win1252ToUtf8(const std::string& s);
// Characters that Windows-1252 cannot hold become '?', which no name the
// program builds can match.
std::string Utf8ToWin1252(const std::string& s);

// Case-insensitive (Windows-1252 folding) equality.
bool EqualNoCase(const std::string& a, const std::string& b);

// Wildcard match of a Windows-1252 name against a pattern with * and ?,
// without regard to case. "*.*" matches names without a dot too.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// ---- paths ----------------------------------------------------------------

struct ResolvedPath {
  std::string host;     // host path (UTF-8), as far as it could be resolved
  std::string windows;  // canonical Windows path, "C:\DIR\File.txt" (root: "C:\")
  char drive = 0;       // 'A'..'Z'
  bool exists = false;  // every component exists on the host
  bool parentExists = false;  // every component but the last exists
  bool isRoot = false;
  bool readOnlyMedia = false;  // on a CD (OnReadOnlyMedia): nothing there may change
};

enum class PathUse {
  Any,       // resolve; the last component need not exist
  Wildcard,  // the last component may hold * and ? (FindFirstFile)
  AsSpelt,   // taken as spelt, unchecked: the caller's own use of the host
             // path proves it (and resolves again with Any when it fails)
  ExactName, // as Any, but the last name is taken exactly as spelt
             // (CreateFile's FILE_FLAG_POSIX_SEMANTICS)
};

// Normalises a Windows path (drive, separators, ".", "..", trailing dots and
// spaces) to its canonical form against the current folder; sets the last
// error and answers false on a bad name. Does not touch the host.
bool CanonicalWindowsPath(const char* path, std::string* canonical, PathUse use = PathUse::Any);

// Canonicalises and maps to the host, resolving each component without
// regard to case. Answers false with the last error set when the path is
// bad, names a device, or its drive is not defined.
bool ResolvePath(const char* path, ResolvedPath* out, PathUse use = PathUse::Any);

// Sets the last error for a resolved path that does not exist: 2 when its
// folder exists, else 3.
void SetNotFoundError(const ResolvedPath& p);

// Host path -> Windows path through the drive table (longest folder prefix).
bool HostToWindows(const std::string& host, std::string* windows);

// Drive table access for the resolver and the system calls.
struct DriveInfo {
  bool defined = false;
  std::string host;  // absolute host folder without trailing slash ("/" for the root)
  UINT type = 0;
  std::string label;
};
DriveInfo GetDrive(char letter);
// The same without starting the layer (for use during start-up).
DriveInfo GetDriveRaw(char letter);
// True when host path `host` lies on read-only media: the drive whose folder
// holds it most closely (as HostToWindows chooses) is a CD-ROM drive, so
// whichever letter reaches the file, a CD's files are a CD's. The test is
// on the path as mapped; a link elsewhere that leads into the folder is not
// followed for it.
bool OnReadOnlyMedia(const std::string& host);
// Sets ERROR_WRITE_PROTECT and answers true when `p` lies on read-only
// media, for the calls that would change something there.
bool RefusedOnReadOnlyMedia(const ResolvedPath& p);
std::string CurrentFolder();        // Windows path, "C:\DIR" or "C:\"
void SetCurrentFolder(const std::string& windows);
std::string ProgramFolderHost();
std::string ProgramFileWindows();   // "C:\KESTRANE\KESTRANE.EXE"
std::string CommandLine();
// Folder for profile files named without a path and for win.ini (host).
std::string UserSettingsFolder();

// True when a name (one component, Windows-1252) is a reserved device name.
bool IsDeviceComponent(const std::string& name);

// ---- the classroom folder (classroom.cpp) ----------------------------------

// TRUE when `path` is `folder` or lies below it (host paths, no trailing slash).
bool InsideHostFolder(const std::string& path, const std::string& folder);
// The real host path of the deepest existing part, the rest appended.
std::string RealHostPath(const std::string& host);
// True when the host path passes through a symbolic link that lies in the
// classroom folder (never followed there).
bool ClassroomLinkOnPath(const std::string& host);
// The rights a new file or folder in host folder `folderHost` takes when the
// folder lies in the classroom folder: the folder's mode and group.
bool ClassroomRightsFor(const std::string& folderHost, mode_t* mode, gid_t* gid);
// Gives a file just created in the classroom folder its folder's rights.
void ApplyNewFileRights(int fd, const std::string& fileHost, bool readOnly);
// Gives a folder just created in the classroom folder its parent's rights.
void ApplyNewFolderRights(const std::string& folderHost);
// Gives the file at newHost the mode (and, where allowed, group) of the file
// it is about to replace.
void KeepReplacedRights(const std::string& newHost, const struct stat& replaced);

// Joins a host folder and a name.
std::string JoinHost(const std::string& folder, const std::string& name);

// fsync of a host folder; true on success.
bool SyncHostFolder(const std::string& folder);
// The same for a folder the caller opened (O_DIRECTORY); closes `fd`
// unless `keep`.
bool SyncOpenedFolder(int fd, bool keep = false);

// Profile reading on a host path, for the drive table.
struct ProfileEntry {
  std::string key;
  std::string value;
};
bool ReadProfileSectionHost(const std::string& hostPath, const std::string& section,
                            std::vector<ProfileEntry>* entries);

}  // namespace kernel
