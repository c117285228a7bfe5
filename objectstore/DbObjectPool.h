// DbObjectPool: where persistent objects (records and tree nodes) live.
//
// Opening a database builds an object for every record it checks, and
// closing it frees them all again. Taken one by one from the general heap,
// that costs a search of the heap's free lists for each (a heap left in
// pieces by the last session's objects and strings), scatters the objects
// among other blocks, and makes the system hand out (and fault in) fresh
// pages when the heap gave its top back after the last close. So objects of
// up to DB_POOL_MAX_OBJECT bytes come from 64 KB slabs, each slab carved
// into slots of one size (16-byte steps): a freed slot goes on its size's
// free list and is the next one handed out; objects made one after another
// lie side by side. When the last pooled object is freed, the slabs become
// spares for any size, and up to DB_POOL_SPARE_BYTES of them are kept for
// the next session instead of going back to the heap.
//
// The pool is one thread's, like the rest of the kit. It knows nothing of
// the memory budget: the callers count sizes there as before.
#pragma once

#include <cstddef>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DB_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(DB_POOL_ASAN)
#define DB_POOL_ASAN 1
#endif

#ifdef DB_POOL_ASAN
#include <sanitizer/asan_interface.h>
// Slots not handed out are unreadable, so a pool used directly (its tests)
// still reports a use after free or a write past a slot.
#define DB_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define DB_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define DB_POOL_POISON(p, n) ((void)(p), (void)(n))
#define DB_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

constexpr size_t DB_POOL_MAX_OBJECT = 512;
constexpr size_t DB_POOL_SLAB = 64 * 1024;
constexpr size_t DB_POOL_SPARE_BYTES = 16u << 20;

class DbObjectPool {
 public:
  DbObjectPool() = default;
  ~DbObjectPool();
  DbObjectPool(const DbObjectPool&) = delete;
  DbObjectPool& operator=(const DbObjectPool&) = delete;

  static bool Pooled(size_t size) { return size > 0 && size <= DB_POOL_MAX_OBJECT; }
  // A slot of at least `size` bytes (1..DB_POOL_MAX_OBJECT), 16-byte
  // aligned; null when no memory is left.
  void* Allocate(size_t size);
  // Allocate's usual case, inlined into the callers that make objects one
  // after another: a slot from its size's free list, or the next one of its
  // newest slab, as Allocate would hand it out. Null when Allocate must take
  // its other steps (a new slab, a size the pool does not keep).
  void* AllocateQuick(size_t size) {
    if (!Pooled(size)) return nullptr;
    size_t c = (size - 1) / kStep;
    size_t slot = (c + 1) * kStep;
    SizeClass& k = m_classes[c];
    void* p;
    if (k.free) {
      FreeSlot* f = k.free;
      DB_POOL_UNPOISON(f, slot);
      k.free = f->next;
      p = f;
    } else if (k.next && size_t(k.end - k.next) >= slot) {
      p = k.next;
      k.next += slot;
      DB_POOL_UNPOISON(p, slot);
    } else {
      return nullptr;
    }
    ++m_live;
    return p;
  }
  // Gives back a slot Allocate handed out for the same size.
  void Free(void* p, size_t size);

  size_t LiveCount() const { return m_live; }
  size_t SlabCount() const { return m_slabsInUse.size() + m_spare.size(); }
  size_t SpareCount() const { return m_spare.size(); }

 private:
  static constexpr size_t kStep = 16;
  static constexpr size_t kClasses = DB_POOL_MAX_OBJECT / kStep;
  struct FreeSlot {
    FreeSlot* next;
  };
  struct SizeClass {
    FreeSlot* free = nullptr;  // slots given back, the last first
    char* next = nullptr;      // the rest of the newest slab, never handed out yet
    char* end = nullptr;
  };
  // Every object is gone: each slab becomes a spare (up to the kept bytes).
  void AllFreed();
  SizeClass m_classes[kClasses];
  std::vector<char*> m_slabsInUse;
  std::vector<char*> m_spare;
  size_t m_live = 0;
};

// The pool of the kit's persistent objects (CDbPersist's operator new and
// delete). Address-checking builds (sanitizers) give every object its own
// heap block instead, so that they still see each object's lifetime: a
// leaked, freed-twice or used-after-free object is reported there.
DbObjectPool* DbPersistObjectPool();
