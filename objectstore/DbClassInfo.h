// The class registry: one CDbClassInfo per persistent class the program
// registers at start-up (id, parent, name, factory, key procedure, index
// slots), and the registration of the kit's own classes.
#pragma once

#include <string>
#include <vector>
#include "objectstore/DbPersist.h"

typedef CDbPersist* (*DbFactory)();
// Key procedure: KEY_REQUEST_BUILD (object) -> new CDbKey*;
// KEY_REQUEST_CAN_SERVE (key, pass) -> (void*)1 or null.
typedef void* (*DbKeyProc)(DWORD request, void* objectOrKey, LONG extra);

constexpr int DB_MAX_INDEX_SLOTS = 4;
constexpr size_t DB_MAX_CLASS_NAME = 255;

struct DbRegistrySlot {
  DWORD indexClassId;
  DWORD ownerClassId;
  SHORT useCount;
};

class CDbClassInfo {
 public:
  // Registers the class unless its id is outside 1-100 or already taken; a
  // record that was not registered stays inert (IsRegistered() is false) and
  // is deleted with the registry at exit, so callers may still use it.
  CDbClassInfo(DWORD classId, DWORD parentId, const char* name, DbFactory factory, DbKeyProc keyProc);
  virtual ~CDbClassInfo();
  virtual CDbClassInfo* GetParent(int i);

  // Adds an index slot (owner 0 or the class itself: the class's own index;
  // an ancestor's id: the class shares that ancestor's tree). FALSE when all
  // four slots are taken.
  BOOL AddIndex(DWORD indexClassId, DWORD ownerClassId);
  BOOL IsSubclassOf(DWORD classId);
  static CDbClassInfo* GetClassInfo(DWORD classId);
  DWORD GetParentId(int i) const { return i == 0 && m_nParents ? m_dwParentId : 0; }
  int FindIndex(DWORD indexClassId) const;
  void GetIndexClassIds(std::vector<DWORD>& out) const;
  void SetKeyProc(DbKeyProc proc) { m_pKeyProc = proc; }
  BOOL IsRegistered() const { return m_bRegistered; }
  const char* GetName() const { return m_strName.c_str(); }

  DbFactory m_pFactory;
  int m_nParents;
  DWORD m_dwClassId;
  DWORD m_dwParentId;
  std::string m_strName;
  DbKeyProc m_pKeyProc;
  int m_nIndexCount = 0;
  DbRegistrySlot m_slots[DB_MAX_INDEX_SLOTS] = {};

 private:
  BOOL m_bRegistered = 0;
};

// Registers the kit's own classes (1, 3, 4, 5, 6, 7) once.
void DbRegisterKitClasses();
// Deletes every registry record (also the inert ones) and empties the table.
void DbDeleteRegistry();
