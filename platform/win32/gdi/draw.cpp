// Lines, shapes, pixels and the rectangle painting calls. Shapes are turned
// into device-coordinate regions and painted once through the DC's binary
// raster operation, so XOR drawing of any shape is undone by drawing it again.
#include <algorithm>
#include <cstdlib>

#include "platform/win32/gdi/internal.h"
#include "platform/win32/gdi/page_journal.h"
#include "platform/win32/gdi/raster.h"

using namespace gdi;

namespace {

// The current pen turned into device terms for one drawing call. The defaults describe an
// invisible pen, so penInfo can return early and callers only have to test visible.
struct PenInfo {
  bool visible = false;
  int width = 1;  // device pixels
  int style = PS_SOLID;
  bool insideFrame = false;
  Paint paint;
  Paint gap;
  bool hasGap = false;
};

// Converts the selected pen for this DC. The width goes through the x scale and is at least 1, so
// a logical width of 0 still draws. A width above 1 pixel forces a solid style: a dashed pen 1
// unit wide at 3 pixels per unit becomes a solid 3-pixel pen. Code further on relies on this,
// since a style other than PS_SOLID implies a 1-pixel pen.
PenInfo penInfo(const Dc& dc, const Target& t) {
  PenInfo p;
  const Pen* pen = dc.s.pen.get();
  if (pen == nullptr || pen->lp.lopnStyle == PS_NULL) return p;
  p.visible = true;
  p.width = std::max(1, std::abs(lenToDpX(dc.s, pen->lp.lopnWidth.x)));
  p.style = p.width > 1 ? PS_SOLID : static_cast<int>(pen->lp.lopnStyle);
  // Taken from the pen itself, because the next step folds PS_INSIDEFRAME into PS_SOLID and the
  // placement rule would be lost.
  p.insideFrame = pen->lp.lopnStyle == PS_INSIDEFRAME;
  if (p.style == PS_INSIDEFRAME) p.style = PS_SOLID;
  const COLORREF c = penIsDcPen(*pen) ? dc.s.dcPenColor : pen->lp.lopnColor;
  p.paint = paintSolid(pixelOf(resolveColor(dc, c)), t.mono);
  // Only a styled pen in OPAQUE mode paints its gaps, with the background colour. In the other
  // case hasGap stays false and strokePolyline passes a null gap.
  if (p.style != PS_SOLID && dc.s.bkMode == OPAQUE) {
    p.gap = paintSolid(pixelOf(resolveColor(dc, dc.s.bkColor)), t.mono);
    p.hasGap = true;
  }
  return p;
}

// Draws a line through device points with the selected pen. The target must already be begun, and
// the caller ends it. An empty list returns early, which also keeps size() - 1 below from wrapping
// around.
void strokePolyline(Target& t, const Dc& dc, const std::vector<POINT>& pts, bool closed) {
  const PenInfo pen = penInfo(dc, t);
  if (!pen.visible || pts.empty()) return;
  if (pen.width <= 1) {
    // Lives outside the loop so that all segments are given the same variable; declared inside, it
    // would start from 0 again at each corner.
    int step = 0;
    // A closed line has one segment more than an open one. With 4 points, the closed form draws 4
    // segments and the modulo takes the last from point 3 back to point 0.
    const size_t segs = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < segs; ++i)
      thinLine(t, pts[i], pts[(i + 1) % pts.size()], pen.paint, pen.hasGap ? &pen.gap : nullptr, dc.s.rop2,
               pen.style, false, step);
    return;
  }
  // A wide line is built as one region and filled once, so overlapping joints are not combined
  // twice with the destination under an XOR raster operation.
  fillShape(t, widePolyline(pts.data(), static_cast<int>(pts.size()), pen.width, closed, &t.clip.box()), pen.paint,
            dc.s.rop2);
}

std::vector<POINT> toDevice(const DcState& s, const POINT* pts, int n) {
  std::vector<POINT> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = lpToDp(s, pts[i]);
  return out;
}

// Lays out points as metafile parameters: the count, then x and y pairs in natural order. Points
// (1,2) and (3,4) give 2, 1, 2, 3, 4.
std::vector<int> pointWords(const POINT* pts, int n) {
  std::vector<int> w;
  w.reserve(static_cast<size_t>(n) * 2 + 1);
  w.push_back(n);
  for (int i = 0; i < n; ++i) {
    w.push_back(pts[i].x);
    w.push_back(pts[i].y);
  }
  return w;
}

// Metafile parameters are 16-bit words, so each value keeps its low 16 bits; -1 is stored as
// 0xFFFF.
void recordInts(Dc& dc, WORD fn, const std::vector<int>& v) {
  std::vector<WORD> words(v.size());
  for (size_t i = 0; i < v.size(); ++i) words[i] = static_cast<WORD>(v[i]);
  metaRecordWords(dc, fn, words);
}

enum class Shape { Rect, Ellipse, RoundRect };

// Shared body of Rectangle, Ellipse and RoundRect. The interior and the outline are made as
// separate regions that do not overlap, so each pixel meets the raster operation once. ew and eh
// are the corner ellipse size and matter only for RoundRect.
BOOL drawShape(HDC hdc, Shape kind, int left, int top, int right, int bottom, int ew, int eh) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  if (dc->kind == DcKind::Metafile) {
    // Metafile records hold call parameters in reverse order, last argument first. The values stay
    // logical, because scaling belongs to playback.
    if (kind == Shape::Rect) metaRecord(*dc, META_RECTANGLE, {bottom, right, top, left});
    else if (kind == Shape::Ellipse) metaRecord(*dc, META_ELLIPSE, {bottom, right, top, left});
    else metaRecord(*dc, META_ROUNDRECT, {eh, ew, bottom, right, top, left});
    return TRUE;
  }
  Target t;
  if (!beginDrawVector(*dc, t)) return TRUE;
  const RECT d = rectToDp(dc->s, {left, top, right, bottom});
  const int dew = std::abs(lenToDpX(dc->s, ew)), deh = std::abs(lenToDpY(dc->s, eh));
  const PenInfo pen = penInfo(*dc, t);
  // Builds the shape inside r after moving each side in by shrink. If nothing is left it gives an
  // empty region: an 8-pixel wide box with a 5-pixel inside-frame pen would run from 5 to 3, so
  // the pen covers the whole shape. Corner sizes lose twice the shrink to follow the outer curve.
  auto make = [&](const RECT& r, int shrink) {
    const RECT q{r.left + shrink, r.top + shrink, r.right - shrink, r.bottom - shrink};
    if (q.left >= q.right || q.top >= q.bottom) return Rgn();
    switch (kind) {
      case Shape::Rect: return Rgn::fromRect(q);
      case Shape::Ellipse: return Rgn::fromEllipse(q.left, q.top, q.right, q.bottom, &t.clip.box());
      default:
        return Rgn::fromRoundRect(q.left, q.top, q.right, q.bottom, dew - 2 * shrink, deh - 2 * shrink,
                                  &t.clip.box());
    }
  };
  const Paint fill = paintFromBrush(*dc, dc->s.brush.get(), t.mono);
  if (!pen.visible) {
    // Without a pen the shape is one pixel smaller on the right and bottom.
    fillShape(t, make({d.left, d.top, d.right - 1, d.bottom - 1}, 0), fill, dc->s.rop2);
  } else {
    // The pen is centred on the outline; an inside-frame pen stays within it.
    const int w = pen.width;
    // Splits the pen width around the edge pixels. For a span 10 to 20 and width 3, out is 1 and
    // the outer box runs 9 to 21, so the pen covers pixels 9 to 11 and 18 to 20. For width 4 the
    // extra pixel falls on the right and bottom, giving 9 to 22.
    const int out = pen.insideFrame ? 0 : (w - 1) / 2;
    const RECT o2 = pen.insideFrame ? d : RECT{d.left - out, d.top - out, d.right + w / 2, d.bottom + w / 2};
    const Rgn outerRgn = make(o2, 0);
    const Rgn inner = make(o2, w);
    fillShape(t, inner, fill, dc->s.rop2);
    if (pen.style != PS_SOLID && kind == Shape::Rect) {
      // Styled cosmetic pens draw the outline as lines so the dashes show.
      std::vector<POINT> pts{{d.left, d.top}, {d.right - 1, d.top}, {d.right - 1, d.bottom - 1}, {d.left, d.bottom - 1}};
      strokePolyline(t, *dc, pts, true);
    } else {
      // The ring between the two regions is the outline. Taking the difference keeps the pen off
      // the pixels the brush has just filled.
      fillShape(t, Rgn::combine(outerRgn, inner, RGN_DIFF), pen.paint, dc->s.rop2);
    }
  }
  endDraw(t);
  return TRUE;
}

// Shared body of Polygon and PolyPolygon. All counts are checked before anything is recorded or
// drawn, so a bad entry leaves no partial result. points holds the polygons one after another.
BOOL drawPolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || points == nullptr || counts == nullptr || polygons <= 0) return FALSE;
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    total += counts[i];
  }
  if (dc->kind == DcKind::Metafile) {
    if (polygons == 1) {
      recordInts(*dc, META_POLYGON, pointWords(points, total));
    } else {
      // The record for several polygons starts with their number, followed by all counts and then
      // all points, so a reader knows the sizes before the coordinates.
      std::vector<int> w{polygons};
      for (int i = 0; i < polygons; ++i) w.push_back(counts[i]);
      for (int i = 0; i < total; ++i) {
        w.push_back(points[i].x);
        w.push_back(points[i].y);
      }
      recordInts(*dc, META_POLYPOLYGON, w);
    }
    return TRUE;
  }
  Target t;
  if (!beginDrawVector(*dc, t)) return TRUE;
  const std::vector<POINT> dev = toDevice(dc->s, points, total);
  // All polygons are filled as one region, so the fill mode decides overlaps and holes across
  // them. Outlines come afterwards and lie on top of the fill.
  fillShape(t, Rgn::fromPolygons(dev.data(), counts, polygons, dc->s.polyFillMode, &t.clip.box()),
            paintFromBrush(*dc, dc->s.brush.get(), t.mono), dc->s.rop2);
  size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    // Cuts one polygon out of the shared list. With counts 3 and 4, the second ring takes device
    // points 3 to 6.
    std::vector<POINT> ring(dev.begin() + static_cast<ptrdiff_t>(at), dev.begin() + static_cast<ptrdiff_t>(at + counts[i]));
    strokePolyline(t, *dc, ring, true);
    at += static_cast<size_t>(counts[i]);
  }
  endDraw(t);
  return TRUE;
}

// Brushes given as a system colour index + 1, as window classes do.
std::shared_ptr<Brush> brushOrSysColor(HBRUSH brush) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  // For example COLOR_WINDOW + 1 is 6, which selects system colour 5. Zero is not in the range and
  // goes to the ordinary handle lookup.
  if (v >= 1 && v <= 31) return find<Brush>(GetSysColorBrush(static_cast<int>(v - 1)));
  return find<Brush>(brush);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.curPos;
  if (dc->kind == DcKind::Metafile) metaRecord(*dc, META_MOVETO, {y, x});
  // The position is kept in logical units and converted when a line is drawn, so a mapping change
  // in between also moves the start of the next line.
  dc->s.curPos = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || pos == nullptr) return FALSE;
  *pos = dc->s.curPos;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  if (dc->kind == DcKind::Metafile) {
    metaRecord(*dc, META_LINETO, {y, x});
    dc->s.curPos = {x, y};
    return TRUE;
  }
  Target t;
  if (beginDrawVector(*dc, t)) {
    strokePolyline(t, *dc, {lpToDp(dc->s, dc->s.curPos), lpToDp(dc->s, {x, y})}, false);
    endDraw(t);
  }
  // The position advances even when beginDrawVector declined, so a following LineTo starts from
  // the right place.
  dc->s.curPos = {x, y};
  return TRUE;
}

// Neither uses nor changes the current position; PolylineTo adds that on top.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || points == nullptr || count < 2) return FALSE;
  if (dc->kind == DcKind::Metafile) {
    recordInts(*dc, META_POLYLINE, pointWords(points, count));
    return TRUE;
  }
  Target t;
  if (beginDrawVector(*dc, t)) {
    strokePolyline(t, *dc, toDevice(dc->s, points, count), false);
    endDraw(t);
  }
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  // The upper limit keeps the count plus the added start point within an int.
  if (!dc || points == nullptr || count == 0 || count > 0x7FFFFFF) return FALSE;
  std::vector<POINT> pts{dc->s.curPos};
  pts.insert(pts.end(), points, points + count);
  if (!Polyline(hdc, pts.data(), static_cast<int>(pts.size()))) return FALSE;
  // Moved only after Polyline succeeded. In a metafile the line is recorded as a plain polyline
  // that already includes the start point.
  dc->s.curPos = points[count - 1];
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  const INT n = count;
  return drawPolyPolygon(hdc, points, &n, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  return drawPolyPolygon(hdc, points, counts, polygons);
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) { return drawShape(hdc, Shape::Rect, l, t, r, b, 0, 0); }
BOOL Ellipse(HDC hdc, int l, int t, int r, int b) { return drawShape(hdc, Shape::Ellipse, l, t, r, b, 0, 0); }
BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  return drawShape(hdc, Shape::RoundRect, l, t, r, b, w, h);
}

// Returns the colour really stored, which on a monochrome target can differ from the one asked
// for. A point outside the clip gives CLR_INVALID, so SetPixelV reports FALSE for it. A metafile
// returns the requested colour, since nothing is drawn yet.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return CLR_INVALID;
  if (dc->kind == DcKind::Metafile) {
    metaRecord(*dc, META_SETPIXEL, {int(color & 0xFFFF), int(color >> 16), y, x});
    return color;
  }
  Target t;
  if (!beginDraw(*dc, t)) return CLR_INVALID;
  const POINT d = lpToDp(dc->s, {x, y});
  COLORREF result = CLR_INVALID;
  if (t.clip.contains(d.x, d.y)) {
    uint32_t px = pixelOf(resolveColor(*dc, color));
    if (t.mono) px = monoPixel(px);
    t.at(d.x, d.y) = px;
    result = colorOf(px);
  }
  endDraw(t);
  return result;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return CLR_INVALID;
  Target t;
  if (!beginRead(*dc, t)) return CLR_INVALID;
  const POINT d = lpToDp(dc->s, {x, y});
  // The clip test must come before the read, because it is what keeps the coordinates passed to
  // at() within the target.
  if (!t.clip.contains(d.x, d.y)) return CLR_INVALID;
  return colorOf(t.at(d.x, d.y));
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<Brush> b = brushOrSysColor(brush);
  if (!dc || !b || rect == nullptr) return FALSE;
  if (dc->kind == DcKind::Metafile) {
    // Recorded as a pattern fill with the brush selected for the moment.
    HGDIOBJ old = SelectObject(hdc, brush);
    // PatBlt takes a width and height, so the rectangle's edges are turned into sizes.
    PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
    if (old) SelectObject(hdc, old);
    return TRUE;
  }
  Target t;
  if (!beginDrawVector(*dc, t)) return TRUE;
  t.drawnKnown = true;  // fillShape notes what it fills
  // R2_COPYPEN is passed instead of the DC's own raster operation, so a fill is the same whatever
  // SetROP2 has chosen.
  fillShape(t, Rgn::fromRect(rectToDp(dc->s, *rect)), paintFromBrush(*dc, b.get(), t.mono), R2_COPYPEN);
  endDraw(t);
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<Brush> b = brushOrSysColor(brush);
  if (!dc || !b || rect == nullptr) return FALSE;
  Target t;
  if (!beginDrawVector(*dc, t)) return TRUE;
  const RECT d = rectToDp(dc->s, *rect);
  if (d.left < d.right && d.top < d.bottom) {
    // The border is one logical unit thick, but never thinner than one pixel when the scale
    // shrinks it away.
    const int w = std::max(1, std::abs(lenToDpX(dc->s, 1))), h = std::max(1, std::abs(lenToDpY(dc->s, 1)));
    const Rgn outer = Rgn::fromRect(d);
    const Rgn inner = Rgn::fromRect(d.left + w, d.top + h, d.right - w, d.bottom - h);
    // Without room for an interior the whole rectangle is the frame. With a 1-pixel border, a box
    // 2 pixels wide is filled completely and one 3 pixels wide keeps a 1-pixel hole.
    const Rgn frame = d.right - d.left > 2 * w && d.bottom - d.top > 2 * h ? Rgn::combine(outer, inner, RGN_DIFF) : outer;
    fillShape(t, frame, paintFromBrush(*dc, b.get(), t.mono), R2_COPYPEN);
  }
  endDraw(t);
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || rect == nullptr) return FALSE;
  Target t;
  if (!beginDraw(*dc, t)) return TRUE;
  t.drawnKnown = true;  // fillShape notes what it fills
  // R2_NOT flips the destination and ignores the paint, so the colour given here has no effect.
  // Inverting the same rectangle twice restores it.
  fillShape(t, Rgn::fromRect(rectToDp(dc->s, *rect)), paintSolid(0xFF000000u, false), R2_NOT);
  endDraw(t);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || rect == nullptr) return FALSE;
  Target t;
  if (!beginDraw(*dc, t)) return TRUE;
  // A dotted frame drawn by XOR, so a second call removes it.
  const RECT d = rectToDp(dc->s, *rect);
  if (d.left < d.right && d.top < d.bottom) {
    Rgn frame = Rgn::combine(Rgn::fromRect(d), Rgn::fromRect(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1),
                             RGN_DIFF);
    // The loop below writes pixels directly instead of going through fillShape, so the clip has to
    // be applied here.
    frame = Rgn::combine(frame, t.clip, RGN_AND);
    // Every second pixel is flipped, counted from the rectangle's own corner, so a second call
    // with the same rectangle hits the same pixels. The mask leaves the top byte alone.
    for (const RECT& r : frame.rects())
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (((x - d.left) + (y - d.top)) % 2 == 0) t.at(x, y) ^= 0x00FFFFFFu;
  }
  endDraw(t);
  return TRUE;
}
