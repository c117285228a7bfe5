// Cursors: CDbTreeCursor walks the matching entries of one index tree;
// CDbClassCursor walks the matching objects of a class and its subclasses,
// tree after tree. Cursors park on a leaf (holding a reference to it) and
// the tree moves them with their entries when entries move.
#pragma once

#include <utility>
#include <vector>
#include "objectstore/DbTreeNode.h"

class CDbKey;
class CDbAndKey;

enum { DB_CURSOR_ON = 0, DB_CURSOR_PAST_END = 1, DB_CURSOR_BEFORE_START = 2, DB_CURSOR_NO_TREE = 3 };

typedef LONG (*DbCursorVisitor)(CDbTreeNode* node, int position, LONG reserved, void* data);

class CDbTreeCursor {
 public:
  // root: the address of the holder's root pointer, read at every Reset.
  CDbTreeCursor(CDbTreeNode** root, DWORD treeClass, DWORD ownerClass, CDbKey* key, BOOL forward);
  virtual ~CDbTreeCursor();
  virtual DWORD GetClassTag() { return 0x39746572; }
  virtual CDbKey* GetKey() { return m_pKey; }
  virtual LONG Reserved4() { return 0; }
  virtual void SetKey(CDbKey* key) { m_pKey = m_pSearchKey = key; }
  virtual void Insert(CDbPersist* object);
  virtual int NextClass(int direction) { return 0; }
  virtual CDbPersist* CurrentObject();
  virtual LONG ForEach(DbCursorVisitor visitor, void* data);
  virtual BOOL Move(int n);
  virtual BOOL IsValid();
  virtual CDbPersist* Next();
  virtual CDbPersist* Previous();
  virtual void RemoveCurrent();
  virtual void Reset();
  virtual BOOL Step(int direction);

  int GetEndState() const { return m_nEnd; }
  CDbTreeNode* GetNode() const { return m_pNode; }
  int GetPosition() const { return m_nPos; }

  // Parking (used by the tree when entries move).
  void Park(CDbTreeNode* node, int position);
  void Unpark();
  void OnEntryRemoved();
  CDbTreeCursor* m_pNextInNode = nullptr;

 protected:
  CDbTreeCursor() = default;
  virtual CDbTreeNode* GetTreeRoot() { return m_ppRoot ? *m_ppRoot : nullptr; }
  // What Step does inside its guard: one step along the tree, and for a
  // class cursor on to the next class's tree at the end of one.
  virtual BOOL StepCore(int direction);
  // Next and Previous: Step, then CurrentObject, under one guard.
  CDbPersist* StepAndRead(int direction);
  bool Matches(CDbTreeNode* n, int i, bool* leading);
  // One raw step in absolute direction (+1 forward in key order).
  bool RawStep(int absDirection, CDbTreeNode** node, int* position);
  // Parks on the start of the range in the cursor's direction; false when empty.
  bool ResetTree();
  BOOL StepTree(int direction);
  // Cache warming for the records of the next entries of node n after
  // `position` in absolute direction dir (see CDbStore::PrefetchRecord);
  // `arrived` when the cursor just reached the node, whose nearest entries
  // were not warmed yet.
  void PrefetchAhead(CDbTreeNode* n, int position, int dir, bool arrived);
  // PrefetchAhead for a node just reached.
  void PrefetchArrived(CDbTreeNode* n, int position, int dir);
  // Runs one public operation with the cursor's store and classes current,
  // unwinding the kit's stacks afterwards. A kit failure marks the store
  // failed and, as asked, leaves the cursor where it is, past the end, or
  // off its tree (past the end, parked nowhere). Answers false on failure.
  enum OnFailure { kStay, kEnd, kLeave };
  template <class F>
  bool Guarded(OnFailure onFailure, F&& body);

  CDbTreeNode** m_ppRoot = nullptr;
  DWORD m_dwTreeClass = 0;
  DWORD m_dwOwnerClass = 0;
  BOOL m_bForward = 1;
  CDbKey* m_pKey = nullptr;        // decides matches
  CDbKey* m_pSearchKey = nullptr;  // positions the search
  CDbStore* m_pStore = nullptr;
  CDbTreeNode* m_pNode = nullptr;
  int m_nPos = 0;
  BOOL m_bHasCurrent = 0;
  BOOL m_bScan = 0;
  int m_nEnd = DB_CURSOR_NO_TREE;
  DWORD m_dwSerial = 0;
};

class CDbClassCursor : public CDbTreeCursor {
 public:
  CDbClassCursor(CDbStore* store, DWORD classId, CDbKey* key, BOOL includeSubclasses, BOOL forward);
  ~CDbClassCursor() override;
  DWORD GetClassTag() override { return 0x496E6478; }
  CDbKey* GetKey() override { return m_pUserKey; }
  void SetKey(CDbKey* key) override;
  void Insert(CDbPersist* object) override;
  int NextClass(int direction) override;
  void RemoveCurrent() override;
  void Reset() override;

 protected:
  CDbTreeNode* GetTreeRoot() override;
  BOOL StepCore(int direction) override;
  // One tree of the walk: the class, the slot holding its tree, and the
  // filter class (0 = none).
  struct Unit {
    DWORD classId;
    DWORD ownerClass;
    int slot;
    DWORD indexClass;
    BOOL filter;
    BOOL scan;
  };
  void BuildWalk();
  bool OpenUnit(int index, int direction);
  void DropWrapper();

  DWORD m_dwClassId;
  BOOL m_bSubclasses;
  CDbKey* m_pUserKey;
  std::vector<Unit> m_units;
  int m_nUnit = -1;
  CDbAndKey* m_pWrapper = nullptr;
};

// Hooks the tree calls when entries move or go.
void DbCursorsMoved(CDbTreeNode* from, int fromPosition, CDbTreeNode* to, int toPosition, int n);
void DbCursorsOnRemove(CDbTreeNode* node, int position);
void DbCursorsDetachAll(CDbTreeNode* node);
