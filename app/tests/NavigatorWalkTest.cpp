// The navigator as a user meets it: a new student's walk from the login
// screen through an assignment and back, a stage chosen from a group
// button's menu, and Start Over, with a picture of every screen; the tool
// commands beside stage windows; the help buttons.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "bibliography/windows/SampleBibliography.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/kernel/faults.h"
#include "platform/win32/help/recorder.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/DeskView.h"
#include "app/IntroView.h"
#include "app/PickAss.h"
#include "app/WriteAss.h"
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
#include "media/MedDoc.h"
#include "media/MedSplit.h"
#include "media/MedTopView.h"
#include "media/MediaLeft.h"
#include "media/MediaRight.h"
#include "wordprocessor/windows/ADJFrame.h"
#include "wordprocessor/windows/ADJPageDoc.h"
#include "wordprocessor/windows/AutoTextFrm.h"
#include "wordprocessor/windows/TextLessonDoc.h"
#include "wordprocessor/windows/VeskTextDoc.h"
#include "wordprocessor/windows/VeskTextFrm.h"
#include "wordprocessor/windows/VskPgView.h"
#include "app/tests/NavigatorTestSupport.h"

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

namespace {

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

TEST_F(NavigatorTest, ANewStudentWalksThroughAnAssignmentAndStartsItOver) {
  app = std::make_unique<CRecordingApp>();
  ASSERT_TRUE(fx.Start(app.get()));
  SavePicture("walk-01-login");
  LogInAs(kStudent);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
  SavePicture("walk-02-opening-screen");
  fx.AdvanceApp(1000);
  fx.Click(ActiveView()->GetDlgItem(IDC_INTRO_NEXT)->m_hWnd, CPoint(10, 10));
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CDeskView)));
  SavePicture("walk-03-desk");
  fx.AdvanceApp(1000);
  fx.Click(ActiveView()->m_hWnd, CPoint(360, 350));
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CPickAss)));
  SavePicture("walk-04-picker");
  fx.AdvanceApp(1000);
  fx.Click(ActiveView()->GetDlgItem(IDC_PICK_AUTOBIOGRAPHY)->m_hWnd, CPoint(30, 10));
  ASSERT_EQ(app->m_nCurrentAssignment, 3) << "Autobiographical incident";
  ASSERT_NE(g_pWriteAss, nullptr);
  EXPECT_EQ(OpenStages(), std::vector<int>{1}) << "the navigator opens Hello";
  SavePicture("walk-stage-01");

  // Next through the 18 stages, by the navigator's button, steps included.
  auto press = [&](UINT nButton, int nPeerAnswer) {
    Scripting scripting(fx);
    ExpectPeerDialog(scripting, nPeerAnswer);
    fx.AdvanceApp(1000);
    fx.Click(g_pWriteAss->GetDlgItem(nButton)->m_hWnd, CPoint(8, 8));
    fx.RunApp();
  };
  // The student answers the questions and writes a draft on the way.
  std::vector<int> visited = {1};
  std::map<int, int> steps;  // stage: steps taken inside it
  for (int guard = 0; guard < 40 && g_nStage != 18; ++guard) {
    const int nBefore = g_nStage;
    const std::string mark = StepMark();
    press(ID_ASSIGNMENT_NEXT, kPeerEditContinue);
    ASSERT_EQ(OpenStages().size(), 1u) << "one stage window at a time";
    if (g_nStage == nBefore) {
      ++steps[nBefore];
      EXPECT_NE(StepMark(), mark) << "stage " << nBefore;
      SavePicture("walk-stage-" + Two(g_nStage) + "-step");
      continue;
    }
    visited.push_back(g_nStage);
    // Leaving the draft writes it (the guidelines screens of later stages
    // take the same file).
    if (nBefore == 10) {
      EXPECT_NE(ReadHost("net/USERS/STUDE002/AUTOBIO/3DRAFT.PGF").find("Typed at stage 10"), std::string::npos);
    }
    if (g_nStage == 7 || g_nStage == 10 || g_nStage == 13) TypeIntoActive("Typed at stage " + std::to_string(g_nStage));
    SavePicture("walk-stage-" + Two(g_nStage));
  }
  std::vector<int> all;
  for (int s = 1; s <= 18; ++s) all.push_back(s);
  EXPECT_EQ(visited, all);
  EXPECT_EQ(steps, (std::map<int, int>{{3, 1}, {7, 1}, {12, 1}, {13, 1}, {16, 1}})) << "one step inside each stepped stage";

  // Previous back to Hello (Peer Editing: Continue again).
  for (int guard = 0; guard < 40 && g_nStage != 1; ++guard) press(ID_ASSIGNMENT_PREVIOUS, kPeerEditContinue);
  EXPECT_EQ(OpenStages(), std::vector<int>{1});

  // A stage from the Revising button's menu; its down face while open.
  bool bDownWhileOpen = false;
  {
    Scripting scripting(fx);
    scripting.AnswerPopupMenu(ID_STAGE_WP_TIPS, 60);
    fx.At(30, [&] {
      bDownWhileOpen = g_pWriteAss->m_btnRevise.m_bMenuOpen;
      fx.SavePicture(Main()->m_hWnd, "shell/navigator-walk-menu-open.png");
    });
    fx.AdvanceApp(1000);
    fx.Click(g_pWriteAss->GetDlgItem(IDC_NAV_REVISING)->m_hWnd, CPoint(20, 8));
    fx.AdvanceApp(200);
  }
  EXPECT_TRUE(bDownWhileOpen);
  EXPECT_FALSE(g_pWriteAss->m_btnRevise.m_bMenuOpen);
  EXPECT_EQ(OpenStages(), (std::vector<int>{1, 14}));
  EXPECT_TRUE(g_pWriteAss->m_btnRevise.m_bUseAlternate) << "the current group keeps its down face";
  SavePicture("walk-stage-from-menu");

  // The student's files so far.
  const std::string dir = "net/USERS/STUDE002/AUTOBIO";
  const struct {
    const char* name;
    const char* typed;
  } files[] = {{"3DEVELOP.DXT", "Typed at stage 7"}, {"3DRAFT.PGF", ""}, {"3PEERED.DXT", "Typed at stage 13"}};
  for (const auto& f : files) {
    EXPECT_TRUE(fs::exists(Host(dir + "/" + f.name))) << f.name;
    EXPECT_NE(ReadHost(dir + "/" + f.name).find(f.typed), std::string::npos) << f.name;
  }

  // Start Over.
  {
    Scripting scripting(fx);
    Scripting::Dialog dialog;
    dialog.templateId = IDD_START_OVER;
    dialog.steps = {[&](HWND hDlg) { fx.SavePicture(hDlg, "shell/navigator-walk-start-over.png"); }};
    scripting.ExpectDialog(dialog);
    Command(ID_START_OVER);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  for (const auto& f : files) {
    EXPECT_TRUE(fs::exists(Host(dir + ".1/" + f.name))) << f.name;
    EXPECT_NE(ReadHost(dir + ".1/" + f.name).find(f.typed), std::string::npos) << f.name;
  }
  EXPECT_TRUE(fs::is_directory(Host(dir)));
  EXPECT_TRUE(fs::is_empty(Host(dir)));
  EXPECT_TRUE(OpenStages().empty());
  SavePicture("walk-after-start-over");
}

TEST_F(NavigatorTest, ToolWindowsOpenBesideStageWindowsAndAreFoundAgain) {
  StartAndLogIn(kStudent);
  OpenNavigator(3);
  // A stage-less media center beside the Choosing A Topic one.
  StageCommand(6);
  Command(ID_MEDIA_CENTER);
  EXPECT_EQ(Documents(app->m_pMediaTemplate).size(), 2u);
  Command(ID_MEDIA_CENTER);
  EXPECT_EQ(Documents(app->m_pMediaTemplate).size(), 2u) << "found again";
  EXPECT_EQ(OpenStages(), (std::vector<int>{1, 6})) << "the tool is no stage window";
  // A word processor beside the journal.
  Command(ID_JOURNAL);
  ASSERT_EQ(Documents(app->m_pAdjunctDocTemplate).size(), 1u);
  auto* pJournal = static_cast<CADJPageDoc*>(Documents(app->m_pAdjunctDocTemplate)[0]);
  EXPECT_EQ(pJournal->m_nMode, 1);
  EXPECT_STREQ(pJournal->GetPathName(), "N:\\USERS\\STUDE002\\JOURNAL.PGF");
  Command(ID_WORD_PROCESSOR);
  EXPECT_EQ(Documents(app->m_pWordProcessorTemplate).size(), 1u);
  Command(ID_WORD_PROCESSOR);
  Command(ID_JOURNAL);
  EXPECT_EQ(Documents(app->m_pWordProcessorTemplate).size(), 1u);
  EXPECT_EQ(Documents(app->m_pAdjunctDocTemplate).size(), 1u);
  SavePicture("tools");
  // A student may read the announcements, not post them.
  Command(ID_POST_ANNOUNCEMENTS);
  EXPECT_EQ(Documents(app->m_pAdjunctDocTemplate).size(), 1u) << "posting refused";
  // Read a document, chosen in the file dialog.
  demo.WriteHostFile("net/CLASSES/ENG101/DOCS/STUDE002/ESSAY.TXT", "an essay");
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\CLASSES\\ENG101\\DOCS\\STUDE002\\ESSAY.TXT");
    Command(ID_READ_DOCUMENT);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  bool bRead = false;
  for (CDocument* pDoc : Documents(app->m_pAdjunctDocTemplate))
    bRead = bRead || (static_cast<CADJPageDoc*>(pDoc)->m_nMode == 0 &&
                      CString(pDoc->GetPathName()) == "N:\\CLASSES\\ENG101\\DOCS\\STUDE002\\ESSAY.TXT");
  EXPECT_TRUE(bRead);
  // Turn in: a whole copy replaces an earlier one.
  demo.WriteHostFile("net/USERS/STUDE002/PAPER.TXT", "my paper, second version");
  demo.WriteHostFile("net/CLASSES/ENG101/DOCS/STUDE002/PAPER.TXT", "first version");
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\PAPER.TXT");
    Command(ID_TURN_IN_DOCUMENT);
  }
  EXPECT_EQ(ReadHost("net/CLASSES/ENG101/DOCS/STUDE002/PAPER.TXT"), "my paper, second version");
  EXPECT_FALSE(fs::exists(Host("net/CLASSES/ENG101/DOCS/STUDE002/PAPER.TXT.$$$")));
  // A copy that cannot land says so and leaves what was there.
  demo.MakeHostFolder("net/CLASSES/ENG101/DOCS/STUDE002/ESSAY2.TXT/inside");
  demo.WriteHostFile("net/USERS/STUDE002/ESSAY2.TXT", "essay two");
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\ESSAY2.TXT");
    Command(ID_TURN_IN_DOCUMENT);
  }
  EXPECT_EQ(fx.ShownBoxes().back().text,
            "Could not turn in the document as: \r\nN:\\CLASSES\\ENG101\\DOCS\\STUDE002\\ESSAY2.TXT");
  EXPECT_TRUE(fs::is_directory(Host("net/CLASSES/ENG101/DOCS/STUDE002/ESSAY2.TXT/inside")));
}

// A bibliography open in its own window keeps its file to itself: turning
// it in says why it cannot be copied now (rather than nothing), and once
// the bibliography is closed the same turn-in goes through.
TEST_F(NavigatorTest, TurningInAnOpenBibliographySaysToCloseItFirst) {
  StartAndLogIn(kStudent);
  OpenNavigator(0);
  ASSERT_TRUE(WriteSampleBibliography("N:\\USERS\\STUDE002\\SOURCES.BIB"));
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\SOURCES.BIB");
    Main()->SendMessage(WM_COMMAND, ID_BIB_OPEN, 0);
    fx.RunApp();
  }
  ASSERT_EQ(Documents(app->m_pBibTemplate).size(), 1u);
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\SOURCES.BIB");
    Command(ID_TURN_IN_DOCUMENT);
  }
  EXPECT_EQ(fx.ShownBoxes().back().text,
            "Could not turn in the document as: \r\nN:\\CLASSES\\ENG101\\DOCS\\STUDE002\\SOURCES.BIB"
            "\r\nThe bibliography is open in its own window. Close it, then turn it in.");
  EXPECT_FALSE(fs::exists(Host("net/CLASSES/ENG101/DOCS/STUDE002/SOURCES.BIB")));
  Documents(app->m_pBibTemplate)[0]->OnCloseDocument();
  fx.RunApp();
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\SOURCES.BIB");
    Command(ID_TURN_IN_DOCUMENT);
  }
  EXPECT_EQ(ReadHost("net/CLASSES/ENG101/DOCS/STUDE002/SOURCES.BIB"), ReadHost("net/USERS/STUDE002/SOURCES.BIB"));
}

// Turning in first saves the open work; when that cannot be written (here
// the student's folder takes no new file, as on a full disk) the student
// is told and nothing is turned in.
TEST_F(NavigatorTest, ATurnInWhoseOpenWorkCannotBeSavedSaysSoAndTurnsInNothing) {
  StartAndLogIn(kStudent);
  OpenNavigator(0);
  Command(ID_JOURNAL);
  ASSERT_EQ(Documents(app->m_pAdjunctDocTemplate).size(), 1u);
  CDocument* pJournal = Documents(app->m_pAdjunctDocTemplate)[0];
  ASSERT_TRUE(pJournal->IsModified()) << "a new journal is bound to its file and waits for its first save";
  demo.WriteHostFile("net/USERS/STUDE002/PAPER.TXT", "my paper");
  KernelFailFileCreationForTests("N:\\USERS\\STUDE002\\", ERROR_DISK_FULL);
  const size_t nBoxes = fx.ShownBoxes().size();
  {
    // The file is chosen first: the open work is saved only for a turn-in
    // that goes ahead.
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\PAPER.TXT");
    Command(ID_TURN_IN_DOCUMENT);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  KernelFailFileCreationForTests(nullptr, 0);
  ASSERT_GT(fx.ShownBoxes().size(), nBoxes);
  EXPECT_EQ(fx.ShownBoxes().back().text, kWorkNotSavedNothingTurnedIn);
  EXPECT_FALSE(fs::exists(Host("net/CLASSES/ENG101/DOCS/STUDE002/PAPER.TXT")));
  EXPECT_TRUE(pJournal->IsModified()) << "the journal still holds what was typed";
}

TEST_F(NavigatorTest, AnnouncementsForReadingReplaceThePostingWindow) {
  StartAndLogIn(kInstructor);
  demo.MakeHostFolder("net/USERS/TEACH001/AUTOBIO");
  OpenNavigator(3);
  auto modes = [&] {
    std::multiset<int> m;
    for (CDocument* pDoc : Documents(app->m_pAdjunctDocTemplate)) m.insert(static_cast<CADJPageDoc*>(pDoc)->m_nMode);
    return m;
  };
  Command(ID_POST_ANNOUNCEMENTS);
  EXPECT_EQ(modes(), std::multiset<int>{3});
  EXPECT_STREQ(Documents(app->m_pAdjunctDocTemplate)[0]->GetPathName(), "N:\\CLASSES\\ENG101\\ANNOUNCE.PGF");
  Command(ID_ANNOUNCEMENTS);
  EXPECT_EQ(modes(), std::multiset<int>{2}) << "the posting window closed first";
  Command(ID_ANNOUNCEMENTS);
  EXPECT_EQ(modes(), std::multiset<int>{2}) << "reopened, never two";
}

TEST_F(NavigatorTest, HelpAsksTheStageWindowOrOpensTheAssignmentsTopic) {
  StartAndLogIn(kStudent);
  // With no assignment: the contents.
  OpenNavigator(0);
  Command(ID_NAV_HELP);
  ASSERT_FALSE(HelpRecorderRequests().empty());
  EXPECT_EQ(HelpRecorderRequests().back().command, static_cast<UINT>(HELP_CONTENTS));
  // Assignment 4 with no stage window: topic IDH_STORY, by both commands.
  OpenNavigator(4);
  CloseStageWindows();
  for (UINT nID : {static_cast<UINT>(ID_NAV_HELP), static_cast<UINT>(ID_CONTEXT_HELP)}) {
    Command(nID);
    ASSERT_FALSE(HelpRecorderRequests().empty());
    EXPECT_EQ(HelpRecorderRequests().back().command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(HelpRecorderRequests().back().data, static_cast<ULONG_PTR>(IDH_STORY));
  }
  // With stage windows: the one activated last answers with its own help
  // (Try It Out: the topic of its step, IDH_TRY_STORY for the story's first).
  StageCommand(5);
  StageCommand(3);
  const size_t nRequests = HelpRecorderRequests().size();
  Command(ID_NAV_HELP);
  ASSERT_EQ(HelpRecorderRequests().size(), nRequests + 1);
  EXPECT_EQ(HelpRecorderRequests().back().command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(HelpRecorderRequests().back().data, static_cast<ULONG_PTR>(IDH_TRY_STORY));
}

TEST_F(NavigatorTest, FileOpenChoosesTheTemplateByTheNamesEndingInAnyCase) {
  StartAndLogIn(kStudent);
  OpenNavigator(0);
  demo.WriteHostFile("net/USERS/STUDE002/ESSAY.tXt", "an essay");
  demo.WriteHostFile("net/USERS/STUDE002/SOURCES.bIb", "");
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\ESSAY.tXt");
    Command(ID_FILE_OPEN);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  ASSERT_EQ(Documents(app->m_pWordProcessorTemplate).size(), 1u);
  CString path = Documents(app->m_pWordProcessorTemplate)[0]->GetPathName();
  path.MakeUpper();
  EXPECT_STREQ(path, "N:\\USERS\\STUDE002\\ESSAY.TXT");
  {
    Scripting scripting(fx);
    scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\SOURCES.bIb");
    Command(ID_FILE_OPEN);
  }
  EXPECT_EQ(Documents(app->m_pWordProcessorTemplate).size(), 1u) << "a bibliography is never a word-processor document";
}

}  // namespace
