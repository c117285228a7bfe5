// B-tree node mechanics shared by every tree of a database file: search,
// insertion with splitting, removal with merging and collapsing, sibling
// navigation, loading with checks, and the interior node.
#include "objectstore/DbTreeNode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"

CDbTreeNode::CDbTreeNode() { m_dwFlags |= DB_FLAG_NODE; }

CDbTreeNode::~CDbTreeNode() {
  ++g_dbNodesFreed;
  DbCursorsDetachAll(this);
  if (!m_bInlineEntries) std::free(m_pEntries);
}

// Entries of the kit's own trees hold pointers to loaded children.
static bool IsKitNodeClass(DWORD cls) {
  return cls == DB_CLASS_PERSIST || cls == DB_CLASS_CLASSLIST || cls == DB_CLASS_SUBCLASS ||
         cls == DB_CLASS_FREELIST || cls == DB_CLASS_INODE || cls == DB_CLASS_IDINDEX;
}

void CDbTreeNode::AllocateEntries() {
  // The entry array is part of the node; only the node object itself is
  // counted against the budget, so loading a node never fails on the
  // budget while records could still be dropped. The kit's own nodes start
  // zeroed. The entries of an index class (keys and IDs, no pointers) are
  // read or written before they are used, or zeroed when a count is set
  // (SetValue): nothing reads an entry beyond the count, and a large node
  // with few entries is not cleared whole.
  m_nEntrySize = size_t(GetEntrySize());
  size_t n = size_t(GetCapacity()) * m_nEntrySize;
  m_pEntries = static_cast<BYTE*>(IsKitNodeClass(GetClassID()) ? std::calloc(n ? n : 1, 1) : std::malloc(n ? n : 1));
  if (!m_pEntries) DbThrowMemory();
}

DWORD CDbTreeNode::NodeBaseLength() { return DbSizeFormat()->m_bStamps ? 8 : 4; }
DWORD CDbTreeNode::GetFileLength() { return NodeBaseLength(); }

void CDbTreeNode::ReadObject(CDbDataStream* stream, DbTag tag) {
  CDbPersist::ReadObject(stream, tag);
  SHORT n = stream->ReadShort(tag);
  if (!IsNode() || n < 0 || n > GetCapacity()) DbThrowDamaged();
  // The entries of the kit's nodes the count now covers start zeroed: a read
  // cut short leaves no stale child pointers in them for the destructor.
  if (n && IsKitNodeClass(GetClassID())) memset(Entry(0), 0, size_t(n) * m_nEntrySize);
  m_nCount = n;
}

void CDbTreeNode::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbPersist::WriteObject(stream, tag);
  stream->WriteShort(SHORT(m_nCount), tag);
}

void CDbTreeNode::ChildReleased(CDbPersist* child) { CDbPersist::ChildReleased(child); }

void CDbTreeNode::AllocateSpace() {
  if (!g_currentStore || m_dwMark) return;
  m_dwMark = AllocateFileSpace(LengthIn(g_currentStore->GetWriteFormat()));
  SetState(DB_STATE_NEW);
}

void CDbTreeNode::MoveToMark(DWORD newMark) {
  CDbPersist::MoveToMark(newMark);
  if (IsRoot() && !m_pOwner && g_currentStore) g_currentStore->RootMoved(this);
}

LONG CDbTreeNode::GetValue(DbTag property, DbTag valueType, void* out) {
  if (property == DB_PROP_ENTRY_COUNT) {
    LONG n = m_nCount;
    return ConvertTaggedValue(&n, DB_TYPE_LONG, out, valueType);
  }
  if (property == DB_PROP_ENTRIES) {
    void* p = Entry(0);
    return ConvertTaggedValue(&p, DB_TYPE_POINTER, out, valueType);
  }
  return CDbPersist::GetValue(property, valueType, out);
}

LONG CDbTreeNode::SetValue(DbTag property, DbTag valueType, const void* in) {
  if (property == DB_PROP_ENTRY_COUNT) {
    LONG n = 0;
    if (LONG r = ConvertTaggedValue(in, valueType, &n, DB_TYPE_LONG)) return r;
    if (n < 0 || n > GetCapacity()) return DB_ERR_BAD_CONVERSION;
    if (n > m_nCount) memset(Entry(m_nCount), 0, size_t(n - m_nCount) * m_nEntrySize);
    m_nCount = n;
    return DB_OK;
  }
  return CDbPersist::SetValue(property, valueType, in);
}

int CDbTreeNode::FindEntryOfObject(CDbPersist* object) { return -1; }

int CDbTreeNode::Purge(int64_t& bytesWanted) {
  if (g_dbPurgeRecordsOnly || m_pCursors) return 0;
  return CDbPersist::Purge(bytesWanted);
}

LONG CDbTreeNode::GetEntryValue(int position, DbTag property, DbTag valueType, void* out) {
  CDbPersist* o = GetEntryObject(position);
  if (!o) return DB_ERR_NOT_FOUND;
  return o->GetValue(property, valueType, out);
}

int CDbTreeNode::Depth() {
  int d = 0;
  for (CDbTreeNode* n = this; !n->IsRoot() && n->m_pOwner && n->m_pOwner->IsNode(); n = static_cast<CDbTreeNode*>(n->m_pOwner))
    if (++d > DB_MAX_TREE_DEPTH) DbThrowDamaged();
  return d;
}

// Leaf search: outcome 2 match, 0 between, 1 above every entry, 4 below every entry.
CDbTreeNode* CDbTreeNode::Search(CDbKey* key, int* position, int* outcome, int* matchOutcome) {
  int dummy;
  if (!matchOutcome) matchOutcome = &dummy;
  if (m_nCount == 0) {
    *position = 0;
    *outcome = DB_BELOW;
    return this;
  }
  int c = key->Compare(this, 0, matchOutcome);
  if (c != DB_BELOW) {
    *position = 0;
    *outcome = c;
    return this;
  }
  if (m_nCount == 1) {
    *position = 1;
    *outcome = DB_BELOW;
    return this;
  }
  c = key->Compare(this, m_nCount - 1, matchOutcome);
  if (c == DB_MATCH) {
    *position = m_nCount - 1;
    *outcome = DB_MATCH;
    return this;
  }
  if (c == DB_BELOW) {
    *position = m_nCount;
    *outcome = DB_BELOW;
    return this;
  }
  int low = 1, high = m_nCount - 2, last = -1;
  bool lastBelow = false;
  while (low <= high) {
    int probe = low + (high - low + 1) / 2;
    c = key->Compare(this, probe, matchOutcome);
    last = probe;
    if (c == DB_BELOW) {
      low = probe + 1;
      lastBelow = true;
    } else if (c == DB_MATCH) {
      *position = probe;
      *outcome = DB_MATCH;
      return this;
    } else {
      high = probe - 1;
      lastBelow = false;
    }
  }
  *outcome = DB_BETWEEN;
  *position = last < 0 ? 1 : last + (lastBelow ? 1 : 0);
  return this;
}

CDbTreeNode* CDbTreeNode::GetRoot() {
  CDbTreeNode* n = this;
  int guard = 0;
  while (!n->IsRoot() && n->m_pOwner && n->m_pOwner->IsNode()) {
    n = static_cast<CDbTreeNode*>(n->m_pOwner);
    if (++guard > DB_MAX_TREE_DEPTH) DbThrowDamaged();
  }
  return n;
}

CDbTreeNode* CDbTreeNode::GetNextLeaf() {
  if (IsRoot() || !m_pOwner || !m_pOwner->IsNode()) return nullptr;
  CDbInode* parent = static_cast<CDbInode*>(m_pOwner);
  CDbTreeNode* n = parent->GetNextNode(parent->FindEntryOfObject(this));
  return n ? n->GetFirstLeaf() : nullptr;
}

CDbTreeNode* CDbTreeNode::GetPreviousLeaf() {
  if (IsRoot() || !m_pOwner || !m_pOwner->IsNode()) return nullptr;
  CDbInode* parent = static_cast<CDbInode*>(m_pOwner);
  CDbTreeNode* n = parent->GetPreviousNode(parent->FindEntryOfObject(this));
  return n ? n->GetLastLeaf() : nullptr;
}

void CDbTreeNode::MoveEntries(CDbTreeNode* from, int fromPosition, CDbTreeNode* to, int toPosition, int n, int) {
  if (n <= 0) return;
  ++g_dbTreeChanges;
  int size = from->GetEntrySize();
  memmove(to->Entry(toPosition), from->Entry(fromPosition), size_t(n) * size_t(size));
  DbCursorsMoved(from, fromPosition, to, toPosition, n);
  for (int i = 0; i < n; ++i) to->EntryMoved(toPosition + i);
}

CDbTreeNode* CDbTreeNode::MakeSibling() {
  CDbClassInfo* info = CDbClassInfo::GetClassInfo(GetClassID());
  CDbPersist* o = info && info->m_pFactory ? info->m_pFactory() : nullptr;
  if (!o || !o->IsNode()) {
    delete o;
    DbThrowDamaged();
  }
  return static_cast<CDbTreeNode*>(o);
}

CDbTreeNode* CDbTreeNode::NewSiblingNode(int count, BOOL withSpace) {
  CDbTreeNode* s = MakeSibling();
  s->m_dwFlags = (s->m_dwFlags & ~DWORD(DB_FLAG_ROOT | DB_FLAG_LEAF)) | (m_dwFlags & DB_FLAG_LEAF);
  s->m_nCount = 0;
  s->SetState(DB_STATE_NEW);
  if (withSpace) {
    try {
      s->AllocateSpace();
    } catch (...) {
      s->Release();
      throw;
    }
  }
  return s;
}

void CDbTreeNode::TellHolder(CDbTreeNode* newRoot) {
  CDbPersist* holder = newRoot ? newRoot->m_pOwner : m_pOwner;
  if (holder) holder->ReplaceChild(this, newRoot);
  else if (g_currentStore) g_currentStore->ReplaceTreeRoot(this, newRoot);
}

void CDbTreeNode::InsertHere(int a, const void* entry) {
  ++g_dbTreeChanges;
  DbBusy busy(this);
  MoveEntries(this, a, this, a + 1, m_nCount - a, 1);
  m_nCount++;
  memcpy(Entry(a), entry, size_t(GetEntrySize()));
  EntryMoved(a);
  if (m_nCurrentEntry >= a && m_nCurrentEntry < m_nCount - 1) m_nCurrentEntry++;
  if (GetState() == DB_STATE_CLEAN) SetState(DB_STATE_DIRTY);
}

CDbTreeNode* CDbTreeNode::InsertEntry(int a, const void* entry) {
  ++g_dbTreeChanges;
  if (a < 0 || a > m_nCount) DbThrowDamaged();
  DbHold hold(this);
  CDbTreeNode* newRoot = nullptr;
  if (m_nCount < GetCapacity()) {
    InsertHere(a, entry);
    return nullptr;
  }
  DbNoPurgeScope noPurge;
  if (IsRoot()) {
    CDbInode* inode = new CDbInode;
    inode->m_pOwner = m_pOwner;
    inode->m_dwID = m_dwID;
    m_dwID = 0;
    m_dwFlags &= ~DWORD(DB_FLAG_ROOT);
    inode->m_dwFlags = (inode->m_dwFlags | DB_FLAG_ROOT) & ~DWORD(DB_FLAG_LEAF);
    CDbInode::EntryData e{m_dwMark, this};
    AddReference();
    memcpy(inode->Entry(0), &e, sizeof e);
    inode->m_nCount = 1;
    m_pOwner = inode;
    if (m_dwMark) {
      try {
        inode->AllocateSpace();
      } catch (...) {
        // Undo: this node is the root again.
        m_pOwner = inode->m_pOwner;
        m_dwID = inode->m_dwID;
        m_dwFlags |= DB_FLAG_ROOT;
        inode->m_nCount = 0;
        Release();
        inode->Release();
        throw;
      }
    }
    inode->SetState(DB_STATE_NEW);
    TellHolder(inode);
    newRoot = inode;
  }
  int f = m_nCount;
  int g = (a == f) ? f : (f + 1) / 2;
  // Keep this node busy while space for the sibling is reserved: in the
  // free-list tree the reservation searches this very tree.
  CDbTreeNode* sib;
  {
    DbBusy busy(this);
    sib = NewSiblingNode(f - g, m_dwMark != 0);
  }
  if (m_nCount < GetCapacity()) {
    // The reservation made room here (free-list trees): no split needed.
    // The sibling and the root made above for it are given back, so that an
    // abandoned split leaves the tree as tall as it was: a root kept with
    // this node as its only child would add a level for nothing, at every
    // such split.
    if (sib->m_dwMark) {
      DWORD mark = sib->m_dwMark;
      sib->m_dwMark = 0;
      ReleaseFileSpace(mark, sib->LengthIn(g_currentStore->GetWriteFormat()));
    }
    sib->Release();
    if (newRoot) {
      CDbTreeNode* inode = newRoot;
      m_pOwner = inode->m_pOwner;
      m_dwID = inode->m_dwID;
      m_dwFlags |= DB_FLAG_ROOT;
      inode->m_nCount = 0;  // its reference to this node passes back to the holder
      if (inode->m_dwMark) inode->RemoveFromFile();
      inode->TellHolder(this);
      newRoot = nullptr;
    }
    InsertHere(std::min(a, m_nCount), entry);
    return newRoot;
  }
  CDbInode* parent = static_cast<CDbInode*>(m_pOwner);
  int myPos = parent->FindEntryOfObject(this);
  CDbInode::EntryData pe{sib->m_dwMark, sib};
  sib->m_pOwner = parent;
  CDbTreeNode* r = parent->InsertEntry(myPos + 1, &pe);
  if (r) newRoot = r;
  MoveEntries(this, g, sib, 0, f - g, 1);
  m_nCount = g;
  sib->m_nCount = f - g;
  if (m_nCurrentEntry >= g) m_nCurrentEntry = 0;
  SetState(DB_STATE_DIRTY);
  if (a < g) InsertHere(a, entry);
  else sib->InsertHere(a - g, entry);
  return newRoot;
}

CDbTreeNode* CDbTreeNode::RemoveEntry(int a) {
  ++g_dbTreeChanges;
  if (a < 0 || a >= m_nCount) DbThrowDamaged();
  DbHold hold(this);
  DbNoPurgeScope noPurge;
  CDbTreeNode* newRoot = nullptr;
  DbCursorsOnRemove(this, a);
  {
    DbBusy busy(this);
    ForgetEntryObject(a);
    MoveEntries(this, a + 1, this, a, m_nCount - a - 1, -1);
    m_nCount--;
    if (m_nCurrentEntry > a) m_nCurrentEntry--;
  }
  int cap = GetCapacity();
  if (!IsRoot() && m_pOwner && m_pOwner->IsNode() && m_nCount >= 1 && m_nCount <= (cap + 1) / 2 - 1 &&
      !m_pOwner->IsBusy()) {
    CDbInode* parent = static_cast<CDbInode*>(m_pOwner);
    parent->MergeChild(parent->FindEntryOfObject(this));
  }
  // A root left with one child gives the tree to that child: every leaf
  // comes one level nearer the root. An interior node below the root keeps
  // its one child: handing the child to its parent would lift that one
  // subtree beside deeper ones, and appends that each undo the last split
  // (a source added, then taken out of its indexes and put back under its
  // title) would then grow the tree by a level every 31 leaves.
  if (m_nCount == 1 && !IsLeaf() && (IsRoot() || !m_pOwner || !m_pOwner->IsNode())) {
    CDbInode* self = static_cast<CDbInode*>(this);
    CDbTreeNode* child = self->Child(0);
    child->m_pOwner = m_pOwner;
    child->m_dwID = m_dwID;
    child->m_dwFlags |= DB_FLAG_ROOT;
    m_nCount = 0;  // our reference to the child passes to the holder
    RemoveFromFile();
    TellHolder(child);
    return child;
  }
  if (m_nCount == 0) {
    if (IsRoot() || !m_pOwner || !m_pOwner->IsNode()) {
      RemoveFromFile();
      TellHolder(nullptr);
    } else {
      CDbInode* parent = static_cast<CDbInode*>(m_pOwner);
      RemoveFromFile();
      newRoot = parent->RemoveEntry(parent->FindEntryOfObject(this));
    }
    return newRoot;
  }
  if (GetState() == DB_STATE_CLEAN) SetState(DB_STATE_DIRTY);
  return newRoot;
}

void CDbTreeNode::MergeChild(int d) {
  ++g_dbTreeChanges;
  // Called on the parent.
  CDbInode* self = static_cast<CDbInode*>(this);
  if (d < 0 || d >= m_nCount) return;
  DbHold hold(this);
  CDbTreeNode* c = self->Child(d);
  int cap = c->GetCapacity();
  auto qualifies = [&](CDbTreeNode* n) {
    return n->GetClassID() == c->GetClassID() && n->IsLeaf() == c->IsLeaf() && !n->IsBusy() &&
           n->m_nCount + c->m_nCount <= cap;
  };
  if (d > 0) {
    CDbTreeNode* l = self->Child(d - 1);
    if (qualifies(l)) {
      DbHold hl(l);
      MoveEntries(c, 0, c, l->m_nCount, c->m_nCount, 1);
      MoveEntries(l, 0, c, 0, l->m_nCount, 1);
      c->m_nCount += l->m_nCount;
      l->m_nCount = 0;
      c->SetState(DB_STATE_DIRTY);
      l->RemoveFromFile();
      self->RemoveEntry(d - 1);
      return;
    }
  }
  if (d < m_nCount - 2) {
    CDbTreeNode* r = self->Child(d + 1);
    if (qualifies(r)) {
      DbHold hr(r);
      MoveEntries(r, 0, c, c->m_nCount, r->m_nCount, 1);
      c->m_nCount += r->m_nCount;
      r->m_nCount = 0;
      c->SetState(DB_STATE_DIRTY);
      r->RemoveFromFile();
      self->RemoveEntry(d + 1);
    }
  }
}

CDbTreeNode* CDbTreeNode::LoadNode(DWORD classId, DWORD mark, CDbPersist* owner, DWORD id) {
  if (!g_currentStore) DbThrowFile(6);
  if (mark < DB_FIRST_RECORD || (mark & 7) || mark >= g_currentStore->GetLength()) DbThrowDamaged();
  // A node that is its own ancestor, or a tree deeper than any real one,
  // means a damaged file.
  int depth = 0;
  for (CDbPersist* o = owner; o && o->IsNode(); o = o->m_pOwner) {
    if (o->m_dwMark == mark || ++depth > DB_MAX_TREE_DEPTH) DbThrowDamaged();
    if (static_cast<CDbTreeNode*>(o)->IsRoot()) break;
  }
  BOOL leaf = CDbPersist::IsLeafRecordAt(mark);
  CDbTreeNode* node;
  if (leaf) {
    CDbClassInfo* info = CDbClassInfo::GetClassInfo(classId);
    CDbPersist* o = info && info->m_pFactory ? info->m_pFactory() : nullptr;
    if (!o || !o->IsNode()) {
      delete o;
      DbThrowDamaged();
    }
    node = static_cast<CDbTreeNode*>(o);
  } else {
    node = new CDbInode;
  }
  node->m_dwMark = mark;
  node->m_pOwner = owner;
  node->m_dwID = id;
  try {
    CDbDataStream* s = g_currentStore->GetFileStream(0);
    s->SetMark(mark);
    node->ReadObject(s, 0);
    if (node->IsLeaf() != leaf) DbThrowDamaged();
  } catch (...) {
    node->m_pOwner = nullptr;
    delete node;
    throw;
  }
  return node;
}

CDbTreeNode* CDbTreeNode::InsertObjectByKey(CDbTreeNode* root, CDbPersist* object) {
  DbClassIdScope scope(g_currentClassId, object->GetClassID());
  CDbClassInfo* info = CDbClassInfo::GetClassInfo(g_currentClassId);
  if (!info || !info->m_pKeyProc) DbThrowDamaged();
  CDbKey* key = static_cast<CDbKey*>(info->m_pKeyProc(KEY_REQUEST_BUILD, object, 0));
  if (!key) DbThrowMemory();
  CDbTreeNode* newRoot = nullptr;
  try {
    int pos = 0, outcome = 0, m = 0;
    CDbTreeNode* leaf = root->Search(key, &pos, &outcome, &m);
    DbHold hold(leaf);
    newRoot = leaf->InsertObject(pos, object);
  } catch (...) {
    delete key;
    throw;
  }
  delete key;
  return newRoot;
}

CDbTreeNode* CDbTreeNode::RemoveEntryOfObject(CDbTreeNode* leaf, int position, CDbPersist* object) {
  DbHold hl(leaf);
  DbHold ho(object);
  bool owned = object && object->m_pOwner == leaf;
  CDbTreeNode* newRoot = leaf->RemoveEntry(position);
  if (owned && object->m_dwMark) object->RemoveFromFile();
  return newRoot;
}

static bool Matches(CDbKey* key, CDbTreeNode* leaf, int i, bool* leading) {
  if (!key) {
    *leading = true;
    return true;
  }
  int outcome = 0;
  int c = key->Compare(leaf, i, &outcome);
  *leading = c == DB_MATCH || outcome == DB_MATCH;
  return c == DB_MATCH;
}

static CDbPersist* Report(CDbTreeNode* leaf, int i, DbEntryVisitor visitor, CDbObjectArray* results, void* data,
                          bool* stop) {
  *stop = false;
  if (visitor) {
    CDbPersist* o = visitor(leaf, i, data, results);
    if (o) *stop = true;
    return o;
  }
  CDbPersist* o = leaf->GetEntryObject(i);
  if (!o) return nullptr;
  o->AddReference();
  if (results) {
    results->push_back(o);
    return nullptr;
  }
  *stop = true;
  return o;
}

DWORD CDbTreeNode::RelocateSelf(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat) {
  DWORD r = CDbPersist::Relocate(oldFormat, newFormat);
  if (r && IsRoot() && !m_pOwner && g_currentStore) g_currentStore->RootMoved(this);
  return r;
}

namespace {
// References taken on leaves while a scan crosses them, given back however
// the scan ends.
struct HeldLeaves {
  std::vector<CDbTreeNode*> nodes;
  void Hold(CDbTreeNode* n) {
    n->AddReference();
    nodes.push_back(n);
  }
  ~HeldLeaves() {
    for (auto* p : nodes) p->Release();
  }
};

// Reports the matching entries from (leaf, position) in one direction
// (-1 backwards, +1 forwards) for as long as the key still leads there.
// Answers the object that stopped the scan (and sets *stop), else null.
CDbPersist* ScanRun(CDbTreeNode* leaf, int position, int dir, CDbKey* key, DbEntryVisitor visitor,
                    CDbObjectArray* results, void* data, bool* stop) {
  bool leading;
  *stop = false;
  CDbTreeNode* n = leaf;
  int i = position;
  DbHold h(n);
  HeldLeaves held;
  while (n) {
    if (dir < 0 && i >= n->m_nCount) i = n->m_nCount - 1;
    for (; i >= 0 && i < n->m_nCount; i += dir) {
      bool m = Matches(key, n, i, &leading);
      if (!leading) return nullptr;
      if (m) {
        CDbPersist* o = Report(n, i, visitor, results, data, stop);
        if (*stop) return o;
      }
    }
    n = dir < 0 ? n->GetPreviousLeaf() : n->GetNextLeaf();
    if (n) {
      held.Hold(n);
      i = dir < 0 ? n->m_nCount - 1 : 0;
    }
  }
  return nullptr;
}
}  // namespace

CDbPersist* CDbTreeNode::ScanFrom(CDbTreeNode* leaf, int position, CDbKey* key, DbEntryVisitor visitor,
                                  CDbObjectArray* results, void* data) {
  bool stop;
  // Backwards from the position, then forwards after it.
  CDbPersist* o = ScanRun(leaf, position, -1, key, visitor, results, data, &stop);
  if (stop) return o;
  return ScanRun(leaf, position + 1, +1, key, visitor, results, data, &stop);
}

CDbPersist* CDbTreeNode::ScanAll(CDbTreeNode* root, DbEntryVisitor visitor, void* data) {
  HeldLeaves held;
  for (CDbTreeNode* n = root->GetFirstLeaf(); n; n = n->GetNextLeaf()) {
    held.Hold(n);
    for (int i = 0; i < n->m_nCount; ++i)
      if (CDbPersist* o = visitor(n, i, data, nullptr)) return o;
  }
  return nullptr;
}
