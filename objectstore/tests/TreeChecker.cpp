// Tree invariant checker for the kit's tests.
#include "objectstore/tests/TreeChecker.h"

#include <algorithm>
#include <cstring>
#include "objectstore/DbClassList.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/tests/TestRecords.h"

namespace {
// Checks the index trees and free list of a store and reports the first broken rule as text, or ""
// if none is found. CheckIndexTree locates a root, tests its links to the class entry, then lets
// Walker descend depth first, carrying the last key from leaf to leaf. CheckFreeList follows the
// leaf chain instead. Both set the current store for the duration and turn a CDbException into a
// message.
struct Walker {
  std::string error;
  TreeShape* shape;
  bool haveLast = false;
  std::string lastText;
  DWORD lastId = 0;

  // Keeps the first message, so that later failures cannot replace it. The current node's checks
  // still run on, but Walk enters no further node.
  void Fail(const std::string& e) {
    if (error.empty()) error = e;
  }

  void Walk(CDbTreeNode* n, int depth, bool root) {
    if (!error.empty()) return;
    if (n->m_nCount > n->GetCapacity()) Fail("count above capacity");
    if (!root && n->m_nCount == 0) Fail("empty non-root node");
    if (root != bool(n->IsRoot())) Fail("root flag wrong");
    if (!n->IsLeaf()) {
      CDbInode* in = static_cast<CDbInode*>(n);
      for (int i = 0; i < in->m_nCount; ++i) {
        CDbTreeNode* c = in->Child(i);
        if (c->m_pOwner != in) Fail("child owner link");
        // Below the root, m_dwID holds a node's position in its parent: the third child must have
        // 2.
        if (c->m_dwID != DWORD(i)) Fail("child position field");
        if (c->m_dwMark != in->E(i)->mark) Fail("child mark differs from parent entry");
        Walk(c, depth + 1, false);
      }
      return;
    }
    shape->leafCounts.push_back(n->m_nCount);
    shape->leafDepths.push_back(depth);
    shape->depth = std::max(shape->depth, depth);
    for (int i = 0; i < n->m_nCount; ++i) {
      LONG id = 0;
      n->GetEntryValue(i, DB_PROP_ID, DB_TYPE_LONG, &id);
      std::string text;
      // In other index classes text stays empty, so the comparison below falls to the id alone.
      if (n->GetClassID() == TEST_CLASS_INDEX) text = static_cast<TestSortIndex*>(n)->E(i)->text;
      if (haveLast) {
        // After ("b", 5), ("b", 7) passes but a second ("b", 5) fails. Ids compare as DWORD, so
        // one above 0x7FFFFFFF does not sort as negative.
        bool ordered = text > lastText || (text == lastText && DWORD(id) > lastId);
        if (!ordered) Fail("keys out of order");
      }
      haveLast = true;
      lastText = text;
      lastId = DWORD(id);
      if (n->GetClassID() == DB_CLASS_IDINDEX) {
        CDbPersist* o = static_cast<CDbIDIndex*>(n)->LoadedObject(i);
        // A null result has no links to compare and is passed over.
        if (o && o->m_pOwner != n) Fail("object owner link");
        if (o && o->m_dwMark != static_cast<CDbIDIndex*>(n)->E(i)->mark) Fail("object mark differs from entry");
      }
    }
  }
};
}  // namespace

std::string CheckIndexTree(CDbStore* store, DWORD classId, int slot, TreeShape* shape) {
  // Restores the globals on each way out, early returns and exceptions included.
  DbGlobalsSaver saver;
  g_currentStore = store;
  TreeShape local;
  if (!shape) shape = &local;
  *shape = TreeShape{};
  try {
    CDbClass* leaf;
    int pos, os;
    if (!LocateIndexSlot(classId, slot, &leaf, &pos, &os)) return "";
    // Both ids come from the entry that was located, and the scope must stand before the root is
    // fetched and walked.
    DbClassIdScope scope(leaf->E(pos)->slots[os].indexClassId, leaf->E(pos)->classId);
    CDbTreeNode* root = GetIndexRoot(leaf, pos, os, 0);
    if (!root) return "";
    // The root hangs from a class-list leaf, not an interior node, so Walk cannot check this link.
    if (root->m_pOwner != leaf) return "root owner link";
    if (root->m_dwMark != leaf->E(pos)->slots[os].rootMark) return "root mark differs from class entry";
    Walker w;
    w.shape = shape;
    w.Walk(root, 0, true);
    return w.error;
  } catch (const CDbException& e) {
    return "failure " + std::to_string(e.m_lOsError);
  }
}

std::string CheckFreeList(CDbStore* store) {
  DbGlobalsSaver saver;
  g_currentStore = store;
  try {
    CDbTreeNode* root = store->GetFreeListRoot();
    if (!root) return "";
    // An empty free list has to have no root at all.
    if (root->m_nCount == 0) return "empty free-list root kept";
    DbClassIdScope scope(DB_CLASS_FREELIST);
    // The 64-bit sum cannot wrap: 0xFFFFFFF8 plus 8 gives 0x100000000. Zero means no extent has
    // been seen yet.
    uint64_t lastEnd = 0;
    for (CDbTreeNode* n = root->GetFirstLeaf(); n; n = n->GetNextLeaf()) {
      CDbFreeList* l = static_cast<CDbFreeList*>(n);
      for (int i = 0; i < l->m_nCount; ++i) {
        auto* e = l->E(i);
        if (e->mark & 7 || e->length & 7 || !e->length) return "unaligned extent";
        // Touching counts as a failure too: after an extent at 4096 of length 8, the next may not
        // start at 4104, but may at 4112.
        if (lastEnd && e->mark <= lastEnd) return "extents touch or overlap";
        lastEnd = uint64_t(e->mark) + e->length;
        if (lastEnd >= store->GetLength()) return "free extent reaches the end of the file";
      }
    }
    return "";
  } catch (const CDbException& e) {
    return "failure " + std::to_string(e.m_lOsError);
  }
}
