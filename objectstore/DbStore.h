// CDbStore: one open database file. It opens, creates, commits and closes
// the file, hands out object IDs, converts files of older formats (in
// memory; the next commit writes the new format), and is the entry point
// for adding, finding, counting and removing objects.
//
// Every public operation makes its store current, catches the kit's
// failures and reports them through its result and GetStatus(). A failure
// in the middle of a change of the trees leaves the store failed: a failed
// store refuses every further commit, so a half-changed structure is never
// written. A commit assembles its writes in memory and then, for the usual
// save of an existing file, writes the changed pages to a journal beside it
// ("<name>.jnl"), flushes the journal (and, once, its folder), and only then
// writes the pages into the file in place and flushes it; a new or replaced
// file, a Save As or a file over 64 MB is written whole as "<name>.tmp",
// flushed and renamed over (DbStream.h). A crash leaves the old content or
// the new one: opening plays a whole journal into the file again.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "objectstore/DbPersist.h"
#include "objectstore/DbTreeNode.h"

class CDbClass;
class CDbClassInfo;
class CDbClassCursor;
class CDbDataStream;
class CDbDiskFileStream;
class CDbKey;

// Status of a store, beyond the results of its operations.
enum DbStatus {
  DB_STATUS_OK = 0,
  DB_STATUS_FAILED = 1,        // an operation failed in the middle of a change: no more commits
  DB_STATUS_COMMIT_FAILED = 2, // the last commit failed; the old file is intact, the next commit retries
  DB_STATUS_DAMAGED = 3,       // the file is damaged; it was opened read-only or refused
};

// Deepest nesting of look-ups (an index entry loading its record through
// FindObject is one level); beyond it the store is taken as damaged.
constexpr int DB_MAX_NESTED_LOOKUPS = 4;

class CDbStore {
 public:
  CDbStore();
  virtual ~CDbStore();

  // Slots in order.
  virtual int Close(BOOL keepRoots);
  virtual int Create();
  virtual void Flush(BOOL hard);
  virtual int Open(DWORD access);
  virtual void ReleaseRoots();
  virtual BOOL FileExists();
  virtual void GetFileName(std::string& out);
  virtual void GetPathName(std::string& out);
  virtual DWORD NextObjectID();
  virtual BOOL IsModified() { return m_bModified; }
  virtual LONG Reserved12() { return 0; }
  virtual LONG Reserved13() { return 0; }
  virtual void SetLength(DWORD length);
  virtual void SetMark(DWORD mark);
  virtual LONG Reserved16() { return 0; }
  virtual LONG Reserved17() { return 0; }
  virtual void Reserved18() {}
  virtual void Reserved19() {}
  virtual void AddObject(CDbPersist* object);
  virtual CDbPersist* FindObject(DWORD classId, CDbKey* key, BOOL includeSubclasses, DbEntryVisitor visitor,
                                 CDbObjectArray* results, void* visitorData);
  // The record an index entry names by its ID: what FindObject(classId, an
  // object ID key for id, subclasses included) answers, without the
  // reference FindObject adds (the entry's reader holds none). A record in
  // memory where its ID was last found is answered without the look-up.
  CDbPersist* FindEntryRecord(DWORD classId, DWORD id) {
    if (m_nLookupDepth < DB_MAX_NESTED_LOOKUPS && !m_bLookupLoop) {
      CDbPersist* o = QuickLookup(classId, 1, id);
      // FindObject's reference and its release change nothing for a record
      // something else holds.
      if (o && o->m_nRefs >= 1) return o;
    }
    return FindEntryRecordSearching(classId, id);
  }
  virtual CDbClassCursor* NewCursor(DWORD classId, CDbKey* key, BOOL includeSubclasses, BOOL forward);
  virtual void Reserved23() {}
  virtual void RemoveObject(CDbPersist* object);
  virtual void PurgeMarkedObjects(BOOL all);
  virtual void Reserved26() {}
  virtual int AddClass(CDbClassInfo* classInfo);
  virtual DWORD GetClassCount() { return m_dwClassCount; }
  virtual LONG CountObjects(DWORD classId, BOOL includeSubclasses);
  virtual void MarkClassForRemoval(DWORD classId, BYTE value);
  virtual void Commit(BOOL compact);
  virtual void ConvertFormat();
  virtual void RewriteAll();
  virtual BOOL Purge(int64_t& bytes);

  BOOL IsOpen();
  DWORD GetLength();
  // FALSE for a path longer than 255 characters (never cut) or a Save As
  // target that another window or station holds.
  BOOL SetPathName(const char* path);
  CDbDiskFileStream* GetFileStream(BOOL create);
  CDbFormatInfo* GetWriteFormat();
  void ReadHeader();
  void WriteHeader();
  void ReleaseSpace(DWORD mark, DWORD length);
  CDbTreeNode* GetFreeListRoot();
  void SetFreeListRoot(CDbTreeNode* node);
  CDbTreeNode* GetClassListRoot(BOOL create);
  void SetClassListRoot(CDbTreeNode* node, BOOL keepEmpty);
  static void SetCurrentStore(CDbStore* store);

  // Status. Asking for it (or for IsReadOnly) completes the opening check
  // first (CompleteCheck): a damaged file never answers as healthy.
  int GetStatus() {
    CompleteCheck();
    return m_nStatus;
  }
  BOOL IsFailed() const { return m_nStatus == DB_STATUS_FAILED; }
  BOOL IsReadOnly();
  LONG GetLastError() const { return m_lLastError; }
  // Records that a failure interrupted a change of the structure.
  void NoteFailure();
  void NoteDamagedRecord();
  // Checks the structure of the open file; raises the damage failure. The
  // whole check reads every node of every tree and every record of a class
  // holding blobs; the opening part (whole = 0) leaves out the sort
  // indexes and the records, which CompleteCheck covers later (DbVerify.cpp
  // says which checks fall where).
  void VerifyStructure(BOOL whole = 1);
  // Runs the whole check once, if the opening left it pending, before
  // anything depends on it: a change, a commit, a cursor, a count, a status
  // question. Damage found then makes the store read-only and damaged
  // (never refused: the file is open already), before anything is written.
  void CompleteCheck() {
    if (m_bCheckPending) CompleteCheckNow();
  }
  // Asks the next Open for the whole check at once, refusing what it
  // refuses (the opening part alone refuses only what it reads): for a
  // caller that reads everything at its opening anyway, such as a document
  // that shows every source. Kept across Close.
  void SetWholeCheckOnOpen(BOOL whole) { m_bWholeCheckOnOpen = whole; }

  // Tree plumbing.
  void ReplaceTreeRoot(CDbTreeNode* oldRoot, CDbTreeNode* newRoot);
  void RootMoved(CDbTreeNode* root);

  // Header fields.
  DWORD m_dwFormatTag = 0;
  DWORD m_dwFreeListMark = 0;
  DWORD m_dwClassListMark = 0;
  DWORD m_dwClassCount = 0;
  DWORD m_dwNextObjectID = 1;
  DWORD m_dwVersion = DB_VERSION_769;

  BOOL m_bKeepRoots = 0;
  BOOL m_bDropMarked = 1;
  BOOL m_bModified = 0;
  BOOL m_bCommitting = 0;
  BOOL m_bConverting = 0;
  BOOL m_bCreated = 0;
  BOOL m_bUpgrade = 1;
  LONG m_lStampMode = 0;
  DWORD m_dwOwnLength = DB_FIRST_RECORD;
  CDbTreeNode* m_pIndexUnderConstruction = nullptr;

  // Free-list bookkeeping (DbFreeList.cpp).
  int m_nFreeListDepth = 0;
  std::vector<std::pair<DWORD, DWORD>> m_pending;
  // Counts the changes of the free list (and of its root); the summary of
  // its extents (mark, longest extent up to that mark) is rebuilt when the
  // count moved on since it was made (FreeSpaceCouldHold).
  uint64_t m_freeListChanges = 0;
  uint64_t m_freeSummaryAt = ~uint64_t(0);
  std::vector<std::pair<DWORD, DWORD>> m_freeSummary;

  // Class walks (a class and its subclasses, depth first), kept until the
  // class list gains a class or a subclass (DbClassList.cpp).
  std::map<std::pair<DWORD, BOOL>, std::vector<DWORD>> m_walkCache;
  // The walk the last quick look-up found in m_walkCache (a walk of a sort
  // index asks for the same one at every step); dropped with the cache.
  const std::vector<DWORD>* m_pLastWalk = nullptr;
  std::pair<DWORD, BOOL> m_lastWalkKey{0, 0};
  // A class that walk holds (the class of the records a sort index walk
  // meets, nearly always the same), valid while m_bLastWalkHit; forgotten
  // whenever m_pLastWalk is set.
  DWORD m_dwLastWalkHit = 0;
  bool m_bLastWalkHit = false;
  void ClearWalkCache() {
    m_walkCache.clear();
    m_pLastWalk = nullptr;
  }

  // The ID index of each class of a look-up, noted with its class-list leaf
  // (root null: the class has none) while no tree and no index root changed
  // (g_dbTreeChanges, g_dbIndexRootChanges): look-ups by ID do not search
  // the class list for every record.
  struct IdIndexNote {
    DWORD classId;
    CDbClass* leaf;
    CDbTreeNode* root;
  };
  std::vector<IdIndexNote> m_idIndexNotes;
  uint64_t m_idIndexNotesTree = ~uint64_t(0);
  uint64_t m_idIndexNotesRoots = ~uint64_t(0);

  // Where each record was last found in its class's ID index (leaf and
  // position), by ID: noted by look-ups and by the check on opening, which
  // reads every ID-index leaf, so that a walk of a sort index after opening
  // reaches each record without a search. A note is used only while no tree
  // changed and no node was freed since it was made (so its leaf is alive),
  // and only when that leaf still holds the ID at that position; otherwise
  // the look-up searches as before. IDs up to DB_MAX_NOTED_ID are noted.
  struct IdPlace {
    CDbIDIndex* leaf;
    uint64_t stamp;
    DWORD classId;
    int position;
  };
  static constexpr DWORD DB_MAX_NOTED_ID = 1u << 20;
  std::vector<IdPlace> m_idPlaces;
  static uint64_t IdPlaceStamp() { return g_dbTreeChanges + g_dbNodesFreed; }
  void NoteIdPlace(DWORD id, CDbIDIndex* leaf, int position, DWORD classId);
  // Warms the caches for the quick look-up of record `id` (FindObject), in
  // three stages issued a few steps apart by a walking cursor, so that the
  // walk's dependent misses overlap: 0 the ID's place, 1 its ID-index entry,
  // 2 the loaded object. Reads only what a valid place note allows, and
  // changes nothing.
  void PrefetchRecord(DWORD id, int stage) {
    if (id == 0 || id >= m_idPlaces.size()) return;
    const IdPlace& pl = m_idPlaces[id];
    if (stage == 0) {
      __builtin_prefetch(&pl);
      return;
    }
    if (!pl.leaf || pl.stamp != IdPlaceStamp()) return;
    if (stage == 1) {
      pl.leaf->PrefetchEntry(pl.position);
    } else if (CDbPersist* o = pl.leaf->PeekLoadedObject(pl.position)) {
      __builtin_prefetch(o);
      __builtin_prefetch(reinterpret_cast<const char*>(o) + 64);
    }
  }

  // Set by the document binding: the document that owns the store.
  void* m_pDocument = nullptr;

  // FindObject's quick look-up by ID: the record `id` in memory where its
  // ID was last found (a valid place note), when its class is in the walk
  // of classId found in the walk cache; else null, and the look-up
  // searches. Changes nothing but the note of the last walk. Always inline:
  // a walk of a sort index asks for it at every step.
  __attribute__((always_inline)) CDbPersist* QuickLookup(DWORD classId, BOOL includeSubclasses, DWORD id) {
    if (!classId || id == 0 || id >= m_idPlaces.size()) return nullptr;
    const IdPlace& pl = m_idPlaces[id];
    if (!pl.leaf || pl.stamp != IdPlaceStamp() || pl.position >= pl.leaf->m_nCount) return nullptr;
    const CDbIDIndex::EntryData* e = pl.leaf->E(pl.position);
    CDbPersist* o = e->object;
    if (e->id != id || !o) return nullptr;
    std::pair<DWORD, BOOL> walkKey(classId, includeSubclasses ? 1 : 0);
    if (!m_pLastWalk || m_lastWalkKey != walkKey) NoteLastWalk(walkKey);
    if (!m_pLastWalk) return nullptr;
    if (m_bLastWalkHit && m_dwLastWalkHit == pl.classId) return o;
    if (std::find(m_pLastWalk->begin(), m_pLastWalk->end(), pl.classId) == m_pLastWalk->end()) return nullptr;
    m_dwLastWalkHit = pl.classId;
    m_bLastWalkHit = true;
    return o;
  }

 protected:
  template <class F>
  bool Frame(F&& body);
  void ResetFields();
  void DropFileStream();
  CDbIDIndex* SearchIdIndex(CDbTreeNode* root, DWORD id, int* position);
  // The classes of a walk, kept in the walk cache (CollectClassWalk).
  const std::vector<DWORD>& ClassWalk(DWORD classId, BOOL includeSubclasses);
  void NoteLastWalk(std::pair<DWORD, BOOL> walkKey);
  CDbPersist* FindEntryRecordSearching(DWORD classId, DWORD id);
  CDbTreeNode* LoadHeaderRoot(CDbTreeNode*& root, DWORD mark, DWORD treeClass);
  void SetHeaderRoot(CDbTreeNode*& root, DWORD& mark, DWORD treeClass, CDbTreeNode* node, BOOL keepEmpty);
  void ConvertInMemory();
  void CommitCore(BOOL compact);

  CDbTreeNode* m_pFreeListRoot = nullptr;
  CDbTreeNode* m_pClassListRoot = nullptr;
  CDbDiskFileStream* m_pFileStream = nullptr;
  int m_nStatus = DB_STATUS_OK;
  LONG m_lLastError = 0;
  BOOL m_bForceNext = 0;     // a commit failed: the next one writes everything
  BOOL m_bNoPurge = 0;       // nodes must stay in memory until the next commit
  BOOL m_bReadOnlyDamaged = 0;
  // The opening checked only its part of the structure (VerifyStructure(0));
  // the rest runs at CompleteCheck.
  BOOL m_bCheckPending = 0;
  BOOL m_bWholeCheckOnOpen = 0;
  void CompleteCheckNow();
  int m_nFrameDepth = 0;
  int m_nLookupDepth = 0;    // FindObject calls running inside one another
  BOOL m_bLookupLoop = 0;    // look-ups went deeper than they ever may
};
