// CRichText: the window class over a "richtext" control. Its paragraph
// operations read and set justification and line spacing; each also exists
// as a static form taking the control's handle, so the word-processor view
// and the Paragraph Format dialog can use them on any "richtext" window
// without pretending that window is a CRichText object.
#pragma once

#include "platform/afx/afxwin.h"

class CRichText : public CWnd {
  DECLARE_DYNAMIC(CRichText)
 public:
  CRichText() = default;
  ~CRichText() override;

  // The line spacing the control reports for double spacing (2.0 in 16.16).
  static constexpr LPARAM kDoubleSpacing = 0x20000;

  enum Justification { kJustifyLeft = 0, kJustifyCenter = 1, kJustifyRight = 2, kJustifyFull = 3 };

  // 0 left, 1 centre, 2 right, 3 full; -1 for anything else.
  int GetJustification() const { return GetJustification(m_hWnd); }
  // 0 single, 1 double, -1 any other spacing.
  int GetSpacing() const { return GetSpacing(m_hWnd); }
  LRESULT SetJustifyLeft() { return SetJustification(m_hWnd, kJustifyLeft); }
  LRESULT SetJustifyCenter() { return SetJustification(m_hWnd, kJustifyCenter); }
  LRESULT SetJustifyRight() { return SetJustification(m_hWnd, kJustifyRight); }
  LRESULT SetJustifyFull() { return SetJustification(m_hWnd, kJustifyFull); }
  LRESULT SetSpacingSingle() { return SetSpacing(m_hWnd, FALSE); }
  LRESULT SetSpacingDouble() { return SetSpacing(m_hWnd, TRUE); }

  static int GetJustification(HWND hControl);
  static int GetSpacing(HWND hControl);
  // Sends the justification (0 to 3) with redraw; the control's answer.
  static LRESULT SetJustification(HWND hControl, int nJustification);
  // Single or double spacing with redraw; the control's answer.
  static LRESULT SetSpacing(HWND hControl, BOOL bDouble);
};
