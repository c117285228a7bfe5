// The Try It Out answer button (see TextButton.h).
#include "lessons/TextButton.h"

#include "lessons/StageProtocol.h"
#include "base/windows/ShellServices.h"

// Draws an answer button by hand: the up or down picture first, then the caption over it in the
// shell's text font. The highlight calls set a flag and force a repaint at once, and DrawItem
// reads that flag to choose bold or normal weight. The font record is shared with the main frame,
// so drawing writes to it as well as reading it.
BEGIN_MESSAGE_MAP(CTextButton, CDibButton)
END_MESSAGE_MAP()

CTextButton::CTextButton() {
  // The inset is chosen at construction from the assignment current at that moment; a later change
  // of assignment does not move the caption.
  if (CurrentAssignment() == 1) m_ptTextOrigin = CPoint(8, 4);
}

CTextButton::~CTextButton() = default;

void CTextButton::RepaintInParent() {
  CWnd* pParent = GetParent();
  if (pParent == nullptr || GetSafeHwnd() == nullptr) return;
  CRect rc;
  GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  pParent->InvalidateRect(&rc, TRUE);
  // Both windows are updated at once, parent first, so the new weight is on the screen before the
  // caller opens a modal window.
  pParent->UpdateWindow();
  Invalidate(TRUE);
  UpdateWindow();
}

void CTextButton::SetHighlight() {
  m_bHighlight = TRUE;
  RepaintInParent();
}

void CTextButton::ClearHighlight() {
  m_bHighlight = FALSE;
  RepaintInParent();
}

void CTextButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rcClient;
  GetClientRect(&rcClient);
  LOGFONTA lf{};
  CShellFrame* pMain = GetShellFrame();
  if (pMain != nullptr) lf = pMain->m_lfText;
  else lstrcpyA(lf.lfFaceName, "Times New Roman");
  // A height of 11.9 points in device pixels: at 96 dpi, 96 * 11.9 / 72 = 15.87, cut to 15. Being
  // positive, it is a cell height, not a character height.
  lf.lfHeight = static_cast<LONG>(pDC->GetDeviceCaps(LOGPIXELSY) * 11.9 / 72);
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  lf.lfWeight = m_bHighlight ? FW_BOLD : FW_NORMAL;
  if (pMain != nullptr) pMain->m_lfText = lf;
  // The font is deleted when this function ends, after it is selected out.
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = pDC->SelectObject(&font);
  const bool bPressed = (lpDIS->itemState & ODS_SELECTED) != 0;
  DrawDib(pDC, bPressed ? m_hDibDown : m_hDibUp, 0, 0);
  pDC->SetBkColor(::GetSysColor(bPressed ? COLOR_WINDOWTEXT : COLOR_WINDOW));
  pDC->SetTextColor(::GetSysColor(bPressed ? COLOR_WINDOW : COLOR_WINDOWTEXT));
  CRect rcText(m_ptTextOrigin.x, m_ptTextOrigin.y, rcClient.Width() - 1, rcClient.Height() - 1);
  pDC->DrawText(m_strCaption, &rcText, DT_WORDBREAK);
  // The record written back above may carry the bold weight, which would otherwise reach the next
  // user of the shared font.
  if (pMain != nullptr) pMain->m_lfText.lfWeight = FW_NORMAL;
  pDC->SelectObject(pOld);
}
