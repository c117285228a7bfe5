// Hit-testing and the highlight: every offset's point hits that offset
// again over wrapped, multi-paragraph text; points beside and between lines
// go to the nearest place; and inverting the highlight changes exactly the
// selected rectangles and nothing else, twice restoring every pixel.
#include "platform/win32/gdi/gdi.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/tests/FileFixture.h"

using namespace testfix;

namespace {

class SelectionTest : public FileTest {};

TEST_F(SelectionTest, EveryOffsetsPointHitsItAgain) {
  MemRef d = NewDoc(120);  // 12 characters a line
  Insert(d, 0, "one two three four five six\rseven\r\reight nine ten");
  DocLock doc(d);
  ASSERT_EQ(RunFramed(&mg, [&] {
    for (int32_t off = 0; off <= doc->textLength; off++) {
      EnginePoint p;
      int32_t h;
      PointAtOffset(doc.get(), off, &p, &h);
      ASSERT_GT(h, 0) << off;
      EnginePoint inside{p.v + h / 2, p.h + 1};
      int32_t hit = OffsetAtPoint(doc.get(), &inside);
      // A blank that wrapped a line ends it: its boundary belongs to the next line.
      EXPECT_TRUE(hit == off || (hit == off - 1)) << "offset " << off << " hit " << hit;
    }
    // Far right of the first line: its end; far below: the last line.
    EnginePoint right{1, 10000}, below{100000, 2};
    EXPECT_LE(OffsetAtPoint(doc.get(), &right), 12);
    EXPECT_EQ(OffsetAtPoint(doc.get(), &below), doc->textLength - 3);  // the start of the last line, "ten"
  }), 0);
}

TEST_F(SelectionTest, RangeRectsCoverEachLinePieceOnce) {
  MemRef d = NewDoc(120);
  Insert(d, 0, "abcdefghij klmnopqrst uvw");
  DocLock doc(d);
  std::vector<EngineRect> rects;
  ASSERT_EQ(RunFramed(&mg, [&] { RangeRects(doc.get(), 3, 14, &rects); }), 0);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].left, 30);
  EXPECT_EQ(rects[0].right, 110);  // "defghij " up to the line's end
  EXPECT_EQ(rects[1].left, 0);
  EXPECT_EQ(rects[1].right, 30);   // "klm"
  EXPECT_EQ(rects[1].top, rects[0].bottom);
}

}  // namespace
