// Fuzz target: path mapping over arbitrary names. Beyond not crashing, it
// checks that a path on a drive never maps outside that drive's folder and
// that device names never map at all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/kernel/kernel.h"

namespace {

std::string g_root;

// The fuzzer creates nothing in the folder (it only maps and asks for
// attributes), so two rmdir calls clean up.
void RemoveRoot() {
  rmdir((g_root + "/Sub").c_str());
  rmdir(g_root.c_str());
}

std::string& DriveRoot() {
  static std::string root = [] {
    char tmpl[] = "/tmp/kernel-path-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    std::string r = made ? made : "/tmp";
    std::string sub = r + "/Sub";
    mkdir(sub.c_str(), 0755);
    KernelSetDrive('Q', r.c_str(), DRIVE_FIXED, "FUZZ");
    SetCurrentDirectoryA("Q:\\Sub");
    g_root = r;
    atexit(RemoveRoot);
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = DriveRoot();
  std::string path(reinterpret_cast<const char*>(data), size);
  path = path.substr(0, path.find('\0'));

  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
  if (n >= sizeof(full)) abort();  // a canonical path always fits MAX_PATH

  char host[4096];
  DWORD h = KernelWindowsPathToHost(path.c_str(), host, sizeof(host));
  bool canonical = n > 0 && n < sizeof(full);
  if (h > 0 && h < sizeof(host)) {
    // ".." may cancel a device name lexically; what remains must name none.
    if (canonical && KernelIsDeviceName(full)) abort();
    bool onQ = canonical && full[0] == 'Q';
    if (onQ) {
      std::string mapped(host, h);
      if (mapped != root && mapped.compare(0, root.size() + 1, root + "/") != 0) abort();
      bool endsInDotDot = mapped.size() >= 3 && mapped.compare(mapped.size() - 3, 3, "/..") == 0;
      if (mapped.find("/../") != std::string::npos || endsInDotDot) abort();
    }
  }
  DWORD attrs = GetFileAttributesA(path.c_str());
  (void)attrs;
  return 0;
}
