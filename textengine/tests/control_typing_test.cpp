// Letters beyond A to Z typed at the desktop, as its keyboard layouts and
// input methods deliver them, reach a text area, an edit box and a dialog's
// field as the Windows-1252 codes the program stores, and come back from a
// saved file as typed; text is composed first (an accent typed after its
// letter makes the one letter), and a character the code page still lacks
// arrives as '?', the code page's default character, never as another
// letter and never dropped without a sign. Text another program put on the
// desktop's clipboard pastes into an edit box the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/windowing/HostWindowing.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/controls/controls.h"
#include "platform/win32/user/tests/dlgtemplate.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace typing_test {

struct Typed {
  const char* utf8;    // as the desktop delivers it
  const char* cp1252;  // what the program stores
};
const Typed kTyped[] = {
    {"caf\xc3\xa9 na\xc3\xafve Stra\xc3\x9f" "e se\xc3\xb1or Jos\xc3\xa9", "caf\xe9 na\xefve Stra\xdf" "e se\xf1or Jos\xe9"},
    // Curly quotes, the dashes, the euro, the ellipsis.
    {"\xe2\x80\x9cso\xe2\x80\x9d \xe2\x80\x98it\xe2\x80\x99s\xe2\x80\x99 \xe2\x80\x93 \xe2\x80\x94 \xe2\x82\xac" "5\xe2\x80\xa6",
     "\x93so\x94 \x91it\x92s\x92 \x96 \x97 \x80" "5\x85"},
    // The rest of the code page's own block (0x80..0x9F).
    {"\xe2\x80\x9a \xc6\x92 \xe2\x80\x9e \xe2\x80\xa0 \xe2\x80\xa1 \xcb\x86 \xe2\x80\xb0 \xc5\xa0 \xe2\x80\xb9 \xc5\x92 \xc5\xbd "
     "\xe2\x80\xa2 \xcb\x9c \xe2\x84\xa2 \xc5\xa1 \xe2\x80\xba \xc5\x93 \xc5\xbe \xc5\xb8",
     "\x82 \x83 \x84 \x86 \x87 \x88 \x89 \x8a \x8b \x8c \x8e \x95 \x98 \x99 \x9a \x9b \x9c \x9e \x9f"},
    // Latin-1 signs and capitals.
    {"\xc2\xa1\xc2\xbf\xc2\xab\xc2\xbb\xc2\xa7\xc2\xb6\xc2\xb0\xc2\xb1\xc2\xbd\xc3\x97\xc3\xb7 \xc3\x86\xc3\x98\xc3\x85"
     "\xc3\x89\xc3\x9c\xc3\xbf",
     "\xa1\xbf\xab\xbb\xa7\xb6\xb0\xb1\xbd\xd7\xf7 \xc6\xd8\xc5\xc9\xdc\xff"},
};

std::string AllTyped(bool utf8) {
  std::string s;
  for (const Typed& t : kTyped) s += std::string(utf8 ? t.utf8 : t.cp1252) + " ";
  return s;
}

// A Polish a-ogonek, a Cyrillic letter and a character beyond the basic
// plane, between letters the code page has.
const char kOutside[] = "a\xc4\x85" "b\xd0\xb6" "c\xf0\x9f\x98\x80" "d";
const char kOutsideTaken[] = "a?b?c?d";

// Text beyond the code page, as the desktop gives it (typed or copied in
// another program), and what the program takes of it.
const Typed kBeyond[] = {
    {"A1 \xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 B2", "A1 ?????? B2"},             // Cyrillic
    {"\xce\xb1\xce\xb2\xce\xb3 C3", "??? C3"},                                                  // Greek
    {"\xe6\xbc\xa2\xe5\xad\x97 D4", "?? D4"},                                                    // CJK
    {"\xf0\x9f\x98\x80 E5", "? E5"},                                                              // one emoji, one '?'
    {"\xc3\xa9 F6", "\xe9 F6"},                                                                      // a composed e-acute
    {"e\xcc\x81 G7", "\xe9 G7"},                                                                     // e and a combining acute
    {"E\xcc\x88 \xc3\xb1\xcc\x81 x\xcc\x81", "\xcb \xf1? x?"},                                        // accents that have no letter
};

class DesktopTypingTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    InitStandardControls();
  }
  std::string PathOf(const char* name) {
    std::filesystem::path dir = std::filesystem::current_path() / "textengine" / "typed_files";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
  // The bytes written to a file and read back from it.
  std::string SavedAndRead(const std::string& bytes, const char* name) {
    const std::string path = PathOf(name);
    HFILE h = _lcreat(path.c_str(), 0);
    EXPECT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, bytes.data(), static_cast<UINT>(bytes.size())), bytes.size());
    _lclose(h);
    std::string back(bytes.size() + 16, '\0');
    h = _lopen(path.c_str(), OF_READ);
    EXPECT_NE(h, HFILE_ERROR);
    back.resize(_lread(h, back.data(), static_cast<UINT>(back.size())));
    _lclose(h);
    return back;
  }
  static std::string WindowText(HWND h) {
    char buffer[1024] = {};
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
  }
};

// Each way the desktop types (a layout's own keys; an input method's or a
// dead key's composed text) into the text area, saved as a document and
// read into another area; and characters outside the code page refused.
TEST_F(DesktopTypingTest, ATextAreaKeepsEveryCodePageLetterThroughItsFile) {
  for (bool inputMethod : {false, true}) {
    SCOPED_TRACE(inputMethod ? "input method" : "layout keys");
    HWND a = NewControl(1, 10, 10, 480, 160);
    SetFocus(a);
    TypeFromDesktop(AllTyped(true), inputMethod);
    EXPECT_EQ(Text(a), AllTyped(false));
    TypeFromDesktop(kOutside, inputMethod);
    EXPECT_EQ(Text(a), AllTyped(false) + kOutsideTaken);

    const std::string path = PathOf("typed.pgf");
    HFILE h = _lcreat(path.c_str(), 0);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_GT(SendMessageA(a, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
    _lclose(h);
    HWND b = NewControl(2, 10, 180, 480, 160);
    h = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_GT(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
    _lclose(h);
    EXPECT_EQ(Text(b), AllTyped(false) + kOutsideTaken);
    RunUntilIdle();
    SavePicture(parent, inputMethod ? "textengine/typed_input_method.png" : "textengine/typed_keys.png", true);
    DestroyWindow(a);
    DestroyWindow(b);
  }
}

TEST_F(DesktopTypingTest, AnEditBoxAndADialogFieldKeepEveryCodePageLetter) {
  // An edit box of a window.
  HWND edit = CreateWindowA("Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 480, 24, parent,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  TypeFromDesktop(AllTyped(true));
  TypeFromDesktop(kOutside, true);
  EXPECT_EQ(SavedAndRead(WindowText(edit), "edit.txt"), AllTyped(false) + kOutsideTaken);

  // A modal dialog's field, typed inside the dialog's own loop (the dialog
  // manager sees the keys first).
  test::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, "Typing", 10, 10, 300, 60);
  t.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 290, 14, 100, nullptr, "", 0x81);
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 30, 50, 14, IDOK, nullptr, "OK", 0x80);
  static std::string field;
  field.clear();
  kestrane_testing::Scripting script(*this);
  kestrane_testing::Scripting::Dialog d;
  d.caption = "Typing";
  d.steps.push_back([](HWND) { HostWindowingSimulateTyping(AllTyped(true).c_str(), false); });
  d.steps.push_back([](HWND) { HostWindowingSimulateTyping(kOutside, false); });
  script.ExpectDialog(d);
  INT_PTR r = DialogBoxIndirectParamA(
      nullptr, t.get(), parent,
      [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) return TRUE;
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
          char buffer[1024] = {};
          GetDlgItemTextA(dlg, 100, buffer, sizeof buffer);
          field = buffer;
          EndDialog(dlg, IDOK);
          return TRUE;
        }
        return FALSE;
      },
      0);
  EXPECT_EQ(r, IDOK);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(SavedAndRead(field, "dialog.txt"), AllTyped(false) + kOutsideTaken);
}

// Text beyond the code page, typed each way the desktop types (each case
// alone and after a letter, so an accent has a letter before it only
// where the case gives one), reaches the text area and its saved file as
// the program takes it; pasted from another program into an edit box, the
// same. Nothing the student typed goes missing without a '?' in its place.
TEST_F(DesktopTypingTest, TextBeyondTheCodePageArrivesComposedOrAsQuestionMarks) {
  for (const Typed& t : kBeyond) {
    SCOPED_TRACE(t.utf8);
    for (bool inputMethod : {false, true}) {
      SCOPED_TRACE(inputMethod ? "input method" : "layout keys");
      HWND a = NewControl(1, 10, 10, 480, 160);
      SetFocus(a);
      TypeFromDesktop(std::string("<") + t.utf8 + ">", inputMethod);
      EXPECT_EQ(Text(a), std::string("<") + t.cp1252 + ">");
      const std::string path = PathOf("beyond.pgf");
      HFILE h = _lcreat(path.c_str(), 0);
      ASSERT_NE(h, HFILE_ERROR);
      EXPECT_GT(SendMessageA(a, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
      _lclose(h);
      HWND b = NewControl(2, 10, 180, 480, 160);
      h = _lopen(path.c_str(), OF_READ);
      ASSERT_NE(h, HFILE_ERROR);
      EXPECT_GT(SendMessageA(b, RTM_READ_DOCUMENT, static_cast<WPARAM>(h), 0), 0);
      _lclose(h);
      EXPECT_EQ(Text(b), std::string("<") + t.cp1252 + ">");
      DestroyWindow(a);
      DestroyWindow(b);
    }

    HWND edit = CreateWindowA("Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 480, 24,
                              parent, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    HostWindowingSimulateDesktopCopy(t.utf8);
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(SavedAndRead(WindowText(edit), "pasted.txt"), t.cp1252) << "pasted into an edit box";
    DestroyWindow(edit);
  }
}

// The whole line typed into a text area at once, as a student typed it.
TEST_F(DesktopTypingTest, ALineOfManyScriptsKeepsAPlaceForEveryLetter) {
  HWND a = NewControl(1, 10, 10, 480, 160);
  SetFocus(a);
  std::string typed, taken;
  for (const Typed& t : kBeyond) {
    typed += std::string(t.utf8) + " ";
    taken += std::string(t.cp1252) + " ";
  }
  TypeFromDesktop(typed, false);
  EXPECT_EQ(Text(a), taken);
}

}  // namespace typing_test
