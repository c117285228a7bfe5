// Metafiles: a recorded picture plays back exactly as the direct drawing,
// survives a trip through its bits, and damaged bits are refused or played
// only as far as they are sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "test_util.h"

namespace {

// Draws one fixed scene either straight onto a canvas or into a metafile DC, and compares the
// pixels the two routes give. recordScene runs drawScene on a recording DC, and the tests then
// play, copy or damage the result. Both sides come from the same calls, so the scene can change
// without new expected values while it fits 80 by 60 pixels. buildMetafile puts records together
// by hand for a case that needs a refused object. Whoever receives a metafile handle deletes it.
void drawScene(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 120, 0));
  HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush), of = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 128));
  Rectangle(dc, 5, 5, 40, 30);
  Ellipse(dc, 30, 10, 70, 45);
  const POINT tri[] = {{10, 50}, {30, 35}, {50, 58}};
  Polygon(dc, tri, 3);
  MoveToEx(dc, 0, 59, nullptr);
  LineTo(dc, 79, 40);
  TextOut(dc, 8, 8, "Meta", 4);
  const INT dx[] = {9, 9, 9};
  ExtTextOut(dc, 40, 45, 0, nullptr, "abc", 3, dx);
  SetPixel(dc, 78, 1, RGB(1, 2, 3));
  // A small 24-bit picture, stretched.
  struct {
    BITMAPINFOHEADER h;
    // Rows are padded to four bytes: 2 pixels x 3 bytes = 6, padded to 8, so two rows take 16. The
    // height is positive, so the first row is the bottom one: red, green, with blue, yellow above.
    uint8_t bits[16];
  } dib = {{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
           {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}};
  StretchDIBits(dc, 60, 2, 8, 6, 0, 0, 2, 2, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib.h), DIB_RGB_COLORS,
                SRCCOPY);
  // The old objects go back before the deletes, because GDI does not delete a pen or brush that is
  // still selected.
  SelectObject(dc, op);
  SelectObject(dc, ob);
  SelectObject(dc, of);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
}

HMETAFILE recordScene() {
  HDC meta = CreateMetaFile(nullptr);
  EXPECT_EQ(GetObjectType(meta), DWORD(OBJ_METADC));
  drawScene(meta);
  return CloseMetaFile(meta);
}

TEST(Metafile, PlaybackMatchesDirectDrawing) {
  MemoryCanvas direct(80, 60), played(80, 60);
  drawScene(direct.dc);
  HMETAFILE mf = recordScene();
  ASSERT_NE(mf, nullptr);
  EXPECT_TRUE(PlayMetaFile(played.dc, mf));
  EXPECT_EQ(played.pixels(), direct.pixels());
  // Playing leaves the DC's own objects selected.
  EXPECT_EQ(GetCurrentObject(played.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteMetaFile(mf));
  EXPECT_FALSE(DeleteMetaFile(mf));
}

TEST(Metafile, BitsRoundTripAndPlayWithAMovedOrigin) {
  HMETAFILE mf = recordScene();
  const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  ASSERT_GT(size, sizeof(METAHEADER));
  std::vector<BYTE> bits(size);
  EXPECT_EQ(GetMetaFileBitsEx(mf, size, bits.data()), size);
  METAHEADER h;
  std::memcpy(&h, bits.data(), sizeof(h));
  // Metafile sizes count 16-bit words: the 9-word header is 18 bytes, and mtSize covers header and
  // records together, hence the doubling below.
  EXPECT_EQ(h.mtHeaderSize, 9);
  EXPECT_EQ(h.mtSize * 2, size);
  HMETAFILE copy = SetMetaFileBitsEx(size, bits.data());
  ASSERT_NE(copy, nullptr);
  MemoryCanvas at(120, 100), direct(120, 100);
  SaveDC(at.dc);
  // The scene sets no origin of its own, so this one shifts all of it: 80 x 60 moved by (30, 25)
  // ends at (110, 85), inside the canvas.
  SetViewportOrgEx(at.dc, 30, 25, nullptr);
  PlayMetaFile(at.dc, copy);
  RestoreDC(at.dc, -1);
  SetViewportOrgEx(direct.dc, 30, 25, nullptr);
  drawScene(direct.dc);
  EXPECT_EQ(at.pixels(), direct.pixels());
  DeleteMetaFile(mf);
  DeleteMetaFile(copy);
}

// Builds metafile bits from records of (function, parameter words).
std::vector<BYTE> buildMetafile(const std::vector<std::pair<WORD, std::vector<WORD>>>& records, WORD objects) {
  std::vector<WORD> words;
  DWORD maxRecord = 3;
  for (const auto& [fn, params] : records) {
    // A record's size counts its own two size words and the function word, so a brush with 4
    // parameters takes 7.
    const DWORD size = DWORD(3 + params.size());
    maxRecord = std::max(maxRecord, size);
    words.insert(words.end(), {WORD(size & 0xFFFF), WORD(size >> 16), fn});
    words.insert(words.end(), params.begin(), params.end());
  }
  // The closing record has function 0 and no parameters; its 3 words are also where maxRecord
  // starts.
  words.insert(words.end(), {3, 0, 0});
  METAHEADER h{METAFILE_MEMORY, 9, 0x300, DWORD(9 + words.size()), objects, maxRecord, 0};
  std::vector<BYTE> bits(sizeof(h) + words.size() * 2);
  std::memcpy(bits.data(), &h, sizeof(h));
  std::memcpy(bits.data() + sizeof(h), words.data(), words.size() * 2);
  return bits;
}

TEST(Metafile, AnObjectThatCannotBeMadeStillTakesItsSlot) {
  // Slots are numbered in order of creation. If the refused pen took none, the brush would land in
  // slot 0, selecting 1 would not find it, and (5, 5) would not turn red.
  const std::vector<BYTE> bits = buildMetafile(
      {{META_CREATEPENINDIRECT, {PS_USERSTYLE, 1, 0, 0, 0}},  // refused: a user style needs style data
       {META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x00FF, 0x0000, 0}},  // red, in slot 1
       {META_SELECTOBJECT, {1}},
       {META_PATBLT, {0x0021, 0x00F0, 10, 10, 0, 0}}},  // PATCOPY over 10 x 10
      2);
  HMETAFILE mf = SetMetaFileBitsEx(UINT(bits.size()), bits.data());
  ASSERT_NE(mf, nullptr);
  MemoryCanvas c(20, 20);
  EXPECT_TRUE(PlayMetaFile(c.dc, mf));
  EXPECT_EQ(c.at(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(c.at(15, 15), RGB(255, 255, 255));
  DeleteMetaFile(mf);
}

TEST(Metafile, DamagedBitsAreRefusedOrStopAtTheDamage) {
  HMETAFILE mf = recordScene();
  std::vector<BYTE> bits(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, UINT(bits.size()), bits.data());
  DeleteMetaFile(mf);
  EXPECT_EQ(SetMetaFileBitsEx(10, bits.data()), nullptr);  // shorter than a header
  std::vector<BYTE> badHeader = bits;
  badHeader[2] = 7;  // header size
  EXPECT_EQ(SetMetaFileBitsEx(UINT(badHeader.size()), badHeader.data()), nullptr);
  // A record claiming more words than are present ends playback there.
  std::vector<BYTE> badRecord = bits;
  const DWORD huge = 0x7FFFFFFF;
  // Byte 18 is the first record's size, right after the header, so playback fails before anything
  // is drawn.
  std::memcpy(&badRecord[18], &huge, 4);
  HMETAFILE bad = SetMetaFileBitsEx(UINT(badRecord.size()), badRecord.data());
  ASSERT_NE(bad, nullptr);
  MemoryCanvas c(80, 60);
  const std::vector<COLORREF> before = c.pixels();
  EXPECT_FALSE(PlayMetaFile(c.dc, bad));
  EXPECT_EQ(c.pixels(), before);
  DeleteMetaFile(bad);
  // Truncated anywhere, playback never reads past the end.
  for (size_t cut = 18; cut < bits.size(); cut += 7) {
    HMETAFILE part = SetMetaFileBitsEx(UINT(cut), bits.data());
    ASSERT_NE(part, nullptr);
    PlayMetaFile(c.dc, part);
    DeleteMetaFile(part);
  }
}

}  // namespace
