// Class-list and subclass-list nodes, and the operations that enter
// classes, index and unindex objects, count them and drop marked ones.
#include "objectstore/DbClassList.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <set>
#include "objectstore/DbKey.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"


// ------------------------------------------------------------------- CDbClass

CDbClass::~CDbClass() {
  // An entry's cached roots hold a reference and point back to this leaf as owner. Both ties are
  // undone here, so no root outlives the leaf with an owner pointer to it.
  ++g_dbIndexRootChanges;
  if (!m_pEntries) return;
  for (int i = 0; i < m_nCount; ++i) ForgetEntryObject(i);
}

// The length does not depend on how many entries or slots are in use, so filling the leaf does not
// change its extent. Above version 768 a slot has three longs, and an entry has 19 fixed bytes
// (three single bytes and four longs): (4 + 8) * 4 + 19 = 67, times 16 is 1072, plus the node's
// base length.
DWORD CDbClass::GetFileLength() {
  DWORD v = DbSizeFormat()->m_dwVersion;
  DWORD per = ((v > DB_VERSION_768 ? 4 : 0) + (v <= DB_VERSION_512 ? 12 : 8)) * 4 + 19;
  return per * 16 + NodeBaseLength();
}

// Class IDs index the registry table, so one outside the range is treated as file damage.
static void CheckClassId(DWORD id) {
  if (id < 1 || id > DB_MAX_CLASS_ID) DbThrowDamaged();
}
// Zero means there is no tree. Any other mark must be a multiple of 8 and not lie before the first
// record.
static void CheckMarkOrZero(DWORD mark) {
  if (mark && (mark < DB_FIRST_RECORD || (mark & 7))) DbThrowDamaged();
}

void CDbClass::ReadObject(CDbDataStream* stream, DbTag tag) {
  // The base part comes first because it supplies m_nCount, which drives the loop below.
  CDbTreeNode::ReadObject(stream, tag);
  CDbFormatInfo* f = stream->m_pReadFormat;
  bool v512 = f && f->m_dwVersion <= DB_VERSION_512;
  bool v769 = !f || f->m_dwVersion >= DB_VERSION_769;
  for (int i = 0; i < m_nCount; ++i) {
    DbClassEntry e = {};
    e.removal = stream->ReadBool(tag) ? 1 : 0;
    e.subclassCount = BYTE(stream->ReadChar(tag));
    e.indexCount = BYTE(stream->ReadChar(tag));
    if (v512) stream->ReadChar(tag);
    e.classId = DWORD(stream->ReadLong(tag));
    e.objectCount = DWORD(stream->ReadLong(tag));
    e.subclassMark = DWORD(stream->ReadLong(tag));
    e.reserved = DWORD(stream->ReadLong(tag));
    // Checked before any slot is stored, because an entry has room for only DB_MAX_INDEX_SLOTS of
    // them.
    if (e.indexCount > DB_MAX_INDEX_SLOTS) DbThrowDamaged();
    CheckClassId(e.classId);
    CheckMarkOrZero(e.subclassMark);
    // IDs must rise strictly within a leaf; the binary search in FindClassEntryByNumber depends on
    // it, and duplicates are refused too.
    if (i > 0 && e.classId <= E(i - 1)->classId) DbThrowDamaged();
    // The oldest layout stores four slots whatever the count. The unused ones must still be read,
    // or the next entry would start at the wrong byte; their contents are neither checked nor
    // kept.
    int stored = v512 ? DB_MAX_INDEX_SLOTS : e.indexCount;
    for (int s = 0; s < stored; ++s) {
      DbIndexSlot slot = {};
      slot.indexClassId = DWORD(stream->ReadLong(tag));
      slot.rootMark = DWORD(stream->ReadLong(tag));
      // Before version 769 the file holds no owner, so each slot is taken as the class's own. The
      // oldest layout has a third long here, which is skipped.
      if (v512) {
        stream->ReadLong(tag);
        slot.ownerClassId = e.classId;
      } else if (v769) {
        slot.ownerClassId = DWORD(stream->ReadLong(tag));
      } else {
        slot.ownerClassId = e.classId;
      }
      slot.useCache = -1;
      if (s < e.indexCount) {
        CheckClassId(slot.indexClassId);
        CheckClassId(slot.ownerClassId);
        CheckMarkOrZero(slot.rootMark);
        e.slots[s] = slot;
      }
    }
    *E(i) = e;
  }
}

void CDbClass::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::WriteObject(stream, tag);
  CDbFormatInfo* f = stream->m_pWriteFormat;
  bool v512 = f && f->m_dwVersion <= DB_VERSION_512;
  bool v769 = !f || f->m_dwVersion >= DB_VERSION_769;
  for (int i = 0; i < m_nCount; ++i) {
    DbClassEntry* e = E(i);
    // Loaded roots carry the true marks (see CDbInode::WriteObject).
    if (e->subclassRoot) e->subclassMark = e->subclassRoot->m_dwMark;
    for (int s = 0; s < e->indexCount; ++s)
      if (e->slots[s].root) e->slots[s].rootMark = e->slots[s].root->m_dwMark;
    stream->WriteBool(e->removal, tag);
    stream->WriteChar(char(e->subclassCount), tag);
    stream->WriteChar(char(e->indexCount), tag);
    if (v512) stream->WriteChar(0, tag);
    stream->WriteLong(LONG(e->classId), tag);
    stream->WriteLong(LONG(e->objectCount), tag);
    stream->WriteLong(LONG(e->subclassMark), tag);
    // The reserved long is written as zero whatever value was read.
    stream->WriteLong(0, tag);
    int stored = v512 ? DB_MAX_INDEX_SLOTS : e->indexCount;
    // This must mirror ReadObject field by field for each version; unused slots of the oldest
    // layout go out as zeros.
    for (int s = 0; s < stored; ++s) {
      const DbIndexSlot& slot = e->slots[s];
      bool used = s < e->indexCount;
      stream->WriteLong(used ? LONG(slot.indexClassId) : 0, tag);
      stream->WriteLong(used ? LONG(slot.rootMark) : 0, tag);
      if (v512) stream->WriteLong(0, tag);
      else if (v769) stream->WriteLong(LONG(slot.ownerClassId), tag);
    }
  }
}

int CDbClass::Commit(CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep) {
  if (IsBusy()) return 0;
  DbHold hold(this);
  int moved = 0;
  // Child trees are committed before this leaf, because a tree that moves gives the entry a new
  // mark, and the leaf must be written with that mark.
  if (deep) {
    for (int i = 0; i < m_nCount; ++i) {
      DbClassEntry* e = E(i);
      DWORD cls = e->classId;
      {
        DbClassIdScope scope(DB_CLASS_SUBCLASS, cls);
        CDbTreeNode* r = e->subclassRoot;
        // Trees not in memory are loaded only for a forced or relocating commit. A negative entry
        // number names a subclass list: entry 0 is passed as -1, entry 3 as -4.
        if (!r && (force || relocate) && e->subclassMark) r = GetIndexRoot(this, -1 - i, 0, 0);
        DWORD mark;
        if (r && CommitChild(r, stream, force, relocate, deep, &mark)) {
          moved = 1;
          E(i)->subclassMark = mark;
          SetState(DB_STATE_DIRTY);
        }
      }
      for (int s = 0; s < E(i)->indexCount; ++s) {
        DbIndexSlot* slot = &E(i)->slots[s];
        DbClassIdScope scope(slot->indexClassId, cls);
        CDbTreeNode* r = slot->root;
        if (!r && (force || relocate) && slot->rootMark) r = GetIndexRoot(this, i, s, 0);
        DWORD mark;
        if (r && CommitChild(r, stream, force, relocate, deep, &mark)) {
          moved = 1;
          E(i)->slots[s].rootMark = mark;
          SetState(DB_STATE_DIRTY);
        }
      }
    }
  }
  // The leaf goes last. The result combines its own answer with whether any child tree moved.
  return CDbPersist::Commit(stream, force, relocate, deep) | moved;
}

// The child is going away by itself, so it is not released here. Its mark stays in the entry,
// which lets GetIndexRoot load the tree again later.
void CDbClass::ChildReleased(CDbPersist* child) {
  ++g_dbIndexRootChanges;
  ++g_dbNodesFreed;  // a root leaves its class
  for (int i = 0; i < m_nCount; ++i) {
    DbClassEntry* e = E(i);
    if (e->subclassRoot == child) e->subclassRoot = nullptr;
    for (int s = 0; s < DB_MAX_INDEX_SLOTS; ++s)
      if (e->slots[s].root == child) {
        e->slots[s].root = nullptr;
        e->slots[s].useCache = -1;
      }
  }
  CDbPersist::ChildReleased(child);
}

void CDbClass::ForgetEntryObject(int index) {
  ++g_dbIndexRootChanges;
  ++g_dbNodesFreed;  // a root leaves its class
  DbClassEntry* e = E(index);
  // The roots are copied out and the entry emptied before anything is released, so code reached
  // from Release no longer finds them in this entry. The marks are kept.
  CDbTreeNode* roots[1 + DB_MAX_INDEX_SLOTS] = {e->subclassRoot};
  e->subclassRoot = nullptr;
  for (int s = 0; s < DB_MAX_INDEX_SLOTS; ++s) {
    roots[1 + s] = e->slots[s].root;
    e->slots[s].root = nullptr;
  }
  for (CDbTreeNode* r : roots) {
    if (!r) continue;
    if (r->m_pOwner == this) r->m_pOwner = nullptr;
    r->Release();
  }
}

// Puts newChild in the place of oldChild, becomes its owner and drops the reference to the old
// root. A null newChild sets the mark to 0, which means the tree no longer exists. The search ends
// at the first slot that matches.
void CDbClass::ReplaceChild(CDbPersist* oldChild, CDbPersist* newChild) {
  ++g_dbIndexRootChanges;
  ++g_dbNodesFreed;  // a root leaves its class
  CDbTreeNode* n = static_cast<CDbTreeNode*>(newChild);
  for (int i = 0; i < m_nCount; ++i) {
    DbClassEntry* e = E(i);
    if (e->subclassRoot == oldChild) {
      e->subclassRoot = n;
      e->subclassMark = n ? n->m_dwMark : 0;
      if (n) n->m_pOwner = this;
      SetState(DB_STATE_DIRTY);
      if (oldChild) oldChild->Release();
      return;
    }
    for (int s = 0; s < e->indexCount; ++s) {
      if (e->slots[s].root == oldChild) {
        e->slots[s].root = n;
        e->slots[s].rootMark = n ? n->m_dwMark : 0;
        if (n) n->m_pOwner = this;
        SetState(DB_STATE_DIRTY);
        if (oldChild) oldChild->Release();
        return;
      }
    }
  }
}

DWORD CDbClass::Relocate(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat) {
  DbHold hold(this);
  for (int i = 0; i < m_nCount; ++i) {
    DWORD cls = E(i)->classId;
    if (E(i)->subclassMark) {
      DbClassIdScope scope(DB_CLASS_SUBCLASS, cls);
      CDbTreeNode* r = GetIndexRoot(this, -1 - i, 0, 0);
      // Relocating needs every tree, so GetIndexRoot also loads those not in memory. A root that
      // moved has its new mark copied into the entry before the leaf itself is relocated at the
      // end.
      if (r && r->Relocate(oldFormat, newFormat)) {
        E(i)->subclassMark = r->m_dwMark;
        SetState(DB_STATE_DIRTY);
      }
    }
    for (int s = 0; s < E(i)->indexCount; ++s) {
      DbIndexSlot* slot = &E(i)->slots[s];
      // Formats up to version 768 have no field for the owner, and reading would turn a shared
      // slot into the class's own. Such a slot therefore stops the conversion, even when it has no
      // tree.
      if (newFormat->m_dwVersion <= DB_VERSION_768 && slot->ownerClassId != cls)
        DbThrowFile(DB_FILE_ERR_SHARED_INDEX);
      if (!slot->rootMark) continue;
      DbClassIdScope scope(slot->indexClassId, cls);
      CDbTreeNode* r = GetIndexRoot(this, i, s, 0);
      if (r && r->Relocate(oldFormat, newFormat)) {
        E(i)->slots[s].rootMark = r->m_dwMark;
        SetState(DB_STATE_DIRTY);
      }
    }
  }
  return RelocateSelf(oldFormat, newFormat);
}

// Frees memory below this leaf first, and the leaf itself only when none of its roots is loaded
// any more, since a loaded root points back to it as owner.
int CDbClass::Purge(int64_t& bytesWanted) {
  if (IsBusy() || !m_nCount) return 0;
  bool anyLoaded = false;
  const int start = m_nCurrentEntry;
  for (int k = 0; k < m_nCount && bytesWanted > 0; ++k) {
    // Starts at the entry where the last purge stopped, so repeated small requests do not always
    // fall on the first classes. With 5 entries and a start at 3 the order is 3, 4, 0, 1, 2.
    int i = (start + k) % m_nCount;
    DbClassEntry* e = E(i);
    for (int s = 0; s < e->indexCount && bytesWanted > 0; ++s) {
          if (CDbTreeNode* r = e->slots[s].root) {
        DbClassIdScope scope(e->slots[s].indexClassId, e->classId);
        r->Purge(bytesWanted);
      }
    }
    if (E(i)->subclassRoot && bytesWanted > 0) E(i)->subclassRoot->Purge(bytesWanted);
    m_nCurrentEntry = i;
  }
  for (int i = 0; i < m_nCount; ++i) {
    if (E(i)->subclassRoot) anyLoaded = true;
    for (int s = 0; s < DB_MAX_INDEX_SLOTS; ++s)
      if (E(i)->slots[s].root) anyLoaded = true;
  }
  if (anyLoaded || g_dbPurgeBlocked) return 0;
  return CDbTreeNode::Purge(bytesWanted);
}

// The class ID is the one property an entry answers for, which is what the keyed search by
// DB_PROP_ID compares. It is converted to the type the caller asks for.
LONG CDbClass::GetEntryValue(int position, DbTag property, DbTag valueType, void* out) {
  if (property == DB_PROP_ID) {
    LONG id = LONG(E(position)->classId);
    return ConvertTaggedValue(&id, DB_TYPE_LONG, out, valueType);
  }
  return DB_ERR_NOT_FOUND;
}

// For an entry that has arrived in this leaf from elsewhere: its loaded roots must name this leaf
// as owner, or a later ReplaceChild or ChildReleased would go to the old one.
void CDbClass::EntryMoved(int position) {
  DbClassEntry* e = E(position);
  if (e->subclassRoot) e->subclassRoot->m_pOwner = this;
  for (int s = 0; s < DB_MAX_INDEX_SLOTS; ++s)
    if (e->slots[s].root) e->slots[s].root->m_pOwner = this;
}

// ---------------------------------------------------------------- CDbSubclass

void CDbSubclass::ReadObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::ReadObject(stream, tag);
  // The IDs stand in the order in which AddSubclass appended them, so no rising order is demanded
  // here as it is for class entries.
  for (int i = 0; i < m_nCount; ++i) {
    DWORD id = DWORD(stream->ReadLong(tag));
    CheckClassId(id);
    *reinterpret_cast<DWORD*>(Entry(i)) = id;
  }
}

void CDbSubclass::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::WriteObject(stream, tag);
  for (int i = 0; i < m_nCount; ++i) stream->WriteLong(LONG(Id(i)), tag);
}

LONG CDbSubclass::GetEntryValue(int position, DbTag property, DbTag valueType, void* out) {
  if (property == DB_PROP_ID) {
    LONG id = LONG(Id(position));
    return ConvertTaggedValue(&id, DB_TYPE_LONG, out, valueType);
  }
  return DB_ERR_NOT_FOUND;
}

// ----------------------------------------------------------------- operations

// The class list's entries are in class ID order: a look-up descends by
// number (as the ID index does), each interior node noting the highest class
// ID under each child as it finds them. Answers 0 when that way does not
// reach the entry (also when a node is not of the kind it should be); the
// keyed search then decides.
static BOOL FindClassEntryByNumber(CDbTreeNode* root, DWORD classId, CDbClass** leaf, int* position) {
  CDbTreeNode* n = nullptr;
  auto lastClassUnder = [](CDbTreeNode* child, DWORD* last) {
    CDbTreeNode* l = child->GetLastLeaf();
    // The highest class ID under a child is the last entry of its last leaf. A leaf that is empty
    // or of another class reports damage, which sends the caller to the keyed search.
    if (!l->IsLeaf() || l->GetClassID() != DB_CLASS_CLASSLIST || l->m_nCount <= 0) return DB_DESCENT_DAMAGED;
    *last = static_cast<CDbClass*>(l)->E(l->m_nCount - 1)->classId;
    return DB_DESCENT_OK;
  };
  if (DbDescendByNumber(root, DB_CLASS_CLASSLIST, classId, false, lastClassUnder, &n) != DB_DESCENT_OK) return 0;
  if (n->GetClassID() != DB_CLASS_CLASSLIST) return 0;
  CDbClass* l = static_cast<CDbClass*>(n);
  // Binary search within the leaf. For IDs 1, 3, 8, 20 and a wanted 8, the first middle is 3, so
  // low moves to 2 and the next middle hits. An ID that is absent ends with low above high.
  int low = 0, high = l->m_nCount - 1;
  while (low <= high) {
    int mid = low + (high - low) / 2;
    DWORD v = l->E(mid)->classId;
    if (v == classId) {
      *leaf = l;
      *position = mid;
      return 1;
    }
    if (v < classId) low = mid + 1;
    else high = mid - 1;
  }
  return 0;
}

// The leaf comes back without a hold, and the position is good only until the class list changes.
// Callers that go on to load or change trees take a DbHold or search again. Answers 0 without a
// current store, without a class list, or when the class is not entered.
BOOL FindClassEntry(DWORD classId, CDbClass** leaf, int* position) {
  if (!g_currentStore) return 0;
  CDbTreeNode* root = g_currentStore->GetClassListRoot(0);
  if (!root) return 0;
  DbClassIdScope scope(DB_CLASS_CLASSLIST);
  if (FindClassEntryByNumber(root, classId, leaf, position)) return 1;
  CDbUnsignedKey key(DB_PROP_ID, classId);
  int pos = 0, outcome = 0, m = 0;
  CDbTreeNode* l = root->Search(&key, &pos, &outcome, &m);
  if (outcome != DB_MATCH || l->GetClassID() != DB_CLASS_CLASSLIST) return 0;
  *leaf = static_cast<CDbClass*>(l);
  *position = pos;
  return 1;
}

// entry >= 0: index slot `slot` of that entry; entry < 0: the subclass list
// of entry (-1 - entry).
CDbTreeNode* GetIndexRoot(CDbClass* leaf, int entry, int slot, BOOL create) {
  bool sub = entry < 0;
  int i = sub ? -1 - entry : entry;
  if (i < 0 || i >= leaf->m_nCount) DbThrowDamaged();
  DbClassEntry* e = leaf->E(i);
  CDbTreeNode*& cached = sub ? e->subclassRoot : e->slots[slot].root;
  DWORD mark = sub ? e->subclassMark : e->slots[slot].rootMark;
  DWORD treeClass = sub ? DWORD(DB_CLASS_SUBCLASS) : e->slots[slot].indexClassId;
  // A subclass tree carries the ID of the class it belongs to, an index tree that of its index
  // class. The same value is used for loading and for a new root.
  DWORD idField = sub ? e->classId : treeClass;
  if (cached) return cached;
  if (mark) {
    DbClassIdScope scope(treeClass, e->classId);
    CDbTreeNode* r = CDbTreeNode::LoadNode(treeClass, mark, leaf, idField);
    // The entry is fetched again after the load instead of relying on the pointer taken before it.
    e = leaf->E(i);
    (sub ? e->subclassRoot : e->slots[slot].root) = r;
    ++g_dbIndexRootChanges;
    r->m_dwFlags |= DB_FLAG_ROOT;
    return r;
  }
  if (!create) return nullptr;
  CDbClassInfo* info = CDbClassInfo::GetClassInfo(treeClass);
  CDbPersist* o = info && info->m_pFactory ? info->m_pFactory() : nullptr;
  // The factory's product must be a node, since it is cast to one below. Anything else is deleted
  // and reported as damage.
  if (!o || !o->IsNode()) {
    delete o;
    DbThrowDamaged();
  }
  CDbTreeNode* r = static_cast<CDbTreeNode*>(o);
  r->m_dwFlags |= DB_FLAG_ROOT | DB_FLAG_LEAF;
  r->m_dwID = idField;
  r->m_pOwner = leaf;
  // A leaf that already has a place in the file gives its new root one at once. Otherwise the
  // root's mark stays 0 for now, and WriteObject takes the true mark from the loaded root.
  if (leaf->m_dwMark) {
    try {
      r->AllocateSpace();
    } catch (...) {
      // The owner is cleared first, so the release does not involve a leaf that has not yet
      // recorded this root.
      r->m_pOwner = nullptr;
      r->Release();
      throw;
    }
  }
  r->SetState(DB_STATE_NEW);
  e = leaf->E(i);
  ++g_dbIndexRootChanges;
  if (sub) {
    e->subclassRoot = r;
    e->subclassMark = r->m_dwMark;
  } else {
    e->slots[slot].root = r;
    e->slots[slot].rootMark = r->m_dwMark;
  }
  // The entry now names a new tree, so the leaf has to be written even though no class was added.
  leaf->SetState(DB_STATE_DIRTY);
  return r;
}

BOOL AddClassEntry(CDbClassInfo* info) {
  if (!info || !g_currentStore) return 0;
  CDbClass* leaf;
  int pos;
  // A class is entered once; 0 means it was there already or could not be entered.
  if (FindClassEntry(info->m_dwClassId, &leaf, &pos)) return 0;
  CDbTreeNode* root = g_currentStore->GetClassListRoot(1);
  DbClassEntry e = {};
  e.classId = info->m_dwClassId;
  e.indexCount = BYTE(info->m_nIndexCount);
  for (int s = 0; s < info->m_nIndexCount; ++s) {
    e.slots[s].indexClassId = info->m_slots[s].indexClassId;
    e.slots[s].ownerClassId = info->m_slots[s].ownerClassId;
    e.slots[s].useCache = -1;
  }
  {
    DbClassIdScope scope(DB_CLASS_CLASSLIST);
    CDbUnsignedKey key(DB_PROP_ID, e.classId);
    int p = 0, outcome = 0, m = 0;
    // The search is expected to miss. Its use here is p, the position where the new ID keeps the
    // leaf in order.
    CDbTreeNode* l = root->Search(&key, &p, &outcome, &m);
    DbHold hold(l);
    l->InsertEntry(p, &e);
  }
  g_currentStore->m_bModified = 1;
  g_currentStore->m_dwClassCount++;
  // Remembered class walks do not contain the new class, so they are dropped.
  g_currentStore->ClearWalkCache();
  // Enter the parent (first, when it is missing) and record the class there.
  for (int i = 0; i < info->m_nParents; ++i) {
    DWORD pid = info->GetParentId(i);
    if (!pid) continue;
    // A missing parent is entered by recursion, which enters its own parent in turn. If C derives
    // from B and B from A, and none is in the file, C is inserted, then B, then A; B is then
    // listed under A, and last C under B.
    if (!FindClassEntry(pid, &leaf, &pos)) {
      CDbClassInfo* pinfo = CDbClassInfo::GetClassInfo(pid);
      if (!pinfo) DbThrowDamaged();
      AddClassEntry(pinfo);
      // Looked up again because inserting the parent can change the leaf and position.
      if (!FindClassEntry(pid, &leaf, &pos)) DbThrowDamaged();
    }
    AddSubclass(leaf, pos, info->m_dwClassId);
  }
  return 1;
}

void AddSubclass(CDbClass* leaf, int entry, DWORD subclassId) {
  g_currentStore->ClearWalkCache();
  DbHold hold(leaf);
  DbClassIdScope scope(DB_CLASS_SUBCLASS, leaf->E(entry)->classId);
  CDbTreeNode* root = GetIndexRoot(leaf, -1 - entry, 0, 1);
  DbHold hr(root);
  CDbTreeNode* last = root->GetLastLeaf();
  DbHold hl(last);
  // Appended at the end of the last leaf, so a subclass list keeps the order of entry. Nothing
  // here looks for duplicates; AddClassEntry calls it only for a class it has just inserted.
  last->InsertEntry(last->m_nCount, &subclassId);
  // The class entry may have moved if the class list changed meanwhile; it
  // did not (only the subclass tree changed), so the entry is still here.
  leaf->E(entry)->subclassCount++;
  leaf->SetState(DB_STATE_DIRTY);
}

// Returning null tells ScanAll to go on to the next entry.
static CDbPersist* CollectIds(CDbTreeNode* leaf, int pos, void* data, CDbObjectArray*) {
  static_cast<std::vector<DWORD>*>(data)->push_back(static_cast<CDbSubclass*>(leaf)->Id(pos));
  return nullptr;
}

// Yields direct subclasses only. The list is empty for a class that is not entered or has no
// subclass tree; no tree is created to find out.
void GetSubclassIds(DWORD classId, std::vector<DWORD>& out) {
  out.clear();
  CDbClass* leaf;
  int pos;
  if (!FindClassEntry(classId, &leaf, &pos)) return;
  DbHold hold(leaf);
  DbClassIdScope scope(DB_CLASS_SUBCLASS, classId);
  CDbTreeNode* root = GetIndexRoot(leaf, -1 - pos, 0, 0);
  if (!root) return;
  DbHold hr(root);
  CDbTreeNode::ScanAll(root, CollectIds, &out);
}

static void CollectClassWalkCore(DWORD classId, BOOL includeSubclasses, std::vector<DWORD>& out);

void CollectClassWalk(DWORD classId, BOOL includeSubclasses, std::vector<DWORD>& out) {
  CDbStore* store = g_currentStore;
  if (!store) {
    out.clear();
    return;
  }
  // The flag is reduced to 0 or 1, so different nonzero BOOL values share one cache entry.
  auto key = std::make_pair(classId, includeSubclasses ? 1 : 0);
  auto it = store->m_walkCache.find(key);
  if (it != store->m_walkCache.end()) {
    out = it->second;
    return;
  }
  // The result is remembered only after the walk has finished, so a walk that raises a failure
  // leaves no partial list behind.
  CollectClassWalkCore(classId, includeSubclasses, out);
  store->m_walkCache[key] = out;
}

static void CollectClassWalkCore(DWORD classId, BOOL includeSubclasses, std::vector<DWORD>& out) {
  out.clear();
  if (!classId) {
    // Every class of the file.
    CDbTreeNode* root = g_currentStore ? g_currentStore->GetClassListRoot(0) : nullptr;
    if (!root) return;
    DbClassIdScope scope(DB_CLASS_CLASSLIST);
    for (CDbTreeNode* n = root->GetFirstLeaf(); n; n = n->GetNextLeaf())
      for (int i = 0; i < n->m_nCount; ++i) out.push_back(static_cast<CDbClass*>(n)->E(i)->classId);
    return;
  }
  std::set<DWORD> seen;
  std::vector<DWORD> stack{classId};
  // Depth-first walk with the class itself first; CountClassObjects relies on that position.
  while (!stack.empty()) {
    DWORD c = stack.back();
    stack.pop_back();
    // A class reached twice is refused, which also stops a loop in the subclass lists from running
    // forever.
    if (!seen.insert(c).second) DbThrowDamaged();  // a class that is its own subclass
    out.push_back(c);
    if (!includeSubclasses) break;
    std::vector<DWORD> subs;
    GetSubclassIds(c, subs);
    // Pushed in reverse so they are popped in stored order: for 4, 9 the stack gets 9, then 4, and
    // 4 with its subclasses is visited first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back(*it);
  }
}

// Turns a class's slot number into the place where the tree's root is really kept. For a shared
// index that is the owner's entry, and the slot number there may differ.
BOOL LocateIndexSlot(DWORD classId, int slot, CDbClass** leaf, int* entry, int* ownerSlot) {
  CDbClass* l;
  int p;
  if (!FindClassEntry(classId, &l, &p)) return 0;
  if (slot < 0 || slot >= l->E(p)->indexCount) return 0;
  // Copied by value, because the search for the owner below overwrites l and p.
  DbIndexSlot s = l->E(p)->slots[slot];
  if (s.ownerClassId == classId) {
    *leaf = l;
    *entry = p;
    *ownerSlot = slot;
    return 1;
  }
  if (!FindClassEntry(s.ownerClassId, &l, &p)) return 0;
  for (int i = 0; i < l->E(p)->indexCount; ++i) {
    const DbIndexSlot& o = l->E(p)->slots[i];
    if (o.indexClassId == s.indexClassId && o.ownerClassId == s.ownerClassId) {
      // While the owner's slot waits for its rebuild, a class sharing it is told there is no tree.
      if (o.rebuild) return 0;
      *leaf = l;
      *entry = p;
      *ownerSlot = i;
      return 1;
    }
  }
  return 0;
}

// Calls visit(root, indexClass, slot) for the index slots [from, to) of
// class `cls`, in order or backwards, with the slot's class-list leaf and the
// tree's root held and the tree's classes current. A slot without a tree is
// passed over unless `create` makes one.
template <class F>
static void ForEachIndexTree(DWORD cls, int from, int to, BOOL backwards, BOOL create, F&& visit) {
  for (int k = from; k < to; ++k) {
    // For slots 1 to 3, so from 1 and to 4, the backward order is 3, 2, 1.
    int s = backwards ? to - 1 - (k - from) : k;
    CDbClass* l;
    int p, os;
    if (!LocateIndexSlot(cls, s, &l, &p, &os)) continue;
    DbHold hl(l);
    DWORD indexClass = l->E(p)->slots[os].indexClassId;
    // The scope pairs the index class with the class being worked on, which for a shared tree is
    // not the class that owns it.
    DbClassIdScope scope(indexClass, cls);
    CDbTreeNode* root = GetIndexRoot(l, p, os, create);
    if (!root) continue;
    DbHold hr(root);
    visit(root, indexClass, s);
  }
}

void IndexObject(CDbPersist* object) {
  DbHold hold(object);
  DWORD cls = object->GetClassID();
  CDbClass* leaf;
  int pos;
  // The first object of a class enters the class in the file; a class unknown to the registry
  // cannot be entered and is reported as damage.
  if (!FindClassEntry(cls, &leaf, &pos)) {
    CDbClassInfo* info = CDbClassInfo::GetClassInfo(cls);
    if (!info) DbThrowDamaged();
    AddClassEntry(info);
    if (!FindClassEntry(cls, &leaf, &pos)) DbThrowDamaged();
  }
  // Every index orders by ID in the end, so the ID comes first.
  if (!object->m_dwID) object->m_dwID = g_currentStore->NextObjectID();
  int slots = leaf->E(pos)->indexCount;
  ForEachIndexTree(cls, 0, slots, 0, 1,
                   [&](CDbTreeNode* root, DWORD, int) { CDbTreeNode::InsertObjectByKey(root, object); });
  // Only a clean object is changed to dirty, so one in another state, such as new, keeps it.
  if (object->GetState() == DB_STATE_CLEAN) object->SetState(DB_STATE_DIRTY);
  // The entry is searched again after the insertions, since the leaf was not held during them.
  // Counting comes last, so a failed insertion leaves the count as it was.
  if (FindClassEntry(cls, &leaf, &pos)) {
    leaf->E(pos)->objectCount++;
    leaf->SetState(DB_STATE_DIRTY);
  }
}

// Carries the wanted ID into ScanAll and the place of the match back out.
struct FindById {
  DWORD id;
  int pos;
  CDbTreeNode* leaf;
};
static CDbPersist* MatchId(CDbTreeNode* leaf, int pos, void* data, CDbObjectArray*) {
  FindById* f = static_cast<FindById*>(data);
  LONG id = 0;
  if (leaf->GetEntryValue(pos, DB_PROP_ID, DB_TYPE_LONG, &id) == DB_OK && DWORD(id) == f->id) {
    f->pos = pos;
    f->leaf = leaf;
    return leaf;  // any non-null stops the walk
  }
  return nullptr;
}

// Finds the entry of an object in an index tree: by its key first, then,
// when its key has changed since it was indexed, by its ID.
static CDbTreeNode* FindEntryInTree(CDbTreeNode* root, CDbPersist* object, DWORD indexClass, int* position) {
  CDbClassInfo* info = CDbClassInfo::GetClassInfo(indexClass);
  if (info && info->m_pKeyProc) {
    // The key procedure hands over a new key, which is deleted here on both the normal and the
    // failing path.
    CDbKey* key = static_cast<CDbKey*>(info->m_pKeyProc(KEY_REQUEST_BUILD, object, 0));
    if (key) {
      int pos = 0, outcome = 0, m = 0;
      CDbTreeNode* leaf = nullptr;
      try {
        leaf = root->Search(key, &pos, &outcome, &m);
      } catch (...) {
        delete key;
        throw;
      }
      delete key;
      LONG id = 0;
      // Different objects can have equal keys, so the entry counts only if its ID is the object's
      // as well. If not, the scan below decides.
      if (outcome == DB_MATCH && leaf->GetEntryValue(pos, DB_PROP_ID, DB_TYPE_LONG, &id) == DB_OK &&
          DWORD(id) == object->m_dwID) {
        *position = pos;
        return leaf;
      }
    }
  }
  // Visits the entries of the whole tree until the ID turns up, so it costs far more than the
  // keyed search. Without a match the answer is null and the position -1.
  FindById f{object->m_dwID, -1, nullptr};
  CDbTreeNode::ScanAll(root, MatchId, &f);
  *position = f.pos;
  return f.leaf;
}

void UnindexObject(CDbPersist* object) {
  DbHold hold(object);
  DWORD cls = object->GetClassID();
  CDbClass* leaf;
  int pos;
  if (!FindClassEntry(cls, &leaf, &pos)) return;
  // Stops at zero, because the unsigned count would otherwise wrap to a huge value.
  if (leaf->E(pos)->objectCount) leaf->E(pos)->objectCount--;
  leaf->SetState(DB_STATE_DIRTY);
  int slots = leaf->E(pos)->indexCount;
  // Goes backwards so that slot 0, the ID index, comes last: the object leaves its other indexes
  // before its record is taken from the file.
  ForEachIndexTree(cls, 0, slots, 1, 0, [&](CDbTreeNode* root, DWORD indexClass, int s) {
    // An object owned by a node of its ID tree can be located through that node, with no search.
    // The return below leaves only this visit; the walk over the slots goes on.
    if (s == 0 && object->m_pOwner && object->m_pOwner->IsNode() &&
        static_cast<CDbTreeNode*>(object->m_pOwner)->GetClassID() == indexClass) {
      CDbTreeNode* owner = static_cast<CDbTreeNode*>(object->m_pOwner);
      int e = owner->FindEntryOfObject(object);
      if (e >= 0) {
        CDbTreeNode::RemoveEntryOfObject(owner, e, object);
        return;
      }
    }
    int e = -1;
    CDbTreeNode* found = FindEntryInTree(root, object, indexClass, &e);
    if (found && e >= 0) {
      DbHold hf(found);
      CDbTreeNode::RemoveEntryOfObject(found, e, object);
      // Done for the ID index alone. Leaving another index must not touch the record itself.
      if (s == 0 && object->m_dwMark) object->RemoveFromFile();
    }
  });
}

LONG CountClassObjects(DWORD classId, BOOL includeSubclasses) {
  CDbClass* leaf;
  int pos;
  // -1 says the class is not in the file, which differs from 0 for a class without objects.
  if (!FindClassEntry(classId, &leaf, &pos)) return -1;
  LONG n = LONG(leaf->E(pos)->objectCount);
  if (includeSubclasses) {
    std::vector<DWORD> walk;
    CollectClassWalk(classId, 1, walk);
    // Starts at 1 because the walk's first element is the class itself, already counted above.
    // Stored counts are added up, so no object is loaded.
    for (size_t i = 1; i < walk.size(); ++i) {
      if (FindClassEntry(walk[i], &leaf, &pos)) n += LONG(leaf->E(pos)->objectCount);
    }
  }
  return n;
}

void MarkClassCore(DWORD classId, BYTE value) {
  CDbClass* leaf;
  int pos;
  if (!FindClassEntry(classId, &leaf, &pos)) return;
  // A class already marked keeps its first mark; a second call neither changes nor clears it.
  if (leaf->E(pos)->removal == 0) {
    leaf->E(pos)->removal = value;
    leaf->SetState(DB_STATE_DIRTY);
  }
}

// Drops the objects of this leaf's classes: a class marked for removal loses
// every object (also from the trees it shares with other classes); with
// `all`, objects marked for deletion go from every class. The class list
// itself keeps its shape (every entry stays), so `*newRoot` is always none.
int CDbClass::PurgeEntries(BOOL all, CDbTreeNode** newRoot) {
  if (newRoot) *newRoot = nullptr;
  DbHold hl(this);
  int dropped = 0;
  for (int pos = 0; pos < m_nCount; ++pos) {
    DWORD cls = E(pos)->classId;
    BOOL everything = E(pos)->removal;
    if (!everything && !all) continue;
    // Goes through the ID tree in slot 0, which lists all of a class's objects. Unmarked classes
    // are passed over unless `all` is set.
    DbClassIdScope scope(DB_CLASS_IDINDEX, cls);
    CDbTreeNode* root = GetIndexRoot(this, pos, 0, 0);
    if (!root) continue;
    CDbTreeNode* idRoot;
    dropped += root->PurgeEntries(everything, &idRoot);
  }
  return dropped;
}

static CDbPersist* CollectAll(CDbTreeNode* leaf, int pos, void* data, CDbObjectArray*) {
  CDbPersist* o = leaf->GetEntryObject(pos);
  if (o) {
    // The reference keeps the object in memory after the scan moves on; whoever empties the array
    // must release it, as RebuildAllIndexes does.
    o->AddReference();
    static_cast<CDbObjectArray*>(data)->push_back(o);
  }
  return nullptr;
}

BOOL RebuildAllIndexes() {
  // Brings every class's stored slots into line with the registry: slots
  // whose index class or owner differ are dropped (their trees leave the
  // file; the records stay) and rebuilt from the objects.
  std::vector<DWORD> classes;
  CollectClassWalk(0, 0, classes);
  BOOL changed = 0;
  std::vector<std::pair<DWORD, int>> rebuild;  // (owner class, slot)
  for (DWORD cls : classes) {
    CDbClassInfo* info = CDbClassInfo::GetClassInfo(cls);
    CDbClass* leaf;
    int pos;
    // Classes the program has not registered keep their slots, as there is nothing to compare them
    // with.
    if (!info || !FindClassEntry(cls, &leaf, &pos)) continue;
    DbHold hl(leaf);
    int n = std::max<int>(leaf->E(pos)->indexCount, info->m_nIndexCount);
    bool differs = leaf->E(pos)->indexCount != info->m_nIndexCount;
    // Slot 0 is left out here and below: the ID index is what finds the objects for the rebuild,
    // so it must survive.
    for (int s = 1; s < n && !differs; ++s) {
      const DbIndexSlot& st = leaf->E(pos)->slots[s];
      const DbRegistrySlot& rg = info->m_slots[s];
      if (st.indexClassId != rg.indexClassId || st.ownerClassId != rg.ownerClassId) differs = true;
    }
    if (!differs) continue;
    changed = 1;
    for (int s = leaf->E(pos)->indexCount - 1; s >= 1; --s) {
      DbIndexSlot* slot = &leaf->E(pos)->slots[s];
      if (slot->rootMark || slot->root) {
        DbClassIdScope scope(slot->indexClassId, cls);
        CDbTreeNode* root = GetIndexRoot(leaf, pos, s, 0);
        if (root) {
          DbHold hr(root);
          // Only the index's own nodes leave the file.
          if (root->IsLeaf()) root->CDbPersist::RemoveFromFile();
          else static_cast<CDbInode*>(root)->RemoveFromFile();
          slot = &leaf->E(pos)->slots[s];
          // Entry and owner are both cleared before the release, so the root leaves without
          // calling back into this leaf.
          slot->root = nullptr;
          root->m_pOwner = nullptr;
          root->Release();
        }
      }
      leaf->E(pos)->slots[s] = DbIndexSlot{};
      ++g_dbIndexRootChanges;
      ++g_dbNodesFreed;  // a root leaves its class
    }
    leaf->E(pos)->indexCount = BYTE(info->m_nIndexCount);
    for (int s = 1; s < info->m_nIndexCount; ++s) {
      DbIndexSlot& slot = leaf->E(pos)->slots[s];
      // The new slot has no mark and no root, and its last member sets the rebuild flag that
      // LocateIndexSlot checks for shared trees.
      slot = DbIndexSlot{info->m_slots[s].indexClassId, info->m_slots[s].ownerClassId, 0, nullptr, -1, 1};
    }
    leaf->SetState(DB_STATE_DIRTY);
  }
  if (!changed) return 0;
  // Rebuild: every object of every class enters its non-ID indexes again.
  for (DWORD cls : classes) {
    CDbClass* leaf;
    int pos;
    if (!FindClassEntry(cls, &leaf, &pos)) continue;
    // The flags are cleared for every class before any object is inserted. An object's class may
    // share a tree whose owner comes later in the list, and its slot would otherwise be passed
    // over.
    for (int s = 0; s < leaf->E(pos)->indexCount; ++s) leaf->E(pos)->slots[s].rebuild = 0;
  }
  for (DWORD cls : classes) {
    CDbClass* leaf;
    int pos;
    if (!FindClassEntry(cls, &leaf, &pos)) continue;
    CDbObjectArray all;
    {
      DbClassIdScope scope(DB_CLASS_IDINDEX, cls);
      CDbTreeNode* root = GetIndexRoot(leaf, pos, 0, 0);
      if (!root) continue;
      DbHold hr(root);
      // Objects are gathered first and inserted afterwards, so the scan of the ID tree is finished
      // before other trees grow.
      CDbTreeNode::ScanAll(root, CollectAll, &all);
    }
    int slots = leaf->E(pos)->indexCount;
    for (CDbPersist* o : all) {
      // Begins at slot 1 and creates missing trees, so the dropped indexes come back as soon as an
      // object needs them.
      ForEachIndexTree(cls, 1, slots, 0, 1, [&](CDbTreeNode* root, DWORD indexClass, int) {
        // Trees that survived untouched already hold the object.
        int e = -1;
        if (FindEntryInTree(root, o, indexClass, &e) && e >= 0) return;
        CDbTreeNode::InsertObjectByKey(root, o);
      });
      // Gives back the reference taken in CollectAll.
      o->Release();
    }
  }
  return 1;
}
