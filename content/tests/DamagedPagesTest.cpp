// Damaged copies of the documents the program ships, read as the screens
// read them (a "richtext" control answering its memory read message): a
// lesson page of the course CD and the demo student's essay. Every
// single-byte damage of a file's first 220 bytes (five values per byte) and
// every truncation reads with all its text or is refused; a refused read
// leaves the control's text as it was. The figures are printed for the
// notes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "textengine/control.h"
#include "textengine/memory.h"
#include "textengine/tests/ControlFixture.h"
#include "textengine/tests/DamageSweep.h"

namespace {

constexpr size_t kDamagedPrefix = 220;
const char kKept[] = "kept text";

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DamagedPagesTest : public controlfix::ControlTest {
 protected:
  // Reads the bytes into a control that holds kKept: refused (the control
  // answered -1 and kept its text) or the text read.
  damagesweep::Outcome ReadCopy(HWND c, const std::vector<uint8_t>& bytes) {
    // A refused read leaves kKept there already.
    if (SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0) != static_cast<LRESULT>(sizeof kKept - 1) || Text(c) != kKept)
      SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kKept));
    MemRef block = AllocMemRef(ControlMemoryGlobals(), 1, static_cast<int32_t>(bytes.size()), 256, false);
    if (!bytes.empty()) std::memcpy(LockMemRef(block), bytes.data(), bytes.size()), UnlockMemRef(block);
    const LRESULT answer = SendMessageA(c, RTM_READ_FROM_MEMORY, 0, reinterpret_cast<LPARAM>(block));
    DisposeMemRef(block);
    damagesweep::Outcome o;
    o.refused = answer < 0;
    o.text = Text(c);
    if (o.refused) {
      EXPECT_EQ(o.text, kKept) << "a refused read changed the control's text";
    } else {
      EXPECT_EQ(answer, static_cast<LRESULT>(bytes.size()));
    }
    return o;
  }

  void SweepFile(const char* what, const std::string& path) {
    SCOPED_TRACE(path);
    const std::vector<uint8_t> good = ReadBytes(path);
    ASSERT_GT(good.size(), kDamagedPrefix) << "not built";
    // Hidden: the sweep reads thousands of copies and draws none of them.
    HWND c = NewControl(1, 10, 10, 400, 300, kMultiLine & ~WS_VISIBLE);
    const damagesweep::Outcome whole = ReadCopy(c, good);
    ASSERT_FALSE(whole.refused);
    ASSERT_GT(whole.text.size(), 100u);
    const damagesweep::Counts counts =
        damagesweep::Sweep(good, whole.text, kDamagedPrefix, [&](const std::vector<uint8_t>& bytes) { return ReadCopy(c, bytes); });
    const std::string report = damagesweep::Report(what, counts);
    EXPECT_EQ(counts.readShort, 0) << report;
    EXPECT_GT(counts.refused, 0);
    DestroyWindow(c);
  }
};

TEST_F(DamagedPagesTest, ALessonPageReadsWholeOrIsRefused) {
  SweepFile("lesson page FIRSTBIO\\1FB-EXT.PGF", std::string(KESTRANE_CONTENT_CD) + "/KESTRANE/RESOURCE/LESSONS/TEXT/FIRSTBIO/1FB-EXT.PGF");
}

TEST_F(DamagedPagesTest, TheDemoEssayReadsWholeOrIsRefused) {
  SweepFile("demo essay SUMMER.PGF", std::string(KESTRANE_CONTENT_DEMO) + "/SUMMER.PGF");
}

}  // namespace
