// Walks through the main frame's class tools as the administrator and an
// instructor use them: Add New Classes (two classes for one new
// instructor), Modify Class Info (a meeting time), Change Users Info (a
// student's name and password, then that student's login), and every
// Cancel, Quit and Continue path that must save nothing. The roster files
// are checked byte for byte and the folders on disk.
#include <gtest/gtest.h>

#include <set>

#include "classnet/ClassRoster.h"
#include "classnet/FieldCodes.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "classnet/tests/ClassroomCheck.h"
#include "classnet/windows/ClassSetupDialogs.h"
#include "classnet/windows/tests/ClassNetTestSupport.h"
#include "app/MainFrame.h"
#include "platform/win32/kernel/faults.h"
#include "resources/resource.h"
#include "base/windows/ShellWindowMessages.h"
#include "app/IntroView.h"

namespace {

std::string ClassLine(const char* code, const char* last, const char* first, const char* title, const char* time,
                      const char* password) {
  ClassRecord r;
  r.SetCode(code);
  r.SetInstructorLastName(last);
  r.SetInstructorFirstName(first);
  r.SetTitle(title);
  r.SetMeetingTime(time);
  r.SetFlag("A");
  r.SetPassword(password);
  return FormatClassLine(r) + "\r\n";
}

class ClassToolsWalkTest : public ClassNetWindowTest {
 protected:
  void SetUp() override { InstallNetwork(); }
  // Logs the user in through the Login dialog.
  void StartAs(const char* first, const char* last, const char* password) {
    ExpectLogin(first, last, password);
    Start();
    ASSERT_TRUE(ActiveView() != nullptr && ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
  }
  void RunTool(UINT message) {
    Main()->PostMessage(message, 0, 0);
    fx.RunApp();
    EXPECT_TRUE(scripting->unexpected().empty());
    EXPECT_EQ(Main()->m_nDialogState, 0);
    EXPECT_EQ(Main()->m_pUserRoster, nullptr);
    EXPECT_EQ(Main()->m_pClassRoster, nullptr);
  }
  std::string Tables() {
    return NetFile("RECORDS/allusers.dat") + "|" + NetFile("RECORDS/allclass.dat") + "|" +
           NetFile("RECORDS/regtable.dat");
  }
  void AddIvanClass(std::string* code) {
    std::string out;
    ASSERT_EQ(Station({"add-class", "--first", "Ivan", "--last", "Ink", "--title", "English 3", "--time", "Period 3"},
                      "ivanpass", &out),
              0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    *code = out;
  }
  static Step TypeClass(const char* last, const char* first, const char* title, const char* time,
                        const char* password) {
    return [=](HWND dlg) {
      for (auto [id, text] : {std::pair<int, const char*>{IDC_LAST_NAME, last},
                              {IDC_FIRST_NAME, first},
                              {IDC_CLASS_TITLE, title},
                              {IDC_CLASS_MEETING_TIME, time},
                              {IDC_CLASS_PASSWORD, password}})
        ::SetDlgItemTextA(dlg, id, text);
    };
  }
  // The dialog's text is one paragraph in two statics: the second piece
  // starts on the line after the first piece's last line, not after a gap.
  static Step ParagraphReadsOn() {
    return [](HWND dlg) {
      std::vector<HWND> statics;
      for (HWND w = ::GetWindow(dlg, GW_CHILD); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
        char cls[16] = "";
        ::GetClassNameA(w, cls, sizeof cls);
        if (::lstrcmpiA(cls, "static") == 0) statics.push_back(w);
      }
      ASSERT_GE(statics.size(), 2u);
      char text[512] = "";
      ::GetWindowTextA(statics[0], text, sizeof text);
      RECT first{}, second{};
      ::GetWindowRect(statics[0], &first);
      ::GetWindowRect(statics[1], &second);
      HDC dc = ::GetDC(statics[0]);
      HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(statics[0], WM_GETFONT, 0, 0)));
      RECT need{0, 0, first.right - first.left, 0};
      ::DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK);
      TEXTMETRICA tm{};
      ::GetTextMetricsA(dc, &tm);
      ::SelectObject(dc, old);
      ::ReleaseDC(statics[0], dc);
      const LONG gap = second.top - (first.top + need.bottom);
      EXPECT_GE(gap, 0) << "the pieces overlap";
      EXPECT_LE(gap, tm.tmHeight / 2) << "a gap of " << gap << " pixels inside the paragraph";
    };
  }
};

TEST_F(ClassToolsWalkTest, TheAdministratorSetsUpTwoClassesForOneNewInstructor) {
  const std::string admin = NetFile("RECORDS/allusers.dat");
  StartAs("ada", "admin", kAdminPassword);
  Expect(IDD_NEW_CLASS_SETUP, {CaptionsFit(), ParagraphReadsOn(), Picture("new-class-setup")}, IDOK);
  Expect(IDD_SET_UP_CLASSES,
         {TypeInto(IDC_LAST_NAME, "INK"), TypeInto(IDC_FIRST_NAME, "ivan"), TypeInto(IDC_CLASS_TITLE, "English 3"), TypeInto(IDC_CLASS_MEETING_TIME, "Period 3"),
          TypeInto(IDC_CLASS_PASSWORD, "ivanpw"), Click(IDC_ADD_CLASS),
          [](HWND dlg) {
            // The boxes are empty again and the class is in the list: its
            // title, a short one with two tabs to the meeting time.
            char text[32] = {};
            ::GetWindowTextA(::GetDlgItem(dlg, IDC_LAST_NAME), text, sizeof text);
            EXPECT_STREQ(text, "");
            EXPECT_GE(FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan\tEnglish 3\t\tPeriod 3\t"), 0);
          },
          TypeClass("Ink", "Ivan", "History of Rome", "Fourth", "otherpw"), Click(IDC_ADD_CLASS),
          [](HWND dlg) { EXPECT_GE(FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan\tHistory of Rome\tFourth\t"), 0); },
          CaptionsFit(), Picture("set-up-new-classes"), Press(IDC_ALL_DONE)},
         0);
  Expect(IDD_EXIT_CLASS_SETUP, {CaptionsFit(), ParagraphReadsOn(), Picture("exiting-class-setup")}, IDC_ALL_DONE);
  RunTool(WM_ADD_NEW_CLASSES);

  // One instructor line of type "I" with the first class's password; both
  // classes store that password; one membership entry with both codes.
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), admin + UserLine("Ink", "Ivan", 1, "ivanpw", "I", "IInk.001"));
  EXPECT_EQ(NetFile("RECORDS/allclass.dat"),
            ClassLine("IInk00", "Ink", "Ivan", "English 3", "Period 3", "ivanpw") +
                ClassLine("IInk01", "Ink", "Ivan", "History of Rome", "Fourth", "ivanpw"));
  EXPECT_EQ(NetFile("RECORDS/regtable.dat"), "2\t001\tIInk00\tIInk01\r\n");
  for (const char* code : {"IInk00", "IInk01"}) {
    for (const char* sub : {"DOCS", "ANNOUNCE", "CHAT", "MAIL"})
      EXPECT_TRUE(NetFolderExists(std::string("CLASSES/") + code + "/" + sub)) << code << sub;
    EXPECT_TRUE(NetFolderExists(std::string("CLASSES/") + code + "/DOCS/IInk.001"));
  }
  EXPECT_TRUE(NetFolderExists("USERS/IInk.001/DRAFTS"));
  // The second class's password typed is not used, and the administrator
  // was told so.
  int told = 0;
  for (const auto& box : fx.ShownBoxes()) {
    EXPECT_EQ(box.text.find("ivanpw"), std::string::npos);
    EXPECT_EQ(box.text.find("otherpw"), std::string::npos);
    if (box.text.find("Ivan Ink is a user already. The class uses the password") != std::string::npos) ++told;
  }
  for (const auto& box : scripting->messageBoxes())
    if (box.text.find("Ivan Ink is a user already. The class uses the password") != std::string::npos) ++told;
  EXPECT_EQ(told, 1);
}

// The set-up's instructor step on its own: a student of the instructor's
// name becomes an instructor and the class takes her password, a new name
// becomes a new instructor with the password typed; the class is stored
// with it, and the class record the dialog holds says which.
TEST_F(ClassToolsWalkTest, SetUpInstructorGivesTheClassItsInstructorsPassword) {
  std::string ivanClass;
  AddIvanClass(&ivanClass);
  ASSERT_EQ(Station({"register", "--first", "Sam", "--last", "Student", "--class", ivanClass}, "sampass"), 0);
  StartAs("ada", "admin", kAdminPassword);
  struct Case {
    const char* code;
    const char* last;
    const char* first;
    const char* password;  // the instructor's, as the class is stored
  } cases[] = {
      {"SStude05", "Student", "Sam", "sampass"},
      {"NNew06", "New", "Nora", "typedpw"},
  };
  CMainFrame* pMain = Main();
  pMain->m_pUserRoster = GetUserRoster();
  pMain->m_pClassRoster = GetClassRoster();
  pMain->m_pRegistrationTable = GetRegistrationTable();
  CSetUpClassesDlg dlg(pMain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    ClassRecord record;
    record.SetCode(c.code);
    record.SetInstructorLastName(c.last);
    record.SetInstructorFirstName(c.first);
    record.SetTitle("Poetry");
    record.SetMeetingTime("Noon");
    record.SetFlag("A");
    record.SetPassword(PadCode8("typedpw", "I").c_str());
    EXPECT_TRUE(dlg.SetUpInstructor(record));
    EXPECT_EQ(std::string(record.GetPassword()), PadCode8(c.password, "I"));
    const UserRecord* pUser = pMain->m_pUserRoster->FindByName(c.last, c.first);
    ASSERT_NE(pUser, nullptr);
    EXPECT_TRUE(pUser->IsInstructor());
    EXPECT_NE(NetFile("RECORDS/allclass.dat").find(ClassLine(c.code, c.last, c.first, "Poetry", "Noon", c.password)),
              std::string::npos);
    EXPECT_TRUE(NetFolderExists(std::string("CLASSES/") + c.code + "/DOCS"));
  }
  ReleaseUserRoster();
  ReleaseClassRoster();
  ReleaseRegistrationTable();
  pMain->m_pUserRoster = nullptr;
  pMain->m_pClassRoster = nullptr;
  pMain->m_pRegistrationTable = nullptr;
}

// Add New Classes on a classroom folder whose disk fills up: with room for
// 0, 10, 20 ... bytes (the kernel's fault seam on RECORDS\), until the
// class fits, the class, its new instructor, his registration and the
// folders are all there afterwards, or none of them and the administrator
// has been told the disk is full and which class was not saved. (Every
// single amount is tried by the class network's own full-disk tests.)
TEST_F(ClassToolsWalkTest, AddNewClassesOnAFullDiskAddsAClassWholeOrNotAtAll) {
  const std::string tables = Tables();
  const std::vector<std::string> before = ClassroomProblems(demo.top() + "/prog");
  StartAs("ada", "admin", kAdminPassword);
  std::set<std::string> refusals;
  bool whole = false;
  for (DWORD room = 0; !whole && room <= 1000; room += 10) {
    SCOPED_TRACE(std::to_string(room) + " bytes of room");
    Expect(IDD_NEW_CLASS_SETUP, {}, IDOK);
    Expect(IDD_SET_UP_CLASSES, {TypeClass("Ink", "Ivan", "English 3", "Period 3", "ivanpw"), Click(IDC_ADD_CLASS), Press(IDC_ALL_DONE)}, 0);
    Expect(IDD_EXIT_CLASS_SETUP, {}, IDC_ALL_DONE);
    const size_t boxes = fx.ShownBoxes().size();
    KernelFailFileWritesForTests(NetPath("RECORDS").c_str(), room, ERROR_DISK_FULL);
    RunTool(WM_ADD_NEW_CLASSES);
    KernelFailFileWritesForTests(nullptr, 0, 0);
    EXPECT_EQ(ClassroomProblems(demo.top() + "/prog"), before);
    whole = NetFolderExists("CLASSES/IInk00");
    EXPECT_EQ(NetFolderExists("USERS/IInk.001"), whole);
    if (whole) break;
    EXPECT_EQ(Tables(), tables);
    ASSERT_GT(fx.ShownBoxes().size(), boxes);
    std::string told;
    for (size_t i = boxes; i < fx.ShownBoxes().size(); ++i) told += fx.ShownBoxes()[i].text + "\n";
    EXPECT_NE(told.find("The disk is full."), std::string::npos) << told;
    EXPECT_NE(told.find("These classes were not saved in the class list:\r\nIInk00  English 3"), std::string::npos)
        << told;
    refusals.insert(fx.ShownBoxes()[boxes].text);
  }
  EXPECT_TRUE(whole);
  EXPECT_GE(refusals.size(), 3u) << "the disk ran out at several of the steps";
  EXPECT_NE(NetFile("RECORDS/allclass.dat").find("IInk00\tInk\tIvan\tEnglish 3"), std::string::npos);
}

TEST_F(ClassToolsWalkTest, CancelQuitAndContinueSaveNothing) {
  std::string code;
  AddIvanClass(&code);
  const std::string before = Tables();
  StartAs("ada", "admin", kAdminPassword);

  // New Class Setup: Cancel ends the tool at once.
  Expect(IDD_NEW_CLASS_SETUP, {}, IDCANCEL);
  RunTool(WM_ADD_NEW_CLASSES);

  // Set Up New Classes: the class there already is listed by its title
  // (one tab to the meeting time); a class added, text left in a box:
  // Cancel warns; Continue stays, Quit ends without saving.
  Expect(IDD_NEW_CLASS_SETUP, {}, IDOK);
  Expect(IDD_SET_UP_CLASSES,
         {[](HWND dlg) { EXPECT_GE(FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan\tEnglish 3\tPeriod 3\t"), 0); },
          Press(IDC_ADD_CLASS), TypeClass("Quill", "Quinn", "Art", "Fifth", "quinnpw"), Click(IDC_ADD_CLASS), TypeInto(IDC_CLASS_TITLE, "Music"),
          Press(IDCANCEL), Press(IDCANCEL)},
         0);
  // Add Class with the boxes empty: "Incomplete!", nothing added.
  Expect(IDD_INCOMPLETE, {CaptionsFit(), Picture("incomplete")}, IDOK);
  Expect(IDD_UNSAVED_CLASSES, {CaptionsFit(), Picture("unsaved-classes-warning")}, IDC_CONTINUE);
  Expect(IDD_UNSAVED_CLASSES, {}, IDC_QUIT);
  RunTool(WM_ADD_NEW_CLASSES);
  EXPECT_EQ(Tables(), before);

  // All boxes empty: Cancel asks in dialog IDD_EXIT_CLASS_SETUP; its Cancel stays, its All
  // Done ends the tool and drops the class added.
  Expect(IDD_NEW_CLASS_SETUP, {}, IDOK);
  Expect(IDD_SET_UP_CLASSES, {TypeClass("Quill", "Quinn", "Art", "Fifth", "quinnpw"), Click(IDC_ADD_CLASS), Press(IDCANCEL), Press(IDCANCEL)},
         0);
  Expect(IDD_EXIT_CLASS_SETUP, {}, IDCANCEL);
  Expect(IDD_EXIT_CLASS_SETUP, {}, IDC_ALL_DONE);
  RunTool(WM_ADD_NEW_CLASSES);
  EXPECT_EQ(Tables(), before);
  EXPECT_FALSE(NetFolderExists("CLASSES/QQuill01"));

  // Modify Class Information: a title typed but not applied: All Done
  // warns (IDD_UNSAVED_CLASS_CHANGES); Continue stays, Quit ends without saving. Cancel
  // after Change Class saves nothing either.
  Expect(IDD_CHANGE_CLASS_INFO, {CaptionsFit(), Picture("change-class-information")}, IDOK);
  Expect(IDD_MODIFY_CLASS,
         {[](HWND dlg) { SelectLine(IDC_CLASS_LIST, FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan"))(dlg); }, TypeInto(IDC_CLASS_TITLE, "English 4"),
          Click(IDC_CHANGE_CLASS), TypeInto(IDC_CLASS_TITLE, "English 5"), Press(IDC_ALL_DONE), Press(IDC_ALL_DONE)},
         0);
  Expect(IDD_UNSAVED_CLASS_CHANGES, {CaptionsFit(), Picture("unsaved-class-changes-warning")}, IDC_CONTINUE);
  Expect(IDD_UNSAVED_CLASS_CHANGES, {}, IDC_QUIT);
  RunTool(WM_MODIFY_CLASS_INFO);
  Expect(IDD_CHANGE_CLASS_INFO, {}, IDOK);
  Expect(IDD_MODIFY_CLASS,
         {[](HWND dlg) { SelectLine(IDC_CLASS_LIST, FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan"))(dlg); }, TypeInto(IDC_CLASS_MEETING_TIME, "Period 9"),
          Click(IDC_CHANGE_CLASS), Press(IDCANCEL)},
         0);
  RunTool(WM_MODIFY_CLASS_INFO);
  // Dialog IDD_EXIT_CHANGE_CLASS's Cancel returns to the list; the tool then ends by Cancel.
  Expect(IDD_CHANGE_CLASS_INFO, {}, IDOK);
  Expect(IDD_MODIFY_CLASS,
         {[](HWND dlg) { SelectLine(IDC_CLASS_LIST, FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan"))(dlg); }, TypeInto(IDC_CLASS_MEETING_TIME, "Period 9"),
          Click(IDC_CHANGE_CLASS), Press(IDC_ALL_DONE), Press(IDCANCEL)},
         0);
  Expect(IDD_EXIT_CHANGE_CLASS, {}, IDCANCEL);
  RunTool(WM_MODIFY_CLASS_INFO);
  EXPECT_EQ(Tables(), before);
}

// The column headings over a class list stand where the list's tab stops put
// the title and the meeting time of each line.
void ExpectHeadingsOverColumns(HWND dlg, int list, std::initializer_list<std::pair<const char*, int>> columns) {
  RECT listRect{};
  ::GetWindowRect(::GetDlgItem(dlg, list), &listRect);
  for (auto [heading, stop] : columns) {
    HWND label = nullptr;
    for (HWND c = ::GetWindow(dlg, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
      char text[64] = {};
      ::GetWindowTextA(c, text, sizeof text);
      if (std::string(text) == heading) label = c;
    }
    ASSERT_NE(label, nullptr) << heading;
    RECT labelRect{}, units{stop, 0, 0, 0};
    ::GetWindowRect(label, &labelRect);
    ::MapDialogRect(dlg, &units);
    EXPECT_NEAR(labelRect.left, listRect.left + units.left, 4) << heading;
  }
}

TEST_F(ClassToolsWalkTest, TheClassListsHeadingsStandOverTheirColumns) {
  std::string code;
  AddIvanClass(&code);
  const std::string before = Tables();
  StartAs("ada", "admin", kAdminPassword);
  Expect(IDD_CHANGE_CLASS_INFO, {}, IDOK);
  Expect(IDD_MODIFY_CLASS,
         {[](HWND dlg) {
            ExpectHeadingsOverColumns(dlg, IDC_CLASS_LIST, {{"Class # and Name", 95}, {"Meeting Time", 230}});
          },
          CaptionsFit(), Picture("modify-class-information-columns"),
          [](HWND dlg) { SelectLine(IDC_CLASS_LIST, FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan"))(dlg); }, TypeInto(IDC_CLASS_MEETING_TIME, "Period 9"),
          Click(IDC_CHANGE_CLASS), Press(IDCANCEL)},
         0);
  RunTool(WM_MODIFY_CLASS_INFO);
  EXPECT_EQ(Tables(), before);
}

TEST_F(ClassToolsWalkTest, ModifyClassInfoChangesAMeetingTime) {
  std::string code;
  AddIvanClass(&code);
  const std::string users = NetFile("RECORDS/allusers.dat");
  StartAs("ada", "admin", kAdminPassword);
  Expect(IDD_CHANGE_CLASS_INFO, {}, IDOK);
  Expect(IDD_MODIFY_CLASS,
         {[](HWND dlg) {
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_CHANGE_CLASS)));
            SelectLine(IDC_CLASS_LIST, FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan\tEnglish 3\tPeriod 3\t"))(dlg);
            char text[32] = {};
            ::GetWindowTextA(::GetDlgItem(dlg, IDC_CLASS_MEETING_TIME), text, sizeof text);
            EXPECT_STREQ(text, "Period 3");
            ::GetWindowTextA(::GetDlgItem(dlg, IDC_LAST_NAME), text, sizeof text);
            EXPECT_STREQ(text, "Ink");
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_CHANGE_CLASS)));
          },
          TypeInto(IDC_CLASS_MEETING_TIME, "Period 6"), Click(IDC_CHANGE_CLASS),
          [](HWND dlg) {
            EXPECT_GE(FindLine(dlg, IDC_CLASS_LIST, "Ink, Ivan\tEnglish 3\tPeriod 6\t"), 0);
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_ALL_DONE)));
          },
          CaptionsFit(), Picture("modify-class-information"), Press(IDC_ALL_DONE)},
         0);
  Expect(IDD_EXIT_CHANGE_CLASS, {CaptionsFit(), Picture("exiting-change-class-information")}, IDC_ALL_DONE);
  RunTool(WM_MODIFY_CLASS_INFO);
  EXPECT_EQ(NetFile("RECORDS/allclass.dat"), ClassLine(code.c_str(), "Ink", "Ivan", "English 3", "Period 6", "ivanpass"));
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), users);
}

// An instructor who changes only his password (his names as they were)
// finds it in his class's line too, and another instructor's class is left
// as it was.
TEST_F(ClassToolsWalkTest, AnInstructorsNewPasswordAloneReachesHisClass) {
  std::string code;
  AddIvanClass(&code);
  std::string out;
  ASSERT_EQ(Station({"add-class", "--first", "Tina", "--last", "Tutor", "--title", "Art", "--time", "Fifth"},
                    "tinapass", &out),
            0);
  const std::string classes = NetFile("RECORDS/allclass.dat");
  const std::string ivanLine = ClassLine(code.c_str(), "Ink", "Ivan", "English 3", "Period 3", "ivanpass");
  ASSERT_EQ(classes.find(ivanLine), 0u);
  const std::string tinaLine = classes.substr(ivanLine.size());

  StartAs("ivan", "ink", "ivanpass");
  Expect(IDD_SELECT_USER, {[](HWND dlg) { SelectLine(IDC_USER_LIST, FindLine(dlg, IDC_USER_LIST, "Ink, Ivan"))(dlg); }}, IDOK);
  Expect(IDD_MODIFY_USER, {TypeInto(IDC_USER_PASSWORD, "ivannew")}, IDOK);
  Expect(IDD_SELECT_USER, {}, IDCANCEL);
  RunTool(WM_CHANGE_USERS_INFO);

  CUserRoster users;
  users.LoadText(NetFile("RECORDS/allusers.dat"));
  ASSERT_NE(users.FindByName("Ink", "Ivan"), nullptr);
  EXPECT_STREQ(users.FindByName("Ink", "Ivan")->GetPassword(), "ivannew");
  EXPECT_EQ(NetFile("RECORDS/allclass.dat"),
            ClassLine(code.c_str(), "Ink", "Ivan", "English 3", "Period 3", "ivannew") + tinaLine);
}

TEST_F(ClassToolsWalkTest, AnInstructorRenamesAStudentWhoThenLogsInWithTheNewPassword) {
  std::string code;
  AddIvanClass(&code);
  ASSERT_EQ(Station({"register", "--first", "Sam", "--last", "Student", "--class", code}, "sampass"), 0);
  ASSERT_EQ(Station({"register", "--first", "Olga", "--last", "Other", "--class", code}, "olgapass"), 0);
  std::string out;
  ASSERT_EQ(Station({"add-class", "--first", "Tina", "--last", "Tutor", "--title", "Art", "--time", "Fifth"},
                    "tinapass", &out),
            0);
  const std::string users = NetFile("RECORDS/allusers.dat");
  const std::string classes = NetFile("RECORDS/allclass.dat");
  CUserRoster before;
  before.LoadText(users);
  const std::string samFolder = before.FindByName("Student", "Sam")->GetFolder();

  StartAs("ivan", "ink", "ivanpass");
  Expect(IDD_SELECT_USER,
         {[](HWND dlg) {
            // Ivan may change himself and the students of his classes, not
            // the administrator or another instructor.
            HWND list = ::GetDlgItem(dlg, IDC_USER_LIST);
            EXPECT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
            EXPECT_GE(FindLine(dlg, IDC_USER_LIST, "Ink, Ivan"), 0);
            EXPECT_GE(FindLine(dlg, IDC_USER_LIST, "Other, Olga"), 0);
            EXPECT_LT(FindLine(dlg, IDC_USER_LIST, "Admin, Ada"), 0);
            EXPECT_LT(FindLine(dlg, IDC_USER_LIST, "Tutor, Tina"), 0);
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDOK)));
            SelectLine(IDC_USER_LIST, FindLine(dlg, IDC_USER_LIST, "Student, Sam"))(dlg);
          },
          CaptionsFit(), Picture("select-a-name")},
         IDOK);
  Expect(IDD_MODIFY_USER,
         {[](HWND dlg) {
            HWND box = ::GetDlgItem(dlg, IDC_USER_PASSWORD);
            EXPECT_TRUE(::GetWindowLongA(box, GWL_STYLE) & ES_PASSWORD);
            EXPECT_EQ(::SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), '*');
          },
          TypeInto(IDC_LAST_NAME, "stone"), TypeInto(IDC_USER_PASSWORD, "new pw"), CaptionsFit(), Picture("modify-users-information")},
         IDOK);
  Expect(IDD_SELECT_USER, {}, IDCANCEL);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  RunTool(WM_CHANGE_USERS_INFO);
  const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.find("newpw"), std::string::npos);
  EXPECT_EQ(printed.find("sampass"), std::string::npos);
  EXPECT_TRUE(Main()->m_strSelPassword.IsEmpty());
  EXPECT_TRUE(Main()->m_strNewPassword.IsEmpty());

  // The typed blank was dropped; the folder stays the record's.
  CUserRoster after;
  after.LoadText(NetFile("RECORDS/allusers.dat"));
  const UserRecord* pSam = after.FindByName("Stone", "Sam");
  ASSERT_NE(pSam, nullptr);
  EXPECT_STREQ(pSam->GetPassword(), "newpw");
  EXPECT_STREQ(pSam->GetFolder(), samFolder.c_str());
  EXPECT_EQ(after.FindByName("Student", "Sam"), nullptr);
  EXPECT_EQ(after.GetCount(), before.GetCount());
  EXPECT_EQ(NetFile("RECORDS/allclass.dat"), classes);

  // The student logs in under the new name with the new password and finds
  // the same folder.
  fx.CloseAll();
  app.reset();
  ExpectLogin("sam", "stone", "newpw");
  Start();
  ASSERT_TRUE(ActiveView() != nullptr && ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView)));
  EXPECT_EQ(Main()->m_strUserFolder, samFolder.c_str());
  EXPECT_EQ(Main()->m_strClassFolder, code.c_str());
}

TEST_F(ClassToolsWalkTest, AStudentCannotRunTheToolsAndANameTakenIsRefused) {
  std::string code;
  AddIvanClass(&code);
  ASSERT_EQ(Station({"register", "--first", "Sam", "--last", "Student", "--class", code}, "sampass"), 0);
  ASSERT_EQ(Station({"register", "--first", "Olga", "--last", "Other", "--class", code}, "olgapass"), 0);
  const std::string before = Tables();
  StartAs("sam", "student", "sampass");
  // However it arrives, a student's request opens no dialog.
  for (UINT message : {WM_ADD_NEW_CLASSES, WM_MODIFY_CLASS_INFO, WM_CHANGE_USERS_INFO}) RunTool(message);
  EXPECT_TRUE(scripting->unexpected().empty());
  fx.CloseAll();
  app.reset();

  // The administrator renames Sam to Olga Other's name: dialog IDD_NAME_REGISTERED, nothing
  // saved, and the list comes back.
  StartAs("ada", "admin", kAdminPassword);
  Expect(IDD_SELECT_USER, {[](HWND dlg) { SelectLine(IDC_USER_LIST, FindLine(dlg, IDC_USER_LIST, "Student, Sam"))(dlg); }}, IDOK);
  Expect(IDD_MODIFY_USER, {TypeInto(IDC_FIRST_NAME, "olga"), TypeInto(IDC_LAST_NAME, "other")}, IDOK);
  Expect(IDD_NAME_REGISTERED, {CaptionsFit(), Picture("name-already-registered")}, IDOK);
  Expect(IDD_SELECT_USER, {}, IDCANCEL);
  RunTool(WM_CHANGE_USERS_INFO);
  EXPECT_EQ(Tables(), before);
}

}  // namespace
