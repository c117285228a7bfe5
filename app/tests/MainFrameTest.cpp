// The main frame: its fixed size, menu IDR_MAINFRAME, the hint bar's texts, and the
// Open Bibliography command's handling of names without an extension, and
// the order in which showing and hiding all walk the child windows.
#include "platform/testing/Scripting.h"
#include "platform/win32/user/menu.h"
#include "resources/resource.h"
#include "base/windows/ShellWindowMessages.h"
#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/SampleBibliography.h"
#include "linguistics/windows/DictionaryWindow.h"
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
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"
#include "app/tests/AppTestSupport.h"

namespace {

using Ids = std::vector<UINT>;

class MainFrameTest : public ShellAppTest {
 protected:
  CSize WindowSize() const {
    CRect rect;
    Main()->GetWindowRect(&rect);
    return CSize(rect.Width(), rect.Height());
  }
  CString PaneText() const { return Main()->m_wndStatusBar.GetPaneText(0); }
};

TEST_F(MainFrameTest, KeepsItsFixedSizeWhenMaximizedOrResized) {
  Start();
  // Start-up shows it maximized; it is back at its size at once.
  EXPECT_EQ(WindowSize(), CSize(645, 480));
  struct Case {
    const char* name;
    void (*act)(CWnd*);
  };
  const Case cases[] = {
      {"maximized", [](CWnd* w) { w->ShowWindow(SW_MAXIMIZE); }},
      {"restored", [](CWnd* w) { w->ShowWindow(SW_RESTORE); }},
      {"made larger", [](CWnd* w) { w->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER); }},
      {"made wider only", [](CWnd* w) { w->SetWindowPos(nullptr, 0, 0, 700, 480, SWP_NOMOVE | SWP_NOZORDER); }},
      {"made taller only", [](CWnd* w) { w->SetWindowPos(nullptr, 0, 0, 645, 520, SWP_NOMOVE | SWP_NOZORDER); }},
  };
  for (const Case& c : cases) {
    c.act(Main());
    fx.RunApp();
    EXPECT_EQ(WindowSize(), CSize(645, 480)) << c.name;
  }
}

TEST_F(MainFrameTest, MenuOfResource126) {
  Start();
  HMENU hMenu = ::GetMenu(Main()->m_hWnd);
  ASSERT_NE(hMenu, nullptr);
  struct Popup {
    const char* title;
    Ids ids;  // 0: separator
  };
  const Popup popups[] = {
      {"&File", {ID_WORD_PROCESSOR, ID_FILE_OPEN, ID_FILE_CLOSE, 0, ID_FILE_PRINT_SETUP, 0, ID_APP_EXIT}},
      {"&Information", {ID_HANDBOOK, ID_DICTIONARY, ID_DICTIONARY, ID_MEDIA_CENTER, ID_GUIDED_TOUR}},
      {"&Writing",
       {ID_WRITING_ASSIGNMENTS, ID_WORD_PROCESSOR, ID_JOURNAL, ID_BIBLIOGRAPHY_MAKER, ID_CONFERENCING, ID_MESSAGES}},
      {"&Class",
       {ID_ANNOUNCEMENTS, ID_TURN_IN_DOCUMENT, ID_READ_DOCUMENT, ID_POST_ANNOUNCEMENTS, ID_CONFERENCE_TRANSCRIPT, 0,
        ID_CHANGE_USERS_INFO, ID_ADD_NEW_CLASSES, ID_MODIFY_CLASS_INFO}},
      {"&Help", {ID_HELP, ID_HELP_USING, ID_VIEW_STATUS_BAR, 0, ID_APP_ABOUT}},
  };
  ASSERT_EQ(::GetMenuItemCount(hMenu), static_cast<int>(std::size(popups)));
  for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
    char title[64] = "";
    ::GetMenuStringA(hMenu, static_cast<UINT>(i), title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ(title, popups[i].title);
    HMENU hPopup = ::GetSubMenu(hMenu, i);
    ASSERT_NE(hPopup, nullptr);
    Ids ids;
    for (int j = 0; j < ::GetMenuItemCount(hPopup); ++j) ids.push_back(::GetMenuItemID(hPopup, j));
    EXPECT_EQ(ids, popups[i].ids) << title;
  }
  // The numbers of the commands the main frame and the screens rely on.
  EXPECT_EQ(ID_HANDBOOK, 9718);
  EXPECT_EQ(ID_BIBLIOGRAPHY_MAKER, 9778);
  EXPECT_EQ(ID_CHANGE_USERS_INFO, 9762);
  EXPECT_EQ(ID_HELP, 57670);
  EXPECT_EQ(ID_VIEW_STATUS_BAR, 59393);
}

TEST_F(MainFrameTest, HintBarShowsTheActiveScreensHintOrTheIdleText) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  // The login showed the bar: 21 pixels high at the bottom of the window.
  ASSERT_TRUE(Main()->m_wndStatusBar.IsWindowVisible());
  CRect bar;
  Main()->m_wndStatusBar.GetWindowRect(&bar);
  EXPECT_EQ(bar.Height(), 21);
  CString introHint;
  AfxLoadString(IDS_HINT_INTRO, introHint);
  EXPECT_STREQ(PaneText(), introHint);

  // A frame with a fixed hint of its own (the media center's, whatever its
  // view), and asking again does not go round in circles.
  app->m_pNextViewClass = nullptr;
  app->m_pMediaTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  ASSERT_TRUE(ActiveChild()->IsKindOf(RUNTIME_CLASS(CMedSplit)));
  Main()->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  CString mediaHint;
  AfxLoadString(IDS_MEDIA_STATUS_HINT, mediaHint);
  EXPECT_STREQ(PaneText(), mediaHint);
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();

  // The dictionary window's own hint.
  app->m_pDictionaryTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  ASSERT_TRUE(ActiveChild()->IsKindOf(RUNTIME_CLASS(CChildFrame)));
  Main()->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  CString dictionaryHint;
  AfxLoadString(IDS_HINT_DICTIONARY, dictionaryHint);
  EXPECT_STREQ(PaneText(), dictionaryHint);

  // Back on the opening screen, its hint again.
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
  Main()->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  EXPECT_STREQ(PaneText(), introHint);
  // Other texts (menu prompts) are shown as they come.
  Main()->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("Opens a document."));
  EXPECT_STREQ(PaneText(), "Opens a document.");
}

TEST_F(MainFrameTest, OpenBibliographyAsksAgainUntilABibFileIsChosen) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  const std::string folder = "net/USERS/STUDE002/";
  demo.MakeHostFolder(folder + "MY.DIR");
  for (const char* file : {"NOTES.TXT", "MY.DIR/REPORT", "LOST"}) demo.WriteHostFile(folder + file, "x");
  ASSERT_TRUE(WriteSampleBibliography("N:\\USERS\\STUDE002\\MY.DIR\\REPORT.BIB"));
  const std::string user = "N:\\USERS\\STUDE002\\";

  struct Case {
    const char* name;
    std::vector<std::string> answers;  // "" cancels
    std::vector<std::string> messages;
    const char* opened;  // null: nothing opened
  };
  const Case cases[] = {
      {"a file with another extension", {user + "NOTES.TXT", ""},
       {"You must use a valid bibliography filename extension (.bib). : " + user + "NOTES.TXT"}, nullptr},
      // The extension goes after the file name, not after a folder's ".".
      {"a name without extension whose .BIB file exists", {user + "MY.DIR\\REPORT"}, {}, "MY.DIR\\REPORT.BIB"},
      {"a name without extension and no .BIB file", {user + "LOST", ""},
       {"The bibliography file could not be found: \r\n" + user + "LOST.BIB"}, nullptr},
      {"a .bib file", {user + "MY.DIR\\REPORT.BIB"}, {}, "MY.DIR\\REPORT.BIB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kestrane_testing::Scripting scripting(fx);
    for (const std::string& answer : c.answers) {
      if (answer.empty()) {
        scripting.CancelCommonDialog();
      } else {
        scripting.AnswerFileDialog(answer);
      }
    }
    const size_t nBoxes = fx.ShownBoxes().size();
    const size_t nDocs = Documents(app->m_pBibTemplate).size();
    Main()->SendMessage(WM_COMMAND, ID_BIB_OPEN, 0);
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + long(nBoxes), texts.end()), c.messages);
    const std::vector<CDocument*> docs = Documents(app->m_pBibTemplate);
    if (c.opened == nullptr) {
      EXPECT_EQ(docs.size(), nDocs);
    } else {
      ASSERT_EQ(docs.size(), nDocs + 1);
      EXPECT_EQ(lstrcmpiA(docs.back()->GetPathName(), (user + c.opened).c_str()), 0) << docs.back()->GetPathName();
      docs.back()->OnCloseDocument();
      fx.RunApp();
    }
  }
}

TEST_F(MainFrameTest, FileOpenRequestOpensBibliographiesAndEverythingElseInTheWordProcessor) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  demo.MakeHostFolder("net/USERS/STUDE002");
  ASSERT_TRUE(WriteSampleBibliography("N:\\USERS\\STUDE002\\REPORT.bib"));
  demo.WriteHostFile("net/USERS/STUDE002/NOTES.TXT", "x");
  struct Case {
    const char* file;
    CMultiDocTemplate* CClassroomApp::*opener;
  };
  const Case cases[] = {{"REPORT.bib", &CClassroomApp::m_pBibTemplate},
                        {"NOTES.TXT", &CClassroomApp::m_pWordProcessorTemplate}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    kestrane_testing::Scripting scripting(fx);
    scripting.AnswerFileDialog(std::string("N:\\USERS\\STUDE002\\") + c.file);
    CMultiDocTemplate* pTemplate = (*app).*c.opener;
    const size_t nBefore = Documents(pTemplate).size();
    EXPECT_TRUE(Main()->SendMessage(WM_FILE_OPEN_REQUEST, 0, 0));
    fx.RunApp();
    EXPECT_EQ(Documents(pTemplate).size(), nBefore + 1);
    for (const auto& r : scripting.refused()) ADD_FAILURE() << "refused " << r;
    for (const auto& u : scripting.unexpected()) ADD_FAILURE() << "unexpected " << u;
  }
  kestrane_testing::Scripting scripting(fx);
  scripting.CancelCommonDialog();
  EXPECT_FALSE(Main()->SendMessage(WM_FILE_OPEN_REQUEST, 0, 0));
}

TEST_F(MainFrameTest, RunCommandOpensOneNavigatorAndClosesTheDeskScreens) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  app->m_nCurrentAssignment = 3;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Main()->PostMessage(WM_RUN_COMMAND, ID_MEDIA_CENTER, 0);
    fx.RunApp();
    EXPECT_EQ(Documents(app->m_pAssignmentTemplate).size(), 1u) << "one navigator, opened once";
    EXPECT_TRUE(Documents(app->m_pDeskTemplate).empty()) << "the opening screen closed";
    EXPECT_EQ(app->m_nCurrentAssignment, 0) << "the navigator opened without an assignment";
    CFrameWnd* pNavigator = Main()->FindAssignmentPalette();
    ASSERT_NE(pNavigator, nullptr);
    EXPECT_TRUE(pNavigator->IsKindOf(RUNTIME_CLASS(CLeftPal)));
    EXPECT_EQ(Documents(app->m_pMediaTemplate).size(), 1u) << "the command ran, and the second time found its window";
  }
  for (CDocument* pDoc : Documents(app->m_pMediaTemplate)) pDoc->OnCloseDocument();
  // Closing the navigator leaves no window: the opening screen comes back.
  Main()->CloseAssignmentPalette();
  fx.RunApp();
  EXPECT_TRUE(Documents(app->m_pAssignmentTemplate).empty());
  EXPECT_EQ(Main()->FindAssignmentPalette(), nullptr);
  ASSERT_NE(ActiveView(), nullptr);
  EXPECT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
}

TEST_F(MainFrameTest, NavigatorsAboveAndBelowTheActiveWindowAreBothClosed) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  app->m_pNextViewClass = nullptr;
  app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
  app->m_pNextViewClass = RUNTIME_CLASS(CGuidbmp);
  CDocument* pStage = app->m_pStageTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();  // the switch reads the class when it runs
  app->m_pNextViewClass = nullptr;
  app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  // The stage window in the middle becomes the active one.
  ASSERT_EQ(Views(pStage).size(), 1u);
  auto* pStageFrame = static_cast<CMDIChildWnd*>(Views(pStage)[0]->GetParentFrame());
  pStageFrame->MDIActivate();
  fx.RunApp();
  ASSERT_EQ(ActiveChild(), pStageFrame);
  const std::vector<CDocument*> navigators = Documents(app->m_pAssignmentTemplate);
  ASSERT_EQ(navigators.size(), 2u);
  // Navigator frames keep to the bottom; one is brought above the active
  // window without activating it.
  CFrameWnd* pAbove = Views(navigators[1])[0]->GetParentFrame();
  ::SetWindowPos(pAbove->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(::GetWindow(pStageFrame->m_hWnd, GW_HWNDPREV), pAbove->m_hWnd);
  Main()->CloseAssignmentPalette();
  fx.RunApp();
  EXPECT_TRUE(Documents(app->m_pAssignmentTemplate).empty());
  EXPECT_EQ(ActiveChild(), pStageFrame);
}

TEST_F(MainFrameTest, GuidedTourThatCannotStartSaysSo) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  // The demo's course CD holds no tour program.
  Main()->SendMessage(WM_COMMAND, ID_GUIDED_TOUR, 0);
  ASSERT_EQ(fx.ShownBoxes().size(), 1u);
  CString text;
  AfxLoadString(IDS_TOUR_NOT_LAUNCHED, text);
  EXPECT_STREQ(fx.ShownBoxes()[0].text.c_str(), text);
  EXPECT_EQ(fx.ShownBoxes()[0].type, static_cast<unsigned>(MB_ICONINFORMATION));
}

TEST_F(MainFrameTest, BibliographyMakerReportsWhetherTheUserChoseNewOrOpen) {
  WriteClassroom();
  Start();
  LogInAs(kStudent);
  struct Case {
    const char* name;
    int button;  // in "begin a new bibliography or open one"
    BOOL started;
  };
  const Case cases[] = {{"Cancel", IDCANCEL, FALSE}, {"New", 3, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kestrane_testing::Scripting scripting(fx);
    kestrane_testing::Scripting::Dialog question;
    question.templateId = IDD_NEW_OR_OPEN;
    question.button = c.button;
    scripting.ExpectDialog(question);
    if (c.started) {
      // New goes on to the choice of a kind of source.
      kestrane_testing::Scripting::Dialog kind;
      kind.templateId = IDD_SOURCE_TYPE;
      kind.button = IDCANCEL;
      scripting.ExpectDialog(kind);
    }
    EXPECT_EQ(Main()->RunBibliographyMaker(), c.started);
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
    EXPECT_NE(Main()->FindAssignmentPalette(), nullptr) << "the navigator is open behind the tool";
  }
}

// A plain child frame that notes the order in which it is shown or hidden.
class CWalkChild : public CMDIChildWnd {
 public:
  CWalkChild(char name, std::string* pLog) : m_name(name), m_pLog(pLog) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SHOWWINDOW && lParam == 0) m_pLog->push_back(m_name);
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
  }

 private:
  char m_name;
  std::string* m_pLog;
};

// The children walk from the active one up to the top of the z-order, then
// from the one below it down to the bottom; the login screen, older than all
// of them, is last.
TEST_F(MainFrameTest, ShowAndHideAllWalkFromTheActiveChildUpThenDown) {
  Start();
  std::string log;
  std::vector<CWalkChild*> children;
  for (char name : std::string("ABCDE")) {
    auto* pChild = new CWalkChild(name, &log);
    ASSERT_TRUE(pChild->Create(nullptr, CString(std::string(1, name).c_str()), WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CFrameWnd::rectDefault, Main()));
    children.push_back(pChild);
  }
  fx.RunApp();
  auto arrange = [&](const std::string& topToBottom, char active) {
    children[size_t(active - 'A')]->MDIActivate();
    fx.RunApp();
    // Stack them bottom first, each on top of the z-order, without activating any.
    for (auto it = topToBottom.rbegin(); it != topToBottom.rend(); ++it)
      ::SetWindowPos(children[size_t(*it - 'A')]->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  };
  struct Case {
    const char* zOrder;  // top to bottom
    char active;
    const char* walk;
  };
  const Case cases[] = {
      {"ABCDE", 'A', "ABCDE"}, {"ABCDE", 'B', "BACDE"}, {"ABCDE", 'C', "CBADE"},
      {"ABCDE", 'E', "EDCBA"}, {"DAEBC", 'E', "EADBC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zOrder) + " active " + c.active);
    arrange(c.zOrder, c.active);
    ASSERT_EQ(ActiveChild(), children[size_t(c.active - 'A')]);
    log.clear();
    Main()->HideAllChildren();
    EXPECT_EQ(log, c.walk) << "hidden in this order";
    for (CWalkChild* pChild : children) EXPECT_FALSE(pChild->IsWindowVisible());
    // Showing: the active child stays visible (so it stays active), the
    // others come back in the same walk.
    for (CWalkChild* pChild : children) pChild->ShowWindow(SW_SHOWNA);
    arrange(c.zOrder, c.active);
    for (CWalkChild* pChild : children) {
      if (pChild != children[size_t(c.active - 'A')]) pChild->ShowWindow(SW_HIDE);
    }
    ASSERT_EQ(ActiveChild(), children[size_t(c.active - 'A')]);
    log.clear();
    Main()->ShowAllChildren();
    EXPECT_EQ(log, std::string(c.walk).substr(1)) << "shown in this order";
    for (CWalkChild* pChild : children) EXPECT_TRUE(pChild->IsWindowVisible());
  }
}

// Hiding everything leaves no active child; showing all then walks the MDI
// client's list and brings every child back, whichever one was active.
TEST_F(MainFrameTest, HideAllThenShowAllBringsEveryChildBack) {
  Start();
  std::string log;
  std::vector<CWalkChild*> children;
  for (char name : std::string("ABC")) {
    auto* pChild = new CWalkChild(name, &log);
    ASSERT_TRUE(pChild->Create(nullptr, CString(std::string(1, name).c_str()), WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CFrameWnd::rectDefault, Main()));
    children.push_back(pChild);
  }
  fx.RunApp();
  for (char active : std::string("ABC")) {
    SCOPED_TRACE(active);
    children[size_t(active - 'A')]->MDIActivate();
    fx.RunApp();
    Main()->HideAllChildren();
    for (CWalkChild* pChild : children) EXPECT_FALSE(pChild->IsWindowVisible());
    EXPECT_EQ(ActiveChild(), nullptr) << "nothing visible is active";
    log.clear();
    Main()->ShowAllChildren();
    EXPECT_EQ(log.size(), 3u);
    for (CWalkChild* pChild : children) EXPECT_TRUE(pChild->IsWindowVisible()) << pChild->m_hWnd;
  }
}

}  // namespace
