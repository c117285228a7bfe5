// Printing a control's text page by page on the platform's printer (a PDF
// file and the print recorder's page pictures), the layout device, and the
// page queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/host/Surface.h"
#include "platform/testing/PdfText.h"
#include "platform/win32/gdi/printer_recorder.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace {

// Dark pixels (red below half) in a rectangle of a page picture; the part
// of the rectangle outside the page has none. Read row by row from the
// pixel memory (0xAARRGGBB): a page at 300 dpi has millions of pixels.
int Ink(const HostSurface* page, int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, HostSurfaceWidth(page));
  bottom = std::min(bottom, HostSurfaceHeight(page));
  const uint32_t* bits = HostSurfaceConstBits(page);
  const int stride = HostSurfaceStride(page);
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    const uint32_t* row = bits + static_cast<ptrdiff_t>(y) * stride;
    for (int x = left; x < right; ++x)
      if (((row[x] >> 16) & 0xFF) < 0x80) ++n;
  }
  return n;
}

// The same colour at every pixel (alpha aside).
bool SamePixels(const HostSurface* a, const HostSurface* b) {
  if (HostSurfaceWidth(a) != HostSurfaceWidth(b) || HostSurfaceHeight(a) != HostSurfaceHeight(b)) return false;
  const uint32_t* bitsA = HostSurfaceConstBits(a);
  const uint32_t* bitsB = HostSurfaceConstBits(b);
  const int strideA = HostSurfaceStride(a), strideB = HostSurfaceStride(b);
  for (int y = 0; y < HostSurfaceHeight(a); ++y) {
    const uint32_t* rowA = bitsA + static_cast<ptrdiff_t>(y) * strideA;
    const uint32_t* rowB = bitsB + static_cast<ptrdiff_t>(y) * strideB;
    for (int x = 0; x < HostSurfaceWidth(a); ++x)
      if ((rowA[x] & 0xFFFFFF) != (rowB[x] & 0xFFFFFF)) return false;
  }
  return true;
}

class ControlPrintTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    GdiPrintRecorderEnable(true);
    dir_ = std::filesystem::temp_directory_path() / ("kestrane_textprint_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    GdiPrintRecorderEnable(false);
    std::filesystem::remove_all(dir_);
    ControlTest::TearDown();
  }
  static int32_t PageOfEnd(HWND c) {
    return static_cast<int32_t>(SendMessageA(c, RTM_PAGE_OF_OFFSET, 0, SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0)));
  }
  static void Append(HWND c, const std::string& s) {
    SelectionPair end{-1, -1};
    SendMessageA(c, RTM_SET_SELECTION, 0, reinterpret_cast<LPARAM>(&end));
    SendMessageA(c, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  // Prints the pages of info on the job started on dc; answers the results.
  static std::vector<LRESULT> PrintAll(HWND c, HDC dc, PrintPageInfo* info) {
    std::vector<LRESULT> results;
    for (int guard = 0; guard < 20; guard++) {
      StartPage(dc);
      LRESULT r = SendMessageA(c, RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(info));
      EndPage(dc);
      results.push_back(r);
      if (!r) break;
    }
    return results;
  }
  std::filesystem::path dir_;
};

// A document in two columns with margins, laid out for the printer's page,
// prints as three pages into a three-page PDF; every page comes out the same
// when it is printed alone.
TEST_F(ControlPrintTest, ThreePagesInTwoColumnsPrintToAThreePagePdf) {
  HWND c = NewControl(1, 10, 10, 480, 340, WS_CHILD | WS_VISIBLE | 0x4);
  HDC printer = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  // The page is the printer's, not the window's.
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, SendMessageA(c, RTM_GET_CONTROL_FLAGS, 0, 0) & ~CF_PAGE_FOLLOWS_VIEW);
  SendMessageA(c, RTM_SET_LAYOUT_DC, 0, reinterpret_cast<LPARAM>(printer));
  EXPECT_EQ(SendMessageA(c, RTM_GET_LAYOUT_DC, 0, 0), reinterpret_cast<LRESULT>(printer));
  int32_t m[4] = {48, 48, 48, 48};
  SendMessageA(c, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(m));
  SendMessageA(c, RTM_SET_PAGE_FROM_DC, 0, reinterpret_cast<LPARAM>(printer));
  SendMessageA(c, RTM_SET_COLUMNS, 0, MAKELPARAM(2, 24));
  SendMessageA(c, RTM_SET_PAGE_BORDER_PEN, 0, 0);
  RECT page{};
  SendMessageA(c, RTM_GET_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&page));
  EXPECT_EQ(page.right - page.left, 2400 * 96 / 300) << "the printer's width in layout units";
  EXPECT_EQ(page.bottom - page.top, 3150 * 96 / 300);
  for (int i = 0; PageOfEnd(c) < 3 && i < 400; i++)
    Append(c, "Paragraph " + std::to_string(i) + ": the words of this line run on across both columns of the page.\r");
  ASSERT_EQ(PageOfEnd(c), 3);

  PrintPageInfo info{};
  info.dc = printer;
  EXPECT_EQ(SendMessageA(c, RTM_INIT_PRINT_INFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.resolution, (300u << 16) | 300u);
  EXPECT_EQ(info.pageRect.right - info.pageRect.left, 768);
  EXPECT_EQ(info.leftMargin, 48);
  EXPECT_EQ(info.nextPage, 1);
  EXPECT_EQ(info.lastPage, 0);

  const std::string pdf = (dir_ / "PAGES.PDF").string();
  DOCINFO di{sizeof(DOCINFO), "Columns", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(printer, &di), 0);
  std::vector<int32_t> offsets;
  std::vector<LRESULT> results;
  for (int guard = 0; guard < 10; guard++) {
    StartPage(printer);
    LRESULT r = SendMessageA(c, RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(&info));
    EndPage(printer);
    results.push_back(r);
    offsets.push_back(info.pageOffset);
    if (!r) break;
  }
  ASSERT_GT(EndDoc(printer), 0);
  EXPECT_EQ(results, (std::vector<LRESULT>{1, 1, 0}));
  EXPECT_EQ(info.lastPage, 3) << "the text ends on page 3";
  EXPECT_EQ(info.nextPage, 4);
  ASSERT_EQ(offsets.size(), 3u);
  EXPECT_GT(offsets[0], 0);
  EXPECT_GT(offsets[1], offsets[0]);
  EXPECT_EQ(offsets[2], 0) << "the text is finished";
  EXPECT_EQ(kestrane_testing::PdfPages(pdf), 3);
  // The PDF's first page as a picture beside the recorder's.
  const std::string raster = (std::filesystem::current_path() / "textengine" / "control_print_pdf").string();
  std::filesystem::remove(raster + "-1.png");
  EXPECT_EQ(std::system(("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + raster + "' 2>/dev/null").c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(raster + "-1.png"));

  const auto& docs = GdiPrintRecorderDocuments();
  ASSERT_EQ(docs.size(), 1u);
  ASSERT_EQ(docs[0].pages.size(), 3u);
  for (size_t i = 0; i < 3; i++)
    EXPECT_TRUE(HostSurfaceSavePng(docs[0].pages[i], ("textengine/control_print_page" + std::to_string(i + 1) + ".png").c_str()));
  // Page 1 in device pixels (300 per inch, 96 layout units per inch): the
  // margins stay blank, both columns carry text, the gutter between them
  // none.
  EngineRect col1{}, col2{};
  {
    DocLock doc(Doc(c));
    ASSERT_EQ(ShapeRectCount(doc->pageArea), 2);
    GetShapeRect(doc->pageArea, 1, &col1);
    GetShapeRect(doc->pageArea, 2, &col2);
  }
  auto px = [](int32_t units) { return units * 300 / 96; };
  const HostSurface* first = docs[0].pages[0];
  const int left = px(48), top = px(48), right = px(768 - 48), bottom = px(1008 - 48);
  EXPECT_EQ(Ink(first, 0, 0, HostSurfaceWidth(first), top - 2), 0) << "top margin";
  EXPECT_EQ(Ink(first, 0, 0, left - 2, HostSurfaceHeight(first)), 0) << "left margin";
  EXPECT_EQ(Ink(first, right + 2, 0, HostSurfaceWidth(first), HostSurfaceHeight(first)), 0) << "right margin";
  EXPECT_EQ(Ink(first, 0, bottom + 2, HostSurfaceWidth(first), HostSurfaceHeight(first)), 0) << "bottom margin";
  EXPECT_GT(Ink(first, px(col1.left), top, px(col1.right), bottom), 2000) << "first column";
  EXPECT_GT(Ink(first, px(col2.left), top, px(col2.right), bottom), 2000) << "second column";
  EXPECT_EQ(Ink(first, px(col1.right) + 2, top, px(col2.left) - 2, bottom), 0) << "the gutter";
  // The third page holds the end of the text only.
  EXPECT_LT(Ink(docs[0].pages[2], left, top, right, bottom), Ink(first, left, top, right, bottom));

  // Page 2 printed alone is the page 2 printed after page 1.
  GdiPrintRecorderClear();
  PrintPageInfo again{};
  again.dc = printer;
  SendMessageA(c, RTM_INIT_PRINT_INFO, 0, reinterpret_cast<LPARAM>(&again));
  again.nextPage = 2;
  again.lastPage = 2;
  const std::string two = (dir_ / "TWO.PDF").string();
  DOCINFO di2{sizeof(DOCINFO), "Page two", two.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(printer, &di2), 0);
  EXPECT_EQ(PrintAll(c, printer, &again), (std::vector<LRESULT>{0}));
  ASSERT_GT(EndDoc(printer), 0);
  EXPECT_EQ(again.pageOffset, offsets[1]);
  ASSERT_EQ(GdiPrintRecorderDocuments().size(), 1u);
  ASSERT_EQ(GdiPrintRecorderDocuments()[0].pages.size(), 1u);
  // The first job's pictures went with the clear; compare against a fresh
  // full print's second page.
  const HostSurface* alone = GdiPrintRecorderDocuments()[0].pages[0];
  EXPECT_GT(Ink(alone, left, top, right, bottom), 2000);

  PrintPageInfo all{};
  all.dc = printer;
  SendMessageA(c, RTM_INIT_PRINT_INFO, 0, reinterpret_cast<LPARAM>(&all));
  const std::string three = (dir_ / "ALL.PDF").string();
  DOCINFO di3{sizeof(DOCINFO), "All", three.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(printer, &di3), 0);
  PrintAll(c, printer, &all);
  ASSERT_GT(EndDoc(printer), 0);
  ASSERT_EQ(GdiPrintRecorderDocuments().size(), 2u);
  ASSERT_EQ(GdiPrintRecorderDocuments()[1].pages.size(), 3u);
  EXPECT_TRUE(SamePixels(GdiPrintRecorderDocuments()[0].pages[0], GdiPrintRecorderDocuments()[1].pages[1]));

  // The screen becomes the layout device again; the printer is the caller's.
  SendMessageA(c, RTM_SET_LAYOUT_DC, 1, 0);
  EXPECT_EQ(SendMessageA(c, RTM_GET_LAYOUT_DC, 0, 0), 0);
  EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 300) << "a replaced layout device is not deleted";
  DeleteDC(printer);
}

// A one-page text prints its page and ends; a page past the text prints
// nothing (never the first page again), and a next page above the last
// prints nothing.
TEST_F(ControlPrintTest, PageRangesAtAndPastTheEndOfTheText) {
  HWND c = NewControl(1, 10, 10, 400, 300);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("One short page of text."));
  HDC printer = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  struct Case {
    int16_t next, last;
    LRESULT result;
    int16_t nextAfter, lastAfter;
    bool ink;
  } cases[] = {
      {1, 0, 0, 2, 1, true},     // the whole text: one page, last page becomes 1
      {1, 5, 0, 2, 1, true},     // a range longer than the text ends with it
      {0, 0, 0, 2, 1, true},     // next page 0 counts as 1
      {2, 0, 0, 2, 9999, false},  // past the text: nothing
      {3, 2, 0, 3, 2, false},    // next above last: nothing
  };
  const std::string pdf = (dir_ / "RANGE.PDF").string();
  DOCINFO di{sizeof(DOCINFO), "Ranges", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(printer, &di), 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "next " << k.next << " last " << k.last);
    PrintPageInfo info{};
    info.dc = printer;
    SendMessageA(c, RTM_INIT_PRINT_INFO, 0, reinterpret_cast<LPARAM>(&info));
    info.nextPage = k.next;
    info.lastPage = k.last;
    StartPage(printer);
    EXPECT_EQ(SendMessageA(c, RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(&info)), k.result);
    EndPage(printer);
    EXPECT_EQ(info.nextPage, k.nextAfter);
    EXPECT_EQ(info.lastPage, k.lastAfter);
    EXPECT_EQ(info.pageOffset, 0);
    const auto& pages = GdiPrintRecorderDocuments().back().pages;
    ASSERT_FALSE(pages.empty());
    const HostSurface* p = pages.back();
    EXPECT_EQ(Ink(p, 0, 0, HostSurfaceWidth(p), HostSurfaceHeight(p)) > 0, k.ink);
  }
  ASSERT_GT(EndDoc(printer), 0);
  DeleteDC(printer);
}

// Without pages the text is cut into bands as high as the printable area:
// each page starts at the line the one before ended at, no line is cut in
// two, and the pages together hold every line once.
TEST_F(ControlPrintTest, TextWithoutPagesIsCutIntoWholeLines) {
  HWND c = NewControl(1, 10, 10, 400, 300);
  std::string text;
  for (int i = 0; i < 60; i++) text += "Line " + std::to_string(i) + "\r";
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  HDC printer = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  PrintPageInfo info{};
  info.dc = printer;
  SendMessageA(c, RTM_INIT_PRINT_INFO, 0, reinterpret_cast<LPARAM>(&info));
  info.pageRect.bottom = info.pageRect.top + 200;  // a short page: several of them
  info.topMargin = info.bottomMargin = 10;
  const std::string pdf = (dir_ / "BANDS.PDF").string();
  DOCINFO di{sizeof(DOCINFO), "Bands", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(printer, &di), 0);
  std::vector<int32_t> starts{0};
  for (int guard = 0; guard < 40; guard++) {
    StartPage(printer);
    LRESULT r = SendMessageA(c, RTM_PRINT_PAGE, 0, reinterpret_cast<LPARAM>(&info));
    EndPage(printer);
    if (!r) break;
    starts.push_back(info.pageOffset);
  }
  ASSERT_GT(EndDoc(printer), 0);
  DeleteDC(printer);
  ASSERT_GE(starts.size(), 4u) << "60 lines do not fit 180 units";
  for (size_t i = 1; i < starts.size(); i++) {
    EXPECT_GT(starts[i], starts[i - 1]);
    EXPECT_EQ(text[static_cast<size_t>(starts[i]) - 1], '\r') << "page " << i + 1 << " starts a line";
  }
  const auto& pages = GdiPrintRecorderDocuments()[0].pages;
  EXPECT_EQ(pages.size(), starts.size());
  EXPECT_EQ(info.lastPage, static_cast<int16_t>(pages.size()));
  HostSurfaceSavePng(pages[0], "textengine/control_print_band.png");
  // Nothing is printed in the bottom margin (a line cut in two would be).
  const int bottom = 190 * 300 / 96;
  for (const HostSurface* p : pages) EXPECT_EQ(Ink(p, 0, bottom + 2, HostSurfaceWidth(p), 200 * 300 / 96 + 40), 0);
}

// The layout device a control still holds goes with it; the page queries
// of a paged text give each page's place.
TEST_F(ControlPrintTest, LayoutDeviceIsDeletedWithTheControlAndPagesAreFound) {
  HWND c = NewControl(1, 10, 10, 400, 300);
  HDC printer = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  SendMessageA(c, RTM_SET_LAYOUT_DC, 0, reinterpret_cast<LPARAM>(printer));
  DestroyWindow(c);
  RunUntilIdle();
  EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 0) << "deleted with the control";

  c = NewControl(2, 10, 10, 400, 300);
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, (SendMessageA(c, RTM_GET_CONTROL_FLAGS, 0, 0) | CF_PAGES_REPEAT) & ~CF_PAGE_FOLLOWS_VIEW);
  RECT pr{0, 0, 300, 200};
  SendMessageA(c, RTM_SET_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&pr));
  int32_t m[4] = {10, 20, 10, 20};
  SendMessageA(c, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(m));
  const int32_t gap = DocLock(Doc(c))->pageInfo.pageGapV;
  const int32_t step = 160 + gap;  // page area 160 high
  struct Case {
    int32_t page;
    int32_t top;
  } pages[] = {{1, 20}, {2, 20 + step}, {3, 20 + 2 * step}, {0, 20}};
  for (const Case& k : pages) {
    PageRectRequest r{};
    r.top = k.page;
    SendMessageA(c, RTM_GET_PAGE_RECT_N, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, k.top) << k.page;
    EXPECT_EQ(r.bottom - r.top, 160) << k.page;
    EXPECT_EQ(r.left, 10) << k.page;
  }
  struct At {
    int32_t v;
    LRESULT page;
  } points[] = {{5, 1}, {25, 1}, {20 + step - 1, 1}, {20 + step + 1, 2}, {20 + 2 * step + 5, 3}};
  for (const At& a : points) {
    EnginePoint p{a.v, 50};
    EXPECT_EQ(SendMessageA(c, RTM_PAGE_AT_POINT, 0, reinterpret_cast<LPARAM>(&p)), a.page) << a.v;
  }
}

}  // namespace
