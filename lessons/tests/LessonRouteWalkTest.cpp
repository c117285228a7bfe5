// The example, guidelines, tips, publishing and reflection screens opened
// the way a student opens them: through the navigator's own stage commands
// (a stage group button's popup menu, the stage commands the navigator and
// the screens send), on the firsthand biography of the demo course. Each
// screen shows the same behaviour as when opened alone: the example's
// statements, every guideline stepped through with Next and the last one
// handing over to Peer Editing, the handbook at the rule's topic, the
// turn-in copies, and the reflection's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lessons/ExampleView.h"
#include "lessons/GuidDoc.h"
#include "lessons/GuidLine.h"
#include "lessons/Pubbmp.h"
#include "lessons/Reflect.h"
#include "lessons/WordPTip.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/media/recorder.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/Folders.h"
#include "lessons/tests/LessonTestSupport.h"
#include "app/tests/NavigatorTestSupport.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/TextPane.h"

namespace {

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

class LessonRouteWalkTest : public NavigatorTest {
 protected:
  // The student on the firsthand biography of the demo course, with the
  // program's help files; the navigator's Hello closed.
  void Begin() {
    MediaSetHostSoundOutput(false);
    InstallDemoLessons(demo.top());
    StartAndLogIn(kStudent);
    char help[1024] = {};
    KernelWindowsPathToHost(GetHelpFolder(app->Roots()), help, sizeof help);
    fs::create_directories(help);
    for (const char* name : {"HANDBOOK.HLP", "HELP.HLP"})
      fs::copy_file(fs::path(KESTRANE_PROGRAM_CONTENT) / "HELP" / name, fs::path(help) / name,
                    fs::copy_options::overwrite_existing);
    OpenNavigator(1);
    ASSERT_NE(g_pWriteAss, nullptr);
    CloseStageWindows();
    nBoxes = fx.ShownBoxes().size();
  }
  void Press(UINT nControl) {
    fx.AdvanceApp(600);
    fx.Click(g_pWriteAss->GetDlgItem(static_cast<int>(nControl))->m_hWnd, CPoint(8, 8));
    fx.RunApp();
  }
  // A stage from its group button's popup menu.
  void FromPopup(UINT nGroupButton, UINT nStageCommand) {
    Scripting scripting(fx);
    scripting.AnswerPopupMenu(nStageCommand, 60);
    fx.AdvanceApp(1000);
    fx.Click(g_pWriteAss->GetDlgItem(static_cast<int>(nGroupButton))->m_hWnd, CPoint(20, 8));
    fx.AdvanceApp(200);
    fx.RunApp();
    EXPECT_EQ(scripting.popupMenus().size(), 1u);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  std::string Title() const {
    CString s;
    ActiveChild()->GetWindowText(s);
    return std::string(s);
  }
  std::string Label() const {
    CString s;
    ActiveView()->GetDlgItemText(IDC_GUIDELINE_LABEL, s);
    return std::string(s);
  }
  std::string MenuText(UINT nID) const {
    char text[64] = {};
    ::GetMenuStringA(::GetMenu(Main()->GetSafeHwnd()), nID, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  std::string Student(const std::string& name) const { return ReadHost("net/USERS/STUDE002/FIRSTBIO/" + name); }
  std::string TurnedIn(const std::string& name) const {
    return ReadHost("net/CLASSES/ENG101/DOCS/STUDE002/" + name);
  }
  std::set<std::string> TurnedInNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host("net/CLASSES/ENG101/DOCS/STUDE002")))
      names.insert(entry.path().filename().string());
    return names;
  }
  void Shot(const std::string& name) {
    fx.RunApp();
    fx.SavePicture(Main()->m_hWnd, "lessons-pictures/route-" + name + ".png");
  }
  // A draft written in the Drafting stage and left by the next stage's
  // command.
  std::string TypeDraft() {
    StageCommand(10);
    EXPECT_EQ(OpenStages(), std::vector<int>{10});
    TypeIntoActive("Rosa fixes bicycles.");
    fx.PressKey(VK_RETURN);
    TypeIntoActive("Her shop is small.");
    return "Rosa fixes bicycles.\rHer shop is small.";
  }
  void NoNewBoxes() {
    for (; nBoxes < fx.ShownBoxes().size(); ++nBoxes) ADD_FAILURE() << fx.ShownBoxes()[nBoxes].text;
  }
  size_t nBoxes = 0;
};

// The Introduction button's Example and the Revising button's Word
// Processing Tips.
TEST_F(LessonRouteWalkTest, ExampleAndTipsFromTheGroupButtonsPopups) {
  Begin();
  FromPopup(IDC_NAV_INTRODUCTION, ID_STAGE_EXAMPLE);
  ASSERT_EQ(OpenStages(), std::vector<int>{4});
  EXPECT_EQ(g_nStage, 4);
  auto* pExample = DYNAMIC_DOWNCAST(CExampleView, ActiveView());
  ASSERT_NE(pExample, nullptr);
  EXPECT_EQ(Title(), "Introduction: Example");
  EXPECT_EQ(pExample->CheckedStatement(), 0);
  fx.Click(pExample->m_abtnStatement[0].GetSafeHwnd(), CPoint(20, 10));
  fx.Click(pExample->m_abtnStatement[2].GetSafeHwnd(), CPoint(20, 10));
  EXPECT_EQ(pExample->CheckedStatement(), 3);
  EXPECT_FALSE(pExample->m_abtnStatement[0].m_bChecked);
  const std::string excerpt(EngineText(pExample->m_paneExcerpt));
  const std::string note(EngineText(pExample->m_paneNote));
  EXPECT_EQ(excerpt.rfind("When I was eight", 0), 0u) << excerpt;
  EXPECT_EQ(note.rfind("The bent wheel", 0), 0u) << note;
  {
    SelectionPair sel{0, 1};
    pExample->m_paneNote.SendMessage(RTM_SET_SELECTION, FALSE, reinterpret_cast<LPARAM>(&sel));
    EXPECT_EQ(static_cast<COLORREF>(pExample->m_paneNote.SendMessage(RTM_GET_TEXT_COLOR, 0, 0)), RGB(0, 0, 255));
  }
  // Statement 3 again reloads nothing, although its pages changed since.
  const fs::path text = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE/LESSONS/TEXT/FIRSTBIO";
  fs::copy_file(text / "1FB-EXS1.PGF", text / "1FB-EXS3.PGF", fs::copy_options::overwrite_existing);
  fs::copy_file(text / "1FB-EXA1.PGF", text / "1FB-EXA3.PGF", fs::copy_options::overwrite_existing);
  fx.Click(pExample->m_abtnStatement[2].GetSafeHwnd(), CPoint(20, 10));
  EXPECT_EQ(std::string(EngineText(pExample->m_paneExcerpt)), excerpt);
  EXPECT_EQ(std::string(EngineText(pExample->m_paneNote)), note);
  Shot("example");

  FromPopup(IDC_NAV_REVISING, ID_STAGE_WP_TIPS);
  EXPECT_EQ(OpenStages(), (std::vector<int>{4, 14}));
  auto* pTips = DYNAMIC_DOWNCAST(CWordPTip, ActiveView());
  ASSERT_NE(pTips, nullptr);
  EXPECT_EQ(Title(), "Revising: Word Processing Tips");
  EXPECT_NE(std::string(EngineText(pTips->m_paneTop)).find("Word Processing Tips"), std::string::npos);
  EXPECT_NE(std::string(EngineText(pTips->m_paneBottom)).find("Select before you change."), std::string::npos);
  Shot("tips");
  NoNewBoxes();
}

// Revising: Guidelines by its stage command over the draft the Drafting
// stage wrote: the navigator's Next through every guideline, typing, and
// Next past the last asks for Peer Editing and closes the window, saving.
TEST_F(LessonRouteWalkTest, RevisingGuidelinesFromTheStageCommand) {
  Begin();
  const std::string draft = TypeDraft();
  StageCommand(12);
  ASSERT_EQ(OpenStages(), std::vector<int>{12}) << "the Drafting window closed first";
  EXPECT_NE(Student("1DRAFT.PGF").find("Her shop is small."), std::string::npos);
  auto* pView = DYNAMIC_DOWNCAST(CGuidLine, ActiveView());
  ASSERT_NE(pView, nullptr);
  auto* pDoc = static_cast<CGuidDoc*>(pView->GetDocument());
  EXPECT_EQ(Title(), "Revising: Guidelines");
  EXPECT_EQ(MenuText(ID_OPEN_HANDBOOK), "Show &Explanation");
  EXPECT_EQ(EngineText(pView->m_wndDraft), draft);
  const int nCount = pDoc->m_nGuidelineCount;
  ASSERT_EQ(nCount, 7);
  EXPECT_EQ(Label(), "Question 1 of 7");
  pView->m_wndDraft.SetFocus();
  SelectionPair end{static_cast<int32_t>(draft.size()), static_cast<int32_t>(draft.size())};
  pView->m_wndDraft.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&end));
  fx.TypeText(" It smells of oil.");
  for (int n = 2; n <= nCount; ++n) {
    Press(ID_ASSIGNMENT_NEXT);
    EXPECT_EQ(Label(), "Question " + std::to_string(n) + " of 7");
  }
  Shot("revising-last-guideline");
  // Only the Peer Editing stage is asked for: its start dialog, once, and
  // nothing else opens or speaks.
  int nPeerAsked = 0;
  {
    Scripting scripting(fx);
    Scripting::Dialog start;
    start.templateId = IDD_PEER_EDIT_START;
    start.steps = {[&](HWND) { ++nPeerAsked; }};
    start.button = IDCANCEL;
    scripting.ExpectDialog(start);
    Press(ID_ASSIGNMENT_NEXT);
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  EXPECT_EQ(nPeerAsked, 1);
  NoNewBoxes();
  EXPECT_TRUE(Documents(app->m_pGuidelinesTemplate).empty()) << "the window closed";
  EXPECT_TRUE(OpenStages().empty());
  // The saved draft reads back with the revision.
  StageCommand(10);
  ASSERT_EQ(OpenStages(), std::vector<int>{10});
  EXPECT_EQ(EngineText(*ActiveView()), draft + " It smells of oil.");
  NoNewBoxes();
}

// Proofreading: Guidelines by its stage command: the handbook item's text,
// Explain (menu and button) asking for the handbook at each rule's topic.
TEST_F(LessonRouteWalkTest, ProofreadingGuidelinesFromTheStageCommandOpenTheHandbook) {
  Begin();
  const std::string draft = TypeDraft();
  StageCommand(16);
  ASSERT_EQ(OpenStages(), std::vector<int>{16});
  auto* pView = DYNAMIC_DOWNCAST(CGuidLine, ActiveView());
  ASSERT_NE(pView, nullptr);
  EXPECT_EQ(Title(), "Proofreading: Guidelines");
  EXPECT_EQ(MenuText(ID_OPEN_HANDBOOK), "&Open Handbook");
  EXPECT_EQ(EngineText(pView->m_wndDraft), draft);
  HelpRecorderEnable(true);
  ActiveChild()->SendMessage(WM_COMMAND, ID_OPEN_HANDBOOK, 0);
  fx.RunApp();
  Press(ID_ASSIGNMENT_NEXT);
  ::SendMessageA(ActiveView()->m_hWnd, WM_COMMAND, IDC_GUIDELINE_EXPLAIN, 0);
  fx.RunApp();
  const auto requests = HelpRecorderRequests();
  HelpRecorderEnable(false);
  ASSERT_EQ(requests.size(), 2u);
  const std::pair<ULONG_PTR, std::string> expected[] = {{100, "capital-letters"}, {110, "end-marks"}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(requests[i].file, std::string(GetHelpFolder(app->Roots())) + "HANDBOOK.HLP");
    EXPECT_EQ(requests[i].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(requests[i].data, expected[i].first);
    EXPECT_EQ(requests[i].topic, expected[i].second);
  }
  Shot("proofreading");
  NoNewBoxes();
}

// Publishing and Reflection by their stage commands: Turn in All copies
// exactly the files there are, byte for byte, and again replaces them; the
// reflection is kept as its bytes and comes back with the caret at its end.
TEST_F(LessonRouteWalkTest, PublishingAndReflectionFromTheirStageCommands) {
  Begin();
  StageCommand(18);
  ASSERT_EQ(OpenStages(), std::vector<int>{18});
  auto* pReflect = DYNAMIC_DOWNCAST(CReflect, ActiveView());
  ASSERT_NE(pReflect, nullptr);
  EXPECT_EQ(Title(), "Publishing: Reflect");
  EXPECT_EQ(::GetFocus(), pReflect->m_editReflection.GetSafeHwnd());
  fx.TypeText("Rosa talked a lot.");
  fx.PressKey(VK_RETURN);
  fx.TypeText("I listened.");
  Shot("reflection");
  // Previous: Publishing opens and the reflection closes, saved.
  Press(ID_ASSIGNMENT_PREVIOUS);
  ASSERT_EQ(OpenStages(), std::vector<int>{17});
  const std::string reflection = "Rosa talked a lot.\r\nI listened.";
  EXPECT_EQ(Student("1REFLECT.TXT"), reflection);

  auto* pPublish = DYNAMIC_DOWNCAST(CPubbmp, ActiveView());
  ASSERT_NE(pPublish, nullptr);
  EXPECT_EQ(Title(), "Publishing");
  const std::string draft("draft\0\xff bytes", 13);
  demo.WriteHostFile("net/USERS/STUDE002/FIRSTBIO/1DRAFT.PGF", draft);
  demo.WriteHostFile("net/USERS/STUDE002/FIRSTBIO/1DEVELOP.DXT", "not turned in");
  auto turnInAll = [&] {
    fx.AdvanceApp(1000);
    fx.Click(pPublish->GetDlgItem(static_cast<int>(IDC_TURN_IN_ALL))->GetSafeHwnd(), CPoint(10, 8));
    fx.RunApp();
  };
  turnInAll();
  EXPECT_EQ(TurnedInNames(), (std::set<std::string>{"1DRAFT.PGF", "1REFLECT.TXT"}));
  EXPECT_EQ(TurnedIn("1DRAFT.PGF"), draft);
  EXPECT_EQ(TurnedIn("1REFLECT.TXT"), reflection);
  demo.WriteHostFile("net/USERS/STUDE002/FIRSTBIO/1DRAFT.PGF", "v2");
  demo.WriteHostFile("net/USERS/STUDE002/FIRSTBIO/1CHOOSE.TXT", "notes");
  turnInAll();
  EXPECT_EQ(TurnedInNames(), (std::set<std::string>{"1CHOOSE.TXT", "1DRAFT.PGF", "1REFLECT.TXT"}));
  EXPECT_EQ(TurnedIn("1DRAFT.PGF"), "v2");
  EXPECT_EQ(TurnedIn("1CHOOSE.TXT"), "notes");
  Shot("publishing");

  // Next: the reflection again, its text back and the caret at its end.
  Press(ID_ASSIGNMENT_NEXT);
  ASSERT_EQ(OpenStages(), std::vector<int>{18});
  pReflect = DYNAMIC_DOWNCAST(CReflect, ActiveView());
  ASSERT_NE(pReflect, nullptr);
  CString text;
  pReflect->m_editReflection.GetWindowText(text);
  EXPECT_EQ(std::string(text), reflection);
  int start = -1, end = -1;
  pReflect->m_editReflection.GetSel(start, end);
  EXPECT_EQ(start, static_cast<int>(reflection.size()));
  EXPECT_EQ(end, static_cast<int>(reflection.size()));
  NoNewBoxes();
}

}  // namespace
