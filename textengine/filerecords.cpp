// What the built-in record procedures put into each standard key of a
// document file (WriteRecordDefault, ReadRecordDefault), and the work after
// reading (FinishDocumentRead) that makes a read document consistent.
//
// Reading never restores a pointer or a handle: the style value that holds an
// embedded object's procedure is written as a plain marker (0 or 1), device
// fonts are dropped, and styles that name an object the reader cannot match
// draw as plain text. The text is gathered first and the blocks are built
// from the bytes actually read; run lists, use counts, selections, shapes,
// resolutions, scales and metrics are checked in FinishDocumentRead.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "textengine/document.h"
#include "textengine/embed.h"
#include "textengine/fileformat.h"
#include "textengine/fileread.h"
#include "textengine/globals.h"
#include "textengine/layout.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

constexpr uint32_t ATTR_FILE_MASK = 0xFF5AFFFFu;
// Attribute bits that describe a drawing or a save in progress; a file never sets them.
constexpr uint32_t ATTR_TRANSIENT = DOC_ATTR_FORMAT_CHANGED | DOC_ATTR_LINES_NOT_SAVED | DOC_ATTR_CARET_SHOWN | DOC_ATTR_FULL_REDRAW |
                                    DOC_ATTR_PRINTING | DOC_ATTR_SHARED_PORT | DOC_ATTR_READ | DOC_ATTR_LAYOUT_MOVED |
                                    DOC_ATTR_INACTIVE | DOC_ATTR_PAGES_CHANGED;
constexpr uint32_t STATE_TRANSIENT = DOC_STATE_TRACKING;
constexpr int32_t COORD_LIMIT = 0x3FFFFFF;
constexpr int32_t VERSION_BYTE_STRINGS = 0x1000B;  // files of exactly this version hold some values as byte strings

struct Writer {
  MemRef data;
  void n1(int32_t v) { PutRecordNumber(data, 1, v); }
  void n2(int32_t v) { PutRecordNumber(data, 2, v); }
  void rect(const EngineRect& r) { n2(r.top), n2(r.left), n2(r.bottom), n2(r.right); }
  void bytes(const void* p, int32_t n) { PutRecordBytes(data, p, n); }
};

struct Reader {
  RecordCursor c;
  int32_t version;
  TextDocRecord* doc = nullptr;
  // Counted records: the header's count says how many elements follow.
  // Each element it promises must be there (a record may end early inside
  // its last element, as records of older versions do, but an element with
  // nothing at all is one the file does not hold); and in a file of this
  // version, whose layouts are known, nothing may follow the last one.
  void ExpectElement() {
    if (!RecordHasItems(&c)) RaiseError(doc->globals->memory, ERR_BAD_DOCUMENT, nullptr);
  }
  void ExpectNoMore() {
    if (version == DOC_FILE_VERSION && RecordHasItems(&c)) RaiseError(doc->globals->memory, ERR_BAD_DOCUMENT, nullptr);
  }
  int32_t n() { return ReadRecordNumber(&c); }
  int16_t s16() { return static_cast<int16_t>(n()); }
  // A 32-bit value that files of VERSION_BYTE_STRINGS carry as a byte string.
  int32_t n2OrBytes() {
    if (version != VERSION_BYTE_STRINGS) return n();
    const uint8_t* b;
    int32_t len = ReadRecordBytes(&c, &b);
    int32_t v = 0;
    if (b) std::memcpy(&v, b, static_cast<size_t>(std::min<int32_t>(len, 4)));
    return v;
  }
  void rect(EngineRect* r) { r->top = n(), r->left = n(), r->bottom = n(), r->right = n(); }
};

int32_t ClampI(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v); }

void ClampRect(EngineRect* r) {
  r->top = ClampI(r->top, -COORD_LIMIT, COORD_LIMIT);
  r->left = ClampI(r->left, -COORD_LIMIT, COORD_LIMIT);
  r->bottom = ClampI(r->bottom, r->top, COORD_LIMIT);
  r->right = ClampI(r->right, r->left, COORD_LIMIT);
}

// The 22 32-bit style values L1..L22 in record order. L22 is where the
// record keeps an embedded object's procedure: only a marker is stored.
int32_t* StyleLong(StyleRecord* s, int i) {
  int32_t* base[] = {&s->widthScale, &s->pointSize, &s->auxLong1, &s->overhang, &s->ascentAdjust, &s->descentAdjust, &s->auxLong2,
                     &s->sizeAdjust};
  if (i <= 8) return base[i - 1];
  if (i <= 16) return &s->auxLong3[i - 9];
  switch (i) {
    case 17: return reinterpret_cast<int32_t*>(&s->embedUserData);
    case 18: return reinterpret_cast<int32_t*>(&s->embedType);
    case 19: return &s->embedId;
    case 20: return &s->auxLong11;
    default: return &s->pad1;
  }
}

void ResizeZeroed(MemRef list, int32_t count) {
  int32_t old = GetMemRefSize(list);
  SetMemRefSize(list, count);
  if (count > old) {
    uint32_t es = GetMemRefElementSize(list);
    std::memset(static_cast<uint8_t*>(LockMemRef(list)) + static_cast<size_t>(old) * es, 0, static_cast<size_t>(count - old) * es);
    UnlockMemRef(list);
  }
}

// ---------------------------------------------------------------------------
// Writing

void WriteDocInfo(TextDocRecord* d, Writer& w) {
  w.n2(d->docVersion), w.n2(static_cast<int32_t>(d->layoutVersion)), w.n2(static_cast<int32_t>(d->attributes));
  w.n2(static_cast<int32_t>(d->stateFlags)), w.n2(d->ownerRef), w.n2(d->auxValue8), w.n2(d->auxValue9);
  w.n2(static_cast<int32_t>(d->layoutResolution)), w.n2(d->tabBase), w.n2(d->auxValue3), w.n2(d->auxValue4);
  w.n1(d->scrollUnits[0]), w.n1(d->scrollUnits[1]), w.n1(d->scrollExtra[0]), w.n1(d->scrollExtra[1]);
  w.n2(static_cast<int32_t>(d->scrollAlignMask[0])), w.n2(static_cast<int32_t>(d->scrollAlignMask[1]));
  w.n2(d->anchorRange[0]), w.n2(d->anchorRange[1]), w.n2(d->extendRange[0]), w.n2(d->extendRange[1]);
  w.n2(d->scrollPos.v), w.n2(d->scrollPos.h);
  w.n2(d->displayScale.vOrigin), w.n2(d->displayScale.hOrigin), w.n2(static_cast<int32_t>(d->scaleAsGiven));
  w.rect(d->docBounds);
  w.n1(d->pageColor.red), w.n1(d->pageColor.green), w.n1(d->pageColor.blue), w.n1(d->pageColor.reserved);
  w.n2(d->port.scale.vOrigin), w.n2(d->port.scale.hOrigin);
  w.n2(d->defaultDirection), w.n2(d->auxValue1), w.n2(d->embedCounter), w.n2(d->auxValue5);
  w.n2(d->visOrigin.v), w.n2(d->visOrigin.h);
}

void WriteLineRecord(Writer& w, const LineRecord& l) {
  w.n1(l.lineStart), w.n1(l.lineExtra), w.n1(l.lineDescent), w.n1(l.lineFlags), w.n1(l.container);
  w.rect(l.lineBounds);
}

void WriteStyle(TextDocRecord* d, Writer& w, StyleRecord s) {
  s.styleHooks.StyleSaveProc(d, &s);
  w.n1(s.fontIndex);
  w.n1(s.extraCharBytes), w.n1(s.auxShort1), w.n1(s.ascent), w.n1(s.descent), w.n1(s.leading), w.n1(s.shiftUnits);
  w.n2(static_cast<int32_t>(s.classFlags)), w.n2(s.namedStyleId);
  for (const EngineColor& c : {s.textColor, s.backColor}) w.n1(c.red), w.n1(c.green), w.n1(c.blue), w.n1(c.reserved);
  for (int i = 1; i <= 11; i++) w.n2(*StyleLong(&s, i));
  w.n2(*StyleLong(&s, 12));
  w.n2(s.embedCallback ? 1 : 0);  // L22: a marker, never the procedure's address
  w.n2(s.useCount);
  // L21: the number of the object the style holds in this file (its key-20 record).
  for (int i = 14; i <= 21; i++) w.n2(i == 21 ? EmbedSaveNumber(d, s.embedRef) : *StyleLong(&s, i));
  for (int16_t item : s.styleItems) w.n1(item);
  w.n2(s.scaledStyleIndex);
  w.n2(*StyleLong(&s, 13));
  w.n1(s.auxShort2), w.n1(s.auxShort3), w.n1(s.auxShort5);
}

void WriteParagraph(Writer& w, const ParagraphRecord& p) {
  w.n1(p.justification), w.n1(p.direction), w.n1(static_cast<int16_t>(p.namedParagraphId));
  w.n2(p.leftIndent), w.n2(p.rightIndent), w.n2(p.firstLineIndent);
  w.n2(p.lineSpacing), w.n2(p.extraLeading), w.n2(p.fixedLineHeight), w.n2(p.minLineHeight);
  w.n2(p.spaceBefore), w.n2(p.spaceAfter), w.n2(p.leftInset), w.n2(p.rightInset);
  for (int i = 0; i < 4; i++) w.n2(p.auxParLong1[i]);
  w.n1(p.auxParShort5), w.n2(p.auxParLong6), w.n2(p.useCount);
  for (int32_t v : p.auxParLongs) w.n2(v);
  int32_t tabs = std::min<int32_t>(p.tabCount, MAX_TAB_STOPS);
  w.n1(tabs);
  for (int32_t i = 0; i < tabs; i++) {
    const TabStop& t = p.tabStops[i];
    w.n2(t.tabKind), w.n2(t.tabPosition), w.n2(t.tabLeader), w.n2(t.tabRefValue);
  }
  w.n2(p.defaultTabSpacing), w.n1(p.paragraphFlags), w.n2(p.auxParLong1[4]);
  w.n1(p.auxParShort2), w.n1(p.auxParShort3), w.n1(p.auxParShort4);
}

void WriteFont(Writer& w, const FontRecord& f) {
  w.bytes(f.faceName, 64), w.bytes(f.altFaceName, 64);
  w.n1(f.fontFlags), w.n1(f.auxFontShort1), w.n1(f.pitchAndFamily), w.n1(f.charsetFlags);
  w.n2(f.codePage);
  bool fromDevice = (f.fontFlags & 0x100) && f.deviceSettings[1][1] != 0;
  w.n2(fromDevice ? f.deviceSettings[1][1] : f.languageInfo);
  w.n2(f.auxFontLong2);
  for (const auto& row : f.deviceSettings)
    for (int32_t v : row) w.n2(v);
  w.n2((f.fontFlags & 0x100) ? f.auxFontLong1 : 257);
  w.n1(f.auxFontShort2);
}

int32_t WriteShape(Writer& w, EngineShape shape) {
  int32_t n = ShapeRectCount(shape);
  for (int32_t i = 1; i <= n; i++) {
    EngineRect r;
    GetShapeRect(shape, i, &r);
    w.rect(r);
  }
  return n;
}

void WritePageInfo(TextDocRecord* d, Writer& w) {
  PageInfoRecord& p = d->pageInfo;
  const int32_t* v = p.furtherValues;
  w.n2(static_cast<int32_t>(p.pageFlags)), w.n1(p.pageValue2), w.n2(p.pageExtra);
  w.n2(p.pageGapV), w.n2(p.pageGapH), w.rect(p.furtherRects[0]), w.rect(p.furtherRects[1]);
  w.n1(p.pageCount), w.n2(v[14]);
  for (int i = 0; i < 8; i++) w.n2(0);  // field 35
  w.n2(p.lineCharLimit), w.n1(p.widowLines), w.n1(p.orphanLines);
  w.n2(p.pageValue1), w.n1(p.visInset), w.n1(p.pageValue3);
  w.rect(p.furtherRects[2]);
  w.n1(v[0]), w.n1(v[1]), w.n1(v[2]), w.n1(v[3]), w.n1(v[4]);  // 15-19
  w.n2(v[5]), w.n2(v[6]), w.n2(v[7]);                            // 20, 21
  for (int i = 0; i < 4; i++) w.n1(0);                          // 22
  w.n2(v[8]), w.n2(v[9]);                                        // 23, 24
  w.n1(0), w.n1(0), w.n1(v[10]);                                 // 25-27
  w.n2(v[11]), w.n2(v[12]);                                      // 28, 29
  for (int i = 0; i < 20; i++) w.n2(0);                         // 30
  w.n2(v[13]);                                                   // 32
  for (int i = 0; i < 7; i++) w.n2(0);                          // 34
  for (MemRef b : p.furtherBlocks)
    if (b && *b) {
      int32_t n = GetMemRefSize(b);
      w.bytes(n ? LockMemRef(b) : nullptr, n);
      if (n) UnlockMemRef(b);
    }
}

void ReadPageInfo(TextDocRecord* d, Reader& r) {
  PageInfoRecord& p = d->pageInfo;
  int32_t* v = p.furtherValues;
  p.pageFlags = static_cast<uint32_t>(r.n()), p.pageValue2 = r.s16(), p.pageExtra = r.n();
  p.pageGapV = r.n(), p.pageGapH = r.n();
  r.rect(&p.furtherRects[0]), r.rect(&p.furtherRects[1]);
  p.pageCount = static_cast<uint16_t>(r.n()), v[14] = r.n();
  for (int i = 0; i < 8; i++) r.n();
  p.lineCharLimit = r.n(), p.widowLines = r.s16(), p.orphanLines = r.s16();
  if (r.version >= 0x10010) {
    p.pageValue1 = r.n(), p.visInset = r.s16(), p.pageValue3 = r.s16();
    r.rect(&p.furtherRects[2]);
    for (int i = 0; i < 5; i++) v[i] = i < 3 ? r.s16() : static_cast<uint8_t>(r.n());
    v[5] = r.n(), v[6] = r.n(), v[7] = r.n();
    for (int i = 0; i < 4; i++) r.n();
    v[8] = r.n(), v[9] = r.n();
    r.n(), r.n(), v[10] = r.s16();
    v[11] = r.n(), v[12] = r.n();
    for (int i = 0; i < 20; i++) r.n();
  }
  if (r.version >= 0x10011) {
    v[13] = r.n();
    for (int i = 0; i < 7; i++) r.n();
    MemoryGlobals* mg = d->globals->memory;
    for (MemRef& b : p.furtherBlocks) {
      DisposeMemRefIfAny(b);
      b = nullptr;
      const uint8_t* bytes;
      int32_t len = ReadRecordBytes(&r.c, &bytes);
      if (!bytes) continue;
      b = AllocMemRef(mg, 1, len, 16, false);
      if (len) std::memcpy(LockMemRef(b), bytes, static_cast<size_t>(len)), UnlockMemRef(b);
    }
  }
}

// Writes every record of a list that is not temporary; answers how many
// were written (the header's count).
template <typename Rec, typename IsTemporary, typename WriteOne>
int32_t WriteRecordList(MemRef list, IsTemporary isTemporary, WriteOne writeOne) {
  int32_t n = GetMemRefSize(list), written = 0;
  for (int32_t i = 0; i < n; i++) {
    Rec rec{};
    GetMemRefElement(list, i, &rec);
    if (isTemporary(rec)) continue;
    writeOne(rec);
    written++;
  }
  return written;
}

bool WriteKey(TextDocRecord* d, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length) {
  Writer w{data};
  EngineGlobals* g = d->globals;
  switch (key) {
    case FILE_KEY_SIGNATURE:
    case FILE_KEY_END:
      w.n1(DOC_FILE_MARK);
      return true;
    case FILE_KEY_DOC_INFO:
      WriteDocInfo(d, w);
      *length += 1064;
      return true;
    case FILE_KEY_TEXT_BLOCKS: {
      int32_t n = TextBlockCount(d);
      *value = n;
      for (int32_t i = 0; i < n; i++) {
        TextBlock b = GetTextBlock(d, i);
        uint16_t flags = b.blockFlags;
        if (d->attributes & DOC_ATTR_LINES_NOT_SAVED) flags |= BLOCK_FROM_FILE;
        w.n2(b.begin), w.n2(b.end), w.n1(flags), w.n2(b.lineBase), w.n1(b.estLines), w.n2(b.paraBase), w.n1(b.paraCount);
        w.n2(b.blockValueE), w.rect(b.bounds);
        WriteLineRecord(w, b.lastLine);
        w.n2(0);
      }
      *length += 84 * n;
      return true;
    }
    case FILE_KEY_TEXT: {
      int32_t index = extra ? *static_cast<int32_t*>(extra) : FindTextBlockIndex(d, *value);
      TextBlock b = GetTextBlock(d, index);
      d->docHooks.LoadTextBlockProc(d, &b);
      int32_t n = GetMemRefSize(b.text);
      w.bytes(n ? LockMemRef(b.text) : nullptr, n);
      if (n) UnlockMemRef(b.text);
      *length += n;
      return true;
    }
    case FILE_KEY_LINES: {
      int32_t index = extra ? *static_cast<int32_t*>(extra) : FindTextBlockIndex(d, *value);
      for (const LineRecord& l : GetBlockLines(d, index)) WriteLineRecord(w, l);
      return true;
    }
    case FILE_KEY_STYLE_RUNS:
    case FILE_KEY_PARA_RUNS: {
      MemRef runs = key == FILE_KEY_STYLE_RUNS ? d->styleRuns : d->paragraphRuns;
      int32_t n = GetMemRefSize(runs);
      *value = n;
      for (int32_t i = 0; i < n; i++) {
        StyleRun r;
        GetMemRefElement(runs, i, &r);
        w.n2(r.offset), w.n1(r.index);
      }
      *length += n * static_cast<int32_t>(sizeof(StyleRun));
      return true;
    }
    case FILE_KEY_STYLES:
      w.n1(d->insertStyleIndex);
      *value = WriteRecordList<StyleRecord>(d->styles, [](const StyleRecord& s) { return (s.classFlags & 0x80000) != 0; },
                                            [&](const StyleRecord& s) { WriteStyle(d, w, s); });
      *length += 280 * GetMemRefSize(d->styles);
      return true;
    case FILE_KEY_PARAGRAPHS:
      *value = WriteRecordList<ParagraphRecord>(d->paragraphs, [](const ParagraphRecord& p) { return (p.paragraphFlags & PAR_TEMPORARY) != 0; },
                                                [&](const ParagraphRecord& p) { WriteParagraph(w, p); });
      *length += 668 * GetMemRefSize(d->paragraphs);
      return true;
    case FILE_KEY_FONTS:
      *value = WriteRecordList<FontRecord>(d->fonts, [](const FontRecord& f) { return (f.fontFlags & 0x80) != 0; },
                                           [&](const FontRecord& f) { WriteFont(w, f); });
      *length += 184 * GetMemRefSize(d->fonts);
      return true;
    case FILE_KEY_VIS_AREA: *value = WriteShape(w, d->visArea); return true;
    case FILE_KEY_PAGE_AREA: *value = WriteShape(w, d->pageArea); return true;
    case FILE_KEY_EXCLUDE_AREA: *value = WriteShape(w, d->exclusionArea); return true;
    case FILE_KEY_SELECTION: {
      int32_t count = d->selectionCount ? 2 * d->selectionCount : 1;
      int32_t have = GetMemRefSize(d->selection);
      *value = count;
      for (int32_t i = 0; i < count; i++) {
        SelectionPoint p{};
        if (i < have) GetMemRefElement(d->selection, i, &p);
        w.n2(p.offset), w.n2(p.unitRange[0]), w.n2(p.unitRange[1]), w.n2(p.clickPoint.v), w.n2(p.clickPoint.h);
        w.n1(static_cast<uint16_t>(p.lineIndex)), w.n2(p.pos.h), w.n2(p.wantedH), w.n1(static_cast<uint16_t>(p.flags));
      }
      *length += d->selectionCount ? 72 * d->selectionCount : 36;
      return true;
    }
    case FILE_KEY_RANGES: {
      if (!d->copiedRanges || !*d->copiedRanges) return true;
      int32_t n = GetMemRefSize(d->copiedRanges);
      if (n < 2) return true;
      *value = n / 2;
      for (int32_t i = 0; i + 1 < n; i += 2) {
        int32_t a, b;
        GetMemRefElement(d->copiedRanges, i, &a), GetMemRefElement(d->copiedRanges, i + 1, &b);
        w.n2(a), w.n2(b);
      }
      return true;
    }
    case FILE_KEY_PAGE_INFO: WritePageInfo(d, w); *length += 308; return true;
    case FILE_KEY_PAGE_VALUES:
    case FILE_KEY_EXCLUDE_VALUES: {
      MemRef values = key == FILE_KEY_PAGE_VALUES ? d->pageAreaValues : d->exclusionValues;
      int32_t n = values && *values ? GetMemRefSize(values) : 0;
      *value = n;
      for (int32_t i = 0; i < n; i++) {
        int32_t v;
        GetMemRefElement(values, i, &v);
        w.n2(v);
      }
      return true;
    }
    case FILE_KEY_GLOBALS: {
      const uint16_t* chars = &g->paraEndChar;
      for (int i = 0; i < 14; i++) w.n1(chars[i]);
      w.bytes(g->specialChars, 36);
      for (const EngineColor& c : {g->defaultPageColor, g->defaultBackColor}) w.n1(c.red), w.n1(c.green), w.n1(c.blue), w.n1(c.reserved);
      return true;
    }
    case FILE_KEY_COMPATIBILITY:
      if (*value == ERR_CUSTOM_WRITER) *value = 0;
      return true;
    default:
      return true;  // keys 13, 18, 21, 23, 25 and application keys: nothing of the engine's own
  }
}

// ---------------------------------------------------------------------------
// Reading

void ReadDocInfo(TextDocRecord* d, Reader& r) {
  d->docVersion = r.n();
  r.version = d->docVersion;
  d->layoutVersion = static_cast<uint32_t>(r.n());
  uint32_t attrs = static_cast<uint32_t>(r.n());
  d->attributes = ((attrs & ATTR_FILE_MASK) & ~ATTR_TRANSIENT) | (d->attributes & DOC_ATTR_SHARED_PORT) | DOC_ATTR_READ | DOC_ATTR_VIS_DIRTY;
  if (r.version > 0x1000A) d->stateFlags = static_cast<uint32_t>(r.n()) & ~STATE_TRANSIENT;
  if (r.version > 0x1000F) {
    d->ownerRef = r.n();  // a plain number: the document's own MemRef stays its root
    d->auxValue8 = r.n(), d->auxValue9 = r.n();
  }
  d->rootRef = d->docRef;
  d->layoutResolution = static_cast<uint32_t>(r.n());
  d->tabBase = r.n(), d->auxValue3 = r.n(), d->auxValue4 = r.n();
  d->scrollUnits[0] = r.s16(), d->scrollUnits[1] = r.s16(), d->scrollExtra[0] = r.s16(), d->scrollExtra[1] = r.s16();
  d->scrollAlignMask[0] = static_cast<uint32_t>(r.n()), d->scrollAlignMask[1] = static_cast<uint32_t>(r.n());
  d->anchorRange[0] = r.n(), d->anchorRange[1] = r.n(), d->extendRange[0] = r.n(), d->extendRange[1] = r.n();
  d->scrollPos.v = ClampI(r.n(), -COORD_LIMIT, COORD_LIMIT), d->scrollPos.h = ClampI(r.n(), -COORD_LIMIT, COORD_LIMIT);
  if (!(d->attributes & DOC_ATTR_FIXED_ORIGIN)) d->drawOrigin = d->scrollPos;
  d->displayScale.vOrigin = r.n(), d->displayScale.hOrigin = r.n();
  d->scaleAsGiven = static_cast<uint32_t>(r.n());
  d->displayScale.scaleWord = static_cast<int32_t>(d->scaleAsGiven);
  r.rect(&d->docBounds);
  {
    // Items 31 to 36 are present only when more than the end mark is left here.
    if (RecordHasItems(&r.c)) {
      d->pageColor.red = static_cast<uint16_t>(r.n()), d->pageColor.green = static_cast<uint16_t>(r.n());
      d->pageColor.blue = static_cast<uint16_t>(r.n()), d->pageColor.reserved = static_cast<uint16_t>(r.n());
      d->port.scale.vOrigin = r.n(), d->port.scale.hOrigin = r.n();
    }
  }
  d->defaultDirection = r.n(), d->auxValue1 = r.n(), d->embedCounter = r.n(), d->auxValue5 = r.n();
  d->visOrigin.v = ClampI(r.n(), -COORD_LIMIT, COORD_LIMIT), d->visOrigin.h = ClampI(r.n(), -COORD_LIMIT, COORD_LIMIT);
  if (d->stateFlags & DOC_STATE_REFUSE_READ) {
    // The refusal belongs to the file: the document being read into does not
    // take it on, or saving it would write a file that can never be read back.
    d->stateFlags &= ~static_cast<uint32_t>(DOC_STATE_REFUSE_READ);
    RaiseError(d->globals->memory, ERR_READ_REFUSED, nullptr);
  }
}

void ReadStyle(TextDocRecord* d, Reader& r, StyleRecord* s) {
  s->fontIndex = r.s16();
  s->extraCharBytes = r.s16(), s->auxShort1 = r.s16(), s->ascent = r.s16(), s->descent = r.s16(), s->leading = r.s16();
  s->shiftUnits = r.s16();
  s->classFlags = static_cast<uint32_t>(r.n()), s->namedStyleId = r.n();
  for (EngineColor* c : {&s->textColor, &s->backColor})
    c->red = static_cast<uint16_t>(r.n()), c->green = static_cast<uint16_t>(r.n()), c->blue = static_cast<uint16_t>(r.n()),
    c->reserved = static_cast<uint16_t>(r.n());
  if (r.version < 0x1000B) r.n();  // a device font of the writing machine: never restored
  for (int i = 1; i <= 11; i++) *StyleLong(s, i) = r.n();
  if (r.version < 0x1000B) s->classFlags = static_cast<uint32_t>(r.n());
  if (r.version > 0x1000F) *StyleLong(s, 12) = r.n();
  int32_t objectMarker = r.n2OrBytes();
  s->useCount = r.n();
  for (int i = 14; i <= 21; i++) *StyleLong(s, i) = r.n();
  int items = r.version < 257 ? 16 : 32;
  for (int i = 0; i < items; i++) s->styleItems[i] = r.s16();
  if (r.version > 0xFFFF) s->scaledStyleIndex = r.n();
  if (r.version > 0x1000F) {
    *StyleLong(s, 13) = r.n();
    s->auxShort2 = r.s16(), s->auxShort3 = r.s16(), s->auxShort5 = r.s16();
  }
  // The object a style stood for cannot be restored from a number: without
  // a live procedure the style is plain text (embedType and embedId stay as
  // numbers for the embedded-object records to match).
  (void)objectMarker;
  // pad1 keeps the object number (L21) until the key-20 records are read.
  s->embedCallback = nullptr;
  s->embedRef = nullptr;
  s->pad0 = 0;
  s->styleHooks = d->globals->defaultStyle.styleHooks;
}

void ReadParagraph(TextDocRecord* d, Reader& r, ParagraphRecord* p) {
  p->justification = r.s16(), p->direction = r.s16(), p->namedParagraphId = r.s16();
  p->leftIndent = r.n(), p->rightIndent = r.n(), p->firstLineIndent = r.n();
  p->lineSpacing = r.n(), p->extraLeading = r.n(), p->fixedLineHeight = r.n();
  if (r.version > 0x1000A) p->minLineHeight = r.n();
  p->spaceBefore = r.n(), p->spaceAfter = r.n(), p->leftInset = r.n(), p->rightInset = r.n();
  for (int i = 0; i < 4; i++) p->auxParLong1[i] = r.n();
  if (r.version > 0x1000F) p->auxParShort5 = r.s16();
  p->auxParLong6 = r.n2OrBytes();
  p->useCount = r.n();
  for (int32_t& v : p->auxParLongs) v = r.n();
  int32_t tabs = static_cast<uint16_t>(r.n());
  p->tabCount = static_cast<uint16_t>(std::min<int32_t>(tabs, MAX_TAB_STOPS));
  for (int32_t i = 0; i < tabs && RecordHasItems(&r.c); i++) {
    TabStop t{};
    t.tabKind = r.n(), t.tabPosition = r.n(), t.tabLeader = r.n(), t.tabRefValue = r.n2OrBytes();
    if (i < MAX_TAB_STOPS) p->tabStops[i] = t;
  }
  // Files of version 7 and before carry no spacing of their own; a zeroed one
  // would send every tab one unit on, so they take the engine's default.
  p->defaultTabSpacing = r.version > 7 ? r.n() : d->globals->defaultParagraph.defaultTabSpacing;
  if (r.version > 0x1000B) p->paragraphFlags = r.s16();
  if (r.version > 0x1000F) {
    p->auxParLong1[4] = r.n();
    p->auxParShort2 = r.s16(), p->auxParShort3 = r.s16(), p->auxParShort4 = r.s16();
  }
  p->pad0 = 0;
  p->paragraphHooks = d->globals->defaultParagraph.paragraphHooks;
}

void ReadFont(Reader& r, FontRecord* f) {
  const uint8_t* b;
  int32_t len = ReadRecordBytes(&r.c, &b);
  if (b) std::memcpy(f->faceName, b, static_cast<size_t>(std::min<int32_t>(len, 64)));
  if (r.version > 0x1000D) {
    len = ReadRecordBytes(&r.c, &b);
    if (b) std::memcpy(f->altFaceName, b, static_cast<size_t>(std::min<int32_t>(len, 64)));
  }
  f->fontFlags = static_cast<uint16_t>(r.n());
  f->auxFontShort1 = r.s16(), f->pitchAndFamily = r.s16(), f->charsetFlags = r.s16();
  if (r.version > 0x1000F) f->codePage = static_cast<int16_t>(r.n());
  f->languageInfo = r.n();
  f->auxFontLong2 = r.n2OrBytes();
  for (auto& row : f->deviceSettings)
    for (int32_t& v : row) v = r.n();
  if (r.version >= 256) {
    f->auxFontLong1 = r.n();
    f->auxFontShort2 = r.s16();
  } else {
    f->auxFontLong1 = 257;
    f->auxFontShort2 = 0;
    f->fontFlags &= static_cast<uint16_t>(~0x2);
  }
  if (r.version <= 0x10011 && (f->auxFontLong1 & 0x0FFFFF00) == 0) f->languageInfo &= 0xFF;
}

void ReadShape(TextDocRecord* d, Reader& r, EngineShape shape, int32_t count, int32_t dataLength) {
  count = BoundedCount(d, count, dataLength, sizeof(EngineRect));
  std::vector<EngineRect> rects;
  for (int32_t i = 0; i < count; i++) {
    EngineRect e;
    r.ExpectElement();
    r.rect(&e);
    ClampRect(&e);
    rects.push_back(e);
  }
  r.ExpectNoMore();
  SetMemRefSize(shape, count + 1);
  for (int32_t i = 0; i < count; i++) SetMemRefElement(shape, i + 1, &rects[static_cast<size_t>(i)]);
  RecomputeShapeBounds(shape);
}

// Reads a key's list of records: the list is emptied first unless the merge
// state bit asks to add to it; each record starts zeroed and is filled by
// readOne. The list grows by the records actually read, never by the count
// alone: a damaged count is refused at its first missing record, before
// anything was allocated for the records it only promised.
template <typename Rec, typename ReadOne>
void ReadRecords(TextDocRecord* d, Reader& r, MemRef list, int32_t count, int32_t dataLength, uint32_t mergeState, ReadOne readOne) {
  count = BoundedCount(d, count, dataLength, static_cast<int64_t>(GetMemRefElementSize(list)));
  int32_t first = (d->stateFlags & mergeState) ? GetMemRefSize(list) : 0;
  if (static_cast<int64_t>(first) + count > 0xFFFE) count = 0xFFFE - first;  // run indexes are 16-bit
  if (count < 0) count = 0;
  SetMemRefSize(list, first);
  std::vector<Rec> read;
  read.reserve(static_cast<size_t>(std::min<int32_t>(count, 64)));  // room for a document's usual lists
  for (int32_t i = 0; i < count; i++) {
    Rec rec{};
    r.ExpectElement();
    readOne(&rec);
    read.push_back(rec);
  }
  r.ExpectNoMore();
  ResizeZeroed(list, first + count);
  for (int32_t i = 0; i < count; i++) SetMemRefElement(list, first + i, &read[static_cast<size_t>(i)]);
}

// Key 1 of a file of this version: the blocks the text records must fill.
// Each block is 22 items, of which the reader needs its begin and end; the
// blocks themselves are rebuilt from the text read.
constexpr int BLOCK_ITEMS = 22;
void ReadBlockList(Reader& r, int32_t count, int32_t dataLength, DocReadState* s) {
  MemoryGlobals* mg = r.doc->globals->memory;
  if (s->sawBlocks) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);  // the document has one list of its blocks
  s->sawBlocks = true;
  s->blocks.clear();
  count = BoundedCount(r.doc, count, dataLength, 2 * sizeof(int32_t));
  int32_t at = 0;
  for (int32_t i = 0; i < count; i++) {
    r.ExpectElement();
    int32_t begin = r.n();
    r.ExpectElement();
    int32_t end = r.n();
    if (begin != at || end < begin) RaiseError(mg, ERR_BAD_DOCUMENT, nullptr);
    s->blocks.emplace_back(begin, end);
    at = end;
    for (int k = 2; k < BLOCK_ITEMS; k++) r.n();
  }
  r.ExpectNoMore();
}

bool ReadKey(TextDocRecord* d, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length) {
  int32_t dataLength = data && *data ? GetMemRefSize(data) : 0;
  Reader r;
  OpenRecordCursor(&r.c, dataLength ? static_cast<const uint8_t*>(LockMemRef(data)) : nullptr, dataLength);
  r.version = d->docVersion;
  r.doc = d;
  struct Unlock {
    MemRef m;
    int32_t n;
    ~Unlock() {
      if (n) UnlockMemRef(m);
    }
  } unlock{data, dataLength};
  switch (key) {
    case FILE_KEY_SIGNATURE:
      return r.n() == DOC_FILE_MARK;
    case FILE_KEY_DOC_INFO:
      ReadDocInfo(d, r);
      return true;
    case FILE_KEY_TEXT_BLOCKS:
      // Older and later layouts of a block are not known here: their text
      // records alone say where the text goes.
      if (extra && r.version == DOC_FILE_VERSION) ReadBlockList(r, *value, dataLength, static_cast<DocReadState*>(extra));
      return true;
    case FILE_KEY_TEXT: {
      DocReadState* s = static_cast<DocReadState*>(extra);
      // A text record is one string and nothing else (a record with no data
      // at all reads as no text). A string that says it is shorter than its
      // record, or data of any other form, promises text the reader would
      // not read: the document would come in short without a word.
      const uint8_t* b = nullptr;
      int32_t len = dataLength ? ReadSoleRecordBytes(&r.c, &b) : 0;
      if (len < 0) RaiseError(d->globals->memory, ERR_BAD_DOCUMENT, nullptr);
      if (s) {
        s->sawText = true;
        s->texts.emplace_back(*value, std::string(b ? reinterpret_cast<const char*>(b) : "", static_cast<size_t>(len)));
      }
      return true;
    }
    case FILE_KEY_STYLE_RUNS:
    case FILE_KEY_PARA_RUNS: {
      MemRef runs = key == FILE_KEY_STYLE_RUNS ? d->styleRuns : d->paragraphRuns;
      int32_t n = BoundedCount(d, *value, dataLength, sizeof(StyleRun));
      std::vector<StyleRun> read;
      for (int32_t i = 0; i < n; i++) {
        StyleRun run{};
        r.ExpectElement();
        run.offset = r.n();
        run.index = static_cast<uint16_t>(r.n());
        read.push_back(run);
      }
      r.ExpectNoMore();
      if (n < 2) return true;  // FinishDocumentRead keeps the present runs valid
      SetMemRefSize(runs, n);
      for (int32_t i = 0; i < n; i++) SetMemRefElement(runs, i, &read[static_cast<size_t>(i)]);
      return true;
    }
    case FILE_KEY_STYLES:
      d->insertStyleIndex = static_cast<uint16_t>(r.n());
      ReadRecords<StyleRecord>(d, r, d->styles, *value, dataLength, DOC_STATE_MERGE_STYLES, [&](StyleRecord* s) { ReadStyle(d, r, s); });
      return true;
    case FILE_KEY_PARAGRAPHS:
      ReadRecords<ParagraphRecord>(d, r, d->paragraphs, *value, dataLength, DOC_STATE_MERGE_PARAGRAPHS,
                                   [&](ParagraphRecord* p) { ReadParagraph(d, r, p); });
      return true;
    case FILE_KEY_FONTS:
      ReadRecords<FontRecord>(d, r, d->fonts, *value, dataLength, DOC_STATE_MERGE_FONTS, [&](FontRecord* f) { ReadFont(r, f); });
      return true;
    case FILE_KEY_VIS_AREA:
      // An empty visible area would leave nothing to draw into: keep the present one.
      if (*value > 0)
        ReadShape(d, r, d->visArea, *value, dataLength);
      else
        r.ExpectNoMore();
      if (r.version <= 0x1000B && ShapeRectCount(d->visArea) > 0) {
        EngineRect b;
        GetShapeRect(d->visArea, 1, &b);
        d->visOrigin = EnginePoint{b.top, b.left};
      }
      return true;
    case FILE_KEY_PAGE_AREA: ReadShape(d, r, d->pageArea, *value, dataLength); return true;
    case FILE_KEY_EXCLUDE_AREA: ReadShape(d, r, d->exclusionArea, *value, dataLength); return true;
    case FILE_KEY_SELECTION: {
      int32_t count = BoundedCount(d, *value, dataLength, sizeof(SelectionPoint));
      if (count > 0xFFFE) count = 0xFFFE;
      // Two zeroed points close the list; the points are stored once all
      // were read.
      std::vector<SelectionPoint> points;
      for (int32_t i = 0; i < count; i++) {
        SelectionPoint p{};
        r.ExpectElement();
        p.offset = r.n(), p.unitRange[0] = r.n(), p.unitRange[1] = r.n(), p.clickPoint.v = r.n(), p.clickPoint.h = r.n();
        p.lineIndex = static_cast<uint16_t>(r.n());
        p.pos.h = r.n();
        p.wantedH = r.version <= 9 ? p.pos.h : r.n();
        p.flags = static_cast<uint16_t>(r.n());
        points.push_back(p);
      }
      r.ExpectNoMore();
      points.resize(points.size() + 2, SelectionPoint{});
      SetMemRefSize(d->selection, count + 2);
      for (int32_t i = 0; i < count + 2; i++) SetMemRefElement(d->selection, i, &points[static_cast<size_t>(i)]);
      d->selectionCount = static_cast<uint16_t>(count / 2);
      return true;
    }
    case FILE_KEY_RANGES: {
      int32_t pairs = BoundedCount(d, *value, dataLength, 8);
      std::vector<int32_t> ends;
      for (int32_t i = 0; i < 2 * pairs; i++) {
        if (i % 2 == 0) r.ExpectElement();
        ends.push_back(r.n());
      }
      r.ExpectNoMore();
      if (pairs == 0) {
        DisposeMemRefIfAny(d->copiedRanges);
        d->copiedRanges = nullptr;
        return true;
      }
      if (!d->copiedRanges || !*d->copiedRanges) d->copiedRanges = AllocMemRef(d->globals->memory, sizeof(int32_t), 0, 4, false);
      SetMemRefSize(d->copiedRanges, 2 * pairs);
      for (int32_t i = 0; i < 2 * pairs; i++) SetMemRefElement(d->copiedRanges, i, &ends[static_cast<size_t>(i)]);
      return true;
    }
    case FILE_KEY_PAGE_INFO: ReadPageInfo(d, r); return true;
    case FILE_KEY_PAGE_VALUES:
    case FILE_KEY_EXCLUDE_VALUES: {
      MemRef& values = key == FILE_KEY_PAGE_VALUES ? d->pageAreaValues : d->exclusionValues;
      int32_t n = BoundedCount(d, *value, dataLength, 4);
      std::vector<int32_t> read;
      for (int32_t i = 0; i < n; i++) {
        r.ExpectElement();
        read.push_back(r.n());
      }
      r.ExpectNoMore();
      if (!values || !*values) values = AllocMemRef(d->globals->memory, sizeof(int32_t), 0, 4, false);
      SetMemRefSize(values, n);
      for (int32_t i = 0; i < n; i++) SetMemRefElement(values, i, &read[static_cast<size_t>(i)]);
      return true;
    }
    case FILE_KEY_GLOBALS: {
      EngineGlobals* copy = static_cast<EngineGlobals*>(extra);
      if (!copy) return true;
      uint16_t* chars = &copy->paraEndChar;
      for (int i = 0; i < 14; i++) chars[i] = static_cast<uint16_t>(r.n());
      const uint8_t* b;
      int32_t len = ReadRecordBytes(&r.c, &b);
      if (b) std::memcpy(copy->specialChars, b, static_cast<size_t>(std::min<int32_t>(len, 36)));
      for (EngineColor* c : {&copy->defaultPageColor, &copy->defaultBackColor})
        c->red = static_cast<uint16_t>(r.n()), c->green = static_cast<uint16_t>(r.n()), c->blue = static_cast<uint16_t>(r.n()),
        c->reserved = static_cast<uint16_t>(r.n());
      return true;
    }
    case FILE_KEY_COMPATIBILITY:
      if (*value == ERR_NO_HANDLER || *value == ERR_GLOBALS_DIFFER) *value = 0;
      return true;
    default:
      return true;  // key 3 (lines are laid out anew) and keys of others
  }
}

}  // namespace

int32_t WriteRecordDefault(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length) {
  WriteKey(doc, key, data, value, extra, length);
  if (key != FILE_KEY_COMPATIBILITY && GetMemRefSize(data) > 0) FinishRecordData(data);
  return 1;
}

int32_t ReadRecordDefault(TextDocRecord* doc, int16_t key, MemRef data, int32_t* value, void* extra, int32_t* length) {
  return ReadKey(doc, key, data, value, extra, length) ? 1 : 0;
}
