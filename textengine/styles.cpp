// Style, paragraph and font tables, the run lists that map text offsets to
// them, named styles, clean-up of unused records and the style walker.
//
// Records are shared: an equal record is stored once and counted by its
// holders (runs, the insertion style, small-caps parents).
#include "textengine/styles.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <vector>

#include "textengine/defaults.h"

namespace {

// Matching compares raw bytes up to recordFlags, so the order of fields in the record matters:
// anything placed before recordFlags helps decide equality, and recordFlags and what follows it do
// not.
constexpr size_t STYLE_COMPARE_EXTENT = offsetof(StyleRecord, recordFlags);
constexpr size_t PAR_COMPARE_EXTENT = offsetof(ParagraphRecord, recordFlags);

// A negative font index means no font was chosen and reads as font 0.
int32_t FontIndexOf(const StyleRecord* s) { return s->fontIndex < 0 ? 0 : s->fontIndex; }

void DeleteRunAt(MemRef runs, int32_t i) { DeleteMemRefElements(runs, i, 1); }

}  // namespace

// ---------------------------------------------------------------------------
// Runs

StyleRun* FindRun(MemRef runs, int32_t offset, int32_t* indexOut) {
  // The list stays locked on return because the result points into it; the caller must unlock it.
  // Element 0 is read even for a very short list, so the list needs at least one entry.
  StyleRun* r = static_cast<StyleRun*>(LockMemRef(runs));
  int32_t n = GetMemRefSize(runs);
  int32_t last = n - 2;  // the sentinel is never the answer
  if (last < 0) last = 0;
  int32_t lo = 0, hi = last, found = 0;
  // Binary search for the last run that starts at or before offset. With real runs at 0, 5 and 9,
  // offset 7 tries run 1 (5 fits), then run 2 (9 is too far), and answers 1. Runs sharing an
  // offset give the later one, and an offset before the first run gives run 0.
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    if (r[mid].offset <= offset) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (indexOut) *indexOut = found;
  return &r[found];
}

StyleRun* FindStyleRun(TextDocRecord* doc, int32_t offset, int32_t* i) { return FindRun(doc->styleRuns, offset, i); }
StyleRun* FindParagraphRun(TextDocRecord* doc, int32_t offset, int32_t* i) { return FindRun(doc->paragraphRuns, offset, i); }

// The index is copied out before the unlock, since the run pointer may not be used afterwards.
int32_t RunIndexAt(MemRef runs, int32_t offset) {
  StyleRun* r = FindRun(runs, offset, nullptr);
  int32_t index = r->index;
  UnlockMemRef(runs);
  return index;
}

StyleRecord* LockStyleAt(TextDocRecord* doc, int32_t offset) {
  int32_t index = RunIndexAt(doc->styleRuns, offset);
  // A run without an index, or with one beyond the table, is shown with record 0 instead of
  // failing.
  if (index == RUN_NO_INDEX || index >= GetMemRefSize(doc->styles)) index = 0;
  return static_cast<StyleRecord*>(LockMemRefElement(doc->styles, index, true));
}

ParagraphRecord* LockParagraphAt(TextDocRecord* doc, int32_t offset) {
  int32_t index = RunIndexAt(doc->paragraphRuns, offset);
  if (index == RUN_NO_INDEX || index >= GetMemRefSize(doc->paragraphs)) index = 0;
  return static_cast<ParagraphRecord*>(LockMemRefElement(doc->paragraphs, index, true));
}

// On a match the style table stays locked and the caller must unlock it; without one it is
// unlocked here and the result is null. Id 0 means no named style. Stored copies that merely
// derive from a named style carry the negated id, so a positive id does not find them.
StyleRecord* LockNamedStyle(TextDocRecord* doc, int16_t id, int32_t* indexOut) {
  if (id == 0) return nullptr;
  int32_t want = id;
  StyleRecord* s = static_cast<StyleRecord*>(LockMemRef(doc->styles));
  int32_t n = GetMemRefSize(doc->styles);
  for (int32_t i = 0; i < n; i++) {
    if (s[i].namedStyleId == want) {
      if (indexOut) *indexOut = i;
      return &s[i];
    }
  }
  UnlockMemRef(doc->styles);
  return nullptr;
}

// Returns a copy, which stays valid when the table later grows or is compacted. An index out of
// range gives record 0, so the table must hold at least one record.
StyleRecord GetStyleRecord(TextDocRecord* doc, int32_t index) {
  StyleRecord s;
  if (index < 0 || index >= GetMemRefSize(doc->styles)) index = 0;
  GetMemRefElement(doc->styles, index, &s);
  return s;
}
ParagraphRecord GetParagraphRecord(TextDocRecord* doc, int32_t index) {
  ParagraphRecord p;
  if (index < 0 || index >= GetMemRefSize(doc->paragraphs)) index = 0;
  GetMemRefElement(doc->paragraphs, index, &p);
  return p;
}
FontRecord GetFontRecord(TextDocRecord* doc, int32_t index) {
  FontRecord f;
  if (index < 0 || index >= GetMemRefSize(doc->fonts)) index = 0;
  GetMemRefElement(doc->fonts, index, &f);
  return f;
}

// ---------------------------------------------------------------------------
// Adding records

int32_t FindEqualRecord(MemRef table, void* record, int32_t first, size_t extent, size_t namedIdOffset, size_t recordFlagsOffset) {
  // The caller's record may be changed here, not just read. The fields are reached by byte offset
  // because styles and paragraph formats share this search.
  uint8_t* rec = static_cast<uint8_t*>(record);
  int32_t named;
  uint32_t flags;
  std::memcpy(&named, rec + namedIdOffset, 4);
  std::memcpy(&flags, rec + recordFlagsOffset, 4);
  // A positive id is kept only when RECORD_KEEP_NAMED asks for it. Otherwise 5 becomes -5, the
  // same form in which the append step stores such a record, so that a later equal record can
  // match it.
  if (named > 0 && !(flags & RECORD_KEEP_NAMED)) {
    named = -named;
    std::memcpy(rec + namedIdOffset, &named, 4);
  }
  MemLock lock(table);
  const uint8_t* base = lock.as<uint8_t>();
  uint32_t es = GetMemRefElementSize(table);
  int32_t n = GetMemRefSize(table);
  // The result is the index plus one, which leaves 0 free to mean not found; callers subtract one.
  for (int32_t i = first < 0 ? 0 : first; i < n; i++)
    if (std::memcmp(base + static_cast<size_t>(i) * es, rec, extent) == 0) return i + 1;
  return 0;
}

// Names come in two forms: zero-terminated, read up to 64 bytes, or with the length in the first
// byte, held to 63. A length byte of 200 therefore counts as 63 and keeps the reads bounded.
int32_t FontNameLength(const uint8_t* name, bool zeroTerminated) {
  if (zeroTerminated) {
    int32_t n = 0;
    while (n < 64 && name[n]) n++;
    return n;
  }
  return name[0] > 63 ? 63 : name[0];
}

static const uint8_t* FontNameChars(const uint8_t* name, bool zeroTerminated) { return zeroTerminated ? name : name + 1; }

// Only the characters are compared, so a zero-terminated name equals a length-prefixed one with
// the same bytes. Case matters.
static bool NamesEqual(const uint8_t* a, bool az, const uint8_t* b, bool bz) {
  int32_t la = FontNameLength(a, az), lb = FontNameLength(b, bz);
  return la == lb && std::memcmp(FontNameChars(a, az), FontNameChars(b, bz), static_cast<size_t>(la)) == 0;
}

// Bit 0x1 of fontFlags tells the form of faceName and bit 0x40 that of altFaceName. Both names
// must match.
int FontNamesEqual(const FontRecord* a, const FontRecord* b) {
  return NamesEqual(a->faceName, a->fontFlags & 0x1, b->faceName, b->fontFlags & 0x1) &&
         NamesEqual(a->altFaceName, a->fontFlags & 0x40, b->altFaceName, b->fontFlags & 0x40);
}

void SetFontFaceName(FontRecord* font, const char* name) {
  std::memset(font->faceName, 0, sizeof(font->faceName));
  size_t n = std::strlen(name);
  // Longer names are cut to 62 bytes, so the length byte and the characters take at most 63.
  if (n > 62) n = 62;
  font->faceName[0] = static_cast<uint8_t>(n);
  std::memcpy(font->faceName + 1, name, n);
  // The flag must be cleared along with storing the length byte, or FontNameLength would read that
  // byte as the first character.
  font->fontFlags &= static_cast<uint16_t>(~0x1);
}

int32_t AddFontRecord(TextDocRecord* doc, FontRecord* font) {
  // The hook runs first because it may alter the font; the name test and the search then see the
  // final record.
  doc->docHooks.FontInitProc(doc, font);
  // A font with neither name cannot be matched later, so it is refused with -1 and callers must
  // choose a fallback.
  if (FontNameLength(font->faceName, font->fontFlags & 0x1) == 0 && FontNameLength(font->altFaceName, font->fontFlags & 0x40) == 0)
    return -1;
  {
    // The lock is confined to this block so that it is released before the table is resized below.
    MemLock lock(doc->fonts);
    const FontRecord* f = lock.as<FontRecord>();
    int32_t n = GetMemRefSize(doc->fonts);
    for (int32_t i = 0; i < n; i++)
      if (FontNamesEqual(&f[i], font)) return i;
  }
  FontRecord copy = *font;
  int32_t index = GetMemRefSize(doc->fonts);
  SetMemRefSize(doc->fonts, index + 1);
  SetMemRefElement(doc->fonts, index, &copy);
  return index;
}

// Stores the record without looking for an equal one; that is the caller's part. The attach hook
// works on the stored record in place, so what it changes there is kept.
static int32_t AppendStyleRecord(TextDocRecord* doc, TextDocRecord* source, int32_t verb, StyleRecord* style) {
  int32_t index = GetMemRefSize(doc->styles);
  SetMemRefSize(doc->styles, index + 1);
  StyleRecord copy = *style;
  // A new record starts without holders, whatever count the source carried. Whoever refers to it
  // must add a use, or CleanUpFormats may remove it.
  copy.useCount = 0;
  SetMemRefElement(doc->styles, index, &copy);
  {
    MemLock lock(doc->styles);
    StyleRecord* rec = lock.as<StyleRecord>() + index;
    rec->styleHooks.StyleAttachProc(verb, source, doc, verb, doc->styles, rec);
    // A record kept as a named style gets a use of its own, so clean-up spares it even when no run
    // refers to it. Other records have a positive id negated, so LockNamedStyle does not take them
    // for the named style itself.
    if (rec->recordFlags & RECORD_KEEP_NAMED)
      rec->useCount++;
    else if (rec->namedStyleId > 0)
      rec->namedStyleId = -rec->namedStyleId;
    // The flags only steer this one addition and are cleared once they have been acted on.
    rec->recordFlags = 0;
  }
  return index;
}

int32_t AddStyleRecord(TextDocRecord* doc, TextDocRecord* source, int32_t verb, StyleRecord* style) {
  // The hooks must be filled in before the init call below, which goes through them. The caller's
  // record is changed by this and by the steps that follow.
  if (!style->styleHooks.StyleInitProc) style->styleHooks = doc->globals->defaultStyle.styleHooks;
  FontRecord font = GetFontRecord(doc, FontIndexOf(style));
  // The init hook runs before the search, so records are compared in the form in which they would
  // be stored.
  style->styleHooks.StyleInitProc(doc, style, &font);
  int32_t found = FindEqualRecord(doc->styles, style, 0, STYLE_COMPARE_EXTENT, offsetof(StyleRecord, namedStyleId),
                                  offsetof(StyleRecord, recordFlags));
  if (found) return found - 1;
  // Small caps need a second, smaller style. It is appended before its parent so that the parent
  // can be stored with the companion's index already in scaledStyleIndex.
  if (style->styleItems[ITEM_SMALL_CAPS]) {
    StyleRecord companion = *style;
    companion.styleItems[ITEM_CAPS] = companion.styleItems[ITEM_LOWER] = companion.styleItems[ITEM_SMALL_CAPS] = 0;
    // An item value of -1 means simply on and takes 75 percent; another non-zero value is the
    // percentage itself.
    int32_t percent = style->styleItems[ITEM_SMALL_CAPS] == -1 ? 75 : style->styleItems[ITEM_SMALL_CAPS];
    int32_t whole = FixedWhole(style->pointSize ? style->pointSize : 0xC0000);
    // Sizes are 16.16 fixed point and a size of 0 counts as 12. At 75 percent, 12 gives 900 / 100
    // = 9, while 11 gives 825 / 100 = 8 because the division drops the fraction.
    companion.pointSize = (whole * percent / 100) << 16;
    companion.recordFlags = 0;
    companion.scaledStyleIndex = 0;
    companion.styleHooks.StyleInitProc(doc, &companion, &font);
    style->scaledStyleIndex = AppendStyleRecord(doc, source, verb, &companion);
  }
  return AppendStyleRecord(doc, source, verb, style);
}

int32_t AddParagraphRecord(TextDocRecord* doc, TextDocRecord* source, int32_t verb, ParagraphRecord* par) {
  if (!par->paragraphHooks.ParLineProc) par->paragraphHooks = doc->globals->defaultParagraph.paragraphHooks;
  // The tab count is limited before the search, so the record compares in its stored form.
  if (par->tabCount > MAX_TAB_STOPS) par->tabCount = MAX_TAB_STOPS;
  int32_t found = FindEqualRecord(doc->paragraphs, par, 0, PAR_COMPARE_EXTENT, offsetof(ParagraphRecord, namedParagraphId),
                                  offsetof(ParagraphRecord, recordFlags));
  if (found) return found - 1;
  int32_t index = GetMemRefSize(doc->paragraphs);
  ParagraphRecord copy = *par;
  copy.useCount = 0;
  // The left indent is corrected first because the limit on the first line depends on it. With a
  // left indent of 20, a first line indent of -30 becomes -20, so the line starts at the margin
  // and not beyond it.
  if (copy.leftIndent < 0) copy.leftIndent = 0;
  if (copy.rightIndent < 0) copy.rightIndent = 0;
  if (copy.firstLineIndent < -copy.leftIndent) copy.firstLineIndent = -copy.leftIndent;
  SetMemRefSize(doc->paragraphs, index + 1);
  SetMemRefElement(doc->paragraphs, index, &copy);
  MemLock lock(doc->paragraphs);
  ParagraphRecord* rec = lock.as<ParagraphRecord>() + index;
  rec->paragraphHooks.ParAttachProc(verb, source, doc, doc->paragraphs, rec);
  // As with styles, a kept named format holds one use of its own, and another gets a negated id.
  if (rec->recordFlags & RECORD_KEEP_NAMED)
    rec->useCount++;
  else if (rec->namedParagraphId > 0)
    rec->namedParagraphId = -rec->namedParagraphId;
  rec->recordFlags = 0;
  return index;
}

// Adds or, with a negative delta, takes off uses. An index outside the table is ignored, so
// callers may pass a run's index unchecked.
void AddStyleUse(TextDocRecord* doc, int32_t index, int32_t delta) {
  if (index < 0 || index >= GetMemRefSize(doc->styles)) return;
  MemLock lock(doc->styles);
  StyleRecord* s = lock.as<StyleRecord>();
  s[index].useCount += delta;
  int32_t companion = s[index].scaledStyleIndex;
  // The small-caps companion is counted together with its parent, otherwise clean-up could remove
  // it while the parent still points to it. Index 0 means no companion, and a record naming itself
  // must not be counted twice.
  if (s[index].styleItems[ITEM_SMALL_CAPS] && companion > 0 && companion < GetMemRefSize(doc->styles) && companion != index)
    s[companion].useCount += delta;
}

void AddParagraphUse(TextDocRecord* doc, int32_t index, int32_t delta) {
  if (index < 0 || index >= GetMemRefSize(doc->paragraphs)) return;
  MemLock lock(doc->paragraphs);
  lock.as<ParagraphRecord>()[index].useCount += delta;
}

void GetRunIndexesAt(TextDocRecord* doc, int32_t offset, int32_t* styleIndex, int32_t* parIndex, bool addReference) {
  int32_t s = RunIndexAt(doc->styleRuns, offset);
  int32_t p = RunIndexAt(doc->paragraphRuns, offset);
  if (styleIndex) *styleIndex = s;
  if (parIndex) *parIndex = p;
  // The added uses belong to the caller, who can pass them on to runs through SetRunIndexesAt.
  if (addReference) {
    AddStyleUse(doc, s, 1);
    AddParagraphUse(doc, p, 1);
  }
}

// Use counts are not touched here; the caller must see that the new run's use is accounted for.
static void InsertRunAfter(MemRef runs, int32_t after, int32_t offset, int32_t index) {
  StyleRun* r = static_cast<StyleRun*>(InsertMemRefElements(runs, after + 1, 1));
  r->offset = offset;
  r->index = static_cast<uint16_t>(index);
  r->spare = 0;
  UnlockMemRef(runs);
}

// The caller must already hold one use of each record passed in. That use goes over to the run, so
// only the replaced record is counted down here. A negative index leaves that kind of format
// alone.
void SetRunIndexesAt(TextDocRecord* doc, int32_t styleIndex, int32_t parIndex, int32_t offset) {
  if (styleIndex >= 0) {
    if (offset < doc->textLength) {
      int32_t i;
      StyleRun* r = FindStyleRun(doc, offset, &i);
      // A run that starts at the offset is given the new index; otherwise a new run splits the one
      // found. With runs at 0 and 10, setting a style at 4 adds a run at 4 that covers 4 to 10,
      // and the text from 10 on keeps its style.
      bool exact = r->offset == offset;
      int32_t old = r->index;
      if (exact) r->index = static_cast<uint16_t>(styleIndex);
      UnlockMemRef(doc->styleRuns);
      if (exact)
        AddStyleUse(doc, old, -1);
      else
        InsertRunAfter(doc->styleRuns, i, offset, styleIndex);
    } else {
      // No run is made at or past the end of the text, so the use handed over by the caller is
      // given back.
      AddStyleUse(doc, styleIndex, -1);
    }
  }
  if (parIndex >= 0) {
    // Paragraph formats cover whole paragraphs, so the scan hook turns the offset into the start
    // and end that are used below.
    int32_t range[2] = {offset, offset};
    doc->docHooks.TextScanProc(doc, range);
    int32_t i;
    StyleRun* r = FindParagraphRun(doc, range[1], &i);
    int32_t runStart = r->offset;
    UnlockMemRef(doc->paragraphRuns);
    // The end is split off before the start is changed, while the old index can still be read
    // there. With one run at 0 and a paragraph from 10 to 20 in longer text, a run at 20 with the
    // old index comes first, then one at 10 with the new index.
    if (range[1] < doc->textLength && runStart != range[1]) {
      // The text after the paragraph keeps the format it had.
      InsertRunAfter(doc->paragraphRuns, i, range[1], RunIndexAt(doc->paragraphRuns, range[1]));
      // The split leaves two runs on the old record, so it gains a use.
      AddParagraphUse(doc, RunIndexAt(doc->paragraphRuns, range[1]), 1);
    }
    int32_t j;
    // The run is looked up again because the insertion above may have moved the list.
    StyleRun* s = FindParagraphRun(doc, range[0], &j);
    bool exact = s->offset == range[0];
    int32_t old = s->index;
    if (exact) s->index = static_cast<uint16_t>(parIndex);
    UnlockMemRef(doc->paragraphRuns);
    if (exact)
      AddParagraphUse(doc, old, -1);
    else
      InsertRunAfter(doc->paragraphRuns, j, range[0], parIndex);
  }
}

// ---------------------------------------------------------------------------
// Named styles and the insertion style

void ResolveNamedStyle(TextDocRecord* doc, const StyleRecord* style, StyleRecord* out, FontRecord* fontOut) {
  // All work is done on a copy and out is written last, so style and out may be the same record.
  StyleRecord copy = *style;
  int32_t namedIndex;
  StyleRecord* named = LockNamedStyle(doc, style->styleItems[ITEM_NAMED_STYLE], &namedIndex);
  if (named) {
    if (named->fontIndex != -1) copy.fontIndex = named->fontIndex;
    for (int i = 0; i < 32; i++) {
      if (i == ITEM_NAMED_STYLE) continue;
      // In a named style, 0 leaves the item as it is, -1 flips it and another value replaces it.
      // Flipping turns 0 into -1 and -1 into 0, so italic text inside an italic named style
      // becomes upright.
      int16_t v = named->styleItems[i];
      if (v == -1)
        copy.styleItems[i] = static_cast<int16_t>(~copy.styleItems[i]);
      else if (v != 0)
        copy.styleItems[i] = v;
    }
    // Zero means not set for these fields, so a named style cannot force one of them to zero. The
    // same holds for a colour whose three parts are all zero.
    if (named->pointSize) copy.pointSize = named->pointSize;
    if (named->widthScale) copy.widthScale = named->widthScale;
    if (named->ascentAdjust) copy.ascentAdjust = named->ascentAdjust;
    if (named->descentAdjust) copy.descentAdjust = named->descentAdjust;
    if (named->auxLong2) copy.auxLong2 = named->auxLong2;
    if (named->sizeAdjust) copy.sizeAdjust = named->sizeAdjust;
    if (named->textColor.red || named->textColor.green || named->textColor.blue) copy.textColor = named->textColor;
    if (named->backColor.red || named->backColor.green || named->backColor.blue) copy.backColor = named->backColor;
    UnlockMemRef(doc->styles);
  }
  // The reference is dropped once applied; resolving the result again would flip the -1 items
  // back.
  copy.styleItems[ITEM_NAMED_STYLE] = 0;
  // The old companion was scaled for the unmerged style and does not fit the result.
  copy.scaledStyleIndex = 0;
  if (copy.fontIndex == -1) copy.fontIndex = 0;
  FontRecord font = GetFontRecord(doc, copy.fontIndex);
  if (copy.styleHooks.StyleInitProc) copy.styleHooks.StyleInitProc(doc, &copy, &font);
  *out = copy;
  if (fontOut) *fontOut = font;
}

bool IsHiddenStyle(const TextDocRecord* doc, const StyleRecord* style) {
  return (doc->attributes & DOC_ATTR_HIDE_HIDDEN) && style->styleItems[ITEM_HIDDEN] != 0;
}

// Takes the hidden item off the copy so that newly typed text stays visible. The result tells
// whether the copy was changed, the sense in which UpdateInsertionStyle reads its hook.
int32_t DefaultInsertionFilter(TextDocRecord* doc, StyleRecord* copy, int32_t) {
  if ((doc->attributes & DOC_ATTR_HIDE_HIDDEN) && copy->styleItems[ITEM_HIDDEN]) {
    copy->styleItems[ITEM_HIDDEN] = 0;
    return 1;
  }
  return 0;
}

void UpdateInsertionStyle(TextDocRecord* doc) {
  // Only a plain caret takes its style from the text around it.
  if (doc->selectionCount != 0) return;
  doc->insertStyleChosen = 0;
  SelectionPoint caret;
  GetMemRefElement(doc->selection, 0, &caret);
  int32_t at = caret.offset;
  if (at < 0) at = 0;
  if (at > doc->textLength) at = doc->textLength;
  int32_t lookAt = at;
  // Typing normally continues the style of the character before the caret: a caret at 5 looks at
  // offset 4. When the scan hook returns non-zero, or at the start of the text, the caret's own
  // offset is used.
  if (at > 0 && !doc->docHooks.TextScanProc(doc, nullptr)) lookAt = at - 1;
  int32_t index = RunIndexAt(doc->styleRuns, lookAt);
  if (index == RUN_NO_INDEX) index = 0;
  StyleRecord copy = GetStyleRecord(doc, index);
  // The hook gets a copy because the stored record is shared with runs. Only when it reports a
  // change is the copy initialised again and added as a record.
  if (copy.styleHooks.InsertStyleProc && copy.styleHooks.InsertStyleProc(doc, &copy, at)) {
    FontRecord font = GetFontRecord(doc, FontIndexOf(&copy));
    copy.styleHooks.StyleInitProc(doc, &copy, &font);
    index = AddStyleRecord(doc, doc, ATTACH_INSERTION, &copy);
  }
  // No use is counted for the insertion style; CleanUpFormats checks this index separately.
  doc->insertStyleIndex = static_cast<uint16_t>(index);
}

void SetInsertionFormat(TextDocRecord* doc, const StyleRecord* style, const FontRecord* font) {
  // Without a style the present insertion style is the base, so a font alone can be changed.
  StyleRecord copy = style ? *style : GetStyleRecord(doc, doc->insertStyleIndex);
  if (font) {
    FontRecord f = *font;
    int32_t fi = AddFontRecord(doc, &f);
    copy.fontIndex = static_cast<int16_t>(fi < 0 ? 0 : fi);
  }
  doc->insertStyleIndex = static_cast<uint16_t>(AddStyleRecord(doc, doc, ATTACH_INSERTION, &copy));
}

// Overwrites the whole record, hooks included. With 0xFF every signed integer field reads as -1.
void FillStyleMask(StyleRecord* style, uint8_t byte) { std::memset(static_cast<void*>(style), byte, sizeof(*style)); }

// ---------------------------------------------------------------------------
// Clean-up

static void MergeRuns(TextDocRecord* doc, MemRef runs, bool styles) {
  auto release = [&](int32_t index) {
    if (styles)
      AddStyleUse(doc, index, -1);
    else
      AddParagraphUse(doc, index, -1);
  };
  // Empty runs and runs repeating their predecessor's index go.
  for (;;) {
    // Each pass removes one run and scans again, because a deletion shifts the entries and can
    // make two runs with the same index neighbours.
    int32_t n = GetMemRefSize(runs);
    int32_t victim = -1;
    {
      MemLock lock(runs);
      StyleRun* r = lock.as<StyleRun>();
      for (int32_t i = 0; i < n - 1; i++) {
        // The later of two runs at one offset stays. In 0, 5, 5 the first 5 covers no text and is
        // removed. The closing entry is left out of the comparison.
        bool empty = i + 1 < n - 1 && r[i].offset >= r[i + 1].offset;
        bool repeat = i > 0 && r[i].index == r[i - 1].index;
        bool noText = i > 0 && doc->textLength == 0;
        if (empty || repeat || noText) {
          victim = i;
          break;
        }
      }
    }
    // One run and the closing entry must remain, even for empty text.
    if (victim < 0 || n <= 2) break;
    StyleRun gone;
    GetMemRefElement(runs, victim, &gone);
    release(gone.index);
    DeleteRunAt(runs, victim);
  }
  // Runs starting at or past the end of the text (other than the first) go.
  for (;;) {
    int32_t n = GetMemRefSize(runs);
    if (n < 3) break;
    StyleRun r;
    GetMemRefElement(runs, n - 2, &r);
    // Works from the back. In a text of length 10 a run at 10 is dropped, while the run at 0 stays
    // even if the text is empty.
    if (r.offset != 0 && r.offset >= doc->textLength) {
      release(r.index);
      DeleteRunAt(runs, n - 2);
    } else {
      break;
    }
  }
  int32_t n = GetMemRefSize(runs);
  StyleRun closing, lastRun;
  GetMemRefElement(runs, n - 1, &closing);
  GetMemRefElement(runs, n - 2, &lastRun);
  // The closing entry holds a use like a run does, so changing its index moves that use too.
  if (closing.index != lastRun.index) {
    // The closing entry follows the last run, its use with it.
    release(closing.index);
    if (styles)
      AddStyleUse(doc, lastRun.index, 1);
    else
      AddParagraphUse(doc, lastRun.index, 1);
  }
  MemLock lock(runs);
  StyleRun* r = lock.as<StyleRun>();
  // The first run may have been removed above, so its successor is pulled back to cover the text
  // from the start.
  r[0].offset = 0;
  r[n - 1].index = r[n - 2].index;
  // The closing offset must lie past the text, since StyleWalkerNextRun stops only there. For
  // length 10 a closing offset of 10 becomes 12.
  if (r[n - 1].offset <= doc->textLength) r[n - 1].offset = doc->textLength + 2;
}

// Maps an old record index to its index once the records marked in `gone` are removed: the
// count of removed records below it is taken off. An index past the end is held to the last record.
class IndexRemap {
 public:
  explicit IndexRemap(const std::vector<bool>& gone) : below_(gone.size() + 1, 0) {
    // below_[i] counts the removed records before i. If only record 1 of three is removed the
    // counts are 0, 0, 1, 1, so index 2 becomes 1. A removed index maps to the next record that
    // was kept.
    for (size_t i = 0; i < gone.size(); i++) below_[i + 1] = below_[i] + (gone[i] ? 1 : 0);
  }
  int32_t operator()(int32_t index) const {
    // Negative values stand for no record and pass through unchanged.
    if (index < 0) return index;
    size_t at = std::min(static_cast<size_t>(index), below_.size() - 1);
    return index - below_[at];
  }

 private:
  std::vector<int32_t> below_;
};

static void RenumberRuns(MemRef runs, const IndexRemap& remap, int32_t newCount) {
  MemLock lock(runs);
  StyleRun* r = lock.as<StyleRun>();
  int32_t n = GetMemRefSize(runs);
  for (int32_t i = 0; i < n; i++) {
    if (r[i].index == RUN_NO_INDEX) continue;
    int32_t index = remap(r[i].index);
    // An index that pointed at removed records at the end of the table would land just past the
    // new end, so it is held to the last record.
    if (index >= newCount) index = newCount - 1;
    r[i].index = static_cast<uint16_t>(index);
  }
}

// Removes the records marked in `gone` in one pass, keeping the order of the rest.
static void RemoveMarked(MemRef records, const std::vector<bool>& gone, size_t recordSize) {
  int32_t n = GetMemRefSize(records);
  int32_t kept = 0;
  {
    MemLock lock(records);
    auto* base = lock.as<uint8_t>();
    for (int32_t i = 0; i < n; i++) {
      if (gone[static_cast<size_t>(i)]) continue;
      // Records only move down, since kept never exceeds i, so no record is overwritten before it
      // has been handled.
      if (kept != i) std::memmove(base + kept * recordSize, base + i * recordSize, recordSize);
      kept++;
    }
  }
  if (kept < n) DeleteMemRefElements(records, kept, n - kept);
}

// Unused records are found from the last one down, as long as more than one record remains; their
// detach hooks run in that order, then all are removed and every index renumbered at once, so a
// document with very many unused records is cleaned in time proportional to its size.
void CleanUpFormats(TextDocRecord* doc, uint32_t kinds) {
  bool keepUnused = (doc->stateFlags & DOC_STATE_KEEP_UNUSED) != 0;
  if (kinds & FORMAT_STYLES) {
    // Runs are merged first because that gives up uses, and records held only by redundant runs
    // then count as unused below.
    MergeRuns(doc, doc->styleRuns, true);
    int32_t count = GetMemRefSize(doc->styles);
    if (!keepUnused && count > 1) {
      std::vector<bool> gone(static_cast<size_t>(count), false);
      int32_t left = count;
      // Going down from the end while more than one is left means that record 0 survives when
      // nothing is in use.
      for (int32_t i = count - 1; i >= 0 && left > 1; i--) {
        StyleRecord s = GetStyleRecord(doc, i);
        // The insertion style carries no use of its own, so it is spared by its index.
        if (s.useCount != 0 || i == doc->insertStyleIndex) continue;
        MemLock lock(doc->styles);
        StyleRecord* rec = lock.as<StyleRecord>() + i;
        // The hook sees the record at its old index, before anything has been moved.
        rec->styleHooks.StyleDetachProc(doc, doc->globals, DETACH_UNUSED, doc->styles, rec);
        gone[static_cast<size_t>(i)] = true;
        left--;
      }
      if (left < count) {
        IndexRemap remap(gone);
        RemoveMarked(doc->styles, gone, sizeof(StyleRecord));
        RenumberRuns(doc->styleRuns, remap, left);
        MemLock lock(doc->styles);
        StyleRecord* all = lock.as<StyleRecord>();
        // Every stored index has to follow the move: the runs, the small-caps links, and the
        // insertion and base styles. A link of 0 stays 0, because no record lies below it.
        for (int32_t k = 0; k < left; k++) all[k].scaledStyleIndex = static_cast<decltype(all[k].scaledStyleIndex)>(remap(all[k].scaledStyleIndex));
        doc->insertStyleIndex = static_cast<decltype(doc->insertStyleIndex)>(remap(doc->insertStyleIndex));
        doc->baseStyleIndex = static_cast<decltype(doc->baseStyleIndex)>(remap(doc->baseStyleIndex));
      }
    }
    CompactMemRef(doc->styles);
  }
  if (kinds & FORMAT_PARAGRAPHS) {
    MergeRuns(doc, doc->paragraphRuns, false);
    int32_t count = GetMemRefSize(doc->paragraphs);
    if (!keepUnused && count > 1) {
      std::vector<bool> gone(static_cast<size_t>(count), false);
      int32_t left = count;
      for (int32_t i = count - 1; i >= 0 && left > 1; i--) {
        ParagraphRecord p = GetParagraphRecord(doc, i);
        if (p.useCount != 0) continue;
        MemLock lock(doc->paragraphs);
        ParagraphRecord* rec = lock.as<ParagraphRecord>() + i;
        rec->paragraphHooks.ParDetachProc(doc, DETACH_UNUSED, doc->paragraphs, rec);
        gone[static_cast<size_t>(i)] = true;
        left--;
      }
      if (left < count) {
        RemoveMarked(doc->paragraphs, gone, sizeof(ParagraphRecord));
        // Paragraph formats have no companions or insertion index, so the runs are the only
        // references to renumber here.
        RenumberRuns(doc->paragraphRuns, IndexRemap(gone), left);
      }
    }
    CompactMemRef(doc->paragraphs);
  }
}

// ---------------------------------------------------------------------------
// Style walker

static void RefreshWalker(StyleWalker* w) {
  int32_t styleCount = GetMemRefSize(w->doc->styles);
  // Works out the current record pointers from the current runs, with the same fallback to record
  // 0 as the lookups by offset.
  int32_t si = w->curStyleRun->index;
  if (si == RUN_NO_INDEX || si >= styleCount) si = 0;
  w->curStyle = &w->styleBase[si];
  if (w->withParagraphs) {
    int32_t parCount = GetMemRefSize(w->doc->paragraphs);
    int32_t pi = w->curParagraphRun->index;
    if (pi == RUN_NO_INDEX || pi >= parCount) pi = 0;
    w->curParagraph = &w->paragraphBase[pi];
  }
  int32_t fi = FontIndexOf(w->curStyle);
  if (fi >= GetMemRefSize(w->doc->fonts)) fi = 0;
  // The font pointer is only set when the index differs from the last one.
  if (fi != w->walkFontIndex) {
    w->walkFontIndex = fi;
    w->curFont = &w->fontBase[fi];
  }
}

void OpenStyleWalker(TextDocRecord* doc, int32_t offset, StyleWalker* w, bool withParagraphs) {
  std::memset(static_cast<void*>(w), 0, sizeof(*w));
  w->doc = doc;
  w->withParagraphs = withParagraphs;
  // The walker keeps raw pointers into these lists, so they stay locked until CloseStyleWalker.
  // Records and runs must not be added or removed while a walker is open.
  w->styleBase = static_cast<StyleRecord*>(LockMemRef(doc->styles));
  w->fontBase = static_cast<FontRecord*>(LockMemRef(doc->fonts));
  w->styleRunBase = static_cast<StyleRun*>(LockMemRef(doc->styleRuns));
  w->styleRunCount = GetMemRefSize(doc->styleRuns);
  if (withParagraphs) {
    w->paragraphBase = static_cast<ParagraphRecord*>(LockMemRef(doc->paragraphs));
    w->paragraphRunBase = static_cast<StyleRun*>(LockMemRef(doc->paragraphRuns));
    w->paragraphRunCount = GetMemRefSize(doc->paragraphRuns);
  }
  // No font index is negative at this point, so this value makes the first refresh set curFont.
  w->walkFontIndex = -3;
  // The length is taken once; a later change to the text is not seen by this walker.
  w->walkTextLength = doc->textLength;
  w->curStyleRun = w->styleRunBase;
  w->nextStyleRun = w->styleRunBase + 1;
  if (withParagraphs) {
    w->curParagraphRun = w->paragraphRunBase;
    w->nextParagraphRun = w->paragraphRunBase + 1;
  }
  w->walkOffset = 0;
  SetStyleWalkerOffset(w, offset);
  RefreshWalker(w);
}

void CloseStyleWalker(StyleWalker* w) {
  // A cleared doc marks a closed walker, so closing it a second time does nothing and the locks
  // stay balanced.
  if (!w->doc) return;
  TextDocRecord* doc = w->doc;
  UnlockMemRef(doc->styles);
  UnlockMemRef(doc->fonts);
  UnlockMemRef(doc->styleRuns);
  if (w->withParagraphs) {
    UnlockMemRef(doc->paragraphs);
    UnlockMemRef(doc->paragraphRuns);
  }
  w->doc = nullptr;
}

static bool StepRuns(StyleRun*& cur, StyleRun*& next, StyleRun* base, int32_t count, int32_t offset) {
  bool changed = false;
  StyleRun* last = base + (count >= 2 ? count - 2 : 0);  // the last real run
  // Steps from the present run, which is cheap for nearby offsets. With runs at 0, 5 and 9, going
  // from 0 to 9 takes two steps. It stops at the last real run, where next points to the closing
  // entry.
  while (cur < last && next->offset <= offset) {
    cur++;
    next++;
    changed = true;
  }
  // The backward loop lets the walker return to an earlier offset without being reopened.
  while (cur > base && cur->offset > offset) {
    cur--;
    next--;
    changed = true;
  }
  return changed;
}

int SetStyleWalkerOffset(StyleWalker* w, int32_t offset) {
  if (offset < 0) offset = 0;
  w->walkOffset = offset;
  bool changed = StepRuns(w->curStyleRun, w->nextStyleRun, w->styleRunBase, w->styleRunCount, offset);
  if (w->withParagraphs) changed |= StepRuns(w->curParagraphRun, w->nextParagraphRun, w->paragraphRunBase, w->paragraphRunCount, offset);
  // Moves inside the same runs keep the pointers. The null test covers the first call from
  // OpenStyleWalker, when the starting run may already be the right one.
  if (changed || !w->curStyle) RefreshWalker(w);
  return changed ? 1 : 0;
}

int MoveStyleWalker(StyleWalker* w, int32_t distance) { return SetStyleWalkerOffset(w, w->walkOffset + distance); }

int StyleWalkerNextRun(StyleWalker* w) {
  int32_t next = w->nextStyleRun->offset;
  // On a 0 result the walker has not moved, so the current run can still be read.
  if (next > w->walkTextLength) return 0;
  SetStyleWalkerOffset(w, next);
  return 1;
}

int32_t StyleWalkerRunEnd(const StyleWalker* w) {
  // The closing entry lies beyond the text, so the last run ends at the text length instead: 10
  // and not 12 in a text of length 10.
  if (w->curStyleRun >= w->styleRunBase + w->styleRunCount - 2) return w->walkTextLength;
  return w->nextStyleRun->offset;
}
