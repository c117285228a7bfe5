// CEditView: the edit control's class and styles; painting left to it.
#include "platform/afx/EditView.h"

#include <algorithm>

// Wraps the system edit control as a view and prints its text. The control holds the text and
// font; the print code asks it for both when a job begins. OnBeginPrinting does the layout once,
// leaving wrapped rows, a printer font, a row height and a rows-per-page count in members. For
// each page OnPrepareDC then decides whether rows remain and OnPrint draws that page's slice, so
// both depend on that layout having run first. OnEndPrinting drops the rows and the font.
IMPLEMENT_DYNCREATE(CEditView, CView)

BOOL CEditView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = "Edit";
  // With ES_AUTOHSCROLL long lines scroll on screen instead of wrapping, so the row breaks on
  // paper come from OnBeginPrinting alone.
  cs.style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL;
  return CView::PreCreateWindow(cs);
}

BEGIN_MESSAGE_MAP(CEditView, CView)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// ---- Printing ---------------------------------------------------------------------
BOOL CEditView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CEditView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  m_printLines.clear();
  // The view's font at the printer's resolution (the system font without one).
  LOGFONTA lf{};
  HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (hFont == nullptr || ::GetObjectA(hFont, sizeof lf, &lf) == 0) {
    lf = LOGFONTA{};
    lf.lfHeight = -13;
    lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
  }
  int screenDpi = 96;
  if (HDC hScreen = ::GetDC(m_hWnd)) {
    screenDpi = std::max(1, ::GetDeviceCaps(hScreen, LOGPIXELSY));
    ::ReleaseDC(m_hWnd, hScreen);
  }
  const int printerDpiX = std::max(1, pDC->GetDeviceCaps(LOGPIXELSX));
  const int printerDpiY = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
  // Scaling keeps the sign, so a negative (character) height stays one: -13 at 96 dpi becomes -81
  // at 600 dpi.
  lf.lfHeight = ::MulDiv(lf.lfHeight, printerDpiY, screenDpi);
  lf.lfWidth = ::MulDiv(lf.lfWidth, printerDpiX, screenDpi);
  m_printerFont.DeleteObject();
  m_printerFont.CreateFontIndirect(&lf);

  // Row height and text widths below are measured with the selected font, so it goes in first.
  CFont* pOld = pDC->SelectObject(&m_printerFont);
  TEXTMETRICA tm{};
  pDC->GetTextMetrics(&tm);
  m_nPrintLineHeight = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  const int marginX = printerDpiX * 3 / 4, marginY = printerDpiY * 3 / 4;
  const int width = std::max(1, pDC->GetDeviceCaps(HORZRES) - 2 * marginX);
  const int height = std::max(1, pDC->GetDeviceCaps(VERTRES) - 2 * marginY);
  m_nPrintLinesPerPage = std::max(1, height / m_nPrintLineHeight);

  // Lines of the text (ended by CR LF, CR or LF), each wrapped at the last
  // blank or tab that fits; a word wider than the page is cut where it stops fitting.
  CString text;
  GetWindowText(text);
  const char* p = text;
  const int n = text.GetLength();
  int start = 0;
  // The test is <= so that empty text still yields one empty row, and thus one page.
  while (start <= n) {
    int end = start;
    while (end < n && p[end] != '\r' && p[end] != '\n') ++end;
    int from = start;
    do {
      int fit = from, lastBlank = -1;
      while (fit < end && static_cast<int>(LOWORD(::GetTabbedTextExtentA(pDC->m_hDC, p + from, fit - from + 1, 0,
                                                                             nullptr))) <= width) {
        if (p[fit] == ' ' || p[fit] == '\t') lastBlank = fit;
        ++fit;
      }
      int cut = fit;
      // With "hello world" and room for 8 characters, fit is 8 and lastBlank 5, so the row is
      // "hello" and the next starts at "world". Taking at least one character keeps the loop
      // moving when not even one fits.
      if (fit < end) cut = lastBlank > from ? lastBlank : std::max(fit, from + 1);
      m_printLines.emplace_back(p + from, cut - from);
      from = cut;
      if (from < end && cut == lastBlank) ++from;  // the blank the line broke at
    } while (from < end);
    if (end >= n) break;
    start = end + ((p[end] == '\r' && end + 1 < n && p[end + 1] == '\n') ? 2 : 1);
    if (start == n) break;  // a final line ending starts no empty line
  }
  pDC->SelectObject(pOld);
  // Rounds up: 120 rows at 50 a page give 169 / 50 = 3 pages.
  const UINT pages = static_cast<UINT>((m_printLines.size() + m_nPrintLinesPerPage - 1) / m_nPrintLinesPerPage);
  pInfo->SetMaxPage(std::max(1u, pages));
}

void CEditView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CView::OnPrepareDC(pDC, pInfo);
  if (pInfo == nullptr) return;
  const size_t first = static_cast<size_t>(pInfo->m_nCurPage - 1) * static_cast<size_t>(m_nPrintLinesPerPage);
  // Set after the base call so that this value stands. With 120 rows at 50 a page, page 4 would
  // start at row 150 and ends the job.
  pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1 || first < m_printLines.size();
}

void CEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  // Must equal the margins in OnBeginPrinting, which wrapped the rows to the width left between
  // them.
  const int marginX = pDC->GetDeviceCaps(LOGPIXELSX) * 3 / 4, marginY = pDC->GetDeviceCaps(LOGPIXELSY) * 3 / 4;
  CFont* pOld = pDC->SelectObject(&m_printerFont);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const size_t first = static_cast<size_t>(pInfo->m_nCurPage - 1) * static_cast<size_t>(m_nPrintLinesPerPage);
  // Tabs stop every eight average characters, as in the control.
  const int x = pInfo->m_rectDraw.left + marginX;
  for (size_t i = first; i < m_printLines.size() && i < first + static_cast<size_t>(m_nPrintLinesPerPage); ++i)
    ::TabbedTextOutA(pDC->m_hDC, x, pInfo->m_rectDraw.top + marginY + static_cast<int>(i - first) * m_nPrintLineHeight,
                     m_printLines[i], m_printLines[i].GetLength(), 0, nullptr, x);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(pOld);
}

void CEditView::OnEndPrinting(CDC*, CPrintInfo*) {
  m_printLines.clear();
  m_printerFont.DeleteObject();
}
