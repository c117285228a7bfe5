// Search keys: each says whether an index entry (or an object) matches and
// on which side the others lie. Compound keys (list, AND), a class filter
// and value keys on a property of the entry.
#pragma once

#include "objectstore/DbPersist.h"

class CDbTreeNode;

// Position flag: the first argument of Compare is an object to test directly.
constexpr int DB_KEY_OBJECT = 0x8000;
constexpr int DB_KEY_MAX_MEMBERS = 4;
constexpr int DB_KEY_MAX_TEXT = 255;

enum : DbTag { DB_KEY_LIST_TAG = 0x6C697374, DB_KEY_AND_TAG = 0x414E4420, DB_KEY_CLASS_TAG = 0x73636C73 };

class CDbKey {
 public:
  CDbKey(DbTag tag, DWORD flags = DB_MATCH) : m_tag(tag), m_dwFlags(flags) {}
  virtual ~CDbKey() = default;
  // Returns the match code of the entry (1 below, 2 match, 4 above, 0 neither);
  // *outcome receives the code that tells whether the walk may go on.
  virtual int Compare(CDbPersist* objectOrNode, int position, int* outcome) = 0;
  // The key as an unsigned-number key, or null (cheaper than a dynamic cast
  // on every look-up).
  virtual class CDbUnsignedKey* AsUnsigned() { return nullptr; }
  // Maps a raw relation through the match flags.
  int Map(int raw) const;
  DbTag m_tag;
  DWORD m_dwFlags;
};

class CDbKeyList : public CDbKey {
 public:
  explicit CDbKeyList(DbTag tag = DB_KEY_LIST_TAG) : CDbKey(tag) {}
  ~CDbKeyList() override;
  int Compare(CDbPersist* objectOrNode, int position, int* outcome) override;
  // Refuses (FALSE) a fifth member.
  BOOL InsertKey(CDbKey* key, int position = -1);
  CDbKey* RemoveKey(int position = -1);
  int GetCount() const { return m_nCount; }
  CDbKey* GetKeyAt(int i) const { return i >= 0 && i < m_nCount ? m_keys[i] : nullptr; }
  void SwapToFront(int i);

 protected:
  CDbKey* m_keys[DB_KEY_MAX_MEMBERS] = {};
  int m_nCount = 0;
};

class CDbAndKey : public CDbKeyList {
 public:
  CDbAndKey() : CDbKeyList(DB_KEY_AND_TAG) {}
  int Compare(CDbPersist* objectOrNode, int position, int* outcome) override;
};

class CDbClassKey : public CDbKey {
 public:
  CDbClassKey(DWORD classId, BOOL includeSubclasses)
      : CDbKey(DB_KEY_CLASS_TAG), m_dwClassId(classId), m_bSubclasses(includeSubclasses) {}
  int Compare(CDbPersist* objectOrNode, int position, int* outcome) override;
  DWORD m_dwClassId;
  BOOL m_bSubclasses;
};

class CDbValueKey : public CDbKey {
 public:
  explicit CDbValueKey(DbTag property) : CDbKey(property) {}
 protected:
  // Fetches the property of the entry or object.
  LONG Fetch(CDbPersist* objectOrNode, int position, DbTag type, void* out);
};

class CDbLongKey : public CDbValueKey {
 public:
  CDbLongKey(DbTag property, LONG value) : CDbValueKey(property), m_lValue(value) {}
  int Compare(CDbPersist* objectOrNode, int position, int* outcome) override;
  LONG m_lValue;
};

class CDbUnsignedKey : public CDbValueKey {
 public:
  CDbUnsignedKey(DbTag property, DWORD value) : CDbValueKey(property), m_dwValue(value) {}
  int Compare(CDbPersist* objectOrNode, int position, int* outcome) override;
  CDbUnsignedKey* AsUnsigned() override { return this; }
  DWORD m_dwValue;
};

class CDbTextKey : public CDbValueKey {
 public:
  // Texts longer than 255 characters are cut.
  CDbTextKey(DbTag property, const char* text);
  int Compare(CDbPersist* objectOrNode, int position, int* outcome) override;
  void SetText(const char* text);
  char m_szText[DB_KEY_MAX_TEXT + 1];
};

class CDbObjectIdKey : public CDbUnsignedKey {
 public:
  explicit CDbObjectIdKey(DWORD id) : CDbUnsignedKey(DB_PROP_ID, id) {}
  // One preallocated instance serves the common case of one key at a time.
  static void* operator new(size_t size);
  static void operator delete(void* p);
};

// Default answer to KEY_REQUEST_CAN_SERVE for compound keys.
LONG PickIndexableKey(DWORD request, CDbKey* key, LONG pass);
