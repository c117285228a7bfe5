// Free-space list nodes and the allocation, search and release of file
// space. Releases that arrive while the list itself is being changed (a
// node of the list moving or leaving the file) wait in the store's pending
// list and are recorded as soon as the outer change is complete.
#include "objectstore/DbFreeList.h"

#include <algorithm>
#include <iterator>

#include "objectstore/DbKey.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"
#include "platform/test_doors.h"

void CDbFreeList::ReadObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::ReadObject(stream, tag);
  for (int i = 0; i < m_nCount; ++i) {
    EntryData* e = E(i);
    e->mark = DWORD(stream->ReadLong(tag));
    e->length = DWORD(stream->ReadLong(tag));
    if (e->mark < DB_FIRST_RECORD || (e->mark & 7) || !e->length || (e->length & 7) ||
        uint64_t(e->mark) + e->length > 0xFFFFFFF8u)
      DbThrowDamaged();
    if (i > 0 && uint64_t(E(i - 1)->mark) + E(i - 1)->length >= e->mark) DbThrowDamaged();
  }
}

void CDbFreeList::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::WriteObject(stream, tag);
  for (int i = 0; i < m_nCount; ++i) {
    stream->WriteLong(LONG(E(i)->mark), tag);
    stream->WriteLong(LONG(E(i)->length), tag);
  }
}

LONG CDbFreeList::GetEntryValue(int position, DbTag property, DbTag valueType, void* out) {
  if (property == DB_PROP_MARK || property == DB_PROP_LENGTH) {
    LONG v = LONG(property == DB_PROP_MARK ? E(position)->mark : E(position)->length);
    return ConvertTaggedValue(&v, DB_TYPE_LONG, out, valueType);
  }
  return DB_ERR_NOT_FOUND;
}

void CDbSpaceReleaseTask::Run() {
  if (m_pStore) m_pStore->ReleaseSpace(m_dwMark, m_dwLength);
}

namespace {
// Marks the store's free list as being changed for a scope; on leaving the
// outermost scope the releases that waited are recorded.
struct FreeListChange {
  CDbStore* store;
  explicit FreeListChange(CDbStore* s) : store(s) { store->m_nFreeListDepth++; }
  ~FreeListChange() { store->m_nFreeListDepth--; }
};

// Records the releases that waited. One that has to wait again (the leaf
// it joins is still busy further up the call chain) stops the draining:
// taking it again at once would spin for ever; the next change of the free
// list, or the commit's next round (DbDrainPendingReleases), records it.
void DrainPending(CDbStore* store) {
  while (store->m_nFreeListDepth == 0 && !store->m_pending.empty()) {
    auto p = store->m_pending.back();
    store->m_pending.pop_back();
    ReleaseFileSpace(p.first, p.second);
    if (!store->m_pending.empty() && store->m_pending.back() == p) break;
  }
}
}  // namespace

void DbDrainPendingReleases(CDbStore* store) {
  if (store) DrainPending(store);
}

DWORD FindFreeSpace(DWORD size, DWORD limit) {
  CDbStore* store = g_currentStore;
  if (!store || !size) return 0;
  DWORD d = DbRoundUp(size);
  CDbTreeNode* root = store->GetFreeListRoot();
  if (!root) return 0;
  bool nested = store->m_nFreeListDepth > 0;
  DWORD result = 0;
  {
    FreeListChange change(store);
    DbClassIdScope scope(DB_CLASS_FREELIST);
    DbHold hr(root);
    // The step to the next leaf comes after the found extent is taken, so it
    // never starts from a leaf that taking it emptied and released.
    for (CDbTreeNode* n = root->GetFirstLeaf(); n; n = result ? nullptr : n->GetNextLeaf()) {
      CDbFreeList* leaf = static_cast<CDbFreeList*>(n);
      DbHold hl(leaf);
      for (int i = 0; i < leaf->m_nCount; ++i) {
        CDbFreeList::EntryData* e = leaf->E(i);
        if (limit && e->mark > limit) return 0;
        if (limit && e->mark + d > limit) continue;
        if (e->length < d) continue;
        ++store->m_freeListChanges;
        if (e->length == d) {
          // Removing an entry may reshape the tree; never while the tree is
          // already being changed further up, nor from a busy leaf.
          if (nested || leaf->IsBusy()) continue;
          result = e->mark;
          leaf->RemoveEntry(i);
        } else {
          result = e->mark;
          e->mark += d;
          e->length -= d;
          leaf->SetState(DB_STATE_DIRTY);
        }
        break;
      }
    }
  }
  DrainPending(store);
  return result;
}

#ifdef KESTRANE_TEST_SEAMS
static BOOL g_passOver = 1;

KESTRANE_TEST_DOOR BOOL DbCompactionPassOver() { return g_passOver; }

KESTRANE_TEST_DOOR BOOL DbSetCompactionPassOver(BOOL on) {
  BOOL old = g_passOver;
  g_passOver = on;
  return old;
}
#else
// Without the tests' seam commits always pass over.
static constexpr BOOL g_passOver = 1;
#endif

BOOL LowestFreeMarkHolding(DWORD size, DWORD* mark) {
  CDbStore* store = g_currentStore;
  // Releases still waiting are recorded by FindFreeSpace itself: let it run.
  if (!g_passOver || !store || !size || !store->m_pending.empty()) return 0;
  std::vector<std::pair<DWORD, DWORD>>& summary = store->m_freeSummary;
  if (store->m_freeSummaryAt != store->m_freeListChanges) {
    summary.clear();
    if (CDbTreeNode* root = store->GetFreeListRoot()) {
      DbClassIdScope scope(DB_CLASS_FREELIST);
      DbHold hr(root);
      DWORD longest = 0;
      for (CDbTreeNode* n = root->GetFirstLeaf(); n; n = n->GetNextLeaf()) {
        CDbFreeList* leaf = static_cast<CDbFreeList*>(n);
        DbHold hl(leaf);
        for (int i = 0; i < leaf->m_nCount; ++i) {
          longest = std::max(longest, leaf->E(i)->length);
          summary.push_back({leaf->E(i)->mark, longest});
        }
      }
    }
    store->m_freeSummaryAt = store->m_freeListChanges;
  }
  // The longest extent so far never shrinks along the list: the first
  // entry whose longest holds the size is the lowest extent that does.
  DWORD d = DbRoundUp(size);
  auto it = std::lower_bound(summary.begin(), summary.end(), d,
                             [](const std::pair<DWORD, DWORD>& e, DWORD v) { return e.second < v; });
  *mark = it == summary.end() ? 0 : it->first;
  return 1;
}

BOOL FreeSpaceCouldHold(DWORD size, DWORD limit) {
  DWORD lowest = 0;
  if (!LowestFreeMarkHolding(size, &lowest)) return 1;
  return lowest && uint64_t(lowest) + DbRoundUp(size) <= limit;
}

DWORD LowestFreeMark() {
  CDbStore* store = g_currentStore;
  if (!store) return 0;
  CDbTreeNode* root = store->GetFreeListRoot();
  if (!root) return 0;
  DbClassIdScope scope(DB_CLASS_FREELIST);
  DbHold hr(root);
  CDbTreeNode* first = root->GetFirstLeaf();
  if (!first || first->m_nCount <= 0) return 0;
  return static_cast<CDbFreeList*>(first)->E(0)->mark;
}

DWORD AllocateFileSpace(DWORD size) {
  CDbStore* store = g_currentStore;
  if (!size || !store) return 0;
  DWORD mark = FindFreeSpace(size, 0);
  if (mark) return mark;
  DWORD length = store->GetLength();
  if (uint64_t(length) + DbRoundUp(size) > 0x7FFFFFF8u) DbThrowFile(112);
  store->SetLength(length + DbRoundUp(size));
  return length;
}

static void InsertExtent(CDbTreeNode* leaf, int pos, DWORD mark, DWORD d) {
  CDbFreeList::EntryData e{mark, d};
  DbClassIdScope scope(DB_CLASS_FREELIST);
  leaf->InsertEntry(pos, &e);
}

void ReleaseFileSpace(DWORD mark, DWORD size) {
  CDbStore* store = g_currentStore;
  if (!mark || !size || !store) return;
  DWORD d = DbRoundUp(size);
  DWORD end = mark + d;
  if (mark < DB_FIRST_RECORD || (mark & 7) || end < mark) DbThrowDamaged();
  if (store->m_nFreeListDepth > 0) {
    store->m_pending.push_back({mark, d});
    return;
  }
  ++store->m_freeListChanges;
  {
    FreeListChange change(store);
    DbClassIdScope scope(DB_CLASS_FREELIST);
    DWORD length = store->GetLength();
    if (end > length) DbThrowDamaged();
    CDbTreeNode* root = store->GetFreeListRoot();
    if (!root) {
      if (end >= length) {
        store->SetLength(mark);
      } else {
        CDbFreeList* leaf = new CDbFreeList;
        leaf->m_dwFlags |= DB_FLAG_ROOT | DB_FLAG_LEAF;
        leaf->m_dwID = DB_CLASS_FREELIST;
        *leaf->E(0) = {mark, d};
        leaf->m_nCount = 1;
        try {
          leaf->AllocateSpace();
        } catch (...) {
          leaf->Release();
          throw;
        }
        leaf->SetState(DB_STATE_NEW);
        store->SetFreeListRoot(leaf);
      }
    } else {
      DbHold hr(root);
      CDbLongKey key(DB_PROP_MARK, LONG(mark));
      int pos = 0, outcome = 0, m = 0;
      CDbFreeList* leaf = static_cast<CDbFreeList*>(root->Search(&key, &pos, &outcome, &m));
      DbHold hl(leaf);
      if (outcome == DB_MATCH) DbThrowDamaged();  // released twice
      // Neighbours: the extent before the mark and the one after it.
      CDbFreeList* pl = leaf;
      int pp = pos - 1;
      if (pp < 0) {
        pl = static_cast<CDbFreeList*>(leaf->GetPreviousLeaf());
        pp = pl ? pl->m_nCount - 1 : -1;
      }
      CDbFreeList* nl = leaf;
      int np = pos;
      if (np >= leaf->m_nCount) {
        nl = static_cast<CDbFreeList*>(leaf->GetNextLeaf());
        np = 0;
        if (nl && nl->m_nCount == 0) nl = nullptr;
      }
      DbHold hp(pl), hn(nl);
      CDbFreeList::EntryData* prev = (pl && pp >= 0) ? pl->E(pp) : nullptr;
      CDbFreeList::EntryData* next = nl ? nl->E(np) : nullptr;
      if ((prev && prev->mark + prev->length > mark) || (next && next->mark < end)) DbThrowDamaged();
      bool joinPrev = prev && prev->mark + prev->length == mark;
      bool joinNext = next && next->mark == end;
      if ((joinPrev && pl->IsBusy()) || (joinNext && nl->IsBusy()) || (!joinPrev && !joinNext && leaf->IsBusy())) {
        // A leaf further up the call chain is being changed: record later.
        store->m_pending.push_back({mark, d});
        return;
      }
      CDbFreeList* holder = nullptr;
      int hp2 = -1;
      if (joinPrev && joinNext) {
        prev->length += d + next->length;
        pl->SetState(DB_STATE_DIRTY);
        holder = pl;
        hp2 = pp;
        DWORD pm = prev->mark;
        nl->RemoveEntry(np);
        // Removing may have moved the previous entry; find it again.
        holder = nullptr;
        CDbLongKey k2(DB_PROP_MARK, LONG(pm));
        CDbTreeNode* r2 = store->GetFreeListRoot();
        if (r2) {
          int p2 = 0, o2 = 0, m2 = 0;
          CDbTreeNode* l2 = r2->Search(&k2, &p2, &o2, &m2);
          if (o2 == DB_MATCH) {
            holder = static_cast<CDbFreeList*>(l2);
            hp2 = p2;
          }
        }
      } else if (joinPrev) {
        prev->length += d;
        pl->SetState(DB_STATE_DIRTY);
        holder = pl;
        hp2 = pp;
      } else if (joinNext) {
        next->mark = mark;
        next->length += d;
        nl->SetState(DB_STATE_DIRTY);
        holder = nl;
        hp2 = np;
      } else if (end >= length) {
        store->SetLength(mark);
      } else {
        InsertExtent(leaf, pos, mark, d);
      }
      if (holder && hp2 >= 0) {
        CDbFreeList::EntryData* e = holder->E(hp2);
        if (e->mark + e->length >= store->GetLength()) {
          DWORD cut = e->mark;
          DbHold hh(holder);
          holder->RemoveEntry(hp2);
          store->SetLength(cut);
        }
      }
    }
  }
  DrainPending(store);
}
