// The region calls: region objects and the calls that paint them.
#include <algorithm>
#include <cstring>

#include "platform/win32/gdi/internal.h"
#include "platform/win32/gdi/page_journal.h"
#include "platform/win32/gdi/raster.h"

using namespace gdi;

namespace {

// Each creating call ends here, so an empty shape still becomes a region object of its own rather
// than a failure.
HRGN newRegion(Rgn rgn) {
  auto r = std::make_shared<RegionObj>();
  r->rgn = std::move(rgn);
  return static_cast<HRGN>(addObject(r));
}

// A region given in logical coordinates of a DC, moved to device coordinates.
// Regions are device-based in the API, but painting calls take them in
// logical units; only translation and scaling are applied.
Rgn toDevice(const DcState& s, const Rgn& r) {
  if (s.mapMode == MM_TEXT) {
    Rgn out = r;
    // Without scaling the whole region moves as one: a viewport origin of 10 and a window origin
    // of 3 shift it by 7.
    out.offset(s.vpOrg.x - s.winOrg.x, s.vpOrg.y - s.winOrg.y);
    return out;
  }
  Rgn out;
  // Scaling may make rectangles touch, overlap or vanish, so the banded form is rebuilt by a union
  // instead of editing the list in place.
  for (const RECT& q : r.rects()) out = Rgn::combine(out, Rgn::fromRect(rectToDp(s, q)), RGN_OR);
  return out;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) { return newRegion(Rgn::fromRect(left, top, right, bottom)); }

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (r == nullptr) return nullptr;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return newRegion(Rgn::fromEllipse(left, top, right, bottom));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  if (r == nullptr) return nullptr;
  return CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  return newRegion(Rgn::fromRoundRect(left, top, right, bottom, w, h));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (points == nullptr || count < 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  const INT n = count;
  // Fewer than three points enclose no area and give an empty region, not a null handle.
  return newRegion(count >= 3 ? Rgn::fromPolygons(points, &n, 1, fillMode) : Rgn());
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
  if (points == nullptr || counts == nullptr || polygons < 0 || (fillMode != ALTERNATE && fillMode != WINDING))
    return nullptr;
  // Counts are checked before building because fromPolygons advances its point pointer by each of
  // them; a negative one would move it backwards. A count of zero is allowed and adds no edges.
  for (int i = 0; i < polygons; ++i)
    if (counts[i] < 0) return nullptr;
  return newRegion(Rgn::fromPolygons(points, counts, polygons, fillMode));
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  if (!r) return FALSE;
  // The object keeps its handle and only its contents are replaced.
  r->rgn = Rgn::fromRect(left, top, right, bottom);
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  std::shared_ptr<RegionObj> d = find<RegionObj>(dest);
  std::shared_ptr<RegionObj> a = find<RegionObj>(src1);
  if (!d || !a || mode < RGN_MIN || mode > RGN_MAX) return ERROR;
  // Copying is settled before src2 is looked up, so that handle may be null or invalid in this
  // mode.
  if (mode == RGN_COPY) {
    d->rgn = a->rgn;
    return d->rgn.complexity();
  }
  std::shared_ptr<RegionObj> b = find<RegionObj>(src2);
  if (!b) return ERROR;
  d->rgn = Rgn::combine(a->rgn, b->rgn, mode);  // sources may be the destination itself
  return d->rgn.complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  if (!r) return ERROR;
  r->rgn.offset(dx, dy);
  return r->rgn.complexity();
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  // An empty region is no error: it yields an all-zero box and NULLREGION, which differs from
  // ERROR.
  if (!r || rect == nullptr) return ERROR;
  *rect = r->rgn.box();
  return r->rgn.complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  return r && r->rgn.contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  if (!r || rect == nullptr) return FALSE;
  RECT q = *rect;
  // The copy is put in order first, since intersects answers false for inverted rectangles. One
  // with no width or height still meets nothing.
  if (q.left > q.right) std::swap(q.left, q.right);
  if (q.top > q.bottom) std::swap(q.top, q.bottom);
  return r->rgn.intersects(q) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  std::shared_ptr<RegionObj> ra = find<RegionObj>(a);
  std::shared_ptr<RegionObj> rb = find<RegionObj>(b);
  if (!ra || !rb) return ERROR;
  return ra->rgn == rb->rgn ? TRUE : FALSE;
}

DWORD GetRegionData(HRGN rgn, DWORD size, LPRGNDATA data) {
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  if (!r) return 0;
  const std::vector<RECT>& rects = r->rgn.rects();
  // The size covers the header and the rectangles: with a 32-byte header and 16-byte RECTs, two
  // rectangles need 64 bytes. A null buffer asks for this number; a buffer that is too small gets
  // 0 and is left untouched.
  const DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (data == nullptr) return need;
  if (size < need) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = r->rgn.box();
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return need;
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data) {
  // Transforms are not supported: a non-null xform fails, even an identity one.
  if (xform != nullptr || data == nullptr || size < sizeof(RGNDATAHEADER)) return nullptr;
  if (data->rdh.iType != RDH_RECTANGLES || data->rdh.dwSize < sizeof(RGNDATAHEADER)) return nullptr;
  // The sum is done in 64 bits because a 32-bit product could wrap: 0x10000000 rectangles of 16
  // bytes would come out as 0 and pass the size test.
  const uint64_t need = uint64_t(data->rdh.dwSize) + uint64_t(data->rdh.nCount) * sizeof(RECT);
  if (need > size) return nullptr;
  Rgn out;
  // The rectangles start after the header size the caller states, so a longer header is skipped
  // correctly. Copying each one out with memcpy avoids relying on the alignment this leaves.
  const char* p = reinterpret_cast<const char*>(data) + data->rdh.dwSize;
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    RECT q;
    std::memcpy(&q, p + i * sizeof(RECT), sizeof(RECT));
    // The union accepts rectangles in any order, overlapping or inverted, and restores the banding
    // that the other region code depends on.
    out = Rgn::combine(out, Rgn::fromRect(q), RGN_OR);
  }
  return newRegion(std::move(out));
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  std::shared_ptr<Brush> b = find<Brush>(brush);
  if (!dc || !r || !b) return FALSE;
  Target t;
  // A DC that cannot be drawn on counts as success, except a metafile DC, for which the call
  // reports failure.
  if (!beginDrawVector(*dc, t)) return dc->kind != DcKind::Metafile;
  t.drawnKnown = true;  // fillShape notes what it fills
  // The given brush replaces the destination whatever the DC's raster operation is; PaintRgn
  // instead takes both the brush and the operation from the DC.
  fillShape(t, toDevice(dc->s, r->rgn), paintFromBrush(*dc, b.get(), t.mono), R2_COPYPEN);
  endDraw(t);
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  if (!dc || !r) return FALSE;
  Target t;
  if (!beginDrawVector(*dc, t)) return TRUE;
  t.drawnKnown = true;  // fillShape notes what it fills
  fillShape(t, toDevice(dc->s, r->rgn), paintFromBrush(*dc, dc->s.brush.get(), t.mono), dc->s.rop2);
  endDraw(t);
  return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  if (!dc || !r) return FALSE;
  Target t;
  if (!beginDraw(*dc, t)) return TRUE;
  t.drawnKnown = true;  // fillShape notes what it fills
  // R2_NOT inverts the destination and ignores the paint, so the black colour is only a filler.
  // Inverting the same region twice restores the pixels.
  fillShape(t, toDevice(dc->s, r->rgn), paintSolid(0xFF000000u, false), R2_NOT);
  endDraw(t);
  return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  std::shared_ptr<Brush> b = find<Brush>(brush);
  if (!dc || !r || !b || width < 0 || height < 0) return FALSE;
  Target t;
  if (!beginDrawVector(*dc, t)) return TRUE;
  const Rgn shape = toDevice(dc->s, r->rgn);
  // A mapping mode can flip an axis and make a converted length negative; only its size matters
  // for the frame.
  const int w = std::abs(lenToDpX(dc->s, width)), h = std::abs(lenToDpY(dc->s, height));
  // The frame is the region minus the region eroded by (w, h): a point stays
  // when the region holds every point within w horizontally and h vertically.
  // Eroding by one pixel at a time keeps narrow gaps exact.
  Rgn eroded = shape;
  for (int step = 0; step < std::max(w, h); ++step) {
    // Each axis erodes until its own width is used up: with w = 3 and h = 1 the first step shrinks
    // both ways, the next two only horizontally.
    const int dx = step < w ? 1 : 0, dy = step < h ? 1 : 0;
    Rgn next = eroded;
    for (const POINT d : {POINT{-dx, 0}, POINT{dx, 0}, POINT{0, -dy}, POINT{0, dy}, POINT{-dx, -dy},
                          POINT{dx, -dy}, POINT{-dx, dy}, POINT{dx, dy}}) {
      // Each shifted copy is taken from the region as it was at the start of the step, not from
      // `next`; otherwise one step would eat away more than one pixel.
      Rgn moved = eroded;
      moved.offset(d.x, d.y);
      next = Rgn::combine(next, moved, RGN_AND);
    }
    eroded = std::move(next);
  }
  // A 10 x 10 square with w = h = 2 erodes to the inner 6 x 6, leaving a ring two pixels wide.
  // When both are 0 nothing is eroded, the difference is empty and nothing is painted.
  fillShape(t, Rgn::combine(shape, eroded, RGN_DIFF), paintFromBrush(*dc, b.get(), t.mono), R2_COPYPEN);
  endDraw(t);
  return TRUE;
}
