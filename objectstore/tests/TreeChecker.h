// Invariant checker for the trees of an open store, used by the tests:
// node capacities, owner and position links, strict key order across
// leaves, and a free list that is ordered, never touching and never reaching
// the end of the file. Leaves may lie at different depths: an interior node
// left with one child handed it to its own parent in files of earlier
// versions.
#pragma once

#include <string>
#include <vector>
#include "objectstore/DbStore.h"

struct TreeShape {
  std::vector<int> leafCounts;  // entries of each leaf, left to right
  std::vector<int> leafDepths;  // depth of each leaf, left to right
  int depth = 0;                // the deepest leaf's
};

// Checks one index tree of a class (slot 0: ID index, slot 1: sort index);
// returns "" or the first broken invariant, and fills the shape.
std::string CheckIndexTree(CDbStore* store, DWORD classId, int slot, TreeShape* shape);
std::string CheckFreeList(CDbStore* store);
