// Printer DCs: device capabilities, the implicit first page, pages kept by the
// recorder with the text drawn on them, and a two-page PDF file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/Surface.h"
#include "platform/win32/gdi/gdi.h"
#include "platform/win32/gdi/printer_recorder.h"

namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiPrintRecorderEnable(true);
    dir_ = std::filesystem::temp_directory_path() / ("kestrane_print_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    GdiPrintRecorderEnable(false);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

// Dark pixels in a rectangle of a page.
int Ink(const HostSurface* page, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if ((HostSurfacePixel(page, x, y) & 0xFF) < 0x80) ++n;
  return n;
}

int PdfPages(const std::string& path) {
  const std::string cmd = "pdfinfo '" + path + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char line[512];
  int pages = -1;
  while (std::fgets(line, sizeof line, p))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  pclose(p);
  return pages;
}

TEST_F(PrinterTest, DeviceCapsDescribeALetterPageAtPrinterResolution) {
  HDC dc = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  const struct {
    int index, value;
  } caps[] = {{TECHNOLOGY, DT_RASPRINTER}, {LOGPIXELSX, 300},      {LOGPIXELSY, 300},
              {PHYSICALWIDTH, 2550},       {PHYSICALHEIGHT, 3300}, {PHYSICALOFFSETX, 75},
              {PHYSICALOFFSETY, 75},       {HORZRES, 2400},        {VERTRES, 3150},
              {HORZSIZE, 203},             {VERTSIZE, 266}};
  for (const auto& c : caps) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(c.value, GetDeviceCaps(dc, c.index));
  }
  DEVMODEA landscape{};
  landscape.dmFields = DM_ORIENTATION;
  landscape.dmOrientation = DMORIENT_LANDSCAPE;
  HDC wide = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, &landscape);
  EXPECT_EQ(3150, GetDeviceCaps(wide, HORZRES));
  EXPECT_EQ(2400, GetDeviceCaps(wide, VERTRES));
  EXPECT_TRUE(DeleteDC(wide));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(0, GetDeviceCaps(dc, LOGPIXELSX));  // a deleted DC is refused
}

TEST_F(PrinterTest, StartDocWithoutStartPagePrintsOnePageWithTheLines) {
  HDC dc = CreateDC(nullptr, "Classroom Laser", nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFO di{20, "Vesk Login", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  const char* lines[] = {"First line", "Second line", "Third line"};
  for (int i = 0; i < 3; ++i) TextOut(dc, 100, 100 + 100 * i, lines[i], static_cast<int>(std::strlen(lines[i])));
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  const auto& docs = GdiPrintRecorderDocuments();
  ASSERT_EQ(1u, docs.size());
  EXPECT_EQ("Vesk Login", docs[0].docName);
  EXPECT_TRUE(docs[0].ended);
  ASSERT_EQ(1u, docs[0].pages.size());
  const HostSurface* page = docs[0].pages[0];
  for (int i = 0; i < 3; ++i) EXPECT_GT(Ink(page, 100, 100 + 100 * i, 300, 100 + 100 * i + 20), 20) << i;
  EXPECT_EQ(0, Ink(page, 100, 400, 600, 600));  // nothing below the lines
}

TEST_F(PrinterTest, TwoPagesOfTextGiveATwoPagePdfAndTwoPictures) {
  const std::string pdf = (dir_ / "PAPER.PDF").string();
  HDC dc = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFO di{sizeof(DOCINFO), "RICHTEXT Try To Print", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  HFONT font = CreateFont(-GetDeviceCaps(dc, LOGPIXELSY) * 12 / 72, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  for (int pageNo = 1; pageNo <= 2; ++pageNo) {
    ASSERT_GT(StartPage(dc), 0);
    HGDIOBJ old = SelectObject(dc, font);
    const std::string text = "Page " + std::to_string(pageNo);
    TextOut(dc, 300 * pageNo, 300, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  DeleteObject(font);

  EXPECT_EQ(2, PdfPages(pdf));
  const auto& docs = GdiPrintRecorderDocuments();
  ASSERT_EQ(1u, docs.size());
  ASSERT_EQ(2u, docs[0].pages.size());
  // Each page shows its own text where it was drawn, and not the other's.
  EXPECT_GT(Ink(docs[0].pages[0], 300, 300, 600, 360), 100);
  EXPECT_EQ(0, Ink(docs[0].pages[0], 600, 300, 900, 360));
  EXPECT_GT(Ink(docs[0].pages[1], 600, 300, 900, 360), 100);
  EXPECT_EQ(0, Ink(docs[0].pages[1], 300, 300, 590, 360));
}

TEST_F(PrinterTest, AbortLeavesNoPdfAndAnAbortProcCanStopTheJob) {
  const std::string pdf = (dir_ / "ABORTED.PDF").string();
  HDC dc = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  DOCINFO di{sizeof(DOCINFO), "Mail Print: x", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  TextOut(dc, 10, 10, "x", 1);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(SP_ERROR, EndDoc(dc));  // no job any more

  SetAbortProc(dc, [](HDC, int) -> BOOL { return FALSE; });
  ASSERT_GT(StartDoc(dc, &di), 0);
  EXPECT_EQ(SP_APPABORT, EndPage(dc));
  EXPECT_FALSE(std::filesystem::exists(pdf));
  DeleteDC(dc);
  ASSERT_EQ(2u, GdiPrintRecorderDocuments().size());
  EXPECT_TRUE(GdiPrintRecorderDocuments()[0].aborted);
  EXPECT_TRUE(GdiPrintRecorderDocuments()[1].aborted);
}

TEST_F(PrinterTest, UnknownPrinterWithoutRecorderAndPdfPrinterWithoutFileFail) {
  GdiPrintRecorderEnable(false);
  EXPECT_EQ(nullptr, CreateDC(nullptr, "No Such Printer Anywhere", nullptr, nullptr));
  HDC dc = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFO di{sizeof(DOCINFO), "x", nullptr, nullptr, 0};
  EXPECT_EQ(SP_ERROR, StartDoc(dc, &di));
  DeleteDC(dc);
}

}  // namespace
