// Right-to-left runs reordered and mirrored: a table of lines (items given
// as widths with their direction) and where each item ends up.
#include <gtest/gtest.h>

#include "textengine/bidi.h"
#include "textengine/defaults.h"
#include "textengine/measure.h"
#include "textengine/tests/EngineFixture.h"

namespace {

struct Item {
  int32_t width;
  bool rtl;
};

std::vector<LineRecord> MakeLine(const std::vector<Item>& items, int32_t left) {
  std::vector<LineRecord> line;
  int32_t x = left;
  for (size_t k = 0; k < items.size(); k++) {
    LineRecord r{};
    r.lineFlags = static_cast<uint16_t>(LINE_VALID | (items[k].rtl ? LINE_RTL : 0) | (k == 0 ? LINE_START : 0) |
                                        (k + 1 == items.size() ? LINE_END : 0));
    r.lineBounds = EngineRect{0, x, 10, x + items[k].width};
    x += items[k].width;
    line.push_back(r);
  }
  return line;
}

TEST(BidiTest, ReorderAndMirrorTable) {
  const EngineRect area{0, 0, 100, 300};
  struct Case {
    const char* what;
    std::vector<Item> items;
    int32_t direction;                          // of the paragraph
    std::vector<std::pair<int32_t, int32_t>> spans;  // left and right of each item, in logical order
  } cases[] = {
      {"all left to right stays", {{10, false}, {20, false}}, 1, {{0, 10}, {10, 30}}},
      {"A B C with B, C right to left is drawn A C B", {{10, false}, {20, true}, {30, true}}, 1, {{0, 10}, {40, 60}, {10, 40}}},
      {"a single right-to-left item is not moved", {{10, false}, {20, true}, {30, false}}, 1, {{0, 10}, {10, 30}, {30, 60}}},
      {"a right-to-left paragraph puts a line against the right edge", {{50, false}}, -1, {{250, 300}}},
      {"a right-to-left paragraph mirrors every direction run",
       {{10, false}, {20, true}, {30, true}},
       -1,
       {{290, 300}, {270, 290}, {240, 270}}},
  };
  for (const Case& c : cases) {
    std::vector<LineRecord> line = MakeLine(c.items, 0);
    ReorderRtlRuns(line.data(), static_cast<int32_t>(line.size()));
    MirrorLineRuns(&area, c.direction, line.data(), static_cast<int32_t>(line.size()));
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const LineRecord& r : line) got.push_back({r.lineBounds.left, r.lineBounds.right});
    EXPECT_EQ(got, c.spans) << c.what;
  }
}

TEST(BidiTest, DirectionRunsAreCountedWithinTheLine) {
  std::vector<LineRecord> line = MakeLine({{10, false}, {20, true}, {30, true}, {5, false}}, 0);
  const LineRecord* first = line.data();
  const LineRecord* last = line.data() + line.size() - 1;
  EXPECT_EQ(CountSameDirection(&line[1], 0, false, first, last), 2);
  EXPECT_EQ(CountSameDirection(&line[2], 0, true, first, last), 2);
  EXPECT_EQ(CountSameDirection(&line[1], 1, false, first, last), 1);
  EXPECT_EQ(LineHasRtl(first, 1), 0);
  EXPECT_EQ(LineHasRtl(first, 4), 1);
}

class ParagraphDirectionTest : public testfix::EngineTest {};

TEST_F(ParagraphDirectionTest, ZeroFollowsTheDocumentAndOneStaysLeftToRight) {
  MemRef d = NewDoc();
  DocLock doc(d);
  ParagraphRecord p = DefaultPar();
  struct Case {
    int16_t direction;
    int32_t docDefault, want;
  } cases[] = {{0, 1, 1}, {0, -1, -1}, {1, -1, 1}, {-1, 1, -1}};
  for (const Case& c : cases) {
    p.direction = c.direction;
    doc->defaultDirection = c.docDefault;
    EXPECT_EQ(ParagraphDirection(doc.get(), &p), c.want) << c.direction << " " << c.docDefault;
  }
  doc->defaultDirection = -1;
  EXPECT_EQ(UpdateDefaultDirection(doc.get()), 1);  // the host's language is left to right
  EXPECT_EQ(doc->defaultDirection, 1);
  EXPECT_EQ(UpdateDefaultDirection(doc.get()), 0);
}

TEST_F(ParagraphDirectionTest, LaidOutRightToLeftParagraphHugsTheRightEdge) {
  MemRef d = NewDoc(200);
  ParagraphRecord p = DefaultPar();
  p.direction = -1;
  SetParagraph(d, p);
  Insert(d, 0, "abc");
  std::vector<Line> lines = Lines(d);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].r.left, 170);
  EXPECT_EQ(lines[0].r.right, 200);
}

}  // namespace

namespace {

class MixedDirectionTest : public testfix::EngineTest {
 protected:
  // "abcXYZ" with XYZ right to left, in a left-to-right paragraph.
  MemRef MixedDoc() {
    MemRef d = NewDoc(200);
    Insert(d, 0, "abcXYZ");
    DocLock doc(d);
    StyleRecord rtl = GetStyleRecord(doc.get(), 0);
    rtl.classFlags |= 0x4000;
    rtl.useCount = 0;
    RunFramed(&mg, [&] {
      int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &rtl);
      AddStyleUse(doc.get(), index, 1);
      SetRunIndexesAt(doc.get(), index, -1, 3);
      InvalidateWholeText(doc.get());
      LayoutAll(doc.get());
    });
    return d;
  }
};

TEST_F(MixedDirectionTest, CaretAtTheBoundaryTakesTheRunEdge) {
  MemRef d = MixedDoc();
  DocLock doc(d);
  TextBlock b = GetTextBlock(doc.get(), 0);
  struct Case {
    int32_t lineIndex, h, wanted;
  } cases[] = {
      {1, 30, 30},  // at the start of the right-to-left item: its own run's left edge
      {0, 30, 60},  // at the end of the left-to-right item: the wanted place is the far edge of the run after
  };
  for (const Case& c : cases) {
    SelectionPoint p{};
    p.offset = 3;
    p.lineIndex = c.lineIndex;
    p.pos.h = 30;
    CaretDirectionEdge(doc.get(), &b, &p);
    EXPECT_EQ(p.pos.h, c.h) << c.lineIndex;
    EXPECT_EQ(p.wantedH, c.wanted) << c.lineIndex;
  }
}

TEST_F(MixedDirectionTest, HighlightInsideARightToLeftItemIsMirrored) {
  MemRef d = MixedDoc();
  DocLock doc(d);
  TextBlock b = GetTextBlock(doc.get(), 0);
  EngineShape shape = NewShape(&mg, nullptr);
  SelectionPoint s{}, e{};
  s.offset = 4;
  e.offset = 6;
  EngineRect area{0, 0, 1000, 200};
  AddMixedHighlight(doc.get(), &b, shape, &s, &e, &area);
  EngineRect bounds;
  GetShapeBounds(shape, &bounds);
  EXPECT_EQ(bounds.left, 30);
  EXPECT_EQ(bounds.right, 50);
  DisposeShape(shape);
}

}  // namespace

// Measuring a piece in a right-to-left font on this (left-to-right) system
// with a width mode other than 0: the first position takes the last one's
// value, and with direction -1 the two trade places. Width mode 2 holds
// advances, so its last value is the last character's.
class RtlMeasureTest : public testfix::EngineTest {};

TEST_F(RtlMeasureTest, FirstAndLastPositionsOfRightToLeftPieces) {
  struct Case {
    const char* what;
    bool rtlFont;
    int32_t widthMode, direction;
    std::vector<int32_t> in, out;  // in.size() - 1 characters for running positions, in.size() for advances
  } cases[] = {
      {"running positions, direction -1: exchanged", true, 1, -1, {0, 10, 25, 30}, {30, 10, 25, 0}},
      {"running positions, direction 1: the first takes the last", true, 1, 1, {0, 10, 25, 30}, {30, 10, 25, 30}},
      {"advances, direction -1: first and last advances exchanged", true, 2, -1, {5, 10, 15}, {15, 10, 5}},
      {"width mode 0 (layout's own measuring) leaves them", true, 0, -1, {0, 10, 25, 30}, {0, 10, 25, 30}},
      {"a left-to-right font leaves them", false, 1, -1, {0, 10, 25, 30}, {0, 10, 25, 30}},
      {"an empty piece leaves its one position", true, 1, -1, {7}, {7}},
  };
  MemRef d = NewDoc();
  DocLock doc(d);
  for (const Case& c : cases) {
    StyleRecord s = GetStyleRecord(doc.get(), 0);
    s.classFlags = c.rtlFont ? (s.classFlags | 0x4400u) : (s.classFlags & ~0x4400u);
    std::vector<int32_t> pos = c.in;
    int32_t count = c.widthMode == 2 ? static_cast<int32_t>(pos.size()) : static_cast<int32_t>(pos.size()) - 1;
    SwapRtlEndPositions(doc.get(), &s, pos.data(), count, c.widthMode, c.direction);
    EXPECT_EQ(pos, c.out) << c.what;
  }
}

// The same exchange through the engine's own measuring with its real fonts:
// a right-to-left piece measured as running positions with direction -1 ends
// where it starts, the same piece left to right does not.
TEST(RtlDeviceMeasureTest, TheDefaultMeasuringExchangesTheEndsOfRightToLeftPieces) {
  MemoryGlobals mg;
  EngineGlobals g;
  InitMemoryManager(&mg, 0);
  ASSERT_EQ(InitTextEngine(&g, &mg), 0);
  EngineRect page{0, 0, 200, 300};
  EngineShape shape = NewShape(&mg, &page);
  MemRef d = CreateTextDocument(&g, PORT_SOURCE_SHARED, shape, shape, nullptr, 0);
  DisposeShape(shape);
  ASSERT_NE(d, nullptr);
  {
    DocLock doc(d);
    const uint8_t text[] = "abc";
    ScopedStyleWalker w(doc.get(), 0, false);
    w->curStyle->styleHooks.StyleSelectProc(doc.get(), w->curStyle, w->curFont, &w->prepared, 0);
    int32_t ltr[4] = {0}, rtl[4] = {0};
    DefaultMeasureTextProc(doc.get(), w.get(), text, 3, 0, ltr, nullptr, 1, 0, 0, -1);
    ASSERT_GT(ltr[3], 0);
    w->prepared.classFlags |= 0x4400;
    DefaultMeasureTextProc(doc.get(), w.get(), text, 3, 0, rtl, nullptr, 1, 0, 0, -1);
    EXPECT_EQ(rtl[0], ltr[3]);
    EXPECT_EQ(rtl[3], 0);
    EXPECT_EQ(rtl[1], ltr[1]);
    int32_t layoutOwn[4] = {0};
    DefaultMeasureTextProc(doc.get(), w.get(), text, 3, 0, layoutOwn, nullptr, 0, 0, 0, -1);
    EXPECT_EQ(layoutOwn[0], 0);
    EXPECT_EQ(layoutOwn[3], ltr[3]);
  }
  DisposeTextDocument(d);
  ShutdownTextEngine(&g);
  ShutdownMemoryManager(&mg);
}
