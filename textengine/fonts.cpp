// Device fonts, measuring and drawing text: the default FontInitProc,
// StyleInitProc, StyleSelectProc, MeasureTextProc, DrawTextProc, DrawTabProc
// and DrawInvisiblesProc, all drawing through the current port.
//
// Character widths of a device font are measured once (256 codes) on the
// engine's screen information context and summed here; the device is asked
// for extents only for tab leaders.
#include "textengine/fonts.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <cstring>
#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "textengine/chars.h"
#include "textengine/defaults.h"
#include "textengine/globals.h"
#include "textengine/measure.h"
#include "textengine/port.h"
#include "textengine/styles.h"

namespace {

// A current port set in the globals overrides the document's own. DefaultStyleSelectProc relies on
// this to send a font selection to another port for a moment.
EnginePort* DrawPort(TextDocRecord* doc) { return doc->globals->currentPort ? doc->globals->currentPort : &doc->port; }

// Every byte counts, including those after the end of the face name, so a description has to start
// out zeroed, as SelectDeviceFont does it. Leftover bytes would make equal fonts look different
// and add duplicates to the list.
bool SameDesc(const DeviceFontDesc& a, const DeviceFontDesc& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Fills the entry's width table and metrics on first use; later calls return at once until
// InvalidateDeviceWidths clears the mark. Without a screen context the entry stays unmeasured, and
// the next call tries again.
void MeasureEntry(EngineGlobals* g, DeviceFontEntry* e) {
  if (e->widthsValid) return;
  HDC dc = g->screenDC;
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, e->font);
  INT widths[256] = {};
  if (GetCharWidth(dc, 0, 255, widths))
    for (int i = 0; i < 256; i++) e->widths[i] = widths[i];
  TEXTMETRIC tm{};
  if (GetTextMetrics(dc, &tm)) {
    e->ascent = tm.tmAscent;
    e->descent = tm.tmDescent;
    e->leading = tm.tmExternalLeading;
    e->overhang = tm.tmOverhang;
    e->breakChar = tm.tmBreakChar ? tm.tmBreakChar : ' ';
  }
  SelectObject(dc, old);
  // The paragraph end and line break characters take no room in a line, whatever width the font
  // gives their codes. CharWidths also adds no letter spacing to a character of width 0.
  e->widths[g->paraEndChar & 0xFF] = 0;
  e->widths[g->lineBreakChar & 0xFF] = 0;
  e->widthsValid = 1;
}

const char* kDefaultFace = "System";

}  // namespace

// Turns either stored form of a name into a zero-ended string: the bytes 5, A, r, i, a, l give
// "Arial". A longer name is cut to size - 1 characters, so size must be at least 1.
void FontFaceString(const FontRecord* font, bool alternate, char* out, size_t size) {
  const uint8_t* name = alternate ? font->altFaceName : font->faceName;
  bool zt = alternate ? (font->fontFlags & 0x40) : (font->fontFlags & 0x1);
  int32_t n = FontNameLength(name, zt);
  const uint8_t* chars = zt ? name : name + 1;
  size_t k = std::min<size_t>(static_cast<size_t>(n), size - 1);
  std::memcpy(out, chars, k);
  out[k] = 0;
}

int32_t DeviceFontCount(EngineGlobals* g) { return g->deviceFonts ? GetMemRefSize(g->deviceFonts) : 0; }

// An index outside the list falls back to the first font, and an empty list gives null, which
// callers must check. The result points into the list itself, so the callers here fetch it after
// any SelectDeviceFont, which may append to that list.
const DeviceFontEntry* DeviceFontOf(EngineGlobals* g, int32_t slot) {
  if (slot < 0 || slot >= DeviceFontCount(g)) slot = 0;
  if (DeviceFontCount(g) == 0) return nullptr;
  DeviceFontEntry* e = MemRefAt<DeviceFontEntry>(g->deviceFonts, slot);
  MeasureEntry(g, e);
  return e;
}

HFONT DeviceFontHandle(EngineGlobals* g, int32_t slot) {
  const DeviceFontEntry* e = DeviceFontOf(g, slot);
  return e ? e->font : nullptr;
}

// The GDI fonts are deleted before the list that holds their handles. Setting the pointer to null
// makes the count 0 and a second call harmless.
void ReleaseDeviceFonts(EngineGlobals* g) {
  if (!g->deviceFonts) return;
  int32_t n = GetMemRefSize(g->deviceFonts);
  for (int32_t i = 0; i < n; i++) {
    DeviceFontEntry* e = MemRefAt<DeviceFontEntry>(g->deviceFonts, i);
    if (e->font) DeleteObject(e->font);
  }
  DisposeMemRef(g->deviceFonts);
  g->deviceFonts = nullptr;
}

// The fonts and their slots stay valid, so styles need no change; DeviceFontOf measures an entry
// again when it is next asked for.
void InvalidateDeviceWidths(EngineGlobals* g) {
  int32_t n = DeviceFontCount(g);
  for (int32_t i = 0; i < n; i++) MemRefAt<DeviceFontEntry>(g->deviceFonts, i)->widthsValid = 0;
}

// Gives the size in whole points, taking a size of 0 as 12. The factor counts twelfths, so 12
// leaves the size alone.
int32_t EffectivePointSize(TextDocRecord*, const StyleRecord* s) {
  Fixed size = s->pointSize ? s->pointSize : 0xC0000;
  int32_t factor = 12;
  // The first item is itself the number of twelfths: 18 on a 10 point style gives 18 / 12 * 10 =
  // 15. The second acts only as a switch, with the size as its own factor: 24 points give 24 / 12
  // * 24 = 48.
  if (s->styleItems[ITEM_RELATIVE_SIZE])
    factor = s->styleItems[ITEM_RELATIVE_SIZE];
  else if (s->styleItems[ITEM_RELATIVE_SIZE2])
    factor = FixedWhole(size);
  return FixedWhole(FixedMul(FixedRatio(static_cast<int16_t>(factor), 12), size));
}

// Describes the font that the style needs, finds it in the engine's list or creates it, and leaves
// the result in the style. Since the list is shared through the globals, styles with the same
// description share one GDI font.
void SelectDeviceFont(TextDocRecord* doc, StyleRecord* style, const FontRecord* font) {
  EngineGlobals* g = doc->globals;
  int32_t size = EffectivePointSize(doc, style);
  // The high half is the vertical resolution, which sets the font height; 96 replaces a missing
  // one.
  int32_t res = static_cast<int32_t>(doc->layoutResolution >> 16);
  if (res <= 0) res = 96;
  // Bit 0x20 means the alternate name was chosen by DefaultFontInitProc. The name and the row of
  // device settings have to switch together.
  bool alt = (font->fontFlags & 0x20) != 0;
  const int32_t* set = font->deviceSettings[alt ? 1 : 0];
  DeviceFontDesc d{};
  int64_t px = static_cast<int64_t>(size) * res;
  // Points become device units with rounding: 12 points at 96 per inch give (1152 + 36) / 72 = 16.
  // The negative sign asks GDI for a character height, without internal leading, instead of a cell
  // height.
  d.height = -static_cast<int32_t>((px + 36) / 72);
  d.width = FixedWhole(style->widthScale);
  d.weight = style->styleItems[ITEM_BOLD] ? FW_BOLD : FW_NORMAL;
  d.italic = style->styleItems[ITEM_ITALIC] ? 1 : 0;
  d.underline = style->styleItems[ITEM_UNDERLINE] ? 1 : 0;
  d.strikeOut = style->styleItems[ITEM_STRIKEOUT] ? 1 : 0;
  d.outPrecision = static_cast<uint8_t>(set[0]);
  d.clipPrecision = static_cast<uint8_t>(set[1]);
  d.quality = static_cast<uint8_t>(set[2]);
  d.charSet = static_cast<uint8_t>(set[3] == 1 ? 0 : set[3]);  // 1 (default) is taken as the Western set
  d.pitchAndFamily = static_cast<uint8_t>(font->pitchAndFamily & 0xFF);
  FontFaceString(font, alt, d.faceName, sizeof(d.faceName));
  if (!d.faceName[0]) std::strcpy(d.faceName, kDefaultFace);
  int32_t n = DeviceFontCount(g);
  int32_t slot = -1;
  for (int32_t i = 0; i < n && slot < 0; i++)
    if (SameDesc(MemRefAt<DeviceFontEntry>(g->deviceFonts, i)->desc, d)) slot = i;
  if (slot < 0) {
    LOGFONT lf{};
    lf.lfHeight = d.height;
    lf.lfWidth = d.width;
    lf.lfWeight = d.weight;
    lf.lfItalic = d.italic;
    lf.lfUnderline = d.underline;
    lf.lfStrikeOut = d.strikeOut;
    lf.lfCharSet = d.charSet;
    lf.lfOutPrecision = d.outPrecision;
    lf.lfClipPrecision = d.clipPrecision;
    lf.lfQuality = d.quality;
    lf.lfPitchAndFamily = d.pitchAndFamily;
    std::memcpy(lf.lfFaceName, d.faceName, sizeof(lf.lfFaceName));
    // The entry goes to the end of the list, so its slot is the old count n and the slots held by
    // other styles do not shift. Its widths are left for DeviceFontOf to measure.
    DeviceFontEntry* e = static_cast<DeviceFontEntry*>(AppendMemRefElements(g->deviceFonts, 1, true));
    e->font = CreateFontIndirect(&lf);
    e->pointSize = size;
    e->desc = d;
    UnlockMemRef(g->deviceFonts);
    slot = n;
  }
  style->deviceFontSlot = slot;
  // The slot counts from 0 and this number from 1, so that 0 can mean no font chosen yet, as
  // DefaultTextAscent tests it.
  style->deviceFont = static_cast<uint32_t>(slot + 1);
}

// Puts the style's font, colour and letter spacing into the drawing port. SelectDeviceFont must
// have set the style's slot before, and ReleasePortDC pairs with GetPortDC even when no context
// was obtained.
void SelectStyleFont(TextDocRecord* doc, const StyleRecord* style) {
  EngineGlobals* g = doc->globals;
  EnginePort* port = DrawPort(doc);
  HDC dc = GetPortDC(port);
  if (dc) {
    HFONT f = DeviceFontHandle(g, style->deviceFontSlot);
    if (f) {
      HGDIOBJ old = SelectObject(dc, f);
      // Only the first font replaced is remembered. Later calls replace one of the engine's own
      // fonts, and saving that would lose the font the context came with.
      if (!port->savedFont) port->savedFont = old;
    }
    SetTextColor(dc, EngineColorToColorRef(&style->textColor, port->paletteFlag));
    // Extra room for justified lines is part of the advances worked out by CharWidths, so the
    // device must not add its own.
    SetTextJustification(dc, 0, 0);
    SetTextCharacterExtra(dc, FixedWhole(style->sizeAdjust));
  }
  ReleasePortDC(port);
}

// Creates a font of this name and asks GDI which face it really picked; a different answer means
// the face is missing. In that case the chosen name is also written into the record. With no
// screen context to ask, the face is taken as present.
int FontFaceExists(TextDocRecord* doc, FontRecord* font) {
  char face[64];
  FontFaceString(font, false, face, sizeof(face));
  if (!face[0]) return 0;
  HDC dc = doc->globals->screenDC;
  if (!dc) return 1;
  HFONT f = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(dc, f);
  char chosen[64] = {};
  GetTextFace(dc, sizeof(chosen), chosen);
  // The font has to leave the context before it is deleted, since GDI objects must not be deleted
  // while selected.
  SelectObject(dc, old);
  DeleteObject(f);
  if (std::strcmp(chosen, face) == 0) return 1;
  if (chosen[0]) SetFontFaceName(font, chosen);
  return 0;
}

// Builds a complete record from zeroed memory, named after the face the screen context currently
// has, or after the fallback face if none is reported. FinishDocumentRead puts the engine's
// default font into a document that has none.
void InitDefaultFont(EngineGlobals* g, FontRecord* font) {
  std::memset(font, 0, sizeof(*font));
  font->fontFlags = 0x4 | 0x8;
  font->auxFontLong1 = 257;
  if (!font->deviceSettings[0][2]) font->deviceSettings[0][2] = 1;
  if (!font->deviceSettings[0][3]) font->deviceSettings[0][3] = 1;
  char face[64] = {};
  if (g->screenDC) GetTextFace(g->screenDC, sizeof(face), face);
  SetFontFaceName(font, face[0] ? face : kDefaultFace);
  font->codePage = ENGINE_CODE_PAGE;
  font->charsetFlags = 0;  // the Western character set
  font->languageInfo = 0;
}

void FontInitFromPort(TextDocRecord*, FontRecord* font) {
  font->codePage = ENGINE_CODE_PAGE;
  int32_t set = font->charsetFlags & 0xFFF;
  // Keeping just the low 12 bits also drops an old 0x8000, which is then set again for the three
  // sets below. DefaultStyleInitProc turns that bit into style class flags.
  font->charsetFlags = static_cast<int16_t>(set);
  if (set == 177 || set == 178 || set == 222) font->charsetFlags = static_cast<int16_t>(font->charsetFlags | 0x8000);
}

// Brings the names into one form, then decides which face to use and records it in the flags that
// SelectDeviceFont reads. A font with an empty face name is left untouched.
void DefaultFontInitProc(TextDocRecord* doc, FontRecord* font) {
  bool zt = font->fontFlags & 0x1;
  if (FontNameLength(font->faceName, zt) == 0) return;
  if (font->auxFontLong1 == 0) font->auxFontLong1 = 257;
  font->fontFlags &= static_cast<uint16_t>(~0x20);
  if (zt) {
    char name[64];
    FontFaceString(font, false, name, sizeof(name));
    SetFontFaceName(font, name);
  }
  if (font->fontFlags & 0x40) {
    char alt[64];
    FontFaceString(font, true, alt, sizeof(alt));
    std::memset(font->altFaceName, 0, sizeof(font->altFaceName));
    // The length goes into byte 0 and at most 62 characters follow it, the same limit that
    // TerminateName applies. Bit 0x40 must be cleared with this, or the length byte would be read
    // as a character.
    size_t n = std::min<size_t>(std::strlen(alt), 62);
    font->altFaceName[0] = static_cast<uint8_t>(n);
    std::memcpy(font->altFaceName + 1, alt, n);
    font->fontFlags &= static_cast<uint16_t>(~0x40);
  }
  bool had = (font->fontFlags & 0x4) != 0;
  font->fontFlags &= static_cast<uint16_t>(~(0x2 | 0x8));
  // A font already marked 0x4 skips the device lookup. Otherwise there are three outcomes: 0x4
  // when the face exists, 0x24 to use the alternate name instead, and 0x0A when there is no
  // alternate either.
  if (had || FontFaceExists(doc, font))
    font->fontFlags |= 0x4;
  else if (font->altFaceName[0])
    font->fontFlags |= 0x24;
  else
    font->fontFlags |= 0x0A;
  if (!font->deviceSettings[0][2]) font->deviceSettings[0][2] = 1;
  FontInitFromPort(doc, font);
}

// Chooses the device font and copies its metrics into the style, then makes room for shifted text
// and extra lines. The font is chosen first because the metrics come from its slot; if there is
// none, the style keeps the metrics it had.
void DefaultStyleInitProc(TextDocRecord* doc, StyleRecord* style, FontRecord* font) {
  EngineGlobals* g = doc->globals;
  SelectDeviceFont(doc, style, font);
  const DeviceFontEntry* e = DeviceFontOf(g, style->deviceFontSlot);
  if (!e) return;
  style->ascent = static_cast<int16_t>(e->ascent);
  style->descent = static_cast<int16_t>(e->descent);
  style->leading = static_cast<int16_t>((doc->attributes & DOC_ATTR_NO_LEADING) ? 0 : e->leading);
  style->overhang = e->overhang;
  // The total is taken before either shift is added, so superscript and subscript are percentages
  // of the same height.
  int32_t total = style->ascent + style->descent;
  int32_t sup = style->styleItems[ITEM_SUPERSCRIPT], sub = style->styleItems[ITEM_SUBSCRIPT];
  // With unit 1 the shifts are percentages: ascent 12 and descent 4 make 16, so a superscript of
  // 25 adds 4 and the ascent becomes 16. With other units the values are added as they stand.
  if (style->shiftUnits == 1) {
    sup = sup * total / 100;
    sub = sub * total / 100;
  }
  style->ascent = static_cast<int16_t>(style->ascent + sup);
  style->descent = static_cast<int16_t>(style->descent + sub);
  if (font->charsetFlags & 0x8000)
    style->classFlags |= 0x400 | 0x4000;
  else
    style->classFlags &= ~0x4400u;
  // The second line needs two more units of height: above the text when the style is overlined,
  // otherwise in the leading below.
  if (style->styleItems[ITEM_DOUBLE_UNDERLINE] && !(doc->attributes & DOC_ATTR_LAZY_LAYOUT)) {
    if (style->styleItems[ITEM_OVERLINE])
      style->ascent = static_cast<int16_t>(style->ascent + 2);
    else
      style->leading = static_cast<int16_t>(style->leading + 2);
  }
}

// Works on a copy, so the document's style is not altered. The resolved copy goes to prepared,
// which measuring and drawing then read for slot, metrics and items.
void DefaultStyleSelectProc(TextDocRecord* doc, StyleRecord* style, FontRecord* font, StyleRecord* prepared, int32_t flag) {
  StyleRecord work = *style;
  if (style->styleItems[ITEM_NAMED_STYLE]) {
    FontRecord f;
    ResolveNamedStyle(doc, style, &work, &f);
    SelectDeviceFont(doc, &work, &f);
  } else if (style->styleItems[ITEM_RELATIVE_SIZE] || style->styleItems[ITEM_RELATIVE_SIZE2]) {
    work.pointSize = EffectivePointSize(doc, style) << 16;
    // The relative size is now part of the point size. Left set, the items would be applied again
    // by EffectivePointSize inside StyleInitProc: 10 points with 18 twelfths would give 22 instead
    // of 15.
    work.styleItems[ITEM_RELATIVE_SIZE] = work.styleItems[ITEM_RELATIVE_SIZE2] = 0;
    if (work.styleHooks.StyleInitProc && font) work.styleHooks.StyleInitProc(doc, &work, font);
  }
  SelectStyleFont(doc, &work);
  EngineGlobals* g = doc->globals;
  // Callers that pass flag also want the font in the default port. SelectStyleFont finds its port
  // through the globals, so the current port is exchanged for the call and then put back.
  if (flag && g->defaultPort.dc && DrawPort(doc) != &g->defaultPort) {
    EnginePort* saved = g->currentPort;
    g->currentPort = &g->defaultPort;
    SelectStyleFont(doc, &work);
    g->currentPort = saved;
  }
  if (prepared) *prepared = work;
}

// Selects the default font through local copies, leaving the default style in the globals as it
// is. The first call also records the default device font number.
int32_t DefaultTextAscent(TextDocRecord* doc) {
  EngineGlobals* g = doc->globals;
  StyleRecord s = g->defaultStyle;
  FontRecord f = g->defaultFont;
  SelectDeviceFont(doc, &s, &f);
  if (!g->defaultDeviceFont) g->defaultDeviceFont = s.deviceFont;
  const DeviceFontEntry* e = DeviceFontOf(g, s.deviceFontSlot);
  return e ? e->ascent : 0;
}

// Sums cached widths for the font in w->prepared, so the style has to be selected beforehand. In
// mode 2 positions receives one advance per character; in other modes positions[0] is the starting
// point, count + 1 entries are used and the returned total includes the start.
int32_t CharWidths(TextDocRecord* doc, int32_t mode, const uint8_t* text, int32_t count, Fixed justExtra, int32_t breakCount,
                   int32_t* positions, StyleWalker* w) {
  EngineGlobals* g = doc->globals;
  const StyleRecord* s = &w->prepared;
  const DeviceFontEntry* e = DeviceFontOf(g, s->deviceFontSlot);
  if (!e) return 0;
  // Letter spacing is added and the font's overhang taken off for each character that has a width.
  const int32_t extraPerChar = FixedWhole(s->sizeAdjust) - e->overhang;
  const uint8_t breakChar = static_cast<uint8_t>(e->breakChar ? e->breakChar : ' ');
  Fixed step = 0;
  // Extra room is shared among the break characters, or among all characters when the caller
  // counted no breaks.
  if (justExtra) step = FixedDiv(justExtra, (breakCount ? breakCount : count) << 16);
  Fixed carry = 0;
  int64_t total = mode == 2 ? 0 : positions[0];
  for (int32_t i = 0; i < count; i++) {
    int32_t adv = e->widths[text[i]] + (e->widths[text[i]] ? extraPerChar : 0);
    if (step && (!breakCount || text[i] == breakChar)) {
      // The fraction is carried to the next break so that rounding does not lose room: 3 units
      // over 2 breaks make a step of 1.5, which adds 1 at the first break and 2 at the second.
      carry += step;
      adv += FixedWhole(carry);
      carry &= 0xFFFF;
    }
    if (mode == 2) {
      positions[i] = adv;
      total += adv;
    } else {
      total += adv;
      positions[i + 1] = static_cast<int32_t>(total);
    }
  }
  return static_cast<int32_t>(total);
}

// The reduced companion of a small-capitals style, or null.
static const StyleRecord* SmallCapsCompanion(StyleWalker* w) {
  const StyleRecord& p = w->prepared;
  if (!p.styleItems[ITEM_SMALL_CAPS] || (p.classFlags & 0x2000) || !w->styleBase || !w->doc) return nullptr;
  int32_t i = p.scaledStyleIndex;
  // Index 0 means no companion, and an index past the style list must not be followed. The result
  // points into the walker's style array and is not a copy.
  if (i <= 0 || i >= GetMemRefSize(w->doc->styles)) return nullptr;
  return &w->styleBase[i];
}

// Advances of shown (the case-transformed text): with small capitals, the
// characters that were lower case take the companion's widths.
static int32_t SmallCapsWidths(TextDocRecord* doc, StyleWalker* w, const uint8_t* original, const uint8_t* shown, int32_t count,
                               Fixed justExtra, int32_t breaks, int32_t* adv) {
  const StyleRecord* companion = SmallCapsCompanion(w);
  int32_t total = CharWidths(doc, 2, shown, count, justExtra, breaks, adv, w);
  if (!companion) return total;
  StyleRecord saved = w->prepared;
  // CharWidths reads its font from w->prepared, so the companion takes that place for one call.
  // The saved style must return, because callers go on using it.
  w->prepared = *companion;
  std::vector<int32_t> small(static_cast<size_t>(count) + 1);
  CharWidths(doc, 2, shown, count, 0, 0, small.data(), w);
  w->prepared = saved;
  total = 0;
  for (int32_t i = 0; i < count; i++) {
    // The case is judged on the original text, since the shown text is already in capitals. Blanks
    // are not lower case, so they keep the justified advance from the first pass.
    if (IsLower1252(original[i])) adv[i] = small[static_cast<size_t>(i)];
    total += adv[i];
  }
  return total;
}

// Works out advances first and turns them into positions last, because small capitals and optional
// hyphens replace single advances. As in CharWidths, mode 2 stores advances and other modes store
// running positions from positions[0].
int32_t DefaultMeasureTextProc(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t count, Fixed justExtra, int32_t* positions,
                               uint16_t* types, int32_t widthMode, int32_t, int32_t, int32_t direction) {
  EngineGlobals* g = doc->globals;
  const StyleRecord* s = &w->prepared;
  // Text of these classes takes no room: its positions all equal the first. DefaultDrawTextProc
  // returns early for the same two bits, so nothing is drawn where no room was given.
  if (s->classFlags & 0x120) {
    for (int32_t i = 1; i <= count; i++) positions[i] = positions[0];
    if (types) std::fill(types, types + count, 0);
    return 0;
  }
  std::vector<uint8_t> shown(text, text + count);
  if (!(s->classFlags & 0x2000) && (s->styleItems[ITEM_CAPS] || s->styleItems[ITEM_LOWER] || s->styleItems[ITEM_SMALL_CAPS])) {
    // Lower case applies only if capitals are not also asked for; capitals win, and small capitals
    // use capital letters too. The caller's text is not changed, since it is still needed for the
    // case and hyphen tests.
    for (uint8_t& c : shown) c = s->styleItems[ITEM_LOWER] && !s->styleItems[ITEM_CAPS] ? ToLower1252(c) : ToUpper1252(c);
  }
  int32_t breaks = 0;
  for (uint8_t c : shown)
    if (c == ' ') breaks++;
  std::vector<int32_t> adv(static_cast<size_t>(count) + 1);
  SmallCapsWidths(doc, w, text, shown.data(), count, justExtra, breaks, adv.data());
  // An optional hyphen is as wide as the hyphen it becomes at a line end.
  const DeviceFontEntry* e = DeviceFontOf(g, s->deviceFontSlot);
  int32_t hyphen = e ? e->widths[g->specialChars[SPECIAL_HYPHEN - 1].bytes[0]] : 0;
  for (int32_t i = 0; i < count; i++)
    if (text[i] == g->softHyphenChar) adv[static_cast<size_t>(i)] = hyphen;
  int64_t total = widthMode == 2 ? 0 : positions[0];
  for (int32_t i = 0; i < count; i++) {
    total += adv[static_cast<size_t>(i)];
    if (widthMode == 2)
      positions[i] = adv[static_cast<size_t>(i)];
    else
      positions[i + 1] = static_cast<int32_t>(total);
  }
  if (types && s->extraCharBytes == 0)
    for (int32_t i = 0; i < count; i++) types[i] = CharTypeOf(g, text[i]);
  else if (types)
    std::fill(types, types + count, 0);
  SwapRtlEndPositions(doc, &w->prepared, positions, count, widthMode, direction);
  return static_cast<int32_t>(total);
}

// Tells which lines DrawUnderline must draw. A plain underline gives no bit by itself, because
// SelectDeviceFont builds it into the device font; 0x8 covers styles of class 0x1000 when no other
// line kind is set.
uint32_t StyleLineFlags(const StyleRecord* s) {
  uint32_t k = 0;
  if (s->styleItems[ITEM_DOUBLE_UNDERLINE]) k |= 0x1;
  if (s->styleItems[ITEM_DOTTED_UNDERLINE]) k |= 0x2;
  if (s->styleItems[ITEM_WORD_UNDERLINE] && !(s->classFlags & 0x1000)) k |= 0x4;
  if (s->styleItems[ITEM_OVERLINE]) k |= 0x10;
  if (!k && (s->classFlags & 0x1000) && (s->styleItems[ITEM_UNDERLINE] || s->styleItems[ITEM_WORD_UNDERLINE])) k |= 0x8;
  return k;
}

void DrawUnderline(TextDocRecord* doc, int32_t h, int32_t baseline, int32_t width, const StyleRecord* style, uint32_t kinds) {
  EnginePort* port = DrawPort(doc);
  HDC dc = GetPortDC(port);
  if (dc && width > 0) {
    // The pen follows the display scale but is never thinner than one unit.
    int32_t penWidth = std::max(1, ScaleCoordinate(doc->displayScale.scaleWord, 0, 1));
    HPEN pen = CreatePen((kinds & 0x2) ? PS_DOT : PS_SOLID, penWidth, EngineColorToColorRef(&style->textColor, port->paletteFlag));
    HGDIOBJ old = SelectObject(dc, pen);
    // An overline lies one unit above the ascent and an underline one unit below the baseline.
    // With bit 0x1 a second line follows three pen widths further down.
    int32_t y = (kinds & 0x10) ? baseline - style->ascent - 1 : baseline + 1;
    MoveToEx(dc, ClampCoordinate(h), ClampCoordinate(y), nullptr);
    LineTo(dc, ClampCoordinate(static_cast<int64_t>(h) + width - 1), ClampCoordinate(y));
    if (kinds & 0x1) {
      MoveToEx(dc, ClampCoordinate(h), ClampCoordinate(y + 3 * penWidth), nullptr);
      LineTo(dc, ClampCoordinate(static_cast<int64_t>(h) + width - 1), ClampCoordinate(y + 3 * penWidth));
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  ReleasePortDC(port);
}

void DrawSpecialChar(TextDocRecord* doc, int32_t h, int32_t v, int entry) {
  const CharEntry* e = SpecialCharEntry(doc->globals, entry);
  // A symbol of length 0 is switched off. Otherwise it is drawn with whatever font and colour the
  // port has selected.
  if (e->length == 0) return;
  EnginePort* port = DrawPort(doc);
  HDC dc = GetPortDC(port);
  if (dc) {
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, ClampCoordinate(h), ClampCoordinate(v), reinterpret_cast<const char*>(e->bytes), e->length);
  }
  ReleasePortDC(port);
}

namespace {

// Room for a run's characters: on the stack for runs of usual length, on
// the heap for longer ones. Elements start unset.
template <class T>
class RunBuffer {
 public:
  explicit RunBuffer(size_t n) {
    // The heap is sized before its address is taken, as resizing later would leave m_data pointing
    // at freed memory. 256 elements still fit inline; 257 go to the heap.
    if (n > kInline) m_heap.resize(n);
    m_data = n > kInline ? m_heap.data() : m_inline;
  }
  // m_data may point into the object itself, so a copied buffer would still refer to the array of
  // the one it came from.
  RunBuffer(const RunBuffer&) = delete;
  RunBuffer& operator=(const RunBuffer&) = delete;
  T* data() { return m_data; }
  T& operator[](size_t i) { return m_data[i]; }

 private:
  static constexpr size_t kInline = 256;
  T m_inline[kInline];
  std::vector<T> m_heap;
  T* m_data;
};

}  // namespace

// A document shown through the port's scale (the text panes' 9/10) is
// drawn through a mapping mode, and its layout's positions, in logical
// units, are the one measure the caret, the highlight and clicks are placed
// by. A run handed to the device whole would have its letters spread by
// the scaled font's own advances across the run's room (a run-wide sharing
// that moves the letters before an inserted one, and lets a letter stand a
// few pixels from where a click on it is reckoned): there each letter is
// drawn at its own position instead. Printing keeps whole runs.
static bool LettersPlacedOneByOne(const TextDocRecord* doc, const EnginePort* port) {
  return !ScaleWordIsIdentity(port->scale.scaleWord) && !(doc->attributes & DOC_ATTR_PRINTING);
}

// Draws one layout item in stages: the style is selected, control characters are dropped, advances
// are computed, the text goes out, and then underlines, box and hidden-text mark are added. The
// later stages reuse the advances and starting point of the text, so they line up with the
// letters.
void DefaultDrawTextProc(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t start, int32_t count, const LineRecord* item,
                         int32_t justExtra, int32_t drawMode) {
  EngineGlobals* g = doc->globals;
  StyleRecord* style = w->curStyle;
  if (style->classFlags & 0x120) return;
  if (count <= 0) return;
  // The background is painted only for a style whose back colour differs from the default page
  // colour, so ordinary text leaves what lies beneath it visible.
  bool opaque = !EqualColors(&style->backColor, &g->defaultPageColor);
  if (g->offscreenState == 1) drawMode = 3;
  // This fills w->prepared, which everything below reads for slot, metrics and items, so it has to
  // come before the widths are computed.
  style->styleHooks.StyleSelectProc(doc, style, w->curFont, &w->prepared, 0);
  const StyleRecord& p = w->prepared;
  const int32_t baseline = item->lineBounds.bottom - item->lineDescent;
  // Control characters (tabs, breaks, optional hyphens) draw nothing; their
  // room was given by the layout.
  RunBuffer<uint8_t> original(static_cast<size_t>(count)), shown(static_cast<size_t>(count));
  int32_t drawn = 0;
  // Control characters are left out before measuring, so "a", tab, "b" gives two characters to
  // draw. From here on, indexes count drawn characters and no longer match offsets in text.
  for (int32_t i = 0; i < count; i++)
    if (text[start + i] >= 32) original[static_cast<size_t>(drawn++)] = text[start + i];
  const bool cased =
      !(p.classFlags & 0x2000) && (p.styleItems[ITEM_CAPS] || p.styleItems[ITEM_LOWER] || p.styleItems[ITEM_SMALL_CAPS]);
  for (int32_t i = 0; i < drawn; i++) {
    const uint8_t c = original[static_cast<size_t>(i)];
    shown[static_cast<size_t>(i)] = !cased ? c : p.styleItems[ITEM_LOWER] && !p.styleItems[ITEM_CAPS] ? ToLower1252(c) : ToUpper1252(c);
  }
  RunBuffer<int32_t> adv(static_cast<size_t>(std::max(1, drawn)));
  // The inline array starts unset, and at least one element is cleared so that the buffer is
  // usable even when nothing is drawn.
  std::fill(adv.data(), adv.data() + std::max(1, drawn), 0);
  int32_t breaks = 0;
  for (int32_t i = 0; i < drawn; i++)
    if (shown[static_cast<size_t>(i)] == ' ') breaks++;
  // The extra room arrives in whole units here, while the width functions expect 16.16 fixed
  // point.
  int32_t total = drawn > 0 ? SmallCapsWidths(doc, w, original.data(), shown.data(), drawn, justExtra << 16, breaks, adv.data()) : 0;
  const bool hyphenEnd = (item->lineFlags & LINE_HYPHENATED) && text[start + count - 1] == g->softHyphenChar;
  const DeviceFontEntry* fe = DeviceFontOf(g, p.deviceFontSlot);
  const int32_t hyphenWidth = hyphenEnd && fe ? fe->widths[g->specialChars[SPECIAL_HYPHEN - 1].bytes[0]] : 0;
  // Text after a tab ends where the layout put the item's end.
  int32_t x = item->lineBounds.left - p.overhang / 2;
  // With a right edge of 200, a total of 50 and no hyphen, the text starts at 150. The hyphen's
  // width is taken off as well because it is drawn after the text.
  if (text[start] == g->tabChar) x = item->lineBounds.right - total - hyphenWidth;
  x = ClampCoordinate(x);
  // Text is aligned by its top, so y is the baseline less the ascent.
  const int32_t y = ClampCoordinate(baseline) - p.ascent;
  EnginePort* port = DrawPort(doc);
  HDC dc = GetPortDC(port);
  if (dc) {
    if (opaque) SetBkColor(dc, EngineColorToColorRef(&p.backColor, port->paletteFlag));
    SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    RECT box;
    EngineRectToGdiRect(&item->lineBounds, nullptr, &box);
    // Explicit advances keep the layout's widths exactly, whatever the device.
    static_assert(std::is_same_v<INT, int32_t>, "advances are passed as they are");
    const INT* dx = adv.data();
    const StyleRecord* companion = SmallCapsCompanion(w);
    if (drawn > 0 && companion) {
      // Runs of one case class; lower-case runs with the reduced companion font.
      if (opaque) ExtTextOut(dc, x, y, ETO_OPAQUE, &box, "", 0, nullptr);
      // The box has been filled once already. Drawing the pieces transparently keeps one from
      // painting over the edge of its neighbour.
      SetBkMode(dc, TRANSPARENT);
      int32_t at = x, i = 0;
      while (i < drawn) {
        // The original text decides the font: "Ab cD" is drawn in five pieces, A, b, blank, c and
        // D, with b and c in the companion's font although they are shown as capitals.
        bool lower = IsLower1252(original[static_cast<size_t>(i)]);
        int32_t j = i;
        while (j < drawn && IsLower1252(original[static_cast<size_t>(j)]) == lower) j++;
        HFONT f = DeviceFontHandle(g, lower ? companion->deviceFontSlot : p.deviceFontSlot);
        HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
        // Both fonts must share a baseline: with ascents of 12 and 9, the smaller letters start 3
        // units lower.
        int32_t dy = lower ? p.ascent - companion->ascent : 0;
        ExtTextOut(dc, at, y + dy, ETO_CLIPPED, &box, reinterpret_cast<const char*>(shown.data() + i), static_cast<UINT>(j - i), dx + i);
        if (old) SelectObject(dc, old);
        for (int32_t k = i; k < j; k++) at += adv[static_cast<size_t>(k)];
        i = j;
      }
    } else if (drawn > 0 && LettersPlacedOneByOne(doc, port)) {
      // Each letter where the layout measured it, so the caret and clicks,
      // reckoned from the same positions, find it there (see below).
      if (opaque) ExtTextOut(dc, x, y, ETO_OPAQUE, &box, "", 0, nullptr);
      SetBkMode(dc, TRANSPARENT);
      int32_t at = x;
      for (int32_t i = 0; i < drawn; i++) {
        ExtTextOut(dc, at, y, ETO_CLIPPED, &box, reinterpret_cast<const char*>(shown.data() + i), 1, dx + i);
        at += adv[static_cast<size_t>(i)];
      }
    } else if (drawn > 0)
      ExtTextOut(dc, x, y, (opaque ? ETO_OPAQUE : 0) | ETO_CLIPPED, &box, reinterpret_cast<const char*>(shown.data()), static_cast<UINT>(drawn),
                 dx);
    else if (opaque)
      ExtTextOut(dc, x, y, ETO_OPAQUE, &box, "", 0, nullptr);
    if (hyphenEnd) {
      const CharEntry* h = SpecialCharEntry(g, SPECIAL_HYPHEN);
      SetBkMode(dc, TRANSPARENT);
      // One byte is drawn even if the hyphen's length is 0, in step with hyphenWidth, which is
      // always taken from its first byte.
      TextOut(dc, ClampCoordinate(static_cast<int64_t>(x) + total), y, reinterpret_cast<const char*>(h->bytes), h->length ? h->length : 1);
    }
    // The context gets the page colour back, so the next drawing does not inherit this style's
    // background.
    if (opaque) SetBkColor(dc, EngineColorToColorRef(&doc->pageColor, port->paletteFlag));
  }
  ReleasePortDC(port);
  uint32_t kinds = StyleLineFlags(&p);
  if (kinds & 0x4) {
    // Word underline: only the runs of non-blank characters.
    int32_t at = x, i = 0;
    while (i < drawn) {
      while (i < drawn && shown[static_cast<size_t>(i)] == ' ') at += adv[static_cast<size_t>(i++)];
      int32_t from = at;
      while (i < drawn && shown[static_cast<size_t>(i)] != ' ') at += adv[static_cast<size_t>(i++)];
      if (at > from) DrawUnderline(doc, from, baseline, at - from, &p, kinds & ~0x4u);
    }
  } else if (kinds) {
    // Other lines span the whole item, including room given to tabs, and not just the drawn
    // letters.
    DrawUnderline(doc, item->lineBounds.left, baseline, item->lineBounds.right - item->lineBounds.left, &p, kinds);
  }
  if (p.styleItems[ITEM_BOX]) {
    EnginePort* bp = DrawPort(doc);
    HDC d2 = GetPortDC(bp);
    if (d2) {
      HPEN pen = CreatePen(PS_SOLID, 1, EngineColorToColorRef(&p.textColor, bp->paletteFlag));
      HGDIOBJ old = SelectObject(d2, pen);
      // Right and bottom are reduced by 1 to keep the box inside the item. LineTo leaves out its
      // end point, so the horizontal lines run to r + 1 and cover the corners.
      int32_t top = baseline - p.ascent, bottom = item->lineBounds.bottom - 1;
      int32_t l = item->lineBounds.left, r = item->lineBounds.right - 1;
      MoveToEx(d2, ClampCoordinate(l), ClampCoordinate(top), nullptr);
      LineTo(d2, ClampCoordinate(r + 1), ClampCoordinate(top));
      MoveToEx(d2, ClampCoordinate(l), ClampCoordinate(bottom), nullptr);
      LineTo(d2, ClampCoordinate(r + 1), ClampCoordinate(bottom));
      MoveToEx(d2, ClampCoordinate(l), ClampCoordinate(top), nullptr);
      LineTo(d2, ClampCoordinate(l), ClampCoordinate(bottom));
      MoveToEx(d2, ClampCoordinate(r), ClampCoordinate(top), nullptr);
      LineTo(d2, ClampCoordinate(r), ClampCoordinate(bottom));
      SelectObject(d2, old);
      DeleteObject(pen);
    }
    ReleasePortDC(bp);
  }
  if (p.styleItems[ITEM_HIDDEN] && !(doc->attributes & DOC_ATTR_HIDE_HIDDEN)) {
    EnginePort* pp = DrawPort(doc);
    HDC d2 = GetPortDC(pp);
    if (d2) {
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
      HGDIOBJ old = SelectObject(d2, pen);
      // Hidden text that is shown gets a grey line through it, a third of the item's height above
      // the baseline: 6 units for a height of 18.
      int32_t yy = baseline - (item->lineBounds.bottom - item->lineBounds.top) / 3;
      MoveToEx(d2, ClampCoordinate(item->lineBounds.left), ClampCoordinate(yy), nullptr);
      LineTo(d2, ClampCoordinate(item->lineBounds.right), ClampCoordinate(yy));
      SelectObject(d2, old);
      DeleteObject(pen);
    }
    ReleasePortDC(pp);
  }
  (void)drawMode;
}

// Fills the room of a tab with its leader character, as many as fit, set against the right edge. A
// tab without a leader draws nothing.
void DefaultDrawTabProc(TextDocRecord* doc, StyleWalker* w, const TabStop* tab, const EngineRect* item) {
  if (!tab || !tab->tabLeader) return;
  int32_t width = item->right - item->left;
  EnginePort* port = DrawPort(doc);
  HDC dc = GetPortDC(port);
  if (dc) {
    char leader = static_cast<char>(tab->tabLeader & 0xFF);
    char four[4] = {leader, leader, leader, leader};
    SIZE sz{};
    GetTextExtentPoint32(dc, four, 4, &sz);
    int32_t each = sz.cx / 4;
    // A leader of width 0 draws nothing (nothing to divide by).
    if (each > 0 && width > 0) {
      // The first guess is deliberately too high and is reduced until the measured string fits.
      // With a width of 100 and leaders of 7, it starts at 16 and stops at 14, which measure 98.
      int32_t n = width / each + 2;
      std::string s(static_cast<size_t>(n), leader);
      while (n > 0) {
        GetTextExtentPoint32(dc, s.c_str(), n, &sz);
        if (sz.cx <= width) break;
        n--;
      }
      if (n > 0) {
        SetBkMode(dc, TRANSPARENT);
        int32_t baseline = item->bottom;  // the caller passes the baseline as the bottom
        // sz still holds the width of the string that fitted, so the leaders end exactly at the
        // tab's right edge and unused room stays on the left.
        TextOut(dc, ClampCoordinate(item->right - sz.cx), ClampCoordinate(baseline - w->prepared.ascent), s.c_str(), n);
      }
    }
  }
  ReleasePortDC(port);
}

// Draws symbols for characters that have no visible shape. An item gets at most one end mark,
// tested in the order paragraph, line break, column, end of text, because they share the same
// place at its right edge.
void DefaultDrawInvisiblesProc(TextDocRecord* doc, StyleWalker* w, const TextBlock* block, const LineRecord* item, const uint8_t* text,
                               int32_t start, int32_t count, const int32_t* positions) {
  int32_t baseline = item->lineBounds.bottom - item->lineDescent;
  int32_t top = baseline - DefaultTextAscent(doc);
  int32_t endX = item->lineBounds.right;
  if (item->lineFlags & LINE_ENDS_PARA)
    DrawSpecialChar(doc, endX, top, SPECIAL_PARA_END);
  else if (item->lineFlags & LINE_ENDS_BREAK)
    DrawSpecialChar(doc, endX, top, SPECIAL_LINE_BREAK);
  else if (item->lineFlags & LINE_ENDS_COLUMN)
    DrawSpecialChar(doc, endX, top, SPECIAL_COLUMN_BREAK);
  else if (block->begin + start + count >= doc->textLength && (item->lineFlags & LINE_END))
    DrawSpecialChar(doc, endX, top, SPECIAL_TEXT_END);
  if (item->lineFlags & LINE_AFTER_TAB) DrawSpecialChar(doc, item->lineBounds.left, top, SPECIAL_TAB);
  // The blank symbol goes on every character the style calls a plain blank
  // (blank without the control class), so tabs and breaks never get it.
  if (SpecialCharEntry(doc->globals, SPECIAL_BLANK)->length && positions && w && w->curStyle) {
    const int32_t length = block->end - block->begin;
    // The loop also stops at the end of the block, since text holds no characters of this block
    // beyond it.
    for (int32_t i = 0; i < count && start + i < length; i++) {
      // The walker has to stand on the character, so that the class is asked of the style in force
      // there. It goes back to the start of the run after the loop.
      SetStyleWalkerOffset(w, block->begin + start + i);
      uint32_t cls = w->curStyle->styleHooks.CharInfoProc(doc, w, text, block->begin, 0, length, start + i, CI_BLANK | CI_CONTROL);
      if (cls == CI_BLANK) DrawSpecialChar(doc, item->lineBounds.left + positions[i], top, SPECIAL_BLANK);
    }
    SetStyleWalkerOffset(w, block->begin + start);
  }
  // The run's font is selected again, so drawing that follows does not depend on what the symbols
  // or the walk left behind.
  if (w && w->curStyle) SelectStyleFont(doc, &w->prepared);
}

// ---------------------------------------------------------------------------
// Small device queries

int32_t CountBreakChars(HDC dc, const uint8_t* text, int32_t count, uint8_t breakChar) {
  // A break character of 0 means the caller does not know it: the font selected in the context is
  // asked, and a blank is used if there is no context or no answer.
  if (!breakChar) {
    TEXTMETRIC tm{};
    breakChar = dc && GetTextMetrics(dc, &tm) && tm.tmBreakChar ? tm.tmBreakChar : ' ';
  }
  int32_t n = 0;
  for (int32_t i = 0; i < count; i++)
    if (text[i] == breakChar) n++;
  return n;
}

int32_t TextWidth(HDC dc, const uint8_t* text, int32_t count) {
  SIZE size{};
  // A missing context, an empty text and a failed measurement all give 0, so callers cannot tell
  // them apart.
  if (!dc || count <= 0 || !GetTextExtentPoint32(dc, reinterpret_cast<const char*>(text), count, &size)) return 0;
  return size.cx;
}

int32_t FontLanguageInfo(const FontRecord* font, HDC) {
  // The result is nonzero only for a font marked 0x2, face not found, whose auxFontLong1 also
  // fails the 0x100 test. The usual value 257 passes that test and gives 0.
  if ((font->auxFontLong1 & 0xFFFFF00) != 0x100 && (font->fontFlags & 0x2)) return 1024;
  return 0;  // Windows-1252 text needs no shaping or reordering by the device
}

// Every font uses the same single-byte code page, so no byte is ever part of
// a double-byte character.
int32_t DbcsCharKind(int32_t, const uint8_t*, int32_t, int32_t, int32_t) { return 0; }

// Nonzero when a style run starts exactly at position and its font differs from the previous run's
// in code page or language; a change of face or size alone does not count.
int FontChangesAt(StyleWalker* w, int32_t position) {
  if (!w->doc || position <= 0) return 0;
  StyleRun* run = w->styleRunBase;
  int32_t n = w->styleRunCount;
  // The first run has no predecessor to compare with, and the last entry is the closing one, not a
  // run, so both are left out.
  for (int32_t i = 1; i < n - 1; i++) {
    if (run[i].offset != position) continue;
    StyleRecord a = GetStyleRecord(w->doc, run[i - 1].index), b = GetStyleRecord(w->doc, run[i].index);
    FontRecord fa = GetFontRecord(w->doc, a.fontIndex < 0 ? 0 : a.fontIndex), fb = GetFontRecord(w->doc, b.fontIndex < 0 ? 0 : b.fontIndex);
    return fa.codePage != fb.codePage || fa.languageInfo != fb.languageInfo;
  }
  return 0;
}

// Counts how many characters from start share the class of the first one: classes A, A, B give 2.
// With nothing to look at it returns 0 and leaves outClass unset.
int32_t CharClassRun(TextDocRecord* doc, StyleWalker* w, const uint8_t* text, int32_t start, int32_t count, uint32_t* outClass) {
  if (count <= 0) return 0;
  // The walker is not moved, so all the characters are classed by the current style. It must
  // already stand on the run that holds them.
  auto cls = [&](int32_t i) { return w->curStyle->styleHooks.CharInfoProc(doc, w, text, 0, 0, start + count, i, 0x300000); };
  uint32_t first = cls(start);
  int32_t n = 1;
  while (n < count && cls(start + n) == first) n++;
  if (outClass) *outClass = first;
  return n;
}
