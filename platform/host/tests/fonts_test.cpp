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

}  // namespace
