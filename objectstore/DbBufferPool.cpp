// The buffered stream: reads and writes through 1024-byte buffers taken from
// a pool of two shared by every stream.
#include <algorithm>
#include <cstring>
#include "objectstore/DbPersist.h"
#include "objectstore/DbStream.h"

namespace {
// Small reads and writes of a stream pass through two shared buffers, with m_dwMark as the logical
// file position after the bytes handed over so far. A read buffer holds its bytes at the end of
// the block and pos is the next one; a write buffer fills from the start and pos counts the
// pending bytes. Moving the mark or flushing first drops the read buffer and writes out pending
// bytes.
DbPoolBuffer s_pool[2];
}  // namespace

CDbBufferedStream::~CDbBufferedStream() { ReleaseBuffers(); }

// Pending writes are discarded here, not written; Flush is what puts them in the file.
void CDbBufferedStream::ReleaseBuffers() {
  for (DbPoolBuffer* b : {m_pReadBuf, m_pWriteBuf}) {
    if (b) {
      b->inUse = false;
      b->owner = nullptr;
      b->pos = 0;
    }
  }
  m_pReadBuf = m_pWriteBuf = nullptr;
}

DbPoolBuffer* CDbBufferedStream::TakeBuffer(int kind) {
  for (;;) {
    for (DbPoolBuffer& b : s_pool) {
      if (&b == m_pReadBuf || &b == m_pWriteBuf) continue;
      if (!b.inUse || b.kind == 0) {
        // A read buffer may be taken from another stream at any time; clearing that stream's
        // pointer makes its next ReadChunk go to ReadRaw.
        if (b.owner && b.owner->m_pReadBuf == &b) b.owner->m_pReadBuf = nullptr;
        b.inUse = true;
        b.kind = kind;
        b.owner = this;
        b.pos = kind == 0 ? DB_BUFFER_SIZE : 0;
        return &b;
      }
    }
    // Both buffers hold pending writes. Waiting would never end on the one
    // thread, so one of them is written out by its owner and taken.
    for (DbPoolBuffer& b : s_pool) {
      if (&b == m_pWriteBuf) continue;
      if (b.owner) b.owner->WriteOutBuffer();
      break;
    }
  }
}

void CDbBufferedStream::DropReadBuffer() {
  if (m_pReadBuf) {
    m_pReadBuf->inUse = false;
    m_pReadBuf->owner = nullptr;
    m_pReadBuf = nullptr;
  }
}

void CDbBufferedStream::WriteOutBuffer() {
  DbPoolBuffer* b = m_pWriteBuf;
  if (!b) return;
  DWORD n = b->pos;
  // Release first so a failure cannot leave the pool blocked.
  m_pWriteBuf = nullptr;
  b->inUse = false;
  b->owner = nullptr;
  b->pos = 0;
  // The mark already lies past the pending bytes: with 24 pending and the mark at 1048, they go to
  // 1024.
  if (n) RawWriteAt(m_dwMark - n, b->data, n);
}

void CDbBufferedStream::Flush(BOOL hard) {
  DropReadBuffer();
  WriteOutBuffer();
}

void CDbBufferedStream::SetMark(DWORD mark) {
  DropReadBuffer();
  WriteOutBuffer();
  m_dwMark = mark;
}

void CDbBufferedStream::ReadChunk(void* buffer, DWORD n, DbTag) {
  BYTE* out = static_cast<BYTE*>(buffer);
  if (!m_pReadBuf || m_pReadBuf->pos >= DB_BUFFER_SIZE) {
    ReadRaw(out, n);
    m_dwMark += n;
    return;
  }
  DWORD avail = DB_BUFFER_SIZE - m_pReadBuf->pos;
  DWORD k = std::min(avail, n);
  memcpy(out, m_pReadBuf->data + m_pReadBuf->pos, k);
  m_dwMark += k;
  // The buffer ends inside this chunk, so the rest is read directly.
  if (k < n) {
    DropReadBuffer();
    ReadRaw(out + k, n - k);
    m_dwMark += n - k;
  } else if (k < avail) {
    m_pReadBuf->pos += k;
  } else {
    DropReadBuffer();
  }
}

void CDbBufferedStream::WriteChunk(const void* data, DWORD n, DbTag) {
  if (m_bReadOnly) DbThrowFile(5);
  if (!m_pWriteBuf) m_pWriteBuf = TakeBuffer(1);
  // A chunk that would exactly fill the buffer also forces it out: at pos 1000, 24 bytes start a
  // fresh buffer. Chunks of a full buffer or more bypass it.
  if (n >= DB_BUFFER_SIZE - m_pWriteBuf->pos) {
    WriteOutBuffer();
    if (n < DB_BUFFER_SIZE) {
      m_pWriteBuf = TakeBuffer(1);
      memcpy(m_pWriteBuf->data, data, n);
      m_pWriteBuf->pos = n;
    } else {
      RawWriteAt(m_dwMark, data, n);
    }
  } else {
    memcpy(m_pWriteBuf->data + m_pWriteBuf->pos, data, n);
    m_pWriteBuf->pos += n;
  }
  m_dwMark += n;
}

void CDbBufferedStream::ReadObject(CDbPersist* object, DbTag) {
  SetMark(object->m_dwMark);
  FillReadBuffer(RecordBufferLength(object));
}

DWORD CDbBufferedStream::RecordBufferLength(CDbPersist* object) {
  DWORD length;
  {
    // The record's length depends on the format version, so it is asked under the file's read
    // format.
    DbFormatScope scope(m_pReadFormat);
    length = object->GetFileLength();
  }
  return std::min(length, DB_BUFFER_SIZE);
}

void CDbBufferedStream::FillReadBuffer(DWORD k) {
  if (!k) return;
  DbPoolBuffer* b = TakeBuffer(0);
  m_pReadBuf = b;
  DWORD saved = m_dwMark;
  try {
    ReadRaw(b->data + DB_BUFFER_SIZE - k, k);
  } catch (...) {
    DropReadBuffer();
    throw;
  }
  m_dwMark = saved;
  // Right-aligned: a 40-byte record starts at pos 984.
  b->pos = DB_BUFFER_SIZE - k;
}

void CDbBufferedStream::WriteObject(CDbPersist* object, DbTag) { SetMark(object->m_dwMark); }
