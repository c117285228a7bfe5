// Device-context wrappers: CDC over an HDC (the drawing calls the program
// makes, with the attribute context equal to the output context), and the
// scoped kinds that acquire and release a context: CPaintDC (BeginPaint /
// EndPaint), CClientDC (GetDC / ReleaseDC) and CWindowDC (GetWindowDC).
#pragma once

#include "platform/afx/GdiObjects.h"

// Wraps a device-context handle so that drawing code can call members instead of passing the
// handle to each system call. Most members forward straight to the call of the same name on m_hDC,
// and overloads taking a point, rectangle or CString unpack it and go on to the plain form.
// Setters that report an old value through a pointer return it as a CPoint or CSize instead. The
// three derived classes tie getting and releasing a window's context to a C++ scope, so they are
// meant to live as locals.
class CWnd;

// Owns the attached handle: the destructor deletes it. A handle that belongs to someone else must
// be taken out with Detach before the wrapper goes.
class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  HDC m_hDC = nullptr;
  // Attach and Detach set it together with m_hDC; the calls in this class, queries included, go to
  // m_hDC.
  HDC m_hAttribDC = nullptr;
  CDC() = default;
  ~CDC() override;
  // Lets a wrapper be passed where a system call wants a handle; ownership stays with the wrapper.
  operator HDC() const { return m_hDC; }  // NOLINT
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC hDC);
  HDC Detach();
  BOOL DeleteDC();
  // A null pDC asks for a memory context that matches the screen. The new context is owned and
  // ends in DeleteDC; it needs a bitmap selected before it has a useful drawing surface.
  BOOL CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }
  static CDC* FromHandle(HDC hDC);
  // Printing sets this; views ask it in OnPrepareDC and OnDraw.
  BOOL m_bPrinting = FALSE;
  BOOL IsPrinting() const { return m_bPrinting; }

  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes the number SaveDC answered, or a negative one counted back from the latest save: -1
  // undoes the last SaveDC.
  BOOL RestoreDC(int n) { return ::RestoreDC(m_hDC, n); }
  int GetDeviceCaps(int n) const { return ::GetDeviceCaps(m_hDC, n); }

  CGdiObject* SelectStockObject(int nIndex);
  // The casts in these overloads hold because the system answers the previous object of the same
  // kind as the one selected in.
  CPen* SelectObject(CPen* p) { return static_cast<CPen*>(SelectGdiObject(p)); }
  CBrush* SelectObject(CBrush* p) { return static_cast<CBrush*>(SelectGdiObject(p)); }
  CFont* SelectObject(CFont* p) { return static_cast<CFont*>(SelectGdiObject(p)); }
  CBitmap* SelectObject(CBitmap* p) { return static_cast<CBitmap*>(SelectGdiObject(p)); }
  CGdiObject* SelectObject(CGdiObject* p) { return SelectGdiObject(p); }
  // Unlike the other overloads this sets the clip region and answers its complexity, not the old
  // object. The context uses a copy of the region, so the caller still owns pRgn; null removes the
  // clipping.
  int SelectObject(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(*pRgn) : nullptr); }
  CPalette* SelectPalette(CPalette* p, BOOL bForceBackground);
  // Takes effect for the palette chosen by SelectPalette, so call that first.
  UINT RealizePalette() { return ::RealizePalette(m_hDC); }

  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  int SetBkMode(int n) { return ::SetBkMode(m_hDC, n); }
  int SetMapMode(int n) { return ::SetMapMode(m_hDC, n); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  int SetROP2(int n) { return ::SetROP2(m_hDC, n); }
  UINT SetTextAlign(UINT n) { return ::SetTextAlign(m_hDC, n); }
  CPoint SetViewportOrg(int x, int y) {
    // Zeroed first, so that a failing call answers (0,0) rather than stray values; the other
    // members returning a point or size do the same.
    POINT p{};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
  }
  // Moves the origin relative to where it is and answers the old one: with the origin at (10,10),
  // an offset of (5,0) sets (15,10) and returns (10,10).
  CPoint OffsetViewportOrg(int x, int y) {
    POINT p{};
    ::OffsetViewportOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint SetWindowOrg(int x, int y) {
    POINT p{};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CSize SetWindowExt(int x, int y) {
    SIZE s{};
    ::SetWindowExtEx(m_hDC, x, y, &s);
    return s;
  }
  CSize SetViewportExt(int x, int y) {
    SIZE s{};
    ::SetViewportExtEx(m_hDC, x, y, &s);
    return s;
  }
  void LPtoDP(LPPOINT p, int n = 1) const { ::LPtoDP(m_hDC, p, n); }
  void DPtoLP(LPPOINT p, int n = 1) const { ::DPtoLP(m_hDC, p, n); }
  // A RECT is four LONGs in a row, so it is converted as two points, left-top and right-bottom. If
  // the mapping flips an axis, top may end up greater than bottom.
  void LPtoDP(LPRECT r) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(r), 2); }
  void DPtoLP(LPRECT r) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(r), 2); }

  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // Clipping can only shrink through this call; bracket it with SaveDC and RestoreDC to get the
  // former region back.
  int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  BOOL RectVisible(const RECT* r) const { return ::RectVisible(m_hDC, r); }

  // Answers the previous pen position; LineTo draws from the current position and moves it to the
  // end point.
  CPoint MoveTo(int x, int y) {
    POINT p{};
    ::MoveToEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  BOOL Polygon(const POINT* p, int n) { return ::Polygon(m_hDC, p, n); }
  BOOL Polyline(const POINT* p, int n) { return ::Polyline(m_hDC, p, n); }
  void FillRect(const RECT* r, CBrush* pBrush) { ::FillRect(m_hDC, r, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr); }
  void FrameRect(const RECT* r, CBrush* pBrush) { ::FrameRect(m_hDC, r, pBrush ? static_cast<HBRUSH>(*pBrush) : nullptr); }
  void FillSolidRect(const RECT* r, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  // Inverting the same rectangle a second time restores the pixels.
  void InvertRect(const RECT* r) { ::InvertRect(m_hDC, r); }
  // Drawn by XOR, so a second call with the same rectangle erases it.
  void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
  void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  BOOL BitBlt(int x, int y, int w, int h, CDC* pSrc, int xs, int ys, DWORD rop) {
    // A null source suits raster operations that use no source pixels.
    return ::BitBlt(m_hDC, x, y, w, h, pSrc ? pSrc->m_hDC : nullptr, xs, ys, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* pSrc, int xs, int ys, int ws, int hs, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, pSrc ? pSrc->m_hDC : nullptr, xs, ys, ws, hs, rop);
  }

  BOOL TextOut(int x, int y, LPCTSTR s, int n) { return ::TextOutA(m_hDC, x, y, s, n); }
  BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, s, s.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT opt, const RECT* r, LPCTSTR s, UINT n, const INT* dx) {
    return ::ExtTextOutA(m_hDC, x, y, opt, r, s, n, dx);
  }
  int DrawText(LPCTSTR s, int n, LPRECT r, UINT fmt) { return ::DrawTextA(m_hDC, s, n, r, fmt); }
  int DrawText(const CString& s, LPRECT r, UINT fmt) { return DrawText(s, s.GetLength(), r, fmt); }
  // n counts characters and the text need not end in a zero. A failing call leaves the size at
  // (0,0).
  CSize GetTextExtent(LPCTSTR s, int n) const {
    SIZE sz{};
    ::GetTextExtentPoint32A(m_hDC, s, n, &sz);
    return sz;
  }
  CSize GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRICA tm) const { return ::GetTextMetricsA(m_hDC, tm); }

 protected:
  // Shared body of the typed SelectObject overloads; answers null when the object or the context
  // is missing.
  CGdiObject* SelectGdiObject(CGdiObject* p);
};

// For calls with an optional context: the null test is on the wrapper pointer itself, which a
// member function could not do.
inline HDC AfxHdcOf(const CDC* p) { return p != nullptr ? p->m_hDC : nullptr; }

// For use inside a WM_PAINT handler: BeginPaint validates the update region, which stops further
// paint messages for it. pWnd must not be null, unlike in the two classes below.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  // Filled by BeginPaint and handed back to EndPaint; handlers can read rcPaint to redraw only the
  // part that changed.
  PAINTSTRUCT m_ps{};

 protected:
  // Kept because the destructor needs the window handle to end the painting.
  HWND m_hWnd;
};

// Covers the client area, with (0,0) at its top left corner.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

// Covers the whole window including caption and borders, with (0,0) at the window's corner.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
