// CDbPersistMFC, the framework serial class through which every kit object
// reports its runtime class, and CDbArchiveAdapter, the kit stream over a
// framework CArchive (machine byte order, texts in the archive's string
// form; not a database format).
#pragma once

#include "objectstore/DbPersist.h"
#include "objectstore/DbStream.h"
#include "platform/afx/core/Archive.h"

class CDbPersistMFC : public CDbPersist {
 public:
  DECLARE_SERIAL(CDbPersistMFC)
  CDbPersistMFC() = default;
  void Serialize(CArchive& ar) override;
};

class CDbArchiveAdapter : public CDbDataStream {
 public:
  explicit CDbArchiveAdapter(CArchive& ar) : m_ar(ar) {}
  DWORD GetStreamType() override { return DB_STREAM_ARCHIVE; }
  void ReadChunk(void* buffer, DWORD n, DbTag tag = 0) override;
  void WriteChunk(const void* data, DWORD n, DbTag tag = 0) override;
  // Blocks travel in sequence; the mark has no meaning in an archive.
  BYTE* ReadBlockAtMark(DWORD mark, DWORD& length, BOOL keep, DbTag tag = 0) override;
  void WriteBlockAtMark(const void* data, DWORD mark, DWORD length, DbTag tag = 0) override;
  void ReadPString(char* buffer, int capacity, DbTag tag = 0) override;
  void WritePString(const char* text, int capacity, DbTag tag = 0) override;
  void ReadCString(char* buffer, int capacity, DbTag tag = 0) override;
  void WriteCString(const char* text, int capacity, DbTag tag = 0) override;

 private:
  CArchive& m_ar;
};
