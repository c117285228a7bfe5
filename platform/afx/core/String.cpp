// CString: storage, searching, case mapping, trimming and formatting.
#include "platform/afx/core/String.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/afx/core/Exception.h"
#include "platform/win32/kernel/chars.h"

namespace {
// The longest text a CString holds.
constexpr size_t kMaxLength = 0x7FFFFFF0u;
// The text of every empty string; never written to.
char g_chNil[1] = {'\0'};

// The white space of the "C" locale, which is what trimming means here.
bool IsTrimSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int SafeLength(LPCTSTR lpsz) { return lpsz == nullptr ? 0 : static_cast<int>(std::strlen(lpsz)); }

// Resource numbers fit in 16 bits, so a pointer value such as 0x65 means string 101. Null is
// excluded and stays an ordinary empty string.
bool IsResourceId(LPCTSTR lpsz) { return lpsz != nullptr && (reinterpret_cast<uintptr_t>(lpsz) >> 16) == 0; }

// The "C" locale, for formatting that must not follow the process locale
// (the host toolkit sets the process locale from the environment).
locale_t CLocale() {
  // Created once, on first use, and kept for the life of the process.
  static locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return s_locale;
}
}  // namespace

// An allocated length of 0 marks the shared empty text, which must be neither freed nor written.
// Methods that modify the buffer test for this or do nothing when the length is 0. In both states
// m_pchData is non-null and zero-terminated.
CString::CString() : m_pchData(g_chNil), m_nDataLength(0), m_nAllocLength(0) {}

CString::CString(const CString& stringSrc) : CString() { AssignCopy(stringSrc.m_pchData, stringSrc.m_nDataLength); }

// Takes over the buffer and leaves the source as a valid empty string, so its destructor frees
// nothing.
CString::CString(CString&& stringSrc) noexcept
    : m_pchData(stringSrc.m_pchData), m_nDataLength(stringSrc.m_nDataLength), m_nAllocLength(stringSrc.m_nAllocLength) {
  stringSrc.m_pchData = g_chNil;
  stringSrc.m_nDataLength = 0;
  stringSrc.m_nAllocLength = 0;
}

// The result of LoadString is not reported: a missing resource leaves the string empty.
CString::CString(LPCTSTR lpsz) : CString() {
  if (IsResourceId(lpsz)) {
    LoadString(LOWORD(reinterpret_cast<uintptr_t>(lpsz)));
  } else {
    AssignCopy(lpsz, SafeLength(lpsz));
  }
}

// The source needs no terminator, and zero bytes within nLength are copied like any other.
CString::CString(LPCTSTR lpch, int nLength) : CString() {
  if (lpch != nullptr && nLength > 0) AssignCopy(lpch, nLength);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCTSTR>(psz)) {}

// AllocBuffer has already set the length and terminator, so only the characters remain to be
// filled in.
CString::CString(TCHAR ch, int nRepeat) : CString() {
  if (nRepeat > 0) {
    AllocBuffer(nRepeat);
    std::memset(m_pchData, ch, static_cast<size_t>(nRepeat));
  }
}

CString::~CString() { Release(); }

// Frees an owned buffer and returns to the shared empty text, so the object stays usable and a
// second call does nothing.
void CString::Release() {
  if (m_nAllocLength != 0) std::free(m_pchData);
  m_pchData = g_chNil;
  m_nDataLength = 0;
  m_nAllocLength = 0;
}

// The old text is gone before the new buffer is requested, so a failed allocation leaves an empty
// string. The nLen characters are uninitialized and the caller must fill them.
void CString::AllocBuffer(int nLen) {
  ASSERT(nLen >= 0);
  Release();
  if (nLen <= 0) return;
  if (static_cast<size_t>(nLen) > kMaxLength) AfxThrowMemoryException();
  char* p = static_cast<char*>(std::malloc(static_cast<size_t>(nLen) + 1));
  if (p == nullptr) AfxThrowMemoryException();
  p[nLen] = '\0';
  m_pchData = p;
  m_nDataLength = nLen;
  m_nAllocLength = nLen;
}

void CString::EnsureCapacity(int nLen) {
  if (nLen <= m_nAllocLength) return;
  // Grow geometrically so repeated appends stay linear.
  if (static_cast<unsigned>(nLen) > kMaxLength) AfxThrowMemoryException();
  // The new size is one and a half times the old, but at least what is asked: from 100, a need of
  // 101 gives 150 and a need of 400 gives 400. The check above keeps the lower bound of the clamp
  // from exceeding the upper.
  const size_t nNew = std::clamp<size_t>(static_cast<size_t>(m_nAllocLength) * 3 / 2, static_cast<size_t>(nLen), kMaxLength);
  char* p = static_cast<char*>(std::malloc(nNew + 1));
  if (p == nullptr) AfxThrowMemoryException();
  // The extra byte carries the terminator, also when the source is the shared empty text. The old
  // buffer is freed only after this copy, so a failed allocation leaves the string as it was.
  std::memcpy(p, m_pchData, static_cast<size_t>(m_nDataLength) + 1);
  if (m_nAllocLength != 0) std::free(m_pchData);
  m_pchData = p;
  m_nAllocLength = static_cast<int>(nNew);
}

// Replaces the text, reusing the present buffer when it is large enough. A length of 0 is handled
// before lpsz is looked at, so null is accepted with it. The overlap test must precede
// AllocBuffer, which frees the old text and with it a source that lies inside.
void CString::AssignCopy(LPCTSTR lpsz, int nLen) {
  if (nLen == 0) {
    Empty();
    return;
  }
  if (lpsz >= m_pchData && lpsz <= m_pchData + m_nDataLength) {
    // Assigning a part of ourselves: copy first.
    CString strCopy(lpsz, nLen);
    *this = std::move(strCopy);
    return;
  }
  if (nLen > m_nAllocLength) AllocBuffer(nLen);
  std::memcpy(m_pchData, lpsz, static_cast<size_t>(nLen));
  m_nDataLength = nLen;
  m_pchData[nLen] = '\0';
}

// Appending a string to itself needs the temporary copy because EnsureCapacity may free the buffer
// lpsz points into. The copy has its own buffer, so the inner call does not take this branch
// again.
void CString::AppendCopy(LPCTSTR lpsz, int nLen) {
  if (nLen <= 0) return;
  if (lpsz >= m_pchData && lpsz <= m_pchData + m_nDataLength) {
    CString strCopy(lpsz, nLen);
    AppendCopy(strCopy.m_pchData, nLen);
    return;
  }
  // Added as size_t, the two lengths cannot overflow int before they are compared with the limit.
  if (static_cast<size_t>(m_nDataLength) + static_cast<size_t>(nLen) > kMaxLength) AfxThrowMemoryException();
  EnsureCapacity(m_nDataLength + nLen);
  std::memcpy(m_pchData + m_nDataLength, lpsz, static_cast<size_t>(nLen));
  m_nDataLength += nLen;
  m_pchData[m_nDataLength] = '\0';
}

// The allocation is kept for reuse. The test keeps the shared empty text from being written; such
// a string is already empty.
void CString::Empty() {
  if (m_nAllocLength != 0) {
    m_nDataLength = 0;
    m_pchData[0] = '\0';
  }
}

// The terminator is not a valid index. Where ASSERT does not stop the program, an index out of
// range yields a zero character.
TCHAR CString::GetAt(int nIndex) const {
  ASSERT(nIndex >= 0 && nIndex < m_nDataLength);
  if (nIndex < 0 || nIndex >= m_nDataLength) return '\0';
  return m_pchData[nIndex];
}

// Storing a zero character does not shorten the string; m_nDataLength stays as it was.
void CString::SetAt(int nIndex, TCHAR ch) {
  ASSERT(nIndex >= 0 && nIndex < m_nDataLength);
  if (nIndex < 0 || nIndex >= m_nDataLength) return;
  m_pchData[nIndex] = ch;
}

CString& CString::operator=(const CString& stringSrc) {
  if (this != &stringSrc) AssignCopy(stringSrc.m_pchData, stringSrc.m_nDataLength);
  return *this;
}

// After Release this string is the empty text, so the swaps hand exactly that state to the source.
CString& CString::operator=(CString&& stringSrc) noexcept {
  if (this != &stringSrc) {
    Release();
    std::swap(m_pchData, stringSrc.m_pchData);
    std::swap(m_nDataLength, stringSrc.m_nDataLength);
    std::swap(m_nAllocLength, stringSrc.m_nAllocLength);
  }
  return *this;
}

// Unlike the constructor, assignment does not look for a resource number: the pointer is read as
// text, and null empties the string.
CString& CString::operator=(LPCTSTR lpsz) {
  AssignCopy(lpsz, SafeLength(lpsz));
  return *this;
}

CString& CString::operator=(const unsigned char* psz) { return *this = reinterpret_cast<LPCTSTR>(psz); }

// The length is 1 even for a zero character.
CString& CString::operator=(TCHAR ch) {
  AssignCopy(&ch, 1);
  return *this;
}

CString& CString::operator+=(const CString& string) {
  AppendCopy(string.m_pchData, string.m_nDataLength);
  return *this;
}

CString& CString::operator+=(LPCTSTR lpsz) {
  AppendCopy(lpsz, SafeLength(lpsz));
  return *this;
}

CString& CString::operator+=(TCHAR ch) {
  AppendCopy(&ch, 1);
  return *this;
}

// Each form copies the left operand and appends the right one, leaving both operands unchanged.
CString operator+(const CString& string1, const CString& string2) {
  CString s(string1);
  s += string2;
  return s;
}
CString operator+(const CString& string, TCHAR ch) {
  CString s(string);
  s += ch;
  return s;
}
CString operator+(TCHAR ch, const CString& string) {
  CString s(ch);
  s += string;
  return s;
}
CString operator+(const CString& string, LPCTSTR lpsz) {
  CString s(string);
  s += lpsz;
  return s;
}
CString operator+(LPCTSTR lpsz, const CString& string) {
  CString s(lpsz);
  s += string;
  return s;
}

// Null compares as the empty string. The comparison ends at the first zero byte, even if the
// stored length goes further.
int CString::Compare(LPCTSTR lpsz) const { return std::strcmp(m_pchData, lpsz != nullptr ? lpsz : ""); }

int CString::CompareNoCase(LPCTSTR lpsz) const { return Win1252CompareNoCase(m_pchData, lpsz != nullptr ? lpsz : ""); }

int CString::Collate(LPCTSTR lpsz) const { return Compare(lpsz); }

int CString::CollateNoCase(LPCTSTR lpsz) const { return CompareNoCase(lpsz); }

// A negative start counts as 0 before the subtraction, which therefore cannot overflow. A start
// past the end gives a negative count, which the other overload turns into 0.
CString CString::Mid(int nFirst) const { return Mid(nFirst, m_nDataLength - std::max(nFirst, 0)); }

// The start is clamped first because the limit for the count depends on it: Mid(3, 10) of "hello"
// becomes start 3, count 2, giving "lo".
CString CString::Mid(int nFirst, int nCount) const {
  nFirst = std::clamp(nFirst, 0, m_nDataLength);
  nCount = std::clamp(nCount, 0, m_nDataLength - nFirst);
  return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const { return CString(m_pchData, std::clamp(nCount, 0, m_nDataLength)); }

CString CString::Right(int nCount) const {
  nCount = std::clamp(nCount, 0, m_nDataLength);
  return CString(m_pchData + m_nDataLength - nCount, nCount);
}

// A null set is taken as empty: this method then returns an empty string, while SpanExcluding
// returns the text up to its first zero byte.
CString CString::SpanIncluding(LPCTSTR lpszCharSet) const {
  return Left(static_cast<int>(std::strspn(m_pchData, lpszCharSet != nullptr ? lpszCharSet : "")));
}

CString CString::SpanExcluding(LPCTSTR lpszCharSet) const {
  return Left(static_cast<int>(std::strcspn(m_pchData, lpszCharSet != nullptr ? lpszCharSet : "")));
}

void CString::MakeUpper() {
  for (int i = 0; i < m_nDataLength; ++i) {
    // The cast to unsigned char keeps characters from 0x80 up from reaching the mapping as
    // negative values where char is signed.
    m_pchData[i] = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(m_pchData[i])));
  }
}

void CString::MakeLower() {
  for (int i = 0; i < m_nDataLength; ++i) {
    m_pchData[i] = static_cast<char>(Win1252ToLower(static_cast<unsigned char>(m_pchData[i])));
  }
}

void CString::MakeReverse() { std::reverse(m_pchData, m_pchData + m_nDataLength); }

// Finds the new length first and then cuts once; Delete also places the terminator.
void CString::TrimRight() {
  int n = m_nDataLength;
  while (n > 0 && IsTrimSpace(static_cast<unsigned char>(m_pchData[n - 1]))) --n;
  if (n != m_nDataLength) Delete(n, m_nDataLength - n);
}

// Counts the leading white space and shifts the text once. With nothing to trim, Delete gets a
// count of 0 and changes nothing.
void CString::TrimLeft() {
  int n = 0;
  while (n < m_nDataLength && IsTrimSpace(static_cast<unsigned char>(m_pchData[n]))) ++n;
  Delete(0, n);
}

// A zero character makes an empty target set, so nothing is trimmed.
void CString::TrimRight(TCHAR chTarget) {
  const char sz[2] = {chTarget, '\0'};
  TrimRight(sz);
}

// Removes any trailing run of the listed characters, not the list as a word: "abcxyx" with targets
// "xy" becomes "abc". The separate zero test is needed because strchr also matches the terminator
// of the target list.
void CString::TrimRight(LPCTSTR lpszTargets) {
  if (lpszTargets == nullptr || *lpszTargets == '\0') return;
  int n = m_nDataLength;
  while (n > 0 && std::strchr(lpszTargets, m_pchData[n - 1]) != nullptr && m_pchData[n - 1] != '\0') --n;
  if (n != m_nDataLength) Delete(n, m_nDataLength - n);
}

void CString::TrimLeft(TCHAR chTarget) {
  const char sz[2] = {chTarget, '\0'};
  TrimLeft(sz);
}

void CString::TrimLeft(LPCTSTR lpszTargets) {
  if (lpszTargets == nullptr || *lpszTargets == '\0') return;
  int n = 0;
  while (n < m_nDataLength && m_pchData[n] != '\0' && std::strchr(lpszTargets, m_pchData[n]) != nullptr) ++n;
  Delete(0, n);
}

// The length cannot change, so the text is edited in place; the result is the number of characters
// changed.
int CString::Replace(TCHAR chOld, TCHAR chNew) {
  int nCount = 0;
  if (chOld == chNew) return 0;
  for (int i = 0; i < m_nDataLength; ++i) {
    if (m_pchData[i] == chOld) {
      m_pchData[i] = chNew;
      ++nCount;
    }
  }
  return nCount;
}

// Builds the result aside and moves it in at the end, so both arguments may point into this
// string. The search resumes after each match in the old text, so inserted text is not searched
// again: "aaa" with "a" replaced by "aa" gives six characters and returns 3. A null or empty
// lpszNew deletes the matches; a null or empty lpszOld changes nothing.
int CString::Replace(LPCTSTR lpszOld, LPCTSTR lpszNew) {
  const int nOldLen = SafeLength(lpszOld);
  if (nOldLen == 0) return 0;
  const int nNewLen = SafeLength(lpszNew);
  CString strResult;
  int nCount = 0;
  int nPos = 0;
  for (;;) {
    const int nFound = Find(lpszOld, nPos);
    if (nFound < 0) break;
    strResult.AppendCopy(m_pchData + nPos, nFound - nPos);
    strResult.AppendCopy(lpszNew, nNewLen);
    nPos = nFound + nOldLen;
    ++nCount;
  }
  // Without a match the string keeps its buffer and text.
  if (nCount == 0) return 0;
  strResult.AppendCopy(m_pchData + nPos, m_nDataLength - nPos);
  *this = std::move(strResult);
  return nCount;
}

// Compacts in place: nDest never passes i, so no unread character is overwritten. Removing 'a'
// from "banana" leaves "bnn" and returns 3.
int CString::Remove(TCHAR chRemove) {
  int nDest = 0;
  for (int i = 0; i < m_nDataLength; ++i) {
    if (m_pchData[i] != chRemove) m_pchData[nDest++] = m_pchData[i];
  }
  const int nRemoved = m_nDataLength - nDest;
  // Also keeps the shared empty text from being written, since nothing can be removed from it.
  if (nRemoved != 0) {
    m_nDataLength = nDest;
    m_pchData[nDest] = '\0';
  }
  return nRemoved;
}

// A zero character inserts nothing, because the overload called here measures its text up to the
// first zero byte.
int CString::Insert(int nIndex, TCHAR ch) {
  const char sz[2] = {ch, '\0'};
  CString strInsert(sz, 1);
  return Insert(nIndex, strInsert);
}

// A negative index inserts at the front and one past the end appends. The result is assembled
// aside, so pstr may point into this string. Returns the resulting length.
int CString::Insert(int nIndex, LPCTSTR pstr) {
  const int nInsert = SafeLength(pstr);
  nIndex = std::clamp(nIndex, 0, m_nDataLength);
  if (nInsert > 0) {
    CString strResult(m_pchData, nIndex);
    strResult.AppendCopy(pstr, nInsert);
    strResult.AppendCopy(m_pchData + nIndex, m_nDataLength - nIndex);
    *this = std::move(strResult);
  }
  return m_nDataLength;
}

int CString::Delete(int nIndex, int nCount) {
  nIndex = std::max(nIndex, 0);
  if (nCount > 0 && nIndex < m_nDataLength) {
    // Limiting the count by subtraction avoids the overflow that adding a large nCount to nIndex
    // could cause.
    nCount = std::min(nCount, m_nDataLength - nIndex);
    // The ranges overlap, hence memmove, and the extra byte brings the terminator along. Delete(1,
    // 2) on "abcdef" moves the 4 bytes of "def" and its terminator from offset 3 to 1, leaving
    // "adef".
    std::memmove(m_pchData + nIndex, m_pchData + nIndex + nCount,
                 static_cast<size_t>(m_nDataLength - nIndex - nCount) + 1);
    m_nDataLength -= nCount;
  }
  return m_nDataLength;
}

int CString::Find(TCHAR ch) const { return Find(ch, 0); }

// The search covers the stored length, so it can find an embedded zero character but not the
// terminator.
int CString::Find(TCHAR ch, int nStart) const {
  if (nStart < 0 || nStart >= m_nDataLength) return -1;
  const void* p = std::memchr(m_pchData + nStart, ch, static_cast<size_t>(m_nDataLength - nStart));
  return p == nullptr ? -1 : static_cast<int>(static_cast<const char*>(p) - m_pchData);
}

int CString::Find(LPCTSTR lpszSub) const { return Find(lpszSub, 0); }

// A start equal to the length is allowed, which lets Replace search again after a match at the
// very end. There, only an empty lpszSub is found. The result counts from the start of the string,
// not from nStart.
int CString::Find(LPCTSTR lpszSub, int nStart) const {
  if (lpszSub == nullptr || nStart < 0 || nStart > m_nDataLength) return -1;
  const char* p = std::strstr(m_pchData + nStart, lpszSub);
  return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

int CString::ReverseFind(TCHAR ch) const {
  for (int i = m_nDataLength - 1; i >= 0; --i) {
    if (m_pchData[i] == ch) return i;
  }
  return -1;
}

int CString::FindOneOf(LPCTSTR lpszCharSet) const {
  if (lpszCharSet == nullptr) return -1;
  const size_t n = std::strcspn(m_pchData, lpszCharSet);
  // Without a match strcspn stops at the terminator, which is how "not found" is recognized.
  return m_pchData[n] == '\0' ? -1 : static_cast<int>(n);
}

void CString::Format(LPCTSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  FormatV(lpszFormat, args);
  va_end(args);
}

// A format that cannot be loaded stays empty, and the result is then an empty string.
void CString::Format(UINT nFormatID, ...) {
  CString strFormat;
  strFormat.LoadString(nFormatID);
  va_list args;
  va_start(args, nFormatID);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  FormatV(strFormat, args);
#pragma GCC diagnostic pop
  va_end(args);
}

// Formats into a stack buffer first and allocates only for longer results. The output is complete
// before this string is changed, so its own text may be among the arguments. A null format or a
// formatting error empties the string.
void CString::FormatV(LPCTSTR lpszFormat, va_list argList) {
  if (lpszFormat == nullptr) {
    Empty();
    return;
  }
  // uselocale switches the calling thread only, so other threads keep their locale.
  const locale_t previous = uselocale(CLocale());
  char szSmall[256];
  va_list args;
  // vsnprintf uses up the list it is given; working on a copy leaves argList fresh for the second
  // pass.
  va_copy(args, argList);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int nNeeded = std::vsnprintf(szSmall, sizeof szSmall, lpszFormat, args);
  va_end(args);
  if (nNeeded < 0) {
    uselocale(previous);
    Empty();
    return;
  }
  // nNeeded leaves out the terminator, so 255 characters still fit in the 256 bytes and 256 do
  // not.
  if (static_cast<size_t>(nNeeded) < sizeof szSmall) {
    AssignCopy(szSmall, nNeeded);
  } else {
    CString strResult;
    strResult.AllocBuffer(nNeeded);
    va_copy(args, argList);
    std::vsnprintf(strResult.m_pchData, static_cast<size_t>(nNeeded) + 1, lpszFormat, args);
    va_end(args);
    *this = std::move(strResult);
  }
#pragma GCC diagnostic pop
  uselocale(previous);
}

// Tries buffers of 256, 1024, 4096, 16384 and 65536 characters. A result that fills the buffer may
// have been cut, so it is discarded and the next size is tried: a text of 300 fails at 256 and is
// accepted at 1024. An empty resource counts as not found.
BOOL CString::LoadString(UINT nID) {
  AFX_LOADSTRING_HOOK pfn = AfxGetLoadStringHook();
  if (pfn == nullptr) return FALSE;
  // String resources are at most a few thousand characters; grow until the
  // text fits with room to spare (the loader cuts at the buffer size).
  for (int nSize = 256; nSize <= 65536; nSize *= 4) {
    CString strBuffer;
    const int nLen = pfn(nID, strBuffer.GetBuffer(nSize), nSize + 1);
    if (nLen <= 0) return FALSE;
    if (nLen < nSize) {
      strBuffer.ReleaseBuffer(nLen);
      *this = std::move(strBuffer);
      return TRUE;
    }
  }
  return FALSE;
}

// The length stays unchanged until ReleaseBuffer is called. The pointer is good only until an
// operation replaces or frees the buffer.
LPTSTR CString::GetBuffer(int nMinBufLength) {
  // Always a real buffer (never the shared empty text), grown geometrically
  // so that callers filling a string piece by piece stay linear.
  EnsureCapacity(std::max({nMinBufLength, m_nDataLength, 1}));
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  if (m_nAllocLength == 0) return;
  // The scan is bounded by the allocation, so it ends even if the caller overwrote the terminator.
  if (nNewLength < 0) nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(m_nAllocLength)));
  // A length beyond the allocation is cut down to it, keeping the terminator inside the buffer.
  nNewLength = std::min(nNewLength, m_nAllocLength);
  m_nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
}

// Sets the length at once, so no ReleaseBuffer is needed if the caller keeps to that length.
// Growing from 3 to 8 keeps the 3 characters and zeroes the next 5.
LPTSTR CString::GetBufferSetLength(int nNewLength) {
  nNewLength = std::max(nNewLength, 0);
  GetBuffer(nNewLength);
  // Bytes beyond the old text are left as they were allocated; make them
  // zero so the new length never exposes stale memory.
  if (nNewLength > m_nDataLength) {
    std::memset(m_pchData + m_nDataLength, 0, static_cast<size_t>(nNewLength - m_nDataLength));
  }
  m_nDataLength = nNewLength;
  m_pchData[nNewLength] = '\0';
  return m_pchData;
}

// The copy is allocated at exactly the text's length. For an empty text it needs no buffer, so the
// old one is freed altogether.
void CString::FreeExtra() {
  if (m_nAllocLength > m_nDataLength) {
    CString strCopy(m_pchData, m_nDataLength);
    *this = std::move(strCopy);
  }
}

LPTSTR CString::LockBuffer() { return GetBuffer(0); }

bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
bool operator==(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) == 0; }
bool operator==(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
bool operator!=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) != 0; }
bool operator!=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
bool operator<(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) < 0; }
// With the plain pointer on the left, Compare runs with the operands exchanged, so the sign test
// is reversed: s1 < s2 holds when s2 compares greater than s1. The other ordering operators of
// this form do the same.
bool operator<(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
bool operator>(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) > 0; }
bool operator>(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
bool operator<=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) <= 0; }
bool operator<=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
bool operator>=(const CString& s1, LPCTSTR s2) { return s1.Compare(s2) >= 0; }
bool operator>=(LPCTSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString) {
  // %1 to %9 are replaced by the strings given; other text is kept.
  CString strResult;
  for (LPCTSTR p = lpszFormat != nullptr ? lpszFormat : ""; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
      const int i = p[1] - '1';
      // A mark with no string to match, such as %3 when two are given, is dropped from the result.
      if (i < nString && rglpsz[i] != nullptr) strResult += rglpsz[i];
      // Skips the digit. Inserted text is not scanned, so a "%2" within the first string stays as
      // it is.
      ++p;
    } else {
      strResult += *p;
    }
  }
  // Assigned last, so the format and the strings may point into rString.
  rString = std::move(strResult);
}

// The single pointer serves as an array of one. If the resource is missing, rString ends up empty.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  CString strFormat;
  strFormat.LoadString(nIDS);
  AfxFormatStrings(rString, strFormat, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  CString strFormat;
  strFormat.LoadString(nIDS);
  LPCTSTR rglpsz[2] = {lpsz1, lpsz2};
  AfxFormatStrings(rString, strFormat, rglpsz, 2);
}
