// Wrappers of graphics objects: CGdiObject owns its handle (deleted with the
// wrapper unless detached); CPen, CBrush, CFont, CBitmap, CPalette and CRgn
// add their creation calls. FromHandle answers a temporary wrapper that
// lives until the application's next idle pass and never deletes the handle.
#pragma once

#include "platform/afx/CmdTarget.h"

// Ties Win32 graphics handles to the lifetime of C++ objects. The handle is kept once, untyped, in
// the base class; the derived classes add no data and cast it back to their own handle type on the
// way out. The inline creation calls run the matching Win32 function and pass its result to
// Attach, which refuses null, so a failed creation answers FALSE and leaves the wrapper as it was.
// Release runs through DeleteObject, called by hand or by the destructor, while Detach gives the
// handle up to a new owner.
class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  HGDIOBJ m_hObject = nullptr;
  CGdiObject() = default;
  ~CGdiObject() override { DeleteObject(); }
  operator HGDIOBJ() const { return m_hObject; }  // NOLINT
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Call it on an empty wrapper: a handle already held is overwritten, not deleted. A null
  // argument changes nothing.
  BOOL Attach(HGDIOBJ h) {
    if (h == nullptr) return FALSE;
    m_hObject = h;
    return TRUE;
  }
  HGDIOBJ Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
  }
  // Detach clears the member before the Win32 call, so the handle is forgotten even when that call
  // fails, and a second DeleteObject or the destructor finds null and does nothing.
  BOOL DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    BOOL ok = ::DeleteObject(Detach());
    return ok;
  }
  BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
  int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
  static CGdiObject* FromHandle(HGDIOBJ h);
};

// The handle of a possibly null wrapper.
inline HGDIOBJ AfxHandleOf(const CGdiObject* p) { return p != nullptr ? p->m_hObject : nullptr; }

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  // A constructor has no result to report failure with; if CreatePen fails, m_hObject stays null,
  // so test GetSafeHandle afterwards.
  CPen(int nPenStyle, int nWidth, COLORREF cr) { CreatePen(nPenStyle, nWidth, cr); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF cr) { return Attach(::CreatePen(nPenStyle, nWidth, cr)); }
  static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  // Explicit, because COLORREF is a plain integer and any number would otherwise turn silently
  // into a brush.
  explicit CBrush(COLORREF cr) { CreateSolidBrush(cr); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
  BOOL CreateSolidBrush(COLORREF cr) { return Attach(::CreateSolidBrush(cr)); }
  BOOL CreatePatternBrush(class CBitmap* pBitmap);
  BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
  static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
  BOOL CreateFontIndirect(const LOGFONTA* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
  BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, class CDC* pDC = nullptr);
  static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
  BOOL CreateCompatibleBitmap(class CDC* pDC, int nWidth, int nHeight);
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
  }
  BOOL LoadBitmap(UINT nIDResource);
  static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }  // NOLINT
  BOOL CreatePalette(const LOGPALETTE* lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
  UINT GetEntryCount() const;
  static CPalette* FromHandle(HPALETTE h) { return static_cast<CPalette*>(CGdiObject::FromHandle(h)); }
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }  // NOLINT
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
  BOOL CreateRectRgnIndirect(const RECT* r) { return Attach(::CreateRectRgnIndirect(r)); }
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
  // Stores the combination in this region, which must already hold a valid region, since Win32
  // replaces its contents and does not create it. p1 is dereferenced and must not be null; p2 may
  // be null, as for RGN_COPY, which reads one source. The result is the kind of region, with ERROR
  // (0) for failure, not a BOOL.
  int CombineRgn(CRgn* p1, CRgn* p2, int nMode) {
    return ::CombineRgn(static_cast<HRGN>(m_hObject), *p1, p2 ? static_cast<HRGN>(*p2) : nullptr, nMode);
  }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
  static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
};
