// CArchive: buffering, the little-endian value encodings, strings, counts
// and the class and object tags of the persistent layout (see Archive.h).
#include "platform/afx/core/Archive.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/core/Exception.h"
#include "platform/afx/core/File.h"

namespace {
// Moves values, strings and object graphs between memory and a CFile through one buffer. Storing
// fills the buffer up to m_nBufCur and Flush writes it out; loading consumes the bytes from
// m_nBufCur up to m_nBufMax and refills from the file. Classes and objects share one numbering,
// and each is written in full once and by its number afterwards, so loading must register them in
// the same order as storing did. Close flushes and lets go of the file, while Abort drops what is
// buffered.
constexpr int kMinBufferSize = 128;
// Strings are read in pieces of this size, so a damaged length prefix costs
// no more memory than the bytes that are really there.
constexpr UINT kStringChunk = 64 * 1024;
// CString holds at most this many characters.
constexpr DWORD kMaxStringLength = 0x7FFFFFF0u;

// Windows-1252 bytes 0x80 to 0x9F and the UTF-16 characters they stand for.
struct HighCharacter {
  WORD wch;
  BYTE by;
};
constexpr HighCharacter kWin1252High[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
    // The five bytes Windows-1252 leaves undefined travel as themselves.
    {0x0081, 0x81}, {0x008D, 0x8D}, {0x008F, 0x8F}, {0x0090, 0x90}, {0x009D, 0x9D},
};

// ASCII and 0xA0 to 0xFF have the same value in both sets; the rest is looked up. U+20AC gives
// 0x80, and a character with no counterpart, such as U+4E2D, gives '?'.
char Win1252FromUtf16(WORD wch) {
  if (wch < 0x80 || (wch >= 0xA0 && wch <= 0xFF)) return static_cast<char>(wch);
  for (const HighCharacter& h : kWin1252High) {
    if (h.wch == wch) return static_cast<char>(h.by);
  }
  return '?';
}

// Works by shifting, so the stored bytes do not depend on the machine's byte order: the WORD
// 0x1234 becomes 34 12. T has to be unsigned for the shifts to be plain.
template <typename T>
void StoreLittleEndian(BYTE* p, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) {
    p[i] = static_cast<BYTE>(value & 0xFF);
    value = static_cast<T>(value >> 8);
  }
}

// Goes from the last byte to the first, so that the first ends up lowest: 34 12 gives 0x12, then
// 0x1234.
template <typename T>
T LoadLittleEndian(const BYTE* p) {
  T value = 0;
  for (size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | p[i]);
  return value;
}
}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pDocument(nullptr), m_pFile(pFile), m_nMode(nMode) {
  // The minimum also covers callers that pass 0 or a negative size.
  m_buffer.resize(static_cast<size_t>(std::max(nBufSize, kMinBufferSize)));
  // With index 0 taken, the first class or object loaded becomes entry 1.
  m_loadArray.push_back(LoadEntry{nullptr, false, 0});  // entry 0: the null object
}

// An exception must not leave a destructor, so a failed write is swallowed here; call Close first
// to learn of it. With bNoFlushOnDelete set, buffered data is dropped.
CArchive::~CArchive() {
  if (m_bClosed || m_pFile == nullptr) return;
  if ((m_nMode & bNoFlushOnDelete) == 0) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  Abort();
}

void CArchive::ThrowArchive(int cause) const {
  CString strName;
  if (m_pFile != nullptr) strName = m_pFile->GetFilePath();
  AfxThrowArchiveException(cause, strName);
}

void CArchive::CheckLoading() const {
  if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
  if (m_bClosed || m_pFile == nullptr) ThrowArchive(CArchiveException::generic);
}

void CArchive::CheckStoring() const {
  if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
  if (m_bClosed || m_pFile == nullptr) ThrowArchive(CArchiveException::generic);
}

// Can be asked once per object: the value is reset to -1 on reading, and a second call answers
// that.
UINT CArchive::GetObjectSchema() {
  const UINT nResult = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return nResult;
}

// Guarantees nBytes contiguous bytes at m_nBufCur or throws. With 3 unread bytes and 8 wanted, the
// 3 move to the front and reading continues behind them.
void CArchive::FillBuffer(UINT nBytes) {
  CheckLoading();
  if (m_nBufMax - m_nBufCur >= nBytes) return;
  // Keep the unread bytes at the front, then read until enough are there.
  const UINT nUnread = m_nBufMax - m_nBufCur;
  std::memmove(m_buffer.data(), m_buffer.data() + m_nBufCur, nUnread);
  m_nBufCur = 0;
  m_nBufMax = nUnread;
  if (nBytes > m_buffer.size()) m_buffer.resize(nBytes);
  // A file may deliver less than asked for, so one read is not enough; a read of 0 bytes is the
  // end of the file.
  while (m_nBufMax < nBytes) {
    const UINT nRead = m_pFile->Read(m_buffer.data() + m_nBufMax, static_cast<UINT>(m_buffer.size()) - m_nBufMax);
    if (nRead == 0) ThrowArchive(CArchiveException::endOfFile);
    m_nBufMax += nRead;
  }
}

// Unlike ReadExactly, this answers a short count at the end of the file and does not throw, so
// callers must compare the result.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  BYTE* pOut = static_cast<BYTE*>(lpBuf);
  UINT nDone = 0;
  while (nDone < nMax) {
    if (m_nBufCur == m_nBufMax) {
      const UINT nLeft = nMax - nDone;
      // Reached only when the buffer is empty, so the bytes read past it are the next ones in
      // order.
      if (nLeft >= m_buffer.size()) {
        // Large reads go straight to the caller's memory.
        const UINT nRead = m_pFile->Read(pOut + nDone, nLeft);
        if (nRead == 0) break;
        nDone += nRead;
        continue;
      }
      m_nBufCur = 0;
      m_nBufMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
      if (m_nBufMax == 0) break;
    }
    const UINT nCopy = std::min(nMax - nDone, m_nBufMax - m_nBufCur);
    std::memcpy(pOut + nDone, m_buffer.data() + m_nBufCur, nCopy);
    m_nBufCur += nCopy;
    nDone += nCopy;
  }
  return nDone;
}

void CArchive::ReadExactly(void* p, UINT n) {
  FillBuffer(n);
  std::memcpy(p, m_buffer.data() + m_nBufCur, n);
  m_nBufCur += n;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckStoring();
  const BYTE* pIn = static_cast<const BYTE*>(lpBuf);
  const UINT nSize = static_cast<UINT>(m_buffer.size());
  // Data at least as large as the buffer bypasses it; what is already buffered must go out first
  // to keep the order.
  if (nMax >= nSize) {
    Flush();
    m_pFile->Write(pIn, nMax);
    return;
  }
  // With a 128-byte buffer holding 100, 28 more bytes fit exactly, while 40 more cause a flush and
  // then start at the front.
  if (m_nBufCur + nMax > nSize) Flush();
  std::memcpy(m_buffer.data() + m_nBufCur, pIn, nMax);
  m_nBufCur += nMax;
}

// Afterwards the file position agrees with the archive's, so the CFile can be used directly in
// between.
void CArchive::Flush() {
  if (m_bClosed || m_pFile == nullptr) return;
  if (IsStoring()) {
    if (m_nBufCur != 0) {
      const UINT nCount = m_nBufCur;
      // Reset before writing, so that if Write throws, a later Close or the destructor does not
      // send the same bytes again.
      m_nBufCur = 0;
      m_pFile->Write(m_buffer.data(), nCount);
    }
  } else if (m_nBufMax != m_nBufCur) {
    // Gives back what was read ahead: with 128 bytes buffered and 28 used, the file moves back
    // 100. The cast comes before the minus so that the offset is signed.
    m_pFile->Seek(-static_cast<LONG>(m_nBufMax - m_nBufCur), CFile::current);
    m_nBufCur = m_nBufMax = 0;
  }
}

// If Flush throws, the archive stays open and the destructor can still act on it. The CFile is let
// go, not closed.
void CArchive::Close() {
  if (m_bClosed) return;
  Flush();
  m_bClosed = true;
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_bClosed = true;
  m_pFile = nullptr;
  m_nBufCur = m_nBufMax = 0;
}

// Writes the bare characters, without length or terminator; a caller that wants lines for
// ReadString adds the newline.
void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz != nullptr) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// The answer tells an empty line (TRUE, empty string) from the end of the file (FALSE). The
// newline is dropped along with one carriage return before it.
BOOL CArchive::ReadString(CString& rString) {
  rString.Empty();
  CString strLine;
  BOOL bAny = FALSE;
  for (;;) {
    char ch = 0;
    if (Read(&ch, 1) != 1) break;
    bAny = TRUE;
    if (ch == '\n') break;
    strLine += ch;
  }
  if (!strLine.IsEmpty() && strLine[strLine.GetLength() - 1] == '\r') strLine.Delete(strLine.GetLength() - 1);
  rString = std::move(strLine);
  return bAny;
}

// Keeps the newline, unlike the CString form: "ab\r\n" is stored as "ab\n". A line too long for
// the buffer continues in the next call; with nMax 4, "abcdef" gives "abc" first.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) return nullptr;
  UINT n = 0;
  BOOL bAny = FALSE;
  while (n + 1 < nMax) {
    char ch = 0;
    if (Read(&ch, 1) != 1) break;
    bAny = TRUE;
    if (ch == '\n') {
      if (n > 0 && lpsz[n - 1] == '\r') --n;
      lpsz[n++] = '\n';
      break;
    }
    lpsz[n++] = ch;
  }
  lpsz[n] = '\0';
  return bAny ? lpsz : nullptr;
}

CArchive& CArchive::operator<<(BYTE by) {
  Write(&by, 1);
  return *this;
}
CArchive& CArchive::operator<<(WORD w) {
  BYTE b[2];
  StoreLittleEndian(b, w);
  Write(b, sizeof b);
  return *this;
}
CArchive& CArchive::operator<<(LONG l) { return *this << static_cast<DWORD>(l); }
CArchive& CArchive::operator<<(DWORD dw) {
  BYTE b[4];
  StoreLittleEndian(b, dw);
  Write(b, sizeof b);
  return *this;
}
// The bit pattern travels as an integer, so the value comes back exactly and shares the DWORD byte
// order.
CArchive& CArchive::operator<<(float f) {
  DWORD dw;
  static_assert(sizeof dw == sizeof f);
  std::memcpy(&dw, &f, sizeof dw);
  return *this << dw;
}
CArchive& CArchive::operator<<(double d) {
  uint64_t u;
  static_assert(sizeof u == sizeof d);
  std::memcpy(&u, &d, sizeof u);
  BYTE b[8];
  StoreLittleEndian(b, u);
  Write(b, sizeof b);
  return *this;
}

CArchive& CArchive::operator>>(BYTE& by) {
  ReadExactly(&by, 1);
  return *this;
}
CArchive& CArchive::operator>>(WORD& w) {
  BYTE b[2];
  ReadExactly(b, sizeof b);
  w = LoadLittleEndian<WORD>(b);
  return *this;
}
CArchive& CArchive::operator>>(LONG& l) {
  DWORD dw = 0;
  *this >> dw;
  l = static_cast<LONG>(dw);
  return *this;
}
CArchive& CArchive::operator>>(DWORD& dw) {
  BYTE b[4];
  ReadExactly(b, sizeof b);
  dw = LoadLittleEndian<DWORD>(b);
  return *this;
}
CArchive& CArchive::operator>>(float& f) {
  DWORD dw = 0;
  *this >> dw;
  std::memcpy(&f, &dw, sizeof f);
  return *this;
}
CArchive& CArchive::operator>>(double& d) {
  BYTE b[8];
  ReadExactly(b, sizeof b);
  const uint64_t u = LoadLittleEndian<uint64_t>(b);
  std::memcpy(&d, &u, sizeof d);
  return *this;
}
CArchive& CArchive::operator>>(short& w) {
  WORD u = 0;
  *this >> u;
  w = static_cast<short>(u);
  return *this;
}
CArchive& CArchive::operator>>(char& ch) {
  BYTE by = 0;
  *this >> by;
  ch = static_cast<char>(by);
  return *this;
}

void CArchive::WriteCount(DWORD dwCount) {
  // 0xFFFF is the escape for the long form, so 65534 takes 2 bytes, while 65535 takes 6: FF FF and
  // then the DWORD.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    *this << static_cast<WORD>(0xFFFF) << dwCount;
  }
}

DWORD CArchive::ReadCount() {
  WORD wCount = 0;
  *this >> wCount;
  if (wCount != 0xFFFF) return wCount;
  DWORD dwCount = 0;
  *this >> dwCount;
  return dwCount;
}

void CArchive::WriteStringLength(DWORD nLength) {
  // The word 0xFFFE is left out of the middle form because ReadStringLength takes it as the wide
  // marker. 254 takes 1 byte, 255 is written as FF FF 00, and 65534 needs the 7-byte form.
  if (nLength < 0xFF) {
    *this << static_cast<BYTE>(nLength);
  } else if (nLength < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(nLength);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << nLength;
  }
}

DWORD CArchive::ReadStringLength(BOOL* pbWide) {
  *pbWide = FALSE;
  // The wide marker may come once, before the real length.
  for (int nPass = 0; nPass < 2; ++nPass) {
    // The bytes FF FE FF set the wide flag and start a second pass for the length, so a following
    // 05 means five UTF-16 characters.
    BYTE bLen = 0;
    *this >> bLen;
    if (bLen < 0xFF) return bLen;
    WORD wLen = 0;
    *this >> wLen;
    if (wLen < 0xFFFE) return wLen;
    if (wLen == 0xFFFF) {
      DWORD dwLen = 0;
      *this >> dwLen;
      return dwLen;
    }
    if (*pbWide) break;  // a second marker: damaged
    *pbWide = TRUE;
  }
  ThrowArchive(CArchiveException::badIndex);
  return 0;
}

CArchive& operator<<(CArchive& ar, const CString& string) {
  ar.WriteStringLength(static_cast<DWORD>(string.GetLength()));
  ar.Write(static_cast<LPCTSTR>(string), static_cast<UINT>(string.GetLength()));
  return ar;
}

// The length counts characters, so wide text takes two bytes for each. The result is built in a
// local string, and a failure part way leaves the caller's string untouched.
CArchive& operator>>(CArchive& ar, CString& string) {
  BOOL bWide = FALSE;
  const DWORD nLength = ar.ReadStringLength(&bWide);
  // Also keeps the conversions to int below from going negative.
  if (nLength > kMaxStringLength) AfxThrowMemoryException();
  CString strResult;
  DWORD nDone = 0;
  while (nDone < nLength) {
    const UINT nChunk = static_cast<UINT>(std::min<DWORD>(nLength - nDone, kStringChunk));
    // Fetched anew for each piece, because growing the string can move its buffer. A length of
    // 150000 is read as 65536, 65536 and 18928.
    LPTSTR p = strResult.GetBufferSetLength(static_cast<int>(nDone + nChunk)) + nDone;
    if (!bWide) {
      if (ar.Read(p, nChunk) != nChunk) AfxThrowArchiveException(CArchiveException::endOfFile);
    } else {
      for (UINT i = 0; i < nChunk; ++i) {
        WORD wch = 0;
        ar >> wch;
        p[i] = Win1252FromUtf16(wch);
      }
    }
    nDone += nChunk;
  }
  string = std::move(strResult);
  return ar;
}

// ---- Classes and objects ----

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  if (pClassRef == nullptr || pClassRef->m_wSchema == AFX_NO_SCHEMA) ThrowArchive(CArchiveException::badClass);
  auto it = m_storeMap.find(pClassRef);
  if (it != m_storeMap.end()) {
    // A class already stored is written as its number with the class flag set. Numbers too large
    // for the one-word form follow wBigObjectTag as a DWORD.
    const DWORD nClassIndex = it->second;
    if (nClassIndex < wBigObjectTag) {
      *this << static_cast<WORD>(wClassTag | nClassIndex);
    } else {
      *this << wBigObjectTag << (dwBigClassTag | nClassIndex);
    }
    return;
  }
  if (m_nMapCount >= nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
  *this << wNewClassTag;
  pClassRef->Store(*this);
  m_storeMap[pClassRef] = m_nMapCount++;
}

// Gives an object a number without writing or reading it, so that later references to it resolve.
// Call it at the same point when storing and loading, or the later numbers will no longer match.
void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    if (pOb != nullptr && m_storeMap.find(pOb) == m_storeMap.end()) {
      if (m_nMapCount >= nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
      m_storeMap[pOb] = m_nMapCount++;
    }
  } else {
    m_loadArray.push_back(LoadEntry{const_cast<CObject*>(pOb), false, 0});
    ++m_nMapCount;
  }
}

// The identity of pointers is kept: an object reached twice is serialized once, and the second
// time just its number is written.
void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (pOb == nullptr) {
    *this << wNullTag;
    return;
  }
  auto it = m_storeMap.find(pOb);
  if (it != m_storeMap.end()) {
    const DWORD nObIndex = it->second;
    if (nObIndex < wBigObjectTag) {
      *this << static_cast<WORD>(nObIndex);
    } else {
      *this << wBigObjectTag << nObIndex;
    }
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  if (m_nMapCount >= nMaxMapCount) ThrowArchive(CArchiveException::badIndex);
  // Registered before Serialize so that an object that refers back to itself, directly or through
  // others, finds its number and the recursion ends.
  m_storeMap[pOb] = m_nMapCount++;
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckLoading();
  WORD wTag = 0;
  *this >> wTag;
  DWORD obTag;
  if (wTag == wBigObjectTag) {
    *this >> obTag;
  } else {
    // Brings the one-word form into the layout of the long one by moving the class flag up 16
    // bits, so the code below tests a single flag.
    obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag & 0xFFFF);
  }

  if ((obTag & dwBigClassTag) == 0) {
    // An object tag (or null) where a class may stand.
    if (pObTag == nullptr) ThrowArchive(CArchiveException::badIndex);
    *pObTag = obTag;
    return nullptr;
  }

  CRuntimeClass* pClassRef = nullptr;
  UINT nSchema = 0;
  if (wTag == wNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (pClassRef == nullptr || pClassRef->m_wSchema == AFX_NO_SCHEMA) ThrowArchive(CArchiveException::badClass);
    // A class without VERSIONABLE_SCHEMA must match the stored number exactly. A versionable one
    // accepts a different number and can ask GetObjectSchema which layout to read.
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && (pClassRef->m_wSchema & VERSIONABLE_SCHEMA) == 0) {
      ThrowArchive(CArchiveException::badSchema);
    }
    // Takes its entry before the object that follows, as WriteClass does when storing. The schema
    // is kept because later references carry only the number.
    m_loadArray.push_back(LoadEntry{pClassRef, true, nSchema});
    ++m_nMapCount;
  } else {
    const DWORD nClassIndex = obTag & ~dwBigClassTag;
    // The index comes from the file, so it is checked before use. The bClass test matters because
    // entries hold untyped pointers and the cast below is right only for a class.
    if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || !m_loadArray[nClassIndex].bClass) {
      ThrowArchive(CArchiveException::badIndex);
    }
    pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nClassIndex].pointer);
    nSchema = m_loadArray[nClassIndex].nSchema;
  }

  if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested)) {
    ThrowArchive(CArchiveException::badClass);
  }
  if (pSchema != nullptr) *pSchema = nSchema;
  if (pObTag != nullptr) *pObTag = obTag;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    // The schema read is what the caller's GetObjectSchema will answer.
    UINT nSchema = 0;
    ReadClass(pClassRef, &nSchema);
    m_nObjectSchema = nSchema;
  }
}

// Answers either a new object or, for a stored number, the pointer handed out before, so several
// results can be the same object. Within a cycle that object may still be loading.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

  if (pClassRef == nullptr) {
    // A reference to an object read before (or null).
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].bClass) ThrowArchive(CArchiveException::badIndex);
    CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].pointer);
    if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested)) {
      ThrowArchive(CArchiveException::badClass);
    }
    return pOb;
  }

  CObject* pOb = pClassRef->CreateObject();
  if (pOb == nullptr) ThrowArchive(CArchiveException::badClass);
  // Nested objects append entries of their own during Serialize, so the position is remembered for
  // the cleanup.
  const size_t nEntry = m_loadArray.size();
  m_loadArray.push_back(LoadEntry{pOb, false, 0});
  ++m_nMapCount;
  // Objects read inside Serialize set their own schema; saving and restoring it gives the
  // enclosing object its value back.
  const UINT nSchemaBefore = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // The half-read object belongs to no one yet: free it, and make later
    // references to its entry read as null.
    m_loadArray[nEntry].pointer = nullptr;
    delete pOb;
    m_nObjectSchema = nSchemaBefore;
    throw;
  }
  m_nObjectSchema = nSchemaBefore;
  return pOb;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
  ar.WriteObject(pOb);
  return ar;
}

// Null as the requested class turns the type check off, so any serializable class is accepted and
// the caller has to check what arrived.
CArchive& operator>>(CArchive& ar, CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}
