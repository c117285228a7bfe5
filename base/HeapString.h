// CHeapString: an owned, zero-terminated character string on the heap with a
// virtual interface for character access, assignment and appending. The
// bibliography's stored field strings and the class network's message headers
// derive from it and add their stored form after these four virtual slots.
#pragma once

class CHeapString {
 public:
  CHeapString();
  CHeapString(const CHeapString& other);
  CHeapString(const char* text);
  CHeapString(const char* bytes, int count);
  explicit CHeapString(unsigned short number);
  virtual ~CHeapString();

  // Assignment always copies into a buffer of this object's own; the two
  // strings never share a buffer, and assigning a string to itself is a no-op.
  CHeapString& operator=(const CHeapString& other);

  virtual char* CharAt(int position);
  virtual void Assign(const CHeapString& other);
  virtual void Append(const CHeapString& other);

  const char* CharAtConst(int position) const;
  CHeapString& AssignIfDifferent(const CHeapString& other);
  CHeapString& AppendString(const CHeapString& other);
  int GetLength() const;
  const char* GetText() const { return m_pszText; }
  void MakeLower();
  bool IsAllDigits() const;
  // The text pointer itself, for callers that put a buffer of their own in its
  // place; that buffer must come from operator new[] (the destructor frees it).
  char** TextSlot() { return &m_pszText; }

  bool operator==(const CHeapString& other) const;
  bool operator!=(const CHeapString& other) const { return !(*this == other); }

 protected:
  static char* Duplicate(const char* bytes, int count);

  char* m_pszText;
};

CHeapString ConcatHeapStrings(const CHeapString& first, const CHeapString& second);
