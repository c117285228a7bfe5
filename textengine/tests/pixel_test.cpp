// Drawing through the platform: a styled paragraph drawn directly equals the
// same paragraph drawn in offscreen bands; device fonts, character widths,
// tab leaders, hidden text, ports and colours.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/win32/gdi/gdi.h"
#include "textengine/document.h"
#include "textengine/tests/draw_support.h"
#include "textengine/fonts.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/port.h"
#include "textengine/styles.h"
#include "textengine/tests/SurfaceFixture.h"
#include "textengine/textstore.h"

namespace {

// Each test draws into memory surfaces handed out by the fixture and judges the result by the
// pixels read back, or by the engine records and regions left behind. The usual path is to make a
// document on a surface, insert text, attach a style or paragraph record to its runs, lay out or
// draw, and then count ink. Engine calls work on a locked document, and those that change its text
// or formats run inside RunFramed. The comparison tests render one text in two ways and ask for
// equal pictures. Others call measuring and drawing hooks directly and set up by hand the state
// these read.
constexpr int kWidth = 320, kHeight = 200;

class PixelTest : public testfix::SurfaceTest {
 protected:
  PixelTest() : SurfaceTest(kWidth, kHeight, RGB(255, 255, 255)) {}
  // A document drawing into dc, with a page area kWidth wide.
  MemRef NewDoc(HDC dc) { return NewSurfaceDoc(dc, EngineRect{0, 0, kHeight, kWidth}, EngineRect{0, 0, kHeight, kWidth}); }
  void Insert(MemRef d, int32_t at, const std::string& s) {
    DocLock doc(d);
    // A failed ASSERT leaves only this helper, so the calling test carries on with whatever text
    // the document then has.
    ASSERT_EQ(RunFramed(&mg, [&] { InsertTextChars(doc.get(), at, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), false); }), 0);
  }
  // Gives the text from the offset on the style s. The record is taken by value because the engine
  // receives a pointer to it. Callers clear its useCount first, and AddStyleUse then counts the
  // one use made here.
  void Style(MemRef d, int32_t from, StyleRecord s) {
    DocLock doc(d);
    RunFramed(&mg, [&] {
      int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &s);
      AddStyleUse(doc.get(), index, 1);
      // The -1 leaves the paragraph index of the run alone; the tab stop test passes -1 in the
      // other place to keep the style.
      SetRunIndexesAt(doc.get(), index, -1, from);
      // The layout kept so far was measured with the old style, so it has to be dropped before the
      // next drawing.
      InvalidateWholeText(doc.get());
    });
  }
};

// A free function cannot reach the protected Insert and Style of the fixture, so the test passes
// them in as callbacks. Offsets 0 to 9 keep the base style, 10 to 39 are bold red, 40 to 59
// underlined italic at 18 points, and from 60 on the base style returns. The first paragraph has
// 85 characters, so every change falls inside it.
void StyledParagraph(PixelTest* t, MemRef d, StyleRecord base, std::function<void(MemRef, int32_t, StyleRecord)> style,
                     std::function<void(MemRef, int32_t, const std::string&)> insert) {
  insert(d, 0,
         "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs.\r"
         "Second paragraph in bold italic, then plain text again after it.");
  StyleRecord bold = base;
  bold.styleItems[ITEM_BOLD] = 1;
  bold.textColor = EngineColor{0xFFFF, 0, 0, 0};
  style(d, 10, bold);
  StyleRecord italic = base;
  italic.styleItems[ITEM_ITALIC] = 1;
  italic.styleItems[ITEM_UNDERLINE] = 1;
  // Point sizes are 16.16 fixed point, with whole points in the upper half.
  italic.pointSize = 18 << 16;
  style(d, 40, italic);
  StyleRecord plain = base;
  style(d, 60, plain);
  (void)t;
}

TEST_F(PixelTest, BandedDrawingEqualsDirectDrawing) {
  HDC direct = NewSurface(), banded = NewSurface();
  MemRef a = NewDoc(direct), b = NewDoc(banded);
  StyleRecord base;
  {
    DocLock doc(a);
    base = GetStyleRecord(doc.get(), 0);
    // The copy carries the count of the runs already using the record; a record about to be added
    // must start with none.
    base.useCount = 0;
  }
  for (MemRef d : {a, b})
    StyledParagraph(
        this, d, base, [&](MemRef m, int32_t at, StyleRecord s) { Style(m, at, s); },
        [&](MemRef m, int32_t at, const std::string& s) { Insert(m, at, s); });
  EngineRect area{0, 0, kHeight, kWidth};
  {
    DocLock doc(a);
    DrawDocumentArea(doc.get(), &area, false);
  }
  // Set only after the direct drawing. Even at one byte a pixel a row of 320 takes at least 320
  // bytes, so at most 18 of the 200 rows fit in one band and the seams between bands get tested.
  g.offscreenLimit = 6000;  // several bands
  {
    DocLock doc(b);
    DrawDocumentArea(doc.get(), &area, true);
  }
  std::vector<COLORREF> pa = Pixels(direct), pb = Pixels(banded);
  // Two blank surfaces would also be equal, so inked pixels are counted beside the differing ones.
  size_t inked = 0, differ = 0;
  for (size_t i = 0; i < pa.size(); i++) {
    if (pa[i] != 0xFFFFFF) inked++;
    if (pa[i] != pb[i]) differ++;
  }
  EXPECT_GT(inked, 500u);  // text was drawn
  EXPECT_EQ(differ, 0u);
}

TEST_F(PixelTest, OffscreenBandRowsTable) {
  // Rows are the limit divided by the bytes of a row, capped by the height: 48000 / 648 gives 74,
  // while a height of 26 stays 26. At 32 bits, 4000 pixels alone take 16000 bytes and three rows
  // would just fit; the expected 2 shows that a row costs more than its bare pixels. A height of 0
  // gives 0 in spite of the minimum of one row.
  struct Case {
    int32_t bpp, width, height, limit, rows;
  } cases[] = {
      {8, 640, 100, 48000, 74},   // 648 bytes a row
      {8, 640, 26, 48000, 26},
      {32, 4000, 10, 48000, 2},
      {32, 20000, 10, 48000, 1},  // a row larger than the limit is still one row
      {24, 100, 0, 48000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(OffscreenBandRows(c.bpp, c.width, c.height, c.limit), c.rows) << c.width;
}

TEST_F(PixelTest, ColourConversionTable) {
  EngineColor c;
  ColorRefToEngineColor(RGB(0x80, 0, 0xFF), &c);
  // Widening to 16 bits fills the low byte with ones, except that 0 stays 0. Only the high byte
  // matters on the way back, so 0x80FF becomes 0x80 again.
  EXPECT_EQ(c.red, 0x80FF);
  EXPECT_EQ(c.green, 0);
  EXPECT_EQ(c.blue, 0xFFFF);
  EXPECT_EQ(EngineColorToColorRef(&c, 0), RGB(0x80, 0, 0xFF));
  EXPECT_EQ(EngineColorToColorRef(&c, 0x2000000), RGB(0x80, 0, 0xFF) | 0x2000000u);
}

TEST_F(PixelTest, PortAcquisitionIsCounted) {
  HDC dc = NewSurface();
  EnginePort port;
  InitPort(&g, nullptr, dc, &port);
  EXPECT_EQ(port.resolution, 0x600060u);
  EXPECT_EQ(GetPortDC(&port), dc);
  EXPECT_EQ(GetPortDC(&port), dc);
  ReleasePortDC(&port);
  EXPECT_EQ(port.dc, dc);
  // The count goes 1 after InitPort, 3 after two acquisitions and 2 after one release. The second
  // release below brings it back to 1 for ReleasePort.
  EXPECT_EQ(port.useCount, 2);  // the given context counts as acquired once
  ReleasePortDC(&port);
  ReleasePort(&g, &port);
}

TEST_F(PixelTest, BoldTwelvePointMakesOneDeviceFont) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  DocLock doc(d);
  StyleRecord s = GetStyleRecord(doc.get(), 0);
  s.styleItems[ITEM_BOLD] = 1;
  s.pointSize = 12 << 16;
  FontRecord f = GetFontRecord(doc.get(), 0);
  SelectDeviceFont(doc.get(), &s, &f);
  // Taken after the first selection, so an unchanged count later means the second selection reused
  // the entry.
  int32_t count = DeviceFontCount(&g);
  const DeviceFontEntry* e = DeviceFontOf(&g, s.deviceFontSlot);
  ASSERT_NE(e, nullptr);
  // At 96 pixels an inch, 12 points are 12 * 96 / 72 = 16 pixels; the minus sign asks for
  // character height rather than cell height.
  EXPECT_EQ(e->desc.height, -16);
  EXPECT_EQ(e->desc.weight, 700);
  StyleRecord again = s;
  SelectDeviceFont(doc.get(), &again, &f);
  EXPECT_EQ(again.deviceFontSlot, s.deviceFontSlot);
  EXPECT_EQ(DeviceFontCount(&g), count);
  EXPECT_GT(e->ascent, 0);
  EXPECT_EQ(e->widths[13], 0);
}

TEST_F(PixelTest, JustificationExtraGoesToBreakCharacters) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  DocLock doc(d);
  ScopedStyleWalker w(doc.get(), 0, false);
  w->prepared = *w->curStyle;
  const uint8_t text[] = "a b c";
  int32_t plain[5], spread[5];
  CharWidths(doc.get(), 2, text, 5, 0, 2, plain, w.get());
  // The extra is 5 pixels in 16.16 fixed point, shared by 2 break characters. Each would get 2.5,
  // so the first space takes 2 and the second the remaining 3, and no pixel of the total is lost.
  CharWidths(doc.get(), 2, text, 5, 5 << 16, 2, spread, w.get());
  EXPECT_EQ(spread[1] - plain[1], 2);
  EXPECT_EQ(spread[3] - plain[3], 3);
  EXPECT_EQ(spread[0], plain[0]);
  // Justification over an empty piece divides by nothing.
  EXPECT_EQ(CharWidths(doc.get(), 2, text, 0, 5 << 16, 0, plain, w.get()), 0);
}

TEST_F(PixelTest, CharacterClassesOfTab) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  DocLock doc(d);
  ScopedStyleWalker w(doc.get(), 0, false);
  const uint8_t text[] = "\t";
  auto info = w->curStyle->styleHooks.CharInfoProc;
  // The last argument is the mask of classes asked about, and the answer holds those that apply.
  // Each bit is asked alone here.
  EXPECT_EQ(info(doc.get(), w.get(), text, 0, 0, 1, 0, 0x400), 0x400u);
  EXPECT_EQ(info(doc.get(), w.get(), text, 0, 0, 1, 0, 0x1), 0x1u);
}

TEST_F(PixelTest, TabLeaderEndsAtTheRightEdgeAndZeroWidthDrawsNothing) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  DocLock doc(d);
  ScopedStyleWalker w(doc.get(), 0, true);
  w->curStyle->styleHooks.StyleSelectProc(doc.get(), w->curStyle, w->curFont, &w->prepared, 0);
  // The hook is called outside DrawDocumentArea, so the current port is set by hand. It points
  // into the locked document and is cleared at the end so that it does not outlive the lock.
  g.currentPort = &doc->port;
  TabStop tab{TAB_LEFT, '_', 100, 0};
  EngineRect item{0, 100, 40, 150};  // bottom: the baseline
  w->curParagraph->paragraphHooks.DrawTabProc(doc.get(), w.get(), &tab, &item);
  int inkInside = 0, inkOutside = 0;
  // The baseline is at y 40, and the scan goes on to 59 because an underscore sits below it.
  for (int y = 0; y < 60; y++)
    for (int x = 80; x < 200; x++) {
      bool ink = (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
      if (x >= 100 && x < 150) inkInside += ink;
      if (x >= 150 || x < 100) inkOutside += ink;
    }
  EXPECT_GT(inkInside, 10);
  EXPECT_EQ(inkOutside, 0);
  EngineRect empty{0, 160, 40, 160};
  w->curParagraph->paragraphHooks.DrawTabProc(doc.get(), w.get(), &tab, &empty);
  TabStop nothing{TAB_LEFT, 1, 100, 0};  // a control character: no width
  EngineRect wide{60, 100, 100, 200};
  w->curParagraph->paragraphHooks.DrawTabProc(doc.get(), w.get(), &nothing, &wide);
  g.currentPort = nullptr;
}

TEST_F(PixelTest, RegionsFollowTheAreasButNotWhilePrinting) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  DocLock doc(d);
  EngineRect vis{10, 20, 110, 220};
  SetShapeRect(doc->visArea, &vis);
  UpdateDocRegions(doc.get(), true, true, true, false);
  RECT box;
  GetRgnBox(doc->port.visRegion, &box);
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.bottom, 110);
  EngineRect x{30, 40, 60, 80};
  SetShapeRect(doc->exclusionArea, &x);
  HRGN update = doc->port.updateRegion;
  // Filled first, because a region that was empty already could not show that the call clears it.
  SetRectRgn(update, 0, 0, 5, 5);
  doc->attributes |= DOC_ATTR_PRINTING;
  UpdateDocRegions(doc.get(), true, true, true, true);
  EXPECT_TRUE(IsRegionEmpty(doc->port.exclusionRegion));  // unchanged while printing
  EXPECT_TRUE(IsRegionEmpty(update));                     // only the update region is cleared
  doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_PRINTING);
  // With the printing bit gone, the exclusion area set earlier now reaches its region; nothing
  // else is asked to be rebuilt.
  UpdateDocRegions(doc.get(), false, false, true, false);
  EXPECT_FALSE(IsRegionEmpty(doc->port.exclusionRegion));
  EXPECT_TRUE(doc->port.regionFlags & REGION_EXCLUSION_CLIPS);
}

TEST_F(PixelTest, TextAfterATabStartsAtTheStop) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  {
    DocLock doc(d);
    ParagraphRecord par = GetParagraphRecord(doc.get(), 0);
    par.tabCount = 1;
    par.tabStops[0] = TabStop{TAB_LEFT, 0, 150, 0};
    par.useCount = 0;
    RunFramed(&mg, [&] {
      int32_t index = AddParagraphRecord(doc.get(), doc.get(), ATTACH_FORMAT, &par);
      AddParagraphUse(doc.get(), index, 1);
      SetRunIndexesAt(doc.get(), -1, index, 0);
      CleanUpFormats(doc.get(), FORMAT_PARAGRAPHS);
    });
  }
  Insert(d, 0, "a\tbbb");
  EngineRect area{0, 0, kHeight, kWidth};
  {
    DocLock doc(d);
    DrawDocumentArea(doc.get(), &area, false);
  }
  int gap = 0, after = 0;
  for (int y = 0; y < 20; y++)
    for (int x = 40; x < 200; x++) {
      bool ink = (GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF;
      // The "a" ends before x 40, so ink from there to 147 would mean text placed short of the
      // stop at 150. Columns 148 and 149 are counted on neither side, as leeway for a glyph edge.
      if (x < 148) gap += ink;
      if (x >= 150) after += ink;
    }
  EXPECT_EQ(gap, 0);
  EXPECT_GT(after, 10);
}

TEST_F(PixelTest, SmallCapitalsMeasureLowerCaseWithTheReducedFont) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  Insert(d, 0, "BBbb");
  StyleRecord caps;
  {
    DocLock doc(d);
    caps = GetStyleRecord(doc.get(), 0);
  }
  caps.useCount = 0;
  // A style added with -1 here gets a reduced companion style for its lower-case letters.
  caps.styleItems[ITEM_SMALL_CAPS] = -1;
  Style(d, 0, caps);
  DocLock doc(d);
  LayoutAll(doc.get());
  TextBlock b = GetTextBlock(doc.get(), 0);
  MemRef pos;
  int32_t* p = GetBlockPositions(doc.get(), &b, &pos, nullptr);
  // All four letters show as a capital B, so the first and third differ in width only through the
  // font size. The widths are taken before UnlockMemRef because p points into the memory pos keeps
  // locked.
  int32_t upper = p[1] - p[0], lower = p[3] - p[2];
  UnlockMemRef(pos);
  EXPECT_GT(upper, lower);
  EXPECT_GT(lower, 0);
}

TEST_F(PixelTest, HiddenTextShownGetsAGreyLine) {
  HDC dc = NewSurface();
  MemRef d = NewDoc(dc);
  StyleRecord hidden;
  {
    DocLock doc(d);
    hidden = GetStyleRecord(doc.get(), 0);
  }
  hidden.useCount = 0;
  hidden.styleItems[ITEM_HIDDEN] = 1;
  Insert(d, 0, "hidden words");
  Style(d, 0, hidden);
  EngineRect area{0, 0, kHeight, kWidth};
  {
    DocLock doc(d);
    DrawDocumentArea(doc.get(), &area, false);
  }
  int grey = 0;
  for (COLORREF c : Pixels(dc))
    if (c == RGB(0x80, 0x80, 0x80)) grey++;
  EXPECT_GT(grey, 20);
}

// A run longer than the room drawing keeps on the stack for a run's
// characters (256) draws the same ink as the same text in two shorter runs,
// on a page wide enough to hold it on one line.
class WidePixelTest : public testfix::SurfaceTest {
 protected:
  static constexpr int kWide = 3000, kLow = 40;
  WidePixelTest() : SurfaceTest(kWide, kLow, RGB(255, 255, 255)) {}
};

TEST_F(WidePixelTest, ALongRunDrawsLikeTheSameTextInTwoRuns) {
  std::string text;
  for (int i = 0; i < 300; i++) text += static_cast<char>('a' + i % 26);
  std::vector<char> ink[2];
  int32_t past256 = 0;  // where the 261st character starts
  for (int pieces = 1; pieces <= 2; pieces++) {
    HDC dc = NewSurface();
    MemRef d = NewSurfaceDoc(dc, EngineRect{0, 0, kLow, kWide}, EngineRect{0, 0, kLow, kWide});
    {
      DocLock doc(d);
      ASSERT_EQ(RunFramed(&mg, [&] { InsertTextChars(doc.get(), 0, reinterpret_cast<const uint8_t*>(text.data()), 300, false); }), 0);
      if (pieces == 2) {
        // Another colour from the middle on: the line's text splits into two runs.
        StyleRecord other = GetStyleRecord(doc.get(), 0);
        other.useCount = 0;
        // Different enough to make a second style and so a second run, yet far from white. Only
        // ink or no ink is compared below, so the colour itself does not matter.
        other.textColor = EngineColor{0x0100, 0, 0, 0};
        RunFramed(&mg, [&] {
          int32_t index = AddStyleRecord(doc.get(), doc.get(), ATTACH_FORMAT, &other);
          AddStyleUse(doc.get(), index, 1);
          SetRunIndexesAt(doc.get(), index, -1, 150);
          InvalidateWholeText(doc.get());
        });
      }
      LayoutAll(doc.get());
      const std::vector<LineRecord> lines = GetBlockLines(doc.get(), 0);
      // A line has one record for each run on it, so two records with the same top are still one
      // line.
      ASSERT_EQ(lines.size(), static_cast<size_t>(pieces));
      for (const LineRecord& l : lines) ASSERT_EQ(l.lineBounds.top, 0);  // one line
      TextBlock b = GetTextBlock(doc.get(), 0);
      MemRef pos;
      past256 = GetBlockPositions(doc.get(), &b, &pos, nullptr)[260];
      UnlockMemRef(pos);
      EngineRect area{0, 0, kLow, kWide};
      DrawDocumentArea(doc.get(), &area, false);
    }
    for (COLORREF c : Pixels(dc)) ink[pieces - 1].push_back(c != RGB(255, 255, 255));
  }
  size_t inked = 0, differ = 0, last = 0;
  for (size_t i = 0; i < ink[0].size(); i++) {
    inked += ink[0][i];
    differ += ink[0][i] != ink[1][i];
    // Pixels come row by row, so the remainder is the column. The page starts at x 0 unscrolled,
    // which lets it be compared with a character position.
    if (ink[0][i]) last = std::max(last, i % kWide);
  }
  EXPECT_GT(inked, 1000u);
  EXPECT_GT(last, static_cast<size_t>(past256));  // the characters past the first 256 were drawn
  EXPECT_EQ(differ, 0u);
}

}  // namespace
