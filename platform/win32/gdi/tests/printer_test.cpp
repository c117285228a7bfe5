// Printer DCs: device capabilities, the implicit first page, pages kept by the
// recorder with the text drawn on them, a two-page PDF file, and the PDF's
// text layer and picture checked with poppler's tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/host/Surface.h"
#include "platform/testing/PdfText.h"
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

// The first page of a PDF rendered at 300 dots per inch, in grey levels
// (empty when it could not be rendered).
struct Rendered {
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  bool Dark(int x, int y) const { return grey[size_t(y) * size_t(width) + size_t(x)] < 0x80; }
};
Rendered RenderFirstPage(const std::string& path) {
  Rendered r;
  FILE* p = popen(("pdftoppm -r 300 -gray -f 1 -l 1 '" + path + "' 2>/dev/null").c_str(), "r");
  if (!p) return r;
  int maxval = 0;
  if (std::fscanf(p, "P5 %d %d %d", &r.width, &r.height, &maxval) == 3 && std::fgetc(p) != EOF) {
    r.grey.resize(size_t(r.width) * size_t(r.height));
    if (std::fread(r.grey.data(), 1, r.grey.size(), p) != r.grey.size()) r = Rendered{};
  }
  pclose(p);
  return r;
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

  EXPECT_EQ(2, kestrane_testing::PdfPages(pdf));
  const auto& docs = GdiPrintRecorderDocuments();
  ASSERT_EQ(1u, docs.size());
  ASSERT_EQ(2u, docs[0].pages.size());
  // Each page shows its own text where it was drawn, and not the other's.
  EXPECT_GT(Ink(docs[0].pages[0], 300, 300, 600, 360), 100);
  EXPECT_EQ(0, Ink(docs[0].pages[0], 600, 300, 900, 360));
  EXPECT_GT(Ink(docs[0].pages[1], 600, 300, 900, 360), 100);
  EXPECT_EQ(0, Ink(docs[0].pages[1], 300, 300, 590, 360));
}

// Two PDF files printed at once, page by page in turn, one of them with a
// page that goes out as a picture between drawn ones: each file holds its
// own pages, in order, each with its own words.
TEST_F(PrinterTest, TwoPdfFilesPrintedAtOnceKeepTheirOwnPagesInOrder) {
  const std::string names[2] = {"Alpha", "Beta"};
  HDC dcs[2] = {};
  std::string pdfs[2];
  HFONT font = nullptr;
  for (int d = 0; d < 2; ++d) {
    pdfs[d] = (dir_ / (names[d] + ".PDF")).string();
    dcs[d] = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
    ASSERT_NE(nullptr, dcs[d]);
    DOCINFO di{sizeof(DOCINFO), names[d].c_str(), pdfs[d].c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(dcs[d], &di), 0);
    if (!font)
      font = CreateFont(-GetDeviceCaps(dcs[d], LOGPIXELSY) * 12 / 72, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  }
  constexpr int kPages = 4;
  for (int pageNo = 1; pageNo <= kPages; ++pageNo)
    for (int d = 0; d < 2; ++d) {
      HDC dc = dcs[d];
      ASSERT_GT(StartPage(dc), 0);
      HGDIOBJ old = SelectObject(dc, font);
      const std::string text = names[d] + " page" + std::to_string(pageNo);
      TextOut(dc, 300, 300, text.c_str(), static_cast<int>(text.size()));
      if (d == 0 && pageNo == 3) {
        const RECT band{300, 600, 900, 700};
        InvertRect(dc, &band);  // only the page's pixels can show it
      }
      SelectObject(dc, old);
      ASSERT_GT(EndPage(dc), 0);
    }
  for (int d = 1; d >= 0; --d) {
    EXPECT_GT(EndDoc(dcs[d]), 0);
    DeleteDC(dcs[d]);
  }
  DeleteObject(font);
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE(names[d]);
    const auto pages = kestrane_testing::PdfWordsByPage(pdfs[d]);
    ASSERT_EQ(size_t(kPages), pages.size());
    for (int pageNo = 1; pageNo <= kPages; ++pageNo) {
      std::string words;
      for (const auto& w : pages[size_t(pageNo - 1)]) words += w.text + " ";
      EXPECT_EQ(names[d] + " page" + std::to_string(pageNo) + " ", words);
    }
  }
}

// The PDF carries each word drawn as text, where it shows on the page (a
// point is 300 / 72 device pixels; the page's printable area starts a
// quarter inch in), clipped-away text not at all; and the file still looks
// exactly like the page the layer drew.
TEST_F(PrinterTest, PdfCarriesTheWordsAtTheirPlacesAndLooksLikeThePage) {
  const std::string pdf = (dir_ / "WORDS.PDF").string();
  HDC dc = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFO di{sizeof(DOCINFO), "Words", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  const struct {
    const char* text;  // Windows-1252
    const char* utf8;
    int x, y, points;
    const char* face;
  } words[] = {{"Thesis", "Thesis", 100, 100, 12, "Arial"},
               {"statement", "statement", 1200, 400, 24, "Times New Roman"},
               {"caf\xE9", "caf\xC3\xA9", 300, 2000, 10, "Courier New"},
               {"end", "end", 2200, 3000, 8, "Arial"}};
  int extents[4] = {};
  for (int i = 0; i < 4; ++i) {
    HFONT font = CreateFont(-words[i].points * 300 / 72, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, words[i].face);
    HGDIOBJ old = SelectObject(dc, font);
    TextOut(dc, words[i].x, words[i].y, words[i].text, static_cast<int>(std::strlen(words[i].text)));
    SIZE size{};
    GetTextExtentPoint32(dc, words[i].text, static_cast<int>(std::strlen(words[i].text)), &size);
    extents[i] = size.cx;
    SelectObject(dc, old);
    DeleteObject(font);
  }
  // Two words in one call come out as two words; clipped text not at all.
  TextOut(dc, 100, 1000, "two words", 9);
  const RECT clipRect{0, 0, 40, 40};
  ExtTextOut(dc, 600, 1500, ETO_CLIPPED, &clipRect, "hidden", 6, nullptr);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  TextOut(dc, 100, 100, "Second", 6);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  EXPECT_EQ(2, kestrane_testing::PdfPages(pdf));
  const auto pages = kestrane_testing::PdfWordsByPage(pdf);
  ASSERT_EQ(2u, pages.size());
  auto find = [&](size_t page, const std::string& text) -> const kestrane_testing::PdfWord* {
    for (const auto& w : pages[page])
      if (w.text == text) return &w;
    return nullptr;
  };
  auto pt = [](int device) { return (75 + device) * 72.0 / 300.0; };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(words[i].utf8);
    const kestrane_testing::PdfWord* w = find(0, words[i].utf8);
    ASSERT_NE(nullptr, w);
    EXPECT_NEAR(pt(words[i].x), w->xMin, 2.0);
    EXPECT_NEAR(pt(words[i].x + extents[i]), w->xMax, 2.0);
    EXPECT_NEAR(pt(words[i].y), w->yMin, 2.5);  // the cell's top
    EXPECT_NEAR(words[i].points * 1.15, w->yMax - w->yMin, words[i].points * 0.2);
  }
  ASSERT_NE(nullptr, find(0, "two"));
  ASSERT_NE(nullptr, find(0, "words"));
  EXPECT_LT(find(0, "two")->xMax, find(0, "words")->xMin);
  EXPECT_EQ(nullptr, find(0, "hidden"));
  EXPECT_EQ(6u, pages[0].size());
  ASSERT_EQ(1u, pages[1].size());
  EXPECT_EQ("Second", pages[1][0].text);

  // The rendered file shows the page's ink and nothing else: every pixel
  // dark in one is dark in the other (a pixel of slack for rounding).
  const Rendered r = RenderFirstPage(pdf);
  ASSERT_EQ(2550, r.width);
  ASSERT_EQ(3300, r.height);
  const HostSurface* page = GdiPrintRecorderDocuments().at(0).pages.at(0);
  int ink = 0, missing = 0, extra = 0;
  auto pageDark = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < 2400 && y < 3150 && (HostSurfacePixel(page, x, y) & 0xFF) < 0x80;
  };
  auto near = [&](auto dark, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dark(x + dx, y + dy)) return true;
    return false;
  };
  auto pdfDark = [&](int x, int y) { return x >= 0 && y >= 0 && x < r.width && y < r.height && r.Dark(x, y); };
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const bool inPage = pageDark(x - 75, y - 75);
      ink += inPage;
      if (inPage && !near(pdfDark, x, y)) ++missing;
      if (r.Dark(x, y) && !near(pageDark, x - 75, y - 75)) ++extra;
    }
  EXPECT_GT(ink, 2000);
  EXPECT_EQ(0, missing);
  EXPECT_EQ(0, extra);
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

// A document long enough that the pages drawn run ahead of the file being
// written (and wait for it): every page arrives, in order.
TEST_F(PrinterTest, LongPdfGetsEveryPageInOrder) {
  GdiPrintRecorderEnable(false);  // no page pictures kept: only the file
  const std::string pdf = (dir_ / "LONG.PDF").string();
  HDC dc = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFO di{sizeof(DOCINFO), "Long", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  constexpr int kPages = 60;
  for (int pageNo = 1; pageNo <= kPages; ++pageNo) {
    ASSERT_GT(StartPage(dc), 0);
    const std::string text = "Sheet" + std::to_string(pageNo);
    for (int line = 0; line < 40; ++line) TextOut(dc, 100, 100 + 60 * line, text.c_str(), int(text.size()));
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const auto pages = kestrane_testing::PdfWordsByPage(pdf);
  ASSERT_EQ(size_t(kPages), pages.size());
  for (int pageNo = 1; pageNo <= kPages; ++pageNo) {
    const auto& words = pages[size_t(pageNo - 1)];
    ASSERT_EQ(40u, words.size()) << "page " << pageNo;
    EXPECT_EQ("Sheet" + std::to_string(pageNo), words.front().text);
    EXPECT_EQ("Sheet" + std::to_string(pageNo), words.back().text);
  }
}

// A PDF file that cannot be written (its folder is missing) fails the
// job's first page, as the page ends, and leaves no file.
TEST_F(PrinterTest, PdfThatCannotBeWrittenFailsItsFirstPage) {
  const std::string pdf = (dir_ / "missing" / "LOST.PDF").string();
  HDC dc = CreateDC(nullptr, kGdiPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(nullptr, dc);
  DOCINFO di{sizeof(DOCINFO), "Lost", pdf.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  TextOut(dc, 100, 100, "nowhere", 7);
  EXPECT_EQ(SP_ERROR, EndPage(dc));
  EXPECT_EQ(SP_ERROR, EndDoc(dc));  // the job is over
  DeleteDC(dc);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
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
