// CDbStore: opening, creating, committing and closing a database file, the
// header, the public operation frame and the structural check on open.
#include "objectstore/DbStore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <cstdio>
#include <cstdlib>
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbClassList.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStream.h"

CDbStore::CDbStore() {}

CDbStore::~CDbStore() {
  // A task that waits to release space in this file must never outlive it.
  DbForgetDeferredTasksOf(this);
  try {
    m_bKeepRoots = 0;
    ReleaseRoots();
  } catch (...) {
  }
  DropFileStream();
  if (g_currentStore == this) g_currentStore = nullptr;
}

// Closes the file (a failure to close changes nothing the store could still
// do) and forgets its stream.
void CDbStore::DropFileStream() {
  if (!m_pFileStream) return;
  try {
    m_pFileStream->Close();
  } catch (...) {
  }
  delete m_pFileStream;
  m_pFileStream = nullptr;
}

template <class F>
bool CDbStore::Frame(F&& body) {
  DbGlobalsSaver saver;
  g_currentStore = this;
  DWORD mark = CDbPersist::GetStackMark();
  m_nFrameDepth++;
  bool ok = true;
  try {
    body();
  } catch (const CDbException& e) {
    ok = false;
    m_lLastError = e.m_lOsError;
  } catch (const std::bad_alloc&) {
    ok = false;
    m_lLastError = 8;
  }
  m_nFrameDepth--;
  CDbPersist::UnwindStacks(mark);
  return ok;
}

// F3: a failure in the middle of a change of the trees fails the store.
void CDbStore::NoteFailure() {
  if (m_nStatus != DB_STATUS_DAMAGED) m_nStatus = DB_STATUS_FAILED;
}

void CDbStore::NoteDamagedRecord() {
  m_nStatus = DB_STATUS_DAMAGED;
  m_bReadOnlyDamaged = 1;
}

BOOL CDbStore::IsOpen() { return m_pFileStream && m_pFileStream->IsOpen(); }

BOOL CDbStore::IsReadOnly() {
  CompleteCheck();
  return !m_pFileStream || m_pFileStream->IsReadOnly() || m_bReadOnlyDamaged;
}

// The rest of the opening check (see VerifyStructure). The file is open
// already, so whatever it finds, even damage the opening would have
// refused, leaves the store open read-only and damaged; nothing has been
// written yet, since every change and every commit asks for this first. A
// check that fails for another reason (memory) counts as damage too: a
// store whose structure was not seen whole is never written.
void CDbStore::CompleteCheckNow() {
  m_bCheckPending = 0;
  if (!IsOpen()) return;
  if (!Frame([&] { VerifyStructure(1); })) NoteDamagedRecord();
}

DWORD CDbStore::GetLength() { return m_pFileStream ? m_pFileStream->GetLength() : m_dwOwnLength; }

void CDbStore::SetLength(DWORD length) {
  if (m_pFileStream) m_pFileStream->SetLength(length, 0);
  else m_dwOwnLength = length;
  m_bModified = 1;
}

void CDbStore::SetMark(DWORD mark) {
  if (m_pFileStream) m_pFileStream->SetMark(mark);
}

void CDbStore::Flush(BOOL hard) {
  if (m_pFileStream) m_pFileStream->Flush(hard);
}

BOOL CDbStore::FileExists() { return m_pFileStream && m_pFileStream->FileExists(); }

void CDbStore::GetFileName(std::string& out) {
  out.clear();
  if (m_pFileStream) m_pFileStream->GetFileName(out);
}

void CDbStore::GetPathName(std::string& out) {
  out.clear();
  if (m_pFileStream) m_pFileStream->GetPathName(out);
}

DWORD CDbStore::NextObjectID() {
  m_bModified = 1;
  return m_dwNextObjectID++;
}

CDbDiskFileStream* CDbStore::GetFileStream(BOOL create) {
  if (!m_pFileStream && create) {
    m_pFileStream = new CDbDiskFileStream;
    m_pFileStream->SetLength(m_dwOwnLength, 0);
    m_pFileStream->m_pStore = this;
  }
  return m_pFileStream;
}

CDbFormatInfo* CDbStore::GetWriteFormat() {
  if (m_pFileStream && m_pFileStream->m_pWriteFormat) return m_pFileStream->m_pWriteFormat;
  return DbGetFormatInfo(DB_VERSION_769, 0);
}

void CDbStore::SetCurrentStore(CDbStore* store) {
  g_currentStore = store;
  if (store) DbRaiseDocument(store);
}

BOOL CDbStore::SetPathName(const char* path) {
  if (!path || strlen(path) > DB_MAX_PATH) {
    m_lLastError = DB_FILE_ERR_PATH;
    return 0;
  }
  if (m_pFileStream && m_pFileStream->IsOpen()) {
    std::string current;
    m_pFileStream->GetPathName(current);
    if (current == path) {
      m_pFileStream->ClearSaveAsTarget();
      return 1;
    }
    try {
      m_pFileStream->SetSaveAsTarget(path);
    } catch (const CDbException& e) {
      m_lLastError = e.m_lOsError;
      return 0;
    }
    return 1;
  }
  GetFileStream(1)->SetPathName(path);
  return 1;
}

void CDbStore::ResetFields() {
  m_bKeepRoots = 0;
  m_bDropMarked = 1;
  m_bModified = m_bCommitting = m_bConverting = m_bCreated = 0;
  m_pFreeListRoot = m_pClassListRoot = nullptr;
  m_pIndexUnderConstruction = nullptr;
  m_dwOwnLength = DB_FIRST_RECORD;
  m_dwFormatTag = m_dwFreeListMark = m_dwClassListMark = m_dwClassCount = 0;
  m_dwNextObjectID = 1;
  m_dwVersion = DB_VERSION_769;
  m_bUpgrade = 1;
  m_lStampMode = 0;
  m_pending.clear();
  m_nFreeListDepth = 0;
  ++m_freeListChanges;
  m_nStatus = DB_STATUS_OK;
  m_bForceNext = m_bNoPurge = m_bReadOnlyDamaged = 0;
  m_bCheckPending = 0;
  m_bLookupLoop = 0;
  ClearWalkCache();
  m_idIndexNotes.clear();
  m_idIndexNotesTree = m_idIndexNotesRoots = ~uint64_t(0);
  std::vector<IdPlace>().swap(m_idPlaces);
}

void CDbStore::NoteIdPlace(DWORD id, CDbIDIndex* leaf, int position, DWORD classId) {
  if (id == 0 || id >= DB_MAX_NOTED_ID) return;
  if (id >= m_idPlaces.size()) {
    size_t want = std::max<size_t>(size_t(id) + 1, std::min<size_t>(m_dwNextObjectID, DB_MAX_NOTED_ID));
    m_idPlaces.resize(want, IdPlace{nullptr, 0, 0, 0});
  }
  m_idPlaces[id] = IdPlace{leaf, IdPlaceStamp(), classId, position};
}

void CDbStore::ReleaseRoots() {
  if (m_bKeepRoots) return;
  ++g_dbIndexRootChanges;
  m_idIndexNotes.clear();
  CDbTreeNode* c = m_pClassListRoot;
  CDbTreeNode* f = m_pFreeListRoot;
  CDbTreeNode* i = m_pIndexUnderConstruction;
  m_pClassListRoot = m_pFreeListRoot = m_pIndexUnderConstruction = nullptr;
  DbGlobalsSaver saver;
  g_currentStore = this;
  if (c) c->Release();
  if (f) f->Release();
  if (i) i->Release();
}

int CDbStore::Close(BOOL keepRoots) {
  if (!m_pFileStream) return 0;
  DbForgetDeferredTasksOf(this);
  m_bKeepRoots = keepRoots;
  ReleaseRoots();
  DropFileStream();
  if (g_currentStore == this) g_currentStore = nullptr;
  ResetFields();
  return 0;
}

int CDbStore::Create() {
  CDbDiskFileStream* s = GetFileStream(1);
  if (s->IsOpen()) return 0;  // a Save As is pending: the target is replaced at commit
  s->Create();
  m_bCreated = 1;
  return 0;
}

void CDbStore::ReadHeader() {
  CDbDiskFileStream* s = m_pFileStream;
  if (s->GetPhysicalLength() < DB_HEADER_SIZE) DbThrowDamaged();
  s->SetMark(0);
  m_dwFormatTag = DWORD(s->ReadLong());
  m_dwFreeListMark = DWORD(s->ReadLong());
  m_dwClassListMark = DWORD(s->ReadLong());
  m_dwClassCount = DWORD(s->ReadLong());
  m_dwNextObjectID = DWORD(s->ReadLong());
  DWORD v = DWORD(s->ReadLong());
  if ((v >> 16) == DB_VERSION_769) v = DB_VERSION_769;
  m_dwVersion = v;
  ClearWalkCache();
  m_pFreeListRoot = m_pClassListRoot = nullptr;
  ++m_freeListChanges;
  m_bModified = 0;
  DWORD length = s->GetPhysicalLength();
  for (DWORD mark : {m_dwFreeListMark, m_dwClassListMark})
    if (mark && (mark < DB_FIRST_RECORD || (mark & 7) || mark >= length)) DbThrowDamaged();
  if (m_dwClassCount > DB_MAX_CLASS_ID || m_dwNextObjectID == 0) DbThrowDamaged();
  if (m_dwClassListMark == 0 && m_dwClassCount != 0) DbThrowDamaged();
}

void CDbStore::WriteHeader() {
  CDbDiskFileStream* s = m_pFileStream;
  if (m_pClassListRoot) m_dwClassListMark = m_pClassListRoot->m_dwMark;
  if (m_pFreeListRoot) m_dwFreeListMark = m_pFreeListRoot->m_dwMark;
  CDbFormatInfo* f = GetWriteFormat();
  s->SetMark(0);
  s->WriteLong(LONG(f->m_dwTag));
  s->WriteLong(LONG(m_dwFreeListMark));
  s->WriteLong(LONG(m_dwClassListMark));
  s->WriteLong(LONG(m_dwClassCount));
  s->WriteLong(LONG(m_dwNextObjectID));
  s->WriteLong(LONG(f->m_dwVersion));
  s->Flush(0);
  m_bModified = 0;
}

int CDbStore::Open(DWORD access) {
  g_currentStore = this;
  CDbDiskFileStream* s = GetFileStream(1);
  DWORD noted = s->GetLength();
  if (noted < DB_FIRST_RECORD) noted = DB_FIRST_RECORD;
  s->Open(access);
  s->m_pStore = this;
  CDbFormatInfo* f769 = DbGetFormatInfo(DB_VERSION_769, 0);
  if (m_bCreated || s->GetPhysicalLength() == 0) {
    // A new file: records start at 256.
    s->SetLength(std::max(noted, m_dwOwnLength), 0);
    if (!s->m_pWriteFormat) s->m_pWriteFormat = f769;
    s->m_pReadFormat = f769;
    m_bModified = 1;
    // An existing file of no bytes at all has lost its header (no commit
    // writes one: even an empty store is a header and its 256 bytes). It
    // shows as empty and read-only, as damaged, and is never written, so
    // whatever it was is not replaced by an empty store without a word.
    if (!m_bCreated) {
      m_bModified = 0;
      m_nStatus = DB_STATUS_DAMAGED;
      m_bReadOnlyDamaged = 1;
    }
    m_bCreated = 0;
    return 0;
  }
  try {
    ReadHeader();
    CDbFormatInfo* rf = DbGetFormatInfo(m_dwVersion, m_dwFormatTag);
    if (!rf) DbThrowFile(DB_FILE_ERR_FORMAT);
    s->m_pReadFormat = rf;
    s->m_pWriteFormat = rf;
    // The opening part of the check: what a look-up by ID passes through
    // (header, class list, subclass lists, ID indexes, free list, the
    // records' places). The sort indexes and the records' own bytes wait
    // for CompleteCheck, which runs before the first change, commit,
    // cursor, count or status question. A file in an older format is
    // checked whole here (IsReadOnly below): its conversion rewrites it all.
    // A caller that asked for the whole check (SetWholeCheckOnOpen) gets it
    // here, refusals and all.
    VerifyStructure(m_bWholeCheckOnOpen);
    // Bytes the check took from a file another program cut meanwhile were
    // zeros, not the file's: the file is not read to its end.
    if (s->MappedBytesLost()) DbThrowFile(DB_FILE_ERR_SHORT);
    m_bCheckPending = !m_bWholeCheckOnOpen;
    if (m_bUpgrade && rf->m_dwVersion != DB_VERSION_769 && !IsReadOnly()) {
      s->m_pWriteFormat = f769;
      ConvertInMemory();
    }
  } catch (...) {
    // A file that cannot be used is refused as a whole: nothing stays open.
    m_bKeepRoots = 0;
    ReleaseRoots();
    DropFileStream();
    ResetFields();
    throw;
  }
  m_bCreated = 0;
  return 0;
}

void CDbStore::ConvertInMemory() {
  // The whole structure is moved to the new format's sizes in memory; the
  // next commit writes it. Nodes stay loaded until then, because the file
  // still holds them in the old layout.
  DbLongOperationNotice(256);
  m_bConverting = 1;
  DbNoPurgeScope noPurge;
  CDbFormatInfo* oldF = m_pFileStream->m_pReadFormat;
  CDbFormatInfo* newF = m_pFileStream->m_pWriteFormat;
  try {
    if (oldF->Compare(newF) != 2) {
      if (CDbTreeNode* root = GetClassListRoot(0)) {
        DbClassIdScope scope(DB_CLASS_CLASSLIST);
        DbHold h(root);
        root->Relocate(oldF, newF);
        m_dwClassListMark = root->m_dwMark;
      }
      if (CDbTreeNode* root = GetFreeListRoot()) {
        DbClassIdScope scope(DB_CLASS_FREELIST);
        DbHold h(root);
        root->Relocate(oldF, newF);
        if (m_pFreeListRoot) m_dwFreeListMark = m_pFreeListRoot->m_dwMark;
      }
      RebuildAllIndexes();
      // Every node is rewritten in the new layout.
      m_bForceNext = 1;
      m_bModified = 1;
    }
  } catch (...) {
    m_bConverting = 0;
    throw;
  }
  m_bNoPurge = 1;
  m_bConverting = 0;
  DbLongOperationNotice(257);
}

void CDbStore::ConvertFormat() {
  if (!IsOpen() || IsReadOnly()) return;
  if (!Frame([&] { ConvertInMemory(); })) NoteFailure();
}

void CDbStore::RewriteAll() {
  CompleteCheck();
  DbLongOperationNotice(512);
  if (!Frame([&] {
        if (RebuildAllIndexes()) m_bModified = 1;
      }))
    NoteFailure();
  DbLongOperationNotice(513);
}

void CDbStore::CommitCore(BOOL compact) {
  DbNoPurgeScope noPurge;
  CDbDiskFileStream* s = m_pFileStream;
  BOOL relocate = compact && (m_dwFreeListMark != 0 || m_pFreeListRoot);
  BOOL force = m_bForceNext;
  ++m_freeListChanges;  // the free list is summed up afresh for this commit
  s->BeginShadow();
  s->SetLength(GetLength(), 1);
  for (int round = 0;; ++round) {
    if (round > 64) DbThrowDamaged();  // compaction that never settles
    long writesBefore = g_dbObjectWrites;
    BOOL rel = relocate && round < 16;
    BOOL f = force && round == 0;
    int moved = 0;
    if (m_pIndexUnderConstruction) {
      DbHold h(m_pIndexUnderConstruction);
      moved |= m_pIndexUnderConstruction->Commit(s, 0, 0, 1);
    }
    if (CDbTreeNode* root = GetClassListRoot(0)) {
      DbClassIdScope scope(DB_CLASS_CLASSLIST);
      DbHold h(root);
      moved |= root->Commit(s, f, rel, 1);
      if (m_pClassListRoot) m_dwClassListMark = m_pClassListRoot->m_dwMark;
    }
    if (CDbTreeNode* root = GetFreeListRoot()) {
      DbClassIdScope scope(DB_CLASS_FREELIST);
      DbHold h(root);
      moved |= root->Commit(s, f, rel, 1);
      if (m_pFreeListRoot) m_dwFreeListMark = m_pFreeListRoot->m_dwMark;
    }
    // Releases that waited for a leaf busy in this round are recorded now
    // that none is (they change the free list: the next round writes it).
    if (!m_pending.empty()) {
      DbDrainPendingReleases(this);
      moved = 1;
    }
    if (round > 0 && !moved && m_pending.empty() && g_dbObjectWrites == writesBefore) break;
  }
  WriteHeader();
  s->SetLength(GetLength(), 1);
  // EndShadow writes the copy out and flushes it before renaming it.
  s->Flush(0);
  s->EndShadow();
  s->m_pReadFormat = s->m_pWriteFormat;
  m_bModified = 0;
}

void CDbStore::Commit(BOOL compact) {
  if (m_bCommitting || !IsOpen() || IsReadOnly()) return;
  // F3: a store a failure left half changed (or a damaged one) never
  // commits.
  if (m_nStatus == DB_STATUS_FAILED || m_nStatus == DB_STATUS_DAMAGED) {
    m_lLastError = DB_FILE_ERR_FAILED_STORE;
    return;
  }
  m_bCommitting = 1;
  bool ok = Frame([&] { CommitCore(compact); });
  if (!ok) {
    try {
      m_pFileStream->AbortShadow();
    } catch (...) {
    }
    // F1: the old file is intact; objects written into the abandoned copy are
    // marked clean in memory, so the next commit writes everything again
    // and nothing may be dropped from memory until then.
    m_nStatus = DB_STATUS_COMMIT_FAILED;
    m_bForceNext = 1;
    m_bNoPurge = 1;
    m_bModified = 1;
  } else {
    if (m_nStatus == DB_STATUS_COMMIT_FAILED) m_nStatus = DB_STATUS_OK;
    m_bForceNext = 0;
    m_bNoPurge = 0;
  }
  m_bCommitting = 0;
}

void CDbStore::AddObject(CDbPersist* object) {
  if (!object) return;
  CompleteCheck();
  if (!Frame([&] { IndexObject(object); })) NoteFailure();
  m_bModified = 1;
}

void CDbStore::RemoveObject(CDbPersist* object) {
  if (!object) return;
  CompleteCheck();
  if (!Frame([&] { UnindexObject(object); })) NoteFailure();
  m_bModified = 1;
}

// The ID index searched by number: the first child whose last ID is not
// below the one wanted, down to a leaf, then a binary search of the leaf.
// Every node reached must be an interior node or a leaf of the ID index
// (a damaged file that hangs another tree there is damaged; look-ups
// through the wrong entries could lead back into themselves). Answers the
// leaf and position of the ID, or null.
CDbIDIndex* CDbStore::SearchIdIndex(CDbTreeNode* root, DWORD id, int* position) {
  // The highest ID under a child: its last leaf's last entry.
  auto lastIdUnder = [](CDbTreeNode* child, DWORD* last) {
    CDbTreeNode* l = child->GetLastLeaf();
    if (l->IsLeaf() ? l->GetClassID() != DB_CLASS_IDINDEX : l->GetClassID() != DB_CLASS_INODE)
      return DB_DESCENT_WRONG_KIND;
    if (!l->IsLeaf()) return DB_DESCENT_DAMAGED;
    auto* ll = static_cast<CDbIDIndex*>(l);
    *last = ll->m_nCount > 0 ? ll->E(ll->m_nCount - 1)->id : 0;
    return DB_DESCENT_OK;
  };
  // First with the noted highest IDs; when the leaf reached does not hold
  // the ID, once more finding each step's highest ID afresh (so a wrong
  // note can cost time, never a wrong answer).
  for (int pass = 0; pass < 2; ++pass) {
    CDbTreeNode* n = nullptr;
    switch (DbDescendByNumber(root, DB_CLASS_IDINDEX, id, pass != 0, lastIdUnder, &n)) {
      case DB_DESCENT_OK:
        break;
      case DB_DESCENT_WRONG_KIND:
        NoteDamagedRecord();
        DbThrowDamaged();
      case DB_DESCENT_DAMAGED:
        DbThrowDamaged();
    }
    auto* leaf = static_cast<CDbIDIndex*>(n);
    int low = 0, high = leaf->m_nCount - 1;
    while (low <= high) {
      int mid = low + (high - low) / 2;
      DWORD v = leaf->E(mid)->id;
      if (v == id) {
        *position = mid;
        return leaf;
      }
      if (v < id) low = mid + 1;
      else high = mid - 1;
    }
    if (root->IsLeaf()) break;
  }
  return nullptr;
}

const std::vector<DWORD>& CDbStore::ClassWalk(DWORD classId, BOOL includeSubclasses) {
  auto key = std::make_pair(classId, includeSubclasses ? 1 : 0);
  auto it = m_walkCache.find(key);
  if (it != m_walkCache.end()) return it->second;
  std::vector<DWORD> walk;
  CollectClassWalk(classId, includeSubclasses, walk);
  return m_walkCache[key] = walk;
}

void CDbStore::NoteLastWalk(std::pair<DWORD, BOOL> walkKey) {
  auto walk = m_walkCache.find(walkKey);
  m_pLastWalk = walk != m_walkCache.end() ? &walk->second : nullptr;
  m_lastWalkKey = walkKey;
  m_bLastWalkHit = false;
}

CDbPersist* CDbStore::FindEntryRecordSearching(DWORD classId, DWORD id) {
  CDbObjectIdKey key(id);
  CDbPersist* o = FindObject(classId, &key, 1, nullptr, nullptr, nullptr);
  if (o) o->Release();
  return o;
}

CDbPersist* CDbStore::FindObject(DWORD classId, CDbKey* key, BOOL includeSubclasses, DbEntryVisitor visitor,
                                 CDbObjectArray* results, void* visitorData) {
  CDbPersist* found = nullptr;
  // A look-up runs inside another only through an index entry that loads
  // its record by ID (one level in every index this program has). Deeper
  // nesting means entries that lead back into an index: the file is damaged.
  if (m_nLookupDepth >= DB_MAX_NESTED_LOOKUPS || m_bLookupLoop) {
    // Every look-up still running stops at its next entry.
    m_bLookupLoop = 1;
    NoteDamagedRecord();
    m_lLastError = DB_FILE_ERR_DAMAGED;
    return nullptr;
  }
  // A file another program cut under its view answers no look-up again, not
  // even from records in memory (one may have been read from the zeros put
  // in place of its bytes).
  if (m_pFileStream && m_pFileStream->ViewCutNoted()) {
    m_lLastError = DB_FILE_ERR_SHORT;
    NoteFailure();
    return nullptr;
  }
  // A record in memory where its ID was last found (a walk of a sort index
  // after opening meets every record this way) is answered at once: nothing
  // is read, searched or changed on the way.
  CDbUnsignedKey* quickKey = key ? key->AsUnsigned() : nullptr;
  if (quickKey && key->m_tag == DB_PROP_ID && key->m_dwFlags == DB_MATCH && !visitor && !results) {
    if (CDbPersist* o = QuickLookup(classId, includeSubclasses, quickKey->m_dwValue)) {
      o->AddReference();
      return o;
    }
  }
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(m_nLookupDepth);
  bool ok = Frame([&] {
    // The common look-up of one object by its ID goes straight to the ID
    // index of each class of the walk.
    CDbUnsignedKey* idKey = key ? key->AsUnsigned() : nullptr;
    if (idKey && key->m_tag == DB_PROP_ID && key->m_dwFlags == DB_MATCH && !visitor && !results &&
        idKey->m_dwValue != 0 && classId) {
      const std::vector<DWORD>& walk = ClassWalk(classId, includeSubclasses);
      DWORD id = idKey->m_dwValue;
      if (id < m_idPlaces.size()) {
        const IdPlace pl = m_idPlaces[id];
        if (pl.leaf && pl.stamp == IdPlaceStamp() && pl.position < pl.leaf->m_nCount &&
            pl.leaf->E(pl.position)->id == id && std::find(walk.begin(), walk.end(), pl.classId) != walk.end()) {
          DbHold hleaf(pl.leaf);
          DbClassIdScope scope(DB_CLASS_IDINDEX, pl.classId);
          found = pl.leaf->GetEntryObject(pl.position);
          if (found) {
            found->AddReference();
            return;
          }
        }
      }
      auto notesValid = [&] {
        return m_idIndexNotesTree == g_dbTreeChanges && m_idIndexNotesRoots == g_dbIndexRootChanges;
      };
      for (size_t w = 0; w < walk.size(); ++w) {
        DWORD cls = walk[w];
        if (!notesValid()) {
          m_idIndexNotes.clear();
          m_idIndexNotesTree = g_dbTreeChanges;
          m_idIndexNotesRoots = g_dbIndexRootChanges;
        }
        const IdIndexNote* note = nullptr;
        for (const IdIndexNote& n : m_idIndexNotes)
          if (n.classId == cls) {
            note = &n;
            break;
          }
        CDbClass* leaf = note ? note->leaf : nullptr;
        CDbTreeNode* root = note ? note->root : nullptr;
        if (!note) {
          int pos, os;
          if (LocateIndexSlot(cls, 0, &leaf, &pos, &os)) {
            DbHold hl(leaf);
            DbClassIdScope scope(DB_CLASS_IDINDEX, cls);
            root = GetIndexRoot(leaf, pos, os, 0);
          } else {
            leaf = nullptr;
          }
          // Loading the root may have changed what is in memory: noted
          // afresh from here.
          if (!notesValid()) {
            m_idIndexNotes.clear();
            m_idIndexNotesTree = g_dbTreeChanges;
            m_idIndexNotesRoots = g_dbIndexRootChanges;
          }
          m_idIndexNotes.push_back({cls, leaf, root});
        }
        if (!root) continue;
        DbHold hl(leaf);
        DbClassIdScope scope(DB_CLASS_IDINDEX, cls);
        DbHold hr(root);
        int p = 0;
        CDbIDIndex* l = SearchIdIndex(root, idKey->m_dwValue, &p);
        if (!l) continue;
        NoteIdPlace(id, l, p, cls);
        DbHold hleaf(l);
        found = l->GetEntryObject(p);
        if (found) {
          found->AddReference();
          return;
        }
      }
      return;
    }
    CDbClassCursor cursor(this, classId, key, includeSubclasses, 1);
    cursor.Reset();
    while (cursor.GetEndState() == DB_CURSOR_ON) {
      CDbTreeNode* n = cursor.GetNode();
      if (visitor) {
        DbClassIdScope scope(g_currentClassId, g_currentOwnerClassId);
        CDbPersist* o = visitor(n, cursor.GetPosition(), visitorData, results);
        if (o) {
          found = o;
          break;
        }
      } else {
        CDbPersist* o = cursor.CurrentObject();
        if (o) {
          o->AddReference();
          if (results) {
            results->push_back(o);
          } else {
            found = o;
            break;
          }
        }
      }
      if (m_bLookupLoop || !cursor.Step(1)) break;
    }
  });
  // Nor does a look-up that read from it while it was cut.
  if (m_pFileStream && m_pFileStream->MappedBytesLost()) {
    if (ok && found) found->Release();
    m_lLastError = DB_FILE_ERR_SHORT;
    NoteFailure();
    return nullptr;
  }
  if (!ok) {
    NoteFailure();
    return nullptr;
  }
  return found;
}

CDbClassCursor* CDbStore::NewCursor(DWORD classId, CDbKey* key, BOOL includeSubclasses, BOOL forward) {
  CDbClassCursor* c = new CDbClassCursor(this, classId, key, includeSubclasses, forward);
  c->Reset();
  return c;
}

void CDbStore::PurgeMarkedObjects(BOOL all) {
  CompleteCheck();
  if (!m_bDropMarked || !m_dwClassListMark) return;
  if (!Frame([&] {
        CDbTreeNode* root = GetClassListRoot(0);
        if (!root) return;
        DbHold hold(root);
        DbClassIdScope scope(DB_CLASS_CLASSLIST);
        CDbTreeNode* newRoot;
        root->PurgeEntries(all, &newRoot);
      }))
    NoteFailure();
  m_bModified = 1;
}

int CDbStore::AddClass(CDbClassInfo* classInfo) {
  CompleteCheck();
  DbGlobalsSaver saver;
  g_currentStore = this;
  try {
    return AddClassEntry(classInfo);
  } catch (const CDbException& e) {
    m_lLastError = e.m_lOsError;
    NoteFailure();
    return 0;
  }
}

LONG CDbStore::CountObjects(DWORD classId, BOOL includeSubclasses) {
  CompleteCheck();
  DbGlobalsSaver saver;
  g_currentStore = this;
  try {
    LONG n = CountClassObjects(classId, includeSubclasses);
    return n < 0 ? 0 : n;
  } catch (const CDbException& e) {
    m_lLastError = e.m_lOsError;
    return 0;
  }
}

void CDbStore::MarkClassForRemoval(DWORD classId, BYTE value) {
  CompleteCheck();
  if (!Frame([&] { MarkClassCore(classId, value); })) NoteFailure();
}

void CDbStore::ReleaseSpace(DWORD mark, DWORD length) {
  if (!Frame([&] { ReleaseFileSpace(mark, length); })) NoteFailure();
}

BOOL CDbStore::Purge(int64_t& bytes) {
  // The rest of the opening check loads records (and the sort indexes): it
  // runs before a purge, not after, so that what the purge drops stays
  // dropped.
  CompleteCheck();
  ++g_dbIndexRootChanges;
  int64_t target = std::max<int64_t>(bytes, 65536);
  if (m_bNoPurge || m_bCommitting || m_bConverting || g_dbPurgeBlocked) return 0;
  int64_t start = g_dbMemoryUsed;
  Frame([&] {
    int64_t want = target;
    if (m_pIndexUnderConstruction && want > 0 && m_pIndexUnderConstruction->Purge(want))
      m_pIndexUnderConstruction = nullptr;
    if (m_pFreeListRoot && want > 0) {
      DbClassIdScope scope(DB_CLASS_FREELIST);
      if (m_pFreeListRoot->Purge(want)) m_pFreeListRoot = nullptr;
    }
    if (m_pClassListRoot && want > 0) {
      DbClassIdScope scope(DB_CLASS_CLASSLIST);
      if (m_pClassListRoot->Purge(want)) m_pClassListRoot = nullptr;
    }
  });
  return start - g_dbMemoryUsed >= target;
}

// The free list and the class list each hang from one root the header
// names; both are read on first use and replaced or dropped alike.
CDbTreeNode* CDbStore::LoadHeaderRoot(CDbTreeNode*& root, DWORD mark, DWORD treeClass) {
  if (!root && mark && m_pFileStream) {
    DbGlobalsSaver saver;
    g_currentStore = this;
    DbClassIdScope scope(treeClass);
    root = CDbTreeNode::LoadNode(treeClass, mark, nullptr, treeClass);
    root->m_dwFlags |= DB_FLAG_ROOT;
  }
  return root;
}

void CDbStore::SetHeaderRoot(CDbTreeNode*& root, DWORD& mark, DWORD treeClass, CDbTreeNode* node, BOOL keepEmpty) {
  if (!node) return;
  ++m_freeListChanges;
  if (node->m_nCount > 0 || keepEmpty) {
    if (root && root != node) root->Release();
    root = node;
    node->m_dwID = treeClass;
    node->m_dwFlags |= DB_FLAG_ROOT;
    node->m_pOwner = nullptr;
    mark = node->m_dwMark;
  } else {
    if (node->m_dwMark) node->RemoveFromFile();
    if (root == node) root = nullptr;
    node->Release();
    mark = 0;
  }
  m_bModified = 1;
}

CDbTreeNode* CDbStore::GetFreeListRoot() {
  return LoadHeaderRoot(m_pFreeListRoot, m_dwFreeListMark, DB_CLASS_FREELIST);
}

void CDbStore::SetFreeListRoot(CDbTreeNode* node) {
  SetHeaderRoot(m_pFreeListRoot, m_dwFreeListMark, DB_CLASS_FREELIST, node, 0);
}

CDbTreeNode* CDbStore::GetClassListRoot(BOOL create) {
  LoadHeaderRoot(m_pClassListRoot, m_dwClassListMark, DB_CLASS_CLASSLIST);
  if (!m_pClassListRoot && create) {
    CDbClass* node = new CDbClass;
    node->m_dwFlags |= DB_FLAG_ROOT | DB_FLAG_LEAF;
    node->m_dwID = DB_CLASS_CLASSLIST;
    try {
      node->AllocateSpace();
    } catch (...) {
      node->Release();
      throw;
    }
    node->SetState(DB_STATE_NEW);
    SetClassListRoot(node, 1);
  }
  return m_pClassListRoot;
}

void CDbStore::SetClassListRoot(CDbTreeNode* node, BOOL keepEmpty) {
  SetHeaderRoot(m_pClassListRoot, m_dwClassListMark, DB_CLASS_CLASSLIST, node, keepEmpty);
}

void CDbStore::ReplaceTreeRoot(CDbTreeNode* oldRoot, CDbTreeNode* newRoot) {
  CDbTreeNode** slot = nullptr;
  DWORD* mark = nullptr;
  DWORD id = 0;
  if (oldRoot == m_pClassListRoot) {
    slot = &m_pClassListRoot;
    mark = &m_dwClassListMark;
    id = DB_CLASS_CLASSLIST;
  } else if (oldRoot == m_pFreeListRoot) {
    slot = &m_pFreeListRoot;
    mark = &m_dwFreeListMark;
    id = DB_CLASS_FREELIST;
  } else if (oldRoot == m_pIndexUnderConstruction) {
    slot = &m_pIndexUnderConstruction;
  } else {
    return;
  }
  ++m_freeListChanges;
  *slot = newRoot;
  if (newRoot) {
    newRoot->m_dwFlags |= DB_FLAG_ROOT;
    newRoot->m_pOwner = nullptr;
    if (id) newRoot->m_dwID = id;
  }
  if (mark) *mark = newRoot ? newRoot->m_dwMark : 0;
  m_bModified = 1;
  if (oldRoot) oldRoot->Release();
}

void CDbStore::RootMoved(CDbTreeNode* root) {
  if (root == m_pClassListRoot) m_dwClassListMark = root->m_dwMark;
  else if (root == m_pFreeListRoot) m_dwFreeListMark = root->m_dwMark;
  m_bModified = 1;
}
