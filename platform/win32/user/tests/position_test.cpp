// Rectangles, frames, z-order, showing and moving: WM_WINDOWPOSCHANGING's
// changes apply to a program's moves and to a user's drags alike.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testing/AppFixture.h"
#include "recorder.h"

using kestrane_testing::AppFixture;
using test::Log;
using test::LogOf;

namespace {

// Moves, sizes, restacks and subclasses windows through Win32 calls and reads the result back from
// the window system. The tests share a fixture that forgets the recorder's windows before and
// after each one. Where a test reads the message log, it clears it just before the step under
// test, so that messages from creating the window don't count. The handlers installed by the tests
// run inside those calls and can alter the move in progress.
class Position : public ::testing::Test {
 protected:
  void SetUp() override { test::ForgetWindows(); }
  void TearDown() override { test::ForgetWindows(); }
  AppFixture app;
};

// Keeps the window's left edge at `minX` or more and its width at most `maxW`.
test::Handler Clamp(int minX, int maxW) {
  // Captures by copy, since the handler outlives the call to Clamp that made it.
  return [=](HWND, UINT msg, WPARAM, LPARAM l, LRESULT*) {
    if (msg == WM_WINDOWPOSCHANGING) {
      auto* wp = reinterpret_cast<WINDOWPOS*>(l);
      // x means nothing under SWP_NOMOVE, nor cx under SWP_NOSIZE, so each limit applies only when
      // its flag is absent. With limits 165 and 250, a move to x 50 and width 400 becomes 165 and
      // 250.
      if (!(wp->flags & SWP_NOMOVE) && wp->x < minX) wp->x = minX;
      if (!(wp->flags & SWP_NOSIZE) && wp->cx > maxW) wp->cx = maxW;
    }
    // The edit travels back through the WINDOWPOS pointer, not through this result.
    return false;
  };
}

TEST_F(Position, ClientAreaFollowsTheFrameOfEachStyle) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    int left, top, right, bottom;  // client inset from the window rectangle
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, 4, 4 + 18, 4, 4},
      {WS_POPUP | WS_BORDER, 0, 1, 1, 1, 1},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 3, 3 + 18, 3, 3},
      {WS_POPUP | WS_DLGFRAME, WS_EX_DLGMODALFRAME, 3, 3, 3, 3},
      {WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0, 1, 1, 1 + 16, 1 + 16},
      {WS_POPUP, WS_EX_CLIENTEDGE, 2, 2, 2, 2},
  };
  for (auto& c : cases) {
    test::RegisterRecorderClasses();
    HWND h = CreateWindowExA(c.exStyle, "Recorder", "t", c.style, 100, 100, 200, 150, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_TRUE(h);
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    EXPECT_EQ(origin.x - wr.left, c.left) << std::hex << c.style;
    EXPECT_EQ(origin.y - wr.top, c.top) << std::hex << c.style;
    // For WS_OVERLAPPEDWINDOW the window spans (100,100)-(300,250) and the client origin is
    // (104,122). A 192 by 124 client area then leaves 300 - 296 = 4 on the right and 250 - 246 = 4
    // at the bottom.
    EXPECT_EQ(wr.right - (origin.x + cr.right), c.right) << std::hex << c.style;
    EXPECT_EQ(wr.bottom - (origin.y + cr.bottom), c.bottom) << std::hex << c.style;
    // AdjustWindowRectEx turns the client rectangle back into the window's
    // (scroll bars are not part of its sum, as on the original).
    RECT adj = cr;
    OffsetRect(&adj, origin.x, origin.y);
    AdjustWindowRectEx(&adj, c.style, FALSE, c.exStyle);
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) { EXPECT_TRUE(EqualRect(&adj, &wr)) << std::hex << c.style; }
    DestroyWindow(h);
  }
  // The table above writes the caption's 18 and the scroll bar's 16 as plain numbers, so these
  // metrics must agree with it.
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 18);
}

TEST_F(Position, ChangesMadeInWindowPosChangingApplyToAProgramsMove) {
  HWND top = test::MakeTop("top", 200, 50, 300, 200);
  test::SetHandler(top, Clamp(165, 250));
  Log().clear();
  // Breaks both limits at once, while the y of 60 and the height of 220 must come through
  // unchanged.
  MoveWindow(top, 50, 60, 400, 220, TRUE);
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 165);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 220);
  EXPECT_TRUE(std::count(Log().begin(), Log().end(), "top:WM_SIZE") == 1);
  EXPECT_TRUE(std::count(Log().begin(), Log().end(), "top:WM_MOVE") == 1);
  // A child's position is in its parent's client coordinates.
  HWND child = test::MakeChild(top, "child", 1, 10, 10, 50, 50);
  test::SetHandler(child, Clamp(20, 1000));
  // Only the position is in play here: the requested x of 0 is raised to 20, and y stays 5.
  SetWindowPos(child, nullptr, 0, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  POINT p{0, 0};
  // Maps the child's client origin, which equals its window position only as long as the child has
  // no border.
  MapWindowPoints(child, top, &p, 1);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 5);
}

TEST_F(Position, ChangesMadeInWindowPosChangingApplyToAUsersDrag) {
  HWND top = test::MakeTop("top", 200, 100, 300, 200);
  app.RunUntilIdle();
  test::SetHandler(top, Clamp(165, 320));
  Log().clear();
  // Drag the caption 100 pixels left and 30 down: the handler stops at 165.
  app.DragScreen(POINT{300, 110}, POINT{200, 140});
  RECT r;
  GetWindowRect(top, &r);
  // The drag asks for 200 - 100 = 100, which the handler raises to 165; the top has no limit and
  // goes to 100 + 30 = 130.
  EXPECT_EQ(r.left, 165);
  EXPECT_EQ(r.top, 130);
  EXPECT_EQ(r.right - r.left, 300);
  auto log = LogOf("top");
  auto enter = std::find(log.begin(), log.end(), "top:WM_ENTERSIZEMOVE");
  auto exit = std::find(log.begin(), log.end(), "top:WM_EXITSIZEMOVE");
  // If neither message was logged, both iterators are the end and this fails; with the next check
  // it shows that both were found, in order.
  EXPECT_LT(enter, exit);
  EXPECT_NE(exit, log.end());
  EXPECT_GT(std::count(enter, exit, "top:WM_WINDOWPOSCHANGING"), 1);  // one per step of the drag
  // Sizing from the right border: the handler caps the width at 320.
  GetWindowRect(top, &r);
  // Grabs the sizing frame 2 pixels inside the right edge, at mid height to keep clear of the
  // corners. Moving 100 pixels right asks for a width of 400.
  app.DragScreen(POINT{r.right - 2, (r.top + r.bottom) / 2}, POINT{r.right + 98, (r.top + r.bottom) / 2});
  RECT after;
  GetWindowRect(top, &after);
  EXPECT_EQ(after.left, r.left);
  EXPECT_EQ(after.right - after.left, 320);
}

TEST_F(Position, ZOrderFollowsCreationAndSetWindowPos) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  HWND a = test::MakeChild(top, "a", 1, 0, 0, 10, 10);
  HWND b = test::MakeChild(top, "b", 2, 0, 0, 10, 10);
  HWND c = test::MakeChild(top, "c", 3, 0, 0, 10, 10);
  // Lists the children from topmost to bottommost: GW_CHILD gives the top one and GW_HWNDNEXT the
  // one below.
  auto order = [&] {
    std::vector<HWND> v;
    for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    return v;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));  // children are created at the bottom: tab order
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{c, a, b}));
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  // The second argument is the window to be placed behind, so a lands directly below b.
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{b, a, c}));
  BringWindowToTop(c);
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
  EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetTopWindow(top), c);
  // The topmost child under a point wins.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // All three children cover the same 10 by 10 square, so only the z-order decides which one is
  // found at (5,5).
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{5, 5}), b);
  POINT s{5, 5};
  ClientToScreen(top, &s);
  EXPECT_EQ(WindowFromPoint(s), b);
  EXPECT_TRUE(IsChild(top, b));
  EXPECT_FALSE(IsChild(b, top));
}

TEST_F(Position, MaximiseAndRestoreKeepTheNormalRectangle) {
  HWND top = test::MakeTop("top", 30, 40, 300, 200);
  // 99 is neither of the values expected below, so a WM_SIZE that never arrives is noticed.
  WPARAM sizeKind = 99;
  test::SetHandler(top, [&](HWND, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (msg == WM_SIZE) sizeKind = w;
    return false;
  });
  ShowWindow(top, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(top));
  EXPECT_EQ(sizeKind, static_cast<WPARAM>(SIZE_MAXIMIZED));
  RECT cr;
  GetClientRect(top, &cr);
  POINT o{0, 0};
  ClientToScreen(top, &o);
  EXPECT_EQ(o.x, 0);  // the frame lies off the screen
  EXPECT_EQ(cr.right, GetSystemMetrics(SM_CXSCREEN));
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(top));
  EXPECT_EQ(sizeKind, static_cast<WPARAM>(SIZE_RESTORED));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right - r.left, 300);
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(top));
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(top));
}

TEST_F(Position, SubclassingThroughTheWindowProcedureLong) {
  HWND top = test::MakeTop("top", 10, 10, 100, 100);
  // Static because a lambda that converts to a WNDPROC can't capture anything.
  static WNDPROC previous = nullptr;
  static int seen = 0;
  // The static keeps its value if the test is repeated in one process, so the count is reset here.
  seen = 0;
  WNDPROC mine = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER) ++seen;
    return CallWindowProcA(previous, h, m, w, l);
  };
  // The new procedure calls through `previous`, which is set only when this call returns; no
  // message may be sent to the window in between.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongA(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(mine)));
  ASSERT_NE(previous, nullptr);
  Log().clear();
  SendMessageA(top, WM_USER, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(LogOf("top"), (std::vector<std::string>{"top:WM_USER"}));  // the old procedure still ran
  SetWindowLongA(top, GWL_USERDATA, 0x12345678);
  EXPECT_EQ(GetWindowLongA(top, GWL_USERDATA), 0x12345678);
  // Sets the style bit directly instead of calling EnableWindow; IsWindowEnabled must still see
  // it.
  SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) | WS_DISABLED);
  EXPECT_FALSE(IsWindowEnabled(top));
}

}  // namespace
