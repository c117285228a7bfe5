// The classroom folder and the areas a user may reach.
//
// The classroom folder is the one folder every station shares (rosters, class
// folders, the users' own folders). Below it three rules hold that hold
// nowhere else:
//  - No symbolic link is followed: a folder or file link inside it could make
//    a station write documents, messages or rosters outside the folder, or
//    show a user a file that is not theirs. Path resolution refuses any path
//    that passes through one (ERROR_CANT_ACCESS_FILE); the folder itself may
//    be reached through a link the installer made.
//  - A new file takes the rights the installation gave the folder it is made
//    in (the folder's mode without its search bits, and the folder's group),
//    whatever the process's umask, so every station can open it and nobody
//    else can. A new folder takes its parent's mode and group.
//  - (Everywhere, see names.cpp) a file replaced through a rename keeps the
//    replaced file's mode and, where the process may set it, its group.
//
// The user areas confine what a user chooses or types (the file dialogs and
// the documents saved for the user): a closed area (the classroom folder,
// typically) is out of reach but for the areas opened inside it, read only
// (class documents, the course CD) or read and write (the user's own
// folder). The deepest area holding a path decides; a path in no area is
// not confined. Areas compare real host paths, so "..", another drive letter
// or a link onto the same folder reach the same answer. The program's own
// code (rosters, mail, conferences, turn-in copies) is not confined by them.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/system.h"

namespace kernel {
namespace {

struct UserArea {
  std::string real;  // real host folder
  UINT access;       // KERNEL_AREA_...
};

struct ClassroomState {
  std::mutex mu;
  std::string rootReal;  // real host path of the classroom folder; empty: none
  std::vector<UserArea> areas;
};

ClassroomState& Classroom() {
  static ClassroomState* s = new ClassroomState;
  return *s;
}

std::string ParentOf(const std::string& host) {
  size_t cut = host.rfind('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return host.substr(0, cut);
}

std::string RootReal() {
  ClassroomState& s = Classroom();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.rootReal;
}

}  // namespace

bool InsideHostFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  if (folder == "/") return !path.empty() && path[0] == '/';
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

std::string RealHostPath(const std::string& host) {
  // The deepest part that exists, made real; the rest appended as named.
  std::string head = host, tail;
  for (;;) {
    char buf[PATH_MAX];
    if (realpath(head.c_str(), buf)) {
      std::string real = buf;
      if (!tail.empty()) real = real == "/" ? tail : real + tail;
      return real;
    }
    if (head == "/" || head.empty()) return host;
    size_t cut = head.rfind('/');
    tail = head.substr(cut) + tail;
    head = cut == 0 ? "/" : head.substr(0, cut);
  }
}

bool ClassroomLinkOnPath(const std::string& host) {
  std::string root = RootReal();
  if (root.empty() || host.empty() || host[0] != '/') return false;
  // A path with no link anywhere on it passes: the host answers that in one
  // call, which refuses to resolve through any link. Anything else (a link
  // somewhere, a part that does not exist yet, a host without the call) is
  // judged by the walk below.
  struct open_how how;
  memset(&how, 0, sizeof how);
  how.flags = O_PATH | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = syscall(SYS_openat2, AT_FDCWD, host.c_str(), &how, sizeof how);
  if (fd >= 0) {
    close(static_cast<int>(fd));
    return false;
  }
  // Walks the path from the top, keeping the real place reached so far: a
  // link is refused when the folder holding it lies in the classroom folder.
  std::string real = "/";
  size_t i = 1;
  while (i < host.size()) {
    size_t j = host.find('/', i);
    if (j == std::string::npos) j = host.size();
    std::string part = host.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      real = ParentOf(real);
      continue;
    }
    std::string next = real == "/" ? "/" + part : real + "/" + part;
    struct stat st;
    if (lstat(next.c_str(), &st) != 0) return false;  // the rest does not exist yet
    if (S_ISLNK(st.st_mode)) {
      if (InsideHostFolder(real, root)) return true;
      char buf[PATH_MAX];
      if (!realpath(next.c_str(), buf)) return false;  // dangling outside: not ours to judge
      real = buf;
    } else {
      real = next;
    }
  }
  return false;
}

bool ClassroomRightsFor(const std::string& folderHost, mode_t* mode, gid_t* gid) {
  std::string root = RootReal();
  if (root.empty()) return false;
  std::string real = RealHostPath(folderHost);
  if (!InsideHostFolder(real, root)) return false;
  struct stat st;
  if (stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *mode = st.st_mode;
  *gid = st.st_gid;
  return true;
}

void ApplyNewFileRights(int fd, const std::string& fileHost, bool readOnly) {
  mode_t folderMode;
  gid_t gid;
  if (!ClassroomRightsFor(ParentOf(fileHost), &folderMode, &gid)) return;
  mode_t want = folderMode & (readOnly ? 0444 : 0666);
  struct stat st;
  if (fstat(fd, &st) != 0) return;
  if (st.st_gid != gid && fchown(fd, static_cast<uid_t>(-1), gid) != 0) {
    // Not a member of the folder's group: the process's own group stays.
  }
  fchmod(fd, want);
}

void ApplyNewFolderRights(const std::string& folderHost) {
  mode_t parentMode;
  gid_t gid;
  if (!ClassroomRightsFor(ParentOf(folderHost), &parentMode, &gid)) return;
  struct stat st;
  if (lstat(folderHost.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if (st.st_gid != gid && lchown(folderHost.c_str(), static_cast<uid_t>(-1), gid) != 0) {
    // As for files: the group stays when the process may not give it.
  }
  chmod(folderHost.c_str(), parentMode & 07777);
}

void KeepReplacedRights(const std::string& newHost, const struct stat& replaced) {
  struct stat st;
  if (lstat(newHost.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (st.st_gid != replaced.st_gid && lchown(newHost.c_str(), static_cast<uid_t>(-1), replaced.st_gid) != 0) {
    // Only a member of the group may give it; the mode is kept regardless.
  }
  chmod(newHost.c_str(), replaced.st_mode & 07777);
}

}  // namespace kernel

using namespace kernel;

BOOL KernelSetClassroomFolder(LPCSTR windowsFolder) {
  std::string real;
  if (windowsFolder && *windowsFolder) {
    ResolvedPath p;
    {
      // The folder's own path is resolved before the rule applies.
      ClassroomState& s = Classroom();
      std::lock_guard<std::mutex> lock(s.mu);
      s.rootReal.clear();
    }
    if (!ResolvePath(windowsFolder, &p)) return FALSE;
    real = RealHostPath(p.host);
  }
  ClassroomState& s = Classroom();
  std::lock_guard<std::mutex> lock(s.mu);
  s.rootReal = real;
  return TRUE;
}

DWORD KernelGetClassroomFolderHost(LPSTR buffer, DWORD size) {
  std::string root = RootReal();
  if (!buffer || size <= root.size()) return static_cast<DWORD>(root.size() + 1);
  memcpy(buffer, root.c_str(), root.size() + 1);
  return static_cast<DWORD>(root.size());
}

void KernelNoteFileRights(const char* hostPath, KernelFileRights* rights) {
  if (!rights) return;
  *rights = KernelFileRights{FALSE, 0, 0};
  if (!hostPath) return;
  struct stat st;
  if (lstat(hostPath, &st) == 0) {
    if (!S_ISREG(st.st_mode)) return;
    *rights = KernelFileRights{TRUE, static_cast<unsigned>(st.st_mode & 07777), static_cast<unsigned>(st.st_gid)};
    return;
  }
  mode_t folderMode;
  gid_t gid;
  if (ClassroomRightsFor(ParentOf(hostPath), &folderMode, &gid))
    *rights = KernelFileRights{TRUE, static_cast<unsigned>(folderMode & 0666), static_cast<unsigned>(gid)};
}

void KernelGiveFileRights(const char* hostPath, const KernelFileRights* rights) {
  if (!hostPath || !rights || !rights->known) return;
  struct stat st;
  if (lstat(hostPath, &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (st.st_gid != rights->group && lchown(hostPath, static_cast<uid_t>(-1), static_cast<gid_t>(rights->group)) != 0) {
    // Only a member of the group may give it; the mode is set regardless.
  }
  chmod(hostPath, static_cast<mode_t>(rights->mode));
}

BOOL KernelAddUserArea(LPCSTR windowsFolder, UINT access) {
  ResolvedPath p;
  if (!windowsFolder || !ResolvePath(windowsFolder, &p)) return FALSE;
  UserArea area{RealHostPath(p.host), access & KERNEL_AREA_READ_WRITE};
  ClassroomState& s = Classroom();
  std::lock_guard<std::mutex> lock(s.mu);
  for (UserArea& a : s.areas) {
    if (a.real == area.real) {
      a.access = area.access;
      return TRUE;
    }
  }
  s.areas.push_back(area);
  return TRUE;
}

void KernelClearUserAreas(void) {
  ClassroomState& s = Classroom();
  std::lock_guard<std::mutex> lock(s.mu);
  s.areas.clear();
}

UINT KernelUserAccess(LPCSTR path) {
  ResolvedPath p;
  if (!path || !ResolvePath(path, &p)) return 0;  // a link in the classroom folder, a bad name, a device
  std::string real = RealHostPath(p.host);
  ClassroomState& s = Classroom();
  std::lock_guard<std::mutex> lock(s.mu);
  const UserArea* deepest = nullptr;
  for (const UserArea& a : s.areas) {
    if (InsideHostFolder(real, a.real) && (!deepest || a.real.size() > deepest->real.size())) deepest = &a;
  }
  if (!deepest) return KERNEL_USER_READ | KERNEL_USER_WRITE;
  UINT access = 0;
  if (deepest->access & KERNEL_AREA_READ) access |= KERNEL_USER_READ;
  if (deepest->access & KERNEL_AREA_WRITE) access |= KERNEL_USER_WRITE;
  if (access == 0) {
    // A closed folder on the way to an open one may be passed through.
    for (const UserArea& a : s.areas) {
      if (a.access != 0 && a.real != real && InsideHostFolder(a.real, real)) {
        access = KERNEL_USER_PASS;
        break;
      }
    }
  }
  if (!(access & KERNEL_USER_WRITE)) SetLastError(ERROR_ACCESS_DENIED);
  return access;
}
