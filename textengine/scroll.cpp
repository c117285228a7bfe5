// Scrolling: the range a document scrolls over, the 16-bit units reported to
// scroll bars, scrolling by units, pages, pixels and to a scroll-bar
// position, keeping the selection in view, and moving the pixels on the
// device with only the uncovered strip drawn again.
//
// Every scroll works with a delta per axis that is subtracted from
// scrollPos: a positive delta moves toward the start of the document (the
// text moves down or right on the screen). Arrays indexed by axis
// (scrollUnits, scrollExtra, scrollAlignMask) hold the vertical axis at 0 and
// the horizontal at 1, in the order of EnginePoint; lastScrollValues holds
// h, v, max h, max v in the order GetScrollValues answers them.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/win32/gdi/gdi.h"
#include "textengine/display.h"
#include "textengine/docprocs.h"
#include "textengine/document.h"
#include "textengine/layout.h"
#include "textengine/port.h"
#include "textengine/selection.h"
#include "textengine/textstore.h"

namespace {

constexpr int32_t kMaxScrollUnits = 16367;  // 0x3FEF: the most a scroll bar is given
constexpr int32_t kDefaultLineAmount = 16;
// NoticeProc kind while a scroll to a position lays blocks out.
constexpr int32_t SCROLL_LAYOUT_NOTICE = 0;
enum Axis { AXIS_V = 0, AXIS_H = 1 };

// The visible area's bounds in document coordinates at the scroll position.
EngineRect VisibleDocBounds(TextDocRecord* doc) {
  EngineRect vis;
  GetShapeBounds(doc->visArea, &vis);
  OffsetEngineRect(&vis, doc->scrollPos.h - doc->port.portOrigin.h, doc->scrollPos.v - doc->port.portOrigin.v);
  return vis;
}

// The same bounds seen through the display scale (kept in the port once
// set): a view drawn at 9/10 shows 10/9 as much document as its size in
// pixels, so a caret near the right edge of the text is still inside it.
EngineRect VisibleDocBoundsThroughScale(TextDocRecord* doc) {
  const EngineScale* scale = ShownScale(doc);
  if (!scale) return VisibleDocBounds(doc);
  EngineRect vis;
  GetShapeBounds(doc->visArea, &vis);
  auto back = [&](int32_t w, int32_t origin, int32_t portOrigin, int32_t scroll) {
    return ClampCoordinate(static_cast<int64_t>(ScaleCoordinate(-scale->scaleWord, origin, w - portOrigin)) + scroll);
  };
  const EnginePoint& port = doc->port.portOrigin;
  return EngineRect{back(vis.top, scale->vOrigin, port.v, doc->scrollPos.v),
                    back(vis.left, scale->hOrigin, port.h, doc->scrollPos.h),
                    back(vis.bottom, scale->vOrigin, port.v, doc->scrollPos.v),
                    back(vis.right, scale->hOrigin, port.h, doc->scrollPos.h)};
}

void BoundsUpToDate(TextDocRecord* doc) {
  EnsureLaidOut(doc);
  UpdateDocTextBounds(doc, false);
}

// The power of two that brings a scroll bound within a scroll bar's range.
int32_t UnitFactor(int64_t bound) {
  int32_t f = 1;
  while (bound / f > kMaxScrollUnits && f < (1 << 30)) f *= 2;
  return f;
}

// Maxima before the alignment masks.
void RawScrollMax(TextDocRecord* doc, int64_t* maxH, int64_t* maxV) {
  EngineRect bounds, vis;
  GetScrollBounds(doc, &bounds);
  GetShapeBounds(doc->visArea, &vis);
  *maxV = std::max<int64_t>(0, static_cast<int64_t>(doc->scrollExtra[AXIS_V]) - vis.bottom + bounds.bottom);
  *maxH = std::max<int64_t>(0, static_cast<int64_t>(doc->scrollExtra[AXIS_H]) - vis.right + bounds.right);
  *maxV = std::min<int64_t>(*maxV, INT32_MAX / 2);
  *maxH = std::min<int64_t>(*maxH, INT32_MAX / 2);
}

// Every visible segment rectangle of the blocks that meet [top, bottom).
std::vector<EngineRect> SegmentsNear(TextDocRecord* doc, int32_t top, int32_t bottom) {
  std::vector<EngineRect> out;
  int32_t n = TextBlockCount(doc);
  for (int32_t i = 0; i < n; i++) {
    TextBlock b = GetTextBlock(doc, i);
    if (b.bounds.bottom < top || b.bounds.top > bottom) continue;
    for (const LineRecord& l : GetBlockLines(doc, i))
      if (!(l.lineFlags & LINE_HIDDEN) && l.lineBounds.bottom > l.lineBounds.top) out.push_back(l.lineBounds);
  }
  return out;
}

int32_t FirstBlockTop(TextDocRecord* doc) { return TextBlockCount(doc) > 0 ? GetTextBlock(doc, 0).bounds.top : 0; }

// The distance that brings the line cut at the top edge fully into view
// (scrolling toward the start); 16 when there is none.
int32_t LineAboveAmount(TextDocRecord* doc, int32_t edge, int32_t visHeight) {
  EnsureLaidOut(doc);
  int32_t limit = edge + visHeight / 8, floor = FirstBlockTop(doc) - 2;
  int64_t best = INT64_MAX;
  for (const EngineRect& r : SegmentsNear(doc, edge - visHeight, limit + 1))
    if (r.top >= floor && r.bottom <= limit && r.top < edge) best = std::min<int64_t>(best, edge - r.top);
  return best == INT64_MAX ? kDefaultLineAmount : static_cast<int32_t>(best);
}

// The distance that brings the line cut at the bottom edge fully into view
// (scrolling toward the end); fallback when there is none.
int32_t LineBelowAmount(TextDocRecord* doc, int32_t edge, int32_t visHeight, int32_t fallback) {
  EnsureLaidOut(doc);
  int32_t limit = edge - visHeight / 8;
  int64_t best = INT64_MAX;
  for (const EngineRect& r : SegmentsNear(doc, limit - 1, edge + visHeight))
    if (r.top >= limit && r.bottom > edge) best = std::min<int64_t>(best, r.bottom - edge);
  return best == INT64_MAX ? fallback : static_cast<int32_t>(best);
}

// The part of a line cut at an edge by more than half its height that stays
// in view: a page scroll leaves it out, so the line shows whole next time.
int32_t HalfCutVisiblePart(TextDocRecord* doc, int32_t edge, bool bottomEdge) {
  EnsureLaidOut(doc);
  int32_t part = 0;
  for (const EngineRect& r : SegmentsNear(doc, edge - 1, edge + 1)) {
    if (!(r.top < edge && edge < r.bottom)) continue;
    int32_t height = r.bottom - r.top;
    int32_t hidden = bottomEdge ? r.bottom - edge : edge - r.top;
    if (2 * hidden > height) part = std::max(part, bottomEdge ? edge - r.top : r.bottom - edge);
  }
  return part;
}

// The segment cut by the top edge, if any.
bool LineCutAtTop(TextDocRecord* doc, int32_t edge, EngineRect* out) {
  EnsureLaidOut(doc);
  for (const EngineRect& r : SegmentsNear(doc, edge - 1, edge + 1))
    if (r.top < edge && edge < r.bottom) return *out = r, true;
  return false;
}

bool InsertionPointShows(TextDocRecord* doc) {
  return doc->selectionCount == 0 && !(doc->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION));
}

void CaretBeforeScroll(TextDocRecord* doc) {
  if (!InsertionPointShows(doc)) return;
  SelectionPoint caret = GetSelectionPoints(doc)[0];
  if (doc->pageInfo.pageFlags & PAGE_CARET_KEEPS_PLACE) {
    if (caret.flags & POINT_RECOMPUTE) LocateSelectionPoint(doc, &caret);
    EnginePoint w;
    EnginePoint at{caret.pos.v - 1, caret.pos.h};
    DocToWindowCoords(doc, &at, &w);
    doc->caretVisOffset = w;
  }
  if (doc->attributes & DOC_ATTR_CARET_SHOWN) doc->docHooks.CaretProc(doc, &caret, 4);
}

void CaretAfterScroll(TextDocRecord* doc) {
  if (!InsertionPointShows(doc)) return;
  SelectionPoint caret = GetSelectionPoints(doc)[0];
  if (doc->pageInfo.pageFlags & PAGE_CARET_KEEPS_PLACE) {
    // The insertion point moves to the text under the same window place.
    EnginePoint d;
    PointToDocCoords(doc, &doc->caretVisOffset, nullptr, &d);
    doc->docHooks.HitTestProc(doc, &d, &caret, 0);
    PutSelectionPoints(doc, {caret, caret}, 0);
    doc->caretPos = EnginePoint{caret.pos.v, caret.pos.h};
  }
  LocateSelectionPoint(doc, &caret);
  doc->docHooks.CaretProc(doc, &caret, 8);
}

// Applies deltas (each may be null) within the range; answers whether
// anything moved.
bool ApplyScrollDelta(TextDocRecord* doc, int32_t* dh, int32_t* dv, bool hAtMax, bool vAtMax, bool notify, int32_t drawMode) {
  int64_t maxH, maxV;
  RawScrollMax(doc, &maxH, &maxV);
  int32_t* deltas[2] = {dv, dh};
  bool atMax[2] = {vAtMax, hAtMax};
  int64_t maxima[2] = {maxV, maxH};
  int32_t positions[2] = {doc->scrollPos.v, doc->scrollPos.h};
  int32_t moved[2] = {0, 0};
  for (int axis = 0; axis < 2; axis++) {
    if (!deltas[axis] || *deltas[axis] == 0) continue;
    int64_t delta = *deltas[axis];
    int64_t maximum = maxima[axis];
    uint32_t mask = doc->scrollAlignMask[axis];
    if (!atMax[axis] && mask != 0xFFFFFFFFu && mask != 0) {
      // Aligned scrolling: the range and the step are multiples of the mask's step.
      maximum &= static_cast<int64_t>(static_cast<int32_t>(mask));
      int64_t step = -static_cast<int64_t>(static_cast<int32_t>(mask));
      if (step > 1) {
        int64_t magnitude = (std::llabs(delta) + step - 1) / step * step;
        delta = delta < 0 ? -magnitude : magnitude;
      }
    }
    int64_t target = std::clamp<int64_t>(static_cast<int64_t>(positions[axis]) - delta, 0, std::max<int64_t>(0, maximum));
    moved[axis] = static_cast<int32_t>(positions[axis] - target);
    positions[axis] = static_cast<int32_t>(target);
    *deltas[axis] = moved[axis];
  }
  if (moved[0] == 0 && moved[1] == 0) return false;
  CaretBeforeScroll(doc);
  doc->scrollPos = EnginePoint{positions[0], positions[1]};
  doc->attributes |= DOC_ATTR_LAYOUT_MOVED;
  if (!(doc->attributes & DOC_ATTR_FIXED_ORIGIN)) doc->drawOrigin = doc->scrollPos;
  ScrollDisplay(doc, notify, drawMode);
  // The screen shows this position now: a further step of the same
  // operation (the line-edge alignment after keeping the caret in view)
  // moves the pixels by its own amount only, not again by this one's.
  if (drawMode) doc->prevScrollPos = doc->scrollPos;
  return true;
}

// Deltas of the scroll kinds for one axis.
int32_t KindDelta(TextDocRecord* doc, Axis axis, int32_t kind) {
  if (kind == 0) return 0;
  EngineRect vis = VisibleDocBounds(doc);
  int32_t size = axis == AXIS_V ? vis.bottom - vis.top : vis.right - vis.left;
  int32_t magnitude = 0;
  bool towardStart = kind > 0;
  switch (std::abs(kind)) {
    case 1:
      if (doc->scrollUnits[axis] > 0) {
        magnitude = doc->scrollUnits[axis];
      } else if (axis == AXIS_H) {
        magnitude = std::max(1, size / 8);
      } else {
        magnitude = towardStart ? LineAboveAmount(doc, vis.top, size) : LineBelowAmount(doc, vis.bottom, size, kDefaultLineAmount);
      }
      break;
    case 2:
      magnitude = size;
      if (axis == AXIS_V) magnitude -= towardStart ? HalfCutVisiblePart(doc, vis.top, false) : HalfCutVisiblePart(doc, vis.bottom, true);
      magnitude = std::max(1, magnitude);
      break;
    default: {
      // To the start or the end of the document (no caller needs more).
      int64_t maxH, maxV;
      RawScrollMax(doc, &maxH, &maxV);
      int64_t position = axis == AXIS_V ? doc->scrollPos.v : doc->scrollPos.h;
      int64_t maximum = axis == AXIS_V ? maxV : maxH;
      return static_cast<int32_t>(towardStart ? position : position - maximum);
    }
  }
  return towardStart ? magnitude : -magnitude;
}

void ScrollByDeltas(TextDocRecord* doc, int32_t dh, int32_t dv, int32_t drawMode) {
  int64_t maxH, maxV;
  RawScrollMax(doc, &maxH, &maxV);
  bool hAtMax = static_cast<int64_t>(doc->scrollPos.h) - dh >= maxH;
  bool vAtMax = static_cast<int64_t>(doc->scrollPos.v) - dv >= maxV;
  ApplyScrollDelta(doc, &dh, &dv, hAtMax, vAtMax, true, drawMode);
}

// Scrolls on so no line is cut at the top edge, in the direction just moved.
void AlignToLineEdge(TextDocRecord* doc, int32_t movedV, int32_t drawMode, bool notify) {
  if (movedV == 0) return;
  int64_t maxH, maxV;
  RawScrollMax(doc, &maxH, &maxV);
  if (doc->scrollPos.v >= maxV) return;
  EngineRect vis = VisibleDocBounds(doc);
  EngineRect cut;
  if (!LineCutAtTop(doc, vis.top, &cut)) return;
  int32_t extra = movedV > 0 ? vis.top - cut.top : -(cut.bottom - vis.top);
  ApplyScrollDelta(doc, nullptr, &extra, false, false, notify, drawMode);
}

// Paints the visible area (at the display scale) the way ScrollPortArea
// paints a strip a move uncovered: the page colour when the document asks
// for its visible area painted, else the device's own brush.
void ClearVisibleLikeAMove(TextDocRecord* doc) {
  EnginePort* port = &doc->port;
  HDC dc = GetPortDC(port);
  if (dc) {
    bool scaledMapping = !ScaleWordIsIdentity(port->scale.scaleWord);
    if (scaledMapping) ResetMapMode(dc);
    HRGN area = CreateRectRgn(0, 0, 0, 0);
    EnginePoint origin = port->portOrigin;
    ShapeToRegionOrEmpty(doc->visArea, &origin, ViewScale(doc), 0, area);
    if (doc->pageInfo.pageFlags & PAGE_PAINT_VISIBLE) {
      HBRUSH brush = CreateSolidBrush(EngineColorToColorRef(&doc->pageColor, port->paletteFlag));
      FillRgn(dc, area, brush);
      DeleteObject(brush);
    } else {
      PaintRgn(dc, area);
    }
    DeleteObject(area);
    if (scaledMapping) SetScaledMapMode(dc, port);
  }
  ReleasePortDC(port);
}

}  // namespace

// Draws the text and the highlight inside a shape in window coordinates,
// with the device clipped to it: lines that reach out of the shape are not
// drawn twice over pixels that are already right.
void RedrawWindowArea(TextDocRecord* doc, EngineShape shape, int32_t drawMode) {
  if (!drawMode || IsShapeEmpty(shape)) return;
  HDC dc = GetPortDC(&doc->port);
  if (dc) {
    int saved = SaveDC(dc);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EnginePoint origin = doc->port.portOrigin;
    ShapeToRegion(shape, &origin, ViewScale(doc), 0, nullptr, clip);
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
    for (int32_t k = 1; k <= ShapeRectCount(shape); k++) {
      EngineRect piece;
      GetShapeRect(shape, k, &piece);
      EngineShape one = NewShape(doc->globals->memory, &piece);
      DisplayDocument(doc, nullptr, 0, -1, one, nullptr, drawMode, false);
      DisposeShape(one);
    }
    // The highlight is an inversion drawn over the text: the area gets its
    // part of it, still clipped.
    if (doc->selectionCount > 0 && !(doc->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION))) {
      GetSelectionShape(doc, nullptr, doc->highlightShape);
      if (!IsShapeEmpty(doc->highlightShape)) doc->docHooks.DrawHighlightProc(doc, doc->highlightShape);
    }
    RestoreDC(dc, saved);
  }
  ReleasePortDC(&doc->port);
}

// The default RefreshProc: the runs of styles that change by themselves
// (style item 24) are drawn again where they show.
void RedrawChangingStylesProc(TextDocRecord* doc, int32_t verb) {
  if (verb != 1) return;
  if ((doc->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION)) && !(doc->stateFlags & DOC_STATE_REFRESH_INACTIVE)) return;
  constexpr int kChangingItem = 24;
  int32_t styles = GetMemRefSize(doc->styles);
  std::vector<bool> changing(static_cast<size_t>(std::max(styles, 0)), false);
  bool any = false;
  for (int32_t i = 0; i < styles; i++) {
    StyleRecord s;
    GetMemRefElement(doc->styles, i, &s);
    if (s.styleItems[kChangingItem]) changing[static_cast<size_t>(i)] = any = true;
  }
  if (!any) return;
  EngineShape area = NewShape(doc->globals->memory, nullptr);
  EngineRect vis;
  GetShapeBounds(doc->visArea, &vis);
  int32_t runs = GetMemRefSize(doc->styleRuns);
  for (int32_t i = 0; i + 1 < runs; i++) {
    StyleRun r, next;
    GetMemRefElement(doc->styleRuns, i, &r);
    GetMemRefElement(doc->styleRuns, i + 1, &next);
    if (r.index >= changing.size() || !changing[r.index]) continue;
    std::vector<EngineRect> rects;
    RangeRects(doc, std::clamp(r.offset, 0, doc->textLength), std::clamp(next.offset, 0, doc->textLength), &rects);
    for (EngineRect piece : rects) {
      OffsetEngineRect(&piece, doc->port.portOrigin.h - doc->drawOrigin.h, doc->port.portOrigin.v - doc->drawOrigin.v);
      EngineRect shown;
      if (SectEngineRect(&piece, &vis, &shown)) UnionRectWithShape(area, &shown);
    }
  }
  RedrawWindowArea(doc, area, 3);
  DisposeShape(area);
}

// ---------------------------------------------------------------------------
// Range and values

void GetScrollBounds(TextDocRecord* doc, EngineRect* out) {
  *out = doc->docBounds;
  if (!(doc->pageInfo.pageFlags & PAGE_SCROLL_REPEATED) || IsShapeEmpty(doc->pageArea)) return;
  EngineRect area;
  GetShapeBounds(doc->pageArea, &area);
  *out = area;
  if (doc->pageInfo.pageFlags & PAGE_REPEAT_DOWN) {
    // To the end of the page that holds the document's bottom.
    int64_t stride = std::max<int64_t>(1, static_cast<int64_t>(area.bottom - area.top) + doc->pageInfo.pageGapV);
    int64_t last = static_cast<int64_t>(doc->docBounds.bottom) + doc->scrollExtra[AXIS_V];
    int64_t page = std::max<int64_t>(0, (last - area.top) / stride);
    out->bottom = ClampCoordinate((page + 1) * stride + area.top - doc->pageInfo.pageGapV);
    out->right = std::max(out->right, doc->docBounds.right);
  }
}

void GetScrollMax(TextDocRecord* doc, int32_t* maxH, int32_t* maxV) {
  int64_t h, v;
  RawScrollMax(doc, &h, &v);
  if (maxH) *maxH = static_cast<int32_t>(h & static_cast<int64_t>(static_cast<int32_t>(doc->scrollAlignMask[AXIS_H])));
  if (maxV) *maxV = static_cast<int32_t>(v & static_cast<int64_t>(static_cast<int32_t>(doc->scrollAlignMask[AXIS_V])));
}

int32_t GetScrollValues(MemRef docRef, int16_t* h, int16_t* v, int16_t* maxH, int16_t* maxV) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  BoundsUpToDate(d);
  EngineRect bounds;
  GetScrollBounds(d, &bounds);
  int32_t fh = UnitFactor(bounds.right), fv = UnitFactor(bounds.bottom);
  int32_t mh, mv;
  GetScrollMax(d, &mh, &mv);
  auto units = [](int32_t pixels, int32_t maximum, int32_t factor) {
    // The position at the maximum reports the maximum exactly.
    int32_t u = pixels >= maximum ? maximum / factor : pixels / factor;
    return static_cast<int16_t>(std::clamp(u, 0, 0x7FFF));
  };
  int16_t values[4] = {units(d->scrollPos.h, mh, fh), units(d->scrollPos.v, mv, fv), units(mh, mh, fh), units(mv, mv, fv)};
  int16_t* outs[4] = {h, v, maxH, maxV};
  int32_t changed = 0;
  for (int i = 0; i < 4; i++) {
    if (!outs[i]) continue;
    *outs[i] = values[i];
    if (d->lastScrollValues[i] != values[i]) changed = 1;
    d->lastScrollValues[i] = values[i];
  }
  return changed;
}

void GetScrollPosition(MemRef docRef, EnginePoint* out) {
  DocLock doc(docRef);
  *out = doc->scrollPos;
}

// ---------------------------------------------------------------------------
// Scrolling

namespace {

int32_t RatioOf(int64_t ratio, int32_t maxUnits) {
  return static_cast<int32_t>(std::min<int64_t>((ratio * maxUnits + 0x8000) >> 16, INT32_MAX));
}

bool BlockNeedsLayout(const TextBlock& b) {
  return !(b.blockFlags & BLOCK_LAID_OUT) ||
         (b.blockFlags & (BLOCK_REBUILD | BLOCK_REPOSITION | BLOCK_NOT_LAID | BLOCK_DIRECTION | BLOCK_FROM_FILE));
}

// The vertical maximum in scroll-bar units with the text laid out so far.
int32_t VerticalMaxUnits(TextDocRecord* doc, int32_t* factor) {
  UpdateDocTextBounds(doc, false);
  EngineRect bounds;
  GetScrollBounds(doc, &bounds);
  *factor = UnitFactor(bounds.bottom);
  int32_t mv;
  GetScrollMax(doc, nullptr, &mv);
  return mv / *factor;
}

// Lays out the blocks a scroll to unit position v needs: from the first
// block until one lies below the visible area at that position. The host
// hears of the progress (NoticeProc kind 0: block number, block count, and
// once more with the count at the end), and since the range grows as blocks
// are laid out, v keeps its ratio to the maximum in units (ratio, 16.16).
// A document with no range yet gives no ratio: v is then taken as it is
// rather than sent to the top. Answers v.
int32_t LayOutForPosition(TextDocRecord* doc, int32_t v, int64_t* ratio) {
  int32_t factor = 1;
  int32_t maxUnits = VerticalMaxUnits(doc, &factor);
  *ratio = maxUnits > 0 ? (static_cast<int64_t>(std::max(v, 0)) << 16) / maxUnits : -1;
  EngineRect vis;
  GetShapeBounds(doc->visArea, &vis);
  const int32_t n = TextBlockCount(doc);
  bool noticed = false;
  for (int32_t i = 0; i < n; i++) {
    // A block starting below the visible area at the target position (where
    // the block before it ends) can wait.
    if (i > 0) {
      int64_t visBottom = static_cast<int64_t>(v) * factor + vis.bottom - doc->port.portOrigin.v;
      if (GetTextBlock(doc, i - 1).bounds.bottom >= visBottom) break;
    }
    if (BlockNeedsLayout(GetTextBlock(doc, i))) {
      doc->docHooks.NoticeProc(doc, SCROLL_LAYOUT_NOTICE, i, n);
      noticed = true;
      LayoutBlocksFrom(doc, i, nullptr, false);
      int32_t now = VerticalMaxUnits(doc, &factor);
      if (now != maxUnits) {
        maxUnits = now;
        if (*ratio >= 0) v = RatioOf(*ratio, maxUnits);
      }
    }
  }
  if (noticed) doc->docHooks.NoticeProc(doc, SCROLL_LAYOUT_NOTICE, n, n);
  return v;
}

}  // namespace

void ScrollToPosition(MemRef docRef, int32_t h, int32_t v, bool align, int32_t drawMode) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  d->prevScrollPos = d->scrollPos;
  int64_t ratio;
  v = LayOutForPosition(d, v, &ratio);
  // The rest of the text is laid out (without progress notices) so the range,
  // and the maximum a position at the end means, are exact; the position
  // keeps its ratio to the maximum should that still change.
  int32_t factorBefore = 1;
  int32_t maxBefore = VerticalMaxUnits(d, &factorBefore);
  BoundsUpToDate(d);
  EngineRect bounds;
  GetScrollBounds(d, &bounds);
  int32_t fh = UnitFactor(bounds.right), fv = UnitFactor(bounds.bottom);
  int32_t mh, mv;
  GetScrollMax(d, &mh, &mv);
  if (ratio >= 0 && mv / fv != maxBefore) v = RatioOf(ratio, mv / fv);
  auto pixels = [](int32_t value, int32_t maximum, int32_t factor) {
    if (value <= 0) return 0;
    if (value >= maximum / factor) return maximum;  // the maximum in units means the maximum in pixels
    return value * factor;
  };
  int32_t dh = d->scrollPos.h - pixels(h, mh, fh), dv = d->scrollPos.v - pixels(v, mv, fv);
  ApplyScrollDelta(d, &dh, &dv, false, false, false, 0);
  if (align) AlignToLineEdge(d, dv, 0, false);
  if (drawMode && (d->scrollPos.v != d->prevScrollPos.v || d->scrollPos.h != d->prevScrollPos.h)) ScrollDisplay(d, true, drawMode);
}

void ScrollByUnitsLocked(TextDocRecord* doc, int32_t hKind, int32_t vKind, int32_t drawMode) {
  doc->prevScrollPos = doc->scrollPos;
  BoundsUpToDate(doc);
  int32_t dh = KindDelta(doc, AXIS_H, hKind), dv = KindDelta(doc, AXIS_V, vKind);
  ScrollByDeltas(doc, dh, dv, drawMode);
}

void ScrollByUnits(MemRef docRef, int32_t hKind, int32_t vKind, int32_t drawMode) {
  DocLock doc(docRef);
  ScrollByUnitsLocked(doc.get(), hKind, vKind, drawMode);
}

void ScrollByPixels(MemRef docRef, int32_t dh, int32_t dv, int32_t drawMode) {
  DocLock doc(docRef);
  doc->prevScrollPos = doc->scrollPos;
  BoundsUpToDate(doc.get());
  ScrollByDeltas(doc.get(), dh, dv, drawMode);
}

int32_t ClampScrollPosition(MemRef docRef, int32_t drawMode) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  BoundsUpToDate(d);
  int32_t mh, mv;
  GetScrollMax(d, &mh, &mv);
  int32_t changed = 0;
  if (d->scrollPos.v > mv) {
    d->prevScrollPos = d->scrollPos;
    d->scrollPos.v = mv;
    if (!(d->attributes & DOC_ATTR_FIXED_ORIGIN)) d->drawOrigin.v = mv;
    if (drawMode) ScrollDisplay(d, true, drawMode);
    changed = 1;
  }
  if (d->scrollPos.h > mh) {
    d->prevScrollPos = d->scrollPos;
    d->scrollPos.h = mh;
    if (!(d->attributes & DOC_ATTR_FIXED_ORIGIN)) d->drawOrigin.h = mh;
    if (drawMode) ScrollDisplay(d, true, drawMode);
    changed = 1;
  }
  if (changed) d->attributes |= DOC_ATTR_LAYOUT_MOVED;
  return changed;
}

int32_t ScrollSelectionIntoView(MemRef docRef, int32_t offset, int32_t hSlack, int32_t vSlack, bool align, int32_t drawMode) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  uint32_t keep = d->pageInfo.pageFlags & PAGE_CARET_KEEPS_PLACE;
  d->pageInfo.pageFlags &= ~static_cast<uint32_t>(PAGE_CARET_KEEPS_PLACE);
  d->prevScrollPos = d->scrollPos;
  BoundsUpToDate(d);
  EngineRect r;
  GetCaretRect(d, offset, &r);
  InsetEngineRect(&r, 0, -1);
  EngineRect vis = VisibleDocBoundsThroughScale(d);
  int32_t dh = 0, dv = 0;
  if (r.bottom - r.top < vis.bottom - vis.top) {
    if (!(d->stateFlags & DOC_STATE_LOCK_V)) {
      if (r.bottom > vis.bottom)
        dv = vis.bottom - vSlack - r.bottom;
      else if (r.top < vis.top)
        dv = vSlack + vis.top - r.top;
    }
    if (!(d->stateFlags & DOC_STATE_LOCK_H)) {
      if (r.right > vis.right)
        dh = vis.right - hSlack - r.right;
      else if (r.left < vis.left)
        dh = hSlack + vis.left - r.left;
    }
  }
  bool moved = false;
  if (dh || dv) {
    int64_t maxH, maxV;
    RawScrollMax(d, &maxH, &maxV);
    moved = ApplyScrollDelta(d, &dh, &dv, d->scrollPos.h - dh >= maxH, d->scrollPos.v - dv >= maxV, true, drawMode);
    d->caretPos = EnginePoint{0, 0};
    if (align) AlignToLineEdge(d, dv, drawMode, true);
  }
  d->pageInfo.pageFlags |= keep;
  return moved ? 1 : 0;
}

int32_t DefaultScrollProc(TextDocRecord* doc, int32_t, int32_t hKind, int32_t vKind, int32_t drawMode) {
  ScrollByUnitsLocked(doc, hKind, vKind, drawMode);
  return 0;
}

// ---------------------------------------------------------------------------
// Moving the pixels

void ScrollDisplay(TextDocRecord* doc, bool notify, int32_t drawMode) {
  UpdateDocRegions(doc, true, true, true, false);
  int32_t dv = doc->prevScrollPos.v - doc->scrollPos.v;
  int32_t dh = doc->prevScrollPos.h - doc->scrollPos.h;
  const bool scaled = ShownScale(doc) != nullptr;
  if ((dv || dh) && drawMode && scaled) {
    // A scaled view (its scale in the display or, once set, in the port)
    // moves by scaled amounts that need not be whole pixels: it is drawn
    // again whole instead of moved. The whole view counts as
    // uncovered, so it is cleared as a move clears its strip first: rows
    // that no line covers any more would otherwise keep the old ink.
    const int32_t mode = drawMode == 1 ? 3 : drawMode;
    ClearVisibleLikeAMove(doc);
    // A page of its own colour is painted at the display scale before the
    // text, as a fresh drawing of such a page shows it.
    if (!IsDefaultPageColor(doc->globals, &doc->pageColor)) DrawPageDecorations(doc, doc->visArea);
    EngineRect exposedBounds;
    GetShapeBounds(doc->visArea, &exposedBounds);
    doc->docHooks.ScrollExposeProc(doc, &exposedBounds, 0, 0);
    RedrawWindowArea(doc, doc->visArea, mode);
    DrawPages(doc, nullptr, nullptr, doc->visArea, mode);
    doc->docHooks.ScrollExposeProc(doc, &exposedBounds, 1, 0);
  } else if ((dv || dh) && drawMode) {
    EngineRect vis;
    GetShapeBounds(doc->visArea, &vis);
    InsetEngineRect(&vis, doc->pageInfo.visInset, doc->pageInfo.visInset);
    EngineRect device = vis;
    OffsetEngineRect(&device, doc->port.portOrigin.h, doc->port.portOrigin.v);
    EngineShape uncovered = NewShape(doc->globals->memory, nullptr);
    // Vertical first, then horizontal, each uncovering a strip.
    for (int axis = 0; axis < 2; axis++) {
      int32_t sv = axis == 0 ? dv : 0, sh = axis == 0 ? 0 : dh;
      if (sv == 0 && sh == 0) continue;
      if (notify) doc->docHooks.ScrollingProc(doc, sh, sv, drawMode);
      EngineRect exposed{0, 0, 0, 0};  // ScrollDC's box; the strip below is exact
      ScrollPortArea(doc, &device, sh, sv, &exposed, false);
      // The strip the move uncovered, in window coordinates.
      EngineRect strip = vis;
      if (sv > 0) strip.bottom = std::min<int64_t>(vis.bottom, static_cast<int64_t>(vis.top) + sv);
      if (sv < 0) strip.top = std::max<int64_t>(vis.top, static_cast<int64_t>(vis.bottom) + sv);
      if (sh > 0) strip.right = std::min<int64_t>(vis.right, static_cast<int64_t>(vis.left) + sh);
      if (sh < 0) strip.left = std::max<int64_t>(vis.left, static_cast<int64_t>(vis.right) + sh);
      UnionRectWithShape(uncovered, &strip);
      if (notify) doc->docHooks.ScrollingProc(doc, 0, 0, drawMode);
    }
    if (!IsShapeEmpty(uncovered)) {
      const int32_t mode = drawMode == 1 ? 3 : drawMode;
      EngineRect exposedBounds;
      GetShapeBounds(uncovered, &exposedBounds);
      // On a page of its own colour the uncovered strip still holds the
      // moved-away pixels (or the window's background) wherever no line is
      // drawn: the page containers in it are painted with the page colour
      // first, as a fresh drawing of such a page shows them.
      if (!IsDefaultPageColor(doc->globals, &doc->pageColor)) DrawPageDecorations(doc, uncovered);
      // The host hears of the uncovered area before (stage 0) and after (stage 1) it is drawn.
      doc->docHooks.ScrollExposeProc(doc, &exposedBounds, 0, 0);
      RedrawWindowArea(doc, uncovered, mode);
      DrawPages(doc, nullptr, nullptr, uncovered, mode);
      doc->docHooks.ScrollExposeProc(doc, &exposedBounds, 1, 0);
    }
    DisposeShape(uncovered);
  }
  if (drawMode) CaretAfterScroll(doc);
  UpdateDocRegions(doc, true, true, true, false);
}
