// Display and update. DisplayDocument walks the blocks from the one holding
// the first offset to draw, lays out only the blocks that meet the visible
// area and stops at the first block below it, and draws each display line
// segment by segment through the style, paragraph and document hooks:
// straight onto the device, or in modes 5 to 7 through an offscreen bitmap
// that is copied when the line is done. Erasing follows the draw mode: the
// row of a line that holds characters is always cleared before it is drawn
// (text is drawn transparently, so a changed line would otherwise show its
// old glyphs through), while the space between lines, what the text no
// longer covers at its ends and the page area of an empty text are erased
// only outside the no-erase condition (modes 3, 4, 6, 7 and printing).
// Every drawing runs inside a scope that puts back the document's port, the
// engine's current port, the full-redraw bit, the drawing pass and an
// offscreen band under way, so an error raised by layout in the middle of a
// drawing leaves the document as it was.
#include "textengine/display.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/win32/gdi/gdi.h"
#include "textengine/docprocs.h"
#include "textengine/document.h"
#include "textengine/chars.h"
#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

bool IsNoEraseMode(int32_t mode) { return mode == 3 || mode == 4 || mode == 6 || mode == 7; }
bool IsOffscreenMode(int32_t mode) { return mode >= 5 && mode <= 7; }
bool IsCharsProcMode(int32_t mode) { return mode >= 8 && mode <= 10; }
// Modes that hide the caret while they draw.
bool HidesCaret(int32_t mode) { return mode == 1 || mode == 2 || mode == 5 || mode == 8 || mode < 1 || mode > 10; }

const EngineScale* DrawScale(const TextDocRecord* doc) {
  return ((doc->attributes & DOC_ATTR_SCALED) && !ScaleWordIsIdentity(doc->displayScale.scaleWord)) ? &doc->displayScale : nullptr;
}

EngineRect ToDevice(const TextDocRecord* doc, const EngineRect& r, const EnginePoint& offset) {
  EngineRect out;
  CopyScaledRect(DrawScale(doc), &r, &out, &offset);
  return out;
}

bool Meets(const EngineRect& a, const EngineRect& b) { return a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right; }

// The caret point (the first selection point), for the caret hook.
struct CaretPoint {
  explicit CaretPoint(TextDocRecord* doc) : m_doc(doc) {
    if (GetMemRefSize(doc->selection) > 0) GetMemRefElement(doc->selection, 0, &m_point);
  }
  ~CaretPoint() {
    if (GetMemRefSize(m_doc->selection) > 0) SetMemRefElement(m_doc->selection, 0, &m_point);
  }
  CaretPoint(const CaretPoint&) = delete;
  CaretPoint& operator=(const CaretPoint&) = delete;
  SelectionPoint* get() { return &m_point; }

 private:
  TextDocRecord* m_doc;
  SelectionPoint m_point{};
};

// The caret is placed from its offset: after an edit its stored position is stale.
void CallCaretProc(TextDocRecord* doc, int32_t verb) {
  CaretPoint p(doc);
  if (verb != 4 && verb != 5) LocateSelectionPoint(doc, p.get());
  doc->docHooks.CaretProc(doc, p.get(), verb);
}

// Puts back what a drawing changed, on every path out of it.
class DrawingScope {
 public:
  DrawingScope(TextDocRecord* doc, const EnginePort* port)
      : m_doc(doc),
        m_savedCurrent(doc->globals->currentPort),
        m_savedPort(doc->port),
        m_swapped(port != nullptr),
        m_attributes(doc->attributes),
        m_offscreenUses(doc->globals->defaultPort.useCount) {
    if (port) doc->port = *port;
  }
  ~DrawingScope() {
    if (m_doc->globals->offscreenState == 1) AbortOffscreen(m_doc, m_offscreenUses);
    if (m_begun) EndDrawing(m_doc);
    if (m_swapped) {
      m_doc->port = m_savedPort;
      // The document's own regions again (the visible region of its own port).
      if (m_rebuild) UpdateDocRegions(m_doc, true, true, true, false);
    }
    m_doc->globals->currentPort = m_savedCurrent;
    m_doc->attributes = (m_doc->attributes & ~static_cast<uint32_t>(DOC_ATTR_FULL_REDRAW)) | (m_attributes & DOC_ATTR_FULL_REDRAW);
  }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;
  void Begun() { m_begun = true; }
  void Ended() { m_begun = false; }
  void RebuildRegionsAfter() { m_rebuild = true; }

 private:
  TextDocRecord* m_doc;
  EnginePort* m_savedCurrent;
  EnginePort m_savedPort;
  bool m_swapped;
  uint32_t m_attributes;
  int32_t m_offscreenUses;
  bool m_begun = false;
  bool m_rebuild = false;
};

// Where a drawn line lies, for erasing between lines.
struct LineExtent {
  int32_t container;
  int32_t top, bottom;
};

struct DrawState {
  TextDocRecord* doc;
  EnginePoint offset;   // document to device
  EngineRect visible;   // device coordinates
  int32_t mode;         // may switch from 2 to 5 at a line with a style mark
  bool noErase;
  bool printing;
  bool havePrev = false;
  LineExtent prev{};
  int32_t openContainer = -1;        // container whose area is open (DrawAreaProc verb 0 given)
  std::vector<EngineRect> erasedRows;  // device rows cleared and drawn again
  // A row is cleared across the whole visible width (one column painting
  // its visible area): a highlight reaching past the column's right edge
  // (a line's trailing blanks) is wiped with the row it belonged to.
  bool wholeRows = false;
};

// Erases the page area from (c0, v0) to (c1, v1), container by container,
// through DrawAreaProc (verbs 0 and 2 per container, verb 1 at the end).
void EraseSpan(TextDocRecord* doc, const EnginePoint& offset, const EngineRect& visible, int32_t c0, int32_t v0, int32_t c1, int32_t v1) {
  if (c1 < c0) return;
  const EngineScale* scale = DrawScale(doc);
  EngineRect visDoc = visible;
  if (!scale) OffsetEngineRect(&visDoc, -offset.h, -offset.v);
  bool any = false;
  for (int32_t c = c0; c <= c1 && c - c0 < 4096; c++) {
    EngineRect r = (doc->pageInfo.pageFlags & PAGE_PAINT_VISIBLE) ? visDoc : ContainerBounds(doc, c);
    if (c == c0) r.top = std::max(r.top, v0);
    if (c == c1) r.bottom = std::min(r.bottom, v1);
    if (!scale && !SectEngineRect(&r, &visDoc, &r)) continue;
    if (r.bottom <= r.top || r.right <= r.left) continue;
    doc->docHooks.DrawAreaProc(doc, c + 1, &r, scale, &offset, 0, 0);
    doc->docHooks.DrawAreaProc(doc, c + 1, &r, scale, &offset, 2, 0);
    any = true;
  }
  if (any) doc->docHooks.DrawAreaProc(doc, 0, nullptr, nullptr, nullptr, 1, 0);
}

// Every container of the page area that the visible area shows, erased whole.
void EraseWholePageArea(DrawState& st) {
  TextDocRecord* doc = st.doc;
  bool repeats = (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) != 0;
  int32_t n = std::max<int32_t>(1, ShapeRectCount(doc->pageArea));
  int32_t last = n - 1;
  if (repeats) {
    // Pages up to the first whose rectangles all lie beyond the visible area.
    for (last = 0; last < 100000; last++) {
      EngineRect r = ToDevice(doc, ContainerBounds(doc, last), st.offset);
      if (r.top >= st.visible.bottom || r.left >= st.visible.right) break;
    }
  }
  EraseSpan(doc, st.offset, st.visible, 0, INT_MIN, last, INT_MAX);
}

void EraseBetweenLines(DrawState& st, const LineExtent& line) {
  if (st.havePrev) {
    if (st.prev.container != line.container)
      EraseSpan(st.doc, st.offset, st.visible, st.prev.container, st.prev.bottom, line.container, line.top);
    else if (st.prev.bottom < line.top)
      EraseSpan(st.doc, st.offset, st.visible, line.container, st.prev.bottom, line.container, line.top);
  }
  st.prev = line;
  st.havePrev = true;
}

// Opens the area of a new container for the lines drawn in it.
void EnterContainer(DrawState& st, int32_t container) {
  if (container == st.openContainer) return;
  TextDocRecord* doc = st.doc;
  if (st.openContainer >= 0) doc->docHooks.DrawAreaProc(doc, 0, nullptr, nullptr, nullptr, 1, 0);
  EngineRect r = ContainerBounds(doc, container);
  doc->docHooks.DrawAreaProc(doc, container + 1, &r, DrawScale(doc), &st.offset, 0, 0);
  doc->docHooks.DrawAreaProc(doc, container + 1, &r, DrawScale(doc), &st.offset, 3, 0);
  st.openContainer = container;
}

// One block's text and measured positions while its lines are drawn.
struct DrawnBlock {
  TextBlock block;
  std::vector<uint8_t> text;
  std::vector<int32_t> positions;
  std::vector<LineRecord> lines;
  int32_t length() const { return block.end - block.begin; }
  int32_t SegmentEnd(size_t k) const { return k + 1 < lines.size() ? lines[k + 1].lineStart : length(); }
};

// forDrawing: the block's lines are about to be drawn, which reads the
// measured positions only for the tab run before text after a tab and for
// the marks of invisible characters; a block with neither is not measured
// (positions then stays empty).
DrawnBlock LoadBlock(TextDocRecord* doc, int32_t index, bool forDrawing = false) {
  DrawnBlock bt;
  bt.block = GetTextBlock(doc, index);
  doc->docHooks.LoadTextBlockProc(doc, &bt.block);
  bt.lines = GetBlockLines(doc, index);
  int32_t n = bt.length();
  bt.text.assign(static_cast<size_t>(n) + 1, 0);
  if (n > 0) {
    MemLock lock(bt.block.text);
    std::copy(lock.as<uint8_t>(), lock.as<uint8_t>() + n, bt.text.begin());
  }
  if (forDrawing && !(doc->attributes & DOC_ATTR_SHOW_INVISIBLES) &&
      std::none_of(bt.lines.begin(), bt.lines.end(), [](const LineRecord& l) { return (l.lineFlags & LINE_AFTER_TAB) != 0; }))
    return bt;
  MemRef posRef = nullptr;
  int32_t* p = GetBlockPositions(doc, &bt.block, &posRef, nullptr);
  bt.positions.assign(p, p + n + 1);
  UnlockMemRef(posRef);
  return bt;
}

// The left edge of the tab run at the start of a segment that follows a tab
// ends where the text after it begins.
EngineRect TabBox(const DrawnBlock& bt, const LineRecord& item, int32_t start, int32_t end) {
  int32_t after = end > start + 1 ? bt.positions[static_cast<size_t>(end)] - bt.positions[static_cast<size_t>(start + 1)] : 0;
  EngineRect box = item.lineBounds;
  box.right = std::max(box.left, box.right - after);
  box.bottom = item.lineBounds.bottom - item.lineDescent;  // DrawTabProc takes the baseline as the bottom
  return box;
}

void DrawSegments(DrawState& st, const DrawnBlock& bt, size_t first, size_t last, StyleWalker* w, const EnginePoint& off) {
  TextDocRecord* doc = st.doc;
  const StyleRun* run = nullptr;
  for (size_t k = first; k <= last; k++) {
    const LineRecord& seg = bt.lines[k];
    if (seg.lineFlags & LINE_HIDDEN) continue;
    int32_t start = seg.lineStart, end = std::max<int32_t>(start, bt.SegmentEnd(k));
    EngineRect dev = ToDevice(doc, seg.lineBounds, st.offset);
    if (dev.right == dev.left) dev.right++;
    if (!Meets(dev, st.visible) && end > start) continue;
    SetStyleWalkerOffset(w, bt.block.begin + start);
    if (w->curStyleRun != run) {
      run = w->curStyleRun;
      w->curStyle->styleHooks.StyleSelectProc(doc, w->curStyle, w->curFont, &w->prepared, 0);
    }
    LineRecord item = seg;
    CopyScaledRect(DrawScale(doc), &seg.lineBounds, &item.lineBounds, &off);
    int32_t drawn = CountDrawableChars(doc, &seg, w, bt.text.data(), start, end - start, k == last);
    if (drawn > 0)
      w->curStyle->styleHooks.DrawTextProc(doc, w, bt.text.data(), start, drawn, &item, LineExtraAmount(seg.lineExtra), st.mode);
    if ((doc->attributes & DOC_ATTR_SHOW_INVISIBLES) && !st.printing) {
      std::vector<int32_t> rel(static_cast<size_t>(end - start) + 1), extras;
      JustifiedBoundaryExtras(doc, seg, bt.text.data() + start, end - start, &extras);
      for (int32_t i = start; i <= end; i++)
        rel[static_cast<size_t>(i - start)] = bt.positions[static_cast<size_t>(i)] - bt.positions[static_cast<size_t>(start)] +
                                              extras[static_cast<size_t>(i - start)];
      doc->docHooks.DrawInvisiblesProc(doc, w, &bt.block, &item, bt.text.data(), start, end - start, rel.data());
    }
    if (seg.lineFlags & LINE_AFTER_TAB) {
      TabStop tab{};
      const ParagraphRecord* par = w->curParagraph;
      if (par && (seg.lineExtra & 0x8000) && (seg.lineExtra & 0x7FFF) < par->tabCount) tab = par->tabStops[seg.lineExtra & 0x7FFF];
      EngineRect box = TabBox(bt, item, start, end);
      if (par) par->paragraphHooks.DrawTabProc(doc, w, &tab, &box);
    }
  }
}

// Draws the display line whose first segment is bt.lines[first]. Answers the
// index of its last segment; *below is set when the line lies wholly below
// the visible area.
size_t DrawLine(DrawState& st, const DrawnBlock& bt, size_t first, StyleWalker* w, bool* below, LineExtent* extentOut) {
  TextDocRecord* doc = st.doc;
  size_t last = first;
  while (last + 1 < bt.lines.size() && !(bt.lines[last].lineFlags & LINE_END)) last++;
  LineExtent ext{bt.lines[first].container, bt.lines[first].lineBounds.top, bt.lines[first].lineBounds.bottom};
  EngineRect box = ContainerBounds(doc, ext.container);
  bool hasChars = false, styleMark = false;
  for (size_t k = first; k <= last; k++) {
    const LineRecord& s = bt.lines[k];
    ext.top = std::min(ext.top, s.lineBounds.top);
    ext.bottom = std::max(ext.bottom, s.lineBounds.bottom);
    box.left = std::min(box.left, s.lineBounds.left);
    box.right = std::max(box.right, s.lineBounds.right);
    if (!(s.lineFlags & LINE_HIDDEN) && bt.SegmentEnd(k) > s.lineStart) hasChars = true;
    if (s.lineFlags & LINE_STYLE_MARK) styleMark = true;
  }
  box.top = ext.top;
  box.bottom = ext.bottom;
  *extentOut = ext;
  *below = false;
  EngineRect row = ToDevice(doc, box, st.offset);
  if (row.top >= st.visible.bottom) {
    *below = true;
    return last;
  }
  if (st.wholeRows) {
    row.left = std::min(row.left, st.visible.left);
    row.right = std::max(row.right, st.visible.right);
  }
  EngineRect shown;
  if (!SectEngineRect(&row, &st.visible, &shown) || shown.bottom <= shown.top) return last;
  if (styleMark && !st.printing && (st.mode == 1 || st.mode == 2 || st.mode < 1 || st.mode > 10)) {
    st.mode = 5;
    doc->attributes |= DOC_ATTR_FULL_REDRAW;
  }
  const bool clear = !st.printing && (hasChars || !st.noErase);
  if (hasChars && IsOffscreenMode(st.mode) && !st.printing) {
    EngineRect band;
    EnginePoint bandOffset;
    BeginOffscreen(doc, &shown, &band, &bandOffset, 0, nullptr, st.mode);
    for (int guard = 0; guard < 100000; guard++) {
      EnginePoint off{st.offset.v + bandOffset.v, st.offset.h + bandOffset.h};
      DrawSegments(st, bt, first, last, w, off);
      if (EndOffscreen(doc, 0, nullptr, &bandOffset, &band, st.mode)) break;
    }
  } else {
    if (clear) FillEngineRect(doc->globals, &shown, nullptr, nullptr);
    if (hasChars) DrawSegments(st, bt, first, last, w, st.offset);
  }
  if (clear) st.erasedRows.push_back(shown);
  const LineRecord& head = bt.lines[first];
  int32_t chars = bt.SegmentEnd(last) - head.lineStart;
  w->curParagraph->paragraphHooks.TextRunDrawnProc(doc, w->curStyle, w->curParagraph, &head, bt.text.data(), head.lineStart, chars,
                                                   st.offset.h, st.offset.v, static_cast<int32_t>(last - first + 1), st.mode, 0);
  return last;
}

// After drawing: the highlight of a range is inverted again over the rows
// that were cleared and drawn again (elsewhere it is still on the screen).
void RedrawHighlightOver(TextDocRecord* doc, const std::vector<EngineRect>& rows) {
  if (doc->selectionCount == 0 || rows.empty()) return;
  EnginePort* port = &doc->port;
  HDC dc = GetPortDC(port);
  if (dc) {
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    HRGN one = CreateRectRgn(0, 0, 0, 0);
    for (const EngineRect& r : rows) {
      // The rows were cleared through the port's mapping (a scaled view's):
      // the clip is on the device, where the highlight is inverted, so it
      // takes the rows as they came out there (taken as they were, a scaled
      // row's clip missed its first column and the highlight stayed off it).
      POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
      LPtoDP(dc, corners, 2);
      SetRectRgn(one, corners[0].x, corners[0].y, corners[1].x, corners[1].y);
      CombineRgn(clip, clip, one, RGN_OR);
    }
    if (port->visRegion && !IsRegionEmpty(port->visRegion)) CombineRgn(clip, clip, port->visRegion, RGN_AND);
    SelectClipRgn(dc, clip);
    EngineShape shape = NewShape(doc->globals->memory, nullptr);
    int32_t points = std::min<int32_t>(GetMemRefSize(doc->selection), 2 * doc->selectionCount);
    for (int32_t i = 0; i + 1 < points; i += 2) {
      SelectionPoint a, b;
      GetMemRefElement(doc->selection, i, &a);
      GetMemRefElement(doc->selection, i + 1, &b);
      if (a.offset > b.offset) std::swap(a, b);
      doc->docHooks.HighlightShapeProc(doc, &a, &b, shape);
      if (ShapeRectCount(shape) > 0) doc->docHooks.DrawHighlightProc(doc, shape);
    }
    DisposeShape(shape);
    DeleteObject(one);
    DeleteObject(clip);
  }
  ReleasePortDC(port);
}

// The extent (container, vertical position) where the text now ends or starts.
bool TextEndPoint(TextDocRecord* doc, int32_t* container, int32_t* v) {
  TextBlock last = GetTextBlock(doc, TextBlockCount(doc) - 1);
  if (last.blockFlags & 0x008B) return false;  // not laid out as it stands
  *container = last.lastLine.container;
  *v = last.lastLine.lineBounds.bottom;
  if (last.blockFlags & BLOCK_MIXED_HEIGHTS) {
    std::vector<LineRecord> lines = GetBlockLines(doc, TextBlockCount(doc) - 1);
    size_t k = lines.size();
    while (k > 0) {
      k--;
      *v = std::max(*v, lines[k].lineBounds.bottom);
      if (lines[k].lineFlags & LINE_START) break;
    }
  }
  return true;
}

bool TextStartPoint(TextDocRecord* doc, int32_t* container, int32_t* v) {
  TextBlock first = GetTextBlock(doc, 0);
  if (!(first.blockFlags & BLOCK_LAID_OUT) || (first.blockFlags & 0x000B)) return false;
  std::vector<LineRecord> lines = GetBlockLines(doc, 0);
  if (lines.empty()) return false;
  *container = lines[0].container;
  *v = lines[0].lineBounds.top;
  if (first.blockFlags & BLOCK_MIXED_HEIGHTS)
    for (size_t k = 0; k < lines.size() && (k == 0 || !(lines[k].lineFlags & LINE_START)); k++) *v = std::min(*v, lines[k].lineBounds.top);
  return true;
}

void UpdateEraseExtentsAt(TextDocRecord* doc, bool noErase, bool end, const EnginePoint& offset, const EngineRect& visible) {
  int32_t c, v;
  if (end) {
    if (!TextEndPoint(doc, &c, &v)) return;
    int32_t oc = doc->textEndExtent[0], ov = doc->textEndExtent[1];
    if ((c < oc || (c == oc && v < ov)) && !noErase) EraseSpan(doc, offset, visible, c, v, oc, ov);
    doc->textEndExtent[0] = c;
    doc->textEndExtent[1] = v;
  } else {
    if (!TextStartPoint(doc, &c, &v)) return;
    int32_t oc = doc->textStartExtent[0], ov = doc->textStartExtent[1];
    if ((c > oc || (c == oc && v > ov)) && !noErase) EraseSpan(doc, offset, visible, 0, INT_MIN, c, v);
    doc->textStartExtent[0] = c;
    doc->textStartExtent[1] = v;
  }
}

EngineRect VisibleDeviceBounds(TextDocRecord* doc, EngineShape shape) {
  EngineRect vis;
  GetShapeBounds(shape ? shape : doc->visArea, &vis);
  if (const EngineScale* s = DrawScale(doc)) ScaleEngineRect(s, nullptr, &vis);
  OffsetEngineRect(&vis, doc->port.portOrigin.h, doc->port.portOrigin.v);
  const int32_t w = doc->port.scale.scaleWord;
  if (!DrawScale(doc) && !doc->port.targetDC && !ScaleWordIsIdentity(w)) {
    // The port's mapping mode scales everything drawn: the visible pixels
    // are a larger area in the units the lines are drawn and erased in.
    // Taken as it is, a row erased before its line is drawn again stopped
    // short of the right end by the scale, and old characters stayed there.
    // Rounded outward; the clip region keeps the drawing inside.
    vis.left = ScaleCoordinate(-w, 0, vis.left);
    vis.top = ScaleCoordinate(-w, 0, vis.top);
    vis.right = ScaleCoordinate(-w, 0, vis.right) + 1;
    vis.bottom = ScaleCoordinate(-w, 0, vis.bottom) + 1;
  }
  return vis;
}

}  // namespace

// ---------------------------------------------------------------------------

EnginePort* BeginDrawing(TextDocRecord* doc, const EnginePort*, EngineShape clip, bool setClip) {
  EnginePort* port = &doc->port;
  if (port->targetDC) {
    port->savedDC = port->dc;
    port->dc = port->targetDC;
    port->useCount++;
    // A printer is mapped at the resolution the print asked for (the port's).
    const uint32_t res = (doc->attributes & DOC_ATTR_PRINTING) ? port->resolution : 0;
    SetResolutionMapMode(doc, port->dc, static_cast<int32_t>(res >> 16), static_cast<int32_t>(res & 0xFFFF));
  }
  doc->docHooks.PrepareDrawingProc(doc, 0, port, &doc->pageColor);
  if (!port->targetDC && port->dc && ScaleWordIsIdentity(port->scale.scaleWord)) ResetMapMode(port->dc);
  if (setClip && !(doc->attributes & DOC_ATTR_PRINTING)) {
    // A port whose regions were never built gets them before its first drawing.
    if (port->visRegion && IsRegionEmpty(port->visRegion)) UpdateDocRegions(doc, true, true, true, false);
    if (!clip) {
      SetDocClip(doc, nullptr, false, false);
    } else if (port->workRegion) {
      // A visible shape is in window coordinates, like visArea.
      ShapeToRegionOrEmpty(clip, &port->portOrigin, DrawScale(doc), 0, port->workRegion);
      if (port->visRegion && !IsRegionEmpty(port->visRegion)) CombineRgn(port->workRegion, port->workRegion, port->visRegion, RGN_AND);
      SelectPortClip(port, port->workRegion);
    }
  }
  return port;
}

void EndDrawing(TextDocRecord* doc) {
  EnginePort* port = &doc->port;
  doc->docHooks.PrepareDrawingProc(doc, 1, port, nullptr);
  if (port->targetDC && port->savedDC != nullptr) {
    ResetMapMode(port->targetDC);
    port->dc = port->savedDC;
    port->useCount--;
    port->savedDC = nullptr;
  }
}

int32_t CountDrawableChars(TextDocRecord* doc, const LineRecord* segment, StyleWalker* w, const uint8_t* text, int32_t start, int32_t count,
                           bool lastOfLine) {
  if (count <= 0) return 0;
  if (w->curStyle && w->curStyle->extraCharBytes) return count;
  const EngineGlobals* g = doc->globals;
  auto control = [&](uint8_t c) { return c < 32 && c != g->softHyphenChar; };
  if (!lastOfLine) {
    if (!(segment->lineFlags & LINE_AFTER_GAP) && control(text[start + count - 1])) count--;
    return count;
  }
  while (count > 0 && (text[start + count - 1] == ' ' || control(text[start + count - 1]))) count--;
  return count;
}

void UpdateEraseExtents(TextDocRecord* doc, bool noErase, bool end) {
  EnginePoint offset{doc->port.portOrigin.v - doc->drawOrigin.v, doc->port.portOrigin.h - doc->drawOrigin.h};
  UpdateEraseExtentsAt(doc, noErase, end, offset, VisibleDeviceBounds(doc, nullptr));
}

int32_t DisplayDocument(TextDocRecord* doc, const EnginePort* port, int32_t from, int32_t to, EngineShape shape, const EnginePoint* offset,
                        int32_t drawMode, bool restoreCaret) {
  if (drawMode == 0) return doc->textLength;
  DrawingScope scope(doc, port);
  doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_FORMAT_CHANGED);
  if (doc->attributes & DOC_ATTR_VIS_DIRTY) {
    UpdateDocRegions(doc, true, true, true, false);
    doc->attributes &= ~static_cast<uint32_t>(DOC_ATTR_VIS_DIRTY);
  }
  if (doc->stateFlags & DOC_STATE_COUNT_PAGES) LayOutThrough(doc, doc->textLength, false);
  if (drawMode >= 5 && drawMode <= 10) doc->attributes |= DOC_ATTR_FULL_REDRAW;

  DrawState st;
  st.doc = doc;
  st.mode = drawMode;
  st.printing = (doc->attributes & DOC_ATTR_PRINTING) != 0;
  st.noErase = IsNoEraseMode(drawMode) || st.printing;
  st.offset = EnginePoint{doc->port.portOrigin.v - doc->drawOrigin.v, doc->port.portOrigin.h - doc->drawOrigin.h};
  if (offset) st.offset.v += offset->v, st.offset.h += offset->h;
  BeginDrawing(doc, nullptr, shape, !st.printing);
  scope.Begun();
  st.visible = VisibleDeviceBounds(doc, shape);

  // The caret is hidden while the lines under it are drawn.
  bool caretWasShown = (doc->attributes & DOC_ATTR_CARET_SHOWN) != 0;
  if (HidesCaret(drawMode) && doc->selectionCount == 0 && !st.printing && caretWasShown) CallCaretProc(doc, 4);

  from = std::clamp(from, 0, doc->textLength);
  to = to < 0 ? doc->textLength : std::clamp(to, from, doc->textLength);
  int32_t index = FindTextBlockIndex(doc, from);
  LayoutBlocksFrom(doc, index, nullptr, false);
  const bool empty = doc->textLength == 0;
  if (!empty) {
    UpdateEraseExtentsAt(doc, st.noErase, false, st.offset, st.visible);
  } else if (!st.noErase && ((doc->attributes & DOC_ATTR_FULL_REDRAW) || IsCharsProcMode(drawMode))) {
    EraseWholePageArea(st);
  }
  if (IsCharsProcMode(drawMode)) doc->docHooks.DrawCharsProc(doc, &doc->port, &st.visible, &st.offset, 0, from);

  int32_t result = doc->textLength;
  bool drewLines = false;
  const bool singleColumn = ShapeRectCount(doc->pageArea) <= 1 && !(doc->pageInfo.pageFlags & PAGE_REPEAT_RIGHT);
  st.wholeRows = singleColumn && (doc->pageInfo.pageFlags & PAGE_PAINT_VISIBLE) != 0;
  // A block that is laid out and starts where the block before it ends is
  // taken as it stands; any other goes through the layout, which also moves
  // it into place (asking the layout for every block would walk all the
  // blocks before it each time).
  const bool stacked = singleColumn && !(doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT));
  TextBlock prevBlock{};
  for (int32_t bi = index; bi < TextBlockCount(doc); bi++) {
    TextBlock b = GetTextBlock(doc, bi);
    bool needs = !(b.blockFlags & BLOCK_LAID_OUT) ||
                 (b.blockFlags & (BLOCK_REBUILD | BLOCK_REPOSITION | BLOCK_ESTIMATED | BLOCK_DIRECTION | BLOCK_FROM_FILE));
    bool inPlace = bi == index || (stacked && b.bounds.top == prevBlock.lastLine.lineBounds.bottom &&
                                   b.lastLine.container == prevBlock.lastLine.container);
    if (needs || !inPlace) {
      LayoutBlocksFrom(doc, bi, nullptr, false);
      b = GetTextBlock(doc, bi);
    }
    prevBlock = b;
    if (b.blockFlags & BLOCK_STOP_DRAW) break;
    bool holdsTo = b.end >= to || b.end >= doc->textLength;
    if (!(b.blockFlags & BLOCK_NOT_DRAWN)) {
      EngineRect bounds = b.bounds;
      if (bounds.bottom == bounds.top) bounds.bottom++;
      if (bounds.right == bounds.left) bounds.right++;
      EngineRect dev = ToDevice(doc, bounds, st.offset);
      if (!Meets(dev, st.visible)) {
        if ((dev.top >= st.visible.bottom || dev.left >= st.visible.right) && singleColumn) {
          if (drewLines) result = b.begin;
          break;
        }
        if (holdsTo) break;
        continue;
      }
      DrawnBlock bt = LoadBlock(doc, bi, true);
      size_t k = 0;
      // The line holding from: the last line start at or before it.
      for (size_t j = 0; j < bt.lines.size(); j++)
        if ((bt.lines[j].lineFlags & LINE_START) && bt.block.begin + bt.lines[j].lineStart <= from) k = j;
      ScopedStyleWalker walker(doc, bt.block.begin + (bt.lines.empty() ? 0 : bt.lines[k].lineStart), true);
      bool stop = false;
      bool firstLine = true;
      while (k < bt.lines.size()) {
        const LineRecord& head = bt.lines[k];
        int32_t lineStart = bt.block.begin + head.lineStart;
        int32_t lineEnd = bt.block.begin + bt.SegmentEnd(k);
        bool emptyAtTo = lineStart == to && lineEnd == lineStart;
        if (!firstLine && lineStart >= to && !emptyAtTo) {
          stop = true;
          break;
        }
        firstLine = false;
        if (head.lineFlags & LINE_HIDDEN && !(head.lineFlags & LINE_START)) {
          k++;
          continue;
        }
        EnterContainer(st, head.container);
        bool below = false;
        LineExtent ext{};
        size_t last = DrawLine(st, bt, k, walker.get(), &below, &ext);
        if (below) {
          if (singleColumn) {
            stop = true;
            result = bt.block.begin + head.lineStart;
            break;
          }
        } else {
          drewLines = true;
          if (!st.noErase) EraseBetweenLines(st, ext);
        }
        k = last + 1;
      }
      if (stop) break;
    }
    if (holdsTo) break;
  }
  if (st.openContainer >= 0) doc->docHooks.DrawAreaProc(doc, 0, nullptr, nullptr, nullptr, 1, 0);
  if (empty && (doc->pageInfo.pageFlags & PAGE_KEEP_SIZE)) {
    TextBlock b = GetTextBlock(doc, 0);
    doc->textEndExtent[1] = ToDevice(doc, b.bounds, st.offset).bottom;
  } else {
    UpdateEraseExtentsAt(doc, st.noErase, true, st.offset, st.visible);
  }
  {
    const LineRecord none{};
    ParagraphRecord par = GetParagraphRecord(doc, 0);
    par.paragraphHooks.TextRunDrawnProc(doc, nullptr, nullptr, &none, nullptr, 0, 0, st.offset.h, st.offset.v, 0, st.mode, -1);
  }

  if (restoreCaret && !(doc->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION | DOC_ATTR_PRINTING))) {
    if (doc->selectionCount == 0) {
      // Shown whether or not it was on when the drawing began: the edits
      // hide the caret (or the highlight of the range they replace) before
      // they ask for their drawing, and expect it back after.
      CallCaretProc(doc, 8);
      if (caretWasShown) doc->attributes |= DOC_ATTR_CARET_SHOWN;
    } else {
      RedrawHighlightOver(doc, st.erasedRows);
    }
  }
  if (IsCharsProcMode(drawMode)) doc->docHooks.DrawCharsProc(doc, &doc->port, &st.visible, &st.offset, 1, from);
  EndDrawing(doc);
  scope.Ended();
  if (port) scope.RebuildRegionsAfter();
  return result;
}

void DrawInsertedRun(TextDocRecord* doc, int32_t at, int32_t count, int32_t drawMode) {
  if (count <= 0 || drawMode == 0) return;
  DrawingScope scope(doc, nullptr);
  const bool printing = (doc->attributes & DOC_ATTR_PRINTING) != 0;
  BeginDrawing(doc, nullptr, nullptr, !printing);
  scope.Begun();
  at = std::clamp(at, 0, doc->textLength);
  int32_t index = FindTextBlockIndex(doc, at);
  // The edit that calls this has just laid the block out; the layout is
  // asked again only for a block that still needs it.
  TextBlock held = GetTextBlock(doc, index);
  if (!(held.blockFlags & BLOCK_LAID_OUT) ||
      (held.blockFlags & (BLOCK_REBUILD | BLOCK_REPOSITION | BLOCK_ESTIMATED | BLOCK_DIRECTION | BLOCK_FROM_FILE)))
    LayoutBlocksFrom(doc, index, nullptr, false);
  DrawnBlock bt = LoadBlock(doc, index);
  int32_t rel = at - bt.block.begin;
  size_t seg = bt.lines.size();
  for (size_t k = 0; k < bt.lines.size(); k++)
    if (!(bt.lines[k].lineFlags & LINE_HIDDEN) && bt.lines[k].lineStart <= rel && (rel < bt.SegmentEnd(k) || k + 1 == bt.lines.size()))
      seg = k;
  if (seg < bt.lines.size()) {
    const LineRecord& item = bt.lines[seg];
    int32_t end = bt.SegmentEnd(seg);
    ScopedStyleWalker w(doc, at, true);
    auto pos = [&](int32_t i) { return bt.positions[static_cast<size_t>(std::clamp(i, 0, bt.length()))]; };
    int32_t start = rel;
    int32_t n = std::min(count, end - rel);
    // A continuation byte draws with the byte that leads it; a lead byte
    // whose second byte is not there yet waits for it.
    if (start > item.lineStart && (CharClassAt(doc, w.get(), bt.text.data(), bt.block.begin, bt.length(), start, 0x1000) & 0x1000))
      start--, n++;
    if (n > 0 && (CharClassAt(doc, w.get(), bt.text.data(), bt.block.begin, bt.length(), start + n - 1, 0x0800) & 0x0800)) n--;
    if (n > 0) {
      LineRecord box = item;
      if (item.lineFlags & LINE_AFTER_TAB)
        box.lineBounds.left = item.lineBounds.right - (pos(end) - pos(start));
      else
        box.lineBounds.left = item.lineBounds.left + (pos(start) - pos(item.lineStart));
      EnginePoint offset{doc->port.portOrigin.v - doc->drawOrigin.v, doc->port.portOrigin.h - doc->drawOrigin.h};
      LineRecord moved = box;
      CopyScaledRect(DrawScale(doc), &box.lineBounds, &moved.lineBounds, &offset);
      SetStyleWalkerOffset(w.get(), bt.block.begin + start);
      w->curStyle->styleHooks.StyleSelectProc(doc, w->curStyle, w->curFont, &w->prepared, 0);
      w->curStyle->styleHooks.DrawTextProc(doc, w.get(), bt.text.data(), start, n, &moved, 0, drawMode);
    }
  }
  if (!(doc->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION)) && !printing && doc->selectionCount == 0) CallCaretProc(doc, 8);
  EndDrawing(doc);
  scope.Ended();
}

EnginePoint ScrollDocument(MemRef docRef, int32_t dh, int32_t dv, int32_t drawMode) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  EngineRect vis;
  GetShapeBounds(d->visArea, &vis);
  LayoutAll(d);
  int32_t height = 0;
  for (int32_t i = 0; i < TextBlockCount(d); i++) height = std::max(height, GetTextBlock(d, i).bounds.bottom);
  int64_t maxV = std::max<int64_t>(0, static_cast<int64_t>(height) - (vis.bottom - vis.top));
  int64_t v = std::clamp<int64_t>(static_cast<int64_t>(d->drawOrigin.v) + dv, 0, maxV);
  int64_t h = std::max<int64_t>(0, static_cast<int64_t>(d->drawOrigin.h) + dh);
  EnginePoint moved{static_cast<int32_t>(v - d->drawOrigin.v), static_cast<int32_t>(h - d->drawOrigin.h)};
  d->prevScrollPos = d->scrollPos;
  d->drawOrigin = EnginePoint{static_cast<int32_t>(v), static_cast<int32_t>(h)};
  d->scrollPos = d->drawOrigin;
  if (drawMode && (moved.v || moved.h)) DisplayDocument(d, nullptr, 0, -1, nullptr, nullptr, drawMode, true);
  return moved;
}
