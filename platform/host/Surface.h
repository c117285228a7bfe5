// Host surfaces: 32-bit pixel images owned by the host (a QImage inside),
// behind an opaque handle so that code above the host never sees Qt.
// Window surfaces, memory bitmaps and DIB sections are all surfaces; the
// graphics layer draws into their pixels directly (HostSurfaceBits).
//
// Pixels are 32-bit words 0xffRRGGBB (the top byte is always 0xff); reading a
// pixel answers a COLORREF (0x00BBGGRR) as the Win32 calls do.
#pragma once

#include <cstdint>

struct HostSurface;

// A new surface filled with white; NULL when a side is below 1 or the image
// cannot be allocated. Sides are capped at 32767 pixels.
HostSurface* HostSurfaceCreate(int width, int height);
// Changes the size keeping the pixels of the common part; new pixels are
// white. Answers false (and keeps the old image) when the size is refused.
bool HostSurfaceResize(HostSurface* surface, int width, int height);
void HostSurfaceDestroy(HostSurface* surface);
int HostSurfaceWidth(const HostSurface* surface);
int HostSurfaceHeight(const HostSurface* surface);
// Pixel memory, row by row from the top; the stride is in pixels. The pointer
// stays valid until the next call that resizes or destroys the surface, or
// hands out the pointer again (do not keep it across calls of other code).
uint32_t* HostSurfaceBits(HostSurface* surface);
const uint32_t* HostSurfaceConstBits(const HostSurface* surface);
int HostSurfaceStride(const HostSurface* surface);
// What was drawn on the surface since the changes were last taken: the
// graphics layer notes the rectangle [left, top, right, bottom) each of its
// calls may have changed; the window layer takes their bounding box (false
// when nothing changed) to put only that part on the screen again.
void HostSurfaceNoteChanged(HostSurface* surface, int left, int top, int right, int bottom);
bool HostSurfaceTakeChanged(HostSurface* surface, int* left, int* top, int* right, int* bottom);
// Saves the whole surface, or the rectangle [left, top, right, bottom) of it
// clipped to the surface, as a PNG file (a host path). False on failure.
bool HostSurfaceSavePng(const HostSurface* surface, const char* path);
bool HostSurfaceSavePngRect(const HostSurface* surface, const char* path, int left, int top, int right,
                            int bottom);
// The pixel at (x, y) as a COLORREF, or 0xFFFFFFFF (CLR_INVALID) outside.
uint32_t HostSurfacePixel(const HostSurface* surface, int x, int y);
