// The engine's shared records: the engine globals with the hook defaults, the
// drawing port, the document record with its page settings, the style walker
// and the layout state. Every engine source includes this header; the
// operations are declared in the topic headers (document.h, textstore.h,
// styles.h, measure.h, layout.h, bidi.h, bounds.h, port.h, fonts.h).
#pragma once

#include <cstdint>

#include "textengine/geometry.h"
#include "textengine/memory.h"
#include "textengine/records.h"
#include "textengine/textcontrol.h"

// ---------------------------------------------------------------------------
// Device fonts

struct DeviceFontDesc {
  int32_t height, width, weight;
  uint8_t italic, underline, strikeOut, charSet;
  uint8_t outPrecision, clipPrecision, quality, pitchAndFamily;
  char faceName[32];
};

struct DeviceFontEntry {
  HFONT font;
  int32_t pointSize;
  DeviceFontDesc desc;
  int16_t widthsValid;
  int16_t pad0;
  int32_t widths[256];
  // Metrics read once with the widths.
  int32_t ascent, descent, leading, overhang, breakChar;
};

// ---------------------------------------------------------------------------
// Ports

struct SavedDrawState {
  int32_t savedState;  // SaveDC number, 0 = none
  int32_t pad0;
  EnginePort* prevPort;
  RECT clipBox;
};

struct EnginePort {
  HWND window;
  HPALETTE palette;
  HRGN visRegion;
  HRGN pageRegion;
  HRGN exclusionRegion;
  HRGN workRegion;
  HRGN updateRegion;
  HRGN pagesRegion;
  HBRUSH fillBrush;
  EngineColor fillColor;
  EnginePoint portOrigin;
  EnginePoint regionScroll;
  uint32_t paletteFlag;
  HGDIOBJ savedFont;
  HPALETTE savedPalette;
  HDC dc;
  uint8_t regionFlags;
  HDC fixedDC;
  HDC savedDC;
  MemRef savedStates;
  uint32_t resolution;  // horizontal << 16 | vertical pixels per inch
  HDC targetDC;
  EngineScale scale;
  int32_t useCount;
  bool ownsFixedDC;  // a context given to InitPort is released by the caller
};

enum : uint8_t { REGION_PAGE_CLIPS = 0x1, REGION_EXCLUSION_CLIPS = 0x2, REGION_PAGES_REPEAT = 0x4 };

// ---------------------------------------------------------------------------
// Engine globals

struct CharEntry {
  uint8_t length;
  uint8_t bytes[3];
};
enum SpecialChar {
  SPECIAL_HYPHEN = 1,
  SPECIAL_DECIMAL = 2,
  SPECIAL_PARA_END = 3,
  SPECIAL_LINE_BREAK = 4,
  SPECIAL_TAB = 5,
  SPECIAL_TEXT_END = 6,
  SPECIAL_PAGE_BREAK = 7,
  SPECIAL_COLUMN_BREAK = 8,
  SPECIAL_BLANK = 9,
  SPECIAL_STRAIGHT_SINGLE = 10,
  SPECIAL_STRAIGHT_DOUBLE = 11,
  SPECIAL_LEFT_SINGLE = 12,
  SPECIAL_RIGHT_SINGLE = 13,
  SPECIAL_LEFT_DOUBLE = 14,
  SPECIAL_RIGHT_DOUBLE = 15,
  SPECIAL_ELLIPSIS = 16,
};

typedef void (*EngineReadyProcPtr)(void* subject, int32_t kind);  // (globals, 0) / (document MemRef, 1 or 2)

struct EngineGlobals {
  MemoryGlobals* memory;
  int32_t offscreenLimit;
  int32_t blockLimit;
  int32_t minGapWidth;
  int32_t defaultTabSpacing;
  uint16_t paraEndChar;
  uint16_t lineBreakChar;
  uint16_t tabChar;
  uint16_t softHyphenChar;
  uint16_t backspaceChar;
  uint16_t pageBreakChar;
  uint16_t columnBreakChar;
  uint16_t leftArrowChar, rightArrowChar, upArrowChar, downArrowChar;
  uint16_t deleteChar;
  uint16_t escapeChar;
  uint16_t spareChar;
  CharEntry specialChars[16];  // entry n is specialChars[n - 1]
  uint32_t defaultDeviceFont;
  void* embedProc;
  FontRecord defaultFont;
  StyleRecord defaultStyle;
  ParagraphRecord defaultParagraph;
  EngineColor defaultBackColor;
  EngineColor defaultPageColor;
  DocHooks docHookDefaults;
  int32_t embedValue;
  MemRef fileHandlers;
  EngineShape scratchShape;
  EnginePort* currentPort;
  EnginePort defaultPort;
  EngineRect offscreenArea;
  EngineRect offscreenFullArea;
  HBITMAP offscreenBitmap;
  HGDIOBJ offscreenOldBitmap;
  // The last band's bitmap (colour, its size below), kept for the next band
  // of the same size instead of making a new one; deleted at shutdown.
  HBITMAP offscreenSpare;
  int32_t offscreenSpareWidth, offscreenSpareRows;
  int16_t offscreenState;
  int16_t hasVersion;
  uint32_t windowsVersion;
  HDC screenDC;
  MemRef deviceFonts;
  MemRef positionsBuffer;
  EngineReadyProcPtr engineReadyProc;
};

// ---------------------------------------------------------------------------
// Document record

enum DocAttributes : uint32_t {
  DOC_ATTR_WRAP_NONE = 0x1,
  DOC_ATTR_CRLF = 0x2,
  DOC_ATTR_NO_LEADING = 0x4,
  // 0x8 is DOC_ATTR_NO_EDIT (textcontrol.h: hosts set it).
  DOC_ATTR_FIXED_ORIGIN = 0x10,
  DOC_ATTR_COUNT_LINES = 0x20,
  DOC_ATTR_HIDE_HIDDEN = 0x40,
  DOC_ATTR_SHOW_INVISIBLES = 0x80,
  DOC_ATTR_FORMAT_CHANGED = 0x400,
  DOC_ATTR_SMART_QUOTES = 0x800,
  DOC_ATTR_WORD_NO_BLANK = 0x1000,
  DOC_ATTR_NO_SOFT_HYPHEN = 0x2000,
  DOC_ATTR_LINES_NOT_SAVED = 0x8000,
  DOC_ATTR_INACTIVE = 0x10000,
  DOC_ATTR_HIDE_SELECTION = 0x20000,
  DOC_ATTR_CARET_SHOWN = 0x40000,
  DOC_ATTR_SCALED = 0x80000,
  DOC_ATTR_FULL_REDRAW = 0x100000,
  DOC_ATTR_PRINTING = 0x200000,
  DOC_ATTR_SHARED_PORT = 0x800000,
  DOC_ATTR_ENDS_WITH_BREAK = 0x1000000,
  DOC_ATTR_PAGES_CHANGED = 0x2000000,
  DOC_ATTR_VIS_DIRTY = 0x4000000,
  DOC_ATTR_SYSTEM_CARET = 0x8000000,
  DOC_ATTR_SIMPLE_TABS = 0x10000000,
  DOC_ATTR_READ = 0x20000000,
  DOC_ATTR_LAZY_LAYOUT = 0x40000000,
  DOC_ATTR_LAYOUT_MOVED = 0x80000000,
};

enum DocState : uint32_t {
  DOC_STATE_KEEP_UNUSED = 0x1000,  // clean-up keeps records whose count is 0 (shares the bit with NO_REBALANCE)
  DOC_STATE_LIMIT_FORMATS = 0x100,  // format changes keep objects' and named-style derivatives' fixed fields
  DOC_STATE_MERGE_STYLES = 0x200,
  DOC_STATE_MERGE_PARAGRAPHS = 0x400,
  DOC_STATE_MERGE_FONTS = 0x800,
  DOC_STATE_NO_REBALANCE = 0x1000,
  DOC_STATE_COUNT_PAGES = 0x2000,
  DOC_STATE_REFUSE_READ = 0x4000,
  DOC_STATE_REFRESH_INACTIVE = 0x10000,
  DOC_STATE_TRACKING = 0x40000,
  DOC_STATE_LOCK_H = 0x80000,
  DOC_STATE_LOCK_V = 0x100000,
  DOC_STATE_UNDO_COPY = 0x200000,
};

enum PageFlags : uint32_t {
  PAGE_REPEAT_DOWN = 0x1,
  PAGE_REPEAT_RIGHT = 0x2,
  PAGE_KEEP_SIZE = 0x4,
  PAGE_SCROLL_REPEATED = 0x20,
  PAGE_STRETCH = 0x40,  // set exactly when PAGE_KEEP_SIZE is clear
  PAGE_CLIP_HIGHLIGHT = 0x80,
  PAGE_CARET_KEEPS_PLACE = 0x400,
  PAGE_PAINT_VISIBLE = 0x10000000,
};

struct PageInfoRecord {
  uint32_t pageFlags;
  int32_t pageValue1;
  int16_t pageValue2;
  int16_t visInset;
  int16_t pageValue3;
  uint16_t pageCount;
  int32_t pageExtra;
  int16_t widowLines;
  int16_t orphanLines;
  int32_t pageGapV;
  int32_t pageGapH;
  EngineRect furtherRects[3];
  int32_t lineCharLimit;
  int32_t furtherValues[15];
  MemRef furtherBlocks[7];
};

struct TextDocRecord {
  EngineGlobals* globals;
  int32_t docVersion;
  uint32_t layoutVersion;
  int32_t auxValue1;
  uint32_t attributes;
  uint32_t stateFlags;
  int32_t ownerRef;
  MemRef rootRef;
  int32_t textLength;
  int32_t anchorRange[2];
  int32_t extendRange[2];
  int32_t tabBase;
  EnginePoint drawOrigin;
  EnginePoint prevScrollPos;
  EnginePoint scrollPos;
  EnginePoint caretPos;
  EnginePoint caretVisOffset;
  EngineRect docBounds;
  int32_t auxValue3;
  int32_t auxValue4;
  int32_t auxValue5;
  EngineScale displayScale;
  EngineColor pageColor;
  uint32_t layoutResolution;
  uint32_t scaleAsGiven;
  int16_t scrollUnits[2];
  int16_t scrollExtra[2];
  int16_t lastScrollValues[4];
  uint16_t insertStyleIndex;
  uint16_t selectionCount;
  int16_t typedAheadMode;
  uint16_t baseStyleIndex;
  uint32_t scrollAlignMask[2];
  int32_t textEndExtent[2];
  int32_t textStartExtent[2];
  EnginePort port;
  MemRef docRef;
  MemRef selection;
  EngineShape visArea;
  EngineShape exclusionArea;
  EngineShape pageArea;
  EngineShape highlightShape;
  EngineShape prevHighlightShape;
  int32_t keepTarget;
  EnginePoint visOrigin;
  MemRef textBlocks;
  MemRef styles, paragraphs, fonts;
  MemRef styleRuns, paragraphRuns;
  DocHooks docHooks;
  LineCacheEntry lineCaches[2];
  int32_t insertedSinceRebalance;
  int32_t overflowChars;
  MemRef subDocument;
  int32_t changeCount;
  uint32_t memTag;
  MemRef typedAheadBuffer;
  MemRef copiedRanges;
  MemRef exclusionValues;
  PageInfoRecord pageInfo;
  MemRef pageAreaValues;
  int32_t defaultDirection;
  int32_t embedCounter;
  int32_t auxValue8, auxValue9;
  MemRef nestedDocs[8];
  MemRef extraRefs;
  uint32_t controlNotifyFlags;
  MemRef controlRef;
  int32_t saveProgress;
  MemRef auxBytes;
  // Run time only: the object a mouse drag started on (its first offset + 1),
  // 0 while no object holds the drag.
  int32_t embedDragStart;
  // Run time only: set when a format was chosen at the caret itself (a font
  // picked before typing); the insertion style then holds it until the caret
  // moves, and text stored at the caret takes it.
  int32_t insertStyleChosen;
};

// ---------------------------------------------------------------------------
// Walking the style runs

struct StyleWalker {
  int32_t walkOffset;
  StyleRecord* curStyle;
  ParagraphRecord* curParagraph;
  FontRecord* curFont;
  StyleRun* nextStyleRun;
  StyleRun* nextParagraphRun;
  StyleRun* curStyleRun;
  StyleRun* curParagraphRun;
  StyleRecord* styleBase;
  ParagraphRecord* paragraphBase;
  FontRecord* fontBase;
  int32_t walkFontIndex;
  int32_t walkTextLength;
  // Working space of the measuring and drawing code.
  TextDocRecord* doc;
  StyleRun* styleRunBase;
  StyleRun* paragraphRunBase;
  int32_t styleRunCount;
  int32_t paragraphRunCount;
  bool withParagraphs;
  StyleRecord prepared;  // the style last prepared by StyleSelectProc
};
