// Realized fonts: a LOGFONT mapped through the fixed face table onto a
// Liberation font file and scaled to a device resolution, with device-unit
// metrics, advances and cached glyph masks.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/host/Fonts.h"
#include "platform/win32/gdi/internal.h"

namespace gdi {

// A glyph mask's set pixels as runs along its rows, kept beside the mask so
// that drawing writes only the ink. Runs are in row order; row r's runs are
// runs[rowStart[r] .. rowStart[r + 1]). Positions are the mask's own.
struct InkRun {
  int row;
  int left, right;  // [left, right)
};
struct GlyphInk {
  int width = 0, height = 0, left = 0, top = 0;  // the mask's
  std::vector<int> rowStart;  // height + 1 entries
  std::vector<InkRun> runs;
};

// The runs of a mask.
GlyphInk glyphInkOf(const HostGlyphMask& mask);

struct RealFont {
  HostFontFile* file = nullptr;
  HostFontFamily family = HostFontFamily::Sans;
  double em = 16;       // em size in device pixels
  double xScale = 1;    // horizontal stretch from lfWidth
  bool underline = false, strikeOut = false;
  TEXTMETRICA tm{};     // device units
  std::array<int, 256> advance{};  // device pixels
  std::array<double, 256> exactAdvance{};  // device pixels, not rounded
  int underlinePos = 0, underlineThick = 1;  // below the baseline, device pixels
  int strikePos = 0, strikeThick = 1;        // above the baseline
  std::array<std::optional<HostGlyphMask>, 256> glyphs;
  std::array<std::optional<GlyphInk>, 256> inks;
  const HostGlyphMask& glyph(unsigned char code);
  // The runs of glyph(code)'s mask, made once.
  const GlyphInk& ink(unsigned char code) {
    const std::optional<GlyphInk>& k = inks[code];
    return k ? *k : makeInk(code);
  }
  const GlyphInk& makeInk(unsigned char code);
};

// The family a face name (or, for unknown names, the pitch and family) maps to.
HostFontFamily mapFace(const LOGFONTA& lf, bool* known);
// The realized font of the DC's selected font at the DC's scale. Shared:
// the cache may drop it while a caller still draws with it.
std::shared_ptr<RealFont> realizeFont(const Dc& dc);

}  // namespace gdi
