// The text engine's records: colours, styles, paragraphs, fonts, runs, text
// blocks and line records, and the hook tables through which the engine calls
// out. Records are plain data kept in MemRefs and compared byte for byte, so
// every record here has no hidden padding (checked below).
#pragma once

#include <cstdint>
#include <type_traits>

#include "textengine/geometry.h"
#include "textengine/memory.h"

// Defines the data the text engine works on and the function tables through which it calls out.
// Text is split into TextBlocks, each covering a range of document offsets and owning LineRecords
// whose starts are relative to the block, while StyleRuns map offsets to style indexes. Layout
// hooks work on these lines through LayoutState, measuring fills the positions and character types
// that a LineCacheEntry keeps, and scrolling reads block and line bounds to find what shows.
// Styles and paragraphs carry their own hook tables by value, so the procedures travel with the
// formatting. The forward declarations let the procedure types name records defined further down.
struct TextDocRecord;
struct StyleRecord;
struct ParagraphRecord;
struct FontRecord;
struct StyleWalker;
struct LayoutState;
struct LineRecord;
struct TextBlock;
struct TabStop;
struct EngineGlobals;
struct EnginePort;
struct SelectionPoint;

struct EngineColor {
  uint16_t red, green, blue, reserved;
};

// ---------------------------------------------------------------------------
// Document hooks (numbered 1 to 33 in this order).
typedef void (*LineStartProcPtr)(TextDocRecord* doc, LayoutState* state, int32_t verb);
typedef void (*LineBuildProcPtr)(TextDocRecord* doc, LayoutState* state);
typedef void (*LineAlignProcPtr)(TextDocRecord* doc, LayoutState* state, LineRecord* first, int32_t count, const ParagraphRecord* par,
                                 int32_t endsText);
typedef int32_t (*LineAcceptProcPtr)(TextDocRecord* doc, LayoutState* state);
typedef int32_t (*LineFitProcPtr)(TextDocRecord* doc, LayoutState* state, LineRecord* item, int32_t start, int32_t limit, int32_t count);
typedef int32_t (*LineBreakProcPtr)(TextDocRecord* doc, LayoutState* state, int32_t lineStart, int32_t overflow, int32_t hasGaps,
                                    int32_t* breakAt);
typedef int32_t (*HighlightShapeProcPtr)(TextDocRecord* doc, const SelectionPoint* a, const SelectionPoint* b, EngineShape shape);
// The highlight is an inversion, so drawing it twice over the same pixels removes it.
// RedrawWindowArea therefore clips the device to the redrawn area and draws the text again before
// it calls this hook.
typedef void (*DrawHighlightProcPtr)(TextDocRecord* doc, EngineShape rects);
typedef void (*LoadTextBlockProcPtr)(TextDocRecord* doc, TextBlock* block);
typedef int32_t (*BlockSplitProcPtr)(TextDocRecord* doc, TextBlock* block);
// Scrolling calls this with verb 4 before the position changes, if the caret is shown, and with
// verb 8 afterwards, once the point has been located again.
typedef void (*CaretProcPtr)(TextDocRecord* doc, SelectionPoint* point, int32_t verb);
// The default procedure acts on verb 1 and returns at once for other values.
typedef void (*RefreshProcPtr)(TextDocRecord* doc, int32_t verb);
// The scrolling code passes a point already converted to document coordinates and flags 0, then
// stores the answered point as both ends of the selection.
typedef int32_t (*HitTestProcPtr)(TextDocRecord* doc, const EnginePoint* point, SelectionPoint* out, int32_t flags);
typedef void (*FontInitProcPtr)(TextDocRecord* doc, FontRecord* font);
typedef void (*DrawInvisiblesProcPtr)(TextDocRecord* doc, StyleWalker* walker, const TextBlock* block, const LineRecord* item,
                                      const uint8_t* text, int32_t start, int32_t count, const int32_t* positions);
// The default procedure ignores verb and reads h and v as scroll kinds, not distances: 0 stays
// put, 1 is a unit, 2 a page, and larger magnitudes go to the start or end. A positive kind moves
// toward the start of the document.
typedef int32_t (*ScrollProcPtr)(TextDocRecord* doc, int32_t verb, int32_t h, int32_t v, int32_t mode);
// ScrollDisplay calls this in pairs for each axis it moves: first with the horizontal and vertical
// distance and the draw mode, then with 0, 0 and the draw mode once the pixels have moved. A view
// drawn through a scale is redrawn whole and gets no such calls.
typedef void (*ScrollingProcPtr)(TextDocRecord* doc, int32_t a, int32_t b, int32_t c);
// Despite its name, h carries a stage in the calls from ScrollDisplay: 0 before the uncovered area
// is drawn and 1 after it; v is passed as 0. The rectangle bounds the uncovered shape in window
// coordinates.
typedef void (*ScrollExposeProcPtr)(TextDocRecord* doc, const EngineRect* exposed, int32_t h, int32_t v);
typedef void (*DrawPageProcPtr)(TextDocRecord* doc, int32_t page, const EngineRect* r, const EnginePoint* offset, int32_t verb, int32_t a,
                                int32_t b);
typedef void (*DrawCharsProcPtr)(TextDocRecord* doc, EnginePort* port, const EngineRect* area, const EnginePoint* offset, int32_t verb,
                                 int32_t value);
// Kind 0 reports layout progress during a scroll to a position: a is the block number and b the
// block count. A final call has a equal to b, so with 8 blocks the last notice is (8, 8); it comes
// only if some block needed layout.
typedef void (*NoticeProcPtr)(TextDocRecord* doc, int32_t kind, int32_t a, int32_t b);
// The undo hook: called with (document, record, the data it was prepared
// with, 0) after a record is prepared and (document, record, null, 1) after
// one is performed.
typedef void (*EditNoticeProcPtr)(TextDocRecord* doc, MemRef record, const void* data, int32_t phase);
typedef int32_t (*TextScanProcPtr)(TextDocRecord* doc, int32_t* range);
typedef void (*DrawAreaProcPtr)(TextDocRecord* doc, int32_t page, const EngineRect* r, const EngineScale* scale, const EnginePoint* offset,
                                int32_t verb, int32_t state);
typedef int32_t (*SmartQuoteProcPtr)(TextDocRecord* doc, int32_t offset, int32_t ch, uint8_t* out, int32_t value);
typedef void (*LinesBuiltProcPtr)(TextDocRecord* doc, TextBlock* block, int32_t* changed, int32_t oldStart, int32_t oldEnd, int32_t kind);
typedef void (*RunsChangedProcPtr)(TextDocRecord* doc, int32_t at, int32_t delta);
typedef void (*UpdateRangeProcPtr)(TextDocRecord* doc, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
typedef void (*PrepareDrawingProcPtr)(TextDocRecord* doc, int32_t verb, EnginePort* port, const EngineColor* color);
// The array bound is not enforced: the parameter is a plain pointer, so caller and hook must both
// keep to four values.
typedef void (*PageMarginsProcPtr)(TextDocRecord* doc, int32_t page, int32_t insets[4]);
typedef uint32_t (*CharInfoAdjustProcPtr)(TextDocRecord* doc, const uint8_t* ch, int32_t value, const StyleRecord* style,
                                          const FontRecord* font, uint32_t answer);
typedef int32_t (*CharTypeProcPtr)(TextDocRecord* doc, int32_t a, int32_t b, int32_t c, int32_t d);
typedef int32_t (*TypeAheadProcPtr)(TextDocRecord* doc, int32_t a, int32_t b);

// The member order is the hook numbering, so hook n lies n - 1 pointers into the table; ScrollProc
// is number 16. The scrolling code calls its hooks without testing for null, so those entries must
// hold a procedure before a document is scrolled.
struct DocHooks {
  LineStartProcPtr LineStartProc;
  LineBuildProcPtr LineBuildProc;
  LineAlignProcPtr LineAlignProc;
  LineAcceptProcPtr LineAcceptProc;
  LineFitProcPtr LineFitProc;
  LineBreakProcPtr LineBreakProc;
  HighlightShapeProcPtr HighlightShapeProc;
  DrawHighlightProcPtr DrawHighlightProc;
  LoadTextBlockProcPtr LoadTextBlockProc;
  BlockSplitProcPtr BlockSplitProc;
  CaretProcPtr CaretProc;
  RefreshProcPtr RefreshProc;
  HitTestProcPtr HitTestProc;
  FontInitProcPtr FontInitProc;
  DrawInvisiblesProcPtr DrawInvisiblesProc;
  ScrollProcPtr ScrollProc;
  ScrollingProcPtr ScrollingProc;
  ScrollExposeProcPtr ScrollExposeProc;
  DrawPageProcPtr DrawPageProc;
  DrawCharsProcPtr DrawCharsProc;
  NoticeProcPtr NoticeProc;
  EditNoticeProcPtr EditNoticeProc;
  TextScanProcPtr TextScanProc;
  DrawAreaProcPtr DrawAreaProc;
  SmartQuoteProcPtr SmartQuoteProc;
  LinesBuiltProcPtr LinesBuiltProc;
  RunsChangedProcPtr RunsChangedProc;
  UpdateRangeProcPtr UpdateRangeProc;
  PrepareDrawingProcPtr PrepareDrawingProc;
  PageMarginsProcPtr PageMarginsProc;
  CharInfoAdjustProcPtr CharInfoAdjustProc;
  CharTypeProcPtr CharTypeProc;
  TypeAheadProcPtr TypeAheadProc;
};
constexpr int DOC_HOOK_COUNT = 33;
// Catches an added or dropped hook, but not two hooks that change places.
static_assert(sizeof(DocHooks) == DOC_HOOK_COUNT * sizeof(void*), "33 document hooks");

// ---------------------------------------------------------------------------
// Style hooks (15) and paragraph hooks (6).
typedef void (*StyleInitProcPtr)(TextDocRecord* doc, StyleRecord* style, FontRecord* font);
typedef void (*StyleSelectProcPtr)(TextDocRecord* doc, StyleRecord* style, FontRecord* font, StyleRecord* prepared, int32_t flag);
typedef int32_t (*MeasureTextProcPtr)(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t count, Fixed justExtra,
                                      int32_t* positions, uint16_t* types, int32_t widthMode, int32_t rangeValue, int32_t scaleMode,
                                      int32_t direction);
typedef int32_t (*StyleExtraProc1Ptr)(TextDocRecord* doc, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
// text is the block's text, blockStart the document offset of text[0]; the
// character asked about is text[position]; rangeStart..rangeEnd bound the
// indexes that may be looked at.
typedef uint32_t (*CharInfoProcPtr)(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t blockStart, int32_t rangeStart,
                                    int32_t rangeEnd, int32_t position, uint32_t query);
typedef void (*DrawTextProcPtr)(TextDocRecord* doc, StyleWalker* walker, const uint8_t* text, int32_t start, int32_t count,
                                const LineRecord* item, int32_t justExtra, int32_t drawMode);
typedef void (*StyleAttachProcPtr)(int32_t verb, TextDocRecord* source, TextDocRecord* doc, int32_t verb2, MemRef table,
                                   StyleRecord* style);
typedef void (*StyleDetachProcPtr)(TextDocRecord* doc, EngineGlobals* globals, int32_t verb, MemRef table, StyleRecord* style);
typedef void (*StyleChangedProcPtr)(TextDocRecord* doc, const StyleRecord* oldStyle, const StyleRecord* newStyle, const StyleRecord* mask);
typedef void (*StyleSaveProcPtr)(TextDocRecord* doc, StyleRecord* style);
typedef void (*StyleRunVisitProcPtr)(TextDocRecord* doc, int32_t v1, int32_t v2, const StyleRecord* style, const uint8_t* text,
                                     int32_t start, int32_t count, int32_t verb);
typedef void (*StyleRunLeaveProcPtr)(TextDocRecord* doc, int32_t v1, int32_t v2, const StyleRecord* style, int32_t start, int32_t count,
                                     int32_t verb);
typedef int32_t (*InsertStyleProcPtr)(TextDocRecord* doc, StyleRecord* copy, int32_t caret);
typedef int32_t (*StyleQueryProcPtr)(TextDocRecord* doc, const StyleRecord* style, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                     int32_t f, int32_t g);
typedef void (*StyleRunRangeProcPtr)(TextDocRecord* doc, const StyleRecord* style, int32_t start, int32_t end, int32_t a, int32_t b,
                                     int32_t c);

// Held by value in each StyleRecord, so the pointers take part in a byte comparison: two styles
// alike in everything but one hook are different styles.
struct StyleHooks {
  StyleInitProcPtr StyleInitProc;
  StyleSelectProcPtr StyleSelectProc;
  MeasureTextProcPtr MeasureTextProc;
  StyleExtraProc1Ptr StyleExtraProc1;
  CharInfoProcPtr CharInfoProc;
  DrawTextProcPtr DrawTextProc;
  StyleAttachProcPtr StyleAttachProc;
  StyleDetachProcPtr StyleDetachProc;
  StyleChangedProcPtr StyleChangedProc;
  StyleSaveProcPtr StyleSaveProc;
  StyleRunVisitProcPtr StyleRunVisitProc;
  StyleRunLeaveProcPtr StyleRunLeaveProc;
  InsertStyleProcPtr InsertStyleProc;
  StyleQueryProcPtr StyleQueryProc;
  StyleRunRangeProcPtr StyleRunRangeProc;
};
static_assert(sizeof(StyleHooks) == 15 * sizeof(void*), "15 style hooks");

typedef void (*TextRunDrawnProcPtr)(TextDocRecord* doc, const StyleRecord* style, const ParagraphRecord* par, const LineRecord* item,
                                    const uint8_t* text, int32_t start, int32_t count, int32_t h, int32_t v, int32_t a, int32_t b,
                                    int32_t c);
// Where the text after a tab at `position` (line coordinates) starts.
typedef int32_t (*ParLineProcPtr)(TextDocRecord* doc, StyleWalker* walker, int32_t position, int32_t offset, int32_t leftEdge,
                                  const uint8_t* text, int32_t count, const int32_t* positions, uint16_t* tabWord);
typedef void (*DrawTabProcPtr)(TextDocRecord* doc, StyleWalker* walker, const TabStop* tab, const EngineRect* item);
typedef void (*ParAttachProcPtr)(int32_t verb, TextDocRecord* source, TextDocRecord* doc, MemRef table, ParagraphRecord* par);
typedef void (*ParDetachProcPtr)(TextDocRecord* doc, int32_t verb, MemRef table, ParagraphRecord* par);
typedef void (*ParExtraProcPtr)(TextDocRecord* doc, int32_t a, int32_t b);

// Part of each ParagraphRecord, and compared along with it in the same way as the style hooks.
struct ParagraphHooks {
  TextRunDrawnProcPtr TextRunDrawnProc;
  ParLineProcPtr ParLineProc;
  DrawTabProcPtr DrawTabProc;
  ParAttachProcPtr ParAttachProc;
  ParDetachProcPtr ParDetachProc;
  ParExtraProcPtr ParExtraProc;
};

// ---------------------------------------------------------------------------
// Styles, paragraphs, fonts and runs.

enum StyleItem {
  // These values index StyleRecord::styleItems and must stay below 32. A number missing here is
  // not necessarily free: item 24 is read directly by RedrawChangingStylesProc.
  ITEM_BOLD = 0,
  ITEM_ITALIC = 1,
  ITEM_UNDERLINE = 2,
  ITEM_DOUBLE_UNDERLINE = 7,
  ITEM_WORD_UNDERLINE = 8,
  ITEM_DOTTED_UNDERLINE = 9,
  ITEM_HIDDEN = 10,
  ITEM_STRIKEOUT = 11,
  ITEM_SUPERSCRIPT = 12,
  ITEM_SUBSCRIPT = 13,
  ITEM_CAPS = 15,
  ITEM_LOWER = 16,
  ITEM_SMALL_CAPS = 17,
  ITEM_OVERLINE = 18,
  ITEM_BOX = 19,
  ITEM_RELATIVE_SIZE = 20,
  ITEM_NAMED_STYLE = 21,
  ITEM_RELATIVE_SIZE2 = 23,
};

// Members run from 16-bit to 32-bit to pointer size, with explicit fillers where the size steps
// up. Since whole records are compared, a field that means nothing for a given style still needs a
// settled value, or equal styles will look different.
struct StyleRecord {
  int16_t fontIndex;
  // Indexed by StyleItem; the refresh code treats any nonzero value as set.
  int16_t styleItems[32];
  int16_t extraCharBytes;
  int16_t auxShort1;
  int16_t ascent;
  int16_t descent;
  int16_t leading;
  int16_t shiftUnits;
  int16_t auxShort2, auxShort3;
  int16_t auxShort4;
  int16_t auxShort5;
  EngineColor textColor;
  EngineColor backColor;
  // The 43 shorts before the colours and the 8 inside them make 51, or 102 bytes; this one brings
  // the next field to offset 104, a multiple of 4.
  int16_t pad0;  // keeps the 32-bit fields aligned; always 0
  uint32_t classFlags;
  int32_t namedStyleId;
  int32_t scaledStyleIndex;
  uint32_t deviceFont;
  int32_t deviceFontSlot;
  Fixed widthScale;
  Fixed pointSize;
  int32_t auxLong1;
  int32_t overhang;
  int32_t ascentAdjust;
  int32_t descentAdjust;
  int32_t auxLong2;
  Fixed sizeAdjust;
  int32_t auxLong3[8];
  uint32_t embedUserData;
  uint32_t embedType;
  int32_t embedId;
  int32_t auxLong11;
  // The 25 four-byte fields from classFlags on end at 104 + 100 = 204; this filler moves the
  // pointer to 208, a multiple of 8.
  int32_t pad1;  // keeps the pointers aligned; always 0
  void* embedCallback;  // procedure of an embedded object; null for text
  MemRef embedRef;
  StyleHooks styleHooks;
  uint32_t recordFlags;
  int32_t useCount;
};

struct TabStop {
  // Mask with 0xFFF before comparing with the TAB_ values: 0x1002 is still a center tab.
  int32_t tabKind;  // low 12 bits: 1 left, 2 center, 3 right, 4 decimal
  int32_t tabLeader;
  int32_t tabPosition;
  int32_t tabRefValue;
};
enum { TAB_LEFT = 1, TAB_CENTER = 2, TAB_RIGHT = 3, TAB_DECIMAL = 4 };
// The full array sits in every ParagraphRecord, 32 x 16 = 512 bytes, whatever tabCount says.
// Entries past tabCount are compared too, so leftovers from removed tabs make otherwise equal
// paragraphs differ.
constexpr int MAX_TAB_STOPS = 32;

struct ParagraphRecord {
  int16_t justification;  // 0 left, 1 center, 2 right, 3 full, 4/5 leave
  int16_t direction;      // -1 right to left, 0 document default, else left to right
  int16_t paragraphFlags;
  int16_t auxParShort2, auxParShort3, auxParShort4;
  int16_t auxParShort5;
  uint16_t tabCount;
  TabStop tabStops[MAX_TAB_STOPS];
  int32_t namedParagraphId;
  int32_t defaultTabSpacing;
  int32_t leftIndent;
  int32_t rightIndent;
  int32_t firstLineIndent;
  Fixed lineSpacing;
  int32_t extraLeading;
  int32_t fixedLineHeight;
  int32_t minLineHeight;
  int32_t spaceBefore;
  int32_t spaceAfter;
  int32_t leftInset;
  int32_t rightInset;
  int32_t auxParLong1[5];
  int32_t auxParLongs[8];
  int32_t auxParLong6;
  // The 16 bytes of shorts, 512 of tab stops and 27 four-byte fields end at 636; this brings the
  // hook pointers to 640.
  int32_t pad0;  // keeps the hooks aligned; always 0
  ParagraphHooks paragraphHooks;
  uint32_t recordFlags;
  int32_t useCount;
};
// The justification field may also hold 4 or 5, which have no name here, so code that switches on
// it needs a branch for them.
enum { JUSTIFY_LEFT = 0, JUSTIFY_CENTER = 1, JUSTIFY_RIGHT = 2, JUSTIFY_FULL = 3 };
enum { PAR_KEEP_TOGETHER = 0x1, PAR_NEW_AREA = 0x4, PAR_TEMPORARY = 0x200 };

struct FontRecord {
  // A fixed buffer: the bytes behind a short name count in a comparison, so they must be filled
  // the same way each time.
  uint8_t faceName[64];
  uint8_t altFaceName[64];
  uint16_t fontFlags;
  int16_t auxFontShort1;
  int16_t pitchAndFamily;
  int16_t auxFontShort2;
  int16_t charsetFlags;
  int16_t codePage;
  int32_t auxFontLong1;
  int32_t languageInfo;
  int32_t deviceSettings[2][4];  // output precision, clip precision, quality, character set
  int32_t auxFontLong2;
};

constexpr uint32_t RECORD_KEEP_NAMED = 0x2;

// A run reaches to the offset of the next entry, so the last entry only closes the list. Entries
// at 0, 5 and 12 describe two runs, 0 to 5 and 5 to 12, which is why RedrawChangingStylesProc
// stops one short of the end.
struct StyleRun {
  int32_t offset;
  uint16_t index;  // 0xFFFF = none
  uint16_t spare;
};
// As an index this lies beyond any style table of fewer than 65536 entries, so a bounds check such
// as the one in RedrawChangingStylesProc skips the run.
constexpr uint16_t RUN_NO_INDEX = 0xFFFF;

// The trait is also false for a record with a floating-point member, where equal values can have
// different bytes.
static_assert(std::has_unique_object_representations_v<StyleRecord>, "StyleRecord has padding");
static_assert(std::has_unique_object_representations_v<ParagraphRecord>, "ParagraphRecord has padding");
static_assert(std::has_unique_object_representations_v<FontRecord>, "FontRecord has padding");
static_assert(sizeof(StyleRun) == 8, "run layout");

// ---------------------------------------------------------------------------
// Text blocks and line records.

enum LineFlags : uint16_t {
  // All 16 bits are taken; another flag would need a wider lineFlags and so change the 28-byte
  // line record.
  LINE_CONTINUES = 0x0001,
  // Scrolling passes over hidden segments when it looks for a line cut at an edge.
  LINE_HIDDEN = 0x0002,
  LINE_ENDS_PAGE = 0x0004,
  LINE_ENDS_COLUMN = 0x0008,
  LINE_AFTER_GAP = 0x0010,
  LINE_STYLE_MARK = 0x0020,
  LINE_HAS_SPACES = 0x0040,
  LINE_AFTER_TAB = 0x0080,
  LINE_HYPHENATED = 0x0100,
  LINE_PARA_START = 0x0200,
  LINE_START = 0x0400,
  LINE_VALID = 0x0800,
  LINE_RTL = 0x1000,
  LINE_ENDS_BREAK = 0x2000,
  LINE_ENDS_PARA = 0x4000,
  LINE_END = 0x8000,
};
// Read as a flags word this has every LineFlags bit set and would pass any single-bit test, so
// compare the whole value first.
constexpr uint16_t LINE_TERMINATOR = 0xFFFF;
// Equals 0x600C; LINE_END (0x8000) is not among these bits.
constexpr uint16_t LINE_ENDINGS = LINE_ENDS_PAGE | LINE_ENDS_COLUMN | LINE_ENDS_BREAK | LINE_ENDS_PARA;

struct LineRecord {
  // In a block that begins at 1000, a start of 25 is document offset 1025. Text inserted in an
  // earlier block thus changes begin but leaves these values alone.
  uint16_t lineStart;  // relative to the block's begin
  uint16_t lineExtra;
  int16_t lineDescent;
  uint16_t lineFlags;
  int32_t container;
  // In document coordinates, like the block's bounds; scrolling ignores a segment whose bottom is
  // not below its top.
  EngineRect lineBounds;
};
static_assert(sizeof(LineRecord) == 28, "line record layout");

// The amount held in lineExtra (justification extra or 0 for a tab word).
inline int32_t LineExtraAmount(uint16_t extra) {
  // Either 0x8000 or 0x2000 marks a word that holds no amount, so this test must come before the
  // sign is looked at.
  if (extra & 0xA000) return 0;
  // Sign and magnitude, not two's complement: 0x4005 gives -5 and 0x0005 gives 5.
  if (extra & 0x4000) return -static_cast<int32_t>(extra & 0x1FFF);
  return extra & 0x1FFF;
}
// Packs an amount so that LineExtraAmount reads it back unchanged from -8191 to 8191; beyond that
// it sticks at the limit. Thus -3 becomes 0x4003, and 10000 becomes 0x1FFF.
inline uint16_t MakeLineExtra(int32_t amount) {
  if (amount < 0) {
    // Without the limit a magnitude of 0x2000 or more would spill into the marker bit, and the
    // amount would read back as 0.
    int32_t m = -amount > 0x1FFF ? 0x1FFF : -amount;
    return static_cast<uint16_t>(0x4000 | m);
  }
  return static_cast<uint16_t>(amount > 0x1FFF ? 0x1FFF : amount);
}

enum BlockFlags : uint16_t {
  BLOCK_REBUILD = 0x0001,
  BLOCK_REPOSITION = 0x0002,
  // Not enough by itself: BlockNeedsLayout also wants the rebuild, reposition, not-laid, direction
  // and from-file bits clear before it accepts the block as laid out.
  BLOCK_LAID_OUT = 0x0004,
  BLOCK_NOT_LAID = 0x0008,
  BLOCK_MERGE = 0x0010,
  BLOCK_NOT_DRAWN = 0x0020,
  BLOCK_FROM_FILE = 0x0080,
  BLOCK_STOP_DRAW = 0x0100,
  BLOCK_CONTINUES = 0x0400,
  BLOCK_DIRECTION = 0x0800,
  BLOCK_MIXED_HEIGHTS = 0x1000,
  BLOCK_ESTIMATED = 0x4000,
};
// BLOCK_ESTIMATED | BLOCK_REBUILD: a new block is due for layout.
constexpr uint16_t BLOCK_NEW_FLAGS = 0x4001;
// BLOCK_FROM_FILE | BLOCK_STOP_DRAW.
constexpr uint16_t BLOCK_KEEP_ON_INVALIDATE = 0x0180;

struct TextBlock {
  int32_t begin;
  int32_t end;
  // Must enclose the block's lines: SegmentsNear rejects a block by these bounds without fetching
  // its lines, so a line reaching outside could be missed when scrolling.
  EngineRect bounds;
  MemRef text;
  MemRef lines;
  uint16_t blockFlags;
  uint16_t estLines;
  uint16_t paraCount;
  uint16_t pad0;
  int32_t lineBase;
  int32_t paraBase;
  LineRecord lastLine;
  MemRef blockExtra;
  int32_t blockValueE;
  int32_t pad1;
};

// Most characters a block may ever hold: line starts are 16-bit offsets.
constexpr int32_t MAX_BLOCK_CHARS = 0xFFFF;

// Offset 0 is a real position, so emptiness needs -1; an entry merely cleared to zero would not
// read as empty.
struct LineCacheEntry {
  MemRef positions;  // int32 positions, count + 1
  MemRef values;     // uint16 character types
  int32_t cacheBegin;  // -1 = empty
  int32_t cacheEnd;
};

// Character types written by measuring.
enum : uint16_t {
  // Every value below except the blank contains 0x0040, so testing (type & CHAR_TYPE_TAB) is
  // nonzero for a paragraph end too. Compare the whole value to tell the kinds apart, or mask with
  // CHAR_TYPE_CONTROL to catch them all.
  CHAR_TYPE_BLANK = 0x0001,
  CHAR_TYPE_CONTROL = 0x0040,
  CHAR_TYPE_SOFT_HYPHEN = 0x0048,
  CHAR_TYPE_PARAGRAPH_END = 0x0140,
  CHAR_TYPE_LINE_BREAK = 0x0240,
  CHAR_TYPE_TAB = 0x0440,
  CHAR_TYPE_COLUMN_BREAK = 0x4040,
  CHAR_TYPE_PAGE_BREAK = 0x8040,
};

// Character classes answered by CharInfoProc.
enum : uint32_t {
  CI_BLANK = 0x1,
  CI_BREAK_AFTER = 0x2,
  CI_PUNCT = 0x4,
  CI_SOFT_HYPHEN = 0x8,
  CI_WORD_JOIN = 0x10,
  CI_WORD_CHAR = 0x20,
  CI_CONTROL = 0x40,
  CI_PARA_END = 0x100,
  // Two bits: a nonzero test accepts either one, so compare the masked value when the difference
  // matters.
  CI_MULTIBYTE = 0x3000,
  // This bit and the next lie above 16 bits and would be lost if an answer were stored in a uint16
  // character type.
  CI_NO_BREAK_AFTER = 0x10000,
  CI_NO_BREAK_BEFORE = 0x20000,
};

// A position in the text with its place on the screen (owned by selection;
// kept here because storage and layout mark points for recomputation).
struct SelectionPoint {
  int32_t offset;
  int32_t flags;  // 0x1 = must be recomputed
  // Document coordinates, valid only while flag 0x1 is clear; CaretBeforeScroll locates a marked
  // point again before it uses this. EnginePoint is initialised with v first, then h.
  EnginePoint pos;
  int32_t wantedH;
  int32_t lineIndex;
  int32_t blockIndex;
  int32_t pad0;
  // Added by the selection code (kept in document files).
  int32_t unitRange[2];  // the word, line or paragraph the point was made in
  EnginePoint clickPoint;  // where the mouse made the point
};
