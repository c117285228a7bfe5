// CMemFile: a growing file in memory.
#include "platform/afx/core/MemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/afx/core/Exception.h"

// Keeps a file's content in one memory block, with the kernel handle of the base class left
// unused. Write and SetLength call GrowFile for room before they touch the block, and m_nFileSize
// never exceeds m_nBufferSize. The position may lie past the end until a write fills the gap.
// m_bAutoDelete tells whether the block belongs to the file, and so whether it may be resized and
// freed.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { FreeBuffer(); }

void CMemFile::FreeBuffer() {
  if (m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  m_nPosition = 0;
  // Leaves an empty file that owns whatever it allocates next. m_nGrowBytes is kept, so the file
  // can be written again if it could grow before.
  m_bAutoDelete = TRUE;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  FreeBuffer();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = lpBuffer != nullptr ? nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
  // A 100-byte buffer with nGrowBytes 0 is a file of length 100; with 16 it is an empty file with
  // room for 100 bytes. Neither can grow beyond the buffer, because GrowFile refuses one it
  // doesn't own.
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* lpBuffer = m_lpBuffer;
  // Cleared first so that FreeBuffer has nothing to free. The length is reset too, so ask
  // GetLength before detaching.
  m_lpBuffer = nullptr;
  m_bAutoDelete = TRUE;
  FreeBuffer();
  return lpBuffer;
}

// Makes room only; the callers set m_nFileSize. With steps of 1024, an empty file needing 3000
// bytes gets 3072, and needing 5000 later goes through 4608 to 6912.
void CMemFile::GrowFile(DWORD dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0 || !m_bAutoDelete) AfxThrowMemoryException();
  // Grow by whole steps of nGrowBytes, and at least geometrically so that
  // many small writes stay linear.
  unsigned long long nNew = m_nBufferSize;
  while (nNew < dwNewLen) nNew += std::max<unsigned long long>(m_nGrowBytes, nNew / 2);
  if (nNew > 0xFFFFFFFFull) nNew = 0xFFFFFFFFull;
  BYTE* lpNew = static_cast<BYTE*>(std::realloc(m_lpBuffer, static_cast<size_t>(nNew)));
  if (lpNew == nullptr) AfxThrowMemoryException();
  // Stored only after success: a failed realloc leaves the old block valid, and the content
  // survives the exception.
  m_lpBuffer = lpNew;
  m_nBufferSize = static_cast<DWORD>(nNew);
}

DWORD CMemFile::GetPosition() const { return m_nPosition; }

LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
  long long lNew = 0;
  switch (nFrom) {
    case begin:
      lNew = lOff;
      break;
    case current:
      lNew = static_cast<long long>(m_nPosition) + lOff;
      break;
    case end:
      lNew = static_cast<long long>(m_nFileSize) + lOff;
      break;
    default:
      AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
  }
  // The result must fit a LONG. A position past the end is accepted and changes no length.
  if (lNew < 0 || lNew > 0x7FFFFFFF) {
    AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
  }
  m_nPosition = static_cast<DWORD>(lNew);
  return static_cast<LONG>(lNew);
}

void CMemFile::SetLength(DWORD dwNewLen) {
  GrowFile(dwNewLen);
  // Room gained from realloc or left by an earlier shortening may hold old bytes, so it is
  // cleared.
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
  m_nFileSize = dwNewLen;
  if (m_nPosition > dwNewLen) m_nPosition = dwNewLen;
}

DWORD CMemFile::GetLength() const { return m_nFileSize; }

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // This test also keeps the subtraction below from wrapping when the position is past the end.
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  const UINT nRead = std::min<DWORD>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
  m_nPosition += nRead;
  return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  const unsigned long long nEnd = static_cast<unsigned long long>(m_nPosition) + nCount;
  if (nEnd > 0xFFFFFFFFull) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
  // May move the block, so lpBuf must not point into it.
  GrowFile(static_cast<DWORD>(nEnd));
  // A write after a seek past the end fills the gap with zeros.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = static_cast<DWORD>(nEnd);
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::LockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }

void CMemFile::UnlockRange(DWORD, DWORD) { AfxThrowNotSupportedException(); }

void CMemFile::Flush() {}

// Discards the content; Detach first to keep it.
void CMemFile::Close() { FreeBuffer(); }

void CMemFile::Abort() { Close(); }
