// The messages and conference windows reached as a student reaches them:
// the class-tool commands run through the main frame (the desk's and the
// menus' route, which opens the navigator first), with a classmate's
// station on the same network folder sending to this one and reading what
// this one sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classnet/windows/tests/MessagesTestSupport.h"
#include "resources/resource.h"
#include "base/windows/ShellWindowMessages.h"
#include "app/WriteAss.h"

namespace {

class MessagesMenuWalkTest : public MessagesWindowTest {
 protected:
  // A class tool as the desk and the menus run it.
  void RunTool(UINT nID) {
    Main()->PostMessage(WM_RUN_COMMAND, nID, 0);
    fx.RunApp();
  }
  // The titles of the main window's menu bar.
  std::string MenuBar() {
    std::string titles;
    HMENU bar = ::GetMenu(Main()->GetSafeHwnd());
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
      char title[64] = "";
      ::GetMenuStringA(bar, static_cast<UINT>(i), title, sizeof title, MF_BYPOSITION);
      titles += std::string(titles.empty() ? "" : " ") + title;
    }
    return titles;
  }
  // The window's menu is the messages menu, and its captions show whole.
  void ExpectWindowMenuAndCaptions(CWnd* pView) {
    EXPECT_NE(MenuBar().find("&Message"), std::string::npos) << MenuBar();
    for (const std::string& control : ClippedCaptions(pView->GetSafeHwnd())) ADD_FAILURE() << "clipped " << control;
  }
};

TEST_F(MessagesMenuWalkTest, AClassmatesMessageIsReadAndAnsweredAndTheConferenceCarriesBothWays) {
  // Ann's station writes to Ben before he starts.
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "Ben", "Ode", "Notes", "Chapter two is due.", true), 0);
  StartAndLogInAs("Ben", "Ode", "benpass");

  RunTool(ID_MESSAGES);
  ASSERT_NE(g_pWriteAss, nullptr) << "the tool opens beside a navigator";
  ASSERT_NE(List(), nullptr);
  std::vector<std::string> rows = ListRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find("A. Lee"), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("Notes"), std::string::npos) << rows[0];
  Picture(List(), "menu-walk-list");
  ExpectWindowMenuAndCaptions(List());
  RunTool(ID_MESSAGES);
  EXPECT_EQ(Documents(app->m_pMailTemplate).size(), 1u) << "found again, never two";

  // Read it.
  SelectRow(0);
  ClickControl(List(), kListRead);
  ASSERT_NE(ReadView(), nullptr);
  EXPECT_EQ(ControlText(ReadView(), kReadFrom), "Ann Lee");
  EXPECT_EQ(ControlText(ReadView(), kReadSubject), "Notes");
  EXPECT_EQ(ControlText(ReadView(), kReadBody), "Chapter two is due.");
  Picture(ReadView(), "menu-walk-read");
  ExpectWindowMenuAndCaptions(ReadView());
  ClickControl(ReadView(), kReturn);
  ASSERT_EQ(ReadView(), nullptr);

  // A message to everybody, written in the compose window.
  ClickControl(List(), kListSend);
  ASSERT_NE(SendView(), nullptr);
  EXPECT_EQ(ControlText(SendView(), kTo), "Everyone");
  TypeInto(SendView(), kSubject, "Thanks");
  TypeInto(SendView(), kBody, "Got it.");
  Picture(SendView(), "menu-walk-compose");
  ExpectWindowMenuAndCaptions(SendView());
  ClickControl(SendView(), kSend);
  EXPECT_EQ(SendView(), nullptr);
  const std::string index = MailFile("MAIN.IDX");
  ASSERT_EQ(index.size(), 2u * 181);
  EXPECT_EQ(MailFile("MAIL0002.MSG"), index.substr(181) + "Got it.");

  // Ann's station reads what Ben sent.
  std::string out;
  ASSERT_EQ(Station({"read-index", "--class", code}, "", &out), 0) << out;
  const size_t at = out.find("\n2\t");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string record = out.substr(at + 1);
  for (const char* piece : {"Ben", "Ode", "Everyone", "Thanks", "Got it."})
    EXPECT_NE(record.find(piece), std::string::npos) << piece << " in " << record;

  // The conference: Ann's line arrives with a poll, Ben's goes to the store.
  RunTool(ID_CONFERENCING);
  ASSERT_NE(Conference(), nullptr);
  ASSERT_EQ(StationSend(true, "Ann", "Lee", "", "", "", "Anyone here?"), 0);
  fx.AdvanceApp(5000);
  EXPECT_NE(ControlText(Conference(), kTranscript).find("Ann Lee:\r\nAnyone here?"), std::string::npos)
      << ControlText(Conference(), kTranscript);
  TypeInto(Conference(), kConfInput, "Yes, Ben here.");
  ClickControl(Conference(), kConfSend);
  fx.AdvanceApp(5000);
  EXPECT_NE(ControlText(Conference(), kTranscript).find("Ben Ode:\r\nYes, Ben here."), std::string::npos);
  EXPECT_NE(ChatFile("CHAT0002.MSG").find("Yes, Ben here."), std::string::npos);
  Picture(Conference(), "menu-walk-conference");
  for (const std::string& control : ClippedCaptions(Conference()->GetSafeHwnd())) ADD_FAILURE() << "clipped " << control;
  EXPECT_TRUE(AllBoxTexts().empty()) << AllBoxTexts().front();
}

// The longest subject the compose window takes, and the list row and the
// read window's lines with it: nothing of it is cut off.
TEST_F(MessagesMenuWalkTest, AFullLengthSubjectShowsWholeInTheReadWindow) {
  const std::string subject = "Questions about the field trip to the WWII museum";
  ASSERT_EQ(subject.size(), 49u);
  ASSERT_EQ(StationSend(false, "Ann", "Lee", "Ben", "Ode", subject + "!", "When do we leave?", true), 0);
  StartAndLogInAs("Ben", "Ode", "benpass");
  RunTool(ID_MESSAGES);
  ASSERT_EQ(ListRows().size(), 1u);
  SelectRow(0);
  ClickControl(List(), kListRead);
  ASSERT_NE(ReadView(), nullptr);
  EXPECT_EQ(ControlText(ReadView(), kReadSubject), subject + "!");
  Picture(ReadView(), "menu-walk-read-long-subject");
  ExpectWindowMenuAndCaptions(ReadView());
}

}  // namespace
