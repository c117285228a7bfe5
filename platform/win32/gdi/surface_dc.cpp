// Display DCs onto host surfaces, for the window manager (surface_dc.h).
#include "platform/win32/gdi/surface_dc.h"

#include "platform/win32/gdi/internal.h"
#include "platform/test_doors.h"

using namespace gdi;

namespace {

// Manages DCs of kind Surface, whose host surface, origin and visible region live in the Dc object
// behind the handle. The calls that change, reset or delete one first pass through findSurfaceDc,
// so a handle of another kind leaves them without effect. GdiGetDCSurface looks wider and also
// answers for memory DCs that hold a bitmap.
std::shared_ptr<Dc> findSurfaceDc(HDC hdc) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  return dc && dc->kind == DcKind::Surface ? dc : nullptr;
}

std::optional<Rgn> copyRegion(HRGN rgn) {
  if (rgn == nullptr) return std::nullopt;
  if (std::shared_ptr<RegionObj> r = find<RegionObj>(rgn)) return r->rgn;
  return Rgn();  // a bad region shows nothing rather than everything
}

}  // namespace

HDC GdiCreateSurfaceDC(HostSurface* surface, POINT origin, HRGN visibleRgn) {
  if (surface == nullptr) return nullptr;
  auto dc = std::make_shared<Dc>(DcKind::Surface);
  setDefaultState(*dc);
  dc->surface = surface;
  dc->origin = origin;
  dc->vis = copyRegion(visibleRgn);
  return static_cast<HDC>(addObject(dc));
}

void GdiSetSurfaceDCVisibleRgn(HDC hdc, HRGN visibleRgn) {
  if (std::shared_ptr<Dc> dc = findSurfaceDc(hdc)) dc->vis = copyRegion(visibleRgn);
}

void GdiSetSurfaceDCOrigin(HDC hdc, POINT origin) {
  if (std::shared_ptr<Dc> dc = findSurfaceDc(hdc)) dc->origin = origin;
}

BOOL GdiDeleteSurfaceDC(HDC hdc) {
  if (!findSurfaceDc(hdc)) return FALSE;
  return removeObject(hdc) ? TRUE : FALSE;
}

// Surface, origin and visible region are not assigned again here, so the DC keeps its place only
// as long as setDefaultState leaves those three alone.
void GdiResetSurfaceDC(HDC hdc) {
  if (std::shared_ptr<Dc> dc = findSurfaceDc(hdc)) setDefaultState(*dc);
}

HostSurface* GdiGetDCSurface(HDC hdc, POINT* origin) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return nullptr;
  if (dc->kind == DcKind::Surface) {
    if (origin) *origin = dc->origin;
    return dc->surface;
  }
  if (dc->kind == DcKind::Memory && dc->s.bitmap) {
    if (origin) *origin = {0, 0};
    // The program can write to a DIB section's memory directly, so those bits are fetched before
    // the surface is handed out.
    if (dc->s.bitmap->isDibSection) dc->s.bitmap->pullFromDib();
    return dc->s.bitmap->surface;
  }
  return nullptr;
}

#ifdef KESTRANE_TEST_SEAMS
KESTRANE_TEST_DOOR HostSurface* GdiGetBitmapSurface(HBITMAP bitmap) {
  std::shared_ptr<Bitmap> b = find<Bitmap>(bitmap);
  if (!b) return nullptr;
  if (b->isDibSection) b->pullFromDib();
  return b->surface;
}
#endif
