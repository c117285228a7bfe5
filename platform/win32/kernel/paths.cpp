// Path mapping: Windows paths to canonical form, canonical paths to host
// paths (each component looked up without regard to case), and host paths
// back to Windows paths through the drive table.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "platform/win32/kernel/chars.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/system.h"

namespace kernel {
namespace {

constexpr size_t kMaxComponent = 255;

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

std::vector<std::string> Split(const std::string& s, size_t from) {
  std::vector<std::string> parts;
  size_t i = from;
  while (i < s.size()) {
    while (i < s.size() && IsSep(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !IsSep(s[j])) ++j;
    if (j > i) parts.push_back(s.substr(i, j - i));
    i = j;
  }
  return parts;
}

bool BadNameChar(unsigned char c, bool wildcardOk) {
  if (c < 32) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '|':
      return true;
    case '*': case '?':
      return !wildcardOk;
    default:
      return false;
  }
}

// Applies ".", ".." (clamped at the root, as Windows does) and the Windows
// rule that trailing dots and spaces of a name are dropped.
bool NormaliseComponents(const std::vector<std::string>& in, std::vector<std::string>* out, PathUse use) {
  for (size_t i = 0; i < in.size(); ++i) {
    std::string c = in[i];
    bool last = i + 1 == in.size();
    if (c == ".") continue;
    if (c == "..") {
      if (!out->empty()) out->pop_back();
      continue;
    }
    bool wildcard = use == PathUse::Wildcard && last;
    if (!wildcard) {
      while (!c.empty() && (c.back() == '.' || c.back() == ' ')) c.pop_back();
      if (c.empty()) continue;  // "..." and "  " name the folder itself
    }
    for (unsigned char ch : c) {
      if (BadNameChar(ch, wildcard)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
      }
    }
    if (c.size() > kMaxComponent) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    out->push_back(c);
  }
  return true;
}

std::string Build(char drive, const std::vector<std::string>& parts) {
  std::string s;
  s += drive;
  s += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += '\\';
    s += parts[i];
  }
  return s;
}

// Host path lexically normalised into components.
std::vector<std::string> HostComponents(const std::string& host) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= host.size()) {
    size_t j = host.find('/', i);
    if (j == std::string::npos) j = host.size();
    std::string p = host.substr(i, j - i);
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!p.empty() && p != ".") {
      parts.push_back(p);
    }
    i = j + 1;
  }
  return parts;
}

// Lists host folder `dir` for `name` (Windows-1252, `exact` its host
// spelling): `exact` itself when the listing holds it (it may have been
// made since the caller looked), else the first entry in byte order equal
// to it without regard to case; empty when there is none. False when the
// folder cannot be opened for listing.
//
// The folder is read with getdents64 into a buffer on the stack: the
// directory stream of the C library would add a status call and a heap
// buffer to every look-up of a new name.
bool ListFolderFor(const std::string& dir, const std::string& name, const std::string& exact, std::string* found) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(dirent64) char buf[8192];
  std::string best;
  while (true) {
    // (A failure on the way ends the listing, as it ends a directory stream.)
    const ssize_t n = getdents64(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const dirent64* e = reinterpret_cast<const dirent64*>(buf + at);
      at += e->d_reclen;
      if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
      if (exact == e->d_name) {
        close(fd);
        *found = exact;
        return true;
      }
      if ((best.empty() || strcmp(e->d_name, best.c_str()) < 0) && EqualNoCase(Utf8ToWin1252(e->d_name), name))
        best = e->d_name;
    }
  }
  close(fd);
  *found = best;
  return true;
}

// Looks up `name` (Windows-1252) in host folder `dir`: the exact name when it
// exists, else the first entry in byte order equal to it without regard to
// case. Empty when there is none.
std::string LookupComponent(const std::string& dir, const std::string& name) {
  std::string exact = Win1252ToUtf8(name);
  struct stat st;
  if (lstat(JoinHost(dir, exact).c_str(), &st) == 0) return exact;
  std::string found;
  ListFolderFor(dir, name, exact, &found);
  return found;
}

}  // namespace

bool IsDeviceComponent(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* d : kDevices)
    if (EqualNoCase(base, d)) return true;
  if (base.size() == 4 && (EqualNoCase(base.substr(0, 3), "COM") || EqualNoCase(base.substr(0, 3), "LPT")) &&
      base[3] >= '1' && base[3] <= '9')
    return true;
  return false;
}

bool HostToWindows(const std::string& host, std::string* windows) {
  if (host.empty() || host[0] != '/') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::vector<std::string> parts = HostComponents(host);
  int bestLetter = -1;
  size_t bestLen = 0;
  for (int i = 0; i < 26; ++i) {
    DriveInfo d = GetDriveRaw(static_cast<char>('A' + i));
    if (!d.defined) continue;
    std::vector<std::string> root = HostComponents(d.host);
    if (root.size() > parts.size()) continue;
    if (!std::equal(root.begin(), root.end(), parts.begin())) continue;
    // The longest folder wins; between equal folders, the earlier letter.
    if (bestLetter < 0 || root.size() > bestLen) {
      bestLetter = i;
      bestLen = root.size();
    }
  }
  if (bestLetter < 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::vector<std::string> rest;
  for (size_t i = bestLen; i < parts.size(); ++i) rest.push_back(Utf8ToWin1252(parts[i]));
  *windows = Build(static_cast<char>('A' + bestLetter), rest);
  return true;
}

bool CanonicalWindowsPath(const char* path, std::string* canonical, PathUse use) {
  EnsureStarted();
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::string p = path;
  char drive;
  std::vector<std::string> base;
  size_t from;
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
    SetLastError(ERROR_BAD_NETPATH);  // no network names: shares are drives
    return false;
  }
  if (p[0] == '/') {
    // An absolute host path: seen through the drive table (Z: is "/").
    std::vector<std::string> parts = HostComponents(Win1252ToUtf8(std::string(p)));
    std::string host;
    for (const std::string& c : parts) host += "/" + c;
    std::string win;
    if (!HostToWindows(host.empty() ? "/" : host, &win)) return false;
    p = win;
  }
  if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == ':') {
    drive = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(p[0])));
    from = 2;
    if (p.size() == 2 || !IsSep(p[2])) {
      // "C:name": relative to the current folder when it is on that drive.
      std::string cur = CurrentFolder();
      if (!cur.empty() && cur[0] == drive) base = Split(cur, 2);
    }
  } else {
    std::string cur = CurrentFolder();
    if (cur.size() < 2) cur = "C:\\";
    drive = cur[0];
    from = 0;
    if (!IsSep(p[0])) base = Split(cur, 2);
  }
  std::vector<std::string> all = base;
  std::vector<std::string> rest = Split(p, from);
  all.insert(all.end(), rest.begin(), rest.end());
  std::vector<std::string> norm;
  if (!NormaliseComponents(all, &norm, use)) return false;
  std::string out = Build(drive, norm);
  if (out.size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  *canonical = out;
  return true;
}

bool ResolvePath(const char* path, ResolvedPath* out, PathUse use) {
  std::string canonical;
  if (!CanonicalWindowsPath(path, &canonical, use)) return false;
  std::vector<std::string> parts = Split(canonical, 2);
  for (const std::string& c : parts) {
    if (IsDeviceComponent(c)) {
      SetLastError(ERROR_ACCESS_DENIED);  // devices never reach the host
      return false;
    }
  }
  char drive = canonical[0];
  DriveInfo d = GetDrive(drive);
  if (!d.defined) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // Most paths name files exactly as they are stored: one lstat of the
  // whole path (or of its folder) then answers what the walk below would,
  // since a component spelt exactly is the one the case-blind look-up
  // prefers. Only a path that is not there as written is looked up
  // component by component.
  const size_t lookedUp = use == PathUse::Wildcard && !parts.empty() ? parts.size() - 1 : parts.size();
  std::string host = d.host;
  size_t from = 0;
  bool existing = true;
  bool parentExisting = true;
  if (lookedUp > 0) {
    std::string exact = d.host;
    for (size_t i = 0; i < lookedUp; ++i) exact = JoinHost(exact, Win1252ToUtf8(parts[i]));
    struct stat st;
    if (use == PathUse::AsSpelt || lstat(exact.c_str(), &st) == 0) {
      host = exact;
      from = lookedUp;
    } else if (lookedUp >= 2 && errno == ENOENT && use == PathUse::ExactName) {
      // The name is taken as spelt, so it is new: only its folder matters.
      const std::string folder = exact.substr(0, exact.rfind('/'));
      if (lstat(folder.c_str(), &st) == 0) {
        host = exact;
        existing = false;
        from = lookedUp;
      }
    } else if (lookedUp >= 2 && errno == ENOENT) {
      // Perhaps only the last name is new or spelt otherwise: its folder is
      // listed for it at once (the listing itself shows that the folder is
      // there as spelt; the exact name was just found missing). A folder
      // that cannot be listed as spelt is looked up from the drive's folder.
      const size_t slash = exact.rfind('/');
      std::string found;
      if (ListFolderFor(exact.substr(0, slash), parts[lookedUp - 1], exact.substr(slash + 1), &found)) {
        host = found.empty() ? exact : JoinHost(exact.substr(0, slash), found);
        existing = !found.empty();
        from = lookedUp;
      }
    }
  }
  for (size_t i = from; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    if (last) parentExisting = existing;
    bool literal = !existing || (last && use == PathUse::Wildcard);
    std::string found;
    if (literal) {
    } else if (last && use == PathUse::ExactName) {
      // Only the name as spelt counts.
      struct stat st;
      if (lstat(JoinHost(host, Win1252ToUtf8(parts[i])).c_str(), &st) == 0) found = Win1252ToUtf8(parts[i]);
    } else {
      found = LookupComponent(host, parts[i]);
    }
    if (found.empty()) {
      existing = false;
      host = JoinHost(host, Win1252ToUtf8(parts[i]));
    } else {
      host = JoinHost(host, found);
    }
  }
  if (parts.empty()) {
    struct stat st;
    existing = stat(host.c_str(), &st) == 0;
    parentExisting = existing;
  }
  // Nothing in the classroom folder is reached through a link (see
  // classroom.cpp): refused here, so every file call refuses it alike.
  if (ClassroomLinkOnPath(host)) {
    SetLastError(ERROR_CANT_ACCESS_FILE);
    return false;
  }
  out->host = host;
  out->windows = canonical;
  out->drive = drive;
  out->exists = existing;
  out->parentExists = parentExisting;
  out->isRoot = parts.empty();
  out->readOnlyMedia = OnReadOnlyMedia(host);
  return true;
}

void SetNotFoundError(const ResolvedPath& p) {
  SetLastError(p.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

}  // namespace kernel

using namespace kernel;

DWORD KernelWindowsPathToHost(LPCSTR windowsPath, LPSTR hostBuffer, DWORD size) {
  ResolvedPath r;
  if (!ResolvePath(windowsPath, &r)) return 0;
  if (!hostBuffer || size <= r.host.size()) return static_cast<DWORD>(r.host.size() + 1);
  memcpy(hostBuffer, r.host.c_str(), r.host.size() + 1);
  return static_cast<DWORD>(r.host.size());
}

DWORD KernelHostPathToWindows(const char* hostPath, LPSTR windowsBuffer, DWORD size) {
  EnsureStarted();
  std::string win;
  if (!hostPath || !HostToWindows(hostPath, &win)) return 0;
  if (!windowsBuffer || size <= win.size()) return static_cast<DWORD>(win.size() + 1);
  memcpy(windowsBuffer, win.c_str(), win.size() + 1);
  return static_cast<DWORD>(win.size());
}

BOOL KernelIsDeviceName(LPCSTR path) {
  if (!path) return FALSE;
  std::string p = path;
  size_t from = p.size() >= 2 && p[1] == ':' ? 2 : 0;
  for (std::string name : Split(p, from)) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (IsDeviceComponent(name)) return TRUE;
  }
  return FALSE;
}
