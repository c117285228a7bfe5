// Damaged document files: every file of the hand-made corpus (and the
// fuzzer's seeds) reads without a crash and leaves either a clean error or
// a consistent document that can be edited, saved and read again.
#include <dirent.h>

#include <fstream>
#include <iterator>

#include "textengine/tests/DamageSweep.h"
#include "textengine/tests/FileFixture.h"

using namespace testfix;

namespace {

class DamagedFileTest : public FileTest {};

std::vector<std::string> CorpusFiles() {
  std::string dir = std::string(std::getenv("KESTRANE_SOURCE_DIR")) + "/textengine/tests/fuzz/corpus";
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(DamagedFileTest, EveryCorpusFileReadsCleanlyAndLeavesAConsistentDocument) {
  std::vector<std::string> files = CorpusFiles();
  ASSERT_GE(files.size(), 10u);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MemRef d = NewDoc();
    Read(d, bytes);  // an error is fine; what it leaves must be sound
    ExpectConsistent(d);
    {
      DocLock doc(d);
      EXPECT_EQ(RunFramed(&mg, [&] {
        LayoutAll(doc.get());
        SetSelectionRange(doc.get(), 0, doc->textLength / 2);
      }), 0);
    }
    EXPECT_EQ(InsertText(d, reinterpret_cast<const uint8_t*>("xy"), 2, -1, INSERT_HOST, 0, 0), 0);
    ExpectConsistent(d);
    std::vector<uint8_t> again = Save(d);
    MemRef e = NewDoc();
    EXPECT_EQ(Read(e, again), 0);
    ExpectConsistent(e);
    EXPECT_EQ(Text(e), Text(d));
  }
}

// One damaged byte where the document's text is promised: the first
// information record marked as starting a nested document, or the text
// record's string marker changed. Either used to read as an empty document
// without an error, which a save then wrote over the file. The read must
// fail instead (the program then keeps the file as it is); the undamaged
// file still reads whole.
TEST_F(DamagedFileTest, ADocumentWhoseTextIsPromisedButNotThereIsRefused) {
  const char kText[] = "The lake froze late that year.";
  MemRef d = NewDoc();
  ASSERT_EQ(InsertText(d, reinterpret_cast<const uint8_t*>(kText), int32_t(sizeof kText - 1), -1, INSERT_HOST, 0, 0), 0);
  const std::vector<uint8_t> good = Save(d);
  // Record headers: key (4 hex digits), data length and value (8 each).
  auto findHeader = [&](const char* key) {
    for (size_t at = 0; at + 20 <= good.size();) {
      if (std::string(good.begin() + long(at), good.begin() + long(at) + 4) == key) return at;
      at += 20 + std::stoul(std::string(good.begin() + long(at) + 4, good.begin() + long(at) + 12), nullptr, 16);
    }
    return size_t(0);
  };
  const size_t info = findHeader("0000"), text = findHeader("0002");
  ASSERT_NE(info, 0u);
  ASSERT_NE(text, 0u);
  ASSERT_EQ(good[text + 20], 0x00);  // the string marker
  {
    MemRef e = NewDoc();
    ASSERT_EQ(Read(e, good), 0);
    EXPECT_EQ(Text(e), kText);
  }
  struct Case {
    const char* name;
    size_t at;
    std::string bytes;
  };
  const Case cases[] = {
      {"first information record starts a nested document", info + 12, "00010000"},
      {"first information record with the top value bit", info + 12, "80000000"},
      {"string marker made a digit", text + 20, "3"},
      {"string marker made a number item", text + 20, "\x01"},
      {"string marker made an end mark", text + 20, "\x03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + long(c.at));
    MemRef e = NewDoc();
    EXPECT_NE(Read(e, bad), 0);
    ExpectConsistent(e);
  }
}

// The header of the record with the given key (4 hex digits), found by
// walking the headers; npos when there is none.
size_t FindRecord(const std::vector<uint8_t>& file, const char* key) {
  for (size_t at = 0; at + 20 <= file.size();) {
    if (std::string(file.begin() + long(at), file.begin() + long(at) + 4) == key) return at;
    at += 20 + std::stoul(std::string(file.begin() + long(at) + 4, file.begin() + long(at) + 12), nullptr, 16);
  }
  return std::string::npos;
}

// Every single-byte damage (five values per byte) and every truncation of a
// small document with real text, as one block and as two: each copy
// reads with all its text or is refused. A damaged length, count, key or
// offset that read as a shorter or empty document was the fault: opened in
// the word processor it showed short under its own name, and a save wrote
// the shorter text over the essay.
TEST_F(DamagedFileTest, EveryOneByteDamageAndEveryCutReadsWholeOrIsRefused) {
  const std::string kEssay =
      "The Summer the Lake Froze Late\rby Sam Student\rEvery June my family drives north to a small gray cabin beside a lake "
      "that nobody else seems to know about. The road turns to gravel, then to two dusty lines in the grass.";
  struct Case {
    const char* name;
    int32_t blockLimit;  // 0: the engine's own (one block)
  } cases[] = {{"one block", 0}, {"several blocks", 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.blockLimit = c.blockLimit;
    MemRef d = NewDoc(300);
    Insert(d, 0, kEssay);
    {
      DocLock doc(d);
      ASSERT_EQ(RunFramed(&mg, [&] {
        StyleRecord bold = GetStyleRecord(doc.get(), 0);
        bold.styleItems[ITEM_BOLD] = 1;
        bold.useCount = 0;
        ApplyStyleToRange(doc.get(), 0, 30, AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &bold));
      }), 0);
      if (c.blockLimit) { ASSERT_GE(TextBlockCount(doc.get()), 2); }
    }
    const std::vector<uint8_t> good = Save(d);
    ASSERT_EQ(Text(d), kEssay);
    const damagesweep::Counts counts = damagesweep::Sweep(good, kEssay, good.size(), [&](const std::vector<uint8_t>& bytes) {
      MemRef e = NewDoc(300);
      damagesweep::Outcome o;
      o.refused = Read(e, bytes) != 0;
      if (!o.refused) {
        o.text = Text(e);
        // Damaged style values may name other styles, whose uses then count
        // too: the runs' own counts are not the whole story here.
        ExpectConsistent(e, false);
      }
      // Each copy's document goes at once: a sweep reads thousands.
      DisposeTextDocument(e);
      docs.pop_back();
      return o;
    });
    const std::string report = damagesweep::Report((std::string("document, ") + c.name).c_str(), counts);
    EXPECT_EQ(counts.readShort, 0) << report;
    EXPECT_GT(counts.whole, 0);
    EXPECT_GT(counts.refused, 0);
  }
}

// A record's count (the header value of the run, style, paragraph, font,
// shape and selection records) says how many elements follow. One that
// promises more than the record holds, or (in a file of this version)
// fewer than it holds, is damage: the document would read with formats,
// runs or areas silently dropped or made up as zeros.
TEST_F(DamagedFileTest, ACountThatDisagreesWithItsRecordIsRefused) {
  MemRef d = StyledDoc();
  const std::vector<uint8_t> good = Save(d);
  {
    MemRef e = NewDoc();
    ASSERT_EQ(Read(e, good), 0);
  }
  for (const char* key : {"0001", "0004", "0005", "0006", "0007", "0008", "0009", "000A", "000C"}) {
    const size_t at = FindRecord(good, key);
    ASSERT_NE(at, std::string::npos) << key;
    const uint32_t count = uint32_t(std::stoul(std::string(good.begin() + long(at) + 12, good.begin() + long(at) + 20), nullptr, 16));
    for (uint32_t wrong : {count + 1, count - 1, count + 1000}) {
      SCOPED_TRACE(testing::Message() << "key " << key << " count " << count << " made " << wrong);
      std::vector<uint8_t> bad = good;
      char digits[9];
      std::snprintf(digits, sizeof digits, "%08X", wrong);
      std::copy(digits, digits + 8, bad.begin() + long(at) + 12);
      MemRef e = NewDoc();
      EXPECT_NE(Read(e, bad), 0);
      ExpectConsistent(e);
    }
  }
}

// A count made huge by damage (bounded only by what the record's bytes
// could describe) is refused at the first record it promises that is not
// there, before any list grows for the records it only promised: the
// refused read holds no more memory than a read of the whole file.
TEST_F(DamagedFileTest, AHugeCountIsRefusedBeforeMemoryIsTakenForIt) {
  MemRef d = StyledDoc();
  const std::vector<uint8_t> good = Save(d);
  uint32_t before = mg.bytesInUse;
  MemRef whole = NewDoc();
  ASSERT_EQ(Read(whole, good), 0);
  const uint32_t wholeCost = mg.bytesInUse - before;
  for (const char* key : {"0006", "0007", "0008", "000C"}) {
    SCOPED_TRACE(key);
    const size_t at = FindRecord(good, key);
    ASSERT_NE(at, std::string::npos);
    std::vector<uint8_t> bad = good;
    std::copy_n("00FFFFFF", 8, bad.begin() + long(at) + 12);
    before = mg.bytesInUse;
    MemRef e = NewDoc();
    EXPECT_NE(Read(e, bad), 0);
    EXPECT_LE(mg.bytesInUse - before, wholeCost + (64u << 10));
  }
}

}  // namespace
