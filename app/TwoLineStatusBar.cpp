// The hint bar (see TwoLineStatusBar.h).
#include "app/TwoLineStatusBar.h"

#include <algorithm>
#include <vector>

#include "app/ClassroomApp.h"
#include "app/MainFrame.h"

namespace {

bool IsVersion4OrLater() {
  const CClassroomApp* pApp = GetClassroomApp();
  return pApp == nullptr || pApp->m_wWinVersion >= 0x0400;
}

// The lines of a text broken within `width` as the text drawer's word
// wrapping breaks them: words are taken while the line fits (a word wider
// than the line stands alone), the blanks at a break go, and a line break
// in the text starts a new line.
std::vector<CString> BreakIntoLines(CDC& dc, const CString& text, int width) {
  std::vector<CString> lines;
  int start = 0;
  const int n = text.GetLength();
  while (start <= n) {
    int end = start;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    const CString paragraph = text.Mid(start, end - start);
    int from = 0;
    const int length = paragraph.GetLength();
    for (;;) {
      int lastFit = from;
      bool any = false;
      for (int wordEnd = from;;) {
        while (wordEnd < length && paragraph[wordEnd] != ' ') ++wordEnd;
        if (any && dc.GetTextExtent(paragraph.Mid(from, wordEnd - from)).cx > width) break;
        lastFit = wordEnd;
        any = true;
        if (wordEnd >= length) break;
        ++wordEnd;
      }
      lines.push_back(paragraph.Mid(from, lastFit - from));
      from = lastFit;
      while (from < length && paragraph[from] == ' ') ++from;
      if (from >= length) break;
    }
    if (end >= n) break;
    start = end + (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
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
  // ends on the bar's last row, the lines in between evenly spaced. Each
  // line is drawn once, whole, where it stands: the lines are broken as the
  // text drawer breaks them within the text rectangle.
  TEXTMETRICA tm{};
  dc.GetTextMetrics(&tm);
  const CString hint = GetPaneText(0);
  CRect text(client.left + 2, client.top, client.right - 4, client.bottom - 2);
  const std::vector<CString> lines = BreakIntoLines(dc, hint, text.Width());
  const int nLines = static_cast<int>(lines.size());
  const int lineHeight = std::max<int>(1, tm.tmHeight);
  std::vector<int> tops(lines.size());
  if (nLines < 2 || nLines * lineHeight <= client.Height()) {
    // One line sits as high as the first of two would.
    int top = text.top;
    if (2 * lineHeight > client.Height()) top -= std::min<int>(tm.tmInternalLeading, 2 * lineHeight - client.Height());
    for (int i = 0; i < nLines; ++i) tops[size_t(i)] = top + i * lineHeight;
  } else {
    const int firstTop = client.top - tm.tmInternalLeading;
    const int lastTop = client.bottom - lineHeight;
    for (int i = 0; i < nLines; ++i) tops[size_t(i)] = firstTop + (lastTop - firstTop) * i / (nLines - 1);
  }
  // Transparent: a line's background would cover the descenders of the
  // line above it, which reach into its cell.
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
  for (int i = 0; i < nLines; ++i)
    dc.TextOut(text.left, tops[size_t(i)], lines[size_t(i)], lines[size_t(i)].GetLength());
  dc.SelectObject(pOldFont);
}
