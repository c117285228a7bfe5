// CStdioFile: a buffered CFile for text. In text mode (the default; typeBinary
// turns it off) a line feed is written as CR LF, and on reading CR LF and a
// lone LF both come back as a line feed, while Ctrl-Z (0x1A) ends the text.
// Positions (GetPosition, Seek) count the bytes in the file.
#pragma once

#include <vector>

#include "platform/afx/core/File.h"

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  CStdioFile();
  CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~CStdioFile() override;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Writes the text (line feeds as CR LF in text mode).
  virtual void WriteString(LPCTSTR lpsz);
  // Reads at most nMax - 1 characters, through the next line feed (kept);
  // null at the end with nothing read.
  virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  // Reads the next line without its line feed; FALSE at the end with
  // nothing read.
  virtual BOOL ReadString(CString& rString);

  DWORD GetPosition() const override;
  LONG Seek(LONG lOff, UINT nFrom) override;
  void SetLength(DWORD dwNewLen) override;
  DWORD GetLength() const override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void LockRange(DWORD dwPos, DWORD dwCount) override;
  void UnlockRange(DWORD dwPos, DWORD dwCount) override;
  void Flush() override;
  void Close() override;
  void Abort() override;

  BOOL IsTextMode() const { return m_bText; }

 private:
  // Writes pending bytes and gives back bytes read ahead, so the kernel's
  // file position is the logical one.
  void Sync() const;
  // Next raw byte, or -1 at the end of the file.
  int NextRawByte();
  int PeekRawByte();
  void WriteRaw(const char* p, UINT n);

  static constexpr UINT kBufferSize = 4096;
  BOOL m_bText = TRUE;
  bool m_bEndOfText = false;  // Ctrl-Z met in text mode
  mutable std::vector<char> m_readBuffer;
  mutable UINT m_nReadPos = 0;
  mutable std::vector<char> m_writeBuffer;
};
