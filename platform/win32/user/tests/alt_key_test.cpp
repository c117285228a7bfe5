// The Alt key and the menu bar: Alt pressed and let go alone enters the
// bar; Alt held for a mnemonic that a window answers itself (a button's
// "&Send") leaves the bar alone, so the keys typed next reach the window;
// so does Alt let go after the keyboard moved to another window, and Alt
// whose release the desktop kept to itself is not held for the keys after.
#include <gtest/gtest.h>

#include "platform/testing/AppFixture.h"
#include "platform/win32/user/simulate.h"
#include "recorder.h"

namespace {

// A top-level window with a menu bar of one menu, File > New.
HWND MakeFrameWithFileMenu() {
  HWND hwnd = test::MakeTop("frame", 40, 40, 400, 300);
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 301, "&New");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  SetMenu(hwnd, bar);
  return hwnd;
}

TEST(AltKey, EntersTheMenuBarOnlyWhenLetGoAlone) {
  struct Case {
    const char* name;
    bool bWithLetter;
    int menus;
  };
  for (const Case& c : {Case{"Alt alone", false, 1}, Case{"Alt+S answered by the window", true, 0}}) {
    SCOPED_TRACE(c.name);
    kestrane_testing::AppFixture app;
    test::ForgetWindows();
    HWND hwnd = MakeFrameWithFileMenu();
    int menus = 0, answered = 0;
    test::SetHandler(hwnd, [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT* result) {
      if (msg == WM_INITMENU) ++menus;
      if (msg == WM_SYSCHAR && (wp == 's' || wp == 'S')) {
        ++answered;  // the window's own mnemonic: handled here
        *result = 0;
        return true;
      }
      return false;
    });
    SetFocus(hwnd);
    app.RunUntilIdle();
    UserInputKey(VK_MENU, true);
    if (c.bWithLetter) {
      UserInputKey('S', true, "s");
      UserInputKey('S', false);
    }
    UserInputKey(VK_MENU, false);
    UserInputKey(VK_ESCAPE, true);  // leaves the bar if it was entered
    UserInputKey(VK_ESCAPE, false);
    app.RunUntilIdle();
    EXPECT_EQ(menus, c.menus);
    EXPECT_EQ(answered, c.bWithLetter ? 1 : 0);
    DestroyWindow(hwnd);
  }
}

// Alt pressed in a box that then closed (a window manager took the F4 of
// Alt+F4 for itself and closed the box) and let go in the main window: no
// menu, so the next key reaches the window.
TEST(AltKey, HeldWhileTheKeyboardMovesToAnotherWindowEntersNoMenu) {
  kestrane_testing::AppFixture app;
  test::ForgetWindows();
  HWND hwnd = MakeFrameWithFileMenu();
  int menus = 0, keys = 0;
  test::SetHandler(hwnd, [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_INITMENU) ++menus;
    if (msg == WM_KEYDOWN && wp == 'X') ++keys;
    return false;
  });
  HWND box = test::MakeTop("box", 80, 80, 200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  SetWindowLongPtrA(box, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hwnd));
  SetActiveWindow(box);
  SetFocus(box);
  app.RunUntilIdle();
  UserInputKey(VK_MENU, true);
  app.RunUntilIdle();
  DestroyWindow(box);
  SetActiveWindow(hwnd);
  SetFocus(hwnd);
  app.RunUntilIdle();
  ASSERT_EQ(GetActiveWindow(), hwnd);
  UserInputKey(VK_MENU, false);
  UserInputKey('X', true, "x");
  UserInputKey('X', false);
  UserInputKey(VK_ESCAPE, true);  // leaves the bar if it was entered
  UserInputKey(VK_ESCAPE, false);
  app.RunUntilIdle();
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(keys, 1);
  DestroyWindow(hwnd);
}

// A window manager's Alt+F4 on a message box: the program sees Alt go down
// in the box, the manager's close request, and never Alt's release; the
// desktop reports the next keys with no modifier held. They are plain keys
// of the main window's focus (a letter typed, Ctrl+F4 its accelerator), not
// Alt+letter menu mnemonics.
TEST(AltKey, ReleaseKeptByTheDesktopAcrossAClosedBoxLeavesNoAltHeld) {
  kestrane_testing::AppFixture app;
  test::ForgetWindows();
  HWND hwnd = MakeFrameWithFileMenu();
  int menus = 0, keys = 0, chars = 0, sysChars = 0;
  bool bAltUpAtKey = false;
  test::SetHandler(hwnd, [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_INITMENU) ++menus;
    if (msg == WM_KEYDOWN && wp == 'N') {
      ++keys;
      bAltUpAtKey = GetKeyState(VK_MENU) >= 0;
    }
    if (msg == WM_CHAR && wp == 'n') ++chars;
    if (msg == WM_SYSCHAR) ++sysChars;
    return false;
  });
  SetFocus(hwnd);
  app.RunUntilIdle();
  HWND box = nullptr;
  app.At(50, [&] {
    box = GetActiveWindow();
    UserDesktopKey(VK_MENU, true, std::string(), false, kUserHeldAlt);
    PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);  // the manager's close request
  });
  EXPECT_EQ(MessageBoxA(hwnd, "Save changes to Untitled1?", "Kestrane", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
  EXPECT_NE(box, hwnd);
  EXPECT_FALSE(IsWindow(box));
  app.RunUntilIdle();
  ASSERT_EQ(GetActiveWindow(), hwnd);
  ASSERT_EQ(GetFocus(), hwnd);
  UserDesktopKey('N', true, "n", false, 0);
  UserDesktopKey('N', false, std::string(), false, 0);
  UserDesktopKey(VK_ESCAPE, true, std::string(), false, 0);  // leaves the bar if it was entered
  UserDesktopKey(VK_ESCAPE, false, std::string(), false, 0);
  app.RunUntilIdle();
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(bAltUpAtKey);
  EXPECT_EQ(chars, 1);
  EXPECT_EQ(sysChars, 0);
  EXPECT_EQ(menus, 0);
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
  DestroyWindow(hwnd);
}

}  // namespace
