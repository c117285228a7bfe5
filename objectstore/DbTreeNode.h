// B-tree nodes. CDbTreeNode is the node base: a fixed-capacity array of
// entries with search, insert with split, remove with merge and collapse,
// sibling navigation and the list of cursors parked on it. CDbInode is the
// interior node of every tree (child marks only, no separator keys);
// CDbIDIndex is the leaf of the index on object ID that owns a class's
// loaded objects.
#pragma once

#include <vector>
#include "objectstore/DbPersist.h"

class CDbKey;
class CDbTreeCursor;
class CDbTreeNode;

typedef std::vector<CDbPersist*> CDbObjectArray;
// Visitor of index entries: returns an object to stop the walk.
typedef CDbPersist* (*DbEntryVisitor)(CDbTreeNode* leaf, int position, void* data, CDbObjectArray* results);

// Deepest tree the kit accepts from a file, in levels: every check counts
// the interior nodes between a tree's root and a node (the opening walk, a
// node's ancestors as it loads, a descent by number), never nodes visited,
// entries or siblings. A cycle is caught apart from it (a node whose mark
// an ancestor has). Why a tree the kit writes stays far below it:
// - a tree gains a level only when its root splits, and only a full root
//   (32 entries) splits; an abandoned split gives its new root back;
// - a split keeps 16 entries in each half, except one that appends at a
//   node's end, which keeps the full node whole and starts the new one with
//   one entry;
// - removals never lift one subtree beside deeper ones: an interior node
//   below the root left with one child keeps it (only a root with one child
//   gives the tree to it, which brings every leaf one level up).
// So the leaves of a tree the kit builds lie at one depth, and a new level
// needs a full root over nodes that were each filled or split in half:
// the depth follows the logarithm (base 16 or more) of the most entries
// the tree ever held, some 7 levels for the 2^28 records of a 2 GB file.
// Files written before that last rule held trees whose leaves lay at many
// depths: a source added and then put back under its title (as the
// bibliography's window adds one) undid the split its add made and lifted
// a leaf beside the full subtree before it, so the ID index grew a level
// every 31 leaves (992 records), past 16 levels at about 16,000 sources.
// Such a tree is sound; the limit accepts one to 48 levels (some 45,000
// records) so that those files open whole, and the kit no longer deepens
// them (the next appends build a balanced subtree beside the old one).
constexpr int DB_MAX_TREE_DEPTH = 48;

class CDbTreeNode : public CDbPersist {
 public:
  CDbTreeNode();
  ~CDbTreeNode() override;

  DWORD GetFileLength() override;  // node base part only; subclasses add their entries
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  void ChildReleased(CDbPersist* child) override;
  void AllocateSpace() override;
  void MoveToMark(DWORD newMark) override;
  LONG GetValue(DbTag property, DbTag valueType, void* out) override;
  LONG SetValue(DbTag property, DbTag valueType, const void* in) override;
  int Purge(int64_t& bytesWanted) override;

  // Node operations, in slot order.
  virtual CDbTreeNode* Search(CDbKey* key, int* position, int* outcome, int* matchOutcome);
  virtual int FindEntryOfObject(CDbPersist* object);
  virtual int GetEntrySize() = 0;
  virtual LONG GetEntryValue(int position, DbTag property, DbTag valueType, void* out);
  virtual CDbTreeNode* GetFirstLeaf() { return this; }
  virtual CDbTreeNode* GetLastLeaf() { return this; }
  virtual int GetCapacity() { return 32; }
  virtual CDbTreeNode* GetNextNode(int position) { return nullptr; }
  virtual CDbPersist* GetEntryObject(int position) { return nullptr; }
  virtual CDbTreeNode* GetPreviousNode(int position) { return nullptr; }
  virtual CDbTreeNode* InsertObject(int position, CDbPersist* object) { return nullptr; }
  virtual int PurgeEntries(BOOL all, CDbTreeNode** newRoot) { return 0; }
  virtual void EntryMoved(int position) {}
  // The text GetEntryValue answers for `property`, where the node holds it
  // as a terminated text: a pointer to it, without a copy (valid until the
  // node changes). Null where it holds none: text keys then compare a copy.
  virtual const char* GetEntryText(int position, DbTag property) { return nullptr; }
  // The ID of the record an entry of a sort index stands for, where the node
  // holds it as a number (0 where it holds none). Answered from the node's
  // memory alone, never loading anything: a cursor uses it only to warm the
  // caches for the records of the next steps (CDbStore::PrefetchRecord).
  virtual DWORD GetEntryRecordId(int position) { return 0; }

  // The node's base-part length (flag bytes, stamp, entry count).
  static DWORD NodeBaseLength();

  CDbTreeNode* InsertEntry(int position, const void* entry);
  CDbTreeNode* RemoveEntry(int position);
  CDbTreeNode* GetNextLeaf();
  CDbTreeNode* GetPreviousLeaf();
  CDbTreeNode* GetRoot();
  void SetCount(int n) { m_nCount = n; }
  static void MoveEntries(CDbTreeNode* from, int fromPosition, CDbTreeNode* to, int toPosition, int n, int direction);
  CDbTreeNode* NewSiblingNode(int count, BOOL withSpace);
  static CDbTreeNode* LoadNode(DWORD classId, DWORD mark, CDbPersist* owner, DWORD id);
  static CDbTreeNode* InsertObjectByKey(CDbTreeNode* root, CDbPersist* object);
  static CDbTreeNode* RemoveEntryOfObject(CDbTreeNode* leaf, int position, CDbPersist* object);
  static CDbPersist* ScanFrom(CDbTreeNode* leaf, int position, CDbKey* key, DbEntryVisitor visitor,
                              CDbObjectArray* results, void* data);
  static CDbPersist* ScanAll(CDbTreeNode* root, DbEntryVisitor visitor, void* data);

  BYTE* Entry(int i) {
    if (!m_pEntries) AllocateEntries();
    return m_pEntries + size_t(i) * m_nEntrySize;
  }
  int GetCount() const { return m_nCount; }
  // Depth of this node below its tree's root (0 for the root).
  int Depth();

  int m_nCurrentEntry = 0;
  int m_nCount = 0;
  // While m_bSubtreeClean: the highest mark and the shortest rounded length
  // of anything the node's subtree holds in the file (the node included).
  // Nothing there can move unless a free extent below that mark holds that
  // length.
  DWORD m_dwHighestMarkBelow = 0;
  DWORD m_dwShortestBelow = 0;
  CDbTreeCursor* m_pCursors = nullptr;
  BYTE* m_pEntries = nullptr;

 protected:
  // Nodes of the kit's own trees keep their entries inside the node object
  // (zeroed, as a fresh entry array is): a search touches one allocation,
  // not two.
  void UseInlineEntries(BYTE* storage, size_t entrySize) {
    m_pEntries = storage;
    m_nEntrySize = entrySize;
    m_bInlineEntries = true;
  }
  bool m_bInlineEntries = false;
  size_t m_nEntrySize = 0;
  void AllocateEntries();

  // Makes an empty node of the same kind (a leaf of the tree's class or an
  // interior node).
  virtual CDbTreeNode* MakeSibling();
  void InsertHere(int position, const void* entry);
  void TellHolder(CDbTreeNode* newRoot);
  // Moves the node itself to the new format's size; a root that moved tells
  // the store, which keeps its mark in the header. Called by the nodes'
  // Relocate after their children.
  DWORD RelocateSelf(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat);
  void MergeChild(int child);
};

// Interior node.
class CDbInode : public CDbTreeNode {
 public:
  struct EntryData {
    DWORD mark;
    CDbTreeNode* child;
  };
  CDbInode();
  ~CDbInode() override;
  DWORD GetClassID() override { return DB_CLASS_INODE; }
  DWORD GetFileLength() override;
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  int Commit(CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep) override;
  void ForgetEntryObject(int index) override;
  void AllocateSpace() override;
  void RemoveFromFile() override;
  DWORD Relocate(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat) override;
  int Purge(int64_t& bytesWanted) override;
  void ChildReleased(CDbPersist* child) override;

  CDbTreeNode* Search(CDbKey* key, int* position, int* outcome, int* matchOutcome) override;
  int FindEntryOfObject(CDbPersist* object) override;
  int GetEntrySize() override { return sizeof(EntryData); }
  CDbTreeNode* GetFirstLeaf() override;
  CDbTreeNode* GetLastLeaf() override;
  CDbTreeNode* GetNextNode(int position) override;
  CDbPersist* GetEntryObject(int position) override;
  CDbTreeNode* GetPreviousNode(int position) override;
  CDbTreeNode* InsertObject(int position, CDbPersist* object) override;
  int PurgeEntries(BOOL all, CDbTreeNode** newRoot) override;
  void EntryMoved(int position) override;

  EntryData* E(int i) { return reinterpret_cast<EntryData*>(Entry(i)); }
  CDbTreeNode* Child(int i) { return static_cast<CDbTreeNode*>(GetEntryObject(i)); }

  // ID index: the highest ID below each child, noted as look-ups find them
  // (0: not known yet), so that a look-up descends one path instead of
  // probing down to a leaf for every step of its search. Dropped whenever
  // any tree changed (g_dbTreeChanges); only numbers are kept, never
  // pointers, and a look-up checks the leaf it reaches.
  std::vector<DWORD> m_lastIds;
  uint64_t m_lastIdsChanges = 0;

 protected:
  CDbTreeNode* MakeSibling() override { return new CDbInode; }

 private:
  EntryData m_inlineEntries[32] = {};
};

// Leaf of the index on object ID.
class CDbIDIndex : public CDbTreeNode {
 public:
  struct EntryData {
    DWORD mark;
    DWORD id;
    CDbPersist* object;
  };
  ~CDbIDIndex() override;
  DWORD GetClassID() override { return DB_CLASS_IDINDEX; }
  DWORD GetFileLength() override;
  void ReadObject(CDbDataStream* stream, DbTag tag) override;
  void WriteObject(CDbDataStream* stream, DbTag tag) override;
  int Commit(CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep) override;
  void ForgetEntryObject(int index) override;
  void AllocateSpace() override;
  void RemoveFromFile() override;
  DWORD Relocate(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat) override;
  int Purge(int64_t& bytesWanted) override;
  void ChildReleased(CDbPersist* child) override;

  int FindEntryOfObject(CDbPersist* object) override;
  int GetEntrySize() override { return sizeof(EntryData); }
  LONG GetEntryValue(int position, DbTag property, DbTag valueType, void* out) override;
  CDbPersist* GetEntryObject(int position) override;
  CDbTreeNode* InsertObject(int position, CDbPersist* object) override;
  int PurgeEntries(BOOL all, CDbTreeNode** newRoot) override;
  void EntryMoved(int position) override;

  EntryData* E(int i) { return reinterpret_cast<EntryData*>(Entry(i)); }
  void CheckIds();
  // The object of an entry when it is loaded, without loading it.
  CDbPersist* LoadedObject(int i) { return E(i)->object; }
  CDbIDIndex() { UseInlineEntries(reinterpret_cast<BYTE*>(m_inlineEntries), sizeof(EntryData)); }
  // Cache warming for a walk (CDbStore::PrefetchRecord); neither changes
  // nor loads anything. The first asks for the node's counts and entry `i`
  // (entries live inside the node, so no field is read for the address);
  // the second answers entry i's loaded object, or null.
  void PrefetchEntry(int i) const {
    __builtin_prefetch(&m_nCount);
    if (unsigned(i) < 32) __builtin_prefetch(&m_inlineEntries[i]);
  }
  CDbPersist* PeekLoadedObject(int i) const {
    if (i < 0 || i >= m_nCount || i >= 32 || m_pEntries != reinterpret_cast<const BYTE*>(m_inlineEntries)) return nullptr;
    return m_inlineEntries[i].object;
  }

 private:
  EntryData m_inlineEntries[32] = {};
};

void* IDIndexKeyProc(DWORD request, void* objectOrKey, LONG extra);

// Descent by number through a tree whose leaves are in key order (the ID
// index, the class list): at each interior node, the first child whose
// highest key is not below the one wanted. The highest key under each child
// is noted on the node as it is found (CDbInode::m_lastIds) and dropped when
// any tree changes; `fresh` finds every one afresh. `lastKeyOf(child, &key)`
// answers the highest key under a child. Every node reached must be an
// interior node or a leaf of `leafClass`.
enum DbDescent { DB_DESCENT_OK = 0, DB_DESCENT_WRONG_KIND, DB_DESCENT_DAMAGED };
template <class LastKeyOf>
DbDescent DbDescendByNumber(CDbTreeNode* root, DWORD leafClass, DWORD key, bool fresh, LastKeyOf&& lastKeyOf,
                            CDbTreeNode** leaf) {
  CDbTreeNode* n = root;
  for (int depth = 0;; ++depth) {
    if (n->IsLeaf() ? n->GetClassID() != leafClass : n->GetClassID() != DB_CLASS_INODE) return DB_DESCENT_WRONG_KIND;
    if (n->IsLeaf()) break;
    if (depth > DB_MAX_TREE_DEPTH || n->m_nCount <= 0) return DB_DESCENT_DAMAGED;
    CDbInode* in = static_cast<CDbInode*>(n);
    std::vector<DWORD>& noted = in->m_lastIds;
    if (fresh || in->m_lastIdsChanges != g_dbTreeChanges || noted.size() != size_t(in->m_nCount)) {
      noted.assign(size_t(in->m_nCount), 0);
      in->m_lastIdsChanges = g_dbTreeChanges;
    }
    int low = 0, high = in->m_nCount - 1;
    while (low < high) {
      int probe = low + (high - low) / 2;
      DWORD last = noted[size_t(probe)];
      if (!last) {
        if (DbDescent d = lastKeyOf(in->Child(probe), &last)) return d;
        noted[size_t(probe)] = last;
      }
      if (last < key) low = probe + 1;
      else high = probe;
    }
    n = in->Child(low);
  }
  *leaf = n;
  return DB_DESCENT_OK;
}
