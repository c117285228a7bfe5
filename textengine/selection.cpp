// Hit-testing and the selection list. Both directions of the point/offset
// mapping walk the laid-out line segments of one block at a time and place
// characters with the block's measured positions (the position cache), so a
// point found for an offset hits that offset again. A selection point keeps
// its place as pos (h: document x, v: the baseline of its line) and its
// remembered column as wantedH, both in document coordinates; lineIndex and
// blockIndex name its segment.
//
// Window and document coordinates: a document point d shows on the device
// at d - drawOrigin + portOrigin, the same rule the drawing code uses.
#include "textengine/selection.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/gdi/gdi.h"
#include "textengine/bidi.h"
#include "textengine/bounds.h"
#include "textengine/chars.h"
#include "textengine/docprocs.h"
#include "textengine/document.h"
#include "textengine/editing.h"
#include "textengine/port.h"
#include "textengine/layout.h"
#include "textengine/measure.h"
#include "textengine/styles.h"
#include "textengine/textstore.h"

namespace {

// One laid-out segment with the x of each of its character boundaries.
struct Segment {
  int32_t blockIndex, itemIndex;
  int32_t begin, end;  // document offsets of the segment's characters
  LineRecord rec;
  std::vector<int32_t> x;  // x of each boundary begin..end
};

// Blanks that end a wrapped line hang past the text area into the margin,
// where nothing is drawn. Their boundaries stop at the area's edge, so the
// caret after a blank typed at a line's end stays on the page's text area:
// it neither vanishes into the margin nor scrolls the page sideways. Ink
// wider than the area (a wide picture) keeps its place. Text that does not
// wrap has no such edge: its lines run on as far as they go, blanks too,
// and the caret (and the view following it) goes with them.
bool ClampsHangingBlanks(const TextDocRecord* doc) { return (doc->attributes & DOC_ATTR_WRAP_NONE) == 0; }

void KeepBlanksInsideArea(TextDocRecord* doc, Segment* g) {
  const LineRecord& l = g->rec;
  if (g->x.size() < 2 || !ClampsHangingBlanks(doc)) return;
  const bool rtl = (l.lineFlags & LINE_RTL) != 0;
  const EngineRect area = ContainerBounds(doc, l.container);
  const int32_t far = g->x.back();
  if (rtl ? far >= area.left : far < area.right) return;
  // The boundary after the last character that is not a blank, read back
  // from the line's end a few characters at a time (most lines end in one
  // or two blanks).
  auto blank = [](uint8_t c) { return c == ' ' || c == '\r' || c == '\n'; };
  int32_t inked = g->end - g->begin;
  bool found = false;
  while (inked > 0 && !found) {
    uint8_t tail[16];
    const int32_t take = std::min<int32_t>(inked, sizeof tail);
    GetTextChars(doc, g->begin + inked - take, take, tail);
    int32_t i = take;
    while (i > 0 && blank(tail[i - 1])) i--;
    found = i > 0;
    inked -= take - i;
  }
  const int32_t ink = g->x[static_cast<size_t>(inked)];
  // The caret is a pixel wide: standing on the area's last column, it is inside.
  const int32_t edge = rtl ? std::min(area.left, ink) : std::max(area.right - 1, ink);
  for (size_t i = static_cast<size_t>(inked) + 1; i < g->x.size(); i++)
    g->x[i] = rtl ? std::max(g->x[i], edge) : std::min(g->x[i], edge);
}

// Boundary i of a segment where the caret shows it (see above); only a
// boundary past the text area's edge costs more than a look.
int32_t ShownBoundary(TextDocRecord* doc, const Segment& s, size_t i) {
  const int32_t x = s.x[i];
  if (i == 0 || !ClampsHangingBlanks(doc)) return x;
  const EngineRect area = ContainerBounds(doc, s.rec.container);
  if ((s.rec.lineFlags & LINE_RTL) ? x >= area.left : x < area.right) return x;
  Segment kept = s;
  KeepBlanksInsideArea(doc, &kept);
  return kept.x[i];
}

// The segment of line k of block bi (b, its lines and positions).
// A stretched (fully justified) segment places its characters where the
// drawing puts them: with the extra its blanks were given.
Segment LineSegment(TextDocRecord* doc, int32_t bi, const TextBlock& b, const std::vector<LineRecord>& lines, size_t k, const int32_t* pos) {
  const LineRecord& l = lines[k];
  int32_t s = l.lineStart, e = k + 1 < lines.size() ? lines[k + 1].lineStart : b.end - b.begin;
  e = std::max(s, e);
  Segment g{bi, static_cast<int32_t>(k), b.begin + s, b.begin + e, l, {}};
  g.x.reserve(static_cast<size_t>(e - s + 1));
  std::vector<int32_t> extras;
  if (LineExtraAmount(l.lineExtra) != 0 && e > s) {
    std::vector<uint8_t> text(static_cast<size_t>(e - s));
    GetTextChars(doc, b.begin + s, e - s, text.data());
    JustifiedBoundaryExtras(doc, l, text.data(), e - s, &extras);
  }
  for (int32_t i = s; i <= e; i++) {
    int32_t w = (pos ? pos[i] - pos[s] : 0) + (extras.empty() ? 0 : extras[static_cast<size_t>(i - s)]);
    g.x.push_back((l.lineFlags & LINE_RTL) ? l.lineBounds.right - w : l.lineBounds.left + w);
  }
  return g;
}

std::vector<Segment> BlockSegments(TextDocRecord* doc, int32_t bi) {
  std::vector<Segment> out;
  TextBlock b = GetTextBlock(doc, bi);
  std::vector<LineRecord> lines = GetBlockLines(doc, bi);
  if (lines.empty()) return out;
  MemRef positionsRef = nullptr;
  int32_t* pos = GetBlockPositions(doc, &b, &positionsRef, nullptr);
  for (size_t k = 0; k < lines.size(); k++)
    if (!(lines[k].lineFlags & LINE_HIDDEN)) out.push_back(LineSegment(doc, bi, b, lines, k, pos));
  if (positionsRef) UnlockMemRef(positionsRef);
  return out;
}

// One segment of block bi: its visible line `pick` chooses from the
// indexes of the visible lines (false when the block shows none).
template <typename Pick>
bool OneBlockSegment(TextDocRecord* doc, int32_t bi, Pick pick, Segment* out) {
  TextBlock b = GetTextBlock(doc, bi);
  std::vector<LineRecord> lines = GetBlockLines(doc, bi);
  std::vector<size_t> visible;
  for (size_t k = 0; k < lines.size(); k++)
    if (!(lines[k].lineFlags & LINE_HIDDEN)) visible.push_back(k);
  if (visible.empty()) return false;
  const size_t k = pick(b, lines, visible);
  MemRef positionsRef = nullptr;
  int32_t* pos = GetBlockPositions(doc, &b, &positionsRef, nullptr);
  *out = LineSegment(doc, bi, b, lines, k, pos);
  if (positionsRef) UnlockMemRef(positionsRef);
  return true;
}

int32_t Baseline(const LineRecord& l) { return l.lineBounds.bottom - l.lineDescent; }

// Vertical distance from v to a rectangle's rows (0 inside).
int64_t RowDistance(int32_t v, const EngineRect& r) {
  if (v < r.top) return static_cast<int64_t>(r.top) - v;
  if (v >= r.bottom) return static_cast<int64_t>(v) - r.bottom + 1;
  return 0;
}

int64_t ColumnDistance(int32_t h, int32_t left, int32_t right) {
  if (left > right) std::swap(left, right);
  if (h < left) return static_cast<int64_t>(left) - h;
  if (h > right) return static_cast<int64_t>(h) - right;
  return 0;
}

// The segment under a point: the blocks nearest to it vertically, in them
// the nearest line row, on it the nearest segment.
bool FindSegmentAtPoint(TextDocRecord* doc, const EnginePoint& p, Segment* out) {
  EnsureLaidOut(doc);
  int32_t n = TextBlockCount(doc);
  int64_t bestBlock = INT64_MAX;
  std::vector<int32_t> candidates;
  for (int32_t i = 0; i < n; i++) {
    TextBlock b = GetTextBlock(doc, i);
    if (b.blockFlags & (BLOCK_REBUILD | BLOCK_NOT_DRAWN | BLOCK_STOP_DRAW)) {
      if (!(b.blockFlags & BLOCK_LAID_OUT)) continue;
    }
    int64_t d = RowDistance(p.v, b.bounds);
    if (d < bestBlock) bestBlock = d, candidates.clear();
    if (d == bestBlock) candidates.push_back(i);
  }
  bool found = false;
  int64_t bestScore = INT64_MAX;
  for (int32_t bi : candidates) {
    for (Segment& s : BlockSegments(doc, bi)) {
      int64_t score = RowDistance(p.v, s.rec.lineBounds) * (int64_t{1} << 32) +
                      ColumnDistance(p.h, s.rec.lineBounds.left, s.rec.lineBounds.right);
      if (score < bestScore) bestScore = score, *out = std::move(s), found = true;
    }
  }
  return found;
}

bool IsBreakChar(const EngineGlobals* g, uint8_t c) {
  return c == g->paraEndChar || c == g->lineBreakChar || c == g->pageBreakChar || c == g->columnBreakChar;
}

// How many of the segment's last characters are the break that ends its
// line: never candidates for a hit (two for CR LF under DOC_ATTR_CRLF).
int32_t TrailingBreakCount(TextDocRecord* doc, const Segment& s) {
  int32_t count = s.end - s.begin;
  if (count <= 0 || !(s.rec.lineFlags & LINE_END)) return 0;
  uint8_t last[2] = {0, 0};
  int32_t k = std::min(count, 2);
  GetTextChars(doc, s.end - k, k, last);
  const EngineGlobals* g = doc->globals;
  if (!IsBreakChar(g, last[k - 1])) return 0;
  if (k == 2 && (doc->attributes & DOC_ATTR_CRLF) && IsBreakChar(g, last[0]) && last[0] != last[1]) return 2;
  return 1;
}

// A caret may stand at the offset: not inside a multi-byte character, not
// inside hidden text when hidden text is hidden.
bool IsCaretStop(TextDocRecord* doc, int32_t offset) { return StepOverCharacters(doc, offset, 0) == offset; }

// Fills a selection point from the segment and offset found.
void FillPoint(TextDocRecord* doc, const Segment& s, int32_t offset, bool lineEnd, SelectionPoint* out) {
  out->offset = offset;
  size_t i = static_cast<size_t>(std::clamp(offset - s.begin, 0, static_cast<int32_t>(s.x.size()) - 1));
  out->pos = EnginePoint{Baseline(s.rec), ShownBoundary(doc, s, i)};
  out->lineIndex = s.itemIndex;
  out->blockIndex = s.blockIndex;
  out->flags &= ~(POINT_RECOMPUTE | POINT_LINE_END);
  if (lineEnd) out->flags |= POINT_LINE_END;
  TextBlock b = GetTextBlock(doc, s.blockIndex);
  CaretDirectionEdge(doc, &b, out);
}

namespace {

// The port carries the scale (its mapping mode draws the text scaled).
bool ScaleInPort(const TextDocRecord* doc) {
  return ViewScale(doc) == nullptr && !ScaleWordIsIdentity(doc->port.scale.scaleWord);
}

EnginePoint DrawingOffset(const TextDocRecord* doc) {
  return EnginePoint{doc->port.portOrigin.v - doc->drawOrigin.v, doc->port.portOrigin.h - doc->drawOrigin.h};
}

// The device coordinate the drawing gives document coordinate c on one
// axis (vertical when `vertical`).
int64_t ShownAt(const TextDocRecord* doc, bool vertical, int32_t c) {
  const EnginePoint offset = DrawingOffset(doc);
  const int32_t off = vertical ? offset.v : offset.h;
  if (ScaleInPort(doc)) return PortMappedCoordinate(&doc->port, static_cast<int64_t>(c) + off);
  if (const EngineScale* s = ShownScale(doc))
    return static_cast<int64_t>(ScaleCoordinate(s->scaleWord, vertical ? s->vOrigin : s->hOrigin, c)) +
           ScaleCoordinate(s->scaleWord, 0, off);
  return static_cast<int64_t>(c) + off;
}

}  // namespace

// The hit test proper. clampToBounds applies the rules of a click: points
// outside the document bounds are moved inside them first.
int32_t HitTest(TextDocRecord* doc, const EnginePoint* point, SelectionPoint* out, int32_t flags, bool clampToBounds) {
  EnginePoint p = *point;
  EnsureLaidOut(doc);
  if (clampToBounds) {
    EngineRect bounds = doc->docBounds;
    if (bounds.bottom > bounds.top && bounds.right > bounds.left) {
      bool rtl = SystemDirection(doc->globals) == -1;
      if (p.v >= bounds.bottom) {
        p.v = bounds.bottom - 1;
        p.h = rtl ? bounds.left : bounds.right;
      } else if (p.v < bounds.top) {
        p.v = bounds.top;
        p.h = rtl ? bounds.right : bounds.left;
      }
      p.h = std::clamp(p.h, bounds.left + 1, std::max(bounds.left + 1, bounds.right - 1));
    }
  }
  Segment s;
  SelectionPoint result{};
  if (out) result = *out;
  result.clickPoint = *point;
  if (!FindSegmentAtPoint(doc, p, &s)) {
    result.offset = 0;
    result.flags = 0;
    result.pos = EnginePoint{0, 0};
    result.wantedH = 0;
    if (out) *out = result;
    return 0;
  }
  KeepBlanksInsideArea(doc, &s);  // a click finds the boundaries where they show
  StyleRecord style = GetStyleRecord(doc, RunIndexAt(doc->styleRuns, s.begin));
  result.flags &= ~POINT_ON_EMBED;
  if (style.classFlags & 0x4) result.flags |= POINT_ON_EMBED, flags |= HIT_POSITIONAL;
  int32_t count = s.end - s.begin;
  int32_t offset = s.begin;
  bool lineEnd = false;
  if (s.begin < doc->textLength && count > 0) {
    int32_t last = std::max(0, count - TrailingBreakCount(doc, s));
    int64_t best = INT64_MAX;
    int32_t winner = 0;
    // A scaled view measures the distances on the device, where the
    // boundaries and the pointer are seen: whole document units, a few to a
    // pixel, would call a pointer a pixel nearer one boundary a tie.
    const bool scaled = ShownScale(doc) != nullptr;
    const int64_t ph = scaled ? ShownAt(doc, false, p.h) : p.h;
    for (int32_t i = 0; i <= last; i++) {
      const int32_t x = s.x[static_cast<size_t>(i)];
      int64_t d = ph - (scaled ? ShownAt(doc, false, x) : x);
      if (s.rec.lineFlags & LINE_RTL) d = -d;
      if (flags & HIT_POSITIONAL) {
        if (d < 0) continue;
      } else {
        d = std::llabs(d);
      }
      if (d <= best) best = d, winner = i;  // a tie goes to the later boundary
    }
    offset = s.begin + winner;
    lineEnd = winner == count && (s.rec.lineFlags & LINE_END);
  }
  FillPoint(doc, s, offset, lineEnd, &result);
  // The end of a block that is not the text end belongs to the next block.
  TextBlock b = GetTextBlock(doc, s.blockIndex);
  if (offset == b.end && offset < doc->textLength && s.blockIndex + 1 < TextBlockCount(doc)) {
    std::vector<Segment> next = BlockSegments(doc, s.blockIndex + 1);
    if (!next.empty()) FillPoint(doc, next.front(), offset, false, &result);
  }
  if (!(flags & HIT_KEEP_PLACE) && !(result.flags & POINT_LINE_END) && !IsCaretStop(doc, result.offset)) {
    result.offset = StepOverCharacters(doc, result.offset, 0);
    LocateSelectionPoint(doc, &result);
  }
  result.wantedH = result.pos.h;
  if (out) *out = result;
  return result.offset;
}

// The segment that shows an offset: the last one starting at or before it in
// its block; with lineEnd and an offset at a segment start, the segment
// before (the end of the previous line).
bool SegmentOfOffset(TextDocRecord* doc, int32_t offset, bool lineEnd, Segment* out) {
  EnsureLaidOut(doc);
  // Only the segment asked for is built (a block holds many lines, and the
  // caret asks for its segment on every keystroke).
  int32_t bi = FindTextBlockIndex(doc, offset);
  bool atLineStart = false, firstVisible = false, found = false;
  auto here = [&](const TextBlock& b, const std::vector<LineRecord>& lines, const std::vector<size_t>& visible) {
    size_t v = 0;
    for (size_t i = 0; i < visible.size(); i++)
      if (b.begin + lines[visible[i]].lineStart <= offset) v = i;
    atLineStart = offset == b.begin + lines[visible[v]].lineStart;
    firstVisible = v == 0;
    const bool before = lineEnd && atLineStart && offset > 0 && v > 0;
    return visible[before ? v - 1 : v];
  };
  Segment s;
  found = OneBlockSegment(doc, bi, here, &s);
  if (!found) return false;
  if (lineEnd && atLineStart && offset > 0 && firstVisible && bi > 0) {
    // The first line of its block: the end of the block before.
    auto last = [](const TextBlock&, const std::vector<LineRecord>&, const std::vector<size_t>& visible) { return visible.back(); };
    Segment prev;
    if (OneBlockSegment(doc, bi - 1, last, &prev)) {
      *out = std::move(prev);
      return true;
    }
  }
  *out = std::move(s);
  return true;
}

void EmptyShape(EngineShape shape) { SetShapeRect(shape, nullptr); }

}  // namespace

// ---------------------------------------------------------------------------
// Points and offsets

void EnsureLaidOut(TextDocRecord* doc) {
  // Walking the block flags is cheap; a layout pass over every block is not,
  // and hit-testing asks for one many times per click.
  // One lock over the block list: a lock per block cost more than the walk.
  bool stale = false;
  {
    MemLock lock(doc->textBlocks);
    const TextBlock* blocks = lock.as<TextBlock>();
    const int32_t n = TextBlockCount(doc);
    for (int32_t i = 0; i < n && !stale; i++) {
      const uint16_t f = blocks[i].blockFlags;
      stale = !(f & BLOCK_LAID_OUT) || (f & (BLOCK_REBUILD | BLOCK_REPOSITION | BLOCK_NOT_LAID | BLOCK_DIRECTION | BLOCK_FROM_FILE));
    }
  }
  if (stale) LayoutAll(doc);
}

int32_t OffsetAtPoint(TextDocRecord* doc, const EnginePoint* point) {
  SelectionPoint p{};
  return std::clamp(HitTest(doc, point, &p, 0, false), 0, doc->textLength);
}

void PointAtOffset(TextDocRecord* doc, int32_t offset, EnginePoint* out, int32_t* lineHeight) {
  *out = EnginePoint{0, 0};
  if (lineHeight) *lineHeight = 0;
  Segment s;
  if (!SegmentOfOffset(doc, std::clamp(offset, 0, doc->textLength), false, &s)) return;
  size_t i = static_cast<size_t>(std::clamp(offset - s.begin, 0, static_cast<int32_t>(s.x.size()) - 1));
  *out = EnginePoint{s.rec.lineBounds.top, ShownBoundary(doc, s, i)};
  if (lineHeight) *lineHeight = s.rec.lineBounds.bottom - s.rec.lineBounds.top;
}

void RangeRects(TextDocRecord* doc, int32_t a, int32_t b, std::vector<EngineRect>* out) {
  out->clear();
  if (a > b) std::swap(a, b);
  a = std::clamp(a, 0, doc->textLength);
  b = std::clamp(b, 0, doc->textLength);
  if (a == b) return;
  EnsureLaidOut(doc);
  int32_t first = FindTextBlockIndex(doc, a), last = FindTextBlockIndex(doc, b);
  for (int32_t bi = first; bi <= last; bi++) {
    for (const Segment& p : BlockSegments(doc, bi)) {
      int32_t s = std::max(a, p.begin), e = std::min(b, p.end);
      if (s >= e) continue;
      int32_t x1 = p.x[static_cast<size_t>(s - p.begin)], x2 = p.x[static_cast<size_t>(e - p.begin)];
      EngineRect r{p.rec.lineBounds.top, std::min(x1, x2), p.rec.lineBounds.bottom, std::max(x1, x2)};
      if (!IsRectEmpty(&r)) out->push_back(r);
    }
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

int32_t DefaultHitTestProc(TextDocRecord* doc, const EnginePoint* point, SelectionPoint* out, int32_t flags) {
  // When no block can be drawn, the answer is a zeroed point holding the click.
  int32_t n = TextBlockCount(doc);
  bool any = false;
  for (int32_t i = 0; i < n && !any; i++) any = !(GetTextBlock(doc, i).blockFlags & BLOCK_NOT_DRAWN);
  if (!any) {
    if (out) *out = SelectionPoint{}, out->clickPoint = *point;
    return 0;
  }
  return HitTest(doc, point, out, flags, true);
}

void LocateSelectionPoint(TextDocRecord* doc, SelectionPoint* point) {
  point->offset = std::clamp(point->offset, 0, doc->textLength);
  Segment s;
  bool lineEnd = (point->flags & POINT_LINE_END) != 0;
  if (!SegmentOfOffset(doc, point->offset, lineEnd, &s)) {
    point->pos = EnginePoint{doc->docBounds.top, doc->docBounds.left};
    point->wantedH = point->pos.h;
    point->flags &= ~POINT_RECOMPUTE;
    return;
  }
  bool keepEnd = lineEnd && point->offset == s.end;
  FillPoint(doc, s, point->offset, keepEnd, point);
  if (!keepEnd) point->flags &= ~POINT_LINE_END;
}

int32_t GetCaretRect(TextDocRecord* doc, int32_t offset, EngineRect* out) {
  SelectionPoint p{};
  if (offset == -1) {
    GetMemRefElement(doc->selection, 0, &p);
  } else {
    p.offset = offset;
  }
  p.offset = std::clamp(p.offset, 0, doc->textLength);
  Segment s;
  if (!SegmentOfOffset(doc, p.offset, (p.flags & POINT_LINE_END) != 0, &s)) {
    *out = EngineRect{doc->docBounds.top, doc->docBounds.left, doc->docBounds.top + 1, doc->docBounds.left + 1};
  } else {
    LocateSelectionPoint(doc, &p);
    *out = EngineRect{s.rec.lineBounds.top, p.pos.h, s.rec.lineBounds.bottom, p.pos.h + 1};
  }
  return doc->selectionCount == 0 ? 1 : 0;
}

int32_t GetCharRect(TextDocRecord* doc, int32_t offset, bool unscroll, EngineRect* out) {
  GetCaretRect(doc, offset, out);
  if (!unscroll) OffsetEngineRect(out, doc->port.portOrigin.h - doc->drawOrigin.h, doc->port.portOrigin.v - doc->drawOrigin.v);
  Segment s;
  if (SegmentOfOffset(doc, ClampTextOffset(doc, offset), false, &s)) return s.rec.lineDescent;
  return 0;
}

const EngineScale* ViewScale(const TextDocRecord* doc) {
  return ((doc->attributes & DOC_ATTR_SCALED) && !ScaleWordIsIdentity(doc->displayScale.scaleWord)) ? &doc->displayScale : nullptr;
}

// Setting a display scale moves it into the port, whose mapping mode then
// draws the text scaled: the caret, clicks and the visible bounds go through
// that scale as well, or they would stand where the text would be at 1:1.
const EngineScale* ShownScale(const TextDocRecord* doc) {
  if (const EngineScale* s = ViewScale(doc)) return s;
  return ScaleWordIsIdentity(doc->port.scale.scaleWord) ? nullptr : &doc->port.scale;
}

// A scaled document shows d where the drawing code puts it. A display
// scale of the document's own is drawn by scaling rectangles: d scaled,
// plus the scaled drawing offset (portOrigin - drawOrigin), through
// ScaleEnginePoint / CopyScaledRect. A scale moved into the port is drawn
// through the port's mapping mode: d plus the offset, mapped
// (PortMappedCoordinate). Either way the caret, the highlight and a click
// go through the same placement as the letters, so a click is never a
// pixel off the drawn text.
namespace {

constexpr int32_t MAX_INVERSE_STEPS = 64;  // the inverse scale is off by a unit or two at most

// The document coordinate shown at device coordinate w: settled on the
// largest coordinate whose drawing does not pass w, from a first guess
// through the inverse scale; a scale that shrinks shows several
// coordinates on one pixel, a scale that enlarges gives each pixel between
// two coordinates' drawings to the first.
int32_t InverseOnAxis(const TextDocRecord* doc, bool vertical, int32_t w) {
  const EngineScale* s = ShownScale(doc);
  const EnginePoint offset = DrawingOffset(doc);
  const int32_t off = vertical ? offset.v : offset.h;
  int32_t d = ScaleCoordinate(-s->scaleWord, vertical ? s->vOrigin : s->hOrigin,
                              ClampCoordinate(static_cast<int64_t>(w) - ScaleCoordinate(s->scaleWord, 0, off)));
  for (int i = 0; i < MAX_INVERSE_STEPS && d > -DEVICE_COORD_LIMIT && ShownAt(doc, vertical, d) > w; i++) d--;
  for (int i = 0; i < MAX_INVERSE_STEPS && d < DEVICE_COORD_LIMIT && ShownAt(doc, vertical, d + 1) <= w; i++) d++;
  return d;
}

}  // namespace

void ShownDocRect(TextDocRecord* doc, const EngineRect* r, EngineRect* out) {
  if (!ScaleInPort(doc)) {
    const EnginePoint offset = DrawingOffset(doc);
    CopyScaledRect(ShownScale(doc), r, out, &offset);
    return;
  }
  *out = EngineRect{static_cast<int32_t>(ShownAt(doc, true, r->top)), static_cast<int32_t>(ShownAt(doc, false, r->left)),
                    static_cast<int32_t>(ShownAt(doc, true, r->bottom)), static_cast<int32_t>(ShownAt(doc, false, r->right))};
}

void PointToDocCoords(TextDocRecord* doc, const EnginePoint* window, const EnginePoint* extra, EnginePoint* out) {
  const EnginePoint offset = DrawingOffset(doc);
  int64_t v, h;
  if (ShownScale(doc)) {
    v = InverseOnAxis(doc, true, window->v);
    h = InverseOnAxis(doc, false, window->h);
  } else {
    v = static_cast<int64_t>(window->v) - offset.v;
    h = static_cast<int64_t>(window->h) - offset.h;
  }
  v += extra ? extra->v : 0;
  h += extra ? extra->h : 0;
  *out = EnginePoint{ClampCoordinate(v), ClampCoordinate(h)};
}

void DocToWindowCoords(TextDocRecord* doc, const EnginePoint* docPoint, EnginePoint* out) {
  *out = EnginePoint{ClampCoordinate(ShownAt(doc, true, docPoint->v)), ClampCoordinate(ShownAt(doc, false, docPoint->h))};
}

int32_t PointLocation(TextDocRecord* doc, const EnginePoint* window, const EnginePoint* extra) {
  int32_t answer = 0;
  EngineRect vis;
  GetShapeBounds(doc->visArea, &vis);
  EnginePoint w = *window;
  if (extra) w.v += extra->v, w.h += extra->h;
  if (PointInShape(doc->visArea, &w, nullptr, nullptr, ViewScale(doc))) answer |= LOCATION_VISIBLE;
  EnginePoint d;
  PointToDocCoords(doc, window, extra, &d);
  if (PointInShape(doc->pageArea, &d, nullptr, nullptr, nullptr)) {
    answer |= LOCATION_PAGE;
    if (d.v < doc->docBounds.bottom) answer |= LOCATION_ABOVE_BOTTOM;
  }
  if (!IsShapeEmpty(doc->exclusionArea) && PointInShape(doc->exclusionArea, &d, nullptr, nullptr, nullptr)) answer |= LOCATION_EXCLUSION;
  if (d.h < doc->docBounds.left) answer |= LOCATION_LEFT;
  if (d.h >= doc->docBounds.right) answer |= LOCATION_RIGHT;
  if (d.v < doc->docBounds.top) answer |= LOCATION_ABOVE;
  if (d.v >= doc->docBounds.bottom) answer |= LOCATION_BELOW;
  return answer;
}

int32_t OffsetAtWindowPoint(TextDocRecord* doc, const EnginePoint* window, const EnginePoint* extra) {
  EnginePoint d;
  PointToDocCoords(doc, window, extra, &d);
  SelectionPoint p{};
  return doc->docHooks.HitTestProc(doc, &d, &p, 0);
}

int32_t OffsetAndStyleAtPoint(TextDocRecord* doc, const EnginePoint* window, bool word, int32_t* styleIndex, int32_t* runStart,
                              int32_t* runEnd) {
  int32_t offset = OffsetAtWindowPoint(doc, window, nullptr);
  if (word) {
    int32_t s, e;
    SelectionUnitBounds(doc, offset, UNIT_WORD, false, &s, &e);
    offset = s;
  }
  if (styleIndex) *styleIndex = RunIndexAt(doc->styleRuns, offset);
  int32_t s = offset, e = offset;
  SelectionUnitBounds(doc, offset, UNIT_STYLE_RUN, false, &s, &e);
  if (runStart) *runStart = s;
  if (runEnd) *runEnd = e;
  return offset;
}

int32_t PageIndexAtPoint(TextDocRecord* doc, const EnginePoint* point, EnginePoint* pageOrigin, int32_t* pageCount, int32_t* gap,
                         int32_t* lastBottom) {
  EngineRect area;
  GetShapeBounds(doc->pageArea, &area);
  const PageInfoRecord& pi = doc->pageInfo;
  int64_t last = static_cast<int64_t>(doc->docBounds.bottom) + pi.pageExtra + pi.pageGapV + area.top - doc->docBounds.top - 1;
  int64_t index = 0;
  EnginePoint origin{0, 0};
  if (pi.pageFlags & PAGE_REPEAT_DOWN) {
    int64_t height = std::max<int64_t>(1, static_cast<int64_t>(area.bottom - area.top) + pi.pageGapV);
    index = std::max<int64_t>(0, (std::min<int64_t>(point->v, last) - area.top) / height);
    origin.v = ClampCoordinate(index * height);
    if (pageCount) *pageCount = static_cast<int32_t>(std::max<int64_t>(1, (last - area.top) / height + 1));
    if (gap) *gap = pi.pageGapV;
  } else if (pi.pageFlags & PAGE_REPEAT_RIGHT) {
    int64_t width = std::max<int64_t>(1, static_cast<int64_t>(area.right - area.left) + pi.pageGapH);
    index = std::max<int64_t>(0, (static_cast<int64_t>(point->h) - area.left) / width);
    origin.h = ClampCoordinate(index * width);
    if (pageCount) *pageCount = static_cast<int32_t>(index + 1);
    if (gap) *gap = pi.pageGapH;
  } else {
    if (pageCount) *pageCount = 1;
    if (gap) *gap = 0;
  }
  if (pageOrigin) *pageOrigin = origin;
  if (lastBottom) *lastBottom = ClampCoordinate(last);
  return static_cast<int32_t>(std::min<int64_t>(index, INT32_MAX));
}

// ---------------------------------------------------------------------------
// The selection list

std::vector<SelectionPoint> GetSelectionPoints(TextDocRecord* doc) {
  int32_t n = GetMemRefSize(doc->selection);
  std::vector<SelectionPoint> p(static_cast<size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; i++) GetMemRefElement(doc->selection, i, &p[static_cast<size_t>(i)]);
  if (p.size() < 2) {
    SelectionPoint z{};
    z.flags = POINT_RECOMPUTE;
    p.resize(2, p.empty() ? z : p[0]);
  }
  // Every pair the count names has its two points, even in a damaged list.
  if (p.size() < 2 * static_cast<size_t>(doc->selectionCount)) p.resize(2 * static_cast<size_t>(doc->selectionCount), p.back());
  for (SelectionPoint& q : p) q.offset = std::clamp(q.offset, 0, doc->textLength);
  return p;
}

void PutSelectionPoints(TextDocRecord* doc, const std::vector<SelectionPoint>& points, int32_t pairCount) {
  std::vector<SelectionPoint> p = points;
  if (p.size() < 2) p.resize(2, p.empty() ? SelectionPoint{} : p[0]);
  pairCount = std::clamp<int32_t>(pairCount, 0, std::min<int32_t>(0xFFFF, static_cast<int32_t>(p.size() / 2)));
  if (pairCount == 0) p.resize(2), p[1] = p[0];
  else p.resize(2 * static_cast<size_t>(pairCount));
  SetMemRefSize(doc->selection, static_cast<int32_t>(p.size()));
  for (size_t i = 0; i < p.size(); i++) SetMemRefElement(doc->selection, static_cast<int32_t>(i), &p[i]);
  doc->selectionCount = static_cast<uint16_t>(std::clamp<int32_t>(pairCount, 0, 0xFFFF));
}

int32_t GetSelectionCount(TextDocRecord* doc) { return doc->selectionCount; }

void SelectionUnitBounds(TextDocRecord* doc, int32_t offset, uint32_t unit, bool preferBefore, int32_t* start, int32_t* end) {
  offset = std::clamp(offset, 0, doc->textLength);
  *start = *end = offset;
  if (unit & UNIT_WORD) {
    FindUnitBounds(doc, offset, (doc->attributes & DOC_ATTR_WORD_NO_BLANK) ? 0x4u : 0x5u, start, end, preferBefore);
  } else if (unit & UNIT_PARAGRAPH) {
    int32_t range[2] = {offset, offset};
    doc->docHooks.TextScanProc(doc, range);
    *start = range[0], *end = range[1];
  } else if (unit & UNIT_LINE) {
    Segment s;
    if (SegmentOfOffset(doc, offset, false, &s)) {
      TextBlock b = GetTextBlock(doc, s.blockIndex);
      int32_t item = s.itemIndex, ls, le;
      GetLineItems(doc, &b, &item, &ls, &le);
      *start = b.begin + ls, *end = std::min(b.begin + le, doc->textLength);
    }
  } else if (unit & UNIT_CONTROL_RUN) {
    FindUnitBounds(doc, offset, CI_CONTROL, start, end, preferBefore);
  } else if (unit & UNIT_STYLE_RUN) {
    int32_t at = preferBefore && offset > 0 ? offset - 1 : offset;
    int32_t n = GetMemRefSize(doc->styleRuns);
    *start = 0, *end = doc->textLength;
    for (int32_t i = 0; i + 1 < n; i++) {
      StyleRun r, next;
      GetMemRefElement(doc->styleRuns, i, &r), GetMemRefElement(doc->styleRuns, i + 1, &next);
      if (r.offset <= at && (at < next.offset || i + 2 == n)) {
        *start = std::clamp(r.offset, 0, doc->textLength), *end = std::clamp(next.offset, *start, doc->textLength);
        break;
      }
    }
  }
  *start = std::clamp(*start, 0, doc->textLength);
  *end = std::clamp(*end, *start, doc->textLength);
}

bool SelectionIsVisible(TextDocRecord* doc) {
  if (doc->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION)) return false;
  return doc->selectionCount > 0 || (doc->attributes & DOC_ATTR_CARET_SHOWN);
}

void HideSelection(TextDocRecord* doc) {
  if (!SelectionIsVisible(doc)) return;
  if (doc->selectionCount > 0) {
    DrawHighlight(doc, 4);
  } else {
    SelectionPoint caret = GetSelectionPoints(doc)[0];
    doc->docHooks.CaretProc(doc, &caret, 4);
  }
}

void SetSelectionLocked(TextDocRecord* doc, int32_t start, int32_t end, uint32_t units, int32_t drawMode) {
  doc->caretPos = EnginePoint{0, 0};
  bool drawing = drawMode && !(doc->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION));
  if (drawing) HideSelection(doc);
  std::vector<SelectionPoint> points = GetSelectionPoints(doc);
  int32_t startGiven = start, endGiven = end;
  start = ClampTextOffset(doc, start);
  end = ClampTextOffset(doc, end);
  int32_t pointFlags = POINT_RECOMPUTE;
  uint32_t unit = units & UNIT_MASK;
  if (unit) {
    int32_t s1, e1, s2, e2;
    bool backward = end < start;
    int32_t lo = std::min(start, end), hi = std::max(start, end);
    SelectionUnitBounds(doc, lo, unit, true, &s1, &e1);
    SelectionUnitBounds(doc, hi, unit, false, &s2, &e2);
    // With extension, an offset given as -1 keeps its place.
    bool keepLo = (units & UNIT_EXTEND) && (backward ? endGiven : startGiven) == -1;
    bool keepHi = (units & UNIT_EXTEND) && (backward ? startGiven : endGiven) == -1;
    lo = keepLo ? lo : s1;
    hi = keepHi ? hi : std::max(e2, lo);
    if ((unit & UNIT_WORD) && hi > lo) pointFlags |= POINT_BY_UNIT;
    start = backward ? hi : lo;
    end = backward ? lo : hi;
    // The anchor is the unit of the start given, the extension that of the end.
    doc->anchorRange[0] = backward ? s2 : s1, doc->anchorRange[1] = backward ? e2 : e1;
    doc->extendRange[0] = backward ? s1 : s2, doc->extendRange[1] = backward ? e1 : e2;
  } else {
    doc->anchorRange[0] = doc->anchorRange[1] = doc->extendRange[0] = doc->extendRange[1] = start;
  }
  SelectionPoint a{}, b{};
  a.offset = start, b.offset = end;
  a.flags = b.flags = pointFlags;
  a.unitRange[0] = a.unitRange[1] = start;
  b.unitRange[0] = b.unitRange[1] = end;
  if (unit) {
    // Each point keeps the unit it was widened to.
    a.unitRange[0] = doc->anchorRange[0], a.unitRange[1] = doc->anchorRange[1];
    b.unitRange[0] = doc->extendRange[0], b.unitRange[1] = doc->extendRange[1];
  }
  int32_t pairs;
  if ((units & UNIT_ADD_RANGE) && doc->selectionCount > 0) {
    size_t kept = std::min(points.size(), 2 * static_cast<size_t>(doc->selectionCount));
    std::vector<SelectionPoint> keep(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(kept));
    keep.push_back(a), keep.push_back(b);
    points = keep;
    pairs = static_cast<int32_t>(kept / 2) + 1;
  } else {
    points = {a, b};
    pairs = start == end ? 0 : 1;
  }
  PutSelectionPoints(doc, points, pairs);
  if (drawing) {
    DrawHighlight(doc, 8);
    if (doc->selectionCount == 0) doc->caretPos = EnginePoint{0, 0};
  }
  if (doc->selectionCount == 0) UpdateInsertionStyle(doc);
}

void SetSelection(MemRef docRef, int32_t start, int32_t end, uint32_t units, int32_t drawMode) {
  DocLock doc(docRef);
  SetSelectionLocked(doc.get(), start, end, units, drawMode);
}

void SetSelectionRanges(MemRef docRef, const std::vector<std::pair<int32_t, int32_t>>& ranges, int32_t base, int32_t drawMode) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  bool drawing = drawMode && !(d->attributes & (DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION));
  if (drawing) HideSelection(d);
  std::vector<SelectionPoint> points;
  for (auto [s, e] : ranges) {
    SelectionPoint a{}, b{};
    a.offset = std::clamp<int64_t>(static_cast<int64_t>(s) + base, 0, d->textLength);
    b.offset = std::clamp<int64_t>(static_cast<int64_t>(e) + base, 0, d->textLength);
    a.flags = b.flags = POINT_RECOMPUTE;
    points.push_back(a), points.push_back(b);
  }
  int32_t pairs = static_cast<int32_t>(ranges.size());
  if (pairs == 1 && points[0].offset == points[1].offset) pairs = 0;
  if (points.empty()) points = {GetSelectionPoints(d)[0]};
  PutSelectionPoints(d, points, pairs);
  d->caretPos = EnginePoint{0, 0};
  if (drawing) DrawHighlight(d, 8);
  if (d->selectionCount == 0) UpdateInsertionStyle(d);
}

void MarkSelectionForRecompute(TextDocRecord* doc, bool hideCaret) {
  std::vector<SelectionPoint> p = GetSelectionPoints(doc);
  if (doc->selectionCount == 0 && hideCaret && (doc->attributes & DOC_ATTR_CARET_SHOWN) && !(p[0].flags & POINT_RECOMPUTE))
    doc->docHooks.CaretProc(doc, &p[0], 4);
  for (SelectionPoint& q : p) q.flags |= POINT_RECOMPUTE;
  PutSelectionPoints(doc, p, doc->selectionCount);
  doc->attributes |= DOC_ATTR_LAYOUT_MOVED;
}

// ---------------------------------------------------------------------------
// Highlight

namespace {

// The horizontal extent [left, right) of the unit ranges of a pair: the
// union of their rectangles, and the caret place of a unit range that is
// empty. Answers false when the units cover no width.
bool UnitSpanExtent(TextDocRecord* doc, const SelectionPoint* a, const SelectionPoint* b, int32_t* left, int32_t* right) {
  bool any = false;
  auto take = [&](int32_t l, int32_t r) {
    if (!any) *left = l, *right = r, any = true;
    *left = std::min(*left, l), *right = std::max(*right, r);
  };
  for (const SelectionPoint* p : {a, b}) {
    int32_t s = std::clamp(std::min(p->unitRange[0], p->unitRange[1]), 0, doc->textLength);
    int32_t e = std::clamp(std::max(p->unitRange[0], p->unitRange[1]), 0, doc->textLength);
    std::vector<EngineRect> rects;
    RangeRects(doc, s, e, &rects);
    for (const EngineRect& r : rects) take(r.left, r.right);
    if (rects.empty()) {
      EnginePoint at;
      PointAtOffset(doc, s, &at, nullptr);
      take(at.h, at.h);
    }
  }
  return any && *right > *left;
}

}  // namespace

int32_t DefaultHighlightShapeProc(TextDocRecord* doc, const SelectionPoint* a, const SelectionPoint* b, EngineShape shape) {
  std::vector<EngineRect> rects;
  RangeRects(doc, a->offset, b->offset, &rects);
  // A pair made with the unit-span modifier (its start flagged) shows as a
  // block: every row it covers is highlighted over the horizontal extent of
  // the two points' units (the anchor cell and the cell dragged to), not
  // along the text from one point to the other.
  int32_t left, right;
  if ((a->flags & POINT_UNIT_SPAN) && !rects.empty() && UnitSpanExtent(doc, a, b, &left, &right)) {
    for (EngineRect& r : rects) r.left = left, r.right = right;
    // Rows of several segments now overlap: unite them so the inversion
    // covers each pixel once.
    UnionRectsWithShape(shape, rects.data(), rects.size());
    return static_cast<int32_t>(rects.size());
  }
  // Rectangles of one range never overlap (one per segment), so they are
  // added as they are; pairs of several ranges are united by the caller.
  UnionRectsWithShape(shape, rects.data(), rects.size());
  return static_cast<int32_t>(rects.size());
}

int32_t GetSelectionShape(TextDocRecord* doc, const std::vector<SelectionPoint>* given, EngineShape out) {
  EmptyShape(out);
  std::vector<SelectionPoint> points = given ? *given : GetSelectionPoints(doc);
  int32_t pairs = given ? static_cast<int32_t>(points.size() / 2) : doc->selectionCount;
  EngineShape one = NewShape(doc->globals->memory, nullptr);
  for (int32_t i = 0; i < pairs && 2 * i + 1 < static_cast<int32_t>(points.size()); i++) {
    SelectionPoint& a = points[static_cast<size_t>(2 * i)];
    SelectionPoint& b = points[static_cast<size_t>(2 * i + 1)];
    if (a.flags & POINT_RECOMPUTE) LocateSelectionPoint(doc, &a);
    if (b.flags & POINT_RECOMPUTE) LocateSelectionPoint(doc, &b);
    EmptyShape(one);
    doc->docHooks.HighlightShapeProc(doc, &a, &b, one);
    int32_t n = ShapeRectCount(one);
    std::vector<EngineRect> pieces;
    for (int32_t k = 1; k <= n && !IsShapeEmpty(one); k++) {
      EngineRect r;
      GetShapeRect(one, k, &r);
      pieces.push_back(r);
    }
    UnionRectsWithShape(out, pieces.data(), pieces.size());
  }
  // Text in styles of class 0x1 never shows as selected.
  int32_t styles = GetMemRefSize(doc->styles), runs = GetMemRefSize(doc->styleRuns);
  std::vector<bool> unselectable(static_cast<size_t>(std::max(styles, 0)), false);
  bool anyUnselectable = false;
  for (int32_t i = 0; i < styles; i++) {
    StyleRecord st;
    GetMemRefElement(doc->styles, i, &st);
    if (st.classFlags & 0x1) unselectable[static_cast<size_t>(i)] = anyUnselectable = true;
  }
  if (anyUnselectable && !IsShapeEmpty(out)) {
    EmptyShape(one);
    for (int32_t i = 0; i < pairs && 2 * i + 1 < static_cast<int32_t>(points.size()); i++) {
      int32_t lo = std::min(points[static_cast<size_t>(2 * i)].offset, points[static_cast<size_t>(2 * i + 1)].offset);
      int32_t hi = std::max(points[static_cast<size_t>(2 * i)].offset, points[static_cast<size_t>(2 * i + 1)].offset);
      for (int32_t k = 0; k + 1 < runs; k++) {
        StyleRun r, next;
        GetMemRefElement(doc->styleRuns, k, &r), GetMemRefElement(doc->styleRuns, k + 1, &next);
        if (r.index >= unselectable.size() || !unselectable[r.index]) continue;
        std::vector<EngineRect> rects;
        RangeRects(doc, std::max(lo, r.offset), std::min(hi, next.offset), &rects);
        for (const EngineRect& rr : rects) UnionRectWithShape(one, &rr);
      }
    }
    if (!IsShapeEmpty(one)) DiffShapes(one, out, out);
  }
  DisposeShape(one);
  // The points located on the way are kept, so the next use need not.
  if (!given) PutSelectionPoints(doc, points, doc->selectionCount);
  return IsShapeEmpty(out) ? 1 : 0;
}

void GetRangeBounds(TextDocRecord* doc, const std::vector<std::pair<int32_t, int32_t>>& ranges, bool unscroll, EngineRect* out) {
  *out = EngineRect{0, 0, 0, 0};
  bool any = false;
  for (auto [a, b] : ranges) {
    std::vector<EngineRect> rects;
    RangeRects(doc, a, b, &rects);
    for (const EngineRect& r : rects) {
      if (any)
        UnionEngineRect(out, &r, out);
      else
        *out = r, any = true;
    }
  }
  if (any && !unscroll) OffsetEngineRect(out, doc->port.portOrigin.h - doc->drawOrigin.h, doc->port.portOrigin.v - doc->drawOrigin.v);
}

void DrawHighlight(TextDocRecord* doc, int32_t verb) {
  if (doc->selectionCount > 0) {
    GetSelectionShape(doc, nullptr, doc->highlightShape);
    if (!IsShapeEmpty(doc->highlightShape)) doc->docHooks.DrawHighlightProc(doc, doc->highlightShape);
    return;
  }
  // The caret is placed from its offset every time it is shown: a point
  // that was never located (a new document's) carries no position yet.
  SelectionPoint caret = GetSelectionPoints(doc)[0];
  LocateSelectionPoint(doc, &caret);
  if (verb == 7) doc->docHooks.CaretProc(doc, &caret, 8);
  doc->docHooks.CaretProc(doc, &caret, verb);
}

void SetActivation(MemRef docRef, int32_t activation, int32_t display, int32_t drawMode) {
  DocLock doc(docRef);
  TextDocRecord* d = doc.get();
  constexpr uint32_t kHidden = DOC_ATTR_INACTIVE | DOC_ATTR_HIDE_SELECTION;
  bool wasShown = !(d->attributes & kHidden);
  if (activation == 1) d->attributes &= ~static_cast<uint32_t>(DOC_ATTR_INACTIVE);
  if (activation == 2) d->attributes |= DOC_ATTR_INACTIVE;
  if (display == 1) d->attributes &= ~static_cast<uint32_t>(DOC_ATTR_HIDE_SELECTION);
  if (display == 2) d->attributes |= DOC_ATTR_HIDE_SELECTION;
  bool nowShown = !(d->attributes & kHidden);
  if (!drawMode) return;
  if (wasShown != nowShown) {
    // The highlight is drawn by inversion: drawing it once more takes it off.
    DrawHighlight(d, nowShown ? 6 : 5);
  } else if (nowShown && d->selectionCount == 0) {
    DrawHighlight(d, 8);
  }
}
