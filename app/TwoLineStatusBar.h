// CTwoLineStatusBar: the main frame's status bar used as a hint bar: a black
// strip at the bottom of the main window in which the current screen's hint
// is drawn in white, word-wrapped over the strip's height. Its height is
// fixed (21 pixels from Windows version 4.0 on, 31 before) and never
// follows its font.
#pragma once

#include "platform/afx/afxwin.h"

class CTwoLineStatusBar : public CStatusBar {
 public:
  CTwoLineStatusBar();

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnPaint();

  // Point size of the hint text: 9 from Windows version 4.0 on, 11 before.
  int m_nPointSize;

 private:
  DECLARE_MESSAGE_MAP()
};
