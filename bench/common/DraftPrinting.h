// The 100-page draft that the printing and word-processor benchmarks share:
// its text, a text control holding it as the word processor lays a draft
// out (Arial 12 points, double spaced), and printing that control into a
// PDF file through the platform's PDF printer, timed.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/gdi/printer.h"
#include "platform/win32/windows.h"
#include "textengine/textcontrol.h"

namespace bench {

constexpr int kDraftPages = 100;
constexpr int kDraftParagraphsPerPage = 8;  // about 24 double-spaced lines each
// The text's width on the page: 8.5 inches less the margins the program prints with.
constexpr int kDraftTextWidth = static_cast<int>((8.5 - 0.25 - 1.85) * 96);

inline std::string DraftText() {
  std::string text;
  for (int p = 0; p < kDraftPages * kDraftParagraphsPerPage; ++p)
    text += "Paragraph " + std::to_string(p + 1) +
            " of the draft tells how the lake looked in the early morning, when the mist lay low over the water and "
            "the dock creaked under every step, and why that summer felt longer than any before it.\r";
  return text;
}

// A shown text control of the given height holding `text`.
inline HWND CreateDraftControl(const std::string& text, int height) {
  RegisterTextControlClass(nullptr, "Times New Roman", nullptr);
  HWND hwnd = ::CreateWindowA(TEXT_CONTROL_CLASS, "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | 0x1C4, 0, 0,
                              kDraftTextWidth + 40, height, nullptr, nullptr, nullptr, nullptr);
  LOGFONTA lf{};
  ::SendMessageA(hwnd, RTM_GET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
  std::strcpy(lf.lfFaceName, "Arial");
  lf.lfHeight = -16;
  ::SendMessageA(hwnd, RTM_SET_FONT, 0, reinterpret_cast<LPARAM>(&lf));
  ::SendMessageA(hwnd, RTM_SET_CONTROL_FLAGS, 0, ::SendMessageA(hwnd, RTM_GET_CONTROL_FLAGS, 0, 0) & ~0x8012);
  std::vector<char> rec(4 + text.size());
  const int32_t n = static_cast<int32_t>(text.size());
  std::memcpy(rec.data(), &n, 4);
  std::memcpy(rec.data() + 4, text.data(), text.size());
  ::SendMessageA(hwnd, RTM_SELECT_ALL, 0, 0);
  ::SendMessageA(hwnd, RTM_SET_LINE_SPACING, 0, 0x20000);
  ::SendMessageA(hwnd, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(rec.data()));
  ::UpdateWindow(hwnd);
  return hwnd;
}

struct PrintResult {
  double ms = 0;
  int pages = 0;
};

// Prints the control's document into `pdfPath`, page by page as the word
// processor does, and answers the time taken and the pages printed.
inline PrintResult PrintControlToPdf(HWND hwnd, const std::string& pdfPath) {
  using Clock = std::chrono::steady_clock;
  HDC printer = ::CreateDCA(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  PrintResult out;
  const auto t0 = Clock::now();
  ::SendMessageA(hwnd, RTM_SET_LAYOUT_DC, 0, reinterpret_cast<LPARAM>(printer));
  int32_t margins[4] = {96, 96, 96, 96};
  ::SendMessageA(hwnd, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(margins));
  ::SendMessageA(hwnd, RTM_SET_PAGE_FROM_DC, 0, reinterpret_cast<LPARAM>(printer));
  PrintPageInfo info{};
  info.dc = printer;
  ::SendMessageA(hwnd, RTM_INIT_PRINT_INFO, 0, reinterpret_cast<LPARAM>(&info));
  DOCINFOA di{sizeof(DOCINFOA), "Draft", pdfPath.c_str(), nullptr, 0};
  ::StartDocA(printer, &di);
  for (int guard = 0; guard < 10000; guard++) {
    ::StartPage(printer);
    const LRESULT more = ::SendMessageA(hwnd, RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(&info));
    ::EndPage(printer);
    out.pages++;
    if (!more) break;
  }
  ::EndDoc(printer);
  out.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  ::SendMessageA(hwnd, RTM_SET_LAYOUT_DC, 0, 0);
  ::DeleteDC(printer);
  return out;
}

}  // namespace bench
