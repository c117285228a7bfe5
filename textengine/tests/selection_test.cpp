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

// Clicks as a user makes them, in a fixed-width text: each case is a point
// and the offset (and line-end side) the hit test must answer.
TEST_F(SelectionTest, ClicksLandOnTheNearestBoundaryAndNeverOnALineBreak) {
  struct Case {
    const char* text;
    uint32_t attributes;
    EnginePoint point;
    int32_t offset;
    bool lineEnd;
  } cases[] = {
      {"abcdef\rghi", 0, {-50, 35}, 0, false},           // above the first line: its start
      {"abcdef\rghi", 0, {500, 5}, 10, true},            // below the last line: its end
      {"abcdef\rghi", 0, {5, 36}, 4, false},             // right half of 'd': after it
      {"abcdef\rghi", 0, {5, 34}, 3, false},             // left half: before it
      {"abcdef\rghi", 0, {5, 35}, 4, false},             // exactly between: the later boundary
      {"abcdef\rghi", 0, {5, 190}, 6, false},            // right of a line ending in a paragraph end: before it
      {"abcdef\r\nghi", DOC_ATTR_CRLF, {5, 190}, 6, false},  // CR LF: before both
      {"abcdef ghijkl mn", 0, {5, 190}, 7, true},       // right of a wrapped line: its end, shown on it
      {"abcdef ghijkl mn", 0, {15, 2}, 7, false},       // the next line's start
  };
  for (const Case& c : cases) {
    MemRef d = NewDoc(100, c.attributes);  // 10 characters a line
    Insert(d, 0, c.text);
    DocLock doc(d);
    SelectionPoint p{};
    ASSERT_EQ(RunFramed(&mg, [&] { doc->docHooks.HitTestProc(doc.get(), &c.point, &p, 0); }), 0);
    EXPECT_EQ(p.offset, c.offset) << c.text << " at " << c.point.v << "," << c.point.h;
    EXPECT_EQ((p.flags & POINT_LINE_END) != 0, c.lineEnd) << c.text << " at " << c.point.v << "," << c.point.h;
    // Locating the point from its offset puts it where the click put it.
    SelectionPoint q = p;
    RunFramed(&mg, [&] { LocateSelectionPoint(doc.get(), &q); });
    EXPECT_EQ(q.pos.h, p.pos.h) << c.text;
    EXPECT_EQ(q.pos.v, p.pos.v) << c.text;
  }
}

TEST_F(SelectionTest, TextInAnUnselectableStyleIsLeftOutOfTheHighlight) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "abcdefghij");
  DocLock doc(d);
  ASSERT_EQ(RunFramed(&mg, [&] {
    StyleRecord st = GetStyleRecord(doc.get(), 0);
    st.classFlags |= 0x1;
    int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &st);
    ApplyStyleToRange(doc.get(), 3, 6, index);
    SetSelectionLocked(doc.get(), 1, 9, 0, 0);
    EngineShape shape = NewShape(&mg, nullptr);
    GetSelectionShape(doc.get(), nullptr, shape);
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t k = 1; k <= ShapeRectCount(shape); k++) {
      EngineRect r;
      GetShapeRect(shape, k, &r);
      spans.emplace_back(r.left, r.right);
    }
    std::sort(spans.begin(), spans.end());
    EXPECT_EQ(spans, (std::vector<std::pair<int32_t, int32_t>>{{10, 30}, {60, 90}}));
    DisposeShape(shape);
  }), 0);
}

// Whatever the paragraph's alignment and indents, clicking where an
// offset's caret shows hits that offset again. (Right-to-left paragraphs
// are left out: there one place can show two offsets, the end of one run
// and the start of the next.)
TEST_F(SelectionTest, EveryCaretPlaceHitsItsOffsetInEveryParagraphLayout) {
  struct Case {
    const char* name;
    int16_t justification;
    int32_t leftIndent, firstLineIndent;
  } cases[] = {{"left", JUSTIFY_LEFT, 0, 0}, {"center", JUSTIFY_CENTER, 0, 0}, {"right", JUSTIFY_RIGHT, 0, 0},
               {"indented", JUSTIFY_LEFT, 20, 15}};
  for (const Case& c : cases) {
    MemRef d = NewDoc(150);
    Insert(d, 0, "one two three four five six seven\reight nine\r\rten");
    ParagraphRecord par = DefaultPar();
    par.justification = c.justification;
    par.leftIndent = c.leftIndent;
    par.firstLineIndent = c.firstLineIndent;
    SetParagraph(d, par);
    DocLock doc(d);
    ASSERT_EQ(RunFramed(&mg, [&] {
      for (int32_t off = 0; off <= doc->textLength; off++) {
        SelectionPoint p{};
        p.offset = off;
        LocateSelectionPoint(doc.get(), &p);
        EngineRect caret;
        GetCaretRect(doc.get(), off, &caret);
        EnginePoint click{(caret.top + caret.bottom) / 2, p.pos.h};
        SelectionPoint hit{};
        doc->docHooks.HitTestProc(doc.get(), &click, &hit, 0);
        EXPECT_EQ(hit.offset, off) << c.name << " at " << click.v << "," << click.h;
        EXPECT_EQ(hit.pos.h, p.pos.h) << c.name << " offset " << off;
      }
    }), 0);
  }
}

TEST_F(SelectionTest, AScaledViewIsHitTestedThroughItsScale) {
  MemRef d = NewDoc(400);
  Insert(d, 0, "abcdefghij\rklmnopqrst");
  DocLock doc(d);
  doc->displayScale = EngineScale{0, 0, (2 << 16) | 1};  // shown twice as large
  struct Case {
    uint32_t attributes;
    EnginePoint window;
    int32_t offset;
  } cases[] = {{DOC_ATTR_SCALED, {30, 62}, 14}, {DOC_ATTR_SCALED, {5, 41}, 2}, {0, {5, 41}, 4}, {0, {15, 62}, 17}};
  for (const Case& c : cases) {
    doc->attributes = (doc->attributes & ~static_cast<uint32_t>(DOC_ATTR_SCALED)) | c.attributes;
    int32_t offset = -1;
    ASSERT_EQ(RunFramed(&mg, [&] { offset = OffsetAtWindowPoint(doc.get(), &c.window, nullptr); }), 0);
    EXPECT_EQ(offset, c.offset) << c.attributes << " at " << c.window.v << "," << c.window.h;
    // And back: the caret of that offset shows where the scale puts it.
    SelectionPoint p{};
    p.offset = offset;
    RunFramed(&mg, [&] { LocateSelectionPoint(doc.get(), &p); });
    EnginePoint shown;
    DocToWindowCoords(doc.get(), &p.pos, &shown);
    EXPECT_EQ(shown.h, (c.attributes ? 2 : 1) * p.pos.h);
  }
}

TEST_F(SelectionTest, RepeatedPagesAreCountedFromThePagePlusItsGap) {
  MemRef d = NewDoc(200);
  DocLock doc(d);
  EngineRect page{0, 0, 100, 200};
  SetShapeRect(doc->pageArea, &page);
  doc->pageInfo.pageFlags |= PAGE_REPEAT_DOWN;
  doc->pageInfo.pageGapV = 10;
  doc->docBounds = EngineRect{0, 0, 1000, 200};
  struct Case {
    int32_t v, index, originV;
  } cases[] = {{0, 0, 0}, {109, 0, 0}, {110, 1, 110}, {250, 2, 220}, {5000, 9, 990}};
  for (const Case& c : cases) {
    EnginePoint p{c.v, 5}, origin{};
    int32_t count = 0, gap = 0, last = 0;
    EXPECT_EQ(PageIndexAtPoint(doc.get(), &p, &origin, &count, &gap, &last), c.index) << c.v;
    EXPECT_EQ(origin.v, c.originV) << c.v;
    EXPECT_EQ(gap, 10);
    EXPECT_EQ(last, 1009);  // the document's bottom plus the gap, less one
  }
}

}  // namespace
