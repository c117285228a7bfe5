// The two style indexes of a bibliography: B-tree node classes DBibMLAIndex
// and DBibAPAIndex (entries of an object ID and a sort text of at most 255
// characters), their search keys CBibMLAKey and CBibAPAKey (sort text, then
// object ID), the key procedures the kit calls, and the registration of
// every bibliography class with the kit.
#pragma once

#include "bibliography/records/WorkCited.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbTreeNode.h"

constexpr DbTag BIB_MLA_SORT_TAG = 0x6D6C616B;  // "mlak"
constexpr DbTag BIB_APA_SORT_TAG = 0x6170616B;  // "apak"
constexpr DbTag BIB_INDEX_STREAM_TAG = 0x6E756C6C;  // "null"
constexpr int BIB_SORT_TEXT_FIELD = 256;
constexpr int BIB_INDEX_CAPACITY = 32;
constexpr int BIB_INDEX_ENTRY_SIZE = 4 + BIB_SORT_TEXT_FIELD;

// One style index node; the two classes differ only in class id, tag and
// the record's sort text they hold.
class DBibSortIndex : public CDbTreeNode {
 public:
  struct EntryData {
    DWORD id;
    char text[BIB_SORT_TEXT_FIELD];
  };
  static_assert(sizeof(EntryData) == BIB_INDEX_ENTRY_SIZE, "index entries are 260 bytes");

  DWORD GetFileLength() override { return NodeBaseLength() + DWORD(BIB_INDEX_CAPACITY * BIB_INDEX_ENTRY_SIZE); }
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  int GetEntrySize() override { return BIB_INDEX_ENTRY_SIZE; }
  LONG GetEntryValue(int position, DbTag property, DbTag valueType, void* out) override;
  CDbPersist* GetEntryObject(int position) override;
  // Lets a cursor warm the caches for the records of its next steps.
  DWORD GetEntryRecordId(int position) override { return E(position)->id; }
  CDbTreeNode* InsertObject(int position, CDbPersist* object) override;
  // Finds the entry of a record by its object ID, so that a record whose
  // sort text changed since it was indexed is still found, and never
  // another record's entry.
  int FindEntryOfObject(CDbPersist* object) override;

  EntryData* E(int i) { return reinterpret_cast<EntryData*>(Entry(i)); }
  virtual DbTag GetSortTag() const = 0;
  virtual void GetSortText(DBibWorkCited* record, CHeapString& out) const = 0;
};

class DBibMLAIndex : public DBibSortIndex {
 public:
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_MLA_INDEX; }
  DbTag GetSortTag() const override { return BIB_MLA_SORT_TAG; }
  void GetSortText(DBibWorkCited* record, CHeapString& out) const override { record->GetMLASortKey(out); }

 protected:
  CDbTreeNode* MakeSibling() override { return new DBibMLAIndex; }
};

class DBibAPAIndex : public DBibSortIndex {
 public:
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_APA_INDEX; }
  DbTag GetSortTag() const override { return BIB_APA_SORT_TAG; }
  void GetSortText(DBibWorkCited* record, CHeapString& out) const override { record->GetAPASortKey(out); }

 protected:
  CDbTreeNode* MakeSibling() override { return new DBibAPAIndex; }
};

// Keys compare by sort text, then by object ID. Both members are owned by
// the list (the kit's key list deletes its members).
class CBibMLAKey : public CDbKeyList {
 public:
  CBibMLAKey(const char* sortText, DWORD id);
};
class CBibAPAKey : public CDbKeyList {
 public:
  CBibAPAKey(const char* sortText, DWORD id);
};

void* MakeMLAIndexKey(DWORD request, void* objectOrKey, LONG extra);
void* MakeAPAIndexKey(DWORD request, void* objectOrKey, LONG extra);

// Registers the nineteen bibliography classes with the kit, in the order the
// program has always used, with the two style indexes on every source class
// (the application's start-up calls it once, after the kit's own classes).
void RegisterBibliographyClasses();
