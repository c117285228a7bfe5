// A bibliography file holding sources of every kind: created, reopened and
// walked in MLA and in APA order through the two style indexes, which hold
// every source exactly once; changed and removed sources leave the other
// sources' index entries alone.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include "bibliography/records/tests/BibTestSupport.h"
#include "objectstore/DbClassInfo.h"
#include "objectstore/DbClassList.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbStore.h"

namespace {

std::vector<RecordPtr> EveryKind() {
  std::vector<RecordPtr> out;
  BibNameList smith = Names({{"Smith", "John"}});
  BibNameList doe = Names({{"Doe", "Jane"}});
  BibNameList adams = Names({{"Adams", "Ann"}, {"Baker", "Bo"}});
  out.emplace_back(new DBibBook(S("The Raven"), &smith, nullptr, S("1845")));
  out.emplace_back(new DBibPartOfBook(S("Preface"), &doe, nullptr, S("1990")));
  out.emplace_back(new DBibReferenceArticle(S("Tides"), nullptr, S("1995")));
  out.emplace_back(new DBibSoftware(S("Word Helper"), nullptr, nullptr, S("1994")));
  out.emplace_back(new DBibJournal(S("A Study"), &adams, S("1993")));
  out.emplace_back(new DBibMagazine(S("An Apple a Day"), &doe, S("1996")));
  out.emplace_back(new DBibNewspaper(S("Storm Hits"), nullptr, S("1997")));
  out.emplace_back(new DBibOnlineSource(S("Reading Online"), &smith, S("1998")));
  out.emplace_back(new DBibAudioRecording(S("Winter Songs"), &doe, nullptr, S("1980")));
  BibContributorList director = Contributors({{"Lane", "Lou", BIB_ROLE_DIRECTOR}});
  out.emplace_back(new DBibFilm(S("Northern Lights"), nullptr, nullptr, S("1970"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, &director));
  out.emplace_back(new DBibTVRadio(S("River City"), nullptr, S("1995"), nullptr, nullptr, nullptr, nullptr, nullptr, S("The Pilot")));
  out.emplace_back(new DBibLetter(S("Your Proposal"), &smith, S("1999")));
  out.emplace_back(new DBibOther(S("Zebra notes")));
  std::string longTitle(300, 'x');
  out.emplace_back(new DBibBook(S(longTitle.c_str())));
  return out;
}

struct Walked {
  std::vector<DWORD> ids;
  std::vector<std::string> entryTexts;
};

Walked Walk(CDbStore& store, DbTag tag, BOOL forward = 1) {
  Walked w;
  CDbTextKey key(tag, "");
  std::unique_ptr<CDbClassCursor> cursor(store.NewCursor(BIB_CLASS_WORK_CITED, &key, 1, forward));
  for (CDbPersist* o = cursor->CurrentObject(); o; o = cursor->Next()) {
    w.ids.push_back(o->GetID());
    char text[256] = {};
    if (cursor->GetNode()) cursor->GetNode()->GetEntryValue(cursor->GetPosition(), tag, DB_TYPE_TEXT, text);
    w.entryTexts.push_back(text);
  }
  return w;
}

// The order the index must give: by sort text (cut to 255), then by ID.
std::vector<DWORD> ExpectedOrder(CDbStore& store, const std::vector<DWORD>& ids, bool mla) {
  std::vector<std::pair<std::string, DWORD>> keys;
  for (DWORD id : ids) {
    CDbObjectIdKey k(id);
    auto* r = static_cast<DBibWorkCited*>(store.FindObject(BIB_CLASS_WORK_CITED, &k, 1, nullptr, nullptr, nullptr));
    EXPECT_NE(r, nullptr);
    if (!r) continue;
    CHeapString s;
    if (mla) {
      r->GetMLASortKey(s);
    } else {
      r->GetAPASortKey(s);
    }
    keys.emplace_back(std::string(s.GetText()).substr(0, 255), id);
    r->Release();
  }
  std::sort(keys.begin(), keys.end());
  std::vector<DWORD> order;
  for (auto& k : keys) order.push_back(k.second);
  return order;
}

void ExpectEachOnce(const Walked& w, const std::vector<DWORD>& ids) {
  std::multiset<DWORD> seen(w.ids.begin(), w.ids.end());
  EXPECT_EQ(seen.size(), ids.size());
  for (DWORD id : ids) EXPECT_EQ(seen.count(id), 1u) << "source " << id;
}

class BibliographyFile : public BibKitTest {
 protected:
  std::vector<DWORD> Create(const char* path) {
    CDbStore store;
    EXPECT_TRUE(store.SetPathName(path));
    store.Create();
    store.Open(RW);
    std::vector<DWORD> ids;
    for (RecordPtr& r : EveryKind()) {
      DBibWorkCited* record = r.release();
      store.AddObject(record);
      ids.push_back(record->GetID());
      record->Release();
    }
    store.Commit(0);
    EXPECT_EQ(store.GetStatus(), DB_STATUS_OK);
    return ids;
  }
};
}  // namespace

TEST_F(BibliographyFile, ReopenedFileWalksEverySourceOnceInEachStyleOrder) {
  std::vector<DWORD> ids = Create("C:\\ALL.BIB");
  CDbStore store;
  store.SetPathName("C:\\ALL.BIB");
  store.Open(RW);
  EXPECT_EQ(store.CountObjects(BIB_CLASS_WORK_CITED, 1), LONG(ids.size()));
  for (bool mla : {true, false}) {
    DbTag tag = mla ? BIB_MLA_SORT_TAG : BIB_APA_SORT_TAG;
    Walked w = Walk(store, tag);
    ExpectEachOnce(w, ids);
    EXPECT_EQ(w.ids, ExpectedOrder(store, ids, mla)) << (mla ? "MLA" : "APA");
    Walked back = Walk(store, tag, 0);
    std::reverse(back.ids.begin(), back.ids.end());
    EXPECT_EQ(back.ids, w.ids);
    for (const std::string& t : w.entryTexts) EXPECT_LE(t.size(), 255u);
  }
  // A sort text longer than 255 characters is stored cut, its length byte 255.
  std::vector<BYTE> file = fs.GetFile("C:\\ALL.BIB");
  std::string text = " " + std::string(254, 'x');
  auto hit = std::search(file.begin(), file.end(), text.begin(), text.end());
  ASSERT_NE(hit, file.end());
  EXPECT_EQ(int(hit[-1]), 255);
  // The MLA order by hand for a few neighbours: blanks sort before letters.
  Walked mla = Walk(store, BIB_MLA_SORT_TAG);
  EXPECT_EQ(mla.entryTexts.front(), " adams ann baker bo  study");
  EXPECT_EQ(mla.entryTexts[1], " doe jane  apple a day");
  EXPECT_TRUE(std::find(mla.entryTexts.begin(), mla.entryTexts.end(), " " + std::string(254, 'x')) != mla.entryTexts.end());
  EXPECT_TRUE(std::find(mla.entryTexts.begin(), mla.entryTexts.end(), " pilot river city ") != mla.entryTexts.end());
}

TEST_F(BibliographyFile, ChangedSourceIsReindexedAndRemovalNeverTakesAnotherSourcesEntry) {
  std::vector<DWORD> ids = Create("C:\\EDIT.BIB");
  DWORD changed = ids[0], removed = ids[1];
  {
    CDbStore store;
    store.SetPathName("C:\\EDIT.BIB");
    store.Open(RW);
    // A changed sort key: out of the indexes and in again.
    CDbObjectIdKey k(changed);
    auto* r = static_cast<DBibWorkCited*>(store.FindObject(BIB_CLASS_WORK_CITED, &k, 1, nullptr, nullptr, nullptr));
    ASSERT_NE(r, nullptr);
    store.RemoveObject(r);
    r->SetTitle(S("Aardvark"));
    store.AddObject(r);
    r->Release();
    // A stale sort text: the title changes to another source's exact title
    // and the record is removed without being reindexed first.
    CDbObjectIdKey k2(removed);
    r = static_cast<DBibWorkCited*>(store.FindObject(BIB_CLASS_WORK_CITED, &k2, 1, nullptr, nullptr, nullptr));
    ASSERT_NE(r, nullptr);
    r->SetTitle(S("Tides"));
    r->SetAuthors(nullptr);
    store.RemoveObject(r);
    r->Release();
    store.Commit(0);
    ASSERT_EQ(store.GetStatus(), DB_STATUS_OK);
  }
  CDbStore store;
  store.SetPathName("C:\\EDIT.BIB");
  store.Open(RW);
  std::vector<DWORD> left;
  for (DWORD id : ids) {
    if (id != removed) left.push_back(id);
  }
  for (bool mla : {true, false}) {
    Walked w = Walk(store, mla ? BIB_MLA_SORT_TAG : BIB_APA_SORT_TAG);
    ExpectEachOnce(w, left);
    EXPECT_EQ(w.ids, ExpectedOrder(store, left, mla));
  }
  std::vector<std::string> texts = Walk(store, BIB_MLA_SORT_TAG).entryTexts;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), " smith john  aardvark"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), " smith john  raven"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), " tides"), 1);
}

TEST_F(BibliographyFile, IndexNodesKeepTheirFullSizeAndEntryLayout) {
  DBibMLAIndex node;
  EXPECT_EQ(node.GetEntrySize(), 260);
  EXPECT_EQ(node.GetFileLength(), CDbTreeNode::NodeBaseLength() + 32u * 260u);
  EXPECT_EQ(node.GetClassID(), 26u);
  DBibAPAIndex apa;
  EXPECT_EQ(apa.GetClassID(), 27u);
  EXPECT_EQ(apa.GetFileLength(), node.GetFileLength());
}

TEST_F(BibliographyFile, KeyProceduresBuildCutKeysAndServeTheirOwnTag) {
  std::string longTitle(300, 'y');
  DBibBook book(S(longTitle.c_str()));
  book.m_dwID = 7;
  std::unique_ptr<CDbKeyList> key(static_cast<CDbKeyList*>(MakeMLAIndexKey(KEY_REQUEST_BUILD, &book, 0)));
  ASSERT_EQ(key->GetCount(), 2);
  auto* text = static_cast<CDbTextKey*>(key->GetKeyAt(0));
  EXPECT_EQ(text->m_tag, BIB_MLA_SORT_TAG);
  EXPECT_EQ(strlen(text->m_szText), 255u);
  EXPECT_EQ(static_cast<CDbObjectIdKey*>(key->GetKeyAt(1))->m_dwValue, 7u);

  CDbTextKey mlaKey(BIB_MLA_SORT_TAG, "");
  EXPECT_EQ(MakeMLAIndexKey(KEY_REQUEST_CAN_SERVE, nullptr, 0), reinterpret_cast<void*>(1));
  EXPECT_EQ(MakeMLAIndexKey(KEY_REQUEST_CAN_SERVE, &mlaKey, 0), reinterpret_cast<void*>(1));
  EXPECT_EQ(MakeAPAIndexKey(KEY_REQUEST_CAN_SERVE, &mlaKey, 0), nullptr);
  EXPECT_EQ(MakeAPAIndexKey(12345, nullptr, 0), nullptr);
}

TEST_F(BibliographyFile, RegistrationGivesEverySourceClassTheSharedStyleIndexes) {
  struct Row {
    DWORD id;
    DWORD parent;
    const char* name;
  } rows[] = {
      {26, 0, "DBibMLAIndex"},       {27, 0, "DBibAPAIndex"},        {28, 1, "DBibWorkCited"},       {29, 28, "DBibPublishedWork"},
      {44, 28, "DBibLetter"},        {30, 29, "DBibNonPeriodical"},  {33, 30, "DBibPartOfBook"},     {32, 30, "DBibBook"},
      {36, 30, "DBibAudioRecording"}, {37, 30, "DBibFilm"},          {35, 30, "DBibSoftware"},       {41, 30, "DBibTVRadio"},
      {34, 33, "DBibReferenceArticle"}, {31, 29, "DBibPeriodical"},  {38, 31, "DBibJournal"},        {40, 31, "DBibNewspaper"},
      {39, 31, "DBibMagazine"},      {46, 31, "DBibOnlineSource"},   {45, 28, "DBibOther"},
  };
  for (const Row& row : rows) {
    CDbClassInfo* info = CDbClassInfo::GetClassInfo(row.id);
    ASSERT_NE(info, nullptr) << row.name;
    EXPECT_TRUE(info->IsRegistered()) << row.name;
    EXPECT_STREQ(info->GetName(), row.name);
    EXPECT_EQ(info->GetParentId(0), row.parent) << row.name;
    CDbPersist* made = info->m_pFactory();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassID(), row.id) << row.name;
    if (row.id >= BIB_CLASS_WORK_CITED) {
      EXPECT_TRUE(static_cast<DBibWorkCited*>(made)->IsSelected()) << row.name;
      DWORD owner = BIB_CLASS_WORK_CITED;
      // Slot 0 is the kit's own index on object ID.
      ASSERT_EQ(info->m_nIndexCount, 3) << row.name;
      EXPECT_EQ(info->m_slots[1].indexClassId, DWORD(BIB_CLASS_MLA_INDEX));
      EXPECT_EQ(info->m_slots[1].ownerClassId, owner);
      EXPECT_EQ(info->m_slots[2].indexClassId, DWORD(BIB_CLASS_APA_INDEX));
      EXPECT_EQ(info->m_slots[2].ownerClassId, owner);
    } else {
      EXPECT_EQ(info->m_nIndexCount, 0) << row.name;
      EXPECT_NE(info->m_pKeyProc, nullptr);
    }
    delete made;
  }
}

namespace {
// File offset of a class's entry in the class list, found through the kit.
size_t ClassEntryOffset(CDbStore& store, DWORD cls) {
  CDbStore::SetCurrentStore(&store);
  CDbClass* leaf = nullptr;
  int pos = 0;
  if (!FindClassEntry(cls, &leaf, &pos)) return 0;
  size_t at = leaf->m_dwMark + 8;
  for (int i = 0; i < pos; ++i) at += 19 + 12 * size_t(leaf->E(i)->indexCount);
  return at;
}
DWORD GetLong(const std::vector<BYTE>& b, size_t at) {
  return DWORD(b.at(at)) << 24 | DWORD(b.at(at + 1)) << 16 | DWORD(b.at(at + 2)) << 8 | b.at(at + 3);
}
void PutLong(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b.at(at + size_t(i)) = BYTE(v >> (24 - 8 * i));
}
}  // namespace

// A style index tree hung where a class's index on object ID belongs: its
// entries look their sources up by ID, which led straight back into the
// same tree until the stack ran out. Such a file is refused; so are slots
// naming trees of the wrong kind. Nothing is ever written to it.
TEST_F(BibliographyFile, StyleIndexInTheWrongSlotIsRefusedNotFollowedForever) {
  Create("C:\\DMG.BIB");
  const std::vector<BYTE> good = fs.GetFile("C:\\DMG.BIB");
  size_t book = 0, base = 0;
  {
    CDbStore store;
    store.SetPathName("C:\\DMG.BIB");
    store.Open(RW);
    book = ClassEntryOffset(store, BIB_CLASS_BOOK);
    base = ClassEntryOffset(store, BIB_CLASS_WORK_CITED);
  }
  ASSERT_NE(book, 0u);
  ASSERT_NE(base, 0u);
  ASSERT_EQ(GetLong(good, book + 3), DWORD(BIB_CLASS_BOOK));
  const DWORD mlaRoot = GetLong(good, base + 19 + 12 + 4);
  ASSERT_NE(mlaRoot, 0u);
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
  };
  const Case cases[] = {
      {"MLA tree under the books' ID index slot",
       [&](std::vector<BYTE>& b) {
         PutLong(b, book + 19, BIB_CLASS_MLA_INDEX);
         PutLong(b, book + 19 + 4, mlaRoot);
         PutLong(b, base + 19 + 12 + 4, 0);
       }},
      {"books' ID index slot naming the APA index", [&](std::vector<BYTE>& b) { PutLong(b, book + 19, BIB_CLASS_APA_INDEX); }},
      {"MLA slot naming the index on object ID", [&](std::vector<BYTE>& b) { PutLong(b, base + 19 + 12, DB_CLASS_IDINDEX); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bad = good;
    c.damage(bad);
    fs.PutFile("C:\\BAD.BIB", bad);
    CDbStore store;
    store.SetPathName("C:\\BAD.BIB");
    bool opened = true;
    try {
      store.Open(RW);
    } catch (const CDbException&) {
      opened = false;
    }
    if (opened) {
      // Used all the same: the walk and the look-ups end, and a store that
      // found the damage is read-only.
      for (DbTag tag : {BIB_MLA_SORT_TAG, BIB_APA_SORT_TAG}) Walk(store, tag);
      for (DWORD id = 1; id < 20; ++id) {
        CDbObjectIdKey k(id);
        if (CDbPersist* o = store.FindObject(BIB_CLASS_WORK_CITED, &k, 1, nullptr, nullptr, nullptr)) o->Release();
      }
      EXPECT_TRUE(store.IsReadOnly());
      store.Commit(1);
      store.Close(0);
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(fs.GetFile("C:\\BAD.BIB"), bad);
  }
}

namespace {
// Titles in an order unrelated to their sort order, some of them equal, so
// that both style indexes split leaves in their middle as well as at their
// ends.
std::string ManyTitle(int i) {
  unsigned v = unsigned(i) * 2654435761u;
  char buf[48];
  snprintf(buf, sizeof buf, "Title %08x %d", v % 7919u == 0 ? 0u : v, i % 3);
  return buf;
}
}  // namespace

// Large bibliographies: every tree the store writes reopens, walks in both
// style orders and passes the structure check, however deep it grows.
// Removing most sources of a stretch leaves interior nodes with a single
// child, which their parents then take in their place, so that leaves lie
// at different depths.
TEST_F(BibliographyFile, ManySourcesAreWrittenReopenedAndWalkedInSortOrder) {
  for (int count : {5000, 20000}) {
    SCOPED_TRACE(count);
    const char* path = "C:\\MANY.BIB";
    std::vector<DWORD> ids;
    {
      CDbStore store;
      ASSERT_TRUE(store.SetPathName(path));
      store.Create();
      store.Open(RW);
      for (int i = 0; i < count; ++i) {
        std::string title = ManyTitle(i);
        DBibWorkCited* record = new DBibBook(S(title.c_str()));
        store.AddObject(record);
        ids.push_back(record->GetID());
        record->Release();
      }
      store.Commit(0);
      ASSERT_EQ(store.GetStatus(), DB_STATUS_OK);
    }
    // Sessions that each reopen the file, remove a share of the sources and
    // add a few; the file must reopen after every one of them.
    for (int session = 0; session < 3; ++session) {
      SCOPED_TRACE(session);
      CDbStore store;
      store.SetPathName(path);
      store.Open(RW);
      ASSERT_EQ(store.GetStatus(), DB_STATUS_OK);
      ASSERT_FALSE(store.IsReadOnly());
      std::vector<DWORD> kept;
      for (size_t i = 0; i < ids.size(); ++i) {
        // Whole runs of consecutive IDs (the last ones among them), and
        // scattered ones.
        bool remove = session == 0   ? (i % 2048) < 1000
                      : session == 1 ? i + 1000 >= ids.size()
                                     : (i * 2654435761u) % 7 == 2;
        if (!remove) {
          kept.push_back(ids[i]);
          continue;
        }
        CDbObjectIdKey k(ids[i]);
        CDbPersist* r = store.FindObject(BIB_CLASS_WORK_CITED, &k, 1, nullptr, nullptr, nullptr);
        ASSERT_NE(r, nullptr);
        store.RemoveObject(r);
        r->Release();
      }
      for (int i = 0; i < 50; ++i) {
        std::string title = ManyTitle(count + 100 * session + i);
        DBibWorkCited* record = new DBibBook(S(title.c_str()));
        store.AddObject(record);
        kept.push_back(record->GetID());
        record->Release();
      }
      ids = kept;
      store.Commit(0);
      ASSERT_EQ(store.GetStatus(), DB_STATUS_OK);
    }
    CDbStore store;
    store.SetPathName(path);
    store.Open(RW);
    ASSERT_EQ(store.GetStatus(), DB_STATUS_OK);
    EXPECT_FALSE(store.IsReadOnly());
    EXPECT_EQ(store.CountObjects(BIB_CLASS_WORK_CITED, 1), LONG(ids.size()));
    for (bool mla : {true, false}) {
      DbTag tag = mla ? BIB_MLA_SORT_TAG : BIB_APA_SORT_TAG;
      Walked w = Walk(store, tag);
      EXPECT_EQ(w.ids, ExpectedOrder(store, ids, mla)) << (mla ? "MLA" : "APA");
      Walked back = Walk(store, tag, 0);
      std::reverse(back.ids.begin(), back.ids.end());
      EXPECT_EQ(back.ids, w.ids);
    }
    store.Close(0);
    fs.Delete(path);
  }
}

// A save on a nearly full disk, with every number of bytes free from none
// to enough: one that reports failure leaves the file byte for byte as it
// was, with no journal left to play it in later; one that works leaves the
// new sources.
TEST_F(BibliographyFile, ASaveOnANearlyFullDiskKeepsTheOldFileWhenItFails) {
  const std::vector<DWORD> ids = Create("C:\\FULL.BIB");
  const std::vector<BYTE> before = fs.GetFile("C:\\FULL.BIB");
  auto addBooks = [](CDbStore& store) {
    for (int i = 0; i < 40; ++i) {
      std::string title = ManyTitle(i) + std::string(size_t(i * 7), 'w');
      DBibWorkCited* record = new DBibBook(S(title.c_str()));
      store.AddObject(record);
      record->Release();
    }
  };
  size_t needed = 0;
  {
    CDbStore store;
    store.SetPathName("C:\\FULL.BIB");
    store.Open(RW);
    addBooks(store);
    store.Commit(1);
    ASSERT_EQ(store.GetStatus(), DB_STATUS_OK);
    needed = fs.GetFile("C:\\FULL.BIB").size() + fs.GetFile("C:\\FULL.BIB.jnl").size();
  }
  int failures = 0, successes = 0;
  for (size_t disk = before.size(); disk <= needed + 512; disk += 97) {
    SCOPED_TRACE(testing::Message() << "disk of " << disk << " bytes");
    fs.m_names.clear();
    fs.m_durableNames.clear();
    fs.m_nDiskBytes = 0;
    fs.PutFile("C:\\FULL.BIB", before);
    bool ok = false;
    {
      CDbStore store;
      store.SetPathName("C:\\FULL.BIB");
      store.Open(RW);
      addBooks(store);
      fs.m_nDiskBytes = disk;
      store.Commit(1);
      ok = store.GetStatus() == DB_STATUS_OK;
      if (!ok) { EXPECT_TRUE(fs.GetFile("C:\\FULL.BIB") == before); }
    }
    fs.m_nDiskBytes = 0;
    (ok ? successes : failures)++;
    if (!ok) {
      EXPECT_TRUE(fs.GetFile("C:\\FULL.BIB") == before);
      EXPECT_FALSE(fs.Exists("C:\\FULL.BIB.jnl"));
    }
    CDbStore store;
    store.SetPathName("C:\\FULL.BIB");
    store.Open(RW);
    ASSERT_EQ(store.GetStatus(), DB_STATUS_OK);
    EXPECT_EQ(store.CountObjects(BIB_CLASS_WORK_CITED, 1), LONG(ids.size() + (ok ? 40 : 0)));
    EXPECT_EQ(Walk(store, BIB_MLA_SORT_TAG).ids.size(), ids.size() + (ok ? 40 : 0));
  }
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
}
