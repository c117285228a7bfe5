// The printing of an edit control's lines (see EditPrinting.h).
#include "base/windows/EditPrinting.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/afx/PrintDialog.h"

namespace {

constexpr char kPrintDocName[] = "Vesk Login";
// An edit line is printed with at most this many characters.
constexpr int kMaxPrintedLine = 999;
// Printed lines start 100 units from the page's top-left corner and follow
// each other 100 units apart, in units of a 300-dot-per-inch printer (the
// printers the layout was made for; a finer printer puts them at the same
// places on the paper).
constexpr int kPrintMargin = 100;
constexpr int kPrintLineStep = 100;
constexpr int kLayoutDpi = 300;
// The words print in the text areas' face at the size a draft prints; the
// printer's own default font is a screen font a few points high.
constexpr char kPrintFace[] = "Times New Roman";
constexpr int kPrintPoints = 12;
// The document description's size the printing has always given.
constexpr int kDocInfoSize = 20;

}  // namespace

BOOL CanPrintEditLines(CWnd* pEdit) {
  return pEdit != nullptr && pEdit->IsWindowVisible() && pEdit->GetWindowTextLength() != 0;
}

void PrintEditLines(CWnd* pEdit) {
  if (pEdit == nullptr) return;
  CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE);
  if (dlg.DoModal() != IDOK) return;
  HDC hPrinter = dlg.GetPrinterDC();
  if (hPrinter == nullptr) return;
  CDC dc;
  dc.Attach(hPrinter);
  DOCINFOA info{};
  info.cbSize = kDocInfoSize;
  info.lpszDocName = kPrintDocName;
  if (::StartDocA(dc.m_hDC, &info) <= 0) {
    dc.DeleteDC();
    return;
  }
  const int nDpiX = std::max(1, dc.GetDeviceCaps(LOGPIXELSX)), nDpiY = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
  auto toX = [&](int n) { return ::MulDiv(n, nDpiX, kLayoutDpi); };
  auto toY = [&](int n) { return ::MulDiv(n, nDpiY, kLayoutDpi); };
  const int nPageHeight = dc.GetDeviceCaps(VERTRES);
  LOGFONTA lf{};
  lf.lfHeight = -::MulDiv(kPrintPoints, nDpiY, 72);
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, kPrintFace);
  HFONT hFont = ::CreateFontIndirectA(&lf);
  HGDIOBJ hOldFont = hFont != nullptr ? ::SelectObject(dc.m_hDC, hFont) : nullptr;
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc.m_hDC, &tm);
  const int nCount = static_cast<int>(pEdit->SendMessage(EM_GETLINECOUNT));
  std::vector<char> buffer(kMaxPrintedLine + 1);
  ::StartPage(dc.m_hDC);
  if (hFont != nullptr) ::SelectObject(dc.m_hDC, hFont);
  int y = toY(kPrintMargin);
  for (int i = 0; i < nCount; ++i) {
    if (i > 0 && y + tm.tmHeight > nPageHeight) {
      ::EndPage(dc.m_hDC);
      ::StartPage(dc.m_hDC);
      // A new page starts with the device's defaults: the font again.
      if (hFont != nullptr) ::SelectObject(dc.m_hDC, hFont);
      y = toY(kPrintMargin);
    }
    const WORD nMax = kMaxPrintedLine;
    std::memcpy(buffer.data(), &nMax, sizeof nMax);
    const LRESULT nLength = pEdit->SendMessage(EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    const int nKept = nLength < 0 ? 0 : (nLength > kMaxPrintedLine ? kMaxPrintedLine : static_cast<int>(nLength));
    buffer[static_cast<size_t>(nKept)] = '\0';
    dc.TextOut(toX(kPrintMargin), y, buffer.data(), nKept);
    y += toY(kPrintLineStep);
  }
  ::EndPage(dc.m_hDC);
  ::EndDoc(dc.m_hDC);
  if (hOldFont != nullptr) ::SelectObject(dc.m_hDC, hOldFont);
  if (hFont != nullptr) ::DeleteObject(hFont);
  dc.DeleteDC();
}
