// Input as the program sees it: double clicks, typed characters and keys with
// modifiers, capture, activation and focus on clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/host/windowing/HostWindowing.h"
#include "platform/testing/AppFixture.h"
#include "platform/win32/user/simulate.h"
#include "recorder.h"

using kestrane_testing::AppFixture;
using test::Log;
using test::LogOf;

namespace {

// Window state is forgotten both before and after each test, so no test sees another's windows.
// app is a member and so already exists when SetUp runs.
class Input : public ::testing::Test {
 protected:
  void SetUp() override { test::ForgetWindows(); }
  void TearDown() override { test::ForgetWindows(); }
  AppFixture app;
};

// Keeps only the button messages and drops the window name: "top:WM_LBUTTONDOWN" becomes
// "WM_LBUTTONDOWN". Moves, hit tests and activation entries would make exact comparisons
// impossible.
std::vector<std::string> Mouse(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (auto& e : log)
    if (e.find("BUTTON") != std::string::npos) out.push_back(e.substr(e.find(':') + 1));
  return out;
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndComeWithinTheDoubleClickTime) {
  EXPECT_EQ(GetDoubleClickTime(), 452u);  // the profile has no DoubleClickSpeed
  // The time limit is inclusive: a gap of 452 still counts and 453 does not. A shift of 1 pixel is
  // accepted and 9 is too far. The last row has perfect timing but a class without double clicks,
  // so it gets two plain presses.
  struct Case {
    const char* cls;
    DWORD gap;
    int dx;
    bool dbl;
  } cases[] = {
      {"Recorder", 0, 0, true},    {"Recorder", 452, 0, true}, {"Recorder", 453, 0, false},
      {"Recorder", 100, 1, true},  {"Recorder", 100, 9, false}, {"RecorderNoDbl", 0, 0, false},
  };
  for (auto& c : cases) {
    HWND top = test::MakeTop("top", 10, 10, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.cls);
    app.RunUntilIdle();
    // Drops the messages from creating and showing the window, so that only the clicks are
    // compared.
    Log().clear();
    POINT p{50, 50};
    // The simulated mouse takes screen points, so the client point is converted first.
    ClientToScreen(top, &p);
    UserInputMouse(p.x, p.y, 1, true);
    UserInputMouse(p.x, p.y, 1, false);
    // The clock moves between the first release and the second press; both presses are still
    // queued when the program gets to run.
    app.Advance(c.gap);
    UserInputMouse(p.x + c.dx, p.y, 1, true);
    UserInputMouse(p.x + c.dx, p.y, 1, false);
    app.RunUntilIdle();
    std::vector<std::string> want = {"WM_LBUTTONDOWN", "WM_LBUTTONUP",
                                     c.dbl ? "WM_LBUTTONDBLCLK" : "WM_LBUTTONDOWN", "WM_LBUTTONUP"};
    EXPECT_EQ(Mouse(LogOf("top")), want) << c.cls << " gap " << c.gap << " dx " << c.dx;
    DestroyWindow(top);
    app.Advance(1000);  // no double click across cases
  }
  // A third click after a double click starts again.
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  Log().clear();
  app.DoubleClick(top, POINT{20, 20});
  // It follows the double click at once and at the same point, yet it must arrive as a plain press
  // and not as another double click.
  app.Click(top, POINT{20, 20});
  std::vector<std::string> want = {"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_LBUTTONDBLCLK", "WM_LBUTTONUP",
                                   "WM_LBUTTONDOWN", "WM_LBUTTONUP"};
  EXPECT_EQ(Mouse(LogOf("top")), want);
}

TEST_F(Input, MouseMessagesCarryClientPointsKeysAndTheMessageTimeAndPosition) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  HWND child = test::MakeChild(top, "child", 1, 40, 30, 100, 80);
  app.RunUntilIdle();
  LPARAM where = 0;
  WPARAM keys = 0;
  LONG time = 0;
  DWORD pos = 0;
  test::SetHandler(child, [&](HWND, UINT msg, WPARAM w, LPARAM l, LRESULT*) {
    if (msg == WM_LBUTTONDOWN) {
      where = l;
      keys = w;
      // Time and position describe the message being handled, so they have to be read inside the
      // handler.
      time = GetMessageTime();
      pos = GetMessagePos();
    }
    return false;
  });
  app.Advance(77);
  app.Click(child, POINT{12, 34}, 1, kestrane_testing::kShift);
  EXPECT_EQ(GET_X_LPARAM(where), 12);
  EXPECT_EQ(GET_Y_LPARAM(where), 34);
  // The state includes the button that has just gone down, along with the Shift held for the
  // click.
  EXPECT_EQ(keys, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  // Holds because the test clock has not moved since the click.
  EXPECT_EQ(static_cast<DWORD>(time), GetTickCount());
  POINT screen{12, 34};
  ClientToScreen(child, &screen);
  // GetMessagePos gives screen coordinates, unlike lParam, so the client point is converted before
  // comparing.
  EXPECT_EQ(GET_X_LPARAM(pos), screen.x);
  EXPECT_EQ(GET_Y_LPARAM(pos), screen.y);
}

TEST_F(Input, TypingGivesKeyDownCharAndKeyUpInOrderInWindows1252) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  app.RunUntilIdle();
  std::string chars;
  test::SetHandler(top, [&](HWND, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (msg == WM_CHAR) chars += static_cast<char>(w);
    return false;
  });
  Log().clear();
  // \xE9 is a single byte in Windows-1252 and has to come back as one WM_CHAR with that same byte.
  app.TypeText("aB!\xE9");
  EXPECT_EQ(chars, "aB!\xE9");
  auto log = LogOf("top");
  std::vector<std::string> keys;
  // substr(4) cuts off "top:", which is four characters long.
  for (auto& e : log)
    if (e.find("KEY") != std::string::npos || e.find("CHAR") != std::string::npos) keys.push_back(e.substr(4));
  // 'a': down, char, up; 'B' and '!' add Shift around them.
  std::vector<std::string> firstKey(keys.begin(), keys.begin() + 3);
  EXPECT_EQ(firstKey, (std::vector<std::string>{"WM_KEYDOWN", "WM_CHAR", "WM_KEYUP"}));

  chars.clear();
  app.PressKey('C', kestrane_testing::kCtrl);
  // Ctrl with a letter gives a control character: 'C' is 0x43, and its low five bits are 3.
  EXPECT_EQ(chars, "\x03");
  chars.clear();
  app.PressKey(VK_RETURN);
  EXPECT_EQ(chars, "\r");
}

TEST_F(Input, AltKeysBecomeSystemKeysAndGetKeyStateFollowsTheMessageBeingHandled) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  app.RunUntilIdle();
  SHORT shiftAtKey = 0, shiftNowAtKey = 0;
  test::SetHandler(top, [&](HWND, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (msg == WM_KEYDOWN && w == 'X') {
      shiftAtKey = GetKeyState(VK_SHIFT);
      shiftNowAtKey = GetAsyncKeyState(VK_SHIFT);
    }
    return false;
  });
  // All four events are queued before the program runs, so the real keyboard is already ahead of
  // the message being handled. That gap is what sets GetKeyState apart from GetAsyncKeyState.
  UserInputKey(VK_SHIFT, true);
  UserInputKey('X', true);
  UserInputKey('X', false);
  UserInputKey(VK_SHIFT, false);  // let go before the program handles anything
  app.RunUntilIdle();
  // The high bit of the SHORT means "down", so a held key reads as negative.
  EXPECT_LT(shiftAtKey, 0);        // down as of the key message
  EXPECT_EQ(shiftNowAtKey, 0);     // already up on the keyboard
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);

  Log().clear();
  app.PressKey('F', kestrane_testing::kAlt);
  auto log = LogOf("top");
  EXPECT_NE(std::find(log.begin(), log.end(), "top:WM_SYSKEYDOWN"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "top:WM_SYSCHAR"), log.end());
  // With Alt held the character comes as WM_SYSCHAR only, so a program's text handling does not
  // see it.
  EXPECT_EQ(std::find(log.begin(), log.end(), "top:WM_CHAR"), log.end());
}

TEST_F(Input, CaptureGetsTheMouseWhereverItIsAndHearsWhenItGoes) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  HWND a = test::MakeChild(top, "a", 1, 0, 0, 100, 100);
  HWND b = test::MakeChild(top, "b", 2, 150, 0, 100, 100);
  app.RunUntilIdle();
  LPARAM where = 0;
  test::SetHandler(a, [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT*) {
    if (msg == WM_LBUTTONDOWN) where = l;
    return false;
  });
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  Log().clear();
  app.Click(b, POINT{10, 10});
  EXPECT_EQ(Mouse(LogOf("b")).size(), 0u);
  EXPECT_EQ(Mouse(LogOf("a")).size(), 2u);
  // b starts at 150 in the parent and a at 0, so b's point 10 is 160 for a. Captured points may
  // lie outside the window's own 100 pixels.
  EXPECT_EQ(GET_X_LPARAM(where), 160);  // in a's client coordinates
  // a still has the capture after the click, as nothing released it; taking it over is what sends
  // a the message checked next.
  SetCapture(b);
  EXPECT_EQ(LogOf("a").back(), "a:WM_CAPTURECHANGED");
  DestroyWindow(b);
  // Destroying the window that holds the capture gives it up.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, ClickingAnInactiveWindowActivatesItAndFocusMovesWithKillBeforeSet) {
  HWND one = test::MakeTop("one", 10, 10, 200, 150);
  HWND two = test::MakeTop("two", 300, 10, 200, 150);
  HWND edit = test::MakeChild(one, "edit", 1, 10, 10, 100, 30);
  app.RunUntilIdle();
  // The window created last is the active one, so the click below really has to switch.
  EXPECT_EQ(GetActiveWindow(), two);
  Log().clear();
  app.Click(edit, POINT{5, 5});
  EXPECT_EQ(GetActiveWindow(), one);
  auto log = Log();
  // Gives an entry's index in the log, or log.size() when it is missing. The last check of the
  // chain, that the press lies below log.size(), therefore also proves that both WM_ACTIVATE
  // entries before it are there.
  auto at = [&](const std::string& e) { return static_cast<size_t>(std::find(log.begin(), log.end(), e) - log.begin()); };
  EXPECT_LT(at("edit:WM_MOUSEACTIVATE"), at("two:WM_NCACTIVATE"));
  EXPECT_LT(at("two:WM_ACTIVATE"), at("one:WM_ACTIVATE"));
  EXPECT_LT(at("one:WM_ACTIVATE"), at("edit:WM_LBUTTONDOWN"));
  EXPECT_LT(at("edit:WM_LBUTTONDOWN"), log.size());

  // Puts the focus on a known window first, so the log afterwards holds just the one change.
  SetFocus(one);
  Log().clear();
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(SetFocus(edit), one);
  std::vector<std::string> want = {"one:WM_KILLFOCUS", "edit:WM_SETFOCUS"};
  EXPECT_EQ(Log(), want);
  EXPECT_EQ(GetFocus(), edit);
  // A disabled window takes no focus and loses it.
  EnableWindow(edit, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(edit), nullptr);
  EXPECT_FALSE(IsWindowEnabled(edit));
}

// A button-like child: takes the keyboard and the mouse on a press, lets the
// press go when it loses the keyboard, clicks on a release it still holds.
TEST_F(Input, APressHeldWhileTheDesktopReportsAnotherWindowActiveKeepsItsClick) {
  const struct {
    const char* what;
    bool reportOther;   // the desktop's report names the other window (else the pressed one's)
    bool whileHeld;     // it comes between press and release (else after the release)
  } cases[] = {
      {"a late report for the window active before the press", true, true},
      {"the report for the window pressed", false, true},
      {"a report for the other window after the release", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ForgetWindows();
    HWND one = test::MakeTop("one", 10, 10, 200, 150);
    HWND button = test::MakeChild(one, "button", 1, 10, 10, 80, 30);
    HWND two = test::MakeTop("two", 300, 10, 200, 150);
    app.RunUntilIdle();
    ASSERT_EQ(GetActiveWindow(), two);
    bool tracking = false;
    int clicks = 0;
    // The handler holds references to tracking and clicks, which live for one pass of the loop;
    // the windows are destroyed before the pass ends.
    test::SetHandler(button, [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg == WM_LBUTTONDOWN) {
        SetFocus(h);
        SetCapture(h);
        tracking = true;
      } else if (msg == WM_KILLFOCUS && tracking) {
        // Losing the focus while pressed cancels the press, so the later release finds tracking
        // false and is not counted. This is how a wrongly timed activation would lose the click.
        tracking = false;
        ReleaseCapture();
      } else if (msg == WM_LBUTTONUP) {
        if (tracking) ++clicks;
        tracking = false;
        ReleaseCapture();
      }
      return false;
    });
    POINT at{20, 20};
    ClientToScreen(button, &at);
    UserInputMouse(at.x, at.y, 1, true);
    // The press must be handled before the report comes, so that the button already has the focus
    // and the capture.
    app.RunUntilIdle();
    ASSERT_EQ(GetActiveWindow(), one);
    ASSERT_EQ(GetCapture(), button);
    const HWND reported = c.reportOther ? two : one;
    if (c.whileHeld) {
      // While the mouse button is held, a report naming "two" must change neither activation nor
      // focus. If it did, WM_KILLFOCUS would clear tracking and clicks would stay 0.
      UserDesktopActivated(reported, true);
      app.RunUntilIdle();
      EXPECT_EQ(GetActiveWindow(), one);
      EXPECT_EQ(GetFocus(), button);
    }
    UserInputMouse(at.x, at.y, 1, false);
    app.RunUntilIdle();
    EXPECT_EQ(clicks, 1) << "the click was lost";
    if (!c.whileHeld) {
      // Once the button is let go the desktop's word holds again.
      UserDesktopActivated(reported, true);
      app.RunUntilIdle();
      EXPECT_EQ(GetActiveWindow(), two);
    }
    DestroyWindow(two);
    DestroyWindow(one);
    app.RunUntilIdle();
  }
}

// Keys typed and a click into another window made at once (the desktop
// delivers them in that order, then reports the clicked window active):
// the keys go to the window that had the keyboard when they were typed,
// the click's window comes forward after them.
TEST_F(Input, KeysTypedJustBeforeAClickIntoAnotherWindowGoWhereTheKeyboardWas) {
  const struct {
    const char* what;
    // A negative code is a release, so {-VK_F4, kUserHeldAlt} lets F4 go while Alt is still down.
    std::vector<std::pair<int, unsigned>> keys;  // virtual key (negative: release), modifiers held
  } cases[] = {
      {"Alt+F4", {{VK_MENU, 0}, {VK_F4, kUserHeldAlt}, {-VK_F4, kUserHeldAlt}, {-VK_MENU, 0}}},
      {"a letter", {{'X', 0}, {-'X', 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ForgetWindows();
    HWND one = test::MakeTop("one", 10, 10, 200, 150);
    HWND two = test::MakeTop("two", 300, 10, 200, 150);
    app.RunUntilIdle();
    ASSERT_EQ(GetActiveWindow(), two);
    std::map<HWND, int> closes, letters;
    for (HWND h : {one, two})
      test::SetHandler(h, [&](HWND w, UINT msg, WPARAM wp, LPARAM, LRESULT* result) {
        if (msg == WM_CHAR) ++letters[w];
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing with SC_CLOSE.
        if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE) {
          ++closes[w];
          *result = 0;
          // Returning true stops the default handling, which would destroy the window before the
          // counts are checked.
          return true;  // counted, not closed
        }
        return false;
      });
    for (const auto& [vk, held] : c.keys)
      UserDesktopKey(vk < 0 ? -vk : vk, vk > 0, vk == 'X' ? "x" : "", false, held);
    POINT at{20, 20};
    ClientToScreen(one, &at);
    UserInputMouse(at.x, at.y, 1, true);
    UserInputMouse(at.x, at.y, 1, false);
    UserDesktopActivated(one, true);
    // Keys, click and report are all waiting before anything is handled, so the result depends on
    // their order alone and not on timing.
    app.RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), one);
    EXPECT_EQ(closes[one], 0) << "the keys went to the window clicked after them";
    EXPECT_EQ(letters[one], 0) << "the keys went to the window clicked after them";
    // Alt+F4 raises closes and the letter raises letters, each by one, so a single sum fits both
    // cases. A window that got nothing reads as 0 from the map.
    EXPECT_EQ(closes[two] + letters[two], 1);
    DestroyWindow(two);
    DestroyWindow(one);
    app.RunUntilIdle();
  }
}

TEST_F(Input, TheWaitCursorIsSetAndTheShowCountNests) {
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  // Stock cursors are shared: loading one again gives the same handle, and the caller does not
  // destroy it.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
  HCURSOR old = SetCursor(wait);
  EXPECT_EQ(UserCurrentCursorId(), 32514u);
  SetCursor(old);
  // The count starts at 0 and each call returns the new value. Two hides need two shows, and the
  // sequence ends at 0 again, so the cursor is left as it was found.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  // Moving over a window sets its class cursor through WM_SETCURSOR.
  HWND top = test::MakeTop("top", 10, 10, 200, 150);
  app.MouseMove(top, POINT{5, 5});
  EXPECT_EQ(UserCurrentCursorId(), 32512u);
}

TEST_F(Input, ClipboardTextGoesInAndComesOut) {
  HWND top = test::MakeTop("top", 10, 10, 200, 150);
  ASSERT_TRUE(OpenClipboard(top));
  EXPECT_FALSE(OpenClipboard(top));  // already open
  // Drops the old contents and makes top the clipboard's owner; it has to come before
  // SetClipboardData.
  EmptyClipboard();
  // Six bytes: five characters and the closing null.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 6);
  std::memcpy(GlobalLock(h), "Caf\xE9!", 6);
  GlobalUnlock(h);
  // Once this succeeds the block belongs to the clipboard, so the test must not free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  // The handle got back is the clipboard's as well: it is locked, read and unlocked, but not
  // freed.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "Caf\xE9!");
  GlobalUnlock(got);
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
  // Text put on the desktop's clipboard by another program replaces ours.
  HostClipboardSetText("line one\nline two");
  ASSERT_TRUE(OpenClipboard(nullptr));
  got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  // CF_TEXT lines end in CR LF, so the host's single line feed comes out as two characters.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "line one\r\nline two");
  GlobalUnlock(got);
  EXPECT_EQ(GetClipboardData(CF_TEXT), got);  // the same block while open
  CloseClipboard();
}

}  // namespace

TEST(Beeps, EveryBeepIsCountedWhetherPlainOrWithAFrequency) {
  // The counter is not reset for each test, so only the difference is checked.
  const int before = UserBeepCount();
  MessageBeep(0);
  Beep(1000, 500);
  MessageBeep(MB_ICONEXCLAMATION);
  EXPECT_EQ(UserBeepCount(), before + 3);
}
