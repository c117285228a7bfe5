// CString: the program's character string. Text is 8-bit Windows-1252;
// case mapping and case-insensitive comparison use the kernel's fixed
// Windows-1252 tables, never the process locale. Format follows printf
// (in the "C" locale) and is checked by the compiler against this
// platform's types: LONG and DWORD are 32-bit int/unsigned, so they take
// %d/%u (or %ld with a cast to long).
//
// Every CString owns its buffer (no sharing between copies), so
// GetBuffer/ReleaseBuffer never affect another string and LockBuffer is only
// a GetBuffer that keeps the current length.
#pragma once

#include <type_traits>

#include "platform/afx/core/AfxBase.h"

class CString {
 public:
  CString();
  CString(const CString& stringSrc);
  CString(CString&& stringSrc) noexcept;
  // A null pointer makes an empty string; a pointer whose high bits are zero
  // (MAKEINTRESOURCE) loads that string resource.
  CString(LPCTSTR lpsz);  // NOLINT(google-explicit-constructor)
  CString(LPCTSTR lpch, int nLength);
  CString(const unsigned char* psz);  // NOLINT(google-explicit-constructor)
  explicit CString(TCHAR ch, int nRepeat = 1);
  ~CString();

  int GetLength() const { return m_nDataLength; }
  BOOL IsEmpty() const { return m_nDataLength == 0; }
  void Empty();
  int GetAllocLength() const { return m_nAllocLength; }

  TCHAR GetAt(int nIndex) const;
  void SetAt(int nIndex, TCHAR ch);
  template <typename I, typename = std::enable_if_t<std::is_integral_v<I>>>
  TCHAR operator[](I nIndex) const {
    return GetAt(static_cast<int>(nIndex));
  }
  operator LPCTSTR() const { return m_pchData; }  // NOLINT(google-explicit-constructor)
  LPCTSTR GetString() const { return m_pchData; }

  CString& operator=(const CString& stringSrc);
  CString& operator=(CString&& stringSrc) noexcept;
  CString& operator=(LPCTSTR lpsz);
  CString& operator=(const unsigned char* psz);
  CString& operator=(TCHAR ch);

  CString& operator+=(const CString& string);
  CString& operator+=(LPCTSTR lpsz);
  CString& operator+=(TCHAR ch);

  friend CString operator+(const CString& string1, const CString& string2);
  friend CString operator+(const CString& string, TCHAR ch);
  friend CString operator+(TCHAR ch, const CString& string);
  friend CString operator+(const CString& string, LPCTSTR lpsz);
  friend CString operator+(LPCTSTR lpsz, const CString& string);

  // Byte-wise comparison (strcmp); the NoCase forms compare through the
  // Windows-1252 lower-case table. Collate compares as the "C" locale does,
  // which is byte order.
  int Compare(LPCTSTR lpsz) const;
  int CompareNoCase(LPCTSTR lpsz) const;
  int Collate(LPCTSTR lpsz) const;
  int CollateNoCase(LPCTSTR lpsz) const;

  // Out-of-range positions and counts are clamped.
  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCTSTR lpszCharSet) const;
  CString SpanExcluding(LPCTSTR lpszCharSet) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();

  // White space is blank, TAB, LF, VT, FF and CR.
  void TrimRight();
  void TrimLeft();
  void TrimRight(TCHAR chTarget);
  void TrimRight(LPCTSTR lpszTargets);
  void TrimLeft(TCHAR chTarget);
  void TrimLeft(LPCTSTR lpszTargets);
  void Trim() {
    TrimRight();
    TrimLeft();
  }

  int Replace(TCHAR chOld, TCHAR chNew);
  int Replace(LPCTSTR lpszOld, LPCTSTR lpszNew);
  int Remove(TCHAR chRemove);
  int Insert(int nIndex, TCHAR ch);
  int Insert(int nIndex, LPCTSTR pstr);
  int Delete(int nIndex, int nCount = 1);

  // Positions are 0-based; -1 when not found.
  int Find(TCHAR ch) const;
  int Find(TCHAR ch, int nStart) const;
  int Find(LPCTSTR lpszSub) const;
  int Find(LPCTSTR lpszSub, int nStart) const;
  int ReverseFind(TCHAR ch) const;
  int FindOneOf(LPCTSTR lpszCharSet) const;

  void Format(LPCTSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));
  void Format(UINT nFormatID, ...);
  void FormatV(LPCTSTR lpszFormat, va_list argList) __attribute__((format(printf, 2, 0)));

  // Loads a string resource through the hook of AfxBase.h; FALSE (and the
  // string unchanged) when there is no such string.
  BOOL LoadString(UINT nID);

  // A writable buffer of at least nMinBufLength characters plus the
  // terminator, holding the current text. After writing, ReleaseBuffer sets
  // the length (-1: up to the first zero byte).
  LPTSTR GetBuffer(int nMinBufLength = 0);
  void ReleaseBuffer(int nNewLength = -1);
  LPTSTR GetBufferSetLength(int nNewLength);
  void FreeExtra();
  LPTSTR LockBuffer();
  void UnlockBuffer() {}

 private:
  void AllocBuffer(int nLen);  // replaces the buffer by a fresh one, length nLen
  void EnsureCapacity(int nLen);  // keeps the text
  void AssignCopy(LPCTSTR lpsz, int nLen);
  void AppendCopy(LPCTSTR lpsz, int nLen);
  void Release();

  LPTSTR m_pchData;
  int m_nDataLength;
  int m_nAllocLength;  // 0 while m_pchData is the shared empty text
};

bool operator==(const CString& s1, const CString& s2);
bool operator==(const CString& s1, LPCTSTR s2);
bool operator==(LPCTSTR s1, const CString& s2);
bool operator!=(const CString& s1, const CString& s2);
bool operator!=(const CString& s1, LPCTSTR s2);
bool operator!=(LPCTSTR s1, const CString& s2);
bool operator<(const CString& s1, const CString& s2);
bool operator<(const CString& s1, LPCTSTR s2);
bool operator<(LPCTSTR s1, const CString& s2);
bool operator>(const CString& s1, const CString& s2);
bool operator>(const CString& s1, LPCTSTR s2);
bool operator>(LPCTSTR s1, const CString& s2);
bool operator<=(const CString& s1, const CString& s2);
bool operator<=(const CString& s1, LPCTSTR s2);
bool operator<=(LPCTSTR s1, const CString& s2);
bool operator>=(const CString& s1, const CString& s2);
bool operator>=(const CString& s1, LPCTSTR s2);
bool operator>=(LPCTSTR s1, const CString& s2);

// Messages whose text holds %1 (and %2): AfxFormatString1/2 load the text
// from the string resources and replace each mark by the string given.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString);
