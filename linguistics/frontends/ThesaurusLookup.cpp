// CThesaurusLookup: look-ups in the thesaurus file; the meanings of the
// last found word stay until the next found word replaces them.
#include "linguistics/frontends/ThesaurusLookup.h"

#include <cstring>
#include <new>

#include "linguistics/engine/LinguisticEngine.h"

namespace {
bool g_bThesaurusOpen = false;   // the file stays open for the rest of the run
constexpr size_t kFirstMeanings = 102;
}  // namespace

CThesaurusMeaning::CThesaurusMeaning(const char* head, char** synonyms, char** antonyms) {
  if (head != nullptr) {
    m_pszHead = new char[std::strlen(head) + 1];
    std::strcpy(m_pszHead, head);
  }
  m_synonyms.AddArray(synonyms);
  m_antonyms.AddArray(antonyms);
}

CThesaurusMeaning::CThesaurusMeaning(const CThesaurusMeaning& other) { *this = other; }

CThesaurusMeaning& CThesaurusMeaning::operator=(const CThesaurusMeaning& other) {
  if (this == &other) return *this;
  m_synonyms = other.m_synonyms;
  m_antonyms = other.m_antonyms;
  char* pszHead = nullptr;
  if (other.m_pszHead != nullptr) {
    pszHead = new char[std::strlen(other.m_pszHead) + 1];
    std::strcpy(pszHead, other.m_pszHead);
  }
  delete[] m_pszHead;
  m_pszHead = pszHead;
  return *this;
}

CThesaurusMeaning::~CThesaurusMeaning() { delete[] m_pszHead; }

int CThesaurusLookup::Open(const char* fileName, const char* folder) {
  if (g_bThesaurusOpen) return 0;
  const int nResult = OpenThesaurusFile(1, fileName, folder);
  g_bThesaurusOpen = nResult == 0;
  return nResult;
}

const CThesaurusMeaning* CThesaurusLookup::GetMeaning(int i) const {
  if (i < 0 || i >= static_cast<int>(m_meanings.size())) return nullptr;
  return &m_meanings[static_cast<size_t>(i)];
}

int CThesaurusLookup::LookUp(const char* word) {
  const int nLength = word != nullptr ? static_cast<int>(std::strlen(word)) : 0;
  int nFound = 0;
  if (nLength > 0 && LookUpThesaurusWord(word, nLength, &nFound) == 0 && nFound != 0) {
    try {
      m_meanings.clear();
      m_meanings.reserve(kFirstMeanings);
      char* pszHead = nullptr;
      char** lists[5] = {};
      while (GetNextThesaurusMeaning(&pszHead, lists) == 0 && pszHead != nullptr) {
        if (m_meanings.size() == m_meanings.capacity()) m_meanings.reserve(m_meanings.size() * 2);
        m_meanings.emplace_back(pszHead, lists[0], lists[4]);
      }
    } catch (const std::bad_alloc&) {
      LinguisticOutOfMemory();
    }
    m_nMeanings = static_cast<int>(m_meanings.size());
    return 1;
  }
  // Not found, or the engine could not say: the suggestions the thesaurus
  // knows (none for an empty word or one the engine refuses).
  m_suggestions.Clear();
  char** list = nullptr;
  if (nLength > 0 && SuggestThesaurusWords(word, nLength, &list) == 0) m_suggestions.AddArray(list);
  m_nSuggestions = m_suggestions.GetCount();
  return 0;
}
