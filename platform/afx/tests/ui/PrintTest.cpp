// Printing through a view: the print dialog, then OnBeginPrinting, and per
// page OnPrepareDC and OnPrint (whose default draws with OnDraw) between
// the page calls, then OnEndPrinting; pages as the printer recorded them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/EditView.h"
#include "platform/afx/testing/AfxFixture.h"
#include "platform/afx/tests/ui/SampleApp.h"
#include "platform/host/Surface.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/gdi/printer.h"
#include "platform/win32/gdi/printer_recorder.h"

namespace {

using kestrane_testing::Scripting;

// A view that logs the printing calls and draws a black square at
// x = 100 * page on each page it prints.
class CPageView : public CView {
  DECLARE_DYNCREATE(CPageView)
 public:
  // These settings and the log are static because the framework creates the view from its runtime
  // class, so a test has no constructor call to pass them through. They outlive the view, which is
  // why TearDown resets them.
  static UINT s_nMaxPage;    // 0: the length stays unknown
  static UINT s_nLastPage;   // non-zero: the view itself ends the job after this page
  static std::vector<std::string> s_log;
  // Set in OnPrepareDC and read in OnDraw, which is given no CPrintInfo and could not tell the
  // page otherwise.
  UINT m_nPage = 0;

  // Logged before the dialog opens, so a cancelled dialog still leaves "prepare" in the log. The
  // page count has to be set before DoPreparePrinting, which shows the dialog and takes its range
  // from pInfo.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    s_log.push_back("prepare");
    if (s_nMaxPage != 0) pInfo->SetMaxPage(s_nMaxPage);
    return DoPreparePrinting(pInfo);
  }
  // A context that is not a printing one logs "begin?", which makes the comparison of the whole
  // log fail.
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override { s_log.push_back(pDC->IsPrinting() ? "begin" : "begin?"); }
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    // The base goes first because it makes its own decision about m_bContinuePrinting, which the
    // assignment below has to override.
    CView::OnPrepareDC(pDC, pInfo);
    // Painting on the screen passes no CPrintInfo; such calls must stay out of the log.
    if (pInfo == nullptr) return;
    // With s_nLastPage = 2 this is true for pages 1 and 2 and false for 3, so page 3 is prepared
    // ("dc3") but not drawn.
    if (s_nLastPage != 0) pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= s_nLastPage;
    m_nPage = pInfo->m_nCurPage;
    s_log.push_back("dc" + std::to_string(m_nPage));
  }
  void OnDraw(CDC* pDC) override {
    if (!pDC->IsPrinting()) return;
    s_log.push_back("draw" + std::to_string(m_nPage));
    // The position encodes the page: page 2 fills x 200 to 249 and y 10 to 59, so a recorded page
    // shows by its ink which number it was drawn as.
    int x = 100 * static_cast<int>(m_nPage);
    pDC->FillSolidRect(x, 10, 50, 50, RGB(0, 0, 0));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { s_log.push_back("end"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPageView, CView)
BEGIN_MESSAGE_MAP(CPageView, CView)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
END_MESSAGE_MAP()
UINT CPageView::s_nMaxPage = 0;
UINT CPageView::s_nLastPage = 0;
std::vector<std::string> CPageView::s_log;

// One byte of the pixel is enough to tell black from white: 0x00 counts as ink, 0xFF does not.
bool InkAt(const HostSurface* page, int x, int y) { return (HostSurfacePixel(page, x, y) & 0xFF) < 0x80; }

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx.Start(&app));
    CView* pView = app.OpenWithNewTemplate(131, RUNTIME_CLASS(CPageView));
    ASSERT_NE(pView, nullptr);
    pDoc = pView->GetDocument();
    fx.RunApp();
    // The recorder is global state, not part of the fixture, so TearDown has to switch it off
    // again for the tests that follow.
    GdiPrintRecorderEnable(true);
  }
  void TearDown() override {
    fx.CloseAll();
    GdiPrintRecorderEnable(false);
    CPageView::s_nMaxPage = CPageView::s_nLastPage = 0;
    CPageView::s_log.clear();
  }
  // Declared before the fixture and so destroyed after it, since Start is given its address.
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  CDocument* pDoc = nullptr;
};

TEST_F(PrintTest, PrintCommandRunsTheSequenceForThePagesChosen) {
  struct Case {
    const char* name;
    UINT maxPage;
    UINT lastPage;
    int from, to;  // the dialog's page range; 0: all pages
    // The pages expected on paper, by number; their order is the order in which they are recorded.
    std::vector<UINT> pages;
    // A "dc" entry without its "draw" marks the page where the job stopped: the page is prepared
    // first, and m_bContinuePrinting is looked at afterwards. When the range has a known end, as
    // with 2 to 4, no further page is prepared.
    std::vector<std::string> tail;  // the log after "prepare", "begin"
  } cases[] = {
      {"three pages", 3, 0, 0, 0, {1, 2, 3}, {"dc1", "draw1", "dc2", "draw2", "dc3", "draw3", "end"}},
      {"length unknown: one page", 0, 0, 0, 0, {1}, {"dc1", "draw1", "dc2", "end"}},
      {"a range chosen", 5, 0, 2, 4, {2, 3, 4}, {"dc2", "draw2", "dc3", "draw3", "dc4", "draw4", "end"}},
      {"the view ends it", 0, 2, 0, 0, {1, 2}, {"dc1", "draw1", "dc2", "draw2", "dc3", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scripting script(fx);
    // The view and its document serve all the cases, so the record, the log and the settings are
    // renewed for each.
    GdiPrintRecorderClear();
    CPageView::s_log.clear();
    CPageView::s_nMaxPage = c.maxPage;
    CPageView::s_nLastPage = c.lastPage;
    script.AnswerPrintDialog("", 1, c.from, c.to);
    // Posted, so the command runs inside RunApp, after the dialog's answer has been queued.
    app.m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    fx.RunApp();

    std::vector<std::string> expected = {"prepare", "begin"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(CPageView::s_log, expected);
    const auto& docs = GdiPrintRecorderDocuments();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].docName, std::string(pDoc->GetTitle()));
    EXPECT_TRUE(docs[0].ended);
    EXPECT_FALSE(docs[0].aborted);
    // An ASSERT, because the loop below indexes the recorded pages by the expected count.
    ASSERT_EQ(docs[0].pages.size(), c.pages.size());
    for (size_t i = 0; i < c.pages.size(); ++i) {
      // For page 2, x is 200: the probe at 225, 35 hits the middle of its square, and the one at
      // 175, 35 falls in the gap after the place of page 1's square, which ends at 149.
      int x = 100 * static_cast<int>(c.pages[i]);
      EXPECT_TRUE(InkAt(docs[0].pages[i], x + 25, 35)) << "page " << c.pages[i];
      EXPECT_FALSE(InkAt(docs[0].pages[i], x - 25, 35)) << "page " << c.pages[i];
    }
    EXPECT_TRUE(script.unexpected().empty());
  }
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothing) {
  Scripting script(fx);
  CPageView::s_nMaxPage = 3;
  script.CancelCommonDialog();
  app.m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  fx.RunApp();
  // Cancelling ends the job before OnBeginPrinting, so OnEndPrinting is not called either: the two
  // come as a pair.
  EXPECT_EQ(CPageView::s_log, std::vector<std::string>{"prepare"});
  EXPECT_TRUE(GdiPrintRecorderDocuments().empty());
  // Cancelling is the user's choice, not a failure, so no message box appears.
  EXPECT_TRUE(fx.ShownBoxes().empty());
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(PrintTest, JobThatCannotStartIsReportedAndEnded) {
  // Without the recorder the built-in PDF printer has no file to write, so
  // the job cannot start.
  GdiPrintRecorderEnable(false);
  Scripting script(fx);
  CPageView::s_nMaxPage = 2;
  script.AnswerPrintDialog(kGdiPdfPrinterName);
  app.m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  fx.RunApp();
  // OnEndPrinting still follows OnBeginPrinting when the job fails to start, so a view can release
  // there what it set up; no page is prepared or drawn.
  EXPECT_EQ(CPageView::s_log, (std::vector<std::string>{"prepare", "begin", "end"}));
  ASSERT_EQ(fx.ShownBoxes().size(), 1u);
  EXPECT_EQ(fx.ShownBoxes()[0].text, "Failed to start print job.");
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(PrintTest, DirectPrintUsesTheApplicationsPrinterWithoutAsking) {
  Scripting script(fx);  // no answer queued: a dialog would be unexpected
  CPageView::s_nMaxPage = 2;
  // The view's message map sends this command to OnFilePrint, so OnPreparePrinting runs here too
  // and supplies the two pages.
  app.m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
  fx.RunApp();
  EXPECT_TRUE(script.unexpected().empty());
  const auto& docs = GdiPrintRecorderDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].printer, std::string(GdiDefaultPrinterName()));
  EXPECT_EQ(docs[0].pages.size(), 2u);
  EXPECT_NE(app.m_hDevNames, nullptr);  // the application now knows its printer
}

// An edit view prints its own text: lines wrapped to the page, as many pages
// as they fill, every line once. Lines are counted as bands of ink rows.
int InkBands(const HostSurface* page) {
  // A band starts at an inked row that follows a blank one: ink on rows 10 to 20 and 30 to 40
  // gives 2. Text lines therefore count separately only if a blank row lies between them; an empty
  // page gives 0.
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < HostSurfaceHeight(page); ++y) {
    bool ink = false;
    for (int x = 0; x < HostSurfaceWidth(page) && !ink; x += 2) ink = InkAt(page, x, y);
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

TEST(EditViewPrintTest, TextIsWrappedAndPagedWithEveryLine) {
  struct Case {
    const char* name;
    std::string text;
    // Not compared for the wrapping case, which asks for at least two bands instead.
    int bands;      // lines printed in all
    size_t pages;   // 0: more than one
  } cases[] = {
      {"three lines", "one\r\ntwo\r\nthree", 3, 1},
      {"empty text, one blank page", "", 0, 1},
      {"a long line wraps at blanks", std::string(), 0, 1},
      {"ninety lines fill several pages", std::string(), 90, 0},
  };
  // The long texts are filled in by index, so the order of the cases matters. This one has no line
  // break, so a second band can come only from wrapping.
  for (int i = 0; i < 60; ++i) cases[2].text += "word" + std::to_string(i) + " ";
  for (int i = 0; i < 90; ++i) cases[3].text += "Line " + std::to_string(i) + "\r\n";
  CSampleApp app;
  kestrane_testing::AfxFixture fx;
  ASSERT_TRUE(fx.Start(&app));
  CView* pView = app.OpenWithNewTemplate(131, RUNTIME_CLASS(CEditView));
  ASSERT_NE(pView, nullptr);
  fx.RunApp();
  GdiPrintRecorderEnable(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pView->SetWindowText(c.text.c_str());
    Scripting script(fx);
    GdiPrintRecorderClear();
    script.AnswerPrintDialog("");
    pView->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    fx.RunApp();
    const auto& docs = GdiPrintRecorderDocuments();
    ASSERT_EQ(docs.size(), 1u);
    const auto& pages = docs[0].pages;
    if (c.pages != 0) EXPECT_EQ(pages.size(), c.pages);
    else EXPECT_GT(pages.size(), 1u);
    int bands = 0;
    // Summed over the pages, so a line lost or printed twice at a page break changes the total.
    for (const HostSurface* page : pages) bands += InkBands(page);
    // The case is recognised by the word "wraps" in its name; renamed without it, the case would
    // be held to its bands value of 0.
    if (std::string(c.name).find("wraps") != std::string::npos) EXPECT_GE(bands, 2);
    else EXPECT_EQ(bands, c.bands);
    EXPECT_TRUE(script.unexpected().empty());
  }
  GdiPrintRecorderEnable(false);
  fx.CloseAll();
}

}  // namespace
