// Raster operations and transfers: XOR and inversion undo themselves on every
// pixel, shapes leave out their right and bottom edges, blits combine source,
// pattern and destination as their raster operation says, ScrollDC moves bits
// and reports what it uncovered.
#include <gtest/gtest.h>

#include "test_util.h"

namespace {

// A background where every pixel differs, so a lost or doubled change shows.
void paintNoise(MemoryCanvas& c) {
  // RGB keeps the low byte of each argument, so large sums wrap: at x = 63, y = 63 red is 504,
  // stored as 248. The colour depends on the position alone, which makes the picture the same on
  // each run.
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) SetPixel(c.dc, x, y, RGB(x * 7 + y, y * 5 + x * 3, (x ^ y) * 11));
}

TEST(Raster, DrawingTwiceInXorModeRestoresEveryPixel) {
  MemoryCanvas c(64, 64);
  paintNoise(c);
  // The snapshot is taken after the noise and before the first shape. Later tests index it by
  // rows, as y * width + x.
  const std::vector<COLORREF> before = c.pixels();
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 30, 90));
  HPEN thin = CreatePen(PS_DOT, 1, RGB(10, 200, 90));
  HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  // With a transparent background the gaps of the dotted pen and of the hatch leave the pixels
  // beneath them alone instead of mixing in the background colour.
  SetBkMode(c.dc, TRANSPARENT);
  // Each of these modes is its own inverse: (d ^ p) ^ p, ~~d and ~(~(d ^ p) ^ p) all give d. A
  // mode such as R2_COPYPEN would lose d and could not be listed here.
  for (int rop : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
    SCOPED_TRACE(rop);
    SetROP2(c.dc, rop);
    // The shapes overlap on purpose. Each drawing flips a fixed set of bits, and flips may be
    // applied in any order, so the second pass cancels the first even where several shapes share a
    // pixel. It fails if a shape touches a pixel twice in one pass but once in the other.
    for (int pass = 0; pass < 2; ++pass) {
      SelectObject(c.dc, pen);
      SelectObject(c.dc, brush);
      Rectangle(c.dc, 3, 4, 40, 30);
      Ellipse(c.dc, 10, 10, 60, 50);
      const POINT poly[] = {{5, 60}, {30, 35}, {55, 62}, {20, 50}};
      Polygon(c.dc, poly, 4);
      MoveToEx(c.dc, 0, 0, nullptr);
      LineTo(c.dc, 63, 40);  // a wide line overlapping itself at the joins
      const POINT zig[] = {{2, 2}, {30, 50}, {40, 5}, {62, 60}};
      Polyline(c.dc, zig, 4);
      SelectObject(c.dc, thin);
      Polyline(c.dc, zig, 4);
      RoundRect(c.dc, 8, 8, 50, 40, 12, 12);
      Pie(c.dc, 4, 4, 60, 60, 60, 30, 30, 0);
      Arc(c.dc, 10, 20, 50, 60, 0, 40, 50, 40);
    }
    // Checked inside the loop, so a mode that fails is named by the trace, and the next mode can
    // start from the same noise without repainting.
    EXPECT_EQ(c.pixels(), before);
  }
  // Stock objects replace the test's own pen and brush first, because GDI objects must not be
  // deleted while a DC has them selected.
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(thin);
  DeleteObject(brush);
}

TEST(Raster, InvertingTwiceRestoresEveryPixel) {
  MemoryCanvas c(48, 48);
  paintNoise(c);
  const std::vector<COLORREF> before = c.pixels();
  RECT r{5, 6, 40, 33};
  HRGN rgn = CreateEllipticRgn(0, 0, 48, 30);
  // Each step in the loop XORs the destination with a fixed value, so running the whole sequence
  // twice brings back the start, although the rectangles, the ellipse and the strips overlap.
  for (int pass = 0; pass < 2; ++pass) {
    InvertRect(c.dc, &r);
    DrawFocusRect(c.dc, &r);
    PatBlt(c.dc, 10, 10, 30, 30, DSTINVERT);
    InvertRgn(c.dc, rgn);
    // The brush is made anew in each pass but with the same colour. PATINVERT XORs with the brush,
    // so a different colour in the second pass would leave a difference behind.
    HBRUSH b = CreateSolidBrush(RGB(0x55, 0xAA, 0x0F));
    HGDIOBJ old = SelectObject(c.dc, b);
    PatBlt(c.dc, 0, 20, 48, 10, PATINVERT);
    SelectObject(c.dc, old);
    DeleteObject(b);
  }
  EXPECT_EQ(c.pixels(), before);
  // A single inversion must show. Without this check the equality above would also hold if none of
  // the calls drew anything.
  InvertRect(c.dc, &r);
  EXPECT_NE(c.pixels(), before);
  // Pixel (5, 6) is the rectangle's first one, at index 6 * 48 + 5 = 293. XOR with 0xFFFFFF flips
  // all three channels and leaves the top byte of the COLORREF at zero.
  EXPECT_EQ(c.at(5, 6), before[6 * 48 + 5] ^ 0xFFFFFF);
  EXPECT_EQ(c.at(40, 33), before[33 * 48 + 40]);  // right and bottom edges untouched
  DeleteObject(rgn);
}

TEST(Raster, ShapesLeaveOutRightAndBottomEdges) {
  MemoryCanvas c(20, 20);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(c.dc, red);
  // The box covers x 2..9 and y 2..7. The one-pixel outline takes the outer ring of that, which
  // leaves x 3..8 and y 3..6 to the red brush; the checks probe the corners of both.
  Rectangle(c.dc, 2, 2, 10, 8);
  EXPECT_EQ(c.at(2, 2), RGB(0, 0, 0));  // the pen's outline
  EXPECT_EQ(c.at(9, 7), RGB(0, 0, 0));
  EXPECT_EQ(c.at(10, 7), RGB(255, 255, 255));
  EXPECT_EQ(c.at(9, 8), RGB(255, 255, 255));
  EXPECT_EQ(c.at(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(c.at(8, 6), RGB(255, 0, 0));
  // A null pen makes the filled area one pixel smaller on the right and bottom.
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  // Here x and y 12..14 are filled. Column 15, where a pen would have drawn the right outline,
  // stays white.
  Rectangle(c.dc, 12, 12, 16, 16);
  EXPECT_EQ(c.at(12, 12), RGB(255, 0, 0));
  EXPECT_EQ(c.at(14, 14), RGB(255, 0, 0));
  EXPECT_EQ(c.at(15, 14), RGB(255, 255, 255));
  // FillRect uses no pen, so nothing is taken off for an outline: x 0..4 and y 18..19 are filled
  // completely.
  RECT fill{0, 18, 5, 20};
  FillRect(c.dc, &fill, red);
  EXPECT_EQ(c.at(4, 19), RGB(255, 0, 0));
  EXPECT_EQ(c.at(5, 19), RGB(255, 255, 255));
  // A line leaves out its last point.
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  // The black pen had to be selected again first, since a line drawn with the null pen leaves no
  // pixels.
  MoveToEx(c.dc, 0, 10, nullptr);
  LineTo(c.dc, 5, 10);
  EXPECT_EQ(c.at(4, 10), RGB(0, 0, 0));
  EXPECT_EQ(c.at(5, 10), RGB(255, 255, 255));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Raster, FloodFillStopsAtTheBorderColourOrFillsOneColour) {
  MemoryCanvas c(30, 30);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(c.dc, red);
  // Without a brush the rectangle is just a red ring on x and y 5..19 with white inside, ready for
  // the fills.
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  Rectangle(c.dc, 5, 5, 20, 20);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(c.dc, blue);
  // FloodFill spreads from (10, 10) over whatever is not the given colour, so red acts as the
  // wall. The inner corners (6, 6) and (18, 18) must be reached, while the ring and the outside
  // keep their colours.
  ASSERT_TRUE(FloodFill(c.dc, 10, 10, RGB(255, 0, 0)));
  EXPECT_EQ(c.at(6, 6), RGB(0, 0, 255));
  EXPECT_EQ(c.at(18, 18), RGB(0, 0, 255));
  EXPECT_EQ(c.at(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(c.at(25, 25), RGB(255, 255, 255));
  // Surface fill: the white outside, around the square, becomes green.
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(c.dc, green);
  // FLOODFILLSURFACE reverses the meaning of the colour: the fill spreads while pixels are white.
  // It has to go around the ring to reach (29, 29), and the blue inside is neither white nor
  // connected.
  ASSERT_TRUE(ExtFloodFill(c.dc, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(c.at(29, 29), RGB(0, 255, 0));
  EXPECT_EQ(c.at(10, 10), RGB(0, 0, 255));
  EXPECT_FALSE(FloodFill(c.dc, 5, 5, RGB(255, 0, 0)));  // starting on the border
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  // The element type is spelled out because the list mixes pen and brush handles, which need one
  // common type.
  for (HGDIOBJ o : std::initializer_list<HGDIOBJ>{red, blue, green}) DeleteObject(o);
}

TEST(Raster, BitBltCombinesSourcePatternAndDestination) {
  // One raster operation with its formula on whole COLORREF values. The lambdas capture nothing,
  // so they convert to the plain function pointer.
  struct Case {
    const char* name;
    DWORD rop;
    COLORREF (*expect)(COLORREF s, COLORREF d, COLORREF p);
  };
  // Formulas with a complement mask it to 24 bits, because ~ also sets the unused top byte and the
  // comparison would then fail. For SRCERASE the red channel gives 0xC3 & ~0x96 = 0xC3 & 0x69 =
  // 0x41.
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, [](COLORREF s, COLORREF, COLORREF) { return s; }},
      {"SRCPAINT", SRCPAINT, [](COLORREF s, COLORREF d, COLORREF) { return s | d; }},
      {"SRCAND", SRCAND, [](COLORREF s, COLORREF d, COLORREF) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](COLORREF s, COLORREF d, COLORREF) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](COLORREF s, COLORREF d, COLORREF) { return s & (~d & 0xFFFFFF); }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](COLORREF s, COLORREF, COLORREF) { return ~s & 0xFFFFFF; }},
      {"NOTSRCERASE", NOTSRCERASE, [](COLORREF s, COLORREF d, COLORREF) { return ~(s | d) & 0xFFFFFF; }},
      {"MERGECOPY", MERGECOPY, [](COLORREF s, COLORREF, COLORREF p) { return s & p; }},
      {"MERGEPAINT", MERGEPAINT, [](COLORREF s, COLORREF d, COLORREF) { return (~s & 0xFFFFFF) | d; }},
      {"PATCOPY", PATCOPY, [](COLORREF, COLORREF, COLORREF p) { return p; }},
      {"PATINVERT", PATINVERT, [](COLORREF, COLORREF d, COLORREF p) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](COLORREF, COLORREF d, COLORREF) { return ~d & 0xFFFFFF; }},
      {"BLACKNESS", BLACKNESS, [](COLORREF, COLORREF, COLORREF) { return COLORREF(0); }},
      {"WHITENESS", WHITENESS, [](COLORREF, COLORREF, COLORREF) { return COLORREF(0xFFFFFF); }},
  };
  // The red bytes 0xC3, 0x96 and 0x33 hold each of the eight combinations of source, destination
  // and pattern bits exactly once. A raster operation wrong in one entry of its truth table
  // therefore shows in red; keep this property when changing the colours.
  const COLORREF src = RGB(0xC3, 0x5A, 0x0F), dst = RGB(0x96, 0x3C, 0xF0), pat = RGB(0x33, 0xCC, 0x55);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Both canvases are new for each case, so one operation's result never becomes the next one's
    // destination.
    MemoryCanvas s(4, 4, src), d(4, 4, dst);
    HBRUSH b = CreateSolidBrush(pat);
    HGDIOBJ old = SelectObject(d.dc, b);
    // The 2 by 2 block lands on x and y 1..2 of a 4 by 4 canvas. That leaves a ring of untouched
    // pixels, which shows a blit that runs over its edges.
    EXPECT_TRUE(BitBlt(d.dc, 1, 1, 2, 2, s.dc, 0, 0, k.rop));
    SelectObject(d.dc, old);
    DeleteObject(b);
    EXPECT_EQ(d.at(1, 1), k.expect(src, dst, pat));
    EXPECT_EQ(d.at(2, 2), k.expect(src, dst, pat));
    EXPECT_EQ(d.at(3, 3), dst);
    EXPECT_EQ(d.at(0, 0), dst);
  }
}

TEST(Raster, MonochromeBitmapsMapThroughTextAndBackgroundColours) {
  // Mask techniques rely on these conversions: colour -> mono makes the
  // source's background colour white; mono -> colour paints white in the
  // destination's background colour and black in its text colour.
  MemoryCanvas colour(4, 1, RGB(10, 20, 30));
  SetPixel(colour.dc, 1, 0, RGB(255, 0, 255));
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  // The conversion to mono compares against the background colour of the source DC, so it must be
  // set there and before the blit. Pixel 1 matches and turns white; the others turn black.
  SetBkColor(colour.dc, RGB(255, 0, 255));
  BitBlt(monoDc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(255, 255, 255));
  MemoryCanvas out(4, 1);
  // In the other direction the destination DC's colours count. They differ from the first canvas's
  // colours, so a result taken from the wrong DC would be noticed.
  SetTextColor(out.dc, RGB(1, 2, 3));
  SetBkColor(out.dc, RGB(200, 100, 50));
  BitBlt(out.dc, 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.at(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(out.at(1, 0), RGB(200, 100, 50));
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST(Raster, StretchBltReplicatesAndMirrors) {
  MemoryCanvas s(2, 1);
  SetPixel(s.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(s.dc, 1, 0, RGB(0, 0, 255));
  MemoryCanvas d(8, 2);
  // Two source pixels spread over four, so each is repeated once: red on x 0..1, blue on x 2..3.
  StretchBlt(d.dc, 0, 0, 4, 1, s.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(d.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(d.at(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(d.at(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(d.at(3, 0), RGB(0, 0, 255));
  // The negative width runs leftwards from x = 7, so source pixel 0 ends up at the right and pixel
  // 1 at the left. Row 1 keeps this result apart from the first stretch.
  StretchBlt(d.dc, 7, 1, -4, 1, s.dc, 0, 0, 2, 1, SRCCOPY);  // mirrored into x 4..7
  EXPECT_EQ(d.at(7, 1), RGB(255, 0, 0));
  EXPECT_EQ(d.at(4, 1), RGB(0, 0, 255));
}

TEST(Raster, ScrollDCMovesBitsAndReturnsTheUncoveredRegion) {
  MemoryCanvas c(40, 30);
  paintNoise(c);
  const std::vector<COLORREF> before = c.pixels();
  // The same rectangle serves as the scrolled area and as the clip, so bits pushed past its edge
  // are dropped instead of being drawn outside.
  RECT area{5, 5, 35, 25};
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  RECT updateRect;
  ASSERT_TRUE(ScrollDC(c.dc, 0, -4, &area, &area, update, &updateRect));
  // Bits moved up by 4 within the area; outside it nothing changed.
  EXPECT_EQ(c.at(10, 5), before[9 * 40 + 10]);
  // The last pixel that still has a source: (34, 20) comes from (34, 24), the area's bottom right
  // corner.
  EXPECT_EQ(c.at(34, 20), before[24 * 40 + 34]);
  EXPECT_EQ(c.at(10, 3), before[3 * 40 + 10]);
  EXPECT_EQ(c.at(36, 10), before[10 * 40 + 36]);
  // The uncovered strip is the bottom 4 rows of the area.
  EXPECT_EQ(updateRect.left, 5);
  // The strip starts at 25 - 4 = 21, the first row whose source would lie below the area.
  EXPECT_EQ(updateRect.top, 21);
  EXPECT_EQ(updateRect.right, 35);
  EXPECT_EQ(updateRect.bottom, 25);
  HRGN expected = CreateRectRgn(5, 21, 35, 25);
  EXPECT_TRUE(EqualRgn(update, expected));

  // Diagonal scroll: the uncovered part is an L shape.
  ASSERT_TRUE(ScrollDC(c.dc, 3, 2, &area, &area, update, &updateRect));
  // Moving by (3, 2) uncovers the top two rows at full width and the left three columns beneath
  // them. The pieces meet at y = 7 without overlapping. The region handle is reused, so the call
  // must replace the earlier strip, not add to it.
  HRGN l = CreateRectRgn(5, 5, 35, 7);
  HRGN side = CreateRectRgn(5, 7, 8, 25);
  CombineRgn(l, l, side, RGN_OR);
  EXPECT_TRUE(EqualRgn(update, l));
  EXPECT_EQ(updateRect.left, 5);
  EXPECT_EQ(updateRect.bottom, 25);
  for (HRGN r : {update, expected, l, side}) DeleteObject(r);
}

TEST(Raster, ClipRegionsLimitDrawing) {
  MemoryCanvas c(20, 20);
  HRGN clip = CreateRectRgn(5, 5, 10, 10);
  EXPECT_EQ(SelectClipRgn(c.dc, clip), SIMPLEREGION);
  // Cutting the single pixel (7, 7) out of the middle leaves a hole, which no one rectangle can
  // describe, hence COMPLEXREGION.
  EXPECT_EQ(ExcludeClipRect(c.dc, 7, 7, 8, 8), COMPLEXREGION);
  RECT all{0, 0, 20, 20};
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.at(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(c.at(9, 9), RGB(0, 0, 0));
  EXPECT_EQ(c.at(7, 7), RGB(255, 255, 255));
  EXPECT_EQ(c.at(10, 9), RGB(255, 255, 255));
  RECT box;
  // The box still spans 5..10, because a hole inside does not move the outer bounds.
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  EXPECT_TRUE(PtVisible(c.dc, 6, 6));
  EXPECT_FALSE(PtVisible(c.dc, 7, 7));
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 when a clip region is set and fills the given region with it; it returns
  // 0 when there is none, as after the null selection below.
  EXPECT_EQ(GetClipRgn(c.dc, copy), 1);
  EXPECT_FALSE(PtInRegion(copy, 7, 7));
  // SaveDC/RestoreDC bring the clip region back.
  const int saved = SaveDC(c.dc);
  SelectClipRgn(c.dc, nullptr);
  EXPECT_EQ(GetClipRgn(c.dc, copy), 0);
  RestoreDC(c.dc, saved);
  EXPECT_EQ(GetClipRgn(c.dc, copy), 1);
  DeleteObject(clip);
  DeleteObject(copy);
}

TEST(Raster, SurfaceDcDrawsAtItsOriginClippedToItsVisibleRegion) {
  HostSurface* surface = HostSurfaceCreate(50, 40);
  HRGN vis = CreateRectRgn(0, 0, 10, 10);
  // The visible region is given relative to the DC's origin: 0..9 in the DC is x 20..29 and y
  // 10..19 on the surface. The fill reaches further on all sides, so the region alone decides
  // where black ends.
  HDC dc = GdiCreateSurfaceDC(surface, {20, 10}, vis);
  DeleteObject(vis);  // copied by the call
  RECT r{-5, -5, 30, 30};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(HostSurfacePixel(surface, 20, 10), RGB(0, 0, 0));
  EXPECT_EQ(HostSurfacePixel(surface, 29, 19), RGB(0, 0, 0));
  EXPECT_EQ(HostSurfacePixel(surface, 30, 19), RGB(255, 255, 255));
  EXPECT_EQ(HostSurfacePixel(surface, 19, 10), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_FALSE(DeleteDC(dc));  // window DCs are released, not deleted
  // A null region lifts the limit. The same rectangle now covers the surface from (15, 5), so (19,
  // 10) turns gray while (14, 4) is still outside.
  GdiSetSurfaceDCVisibleRgn(dc, nullptr);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(HostSurfacePixel(surface, 19, 10), RGB(128, 128, 128));
  EXPECT_EQ(HostSurfacePixel(surface, 14, 4), RGB(255, 255, 255));
  EXPECT_TRUE(GdiDeleteSurfaceDC(dc));
  // The first call ended the handle's life, so a second one must report failure. The surface is
  // destroyed separately, after its DC.
  EXPECT_FALSE(GdiDeleteSurfaceDC(dc));
  HostSurfaceDestroy(surface);
}

TEST(Raster, ResettingASurfaceDcGivesTheStateOfAFreshOne) {
  HostSurface* surface = HostSurfaceCreate(20, 20);
  HDC dc = GdiCreateSurfaceDC(surface, {0, 0}, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  SelectObject(dc, pen);
  SetMapMode(dc, MM_LOENGLISH);
  // In MM_LOENGLISH y grows upwards, so the bottom of -1 puts this tiny clip below the origin, on
  // the surface.
  IntersectClipRect(dc, 0, 0, 1, -1);
  SaveDC(dc);
  GdiResetSurfaceDC(dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, r), 0);
  // The SaveDC above left one saved state. The reset must drop it too, or the old pen, mapping and
  // clip could be brought back later.
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_TRUE(DeleteObject(pen));
  // Moving the origin moves where drawing lands.
  GdiSetSurfaceDCOrigin(dc, {5, 6});
  SetPixel(dc, 0, 0, RGB(7, 7, 7));
  EXPECT_EQ(HostSurfacePixel(surface, 5, 6), RGB(7, 7, 7));
  POINT org;
  GetDCOrgEx(dc, &org);
  EXPECT_EQ(org.x, 5);
  EXPECT_EQ(org.y, 6);
  DeleteObject(r);
  GdiDeleteSurfaceDC(dc);
  HostSurfaceDestroy(surface);
}

TEST(Raster, BlitsReadFromASurfaceDcWhoseOriginLiesOutsideTheSurface) {
  // A child window hanging off the top-left of its top-level window.
  HostSurface* surface = HostSurfaceCreate(30, 30);
  HDC dc = GdiCreateSurfaceDC(surface, {-5, -5}, nullptr);
  SetPixel(dc, 6, 7, RGB(9, 99, 199));  // surface pixel (1, 2)
  EXPECT_EQ(HostSurfacePixel(surface, 1, 2), RGB(9, 99, 199));
  MemoryCanvas c(20, 20);
  // The source starts at surface pixel (-5, -5), so the first five rows and columns of the canvas
  // have nothing to receive. The marked pixel must still arrive at (6, 7), not shifted by the
  // cut-off part.
  ASSERT_TRUE(BitBlt(c.dc, 0, 0, 20, 20, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.at(6, 7), RGB(9, 99, 199));
  EXPECT_EQ(c.at(0, 0), RGB(255, 255, 255));  // outside the surface nothing is copied
  // Copying within the same surface moves bits as a block.
  ASSERT_TRUE(BitBlt(dc, 7, 8, 10, 10, dc, 6, 7, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 7, 8), RGB(9, 99, 199));
  EXPECT_EQ(GetPixel(dc, 6, 7), RGB(9, 99, 199));
  EXPECT_EQ(GetPixel(dc, 8, 9), RGB(255, 255, 255));
  GdiDeleteSurfaceDC(dc);
  HostSurfaceDestroy(surface);
}

}  // namespace
