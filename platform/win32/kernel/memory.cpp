// Movable memory: GlobalAlloc and its family over a handle table with
// generation counts, and GlobalMemoryStatus from the host's figures.
//
// A block keeps its data in one heap allocation. GlobalReAlloc resizes in
// place while the allocation has room; beyond that the data must move, which
// is allowed for an unlocked movable block, or for any block when the caller
// passes GMEM_MOVEABLE (the documented Win32 rule). Otherwise the call fails
// and the block is left as it was.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unordered_map>

#include "platform/win32/kernel/internal.h"
#include "platform/win32/kernel/memory.h"
#include "platform/win32/kernel/system.h"
#include "platform/test_doors.h"

namespace kernel {
namespace {

// Larger requests fail as on the 32-bit platform; this also keeps a size
// read from a damaged file from exhausting the host.
constexpr SIZE_T kMaxBlock = 0x7FFFFFFFu;
constexpr uint64_t kClamp32 = 0x7FFFFFFFu;
#ifdef KESTRANE_TEST_SEAMS
// A smaller ceiling a test asked for (0: none; test builds only).
std::atomic<SIZE_T> g_testLimit{0};
#endif

bool TooLarge(SIZE_T n) {
#ifdef KESTRANE_TEST_SEAMS
  const SIZE_T limit = g_testLimit.load();
  if (limit != 0 && n > limit) return true;
#endif
  return n > kMaxBlock;
}

struct Block {
  char* data = nullptr;  // null while discarded
  SIZE_T size = 0;
  SIZE_T capacity = 0;
  bool movable = false;
  bool discardable = false;
  uint32_t locks = 0;
};

std::mutex g_mu;  // guards every Block and the address map

HandleTable<Block>& Blocks() {
  static HandleTable<Block>* t = new HandleTable<Block>(HandleKind::Memory);
  return *t;
}

std::unordered_map<const void*, HGLOBAL>& Addresses() {
  static auto* m = new std::unordered_map<const void*, HGLOBAL>;
  return *m;
}

// Allocates `size` bytes (at least 1), zero-filled: fresh memory is always
// cleared so that the program behaves the same from run to run.
bool AllocData(Block* b, SIZE_T size) {
  char* p = static_cast<char*>(calloc(size ? size : 1, 1));
  if (!p) return false;
  b->data = p;
  b->size = size;
  b->capacity = malloc_usable_size(p);
  return true;
}

// Callers hold g_mu, under which blocks are also added and freed, so a
// plain pointer is safe and spares the reference counting and the table's
// own lock on the hot lock path.
Block* Lookup(HGLOBAL h) {
  Block* b = Blocks().GetRawUnderOwnersLock(h);
  if (!b) SetLastError(ERROR_INVALID_HANDLE);
  return b;
}

struct HostMemory {
  uint64_t total = 0, avail = 0, swapTotal = 0, swapFree = 0;
};

HostMemory ReadHostMemory() {
  HostMemory m;
  FILE* f = fopen("/proc/meminfo", "re");
  if (!f) return m;
  char line[256];
  while (fgets(line, sizeof(line), f)) {
    unsigned long long kb = 0;
    if (sscanf(line, "MemTotal: %llu kB", &kb) == 1) m.total = kb * 1024;
    else if (sscanf(line, "MemAvailable: %llu kB", &kb) == 1) m.avail = kb * 1024;
    else if (sscanf(line, "SwapTotal: %llu kB", &kb) == 1) m.swapTotal = kb * 1024;
    else if (sscanf(line, "SwapFree: %llu kB", &kb) == 1) m.swapFree = kb * 1024;
  }
  fclose(f);
  if (m.avail > m.total) m.avail = m.total;
  return m;
}

}  // namespace
}  // namespace kernel

using namespace kernel;

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (TooLarge(dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto b = std::make_shared<Block>();
  b->movable = (uFlags & GMEM_MOVEABLE) != 0;
  b->discardable = b->movable && (uFlags & GMEM_DISCARDABLE) != 0;
  // A movable block of no bytes starts out discarded, as documented.
  if (!(b->movable && dwBytes == 0) && !AllocData(b.get(), dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_mu);
  HGLOBAL h = Blocks().Add(b);
  if (!h) {
    free(b->data);
    b->data = nullptr;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (b->data) Addresses()[b->data] = h;
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  std::lock_guard<std::mutex> lock(g_mu);
  Block* b = Lookup(hMem);
  if (!b) return nullptr;
  if (uFlags & GMEM_MODIFY) {
    if (uFlags & GMEM_MOVEABLE) b->movable = true;
    if (b->movable) b->discardable = (uFlags & GMEM_DISCARDABLE) != 0;
    return hMem;
  }
  if (TooLarge(dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (dwBytes == 0 && (uFlags & GMEM_MOVEABLE) && b->movable) {
    // Discarding: only an unlocked block.
    if (b->locks != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (b->data) {
      Addresses().erase(b->data);
      free(b->data);
    }
    b->data = nullptr;
    b->size = b->capacity = 0;
    return hMem;
  }
  if (!b->data) {
    // Bringing a discarded block back.
    if (!AllocData(b, dwBytes)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    Addresses()[b->data] = hMem;
    return hMem;
  }
  if (dwBytes <= b->capacity) {
    if (dwBytes > b->size) memset(b->data + b->size, 0, dwBytes - b->size);
    b->size = dwBytes;
    return hMem;
  }
  bool mayMove = (b->movable && b->locks == 0) || (uFlags & GMEM_MOVEABLE) != 0;
  if (!mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Block moved;
  if (!AllocData(&moved, dwBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  memcpy(moved.data, b->data, b->size);
  Addresses().erase(b->data);
  free(b->data);
  b->data = moved.data;
  b->size = moved.size;
  b->capacity = moved.capacity;
  Addresses()[b->data] = hMem;
  return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(g_mu);
  Block* b = Lookup(hMem);
  if (!b) return nullptr;
  if (!b->data) {
    SetLastError(ERROR_DISCARDED);
    return nullptr;
  }
  // Fixed blocks keep a lock count of zero, as documented.
  if (b->movable) ++b->locks;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(g_mu);
  Block* b = Lookup(hMem);
  if (!b) return FALSE;
  if (!b->movable || b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --b->locks;
  if (b->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(g_mu);
  Block* b = Lookup(hMem);
  if (!b) return 0;
  return b->data ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem) {
  std::lock_guard<std::mutex> lock(g_mu);
  Block* b = Lookup(hMem);
  if (!b) return GMEM_INVALID_HANDLE;
  UINT flags = b->locks > GMEM_LOCKCOUNT ? GMEM_LOCKCOUNT : b->locks;
  if (b->discardable) flags |= GMEM_DISCARDABLE;
  if (!b->data) flags |= GMEM_DISCARDED;
  return flags;
}

// Frees the block whatever its lock count. Answers null on success and the
// handle itself on failure, as Win32 does.
HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  std::lock_guard<std::mutex> lock(g_mu);
  std::shared_ptr<Block> b = Blocks().Remove(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  if (b->data) {
    Addresses().erase(b->data);
    free(b->data);
    b->data = nullptr;
  }
  return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = Addresses().find(pMem);
  if (it == Addresses().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

SIZE_T GlobalCompact(DWORD dwMinFree) {
  HostMemory m = ReadHostMemory();
  return static_cast<SIZE_T>(m.avail > kClamp32 ? kClamp32 : m.avail);
}

// Figures are those a program of the 32-bit platform sees: each is clamped to
// 2 GB (the host's own figures are worked out in 64 bits first).
void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
  if (!lpBuffer) return;
  MEMORYSTATUSEX ex;
  ex.dwLength = sizeof(ex);
  GlobalMemoryStatusEx(&ex);
  auto clamp = [](uint64_t v) { return static_cast<SIZE_T>(v > kClamp32 ? kClamp32 : v); };
  lpBuffer->dwLength = sizeof(MEMORYSTATUS);
  lpBuffer->dwMemoryLoad = ex.dwMemoryLoad;
  lpBuffer->dwTotalPhys = clamp(ex.ullTotalPhys);
  lpBuffer->dwAvailPhys = clamp(ex.ullAvailPhys);
  lpBuffer->dwTotalPageFile = clamp(ex.ullTotalPageFile);
  lpBuffer->dwAvailPageFile = clamp(ex.ullAvailPageFile);
  lpBuffer->dwTotalVirtual = clamp(0x7FFE0000u);
  SIZE_T used = 0;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    Blocks().ForEach([&used](HANDLE, Block& b) { used += b.size; });
  }
  lpBuffer->dwAvailVirtual = used < 0x7FFE0000u ? 0x7FFE0000u - used : 0;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer) {
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HostMemory m = ReadHostMemory();
  lpBuffer->dwLength = sizeof(MEMORYSTATUSEX);
  lpBuffer->dwMemoryLoad = m.total ? static_cast<DWORD>(100 - (m.avail * 100) / m.total) : 0;
  lpBuffer->ullTotalPhys = m.total;
  lpBuffer->ullAvailPhys = m.avail;
  lpBuffer->ullTotalPageFile = m.total + m.swapTotal;
  lpBuffer->ullAvailPageFile = m.avail + m.swapFree;
  lpBuffer->ullTotalVirtual = 0x7FFFFFFF0000ull;
  lpBuffer->ullAvailVirtual = 0x7FFFFFFF0000ull;
  lpBuffer->ullAvailExtendedVirtual = 0;
  return TRUE;
}

size_t KernelGlobalBlockCount(void) { return Blocks().Count(); }

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR SIZE_T KernelSetGlobalAllocLimit(SIZE_T nBytes) { return kernel::g_testLimit.exchange(nBytes); }
#endif
