// The opening screen, the desk and the assignment picker as a user meets
// them: a new student's walk with real mouse input, every hot spot's effect,
// the tooltips after their delay, the picture buttons between the screens,
// help, and the choice of an assignment with exactly one navigator.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/testing/Scripting.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/media/recorder.h"
#include "resources/resource.h"
#include "app/DeskView.h"
#include "app/IntroView.h"
#include "app/PickAss.h"
#include "base/windows/ShellWindowMessages.h"
#include "base/windows/DibDoc.h"
#include "base/windows/PanelFrames.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"
#include "app/tests/ScreenTestSupport.h"

namespace {

using kestrane_testing::Scripting;

CPoint Center(const RECT& rc) { return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

// What a click on a bitmap screen does.
enum class Effect { kNothing, kRun, kHandbook, kTour, kScreen, kSound, kBibliography };

struct Spot {
  CPoint point;
  Effect effect;
  UINT nCommand = 0;              // kRun: the command posted with WM_RUN_COMMAND
  CRuntimeClass* pScreen = nullptr;  // kScreen: the screen that opens
  const char* sound = nullptr;    // kSound: the file played after a stop
  bool tooltip = false;           // a tooltip shows over the point
};

// A point in each hot-spot row of the opening screen (clipped to the
// screen's client area), and the edge cases between rows.
std::vector<Spot> IntroSpots() {
  return {
      {Center({420, 335, 640, 418}), Effect::kScreen, 0, RUNTIME_CLASS(CDeskView), nullptr, true},
      {Center({420, 40, 515, 190}), Effect::kRun, ID_MEDIA_CENTER, nullptr, nullptr, true},
      {Center({420, 190, 505, 250}), Effect::kRun, ID_MEDIA_CENTER, nullptr, nullptr, true},
      {Center({420, 250, 495, 300}), Effect::kRun, ID_MEDIA_CENTER, nullptr, nullptr, true},
      {Center({275, 160, 365, 200}), Effect::kTour, 0, nullptr, nullptr, true},
      {Center({265, 200, 375, 250}), Effect::kTour, 0, nullptr, nullptr, true},
      {Center({295, 70, 330, 140}), Effect::kSound, 0, nullptr, "OWL.WAV", false},
      {Center({520, 55, 630, 120}), Effect::kRun, ID_MESSAGES, nullptr, nullptr, true},
      {Center({520, 121, 630, 180}), Effect::kRun, ID_ANNOUNCEMENTS, nullptr, nullptr, true},
      {Center({220, 255, 270, 300}), Effect::kRun, ID_CONFERENCING, nullptr, nullptr, true},
      {Center({485, 270, 630, 320}), Effect::kRun, ID_READ_DOCUMENT, nullptr, nullptr, true},
      {Center({505, 200, 630, 260}), Effect::kRun, ID_TURN_IN_DOCUMENT, nullptr, nullptr, true},
      // Rows 3 and 12 overlap: the media center wins.
      {CPoint(502, 220), Effect::kRun, ID_MEDIA_CENTER, nullptr, nullptr, true},
      // Between the messages and the announcements rows.
      {CPoint(580, 120), Effect::kNothing},
      {CPoint(80, 200), Effect::kNothing},
  };
}

std::vector<Spot> DeskSpots() {
  return {
      {Center({525, 30, 625, 55}), Effect::kScreen, 0, RUNTIME_CLASS(CIntroView), nullptr, true},
      {Center({550, 10, 600, 30}), Effect::kScreen, 0, RUNTIME_CLASS(CIntroView), nullptr, true},
      {Center({365, 0, 510, 50}), Effect::kRun, ID_DICTIONARY, nullptr, nullptr, true},
      {Center({365, 55, 518, 70}), Effect::kRun, ID_DICTIONARY, nullptr, nullptr, true},
      {Center({370, 70, 435, 95}), Effect::kRun, ID_DICTIONARY, nullptr, nullptr, true},
      {Center({435, 70, 470, 80}), Effect::kRun, ID_DICTIONARY, nullptr, nullptr, true},
      {Center({470, 70, 500, 75}), Effect::kRun, ID_DICTIONARY, nullptr, nullptr, true},
      {Center({380, 90, 515, 128}), Effect::kHandbook, 0, nullptr, nullptr, true},
      {Center({470, 85, 515, 90}), Effect::kHandbook, 0, nullptr, nullptr, true},
      {Center({165, 200, 241, 280}), Effect::kRun, ID_FILE_OPEN, nullptr, nullptr, true},
      {Center({241, 162, 317, 245}), Effect::kRun, ID_FILE_OPEN, nullptr, nullptr, true},
      {Center({317, 145, 395, 210}), Effect::kRun, ID_FILE_OPEN, nullptr, nullptr, true},
      {Center({400, 140, 500, 250}), Effect::kBibliography, 0, nullptr, nullptr, true},
      {Center({500, 75, 625, 200}), Effect::kSound, 0, nullptr, "LAMP.WAV", false},
      {Center({165, 355, 205, 418}), Effect::kRun, ID_JOURNAL, nullptr, nullptr, true},
      {Center({205, 355, 260, 418}), Effect::kRun, ID_JOURNAL, nullptr, nullptr, true},
      {Center({165, 310, 225, 355}), Effect::kRun, ID_JOURNAL, nullptr, nullptr, true},
      {Center({260, 290, 460, 418}), Effect::kScreen, 0, RUNTIME_CLASS(CPickAss), nullptr, true},
      {Center({350, 265, 460, 290}), Effect::kScreen, 0, RUNTIME_CLASS(CPickAss), nullptr, true},
      {Center({540, 310, 630, 418}), Effect::kSound, 0, nullptr, "POPCORN.WAV", false},
      // Inside both the handbook and the lamp: the handbook.
      {CPoint(505, 100), Effect::kHandbook, 0, nullptr, nullptr, true},
      // Between the thesaurus and the dictionary.
      {CPoint(370, 52), Effect::kNothing},
  };
}

class ScreensTest : public ScreenTest {
 protected:
  // Checks what one click did, on a fresh screen of the class.
  void CheckClick(CRuntimeClass* pScreen, const Spot& spot) {
    SCOPED_TRACE(testing::Message() << pScreen->m_lpszClassName << " at " << spot.point.x << "," << spot.point.y);
    CView* pView = OpenScreen(pScreen);
    ASSERT_TRUE(pView->IsKindOf(pScreen));
    App()->m_requests.clear();
    MediaRecorderClear();
    const size_t nBoxes = fx.ShownBoxes().size();
    Scripting scripting(fx);
    bool bibAsked = false;
    if (spot.effect == Effect::kBibliography) {
      Scripting::Dialog dialog;
      dialog.templateId = IDD_NEW_OR_OPEN;
      dialog.button = IDCANCEL;
      dialog.steps = {[&](HWND) { bibAsked = true; }};
      scripting.ExpectDialog(dialog);
    }
    // The commands that ask for a file now run their file dialog: cancelled.
    if (spot.effect == Effect::kRun && (spot.nCommand == ID_FILE_OPEN || spot.nCommand == ID_READ_DOCUMENT ||
                                        spot.nCommand == ID_TURN_IN_DOCUMENT))
      scripting.CancelCommonDialog();
    fx.Click(pView->m_hWnd, spot.point);
    EXPECT_TRUE(scripting.unexpected().empty());
    const std::vector<UINT> requests = App()->m_requests;
    switch (spot.effect) {
      case Effect::kNothing:
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(Shows(pScreen));
        EXPECT_EQ(fx.ShownBoxes().size(), nBoxes);
        EXPECT_TRUE(SoundNames().empty());
        break;
      case Effect::kRun:
        EXPECT_EQ(requests, std::vector<UINT>{spot.nCommand});
        break;
      case Effect::kHandbook:
        EXPECT_EQ(requests, std::vector<UINT>{WM_HANDBOOK_REQUEST});
        break;
      case Effect::kTour: {
        // The demo has no tour program: the launch fails and says so.
        CString text;
        AfxLoadString(IDS_TOUR_NOT_LAUNCHED, text);
        ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1);
        EXPECT_STREQ(fx.ShownBoxes().back().text.c_str(), text);
        EXPECT_TRUE(requests.empty());
        break;
      }
      case Effect::kScreen:
        EXPECT_TRUE(Shows(spot.pScreen));
        EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 1u) << "the old screen closed";
        break;
      case Effect::kSound: {
        const std::vector<std::string> sounds = SoundNames();
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds[0], "") << "any sound stops first";
        EXPECT_EQ(sounds[1], std::string("D:\\KESTRANE\\RESOURCE\\MEDIAC\\AUDIO\\") + spot.sound);
        EXPECT_TRUE(Shows(pScreen));
        break;
      }
      case Effect::kBibliography:
        EXPECT_TRUE(bibAsked) << "the Bibliography Maker's question";
        EXPECT_TRUE(requests.empty()) << "called directly, not posted";
        break;
    }
    // Back to a clean state: only the opening screen (the tools the
    // commands opened close too).
    Main()->CloseDeskScreens();
    Main()->CloseAssignmentPalette();
    for (CDocTemplate* pTemplate :
         {app->m_pMediaTemplate, app->m_pWordProcessorTemplate, app->m_pAdjunctDocTemplate, app->m_pMailTemplate,
          app->m_pConferenceTemplate, app->m_pDictionaryTemplate, app->m_pBibTemplate}) {
      for (CDocument* pDoc : Documents(pTemplate)) pDoc->OnCloseDocument();
    }
    fx.RunApp();
  }

  // Hovering: nothing before 250 ms of the test clock, then the tip (or
  // none where the row has no tooltip).
  void CheckTooltip(CView* pView, const Spot& spot) {
    SCOPED_TRACE(testing::Message() << "tooltip at " << spot.point.x << "," << spot.point.y);
    fx.MouseMove(pView->m_hWnd, CPoint(80, 200));  // the left panel: no tool
    fx.AdvanceApp(600);
    ASSERT_FALSE(TooltipShows());
    fx.MouseMove(pView->m_hWnd, spot.point);
    fx.AdvanceApp(200);
    EXPECT_FALSE(TooltipShows()) << "shown before its delay";
    fx.AdvanceApp(60);
    EXPECT_EQ(TooltipShows(), spot.tooltip);
  }
};

// Logging in clears what saves cut short by a killed program left in the
// user's folder and the class tables' folder; the user's files stay.
TEST_F(ScreensTest, LoggingInRemovesWhatKilledSavesLeftBehind) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const std::string temporary = "net/USERS/STUDE002/ESSAY.PGF.~" + std::to_string(child);
  const std::string copy = "net/RECORDS/allusers.bak.kcopyAb12Cd";
  demo.MakeHostFolder("net/USERS/STUDE002");
  demo.WriteHostFile("net/USERS/STUDE002/ESSAY.PGF", "the essay");
  // A save on another machine may be under way: only what was left alone
  // for half a day goes.
  const std::string fresh = "net/USERS/STUDE002/NOTES.PGF.~" + std::to_string(child);
  demo.WriteHostFile(temporary, "half an essay");
  demo.WriteHostFile(copy, "half a roster");
  demo.WriteHostFile(fresh, "notes being saved");
  namespace fs = std::filesystem;
  for (const std::string& left : {temporary, copy})
    fs::last_write_time(demo.top() + "/" + left, fs::file_time_type::clock::now() - std::chrono::hours(13));
  StartAndLogIn(kStudent);
  EXPECT_FALSE(fs::exists(demo.top() + "/" + temporary));
  EXPECT_FALSE(fs::exists(demo.top() + "/" + copy));
  EXPECT_TRUE(fs::exists(demo.top() + "/" + fresh));
  EXPECT_TRUE(fs::exists(demo.top() + "/net/USERS/STUDE002/ESSAY.PGF"));
}

TEST_F(ScreensTest, EveryHotSpotOfTheOpeningScreenDoesItsRowsAction) {
  StartAndLogIn(kStudent);
  for (const Spot& spot : IntroSpots()) CheckClick(RUNTIME_CLASS(CIntroView), spot);
}

TEST_F(ScreensTest, EveryHotSpotOfTheDeskDoesItsRowsAction) {
  StartAndLogIn(kStudent);
  for (const Spot& spot : DeskSpots()) CheckClick(RUNTIME_CLASS(CDeskView), spot);
}

TEST_F(ScreensTest, TooltipsShowAfterTheirDelayOverEverySpotButTheSoundSpots) {
  StartAndLogIn(kStudent);
  auto* pIntro = static_cast<CIntroView*>(ActiveView());
  ASSERT_TRUE(pIntro->IsKindOf(RUNTIME_CLASS(CIntroView)));
  EXPECT_EQ(pIntro->m_tooltip.GetToolCount(), 11);
  for (const Spot& spot : IntroSpots()) {
    if (spot.effect != Effect::kNothing) CheckTooltip(pIntro, spot);
  }
  auto* pDesk = static_cast<CDeskView*>(OpenScreen(RUNTIME_CLASS(CDeskView)));
  ASSERT_TRUE(pDesk->IsKindOf(RUNTIME_CLASS(CDeskView)));
  EXPECT_EQ(pDesk->m_tooltip.GetToolCount(), 18);
  CString text;
  pDesk->m_tooltip.GetText(text, pDesk, 100050);
  EXPECT_STREQ(text, "Kestrane");
  pDesk->m_tooltip.GetText(text, pDesk, 100067);
  EXPECT_STREQ(text, "Writing Assignments");
  for (const Spot& spot : DeskSpots()) {
    if (spot.effect != Effect::kNothing) CheckTooltip(pDesk, spot);
  }
}

TEST_F(ScreensTest, AReleaseActsWhereItHappensAndAPressOutsideDoesNothing) {
  StartAndLogIn(kStudent);
  CView* pIntro = ActiveView();
  // Pressed on the media shelf, released on the message box: messages.
  App()->m_requests.clear();
  fx.MouseDown(pIntro->m_hWnd, CPoint(450, 100));
  fx.MouseUp(pIntro->m_hWnd, CPoint(580, 80));
  EXPECT_EQ(App()->m_requests, std::vector<UINT>{ID_MESSAGES});
  Main()->CloseAssignmentPalette();
  fx.RunApp();

  // Pressed on the hint bar, released on the media shelf: nothing.
  pIntro = OpenScreen(RUNTIME_CLASS(CIntroView));
  App()->m_requests.clear();
  fx.MouseDown(Main()->m_wndStatusBar.m_hWnd, CPoint(20, 10));
  fx.MouseUp(pIntro->m_hWnd, CPoint(450, 100));
  EXPECT_TRUE(App()->m_requests.empty());
  EXPECT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
}

TEST_F(ScreensTest, ANewStudentWalksFromTheRoomToTheDeskAndThePicker) {
  StartAndLogIn(kStudent);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
  fx.SavePicture(Main()->m_hWnd, "shell/opening-screen.png");
  auto button = [&](UINT nID) {
    CWnd* pButton = ActiveView()->GetDlgItem(nID);
    EXPECT_NE(pButton, nullptr) << nID;
    return pButton != nullptr ? pButton->m_hWnd : nullptr;
  };
  auto press = [&](UINT nID) {
    HWND h = button(nID);
    ASSERT_NE(h, nullptr);
    fx.AdvanceApp(1000);
    fx.Click(h, CPoint(10, 10));
  };
  // Opening screen: Go to Assignments.
  press(IDC_GO_ASSIGNMENTS);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CPickAss)));
  // Picker: Previous goes to the desk.
  press(IDC_PICK_PREVIOUS);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CDeskView)));
  // Desk: Previous to the room, Next back to the desk.
  press(IDC_DESK_PREVIOUS);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
  press(IDC_INTRO_NEXT);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CDeskView)));
  EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 1u);
  // The desk with a tooltip over the thesaurus.
  fx.MouseMove(ActiveView()->m_hWnd, CPoint(440, 25));
  fx.AdvanceApp(300);
  ASSERT_TRUE(TooltipShows());
  DrawTooltipIntoMainWindow();
  fx.SavePicture(Main()->m_hWnd, "shell/desk-tooltip.png");
  // Help: the help file's contents.
  press(IDC_SCREEN_HELP);
  ASSERT_FALSE(HelpRecorderRequests().empty());
  EXPECT_EQ(HelpRecorderRequests().back().file, "C:\\HELP\\HELP.HLP");
  EXPECT_EQ(HelpRecorderRequests().back().command, static_cast<UINT>(HELP_CONTENTS));
  // Desk: Next to the picker.
  press(IDC_DESK_NEXT);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CPickAss)));
  fx.SavePicture(Main()->m_hWnd, "shell/picker.png");

  // The picker with Autobiographical Incident pressed, then chosen.
  HWND hAutobio = button(IDC_PICK_AUTOBIOGRAPHY);
  fx.MouseDown(hAutobio, CPoint(20, 10));
  fx.SavePicture(Main()->m_hWnd, "shell/picker-pressed.png");
  fx.MouseUp(hAutobio, CPoint(20, 10));
  EXPECT_EQ(app->m_nCurrentAssignment, 3);
  EXPECT_EQ(Documents(app->m_pAssignmentTemplate).size(), 1u);
  EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 0u) << "the picker closed";
}

TEST_F(ScreensTest, EachAssignmentButtonMakesItsAssignmentCurrentWithOneNavigator) {
  StartAndLogIn(kStudent);
  const struct {
    UINT nID;
    int assignment;
  } buttons[] = {{IDC_PICK_FIRST_BIOGRAPHY, 1}, {IDC_PICK_OBSERVATION, 2},     {IDC_PICK_AUTOBIOGRAPHY, 3},
                 {IDC_PICK_STORY, 4},           {IDC_PICK_CAUSE_EFFECT, 5},    {IDC_PICK_REPORT, 6},
                 {IDC_PICK_EVALUATION, 7},      {IDC_PICK_PROBLEM_SOLUTION, 8}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.assignment);
    // Writing Assignments hides the windows, then shows the picker.
    // The navigator before is told apart by a title of its own: a new one
    // may be made at the freed one's address.
    CDocument* pOldNavigator =
        Documents(app->m_pAssignmentTemplate).empty() ? nullptr : Documents(app->m_pAssignmentTemplate)[0];
    if (pOldNavigator != nullptr) pOldNavigator->SetTitle("the navigator before");
    Main()->HideAllChildren();
    CView* pPicker = OpenScreen(RUNTIME_CLASS(CPickAss));
    ASSERT_TRUE(pPicker->IsKindOf(RUNTIME_CLASS(CPickAss)));
    fx.AdvanceApp(1000);
    fx.Click(pPicker->GetDlgItem(b.nID)->m_hWnd, CPoint(30, 10));
    EXPECT_EQ(app->m_nCurrentAssignment, b.assignment);
    const std::vector<CDocument*> navigators = Documents(app->m_pAssignmentTemplate);
    ASSERT_EQ(navigators.size(), 1u);
    EXPECT_STRNE(navigators[0]->GetTitle(), "the navigator before") << "a new navigator for a new assignment";
    CFrameWnd* pNavigatorFrame = Main()->FindAssignmentPalette();
    ASSERT_NE(pNavigatorFrame, nullptr);
    EXPECT_TRUE(pNavigatorFrame->IsWindowVisible());

    // The same assignment again keeps that navigator and shows what was hidden.
    Main()->HideAllChildren();
    pPicker = OpenScreen(RUNTIME_CLASS(CPickAss));
    fx.AdvanceApp(1000);
    fx.Click(pPicker->GetDlgItem(b.nID)->m_hWnd, CPoint(30, 10));
    EXPECT_EQ(app->m_nCurrentAssignment, b.assignment);
    ASSERT_EQ(Documents(app->m_pAssignmentTemplate).size(), 1u);
    EXPECT_EQ(Documents(app->m_pAssignmentTemplate)[0], navigators[0]);
    EXPECT_TRUE(pNavigatorFrame->IsWindowVisible()) << "hidden windows show again";
    EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 0u) << "the picker closed";
  }
}

TEST_F(ScreensTest, ThePickerKeepsTheAssignmentWhenTheOldNavigatorStaysOpen) {
  StartAndLogIn(kStudent);
  CView* pPicker = OpenScreen(RUNTIME_CLASS(CPickAss));
  fx.Click(pPicker->GetDlgItem(IDC_PICK_FIRST_BIOGRAPHY)->m_hWnd, CPoint(30, 10));
  ASSERT_EQ(app->m_nCurrentAssignment, 1);
  CDocument* pNavigator = Documents(app->m_pAssignmentTemplate)[0];
  // The typed draft cannot be written (a folder is where its file goes) and
  // the student keeps its window open, so the navigator stays.
  ASSERT_NE(g_pWriteAss, nullptr);
  g_pWriteAss->SendMessage(WM_COMMAND, ID_STAGE_WORD_PROCESSOR, 0);
  fx.RunApp();
  ASSERT_EQ(Documents(app->m_pLessonPageTemplate).size(), 1u);
  ASSERT_STREQ(Documents(app->m_pLessonPageTemplate)[0]->GetPathName(), "N:\\USERS\\STUDE002\\FIRSTBIO\\1DRAFT.PGF");
  ActiveView()->SetFocus();
  fx.TypeText("A draft");
  demo.MakeHostFolder("net/USERS/STUDE002/FIRSTBIO/1DRAFT.PGF/in-the-way");
  Main()->HideAllChildren();
  const size_t nBoxes = fx.ShownBoxes().size();
  fx.AnswerMessageBoxes({IDNO});
  pPicker = OpenScreen(RUNTIME_CLASS(CPickAss));
  fx.AdvanceApp(1000);
  fx.Click(pPicker->GetDlgItem(IDC_PICK_PROBLEM_SOLUTION)->m_hWnd, CPoint(30, 10));
  ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text.rfind("Can not save your current work", 0), 0u);
  EXPECT_EQ(Documents(app->m_pLessonPageTemplate).size(), 1u) << "the draft stays open";
  EXPECT_EQ(app->m_nCurrentAssignment, 1) << "the assignment stays";
  ASSERT_EQ(Documents(app->m_pAssignmentTemplate).size(), 1u);
  EXPECT_EQ(Documents(app->m_pAssignmentTemplate)[0], pNavigator);
  EXPECT_TRUE(Main()->FindAssignmentPalette()->IsWindowVisible()) << "the hidden windows show again";
  EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 0u) << "the picker closed";
  // The draft can be written again, so the program can close.
  std::filesystem::remove_all(demo.top() + "/net/USERS/STUDE002/FIRSTBIO/1DRAFT.PGF");
}

TEST_F(ScreensTest, TheDemoHelpFileOpensAtItsContents) {
  // The help file the demo installs, in the test's program folder.
  const char* source = std::getenv("KESTRANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/content/program/HELP/HELP.HLP", std::ios::binary);
  ASSERT_TRUE(in.good());
  demo.WriteHostFile("prog/HELP/HELP.HLP", std::string(std::istreambuf_iterator<char>(in), {}));
  StartAndLogIn(kStudent);
  for (UINT nScreen : {0u, 1u, 2u}) {
    CRuntimeClass* screens[] = {RUNTIME_CLASS(CIntroView), RUNTIME_CLASS(CDeskView), RUNTIME_CLASS(CPickAss)};
    CView* pView = OpenScreen(screens[nScreen]);
    fx.AdvanceApp(1000);
    fx.Click(pView->GetDlgItem(IDC_SCREEN_HELP)->m_hWnd, CPoint(10, 10));
    ASSERT_FALSE(HelpRecorderRequests().empty());
    EXPECT_TRUE(HelpRecorderRequests().back().result) << "the viewer takes the file";
    EXPECT_EQ(HelpRecorderRequests().back().topic, "contents");
  }
  // Each assignment's page by its context number (assignment 4: IDH_STORY).
  app->WinHelp(IDH_STORY, HELP_CONTEXT);
  EXPECT_EQ(HelpRecorderRequests().back().topic, "assignment-4");
  app->WinHelp(IDH_AUTOBIOGRAPHY, HELP_CONTEXT);
  EXPECT_EQ(HelpRecorderRequests().back().topic, "assignment-3");
  HelpViewerPressContents();
  for (const char* link : {"opening-screen", "desk", "picker", "login", "buttons", "assignment-8"}) {
    HelpViewerFollowLink(link);
    EXPECT_EQ(HelpViewerGetState().topic, link);
  }
}

TEST_F(ScreensTest, TheHintsAreThoseOfTheActiveScreen) {
  StartAndLogIn(kStudent);
  const struct {
    CRuntimeClass* pScreen;
    UINT nHint;
  } cases[] = {{RUNTIME_CLASS(CIntroView), IDS_HINT_INTRO},
               {RUNTIME_CLASS(CDeskView), IDS_HINT_DESK},
               {RUNTIME_CLASS(CPickAss), IDS_HINT_PICKER}};
  for (const auto& c : cases) {
    CView* pView = OpenScreen(c.pScreen);
    CString hint, expected;
    pView->SendMessage(WM_GET_STATUS_HINT, 0, reinterpret_cast<LPARAM>(&hint));
    AfxLoadString(c.nHint, expected);
    EXPECT_STREQ(hint, expected);
    EXPECT_EQ(pView->SendMessage(WM_GET_STATUS_HINT, 0, 0), 0) << "no string: nothing filled";
  }
}

}  // namespace
