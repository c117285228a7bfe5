// The rasteriser: where a DC's pixels are (a target), what paints them (a
// pen colour or a brush), and the raster operations that combine them with
// the destination. All drawing is aliased and exact, so that XOR-ing or
// inverting twice restores every pixel.
#pragma once

#include "platform/win32/gdi/internal.h"

namespace gdi {

struct PageJournal;

// The pixels a DC draws on, with the clip region (device coordinates) that
// combines the target's bounds, a window's visible region and the
// application's clip region.
//
// A window surface's target tells the surface, when it goes, which part of
// it the call may have changed, so that only that part is put on the screen
// again: its clip's box, or, where the call set `drawnKnown`, the union of
// what it noted (every pixel it wrote must lie inside that).
struct Target {
  Target() = default;
  Target(const Target&) = default;
  Target& operator=(const Target&) = default;
  ~Target();
  // Notes a device rectangle the call writes in.
  void note(const RECT& box);
  RECT drawn{0, 0, 0, 0};
  bool drawnKnown = false;
  bool writing = false;  // set by beginDraw
  Dc* dc = nullptr;
  Bitmap* bitmap = nullptr;  // memory DCs
  uint32_t* bits = nullptr;
  int stride = 0;
  int width = 0, height = 0;  // of the whole surface
  POINT origin{0, 0};         // device (0,0) in surface pixels
  bool mono = false;
  Rgn clip;
  // A printed page's list of what is painted (page_journal.h), when kept.
  PageJournal* journal = nullptr;
  uint32_t& at(int x, int y) { return bits[(y + origin.y) * stride + (x + origin.x)]; }
};

// Prepares drawing on a DC; false when the DC draws nowhere (an information
// context, the display DC, a metafile DC, a memory DC holding no bitmap).
bool beginDraw(Dc& dc, Target& t);
// Finishes drawing (writes DIB sections' pixels back to their bits).
void endDraw(Target& t);
// Read-only access (for sources of blits and GetPixel): pulls DIB bits.
bool beginRead(Dc& dc, Target& t);

// What paints a pixel: a solid colour or a brush's pattern.
struct Paint {
  enum Kind { None, Solid, Pattern, Hatch } kind = None;
  uint32_t color = 0;
  uint32_t bk = 0;          // hatch background / pattern 1-bits of monochrome patterns
  uint32_t fg = 0;          // pattern 0-bits of monochrome patterns
  bool bkTransparent = false;
  int hatch = 0;
  const Brush* brush = nullptr;
  POINT org{0, 0};  // brush origin, device coordinates
  // The colour at device pixel (x, y); false where nothing is painted (a
  // transparent hatch background).
  bool at(int x, int y, uint32_t& out) const;
};

Paint paintSolid(uint32_t color, bool mono);
Paint paintFromBrush(const Dc& dc, const Brush* brush, bool mono);

uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t applyRop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);
// Whether a ternary raster operation reads the source / the pattern.
bool ropUsesSource(DWORD rop);
bool ropUsesPattern(DWORD rop);

// Fills a device-coordinate shape with a paint through a binary raster operation.
void fillShape(Target& t, const Rgn& shape, const Paint& paint, int rop2);
// A 1-pixel line from a to b (device), the end point excluded unless `last`.
// `styleStep` carries the dash position from segment to segment.
void thinLine(Target& t, POINT a, POINT b, const Paint& paint, const Paint* gap, int rop2, int style, bool last,
              int& styleStep);
// The region a wide pen covers along a polyline (round caps and joins).
Rgn widePolyline(const POINT* pts, int n, int width, bool closed, const RECT* rows);

}  // namespace gdi

namespace gdi {

// A block of source pixels for the transfer calls.
struct Source {
  const uint32_t* bits = nullptr;
  const uint32_t* owner = nullptr;  // the surface's first pixel, to spot a source that is the target
  int stride = 0;
  int width = 0, height = 0;
  int top = 0;  // source row held by bits[0]: rows [top, top + height) exist
  POINT origin{0, 0};  // where source coordinate (0, 0) lies in bits (a DC's device origin)
  bool mono = false;
  uint32_t bkPixel = 0xFFFFFFFFu;  // colour -> monochrome: pixels of this colour become white
};

// Transfers src rectangle (sx, sy, sw, sh) (source pixels; negative sizes
// mirror) onto the device rectangle (dx, dy, dw, dh) of the target through a
// ternary raster operation, stretching by pixel replication / deletion.
void transfer(Target& t, const Dc& dest, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy, int sw,
              int sh, DWORD rop);

// The two ways transfer works, apart so that tests can hold one against the
// other. transferDirect handles only a same-size, unmirrored copy (SRCCOPY or
// NOTSRCCOPY) between surfaces of the same kind (colour or monochrome), row
// by row with no scaling arithmetic; it answers false, touching nothing, for
// anything else. transferGeneral handles every case pixel by pixel.
bool transferDirect(Target& t, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy, int sw, int sh,
                    DWORD rop);
void transferGeneral(Target& t, const Dc& dest, int dx, int dy, int dw, int dh, const Source* src, int sx, int sy,
                     int sw, int sh, DWORD rop);

}  // namespace gdi
