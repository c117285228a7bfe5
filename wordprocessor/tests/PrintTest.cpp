// Printing a word-processor document: each page numbered near its top right
// corner, page ranges and copies numbered as chosen, a range past the end
// printing nothing, a PDF of the pages, and the view unchanged afterwards.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/host/Surface.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/gdi/printer_recorder.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

using kestrane_testing::Scripting;

class PrintTest : public WordProcessorTest {
 protected:
  void SetUp() override {
    WordProcessorTest::SetUp();
    GdiPrintRecorderEnable(true);
    pView = OpenNew();
    ASSERT_NE(pView, nullptr);
    std::string text;
    for (int i = 1; i <= kParagraphs; ++i) text += "This is line " + std::to_string(i) + " of the essay.\r";
    pView->SetFocus();
    Insert(text);
  }
  void TearDown() override {
    GdiPrintRecorderEnable(false);
    WordProcessorTest::TearDown();
  }
  void Insert(const std::string& text) {
    std::string rec(4 + text.size(), '\0');
    const int32_t n = static_cast<int32_t>(text.size());
    std::memcpy(rec.data(), &n, 4);
    std::memcpy(rec.data() + 4, text.data(), text.size());
    pView->SendMessage(RTM_INSERT_TEXT, TRUE, reinterpret_cast<LPARAM>(rec.data()));
  }
  // Prints through the scripted print dialog; the pages the recorder kept.
  std::vector<HostSurface*> Print(int copies, int from, int to) {
    GdiPrintRecorderClear();
    script.AnswerPrintDialog(kGdiPdfPrinterName, copies, from, to);
    Command(pView, ID_FILE_PRINT);
    const auto& docs = GdiPrintRecorderDocuments();
    if (docs.empty()) return {};  // no job was started
    if (docs.size() != 1) {
      ADD_FAILURE() << docs.size() << " print jobs";
      return {};
    }
    EXPECT_TRUE(docs[0].ended);
    EXPECT_FALSE(docs[0].aborted);
    EXPECT_EQ(docs[0].docName, "RICHTEXT Try To Print");
    return docs[0].pages;
  }
  // The picture of the page number's corner: about an inch from the top
  // right corner of the paper, at the printer's resolution.
  static std::string NumberCorner(const HostSurface* page) {
    // The picture is the printable area: the paper less a quarter inch on
    // each side (the PDF printer's margins), at 300 dots per inch.
    const int dpi = 300;
    const int left = static_cast<int>(6.75 * dpi), top = static_cast<int>(0.5 * dpi);
    std::string pixels;
    for (int y = top; y < top + dpi / 2; ++y)
      for (int x = left; x < left + dpi / 2; ++x) pixels += (HostSurfacePixel(page, x, y) & 0xFF) < 0x80 ? '#' : '.';
    return pixels;
  }
  static bool HasInk(const std::string& corner) { return corner.find('#') != std::string::npos; }

  static constexpr int kParagraphs = 52;
  CVskPgView* pView = nullptr;
};

TEST_F(PrintTest, PagesAreNumberedAtTheTopRightForEveryRangeAndCopy) {
  int32_t marginsBefore[4] = {};
  pView->SendMessage(RTM_GET_MARGINS, 0, reinterpret_cast<LPARAM>(marginsBefore));
  const std::string textBefore = Text(pView);
  const LRESULT linesBefore = pView->SendMessage(RTM_GET_LINE_COUNT);

  const std::vector<HostSurface*> all = Print(1, 0, 0);
  ASSERT_EQ(all.size(), 3u) << "the test text should fill three pages";
  std::vector<std::string> numbers;
  for (size_t i = 0; i < all.size(); ++i) {
    numbers.push_back(NumberCorner(all[i]));
    EXPECT_TRUE(HasInk(numbers[i])) << "page " << i + 1 << " has no number";
    HostSurfaceSavePng(all[i], ("wordprocessor/printed-page-" + std::to_string(i + 1) + ".png").c_str());
  }
  EXPECT_TRUE(numbers[0] != numbers[1] && numbers[1] != numbers[2]) << "the pages carry the same number";

  const struct {
    const char* name;
    int copies, from, to;
    std::vector<int> pages;  // the numbers printed, in order
  } cases[] = {
      {"pages 2 to 3", 1, 2, 3, {2, 3}},
      {"two copies", 2, 0, 0, {1, 2, 3, 1, 2, 3}},
      {"page 3 only", 1, 3, 3, {3}},
      {"a range past the end", 1, 5, 6, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<HostSurface*> printed = Print(c.copies, c.from, c.to);
    ASSERT_EQ(printed.size(), c.pages.size());
    for (size_t i = 0; i < printed.size(); ++i) EXPECT_TRUE(NumberCorner(printed[i]) == numbers[static_cast<size_t>(c.pages[i] - 1)]) << "printed page " << i;
  }

  // The screen is the layout device again, with the view's own margins.
  EXPECT_EQ(pView->SendMessage(RTM_GET_LAYOUT_DC), 0);
  int32_t marginsAfter[4] = {};
  pView->SendMessage(RTM_GET_MARGINS, 0, reinterpret_cast<LPARAM>(marginsAfter));
  EXPECT_EQ(std::vector<int32_t>(marginsAfter, marginsAfter + 4), std::vector<int32_t>(marginsBefore, marginsBefore + 4));
  EXPECT_EQ(Text(pView), textBefore);
  EXPECT_EQ(pView->SendMessage(RTM_GET_LINE_COUNT), linesBefore);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(fx.ShownBoxes().empty());
}

TEST_F(PrintTest, PrintingToThePdfPrinterWritesAThreePageFile) {
  const std::string pdf = UserFolder() + "ESSAY.PDF";
  script.WorkCommonDialog({[](HWND dlg) {
                            constexpr int kPrinters = 0x473;
                            const LRESULT n = ::SendDlgItemMessageA(dlg, kPrinters, CB_GETCOUNT, 0, 0);
                            for (LRESULT i = 0; i < n; ++i) {
                              char name[128] = "";
                              ::SendDlgItemMessageA(dlg, kPrinters, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
                              if (std::string(name) == kGdiPdfPrinterName)
                                ::SendDlgItemMessageA(dlg, kPrinters, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
                            }
                            ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
                          }},
                          100, 100);
  script.AnswerFileDialog(pdf);
  Command(pView, ID_FILE_PRINT);
  ASSERT_TRUE(HostExists(pdf)) << (script.refused().empty() ? "" : script.refused()[0]);
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    FILE* p = popen(("pdfinfo '" + Host(pdf) + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[256];
    int pages = -1;
    while (std::fgets(line, sizeof line, p) != nullptr)
      if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
    pclose(p);
    EXPECT_EQ(pages, 3);
  }
  EXPECT_TRUE(script.unexpected().empty());
}

// Without the recorder the PDF printer has no file to write: the job
// cannot start, the user is told, and the view is as it was.
TEST_F(PrintTest, AJobThatCannotStartIsReportedAndChangesNothing) {
  GdiPrintRecorderEnable(false);
  int32_t marginsBefore[4] = {};
  pView->SendMessage(RTM_GET_MARGINS, 0, reinterpret_cast<LPARAM>(marginsBefore));
  script.AnswerPrintDialog(kGdiPdfPrinterName);
  Command(pView, ID_FILE_PRINT);
  ASSERT_EQ(fx.ShownBoxes().size(), 1u);
  EXPECT_EQ(fx.ShownBoxes()[0].text, "Failed to start print job.");
  EXPECT_EQ(pView->SendMessage(RTM_GET_LAYOUT_DC), 0);
  int32_t marginsAfter[4] = {};
  pView->SendMessage(RTM_GET_MARGINS, 0, reinterpret_cast<LPARAM>(marginsAfter));
  EXPECT_EQ(std::vector<int32_t>(marginsAfter, marginsAfter + 4), std::vector<int32_t>(marginsBefore, marginsBefore + 4));
}

}  // namespace
