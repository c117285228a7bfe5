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

}  // namespace
