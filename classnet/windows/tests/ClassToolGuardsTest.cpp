// The class tools where something goes wrong: a change the user may not
// make, a user gone from the roster meanwhile, a class list that cannot be
// written, a dialog that cannot be made, and a quit during the login's
// picture. Each must save nothing it should not, say so, and leave no lock
// or table behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "classnet/ClassRoster.h"
#include "classnet/FieldCodes.h"
#include "classnet/NetLock.h"
#include "classnet/NetMessages.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/tests/ClassNetTestSupport.h"
#include "resources/resource.h"
#include "app/IntroView.h"
#include "app/MainFrame.h"
#include "base/windows/ShellWindowMessages.h"

namespace {

class ClassToolGuardsTest : public ClassNetWindowTest {
 protected:
  void SetUp() override { InstallNetwork(); }
  void StartAs(const char* first, const char* last, const char* password) {
    ExpectLogin(first, last, password);
    Start();
    ASSERT_TRUE(ActiveView() != nullptr && ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
  }
  std::string AddClass(const char* first, const char* last, const char* title, const char* password) {
    std::string out;
    EXPECT_EQ(Station({"add-class", "--first", first, "--last", last, "--title", title, "--time", "Noon"}, password,
                      &out),
              0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  std::string Tables() {
    return NetFile("RECORDS/allusers.dat") + "|" + NetFile("RECORDS/allclass.dat") + "|" +
           NetFile("RECORDS/regtable.dat");
  }
  bool ShownBoxWith(const std::string& part) {
    for (const auto& box : fx.ShownBoxes())
      if (box.text.find(part) != std::string::npos) return true;
    return false;
  }
};


// The save step checks the rights itself: a change aimed at a record the
// instructor may not change is refused with a message and writes nothing.
TEST_F(ClassToolGuardsTest, TheSaveStepRefusesARecordTheUserMayNotChange) {
  const std::string ivanClass = AddClass("Ivan", "Ink", "English 3", "ivanpass");
  const std::string tinaClass = AddClass("Tina", "Tutor", "Art", "tinapass");
  ASSERT_EQ(Station({"register", "--first", "Sam", "--last", "Student", "--class", ivanClass}, "sampass"), 0);
  ASSERT_EQ(Station({"register", "--first", "Tess", "--last", "Tally", "--class", tinaClass}, "tesspass"), 0);
  const std::string before = Tables();
  StartAs("ivan", "ink", "ivanpass");
  struct Case {
    const char* last;
    const char* first;
    const char* password;
  } cases[] = {
      {"Tally", "Tess", "tesspass"},       // another instructor's student
      {"Admin", "Ada", kAdminPassword},    // the administrator
      {"Tutor", "Tina", "tinapass"},       // another instructor
  };
  CMainFrame* pMain = Main();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    const size_t shown = fx.ShownBoxes().size();
    pMain->m_pUserRoster = GetUserRoster();
    pMain->m_pClassRoster = GetClassRoster();
    pMain->m_pRegistrationTable = GetRegistrationTable();
    pMain->m_strSelLastName = c.last;
    pMain->m_strSelFirstName = c.first;
    pMain->m_strSelPassword = c.password;
    pMain->m_strNewLastName = "Taken";
    pMain->m_strNewFirstName = "Over";
    pMain->m_strNewPassword = "hijack";
    pMain->SaveChangedUser();
    ReleaseUserRoster();
    ReleaseClassRoster();
    ReleaseRegistrationTable();
    pMain->m_pUserRoster = nullptr;
    pMain->m_pClassRoster = nullptr;
    pMain->m_pRegistrationTable = nullptr;
    EXPECT_EQ(Tables(), before);
    ASSERT_EQ(fx.ShownBoxes().size(), shown + 1);
    EXPECT_NE(fx.ShownBoxes().back().text.find("may not change"), std::string::npos) << fx.ShownBoxes().back().text;
    EXPECT_EQ(fx.ShownBoxes().back().text.find("hijack"), std::string::npos);
  }
  EXPECT_EQ(pMain->m_strUserLastName, "Ink");
}


// A user picked in the list and then removed by another station before the
// change is saved: nothing is written, a message says so, and the list
// comes back.
TEST_F(ClassToolGuardsTest, AUserGoneFromTheReloadedRosterSavesNothing) {
  const std::string ivanClass = AddClass("Ivan", "Ink", "English 3", "ivanpass");
  ASSERT_EQ(Station({"register", "--first", "Sam", "--last", "Student", "--class", ivanClass}, "sampass"), 0);
  StartAs("ivan", "ink", "ivanpass");
  std::string withoutSam;
  Expect(IDD_SELECT_USER, {[](HWND dlg) { SelectLine(IDC_USER_LIST, FindLine(dlg, IDC_USER_LIST, "Student, Sam"))(dlg); }}, IDOK);
  Expect(IDD_MODIFY_USER,
         {[&](HWND) {
            // Another station drops Sam's line meanwhile.
            CUserRoster roster;
            roster.LoadText(NetFile("RECORDS/allusers.dat"));
            std::string text;
            for (int i = 0; i < roster.GetCount(); ++i)
              if (std::string(roster.GetAt(i).GetLastName()) != "Student")
                text += FormatUserLine(roster.GetAt(i)) + "\r\n";
            withoutSam = text;
            std::ofstream(NetPath("RECORDS/allusers.dat"), std::ios::binary | std::ios::trunc) << text;
          },
          TypeInto(IDC_LAST_NAME, "stone"), TypeInto(IDC_USER_PASSWORD, "newpw")},
         IDOK);
  bool listAgain = false;
  Expect(IDD_SELECT_USER, {[&](HWND) { listAgain = true; }}, IDCANCEL);
  Main()->PostMessage(WM_CHANGE_USERS_INFO, 0, 0);
  fx.RunApp();
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_TRUE(listAgain);
  ASSERT_FALSE(withoutSam.empty());
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), withoutSam);
  EXPECT_TRUE(ShownBoxWith("no longer in the class records"));
  EXPECT_EQ(Main()->m_pUserRoster, nullptr);
}

// allclass.dat cannot be written when Add New Classes saves: the failure
// is reported and the tool names the classes left out of the class list.
const char* g_classTable = nullptr;
std::vector<std::string> g_netBoxes;
int RestoreClassTable(LPCSTR text, UINT) {
  g_netBoxes.push_back(text);
  std::error_code ec;
  std::filesystem::remove(g_classTable, ec);
  std::filesystem::rename(std::string(g_classTable) + ".kept", g_classTable, ec);
  return IDOK;
}

TEST_F(ClassToolGuardsTest, AClassListThatCannotBeWrittenIsReported) {
  AddClass("Ivan", "Ink", "English 3", "ivanpass");
  const std::string classes = NetFile("RECORDS/allclass.dat");
  const std::string table = NetPath("RECORDS/allclass.dat");
  g_classTable = table.c_str();
  g_netBoxes.clear();
  NetMessageBoxHook previous = nullptr;
  StartAs("ada", "admin", kAdminPassword);
  Expect(IDD_NEW_CLASS_SETUP, {}, IDOK);
  Expect(IDD_SET_UP_CLASSES,
         {TypeInto(IDC_LAST_NAME, "quill"), TypeInto(IDC_FIRST_NAME, "quinn"), TypeInto(IDC_CLASS_TITLE, "Art"), TypeInto(IDC_CLASS_MEETING_TIME, "Fifth"),
          TypeInto(IDC_CLASS_PASSWORD, "quinnpw"), Click(IDC_ADD_CLASS), Press(IDC_ALL_DONE)},
         0);
  Expect(IDD_EXIT_CLASS_SETUP, {[&](HWND) {
           // The file is made unwritable just before the save: a folder
           // stands in its place until the failure is reported.
           std::filesystem::rename(table, table + ".kept");
           std::filesystem::create_directory(table);
           previous = SetNetMessageBoxHook(RestoreClassTable);
         }},
         IDC_ALL_DONE);
  Main()->PostMessage(WM_ADD_NEW_CLASSES, 0, 0);
  fx.RunApp();
  SetNetMessageBoxHook(previous);
  EXPECT_TRUE(scripting->unexpected().empty());
  ASSERT_EQ(g_netBoxes.size(), 1u);
  EXPECT_NE(g_netBoxes[0].find("allclass.dat"), std::string::npos) << g_netBoxes[0];
  EXPECT_EQ(NetFile("RECORDS/allclass.dat"), classes);
  EXPECT_TRUE(ShownBoxWith("These classes were not saved in the class list:"));
  bool named = false;
  for (const auto& box : fx.ShownBoxes())
    if (box.text.find("These classes") != std::string::npos) {
      named = box.text.find("QQuill") != std::string::npos && box.text.find("Art") != std::string::npos;
      EXPECT_EQ(box.text.find("quinnpw"), std::string::npos);
    }
  EXPECT_TRUE(named);
  EXPECT_EQ(Main()->m_nDialogState, 0);
  EXPECT_EQ(Main()->m_pClassRoster, nullptr);
}

// A dialog that cannot be made (its window refused at creation, so the
// modal run answers -1) ends the tool: the tables are dropped and every
// lock can be taken again at once.
LRESULT CALLBACK RefuseTopLevelWindows(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const auto* cbt = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
    if ((cbt->lpcs->style & WS_CHILD) == 0) return 1;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
int CancelLockQuestion(LPCSTR, UINT) { return IDCANCEL; }

TEST_F(ClassToolGuardsTest, ADialogThatCannotBeMadeEndsItsTool) {
  AddClass("Ivan", "Ink", "English 3", "ivanpass");
  const std::string before = Tables();
  StartAs("ada", "admin", kAdminPassword);
  for (UINT message : {WM_ADD_NEW_CLASSES, WM_MODIFY_CLASS_INFO, WM_CHANGE_USERS_INFO}) {
    SCOPED_TRACE(message);
    HHOOK hook = ::SetWindowsHookExA(WH_CBT, RefuseTopLevelWindows, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    Main()->PostMessage(message, 0, 0);
    fx.RunApp();
    ::UnhookWindowsHookEx(hook);
    EXPECT_TRUE(scripting->unexpected().empty());
    EXPECT_EQ(Main()->m_nDialogState, 0);
    EXPECT_EQ(Main()->m_pUserRoster, nullptr);
    EXPECT_EQ(Main()->m_pClassRoster, nullptr);
    EXPECT_EQ(Main()->m_pRegistrationTable, nullptr);
    EXPECT_EQ(Tables(), before);
    // Every lock is free again: taken here without waiting or asking.
    NetMessageBoxHook previous = SetNetMessageBoxHook(CancelLockQuestion);
    {
      CUserRosterLock users;
      CClassRosterLock classes;
      CRegistrationLock registrations;
      EXPECT_TRUE(users.IsLocked());
      EXPECT_TRUE(classes.IsLocked());
      EXPECT_TRUE(registrations.IsLocked());
    }
    SetNetMessageBoxHook(previous);
  }
}

// A quit message arriving while the login screen's picture is held ends
// the login: no Login dialog, nobody logged in, nothing written.
TEST_F(ClassToolGuardsTest, AQuitDuringTheSplashHoldEndsTheLogin) {
  const std::string before = Tables();
  for (UINT atMs : {50u, 600u}) {
    SCOPED_TRACE(atMs);
    static bool s_fired;
    s_fired = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, atMs, [](HWND, UINT, UINT_PTR, DWORD) {
      if (!s_fired) ::PostQuitMessage(0);
      s_fired = true;
    });
    ASSERT_NE(timer, 0u);
    app = std::make_unique<CClassroomApp>();
    fx.Start(app.get());
    fx.RunApp();
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(s_fired);
    EXPECT_TRUE(scripting->unexpected().empty());
    EXPECT_TRUE(Main() == nullptr || Main()->m_strUserFolder.IsEmpty());
    EXPECT_TRUE(Main() == nullptr || ActiveView() == nullptr || !ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
    EXPECT_EQ(Tables(), before);
    fx.CloseAll();
    app.reset();
  }
}

}  // namespace
