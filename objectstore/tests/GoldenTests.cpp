// Golden bytes of the file format: the header, each kind of node, class
// entries in the 769, 768 and 512 layouts, records and blobs; files of the
// older layouts open, convert in memory and are written in the new layout
// at the next commit.
#include <cstring>
#include "objectstore/DbCursor.h"
#include "objectstore/tests/TestRecords.h"
#include "objectstore/tests/TestSupport.h"

namespace {
File Slice(const File& b, size_t at, size_t n) { return File(b.begin() + long(at), b.begin() + long(at + n)); }

struct GoldenTest : KitTest {
  void SetUp() override {
    KitTest::SetUp();
    RegisterTestClasses();
  }
  // Two plain objects and one titled record, written in the given layout.
  File Build(const char* path, DWORD version, bool withRecord) {
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path);
    s->Create();
    s->Open(RW);
    s->GetFileStream(0)->m_pWriteFormat = DbGetFormatInfo(version, 0);
    for (int i = 0; i < 2; ++i) {
      CDbPersist* o = new CDbPersist;
      s->AddObject(o);
      o->Release();
    }
    if (withRecord) {
      auto* r = new TestRecord;
      r->m_title = "Tea";
      r->m_author = "Li";
      s->AddObject(r);
      r->Release();
    }
    s->Commit(0);
    EXPECT_EQ(s->GetStatus(), DB_STATUS_OK);
    return fs.GetFile(path);
  }
};
}  // namespace

TEST_F(GoldenTest, HeaderIdIndexLeafRecordAndBlob) {
  File b = Build("C:\\G.DB", DB_VERSION_769, true);
  EXPECT_EQ(Slice(b, 0, 24), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 3, 1}));
  // Class list leaf at 256: classes 1 and 50 (769: slots carry their owner).
  const size_t cl = 256;
  EXPECT_EQ(Slice(b, cl, 8), Bytes({0xD2, 0, 0, 0, 0, 1, 0, 2}));
  const DWORD idRoot = Get(b, cl + 8 + 19 + 4);
  const DWORD sub = Get(b, cl + 8 + 11);
  // Class 1: removal flag, one subclass, one index slot, id, two objects,
  // the subclass list, reserved, then the slot (ID index, root, owner 1).
  EXPECT_EQ(Slice(b, cl + 8, 19 + 12),
            Bytes({0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 2, BYTE(sub >> 24), BYTE(sub >> 16), BYTE(sub >> 8), BYTE(sub), 0, 0,
                   0, 0, 0, 0, 0, 7, BYTE(idRoot >> 24), BYTE(idRoot >> 16), BYTE(idRoot >> 8), BYTE(idRoot), 0, 0, 0,
                   1}));
  // Class 50: its own ID index and its own sort index.
  const size_t e50 = cl + 8 + 31;
  EXPECT_EQ(b[e50 + 2], 2);          // two index slots
  EXPECT_EQ(Get(b, e50 + 3), 50u);   // class id
  EXPECT_EQ(Get(b, e50 + 7), 1u);    // one object
  EXPECT_EQ(Get(b, e50 + 19), 7u);   // ID index class
  EXPECT_EQ(Get(b, e50 + 27), 50u);  // owner
  EXPECT_EQ(Get(b, e50 + 31), 60u);  // sort index class
  EXPECT_EQ(Get(b, e50 + 39), 50u);  // owner
  // Class 1's ID index: a root leaf with objects 1 and 2 (mark, ID).
  EXPECT_EQ(Slice(b, idRoot, 8), Bytes({0xD2, 0, 0, 0, 0, 1, 0, 2}));
  EXPECT_EQ(Get(b, idRoot + 12), 1u);
  EXPECT_EQ(Get(b, idRoot + 20), 2u);
  // A plain record: leaf and root flags (0x43 written busy) and its stamp.
  const DWORD rec1 = Get(b, idRoot + 8);
  EXPECT_EQ(Slice(b, rec1, 6), Bytes({0xC2, 0, 0, 0, 0, 1}));
  // The titled record: base part, then the blob's mark and length; the blob
  // holds the fields.
  const DWORD idRoot50 = Get(b, e50 + 23);
  const DWORD rec3 = Get(b, idRoot50 + 8);
  EXPECT_EQ(Get(b, idRoot50 + 12), 3u);
  EXPECT_EQ(Slice(b, rec3, 6), Bytes({0xC2, 0, 0, 0, 0, 1}));
  const DWORD blob = Get(b, rec3 + 6);
  EXPECT_EQ(Get(b, rec3 + 10), 7u);
  EXPECT_EQ(blob % 8, 0u);
  EXPECT_EQ(Slice(b, blob, 7), Bytes({'T', 'e', 'a', 0, 'L', 'i', 0}));
  // The sort index leaf: one entry of ID and a 256-byte counted string.
  const DWORD sortRoot = Get(b, e50 + 35);
  EXPECT_EQ(Slice(b, sortRoot, 8), Bytes({0xD2, 0, 0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(Get(b, sortRoot + 8), 3u);
  EXPECT_EQ(Slice(b, sortRoot + 12, 5), Bytes({3, 'T', 'e', 'a', 0}));
  // Class 1's subclass list: a root leaf holding 50.
  const DWORD subRoot = Get(b, cl + 8 + 11);
  EXPECT_EQ(Slice(b, subRoot, 12), Bytes({0xD2, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 50}));
}

TEST_F(GoldenTest, InteriorAndFreeListNodes) {
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\N.DB");
  s->Create();
  s->Open(RW);
  for (int i = 0; i < 40; ++i) {
    CDbPersist* o = new CDbPersist;
    s->AddObject(o);
    o->Release();
  }
  CDbObjectIdKey key(3);
  CDbPersist* o = s->FindObject(DB_CLASS_PERSIST, &key, 0, nullptr, nullptr, nullptr);
  s->RemoveObject(o);
  o->Release();
  s->Commit(0);
  File b = fs.GetFile("C:\\N.DB");
  const DWORD root = Get(b, 256 + 8 + 19 + 4);
  // Interior root (node and root flags, no leaf: 0x4A busy -> 52 00), two children.
  EXPECT_EQ(Slice(b, root, 8), Bytes({0x52, 0, 0, 0, 0, 1, 0, 2}));
  const DWORD leaf0 = Get(b, root + 8);
  // A non-root leaf: 0x49 -> 92 00; 31 entries after the removal.
  EXPECT_EQ(Slice(b, leaf0, 8), Bytes({0x92, 0, 0, 0, 0, 1, 0, 31}));
  // The free list: one extent (the removed record), 8 bytes long.
  const DWORD fl = Get(b, 4);
  ASSERT_NE(fl, 0u);
  EXPECT_EQ(Slice(b, fl, 8), Bytes({0xD2, 0, 0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(Get(b, fl + 12), 8u);
}

TEST_F(GoldenTest, ClassEntriesIn768And512Layouts) {
  File b768 = Build("C:\\O768.DB", DB_VERSION_768, false);
  EXPECT_EQ(Get(b768, 20), 0x300u);
  // 768: no owner long in the slot.
  // The class node is 824 bytes in this layout, so the ID index follows at 1080.
  EXPECT_EQ(Slice(b768, 256 + 8, 19 + 8),
            Bytes({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0x04, 0x38}));
  File b512 = Build("C:\\O512.DB", DB_VERSION_512, false);
  EXPECT_EQ(Get(b512, 20), 0x200u);
  // 512: an extra zero byte after the index count; always four slots of
  // (index class, root mark, zero long).
  File e = Slice(b512, 256 + 8, 20 + 4 * 12);
  EXPECT_EQ(Slice(e, 0, 4), Bytes({0, 0, 1, 0}));
  EXPECT_EQ(Get(e, 4), 1u);
  EXPECT_EQ(Get(e, 20), 7u);
  EXPECT_EQ(Get(e, 28), 0u);
  for (int s = 1; s < 4; ++s) EXPECT_EQ(Get(e, 20 + size_t(s) * 12), 0u);
  // The 512 ID index leaf: (mark, ID, zero) entries.
  const DWORD leaf = Get(e, 24);
  EXPECT_EQ(Get(b512, leaf + 8 + 4), 1u);
  EXPECT_EQ(Get(b512, leaf + 8 + 8), 0u);
  EXPECT_EQ(Get(b512, leaf + 8 + 16), 2u);
}

TEST_F(GoldenTest, OlderLayoutsConvertInMemoryAndAreWrittenAtTheNextCommit) {
  for (DWORD version : {DB_VERSION_768, DB_VERSION_512}) {
    SCOPED_TRACE(version);
    std::string path = "C:\\OLD" + std::to_string(version) + ".DB";
    File old = Build(path.c_str(), version, true);
    {
      auto s = std::make_unique<CDbStore>();
      s->SetPathName(path.c_str());
      s->Open(RW);
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
      EXPECT_EQ(fs.GetFile(path), old);  // opening writes nothing
      EXPECT_EQ(s->CountObjects(DB_CLASS_PERSIST, 1), 3);
      s->Commit(1);
      ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    }
    File now = fs.GetFile(path);
    EXPECT_EQ(Get(now, 20), 0x301u);
    auto s = std::make_unique<CDbStore>();
    s->SetPathName(path.c_str());
    s->Open(RW);
    ASSERT_EQ(s->GetStatus(), DB_STATUS_OK);
    CDbObjectIdKey key(3);
    CDbPersist* o = s->FindObject(TEST_CLASS_BASE, &key, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(static_cast<TestRecord*>(o)->m_title, "Tea");
    EXPECT_EQ(static_cast<TestRecord*>(o)->m_author, "Li");
    o->Release();
    EXPECT_EQ(s->CountObjects(DB_CLASS_PERSIST, 1), 3);
  }
}

TEST_F(GoldenTest, ReadOnlyOpenOfAnOlderLayoutReadsWithoutConverting) {
  File old = Build("C:\\R512.DB", DB_VERSION_512, true);
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\R512.DB");
  s->Open(0x80000000u);
  CDbTextKey key(TEST_SORT_TAG, "");
  std::unique_ptr<CDbClassCursor> c(s->NewCursor(TEST_CLASS_BASE, &key, 1, 1));
  ASSERT_NE(c->CurrentObject(), nullptr);
  EXPECT_EQ(static_cast<TestRecord*>(c->CurrentObject())->m_title, "Tea");
  c.reset();
  s.reset();
  EXPECT_EQ(fs.GetFile("C:\\R512.DB"), old);
}

TEST_F(GoldenTest, SameOperationsGiveTheSameBytes) {
  File a = Build("C:\\X1.DB", DB_VERSION_769, true);
  File b = Build("C:\\X2.DB", DB_VERSION_769, true);
  EXPECT_EQ(a, b);
  // Rewriting every record of an unchanged file reproduces it.
  auto s = std::make_unique<CDbStore>();
  s->SetPathName("C:\\X1.DB");
  s->Open(RW);
  s->RewriteAll();
  s->ConvertFormat();
  s->Commit(0);
  s.reset();
  EXPECT_EQ(fs.GetFile("C:\\X1.DB"), a);
}
