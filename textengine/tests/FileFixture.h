// Test support for document files: saving a document to bytes and reading
// bytes into a new document through memory files, and a check that a
// document is consistent (blocks, runs, use counts, selection).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textengine/defaults.h"
#include "textengine/editing.h"
#include "textengine/fileformat.h"
#include "textengine/tests/EngineFixture.h"

namespace testfix {

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class FileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Fonts get their runtime flags as in the program, so a read font equals the written one.
    g.docHookDefaults.FontInitProc = ::DefaultFontInitProc;
  }
  std::vector<uint8_t> Save(MemRef d, EngineErr* errOut = nullptr) {
    MemRef file = AllocMemRef(&mg, 1, 0, 256, false);
    int32_t pos = 0;
    EngineErr e = SaveDocumentFile(d, &pos, nullptr, 0, MemoryFileWrite, file, 0);
    if (!e) e = WriteEndRecord(d, &pos, MemoryFileWrite, file);
    if (errOut) *errOut = e;
    EXPECT_EQ(e, 0);
    std::vector<uint8_t> out(static_cast<size_t>(GetMemRefSize(file)));
    if (!out.empty()) std::memcpy(out.data(), LockMemRef(file), out.size()), UnlockMemRef(file);
    DisposeMemRef(file);
    return out;
  }
  EngineErr Read(MemRef d, const std::vector<uint8_t>& bytes, int32_t* endPos = nullptr) {
    MemRef file = AllocMemRef(&mg, 1, static_cast<int32_t>(bytes.size()), 256, false);
    if (!bytes.empty()) std::memcpy(LockMemRef(file), bytes.data(), bytes.size()), UnlockMemRef(file);
    int32_t pos = 0;
    EngineErr e = ReadDocumentFile(d, &pos, nullptr, 0, MemoryFileRead, file);
    if (endPos) *endPos = pos;
    DisposeMemRef(file);
    return e;
  }
  // Every structural rule a reader and the editing code must keep.
  void ExpectConsistent(MemRef d, bool countedUses = true) {
    DocLock doc(d);
    int32_t blocks = TextBlockCount(doc.get());
    ASSERT_GE(blocks, 1);
    int32_t at = 0;
    for (int32_t i = 0; i < blocks; i++) {
      TextBlock b = GetTextBlock(doc.get(), i);
      EXPECT_EQ(b.begin, at) << "block " << i;
      EXPECT_EQ(b.end - b.begin, GetMemRefSize(b.text)) << "block " << i;
      at = b.end;
    }
    EXPECT_EQ(at, doc->textLength);
    int32_t ns = GetMemRefSize(doc->styles), np = GetMemRefSize(doc->paragraphs);
    std::vector<int32_t> uses[2] = {std::vector<int32_t>(static_cast<size_t>(ns)), std::vector<int32_t>(static_cast<size_t>(np))};
    int which = 0;
    for (MemRef runs : {doc->styleRuns, doc->paragraphRuns}) {
      int32_t n = GetMemRefSize(runs);
      ASSERT_GE(n, 2);
      int32_t prev = -1;
      for (int32_t i = 0; i < n; i++) {
        StyleRun r;
        GetMemRefElement(runs, i, &r);
        if (i == 0) { EXPECT_EQ(r.offset, 0); }
        if (i == n - 1) { EXPECT_EQ(r.offset, doc->textLength + 2); }
        if (i < n - 1) { EXPECT_LE(r.offset, doc->textLength); }
        EXPECT_GT(r.offset, prev);
        prev = r.offset;
        ASSERT_LT(r.index, which == 0 ? ns : np);
        uses[which][r.index]++;
      }
      which++;
    }
    // Use counts equal the run entries right after a read; editing also
    // counts references such as the insertion style.
    for (int32_t i = 0; i < ns && countedUses; i++) EXPECT_EQ(GetStyleRecord(doc.get(), i).useCount, uses[0][static_cast<size_t>(i)]) << "style " << i;
    for (int32_t i = 0; i < np && countedUses; i++)
      EXPECT_EQ(GetParagraphRecord(doc.get(), i).useCount, uses[1][static_cast<size_t>(i)]) << "paragraph " << i;
    int32_t points = GetMemRefSize(doc->selection);
    EXPECT_GE(points, 2);
    EXPECT_LE(2 * doc->selectionCount, points);
    for (int32_t i = 0; i < points; i++) {
      SelectionPoint p;
      GetMemRefElement(doc->selection, i, &p);
      EXPECT_GE(p.offset, 0);
      EXPECT_LE(p.offset, doc->textLength);
    }
    for (int32_t i = 0; i < GetMemRefSize(doc->styles); i++) {
      StyleRecord s = GetStyleRecord(doc.get(), i);
      EXPECT_EQ(s.embedCallback, nullptr);
      EXPECT_GE(s.fontIndex, 0);
      EXPECT_LT(s.fontIndex, GetMemRefSize(doc->fonts));
    }
  }
  // A document of two paragraphs with a bold run and a centred second paragraph.
  MemRef StyledDoc() {
    MemRef d = NewDoc(300);
    Insert(d, 0, "Hello bold world\rSecond line");
    DocLock doc(d);
    EXPECT_EQ(RunFramed(&mg, [&] {
      StyleRecord bold = GetStyleRecord(doc.get(), 0);
      bold.styleItems[ITEM_BOLD] = 1;
      bold.useCount = 0;
      int32_t bi = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &bold);
      ApplyStyleToRange(doc.get(), 6, 10, bi);
      ParagraphRecord centre = GetParagraphRecord(doc.get(), 0);
      centre.justification = JUSTIFY_CENTER;
      centre.useCount = 0;
      int32_t pi = AddParagraphRecord(doc.get(), doc.get(), ATTACH_FORMAT, &centre);
      ApplyParagraphToRange(doc.get(), 17, doc->textLength, pi);
    }), 0);
    return d;
  }
};

}  // namespace testfix
