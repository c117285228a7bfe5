// CMemFile: a file in memory that grows as it is written (in steps of
// nGrowBytes), for archives that never touch the disk. A buffer given to
// the constructor or to Attach is used in place; with nGrowBytes 0 it cannot
// grow (writing past it throws CMemoryException) and its whole size is the
// file's content. Detach hands the buffer back to the caller (to be freed
// with free() when the file allocated it).
#pragma once

#include "platform/afx/core/File.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  BYTE* Detach();

  DWORD GetPosition() const override;
  LONG Seek(LONG lOff, UINT nFrom) override;
  void SetLength(DWORD dwNewLen) override;
  DWORD GetLength() const override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  // Locking has no meaning in memory: CNotSupportedException.
  void LockRange(DWORD dwPos, DWORD dwCount) override;
  void UnlockRange(DWORD dwPos, DWORD dwCount) override;
  void Flush() override;
  void Close() override;
  void Abort() override;

 private:
  void GrowFile(DWORD dwNewLen);
  void FreeBuffer();

  UINT m_nGrowBytes;
  DWORD m_nPosition = 0;
  DWORD m_nBufferSize = 0;
  DWORD m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;  // the buffer was allocated here
};
