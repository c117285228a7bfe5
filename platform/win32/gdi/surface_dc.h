// Display device contexts onto host surfaces, for the window manager.
//
// The window manager builds GetDC, GetWindowDC, ReleaseDC, BeginPaint/EndPaint
// and ScrollWindow on these: a window's DC is a display DC onto the part of
// its top-level window's surface where the window lies, clipped to the
// window's visible region. Everything else about the DC (attributes, objects,
// mapping, the application's own clip region) is ordinary GDI.
#pragma once

#include "platform/host/Surface.h"
#include "platform/win32/gdi/gdi.h"

// A display DC drawing onto `surface`: device point (0,0) is `origin` in
// surface pixels. Drawing is clipped to `visibleRgn`, given in device
// coordinates of the DC and copied by the call; NULL means the whole surface.
// The surface must outlive the DC. GetObjectType answers OBJ_DC.
HDC GdiCreateSurfaceDC(HostSurface* surface, POINT origin, HRGN visibleRgn);
// Replaces the visible region (device coordinates of the DC; copied; NULL for
// the whole surface). The application's clip region is kept.
void GdiSetSurfaceDCVisibleRgn(HDC hdc, HRGN visibleRgn);
// Moves the DC's device origin on the surface (a window that moved).
void GdiSetSurfaceDCOrigin(HDC hdc, POINT origin);
// Deletes a DC made by GdiCreateSurfaceDC (DeleteDC refuses such DCs, as
// Win32's DeleteDC refuses a DC from GetDC). FALSE for any other handle.
BOOL GdiDeleteSurfaceDC(HDC hdc);
// Resets a surface DC to its default state (default objects, attributes,
// mapping, no clip region, saved states dropped), as a DC from GetDC starts.
void GdiResetSurfaceDC(HDC hdc);
// The surface a DC draws on and its device origin there: a surface DC's
// surface, or a memory DC's selected bitmap (origin 0,0). NULL otherwise.
HostSurface* GdiGetDCSurface(HDC hdc, POINT* origin);
// The surface holding a bitmap's pixels (for pictures of bitmaps in tests).
// Test builds only (KESTRANE_TEST_SEAMS).
HostSurface* GdiGetBitmapSurface(HBITMAP bitmap);
