// CDbPersist, the root of everything the kit keeps in a database file:
// identity, flags, persistence state, version stamp, file mark, owner link and
// reference count; the base part of every stored record; commit, relocation
// and purging of one object; the reference and busy stacks.
#pragma once

#include <vector>
#include "objectstore/DbBase.h"
#include "platform/afx/core/Object.h"

class CDbDataStream;
class CDbKey;

class CDbPersist : public CObject {
 public:
  CDbPersist();
  ~CDbPersist() override;
  // Every kit object reports CDbPersistMFC as its runtime class.
  CRuntimeClass* GetRuntimeClass() const override;

  // Persistent operations, in slot order.
  virtual DWORD GetClassID() { return DB_CLASS_PERSIST; }
  virtual DWORD GetFileLength();
  virtual CDbKey* GetKey();
  virtual LONG GetValue(DbTag property, DbTag valueType, void* out);
  virtual LONG SetValue(DbTag property, DbTag valueType, const void* in);
  virtual int Commit(CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep);
  virtual void ReadObject(CDbDataStream* stream, DbTag tag);
  virtual void WriteObject(CDbDataStream* stream, DbTag tag);
  virtual void ChildReleased(CDbPersist* child);
  virtual void ForgetEntryObject(int index) {}
  virtual void ReplaceChild(CDbPersist* oldChild, CDbPersist* newChild) {}
  virtual void AllocateSpace();
  virtual void MoveToMark(DWORD newMark);
  virtual void RemoveFromFile();
  virtual BOOL Reread();
  virtual void SetID(DWORD id);
  virtual void CopyFlags(CDbPersist* other);
  virtual DWORD Relocate(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat);
  virtual BOOL CanPurge();
  virtual int Purge(int64_t& bytesWanted);

  // Non-virtual bookkeeping.
  void AddReference() { ++m_nRefs; }
  void Release();
  // An object that is no longer clean also makes every node above it no
  // longer wholly clean (m_bSubtreeClean).
  void SetState(int state) {
    m_wState = WORD(state & 3);
    if (state & 3) NoteSubtreeChanged();
  }
  void NoteSubtreeChanged() {
    int guard = 0;
    for (CDbPersist* p = this; p && guard < 64; p = p->m_pOwner, ++guard) p->m_bSubtreeClean = false;
  }
  int GetState() const { return m_wState & 3; }
  BOOL IsBusy() const { return (m_dwFlags & DB_FLAG_BUSY) != 0; }
  BOOL IsNode() const { return (m_dwFlags & (DB_FLAG_NODE | DB_FLAG_NODE_CLEAR)) == DB_FLAG_NODE; }
  BOOL IsLeaf() const { return (m_dwFlags & DB_FLAG_LEAF) != 0; }
  BOOL IsRoot() const { return (m_dwFlags & DB_FLAG_ROOT) != 0; }
  DWORD GetID() const { return m_dwID; }
  DWORD GetMark() const { return m_dwMark; }

  static int PushReference(CDbPersist* object);
  static void PopReference();
  static void PushBusy(CDbPersist* object);
  static void PopBusy();
  // The stacks' heights (busy above, references below) and the return to
  // them; both inline, as every public operation of a store or cursor asks
  // for them and the stacks have almost always not moved.
  static DWORD GetStackMark() { return (DWORD(s_busyStack.size()) << 16) | DWORD(s_refStack.size() & 0xFFFF); }
  static void UnwindStacks(DWORD mark) {
    if (!StacksAt(mark)) PopStacksTo(mark);
  }
  // UnwindStacks(mark), answering the stacks' mark afterwards (mark itself
  // unless they were already below it).
  static DWORD UnwindStacksToMark(DWORD mark) {
    if (StacksAt(mark)) return mark;
    PopStacksTo(mark);
    return GetStackMark();
  }
  static bool StacksAt(DWORD mark) {
    return s_busyStack.size() == (mark >> 16) && s_refStack.size() == (mark & 0xFFFF);
  }
  static BOOL IsLeafRecordAt(DWORD mark);
  // Commits an object held below another (a child node, a record, a tree
  // root); answers whether its place in the file changed, with the new mark
  // the holder must then record.
  static BOOL CommitChild(CDbPersist* child, CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep,
                          DWORD* newMark);
  static LONG ConvertTaggedValue(const void* source, DbTag sourceType, void* destination, DbTag destinationType);

  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  DWORD m_dwID = 0;
  DWORD m_dwFlags = DB_FLAG_LEAF | DB_FLAG_ROOT;
  WORD m_wState = DB_STATE_CLEAN;
  DWORD m_dwStamp = 1;
  DWORD m_dwMark = 0;
  CDbPersist* m_pOwner = nullptr;
  int m_nRefs = 1;
  // Nodes: the last commit found this node and everything below it in
  // memory clean, and nothing below it has changed since (a change walks up
  // the owners clearing it). A compacting commit passes over such a node
  // when nothing below it could move (CDbTreeNode's summary).
  bool m_bSubtreeClean = false;

  // The record size under a given format.
  DWORD LengthIn(CDbFormatInfo* format);

 private:
  friend int DbReferenceStackHeight();
  friend int DbBusyStackHeight();
  static void PopStacksTo(DWORD mark);
  static std::vector<CDbPersist*> s_refStack;
  static std::vector<CDbPersist*> s_busyStack;
};

// Holds a reference for a scope.
struct DbHold {
  CDbPersist* p;
  explicit DbHold(CDbPersist* o) : p(o) { if (p) p->AddReference(); }
  ~DbHold() { if (p) p->Release(); }
  DbHold(const DbHold&) = delete;
  DbHold& operator=(const DbHold&) = delete;
};
// Marks an object busy for a scope.
struct DbBusy {
  CDbPersist* p;
  DWORD saved;
  explicit DbBusy(CDbPersist* o) : p(o), saved(o->m_dwFlags & DB_FLAG_BUSY) { p->m_dwFlags |= DB_FLAG_BUSY; }
  ~DbBusy() { p->m_dwFlags = (p->m_dwFlags & ~DB_FLAG_BUSY) | saved; }
};

// Kit stacks' current heights (for tests).
int DbReferenceStackHeight();
int DbBusyStackHeight();
