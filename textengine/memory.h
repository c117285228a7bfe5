// The text engine's memory manager and error frames.
//
// Every engine record lives in a MemRef: a growable array of fixed-size
// elements kept in one movable platform memory block (GlobalAlloc), reached
// through a stable master slot and pinned only while locked. Errors inside the
// engine are 16-bit codes raised through error frames; a raise unwinds straight
// to the newest frame, however deep the call.
//
// Error frames are implemented with C++ exceptions (not setjmp/longjmp): the
// engine's callers hold RAII objects, and an exception runs their destructors
// while it unwinds. A frame is pushed and caught by RunFramed(); a raise throws
// an EngineRaise that names the frame it is meant for, and only that frame's
// RunFramed catches it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"

typedef int16_t EngineErr;  // 16-bit engine error code; 0 = none

enum : EngineErr {
  ERR_NONE = 0,
  ERR_END_OF_FILE = -1,
  ERR_NO_MEMORY = 256,
  ERR_PURGE_FAILED = 257,
  ERR_NO_SCRATCH_FILE = 258,
  ERR_NO_ERROR_FRAME = 522,
  ERR_BAD_INDEX = 259,      // an element index outside the block (a programming error caught cleanly)
  ERR_FILE_FAILED = 0x300,  // a seek, read or write of an engine file procedure failed
};

struct MemoryGlobals;

// A MemRef is the address of a master slot: stable for the block's life.
typedef HGLOBAL* MemRef;

// State flags of a block.
enum : uint8_t {
  MEMREF_PURGED = 0x80,
  MEMREF_NO_SAVE = 0x20,
  MEMREF_RELOADING = 0x10,
};

// Header at the front of every block. On a 64-bit host the owner pointer makes
// it 40 bytes instead of the classic 32; element data follows the header.
struct MemRefHeader {
  uint16_t elementSize;
  int16_t growBy;
  uint32_t count;
  uint32_t capacity;
  uint32_t slotIndex;
  uint16_t lockCount;
  uint8_t purgePriority;
  uint8_t stateFlags;
  uint32_t tag;
  uint32_t accessCounter;
  MemoryGlobals* owner;
};
constexpr size_t MEMREF_HEADER_BYTES = sizeof(MemRefHeader);
static_assert(MEMREF_HEADER_BYTES == 40, "header layout");

// Largest block the manager asks the platform for; larger sizes raise
// ERR_NO_MEMORY instead of wrapping around.
constexpr uint64_t MEMREF_MAX_BLOCK_BYTES = 0x7FFFFFF0ull;

enum PurgeVerb { PURGE_INIT = 0, PURGE_OUT = 1, PURGE_RELOAD = 2, PURGE_RELEASE = 3 };
typedef EngineErr (*PurgeProc)(MemRef ref, MemoryGlobals* mg, int verb);
typedef void (*FatalErrorProc)(EngineErr code, int32_t value);
typedef void (*UnframedErrorProc)(MemoryGlobals* mg);

struct ErrorFrame {
  ErrorFrame* prev;
};

// Thrown by RaiseError; caught only by the RunFramed that owns `target`.
struct EngineRaise {
  ErrorFrame* target;
  EngineErr code;
};

constexpr uint32_t MASTER_SLOTS_PER_CHUNK = 2048;
constexpr uint32_t MASTER_MAX_CHUNKS = 1024;  // 2 million blocks at most

struct MemoryGlobals {
  uint16_t signature;  // 0x7777
  uint16_t version;    // 143
  HGLOBAL* masterList;  // slots of the first chunk (slot 0 master, slot 1 reserve)
  uint32_t masterCapacity;
  HGLOBAL masterHandle;
  int32_t nextFreeSlot;  // -1 = none known
  uint32_t bytesInUse;
  uint32_t budget;
  uint32_t purgeMargin;
  HGLOBAL* reserveSlot;  // &slot 1 while the reserve exists
  FatalErrorProc fatalErrorProc;
  PurgeProc purgeProc;
  int32_t purgeRefValue;
  MemRef scratchFreeList;
  uint32_t lastTag;
  uint32_t currentTag;
  MemRef errorMemRef;
  ErrorFrame* newestFrame;
  UnframedErrorProc unframedErrorProc;
  EngineErr lastErrorCode;
  // The master list grows in chunks that never move, so a MemRef (a slot
  // address) stays valid while the list grows. Chunk 0 lives in masterHandle.
  HGLOBAL chunkHandles[MASTER_MAX_CHUNKS];
  HGLOBAL* chunks[MASTER_MAX_CHUNKS];
  uint32_t chunkCount;
};

// Set-up and whole-manager operations.
void InitMemoryManager(MemoryGlobals* mg, uint32_t budget);
void ShutdownMemoryManager(MemoryGlobals* mg);
EngineErr SetPurgeProc(MemoryGlobals* mg, PurgeProc proc, int32_t refValue);
// The default purge procedure: saves blocks in the scratch file whose
// handle is the purge reference value.
EngineErr ScratchFilePurgeProc(MemRef ref, MemoryGlobals* mg, int verb);
int32_t AllocScratchSpace(MemoryGlobals* mg, int32_t bytes);
void FreeScratchSpace(MemoryGlobals* mg, int32_t start, int32_t end);
void DisposeMemRefsWithTag(MemoryGlobals* mg, uint32_t tag);
void UnlockMemRefsWithTag(MemoryGlobals* mg, uint32_t tag);
void ForceDisposeMemRefsWithTag(MemoryGlobals* mg, uint32_t tag);
EngineErr PurgeMemRefs(MemoryGlobals* mg, uint32_t bytesWanted, MemRef spare);
void EnforceMemoryBudget(MemoryGlobals* mg, MemRef spare);
uint32_t CountMemRefs(MemoryGlobals* mg);  // live blocks in slots 2 and up (tests, leak checks)

// Block operations.
MemRef AllocMemRef(MemoryGlobals* mg, uint32_t elementSize, int32_t count, int32_t growBy, bool zero);
MemRef AllocTaggedMemRef(MemoryGlobals* mg, uint32_t elementSize, int32_t count, int32_t growBy, uint32_t tag);
EngineErr DisposeMemRef(MemRef ref);
void DisposeMemRefIfAny(MemRef ref);
void UnlockAndDisposeMemRef(MemRef ref);
void ForceDisposeMemRef(MemRef ref);
void ForceDisposeMemRefIfAny(MemRef ref);
void* LockMemRef(MemRef ref);
void UnlockMemRef(MemRef ref);
void UnlockMemRefFully(MemRef ref);
int GetMemRefLockCount(MemRef ref);
void* LockMemRefElement(MemRef ref, int32_t index, bool lock);
void GetMemRefElement(MemRef ref, int32_t index, void* target);
void SetMemRefElement(MemRef ref, int32_t index, const void* source);
void SetMemRefSize(MemRef ref, int32_t count);
void* InsertMemRefElements(MemRef ref, int32_t index, int32_t count);
void* AppendMemRefElements(MemRef ref, int32_t count, bool zero);
// Appends `count` elements copied from `source` at the end. Unlike
// AppendMemRefElements it leaves the lock count as it was, and when the
// block already has room it only copies: writers that add a few bytes at a
// time (the file records) need no resize and no lock per item.
void AppendMemRefCopy(MemRef ref, const void* source, int32_t count);
void DeleteMemRefElements(MemRef ref, int32_t index, int32_t count);
MemRef CompactMemRef(MemRef ref);
void ResetMemRef(MemRef ref, uint32_t elementSize, int32_t growBy);
MemRef DuplicateMemRef(MemRef ref);
void CopyMemRef(MemRef source, MemRef target);
void SetMemRefPurge(MemRef ref, int priority, bool noSave);
HGLOBAL DetachMemRefHandle(MemRef ref);
HGLOBAL MemRefToGlobalHandle(MemRef ref);
void ReloadMemRef(MemRef ref);

int32_t GetMemRefSize(MemRef ref);
uint32_t GetMemRefElementSize(MemRef ref);
int32_t GetMemRefByteSize(MemRef ref);
uint32_t GetMemRefTag(MemRef ref);
MemoryGlobals* GetMemRefGlobals(MemRef ref);
void GetMemRefHeader(MemRef ref, MemRefHeader* out);
uint64_t ElementBytes(uint32_t elementSize, uint64_t count);
void BlockMove(const void* source, void* target, int32_t length);

// Error frames.
void PushErrorFrame(MemoryGlobals* mg, ErrorFrame* frame);
void PopErrorFrame(MemoryGlobals* mg);
[[noreturn]] void RaiseError(MemoryGlobals* mg, EngineErr code, MemRef ref);
void RaiseErrorUnless(MemoryGlobals* mg, EngineErr expected, EngineErr code);
[[noreturn]] void ReportUnframedError(MemoryGlobals* mg);
void DefaultFatalErrorProc(EngineErr code, int32_t value);
inline EngineErr FileResultToError(int16_t result) { return result; }

// Pushes a frame, runs body, pops the frame; answers 0, or the code raised to
// this frame (the frame is then already unlinked).
template <typename F>
EngineErr RunFramed(MemoryGlobals* mg, F&& body) {
  ErrorFrame frame;
  PushErrorFrame(mg, &frame);
  try {
    body();
  } catch (const EngineRaise& raise) {
    if (raise.target != &frame) throw;
    return raise.code;
  }
  PopErrorFrame(mg);
  return 0;
}

// RAII lock of a MemRef: the address is valid while the lock lives and the
// block's size does not change.
class MemLock {
 public:
  explicit MemLock(MemRef ref) : m_ref(ref), m_ptr(ref ? LockMemRef(ref) : nullptr) {}
  ~MemLock() {
    if (m_ref) UnlockMemRef(m_ref);
  }
  MemLock(const MemLock&) = delete;
  MemLock& operator=(const MemLock&) = delete;
  template <typename T>
  T* as() const {
    return static_cast<T*>(m_ptr);
  }

 private:
  MemRef m_ref;
  void* m_ptr;
};

// Element access with bounds checks: an index outside 0..count-1 is a
// programming error and stops the program.
template <typename T>
T* MemRefAt(MemRef ref, int32_t index) {
  return static_cast<T*>(LockMemRefElement(ref, index, false));
}
