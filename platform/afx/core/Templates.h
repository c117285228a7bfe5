// The collection templates: CArray (a growable array), CList (a doubly
// linked list walked by POSITION) and CMap (a hash table walked by
// POSITION), with the typed pointer wrappers CTypedPtrArray, CTypedPtrList
// and CTypedPtrMap. The named collections (CStringArray, CObList,
// CMapStringToOb...) in Collections.h are built on them.
//
// Serialize writes a count (CArchive::WriteCount) and then every element:
// numbers little-endian, CString as an archive string, CObject pointers as
// tagged objects. Pointers to anything else cannot be stored
// (CNotSupportedException). Loading never trusts the stored count for
// allocation: elements are read one by one. A type of the program's own can
// take part by declaring
//   void AfxSerializeElement(CArchive& ar, CMyType& element);
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/afx/core/Archive.h"
#include "platform/afx/core/Exception.h"
#include "platform/afx/core/Object.h"
#include "platform/afx/core/String.h"

// ---- Element helpers -------------------------------------------------------

template <class T>
inline constexpr bool kAfxArchiveNumber =
    std::is_same_v<T, BYTE> || std::is_same_v<T, WORD> || std::is_same_v<T, LONG> || std::is_same_v<T, DWORD> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, short> || std::is_same_v<T, char>;

// `if constexpr` picks one branch per element type at compile time, so the branches not taken need
// not compile for that type. CArray, CList and CMap call this unqualified with an element, which
// lets argument-dependent lookup find a program's own non-template overload; on an equal match
// that overload wins over this template.
template <class T>
void AfxSerializeElement(CArchive& ar, T& element) {
  // is_base_of needs the complete class: the pointed-to type must be defined, not just
  // forward-declared, wherever a collection's Serialize is instantiated.
  if constexpr (std::is_pointer_v<T> && std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<T>>>) {
    if (ar.IsStoring()) {
      ar.WriteObject(element);
    } else {
      CObject* pOb = ar.ReadObject(nullptr);
      if (pOb == nullptr) {
        element = nullptr;
      } else {
        // The archive decides which class is created, so the object's real type is checked here. A
        // null result can only mean a mismatch, because a stored null pointer was handled above.
        element = dynamic_cast<T>(pOb);
        if (element == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
      }
    }
  } else if constexpr (std::is_same_v<T, CString> || kAfxArchiveNumber<T>) {
    if (ar.IsStoring()) {
      ar << element;
    } else {
      ar >> element;
    }
  } else if constexpr (std::is_pointer_v<T> || !std::is_trivially_copyable_v<T>) {
    // Reached both when storing and when loading, but only at run time: a collection of such
    // elements still compiles and works until it is serialized with at least one element.
    AfxThrowNotSupportedException();
  } else {
    // Plain records travel as their bytes.
    if (ar.IsStoring()) {
      // The bytes are the in-memory image, padding and native byte order included. Changing the
      // layout of such a record therefore changes the stored format, and a pointer member would be
      // stored as a bare address.
      ar.Write(&element, sizeof(T));
    } else if (ar.Read(&element, sizeof(T)) != sizeof(T)) {
      AfxThrowArchiveException(CArchiveException::endOfFile);
    }
  }
}

// Multiplies by 33 and adds each character: for "ab", 97 * 33 + 98 = 3299. The cast to unsigned
// char keeps characters above 127 from being sign-extended, and overflow simply wraps because UINT
// is unsigned. Null and "" both hash to 0.
inline UINT AfxHashKey(LPCTSTR key) {
  UINT nHash = 0;
  if (key != nullptr) {
    while (*key != '\0') nHash = (nHash << 5) + nHash + static_cast<unsigned char>(*key++);
  }
  return nHash;
}
// Hashes the characters exactly as the LPCTSTR overload does, so a map with CString keys finds the
// same bucket whether its ARG_KEY is LPCTSTR or a CString reference.
inline UINT AfxHashKey(const CString& key) { return AfxHashKey(static_cast<LPCTSTR>(key)); }
template <class KEY>
UINT AfxHashKey(KEY key) {
  if constexpr (std::is_pointer_v<KEY>) {
    // Drops the low four bits, which are often equal among heap addresses because of alignment:
    // 0x1000 and 0x1010 become 0x100 and 0x101 and land in neighbouring buckets.
    return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
  } else {
    return static_cast<UINT>(key);
  }
}

// ---- CArray -----------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;

  // Sizes and indexes are int throughout the interface while the vector counts in size_t, hence
  // the casts at each access.
  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetCount() const { return GetSize(); }
  // The last valid index, or -1 for an empty array, so a loop running up to and including it does
  // nothing when there are no elements.
  int GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_data.empty(); }
  // New elements are value-initialised (zero for numbers and pointers).
  void SetSize(int nNewSize, int nGrowBy = -1) {
    ASSERT(nNewSize >= 0);
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    // Shrinking destroys the elements past the new end, but an array of pointers does not delete
    // what they point to. Growing may move the storage, which invalidates references from
    // ElementAt and pointers from GetData.
    m_data.resize(static_cast<size_t>(std::max(nNewSize, 0)));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  // Clears the elements but leaves the vector's capacity in place for refilling; FreeExtra
  // afterwards asks for that memory to be given back.
  void RemoveAll() { m_data.clear(); }

  TYPE GetAt(int nIndex) const {
    ASSERT(nIndex >= 0 && nIndex < GetSize());
    return m_data[static_cast<size_t>(nIndex)];
  }
  void SetAt(int nIndex, ARG_TYPE newElement) {
    ASSERT(nIndex >= 0 && nIndex < GetSize());
    m_data[static_cast<size_t>(nIndex)] = newElement;
  }
  // The reference points into the vector's storage and holds only until a call that grows, inserts
  // or removes. The index is checked by ASSERT alone.
  TYPE& ElementAt(int nIndex) {
    ASSERT(nIndex >= 0 && nIndex < GetSize());
    return m_data[static_cast<size_t>(nIndex)];
  }
  const TYPE& ElementAt(int nIndex) const {
    ASSERT(nIndex >= 0 && nIndex < GetSize());
    return m_data[static_cast<size_t>(nIndex)];
  }
  TYPE operator[](int nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
  const TYPE* GetData() const { return m_data.data(); }
  TYPE* GetData() { return m_data.data(); }

  // Writing past the end fills the gap with value-initialised elements: with size 2 and index 5
  // the size becomes 6 and elements 2 to 4 are zero for numbers and pointers.
  void SetAtGrow(int nIndex, ARG_TYPE newElement) {
    ASSERT(nIndex >= 0);
    if (nIndex >= GetSize()) {
      TYPE copy(newElement);  // newElement may live in this array
      SetSize(nIndex + 1);
      m_data[static_cast<size_t>(nIndex)] = std::move(copy);
    } else {
      m_data[static_cast<size_t>(nIndex)] = newElement;
    }
  }
  int Add(ARG_TYPE newElement) {
    m_data.push_back(newElement);
    return GetUpperBound();
  }
  // Returns the index of the first appended element, which is the old size: appending 2 elements
  // to 3 returns 3.
  int Append(const CArray& src) {
    const int nOldSize = GetSize();
    if (&src == this) {
      // A vector may not insert a range of its own elements, since growing would invalidate the
      // source iterators; appending an array to itself therefore goes through a copy.
      const std::vector<TYPE> copy(m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return nOldSize;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }

  // An index past the end first pads the array: inserting 2 elements at index 5 into an array of 3
  // gives size 7, with 3 and 4 value-initialised and the new elements at 5 and 6. A count of 0
  // changes nothing, not even the padding.
  void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1) {
    ASSERT(nIndex >= 0 && nCount >= 0);
    if (nCount <= 0) return;
    // Taken before SetSize, because newElement may refer to an element of this array and the
    // resize could move it.
    TYPE copy(newElement);
    if (nIndex >= GetSize()) SetSize(nIndex);
    m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
  }
  void InsertAt(int nStartIndex, const CArray* pNewArray) {
    ASSERT(pNewArray != nullptr && nStartIndex >= 0);
    if (pNewArray == nullptr || pNewArray->IsEmpty()) return;
    // The copy allows pNewArray to be this very array, and it has to be made before SetSize
    // changes the contents.
    const std::vector<TYPE> copy(pNewArray->m_data);
    if (nStartIndex >= GetSize()) SetSize(nStartIndex);
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  void RemoveAt(int nIndex, int nCount = 1) {
    ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= GetSize());
    // If execution goes on past the ASSERT, the range is trimmed to what exists: RemoveAt(3, 4) on
    // 5 elements removes only the last two. The index is clamped first because the limit for the
    // count depends on it.
    nIndex = std::clamp(nIndex, 0, GetSize());
    nCount = std::clamp(nCount, 0, GetSize() - nIndex);
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(m_data.size()));
      for (TYPE& element : m_data) AfxSerializeElement(ar, element);
    } else {
      // Loading replaces the old contents, unlike CList and CMap, which add to theirs. If reading
      // an element throws, the elements read before it stay in the array.
      const DWORD nCount = ar.ReadCount();
      m_data.clear();
      // The reserve only saves reallocations. Its cap of 4096 keeps a damaged count from
      // requesting a huge block up front; larger arrays grow as their elements arrive.
      m_data.reserve(std::min<DWORD>(nCount, 4096));
      for (DWORD i = 0; i < nCount; ++i) {
        TYPE element{};
        AfxSerializeElement(ar, element);
        m_data.push_back(std::move(element));
      }
    }
  }

 protected:
  std::vector<TYPE> m_data;
  int m_nGrowBy = 0;  // kept for the interface; the vector decides growth
};

// ---- CList ------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  // Each element has its own heap node, and a POSITION is that node's address. Positions and
  // element references therefore survive insertions and the removal of other elements, and become
  // invalid only when their own node is deleted.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };
  static CNode* Node(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
  static POSITION Pos(CNode* p) { return reinterpret_cast<POSITION>(p); }

 public:
  explicit CList(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
  ~CList() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() {
    ASSERT(m_pNodeHead != nullptr);
    return m_pNodeHead->data;
  }
  const TYPE& GetHead() const {
    ASSERT(m_pNodeHead != nullptr);
    return m_pNodeHead->data;
  }
  TYPE& GetTail() {
    ASSERT(m_pNodeTail != nullptr);
    return m_pNodeTail->data;
  }
  const TYPE& GetTail() const {
    ASSERT(m_pNodeTail != nullptr);
    return m_pNodeTail->data;
  }

  // The list must not be empty, which only the ASSERT checks. The value is moved out first because
  // FreeNode deletes the node that holds it.
  TYPE RemoveHead() {
    ASSERT(m_pNodeHead != nullptr);
    TYPE value = std::move(m_pNodeHead->data);
    FreeNode(m_pNodeHead);
    return value;
  }
  TYPE RemoveTail() {
    ASSERT(m_pNodeTail != nullptr);
    TYPE value = std::move(m_pNodeTail->data);
    FreeNode(m_pNodeTail);
    return value;
  }

  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
  // With a list [1, 2] added to itself, 2 and then 1 go to the front, giving [1, 2, 1, 2]. By then
  // the position has reached one of the new nodes, so the count is what ends the loop.
  void AddHead(const CList* pNewList) {
    // Walk backwards so the new elements keep their order; count the steps
    // because the list may be this one.
    const int nCount = pNewList->GetCount();
    POSITION pos = pNewList->GetTailPosition();
    for (int i = 0; i < nCount && pos != nullptr; ++i) AddHead(pNewList->GetPrev(pos));
  }
  void AddTail(const CList* pNewList) {
    const int nCount = pNewList->GetCount();  // the list may be this one
    POSITION pos = pNewList->GetHeadPosition();
    // When a list is appended to itself, each new node extends the chain being walked, so waiting
    // for a null position would never end.
    for (int i = 0; i < nCount && pos != nullptr; ++i) AddTail(pNewList->GetNext(pos));
  }
  void RemoveAll() {
    CNode* p = m_pNodeHead;
    while (p != nullptr) {
      // The link has to be read before the delete, as it lives in the node being freed.
      CNode* pNext = p->pNext;
      delete p;
      p = pNext;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  // Moves the position on before returning the element, and sets it to null after the last one. A
  // caller that kept the old position may thus remove the returned element with RemoveAt and
  // continue the walk.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    ASSERT(p != nullptr);
    rPosition = Pos(p->pNext);
    return p->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    ASSERT(p != nullptr);
    rPosition = Pos(p->pNext);
    return p->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    ASSERT(p != nullptr);
    rPosition = Pos(p->pPrev);
    return p->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    ASSERT(p != nullptr);
    rPosition = Pos(p->pPrev);
    return p->data;
  }
  TYPE& GetAt(POSITION position) {
    ASSERT(position != nullptr);
    return Node(position)->data;
  }
  const TYPE& GetAt(POSITION position) const {
    ASSERT(position != nullptr);
    return Node(position)->data;
  }
  void SetAt(POSITION pos, ARG_TYPE newElement) {
    ASSERT(pos != nullptr);
    Node(pos)->data = newElement;
  }
  // The position must belong to this list: FreeNode adjusts this list's head, tail and count
  // without checking where the node came from.
  void RemoveAt(POSITION position) {
    ASSERT(position != nullptr);
    FreeNode(Node(position));
  }

  // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = Node(position);
    // The node is built before any link changes, so if the allocation or the element's copy
    // throws, the list is untouched. newElement may refer to an element of this list, since
    // existing nodes never move.
    CNode* pNew = new CNode{nullptr, nullptr, TYPE(newElement)};
    if (pOld == nullptr) pOld = m_pNodeHead;
    if (pOld == nullptr) {
      m_pNodeHead = m_pNodeTail = pNew;
    } else {
      // The new node gets its own links first, while pOld->pPrev still names the old predecessor;
      // overwriting that link earlier would lose the front part of the list.
      pNew->pPrev = pOld->pPrev;
      pNew->pNext = pOld;
      if (pOld->pPrev != nullptr) {
        pOld->pPrev->pNext = pNew;
      } else {
        m_pNodeHead = pNew;
      }
      pOld->pPrev = pNew;
    }
    ++m_nCount;
    return Pos(pNew);
  }
  // Mirror image of InsertBefore. AddTail relies on the null case: an empty list has a null tail
  // position, and the new node then becomes both head and tail.
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = Node(position);
    CNode* pNew = new CNode{nullptr, nullptr, TYPE(newElement)};
    if (pOld == nullptr) pOld = m_pNodeTail;
    if (pOld == nullptr) {
      m_pNodeHead = m_pNodeTail = pNew;
    } else {
      pNew->pNext = pOld->pNext;
      pNew->pPrev = pOld;
      if (pOld->pNext != nullptr) {
        pOld->pNext->pPrev = pNew;
      } else {
        m_pNodeTail = pNew;
      }
      pOld->pNext = pNew;
    }
    ++m_nCount;
    return Pos(pNew);
  }

  // The first element equal to searchValue after startAfter (null: from the
  // head), or null.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* p = startAfter == nullptr ? m_pNodeHead : Node(startAfter)->pNext;
    for (; p != nullptr; p = p->pNext) {
      if (p->data == searchValue) return Pos(p);
    }
    return nullptr;
  }
  // The position of the element with that 0-based index, or null.
  POSITION FindIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pNodeHead;
    while (nIndex-- > 0) p = p->pNext;
    return Pos(p);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(m_nCount));
      for (CNode* p = m_pNodeHead; p != nullptr; p = p->pNext) AfxSerializeElement(ar, p->data);
    } else {
      const DWORD nCount = ar.ReadCount();
      // Loaded elements are appended to whatever the list already holds; call RemoveAll first to
      // replace the contents. Each one is read in full before AddTail, so a read that throws adds
      // no half-loaded element.
      for (DWORD i = 0; i < nCount; ++i) {
        TYPE element{};
        AfxSerializeElement(ar, element);
        AddTail(element);
      }
    }
  }

 protected:
  // Unlinks and deletes a node. A missing neighbour means the node was the head or the tail, so
  // that end moves instead; for a single element both ends become null. The parameter is by value,
  // which lets RemoveHead pass m_pNodeHead although it is reassigned here.
  void FreeNode(CNode* p) {
    if (p->pPrev != nullptr) {
      p->pPrev->pNext = p->pNext;
    } else {
      m_pNodeHead = p->pNext;
    }
    if (p->pNext != nullptr) {
      p->pNext->pPrev = p->pPrev;
    } else {
      m_pNodeTail = p->pPrev;
    }
    delete p;
    --m_nCount;
  }

  // Head and tail are either both null (empty list) or both set, and m_nCount equals the number of
  // nodes between them. InsertBefore, InsertAfter, FreeNode and RemoveAll keep this true.
  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  int m_nCount = 0;
  int m_nBlockSize;
};

// ---- CMap -------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 protected:
  // One entry in the singly linked chain of its bucket. nHashValue holds the bucket index, not the
  // full hash, so it must be rewritten whenever the table size changes; GetNextAssoc uses it to
  // find where to go on.
  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;  // the bucket
    KEY key;
    VALUE value;
  };

 public:
  explicit CMap(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
  ~CMap() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // On a miss rValue keeps its old content, so test the return value. Unlike operator[], this
  // never adds an entry.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* pAssoc = GetAssocAt(key);
    if (pAssoc == nullptr) return FALSE;
    rValue = pAssoc->value;
    return TRUE;
  }
  // The value of the key, added (value-initialised) when missing.
  VALUE& operator[](ARG_KEY key) {
    CAssoc* pAssoc = GetAssocAt(key);
    if (pAssoc != nullptr) return pAssoc->value;
    if (m_buckets.empty()) InitHashTable(m_nHashTableSize);
    // Grows once there are two entries per bucket: with 17 buckets, the insertion that finds 34
    // entries first enlarges the table to 35. This has to happen before nBucket is computed, since
    // the modulus changes.
    if (static_cast<UINT>(m_nCount) >= 2 * m_buckets.size()) Rehash(static_cast<UINT>(m_buckets.size()) * 2 + 1);
    const UINT nBucket = AfxHashKey(key) % static_cast<UINT>(m_buckets.size());
    // The entry is linked in at the front of its chain. GetAssocAt has already ruled out a
    // duplicate, so each key occurs once.
    pAssoc = new CAssoc{m_buckets[nBucket], nBucket, KEY(key), VALUE()};
    m_buckets[nBucket] = pAssoc;
    ++m_nCount;
    return pAssoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    if (m_buckets.empty()) return FALSE;
    // Points at the link that leads to the current entry, first the bucket slot and then the
    // previous entry's pNext. Removing the first entry of a chain therefore needs no special case.
    CAssoc** ppAssocPrev = &m_buckets[AfxHashKey(key) % static_cast<UINT>(m_buckets.size())];
    for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
      if (pAssoc->key == key) {
        *ppAssocPrev = pAssoc->pNext;
        delete pAssoc;
        --m_nCount;
        return TRUE;
      }
      ppAssocPrev = &pAssoc->pNext;
    }
    return FALSE;
  }
  void RemoveAll() {
    for (CAssoc*& pBucket : m_buckets) {
      for (CAssoc* p = pBucket; p != nullptr;) {
        CAssoc* pNext = p->pNext;
        delete p;
        p = pNext;
      }
      pBucket = nullptr;
    }
    // The table goes too, so the next insertion builds a new one of m_nHashTableSize buckets, not
    // of the size the old one had grown to.
    m_buckets.clear();
    m_nCount = 0;
  }

  // Iteration in no particular order. Removing the entry just returned is
  // allowed; adding entries during a walk is not.
  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  // Returns the current entry and moves the position to the following one, or to null after the
  // last. The successor is found before the caller sees the entry, which is why that entry may be
  // removed. An insertion could rehash and rearrange the chains under the walk.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    ASSERT(rNextPosition != nullptr && !m_buckets.empty());
    CAssoc* pAssoc = reinterpret_cast<CAssoc*>(rNextPosition);
    // GetStartPosition hands out a marker instead of an entry address, so the first call has to
    // look for the first bucket in use. A null start position means an empty map and must not be
    // passed in.
    if (rNextPosition == BEFORE_START_POSITION) {
      pAssoc = nullptr;
      for (CAssoc* pBucket : m_buckets) {
        if (pBucket != nullptr) {
          pAssoc = pBucket;
          break;
        }
      }
      ASSERT(pAssoc != nullptr);
    }
    CAssoc* pNext = pAssoc->pNext;
    // Runs only at the end of a chain: for the last entry of bucket 3 the search goes on from
    // bucket 4.
    for (UINT nBucket = pAssoc->nHashValue + 1; pNext == nullptr && nBucket < m_buckets.size(); ++nBucket) {
      pNext = m_buckets[nBucket];
    }
    rNextPosition = reinterpret_cast<POSITION>(pNext);
    rKey = pAssoc->key;
    rValue = pAssoc->value;
  }

  UINT GetHashTableSize() const { return m_buckets.empty() ? m_nHashTableSize : static_cast<UINT>(m_buckets.size()); }
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
    // At least one bucket, because the bucket index is a remainder by the table size.
    m_nHashTableSize = std::max<UINT>(nHashSize, 1);
    // Existing entries are kept and redistributed. With bAllocNow FALSE only the wish is recorded:
    // a table already in use stays as it is, and the new size applies when the next one is
    // created.
    if (bAllocNow) Rehash(m_nHashTableSize);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(m_nCount));
      // Entries are written in bucket order, which depends on table size and insertion history, so
      // two maps with equal contents may produce different bytes.
      for (CAssoc* pBucket : m_buckets) {
        for (CAssoc* p = pBucket; p != nullptr; p = p->pNext) {
          AfxSerializeElement(ar, p->key);
          AfxSerializeElement(ar, p->value);
        }
      }
    } else {
      const DWORD nCount = ar.ReadCount();
      for (DWORD i = 0; i < nCount; ++i) {
        KEY key{};
        VALUE value{};
        AfxSerializeElement(ar, key);
        AfxSerializeElement(ar, value);
        // Loading merges into the current contents: a key already present, or repeated in the
        // archive, ends up with the value read last.
        SetAt(key, value);
      }
    }
  }

 protected:
  CAssoc* GetAssocAt(ARG_KEY key) const {
    // Until the first insertion or InitHashTable there is no table, and the remainder by its size
    // would be a division by zero.
    if (m_buckets.empty()) return nullptr;
    for (CAssoc* p = m_buckets[AfxHashKey(key) % static_cast<UINT>(m_buckets.size())]; p != nullptr; p = p->pNext) {
      if (p->key == key) return p;
    }
    return nullptr;
  }
  void Rehash(UINT nNewSize) {
    // Allocated before any entry is touched, so running out of memory here leaves the map as it
    // was. nNewSize must not be 0.
    std::vector<CAssoc*> newBuckets(nNewSize, nullptr);
    for (CAssoc* pBucket : m_buckets) {
      for (CAssoc* p = pBucket; p != nullptr;) {
        CAssoc* pNext = p->pNext;
        // The cast to ARG_KEY selects the same AfxHashKey overload that lookups use. A hash of 40
        // moves from bucket 6 of 17 to bucket 5 of 35.
        p->nHashValue = AfxHashKey(static_cast<ARG_KEY>(p->key)) % nNewSize;
        p->pNext = newBuckets[p->nHashValue];
        newBuckets[p->nHashValue] = p;
        p = pNext;
      }
    }
    m_buckets.swap(newBuckets);
  }

  std::vector<CAssoc*> m_buckets;
  // The size for the next table built from scratch; growth through operator[] does not change it.
  UINT m_nHashTableSize = 17;
  int m_nCount = 0;
  int m_nBlockSize;
};

// ---- Typed pointer wrappers ------------------------------------------------

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  // These methods hide the base's versions and only cast. static_cast does not check the object's
  // real class, so every pointer stored, also through the base class, must really be a TYPE.
  TYPE GetAt(int nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  // Reinterprets the stored slot itself so that it can be assigned through. No address adjustment
  // takes place, unlike in GetAt, so a TYPE pointer must have the same representation as the
  // base's element pointer.
  TYPE& ElementAt(int nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(int nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(int nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  int Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  void InsertAt(int nIndex, TYPE newElement, int nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
  TYPE operator[](int nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  // Returns the pointer by value, unlike CList's non-const GetNext, so an element cannot be
  // replaced through the result; use SetAt with its position.
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  // Declaring this name hides all the base's AddHead overloads, including one that takes a whole
  // list; that one needs an explicit BASE_CLASS:: call.
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
 public:
  explicit CTypedPtrMap(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  BOOL Lookup(KEY key, VALUE& rValue) const {
    // Derives the base's value type from its operator[]. decltype does not evaluate the
    // expression, so no entry is added. The base needs a variable of its own type to fill; the
    // cast to VALUE follows only on success.
    typename std::remove_reference_t<decltype(std::declval<BASE_CLASS&>()[key])> value{};
    if (!BASE_CLASS::Lookup(key, value)) return FALSE;
    rValue = static_cast<VALUE>(value);
    return TRUE;
  }
  // A missing key is added by the base, and its slot reads as a null pointer when the base
  // value-initialises it, as CMap does. As in CTypedPtrArray::ElementAt, the slot is reinterpreted
  // without address adjustment.
  VALUE& operator[](KEY key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    typename std::remove_reference_t<decltype(std::declval<BASE_CLASS&>()[rKey])> value{};
    // rKey goes to the base unconverted, so for a CMap base KEY must be exactly the map's key
    // type; only the value takes the detour through a temporary.
    BASE_CLASS::GetNextAssoc(rPosition, rKey, value);
    rValue = static_cast<VALUE>(value);
  }
};
