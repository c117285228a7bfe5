// The kit's base stream: flag bytes and blocks at a mark, in terms of the
// reads and writes each stream kind gives. Byte order, counted strings, the
// buffered stream with its buffer pool, and the disk file stream live beside
// it (DbByteOrder.cpp, DbStrings.cpp, DbBufferPool.cpp, DbDiskStream.cpp).
#include "objectstore/DbStream.h"

#include "objectstore/DbPersist.h"

// ---------------------------------------------------------------- base stream

CDbDataStream::~CDbDataStream() = default;

void CDbDataStream::ReadFlagBytes(BYTE* buffer, int n, DbTag tag) { ReadChunk(buffer, DWORD(n), tag); }
void CDbDataStream::WriteFlagBytes(const BYTE* buffer, int n, DbTag tag) { WriteChunk(buffer, DWORD(n), tag); }

BYTE* CDbDataStream::ReadBlockAtMark(DWORD mark, DWORD& length, BOOL keep, DbTag tag) {
  if (!mark || !length) {
    length = 0;
    return nullptr;
  }
  BYTE* block = static_cast<BYTE*>(AllocateHeapWithinBudget(length));
  DWORD saved = GetMark();
  try {
    SetMark(mark);
    ReadChunk(block, length, tag);
    SetMark(saved);
  } catch (...) {
    FreeHeapWithinBudget(block, length);
    throw;
  }
  return block;
}

void CDbDataStream::WriteBlockAtMark(const void* data, DWORD mark, DWORD length, DbTag tag) {
  if (!data) return;
  DWORD saved = GetMark();
  SetMark(mark);
  WriteChunk(data, length, tag);
  SetMark(saved);
}
