// Fonts: the face table, realizing a LOGFONT at a device resolution with
// Win32 height rules and metrics from the font files, and the font calls.
//
// Face table (fixed so every machine lays text out alike): serif faces to
// Liberation Serif, sans-serif and system faces to Liberation Sans,
// fixed-pitch faces to Liberation Mono; unknown faces go by the LOGFONT's
// pitch and family. GetTextFace answers the face asked for when the table
// knows it, else the usual name of the family it fell back to.
#include "platform/win32/gdi/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <string>

using namespace gdi;

namespace gdi {

namespace {

// A face name into a LOGFONT's fixed field: at most LF_FACESIZE - 1
// characters, up to the source's end, always terminated.
void CopyFaceName(char (&dst)[LF_FACESIZE], const char* src) {
  const size_t n = strnlen(src, LF_FACESIZE - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

struct FaceEntry {
  const char* name;
  HostFontFamily family;
};

// Searched from the top by mapFace, ignoring case and matching whole names only. Being listed also
// makes a face known to GetTextFaceA and EnumFontFamiliesA, so a new entry changes their answers
// too.
constexpr FaceEntry kFaces[] = {
    {"Times New Roman", HostFontFamily::Serif}, {"Times", HostFontFamily::Serif},
    {"Tms Rmn", HostFontFamily::Serif},         {"Roman", HostFontFamily::Serif},
    {"MS Serif", HostFontFamily::Serif},        {"Serif", HostFontFamily::Serif},
    {"Georgia", HostFontFamily::Serif},         {"Book Antiqua", HostFontFamily::Serif},
    {"Century Schoolbook", HostFontFamily::Serif}, {"Garamond", HostFontFamily::Serif},
    {"New York", HostFontFamily::Serif},        {"Liberation Serif", HostFontFamily::Serif},
    {"Arial", HostFontFamily::Sans},            {"Helvetica", HostFontFamily::Sans},
    {"Helv", HostFontFamily::Sans},             {"MS Sans Serif", HostFontFamily::Sans},
    {"MS Shell Dlg", HostFontFamily::Sans},     {"System", HostFontFamily::Sans},
    {"Small Fonts", HostFontFamily::Sans},      {"Swiss", HostFontFamily::Sans},
    {"Sans Serif", HostFontFamily::Sans},       {"Verdana", HostFontFamily::Sans},
    {"Tahoma", HostFontFamily::Sans},           {"Geneva", HostFontFamily::Sans},
    {"Arial Narrow", HostFontFamily::Sans},     {"Liberation Sans", HostFontFamily::Sans},
    {"Courier New", HostFontFamily::Mono},      {"Courier", HostFontFamily::Mono},
    {"Terminal", HostFontFamily::Mono},         {"Fixedsys", HostFontFamily::Mono},
    {"Lucida Console", HostFontFamily::Mono},   {"Monaco", HostFontFamily::Mono},
    {"Modern", HostFontFamily::Mono},           {"Liberation Mono", HostFontFamily::Mono},
};

constexpr double kDefaultEm = 16.0;  // lfHeight 0: 12 points at 96 dpi
// Limits of a realized font: a 1200-pixel em is 144 points at 600 dots per
// inch; no glyph grows wider than 2400 pixels.
constexpr double kMaxEm = 1200.0;
// Together with kMaxEm this leaves a stretch of at least 2 at the largest em (2400 / 1200), so the
// upper bound of the clamp in build stays above its lower one.
constexpr double kMaxGlyphWidth = 2400.0;

// Cache key: the font description plus the mapping scale it is realized at. The LOGFONTA is
// compared byte by byte, so bytes behind the face name's terminator must be cleared first. Scales
// are compared as pairs, not as quotients: 2/1 and 4/2 are different keys and merely cost a second
// entry.
struct Key {
  LOGFONTA lf;
  int scaleNum, scaleDen, xNum, xDen;
  bool operator<(const Key& o) const {
    const int c = std::memcmp(&lf, &o.lf, sizeof(LOGFONTA));
    if (c != 0) return c < 0;
    if (scaleNum != o.scaleNum) return scaleNum < o.scaleNum;
    if (scaleDen != o.scaleDen) return scaleDen < o.scaleDen;
    if (xNum != o.xNum) return xNum < o.xNum;
    return xDen < o.xDen;
  }
};

// Rounds to the nearest integer, with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int rnd(double v) { return static_cast<int>(std::lround(v)); }

// Realizes one font: picks the file, settles the em size in pixels, then derives the metrics and
// advances from it. The scales are device pixels per logical unit. The order matters, as the
// widths need both the em and the stretch. Gives null only when not even the regular file of the
// family opens.
std::shared_ptr<RealFont> build(const LOGFONTA& lf, double yScale, double xScale) {
  auto rf = std::make_shared<RealFont>();
  rf->family = mapFace(lf, nullptr);
  // Weights fall into two classes: 600 and above select the bold file, anything lower, including
  // 0, the regular one.
  const bool bold = lf.lfWeight >= FW_SEMIBOLD;
  const bool italic = lf.lfItalic != 0;
  rf->file = HostFontOpen(rf->family, bold, italic);
  // A missing bold or italic file falls back to the family's regular one. The metrics still report
  // the style that was asked for.
  if (rf->file == nullptr) rf->file = HostFontOpen(rf->family, false, false);
  if (rf->file == nullptr) return nullptr;
  HostFontDesignMetrics m;
  HostFontGetMetrics(rf->file, &m);
  const double upm = m.unitsPerEm;
  // At least 1, because it is a divisor when a cell height is converted to an em.
  const double cellUnits = std::max(1, m.winAscent + m.winDescent);
  const double h = std::fabs(lf.lfHeight * yScale);
  // Win32 height rule: negative asks for the character (em) height, positive
  // for the cell height (ascent + descent).
  int cell = 0;
  if (lf.lfHeight < 0) rf->em = h;
  else if (lf.lfHeight > 0) {
    // Scales the em so that ascent plus descent fill the requested cell. With 2048 units per em
    // and a cell of 2560 units, a height of 20 gives 20 * 2048 / 2560 = 16 pixels.
    rf->em = h * upm / cellUnits;
    cell = std::max(1, rnd(h));
  } else rf->em = kDefaultEm;
  rf->em = std::clamp(rf->em, 1.0, kMaxEm);
  // Pixels per design unit; all vertical metrics below are design values times this factor.
  const double k = rf->em / upm;
  TEXTMETRICA& tm = rf->tm;
  tm.tmAscent = rnd(m.winAscent * k);
  tm.tmDescent = rnd(m.winDescent * k);
  // Rounding ascent and descent separately can miss the requested cell by a pixel. For a cell of
  // 20, 15.5 and 4.5 would round to 16 and 5; the descent is set to 20 - 16 = 4 instead.
  if (cell > 0) tm.tmDescent = std::max<LONG>(0, cell - tm.tmAscent);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // The part of the cell beyond the em: a cell of 20 with an em of 16 leaves 4.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - rnd(rf->em));
  // The file's line gap, less what the Windows cell already adds over the hhea one. The hhea
  // descender is normally negative, so subtracting it adds its size. With a gap of 100, a Windows
  // cell of 2300 and an hhea cell of 1800 + 400, nothing remains.
  const int gap = m.hheaLineGap - ((m.winAscent + m.winDescent) - (m.hheaAscender - m.hheaDescender));
  tm.tmExternalLeading = std::max(0, rnd(gap * k));
  // lfWidth asks for an average character width; stretch to it.
  const double naturalAvg = m.avgCharWidth * k;
  // The sign of lfWidth does not matter. Asking for 20 where the natural average is 8 stretches
  // glyphs by 2.5. The limits keep an extreme request from producing vanishing or enormous glyphs,
  // and a zero width leaves the stretch untouched.
  if (lf.lfWidth != 0 && naturalAvg > 0)
    rf->xScale = std::clamp(std::fabs(lf.lfWidth * xScale) / naturalAvg, 0.05, kMaxGlyphWidth / rf->em);
  tm.tmAveCharWidth = std::max(1, rnd(naturalAvg * rf->xScale));
  tm.tmMaxCharWidth = std::max(1, rnd(m.maxAdvance * k * rf->xScale));
  tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
  tm.tmOverhang = 0;
  // Placeholder resolution; GetTextMetricsA replaces both values with those of the DC.
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x1E;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = italic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  const BYTE familyBits = rf->family == HostFontFamily::Serif ? FF_ROMAN
                          : rf->family == HostFontFamily::Sans ? FF_SWISS
                                                                : FF_MODERN;
  // The TMPF_FIXED_PITCH bit works the other way round from its name: in Win32 it is set for
  // variable-pitch fonts, so only the monospaced family leaves it clear.
  tm.tmPitchAndFamily = BYTE(familyBits | TMPF_VECTOR | TMPF_TRUETYPE |
                             (rf->family == HostFontFamily::Mono ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = lf.lfCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET;
  for (int c = 0; c < 256; ++c) {
    // Both forms are kept because rounding adds up: three characters of 7.4 pixels advance 21 when
    // rounded one by one, but 22.2 exactly.
    rf->exactAdvance[size_t(c)] = HostFontAdvance(rf->file, static_cast<unsigned char>(c)) * k * rf->xScale;
    rf->advance[size_t(c)] = rnd(rf->exactAdvance[size_t(c)]);
  }
  rf->underline = lf.lfUnderline != 0;
  rf->strikeOut = lf.lfStrikeOut != 0;
  rf->underlineThick = std::max(1, rnd(m.underlineThickness * k));
  // Font files give the underline position as a negative height below the baseline. Negating it
  // yields a distance downwards, at least 1 so that the line does not sit on the baseline.
  rf->underlinePos = std::max(1, rnd(-m.underlinePosition * k));
  rf->strikeThick = std::max(1, rnd(m.strikeoutSize * k));
  rf->strikePos = std::max(1, rnd(m.strikeoutPosition * k));
  return rf;
}

}  // namespace

// Renders a character on first use and keeps the mask. The slot is filled before rendering and the
// result is not checked, so an empty mask is kept as well and not tried again. The reference
// points into this font, so the caller must hold the RealFont while using it.
const HostGlyphMask& RealFont::glyph(unsigned char code) {
  std::optional<HostGlyphMask>& g = glyphs[code];
  if (!g) {
    g.emplace();
    HostFontRenderGlyph(file, code, em, xScale, &*g);
  }
  return *g;
}

// Derives the ink runs from the rendered mask and stores them. Unlike glyph, it does not look for
// an existing entry: a second call for the same code builds it again and replaces the first.
const GlyphInk& RealFont::makeInk(unsigned char code) {
  return inks[code].emplace(glyphInkOf(glyph(code)));
}

// Turns a mask into horizontal runs of inked pixels, each from its first pixel up to but not
// including its end. A row 0 1 1 0 1 gives the runs 1 to 3 and 4 to 5. Any nonzero byte counts as
// ink, and negative sizes are treated as 0.
GlyphInk glyphInkOf(const HostGlyphMask& mask) {
  GlyphInk ink;
  const int w = std::max(0, mask.width), h = std::max(0, mask.height);
  ink.width = w;
  ink.height = h;
  ink.left = mask.left;
  ink.top = mask.top;
  const bool whole = mask.bits.size() >= size_t(w) * size_t(h);  // a short mask draws nothing
  ink.rowStart.reserve(size_t(h) + 1);
  for (int y = 0; y < h; ++y) {
    // Noted before the short-mask test, so that rowStart gets an entry for each row even when no
    // runs follow.
    ink.rowStart.push_back(int(ink.runs.size()));
    if (!whole) continue;
    const uint8_t* row = &mask.bits[size_t(y) * size_t(w)];
    for (int x = 0; x < w;) {
      while (x < w && !row[x]) ++x;
      const int from = x;
      while (x < w && row[x]) ++x;
      // After trailing blanks x stands at the row's end with nothing collected, and no empty run
      // is added.
      if (x > from) ink.runs.push_back({y, from, x});
    }
  }
  // Closing entry: the runs of row y lie between rowStart[y] and rowStart[y + 1], and this makes
  // that hold for the last row too.
  ink.rowStart.push_back(int(ink.runs.size()));
  return ink;
}

// Chooses the family by name first and by pitch and family bits otherwise. An empty name matches
// no entry and takes the second way. known may be null when the caller does not care which way was
// taken.
HostFontFamily mapFace(const LOGFONTA& lf, bool* known) {
  // One byte longer than the field and zeroed, so a name that fills the whole field still ends.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  for (const FaceEntry& e : kFaces) {
    if (strcasecmp(face, e.name) == 0) {
      if (known) *known = true;
      return e.family;
    }
  }
  if (known) *known = false;
  const int family = lf.lfPitchAndFamily & 0xF0;
  // Fixed pitch is tested before the family, so a fixed-pitch request with FF_ROMAN gets the
  // monospaced face.
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return HostFontFamily::Mono;
  if (family == FF_ROMAN) return HostFontFamily::Serif;
  return HostFontFamily::Sans;
}

// Gives the font selected in the DC at the DC's current scale, from the cache when possible. The
// same font object can therefore have several realizations. With no font selected, the zeroed
// LOGFONTA leads to the sans-serif family at the default em.
std::shared_ptr<RealFont> realizeFont(const Dc& dc) {
  // Distinct fonts are few in practice; a bound keeps damaged documents from
  // piling up glyph caches.
  constexpr size_t kMaxCachedFonts = 64;
  static std::mutex lock;
  // Allocated once and not deleted, so no destructor empties the cache at program exit while
  // something may still draw.
  static auto* cache = new std::map<Key, std::shared_ptr<RealFont>>;
  LOGFONTA lf = dc.s.font ? dc.s.font->lf : LOGFONTA{};
  // Only what changes the rendering is part of the key.
  char face[LF_FACESIZE] = {};
  // Copying through a zeroed buffer clears whatever followed the terminator; otherwise equal names
  // with different leftovers would count as different fonts.
  CopyFaceName(face, lf.lfFaceName);
  std::memcpy(lf.lfFaceName, face, LF_FACESIZE);
  // Only the size of the extents counts, so a mapping with a flipped axis shares the font of the
  // unflipped one.
  Key key{lf, std::abs(int(dc.s.vpExt.cy)), std::abs(int(dc.s.winExt.cy)), std::abs(int(dc.s.vpExt.cx)),
          std::abs(int(dc.s.winExt.cx))};
  // A zero extent would otherwise be a divisor in the scale passed to build.
  if (key.scaleDen == 0) key.scaleDen = 1;
  if (key.xDen == 0) key.xDen = 1;
  // Held through build as well, so two threads asking for the same new font do not both make it.
  const std::lock_guard<std::mutex> guard(lock);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  std::shared_ptr<RealFont> rf = build(lf, double(key.scaleNum) / key.scaleDen, double(key.xNum) / key.xDen);
  // A failure is not stored, so the next call tries the files again.
  if (!rf) return nullptr;
  // The whole cache is dropped instead of choosing one entry to evict. Fonts still in use survive,
  // because their users hold shared pointers.
  if (cache->size() >= kMaxCachedFonts) cache->clear();
  (*cache)[key] = rf;
  return rf;
}

}  // namespace gdi

namespace {

const char* familyName(HostFontFamily f) {
  switch (f) {
    case HostFontFamily::Serif: return "Times New Roman";
    case HostFontFamily::Mono: return "Courier New";
    default: return "Arial";
  }
}

// Absolute value, so a flipped axis does not report negative widths; lenY does the same for
// heights.
int lenX(const Dc& dc, int v) { return std::abs(lenToLpX(dc.s, v)); }
int lenY(const Dc& dc, int v) { return std::abs(lenToLpY(dc.s, v)); }

}  // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
  // stays terminated. Without a face the name is empty and mapFace goes by pitch and family.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Only stores a copy of the description. No font file is opened until realizeFont meets the font
// in a DC, since the size depends on that DC's mapping.
HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (lf == nullptr) return nullptr;
  auto f = std::make_shared<Font>();
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;  // a face name without its terminator is cut
  return static_cast<HFONT>(addObject(f));
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA out) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || out == nullptr) return FALSE;
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return FALSE;
  // Works on a copy, because the realized font is shared through the cache and must keep its
  // device units.
  TEXTMETRICA tm = rf->tm;
  // Report in logical units of the DC.
  tm.tmAscent = lenY(*dc, tm.tmAscent);
  tm.tmDescent = lenY(*dc, tm.tmDescent);
  // Summed from the converted parts instead of being converted itself, so that height equals
  // ascent plus descent whatever the rounding.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = lenY(*dc, tm.tmInternalLeading);
  tm.tmExternalLeading = lenY(*dc, tm.tmExternalLeading);
  tm.tmAveCharWidth = lenX(*dc, tm.tmAveCharWidth);
  tm.tmMaxCharWidth = lenX(*dc, tm.tmMaxCharWidth);
  tm.tmDigitizedAspectX = dc->dpiX;
  tm.tmDigitizedAspectY = dc->dpiY;
  *out = tm;
  return TRUE;
}

BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  // The advance table has 256 entries, which sets the limit on last. The caller's array must hold
  // last - first + 1 values.
  if (!dc || widths == nullptr || first > last || last > 0xFF) return FALSE;
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = lenX(*dc, rf->advance[c]);
  return TRUE;
}

BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths) { return GetCharWidth32A(hdc, first, last, widths); }

// Splits each advance into the space before the ink, the ink and the space after it. In device
// pixels the three add up to the advance: advance 10, left 1 and width 7 leave 2 for abcC.
BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, LPABC widths) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || widths == nullptr || first > last || last > 0xFF) return FALSE;
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  if (rf == nullptr) return FALSE;
  for (UINT c = first; c <= last; ++c) {
    const HostGlyphMask& g = rf->glyph(static_cast<unsigned char>(c));
    const int adv = rf->advance[c];
    ABC abc{};
    if (g.width > 0) {
      abc.abcA = g.left;
      abc.abcB = UINT(g.width);
      abc.abcC = adv - g.left - g.width;
    } else {
      abc.abcA = 0;
      abc.abcB = 1;  // blanks report a one-pixel black part, as Win32 does
      abc.abcC = adv - 1;
    }
    // abcA and abcC keep their sign, since a glyph may reach beyond its cell on either side; only
    // the ink width is made positive.
    abc.abcA = lenToLpX(dc->s, abc.abcA);
    abc.abcB = UINT(lenX(*dc, int(abc.abcB)));
    abc.abcC = lenToLpX(dc->s, abc.abcC);
    widths[c - first] = abc;
  }
  return TRUE;
}

// Returns the length including the terminator. With a null buffer that is the size needed, 6 for
// Arial; with a count of 4 the buffer gets "Ari" and the result is 4.
int GetTextFaceA(HDC hdc, int count, LPSTR face) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || !dc->s.font) return 0;
  const LOGFONTA& lf = dc->s.font->lf;
  bool known = false;
  const HostFontFamily family = mapFace(lf, &known);
  std::string name = known ? std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)) : familyName(family);
  if (face == nullptr) return int(name.size()) + 1;
  if (count <= 0) return 0;
  const size_t n = std::min(name.size(), size_t(count - 1));
  std::memcpy(face, name.data(), n);
  face[n] = 0;
  return int(n) + 1;
}

int GetTextCharset(HDC hdc) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return DEFAULT_CHARSET;
  const std::shared_ptr<RealFont> rf = realizeFont(*dc);
  // With no font file available, the ANSI character set is reported instead of an error.
  return rf ? rf->tm.tmCharSet : ANSI_CHARSET;
}

int GetTextCharsetInfo(HDC hdc, LPFONTSIGNATURE sig, DWORD) {
  const int cs = GetTextCharset(hdc);
  if (sig) {
    *sig = FONTSIGNATURE{};
    sig->fsUsb[0] = 0x00000003;  // Basic Latin, Latin-1 Supplement
    sig->fsCsb[0] = cs == SYMBOL_CHARSET ? 0x80000000u : 0x00000001u;  // code page 1252
  }
  return cs;
}

BOOL TranslateCharsetInfo(DWORD* src, LPCHARSETINFO cs, DWORD flags) {
  if (cs == nullptr) return FALSE;
  // For the first two modes the pointer argument is itself the number, a character set or a code
  // page, and must not be dereferenced. Only TCI_SRCFONTSIG reads through it.
  const uintptr_t v = reinterpret_cast<uintptr_t>(src);
  bool ansi = false;
  if (flags == TCI_SRCCHARSET) ansi = v == ANSI_CHARSET;
  else if (flags == TCI_SRCCODEPAGE) ansi = v == 1252;
  else if (flags == TCI_SRCFONTSIG) ansi = src && (src[0] & 1);
  // Only the ANSI set with code page 1252 can be translated; for anything else cs is left as it
  // was.
  if (!ansi) return FALSE;
  *cs = CHARSETINFO{ANSI_CHARSET, 1252, {}};
  cs->fs.fsCsb[0] = 1;
  return TRUE;
}

namespace {

// Reports one face to the callback in its regular style, or in all four. Bit 0 of s means bold and
// bit 1 italic, so 3 is "Bold Italic". A callback result of 0 stops the loop and is passed on to
// the caller.
int enumStyles(HDC hdc, const char* face, FONTENUMPROCA proc, LPARAM lParam, bool allStyles) {
  static const char* const kStyles[4] = {"Regular", "Bold", "Italic", "Bold Italic"};
  int result = 1;
  for (int s = 0; s < (allStyles ? 4 : 1); ++s) {
    ENUMLOGFONTA elf{};
    LOGFONTA& lf = elf.elfLogFont;
    lf.lfHeight = -16;
    lf.lfWeight = (s & 1) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (s & 2) ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    CopyFaceName(lf.lfFaceName, face);
    const HostFontFamily fam = mapFace(lf, nullptr);
    lf.lfPitchAndFamily = BYTE(fam == HostFontFamily::Mono ? (FIXED_PITCH | FF_MODERN)
                               : fam == HostFontFamily::Serif ? (VARIABLE_PITCH | FF_ROMAN)
                                                               : (VARIABLE_PITCH | FF_SWISS));
    // The regular style uses the bare face name; the others append the style, as in "Arial Bold".
    std::snprintf(reinterpret_cast<char*>(elf.elfFullName), LF_FULLFACESIZE, "%s%s%s", face, s ? " " : "",
                  s ? kStyles[s] : "");
    std::strncpy(reinterpret_cast<char*>(elf.elfStyle), kStyles[s], LF_FACESIZE - 1);
    NEWTEXTMETRICA ntm{};
    HFONT font = CreateFontIndirectA(&lf);
    // Measured on a fresh screen context, so the caller's mapping and selected font neither affect
    // the metrics nor get changed.
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    HGDIOBJ old = SelectObject(ic, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(ic, &tm);
    // The old font goes back before the context and the new font are deleted, so the font is not
    // deleted while selected.
    SelectObject(ic, old);
    DeleteDC(ic);
    DeleteObject(font);
    // NEWTEXTMETRICA begins with the same fields as TEXTMETRICA, so the common part is copied as a
    // block and the ntm fields are set afterwards.
    std::memcpy(&ntm, &tm, sizeof(tm));
    ntm.ntmSizeEM = 2048;
    ntm.ntmCellHeight = UINT(tm.tmHeight);
    ntm.ntmAvgWidth = UINT(tm.tmAveCharWidth);
    // The callback gets pointers to locals of this loop pass, so it must copy what it wants to
    // keep.
    result = proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm), TRUETYPE_FONTTYPE, lParam);
    if (result == 0) break;
  }
  (void)hdc;
  return result;
}

// The families the program can see: the usual names of the three font files.
constexpr const char* kFamilies[] = {"Arial", "Courier New", "Times New Roman"};

}  // namespace

// Without a name, each family is reported once in its regular style. With a name, that face is
// reported in four styles under the name asked for, so "Helv" stays "Helv".
int EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam) {
  if (!findDc(hdc) || proc == nullptr) return 0;
  if (family == nullptr || family[0] == 0) {
    int r = 1;
    for (const char* f : kFamilies)
      if ((r = enumStyles(hdc, f, proc, lParam, false)) == 0) break;
    return r;
  }
  LOGFONTA probe{};
  std::strncpy(probe.lfFaceName, family, LF_FACESIZE - 1);
  bool known = false;
  mapFace(probe, &known);
  // An unknown face makes no callback, yet returns 1, the value enumStyles starts from, so it does
  // not look like a stopped enumeration.
  if (!known) return 1;
  return enumStyles(hdc, probe.lfFaceName, proc, lParam, true);
}

// Only the face name narrows the search; the character set and pitch in lf are not looked at.
int EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lf, FONTENUMPROCA proc, LPARAM lParam, DWORD) {
  return EnumFontFamiliesA(hdc, lf ? lf->lfFaceName : nullptr, proc, lParam);
}

int EnumFontsA(HDC hdc, LPCSTR face, FONTENUMPROCA proc, LPARAM lParam) {
  return EnumFontFamiliesA(hdc, face, proc, lParam);
}

// Fixed answers: raw font data is refused with GDI_ERROR, and the two calls below report that no
// font was added or removed, so the face table stays the only source of fonts.
DWORD GetFontData(HDC, DWORD, DWORD, LPVOID, DWORD) { return GDI_ERROR; }
int AddFontResourceA(LPCSTR) { return 0; }
BOOL RemoveFontResourceA(LPCSTR) { return FALSE; }
