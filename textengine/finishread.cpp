// The work after a document's records are read (FinishDocumentRead): the
// document is made consistent before anyone draws or edits it. It runs after
// a failed read too, so it trusts nothing the records left behind: the text
// blocks are rebuilt from the bytes actually read, run lists are rebuilt to
// their invariants, use counts are counted again from the runs, resolutions,
// scales, shapes, selections, face names and metrics are brought into range.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/embed.h"
#include "textengine/fileformat.h"
#include "textengine/fileread.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

constexpr uint32_t MAX_RESOLUTION = 9600;  // dots per inch on either axis
// This limit serves two forms of number: SaneScaleWord compares plain ratios with it, while the
// width scale and line spacing checks shift it by 16 to get 16.0 in fixed point.
constexpr int32_t MAX_SCALE_RATIO = 16;
constexpr int32_t METRIC_LIMIT = 0x7FFF;
// Lengths stay below 2^26 in size, so 32 of them can be added in 32 bits without overflow.
constexpr int32_t LENGTH_LIMIT = 0x3FFFFFF;
constexpr Fixed DEFAULT_POINT_SIZE = 12 << 16;
constexpr Fixed MAX_POINT_SIZE = 1638 << 16;

// Takes 64-bit input so that callers can clamp a result before it is narrowed. The lower bound is
// tested first, so lo must not exceed hi; both bounds must fit 32 bits.
int32_t Clamp(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v); }

// The two axes are packed as 16-bit halves and judged separately, so one bad half does not discard
// the other. With a port of 0x600060, a stored 0x00000078 becomes 0x600078: the zero high half
// takes the port's 96 and the low 120 stays.
uint32_t SaneResolution(uint32_t stored, uint32_t port) {
  uint32_t hi = stored >> 16, lo = stored & 0xFFFF;
  uint32_t phi = port >> 16, plo = port & 0xFFFF;
  if (hi == 0 || hi > MAX_RESOLUTION) hi = phi;
  if (lo == 0 || lo > MAX_RESOLUTION) lo = plo;
  return hi << 16 | lo;
}

// A scale word holds a numerator in its high half and a denominator in its low half, and may be
// negative. 0 means no scaling and is the answer for a zero half or a ratio beyond 16 either way:
// 0x0009000A (9/10) is kept, 0x00640001 (100/1) gives 0.
int32_t SaneScaleWord(int32_t word) {
  if (word == 0) return 0;
  // The negation is done unsigned because the most negative 32-bit value has no positive
  // counterpart.
  uint32_t mag = word < 0 ? 0u - static_cast<uint32_t>(word) : static_cast<uint32_t>(word);
  int32_t num = static_cast<int32_t>(mag >> 16), den = static_cast<int32_t>(mag & 0xFFFF);
  if (num == 0 || den == 0 || num > MAX_SCALE_RATIO * den || den > MAX_SCALE_RATIO * num || (mag >> 31)) return 0;
  return word;
}

// Rescales v about origin by num/den (64-bit, clamped).
int32_t Rescale(int32_t v, int32_t origin, uint32_t num, uint32_t den) {
  // Equal resolutions return v untouched, without clamping, and a zero denominator must leave
  // before the division.
  if (num == den || den == 0) return v;
  // Only the distance from the origin is scaled: v 100 about origin 20 by 96/120 gives 20 + 80 *
  // 96 / 120 = 84. The product is formed in 64 bits and the division drops the fraction toward
  // zero.
  int64_t r = static_cast<int64_t>(origin) + (static_cast<int64_t>(v) - origin) * num / den;
  return Clamp(r, -LENGTH_LIMIT, LENGTH_LIMIT);
}

// n1/d1 scale the vertical edges and n2/d2 the horizontal ones, each about its own origin. The
// rectangles are elements 1 to n of the shape; element 0 is left alone here, and the bounds are
// computed again once the rectangles have moved.
void RescaleShape(EngineShape shape, uint32_t n1, uint32_t d1, uint32_t n2, uint32_t d2, const EngineScale& o) {
  int32_t n = ShapeRectCount(shape);
  for (int32_t i = 1; i <= n; i++) {
    EngineRect* r = MemRefAt<EngineRect>(shape, i);
    r->top = Rescale(r->top, o.vOrigin, n1, d1), r->bottom = Rescale(r->bottom, o.vOrigin, n1, d1);
    r->left = Rescale(r->left, o.hOrigin, n2, d2), r->right = Rescale(r->right, o.hOrigin, n2, d2);
    UnlockMemRef(shape);
  }
  RecomputeShapeBounds(shape);
}

// A name is stored in one of two ways: ended by a zero, or with its length in byte 0 and the
// characters from byte 1. The first gets a zero in its last byte; the second has its length cut to
// 62, so a reader that trusts the count stays inside the 64 bytes.
void TerminateName(uint8_t* name, bool zeroTerminated) {
  if (zeroTerminated)
    name[63] = 0;
  else if (name[0] > 62)
    name[0] = 62;
}

// Builds the run list again: first run at 0, offsets rising and inside the
// text, indexes naming records that exist, no two neighbours alike, and the
// closing entry at textLength + 2.
void RebuildRuns(TextDocRecord* doc, MemRef runs, int32_t recordCount) {
  int32_t n = GetMemRefSize(runs);
  std::vector<StyleRun> in(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; i++) GetMemRefElement(runs, i, &in[static_cast<size_t>(i)]);
  std::vector<StyleRun> out;
  // The last entry read is the old closing entry and is skipped, since a new one is written below.
  // A list with a single entry has no closing entry, so that one is used as a run; an empty list
  // skips the loop.
  for (size_t i = 0; i + 1 < in.size() || (in.size() == 1 && i == 0); i++) {
    StyleRun r = in[i];
    if (r.index >= recordCount) r.index = 0;
    r.spare = 0;
    if (out.empty()) {
      // Whatever offset the first run was read with, it must cover the text from its start, so
      // that every position belongs to a run.
      r.offset = 0;
    } else if (r.offset <= out.back().offset || r.offset >= doc->textLength) {
      // With text length 10 and offset/index pairs 3/1, 3/2, 5/2, 12/4, the first becomes 0/1, 3/2
      // is kept, 5/2 is dropped below as equal to its neighbour and 12/4 is dropped here. The
      // closing entry is then 12/2.
      continue;
    }
    if (!out.empty() && out.back().index == r.index) continue;
    out.push_back(r);
  }
  // This guarantees a last run for the closing entry to copy its index from, so the finished list
  // has at least two entries.
  if (out.empty()) out.push_back(StyleRun{0, 0, 0});
  out.push_back(StyleRun{doc->textLength + 2, out.back().index, 0});
  SetMemRefSize(runs, static_cast<int32_t>(out.size()));
  for (size_t i = 0; i < out.size(); i++) SetMemRefElement(runs, static_cast<int32_t>(i), &out[i]);
}

// Index 0 is the fallback used by the repairs that follow, and fontCount - 1 is another, so an
// empty list has to gain a record before they run. A list that already has records is left as it
// is.
void EnsureOneRecord(MemRef list, const void* record) {
  if (GetMemRefSize(list) == 0) {
    SetMemRefSize(list, 1);
    SetMemRefElement(list, 0, record);
  }
}

// Replaces the document's blocks by blocks built from the text read.
void RebuildText(TextDocRecord* doc, DocReadState* state) {
  std::vector<std::pair<int32_t, std::string>> texts = state->texts;
  // The numbers only decide the order: the pieces are joined end to end, so (5, "de") and (0,
  // "abc") give "abcde". The stable sort keeps pieces with equal numbers in the order they were
  // read.
  std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string all;
  for (auto& t : texts) {
    // The total must fit the 32-bit text length with room for the closing run offset of length +
    // 2. The first piece that would pass the limit ends the joining, and later pieces are dropped
    // with it.
    if (static_cast<int64_t>(all.size()) + static_cast<int64_t>(t.second.size()) > 0x7FFFFF00) break;
    all += t.second;
  }
  // The runs read stay aside while the storage inserts the text.
  std::vector<StyleRun> styleRuns, parRuns;
  for (auto [runs, keep] : {std::pair{doc->styleRuns, &styleRuns}, std::pair{doc->paragraphRuns, &parRuns}}) {
    int32_t n = GetMemRefSize(runs);
    keep->resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) GetMemRefElement(runs, i, &(*keep)[static_cast<size_t>(i)]);
    SetMemRefSize(runs, 2);
    // While the text is inserted, the run lists hold the valid form for an empty text: one run at
    // 0 and the closing entry at 0 + 2. The lists as read may break the rules that insertion
    // relies on.
    StyleRun a{0, 0, 0}, b{2, 0, 0};
    SetMemRefElement(runs, 0, &a);
    SetMemRefElement(runs, 1, &b);
  }
  // The ranges are detached during the insertion, so that the offsets read are put back unchanged
  // afterwards.
  MemRef ranges = doc->copiedRanges;
  doc->copiedRanges = nullptr;
  int32_t blocks = TextBlockCount(doc);
  for (int32_t i = 0; i < blocks; i++) {
    TextBlock b = GetTextBlock(doc, i);
    DisposeTextBlock(doc, &b);
  }
  SetMemRefSize(doc->textBlocks, 1);
  TextBlock first;
  InitTextBlock(doc, 0, nullptr, &first);
  SetMemRefElement(doc->textBlocks, 0, &first);
  doc->textLength = 0;
  // The line caches describe the blocks just disposed of, so they are marked empty before the new
  // text goes in.
  for (LineCacheEntry& c : doc->lineCaches) c.cacheBegin = -1;
  SetMemRefSize(doc->selection, 2);
  SelectionPoint zero{};
  SetMemRefElement(doc->selection, 0, &zero);
  SetMemRefElement(doc->selection, 1, &zero);
  int32_t limit = EffectiveBlockLimit(doc->globals);
  // The text goes in by slices no longer than the block limit: 2500 bytes with a limit of 1000 are
  // inserted as 1000, 1000 and 500. Each slice is appended at doc->textLength, which the previous
  // insertion has moved on.
  for (size_t at = 0; at < all.size(); at += static_cast<size_t>(limit)) {
    int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(limit), all.size() - at));
    InsertTextChars(doc, doc->textLength, reinterpret_cast<const uint8_t*>(all.data() + at), n, false);
  }
  doc->copiedRanges = ranges;
  // The runs return exactly as read and may not fit the new text yet. RebuildRuns has to follow
  // before they are used.
  for (auto [runs, keep] : {std::pair{doc->styleRuns, &styleRuns}, std::pair{doc->paragraphRuns, &parRuns}}) {
    SetMemRefSize(runs, static_cast<int32_t>(keep->size()));
    for (size_t i = 0; i < keep->size(); i++) SetMemRefElement(runs, static_cast<int32_t>(i), &(*keep)[i]);
  }
}

}  // namespace

// The order of the steps matters. Fonts are settled before the styles that refer to them, and the
// text before the runs, selection and ranges, which are checked against its length. A null list
// only skips the notice to the application near the end.
void FinishDocumentRead(TextDocRecord* doc, MemRef list) {
  EngineGlobals* g = doc->globals;
  doc->caretPos = EnginePoint{0, 0};

  // Records: at least one of each, every name terminated, every reference a
  // plain number that names something that exists.
  EnsureOneRecord(doc->fonts, &g->defaultFont);
  EnsureOneRecord(doc->styles, &g->defaultStyle);
  EnsureOneRecord(doc->paragraphs, &g->defaultParagraph);
  int32_t fontCount = GetMemRefSize(doc->fonts);
  for (int32_t i = 0; i < fontCount; i++) {
    FontRecord f = GetFontRecord(doc, i);
    TerminateName(f.faceName, f.fontFlags & 0x1);
    TerminateName(f.altFaceName, f.fontFlags & 0x40);
    // Clearing 0x4 makes the default FontInitProc look the face up on this device again, since it
    // takes a font with that bit as present. Clearing 0x20 undoes an earlier choice of the
    // alternate name.
    f.fontFlags &= static_cast<uint16_t>(~(0x4 | 0x20));
    // The usual value 257 (0x101) passes this test and 0 does not.
    if ((f.auxFontLong1 & 0x0FFFFF00) != 0x100) {
      f.deviceSettings[1][1] = f.languageInfo;
      f.fontFlags |= 0x100;
    }
    doc->docHooks.FontInitProc(doc, &f);
    SetMemRefElement(doc->fonts, i, &f);
  }
  int32_t styleCount = GetMemRefSize(doc->styles);
  for (int32_t i = 0; i < styleCount; i++) {
    StyleRecord s = GetStyleRecord(doc, i);
    // These refer to the engine's own device font list, so values from a document mean nothing
    // here. The default StyleInitProc fills them in again through SelectDeviceFont.
    s.deviceFont = 0, s.deviceFontSlot = 0;
    // With three fonts, -1 becomes 0, while 7 or -5 becomes 2. The index is then good for the
    // GetFontRecord call below.
    if (s.fontIndex < 0 || s.fontIndex >= fontCount) s.fontIndex = static_cast<int16_t>(s.fontIndex == -1 ? 0 : fontCount - 1);
    if (s.pointSize <= 0 || s.pointSize > MAX_POINT_SIZE) s.pointSize = DEFAULT_POINT_SIZE;
    if (s.widthScale < 0 || s.widthScale > (MAX_SCALE_RATIO << 16)) s.widthScale = 0;
    s.sizeAdjust = Clamp(s.sizeAdjust, -MAX_POINT_SIZE, MAX_POINT_SIZE);
    s.ascentAdjust = Clamp(s.ascentAdjust, -METRIC_LIMIT, METRIC_LIMIT);
    s.descentAdjust = Clamp(s.descentAdjust, -METRIC_LIMIT, METRIC_LIMIT);
    s.auxLong1 = Clamp(s.auxLong1, -METRIC_LIMIT, METRIC_LIMIT);
    s.overhang = Clamp(s.overhang, -METRIC_LIMIT, METRIC_LIMIT);
    // 0 stands for no companion: SmallCapsCompanion returns null for it.
    if (s.scaledStyleIndex < 0 || s.scaledStyleIndex >= styleCount) s.scaledStyleIndex = 0;
    s.extraCharBytes = s.extraCharBytes ? 1 : 0;
    // A style keeps an object only when its key-20 record gave it one.
    if (!s.embedRef) {
      s.embedCallback = nullptr;
      // The hooks have to be in place before StyleInitProc is called through them below. A style
      // that has an object keeps its own.
      s.styleHooks = g->defaultStyle.styleHooks;
    }
    FontRecord font = GetFontRecord(doc, s.fontIndex);
    s.styleHooks.StyleInitProc(doc, &s, &font);
    // These three are clamped after StyleInitProc because the default one overwrites them with the
    // device font's metrics.
    s.ascent = static_cast<int16_t>(Clamp(s.ascent, 0, METRIC_LIMIT));
    s.descent = static_cast<int16_t>(Clamp(s.descent, 0, METRIC_LIMIT));
    s.leading = static_cast<int16_t>(Clamp(s.leading, -METRIC_LIMIT, METRIC_LIMIT));
    SetMemRefElement(doc->styles, i, &s);
  }
  FinishEmbedsAfterRead(doc);
  int32_t parCount = GetMemRefSize(doc->paragraphs);
  for (int32_t i = 0; i < parCount; i++) {
    ParagraphRecord p = GetParagraphRecord(doc, i);
    // The count is cut first, because the loops over tabStops run up to it and the array has a
    // fixed size.
    if (p.tabCount > MAX_TAB_STOPS) p.tabCount = MAX_TAB_STOPS;
    for (int32_t* v : {&p.leftIndent, &p.rightIndent, &p.firstLineIndent, &p.extraLeading, &p.fixedLineHeight, &p.minLineHeight,
                       &p.spaceBefore, &p.spaceAfter, &p.leftInset, &p.rightInset, &p.defaultTabSpacing})
      *v = Clamp(*v, -LENGTH_LIMIT, LENGTH_LIMIT);
    for (int32_t t = 0; t < p.tabCount; t++) p.tabStops[t].tabPosition = Clamp(p.tabStops[t].tabPosition, -LENGTH_LIMIT, LENGTH_LIMIT);
    if (p.lineSpacing < 0 || p.lineSpacing > (MAX_SCALE_RATIO << 16)) p.lineSpacing = 0;
    if (p.defaultTabSpacing < 0) p.defaultTabSpacing = 0;
    // Hooks are addresses in the running program, so they come from the default paragraph and not
    // from the record.
    p.paragraphHooks = g->defaultParagraph.paragraphHooks;
    p.pad0 = 0;
    SetMemRefElement(doc->paragraphs, i, &p);
  }
  if (doc->insertStyleIndex >= styleCount) doc->insertStyleIndex = 0;

  // Resolution and scale.
  uint32_t portRes = doc->port.resolution ? doc->port.resolution : 0x600060;
  uint32_t stored = SaneResolution(doc->layoutResolution, portRes);
  // Lengths were stored in units of the old resolution and are converted to the port's: from 120
  // to 96 per inch, an indent of 240 about origin 0 becomes 192. The high halves drive vertical
  // values, the low halves horizontal ones.
  if (stored != portRes) {
    uint32_t n1 = portRes >> 16, d1 = stored >> 16, n2 = portRes & 0xFFFF, d2 = stored & 0xFFFF;
    EngineScale o = doc->port.scale;
    for (EngineShape s : {doc->visArea, doc->pageArea, doc->exclusionArea}) RescaleShape(s, n1, d1, n2, d2, o);
    for (int32_t i = 0; i < parCount; i++) {
      ParagraphRecord* p = MemRefAt<ParagraphRecord>(doc->paragraphs, i);
      p->leftIndent = Rescale(p->leftIndent, o.hOrigin, n2, d2);
      p->rightIndent = Rescale(p->rightIndent, o.hOrigin, n2, d2);
      p->firstLineIndent = Rescale(p->firstLineIndent, o.hOrigin, n2, d2);
      for (int32_t t = 0; t < p->tabCount; t++) p->tabStops[t].tabPosition = Rescale(p->tabStops[t].tabPosition, o.hOrigin, n2, d2);
      // These are distances and not positions, so they scale about 0 and ignore the port's origin.
      for (int32_t* v : {&p->extraLeading, &p->fixedLineHeight, &p->minLineHeight, &p->spaceBefore, &p->spaceAfter})
        *v = Rescale(*v, 0, n1, d1);
      for (int32_t* v : {&p->defaultTabSpacing, &p->leftInset, &p->rightInset}) *v = Rescale(*v, 0, n2, d2);
      UnlockMemRef(doc->paragraphs);
    }
    for (int32_t i = 0; i < styleCount; i++) {
      StyleRecord* s = MemRefAt<StyleRecord>(doc->styles, i);
      s->ascentAdjust = Rescale(s->ascentAdjust, 0, n1, d1), s->descentAdjust = Rescale(s->descentAdjust, 0, n1, d1);
      s->auxLong1 = Rescale(s->auxLong1, 0, n2, d2), s->overhang = Rescale(s->overhang, 0, n2, d2);
      UnlockMemRef(doc->styles);
    }
  }
  // The lengths are now in the port's units, so the recorded resolution has to change with them;
  // otherwise the next read of a saved copy would convert them again.
  doc->layoutResolution = portRes;
  doc->displayScale.scaleWord = SaneScaleWord(doc->displayScale.scaleWord);
  doc->scaleAsGiven = static_cast<uint32_t>(SaneScaleWord(static_cast<int32_t>(doc->scaleAsGiven)));
  if (doc->displayScale.scaleWord == 0) doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_SCALED);

  // Shapes: an empty page area becomes the visible area.
  if (IsShapeEmpty(doc->pageArea) || ShapeRectCount(doc->pageArea) == 0) CopyMemRef(doc->visArea, doc->pageArea);

  // Text and runs.
  DocReadState* state = CurrentReadState(doc);
  // Without a text record the blocks stay as they are, and just the runs and positions are brought
  // into line with them.
  if (state && state->sawText) {
    // The storage moves selection points while it inserts: keep those read.
    int32_t n = GetMemRefSize(doc->selection);
    std::vector<SelectionPoint> points(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i++) GetMemRefElement(doc->selection, i, &points[static_cast<size_t>(i)]);
    uint16_t count = doc->selectionCount;
    RebuildText(doc, state);
    SetMemRefSize(doc->selection, n);
    for (int32_t i = 0; i < n; i++) SetMemRefElement(doc->selection, i, &points[static_cast<size_t>(i)]);
    doc->selectionCount = count;
  }
  RebuildRuns(doc, doc->styleRuns, styleCount);
  RebuildRuns(doc, doc->paragraphRuns, parCount);
  // The uses are counted again from the runs read (named styles and
  // small-capitals companions included).
  RecountFormatUses(doc);

  // Selection and ranges inside the text.
  int32_t points = GetMemRefSize(doc->selection);
  if (points < 2) {
    SetMemRefSize(doc->selection, 2);
    SelectionPoint zero{};
    SetMemRefElement(doc->selection, 0, &zero);
    SetMemRefElement(doc->selection, 1, &zero);
    points = 2;
  }
  // A count of n needs 2n + 2 points. With 4 points the count can be at most 1, so a stored 5
  // becomes (4 - 2) / 2 = 1.
  if (2 * doc->selectionCount + 2 > points) doc->selectionCount = static_cast<uint16_t>((points - 2) / 2);
  for (int32_t i = 0; i < points; i++) {
    SelectionPoint* p = MemRefAt<SelectionPoint>(doc->selection, i);
    p->offset = Clamp(p->offset, 0, doc->textLength);
    p->unitRange[0] = Clamp(p->unitRange[0], 0, doc->textLength);
    // The end is clamped from the start already corrected above, so a unit range cannot run
    // backwards.
    p->unitRange[1] = Clamp(p->unitRange[1], p->unitRange[0], doc->textLength);
    p->flags |= 0x1;  // positions are recomputed from the new layout
    p->blockIndex = 0, p->lineIndex = 0;
    UnlockMemRef(doc->selection);
  }
  for (int32_t* v : {&doc->anchorRange[0], &doc->anchorRange[1], &doc->extendRange[0], &doc->extendRange[1]})
    *v = Clamp(*v, 0, doc->textLength);
  if (doc->copiedRanges && *doc->copiedRanges) {
    // The values come in pairs, so an odd one at the end is dropped. Each is then held between its
    // predecessor and the text length: 4, 2, 15, 7 in a text of 10 become 4, 4, 10, 10.
    int32_t n = GetMemRefSize(doc->copiedRanges) & ~1;
    SetMemRefSize(doc->copiedRanges, n);
    int32_t prev = 0;
    for (int32_t i = 0; i < n; i++) {
      int32_t* v = MemRefAt<int32_t>(doc->copiedRanges, i);
      *v = Clamp(*v, prev, doc->textLength);
      prev = *v;
      UnlockMemRef(doc->copiedRanges);
    }
  }
  int32_t pageValues = doc->pageAreaValues && *doc->pageAreaValues ? GetMemRefSize(doc->pageAreaValues) : 0;
  (void)pageValues;
  if (doc->pageInfo.pageCount == 0) doc->pageInfo.pageCount = 1;
  for (EngineRect& r : doc->pageInfo.furtherRects) {
    r.top = Clamp(r.top, -LENGTH_LIMIT, LENGTH_LIMIT), r.left = Clamp(r.left, -LENGTH_LIMIT, LENGTH_LIMIT);
    // Bottom and right are clamped from the corrected top and left, so no rectangle ends up with a
    // negative size.
    r.bottom = Clamp(r.bottom, r.top, LENGTH_LIMIT), r.right = Clamp(r.right, r.left, LENGTH_LIMIT);
  }
  if ((doc->pageInfo.pageFlags & PAGE_KEEP_SIZE) == 0)
    doc->pageInfo.pageFlags |= PAGE_STRETCH;
  else
    doc->pageInfo.pageFlags &= ~static_cast<uint32_t>(PAGE_STRETCH);

  // Key 23: the application hears of every record (phases 0, 2, 1, 3, 4).
  FileHandlerEntry notice;
  if (list && FindFileHandler(list, FILE_KEY_READ_NOTICE, &notice)) {
    // The handler is called again with the same phase variable and length until it returns
    // nonzero. The limit of 64 calls keeps one that never does so from hanging the read.
    auto call = [&](int32_t phase, int32_t index, void* record, int32_t size) {
      int32_t v = phase, len = size;
      (void)index;
      for (int guard = 0; guard < 64; guard++)
        if (notice.readProc(doc, FILE_KEY_READ_NOTICE, nullptr, &v, record, &len)) break;
    };
    call(0, 0, nullptr, 0);
    // The handler gets a pointer into the list itself, so what it changes lands in the document.
    // The pointer is good only until the unlock that follows the call.
    for (int32_t i = 0; i < fontCount; i++) call(2, i, MemRefAt<FontRecord>(doc->fonts, i), 184), UnlockMemRef(doc->fonts);
    for (int32_t i = 0; i < styleCount; i++) call(1, i, MemRefAt<StyleRecord>(doc->styles, i), 280), UnlockMemRef(doc->styles);
    for (int32_t i = 0; i < parCount; i++) call(3, i, MemRefAt<ParagraphRecord>(doc->paragraphs, i), 668), UnlockMemRef(doc->paragraphs);
    call(4, 0, nullptr, 0);
  }

  doc->docVersion = DOC_VERSION_NEW;
  doc->layoutVersion = DOC_LAYOUT_VERSION;
  doc->attributes |= DOC_ATTR_VIS_DIRTY;
  doc->textStartExtent[0] = doc->textStartExtent[1] = 0;
  doc->textEndExtent[0] = doc->textEndExtent[1] = 0;
  InvalidateWholeText(doc);
  UpdateDocBounds(doc);
}
