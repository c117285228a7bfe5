// Host fonts: the font files of the fixed face table (Liberation Serif, Sans
// and Mono in regular, bold, italic and bold italic), loaded by file so every
// machine lays text out alike. The host answers design-unit metrics and
// aliased glyph masks; the graphics layer does all scaling and placement.
#pragma once

#include <cstdint>
#include <vector>

enum class HostFontFamily { Serif, Sans, Mono };

struct HostFontFile;

// Design-unit metrics read from the font's head, hhea, OS/2 and post tables.
struct HostFontDesignMetrics {
  int unitsPerEm = 2048;
  int winAscent = 0;
  int winDescent = 0;
  int hheaAscender = 0;
  int hheaDescender = 0;  // negative below the baseline
  int hheaLineGap = 0;
  int avgCharWidth = 0;
  int maxAdvance = 0;
  int xHeight = 0;
  int underlinePosition = 0;  // negative below the baseline
  int underlineThickness = 0;
  int strikeoutPosition = 0;  // above the baseline
  int strikeoutSize = 0;
  int weight = 400;
  bool fixedPitch = false;
};

// An aliased glyph mask: one byte per pixel (0 or 1), `left`/`top` the
// position of its top-left pixel relative to the pen position on the baseline
// (top is negative above the baseline).
struct HostGlyphMask {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> bits;
};

// The font file of a family and style; loaded once, kept for the process.
// NULL when the file is missing.
HostFontFile* HostFontOpen(HostFontFamily family, bool bold, bool italic);
// Host path of the file, for diagnostics.
const char* HostFontPath(const HostFontFile* font);
bool HostFontGetMetrics(const HostFontFile* font, HostFontDesignMetrics* metrics);
// Advance width in design units of a Windows-1252 character code; a code the
// font lacks has the advance (and glyph) of the font's missing-character glyph.
int HostFontAdvance(const HostFontFile* font, unsigned char code);
bool HostFontHasGlyph(const HostFontFile* font, unsigned char code);
// Renders a Windows-1252 character at an em size of `pixelSize` pixels
// (horizontal scale `xScale`, 1 for an undistorted font), aliased.
bool HostFontRenderGlyph(const HostFontFile* font, unsigned char code, double pixelSize, double xScale,
                         HostGlyphMask* mask);
// Unicode code point of a Windows-1252 code (undefined codes map to
// themselves as C1 controls).
uint32_t HostCp1252ToUnicode(unsigned char code);
