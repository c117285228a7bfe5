// The structural check a store runs when it opens a file: every node of
// every tree is read (which checks counts against capacities, marks,
// ordering and depth), and no two extents (nodes, records, free extents,
// blobs) may overlap. Leaves need not lie at one depth: files written by
// earlier versions hold trees whose removals lifted a subtree beside deeper
// ones (see DB_MAX_TREE_DEPTH). A damaged tree
// refuses the file; a damaged free list, a record that cannot be read, a
// blob that overlaps anything else, a tree of a class this program does
// not know, a class list that holds another number of classes than the
// header counts, a sort index or subclass list that does not name exactly
// the objects or classes it should, or a file length off the 8-byte grid or
// beyond its last extent, opens it read-only.
//
// The check runs in two parts. The opening (whole = 0) walks the header's
// trees, the class list with its slots and subclass lists, every ID index
// (so every record's place, refused when two overlap or one lies beyond the
// end) and the free list, but no sort index and no record's bytes: what a
// look-up by ID passes through. That is what a store opened to look sources
// up by ID pays for; the sort indexes (at 10,000 sources most of the file)
// and the records are read later, once, by the whole check
// (CDbStore::CompleteCheck), before the first change, commit, cursor, count
// or status question. The whole check runs every check here again; damage
// it finds then, of any kind, makes the store read-only and damaged, since
// the file is open already. Left for the whole check: the sort indexes'
// trees, counts and entries, the records' blob references, the free list
// against the sort indexes' nodes and the blobs, and the file's length
// against its last extent (which may be a sort index node).
#include <algorithm>
#include <iterator>
#include <map>
#include <vector>
#include "objectstore/DbBlobField.h"
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbClassList.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"

namespace {
bool IsKitTreeClass(DWORD cls) {
  return cls == DB_CLASS_PERSIST || cls == DB_CLASS_CLASSLIST || cls == DB_CLASS_SUBCLASS ||
         cls == DB_CLASS_FREELIST || cls == DB_CLASS_INODE || cls == DB_CLASS_IDINDEX;
}

struct Extent {
  DWORD mark;
  DWORD length;
};

struct Checker {
  CDbStore* store;
  CDbFormatInfo* format;
  std::vector<Extent> used;
  // Records, apart from the nodes: in ID order they mostly lie in file
  // order already, so they are sorted only when they do not, then merged.
  std::vector<Extent> records;
  std::map<DWORD, DWORD> recordLength;  // class id -> record length
  std::map<DWORD, bool> hasBlobs;       // class id -> its records hold blob fields
  DWORD blobClass = 0;                  // the last class found to hold blob fields
  DbBlobReferences blobs;
  bool whole = true;  // the whole check, not only the opening part
  bool unknown = false;
  bool recordDamaged = false;
  bool countDamaged = false;
  bool classCountDamaged = false;
  bool indexCountDamaged = false;
  bool subclassDamaged = false;
  DWORD entriesWalked = 0;  // entries of the last ID index walked
  DWORD leafEntries = 0;    // entries of the leaves of the last tree walked, whatever its kind
  // The object IDs a sort index's leaves name, collected while one is
  // walked (null otherwise), and the class of each object ID the ID
  // indexes hold.
  std::vector<DWORD>* sortIds = nullptr;
  // The class of each object ID the ID indexes hold (0: none), for IDs
  // below the header's next ID while that is below kDenseIds; empty
  // otherwise (the IDs named by sort indexes are then not checked).
  static constexpr DWORD kDenseIds = DWORD(1) << 22;
  std::vector<BYTE> classOfId;

  DWORD LengthOf(CDbPersist* o) {
    DbFormatScope scope(format);
    return o->GetFileLength();
  }

  DWORD RecordLength(DWORD cls) {
    auto it = recordLength.find(cls);
    if (it != recordLength.end()) return it->second;
    CDbClassInfo* info = CDbClassInfo::GetClassInfo(cls);
    DWORD len = 0;
    if (info && info->m_pFactory) {
      CDbPersist* o = info->m_pFactory();
      if (o) {
        len = LengthOf(o);
        o->Release();
      }
    }
    recordLength[cls] = len;
    return len;
  }

  // Walks a tree from its root. Every node must be an interior node or a
  // leaf of the tree's own class, no deeper than the kit's limit.
  void Walk(CDbTreeNode* node, int depth, DWORD ownerClass, bool objects, DWORD* lastId) {
    if (depth > DB_MAX_TREE_DEPTH) DbThrowDamaged();
    if (node->IsLeaf() ? node->GetClassID() != g_currentClassId : node->GetClassID() != DB_CLASS_INODE)
      DbThrowDamaged();
    DWORD nodeLength = LengthOf(node);
    used.push_back({node->m_dwMark, nodeLength});
    node->m_bSubtreeClean = false;
    if (!node->IsLeaf()) {
      CDbInode* in = static_cast<CDbInode*>(node);
      bool clean = true;
      DWORD highest = node->m_dwMark, shortest = DbRoundUp(nodeLength);
      for (int i = 0; i < in->m_nCount; ++i) {
        CDbTreeNode* c = in->Child(i);
        DbHold h(c);
        Walk(c, depth + 1, ownerClass, objects, lastId);
        clean = clean && c->m_bSubtreeClean && in->E(i)->child == c;
        highest = std::max(highest, c->m_dwHighestMarkBelow);
        shortest = std::min(shortest, c->m_dwShortestBelow);
      }
      NoteClean(node, clean, highest, shortest);
      return;
    }
    leafEntries += DWORD(node->m_nCount);
    if (sortIds)
      for (int i = 0; i < node->m_nCount; ++i) sortIds->push_back(node->GetEntryRecordId(i));
    DWORD highest = node->m_dwMark, shortest = DbRoundUp(nodeLength);
    // Class-list leaves hold the index roots: never summed up.
    bool clean = node->GetClassID() != DB_CLASS_CLASSLIST;
    if (objects) {
      CDbIDIndex* leaf = static_cast<CDbIDIndex*>(node);
      DWORD len = RecordLength(ownerClass);
      if (!len) unknown = true;
      if (!len) clean = false;
      else shortest = std::min(shortest, DbRoundUp(len));
      entriesWalked += DWORD(leaf->m_nCount);
      // The places are noted straight into the store's list, which
      // VerifyStructure has made long enough for every ID below the next
      // one (what NoteIdPlace would do for each, without a call and a
      // length check per entry).
      // The leaf's entries lie in the node one after another; what the
      // loop compares and notes is read once before it (a record read for
      // the whole check may load records, so the stamp is read again
      // after that).
      CDbStore::IdPlace* places = store->m_idPlaces.data();
      const size_t noted = store->m_idPlaces.size();
      const CDbIDIndex::EntryData* entries = leaf->E(0);
      const int count = leaf->m_nCount;
      const DWORD nextId = store->m_dwNextObjectID;
      const size_t classesNoted = ownerClass <= DB_MAX_CLASS_ID ? classOfId.size() : 0;
      uint64_t stamp = CDbStore::IdPlaceStamp();
      DWORD last = *lastId;
      for (int i = 0; i < count; ++i) {
        const DWORD id = entries[i].id, mark = entries[i].mark;
        if (id == 0 || (last && id <= last) || id >= nextId) DbThrowDamaged();
        last = id;
        if (id < classesNoted) classOfId[id] = BYTE(ownerClass);
        if (id < noted) places[id] = CDbStore::IdPlace{leaf, stamp, ownerClass, i};
        else store->NoteIdPlace(id, leaf, i, ownerClass);
        highest = std::max(highest, mark);
        if (len) records.push_back({mark, len});
        if (len && whole) {
          ReadBlobReferences(leaf, i, ownerClass);
          stamp = CDbStore::IdPlaceStamp();
        }
        CDbPersist* o = entries[i].object;
        if (o && (o->GetState() != DB_STATE_CLEAN || o->m_dwMark != mark)) clean = false;
      }
      *lastId = last;
    }
    NoteClean(node, clean, highest, shortest);
  }

  // What the file holds is clean: each node read here is summed up for the
  // compacting commits that pass over unchanged subtrees (CDbInode::Commit).
  // Only while the file is read in the format it is written in.
  void NoteClean(CDbTreeNode* node, bool clean, DWORD highest, DWORD shortest) {
    node->m_dwHighestMarkBelow = highest;
    node->m_dwShortestBelow = shortest;
    node->m_bSubtreeClean = clean && node->GetState() == DB_STATE_CLEAN && node->m_dwMark &&
                            store->GetWriteFormat() == format;
  }

  // Reads a record to note its blob references. Every record of a class has
  // the same fields, so a class whose first record reads no blob field is
  // not read further. A record that cannot be read is damage of that record:
  // the file opens read-only.
  void ReadBlobReferences(CDbIDIndex* leaf, int i, DWORD cls) {
    if (cls != blobClass) {
      auto known = hasBlobs.find(cls);
      if (known != hasBlobs.end() && !known->second) return;
    }
    // A record already in memory (a look-up before the whole check loads
    // records) may differ from its bytes in the file; only what the file
    // holds is checked here, so such a record is read again into a copy.
    if (leaf->LoadedObject(i)) {
      ReadFileCopyReferences(leaf, i, cls);
      return;
    }
    long before = blobs.fieldsRead;
    struct Collecting {
      DbBlobReferences* saved = g_dbBlobReferences;
      explicit Collecting(DbBlobReferences* r) { g_dbBlobReferences = r; }
      ~Collecting() { g_dbBlobReferences = saved; }
    };
    try {
      Collecting collecting(&blobs);
      leaf->GetEntryObject(i);
    } catch (const CDbException& e) {
      if (e.m_kind != CDbException::file) throw;
      recordDamaged = true;
      return;
    }
    // The record stays loaded (it is clean, so it may be purged like any
    // other): the first walk after opening does not read it again.
    bool readBlobs = blobs.fieldsRead != before;
    if (cls != blobClass || !readBlobs) hasBlobs[cls] = readBlobs;
    if (readBlobs) blobClass = cls;
    else leaf->ForgetEntryObject(i);
  }

  // The blob references the file holds for a record that is in memory: a
  // copy made by its class's factory reads the record's bytes and is
  // thrown away; the record in memory is not touched.
  void ReadFileCopyReferences(CDbIDIndex* leaf, int i, DWORD cls) {
    CDbClassInfo* info = CDbClassInfo::GetClassInfo(cls);
    CDbPersist* copy = info && info->m_pFactory ? info->m_pFactory() : nullptr;
    if (!copy) return;  // an unknown class makes the file read-only already
    const auto* e = leaf->E(i);
    copy->m_dwMark = e->mark;
    copy->m_dwID = e->id;
    long before = blobs.fieldsRead;
    DbBlobReferences* saved = g_dbBlobReferences;
    g_dbBlobReferences = &blobs;
    try {
      CDbDataStream* s = store->GetFileStream(0);
      s->SetMark(e->mark);
      copy->ReadObject(s, 0);
    } catch (const CDbException& x) {
      g_dbBlobReferences = saved;
      delete copy;
      if (x.m_kind != CDbException::file) throw;
      recordDamaged = true;
      return;
    }
    g_dbBlobReferences = saved;
    delete copy;
    bool readBlobs = blobs.fieldsRead != before;
    if (cls != blobClass || !readBlobs) hasBlobs[cls] = readBlobs;
    if (readBlobs) blobClass = cls;
  }

  void WalkTree(CDbClass* leaf, int entry, int slot, DWORD treeClass, DWORD cls, bool objects) {
    if (!CDbClassInfo::GetClassInfo(treeClass)) {
      unknown = true;
      return;
    }
    DbClassIdScope scope(treeClass, cls);
    CDbTreeNode* root = GetIndexRoot(leaf, entry, slot, 0);
    if (!root) return;
    DbHold h(root);
    DWORD lastId = 0;
    entriesWalked = 0;
    Walk(root, 0, cls, objects, &lastId);
  }
};

// The check's lists, kept from one opening to the next: a file of 10,000
// records needs a few hundred kilobytes of them, which the C library would
// otherwise map afresh (and the kernel clear page by page) at every opening.
// Lists that grew past kKeepBytes are given back instead of kept.
struct Scratch {
  static constexpr size_t kKeepBytes = size_t(4) << 20;
  std::vector<Extent> used, records, merged;
  std::vector<std::pair<DWORD, DWORD>> blobs;
  bool busy = false;
};
Scratch& TheScratch() {
  static Scratch s;
  return s;
}

template <class T>
void KeepOrFree(std::vector<T>& kept, std::vector<T>& v) {
  v.clear();
  if (v.capacity() * sizeof(T) > Scratch::kKeepBytes) std::vector<T>().swap(v);
  kept.swap(v);
}

// Lends the kept lists to one check (a check inside another, which never
// happens today, would simply use lists of its own).
struct ScratchLease {
  Scratch* s = nullptr;
  Checker& c;
  std::vector<Extent>& merged;
  ScratchLease(Checker& checker, std::vector<Extent>& m) : c(checker), merged(m) {
    Scratch& k = TheScratch();
    if (k.busy) return;
    s = &k;
    k.busy = true;
    c.used.swap(k.used);
    c.records.swap(k.records);
    c.blobs.extents.swap(k.blobs);
    merged.swap(k.merged);
  }
  ~ScratchLease() {
    if (!s) return;
    KeepOrFree(s->used, c.used);
    KeepOrFree(s->records, c.records);
    KeepOrFree(s->blobs, c.blobs.extents);
    KeepOrFree(s->merged, merged);
    s->busy = false;
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
};

// Refuses the file unless the extents of two lists, each in mark order,
// lie inside the file, on the 8-byte grid and apart from each other, taken
// as one list in mark order (what MergeByMark would make of them, where an
// extent of `a` comes before one of `b` at the same mark).
void CheckLiveExtentsApart(const std::vector<Extent>& a, const std::vector<Extent>& b, DWORD length) {
  size_t i = 0, j = 0;
  uint64_t end = 0;  // where the extent before the next one ends (its length rounded up)
  while (i < a.size() || j < b.size()) {
    const Extent& e = j == b.size() || (i < a.size() && a[i].mark <= b[j].mark) ? a[i++] : b[j++];
    if (e.mark < DB_FIRST_RECORD || (e.mark & 7) || uint64_t(e.mark) + e.length > length) DbThrowDamaged();
    if (end > e.mark) DbThrowDamaged();
    end = uint64_t(e.mark) + DbRoundUp(e.length);
  }
}

// Whether an extent of a list in mark order, whose extents lie apart,
// overlaps the free extent `f`: the first one ending after f's start
// must begin at or after its end.
bool OverlapsAny(const std::vector<Extent>& live, const Extent& f) {
  auto it = std::partition_point(live.begin(), live.end(), [&](const Extent& e) {
    return uint64_t(e.mark) + DbRoundUp(e.length) <= f.mark;
  });
  return it != live.end() && it->mark < uint64_t(f.mark) + f.length;
}

// Merges two lists each in mark order into `into` (emptied first), then
// makes it `a`.
void MergeByMark(std::vector<Extent>& a, const std::vector<Extent>& b, std::vector<Extent>& into) {
  auto byMark = [](const Extent& x, const Extent& y) { return x.mark < y.mark; };
  into.clear();
  into.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(into), byMark);
  a.swap(into);
}
}  // namespace

void CDbStore::VerifyStructure(BOOL whole) {
  Checker c{this, m_pFileStream->m_pReadFormat};
  c.whole = whole != 0;
  std::vector<Extent> merged;
  ScratchLease lease(c, merged);
  DWORD length = m_pFileStream->GetPhysicalLength();
  // Room for the records' extents (and with them, the blobs') from the
  // start, instead of growing step by step.
  size_t expected = std::min<size_t>(m_dwNextObjectID, length / 16);
  c.records.reserve(expected);
  // Only the sort indexes' entries are checked against the classes of the
  // IDs, and only by the whole check.
  if (c.whole && m_dwNextObjectID <= Checker::kDenseIds) c.classOfId.assign(m_dwNextObjectID, 0);
  // Room for a place note of every ID the ID indexes may hold (Walk).
  size_t places = std::min<size_t>(m_dwNextObjectID, DB_MAX_NOTED_ID);
  if (m_idPlaces.size() < places) m_idPlaces.resize(places, IdPlace{nullptr, 0, 0, 0});
  c.used.reserve(2 * expected + 64);
  if (m_dwClassListMark) {
    CDbTreeNode* root = GetClassListRoot(0);
    DbHold h(root);
    std::vector<DWORD> classes;
    {
      DWORD last = 0;
      DbClassIdScope scope(DB_CLASS_CLASSLIST);
      c.Walk(root, 0, 0, false, &last);
      for (CDbTreeNode* n = root->GetFirstLeaf(); n; n = n->GetNextLeaf()) {
        CDbClass* leaf = static_cast<CDbClass*>(n);
        for (int i = 0; i < leaf->m_nCount; ++i) {
          if (!classes.empty() && leaf->E(i)->classId <= classes.back()) DbThrowDamaged();
          classes.push_back(leaf->E(i)->classId);
        }
      }
    }
    if (classes.size() > DB_MAX_CLASS_ID) DbThrowDamaged();
    // The header counts the classes entered in the list (entries are never
    // taken out): a list that holds another number lost classes, and with
    // them every object the program would look for there.
    if (classes.size() != m_dwClassCount) c.classCountDamaged = true;
    // Every index tree holds one entry for each object of the classes that
    // use it (an object goes into every index of its class): a tree holding
    // another number lost entries, and a walk in its order would skip
    // sources the file still holds. Keyed by (owner class, index class).
    std::map<std::pair<DWORD, DWORD>, uint64_t> indexExpected, indexWalked;
    // The object IDs each sort index names: each must be an object of a
    // class that uses the index, and none named twice (with the counts
    // equal, the index then names exactly the objects it should). An entry
    // naming no object (a damaged ID) would end a walk in its order there.
    std::map<std::pair<DWORD, DWORD>, std::vector<DWORD>> sortIdsOf;
    // Each class's subclass list names exactly the classes of the file whose
    // registered parent it is (a class is entered after its parent, and is
    // then added to the parent's list): a list that lost a class hides all
    // of that class's objects from walks over its parent.
    std::map<DWORD, std::vector<DWORD>> subclassesFound;
    for (DWORD cls : classes) {
      CDbClass* leaf;
      int pos;
      if (!FindClassEntry(cls, &leaf, &pos)) DbThrowDamaged();
      DbHold hl(leaf);
      if (!CDbClassInfo::GetClassInfo(cls)) c.unknown = true;
      c.WalkTree(leaf, -1 - pos, 0, DB_CLASS_SUBCLASS, cls, false);
      {
        DbClassIdScope subScope(DB_CLASS_SUBCLASS, cls);
        if (CDbTreeNode* subRoot = GetIndexRoot(leaf, -1 - pos, 0, 0)) {
          DbHold hs(subRoot);
          for (CDbTreeNode* n = subRoot->GetFirstLeaf(); n; n = n->GetNextLeaf())
            for (int i = 0; i < n->m_nCount; ++i) subclassesFound[cls].push_back(static_cast<CDbSubclass*>(n)->Id(i));
        }
      }
      for (int s = 0; s < leaf->E(pos)->indexCount; ++s) {
        const DbIndexSlot& slot = leaf->E(pos)->slots[s];
        // Each index of a class has one slot: a second slot naming the same
        // index hides the index the first one stood for (a walk in that
        // order would find no object at all).
        for (int t = 0; t < s; ++t)
          if (leaf->E(pos)->slots[t].indexClassId == slot.indexClassId) DbThrowDamaged();
        // Slot 0 is the class's own index on object ID; the others name
        // index classes, never one of the kit's own trees. A slot naming the
        // wrong kind would send look-ups through the wrong entries (a sort
        // index read as the ID index looks its records up in itself).
        if (s == 0 ? slot.indexClassId != DB_CLASS_IDINDEX || slot.ownerClassId != cls
                   : IsKitTreeClass(slot.indexClassId))
          DbThrowDamaged();
        if (slot.ownerClassId != cls) {
          if (slot.rootMark) DbThrowDamaged();  // a shared slot keeps no tree of its own
          continue;
        }
        // The sort indexes wait for the whole check.
        if (s > 0 && !c.whole) continue;
        c.entriesWalked = 0;
        c.leafEntries = 0;
        if (s > 0) c.sortIds = &sortIdsOf[{cls, slot.indexClassId}];
        c.WalkTree(leaf, pos, s, slot.indexClassId, cls, slot.indexClassId == DB_CLASS_IDINDEX && s == 0);
        c.sortIds = nullptr;
        indexWalked[{cls, slot.indexClassId}] += c.leafEntries;
        // The class's count of objects is its own copy of what its ID index
        // holds; one that differs is damage. The count read (what the
        // program shows and walks) is what the index holds; the store is
        // read-only from here, so the corrected count is never written.
        if (s == 0 && leaf->E(pos)->objectCount != c.entriesWalked) {
          leaf->E(pos)->objectCount = c.entriesWalked;
          c.countDamaged = true;
        }
      }
      for (int s = 1; s < leaf->E(pos)->indexCount; ++s) {
        const DbIndexSlot& slot = leaf->E(pos)->slots[s];
        indexExpected[{slot.ownerClassId, slot.indexClassId}] += leaf->E(pos)->objectCount;
      }
    }
    if (!c.whole) indexExpected.clear();  // sort indexes not walked: nothing to compare
    for (const auto& [tree, n] : indexExpected) {
      auto walked = indexWalked.find(tree);
      if ((walked == indexWalked.end() ? 0 : walked->second) != n) c.indexCountDamaged = true;
    }
    if (!c.indexCountDamaged && !sortIdsOf.empty() && !c.classOfId.empty()) {
      // Which trees each class's objects go into (class IDs are at most
      // DB_MAX_CLASS_ID).
      std::vector<std::vector<std::pair<DWORD, DWORD>>> treesOf(DB_MAX_CLASS_ID + 1);
      for (DWORD cls : classes) {
        CDbClass* leaf;
        int pos;
        if (cls > DB_MAX_CLASS_ID) continue;  // not a registered class: the file is read-only already
        if (!FindClassEntry(cls, &leaf, &pos)) DbThrowDamaged();
        for (int s = 1; s < leaf->E(pos)->indexCount; ++s)
          treesOf[cls].push_back({leaf->E(pos)->slots[s].ownerClassId, leaf->E(pos)->slots[s].indexClassId});
      }
      // Each ID once per tree: seen[id] holds the number of the last tree
      // that named it.
      std::vector<uint16_t> seen(c.classOfId.size(), 0);
      uint16_t treeNumber = 0;
      for (const auto& [tree, ids] : sortIdsOf) {
        if (++treeNumber == 0) break;  // more trees than any registry holds
        for (DWORD id : ids) {
          // A sort index whose leaves do not tell their records' IDs (0) is
          // not checked here.
          if (id == 0) break;
          const DWORD cls = id < c.classOfId.size() ? c.classOfId[id] : 0;
          const auto& trees = treesOf[cls];
          if (cls == 0 || seen[id] == treeNumber || std::find(trees.begin(), trees.end(), tree) == trees.end()) {
            c.indexCountDamaged = true;
            break;
          }
          seen[id] = treeNumber;
        }
        if (c.indexCountDamaged) break;
      }
    }
    std::map<DWORD, std::vector<DWORD>> subclassesWanted;
    for (DWORD cls : classes) {
      CDbClassInfo* info = CDbClassInfo::GetClassInfo(cls);
      if (!info) continue;  // an unknown class opens the file read-only already
      for (int i = 0; i < info->m_nParents; ++i)
        if (DWORD parent = info->GetParentId(i)) subclassesWanted[parent].push_back(cls);
    }
    for (auto& [parent, found] : subclassesFound) std::sort(found.begin(), found.end());
    for (auto& [parent, wanted] : subclassesWanted) std::sort(wanted.begin(), wanted.end());
    for (const auto& [parent, found] : subclassesFound)
      if (!found.empty() && subclassesWanted[parent] != found) c.subclassDamaged = true;
    for (const auto& [parent, wanted] : subclassesWanted)
      if (subclassesFound[parent] != wanted) c.subclassDamaged = true;
  }
  std::vector<Extent> freeExtents;
  bool freeDamaged = false;
  if (m_dwFreeListMark) {
    try {
      CDbTreeNode* root = GetFreeListRoot();
      DbHold h(root);
      DWORD last = 0;
      DbClassIdScope scope(DB_CLASS_FREELIST);
      c.Walk(root, 0, 0, false, &last);
      for (CDbTreeNode* n = root->GetFirstLeaf(); n; n = n->GetNextLeaf()) {
        CDbFreeList* leaf = static_cast<CDbFreeList*>(n);
        for (int i = 0; i < leaf->m_nCount; ++i) {
          Extent e{leaf->E(i)->mark, leaf->E(i)->length};
          if (!freeExtents.empty() &&
              uint64_t(freeExtents.back().mark) + freeExtents.back().length >= e.mark)
            freeDamaged = true;
          if (uint64_t(e.mark) + e.length > length) freeDamaged = true;
          freeExtents.push_back(e);
        }
      }
    } catch (const CDbException& e) {
      if (e.m_kind != CDbException::file) throw;
      freeDamaged = true;
    }
  }
  // No two live extents overlap, and each lies inside the file.
  {
    auto byMark = [](const Extent& a, const Extent& b) { return a.mark < b.mark; };
    std::sort(c.used.begin(), c.used.end(), byMark);
    if (!std::is_sorted(c.records.begin(), c.records.end(), byMark))
      std::sort(c.records.begin(), c.records.end(), byMark);
  }
  if (!c.whole) {
    // The opening part reads no blob and does not compare the file's
    // length with its last extent: the nodes and the records are checked
    // as the two lists they are, in the order of one list of both, without
    // building that list (10,000 records make it most of the opening's
    // sorting work).
    CheckLiveExtentsApart(c.used, c.records, length);
    for (const Extent& f : freeExtents)
      if (OverlapsAny(c.used, f) || OverlapsAny(c.records, f)) freeDamaged = true;
    if (freeDamaged || c.recordDamaged || c.unknown || c.countDamaged || c.classCountDamaged || (length & 7) != 0 ||
        c.indexCountDamaged || c.subclassDamaged) {
      m_nStatus = DB_STATUS_DAMAGED;
      m_bReadOnlyDamaged = 1;
    }
    return;
  }
  MergeByMark(c.used, c.records, merged);
  c.records.clear();
  for (size_t i = 0; i < c.used.size(); ++i) {
    const Extent& e = c.used[i];
    if (e.mark < DB_FIRST_RECORD || (e.mark & 7) || uint64_t(e.mark) + e.length > length) DbThrowDamaged();
    if (i && uint64_t(c.used[i - 1].mark) + DbRoundUp(c.used[i - 1].length) > e.mark) DbThrowDamaged();
  }
  // Blobs lie inside the file and overlap no node, record or other blob. A
  // wrong blob reference is damage of one record, not of the trees: the file
  // opens read-only, so that no space is ever handed out twice.
  bool blobDamaged = false;
  if (!c.blobs.extents.empty()) {
    // The other extents are in order already: only the blobs are sorted,
    // then merged in.
    auto byMark = [](const Extent& a, const Extent& b) { return a.mark < b.mark; };
    std::vector<Extent>& blobs = c.records;  // emptied above
    blobs.clear();
    for (const auto& b : c.blobs.extents) blobs.push_back({b.first, b.second});
    if (!std::is_sorted(blobs.begin(), blobs.end(), byMark)) std::sort(blobs.begin(), blobs.end(), byMark);
    MergeByMark(c.used, blobs, merged);
    uint64_t end = 0;
    for (const Extent& e : c.used) {
      if (e.mark < DB_FIRST_RECORD || (e.mark & 7) || uint64_t(e.mark) + e.length > length || e.mark < end)
        blobDamaged = true;
      end = std::max(end, uint64_t(e.mark) + DbRoundUp(e.length));
    }
  }
  // Free extents never cover live ones (the walk needs live extents apart).
  size_t j = 0;
  if (!blobDamaged) {
    for (const Extent& f : freeExtents) {
      while (j < c.used.size() && uint64_t(c.used[j].mark) + DbRoundUp(c.used[j].length) <= f.mark) ++j;
      if (j < c.used.size() && c.used[j].mark < uint64_t(f.mark) + f.length) freeDamaged = true;
    }
  }
  // Every extent starts on the 8-byte grid and fills its length rounded up
  // to 8, and the file ends where its last extent ends: a file whose length
  // is off the grid was cut (or grown) by something other than a commit.
  // Even a cut that took only the last extent's padding is damage: space
  // handed out from that end would lie off the grid, and every save fail.
  const bool lengthDamaged = (length & 7) != 0;
  // The file ends where its last extent (node, record, blob or free
  // extent) ends, rounded up to the grid, and a file with nothing in it
  // ends at 256: the commit cuts every free tail off. More bytes than that
  // are something the header or the trees lost (a zeroed header reads as a
  // store with no classes at all).
  uint64_t lastEnd = DB_FIRST_RECORD;
  for (const Extent& e : c.used) lastEnd = std::max(lastEnd, uint64_t(e.mark) + DbRoundUp(e.length));
  if (!freeExtents.empty()) lastEnd = std::max(lastEnd, uint64_t(freeExtents.back().mark) + DbRoundUp(freeExtents.back().length));
  // Only the whole check knows every extent (a sort index node may be the
  // last).
  const bool tailDamaged = c.whole && uint64_t(length) > lastEnd;
  if (freeDamaged || blobDamaged || c.recordDamaged || c.unknown || c.countDamaged || c.classCountDamaged || lengthDamaged ||
      c.indexCountDamaged || c.subclassDamaged || tailDamaged) {
    m_nStatus = DB_STATUS_DAMAGED;
    m_bReadOnlyDamaged = 1;
  }
}
