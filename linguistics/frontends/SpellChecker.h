// CSpellChecker: one word at a time against the open spelling session; the
// suggestions for an unknown word stay in the list until the next check.
#pragma once

#include "linguistics/frontends/WordList.h"

class CSpellChecker : public CWordList {
 public:
  // The verdicts of Check.
  enum { kUnknown = 0, kCorrect = 1, kNotJudged = -1 };

  // kCorrect for an empty word or one the engine accepts; kUnknown for a
  // word it rejects, or one of 32 characters or more (too long to be a
  // word: unknown, with no suggestions), the suggestions then in the list;
  // kNotJudged when the engine could not judge the word (no session, a
  // dictionary that cannot be read), so that a check never reports itself
  // complete over words nobody looked at.
  int Check(const char* word);
  const char* GetSuggestion(int i) const { return i < 0 ? nullptr : GetAt(i); }
  int GetSuggestionCount() const { return m_nSuggestions; }

 private:
  int m_nSuggestions = 0;
};
