// Regions: the combine operations with their complexity results, polygons
// sampled at pixel centres, and queries.
#include <gtest/gtest.h>

#include "platform/win32/gdi/gdi.h"
#include "platform/win32/gdi/region.h"

namespace {

// One row of the table: sources a and b, the mode, and what must come out. The result is expected
// from both CombineRgn and GetRgnBox, and an empty region has a box of zeros.
struct CombineCase {
  const char* name;
  RECT a, b;
  int mode;
  int result;
  RECT box;
  int area;
};

// Asks for the size first, then fetches the data into a buffer of that size. The rectangles of a
// region do not overlap, so adding up their areas counts each pixel once; an empty region has no
// rectangles and gives 0.
int areaOf(HRGN rgn) {
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<char> buf(size);
  RGNDATA* data = reinterpret_cast<RGNDATA*>(buf.data());
  GetRegionData(rgn, size, data);
  const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
  int area = 0;
  for (DWORD i = 0; i < data->rdh.nCount; ++i)
    area += (rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
  return area;
}

TEST(Regions, CombineRgnTableGivesResultBoxAndArea) {
  // The areas follow from two squares of 100 pixels sharing 25: OR gives 100 + 100 - 25 = 175, XOR
  // 200 - 2 * 25 = 150, DIFF 100 - 25 = 75. The box and area together catch a wrong shape that
  // happens to have the right bounds. Where two rectangles join into one, the result must be
  // SIMPLEREGION, so neighbouring pieces have to be merged.
  const CombineCase cases[] = {
      {"and overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 25},
      {"and disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, RGN_AND, NULLREGION, {0, 0, 0, 0}, 0},
      {"or overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 175},
      {"or adjacent merges", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR, SIMPLEREGION, {0, 0, 20, 10}, 200},
      {"or stacked merges", {0, 0, 10, 10}, {0, 10, 10, 20}, RGN_OR, SIMPLEREGION, {0, 0, 10, 20}, 200},
      {"xor overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 150},
      {"xor same", {0, 0, 10, 10}, {0, 0, 10, 10}, RGN_XOR, NULLREGION, {0, 0, 0, 0}, 0},
      {"diff corner", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 75},
      {"diff strip", {0, 0, 10, 10}, {5, -5, 15, 15}, RGN_DIFF, SIMPLEREGION, {0, 0, 5, 10}, 50},
      {"diff hole", {0, 0, 10, 10}, {3, 3, 6, 6}, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 91},
      {"diff all", {2, 2, 4, 4}, {0, 0, 10, 10}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}, 0},
      {"copy", {1, 2, 3, 4}, {0, 0, 0, 0}, RGN_COPY, SIMPLEREGION, {1, 2, 3, 4}, 4},
      {"empty or", {0, 0, 0, 0}, {1, 1, 2, 2}, RGN_OR, SIMPLEREGION, {1, 1, 2, 2}, 1},
  };
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(c.name);
    HRGN a = CreateRectRgnIndirect(&c.a);
    HRGN b = CreateRectRgnIndirect(&c.b);
    // CombineRgn writes into an existing region, so the destination is created first; its old
    // contents do not matter.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.result);
    RECT box;
    EXPECT_EQ(GetRgnBox(d, &box), c.result);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_EQ(areaOf(d), c.area);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
}

// Intersections (the clipping of every drawing call) answer rectangles and
// regions lying inside a rectangle without the band sweep; each must be the
// very region the sweep gives, here a - (a - b).
TEST(Regions, IntersectionEqualsTheSweepsRegion) {
  using gdi::Rgn;
  // Two offset rectangles joined, with a hole at x 8..11 and y 3..5. Its bounds are (0, 0, 30,
  // 25), which the cases below use as a rectangle that just encloses it.
  const Rgn complex = Rgn::combine(Rgn::combine(Rgn::fromRect(0, 0, 20, 10), Rgn::fromRect(5, 10, 30, 25), RGN_OR),
                                   Rgn::fromRect(8, 3, 12, 6), RGN_DIFF);
  struct Case {
    const char* name;
    Rgn a, b;
  };
  // Both argument orders appear, since a shortcut may test just one side. The touching pair shares
  // the edge x = 10 and no pixel, so its intersection is empty.
  const Case cases[] = {
      {"rect in rect", Rgn::fromRect(2, 2, 5, 5), Rgn::fromRect(0, 0, 10, 10)},
      {"rect around rect", Rgn::fromRect(0, 0, 10, 10), Rgn::fromRect(2, 2, 5, 5)},
      {"same rect", Rgn::fromRect(1, 1, 9, 9), Rgn::fromRect(1, 1, 9, 9)},
      {"rects overlapping", Rgn::fromRect(0, 0, 10, 10), Rgn::fromRect(5, -5, 15, 6)},
      {"rects touching", Rgn::fromRect(0, 0, 10, 10), Rgn::fromRect(10, 0, 20, 10)},
      {"rects apart", Rgn::fromRect(0, 0, 10, 10), Rgn::fromRect(0, 30, 10, 40)},
      {"region in rect", complex, Rgn::fromRect(-1, 0, 30, 25)},
      {"rect around region", Rgn::fromRect(0, 0, 30, 25), complex},
      {"rect cutting region", complex, Rgn::fromRect(10, 2, 25, 12)},
      {"region cut by rect", Rgn::fromRect(3, 5, 40, 20), complex},
      {"region and itself", complex, complex},
      {"empty and rect", Rgn(), Rgn::fromRect(0, 0, 5, 5)},
      {"rect and empty", Rgn::fromRect(0, 0, 5, 5), Rgn()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rgn fast = Rgn::combine(c.a, c.b, RGN_AND);
    // Taking from a what lies outside b leaves the common part, and it uses RGN_DIFF alone, so the
    // expected value does not depend on the RGN_AND path being tested.
    const Rgn swept = Rgn::combine(c.a, Rgn::combine(c.a, c.b, RGN_DIFF), RGN_DIFF);
    EXPECT_TRUE(fast == swept);  // the same rectangles in the same bands
    EXPECT_EQ(fast.box().left, swept.box().left);
    EXPECT_EQ(fast.box().top, swept.box().top);
    EXPECT_EQ(fast.box().right, swept.box().right);
    EXPECT_EQ(fast.box().bottom, swept.box().bottom);
  }
}

TEST(Regions, CombineIntoOneOfItsSourcesAndBadArguments) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 0, 20, 10);
  // The destination is also the first source, so the result must not overwrite a before it has
  // been read. The spans 0..10 and 5..20 join into one rectangle ending at 20.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);
  RECT box;
  GetRgnBox(a, &box);
  EXPECT_EQ(box.right, 20);
  // 99 is no combine mode, and RGN_AND needs both sources; each case reports ERROR.
  EXPECT_EQ(CombineRgn(a, a, b, 99), ERROR);
  EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_AND), ERROR);
  DeleteObject(a);
  DeleteObject(b);
}

TEST(Regions, PointsAndRectanglesExcludeRightAndBottomEdges) {
  HRGN r = CreateRectRgn(10, 10, 20, 20);
  EXPECT_TRUE(PtInRegion(r, 10, 10));
  EXPECT_TRUE(PtInRegion(r, 19, 19));
  EXPECT_FALSE(PtInRegion(r, 20, 19));
  EXPECT_FALSE(PtInRegion(r, 19, 20));
  // The first rectangle starts at x = 20, the region's excluded right edge, so they share no
  // pixel. The second shares exactly one, (19, 19).
  RECT touching{20, 10, 30, 20}, overlapping{19, 19, 30, 30};
  EXPECT_FALSE(RectInRegion(r, &touching));
  EXPECT_TRUE(RectInRegion(r, &overlapping));
  // The offset moves the region to x 0..9 and y 15..24, which makes y = 15 the first row inside
  // and 14 the last one above it.
  EXPECT_EQ(OffsetRgn(r, -10, 5), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(r, 0, 15));
  EXPECT_FALSE(PtInRegion(r, 0, 14));
  DeleteObject(r);
}

TEST(Regions, PolygonRegionSamplesPixelCentresWithFillMode) {
  // A rectangle as a polygon is the same region as the rectangle.
  const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  HRGN s = CreatePolygonRgn(square, 4, ALTERNATE);
  HRGN r = CreateRectRgn(0, 0, 10, 10);
  EXPECT_TRUE(EqualRgn(s, r));
  DeleteObject(s);
  DeleteObject(r);
  // A right triangle with legs of 10: a pixel is in when its centre is, so
  // the rows hold 9, 8, ... 0 pixels.
  const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  RECT box;
  EXPECT_EQ(GetRgnBox(t, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  // The box ends at 9, not 10, because row 9 and column 9 hold no pixels. The area is 9 + 8 + ...
  // + 1 = 45.
  EXPECT_EQ(box.right, 9);
  EXPECT_EQ(box.bottom, 9);
  EXPECT_TRUE(PtInRegion(t, 8, 0));
  EXPECT_FALSE(PtInRegion(t, 8, 1));
  EXPECT_TRUE(PtInRegion(t, 7, 1));
  EXPECT_EQ(areaOf(t), 45);
  DeleteObject(t);

  // A pentagram: its centre is outside with ALTERNATE and inside with WINDING.
  const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
  HRGN win = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 50, 50));
  EXPECT_TRUE(PtInRegion(win, 50, 50));
  EXPECT_TRUE(PtInRegion(alt, 50, 10));
  EXPECT_FALSE(EqualRgn(alt, win));
  DeleteObject(alt);
  DeleteObject(win);
}

TEST(Regions, EqualRgnComparesShapesNotHistory) {
  HRGN a = CreateRectRgn(0, 0, 20, 10);
  HRGN left = CreateRectRgn(0, 0, 10, 10);
  HRGN right = CreateRectRgn(10, 0, 20, 10);
  HRGN b = CreateRectRgn(0, 0, 0, 0);
  // Built from two halves meeting at x = 10, b must compare equal to the region made in one piece.
  CombineRgn(b, left, right, RGN_OR);
  EXPECT_TRUE(EqualRgn(a, b));
  // SetRectRgn changes the region behind the same handle. One extra row is enough to make the two
  // unequal.
  EXPECT_TRUE(SetRectRgn(b, 0, 0, 20, 11));
  EXPECT_FALSE(EqualRgn(a, b));
  for (HRGN r : {a, left, right, b}) DeleteObject(r);
}

TEST(Regions, FrameRgnDrawsABorderOfTheGivenWidthInsideTheRegion) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A new memory DC starts with a one-pixel monochrome bitmap, so a larger colour bitmap has to be
  // selected before drawing can be checked.
  HBITMAP bm = CreateBitmap(30, 30, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  PatBlt(dc, 0, 0, 30, 30, WHITENESS);
  // An L shape: the frame follows its inner corner too.
  HRGN l = CreateRectRgn(5, 5, 25, 15);
  HRGN leg = CreateRectRgn(5, 15, 12, 25);
  CombineRgn(l, l, leg, RGN_OR);
  ASSERT_TRUE(FrameRgn(dc, l, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1));
  EXPECT_EQ(GetPixel(dc, 5, 10), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 10), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 7, 10), RGB(255, 255, 255));  // two pixels wide at the sides
  EXPECT_EQ(GetPixel(dc, 15, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 15, 6), RGB(255, 255, 255));  // one pixel high at the top
  // Row 14 is an edge here because (15, 15) below it is outside the L. Where the leg continues
  // downwards there is no such edge.
  EXPECT_EQ(GetPixel(dc, 15, 14), RGB(0, 0, 0));       // the inner edge of the L
  // The leg's right border takes x 10 and 11 and its left one x 5 and 6, so x = 9 in the next
  // check is interior and stays white.
  EXPECT_EQ(GetPixel(dc, 11, 20), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 20), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 255, 255));  // outside the region
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteObject(l);
  DeleteObject(leg);
  DeleteDC(dc);
}

TEST(Regions, EllipseIsSymmetricAndInsideItsBox) {
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  RECT box;
  GetRgnBox(e, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.bottom, 10);
  // Each pixel is compared with the one opposite it through the centre, for example (0, 0) with
  // (19, 9). A shape shifted or rounded to one side fails.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, 19 - x, 9 - y)) << x << "," << y;
  // An empty region or the full rectangle would be symmetric too; a corner outside and the middle
  // inside rule out both.
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  DeleteObject(e);
}

}  // namespace
