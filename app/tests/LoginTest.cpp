// Nobody reaches the program's tools without logging in: the tools are
// disabled and refused before a login, the idle pass brings the login
// screen back rather than the opening screen, closing the desk screens
// leaves the login screen, and the class tools follow the user's rights.
#include "platform/testing/Scripting.h"
#include "platform/win32/help/recorder.h"
#include "resources/resource.h"
#include "base/windows/ShellWindowMessages.h"
#include "classnet/ClassRoster.h"
#include "classnet/RegistrationTable.h"
#include "classnet/windows/LoginView.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"
#include "app/tests/AppTestSupport.h"

namespace {

class LoginTest : public ShellAppTest {
 protected:
  void SetUp() override {
    WriteClassroom();
    HelpRecorderEnable(true);
  }
  void TearDown() override {
    ShellAppTest::TearDown();
    HelpRecorderEnable(false);
  }
  // Whether the main frame's menu shows the command enabled.
  bool MenuEnabled(UINT nID) {
    HMENU hMenu = ::GetMenu(Main()->m_hWnd);
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
      HMENU hPopup = ::GetSubMenu(hMenu, i);
      if (::GetMenuState(hPopup, nID, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
      Main()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), i);
      return (::GetMenuState(hPopup, nID, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }
    ADD_FAILURE() << "no menu item " << nID;
    return false;
  }
  bool ShowsLogin() const { return ActiveView() != nullptr && ActiveView()->IsKindOf(RUNTIME_CLASS(CLoginView)); }
};

constexpr UINT kUserTools[] = {ID_HANDBOOK, ID_GUIDED_TOUR, ID_BIBLIOGRAPHY_MAKER};
constexpr UINT kClassTools[] = {ID_ADD_NEW_CLASSES, ID_MODIFY_CLASS_INFO, ID_CHANGE_USERS_INFO};

TEST_F(LoginTest, ToolsAreDisabledAndRefusedBeforeALogin) {
  Start();
  ASSERT_TRUE(ShowsLogin());
  for (UINT nID : kUserTools) EXPECT_FALSE(MenuEnabled(nID)) << nID;
  for (UINT nID : kClassTools) EXPECT_FALSE(MenuEnabled(nID)) << nID;

  // However they arrive: commands, the messages that stand for them, the
  // screens' run-command request, or a direct call.
  for (UINT nID : kUserTools) Main()->PostMessage(WM_COMMAND, nID, 0);
  for (UINT message : {WM_HANDBOOK_REQUEST, WM_ADD_NEW_CLASSES, WM_MODIFY_CLASS_INFO, WM_CHANGE_USERS_INFO})
    Main()->PostMessage(message, 0, 0);
  Main()->PostMessage(WM_RUN_COMMAND, ID_MEDIA_CENTER, 0);
  fx.RunApp();
  Main()->SendMessage(WM_COMMAND, ID_BIB_OPEN, 0);
  EXPECT_FALSE(Main()->RunBibliographyMaker());
  EXPECT_FALSE(Main()->SendMessage(WM_FILE_OPEN_REQUEST, 0, 0));
  fx.RunApp();

  EXPECT_TRUE(HelpRecorderRequests().empty());
  EXPECT_TRUE(fx.ShownBoxes().empty());
  EXPECT_TRUE(Documents(app->m_pAssignmentTemplate).empty()) << "no navigator was opened";
  EXPECT_TRUE(ShowsLogin());
  EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 1u);
}

TEST_F(LoginTest, ToolsAfterALoginFollowTheUsersRights) {
  struct Case {
    const TestUser* user;
    bool administratorTools;  // Add New Classes, Modify Class Info
    bool instructorTools;     // Change Users Info
  };
  const Case cases[] = {{&kStudent, false, false}, {&kInstructor, false, true}, {&kAdministrator, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user->first);
    Start();
    LogInAs(*c.user);
    EXPECT_TRUE(Main()->IsUserLoggedIn());
    EXPECT_STREQ(Main()->m_strClassFolder, "ENG101");
    for (UINT nID : kUserTools) EXPECT_TRUE(MenuEnabled(nID)) << nID;
    EXPECT_EQ(MenuEnabled(ID_ADD_NEW_CLASSES), c.administratorTools);
    EXPECT_EQ(MenuEnabled(ID_MODIFY_CLASS_INFO), c.administratorTools);
    EXPECT_EQ(MenuEnabled(ID_CHANGE_USERS_INFO), c.instructorTools);
    TearDown();
    SetUp();
  }
}

TEST_F(LoginTest, HelpAndHandbookOpenTheirFilesFromTheProgramFolder) {
  Start();
  LogInAs(kStudent);
  Main()->PostMessage(WM_HANDBOOK_REQUEST, ID_HANDBOOK, 0);
  Main()->PostMessage(WM_COMMAND, ID_HELP, 0);
  Main()->PostMessage(WM_COMMAND, ID_HELP_USING, 0);
  fx.RunApp();
  struct Expected {
    const char* file;
    UINT command;
  };
  const Expected expected[] = {{"C:\\HELP\\HANDBOOK.HLP", HELP_CONTENTS},
                               {"C:\\HELP\\HELP.HLP", HELP_CONTENTS},
                               {"C:\\HELP\\HELP.HLP", HELP_HELPONHELP}};
  ASSERT_EQ(HelpRecorderRequests().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(HelpRecorderRequests()[i].file, expected[i].file);
    EXPECT_EQ(HelpRecorderRequests()[i].command, expected[i].command);
  }
  // The demo installation has no help files and no help program to fall
  // back on: each request says so.
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>(3, "There are not enough resources available to launch WinHelp."));
}

TEST_F(LoginTest, TheLoginScreenAsksForNameAndPassword) {
  // The login screen asks by itself once its picture has been up a moment.
  CLoginView::EnableLoginDialogs(TRUE);
  kestrane_testing::Scripting scripting(fx);
  kestrane_testing::Scripting::Dialog login;
  login.templateId = IDD_LOGIN;
  login.texts = {{IDC_LOGIN_FIRST_NAME, kInstructor.first},
                 {IDC_LOGIN_LAST_NAME, kInstructor.last},
                 {IDC_LOGIN_PASSWORD, kInstructor.password}};
  scripting.ExpectDialog(login);
  Start();
  fx.RunApp();
  CLoginView::EnableLoginDialogs(FALSE);
  EXPECT_TRUE(scripting.unexpected().empty());
  EXPECT_TRUE(Main()->IsUserLoggedIn());
  EXPECT_STREQ(Main()->m_strUserFirstName, kInstructor.first);
  EXPECT_STREQ(Main()->m_strUserLastName, kInstructor.last);
  EXPECT_STREQ(Main()->m_strUserFolder, kInstructor.folder);
  EXPECT_TRUE(Main()->m_bInstructor);
  EXPECT_FALSE(Main()->m_bAdministrator);
  EXPECT_STREQ(Main()->GetUserFolder(), "N:\\USERS\\TEACH001\\");
  EXPECT_STREQ(Main()->GetClassMailFolder(), "N:\\CLASSES\\ENG101\\MAIL\\");
  EXPECT_TRUE(Main()->m_wndStatusBar.IsWindowVisible());
  ASSERT_NE(ActiveView(), nullptr);
  EXPECT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
}

TEST_F(LoginTest, IdlePassBringsBackTheLoginScreenUntilSomebodyLogsIn) {
  Start();
  // The login screen closed without a login: the login screen again, never
  // the opening screen.
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_TRUE(ShowsLogin());
  EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 1u);

  // After a login the opening screen replaces it, and comes back when the
  // last window closes.
  LogInAs(kStudent);
  ASSERT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
  EXPECT_EQ(Documents(app->m_pDeskTemplate).size(), 1u) << "the login screen closed itself";
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  ASSERT_NE(ActiveView(), nullptr);
  EXPECT_TRUE(ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
}

TEST_F(LoginTest, ClosingTheDeskScreensLeavesTheLoginScreen) {
  Start();
  CMDIChildWnd* pLogin = ActiveChild();
  app->m_pNextViewClass = RUNTIME_CLASS(CDeskView);
  app->m_pDeskTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  ASSERT_EQ(Documents(app->m_pDeskTemplate).size(), 2u);
  Main()->CloseDeskScreens();
  fx.RunApp();
  ASSERT_EQ(Documents(app->m_pDeskTemplate).size(), 1u);
  EXPECT_EQ(ActiveChild(), pLogin);
  EXPECT_TRUE(ShowsLogin());
}

TEST_F(LoginTest, AUserOfTwoClassesJoinsTheOneChosenInTheClassList) {
  // The student belongs to two classes of the instructor's: the login asks
  // which one, and the class chosen is the one joined, whichever line it is.
  std::string classes;
  for (const char* code : {"ENG101", "ENG102"}) {
    ClassRecord record;
    ASSERT_TRUE(record.SetCode(code));
    ASSERT_TRUE(record.SetInstructorLastName(kInstructor.last));
    ASSERT_TRUE(record.SetInstructorFirstName(kInstructor.first));
    ASSERT_TRUE(record.SetTitle(code == std::string("ENG101") ? "English" : "More English"));
    ASSERT_TRUE(record.SetMeetingTime("9:00"));
    ASSERT_TRUE(record.SetFlag("0"));
    ASSERT_TRUE(record.SetPassword(kInstructor.password));
    classes += FormatClassLine(record) + "\r\n";
  }
  demo.WriteHostFile("net/RECORDS/allclass.dat", classes);
  RegistrationEntry both(kStudent.id, "ENG101");
  both.AddClass("ENG102");
  demo.WriteHostFile("net/RECORDS/regtable.dat", FormatRegistrationLine(both) + "\r\n");
  for (const char* code : {"ENG102", "ENG101"}) {
    SCOPED_TRACE(code);
    Start();
    LogInAs(kStudent, code);
    EXPECT_STREQ(Main()->m_strClassFolder, code);
    EXPECT_STREQ(Main()->GetClassMailFolder(), (std::string("N:\\CLASSES\\") + code + "\\MAIL\\").c_str());
    TearDown();
  }
}

TEST_F(LoginTest, AWrongPasswordOrAnUnknownNameIsRefused) {
  // Each refusal says why (its own dialog, or a message for a password that
  // cannot be one) and the Login dialog asks again; only the right password
  // logs in.
  CLoginView::EnableLoginDialogs(TRUE);
  kestrane_testing::Scripting scripting(fx);
  struct Try {
    const char* first;
    const char* last;
    const char* password;
    int refusal;  // the dialog that says why; 0: a message, or logged in
  };
  const Try tries[] = {{kStudent.first, kStudent.last, "wrong", IDD_WRONG_PASSWORD},
                       {kStudent.first, kStudent.last, "", 0},
                       {"Nobody", "Known", kStudent.password, IDD_NAME_NOT_FOUND},
                       {kInstructor.first, kInstructor.last, kStudent.password, IDD_WRONG_PASSWORD},
                       {kStudent.first, kStudent.last, kStudent.password, 0}};
  int nLoginDialogs = 0;
  for (const Try& t : tries) {
    kestrane_testing::Scripting::Dialog login;
    login.templateId = IDD_LOGIN;
    login.texts = {{IDC_LOGIN_FIRST_NAME, t.first}, {IDC_LOGIN_LAST_NAME, t.last}, {IDC_LOGIN_PASSWORD, t.password}};
    login.steps = {[&nLoginDialogs, this](HWND) {
      ++nLoginDialogs;
      EXPECT_FALSE(Main()->IsUserLoggedIn());
    }};
    scripting.ExpectDialog(login);
    if (t.refusal != 0) {
      kestrane_testing::Scripting::Dialog refusal;
      refusal.templateId = t.refusal;
      scripting.ExpectDialog(refusal);
    }
  }
  Start();
  fx.RunApp();
  CLoginView::EnableLoginDialogs(FALSE);
  EXPECT_EQ(nLoginDialogs, static_cast<int>(std::size(tries)));
  EXPECT_TRUE(scripting.unexpected().empty());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Invalid password entry.  Please enter password again.\n"});
  EXPECT_TRUE(Main()->IsUserLoggedIn());
  EXPECT_STREQ(Main()->m_strUserFirstName, kStudent.first);
}

}  // namespace
