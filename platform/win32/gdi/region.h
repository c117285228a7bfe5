// Regions as y-x banded rectangle lists: rows of equal spans form a band,
// bands are sorted from top to bottom and rectangles within a band from left
// to right, never touching. Pure code; the region objects of the API, the
// clip regions of device contexts and the rasteriser of filled shapes all
// use it.
#pragma once

#include <utility>
#include <vector>

#include "platform/win32/gdi/gdi_types.h"

namespace gdi {

struct Span {
  int left;
  int right;
  bool operator==(const Span& o) const { return left == o.left && right == o.right; }
};

class Rgn {
 public:
  Rgn() = default;
  static Rgn fromRect(int left, int top, int right, int bottom);
  static Rgn fromRect(const RECT& r) { return fromRect(r.left, r.top, r.right, r.bottom); }
  // Filled polygons with the fill rule (ALTERNATE or WINDING) sampled at pixel
  // centres, so right and bottom edges are excluded.
  // `rows`, when given, limits the rows built to [rows->top, rows->bottom):
  // drawing passes its clip box so that huge shapes cost only what shows.
  static Rgn fromPolygons(const POINT* points, const INT* counts, int polygons, int fillMode,
                          const RECT* rows = nullptr);
  // The ellipse inscribed in [left, right) x [top, bottom), sampled at pixel centres.
  static Rgn fromEllipse(int left, int top, int right, int bottom, const RECT* rows = nullptr);
  static Rgn fromRoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH,
                           const RECT* rows = nullptr);
  static Rgn combine(const Rgn& a, const Rgn& b, int mode);

  bool empty() const { return rects_.empty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int complexity() const;
  const RECT& box() const { return box_; }
  const std::vector<RECT>& rects() const { return rects_; }
  bool contains(int x, int y) const;
  bool intersects(const RECT& r) const;
  void offset(int dx, int dy);
  bool operator==(const Rgn& o) const;
  // Calls f(left, right) for each piece of row y within [x0, x1) inside the region.
  template <class F>
  void forSpans(int y, int x0, int x1, F&& f) const {
    if (y < box_.top || y >= box_.bottom || x1 <= box_.left || x0 >= box_.right) return;
    const size_t i = rects_.size() == 1 ? 0 : bandAt(y);  // one rectangle: its box holds y
    for (size_t k = i; k < rects_.size() && rects_[k].top == rects_[i].top; ++k) {
      const RECT& r = rects_[k];
      if (r.left >= x1) break;
      const int a = r.left > x0 ? r.left : x0;
      const int b = r.right < x1 ? r.right : x1;
      if (a < b) f(a, b);
    }
  }

  // Building from rows from the top down (each row's spans sorted, disjoint).
  class Builder {
   public:
    void addRow(int y, const std::vector<Span>& spans) { addRows(y, y + 1, spans); }
    void addRows(int top, int bottom, const std::vector<Span>& spans);
    Rgn finish();

   private:
    void flush();
    std::vector<RECT> rects_;
    std::vector<Span> cur_;
    int curTop_ = 0;
    int curBottom_ = 0;
    bool open_ = false;
  };

 private:
  size_t bandAt(int y) const;  // index of the first rect of the band holding y (or after it)
  void computeBox();
  std::vector<RECT> rects_;
  RECT box_{0, 0, 0, 0};
};

// Merges sorted, disjoint span lists with a region operation.
std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode);

}  // namespace gdi
