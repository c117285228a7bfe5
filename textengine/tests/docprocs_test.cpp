// Page geometry, text ranges of a shape, the caret verbs and the default
// file procedures.
#include <cstdio>

#include "platform/win32/kernel/files.h"
#include "textengine/docprocs.h"
#include "textengine/tests/EngineFixture.h"

namespace {

class DocProcsTest : public testfix::EngineTest {};

TEST_F(DocProcsTest, PageOffsetOfRepeatedSideBySideRectangles) {
  MemRef d = NewDoc();
  DocLock doc(d);
  EngineRect left{0, 0, 500, 200}, right{0, 220, 500, 420};
  SetShapeRect(doc->pageArea, &left);
  AddRectToShape(doc->pageArea, &right);
  doc->pageInfo.pageFlags = PAGE_REPEAT_DOWN;
  doc->pageInfo.pageGapV = 20;
  // Pages count across the two rectangles, then down. The rectangle is page % 2 and the row is
  // page / 2, each row adding 500 + 20 = 520: page 5 is rectangle 1 in row 2, at 1040. h stays 0
  // because the offset is from the rectangle's own place, not from the area's left edge.
  struct Case {
    int32_t page, rect, v, h;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 520, 0}, {3, 1, 520, 0}, {5, 1, 1040, 0}};
  for (const Case& c : cases) {
    EnginePoint o;
    EXPECT_EQ(PageOffset(doc.get(), c.page, &o), c.rect) << c.page;
    EXPECT_EQ(o.v, c.v) << c.page;
    EXPECT_EQ(o.h, c.h) << c.page;
  }
  // Top 530 falls in the second row (520 to 1020) and left 230 in the right rectangle (220 to
  // 420), so the page is 1 * 2 + 1 = 3.
  EngineRect probe{530, 230, 540, 240};
  int32_t page = -1;
  EXPECT_EQ(PageIndexOfRect(doc.get(), &probe, &page, nullptr), 1);
  EXPECT_EQ(page, 3);
}

TEST_F(DocProcsTest, ShapeOverTwoWholeLinesGivesOneRange) {
  MemRef d = NewDoc(100);
  Insert(d, 0, "aaaa bbbb cccc dddd eeee ffff");
  Lines(d);
  DocLock doc(d);
  EngineRect r{0, 0, 20, 100};  // the first two lines
  EngineShape s = NewShape(&mg, &r);
  MemRef ranges = AllocMemRef(&mg, 4, 0, 4, false);
  ShapeToTextRanges(doc.get(), s, ranges);
  // Ranges are stored as start and end entries, so two entries mean one range: the neighbouring
  // lines were joined. Its end, 20, is the start of "eeee" and takes in the space after "dddd".
  ASSERT_EQ(GetMemRefSize(ranges), 2);
  int32_t v[2];
  GetMemRefElement(ranges, 0, &v[0]);
  GetMemRefElement(ranges, 1, &v[1]);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 20);
  DisposeMemRef(ranges);
  DisposeShape(s);
}

TEST_F(DocProcsTest, CaretHidingWhenNotShownChangesNothing) {
  MemRef d = NewDoc();
  DocLock doc(d);
  uint32_t before = doc->attributes;
  SelectionPoint p{};
  doc->docHooks.CaretProc(doc.get(), &p, 4);
  // Comparing the whole attribute word catches a change to any flag, not just one for the caret.
  EXPECT_EQ(doc->attributes, before);
}

TEST_F(DocProcsTest, FileProceduresReadWriteAndEnd) {
  std::string path = ::testing::TempDir() + "engine_file.tmp";
  HFILE f = _lcreat(path.c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  // The file procedures get the handle through a one-element MemRef, not directly.
  MemRef file = AllocMemRef(&mg, 4, 1, 0, true);
  int32_t h = f;
  SetMemRefElement(file, 0, &h);
  char out[] = "engine";
  int32_t pos = 0, len = 6;
  EXPECT_EQ(DefaultFileWrite(out, FILE_MODE_BUFFER, &pos, &len, file), 0);
  EXPECT_EQ(pos, 6);
  int32_t end = 0;
  // In this mode the buffer argument receives the end offset as an int32_t.
  EXPECT_EQ(DefaultFileRead(&end, FILE_MODE_SEEK_END, &pos, &len, file), 0);
  EXPECT_EQ(end, 6);
  char in[8] = {};
  // Three bytes from offset 2 of "engine" are "gin". The zeroed buffer supplies the terminator.
  pos = 2;
  len = 3;
  EXPECT_EQ(DefaultFileRead(in, FILE_MODE_BUFFER, &pos, &len, file), 0);
  EXPECT_EQ(std::string(in), "gin");
  // Starts empty with one-byte elements, so the read itself must grow it to 6.
  MemRef target = AllocMemRef(&mg, 1, 0, 0, false);
  pos = 0;
  len = 6;
  EXPECT_EQ(DefaultFileRead(target, FILE_MODE_MEMREF, &pos, &len, file), 0);
  EXPECT_EQ(GetMemRefSize(target), 6);
  pos = 6;
  len = 4;
  EXPECT_EQ(DefaultFileRead(in, FILE_MODE_BUFFER, &pos, &len, file), ERR_END_OF_FILE);
  _lclose(f);
  DisposeMemRef(target);
  DisposeMemRef(file);
}

TEST_F(DocProcsTest, StyleItemBitsRoundTrip) {
  int16_t items[32] = {};
  items[0] = 1;
  items[17] = -1;
  items[31] = 5;
  uint32_t bits = StyleItemsToBits(items);
  // Item n sets bit n when it is nonzero, whatever its value: items 0, 17 and 31 give 0x1 +
  // 0x20000 + 0x80000000. The values are lost, so 1 and 5 both come back as -1.
  EXPECT_EQ(bits, 0x80020001u);
  int16_t back[32];
  BitsToStyleItems(bits, back);
  EXPECT_EQ(back[0], -1);
  EXPECT_EQ(back[1], 0);
  EXPECT_EQ(back[31], -1);
}

}  // namespace
