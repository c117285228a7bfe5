// CLookupWord: the one word the dictionary and thesaurus window is to look up
// next. Word-processor views and the dictionary's content view store it; the
// dictionary view shows it when it becomes active and clears it when it
// loses activation.
#pragma once

#include "platform/afx/core/String.h"

class CLookupWord {
 public:
  CLookupWord() = default;
  ~CLookupWord() = default;

  void Set(const CString& word) { m_strWord = word; }
  void Get(CString& word) const { word = m_strWord; }
  void Clear() { m_strWord.Empty(); }
  BOOL IsEmpty() const { return m_strWord.IsEmpty(); }

 private:
  CString m_strWord;
};
