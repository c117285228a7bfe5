// The media center's frame, banner and hint line, opened from the menu and
// as Choosing A Topic: titles, banner texts and pictures, help, stage
// reports from every view, the status text, greyed saving, the locked bars
// under a real drag and the left limit, with pictures of both uses.
#include <ostream>
#include <string>
#include <vector>

#include "media/tests/MediaTestSupport.h"
#include "platform/win32/gdi/text_log.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/user/simulate.h"
#include "resources/resource.h"
#include "base/PackedDib.h"
#include "base/windows/ShellWindowMessages.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"

namespace {

CString LoadText(UINT nID) {
  CString text;
  text.LoadString(nID);
  return text;
}

SIZE DibSize(HGLOBAL hDib) {
  const void* pHeader = ::GlobalLock(hDib);
  SIZE size{GetDibWidth(pHeader), GetDibHeight(pHeader)};
  ::GlobalUnlock(hDib);
  return size;
}

// Activates each view of the media center in turn, as a click does.
std::vector<CView*> MediaViews(CMedSplit* pFrame) {
  return {static_cast<CView*>(pFrame->m_wndBanner.GetPane(0, 0)),
          static_cast<CView*>(pFrame->m_wndColumns.GetPane(0, 0)), static_cast<CView*>(pFrame->GetHintView()),
          static_cast<CView*>(pFrame->GetContentPane())};
}

// The pixels of text the banner shows, in its client coordinates: the
// banner is drawn again with the text log open.
std::vector<POINT> BannerInk(CMedTopView* pBanner) {
  const HWND top = ::GetAncestor(pBanner->m_hWnd, GA_ROOT);
  RECT onSurface{}, onScreen{};
  if (UserGetWindowSurface(top, &onSurface, nullptr) == nullptr) return {};
  ::GetWindowRect(top, &onScreen);
  GdiOpenTextLog();
  ::RedrawWindow(pBanner->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
  const std::vector<GdiLoggedRun> runs = GdiCloseTextLog();
  std::vector<POINT> ink;
  for (const GdiLoggedRun& run : runs)
    for (const GdiLoggedGlyph& glyph : run.glyphs)
      for (const GdiInkSpan& span : glyph.shown)
        for (int x = span.left; x < span.right; ++x) {
          POINT pt{x + onScreen.left - onSurface.left, span.y + onScreen.top - onSurface.top};
          ::ScreenToClient(pBanner->m_hWnd, &pt);
          ink.push_back(pt);
        }
  return ink;
}

// The pixels of the banner's text its window does not show (cut off at
// its edges).
int HiddenBannerInk(CMedTopView* pBanner) {
  GdiOpenTextLog();
  ::RedrawWindow(pBanner->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN);
  const std::vector<GdiLoggedRun> runs = GdiCloseTextLog();
  int hidden = 0;
  for (const GdiLoggedRun& run : runs)
    for (const GdiLoggedGlyph& glyph : run.glyphs)
      for (const GdiInkSpan& span : glyph.hidden) hidden += span.right - span.left;
  return hidden;
}

class MediaFrameTest : public MediaTest {};

// In every assignment's Choosing A Topic the banner's text stays clear of
// the "Notepad" and "Media Center" labels drawn under it (the cause and
// effect text ran to a fifth line, drawn over the "Notepad" label).
TEST_F(MediaFrameTest, EveryAssignmentsBannerTextStaysClearOfItsLabels) {
  StartProgram();
  for (int nAssignment = 1; nAssignment <= 8; ++nAssignment) {
    SCOPED_TRACE("assignment " + std::to_string(nAssignment));
    CMedSplit* pFrame = OpenInStage(nAssignment);
    ASSERT_NE(pFrame, nullptr);
    CMedTopView* pBanner = Banner(pFrame);
    ASSERT_NE(pBanner, nullptr);
    ASSERT_NE(pBanner->m_hDib, nullptr);
    ASSERT_NE(pBanner->m_hDibSecond, nullptr);
    const SIZE first = DibSize(pBanner->m_hDib), second = DibSize(pBanner->m_hDibSecond);
    // Below each label's top edge: the tip of a descender of the fourth
    // line resting on that edge row hides nothing.
    const RECT labels[2] = {{pBanner->m_ptFirst.x, pBanner->m_ptFirst.y + 1, pBanner->m_ptFirst.x + first.cx,
                             pBanner->m_ptFirst.y + first.cy},
                            {pBanner->m_ptSecond.x, pBanner->m_ptSecond.y + 1, pBanner->m_ptSecond.x + second.cx,
                             pBanner->m_ptSecond.y + second.cy}};
    const std::vector<POINT> ink = BannerInk(pBanner);
    EXPECT_GT(ink.size(), 1000u) << "the banner shows its text";
    int nOnLabels = 0;
    for (const POINT& pt : ink)
      if (::PtInRect(&labels[0], pt) || ::PtInRect(&labels[1], pt)) ++nOnLabels;
    EXPECT_EQ(nOnLabels, 0) << "text drawn over a label: " << std::string(pBanner->m_strText);
    EXPECT_EQ(HiddenBannerInk(pBanner), 0) << "text cut off: " << std::string(pBanner->m_strText);
    Picture("stage-assignment" + std::to_string(nAssignment) + "-banner");
    pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
  }
}

TEST_F(MediaFrameTest, OnItsOwnItWelcomesHasNoNotepadAndReportsNoStage) {
  StartProgram();
  OpenNavigator(5);
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(Doc(pFrame)->m_nStageGroup, 0);
  CString title;
  pFrame->GetWindowText(title);
  EXPECT_STREQ(title, "Media Center");
  CMedTopView* pBanner = Banner(pFrame);
  EXPECT_STREQ(pBanner->m_strText, LoadText(IDS_MEDIA_WELCOME));
  ASSERT_NE(pBanner->m_hDib, nullptr);
  EXPECT_EQ(DibSize(pBanner->m_hDib).cx, 103);
  EXPECT_EQ(DibSize(pBanner->m_hDib).cy, 14);
  EXPECT_EQ(pBanner->m_hDibSecond, nullptr);
  EXPECT_FALSE(Left(pFrame)->GetDlgItem(IDC_MEDIA_NOTES)->IsWindowVisible()) << "no notepad on its own";
  EXPECT_STREQ(pFrame->GetHintView()->m_strHint, LoadText(IDS_MEDIA_PICTURES_HINT));

  for (CView* pView : MediaViews(pFrame)) {
    pFrame->SetActiveView(pView);
    fx.RunApp();
    EXPECT_EQ(StatusText(), std::string(LoadText(IDS_MEDIA_STATUS_HINT))) << pView->GetRuntimeClass()->m_lpszClassName;
  }
  EXPECT_TRUE(Reports().empty()) << "on its own the media center reports no stage";
  pFrame->SendMessage(WM_REPORT_STAGE, 0, 0);
  EXPECT_TRUE(Reports().empty());

  EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_FILE_SAVE));
  EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_FILE_SAVE_AS));

  // Assignment Help goes to the main window's default help.
  HelpRecorderEnable(true);
  pFrame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  ASSERT_EQ(HelpRecorderRequests().size(), 1u);
  EXPECT_NE(HelpRecorderRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
  Picture("alone-pictures");
}

TEST_F(MediaFrameTest, AsChoosingATopicItShowsTheAssignmentsTextAndReportsFromEveryView) {
  StartProgram();
  CMedSplit* pFrame = OpenInStage(5);
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(Doc(pFrame)->m_nStageGroup, 2);
  EXPECT_EQ(Doc(pFrame)->m_nStage, 6);
  CString title;
  pFrame->GetWindowText(title);
  EXPECT_STREQ(title, "Prewriting: Choosing a Topic");
  CMedTopView* pBanner = Banner(pFrame);
  EXPECT_STREQ(pBanner->m_strText, LoadText(IDS_MEDIA_STAGE_TEXT_BASE + 4));
  ASSERT_NE(pBanner->m_hDib, nullptr);
  ASSERT_NE(pBanner->m_hDibSecond, nullptr);
  EXPECT_EQ(DibSize(pBanner->m_hDib).cx, 72);
  EXPECT_EQ(DibSize(pBanner->m_hDibSecond).cx, 88);
  EXPECT_TRUE(Left(pFrame)->GetDlgItem(IDC_MEDIA_NOTES)->IsWindowVisible()) << "the notepad shows in the stage";

  // Each view reports the frame with the document's pair when activated;
  // the hint line reports nothing.
  for (CView* pView : MediaViews(pFrame)) {
    SCOPED_TRACE(pView->GetRuntimeClass()->m_lpszClassName);
    pFrame->SetActiveView(nullptr);
    Reports().clear();
    pFrame->SetActiveView(pView);
    fx.RunApp();
    const bool bHint = pView == pFrame->GetHintView();
    ASSERT_EQ(Reports().size(), bHint ? 0u : 1u);
    if (!bHint) {
      EXPECT_EQ(Reports()[0].pFrame, pFrame);
      EXPECT_EQ(Reports()[0].nStageGroup, 2);
      EXPECT_EQ(Reports()[0].nStage, 6);
    }
    EXPECT_EQ(StatusText(), std::string(LoadText(IDS_MEDIA_STATUS_HINT)));
  }
  // Asked by the navigator, the frame reports itself.
  Reports().clear();
  g_pWriteAss->RequestChoosingTopicReport();
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].pFrame, pFrame);

  HelpRecorderEnable(true);
  pFrame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  ASSERT_EQ(HelpRecorderRequests().size(), 1u);
  EXPECT_EQ(HelpRecorderRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(HelpRecorderRequests()[0].data, 15400u);
  Picture("stage-assignment5-pictures");

  // Closing tells the navigator.
  ASSERT_EQ(g_pWriteAss->FindStageFrame(6), static_cast<CMDIChildWnd*>(pFrame));
  pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_EQ(g_pWriteAss->FindStageFrame(6), nullptr);
}

TEST_F(MediaFrameTest, BarsStayUnderARealDragAndTheFrameStaysRightOfTheNavigator) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  CRect rcLeft;
  Left(pFrame)->GetWindowRect(&rcLeft);
  EXPECT_EQ(rcLeft.Width(), 251);
  CRect rcBanner;
  Banner(pFrame)->GetWindowRect(&rcBanner);
  // Drag the vertical bar right of the left pane, and the banner's bar.
  fx.AdvanceApp(1000);
  fx.DragScreen(CPoint(rcLeft.right + 3, rcLeft.top + 100), CPoint(rcLeft.right + 80, rcLeft.top + 100));
  fx.AdvanceApp(1000);
  fx.DragScreen(CPoint(rcBanner.left + 100, rcBanner.bottom + 3), CPoint(rcBanner.left + 100, rcBanner.bottom + 90));
  CRect rcLeftAfter, rcBannerAfter;
  Left(pFrame)->GetWindowRect(&rcLeftAfter);
  Banner(pFrame)->GetWindowRect(&rcBannerAfter);
  EXPECT_EQ(rcLeftAfter, rcLeft);
  EXPECT_EQ(rcBannerAfter, rcBanner);

  // The caption dragged far left stops at x 165.
  CRect rc;
  pFrame->GetWindowRect(&rc);
  fx.AdvanceApp(1000);
  fx.DragScreen(CPoint(rc.left + 60, rc.top + 8), CPoint(rc.left - 200, rc.top + 8));
  CRect moved;
  pFrame->GetWindowRect(&moved);
  CPoint topLeft = moved.TopLeft();
  ::ScreenToClient(Main()->m_hWndMDIClient, &topLeft);
  EXPECT_EQ(topLeft.x, 165);
}

TEST_F(MediaFrameTest, AStageCommandWithNoAssignmentSaysSo) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  app->m_nCurrentAssignment = 0;
  fx.AnswerMessageBoxes({IDOK});
  pFrame->SendMessage(WM_COMMAND, ID_STAGE_HELLO, 0);
  fx.RunApp();
  ASSERT_FALSE(fx.ShownBoxes().empty());
  EXPECT_EQ(fx.ShownBoxes().back().text, "There is no lesson currently open.");
}

// A media folder that is missing, or lacks a folder the media center reads,
// is named once in the run however often the media center opens; a whole
// one says nothing. (One run per case: the naming is once per run.)
struct MediaFolderCase {
  const char* name;
  std::vector<const char*> folders;  // under MEDIAC ("AUDIO-FILE": a file named AUDIO)
  bool named;
};

void PrintTo(const MediaFolderCase& c, std::ostream* os) { *os << c.name; }

class MediaFolderTest : public MediaTest, public ::testing::WithParamInterface<MediaFolderCase> {};

TEST_P(MediaFolderTest, AMissingOrDamagedMediaFolderIsNamedOnce) {
  const MediaFolderCase& c = GetParam();
  for (const char* folder : c.folders) {
    if (std::string(folder) == "AUDIO-FILE")
      demo.WriteHostFile("cd/KESTRANE/RESOURCE/MEDIAC/AUDIO", "not a folder");
    else
      demo.MakeHostFolder(std::string("cd/KESTRANE/RESOURCE/MEDIAC/") + folder);
  }
  StartProgram(false);
  const size_t before = fx.ShownBoxes().size();
  for (int i = 0; i < 2; ++i) {
    CMedSplit* pFrame = OpenAlone();
    ASSERT_NE(pFrame, nullptr);
    pFrame->SendMessage(WM_CLOSE);
    fx.RunApp();
  }
  std::vector<std::string> shown;
  for (size_t i = before; i < fx.ShownBoxes().size(); ++i) shown.push_back(fx.ShownBoxes()[i].text);
  if (c.named)
    EXPECT_EQ(shown, std::vector<std::string>{"Cannot read the media folder:\r\nD:\\KESTRANE\\RESOURCE\\MEDIAC\\"});
  else
    EXPECT_EQ(shown, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaFolderTest,
    ::testing::Values(MediaFolderCase{"Missing", {}, true},
                      MediaFolderCase{"NoMoviesFolder", {"GRAPHICS/WIN", "AUDIO", "TEXT"}, true},
                      MediaFolderCase{"AFileForTheSoundsFolder", {"GRAPHICS/WIN", "VIDEO", "TEXT", "AUDIO-FILE"}, true},
                      MediaFolderCase{"Whole", {"GRAPHICS/WIN", "VIDEO", "AUDIO", "TEXT"}, false}),
    [](const ::testing::TestParamInfo<MediaFolderCase>& info) { return std::string(info.param.name); });

}  // namespace
