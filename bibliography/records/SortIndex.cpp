// Style index nodes, keys, key procedures and class registration (see
// SortIndex.h).
#include "bibliography/records/SortIndex.h"

#include <cstring>
#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbStore.h"
#include "objectstore/DbStream.h"

// Keeps the bibliography's sources in two sorted B-trees, one per citation style, and tells the
// kit which classes exist. An entry pairs a source's object ID with a copy of its sort text, so a
// tree can be ordered and searched without loading sources, and the ID leads back to the full
// record. The node methods move entries between file, memory and caller, and the key procedures
// build matching search keys from the same sort texts. Registration ties the trees to the source
// classes, so it has to come before a store uses them.
void DBibSortIndex::ReadObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::ReadObject(stream, tag);
  // The bound is m_nCount as the base read leaves it, so the base call must stay first.
  for (int i = 0; i < m_nCount; ++i) {
    E(i)->id = DWORD(stream->ReadLong(BIB_INDEX_STREAM_TAG));
    stream->ReadPString(E(i)->text, BIB_SORT_TEXT_FIELD, BIB_INDEX_STREAM_TAG);
  }
}

// Writes ID, then text, the order ReadObject expects. Only the m_nCount entries in use are
// written, though GetFileLength counts room for all 32, 32 * 260 = 8320 bytes beyond the node
// base.
void DBibSortIndex::WriteObject(CDbDataStream* stream, DbTag tag) {
  CDbTreeNode::WriteObject(stream, tag);
  for (int i = 0; i < m_nCount; ++i) {
    stream->WriteLong(LONG(E(i)->id), BIB_INDEX_STREAM_TAG);
    stream->WritePString(E(i)->text, BIB_SORT_TEXT_FIELD, BIB_INDEX_STREAM_TAG);
  }
}

LONG DBibSortIndex::GetEntryValue(int position, DbTag property, DbTag valueType, void* out) {
  if (property == DB_PROP_ID) {
    LONG id = LONG(E(position)->id);
    return ConvertTaggedValue(&id, DB_TYPE_LONG, out, valueType);
  }
  // A node answers only for its own style's tag; an MLA node asked for the APA sort text passes
  // the request to the base class.
  if (property == GetSortTag()) return ConvertTaggedValue(E(position)->text, DB_TYPE_TEXT, out, valueType);
  return CDbTreeNode::GetEntryValue(position, property, valueType, out);
}

CDbPersist* DBibSortIndex::GetEntryObject(int position) {
  if (!g_currentStore) return nullptr;
  // The entry holds no class, so the search relies on g_currentOwnerClassId matching the tree
  // being walked.
  return g_currentStore->FindEntryRecord(g_currentOwnerClassId, E(position)->id);
}

CDbTreeNode* DBibSortIndex::InsertObject(int position, CDbPersist* object) {
  EntryData e = {};
  e.id = object->m_dwID;
  CHeapString text;
  GetSortText(static_cast<DBibWorkCited*>(object), text);
  // At most 255 characters are copied into the zeroed entry, so the last byte stays a terminator.
  // A 300-character title without authors is kept as a blank and its first 254 characters.
  strncpy(e.text, text.GetText(), BIB_SORT_TEXT_FIELD - 1);
  DbClassIdScope scope(GetClassID());
  return InsertEntry(position, &e);
}

// Scans this node only, by ID, because entries are ordered by text; -1 says nothing about other
// nodes of the tree.
int DBibSortIndex::FindEntryOfObject(CDbPersist* object) {
  for (int i = 0; i < m_nCount; ++i) {
    if (E(i)->id == object->m_dwID) return i;
  }
  return -1;
}

CDbPersist* DBibMLAIndex::New() { return new DBibMLAIndex; }
CDbPersist* DBibAPAIndex::New() { return new DBibAPAIndex; }

static void FillKey(CDbKeyList& list, DbTag tag, const char* text, DWORD id) {
  // The text goes in first because it decides the order; the ID only separates sources with equal
  // texts.
  list.InsertKey(new CDbTextKey(tag, text));
  list.InsertKey(new CDbObjectIdKey(id));
}

CBibMLAKey::CBibMLAKey(const char* sortText, DWORD id) { FillKey(*this, BIB_MLA_SORT_TAG, sortText, id); }
CBibAPAKey::CBibAPAKey(const char* sortText, DWORD id) { FillKey(*this, BIB_APA_SORT_TAG, sortText, id); }

template <class Key>
static void* MakeIndexKey(DWORD request, void* objectOrKey, LONG extra, DbTag tag, bool mla) {
  if (request == KEY_REQUEST_BUILD) {
    auto* record = static_cast<DBibWorkCited*>(static_cast<CDbPersist*>(objectOrKey));
    CHeapString text;
    if (mla) {
      record->GetMLASortKey(text);
    } else {
      record->GetAPASortKey(text);
    }
    return new Key(text.GetText(), record->m_dwID);  // the text key cuts it to 255 characters
  }
  if (request == KEY_REQUEST_CAN_SERVE) {
    auto* key = static_cast<CDbKey*>(objectOrKey);
    // The result here is a plain yes, not an address, and must not be dereferenced. A null key
    // asks for no particular order, so either index can serve it.
    if (!key || key->m_tag == tag) return reinterpret_cast<void*>(1);
    return reinterpret_cast<void*>(PickIndexableKey(request, key, extra));
  }
  return nullptr;
}

void* MakeMLAIndexKey(DWORD request, void* objectOrKey, LONG extra) {
  return MakeIndexKey<CBibMLAKey>(request, objectOrKey, extra, BIB_MLA_SORT_TAG, true);
}

void* MakeAPAIndexKey(DWORD request, void* objectOrKey, LONG extra) {
  return MakeIndexKey<CBibAPAKey>(request, objectOrKey, extra, BIB_APA_SORT_TAG, false);
}

void RegisterBibliographyClasses() {
  struct Row {
    DWORD id;
    DWORD parent;
    const char* name;
    DbFactory factory;
  };
  // Each parent is registered before its children, the base class just ahead of this loop; a new
  // row belongs below its parent's.
  static const Row sources[] = {
      {BIB_CLASS_PUBLISHED_WORK, BIB_CLASS_WORK_CITED, "DBibPublishedWork", DBibPublishedWork::New},
      {BIB_CLASS_LETTER, BIB_CLASS_WORK_CITED, "DBibLetter", DBibLetter::New},
      {BIB_CLASS_NON_PERIODICAL, BIB_CLASS_PUBLISHED_WORK, "DBibNonPeriodical", DBibNonPeriodical::New},
      {BIB_CLASS_PART_OF_BOOK, BIB_CLASS_NON_PERIODICAL, "DBibPartOfBook", DBibPartOfBook::New},
      {BIB_CLASS_BOOK, BIB_CLASS_NON_PERIODICAL, "DBibBook", DBibBook::New},
      {BIB_CLASS_AUDIO_RECORDING, BIB_CLASS_NON_PERIODICAL, "DBibAudioRecording", DBibAudioRecording::New},
      {BIB_CLASS_FILM, BIB_CLASS_NON_PERIODICAL, "DBibFilm", DBibFilm::New},
      {BIB_CLASS_SOFTWARE, BIB_CLASS_NON_PERIODICAL, "DBibSoftware", DBibSoftware::New},
      {BIB_CLASS_TV_RADIO, BIB_CLASS_NON_PERIODICAL, "DBibTVRadio", DBibTVRadio::New},
      {BIB_CLASS_REFERENCE_ARTICLE, BIB_CLASS_PART_OF_BOOK, "DBibReferenceArticle", DBibReferenceArticle::New},
      {BIB_CLASS_PERIODICAL, BIB_CLASS_PUBLISHED_WORK, "DBibPeriodical", DBibPeriodical::New},
      {BIB_CLASS_JOURNAL, BIB_CLASS_PERIODICAL, "DBibJournal", DBibJournal::New},
      {BIB_CLASS_NEWSPAPER, BIB_CLASS_PERIODICAL, "DBibNewspaper", DBibNewspaper::New},
      {BIB_CLASS_MAGAZINE, BIB_CLASS_PERIODICAL, "DBibMagazine", DBibMagazine::New},
      {BIB_CLASS_ONLINE_SOURCE, BIB_CLASS_PERIODICAL, "DBibOnlineSource", DBibOnlineSource::New},
      {BIB_CLASS_OTHER, BIB_CLASS_WORK_CITED, "DBibOther", DBibOther::New},
  };
  // The registry records live until the kit deletes its registry at exit.
  new CDbClassInfo(BIB_CLASS_MLA_INDEX, 0, "DBibMLAIndex", DBibMLAIndex::New, MakeMLAIndexKey);
  new CDbClassInfo(BIB_CLASS_APA_INDEX, 0, "DBibAPAIndex", DBibAPAIndex::New, MakeAPAIndexKey);
  CDbClassInfo* base = new CDbClassInfo(BIB_CLASS_WORK_CITED, DB_CLASS_PERSIST, "DBibWorkCited", DBibWorkCited::New, nullptr);
  base->AddIndex(BIB_CLASS_MLA_INDEX, 0);
  base->AddIndex(BIB_CLASS_APA_INDEX, 0);
  for (const Row& row : sources) {
    CDbClassInfo* info = new CDbClassInfo(row.id, row.parent, row.name, row.factory, nullptr);
    // Naming the base class as owner puts every kind of source into the same two trees, so one
    // walk yields books and letters together. MLA is added before APA on each class, which keeps
    // their slot numbers alike.
    info->AddIndex(BIB_CLASS_MLA_INDEX, BIB_CLASS_WORK_CITED);
    info->AddIndex(BIB_CLASS_APA_INDEX, BIB_CLASS_WORK_CITED);
  }
}
