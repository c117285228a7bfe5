// File mappings (mapping.h): read-only views of a file through the host's
// shared file mapping, which shows the same bytes as reading and writing the
// file through any handle.
//
// The host raises a bus error when a view's page lies wholly beyond the
// file's end, which happens only when the file was cut while mapped. No
// program going through this kernel can do that while the mapper's handle
// refuses write sharing, but a program outside it can. So the first view
// installs a guard for that signal: a fault inside a view puts zero pages in
// place of the rest of the view (the bytes a cut file no longer has read as
// zeros, as reading past a file's end gives none) and notes the view as cut
// (KernelViewWasCut); any other fault goes to the handler that was there
// before. The views are kept in a fixed table of atomic slots, which the
// guard reads without taking a lock.
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/kfile.h"
#include "platform/win32/kernel/mapping.h"
#include "platform/win32/kernel/system.h"

namespace kernel {
namespace {

constexpr uint64_t kMapGranularity = 65536;  // as GetSystemInfo reports it

// A mapping object: its own descriptor of the file (the view outlives the
// file handle, as on Windows) and the length it maps.
struct KMapping {
  int fd = -1;
  uint64_t size = 0;
  KMapping() = default;
  KMapping(const KMapping&) = delete;
  KMapping& operator=(const KMapping&) = delete;
  ~KMapping() {
    if (fd >= 0) close(fd);
  }
};

HandleTable<KMapping>& Mappings() {
  static HandleTable<KMapping>* t = new HandleTable<KMapping>(HandleKind::Mapping);
  return *t;
}

// The live views. A slot is claimed and freed under g_viewSlotsLock; the
// guard only reads it. `base` is set last and cleared first.
struct ViewSlot {
  std::atomic<uintptr_t> base{0};
  std::atomic<size_t> length{0};  // whole pages
  std::atomic<bool> cut{false};
};
constexpr int kViewSlots = 256;
ViewSlot g_viewSlots[kViewSlots];
std::mutex g_viewSlotsLock;
struct sigaction g_busBefore;
size_t g_mapPageSize = 4096;

void ForwardBusFault(int sig, siginfo_t* info, void* context) {
  if (g_busBefore.sa_flags & SA_SIGINFO) {
    if (g_busBefore.sa_sigaction) g_busBefore.sa_sigaction(sig, info, context);
    return;
  }
  if (g_busBefore.sa_handler == SIG_IGN || g_busBefore.sa_handler == SIG_DFL) {
    // The default action: returning with the default handler back in place
    // makes the fault again, which then ends the program as it would have.
    signal(sig, SIG_DFL);
    return;
  }
  g_busBefore.sa_handler(sig);
}

void OnViewBusFault(int sig, siginfo_t* info, void* context) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (ViewSlot& v : g_viewSlots) {
    const uintptr_t base = v.base.load(std::memory_order_acquire);
    const size_t length = v.length.load(std::memory_order_relaxed);
    if (!base || at < base || at - base >= length) continue;
    const uintptr_t page = at & ~uintptr_t(g_mapPageSize - 1);
    const int saved = errno;
    void* zeros = mmap(reinterpret_cast<void*>(page), base + length - page, PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    errno = saved;
    if (zeros == MAP_FAILED) break;
    v.cut.store(true, std::memory_order_release);
    return;
  }
  ForwardBusFault(sig, info, context);
}

void InstallViewGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    long page = sysconf(_SC_PAGESIZE);
    if (page > 0) g_mapPageSize = size_t(page);
    struct sigaction sa;
    memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = OnViewBusFault;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGBUS, &sa, &g_busBefore);
  });
}

ViewSlot* FindViewSlot(LPCVOID base) {
  const uintptr_t b = reinterpret_cast<uintptr_t>(base);
  if (!b) return nullptr;
  for (ViewSlot& v : g_viewSlots)
    if (v.base.load(std::memory_order_acquire) == b) return &v;
  return nullptr;
}

}  // namespace

bool CloseMappingHandle(HANDLE h) { return Mappings().Remove(h) != nullptr; }

}  // namespace kernel

using namespace kernel;

HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                          DWORD dwMaximumSizeLow, LPCSTR lpName) {
  // Only what the program asks for: an unnamed read-only mapping of a file.
  if (flProtect != PAGE_READONLY || (lpName && *lpName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<KFile> f = GetFile(hFile);
  if (!f) return nullptr;
  if (!f->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetErrorFromErrno(errno);
    return nullptr;
  }
  const uint64_t fileSize = uint64_t(st.st_size);
  uint64_t size = (uint64_t(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  if (!size) size = fileSize;
  // A read-only mapping cannot make the file longer, and an empty one maps
  // nothing.
  if (!size) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  if (size > fileSize) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto m = std::make_shared<KMapping>();
  m->fd = fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (m->fd < 0) {
    SetErrorFromErrno(errno);
    return nullptr;
  }
  m->size = size;
  HANDLE h = Mappings().Add(std::move(m));
  if (!h) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap) {
  std::shared_ptr<KMapping> m = Mappings().Get(hFileMappingObject);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (dwDesiredAccess != FILE_MAP_READ) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const uint64_t offset = (uint64_t(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  if (offset % kMapGranularity) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  if (offset >= m->size || uint64_t(dwNumberOfBytesToMap) > m->size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const uint64_t bytes = dwNumberOfBytesToMap ? uint64_t(dwNumberOfBytesToMap) : m->size - offset;
  InstallViewGuard();
  std::lock_guard<std::mutex> hold(g_viewSlotsLock);
  ViewSlot* slot = nullptr;
  for (ViewSlot& v : g_viewSlots)
    if (!v.base.load(std::memory_order_relaxed)) {
      slot = &v;
      break;
    }
  if (!slot) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* view = mmap(nullptr, size_t(bytes), PROT_READ, MAP_SHARED, m->fd, off_t(offset));
  if (view == MAP_FAILED) {
    SetErrorFromErrno(errno);
    return nullptr;
  }
  slot->length.store((size_t(bytes) + g_mapPageSize - 1) & ~(g_mapPageSize - 1), std::memory_order_relaxed);
  slot->cut.store(false, std::memory_order_relaxed);
  slot->base.store(reinterpret_cast<uintptr_t>(view), std::memory_order_release);
  SetLastError(ERROR_SUCCESS);
  return view;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  std::lock_guard<std::mutex> hold(g_viewSlotsLock);
  ViewSlot* slot = FindViewSlot(lpBaseAddress);
  if (!slot) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  const size_t length = slot->length.load(std::memory_order_relaxed);
  slot->base.store(0, std::memory_order_release);
  munmap(const_cast<void*>(lpBaseAddress), length);
  return TRUE;
}

BOOL KernelViewWasCut(LPCVOID lpBaseAddress) {
  ViewSlot* slot = FindViewSlot(lpBaseAddress);
  return slot && slot->cut.load(std::memory_order_acquire);
}
