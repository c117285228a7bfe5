// Test support for the bibliography records: a kit fixture over a memory
// file system with the bibliography classes registered, and small helpers
// that make field values and records from literals.
#pragma once

#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"
#include "bibliography/records/SortIndex.h"
#include "objectstore/DbFileLayer.h"

class BibKitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  CDbMemoryFileSystem fs;
};

// The access the tests open stores with: read and write.
constexpr DWORD RW = 0xC0000000u;

// A text that lives until the end of the test program (for setter arguments).
const CBibText* S(const char* text);

struct NameRow {
  const char* last;
  const char* first;
};
BibNameList Names(std::initializer_list<NameRow> rows);
struct ContributorRow {
  const char* last;
  const char* first;
  int role;
};
BibContributorList Contributors(std::initializer_list<ContributorRow> rows);

struct RecordDeleter {
  void operator()(DBibWorkCited* r) const { delete r; }
};
typedef std::unique_ptr<DBibWorkCited, RecordDeleter> RecordPtr;

std::string Mla(DBibWorkCited* r);
std::string Apa(DBibWorkCited* r);
std::string Strip(const std::string& rich);
std::string Hex(const std::vector<unsigned char>& bytes);
