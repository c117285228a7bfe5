// The heap string shared by the bibliography records and the class network.
#include "base/HeapString.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Keeps text in a buffer from operator new[] that belongs to one object. The constructors all
// build it through Duplicate, which turns a negative count into empty text and adds the
// terminator, so even null input yields a real buffer. The other methods rely on that and call
// strlen without a null test. The length is not stored but counted afresh, so text ends at its
// first zero byte.
char* CHeapString::Duplicate(const char* bytes, int count) {
  if (count < 0) count = 0;
  char* text = new char[static_cast<size_t>(count) + 1];
  if (count > 0) std::memcpy(text, bytes, static_cast<size_t>(count));
  text[count] = '\0';
  return text;
}

CHeapString::CHeapString() : m_pszText(Duplicate("", 0)) {}

CHeapString::CHeapString(const CHeapString& other) : m_pszText(Duplicate(other.m_pszText, other.GetLength())) {}

CHeapString::CHeapString(const char* text)
    : m_pszText(text ? Duplicate(text, static_cast<int>(std::strlen(text))) : Duplicate("", 0)) {}

// A null pointer overrides the count and gives empty text. A zero byte inside the count is copied,
// but GetLength stops at it.
CHeapString::CHeapString(const char* bytes, int count) : m_pszText(Duplicate(bytes, bytes ? count : 0)) {}

CHeapString::CHeapString(unsigned short number) {
  // The largest value, 65535, needs five digits and the terminator, so eight bytes are enough.
  char digits[8];
  int length = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(number));
  m_pszText = Duplicate(digits, length);
}

CHeapString::~CHeapString() { delete[] m_pszText; }

CHeapString& CHeapString::operator=(const CHeapString& other) {
  if (this != &other) Assign(other);
  return *this;
}

char* CHeapString::CharAt(int position) {
  return const_cast<char*>(CharAtConst(position));
}

const char* CHeapString::CharAtConst(int position) const {
  int length = GetLength();
  // Out-of-range positions are clamped: for "abc", -2 gives the first character and 99 gives
  // position 3, the terminator.
  if (position < 0) position = 0;
  if (position > length) position = length;
  return m_pszText + position;
}

void CHeapString::Assign(const CHeapString& other) {
  if (this == &other) return;
  int length = other.GetLength();
  // Text of equal length reuses the buffer, so pointers from GetText stay valid in this case only;
  // the extra byte copied is the terminator.
  if (length == GetLength()) {
    std::memcpy(m_pszText, other.m_pszText, static_cast<size_t>(length) + 1);
    return;
  }
  // The copy is made before the old buffer is freed, so a failed allocation leaves the old text
  // intact.
  char* text = Duplicate(other.m_pszText, length);
  delete[] m_pszText;
  m_pszText = text;
}

void CHeapString::Append(const CHeapString& other) {
  int own = GetLength();
  int added = other.GetLength();
  char* text = new char[static_cast<size_t>(own) + static_cast<size_t>(added) + 1];
  std::memcpy(text, m_pszText, static_cast<size_t>(own));
  // The other string may be this one: copy from its buffer before freeing ours.
  std::memcpy(text + own, other.m_pszText, static_cast<size_t>(added));
  text[own + added] = '\0';
  delete[] m_pszText;
  m_pszText = text;
}

CHeapString& CHeapString::AssignIfDifferent(const CHeapString& other) {
  if (*this != other) Assign(other);
  return *this;
}

CHeapString& CHeapString::AppendString(const CHeapString& other) {
  Append(other);
  return *this;
}

int CHeapString::GetLength() const { return static_cast<int>(std::strlen(m_pszText)); }

// Lower case in the "C" locale: ASCII letters only, whatever the process locale.
void CHeapString::MakeLower() {
  for (char* p = m_pszText; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
}

bool CHeapString::IsAllDigits() const {
  // Empty text has no digits to check and would otherwise pass the loop as a number.
  if (*m_pszText == '\0') return false;
  for (const char* p = m_pszText; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

bool CHeapString::operator==(const CHeapString& other) const {
  return std::strcmp(m_pszText, other.m_pszText) == 0;
}

CHeapString ConcatHeapStrings(const CHeapString& first, const CHeapString& second) {
  // Working on a copy leaves both arguments unchanged.
  CHeapString result(first);
  result.Append(second);
  return result;
}
