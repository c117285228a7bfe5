// When a leftover of a killed save may go (see leftovers.h).
#include "platform/win32/kernel/leftovers.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/kernel.h"

namespace {

// A leftover must have been left unwritten this long, by the file's last
// write time against this machine's clock. The process number in a
// temporary file's name says only whether that process runs on this
// machine: a station elsewhere saving through the shared folder has numbers
// of its own, and the same number may be a live save there; a table's lock
// is only as good as the share's locks between machines. A save writes its
// files within seconds, so one untouched for half a day belongs to no live
// save anywhere, whatever the machines' clocks differ by (a file dated ahead
// of this clock counts as fresh). Half a day still clears what a kill left
// by the next day's first login.
constexpr ULONGLONG kLeftoverMinAgeSeconds = 12ull * 60 * 60;

}  // namespace

BOOL KernelLeftOverLongEnough(const FILETIME* lpLastWrite, const FILETIME* lpNow) {
  if (lpLastWrite == nullptr || lpNow == nullptr) return FALSE;
  const ULONGLONG written = kernel::FileTimeTicks(*lpLastWrite), now = kernel::FileTimeTicks(*lpNow);
  return written <= now && now - written >= kLeftoverMinAgeSeconds * kernel::kFileTimeTicksPerSecond ? TRUE : FALSE;
}

BOOL KernelTemporaryOfGoneProcess(LPCSTR lpszName) {
  if (lpszName == nullptr) return FALSE;
  const char* mark = nullptr;
  for (const char* p = std::strstr(lpszName, ".~"); p != nullptr; p = std::strstr(p + 1, ".~")) mark = p;
  if (mark == nullptr || mark == lpszName) return FALSE;
  const char* digits = mark + 2;
  const size_t n = std::strlen(digits);
  if (n == 0 || n > 9 || std::strspn(digits, "0123456789") != n) return FALSE;
  const long pid = std::strtol(digits, nullptr, 10);
  if (pid <= 0 || static_cast<DWORD>(pid) == GetCurrentProcessId()) return FALSE;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH ? TRUE : FALSE;
}
