// CStdioFile: buffering and the text-mode translation of line ends.
#include "platform/afx/core/StdioFile.h"

#include <cstring>

#include "platform/afx/core/Exception.h"

// Puts one layer of buffering between callers and CFile, and in text mode translates line ends on
// the way through. Reads draw raw bytes from a read-ahead buffer, while writes gather in a second
// buffer; the two share one file position, so at most one may hold live bytes. Sync restores the
// kernel's position by writing out or seeking back, and it must run before any CFile operation
// that depends on position, length or contents.
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {
constexpr char kCtrlZ = 0x1A;
}

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Close is called here while the object is still a CStdioFile. A CException is deleted and turned
// into Abort, since it must not leave a destructor.
CStdioFile::~CStdioFile() {
  // CFile's destructor would call its own Close and lose the buffered text.
  if (m_hFile != hFileNull && m_bCloseOnDelete) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
      Abort();
    }
  }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_bText = (nOpenFlags & typeBinary) == 0;
  m_bEndOfText = false;
  m_readBuffer.clear();
  m_nReadPos = 0;
  m_writeBuffer.clear();
  return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

// The pending bytes are swapped out before the write, so a write that throws does not leave them
// to be written again. Read-ahead is undone by a relative seek: with 4096 bytes buffered and 100
// consumed, the file moves back 3996.
void CStdioFile::Sync() const {
  CStdioFile* self = const_cast<CStdioFile*>(this);
  if (!m_writeBuffer.empty()) {
    std::vector<char> pending;
    pending.swap(m_writeBuffer);
    self->CFile::Write(pending.data(), static_cast<UINT>(pending.size()));
  }
  if (m_nReadPos < m_readBuffer.size()) {
    const LONG lBack = static_cast<LONG>(m_readBuffer.size() - m_nReadPos);
    m_readBuffer.clear();
    m_nReadPos = 0;
    self->CFile::Seek(-lBack, current);
  } else {
    m_readBuffer.clear();
    m_nReadPos = 0;
  }
}

int CStdioFile::PeekRawByte() {
  if (m_nReadPos >= m_readBuffer.size()) {
    if (!m_writeBuffer.empty()) Sync();
    m_readBuffer.resize(kBufferSize);
    m_nReadPos = 0;
    const UINT n = CFile::Read(m_readBuffer.data(), kBufferSize);
    m_readBuffer.resize(n);
    if (n == 0) return -1;
  }
  // Going through unsigned char keeps byte 0xFF as 255, distinct from the -1 that marks the end.
  return static_cast<unsigned char>(m_readBuffer[m_nReadPos]);
}

int CStdioFile::NextRawByte() {
  const int ch = PeekRawByte();
  if (ch >= 0) ++m_nReadPos;
  return ch;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  char* pOut = static_cast<char*>(lpBuf);
  UINT nDone = 0;
  if (!m_writeBuffer.empty()) Sync();
  while (nDone < nCount) {
    if (m_bEndOfText) break;
    int ch = NextRawByte();
    if (ch < 0) break;
    if (m_bText) {
      if (ch == kCtrlZ) {
        // Give the Ctrl-Z back so the position stays on it.
        --m_nReadPos;
        // Later reads return nothing until Seek clears this flag.
        m_bEndOfText = true;
        break;
      }
      // Only a CR directly before LF is dropped, so CR CR LF reads as CR, LF. The peek may refill
      // the buffer, which is harmless as the CR is already consumed.
      if (ch == '\r' && PeekRawByte() == '\n') ch = NextRawByte();
    }
    pOut[nDone++] = static_cast<char>(ch);
  }
  return nDone;
}

void CStdioFile::WriteRaw(const char* p, UINT n) {
  // Read-ahead must be given back first, or the new bytes would land past the caller's position.
  if (m_nReadPos < m_readBuffer.size() || !m_readBuffer.empty()) Sync();
  m_writeBuffer.insert(m_writeBuffer.end(), p, p + n);
  if (m_writeBuffer.size() >= kBufferSize) Sync();
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  const char* p = static_cast<const char*>(lpBuf);
  if (!m_bText) {
    WriteRaw(p, nCount);
    return;
  }
  // Runs between line feeds are copied whole: "ab\ncd" goes out as "ab", CR LF, "cd", 6 bytes for
  // 5.
  UINT nStart = 0;
  for (UINT i = 0; i < nCount; ++i) {
    if (p[i] == '\n') {
      WriteRaw(p + nStart, i - nStart);
      WriteRaw("\r\n", 2);
      nStart = i + 1;
    }
  }
  WriteRaw(p + nStart, nCount - nStart);
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (lpsz != nullptr) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// With nMax 1 there is room only for the terminator, so the result is null and nothing is read.
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < nMax) {
    char ch = 0;
    if (Read(&ch, 1) != 1) break;
    lpsz[n++] = ch;
    if (ch == '\n') break;
  }
  lpsz[n] = '\0';
  return n == 0 ? nullptr : lpsz;
}

// An empty line gives TRUE with an empty string; at the end rString is emptied as well.
BOOL CStdioFile::ReadString(CString& rString) {
  CString strLine;
  BOOL bAny = FALSE;
  for (;;) {
    char ch = 0;
    if (Read(&ch, 1) != 1) break;
    bAny = TRUE;
    if (ch == '\n') break;
    strLine += ch;
  }
  rString = std::move(strLine);
  return bAny;
}

DWORD CStdioFile::GetPosition() const {
  Sync();
  return CFile::GetPosition();
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom) {
  Sync();
  m_bEndOfText = false;
  return CFile::Seek(lOff, nFrom);
}

void CStdioFile::SetLength(DWORD dwNewLen) {
  Sync();
  CFile::SetLength(dwNewLen);
}

DWORD CStdioFile::GetLength() const {
  Sync();
  return CFile::GetLength();
}

void CStdioFile::LockRange(DWORD dwPos, DWORD dwCount) {
  Sync();
  CFile::LockRange(dwPos, dwCount);
}

void CStdioFile::UnlockRange(DWORD dwPos, DWORD dwCount) {
  Sync();
  CFile::UnlockRange(dwPos, dwCount);
}

void CStdioFile::Flush() {
  Sync();
  CFile::Flush();
}

// If the last write fails, the file is still closed through Abort before the exception goes on to
// the caller.
void CStdioFile::Close() {
  if (m_hFile != hFileNull) {
    try {
      Sync();
    } catch (...) {
      Abort();
      throw;
    }
  }
  m_readBuffer.clear();
  m_nReadPos = 0;
  m_bEndOfText = false;
  CFile::Close();
}

// Buffered text is dropped, not written.
void CStdioFile::Abort() {
  m_writeBuffer.clear();
  m_readBuffer.clear();
  m_nReadPos = 0;
  m_bEndOfText = false;
  CFile::Abort();
}
