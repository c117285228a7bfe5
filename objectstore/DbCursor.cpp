// Tree and class cursors.
#include "objectstore/DbCursor.h"

#include <set>
#include "objectstore/DbClassList.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbStore.h"

static DWORD s_cursorSerial = 0;

CDbTreeCursor::CDbTreeCursor(CDbTreeNode** root, DWORD treeClass, DWORD ownerClass, CDbKey* key, BOOL forward)
    : m_ppRoot(root), m_dwTreeClass(treeClass), m_dwOwnerClass(ownerClass), m_bForward(forward), m_pKey(key),
      m_pSearchKey(key), m_pStore(g_currentStore), m_dwSerial(++s_cursorSerial) {
  m_bScan = key == nullptr;
}

CDbTreeCursor::~CDbTreeCursor() { Unpark(); }

template <class F>
bool CDbTreeCursor::Guarded(OnFailure onFailure, F&& body) {
  // The saver puts back all three globals, the classes included.
  DbGlobalsSaver saver;
  g_currentStore = m_pStore;
  g_currentClassId = m_dwTreeClass;
  g_currentOwnerClassId = m_dwOwnerClass;
  DWORD mark = CDbPersist::GetStackMark();
  bool ok = true;
  try {
    body();
  } catch (const CDbException&) {
    ok = false;
    if (onFailure == kLeave) Unpark();
    if (onFailure != kStay) m_nEnd = DB_CURSOR_PAST_END;
    if (m_pStore) m_pStore->NoteFailure();
  }
  CDbPersist::UnwindStacks(mark);
  return ok;
}

void CDbTreeCursor::Park(CDbTreeNode* node, int position) {
  if (node != m_pNode) {
    if (node) node->AddReference();
    Unpark();
    if (node) {
      m_pNode = node;
      m_pNextInNode = node->m_pCursors;
      node->m_pCursors = this;
    }
  }
  m_nPos = position;
}

void CDbTreeCursor::Unpark() {
  if (!m_pNode) return;
  CDbTreeNode* old = m_pNode;
  for (CDbTreeCursor** p = &old->m_pCursors; *p; p = &(*p)->m_pNextInNode)
    if (*p == this) {
      *p = m_pNextInNode;
      break;
    }
  m_pNextInNode = nullptr;
  m_pNode = nullptr;
  old->Release();
}

bool CDbTreeCursor::Matches(CDbTreeNode* n, int i, bool* leading) {
  if (!m_pKey) {
    *leading = true;
    return true;
  }
  int outcome = 0;
  int c = m_pKey->Compare(n, i, &outcome);
  *leading = c == DB_MATCH || outcome == DB_MATCH || m_bScan;
  return c == DB_MATCH;
}

bool CDbTreeCursor::RawStep(int dir, CDbTreeNode** node, int* position) {
  CDbTreeNode* n = *node;
  int i = *position + dir;
  int guard = 0;
  while (n && (i < 0 || i >= n->m_nCount)) {
    n = dir > 0 ? n->GetNextLeaf() : n->GetPreviousLeaf();
    if (!n) return false;
    i = dir > 0 ? 0 : n->m_nCount - 1;
    if (++guard > 1 << 20) DbThrowDamaged();
  }
  if (!n) return false;
  *node = n;
  *position = i;
  return true;
}

bool CDbTreeCursor::ResetTree() {
  CDbTreeNode* root = GetTreeRoot();
  if (!root || root->m_nCount == 0) {
    Unpark();
    m_nEnd = root ? DB_CURSOR_PAST_END : DB_CURSOR_NO_TREE;
    return false;
  }
  DbHold hr(root);
  int dir = m_bForward ? 1 : -1;
  CDbTreeNode* n;
  int pos;
  bool leading;
  if (m_bScan || !m_pSearchKey) {
    n = m_bForward ? root->GetFirstLeaf() : root->GetLastLeaf();
    pos = m_bForward ? 0 : n->m_nCount - 1;
    Park(n, pos);
  } else {
    DWORD saved = m_pSearchKey->m_dwFlags;
    if ((m_bForward && saved == 6) || (!m_bForward && saved == 3)) m_pSearchKey->m_dwFlags = DB_MATCH;
    int outcome = 0, m = 0;
    try {
      n = root->Search(m_pSearchKey, &pos, &outcome, &m);
    } catch (...) {
      m_pSearchKey->m_dwFlags = saved;
      throw;
    }
    m_pSearchKey->m_dwFlags = saved;
    Park(n, pos < 0 ? 0 : pos);  // held from here on
    if (outcome != DB_MATCH && !m_bForward) pos -= 1;
    if (pos >= n->m_nCount || pos < 0) {
      int p = pos >= n->m_nCount ? n->m_nCount - 1 : 0;
      CDbTreeNode* nn = n;
      if (!RawStep(pos >= n->m_nCount ? 1 : -1, &nn, &p)) {
        // Nothing beyond: stay on the nearest entry and look from there.
        pos = pos >= n->m_nCount ? n->m_nCount - 1 : 0;
      } else {
        n = nn;
        pos = p;
      }
    }
    // Walk back against the direction over entries still in range, so the
    // walk starts at the first of them.
    Park(n, pos);
    while (true) {
      CDbTreeNode* pn = m_pNode;
      int pp = m_nPos;
      if (!RawStep(-dir, &pn, &pp)) break;
      DbHold hp(pn);
      Matches(pn, pp, &leading);
      if (!leading) break;
      Park(pn, pp);
    }
    n = m_pNode;
    pos = m_nPos;
  }
  // Skip entries that are not reportable (parking holds each node).
  Park(n, pos);
  while (true) {
    bool m = Matches(n, pos, &leading);
    if (m) {
      m_nEnd = DB_CURSOR_ON;
      return true;
    }
    if (!leading) break;
    if (!RawStep(dir, &n, &pos)) break;
    Park(n, pos);
  }
  m_nEnd = DB_CURSOR_PAST_END;
  return false;
}

void CDbTreeCursor::Reset() {
  Guarded(kLeave, [&] { ResetTree(); });
}

// Steps between the stages of warming one record's look-up: an entry's ID
// place is asked for 3 * kPrefetchStride steps ahead, its ID-index entry
// 2 * kPrefetchStride and its object kPrefetchStride steps ahead. Strides
// of 1 to 6 measured alike on a walk of 10,000 records (about a third off
// the cursor's time); 3 leaves the most room for a busy machine's slower
// memory. 0 turns the warming off.
#ifndef DB_PREFETCH_STRIDE
#define DB_PREFETCH_STRIDE 3
#endif
static constexpr int kPrefetchStride = DB_PREFETCH_STRIDE;

// One stage of warming for entry p of node n (count entries): nothing for
// a position outside the node or an entry without a record.
static inline void WarmStage(CDbStore* store, CDbTreeNode* n, int count, int p, int stage) {
  if (p < 0 || p >= count) return;
  if (DWORD id = n->GetEntryRecordId(p)) store->PrefetchRecord(id, stage);
}

// Inline in the step (every step asks for it); the warming on arriving at a
// node, once a node, is not.
inline __attribute__((always_inline)) void CDbTreeCursor::PrefetchAhead(CDbTreeNode* n, int position, int dir,
                                                                       bool arrived) {
  if (arrived) {
    PrefetchArrived(n, position, dir);
    return;
  }
  CDbStore* store = m_pStore;
  if (!store || kPrefetchStride <= 0) return;
  int count = n->m_nCount;
  WarmStage(store, n, count, position + dir * kPrefetchStride, 2);
  WarmStage(store, n, count, position + dir * 2 * kPrefetchStride, 1);
  WarmStage(store, n, count, position + dir * 3 * kPrefetchStride, 0);
  // The node's own entry read at the first stage, one stride before.
  int p = position + dir * 4 * kPrefetchStride;
  if (p >= 0 && p < count) __builtin_prefetch(n->Entry(p));
}

void CDbTreeCursor::PrefetchArrived(CDbTreeNode* n, int position, int dir) {
  CDbStore* store = m_pStore;
  if (!store || kPrefetchStride <= 0) return;
  int count = n->m_nCount;
  for (int k = 1; k <= 4 * kPrefetchStride; ++k) {
    int p = position + dir * k;
    if (p >= 0 && p < count) __builtin_prefetch(n->Entry(p));
  }
  for (int k = 1; k <= 3 * kPrefetchStride; ++k) WarmStage(store, n, count, position + dir * k, 0);
  for (int k = 1; k <= 2 * kPrefetchStride; ++k) WarmStage(store, n, count, position + dir * k, 1);
  for (int k = 1; k <= kPrefetchStride; ++k) WarmStage(store, n, count, position + dir * k, 2);
}

// Inline in both cursors' steps.
inline __attribute__((always_inline)) BOOL CDbTreeCursor::StepTree(int direction) {
  if (!m_pNode || m_nEnd == DB_CURSOR_NO_TREE) return 0;
  // Re-entry from beyond either end.
  if (m_nEnd == DB_CURSOR_BEFORE_START && direction > 0) {
    m_nEnd = DB_CURSOR_ON;
    bool leading;
    if (Matches(m_pNode, m_nPos, &leading)) return 1;
  }
  if (m_nEnd == DB_CURSOR_PAST_END && direction < 0) {
    m_nEnd = DB_CURSOR_ON;
    bool leading;
    if (Matches(m_pNode, m_nPos, &leading)) return 1;
  }
  if (m_nEnd == DB_CURSOR_PAST_END && direction > 0) return 0;
  if (m_nEnd == DB_CURSOR_BEFORE_START && direction < 0) return 0;
  int dir = (m_bForward ? 1 : -1) * (direction > 0 ? 1 : -1);
  // Every node reached is parked on (and so held) before anything else is
  // loaded, so a purge under the memory budget cannot take it away.
  CDbTreeNode* startNode = m_pNode;
  int startPos = m_nPos;
  DbHold holdStart(startNode);
  CDbTreeNode* n = m_pNode;
  int pos = m_nPos;
  bool leading;
  while (RawStep(dir, &n, &pos)) {
    Park(n, pos);
    bool m = Matches(n, pos, &leading);
    if (m) {
      m_nEnd = DB_CURSOR_ON;
      PrefetchAhead(n, pos, dir, n != startNode);
      return 1;
    }
    if (!leading) break;
  }
  Park(startNode, startPos);
  m_nEnd = direction > 0 ? DB_CURSOR_PAST_END : DB_CURSOR_BEFORE_START;
  return 0;
}

BOOL CDbTreeCursor::StepCore(int direction) { return StepTree(direction); }

BOOL CDbTreeCursor::Step(int direction) {
  BOOL r = 0;
  Guarded(kEnd, [&] { r = StepCore(direction); });
  return r;
}

// The class cursor keeps the current unit's classes in the same members, so
// this serves it too.
CDbPersist* CDbTreeCursor::CurrentObject() {
  if (m_nEnd != DB_CURSOR_ON || !m_pNode) return nullptr;
  CDbPersist* o = nullptr;
  Guarded(kStay, [&] { o = m_pNode->GetEntryObject(m_nPos); });
  return o;
}

LONG CDbTreeCursor::ForEach(DbCursorVisitor visitor, void* data) {
  if (!IsValid()) return 0;
  do {
    if (LONG r = visitor(m_pNode, m_nPos, 0, data)) return r;
  } while (Step(1));
  return 0;
}

BOOL CDbTreeCursor::Move(int n) {
  int dir = n > 0 ? 1 : -1;
  for (int k = 0; k < (n > 0 ? n : -n); ++k)
    if (!Step(dir)) return 0;
  return 1;
}

BOOL CDbTreeCursor::IsValid() {
  if (m_nEnd != DB_CURSOR_ON || !m_pNode || m_nPos >= m_pNode->m_nCount) return 0;
  DbGlobalsSaver saver;
  g_currentStore = m_pStore;
  DbClassIdScope scope(m_dwTreeClass, m_dwOwnerClass);
  try {
    bool leading;
    return Matches(m_pNode, m_nPos, &leading);
  } catch (const CDbException&) {
    return 0;
  }
}

CDbPersist* CDbTreeCursor::Next() { return StepAndRead(1); }

CDbPersist* CDbTreeCursor::Previous() { return StepAndRead(-1); }

// Answers as Step(direction) followed by CurrentObject() do, each in its
// own guard: the globals and the stacks are as each would find and leave
// them, and a failure of the step or of the reading is handled as theirs.
CDbPersist* CDbTreeCursor::StepAndRead(int direction) {
  DbGlobalsSaver saver;
  g_currentStore = m_pStore;
  g_currentClassId = m_dwTreeClass;
  g_currentOwnerClassId = m_dwOwnerClass;
  DWORD mark = CDbPersist::GetStackMark();
  try {
    StepCore(direction);
  } catch (const CDbException&) {
    // As Step's guard: past the end; CurrentObject then answers nothing.
    m_nEnd = DB_CURSOR_PAST_END;
    if (m_pStore) m_pStore->NoteFailure();
    CDbPersist::UnwindStacks(mark);
    return nullptr;
  }
  // The reading's guard starts from the stacks as the step left them.
  mark = CDbPersist::UnwindStacksToMark(mark);
  if (m_nEnd != DB_CURSOR_ON || !m_pNode) return nullptr;
  // The step may have moved to another class's tree.
  g_currentStore = m_pStore;
  g_currentClassId = m_dwTreeClass;
  g_currentOwnerClassId = m_dwOwnerClass;
  CDbPersist* o = nullptr;
  try {
    o = m_pNode->GetEntryObject(m_nPos);
  } catch (const CDbException&) {
    // As CurrentObject's guard: the cursor stays.
    o = nullptr;
    if (m_pStore) m_pStore->NoteFailure();
  }
  CDbPersist::UnwindStacks(mark);
  return o;
}

void CDbTreeCursor::Insert(CDbPersist* object) {
  if (!m_pNode) return;
  Guarded(kStay, [&] { m_pNode->InsertObject(m_nPos + 1, object); });
}

void CDbTreeCursor::RemoveCurrent() {
  if (m_nEnd != DB_CURSOR_ON || !m_pNode) return;
  Guarded(kStay, [&] {
    CDbTreeNode* n = m_pNode;
    DbHold h(n);
    CDbTreeNode::RemoveEntryOfObject(n, m_nPos, n->GetEntryObject(m_nPos));
  });
}

void CDbTreeCursor::OnEntryRemoved() {
  // The entry under the cursor goes: move to the neighbour in the cursor's
  // direction, else the other one, else leave the tree.
  int dir = m_bForward ? 1 : -1;
  CDbTreeNode* n = m_pNode;
  int pos = m_nPos;
  bool leading = false;
  if (RawStep(dir, &n, &pos)) {
    bool m = Matches(n, pos, &leading);
    Park(n, pos);
    m_nEnd = m ? DB_CURSOR_ON : DB_CURSOR_PAST_END;
    return;
  }
  n = m_pNode;
  pos = m_nPos;
  if (RawStep(-dir, &n, &pos)) {
    Park(n, pos);
    m_nEnd = DB_CURSOR_PAST_END;
    return;
  }
  Unpark();
  m_nEnd = DB_CURSOR_PAST_END;
}

void DbCursorsMoved(CDbTreeNode* from, int fromPosition, CDbTreeNode* to, int toPosition, int n) {
  if (!from->m_pCursors) return;
  std::vector<CDbTreeCursor*> moving;
  for (CDbTreeCursor* c = from->m_pCursors; c; c = c->m_pNextInNode)
    if (c->GetPosition() >= fromPosition && c->GetPosition() < fromPosition + n) moving.push_back(c);
  for (CDbTreeCursor* c : moving) c->Park(to, c->GetPosition() - fromPosition + toPosition);
}

void DbCursorsOnRemove(CDbTreeNode* node, int position) {
  if (!node->m_pCursors) return;
  std::vector<CDbTreeCursor*> on;
  for (CDbTreeCursor* c = node->m_pCursors; c; c = c->m_pNextInNode)
    if (c->GetPosition() == position) on.push_back(c);
  for (CDbTreeCursor* c : on) c->OnEntryRemoved();
}

void DbCursorsDetachAll(CDbTreeNode* node) {
  while (node->m_pCursors) {
    CDbTreeCursor* c = node->m_pCursors;
    node->m_pCursors = c->m_pNextInNode;
    c->m_pNextInNode = nullptr;
  }
}

// --------------------------------------------------------------- class cursor

CDbClassCursor::CDbClassCursor(CDbStore* store, DWORD classId, CDbKey* key, BOOL includeSubclasses, BOOL forward)
    : m_dwClassId(classId), m_bSubclasses(includeSubclasses), m_pUserKey(key) {
  m_pStore = store;
  m_bForward = forward;
  m_pKey = m_pSearchKey = key;
  m_dwSerial = ++s_cursorSerial;
  // A walk in any order is what the opening check left for later: the
  // store completes it before the first step (a damaged sort index must
  // never read as a healthy, shorter one).
  if (store) store->CompleteCheck();
}

CDbClassCursor::~CDbClassCursor() {
  Unpark();
  DropWrapper();
}

void CDbClassCursor::DropWrapper() {
  if (m_pWrapper) {
    // The caller's key is never deleted with the wrapper.
    if (m_pWrapper->GetKeyAt(0) == m_pUserKey) m_pWrapper->RemoveKey(0);
    delete m_pWrapper;
    m_pWrapper = nullptr;
  }
}

void CDbClassCursor::SetKey(CDbKey* key) {
  m_pUserKey = key;
  Reset();
}

void CDbClassCursor::BuildWalk() {
  m_units.clear();
  std::vector<DWORD> classes;
  CollectClassWalk(m_dwClassId, m_bSubclasses, classes);
  std::set<std::pair<DWORD, DWORD>> walked;
  for (DWORD cls : classes) {
    CDbClass* leaf;
    int pos;
    if (!FindClassEntry(cls, &leaf, &pos)) continue;
    DbClassEntry* e = leaf->E(pos);
    int chosen = -1;
    if (m_pUserKey) {
      for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
        for (int s = 0; s < e->indexCount && chosen < 0; ++s) {
          CDbClassInfo* ic = CDbClassInfo::GetClassInfo(e->slots[s].indexClassId);
          if (!ic || !ic->m_pKeyProc) continue;
          DbClassIdScope scope(e->slots[s].indexClassId, cls);
          if (ic->m_pKeyProc(KEY_REQUEST_CAN_SERVE, m_pUserKey, pass)) chosen = s;
        }
      }
    }
    bool scan = chosen < 0;
    if (chosen < 0) chosen = 0;
    if (chosen >= e->indexCount) continue;
    DbIndexSlot slot = e->slots[chosen];
    if (slot.rebuild) {
      chosen = 0;
      scan = true;
      slot = e->slots[0];
    }
    auto key = std::make_pair(slot.ownerClassId, slot.indexClassId);
    if (walked.count(key)) continue;
    walked.insert(key);
    // A tree shared with other classes is filtered to the cursor's subtree,
    // unless the cursor's class owns it and takes its whole subtree.
    CDbClassInfo* owner = CDbClassInfo::GetClassInfo(slot.ownerClassId);
    int oi = owner ? owner->FindIndex(slot.indexClassId) : -1;
    bool shared = slot.ownerClassId != cls || (oi >= 0 && owner->m_slots[oi].useCount > 1);
    bool filter = shared && !(slot.ownerClassId == m_dwClassId && m_bSubclasses);
    m_units.push_back({cls, slot.ownerClassId, chosen, slot.indexClassId, filter, scan});
  }
}

CDbTreeNode* CDbClassCursor::GetTreeRoot() {
  if (m_nUnit < 0 || m_nUnit >= int(m_units.size())) return nullptr;
  const Unit& u = m_units[size_t(m_nUnit)];
  CDbClass* leaf;
  int pos, os;
  if (!LocateIndexSlot(u.classId, u.slot, &leaf, &pos, &os)) return nullptr;
  return GetIndexRoot(leaf, pos, os, 0);
}

bool CDbClassCursor::OpenUnit(int index, int direction) {
  DropWrapper();
  m_nUnit = index;
  const Unit& u = m_units[size_t(index)];
  m_dwTreeClass = u.indexClass;
  m_dwOwnerClass = u.ownerClass == u.classId ? u.classId : u.ownerClass;
  m_bScan = u.scan || !m_pUserKey;
  m_pSearchKey = m_pUserKey;
  m_pKey = m_pUserKey;
  if (u.filter) {
    m_pWrapper = new CDbAndKey;
    if (m_pUserKey) m_pWrapper->InsertKey(m_pUserKey);
    m_pWrapper->InsertKey(new CDbClassKey(m_dwClassId, m_bSubclasses));
    m_pKey = m_pWrapper;
  }
  g_currentClassId = m_dwTreeClass;
  g_currentOwnerClassId = m_dwOwnerClass;
  // Park at the start of the range for this walking direction.
  BOOL saved = m_bForward;
  if (direction < 0) m_bForward = !m_bForward;
  bool ok = ResetTree();
  m_bForward = saved;
  if (ok && direction < 0) m_nEnd = DB_CURSOR_ON;
  return ok;
}

void CDbClassCursor::Reset() {
  Guarded(kLeave, [&] {
    Unpark();
    BuildWalk();
    m_nEnd = DB_CURSOR_PAST_END;
    bool ok = false;
    for (int i = 0; i < int(m_units.size()) && !ok; ++i) ok = OpenUnit(i, 1);
    if (!ok) {
      Unpark();
      m_nEnd = DB_CURSOR_PAST_END;
    }
  });
}

int CDbClassCursor::NextClass(int direction) {
  int d = direction > 0 ? 1 : -1;
  for (int i = m_nUnit + d; i >= 0 && i < int(m_units.size()); i += d) {
    if (OpenUnit(i, d)) return 1;
  }
  return 0;
}

BOOL CDbClassCursor::StepCore(int direction) {
  BOOL r = 0;
  if (m_nUnit >= 0 && m_nUnit < int(m_units.size())) {
    int saveUnit = m_nUnit;
    r = StepTree(direction);
    if (!r) {
      int endState = m_nEnd;
      CDbTreeNode* keepNode = m_pNode;
      int keepPos = m_nPos;
      DbHold hk(keepNode);
      if (NextClass(direction)) {
        r = 1;
      } else {
        // Stay where the walk ended, beyond its end.
        if (m_nUnit != saveUnit) OpenUnit(saveUnit, 1);
        if (keepNode) Park(keepNode, keepPos);
        m_nUnit = saveUnit;
        m_nEnd = endState;
      }
    }
  }
  return r;
}

void CDbClassCursor::Insert(CDbPersist* object) {
  if (m_pStore) m_pStore->AddObject(object);
}

void CDbClassCursor::RemoveCurrent() {
  CDbPersist* o = CurrentObject();
  if (!o || !m_pStore) return;
  DbHold hold(o);
  m_pStore->RemoveObject(o);
}
