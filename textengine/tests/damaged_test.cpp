// Damaged document files: every file of the hand-made corpus (and the
// fuzzer's seeds) reads without a crash and leaves either a clean error or
// a consistent document that can be edited, saved and read again.
#include <dirent.h>

#include <fstream>
#include <iterator>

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

}  // namespace
