// Rectangles, fixed point, scaling and shapes.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "textengine/geometry.h"

namespace {

bool Eq(const EngineRect& a, const EngineRect& b) { return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right; }

// The right edge of a and the left edge of b are both 10. Intersecting needs a common area, so it
// reports 0 and leaves out alone; touching accepts the shared edge and returns it as a rectangle
// of zero width.
TEST(GeometryTest, EdgeSharingRectsTouchButDoNotIntersect) {
  EngineRect a{0, 0, 10, 10}, b{0, 10, 10, 20}, out{1, 1, 1, 1};
  EXPECT_EQ(SectEngineRect(&a, &b, &out), 0);
  EXPECT_TRUE(Eq(out, EngineRect{1, 1, 1, 1}));  // untouched on 0
  EXPECT_EQ(TouchEngineRect(&a, &b, &out), 1);
  EXPECT_TRUE(Eq(out, EngineRect{0, 10, 10, 10}));
  // A null first rectangle sets no limit, so the result is the second one unchanged.
  EXPECT_EQ(SectEngineRect(nullptr, &b, &out), 1);
  EXPECT_TRUE(Eq(out, b));
}

TEST(GeometryTest, UnionAndCombineTreatLinesDifferently) {
  EngineRect line{0, 0, 10, 0}, box{5, 5, 8, 8}, hline{20, 0, 20, 30}, out;
  UnionEngineRect(&line, &hline, &out);  // an empty second rectangle is ignored, even when the first is a line
  EXPECT_TRUE(Eq(out, line));
  // Combining takes the outermost edges without asking whether a rectangle is empty: top min(5,
  // 20) = 5, left min(5, 0) = 0, bottom max(8, 20) = 20, right max(8, 30) = 30.
  CombineEngineRect(&box, &hline, &out);  // a line still widens the result
  EXPECT_TRUE(Eq(out, EngineRect{5, 0, 20, 30}));
}

TEST(GeometryTest, ClampAndConversion) {
  EXPECT_EQ(ClampCoordinate(20000), 16380);
  EXPECT_EQ(ClampCoordinate(-20000), -16380);
  // Points list v before h, so the offset adds 10 to top and bottom and 20 to left and right. The
  // right edge would be 30020 and is clamped to 16380; the other edges are in range and only move.
  EngineRect r{1, 2, 3, 30000};
  EnginePoint off{10, 20};
  RECT g;
  EngineRectToGdiRect(&r, &off, &g);
  EXPECT_EQ(g.left, 22);
  EXPECT_EQ(g.top, 11);
  EXPECT_EQ(g.right, 16380);
  EXPECT_EQ(g.bottom, 13);
}

// Values are 16.16 fixed point, where 0x10000 is 1. FixedRatio(9, 10) is 589824 / 10, cut to
// 58982; times a plain 100 and shifted down 16 bits that is 89.9996, cut to 89. Results too large
// for 32 bits stop at INT32_MAX or INT32_MIN, and a zero divisor gives 0. Rounding goes to the
// nearest whole number, with 1.5 going up to 2.
TEST(GeometryTest, FixedPointTable) {
  struct Case {
    const char* what;
    Fixed got, want;
  } cases[] = {
      {"1.5 x 2", FixedMul(0x18000, 0x20000), 0x30000},
      {"-1.5 x 2", FixedMul(-0x18000, 0x20000), -0x30000},
      {"0.9 x 100", FixedMul(FixedRatio(9, 10), 100), 89},
      {"saturates high", FixedMul(0x7FFF0000, 0x7FFF0000), INT32_MAX},
      {"saturates low", FixedMul(INT32_MIN, 0x20000), INT32_MIN},
      {"div by 0", FixedDiv(5, 0), 0},
      {"3 / 2", FixedDiv(3, 2), 0x18000},
      {"div in 64 bits", FixedDiv(0x10000, 1), INT32_MAX},
      {"ratio 9/10", FixedRatio(9, 10), 58982},
      {"ratio zero den", FixedRatio(9, 0), 0},
      {"round up", RoundFixed(0x18000), 0x20000},
      {"round down", RoundFixed(0x17FFF), 0x10000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The scale word holds the numerator in its high 16 bits and the denominator in its low 16, so
// 0x9000A is 9/10. A negated word scales the other way, which takes 90 back to 100. The origin
// stays fixed: with 2/1 about 10, the input 20 becomes 10 + (20 - 10) * 2 = 30.
TEST(GeometryTest, ScaleCoordinateTable) {
  struct Case {
    int32_t word, origin, in, out;
  } cases[] = {
      {0x9000A, 0, 100, 89},
      {-0x9000A, 0, 90, 100},
      {0, 0, 77, 77},
      {0x0000000A, 0, 77, 77},  // zero numerator: no scaling
      {0x00090000, 0, 77, 77},  // zero denominator: no scaling
      {0x20001, 10, 20, 30},    // doubled about the origin
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleCoordinate(c.word, c.origin, c.in), c.out) << std::hex << c.word;
}

// A point far out, scaled with an offset (a damaged document's page drawn
// scrolled), stops at the coordinate limits instead of wrapping round.
TEST(GeometryTest, ScaledPointsFarOutStopAtTheLimits) {
  // In the last row nothing reaches a limit: 100 - 10 = 90, doubled is 180, and the doubled offset
  // 20 brings it to 200.
  struct Case {
    int32_t v, offset, want;
  } cases[] = {
      // Taking the offset off stops at the limit; doubling stays there; the
      // doubled offset is then added back.
      {INT32_MIN, 70000000, INT32_MIN + 140000000},
      {INT32_MAX, -70000000, INT32_MAX - 140000000},
      {100, 10, 200},
  };
  const EngineScale scale{0, 0, 0x20001};
  for (const Case& c : cases) {
    EnginePoint p{c.v, c.v};
    const EnginePoint offset{c.offset, c.offset};
    ScaleEnginePoint(&scale, &offset, &p);
    EXPECT_EQ(p.v, c.want) << c.v;
    // The scale's origin is 0 in both directions and both coordinates start equal, so h has to
    // follow v exactly.
    EXPECT_EQ(p.h, p.v) << c.v;
  }
}

// Moving and insetting a rectangle at the coordinate limits stops there.
TEST(GeometryTest, RectanglesAtTheLimitsStopThere) {
  EngineRect r{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // A negative inset grows the rectangle. Each edge already stands at its limit, so wrapping would
  // turn the rectangle inside out.
  InsetEngineRect(&r, -8, -8);
  EXPECT_EQ(r.top, INT32_MIN);
  EXPECT_EQ(r.left, INT32_MIN);
  EXPECT_EQ(r.bottom, INT32_MAX);
  EXPECT_EQ(r.right, INT32_MAX);
  // The first amount moves horizontally, the second vertically. Each edge stops on its own, so the
  // rectangle does not keep its size here: left moves by 5 while right stays, and bottom moves by
  // 5 while top stays.
  OffsetEngineRect(&r, 5, -5);
  EXPECT_EQ(r.left, INT32_MIN + 5);
  EXPECT_EQ(r.right, INT32_MAX);
  EXPECT_EQ(r.top, INT32_MIN);
  EXPECT_EQ(r.bottom, INT32_MAX - 5);
}

// Each test gets a memory manager of its own, started before it and shut down after it; the tests
// dispose their shapes themselves.
class ShapeTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMemoryManager(&mg, 0); }
  void TearDown() override { ShutdownMemoryManager(&mg); }
  std::vector<EngineRect> Rects(EngineShape s) {
    std::vector<EngineRect> out;
    // Rectangles in a shape are numbered from 1 up to and including the count.
    for (int32_t i = 1; i <= ShapeRectCount(s); i++) {
      EngineRect r;
      GetShapeRect(s, i, &r);
      out.push_back(r);
    }
    return out;
  }
  // Adds up the rectangles without looking for overlaps, so a part covered twice counts twice and
  // makes the sum too large. That is what lets the union tests detect overlap from the area. The
  // product is formed in 64 bits.
  int64_t Area(EngineShape s) {
    int64_t a = 0;
    for (const EngineRect& r : Rects(s)) a += static_cast<int64_t>(r.bottom - r.top) * (r.right - r.left);
    return a;
  }
  MemoryGlobals mg;
};

TEST_F(ShapeTest, AddingReplacesPlaceholderAndMergesNeighbours) {
  EngineShape s = NewShape(&mg, nullptr);
  EXPECT_TRUE(IsShapeEmpty(s));
  EngineRect a{0, 0, 10, 50}, below{10, 0, 25, 50};
  AddRectToShape(s, &a);
  // The count is 1 and not 2 because the first real rectangle takes the place of the empty one a
  // new shape holds.
  ASSERT_EQ(ShapeRectCount(s), 1);
  EngineRect b;
  GetShapeBounds(s, &b);
  EXPECT_TRUE(Eq(b, a));
  // This rectangle starts at 10, where the first ends, and has the same left and right edges, so
  // the two become one of height 25.
  AddRectToShape(s, &below);
  ASSERT_EQ(ShapeRectCount(s), 1);
  EXPECT_TRUE(Eq(Rects(s)[0], EngineRect{0, 0, 25, 50}));
  DisposeShape(s);
}

TEST_F(ShapeTest, UnionLeavesNoOverlapAndDiffCutsOut) {
  EngineShape s = NewShape(&mg, nullptr);
  EngineRect a{0, 0, 100, 100}, b{50, 50, 150, 150};
  UnionRectWithShape(s, &a);
  UnionRectWithShape(s, &b);
  // The two squares share the part from 50 to 100 in both directions, 2500 in area, so the union
  // covers 17500.
  EXPECT_EQ(Area(s), 10000 + 10000 - 2500);
  auto rects = Rects(s);
  for (size_t i = 0; i < rects.size(); i++)
    for (size_t j = i + 1; j < rects.size(); j++) EXPECT_FALSE(SectEngineRect(&rects[i], &rects[j], nullptr));
  for (size_t i = 1; i < rects.size(); i++) EXPECT_LE(rects[i - 1].top, rects[i].top);

  EngineShape cutter = NewShape(&mg, &b);
  EngineShape result = NewShape(&mg, nullptr);
  // The first shape is cut out of the second. The whole second square goes, which leaves the first
  // square without the shared corner: 17500 - 10000 = 7500.
  DiffShapes(cutter, s, result);
  EXPECT_EQ(Area(result), 10000 - 2500);
  for (const EngineRect& r : Rects(result)) EXPECT_FALSE(SectEngineRect(&r, &b, nullptr));
  for (EngineShape x : {s, cutter, result}) DisposeShape(x);
}

// Uniting many rectangles at once covers what uniting them one by one
// covers, each pixel once, sorted from the top; a long column of line
// rectangles of one width becomes one rectangle.
TEST_F(ShapeTest, UnitingManyAtOnceCoversWhatOneByOneCovers) {
  std::vector<EngineRect> column;
  // Each rectangle begins at the bottom edge of the one before it, so the column runs without a
  // gap from 0 to 48000.
  for (int32_t i = 0; i < 3000; i++) column.push_back(EngineRect{i * 16, 10, i * 16 + 16, 600});
  const struct {
    const char* name;
    std::vector<EngineRect> start, added;
  } cases[] = {
      {"overlapping squares", {}, {{0, 0, 100, 100}, {50, 50, 150, 150}, {20, 20, 30, 30}}},
      {"lines of a paragraph", {}, {{0, 40, 16, 200}, {16, 10, 32, 200}, {32, 10, 48, 120}}},
      {"onto a shape", {{0, 0, 50, 50}}, {{25, 25, 75, 75}, {50, 0, 60, 50}, {0, 0, 10, 10}}},
      {"empty ones among them", {}, {{5, 5, 5, 50}, {0, 0, 10, 10}}},
      {"a long column", {}, column},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineShape one = NewShape(&mg, nullptr), many = NewShape(&mg, nullptr);
    for (const EngineRect& r : c.start) {
      UnionRectWithShape(one, &r);
      UnionRectWithShape(many, &r);
    }
    // The long column is left out of the one-by-one union; it is checked below against the single
    // rectangle it must become.
    if (c.added.size() < 100)
      for (const EngineRect& r : c.added) UnionRectWithShape(one, &r);
    UnionRectsWithShape(many, c.added.data(), c.added.size());
    const auto rects = Rects(many);
    for (size_t i = 0; i < rects.size(); i++) {
      if (i > 0) { EXPECT_LE(rects[i - 1].top, rects[i].top); }
      for (size_t j = i + 1; j < rects.size(); j++) EXPECT_FALSE(SectEngineRect(&rects[i], &rects[j], nullptr));
    }
    EngineRect bounds, expect{};
    GetShapeBounds(many, &bounds);
    // The expected bounds start empty and the first union replaces them, so the origin does not
    // creep in: for the paragraph lines the left edge is 10, not 0.
    for (const EngineRect& r : c.start) UnionEngineRect(&expect, &r, &expect);
    for (const EngineRect& r : c.added)
      if (!IsRectEmpty(&r)) UnionEngineRect(&expect, &r, &expect);
    EXPECT_TRUE(Eq(bounds, expect));
    if (c.added.size() < 100) {
      EXPECT_EQ(Area(many), Area(one));
      // Equal areas could still lie in different places, so single pixels are compared as well,
      // every third one in each direction. The grid of 160 by 210 reaches past all the rectangles
      // of the small cases.
      for (int32_t v = 0; v < 160; v += 3)
        for (int32_t h = 0; h < 210; h += 3) {
          const EngineRect px{v, h, v + 1, h + 1};
          bool inOne = false, inMany = false;
          for (const EngineRect& r : Rects(one)) inOne = inOne || EngineRectContains(&r, &px);
          for (const EngineRect& r : rects) inMany = inMany || EngineRectContains(&r, &px);
          EXPECT_EQ(inOne, inMany) << v << "," << h;
        }
    } else {
      ASSERT_EQ(rects.size(), 1u);
      EXPECT_TRUE(Eq(rects[0], EngineRect{0, 10, 3000 * 16, 600}));
    }
    DisposeShape(one);
    DisposeShape(many);
  }
}

TEST_F(ShapeTest, ExclusionSpansMergeCloseRectangles) {
  EngineShape ex = NewShape(&mg, nullptr);
  EngineRect x1{0, 100, 50, 120}, x2{0, 130, 50, 150};  // 10 apart, less than 16
  AddRectToShape(ex, &x1);
  AddRectToShape(ex, &x2);
  MemRef spans = AllocMemRef(&mg, sizeof(EngineRect), 0, 4, true);
  EngineRect line{10, 0, 20, 400};
  int32_t lowest = 0;
  // The limit of 16 makes one span from 100 to 150 out of the two. The lowest value comes back as
  // 50, the bottom edge of the exclusions the line meets.
  EXPECT_EQ(ExclusionSpans(ex, &line, 16, &lowest, spans), 1);
  EngineRect span;
  GetMemRefElement(spans, 0, &span);
  EXPECT_EQ(span.left, 100);
  EXPECT_EQ(span.right, 150);
  EXPECT_EQ(lowest, 50);
  DisposeMemRef(spans);
  DisposeShape(ex);
}

TEST_F(ShapeTest, FitLineInShape) {
  EngineShape s = NewShape(&mg, nullptr);
  EngineRect c1{0, 0, 100, 200}, c2{100, 20, 300, 180};
  AddRectToShape(s, &c1);
  AddRectToShape(s, &c2);
  // The line is 20 high and starts 10 above the end of the first rectangle. Its left and right
  // come in as 0 and are filled with the width common to both rectangles, 20 to 180, and the index
  // moves on to the second.
  EngineRect line{90, 0, 110, 0};
  int32_t index = 1;
  EXPECT_EQ(FitLineInShape(s, &line, 16, &index, nullptr), 1);  // spills into the touching rectangle below
  EXPECT_EQ(index, 2);
  EXPECT_EQ(line.left, 20);
  EXPECT_EQ(line.right, 180);
  EngineRect tall{290, 0, 320, 0};
  index = 2;
  EXPECT_EQ(FitLineInShape(s, &tall, 16, &index, nullptr), 0);  // taller than what remains of the last rectangle
  DisposeShape(s);
}

TEST_F(ShapeTest, ClassifyColumnsSideBySide) {
  EngineShape s = NewShape(&mg, nullptr);
  EngineRect c1{0, 0, 500, 200}, c2{0, 220, 500, 420};
  AddRectToShape(s, &c1);
  AddRectToShape(s, &c2);
  // The mask tests just two bits, so other bits may be set for two columns; a single rectangle
  // must give exactly 0.
  EXPECT_EQ(ClassifyShape(s) & 0x5, 0x5);
  DisposeShape(s);
  EngineShape one = NewShape(&mg, &c1);
  EXPECT_EQ(ClassifyShape(one), 0);
  DisposeShape(one);
}

TEST_F(ShapeTest, AppendRangeJoinsTouchingRanges) {
  MemRef r = AllocMemRef(&mg, 4, 0, 4, false);
  AppendRange(r, 0, 10);
  AppendRange(r, 10, 20);
  AppendRange(r, 25, 25);
  AppendRange(r, 30, 40);
  // The size counts 32-bit numbers, two for each range. 0 to 10 and 10 to 20 join into one range,
  // the empty range at 25 adds nothing, and 30 to 40 stands alone, which makes four numbers.
  ASSERT_EQ(GetMemRefSize(r), 4);
  int32_t* p = static_cast<int32_t*>(LockMemRef(r));
  EXPECT_EQ((std::vector<int32_t>{p[0], p[1], p[2], p[3]}), (std::vector<int32_t>{0, 20, 30, 40}));
  UnlockMemRef(r);
  DisposeMemRef(r);
}

}  // namespace
