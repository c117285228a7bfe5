// Host surfaces: creation limits, resizing that keeps pixels, pixel reads
// in COLORREF order and PNG files of the whole or a part.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/host/Surface.h"

namespace {

TEST(HostSurface, CreateRefusesBadSizesAndStartsWhite) {
  // A zero width, a zero height, a negative width and a width of 40000 must each give null.
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {40000, 2}}) EXPECT_EQ(HostSurfaceCreate(w, h), nullptr);
  HostSurface* s = HostSurfaceCreate(3, 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(HostSurfaceWidth(s), 3);
  EXPECT_EQ(HostSurfaceHeight(s), 2);
  EXPECT_EQ(HostSurfacePixel(s, 2, 1), 0xFFFFFFu);
  // Outside reads set the top byte too, so they can't be mistaken for white, 0x00FFFFFF.
  EXPECT_EQ(HostSurfacePixel(s, 3, 0), 0xFFFFFFFFu);  // outside
  EXPECT_EQ(HostSurfacePixel(s, -1, 0), 0xFFFFFFFFu);
  HostSurfaceDestroy(s);
}

TEST(HostSurface, PixelsReadAsColorrefsAndSurviveAResize) {
  HostSurface* s = HostSurfaceCreate(4, 4);
  uint32_t* bits = HostSurfaceBits(s);
  const int stride = HostSurfaceStride(s);
  // The stride counts 32-bit pixels, not bytes, so this index is x 2, y 1.
  bits[1 * stride + 2] = 0xFF102030u;  // red 0x10, green 0x20, blue 0x30
  // A COLORREF keeps red in the low byte, so 0xFF102030 reads back reversed and without its alpha.
  EXPECT_EQ(HostSurfacePixel(s, 2, 1), 0x302010u);
  ASSERT_TRUE(HostSurfaceResize(s, 10, 3));
  EXPECT_EQ(HostSurfacePixel(s, 2, 1), 0x302010u);
  EXPECT_EQ(HostSurfacePixel(s, 9, 2), 0xFFFFFFu);  // new pixels are white
  // A refused resize leaves the old size in place.
  EXPECT_FALSE(HostSurfaceResize(s, 0, 3));
  EXPECT_EQ(HostSurfaceWidth(s), 10);
  ASSERT_TRUE(HostSurfaceResize(s, 2, 2));
  // Column 2 now lies outside the 2 by 2 surface.
  EXPECT_EQ(HostSurfacePixel(s, 2, 1), 0xFFFFFFFFu);
  HostSurfaceDestroy(s);
}

TEST(HostSurface, SavesPngOfTheWholeAndOfARectangle) {
  HostSurface* s = HostSurfaceCreate(8, 6);
  ASSERT_TRUE(HostSurfaceSavePng(s, "host_surface.png"));
  // The rectangle reaches past the 8 by 6 surface and still saves; one starting at (10, 10) shares
  // no pixel with it and fails.
  ASSERT_TRUE(HostSurfaceSavePngRect(s, "host_surface_part.png", 2, 2, 20, 20));
  EXPECT_FALSE(HostSurfaceSavePngRect(s, "host_surface_none.png", 10, 10, 20, 20));
  std::ifstream f("host_surface.png", std::ios::binary);
  char magic[4] = {};
  f.read(magic, 4);
  // The PNG signature's first byte is not a letter, so the comparison starts at the second.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_FALSE(HostSurfaceSavePng(s, "/nonexistent-folder/x.png"));
  HostSurfaceDestroy(s);
}

}  // namespace
