// Search keys and their comparisons.
#include "objectstore/DbKey.h"

#include <cstring>
#include <new>
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbTreeNode.h"

// Tests an index entry or a whole object against search keys and tells the caller on which side of
// the matching range it lies. Value keys fetch a property, reduce it to a raw below, match or
// above code and pass that through the key's flags. Compound keys ask their members in order and
// stop at the first that does not match. Before a walk, PickIndexableKey can move a member the
// index can serve to the front, and the AND key then takes its outcome from that member.
int CDbKey::Map(int raw) const {
  if (raw & int(m_dwFlags)) return DB_MATCH;
  if (m_dwFlags & DB_MATCH) return raw;
  // Equality itself is outside the range here. With flags of 4 (above only), a raw 2 or 1 becomes
  // 1, below the range.
  return (m_dwFlags & DB_BELOW) ? DB_ABOVE : DB_BELOW;
}

CDbKeyList::~CDbKeyList() {
  for (int i = 0; i < m_nCount; ++i) delete m_keys[i];
}

// On success the list owns the key and its destructor deletes it; on refusal the caller still
// does. A position out of range appends.
BOOL CDbKeyList::InsertKey(CDbKey* key, int position) {
  if (!key || m_nCount >= DB_KEY_MAX_MEMBERS) return 0;
  if (position < 0 || position > m_nCount) position = m_nCount;
  for (int i = m_nCount; i > position; --i) m_keys[i] = m_keys[i - 1];
  m_keys[position] = key;
  m_nCount++;
  return 1;
}

// Ownership goes back to the caller. A position out of range, such as the default -1, takes the
// last member.
CDbKey* CDbKeyList::RemoveKey(int position) {
  if (m_nCount == 0) return nullptr;
  if (position < 0 || position >= m_nCount) position = m_nCount - 1;
  CDbKey* k = m_keys[position];
  for (int i = position; i + 1 < m_nCount; ++i) m_keys[i] = m_keys[i + 1];
  m_keys[--m_nCount] = nullptr;
  return k;
}

void CDbKeyList::SwapToFront(int i) {
  if (i > 0 && i < m_nCount) std::swap(m_keys[0], m_keys[i]);
}

int CDbKeyList::Compare(CDbPersist* o, int position, int* outcome) {
  int code = DB_MATCH;
  for (int i = 0; i < m_nCount; ++i) {
    int sub;
    code = m_keys[i]->Compare(o, position, &sub);
    if (code != DB_MATCH) break;
  }
  int r = Map(code);
  if (outcome) *outcome = r;
  return r;
}

// The outcome stays that of the first member even when a later one rejects the entry: codes 2 then
// 4 return 4 with outcome 2, so the walk can continue.
int CDbAndKey::Compare(CDbPersist* o, int position, int* outcome) {
  int code = DB_MATCH, first = DB_MATCH;
  for (int i = 0; i < m_nCount; ++i) {
    int sub;
    code = m_keys[i]->Compare(o, position, &sub);
    if (i == 0) first = code;
    if (code != DB_MATCH) break;
  }
  if (outcome) *outcome = first;
  return Map(code);
}

static CDbPersist* ObjectOf(CDbPersist* o, int position) {
  if (position & DB_KEY_OBJECT) return o;
  return static_cast<CDbTreeNode*>(o)->GetEntryObject(position & 0x7FFF);
}

// Class ids give no order, so a mismatch or a missing object yields 0, not a side.
int CDbClassKey::Compare(CDbPersist* o, int position, int* outcome) {
  CDbPersist* obj = ObjectOf(o, position);
  int r = 0;
  if (obj) {
    DWORD id = obj->GetClassID();
    if (id == m_dwClassId) r = DB_MATCH;
    else if (m_bSubclasses) {
      CDbClassInfo* info = CDbClassInfo::GetClassInfo(id);
      if (info && info->IsSubclassOf(m_dwClassId)) r = DB_MATCH;
    }
  }
  if (outcome) *outcome = r;
  return r;
}

LONG CDbValueKey::Fetch(CDbPersist* o, int position, DbTag type, void* out) {
  if (position & DB_KEY_OBJECT) return o->GetValue(m_tag, type, out);
  return static_cast<CDbTreeNode*>(o)->GetEntryValue(position & 0x7FFF, m_tag, type, out);
}

int CDbLongKey::Compare(CDbPersist* o, int position, int* outcome) {
  int raw = DB_MATCH;
  // A zero value is a wildcard: it counts as equal and nothing is fetched.
  if (m_lValue != 0) {
    LONG v = 0;
    if (Fetch(o, position, DB_TYPE_LONG, &v) != DB_OK) raw = 0;
    else raw = v < m_lValue ? DB_BELOW : v == m_lValue ? DB_MATCH : DB_ABOVE;
  }
  int r = Map(raw);
  if (outcome) *outcome = r;
  return r;
}

int CDbUnsignedKey::Compare(CDbPersist* o, int position, int* outcome) {
  int raw = DB_MATCH;
  if (m_dwValue != 0) {
    LONG v = 0;
    if (Fetch(o, position, DB_TYPE_LONG, &v) != DB_OK) raw = 0;
    else {
      // Compared unsigned, since a stored 0xFFFFFFFF arrives as -1 and would otherwise sort below
      // 5.
      DWORD u = DWORD(v);
      raw = u < m_dwValue ? DB_BELOW : u == m_dwValue ? DB_MATCH : DB_ABOVE;
    }
  }
  int r = Map(raw);
  if (outcome) *outcome = r;
  return r;
}

CDbTextKey::CDbTextKey(DbTag property, const char* text) : CDbValueKey(property) { SetText(text); }

void CDbTextKey::SetText(const char* text) {
  size_t n = text ? strnlen(text, DB_KEY_MAX_TEXT) : 0;
  memcpy(m_szText, text ? text : "", n);
  m_szText[n] = 0;
}

int CDbTextKey::Compare(CDbPersist* o, int position, int* outcome) {
  int raw = DB_MATCH;
  const char* held = m_szText[0] && !(position & DB_KEY_OBJECT)
                         ? static_cast<CDbTreeNode*>(o)->GetEntryText(position & 0x7FFF, m_tag)
                         : nullptr;
  if (held) {
    // Compared where the node holds it, as far as a fetched copy would
    // reach (DB_KEY_MAX_TEXT characters).
    int c = strncmp(held, m_szText, DB_KEY_MAX_TEXT);
    raw = c < 0 ? DB_BELOW : c == 0 ? DB_MATCH : DB_ABOVE;
  } else if (m_szText[0]) {
    // The value fetched is a terminated text; the buffer is not cleared
    // whole for every comparison.
    char buffer[DB_KEY_MAX_TEXT + 1 + 64];
    buffer[0] = 0;
    if (Fetch(o, position, DB_TYPE_STRING, buffer) != DB_OK) raw = 0;
    else {
      // Cuts the copy at 255 characters, so both branches compare the same length.
      buffer[DB_KEY_MAX_TEXT] = 0;
      int c = strcmp(buffer, m_szText);
      raw = c < 0 ? DB_BELOW : c == 0 ? DB_MATCH : DB_ABOVE;
    }
  }
  int r = Map(raw);
  if (outcome) *outcome = r;
  return r;
}

namespace {
alignas(CDbObjectIdKey) unsigned char s_idKeyStore[sizeof(CDbObjectIdKey)];
bool s_idKeyInUse = false;
}  // namespace

void* CDbObjectIdKey::operator new(size_t size) {
  // A second live key, or a larger derived class, goes to the heap.
  if (size == sizeof(CDbObjectIdKey) && !s_idKeyInUse) {
    s_idKeyInUse = true;
    return s_idKeyStore;
  }
  return ::operator new(size);
}

void CDbObjectIdKey::operator delete(void* p) {
  if (p == s_idKeyStore) s_idKeyInUse = false;
  else ::operator delete(p);
}

LONG PickIndexableKey(DWORD request, CDbKey* key, LONG pass) {
  if (!key || (key->m_tag != DB_KEY_LIST_TAG && key->m_tag != DB_KEY_AND_TAG)) return 0;
  CDbKeyList* list = static_cast<CDbKeyList*>(key);
  CDbClassInfo* index = CDbClassInfo::GetClassInfo(g_currentClassId);
  if (!index || !index->m_pKeyProc) return 0;
  // Only an AND key on pass 1 may try every member: three members give 3 tries, otherwise 1, and
  // an empty list gives 0.
  int tries = (key->m_tag == DB_KEY_AND_TAG && pass == 1) ? list->GetCount() : std::min(1, list->GetCount());
  for (int i = 0; i < tries; ++i) {
    CDbKey* member = list->GetKeyAt(i);
    if (!member || member->m_tag == DB_KEY_LIST_TAG || member->m_tag == DB_KEY_AND_TAG) continue;
    if (index->m_pKeyProc(KEY_REQUEST_CAN_SERVE, member, pass)) {
      list->SwapToFront(i);
      return 1;
    }
  }
  return 0;
}
