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
#include "shell/IntroView.h"
#include "shell/MainFrame.h"
#include "shell/ShellWindowMessages.h"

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
  Expect(518, {[](HWND dlg) { SelectLine(1000, FindLine(dlg, 1000, "Student, Sam"))(dlg); }}, IDOK);
  Expect(519,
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
          TypeInto(1001, "stone"), TypeInto(1003, "newpw")},
         IDOK);
  bool listAgain = false;
  Expect(518, {[&](HWND) { listAgain = true; }}, IDCANCEL);
  Main()->PostMessage(WM_CHANGE_USERS_INFO, 0, 0);
  fx.RunApp();
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_TRUE(listAgain);
  ASSERT_FALSE(withoutSam.empty());
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), withoutSam);
  EXPECT_TRUE(ShownBoxWith("no longer in the class records"));
  EXPECT_EQ(Main()->m_pUserRoster, nullptr);
}

}  // namespace
