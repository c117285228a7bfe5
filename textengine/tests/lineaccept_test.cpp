// Accepting a built line: a line that spans containers of different widths
// must fit every container it touches (it is built again in their common
// part), a page area that is one region takes lines down to the next place a
// line fits, containers too narrow for text are passed over, and the page
// option that keeps wide lines leaves them as built. Measured with the fixed
// widths of the engine fixture: characters 10 wide, lines 10 high.
#include "textengine/docprocs.h"
#include "textengine/tests/EngineFixture.h"

namespace {

using testfix::EngineTest;

class LineAcceptTest : public EngineTest {
 protected:
  // A document whose page area is exactly these rectangles, in this order.
  MemRef ShapedDoc(const std::vector<EngineRect>& rects, uint32_t pageFlags) {
    MemRef d = NewDoc(200);
    {
      DocLock doc(d);
      SetMemRefSize(doc->pageArea, static_cast<int32_t>(rects.size()) + 1);
      for (size_t i = 0; i < rects.size(); i++) SetMemRefElement(doc->pageArea, static_cast<int32_t>(i) + 1, &rects[i]);
      RecomputeShapeBounds(doc->pageArea);
    }
    PageInfoRecord info;
    GetPageInfo(d, &info);
    info.pageFlags |= pageFlags;
    SetPageInfo(d, &info, true, 0);
    return d;
  }
  struct Placed {
    int32_t start, top, right, container;
  };
  // The first n display lines: start offset, top, right edge of the last item, container.
  std::vector<Placed> FirstLines(MemRef d, size_t n) {
    std::vector<Placed> out;
    for (const Line& l : Lines(d)) {
      if (l.flags & LINE_START) {
        if (out.size() == n) break;
        out.push_back(Placed{l.start, l.r.top, l.r.right, l.container});
      } else if (!out.empty()) {
        out.back().right = l.r.right;
      }
    }
    return out;
  }
};

std::string Describe(const std::vector<EngineRect>& rects) {
  std::string s;
  for (const EngineRect& r : rects)
    s += "{" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," + std::to_string(r.right) + "} ";
  return s;
}

TEST_F(LineAcceptTest, LinesFitEveryContainerTheyTouch) {
  // Words of five characters ("aaaa "): 4 to a 200-wide line, 2 to a 100-wide one, 1 to a 60-wide one.
  std::string text;
  for (int i = 0; i < 40; i++) text += "aaaa ";
  struct Case {
    const char* what;
    std::vector<EngineRect> rects;  // top, left, bottom, right
    uint32_t pageFlags;
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> lines;  // start, top, right, container
  } cases[] = {
      {"a region narrowing below: the line across the edge takes the narrow width",
       {{0, 0, 25, 200}, {25, 0, 1000, 100}},
       0,
       {{0, 0, 200, 0}, {20, 10, 200, 0}, {40, 20, 100, 0}, {50, 30, 100, 1}, {60, 40, 100, 1}}},
      {"a region widening below: the line across the edge keeps the narrow width, the next gets the wide one",
       {{0, 0, 25, 100}, {25, 0, 1000, 200}},
       0,
       {{0, 0, 100, 0}, {10, 10, 100, 0}, {20, 20, 100, 0}, {30, 30, 200, 1}, {50, 40, 200, 1}}},
      {"with the wide-lines option the line across the edge stays as wide as it was built",
       {{0, 0, 25, 200}, {25, 0, 1000, 100}},
       PAGE_ACCEPT_WIDE_LINES,
       {{0, 0, 200, 0}, {20, 10, 200, 0}, {40, 20, 200, 0}, {60, 30, 200, 0}}},
      {"a strip narrower than the minimum gap is no room: the line moves down to where it fits",
       {{0, 0, 25, 200}, {25, 0, 35, 10}, {35, 0, 1000, 200}},
       0,
       {{0, 0, 200, 0}, {20, 10, 200, 0}, {40, 35, 200, 2}, {60, 45, 200, 2}}},
      {"side-by-side columns of one size: the line goes on at the next column's top",
       {{0, 0, 30, 100}, {0, 120, 30, 220}, {40, 0, 1000, 100}},
       0,
       {{0, 0, 100, 0}, {10, 10, 100, 0}, {20, 20, 100, 0}, {30, 0, 220, 1}, {40, 10, 220, 1}}},
      {"a narrower next column: the line is built again for its width",
       {{0, 0, 30, 100}, {0, 120, 30, 180}, {40, 0, 1000, 100}},
       0,
       {{0, 0, 100, 0}, {10, 10, 100, 0}, {20, 20, 100, 0}, {30, 0, 170, 1}, {35, 10, 170, 1}, {40, 20, 170, 1}, {45, 40, 100, 2}}},
  };
  for (const Case& c : cases) {
    MemRef d = ShapedDoc(c.rects, c.pageFlags);
    Insert(d, 0, text);
    std::vector<Placed> want;
    for (auto [start, top, right, container] : c.lines) want.push_back(Placed{start, top, right, container});
    std::vector<Placed> got = FirstLines(d, want.size());
    ASSERT_EQ(got.size(), want.size()) << c.what;
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ(got[i].start, want[i].start) << c.what << " line " << i << " in " << Describe(c.rects);
      EXPECT_EQ(got[i].top, want[i].top) << c.what << " line " << i;
      EXPECT_EQ(got[i].right, want[i].right) << c.what << " line " << i;
      EXPECT_EQ(got[i].container, want[i].container) << c.what << " line " << i;
    }
  }
}

// A line that does not fit at the bottom of a column moves to a column of the
// same size as it is, unless the exclusion area lies there: then it is built
// again around the exclusion.
TEST_F(LineAcceptTest, ALineMovedToAnEqualColumnKeepsOutOfTheExclusion) {
  std::string text;
  for (int i = 0; i < 12; i++) text += "aaaa ";
  for (bool excluded : {false, true}) {
    MemRef d = ShapedDoc({{0, 0, 25, 100}, {0, 120, 25, 220}, {40, 0, 1000, 100}}, 0);
    const EngineRect exclusion{0, 120, 12, 160};
    if (excluded) {
      DocLock doc(d);
      SetShapeRect(doc->exclusionArea, &exclusion);
      InvalidateWholeText(doc.get());
    }
    Insert(d, 0, text);
    std::vector<Line> lines = Lines(d);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].start, 20) << excluded;
    EXPECT_EQ(lines[2].container, 1) << excluded;
    if (!excluded) {
      EXPECT_EQ(lines[2].r.top, 0);
      EXPECT_EQ(lines[2].r.left, 120);
      EXPECT_EQ(lines[2].r.right, 220);
    }
    for (const Line& l : lines) {
      bool overlaps = l.r.left < l.r.right && l.r.top < exclusion.bottom && exclusion.top < l.r.bottom && l.r.left < exclusion.right &&
                      exclusion.left < l.r.right;
      if (excluded) { EXPECT_FALSE(overlaps) << "item at " << l.start << " {" << l.r.top << "," << l.r.left << "," << l.r.bottom << "," << l.r.right << "}"; }
    }
  }
}

// The caret's line after a last paragraph end goes where a line fits: onto
// the next page when the page has no room for it, never hanging over its bottom.
TEST_F(LineAcceptTest, TheCaretLineAfterTheTextGoesWhereALineFits) {
  struct Case {
    const char* what;
    int32_t pageHeight;
    int32_t caretTop, caretContainer;
  } cases[] = {
      {"room for one more line: it stays on the page", 40, 30, 0},
      {"half a line left: the next page", 35, 35, 1},
      {"the page is full: the next page", 30, 30, 1},
  };
  for (const Case& c : cases) {
    MemRef d = ShapedDoc({{0, 0, c.pageHeight, 100}}, PAGE_REPEAT_DOWN | PAGE_KEEP_SIZE);
    Insert(d, 0, "l1\rl2\rl3\r");
    std::vector<Line> lines = Lines(d);
    ASSERT_EQ(lines.size(), 4u) << c.what;
    EXPECT_EQ(lines[2].container, 0) << c.what;
    EXPECT_EQ(lines[3].start, 9) << c.what;
    EXPECT_EQ(lines[3].r.top, c.caretTop) << c.what;
    EXPECT_EQ(lines[3].container, c.caretContainer) << c.what;
  }
}

// Incremental layout after an edit in a region of mixed widths gives the
// same lines as laying the whole text out again.
TEST_F(LineAcceptTest, EditingInANarrowingRegionEqualsAFullLayout) {
  std::vector<EngineRect> rects = {{0, 0, 25, 200}, {25, 0, 45, 100}, {45, 0, 1000, 160}};
  std::string text;
  for (int i = 0; i < 30; i++) text += "bbb ccc ";
  MemRef d = ShapedDoc(rects, 0);
  Insert(d, 0, text);
  Lines(d);
  Insert(d, 3, "xxxxxxxxx ");
  Delete(d, 50, 7);
  std::vector<Line> edited = Lines(d);
  MemRef fresh = ShapedDoc(rects, 0);
  Insert(fresh, 0, Text(d));
  std::vector<Line> full = Lines(fresh);
  ASSERT_EQ(edited.size(), full.size());
  for (size_t i = 0; i < full.size(); i++) {
    EXPECT_EQ(edited[i].start, full[i].start) << i;
    EXPECT_EQ(edited[i].r.top, full[i].r.top) << i;
    EXPECT_EQ(edited[i].r.right, full[i].r.right) << i;
    EXPECT_EQ(edited[i].container, full[i].container) << i;
  }
  // Every line lies inside the rectangles its height covers.
  for (const Line& l : full) {
    for (const EngineRect& r : rects)
      if (l.r.top < r.bottom && r.top < l.r.bottom) { EXPECT_LE(l.r.right, r.right) << "line at " << l.start; }
  }
}

}  // namespace
