// CDibButton: the program's picture button. An owner-drawn push button of a
// dialog template, taken over by one of the load operations, that draws one
// of three packed-DIB faces (up, down, alternate) with the palette of the
// screen it sits on. Every face is drawn in the up face's rectangle: a
// larger face is cut to it, a smaller one is drawn at its own size (never
// read past its own pixels).
//
// CCheckBitmapButton adds a checked state, shown with its own face (kept in
// the alternate slot), and a caption drawn right of the picture; the
// multiple-choice screens of the lessons use it.
#pragma once

#include "platform/afx/afxwin.h"

class CDibButton : public CBitmapButton {
 public:
  CDibButton();
  ~CDibButton() override;

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  // Takes over the control and loads the up and down faces from bitmap
  // resources; TRUE (after SizeToContent) only when both loaded.
  virtual BOOL LoadBitmaps(UINT nIDControl, CWnd* pParent, CPalette* pPalette, UINT nIDUp, UINT nIDDown);
  // Takes over the control and loads the three faces from .BMP files; TRUE
  // (after SizeToContent) when the up face loaded.
  virtual BOOL LoadBitmapFiles(UINT nIDControl, CWnd* pParent, CPalette* pPalette, CString strUp, CString strDown,
                               CString strAlternate);
  // Sizes the window to the up face (which must be loaded).
  virtual void SizeToContent();

  // Loads one face into a slot (an older face there is freed).
  BOOL LoadDibResource(HGLOBAL* phSlot, UINT nIDResource, CPalette* pPalette);
  BOOL LoadDibFile(HGLOBAL* phSlot, LPCTSTR lpszPath, CPalette* pPalette);
  // Draws a face in the up face's rectangle at (x, y).
  void DrawDib(CDC* pDC, HGLOBAL hDib, int x, int y);
  // Repaints the part of the parent the button covers, at once.
  void RedrawInParent();

  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnKillFocus(CWnd* pNewWnd);
  BOOL OnEraseBkgnd(CDC* pDC);

  HGLOBAL m_hDibUp = nullptr;
  HGLOBAL m_hDibDown = nullptr;
  HGLOBAL m_hDibAlternate = nullptr;
  BOOL m_bUseAlternate = FALSE;
  int m_nWidth = 0;
  int m_nHeight = 0;
  CPalette* m_pPalette = nullptr;

 protected:
  BOOL TakeOver(UINT nIDControl, CWnd* pParent);
  DECLARE_MESSAGE_MAP()
};

class CCheckBitmapButton : public CDibButton {
 public:
  CCheckBitmapButton();
  ~CCheckBitmapButton() override = default;

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  using CDibButton::LoadBitmaps;
  // Takes over the control and loads the checked, up and down faces; TRUE
  // (after SizeToContent) only when all three loaded.
  BOOL LoadBitmaps(UINT nIDControl, CWnd* pParent, CPalette* pPalette, UINT nIDChecked, UINT nIDUp, UINT nIDDown);
  void SetCheck();
  void ClearCheck();
  // Stores the caption; it shows at the next paint.
  void SetCaption(LPCTSTR lpszCaption) { m_strCaption = lpszCaption; }

  BOOL m_bChecked = FALSE;
  CString m_strCaption;
};
