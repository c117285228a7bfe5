// The class registry and the kit's own class registrations.
#include "objectstore/DbClassInfo.h"

#include <cstring>
#include "objectstore/DbClassList.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbPersistMFC.h"
#include "objectstore/DbTreeNode.h"

namespace {
// Class records are found through a table indexed by class ID minus one. A record files itself
// there when constructed, or goes to the rejected list when its ID is out of range or taken, and
// DbDeleteRegistry frees both groups. Parents and index owners are looked up by ID in the same
// table, so they must be registered before a class that inherits a key procedure from them or adds
// a slot shared with them.
CDbClassInfo* s_registry[DB_MAX_CLASS_ID];
std::vector<CDbClassInfo*>& Rejected() {
  static std::vector<CDbClassInfo*> v;
  return v;
}
bool s_kitRegistered = false;
}  // namespace

CDbClassInfo::CDbClassInfo(DWORD classId, DWORD parentId, const char* name, DbFactory factory, DbKeyProc keyProc)
    : m_pFactory(factory), m_nParents(parentId ? 1 : 0), m_dwClassId(classId), m_dwParentId(parentId),
      m_pKeyProc(keyProc) {
  if (name) m_strName.assign(name, strnlen(name, DB_MAX_CLASS_NAME));
  if (!m_pKeyProc) {
    // Inherit the first key procedure found up the first parents.
    DWORD p = parentId;
    // The guard ends the climb even if parent IDs form a loop.
    for (int guard = 0; p && guard < int(DB_MAX_CLASS_ID); ++guard) {
      CDbClassInfo* pi = GetClassInfo(p);
      if (!pi) break;
      if (pi->m_pKeyProc) {
        m_pKeyProc = pi->m_pKeyProc;
        break;
      }
      p = pi->m_dwParentId;
    }
  }
  // Slot 0 is the ID index, which the code for objects relies on. Parentless classes other than
  // CDbPersist get no slot.
  if (parentId || classId == DB_CLASS_PERSIST) {
    m_slots[0] = {DB_CLASS_IDINDEX, classId, 1};
    m_nIndexCount = 1;
  }
  if (classId >= 1 && classId <= DB_MAX_CLASS_ID && !s_registry[classId - 1]) {
    s_registry[classId - 1] = this;
    m_bRegistered = 1;
  } else {
    Rejected().push_back(this);
  }
}

// The table entry is cleared only if it points to this record, so deleting a rejected duplicate
// leaves the first holder registered.
CDbClassInfo::~CDbClassInfo() {
  if (m_dwClassId >= 1 && m_dwClassId <= DB_MAX_CLASS_ID && s_registry[m_dwClassId - 1] == this)
    s_registry[m_dwClassId - 1] = nullptr;
}

CDbClassInfo* CDbClassInfo::GetParent(int i) { return i == 0 && m_nParents ? GetClassInfo(m_dwParentId) : nullptr; }

CDbClassInfo* CDbClassInfo::GetClassInfo(DWORD classId) {
  if (classId < 1 || classId > DB_MAX_CLASS_ID) return nullptr;
  return s_registry[classId - 1];
}

BOOL CDbClassInfo::AddIndex(DWORD indexClassId, DWORD ownerClassId) {
  if (m_nIndexCount >= DB_MAX_INDEX_SLOTS || !m_bRegistered) return 0;
  DbRegistrySlot& s = m_slots[m_nIndexCount];
  // A shared slot keeps a use count of 0 here and raises the owner's instead: an own index shared
  // by two classes ends at 3. An owner not yet registered, or without that index, is not counted.
  if (ownerClassId && ownerClassId != m_dwClassId) {
    s = {indexClassId, ownerClassId, 0};
    CDbClassInfo* owner = GetClassInfo(ownerClassId);
    if (owner) {
      int i = owner->FindIndex(indexClassId);
      if (i >= 0) owner->m_slots[i].useCount++;
    }
  } else {
    s = {indexClassId, m_dwClassId, 1};
  }
  m_nIndexCount++;
  return 1;
}

// A class counts as a subclass of itself.
BOOL CDbClassInfo::IsSubclassOf(DWORD classId) {
  CDbClassInfo* c = this;
  for (int guard = 0; c && guard <= int(DB_MAX_CLASS_ID); ++guard) {
    if (c->m_dwClassId == classId) return 1;
    c = c->GetParent(0);
  }
  return 0;
}

int CDbClassInfo::FindIndex(DWORD indexClassId) const {
  for (int i = 0; i < m_nIndexCount; ++i)
    if (m_slots[i].indexClassId == indexClassId) return i;
  return -1;
}

void CDbClassInfo::GetIndexClassIds(std::vector<DWORD>& out) const {
  out.clear();
  for (int i = 0; i < m_nIndexCount; ++i) out.push_back(m_slots[i].indexClassId);
}

static CDbPersist* NewPlainObject() { return new CDbPersistMFC; }
static CDbPersist* NewClassNode() { return new CDbClass; }
static CDbPersist* NewSubclassNode() { return new CDbSubclass; }
static CDbPersist* NewFreeListNode() { return new CDbFreeList; }
static CDbPersist* NewInode() { return new CDbInode; }
static CDbPersist* NewIDIndex() { return new CDbIDIndex; }

void DbRegisterKitClasses() {
  // Both tests matter: the flag alone would not notice that the record for CDbPersist has gone.
  if (s_kitRegistered && CDbClassInfo::GetClassInfo(DB_CLASS_PERSIST)) return;
  s_kitRegistered = true;
  new CDbClassInfo(DB_CLASS_PERSIST, 0, "CDbPersist", NewPlainObject, nullptr);
  new CDbClassInfo(DB_CLASS_CLASSLIST, 0, "CDbClass", NewClassNode, nullptr);
  new CDbClassInfo(DB_CLASS_SUBCLASS, 0, "CDbSubclass", NewSubclassNode, nullptr);
  new CDbClassInfo(DB_CLASS_FREELIST, 0, "CDbFreeList", NewFreeListNode, nullptr);
  new CDbClassInfo(DB_CLASS_INODE, 0, "CDbInode", NewInode, nullptr);
  new CDbClassInfo(DB_CLASS_IDINDEX, 0, "CDbIDIndex", NewIDIndex, IDIndexKeyProc);
}

void DbDeleteRegistry() {
  for (auto& r : s_registry) {
    CDbClassInfo* p = r;
    // The entry is cleared before the delete, so the destructor finds nothing of its own left in
    // the table.
    r = nullptr;
    delete p;
  }
  for (CDbClassInfo* p : Rejected()) delete p;
  Rejected().clear();
  s_kitRegistered = false;
}
