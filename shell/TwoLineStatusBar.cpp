// The hint bar (see TwoLineStatusBar.h).
#include "shell/TwoLineStatusBar.h"

#include <algorithm>

#include "shell/ClassroomApp.h"
#include "shell/MainFrame.h"

namespace {

bool IsVersion4OrLater() {
  const CClassroomApp* pApp = GetClassroomApp();
  return pApp == nullptr || pApp->m_wWinVersion >= 0x0400;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTwoLineStatusBar, CStatusBar)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CTwoLineStatusBar::CTwoLineStatusBar() : m_nPointSize(IsVersion4OrLater() ? 9 : 11) {}

CSize CTwoLineStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(32767, IsVersion4OrLater() ? 21 : 31); }

void CTwoLineStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const COLORREF previousText = dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkColor(RGB(0, 0, 0));
  dc.FillSolidRect(&client, previousText);

  LOGFONTA lf{};
  CMainFrame* pMain = GetMainFrame();
  if (pMain != nullptr) {
    lf = pMain->m_lfSans;
  } else {
    lstrcpyA(lf.lfFaceName, "Arial");
  }
  lf.lfHeight = dc.GetDeviceCaps(LOGPIXELSY) * m_nPointSize / 72;
  lf.lfWidth = 0;
  lf.lfQuality = DRAFT_QUALITY;
  if (pMain != nullptr) pMain->m_lfSans = lf;  // the description is shared and changed in place
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = dc.SelectObject(&font);

  // Two lines of the hint font are a little taller than the bar: the text is
  // moved up by the font's internal leading (the room kept above capitals for
  // accents), so that the second line shows whole.
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  const int lift = 2 * tm.tmHeight > client.Height() ? std::min<int>(tm.tmInternalLeading, 2 * tm.tmHeight - client.Height()) : 0;
  CRect text(client.left + 2, client.top - lift, client.right - 4, client.bottom - 2);
  const CString hint = GetPaneText(0);
  dc.DrawText(hint, &text, DT_LEFT | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
  dc.SelectObject(pOldFont);
}
