// The graphics device interface of the platform layer: device contexts, pens,
// brushes, fonts, bitmaps and DIBs, palettes, regions, mapping modes, clipping,
// drawing, text output, memory metafiles and the classic system colours.
//
// Functions carry their Win32 names and signatures. Functions that take text
// have an A name and a plain name (an inline forwarder, not a macro, so that
// member functions of the same name in the framework are left alone).
// Everything draws aliased into 32-bit surfaces through pure code; the host
// (platform/host) only supplies pixel memory and the font files' glyphs.
// Structures and constants live in gdi_types.h.
#pragma once

#include "platform/win32/gdi/gdi_types.h"

// ---- Device contexts -------------------------------------------------------
// CreateDC/CreateIC with "DISPLAY" (any case) as driver or device name make a
// display context; any other device name is a printer's (printer.h). An
// information context answers queries and metrics but draws nothing.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init);
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDC);
int GetDeviceCaps(HDC hdc, int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
int GetObjectA(HGDIOBJ obj, int size, LPVOID out);
DWORD GetObjectType(HGDIOBJ obj);
BOOL UnrealizeObject(HGDIOBJ obj);
BOOL GdiFlush();
BOOL CancelDC(HDC hdc);

inline HDC CreateDC(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA* d) { return CreateDCA(a, b, c, d); }
inline HDC CreateIC(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA* d) { return CreateICA(a, b, c, d); }
inline int GetObject(HGDIOBJ obj, int size, LPVOID out) { return GetObjectA(obj, size, out); }

// ---- Attributes --------------------------------------------------------------
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);
BOOL SetTextJustification(HDC hdc, int breakExtra, int breakCount);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC hdc, LPPOINT org);
COLORREF GetNearestColor(HDC hdc, COLORREF color);
DWORD SetMapperFlags(HDC hdc, DWORD flags);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);

// ---- Pens and brushes ------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);

// ---- System colours (USER in Win32; kept here beside the drawing code) ------------
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors);

// ---- Mapping modes -----------------------------------------------------------
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL GetWindowExtEx(HDC hdc, LPSIZE size);
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old);
BOOL GetViewportExtEx(HDC hdc, LPSIZE size);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT org);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT org);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old);
BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old);
BOOL LPtoDP(HDC hdc, LPPOINT points, int count);
BOOL DPtoLP(HDC hdc, LPPOINT points, int count);

// ---- Regions -------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT rect);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
DWORD GetRegionData(HRGN rgn, DWORD size, LPRGNDATA data);
HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN rgn);
BOOL InvertRgn(HDC hdc, HRGN rgn);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height);

// ---- Clipping ----------------------------------------------------------------
int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, LPRECT rect);
int GetClipRgn(HDC hdc, HRGN rgn);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* rect);

// ---- Lines and shapes -------------------------------------------------------------
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int w, int h);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Elliptic arcs, pies and chords run counterclockwise from the start radial
// to the end radial of the ellipse in the box.
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
// Fills with the current brush: up to a border colour (FLOODFILLBORDER) or
// over the area of one colour (FLOODFILLSURFACE).
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);
BOOL FloodFill(HDC hdc, int x, int y, COLORREF color);
BOOL GetDCOrgEx(HDC hdc, LPPOINT origin);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// Rectangle painting (USER in Win32; they draw, so they are here).
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
BOOL DrawFocusRect(HDC hdc, const RECT* rect);

// ---- Bit-block transfer ------------------------------------------------------------
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop);
// Moves the bits of a DC's rectangle by (dx, dy) within the clip rectangle;
// answers the uncovered part in device coordinates (update region) and its box
// in logical coordinates (update rectangle).
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect);

// ---- Bitmaps and DIBs --------------------------------------------------------------
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateDiscardableBitmap(HDC hdc, int width, int height);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int w, int h, LPSIZE old);
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC hdc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);

// Checks a packed DIB (header, colour masks, colour table, bits, in that order)
// of `size` bytes: TRUE when every part the header describes lies inside it.
// The Win32 calls above take bits without a size, as Win32 does; code holding
// a DIB read from a file calls this first.
BOOL GdiCheckPackedDib(const void* packed, size_t size);
// Offset of the bits in a checked packed DIB (header + masks + colour table).
DWORD GdiPackedDibBitsOffset(const void* packed);

// ---- Palettes ------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE CreateHalftonePalette(HDC hdc);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
BOOL ResizePalette(HPALETTE palette, UINT count);
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries);
UINT GetSystemPaletteUse(HDC hdc);
UINT SetSystemPaletteUse(HDC hdc, UINT use);
BOOL UpdateColors(HDC hdc);

// ---- Fonts ---------------------------------------------------------------------
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirectA(const LOGFONTA* font);
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics);
BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths);
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths);
BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, LPABC widths);
BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
int GetTextFaceA(HDC hdc, int count, LPSTR face);
int GetTextCharset(HDC hdc);
int GetTextCharsetInfo(HDC hdc, LPFONTSIGNATURE signature, DWORD flags);
BOOL TranslateCharsetInfo(DWORD* src, LPCHARSETINFO cs, DWORD flags);
int EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam);
int EnumFontFamiliesExA(HDC hdc, LPLOGFONTA logFont, FONTENUMPROCA proc, LPARAM lParam, DWORD flags);
int EnumFontsA(HDC hdc, LPCSTR face, FONTENUMPROCA proc, LPARAM lParam);
DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, LPVOID buffer, DWORD size);
int AddFontResourceA(LPCSTR file);
BOOL RemoveFontResourceA(LPCSTR file);

inline HFONT CreateFont(int h, int w, int e, int o, int wt, DWORD i, DWORD u, DWORD s, DWORD cs, DWORD op, DWORD cp,
                        DWORD q, DWORD pf, LPCSTR face) {
  return CreateFontA(h, w, e, o, wt, i, u, s, cs, op, cp, q, pf, face);
}
inline HFONT CreateFontIndirect(const LOGFONTA* f) { return CreateFontIndirectA(f); }
inline BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICA tm) { return GetTextMetricsA(hdc, tm); }
inline BOOL GetCharWidth(HDC hdc, UINT a, UINT b, LPINT w) { return GetCharWidthA(hdc, a, b, w); }
inline BOOL GetCharWidth32(HDC hdc, UINT a, UINT b, LPINT w) { return GetCharWidth32A(hdc, a, b, w); }
inline BOOL GetCharABCWidths(HDC hdc, UINT a, UINT b, LPABC w) { return GetCharABCWidthsA(hdc, a, b, w); }
inline BOOL GetTextExtentPoint(HDC hdc, LPCSTR t, int n, LPSIZE s) { return GetTextExtentPointA(hdc, t, n, s); }
inline BOOL GetTextExtentPoint32(HDC hdc, LPCSTR t, int n, LPSIZE s) { return GetTextExtentPoint32A(hdc, t, n, s); }
inline BOOL GetTextExtentExPoint(HDC hdc, LPCSTR t, int n, int max, LPINT fit, LPINT dx, LPSIZE s) {
  return GetTextExtentExPointA(hdc, t, n, max, fit, dx, s);
}
inline int GetTextFace(HDC hdc, int n, LPSTR face) { return GetTextFaceA(hdc, n, face); }
inline int EnumFontFamilies(HDC hdc, LPCSTR f, FONTENUMPROCA p, LPARAM l) { return EnumFontFamiliesA(hdc, f, p, l); }
inline int EnumFontFamiliesEx(HDC hdc, LPLOGFONTA f, FONTENUMPROCA p, LPARAM l, DWORD fl) {
  return EnumFontFamiliesExA(hdc, f, p, l, fl);
}
inline int EnumFonts(HDC hdc, LPCSTR f, FONTENUMPROCA p, LPARAM l) { return EnumFontsA(hdc, f, p, l); }
inline int AddFontResource(LPCSTR f) { return AddFontResourceA(f); }
inline BOOL RemoveFontResource(LPCSTR f) { return RemoveFontResourceA(f); }

// ---- Text output -----------------------------------------------------------------
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
LONG TabbedTextOutA(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabStops, int tabOrigin);
DWORD GetTabbedTextExtentA(HDC hdc, LPCSTR text, int count, int tabCount, const INT* tabStops);
// DrawText is USER in Win32; it lays text out with this module's fonts.
int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);
int DrawTextExA(HDC hdc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);
BOOL GrayStringA(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y, int w, int h);

inline BOOL TextOut(HDC hdc, int x, int y, LPCSTR t, int n) { return TextOutA(hdc, x, y, t, n); }
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT o, const RECT* r, LPCSTR t, UINT n, const INT* dx) {
  return ExtTextOutA(hdc, x, y, o, r, t, n, dx);
}
inline LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR t, int n, int tc, const INT* ts, int to) {
  return TabbedTextOutA(hdc, x, y, t, n, tc, ts, to);
}
inline DWORD GetTabbedTextExtent(HDC hdc, LPCSTR t, int n, int tc, const INT* ts) {
  return GetTabbedTextExtentA(hdc, t, n, tc, ts);
}
inline int DrawText(HDC hdc, LPCSTR t, int n, LPRECT r, UINT f) { return DrawTextA(hdc, t, n, r, f); }
inline int DrawTextEx(HDC hdc, LPSTR t, int n, LPRECT r, UINT f, LPDRAWTEXTPARAMS p) {
  return DrawTextExA(hdc, t, n, r, f, p);
}
inline BOOL GrayString(HDC hdc, HBRUSH b, GRAYSTRINGPROC p, LPARAM d, int n, int x, int y, int w, int h) {
  return GrayStringA(hdc, b, p, d, n, x, y, w, h);
}

// ---- Metafiles (Windows metafile format, in memory) --------------------------------
HDC CreateMetaFileA(LPCSTR file);  // only NULL (a memory metafile) is supported
HMETAFILE CloseMetaFile(HDC hdc);
BOOL PlayMetaFile(HDC hdc, HMETAFILE mf);
BOOL DeleteMetaFile(HMETAFILE mf);
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, LPVOID data);
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
HMETAFILE CopyMetaFileA(HMETAFILE mf, LPCSTR file);
BOOL EnumMetaFile(HDC hdc, HMETAFILE mf, MFENUMPROC proc, LPARAM lParam);
BOOL PlayMetaFileRecord(HDC hdc, LPHANDLETABLE handles, LPMETARECORD record, UINT objects);

inline HDC CreateMetaFile(LPCSTR f) { return CreateMetaFileA(f); }
inline HMETAFILE CopyMetaFile(HMETAFILE m, LPCSTR f) { return CopyMetaFileA(m, f); }

// ---- Printing (printer DCs and print jobs) -----------------------------------------
#include "platform/win32/gdi/printer.h"
