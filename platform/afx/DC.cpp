// CDC and its scoped kinds; selection answers temporary wrappers of the
// objects selected out.
#include "platform/afx/DC.h"

#include "platform/afx/Wnd.h"
#include "platform/win32/kernel/resources.h"

// Manages who holds a device-context handle, and implements the selection and fill calls too long
// for the header plus the brush, font, bitmap and palette members that need a context or a
// resource. Handles enter a wrapper through Attach and leave through Detach, and the CDC
// destructor deletes whatever is still attached. The scoped kinds therefore return their handle
// with the matching release call and detach it before the base destructor runs.
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC() {
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC hDC) {
  // A null handle leaves the members as they were, so a failed create or get call can be passed
  // straight in.
  if (hDC == nullptr) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detach runs first, so the destructor later finds null and does not delete the handle twice.
  return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectGdiObject(CGdiObject* p) {
  if (p == nullptr || m_hDC == nullptr) return nullptr;
  // The answer wraps the object that was selected before; callers select it back before destroying
  // their own.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, p->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ h = ::GetStockObject(nIndex);
  return CGdiObject::FromHandle(::SelectObject(m_hDC, h));
}

CPalette* CDC::SelectPalette(CPalette* p, BOOL bForceBackground) {
  return CPalette::FromHandle(::SelectPalette(m_hDC, p ? static_cast<HPALETTE>(*p) : nullptr, bForceBackground));
}

void CDC::FillSolidRect(const RECT* r, COLORREF c) {
  // An opaque text call with no characters paints just the background colour, so no brush is
  // created; the old colour is then put back.
  COLORREF old = ::SetBkColor(m_hDC, c);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  CRect r(x, y, x + cx, y + cy);
  FillSolidRect(&r, c);
}

void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight) {
  // For the rectangle (10,20)-(30,40), cx and cy are 20: the top line covers x 10 to 28 and the
  // right one sits at x 29. The top-right and bottom-left corners thus take the bottomRight
  // colour.
  int x = r->left, y = r->top, cx = r->right - r->left, cy = r->bottom - r->top;
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already released the context, so the base destructor must find no handle to
  // delete.
  Detach();
}

// A null window gives the context of the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// ---- Graphics objects needing a context or resources ---------------------------------
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return Attach(::CreatePatternBrush(pBitmap ? static_cast<HBITMAP>(*pBitmap) : nullptr));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  // nPointSize is in tenths of a point; the height is negative (character
  // height) in the context's logical units.
  LOGFONTA lf{};
  HDC hdc = pDC != nullptr ? pDC->m_hDC : ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
  if (pDC == nullptr) ::ReleaseDC(nullptr, hdc);
  // 720 is 72 points per inch times ten: 120 (12 points) at 96 dpi gives -16.
  lf.lfHeight = -::MulDiv(nPointSize, dpi, 720);
  lf.lfCharSet = DEFAULT_CHARSET;
  if (lpszFaceName != nullptr) {
    size_t n = 0;
    // Longer names are cut to leave room for the terminator.
    for (; n + 1 < sizeof lf.lfFaceName && lpszFaceName[n] != '\0'; ++n) lf.lfFaceName[n] = lpszFaceName[n];
    lf.lfFaceName[n] = '\0';
  }
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
  // A bitmap resource is a packed DIB; it is checked before use.
  HRSRC hRes = ::FindResourceA(nullptr, MAKEINTRESOURCE(nIDResource), RT_BITMAP);
  if (hRes == nullptr) return FALSE;
  HGLOBAL hData = ::LoadResource(nullptr, hRes);
  const void* p = hData != nullptr ? ::LockResource(hData) : nullptr;
  DWORD size = ::SizeofResource(nullptr, hRes);
  // The header and the bits offset are read only after this check has passed.
  if (p == nullptr || !::GdiCheckPackedDib(p, size)) return FALSE;
  const auto* bmi = static_cast<const BITMAPINFO*>(p);
  const BYTE* bits = static_cast<const BYTE*>(p) + ::GdiPackedDibBitsOffset(p);
  HDC hdc = ::GetDC(nullptr);
  HBITMAP hbm = ::CreateDIBitmap(hdc, &bmi->bmiHeader, CBM_INIT, bits, bmi, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, hdc);
  return Attach(hbm);
}

UINT CPalette::GetEntryCount() const {
  // Stays 0 if the handle is not valid.
  WORD n = 0;
  ::GetObjectA(m_hObject, sizeof n, &n);
  return n;
}
