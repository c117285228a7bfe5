// Printing of the word processor's view: the print dialog, the control laid
// out for the printer, each page numbered near its top right corner, and the
// screen given back to the control as layout device afterwards, whatever
// way the job ends.
//
// The printout is laid out again for the paper rather than keeping the
// screen's lines: the printer becomes the device the text is measured on and
// the control's own margins give way to the print margins, so the lines are
// made anew in any case. They are made as wide as the paper's text area (the
// printable area less the print margins), for the control's page is the
// screen's page, which may be wider than that area (the writing windows'
// page is 6.4 inches across, a letter page less its print margins 5.75 to 6):
// lines may then wrap elsewhere than on the screen, but every word stays
// inside the margins on any paper. The screen's page, margins and device are
// given back afterwards.
#include <cstdio>
#include <cstring>

#include "base/windows/ShellServices.h"
#include "wordprocessor/windows/TextEditView.h"

namespace {
// Page numbers may be chosen; the dialog opens on "All" (with the Pages
// button preselected and no pages filled in, a plain OK would only be told
// to enter the pages).
constexpr DWORD kPrintDialogFlags = PD_NOSELECTION | PD_RETURNDC | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;
constexpr char kJobName[] = "RICHTEXT Try To Print";
constexpr char kJobFailed[] = "Failed to start print job.";
// The print margins, inches from the paper's edges.
constexpr double kPrintMarginInches = 1.25;
// The page number: 12-point Arial, 7.25 inches across and 1 inch down the paper.
constexpr int kNumberPoints = 12;
constexpr double kNumberX = 7.25;
constexpr double kNumberY = 1.0;

// Gives the control its screen layout back (layout device, page and
// margins) on every way out of a print job.
class ControlRestorer {
 public:
  ControlRestorer(CWnd* pView, const int32_t (&margins)[4], const RECT& page)
      : m_pView(pView), m_margins{margins[0], margins[1], margins[2], margins[3]}, m_page(page) {}
  ~ControlRestorer() {
    m_pView->SendMessage(RTM_SET_LAYOUT_DC, TRUE, 0);
    m_pView->SendMessage(RTM_SET_PAGE_RECT, FALSE, reinterpret_cast<LPARAM>(&m_page));
    m_pView->SendMessage(RTM_SET_MARGINS, FALSE, reinterpret_cast<LPARAM>(m_margins));
    m_pView->Invalidate();
  }
  ControlRestorer(const ControlRestorer&) = delete;
  ControlRestorer& operator=(const ControlRestorer&) = delete;

 private:
  CWnd* m_pView;
  int32_t m_margins[4];
  RECT m_page;
};

class DCOwner {
 public:
  explicit DCOwner(HDC h) : m_h(h) {}
  ~DCOwner() {
    if (m_h != nullptr) ::DeleteDC(m_h);
  }
  DCOwner(const DCOwner&) = delete;
  DCOwner& operator=(const DCOwner&) = delete;
  HDC get() const { return m_h; }

 private:
  HDC m_h;
};

class FontOwner {
 public:
  explicit FontOwner(HFONT h) : m_h(h) {}
  ~FontOwner() {
    if (m_h != nullptr) ::DeleteObject(m_h);
  }
  FontOwner(const FontOwner&) = delete;
  FontOwner& operator=(const FontOwner&) = delete;
  HFONT get() const { return m_h; }

 private:
  HFONT m_h;
};

// Whether the page the record names next exists: a trial print into a
// throw-away context, so a range past the text's end prints no empty,
// numbered page.
bool PageExists(CWnd* pView, const PrintPageInfo& info, HDC hPrinter) {
  HDC hScratch = ::CreateCompatibleDC(hPrinter);
  if (hScratch == nullptr) hScratch = ::CreateCompatibleDC(nullptr);
  DCOwner scratch(hScratch);
  PrintPageInfo probe = info;
  probe.dc = scratch.get();
  if (probe.dc == nullptr) return true;
  pView->SendMessage(RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(&probe));
  return probe.nextPage > info.nextPage;
}
}  // namespace

void CTextEditView::OnFilePrint() {
  CPrintDialog dlg(FALSE, kPrintDialogFlags, this);
  if (dlg.DoModal() != IDOK) return;
  DCOwner printer(dlg.GetPrinterDC());
  if (printer.get() == nullptr) return;
  const HDC hPrinter = printer.get();

  const int copies = dlg.GetCopies();
  int from = 1, to = 0;
  if (dlg.PrintRange()) {
    from = dlg.GetFromPage();
    to = dlg.GetToPage();
  }
  if (from < 0) from = 1;
  if (to < 0) to = 0;

  TextControlInfo info{};
  SendMessage(RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&info));
  info.printDrawMode = 1;
  SendMessage(RTM_SET_CONTROL_INFO, FALSE, reinterpret_cast<LPARAM>(&info));

  const int printerX = ::GetDeviceCaps(hPrinter, LOGPIXELSX);
  const int printerY = ::GetDeviceCaps(hPrinter, LOGPIXELSY);
  // A printer that reports no offsets counts as having none.
  const double offsetX = printerX > 0 ? static_cast<double>(::GetDeviceCaps(hPrinter, PHYSICALOFFSETX)) / printerX : 0.0;
  const double offsetY = printerY > 0 ? static_cast<double>(::GetDeviceCaps(hPrinter, PHYSICALOFFSETY)) / printerY : 0.0;

  int32_t savedMargins[4] = {0, 0, 0, 0};
  SendMessage(RTM_GET_MARGINS, 0, reinterpret_cast<LPARAM>(savedMargins));
  RECT savedPage{0, 0, 0, 0};
  SendMessage(RTM_GET_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&savedPage));
  ControlRestorer restore(this, savedMargins, savedPage);

  SendMessage(RTM_SET_LAYOUT_DC, FALSE, reinterpret_cast<LPARAM>(hPrinter));
  PrintPageInfo page{};
  page.dc = hPrinter;
  SendMessage(RTM_INIT_PRINT_INFO, 0, reinterpret_cast<LPARAM>(&page));
  int32_t noMargins[4] = {0, 0, 0, 0};
  SendMessage(RTM_SET_MARGINS, FALSE, reinterpret_cast<LPARAM>(noMargins));

  int screenX = 96, screenY = 96;
  {
    CClientDC screen(this);
    screenX = screen.GetDeviceCaps(LOGPIXELSX);
    screenY = screen.GetDeviceCaps(LOGPIXELSY);
  }
  page.leftMargin = static_cast<int32_t>(screenX * (kPrintMarginInches - offsetX));
  page.topMargin = static_cast<int32_t>(screenY * (kPrintMarginInches - offsetY));
  page.rightMargin = static_cast<int32_t>(screenX * kPrintMarginInches);
  page.bottomMargin = static_cast<int32_t>(screenY * kPrintMarginInches);
  // The text is laid out as wide and as high as the paper's text area.
  RECT paper{0, 0, page.pageRect.right - page.pageRect.left - page.leftMargin - page.rightMargin,
             page.pageRect.bottom - page.pageRect.top - page.topMargin - page.bottomMargin};
  if (paper.right > 0 && paper.bottom > 0) SendMessage(RTM_SET_PAGE_RECT, FALSE, reinterpret_cast<LPARAM>(&paper));
  Invalidate();

  LOGFONTA lf{};
  lf.lfHeight = -::MulDiv(printerY, kNumberPoints, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
  lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  std::strcpy(lf.lfFaceName, "Arial");
  FontOwner numberFont(::CreateFontIndirectA(&lf));
  const int numberX = static_cast<int>((kNumberX - offsetX) * printerX);
  const int numberY = static_cast<int>((kNumberY - offsetY) * printerY);

  // A range that starts past the text's end prints nothing: no job at all
  // (a job without pages would still put out one empty sheet).
  page.nextPage = static_cast<int16_t>(from);
  page.lastPage = static_cast<int16_t>(to);
  if (!PageExists(this, page, hPrinter)) return;

  // The restorer gives the control back its screen layout if the job
  // cannot start.
  DOCINFOA job{};
  job.cbSize = sizeof job;
  job.lpszDocName = kJobName;
  if (::StartDocA(hPrinter, &job) <= 0) {
    AfxMessageBox(kJobFailed, MB_OK | MB_ICONEXCLAMATION);
    return;
  }

  LRESULT more = 0;
  for (int copy = 0; copy < copies; ++copy) {
    page.nextPage = static_cast<int16_t>(from);
    page.lastPage = static_cast<int16_t>(to);
    page.pageOffset = 0;
    int number = from;
    do {
      ::StartPage(hPrinter);
      more = SendMessage(RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(&page));
      const HGDIOBJ hOld = ::SelectObject(hPrinter, numberFont.get());
      char digits[16];
      const int n = std::snprintf(digits, sizeof digits, "%d", number);
      ::TextOutA(hPrinter, numberX, numberY, digits, n);
      ::SelectObject(hPrinter, hOld);
      ::EndPage(hPrinter);
      ++number;
    } while (more != 0);
  }
  if (more != 0)
    ::AbortDoc(hPrinter);
  else
    ::EndDoc(hPrinter);
}
