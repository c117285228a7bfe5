// CDictionaryLookup: the definitions of a word from the definitions file,
// one string per formatted line.
#pragma once

#include "linguistics/frontends/WordList.h"

class CDictionaryLookup : public CWordList {
 public:
  // Opens the definitions file once per program run: after a success
  // every later call answers 0 at once; a failure is tried again next time.
  int Open(const char* fileName, const char* folder);
  // 0 with the lines in the list; -1 for an empty word or one with no
  // entry; an engine error as it came (the list then empty).
  int LookUp(const char* word);
  const char* GetSense(int i) const { return i < 0 ? nullptr : GetAt(i); }
  int GetSenseCount() const { return m_nSenses; }

 private:
  int m_nSenses = 0;
};
