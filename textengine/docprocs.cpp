// Default document procedures behind the caret, highlight, refresh,
// type-ahead and page-area hooks; page geometry of repeating page areas; and
// the engine's default file read and write procedures.
#include "textengine/docprocs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "platform/win32/kernel/files.h"
#include "platform/win32/user/input.h"
#include "platform/win32/user/messages.h"
#include "textengine/defaults.h"
#include "textengine/layout.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

// ---------------------------------------------------------------------------
// Caret

// The caret's rectangle on the device: the document rectangle placed as the
// text is drawn (ShownDocRect), so it stands at the scaled insertion point,
// as tall as the scaled line.
static EngineRect CaretDeviceRect(TextDocRecord* doc, int32_t h, int32_t v, int32_t height) {
  const EngineRect r{v, h, v + height, h + 1};
  EngineRect out;
  ShownDocRect(doc, &r, &out);
  // Scaling down can round the one-unit width to nothing, and the caret must still have a column
  // to touch the view and be placed on.
  if (out.right <= out.left) out.right = out.left + 1;
  return out;
}

// Returns 1 when any part of the caret at this place falls inside the view, and only then makes
// the system caret. An existing caret is kept with the size it was created with, so a change of
// height needs DestroyDocCaret first.
int CreateCaretIfVisible(TextDocRecord* doc, int32_t h, int32_t v, int32_t height) {
  EngineRect vis;
  GetShapeBounds(doc->visArea, &vis);
  // The view is scaled first and moved by the port origin afterwards, because the origin counts in
  // device units. The other order would scale the origin too.
  if (const EngineScale* scale = ViewScale(doc)) ScaleEngineRect(scale, nullptr, &vis);
  OffsetEngineRect(&vis, doc->port.portOrigin.h, doc->port.portOrigin.v);
  EngineRect caret = CaretDeviceRect(doc, h, v, height);
  bool visible = TouchEngineRect(&caret, &vis, nullptr) != 0;
  if (!visible) return 0;
  if (!(doc->attributes & DOC_ATTR_SYSTEM_CARET) && doc->port.window) {
    // CreateCaret makes the caret hidden; PositionCaret sets its place and shows it. The height is
    // kept at 1 or more because Windows takes 0 as a request for its default border size.
    CreateCaret(doc->port.window, nullptr, doc->pageInfo.pageValue3 + 1, std::max<int32_t>(1, caret.bottom - caret.top));
    doc->attributes |= DOC_ATTR_SYSTEM_CARET;
    // A caret made now has the current line's height, so the layout change that verbs 7 and 8 look
    // for is dealt with.
    doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_LAYOUT_MOVED);
  }
  return 1;
}

// DestroyCaret is called only when this document made the caret, since Windows keeps one caret per
// message queue and it may belong to another window. Both flags are cleared together, so the next
// placement creates and shows the caret afresh.
static void DestroyDocCaret(TextDocRecord* doc) {
  if (doc->attributes & DOC_ATTR_SYSTEM_CARET) DestroyCaret();
  doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_SYSTEM_CARET | DOC_ATTR_CARET_SHOWN);
}

// Places the caret at the point's position (filled in by the selection code),
// as high as the style of the character before it.
void PositionCaret(TextDocRecord* doc, SelectionPoint* point, int32_t verb) {
  // The area hook is called with verb 0 here and verb 1 at the end, around the caret work, with
  // page 0 and no rectangle. Both calls happen on every path through the function.
  doc->docHooks.DrawAreaProc(doc, 0, nullptr, nullptr, nullptr, 0, 0);
  // At offset 0 there is no character before the point, so the style of the first position is
  // used.
  StyleRecord s = GetStyleRecord(doc, RunIndexAt(doc->styleRuns, point->offset > 0 ? point->offset - 1 : 0));
  int32_t baseline = point->pos.v;
  // The point's v is the baseline. With a baseline of 100, an ascent of 12 and a descent of 4, the
  // caret starts at 88 and is 16 high.
  int32_t top = baseline - s.ascent, height = s.ascent + s.descent;
  if (verb == 4 || verb == 5) {
    DestroyDocCaret(doc);
  } else if (verb == 1 || verb == 2 || verb == 3 || verb == 6 || verb == 8) {
    // ShowCaret must balance the hidden state of a newly made caret exactly once, so this step
    // runs only while DOC_ATTR_CARET_SHOWN is clear. DestroyDocCaret clears that flag.
    if (!(doc->attributes & DOC_ATTR_CARET_SHOWN) && CreateCaretIfVisible(doc, point->pos.h, top, height)) {
      EngineRect caret = CaretDeviceRect(doc, point->pos.h, top, height);
      SetCaretPos(caret.left, caret.top);
      ShowCaret(doc->port.window);
      doc->attributes |= DOC_ATTR_CARET_SHOWN;
    }
  }
  doc->docHooks.DrawAreaProc(doc, 0, nullptr, nullptr, nullptr, 1, 0);
}

// Turns the caret verbs into calls of PositionCaret and DestroyDocCaret, using the attribute flags
// as the caret's state. Read-only documents, documents without a window and verbs outside 1 to 9
// are ignored.
void DefaultCaretProc(TextDocRecord* doc, SelectionPoint* point, int32_t verb) {
  if ((doc->attributes & DOC_ATTR_NO_EDIT) || !doc->port.window || verb < 1 || verb > 9) return;
  const bool shown = (doc->attributes & DOC_ATTR_CARET_SHOWN) != 0;
  switch (verb) {
    case 1:
    case 2:
      if (!(doc->attributes & DOC_ATTR_SYSTEM_CARET)) PositionCaret(doc, point, verb);
      break;
    case 3:
      PositionCaret(doc, point, verb);
      // The flag is set even if the point was out of view and no caret was made. DestroyDocCaret
      // copes with that, because it tests DOC_ATTR_SYSTEM_CARET before calling DestroyCaret.
      doc->attributes |= DOC_ATTR_CARET_SHOWN;
      break;
    case 4:
    case 5:
      if (shown) DestroyDocCaret(doc);
      break;
    case 6: PositionCaret(doc, point, verb); break;
    case 7:
      // After a layout change the line may have another height, which a system caret can't take
      // on, so the caret is destroyed and made again with verb 6.
      if ((doc->attributes & DOC_ATTR_LAYOUT_MOVED) && (doc->attributes & DOC_ATTR_SYSTEM_CARET)) {
        DestroyDocCaret(doc);
        PositionCaret(doc, point, 6);
      } else if (shown) {
        PositionCaret(doc, point, 6);
      }
      break;
    case 8:
      if ((doc->attributes & DOC_ATTR_LAYOUT_MOVED) && (doc->attributes & DOC_ATTR_SYSTEM_CARET)) DestroyDocCaret(doc);
      if (!(doc->attributes & DOC_ATTR_CARET_SHOWN)) PositionCaret(doc, point, verb);
      break;
    // Only records a position, leaving the system caret alone. The fields go in as v, then h, and
    // h is raised to at least 1.
    case 9: doc->caretPos = EnginePoint{point->pos.v + 1, std::max(1, point->pos.h)}; break;
  }
}

// ---------------------------------------------------------------------------
// Highlight, refresh, type-ahead, page areas

void DefaultDrawHighlightProc(TextDocRecord* doc, EngineShape rects) {
  // Highlights by inverting pixels, so drawing the same rectangles a second time removes them.
  // Callers must therefore pass each area exactly once per change.
  EnginePort* port = &doc->port;
  HDC dc = GetPortDC(port);
  if (dc) {
    // The highlight stays inside the view: the window's device context may
    // reach past it (a control's reaches over its parent's whole client
    // area), and a row the view's edge cuts is inverted only up to the edge.
    // The clip the caller chose (the rows of a partial redraw) still holds.
    const int saved = SaveDC(dc);
    // RGN_AND can only narrow the clip already in place. SaveDC comes before it and RestoreDC
    // after the loop, so neither this clip nor the mapping mode reset leaks into later drawing.
    if (port->visRegion && !IsRegionEmpty(port->visRegion)) ExtSelectClipRgn(dc, port->visRegion, RGN_AND);
    ResetMapMode(dc);
    // A scaled view shows the document through its scale, the same placement
    // the text is drawn with: the highlight inverts the scaled rectangles, on
    // device pixels, so it covers exactly the scaled text. The scale may be
    // the display's or, once set, the port's (whose mapping mode the text is
    // drawn through, and which the reset above has just taken off the device).
    EngineRect vis;
    GetShapeBounds(doc->visArea, &vis);
    if (const EngineScale* viewScale = ViewScale(doc)) ScaleEngineRect(viewScale, nullptr, &vis);
    // The view is widened by 8 pixels on each side just for the test that skips rows. The clip
    // region, not this rectangle, decides which pixels change.
    InsetEngineRect(&vis, -8, -8);
    OffsetEngineRect(&vis, port->portOrigin.h, port->portOrigin.v);
    int32_t n = ShapeRectCount(rects);
    for (int32_t i = 1; i <= n; i++) {
      EngineRect shapeRect, r;
      GetShapeRect(rects, i, &shapeRect);
      ShownDocRect(doc, &shapeRect, &r);
      // Only the vertical extent is tested, which is enough to pass over rows scrolled out of
      // view.
      if (r.top < vis.bottom && vis.top < r.bottom) {
        RECT g;
        EngineRectToGdiRect(&r, nullptr, &g);
        InvertRect(dc, &g);
      }
    }
    RestoreDC(dc, saved);
  }
  ReleasePortDC(port);
  doc->docHooks.DrawAreaProc(doc, 0, nullptr, nullptr, nullptr, 1, 0);
}

// Reports 1 when a typed character is waiting for the window and no key press is queued.
// PM_NOREMOVE leaves both kinds of message in the queue for the normal message loop.
int32_t DefaultTypeAheadProc(TextDocRecord* doc, int32_t, int32_t) {
  if (!doc->port.window) return 0;
  MSG msg;
  // A waiting WM_KEYDOWN ends the check first: it has not been translated yet and may be a command
  // key, so it has to go through the message loop.
  if (PeekMessage(&msg, doc->port.window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) return 0;
  return PeekMessage(&msg, doc->port.window, WM_CHAR, WM_CHAR, PM_NOREMOVE) ? 1 : 0;
}

void DefaultDrawAreaProc(TextDocRecord* doc, int32_t, const EngineRect* r, const EngineScale* scale, const EnginePoint* offset, int32_t verb,
                         int32_t) {
  // Only verb 2 paints. The bracketing calls with verbs 0 and 1 pass no rectangle and end here.
  if (verb != 2 || !r || IsRectEmpty(r)) return;
  EngineGlobals* g = doc->globals;
  FillEngineRect(g, r, scale, offset);
}

// ---------------------------------------------------------------------------
// Page geometry

int32_t PageOffset(TextDocRecord* doc, int32_t pageIndex, EnginePoint* offset) {
  // Splits a page index into a rectangle of the page area and the distance its repeat is moved.
  // With 2 rectangles, an area 700 high and a gap of 20, page 5 is rectangle 1 of repeat 2, moved
  // down 1440. The count is held at 1 or more so that an empty area does not divide by zero.
  int32_t n = std::max<int32_t>(1, ShapeRectCount(doc->pageArea));
  uint32_t flags = doc->pageInfo.pageFlags;
  EnginePoint o{0, 0};
  int32_t rect = pageIndex;
  if (flags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) {
    rect = pageIndex % n;
    int32_t repeat = pageIndex / n;
    EngineRect b;
    GetShapeBounds(doc->pageArea, &b);
    if (flags & PAGE_REPEAT_DOWN) o.v = repeat * (doc->pageInfo.pageGapV + (b.bottom - b.top));
    if (flags & PAGE_REPEAT_RIGHT) o.h = repeat * (doc->pageInfo.pageGapH + (b.right - b.left));
  }
  if (offset) *offset = o;
  // Without a repeat flag the index comes back unchanged, even beyond the last rectangle, so
  // callers check its range before using it.
  return rect;
}

// The page-area rectangle of a container in document coordinates; the last
// rectangle of a page area that does not repeat has no bottom, as in layout.
EngineRect ContainerBounds(TextDocRecord* doc, int32_t container) {
  EngineRect r{};
  int32_t n = ShapeRectCount(doc->pageArea);
  // With no page rectangles the text belongs to the view itself, moved by the drawing origin into
  // document coordinates.
  if (n <= 0) {
    GetShapeBounds(doc->visArea, &r);
    OffsetEngineRect(&r, doc->drawOrigin.h, doc->drawOrigin.v);
    return r;
  }
  bool repeats = (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) != 0;
  if (!repeats) container = std::clamp(container, 0, n - 1);
  EnginePoint off;
  int32_t rect = PageOffset(doc, std::max(0, container), &off);
  // Rectangles are numbered from 1 in GetShapeRect and from 0 in PageOffset, hence the added 1.
  GetShapeRect(doc->pageArea, std::clamp(rect, 0, n - 1) + 1, &r);
  OffsetEngineRect(&r, off.h, off.v);
  if (!repeats && container == n - 1) r.bottom = LAYOUT_BOTTOMLESS;
  return r;
}

// The reverse of PageOffset: finds the page that holds a rectangle. The return value is the
// rectangle within the page area, while pageIndex also counts the repeats before it. Both outputs
// may be null.
int32_t PageIndexOfRect(TextDocRecord* doc, const EngineRect* r, int32_t* pageIndex, EnginePoint* offset) {
  int32_t n = std::max<int32_t>(1, ShapeRectCount(doc->pageArea));
  if (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) {
    EngineRect b;
    GetShapeBounds(doc->pageArea, &b);
    bool down = doc->pageInfo.pageFlags & PAGE_REPEAT_DOWN;
    int32_t step = down ? doc->pageInfo.pageGapV + (b.bottom - b.top) : doc->pageInfo.pageGapH + (b.right - b.left);
    int32_t rel = down ? r->top - b.top : r->left - b.left;
    // With an area 700 high starting at 0 and a gap of 20, the step is 720, and a top of 1500
    // gives repeat 2 and an offset of 1440. Places before the area, and a step that is not
    // positive, count as repeat 0.
    int32_t repeat = step > 0 && rel > 0 ? rel / step : 0;
    EnginePoint o{down ? repeat * step : 0, down ? 0 : repeat * step};
    int32_t found = 0;
    for (int32_t i = 1; i <= ShapeRectCount(doc->pageArea); i++) {
      EngineRect c;
      GetShapeRect(doc->pageArea, i, &c);
      OffsetEngineRect(&c, o.h, o.v);
      // Only the top left corner decides the page, so a rectangle that runs over a page edge
      // belongs to the page it starts on. A corner in a gap matches nothing and leaves rectangle 0
      // of that repeat.
      EnginePoint corner{r->top, r->left};
      if (PointInEngineRect(&corner, &c)) {
        found = i - 1;
        break;
      }
    }
    if (pageIndex) *pageIndex = repeat * n + found;
    if (offset) *offset = o;
    return found;
  }
  // ShapeRectSect numbers its hits from 1 and gives 0 for none; both no hit and the first
  // rectangle become index 0.
  int32_t index = ShapeRectSect(doc->pageArea, r, nullptr);
  int32_t rect = index > 0 ? index - 1 : 0;
  if (pageIndex) *pageIndex = rect;
  if (offset) *offset = EnginePoint{0, 0};
  return rect;
}

// Brings the document's bottom, and the last page rectangle, into line with the laid out text. The
// document must have at least one text block, which CreateTextDocument provides.
void UpdateDocTextBounds(TextDocRecord* doc, bool layOut) {
  if (layOut) LayoutAll(doc);
  int32_t n = TextBlockCount(doc);
  TextBlock first = GetTextBlock(doc, 0), last = GetTextBlock(doc, n - 1);
  doc->auxValue3 = first.bounds.top;
  doc->auxValue4 = last.bounds.bottom;
  int32_t bottom = last.bounds.bottom;
  // For these shapes the last block need not reach lowest, so the lowest bottom of all the blocks
  // is taken.
  if (ClassifyShape(doc->pageArea) & 0x1E)
    for (int32_t i = 0; i < n; i++) bottom = std::max(bottom, GetTextBlock(doc, i).bounds.bottom);
  doc->docBounds.bottom = bottom;
  if (!(doc->pageInfo.pageFlags & PAGE_KEEP_SIZE) && !IsShapeEmpty(doc->pageArea)) {
    int32_t k = ShapeRectCount(doc->pageArea);
    EngineRect r;
    GetShapeRect(doc->pageArea, k, &r);
    // The last page rectangle grows or shrinks with the text but stays at least 1 high, so an
    // empty document does not lose its page. PAGE_KEEP_SIZE turns this off.
    int32_t want = std::max(bottom, r.top + 1);
    if (r.bottom != want) {
      r.bottom = want;
      SetMemRefElement(doc->pageArea, k, &r);
      // The shape's bounds are derived from its rectangles and must be worked out again after one
      // is changed in place. PageOffset takes its step from them.
      RecomputeShapeBounds(doc->pageArea);
    }
  }
  if (layOut) UpdateDocRegions(doc, true, true, true, false);
}

// Replaces the contents of ranges with the text of the rows that the shape covers, one range for
// each row hit. Blocks whose layout is missing or stale are laid out on the way, so the call can
// change the document's layout.
void ShapeToTextRanges(TextDocRecord* doc, EngineShape shape, MemRef ranges) {
  SetMemRefSize(ranges, 0);
  EngineRect sb;
  GetShapeBounds(shape, &sb);
  for (int32_t bi = 0; bi < TextBlockCount(doc); bi++) {
    TextBlock b = GetTextBlock(doc, bi);
    if (!(b.blockFlags & BLOCK_LAID_OUT) || (b.blockFlags & BLOCK_REBUILD)) LayoutBlocksFrom(doc, bi, nullptr, false);
    // The copy taken above predates the layout, so the block is read again before its bounds are
    // used.
    b = GetTextBlock(doc, bi);
    // A block with empty bounds is not skipped here, because an empty rectangle can't intersect
    // anything; its lines are tested instead.
    if (!SectEngineRect(&b.bounds, &sb, nullptr) && !IsRectEmpty(&b.bounds)) continue;
    std::vector<LineRecord> lines = GetBlockLines(doc, bi);
    for (size_t k = 0; k < lines.size(); k++) {
      if (!(lines[k].lineFlags & LINE_START)) continue;
      size_t e = k;
      EngineRect line = lines[k].lineBounds;
      // A row can consist of several line records, from the one with LINE_START to the one with
      // LINE_END. Their bounds are joined so that the row is hit or missed as a whole.
      while (e + 1 < lines.size() && !(lines[e].lineFlags & LINE_END)) {
        e++;
        UnionEngineRect(&line, &lines[e].lineBounds, &line);
      }
      EngineRect shrunk = line;
      // Shrinking the row by 1 on each side keeps a shape that only touches its edge from
      // selecting it.
      InsetEngineRect(&shrunk, 1, 1);
      if (!ShapeRectSect(shape, &shrunk, nullptr)) continue;
      int32_t start = b.begin + lines[k].lineStart;
      // Line starts are relative to the block, so its begin is added. The last row has no
      // following record and ends with the block.
      int32_t end = e + 1 < lines.size() ? b.begin + lines[e + 1].lineStart : b.end;
      AppendRange(ranges, start, end);
    }
  }
}

uint32_t GetDocTag(TextDocRecord* doc) { return doc->memTag; }

void CallDrawAreaProc(TextDocRecord* doc, int32_t pageIndex, const EnginePoint* position, int32_t verb, const EngineScale* scale,
                      int32_t state) {
  // Passes the hook a rectangle as it stands in the page area, with the repeat's offset and the
  // caller's position handed over separately. PaintPageAreas instead moves the rectangle itself
  // and passes no offset.
  EnginePoint offset;
  int32_t rect = PageOffset(doc, pageIndex, &offset);
  if (position) {
    offset.v += position->v;
    offset.h += position->h;
  }
  EngineRect r{};
  // An index past the last rectangle leaves r empty, and the default area procedure then paints
  // nothing.
  if (rect < ShapeRectCount(doc->pageArea)) GetShapeRect(doc->pageArea, rect + 1, &r);
  doc->docHooks.DrawAreaProc(doc, pageIndex + 1, &r, scale, &offset, verb, state);
}

// ---------------------------------------------------------------------------
// Style items and counts

uint32_t StyleItemsToBits(const int16_t items[32]) {
  // Any nonzero item sets its bit, so nonzero items 0 and 3 give 0x9. Going back through
  // BitsToStyleItems turns every set item into -1, whatever its value was.
  uint32_t m = 0;
  for (int i = 0; i < 32; i++)
    if (items[i]) m |= 1u << i;
  return m;
}

void BitsToStyleItems(uint32_t mask, int16_t items[32]) {
  for (int i = 0; i < 32; i++) items[i] = (mask & (1u << i)) ? -1 : 0;
}

int32_t CountCharInBlock(const TextBlock* block, uint8_t ch) {
  // The block's text is indexed from 0, not from its document offset, so only the length comes
  // from begin and end. The lock keeps the pointer valid during the count.
  MemLock lock(block->text);
  const uint8_t* t = lock.as<uint8_t>();
  int32_t n = block->end - block->begin, count = 0;
  for (int32_t i = 0; i < n; i++)
    if (t[i] == ch) count++;
  return count;
}

// ---------------------------------------------------------------------------
// File procedures

// The platform's file handles need more than 16 bits, so a file reference
// whose elements are 4 bytes wide holds the whole handle; a 2-byte one is
// read as the classic 16-bit handle.
static int32_t FileHandleOf(MemRef file) {
  // A missing or empty reference gives handle 0.
  if (!file || GetMemRefSize(file) <= 0) return 0;
  if (GetMemRefElementSize(file) >= 4) {
    int32_t h = 0;
    MemLock lock(file);
    std::memcpy(&h, lock.as<void>(), sizeof(h));
    return h;
  }
  int16_t h = 0;
  GetMemRefElement(file, 0, &h);
  // The cast through uint16_t stops sign extension: 0x8001 becomes 32769, not a negative handle.
  return static_cast<uint16_t>(h);
}

// On return length holds the bytes actually read. A read cut short by the end of the file still
// succeeds; only one that gets nothing gives ERR_END_OF_FILE.
EngineErr ReadFileBytes(int32_t file, int32_t* length, void* buffer) {
  if (*length <= 0) {
    *length = 0;
    return ERR_END_OF_FILE;
  }
  long got = _hread(static_cast<HFILE>(file), buffer, *length);
  if (got < 0) {
    *length = 0;
    return ERR_FILE_FAILED;
  }
  *length = static_cast<int32_t>(got);
  return got == 0 ? ERR_END_OF_FILE : 0;
}

EngineErr WriteFileBytes(int32_t file, int32_t* length, const void* buffer) {
  long put = _hwrite(static_cast<HFILE>(file), static_cast<LPCCH>(buffer), *length);
  // Unlike a read, a partial write is a failure, and length is left as it was.
  if (put != *length) return ERR_FILE_FAILED;
  return 0;
}

// The length is a copy in these two, so the caller gets only the result code and not the number of
// bytes moved.
EngineErr ReadFileBytesN(int32_t file, int32_t length, void* buffer) { return ReadFileBytes(file, &length, buffer); }
EngineErr WriteFileBytesN(int32_t file, int32_t length, const void* buffer) { return WriteFileBytes(file, &length, buffer); }

static EngineErr FileTransfer(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file, bool write) {
  int32_t h = FileHandleOf(file);
  // This mode transfers nothing: it stores the file's end position in buffer as 32 bits, which
  // tells the caller the file's size. position and length are not used.
  if (mode == FILE_MODE_SEEK_END) {
    LONG end = _llseek(static_cast<HFILE>(h), 0, 2);
    if (end < 0) return ERR_FILE_FAILED;
    std::memcpy(buffer, &end, sizeof(int32_t));
    return 0;
  }
  // Each transfer seeks to position first, so it does not depend on where the last one left the
  // file.
  if (_llseek(static_cast<HFILE>(h), *position, 0) < 0) return ERR_FILE_FAILED;
  if (*length < 0) return ERR_FILE_FAILED;
  EngineErr err;
  if (mode == FILE_MODE_MEMREF) {
    MemRef target = static_cast<MemRef>(buffer);
    // A read sizes its target to the request first. The byte check below then catches a target
    // that is still too small, and for a write a source with fewer bytes than asked for.
    if (!write) SetMemRefSize(target, *length);
    if (GetMemRefByteSize(target) < *length) return ERR_FILE_FAILED;
    MemLock lock(target);
    int32_t n = *length;
    err = write ? WriteFileBytes(h, &n, lock.as<void>()) : ReadFileBytes(h, &n, lock.as<void>());
  } else {
    int32_t n = *length;
    err = write ? WriteFileBytes(h, &n, buffer) : ReadFileBytes(h, &n, buffer);
  }
  if (err == 0) *position += *length;
  return err;
}

EngineErr DefaultFileRead(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file) {
  return FileTransfer(buffer, mode, position, length, file, false);
}

EngineErr DefaultFileWrite(void* buffer, int32_t mode, int32_t* position, int32_t* length, MemRef file) {
  return FileTransfer(buffer, mode, position, length, file, true);
}

// ---------------------------------------------------------------------------
// Record visits and page painting

void VisitStyleRuns(TextDocRecord* doc, int32_t v1, int32_t v2, int32_t start, int32_t length, int32_t type, int32_t a, int32_t b,
                    int32_t c) {
  // Calls a style hook for each part of a style run inside the given range. With runs starting at
  // 0, 10 and 25, a start of 5 and a length of 10 give the parts 5 to 10 and 10 to 15.
  if (length <= 0) return;
  int32_t end = start + length;
  int32_t n = GetMemRefSize(doc->styleRuns);
  // The last run only marks an end, so the loop works on pairs and stops one short.
  for (int32_t i = 0; i + 1 < n; i++) {
    StyleRun run, next;
    GetMemRefElement(doc->styleRuns, i, &run);
    GetMemRefElement(doc->styleRuns, i + 1, &next);
    // The closing run may lie beyond the text, so its offset is limited to the text length as well
    // as to the requested end.
    int32_t rs = std::max(run.offset, start), re = std::min(std::min(next.offset, doc->textLength), end);
    if (rs >= re) continue;
    StyleRecord s = GetStyleRecord(doc, run.index);
    uint32_t want = type == 2 ? 2048u : 512u;
    // A style takes part only if its class flags ask for this kind of call: 2048 for type 2, 512
    // for the others.
    if (!(s.classFlags & want)) continue;
    if (type == 2) {
      s.styleHooks.StyleRunRangeProc(doc, &s, rs, re, a, b, c);
    } else if (type == 0) {
      // The characters are copied into a buffer that lasts only for this call, so the hook must
      // not keep the pointer.
      std::vector<uint8_t> text(static_cast<size_t>(re - rs));
      GetTextChars(doc, rs, re - rs, text.data());
      s.styleHooks.StyleRunVisitProc(doc, v1, v2, &s, text.data(), rs, re - rs, 0);
    } else {
      s.styleHooks.StyleRunLeaveProc(doc, v1, v2, &s, rs, re - rs, 1);
    }
  }
}

void DetachAllRecords(TextDocRecord* doc, int32_t, int32_t, MemRef styles, MemRef paragraphs) {
  // Either list may be null and is then skipped. The hooks receive each record's address inside
  // its list, so what they change there stays changed.
  for (int32_t i = 0; styles && i < GetMemRefSize(styles); i++) {
    StyleRecord* s = MemRefAt<StyleRecord>(styles, i);
    s->styleHooks.StyleDetachProc(doc, doc->globals, 11, styles, s);
  }
  for (int32_t i = 0; paragraphs && i < GetMemRefSize(paragraphs); i++) {
    ParagraphRecord* p = MemRefAt<ParagraphRecord>(paragraphs, i);
    p->paragraphHooks.ParDetachProc(doc, 11, paragraphs, p);
  }
}

void PaintPageAreas(TextDocRecord* doc, const SelectionPoint* first, const SelectionPoint* last, int32_t value, int32_t state) {
  int32_t n = std::max<int32_t>(1, ShapeRectCount(doc->pageArea));
  bool repeats = (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) != 0;
  int32_t firstPage = 0, lastPage = n - 1;
  auto pageOf = [&](const SelectionPoint* p) {
    // PageIndexOfRect wants a rectangle, so the point is looked up as one of size 1 by 1.
    EngineRect at{p->pos.v, p->pos.h, p->pos.v + 1, p->pos.h + 1};
    int32_t page = 0;
    PageIndexOfRect(doc, &at, &page, nullptr);
    return page;
  };
  if (first) firstPage = pageOf(first);
  if (last)
    lastPage = pageOf(last);
  else if (repeats)
    lastPage = std::max<int32_t>(firstPage, static_cast<int32_t>(doc->pageInfo.pageCount) * n - 1);
  // The second condition bounds the number of pages painted in one call, however large the page
  // count is.
  for (int32_t page = firstPage; page <= lastPage && page - firstPage < 100000; page++) {
    EnginePoint offset;
    int32_t rect = PageOffset(doc, page, &offset);
    EngineRect r{};
    // With PAGE_PAINT_VISIBLE the view's bounds stand in for the page rectangle, still moved by
    // the page's offset below.
    if (doc->pageInfo.pageFlags & PAGE_PAINT_VISIBLE)
      GetShapeBounds(doc->visArea, &r);
    else if (rect < ShapeRectCount(doc->pageArea))
      GetShapeRect(doc->pageArea, rect + 1, &r);
    OffsetEngineRect(&r, offset.h, offset.v);
    // The first and last pages are trimmed to the given points, so only the band between them is
    // painted; the pages between are painted whole.
    if (first && page == firstPage) r.top = std::max(r.top, first->pos.v);
    if (last && page == lastPage) r.bottom = std::min(r.bottom, last->pos.v);
    if (IsRectEmpty(&r) || r.bottom < r.top) continue;
    // Each page gets verb 0 and then verb 2, which paints. The single verb 1 after the loop closes
    // the sequence and is sent even if no page was painted.
    doc->docHooks.DrawAreaProc(doc, page + 1, &r, nullptr, nullptr, 0, state);
    doc->docHooks.DrawAreaProc(doc, page + 1, &r, nullptr, nullptr, 2, state);
  }
  doc->docHooks.DrawAreaProc(doc, 0, nullptr, nullptr, nullptr, 1, state);
  (void)value;
}
