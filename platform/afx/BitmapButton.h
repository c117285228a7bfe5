// CBitmapButton: an owner-drawn button showing one of up to four bitmaps
// (up, down, focused, disabled) loaded from resources.
#pragma once

#include "platform/afx/Controls.h"

class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  CBitmap m_bitmap, m_bitmapSel, m_bitmapFocus, m_bitmapDisabled;
};
