// Host fonts: every family and style loads from its file, metrics come from
// the font tables, Windows-1252 codes reach their glyphs, and glyph masks
// are aliased (only 0 and 1).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/host/Fonts.h"

namespace {

TEST(HostFonts, EveryFamilyAndStyleLoadsFromItsFile) {
  const char* names[] = {"LiberationSerif", "LiberationSans", "LiberationMono"};
  for (int f = 0; f < 3; ++f)
    for (int s = 0; s < 4; ++s) {
      HostFontFile* font = HostFontOpen(static_cast<HostFontFamily>(f), s & 1, s & 2);
      ASSERT_NE(font, nullptr);
      EXPECT_NE(std::string(HostFontPath(font)).find(names[f]), std::string::npos);
      HostFontDesignMetrics m;
      ASSERT_TRUE(HostFontGetMetrics(font, &m));
      EXPECT_EQ(m.unitsPerEm, 2048);
      EXPECT_GT(m.winAscent, 0);
      EXPECT_GT(m.winDescent, 0);
      EXPECT_EQ(m.fixedPitch, f == 2);
      EXPECT_EQ(m.weight >= 600, (s & 1) != 0);
    }
  EXPECT_EQ(HostFontOpen(HostFontFamily::Sans, false, false), HostFontOpen(HostFontFamily::Sans, false, false));
}

TEST(HostFonts, Windows1252CodesReachTheirGlyphs) {
  HostFontFile* sans = HostFontOpen(HostFontFamily::Sans, false, false);
  EXPECT_EQ(HostCp1252ToUnicode(0x80), 0x20ACu);
  EXPECT_EQ(HostCp1252ToUnicode(0x93), 0x201Cu);
  EXPECT_EQ(HostCp1252ToUnicode(0xE9), 0xE9u);
  for (int c : {int('A'), int('z'), 0x80, 0x93, 0xE9})
    EXPECT_TRUE(HostFontHasGlyph(sans, static_cast<unsigned char>(c))) << c;
  EXPECT_GT(HostFontAdvance(sans, 'W'), HostFontAdvance(sans, 'i'));
  HostFontFile* mono = HostFontOpen(HostFontFamily::Mono, false, false);
  EXPECT_EQ(HostFontAdvance(mono, 'W'), HostFontAdvance(mono, 'i'));
}

TEST(HostFonts, GlyphMasksAreAliasedAndSitOnTheBaseline) {
  HostFontFile* serif = HostFontOpen(HostFontFamily::Serif, false, false);
  HostGlyphMask m;
  ASSERT_TRUE(HostFontRenderGlyph(serif, 'H', 32, 1.0, &m));
  ASSERT_GT(m.width, 0);
  EXPECT_LT(m.top, 0);                   // above the baseline
  EXPECT_LE(m.top + m.height, 1);        // 'H' has no descender
  std::set<int> values(m.bits.begin(), m.bits.end());
  EXPECT_EQ(values, (std::set<int>{0, 1}));
  HostGlyphMask wide;
  ASSERT_TRUE(HostFontRenderGlyph(serif, 'H', 32, 2.0, &wide));
  EXPECT_NEAR(wide.width, 2 * m.width, 2);
  HostGlyphMask space;
  ASSERT_TRUE(HostFontRenderGlyph(serif, ' ', 32, 1.0, &space));
  EXPECT_EQ(space.width, 0);
  EXPECT_FALSE(HostFontRenderGlyph(serif, 'H', 0, 1.0, &m));
}

// The rows, counted from the baseline, in which a glyph has ink.
std::set<int> InkRowsOf(const HostGlyphMask& m) {
  std::set<int> rows;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.bits[static_cast<size_t>(y) * m.width + x]) rows.insert(m.top + y);
  return rows;
}

// A mark that stands apart from its letter (the dots of a diaeresis, an
// accent, a cedilla) keeps at least one pixel at the small sizes of dialog
// and list text, where it covers less of any pixel than a stroke must: "ü"
// never reads "u".
TEST(HostFonts, MarksApartFromTheLetterKeepTheirInkAtSmallSizes) {
  const struct {
    unsigned char marked, plain;
  } letters[] = {{0xE4, 'a'}, {0xEB, 'e'}, {0xF6, 'o'}, {0xFC, 'u'}, {0xFF, 'y'}, {0xE9, 'e'},
                 {0xE0, 'a'}, {0xF1, 'n'}, {0xE7, 'c'}, {0xC4, 'A'}, {0xD6, 'O'}, {0xDC, 'U'}};
  for (HostFontFamily family : {HostFontFamily::Sans, HostFontFamily::Serif, HostFontFamily::Mono})
    for (int style = 0; style < 4; ++style) {
      const bool bold = style & 1, italic = style & 2;
      HostFontFile* font = HostFontOpen(family, bold, italic);
      ASSERT_NE(font, nullptr);
      for (double size : {8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 16.0})
        for (const auto& l : letters) {
          HostGlyphMask marked, plain;
          ASSERT_TRUE(HostFontRenderGlyph(font, l.marked, size, 1.0, &marked));
          ASSERT_TRUE(HostFontRenderGlyph(font, l.plain, size, 1.0, &plain));
          const std::set<int> plainRows = InkRowsOf(plain);
          bool apart = false;
          for (int row : InkRowsOf(marked)) apart |= plainRows.count(row) == 0;
          EXPECT_TRUE(apart) << "code " << int(l.marked) << " at " << size << " px, family " << int(family)
                             << (bold ? " bold" : "") << (italic ? " italic" : "");
        }
    }
}

}  // namespace
