// CSpellChecker: verification through the spelling session, suggestions
// for the words it rejects.
#include "linguistics/frontends/SpellChecker.h"

#include <cstring>

#include "linguistics/engine/LinguisticEngine.h"

// Verifies the word first and fills the suggestion list only when the engine rejects it; an
// accepted word returns early and leaves the earlier suggestions standing.
int CSpellChecker::Check(const char* word) {
  if (word == nullptr || word[0] == '\0') return kCorrect;
  const int nLength = static_cast<int>(std::strlen(word));
  int nFound = 0;
  const int nResult = VerifySpelling(word, nLength, &nFound);
  if (nResult == 0 && nFound != 0) return kCorrect;
  // AddArray fills only an empty list, so the old suggestions must go first.
  Clear();
  m_nSuggestions = 0;
  if (nResult == ENGERR_TOO_LONG) return kUnknown;
  if (nResult != 0) return kNotJudged;
  char** list = nullptr;
  if (SuggestSpellings(word, nLength, &list) == 0) AddArray(list);
  m_nSuggestions = GetCount();
  return kUnknown;
}
