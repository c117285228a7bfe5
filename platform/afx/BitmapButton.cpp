// CBitmapButton: picks the bitmap for the button's state and copies it in.
#include "platform/afx/BitmapButton.h"

// Holds up to four bitmaps loaded from resources, can size the window to the up bitmap, and paints
// by the state in the draw item. LoadBitmaps comes first: without an up bitmap SizeToContent
// changes nothing.
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(UINT nUp, UINT nSel, UINT nFocus, UINT nDisabled) {
  m_bitmap.DeleteObject();
  m_bitmapSel.DeleteObject();
  m_bitmapFocus.DeleteObject();
  m_bitmapDisabled.DeleteObject();
  if (!m_bitmap.LoadBitmap(nUp)) return FALSE;
  BOOL ok = TRUE;
  // An id of 0 skips that bitmap. The load stands left of && so that it still runs after an
  // earlier one failed; a failure makes the result FALSE but keeps what did load.
  if (nSel != 0) ok = m_bitmapSel.LoadBitmap(nSel) && ok;
  if (nFocus != 0) ok = m_bitmapFocus.LoadBitmap(nFocus) && ok;
  if (nDisabled != 0) ok = m_bitmapDisabled.LoadBitmap(nDisabled) && ok;
  return ok;
}

void CBitmapButton::SizeToContent() {
  BITMAP bm{};
  if (m_bitmap.m_hObject == nullptr || !::GetObjectA(m_bitmap.m_hObject, sizeof bm, &bm)) return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  // Pressed, then disabled, then focused; the up bitmap when the state's
  // own is missing.
  CBitmap* pBitmap = &m_bitmap;
  UINT state = lpDIS->itemState;
  if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject != nullptr) pBitmap = &m_bitmapSel;
  else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject != nullptr) pBitmap = &m_bitmapDisabled;
  else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject != nullptr) pBitmap = &m_bitmapFocus;
  if (pBitmap->m_hObject == nullptr) return;
  HDC hdcMem = ::CreateCompatibleDC(lpDIS->hDC);
  // Keeps the DC's own bitmap to put back before DeleteDC, so that the button's bitmap isn't still
  // selected then.
  HGDIOBJ old = ::SelectObject(hdcMem, pBitmap->m_hObject);
  const RECT& r = lpDIS->rcItem;
  ::BitBlt(lpDIS->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, hdcMem, 0, 0, SRCCOPY);
  ::SelectObject(hdcMem, old);
  ::DeleteDC(hdcMem);
}
