// The class list of a database file (a B-tree of CDbClass leaves keyed by
// class id), each class's subclass list (CDbSubclass leaves), and the
// operations that keep them in step with the objects: indexing, unindexing,
// counting, dropping marked objects and rebuilding indexes.
#pragma once

#include <vector>
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbTreeNode.h"

struct DbIndexSlot {
  DWORD indexClassId;
  DWORD ownerClassId;
  DWORD rootMark;
  CDbTreeNode* root;  // memory only
  SHORT useCache;     // memory only; -1 = not computed
  DWORD rebuild;      // memory only
};

struct DbClassEntry {
  DWORD objectCount;
  DWORD classId;
  BYTE removal;
  BYTE subclassCount;
  DWORD subclassMark;
  CDbTreeNode* subclassRoot;  // memory only
  BYTE indexCount;
  DWORD reserved;
  DbIndexSlot slots[DB_MAX_INDEX_SLOTS];
};

class CDbClass : public CDbTreeNode {
 public:
  ~CDbClass() override;
  DWORD GetClassID() override { return DB_CLASS_CLASSLIST; }
  DWORD GetFileLength() override;
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  int Commit(CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep) override;
  void ChildReleased(CDbPersist* child) override;
  void ForgetEntryObject(int index) override;
  void ReplaceChild(CDbPersist* oldChild, CDbPersist* newChild) override;
  DWORD Relocate(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat) override;
  int Purge(int64_t& bytesWanted) override;
  int PurgeEntries(BOOL all, CDbTreeNode** newRoot) override;
  int GetEntrySize() override { return sizeof(DbClassEntry); }
  int GetCapacity() override { return 16; }
  LONG GetEntryValue(int position, DbTag property, DbTag valueType, void* out) override;
  void EntryMoved(int position) override;
  DbClassEntry* E(int i) { return reinterpret_cast<DbClassEntry*>(Entry(i)); }
};

class CDbSubclass : public CDbTreeNode {
 public:
  DWORD GetClassID() override { return DB_CLASS_SUBCLASS; }
  DWORD GetFileLength() override { return NodeBaseLength() + 8 * 4; }
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  int GetEntrySize() override { return sizeof(DWORD); }
  int GetCapacity() override { return 8; }
  LONG GetEntryValue(int position, DbTag property, DbTag valueType, void* out) override;
  DWORD Id(int i) { return *reinterpret_cast<DWORD*>(Entry(i)); }
};

// Class-list operations on g_currentStore.
BOOL FindClassEntry(DWORD classId, CDbClass** leaf, int* position);
BOOL AddClassEntry(CDbClassInfo* info);
CDbTreeNode* GetIndexRoot(CDbClass* leaf, int entry, int slot, BOOL create);
void AddSubclass(CDbClass* leaf, int entry, DWORD subclassId);
void GetSubclassIds(DWORD classId, std::vector<DWORD>& out);
void IndexObject(CDbPersist* object);
void UnindexObject(CDbPersist* object);
LONG CountClassObjects(DWORD classId, BOOL includeSubclasses);
void MarkClassCore(DWORD classId, BYTE value);
BOOL RebuildAllIndexes();
// The classes of a walk: the class, then (with subclasses) its subclasses
// depth first in entry order.
void CollectClassWalk(DWORD classId, BOOL includeSubclasses, std::vector<DWORD>& out);
// Finds the slot that holds the tree a class uses for an index class: the
// class's own slot or its owner's. FALSE when there is none.
BOOL LocateIndexSlot(DWORD classId, int slot, CDbClass** leaf, int* entry, int* ownerSlot);
