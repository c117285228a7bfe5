// Fonts and text: the face table's substitutes, Win32 height rules, widths,
// GetTextFace answering the face asked for, and text drawn at explicit
// advances.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/gdi/font.h"
#include "test_util.h"

namespace {

HFONT makeFont(const char* face, int height, int weight = FW_NORMAL, BYTE pitch = DEFAULT_PITCH) {
  return CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch, face);
}

struct Measured {
  TEXTMETRIC tm{};
  int widths[256]{};
  char face[LF_FACESIZE]{};
};

Measured measure(HDC dc, HFONT font) {
  Measured m;
  HGDIOBJ old = SelectObject(dc, font);
  EXPECT_TRUE(GetTextMetrics(dc, &m.tm));
  EXPECT_TRUE(GetCharWidth32(dc, 0, 255, m.widths));
  GetTextFace(dc, LF_FACESIZE, m.face);
  SelectObject(dc, old);
  return m;
}

// 12 points at 96 dots per inch.
constexpr int kTwelvePoint = -16;

TEST(Fonts, TimesNewRomanHasTheMetricsOfItsSubstituteAndKeepsItsName) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT times = makeFont("Times New Roman", kTwelvePoint);
  HFONT liberation = makeFont("Liberation Serif", kTwelvePoint);
  HFONT arial = makeFont("Arial", kTwelvePoint);
  const Measured t = measure(dc, times), l = measure(dc, liberation), a = measure(dc, arial);
  EXPECT_EQ(std::memcmp(&t.tm, &l.tm, sizeof(TEXTMETRIC)), 0);
  EXPECT_EQ(std::memcmp(t.widths, l.widths, sizeof(t.widths)), 0);
  EXPECT_NE(std::memcmp(t.widths, a.widths, sizeof(t.widths)), 0);
  EXPECT_STREQ(t.face, "Times New Roman");
  EXPECT_STREQ(a.face, "Arial");
  // A negative height asks for the character height: the cell less its
  // internal leading is 16 pixels.
  EXPECT_EQ(t.tm.tmHeight - t.tm.tmInternalLeading, 16);
  EXPECT_EQ(t.tm.tmHeight, t.tm.tmAscent + t.tm.tmDescent);
  EXPECT_GT(t.tm.tmInternalLeading, 0);
  EXPECT_EQ(t.tm.tmPitchAndFamily & 0xF0, FF_ROMAN);
  EXPECT_TRUE(t.tm.tmPitchAndFamily & TMPF_TRUETYPE);
  EXPECT_TRUE(t.tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set means variable pitch
  EXPECT_EQ(t.tm.tmBreakChar, ' ');
  EXPECT_GT(t.widths[int('W')], t.widths[int('i')]);
  EXPECT_EQ(t.widths[int('W')], 15);  // Liberation Serif's advance of 1933/2048 em at 16 pixels
  for (HFONT f : {times, liberation, arial}) DeleteObject(f);
  DeleteDC(dc);
}

TEST(Fonts, FaceTableAndFallbacks) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    const char* face;
    BYTE pitch;
    const char* answered;
    BYTE family;
    bool fixed;
  };
  const Case cases[] = {
      {"Courier New", DEFAULT_PITCH, "Courier New", FF_MODERN, true},
      {"MS Sans Serif", DEFAULT_PITCH, "MS Sans Serif", FF_SWISS, false},
      {"helvetica", DEFAULT_PITCH, "helvetica", FF_SWISS, false},
      {"System", DEFAULT_PITCH, "System", FF_SWISS, false},
      {"Unknown Face", FF_ROMAN, "Times New Roman", FF_ROMAN, false},
      {"Unknown Face", FIXED_PITCH, "Courier New", FF_MODERN, true},
      {"", FF_SWISS, "Arial", FF_SWISS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    HFONT f = makeFont(c.face, kTwelvePoint, FW_NORMAL, c.pitch);
    const Measured m = measure(dc, f);
    EXPECT_STREQ(m.face, c.answered);
    EXPECT_EQ(m.tm.tmPitchAndFamily & 0xF0, c.family);
    if (c.fixed) {
      EXPECT_EQ(m.widths[int('i')], m.widths[int('W')]);
      EXPECT_FALSE(m.tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
    } else {
      EXPECT_NE(m.widths[int('i')], m.widths[int('W')]);
    }
    DeleteObject(f);
  }
  DeleteDC(dc);
}

TEST(Fonts, PositiveHeightIsTheCellHeightAndStylesChangeTheFont) {
  HDC dc = CreateCompatibleDC(nullptr);
  for (int cell : {13, 16, 19, 24, 37}) {
    HFONT f = makeFont("Arial", cell);
    const Measured m = measure(dc, f);
    EXPECT_EQ(m.tm.tmHeight, cell);
    DeleteObject(f);
  }
  HFONT regular = makeFont("Arial", kTwelvePoint), bold = makeFont("Arial", kTwelvePoint, FW_BOLD);
  const Measured r = measure(dc, regular), b = measure(dc, bold);
  EXPECT_EQ(b.tm.tmWeight, FW_BOLD);
  EXPECT_EQ(r.tm.tmWeight, FW_NORMAL);
  SIZE rs, bs;
  SelectObject(dc, regular);
  GetTextExtentPoint32(dc, "Kestrane writes", 15, &rs);
  SelectObject(dc, bold);
  GetTextExtentPoint32(dc, "Kestrane writes", 15, &bs);
  EXPECT_GT(bs.cx, rs.cx);
  EXPECT_EQ(rs.cy, r.tm.tmHeight);
  // Extents add up the character widths plus the character extra.
  SelectObject(dc, regular);
  SIZE ab;
  GetTextExtentPoint32(dc, "ab", 2, &ab);
  EXPECT_EQ(ab.cx, r.widths[int('a')] + r.widths[int('b')]);
  SetTextCharacterExtra(dc, 3);
  GetTextExtentPoint32(dc, "ab", 2, &ab);
  EXPECT_EQ(ab.cx, r.widths[int('a')] + r.widths[int('b')] + 6);
  int fit = 0, dx[2];
  SIZE ex;
  GetTextExtentExPoint(dc, "ab", 2, r.widths[int('a')] + 3, &fit, dx, &ex);
  EXPECT_EQ(fit, 1);
  EXPECT_EQ(dx[1], ab.cx);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(regular);
  DeleteObject(bold);
  DeleteDC(dc);
}

// Columns holding ink (not the background) in a row band.
std::vector<int> inkColumns(const MemoryCanvas& c, int top, int bottom) {
  std::vector<int> cols;
  for (int x = 0; x < c.width; ++x)
    for (int y = top; y < bottom; ++y)
      if (c.at(x, y) != RGB(255, 255, 255)) {
        cols.push_back(x);
        break;
      }
  return cols;
}

TEST(Text, ExtTextOutPlacesEachCharacterAtItsExplicitAdvance) {
  MemoryCanvas c(200, 40);
  HFONT f = makeFont("Times New Roman", kTwelvePoint);
  SelectObject(c.dc, f);
  SetBkMode(c.dc, TRANSPARENT);
  const INT dx[] = {40, 40, 40};
  ASSERT_TRUE(ExtTextOut(c.dc, 10, 5, 0, nullptr, "lll", 3, dx));
  const std::vector<int> cols = inkColumns(c, 0, 40);
  ASSERT_FALSE(cols.empty());
  // Three identical glyphs, 40 pixels apart.
  const int first = cols.front();
  int glyphWidth = 0;
  while (std::find(cols.begin(), cols.end(), first + glyphWidth) != cols.end()) ++glyphWidth;
  for (int k = 0; k < 3; ++k)
    for (int w = 0; w < glyphWidth; ++w)
      EXPECT_NE(std::find(cols.begin(), cols.end(), first + 40 * k + w), cols.end()) << k << " " << w;
  EXPECT_EQ(static_cast<int>(cols.size()), 3 * glyphWidth);
  for (int y = 0; y < 40; ++y) EXPECT_EQ(c.at(first + 40, y), c.at(first, y));
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// Text is drawn as exactly the set pixels of its glyphs' masks, in the text
// colour, where the clip lets them through, over its opaque background box
// and under its underline and strike-out; every other pixel keeps its
// colour. Fonts follow one another on one DC (each font's glyphs kept apart),
// glyphs cross the canvas edges and the clips' edges, and clips of one
// rectangle, of several bands and with an ExtTextOut rectangle are used.
TEST(Text, GlyphsDrawExactlyTheirMasksInsideTheClip) {
  struct FontCase {
    const char* face;
    int height, width, weight;
    BYTE italic, lines;  // lines: underline and strike-out
    bool opaque;
  };
  const FontCase fonts[] = {
      {"Times New Roman", -16, 0, FW_NORMAL, FALSE, FALSE, false}, {"Arial", 21, 0, FW_BOLD, FALSE, FALSE, false},
      {"Times New Roman", -16, 0, FW_NORMAL, TRUE, TRUE, true},    {"Arial", -40, 0, FW_NORMAL, FALSE, FALSE, true},
      {"Courier New", -20, 18, FW_NORMAL, FALSE, TRUE, false},      {"Times New Roman", -16, 0, FW_BOLD, FALSE, FALSE, false},
  };
  enum Clip { None, OneRect, Bands, ClippedRect };
  struct Place {
    int x, y;  // pen start and baseline
  };
  const Place places[] = {{4, 30}, {-7, 6}, {90, 58}};
  const char text[] = "Wave fig, Rx; @\xC4j_\xE9|";
  const int n = int(sizeof(text) - 1);
  const COLORREF ground = RGB(10, 200, 30), ink = RGB(200, 0, 90), back = RGB(0, 40, 250);
  MemoryCanvas c(160, 64, ground);
  HRGN bands = CreateRectRgn(0, 0, 0, 0);
  {
    HRGN a = CreateRectRgn(0, 0, 120, 20), b = CreateRectRgn(30, 20, 160, 50), hole = CreateRectRgn(40, 8, 70, 30);
    CombineRgn(bands, a, b, RGN_OR);
    CombineRgn(bands, bands, hole, RGN_DIFF);
    for (HRGN r : {a, b, hole}) DeleteObject(r);
  }
  HRGN oneRect = CreateRectRgn(12, 9, 101, 41);
  const RECT etoRect{20, 2, 140, 45};
  SetTextColor(c.dc, ink);
  SetBkColor(c.dc, back);
  SetTextAlign(c.dc, TA_BASELINE | TA_LEFT);
  for (const FontCase& fc : fonts) {
    HFONT f = CreateFont(fc.height, fc.width, 0, 0, fc.weight, fc.italic, fc.lines, fc.lines, ANSI_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, fc.face);
    HGDIOBJ old = SelectObject(c.dc, f);
    SetBkMode(c.dc, fc.opaque ? OPAQUE : TRANSPARENT);
    const std::shared_ptr<gdi::RealFont> rf = gdi::realizeFont(*gdi::findDc(c.dc));
    ASSERT_NE(rf, nullptr);
    INT dx[sizeof(text)];
    int width = 0;
    for (int i = 0; i < n; ++i) width += dx[i] = rf->advance[static_cast<unsigned char>(text[i])] + (i % 3);
    for (Clip clip : {None, OneRect, Bands, ClippedRect}) {
      for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << fc.face << " " << fc.height << " clip " << int(clip) << " at " << p.x << ","
                                        << p.y);
        RECT all{0, 0, c.width, c.height};
        HBRUSH brush = CreateSolidBrush(ground);
        SelectClipRgn(c.dc, nullptr);
        FillRect(c.dc, &all, brush);
        DeleteObject(brush);
        HRGN selected = clip == OneRect ? oneRect : clip == None ? nullptr : bands;
        SelectClipRgn(c.dc, selected);
        const bool eto = clip == ClippedRect;
        ASSERT_TRUE(ExtTextOut(c.dc, p.x, p.y, eto ? ETO_CLIPPED : 0, eto ? &etoRect : nullptr, text, n, dx));
        std::vector<COLORREF> want(size_t(c.width) * c.height, ground);
        auto paint = [&](int px, int py, COLORREF colour) {
          if (px < 0 || py < 0 || px >= c.width || py >= c.height) return;
          if (selected && !PtInRegion(selected, px, py)) return;
          if (eto && !(px >= etoRect.left && px < etoRect.right && py >= etoRect.top && py < etoRect.bottom)) return;
          want[size_t(py) * c.width + px] = colour;
        };
        auto paintRect = [&](int l, int t, int r, int b, COLORREF colour) {
          for (int py = t; py < b; ++py)
            for (int px = l; px < r; ++px) paint(px, py, colour);
        };
        if (fc.opaque) paintRect(p.x, p.y - rf->tm.tmAscent, p.x + width, p.y + rf->tm.tmDescent, back);
        int pen = p.x;
        for (int i = 0; i < n; ++i) {
          const HostGlyphMask& g = rf->glyph(static_cast<unsigned char>(text[i]));
          for (int my = 0; my < g.height; ++my)
            for (int mx = 0; mx < g.width; ++mx)
              if (g.bits[size_t(my) * g.width + mx]) paint(pen + g.left + mx, p.y + g.top + my, ink);
          pen += dx[i];
        }
        if (fc.lines) {
          paintRect(p.x, p.y + rf->underlinePos, p.x + width, p.y + rf->underlinePos + rf->underlineThick, ink);
          paintRect(p.x, p.y - rf->strikePos, p.x + width, p.y - rf->strikePos + rf->strikeThick, ink);
        }
        const std::vector<COLORREF> got = c.pixels();
        int wrong = 0, inked = 0;
        for (size_t k = 0; k < got.size(); ++k) {
          wrong += got[k] != want[k];
          inked += want[k] == ink;
        }
        EXPECT_EQ(wrong, 0);
        if (clip == None) { EXPECT_GT(inked, 0); }
      }
    }
    SelectClipRgn(c.dc, nullptr);
    SelectObject(c.dc, old);
    DeleteObject(f);
  }
  DeleteObject(bands);
  DeleteObject(oneRect);
}

TEST(Text, AlignmentOpaqueBackgroundAndUpdatedCurrentPosition) {
  MemoryCanvas c(200, 60);
  HFONT f = makeFont("Arial", kTwelvePoint);
  SelectObject(c.dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  SIZE s;
  GetTextExtentPoint32(c.dc, "Hi", 2, &s);
  SetBkColor(c.dc, RGB(0, 255, 0));
  SetBkMode(c.dc, OPAQUE);
  SetTextAlign(c.dc, TA_RIGHT | TA_BASELINE);
  TextOut(c.dc, 100, 30, "Hi", 2);
  // The opaque box spans [100 - width, 100) and [30 - ascent, 30 + descent).
  EXPECT_EQ(c.at(100 - s.cx, 30 - tm.tmAscent), RGB(0, 255, 0));
  EXPECT_EQ(c.at(99, 30 + tm.tmDescent - 1), RGB(0, 255, 0));
  EXPECT_EQ(c.at(100, 30), RGB(255, 255, 255));
  EXPECT_EQ(c.at(100 - s.cx - 1, 30), RGB(255, 255, 255));
  EXPECT_EQ(c.at(99 - s.cx / 2, 30 - tm.tmAscent - 1), RGB(255, 255, 255));
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 5, 40, nullptr);
  TextOut(c.dc, 0, 0, "Hi", 2);
  POINT cp;
  GetCurrentPositionEx(c.dc, &cp);
  EXPECT_EQ(cp.x, 5 + s.cx);
  EXPECT_EQ(cp.y, 40);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, ExtTextOutOpaqueAndClippedRectangle) {
  MemoryCanvas c(100, 40);
  HFONT f = makeFont("Arial", -30);
  SelectObject(c.dc, f);
  SetBkColor(c.dc, RGB(0, 0, 255));
  RECT r{10, 5, 30, 25};
  ExtTextOut(c.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr);
  EXPECT_EQ(c.at(10, 5), RGB(0, 0, 255));
  EXPECT_NE(c.at(29, 24), RGB(255, 255, 255));
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(c.at(30, y), RGB(255, 255, 255)) << y;  // nothing past the clip rectangle
    EXPECT_EQ(c.at(5, y), RGB(255, 255, 255)) << y;
  }
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, DrawTextWrapsCentresAndCalculates) {
  MemoryCanvas c(200, 100);
  HFONT f = makeFont("Arial", kTwelvePoint);
  SelectObject(c.dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  SIZE one;
  GetTextExtentPoint32(c.dc, "alpha beta", 10, &one);
  // Wide enough for "alpha beta" but not for all three words.
  RECT calc{0, 0, one.cx + 2, 0};
  const int h = DrawText(c.dc, "alpha beta gamma", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 2 * tm.tmHeight);
  EXPECT_EQ(calc.bottom, 2 * tm.tmHeight);
  EXPECT_EQ(calc.right, one.cx);
  RECT single{0, 0, 0, 0};
  DrawText(c.dc, "A&&B &Cut", -1, &single, DT_SINGLELINE | DT_CALCRECT);
  SIZE plain;
  GetTextExtentPoint32(c.dc, "A&B Cut", 7, &plain);
  EXPECT_EQ(single.right, plain.cx);  // prefixes are not measured
  RECT centred{0, 0, 200, 100};
  SetBkMode(c.dc, TRANSPARENT);
  DrawText(c.dc, "l", 1, &centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const std::vector<int> cols = inkColumns(c, 0, 100);
  ASSERT_FALSE(cols.empty());
  EXPECT_NEAR((cols.front() + cols.back()) / 2.0, 100, 3);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, JustificationSpreadsTheExtraOverBreakCharacters) {
  MemoryCanvas plain(200, 30), justified(200, 30);
  HFONT f = makeFont("Arial", kTwelvePoint);
  for (HDC dc : {plain.dc, justified.dc}) SelectObject(dc, f);
  SIZE before, after;
  GetTextExtentPoint32(justified.dc, "a b c", 5, &before);
  ASSERT_TRUE(SetTextJustification(justified.dc, 5, 2));
  GetTextExtentPoint32(justified.dc, "a b c", 5, &after);
  EXPECT_EQ(after.cx, before.cx + 5);
  TextOut(plain.dc, 0, 0, "a b c", 5);
  TextOut(justified.dc, 0, 0, "a b c", 5);
  // The last character moves by the whole extra; the first stays.
  const std::vector<int> p = inkColumns(plain, 0, 30), j = inkColumns(justified, 0, 30);
  ASSERT_EQ(p.size(), j.size());
  EXPECT_EQ(j.back() - p.back(), 5);
  EXPECT_EQ(j.front(), p.front());
  SetTextJustification(justified.dc, 0, 0);
  GetTextExtentPoint32(justified.dc, "a b c", 5, &after);
  EXPECT_EQ(after.cx, before.cx);
  for (HDC dc : {plain.dc, justified.dc}) SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, TabbedTextExtentUsesTabStops) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT f = makeFont("Courier New", kTwelvePoint);
  SelectObject(dc, f);
  int w[1];
  GetCharWidth32(dc, 'a', 'a', w);
  const INT stop = 100;
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb", 3, 1, &stop)), 100 + w[0]);
  const INT stops[] = {50, 120};
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb\tc", 5, 2, stops)), 120 + w[0]);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteDC(dc);
}

}  // namespace

namespace {

// The runs of neighbouring ink columns between x0 and x1 of rows top to bottom.
int inkGroups(const MemoryCanvas& c, int x0, int x1, int top, int bottom) {
  int groups = 0;
  bool inInk = false;
  for (int x = x0; x < x1; ++x) {
    bool ink = false;
    for (int y = top; y < bottom && !ink; ++y) ink = c.at(x, y) != RGB(255, 255, 255);
    if (ink && !inInk) ++groups;
    inInk = ink;
  }
  return groups;
}

}  // namespace

// Text laid out in logical units and drawn at 9:10 (a text view at its
// reduced scale): the layout's advances, whole logical pixels each, are not
// the scaled font's. Its letters stand where the scaled font's own
// advances put them, so letters the font keeps apart never touch: each
// "rn" shows as two letters, not as an "m", wherever the run starts; and
// the run still ends where its layout put it.
TEST(Text, TextDrawnAtAReducedScaleSpacesItsLettersByTheScaledFont) {
  HFONT f = makeFont("Arial", kTwelvePoint);
  // The layout's advances: the font's widths in logical pixels.
  MemoryCanvas layout(10, 10);
  const Measured m = measure(layout.dc, f);
  const std::string word = "mornning";
  for (int start = 0; start < 10; ++start) {
    SCOPED_TRACE("run starting at " + std::to_string(start));
    MemoryCanvas c(200, 40);
    SetMapMode(c.dc, MM_ISOTROPIC);
    SetWindowExtEx(c.dc, 10, 10, nullptr);
    SetViewportExtEx(c.dc, 9, 9, nullptr);
    SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    std::vector<INT> dx;
    for (char ch : word) dx.push_back(m.widths[static_cast<unsigned char>(ch)]);
    int total = 0;
    for (int d : dx) total += d;
    const int x = 10 + start;
    ASSERT_TRUE(ExtTextOut(c.dc, x, 5, 0, nullptr, word.data(), static_cast<UINT>(word.size()), dx.data()));
    // m, o, r, n, n, i, n, g: eight letters apart from each other (the i's
    // dot lies over its stem).
    EXPECT_EQ(inkGroups(c, 0, 200, 0, 40), 8);
    const std::vector<int> cols = inkColumns(c, 0, 40);
    ASSERT_FALSE(cols.empty());
    EXPECT_LE(cols.back(), (x + total) * 9 / 10 + 1) << "the run ends past its layout";
  }
  SelectObject(layout.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}
