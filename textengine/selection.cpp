// Hit-testing and the highlight. Both walk the laid-out line items of the
// blocks and place characters with the block's measured positions (the
// position cache), so a point found for an offset hits that offset again.
#include "textengine/selection.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/gdi/gdi.h"
#include "textengine/editing.h"
#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/textstore.h"

namespace {

struct ItemPlace {
  int32_t begin, end;  // document offsets of the item's characters
  EngineRect bounds;
  std::vector<int32_t> x;  // x of each boundary begin..end
};

// Every visible line item with the x of each character boundary.
std::vector<ItemPlace> PlaceItems(TextDocRecord* doc) {
  LayoutAll(doc);
  std::vector<ItemPlace> out;
  int32_t blocks = TextBlockCount(doc);
  for (int32_t bi = 0; bi < blocks; bi++) {
    TextBlock b = GetTextBlock(doc, bi);
    std::vector<LineRecord> lines = GetBlockLines(doc, bi);
    MemRef positionsRef;
    int32_t* pos = GetBlockPositions(doc, &b, &positionsRef, nullptr);
    for (size_t k = 0; k < lines.size(); k++) {
      const LineRecord& l = lines[k];
      if (l.lineFlags & LINE_HIDDEN) continue;
      int32_t s = l.lineStart, e = k + 1 < lines.size() ? lines[k + 1].lineStart : b.end - b.begin;
      ItemPlace p{b.begin + s, b.begin + e, l.lineBounds, {}};
      for (int32_t i = s; i <= e; i++) p.x.push_back(l.lineBounds.left + pos[i] - pos[s]);
      out.push_back(p);
    }
    UnlockMemRef(positionsRef);
  }
  return out;
}

}  // namespace

int32_t OffsetAtPoint(TextDocRecord* doc, const EnginePoint* point) {
  std::vector<ItemPlace> items = PlaceItems(doc);
  const ItemPlace* best = nullptr;
  int64_t bestScore = INT64_MAX;
  for (const ItemPlace& p : items) {
    // Rows first: a point above or below a line is as far as its distance;
    // on the row, the distance to the item's horizontal extent decides.
    int64_t dv = point->v < p.bounds.top ? p.bounds.top - point->v : point->v >= p.bounds.bottom ? point->v - p.bounds.bottom + 1 : 0;
    int64_t dh = point->h < p.x.front() ? p.x.front() - point->h : point->h > p.x.back() ? point->h - p.x.back() : 0;
    int64_t score = dv * (int64_t{1} << 32) + dh;
    if (score < bestScore) bestScore = score, best = &p;
  }
  if (!best) return 0;
  int32_t offset = best->begin;
  for (size_t i = 0; i + 1 < best->x.size(); i++)
    if (point->h >= (best->x[i] + best->x[i + 1] + 1) / 2) offset = best->begin + static_cast<int32_t>(i) + 1;
  // A line's last boundary is the next line's first: the end of a broken
  // line is reached from the next line.
  if (offset == best->end && best->end < doc->textLength) {
    uint8_t c = 0;
    GetTextChars(doc, best->end - 1, 1, &c);
    if (c == doc->globals->paraEndChar || c == doc->globals->lineBreakChar || c == ' ') offset = best->end - 1;
  }
  return std::clamp(offset, 0, doc->textLength);
}

void PointAtOffset(TextDocRecord* doc, int32_t offset, EnginePoint* out, int32_t* lineHeight) {
  std::vector<ItemPlace> items = PlaceItems(doc);
  *out = EnginePoint{0, 0};
  if (lineHeight) *lineHeight = 0;
  for (const ItemPlace& p : items) {
    bool last = &p == &items.back();
    if (offset >= p.begin && (offset < p.end || (last && offset == p.end))) {
      *out = EnginePoint{p.bounds.top, p.x[static_cast<size_t>(offset - p.begin)]};
      if (lineHeight) *lineHeight = p.bounds.bottom - p.bounds.top;
      return;
    }
  }
}

void RangeRects(TextDocRecord* doc, int32_t a, int32_t b, std::vector<EngineRect>* out) {
  out->clear();
  if (a > b) std::swap(a, b);
  if (a == b) return;
  for (const ItemPlace& p : PlaceItems(doc)) {
    int32_t s = std::max(a, p.begin), e = std::min(b, p.end);
    if (s >= e) continue;
    EngineRect r{p.bounds.top, p.x[static_cast<size_t>(s - p.begin)], p.bounds.bottom, p.x[static_cast<size_t>(e - p.begin)]};
    if (!IsRectEmpty(&r)) out->push_back(r);
  }
}

void InvertSelectionHighlight(TextDocRecord* doc) {
  int32_t a, b;
  GetSelectionRange(doc, &a, &b);
  std::vector<EngineRect> rects;
  RangeRects(doc, a, b, &rects);
  HDC dc = doc->port.dc;
  if (!dc) return;
  int32_t dh = doc->port.portOrigin.h - doc->drawOrigin.h, dv = doc->port.portOrigin.v - doc->drawOrigin.v;
  for (const EngineRect& r : rects) PatBlt(dc, r.left + dh, r.top + dv, r.right - r.left, r.bottom - r.top, DSTINVERT);
}

int32_t DefaultHitTestProc(TextDocRecord* doc, const EnginePoint* point, SelectionPoint* out, int32_t) {
  int32_t offset = OffsetAtPoint(doc, point);
  if (out) {
    out->offset = offset;
    out->flags |= 0x1;
    out->clickPoint = *point;
  }
  return offset;
}

int32_t DefaultHighlightShapeProc(TextDocRecord* doc, const SelectionPoint* a, const SelectionPoint* b, EngineShape shape) {
  SetMemRefSize(shape, 1);
  EngineRect none{0, 0, 0, 0};
  SetMemRefElement(shape, 0, &none);
  std::vector<EngineRect> rects;
  RangeRects(doc, a->offset, b->offset, &rects);
  for (const EngineRect& r : rects) AddRectToShape(shape, &r);
  return static_cast<int32_t>(rects.size());
}
