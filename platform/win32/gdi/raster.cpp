// Targets, paints, raster operations and the line rasteriser.
#include "platform/win32/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/win32/gdi/page_journal.h"

namespace gdi {

namespace {

// The top byte of an opaque pixel. Raster operations work on all 32 bits, inverting included, so
// their results have this put back.
constexpr uint32_t kAlpha = 0xFF000000u;

// Builds the clip in the DC's coordinates, so the surface's bounds are shifted back by the origin:
// a 100 by 50 surface with origin (10, 20) gives (-10, -20) to (90, 30). Origin and size must be
// set before the call. The primitives rely on this clip to stay inside the pixels, as they make no
// bounds check of their own.
void prepareClip(Dc& dc, Target& t) {
  Rgn clip = Rgn::fromRect(-t.origin.x, -t.origin.y, t.width - t.origin.x, t.height - t.origin.y);
  if (dc.vis) clip = Rgn::combine(clip, *dc.vis, RGN_AND);
  if (dc.s.clip) clip = Rgn::combine(clip, *dc.s.clip, RGN_AND);
  t.clip = std::move(clip);
}

// Resets the whole target before pointing it at the DC's pixels, so anything the caller set on it
// earlier is lost. Fails when there is no surface, as with a printer DC between pages or a listed
// page whose pixels are not made yet.
bool locate(Dc& dc, Target& t) {
  t = Target{};
  t.dc = &dc;
  HostSurface* surface = nullptr;
  if (dc.kind == DcKind::Surface) {
    surface = dc.surface;
    t.origin = dc.origin;
  } else if (dc.kind == DcKind::Memory && dc.s.bitmap) {
    surface = dc.s.bitmap->surface;
    t.bitmap = dc.s.bitmap.get();
    t.mono = dc.s.bitmap->mono;
  }
  if (surface == nullptr) return false;
  t.bits = HostSurfaceBits(surface);
  t.stride = HostSurfaceStride(surface);
  t.width = HostSurfaceWidth(surface);
  t.height = HostSurfaceHeight(surface);
  if (t.bits == nullptr) return false;
  prepareClip(dc, t);
  return true;
}

// Cosmetic pen dash patterns, in pixels, alternating on and off.
const int* dashPattern(int style, int& count) {
  static const int kDash[] = {18, 6};
  static const int kDot[] = {3, 3};
  static const int kDashDot[] = {9, 6, 3, 6};
  static const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  static const int kAlternate[] = {1, 1};
  switch (style) {
    case PS_DASH: count = 2; return kDash;
    case PS_DOT: count = 2; return kDot;
    case PS_DASHDOT: count = 4; return kDashDot;
    case PS_DASHDOTDOT: count = 6; return kDashDotDot;
    case PS_ALTERNATE: count = 2; return kAlternate;
    default: count = 0; return nullptr;
  }
}

// Tells whether a step along the line falls on a dash, by taking the step modulo the pattern's
// length and walking its parts; even parts are on. For PS_DASHDOT (9, 6, 3, 6, length 24) step 16
// leaves 7 after the first part and 1 after the second, so it lies in the third part and is on. A
// style without a pattern is on throughout.
bool dashOn(int style, int step) {
  int count = 0;
  const int* pat = dashPattern(style, count);
  if (pat == nullptr) return true;
  int period = 0;
  for (int i = 0; i < count; ++i) period += pat[i];
  int pos = step % period;
  for (int i = 0; i < count; ++i) {
    if (pos < pat[i]) return (i % 2) == 0;
    pos -= pat[i];
  }
  return true;
}

}  // namespace

// Reports the changed area to the host surface once, when a writing target goes away. Without
// drawnKnown the whole clip box is reported; with it only the part covered by note(), so code that
// sets it must note whatever it paints. The box is moved from DC to surface coordinates by adding
// the origin.
Target::~Target() {
  if (!writing || dc == nullptr || dc->kind != DcKind::Surface || dc->printer || dc->surface == nullptr ||
      bits == nullptr)
    return;
  RECT box = clip.box();
  if (drawnKnown) {
    box.left = std::max(box.left, drawn.left);
    box.top = std::max(box.top, drawn.top);
    box.right = std::min(box.right, drawn.right);
    box.bottom = std::min(box.bottom, drawn.bottom);
  }
  if (box.right <= box.left || box.bottom <= box.top) return;
  HostSurfaceNoteChanged(dc->surface, box.left + origin.x, box.top + origin.y, box.right + origin.x,
                         box.bottom + origin.y);
}

void Target::note(const RECT& box) {
  RECT b = box;
  if (b.left > b.right) std::swap(b.left, b.right);
  if (b.top > b.bottom) std::swap(b.top, b.bottom);
  if (b.left == b.right || b.top == b.bottom) return;
  // An empty box is replaced rather than joined, since a union would stretch the area to wherever
  // the empty box lies.
  if (drawn.left == drawn.right || drawn.top == drawn.bottom) {
    drawn = b;
    return;
  }
  drawn.left = std::min(drawn.left, b.left);
  drawn.top = std::min(drawn.top, b.top);
  drawn.right = std::max(drawn.right, b.right);
  drawn.bottom = std::max(drawn.bottom, b.bottom);
}

bool beginDraw(Dc& dc, Target& t) {
  // A call that paints a printed page pixel by pixel: the page's list ends.
  if (dc.printer) printerMakePixels(dc, true);
  if (!locate(dc, t)) return false;
  t.writing = true;
  // Brings the surface up to date with the DIB section before drawing; endDraw() is the other half
  // and passes the result back.
  if (t.bitmap && t.bitmap->isDibSection) t.bitmap->pullFromDib();
  return true;
}

bool beginRead(Dc& dc, Target& t) {
  // Reading a printed page needs its pixels; what it holds stays listed.
  if (dc.printer) printerMakePixels(dc, false);
  if (!locate(dc, t)) return false;
  if (t.bitmap && t.bitmap->isDibSection) t.bitmap->pullFromDib();
  return true;
}

bool beginDrawVector(Dc& dc, Target& t) {
  PageJournal* journal = dc.printer ? printerJournal(dc) : nullptr;
  if (journal == nullptr) return beginDraw(dc, t);
  if (!locate(dc, t)) {
    // The page's pixels are not made yet: the primitives only list.
    t = Target{};
    t.dc = &dc;
    t.width = journal->width;
    t.height = journal->height;
    prepareClip(dc, t);
  }
  t.journal = journal;
  return true;
}

// After success the target is a fresh one from locate(), with new bits and clip and no journal, so
// a primitive may carry on painting pixels. What was listed so far is already played onto the page
// by then. Without a journal it only tells whether there are pixels to paint on.
bool journalGiveUp(Target& t) {
  if (t.journal == nullptr) return t.bits != nullptr;
  t.journal = nullptr;
  Dc& dc = *t.dc;
  printerMakePixels(dc, true);
  return locate(dc, t);
}

void paintJournal(Target& t, const PageJournal& journal) {
  // Items are played in the order they were added, because later ones cover earlier ones.
  for (const JournalItem& item : journal.items) {
    switch (item.kind) {
      case JournalItem::Fill:
        // No clipping is done here: the rectangles were cut to the clip when listed, so the target
        // must cover the same page area.
        for (const RECT& r : item.rects)
          for (int y = r.top; y < r.bottom; ++y) std::fill(&t.at(r.left, y), &t.at(r.left, y) + (r.right - r.left), item.color);
        break;
      case JournalItem::Glyphs:
        if (item.font) paintGlyphs(t, *item.font, item.clip, item.baseline, item.codes, item.x, item.color);
        break;
      case JournalItem::Image: {
        const int w = item.place.right - item.place.left;
        for (const RECT& r : item.clip.rects())
          for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
              // The index is relative to `place`, so the item's clip must lie within it. With
              // place at (100, 50) and 20 wide, the pixel at (105, 52) is number 2 * 20 + 5 = 45.
              const uint32_t p = item.pixels[size_t(y - item.place.top) * size_t(w) + size_t(x - item.place.left)];
              if (p >> 24) t.at(x, y) = p;
            }
        break;
      }
    }
  }
}

void endDraw(Target& t) {
  if (t.bitmap && t.bitmap->isDibSection) t.bitmap->pushToDib();
}

uint32_t monoPixel(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  // Nearest of black and white by brightness.
  return (r * 30 + g * 59 + b * 11) >= 12800 ? 0xFFFFFFFFu : kAlpha;
}

Paint paintSolid(uint32_t color, bool mono) {
  Paint p;
  p.kind = Paint::Solid;
  p.color = mono ? monoPixel(color) : color;
  return p;
}

// Colours are resolved against the DC now, so later changes to its text or background colour do
// not reach the paint. A pattern paint keeps a plain pointer to the brush, which must outlive it.
// A null brush, an empty pattern or an unhandled style leaves the paint's default kind.
Paint paintFromBrush(const Dc& dc, const Brush* brush, bool mono) {
  Paint p;
  if (brush == nullptr) return p;
  auto conv = [&](COLORREF c) {
    const uint32_t px = pixelOf(resolveColor(dc, c));
    return mono ? monoPixel(px) : px;
  };
  // The stock solid brush marked by this hatch value takes its colour from the DC rather than from
  // itself. Requiring `stock` keeps a program's own brush with the same value from being mistaken
  // for it.
  const bool isDcBrush = brush->stock && brush->lb.lbStyle == BS_SOLID && brush->lb.lbHatch == 0xDCB;
  p.org = dc.s.brushOrg;
  switch (brush->lb.lbStyle) {
    case BS_SOLID:
      p.kind = Paint::Solid;
      p.color = conv(isDcBrush ? dc.s.dcBrushColor : brush->lb.lbColor);
      break;
    case BS_HATCHED:
      p.kind = Paint::Hatch;
      p.hatch = static_cast<int>(brush->lb.lbHatch);
      p.color = conv(brush->lb.lbColor);
      p.bk = conv(dc.s.bkColor);
      p.bkTransparent = dc.s.bkMode == TRANSPARENT;
      break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
      if (brush->pattern.empty()) break;
      p.kind = Paint::Pattern;
      p.brush = brush;
      // Monochrome patterns paint 0-bits in the text colour and 1-bits in the background colour.
      p.fg = conv(dc.s.textColor);
      p.bk = conv(dc.s.bkColor);
      break;
    default:
      break;
  }
  return p;
}

// Answers false when the pixel is to be left alone, as between the lines of a hatch with a
// transparent background; `out` is then not set.
bool Paint::at(int x, int y, uint32_t& out) const {
  switch (kind) {
    case Solid:
      out = color;
      return true;
    case Hatch: {
      // The second modulo makes coordinates left of or above the brush origin wrap properly: for x
      // - org.x = -3 the remainder is -3, plus 8 gives 5. Without it the pattern would break at
      // the origin.
      const int hx = ((x - org.x) % 8 + 8) % 8, hy = ((y - org.y) % 8 + 8) % 8;
      bool on = false;
      switch (hatch) {
        case HS_HORIZONTAL: on = hy == 0; break;
        case HS_VERTICAL: on = hx == 0; break;
        case HS_FDIAGONAL: on = hx == hy; break;
        case HS_BDIAGONAL: on = hx + hy == 7; break;
        case HS_CROSS: on = hx == 0 || hy == 0; break;
        case HS_DIAGCROSS: on = hx == hy || hx + hy == 7; break;
        default: break;
      }
      if (on) {
        out = color;
        return true;
      }
      if (bkTransparent) return false;
      out = bk;
      return true;
    }
    case Pattern: {
      const int px = ((x - org.x) % brush->patW + brush->patW) % brush->patW;
      const int py = ((y - org.y) % brush->patH + brush->patH) % brush->patH;
      const uint32_t v = brush->pattern[static_cast<size_t>(py) * brush->patW + px];
      if (brush->patMono) out = (v & 0xFFFFFF) ? bk : fg;
      else out = v;
      return true;
    }
    default:
      return false;
  }
}

uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dst) {
  // Codes 1..16 are the truth table (code - 1) over pen (bit 1) and destination (bit 0).
  const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
  // Pen copy (13 - 1 = 0xC) and no-operation (11 - 1 = 0xA) return their operand untouched, top
  // byte included. The others are built bit by bit: R2_XORPEN is 7, so table 6 joins ~pen & dst
  // with pen & ~dst.
  if (table == 0xC) return pen;
  if (table == 0xA) return dst;
  uint32_t r = 0;
  if (table & 1) r |= ~pen & ~dst;
  if (table & 2) r |= ~pen & dst;
  if (table & 4) r |= pen & ~dst;
  if (table & 8) r |= pen & dst;
  return r | kAlpha;
}

uint32_t applyRop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst) {
  const unsigned table = (rop >> 16) & 0xFF;
  switch (table) {
    case 0xCC: return src;
    case 0xF0: return pat;
    case 0xAA: return dst;
    case 0x00: return kAlpha;
    case 0xFF: return 0xFFFFFFFFu;
    default: break;
  }
  uint32_t r = 0;
  // Each set bit i of the table adds one combination, where 4 stands for the pattern, 2 for the
  // source and 1 for the destination. Table 0x66 has bits 1, 2, 5 and 6, which together make
  // source XOR destination whatever the pattern is.
  for (int i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    r |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
  }
  return r | kAlpha;
}

bool ropUsesSource(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  // Compares the table's entries with the source bit set against those with it clear; if they
  // agree, the source cannot matter. 0xCC gives 0x33 against 0, so it is used; 0xF0 gives 0x30 on
  // both sides, so it is not.
  return ((t >> 2) & 0x33) != (t & 0x33);
}

bool ropUsesPattern(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  // The same test for the pattern, which selects the high or low half of the table: 0xF0 compares
  // 0xF with 0 and uses it, 0xCC compares 0xC with 0xC and does not.
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}

void fillShape(Target& t, const Rgn& shape, const Paint& paint, int rop2) {
  if (paint.kind == Paint::None || rop2 == R2_NOP) return;
  const Rgn area = Rgn::combine(shape, t.clip, RGN_AND);
  if (!area.empty()) t.note(area.box());
  const bool plainCopy = paint.kind == Paint::Solid && rop2 == R2_COPYPEN;
  // The list may have been ended through another call on the DC since this target was set up, so
  // it is checked again before adding.
  if (t.journal && !t.journal->usable && !journalGiveUp(t)) return;
  if (t.journal) {
    if (plainCopy) {
      if (!area.empty()) {
        JournalItem item;
        item.color = paint.color;
        item.rects = area.rects();
        t.journal->items.push_back(std::move(item));
      }
      // When the pixels exist too, painting goes on below, so that page and list keep showing the
      // same thing.
      if (t.bits == nullptr) return;
    } else if (!journalGiveUp(t)) {
      return;
    }
  }
  for (const RECT& r : area.rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = &t.at(r.left, y);
      if (plainCopy) {
        std::fill(row, row + (r.right - r.left), paint.color);
        continue;
      }
      for (int x = r.left; x < r.right; ++x, ++row) {
        uint32_t c;
        if (!paint.at(x, y, c)) continue;
        *row = applyRop2(rop2, c, *row);
      }
    }
  }
}

namespace {

// Cuts a line that reaches far outside the clip box down to the part near
// it (Liang-Barsky), so that absurd coordinates cost nothing. Lines of
// ordinary length are left alone, keeping their exact pixels.
bool shortenLine(const RECT& box, POINT& a, POINT& b, bool& last) {
  constexpr int64_t kFarLine = 1 << 15;
  // Taken in 64 bits, since the difference of two 32-bit coordinates can overflow.
  const int64_t span = std::max(std::llabs(int64_t(b.x) - a.x), std::llabs(int64_t(b.y) - a.y));
  if (span <= kFarLine) return true;
  const double x0 = a.x, y0 = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  // Distances to the left, right, top and bottom edges, widened slightly around the box. For a box
  // from 0 to 100 across, a level line from x = -100000 to 100000 is cut to run from -2 to 101.
  const double q[4] = {x0 - (box.left - 2), (box.right + 1) - x0, y0 - (box.top - 2), (box.bottom + 1) - y0};
  for (int i = 0; i < 4; ++i) {
    // The line is parallel to this edge: it is either wholly outside, or the edge sets no limit.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (t0 > t1) return false;
  const POINT na{LONG(std::lround(x0 + t0 * dx)), LONG(std::lround(y0 + t0 * dy))};
  const POINT nb{LONG(std::lround(x0 + t1 * dx)), LONG(std::lround(y0 + t1 * dy))};
  if (t1 < 1) last = true;  // the real end lies beyond the box
  a = na;
  b = nb;
  return true;
}

}  // namespace

// Draws a one-pixel line, listing it, painting it or both. `styleStep` is carried in and out so
// that dashes continue over joined lines. A null `gap` leaves the pixels between dashes alone.
void thinLine(Target& t, POINT a, POINT b, const Paint& paint, const Paint* gap, int rop2, int style, bool last,
              int& styleStep) {
  if (!shortenLine(t.clip.box(), a, b, last)) return;
  // Bresenham from a towards b; Win32 lines leave out their last point.
  int x = a.x, y = a.y;
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  // One step per pixel along the longer axis. (0, 0) to (5, 2) takes five steps and paints (0, 0),
  // (1, 0), (2, 1), (3, 1), (4, 2); a line of no length paints nothing unless `last` is set.
  const int steps = std::max(dx, dy) + (last ? 1 : 0);
  int err = (dx > dy ? dx : -dy) / 2;
  if (t.journal && !t.journal->usable && !journalGiveUp(t)) return;
  if (t.journal) {
    const bool solid = paint.kind == Paint::Solid && (gap == nullptr || gap->kind == Paint::Solid);
    if (!solid || rop2 != R2_COPYPEN) {
      if (!journalGiveUp(t)) return;
    } else {
      // The same pixels as below, gathered into runs along each row: one
      // list of runs for the pen's colour and one for the gaps' colour.
      std::vector<RECT> runs[2];
      // Works on copies, because the pixel loop below may have to walk the same line again from
      // its start and with the same dash phase.
      int step = styleStep, px = x, py = y, e = err;
      for (int i = 0; i < steps; ++i) {
        const bool on = dashOn(style, step++);
        if ((on || gap) && t.clip.contains(px, py)) {
          std::vector<RECT>& v = runs[on ? 0 : 1];
          // Extends the last run to the right or to the left, depending on the line's direction: x
          // = 10, 9, 8 on one row become a single rectangle from 8 to 11.
          if (!v.empty() && v.back().top == py && v.back().right == px) v.back().right = px + 1;
          else if (!v.empty() && v.back().top == py && v.back().left == px + 1) v.back().left = px;
          else v.push_back(RECT{px, py, px + 1, py + 1});
        }
        const int e2 = e;
        if (e2 > -dx) {
          e -= dy;
          px += sx;
        }
        if (e2 < dy) {
          e += dx;
          py += sy;
        }
      }
      for (int k = 0; k < 2; ++k) {
        if (runs[k].empty()) continue;
        JournalItem item;
        // Runs of the second kind were gathered only when `gap` is set, so the pointer is valid
        // here.
        item.color = k == 0 ? paint.color : gap->color;
        item.rects = std::move(runs[k]);
        t.journal->items.push_back(std::move(item));
      }
      if (t.bits == nullptr) {
        // The pixel loop that normally advances the caller's dash position is skipped, so it is
        // done here.
        styleStep = step;
        return;
      }
    }
  }
  for (int i = 0; i < steps; ++i) {
    const bool on = dashOn(style, styleStep++);
    const Paint* p = on ? &paint : gap;
    uint32_t c;
    if (p && t.clip.contains(x, y) && p->at(x, y, c)) {
      uint32_t& d = t.at(x, y);
      d = applyRop2(rop2, c, d);
    }
    // Both tests use the error from before this step, so a single step can move along both axes.
    const int e2 = err;
    if (e2 > -dx) {
      err -= dy;
      x += sx;
    }
    if (e2 < dy) {
      err += dx;
      y += sy;
    }
  }
}

// Builds the outline as a union of a disc at each point and a quad along each segment, which gives
// round joins and ends. An open line of one point is just a disc.
Rgn widePolyline(const POINT* pts, int n, int width, bool closed, const RECT* rows) {
  Rgn out;
  if (n <= 0 || width <= 0) return out;
  const double h = width / 2.0;
  auto disc = [&](POINT p) {
    // Rounding the left and top edges keeps the disc exactly `width` across: at 10, width 4 covers
    // 8 up to 12 and width 5 covers 8 up to 13, right edge excluded.
    const int l = static_cast<int>(std::floor(p.x - h + 0.5)), tp = static_cast<int>(std::floor(p.y - h + 0.5));
    return Rgn::fromEllipse(l, tp, l + width, tp + width, rows);
  };
  const int segs = closed ? n : n - 1;
  out = disc(pts[0]);
  for (int i = 0; i < segs; ++i) {
    const POINT a = pts[i], b = pts[(i + 1) % n];
    const double len = std::hypot(double(b.x - a.x), double(b.y - a.y));
    // Repeated points have no direction, and dividing by the zero length must be avoided; their
    // disc is still added.
    if (len > 0) {
      const double nx = -(b.y - a.y) / len * h, ny = (b.x - a.x) / len * h;
      // Work at pixel centres: shift by half a pixel so the quad straddles the line.
      POINT q[4] = {{LONG(std::lround(a.x + nx + 0.5)), LONG(std::lround(a.y + ny + 0.5))},
                    {LONG(std::lround(b.x + nx + 0.5)), LONG(std::lround(b.y + ny + 0.5))},
                    {LONG(std::lround(b.x - nx + 0.5)), LONG(std::lround(b.y - ny + 0.5))},
                    {LONG(std::lround(a.x - nx + 0.5)), LONG(std::lround(a.y - ny + 0.5))}};
      const INT four = 4;
      out = Rgn::combine(out, Rgn::fromPolygons(q, &four, 1, WINDING, rows), RGN_OR);
    }
    out = Rgn::combine(out, disc(b), RGN_OR);
  }
  return out;
}

}  // namespace gdi
