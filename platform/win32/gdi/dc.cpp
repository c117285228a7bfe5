// Device contexts: creation and deletion, saved states, device capabilities,
// object selection, drawing attributes, mapping modes and clipping.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "platform/host/HostApp.h"
#include "platform/win32/gdi/internal.h"

namespace gdi {

namespace {

// Keeps the state that the drawing code reads from a DC: selected objects, colours, mapping
// extents and origins, and the application clip, held together in DcState. Calls that take a DC
// handle look it up first and give their failure value when there is none. For a metafile DC many
// setters also write a record; some then update the state as well, others stop there. Logical
// coordinates pass through the lpToDp family, while the stored clip is in device units and so
// stays put when the mapping changes. SaveDC and RestoreDC copy the whole state, and the selected
// flag on bitmaps has to follow every change of bitmap.
constexpr int kDefaultScreenW = 800, kDefaultScreenH = 600;
// A box from -kFar to kFar is 2^27 wide, so its size still fits an int with room to spare.
constexpr int kFar = 1 << 26;  // "everywhere" for clip arithmetic

// Asks the host once and keeps the answer in statics, so a later change of screen size is not
// noticed. Each axis is raised to the default on its own: a 640x480 host reports 800x600, a
// 1920x1080 host keeps its size. When the host has no answer, 800x600 stays.
void screenSize(int& w, int& h) {
  static int sw = 0, sh = 0;
  if (sw == 0) {
    int rw = 0, rh = 0;
    sw = kDefaultScreenW;
    sh = kDefaultScreenH;
    if (HostScreenSize(&rw, &rh)) {
      sw = std::max(sw, rw);
      sh = std::max(sh, rh);
    }
  }
  w = sw;
  h = sh;
}

// Rounds a/b to the nearest integer, halves away from zero.
int roundDiv(int64_t a, int64_t b) {
  // A zero divisor gives 0, so a conversion through a zero extent lands on the origin instead of
  // dividing by zero.
  if (b == 0) return 0;
  // The sign moves to the numerator, since the rounding below is written for a positive divisor.
  if (b < 0) {
    a = -a;
    b = -b;
  }
  // Adding half the divisor before a truncating division rounds to nearest: 5/2 becomes (10+2)/4 =
  // 3. A negative numerator is rounded as a positive one and negated, so -5/2 gives -3.
  const int64_t q = a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
  return static_cast<int>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// Stock bitmaps are never flagged, because all new memory DCs start with the same one and a flag
// would make SelectObject refuse it. A null bitmap is accepted, as DCs of other kinds have none.
void markSelected(const std::shared_ptr<Bitmap>& b, bool on) {
  if (b && !b->stock) b->selected = on;
}

// Isotropic mode keeps one unit the same size on both axes by shrinking the
// viewport extent of the axis that would otherwise get the larger units.
void fixIsotropic(DcState& s) {
  // A zero window extent would be a divisor below, so such a state is left as it is.
  if (s.mapMode != MM_ISOTROPIC || s.winExt.cx == 0 || s.winExt.cy == 0) return;
  const double xs = std::fabs(double(s.vpExt.cx) / s.winExt.cx);
  const double ys = std::fabs(double(s.vpExt.cy) / s.winExt.cy);
  // The scales are device units per logical unit. Only the viewport changes, and its sign is kept
  // so that the axis direction survives.
  if (xs < ys) {
    const int mag = roundDiv(int64_t(std::abs(s.winExt.cy)) * std::abs(s.vpExt.cx), std::abs(s.winExt.cx));
    s.vpExt.cy = s.vpExt.cy < 0 ? -mag : mag;
  } else if (ys < xs) {
    // With a window of 100x100 and a viewport of 200x100 the scales are 2 and 1, so the x extent
    // becomes 100*100/100 = 100.
    const int mag = roundDiv(int64_t(std::abs(s.winExt.cx)) * std::abs(s.vpExt.cy), std::abs(s.winExt.cy));
    s.vpExt.cx = s.vpExt.cx < 0 ? -mag : mag;
  }
}

}  // namespace

// Replaces the whole DcState and drops the saved levels. Members outside the state, such as the
// origin and the surface, are not touched.
void setDefaultState(Dc& dc) {
  DcState s;
  s.pen = find<Pen>(stockObject(BLACK_PEN));
  s.hPen = stockObject(BLACK_PEN);
  s.brush = find<Brush>(stockObject(WHITE_BRUSH));
  s.hBrush = stockObject(WHITE_BRUSH);
  s.font = find<Font>(stockObject(SYSTEM_FONT));
  s.hFont = stockObject(SYSTEM_FONT);
  s.palette = find<Palette>(stockObject(DEFAULT_PALETTE));
  s.hPalette = stockObject(DEFAULT_PALETTE);
  // Only memory DCs draw on a selected bitmap; for the other kinds the bitmap stays null.
  if (dc.kind == DcKind::Memory) {
    s.bitmap = find<Bitmap>(stockBitmap());
    s.hBitmap = stockBitmap();
  }
  // This must come before the state is overwritten, or the old bitmap would stay flagged with no
  // DC holding it, and no memory DC could select it again.
  markSelected(dc.s.bitmap, false);
  dc.s = std::move(s);
  dc.saved.clear();
}

// Frees the current bitmap for selection into another memory DC.
Dc::~Dc() { markSelected(s.bitmap, false); }

// Device coordinates are kept within +-2^27 so that sizes and offsets of
// shapes never overflow, whatever a stored metafile or a mapping asks for.
constexpr int64_t kCoordLimit = int64_t(1) << 27;
// The difference of two clamped values is at most 2^28, so callers can subtract coordinates in
// plain int.
int clampCoord(int64_t v) { return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit)); }

// One logical unit to one device unit (the usual MM_TEXT) needs no
// scaling: the same result as the division, which is exact then.
int lpToDpX(const DcState& s, int x) {
  // Clamping to the int range before adding the origin copies what roundDiv does, so both paths
  // agree for far-off values too. Two zero extents are equal as well, but go to roundDiv, which
  // gives 0.
  if (s.vpExt.cx == s.winExt.cx && s.winExt.cx != 0)
    return clampCoord(std::clamp<int64_t>(int64_t(x) - s.winOrg.x, INT32_MIN, INT32_MAX) + s.vpOrg.x);
  // At 96 dpi in MM_LOENGLISH the extents are 100 and 96, so 50 units from the origin become
  // 4800/100 = 48 pixels.
  return clampCoord(int64_t(roundDiv((int64_t(x) - s.winOrg.x) * s.vpExt.cx, s.winExt.cx)) + s.vpOrg.x);
}
int lpToDpY(const DcState& s, int y) {
  if (s.vpExt.cy == s.winExt.cy && s.winExt.cy != 0)
    return clampCoord(std::clamp<int64_t>(int64_t(y) - s.winOrg.y, INT32_MIN, INT32_MAX) + s.vpOrg.y);
  // In the metric, English and twips modes the viewport extent is negative, so a logical y of 50
  // in that same mapping gives -48, which is upwards on the device.
  return clampCoord(int64_t(roundDiv((int64_t(y) - s.winOrg.y) * s.vpExt.cy, s.winExt.cy)) + s.vpOrg.y);
}
POINT lpToDp(const DcState& s, POINT p) { return {lpToDpX(s, p.x), lpToDpY(s, p.y)}; }
// The inverse swaps the roles of the two extents and origins. Rounding means that a round trip can
// shift a value: with 100 units to 96 pixels, 12 goes to 11.52, so 12, and comes back as 12.5, so
// 13.
int dpToLpX(const DcState& s, int x) {
  return clampCoord(int64_t(roundDiv((int64_t(x) - s.vpOrg.x) * s.winExt.cx, s.vpExt.cx)) + s.winOrg.x);
}
int dpToLpY(const DcState& s, int y) {
  return clampCoord(int64_t(roundDiv((int64_t(y) - s.vpOrg.y) * s.winExt.cy, s.vpExt.cy)) + s.winOrg.y);
}
// Lengths ignore the origins and keep their sign, so a positive height turns negative when y
// points up. A length can also differ from the distance between two converted points: at 100 units
// to 96 pixels, 12 and 13 both map to pixel 12, yet a length of 1 stays 1.
int lenToDpX(const DcState& s, int w) { return clampCoord(roundDiv(int64_t(w) * s.vpExt.cx, s.winExt.cx)); }
int lenToDpY(const DcState& s, int h) { return clampCoord(roundDiv(int64_t(h) * s.vpExt.cy, s.winExt.cy)); }
// Unlike the conversions to device units, these are held only to the int range.
int lenToLpX(const DcState& s, int w) { return roundDiv(int64_t(w) * s.winExt.cx, s.vpExt.cx); }
int lenToLpY(const DcState& s, int h) { return roundDiv(int64_t(h) * s.winExt.cy, s.vpExt.cy); }

// The edges are put back in order because a negative scale reverses them. With 100 units to -96
// pixels, a top of 0 and a bottom of 100 become 0 and -96, which are swapped to -96 and 0.
RECT rectToDp(const DcState& s, const RECT& r) {
  RECT d{lpToDpX(s, r.left), lpToDpY(s, r.top), lpToDpX(s, r.right), lpToDpY(s, r.bottom)};
  if (d.left > d.right) std::swap(d.left, d.right);
  if (d.top > d.bottom) std::swap(d.top, d.bottom);
  return d;
}

RECT deviceBounds(const Dc& dc) {
  RECT page;
  if (dc.kind == DcKind::Surface && dc.printer && printerPageBounds(dc, &page)) return page;
  // Surface position is device position plus origin, so a surface 800 wide with an origin of 100
  // covers x from -100 to 700. A printer DC also gets here when it reports no page bounds.
  if (dc.kind == DcKind::Surface && dc.surface)
    return {-dc.origin.x, -dc.origin.y, HostSurfaceWidth(dc.surface) - dc.origin.x,
            HostSurfaceHeight(dc.surface) - dc.origin.y};
  if (dc.kind == DcKind::Memory && dc.s.bitmap) return {0, 0, dc.s.bitmap->width, dc.s.bitmap->height};
  if (dc.kind == DcKind::Display || dc.kind == DcKind::Info) {
    int w, h;
    screenSize(w, h);
    return {0, 0, w, h};
  }
  // Whatever has no known extent, such as a metafile DC, counts as practically unlimited.
  return {-kFar, -kFar, kFar, kFar};
}

// Intersects the device bounds with the visible region and the application clip; either of those
// two may be absent, which means no limit from it. It is worked out anew on each call, so a newly
// selected bitmap or changed clip takes effect at once. The result may be empty.
Rgn effectiveClip(const Dc& dc) {
  Rgn clip = Rgn::fromRect(deviceBounds(dc));
  if (dc.vis) clip = Rgn::combine(clip, *dc.vis, RGN_AND);
  if (dc.s.clip) clip = Rgn::combine(clip, *dc.s.clip, RGN_AND);
  return clip;
}

// Turns a COLORREF into plain RGB by its top byte. 0x01000003 is palette entry 3, while a
// PALETTERGB value such as 0x020000FF only loses its top byte and becomes pure red.
COLORREF resolveColor(const Dc& dc, COLORREF c) {
  const DWORD kind = c >> 24;
  if (kind == 1) {  // PALETTEINDEX
    const size_t i = c & 0xFFFF;
    // An index past the end of the palette, or a missing palette, falls through to black.
    if (dc.s.palette && i < dc.s.palette->entries.size()) {
      const PALETTEENTRY& e = dc.s.palette->entries[i];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return 0;
  }
  return c & 0xFFFFFF;
}

}  // namespace gdi

using namespace gdi;

namespace {

// The defaults go in before the handle exists, so no caller can find a DC without a pen, brush or
// font.
HDC newDc(DcKind kind) {
  auto dc = std::make_shared<Dc>(kind);
  setDefaultState(*dc);
  return static_cast<HDC>(addObject(dc));
}

bool isDisplayName(LPCSTR name) { return name != nullptr && strcasecmp(name, "DISPLAY") == 0; }

// Clip regions with no application clip start from "everywhere the DC can draw".
Rgn currentClipOrBounds(const Dc& dc) {
  // Regions are combined in device units, so the starting area must be concrete: excluding a
  // rectangle from "no clip" means the bounds less that rectangle.
  if (dc.s.clip) return *dc.s.clip;
  return Rgn::fromRect(deviceBounds(dc));
}

// The answer describes what can really be drawn on, bounds and visible region included, not just
// the application's own clip.
int clipResult(const Dc& dc) { return effectiveClip(dc).complexity(); }

}  // namespace

// Either name may say DISPLAY, in any letter case.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
  // Any other name is a printer's (printer.cpp).
  if (!isDisplayName(driver) && !isDisplayName(device)) return createPrinterDc(driver, device, output, init, false);
  return newDc(DcKind::Display);
}

// Same choice as CreateDCA, but an information DC is asked for on both paths.
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
  if (!isDisplayName(driver) && !isDisplayName(device)) return createPrinterDc(driver, device, output, init, true);
  return newDc(DcKind::Info);
}

HDC CreateCompatibleDC(HDC hdc) {
  // A null handle is accepted. A given DC is only checked to exist; its attributes are not copied
  // to the new one.
  if (hdc != nullptr && !findDc(hdc)) return nullptr;
  return newDc(DcKind::Memory);
}

BOOL DeleteDC(HDC hdc) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  // Window DCs go back through ReleaseDC; printer DCs are surface DCs deleted here.
  if (!dc || (dc->kind == DcKind::Surface && !dc->printer)) return FALSE;
  // The local pointer still holds the DC here, so its destructor, which unflags the bitmap, runs
  // no earlier than the return from this call.
  return removeObject(hdc) ? TRUE : FALSE;
}

BOOL CancelDC(HDC hdc) { return findDc(hdc) ? TRUE : FALSE; }

int SaveDC(HDC hdc) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return 0;
  if (dc->kind == DcKind::Metafile) metaRecord(*dc, META_SAVEDC, {});
  // The copy shares ownership of the pen, brush, font and other objects, so they outlive the
  // deletion of their handles while a saved level needs them.
  dc->saved.push_back(dc->s);
  // The new depth counts from 1 and is the level that RestoreDC accepts.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  if (dc->kind == DcKind::Metafile) metaRecord(*dc, META_RESTOREDC, {level});
  const int count = static_cast<int>(dc->saved.size());
  // With three saved levels, -1 means level 3 and -3 means level 1. Level 0 fails the range check
  // on the next line.
  const int target = level < 0 ? count + level + 1 : level;  // 1-based level to return to
  if (target < 1 || target > count) return FALSE;
  // Holds the outgoing bitmap so that its flag can still be cleared once the state is replaced.
  std::shared_ptr<Bitmap> old = dc->s.bitmap;
  dc->s = dc->saved[static_cast<size_t>(target - 1)];
  // The restored level is discarded along with those above it: going back to level 1 of 3 leaves
  // none. The copy above has to come first, as this destroys its source.
  dc->saved.resize(static_cast<size_t>(target - 1));
  // An unchanged bitmap keeps its flag; otherwise the flag moves from the old one to the restored
  // one.
  if (old != dc->s.bitmap) {
    markSelected(old, false);
    markSelected(dc->s.bitmap, true);
  }
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return 0;
  int printerValue = 0;
  // The printer answers first; an index that it does not handle gets the screen value below.
  if (dc->printer && printerDeviceCaps(*dc, index, &printerValue)) return printerValue;
  int w, h;
  screenSize(w, h);
  switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return dc->kind == DcKind::Metafile ? DT_METAFILE : DT_RASDISPLAY;
    // Width in millimetres is pixels * 25.4 / dpi, scaled by ten to stay in integers: 800 pixels
    // at 96 dpi give 203200/960, rounded to 212.
    case HORZSIZE: return roundDiv(int64_t(w) * 254, int64_t(dc->dpiX) * 10);
    case VERTSIZE: return roundDiv(int64_t(h) * 254, int64_t(dc->dpiY) * 10);
    // This is the screen size even for a memory DC, whatever the size of its bitmap.
    case HORZRES:
    case DESKTOPHORZRES: return w;
    case VERTRES:
    case DESKTOPVERTRES: return h;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMMARKERS:
    case NUMFONTS:
    case PDEVICESIZE: return 0;
    case CURVECAPS: return CC_CIRCLES | CC_PIE | CC_CHORD | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_WIDESTYLED |
                           CC_INTERIORS | CC_ROUNDRECT;
    case LINECAPS: return LC_POLYLINE | LC_MARKER | LC_POLYMARKER | LC_WIDE | LC_STYLED | LC_WIDESTYLED |
                          LC_INTERIORS;
    case POLYGONALCAPS: return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_STYLED |
                               PC_WIDESTYLED | PC_INTERIORS;
    case TEXTCAPS: return TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_ANY | TC_SA_DOUBLE |
                          TC_SA_INTEGER | TC_SA_CONTIN | TC_EA_DOUBLE | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE |
                          TC_RA_ABLE | TC_VA_ABLE | TC_SCROLLBLT;
    case CLIPCAPS: return CP_RECTANGLE;
    // No RC_PALETTE: the display is a true-colour device.
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                            RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB | RC_OP_DX_OUTPUT;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of a 36 by 36 pixel: 36 times the square root of 2 is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    default: return 0;
  }
}

// Returns the handle that was selected before, so the caller can put it back. The state holds a
// shared pointer next to the handle, which keeps the object alive while it is selected.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<Object> o = findObject(obj);
  if (!dc || !o) return nullptr;
  if (dc->kind == DcKind::Metafile) return metaSelectObject(*dc, obj, o);
  DcState& s = dc->s;
  switch (o->type) {
    case OBJ_PEN:
      s.pen = std::static_pointer_cast<Pen>(o);
      return std::exchange(s.hPen, obj);
    case OBJ_BRUSH:
      s.brush = std::static_pointer_cast<Brush>(o);
      return std::exchange(s.hBrush, obj);
    case OBJ_FONT:
      s.font = std::static_pointer_cast<Font>(o);
      return std::exchange(s.hFont, obj);
    case OBJ_BITMAP: {
      // Only memory DCs take a bitmap; elsewhere the drawing surface is fixed.
      if (dc->kind != DcKind::Memory) return nullptr;
      auto b = std::static_pointer_cast<Bitmap>(o);
      // This test must precede the next one: the DC's own bitmap is flagged and would be refused
      // as if another DC had it.
      if (b == s.bitmap) return obj;
      if (b->selected) return nullptr;  // already in another memory DC
      markSelected(s.bitmap, false);
      markSelected(b, true);
      s.bitmap = b;
      return std::exchange(s.hBitmap, obj);
    }
    case OBJ_REGION: {
      // A region replaces the clip and does not stay selected, so the result is a complexity code
      // cast to a handle, not a previous object.
      const int r = SelectClipRgn(hdc, static_cast<HRGN>(obj));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    default:
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->s.hPen;
    case OBJ_BRUSH: return dc->s.hBrush;
    case OBJ_FONT: return dc->s.hFont;
    case OBJ_PAL: return dc->s.hPalette;
    case OBJ_BITMAP: return dc->s.hBitmap;
    default: return nullptr;
  }
}

// ---- Attributes ------------------------------------------------------------------

namespace {

template <class T, class F>
T setAttr(HDC hdc, T fail, WORD metaFn, F&& member, T value, bool checkOk = true) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || !checkOk) return fail;
  if (dc->kind == DcKind::Metafile && metaFn != 0) {
    // Metafile parameters are 16-bit words, so a colour takes two, low word first: 0x00332211 is
    // recorded as 0x2211 and 0x33.
    if constexpr (sizeof(T) == 4 && std::is_same_v<T, COLORREF>)
      metaRecord(*dc, metaFn, {int(value & 0xFFFF), int(value >> 16)});
    else
      metaRecord(*dc, metaFn, {int(value)});
  }
  // The member function returns a reference to the field, so the exchange stores the new value and
  // yields the old one. Metafile DCs come here too, which keeps the getters right while recording.
  // A rejected value has already returned, with no record and no change.
  return std::exchange(member(*dc), value);
}

template <class T, class F>
T getAttr(HDC hdc, T fail, F&& member) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  return dc ? member(*dc) : fail;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return setAttr<COLORREF>(hdc, CLR_INVALID, META_SETTEXTCOLOR, [](Dc& d) -> COLORREF& { return d.s.textColor; }, c);
}
COLORREF GetTextColor(HDC hdc) {
  return getAttr<COLORREF>(hdc, CLR_INVALID, [](Dc& d) { return d.s.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return setAttr<COLORREF>(hdc, CLR_INVALID, META_SETBKCOLOR, [](Dc& d) -> COLORREF& { return d.s.bkColor; }, c);
}
COLORREF GetBkColor(HDC hdc) {
  return getAttr<COLORREF>(hdc, CLR_INVALID, [](Dc& d) { return d.s.bkColor; });
}
// Zero can signal failure here and in the raster operation, fill and stretch mode setters, because
// their valid values start at 1.
int SetBkMode(HDC hdc, int mode) {
  return setAttr<int>(hdc, 0, META_SETBKMODE, [](Dc& d) -> int& { return d.s.bkMode; }, mode,
                      mode == TRANSPARENT || mode == OPAQUE);
}
int GetBkMode(HDC hdc) { return getAttr<int>(hdc, 0, [](Dc& d) { return d.s.bkMode; }); }
int SetROP2(HDC hdc, int rop2) {
  return setAttr<int>(hdc, 0, META_SETROP2, [](Dc& d) -> int& { return d.s.rop2; }, rop2,
                      rop2 >= R2_BLACK && rop2 <= R2_WHITE);
}
int GetROP2(HDC hdc) { return getAttr<int>(hdc, 0, [](Dc& d) { return d.s.rop2; }); }
int SetPolyFillMode(HDC hdc, int mode) {
  return setAttr<int>(hdc, 0, META_SETPOLYFILLMODE, [](Dc& d) -> int& { return d.s.polyFillMode; }, mode,
                      mode == ALTERNATE || mode == WINDING);
}
int GetPolyFillMode(HDC hdc) { return getAttr<int>(hdc, 0, [](Dc& d) { return d.s.polyFillMode; }); }
int SetStretchBltMode(HDC hdc, int mode) {
  return setAttr<int>(hdc, 0, META_SETSTRETCHBLTMODE, [](Dc& d) -> int& { return d.s.stretchMode; }, mode,
                      mode >= BLACKONWHITE && mode <= HALFTONE);
}
int GetStretchBltMode(HDC hdc) { return getAttr<int>(hdc, 0, [](Dc& d) { return d.s.stretchMode; }); }
UINT SetTextAlign(HDC hdc, UINT align) {
  return setAttr<UINT>(hdc, GDI_ERROR, META_SETTEXTALIGN, [](Dc& d) -> UINT& { return d.s.textAlign; }, align);
}
UINT GetTextAlign(HDC hdc) { return getAttr<UINT>(hdc, GDI_ERROR, [](Dc& d) { return d.s.textAlign; }); }
int SetTextCharacterExtra(HDC hdc, int extra) {
  // Zero and negative spacing are valid values, so failure needs a number that no caller would
  // use.
  return setAttr<int>(hdc, int(0x80000000), META_SETTEXTCHAREXTRA, [](Dc& d) -> int& { return d.s.charExtra; },
                      extra);
}
int GetTextCharacterExtra(HDC hdc) {
  return getAttr<int>(hdc, int(0x80000000), [](Dc& d) { return d.s.charExtra; });
}

BOOL SetTextJustification(HDC hdc, int breakExtra, int breakCount) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  // Metafile records list their parameters in reverse order of the call's arguments, here and in
  // the records below.
  if (dc->kind == DcKind::Metafile) metaRecord(*dc, META_SETTEXTJUSTIFICATION, {breakCount, breakExtra});
  // A count of zero or less clears both fields, so a non-zero breakExtra is only ever stored with
  // a positive breakCount.
  dc->s.breakExtra = breakCount > 0 ? breakExtra : 0;
  dc->s.breakCount = breakCount > 0 ? breakCount : 0;
  return TRUE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.brushOrg;
  dc->s.brushOrg = {x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT org) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || !org) return FALSE;
  *org = dc->s.brushOrg;
  return TRUE;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF c = resolveColor(*dc, color);
  // A monochrome bitmap cannot hold the colour itself, so the answer takes the same route through
  // monoPixel to a pixel value and back.
  if (dc->kind == DcKind::Memory && dc->s.bitmap && dc->s.bitmap->mono) return colorOf(monoPixel(pixelOf(c)));
  return c;
}

DWORD SetMapperFlags(HDC hdc, DWORD flags) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return GDI_ERROR;
  return std::exchange(dc->s.mapperFlags, flags);
}

// ---- Mapping modes -----------------------------------------------------------------

int SetMapMode(HDC hdc, int mode) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || mode < MM_MIN || mode > MM_MAX) return 0;
  if (dc->kind == DcKind::Metafile) metaRecord(*dc, META_SETMAPMODE, {mode});
  DcState& s = dc->s;
  const int old = s.mapMode;
  s.mapMode = mode;
  // Fixed modes take their scale from the device resolution; the two
  // free modes keep the extents of the mode before them.
  const int dx = dc->dpiX, dy = dc->dpiY;
  switch (mode) {
    case MM_TEXT: s.winExt = {1, 1}; s.vpExt = {1, 1}; break;
    // The window extent is the number of logical units in an inch, here 254 tenths of a
    // millimetre, and the viewport extent is the pixels in an inch. The minus sign makes y grow
    // upwards.
    case MM_LOMETRIC: s.winExt = {254, 254}; s.vpExt = {dx, -dy}; break;
    case MM_HIMETRIC: s.winExt = {2540, 2540}; s.vpExt = {dx, -dy}; break;
    case MM_LOENGLISH: s.winExt = {100, 100}; s.vpExt = {dx, -dy}; break;
    case MM_HIENGLISH: s.winExt = {1000, 1000}; s.vpExt = {dx, -dy}; break;
    // A twip is 1/1440 inch, so 720 units at 96 dpi make 48 pixels.
    case MM_TWIPS: s.winExt = {1440, 1440}; s.vpExt = {dx, -dy}; break;
    // The extents inherited from the mode before may scale the axes differently, so they are
    // evened out at once.
    case MM_ISOTROPIC: fixIsotropic(s); break;
    default: break;
  }
  return old;
}

int GetMapMode(HDC hdc) { return getAttr<int>(hdc, 0, [](Dc& d) { return d.s.mapMode; }); }

namespace {

BOOL setExt(HDC hdc, int x, int y, LPSIZE old, bool window) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  DcState& s = dc->s;
  SIZE& ext = window ? s.winExt : s.vpExt;
  // The old extent is reported even when the call then changes nothing.
  if (old) *old = ext;
  if (dc->kind == DcKind::Metafile) {
    metaRecord(*dc, window ? META_SETWINDOWEXT : META_SETVIEWPORTEXT, {y, x});
    // A metafile DC takes the extent in any mapping mode and without the checks below.
    ext = {x, y};
    return TRUE;
  }
  // Extents are fixed in every mode but the two free ones.
  if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) return TRUE;
  // Extents are divisors in the conversions, so zero is refused and the old extent stays.
  if (x == 0 || y == 0) return FALSE;
  ext = {x, y};
  // In isotropic mode this may shrink the viewport just set or the one set before, so the window
  // extent should be set first. After a window of 200x100, a viewport of 300x300 has scales 1.5
  // and 3 and ends as 300x150.
  fixIsotropic(s);
  return TRUE;
}

BOOL getSizeOf(HDC hdc, LPSIZE out, SIZE DcState::*m) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->s.*m;
  return TRUE;
}

BOOL setOrg(HDC hdc, int x, int y, LPPOINT old, POINT DcState::*m, WORD fn, bool offset) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return FALSE;
  POINT& org = dc->s.*m;
  if (old) *old = org;
  // Recording does not end the call: the origin of a metafile DC is updated as well.
  if (dc->kind == DcKind::Metafile) metaRecord(*dc, fn, {y, x});
  if (offset) org = {org.x + x, org.y + y};
  else org = {x, y};
  return TRUE;
}

BOOL getPointOf(HDC hdc, LPPOINT out, POINT DcState::*m) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->s.*m;
  return TRUE;
}

BOOL scaleExt(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old, bool window) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || xd == 0 || yd == 0) return FALSE;
  SIZE& ext = window ? dc->s.winExt : dc->s.vpExt;
  if (old) *old = ext;
  if (dc->kind == DcKind::Metafile) {
    metaRecord(*dc, window ? META_SCALEWINDOWEXT : META_SCALEVIEWPORTEXT, {yd, yn, xd, xn});
    // Unlike setExt, scaling on a metafile DC is only recorded and leaves its own extents alone.
    return TRUE;
  }
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  // The product is taken in 64 bits, and the division drops the fraction: 100 * 1 / 3 gives 33.
  const SIZE scaled{static_cast<LONG>(int64_t(ext.cx) * xn / xd), static_cast<LONG>(int64_t(ext.cy) * yn / yd)};
  // Truncation can reach zero, as with 1 * 1 / 2; the call then fails and both axes keep their
  // extents.
  if (scaled.cx == 0 || scaled.cy == 0) return FALSE;
  ext = scaled;
  fixIsotropic(dc->s);
  return TRUE;
}

}  // namespace

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) { return setExt(hdc, x, y, old, true); }
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) { return setExt(hdc, x, y, old, false); }
BOOL GetWindowExtEx(HDC hdc, LPSIZE size) { return getSizeOf(hdc, size, &DcState::winExt); }
BOOL GetViewportExtEx(HDC hdc, LPSIZE size) { return getSizeOf(hdc, size, &DcState::vpExt); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setOrg(hdc, x, y, old, &DcState::winOrg, META_SETWINDOWORG, false);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setOrg(hdc, x, y, old, &DcState::vpOrg, META_SETVIEWPORTORG, false);
}
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setOrg(hdc, x, y, old, &DcState::winOrg, META_OFFSETWINDOWORG, true);
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return setOrg(hdc, x, y, old, &DcState::vpOrg, META_OFFSETVIEWPORTORG, true);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT org) { return getPointOf(hdc, org, &DcState::winOrg); }
BOOL GetViewportOrgEx(HDC hdc, LPPOINT org) { return getPointOf(hdc, org, &DcState::vpOrg); }
BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old) {
  return scaleExt(hdc, xn, xd, yn, yd, old, false);
}
BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old) {
  return scaleExt(hdc, xn, xd, yn, yd, old, true);
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  // A null array is fine when the count is zero.
  if (!dc || (points == nullptr && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = lpToDp(dc->s, points[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || (points == nullptr && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = {dpToLpX(dc->s, points[i].x), dpToLpY(dc->s, points[i].y)};
  return TRUE;
}

// ---- Clipping ---------------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || mode < RGN_MIN || mode > RGN_MAX) return ERROR;
  if (dc->kind == DcKind::Metafile) {
    // Metafiles store clip regions as region objects; only removal is recorded.
    if (rgn == nullptr) metaRecord(*dc, META_SELECTCLIPREGION, {0});
    return SIMPLEREGION;
  }
  if (rgn == nullptr) {
    // Without a region there is nothing to combine, so null is valid only with RGN_COPY, where it
    // removes the application clip.
    if (mode != RGN_COPY) return ERROR;
    dc->s.clip.reset();
    return clipResult(*dc);
  }
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  if (!r) return ERROR;
  // The region is copied as it stands, in device units with no mapping, so the caller may change
  // or delete it afterwards.
  if (mode == RGN_COPY) dc->s.clip = r->rgn;
  else dc->s.clip = Rgn::combine(currentClipOrBounds(*dc), r->rgn, mode);
  return clipResult(*dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return ERROR;
  if (dc->kind == DcKind::Metafile) {
    metaRecord(*dc, META_INTERSECTCLIPRECT, {bottom, right, top, left});
    return SIMPLEREGION;
  }
  // Rectangles arrive in logical units, unlike regions, and are mapped with the state of this
  // moment.
  const Rgn r = Rgn::fromRect(rectToDp(dc->s, {left, top, right, bottom}));
  dc->s.clip = Rgn::combine(currentClipOrBounds(*dc), r, RGN_AND);
  return clipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return ERROR;
  if (dc->kind == DcKind::Metafile) {
    metaRecord(*dc, META_EXCLUDECLIPRECT, {bottom, right, top, left});
    return SIMPLEREGION;
  }
  const Rgn r = Rgn::fromRect(rectToDp(dc->s, {left, top, right, bottom}));
  // With no clip set, the first exclusion starts from the device bounds: on an 800x600 bitmap,
  // that area less the rectangle.
  dc->s.clip = Rgn::combine(currentClipOrBounds(*dc), r, RGN_DIFF);
  return clipResult(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc) return ERROR;
  if (dc->kind == DcKind::Metafile) {
    metaRecord(*dc, META_OFFSETCLIPRGN, {dy, dx});
    return SIMPLEREGION;
  }
  // The distances are scaled as lengths, so the origins play no part. With no application clip
  // there is nothing to move, since bounds and visible region are not the application's to shift.
  if (dc->s.clip) dc->s.clip->offset(lenToDpX(dc->s, dx), lenToDpY(dc->s, dy));
  return clipResult(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || rect == nullptr) return ERROR;
  const Rgn clip = effectiveClip(*dc);
  const RECT& b = clip.box();
  RECT r{dpToLpX(dc->s, b.left), dpToLpY(dc->s, b.top), dpToLpX(dc->s, b.right), dpToLpY(dc->s, b.bottom)};
  // An upward y axis turns the box over when it goes back to logical units.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  *rect = r;
  return clip.complexity();
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  std::shared_ptr<RegionObj> r = find<RegionObj>(rgn);
  if (!dc || !r) return -1;
  // Zero means that no application clip is set, and the caller's region is left unchanged.
  if (!dc->s.clip) return 0;
  // Only the application clip is copied, without the bounds or the visible region that GetClipBox
  // takes into account.
  r->rgn = *dc->s.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  // A bad handle gives -1, which tells it apart from a point that is merely clipped away.
  if (!dc) return -1;
  return effectiveClip(*dc).contains(lpToDpX(dc->s, x), lpToDpY(dc->s, y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  std::shared_ptr<Dc> dc = findDc(hdc);
  if (!dc || rect == nullptr) return FALSE;
  // One shared part is enough; the rectangle need not lie wholly inside the clip.
  return effectiveClip(*dc).intersects(rectToDp(dc->s, *rect)) ? TRUE : FALSE;
}
