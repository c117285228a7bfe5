// The interior node shared by every tree and the ID-index leaf that owns a
// class's loaded objects.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbClassList.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"
#include "objectstore/DbTreeNode.h"

static bool Is512() { return DbSizeFormat()->m_dwVersion <= DB_VERSION_512; }

static void CheckMark(DWORD mark) {
  if (mark < DB_FIRST_RECORD || (mark & 7)) DbThrowDamaged();
}

// The disk stream whose held chunks entries may be taken from in one step
// each (the same bytes as the reads of their fields); null for other
// streams and for the old format, whose entries hold an extra field.
static CDbDiskFileStream* HeldReader(CDbDataStream* stream, bool old) {
  return !old && stream->GetStreamType() == DB_STREAM_DISK ? static_cast<CDbDiskFileStream*>(stream) : nullptr;
}

// An entry's loaded object (a child node, a record) leaves the entry: the
// entry forgets it and gives back its reference.
template <class T>
static void DropLoaded(CDbPersist* holder, T*& loaded) {
  T* o = loaded;
  loaded = nullptr;
  if (o) {
    if (o->m_pOwner == holder) o->m_pOwner = nullptr;
    o->Release();
  }
}

// ------------------------------------------------------------------- CDbInode

CDbInode::CDbInode() {
  m_dwFlags &= ~DWORD(DB_FLAG_LEAF);
  UseInlineEntries(reinterpret_cast<BYTE*>(m_inlineEntries), sizeof(EntryData));
}

CDbInode::~CDbInode() {
  if (!m_pEntries) return;
  for (int i = 0; i < m_nCount; ++i) ForgetEntryObject(i);
}

DWORD CDbInode::GetFileLength() { return NodeBaseLength() + 32 * (Is512() ? 8 : 4); }

void CDbInode::ReadObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::ReadObject(stream, tag);
  bool old = stream->m_pReadFormat && stream->m_pReadFormat->m_dwVersion <= DB_VERSION_512;
  CDbDiskFileStream* disk = HeldReader(stream, old);
  for (int i = 0; i < m_nCount; ++i) {
    EntryData* e = E(i);
    if (const BYTE* held = disk ? disk->TakeHeldField(4) : nullptr) {
      e->mark = DbLoadBig32(held);
    } else {
      e->mark = DWORD(stream->ReadLong(tag));
      if (old) stream->ReadLong(tag);
    }
    e->child = nullptr;
    CheckMark(e->mark);
  }
  if (m_nCount == 0) DbThrowDamaged();  // an interior node always has a child
}

void CDbInode::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::WriteObject(stream, tag);
  bool old = stream->m_pWriteFormat && stream->m_pWriteFormat->m_dwVersion <= DB_VERSION_512;
  for (int i = 0; i < m_nCount; ++i) {
    // A loaded child's own mark is the truth (a commit that failed half way
    // may have moved it after this entry was last updated).
    if (E(i)->child) E(i)->mark = E(i)->child->m_dwMark;
    stream->WriteLong(LONG(E(i)->mark), tag);
    if (old) stream->WriteLong(0, tag);
  }
}

// A commit passes over a loaded child whose subtree was wholly clean at the
// last commit and has not changed since, when nothing in it could move
// (compacting: no free extent below its highest mark holds its shortest
// object). Visiting it would write nothing and move nothing; the commit
// then costs what changed, not what the file holds. Off with the
// compaction pass-over (tests compare the bytes both ways).
static bool CanPassOver(CDbTreeNode* c, BOOL force, BOOL relocate) {
  if (force || !c->m_bSubtreeClean || c->IsBusy()) return false;
#ifdef KESTRANE_TEST_SEAMS
  if (!DbCompactionPassOver()) return false;
#endif
  return !relocate || !FreeSpaceCouldHold(c->m_dwShortestBelow, c->m_dwHighestMarkBelow);
}

// After a commit visited a node: the summary of a leaf that holds no
// objects of its own (its own mark and length), or of an interior node
// from its children's summaries (every child loaded and wholly clean).
static void SumUpLeaf(CDbTreeNode* n) {
  n->m_bSubtreeClean = false;
  if (n->GetState() != DB_STATE_CLEAN || !n->m_dwMark || !g_currentStore) return;
  n->m_dwHighestMarkBelow = n->m_dwMark;
  n->m_dwShortestBelow = DbRoundUp(n->LengthIn(g_currentStore->GetWriteFormat()));
  n->m_bSubtreeClean = true;
}

int CDbInode::Commit(CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep) {
  if (IsBusy()) return 0;
  DbHold hold(this);
  int moved = 0;
  for (int i = 0; i < m_nCount; ++i) {
    CDbTreeNode* loaded = E(i)->child;
    if (loaded && CanPassOver(loaded, force, relocate)) continue;
    CDbTreeNode* c = (force || relocate) ? Child(i) : loaded;
    if (!c) continue;
    // The child's commit may take it out of this node (a free-list leaf
    // whose last extent its own move used up goes): it is held until it is
    // known where it is, and an entry is updated only for it.
    DbHold hc(c);
    DWORD mark;
    const BOOL childMoved = CommitChild(c, stream, force, relocate, deep, &mark);
    const int at = i < m_nCount && E(i)->child == c ? i : FindEntryOfObject(c);
    if (childMoved) {
      moved = 1;
      if (at >= 0) E(at)->mark = mark;
      SetState(DB_STATE_DIRTY);
    }
    // Gone from this node: the child now at its place waits for the
    // commit's next round, as before.
    if (at < 0) continue;
    // Leaves of trees whose entries hold no objects (the sort indexes, the
    // free list) are summed up here; ID-index leaves and interior nodes sum
    // themselves up.
    if (c->IsLeaf() && c->GetClassID() != DB_CLASS_IDINDEX && c->GetClassID() != DB_CLASS_CLASSLIST) SumUpLeaf(c);
  }
  int r = CDbPersist::Commit(stream, force, relocate, deep) | moved;
  m_bSubtreeClean = false;
  if (GetState() == DB_STATE_CLEAN && m_dwMark && g_currentStore) {
    DWORD highest = m_dwMark, shortest = DbRoundUp(LengthIn(g_currentStore->GetWriteFormat()));
    bool clean = true;
    for (int i = 0; i < m_nCount && clean; ++i) {
      CDbTreeNode* c = E(i)->child;
      if (!c || !c->m_bSubtreeClean) {
        clean = false;
      } else {
        highest = std::max(highest, c->m_dwHighestMarkBelow);
        shortest = std::min(shortest, c->m_dwShortestBelow);
      }
    }
    if (clean) {
      m_dwHighestMarkBelow = highest;
      m_dwShortestBelow = shortest;
      m_bSubtreeClean = true;
    }
  }
  return r;
}

void CDbInode::ForgetEntryObject(int index) { DropLoaded(this, E(index)->child); }

void CDbInode::ChildReleased(CDbPersist* child) {
  for (int i = 0; i < m_nCount; ++i)
    if (E(i)->child == child) E(i)->child = nullptr;
  CDbPersist::ChildReleased(child);
}

void CDbInode::AllocateSpace() {
  CDbTreeNode::AllocateSpace();
  for (int i = 0; i < m_nCount; ++i) {
    CDbTreeNode* c = E(i)->child;
    if (c && !c->m_dwMark) {
      c->AllocateSpace();
      E(i)->mark = c->m_dwMark;
    }
  }
}

void CDbInode::RemoveFromFile() {
  DbHold hold(this);
  for (int i = 0; i < m_nCount; ++i) {
    CDbTreeNode* c = Child(i);
    if (c) c->RemoveFromFile();
  }
  CDbPersist::RemoveFromFile();
}

DWORD CDbInode::Relocate(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat) {
  DbHold hold(this);
  for (int i = 0; i < m_nCount; ++i) {
    CDbTreeNode* c = Child(i);
    if (c && c->Relocate(oldFormat, newFormat)) {
      E(i)->mark = c->m_dwMark;
      SetState(DB_STATE_DIRTY);
    }
  }
  return RelocateSelf(oldFormat, newFormat);
}

int CDbInode::Purge(int64_t& bytesWanted) {
  if (IsBusy()) return 0;
  bool anyLoaded = false;
  const int start = m_nCurrentEntry;
  for (int k = 0; k < m_nCount && bytesWanted > 0; ++k) {
    int i = (start + k) % m_nCount;
    CDbTreeNode* c = E(i)->child;
    if (!c) continue;
    if (!c->Purge(bytesWanted)) anyLoaded = true;
    m_nCurrentEntry = i;
  }
  for (int i = 0; i < m_nCount; ++i)
    if (E(i)->child) anyLoaded = true;
  if (anyLoaded) return 0;
  return CDbTreeNode::Purge(bytesWanted);
}

// Interior nodes keep no separator keys: a child's range ends with the last
// entry of its last leaf. The search takes the first child whose last entry
// is not below the key (a binary search over the children, reading only the
// right-hand path of each probed child) and descends into it alone; a key
// beyond every entry goes to the last child, whose leaf answers DB_BELOW at
// its end. So the position found is always where the key belongs in the
// whole tree, also when it falls between two leaves, and a look-up costs a
// few comparisons per level instead of a search of every probed subtree.
CDbTreeNode* CDbInode::Search(CDbKey* key, int* position, int* outcome, int* matchOutcome) {
  int dummy;
  if (!matchOutcome) matchOutcome = &dummy;
  if (m_nCount <= 0) DbThrowDamaged();  // an interior node always has a child
  int low = 0, high = m_nCount - 1;
  while (low < high) {
    int probe = low + (high - low) / 2;
    CDbTreeNode* last = Child(probe)->GetLastLeaf();
    // An empty leaf holds nothing at or beyond the key.
    bool below = last->m_nCount <= 0 || key->Compare(last, last->m_nCount - 1, matchOutcome) == DB_BELOW;
    if (below) low = probe + 1;
    else high = probe;
  }
  return Child(low)->Search(key, position, outcome, matchOutcome);
}

int CDbInode::FindEntryOfObject(CDbPersist* object) {
  DWORD id = object->m_dwID;
  if (id < DWORD(m_nCount) && E(int(id))->child == object) return int(id);
  for (int i = 0; i < m_nCount; ++i)
    if (E(i)->child == object) return i;
  return -1;
}

CDbTreeNode* CDbInode::GetFirstLeaf() { return Child(0)->GetFirstLeaf(); }
CDbTreeNode* CDbInode::GetLastLeaf() { return Child(m_nCount - 1)->GetLastLeaf(); }

CDbTreeNode* CDbInode::GetNextNode(int position) {
  if (position + 1 < m_nCount) return Child(position + 1);
  if (IsRoot() || !m_pOwner || !m_pOwner->IsNode()) return nullptr;
  CDbInode* parent = static_cast<CDbInode*>(m_pOwner);
  CDbTreeNode* n = parent->GetNextNode(parent->FindEntryOfObject(this));
  if (!n) return nullptr;
  // A leaf above this depth (in a file of an earlier version, an interior
  // node left with one child handed that child to its parent, so leaves may
  // lie at different depths). The leaf is the next node all the same.
  if (n->IsLeaf()) return n;
  return static_cast<CDbInode*>(n)->Child(0);
}

CDbTreeNode* CDbInode::GetPreviousNode(int position) {
  if (position - 1 >= 0 && position - 1 < m_nCount) return Child(position - 1);
  if (IsRoot() || !m_pOwner || !m_pOwner->IsNode()) return nullptr;
  CDbInode* parent = static_cast<CDbInode*>(m_pOwner);
  CDbTreeNode* n = parent->GetPreviousNode(parent->FindEntryOfObject(this));
  if (!n) return nullptr;
  if (n->IsLeaf()) return n;  // a leaf above this depth (see GetNextNode)
  CDbInode* in = static_cast<CDbInode*>(n);
  return in->Child(in->m_nCount - 1);
}

CDbPersist* CDbInode::GetEntryObject(int position) {
  if (position < 0 || position >= m_nCount) DbThrowDamaged();
  EntryData* e = E(position);
  if (!e->child) e->child = LoadNode(g_currentClassId, e->mark, this, DWORD(position));
  return e->child;
}

CDbTreeNode* CDbInode::InsertObject(int position, CDbPersist* object) {
  CDbTreeNode* child = static_cast<CDbTreeNode*>(object);
  child->m_dwFlags &= ~DWORD(DB_FLAG_ROOT);
  child->AddReference();
  child->m_pOwner = this;
  EntryData e{child->m_dwMark, child};
  return InsertEntry(position, &e);
}

static CDbPersist* CollectDroppable(CDbTreeNode* leaf, int pos, void* data, CDbObjectArray*) {
  auto* v = static_cast<std::pair<BOOL, CDbObjectArray*>*>(data);
  CDbPersist* o = leaf->GetEntryObject(pos);
  if (o && (v->first || (o->m_dwFlags & DB_FLAG_DELETE_MARK))) {
    o->AddReference();
    v->second->push_back(o);
  }
  return nullptr;
}

// Drops, from the ID-index tree under `node` (of the class
// g_currentOwnerClassId), every object marked for deletion, or every object
// with `all`: each leaves every index of its class and the file. A removal
// may merge or rebalance neighbouring leaves, so the objects are gathered over
// the whole subtree first, in entry order, and dropped after, in the same
// order. `*newRoot` receives the tree's root when the drops changed it (none
// when unchanged or when the tree was emptied and dropped).
static int DropObjectsOfIdTree(CDbTreeNode* node, BOOL all, CDbTreeNode** newRoot) {
  if (newRoot) *newRoot = nullptr;
  DWORD cls = g_currentOwnerClassId;
  const bool wasRoot = node->IsRoot();
  // References taken (leaves while gathering, objects until dropped), given
  // back however the drop ends.
  struct Held {
    CDbObjectArray items;
    size_t done = 0;
    ~Held() {
      for (size_t i = done; i < items.size(); ++i) items[i]->Release();
    }
  } objects;
  std::pair<BOOL, CDbObjectArray*> data{all, &objects.items};
  {
    DbHold hold(node);
    Held leaves;  // only while gathering
    CDbTreeNode* last = node->GetLastLeaf();
    for (CDbTreeNode* n = node->GetFirstLeaf(); n; n = n == last ? nullptr : n->GetNextLeaf()) {
      n->AddReference();
      leaves.items.push_back(n);
      for (int i = 0; i < n->m_nCount; ++i) CollectDroppable(n, i, &data, nullptr);
    }
  }
  for (; objects.done < objects.items.size(); ++objects.done) {
    CDbPersist* o = objects.items[objects.done];
    UnindexObject(o);
    o->Release();
  }
  const int dropped = int(objects.items.size());
  if (wasRoot && newRoot && dropped) {
    CDbClass* leaf;
    int pos;
    if (FindClassEntry(cls, &leaf, &pos) && leaf->E(pos)->indexCount > 0) {
      CDbTreeNode* root = leaf->E(pos)->slots[0].root;
      if (root != node) *newRoot = root;
    }
  }
  return dropped;
}

int CDbInode::PurgeEntries(BOOL all, CDbTreeNode** newRoot) {
  if (newRoot) *newRoot = nullptr;
  CDbTreeNode* first = GetFirstLeaf();
  if (!first) return 0;
  if (first->GetClassID() == DB_CLASS_IDINDEX) return DropObjectsOfIdTree(this, all, newRoot);
  // Other trees keep their shape through a purge (the class list keeps every
  // entry, a class marked for removal included): each leaf is asked in turn.
  DbHold hold(this);
  int dropped = 0;
  CDbTreeNode* last = GetLastLeaf();
  for (CDbTreeNode* leaf = first; leaf; leaf = leaf == last ? nullptr : leaf->GetNextLeaf()) {
    DbHold hl(leaf);
    dropped += leaf->PurgeEntries(all, nullptr);
  }
  return dropped;
}

void CDbInode::EntryMoved(int position) {
  EntryData* e = E(position);
  if (e->child) {
    e->child->m_pOwner = this;
    e->child->m_dwID = DWORD(position);
  }
}

// ----------------------------------------------------------------- CDbIDIndex

CDbIDIndex::~CDbIDIndex() {
  if (!m_pEntries) return;
  for (int i = 0; i < m_nCount; ++i) ForgetEntryObject(i);
}

DWORD CDbIDIndex::GetFileLength() { return NodeBaseLength() + 32 * (Is512() ? 12 : 8); }

void CDbIDIndex::ReadObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::ReadObject(stream, tag);
  bool old = stream->m_pReadFormat && stream->m_pReadFormat->m_dwVersion <= DB_VERSION_512;
  CDbDiskFileStream* disk = HeldReader(stream, old);
  // All entries held at once (the usual case): taken in one step.
  if (const BYTE* held = disk && m_nCount ? disk->TakeHeldField(8 * DWORD(m_nCount)) : nullptr) {
    EntryData* e = E(0);
    for (int i = 0; i < m_nCount; ++i, held += 8) {
      e[i].mark = DbLoadBig32(held);
      e[i].id = DbLoadBig32(held + 4);
      e[i].object = nullptr;
      CheckMark(e[i].mark);
      if (i > 0 && e[i].id <= e[i - 1].id) DbThrowDamaged();
    }
    CheckIds();
    return;
  }
  for (int i = 0; i < m_nCount; ++i) {
    EntryData* e = E(i);
    if (const BYTE* held = disk ? disk->TakeHeldField(8) : nullptr) {
      e->mark = DbLoadBig32(held);
      e->id = DbLoadBig32(held + 4);
    } else {
      e->mark = DWORD(stream->ReadLong(tag));
      e->id = DWORD(stream->ReadLong(tag));
      if (old) stream->ReadLong(tag);
    }
    e->object = nullptr;
    CheckMark(e->mark);
    if (i > 0 && e->id <= E(i - 1)->id) DbThrowDamaged();
  }
  CheckIds();
}

// The IDs of a leaf just read lie between 1 and the store's next ID (those
// in between are in order already): what the opening's walk checks of
// every leaf, checked again of each leaf as it loads.
void CDbIDIndex::CheckIds() {
  if (m_nCount <= 0 || !g_currentStore) return;
  if (E(0)->id == 0 || E(m_nCount - 1)->id >= g_currentStore->m_dwNextObjectID) DbThrowDamaged();
}

void CDbIDIndex::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::WriteObject(stream, tag);
  bool old = stream->m_pWriteFormat && stream->m_pWriteFormat->m_dwVersion <= DB_VERSION_512;
  for (int i = 0; i < m_nCount; ++i) {
    if (E(i)->object) E(i)->mark = E(i)->object->m_dwMark;
    stream->WriteLong(LONG(E(i)->mark), tag);
    stream->WriteLong(LONG(E(i)->id), tag);
    if (old) stream->WriteLong(0, tag);
  }
}

// Compaction offers every record a free extent below it. A record that is
// not loaded is clean, so it is written only if it moves; with no free
// extent below its mark (the smallest record takes 8 bytes) it cannot move,
// and it is left unread.
static bool CouldMoveDown(DWORD mark) {
  DWORD lowest = LowestFreeMark();
  return lowest && uint64_t(lowest) + DB_ALIGN <= mark;
}

int CDbIDIndex::Commit(CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep) {
  if (IsBusy()) return 0;
  DbHold hold(this);
  int moved = 0;
  // Compacting: a clean record moves only into a free extent below it that
  // holds it; records that cannot are passed over here, without a visit.
  bool passOver = relocate && !force && g_currentStore;
  CDbFormatInfo* format = passOver ? g_currentStore->GetWriteFormat() : nullptr;
  DWORD knownLength = 0, lowestHolding = 0;
  uint64_t knownAt = 0;
  for (int i = 0; i < m_nCount; ++i) {
    CDbPersist* o = E(i)->object;
    if (o && passOver && o->GetState() == DB_STATE_CLEAN && !o->IsBusy() && o->m_dwMark) {
      // The records of one ID-index leaf are of one class, so of one length.
      if (!knownLength) knownLength = DbRoundUp(o->LengthIn(format));
      if (!knownAt || knownAt != g_currentStore->m_freeListChanges) {
        if (!LowestFreeMarkHolding(knownLength, &lowestHolding)) passOver = false;
        knownAt = g_currentStore->m_freeListChanges;
      }
      if (passOver && (!lowestHolding || uint64_t(lowestHolding) + knownLength > o->m_dwMark)) continue;
    }
    if (!o && (force || (relocate && CouldMoveDown(E(i)->mark)))) o = GetEntryObject(i);
    DWORD mark;
    if (o && CommitChild(o, stream, force, relocate, deep, &mark)) {
      moved = 1;
      E(i)->mark = mark;
      SetState(DB_STATE_DIRTY);
    }
  }
  int r = CDbPersist::Commit(stream, force, relocate, deep) | moved;
  // The leaf's summary: its records' highest mark and shortest length (a
  // record not in memory counts as the shortest possible one).
  m_bSubtreeClean = false;
  if (GetState() == DB_STATE_CLEAN && m_dwMark && g_currentStore) {
    CDbFormatInfo* wf = g_currentStore->GetWriteFormat();
    DWORD highest = m_dwMark, shortest = DbRoundUp(LengthIn(wf)), recordLength = 0;
    bool clean = true;
    for (int i = 0; i < m_nCount && clean; ++i) {
      CDbPersist* o = E(i)->object;
      highest = std::max(highest, E(i)->mark);
      if (!o) {
        shortest = std::min<DWORD>(shortest, DB_ALIGN);
      } else if (o->GetState() != DB_STATE_CLEAN || o->IsBusy() || o->m_dwMark != E(i)->mark) {
        clean = false;
      } else {
        // The records of one ID-index leaf are of one class, so of one length.
        if (!recordLength) recordLength = DbRoundUp(o->LengthIn(wf));
        shortest = std::min(shortest, recordLength);
      }
    }
    if (clean) {
      m_dwHighestMarkBelow = highest;
      m_dwShortestBelow = shortest;
      m_bSubtreeClean = true;
    }
  }
  return r;
}

void CDbIDIndex::ForgetEntryObject(int index) { DropLoaded(this, E(index)->object); }

void CDbIDIndex::ChildReleased(CDbPersist* child) {
  for (int i = 0; i < m_nCount; ++i)
    if (E(i)->object == child) E(i)->object = nullptr;
  CDbPersist::ChildReleased(child);
}

void CDbIDIndex::AllocateSpace() {
  CDbTreeNode::AllocateSpace();
  for (int i = 0; i < m_nCount; ++i) {
    CDbPersist* o = E(i)->object;
    if (o && !o->m_dwMark) {
      o->AllocateSpace();
      E(i)->mark = o->m_dwMark;
    }
  }
}

void CDbIDIndex::RemoveFromFile() {
  DbHold hold(this);
  for (int i = 0; i < m_nCount; ++i) {
    CDbPersist* o = GetEntryObject(i);
    if (o && o->m_dwMark) o->RemoveFromFile();
  }
  CDbPersist::RemoveFromFile();
}

DWORD CDbIDIndex::Relocate(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat) {
  DbHold hold(this);
  for (int i = 0; i < m_nCount; ++i) {
    CDbPersist* o = E(i)->object;
    if (o && o->Relocate(oldFormat, newFormat)) {
      E(i)->mark = o->m_dwMark;
      SetState(DB_STATE_DIRTY);
    }
  }
  return RelocateSelf(oldFormat, newFormat);
}

int CDbIDIndex::Purge(int64_t& bytesWanted) {
  if (IsBusy()) return 0;
  const int start = m_nCurrentEntry;
  for (int k = 0; k < m_nCount && bytesWanted > 0; ++k) {
    int i = (start + k) % m_nCount;
    CDbPersist* o = E(i)->object;
    if (o && o->CanPurge()) o->Purge(bytesWanted);
    m_nCurrentEntry = i;
  }
  for (int i = 0; i < m_nCount; ++i)
    if (E(i)->object) return 0;
  if (g_dbPurgeBlocked) return 0;
  return CDbTreeNode::Purge(bytesWanted);
}

int CDbIDIndex::FindEntryOfObject(CDbPersist* object) {
  for (int i = 0; i < m_nCount; ++i)
    if (E(i)->object == object) return i;
  // Not loaded: look for its ID.
  for (int i = 0; i < m_nCount; ++i)
    if (E(i)->id == object->m_dwID && object->m_dwID) return i;
  return -1;
}

LONG CDbIDIndex::GetEntryValue(int position, DbTag property, DbTag valueType, void* out) {
  if (property == DB_PROP_ID) {
    LONG id = LONG(E(position)->id);
    return ConvertTaggedValue(&id, DB_TYPE_LONG, out, valueType);
  }
  if (property == DB_PROP_MARK) {
    LONG m = LONG(E(position)->mark);
    return ConvertTaggedValue(&m, DB_TYPE_LONG, out, valueType);
  }
  return CDbTreeNode::GetEntryValue(position, property, valueType, out);
}

CDbPersist* CDbIDIndex::GetEntryObject(int position) {
  if (position < 0 || position >= m_nCount) DbThrowDamaged();
  EntryData* e = E(position);
  if (e->object) return e->object;
  if (!g_currentStore) DbThrowFile(6);
  CDbClassInfo* info = CDbClassInfo::GetClassInfo(g_currentOwnerClassId);
  if (!info || !info->m_pFactory) DbThrowDamaged();
  if (e->mark >= g_currentStore->GetLength()) DbThrowDamaged();
  CDbPersist* o = info->m_pFactory();
  if (!o) DbThrowMemory();
  o->m_dwMark = e->mark;
  o->m_pOwner = this;
  o->m_dwID = e->id;
  try {
    DbHold hold(this);
    CDbDataStream* s = g_currentStore->GetFileStream(0);
    s->SetMark(e->mark);
    o->ReadObject(s, 0);
    // Each entry names a plain record of the owner's class.
    if (o->IsNode() || o->GetClassID() != g_currentOwnerClassId) DbThrowDamaged();
  } catch (...) {
    o->m_pOwner = nullptr;
    delete o;
    throw;
  }
  o->m_dwID = e->id;
  e->object = o;
  return o;
}

CDbTreeNode* CDbIDIndex::InsertObject(int position, CDbPersist* object) {
  if (!object->m_dwMark) {
    object->AllocateSpace();
    if (!object->m_dwMark) DbThrowFile(DB_FILE_ERR_FAILED_STORE);
  }
  object->AddReference();
  object->m_pOwner = this;
  EntryData e{object->m_dwMark, object->m_dwID, object};
  DbClassIdScope scope(GetClassID());
  try {
    return InsertEntry(position, &e);
  } catch (...) {
    if (FindEntryOfObject(object) < 0) {
      object->m_pOwner = nullptr;
      object->Release();
    }
    throw;
  }
}

int CDbIDIndex::PurgeEntries(BOOL all, CDbTreeNode** newRoot) { return DropObjectsOfIdTree(this, all, newRoot); }

void CDbIDIndex::EntryMoved(int position) {
  EntryData* e = E(position);
  if (e->object) e->object->m_pOwner = this;
}

void* IDIndexKeyProc(DWORD request, void* objectOrKey, LONG extra) {
  if (request == KEY_REQUEST_CAN_SERVE) {
    CDbKey* key = static_cast<CDbKey*>(objectOrKey);
    if (!key || key->m_tag == DB_PROP_ID) return reinterpret_cast<void*>(1);
    return reinterpret_cast<void*>(PickIndexableKey(request, key, extra));
  }
  if (request == KEY_REQUEST_BUILD) {
    CDbPersist* o = static_cast<CDbPersist*>(objectOrKey);
    return new CDbObjectIdKey(o->m_dwID);
  }
  return nullptr;
}
