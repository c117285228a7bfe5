// Banded regions: construction from rectangles, polygons and ellipses, the
// five combine operations by a sweep over band boundaries, and queries.
#include "platform/win32/gdi/region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace gdi {

namespace {

// Spans of one band of a region (the band containing y, which must exist).
std::vector<Span> bandSpans(const std::vector<RECT>& rects, size_t first) {
  // Rectangles of one band share the same top, so the walk from `first` stops at the first
  // different top. `first` must be the band's leftmost rectangle, or the spans to its left are
  // lost.
  std::vector<Span> out;
  for (size_t k = first; k < rects.size() && rects[k].top == rects[first].top; ++k)
    out.push_back({rects[k].left, rects[k].right});
  return out;
}

// Decides membership from the two inputs alone. RGN_COPY falls to the default and keeps what a
// holds.
bool opKeeps(int mode, bool inA, bool inB) {
  switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;
  }
}

}  // namespace

Rgn Rgn::fromRect(int left, int top, int right, int bottom) {
  Rgn r;
  // An inverted rectangle is normalised, as CreateRectRgn does.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // A rectangle without width or height gives the empty region, whose box stays all zero; no empty
  // rectangle ever enters the list.
  if (left < right && top < bottom) {
    r.rects_.push_back({left, top, right, bottom});
    r.box_ = r.rects_[0];
  }
  return r;
}

int Rgn::complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Rgn::computeBox() {
  if (rects_.empty()) {
    box_ = {0, 0, 0, 0};
    return;
  }
  // Bands are sorted, so the first top and last bottom bound the region vertically. Left and right
  // need the full scan, since a lower band may reach further out than the first.
  box_ = {INT_MAX, rects_.front().top, INT_MIN, rects_.back().bottom};
  for (const RECT& r : rects_) {
    box_.left = std::min<LONG>(box_.left, r.left);
    box_.right = std::max<LONG>(box_.right, r.right);
  }
}

size_t Rgn::bandAt(int y) const {
  // First rect whose bottom is beyond y: bands are sorted and share top/bottom.
  size_t lo = 0, hi = rects_.size();
  // Binary search works on single rectangles because their bottoms never decrease along the list.
  // It lands on the leftmost rectangle of a band, as the rectangles before it end at or above y.
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (rects_[mid].bottom <= y) lo = mid + 1;
    else hi = mid;
  }
  // Returning the list's size means no band holds y. Callers test their index against the size
  // before reading a rectangle, so this ends their loops at once.
  if (lo < rects_.size() && rects_[lo].top > y) return rects_.size();  // y falls between bands
  return lo;
}

bool Rgn::contains(int x, int y) const {
  if (x < box_.left || x >= box_.right || y < box_.top || y >= box_.bottom) return false;
  const size_t i = bandAt(y);
  for (size_t k = i; k < rects_.size() && rects_[k].top == rects_[i].top; ++k) {
    // Spans run from left to right, so once x lies before one, no later span of the band can hold
    // it.
    if (x < rects_[k].left) return false;
    if (x < rects_[k].right) return true;
  }
  return false;
}

// Edges are half-open: [0, 10) and [10, 20) share no pixel and do not intersect. An empty or
// inverted r intersects nothing.
bool Rgn::intersects(const RECT& r) const {
  if (r.left >= r.right || r.top >= r.bottom) return false;
  for (const RECT& q : rects_) {
    if (q.top >= r.bottom) break;
    if (q.bottom > r.top && q.left < r.right && q.right > r.left) return true;
  }
  return false;
}

void Rgn::offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  // Shifting everything equally keeps the band order, so only the box has to be worked out again;
  // for an empty region it stays all zero.
  computeBox();
}

// Comparing lists is enough because equal areas are stored alike: touching spans are joined and
// equal adjoining bands merged while building. Code that fills rects_ must keep to that form, or
// equal regions will compare as different.
bool Rgn::operator==(const Rgn& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const RECT& a = rects_[i];
    const RECT& b = o.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

// Both lists must be sorted and disjoint. For a = [0, 10) and b = [5, 15) the edges are 0, 5, 10,
// 15; RGN_XOR keeps [0, 5) and [10, 15), while RGN_OR keeps all three pieces and joins them into
// [0, 15).
std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
  // Sweep over every span edge; between two edges membership is constant.
  std::vector<int> xs;
  xs.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const int x = xs[i];
    while (ia < a.size() && a[ia].right <= x) ++ia;
    while (ib < b.size() && b[ib].right <= x) ++ib;
    // The spans ending at or before x have been skipped, so the current one covers x exactly when
    // it has already begun.
    const bool inA = ia < a.size() && a[ia].left <= x;
    const bool inB = ib < b.size() && b[ib].left <= x;
    if (!opKeeps(mode, inA, inB)) continue;
    // Extending the previous piece keeps spans from touching, which the band comparison in addRows
    // and operator== rely on.
    if (!out.empty() && out.back().right == x) out.back().right = xs[i + 1];
    else out.push_back({x, xs[i + 1]});
  }
  return out;
}

Rgn Rgn::combine(const Rgn& a, const Rgn& b, int mode) {
  if (mode == RGN_COPY) return a;
  if (mode == RGN_AND) {
    // The common case of clipping, answered without the sweep: the same
    // region the sweep builds.
    if (a.empty() || b.empty()) return Rgn();
    const auto within = [](const RECT& inner, const RECT& outer) {
      return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
             inner.bottom <= outer.bottom;
    };
    // When one side is a single rectangle around the other's whole box, the intersection is the
    // other region unchanged.
    if (b.rects_.size() == 1 && within(a.box_, b.box_)) return a;
    if (a.rects_.size() == 1 && within(b.box_, a.box_)) return b;
    if (a.rects_.size() == 1 && b.rects_.size() == 1) {
      const RECT& p = a.box_;
      const RECT& q = b.box_;
      const LONG left = std::max(p.left, q.left), top = std::max(p.top, q.top);
      const LONG right = std::min(p.right, q.right), bottom = std::min(p.bottom, q.bottom);
      // This test must come before fromRect, which would swap inverted edges. For [0, 10) and [20,
      // 30), left is 20 and right is 10, and fromRect would turn that into [10, 20), which is in
      // neither.
      if (left >= right || top >= bottom) return Rgn();
      return fromRect(left, top, right, bottom);
    }
  }
  // Every top and bottom of both regions becomes a boundary; between two neighbouring boundaries
  // the spans of each region do not change, so one combineSpans call settles all those rows.
  std::vector<int> ys;
  for (const RECT& r : a.rects_) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
  for (const RECT& r : b.rects_) ys.insert(ys.end(), {static_cast<int>(r.top), static_cast<int>(r.bottom)});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Builder builder;
  size_t ia = 0, ib = 0;
  const std::vector<Span> none;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int y = ys[i];
    while (ia < a.rects_.size() && a.rects_[ia].bottom <= y) ++ia;
    while (ib < b.rects_.size() && b.rects_[ib].bottom <= y) ++ib;
    const bool inA = ia < a.rects_.size() && a.rects_[ia].top <= y;
    const bool inB = ib < b.rects_.size() && b.rects_[ib].top <= y;
    // Rows in neither region are passed over without telling the builder, which sees the gap
    // because the next top differs from its open band's bottom.
    if (!inA && !inB) continue;
    const std::vector<Span> sa = inA ? bandSpans(a.rects_, ia) : none;
    const std::vector<Span> sb = inB ? bandSpans(b.rects_, ib) : none;
    builder.addRows(y, ys[i + 1], combineSpans(sa, sb, mode));
  }
  return builder.finish();
}

void Rgn::Builder::addRows(int top, int bottom, const std::vector<Span>& spans) {
  if (top >= bottom) return;
  // Rows directly below the open band with the same spans only lengthen it. Rows 0, 1 and 2 with
  // the span [2, 8) end up as the one rectangle (2, 0, 8, 3).
  if (open_ && curBottom_ == top && cur_ == spans) {
    curBottom_ = bottom;
    return;
  }
  flush();
  // The open band was closed just before, so an empty row separates bands even when the spans
  // above and below it are equal.
  if (spans.empty()) return;
  cur_ = spans;
  curTop_ = top;
  curBottom_ = bottom;
  open_ = true;
}

void Rgn::Builder::flush() {
  if (!open_) return;
  for (const Span& s : cur_) rects_.push_back({s.left, curTop_, s.right, curBottom_});
  open_ = false;
  cur_.clear();
}

Rgn Rgn::Builder::finish() {
  // The last band is still open here and would be missing from the result without this flush.
  flush();
  Rgn r;
  r.rects_ = std::move(rects_);
  r.computeBox();
  rects_.clear();
  return r;
}

Rgn Rgn::fromPolygons(const POINT* points, const INT* counts, int polygons, int fillMode, const RECT* rows) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double minY = 1e18, maxY = -1e18;
  const POINT* p = points;
  for (int poly = 0; poly < polygons; ++poly) {
    const int n = counts[poly];
    for (int i = 0; i < n; ++i) {
      const POINT& a = p[i];
      // The modulo joins the last point to the first, so polygons need not be closed by the
      // caller.
      const POINT& b = p[(i + 1) % n];
      minY = std::min<double>(minY, a.y);
      maxY = std::max<double>(maxY, a.y);
      // Horizontal edges never cross a row's centre line. The others are stored from top to
      // bottom, with dir remembering the original direction for the winding count.
      if (a.y == b.y) continue;
      if (a.y < b.y) edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
      else edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
    }
    p += n;
  }
  Builder builder;
  if (edges.empty()) return builder.finish();
  int top = static_cast<int>(std::floor(minY));
  int bottom = static_cast<int>(std::ceil(maxY));
  if (rows) {
    top = std::max(top, static_cast<int>(rows->top));
    bottom = std::min(bottom, static_cast<int>(rows->bottom));
  }
  std::vector<std::pair<double, int>> xs;
  for (int y = top; y < bottom; ++y) {
    // Vertices have whole coordinates, so the centre line at y + 0.5 never passes through one, and
    // each crossing is counted once.
    const double cy = y + 0.5;
    xs.clear();
    for (const Edge& e : edges) {
      if (cy < e.y0 || cy >= e.y1) continue;
      // The crossing is interpolated along the edge. From (0, 0) to (4, 8), row 2 has cy = 2.5 and
      // x = 1.25; ceil(0.75) then makes pixel 1 the first one inside.
      xs.push_back({e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    }
    std::sort(xs.begin(), xs.end());
    std::vector<Span> spans;
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      winding += xs[i].second;
      // For two nested squares drawn in the same direction the winding runs 1, 2, 1, so WINDING
      // fills all three pieces, while ALTERNATE fills pieces 0 and 2 and leaves the hole.
      const bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Pixel x is inside when its centre x + 0.5 lies in [xa, xb).
      const int a = static_cast<int>(std::ceil(xs[i].first - 0.5));
      const int b = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
      if (a >= b) continue;
      if (!spans.empty() && spans.back().right >= a) spans.back().right = std::max(spans.back().right, b);
      else spans.push_back({a, b});
    }
    builder.addRow(y, spans);
  }
  return builder.finish();
}

Rgn Rgn::fromEllipse(int left, int top, int right, int bottom, const RECT* rows) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Builder builder;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
  if (a <= 0 || b <= 0) return builder.finish();
  const int y0 = rows ? std::max<int>(top, rows->top) : top;
  const int y1 = rows ? std::min<int>(bottom, rows->bottom) : bottom;
  for (int y = y0; y < y1; ++y) {
    // The row's centre is scaled to -1..1 of the half height, and the circle equation gives the
    // half width. For a 4 x 4 box, row 0 has dy = -0.75 and half about 1.32, giving [1, 3); row 1
    // gives [0, 4).
    const double dy = (y + 0.5 - cy) / b;
    const double t = 1.0 - dy * dy;
    if (t < 0) continue;
    const double half = a * std::sqrt(t);
    int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
    int x1 = static_cast<int>(std::ceil(cx + half - 0.5));
    // Keep at least the centre column on rows the ellipse crosses at all.
    if (x0 >= x1) {
      // Narrow tips can fall between two pixel centres. In the top row of a 2 x 20 ellipse half is
      // about 0.31, so both ends round to 1, and column 1 is taken.
      x0 = static_cast<int>(std::floor(cx - 0.5 + 0.5));
      x1 = x0 + 1;
    }
    builder.addRow(y, {{std::max(x0, left), std::min(x1, right)}});
  }
  return builder.finish();
}

Rgn Rgn::fromRoundRect(int left, int top, int right, int bottom, int ew, int eh, const RECT* rows) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Corner ellipses larger than the rectangle shrink to its size, so opposite corners can meet but
  // not overlap.
  ew = std::min(std::abs(ew), right - left);
  eh = std::min(std::abs(eh), bottom - top);
  if (ew < 2 || eh < 2) return fromRect(left, top, right, bottom);
  // The corners are quarters of an ellipse of ew x eh: a corner row is inset
  // by where that ellipse's row starts.
  const double a = ew / 2.0, b = eh / 2.0;
  auto rowStart = [&](int ey) {
    const double dy = (ey + 0.5 - b) / b;
    const double t = 1.0 - dy * dy;
    if (t < 0) return ew / 2;
    const double half = a * std::sqrt(t);
    return std::max(0, static_cast<int>(std::ceil(a - half - 0.5)));
  };
  Builder builder;
  const int y0 = rows ? std::max<int>(top, rows->top) : top;
  const int y1 = rows ? std::min<int>(bottom, rows->bottom) : bottom;
  for (int y = y0; y < y1; ++y) {
    int inset = 0;
    if (y - top < eh / 2) inset = rowStart(y - top);
    else if (bottom - 1 - y < eh / 2) inset = rowStart(eh - (bottom - y));
    if (left + inset < right - inset) builder.addRow(y, {{left + inset, right - inset}});
  }
  return builder.finish();
}

}  // namespace gdi
