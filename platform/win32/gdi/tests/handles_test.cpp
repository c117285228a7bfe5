// Handles: stale, foreign and wrong-type handles fail as Win32 fails and
// never crash; objects report their type and description; stock objects
// survive deletion; a bitmap lives in one memory DC at a time.
#include <gtest/gtest.h>

#include <cstring>

#include "test_util.h"

namespace {

// One deleted pen serves as the stale handle from here on, and one live brush, cast to other
// handle types, serves as the object of the wrong kind.
TEST(Handles, StaleForeignAndWrongTypeHandlesFail) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  ASSERT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
  ASSERT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(DeleteObject(pen));
  LOGPEN lp;
  EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), 0);
  // A new object in the freed slot gets a different handle.
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_NE(static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen));
  HDC dc = CreateCompatibleDC(nullptr);
  // Had the brush been given the pen's old value, this call would select the brush instead of
  // returning null.
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  // Values that were never handles.
  for (uintptr_t v : {uintptr_t(1), uintptr_t(0x12345), uintptr_t(0xFFFFFFFF), uintptr_t(0x10000000)}) {
    HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(v);
    EXPECT_EQ(GetObjectType(bogus), 0u);
    EXPECT_FALSE(DeleteObject(bogus));
    EXPECT_EQ(SelectObject(dc, bogus), nullptr);
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(v), LOGPIXELSX), 0);
    // ERROR is 0, the failure result of the region calls. An empty but valid result would be
    // NULLREGION, which is 1.
    EXPECT_EQ(CombineRgn(static_cast<HRGN>(bogus), nullptr, nullptr, RGN_COPY), ERROR);
  }
  // An object of the wrong kind.
  EXPECT_FALSE(FillRgn(dc, reinterpret_cast<HRGN>(brush), brush));
  // Colour getters fail with CLR_INVALID because 0 is a real colour, black.
  EXPECT_EQ(GetTextColor(reinterpret_cast<HDC>(brush)), CLR_INVALID);
  EXPECT_EQ(SelectPalette(dc, reinterpret_cast<HPALETTE>(brush), FALSE), nullptr);
  DeleteObject(brush);
  DeleteDC(dc);
  // The deleted DC keeps its old value in dc, so this call and the next one test a stale DC
  // handle.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
}

TEST(Handles, HandlesSurviveADecimalRoundTrip) {
  HRGN r = CreateRectRgn(0, 0, 5, 5);
  const unsigned long long value = reinterpret_cast<uintptr_t>(r);
  // Below 2^31 the value also fits a signed 32-bit integer, so storing it in one cannot make it
  // negative.
  EXPECT_LT(value, 0x80000000ull);
  const std::string text = std::to_string(value);
  HRGN back = reinterpret_cast<HRGN>(static_cast<uintptr_t>(std::stoull(text)));
  // Hit testing through the rebuilt handle shows that it still names the live region: (1, 1) lies
  // inside the 5 by 5 rectangle.
  EXPECT_TRUE(PtInRegion(back, 1, 1));
  DeleteObject(r);
}

TEST(Handles, ObjectsDescribeThemselves) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(9, 8, 7));
  LOGPEN lp;
  EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), int(sizeof(LOGPEN)));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(1, 1, 1));
  LOGBRUSH lb;
  GetObject(hatch, sizeof(lb), &lb);
  EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_CROSS));
  HBITMAP bm = CreateBitmap(9, 3, 1, 1, nullptr);
  BITMAP b;
  EXPECT_EQ(GetObject(bm, sizeof(b), &b), int(sizeof(BITMAP)));
  EXPECT_EQ(b.bmWidth, 9);
  EXPECT_EQ(b.bmBitsPixel, 1);
  // Nine pixels of one bit need 9 bits, and bitmap rows are padded to 16 bits, so a row takes 2
  // bytes.
  EXPECT_EQ(b.bmWidthBytes, 2);
  // With a null buffer GetObject returns the size the caller has to provide.
  EXPECT_EQ(GetObject(bm, 0, nullptr), int(sizeof(BITMAP)));
  PALETTEENTRY entries[2] = {{1, 2, 3, 0}, {200, 200, 200, 0}};
  // LOGPALETTE already holds one entry at its end, so this buffer has room for one entry more than
  // the two copied in.
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + sizeof(entries));
  LOGPALETTE* logpal = reinterpret_cast<LOGPALETTE*>(buf.data());
  logpal->palVersion = 0x300;
  logpal->palNumEntries = 2;
  std::memcpy(logpal->palPalEntry, entries, sizeof(entries));
  HPALETTE pal = CreatePalette(logpal);
  WORD count = 0;
  // For a palette GetObject gives only the number of entries, as a WORD, not the entries.
  GetObject(pal, sizeof(count), &count);
  EXPECT_EQ(count, 2);
  // The colour differs from entry 1 by only 10, 10 and 0 per channel, and from entry 0 by nearly
  // 200 in each.
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 210, 200)), 1u);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_NE(SelectPalette(screen, pal, FALSE), nullptr);
  // The screen is not a palette device, so realizing maps no entries and returns 0.
  EXPECT_EQ(RealizePalette(screen), 0u);
  // PALETTEINDEX colours resolve through the selected palette.
  EXPECT_EQ(GetNearestColor(screen, PALETTEINDEX(1)), RGB(200, 200, 200));
  EXPECT_TRUE(ResizePalette(pal, 4));
  // A null buffer asks for the entry count, now 4 after the resize.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 4u);
  PALETTEENTRY got[4];
  // Four entries are asked for from index 1 of 4, so the count is cut to the 3 that exist. The
  // first one returned is old entry 1, whose red of 200 shows that growing the palette kept its
  // contents.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 4, got), 3u);
  EXPECT_EQ(got[0].peRed, 200);
  DeleteDC(screen);
  for (HGDIOBJ o : std::initializer_list<HGDIOBJ>{pen, hatch, bm, pal}) EXPECT_TRUE(DeleteObject(o));
}

TEST(Handles, StockObjectsAndDeviceCapabilities) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), DWORD(OBJ_BRUSH));  // stock objects are never deleted
  // Index 9 falls in the gap between NULL_PEN (8) and OEM_FIXED_FONT (10), so no stock object
  // answers to it.
  EXPECT_EQ(GetStockObject(9), nullptr);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_GE(GetDeviceCaps(screen, HORZRES), 800);
  EXPECT_GE(GetDeviceCaps(screen, VERTRES), 600);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
  // Only the display can be opened here; asking for a printer DC returns null, which callers must
  // handle.
  EXPECT_EQ(CreateDC("WINSPOOL", "Printer", nullptr, nullptr), nullptr);
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 96);
  // An information context reports the same type as an ordinary DC, so the type cannot tell them
  // apart.
  EXPECT_EQ(GetObjectType(ic), DWORD(OBJ_DC));
  DeleteDC(ic);
  HDC mem = CreateCompatibleDC(screen);
  EXPECT_EQ(GetObjectType(mem), DWORD(OBJ_MEMDC));
  BITMAP b;
  GetObject(GetCurrentObject(mem, OBJ_BITMAP), sizeof(b), &b);
  EXPECT_EQ(b.bmWidth, 1);  // a new memory DC holds a 1x1 monochrome bitmap
  EXPECT_EQ(b.bmBitsPixel, 1);
  DeleteDC(mem);
  DeleteDC(screen);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  // Two requests return the same handle, so the system colour brush is shared and not made anew
  // for each call.
  EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
}

TEST(Handles, ABitmapIsSelectedIntoOneMemoryDcAtATime) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ oldA = SelectObject(a, bm);
  EXPECT_NE(oldA, nullptr);
  EXPECT_EQ(SelectObject(b, bm), nullptr);
  EXPECT_FALSE(DeleteObject(bm));  // still selected
  // Putting the old bitmap back releases bm, which is what lets b take it on the next line.
  SelectObject(a, oldA);
  EXPECT_NE(SelectObject(b, bm), nullptr);
  DeleteDC(b);  // deleting the DC lets the bitmap go
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(a);
}

TEST(Handles, SaveDcAndRestoreDcLevels) {
  MemoryCanvas c(4, 4);
  SetTextColor(c.dc, RGB(1, 1, 1));
  const int one = SaveDC(c.dc);
  SetTextColor(c.dc, RGB(2, 2, 2));
  SetMapMode(c.dc, MM_LOENGLISH);
  const int two = SaveDC(c.dc);
  // SaveDC returns the depth of the saved state, so nested saves number upwards by one.
  EXPECT_EQ(two, one + 1);
  SetTextColor(c.dc, RGB(3, 3, 3));
  // A negative level counts back from the latest save: -1 pops level two and brings back its
  // colour and mapping mode, leaving level one still saved.
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetTextColor(c.dc), RGB(2, 2, 2));
  EXPECT_EQ(GetMapMode(c.dc), MM_LOENGLISH);
  // A positive level is the number SaveDC returned. Restoring it removes that level, which empties
  // the stack, so both calls at the end fail.
  EXPECT_TRUE(RestoreDC(c.dc, one));
  EXPECT_EQ(GetTextColor(c.dc), RGB(1, 1, 1));
  EXPECT_EQ(GetMapMode(c.dc), MM_TEXT);
  EXPECT_FALSE(RestoreDC(c.dc, one));  // that level is gone
  EXPECT_FALSE(RestoreDC(c.dc, -1));
}

}  // namespace
