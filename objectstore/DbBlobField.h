// CDbBlobField: a variable-length block of bytes that belongs to a
// persistent object but lives in its own extent of the file. The owner's
// record stores only the block's mark and length; the block is read on
// first use, written at commit only when it changed, and moves to a new
// extent when its length changes.
#pragma once

#include <utility>
#include <vector>
#include "objectstore/DbPersist.h"

class CDbDataStream;

// While a store checks a file it opens, every blob reference read from the
// file is noted here, so blob extents are checked against the records, the
// nodes, the free list and each other before anything is written.
struct DbBlobReferences {
  std::vector<std::pair<DWORD, DWORD>> extents;  // mark, length of each non-empty blob
  long fieldsRead = 0;                           // blob fields read, empty ones too
};
extern DbBlobReferences* g_dbBlobReferences;

class CDbBlobField {
 public:
  CDbBlobField(CDbPersist* owner, BOOL external);
  ~CDbBlobField();
  DWORD GetFileLength() const { return 8; }
  void ReadObject(CDbDataStream* stream);
  void WriteObject(CDbDataStream* stream, DbTag tag);
  void AllocateSpace();
  // The data, read from the file on first use. Null when the blob is empty;
  // a blob whose extent cannot be read raises the file failure (and marks
  // the blob damaged), so a damaged record is never taken for an empty one.
  BYTE* GetData();
  // The data for reading once: where the file's bytes are held in memory, a
  // pointer straight to them (valid until the store is used again; nothing
  // is kept), else what GetData answers (kept until Purge). Null when the
  // blob is empty. Failures as GetData.
  const BYTE* PeekData();
  // Takes a block from the budgeted heap (AllocateHeapWithinBudget).
  void SetData(BYTE* data, DWORD length);
  void ReleaseSpace();
  int Reload();
  void SetDirty(BOOL flag);
  int Purge(int64_t& bytesWanted);
  void FreeData();

  DWORD GetLength() const { return m_dwLength; }
  DWORD GetMark() const { return m_dwMark; }

 private:
  BOOL m_bExternal;
  BOOL m_bDirty = 0;
  BOOL m_bDamaged = 0;
  DWORD m_dwMark = 0;
  DWORD m_dwLength = 0;
  BYTE* m_pData = nullptr;
  CDbPersist* m_pOwner;
  CDbStore* m_pStore = nullptr;
};
