// FindFirstFile, FindNextFile and FindClose: folder listings matched against
// a pattern with * and ? without regard to case, in a stable order.
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/win32/kernel/chars.h"
#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/system.h"

namespace kernel {
namespace {

struct FindState {
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

HandleTable<FindState>& Finds() {
  static HandleTable<FindState>* t = new HandleTable<FindState>(HandleKind::Find);
  return *t;
}

// `folderFd`: the folder open for listing, so the host looks up one name
// rather than the whole path again; -1 when it is not.
bool Fill(const std::string& hostFolder, int folderFd, const std::string& hostName, const std::string& name,
          WIN32_FIND_DATAA* out) {
  struct stat st;
  if ((folderFd >= 0 ? fstatat(folderFd, hostName.c_str(), &st, 0)
                     : stat(JoinHost(hostFolder, hostName).c_str(), &st)) != 0)
    return false;
  memset(out, 0, sizeof(*out));
  out->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) out->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  out->ftCreationTime = TimespecToFileTime(st.st_mtim);
  out->ftLastAccessTime = TimespecToFileTime(st.st_atim);
  out->ftLastWriteTime = TimespecToFileTime(st.st_mtim);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  out->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  out->nFileSizeLow = static_cast<DWORD>(size);
  size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
  memcpy(out->cFileName, name.data(), n);
  out->cFileName[n] = 0;
  return true;
}

// Calls take(windowsName, hostName, entry) for each entry of the open
// folder that a Windows name can reach and the pattern matches; a drive's
// root has no "." or "..".
template <class Take>
void ForEachMatchingEntry(DIR* dir, const std::string& pattern, bool atRoot, Take take) {
  while (dirent* e = readdir(dir)) {
    bool dots = strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0;
    if (dots && atRoot) continue;
    std::string name = Utf8ToWin1252(e->d_name);
    if (!dots && name.find('?') != std::string::npos) continue;  // not reachable by a Windows name
    if (WildcardMatch(pattern, name)) take(std::move(name), e);
  }
}

// The folder a search pattern lists (host path), the pattern's last part,
// and whether the folder is a drive's root; false (the error set) when the
// search cannot start.
bool ResolveSearch(LPCSTR lpFileName, std::string* folder, std::string* pattern, bool* atRoot) {
  ResolvedPath p;
  if (!ResolvePath(lpFileName, &p, PathUse::Wildcard)) return false;
  if (p.isRoot) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (!p.parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  *pattern = p.windows.substr(p.windows.rfind('\\') + 1);
  *folder = p.host.substr(0, p.host.rfind('/'));
  // (assign of one character: GCC 12 warns falsely about a string literal here)
  if (folder->empty()) folder->assign(1, '/');
  *atRoot = p.windows.rfind('\\') == 2;
  return true;
}

}  // namespace
}  // namespace kernel

using namespace kernel;

BOOL KernelListFolderNames(LPCSTR lpPattern, void (*lpNameProc)(LPCSTR lpName, BOOL bFolder, void* lpContext),
                           void* lpContext) {
  std::string folder, pattern;
  bool atRoot = false;
  if (!lpNameProc || !ResolveSearch(lpPattern, &folder, &pattern, &atRoot)) return FALSE;
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // The directory read tells files from folders; only an entry it leaves
  // unknown (some file systems) or a link is looked up, and left out when
  // it leads nowhere, as FindFirstFileA leaves it out.
  ForEachMatchingEntry(dir, pattern, atRoot, [&](std::string name, const dirent* e) {
    bool isFolder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      if (fstatat(dirfd(dir), e->d_name, &st, 0) != 0) return;
      isFolder = S_ISDIR(st.st_mode);
    }
    lpNameProc(name.c_str(), isFolder ? TRUE : FALSE, lpContext);
  });
  closedir(dir);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string folder, pattern;
  bool atRoot = false;
  if (!ResolveSearch(lpFileName, &folder, &pattern, &atRoot)) return INVALID_HANDLE_VALUE;
  auto state = std::make_shared<FindState>();
  if (pattern.find_first_of("*?") == std::string::npos) {
    // A plain name: the one entry path resolution would choose.
    ResolvedPath exact;
    if (ResolvePath(lpFileName, &exact) && exact.exists) {
      std::string hostName = exact.host.substr(exact.host.rfind('/') + 1);
      WIN32_FIND_DATAA d;
      if (Fill(folder, -1, hostName, Utf8ToWin1252(hostName), &d)) state->entries.push_back(d);
    }
  } else {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    std::vector<std::pair<std::string, std::string>> names;  // (Windows, host)
    ForEachMatchingEntry(dir, pattern, atRoot,
                         [&](std::string name, const dirent* e) { names.emplace_back(std::move(name), e->d_name); });
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
      int c = Win1252CompareNoCase(a.first.c_str(), b.first.c_str());
      return c != 0 ? c < 0 : a.second < b.second;
    });
    state->entries.reserve(names.size());  // one block of entries, however large the folder
    for (const auto& n : names) {
      WIN32_FIND_DATAA d;
      if (Fill(folder, dirfd(dir), n.second, n.first, &d)) state->entries.push_back(d);
    }
    closedir(dir);
  }
  if (state->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = state->entries[0];
  state->next = 1;
  HANDLE h = Finds().Add(state);
  if (!h) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  std::shared_ptr<FindState> s = Finds().Get(hFindFile);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (s->next >= s->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = s->entries[s->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!Finds().Remove(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
