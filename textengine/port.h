// Drawing ports: the device-context discipline of a document, its clip
// regions, offscreen drawing in bands, scrolling, colours and mapping modes.
#pragma once

#include "textengine/engine.h"

HDC CreateScreenInfoContext();
void DeleteScreenInfoContext(HDC dc);

void InitPort(EngineGlobals* g, HWND window, HDC dc, EnginePort* port);
void InitPortForWindow(EngineGlobals* g, HWND window, HDC dc, EnginePort* port);
void InitPortForFocus(EngineGlobals* g, EnginePort* port);
void ReleasePort(EngineGlobals* g, EnginePort* port);
HDC GetPortDC(EnginePort* port);
void ReleasePortDC(EnginePort* port);
HDC PortSaveDC(TextDocRecord* doc, int32_t* state);
void PortRestoreDC(TextDocRecord* doc, int32_t state);
void SelectPortClip(EnginePort* port, HRGN region);
void MakeFillBrush(EnginePort* port);
uint32_t GetPortResolution(const EnginePort* port);
void SetPortScale(TextDocRecord* doc);
int IsRegionEmpty(HRGN region);

// The port draws a scaled document through a mapping mode of exactly its
// scale (numerator over denominator); PortMappedCoordinate is where that
// mapping puts a logical coordinate on the device, rounded as the mapping
// rounds: the one measure of the text, its caret, highlight and clicks.
void SetScaledMapMode(HDC dc, const EnginePort* port);
int32_t PortMappedCoordinate(const EnginePort* port, int64_t logical);
void SetResolutionMapMode(TextDocRecord* doc, HDC dc, int32_t xResolution, int32_t yResolution);
void ResetMapMode(HDC dc);

void BeginDocDrawing(TextDocRecord* doc);
void EndDocDrawing(TextDocRecord* doc);
void FillEngineRect(EngineGlobals* g, const EngineRect* r, const EngineScale* scale, const EnginePoint* offset);

void UpdateDocRegions(TextDocRecord* doc, bool pages, bool page, bool exclusion, bool clearUpdate);
void BuildPagesRegion(TextDocRecord* doc, const EnginePoint* scroll);
void UpdateClipForScroll(TextDocRecord* doc, EngineShape shape);
void SetDocClip(TextDocRecord* doc, EngineShape shape, bool scroll, bool restore);

// Offscreen drawing: callers draw between the two and repeat while
// EndOffscreen answers 0, so a tall area is drawn in bands.
void BeginOffscreen(TextDocRecord* doc, const EngineRect* area, EngineRect* outArea, EnginePoint* outOffset, int32_t value, void* reserved,
                    int32_t mode);
int EndOffscreen(TextDocRecord* doc, int32_t value, void* reserved, EnginePoint* outOffset, EngineRect* area, int32_t mode);
// Gives up an offscreen drawing under way (an error unwound through it):
// the bitmap and memory context are released and the default port's use
// count goes back to useCount.
void AbortOffscreen(TextDocRecord* doc, int32_t useCount);
// Rows of one band: bytes per row are bitsPerPixel x (width / 8 + 1) rounded
// up to even; a band never exceeds limit bytes and is at least one row high.
int32_t OffscreenBandRows(int32_t bitsPerPixel, int32_t width, int32_t height, int32_t limit);

void ScrollPortArea(TextDocRecord* doc, const EngineRect* r, int32_t h, int32_t v, EngineRect* exposed, bool accumulate);

COLORREF EngineColorToColorRef(const EngineColor* c, uint32_t paletteFlag);
void ColorRefToEngineColor(COLORREF ref, EngineColor* out);
int EqualColors(const EngineColor* a, const EngineColor* b);
int IsDefaultPageColor(const EngineGlobals* g, const EngineColor* c);

Fixed PointsToDevice(Fixed value, int32_t resolution);
Fixed DeviceToPoints(Fixed value, int32_t resolution);
Fixed DocPointsToUnits(TextDocRecord* doc, Fixed value);
Fixed DocUnitsToPoints(TextDocRecord* doc, Fixed value);

void ShapeToRegion(EngineShape shape, const EnginePoint* offset, const EngineScale* scale, int32_t inset, const EngineRect* clip, HRGN region);
void ShapeToRegionOrEmpty(EngineShape shape, const EnginePoint* offset, const EngineScale* scale, int32_t inset, HRGN region);
