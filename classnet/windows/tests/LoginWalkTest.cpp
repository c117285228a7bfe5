// Walks through the login as its users meet it: the login screen with its
// picture, the Login dialog typed into, a new student's registration with
// the password dialogs and the class list, a known user of one class and of
// two, the wrong password and the unknown name. Every walk checks the
// roster files byte for byte and the folders on disk, and that no password
// shows anywhere a person or a log could see it.
#include <gtest/gtest.h>

#include "classnet/FieldCodes.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/tests/ClassNetTestSupport.h"
#include "resources/resource.h"
#include "base/windows/BitForm.h"
#include "app/IntroView.h"
#include "base/windows/ShellWindowMessages.h"

namespace {

class LoginWalkTest : public ClassNetWindowTest {
 protected:
  void SetUp() override {
    InstallNetwork();
    std::string out;
    ASSERT_EQ(Station({"add-class", "--first", "Ivan", "--last", "Ink", "--title", "English 3", "--time", "Period 3"},
                      "ivanpass", &out),
              0);
    englishCode = Trim(out);
    ASSERT_EQ(Station({"add-class", "--first", "Ivan", "--last", "Ink", "--title", "History", "--time", "Fourth"},
                      "ivanpass", &out),
              0);
    historyCode = Trim(out);
    ASSERT_EQ(Station({"register", "--first", "Sam", "--last", "Student", "--class", englishCode}, "sampass"), 0);
  }
  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    const size_t blank = s.find_last_of(" \t");
    return blank == std::string::npos ? s : s.substr(blank + 1);
  }
  // The user record of that name as allusers.dat holds it now.
  UserRecord UserOnDisk(const char* last, const char* first) {
    CUserRoster roster;
    roster.LoadText(NetFile("RECORDS/allusers.dat"));
    const UserRecord* p = roster.FindByName(last, first);
    return p != nullptr ? *p : UserRecord();
  }
  bool ShowsOpeningScreen() const {
    return ActiveView() != nullptr && ActiveView()->IsKindOf(RUNTIME_CLASS(CIntroView));
  }
  // No password text in the message boxes shown.
  void ExpectNoPasswordInBoxes(const std::vector<std::string>& passwords) {
    for (const auto& box : fx.ShownBoxes())
      for (const std::string& p : passwords) EXPECT_EQ(box.text.find(p), std::string::npos) << box.text;
    for (const auto& box : scripting->messageBoxes())
      for (const std::string& p : passwords) EXPECT_EQ(box.text.find(p), std::string::npos) << box.text;
  }
  std::string englishCode, historyCode;
};

TEST_F(LoginWalkTest, AKnownStudentOfOneClassLogsInWithNoFurtherDialog) {
  const std::string users = NetFile("RECORDS/allusers.dat");
  ExpectLogin("sam", "STUDENT", "sampass");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Start();
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.find("sampass"), std::string::npos);
  ExpectNoPasswordInBoxes({"sampass"});

  ASSERT_TRUE(ShowsOpeningScreen());
  EXPECT_TRUE(scripting->unexpected().empty());
  const UserRecord sam = UserOnDisk("Student", "Sam");
  EXPECT_EQ(Main()->m_strUserFirstName, "Sam");
  EXPECT_EQ(Main()->m_strUserLastName, "Student");
  EXPECT_EQ(Main()->m_strUserFolder, sam.GetFolder());
  EXPECT_EQ(Main()->m_strClassFolder, englishCode.c_str());
  EXPECT_FALSE(Main()->m_bInstructor);
  EXPECT_FALSE(Main()->m_bAdministrator);
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), users);  // a login writes nothing
}

// A name with letters beyond ASCII, registered by the station tool from its
// UTF-8 command line with an eight-character password, is stored in the
// program's own Windows-1252: the login view finds it, the password typed
// on the keyboard matches, and the user lands in the folder the tool made.
TEST_F(LoginWalkTest, ANameBeyondAsciiRegisteredByTheStationToolLogsIn) {
  ASSERT_EQ(Station({"register", "--first", "Jos\xc3\xa9", "--last", "M\xc3\xbcller", "--class", englishCode},
                    "\xc3\xa9" "1234567"),
            0);
  const UserRecord jose = UserOnDisk("M\xfcller", "Jos\xe9");
  ASSERT_STREQ(jose.GetLastName(), "M\xfcller");
  EXPECT_STREQ(jose.GetPassword(), "\xe9" "1234567");
  EXPECT_EQ(std::string(jose.GetFolder()).rfind("JM\xfcller.", 0), 0u) << jose.GetFolder();
  EXPECT_TRUE(NetFolderExists("USERS/JM\xc3\xbcller." + std::string(jose.GetFolder()).substr(8)));
  ExpectLogin("jos\xe9", "m\xfcller", "\xe9" "1234567");
  Start();
  ASSERT_TRUE(ShowsOpeningScreen());
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_EQ(Main()->m_strUserFirstName, "Jos\xe9");
  EXPECT_EQ(Main()->m_strUserLastName, "M\xfcller");
  EXPECT_EQ(Main()->m_strUserFolder, jose.GetFolder());
  EXPECT_EQ(Main()->m_strClassFolder, englishCode.c_str());
}

TEST_F(LoginWalkTest, TheLoginScreenShowsItsPictureAndTheLoginDialogMasksThePassword) {
  Expect(IDD_LOGIN,
         {TypeInto(IDC_LOGIN_FIRST_NAME, "sam"), TypeInto(IDC_LOGIN_LAST_NAME, "student"), TypeInto(IDC_LOGIN_PASSWORD, "sampass"), CaptionsFit(), Picture("login-dialog"),
          [](HWND dlg) {
            HWND box = ::GetDlgItem(dlg, IDC_LOGIN_PASSWORD);
            EXPECT_TRUE(::GetWindowLongA(box, GWL_STYLE) & ES_PASSWORD);
            EXPECT_EQ(::SendMessageA(box, EM_GETPASSWORDCHAR, 0, 0), '*');
            // The name boxes show the name form once the keys are up.
            char text[32] = {};
            ::GetWindowTextA(::GetDlgItem(dlg, IDC_LOGIN_LAST_NAME), text, sizeof text);
            EXPECT_STREQ(text, "Student");
          }},
         IDCANCEL);
  CLoginView* pLogin = nullptr;
  Start();
  // Quit in the Login dialog closes the program.
  EXPECT_TRUE(fx.quitSeen() || Main() == nullptr || !::IsWindow(Main()->m_hWnd));
  (void)pLogin;
}

TEST_F(LoginWalkTest, ALoginScreenPicture) {
  CLoginView::EnableLoginDialogs(FALSE);
  Start();
  CView* pView = ActiveView();
  ASSERT_NE(pView, nullptr);
  ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CLoginView)));
  CRect frame;
  pView->GetParentFrame()->GetWindowRect(&frame);
  EXPECT_EQ(frame.Width(), 406);
  EXPECT_EQ(frame.Height(), 395);
  fx.SavePicture(Main()->m_hWnd, "classnet-windows/login-screen.png");
  // The picture is drawn: the sky at the top differs from the hills below.
  EXPECT_NE(fx.Pixel(pView->m_hWnd, 5, 5), fx.Pixel(pView->m_hWnd, 5, 320));
  // It is the bitmap form's background, with the palette of its 256
  // colours, and the form answers the palette message the screens send.
  ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CBitForm)));
  auto* pForm = static_cast<CBitForm*>(pView);
  EXPECT_NE(pForm->m_hDib, nullptr);
  EXPECT_NE(pForm->m_pPalette, nullptr);
  EXPECT_EQ(pView->SendMessage(WM_REALIZE_PALETTE, 0, 0), 0);
}

TEST_F(LoginWalkTest, ANewStudentRegistersThroughAPasswordMismatchAndAClassList) {
  const std::string users = NetFile("RECORDS/allusers.dat");
  const std::string registrations = NetFile("RECORDS/regtable.dat");
  ExpectLogin("nora", "newman", "nora1", 4);
  Expect(IDD_PASSWORD_VERIFY, {TypeInto(IDC_VERIFY_PASSWORD, "other1"), CaptionsFit(), Picture("password-verification")}, IDOK);
  Expect(IDD_PASSWORD_MISMATCH, {TypeInto(IDC_NEW_PASSWORD, "nora2"), TypeInto(IDC_CONFIRM_PASSWORD, "nora2"), CaptionsFit(), Picture("password-mismatch")}, IDOK);
  Expect(IDD_SELECT_CLASS,
         {CaptionsFit(), Picture("select-a-class"),
          [](HWND dlg) {
            // The newest class stands first; a title shorter than 15
            // characters is followed by two TABs.
            char line[256] = {};
            ::SendMessageA(::GetDlgItem(dlg, IDC_SELECT_CLASS_LIST), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ(line, "Ink, Ivan\tHistory\t\tFourth\t");
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDOK)));
            SelectLine(IDC_SELECT_CLASS_LIST, FindLine(dlg, IDC_SELECT_CLASS_LIST, "Ink, Ivan\tEnglish 3"))(dlg);
          }},
         IDOK);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Start();
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  for (const char* p : {"nora1", "nora2", "other1"}) EXPECT_EQ(out.find(p), std::string::npos) << p;
  ExpectNoPasswordInBoxes({"nora1", "nora2", "other1"});
  EXPECT_TRUE(scripting->unexpected().empty());

  ASSERT_TRUE(ShowsOpeningScreen());
  const UserRecord nora = UserOnDisk("Newman", "Nora");
  ASSERT_GT(nora.GetId(), 0);
  const std::string idText = FormatHexId(nora.GetId());
  const std::string folder = "NNewman." + idText;
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), users + UserLine("Newman", "Nora", nora.GetId(), "nora2", "S", folder.c_str()));
  EXPECT_EQ(NetFile("RECORDS/regtable.dat"), registrations + "1\t" + idText + "\t" + englishCode + "\r\n");
  EXPECT_TRUE(NetFolderExists("USERS/" + folder + "/DRAFTS"));
  EXPECT_TRUE(NetFolderExists("USERS/" + folder + "/NOTES"));
  EXPECT_TRUE(NetFolderExists("CLASSES/" + englishCode + "/DOCS/" + folder));
  EXPECT_EQ(Main()->m_strUserFolder, folder.c_str());
  EXPECT_EQ(Main()->m_strClassFolder, englishCode.c_str());
}

// A class added on another station while the login screen is up (after
// the login read the tables) is offered when the classes are listed.
TEST_F(LoginWalkTest, AClassAddedWhileTheLoginScreenIsUpIsListed) {
  ExpectLogin("nora", "newman", "nora1", 4);
  Expect(IDD_PASSWORD_VERIFY,
         {TypeInto(IDC_VERIFY_PASSWORD, "nora1"),
          [this](HWND) {
            EXPECT_EQ(Station({"add-class", "--first", "Zoe", "--last", "Zed", "--title", "Art", "--time", "Fifth"},
                              "zoepass"),
                      0);
          }},
         IDOK);
  Expect(IDD_SELECT_CLASS,
         {[](HWND dlg) {
           EXPECT_GE(FindLine(dlg, IDC_SELECT_CLASS_LIST, "Zed, Zoe\tArt"), 0);
           SelectLine(IDC_SELECT_CLASS_LIST, FindLine(dlg, IDC_SELECT_CLASS_LIST, "Ink, Ivan\tEnglish 3"))(dlg);
         }},
         IDOK);
  Start();
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_EQ(Main()->m_strClassFolder, englishCode.c_str());
}

TEST_F(LoginWalkTest, AStudentOfTwoClassesChoosesOneAndCancelKeepsTheEntries) {
  ASSERT_EQ(Station({"join", "--first", "Sam", "--last", "Student", "--class", historyCode}, "sampass"), 0);
  ExpectLogin("sam", "student", "sampass");
  Expect(IDD_JOIN_CLASS, {CaptionsFit(), Picture("choose-a-class-to-join")}, IDCANCEL);
  Expect(IDD_LOGIN,
         {[](HWND dlg) {
           char first[16] = {}, password[16] = {};
           ::GetWindowTextA(::GetDlgItem(dlg, IDC_LOGIN_FIRST_NAME), first, sizeof first);
           ::GetWindowTextA(::GetDlgItem(dlg, IDC_LOGIN_PASSWORD), password, sizeof password);
           EXPECT_STREQ(first, "Sam");
           EXPECT_STREQ(password, "sampass");
         }},
         IDOK);
  Expect(IDD_JOIN_CLASS,
         {[](HWND dlg) {
           // One TAB after the title in this list.
           const int n = FindLine(dlg, IDC_JOIN_CLASS_LIST, "Ink, Ivan\tHistory\tFourth\t");
           ASSERT_GE(n, 0);
           SelectLine(IDC_JOIN_CLASS_LIST, n)(dlg);
         }},
         IDOK);
  Start();
  EXPECT_TRUE(scripting->unexpected().empty());
  ASSERT_TRUE(ShowsOpeningScreen());
  EXPECT_EQ(Main()->m_strClassFolder, historyCode.c_str());
}

TEST_F(LoginWalkTest, AWrongPasswordAndAnUnknownNameLeadBackToTheLoginDialog) {
  ExpectLogin("sam", "student", "wrong");
  Expect(IDD_WRONG_PASSWORD, {CaptionsFit(), Picture("incorrect-password")}, IDOK);
  Expect(IDD_LOGIN,
         {[](HWND dlg) { EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg, IDC_LOGIN_PASSWORD)); }, TypeInto(IDC_LOGIN_FIRST_NAME, "nobody")}, IDOK);
  Expect(IDD_NAME_NOT_FOUND, {CaptionsFit(), Picture("name-not-found")}, IDOK);
  ExpectLogin("sam", "student", "sampass");
  Start();
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_TRUE(ShowsOpeningScreen());
}

TEST_F(LoginWalkTest, ListNamesFillsTheNameBoxes) {
  Expect(IDD_LOGIN,
         {Press(IDC_LOGIN_LIST_NAMES),
          [](HWND dlg) {
            char first[16] = {}, last[32] = {};
            ::GetWindowTextA(::GetDlgItem(dlg, IDC_LOGIN_FIRST_NAME), first, sizeof first);
            ::GetWindowTextA(::GetDlgItem(dlg, IDC_LOGIN_LAST_NAME), last, sizeof last);
            EXPECT_STREQ(first, "Sam");
            EXPECT_STREQ(last, "Student");
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg, IDC_LOGIN_PASSWORD));
          },
          TypeInto(IDC_LOGIN_PASSWORD, "sampass")},
         IDOK);
  Expect(IDD_STUDENT_NAMES,
         {[](HWND dlg) {
            // Registered users as last name, comma, blank, first name, sorted.
            EXPECT_EQ(FindLine(dlg, IDC_STUDENT_NAMES_LIST, "Admin, Ada"), 0);
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDOK)));
            SelectLine(IDC_STUDENT_NAMES_LIST, FindLine(dlg, IDC_STUDENT_NAMES_LIST, "Student, Sam"))(dlg);
          },
          CaptionsFit(), Picture("student-names")},
         IDOK);
  Start();
  EXPECT_TRUE(scripting->unexpected().empty());
  ASSERT_TRUE(ShowsOpeningScreen());
  EXPECT_EQ(Main()->m_strClassFolder, englishCode.c_str());
}

// The class lists' headings stand over their columns: each heading's ink
// starts where the first line's text of that column starts (the list's
// tab stops), within 2 pixels, in "Select a Class" and in "Choose a Class
// to Join". The heading keeps the text its dialog gives it.
class ClassListHeadingsTest : public LoginWalkTest {
 protected:
  // Screen x of the ink runs on rows y0..y1 of a window, runs closer than
  // 8 pixels joined (the blank inside "Instructor Name", ", " in a name).
  std::vector<int> InkStarts(HWND h, int y0, int y1) {
    RECT rc{};
    ::GetClientRect(h, &rc);
    std::vector<int> starts;
    int lastInk = -100;
    for (int x = 0; x < rc.right; ++x) {
      bool ink = false;
      for (int y = y0; y < y1 && !ink; ++y) {
        const COLORREF c = fx.Pixel(h, x, y);
        ink = GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100;
      }
      if (!ink) continue;
      if (x - lastInk >= 8) {
        POINT pt{x, 0};
        ::ClientToScreen(h, &pt);
        starts.push_back(pt.x);
      }
      lastInk = x;
    }
    return starts;
  }
  Step Check(int list, std::string heading) {
    return [this, list, heading](HWND dlg) {
      ++checked;
      HWND hHeading = nullptr;
      for (HWND c = ::GetWindow(dlg, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char text[256] = {};
        ::GetWindowTextA(c, text, sizeof text);
        if (std::string(text) == heading) hHeading = c;
      }
      ASSERT_NE(hHeading, nullptr) << "the heading keeps its text";
      HWND hList = ::GetDlgItem(dlg, list);
      ::UpdateWindow(dlg);
      RECT rcHeading{};
      ::GetClientRect(hHeading, &rcHeading);
      const int itemHeight = static_cast<int>(::SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0));
      const std::vector<int> headings = InkStarts(hHeading, 0, rcHeading.bottom);
      const std::vector<int> columns = InkStarts(hList, 0, itemHeight);
      ASSERT_EQ(headings.size(), 3u);
      ASSERT_EQ(columns.size(), 3u);
      for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(headings[i], columns[i], 2) << "column " << i;
    };
  }
  int checked = 0;
};

TEST_F(ClassListHeadingsTest, SelectAClass) {
  ExpectLogin("nora", "newman", "nora1", 4);
  Expect(IDD_PASSWORD_VERIFY, {TypeInto(IDC_VERIFY_PASSWORD, "nora1")}, IDOK);
  Expect(IDD_SELECT_CLASS,
         {Check(IDC_SELECT_CLASS_LIST,
                "Instructor Name" + std::string(37, ' ') + "Class Name" + std::string(44, ' ') + "Meeting Time"),
          Picture("select-a-class-headings")},
         IDCANCEL);
  Expect(IDD_LOGIN, {}, IDCANCEL);
  Start();
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_EQ(checked, 1);
}

TEST_F(ClassListHeadingsTest, ChooseAClassToJoin) {
  ASSERT_EQ(Station({"join", "--first", "Sam", "--last", "Student", "--class", historyCode}, "sampass"), 0);
  ExpectLogin("sam", "student", "sampass");
  Expect(IDD_JOIN_CLASS,
         {Check(IDC_JOIN_CLASS_LIST,
                "Instructor Name" + std::string(38, ' ') + "Class Name" + std::string(39, ' ') + "Meeting Time"),
          Picture("choose-a-class-headings")},
         IDCANCEL);
  Expect(IDD_LOGIN, {}, IDCANCEL);
  Start();
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_EQ(checked, 1);
}

}  // namespace
