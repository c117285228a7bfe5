// CWordList: strings kept in one block that grows by doubling; the strings
// are copied into the new block and the old one is freed.
#include "linguistics/frontends/WordList.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
constexpr int kFirstBlock = 1024;
}

[[noreturn]] void LinguisticOutOfMemory() {
  std::fputs("out of memory\n", stderr);
  std::exit(1);
}

CWordList::CWordList(const CWordList& other) { *this = other; }

CWordList& CWordList::operator=(const CWordList& other) {
  if (this == &other) return *this;
  Clear();
  for (int i = 0; i < other.GetCount(); ++i) Add(other.GetAt(i));
  return *this;
}

CWordList::~CWordList() {
  Clear();
  ::operator delete(m_pBegin);
}

void CWordList::Grow() {
  const int nCount = GetCount();
  const int nNew = nCount == 0 ? kFirstBlock : nCount * 2;
  auto* pBlock = static_cast<CString*>(::operator new(sizeof(CString) * static_cast<size_t>(nNew), std::nothrow));
  if (pBlock == nullptr) LinguisticOutOfMemory();
  for (int i = 0; i < nCount; ++i) {
    new (pBlock + i) CString(m_pBegin[i]);
    m_pBegin[i].~CString();
  }
  ::operator delete(m_pBegin);
  m_pBegin = pBlock;
  m_pEnd = pBlock + nCount;
  m_pCapacityEnd = pBlock + nNew;
}

void CWordList::AddArray(char** array) {
  if (GetCount() != 0 || array == nullptr) return;
  for (char** p = array; *p != nullptr; ++p) Add(*p);
}

void CWordList::Add(const char* text) {
  if (m_pEnd == m_pCapacityEnd) Grow();
  new (m_pEnd) CString(text != nullptr ? text : "");
  ++m_pEnd;
}

void CWordList::Clear() {
  while (m_pEnd != m_pBegin) {
    --m_pEnd;
    m_pEnd->~CString();
  }
}

const char* CWordList::GetAt(int i) const {
  // Outside the list: null rather than a read past its end.
  if (i < 0 || i >= GetCount()) return nullptr;
  return m_pBegin[i];
}
