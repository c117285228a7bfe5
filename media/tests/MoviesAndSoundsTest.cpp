// The interview and sound panes: the MCI command strings in order with each
// pane's own alias, a second interview replacing the first at the right
// edge, deactivation stopping the movie, two media centers playing at once,
// a movie the device cannot open, and sounds cutting each other off and
// falling silent on deactivation.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "media/MediaItemButton.h"
#include "media/tests/MediaTestSupport.h"
#include "platform/win32/media/recorder.h"
#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLFrm.h"
#include "lessons/GuidLine.h"
#include "lessons/Guidbmp.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/WordPTip.h"
#include "resources/resource.h"

namespace {

constexpr char kVideo[] = "D:\\KESTRANE\\RESOURCE\\MEDIAC\\VIDEO\\";
constexpr char kAudio[] = "D:\\KESTRANE\\RESOURCE\\MEDIAC\\AUDIO\\";

class MoviesAndSoundsTest : public MediaTest {
 protected:
  CMedRInterview* Interviews(CMedSplit* pFrame) { return dynamic_cast<CMedRInterview*>(Content(pFrame)); }
  // The commands one movie's opening sends, with the pane's alias.
  static std::vector<std::string> OpeningCommands(const std::string& movie, const std::string& alias) {
    char parent[32];
    std::snprintf(parent, sizeof parent, "%d", static_cast<int>(reinterpret_cast<intptr_t>(AfxGetMainWnd()->m_hWnd)));
    return {"open " + std::string(kVideo) + movie + " alias " + alias + " parent " + parent +
                " style child type QTWVideo",
            "cue " + alias + " output to start",
            "status " + alias + " window handle",
            "realize " + alias + " background",
            "set " + alias + " use movie controller on",
            "set " + alias + " growbox off",
            "play " + alias};
  }
  static std::string Title(HWND hWnd) {
    char text[128] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
  }
  // The movie window is dragged to the left, off the pane and the stage's
  // kind buttons, as a user would.
  void MoveAside(HWND hMovie) {
    ::SetWindowPos(hMovie, nullptr, 165, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    fx.RunApp();
  }
};

// Every caption under a thumbnail, of the interviews and of the pictures,
// is drawn at 10 points on one line under the picture: its ink is as wide as
// the caption in that font up to the button's edge. A long one ("Learn by
// Example") runs to that edge and is not wrapped; the button's window ends
// it there, so no caption reaches into the next item.
TEST_F(MoviesAndSoundsTest, EveryCaptionIsTenPointsOnOneLineUpToItsButtonsEdge) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  std::set<HWND> checked;
  int nLong = 0;
  for (int nKind : {MEDIA_INTERVIEWS, MEDIA_PICTURES}) {
    ClickKind(pFrame, nKind);
    CWnd* pPane = Content(pFrame);
    ASSERT_NE(pPane, nullptr);
    Picture(nKind == MEDIA_INTERVIEWS ? "captions-interviews" : "captions-pictures");
    // Page by page down the pane, each caption once it is in sight.
    for (int nPage = 0; nPage < 40; ++nPage) {
      CRect rcPane;
      pPane->GetClientRect(&rcPane);
      pPane->ClientToScreen(&rcPane);
      for (CWnd* pItem = pPane->GetWindow(GW_CHILD); pItem != nullptr; pItem = pItem->GetWindow(GW_HWNDNEXT)) {
        auto* pButton = dynamic_cast<CMediaItemButton*>(CWnd::FromHandlePermanent(pItem->m_hWnd));
        if (pButton == nullptr || !pButton->IsWindowVisible() || pButton->m_strCaption.IsEmpty()) continue;
        CRect rcItem;
        pButton->GetWindowRect(&rcItem);
        CRect rcShown;
        rcShown.IntersectRect(rcItem, rcPane);
        if (checked.count(pButton->m_hWnd) != 0 || !::EqualRect(&rcShown, &rcItem)) continue;
        checked.insert(pButton->m_hWnd);
        CRect rc;
        pButton->GetClientRect(&rc);
        int nInkRight = 0, nInkBottom = 0;
        for (int y = pButton->m_nHeight + 1; y < rc.bottom; ++y)
          for (int x = 0; x < rc.right; ++x) {
            const COLORREF c = fx.Pixel(pButton->m_hWnd, x, y);
            if (c != 0xFFFFFFFF && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100) {
              nInkRight = std::max(nInkRight, x + 1);
              nInkBottom = std::max(nInkBottom, y + 1);
            }
          }
        // The caption's width and line in that font.
        int nWide = 0, nLine = 0;
        {
          CClientDC dc(pButton);
          LOGFONTA lf = Main()->m_lfSans;
          lf.lfHeight = dc.GetDeviceCaps(LOGPIXELSY) * 10 / 72;
          lf.lfWidth = 0;
          lf.lfQuality = DRAFT_QUALITY;
          CFont font;
          font.CreateFontIndirect(&lf);
          CFont* pOld = dc.SelectObject(&font);
          CString shown = pButton->m_strCaption;
          shown.TrimRight();  // trailing blanks leave no ink
          nWide = dc.GetTextExtent(shown).cx;
          TEXTMETRICA tm{};
          dc.GetTextMetrics(&tm);
          nLine = tm.tmHeight;
          dc.SelectObject(pOld);
        }
        const char* caption = pButton->m_strCaption;
        EXPECT_NEAR(nInkRight, std::min<int>(nWide, rc.right), 2) << caption;
        EXPECT_LE(nInkBottom, pButton->m_nHeight + 1 + nLine) << "on more than one line: " << caption;
        if (std::string(caption) == "Learn by Example") {
          ++nLong;
          EXPECT_EQ(nInkRight, rc.right) << "runs to the edge";
        }
      }
      pPane->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
      fx.RunApp();
    }
  }
  const size_t nChecked = checked.size();
  EXPECT_GT(nChecked, 20u);
  EXPECT_GE(nLong, 1);
}

TEST_F(MoviesAndSoundsTest, AnInterviewPlaysAtTheRightEdgeAndASecondReplacesIt) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  ClickKind(pFrame, MEDIA_INTERVIEWS);
  CMedRInterview* pPane = Interviews(pFrame);
  ASSERT_NE(pPane, nullptr);
  const std::string alias = static_cast<LPCTSTR>(pPane->m_strAlias);
  EXPECT_EQ(alias.rfind("Interview", 0), 0u);
  MediaRecorderClear();
  DoubleClickItem(pFrame, IDC_INTERVIEW1);
  EXPECT_EQ(MciCommands(), OpeningCommands("1FB-LIB.MOV", alias));
  const HWND hFirst = pPane->m_hMovieWnd;
  ASSERT_TRUE(::IsWindow(hFirst));
  EXPECT_TRUE(::IsWindowVisible(hFirst));
  EXPECT_EQ(Title(hFirst), "Learn by Example");
  RECT rc{};
  ::GetWindowRect(hFirst, &rc);
  EXPECT_EQ(rc.right, 640) << "at the right edge of the 640-pixel window ";
  POINT origin{0, 0};
  ::ClientToScreen(Main()->m_hWnd, &origin);
  EXPECT_EQ(rc.top, origin.y);
  Picture("alone-interview-playing");

  // A second interview: the first closes, the second opens with its title.
  MoveAside(hFirst);
  MediaRecorderClear();
  DoubleClickItem(pFrame, IDC_INTERVIEW8);
  std::vector<std::string> expected = {"close " + alias};
  for (const std::string& command : OpeningCommands("1EV-LIB.MOV", alias)) expected.push_back(command);
  EXPECT_EQ(MciCommands(), expected);
  EXPECT_FALSE(::IsWindow(hFirst));
  ASSERT_TRUE(::IsWindow(pPane->m_hMovieWnd));
  EXPECT_EQ(Title(pPane->m_hMovieWnd), "Why Write?");
  ::GetWindowRect(pPane->m_hMovieWnd, &rc);
  EXPECT_EQ(rc.right, 640);

  // Another window comes in front: the movie stops, its window stays.
  const HWND hSecond = pPane->m_hMovieWnd;
  MediaRecorderClear();
  app->m_pNextViewClass = RUNTIME_CLASS(CGuidbmp);
  app->m_pStageTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  EXPECT_EQ(MciCommands(), std::vector<std::string>{"stop " + alias});
  EXPECT_TRUE(::IsWindow(hSecond));

  // Another kind closes the movie.
  for (CDocument* pDoc : Documents(app->m_pStageTemplate)) pDoc->OnCloseDocument();
  fx.RunApp();
  MediaRecorderClear();
  ClickKind(pFrame, MEDIA_SOUNDS);
  EXPECT_EQ(MciCommands().back(), "close " + alias);
  EXPECT_FALSE(::IsWindow(hSecond));
}

TEST_F(MoviesAndSoundsTest, TwoMediaCentersPlayAtOnceAndClosingOneLeavesTheOther) {
  StartProgram();
  CMedSplit* pAlone = OpenAlone();
  ASSERT_NE(pAlone, nullptr);
  ClickKind(pAlone, MEDIA_INTERVIEWS);
  DoubleClickItem(pAlone, IDC_INTERVIEW3);
  CMedRInterview* pAlonePane = Interviews(pAlone);
  ASSERT_NE(pAlonePane->m_hMovieWnd, nullptr);
  MoveAside(pAlonePane->m_hMovieWnd);

  CMedSplit* pStage = OpenInStage(4);
  ASSERT_NE(pStage, nullptr);
  ASSERT_NE(pStage, pAlone);
  ClickKind(pStage, MEDIA_INTERVIEWS);
  DoubleClickItem(pStage, IDC_INTERVIEW4);
  CMedRInterview* pStagePane = Interviews(pStage);
  ASSERT_NE(pStagePane->m_hMovieWnd, nullptr);
  EXPECT_NE(pAlonePane->m_strAlias, pStagePane->m_strAlias);
  const std::string aloneAlias = static_cast<LPCTSTR>(pAlonePane->m_strAlias);
  const std::string stageAlias = static_cast<LPCTSTR>(pStagePane->m_strAlias);
  const HWND hStageMovie = pStagePane->m_hMovieWnd;

  // Closing the media center on its own closes only its own movie.
  MediaRecorderClear();
  pAlone->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  for (const std::string& command : MciCommands()) EXPECT_EQ(command.find(stageAlias), std::string::npos) << command;
  EXPECT_NE(std::find(MciCommands().begin(), MciCommands().end(), "close " + aloneAlias), MciCommands().end());
  EXPECT_TRUE(::IsWindow(hStageMovie));
  char mode[64] = {};
  EXPECT_EQ(mciSendString(("status " + stageAlias + " mode").c_str(), mode, sizeof mode, nullptr), 0u)
      << "the stage's movie device is still open";
}

TEST_F(MoviesAndSoundsTest, AMovieTheDeviceCannotOpenShowsItsMessageAndNoWindow) {
  // A media folder with the thumbnails and no movies.
  for (const char* folder : {"VIDEO", "GRAPHICS/WIN", "AUDIO", "TEXT"})
    demo.MakeHostFolder(std::string("cd/KESTRANE/RESOURCE/MEDIAC/") + folder);
  StartProgram(false);
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  ClickKind(pFrame, MEDIA_INTERVIEWS);
  CMedRInterview* pPane = Interviews(pFrame);
  // The items keep their template size without thumbnails; they still open.
  auto& item = pPane->m_aItems[0];
  item.m_bInterview = TRUE;
  item.m_strThumbPath = CString(kVideo) + "1FB-LIB.THP";
  item.m_strCaption = "Learn by Example";
  MediaRecorderClear();
  TakeBoxes();
  DoubleClickItem(pFrame, IDC_INTERVIEW1);
  fx.RunApp();
  ASSERT_FALSE(MediaRecorderGet().commands.empty());
  const MciRecord& open = MediaRecorderGet().commands[0];
  EXPECT_NE(open.error, 0u);
  char text[260] = {};
  mciGetErrorString(open.error, text, sizeof text);
  EXPECT_EQ(TakeBoxes(), std::vector<std::string>{text});
  EXPECT_EQ(MediaRecorderGet().commands.size(), 1u) << "nothing is sent after a failed open";
  EXPECT_EQ(pPane->m_hMovieWnd, nullptr);
}

TEST_F(MoviesAndSoundsTest, ASoundCutsTheLastOffAndDeactivationSilencesIt) {
  StartProgram();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  ClickKind(pFrame, MEDIA_SOUNDS);
  auto* pPane = dynamic_cast<CMedRAud*>(Content(pFrame));
  ASSERT_NE(pPane, nullptr);
  EXPECT_STREQ(pPane->m_aItems[7].m_strCaption, "Crash");
  EXPECT_STREQ(pPane->m_aItems[7].m_strSoundFile, "crash.wav");
  Picture("alone-sounds");
  MediaRecorderClear();
  DoubleClickItem(pFrame, IDC_SOUND8);
  EXPECT_EQ(MediaCurrentSound(), std::string(kAudio) + "crash.wav");
  DoubleClickItem(pFrame, IDC_SOUND9);
  EXPECT_EQ(MediaCurrentSound(), std::string(kAudio) + "thunder.wav");
  const auto& sounds = MediaRecorderGet().sounds;
  std::vector<std::string> names;
  for (const SoundRecord& sound : sounds) names.push_back(sound.name);
  EXPECT_EQ(names, (std::vector<std::string>{"", std::string(kAudio) + "crash.wav", "", std::string(kAudio) + "thunder.wav"}));
  ASSERT_EQ(sounds.size(), 4u);
  EXPECT_TRUE(sounds[1].played);
  EXPECT_TRUE(sounds[1].cut) << "the thunder cuts the crash off";

  // Another window in front: silence.
  app->m_pNextViewClass = RUNTIME_CLASS(CGuidbmp);
  app->m_pStageTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  EXPECT_EQ(MediaCurrentSound(), "");
  EXPECT_EQ(MediaRecorderGet().sounds.back().name, "");
}

}  // namespace
