// Collections: array editing, list walking by POSITION and map iteration.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/afx/core/afx.h"
#include "platform/afx/tests/TestClasses.h"

namespace {

// Copies the elements into standard strings, so a whole array can be compared in one expectation.
std::vector<std::string> Contents(const CStringArray& arr) {
  std::vector<std::string> v;
  for (int i = 0; i < arr.GetSize(); ++i) v.emplace_back(static_cast<LPCTSTR>(arr[i]));
  return v;
}

std::vector<int> Contents(const CPtrList& list) {
  std::vector<int> v;
  // GetNext returns the element at pos and moves pos on in the same call; pos becomes null after
  // the last element, which ends the loop.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    v.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetNext(pos))));
  }
  return v;
}

// Small numbers dressed as pointers. The lists and maps just store them, and they are never
// dereferenced; Contents turns them back into numbers.
void* P(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

TEST(CollectionsTest, ArraysGrowInsertAndRemove) {
  CStringArray arr;
  EXPECT_EQ(arr.Add("a"), 0);
  arr.Add("b");
  // Inserts two copies at index 1, which moves "b" from index 1 to 3.
  arr.InsertAt(1, "x", 2);
  EXPECT_EQ(Contents(arr), (std::vector<std::string>{"a", "x", "x", "b"}));
  arr.RemoveAt(1, 2);
  arr.SetAtGrow(4, "e");  // fills the gap with empty strings
  EXPECT_EQ(Contents(arr), (std::vector<std::string>{"a", "b", "", "", "e"}));
  // The argument can refer into the storage that growing replaces, so the array must take its
  // value before letting go of the old block. The size goes from 5 to 6, and appending the array
  // to itself makes 12, with index 11 a copy of index 5.
  arr.Add(arr[0]);  // an element of the array itself
  arr.Append(arr);
  EXPECT_EQ(arr.GetSize(), 12);
  EXPECT_EQ(arr[11], "a");
  arr.SetSize(1);
  EXPECT_EQ(Contents(arr), (std::vector<std::string>{"a"}));

  CDWordArray dw;
  dw.SetSize(3);
  EXPECT_EQ(dw[2], 0u) << "new elements are zero";
  // Inserting beyond the end first fills the gap: three elements become six, with the new value at
  // index 5.
  dw.InsertAt(5, 7u);
  EXPECT_EQ(dw.GetSize(), 6);
  EXPECT_EQ(dw.GetUpperBound(), 5);
}

TEST(CollectionsTest, ListsWalkByPositionInBothDirectionsAndEditInPlace) {
  CPtrList list;
  list.AddTail(P(2));
  list.AddTail(P(3));
  list.AddHead(P(1));
  POSITION posTwo = list.Find(P(2));
  ASSERT_NE(posTwo, nullptr);
  list.InsertAfter(posTwo, P(25));
  list.InsertBefore(posTwo, P(15));
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 15, 2, 25, 3}));
  // posTwo still names the same element after both insertions beside it, now at index 2.
  EXPECT_EQ(list.FindIndex(2), posTwo);
  EXPECT_EQ(list.FindIndex(5), nullptr);
  EXPECT_EQ(list.Find(P(2), posTwo), nullptr) << "search starts after the position";

  // Removing the element just returned by GetNext keeps the walk valid.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos to the following element before the removal, so pos does not refer to the
    // element removed. The values 15 and 25 go.
    POSITION posCurrent = pos;
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(list.GetNext(pos)));
    if (n % 5 == 0) list.RemoveAt(posCurrent);
  }
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3}));

  std::vector<int> backwards;
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;) {
    backwards.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetPrev(pos))));
  }
  EXPECT_EQ(backwards, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(list.RemoveHead(), P(1));
  EXPECT_EQ(list.RemoveTail(), P(3));
  EXPECT_EQ(list.GetCount(), 1);

  CPtrList other;
  other.AddTail(P(8));
  other.AddTail(P(9));
  list.AddHead(&other);
  // The list is 8, 9, 2 here. The copying must stop at what was the tail when the call began, or
  // it would chase its own additions without end.
  list.AddTail(&list);  // appending itself doubles it once
  EXPECT_EQ(Contents(list), (std::vector<int>{8, 9, 2, 8, 9, 2}));
  other.AddHead(&other);
  EXPECT_EQ(Contents(other), (std::vector<int>{8, 9, 8, 9}));
}

TEST(CollectionsTest, MapsLookUpReplaceRemoveAndIterateEveryEntry) {
  CMapStringToString map;
  // A standard map receives the same changes and serves as the reference for the walk below.
  std::map<std::string, std::string> expected;
  for (int i = 0; i < 500; ++i) {  // enough to outgrow the initial table
    CString strKey;
    strKey.Format("key%d", i);
    map[strKey] = strKey + "v";
    expected[static_cast<LPCTSTR>(strKey)] = std::string(strKey) + "v";
  }
  map.SetAt("key7", "seven");
  expected["key7"] = "seven";
  EXPECT_TRUE(map.RemoveKey("key8"));
  EXPECT_FALSE(map.RemoveKey("key8"));
  expected.erase("key8");
  EXPECT_EQ(map.GetCount(), 499);

  CString strValue;
  EXPECT_TRUE(map.Lookup("key7", strValue));
  EXPECT_EQ(strValue, "seven");
  EXPECT_FALSE(map.Lookup("KEY7", strValue)) << "keys compare with case";

  std::map<std::string, std::string> seen;
  POSITION pos = map.GetStartPosition();
  while (pos != nullptr) {
    CString strKey;
    map.GetNextAssoc(pos, strKey, strValue);
    seen[static_cast<LPCTSTR>(strKey)] = static_cast<LPCTSTR>(strValue);
    // GetNextAssoc has already moved pos to the next entry, so removing the current one does not
    // disturb the walk.
    map.RemoveKey(strKey);  // removing the entry just returned is allowed
  }
  // The hash map promises no order, so the entries seen are gathered in a sorted map before they
  // are compared.
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);

  CMapWordToPtr words;
  words[7] = P(70);
  void* pValue = nullptr;
  EXPECT_TRUE(words.Lookup(7, pValue));
  EXPECT_EQ(pValue, P(70));
  CMapPtrToWord ptrs;
  ptrs[P(1)] = 11;
  WORD wValue = 0;
  EXPECT_TRUE(ptrs.Lookup(P(1), wValue));
  EXPECT_EQ(wValue, 11);
}
TEST(CollectionsTest, TypedPointerWrappersHandOutTheirOwnType) {
  CShape a, b;
  a.m_nX = 1;
  b.m_nX = 2;
  CTypedPtrArray<CObArray, CShape*> arr;
  arr.Add(&a);
  // Growing to index 2 leaves index 1 as a null pointer.
  arr.SetAtGrow(2, &b);
  EXPECT_EQ(arr[0]->m_nX, 1);
  EXPECT_EQ(arr.GetAt(1), nullptr);
  EXPECT_EQ(arr.GetAt(2)->m_nX, 2);

  CTypedPtrList<CObList, CShape*> list;
  list.AddTail(&a);
  list.AddHead(&b);
  POSITION pos = list.GetHeadPosition();
  EXPECT_EQ(list.GetNext(pos)->m_nX, 2);
  EXPECT_EQ(list.GetNext(pos)->m_nX, 1);
  // Two elements were read, so the second GetNext left the position null.
  EXPECT_EQ(pos, nullptr);
  EXPECT_EQ(list.RemoveTail(), &a);

  CTypedPtrMap<CMapStringToOb, CString, CShape*> map;
  map.SetAt("a", &a);
  map["b"] = &b;
  CShape* pFound = nullptr;
  EXPECT_TRUE(map.Lookup("b", pFound));
  EXPECT_EQ(pFound, &b);
  int nSeen = 0;
  for (POSITION p = map.GetStartPosition(); p != nullptr;) {
    CString strKey;
    CShape* pShape = nullptr;
    map.GetNextAssoc(p, strKey, pShape);
    // The entries may come in either order, so the expected value is chosen by the key.
    EXPECT_EQ(pShape->m_nX, strKey == "a" ? 1 : 2);
    ++nSeen;
  }
  EXPECT_EQ(nSeen, 2);
}
}  // namespace
