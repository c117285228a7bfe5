// The hint bar (see TwoLineStatusBar.h).
#include "app/TwoLineStatusBar.h"

#include <algorithm>

#include "app/ClassroomApp.h"
#include "app/MainFrame.h"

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

  // Two lines of the hint font (a 12-pixel cell at 9 points) are taller than
  // the 21-pixel bar. When the wrapped hint does not fit, its lines are set
  // closer: the first line's cell is lifted by the font's internal leading
  // (the room kept above capitals for accents) and the last line's cell
  // ends on the bar's last row, the lines in between evenly spaced. Drawing
  // keeps the text drawer's own line breaks: line i is taken from a pass of
  // the whole hint moved by its share and clipped to its band.
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  const CString hint = GetPaneText(0);
  const UINT format = DT_LEFT | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX;
  CRect text(client.left + 2, client.top, client.right - 4, client.bottom - 2);
  CRect measured = text;
  dc.DrawText(hint, &measured, (format & ~DT_NOCLIP) | DT_CALCRECT);
  const int nLines = tm.tmHeight > 0 ? std::max(1, static_cast<int>(measured.Height() / tm.tmHeight)) : 1;
  if (nLines < 2 || nLines * tm.tmHeight <= client.Height()) {
    // One line sits as high as the first of two would.
    if (2 * tm.tmHeight > client.Height()) text.top -= std::min<int>(tm.tmInternalLeading, 2 * tm.tmHeight - client.Height());
    dc.DrawText(hint, &text, format);
  } else {
    const int firstTop = client.top - tm.tmInternalLeading;
    const int lastTop = client.bottom - tm.tmHeight;
    for (int i = 0; i < nLines; ++i) {
      const int lineTop = firstTop + (lastTop - firstTop) * i / (nLines - 1);
      const int previousTop = firstTop + (lastTop - firstTop) * (i - 1) / (nLines - 1);
      // A band ends where its line's cell ends (its descenders whole); the
      // next line's cell begins above that with room for accents only.
      const int bandTop = i == 0 ? client.top : previousTop + tm.tmHeight;
      const int bandBottom = i == nLines - 1 ? client.bottom : lineTop + tm.tmHeight;
      const int nSaved = dc.SaveDC();
      dc.IntersectClipRect(client.left, bandTop, client.right, bandBottom);
      CRect pass(text.left, lineTop - i * tm.tmHeight, text.right, client.bottom);
      dc.DrawText(hint, &pass, format);
      dc.RestoreDC(nSaved);
    }
  }
  dc.SelectObject(pOldFont);
}
