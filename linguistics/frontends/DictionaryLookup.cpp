// CDictionaryLookup: look-ups in the definitions file. Each line comes back
// from the engine as its runs, which lie one after another in one buffer:
// the line is the text from the first run's start for all runs' lengths.
#include "linguistics/frontends/DictionaryLookup.h"

#include <cstring>

#include "linguistics/engine/LinguisticEngine.h"

namespace {
bool g_bDefinitionsOpen = false;   // the file stays open for the rest of the run
}

int CDictionaryLookup::Open(const char* fileName, const char* folder) {
  if (g_bDefinitionsOpen) return 0;
  const int nResult = OpenDefinitionFile(fileName, folder);
  g_bDefinitionsOpen = nResult == 0;
  return nResult;
}

int CDictionaryLookup::LookUp(const char* word) {
  Clear();
  m_nSenses = 0;
  if (word == nullptr || word[0] == '\0') return -1;
  int nCount = 0;
  const int nResult = LookUpDefinitionWord(word, static_cast<int>(std::strlen(word)), &nCount);
  if (nResult != 0) return nResult;
  if (nCount <= 0) return -1;
  for (int i = 1; i <= nCount; ++i) {
    char** runs = nullptr;
    int* counts = nullptr;
    char* kinds = nullptr;
    const int nLine = GetDefinitionSense(i, &runs, &counts, &kinds);
    if (nLine != 0 || runs == nullptr || runs[0] == nullptr) {
      // Half a definition is not shown as if it were all of it.
      Clear();
      return nLine != 0 ? nLine : -1;
    }
    int nLength = 0;
    for (int k = 0; runs[k] != nullptr; ++k) nLength += counts[k];
    Add(CString(runs[0], nLength));
  }
  m_nSenses = nCount;
  return 0;
}
