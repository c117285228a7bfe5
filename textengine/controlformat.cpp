// The character format family (0x2600 to 0x27FF): fonts through LOGFONT
// records, style items and their toggles, sizes, colours, baseline shift,
// the size adjustment and auxiliary value, and named styles; with WM_SETFONT.
// Every change is a value record and a mask record applied to the selection
// (formats.cpp); reading answers the first run's value where the selection
// agrees.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "textengine/control.h"
#include "textengine/document.h"
#include "textengine/formats.h"
#include "textengine/styles.h"

namespace {

// The vertical resolution is the low 16 bits of layoutResolution. A zero there falls back to 96,
// so callers can divide by the result.
int32_t VerticalDpi(TextControlState* st) {
  DocLock doc(st->doc);
  int32_t dpi = static_cast<int32_t>(doc->layoutResolution & 0xFFFF);
  return dpi > 0 ? dpi : 96;
}

// The result is 16.16 fixed point, rounded toward zero: 16 pixels at 96 dpi give 12 << 16. The
// product needs 64 bits, since 500 pixels already overflow 32 before the division.
Fixed PixelsToPoints(int32_t pixels, int32_t dpi) { return static_cast<Fixed>((static_cast<int64_t>(pixels) * 72 * 65536) / dpi); }
int32_t PointsToPixels(Fixed points, int32_t dpi) {
  // A stored size of zero stands for 12 points, so at 96 dpi it reads back as 16 pixels.
  if (points == 0) points = 12 << 16;
  // Adding half the divisor rounds to the nearest pixel, where PixelsToPoints truncates. A pixel
  // size turned into points therefore comes back as the same number.
  return static_cast<int32_t>((static_cast<int64_t>(points) * dpi + 72 * 32768) / (72 * 65536));
}

// Engine channels have 16 bits and COLORREF channels 8. Multiplying by 257 repeats the byte (0x80
// becomes 0x8080, 0xFF becomes 0xFFFF), so the shift by 8 here recovers exactly the value
// FromColorRef was given.
COLORREF ToColorRef(const EngineColor& c) { return RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }
EngineColor FromColorRef(COLORREF c) {
  return EngineColor{static_cast<uint16_t>(GetRValue(c) * 257), static_cast<uint16_t>(GetGValue(c) * 257),
                     static_cast<uint16_t>(GetBValue(c) * 257), 0};
}

// A set of pending changes: a field in values counts only where the same bytes of mask are set.
// Use Set and Item to write both together; a value written alone has no effect unless its mask was
// set earlier.
struct Masked {
  StyleRecord values{};
  StyleRecord mask{};
  Masked() {
    // Clearing the raw bytes covers padding and member defaults too. A stray nonzero byte in the
    // mask would mark a field that nobody meant to change.
    std::memset(static_cast<void*>(&values), 0, sizeof(values));
    std::memset(static_cast<void*>(&mask), 0, sizeof(mask));
  }
  // The value's type must match the field exactly, because the mask is filled over sizeof(T)
  // bytes. This is why callers cast to Fixed or int32_t first.
  template <typename T>
  void Set(T StyleRecord::*field, T value) {
    values.*field = value;
    std::memset(static_cast<void*>(&(mask.*field)), 0xFF, sizeof(T));
  }
  // Zero is a real value here: Item(i, 0) switches the item off, while an item never passed to
  // Item keeps what each run has.
  void Item(int i, int16_t value) {
    values.styleItems[i] = value;
    mask.styleItems[i] = -1;
  }
};

// A zero redraw applies the change with draw mode 0 and leaves the scroll bars and page count
// notice alone. The colour messages pass pageNotice as false.
int32_t Apply(HWND hwnd, TextControlState* st, const Masked& m, WPARAM redraw, bool pageNotice = true) {
  int32_t n = SetSelectionStyle(st->doc, nullptr, &m.values, &m.mask, redraw ? st->editDrawMode : 0);
  if (redraw) {
    UpdateScrollBars(hwnd, st, false);
    if (pageNotice) NotifyPageCount(st);
  }
  return n;
}

// The returned values are those of the first run alone. Pass agree to learn which fields hold for
// the whole selection; its fields are nonzero where the runs agree.
StyleRecord SelectionStyle(TextControlState* st, StyleRecord* agree = nullptr) {
  StyleRecord s, mask;
  GetSelectionStyle(st->doc, nullptr, &s, &mask);
  if (agree) *agree = mask;
  return s;
}

// The font of the selection's first run; whether every run has that face.
FontRecord SelectionFont(TextControlState* st, bool* oneFace) {
  StyleRecord first, mask;
  GetSelectionStyle(st->doc, nullptr, &first, &mask);
  DocLock doc(st->doc);
  FontRecord font = GetFontRecord(doc.get(), first.fontIndex);
  *oneFace = true;
  // One shared font index already proves one face, so the walk below is needed only when the
  // indexes differ.
  if (!MaskFieldSet(&mask, offsetof(StyleRecord, fontIndex), sizeof(int16_t))) {
    // Different font records: the faces may still agree.
    RangeList ranges = GetSelectionRanges(doc.get(), nullptr, false, false);
    // Each character position is looked up, so the cost grows with the length of the selection.
    // Empty ranges add nothing and leave oneFace true.
    for (auto [a, b] : ranges)
      for (int32_t at = a; at < b; at++) {
        FontRecord f = GetFontRecord(doc.get(), GetStyleRecord(doc.get(), RunIndexAt(doc->styleRuns, at)).fontIndex);
        if (!FontNamesEqual(&f, &font)) *oneFace = false;
      }
  }
  return font;
}

// Face names are stored with their length in byte 0 and the characters after it. A length of 5
// copies bytes 1 to 5 and puts the terminator at out[5]. Longer names are cut to size - 1, so size
// must be at least 1.
void FaceToString(const FontRecord& font, char* out, size_t size) {
  const uint8_t* name = (font.fontFlags & 0x1) && font.altFaceName[0] ? font.altFaceName : font.faceName;
  size_t n = std::min<size_t>(name[0], size - 1);
  std::memcpy(out, name + 1, n);
  out[n] = 0;
}

// The font and style a LOGFONT describes (the font is entered in the document).
void FromLogFont(TextControlState* st, const LOGFONTA& lf, Masked* m, int16_t* fontIndex) {
  DocLock doc(st->doc);
  // Font record 0 serves as the template: whatever the LOGFONT does not set below keeps that
  // record's value.
  FontRecord font = GetFontRecord(doc.get(), 0);
  // The extra zero byte ends the name even when lfFaceName fills all LF_FACESIZE bytes without a
  // terminator.
  char name[LF_FACESIZE + 1] = {};
  std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
  std::memset(font.faceName, 0, sizeof(font.faceName));
  std::memset(font.altFaceName, 0, sizeof(font.altFaceName));
  SetFontFaceName(&font, name);
  font.pitchAndFamily = lf.lfPitchAndFamily;
  // The order of these four slots is shared with RTM_GET_FONT, which reads them back into the same
  // LOGFONT fields. Change both together.
  font.deviceSettings[0][0] = lf.lfOutPrecision;
  font.deviceSettings[0][1] = lf.lfClipPrecision;
  font.deviceSettings[0][2] = lf.lfQuality;
  font.deviceSettings[0][3] = lf.lfCharSet;
  *fontIndex = static_cast<int16_t>(AddFontRecord(doc.get(), &font));
  // Sets the mask of all 32 items, so the font replaces the old styles rather than adding to them.
  // The direct writes to values below rely on these masks.
  for (int i = 0; i < 32; i++) m->Item(i, 0);
  // Only a weight of exactly FW_BOLD (700) sets the item; any other weight stores 0.
  m->values.styleItems[ITEM_BOLD] = lf.lfWeight == FW_BOLD ? 1 : 0;
  m->values.styleItems[ITEM_ITALIC] = lf.lfItalic ? 1 : 0;
  m->values.styleItems[ITEM_UNDERLINE] = lf.lfUnderline ? 1 : 0;
  m->values.styleItems[ITEM_STRIKEOUT] = lf.lfStrikeOut ? 1 : 0;
  int32_t dpi = static_cast<int32_t>(doc->layoutResolution & 0xFFFF);
  // The sign of lfHeight is dropped, so -16 and 16 both give 12 points at 96 dpi.
  m->Set(&StyleRecord::pointSize, PixelsToPoints(std::abs(lf.lfHeight), dpi > 0 ? dpi : 96));
}

// Starting from 0 ignores the negative ids that applied styles carry, and makes 1 the first id
// handed out. Zero stays free to mean no named style.
int16_t NextNamedId(TextDocRecord* doc) {
  int32_t high = 0;
  for (int32_t i = 0; i < GetMemRefSize(doc->styles); i++) high = std::max(high, GetStyleRecord(doc, i).namedStyleId);
  return static_cast<int16_t>(high + 1);
}

// 0x2613 and 0x2615: find, add or change a named style.
LRESULT DefineNamedStyle(TextControlState* st, int32_t id, Masked m, int16_t fontIndex, WPARAM) {
  DocLock doc(st->doc);
  TextDocRecord* d = doc.get();
  // Style record 0 supplies every field the mask leaves out.
  StyleRecord base = GetStyleRecord(d, 0);
  ApplyMaskedFields(&base, &m.values, &m.mask, offsetof(StyleRecord, styleHooks));
  base.fontIndex = fontIndex;
  base.useCount = 0;
  // A record matches when laying the requested fields over a copy changes nothing. Only the font,
  // style items, size and text colour are compared.
  auto same = [&](const StyleRecord& s) {
    StyleRecord probe = s;
    ApplyMaskedFields(&probe, &m.values, &m.mask, offsetof(StyleRecord, styleHooks));
    return probe.fontIndex == fontIndex && std::memcmp(&probe.styleItems, &s.styleItems, sizeof(s.styleItems)) == 0 &&
           probe.pointSize == s.pointSize && std::memcmp(&probe.textColor, &s.textColor, sizeof(EngineColor)) == 0;
  };
  // Id 0 means find or create: an equal named style is reused and its id returned, otherwise a new
  // record gets the next free id.
  if (id == 0) {
    for (int32_t i = 0; i < GetMemRefSize(d->styles); i++) {
      StyleRecord s = GetStyleRecord(d, i);
      if (s.namedStyleId > 0 && same(s)) return s.namedStyleId;
    }
    base.namedStyleId = NextNamedId(d);
    base.recordFlags = RECORD_KEEP_NAMED;
    AddStyleRecord(d, d, ATTACH_FORMAT, &base);
    d->changeCount++;
    return base.namedStyleId;
  }
  // With an id given, the style is redefined in place. The result is 0 whether or not the id was
  // found.
  for (int32_t i = 0; i < GetMemRefSize(d->styles); i++) {
    StyleRecord s = GetStyleRecord(d, i);
    if (s.namedStyleId != id) continue;
    // The look comes from base, but the id, flags, use count and hooks stay those of the existing
    // record, because it keeps its place in the table.
    StyleRecord changed = base;
    changed.namedStyleId = s.namedStyleId;
    changed.recordFlags = s.recordFlags;
    changed.useCount = s.useCount;
    changed.styleHooks = s.styleHooks;
    FontRecord changedFont = GetFontRecord(d, changed.fontIndex);
    changed.styleHooks.StyleInitProc(d, &changed, &changedFont);
    SetMemRefElement(d->styles, i, &changed);
    // Styles made by applying this named style take its new look in every
    // field where they still looked like it; fields changed since keep
    // their own value.
    for (int32_t j = 0; j < GetMemRefSize(d->styles); j++) {
      StyleRecord t = GetStyleRecord(d, j);
      if (t.namedStyleId != -id) continue;
      StyleRecord mask{};
      // s still holds the old definition although the table entry is already replaced, and the
      // comparison depends on that. If the old style was 12 point red, this one 12 point blue and
      // the new one 14 point green, this one becomes 14 point blue.
      CompareFormatFields(&t, &s, &mask, 0, true);
      if (!ApplyMaskedFields(&t, &changed, &mask, offsetof(StyleRecord, styleHooks))) continue;
      // Restores the negative id in case the masked copy touched it; without it the record would
      // lose its link to the named style.
      t.namedStyleId = -id;
      FontRecord font = GetFontRecord(d, t.fontIndex);
      t.styleHooks.StyleInitProc(d, &t, &font);
      SetMemRefElement(d->styles, j, &t);
    }
    d->changeCount++;
    InvalidateWholeText(d);
    break;
  }
  return 0;
}

}  // namespace

// Returns true when the message belongs to this family, with the answer in *result. That includes
// requests that do nothing, such as a null pointer, which answer 0. False leaves the message to
// the caller.
bool HandleFormatMessage(HWND hwnd, TextControlState* st, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case RTM_SET_FONT:
    case RTM_SET_FONT_FACE:
    case WM_SETFONT: {
      LOGFONTA lf{};
      if (msg == WM_SETFONT) {
        // WM_SETFONT carries a font handle, not a LOGFONT, so the description is fetched from GDI.
        // A null handle or a failed fetch leaves the text as it was.
        if (!wParam || !GetObjectA(reinterpret_cast<HGDIOBJ>(wParam), sizeof(lf), &lf)) return true;
      } else {
        if (!lParam) return true;
        lf = *reinterpret_cast<const LOGFONTA*>(lParam);
      }
      // The undo state has to be taken before Apply changes the selection.
      PrepareFormatUndo(st);
      Masked m;
      int16_t fontIndex = 0;
      FromLogFont(st, lf, &m, &fontIndex);
      // FromLogFont also filled in the style items and size. Starting afresh drops them, so only
      // the font index set next is applied and each run keeps its own size and styles.
      if (msg == RTM_SET_FONT_FACE) m = Masked();
      m.Set(&StyleRecord::fontIndex, fontIndex);
      // WM_SETFONT has its redraw flag in the low word of lParam; the engine's own messages have
      // it in wParam.
      Apply(hwnd, st, m, msg == WM_SETFONT ? LOWORD(lParam) : wParam);
      return true;
    }
    case RTM_GET_FONT:
    case RTM_GET_FONT_NAME: {
      if (!lParam) return true;
      bool oneFace = true;
      FontRecord font = SelectionFont(st, &oneFace);
      if (msg == RTM_GET_FONT_NAME) {
        // The caller's buffer must hold 64 bytes, as the message carries no size.
        FaceToString(font, reinterpret_cast<char*>(lParam), 64);
      } else {
        StyleRecord s = SelectionStyle(st);
        LOGFONTA* lf = reinterpret_cast<LOGFONTA*>(lParam);
        std::memset(lf, 0, sizeof(*lf));
        char name[64];
        FaceToString(font, name, sizeof(name));
        // As much of the face name as the structure holds, always ended.
        const size_t nameLength = strnlen(name, LF_FACESIZE - 1);
        std::memcpy(lf->lfFaceName, name, nameLength);
        lf->lfFaceName[nameLength] = '\0';
        lf->lfPitchAndFamily = static_cast<BYTE>(font.pitchAndFamily);
        lf->lfOutPrecision = static_cast<BYTE>(font.deviceSettings[0][0]);
        lf->lfClipPrecision = static_cast<BYTE>(font.deviceSettings[0][1]);
        lf->lfQuality = static_cast<BYTE>(font.deviceSettings[0][2]);
        lf->lfCharSet = static_cast<BYTE>(font.deviceSettings[0][3]);
        // A negative height in a LOGFONT means character height, so 12 points at 96 dpi is
        // reported as -16.
        lf->lfHeight = -PointsToPixels(s.pointSize, VerticalDpi(st));
        lf->lfWeight = s.styleItems[ITEM_BOLD] ? FW_BOLD : FW_NORMAL;
        lf->lfItalic = s.styleItems[ITEM_ITALIC] ? 1 : 0;
        lf->lfUnderline = s.styleItems[ITEM_UNDERLINE] ? 1 : 0;
        lf->lfStrikeOut = s.styleItems[ITEM_STRIKEOUT] ? 1 : 0;
      }
      *result = oneFace ? 1 : 0;
      return true;
    }
    case RTM_TOGGLE_STYLES: {
      PrepareFormatUndo(st);
      uint32_t bits = static_cast<uint32_t>(lParam);
      Masked m;
      // No bits means plain text: all 32 items are cleared, including the two that the toggling
      // branch skips.
      if (bits == 0) {
        for (int i = 0; i < 32; i++) m.Item(i, 0);
      } else {
        StyleRecord agree;
        StyleRecord current = SelectionStyle(st, &agree);
        for (int i = 0; i < 32; i++) {
          if (!(bits & (1u << i)) || i == ITEM_RELATIVE_SIZE || i == ITEM_NAMED_STYLE) continue;
          int16_t c = current.styleItems[i];
          // These items hold amounts, not just on or off. Without this step an amount of 3 would
          // invert to -4, which is nonzero, and the item could not be switched off; as -1 it
          // inverts to 0.
          if ((i == ITEM_SUPERSCRIPT || i == ITEM_SUBSCRIPT || i == ITEM_SMALL_CAPS) && c) c = -1;
          // Where the runs disagree, the item is switched on for the whole selection instead of
          // being inverted run by run.
          int16_t v = agree.styleItems[i] ? static_cast<int16_t>(c ^ -1) : static_cast<int16_t>(-1);
          if (v) {
            if (i == ITEM_SMALL_CAPS) v = 75;
            if (i == ITEM_SUPERSCRIPT || i == ITEM_SUBSCRIPT) v = 3;
          }
          m.Item(i, v);
        }
      }
      Apply(hwnd, st, m, wParam);
      return true;
    }
    case RTM_GET_STYLES: {
      StyleRecord agree;
      StyleRecord s = SelectionStyle(st, &agree);
      uint32_t bits = 0, agreeBits = 0;
      // Bit i stands for style item i, the same numbering RTM_TOGGLE_STYLES takes. The result
      // describes the first run, and the optional lParam receives the bits on which the runs
      // agree.
      for (int i = 0; i < 32; i++) {
        if (s.styleItems[i]) bits |= 1u << i;
        if (agree.styleItems[i]) agreeBits |= 1u << i;
      }
      if (lParam) *reinterpret_cast<uint32_t*>(lParam) = agreeBits;
      *result = static_cast<LRESULT>(bits);
      return true;
    }
    case RTM_SET_TEXT_SIZE: {
      PrepareFormatUndo(st);
      Masked m;
      // lParam is a size in pixels, not points.
      m.Set(&StyleRecord::pointSize, PixelsToPoints(static_cast<int32_t>(lParam), VerticalDpi(st)));
      Apply(hwnd, st, m, wParam);
      return true;
    }
    case RTM_GET_TEXT_SIZE: *result = PointsToPixels(SelectionStyle(st).pointSize, VerticalDpi(st)); return true;
    case RTM_SET_TEXT_COLOR:
    case RTM_SET_BACK_COLOR: {
      PrepareFormatUndo(st);
      Masked m;
      m.Set(msg == RTM_SET_TEXT_COLOR ? &StyleRecord::textColor : &StyleRecord::backColor, FromColorRef(static_cast<COLORREF>(lParam)));
      Apply(hwnd, st, m, wParam, false);
      return true;
    }
    case RTM_GET_TEXT_COLOR: *result = static_cast<LRESULT>(ToColorRef(SelectionStyle(st).textColor)); return true;
    case RTM_GET_BACK_COLOR: *result = static_cast<LRESULT>(ToColorRef(SelectionStyle(st).backColor)); return true;
    case RTM_SET_BASELINE_SHIFT: {
      PrepareFormatUndo(st);
      int32_t amount = static_cast<int32_t>(lParam);
      Masked m;
      // Both items are always written, one of them as zero, so a shift in one direction cancels an
      // earlier one in the other. An amount of -3 stores superscript 3 and subscript 0; 2 stores
      // subscript 2 and superscript 0. RTM_GET_BASELINE_SHIFT restores the sign.
      m.Item(ITEM_SUPERSCRIPT, static_cast<int16_t>(amount < 0 ? -amount : 0));
      m.Item(ITEM_SUBSCRIPT, static_cast<int16_t>(amount < 0 ? 0 : amount));
      Apply(hwnd, st, m, wParam);
      return true;
    }
    case RTM_GET_BASELINE_SHIFT: {
      StyleRecord s = SelectionStyle(st);
      *result = s.styleItems[ITEM_SUPERSCRIPT] ? -s.styleItems[ITEM_SUPERSCRIPT] : s.styleItems[ITEM_SUBSCRIPT];
      return true;
    }
    case RTM_SET_SIZE_ADJUST:
    case RTM_SET_STYLE_AUX: {
      PrepareFormatUndo(st);
      Masked m;
      m.Set(msg == RTM_SET_SIZE_ADJUST ? &StyleRecord::sizeAdjust : &StyleRecord::auxLong2, static_cast<int32_t>(lParam));
      Apply(hwnd, st, m, wParam);
      return true;
    }
    case RTM_GET_SIZE_ADJUST: *result = SelectionStyle(st).sizeAdjust; return true;
    case RTM_GET_STYLE_AUX: *result = SelectionStyle(st).auxLong2; return true;
    // Accepted without any effect, and answers 0.
    case RTM_FORMAT_RESERVED: return true;
    case RTM_DEFINE_STYLE_FROM_FONT:
    case RTM_DEFINE_STYLE: {
      if (!lParam) return true;
      Masked m;
      int16_t fontIndex = 0;
      if (msg == RTM_DEFINE_STYLE_FROM_FONT) {
        FromLogFont(st, *reinterpret_cast<const LOGFONTA*>(lParam), &m, &fontIndex);
      } else {
        const StyleDescription* sd = reinterpret_cast<const StyleDescription*>(lParam);
        DocLock doc(st->doc);
        FontRecord font = GetFontRecord(doc.get(), 0);
        std::memset(font.faceName, 0, sizeof(font.faceName));
        // faceName starts with its length byte. A length of 200 is cut to 63, so 64 bytes are
        // copied, and the next line replaces the copied length with 63.
        std::memcpy(font.faceName, sd->faceName, std::min<size_t>(64, 1u + std::min<uint8_t>(sd->faceName[0], 63)));
        font.faceName[0] = std::min<uint8_t>(sd->faceName[0], 63);
        fontIndex = static_cast<int16_t>(AddFontRecord(doc.get(), &font));
        for (int i = 0; i < 32; i++) m.Item(i, (sd->styleBits & (1u << i)) ? 1 : 0);
        // Must follow the loop, which has just stored a plain 0 or 1 in this item.
        m.Item(ITEM_RELATIVE_SIZE, static_cast<int16_t>(sd->relativeSize & 0xFFFF));
        // Whole points become 16.16 fixed point: 12 is stored as 786432.
        m.Set(&StyleRecord::pointSize, static_cast<Fixed>(sd->pointSize << 16));
        m.Set(&StyleRecord::textColor, EngineColor{sd->red, sd->green, sd->blue, 0});
      }
      *result = DefineNamedStyle(st, static_cast<int32_t>(wParam), m, fontIndex, wParam);
      return true;
    }
    case RTM_APPLY_NAMED_STYLE: {
      int32_t id = static_cast<int32_t>(lParam);
      StyleRecord named{};
      bool found = false;
      {
        DocLock doc(st->doc);
        for (int32_t i = 0; i < GetMemRefSize(doc->styles) && !found; i++) {
          named = GetStyleRecord(doc.get(), i);
          // Requiring a positive id keeps 0 from matching unnamed records and a negative id from
          // matching records made by applying a style. The loop stops at the match, so named holds
          // that record afterwards.
          found = id > 0 && named.namedStyleId == id;
        }
      }
      if (!found) return true;
      ChangeSelectionStyles(
          st->doc, nullptr,
          [&](StyleRecord* s) {
            // The whole style is replaced, but the use count belongs to the record being changed
            // and is kept.
            StyleRecord next = named;
            next.recordFlags = 0;
            next.useCount = s->useCount;
            // The negative id links the text to its named style, and DefineNamedStyle looks for it
            // when the definition changes. A positive id would make this record pass for the
            // definition itself.
            next.namedStyleId = -id;
            // Compares only the bytes before styleHooks, so a difference in the hooks alone does
            // not count as a change.
            bool changed = std::memcmp(&next, s, offsetof(StyleRecord, styleHooks)) != 0;
            *s = next;
            return changed;
          },
          wParam ? st->editDrawMode : 0);
      if (wParam) NotifyPageCount(st);
      return true;
    }
    default: return false;
  }
}
