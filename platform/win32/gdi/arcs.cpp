// Arcs, pies and chords (traced as polylines and polygons along the
// ellipse), flood fills and the DC origin.
#include <cmath>
#include <vector>

#include "platform/win32/gdi/internal.h"
#include "platform/win32/gdi/page_journal.h"
#include "platform/win32/gdi/raster.h"

using namespace gdi;

namespace {

// Draws arcs, pies and chords by turning the curve into a list of device points and passing them
// to Polyline or Polygon, so the DC's pen and brush apply as usual. The three public calls share
// one routine, which writes a record instead when the DC is a metafile. Flood fill works the other
// way round: it searches the pixels first, collects the matching spans as a region and paints that
// region in one step. Both paths convert logical coordinates to device ones before any geometry.
constexpr double kPi = 3.14159265358979323846;

// Arc stays an open line. Pie and Chord are closed polygons, and Pie has the centre as an extra
// corner.
enum class ArcKind { Arc, Pie, Chord };

// Points along the ellipse of the device box from the start radial's angle
// counterclockwise (as seen on the screen) to the end radial's.
std::vector<POINT> arcPoints(const RECT& box, POINT start, POINT end) {
  // The right and bottom edges are exclusive: a box from 0 to 11 covers pixels 0 to 10, so the
  // centre is 5 and the radius 5.
  const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  const double rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
  // Device y grows downwards, so it is negated to make angles run counterclockwise on the screen.
  // The start and end points give only a direction and need not lie on the curve.
  const double a0 = std::atan2(-(start.y - cy), start.x - cx);
  double a1 = std::atan2(-(end.y - cy), end.x - cx);
  // Keeps the sweep positive. From 90 to 0 degrees it becomes 270, and equal directions give the
  // whole ellipse.
  if (a1 <= a0) a1 += 2 * kPi;
  // About one step for every two pixels of arc: a full circle of radius 100 gives 314 + 4 = 318
  // steps. The limits hold for tiny and huge shapes.
  const int steps = std::clamp(static_cast<int>((a1 - a0) * std::max(rx, ry) / 2) + 4, 4, 4096);
  std::vector<POINT> pts;
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    const POINT p{LONG(std::lround(cx + rx * std::cos(a))), LONG(std::lround(cy - ry * std::sin(a)))};
    // Neighbouring steps can round to the same pixel, and such repeats are dropped.
    if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
  }
  return pts;
}

BOOL drawArc(HDC hdc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  if (dc->kind == DcKind::Metafile) {
    const WORD fn = kind == ArcKind::Arc ? META_ARC : kind == ArcKind::Pie ? META_PIE : META_CHORD;
    // Recorded in logical units, with the arguments in reverse order, the last one first.
    metaRecord(*dc, fn, {ye, xe, ys, xs, b, r, t, l});
    return TRUE;
  }
  Target tg;
  if (!beginDrawVector(*dc, tg)) return TRUE;
  const RECT box = rectToDp(dc->s, {l, t, r, b});
  std::vector<POINT> pts = arcPoints(box, lpToDp(dc->s, {xs, ys}), lpToDp(dc->s, {xe, ye}));
  if (kind == ArcKind::Pie) pts.push_back({(box.left + box.right - 1) / 2, (box.top + box.bottom - 1) / 2});
  // Draw through the ordinary calls in device units (MM_TEXT for the moment).
  const DcState saved = dc->s;
  // The points are already in device units; with the caller's mapping still in place they would be
  // converted twice.
  dc->s.mapMode = MM_TEXT;
  dc->s.winOrg = dc->s.vpOrg = {0, 0};
  dc->s.winExt = dc->s.vpExt = {1, 1};
  // This target is closed before Polyline or Polygon is called, as they draw on the same DC by
  // themselves.
  endDraw(tg);
  if (kind == ArcKind::Arc) Polyline(hdc, pts.data(), static_cast<int>(pts.size()));
  else Polygon(hdc, pts.data(), static_cast<int>(pts.size()));
  // The restore covers the whole state, so the current position left by the drawing call is
  // carried over separately.
  const POINT pos = dc->s.curPos;
  dc->s = saved;
  dc->s.curPos = pos;
  return TRUE;
}

}  // namespace

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return drawArc(hdc, ArcKind::Arc, l, t, r, b, xs, ys, xe, ye);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return drawArc(hdc, ArcKind::Pie, l, t, r, b, xs, ys, xe, ye);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return drawArc(hdc, ArcKind::Chord, l, t, r, b, xs, ys, xe, ye);
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE)) return FALSE;
  Target t;
  if (!beginDraw(*dc, t)) return FALSE;
  const POINT start = lpToDp(dc->s, {x, y});
  const uint32_t key = pixelOf(resolveColor(*dc, color)) & 0xFFFFFF;
  // A surface fill spreads over pixels equal to the key colour, a border fill over pixels that
  // differ from it. The clip test comes first, so pixels outside the clip are never read.
  auto inside = [&](int px, int py) {
    if (!t.clip.contains(px, py)) return false;
    const uint32_t v = t.at(px, py) & 0xFFFFFF;
    return type == FLOODFILLSURFACE ? v == key : v != key;
  };
  if (!inside(start.x, start.y)) {
    endDraw(t);
    return FALSE;
  }
  // Scanline fill into a region first, then paint it once.
  const RECT& box = t.clip.box();
  const int w = box.right - box.left;
  std::vector<uint8_t> seen(static_cast<size_t>(w) * (box.bottom - box.top), 0);
  // The flags cover only the clip box, so device coordinates are shifted by its top left corner.
  auto mark = [&](int px, int py) -> uint8_t& { return seen[size_t(py - box.top) * w + size_t(px - box.left)]; };
  std::vector<POINT> stack{start};
  std::vector<std::vector<Span>> rows(static_cast<size_t>(box.bottom - box.top));
  while (!stack.empty()) {
    const POINT p = stack.back();
    stack.pop_back();
    // A seed can be reached from the row above and the row below, so it may be filled by the time
    // it is popped.
    if (mark(p.x, p.y) || !inside(p.x, p.y)) continue;
    int a = p.x, b = p.x;
    while (a - 1 >= box.left && !mark(a - 1, p.y) && inside(a - 1, p.y)) --a;
    while (b + 1 < box.right && !mark(b + 1, p.y) && inside(b + 1, p.y)) ++b;
    for (int i = a; i <= b; ++i) mark(i, p.y) = 1;
    // Spans exclude their right end, hence b + 1 for a last filled pixel of b.
    rows[size_t(p.y - box.top)].push_back({a, b + 1});
    for (int ny : {p.y - 1, p.y + 1}) {
      if (ny < box.top || ny >= box.bottom) continue;
      for (int i = a; i <= b; ++i)
        if (!mark(i, ny) && inside(i, ny)) {
          // One seed for each run of matching pixels is enough, because the popped seed widens to
          // both sides; the loop below skips the rest of the run.
          stack.push_back({i, ny});
          while (i + 1 <= b && inside(i + 1, ny)) ++i;
        }
    }
  }
  Rgn::Builder builder;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<Span>& spans = rows[r];
    // A row around an obstacle gets several spans in the order they were found, so they are sorted
    // from left to right before being combined.
    std::sort(spans.begin(), spans.end(), [](const Span& p, const Span& q) { return p.left < q.left; });
    builder.addRow(box.top + static_cast<int>(r), combineSpans(spans, {}, RGN_OR));
  }
  // Painting waits until the search is over, as painted pixels would change the colours that the
  // search compares.
  fillShape(t, builder.finish(), paintFromBrush(*dc, dc->s.brush.get(), t.mono), R2_COPYPEN);
  endDraw(t);
  return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF color) { return ExtFloodFill(hdc, x, y, color, FLOODFILLBORDER); }

BOOL GetDCOrgEx(HDC hdc, LPPOINT origin) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || origin == nullptr) return FALSE;
  *origin = dc->kind == DcKind::Surface ? dc->origin : POINT{0, 0};
  return TRUE;
}
