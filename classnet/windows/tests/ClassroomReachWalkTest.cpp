// What a student reaches in the classroom folder, walked on two stations:
// the station tool registers a student while this program's login screen
// is open, the student logs in here, and then every file dialog refuses the
// rosters, another user's folder, ".." out of the own folder, a class's mail
// and a typed N:\RECORDS\allusers.dat, with a message box each time and the
// files untouched on disk; the own folder and the class documents stay open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "classnet/UserRoster.h"
#include "classnet/tests/HostFiles.h"
#include "classnet/windows/tests/ClassNetTestSupport.h"
#include "platform/win32/commdlg/commdlg.h"
#include "resources/resource.h"
#include "wordprocessor/SafeSave.h"

namespace {

constexpr int kNameBox = 0x480;     // the file dialog's name box
constexpr int kFolderList = 0x461;  // its folder list

class ClassroomReachWalkTest : public ClassNetWindowTest {
 protected:
  void SetUp() override {
    InstallNetwork();
    std::string out;
    ASSERT_EQ(Station({"add-class", "--first", "Ivan", "--last", "Ink", "--title", "English 3", "--time", "Period 3"},
                      "ivanpass", &out),
              0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    code = out.substr(out.find_last_of(" \t") == std::string::npos ? 0 : out.find_last_of(" \t") + 1);
    ASSERT_EQ(Station({"register", "--first", "Olga", "--last", "Other", "--class", code}, "olgapass"), 0);
    olga = FolderOf("Other", "Olga");
    ASSERT_FALSE(olga.empty());
    std::filesystem::create_directories(NetPath("CLASSES/" + code + "/DOCS/" + olga));
    WriteHostFile(NetPath("CLASSES/" + code + "/DOCS/" + olga + "/1DRAFT.PGF"), "olga's turned-in draft");
    WriteHostFile(NetPath("USERS/" + olga + "/NOTES.PGF"), "olga's notes");
  }
  std::string FolderOf(const char* last, const char* first) {
    CUserRoster roster;
    roster.LoadText(NetFile("RECORDS/allusers.dat"));
    const UserRecord* p = roster.FindByName(last, first);
    return p != nullptr ? std::string(p->GetFolder()) : std::string();
  }
  // A file dialog as the program's commands call it; answers the path
  // chosen, or empty when nothing was handed back.
  std::string Dialog(bool save, DWORD flags = 0) {
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Main()->GetSafeHwnd();
    ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = flags | OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    return ok ? std::string(file) : std::string();
  }
  std::string code, olga;
};

TEST_F(ClassroomReachWalkTest, AStudentRegisteredOnAnotherStationLogsInAndReachesOnlyTheOwnPlaces) {
  // The login screen reads the rosters; then another station registers Gus.
  Expect(IDD_LOGIN,
         {[this](HWND) {
            ASSERT_EQ(Station({"register", "--first", "Gus", "--last", "New", "--class", code}, "guspass"), 0);
          },
          TypeInto(IDC_LOGIN_FIRST_NAME, "gus"), TypeInto(IDC_LOGIN_LAST_NAME, "new"), TypeInto(IDC_LOGIN_PASSWORD, "guspass")},
         IDOK);
  // Should the login screen not find Gus, it says so and asks again: the
  // walk then stops at once (Cancel, which ends the login) and fails,
  // instead of going round the login dialog for ever.
  bool bNameNotFound = false;
  Expect(IDD_NAME_NOT_FOUND,
         {[this, &bNameNotFound](HWND) {
           bNameNotFound = true;
           Expect(IDD_LOGIN, {}, IDCANCEL);
         }},
         IDCANCEL);
  Start();
  ASSERT_FALSE(bNameNotFound) << "the login screen said \"Name Not Found\" for a student registered elsewhere";
  EXPECT_TRUE(scripting->unexpected().empty());
  for (const std::string& box : BoxTexts()) EXPECT_EQ(box.find("Not Found"), std::string::npos) << box;
  ASSERT_NE(Main(), nullptr);
  ASSERT_EQ(Main()->m_strUserFirstName, "Gus");
  const std::string gus = FolderOf("New", "Gus");
  ASSERT_FALSE(gus.empty());

  const std::string users = NetFile("RECORDS/allusers.dat");
  const std::string notes = NetFile("USERS/" + olga + "/NOTES.PGF");
  const std::string own = "N:\\USERS\\" + gus + "\\";
  const std::string docs = "N:\\CLASSES\\" + code + "\\DOCS\\";
  struct Case {
    std::string path;
    bool save;
    const char* says;  // in the message box; null: handed back
  } cases[] = {
      {"N:\\RECORDS\\allusers.dat", false, "You do not have access"},
      {"N:\\RECORDS\\allusers.dat", true, "You cannot save"},
      {"n:\\records\\ALLUSERS.DAT", false, "You do not have access"},
      {own + "..\\..\\RECORDS\\allusers.dat", false, "You do not have access"},
      {own + "..\\" + olga + "\\NOTES.PGF", false, "You do not have access"},
      {"N:\\USERS\\" + olga + "\\NOTES.PGF", true, "You cannot save"},
      {docs + olga + "\\1DRAFT.PGF", true, "You cannot save"},
      {"N:\\CLASSES\\" + code + "\\MAIL\\MAIN.IDX", false, "You do not have access"},
      {NetPath("RECORDS/allusers.dat"), false, "You do not have access"},
      {docs + olga + "\\1DRAFT.PGF", false, nullptr},
      {own + "ESSAY.PGF", true, nullptr},
      {"D:\\KESTRANE\\README.TXT", true, "You cannot save"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.save ? " (save)" : " (open)"));
    const size_t boxesBefore = scripting->messageBoxes().size();
    scripting->AnswerFileDialog(c.path);
    if (c.says != nullptr) scripting->AnswerMessageBox(IDOK);
    const std::string chosen = Dialog(c.save);
    if (c.says == nullptr) {
      EXPECT_FALSE(chosen.empty());
      continue;
    }
    EXPECT_TRUE(chosen.empty());
    ASSERT_EQ(scripting->messageBoxes().size(), boxesBefore + 1);
    EXPECT_NE(scripting->messageBoxes().back().text.find(c.says), std::string::npos)
        << scripting->messageBoxes().back().text;
  }
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), users);
  EXPECT_EQ(NetFile("USERS/" + olga + "/NOTES.PGF"), notes);

  // The same by hand: typed into the name box, Enter after each.
  std::vector<std::string> shownFolders;
  for (int i = 0; i < 4; ++i) scripting->AnswerMessageBox(IDOK, 50);
  scripting->WorkCommonDialog(
      {[](HWND dlg) {
         SetDlgItemTextA(dlg, kNameBox, "N:\\RECORDS");
         kestrane_testing::Scripting::Key(VK_RETURN);
       },
       [own](HWND dlg) {
         SetDlgItemTextA(dlg, kNameBox, (own + "..\\..\\RECORDS\\allusers.dat").c_str());
         kestrane_testing::Scripting::Key(VK_RETURN);
       },
       [](HWND dlg) {
         SetDlgItemTextA(dlg, kNameBox, "N:\\RECORDS\\allusers.dat");
         kestrane_testing::Scripting::Key(VK_RETURN);
       },
       [this](HWND dlg) {
         SetDlgItemTextA(dlg, kNameBox, ("N:\\USERS\\" + olga).c_str());
         kestrane_testing::Scripting::Key(VK_RETURN);
       },
       [](HWND dlg) {
         // Up at the top of the classroom folder only the way to the own
         // places shows.
         SetDlgItemTextA(dlg, kNameBox, "N:\\");
         kestrane_testing::Scripting::Key(VK_RETURN);
       },
       [&shownFolders](HWND dlg) {
         const LRESULT n = SendDlgItemMessageA(dlg, kFolderList, LB_GETCOUNT, 0, 0);
         for (LRESULT i = 0; i < n; ++i) {
           char line[MAX_PATH] = "";
           SendDlgItemMessageA(dlg, kFolderList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
           std::string s = line;
           s.erase(0, s.find_first_not_of(' '));
           shownFolders.push_back(s);
         }
         PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
       }},
      100, 500);
  const size_t boxesBefore = scripting->messageBoxes().size();
  EXPECT_TRUE(Dialog(false).empty());
  ASSERT_EQ(scripting->messageBoxes().size(), boxesBefore + 4);
  for (size_t i = boxesBefore; i < scripting->messageBoxes().size(); ++i)
    EXPECT_NE(scripting->messageBoxes()[i].text.find("You do not have access"), std::string::npos)
        << scripting->messageBoxes()[i].text;
  EXPECT_NE(std::find(shownFolders.begin(), shownFolders.end(), "USERS"), shownFolders.end());
  EXPECT_NE(std::find(shownFolders.begin(), shownFolders.end(), "CLASSES"), shownFolders.end());
  EXPECT_EQ(std::find(shownFolders.begin(), shownFolders.end(), "RECORDS"), shownFolders.end());
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), users);

  // A save for the user (the helper every student file is saved through)
  // writes only where the user may: the own folder, not the rosters nor
  // the class documents.
  for (const std::string& refused : {std::string("N:\\RECORDS\\allusers.dat"), docs + olga + "\\1DRAFT.PGF"}) {
    SCOPED_TRACE(refused);
    bool bThrown = false;
    try {
      WriteFileSafely(refused.c_str(), [](CFile& file) { file.Write("xx", 2); });
    } catch (CFileException* e) {
      bThrown = e->m_cause == CFileException::accessDenied;
      e->Delete();
    }
    EXPECT_TRUE(bThrown);
  }
  EXPECT_EQ(NetFile("RECORDS/allusers.dat"), users);
  EXPECT_EQ(NetFile("CLASSES/" + code + "/DOCS/" + olga + "/1DRAFT.PGF"), "olga's turned-in draft");
  // With the umask of a desktop session: the new file takes the rights of
  // the user's folder (made rwxrwx--- by the installation), and a save over
  // a file keeps that file's own.
  const mode_t oldMask = umask(022);
  WriteFileSafely((own + "NOTE.TXT").c_str(), [](CFile& file) { file.Write("mine", 4); });
  EXPECT_EQ(NetFile("USERS/" + gus + "/NOTE.TXT"), "mine");
  struct stat st {};
  ASSERT_EQ(stat(NetPath("USERS/" + gus).c_str(), &st), 0);
  const mode_t folderFiles = st.st_mode & 0666;
  ASSERT_EQ(stat(NetPath("USERS/" + gus + "/NOTE.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, folderFiles);
  ASSERT_EQ(chmod(NetPath("USERS/" + gus + "/NOTE.TXT").c_str(), 0640), 0);
  WriteFileSafely((own + "NOTE.TXT").c_str(), [](CFile& file) { file.Write("mine again", 10); });
  ASSERT_EQ(stat(NetPath("USERS/" + gus + "/NOTE.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  umask(oldMask);
}

// Typed into the file dialog by hand: in another class's DOCS folder (which
// a student may not reach) a file that is there and one that is not get the
// same answer, so nothing tells the student which files exist there; a link
// in the student's own folder, to a file or to a folder, is named as a link
// whether it is opened or saved into.
TEST_F(ClassroomReachWalkTest, AClosedPlaceAnswersTheSameWhetherAFileIsThereAndALinkIsNamedAsOne) {
  std::string out;
  ASSERT_EQ(Station({"add-class", "--first", "Tina", "--last", "Tutor", "--title", "Art", "--time", "Fifth"},
                    "tinapass", &out),
            0);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  const std::string art = out;
  std::filesystem::create_directories(NetPath("CLASSES/" + art + "/DOCS/TTutor.003"));
  WriteHostFile(NetPath("CLASSES/" + art + "/DOCS/TTutor.003/PLAN.PGF"), "the art plan");
  ASSERT_EQ(symlink(NetPath("USERS/" + olga + "/NOTES.PGF").c_str(), NetPath("USERS/" + olga + "/LINKED.PGF").c_str()),
            0);
  std::filesystem::create_directories(demo.top() + "/elsewhere");
  ASSERT_EQ(symlink((demo.top() + "/elsewhere").c_str(), NetPath("USERS/" + olga + "/LINKDIR").c_str()), 0);
  ExpectLogin("olga", "other", "olgapass");
  Start();
  ASSERT_NE(Main(), nullptr);
  ASSERT_EQ(Main()->m_strUserFirstName, "Olga");

  const std::string other = "N:\\CLASSES\\" + art + "\\DOCS\\";
  const std::string own = "N:\\USERS\\" + olga + "\\";
  struct Case {
    bool save;
    std::string typed;
    const char* says;  // what the box says after the path
  } cases[] = {
      {false, other + "TTutor.003\\PLAN.PGF", "\nYou do not have access to this place."},
      {false, other + "TTutor.003\\NOPLAN.PGF", "\nYou do not have access to this place."},
      {false, other + "NOBODY.000\\PLAN.PGF", "\nYou do not have access to this place."},
      {false, "N:\\CLASSES\\NOCLASS\\DOCS\\PLAN.PGF", "\nYou do not have access to this place."},
      {false, own + "LINKED.PGF", "\nThis place is reached through a link."},
      {true, own + "LINKED.PGF", "\nThis place is reached through a link."},
      {true, own + "LINKDIR\\NEW.PGF", "\nThis place is reached through a link."},
      {false, own + "LINKDIR\\NEW.PGF", "\nThis place is reached through a link."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + (c.save ? " (save)" : " (open)"));
    scripting->AnswerMessageBox(IDOK, 50);
    const std::string typed = c.typed;
    scripting->WorkCommonDialog({[typed](HWND dlg) {
                                   SetDlgItemTextA(dlg, kNameBox, typed.c_str());
                                   kestrane_testing::Scripting::Key(VK_RETURN);
                                 },
                                 [](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); }},
                                100, 500);
    const size_t boxesBefore = scripting->messageBoxes().size();
    EXPECT_TRUE(Dialog(c.save).empty());
    ASSERT_EQ(scripting->messageBoxes().size(), boxesBefore + 1);
    const std::string& text = scripting->messageBoxes().back().text;
    EXPECT_EQ(text.find(c.says), text.find('\n')) << text;
  }
  EXPECT_TRUE(scripting->unexpected().empty());
  EXPECT_FALSE(std::filesystem::exists(demo.top() + "/elsewhere/NEW.PGF"));
}

}  // namespace
