// A student's walk through the word processor as a user meets it: a new
// document, typed paragraphs, a word made bold, bigger and coloured in the
// font dialog, a centred single-spaced paragraph, copy, paste and undo,
// saving to a .pgf, reopening it through File Open, and Save a Copy as
// plain text.
#include <cstring>

#include "resources/resource.h"
#include "base/windows/ShellWindowMessages.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

class WalkTest : public WordProcessorTest {};

int PointsToPixels(CWnd* pWnd, int points) {
  CClientDC dc(pWnd);
  return ::MulDiv(points, dc.GetDeviceCaps(LOGPIXELSY), 72);
}

TEST_F(WalkTest, NewDocumentFormattedSavedReopenedAndCopiedAsText) {
  CVskPgView* pView = OpenNew();
  ASSERT_NE(pView, nullptr);
  CFrameWnd* pFrame = pView->GetParentFrame();
  EXPECT_EQ(std::string(pView->GetDocument()->GetTitle()).rfind("Untitled", 0), 0u);
  EXPECT_EQ(CRichText::GetSpacing(pView->m_hWnd), 1) << "a new document is double spaced";

  Type(pView, "My summer was long.\rThe lake was cold and clear.");
  const std::string typed = "My summer was long.\rThe lake was cold and clear.";
  ASSERT_EQ(Text(pView), typed);

  // A double click selects "summer" with its blank; the font dialog makes
  // it bold, 14 point and dark red.
  fx.DoubleClick(pView->m_hWnd, CharPoint(pView, 5));
  ASSERT_EQ(Sel(pView).start, 3);
  ASSERT_EQ(Sel(pView).end, 10);
  LOGFONTA lf{};
  std::strcpy(lf.lfFaceName, "Arial");
  lf.lfHeight = -PointsToPixels(pView, 14);
  lf.lfWeight = 700;
  script.AnswerFontDialog(lf, RGB(160, 0, 0));
  Command(pView, ID_FORMAT_FONT);
  EXPECT_TRUE(script.unexpected().empty());

  // The first paragraph centred and single spaced.
  Select(pView, 0, 0);
  kestrane_testing::Scripting::Dialog paragraph;
  paragraph.templateId = IDD_PARAGRAPH_FORMAT;
  paragraph.steps = {[](HWND dlg) { ::SendMessageA(::GetDlgItem(dlg, IDC_PARA_CENTER), BM_CLICK, 0, 0); },
                     [](HWND dlg) { ::SendMessageA(::GetDlgItem(dlg, IDC_PARA_SINGLE), BM_CLICK, 0, 0); }};
  script.ExpectDialog(paragraph);
  Command(pView, ID_PARAGRAPH_FORMAT);
  EXPECT_EQ(CRichText::GetJustification(pView->m_hWnd), 1);
  EXPECT_EQ(CRichText::GetSpacing(pView->m_hWnd), 0);
  fx.SavePicture(Main()->m_hWnd, "wordprocessor/formatted-document.png");

  // Copy "lake", paste it at the end, undo the paste.
  const int lake = static_cast<int>(typed.find("lake"));
  Select(pView, lake, lake + 4);
  Command(pView, ID_EDIT_COPY);
  const int end = static_cast<int>(typed.size());
  Select(pView, end, end);
  EXPECT_TRUE(Enabled(pView, ID_EDIT_PASTE));
  Command(pView, ID_EDIT_PASTE);
  EXPECT_EQ(Text(pView), typed + "lake");
  EXPECT_TRUE(Enabled(pView, ID_EDIT_UNDO));
  Command(pView, ID_EDIT_UNDO);
  EXPECT_EQ(Text(pView), typed);

  // Save: no name yet, so the save dialog asks for one.
  const std::string essay = UserFolder() + "SUMMER.PGF";
  script.AnswerFileDialog(essay);
  Command(pView, ID_FILE_SAVE);
  EXPECT_FALSE(pView->IsDocModified()) << "the control's change count was not cleared by the save";
  for (auto& u : script.unexpected()) ADD_FAILURE() << "unexpected " << u;
  for (auto& u : script.refused()) ADD_FAILURE() << "refused " << u;
  ASSERT_TRUE(HostExists(essay));
  EXPECT_STREQ(pView->GetDocument()->GetPathName(), essay.c_str());
  const std::string saved = ReadHost(essay);

  // Saved and unchanged since: closing asks nothing.
  ASSERT_TRUE(CloseFrame(pFrame));
  EXPECT_TRUE(BoxTexts().empty());

  // Reopened through the main frame's File Open.
  script.AnswerFileDialog(essay);
  ASSERT_TRUE(Main()->SendMessage(WM_FILE_OPEN_REQUEST));
  fx.RunApp();
  pView = static_cast<CVskPgView*>(ActiveView());
  ASSERT_TRUE(pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CVskPgView)));
  EXPECT_EQ(Text(pView), typed);
  Select(pView, 3, 9);
  uint32_t uniform = 0;
  EXPECT_EQ(pView->SendMessage(RTM_GET_STYLES, 0, reinterpret_cast<LPARAM>(&uniform)) & 1, 1);
  EXPECT_EQ(pView->SendMessage(RTM_GET_TEXT_SIZE), PointsToPixels(pView, 14));
  EXPECT_EQ(static_cast<COLORREF>(pView->SendMessage(RTM_GET_TEXT_COLOR)), RGB(160, 0, 0));
  Select(pView, 14, 14);
  EXPECT_NE(pView->SendMessage(RTM_GET_TEXT_SIZE), PointsToPixels(pView, 14)) << "the size spread past the word";
  Select(pView, 0, 0);
  EXPECT_EQ(CRichText::GetJustification(pView->m_hWnd), 1);
  EXPECT_EQ(CRichText::GetSpacing(pView->m_hWnd), 0);
  RECT page{};
  pView->SendMessage(RTM_GET_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&page));
  CClientDC dc(pView);
  EXPECT_EQ(page.right, static_cast<LONG>(dc.GetDeviceCaps(LOGPIXELSX) * 6.4));

  // Save a Copy as text: the exact characters (the control's plain text,
  // each paragraph ending in its CR), and the document keeps its name.
  const std::string copy = UserFolder() + "SUMMER.TXT";
  script.AnswerFileDialog(copy, 2);
  Command(pView, ID_FILE_SAVE_AS);
  EXPECT_EQ(ReadHost(copy), "My summer was long.\rThe lake was cold and clear.");
  EXPECT_STREQ(pView->GetDocument()->GetPathName(), essay.c_str());
  EXPECT_EQ(ReadHost(essay), saved) << "the copy changed the document's own file";
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace
