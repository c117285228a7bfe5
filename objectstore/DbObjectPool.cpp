// The persistent objects' slab pool (see DbObjectPool.h).
#include "objectstore/DbObjectPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

DbObjectPool::~DbObjectPool() {
  for (char* s : m_slabsInUse) {
    DB_POOL_UNPOISON(s, DB_POOL_SLAB);
    std::free(s);
  }
  for (char* s : m_spare) {
    DB_POOL_UNPOISON(s, DB_POOL_SLAB);
    std::free(s);
  }
}

void* DbObjectPool::Allocate(size_t size) {
  if (void* p = AllocateQuick(size)) return p;
  if (!Pooled(size)) return nullptr;
  // No freed slot and no room left in the newest slab: a new slab.
  size_t c = (size - 1) / kStep;
  size_t slot = (c + 1) * kStep;
  SizeClass& k = m_classes[c];
  // Room in the lists first, so that noting a slab (and keeping it as a
  // spare when every object is gone, inside Free) never fails.
  try {
    if (m_slabsInUse.size() == m_slabsInUse.capacity()) m_slabsInUse.reserve(2 * m_slabsInUse.size() + 16);
    size_t spares = std::min(SlabCount() + 1, DB_POOL_SPARE_BYTES / DB_POOL_SLAB);
    if (m_spare.capacity() < spares) m_spare.reserve(std::max(spares, 2 * m_spare.capacity()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  char* s;
  if (!m_spare.empty()) {
    s = m_spare.back();
    m_spare.pop_back();
  } else {
    s = static_cast<char*>(std::malloc(DB_POOL_SLAB));
    if (!s) return nullptr;
    DB_POOL_POISON(s, DB_POOL_SLAB);
  }
  m_slabsInUse.push_back(s);
  // What was left of the class's last slab (less than one slot) stays
  // unused until every object is gone.
  k.next = s;
  k.end = s + DB_POOL_SLAB / slot * slot;
  void* p = k.next;
  k.next += slot;
  DB_POOL_UNPOISON(p, slot);
  ++m_live;
  return p;
}

void DbObjectPool::Free(void* p, size_t size) {
  if (!p) return;
  size_t c = (size - 1) / kStep;
  size_t slot = (c + 1) * kStep;
  FreeSlot* f = static_cast<FreeSlot*>(p);
  f->next = m_classes[c].free;
  m_classes[c].free = f;
  DB_POOL_POISON(p, slot);
  if (--m_live == 0) AllFreed();
}

void DbObjectPool::AllFreed() {
  for (SizeClass& k : m_classes) k = SizeClass{};
  // Spares are kept up to the limit; the rest goes back to the heap.
  constexpr size_t keep = DB_POOL_SPARE_BYTES / DB_POOL_SLAB;
  for (char* s : m_slabsInUse) {
    if (m_spare.size() < keep) {
      DB_POOL_POISON(s, DB_POOL_SLAB);
      m_spare.push_back(s);
    } else {
      DB_POOL_UNPOISON(s, DB_POOL_SLAB);
      std::free(s);
    }
  }
  m_slabsInUse.clear();
}

DbObjectPool* DbPersistObjectPool() {
#ifdef DB_POOL_ASAN
  return nullptr;
#else
  // Never destroyed: an object freed while the program ends still finds it.
  static DbObjectPool* pool = new DbObjectPool;
  return pool;
#endif
}
