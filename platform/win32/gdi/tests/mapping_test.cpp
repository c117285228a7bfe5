// Mapping modes: logical to device and back for the free modes (including
// the isotropic adjustment of the viewport extent) and the fixed ones.
#include <gtest/gtest.h>

#include "test_util.h"

namespace {

struct MapCase {
  POINT lp;
  POINT dp;
};

// Checks each logical point against its device point and, with roundTrip, the way back too. The
// points are copied first because the conversions overwrite their argument. A failed ASSERT leaves
// only this helper, and the calling test goes on.
void expectMapping(HDC dc, const std::vector<MapCase>& cases, bool roundTrip) {
  for (const MapCase& c : cases) {
    POINT p = c.lp;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.dp.x) << "LP " << c.lp.x << "," << c.lp.y;
    EXPECT_EQ(p.y, c.dp.y) << "LP " << c.lp.x << "," << c.lp.y;
    if (!roundTrip) continue;
    POINT q = c.dp;
    ASSERT_TRUE(DPtoLP(dc, &q, 1));
    EXPECT_EQ(q.x, c.lp.x) << "DP " << c.dp.x << "," << c.dp.y;
    EXPECT_EQ(q.y, c.lp.y) << "DP " << c.dp.x << "," << c.dp.y;
  }
}

TEST(Mapping, AnisotropicScalesEachAxisAroundTheOrigins) {
  MemoryCanvas c(10, 10);
  EXPECT_EQ(SetMapMode(c.dc, MM_ANISOTROPIC), MM_TEXT);
  SetWindowExtEx(c.dc, 1000, 1000, nullptr);
  // The negative y extent flips the axis, so larger logical y values lie higher on the device.
  SetViewportExtEx(c.dc, 500, -250, nullptr);
  SetWindowOrgEx(c.dc, 100, 50, nullptr);
  SetViewportOrgEx(c.dc, 10, 200, nullptr);
  // Device is (logical - window origin) * viewport extent / window extent + viewport origin. For
  // {300, 250}, x is 200 * 500 / 1000 + 10 = 110 and y is 200 * -250 / 1000 + 200 = 150.
  expectMapping(c.dc,
                {{{100, 50}, {10, 200}},
                 {{1100, 1050}, {510, -50}},
                 {{300, 250}, {110, 150}},
                 {{-900, -950}, {-490, 450}},
                 {{102, 54}, {11, 199}}},
                false);
  // Device to logical: the exact inverse where it is exact.
  POINT q{110, 150};
  DPtoLP(c.dc, &q, 1);
  EXPECT_EQ(q.x, 300);
  EXPECT_EQ(q.y, 250);
  SIZE ext;
  GetViewportExtEx(c.dc, &ext);
  EXPECT_EQ(ext.cx, 500);
  EXPECT_EQ(ext.cy, -250);
}

TEST(Mapping, IsotropicShrinksTheViewportExtentToKeepUnitsSquare) {
  MemoryCanvas c(10, 10);
  SetMapMode(c.dc, MM_ISOTROPIC);
  SetWindowExtEx(c.dc, 1000, 1000, nullptr);
  // The window extent is set first because the viewport extent is fitted against it.
  SetViewportExtEx(c.dc, 400, -300, nullptr);
  SIZE ext;
  GetViewportExtEx(c.dc, &ext);
  EXPECT_EQ(ext.cx, 300);  // the x scale (0.4) gave way to the smaller y scale (0.3)
  EXPECT_EQ(ext.cy, -300);
  expectMapping(c.dc, {{{1000, 1000}, {300, -300}}, {{0, 0}, {0, 0}}, {{-500, 200}, {-150, -60}}}, true);
  // A wide window: now x is the tighter axis.
  SetWindowExtEx(c.dc, 2000, 500, nullptr);
  // The scales asked for are 400/2000 = 0.2 and 400/500 = 0.8. The smaller one wins, so the y
  // extent shrinks to 500 * 0.2 = 100.
  SetViewportExtEx(c.dc, 400, 400, nullptr);
  GetViewportExtEx(c.dc, &ext);
  EXPECT_EQ(ext.cx, 400);
  EXPECT_EQ(ext.cy, 100);
  expectMapping(c.dc, {{{2000, 500}, {400, 100}}, {{1000, 250}, {200, 50}}}, true);
}

TEST(Mapping, FixedModesUseTheDeviceResolutionWithYUp) {
  MemoryCanvas c(10, 10);
  struct Fixed {
    int mode;
    POINT lp;
    POINT dp;
  };
  // At 96 dots per inch, 100 LOENGLISH units, 254 LOMETRIC units or 1440 twips make one inch, 96
  // pixels. The last two cases fix the rounding to nearest: 0.96 becomes 1, while 7 twips, about
  // 0.47 pixel, become 0.
  const Fixed cases[] = {
      {MM_TEXT, {7, 9}, {7, 9}},           {MM_LOENGLISH, {100, -100}, {96, 96}},
      {MM_HIENGLISH, {1000, 500}, {96, -48}}, {MM_LOMETRIC, {254, -127}, {96, 48}},
      {MM_HIMETRIC, {2540, -2540}, {96, 96}}, {MM_TWIPS, {1440, -720}, {96, 48}},
      {MM_LOENGLISH, {1, -1}, {1, 1}},     {MM_TWIPS, {7, 0}, {0, 0}},
  };
  for (const Fixed& f : cases) {
    SCOPED_TRACE(f.mode);
    SetMapMode(c.dc, f.mode);
    POINT p = f.lp;
    LPtoDP(c.dc, &p, 1);
    EXPECT_EQ(p.x, f.dp.x);
    EXPECT_EQ(p.y, f.dp.y);
    // Extents cannot be changed in fixed modes.
    EXPECT_TRUE(SetWindowExtEx(c.dc, 5, 5, nullptr));
    // The call above reports success yet must leave the mapping alone, so the same point is mapped
    // again.
    POINT again = f.lp;
    LPtoDP(c.dc, &again, 1);
    EXPECT_EQ(again.x, f.dp.x);
  }
}

TEST(Mapping, FreeModesStartFromThePreviousModesExtents) {
  MemoryCanvas c(10, 10);
  SetMapMode(c.dc, MM_LOMETRIC);
  SetMapMode(c.dc, MM_ANISOTROPIC);
  // The LOMETRIC scale and upward y axis carry over: 254 units are still one inch, or 96 pixels. A
  // fresh 1:1 scale would give 254.
  POINT p{254, -254};
  LPtoDP(c.dc, &p, 1);
  EXPECT_EQ(p.x, 96);
  EXPECT_EQ(p.y, 96);
  EXPECT_FALSE(SetWindowExtEx(c.dc, 0, 10, nullptr));  // a zero extent is refused
}

TEST(Mapping, DrawingAndClipBoxFollowTheMapping) {
  MemoryCanvas c(40, 40);
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetWindowExtEx(c.dc, 10, 10, nullptr);
  SetViewportExtEx(c.dc, 20, 20, nullptr);
  SetViewportOrgEx(c.dc, 4, 4, nullptr);
  RECT r{0, 0, 5, 5};  // device 4..14
  FillRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.at(4, 4), RGB(0, 0, 0));
  EXPECT_EQ(c.at(13, 13), RGB(0, 0, 0));
  EXPECT_EQ(c.at(14, 13), RGB(255, 255, 255));
  // GetPixel takes logical coordinates too: (1, 1) is device (6, 6), inside the filled square.
  EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(0, 0, 0));
  RECT box;
  // The clip box comes back in logical units: device 0 to 40 becomes (0 - 4) / 2 = -2 to (40 - 4)
  // / 2 = 18.
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box.left, -2);
  EXPECT_EQ(box.right, 18);
}

}  // namespace
