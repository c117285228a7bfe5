// The panel frames and the command routing every lesson frame shares, as one
// table over the three kinds of user, the six kinds of window and the routed
// commands; the frames' own behaviour (closing, the left limit under a real
// drag, the video hint, greyed Save, File Close, no save question).
#include <set>
#include <string>
#include <vector>

#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "app/DeskView.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/ShellWindowMessages.h"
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
#include "base/windows/DibDoc.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"
#include "app/tests/ScreenTestSupport.h"

// Leak checking of the application tests: the media center loads the movie
// back end's libraries, whose dynamically made thread storage the leak
// checker's thread-storage walk can crash on at exit (it takes a small
// block that happens to start 16 bytes into a page for a header it is not).
// Thread storage is not taken as a root of reachable memory here; every
// other root is, so memory reachable only from thread storage would be
// reported, never hidden. System libraries keep such memory for their own
// threads: their blocks are left out as the project's suppression list
// leaves them out (also when the program runs without it).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6\nleak:libgst\nleak:libglib\n";
}

namespace {

using kestrane_testing::Scripting;

enum class Window { kIntro, kDesk, kPicker, kStage, kPrompt, kMessages };
const char* Name(Window w) {
  static const char* const names[] = {"opening screen", "desk", "picker", "stage", "prompt", "messages"};
  return names[static_cast<int>(w)];
}
bool IsBitmapScreen(Window w) { return w == Window::kIntro || w == Window::kDesk || w == Window::kPicker; }

constexpr char kNoLesson[] = "There is no lesson currently open.";

class RoutingTest : public ScreenTest {
 protected:
  // Opens the window as the active one; with bNavigator the navigator is
  // open (with assignment nAssignment) beside it.
  CMDIChildWnd* Open(Window w, bool bNavigator, int nAssignment) {
    Main()->CloseAssignmentPalette();
    Main()->CloseDeskScreens();
    fx.RunApp();
    // (The tools too: those the bitmap screens ran above hold work of
    // their own.)
    for (CDocTemplate* pTemplate :
         {app->m_pStageTemplate, app->m_pPromptTemplate, app->m_pMailTemplate, app->m_pAdjunctDocTemplate,
          app->m_pWordProcessorTemplate, app->m_pDictionaryTemplate, app->m_pMediaTemplate,
          app->m_pConferenceTemplate}) {
      for (CDocument* pDoc : Documents(pTemplate)) pDoc->OnCloseDocument();
    }
    app->m_nCurrentAssignment = nAssignment;
    if (bNavigator) {
      app->m_pNextViewClass = nullptr;
      app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
      fx.RunApp();
    }
    switch (w) {
      case Window::kIntro:
        OpenScreen(RUNTIME_CLASS(CIntroView));
        break;
      case Window::kDesk:
        OpenScreen(RUNTIME_CLASS(CDeskView));
        break;
      case Window::kPicker:
        OpenScreen(RUNTIME_CLASS(CPickAss));
        break;
      case Window::kStage:
        app->m_pNextViewClass = RUNTIME_CLASS(CGuidbmp);
        app->m_pStageTemplate->OpenDocumentFile(nullptr);
        break;
      case Window::kPrompt:
        app->m_pNextViewClass = nullptr;
        app->m_pPromptTemplate->OpenDocumentFile(nullptr);
        break;
      case Window::kMessages:
        app->m_pNextViewClass = RUNTIME_CLASS(CGuidbmp);
        app->m_pMailTemplate->OpenDocumentFile(nullptr);
        break;
    }
    fx.RunApp();
    return ActiveChild();
  }
  // Every window kind against every routed command, for one user.
  void RoutesAsItsKindDoes(const TestUser* user);
  // What a command sent to the main window over the active window pFrame
  // brings up: the message it shows, else the modal window it asks for (as
  // the scripting names an unanswered one), else the frame class of the
  // window it opens or activates, else "nothing". What it opened closes
  // again (its document unasked) and pFrame is active again.
  std::string Effect(UINT nID, CMDIChildWnd* pFrame) {
    const HWND hFrame = pFrame->m_hWnd;
    std::set<HWND> before;
    for (CMDIChildWnd* pChild : Children()) before.insert(pChild->m_hWnd);
    const size_t nBoxes = fx.ShownBoxes().size();
    std::string effect = "nothing";
    {
      Scripting scripting(fx);
      Main()->SendMessage(WM_COMMAND, nID, 0);
      fx.RunApp();
      if (!scripting.unexpected().empty()) effect = scripting.unexpected().front();
    }
    if (fx.ShownBoxes().size() > nBoxes) effect = "message: " + fx.ShownBoxes()[nBoxes].text;
    std::vector<CMDIChildWnd*> opened;
    for (CMDIChildWnd* pChild : Children())
      if (before.count(pChild->m_hWnd) == 0) opened.push_back(pChild);
    CMDIChildWnd* pActive = ActiveChild();
    CMDIChildWnd* pShown = !opened.empty() ? opened.front() : pActive != nullptr && pActive->m_hWnd != hFrame ? pActive : nullptr;
    if (pShown != nullptr && effect == "nothing") effect = pShown->GetRuntimeClass()->m_lpszClassName;
    for (CMDIChildWnd* pChild : opened) {
      if (CDocument* pDoc = pChild->GetActiveDocument()) pDoc->OnCloseDocument();
      fx.RunApp();
    }
    if (::IsWindow(hFrame)) {
      Main()->MDIActivate(pFrame);
      fx.RunApp();
    }
    return effect;
  }
  std::vector<CMDIChildWnd*> Children() const {
    std::vector<CMDIChildWnd*> children;
    for (HWND h = ::GetWindow(Main()->m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
      if (auto* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h))) children.push_back(pChild);
    return children;
  }
};

// What each tool command forwarded to the navigator brings up.
struct ToolCase {
  UINT nID;
  const char* effect;
};
const ToolCase kToolCases[] = {
    {ID_FILE_OPEN, "common dialog: open"},   {ID_DICTIONARY, "CChildFrame"},
    {ID_TURN_IN_DOCUMENT, "common dialog: open"}, {ID_JOURNAL, "CADJFrame"},
    {ID_READ_DOCUMENT, "common dialog: open"}, {ID_ANNOUNCEMENTS, "CADJFrame"},
    {ID_MESSAGES, "CMailWnd"},               {ID_CONFERENCING, "CConfFrm"},
    {ID_WORD_PROCESSOR, "CVeskTextFrm"},     {ID_MEDIA_CENTER, "CMedSplit"},
};

void RoutingTest::RoutesAsItsKindDoes(const TestUser* user) {
  const Window windows[] = {Window::kIntro, Window::kDesk,   Window::kPicker,
                            Window::kStage, Window::kPrompt, Window::kMessages};
  // Tool commands the screens run and the lesson frames forward (the
  // screens have entries of their own for the guided tour and Writing
  // Assignments, so those are left out here).
  const UINT tools[] = {ID_FILE_OPEN,    ID_DICTIONARY,     ID_TURN_IN_DOCUMENT, ID_JOURNAL,     ID_READ_DOCUMENT,
                        ID_ANNOUNCEMENTS, ID_MESSAGES,      ID_CONFERENCING,     ID_WORD_PROCESSOR, ID_MEDIA_CENTER};
  {
    SCOPED_TRACE(user->first);
    // The class's mail and conference folders, so their windows open.
    demo.MakeHostFolder("net/CLASSES/ENG101/MAIL");
    demo.MakeHostFolder("net/CLASSES/ENG101/CHAT");
    StartAndLogIn(*user);
    const bool instructor = user != &kStudent;
    const bool administrator = user == &kAdministrator;
    for (Window w : windows) {
      SCOPED_TRACE(Name(w));
      // Enabling of the class tools follows the rights.
      Open(w, false, 0);
      EXPECT_EQ(AfxIsCommandEnabled(Main(), ID_ADD_NEW_CLASSES), administrator);
      EXPECT_EQ(AfxIsCommandEnabled(Main(), ID_MODIFY_CLASS_INFO), administrator);
      EXPECT_EQ(AfxIsCommandEnabled(Main(), ID_CHANGE_USERS_INFO), instructor);
      EXPECT_EQ(AfxIsCommandEnabled(Main(), ID_POST_ANNOUNCEMENTS), instructor);
      EXPECT_EQ(AfxIsCommandEnabled(Main(), ID_CONFERENCE_TRANSCRIPT), instructor);
      // The class tools become messages to the main frame, when allowed.
      App()->m_requests.clear();
      for (UINT nID : {ID_ADD_NEW_CLASSES, ID_MODIFY_CLASS_INFO, ID_CHANGE_USERS_INFO})
        Main()->SendMessage(WM_COMMAND, nID, 0);
      fx.RunApp();
      std::vector<UINT> expected;
      if (administrator) expected = {WM_ADD_NEW_CLASSES, WM_MODIFY_CLASS_INFO};
      if (instructor) expected.push_back(WM_CHANGE_USERS_INFO);
      EXPECT_EQ(App()->m_requests, expected);

      // Tool commands (all sent before the posted requests run), to the
      // window still open from above (the class tools were only noted).
      const std::vector<UINT> all(std::begin(tools), std::end(tools));
      if (IsBitmapScreen(w)) {
        App()->m_requests.clear();
        for (UINT nID : tools) Main()->SendMessage(WM_COMMAND, nID, 0);
        fx.RunApp();
        EXPECT_EQ(App()->m_requests, all) << "WM_RUN_COMMAND";
      } else {
        // Without a navigator: dropped, with no word.
        const size_t nBoxes = fx.ShownBoxes().size();
        for (UINT nID : tools) EXPECT_EQ(Effect(nID, ActiveChild()), "nothing") << nID;
        EXPECT_EQ(fx.ShownBoxes().size(), nBoxes);
        // With one: forwarded to it, which opens the tool.
        CMDIChildWnd* pFrame = Open(w, true, 0);
        for (const ToolCase& c : kToolCases) EXPECT_EQ(Effect(c.nID, pFrame), c.effect) << c.nID;
      }

      // Stage commands and Start Over.
      const UINT stageCommands[] = {ID_STAGE_HELLO, ID_START_OVER};
      // No assignment, though the navigator is open: the message. (The
      // lesson windows still have the navigator of the tools above.)
      if (IsBitmapScreen(w)) Open(w, true, 0);
      for (UINT nID : stageCommands) {
        SCOPED_TRACE(nID);
        const size_t nBoxes = fx.ShownBoxes().size();
        // (No stage window, no Start Over dialog.)
        EXPECT_EQ(Effect(nID, ActiveChild()), IsBitmapScreen(w) ? "nothing" : std::string("message: ") + kNoLesson)
            << "the screens leave stage commands alone";
        EXPECT_EQ(fx.ShownBoxes().size(), nBoxes + (IsBitmapScreen(w) ? 0 : 1));
      }
      if (IsBitmapScreen(w)) continue;
      // With an assignment: forwarded, so the navigator opens the stage or
      // asks what to start over.
      CMDIChildWnd* pFrame = Open(w, true, 3);
      EXPECT_EQ(Effect(ID_STAGE_HELLO, pFrame), "CGuidWnd");
      EXPECT_EQ(Effect(ID_START_OVER, pFrame), "dialog: Start Over");
    }
  }
}

// The table, once for each kind of user.
TEST_F(RoutingTest, EveryWindowRoutesTheCommandsAsItsKindDoesForAStudent) { RoutesAsItsKindDoes(&kStudent); }
TEST_F(RoutingTest, EveryWindowRoutesTheCommandsAsItsKindDoesForAnInstructor) { RoutesAsItsKindDoes(&kInstructor); }
TEST_F(RoutingTest, EveryWindowRoutesTheCommandsAsItsKindDoesForTheAdministrator) {
  RoutesAsItsKindDoes(&kAdministrator);
}

TEST_F(RoutingTest, FramesCloseOnlyOnThePlainCloseAndNeverAsk) {
  StartAndLogIn(kStudent);
  for (Window w : {Window::kDesk, Window::kStage}) {
    SCOPED_TRACE(Name(w));
    CMDIChildWnd* pFrame = Open(w, false, 0);
    const HWND hFrame = pFrame->m_hWnd;
    const size_t nBoxes = fx.ShownBoxes().size();
    pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE | 2, 0);
    fx.RunApp();
    EXPECT_TRUE(::IsWindow(hFrame)) << "a close with low bits is ignored";
    pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(fx.ShownBoxes().size(), nBoxes) << "no save question";
  }
}

TEST_F(RoutingTest, SaveIsGreyedOnBitmapAndStageScreensAndCloseOnTheOpeningScreenOnly) {
  StartAndLogIn(kStudent);
  const struct {
    Window w;
    bool close;
  } cases[] = {{Window::kIntro, false}, {Window::kDesk, true}, {Window::kPicker, true}, {Window::kStage, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Name(c.w));
    Open(c.w, false, 0);
    EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_FILE_SAVE));
    EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_FILE_SAVE_AS));
    EXPECT_EQ(AfxIsCommandEnabled(Main(), ID_FILE_CLOSE), c.close);
  }
}

TEST_F(RoutingTest, DraggingALessonFrameToTheLeftStopsAtTheNavigatorsEdge) {
  StartAndLogIn(kStudent);
  for (Window w : {Window::kStage, Window::kPrompt, Window::kMessages}) {
    SCOPED_TRACE(Name(w));
    CMDIChildWnd* pFrame = Open(w, false, 0);
    pFrame->MoveWindow(250, 40, 300, 200);
    fx.RunApp();
    CRect rc;
    pFrame->GetWindowRect(&rc);
    fx.AdvanceApp(1000);
    fx.DragScreen(CPoint(rc.left + 60, rc.top + 8), CPoint(rc.left - 200, rc.top + 8));
    CRect moved;
    pFrame->GetWindowRect(&moved);
    CPoint topLeft = moved.TopLeft();
    ::ScreenToClient(Main()->m_hWndMDIClient, &topLeft);
    EXPECT_EQ(topLeft.x, 165);
    EXPECT_EQ(moved.top, rc.top) << "only the left edge is held";
  }
}

TEST_F(RoutingTest, VideoStagesSayTheVideoIsLoadingBeforeTheirViewExists) {
  StartAndLogIn(kStudent);
  const struct {
    CRuntimeClass* pView;
    bool loading;
  } cases[] = {{RUNTIME_CLASS(CTryVid), true},
               {RUNTIME_CLASS(CGuidVid), true},
               {RUNTIME_CLASS(CHookVid), true},
               {RUNTIME_CLASS(CVidView), false},
               {RUNTIME_CLASS(CGuidbmp), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pView->m_lpszClassName);
    Main()->m_wndStatusBar.SetPaneText(0, "");
    app->m_pNextViewClass = c.pView;
    // The frame is made with its placeholder view only: what the hint bar
    // says then is what the student reads while the real view loads.
    CDocument* pDoc = app->m_pStageTemplate->CreateNewDocument();
    ASSERT_NE(pDoc, nullptr);
    CFrameWnd* pFrame = app->m_pStageTemplate->CreateNewFrame(pDoc, nullptr);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(0) == "Please wait while video loads...", c.loading);
    pFrame->DestroyWindow();
    fx.RunApp();
  }
}

}  // namespace
