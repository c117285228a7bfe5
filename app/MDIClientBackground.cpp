// The main window's background (see MDIClientBackground.h).
#include "app/MDIClientBackground.h"


#include "app/ClassroomApp.h"
#include "base/PackedDib.h"

// Paints the area behind the screens with a tiled picture and keeps its colours right on palette
// displays. CMainFrame::OnCreate subclasses the MDI client with this object, whose constructor has
// already loaded the picture, so size and palette are known before messages arrive. Erasing leads
// to TileBitmap; palette messages and main window activation lead to Realize. This flag is shared
// by the whole program, not kept per window.
BOOL g_bBackgroundErased = FALSE;

BEGIN_MESSAGE_MAP(CMDIClientBackground, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_PALETTECHANGED()
  ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

CMDIClientBackground::CMDIClientBackground() {
  // A missing picture leaves the background unpainted; the program goes on.
  LoadBitmapResource(m_hDib, IDB_MAIN_BACKGROUND);
}

CMDIClientBackground::~CMDIClientBackground() {
  if (m_hDib != nullptr) ::GlobalFree(m_hDib);
  delete m_pPalette;
}

// The new block is obtained before the old one is freed, so a failed load leaves the previous
// picture in place. A caller that passes its own handle owns the block and must free it.
BOOL CMDIClientBackground::LoadBitmapResource(HGLOBAL& hTarget, UINT nID) {
  HGLOBAL hBlock = CopyDibResource(::GetModuleHandleA(nullptr), nID);
  if (hBlock == nullptr) return FALSE;
  if (hTarget != nullptr) ::GlobalFree(hTarget);
  hTarget = hBlock;
  // Compares addresses, not handles: only a load into the member itself rebuilds palette and size.
  if (&hTarget == &m_hDib) {
    UpdatePalette();
    if (m_hDib == nullptr) {
      if (CClassroomApp* pApp = GetClassroomApp()) pApp->ShowMessage("Could not open bitmap resource.");
      return FALSE;
    }
  }
  return TRUE;
}

void CMDIClientBackground::UpdatePalette() {
  delete m_pPalette;
  m_pPalette = nullptr;
  // Zero sizes make TileBitmap draw nothing if the block cannot be locked.
  m_nDibWidth = m_nDibHeight = 0;
  if (m_hDib == nullptr) return;
  if (const void* pHeader = ::GlobalLock(m_hDib)) {
    m_nDibWidth = GetDibWidth(pHeader);
    m_nDibHeight = GetDibHeight(pHeader);
    ::GlobalUnlock(m_hDib);
  }
  m_pPalette = new CPalette;
  HPALETTE hPalette = nullptr;
  // Once attached, the GDI palette belongs to m_pPalette and goes when that is deleted.
  if (!BuildDibPalette(m_hDib, &hPalette) || !m_pPalette->Attach(hPalette)) {
    // No colour table: the picture is drawn without a palette.
    delete m_pPalette;
    m_pPalette = nullptr;
  }
}

void CMDIClientBackground::TileBitmap(CDC* pDC) {
  if (m_hDib == nullptr || m_nDibWidth <= 0 || m_nDibHeight <= 0) return;
  const int nOldMode = pDC->SetMapMode(MM_TEXT);
  const RECT source = {0, 0, m_nDibWidth, m_nDibHeight};
  HPALETTE hPalette = m_pPalette != nullptr ? static_cast<HPALETTE>(*m_pPalette) : nullptr;
  // With a 321 by 161 picture the last tile starts at 321, 322 and the six cover 642 by 483,
  // against a frame held to 645 by 480 with its borders.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      const int x = column * m_nDibWidth, y = row * m_nDibHeight;
      const RECT dest = {x, y, x + m_nDibWidth, y + m_nDibHeight};
      DrawDibToDc(pDC->m_hDC, &dest, m_hDib, &source, hPalette);
    }
  }
  pDC->SetMapMode(nOldMode);
}

BOOL CMDIClientBackground::OnEraseBkgnd(CDC* pDC) {
  if (!g_bBackgroundErased) {
    g_bBackgroundErased = TRUE;
    return TRUE;
  }
  TileBitmap(pDC);
  return TRUE;
}

void CMDIClientBackground::OnSize(UINT, int, int) {
  // Lets the MDI client's own procedure arrange its children first, so the redraw works on the new
  // layout.
  Default();
  RedrawWindow(nullptr, nullptr, RDW_ERASENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

UINT CMDIClientBackground::Realize(BOOL bBackground) {
  if (m_pPalette == nullptr || m_hWnd == nullptr) return 0;
  CClientDC dc(this);
  CPalette* pOld = dc.SelectPalette(m_pPalette, bBackground);
  const UINT nChanged = dc.RealizePalette();
  // The old palette goes back before the context is released; the count returned is from the first
  // realization.
  if (pOld != nullptr) dc.SelectPalette(pOld, bBackground);
  dc.RealizePalette();
  return nChanged;
}

void CMDIClientBackground::OnPaletteChanged(CWnd* pFocusWnd) {
  // A change this window or the main frame made needs no answer: realizing
  // again would only start the exchange anew.
  if (pFocusWnd != nullptr && (pFocusWnd->m_hWnd == m_hWnd || pFocusWnd->m_hWnd == ::GetParent(m_hWnd))) return;
  Realize(TRUE);
  Invalidate(TRUE);
}

BOOL CMDIClientBackground::OnQueryNewPalette() {
  const UINT nChanged = Realize(TRUE);
  Invalidate(TRUE);
  return static_cast<BOOL>(nChanged);
}

void CMDIClientBackground::RealizeForeground() {
  // Repaints only if entries changed, unlike the two handlers above, which invalidate regardless.
  if (Realize(FALSE) != 0) Invalidate(TRUE);
}
