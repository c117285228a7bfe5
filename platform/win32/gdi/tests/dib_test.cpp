// DIBs: every supported header and pixel format draws the same picture
// through SetDIBitsToDevice and StretchDIBits; damaged headers are refused;
// DIB sections keep their colour tables and bits in step with drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "test_util.h"

namespace {

// Builds small DIBs byte by byte, draws them through the GDI calls and compares the resulting
// pixels with a picture computed by inkAt. makeDib encodes that picture in whichever Format it is
// given, and expectPicture checks it on a MemoryCanvas, so encoder and checker share one
// definition of the image. Other tests overwrite header fields of a good DIB to see it refused, or
// go through DIB sections and GetDIBits, where memory and pixels must agree in both directions.
constexpr int kW = 13, kH = 7;  // an odd width exercises row padding
const COLORREF kInk = RGB(255, 255, 0), kPaper = RGB(0, 0, 255);

// The solid top row exposes a picture drawn upside down: the bottom row, y = 6, has ink only at x
// = 1, 6 and 11. The slanted pattern below it shows shifts and mirroring.
bool inkAt(int x, int y) { return (x * 3 + y * 2) % 5 == 0 || y == 0; }

// The header size selects the layout: 12 is the core header, 40 the info header, 108 V4 and 124
// V5. Set topDown only for uncompressed formats without a core header, because the core height and
// the RLE rows are written without looking at it.
struct Format {
  const char* name;
  DWORD headerSize;
  int bpp;
  DWORD compression;
  bool topDown;
};

// DIB fields are little-endian, so the low byte goes first; put32 relies on this by sending its
// low half before its high half.
void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// Builds a packed DIB (header, masks, colour table, bits) of the test picture.
std::vector<uint8_t> makeDib(const Format& f) {
  std::vector<uint8_t> d;
  const bool core = f.headerSize == 12;
  put32(d, f.headerSize);
  if (core) {
    put16(d, kW);
    put16(d, kH);
    put16(d, 1);
    put16(d, uint32_t(f.bpp));
  } else {
    put32(d, kW);
    put32(d, uint32_t(f.topDown ? -kH : kH));
    put16(d, 1);
    put16(d, uint32_t(f.bpp));
    put32(d, f.compression);
    put32(d, 0);  // image size, filled in for RLE below
    put32(d, 2835);
    put32(d, 2835);
    put32(d, f.bpp <= 8 ? 2 : 0);  // two colours used
    put32(d, 0);
    // Headers longer than 40 bytes have mask fields of their own, at offset 40. With a 40-byte
    // header the masks are 12 extra bytes between header and colour table, and are present only
    // for BI_BITFIELDS.
    const bool masksInHeader = f.headerSize > 40;
    const uint32_t masks[3] = {f.bpp == 16 ? 0xF800u : 0xFF0000u, f.bpp == 16 ? 0x07E0u : 0xFF00u,
                               f.bpp == 16 ? 0x001Fu : 0xFFu};
    if (masksInHeader) {
      for (uint32_t m : masks) put32(d, m);
      put32(d, 0);  // alpha mask
    }
    // Zeroes the rest of a V4 or V5 header. This has to come before the colour table is appended,
    // since the table starts right where the header ends.
    d.resize(f.headerSize, 0);
    if (!masksInHeader && f.compression == BI_BITFIELDS)
      for (uint32_t m : masks) put32(d, m);
  }
  // Colours are stored blue first. Core tables use three bytes an entry, the others four with a
  // zero at the end.
  auto putColor = [&](COLORREF c) {
    d.push_back(GetBValue(c));
    d.push_back(GetGValue(c));
    d.push_back(GetRValue(c));
    if (!core) d.push_back(0);
  };
  // Index 0 paper, index 1 ink; core tables are full-size.
  if (f.bpp <= 8) {
    const size_t entries = core ? (size_t(1) << f.bpp) : 2;
    for (size_t i = 0; i < entries; ++i) putColor(i == 1 ? kInk : kPaper);
  }
  const size_t bitsAt = d.size();
  // Each run is a count byte and a colour index. The bottom row, y = 6, begins 1,0 1,1 4,0 1,1:
  // one paper, one ink, four paper, one ink. A run is at most 13 pixels, so its count fits a byte.
  if (f.compression == BI_RLE8) {
    for (int row = 0; row < kH; ++row) {
      const int y = kH - 1 - row;
      for (int x = 0; x < kW;) {
        int run = 1;
        while (x + run < kW && inkAt(x + run, y) == inkAt(x, y)) ++run;
        d.push_back(uint8_t(run));
        d.push_back(inkAt(x, y) ? 1 : 0);
        x += run;
      }
      // The pair 0,0 ends a row; 0,1 after the last row ends the bitmap.
      d.push_back(0);
      d.push_back(0);
    }
    d.push_back(0);
    d.push_back(1);
    const uint32_t size = uint32_t(d.size() - bitsAt);
    // Offset 20 is the image size field, which can only be filled in once the runs have been
    // written.
    std::memcpy(&d[20], &size, 4);
    return d;
  }
  // Rows are padded to a multiple of four bytes: 13 pixels at 24 bits are 39 bytes, so the stride
  // is 40; at 1 bit they still take 4.
  const size_t stride = ((size_t(kW) * f.bpp + 31) / 32) * 4;
  for (int row = 0; row < kH; ++row) {
    const int y = f.topDown ? row : kH - 1 - row;
    std::vector<uint8_t> line(stride, 0);
    for (int x = 0; x < kW; ++x) {
      const bool ink = inkAt(x, y);
      const COLORREF c = ink ? kInk : kPaper;
      switch (f.bpp) {
        // The leftmost pixel is the highest bit: x = 9 sets 0x40 in byte 1. At 4 bits, even x
        // likewise takes the high half of the byte.
        case 1: if (ink) line[x / 8] |= uint8_t(0x80 >> (x % 8)); break;
        case 4: if (ink) line[x / 2] |= uint8_t(x % 2 ? 1 : 0x10); break;
        case 8: line[x] = ink ? 1 : 0; break;
        case 16: {
          const uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
          // Green has six bits with BI_BITFIELDS and five otherwise, which moves red up by one
          // bit. Yellow ink becomes 0xFFE0 in the first layout and 0x7FE0 in the second; blue
          // paper is 0x001F in both.
          const uint32_t v = f.compression == BI_BITFIELDS ? (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
                                                           : (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
          line[x * 2] = uint8_t(v);
          line[x * 2 + 1] = uint8_t(v >> 8);
          break;
        }
        case 24:
          line[x * 3] = GetBValue(c);
          line[x * 3 + 1] = GetGValue(c);
          line[x * 3 + 2] = GetRValue(c);
          break;
        case 32:
          line[x * 4] = GetBValue(c);
          line[x * 4 + 1] = GetGValue(c);
          line[x * 4 + 2] = GetRValue(c);
          break;
      }
    }
    d.insert(d.end(), line.begin(), line.end());
  }
  return d;
}

// The canvas must be larger than the picture and still white around it, as one pixel just past the
// right edge and one just below are checked for overdrawing. A failed ASSERT_EQ leaves only this
// helper; the calling test goes on.
void expectPicture(const MemoryCanvas& c, int ox, int oy) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(c.at(ox + x, oy + y), inkAt(x, y) ? kInk : kPaper) << x << "," << y;
  EXPECT_EQ(c.at(ox + kW, oy), RGB(255, 255, 255));
  EXPECT_EQ(c.at(ox, oy + kH), RGB(255, 255, 255));
}

const Format kFormats[] = {
    {"1-bit", 40, 1, BI_RGB, false},         {"1-bit core", 12, 1, BI_RGB, false},
    {"4-bit", 40, 4, BI_RGB, false},         {"8-bit", 40, 8, BI_RGB, false},
    {"8-bit top-down", 40, 8, BI_RGB, true}, {"8-bit RLE", 40, 8, BI_RLE8, false},
    {"8-bit V4", 108, 8, BI_RGB, false},     {"16-bit 555", 40, 16, BI_RGB, false},
    {"16-bit 565", 40, 16, BI_BITFIELDS, false}, {"16-bit 565 V5", 124, 16, BI_BITFIELDS, true},
    {"24-bit", 40, 24, BI_RGB, false},       {"24-bit core", 12, 24, BI_RGB, false},
    {"24-bit top-down V5", 124, 24, BI_RGB, true}, {"32-bit", 40, 32, BI_RGB, false},
    {"32-bit bitfields", 40, 32, BI_BITFIELDS, false},
};

TEST(Dib, EveryFormatDrawsTheSamePictureThroughBothCalls) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::vector<uint8_t> dib = makeDib(f);
    ASSERT_TRUE(GdiCheckPackedDib(dib.data(), dib.size()));
    // A packed DIB starts with its header, so the same buffer serves as the BITMAPINFO, and the
    // bits are found by offset within it.
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    const uint8_t* bits = dib.data() + GdiPackedDibBitsOffset(dib.data());
    MemoryCanvas a(40, 30), b(40, 30);
    EXPECT_EQ(SetDIBitsToDevice(a.dc, 3, 4, kW, kH, 0, 0, 0, kH, bits, info, DIB_RGB_COLORS), kH);
    expectPicture(a, 3, 4);
    SetStretchBltMode(b.dc, COLORONCOLOR);
    EXPECT_EQ(StretchDIBits(b.dc, 3, 4, kW, kH, 0, 0, kW, kH, bits, info, DIB_RGB_COLORS, SRCCOPY), kH);
    expectPicture(b, 3, 4);
    EXPECT_EQ(a.pixels(), b.pixels());
  }
}

TEST(Dib, SourceRectanglesCountFromTheLowerLeftOfBottomUpDibs) {
  const Format f{"8-bit", 40, 8, BI_RGB, false};
  const std::vector<uint8_t> dib = makeDib(f);
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  const uint8_t* bits = dib.data() + GdiPackedDibBitsOffset(dib.data());
  // The top two rows of the picture are rows 5 and 6 counted from the bottom.
  MemoryCanvas a(20, 20), b(20, 20);
  // The source y of 5 counts from the bottom, so with a height of 2 it selects picture rows 1 and
  // 0. Counting from the top would have fetched rows 5 and 6 instead.
  SetDIBitsToDevice(a.dc, 0, 0, kW, 2, 0, kH - 2, 0, kH, bits, info, DIB_RGB_COLORS);
  StretchDIBits(b.dc, 0, 0, kW, 2, 0, kH - 2, kW, 2, bits, info, DIB_RGB_COLORS, SRCCOPY);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < kW; ++x) {
      EXPECT_EQ(a.at(x, y), inkAt(x, y) ? kInk : kPaper);
      EXPECT_EQ(b.at(x, y), inkAt(x, y) ? kInk : kPaper);
    }
  EXPECT_EQ(a.at(0, 2), RGB(255, 255, 255));
  // A band of scan lines draws only its own rows: scans 0-2 are the bottom three.
  MemoryCanvas band(20, 20);
  SetDIBitsToDevice(band.dc, 0, 0, kW, kH, 0, 0, 0, 3, bits, info, DIB_RGB_COLORS);
  EXPECT_EQ(band.at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(band.at(0, kH - 1), inkAt(0, kH - 1) ? kInk : kPaper);
}

// Drawing keeps its decoding buffer from one picture to the next: a band of
// a small picture drawn right after a bigger, all-ink picture shows only the
// band's own rows, none of the bigger picture's pixels.
TEST(Dib, ABandAfterABiggerPictureShowsOnlyItsOwnRows) {
  // The big picture is solid ink so that any pixel left over from it would show up as yellow in
  // the four rows above the band, which must stay white.
  std::vector<uint8_t> big;
  for (uint32_t v : {40u, 32u, 20u}) put32(big, v);  // header size, width (rows need no padding), height
  put16(big, 1);
  put16(big, 24);
  // Six zero fields, from compression to important colours, complete the 40 bytes. Zero
  // compression is BI_RGB.
  for (int i = 0; i < 6; ++i) put32(big, 0);
  for (int i = 0; i < 32 * 20; ++i)
    for (BYTE c : {GetBValue(kInk), GetGValue(kInk), GetRValue(kInk)}) big.push_back(c);
  const std::vector<uint8_t> small = makeDib({"24-bit", 40, 24, BI_RGB, false});
  auto bitsOf = [](const std::vector<uint8_t>& d) { return d.data() + GdiPackedDibBitsOffset(d.data()); };
  auto infoOf = [](const std::vector<uint8_t>& d) { return reinterpret_cast<const BITMAPINFO*>(d.data()); };
  MemoryCanvas c(40, 30);
  ASSERT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 32, 20, 0, 0, 0, 20, bitsOf(big), infoOf(big), DIB_RGB_COLORS), 20);
  ASSERT_EQ(c.at(0, 0), kInk);
  MemoryCanvas band(40, 30);
  SetDIBitsToDevice(band.dc, 0, 0, kW, kH, 0, 0, 0, 3, bitsOf(small), infoOf(small), DIB_RGB_COLORS);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      ASSERT_EQ(band.at(x, y), y < kH - 3 ? RGB(255, 255, 255) : inkAt(x, y) ? kInk : kPaper) << x << "," << y;
}

TEST(Dib, DamagedHeadersAreRefused) {
  const std::vector<uint8_t> good = makeDib({"8-bit", 40, 8, BI_RGB, false});
  // One header field to overwrite, given by byte offset. The memcpy takes the first bytes of
  // value, so a two-byte field gets the low half on a little-endian machine.
  struct Damage {
    const char* name;
    size_t offset;
    int size;
    uint32_t value;
  };
  const Damage cases[] = {
      {"header size 0", 0, 4, 0},          {"header size 41", 0, 4, 41},
      {"header size huge", 0, 4, 0x7FFFFFFF}, {"width 0", 4, 4, 0},
      {"width negative", 4, 4, uint32_t(-5)}, {"width huge", 4, 4, 1000000},
      {"height 0", 8, 4, 0},               {"planes 2", 12, 2, 2},
      {"bit count 3", 14, 2, 3},           {"bit count 64", 14, 2, 64},
      {"compression unknown", 16, 4, 9},   {"bitfields at 8 bits", 16, 4, BI_BITFIELDS},
      {"too many colours", 32, 4, 300},    {"RLE without size", 16, 4, BI_RLE8},
      {"huge area", 4, 4, 30000},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> bad = good;
    std::memcpy(&bad[d.offset], &d.value, size_t(d.size));
    // The table entry sets only the width, so the height is raised here too: 30000 by 30000 is 900
    // million pixels, and the product is what this case is about.
    if (std::string(d.name) == "huge area") {
      const int32_t h = 30000;
      std::memcpy(&bad[8], &h, 4);
    }
    EXPECT_FALSE(GdiCheckPackedDib(bad.data(), bad.size()));
    MemoryCanvas c(4, 4);
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(bad.data());
    // The bits of the good DIB start at 48, after a 40-byte header and two 4-byte colours. The
    // offset is fixed because one worked out from a damaged header would vary with the damage.
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, kW, kH, 0, 0, 0, kH, bad.data() + 48, info, DIB_RGB_COLORS), 0);
  }
  // Cut short anywhere, the checked reader refuses it.
  for (size_t cut : {size_t(0), size_t(3), size_t(39), size_t(41), size_t(47), good.size() - 1})
    EXPECT_FALSE(GdiCheckPackedDib(good.data(), cut)) << cut;
  // A top-down RLE image is not a valid DIB.
  std::vector<uint8_t> rle = makeDib({"8-bit RLE", 40, 8, BI_RLE8, false});
  const int32_t negative = -kH;
  std::memcpy(&rle[8], &negative, 4);
  EXPECT_FALSE(GdiCheckPackedDib(rle.data(), rle.size()));
}

TEST(Dib, DibSectionKeepsItsColourTableAndBitsInStep) {
  // BITMAPINFO declares a single colour, so the buffer adds room for a full 256-entry table behind
  // the header.
  std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(buf.data());
  info->bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 4, 1, 8, BI_RGB, 0, 0, 0, 3, 0};
  info->bmiColors[0] = {0, 0, 0, 0};
  info->bmiColors[1] = {0, 0, 255, 0};  // red
  info->bmiColors[2] = {255, 255, 255, 0};
  void* bitsPtr = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bitsPtr, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bitsPtr, nullptr);
  uint8_t* bits = static_cast<uint8_t*>(bitsPtr);
  DIBSECTION ds;
  ASSERT_EQ(GetObject(dib, sizeof(ds), &ds), int(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
  EXPECT_EQ(ds.dsBm.bmBits, bitsPtr);
  EXPECT_EQ(ds.dsBmih.biClrUsed, 3u);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // Drawing lands in the bits as the nearest table entry.
  HBRUSH nearlyRed = CreateSolidBrush(RGB(250, 10, 5));
  RECT r{0, 0, 2, 4};
  FillRect(dc, &r, nearlyRed);
  EXPECT_EQ(bits[(4 - 1) * 8 + 0], 1);  // bottom-up: the top row is the last in memory
  EXPECT_EQ(bits[0], 1);
  // The fill covers x = 0 and 1 only, so the neighbour keeps index 0.
  EXPECT_EQ(bits[2], 0);
  // Bits written by the program show through the DC.
  bits[(4 - 1) * 8 + 5] = 2;
  EXPECT_EQ(GetPixel(dc, 5, 0), RGB(255, 255, 255));
  RGBQUAD table[4];
  // Four entries are requested but the section has three, and the return value counts those
  // actually copied.
  EXPECT_EQ(GetDIBColorTable(dc, 0, 4, table), 3u);
  EXPECT_EQ(table[1].rgbRed, 255);
  // GetDIBits at 8 bits hands back the section's own table and indexes.
  std::vector<uint8_t> outBuf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFO* out = reinterpret_cast<BITMAPINFO*>(outBuf.data());
  out->bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<uint8_t> copy(32);
  // GetDIBits requires that the bitmap not be selected into a DC, so it is taken out first.
  SelectObject(dc, old);
  EXPECT_EQ(GetDIBits(dc, dib, 0, 4, copy.data(), out, DIB_RGB_COLORS), 4);
  EXPECT_EQ(std::memcmp(copy.data(), bits, 32), 0);
  EXPECT_EQ(out->bmiColors[1].rgbRed, 255);
  DeleteObject(nearlyRed);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(Dib, GetDIBitsAndSetDIBitsRoundTripA24BitBitmap) {
  MemoryCanvas c(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(c.dc, x, y, RGB(x * 50, y * 100, 7));
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Five 24-bit pixels are 15 bytes, padded to 16, for three rows: the 48 bytes that GetDIBits
  // must report as the image size.
  std::vector<uint8_t> bits(16 * 3);
  SelectObject(c.dc, c.old);  // a bitmap is read outside its DC
  ASSERT_EQ(GetDIBits(c.dc, c.bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 48u);
  EXPECT_EQ(bits[0], 7);        // blue of (0, 2): bottom-up
  EXPECT_EQ(bits[1], 200);      // green
  HBITMAP other = CreateDIBitmap(c.dc, &info.bmiHeader, CBM_INIT, bits.data(), &info, DIB_RGB_COLORS);
  ASSERT_NE(other, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, other);
  // Pixel (4, 1) was set to (4 * 50, 1 * 100, 7), so swapped channels or flipped rows would change
  // the answer.
  EXPECT_EQ(GetPixel(dc, 4, 1), RGB(200, 100, 7));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(other);
  // Puts the bitmap back and renews c.old, leaving the canvas as it was before the read.
  c.old = SelectObject(c.dc, c.bitmap);
}

}  // namespace
