// Menus: the item API, the menu bar from the keyboard and the mouse,
// accelerators, and popup menus answered by the test scripting.
#include <gtest/gtest.h>

#include "platform/testing/AppFixture.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/user/simulate.h"
#include "recorder.h"

using kestrane_testing::AppFixture;
using kestrane_testing::Scripting;

namespace {

// The values run on from 301, so kUndo, kCut and kCopy are 304, 305 and 306; the radio check below
// needs those three to be consecutive. None may be 0, because the key cases and TPM_RETURNCMD use
// 0 for no command.
enum : UINT { kNew = 301, kOpen, kExit, kUndo, kCut, kCopy };

// Tests address these items by position, counted from 0 with the separator included: File holds
// New 0, Open 1, separator 2, Exit 3, and Edit holds Undo 0, Cut 1, Copy 2. Adding an item in the
// middle shifts those tests. Once appended, the two popups belong to the bar and are destroyed
// with it, so the caller keeps just the bar's handle.
HMENU MakeBar() {
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kNew, "&New\tCtrl+N");
  AppendMenuA(file, MF_STRING, kOpen, "&Open...");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kExit, "E&xit");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING | MF_GRAYED, kUndo, "&Undo\tCtrl+Z");
  AppendMenuA(edit, MF_STRING, kCut, "Cu&t");
  AppendMenuA(edit, MF_STRING, kCopy, "&Copy");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  return bar;
}

// A frame with the menu bar that writes down the menu messages it gets.
struct Frame {
  HWND hwnd = nullptr;
  std::vector<WPARAM> commands;
  // These counters are never reset by the frame itself; a test that reuses one frame for several
  // cases has to clear what it compares.
  int initMenu = 0, initPopup = 0, menuClosed = 0, timers = 0;
  Frame() {
    test::ForgetWindows();
    hwnd = test::MakeTop("frame", 40, 40, 400, 300);
    SetMenu(hwnd, MakeBar());
    // The lambda holds this, so a Frame must stay at the same address while its window can still
    // get messages; a copied or moved Frame would leave the counts in the old object. It answers
    // false even for what it records, so that recording does not claim the message.
    test::SetHandler(hwnd, [this](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
      if (msg == WM_COMMAND) commands.push_back(wp);
      if (msg == WM_INITMENU) ++initMenu;
      if (msg == WM_INITMENUPOPUP) ++initPopup;
      // Win32 reports a closed menu as WM_MENUSELECT with all flag bits set and a null menu
      // handle. Both parts are tested, because ordinary highlighting sends the same message.
      if (msg == WM_MENUSELECT && HIWORD(wp) == 0xFFFF && lp == 0) ++menuClosed;
      if (msg == WM_TIMER) ++timers;
      return false;
    });
  }
};

// Plays a list of (virtual key, modifiers) pairs. A bare VK_MENU is a tap, down then up, which
// enters the bar. A letter is sent with its lower-case character, so {'T', 0} carries "t" and can
// match a mnemonic. Of the modifiers, the letter branches honour just Alt; other keys go to
// Scripting::Key with theirs.
void Keys(const std::vector<std::pair<int, unsigned>>& keys) {
  for (auto [vk, mods] : keys) {
    if (vk == VK_MENU) {
      UserInputKey(VK_MENU, true);
      UserInputKey(VK_MENU, false);
    } else if (mods & kestrane_testing::kAlt) {
      // Alt stays down around the whole key, so {'E', kAlt} becomes Alt down, E down with "e", E
      // up, Alt up. Releasing Alt first would make it a lone tap followed by a plain letter.
      UserInputKey(VK_MENU, true);
      UserInputKey(vk, true, std::string(1, static_cast<char>(std::tolower(vk))));
      UserInputKey(vk, false);
      UserInputKey(VK_MENU, false);
    } else if (vk >= 'A' && vk <= 'Z') {
      UserInputKey(vk, true, std::string(1, static_cast<char>(std::tolower(vk))));
      UserInputKey(vk, false);
    } else {
      Scripting::Key(vk, mods);
    }
  }
}

TEST(Menu, ItemStatesPositionsAndHandles) {
  HMENU bar = MakeBar();
  // The bar owns this popup, so the handle is good until DeleteMenu takes the item out further
  // down.
  HMENU edit = GetSubMenu(bar, 1);
  ASSERT_TRUE(IsMenu(edit));
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);  // a popup
  // For a popup item the state carries the flags in the low byte and the number of items in the
  // high byte, here the three items of Edit.
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), MF_POPUP | (3u << 8));
  EXPECT_EQ(GetMenuState(bar, kUndo, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));  // found inside the popup
  // The answer is the state before the call, so MF_GRAYED comes back from the very call that
  // enables the item. An unknown id gives -1 instead.
  EXPECT_EQ(EnableMenuItem(bar, kUndo, MF_ENABLED), static_cast<DWORD>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), static_cast<DWORD>(-1));
  // Position 1 is Cut. It is checked here so that the radio call has an old mark to clear: the
  // range Undo to Copy loses its checks and Copy alone gets one.
  EXPECT_EQ(CheckMenuItem(edit, 1, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_TRUE(CheckMenuRadioItem(edit, kUndo, kCopy, kCopy, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(edit, kCut, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(edit, kCopy, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  char buf[32];
  // Lengths leave out the terminating null: "&New" is 4, the tab 1 and "Ctrl+N" 6, which makes 11.
  // The ampersand counts as a character.
  EXPECT_EQ(GetMenuStringA(bar, kNew, buf, sizeof buf, MF_BYCOMMAND), 11);
  EXPECT_STREQ(buf, "&New\tCtrl+N");
  // A size of 4 leaves room for three characters and the null, so the text is cut to "&Ne" and 3
  // is returned.
  EXPECT_EQ(GetMenuStringA(bar, kNew, buf, 4, MF_BYCOMMAND), 3);
  EXPECT_STREQ(buf, "&Ne");
  // The change is made through the bar by command id, which reaches into the Edit popup. The new
  // text has 8 characters, again with the ampersand.
  EXPECT_TRUE(ModifyMenuA(bar, kCut, MF_BYCOMMAND | MF_STRING, kCut, "Cut &out"));
  EXPECT_EQ(GetMenuStringA(bar, kCut, buf, sizeof buf, MF_BYCOMMAND), 8);
  // Inserting at 0 moves Undo, Cut and Copy down by one, so from here on their positions differ
  // from those MakeBar gave.
  EXPECT_TRUE(InsertMenuA(edit, 0, MF_BYPOSITION | MF_STRING, 400, "First"));
  EXPECT_EQ(GetMenuItemID(edit, 0), 400u);
  // RemoveMenu keeps a popup it takes out; DeleteMenu destroys it.
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(file));
  // Position 0 is now Edit, because taking File out moved it up. That is why the edit handle is
  // dead afterwards while file is not.
  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(edit));
  EXPECT_TRUE(DestroyMenu(bar));
  // The removed popup no longer belongs to the bar, so destroying the bar did not reach it and it
  // needs its own call.
  EXPECT_TRUE(DestroyMenu(file));
  // Stale handles fail cleanly.
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  EXPECT_FALSE(AppendMenuA(bar, MF_STRING, 1, "x"));
  EXPECT_FALSE(DestroyMenu(bar));
}

TEST(Menu, TemplateInMemoryLoadsWithStates) {
  // A normal menu template: "&File" popup holding "&Open" (id 7, checked)
  // and a grayed "&Quit" (id 8, last).
  std::vector<BYTE> t = {0, 0, 0, 0};
  // Template fields are 16-bit and little-endian, so the low byte goes first. The four zero bytes
  // already in the vector are the header: version 0 and no extra offset.
  auto word = [&](WORD w) {
    t.push_back(static_cast<BYTE>(w & 0xFF));
    t.push_back(static_cast<BYTE>(w >> 8));
  };
  // Each byte is widened to one 16-bit unit, which gives correct UTF-16 for plain ASCII such as
  // these labels. The closing zero word is part of the format.
  auto text = [&](const char* s) {
    for (; *s; ++s) word(static_cast<BYTE>(*s));
    word(0);
  };
  // A popup entry has no id, so its text follows the flags at once, while an item has flags, id,
  // text. MF_END marks the last entry of its own level: here it ends the bar, and on "&Quit" it
  // ends the popup.
  word(MF_POPUP | MF_END);
  text("&File");
  word(MF_CHECKED);
  word(7);
  text("&Open");
  word(MF_GRAYED | MF_END);
  word(8);
  text("&Quit");
  HMENU m = LoadMenuIndirectA(t.data());
  ASSERT_TRUE(m);
  HMENU file = GetSubMenu(m, 0);
  EXPECT_EQ(GetMenuItemCount(file), 2);
  EXPECT_EQ(GetMenuState(m, 7, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
  // MF_END belongs to the template alone and must not show up in the item's state, hence the exact
  // comparison.
  EXPECT_EQ(GetMenuState(m, 8, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  DestroyMenu(m);
}

struct KeyCase {
  const char* name;
  std::vector<std::pair<int, unsigned>> keys;
  UINT expected;  // 0: no command
};

TEST(Menu, BarFromTheKeyboardSendsTheChosenItem) {
  const unsigned alt = kestrane_testing::kAlt;
  // The first Down opens the popup on its first item. In the second case Alt lands on File, Right
  // moves to Edit, Down opens it on Undo and the next Down reaches Cut. Left from File wraps to
  // Edit, and three Downs then end on Copy. Up from New wraps to Exit.
  const KeyCase cases[] = {
      {"Alt Down Enter", {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, kNew},
      {"Alt Right Down Down Enter", {{VK_MENU, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, kCut},
      {"Up wraps over the separator", {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_UP, 0}, {VK_RETURN, 0}}, kExit},
      {"Left wraps along the bar", {{VK_MENU, 0}, {VK_LEFT, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_DOWN, 0},
                                    {VK_RETURN, 0}}, kCopy},
      {"Alt+E then mnemonic", {{'E', alt}, {'T', 0}}, kCut},
      {"F10 then mnemonics", {{VK_F10, 0}, {'F', 0}, {'O', 0}}, kOpen},
      {"Grayed item sends nothing",
       {{VK_MENU, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, 0},
      {"Esc twice leaves", {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new application and frame for each case keep the counts at zero and stop a menu left open
    // by one case from swallowing the keys of the next.
    AppFixture app;
    Frame f;
    app.RunUntilIdle();
    Keys(c.keys);
    app.RunUntilIdle();
    if (c.expected) {
      ASSERT_EQ(f.commands.size(), 1u);
      // The high word is 0 for a choice made in a menu; an accelerator sends 1 there.
      EXPECT_EQ(f.commands[0], MAKEWPARAM(c.expected, 0));
    } else {
      EXPECT_TRUE(f.commands.empty());
    }
    // Cancelled cases count too: entering the bar gives one WM_INITMENU and leaving it one closing
    // WM_MENUSELECT, whether or not an item was chosen.
    EXPECT_EQ(f.initMenu, 1);
    EXPECT_EQ(f.menuClosed, 1);
  }
}

// The keys that work the menu type nothing: the Escape or Return that ends
// the menu must not reach the window with the keyboard as a character once
// the menu is gone (an Escape in a text field, a Return breaking a line),
// while a mnemonic still chooses its item and plain typing still arrives.
TEST(Menu, KeysThatEndTheMenuTypeNothingIntoTheFocusWindow) {
  const unsigned alt = kestrane_testing::kAlt;
  struct Case {
    const char* name;
    std::vector<std::pair<int, unsigned>> keys;
    UINT expected;
  };
  const Case cases[] = {
      {"Esc twice", {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, 0},
      {"Alt+F then Esc twice", {{'F', alt}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, 0},
      {"Esc from the bar alone", {{VK_MENU, 0}, {VK_ESCAPE, 0}}, 0},
      {"Enter chooses", {{VK_MENU, 0}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, kOpen},
      {"mnemonic chooses", {{'F', alt}, {'X', 0}}, kExit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppFixture app;
    Frame f;
    HWND field = test::MakeChild(f.hwnd, "field", 1, 10, 10, 100, 20);
    std::string typed;
    test::SetHandler(field, [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
      if (msg == WM_CHAR) typed += static_cast<char>(wp);
      return false;
    });
    // Typed characters go to the window with the focus, so the field must have it before the menu
    // opens, or a stray one would pass unnoticed.
    SetFocus(field);
    app.RunUntilIdle();
    Keys(c.keys);
    app.RunUntilIdle();
    EXPECT_EQ(typed, "") << "characters reached the field after the menu";
    // This has to be an assertion that stops the test, since the next line reads the first
    // element.
    ASSERT_EQ(f.commands.size(), c.expected ? 1u : 0u);
    if (c.expected) { EXPECT_EQ(f.commands[0], MAKEWPARAM(c.expected, 0)); }
    // With the menu gone the field takes typing again.
    Keys({{'A', 0}});
    app.RunUntilIdle();
    // Comparing the whole string also catches an Escape or Return that arrived late, ahead of the
    // "a".
    EXPECT_EQ(typed, "a");
  }
}

TEST(Menu, BarWithTheMouseOpensAPopupAndClicksAnItem) {
  AppFixture app;
  Frame f;
  app.RunUntilIdle();
  RECT edit;
  ASSERT_TRUE(GetMenuItemRect(f.hwnd, GetMenu(f.hwnd), 1, &edit));
  HMENU editMenu = GetSubMenu(GetMenu(f.hwnd), 1);
  RECT copy{}, undo{};
  bool pictured = false;
  // The callback is set up before the click because the results are read as soon as ClickScreen
  // returns: the rest of the menu's life has to play out during that call.
  app.At(50, [&] {
    // The popup's item rectangles are asked for here, while it is on screen. "#32768" below is the
    // system's class name for popup menu windows.
    ASSERT_TRUE(GetMenuItemRect(f.hwnd, editMenu, 0, &undo));
    ASSERT_TRUE(GetMenuItemRect(f.hwnd, editMenu, 2, &copy));
    HWND popup = FindWindowA("#32768", nullptr);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(app.SavePicture(f.hwnd, "pictures/menu_frame.png").empty());
    pictured = !app.SavePicture(popup, "pictures/menu_popup.png").empty();
    // A click on the grayed item first: nothing happens, the menu stays.
    UserInputMouse(undo.left + 20, undo.top + 5, 1, true);
    UserInputMouse(undo.left + 20, undo.top + 5, 1, false);
    // Button 0 with false presses nothing; it just brings the pointer from Undo to Copy before the
    // click.
    UserInputMouse(copy.left + 20, copy.top + 5, 0, false);
    UserInputMouse(copy.left + 20, copy.top + 5, 1, true);
    UserInputMouse(copy.left + 20, copy.top + 5, 1, false);
  });
  app.ClickScreen(POINT{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2});
  // A failed ASSERT inside the callback leaves the lambda, not the test. This flag is set after
  // those checks, so it also shows that the callback ran that far.
  EXPECT_TRUE(pictured);
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(f.commands[0], MAKEWPARAM(kCopy, 0));
  // Still one: the click on the grayed item neither closed the popup nor opened it a second time.
  EXPECT_EQ(f.initPopup, 1);
  EXPECT_FALSE(FindWindowA("#32768", nullptr));
}

// Opened with a click, closed with Esc, clicked again at once: the second
// press is a double click on the bar, and it opens the menu again.
TEST(Menu, BarClickedAgainAtOnceAfterEscOpensAgain) {
  AppFixture app;
  Frame f;
  app.RunUntilIdle();
  RECT edit;
  ASSERT_TRUE(GetMenuItemRect(f.hwnd, GetMenu(f.hwnd), 1, &edit));
  const POINT at{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2};
  HMENU editMenu = GetSubMenu(GetMenu(f.hwnd), 1);
  // One Escape closes the popup and the other leaves the bar.
  app.At(50, [] {
    Scripting::Key(VK_ESCAPE, 0);
    Scripting::Key(VK_ESCAPE, 0);
  });
  app.ClickScreen(at);
  ASSERT_FALSE(FindWindowA("#32768", nullptr));
  EXPECT_EQ(f.initPopup, 1);
  // A second callback is needed for the second opening. The menu handle still serves, because the
  // window kept its menu, but the rectangle is taken afresh.
  app.At(50, [&] {
    RECT copy{};
    ASSERT_TRUE(GetMenuItemRect(f.hwnd, editMenu, 2, &copy));
    UserInputMouse(copy.left + 20, copy.top + 5, 0, false);
    UserInputMouse(copy.left + 20, copy.top + 5, 1, true);
    UserInputMouse(copy.left + 20, copy.top + 5, 1, false);
  });
  app.ClickScreen(at);
  EXPECT_EQ(f.initPopup, 2) << "the second click opened no menu";
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(f.commands[0], MAKEWPARAM(kCopy, 0));
}

TEST(Menu, AcceleratorsSendCommandsWithHighWordOneUnlessTheItemIsGrayed) {
  AppFixture app;
  Frame f;
  // Modifiers must match exactly, so Ctrl+Shift+N skips the first entry and takes the third. An
  // entry without FVIRTKEY is compared with the character of a WM_CHAR, not with a key. 900 and
  // 901 are in no menu, so those two send no WM_INITMENU.
  ACCEL table[] = {
      {FVIRTKEY | FCONTROL, 'N', kNew},
      {FVIRTKEY | FCONTROL, 'Z', kUndo},
      {FVIRTKEY | FCONTROL | FSHIFT, 'N', 900},
      {0, 3, 901},  // Ctrl+C as a character
  };
  HACCEL acc = CreateAcceleratorTableA(table, 4);
  ASSERT_TRUE(acc);
  struct Case {
    const char* name;
    int vk;
    unsigned mods;
    std::string chars;
    std::vector<WPARAM> expected;
    int initMenus;
  };
  const Case cases[] = {
      {"Ctrl+N", 'N', kestrane_testing::kCtrl, "\x0e", {MAKEWPARAM(kNew, 1)}, 1},
      {"Ctrl+Shift+N is its own entry", 'N', kestrane_testing::kCtrl | kestrane_testing::kShift, "\x0e",
       {MAKEWPARAM(900, 1)}, 0},
      {"Ctrl+Z names a grayed item", 'Z', kestrane_testing::kCtrl, "\x1a", {}, 1},
      {"Ctrl+C as a character", 'C', kestrane_testing::kCtrl, "\x03", {MAKEWPARAM(901, 1)}, 0},
      {"N alone matches nothing", 'N', 0, "n", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame is shared by all the cases, so what the previous one recorded has to go first.
    f.commands.clear();
    f.initMenu = 0;
    // The modifiers go down before the key and come up after it, so the key's own messages are
    // matched with them held.
    if (c.mods & kestrane_testing::kShift) UserInputKey(VK_SHIFT, true);
    if (c.mods & kestrane_testing::kCtrl) UserInputKey(VK_CONTROL, true);
    UserInputKey(c.vk, true, c.chars);
    UserInputKey(c.vk, false);
    if (c.mods & kestrane_testing::kCtrl) UserInputKey(VK_CONTROL, false);
    if (c.mods & kestrane_testing::kShift) UserInputKey(VK_SHIFT, false);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // A translated message is finished and must not be dispatched as well. For Ctrl+C the key
      // press matches no entry, TranslateMessage turns it into a WM_CHAR with code 3, and a later
      // round of the loop matches that.
      if (TranslateAcceleratorA(f.hwnd, acc, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    EXPECT_EQ(f.commands, c.expected);
    EXPECT_EQ(f.initMenu, c.initMenus);
  }
  EXPECT_TRUE(DestroyAcceleratorTable(acc));
  MSG m{};
  m.message = WM_KEYDOWN;
  EXPECT_EQ(TranslateAcceleratorA(f.hwnd, acc, &m), 0);  // stale
}

TEST(Menu, TrackPopupMenuAnsweredByTheScriptWhileTimersRun) {
  AppFixture app;
  Frame f;
  Scripting script(app);
  SetTimer(f.hwnd, 1, 40, nullptr);
  HMENU edit = GetSubMenu(GetMenu(f.hwnd), 1);
  // TPM_RETURNCMD: the command comes back and nothing is posted.
  script.AnswerPopupMenu(kCopy, 300);
  EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 100, 100, 0, f.hwnd, nullptr), static_cast<BOOL>(kCopy));
  // The answer is held back for 300 ms, which leaves room for about seven ticks of the 40 ms
  // timer. Asking for five allows some slack and still shows that the menu's loop dispatches
  // timers.
  EXPECT_GE(f.timers, 5);
  app.RunUntilIdle();
  EXPECT_TRUE(f.commands.empty());
  // Without it the command is posted, and arrives after the call returned.
  script.AnswerPopupMenu(kCut);
  // Without TPM_RETURNCMD the result says just that the call worked, not which item was chosen.
  EXPECT_TRUE(TrackPopupMenu(edit, 0, 100, 100, 0, f.hwnd, nullptr));
  EXPECT_TRUE(f.commands.empty());
  app.RunUntilIdle();
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(f.commands[0], MAKEWPARAM(kCut, 0));
  // A grayed item and a cancel choose nothing.
  script.AnswerPopupMenu(kUndo);
  EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 100, 100, 0, f.hwnd, nullptr), 0);
  script.AnswerPopupMenu(0);
  EXPECT_EQ(TrackPopupMenu(edit, TPM_RETURNCMD, 100, 100, 0, f.hwnd, nullptr), 0);
  // One entry for each TrackPopupMenu call above, the grayed and the cancelled one included.
  EXPECT_EQ(script.popupMenus().size(), 4u);
  EXPECT_TRUE(script.unexpected().empty());
  KillTimer(f.hwnd, 1);
}

}  // namespace
