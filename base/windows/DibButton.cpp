// Picture buttons (see DibButton.h).
#include "base/windows/DibButton.h"

#include <algorithm>

#include "base/windows/ShellServices.h"
#include "resources/resource.h"
#include "base/PackedDib.h"
#include "base/windows/ShellWindowMessages.h"

namespace {
// The caption of a check button starts this far right of the button's edge.
constexpr int kCaptionLeft = 18;

SIZE DibSize(HGLOBAL hDib) {
  SIZE size = {0, 0};
  // A null handle, or one that cannot be locked, gives 0 by 0, which DrawDib takes as nothing to
  // draw.
  if (hDib == nullptr) return size;
  const void* pHeader = ::GlobalLock(hDib);
  if (pHeader == nullptr) return size;
  size.cx = GetDibWidth(pHeader);
  size.cy = GetDibHeight(pHeader);
  ::GlobalUnlock(hDib);
  return size;
}

void FreeFace(HGLOBAL& hFace) {
  if (hFace != nullptr) ::GlobalFree(hFace);
  // With the handle cleared, a second call does nothing.
  hFace = nullptr;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDibButton, CBitmapButton)
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDibButton::CDibButton() = default;

CDibButton::~CDibButton() {
  // The three faces belong to the button. The palette is only borrowed from the caller and is not
  // deleted, so it must outlive the button's last paint.
  FreeFace(m_hDibUp);
  FreeFace(m_hDibDown);
  FreeFace(m_hDibAlternate);
}

BOOL CDibButton::TakeOver(UINT nIDControl, CWnd* pParent) {
  if (m_hWnd != nullptr) return TRUE;  // already ours: a second load changes the faces only
  // The control is looked up by its id among the parent's children, so there is nothing to take
  // over without a parent.
  return pParent != nullptr && SubclassDlgItem(nIDControl, pParent);
}

BOOL CDibButton::LoadBitmaps(UINT nIDControl, CWnd* pParent, CPalette* pPalette, UINT nIDUp, UINT nIDDown) {
  if (!TakeOver(nIDControl, pParent)) return FALSE;
  // Both loads run before either result is tested, so on FALSE one face may already be new while
  // the window keeps its old size.
  const BOOL bUp = LoadDibResource(&m_hDibUp, nIDUp, pPalette);
  const BOOL bDown = LoadDibResource(&m_hDibDown, nIDDown, pPalette);
  if (!bUp || !bDown) return FALSE;
  SizeToContent();
  return TRUE;
}

BOOL CDibButton::LoadBitmapFiles(UINT nIDControl, CWnd* pParent, CPalette* pPalette, CString strUp, CString strDown,
                                 CString strAlternate) {
  if (!TakeOver(nIDControl, pParent)) return FALSE;
  const BOOL bUp = LoadDibFile(&m_hDibUp, strUp, pPalette);
  // These two results are ignored: an empty path leaves its slot as it was, and the button works
  // with the up face alone.
  LoadDibFile(&m_hDibDown, strDown, pPalette);
  LoadDibFile(&m_hDibAlternate, strAlternate, pPalette);
  if (!bUp) return FALSE;
  SizeToContent();
  return TRUE;
}

void CDibButton::SizeToContent() {
  // The stored size is also the limit DrawDib cuts every face to, so it has to follow each change
  // of the up face.
  const SIZE size = DibSize(m_hDibUp);
  m_nWidth = size.cx;
  m_nHeight = size.cy;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_nWidth, m_nHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

BOOL CDibButton::LoadDibResource(HGLOBAL* phSlot, UINT nIDResource, CPalette* pPalette) {
  BOOL bNoMemory = FALSE;
  HGLOBAL hBlock = CopyDibResource(AfxGetResourceHandle(), nIDResource, &bNoMemory);
  if (hBlock == nullptr) {
    if (bNoMemory) FreeFace(*phSlot);  // a failed allocation leaves the slot empty
    return FALSE;
  }
  FreeFace(*phSlot);
  *phSlot = hBlock;
  m_pPalette = pPalette;
  return TRUE;
}

BOOL CDibButton::LoadDibFile(HGLOBAL* phSlot, LPCTSTR lpszPath, CPalette* pPalette) {
  if (lpszPath == nullptr || *lpszPath == '\0') return FALSE;
  HGLOBAL hNew = nullptr;
  const DibFileResult result = LoadDibFromPath(lpszPath, &hNew);
  // A file that does not open changes neither face nor palette. Past this point the old face is
  // given up even if reading failed, and hNew, null from the start, takes its place.
  if (result == kDibFileNotOpened) return FALSE;
  m_pPalette = pPalette;
  FreeFace(*phSlot);
  *phSlot = hNew;
  return result == kDibLoaded;
}

void CDibButton::DrawDib(CDC* pDC, HGLOBAL hDib, int x, int y) {
  if (hDib == nullptr || pDC == nullptr) return;
  // Drawn in the up face's rectangle, but only as far as the face's own
  // pixels reach.
  const SIZE own = DibSize(hDib);
  // With an up face of 80 by 30, a face of 100 by 20 is drawn as 80 by 20.
  const int nWidth = std::min<int>(m_nWidth, own.cx);
  const int nHeight = std::min<int>(m_nHeight, own.cy);
  if (nWidth <= 0 || nHeight <= 0) return;
  const RECT src = {0, 0, nWidth, nHeight};
  const RECT dest = {x, y, x + nWidth, y + nHeight};
  HDC hAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC->m_hDC;
  const int nOldMode = ::GetMapMode(hAttrib);
  // The rectangles are in pixels, so the mapping mode is switched for the drawing and then
  // restored.
  pDC->SetMapMode(MM_TEXT);
  DrawDibToDc(pDC->m_hDC, &dest, hDib, &src, m_pPalette != nullptr ? static_cast<HPALETTE>(*m_pPalette) : nullptr);
  pDC->SetMapMode(nOldMode);
}

void CDibButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  HGLOBAL hFace = m_hDibUp;
  // The down face is the key to the other two: without it the up face is drawn in every state,
  // even with m_bUseAlternate set. With it, being pressed wins over the alternate face.
  if (m_hDibDown != nullptr) {
    if (lpDIS->itemState & ODS_SELECTED) hFace = m_hDibDown;
    else if (m_hDibAlternate != nullptr && m_bUseAlternate) hFace = m_hDibAlternate;
  }
  DrawDib(pDC, hFace, 0, 0);
}

void CDibButton::RedrawInParent() {
  CWnd* pParent = GetParent();
  if (pParent == nullptr) return;
  CRect rc;
  // The rectangle comes in screen coordinates and must be turned into the parent's before it can
  // be invalidated there.
  GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  // The button itself is repainted with its parent, also under a parent
  // that clips its children.
  pParent->RedrawWindow(&rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  // Sends the pending paint now instead of leaving it for the message loop.
  pParent->UpdateWindow();
}

// TRUE reports the background as erased though nothing was painted, which avoids flicker. Pixels a
// smaller face does not reach keep what was there until the parent repaints them.
BOOL CDibButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CDibButton::OnLButtonUp(UINT, CPoint) {
  // Posted rather than sent, so the parent takes it from its queue and this handler can go on to
  // Default(), which completes the click. The parent is fetched first, while the button surely
  // exists.
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_SHOW_CURRENT_STAGE, 0, 0);
  Default();
}

// Default() passes on the current message with its original parameters, so the arguments are not
// needed.
void CDibButton::OnLButtonDown(UINT, CPoint) { Default(); }
void CDibButton::OnKillFocus(CWnd*) { Default(); }

// ---- CCheckBitmapButton ----

CCheckBitmapButton::CCheckBitmapButton() = default;

BOOL CCheckBitmapButton::LoadBitmaps(UINT nIDControl, CWnd* pParent, CPalette* pPalette, UINT nIDChecked, UINT nIDUp,
                                     UINT nIDDown) {
  if (!TakeOver(nIDControl, pParent)) return FALSE;
  const BOOL bUp = LoadDibResource(&m_hDibUp, nIDUp, pPalette);
  const BOOL bDown = LoadDibResource(&m_hDibDown, nIDDown, pPalette);
  // The checked face sits in the alternate slot, but m_bChecked selects it here, not
  // m_bUseAlternate.
  const BOOL bChecked = LoadDibResource(&m_hDibAlternate, nIDChecked, pPalette);
  if (!bUp || !bDown || !bChecked) return FALSE;
  SizeToContent();
  return TRUE;
}

void CCheckBitmapButton::SetCheck() {
  m_bChecked = TRUE;
  Invalidate(TRUE);
  // The new state is on the screen before the call returns.
  UpdateWindow();
}

void CCheckBitmapButton::ClearCheck() {
  m_bChecked = FALSE;
  Invalidate(TRUE);
  UpdateWindow();
}

void CCheckBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  // The caption's font: the main frame's text font at 11.9 points.
  LOGFONTA lf{};
  CShellFrame* pMain = GetShellFrame();
  if (pMain != nullptr) lf = pMain->m_lfText;
  // The product is cut to a whole number: 96 dots per inch gives 15.87, so 15. A positive height
  // counts the whole character cell.
  lf.lfHeight = static_cast<LONG>(pDC->GetDeviceCaps(LOGPIXELSY) * 11.9 / 72);
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  // The frame keeps the changed height, width and quality, so whoever reads m_lfText later gets
  // these values. Without a frame, a font is made from an otherwise zeroed description.
  if (pMain != nullptr) pMain->m_lfText = lf;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = pDC->SelectObject(&font);
  pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
  pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));

  HGLOBAL hFace = m_hDibUp;
  // Pressed wins over checked. A missing face needs no test, as DrawDib skips a null handle.
  if (lpDIS->itemState & ODS_SELECTED) hFace = m_hDibDown;
  else if (m_bChecked) hFace = m_hDibAlternate;
  DrawDib(pDC, hFace, 0, 0);

  CRect client;
  GetClientRect(&client);
  // Wrapped at words; what does not fit is cut at the bottom.
  CRect text(kCaptionLeft, client.top, client.right, client.bottom);
  // DT_NOPREFIX prints an ampersand in the caption as itself instead of underlining the next
  // letter.
  pDC->DrawText(m_strCaption, &text, DT_WORDBREAK | DT_NOPREFIX);
  // The local font is deleted when this function ends and must not be selected in the DC by then.
  pDC->SelectObject(pOldFont);
}

