// Kit-wide state: failures, format descriptors, the memory budget and the
// budgeted allocators.
#include "objectstore/DbBase.h"

#include <cstdlib>
#include <new>
#include "objectstore/DbObjectPool.h"
#include "objectstore/DbStore.h"
#include "platform/win32/kernel/kernel.h"

CDbStore* g_currentStore = nullptr;
DWORD g_currentClassId = 0;
DWORD g_currentOwnerClassId = 0;
int64_t g_dbMemoryUsed = 0;
int64_t g_dbMemoryBudget = 4 * 1024 * 1024;
int64_t& g_nDbMemoryBudget = g_dbMemoryBudget;
int64_t g_dbPurgePassStart = 0;
int g_dbPurgePass = 0;
CDbFormatInfo* g_dbSizeFormat = nullptr;
int g_dbPurgeBlocked = 0;
uint64_t g_dbTreeChanges = 0;
uint64_t g_dbIndexRootChanges = 0;
uint64_t g_dbNodesFreed = 0;
int g_dbPurgeRecordsOnly = 0;
long g_dbObjectWrites = 0;

void DbThrowMemory() { throw CDbException{CDbException::memory, 8}; }
void DbThrowFile(LONG osError) {
  if (osError == 12 || osError == 8 || osError == 14) DbThrowMemory();
  throw CDbException{CDbException::file, osError};
}

int CDbFormatInfo::Compare(const CDbFormatInfo* other) const {
  if (other->m_dwVersion < m_dwVersion || other->m_dwTag < m_dwTag) return 6;
  if (other->m_dwVersion == m_dwVersion && other->m_dwTag == m_dwTag) return 2;
  return 1;
}

static CDbFormatInfo* s_formats[3];

CDbFormatInfo* DbGetFormatInfo(DWORD version, DWORD tag) {
  int i = version == DB_VERSION_512 ? 0 : version == DB_VERSION_768 ? 1 : version == DB_VERSION_769 ? 2 : -1;
  if (i < 0) return nullptr;
  if (!s_formats[i]) s_formats[i] = new CDbFormatInfo(tag, version);
  return s_formats[i];
}

void DbFreeFormatInfos() {
  for (auto& f : s_formats) {
    delete f;
    f = nullptr;
  }
}

void DbSetBudgetFromSystem() {
  MEMORYSTATUS ms = {};
  ms.dwLength = sizeof ms;
  GlobalMemoryStatus(&ms);
  int64_t avail = int64_t(ms.dwAvailPhys);
  int64_t budget = avail / 4 * 3;
  if (budget <= 0) budget = 4 * 1024 * 1024;
  g_dbMemoryBudget = budget;
}

// A persistent object's block: from the object pool where there is one
// and the size is one it keeps, else from the heap. Null when neither has
// memory left.
static void* AllocateObjectBlock(size_t size) {
  DbObjectPool* pool = DbPersistObjectPool();
  if (pool && DbObjectPool::Pooled(size)) return pool->Allocate(size);
  return ::operator new(size, std::nothrow);
}

void FreeObjectBlock(void* p, size_t size) {
  if (!p) return;
  DbObjectPool* pool = DbPersistObjectPool();
  if (pool && DbObjectPool::Pooled(size)) pool->Free(p, size);
  else ::operator delete(p);
}

static void* Allocate(size_t size, bool object) {
  g_dbPurgePass = 0;
  for (;;) {
    if (g_dbMemoryUsed + int64_t(size) <= g_dbMemoryBudget) {
      void* p = object ? AllocateObjectBlock(size) : std::malloc(size ? size : 1);
      if (p) {
        g_dbMemoryUsed += int64_t(size);
        return p;
      }
    }
    int64_t before = g_dbMemoryUsed;
    g_dbPurgePassStart = g_dbMemoryUsed;
    if (g_currentStore && !g_dbPurgeBlocked) {
      // Purges in the middle of an operation drop only records and blob
      // data: nodes may be in use further up the call chain without a
      // reference. Nodes go at idle, through the store's own Purge.
      int64_t want = g_dbMemoryUsed + int64_t(size) - g_dbMemoryBudget;
      ++g_dbPurgeRecordsOnly;
      try {
        g_currentStore->Purge(want);
      } catch (...) {
        --g_dbPurgeRecordsOnly;
        throw;
      }
      --g_dbPurgeRecordsOnly;
    }
    if (g_dbMemoryUsed == before) {
      if (++g_dbPurgePass > 4) DbThrowMemory();
    }
  }
}

// The pool, found once (null in address-checking builds; objects made
// before this file's statics are set up take Allocate's steps, which find
// the same pool).
static DbObjectPool* const s_objectPool = DbPersistObjectPool();

void* AllocateObjectWithinBudget(size_t size) {
  // The usual case, as Allocate's first round takes it: room in the budget
  // and a slot the pool has ready.
  if (s_objectPool && g_dbMemoryUsed + int64_t(size) <= g_dbMemoryBudget) {
    if (void* p = s_objectPool->AllocateQuick(size)) {
      g_dbPurgePass = 0;
      g_dbMemoryUsed += int64_t(size);
      return p;
    }
  }
  return Allocate(size, true);
}
void* AllocateHeapWithinBudget(size_t size) { return Allocate(size, false); }
void FreeHeapWithinBudget(void* block, size_t size) {
  if (!block) return;
  g_dbMemoryUsed -= int64_t(size);
  std::free(block);
}
