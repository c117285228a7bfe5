// Bit-block transfers: PatBlt, BitBlt, StretchBlt and ScrollDC, and the
// common transfer routine that the DIB calls use too. A plain same-size copy
// between like surfaces (the text engine's offscreen bands reaching the
// screen, SetDIBitsToDevice) goes row by row; everything else goes pixel by
// pixel through the general routine.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/win32/gdi/internal.h"
#include "platform/win32/gdi/page_journal.h"
#include "platform/win32/gdi/raster.h"

namespace gdi {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// Truth tables (the high word of a ternary raster operation) that read the source only.
constexpr unsigned kTableSrcCopy = 0xCC;
constexpr unsigned kTableNotSrcCopy = 0x33;

// One row of a direct transfer: pixels leave opaque, as the general routine
// leaves them, so both paths give identical bits.
void copyRow(uint32_t* d, const uint32_t* s, int n, bool invert) {
  if (invert)
    for (int i = 0; i < n; ++i) d[i] = ~s[i] | kOpaque;
  else
    for (int i = 0; i < n; ++i) d[i] = s[i] | kOpaque;
}

int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

bool transferDirect(Target& t, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy, int sw, int sh,
                    DWORD rop) {
  if (src == nullptr || dw <= 0 || dh <= 0 || sw != dw || sh != dh || src->mono != t.mono) return false;
  const unsigned table = (rop >> 16) & 0xFF;
  if (table != kTableSrcCopy && table != kTableNotSrcCopy) return false;
  const bool sameSurface = src->owner != nullptr && src->owner == t.bits;
  // A move inside one surface is ordered by rows below; that needs both views
  // of the surface to agree on its rows.
  if (sameSurface && (src->bits != t.bits || src->stride != t.stride)) return false;
  const bool invert = table == kTableNotSrcCopy;
  // Device pixel (x, y) reads source column x + offX of row y + offY of src->bits.
  const int64_t offX = int64_t(sx) + src->origin.x - dx;
  const int64_t offY = int64_t(sy) + src->origin.y - dy - src->top;
  // Pixels whose source lies outside the source are left alone, as the
  // general routine leaves them: cut the rectangle to what the source covers.
  const RECT reach{clampToInt(std::max<int64_t>(dx, -offX)), clampToInt(std::max<int64_t>(dy, -offY)),
                   clampToInt(std::min<int64_t>(int64_t(dx) + dw, src->width - offX)),
                   clampToInt(std::min<int64_t>(int64_t(dy) + dh, src->height - offY))};
  if (reach.left >= reach.right || reach.top >= reach.bottom) return true;
  const Rgn area = Rgn::combine(Rgn::fromRect(reach), t.clip, RGN_AND);
  if (area.empty()) return true;
  auto sourceAt = [&](int x, int y) {
    return src->bits + static_cast<size_t>(y + offY) * src->stride + static_cast<size_t>(x + offX);
  };
  if (!sameSurface) {
    for (const RECT& r : area.rects())
      for (int y = r.top; y < r.bottom; ++y) copyRow(&t.at(r.left, y), sourceAt(r.left, y), r.right - r.left, invert);
    return true;
  }
  // A move (ScrollDC-style) inside one surface: rows go downwards when the
  // bits come from the same row or below, upwards when they come from above,
  // so no source row is overwritten before it is read. Within a row, the
  // source pixels are taken into a scratch row first, since one span may
  // read what another span of the same row writes.
  const RECT& box = area.box();
  std::vector<uint32_t> scratch;
  std::vector<std::pair<int, int>> spans;
  auto moveRow = [&](int y) {
    spans.clear();
    area.forSpans(y, box.left, box.right, [&](int a, int b) { spans.emplace_back(a, b); });
    if (spans.empty()) return;
    const int lo = spans.front().first, hi = spans.back().second;
    scratch.assign(sourceAt(lo, y), sourceAt(hi, y));
    for (const auto& [a, b] : spans) copyRow(&t.at(a, y), scratch.data() + (a - lo), b - a, invert);
  };
  if (offY >= t.origin.y)
    for (int y = box.top; y < box.bottom; ++y) moveRow(y);
  else
    for (int y = box.bottom - 1; y >= box.top; --y) moveRow(y);
  return true;
}

namespace {

// Adds a transfer to a printed page's list: a plain copy of a source as a
// picture of the pixels it puts down, a solid brush, white or black as a
// fill. False when the transfer cannot be listed (it reads the page, or
// paints a pattern).
bool listTransfer(Target& t, const Dc& dest, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy, int sw,
                  int sh, DWORD rop) {
  if (!t.journal->usable) return false;
  if (dw == 0 || dh == 0) return true;
  RECT d{dx, dy, dx + dw, dy + dh};
  if (dw < 0) d = RECT{dx + dw + 1, d.top, dx + 1, d.bottom};
  if (dh < 0) d = RECT{d.left, dy + dh + 1, d.right, dy + 1};
  const Rgn area = Rgn::combine(Rgn::fromRect(d), t.clip, RGN_AND);
  if (src == nullptr) {
    uint32_t color;
    if (rop == WHITENESS) {
      color = 0xFFFFFFFFu;
    } else if (rop == BLACKNESS) {
      color = 0xFF000000u;
    } else if (rop == PATCOPY) {
      const Paint pat = paintFromBrush(dest, dest.s.brush.get(), false);
      if (pat.kind != Paint::Solid) return false;
      color = pat.color;
    } else {
      return false;
    }
    if (area.empty()) return true;
    JournalItem item;
    item.color = color;
    item.rects = area.rects();
    t.journal->items.push_back(std::move(item));
    return true;
  }
  if (rop != SRCCOPY || (t.bits != nullptr && src->owner == t.bits)) return false;
  if (area.empty()) return true;
  const RECT box = area.box();
  const int64_t w = box.right - box.left, h = box.bottom - box.top;
  if (w * h > (int64_t(1) << 24)) return false;
  // The copy made onto a blank block the size of what shows; a pixel the
  // source does not reach stays blank and leaves the page as it is.
  JournalItem item;
  item.kind = JournalItem::Image;
  item.pixels.assign(size_t(w * h), 0);
  Target block;
  block.dc = t.dc;
  block.bits = item.pixels.data();
  block.stride = int(w);
  block.width = int(w);
  block.height = int(h);
  block.origin = POINT{-box.left, -box.top};
  block.clip = area;
  transferGeneral(block, dest, dx, dy, dw, dh, src, sx, sy, sw, sh, rop);
  item.place = box;
  item.clip = area;
  t.journal->items.push_back(std::move(item));
  return true;
}

}  // namespace

void transfer(Target& t, const Dc& dest, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy, int sw,
              int sh, DWORD rop) {
  t.note(RECT{dx, dy, dx + dw, dy + dh});
  if (t.journal) {
    if (!listTransfer(t, dest, dx, dy, dw, dh, src, sx, sy, sw, sh, rop)) {
      if (!journalGiveUp(t)) return;
    } else if (t.bits == nullptr) {
      return;
    }
  }
  if (!transferDirect(t, dx, dy, dw, dh, src, sx, sy, sw, sh, rop))
    transferGeneral(t, dest, dx, dy, dw, dh, src, sx, sy, sw, sh, rop);
}

void transferGeneral(Target& t, const Dc& dest, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy,
                     int sw, int sh, DWORD rop) {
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
  if (!beginDrawVector(*dc, t)) return TRUE;
  t.drawnKnown = true;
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
  if (!beginDrawVector(*dc, t)) return TRUE;
  t.drawnKnown = true;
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
    if (!beginDrawVector(*dc, t)) return TRUE;
    t.drawnKnown = true;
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
  const bool drawing = beginDraw(*dc, t);
  if (drawing) {
    t.drawnKnown = true;  // only the moved area's pixels are written
    if (!moved.empty()) t.note(moved.box());
  }
  if (drawing && !moved.empty()) {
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
