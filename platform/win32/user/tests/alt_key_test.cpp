// The Alt key and the menu bar: Alt pressed and let go alone enters the
// bar; Alt held for a mnemonic that a window answers itself (a button's
// "&Send") leaves the bar alone, so the keys typed next reach the window.
#include <gtest/gtest.h>

#include "platform/testing/AppFixture.h"
#include "platform/win32/user/simulate.h"
#include "recorder.h"

namespace {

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
    HWND hwnd = test::MakeTop("frame", 40, 40, 400, 300);
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 301, "&New");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    SetMenu(hwnd, bar);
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

}  // namespace
