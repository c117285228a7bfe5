// The printing of an edit control's lines (see EditPrinting.h).
#include "base/windows/EditPrinting.h"

#include <cstring>
#include <vector>

#include "platform/afx/PrintDialog.h"

namespace {

constexpr char kPrintDocName[] = "Vesk Login";
// An edit line is printed with at most this many characters.
constexpr int kMaxPrintedLine = 999;
// Printed lines start 100 device units from the page's top-left corner and
// follow each other 100 units apart.
constexpr int kPrintMargin = 100;
constexpr int kPrintLineStep = 100;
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
  const int nPageHeight = dc.GetDeviceCaps(VERTRES);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc.m_hDC, &tm);
  const int nCount = static_cast<int>(pEdit->SendMessage(EM_GETLINECOUNT));
  std::vector<char> buffer(kMaxPrintedLine + 1);
  ::StartPage(dc.m_hDC);
  int y = kPrintMargin;
  for (int i = 0; i < nCount; ++i) {
    if (i > 0 && y + tm.tmHeight > nPageHeight) {
      ::EndPage(dc.m_hDC);
      ::StartPage(dc.m_hDC);
      y = kPrintMargin;
    }
    const WORD nMax = kMaxPrintedLine;
    std::memcpy(buffer.data(), &nMax, sizeof nMax);
    const LRESULT nLength = pEdit->SendMessage(EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
    const int nKept = nLength < 0 ? 0 : (nLength > kMaxPrintedLine ? kMaxPrintedLine : static_cast<int>(nLength));
    buffer[static_cast<size_t>(nKept)] = '\0';
    dc.TextOut(kPrintMargin, y, buffer.data(), nKept);
    y += kPrintLineStep;
  }
  ::EndPage(dc.m_hDC);
  ::EndDoc(dc.m_hDC);
  dc.DeleteDC();
}
