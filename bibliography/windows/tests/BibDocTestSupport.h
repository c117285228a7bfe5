// Test support for the bibliography document without windows: the kit over
// a memory file system with the bibliography classes registered, a
// document with a new store whose first source is of a chosen kind, and a
// description of every kind's entry fields (how each is stored and comes
// back) for the property tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/BibKinds.h"
#include "objectstore/DbFileLayer.h"

class BibDocTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new bibliography whose first, current source is of the kind.
  CBibDoc* NewDoc(int kind);
  // The commit step without windows; answers whether it rewrote the record.
  bool Commit(CBibDoc* doc);

  CDbMemoryFileSystem fs;
  std::vector<std::unique_ptr<CBibDoc>> docs;
};

// One entry field of a kind and how the store changes it.
enum FieldType {
  kText,         // stored as typed
  kDay,          // a day and the month two fields further (paired below)
  kVolumeCount,  // the leading number's text
  kSection,      // upper-cased
  kEdition,      // a book's edition (the Revised Edition flag follows it)
  kNames,        // a group of name rows
  kIndex,        // a radio index 0..max
  kFlag,         // 0 or 1
};
struct FieldRef {
  FieldType type;
  CString* text = nullptr;       // kText, kVolumeCount, kSection, kEdition
  CString* day = nullptr;        // kDay
  CString* month = nullptr;      // kDay
  CString* last = nullptr;       // kNames
  CString* first = nullptr;      // kNames
  int rows = 0;                  // kNames
  bool ruleB = false;            // kNames
  int* value = nullptr;          // kIndex, kFlag
  int max = 1;                   // kIndex
  // kFlag/kText that only come back together with a neighbour: the
  // non-consecutive box with the page range, the publisher's city.
  std::vector<CString*> needsAny;
};
std::vector<FieldRef> KindFields(CBibDoc& doc, int kind);

// Fills the kind's fields with random values (names: random rows).
void FillRandom(CBibDoc& doc, int kind, std::mt19937& rng, int names = -1);
// What the fields must read after a store and a load.
struct FieldValues {
  std::vector<std::string> texts;
  std::vector<int> numbers;
  bool operator==(const FieldValues& o) const { return texts == o.texts && numbers == o.numbers; }
};
FieldValues Snapshot(CBibDoc& doc, int kind);
// The snapshot the store then load must give for the present values.
FieldValues ExpectedAfterStore(CBibDoc& doc, int kind);
std::string Describe(const FieldValues& v);
