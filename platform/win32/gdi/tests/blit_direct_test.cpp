// The row-by-row transfer against the general pixel-by-pixel one: for every
// case the two must leave identical bits, and the row-by-row one must take
// exactly the plain same-size copies between like surfaces and refuse the
// rest untouched. Surfaces here are plain pixel buffers so that origins,
// strides and bands of source rows can be set at will.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/gdi/raster.h"
#include "platform/win32/gdi/region.h"
#include "test_util.h"

namespace {

using gdi::Rgn;

constexpr int kDestW = 40, kDestH = 30;
constexpr int kSrcW = 36, kSrcH = 28, kSrcStride = 38;  // a stride wider than the width shows stride mix-ups

enum class ClipKind { Bounds, Complex };

struct Case {
  const char* name;
  int dx, dy, dw, dh;
  int sx, sy, sw, sh;
  DWORD rop = SRCCOPY;
  ClipKind clip = ClipKind::Bounds;
  bool sameSurface = false;
  POINT destOrigin{0, 0}, srcOrigin{0, 0};
  bool monoDest = false, monoSrc = false;
  int srcTop = 0, srcRows = kSrcH;  // a band of source rows, as the DIB calls pass
  bool direct = true;               // whether the row-by-row path takes it
  bool changes = true;              // whether any pixel changes
};

// Noise where every pixel differs (colour) or black and white mixed (monochrome);
// alpha varies too, since both paths must leave every pixel opaque.
std::vector<uint32_t> noise(int w, int h, int stride, bool mono, uint32_t seed) {
  std::vector<uint32_t> v(static_cast<size_t>(stride) * h);
  uint32_t s = seed;
  for (uint32_t& p : v) {
    s = s * 1664525u + 1013904223u;
    p = mono ? ((s >> 28) & 1 ? 0xFFFFFFFFu : 0xFF000000u) : (s ^ (s >> 16));
  }
  (void)w;
  return v;
}

// The clip a target carries: its surface's bounds in device coordinates,
// cut by the case's clip region.
Rgn clipFor(const Case& c) {
  Rgn bounds = Rgn::fromRect(-c.destOrigin.x, -c.destOrigin.y, kDestW - c.destOrigin.x, kDestH - c.destOrigin.y);
  if (c.clip == ClipKind::Bounds) return bounds;
  // An ellipse with a slot cut through it and a strip beside it: bands of
  // several spans each, some touching the surface's edges.
  Rgn r = Rgn::fromEllipse(-4, 2, 30, 27);
  r = Rgn::combine(r, Rgn::fromRect(9, -5, 14, 40), RGN_XOR);
  r = Rgn::combine(r, Rgn::fromRect(33, 4, 38, 9), RGN_OR);
  r = Rgn::combine(r, Rgn::fromRect(20, 12, 23, 15), RGN_DIFF);
  return Rgn::combine(r, bounds, RGN_AND);
}

struct Surfaces {
  std::vector<uint32_t> dest, src;
  gdi::Target target;
  gdi::Source source;
};

// Builds the destination (and, unless the case moves bits inside one surface,
// a separate source) exactly alike for each call.
std::unique_ptr<Surfaces> build(const Case& c) {
  auto s = std::make_unique<Surfaces>();
  s->dest = noise(kDestW, kDestH, kDestW, c.monoDest, 7);
  gdi::Target& t = s->target;
  t.bits = s->dest.data();
  t.stride = kDestW;
  t.width = kDestW;
  t.height = kDestH;
  t.origin = c.destOrigin;
  t.mono = c.monoDest;
  t.clip = clipFor(c);
  gdi::Source& src = s->source;
  if (c.sameSurface) {
    src.bits = src.owner = s->dest.data();
    src.stride = src.width = kDestW;
    src.height = kDestH;
  } else {
    s->src = noise(kSrcW, kSrcH, kSrcStride, c.monoSrc, 11);
    src.bits = s->src.data() + static_cast<size_t>(c.srcTop) * kSrcStride;
    src.owner = s->src.data();
    src.stride = kSrcStride;
    src.width = kSrcW;
    src.top = c.srcTop;
    src.height = c.srcRows;
  }
  src.origin = c.srcOrigin;
  src.mono = c.sameSurface ? c.monoDest : c.monoSrc;
  return s;
}

class DirectTransfer : public ::testing::Test {
 protected:
  MemoryCanvas canvas{1, 1};  // only lends the colours a fallback reads
  std::shared_ptr<gdi::Dc> dc = gdi::findDc(canvas.dc);
};

TEST_F(DirectTransfer, GivesTheGeneralPathsBitsAndTakesOnlyPlainSameSizeCopies) {
  const Case cases[] = {
      {"inside both surfaces", 5, 4, 20, 15, 3, 2, 20, 15},
      {"inverted copy", 5, 4, 20, 15, 3, 2, 20, 15, NOTSRCCOPY},
      {"clipped by a complex region", 2, 1, 36, 27, 0, 0, 36, 27, SRCCOPY, ClipKind::Complex},
      {"partly outside both surfaces", 30, 20, 20, 20, 25, 18, 20, 20},
      {"negative coordinates on both sides", -5, -3, 20, 20, -4, -6, 20, 20},
      {"origins inside and outside the surfaces", -2, 3, 30, 25, 1, -1, 30, 25, SRCCOPY, ClipKind::Complex, false,
       {6, -4}, {-5, 3}},
      {"one pixel", 17, 9, 1, 1, 35, 27, 1, 1},
      {"whole source onto the destination", 0, 0, kSrcW, kSrcH, 0, 0, kSrcW, kSrcH},
      {"a band of source rows", 1, 0, 30, 30, 2, 0, 30, 30, SRCCOPY, ClipKind::Bounds, false, {0, 0}, {0, 0}, false,
       false, 9, 7},
      {"wholly outside the source", 0, 0, 10, 10, 50, 50, 10, 10, SRCCOPY, ClipKind::Bounds, false, {0, 0}, {0, 0},
       false, false, 0, kSrcH, true, false},
      {"monochrome to monochrome", 3, 3, 25, 20, 1, 2, 25, 20, SRCCOPY, ClipKind::Complex, false, {0, 0}, {0, 0},
       true, true},
      // Moves inside one surface, in each direction, through a clip whose rows
      // hold several spans (a span may read what another one writes).
      {"move up", 0, 0, kDestW, kDestH - 3, 0, 3, kDestW, kDestH - 3, SRCCOPY, ClipKind::Complex, true},
      {"move down", 0, 3, kDestW, kDestH - 3, 0, 0, kDestW, kDestH - 3, SRCCOPY, ClipKind::Complex, true},
      {"move left", 0, 0, kDestW - 5, kDestH, 5, 0, kDestW - 5, kDestH, SRCCOPY, ClipKind::Complex, true},
      {"move right", 5, 0, kDestW - 5, kDestH, 0, 0, kDestW - 5, kDestH, SRCCOPY, ClipKind::Complex, true},
      {"move up and right, inverted", 4, 0, 30, 25, 0, 2, 30, 25, NOTSRCCOPY, ClipKind::Complex, true},
      {"move down and left past the edges", -3, 2, 44, 30, 1, -1, 44, 30, SRCCOPY, ClipKind::Bounds, true, {2, 1},
       {2, 1}},
      {"move between two windows' views of one surface", 1, 1, 30, 24, 2, 0, 30, 24, SRCCOPY, ClipKind::Complex, true,
       {3, 2}, {-1, 5}},
      {"whole surface onto itself, inverted", 0, 0, kDestW, kDestH, 0, 0, kDestW, kDestH, NOTSRCCOPY,
       ClipKind::Bounds, true},
      // Everything else stays with the general path.
      {"colour to monochrome", 2, 2, 20, 20, 0, 0, 20, 20, SRCCOPY, ClipKind::Bounds, false, {0, 0}, {0, 0}, true,
       false, 0, kSrcH, false},
      {"monochrome to colour", 2, 2, 20, 20, 0, 0, 20, 20, SRCCOPY, ClipKind::Bounds, false, {0, 0}, {0, 0}, false,
       true, 0, kSrcH, false},
      {"stretched", 2, 2, 30, 20, 0, 0, 15, 20, SRCCOPY, ClipKind::Bounds, false, {0, 0}, {0, 0}, false, false, 0,
       kSrcH, false},
      {"mirrored", 25, 2, -20, 20, 0, 0, 20, 20, SRCCOPY, ClipKind::Bounds, false, {0, 0}, {0, 0}, false, false, 0,
       kSrcH, false},
      {"source and destination combined", 2, 2, 20, 20, 1, 1, 20, 20, SRCINVERT, ClipKind::Complex, false, {0, 0},
       {0, 0}, false, false, 0, kSrcH, false},
      {"source and pattern combined", 2, 2, 20, 20, 1, 1, 20, 20, MERGECOPY, ClipKind::Bounds, false, {0, 0},
       {0, 0}, false, false, 0, kSrcH, false},
  };
  ASSERT_TRUE(dc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Surfaces> before = build(c);
    std::unique_ptr<Surfaces> direct = build(c);
    std::unique_ptr<Surfaces> general = build(c);
    const bool took = gdi::transferDirect(direct->target, c.dx, c.dy, c.dw, c.dh, &direct->source, c.sx, c.sy, c.sw,
                                          c.sh, c.rop);
    EXPECT_EQ(took, c.direct);
    if (!took) {
      EXPECT_EQ(direct->dest, before->dest) << "a refused transfer touched the destination";
      continue;
    }
    gdi::transferGeneral(general->target, *dc, c.dx, c.dy, c.dw, c.dh, &general->source, c.sx, c.sy, c.sw, c.sh,
                         c.rop);
    EXPECT_EQ(c.changes, general->dest != before->dest) << "the case does not exercise what it names";
    EXPECT_EQ(direct->dest, general->dest);
  }
}

}  // namespace
