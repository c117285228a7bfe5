// The memory manager: MemRefs in movable platform blocks, the master slot
// list, the reserve block, purging to a scratch file, and error frames.
//
// Blocks are GlobalAlloc blocks with a MemRefHeader in front. An engine lock
// pins the platform block (GlobalLock); a resize unpins the block for the
// duration of GlobalReAlloc so the platform may move it, then pins it again
// as often as the engine holds it locked. Addresses handed out before a size
// change are therefore stale afterwards, as callers of the engine expect.
//
// All size arithmetic is done in 64 bits; a size that does not fit the
// platform raises ERR_NO_MEMORY instead of wrapping around.
#include "textengine/memory.h"

#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "platform/win32/kernel/files.h"
#include "platform/win32/kernel/memory.h"

namespace {

// Size of the spare block that is given up on the first allocation failure, so that the purge
// which follows has some room to work in.
constexpr uint32_t RESERVE_BYTES = 1024;
// bytesInUse counts this fixed figure for a chunk of slots, whatever size the platform really gave
// it, so budget arithmetic does not depend on the width of a handle.
constexpr uint32_t MASTER_CHUNK_BYTES = 8192;  // counted size of one chunk of slots
// Smaller blocks are passed over when purging. The measure is element bytes without the header: 24
// elements of 4 bytes (96) stay in memory, 25 of them (100) may go.
constexpr uint32_t PURGE_MIN_BYTES = 100;

HGLOBAL SlotHandle(MemRef ref) { return *ref; }

// Address of a block's header. Blocks only move inside GlobalReAlloc, which
// only this file calls, so the address stays good after the unlock.
MemRefHeader* HeaderOf(MemRef ref) {
  HGLOBAL h = SlotHandle(ref);
  void* p = GlobalLock(h);
  if (!p) {
    std::abort();  // a MemRef whose block vanished: the engine's own bookkeeping broke
  }
  GlobalUnlock(h);
  return static_cast<MemRefHeader*>(p);
}

uint8_t* DataOf(MemRef ref) { return reinterpret_cast<uint8_t*>(HeaderOf(ref)) + MEMREF_HEADER_BYTES; }

uint32_t PlatformSize(HGLOBAL h) { return static_cast<uint32_t>(GlobalSize(h)); }

// Slot indexes run on across the chunks: index MASTER_SLOTS_PER_CHUNK + 3 is slot 3 of chunk 1.
// Slots 0 and 1 of chunk 0 hold the master block and the reserve, which is why walks over ordinary
// blocks start at 2.
HGLOBAL* SlotAddress(MemoryGlobals* mg, uint32_t index) {
  return &mg->chunks[index / MASTER_SLOTS_PER_CHUNK][index % MASTER_SLOTS_PER_CHUNK];
}

void AllocReserveBlock(MemoryGlobals* mg) {
  if (mg->reserveSlot) return;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, RESERVE_BYTES);
  // Failure here is not an error. The reserve stays missing, the next allocation failure raises at
  // once in SpendReserve, and a later successful allocation or resize tries again.
  if (!h) return;
  mg->masterList[1] = h;
  mg->reserveSlot = &mg->masterList[1];
  mg->bytesInUse += RESERVE_BYTES;
}

// Frees the reserve; raises ERR_NO_MEMORY when it is already spent.
void SpendReserve(MemoryGlobals* mg) {
  // This raise is also what ends the retry loops. They spend the reserve on each round, and it is
  // restored after a loop has succeeded, so a second failure in the same loop finds it gone.
  if (!mg->reserveSlot) RaiseError(mg, ERR_NO_MEMORY, nullptr);
  GlobalFree(*mg->reserveSlot);
  *mg->reserveSlot = nullptr;
  mg->reserveSlot = nullptr;
  mg->bytesInUse -= RESERVE_BYTES;
}

void GrowMasterList(MemoryGlobals* mg) {
  if (mg->chunkCount >= MASTER_MAX_CHUNKS) RaiseError(mg, ERR_NO_MEMORY, nullptr);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MASTER_SLOTS_PER_CHUNK * sizeof(HGLOBAL));
  if (!h) RaiseError(mg, ERR_NO_MEMORY, nullptr);
  mg->chunkHandles[mg->chunkCount] = h;
  // The chunk stays locked until shutdown. A MemRef is the address of a slot, so a chunk that
  // moved would invalidate the MemRefs pointing into it; for the same reason the list grows by
  // adding chunks and not by enlarging one.
  mg->chunks[mg->chunkCount] = static_cast<HGLOBAL*>(GlobalLock(h));
  // The old capacity is the index of the first slot in the new chunk, so this must be read before
  // masterCapacity is raised below. GMEM_ZEROINIT matters too, because a null handle is what marks
  // a slot as free.
  mg->nextFreeSlot = static_cast<int32_t>(mg->masterCapacity);
  mg->chunkCount++;
  mg->masterCapacity += MASTER_SLOTS_PER_CHUNK;
  mg->bytesInUse += MASTER_CHUNK_BYTES;
}

// Takes the lowest free slot and looks for the next one. nextFreeSlot is the lowest free index, or
// -1 when the list is full, so the slots below it are in use and the search can begin just after
// the one taken.
MemRef AssignMasterSlot(MemoryGlobals* mg, HGLOBAL h, uint32_t* indexOut) {
  if (mg->nextFreeSlot < 0) GrowMasterList(mg);
  uint32_t index = static_cast<uint32_t>(mg->nextFreeSlot);
  HGLOBAL* slot = SlotAddress(mg, index);
  *slot = h;
  *indexOut = index;
  mg->nextFreeSlot = -1;
  for (uint32_t i = index + 1; i < mg->masterCapacity; i++) {
    if (!*SlotAddress(mg, i)) {
      mg->nextFreeSlot = static_cast<int32_t>(i);
      break;
    }
  }
  return slot;
}

void FreeSlot(MemoryGlobals* mg, MemRef ref, uint32_t index) {
  *ref = nullptr;
  // Keeps nextFreeSlot the lowest free index. With 9 noted, freeing slot 5 lowers it to 5, while
  // freeing slot 12 leaves it alone because the forward search will come to 12 later.
  if (mg->nextFreeSlot < 0 || static_cast<int32_t>(index) < mg->nextFreeSlot) mg->nextFreeSlot = static_cast<int32_t>(index);
}

uint64_t CheckedBlockBytes(MemoryGlobals* mg, uint32_t elementSize, uint64_t elements) {
  uint64_t bytes = ElementBytes(elementSize, elements);
  // The limit is lowered by the header size before comparing, so the sum returned below still fits
  // the platform's maximum. The element count is held to 32 bits because the header stores it that
  // way.
  if (elements > 0xFFFFFFFFull || bytes > MEMREF_MAX_BLOCK_BYTES - MEMREF_HEADER_BYTES) RaiseError(mg, ERR_NO_MEMORY, nullptr);
  return bytes + MEMREF_HEADER_BYTES;
}

// Resizes the platform block, unpinning it meanwhile so it may move. Answers
// false on failure (block unchanged).
bool ResizeBlock(MemRef ref, uint64_t bytes) {
  // The header travels with the block, so the lock count is read before the move and the same
  // number of platform locks is taken again afterwards, on failure as well as on success. The slot
  // must receive the new handle before the relocking, which goes through it.
  HGLOBAL h = SlotHandle(ref);
  MemRefHeader* hdr = HeaderOf(ref);
  uint16_t locks = hdr->lockCount;
  for (uint16_t i = 0; i < locks; i++) GlobalUnlock(h);
  HGLOBAL nh = GlobalReAlloc(h, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE);
  bool ok = nh != nullptr;
  if (ok) *ref = nh;
  for (uint16_t i = 0; i < locks; i++) GlobalLock(*ref);
  return ok;
}

// Resizes with the reserve-and-purge retry of the allocator; raises on failure.
void ResizeOrPurge(MemoryGlobals* mg, MemRef ref, uint64_t bytes, uint64_t growth) {
  // Each failed try gives up the reserve, purges enough for the growth plus the margin, and tries
  // again. The error code is cleared after a successful purge so that a failure already dealt with
  // is not left behind for a caller to read.
  while (!ResizeBlock(ref, bytes)) {
    SpendReserve(mg);
    EngineErr err = PurgeMemRefs(mg, static_cast<uint32_t>(growth + mg->purgeMargin), nullptr);
    if (err) RaiseError(mg, err, ref);
    mg->lastErrorCode = 0;
  }
}

// Searches from the lowest slot and returns the first loaded, unlocked block of sufficient size
// whose priority is at or below the level. The spare is the block the caller is working on, which
// must keep its data.
MemRef FindPurgeCandidate(MemoryGlobals* mg, int level, MemRef spare) {
  for (uint32_t i = 2; i < mg->masterCapacity; i++) {
    HGLOBAL* slot = SlotAddress(mg, i);
    if (!*slot || slot == spare) continue;
    MemRefHeader* hdr = HeaderOf(slot);
    if (ElementBytes(hdr->elementSize, hdr->count) < PURGE_MIN_BYTES) continue;
    if (hdr->stateFlags & MEMREF_PURGED) continue;
    if (hdr->lockCount != 0) continue;
    if (hdr->purgePriority > level) continue;
    return slot;
  }
  return nullptr;
}

// The index of a slot address (for a block whose header is gone).
void ReleaseSaved(MemRef ref) {
  MemRefHeader* hdr = HeaderOf(ref);
  // A purged block's data area holds a record of where its contents were saved. The purge
  // procedure has to see that record before the block is freed or resized, so callers come here
  // first.
  if ((hdr->stateFlags & MEMREF_PURGED) && hdr->owner->purgeProc) hdr->owner->purgeProc(ref, hdr->owner, PURGE_RELEASE);
}

}  // namespace

uint64_t ElementBytes(uint32_t elementSize, uint64_t count) {
  switch (elementSize) {
    case 1: return count;
    case 2: return count << 1;
    case 4: return count << 2;
    case 8: return count << 3;
    case 16: return count << 4;
    // The widening cast comes before the multiplication, so the product is formed in 64 bits:
    // 0x10000 elements of 0x8000 bytes give 0x80000000, not a negative number.
    default: return static_cast<uint64_t>(elementSize) * count;
  }
}

void BlockMove(const void* source, void* target, int32_t length) {
  if (length == 0) return;
  if (length > 0) {
    std::memmove(target, source, static_cast<size_t>(length));
    return;
  }
  // Negative: source and target are end addresses; copy |length| bytes backward.
  size_t n = static_cast<size_t>(-static_cast<int64_t>(length));
  // With length -4 and end addresses p + 10 and q + 10, the bytes p[6] to p[9] go to q[6] to q[9].
  // memmove copes with overlap in either direction.
  const uint8_t* s = static_cast<const uint8_t*>(source) - n;
  uint8_t* t = static_cast<uint8_t*>(target) - n;
  std::memmove(t, s, n);
}

// ---------------------------------------------------------------------------
// Set-up

void InitMemoryManager(MemoryGlobals* mg, uint32_t budget) {
  std::memset(mg, 0, sizeof(*mg));
  mg->signature = 0x7777;
  // Set before the first allocation because no error frame exists yet: a failure below runs this
  // procedure through ReportUnframedError, and then the program aborts.
  mg->fatalErrorProc = DefaultFatalErrorProc;
  HGLOBAL master = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MASTER_SLOTS_PER_CHUNK * sizeof(HGLOBAL));
  if (!master) {
    RaiseError(mg, ERR_NO_MEMORY, nullptr);
  }
  HGLOBAL reserve = GlobalAlloc(GMEM_MOVEABLE, RESERVE_BYTES);
  if (!reserve) {
    GlobalFree(master);
    RaiseError(mg, ERR_NO_MEMORY, nullptr);
  }
  mg->masterHandle = master;
  mg->masterList = static_cast<HGLOBAL*>(GlobalLock(master));
  mg->chunkHandles[0] = master;
  mg->chunks[0] = mg->masterList;
  mg->chunkCount = 1;
  // Slot 0 holds the master block's own handle and slot 1 the reserve, so ordinary blocks begin at
  // slot 2.
  mg->masterList[0] = master;
  mg->masterList[1] = reserve;
  mg->reserveSlot = &mg->masterList[1];
  mg->nextFreeSlot = 2;
  mg->version = 143;
  mg->lastTag = 1;
  mg->currentTag = 1;
  mg->masterCapacity = MASTER_SLOTS_PER_CHUNK;
  mg->purgeMargin = 0x10000;
  mg->bytesInUse = MASTER_CHUNK_BYTES + RESERVE_BYTES;
  // A budget of 0 means practically no limit. Running over the budget causes purging and does not
  // make an allocation fail.
  mg->budget = budget ? budget : 0x7FFFFFFF;
}

void ShutdownMemoryManager(MemoryGlobals* mg) {
  // A cleared masterList marks the manager as shut down, which makes a second call harmless.
  if (!mg->masterList) return;
  if (mg->scratchFreeList && *mg->scratchFreeList) ForceDisposeMemRef(mg->scratchFreeList);
  mg->scratchFreeList = nullptr;
  if (mg->reserveSlot) {
    GlobalFree(*mg->reserveSlot);
    *mg->reserveSlot = nullptr;
    mg->reserveSlot = nullptr;
  }
  // Remaining blocks are freed directly and not through DisposeMemRef: the scratch list is already
  // gone, and saved ranges need not be handed back one at a time. Platform locks are undone first,
  // according to the count in the header.
  for (uint32_t i = 2; i < mg->masterCapacity; i++) {
    HGLOBAL* slot = SlotAddress(mg, i);
    if (*slot) {
      MemRefHeader* hdr = HeaderOf(slot);
      for (uint16_t k = 0; k < hdr->lockCount; k++) GlobalUnlock(*slot);
      GlobalFree(*slot);
      *slot = nullptr;
    }
  }
  // The chunks go last, since the loop above still reads the slots inside them. Counting down
  // leaves chunk 0, the master block, to the end.
  for (uint32_t c = mg->chunkCount; c-- > 0;) {
    GlobalUnlock(mg->chunkHandles[c]);
    GlobalFree(mg->chunkHandles[c]);
    mg->chunkHandles[c] = nullptr;
    mg->chunks[c] = nullptr;
  }
  mg->chunkCount = 0;
  mg->masterList = nullptr;
  mg->masterHandle = nullptr;
}

uint32_t CountMemRefs(MemoryGlobals* mg) {
  uint32_t n = 0;
  for (uint32_t i = 2; i < mg->masterCapacity; i++)
    if (*SlotAddress(mg, i)) n++;
  return n;
}

// Applies the chosen actions to each block with the given tag; tag 0 matches all blocks. When both
// are asked for, unlocking comes before disposal.
static void WalkTagged(MemoryGlobals* mg, uint32_t tag, bool unlock, bool dispose) {
  for (uint32_t i = 2; i < mg->masterCapacity; i++) {
    HGLOBAL* slot = SlotAddress(mg, i);
    if (!*slot) continue;
    // The scratch free list is left out because disposing of a purged block gives its file range
    // back to that list, and later purges need it as well.
    if (slot == mg->scratchFreeList) continue;
    MemRefHeader* hdr = HeaderOf(slot);
    if (tag != 0 && hdr->tag != tag) continue;
    if (unlock) UnlockMemRefFully(slot);
    if (dispose) DisposeMemRef(slot);
  }
}

void DisposeMemRefsWithTag(MemoryGlobals* mg, uint32_t tag) { WalkTagged(mg, tag, false, true); }
void UnlockMemRefsWithTag(MemoryGlobals* mg, uint32_t tag) { WalkTagged(mg, tag, true, false); }
void ForceDisposeMemRefsWithTag(MemoryGlobals* mg, uint32_t tag) { WalkTagged(mg, tag, true, true); }

// ---------------------------------------------------------------------------
// Allocation

MemRef AllocTaggedMemRefImpl(MemoryGlobals* mg, uint32_t elementSize, int32_t count, int32_t growBy, bool zero, uint32_t tag) {
  if (count < 0) count = 0;
  if (growBy < 0) growBy = 0;  // a negative grow-by counts as nothing
  if (growBy > 0x7FFF) growBy = 0x7FFF;
  if (elementSize == 0 || elementSize > 0xFFFF) RaiseError(mg, ERR_NO_MEMORY, nullptr);
  // The room for growth is allocated at once: count 10 with growBy 5 gives a capacity of 15, and
  // the count can reach 15 before the block has to be resized. When zeroing is asked for, that
  // spare room is zeroed too.
  uint64_t capacity = static_cast<uint64_t>(count) + static_cast<uint64_t>(growBy);
  uint64_t bytes = CheckedBlockBytes(mg, elementSize, capacity);
  MemRef result = nullptr;
  EngineErr err = RunFramed(mg, [&] {
    HGLOBAL h;
    while (!(h = GlobalAlloc(GMEM_MOVEABLE | (zero ? GMEM_ZEROINIT : 0), static_cast<SIZE_T>(bytes)))) {
      SpendReserve(mg);
      EngineErr perr = PurgeMemRefs(mg, static_cast<uint32_t>(bytes + mg->purgeMargin), nullptr);
      if (perr) RaiseError(mg, perr, nullptr);
      mg->lastErrorCode = 0;
    }
    mg->bytesInUse += static_cast<uint32_t>(bytes);
    uint32_t index = 0;
    MemRef ref = nullptr;
    // The block exists but no slot refers to it yet. An inner frame catches a failure to find a
    // slot, so the block can be freed and its bytes uncounted before the error is passed on.
    EngineErr serr = RunFramed(mg, [&] { ref = AssignMasterSlot(mg, h, &index); });
    if (serr) {
      GlobalFree(h);
      mg->bytesInUse -= static_cast<uint32_t>(bytes);
      RaiseError(mg, serr, nullptr);
    }
    MemRefHeader* hdr = static_cast<MemRefHeader*>(GlobalLock(h));
    GlobalUnlock(h);
    std::memset(hdr, 0, MEMREF_HEADER_BYTES);
    hdr->elementSize = static_cast<uint16_t>(elementSize);
    hdr->growBy = static_cast<int16_t>(growBy);
    hdr->count = static_cast<uint32_t>(count);
    hdr->capacity = static_cast<uint32_t>(capacity);
    hdr->slotIndex = index;
    // The middle of the range 0 to 255. Lower values are purged earlier, and SetMemRefPurge
    // changes the setting.
    hdr->purgePriority = 128;
    hdr->tag = tag;
    hdr->owner = mg;
    result = ref;
  });
  if (err) RaiseError(mg, err, nullptr);  // passed on unchanged to the next frame out
  AllocReserveBlock(mg);
  // The new block is spared, as the caller has not yet had a chance to lock it and it could
  // otherwise be chosen at once.
  EnforceMemoryBudget(mg, result);
  return result;
}

MemRef AllocMemRef(MemoryGlobals* mg, uint32_t elementSize, int32_t count, int32_t growBy, bool zero) {
  return AllocTaggedMemRefImpl(mg, elementSize, count, growBy, zero, mg->currentTag);
}

MemRef AllocTaggedMemRef(MemoryGlobals* mg, uint32_t elementSize, int32_t count, int32_t growBy, uint32_t tag) {
  return AllocTaggedMemRefImpl(mg, elementSize, count, growBy, false, tag);
}

// Frees a block and its slot, whether or not it is locked. A null MemRef or an empty slot is
// accepted and does nothing. The slot may be given to the next allocation, so a kept copy of the
// MemRef can later refer to a different block.
EngineErr DisposeMemRef(MemRef ref) {
  if (!ref || !*ref) return 0;
  MemRefHeader* hdr = HeaderOf(ref);
  MemoryGlobals* mg = hdr->owner;
  ReleaseSaved(ref);
  hdr = HeaderOf(ref);
  // Index and lock count live in the block itself, so they are read before GlobalFree; the size is
  // likewise taken while the handle is still valid.
  uint32_t index = hdr->slotIndex;
  uint16_t locks = hdr->lockCount;
  HGLOBAL h = *ref;
  mg->bytesInUse -= PlatformSize(h);
  for (uint16_t i = 0; i < locks; i++) GlobalUnlock(h);
  GlobalFree(h);
  FreeSlot(mg, ref, index);
  return 0;
}

void DisposeMemRefIfAny(MemRef ref) {
  if (ref) DisposeMemRef(ref);
}
void UnlockAndDisposeMemRef(MemRef ref) {
  UnlockMemRef(ref);
  DisposeMemRef(ref);
}
void ForceDisposeMemRef(MemRef ref) {
  UnlockMemRefFully(ref);
  DisposeMemRef(ref);
}
void ForceDisposeMemRefIfAny(MemRef ref) {
  if (ref) ForceDisposeMemRef(ref);
}

// ---------------------------------------------------------------------------
// Locking and element access

void* LockMemRef(MemRef ref) {
  // A purged block holds a header and at most a note of where its data went, so the data must be
  // back before an address is given out. The reload resizes the block, and therefore comes before
  // the lock.
  ReloadMemRef(ref);
  MemRefHeader* hdr = static_cast<MemRefHeader*>(GlobalLock(*ref));
  hdr->lockCount++;
  hdr->accessCounter++;
  return reinterpret_cast<uint8_t*>(hdr) + MEMREF_HEADER_BYTES;
}

void UnlockMemRef(MemRef ref) {
  MemRefHeader* hdr = HeaderOf(ref);
  // An unlock too many is ignored. The platform call is skipped as well, so the header's count and
  // the platform's count stay equal, which ResizeBlock relies on when it unpins a block.
  if (hdr->lockCount == 0) return;
  hdr->lockCount--;
  GlobalUnlock(*ref);
}

void UnlockMemRefFully(MemRef ref) {
  while (HeaderOf(ref)->lockCount > 0) UnlockMemRef(ref);
}

int GetMemRefLockCount(MemRef ref) { return HeaderOf(ref)->lockCount; }

// Returns the address of an element. With lock set, the caller owes one UnlockMemRef; without it,
// the address is good until the block is next resized, purged or freed.
void* LockMemRefElement(MemRef ref, int32_t index, bool lock) {
  MemRefHeader* hdr = HeaderOf(ref);
  // One past the last element is a valid address (the end of the data).
  if (index < 0 || static_cast<uint32_t>(index) > hdr->count) RaiseError(hdr->owner, ERR_BAD_INDEX, ref);
  if (lock || (hdr->stateFlags & MEMREF_PURGED)) {
    uint8_t* base = lock ? static_cast<uint8_t*>(LockMemRef(ref)) : DataOf(ref);
    hdr = HeaderOf(ref);
    return base + ElementBytes(hdr->elementSize, static_cast<uint64_t>(index));
  }
  // The header and the data share one block: no second look-up.
  return reinterpret_cast<uint8_t*>(hdr) + MEMREF_HEADER_BYTES + ElementBytes(hdr->elementSize, static_cast<uint64_t>(index));
}

// The header of a loaded block, reloading a purged one first. The data
// follows the header in the same block.
static MemRefHeader* LoadedHeaderOf(MemRef ref) {
  MemRefHeader* hdr = HeaderOf(ref);
  if (!(hdr->stateFlags & MEMREF_PURGED)) return hdr;
  ReloadMemRef(ref);
  return HeaderOf(ref);
}

void GetMemRefElement(MemRef ref, int32_t index, void* target) {
  MemRefHeader* hdr = LoadedHeaderOf(ref);
  // Unlike in LockMemRefElement, an index equal to the count is refused, because a whole element
  // is read here.
  if (index < 0 || static_cast<uint32_t>(index) >= hdr->count) RaiseError(hdr->owner, ERR_BAD_INDEX, ref);
  std::memcpy(target, reinterpret_cast<uint8_t*>(hdr) + MEMREF_HEADER_BYTES + ElementBytes(hdr->elementSize, static_cast<uint64_t>(index)),
              hdr->elementSize);
}

void SetMemRefElement(MemRef ref, int32_t index, const void* source) {
  MemRefHeader* hdr = LoadedHeaderOf(ref);
  if (index < 0 || static_cast<uint32_t>(index) >= hdr->count) RaiseError(hdr->owner, ERR_BAD_INDEX, ref);
  std::memcpy(reinterpret_cast<uint8_t*>(hdr) + MEMREF_HEADER_BYTES + ElementBytes(hdr->elementSize, static_cast<uint64_t>(index)), source,
              hdr->elementSize);
}

// ---------------------------------------------------------------------------
// Resizing

void SetMemRefSize(MemRef ref, int32_t count) {
  MemRefHeader* hdr = HeaderOf(ref);
  MemoryGlobals* mg = hdr->owner;
  if (count < 0) count = 0;
  uint32_t n = static_cast<uint32_t>(count);
  if (n == hdr->count) return;
  if (hdr->stateFlags & MEMREF_PURGED) {
    // The data is out of memory, so just the new size is noted. ScratchFilePurgeProc sizes the
    // block by this count on reload and reads back no more than was saved.
    hdr->count = hdr->capacity = n;
    return;
  }
  if (hdr->capacity >= n) {
    hdr->count = n;
    return;
  }
  // With count and capacity 10 and growBy 5, asking for 12 gives a new capacity of 17. The growth
  // passed to the purge is then 7 elements, not 2.
  uint64_t newCapacity = static_cast<uint64_t>(n) + static_cast<uint64_t>(hdr->growBy > 0 ? hdr->growBy : 0);
  uint32_t elementSize = hdr->elementSize;
  uint64_t bytes = CheckedBlockBytes(mg, elementSize, newCapacity);
  uint64_t growth = ElementBytes(elementSize, newCapacity - hdr->capacity);
  uint32_t oldSize = PlatformSize(*ref);
  EngineErr err = RunFramed(mg, [&] { ResizeOrPurge(mg, ref, bytes, growth); });
  if (err) RaiseError(mg, err, ref);
  mg->bytesInUse += PlatformSize(*ref) - oldSize;
  AllocReserveBlock(mg);
  EnforceMemoryBudget(mg, ref);
  // The resize may have moved the block, so the header is looked up again. Count and capacity are
  // written after the resize has succeeded, so a raise leaves the old values describing the old
  // block.
  hdr = HeaderOf(ref);
  hdr->capacity = static_cast<uint32_t>(newCapacity);
  hdr->count = n;
}

// Grows by `count` keeping the lock rule of insert and append: a block locked
// on entry gives one lock up for the resize; afterwards it holds the entry
// count of locks, or 1 when it had none.
static uint8_t* GrowLocked(MemRef ref, int32_t count, uint32_t* oldCountOut) {
  MemRefHeader* hdr = HeaderOf(ref);
  MemoryGlobals* mg = hdr->owner;
  if (count < 0) RaiseError(mg, ERR_BAD_INDEX, ref);
  ReloadMemRef(ref);
  hdr = HeaderOf(ref);
  uint32_t old = hdr->count;
  // Counts are handed about as int32_t, so the sum must stay within that range even where the
  // header's unsigned field could hold more.
  if (static_cast<uint64_t>(old) + static_cast<uint64_t>(count) > 0x7FFFFFFFull) RaiseError(mg, ERR_NO_MEMORY, ref);
  bool wasLocked = hdr->lockCount > 0;
  if (wasLocked) UnlockMemRef(ref);
  SetMemRefSize(ref, static_cast<int32_t>(old + static_cast<uint32_t>(count)));
  uint8_t* base = static_cast<uint8_t*>(LockMemRef(ref));
  *oldCountOut = old;
  return base;
}

// Opens a gap of count elements at index and returns its address; an index equal to the count
// appends. The gap holds leftover bytes, so the caller fills it, and then releases the lock that
// GrowLocked leaves on a block that had none.
void* InsertMemRefElements(MemRef ref, int32_t index, int32_t count) {
  MemRefHeader* hdr = HeaderOf(ref);
  if (index < 0 || static_cast<uint32_t>(index) > hdr->count) RaiseError(hdr->owner, ERR_BAD_INDEX, ref);
  uint32_t old = 0;
  uint8_t* base = GrowLocked(ref, count, &old);
  hdr = HeaderOf(ref);
  uint64_t es = hdr->elementSize;
  uint8_t* at = base + ElementBytes(static_cast<uint32_t>(es), static_cast<uint64_t>(index));
  uint64_t tail = ElementBytes(static_cast<uint32_t>(es), old - static_cast<uint32_t>(index));
  // With 4-byte elements, 5 of them present, and 3 inserted at index 2, the last 3 elements (12
  // bytes) move from offset 8 to offset 20. The ranges may overlap, hence memmove.
  if (tail) std::memmove(at + ElementBytes(static_cast<uint32_t>(es), static_cast<uint64_t>(count)), at, static_cast<size_t>(tail));
  return at;
}

void* AppendMemRefElements(MemRef ref, int32_t count, bool zero) {
  uint32_t old = 0;
  uint8_t* base = GrowLocked(ref, count, &old);
  MemRefHeader* hdr = HeaderOf(ref);
  uint8_t* at = base + ElementBytes(hdr->elementSize, old);
  if (zero) std::memset(at, 0, static_cast<size_t>(ElementBytes(hdr->elementSize, static_cast<uint64_t>(count))));
  return at;
}

// Appends a copy of the source and leaves the lock count as it was. The source must lie outside
// this block, because growing may move the block before the bytes are copied.
void AppendMemRefCopy(MemRef ref, const void* source, int32_t count) {
  if (count <= 0) return;
  MemRefHeader* hdr = HeaderOf(ref);
  if (!(hdr->stateFlags & MEMREF_PURGED) && static_cast<uint64_t>(hdr->count) + static_cast<uint64_t>(count) <= hdr->capacity) {
    std::memcpy(DataOf(ref) + ElementBytes(hdr->elementSize, hdr->count), source,
                static_cast<size_t>(ElementBytes(hdr->elementSize, static_cast<uint64_t>(count))));
    hdr->count += static_cast<uint32_t>(count);
    hdr->accessCounter++;
    return;
  }
  // No room: reserve at least double the present size, so that a block
  // written a few bytes at a time is copied over only a few times.
  const uint32_t old = hdr->count;
  const uint16_t locks = hdr->lockCount;
  const uint64_t need = static_cast<uint64_t>(old) + static_cast<uint64_t>(count);
  if (!(hdr->stateFlags & MEMREF_PURGED) && need <= 0x7FFFFFFFull) {
    // Setting a larger size and then the old one again raises the capacity and nothing else, since
    // shrinking keeps the room. A block of 1000 elements receiving 10 more gets room for at least
    // 2000, so the append below and many later ones need no resize.
    SetMemRefSize(ref, static_cast<int32_t>(std::min<uint64_t>(std::max<uint64_t>(need, 2ull * old), 0x7FFFFFFFull)));
    SetMemRefSize(ref, static_cast<int32_t>(old));
  }
  void* at = AppendMemRefElements(ref, count, false);
  std::memcpy(at, source, static_cast<size_t>(ElementBytes(HeaderOf(ref)->elementSize, static_cast<uint64_t>(count))));
  if (locks == 0) UnlockMemRef(ref);  // the append left one lock on a block that had none
}

void DeleteMemRefElements(MemRef ref, int32_t index, int32_t count) {
  if (count == 0) return;
  ReloadMemRef(ref);
  MemRefHeader* hdr = HeaderOf(ref);
  if (index < 0 || count < 0 || static_cast<uint64_t>(index) + static_cast<uint64_t>(count) > hdr->count)
    RaiseError(hdr->owner, ERR_BAD_INDEX, ref);
  uint8_t* data = DataOf(ref);
  uint32_t es = hdr->elementSize;
  // Deleting 2 elements at index 1 out of 5 leaves a tail of 2, which moves down over the gap. The
  // range check above keeps this unsigned subtraction from wrapping. Capacity is unchanged and the
  // block is not resized.
  uint64_t tail = ElementBytes(es, hdr->count - static_cast<uint32_t>(index) - static_cast<uint32_t>(count));
  std::memmove(data + ElementBytes(es, static_cast<uint64_t>(index)), data + ElementBytes(es, static_cast<uint64_t>(index) + static_cast<uint64_t>(count)),
               static_cast<size_t>(tail));
  hdr->count -= static_cast<uint32_t>(count);
}

// Gives back the spare capacity. A failed resize is not reported, since the block is then
// unchanged and still usable with its old capacity.
MemRef CompactMemRef(MemRef ref) {
  MemRefHeader* hdr = HeaderOf(ref);
  if (hdr->capacity > hdr->count && !(hdr->stateFlags & MEMREF_PURGED)) {
    MemoryGlobals* mg = hdr->owner;
    uint32_t oldSize = PlatformSize(*ref);
    uint64_t bytes = ElementBytes(hdr->elementSize, hdr->count) + MEMREF_HEADER_BYTES;
    if (ResizeBlock(ref, bytes)) {
      hdr = HeaderOf(ref);
      hdr->capacity = hdr->count;
      mg->bytesInUse -= oldSize - PlatformSize(*ref);
    }
  }
  return ref;
}

void ResetMemRef(MemRef ref, uint32_t elementSize, int32_t growBy) {
  // Comes first because the saved range is recorded in the data area, which the resize below may
  // cut off.
  ReleaseSaved(ref);
  MemRefHeader* hdr = HeaderOf(ref);
  MemoryGlobals* mg = hdr->owner;
  if (growBy < 0) growBy = 0;
  if (growBy > 0x7FFF) growBy = 0x7FFF;
  uint32_t oldSize = PlatformSize(*ref);
  uint64_t bytes = ElementBytes(elementSize, static_cast<uint64_t>(growBy)) + MEMREF_HEADER_BYTES;
  if (!ResizeBlock(ref, bytes)) {
    mg->lastErrorCode = ERR_NO_MEMORY;
    return;
  }
  mg->bytesInUse += PlatformSize(*ref) - oldSize;
  hdr = HeaderOf(ref);
  hdr->elementSize = static_cast<uint16_t>(elementSize);
  hdr->count = 0;
  hdr->capacity = static_cast<uint32_t>(growBy);
  hdr->growBy = static_cast<int16_t>(growBy);
  hdr->stateFlags &= static_cast<uint8_t>(~MEMREF_PURGED);
}

MemRef DuplicateMemRef(MemRef ref) {
  ReloadMemRef(ref);
  MemRefHeader* hdr = HeaderOf(ref);
  MemoryGlobals* mg = hdr->owner;
  uint32_t es = hdr->elementSize;
  int32_t count = static_cast<int32_t>(hdr->count);
  // The copy is a fresh block under the current tag with the default purge priority; it does not
  // inherit the source's tag, priority or locks.
  MemRef copy = AllocMemRef(mg, es, count, hdr->growBy, false);
  std::memcpy(DataOf(copy), DataOf(ref), static_cast<size_t>(ElementBytes(es, static_cast<uint64_t>(count))));
  return copy;
}

void CopyMemRef(MemRef source, MemRef target) {
  ReloadMemRef(source);
  ReloadMemRef(target);
  MemRefHeader* s = HeaderOf(source);
  MemRefHeader* t = HeaderOf(target);
  if (t->elementSize != s->elementSize) {
    // The target takes the source's element size: reinterpret its count.
    uint64_t bytes = ElementBytes(t->elementSize, t->capacity);
    t->elementSize = s->elementSize;
    // The same bytes are counted in the new unit, rounded down: room for 10 elements of 2 bytes
    // becomes room for 2 elements of 8. SetMemRefSize can then tell correctly whether the block
    // has to grow.
    t->capacity = static_cast<uint32_t>(bytes / s->elementSize);
    t->count = 0;
  }
  SetMemRefSize(target, static_cast<int32_t>(HeaderOf(source)->count));
  s = HeaderOf(source);
  std::memcpy(DataOf(target), DataOf(source), static_cast<size_t>(ElementBytes(s->elementSize, s->count)));
}

void SetMemRefPurge(MemRef ref, int priority, bool noSave) {
  MemRefHeader* hdr = HeaderOf(ref);
  if (priority < 0) priority = 0;
  if (priority > 255) priority = 255;
  hdr->purgePriority = static_cast<uint8_t>(priority);
  if (noSave)
    hdr->stateFlags |= MEMREF_NO_SAVE;
  else
    hdr->stateFlags &= static_cast<uint8_t>(~MEMREF_NO_SAVE);
}

// Hands the platform block to the caller, who must free it. The block still begins with the
// header; its slot is released and its bytes are no longer counted, so the MemRef must not be used
// again.
HGLOBAL DetachMemRefHandle(MemRef ref) {
  ReleaseSaved(ref);
  MemRefHeader* hdr = HeaderOf(ref);
  MemoryGlobals* mg = hdr->owner;
  uint16_t locks = hdr->lockCount;
  HGLOBAL h = *ref;
  for (uint16_t i = 0; i < locks; i++) GlobalUnlock(h);
  hdr->lockCount = 0;
  mg->bytesInUse -= PlatformSize(h);
  FreeSlot(mg, ref, hdr->slotIndex);
  return h;
}

HGLOBAL MemRefToGlobalHandle(MemRef ref) {
  ReloadMemRef(ref);
  MemRefHeader* hdr = HeaderOf(ref);
  // Worked out before detaching, while the block is still reachable through its MemRef.
  uint64_t bytes = ElementBytes(hdr->elementSize, hdr->count);
  HGLOBAL h = DetachMemRefHandle(ref);
  uint8_t* p = static_cast<uint8_t*>(GlobalLock(h));
  // Slides the data down over the header, so the handle's memory starts with the first element as
  // other users of a global handle expect.
  std::memmove(p, p + MEMREF_HEADER_BYTES, static_cast<size_t>(bytes));
  GlobalUnlock(h);
  // An empty block keeps one byte, because a size of 0 would not leave ordinary usable memory
  // behind the handle. If trimming fails, the original handle is still valid and merely larger
  // than needed.
  HGLOBAL nh = GlobalReAlloc(h, static_cast<SIZE_T>(bytes ? bytes : 1), GMEM_MOVEABLE);
  return nh ? nh : h;
}

// Size, element size and tag come from the header, which stays in memory when a block is purged,
// so these queries cause no reload.
int32_t GetMemRefSize(MemRef ref) { return static_cast<int32_t>(HeaderOf(ref)->count); }
uint32_t GetMemRefElementSize(MemRef ref) { return HeaderOf(ref)->elementSize; }
int32_t GetMemRefByteSize(MemRef ref) {
  MemRefHeader* hdr = HeaderOf(ref);
  return static_cast<int32_t>(ElementBytes(hdr->elementSize, hdr->count));
}
uint32_t GetMemRefTag(MemRef ref) { return HeaderOf(ref)->tag; }
MemoryGlobals* GetMemRefGlobals(MemRef ref) { return HeaderOf(ref)->owner; }
void GetMemRefHeader(MemRef ref, MemRefHeader* out) { std::memcpy(out, HeaderOf(ref), MEMREF_HEADER_BYTES); }

// ---------------------------------------------------------------------------
// Purging

void EnforceMemoryBudget(MemoryGlobals* mg, MemRef spare) {
  // Aims below the budget by the margin, so that the next small allocation does not purge again.
  // With a budget of 1000000, 1000500 in use and a margin of 65536, it asks for 66036 bytes. The
  // result is ignored because staying over the budget is allowed.
  if (mg->bytesInUse > mg->budget) PurgeMemRefs(mg, mg->bytesInUse + mg->purgeMargin - mg->budget, spare);
}

// Purges blocks in order of rising priority until enough bytes are freed. Levels stop at 254, so
// priority 255 keeps a block in memory. Each level is searched anew after a purge, so the purge
// procedure must either mark the block purged or return an error, or the same candidate would come
// up again.
EngineErr PurgeMemRefs(MemoryGlobals* mg, uint32_t bytesWanted, MemRef spare) {
  if (!mg->purgeProc) return ERR_PURGE_FAILED;
  uint64_t freed = 0;
  for (int level = 0; level <= 254; level++) {
    for (;;) {
      MemRef candidate = FindPurgeCandidate(mg, level, spare);
      if (!candidate) break;
      uint32_t before = mg->bytesInUse;
      EngineErr err = mg->purgeProc(candidate, mg, PURGE_OUT);
      if (err) return err;
      // The gain is measured by the fall in bytesInUse, so a purge procedure has to keep that
      // total up to date for its work to count.
      if (mg->bytesInUse < before) freed += before - mg->bytesInUse;
      if (freed >= bytesWanted) return 0;
    }
  }
  return freed >= bytesWanted ? 0 : ERR_PURGE_FAILED;
}

void ReloadMemRef(MemRef ref) {
  MemRefHeader* hdr = HeaderOf(ref);
  if (!(hdr->stateFlags & MEMREF_PURGED)) return;
  MemoryGlobals* mg = hdr->owner;
  // Marks the block while its data is on the way back. The mark is removed below before any error
  // is passed on, so a failed reload does not leave it set.
  hdr->stateFlags |= MEMREF_RELOADING;
  EngineErr err = RunFramed(mg, [&] {
    for (;;) {
      EngineErr r = mg->purgeProc ? mg->purgeProc(ref, mg, PURGE_RELOAD) : EngineErr(ERR_PURGE_FAILED);
      if (r == 0) break;
      // Lack of memory is the one failure worth another try, after spending the reserve and
      // purging other blocks. The block being reloaded is spared in that purge.
      if (r != ERR_NO_MEMORY) RaiseError(mg, r, ref);
      SpendReserve(mg);
      MemRefHeader* h = HeaderOf(ref);
      EngineErr perr = PurgeMemRefs(mg, static_cast<uint32_t>(ElementBytes(h->elementSize, h->count) + mg->purgeMargin), ref);
      if (perr) RaiseError(mg, perr, ref);
    }
  });
  HeaderOf(ref)->stateFlags &= static_cast<uint8_t>(~MEMREF_RELOADING);
  if (err) RaiseError(mg, err, ref);
  AllocReserveBlock(mg);
  EnforceMemoryBudget(mg, ref);
}

// ---------------------------------------------------------------------------
// Error frames

void PushErrorFrame(MemoryGlobals* mg, ErrorFrame* frame) {
  // Frames form a stack linked through prev and the caller owns their storage, so a frame must
  // outlive its stay on the stack. Pushing also clears the last error code, so what is read later
  // belongs to work done inside this frame.
  frame->prev = mg->newestFrame;
  mg->newestFrame = frame;
  mg->lastErrorCode = 0;
}

void PopErrorFrame(MemoryGlobals* mg) {
  if (!mg->newestFrame) ReportUnframedError(mg);
  mg->newestFrame = mg->newestFrame->prev;
}

void RaiseError(MemoryGlobals* mg, EngineErr code, MemRef ref) {
  mg->lastErrorCode = code;
  mg->errorMemRef = ref;
  ErrorFrame* frame = mg->newestFrame;
  if (!frame) ReportUnframedError(mg);
  // The frame is taken off before the throw, so an error raised while handling this one goes to
  // the next frame out. The catching side must therefore not pop it again. The exception carries
  // the frame to show which one it is meant for.
  mg->newestFrame = frame->prev;
  throw EngineRaise{frame, code};
}

void RaiseErrorUnless(MemoryGlobals* mg, EngineErr expected, EngineErr code) {
  // Success and the one expected code return quietly, leaving the caller to handle that case;
  // other codes are raised.
  if (code != 0 && code != expected) RaiseError(mg, code, nullptr);
}

// A raise or pop with no frame is a programming error: the procedures are
// told, and then the program stops. It never continues past the fault.
void ReportUnframedError(MemoryGlobals* mg) {
  if (mg->unframedErrorProc)
    mg->unframedErrorProc(mg);
  else if (mg->fatalErrorProc)
    mg->fatalErrorProc(ERR_NO_ERROR_FRAME, 0);
  std::abort();
}

void DefaultFatalErrorProc(EngineErr, int32_t) {
  // The program is about to stop; nothing can be saved from here.
}

// ---------------------------------------------------------------------------
// Scratch-file purging: blocks written out to a file and read back on demand.
// The free space of the file is a list of (start, end) offset pairs, sorted
// by start, kept in a MemRef of bytes that is never purged itself.

namespace {

int32_t ScratchPairCount(MemRef list) { return GetMemRefSize(list) / 8; }

void MergeScratchRanges(MemRef list) {
  // Two equal neighbouring values: an empty range, or two touching ranges.
  for (;;) {
    int32_t n = GetMemRefSize(list) / 4;
    int32_t* v = static_cast<int32_t*>(LockMemRefElement(list, 0, false));
    int32_t found = -1;
    for (int32_t i = 0; i + 1 < n; i++)
      if (v[i] == v[i + 1]) {
        found = i;
        break;
      }
    if (found < 0) return;
    // Removes the two equal values and so joins what lies around them. For 0, 100, 100, 200 the
    // match is at index 1; deleting bytes 4 to 11 leaves 0, 200. For an empty range such as 50, 50
    // the whole pair disappears.
    DeleteMemRefElements(list, found * 4, 8);
  }
}

HFILE ScratchFile(MemoryGlobals* mg) { return static_cast<HFILE>(mg->purgeRefValue); }

void SeekScratch(MemoryGlobals* mg, MemRef ref, int32_t at) {
  if (_llseek(ScratchFile(mg), at, 0) != at) RaiseError(mg, ERR_FILE_FAILED, ref);
}

uint32_t* SavedRange(MemRef ref) { return reinterpret_cast<uint32_t*>(DataOf(ref)); }

}  // namespace

// Takes space from the front of the first range that is large enough. With (0, 100) and (300, 900)
// free, a request for 200 returns 300 and leaves (300 becomes 500) the range (500, 900). A range
// used up exactly turns empty and is merged away.
int32_t AllocScratchSpace(MemoryGlobals* mg, int32_t bytes) {
  MemRef list = mg->scratchFreeList;
  if (!list) RaiseError(mg, ERR_NO_SCRATCH_FILE, nullptr);
  int32_t n = ScratchPairCount(list);
  int32_t* v = static_cast<int32_t*>(LockMemRefElement(list, 0, false));
  for (int32_t i = 0; i < n; i++) {
    if (static_cast<int64_t>(v[2 * i + 1]) - v[2 * i] >= bytes) {
      int32_t start = v[2 * i];
      v[2 * i] += bytes;
      MergeScratchRanges(list);
      return start;
    }
  }
  RaiseError(mg, ERR_NO_MEMORY, nullptr);
}

// Inserts the range in start order and joins it with its neighbours. With (0, 100) and (300, 900)
// free, giving back 100 to 300 produces 0, 100, 100, 300, 300, 900, which merges into (0, 900).
// The order is needed because merging compares adjacent values.
void FreeScratchSpace(MemoryGlobals* mg, int32_t start, int32_t end) {
  MemRef list = mg->scratchFreeList;
  if (!list || start >= end) return;
  int32_t n = ScratchPairCount(list);
  int32_t at = n;
  {
    int32_t* v = static_cast<int32_t*>(LockMemRefElement(list, 0, false));
    for (int32_t i = 0; i < n; i++)
      if (v[2 * i] >= start) {
        at = i;
        break;
      }
  }
  int32_t* gap = static_cast<int32_t*>(InsertMemRefElements(list, at * 8, 8));
  gap[0] = start;
  gap[1] = end;
  // Balances the lock that the insertion left on the list.
  UnlockMemRef(list);
  MergeScratchRanges(list);
}

// The default purge procedure, with one branch per verb. Errors raised inside are caught by the
// frame and returned as codes, and the change in the block's platform size is added to bytesInUse
// on the way out.
EngineErr ScratchFilePurgeProc(MemRef ref, MemoryGlobals* mg, int verb) {
  // Handled before anything touches ref, since SetPurgeProc passes a null ref with this verb. A
  // file value of 0 means no scratch file: set-up then succeeds, and later verbs answer
  // ERR_NO_SCRATCH_FILE.
  if (verb == PURGE_INIT) {
    if (ScratchFile(mg) == 0) return 0;
    return RunFramed(mg, [&] {
      if (mg->scratchFreeList) return;
      // Eight bytes hold the first pair, which marks the whole offset range as free, and the 64
      // bytes of growth leave room for 8 more pairs.
      MemRef list = AllocMemRef(mg, 1, 8, 64, false);
      int32_t* v = static_cast<int32_t*>(LockMemRefElement(list, 0, false));
      v[0] = 0;
      v[1] = 0x7FFFFFFF;
      // Purging stops at level 254, so 255 keeps the list in memory; writing out a block needs the
      // list to find space.
      SetMemRefPurge(list, 255, false);
      mg->scratchFreeList = list;
    });
  }
  if (ScratchFile(mg) == 0) return ERR_NO_SCRATCH_FILE;
  uint32_t before = PlatformSize(*ref);
  EngineErr err = RunFramed(mg, [&] {
    MemRefHeader* h = HeaderOf(ref);
    bool noSave = (h->stateFlags & MEMREF_NO_SAVE) != 0;
    uint64_t bytes = ElementBytes(h->elementSize, h->count);
    if (verb == PURGE_OUT) {
      if (noSave) {
        // A no-save block simply loses its data and keeps its header. After a reload it has its
        // old size but undefined contents, so its user must be able to fill it again.
        if (!ResizeBlock(ref, MEMREF_HEADER_BYTES)) RaiseError(mg, ERR_NO_MEMORY, ref);
      } else {
        h->capacity = h->count;
        int32_t start = AllocScratchSpace(mg, static_cast<int32_t>(bytes));
        SeekScratch(mg, ref, start);
        if (_hwrite(ScratchFile(mg), reinterpret_cast<LPCCH>(DataOf(ref)), static_cast<long>(bytes)) != static_cast<long>(bytes))
          RaiseError(mg, ERR_FILE_FAILED, ref);
        // The cut comes after the write, as it discards the data. The 8 bytes kept behind the
        // header hold the start and end of the range in the file.
        if (!ResizeBlock(ref, MEMREF_HEADER_BYTES + 8)) RaiseError(mg, ERR_NO_MEMORY, ref);
        SavedRange(ref)[0] = static_cast<uint32_t>(start);
        SavedRange(ref)[1] = static_cast<uint32_t>(start + static_cast<int64_t>(bytes));
      }
      HeaderOf(ref)->stateFlags |= MEMREF_PURGED;
    } else if (verb == PURGE_RELOAD) {
      uint32_t start = 0, end = 0;
      if (!noSave) {
        // The range is copied out first, because the resize and the read below can overwrite or
        // cut off the place where it is kept.
        start = SavedRange(ref)[0];
        end = SavedRange(ref)[1];
      }
      if (!ResizeBlock(ref, MEMREF_HEADER_BYTES + bytes)) {
        // Reported by code and not by a raise. The block is still purged and its range intact, so
        // ReloadMemRef can free memory and call again.
        mg->lastErrorCode = ERR_NO_MEMORY;
        return;
      }
      h = HeaderOf(ref);
      h->stateFlags &= static_cast<uint8_t>(~MEMREF_PURGED);
      h->capacity = h->count;
      if (!noSave) {
        SeekScratch(mg, ref, static_cast<int32_t>(start));
        // The count may have changed while the block was out. If 400 bytes were saved and the
        // block now needs 100, 100 are read; if it now needs 600, 400 are read and the rest is
        // undefined. The whole saved range is freed either way.
        long want = static_cast<long>(std::min<uint64_t>(end - start, bytes));
        if (_hread(ScratchFile(mg), DataOf(ref), want) != want) RaiseError(mg, ERR_FILE_FAILED, ref);
        FreeScratchSpace(mg, static_cast<int32_t>(start), static_cast<int32_t>(end));
      }
    } else if (verb == PURGE_RELEASE) {
      if (!noSave && (h->stateFlags & MEMREF_PURGED)) FreeScratchSpace(mg, static_cast<int32_t>(SavedRange(ref)[0]), static_cast<int32_t>(SavedRange(ref)[1]));
    }
  });
  if (!err && mg->lastErrorCode == ERR_NO_MEMORY && verb == PURGE_RELOAD) err = ERR_NO_MEMORY;
  uint32_t after = PlatformSize(*ref);
  // Unsigned arithmetic makes one line serve both directions: a block going from 4096 to 512 bytes
  // adds a wrapped difference that lowers the total by 3584.
  mg->bytesInUse += after - before;
  return err;
}

EngineErr SetPurgeProc(MemoryGlobals* mg, PurgeProc proc, int32_t refValue) {
  // A null procedure selects the scratch-file one, for which refValue is the handle of the open
  // file. The value is stored before the set-up call because that call already reads it.
  mg->purgeProc = proc ? proc : ScratchFilePurgeProc;
  mg->purgeRefValue = refValue;
  return mg->purgeProc(nullptr, mg, PURGE_INIT);
}
