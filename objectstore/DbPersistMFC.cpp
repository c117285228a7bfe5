// CDbPersistMFC and the archive adapter.
#include "objectstore/DbPersistMFC.h"

#include <cstring>
#include "platform/afx/core/String.h"

// Serializes an object over an MFC CArchive by wrapping the archive in an adapter and passing that
// to ReadObject or WriteObject. Chunks and blocks travel as raw bytes, texts through CString's
// archive operators, so reads must repeat the order of the writes.
IMPLEMENT_SERIAL(CDbPersistMFC, CObject, 1)

void CDbPersistMFC::Serialize(CArchive& ar) {
  CDbArchiveAdapter adapter(ar);
  if (ar.IsLoading()) ReadObject(&adapter, 0);
  else WriteObject(&adapter, 0);
}

void CDbArchiveAdapter::ReadChunk(void* buffer, DWORD n, DbTag) {
  if (m_ar.Read(buffer, n) != n) DbThrowFile(DB_FILE_ERR_SHORT);
  m_dwMark += n;
}

void CDbArchiveAdapter::WriteChunk(const void* data, DWORD n, DbTag) {
  m_ar.Write(data, n);
  m_dwMark += n;
}

BYTE* CDbArchiveAdapter::ReadBlockAtMark(DWORD mark, DWORD& length, BOOL keep, DbTag tag) {
  if (!length) return nullptr;
  BYTE* block = static_cast<BYTE*>(AllocateHeapWithinBudget(length));
  try {
    ReadChunk(block, length, tag);
  } catch (...) {
    // The block is freed with its allocated size, so this comes before length is zeroed for the
    // caller.
    FreeHeapWithinBudget(block, length);
    length = 0;
    throw;
  }
  return block;
}

void CDbArchiveAdapter::WriteBlockAtMark(const void* data, DWORD mark, DWORD length, DbTag tag) {
  if (data && length) WriteChunk(data, length, tag);
}

static void CopyCut(const CString& s, char* buffer, int capacity) {
  if (capacity <= 0) return;
  // Keeps one byte for the terminator: with capacity 8, a 10-character text is cut to 7 and
  // buffer[7] gets the zero.
  size_t n = std::min<size_t>(size_t(s.GetLength()), size_t(capacity - 1));
  memcpy(buffer, static_cast<LPCTSTR>(s), n);
  buffer[n] = 0;
}

void CDbArchiveAdapter::ReadPString(char* buffer, int capacity, DbTag) {
  CString s;
  m_ar >> s;
  CopyCut(s, buffer, capacity > 0 ? capacity : DB_PSTRING_DEFAULT);
}

void CDbArchiveAdapter::WritePString(const char* text, int capacity, DbTag) { m_ar << CString(text ? text : ""); }

void CDbArchiveAdapter::ReadCString(char* buffer, int capacity, DbTag) {
  CString s;
  m_ar >> s;
  // With capacity zero or less the text is still consumed, but buffer stays untouched.
  CopyCut(s, buffer, capacity);
}

// Capacity is ignored here; texts are cut only on reading.
void CDbArchiveAdapter::WriteCString(const char* text, int capacity, DbTag) { m_ar << CString(text ? text : ""); }
