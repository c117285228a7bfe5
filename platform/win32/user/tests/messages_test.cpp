// Message order: creation and destruction sequences, sent against posted
// messages, posted messages to destroyed windows, WM_PAINT's place in the
// queue, validation, timers in nested loops, queue filters and stale handles.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testing/AppFixture.h"
#include "platform/win32/user/simulate.h"
#include "recorder.h"

using kestrane_testing::AppFixture;
using test::Log;
using test::LogOf;

namespace {

// GoogleTest builds a new fixture for each test, and app, being a member, exists before SetUp and
// outlives TearDown. Both calls to ForgetWindows therefore run with the application alive.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override { test::ForgetWindows(); }
  void TearDown() override { test::ForgetWindows(); }
  AppFixture app;
};

// True when `want` appears in `log` in this order (other entries may lie between).
bool InOrder(const std::vector<std::string>& log, const std::vector<std::string>& want) {
  // i counts the entries matched so far, and taking the earliest match is enough for a
  // subsequence. With the log A, X, B and the wish A, B it ends at 2, which is true; B, A stops at
  // 1. An empty wish is true, and a repeated entry needs as many occurrences in the log.
  size_t i = 0;
  for (auto& e : log)
    if (i < want.size() && e == want[i]) ++i;
  return i == want.size();
}

// An entry that is missing gives log.size(), which compares as later than everything. Check for
// presence before comparing two positions.
size_t IndexOf(const std::vector<std::string>& log, const std::string& e) {
  return static_cast<size_t>(std::find(log.begin(), log.end(), e) - log.begin());
}

TEST_F(Messages, TopLevelCreationSendsTheFullSequenceInOrder) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  ASSERT_TRUE(IsWindow(top));
  EXPECT_TRUE(InOrder(LogOf("top"), {"top:WM_GETMINMAXINFO", "top:WM_NCCREATE", "top:WM_NCCALCSIZE", "top:WM_CREATE",
                                     "top:WM_SIZE", "top:WM_MOVE", "top:WM_SHOWWINDOW", "top:WM_WINDOWPOSCHANGING",
                                     "top:WM_WINDOWPOSCHANGED", "top:WM_NCACTIVATE", "top:WM_ACTIVATE",
                                     "top:WM_SETFOCUS"}))
      << ::testing::PrintToString(LogOf("top"));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(Messages, ChildCreationNotifiesTheParentBeforeShowing) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  // Drops what creating the parent recorded, so that only the child's creation is compared.
  Log().clear();
  HWND child = test::MakeChild(top, "child", 7, 5, 5, 50, 40);
  ASSERT_TRUE(IsWindow(child));
  std::vector<std::string> want = {"child:WM_NCCREATE",     "child:WM_NCCALCSIZE",         "child:WM_CREATE",
                                   "child:WM_SIZE",         "child:WM_MOVE",               "top:WM_PARENTNOTIFY",
                                   "child:WM_SHOWWINDOW",   "child:WM_WINDOWPOSCHANGING", "child:WM_WINDOWPOSCHANGED"};
  std::vector<std::string> got;
  // Keeps the child's entries and the one notification to the parent, and leaves out whatever else
  // the parent got. The comparison is then exact, so an additional child message fails here where
  // InOrder would let it pass.
  for (auto& e : Log())
    if (e.rfind("child:", 0) == 0 || e == "top:WM_PARENTNOTIFY") got.push_back(e);
  EXPECT_EQ(got, want);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetParent(child), top);
}

TEST_F(Messages, CreateFailingWithMinusOneDestroysTheWindowAndAnswersNull) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  Log().clear();
  // The window has no handle yet while it is being created, so its handler is set in advance for
  // the next window made. Returning true makes *r the message's result, and -1 from WM_CREATE
  // refuses the window.
  test::SetNextCreateHandler([](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_CREATE) return false;
    *r = -1;
    return true;
  });
  HWND child = test::MakeChild(top, "bad", 1, 0, 0, 10, 10);
  EXPECT_EQ(child, nullptr);
  EXPECT_TRUE(InOrder(LogOf("bad"), {"bad:WM_NCCREATE", "bad:WM_CREATE", "bad:WM_DESTROY", "bad:WM_NCDESTROY"}));
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "bad:WM_SHOWWINDOW"), 0);
  // The half-made child must also be gone from the parent's list, not just be hidden from the
  // caller.
  EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
}

TEST_F(Messages, DestroySendsDestroyTopDownAndNcDestroyBottomUp) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  HWND a = test::MakeChild(top, "a", 1, 0, 0, 100, 100);
  // The tree is top over a and b, with g under a. A grandchild is needed to tell top-down from
  // bottom-up order.
  HWND g = test::MakeChild(a, "g", 2, 0, 0, 10, 10);
  HWND b = test::MakeChild(top, "b", 3, 100, 0, 100, 100);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  auto log = Log();
  auto at = [&](const std::string& e) { return IndexOf(log, e); };
  for (const char* w : {"top", "a", "g", "b"}) {
    // A missing entry sits at log.size() and would satisfy the comparisons below when on the
    // right-hand side, so presence is settled first for all four windows.
    ASSERT_LT(at(std::string(w) + ":WM_DESTROY"), log.size()) << w;
    ASSERT_LT(at(std::string(w) + ":WM_NCDESTROY"), log.size()) << w;
  }
  EXPECT_LT(at("top:WM_DESTROY"), at("a:WM_DESTROY"));
  EXPECT_LT(at("a:WM_DESTROY"), at("g:WM_DESTROY"));
  EXPECT_LT(at("top:WM_DESTROY"), at("b:WM_DESTROY"));
  EXPECT_LT(at("g:WM_NCDESTROY"), at("a:WM_NCDESTROY"));
  EXPECT_LT(at("a:WM_NCDESTROY"), at("top:WM_NCDESTROY"));
  EXPECT_LT(at("b:WM_NCDESTROY"), at("top:WM_NCDESTROY"));
  EXPECT_LT(at("b:WM_DESTROY"), at("g:WM_NCDESTROY"));  // every WM_DESTROY comes before any WM_NCDESTROY
  for (HWND h : {top, a, g, b}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Messages, PostedMessageRunsAfterTheHandlerThatPostedItAndSentOneRunsInside) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  app.RunUntilIdle();
  test::SetHandler(top, [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_USER) {
      // Posted first but run last: the post waits in the queue until this handler has returned,
      // while the send calls the handler again on the spot. The closing log entry falls between
      // the two.
      PostMessageA(h, WM_USER + 1, 0, 0);
      SendMessageA(h, WM_USER + 2, 0, 0);
      Log().push_back("top:end of WM_USER");
      return true;
    }
    return msg == WM_USER + 1 || msg == WM_USER + 2;
  });
  Log().clear();
  PostMessageA(top, WM_USER, 0, 0);
  app.RunUntilIdle();
  std::vector<std::string> want = {"top:WM_USER", "top:WM_USER+2", "top:end of WM_USER", "top:WM_USER+1"};
  EXPECT_EQ(LogOf("top"), want);
}

TEST_F(Messages, MessagePostedToAWindowDestroyedMeanwhileIsDropped) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  HWND child = test::MakeChild(top, "child", 1, 0, 0, 10, 10);
  app.RunUntilIdle();
  // The post succeeds because the child still exists; the message is in the queue when its window
  // is destroyed.
  ASSERT_TRUE(PostMessageA(child, WM_USER, 0, 0));
  DestroyWindow(child);
  // A new window may take the old one's slot; it must not get the old mail.
  HWND again = test::MakeChild(top, "again", 2, 0, 0, 10, 10);
  // Even if a slot is used again the handle value must differ, or old messages and stored handles
  // would reach the new window.
  EXPECT_NE(again, child);
  Log().clear();
  app.RunUntilIdle();
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "child:WM_USER"), 0);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "again:WM_USER"), 0);
  EXPECT_FALSE(PostMessageA(child, WM_USER, 0, 0));
}

TEST_F(Messages, PaintComesWhenTheQueueIsEmptyAndErasesFirst) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  app.RunUntilIdle();
  // Starts at -1, which counts as true, so the check for FALSE below also fails if no WM_PAINT
  // came at all.
  BOOL fErase = -1;
  test::SetHandler(top, [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    // BeginPaint sends WM_ERASEBKGND from inside, which is why that entry stands between WM_PAINT
    // and the drawing.
    BeginPaint(h, &ps);
    fErase = ps.fErase;
    Log().push_back("top:drawn");
    EndPaint(h, &ps);
    return true;
  });
  Log().clear();
  // The invalidation comes before both posts and is still served last, because WM_PAINT is made up
  // when no posted message is left.
  InvalidateRect(top, nullptr, TRUE);
  PostMessageA(top, WM_USER, 0, 0);
  PostMessageA(top, WM_USER + 1, 0, 0);
  app.RunUntilIdle();
  std::vector<std::string> want = {"top:WM_USER", "top:WM_USER+1", "top:WM_PAINT", "top:WM_ERASEBKGND", "top:drawn"};
  EXPECT_EQ(LogOf("top"), want);
  EXPECT_FALSE(fErase);  // the class brush erased the background

  // Without erasing there is no WM_ERASEBKGND; a second run paints nothing.
  Log().clear();
  InvalidateRect(top, nullptr, FALSE);
  app.RunUntilIdle();
  // The first run's BeginPaint validated the area, so this one has nothing to paint. Without that,
  // WM_PAINT would be generated again and again.
  app.RunUntilIdle();
  std::vector<std::string> want2 = {"top:WM_PAINT", "top:drawn"};
  EXPECT_EQ(LogOf("top"), want2);
}

TEST_F(Messages, ValidateRectSuppressesEraseAndPaint) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  app.RunUntilIdle();
  RECT paint{};
  test::SetHandler(top, [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    paint = ps.rcPaint;
    EndPaint(h, &ps);
    return true;
  });
  RECT left{0, 0, 50, 50};
  struct Case {
    const char* name;
    std::function<void()> act;
    bool painted;
  } cases[] = {
      {"whole window validated", [&] { InvalidateRect(top, nullptr, TRUE); ValidateRect(top, nullptr); }, false},
      {"same rectangle validated", [&] { InvalidateRect(top, &left, TRUE); ValidateRect(top, &left); }, false},
      {"region validated", [&] {
         InvalidateRect(top, &left, TRUE);
         // ValidateRgn does not take over the region, so the caller deletes it.
         HRGN r = CreateRectRgn(0, 0, 50, 50);
         ValidateRgn(top, r);
         DeleteObject(r);
       }, false},
      {"nothing validated", [&] { InvalidateRect(top, &left, TRUE); }, true},
  };
  for (auto& c : cases) {
    Log().clear();
    c.act();
    app.RunUntilIdle();
    auto log = LogOf("top");
    bool painted = std::count(log.begin(), log.end(), "top:WM_PAINT") > 0;
    bool erased = std::count(log.begin(), log.end(), "top:WM_ERASEBKGND") > 0;
    EXPECT_EQ(painted, c.painted) << c.name;
    // Every case invalidates with TRUE, so erasing has to go along with painting: both happen or
    // neither does.
    EXPECT_EQ(erased, c.painted) << c.name;
  }
  // Validating part of the invalid area leaves the rest to paint.
  InvalidateRect(top, nullptr, FALSE);
  RECT client;
  GetClientRect(top, &client);
  RECT topHalf{0, 0, client.right, client.bottom / 2};
  // With the top half valid, the update rectangle shrinks to the rest. For a client height of 160
  // it would run from 80 to 160.
  ValidateRect(top, &topHalf);
  app.RunUntilIdle();
  EXPECT_EQ(paint.top, client.bottom / 2);
  EXPECT_EQ(paint.bottom, client.bottom);
}

TEST_F(Messages, TimersFireInsideANestedMessageLoop) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  app.RunUntilIdle();
  int ticks = 0;
  DWORD start = GetTickCount();
  test::SetHandler(top, [&](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
    if (msg == WM_TIMER && wParam == 5) {
      ++ticks;
      return true;
    }
    if (msg == WM_USER) {
      // A modal loop of the kind message boxes and dialogs run.
      MSG m;
      // The count is tested before GetMessage, so the loop ends after the third tick instead of
      // waiting for a fourth. Each tick enters this same handler again through DispatchMessage
      // while the WM_USER call is still on the stack.
      while (ticks < 3 && GetMessageA(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      Log().push_back("top:nested loop done");
      return true;
    }
    return false;
  });
  ASSERT_TRUE(SetTimer(top, 5, 100, nullptr));
  Log().clear();
  PostMessageA(top, WM_USER, 0, 0);
  app.RunUntilIdle();
  EXPECT_EQ(ticks, 3);
  // Three periods of 100 ms must have passed, which shows the ticks were not delivered early.
  EXPECT_GE(GetTickCount() - start, 300u);
  EXPECT_EQ(LogOf("top").back(), "top:nested loop done");

  // A timer procedure is called in place of the window procedure.
  static int procCalls = 0;
  procCalls = 0;
  SetTimer(top, 6, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (id == 6) ++procCalls;
  });
  // Stops the first timer so that its count stays at 3 while the clock moves on for the second.
  KillTimer(top, 5);
  app.Advance(120);
  // In 120 ms a 50 ms timer is due at 50 and at 100; the next would be at 150.
  EXPECT_EQ(procCalls, 2);
  EXPECT_EQ(ticks, 3);
  KillTimer(top, 6);
  app.Advance(200);
  EXPECT_EQ(procCalls, 2);
}

TEST_F(Messages, PeekMessageHonoursWindowAndRangeFiltersAndQuitWaitsBehindPostedMessages) {
  HWND a = test::MakeTop("a", 10, 10, 100, 100);
  HWND b = test::MakeTop("b", 200, 10, 100, 100);
  app.RunUntilIdle();
  PostMessageA(a, WM_USER, 1, 0);
  PostMessageA(b, WM_USER + 1, 2, 0);
  PostQuitMessage(9);
  MSG m;
  // The window filter looks past the older message for a. PM_NOREMOVE leaves b's message queued,
  // so the range filter below can find it again.
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  // The quit request was already made, yet the posted message comes first: WM_QUIT is handed out
  // when no posted message is left.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_EQ(m.wParam, 1u);
  // WM_QUIT: seen without removing, then taken by GetMessage, which answers FALSE.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  // GetMessage fills in the message even when it answers FALSE, and wParam holds the exit code
  // given to PostQuitMessage.
  EXPECT_EQ(m.wParam, 9u);
  // Taking WM_QUIT once uses up the request.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Messages, AFilteredGetMessageWaitsPastMessagesItCannotTake) {
  HWND a = test::MakeTop("a", 10, 10, 100, 100);
  HWND b = test::MakeTop("b", 200, 10, 100, 100);
  app.RunUntilIdle();
  PostMessageA(a, WM_USER, 0, 0);       // not for the filter
  // Comes due many times before b's timer does. The wait below must neither return it nor stop for
  // it.
  SetTimer(a, 1, 10, nullptr);          // neither is this
  SetTimer(b, 2, 250, nullptr);
  DWORD start = GetTickCount();
  MSG m;
  // The filter still lets through other messages for b, so the loop that follows reads on until
  // the timer's arrives.
  ASSERT_TRUE(GetMessageA(&m, b, 0, 0));
  while (m.message != WM_TIMER) ASSERT_TRUE(GetMessageA(&m, b, 0, 0));
  EXPECT_EQ(m.hwnd, b);
  EXPECT_GE(GetTickCount() - start, 250u);
  // Passing over a message must leave it in the queue, so a's is found once the filter asks for
  // it.
  ASSERT_TRUE(PeekMessageA(&m, a, WM_USER, WM_USER, PM_REMOVE));  // still there
}

TEST_F(Messages, ACreationHookSeesTheWindowBeforeItsFirstMessage) {
  // The hook is a plain function pointer and its lambda cannot capture, so it reaches the log and
  // its own handle through statics.
  static std::vector<std::string>* log = &Log();
  static HHOOK hook = nullptr;
  hook = SetWindowsHookExA(WH_CBT, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == HCBT_CREATEWND) {
      auto* cbt = reinterpret_cast<CBT_CREATEWNDA*>(l);
      // The name comes from the creation parameters. " live" is added when the handle already
      // counts as a window, so the expected entry proves that the hook runs after the handle
      // exists but before any message is logged.
      log->push_back(std::string("hook:create ") + cbt->lpcs->lpszName + (IsWindow(reinterpret_cast<HWND>(w)) ? " live" : ""));
    }
    // Passes the call on to other hooks and returns their answer; a nonzero result for
    // HCBT_CREATEWND would stop the creation.
    return CallNextHookEx(hook, code, w, l);
  }, nullptr, 0);
  ASSERT_TRUE(hook);
  Log().clear();
  test::MakeTop("top", 10, 10, 100, 100);
  ASSERT_GE(Log().size(), 2u);
  EXPECT_EQ(Log()[0], "hook:create top live");
  EXPECT_EQ(Log()[1], "top:WM_GETMINMAXINFO");
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
}

TEST_F(Messages, StaleAndForeignHandlesFailAsWin32Does) {
  HWND top = test::MakeTop("top", 10, 10, 100, 100);
  DestroyWindow(top);
  // A number that was not obtained from any creation call. Together with the destroyed window it
  // covers both kinds of bad handle.
  HWND foreign = reinterpret_cast<HWND>(static_cast<intptr_t>(12345));
  for (HWND h : {top, foreign}) {
    RECT r;
    char text[8];
    EXPECT_FALSE(IsWindow(h));
    // Cleared first, so that the code read afterwards comes from this GetClientRect and not from
    // an earlier failure.
    SetLastError(0);
    EXPECT_FALSE(GetClientRect(h, &r));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), 0);
    EXPECT_FALSE(SetWindowTextA(h, "x"));
    EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 0);
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(GetParent(h), nullptr);
    // A null window is allowed for SetTimer, but a bad one is not: the answer is 0 and no timer
    // exists.
    EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
  }
  // Handles survive a trip through a decimal string (media passes them so).
  HWND live = test::MakeTop("live", 10, 10, 100, 100);
  unsigned long long asNumber = std::stoull(std::to_string(reinterpret_cast<uintptr_t>(live)));
  EXPECT_EQ(reinterpret_cast<HWND>(static_cast<uintptr_t>(asNumber)), live);
  // Below 2 to the power of 31, the number also survives being held in a signed 32-bit integer
  // without turning negative.
  EXPECT_LT(asNumber, 0x80000000ull);
}

TEST_F(Messages, RegisteredMessagesAndClassesAreFoundByNameWithoutRegardToCase) {
  UINT m1 = RegisterWindowMessageA("KestraneTestMessage");
  // Registered messages are numbered from 0xC000 up, clear of the WM_USER and WM_APP ranges.
  EXPECT_GE(m1, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("kestranetestmessage"), m1);
  test::RegisterRecorderClasses();
  WNDCLASSA wc{};
  EXPECT_TRUE(GetClassInfoA(nullptr, "RECORDER", &wc));
  EXPECT_EQ(wc.style & CS_DBLCLKS, static_cast<UINT>(CS_DBLCLKS));
  WNDCLASSA again = wc;
  // Differs from the registered name in case alone, so registering it must fail as a duplicate.
  again.lpszClassName = "recorder";
  EXPECT_EQ(RegisterClassA(&again), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND top = test::MakeTop("top", 10, 10, 100, 100);
  char name[32];
  // The length leaves out the null. The name comes back as it was registered, whichever spelling
  // was used for looking it up.
  EXPECT_EQ(GetClassNameA(top, name, sizeof name), 8);
  EXPECT_STREQ(name, "Recorder");
  EXPECT_FALSE(UnregisterClassA("Recorder", nullptr));  // a window of it lives
}

}  // namespace

namespace {

// With the real clock, GetMessage waits in the host's event loop and wakes
// for a timer (no fixture: nothing moves the clock by hand).
TEST(RealClock, GetMessageWaitsForATimerInTheHostEventLoop) {
  // There is no fixture to do this, so the test clears the windows itself at both ends.
  test::ForgetWindows();
  HWND top = test::MakeTop("real", 10, 10, 100, 100);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  DWORD start = GetTickCount();
  SetTimer(top, 3, 60, nullptr);
  // Messages other than the timer's may arrive first; they are dispatched and the wait goes on.
  do {
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    DispatchMessageA(&m);
  } while (m.message != WM_TIMER);
  // The bound lies 10 ms below the interval because GetTickCount moves in coarse steps.
  EXPECT_GE(GetTickCount() - start, 50u);
  EXPECT_EQ(m.wParam, 3u);
  DestroyWindow(top);
  test::ForgetWindows();
}

}  // namespace

namespace {

// Windows destroyed from inside their own handlers (a frame closing itself
// on a click, a parent closed from a child's handler) leave nothing dangling.
TEST_F(Messages, WindowsDestroyedInsideTheirOwnHandlersLeaveNothingBehind) {
  // Taken before any window is made, so each round must come back to exactly this number.
  int before = UserWindowCount();
  struct Case {
    const char* what;
    UINT trigger;
    bool destroyParent;
  } cases[] = {
      {"child closes itself on a click", WM_LBUTTONDOWN, false},
      {"child closes its parent on a click", WM_LBUTTONDOWN, true},
      {"child closes its parent on focus", WM_SETFOCUS, true},
      {"child closes itself while painting", WM_PAINT, false},
  };
  for (auto& c : cases) {
    HWND top = test::MakeTop("top", 10, 10, 200, 150);
    HWND child = test::MakeChild(top, "child", 1, 10, 10, 50, 50);
    // Creation messages are worked off before the handler is set. Otherwise the first WM_PAINT
    // could set off the painting case before its trigger.
    app.RunUntilIdle();
    test::SetHandler(child, [&, top](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg != c.trigger) return false;
      // The window is dead when this returns, and with it any caller further up that was
      // delivering the message. The handler does not touch h again, and the code that called it
      // has to cope with the same.
      DestroyWindow(c.destroyParent ? top : h);
      return true;
    });
    if (c.trigger == WM_LBUTTONDOWN) {
      POINT p{5, 5};
      // ClickScreen takes screen coordinates; 5,5 lies well within the 50 by 50 child.
      ClientToScreen(child, &p);
      app.ClickScreen(p);
    } else if (c.trigger == WM_SETFOCUS) {
      // WM_SETFOCUS is sent during this call, so both windows can be gone before SetFocus returns.
      SetFocus(child);
    } else {
      InvalidateRect(child, nullptr, TRUE);
      app.RunUntilIdle();
    }
    app.RunUntilIdle();
    EXPECT_FALSE(IsWindow(child)) << c.what;
    EXPECT_EQ(IsWindow(top), !c.destroyParent) << c.what;
    // When just the child closed itself the parent is still there, and it has to go before the
    // windows are counted.
    if (IsWindow(top)) DestroyWindow(top);
    app.RunUntilIdle();
    EXPECT_EQ(UserWindowCount(), before) << c.what;
    // Focus and capture must not go on naming a destroyed window, which is most likely after the
    // click and focus cases.
    EXPECT_EQ(GetFocus(), nullptr) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }
}

}  // namespace
