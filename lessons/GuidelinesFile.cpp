// The guidelines file reader (see GuidelinesFile.h).
#include "lessons/GuidelinesFile.h"

#include <cstring>

#include "lessons/PromptFile.h"

// Turns guideline text into a title and parallel lists of guidelines and explanations, leaving the
// splitting into blocks to ReadPromptQuestions. ParseGuidelines feeds the same reader from memory,
// and GuidelineHelpContext turns a single explanation into a help number.
GuidelineList ReadGuidelines(const std::function<UINT(char* pBuf, UINT n)>& read) {
  PromptQuestions questions = ReadPromptQuestions(read);
  GuidelineList list;
  list.strTitle = questions.strTitle;
  list.guidelines = std::move(questions.questions);
  list.explanations = std::move(questions.explanations);
  if (questions.bLastUnexplained && !list.explanations.empty()) list.explanations.pop_back();
  return list;
}

GuidelineList ParseGuidelines(const char* pData, size_t nBytes) {
  size_t nPos = 0;
  return ReadGuidelines([&](char* pBuf, UINT n) -> UINT {
    size_t nLeft = nBytes - nPos;
    // Ten bytes read in pieces of four come out as 4, 4 and 2, then 0 for the end of the data.
    UINT nTake = nLeft < n ? static_cast<UINT>(nLeft) : n;
    if (nTake > 0) std::memcpy(pBuf, pData + nPos, nTake);
    nPos += nTake;
    return nTake;
  });
}

UINT GuidelineHelpContext(const CString& strExplanation) {
  const char* p = strExplanation;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') bNegative = *p++ == '-';
  unsigned long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    // Capping after each digit keeps the next multiplication within 64 bits however long the
    // number is; 4294967296 becomes 4294967295.
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
  }
  // A negative context names no topic the handbook can have; it reads as the
  // contents (0) rather than as a huge number.
  if (bNegative) return 0;
  return static_cast<UINT>(value);
}
