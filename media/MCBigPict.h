// CMCBigPict: the window that shows one picture of the media center at full
// size. An MDI child without view or document that reads the picture from
// its .BMP file, sizes its client area to it, stands at the right edge of
// the 640-pixel main window (never left of the navigator strip), paints the
// picture as its background with the picture's own palette and takes part
// in the main window's palette negotiation. In the Choosing A Topic stage it
// keeps the media center the navigator's current stage while it has the
// focus. It deletes itself when it closes.
#pragma once

#include "media/MediaCommon.h"

class CMCBigPict : public CMDIChildWnd {
  DECLARE_DYNAMIC(CMCBigPict)
 public:
  CMCBigPict() = default;
  ~CMCBigPict() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The first picture: makes the window, loads, sizes, titles and shows it;
  // FALSE (the window closing itself) when the picture could not be read.
  BOOL ShowPicture(const MediaItemRequest& request);
  // Every later picture, in the same window.
  BOOL ReplacePicture(const MediaItemRequest& request);
  virtual void SizeToPicture();

  BOOL LoadPicture(const CString& strPath, HGLOBAL* phTarget);
  void BuildPalette();
  void DrawPicture(CDC* pDC, HGLOBAL hDib, int x, int y);

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnWindowPosChanging(WINDOWPOS* pPos);
  BOOL OnQueryNewPalette();
  void OnPaletteChanged(CWnd* pFocusWnd);
  LRESULT OnRealizePalette(WPARAM wParam, LPARAM lParam);
  void OnSetFocus(CWnd* pOldWnd);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  void OnAssignmentHelp();

  HGLOBAL m_hDib = nullptr;
  BOOL m_bInStage = FALSE;
  int m_nWidth = 0;
  int m_nHeight = 0;
  CPalette* m_pPalette = nullptr;

 protected:
  // Shows the window with the picture loaded (steps shared by both).
  void Present(const MediaItemRequest& request);
  int RealizeOwnPalette(BOOL bBackground);
  DECLARE_MESSAGE_MAP()
};
