// The free-space list: every extent of the file no record uses, kept in a
// B-tree of CDbFreeList leaves in mark order, never overlapping, never
// touching. Space is handed out first fit in address order, in 8-byte units;
// a tail that becomes free is cut off the file instead of being recorded.
#pragma once

#include "objectstore/DbTreeNode.h"

class CDbFreeList : public CDbTreeNode {
 public:
  struct EntryData {
    DWORD mark;
    DWORD length;
  };
  DWORD GetClassID() override { return DB_CLASS_FREELIST; }
  DWORD GetFileLength() override { return NodeBaseLength() + 32 * 8; }
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  int GetEntrySize() override { return sizeof(EntryData); }
  LONG GetEntryValue(int position, DbTag property, DbTag valueType, void* out) override;
  EntryData* E(int i) { return reinterpret_cast<EntryData*>(Entry(i)); }
};

// A release that had to wait (the receiving leaf was busy), run later.
class CDbSpaceReleaseTask {
 public:
  CDbSpaceReleaseTask(CDbStore* store, DWORD mark, DWORD length) : m_pStore(store), m_dwMark(mark), m_dwLength(length) {}
  virtual ~CDbSpaceReleaseTask() = default;
  virtual void Run();
  CDbStore* m_pStore;
  DWORD m_dwMark;
  DWORD m_dwLength;
};

DWORD AllocateFileSpace(DWORD size);
DWORD FindFreeSpace(DWORD size, DWORD limit);
// Records the releases that waited for a busy free-list leaf, where none is
// busy any more (between a commit's rounds).
void DbDrainPendingReleases(CDbStore* store);
// The mark of the lowest free extent, 0 when nothing is free: a record at or
// below it has no hole beneath it to move into.
DWORD LowestFreeMark();
// FALSE when no free extent wholly below `limit` is `size` bytes long, so
// that FindFreeSpace(size, limit) cannot find space: a compacting commit
// passes over records that cannot move without searching the list for each.
BOOL FreeSpaceCouldHold(DWORD size, DWORD limit);
// The lowest mark of a free extent at least `size` bytes long (0: none).
// FALSE when releases are still waiting to be recorded: only FindFreeSpace
// knows then.
BOOL LowestFreeMarkHolding(DWORD size, DWORD* mark);
// Tests: with FALSE, compacting commits offer every record the free list
// (the bytes written must not differ). Answers the setting before. Test
// builds only (KESTRANE_TEST_SEAMS): the program always passes over.
BOOL DbSetCompactionPassOver(BOOL on);
BOOL DbCompactionPassOver();
void ReleaseFileSpace(DWORD mark, DWORD size);
