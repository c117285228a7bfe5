// Test fixture support for the kit's tests.
#include "objectstore/tests/TestSupport.h"

// Starts and stops the kit around each test on the fixture's memory file system, and builds and
// reads byte vectors.
void KitTest::SetUp() {
  DbSetFileSystem(&fs);
  DbKitStartup(0);
  g_dbMemoryBudget = int64_t(1) << 40;
}

void KitTest::TearDown() {
  g_currentStore = nullptr;
  DbKitShutdown();
  DbSetFileSystem(nullptr);
}

std::vector<BYTE> Bytes(std::initializer_list<int> v) {
  std::vector<BYTE> r;
  for (int b : v) r.push_back(BYTE(b));
  return r;
}

DWORD Get(const File& b, size_t at) {
  // vector::at throws std::out_of_range if fewer than four bytes remain.
  return DWORD(b.at(at)) << 24 | DWORD(b.at(at + 1)) << 16 | DWORD(b.at(at + 2)) << 8 | b.at(at + 3);
}
