// Record classes used by the kit's tests, fuzz target and benchmark: a
// source-shaped record whose fields travel in one blob, and a sort index on
// its title shared by the record class and its subclasses, as the
// bibliography does.
#pragma once

#include <string>
#include "objectstore/DbBlobField.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbTreeNode.h"

enum : DWORD { TEST_CLASS_INDEX = 60, TEST_CLASS_BASE = 50, TEST_CLASS_BOOK = 51, TEST_CLASS_JOURNAL = 52 };
constexpr DbTag TEST_SORT_TAG = 0x74737274;

class TestRecord : public CDbPersist {
 public:
  TestRecord();
  ~TestRecord() override;
  DWORD GetClassID() override { return TEST_CLASS_BASE; }
  DWORD GetFileLength() override { return CDbPersist::GetFileLength() + m_blob.GetFileLength(); }
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  void AllocateSpace() override;
  void RemoveFromFile() override;
  BOOL CanPurge() override;
  int Purge(int64_t& bytesWanted) override;
  void SetTitle(const std::string& t) {
    m_title = t;
    SetState(DB_STATE_NEW);
  }
  std::string m_title;
  std::string m_author;
  CDbBlobField m_blob;
};
class TestBook : public TestRecord {
 public:
  DWORD GetClassID() override { return TEST_CLASS_BOOK; }
};
class TestJournal : public TestRecord {
 public:
  DWORD GetClassID() override { return TEST_CLASS_JOURNAL; }
};

class TestSortIndex : public CDbTreeNode {
 public:
  struct EntryData {
    DWORD id;
    char text[256];
  };
  DWORD GetClassID() override { return TEST_CLASS_INDEX; }
  DWORD GetFileLength() override { return NodeBaseLength() + 32 * 260; }
  int GetEntrySize() override { return sizeof(EntryData); }
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  LONG GetEntryValue(int position, DbTag property, DbTag valueType, void* out) override;
  const char* GetEntryText(int position, DbTag property) override;
  DWORD GetEntryRecordId(int position) override { return E(position)->id; }
  CDbPersist* GetEntryObject(int position) override;
  CDbTreeNode* InsertObject(int position, CDbPersist* object) override;
  EntryData* E(int i) { return reinterpret_cast<EntryData*>(Entry(i)); }
};

// Registers the index class and the three record classes.
void RegisterTestClasses();
