// Blob fields: out-of-line data of a persistent object.
#include "objectstore/DbBlobField.h"

#include <cstdlib>
#include "objectstore/DbFreeList.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"

DbBlobReferences* g_dbBlobReferences = nullptr;

// The external flag is kept as the record asks, but the kit always owns the
// blocks it allocated itself (GetData), so they are freed either way.
CDbBlobField::CDbBlobField(CDbPersist* owner, BOOL external) : m_bExternal(external), m_pOwner(owner) {}

CDbBlobField::~CDbBlobField() { FreeData(); }

void CDbBlobField::ReadObject(CDbDataStream* stream) {
  FreeData();
  const bool disk = stream->GetStreamType() == DB_STREAM_DISK;
  DWORD mark, length;
  // Both in one step where a held chunk holds them (the same bytes as the
  // two reads).
  if (const BYTE* held = disk ? static_cast<CDbDiskFileStream*>(stream)->TakeHeldField(8) : nullptr) {
    mark = DbLoadBig32(held);
    length = DbLoadBig32(held + 4);
  } else {
    mark = DWORD(stream->ReadLong(0));
    length = DWORD(stream->ReadLong(0));
  }
  if (disk) {
    // Checked here so a damaged reference never reaches the free list.
    if ((mark == 0) != (length == 0) || (mark && (mark < DB_FIRST_RECORD || (mark & 7) ||
                                                  uint64_t(mark) + length > stream->GetLength())))
      DbThrowDamaged();
    if (g_dbBlobReferences) {
      g_dbBlobReferences->fieldsRead++;
      if (mark) g_dbBlobReferences->extents.push_back({mark, length});
    }
    m_dwMark = mark;
    m_dwLength = length;
    m_pStore = stream->m_pStore;
    m_bDirty = 0;
    m_bDamaged = 0;
  } else {
    DWORD n = length;
    BYTE* data = stream->ReadBlockAtMark(mark, n, 0, 0);
    m_dwMark = 0;
    m_dwLength = 0;
    SetData(data, n);
    m_pStore = g_currentStore;
  }
}

void CDbBlobField::WriteObject(CDbDataStream* stream, DbTag tag) {
  // The reference goes to every stream: reading takes it from every stream,
  // also from an archive, where the data follows it.
  stream->WriteLong(LONG(m_dwMark), tag);
  stream->WriteLong(LONG(m_dwLength), tag);
  if (m_pData && (m_bDirty || tag != DB_COMMIT_TAG)) {
    stream->WriteBlockAtMark(m_pData, m_dwMark, m_dwLength, tag);
    m_bDirty = 0;
  }
}

void CDbBlobField::AllocateSpace() {
  DbBusy busy(m_pOwner);
  if (m_pData && !m_dwMark && m_dwLength) m_dwMark = AllocateFileSpace(m_dwLength);
  SetDirty(1);
}

BYTE* CDbBlobField::GetData() {
  if (m_pData || !m_dwMark || !m_dwLength) return m_pData;
  CDbStore* store = m_pStore ? m_pStore : g_currentStore;
  CDbDataStream* s = store ? store->GetFileStream(0) : nullptr;
  if (!s) DbThrowFile(6);
  DbBusy busy(m_pOwner);
  DWORD n = m_dwLength;
  try {
    m_pData = s->ReadBlockAtMark(m_dwMark, n, 0, 0);
  } catch (const CDbException& e) {
    // A block that cannot be read is damage, never an empty field (lack of
    // memory is not damage).
    if (e.m_kind == CDbException::file) {
      m_bDamaged = 1;
      if (store) store->NoteDamagedRecord();
    }
    throw;
  }
  return m_pData;
}

const BYTE* CDbBlobField::PeekData() {
  if (m_pData || !m_dwMark || !m_dwLength) return m_pData;
  CDbStore* store = m_pStore ? m_pStore : g_currentStore;
  CDbDiskFileStream* s = store ? store->GetFileStream(0) : nullptr;
  if (!s) DbThrowFile(6);
  const BYTE* view = nullptr;
  try {
    view = s->PeekBlockAtMark(m_dwMark, m_dwLength);
  } catch (const CDbException& e) {
    if (e.m_kind == CDbException::file) {
      m_bDamaged = 1;
      store->NoteDamagedRecord();
    }
    throw;
  }
  return view ? view : GetData();
}

void CDbBlobField::SetData(BYTE* data, DWORD length) {
  if (m_pData && m_pData != data) {
    FreeHeapWithinBudget(m_pData, m_dwLength);
  } else if (m_pData == data && data) {
    // Resized in place: only the figure changes.
    g_dbMemoryUsed += int64_t(length) - int64_t(m_dwLength);
  }
  // The block is ours from here on, whatever fails below.
  DWORD oldMark = m_dwMark, oldLength = m_dwLength;
  m_pData = data;
  m_dwLength = length;
  m_bDamaged = 0;
  SetDirty(1);
  bool kept = false;
  if (oldMark && oldLength) {
    if (length == oldLength) {
      kept = true;
    } else {
      m_dwMark = 0;
      ReleaseFileSpace(oldMark, oldLength);
    }
  } else if (!length) {
    m_dwMark = 0;
  }
  if (m_pOwner && m_pOwner->m_dwMark && !kept && length) m_dwMark = AllocateFileSpace(length);
}

void CDbBlobField::ReleaseSpace() {
  if (m_dwMark) {
    ReleaseFileSpace(m_dwMark, m_dwLength);
    m_dwMark = 0;
  }
}

int CDbBlobField::Reload() {
  if (!m_dwMark) return 0;
  m_bDirty = 0;
  if (!m_pData) return 0;
  CDbStore* store = m_pStore ? m_pStore : g_currentStore;
  if (!store || !store->IsOpen()) return 0;
  DbBusy busy(m_pOwner);
  FreeData();
  DWORD n = m_dwLength;
  m_pData = store->GetFileStream(0)->ReadBlockAtMark(m_dwMark, n, 0, 0);
  return 1;
}

void CDbBlobField::SetDirty(BOOL flag) {
  m_bDirty = flag;
  if (flag && m_pOwner && m_pOwner->GetState() == DB_STATE_CLEAN) m_pOwner->SetState(DB_STATE_DIRTY);
}

int CDbBlobField::Purge(int64_t& bytesWanted) {
  if (m_pData && !m_bDirty) {
    FreeData();
    if (g_dbPurgePassStart - bytesWanted >= g_dbMemoryUsed) bytesWanted = 0;
    return 1;
  }
  return m_pData == nullptr;
}

void CDbBlobField::FreeData() {
  if (m_pData) {
    FreeHeapWithinBudget(m_pData, m_dwLength);
    m_pData = nullptr;
  }
}
