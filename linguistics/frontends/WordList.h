// CWordList: the growable list of strings that the spelling checker and the
// dictionary and thesaurus look-ups fill with suggestions, senses and
// synonyms from the engine's null-terminated answers.
#pragma once

#include "platform/afx/core/String.h"

class CWordList {
 public:
  CWordList() = default;
  CWordList(const CWordList& other);
  CWordList& operator=(const CWordList& other);
  virtual ~CWordList();

  // Appends every text of a null-terminated array, only when the list is
  // empty: a list already filled is left as it is.
  virtual void AddArray(char** array);
  virtual void Add(const char* text);
  // Destroys the strings; the room stays.
  virtual void Clear();

  int GetCount() const { return static_cast<int>(m_pEnd - m_pBegin); }
  // String i; null outside the list.
  const char* GetAt(int i) const;

 private:
  // Makes room for one more: 1024 entries at first, then twice the count.
  void Grow();

  CString* m_pBegin = nullptr;
  CString* m_pEnd = nullptr;
  CString* m_pCapacityEnd = nullptr;
};

// Ends the program with "out of memory" on the error output (exit code 1):
// the front ends' answer to a list or vector that cannot grow.
[[noreturn]] void LinguisticOutOfMemory();
