// Palettes: real objects with entries, nearest-colour search and selection.
// The display is a true-colour device, so realizing maps nothing (answers 0)
// and drawing uses a palette only to resolve PALETTEINDEX colours.
#include <algorithm>
#include <cstring>

#include "platform/win32/gdi/internal.h"

using namespace gdi;

namespace {
// Both CreatePalette and ResizePalette refuse a larger count, so neither can make a palette of
// more entries than this.
constexpr UINT kMaxEntries = 1024;
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (lp == nullptr || lp->palVersion != 0x300 || lp->palNumEntries == 0 || lp->palNumEntries > kMaxEntries)
    return nullptr;
  auto p = std::make_shared<Palette>();
  // The entries are copied out of the caller's variable-length array, so the caller must supply
  // all palNumEntries of them.
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(addObject(p));
}

HPALETTE CreateHalftonePalette(HDC) {
  auto p = std::make_shared<Palette>();
  // Six levels a channel, 51 apart so that the last is 255, give 216 entries. Red varies slowest,
  // so the index is r * 36 + g * 6 + b: index 182 (5, 0, 2) holds (255, 0, 102).
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p->entries.push_back({BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
  return static_cast<HPALETTE>(addObject(p));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<Palette> p = find<Palette>(palette);
  if (!dc || !p) return nullptr;
  if (dc->kind == DcKind::Metafile) return static_cast<HPALETTE>(metaSelectObject(*dc, palette, p));
  // The object and its handle are kept side by side and must change together; the previous handle
  // is the result.
  dc->s.palette = p;
  return static_cast<HPALETTE>(std::exchange(dc->s.hPalette, palette));
}

UINT RealizePalette(HDC hdc) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return GDI_ERROR;
  if (dc->kind == DcKind::Metafile) metaRecord(*dc, META_REALIZEPALETTE, {});
  return 0;  // no entries of the system palette change on a true-colour display
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  std::shared_ptr<Palette> p = find<Palette>(palette);
  if (!p || p->entries.empty()) return CLR_INVALID;
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  UINT best = 0;
  // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry is
  // always taken.
  int bestDist = 1 << 30;
  for (size_t i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    const int d = (r - e.peRed) * (r - e.peRed) + (g - e.peGreen) * (g - e.peGreen) + (b - e.peBlue) * (b - e.peBlue);
    // The strict comparison keeps the lowest index among equally near entries.
    if (d < bestDist) {
      bestDist = d;
      best = UINT(i);
    }
  }
  return best;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  std::shared_ptr<Palette> p = find<Palette>(palette);
  if (!p) return 0;
  // Without a buffer the call is a size query, and start and count are ignored.
  if (entries == nullptr) return UINT(p->entries.size());
  if (start >= p->entries.size()) return 0;
  // The check of start above keeps this subtraction from wrapping. With 216 entries, start 210 and
  // count 20 copy 6.
  const UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  std::shared_ptr<Palette> p = find<Palette>(palette);
  if (!p || p->stock || entries == nullptr || start >= p->entries.size()) return 0;
  const UINT n = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

BOOL ResizePalette(HPALETTE palette, UINT count) {
  std::shared_ptr<Palette> p = find<Palette>(palette);
  if (!p || p->stock || count == 0 || count > kMaxEntries) return FALSE;
  // Growing appends black entries without flags; shrinking drops entries from the end.
  p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
  return TRUE;
}

BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  std::shared_ptr<Palette> p = find<Palette>(palette);
  if (!p || entries == nullptr) return FALSE;
  // Entries without PC_RESERVED are skipped but still use up their place in the caller's array.
  // The flags are replaced too, so new flags without PC_RESERVED stop later animation of that
  // entry.
  for (UINT i = 0; i < count && start + i < p->entries.size(); ++i)
    if (p->entries[start + i].peFlags & PC_RESERVED) p->entries[start + i] = entries[i];
  return TRUE;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries) {
  // A device without a palette has no system palette entries to report.
  return 0;
}

UINT GetSystemPaletteUse(HDC) { return SYSPAL_STATIC; }
UINT SetSystemPaletteUse(HDC, UINT) { return SYSPAL_STATIC; }
BOOL UpdateColors(HDC hdc) { return findDc(hdc) ? TRUE : FALSE; }
