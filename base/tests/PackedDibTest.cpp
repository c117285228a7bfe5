// Packed DIBs: every header layout, bit depth and row order reads and draws
// the same picture; palettes come from the colour table; damaged .BMP files
// are refused with the program's message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/PackedDib.h"
#include "base/tests/BmpFiles.h"
#include "base/tests/DemoInstall.h"

namespace {

constexpr int kWidth = 7;   // odd, so rows carry padding in every depth
constexpr int kHeight = 5;
constexpr COLORREF kBackground = RGB(255, 0, 255);

// A memory DC over a 32-bit bitmap filled with the background colour.
struct Canvas {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  Canvas(int w, int h) {
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    dc = CreateCompatibleDC(screen);
    // The bitmap is made to match the screen DC, not the new memory DC: a fresh memory DC holds a
    // 1 by 1 monochrome bitmap, and a bitmap compatible with that would be monochrome too.
    bitmap = CreateCompatibleBitmap(screen, w, h);
    DeleteDC(screen);
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(kBackground);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first, then the bitmap and the DC are deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

// A block holding the .BMP file's picture, freed at the end of the test.
struct Dib {
  // Null when the loader refuses the bytes, so tests check it before use. The struct owns the
  // block; a copy would free it a second time.
  HGLOBAL h;
  explicit Dib(const std::string& file) : h(LoadDibFromMemory(file.data(), file.size())) {}
  ~Dib() {
    if (h) GlobalFree(h);
  }
};

std::string Describe(const BmpForm& f) {
  return "header " + std::to_string(f.headerSize) + ", " + std::to_string(f.bitCount) + " bits" +
         (f.topDown ? ", top-down" : "") + (f.compression == BI_BITFIELDS ? ", bit fields" : "");
}

// The values are header size, bit count, top-down flag, compression and number of colour table
// entries; trailing ones may be left out. Sizes 12, 40, 108 and 124 are the core, info, V4 and V5
// headers. No 12-byte form is top-down, because a core header stores its height unsigned and
// top-down order is marked by a negative height.
const BmpForm kForms[] = {
    {12, 1},  {12, 4},  {12, 8},  {12, 24},
    {40, 1},  {40, 4},  {40, 8},  {40, 16}, {40, 24}, {40, 32},
    {40, 16, false, BI_BITFIELDS}, {40, 32, false, BI_BITFIELDS},
    {40, 8, false, BI_RGB, 2},     {40, 4, true},  {40, 8, true}, {40, 24, true}, {40, 32, true},
    {108, 4}, {108, 8}, {108, 24}, {108, 32, false, BI_BITFIELDS}, {108, 16, true, BI_BITFIELDS},
    {124, 1}, {124, 8, true},      {124, 24}, {124, 32, true, BI_BITFIELDS},
};

TEST(PackedDibTest, EveryFormReadsAndDrawsThePictureUnchanged) {
  for (const BmpForm& form : kForms) {
    SCOPED_TRACE(Describe(form));
    Dib dib(MakeBmpFile(form, kWidth, kHeight));
    ASSERT_NE(nullptr, dib.h);
    // The pointer is good only until GlobalUnlock, so both sizes are read before the block is
    // unlocked for drawing.
    const void* header = GlobalLock(dib.h);
    EXPECT_EQ(kWidth, GetDibWidth(header));
    EXPECT_EQ(kHeight, GetDibHeight(header));
    GlobalUnlock(dib.h);

    // The canvas is 11 by 9 and the picture goes to (2, 3), which leaves a border of 2 pixels left
    // and right, 3 above and 1 below. A draw that strays outside its rectangle changes a border
    // pixel and fails.
    Canvas canvas(kWidth + 4, kHeight + 4);
    const RECT src{0, 0, kWidth, kHeight};
    const RECT dest{2, 3, 2 + kWidth, 3 + kHeight};
    // The result is the number of rows drawn, here the full height of 5.
    EXPECT_EQ(kHeight, DrawDibToDc(canvas.dc, &dest, dib.h, &src, nullptr));
    int wrong = 0;
    for (int y = 0; y < kHeight + 4; ++y) {
      for (int x = 0; x < kWidth + 4; ++x) {
        const bool inside = x >= 2 && x < 2 + kWidth && y >= 3 && y < 3 + kHeight;
        const COLORREF expected = inside ? BmpPixel(x - 2, y - 3) : kBackground;
        // The counter moves only on a mismatch, because && stops before it otherwise. At most
        // three pixels are reported for each form, so a wholly wrong picture does not flood the
        // log with up to 99 failures.
        if (GetPixel(canvas.dc, x, y) != expected && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << GetPixel(canvas.dc, x, y);
      }
    }
  }
}

TEST(PackedDibTest, PartsAndStretchesCountRowsFromTheTopInBothRowOrders) {
  // The same part of the picture, stored bottom row first and top row first,
  // drawn at its own size and stretched to twice its size.
  const RECT part{1, 1, 4, 3};
  // The part is 3 pixels wide and 2 high and starts at row 1 of 5. A reader that counted rows from
  // the wrong end would fetch other rows in one of the two storage orders.
  for (const bool stretch : {false, true}) {
    const int scale = stretch ? 2 : 1;
    const RECT dest{0, 0, 3 * scale, 2 * scale};
    for (const bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(stretch ? "stretched, " : "own size, ") + (topDown ? "top-down" : "bottom-up"));
      Dib dib(MakeBmpFile({40, 24, topDown}, kWidth, kHeight));
      Canvas canvas(8, 8);
      EXPECT_NE(0, DrawDibToDc(canvas.dc, &dest, dib.h, &part, nullptr));
      // Integer division maps each canvas pixel back to its source: at scale 2, canvas pixel (5,
      // 3) comes from picture pixel (1 + 2, 1 + 1), that is (3, 2).
      for (int y = 0; y < 2 * scale; ++y)
        for (int x = 0; x < 3 * scale; ++x)
          EXPECT_EQ(BmpPixel(part.left + x / scale, part.top + y / scale), GetPixel(canvas.dc, x, y))
              << "at (" << x << ", " << y << ")";
    }
  }
}

TEST(PackedDibTest, PaletteFollowsTheColourTable) {
  struct Case {
    BmpForm form;
    UINT entries;  // 0: no palette
    // Counted from the start of the info header, not of the file: 20 entries of 4 bytes after a
    // 40-byte header give 120. The 12-byte header has 3-byte entries, so 16 of them give 60. Bit
    // fields put three 4-byte masks, 12 bytes, before the pixels.
    DWORD bitsOffset;
  };
  const Case cases[] = {
      {{40, 8, false, BI_RGB, 20}, 20, 40 + 20 * 4},
      {{40, 8}, 256, 40 + 256 * 4},
      {{12, 4}, 16, 12 + 16 * 3},
      {{124, 1}, 2, 124 + 2 * 4},
      {{40, 24}, 0, 40},
      {{40, 32, false, BI_BITFIELDS}, 0, 40 + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.form));
    const std::string file = MakeBmpFile(c.form, kWidth, kHeight);
    PackedDibLayout layout;
    // A packed DIB has no file header, so the 14 bytes in front of the info header are skipped.
    ASSERT_TRUE(CheckPackedDib(file.data() + 14, file.size() - 14, &layout));
    EXPECT_EQ(c.bitsOffset, layout.nBitsOffset);

    Dib dib(file);
    HPALETTE palette = nullptr;
    // Both sides are turned into bool first, since a BOOL may report success with a value other
    // than 1.
    EXPECT_EQ(c.entries != 0, BuildDibPalette(dib.h, &palette) != FALSE);
    if (c.entries == 0) {
      EXPECT_EQ(nullptr, palette);  // left as it was
      continue;
    }
    ASSERT_NE(nullptr, palette);
    // Larger than the 256 entries an 8-bit picture can have, so the count returned by
    // GetPaletteEntries is the palette's own size and not the limit of the request.
    std::vector<PALETTEENTRY> entries(300);
    EXPECT_EQ(c.entries, GetPaletteEntries(palette, 0, 300, entries.data()));
    const COLORREF expected[] = {kBmpPaper, kBmpInk};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(GetRValue(expected[i]), entries[i].peRed);
      EXPECT_EQ(GetGValue(expected[i]), entries[i].peGreen);
      EXPECT_EQ(GetBValue(expected[i]), entries[i].peBlue);
      EXPECT_EQ(0, entries[i].peFlags);
    }
    // The palette belongs to the caller of BuildDibPalette and is separate from the DIB block, so
    // it needs its own deletion.
    DeleteObject(palette);
  }
  HPALETTE untouched = nullptr;
  EXPECT_FALSE(BuildDibPalette(nullptr, &untouched));
  Canvas canvas(2, 2);
  const RECT r{0, 0, 1, 1};
  EXPECT_EQ(0, DrawDibToDc(canvas.dc, &r, nullptr, &r, nullptr));
}

// ---- Damaged files -----------------------------------------------------------------

std::string Bmp8() { return MakeBmpFile({40, 8}, kWidth, kHeight); }
// The text is taken by value, so the caller's string stays intact and calls can be nested to
// change several fields of one file.
std::string With32(std::string s, size_t at, uint32_t v) {
  PutU32(s, at, v);
  return s;
}
std::string With16(std::string s, size_t at, uint16_t v) {
  PutU16(s, at, v);
  return s;
}
std::string Cut(std::string s, size_t keep) { return s.substr(0, keep); }

// Offsets in the file: the info header starts at 14.
constexpr size_t kSize = 14, kW = 18, kH = 22, kPlanes = 26, kBits = 28, kCompr = 30, kImage = 34, kUsed = 46;

TEST(PackedDibTest, DamagedFilesAreRefusedWithTheMessage) {
  const std::string good = Bmp8();
  // The base for the RLE cases: 8-bit data marked BI_RLE8 with an image size of 4. Each case then
  // changes one more field, so the refusal is tied to that field.
  const std::string rle = With32(With32(good, kCompr, BI_RLE8), kImage, 4);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Most cases change one thing in the good 8-bit file. A row there is 7 bytes padded to 8, so
  // cutting 8 bytes removes exactly the last row. 257 colours is one more than 8 bits can index.
  // The most negative height has no positive counterpart in 32 bits. A table of 200 colours needs
  // 800 bytes, far more than the file holds. The missing masks case keeps 6 of the 12 mask bytes.
  const Case cases[] = {
      {"empty file", ""},
      {"shorter than the file header", "BM\x10\0\0\0"},
      {"only the file header", Cut(good, 14)},
      {"not BM", With16(good, 0, 0x4142)},
      {"header size 0", With32(good, kSize, 0)},
      {"header size 41", With32(good, kSize, 41)},
      {"header size 64", With32(good, kSize, 64)},
      {"header size larger than the file", With32(good, kSize, 5000)},
      {"header cut short", Cut(good, 14 + 30)},
      {"108-byte header cut short", Cut(MakeBmpFile({108, 24}, kWidth, kHeight), 14 + 80)},
      {"width 0", With32(good, kW, 0)},
      {"negative width", With32(good, kW, uint32_t(-7))},
      {"height 0", With32(good, kH, 0)},
      {"most negative height", With32(good, kH, 0x80000000u)},
      {"huge picture", With32(With32(good, kW, 30000), kH, 30000)},
      {"width beyond the limit", With32(good, kW, 40000)},
      {"two planes", With16(good, kPlanes, 2)},
      {"bit count 0", With16(good, kBits, 0)},
      {"bit count 7", With16(good, kBits, 7)},
      {"16 bits in a 12-byte header", With16(MakeBmpFile({12, 24}, kWidth, kHeight), 14 + 10, 16)},
      {"more colours than the depth holds", With32(good, kUsed, 257)},
      {"colour table past the end", Cut(With32(MakeBmpFile({40, 24}, kWidth, kHeight), kUsed, 200), 200)},
      {"compressed as JPEG", With32(good, kCompr, 4)},
      {"unknown compression", With32(good, kCompr, 99)},
      {"bit fields with 24 bits", With32(MakeBmpFile({40, 24}, kWidth, kHeight), kCompr, BI_BITFIELDS)},
      {"bit fields masks missing", Cut(MakeBmpFile({40, 32, false, BI_BITFIELDS}, 1, 1), 14 + 40 + 6)},
      {"RLE without a size", With32(rle, kImage, 0)},
      {"RLE size past the end", With32(rle, kImage, 100000)},
      {"top-down RLE", With32(rle, kH, uint32_t(-kHeight))},
      {"last row missing", Cut(good, good.size() - 8)},
      {"last byte missing", Cut(good, good.size() - 1)},
  };
  DemoInstall demo;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    demo.WriteHostFile("prog/BAD.BMP", c.bytes);
    // The message list is shared by all rounds, so it is emptied before each load; the check below
    // then demands exactly one message from this case.
    DemoInstall::Messages().clear();
    // Starts as a non-null dummy, so the test sees that a refusal really writes null and does not
    // just leave the handle alone.
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(kDibNotABitmap, LoadDibFromPath("C:\\BAD.BMP", &dib));
    EXPECT_EQ(nullptr, dib);
    EXPECT_EQ(std::vector<std::string>{"Could not open bitmap file."}, DemoInstall::Messages());
  }
}

TEST(PackedDibTest, GoodFilesLoadQuietlyAndMissingOnesAreLeftToTheCaller) {
  DemoInstall demo;
  // Trailing bytes after the pixels are harmless.
  demo.WriteHostFile("prog/GOOD.BMP", Bmp8() + "trailing");
  // The host folder prog appears as drive C and cd as drive D. The path used below is in lower
  // case, so this file is found only if case is ignored.
  demo.WriteHostFile("cd/TOPDOWN.BMP", MakeBmpFile({124, 24, true}, kWidth, kHeight));
  for (const char* path : {"C:\\GOOD.BMP", "D:\\topdown.bmp"}) {
    HGLOBAL dib = nullptr;
    EXPECT_EQ(kDibLoaded, LoadDibFromPath(path, &dib)) << path;
    ASSERT_NE(nullptr, dib);
    // The block keeps the file's length: 14 bytes more than the picture needs.
    EXPECT_GE(GlobalSize(dib), 14u);
    GlobalFree(dib);
  }
  // A missing file and an empty path have their own result and show no message, unlike a damaged
  // file, so the caller can decide what to tell the user.
  HGLOBAL dib = nullptr;
  EXPECT_EQ(kDibFileNotOpened, LoadDibFromPath("C:\\MISSING.BMP", &dib));
  EXPECT_EQ(kDibFileNotOpened, LoadDibFromPath("", &dib));
  EXPECT_EQ(nullptr, dib);
  EXPECT_TRUE(DemoInstall::Messages().empty());
}

}  // namespace
