// The "richtext" window control as its hosts see it: class registration,
// the message numbers of the control's own families, the notify bits and
// notifications sent to the parent, the records passed with them, and the
// few calls a host makes on the control's document directly. This is the
// text engine's only public header: code outside textengine/ includes no
// other (scripts/check-public-headers keeps it so).
//
// Records keep their fields in the documented order; handles and pointers
// take the host's width (the file records of the control are byte-exact,
// these in-memory records are not stored anywhere).
#pragma once

#include <cstdint>

#include "platform/win32/types.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/user.h"
#include "platform/win32/controls/controls.h"

// Registers the "richtext" class; the first call starts the engine.
BOOL RegisterTextControlClass(HINSTANCE hInstance, LPCSTR pszDefaultFont, HBRUSH hbrBackground);
// Shuts the engine and its memory manager down (at application exit).
void ShutdownTextControl();
LRESULT CALLBACK TextControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

constexpr char TEXT_CONTROL_CLASS[] = "richtext";

// ---------------------------------------------------------------------------
// Control settings (0x1400 family)

enum : UINT {
  RTM_GET_GLOBALS = 0x1400,
  RTM_SET_GLOBALS = 0x1401,
  RTM_GET_CONTROL_FLAGS = 0x1403,
  RTM_SET_CONTROL_FLAGS = 0x1404,
  RTM_GET_NOTIFY_FLAGS = 0x1405,
  RTM_SET_NOTIFY_FLAGS = 0x1406,
  RTM_SET_CONTROL_INFO = 0x1407,
  RTM_GET_CONTROL_INFO = 0x1408,
  RTM_GET_DOCUMENT = 0x1409,
  RTM_SET_SCRATCH_FILE = 0x140A,
  RTM_HIT_TEST = 0x140B,
  RTM_SET_USER_DATA = 0x140C,
  RTM_GET_USER_DATA = 0x140D,
  RTM_GET_DOC_HEIGHT = 0x140E,
  RTM_GET_TEXT_LENGTH = 0x140F,
  RTM_GET_SCROLL_POS = 0x1410,
  RTM_LAYOUT_TO = 0x1411,
  RTM_OFFSET_FROM_POINT = 0x1412,
  RTM_REDRAW = 0x1413,
  RTM_GET_CHANGE_COUNT = 0x1414,
  RTM_SET_CHANGE_COUNT = 0x1415,
};

// Control flags (RTM_SET_CONTROL_FLAGS).
enum : uint32_t {
  CF_NO_CRLF = 0x1,
  CF_SMART_QUOTES = 0x2,
  CF_NO_LEADING = 0x4,
  CF_WORD_BLANK = 0x8,
  CF_PAGE_FOLLOWS_VIEW = 0x10,
  CF_PAGES_REPEAT = 0x20,
  CF_KEEP_PAGE_SIZE = 0x40,
  CF_NO_UNDO = 0x400,
  CF_NO_MARGINS = 0x800,
  CF_LAZY_LAYOUT = 0x1000,
  CF_CARET_KEEPS_PLACE = 0x2000,
  CF_IGNORE_SIZE = 0x4000,
  CF_SCALED = 0x8000,
  CF_KEEP_PAINT_VISIBLE = 0x10000,
  CF_AT_CREATION = 0x801E,
};

struct TextControlInfo {
  uint32_t controlFlags;
  uint32_t notifyFlags;
  int16_t scrollSlackV;
  int16_t scrollSlackH;
  RECT pageRect;
  RECT viewRect;
  int32_t leftMargin, topMargin, rightMargin, bottomMargin;
  HPEN pageBorderPen;
  HPEN framePen;
  HPEN pageBreakPen;
  int16_t columnCount;
  int16_t columnGap;
  int16_t pageBreakPenWidth;
  int16_t pageSeparation;
  int16_t paintDrawMode;
  int16_t editDrawMode;
  int16_t scrollDrawMode;
  int16_t printDrawMode;
};

// ---------------------------------------------------------------------------
// Character formats and named styles (0x2600 family)

enum : UINT {
  RTM_SET_FONT = 0x2600,
  RTM_SET_FONT_FACE = 0x2601,
  RTM_GET_FONT = 0x2602,
  RTM_GET_FONT_NAME = 0x2603,
  RTM_TOGGLE_STYLES = 0x2604,
  RTM_GET_STYLES = 0x2605,
  RTM_SET_TEXT_SIZE = 0x2606,
  RTM_GET_TEXT_SIZE = 0x2607,
  RTM_SET_TEXT_COLOR = 0x2608,
  RTM_GET_TEXT_COLOR = 0x2609,
  RTM_SET_BACK_COLOR = 0x260A,
  RTM_GET_BACK_COLOR = 0x260B,
  RTM_SET_BASELINE_SHIFT = 0x260C,
  RTM_GET_BASELINE_SHIFT = 0x260D,
  RTM_SET_SIZE_ADJUST = 0x260E,
  RTM_GET_SIZE_ADJUST = 0x260F,
  RTM_SET_STYLE_AUX = 0x2610,
  RTM_GET_STYLE_AUX = 0x2611,
  RTM_FORMAT_RESERVED = 0x2612,
  RTM_DEFINE_STYLE_FROM_FONT = 0x2613,
  RTM_APPLY_NAMED_STYLE = 0x2614,
  RTM_DEFINE_STYLE = 0x2615,
};

// Style bits of RTM_TOGGLE_STYLES and RTM_GET_STYLES: bit i is style item i.
enum : uint32_t {
  STYLE_BOLD = 0x1,
  STYLE_ITALIC = 0x2,
  STYLE_UNDERLINE = 0x4,
  STYLE_STRIKEOUT = 0x800,
  STYLE_SUPERSCRIPT = 0x1000,
  STYLE_SUBSCRIPT = 0x2000,
  STYLE_ALL_CAPS = 0x8000,
  STYLE_LOWER_CASE = 0x10000,
  STYLE_SMALL_CAPS = 0x20000,
};

struct StyleDescription {
  uint8_t faceName[64];  // length byte and up to 63 characters
  int32_t pointSize;     // whole points
  int32_t relativeSize;  // style item 20 (low 16 bits)
  uint32_t styleBits;
  uint16_t red, green, blue;
};

// ---------------------------------------------------------------------------
// Paragraph formats and tabs (0x2800 family)

enum : UINT {
  RTM_SET_INDENT = 0x2800,
  RTM_GET_INDENT = 0x2801,
  RTM_SET_JUSTIFICATION = 0x2802,
  RTM_GET_JUSTIFICATION = 0x2803,
  RTM_SET_LINE_SPACING = 0x2804,
  RTM_GET_LINE_SPACING = 0x2805,
  RTM_GET_SPACE_BEFORE = 0x2806,
  RTM_SET_SPACE_BEFORE = 0x2807,
  RTM_GET_SPACE_AFTER = 0x2808,
  RTM_SET_SPACE_AFTER = 0x2809,
  RTM_SET_TAB = 0x280A,
  RTM_GET_TAB_COUNT = 0x280B,
  RTM_GET_TABS = 0x280C,
  RTM_GET_TAB_AGREEMENT = 0x280D,
  RTM_SET_KEEP_WITH_NEXT = 0x280E,
  RTM_GET_KEEP_WITH_NEXT = 0x280F,
};

struct TabRecord {
  int16_t kind;  // 0 removes, 1 left, 2 centre, 3 right, 4 decimal
  int16_t leader;
  int32_t position;
};
static_assert(sizeof(TabRecord) == 8, "tab record");

// ---------------------------------------------------------------------------
// Files (0x2E00 family). File messages take the platform's whole file handle
// in wParam; the memory variants a MemRef of bytes in lParam.

enum : UINT {
  RTM_SAVE_DOCUMENT = 0x2E00,
  RTM_SAVE_TEXT = 0x2E01,
  RTM_READ_DOCUMENT = 0x2E02,
  RTM_READ_TEXT = 0x2E03,
  RTM_WATCH_DATA_KEY = 0x2E04,
  RTM_WRITE_DATA = 0x2E05,
  RTM_CHECK_DOCUMENT = 0x2E06,
  RTM_PRINT_PAGE = 0x2E07,
  RTM_INIT_PRINT_INFO = 0x2E08,
  RTM_SET_PAGE_FROM_DC = 0x2E09,
  RTM_SET_LAYOUT_DC = 0x2E0A,
  RTM_GET_LAYOUT_DC = 0x2E0B,
  RTM_SAVE_TO_MEMORY = 0x2E0C,
  RTM_READ_FROM_MEMORY = 0x2E0D,
  RTM_CHECK_MEMORY = 0x2E0E,
};

// The record of RTM_INIT_PRINT_INFO and RTM_PRINT_PAGE. The page rectangle
// and the margins are in the document's layout units; the resolution is the
// printer's pixels per inch, horizontal << 16 | vertical.
struct PrintPageInfo {
  HDC dc;           // the printer (0: the control's page)
  RECT pageRect;    // the printable page
  int32_t leftMargin, topMargin, rightMargin, bottomMargin;
  uint32_t resolution;
  int16_t nextPage;    // the page printed next, from 1
  int16_t lastPage;    // 0 means 9999; set to the page just printed when the text ends on it
  int32_t pageOffset;  // where the page printed last ended (0 when the text is finished)
};

// RTM_WRITE_DATA: one record with key 1051 written at a position.
struct DataRecordRequest {
  int32_t position;
  int32_t value;  // the record header's value
  const void* data;
  int32_t length;
};

// ---------------------------------------------------------------------------
// Pages, margins, columns, pens (0x3200 family) and areas (0x3400 family)

enum : UINT {
  RTM_SET_PAGE_COLOR = 0x3200,
  RTM_GET_PAGE_COLOR = 0x3201,
  RTM_SET_FRAME_PEN = 0x3202,
  RTM_GET_FRAME_PEN = 0x3203,
  RTM_SET_PAGE_BORDER_PEN = 0x3204,
  RTM_GET_PAGE_BORDER_PEN = 0x3205,
  RTM_SET_PAGE_BREAK_PEN = 0x3206,
  RTM_GET_PAGE_BREAK_PEN = 0x3207,
  RTM_SET_COLUMNS = 0x3208,
  RTM_GET_COLUMNS = 0x3209,
  RTM_SET_SCALE = 0x320A,
  RTM_GET_SCALE = 0x320B,
  RTM_SET_MARGINS = 0x320C,
  RTM_GET_MARGINS = 0x320D,
  RTM_SET_HIDE_HIDDEN = 0x320E,
  RTM_GET_HIDE_HIDDEN = 0x320F,
  RTM_SET_SHOW_INVISIBLES = 0x3210,
  RTM_GET_SHOW_INVISIBLES = 0x3211,
  RTM_INSERT_BREAK = 0x3212,
  RTM_PAGE_OF_OFFSET = 0x3213,
  RTM_PAGE_AT_POINT = 0x3214,
  RTM_GET_PAGE_RECT_N = 0x3215,
  RTM_SET_PALETTE = 0x3216,
  RTM_GET_PALETTE = 0x3217,
  RTM_SET_WIDOW_ORPHAN = 0x3218,
  RTM_GET_WIDOW_ORPHAN = 0x3219,
  RTM_SET_PAGE_RECT = 0x3400,
  RTM_GET_PAGE_RECT = 0x3401,
  RTM_SET_VIEW_RECT = 0x3402,
  RTM_GET_VIEW_RECT = 0x3403,
  RTM_SET_PAGE_SHAPE = 0x3404,
  RTM_ADD_PAGE_RECT = 0x3405,
  RTM_GET_PAGE_RECT_COUNT = 0x3406,
  RTM_GET_PAGE_SHAPE_RECT = 0x3407,
  RTM_DELETE_PAGE_RECT = 0x3408,
  RTM_REPLACE_PAGE_RECT = 0x3409,
  RTM_PAGE_RECT_AT_POINT = 0x340A,
  RTM_END_PAGE_SHAPE = 0x340B,
  RTM_ADD_EXCLUSION = 0x340C,
  RTM_GET_EXCLUSION_COUNT = 0x340D,
  RTM_GET_EXCLUSION_RECT = 0x340E,
  RTM_DELETE_EXCLUSION = 0x340F,
  RTM_REPLACE_EXCLUSION = 0x3410,
  RTM_CLEAR_EXCLUSIONS = 0x3411,
  RTM_EXCLUSION_AT_POINT = 0x3412,
  RTM_SET_EXCLUSION_VALUE = 0x3413,
  RTM_GET_EXCLUSION_VALUE = 0x3414,
  RTM_SWAP_EXCLUSIONS = 0x3415,
};

// RTM_GET_PAGE_RECT_N: the page number goes in; the page's rectangle
// (top, left, bottom, right) and the scroll position come out.
struct PageRectRequest {
  int32_t top;  // in: the page number from 1
  int32_t left, bottom, right;
  int32_t gap;
  int32_t scrollV, scrollH;
};
static_assert(sizeof(PageRectRequest) == 28, "page rect request");

// ---------------------------------------------------------------------------
// Embedded objects (0x3000 family)

enum : UINT {
  RTM_INSERT_EMBED = 0x3000,
  RTM_SET_EMBED_ON_SELECTION = 0x3001,
  RTM_COUNT_EMBEDS = 0x3002,
  RTM_GET_EMBED_N = 0x3003,
  RTM_SET_EMBED_N = 0x3004,
  RTM_GET_EMBED_GEOMETRY = 0x3005,
  RTM_EMBED_AT_POINT = 0x3006,
  RTM_FIND_EMBED = 0x3007,
  RTM_DELETE_EMBED_N = 0x3008,
  RTM_GET_EMBED_INFO = 0x3009,
  RTM_SET_EMBED = 0x300A,
};

// Object kinds the control's hosts use most (others as the engine knows them).
enum : int16_t {
  EMBED_INFO_RECT = 0,
  EMBED_INFO_BITMAP = 5,  // data: a packed device-independent bitmap
  EMBED_INFO_POLYLINE = 6,
  EMBED_INFO_METAFILE = 9,  // data: the metafile handle (its bits are copied)
  EMBED_INFO_TEXT = 11,     // data: a zero-terminated text
  EMBED_INFO_DATA = 12,
};

struct EmbedInfo {
  int16_t infoKind;
  int16_t infoWidth;
  int16_t infoMinWidth;
  int16_t infoHeight;
  int16_t infoMargins[4];  // top, left, bottom, right
  int32_t infoCreateValue;
  int32_t infoDescent;
  int32_t infoEmptyWidth;
  const void* infoData;
  uint8_t infoInline[44];
  int32_t infoDataSize;
  int32_t infoAttached;
  uint32_t infoOwnerValue;
  int32_t infoOffset;
  int32_t infoTypeBits;
  int32_t infoRangeEnd;
  void* infoRecord;
};

// RTM_NOTIFY_EMBED (lParam): an object's call to its owner, answered by the
// parent (0: the control's default handling).
struct EmbedNotice {
  int16_t verb;
  int16_t kind;
  int32_t width, minWidth, height;
  int16_t margins[4];  // top, bottom, left, right
  int32_t createFlags;  // 0x40000000 while the document is printed
  int32_t descent;
  int32_t emptyWidth;
  const void* data;
  uint8_t inlineBytes[44];
  int32_t value;
  int32_t createValue;
  uint32_t ownerValue;
  intptr_t param, extra;  // the verb's two arguments
  HWND window;
  HDC dc;
  int32_t pointV, pointH;  // click verbs 8 to 11
  int16_t trackKeys;
  int16_t trackHit;
  int32_t doubleClick;
};

// ---------------------------------------------------------------------------
// Text and selection (0x2C00 family)

enum : UINT {
  RTM_GET_SELECTION = 0x2C00,
  RTM_SET_SELECTION = 0x2C01,
  RTM_INSERT_TEXT = 0x2C02,
  RTM_GET_TEXT_RANGE = 0x2C03,
  RTM_GET_TEXT_HANDLE = 0x2C04,
  RTM_PREPARE_UNDO = 0x2C05,
  RTM_UNDO = 0x2C06,
  RTM_GET_UNDO_KIND = 0x2C07,
  RTM_SELECT_ALL = 0x2C08,
  RTM_HAS_SELECTION = 0x2C09,
  RTM_CAN_PASTE = 0x2C0A,
  RTM_ENABLE_UNDO = 0x2C0B,
  RTM_MOVE_CARET = 0x2C0C,
  RTM_GET_HIGHLIGHT_RGN = 0x2C0D,
  RTM_GET_LINE_COUNT = 0x2C0E,
  RTM_LINE_FROM_OFFSET = 0x2C0F,
  RTM_LINE_START = 0x2C10,
  RTM_GET_PARAGRAPH_COUNT = 0x2C11,
  RTM_PARAGRAPH_FROM_OFFSET = 0x2C12,
  RTM_PARAGRAPH_START = 0x2C13,
  RTM_GET_CHAR_RECT = 0x2C14,
  RTM_GET_WORD_BOUNDS = 0x2C15,
  RTM_GET_PARAGRAPH_BOUNDS = 0x2C16,
  RTM_COPY_RANGE = 0x2C17,
  RTM_PASTE_DOCUMENT = 0x2C18,
  RTM_PASTE_DOCUMENT_TEXT = 0x2C19,
  RTM_PASTE_DOCUMENT_BASE_STYLE = 0x2C1A,
  RTM_DISPOSE_DOCUMENT = 0x2C1B,
  RTM_CARET_RIGHT = 0x2C1C,
  RTM_CARET_LEFT = 0x2C1D,
};

struct SelectionPair {
  int32_t start;
  int32_t end;
};
// Length in characters followed by that many characters.
struct TextInsertRecord {
  int32_t length;
  // the characters follow
};
struct TextRangeRequest {
  int32_t offset;
  int32_t length;
  char* buffer;
};
struct WordBoundsRequest {
  int32_t offset;  // in; the start out
  int32_t end;     // out
};
struct CharRectRequest {
  int32_t offset;
  int32_t top, left, bottom, right;
  int32_t negScrollV;
  int32_t negScrollH;
};
static_assert(sizeof(CharRectRequest) == 28, "char rect request");

// Undo kinds (RTM_PREPARE_UNDO, RTM_GET_UNDO_KIND).
enum : int32_t {
  UNDO_TYPING = 1,
  UNDO_BACKSPACE = 2,
  UNDO_DELETE = 3,
  UNDO_FORWARD_DELETE = 4,
  UNDO_PASTE = 5,
  UNDO_FORMAT = 6,
  UNDO_INSERT = 7,
  UNDO_PAGE_SHAPE = 8,
  UNDO_VISIBLE_SHAPE = 9,
  UNDO_EXCLUSION = 10,
  UNDO_PAGE_SETTINGS = 11,
  UNDO_INSERT_EMBED = 12,
  UNDO_INSERT_RANGE = 13,
};

// ---------------------------------------------------------------------------
// Notifications (wParam = the control's child id)

enum : uint32_t {
  NOTIFY_HOOK_VALUE = 0x1,
  NOTIFY_DC_READY = 0x2,
  NOTIFY_DRAW_TEXT = 0x4,
  NOTIFY_DRAW_PAGE = 0x8,
  NOTIFY_DRAW_EXCLUSION = 0x10,
  NOTIFY_DRAW_CHARS = 0x20,
  NOTIFY_KEY = 0x40,
  NOTIFY_SCROLL = 0x100,
  NOTIFY_CLICK = 0x200,
  NOTIFY_DBLCLICK = 0x400,
  NOTIFY_BUTTON_UP = 0x800,
  NOTIFY_DRAG = 0x1000,
  NOTIFY_MOUSE_MOVE = 0x2000,
  NOTIFY_PAGE_CLICK = 0x4000,
  NOTIFY_EXCLUSION_CLICK = 0x8000,
  NOTIFY_EMBED = 0x20000,
  NOTIFY_PAGE_MARGINS = 0x40000,
  NOTIFY_CHANGE = 0x80000,
  NOTIFY_PAGES = 0x100000,
};

enum : UINT {
  RTM_NOTIFY_HOOK_VALUE = 0x3600,
  RTM_NOTIFY_DC_READY = 0x3601,
  RTM_NOTIFY_DC_RELEASE = 0x3602,
  RTM_NOTIFY_DRAW_TEXT = 0x3603,
  RTM_NOTIFY_DRAW_PAGE = 0x3604,
  RTM_NOTIFY_DRAW_EXCLUSION = 0x3605,
  RTM_NOTIFY_DRAW_CHARS = 0x3606,
  RTM_NOTIFY_SCROLL = 0x3608,
  RTM_NOTIFY_CLICK = 0x360A,
  RTM_NOTIFY_DBLCLICK = 0x360B,
  RTM_NOTIFY_BUTTON_UP = 0x360C,
  RTM_NOTIFY_DRAG = 0x360D,
  RTM_NOTIFY_MOUSE_MOVE = 0x360E,
  RTM_NOTIFY_PAGE_CLICK = 0x360F,
  RTM_NOTIFY_EXCLUSION_CLICK = 0x3610,
  RTM_NOTIFY_EMBED = 0x3612,
  RTM_NOTIFY_DATA = 0x3613,
  RTM_NOTIFY_PAGE_MARGINS = 0x3616,
  RTM_NOTIFY_PAGE_MARGINS_V = 0x3617,
  RTM_NOTIFY_KEY = 0x3618,
  RTM_NOTIFY_CHANGE = 0x3619,
  RTM_NOTIFY_PAGES = 0x361A,
};

struct MouseNotice {
  int32_t pointV;
  int32_t pointH;
  uint16_t keyFlags;
  uint16_t hitFlags;  // or the page-area / exclusion index
  uint16_t doubleClick;
  uint16_t tripleClick;
  int32_t selStart;
  int32_t selEnd;
};
static_assert(sizeof(MouseNotice) == 24, "mouse notice");

struct HookValueNotice {
  HWND window;
  int16_t value;
};
struct DrawPageNotice {
  int32_t value;  // page number from 1, or the exclusion value
  int32_t top, left, bottom, right;
  int32_t offsetV, offsetH;
  HDC dc;
};
struct DrawTextNotice {
  HDC dc;
  RECT first;
  RECT second;
  int32_t hookValues[2];
  int32_t start;
  int32_t end;
  uint16_t runFlags;
  uint16_t spare;
};
struct DrawCharsNotice {
  int32_t zero;
  uint8_t block[16];
  int32_t v, h;
  HDC dc;
};
struct DataNotice {
  int32_t zero;
  int32_t value;       // the record header's value
  const void* data;    // the record's data, locked for the call
  int32_t length;
};
struct ScrollNotice {
  HDC dc;
  int32_t amountV;
  int32_t amountH;
  int16_t hookValues[2];
};

// ---------------------------------------------------------------------------
// The engine document behind a control, as RTM_GET_DOCUMENT answers it. The
// word processor reads and sets its attribute word and change counter and
// scrolls it directly; everything else goes through the messages above.

// The engine's handle of a memory block (the same type memory.h names; the
// engine sees both, so the two cannot drift apart).
typedef HGLOBAL* MemRef;

// Attribute bit: the document refuses edits (the rest of the attribute word
// is the engine's own).
constexpr uint32_t DOC_ATTR_NO_EDIT = 0x8;

uint32_t GetDocAttributes(MemRef doc);
// Answers 1 when the attribute word changed.
int SetDocAttributes(MemRef doc, uint32_t attributes);
int32_t GetDocChangeCount(MemRef doc);
void SetDocChangeCount(MemRef doc, int32_t value);

// Each out value may be null; 16-bit units. Answers 1 when a value asked
// for differs from the last one answered.
int32_t GetScrollValues(MemRef doc, int16_t* h, int16_t* v, int16_t* maxH, int16_t* maxV);
void ScrollToPosition(MemRef doc, int32_t h, int32_t v, bool align, int32_t drawMode);
// Offset -1 is the caret. Answers 1 when it scrolled.
int32_t ScrollSelectionIntoView(MemRef doc, int32_t offset, int32_t hSlack, int32_t vSlack, bool align, int32_t drawMode);
