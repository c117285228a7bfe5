// CMDIClientBackground: takes over the main frame's MDI client window (the
// area behind every screen) and paints it with IDB_MAIN_BACKGROUND, tiled six times
// at its own size, with the picture's own palette. The very first erase of
// the program paints nothing (the screen that opens covers it anyway).
#pragma once

#include "platform/afx/afxwin.h"
#include "resources/resource.h"

// Resource id of the background picture (321 by 161 pixels, 256 colours).

// TRUE once the first background erase of the program has happened.
extern BOOL g_bBackgroundErased;

class CMDIClientBackground : public CWnd {
 public:
  CMDIClientBackground();
  ~CMDIClientBackground() override;

  // Copies bitmap resource nID (a packed DIB) into a new movable block in
  // hTarget. FALSE when the resource is missing, damaged or cannot be
  // copied; when hTarget is this object's picture the palette is rebuilt.
  BOOL LoadBitmapResource(HGLOBAL& hTarget, UINT nID);
  // Rebuilds the palette and the size from the picture.
  void UpdatePalette();
  // Realizes the palette in the foreground (the main window became active).
  void RealizeForeground();
  // Draws the six tiles on pDC.
  void TileBitmap(CDC* pDC);

  HGLOBAL m_hDib = nullptr;
  CPalette* m_pPalette = nullptr;
  int m_nDibWidth = 0;
  int m_nDibHeight = 0;

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSize(UINT nType, int cx, int cy);
  void OnPaletteChanged(CWnd* pFocusWnd);
  BOOL OnQueryNewPalette();

 private:
  // Realizes the palette (background or foreground) in a context of the
  // window; answers the entries the first realization changed.
  UINT Realize(BOOL bBackground);
  DECLARE_MESSAGE_MAP()
};
