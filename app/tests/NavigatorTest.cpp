// The writing-assignment navigator: a new student's walk through an
// assignment, what each stage command opens for every assignment, the list
// of stage windows under random use, Next and Previous, closing the
// navigator, the peer-editing archives and Start Over.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/testing/Scripting.h"
#include "platform/win32/media/recorder.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/DeskView.h"
#include "app/IntroView.h"
#include "app/PickAss.h"
#include "base/windows/ShellWindowMessages.h"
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

// The view class and template each stage opens (Try It Out by assignment).
CRuntimeClass* ExpectedView(int nStage, int nAssignment) {
  // Pairs of stages share a class (2 and 11, 5 and 15, 7 and 13, 12 and 16), so a match here does
  // not prove which stage is open; the table test also asks GetStageOfFrame. A stage outside 1 to
  // 18 gives null.
  switch (nStage) {
    case 1: return RUNTIME_CLASS(CHookVid);
    case 2: case 11: return RUNTIME_CLASS(CGuidVid);
    // Assignments count from 1 and the table from 0, so assignment 3 reads entry 2. The caller
    // must pass at least 1 for this stage; 0 would index before the table.
    case 3: return ASSIGNMENT_TABLE[nAssignment - 1].bTryItOutVideo ? RUNTIME_CLASS(CTryVid) : RUNTIME_CLASS(CTryView);
    case 4: return RUNTIME_CLASS(CExampleView);
    case 5: case 15: return RUNTIME_CLASS(CGuidbmp);
    case 6: return RUNTIME_CLASS(CMedTopView);
    case 7: case 13: return RUNTIME_CLASS(CPromptView);
    case 8: return RUNTIME_CLASS(COrgView);
    case 9: return RUNTIME_CLASS(CAudview);
    case 10: return RUNTIME_CLASS(CPageLessonView);
    case 12: case 16: return RUNTIME_CLASS(CGuidLine);
    case 14: return RUNTIME_CLASS(CWordPTip);
    case 17: return RUNTIME_CLASS(CPubbmp);
    case 18: return RUNTIME_CLASS(CReflect);
    default: return nullptr;
  }
}

// The parameter is the assignment number. Each value gets its own login and navigator, so a
// failure in one assignment leaves the others to run.
class StageTableTest : public NavigatorTest, public testing::WithParamInterface<int> {};

TEST_P(StageTableTest, EveryStageCommandOpensItsClassWithItsPair) {
  StartAndLogIn(kStudent);
  {
    const int n = GetParam();
    OpenNavigator(n);
    // The stages run in order under one navigator and their windows pile up. The counts below
    // depend on that: stage 10 has already opened the draft's window when 12 and 16 come round.
    for (int s = 1; s <= 18; ++s) {
      SCOPED_TRACE(testing::Message() << "assignment " << n << " stage " << s);
      const size_t nBefore = StageWindowCount();
      StageCommand(s, kPeerEditContinue);
      CView* pScreen = ActiveView();
      ASSERT_NE(pScreen, nullptr);
      // A split window (media center, organizer) holds the named view among
      // its panes; the active pane may be another one.
      bool bNamedView = pScreen->GetRuntimeClass() == ExpectedView(s, n);
      // For the two split stages the document's views are walked until the expected class turns
      // up. The parent frame is compared as well, so a view of the same document in another window
      // does not count.
      if (CDocument* pDoc = pScreen->GetDocument(); pDoc != nullptr && (s == 6 || s == 8)) {
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos != nullptr;) {
          // GetNextView moves pos on and sets it to null after the last view, which is why the
          // loop has no step of its own.
          CView* pPane = pDoc->GetNextView(pos);
          if (pPane->GetRuntimeClass() == ExpectedView(s, n) && pPane->GetParentFrame() == ActiveChild())
            bNamedView = true;
        }
      }
      EXPECT_TRUE(bNamedView) << pScreen->GetRuntimeClass()->m_lpszClassName;
      // The stage the window's own view was made for.
      EXPECT_EQ(CWriteAss::GetStageOfFrame(ActiveChild()), s);
      // The globals must agree with the window's own stage. STAGE_TABLE counts from 0, so stage 10
      // takes its group from entry 9.
      EXPECT_EQ(g_nStage, s);
      EXPECT_EQ(g_nStageGroup, STAGE_TABLE[s - 1].nGroup);
      EXPECT_EQ(g_pWriteAss->m_listStageFrames.back(), ActiveChild()) << "the tail is the window just opened";
      // Stages 10, 12 and 16 share one window for the draft; Hello opened
      // with the navigator.
      const bool bDraft = s == 12 || s == 16 || s == 1;
      // The count is compared with the one taken just before the command. Stage 10 adds a window,
      // for instance from 9 to 10, while stage 12 has to leave the number as it was.
      EXPECT_EQ(StageWindowCount(), bDraft ? nBefore : nBefore + 1);
      // The same command again brings the window up; no second one.
      CMDIChildWnd* pFrame = ActiveChild();
      // Bringing the front of the list forward puts another window on top, so the repeated command
      // has real work to do. At stage 1 the list holds Hello alone, and front and tail are the
      // same window.
      Main()->MDIActivate(g_pWriteAss->m_listStageFrames.front());
      fx.RunApp();
      StageCommand(s, kPeerEditContinue);
      EXPECT_EQ(StageWindowCount(), bDraft ? nBefore : nBefore + 1);
      EXPECT_EQ(ActiveChild(), pFrame);
    }
    // Closing the navigator closes them all.
    Main()->CloseAssignmentPalette();
    fx.RunApp();
    EXPECT_EQ(StageWindowCount(), 0u);
    EXPECT_EQ(g_pWriteAss, nullptr) << "cleared with the navigator";
  }
}
// Range leaves out its end, so the suite covers assignments 1 to 8.
INSTANTIATE_TEST_SUITE_P(EveryAssignment, StageTableTest, testing::Range(1, 9));

// Next and Previous from each stage: what is open afterwards.
TEST_F(NavigatorTest, NextAndPreviousMoveThroughTheStagesAndTheirSteps) {
  StartAndLogIn(kStudent);
  OpenNavigator(3);
  struct Case {
    int stage;
    UINT button;
    int after;  // the stage open afterwards; 0: none
  } cases[] = {
      {1, ID_ASSIGNMENT_NEXT, 2},      {2, ID_ASSIGNMENT_NEXT, 3},      {4, ID_ASSIGNMENT_NEXT, 5},
      {6, ID_ASSIGNMENT_NEXT, 7},      {9, ID_ASSIGNMENT_NEXT, 10},     {11, ID_ASSIGNMENT_NEXT, 12},
      {14, ID_ASSIGNMENT_NEXT, 15},    {17, ID_ASSIGNMENT_NEXT, 18},    {18, ID_ASSIGNMENT_NEXT, 0},
      {2, ID_ASSIGNMENT_PREVIOUS, 1},  {4, ID_ASSIGNMENT_PREVIOUS, 3},  {8, ID_ASSIGNMENT_PREVIOUS, 7},
      {10, ID_ASSIGNMENT_PREVIOUS, 9}, {14, ID_ASSIGNMENT_PREVIOUS, 13}, {18, ID_ASSIGNMENT_PREVIOUS, 17},
      {1, ID_ASSIGNMENT_PREVIOUS, 1},
  };
  // Each case starts with its own stage as the one open window, so the exact list compared at the
  // end also shows that the old window closed.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << (c.button == ID_ASSIGNMENT_NEXT ? " next" : " previous"));
    CloseStageWindows();
    StageCommand(c.stage, kPeerEditContinue);
    // Boxes are counted from here, so one shown by an earlier case cannot pass for the
    // end-of-assignment message.
    const size_t nBoxes = fx.ShownBoxes().size();
    Scripting scripting(fx);
    // Arriving at stage 13 brings up the Peer Editing dialog, here from Previous on stage 14. Its
    // answer has to be in place before the command, which would otherwise meet a dialog nobody
    // answers.
    if (c.after == 13) ExpectPeerDialog(scripting, kPeerEditContinue);
    Command(c.button);
    EXPECT_TRUE(scripting.unexpected().empty());
    // Next on stage 18 has nowhere to go: it shows one message, closes the last window and sets
    // both globals to 0. The list check further down does not apply, hence the continue.
    if (c.after == 0) {
      ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1);
      CString end;
      AfxLoadString(IDS_END_OF_ASSIGNMENT, end);
      EXPECT_EQ(fx.ShownBoxes().back().text, std::string(end));
      EXPECT_EQ(StageWindowCount(), 0u);
      EXPECT_EQ(g_nStage, 0);
      EXPECT_EQ(g_nStageGroup, 0);
      continue;
    }
    EXPECT_EQ(OpenStages(), std::vector<int>{c.after}) << "the next stage opened, the old one closed";
    EXPECT_EQ(g_nStage, c.after);
  }
  // A stepped stage steps first; past its last step the next stage opens.
  for (int s : {3, 7, 12, 13, 16}) {
    SCOPED_TRACE(testing::Message() << "stepped stage " << s);
    CloseStageWindows();
    StageCommand(s, kPeerEditContinue);
    const std::string first = StepMark();
    // An empty mark would mean that the step could not be read, and the comparisons with it below
    // would prove nothing.
    ASSERT_FALSE(first.empty());
    Command(ID_ASSIGNMENT_NEXT);
    EXPECT_NE(StepMark(), first);
    EXPECT_EQ(OpenStages(), std::vector<int>{s});
    EXPECT_EQ(g_nStage, s);
    Command(ID_ASSIGNMENT_PREVIOUS);
    // Previous returns to the first step inside the same window. The two Nexts that follow
    // therefore start from step one: the first goes to the second step, the second leaves the
    // stage, so stage 7 ends with 8 open.
    EXPECT_EQ(StepMark(), first);
    EXPECT_EQ(OpenStages(), std::vector<int>{s});
    Scripting scripting(fx);
    // Leaving 12 leads to 13 and its dialog. The answer is scripted ahead of both Nexts, although
    // the second one is what raises the dialog.
    if (s == 12) ExpectPeerDialog(scripting, kPeerEditContinue);
    Command(ID_ASSIGNMENT_NEXT);
    Command(ID_ASSIGNMENT_NEXT);
    EXPECT_EQ(OpenStages(), std::vector<int>{s + 1});
  }
  // Nothing happens with no stage window, whatever the stage was.
  CloseStageWindows();
  // A stage number is planted with no window behind it. If Next went by the number alone it would
  // open stage 6, and the count of child windows would grow.
  g_nStage = 5;
  const size_t nChildren = AllChildren().size();
  Command(ID_ASSIGNMENT_NEXT);
  EXPECT_EQ(AllChildren().size(), nChildren);
  // Previous from Word Processing Tips with the Peer Editing dialog
  // cancelled still closes the tips and opens nothing.
  StageCommand(14);
  {
    Scripting scripting(fx);
    ExpectPeerDialog(scripting, IDCANCEL);
    Command(ID_ASSIGNMENT_PREVIOUS);
  }
  EXPECT_TRUE(OpenStages().empty());
}

TEST_F(NavigatorTest, RandomUseKeepsEachWindowListedOnceWithTheLastActivatedAtTheTail) {
  StartAndLogIn(kStudent);
  OpenNavigator(3);
  // Stages 3, 7, 12, 13 and 16 are not in the list. Stage 13 would raise the Peer Editing dialog,
  // and nothing here is scripted to answer it.
  const int stages[] = {1, 2, 4, 5, 6, 8, 9, 10, 11, 14, 15, 17, 18};
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // mt19937 gives the same sequence for a seed on every standard library, and taking remainders
    // keeps the choices the same too, so a failing seed and step can be run again.
    std::mt19937 random(seed);
    // Null means that the test does not know which window should be at the tail; the tail check is
    // then skipped and the others still run.
    CMDIChildWnd* pLastActivated = nullptr;
    for (int step = 0; step < 24; ++step) {
      const int action = static_cast<int>(random() % 4);
      std::vector<CMDIChildWnd*>& list = g_pWriteAss->m_listStageFrames;
      // The other three actions need a listed window. With an empty list they fall through and the
      // step changes nothing, which also keeps the remainders below from dividing by zero.
      if (action == 0) {
        StageCommand(stages[random() % std::size(stages)]);
        pLastActivated = ActiveChild();
      } else if (action == 1 && !list.empty()) {
        CMDIChildWnd* pFrame = list[random() % list.size()];
        Main()->MDIActivate(pFrame);
        fx.RunApp();
        pLastActivated = pFrame;
      } else if (action == 2 && !list.empty()) {
        // Hidden behind the desk, then shown again.
        Main()->HideAllChildren();
        fx.RunApp();
        Main()->ShowAllChildren();
        fx.RunApp();
        // Showing the windows again may activate any of them, so no particular tail is expected
        // until the next known activation.
        pLastActivated = nullptr;
      } else if (!list.empty()) {
        CMDIChildWnd* pFrame = list[random() % list.size()];
        // This must come before the close: afterwards the frame is gone, and the remembered
        // pointer would name a window that no longer exists.
        if (pFrame == pLastActivated) pLastActivated = nullptr;
        pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        fx.RunApp();
        // The window the framework activates next reports itself.
        if (!list.empty()) pLastActivated = list.back();
      }
      ASSERT_NE(g_pWriteAss, nullptr);
      // A copy is sorted, because the order of the real list records the activations and must
      // survive the check. Once sorted, a frame listed twice has its two entries side by side.
      std::vector<CMDIChildWnd*> sorted = list;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a frame listed twice";
      EXPECT_EQ(list.size(), StageWindowCount()) << "every stage window listed";
      if (list.empty()) {
        EXPECT_EQ(g_nStage, 0);
        EXPECT_EQ(g_nStageGroup, 0);
      } else {
        if (pLastActivated != nullptr) { EXPECT_EQ(list.back(), pLastActivated); }
        // Whatever the step did, the global stage must be that of the tail window, so closing the
        // front window has to bring in the stage of the one behind it.
        EXPECT_EQ(g_nStage, CWriteAss::GetStageOfFrame(list.back())) << "the pair is the tail's own";
      }
    }
  }
}

TEST_F(NavigatorTest, ClosingTheNavigatorStopsAtAWindowThatStaysOpen) {
  StartAndLogIn(kStudent);
  OpenNavigator(3);
  CloseStageWindows();
  // The order of opening sets the order of closing, which runs from the tail. From {7, 10, 5},
  // stage 5 closes, 10 refuses, and 7 is not reached, leaving {7, 10}.
  StageCommand(7);   // oldest
  StageCommand(10);  // middle: the draft, which cannot be saved and is kept open
  TypeIntoActive("My draft");
  // Saving is blocked after the typing, so the draft has unsaved text and closing it must raise
  // the question.
  BlockDraftSave(true);
  StageCommand(5);   // newest
  ASSERT_EQ(OpenStages(), (std::vector<int>{7, 10, 5}));
  // The handle is kept instead of the frame pointer, because IsWindow can still be asked about a
  // handle after the frame object is gone.
  const HWND hNavigator = Main()->FindAssignmentPalette()->m_hWnd;
  // A close carrying low bits is not the program's own: ignored entirely.
  ::SendMessageA(hNavigator, WM_SYSCOMMAND, SC_CLOSE | 3, 0);
  fx.RunApp();
  EXPECT_EQ(OpenStages(), (std::vector<int>{7, 10, 5}));
  size_t nBoxes = fx.ShownBoxes().size();
  // No to the draft's question keeps its window open, and that refusal is what stops the navigator
  // from closing.
  fx.AnswerMessageBoxes({IDNO});
  Main()->CloseAssignmentPalette();
  fx.RunApp();
  ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1);
  // rfind with position 0 can match at the start only, so this tests how the message begins and
  // leaves the rest of its text open.
  EXPECT_EQ(fx.ShownBoxes().back().text.rfind("Can not save your current work", 0), 0u);
  EXPECT_EQ(OpenStages(), (std::vector<int>{7, 10})) << "the newest closed, the refusing one stopped the rest";
  EXPECT_TRUE(::IsWindow(hNavigator));
  EXPECT_EQ(app->m_nCurrentAssignment, 3);
  // The picker keeps the assignment while the navigator stays. (The desk
  // hides the windows before the picker opens.)
  Main()->HideAllChildren();
  nBoxes = fx.ShownBoxes().size();
  // The earlier answer was used up by the first close. Picking another assignment tries to close
  // the navigator again, so the draft asks once more and needs a second No.
  fx.AnswerMessageBoxes({IDNO});
  CView* pPicker = OpenScreen(RUNTIME_CLASS(CPickAss));
  fx.AdvanceApp(1000);
  fx.Click(pPicker->GetDlgItem(IDC_PICK_FIRST_BIOGRAPHY)->m_hWnd, CPoint(30, 10));
  EXPECT_EQ(fx.ShownBoxes().size(), nBoxes + 1) << "the draft asked again";
  EXPECT_EQ(app->m_nCurrentAssignment, 3);
  EXPECT_TRUE(::IsWindow(hNavigator));
  // Once the draft can be written, the navigator closes with everything
  // and the draft is on disk.
  BlockDraftSave(false);
  Main()->CloseAssignmentPalette();
  fx.RunApp();
  EXPECT_FALSE(::IsWindow(hNavigator));
  EXPECT_EQ(g_pWriteAss, nullptr);
  // The assignment number is cleared with the navigator; it stayed 3 through both refused closes
  // above.
  EXPECT_EQ(app->m_nCurrentAssignment, 0);
  EXPECT_NE(ReadHost("net/USERS/STUDE002/AUTOBIO/3DRAFT.PGF").find("My draft"), std::string::npos);
}

TEST_F(NavigatorTest, TheEmptyPaletteMessageClosesANavigatorWithAnAssignmentAndNoStageWindow) {
  StartAndLogIn(kStudent);
  // The first two cases each miss one condition, no assignment or a stage window still open, and
  // the navigator stays. The third meets both, and it closes.
  const struct {
    int assignment;
    bool stageOpen;
    bool closes;
  } cases[] = {{0, false, false}, {3, true, false}, {3, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.assignment << " " << c.stageOpen);
    OpenNavigator(c.assignment);
    // Opening the navigator with an assignment also opens Hello, so the third case has to close
    // that window to reach the empty state.
    if (!c.stageOpen) CloseStageWindows();
    const HWND hNavigator = Main()->FindAssignmentPalette()->m_hWnd;
    g_pWriteAss->SendMessage(WM_CLOSE_EMPTY_PALETTE, 0, 0);
    fx.RunApp();
    EXPECT_EQ(::IsWindow(hNavigator), !c.closes);
  }
}

TEST_F(NavigatorTest, ANavigatorWithoutAnAssignmentShowsFourButtonsAndItsOwnHint) {
  StartAndLogIn(kStudent);
  CWriteAss* pNavigator = OpenNavigator(0);
  EXPECT_EQ(StageWindowCount(), 0u) << "no stage opens";
  for (UINT nID : {1087u, 1082u, 1083u, 1084u, 1085u, 1086u, 1088u})
    EXPECT_FALSE(pNavigator->GetDlgItem(nID)->IsWindowVisible()) << nID;
  for (UINT nID : {1079u, 1078u, 1081u, 1080u}) EXPECT_TRUE(pNavigator->GetDlgItem(nID)->IsWindowVisible()) << nID;
  CString hint, expected;
  // The handler fills the string through the pointer in LPARAM. SendMessage returns after the
  // handler has run, so a local string is enough; a posted message would not do.
  pNavigator->SendMessage(WM_GET_STATUS_HINT, 0, reinterpret_cast<LPARAM>(&hint));
  AfxLoadString(IDS_HINT_NAVIGATOR_EMPTY, expected);
  EXPECT_STREQ(hint, expected);
  SavePicture("without-assignment");
  // Previous without an assignment goes to the opening screen.
  Command(ID_ASSIGNMENT_PREVIOUS);
  EXPECT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
}

TEST_F(NavigatorTest, PeerEditingNewArchivesTheRepliesUnderTheFirstFreeNumber) {
  StartAndLogIn(kStudent);
  OpenNavigator(3);
  const std::string dir = "net/USERS/STUDE002/AUTOBIO/";
  // A number counts as taken if either its DXT or its TXT exists. A lone 3PEER1.TXT therefore
  // sends both files to number 2, and the pair keeps one number.
  const struct {
    const char* name;
    std::vector<std::string> present;  // besides the replies and their export
    std::string dxt, txt;              // where the replies and the export went
  } cases[] = {
      {"1 to 3 present", {"3PEER1.DXT", "3PEER2.DXT", "3PEER3.DXT", "3PEER1.TXT"}, "3PEER4.DXT", "3PEER4.TXT"},
      {"a lone text archive", {"3PEER1.TXT"}, "3PEER2.DXT", "3PEER2.TXT"},
      {"none", {}, "3PEER1.DXT", "3PEER1.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The windows close before the folder is wiped, so anything they write on closing is wiped too
    // and cannot take a number in this case.
    CloseStageWindows();
    fs::remove_all(Host(dir));
    demo.MakeHostFolder(dir);
    // Each old archive holds its own name, so one that was overwritten or swapped with another
    // shows up in the check below.
    for (const std::string& name : c.present) demo.WriteHostFile(dir + name, "old " + name);
    demo.WriteHostFile(dir + "3PEERED.DXT", "replies");
    demo.WriteHostFile(dir + "3PEERED.TXT", "export");
    StageCommand(13, IDOK);
    EXPECT_EQ(ReadHost(dir + c.dxt), "replies");
    EXPECT_EQ(ReadHost(dir + c.txt), "export");
    for (const std::string& name : c.present) EXPECT_EQ(ReadHost(dir + name), "old " + name) << "kept";
    EXPECT_EQ(OpenStages(), std::vector<int>{13}) << "a new reply document";
  }
  // With all 999 numbers taken, the first archive makes room.
  CloseStageWindows();
  fs::remove_all(Host(dir));
  demo.MakeHostFolder(dir);
  // Only the DXT files are made, which is enough to take all the numbers. The replies then replace
  // archive 1, and archive 2 shows that the others were left alone.
  for (int k = 1; k <= 999; ++k) demo.WriteHostFile(dir + "3PEER" + std::to_string(k) + ".DXT", "old");
  demo.WriteHostFile(dir + "3PEERED.DXT", "replies");
  StageCommand(13, IDOK);
  EXPECT_EQ(ReadHost(dir + "3PEER1.DXT"), "replies");
  EXPECT_EQ(ReadHost(dir + "3PEER2.DXT"), "old");
}

TEST_F(NavigatorTest, StartOverMovesTheFolderToTheFirstFreeNumberAfterClosingTheStageWindows) {
  StartAndLogIn(kStudent);
  OpenNavigator(1);
  const std::string dir = "net/USERS/STUDE002/FIRSTBIO";
  demo.WriteHostFile(dir + "/NOTES.TXT", "notes");
  // Number 1 is taken by a folder and number 2 by a plain file. Both block the name, so the first
  // free one is .3.
  demo.MakeHostFolder(dir + ".1");
  demo.WriteHostFile(dir + ".2", "a file, not a folder");
  StageCommand(10);
  TypeIntoActive("First try");
  // A draft that cannot be saved, kept open by its question, keeps
  // everything as it was.
  BlockDraftSave(true);
  {
    Scripting scripting(fx);
    scripting.ExpectDialog({.templateId = IDD_START_OVER, .button = IDOK});
    const size_t nBoxes = fx.ShownBoxes().size();
    fx.AnswerMessageBoxes({IDNO});
    Command(ID_START_OVER);
    ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1) << "only the draft's question";
    EXPECT_EQ(fx.ShownBoxes().back().text.rfind("Can not save your current work", 0), 0u);
  }
  // Hello opened with the navigator and the draft came after it, so the draft is the tail and is
  // asked first. Its refusal leaves both windows and the folder in place.
  EXPECT_EQ(OpenStages(), (std::vector<int>{1, 10})) << "the draft, closed first, refused: nothing closed";
  EXPECT_EQ(ReadHost(dir + "/NOTES.TXT"), "notes");
  EXPECT_FALSE(fs::exists(Host(dir + ".3")));
  // With saving possible again the same command goes through. The draft is written as its window
  // closes, which has to happen before the rename for the text to end up in .3.
  BlockDraftSave(false);
  {
    Scripting scripting(fx);
    scripting.ExpectDialog({.templateId = IDD_START_OVER, .button = IDOK});
    Command(ID_START_OVER);
  }
  EXPECT_EQ(StageWindowCount(), 0u);
  // The draft went to the old folder before it moved.
  EXPECT_NE(ReadHost(dir + ".3/1DRAFT.PGF").find("First try"), std::string::npos);
  EXPECT_EQ(ReadHost(dir + ".3/NOTES.TXT"), "notes");
  // The old name exists again as a new, empty folder, so the assignment can start afresh in the
  // place it had.
  EXPECT_TRUE(fs::is_directory(Host(dir)));
  EXPECT_TRUE(fs::is_empty(Host(dir)));
  EXPECT_EQ(ReadHost(dir + ".2"), "a file, not a folder");
  // The message names the folders by the program's own drive path, while the checks above read the
  // same folders through the host's net directory.
  EXPECT_EQ(fx.ShownBoxes().back().text, "N:\\USERS\\STUDE002\\FIRSTBIO\r\nrenamed as: \r\nN:\\USERS\\STUDE002\\FIRSTBIO.3");
  // Cancelled: nothing moves.
  {
    Scripting scripting(fx);
    scripting.ExpectDialog({.templateId = IDD_START_OVER, .button = IDCANCEL});
    Command(ID_START_OVER);
  }
  EXPECT_FALSE(fs::exists(Host(dir + ".4")));
  // All of 1 to 999 taken: the message, and nothing moves.
  for (int k = 4; k <= 999; ++k) demo.MakeHostFolder(dir + "." + std::to_string(k));
  {
    Scripting scripting(fx);
    scripting.ExpectDialog({.templateId = IDD_START_OVER, .button = IDOK});
    Command(ID_START_OVER);
  }
  EXPECT_EQ(fx.ShownBoxes().back().text, "New directory name not available.  Please archive old lesson directories. "
                                          ":\r\nN:\\USERS\\STUDE002\\FIRSTBIO.1");
  // The lesson folder has been empty since the first move. That .1 is still empty too shows that,
  // unlike the peer archives, no old folder gives up its number.
  EXPECT_TRUE(fs::is_empty(Host(dir)));
  EXPECT_TRUE(fs::is_empty(Host(dir + ".1")));
}

TEST_F(NavigatorTest, StudentFileStagesFindTheirWindowWhileTheNavigatorIsHidden) {
  StartAndLogIn(kStudent);
  OpenNavigator(3);
  // The first five stages work on a student file and must find their window again. Stage 5 is the
  // contrast: the same two commands leave two windows.
  for (int s : {7, 10, 12, 13, 16, 5}) {
    SCOPED_TRACE(s);
    CloseStageWindows();
    StageCommand(s, kPeerEditContinue);
    Main()->HideAllChildren();
    fx.RunApp();
    StageCommand(s, kPeerEditContinue);
    const bool bHoldsFile = s != 5;
    // Other stages open a second window while hidden.
    EXPECT_EQ(StageWindowCount(), bHoldsFile ? 1u : 2u);
    if (bHoldsFile) { EXPECT_TRUE(g_pWriteAss->IsWindowVisible()) << "the hidden windows show again"; }
    // Stage 5 leaves its first window hidden, so everything is shown again before the next round
    // or the steps below.
    Main()->ShowAllChildren();
    fx.RunApp();
  }
  // The draft stays in one window even when its window refuses to close.
  // (The guidelines stand-in left a marker line in the draft's file.)
  CloseStageWindows();
  // Without the old file the draft opens empty, and the typed text is its unsaved change.
  fs::remove(Host("net/USERS/STUDE002/AUTOBIO/3DRAFT.PGF"));
  StageCommand(10);
  CMDIChildWnd* pDraft = ActiveChild();
  TypeIntoActive("Kept");
  BlockDraftSave(true);
  StageCommand(5);
  const size_t nBoxes = fx.ShownBoxes().size();
  fx.AnswerMessageBoxes({IDNO});
  // Stage 12 needs the draft that stage 10's window holds, so that window must close first. It
  // refuses and comes forward instead, which turns the list from {10, 5} into {5, 10}.
  StageCommand(12);
  ASSERT_EQ(fx.ShownBoxes().size(), nBoxes + 1) << "the draft's question";
  EXPECT_EQ(fx.ShownBoxes().back().text.rfind("Can not save your current work", 0), 0u);
  EXPECT_EQ(OpenStages(), (std::vector<int>{5, 10})) << "the draft window comes up; no guidelines window";
  EXPECT_EQ(ActiveChild(), pDraft);
  BlockDraftSave(false);
  // Now the draft can be saved, so its window gives way to stage 16's and the list still has a
  // single entry for the draft.
  StageCommand(16);
  EXPECT_EQ(OpenStages(), (std::vector<int>{5, 16}));
}

TEST_F(NavigatorTest, TheNavigatorKeepsTheWaveDeviceOpenWhileItExists) {
  StartAndLogIn(kStudent);
  // Commands recorded before this point, such as those of the login, would spoil the exact list
  // compared at the end.
  MediaRecorderClear();
  OpenNavigator(2);
  // The number is copied while the device is open, because the global goes back to 0 on closing
  // and the expected close command needs it.
  const UINT nDevice = g_nWaveDeviceId;
  ASSERT_NE(nDevice, 0u);
  Main()->CloseAssignmentPalette();
  fx.RunApp();
  EXPECT_EQ(g_nWaveDeviceId, 0u);
  std::vector<std::string> commands;
  for (const MciRecord& record : MediaRecorderGet().commands) {
    if (record.command.rfind("(command)", 0) == 0) commands.push_back(record.command);
  }
  // The whole list is compared, so a second open, a missing close or a close of another device
  // each fails the test.
  EXPECT_EQ(commands, (std::vector<std::string>{"(command) open waveaudio", "(command) close " + std::to_string(nDevice)}));
}

}  // namespace
