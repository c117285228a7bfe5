// The rules the class network's boxes apply before anything is written:
// names that become roster keys and folders, passwords, class texts, the
// name form, class codes, who may change whom; and the user-name box as a
// user types and pastes into it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <tuple>

#include "classnet/ClassRoster.h"
#include "classnet/NetMessages.h"
#include "classnet/RegistrationTable.h"
#include "classnet/UserRoster.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/windows/ClassSetupDialogs.h"
#include "classnet/windows/tests/ClassNetTestSupport.h"
#include "resources/resource.h"

namespace {

TEST(NameRules, NamesThatBecomeKeysAndFolders) {
  struct Case {
    const char* first;
    const char* last;
    bool ok;
  } cases[] = {
      {"Sam", "Student", true},
      {"Mary ann", "Smith", true},      // a first name may hold a blank
      {"Sam", "Van dyke", false},       // a last name may not
      {"Sam", "Smith,jr", false},       // no comma: the lists split on it
      {"Sam\t", "Smith", false},        // no TAB or control byte
      {"Sa\x07m", "Smith", false},
      {"", "Smith", false},
      {"Sam", "", false},
      {"Sam", "Everyone", false},       // the messages' name for the class
      {"Everyone", "Smith", false},
      {"Sam", "Con", true},             // the folder is "SCon.xxx", not a device
      {"Sam", "Sm/th", false},          // the folder would not be one folder
      {"Sam", "..", false},
      {"Sam", "Abcdefghijklmnopqrstuvwxyzabcdef", false},  // 32: too long
      {"Sam", "Abcdefghijklmnopqrstuvwxyzabcde", true},    // 31
  };
  for (const Case& c : cases) EXPECT_EQ(IsAcceptableUserName(c.first, c.last) != FALSE, c.ok) << c.first << "|" << c.last;
}

TEST(NameRules, PasswordsAndClassTexts) {
  for (auto [text, ok] : {std::pair<const char*, bool>{"a", true}, {"12345678", true}, {"123456789", false}, {"", false},
                          {"pass word", false}, {"pass\tw", false}, {"Caps1", true}})
    EXPECT_EQ(IsAcceptablePassword(text) != FALSE, ok) << text;
  EXPECT_TRUE(IsAcceptableClassText("Period 3"));
  EXPECT_FALSE(IsAcceptableClassText("English\t3"));
}

TEST(NameRules, TheNameForm) {
  for (auto [typed, normal] : {std::pair<const char*, const char*>{"smITH", "Smith"}, {"  o'neil ", "O'neil"},
                               {"2nd", "2nd"}, {"mary ann", "Mary ann"}, {"", ""}})
    EXPECT_EQ(NormalizeUserName(typed), normal) << typed;
}

TEST(NameRules, ClassCodesKeepToEightCharacters) {
  for (auto [first, last, number, code] :
       {std::tuple<const char*, const char*, int, const char*>{"John", "Smith", 5, "JSmith05"},
        {"Mary", "Washington", 31, "MWashi1f"},
        {"Al", "Ox", 0, "AOx00"},
        {"Mary", "Washington", 0x100, "MWash100"},
        {"Mary", "Washington", 0x1000, "MWas1000"}})
    EXPECT_EQ(MakeClassCode(first, last, number), code);
}

TEST(NameRules, WhoMayChangeWhom) {
  CUserRoster users;
  CClassRoster classes;
  CRegistrationTable registrations;
  auto user = [](LONG id, const char* first, const char* last, const char* type) {
    UserRecord r;
    r.SetId(id);
    r.SetFirstName(first);
    r.SetLastName(last);
    r.SetType(type);
    return r;
  };
  auto klass = [](const char* code, const char* first, const char* last) {
    ClassRecord r;
    r.SetCode(code);
    r.SetInstructorFirstName(first);
    r.SetInstructorLastName(last);
    return r;
  };
  classes.Add(klass("IInk00", "Ivan", "Ink"));
  classes.Add(klass("TTutor01", "Tina", "Tutor"));
  registrations.LoadText("1\t003\tIInk00\r\n1\t004\tTTutor01\r\n2\t005\tTTutor01\tIInk00\r\n");
  const UserRecord admin = user(0, "Ada", "Admin", "I"), ivan = user(1, "Ivan", "Ink", "I"),
                   tina = user(2, "Tina", "Tutor", "I"), sam = user(3, "Sam", "Student", "S"),
                   olga = user(4, "Olga", "Other", "S"), both = user(5, "Bo", "Both", "S"),
                   loner = user(6, "Lo", "Loner", "S");
  ActingUser asAdmin{"Ada", "Admin", TRUE, TRUE}, asIvan{"Ivan", "Ink", TRUE, FALSE}, asSam{"Sam", "Student", FALSE, FALSE};
  struct Case {
    const ActingUser* who;
    const UserRecord* target;
    bool may;
  } cases[] = {
      {&asAdmin, &admin, true}, {&asAdmin, &tina, true},  {&asAdmin, &loner, true},
      {&asIvan, &ivan, true},   {&asIvan, &sam, true},    {&asIvan, &both, true},
      {&asIvan, &olga, false},  {&asIvan, &tina, false},  {&asIvan, &admin, false},
      {&asIvan, &loner, false}, {&asSam, &sam, false},    {&asSam, &olga, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MayChangeUser(*c.who, *c.target, classes, registrations) != FALSE, c.may)
        << c.who->lastName << " -> " << c.target->GetLastName();
}

// The shell installs its commit of open documents, and the fatal end of an
// unreadable roster runs it before its message.
TEST(FatalEnd, OpenDocumentsAreCommittedBeforeTheProgramEnds) {
  const NetFatalEndHook installed = SetNetFatalEndHook(nullptr);
  EXPECT_NE(installed, nullptr);
  SetNetFatalEndHook(installed);
  EXPECT_EXIT(
      {
        SetNetMessageBoxHook([](LPCSTR, UINT) {
          std::fputs("box\n", stderr);
          return 1;
        });
        SetNetFatalEndHook([] { std::fputs("commit\n", stderr); });
        NetFatalEnd("File : x");
      },
      ::testing::ExitedWithCode(NET_FATAL_EXIT_CODE), "commit\nbox");
}

// The user-name box in the Login dialog, as a user types, pastes and lets
// go of keys.
class UserNameBoxTest : public ClassNetWindowTest {};

TEST_F(UserNameBoxTest, TypingPastingAndKeyRelease) {
  InstallNetwork();
  auto text = [](HWND dlg, int id) {
    char buffer[64] = {};
    ::GetWindowTextA(::GetDlgItem(dlg, id), buffer, sizeof buffer);
    return std::string(buffer);
  };
  auto paste = [](int id, const char* clip) {
    return [id, clip](HWND dlg) {
      ::OpenClipboard(dlg);
      ::EmptyClipboard();
      HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(clip) + 1);
      std::memcpy(::GlobalLock(h), clip, std::strlen(clip) + 1);
      ::GlobalUnlock(h);
      ::SetClipboardData(CF_TEXT, h);
      ::CloseClipboard();
      HWND box = ::GetDlgItem(dlg, id);
      ::SetFocus(box);
      ::SendMessageA(box, EM_SETSEL, 0, -1);
      kestrane_testing::Scripting::Key('V', kestrane_testing::kCtrl);
    };
  };
  Expect(
      IDD_LOGIN,
      {TypeInto(IDC_LOGIN_FIRST_NAME, "ma ry,"),
       [&](HWND dlg) { EXPECT_EQ(text(dlg, IDC_LOGIN_FIRST_NAME), "Mary"); },  // blank and comma dropped
       TypeInto(IDC_LOGIN_LAST_NAME, "smITH"), [&](HWND dlg) { EXPECT_EQ(text(dlg, IDC_LOGIN_LAST_NAME), "Smith"); },
       paste(IDC_LOGIN_LAST_NAME, "  o'neil  "), [&](HWND dlg) { EXPECT_EQ(text(dlg, IDC_LOGIN_LAST_NAME), "O'neil"); },
       paste(IDC_LOGIN_LAST_NAME, "2nd"), [&](HWND dlg) { EXPECT_EQ(text(dlg, IDC_LOGIN_LAST_NAME), "2nd"); },
       // A pasted comma or blank inside stays in the box and is refused
       // at OK with the login's message.
       paste(IDC_LOGIN_LAST_NAME, "van dyke")},
      IDOK);
  Expect(IDD_LOGIN, {}, IDCANCEL);
  Start();
  std::vector<std::string> texts;
  for (const auto& box : fx.ShownBoxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, std::vector<std::string>{"Invalid user name.  Please enter the name again.\n"});
  EXPECT_TRUE(scripting->unexpected().empty());
}

}  // namespace
