// CThesaurusLookup and CThesaurusMeaning: the meanings of a word from the
// thesaurus file with their synonyms and antonyms, or, for a word the
// thesaurus does not know, the spelling suggestions it does know.
#pragma once

#include <vector>

#include "linguistics/frontends/WordList.h"

class CThesaurusMeaning {
 public:
  CThesaurusMeaning() = default;
  CThesaurusMeaning(const char* head, char** synonyms, char** antonyms);
  CThesaurusMeaning(const CThesaurusMeaning& other);
  CThesaurusMeaning& operator=(const CThesaurusMeaning& other);
  ~CThesaurusMeaning();

  const char* GetHead() const { return m_pszHead != nullptr ? m_pszHead : ""; }

  CWordList m_synonyms;
  CWordList m_antonyms;

 private:
  char* m_pszHead = nullptr;   // a heap copy
};

class CThesaurusLookup {
 public:
  // Opens the thesaurus file (English) once per program run, like the
  // dictionary's.
  int Open(const char* fileName, const char* folder);
  // 1: the word has meanings, now in the vector. 0: not found (an empty
  // word, a word the thesaurus lacks, or an engine error, which counts as
  // not found), the suggestions in their list, possibly none.
  int LookUp(const char* word);

  int GetMeaningCount() const { return m_nMeanings; }
  const CThesaurusMeaning* GetMeaning(int i) const;
  int GetSuggestionCount() const { return m_nSuggestions; }
  const char* GetSuggestion(int i) const { return i < 0 ? nullptr : m_suggestions.GetAt(i); }

 private:
  int m_nMeanings = 0;
  int m_nSuggestions = 0;
  CWordList m_suggestions;
  std::vector<CThesaurusMeaning> m_meanings;
};
