// Bit-block transfers: PatBlt, BitBlt, StretchBlt and ScrollDC, and the
// common transfer routine that the DIB calls use too.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/win32/gdi/internal.h"
#include "platform/win32/gdi/raster.h"

namespace gdi {

void transfer(Target& t, const Dc& dest, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy, int sw,
              int sh, DWORD rop) {
  if (dw == 0 || dh == 0) return;
  // Mirroring: a negative size on one side only flips the image.
  bool flipX = false, flipY = false;
  if (dw < 0) {
    dx += dw + 1;
    dw = -dw;
    flipX = !flipX;
  }
  if (dh < 0) {
    dy += dh + 1;
    dh = -dh;
    flipY = !flipY;
  }
  if (src) {
    if (sw < 0) {
      sx += sw + 1;
      sw = -sw;
      flipX = !flipX;
    }
    if (sh < 0) {
      sy += sh + 1;
      sh = -sh;
      flipY = !flipY;
    }
    if (sw == 0 || sh == 0) return;
  }
  const Rgn area = Rgn::combine(Rgn::fromRect(dx, dy, dx + dw, dy + dh), t.clip, RGN_AND);
  if (area.empty()) return;
  const Paint pat = ropUsesPattern(rop) ? paintFromBrush(dest, dest.s.brush.get(), t.mono) : Paint{};
  const uint32_t fg = pixelOf(resolveColor(dest, dest.s.textColor));
  const uint32_t bg = pixelOf(resolveColor(dest, dest.s.bkColor));
  // When the source is the target itself, read from a copy so overlapping moves work.
  std::vector<uint32_t> copy;
  const uint32_t* sbits = nullptr;
  int sstride = 0;
  if (src) {
    sbits = src->bits;
    sstride = src->stride;
    if (src->owner != nullptr && src->owner == t.bits) {
      copy.assign(src->bits, src->bits + static_cast<size_t>(src->stride) * (src->height - 1) + src->width);
      sbits = copy.data();
    }
  }
  for (const RECT& r : area.rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      int ry = y - dy;
      if (flipY) ry = dh - 1 - ry;
      const int srcY = src ? sy + static_cast<int>(int64_t(ry) * sh / dh) + src->origin.y : 0;
      for (int x = r.left; x < r.right; ++x) {
        uint32_t s = 0xFF000000u;
        if (src) {
          int rx = x - dx;
          if (flipX) rx = dw - 1 - rx;
          const int srcX = sx + static_cast<int>(int64_t(rx) * sw / dw) + src->origin.x;
          if (srcX < 0 || srcY < src->top || srcX >= src->width || srcY >= src->top + src->height)
            continue;  // outside the source
          s = sbits[static_cast<size_t>(srcY - src->top) * sstride + srcX] | 0xFF000000u;
          if (src->mono && !t.mono) s = (s & 0xFFFFFF) ? bg : fg;
          else if (!src->mono && t.mono) s = s == (src->bkPixel | 0xFF000000u) ? 0xFFFFFFFFu : 0xFF000000u;
        }
        uint32_t p = 0xFF000000u;
        if (pat.kind != Paint::None && !pat.at(x, y, p)) p = 0xFF000000u;
        uint32_t& d = t.at(x, y);
        d = applyRop3(rop, p, s, d);
      }
    }
  }
}

}  // namespace gdi

using namespace gdi;

namespace {

bool sourceOf(Dc& dc, Target& st, Source& src) {
  if (!beginRead(dc, st)) return false;
  // The source may be read anywhere inside its surface.
  src.bits = st.bits;
  src.owner = st.bits;
  src.stride = st.stride;
  src.width = st.width;
  src.height = st.height;
  src.origin = st.origin;
  src.mono = st.mono;
  src.bkPixel = pixelOf(resolveColor(dc, dc.s.bkColor));
  return true;
}

void recordBlt(Dc& dc, WORD fn, std::initializer_list<int> v) { metaRecord(dc, fn, v); }

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || ropUsesSource(rop)) return FALSE;
  if (dc->kind == DcKind::Metafile) {
    recordBlt(*dc, META_PATBLT, {int(rop & 0xFFFF), int(rop >> 16), h, w, y, x});
    return TRUE;
  }
  Target t;
  if (!beginDraw(*dc, t)) return TRUE;
  const RECT d = rectToDp(dc->s, {x, y, x + w, y + h});
  transfer(t, *dc, d.left, d.top, d.right - d.left, d.bottom - d.top, nullptr, 0, 0, 0, 0, rop);
  endDraw(t);
  return TRUE;
}

BOOL StretchBlt(HDC hdest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, DWORD rop) {
  std::shared_ptr<Dc> dc = findDc(hdest);
  if (!dc) return FALSE;
  if (!ropUsesSource(rop)) return PatBlt(hdest, x, y, w, h, rop);
  std::shared_ptr<Dc> sdc = findDc(hsrc);
  if (!sdc) return FALSE;
  if (dc->kind == DcKind::Metafile) return FALSE;  // metafiles record bitmaps as DIBs only
  Target st;
  Source src;
  if (!sourceOf(*sdc, st, src)) return FALSE;
  // The source rectangle goes to device coordinates of the source DC.
  const int sx0 = lpToDpX(sdc->s, xs), sy0 = lpToDpY(sdc->s, ys);
  const int sx1 = lpToDpX(sdc->s, xs + ws), sy1 = lpToDpY(sdc->s, ys + hs);
  Target t;
  if (!beginDraw(*dc, t)) return TRUE;
  const int dx0 = lpToDpX(dc->s, x), dy0 = lpToDpY(dc->s, y);
  const int dx1 = lpToDpX(dc->s, x + w), dy1 = lpToDpY(dc->s, y + h);
  transfer(t, *dc, dx0, dy0, dx1 - dx0, dy1 - dy0, &src, sx0, sy0, sx1 - sx0, sy1 - sy0, rop);
  endDraw(t);
  return TRUE;
}

BOOL BitBlt(HDC hdest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, DWORD rop) {
  std::shared_ptr<Dc> dc = findDc(hdest);
  if (!dc) return FALSE;
  if (!ropUsesSource(rop)) return PatBlt(hdest, x, y, w, h, rop);
  std::shared_ptr<Dc> sdc = findDc(hsrc);
  if (!sdc) return FALSE;
  // Same size in device units on both sides (no stretching for a plain copy).
  const int dw = lenToDpX(dc->s, w), dh = lenToDpY(dc->s, h);
  const int sw = lenToDpX(sdc->s, w), sh = lenToDpY(sdc->s, h);
  if (dw == sw && dh == sh && dc->kind != DcKind::Metafile) {
    Target st;
    Source src;
    if (!sourceOf(*sdc, st, src)) return FALSE;
    Target t;
    if (!beginDraw(*dc, t)) return TRUE;
    transfer(t, *dc, lpToDpX(dc->s, x), lpToDpY(dc->s, y), dw, dh, &src, lpToDpX(sdc->s, xs), lpToDpY(sdc->s, ys),
             dw, dh, rop);
    endDraw(t);
    return TRUE;
  }
  return StretchBlt(hdest, x, y, w, h, hsrc, xs, ys, w, h, rop);
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  std::shared_ptr<RegionObj> upd = update ? find<RegionObj>(update) : nullptr;
  if (update && !upd) return FALSE;
  // Bits move only inside the clip rectangle; without one they stay inside
  // the scroll rectangle (so nothing outside the scrolled area is touched),
  // and with neither, inside everything the DC can draw on.
  const Rgn visible = effectiveClip(*dc);
  const int ddx = lenToDpX(dc->s, dx), ddy = lenToDpY(dc->s, dy);
  const Rgn scrollArea = scroll ? Rgn::fromRect(rectToDp(dc->s, *scroll)) : visible;
  Rgn destLimit = clip ? Rgn::fromRect(rectToDp(dc->s, *clip)) : scrollArea;
  if (clip == nullptr && scroll == nullptr) destLimit = visible;
  destLimit = Rgn::combine(destLimit, visible, RGN_AND);
  // Bits come only from the visible part of the scroll area.
  Rgn moved = Rgn::combine(scrollArea, visible, RGN_AND);
  moved.offset(ddx, ddy);
  moved = Rgn::combine(moved, destLimit, RGN_AND);
  Target t;
  if (beginDraw(*dc, t) && !moved.empty()) {
    // Keep a copy of just the source rows, then move each band's pixels.
    const RECT& mb = moved.box();
    const int srcTop = mb.top - ddy + t.origin.y, srcBottom = mb.bottom - ddy + t.origin.y;
    std::vector<uint32_t> copy(t.bits + static_cast<size_t>(srcTop) * t.stride,
                               t.bits + static_cast<size_t>(srcBottom - 1) * t.stride + t.width);
    for (const RECT& r : moved.rects())
      for (int y = r.top; y < r.bottom; ++y) {
        const uint32_t* from = copy.data() + static_cast<size_t>(y - ddy + t.origin.y - srcTop) * t.stride +
                               (r.left - ddx + t.origin.x);
        std::copy(from, from + (r.right - r.left), &t.at(r.left, y));
      }
    endDraw(t);
  }
  const Rgn uncovered = Rgn::combine(Rgn::combine(scrollArea, destLimit, RGN_AND), moved, RGN_DIFF);
  if (upd) upd->rgn = uncovered;
  if (updateRect) {
    const RECT& b = uncovered.box();
    RECT r{dpToLpX(dc->s, b.left), dpToLpY(dc->s, b.top), dpToLpX(dc->s, b.right), dpToLpY(dc->s, b.bottom)};
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    *updateRect = r;
  }
  return TRUE;
}
