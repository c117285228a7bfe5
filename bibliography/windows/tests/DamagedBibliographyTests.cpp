// Damaged copies of a bibliography, opened as the document opens them (the
// store opened for writing, the sources walked in MLA order): every
// single-byte damage of the header and of the start of the class list (220
// bytes, five values each), every cut of the last kilobyte and every 31st
// of the rest. Each copy opens
// whole (every source as it was, and a save works), opens read-only as
// damaged, or is refused; none opens as whole with sources missing or
// changed, and none opens writable only for its saves to fail or to write a
// file that does not open again. The figures
// are printed for the notes.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bibliography/records/Books.h"
#include "bibliography/records/SortIndex.h"
#include "bibliography/windows/SampleBibliography.h"
#include "bibliography/windows/tests/BibDocTestSupport.h"
#include "objectstore/DbCursor.h"
#include "objectstore/DbStore.h"

namespace {

constexpr DWORD kReadWrite = 0xC0000000u;
const char kPath[] = "C:\\COPY.BIB";

class DamagedBibliographyTest : public BibDocTest {
 protected:
  enum State { kRefused, kReadOnly, kWritable };
  struct Opened {
    State state = kRefused;
    std::vector<std::string> citations;
    bool saved = false;  // a writable copy took a new source, saved it, and the saved file opens whole
  };

  Opened Open(const std::vector<BYTE>& bytes) {
    fs.m_names.clear();
    fs.m_durableNames.clear();
    fs.PutFile(kPath, bytes);
    Opened out;
    auto store = std::make_unique<CDbStore>();
    store->SetPathName(kPath);
    // Opened as the bibliography document opens it: the whole check at once.
    store->SetWholeCheckOnOpen(TRUE);
    try {
      store->Open(kReadWrite);
    } catch (const CDbException&) {
      return out;
    }
    {
      CBibMLAKey key("", 0);
      std::unique_ptr<CDbClassCursor> cursor(store->NewCursor(BIB_CLASS_WORK_CITED, &key, TRUE, TRUE));
      int guard = 0;
      for (CDbPersist* o = cursor ? cursor->CurrentObject() : nullptr; o != nullptr && guard < 1000; o = cursor->Next(), ++guard) {
        CBibText text;
        static_cast<DBibWorkCited*>(o)->FormatMLA(text);
        out.citations.push_back(text.GetText() ? text.GetText() : "");
      }
    }
    const bool damaged = store->GetStatus() == DB_STATUS_DAMAGED;
    EXPECT_EQ(damaged, store->IsReadOnly() != 0);
    out.state = damaged ? kReadOnly : kWritable;
    CHeapString title("Added after opening"), year("2001");
    auto* added = new DBibBook(&title, nullptr, nullptr, &year, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr);
    store->AddObject(added);
    added->Release();
    store->Commit(1);
    out.saved = store->GetStatus() == DB_STATUS_OK && !store->IsModified();
    store.reset();
    if (damaged) { EXPECT_EQ(fs.GetFile(kPath), bytes) << "a damaged copy was written"; }
    // What a save wrote opens again, whole, with the new source.
    if (out.saved) out.saved = Sources(kPath) == out.citations.size() + 1;
    return out;
  }

  // The sources of a saved file (-1 when it does not open whole).
  size_t Sources(const char* path) {
    CDbStore store;
    store.SetPathName(path);
    store.SetWholeCheckOnOpen(TRUE);  // as the bibliography document opens it
    try {
      store.Open(kReadWrite);
    } catch (const CDbException&) {
      return size_t(-1);
    }
    if (store.GetStatus() != DB_STATUS_OK) return size_t(-1);
    CBibMLAKey key("", 0);
    std::unique_ptr<CDbClassCursor> cursor(store.NewCursor(BIB_CLASS_WORK_CITED, &key, TRUE, TRUE));
    size_t n = 0;
    for (CDbPersist* o = cursor ? cursor->CurrentObject() : nullptr; o != nullptr && n < 1000; o = cursor->Next()) ++n;
    return n;
  }
};

TEST_F(DamagedBibliographyTest, EveryDamagedOrCutCopyOpensWholeReadOnlyOrNotAtAll) {
  ASSERT_TRUE(WriteSampleBibliography("C:\\SAMPLE.BIB"));
  const std::vector<BYTE> good = fs.GetFile("C:\\SAMPLE.BIB");
  const Opened whole = Open(good);
  ASSERT_EQ(whole.state, kWritable);
  ASSERT_EQ(whole.citations.size(), 6u);
  EXPECT_TRUE(whole.saved);

  // The bytes that say how much the file holds: the header (the roots, the
  // class count, the next ID) and the start of the class list (the node's
  // count, each class's object count and index roots). The rest of the
  // first 256 bytes is never written.
  const size_t classList = size_t(good[8]) << 24 | size_t(good[9]) << 16 | size_t(good[10]) << 8 | good[11];
  ASSERT_LT(classList + 196, good.size());
  std::vector<size_t> offsets;
  for (size_t at = 0; at < 24; ++at) offsets.push_back(at);
  for (size_t at = classList; at < classList + 196; ++at) offsets.push_back(at);
  std::vector<std::pair<std::string, std::vector<BYTE>>> copies;
  for (size_t at : offsets) {
    const BYTE b = good[at];
    for (BYTE v : std::set<BYTE>{0x00, 0xFF, BYTE(b ^ 0x55), BYTE(b + 1), BYTE(b - 1)}) {
      if (v == b) continue;
      std::vector<BYTE> bad = good;
      bad[at] = v;
      copies.emplace_back("byte " + std::to_string(at) + " set to " + std::to_string(v), bad);
    }
  }
  for (size_t cut = 1; cut < good.size(); cut += cut < 1024 ? 1 : 31)
    copies.emplace_back(std::to_string(cut) + " bytes cut", std::vector<BYTE>(good.begin(), good.end() - long(cut)));

  long tried = 0, opened = 0, readOnly = 0, refused = 0, wrong = 0;
  for (const auto& [what, bytes] : copies) {
    SCOPED_TRACE(what);
    const Opened o = Open(bytes);
    ++tried;
    switch (o.state) {
      case kRefused: ++refused; break;
      case kReadOnly: ++readOnly; break;
      case kWritable:
        ++opened;
        // Opened as whole: every source as it was, and saves work.
        if (o.citations != whole.citations || !o.saved) {
          ++wrong;
          ADD_FAILURE() << "opened writable with " << o.citations.size() << " of 6 sources" << (o.saved ? "" : ", and its save failed");
        }
        break;
    }
  }
  std::printf("bibliography of %zu bytes: %ld copies tried, %ld opened whole, %ld opened read-only, %ld refused, "
              "%ld opened short or unsavable\n",
              good.size(), tried, opened - wrong, readOnly, refused, wrong);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(readOnly, 0);
  EXPECT_GT(refused, 0);
}

// Every cut length and every byte of the whole sample bibliography, each
// set to three values (0x00, 0xFF, and its bits flipped by 0x55), opened
// as the document opens it and walked in MLA order. Damage that left the
// header, the class list or a tree without its sources once opened as a
// healthy, empty, writable bibliography (a zeroed header, one byte of a
// subclass list or of a sort index, a file of no bytes at all): the student
// saw the "kind of first source" question, and a save would write an empty
// bibliography over the sources. None may open writable with sources
// missing; each copy opens whole, read-only as damaged, or not at all.
TEST_F(DamagedBibliographyTest, EveryByteAndEveryCutOfTheSampleNeverOpensAsAHealthyShorterStore) {
  ASSERT_TRUE(WriteSampleBibliography("C:\\SAMPLE.BIB"));
  const std::vector<BYTE> good = fs.GetFile("C:\\SAMPLE.BIB");
  std::vector<std::string> whole;
  // Opened as the document opens it; answers the state and the sources
  // the walk in MLA order reads.
  auto open = [&](const std::vector<BYTE>& bytes, std::vector<std::string>* citations) {
    fs.m_names.clear();
    fs.m_durableNames.clear();
    fs.PutFile(kPath, bytes);
    citations->clear();
    CDbStore store;
    store.SetPathName(kPath);
    store.SetWholeCheckOnOpen(TRUE);  // as the bibliography document opens it
    try {
      store.Open(kReadWrite);
    } catch (const CDbException&) {
      return kRefused;
    }
    CBibMLAKey key("", 0);
    std::unique_ptr<CDbClassCursor> cursor(store.NewCursor(BIB_CLASS_WORK_CITED, &key, TRUE, TRUE));
    int guard = 0;
    for (CDbPersist* o = cursor ? cursor->CurrentObject() : nullptr; o != nullptr && guard < 100; o = cursor->Next(), ++guard)
      citations->push_back(std::to_string(o->m_dwID));
    cursor.reset();
    return store.GetStatus() == DB_STATUS_DAMAGED || store.IsReadOnly() ? kReadOnly : kWritable;
  };
  ASSERT_EQ(open(good, &whole), kWritable);
  ASSERT_EQ(whole.size(), 6u);
  long tried = 0, writable = 0, readOnly = 0, refused = 0, empty = 0, fewer = 0;
  std::vector<std::string> examples;
  auto classify = [&](const std::vector<BYTE>& bytes, const std::string& what) {
    std::vector<std::string> citations;
    ++tried;
    switch (open(bytes, &citations)) {
      case kRefused: ++refused; break;
      case kReadOnly: ++readOnly; break;
      case kWritable:
        ++writable;
        if (citations.empty()) ++empty;
        else if (citations.size() < whole.size()) ++fewer;
        else break;
        if (examples.size() < 8) examples.push_back(what + ": " + std::to_string(citations.size()) + " sources");
        break;
    }
  };
  for (size_t at = 0; at < good.size(); ++at) {
    for (BYTE v : std::set<BYTE>{0x00, 0xFF, BYTE(good[at] ^ 0x55)}) {
      if (v == good[at]) continue;
      std::vector<BYTE> bad = good;
      bad[at] = v;
      classify(bad, "byte " + std::to_string(at) + " set to " + std::to_string(v));
    }
  }
  for (size_t length = 0; length < good.size(); ++length)
    classify(std::vector<BYTE>(good.begin(), good.begin() + long(length)), "cut to " + std::to_string(length) + " bytes");
  std::printf("sample bibliography of %zu bytes: %ld copies tried, %ld opened writable, %ld read-only, %ld refused, "
              "%ld opened as a healthy empty store, %ld writable with sources missing\n",
              good.size(), tried, writable, readOnly, refused, empty, fewer);
  std::string list;
  for (const std::string& e : examples) list += "\n  " + e;
  EXPECT_EQ(empty, 0) << list;
  EXPECT_EQ(fewer, 0) << list;
}

}  // namespace

namespace {
// A bibliography grown through many saves, a few sources at a time, to
// past 16,000 sources opens again whole and writable. One grown so once
// came back "Unexpected file format.": the kit had written a tree its own
// reader refused.
TEST_F(DamagedBibliographyTest, ABibliographyGrownThroughSavesPastSixteenThousandSourcesOpensAgain) {
  const char* path = "C:\\GROWN.BIB";
  const int kSources = 16200;
  const int kPerSave = 40;
  {
    CDbStore store;
    store.SetPathName(path);
    store.Create();
    store.Open(kReadWrite);
    for (int n = 0; n < kSources;) {
      for (int k = 0; k < kPerSave && n < kSources; ++k, ++n) {
        CHeapString title(("A history of the river, volume " + std::to_string((n * 7919) % 100003)).c_str());
        CHeapString year("1999");
        auto* book = new DBibBook(&title, nullptr, nullptr, &year, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
        store.AddObject(book);
        book->Release();
      }
      store.Commit(1);
      ASSERT_EQ(store.GetStatus(), DB_STATUS_OK) << n;
      ASSERT_FALSE(store.IsModified()) << n;
    }
  }
  std::printf("bibliography of %d sources grown %d at a time: %zu bytes\n", kSources, kPerSave, fs.GetFile(path).size());
  CDbStore again;
  again.SetPathName(path);
  ASSERT_NO_THROW(again.Open(kReadWrite));
  EXPECT_EQ(again.GetStatus(), DB_STATUS_OK);
  EXPECT_FALSE(again.IsReadOnly());
  EXPECT_EQ(again.CountObjects(BIB_CLASS_WORK_CITED, TRUE), kSources);
}
}  // namespace
