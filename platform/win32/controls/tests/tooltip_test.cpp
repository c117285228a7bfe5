// Tooltips on the test clock: the tip shows only after the initial delay
// with its tool's text, pops after the automatic-pop delay, and a click
// hides it.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/AppFixture.h"
#include "platform/win32/windows.h"

using kestrane_testing::AppFixture;

namespace {

// Drives tooltips with simulated mouse moves and a clock that the tests advance, and checks when
// the tip appears and disappears. One test has an owner window that relays its mouse messages to
// the tooltip through this global; the other adds a button as a subclassed tool, so its owner has
// nothing to relay. Times are taken just before and just after each delay, so a delay that is too
// short fails as surely as one that is too long.
HWND g_tip = nullptr;

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The owner gets messages before the tooltip is created and after it is destroyed; the null
  // check keeps those from being relayed.
  if (g_tip && m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
    // The message can live on the stack because SendMessageA returns only after the tooltip has
    // handled it.
    MSG msg{h, m, w, l, static_cast<DWORD>(GetMessageTime()), {}};
    SendMessageA(g_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  return DefWindowProcA(h, m, w, l);
}

std::string Text(HWND h) {
  char buf[128] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

TEST(Tooltip, AppearsAfterTheInitialDelayAndGoesAfterAutoPopOrAClick) {
  AppFixture app;
  InitStandardControls();
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "TipOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowA("TipOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
  g_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  ASSERT_TRUE(g_tip);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = owner;
  ti.uId = 1;
  // In the owner's client coordinates. The points (40, 30), (50, 40) and (60, 40) used below lie
  // inside, and (150, 100) lies outside.
  ti.rect = RECT{10, 10, 110, 60};
  char text[] = "Spell check";
  ti.lpszText = text;
  ASSERT_TRUE(SendMessageA(g_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  // Fixed delays make the times below independent of the system's double-click time, from which
  // the tooltip otherwise derives them.
  SendMessageA(g_tip, TTM_SETDELAYTIME, TTDT_INITIAL, 400);
  SendMessageA(g_tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 3000);
  EXPECT_EQ(SendMessageA(g_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  app.RunUntilIdle();

  app.MouseMove(owner, POINT{150, 100});  // outside the tool: nothing starts
  app.Advance(1000);
  EXPECT_FALSE(ControlsTooltipShowing(g_tip));

  app.MouseMove(owner, POINT{40, 30});
  // 399 ms is one short of the delay, and the 2 ms added below bring the total to 401, so the tip
  // must appear between the two checks.
  app.Advance(399);
  EXPECT_FALSE(ControlsTooltipShowing(g_tip));
  EXPECT_FALSE(IsWindowVisible(g_tip));
  app.Advance(2);
  EXPECT_TRUE(ControlsTooltipShowing(g_tip));
  EXPECT_TRUE(IsWindowVisible(g_tip));
  // Under the cursor, and never taking activation from the owner.
  RECT tr;
  GetWindowRect(g_tip, &tr);
  POINT cursor{40, 30};
  ClientToScreen(owner, &cursor);
  EXPECT_GT(tr.top, cursor.y);
  EXPECT_LE(tr.left, cursor.x + 1);
  EXPECT_EQ(GetActiveWindow(), owner);
  // The tip is drawn in the info colours.
  RECT cr;
  GetClientRect(g_tip, &cr);
  EXPECT_EQ(app.Pixel(g_tip, cr.right - 2, 1), GetSysColor(COLOR_INFOBK));

  app.Advance(3001);
  EXPECT_FALSE(ControlsTooltipShowing(g_tip));

  // Showing again after moving off and back; a click pops it at once.
  app.MouseMove(owner, POINT{150, 100});
  // Leaving the tool and coming back is required. After a pop it is still the current tool, and a
  // move within the current tool starts no timer.
  app.MouseMove(owner, POINT{50, 40});
  // The tip was hidden when the mouse came back, so the full initial delay applies and not the
  // shorter reshow delay.
  app.Advance(401);
  EXPECT_TRUE(ControlsTooltipShowing(g_tip));
  app.Click(owner, POINT{50, 40});
  EXPECT_FALSE(ControlsTooltipShowing(g_tip));

  // Text updates and deactivation.
  char other[] = "Thesaurus";
  ti.lpszText = other;
  // The tool is found by its window and id, which are still set in the structure from when it was
  // added.
  SendMessageA(g_tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  char buf[80] = {};
  // For TTM_GETTEXT the same field is the output buffer, and the 80 characters here are the most
  // that the tooltip writes.
  ti.lpszText = buf;
  SendMessageA(g_tip, TTM_GETTEXT, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(buf, "Thesaurus");
  // While inactive the tooltip ignores relayed messages, so even a wait well beyond 400 ms shows
  // nothing.
  SendMessageA(g_tip, TTM_ACTIVATE, FALSE, 0);
  app.MouseMove(owner, POINT{150, 100});
  app.MouseMove(owner, POINT{60, 40});
  app.Advance(1000);
  EXPECT_FALSE(ControlsTooltipShowing(g_tip));

  DestroyWindow(g_tip);
  // Cleared before the owner is destroyed, so that its last messages are not sent to a window that
  // no longer exists.
  g_tip = nullptr;
  DestroyWindow(owner);
  app.RunUntilIdle();
  (void)Text;
}

TEST(Tooltip, SubclassedToolNeedsNoRelayFromItsOwner) {
  AppFixture app;
  InitStandardControls();
  WNDCLASSA wc{};
  // This owner passes nothing on, so a tip can appear only if the tooltip hears the button's
  // messages by itself.
  wc.lpfnWndProc = DefWindowProcA;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "TipPlainOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowA("TipPlainOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  HWND button = CreateWindowA("Button", "Save", WS_CHILD | WS_VISIBLE, 20, 20, 80, 24, owner, nullptr, nullptr, nullptr);
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  // With TTF_IDISHWND the id is the tool's window handle and no rectangle is needed. TTF_SUBCLASS
  // makes the tooltip replace that window's procedure when the tool is added.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = owner;
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  char text[] = "Save the essay";
  ti.lpszText = text;
  SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  app.RunUntilIdle();
  app.MouseMove(button, POINT{10, 10});
  app.Advance(GetDoubleClickTime() + 1);  // the default initial delay
  EXPECT_TRUE(ControlsTooltipShowing(tip));
  // The button still works as a button underneath.
  app.Click(button, POINT{10, 10});
  EXPECT_FALSE(ControlsTooltipShowing(tip));
  DestroyWindow(tip);
  DestroyWindow(owner);
  app.RunUntilIdle();
}

}  // namespace
