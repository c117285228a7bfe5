// Drawing ports: acquiring and releasing device contexts in a counted way,
// the port's regions and brush, drawing passes, offscreen drawing in bands,
// scrolling and colour conversion.
#include "textengine/port.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/gdi/gdi.h"
#include "platform/win32/user/input.h"
#include "platform/win32/user/paint.h"
#include "textengine/defaults.h"
#include "textengine/globals.h"

namespace {

// Does not return null. A failed creation is retried once after PurgeMemRefs has been asked for
// 1024 bytes, and a second failure raises ERR_NO_MEMORY, which unwinds past the caller.
HRGN NewEmptyRegion(EngineGlobals* g) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  if (!r) {
    PurgeMemRefs(g->memory, 1024, nullptr);
    r = CreateRectRgn(0, 0, 0, 0);
    if (!r) RaiseError(g->memory, ERR_NO_MEMORY, nullptr);
  }
  return r;
}

void SetRegionEmpty(HRGN r) {
  if (r) SetRectRgn(r, 0, 0, 0, 0);
}

}  // namespace

HDC CreateScreenInfoContext() { return CreateIC("DISPLAY", nullptr, nullptr, nullptr); }
void DeleteScreenInfoContext(HDC dc) {
  if (dc) DeleteDC(dc);
}

// The record is zeroed without looking at it, so a port that already holds regions or a brush must
// go through ReleasePort first or its handles are lost.
void InitPort(EngineGlobals* g, HWND window, HDC dc, EnginePort* port) {
  std::memset(static_cast<void*>(port), 0, sizeof(*port));
  port->fixedDC = g->screenDC;
  port->window = window;
  if (dc) {
    port->dc = dc;
    port->fixedDC = dc;
    // A caller's own DC starts with a count of 1, so balanced GetPortDC and ReleasePortDC calls
    // never bring it to 0 and never hand it to ReleaseDC.
    port->useCount = 1;
  }
  // This block is used as a stack: DefaultPrepareDrawingProc pushes one entry when a pass starts
  // and pops it when the pass ends.
  port->savedStates = AllocMemRef(g->memory, sizeof(SavedDrawState), 0, 4, true);
  SetMemRefPurge(port->savedStates, 255, false);
  port->fillColor = g->defaultBackColor;
  port->visRegion = NewEmptyRegion(g);
  port->pageRegion = NewEmptyRegion(g);
  port->exclusionRegion = NewEmptyRegion(g);
  port->workRegion = NewEmptyRegion(g);
  port->updateRegion = NewEmptyRegion(g);
  port->pagesRegion = NewEmptyRegion(g);
  // Horizontal resolution is in the high word and vertical in the low word; 0x60 is 96, so this is
  // 96 by 96. It stays in force when there is no DC or the device reports nothing positive.
  port->resolution = 0x600060;
  if (window || dc) {
    HDC d = GetPortDC(port);
    if (d) {
      int x = GetDeviceCaps(d, LOGPIXELSX), y = GetDeviceCaps(d, LOGPIXELSY);
      if (x > 0 && y > 0) port->resolution = (static_cast<uint32_t>(x) << 16) | static_cast<uint32_t>(y & 0xFFFF);
    }
    ReleasePortDC(port);
  }
  // The brush takes its colour from fillColor and paletteFlag at the moment it is made, so both
  // must be set before this call.
  MakeFillBrush(port);
}

void InitPortForWindow(EngineGlobals* g, HWND window, HDC dc, EnginePort* port) { InitPort(g, window, dc, port); }

// GetFocus may give null. The port then has no window, keeps the default resolution, and GetPortDC
// falls back to the screen DC.
void InitPortForFocus(EngineGlobals* g, EnginePort* port) { InitPort(g, GetFocus(), nullptr, port); }

// Every handle is nulled once freed, so a second call finds nothing to free. The use count and the
// DC are not touched, so GetPortDC calls still open have to be balanced before this.
void ReleasePort(EngineGlobals*, EnginePort* port) {
  if (port->savedStates && *port->savedStates) DisposeMemRef(port->savedStates);
  port->savedStates = nullptr;
  for (HRGN* r : {&port->visRegion, &port->pageRegion, &port->exclusionRegion, &port->workRegion, &port->updateRegion, &port->pagesRegion}) {
    if (*r) DeleteObject(*r);
    *r = nullptr;
  }
  if (port->fillBrush) DeleteObject(port->fillBrush);
  port->fillBrush = nullptr;
}

// Only the step from 0 to 1 acquires a DC and sets up its palette and mapping; nested calls get
// the same DC back as it stands. Each call needs its own ReleasePortDC.
HDC GetPortDC(EnginePort* port) {
  if (port->useCount == 0) {
    port->dc = port->window ? GetDC(port->window) : port->fixedDC;
    if (port->palette && port->dc) {
      HPALETTE old = SelectPalette(port->dc, port->palette, FALSE);
      // Only the first palette replaced is remembered, because that is the one ReleasePortDC must
      // select back.
      if (!port->savedPalette) port->savedPalette = old;
      RealizePalette(port->dc);
      port->paletteFlag = 0x2000000;
    } else {
      port->paletteFlag = 0;
    }
    // The mapping belongs to the DC, not to the port, so a scaled port sets it again on every
    // fresh acquisition.
    if (port->dc && !ScaleWordIsIdentity(port->scale.scaleWord)) SetScaledMapMode(port->dc, port);
  }
  // The count rises even when no DC was obtained, so a caller that gets null must still call
  // ReleasePortDC.
  port->useCount++;
  return port->dc;
}

void ReleasePortDC(EnginePort* port) {
  if (port->useCount <= 0) return;
  port->useCount--;
  // Only a window's DC is given back and forgotten. A port without a window keeps pointing at its
  // fixed DC after the count reaches 0.
  if (port->useCount == 0 && port->window && port->dc) {
    // The original font and palette go back in before the release, while the DC is still ours to
    // change.
    if (port->savedFont) SelectObject(port->dc, port->savedFont);
    if (port->savedPalette) SelectPalette(port->dc, port->savedPalette, FALSE);
    ReleaseDC(port->window, port->dc);
    port->savedFont = nullptr;
    port->savedPalette = nullptr;
    port->dc = nullptr;
  }
}

HDC PortSaveDC(TextDocRecord* doc, int32_t* state) {
  EnginePort* port = &doc->port;
  *state = 0;
  // The state is saved only when someone already holds the DC, since that holder needs its mapping
  // back. A state of 0 tells PortRestoreDC that there is nothing to restore.
  if (port->useCount > 0 && port->dc) *state = SaveDC(port->dc);
  HDC dc = GetPortDC(port);
  if (dc) ResetMapMode(dc);
  return dc;
}

void PortRestoreDC(TextDocRecord* doc, int32_t state) {
  EnginePort* port = &doc->port;
  // Releasing first brings the count back to what it was when PortSaveDC tested it, so the test
  // below matches the one made there.
  ReleasePortDC(port);
  if (state && port->useCount > 0 && port->dc) RestoreDC(port->dc, state);
}

void SelectPortClip(EnginePort* port, HRGN region) {
  HDC dc = GetPortDC(port);
  // SelectClipRgn works on a copy, so the caller still owns the region and may change or delete it
  // afterwards. A null region removes the clipping.
  if (dc) SelectClipRgn(dc, region);
  ReleasePortDC(port);
}

// Must be called again after any change to fillColor or paletteFlag, because an existing brush
// keeps the colour it was created with.
void MakeFillBrush(EnginePort* port) {
  if (port->fillBrush) DeleteObject(port->fillBrush);
  port->fillBrush = CreateSolidBrush(EngineColorToColorRef(&port->fillColor, port->paletteFlag));
}

uint32_t GetPortResolution(const EnginePort* port) { return port->resolution; }

void SetPortScale(TextDocRecord* doc) {
  doc->port.scale.vOrigin = doc->displayScale.vOrigin;
  doc->port.scale.hOrigin = doc->displayScale.hOrigin;
  doc->port.scale.scaleWord = static_cast<int32_t>(doc->scaleAsGiven);
  // Identity is stored as plain 0 because UpdateDocRegions tests this word only for being nonzero.
  if (ScaleWordIsIdentity(doc->port.scale.scaleWord)) doc->port.scale.scaleWord = 0;
  // The scale now sits in the port and is applied by the DC's mapping. Clearing the word here
  // keeps it from being applied a second time through displayScale.
  doc->displayScale.scaleWord = 0;
}

int IsRegionEmpty(HRGN region) {
  RECT box;
  int kind = GetRgnBox(region, &box);
  // GetRgnBox answers 0 when it fails, for instance on a null handle, and that counts as empty
  // too.
  return kind == NULLREGION || kind == 0 || box.right <= box.left || box.bottom <= box.top;
}

// ---------------------------------------------------------------------------
// Mapping modes

namespace {

// The port's scale as a ratio device units / logical units (1 / 1 at 1:1);
// a negative scale word is the inverse of its magnitude's ratio.
void PortScaleRatio(const EnginePort* port, int32_t* num, int32_t* den) {
  // The word 0x0009000A has 9 in its high half and 10 in its low half and gives 9 / 10; the
  // negated word gives 10 / 9.
  const int32_t w = port->scale.scaleWord;
  *num = *den = 1;
  if (ScaleWordIsIdentity(w)) return;
  // Negating in 64 bits avoids overflow for the lowest 32-bit value. Its high half then reads as
  // negative, and the test below leaves the ratio at 1 / 1.
  const uint32_t m = w < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(w)) : static_cast<uint32_t>(w);
  const int32_t hi = static_cast<int16_t>(m >> 16), lo = static_cast<int16_t>(m & 0xFFFF);
  if (hi <= 0 || lo <= 0) return;
  *num = w < 0 ? lo : hi;
  *den = w < 0 ? hi : lo;
}

}  // namespace

// The mapping is the scale itself, not the device's resolution scaled and
// truncated (96 over 106 for 9/10, which put the text a pixel further right
// every 170 and the clicks, caret and highlight, reckoned at 9/10, behind).
void SetScaledMapMode(HDC dc, const EnginePort* port) {
  int32_t num, den;
  PortScaleRatio(port, &num, &den);
  // The mode has to be set before the extents, which GDI ignores under MM_TEXT, and in
  // MM_ISOTROPIC the window extent has to precede the viewport extent. At 9/10 the window is 10
  // and the viewport 9, so logical 100 lands on pixel 90.
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, den, den, nullptr);
  SetViewportExtEx(dc, num, num, nullptr);
}

int32_t PortMappedCoordinate(const EnginePort* port, int64_t logical) {
  int32_t num, den;
  PortScaleRatio(port, &num, &den);
  // Clamping before the multiplication bounds the product; the result is clamped again because a
  // ratio above 1 can push it out of range.
  const int32_t c = ClampCoordinate(logical);
  // Rounded half away from zero, as the device context maps.
  const int64_t p = static_cast<int64_t>(c) * num;
  // At 9/10 a logical 5 gives p = 45, and (90 + 10) / 20 = 5, so 4.5 rounds up to 5. The negative
  // branch works on the magnitude, so -5 gives -5 and not -4.
  const int64_t q = p >= 0 ? (2 * p + den) / (2 * den) : -((-2 * p + den) / (2 * den));
  return ClampCoordinate(q);
}

void SetResolutionMapMode(TextDocRecord* doc, HDC dc, int32_t xr, int32_t yr) {
  // A resolution of 0 means "ask the device". With a layout resolution of 96 and a device at 600,
  // 96 logical units then cover 600 device units.
  if (xr == 0) xr = GetDeviceCaps(dc, LOGPIXELSX);
  if (yr == 0) yr = GetDeviceCaps(dc, LOGPIXELSY);
  int32_t lx = static_cast<int32_t>(doc->layoutResolution >> 16), ly = static_cast<int32_t>(doc->layoutResolution & 0xFFFF);
  if (lx <= 0) lx = 96;
  if (ly <= 0) ly = 96;
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, lx, ly, nullptr);
  // A value that is still not positive is replaced by the layout resolution, which makes that axis
  // one to one and not an invalid extent.
  SetViewportExtEx(dc, xr > 0 ? xr : lx, yr > 0 ? yr : ly, nullptr);
}

void ResetMapMode(HDC dc) {
  SetMapMode(dc, MM_TEXT);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
}

// ---------------------------------------------------------------------------
// Drawing passes

void DefaultPrepareDrawingProc(TextDocRecord* doc, int32_t verb, EnginePort* port, const EngineColor* color) {
  // Verb 0 opens a pass and verb 1 closes the newest one. Passes may nest but must close in
  // reverse order, since each close takes the last entry of savedStates and releases the DC once.
  EngineGlobals* g = doc->globals;
  if (!port) port = &doc->port;
  if (verb == 0) {
    SavedDrawState s{};
    s.prevPort = g->currentPort;
    HDC dc = GetPortDC(port);
    if (dc) {
      GetClipBox(dc, &s.clipBox);
      // SaveDC comes before the background colour, clip or mapping is changed, so the matching
      // RestoreDC undoes all of these together.
      s.savedState = SaveDC(dc);
    }
    SavedDrawState* slot = static_cast<SavedDrawState*>(AppendMemRefElements(port->savedStates, 1, true));
    *slot = s;
    // AppendMemRefElements returns with the block locked, so the lock must be dropped once the
    // entry has been written.
    UnlockMemRef(port->savedStates);
    g->currentPort = port;
    // The page colour overrides the caller's colour when PAGE_PAINT_VISIBLE is set. If the choice
    // comes out null, the port keeps its present fill colour.
    const EngineColor* fill = (doc->pageInfo.pageFlags & PAGE_PAINT_VISIBLE) ? &doc->pageColor : color;
    if (fill && (!port->fillBrush || !EqualColors(fill, &port->fillColor))) {
      port->fillColor = *fill;
      MakeFillBrush(port);
    } else if (!port->fillBrush) {
      MakeFillBrush(port);
    }
    if (dc) SetBkColor(dc, EngineColorToColorRef(&port->fillColor, port->paletteFlag));
  } else if (verb == 1) {
    int32_t n = GetMemRefSize(port->savedStates);
    // With nothing on the stack there was no matching open, so the DC is not released either.
    if (n <= 0) return;
    SavedDrawState s;
    GetMemRefElement(port->savedStates, n - 1, &s);
    SetMemRefSize(port->savedStates, n - 1);
    g->currentPort = s.prevPort;
    // The state is restored while this pass still holds the DC; after the release a window port
    // may have none.
    if (s.savedState && port->dc) RestoreDC(port->dc, s.savedState);
    ReleasePortDC(port);
  }
}

void BeginDocDrawing(TextDocRecord* doc) {
  EnginePort* port = &doc->port;
  if (port->targetDC) {
    // The target DC is swapped in and the count raised by hand, so GetPortDC calls during the pass
    // find the port in use and return the target without acquiring a window DC. EndDocDrawing puts
    // the former DC back.
    port->savedDC = port->dc;
    port->dc = port->targetDC;
    port->useCount++;
    // A printer is mapped at the resolution the print asked for (the port's).
    const uint32_t res = (doc->attributes & DOC_ATTR_PRINTING) ? port->resolution : 0;
    // Outside printing both values are 0, which makes the call use the resolution the target
    // device reports.
    SetResolutionMapMode(doc, port->dc, static_cast<int32_t>(res >> 16), static_cast<int32_t>(res & 0xFFFF));
  }
  doc->docHooks.PrepareDrawingProc(doc, 0, port, nullptr);
  // This follows the hook so that, with the default hook, the old mapping is already in the saved
  // state and returns when the pass ends.
  if (!port->targetDC && port->dc && ScaleWordIsIdentity(port->scale.scaleWord)) ResetMapMode(port->dc);
}

void EndDocDrawing(TextDocRecord* doc) {
  EnginePort* port = &doc->port;
  // The hook must run before the swap below, because it restores the DC that port->dc names, and
  // that is still the target. targetDC must not change between BeginDocDrawing and here.
  doc->docHooks.PrepareDrawingProc(doc, 1, port, nullptr);
  if (port->targetDC) {
    ResetMapMode(port->targetDC);
    port->dc = port->savedDC;
    port->useCount--;
    port->savedDC = nullptr;
  }
}

void FillEngineRect(EngineGlobals* g, const EngineRect* r, const EngineScale* scale, const EnginePoint* offset) {
  // Drawing goes to the current port, which is the offscreen one while a band is open, with the
  // brush chosen when that port was prepared.
  if (IsRectEmpty(r) || !g->currentPort) return;
  EngineRect c;
  CopyScaledRect(scale, r, &c, offset);
  RECT gr;
  EngineRectToGdiRect(&c, nullptr, &gr);
  EnginePort* port = g->currentPort;
  HDC dc = GetPortDC(port);
  if (dc && port->fillBrush) FillRect(dc, &gr, port->fillBrush);
  ReleasePortDC(port);
}

// ---------------------------------------------------------------------------
// Regions

void ShapeToRegion(EngineShape shape, const EnginePoint* offset, const EngineScale* scale, int32_t inset, const EngineRect* clip, HRGN region) {
  // The caller's region is overwritten with the union of the shape's rectangles; it stays the
  // caller's to delete.
  SetRegionEmpty(region);
  if (!shape) return;
  int32_t n = ShapeRectCount(shape);
  bool first = true;
  HRGN piece = CreateRectRgn(0, 0, 0, 0);
  // Shape rectangles are numbered from 1.
  for (int32_t i = 1; i <= n; i++) {
    EngineRect r;
    GetShapeRect(shape, i, &r);
    // The clip is applied before scaling and offset, so it must be in the shape's own coordinates.
    if (clip && !SectEngineRect(&r, clip, &r)) continue;
    RECT gr;
    if (scale) {
      EngineRect s;
      CopyScaledRect(scale, &r, &s, offset);
      EngineRectToGdiRect(&s, nullptr, &gr);
    } else {
      EngineRectToGdiRect(&r, offset, &gr);
    }
    // The inset is taken after scaling, so it is in device units, and from each rectangle
    // separately: 0..10 and 10..20 with an inset of 1 become 1..9 and 11..19.
    if (inset) {
      gr.left += inset;
      gr.top += inset;
      gr.right -= inset;
      gr.bottom -= inset;
    }
    if (first) {
      SetRectRgn(region, gr.left, gr.top, gr.right, gr.bottom);
      first = false;
    } else {
      SetRectRgn(piece, gr.left, gr.top, gr.right, gr.bottom);
      CombineRgn(region, region, piece, RGN_OR);
    }
  }
  DeleteObject(piece);
}

void ShapeToRegionOrEmpty(EngineShape shape, const EnginePoint* offset, const EngineScale* scale, int32_t inset, HRGN region) {
  if (!shape || IsShapeEmpty(shape)) {
    SetRegionEmpty(region);
    return;
  }
  ShapeToRegion(shape, offset, scale, inset, nullptr, region);
}

// Null means no scaling, which sends ShapeToRegion down its branch that only offsets.
static const EngineScale* DocScale(TextDocRecord* doc) {
  return ((doc->attributes & DOC_ATTR_SCALED) && !ScaleWordIsIdentity(doc->displayScale.scaleWord)) ? &doc->displayScale : nullptr;
}

void BuildPagesRegion(TextDocRecord* doc, const EnginePoint* scroll) {
  EnginePort* port = &doc->port;
  // Pages move with the scroll position, while the visible area is placed by the port origin
  // alone.
  EnginePoint origin{port->portOrigin.v - scroll->v, port->portOrigin.h - scroll->h};
  EnginePoint visOffset = port->portOrigin;
  ShapeToRegionOrEmpty(doc->visArea, &visOffset, DocScale(doc), 0, port->visRegion);
  bool repeats = (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) != 0;
  if (!repeats || IsShapeEmpty(doc->pageArea)) return;
  EngineRect vis, area;
  GetShapeBounds(doc->visArea, &vis);
  GetShapeBounds(doc->pageArea, &area);
  int32_t pageH = area.bottom - area.top + doc->pageInfo.pageGapV;
  int32_t pageW = area.right - area.left + doc->pageInfo.pageGapH;
  bool down = (doc->pageInfo.pageFlags & PAGE_REPEAT_DOWN) != 0;
  int32_t step = down ? pageH : pageW;
  // A step of 0 or less would divide by zero below or never move on to a later page.
  if (step <= 0) return;
  // Pages that end before the view are skipped. With a page height of 1000, a gap of 20 and a
  // scroll of 2500 from the area's top, 2500 / 1020 starts at page index 2, whose top is 2040.
  int32_t firstPage = std::max<int32_t>(0, ((down ? scroll->v - area.top : scroll->h - area.left)) / step);
  SetRegionEmpty(port->pagesRegion);
  HRGN one = CreateRectRgn(0, 0, 0, 0);
  for (int32_t page = firstPage; page < firstPage + 4096; page++) {
    int32_t insets[4] = {0, 0, 0, 0};
    // The hook gets page numbers from 1, though the index here starts at 0. Its insets are read as
    // top, left, bottom, right.
    doc->docHooks.PageMarginsProc(doc, page + 1, insets);
    EngineRect clip{area.top + insets[0], area.left + insets[1], area.bottom - insets[2], area.right - insets[3]};
    EnginePoint at{origin.v + (down ? page * pageH : 0), origin.h + (down ? 0 : page * pageW)};
    ShapeToRegion(doc->pageArea, &at, nullptr, 0, &clip, one);
    CombineRgn(port->pagesRegion, port->pagesRegion, one, RGN_OR);
    int32_t pageTop = area.top + at.v, pageLeft = area.left + at.h;
    // The test follows the union, so one page past the visible end may be added; it drops out in
    // the intersection below. The fixed count of 4096 bounds the loop in any case.
    if (down ? pageTop > vis.bottom + port->portOrigin.v : pageLeft > vis.right + port->portOrigin.h) break;
  }
  DeleteObject(one);
  CombineRgn(port->visRegion, port->pagesRegion, port->visRegion, RGN_AND);
}

void UpdateDocRegions(TextDocRecord* doc, bool pages, bool page, bool exclusion, bool clearUpdate) {
  EnginePort* port = &doc->port;
  // A port without regions has not been set up or has been released, so there is nothing to
  // update.
  if (!port->visRegion) return;
  if (clearUpdate) SetRegionEmpty(port->updateRegion);
  if (doc->attributes & DOC_ATTR_PRINTING) return;
  bool repeats = (doc->pageInfo.pageFlags & (PAGE_REPEAT_DOWN | PAGE_REPEAT_RIGHT)) != 0;
  if (page || exclusion) {
    SetRegionEmpty(port->pageRegion);
    if (!(doc->pageInfo.pageFlags & PAGE_STRETCH)) {
      if (repeats) {
        // Repeating pages are clipped through visRegion by BuildPagesRegion, so pageRegion stays
        // empty and a rebuild of the pages is forced instead.
        pages = true;
      } else {
        EnginePoint o{port->portOrigin.v - doc->drawOrigin.v, port->portOrigin.h - doc->drawOrigin.h};
        ShapeToRegionOrEmpty(doc->pageArea, &o, DocScale(doc), 0, port->pageRegion);
      }
    }
    EnginePoint o{port->portOrigin.v - doc->drawOrigin.v, port->portOrigin.h - doc->drawOrigin.h};
    ShapeToRegionOrEmpty(doc->exclusionArea, &o, port->scale.scaleWord ? &port->scale : nullptr, doc->pageInfo.pageValue2,
                         port->exclusionRegion);
    // With a zero here, the next UpdateClipForScroll rebuilds the regions unless the document is
    // itself at scroll position 0.
    port->regionScroll = EnginePoint{0, 0};
  }
  if (pages || page || exclusion) {
    // The flags record which regions really restrict drawing, so SetDocClip can use visRegion as
    // it is when none of them do.
    port->regionFlags = 0;
    if (!IsRegionEmpty(port->pageRegion)) port->regionFlags |= REGION_PAGE_CLIPS;
    if (!IsRegionEmpty(port->exclusionRegion)) port->regionFlags |= REGION_EXCLUSION_CLIPS;
    if (repeats && (doc->pageInfo.pageFlags & PAGE_STRETCH) == 0) port->regionFlags |= REGION_PAGES_REPEAT;
    if (pages) BuildPagesRegion(doc, &doc->scrollPos);
  }
}

void UpdateClipForScroll(TextDocRecord* doc, EngineShape shape) {
  EnginePort* port = &doc->port;
  // Regions are rebuilt only if the scroll position has changed since the last call, and the page
  // and exclusion regions only if they were clipping before.
  if (doc->scrollPos.v != port->regionScroll.v || doc->scrollPos.h != port->regionScroll.h)
    UpdateDocRegions(doc, true, (port->regionFlags & REGION_PAGE_CLIPS) != 0, (port->regionFlags & REGION_EXCLUSION_CLIPS) != 0, false);
  if (shape) {
    EnginePoint o{port->portOrigin.v - doc->drawOrigin.v, port->portOrigin.h - doc->drawOrigin.h};
    ShapeToRegionOrEmpty(shape, &o, DocScale(doc), 0, port->workRegion);
    CombineRgn(port->workRegion, port->workRegion, port->visRegion, RGN_AND);
  } else {
    // RGN_COPY reads only the first source, so the second may be null.
    CombineRgn(port->workRegion, port->visRegion, nullptr, RGN_COPY);
  }
  if (port->regionFlags & REGION_PAGE_CLIPS) CombineRgn(port->workRegion, port->workRegion, port->pageRegion, RGN_AND);
  // Exclusion is subtracted last, so workRegion ends as the visible area, cut by the shape and
  // page when they apply, minus the excluded part.
  if (port->regionFlags & REGION_EXCLUSION_CLIPS) CombineRgn(port->workRegion, port->workRegion, port->exclusionRegion, RGN_DIFF);
  port->regionScroll = doc->scrollPos;
}

void SetDocClip(TextDocRecord* doc, EngineShape shape, bool scroll, bool restore) {
  if (doc->attributes & DOC_ATTR_PRINTING) return;
  EnginePort* port = &doc->port;
  if (restore && GetMemRefSize(port->savedStates) > 0) {
    SavedDrawState s;
    GetMemRefElement(port->savedStates, GetMemRefSize(port->savedStates) - 1, &s);
    HRGN box = CreateRectRgnIndirect(&s.clipBox);
    SelectPortClip(port, box);
    DeleteObject(box);
  }
  HRGN clip = port->workRegion;
  if (shape) {
    if (scroll) {
      UpdateClipForScroll(doc, shape);
    } else {
      EnginePoint o{port->portOrigin.v - doc->drawOrigin.v, port->portOrigin.h - doc->drawOrigin.h};
      ShapeToRegionOrEmpty(shape, &o, DocScale(doc), 0, port->workRegion);
    }
  } else if (port->regionFlags) {
    UpdateClipForScroll(doc, nullptr);
  } else {
    // visRegion is selected directly here, with no copy made.
    clip = port->visRegion;
  }
  if (!IsRegionEmpty(port->updateRegion)) {
    // Copying first keeps the intersection with the update region from altering visRegion, which
    // later calls still need.
    if (clip != port->workRegion) CombineRgn(port->workRegion, clip, nullptr, RGN_COPY);
    CombineRgn(port->workRegion, port->workRegion, port->updateRegion, RGN_AND);
    clip = port->workRegion;
  }
  SelectPortClip(port, clip);
}

// ---------------------------------------------------------------------------
// Offscreen drawing

int32_t OffscreenBandRows(int32_t bitsPerPixel, int32_t width, int32_t height, int32_t limit) {
  if (height <= 0) return 0;
  // At 32 bits and a width of 800 a row counts 32 * 101 = 3232 bytes. A height of 600 needs
  // 1939200, so a limit of 1000000 gives 309 rows.
  int64_t perRow = static_cast<int64_t>(bitsPerPixel) * (width / 8 + 1);
  if (perRow & 1) perRow++;
  if (perRow <= 0) return height;
  if (perRow * height <= limit) return height;
  int64_t rows = limit / perRow;
  // At least one row is returned even when a single row exceeds the limit, so that band-by-band
  // drawing always moves forward.
  return static_cast<int32_t>(std::max<int64_t>(1, rows));
}

namespace {

// Whether a compatible bitmap of dc is sure to be a colour one: the screen's
// and a window's are; a memory DC's is of the kind of the bitmap it holds
// (a DC holding none, or a monochrome one, is not answered for).
bool MakesColourBitmaps(HDC dc) {
  if (GetObjectType(dc) != OBJ_MEMDC) return true;
  HGDIOBJ held = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP bm{};
  return held && GetObject(held, sizeof(bm), &bm) && bm.bmBitsPixel == 32;
}

// The band's bitmap: the spare one when it has the band's size and the
// device makes colour bitmaps (it is filled whole before use), else a new one.
HBITMAP TakeBandBitmap(EngineGlobals* g, HDC docDC, int32_t width, int32_t rows) {
  HBITMAP spare = g->offscreenSpare;
  // The spare is taken out of the globals before use, so it has one owner and is either returned
  // or deleted below.
  g->offscreenSpare = nullptr;
  if (spare && g->offscreenSpareWidth == width && g->offscreenSpareRows == rows && MakesColourBitmaps(docDC)) return spare;
  if (spare) DeleteObject(spare);
  return CreateCompatibleBitmap(docDC, width, rows);
}

// A band's bitmap done with: kept as the spare when it is a colour one.
void KeepBandBitmap(EngineGlobals* g, HBITMAP bitmap) {
  BITMAP bm{};
  // Only one spare is held; a further bitmap, or one that is not 32 bits deep, is deleted. The
  // caller must have deselected it first.
  if (g->offscreenSpare || !bitmap || !GetObject(bitmap, sizeof(bm), &bm) || bm.bmBitsPixel != 32) {
    if (bitmap) DeleteObject(bitmap);
    return;
  }
  g->offscreenSpare = bitmap;
  g->offscreenSpareWidth = bm.bmWidth;
  g->offscreenSpareRows = bm.bmHeight;
}

}  // namespace

// Opens the first band and reports its extent in outArea and the shift into it in outOffset. Each
// call is closed by EndOffscreen, which opens the following band itself, so the caller repeats its
// drawing for as long as that returns 0.
void BeginOffscreen(TextDocRecord* doc, const EngineRect* area, EngineRect* outArea, EnginePoint* outOffset, int32_t value, void*,
                    int32_t mode) {
  EngineGlobals* g = doc->globals;
  *outArea = *area;
  // A scaled port is not buffered: the offset is zero, no use is counted, and EndOffscreen leaves
  // early on the same scale test.
  if (!ScaleWordIsIdentity(doc->port.scale.scaleWord)) {
    *outOffset = EnginePoint{0, 0};
    g->offscreenState = -1;
    if (mode == 5) doc->docHooks.DrawAreaProc(doc, 0, area, nullptr, nullptr, 2, 0);
    return;
  }
  *outOffset = EnginePoint{-area->top, -area->left};
  EnginePort* def = &g->defaultPort;
  // Only the outermost call builds the bitmap; a nested one draws into the band already open.
  if (def->useCount++ == 0) {
    g->offscreenArea = *area;
    g->offscreenFullArea = *area;
    HDC docDC = GetPortDC(&doc->port);
    HDC mem = CreateCompatibleDC(docDC);
    if (doc->port.palette) {
      SelectPalette(mem, doc->port.palette, FALSE);
      RealizePalette(mem);
      def->paletteFlag = 0x2000000;
    } else {
      def->paletteFlag = 0;
    }
    int32_t width = std::max(1, area->right - area->left);
    int32_t height = std::max(1, area->bottom - area->top);
    int bpp = GetDeviceCaps(docDC, BITSPIXEL) * std::max(1, GetDeviceCaps(docDC, PLANES));
    int32_t rows = OffscreenBandRows(bpp, width, height, g->offscreenLimit);
    // The band may be shorter than the area. offscreenFullArea keeps the whole extent so
    // EndOffscreen can tell what remains.
    g->offscreenArea.bottom = g->offscreenArea.top + rows;
    outArea->bottom = g->offscreenArea.bottom;
    g->offscreenBitmap = TakeBandBitmap(g, docDC, width, rows);
    g->offscreenOldBitmap = SelectObject(mem, g->offscreenBitmap);
    ReleasePortDC(&doc->port);
    def->dc = mem;
    g->currentPort = def;
    SetBkColor(mem, EngineColorToColorRef(&doc->pageColor, def->paletteFlag));
    if (!EqualColors(&def->fillColor, &doc->pageColor) || !def->fillBrush) {
      def->fillColor = doc->pageColor;
      MakeFillBrush(def);
    }
    g->offscreenState = 1;
    SetShapeRect(g->scratchShape, nullptr);
    RECT all{0, 0, width, rows};
    // A reused spare still holds the pixels of an earlier band, and a new bitmap has no defined
    // content, so the whole band is painted.
    FillRect(mem, &all, def->fillBrush);
  }
  if (g->offscreenState == 1) {
    g->currentPort = def;
    doc->docHooks.DrawCharsProc(doc, def, &g->offscreenArea, outOffset, 0, value);
  }
}

// Returns 1 when finished, and 0 when another band has been opened; the caller must then draw
// everything again using the new outOffset and area.
int EndOffscreen(TextDocRecord* doc, int32_t value, void* reserved, EnginePoint* outOffset, EngineRect* area, int32_t mode) {
  EngineGlobals* g = doc->globals;
  if (!ScaleWordIsIdentity(doc->port.scale.scaleWord) || g->offscreenState != 1) {
    g->offscreenState = 0;
    return 1;
  }
  EnginePort* def = &g->defaultPort;
  doc->docHooks.DrawCharsProc(doc, def, &g->offscreenArea, outOffset, 1, value);
  // An inner end only lowers the count. The band is copied to the document once the outermost one
  // arrives.
  if (--def->useCount > 0) return 1;
  EngineRect band = g->offscreenArea;
  HDC docDC = GetPortDC(&doc->port);
  BitBlt(docDC, band.left, band.top, band.right - band.left, band.bottom - band.top, def->dc, 0, 0, SRCCOPY);
  ReleasePortDC(&doc->port);
  // The bitmap is deselected and the DC deleted before the bitmap is kept, because GDI does not
  // let a bitmap be selected into a second DC while it is still in the first.
  SelectObject(def->dc, g->offscreenOldBitmap);
  DeleteDC(def->dc);
  KeepBandBitmap(g, g->offscreenBitmap);
  g->offscreenBitmap = nullptr;
  def->dc = nullptr;
  g->currentPort = &doc->port;
  g->offscreenState = 0;
  // With an area of 0..600 and 309 rows per band, the first pass copies 0..309 and the second
  // opens 309..600. BeginOffscreen raises the use count to 1 again, so one more end is due.
  if (band.bottom < g->offscreenFullArea.bottom) {
    EngineRect rest = g->offscreenFullArea;
    rest.top = band.bottom;
    EngineRect out;
    BeginOffscreen(doc, &rest, &out, outOffset, value, reserved, mode);
    g->offscreenFullArea = rest;
    if (area) *area = out;
    return 0;
  }
  return 1;
}

// Drops an open band without copying it to the document. The caller supplies the use count to
// return to, since nested levels that were abandoned never ran their EndOffscreen.
void AbortOffscreen(TextDocRecord* doc, int32_t useCount) {
  EngineGlobals* g = doc->globals;
  EnginePort* def = &g->defaultPort;
  if (g->offscreenState == 1 && def->dc && g->offscreenBitmap) {
    SelectObject(def->dc, g->offscreenOldBitmap);
    DeleteDC(def->dc);
    DeleteObject(g->offscreenBitmap);
    g->offscreenBitmap = nullptr;
    def->dc = nullptr;
  }
  g->offscreenState = 0;
  def->useCount = useCount;
}

// ---------------------------------------------------------------------------
// Scrolling

void ScrollPortArea(TextDocRecord* doc, const EngineRect* r, int32_t h, int32_t v, EngineRect* exposed, bool accumulate) {
  EnginePort* port = &doc->port;
  h = ClampCoordinate(h);
  v = ClampCoordinate(v);
  HDC dc = GetPortDC(port);
  if (!dc) {
    // GetPortDC counted this use even though it gave no DC. On this path the exposed rectangle is
    // not written.
    ReleasePortDC(port);
    return;
  }
  bool scaled = !ScaleWordIsIdentity(port->scale.scaleWord);
  // The distances and the rectangle are in device pixels, so a scaled mapping must be off during
  // the scroll; it is set again before the release because outer holders may share this DC.
  if (scaled) ResetMapMode(dc);
  RECT gr;
  EngineRectToGdiRect(r, nullptr, &gr);
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  RECT box{};
  // Using the same rectangle as scroll area and clip keeps the movement inside it. The strip left
  // behind comes back as a region and as its bounding box.
  ScrollDC(dc, h, v, &gr, &gr, uncovered, &box);
  GdiRectToEngineRect(&box, exposed);
  if (doc->pageInfo.pageFlags & PAGE_PAINT_VISIBLE) {
    if (!EqualColors(&port->fillColor, &doc->pageColor)) {
      port->fillColor = doc->pageColor;
      MakeFillBrush(port);
    }
    FillRgn(dc, uncovered, port->fillBrush);
  } else {
    // Without a page colour to paint, the strip is filled with whatever brush is selected in the
    // DC.
    PaintRgn(dc, uncovered);
  }
  if (scaled) SetScaledMapMode(dc, port);
  ReleasePortDC(port);
  // The strip is added to the region that SetDocClip intersects with, where it stays until
  // UpdateDocRegions is called with clearUpdate.
  if (accumulate) CombineRgn(port->updateRegion, port->updateRegion, uncovered, RGN_OR);
  DeleteObject(uncovered);
}

// ---------------------------------------------------------------------------
// Colours and units

COLORREF EngineColorToColorRef(const EngineColor* c, uint32_t paletteFlag) {
  // Each 16-bit component keeps its high byte. The palette flag lies above the three colour bytes,
  // so a flag of 0 leaves a plain RGB value.
  return RGB(c->red >> 8, c->green >> 8, c->blue >> 8) | paletteFlag;
}

void ColorRefToEngineColor(COLORREF ref, EngineColor* out) {
  // 128 becomes 128 * 256 + 255 = 33023 and 255 becomes 65535, while 0 stays 0. Shifting right by
  // 8 gives the original byte back, so a colour survives the round trip.
  auto up = [](uint8_t c) -> uint16_t { return c ? static_cast<uint16_t>(c * 256 + 255) : 0; };
  out->red = up(GetRValue(ref));
  out->green = up(GetGValue(ref));
  out->blue = up(GetBValue(ref));
  out->reserved = 0;
}

// The reserved field is left out of the comparison.
int EqualColors(const EngineColor* a, const EngineColor* b) { return a->red == b->red && a->green == b->green && a->blue == b->blue; }
int IsDefaultPageColor(const EngineGlobals* g, const EngineColor* c) { return EqualColors(&g->defaultPageColor, c); }

Fixed PointsToDevice(Fixed value, int32_t resolution) {
  Fixed ratio = FixedRatio(static_cast<int16_t>(resolution), 72);
  // A resolution of 0 gives a ratio of 0, and the value is then returned unchanged. At 96 the
  // ratio is 96 / 72, so 12 points become about 16 units.
  return ratio ? FixedMul(ratio, value) : value;
}

Fixed DeviceToPoints(Fixed value, int32_t resolution) {
  if (resolution == 0) return value;
  // The product is formed in 64 bits because a Fixed times 72 can exceed 32. At 96, 16 units give
  // 16 * 72 / 96 = 12 points.
  return static_cast<Fixed>(static_cast<int64_t>(value) * 72 / resolution);
}

// Both document conversions use the high half of the resolution, which is the horizontal one.
Fixed DocPointsToUnits(TextDocRecord* doc, Fixed value) { return RoundFixed(PointsToDevice(value, static_cast<int32_t>(doc->port.resolution >> 16))); }
Fixed DocUnitsToPoints(TextDocRecord* doc, Fixed value) { return RoundFixed(DeviceToPoints(value, static_cast<int32_t>(doc->port.resolution >> 16))); }
