// What is printed is what was written: every window that prints, given a
// text whose lines reach the window's right edge, prints it into a PDF file
// in which pdftotext finds every word in order, at a text's size, and whose
// pages, drawn again, have no ink outside the text area (the paper less the
// print margins; the page number in its corner aside). The PDF file takes the
// rights of the folder it is written in. The message window's printout is
// in the class network's mail tests.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/testing/PdfText.h"
#include "platform/win32/gdi/printer.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/EditPrinting.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

using kestrane_testing::PdfInkBox;
using kestrane_testing::PdfPagePicture;

// A student's paragraph: lines that run to the window's edge, long words
// near the line ends, bold and italic words among them.
const char* const kPieces[] = {
    "He packed his bag before dawn and walked down to the lake, where the ", "rowboat", " was gone from its mooring and the ",
    "water", " lay flat and grey under the morning mist. Somebody had left the keys to the ", "canoe",
    " hanging on the nail by the boathouse door, so he unlocked the padlock, dragged the canoe across the pebbles "
    "and paddled out towards the island, counting the strokes and listening to the loons calling somewhere beyond "
    "the reeds. Halfway across, a breeze came up from the south and the little waves slapped against the hull "
    "until he reached the landing on the far shore, tired, wet and extraordinarily pleased with himself."};
// Which pieces are bold (1) or italic (2).
const uint32_t kPieceStyles[] = {0, 1, 0, 2, 0, 1 | 2, 0};

std::string WholeText() {
  std::string s;
  for (const char* p : kPieces) s += p;
  return s;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

constexpr int kDpi = 50;
constexpr double kPaperWidth = 8.5, kPaperHeight = 11.0;
// The PDF printer's pages are printable to a quarter inch from the edges.
constexpr double kDeviceMargin = 0.25;

class PrintTableTest : public WordProcessorTest {
 protected:
  void SetUp() override {
    WordProcessorTest::SetUp();
    // The folder's rights are what a new file takes.
    ASSERT_EQ(::chmod(Host(UserFolder()).c_str(), 0750), 0);
  }

  // Types the paragraph into a writing window, bold and italic as marked.
  void TypeParagraph(CVskPgView* pView) {
    for (size_t i = 0; i < std::size(kPieces); i++) {
      const uint32_t style = kPieceStyles[i];
      if (style) pView->SendMessage(RTM_TOGGLE_STYLES, TRUE, style);
      Type(pView, kPieces[i]);
      if (style) pView->SendMessage(RTM_TOGGLE_STYLES, TRUE, style);
    }
    fx.RunApp();
  }

  // Prints through the print dialog as a user does: the PDF printer, OK,
  // then the file's name.
  void PrintToPdf(const std::string& pdf, const std::function<void()>& print) {
    script.WorkCommonDialog({[](HWND dlg) {
      constexpr int kPrinters = 0x473;
      const LRESULT n = ::SendDlgItemMessageA(dlg, kPrinters, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < n; ++i) {
        char name[128] = "";
        ::SendDlgItemMessageA(dlg, kPrinters, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        if (std::string(name) == kGdiPdfPrinterName) ::SendDlgItemMessageA(dlg, kPrinters, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    }});
    script.AnswerFileDialog(pdf);
    print();
    fx.RunApp();
  }

  struct Row {
    std::string window;
    size_t expected = 0, found = 0;
    PdfInkBox ink;
    mode_t mode = 0;
    double smallest = 1e9, largest = 0;  // type sizes, in points
  };

  // Checks one printout: every word of the text in order (words printed
  // beside it, such as page numbers, may come between), the ink inside the
  // text area given in inches (page number corner excepted), and the
  // file's rights.
  Row Check(const std::string& window, const std::string& pdf, const std::string& text, double left, double top, double right,
            double bottom, bool numbered) {
    SCOPED_TRACE(window);
    Row row;
    row.window = window;
    const std::string host = Host(pdf);
    EXPECT_TRUE(std::filesystem::exists(host)) << "no printout";
    const std::vector<std::string> expected = Words(text);
    row.expected = expected.size();
    std::string missing;
    row.found = kestrane_testing::PdfWordsFoundInOrder(host, expected, &missing);
    EXPECT_EQ(row.found, row.expected) << "missing:" << missing;
    // Every word at a text's size, 9 to 14 points (a word's box holds the
    // face's ascent and descent, about 1.1 times its size).
    for (const auto& page : kestrane_testing::PdfWordsByPage(host))
      for (const kestrane_testing::PdfWord& w : page) {
        const double points = (w.yMax - w.yMin) / 1.1;
        row.smallest = std::min(row.smallest, points), row.largest = std::max(row.largest, points);
      }
    EXPECT_GE(row.smallest, 9.0) << "type too small to read";
    EXPECT_LE(row.largest, 14.0) << "type larger than a text's";

    std::string prefix = "wordprocessor/print-table-" + window;
    for (char& c : prefix)
      if (c == ' ') c = '-';
    std::filesystem::create_directories("wordprocessor");
    const std::vector<PdfPagePicture> pages = kestrane_testing::PdfPagePictures(host, kDpi, prefix);
    EXPECT_FALSE(pages.empty());
    for (size_t p = 0; p < pages.size(); p++) {
      // The page number stands above the text area near the right edge.
      const PdfInkBox ink = numbered ? kestrane_testing::InkOutside(pages[p], kDpi, right - 0.2, 0.5, kPaperWidth, top)
                                     : kestrane_testing::InkOutside(pages[p], kDpi);
      if (!ink.any()) continue;
      row.ink.left = std::min(row.ink.left, ink.left), row.ink.top = std::min(row.ink.top, ink.top);
      row.ink.right = std::max(row.ink.right, ink.right), row.ink.bottom = std::max(row.ink.bottom, ink.bottom);
      const double slack = 1.5 / kDpi;
      EXPECT_GE(ink.left, left - slack) << "page " << p + 1;
      EXPECT_GE(ink.top, top - slack) << "page " << p + 1;
      EXPECT_LE(ink.right, right + slack) << "page " << p + 1 << ": ink past the right margin";
      EXPECT_LE(ink.bottom, bottom + slack) << "page " << p + 1;
    }
    struct stat st {};
    EXPECT_EQ(::stat(host.c_str(), &st), 0);
    row.mode = st.st_mode & 0777;
    EXPECT_EQ(row.mode, 0640u) << "the printout does not take its folder's rights";
    return row;
  }

  std::vector<Row> rows;
  ~PrintTableTest() override {
    for (const Row& r : rows)
      std::printf("%-26s words %3zu of %3zu  type %.1f-%.1f pt  ink %.2f-%.2f in across, %.2f-%.2f in down  mode %03o\n",
                  r.window.c_str(), r.found, r.expected, r.smallest, r.largest, r.ink.left, r.ink.right, r.ink.top, r.ink.bottom,
                  static_cast<unsigned>(r.mode));
  }
};

TEST_F(PrintTableTest, EveryWritingWindowPrintsEveryWordInsideThePage) {
  if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler's tools are missing";
  const std::string text = WholeText();
  // The text area of the word processor's printout: a margin of an inch
  // and a quarter inside the printer's printable area on every side but
  // the top and left, which are measured from the paper's edge.
  const double left = 1.25, top = 1.25;
  const double right = kPaperWidth - kDeviceMargin - 1.25, bottom = kPaperHeight - kDeviceMargin - 1.25;
  // A document written by another window (read-only windows show it).
  const std::string written = UserFolder() + "WRITTEN.PGF";
  WriteHost(written, NativeDocumentBytes(text));

  const struct {
    const char* window;
    int mode;  // the adjunct window's mode, -1 for the word processor, -2 for Drafting
    bool typed;
  } windows[] = {
      {"word processor", -1, true},    {"Drafting", -2, true},           {"journal", 1, true},
      {"post announcement", 3, true},  {"class announcement", 2, false}, {"read a document", 0, false},
  };
  int n = 0;
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    CVskPgView* pView = nullptr;
    const std::string own = UserFolder() + "OWN" + std::to_string(++n) + ".PGF";
    if (w.mode == -1) {
      pView = OpenNew();
    } else if (w.mode == -2) {
      g_nStageGroup = 3;
      g_nStage = 10;
      app->m_nCurrentAssignment = 1;
      pView = OpenWith(app->m_pLessonPageTemplate, UserFolder() + "DRAFT1.PGF");
      g_nStageGroup = g_nStage = 0;
    } else {
      pView = OpenAdjunct(w.mode, w.typed ? own : written);
    }
    ASSERT_NE(pView, nullptr);
    if (w.typed) TypeParagraph(pView);
    ASSERT_EQ(Text(pView), text);
    fx.SavePicture(pView->GetParentFrame()->m_hWnd, std::string("wordprocessor/print-table-") + w.window + ".png");
    const std::string pdf = UserFolder() + "PRINT" + std::to_string(n) + ".PDF";
    PrintToPdf(pdf, [&] { Command(pView, ID_FILE_PRINT); });
    EXPECT_TRUE(script.unexpected().empty());
    rows.push_back(Check(w.window, pdf, text, left, top, right, bottom, true));
    pView->SetModified(FALSE);
    pView->GetDocument()->OnCloseDocument();
    fx.RunApp();
  }

  // The lesson screens that print a reply or notes box print its lines as
  // the box shows them, each from a third of an inch inside the printable
  // area: a box as wide as the widest of them, filled to its edge.
  CWnd* pFrame = Main();
  HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 180,
                                 40, 440, 300, pFrame->m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(hEdit, nullptr);
  ::SetWindowTextA(hEdit, text.c_str());
  fx.RunApp();
  const std::string pdf = UserFolder() + "LINES.PDF";
  PrintToPdf(pdf, [&] { PrintEditLines(CWnd::FromHandle(hEdit)); });
  EXPECT_TRUE(script.unexpected().empty());
  const double lineMargin = kDeviceMargin + 1.0 / 3;
  rows.push_back(Check("reply box", pdf, text, lineMargin, lineMargin, kPaperWidth - lineMargin, kPaperHeight - kDeviceMargin, false));
  // Printed again over a file whose rights were changed: the file keeps them.
  ASSERT_EQ(::chmod(Host(pdf).c_str(), 0604), 0);
  PrintToPdf(pdf, [&] { PrintEditLines(CWnd::FromHandle(hEdit)); });
  struct stat st {};
  ASSERT_EQ(::stat(Host(pdf).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u) << "a printout written over a file takes other rights than the file had";
  ::DestroyWindow(hEdit);
}

}  // namespace
