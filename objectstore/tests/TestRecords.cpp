// Record classes for the kit's tests (see TestRecords.h).
#include "objectstore/tests/TestRecords.h"

#include <cstring>
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"

// Keeps a record's title and author in one blob and orders such records in an index by title.
// Writing packs both strings into the blob and reading unpacks them, so the strings are the
// working copy. The index copies id and title into its entries and goes back to the record through
// the current store. RegisterTestClasses joins the factories, the key procedure and the index.
TestRecord::TestRecord() : m_blob(this, 0) {}
TestRecord::~TestRecord() {}

void TestRecord::ReadObject(CDbDataStream* stream, DbTag tag) {
  CDbPersist::ReadObject(stream, tag);
  m_blob.ReadObject(stream);
  const BYTE* d = m_blob.PeekData();
  DWORD n = m_blob.GetLength();
  m_title.clear();
  m_author.clear();
  if (d) {
    // title NUL author NUL; a block cut short stops at its end. Each text is
    // built whole and moved in (one allocation and copy, without assign's
    // general replacing steps).
    const BYTE* end = d + n;
    // For the six bytes "Ab", NUL, "Cd", NUL, titleEnd is d + 2 and the author runs from d + 3 up
    // to d + 5. With "Ab" alone memchr finds nothing, titleEnd equals end and the author stays
    // empty.
    const BYTE* t = static_cast<const BYTE*>(memchr(d, 0, n));
    const BYTE* titleEnd = t ? t : end;
    m_title = std::string(reinterpret_cast<const char*>(d), size_t(titleEnd - d));
    if (titleEnd < end) {
      const BYTE* a = titleEnd + 1;
      const BYTE* z = static_cast<const BYTE*>(memchr(a, 0, size_t(end - a)));
      m_author = std::string(reinterpret_cast<const char*>(a), size_t((z ? z : end) - a));
    }
  }
  int64_t none = 0;
  // This must follow the copies above, because d points into the blob's data. Purge takes its
  // count by reference, hence the local zero.
  m_blob.Purge(none);
}

void TestRecord::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbPersist::WriteObject(stream, tag);
  // The 2 counts both terminators: "Ab" and "Cd" need 6 bytes. Neither string may contain a NUL,
  // since ReadObject splits at the first one.
  DWORD n = DWORD(m_title.size() + m_author.size() + 2);
  BYTE* d = static_cast<BYTE*>(AllocateHeapWithinBudget(n));
  memcpy(d, m_title.c_str(), m_title.size() + 1);
  memcpy(d + m_title.size() + 1, m_author.c_str(), m_author.size() + 1);
  // The block goes to the blob before the blob is written, and is not freed here.
  m_blob.SetData(d, n);
  m_blob.WriteObject(stream, tag);
  int64_t none = 0;
  m_blob.Purge(none);
}

void TestRecord::AllocateSpace() {
  CDbPersist::AllocateSpace();
  m_blob.AllocateSpace();
}

void TestRecord::RemoveFromFile() {
  m_blob.ReleaseSpace();
  CDbPersist::RemoveFromFile();
}

// Asking has an effect: the blob is itself purged with a count of zero, and its refusal ends the
// test before the base class is asked.
BOOL TestRecord::CanPurge() {
  int64_t none = 0;
  return m_blob.Purge(none) && CDbPersist::CanPurge();
}

// The blob goes first and the base class receives the same count, as the blob left it. A blob that
// refuses makes the result 0 and leaves the base part alone.
int TestRecord::Purge(int64_t& bytesWanted) {
  if (!m_blob.Purge(bytesWanted)) return 0;
  return CDbPersist::Purge(bytesWanted);
}

void TestSortIndex::ReadObject(CDbDataStream* stream, DbTag tag) {
  // The base class reads first because the loop depends on m_nCount. Id and text must then come in
  // the order WriteObject puts them, with 256 matching the size of the text array.
  CDbTreeNode::ReadObject(stream, tag);
  for (int i = 0; i < m_nCount; ++i) {
    E(i)->id = DWORD(stream->ReadLong(tag));
    stream->ReadPString(E(i)->text, 256, tag);
  }
}

void TestSortIndex::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::WriteObject(stream, tag);
  for (int i = 0; i < m_nCount; ++i) {
    stream->WriteLong(LONG(E(i)->id), tag);
    stream->WritePString(E(i)->text, 256, tag);
  }
}

LONG TestSortIndex::GetEntryValue(int position, DbTag property, DbTag valueType, void* out) {
  if (property == DB_PROP_ID) {
    // The id is copied into a LONG so that the address passed on matches DB_TYPE_LONG.
    LONG id = LONG(E(position)->id);
    return ConvertTaggedValue(&id, DB_TYPE_LONG, out, valueType);
  }
  if (property == TEST_SORT_TAG) return ConvertTaggedValue(E(position)->text, DB_TYPE_TEXT, out, valueType);
  return CDbTreeNode::GetEntryValue(position, property, valueType, out);
}

const char* TestSortIndex::GetEntryText(int position, DbTag property) {
  return property == TEST_SORT_TAG ? E(position)->text : nullptr;
}

// An entry holds just an id, so g_currentStore and g_currentOwnerClassId must already name the
// store and record class to search.
CDbPersist* TestSortIndex::GetEntryObject(int position) {
  return g_currentStore->FindEntryRecord(g_currentOwnerClassId, E(position)->id);
}

CDbTreeNode* TestSortIndex::InsertObject(int position, CDbPersist* object) {
  EntryData e = {};
  e.id = object->m_dwID;
  // The cast requires a TestRecord. Copying at most 255 characters into the zeroed entry keeps the
  // last byte NUL, so a title of 300 characters is indexed by its first 255.
  strncpy(e.text, static_cast<TestRecord*>(object)->m_title.c_str(), 255);
  DbClassIdScope scope(GetClassID());
  return InsertEntry(position, &e);
}

static void* SortKeyProc(DWORD request, void* objectOrKey, LONG extra) {
  if (request == KEY_REQUEST_BUILD) {
    auto* r = static_cast<TestRecord*>(objectOrKey);
    auto* k = new CDbKeyList;
    k->InsertKey(new CDbTextKey(TEST_SORT_TAG, r->m_title.c_str()));
    // The id comes second to give records with equal titles a definite order, which the tree
    // checker also demands.
    k->InsertKey(new CDbObjectIdKey(r->m_dwID));
    return k;
  }
  if (request == KEY_REQUEST_CAN_SERVE) {
    auto* key = static_cast<CDbKey*>(objectOrKey);
    // A null key or a title key gets a nonzero answer at once; a key with another tag is left to
    // PickIndexableKey.
    if (!key || key->m_tag == TEST_SORT_TAG) return reinterpret_cast<void*>(1);
    return reinterpret_cast<void*>(PickIndexableKey(request, key, extra));
  }
  return nullptr;
}

static CDbPersist* NewIndex() { return new TestSortIndex; }
static CDbPersist* NewBase() { return new TestRecord; }
static CDbPersist* NewBook() { return new TestBook; }
static CDbPersist* NewJournal() { return new TestJournal; }

void RegisterTestClasses() {
  new CDbClassInfo(TEST_CLASS_INDEX, 0, "TestSortIndex", NewIndex, SortKeyProc);
  CDbClassInfo* base = new CDbClassInfo(TEST_CLASS_BASE, DB_CLASS_PERSIST, "TestRecord", NewBase, nullptr);
  // The base class passes 0 here, while its subclasses pass TEST_CLASS_BASE, so that their titles
  // share its tree.
  base->AddIndex(TEST_CLASS_INDEX, 0);
  (new CDbClassInfo(TEST_CLASS_BOOK, TEST_CLASS_BASE, "TestBook", NewBook, nullptr))->AddIndex(TEST_CLASS_INDEX, TEST_CLASS_BASE);
  (new CDbClassInfo(TEST_CLASS_JOURNAL, TEST_CLASS_BASE, "TestJournal", NewJournal, nullptr))->AddIndex(TEST_CLASS_INDEX, TEST_CLASS_BASE);
}
