// Test fixture support: a memory file system installed under the kit, kit
// start-up with a generous budget, and helpers to open stores.
#pragma once

#include <gtest/gtest.h>
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbFileLayer.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  CDbMemoryFileSystem fs;
};

std::vector<BYTE> Bytes(std::initializer_list<int> v);

// Files of 1 MB and more read through their view (where the file layer
// maps one) while this lives: the tests of the view's own reads and saves.
struct DbViewScope {
  DWORD before = DbSetViewFrom(16 * 65536);
  DbViewScope() = default;
  ~DbViewScope() { DbSetViewFrom(before); }
  DbViewScope(const DbViewScope&) = delete;
  DbViewScope& operator=(const DbViewScope&) = delete;
};

// The access the tests open stores with: read and write.
constexpr DWORD RW = 0xC0000000u;

// A store file's bytes, and the big-endian 32-bit word at an offset of them.
typedef std::vector<BYTE> File;
DWORD Get(const File& b, size_t at);
