// Every stage of every assignment as a student meets it on the demo
// course: the student logged in, the assignment opened in the navigator,
// each of the 18 stages chosen from its group button's menu, and the steps
// inside a stage taken with Next. On the way every answer of every Try It
// Out question is given, every example statement chosen, every question
// of Developing a Topic and Peer Editing answered, every guideline shown,
// the media center's items opened (the eight walks share them out, so each
// item is opened once in all), and every movie must open with a length.
//
// The walk fails on any message box, any modal window it did not expect,
// any stage window that closes by itself, any visible read-only lesson
// pane left empty, any sound or movie the program could not open and any
// text on the screen that is cut or overlaps other text (the opening
// screen, the desk, the picker, every stage as its picture is taken and
// every feedback window with its answer). A picture of every stage is saved
// as all-stages/<folder>-<stage>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lessons/Audview.h"
#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLine.h"
#include "lessons/PaneStyles.h"
#include "lessons/Organiser.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/Reflect.h"
#include "lessons/TryDoc.h"
#include "lessons/TryScript.h"
#include "lessons/TryView.h"
#include "lessons/VidView.h"
#include "lessons/tests/LessonTestSupport.h"
#include "media/MCBigPict.h"
#include "media/MedRPict.h"
#include "media/MedSplit.h"
#include "media/MediaItemButton.h"
#include "media/MediaLeft.h"
#include "media/MediaPanes.h"
#include "media/MediaRight.h"
#include "platform/testing/Scripting.h"
#include "platform/testing/TextFit.h"
#include "platform/win32/media/recorder.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/DeskView.h"
#include "app/IntroView.h"
#include "app/PickAss.h"
#include "app/WriteAss.h"
#include "textengine/textcontrol.h"

// The movie decoder's threads outlive the test; the leak checker cannot
// stop them cleanly, so it is off for this program (address checks stay).
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

// The group buttons of the navigator, in group order.
constexpr int kGroupButtons[6] = {IDC_NAV_INTRODUCTION, IDC_NAV_PREWRITING,   IDC_NAV_DRAFTING,
                                  IDC_NAV_REVISING,     IDC_NAV_PROOFREADING, IDC_NAV_PUBLISHING};
constexpr int kFeedbackDialog = IDD_FEEDBACK;

// The stages whose steps Next takes one by one.
bool IsStepped(int nStage) { return nStage == 3 || nStage == 7 || nStage == 12 || nStage == 13 || nStage == 16; }

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class AllStagesWalkTest : public LessonTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    LessonTest::SetUp();
    MediaSetHostSoundOutput(false);
  }
  void TearDown() override {
    LessonTest::TearDown();
    MediaResetForTests();
    g_nStageGroup = 0;
    g_nStage = 0;
  }

  // The built course on the installation's CD: the lessons copied, the
  // media folder linked; the student's assignment folders and the class's
  // turn-in folder as the administrator's tools make them.
  void InstallCourse() {
    const fs::path resource = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE";
    InstallDemoLessons();
    // The rest of the CD as built (the media center's folder and the
    // others), where the installation has not its own already.
    const fs::path built = fs::path(KESTRANE_LESSON_CONTENT).parent_path();
    for (const auto& entry : fs::directory_iterator(built))
      if (!fs::exists(resource / entry.path().filename()))
        fs::create_directory_symlink(entry.path(), resource / entry.path().filename());
    for (const AssignmentRow& row : ASSIGNMENT_TABLE) {
      std::string folder = row.pszFolder;
      folder.pop_back();  // the trailing backslash
      demo.MakeHostFolder("net/USERS/STUDE002/" + folder);
    }
    demo.MakeHostFolder("net/CLASSES/ENG101/DOCS/STUDE002");
  }

  // The student logs in and goes from the opening screen to the desk, to
  // the assignments and to the assignment's button.
  void OpenFromThePicker(int nAssignment) {
    static const int kPickerButtons[8] = {IDC_PICK_FIRST_BIOGRAPHY, IDC_PICK_OBSERVATION,     IDC_PICK_AUTOBIOGRAPHY,
                                          IDC_PICK_STORY,           IDC_PICK_CAUSE_EFFECT,    IDC_PICK_REPORT,
                                          IDC_PICK_EVALUATION,      IDC_PICK_PROBLEM_SOLUTION};
    StartAndLogIn(kStudent);
    ASSERT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
    fx.AdvanceApp(1000);
    ExpectTextFits("the opening screen");
    fx.Click(ActiveView()->GetDlgItem(ID_NAV_DESK)->m_hWnd, CPoint(10, 10));
    ASSERT_TRUE(Shows(RUNTIME_CLASS(CDeskView)));
    fx.AdvanceApp(1000);
    ExpectTextFits("the desk");
    fx.Click(ActiveView()->m_hWnd, CPoint(360, 350));
    ASSERT_TRUE(Shows(RUNTIME_CLASS(CPickAss)));
    fx.AdvanceApp(1000);
    ExpectTextFits("the assignments");
    fx.Click(ActiveView()->GetDlgItem(kPickerButtons[nAssignment - 1])->m_hWnd, CPoint(30, 10));
    fx.RunApp();
  }

  // ---- What the walk watches ----

  // No text on the screen is cut or overlaps other text. A media item's
  // caption is drawn on one line from under its picture and may run to its
  // button's edge, where the button ends it: such a cut is as designed.
  static void ExpectTextFits(const std::string& where) {
    std::set<std::string> itemCuts;
    ::EnumWindows(
        [](HWND top, LPARAM lParam) -> BOOL {
          ::EnumChildWindows(
              top,
              [](HWND child, LPARAM lParamSet) -> BOOL {
                if (auto* pItem = dynamic_cast<CMediaItemButton*>(CWnd::FromHandlePermanent(child)))
                  reinterpret_cast<std::set<std::string>*>(lParamSet)->insert(
                      "cut \"" + std::string(pItem->m_strCaption) + "\"");
                return TRUE;
              },
              lParam);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&itemCuts));
    for (const std::string& fault : kestrane_testing::TextThatDoesNotFit()) {
      const size_t at = fault.rfind("cut \"");
      if (fault.find("Button ") != std::string::npos && at != std::string::npos && itemCuts.count(fault.substr(at)) != 0)
        continue;
      ADD_FAILURE() << where << ": " << fault;
    }
  }

  // Message boxes and modal windows nobody expected since the last look.
  void ExpectNothingSaid(const std::string& where) {
    const auto& shown = fx.ShownBoxes();
    for (; m_nBoxesSeen < shown.size(); ++m_nBoxesSeen)
      ADD_FAILURE() << where << ": message box \"" << shown[m_nBoxesSeen].text << "\"";
  }
  static void ExpectNoSurprise(const Scripting& scripting, const std::string& where) {
    for (const std::string& what : scripting.unexpected()) ADD_FAILURE() << where << ": unexpected " << what;
  }
  // Every movie the program opened since the recorder was last read opened
  // and has a length; every sound asked for was found.
  void ExpectMediaFound(const std::string& where) {
    const MediaRecording& rec = MediaRecorderGet();
    for (; m_nCommandsSeen < rec.commands.size(); ++m_nCommandsSeen) {
      const MciRecord& r = rec.commands[m_nCommandsSeen];
      if (r.command.rfind("open ", 0) == 0 && r.command.find(".MOV") != std::string::npos) {
        EXPECT_EQ(r.error, 0u) << where << ": " << r.command;
        const size_t end = r.command.find(".MOV");
        const size_t start = r.command.find_last_of("\\", end);
        m_movies.insert(r.command.substr(start + 1, end + 4 - start - 1));
      }
      if (r.command.find(" length") != std::string::npos && r.command.rfind("status ", 0) == 0) {
        EXPECT_EQ(r.error, 0u) << where << ": " << r.command;
        EXPECT_GT(std::atoi(r.answer.c_str()), 0) << where << ": " << r.command << " answered " << r.answer;
      }
    }
    for (; m_nSoundsSeen < rec.sounds.size(); ++m_nSoundsSeen) {
      const SoundRecord& s = rec.sounds[m_nSoundsSeen];
      if (s.name.empty()) continue;
      EXPECT_TRUE(s.result) << where << ": sound " << s.name;
      m_sounds.insert(s.name.substr(s.name.find_last_of('\\') + 1));
    }
  }
  // Every visible read-only lesson pane of a window shows text.
  static void ExpectPanesFilled(CWnd* pTop, const std::string& where) {
    if (pTop == nullptr) return;
    std::vector<HWND> stack = {pTop->m_hWnd};
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      for (HWND c = ::GetWindow(h, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(c)) continue;
        stack.push_back(c);
        auto* pPane = dynamic_cast<CTextPane*>(CWnd::FromHandlePermanent(c));
        if (pPane == nullptr || !pPane->m_bReadOnly) continue;
        EXPECT_GT(EngineText(*pPane).size(), 0u) << where << ": an empty pane, id " << ::GetDlgCtrlID(c);
      }
    }
  }

  // ---- The student's input ----

  void Picture(const std::string& name) {
    fx.RunApp();
    fx.SavePicture(Main()->GetSafeHwnd(), "lessons-pictures/all-stages/" + m_strName + "-" + name + ".png");
    ExpectTextFits(name);
  }
  // The stage from its group button's menu, as a student chooses it; Peer
  // Editing's dialog answered Continue.
  void ChooseStage(int nStage) {
    Scripting scripting(fx);
    scripting.AnswerPopupMenu(ID_STAGE_HELLO + nStage - 1, 60);
    if (nStage == 13 && g_pWriteAss->FindStageFrame(13) == nullptr) {
      Scripting::Dialog dialog;
      dialog.templateId = IDD_PEER_EDIT_START;
      dialog.button = kPeerEditContinue;
      scripting.ExpectDialog(dialog);
    }
    fx.AdvanceApp(1000);
    CWnd* pButton = g_pWriteAss->GetDlgItem(kGroupButtons[STAGE_TABLE[nStage - 1].nGroup - 1]);
    fx.Click(pButton->m_hWnd, CPoint(20, 8));
    fx.AdvanceApp(200);
    ExpectNoSurprise(scripting, "stage " + std::to_string(nStage));
    EXPECT_EQ(scripting.popupMenus().size(), 1u) << "the group's menu dropped, stage " << nStage;
  }
  void PressNext() {
    fx.AdvanceApp(500);
    fx.Click(g_pWriteAss->GetDlgItem(ID_ASSIGNMENT_NEXT)->m_hWnd, CPoint(8, 8));
    fx.RunApp();
  }
  void ClickCentre(CWnd* pWnd) {
    CRect rc;
    pWnd->GetClientRect(&rc);
    fx.AdvanceApp(600);
    fx.Click(pWnd->m_hWnd, rc.CenterPoint());
    fx.RunApp();
  }
  // Gives a Try It Out answer (a button, or a click in the passage with the
  // caret in the answer's sentence); the feedback window's verdict.
  std::string Answer(CTryView* pView, int nAnswer, int nPassageOffset) {
    Scripting scripting(fx);
    std::string verdict;
    std::string explanation;
    Scripting::Dialog dialog;
    dialog.templateId = kFeedbackDialog;
    dialog.steps.push_back([&](HWND dlg) {
      char text[512] = {};
      ::GetDlgItemTextA(dlg, IDOK, text, sizeof text);
      verdict = text;
      ::GetDlgItemTextA(dlg, IDC_FEEDBACK_TEXT, text, sizeof text);
      explanation = text;
      ExpectTextFits("answer " + std::to_string(nAnswer));
    });
    scripting.ExpectDialog(dialog);
    if (nPassageOffset >= 0) {
      SelectionPair sel{nPassageOffset, nPassageOffset};
      pView->m_paneSecond.SendMessage(RTM_SET_SELECTION, 0, reinterpret_cast<LPARAM>(&sel));
      const CPoint pt = pView->m_rcSecondPane.CenterPoint();
      pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
      fx.RunApp();
    } else {
      ClickCentre(&pView->m_abtnAnswer[nAnswer - 1]);
    }
    ExpectNoSurprise(scripting, "answer " + std::to_string(nAnswer));
    EXPECT_FALSE(explanation.empty()) << "answer " << nAnswer;
    return verdict;
  }

  // ---- The stages ----

  void WalkTryItOut(int nAssignment) {
    for (int step = 1; step <= TryStepCount(nAssignment); ++step) {
      SCOPED_TRACE("Try It Out step " + std::to_string(step));
      if (step > 1) PressNext();
      ASSERT_EQ(g_nStage, 3);
      auto* pDoc = DYNAMIC_DOWNCAST(CTryDoc, ActiveView()->GetDocument());
      ASSERT_NE(pDoc, nullptr);
      ASSERT_EQ(pDoc->m_nStep, step);
      const TryStepScript* s = TryStep(nAssignment, step);
      fx.AdvanceApp(300);
      if (auto* pVid = DYNAMIC_DOWNCAST(CVidView, ActiveView())) { EXPECT_GT(pVid->m_nMovieLength, 0); }
      if (s->view == kTryQuestion && s->nAnswers > 0) {
        auto* pView = DYNAMIC_DOWNCAST(CTryView, ActiveView());
        ASSERT_NE(pView, nullptr);
        const std::string key = s->pszKey;
        // Every answer in turn: the keyed ones are right, the others wrong,
        // each with its explanation and its sound.
        static const int kRangeStarts[2][4] = {{0, 30, 93, 176}, {0, 95, 221, 290}};
        for (int a = 1; a <= s->nAnswers; ++a) {
          // The story's answers are sentences of its passage.
          const int nOffset = nAssignment == 4 ? kRangeStarts[step - 1][a - 1] + 5 : -1;
          const bool bRight = key.find(static_cast<char>('0' + a)) != std::string::npos;
          EXPECT_EQ(Answer(pView, a, nOffset), bRight ? "Right!" : "Try Again") << "answer " << a;
        }
      } else if (s->view == kTryQuestion) {
        // Notes in the reply box.
        auto* pView = DYNAMIC_DOWNCAST(CTryView, ActiveView());
        ASSERT_NE(pView, nullptr);
        if (pView->m_editReply.GetSafeHwnd() != nullptr && pView->m_editReply.IsWindowVisible()) {
          pView->m_editReply.SetFocus();
          fx.TypeText("Problem: litter by the bike racks.");
        }
      }
      ExpectMediaFound("Try It Out step " + std::to_string(step));
      ExpectPanesFilled(ActiveChild(), "Try It Out step " + std::to_string(step));
      Picture("03-step" + std::to_string(step));
    }
  }

  void WalkExample() {
    auto* pView = DYNAMIC_DOWNCAST(CExampleView, ActiveView());
    ASSERT_NE(pView, nullptr);
    EXPECT_GT(pView->m_nStatements, 0);
    std::set<std::string> notes;
    for (int k = 1; k <= pView->m_nStatements; ++k) {
      SCOPED_TRACE("statement " + std::to_string(k));
      ClickCentre(&pView->m_abtnStatement[k - 1]);
      EXPECT_EQ(pView->CheckedStatement(), k);
      EXPECT_GT(static_cast<int>(EngineText(pView->m_paneExcerpt).size()), 0);
      const std::string note(EngineText(pView->m_paneNote));
      EXPECT_FALSE(note.empty());
      notes.insert(note);
      if (k == 1) Picture("04-statement1");
    }
    EXPECT_EQ(notes.size(), static_cast<size_t>(pView->m_nStatements)) << "a note of its own for each statement";
  }

  // The media center: the kinds in turn, this walk's share of every kind's
  // items opened (item i belongs to walk i mod 8).
  void WalkMediaCenter(int nAssignment) {
    auto* pFrame = dynamic_cast<CMedSplit*>(ActiveChild());
    ASSERT_NE(pFrame, nullptr);
    // The student's topic notes first.
    {
      auto* pLeft = dynamic_cast<CMediaLeft*>(pFrame->m_wndColumns.GetPane(0, 0));
      ASSERT_NE(pLeft, nullptr);
      CWnd* pNotes = pLeft->GetDlgItem(IDC_MEDIA_NOTES);
      ASSERT_NE(pNotes, nullptr);
      fx.Click(pNotes->m_hWnd, POINT{20, 10});
      fx.TypeText("A topic worth writing about");
    }
    auto mine = [&](int i) { return i % 8 == nAssignment - 1; };
    auto kind = [&](int nKind) {
      auto* pLeft = dynamic_cast<CMediaLeft*>(pFrame->m_wndColumns.GetPane(0, 0));
      ASSERT_NE(pLeft, nullptr);
      fx.AdvanceApp(600);
      fx.Click(pLeft->GetDlgItem(IDC_MEDIA_FIRST_KIND + nKind)->m_hWnd, POINT{8, 8});
      fx.RunApp();
    };
    auto open = [&](UINT nID) {
      CWnd* pPane = pFrame->GetContentPane();
      ASSERT_NE(pPane, nullptr);
      CWnd* pItem = pPane->GetDlgItem(static_cast<int>(nID));
      ASSERT_NE(pItem, nullptr) << nID;
      if (auto* pRight = dynamic_cast<CMediaRight*>(pPane)) {
        CRect rc, client;
        pItem->GetWindowRect(&rc);
        pRight->ScreenToClient(&rc);
        pRight->GetClientRect(&client);
        if (rc.top < 0 || rc.bottom > client.bottom) pRight->ScrollToY(pRight->GetScrollY() + rc.top - 6);
        fx.RunApp();
      }
      fx.AdvanceApp(600);  // past the double-click time since the last click
      fx.DoubleClick(pItem->m_hWnd, POINT{20, 20});
      fx.AdvanceApp(100);
    };
    // Pictures (the pane the media center opens with).
    auto* pPictures = dynamic_cast<CMedRPict*>(pFrame->GetContentPane());
    ASSERT_NE(pPictures, nullptr);
    for (int i = 0; i < kMediaPictures; ++i) {
      if (!mine(i)) continue;
      open(MEDIA_PICTURE_TABLE[i].nID);
      CMCBigPict* pBig = pPictures->GetOpenPicture();
      EXPECT_NE(pBig, nullptr) << "picture " << MEDIA_PICTURE_TABLE[i].pszStem;
      if (pBig != nullptr && m_nPictures++ == 0) Picture("06-picture");
    }
    // The picture window stays open from one picture to the next, as a
    // student leaves it; closed at the end.
    if (CMCBigPict* pBig = pPictures->GetOpenPicture()) pBig->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
    ExpectMediaFound("media pictures");
    kind(MEDIA_INTERVIEWS);
    for (int i = 0; i < kMediaInterviews; ++i) {
      if (!mine(i)) continue;
      const size_t before = m_movies.size();
      open(MEDIA_INTERVIEW_TABLE[i].nID);
      ExpectMediaFound("interview " + std::to_string(i + 1));
      EXPECT_GT(m_movies.size(), before) << "interview " << i + 1 << " opened a movie";
      Picture("06-interview");
    }
    kind(MEDIA_EXAMPLES);
    for (int i = 0; i < kMediaExamples; ++i) {
      if (!mine(i)) continue;
      open(MEDIA_EXAMPLE_TABLE[i].nID);
      auto* pForm = dynamic_cast<CMCExamForm*>(ActiveView());
      ASSERT_NE(pForm, nullptr) << "example " << i + 1;
      for (int k = 1; k <= pForm->m_nStatements; ++k) ClickCentre(&pForm->m_abtnStatement[k - 1]);
      ExpectPanesFilled(ActiveChild(), "media example " + std::to_string(i + 1));
      Picture("06-example");
      ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      fx.RunApp();
    }
    kind(MEDIA_SOUNDS);
    for (int i = 0; i < kMediaSounds; ++i) {
      if (!mine(i)) continue;
      const size_t before = MediaRecorderGet().sounds.size();
      open(MEDIA_SOUND_TABLE[i].nID);
      EXPECT_GT(MediaRecorderGet().sounds.size(), before) << "sound " << MEDIA_SOUND_TABLE[i].pszWave;
      ExpectMediaFound("sound " + std::to_string(i + 1));
    }
    Picture("06-sounds");
    kind(MEDIA_PICTURES);
  }

  // Developing a Topic and Peer Editing: a reply to every question, Next
  // from one to the next; Next after the last goes on to the next stage.
  void WalkQuestions(int nStage) {
    auto* pView = DYNAMIC_DOWNCAST(CPromptView, ActiveView());
    ASSERT_NE(pView, nullptr);
    const int nQuestions = pView->GetDocument()->m_nQuestionCount;
    EXPECT_GT(nQuestions, 0);
    std::set<std::string> questions;
    for (int q = 1; q <= nQuestions && g_nStage == nStage; ++q) {
      pView = DYNAMIC_DOWNCAST(CPromptView, ActiveView());
      ASSERT_NE(pView, nullptr) << "question " << q;
      questions.insert(std::string(pView->m_strQuestionLine));
      pView->m_editReply.SetFocus();
      fx.TypeText("Reply " + std::to_string(q));
      fx.RunApp();
      if (q == 1) Picture(Two(nStage) + "-question1");
      if (q < nQuestions) PressNext();
    }
    EXPECT_EQ(questions.size(), static_cast<size_t>(nQuestions)) << "each question shown once";
  }

  void WalkGuidelines(int nStage) {
    auto* pDoc = DYNAMIC_DOWNCAST(CGuidDoc, ActiveView()->GetDocument());
    ASSERT_NE(pDoc, nullptr);
    const int nCount = pDoc->m_nGuidelineCount;
    EXPECT_GT(nCount, 0);
    std::set<int> shown;
    for (int g = 1; g <= nCount; ++g) {
      if (g > 1) PressNext();
      ASSERT_EQ(g_nStage, nStage) << "guideline " << g;
      shown.insert(pDoc->m_nCurrentGuideline);
      ExpectPanesFilled(ActiveChild(), "guideline " + std::to_string(g));
    }
    EXPECT_EQ(static_cast<int>(shown.size()), nCount) << "Next shows each guideline";
  }

  std::string m_strName;
  size_t m_nBoxesSeen = 0;
  size_t m_nCommandsSeen = 0;
  size_t m_nSoundsSeen = 0;
  int m_nPictures = 0;
  std::set<std::string> m_movies;
  std::set<std::string> m_sounds;
};

TEST_P(AllStagesWalkTest, EveryStageOpensWithItsContentFromTheNavigator) {
  const int nAssignment = GetParam();
  InstallCourse();
  MediaRecorderClear();
  OpenFromThePicker(nAssignment);
  ASSERT_NE(g_pWriteAss, nullptr);
  ASSERT_EQ(app->m_nCurrentAssignment, nAssignment);
  m_strName = Lower(std::string(g_strAssignmentFolder.Left(g_strAssignmentFolder.GetLength() - 1)));
  const std::string prefix(g_strAssignmentPrefix);

  for (int nStage = 1; nStage <= 18; ++nStage) {
    const std::string where = "stage " + std::to_string(nStage);
    SCOPED_TRACE(where);
    if (g_nStage != nStage || g_pWriteAss->FindStageFrame(nStage) == nullptr) ChooseStage(nStage);
    ASSERT_NE(g_pWriteAss, nullptr);
    ASSERT_EQ(g_nStage, nStage);
    CMDIChildWnd* pFrame = g_pWriteAss->FindStageFrame(nStage);
    ASSERT_NE(pFrame, nullptr) << "the stage's window is open";
    // The stage before is closed with its close box: one stage at a time.
    std::vector<HWND> older;
    for (CMDIChildWnd* pOld : g_pWriteAss->m_listStageFrames)
      if (CWriteAss::GetStageOfFrame(pOld) != nStage) older.push_back(pOld->m_hWnd);
    for (HWND h : older)
      if (::IsWindow(h)) ::SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
    ExpectNothingSaid(where + " closing the stage before");
    ASSERT_EQ(g_nStage, nStage);
    HWND hFrame = pFrame->m_hWnd;
    CView* pView = ActiveView();
    ASSERT_NE(pView, nullptr);
    {
      CString title;
      pFrame->GetWindowText(title);
      EXPECT_FALSE(title.IsEmpty());
    }
    fx.AdvanceApp(300);
    if (auto* pVid = DYNAMIC_DOWNCAST(CVidView, pView)) { EXPECT_GT(pVid->m_nMovieLength, 0) << static_cast<LPCTSTR>(pVid->m_strMovieFile); }

    switch (nStage) {
      case 2:
      case 11: {
        // A click beside the guide's movie stops it and shows its pages.
        auto* pGuide = DYNAMIC_DOWNCAST(CGuidVid, pView);
        ASSERT_NE(pGuide, nullptr);
        CRect rc;
        pGuide->GetClientRect(&rc);
        fx.Click(pGuide->m_hWnd, CPoint(rc.right - 5, rc.bottom - 5));
        fx.RunApp();
        EXPECT_TRUE(pGuide->m_bTextShown);
        break;
      }
      case 3:
        WalkTryItOut(nAssignment);
        break;
      case 4:
        WalkExample();
        break;
      case 6:
        WalkMediaCenter(nAssignment);
        break;
      case 7:
      case 13:
        WalkQuestions(nStage);
        break;
      case 8: {
        auto* pSplit = dynamic_cast<COrgSplit*>(pFrame);
        ASSERT_NE(pSplit, nullptr);
        auto* pForm = dynamic_cast<COrgEd*>(pSplit->m_wndSplitter.GetPane(1, 0));
        ASSERT_NE(pForm, nullptr);
        EXPECT_FALSE(pForm->m_bFileUnreadable);
        break;
      }
      case 9:
        ExpectMediaFound(where);
        EXPECT_NE(m_sounds.count(prefix + "DG.WAV"), 0u) << "the drafting guide speaks";
        break;
      case 10:
        pView->SetFocus();
        fx.TypeText("My draft begins here.");
        fx.RunApp();
        break;
      case 18: {
        auto* pReflect = DYNAMIC_DOWNCAST(CReflect, pView);
        ASSERT_NE(pReflect, nullptr);
        pReflect->m_editReflection.SetFocus();
        fx.TypeText("I am proudest of my ending.");
        fx.RunApp();
        break;
      }
      case 12:
      case 16:
        WalkGuidelines(nStage);
        break;
      default:
        break;
    }
    ExpectMediaFound(where);
    ExpectNothingSaid(where);
    // Still open after its work and a moment's wait (a screen that closes
    // itself is gone by now). A stepped stage may show its last step in a
    // window of its own.
    if (IsStepped(nStage) && g_pWriteAss->FindStageFrame(nStage) != nullptr)
      hFrame = g_pWriteAss->FindStageFrame(nStage)->m_hWnd;
    fx.AdvanceApp(300);
    EXPECT_TRUE(::IsWindow(hFrame) && g_pWriteAss->FindStageFrame(nStage) != nullptr) << "the window closed itself";
    if (::IsWindow(hFrame)) ExpectPanesFilled(CWnd::FromHandle(hFrame), where);
    Picture(Two(nStage));
    // From the last step of a stepped stage Next goes on to the next stage.
    if (IsStepped(nStage) && nStage < 18) {
      Scripting scripting(fx);
      if (nStage + 1 == 13) {
        Scripting::Dialog dialog;
        dialog.templateId = IDD_PEER_EDIT_START;
        dialog.button = kPeerEditContinue;
        scripting.ExpectDialog(dialog);
      }
      PressNext();
      ExpectNoSurprise(scripting, where + " Next");
      ExpectNothingSaid(where + " Next");
      EXPECT_EQ(g_nStage, nStage + 1) << "Next after the last step goes on";
      EXPECT_EQ(g_pWriteAss->FindStageFrame(nStage), nullptr) << "and closes the stage";
    }
  }
  ExpectMediaFound("the end");
  // The movies of the assignment (Hello, the guides, Try It Out's own).
  for (const char* movie : {"HK.MOV", "HG.MOV", "RG.MOV"}) EXPECT_NE(m_movies.count(prefix + movie), 0u) << movie;
  if (ASSIGNMENT_TABLE[nAssignment - 1].bTryItOutVideo) { EXPECT_NE(m_movies.count(prefix + "TO.MOV"), 0u); }
  ExpectNothingSaid("the end");
}

INSTANTIATE_TEST_SUITE_P(Assignments, AllStagesWalkTest, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
