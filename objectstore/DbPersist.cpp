// CDbPersist: the persistent object's base part, commit, file space,
// relocation, purging, tagged values and the kit's two stacks.
#include "objectstore/DbPersist.h"
#include "objectstore/DbPersistMFC.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbFreeList.h"
#include "objectstore/DbKey.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"

// The stacks grow as needed, so no chain of held objects can overflow them.
std::vector<CDbPersist*> CDbPersist::s_refStack;
// Entries here are plain pointers that hold no reference, unlike those in s_refStack, so an object
// must stay alive by other means until PopBusy has cleared its flag.
std::vector<CDbPersist*> CDbPersist::s_busyStack;

int DbReferenceStackHeight() { return int(CDbPersist::s_refStack.size()); }
int DbBusyStackHeight() { return int(CDbPersist::s_busyStack.size()); }

void* CDbPersist::operator new(size_t size) { return AllocateObjectWithinBudget(size); }
// The virtual destructor makes size that of the complete object even when it is deleted through a
// CDbPersist pointer, so the budget is lowered by the derived type's full size.
void CDbPersist::operator delete(void* p, size_t size) {
  if (!p) return;
  g_dbMemoryUsed -= int64_t(size);
  FreeObjectBlock(p, size);
}

CDbPersist::CDbPersist() {}
CDbPersist::~CDbPersist() {}

CRuntimeClass* CDbPersist::GetRuntimeClass() const { return RUNTIME_CLASS(CDbPersistMFC); }

// GetFileLength takes no format parameter, so the format is put in force around the call by a
// scope object.
DWORD CDbPersist::LengthIn(CDbFormatInfo* format) {
  DbFormatScope scope(format);
  return GetFileLength();
}

// The first format available wins: the one set explicitly, then the current store's write format,
// then a fixed default so that sizes can be asked for without a store.
CDbFormatInfo* DbSizeFormat() {
  if (g_dbSizeFormat) return g_dbSizeFormat;
  if (g_currentStore) return g_currentStore->GetWriteFormat();
  return DbGetFormatInfo(DB_VERSION_769, 0);
}

// Two flag bytes, plus four bytes of stamp where the format has stamps. This must agree with what
// ReadObject and WriteObject transfer, since file space is taken and released by this length.
DWORD CDbPersist::GetFileLength() { return DbSizeFormat()->m_bStamps ? 6 : 2; }

// The key comes from the first index of the object's class, built by the index class's key
// procedure. Null means an unregistered class, a class without indexes or an index without a key
// procedure.
CDbKey* CDbPersist::GetKey() {
  CDbClassInfo* info = CDbClassInfo::GetClassInfo(GetClassID());
  if (!info || info->m_nIndexCount == 0) return nullptr;
  CDbClassInfo* index = CDbClassInfo::GetClassInfo(info->m_slots[0].indexClassId);
  if (!index || !index->m_pKeyProc) return nullptr;
  DbClassIdScope scope(info->m_slots[0].indexClassId, GetClassID());
  return static_cast<CDbKey*>(index->m_pKeyProc(KEY_REQUEST_BUILD, this, 0));
}

// Answers 0 when the property is known, with its natural type in type and its value in v, or in
// ptr for the owner. Booleans are handed over as -1 for true.
static LONG Held(CDbPersist* o, DbTag property, DbTag& type, int64_t& v, void*& ptr) {
  switch (property) {
    case DB_PROP_ID: type = DB_TYPE_LONG; v = LONG(o->m_dwID); return 0;
    case DB_PROP_MARK: type = DB_TYPE_LONG; v = LONG(o->m_dwMark); return 0;
    case DB_PROP_VERSION: type = DB_TYPE_LONG; v = LONG(o->m_dwStamp); return 0;
    case DB_PROP_STATE: type = DB_TYPE_SHORT; v = o->GetState(); return 0;
    // Only the low 16 bits are reported, the same part WriteObject puts in the file.
    case DB_PROP_FLAGS: type = DB_TYPE_SHORT; v = SHORT(o->m_dwFlags & 0xFFFF); return 0;
    case DB_PROP_REFCOUNT: type = DB_TYPE_SHORT; v = o->m_nRefs; return 0;
    case DB_PROP_OWNER: type = DB_TYPE_POINTER; ptr = o->m_pOwner; return 0;
    case DB_PROP_LEAF: type = DB_TYPE_BOOL; v = (o->m_dwFlags & DB_FLAG_LEAF) ? -1 : 0; return 0;
    case DB_PROP_ROOT: type = DB_TYPE_BOOL; v = (o->m_dwFlags & DB_FLAG_ROOT) ? -1 : 0; return 0;
    case DB_PROP_DELETE_MARK: type = DB_TYPE_BOOL; v = (o->m_dwFlags & DB_FLAG_DELETE_MARK) ? -1 : 0; return 0;
    case DB_PROP_NODE: type = DB_TYPE_BOOL; v = o->IsNode() ? -1 : 0; return 0;
    case DB_PROP_BUSY: type = DB_TYPE_BOOL; v = o->IsBusy() ? -1 : 0; return 0;
    case DB_PROP_FLAG1: type = DB_TYPE_BOOL; v = (o->m_dwFlags & DB_FLAG_USER1) ? -1 : 0; return 0;
    case DB_PROP_FLAG2: type = DB_TYPE_BOOL; v = (o->m_dwFlags & DB_FLAG_USER2) ? -1 : 0; return 0;
    case DB_PROP_FLAG3: type = DB_TYPE_BOOL; v = (o->m_dwFlags & DB_FLAG_USER3) ? -1 : 0; return 0;
  }
  return DB_ERR_NOT_FOUND;
}

LONG CDbPersist::GetValue(DbTag property, DbTag valueType, void* out) {
  DbTag type = 0;
  int64_t v = 0;
  void* ptr = nullptr;
  if (LONG r = Held(this, property, type, v, ptr)) return r;
  if (type == DB_TYPE_POINTER) {
    if (valueType != DB_TYPE_POINTER) return DB_ERR_BAD_CONVERSION;
    *static_cast<void**>(out) = ptr;
    return DB_OK;
  }
  if (type == DB_TYPE_LONG) {
    // ConvertTaggedValue reads its source through a pointer of the tagged type, so the 64-bit
    // value must first go into a variable of exactly that type.
    LONG l = LONG(v);
    return ConvertTaggedValue(&l, DB_TYPE_LONG, out, valueType);
  }
  if (type == DB_TYPE_SHORT) {
    SHORT s = SHORT(v);
    return ConvertTaggedValue(&s, DB_TYPE_SHORT, out, valueType);
  }
  // Booleans travel as LONG. The -1 from Held comes out of the conversion as 1 for numeric targets
  // and as "TRUE" for text.
  LONG b = LONG(v);
  return ConvertTaggedValue(&b, DB_TYPE_BOOL, out, valueType);
}

// The ID is the one property that can be set here. The conversion goes into a local first, so a
// failed one leaves m_dwID as it was.
LONG CDbPersist::SetValue(DbTag property, DbTag valueType, const void* in) {
  if (property != DB_PROP_ID) return DB_ERR_NOT_FOUND;
  LONG v = 0;
  if (LONG r = ConvertTaggedValue(in, valueType, &v, DB_TYPE_LONG)) return r;
  m_dwID = DWORD(v);
  return DB_OK;
}

// Pointers convert only to pointers, and text only to text or a boolean. Every numeric source is
// widened to long double and then narrowed to the target; DB_TYPE_EXTENDED values are held in
// memory as plain double.
LONG CDbPersist::ConvertTaggedValue(const void* src, DbTag st, void* dst, DbTag dt) {
  auto isText = [](DbTag t) { return t == DB_TYPE_TEXT || t == DB_TYPE_STRING; };
  auto isReal = [](DbTag t) { return t == DB_TYPE_DOUBLE || t == DB_TYPE_EXTENDED; };
  if (st == DB_TYPE_POINTER || dt == DB_TYPE_POINTER) {
    if (st == dt) {
      *static_cast<void**>(dst) = *static_cast<void* const*>(src);
      return DB_OK;
    }
    return DB_ERR_BAD_CONVERSION;
  }
  if (isText(st)) {
    const char* t = static_cast<const char*>(src);
    if (isText(dt)) {
      strcpy(static_cast<char*>(dst), t);
      return DB_OK;
    }
    if (dt == DB_TYPE_BOOL) {
      // Just these five exact spellings count as true. Any other text, "True" included, gives 0
      // and still answers DB_OK.
      bool b = !strcmp(t, "TRUE") || !strcmp(t, "true") || !strcmp(t, "T") || !strcmp(t, "t") || !strcmp(t, "1");
      *static_cast<LONG*>(dst) = b ? 1 : 0;
      return DB_OK;
    }
    return DB_ERR_BAD_CONVERSION;
  }
  // Numeric sources.
  long double v = 0;
  bool isBool = st == DB_TYPE_BOOL;
  if (st == DB_TYPE_SHORT) v = *static_cast<const SHORT*>(src);
  else if (st == DB_TYPE_LONG) v = *static_cast<const LONG*>(src);
  else if (st == DB_TYPE_FLOAT) v = *static_cast<const float*>(src);
  else if (isReal(st)) v = *static_cast<const double*>(src);
  else if (isBool) v = *static_cast<const LONG*>(src) != 0 ? 1 : 0;
  else return DB_ERR_BAD_CONVERSION;
  // Text is formatted from the source itself, not from v, because the source type picks the form:
  // a float 0.5 becomes "5.000000e-01".
  if (isText(dt)) {
    char* out = static_cast<char*>(dst);
    // Texts receive at most 64 characters, enough for every number form.
    if (st == DB_TYPE_SHORT) snprintf(out, 64, "%d", int(*static_cast<const SHORT*>(src)));
    else if (st == DB_TYPE_LONG) snprintf(out, 64, "%ld", long(*static_cast<const LONG*>(src)));
    else if (st == DB_TYPE_FLOAT) snprintf(out, 64, "%e", double(*static_cast<const float*>(src)));
    else if (st == DB_TYPE_DOUBLE) snprintf(out, 64, "%le", *static_cast<const double*>(src));
    else if (st == DB_TYPE_EXTENDED) snprintf(out, 64, "%Le", (long double)*static_cast<const double*>(src));
    else snprintf(out, 64, "%s", *static_cast<const LONG*>(src) ? "TRUE" : "FALSE");
    return DB_OK;
  }
  // Fractions are cut toward zero and the low bits kept: -2.7 becomes -2, and a LONG of 70000
  // becomes the SHORT 4464.
  if (dt == DB_TYPE_SHORT) *static_cast<SHORT*>(dst) = SHORT(int64_t(v));
  else if (dt == DB_TYPE_LONG) *static_cast<LONG*>(dst) = LONG(int64_t(v));
  else if (dt == DB_TYPE_FLOAT) *static_cast<float*>(dst) = float(v);
  else if (isReal(dt)) *static_cast<double*>(dst) = double(v);
  else if (dt == DB_TYPE_BOOL) *static_cast<LONG*>(dst) = v != 0 ? 1 : 0;
  else return DB_ERR_BAD_CONVERSION;
  return DB_OK;
}

// Besides loading the base part, this resets the object's life in memory to clean with one
// reference. A caller that reads again into a shared object must put the count back, as Reread
// does.
void CDbPersist::ReadObject(CDbDataStream* stream, DbTag tag) {
  stream->ReadObject(this, tag);
  const bool stamps = !stream->m_pReadFormat || stream->m_pReadFormat->m_bStamps;
  BYTE flags[2];
  // The flag bytes and the stamp in one step where a held chunk holds them
  // (the same bytes as the two reads).
  const BYTE* held = stream->GetStreamType() == DB_STREAM_DISK
                         ? static_cast<CDbDiskFileStream*>(stream)->TakeHeldField(stamps ? 6 : 2)
                         : nullptr;
  // A held field gives the bytes as they lie in the file, so the flag bytes are mapped here;
  // ReadFlagBytes delivers them ready for use.
  if (held) {
    flags[0] = g_dbReversedBits.t[held[0]];
    flags[1] = g_dbReversedBits.t[held[1]];
  } else {
    stream->ReadFlagBytes(flags, 2, tag);
  }
  // The upper 16 bits are not stored, so they keep their value in memory. Flag bytes 0x03 and 0x01
  // give 0x0103 in the lower half.
  m_dwFlags = (m_dwFlags & 0xFFFF0000u) | flags[0] | (DWORD(flags[1]) << 8);
  if (stamps) m_dwStamp = held ? DbLoadBig32(held + 2) : DWORD(stream->ReadLong(tag));
  m_wState = DB_STATE_CLEAN;
  // Commit writes an object while it is marked busy, so stored flags may carry that bit. Left set,
  // it would make Commit and Purge pass over the object.
  m_dwFlags &= ~DWORD(DB_FLAG_TRANSIENT20 | DB_FLAG_BUSY | DB_FLAG_TRANSIENT400 | DB_FLAG_TRANSIENT800);
  m_nRefs = 1;
}

// Field order and the stamp test mirror ReadObject; a change to one needs the same change in the
// other and in GetFileLength.
void CDbPersist::WriteObject(CDbDataStream* stream, DbTag tag) {
  stream->WriteObject(this, tag);
  BYTE flags[2] = {BYTE(m_dwFlags), BYTE(m_dwFlags >> 8)};
  stream->WriteFlagBytes(flags, 2, tag);
  if (!stream->m_pWriteFormat || stream->m_pWriteFormat->m_bStamps) stream->WriteLong(LONG(m_dwStamp), tag);
}

// Release calls this just before it deletes the child. The back link is cleared only if it still
// points here, so a child that has since been given another owner keeps it.
void CDbPersist::ChildReleased(CDbPersist* child) {
  if (child->m_pOwner == this) child->m_pOwner = nullptr;
}

// Answers nonzero when the object's mark changed, which tells the holder to record the new one. A
// rewrite in place answers 0.
int CDbPersist::Commit(CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep) {
  if (IsBusy()) return 0;
  // A clean record is not rewritten unless forced; when compacting it is
  // still offered a hole below it, and written only if it moves.
  if (!m_dwMark || (GetState() == DB_STATE_CLEAN && !force && !relocate)) {
    SetState(DB_STATE_CLEAN);
    return 0;
  }
  // A clean record that no free extent below it can hold stays where it is
  // (the search below would find nothing): a compacting commit costs what
  // it moves and writes, not a search of the free list for every record.
  if (GetState() == DB_STATE_CLEAN && !force &&
      (!g_currentStore || !FreeSpaceCouldHold(LengthIn(g_currentStore->GetWriteFormat()), m_dwMark)))
    return 0;
  // Being busy keeps the object from being purged or committed again while space is searched and
  // written. Nothing here catches exceptions: the entry then stays on the stack until UnwindStacks
  // removes it.
  PushBusy(this);
  BOOL moved = 0;
  if (relocate && g_currentStore) {
    DWORD size = LengthIn(g_currentStore->GetWriteFormat());
    DWORD newMark = FindFreeSpace(size, m_dwMark);
    if (newMark) {
      PushReference(this);
      MoveToMark(newMark);
      PopReference();
      // Without a mark there is nowhere to write. Answering 1 still makes the holder take over the
      // zero mark.
      if (!m_dwMark) {
        SetState(DB_STATE_CLEAN);
        PopBusy();
        return 1;
      }
      moved = 1;
    }
  }
  if (force || GetState() != DB_STATE_CLEAN || moved) {
    // Mode 0 leaves the stamp alone, -1 counts it up, -2 derives it from the clock, and any other
    // value becomes the stamp itself.
    LONG mode = g_currentStore ? g_currentStore->m_lStampMode : 0;
    if (mode == -1) {
      m_dwStamp += 1;
    } else if (mode == -2) {
      // Time is cut to 16-second steps, and the lowest bit tells a repeated commit from the first.
      // At time 1000 the step is 992: an older stamp becomes 992, and one already in 992 to 1007
      // becomes 993.
      DWORD now = DWORD(time(nullptr)) & ~15u;
      m_dwStamp = (now == (m_dwStamp & ~15u)) ? (now | 1u) : now;
    } else if (mode != 0) {
      m_dwStamp = DWORD(mode);
    }
    WriteObject(stream, DB_COMMIT_TAG);
    ++g_dbObjectWrites;
    // Set only after the write has returned, so a changed object whose write throws still counts
    // as changed.
    SetState(DB_STATE_CLEAN);
  }
  PopBusy();
  return moved;
}

// A failed allocation is not passed on as an exception: the caller sees it as a zero mark, and the
// store is told through NoteFailure. An ID the object already has is kept.
void CDbPersist::AllocateSpace() {
  if (!g_currentStore) return;
  DWORD size = LengthIn(g_currentStore->GetWriteFormat());
  DWORD mark = 0;
  try {
    mark = AllocateFileSpace(size);
    SetState(DB_STATE_NEW);
    m_dwMark = mark;
    if (!m_dwID) m_dwID = g_currentStore->NextObjectID();
  } catch (...) {
    // Give back what was taken; the object stays without file space.
    if (mark) {
      // A second failure while giving the space back must not escape, or the mark would not be
      // reset and the store not told.
      try {
        ReleaseFileSpace(mark, size);
      } catch (...) {
      }
    }
    m_dwMark = 0;
    if (g_currentStore) g_currentStore->NoteFailure();
  }
}

// The caller has already obtained the extent at newMark; this one only gives up the old extent.
// Nothing is written here: the dirty state makes Commit write the object at its new place.
void CDbPersist::MoveToMark(DWORD newMark) {
  DWORD old = m_dwMark;
  DWORD size = g_currentStore ? LengthIn(g_currentStore->GetWriteFormat()) : GetFileLength();
  m_dwMark = newMark;
  SetState(DB_STATE_DIRTY);
  DWORD busy = m_dwFlags & DB_FLAG_BUSY;
  // The flag is lifted only while the old extent is released and is restored on both ways out. The
  // busy stack is not touched, so the caller's PopBusy still matches its PushBusy.
  m_dwFlags &= ~DWORD(DB_FLAG_BUSY);
  try {
    ReleaseFileSpace(old, size);
  } catch (...) {
    m_dwFlags |= busy;
    throw;
  }
  m_dwFlags |= busy;
}

// Frees the extent but leaves the object in memory with its ID. The length is taken in the write
// format, the one AllocateSpace sized the extent by.
void CDbPersist::RemoveFromFile() {
  PushBusy(this);
  DWORD size = g_currentStore ? LengthIn(g_currentStore->GetWriteFormat()) : GetFileLength();
  ReleaseFileSpace(m_dwMark, size);
  SetState(DB_STATE_REMOVED);
  m_dwMark = 0;
  PopBusy();
}

BOOL CDbPersist::Reread() {
  if (!m_dwMark || !g_currentStore) return 0;
  // ReadObject sets the count to 1. Without restoring it, also after an exception, the first of
  // several holders to release the object would delete it.
  int refs = m_nRefs;
  SetState(DB_STATE_CLEAN);
  CDbDataStream* s = g_currentStore->GetFileStream(0);
  if (!s) return 0;
  s->SetMark(m_dwMark);
  try {
    ReadObject(s, 0);
  } catch (...) {
    m_nRefs = refs;
    throw;
  }
  m_nRefs = refs;
  return 1;
}

void CDbPersist::SetID(DWORD id) {
  if (m_dwMark && g_currentStore) {
    // The object must leave the store under its old ID and return under the new one. The hold
    // keeps it alive in between, when the store may have dropped its reference.
    DbHold hold(this);
    g_currentStore->RemoveObject(this);
    m_dwID = id;
    g_currentStore->AddObject(this);
  } else {
    m_dwID = id;
  }
}

// Only the listed bits and the ID are taken over; other flags, such as busy, remain this object's
// own.
void CDbPersist::CopyFlags(CDbPersist* other) {
  const DWORD copied = DB_FLAG_LEAF | DB_FLAG_ROOT | DB_FLAG_DELETE_MARK | DB_FLAG_USER1 | DB_FLAG_USER2 | DB_FLAG_USER3;
  m_dwFlags = (m_dwFlags & ~copied) | (other->m_dwFlags & copied);
  m_dwID = other->m_dwID;
  SetState(DB_STATE_DIRTY);
}

DWORD CDbPersist::Relocate(CDbFormatInfo* oldFormat, CDbFormatInfo* newFormat) {
  DbHold hold(this);
  DWORD oldSize = LengthIn(oldFormat), newSize = LengthIn(newFormat);
  // Lengths are compared after rounding, so an object whose extent size is the same in both
  // formats stays put, and 0 tells the caller that nothing moved.
  if (DbRoundUp(oldSize) == DbRoundUp(newSize) || !m_dwMark) return 0;
  ReleaseFileSpace(m_dwMark, oldSize);
  // Cleared before the allocation, so that if that throws the object does not go on pointing at an
  // extent it has given back.
  m_dwMark = 0;
  m_dwMark = AllocateFileSpace(newSize);
  SetState(DB_STATE_DIRTY);
  return m_dwMark;
}

BOOL CDbPersist::CanPurge() { return GetState() == DB_STATE_CLEAN && !IsBusy() && m_nRefs <= 1; }

int CDbPersist::Purge(int64_t& bytesWanted) {
  if (GetState() != DB_STATE_CLEAN || IsBusy() || m_nRefs != 1) return 0;
  // The goal is tested before this object's own bytes are freed. With a pass started at 1,000,000
  // bytes and 65,536 wanted, it is met once use is down to 934,464.
  if (g_dbPurgePassStart - bytesWanted >= g_dbMemoryUsed) bytesWanted = 0;
  // The count is exactly 1 here, so this deletes the object; no member may be touched afterwards.
  Release();
  return 1;
}

void CDbPersist::Release() {
  if (--m_nRefs <= 0) {
    // The owner is told while the child is still whole, so it can drop its pointer before the
    // memory goes.
    if (m_pOwner) m_pOwner->ChildReleased(this);
    delete this;
  }
}

BOOL CDbPersist::CommitChild(CDbPersist* child, CDbDataStream* stream, BOOL force, BOOL relocate, BOOL deep,
                             DWORD* newMark) {
  // The hold keeps the child valid for reading its mark after Commit. Comparing marks also catches
  // a change that Commit's own answer did not report.
  DbHold h(child);
  DWORD before = child->m_dwMark;
  BOOL moved = child->Commit(stream, force, relocate, deep) || child->m_dwMark != before;
  *newMark = child->m_dwMark;
  return moved;
}

int CDbPersist::PushReference(CDbPersist* object) {
  object->AddReference();
  s_refStack.push_back(object);
  return int(s_refStack.size()) - 1;
}

void CDbPersist::PopReference() {
  if (s_refStack.empty()) return;
  CDbPersist* o = s_refStack.back();
  // The entry is taken off before Release, which may delete the object and run code that uses the
  // stack itself.
  s_refStack.pop_back();
  o->Release();
}

// The flag is a single bit, not a count: an object pushed twice stops being busy at the first pop,
// whereas DbBusy puts the earlier state back.
void CDbPersist::PushBusy(CDbPersist* object) {
  object->m_dwFlags |= DB_FLAG_BUSY;
  s_busyStack.push_back(object);
}

void CDbPersist::PopBusy() {
  if (s_busyStack.empty()) return;
  CDbPersist* o = s_busyStack.back();
  s_busyStack.pop_back();
  o->m_dwFlags &= ~DWORD(DB_FLAG_BUSY);
}

// A mark of 0x00020005 means two busy entries and five references. The busy stack goes first
// because PopBusy writes to its objects, which releasing references may delete.
void CDbPersist::PopStacksTo(DWORD mark) {
  size_t busy = mark >> 16, refs = mark & 0xFFFF;
  while (s_busyStack.size() > busy) PopBusy();
  while (s_refStack.size() > refs) PopReference();
}

// Answers from the file's bytes alone, without building an object, so changes not yet written are
// not seen. The test is on the byte as stored, not as ReadObject maps it, and the file stream's
// position moves.
BOOL CDbPersist::IsLeafRecordAt(DWORD mark) {
  if (!g_currentStore) DbThrowFile(6);
  CDbDataStream* s = g_currentStore->GetFileStream(0);
  if (!s) DbThrowFile(6);
  s->SetMark(mark);
  BYTE raw[2];
  s->ReadChunk(raw, 2, 0);
  return (raw[0] & 0x80) != 0;
}
