// MDI: which child is active after children are created, closed, hidden and
// brought to the top; the order GetWindow walks; the keyboard's Ctrl+F4 and
// Ctrl+F6; maximised children.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/user/simulate.h"
#include "platform/win32/windows.h"

using kestrane_testing::AppFixture;
using kestrane_testing::Scripting;

namespace {

// Runs a frame window, an MDI client and child windows through the system's default MDI procedures
// and checks activation, stacking order, maximising and the window menu. The Mdi fixture builds
// the frame and client for each test, and NewChild adds children by message. FrameProc and the
// helpers share g_client, so it has to name the living client while messages flow. ChildProc notes
// activation traffic in g_log before passing it on. Tests act, let pending messages run, and then
// compare titles, since a window's title serves as its name.
HWND g_client = nullptr;
// Outlives a single test and is not emptied by the fixture, so tests clear it just before the step
// whose messages they look for.
std::vector<std::string> g_log;

std::string Name(HWND h) {
  // Gives a readable mark for "no window", which Active() returns when no child is active.
  if (!h) return "-";
  char buf[32] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// g_client is still null while the frame itself is being created. Later the default procedure
// needs it to pass child commands from the menu on to the client.
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefFrameProcA(h, g_client, m, w, l); }

LRESULT CALLBACK ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // In a child, wParam is the window losing activation and lParam the one gaining it, so "B: C->B"
  // means B was told that it takes over from C.
  if (m == WM_MDIACTIVATE)
    g_log.push_back(Name(h) + ": " + Name(reinterpret_cast<HWND>(w)) + "->" + Name(reinterpret_cast<HWND>(l)));
  // The system uses the low four bits of the command itself, so they are masked off before
  // comparing.
  if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) g_log.push_back(Name(h) + ": SC_CLOSE");
  if (m == WM_NCACTIVATE) g_log.push_back(Name(h) + (w ? ": nc on" : ": nc off"));
  return DefMDIChildProcA(h, m, w, l);
}

class Mdi : public ::testing::Test {
 protected:
  void SetUp() override {
    InitStandardControls();
    // Window classes last as long as the process, while SetUp runs for each test; registering a
    // name twice would fail.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = FrameProc;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
      wc.lpszClassName = "MdiTestFrame";
      RegisterClassA(&wc);
      wc.lpfnWndProc = ChildProc;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = "MdiTestChild";
      RegisterClassA(&wc);
      registered = true;
    }
    frame = CreateWindowA("MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 600, 450, nullptr,
                          nullptr, nullptr, nullptr);
    // No window menu yet; a test that wants one sends WM_MDISETMENU. Child ids count up from 100,
    // and the same ids become the command ids of the children's menu entries.
    CLIENTCREATESTRUCT ccs{nullptr, 100};
    RECT rc;
    GetClientRect(frame, &rc);
    g_client = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                               rc.right, rc.bottom, frame, nullptr, nullptr, &ccs);
    // The frame is shown only now, when its client already exists and fills it.
    ShowWindow(frame, SW_SHOW);
    app.RunUntilIdle();
  }
  void TearDown() override {
    // Destroying the frame takes the client and its children along. g_client is cleared after
    // that, as FrameProc still uses it for the messages sent meanwhile.
    DestroyWindow(frame);
    app.RunUntilIdle();
    g_client = nullptr;
  }
  HWND NewChild(const char* title) {
    // A zero style and default position and size leave both to the MDI client. The new child
    // becomes the active one.
    MDICREATESTRUCTA mcs{"MdiTestChild", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    HWND h = reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    app.RunUntilIdle();
    return h;
  }
  std::string Active() { return Name(reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDIGETACTIVE, 0, 0))); }
  std::string ZOrder() {
    std::string s;
    // Walks from the topmost child down and joins the titles, so "CBA" means C lies in front.
    // One-letter titles keep the result readable.
    for (HWND w = GetWindow(g_client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) s += Name(w);
    return s;
  }
  // A message loop as the program's frame runs it: MDI keys first.
  void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Ctrl+F4 and Ctrl+F6 have to be tried here before dispatch. A message taken as an MDI key
      // is finished and must not reach the focused window as well.
      if (TranslateMDISysAccel(g_client, &m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    app.RunUntilIdle();
  }
  void CtrlKey(int vk) {
    // Ctrl goes down first and up last, so the other key arrives while it is held. The events are
    // then handled by Pump, which knows the MDI keys.
    UserInputKey(VK_CONTROL, true);
    UserInputKey(vk, true);
    UserInputKey(vk, false);
    UserInputKey(VK_CONTROL, false);
    Pump();
  }
  AppFixture app;
  HWND frame = nullptr;
};

TEST_F(Mdi, ActivationFollowsZOrderWhenTheActiveChildIsClosedHiddenOrBroughtBack) {
  HWND a = NewChild("A"), b = NewChild("B"), c = NewChild("C");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Active(), "C");
  EXPECT_EQ(ZOrder(), "CBA");
  // Ids follow creation, not stacking: A has 100, B 101 and C 102.
  EXPECT_EQ(GetDlgCtrlID(a), 100);
  EXPECT_EQ(GetDlgCtrlID(c), 102);

  g_log.clear();
  SendMessageA(c, WM_CLOSE, 0, 0);
  app.RunUntilIdle();
  EXPECT_FALSE(IsWindow(c));
  // With C gone, the next child in stacking order takes over.
  EXPECT_EQ(Active(), "B");
  EXPECT_EQ(ZOrder(), "BA");
  // Both children hear of the change, each with who lost and who gained it.
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "B: C->B"), g_log.end());
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "B: nc on"), g_log.end());

  HWND d = NewChild("D");
  // C had 102 before it closed, and D now gets that same id.
  EXPECT_EQ(GetDlgCtrlID(d), 102);  // ids stay without gaps
  EXPECT_EQ(ZOrder(), "DBA");
  g_log.clear();
  ShowWindow(d, SW_HIDE);
  app.RunUntilIdle();
  EXPECT_EQ(Active(), "B");
  // The child that is hidden hears of losing activation, too.
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "D: D->B"), g_log.end());
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "D: nc off"), g_log.end());

  BringWindowToTop(a);
  app.RunUntilIdle();
  EXPECT_EQ(Active(), "A");
  EXPECT_EQ(GetWindow(g_client, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);

  DestroyWindow(a);
  app.RunUntilIdle();
  // B is chosen because D, though it still exists, is hidden.
  EXPECT_EQ(Active(), "B");
  SendMessageA(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
  app.RunUntilIdle();
  EXPECT_EQ(Active(), "-");  // only the hidden D is left
}

TEST_F(Mdi, CtrlF4ClosesTheActiveChildThroughScCloseAndCtrlF6VisitsEveryChild) {
  NewChild("A");
  NewChild("B");
  NewChild("C");
  std::string visited = Active();
  for (int i = 0; i < 3; ++i) {
    CtrlKey(VK_F6);
    visited += Active();
  }
  // Starting at C, three presses visit B and A and come back to C, so no child is skipped.
  EXPECT_EQ(visited, "CBAC");
  g_log.clear();
  CtrlKey(VK_F4);
  // The key must go through the system command rather than destroy the child outright, so that a
  // child can handle the close itself.
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "C: SC_CLOSE"), g_log.end());
  EXPECT_EQ(ZOrder().find('C'), std::string::npos);
  EXPECT_EQ(ZOrder().size(), 2u);
  EXPECT_EQ(Active(), ZOrder().substr(0, 1));
}

TEST_F(Mdi, MaximisedStateReportedAndPassedToTheNextActiveChild) {
  HWND a = NewChild("A");
  SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  app.RunUntilIdle();
  BOOL max = FALSE;
  // The optional lParam receives whether the active child is maximised; the handle returned is not
  // needed here.
  SendMessageA(g_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max));
  EXPECT_TRUE(max);
  HWND b = NewChild("B");
  // B was created while A was maximised, so it takes over that state.
  EXPECT_TRUE(IsZoomed(b));
  SendMessageA(g_client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);
  app.RunUntilIdle();
  SendMessageA(g_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&max));
  EXPECT_FALSE(max);
  EXPECT_EQ(SendMessageA(g_client, WM_MDICASCADE, 0, 0), 2);
  EXPECT_EQ(SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0), 2);
}

TEST_F(Mdi, AMaximisedChildFollowsTheClientAreaWhenItIsResized) {
  HWND a = NewChild("A");
  SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  app.RunUntilIdle();
  RECT before;
  // Taken while A is already maximised but before the client changes size, so this is the
  // maximised rectangle and not the normal one.
  GetWindowRect(a, &before);
  // The second height is larger than the first, so the child has to grow again as well as shrink.
  for (int height : {300, 380}) {
    SetWindowPos(g_client, nullptr, 0, 0, 560, height, SWP_NOMOVE | SWP_NOZORDER);
    app.RunUntilIdle();
    RECT area, child;
    GetClientRect(g_client, &area);
    GetClientRect(a, &child);
    // A RECT is handled as two points here. This puts the child's inner area into the client's
    // coordinates, where the two can be compared directly; the borders of a maximised child lie
    // outside that area.
    MapWindowPoints(a, g_client, reinterpret_cast<POINT*>(&child), 2);
    EXPECT_EQ(child.left, area.left) << height;
    EXPECT_EQ(child.top, area.top) << height;
    EXPECT_EQ(child.right, area.right) << height;
    EXPECT_EQ(child.bottom, area.bottom) << height;
  }
  SendMessageA(g_client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
  app.RunUntilIdle();
  EXPECT_FALSE(IsZoomed(a));
  RECT restored;
  GetWindowRect(a, &restored);
  // Restoring must bring back the normal width, which differs from the maximised one saved above.
  EXPECT_NE(restored.right - restored.left, before.right - before.left) << "the size from before maximising";
}

TEST_F(Mdi, OnlyAChildWithAMaximiseBoxTakesOverTheMaximisedState) {
  HWND a = NewChild("A");
  SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
  app.RunUntilIdle();
  HWND b = NewChild("B");
  EXPECT_TRUE(IsZoomed(b));
  EXPECT_FALSE(IsZoomed(a)) << "the one before is restored";
  // A child with a caption and system menu only, made and then activated
  // while B is maximised.
  SetWindowLongA(g_client, GWL_STYLE, GetWindowLongA(g_client, GWL_STYLE) | MDIS_ALLCHILDSTYLES);
  // NewChild cannot be used, since this child needs its own style and size. The client style set
  // just before makes the style given here count as it stands; otherwise the client would add its
  // usual ones, a maximise box among them.
  MDICREATESTRUCTA mcs{"MdiTestChild", "C", nullptr, 40, 40, 200, 150, WS_CAPTION | WS_SYSMENU, 0};
  HWND c = reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  app.RunUntilIdle();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(IsZoomed(c));
  EXPECT_TRUE(IsZoomed(b));
  // C is active since its creation, so B goes first to make the second message a real change of
  // activation.
  SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
  SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c), 0);
  app.RunUntilIdle();
  EXPECT_EQ(Active(), "C");
  EXPECT_FALSE(IsZoomed(c));
  RECT rc;
  GetWindowRect(c, &rc);
  EXPECT_EQ(rc.right - rc.left, 200) << "its own size";
  // B keeps its maximised state although C is now the active child.
  EXPECT_TRUE(IsZoomed(b));
}

TEST_F(Mdi, WindowMenuListsTheChildrenAndMdiSetMenuSwitchesTheFrameMenu) {
  HMENU bar = CreateMenu();
  HMENU window = CreatePopupMenu();
  AppendMenuA(window, MF_STRING, 500, "&Cascade");
  // The popup now belongs to the bar, so destroying the bar at the end destroys both.
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
  HMENU before = GetMenu(frame);
  // The message answers with the menu the frame had before, which is why that was read first.
  EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageA(g_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar),
                                                 reinterpret_cast<LPARAM>(window))),
            before);
  EXPECT_EQ(GetMenu(frame), bar);
  HWND a = NewChild("Essay");
  NewChild("Notes");
  ASSERT_EQ(GetMenuItemCount(window), 4);  // Cascade, separator, two children
  char text[64] = {};
  // The entry is looked up by command id, which is the child's window id: "Essay" came first and
  // has 100.
  GetMenuStringA(window, 100, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&1 Essay");
  // "Notes" was created last and is therefore active and checked.
  EXPECT_TRUE(GetMenuState(window, 101, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(window, 100, MF_BYCOMMAND) & MF_CHECKED);
  // Choosing a child from the menu activates it, through the frame.
  SendMessageA(frame, WM_COMMAND, 100, 0);
  app.RunUntilIdle();
  EXPECT_EQ(Active(), "Essay");
  EXPECT_TRUE(GetMenuState(window, 100, MF_BYCOMMAND) & MF_CHECKED);
  DestroyWindow(a);
  app.RunUntilIdle();
  EXPECT_EQ(GetMenuItemCount(window), 3);
  GetMenuStringA(window, 100, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&1 Notes");  // the remaining child took the first id
  // The menu is taken off the frame before it is destroyed, as a window destroys the menu it still
  // holds.
  SetMenu(frame, nullptr);
  DestroyMenu(bar);
}

// The child entries of a window menu after its separator: text and check.
std::vector<std::string> ListedEntries(HMENU window) {
  std::vector<std::string> out;
  int n = GetMenuItemCount(window);
  bool after = false;
  for (int i = 0; i < n; ++i) {
    UINT id = GetMenuItemID(window, i);
    // A separator has id 0. The program's own commands before it are skipped, and a menu without a
    // separator gives an empty list.
    if (id == 0) {
      after = true;
      continue;
    }
    if (!after) continue;
    char text[96] = {};
    GetMenuStringA(window, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    bool checked = GetMenuState(window, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED;
    // The " *" suffix puts the check mark into the string, so one comparison covers both title and
    // state.
    out.push_back(std::string(text) + (checked ? " *" : ""));
  }
  return out;
}

// The window menu lists at most nine children, the active one always among
// them and checked; "More Windows..." comes exactly when some child is left
// out, and its "Select Window" box lists every child and activates the one
// chosen (by OK after a click, or by a double click).
TEST_F(Mdi, WindowMenuKeepsTheActiveChildAmongNineAndMoreWindowsReachesTheRest) {
  struct Case {
    int children;
    int activate;  // 1-based creation order of the child made active
    int choose;    // 1-based creation order picked in "Select Window" (0: no box)
    bool doubleClick;
  } cases[] = {
      {3, 2, 0, false}, {9, 9, 0, false}, {9, 1, 0, false}, {10, 3, 10, false},
      {10, 10, 4, true}, {12, 12, 11, false}, {12, 5, 12, true},
  };
  // Each case builds its own menus and children and removes them at the end, so the next one
  // starts with an empty client.
  for (const Case& c : cases) {
    SCOPED_TRACE("children " + std::to_string(c.children) + ", active " + std::to_string(c.activate));
    HMENU bar = CreateMenu();
    HMENU window = CreatePopupMenu();
    AppendMenuA(window, MF_STRING, 500, "&Cascade");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
    SendMessageA(g_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(window));
    DrawMenuBar(frame);
    std::vector<HWND> kids;
    for (int i = 1; i <= c.children; ++i) kids.push_back(NewChild(("Doc" + std::to_string(i)).c_str()));
    HWND active = kids[static_cast<size_t>(c.activate - 1)];
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(active), 0);
    app.RunUntilIdle();
    ASSERT_EQ(Active(), Name(active));

    std::vector<std::string> entries = ListedEntries(window);
    bool more = c.children > 9;
    // 3 children give 3 entries and 9 give 9, while 12 give 9 plus the extra command, so 10.
    ASSERT_EQ(entries.size(), static_cast<size_t>(std::min(c.children, 9) + (more ? 1 : 0)));
    std::vector<std::string> checked, titles;
    for (size_t i = 0; i < std::min<size_t>(entries.size(), 9); ++i) {
      const std::string& e = entries[i];
      EXPECT_EQ(e.substr(0, 3), "&" + std::to_string(i + 1) + " ") << e;
      if (e.size() > 2 && e.substr(e.size() - 2) == " *") checked.push_back(e);
      // Cuts the title out between the number and the check mark: "&4 Doc4 *" gives "Doc4".
      // Without a later space the rest of the string is taken.
      titles.push_back(e.substr(3, e.find(' ', 3) - 3));
    }
    // An active child beyond the ninth is put in ninth place: with 12 active the checked entry is
    // "&9 Doc12 *", with 3 active it is "&3 Doc3 *".
    EXPECT_EQ(checked, std::vector<std::string>{"&" + std::to_string(std::min(c.activate, 9)) + " " + Name(active) +
                                                " *"});
    // Sorting brings equal titles together, since std::unique only notices neighbours.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(std::unique(titles.begin(), titles.end()), titles.end()) << "a child listed twice";
    EXPECT_EQ(more, entries.back() == "&More Windows...");

    if (c.choose) {
      // The extra command is the last item, so its id is read from the menu instead of assumed.
      UINT moreId = GetMenuItemID(window, GetMenuItemCount(window) - 1);
      HWND target = kids[static_cast<size_t>(c.choose - 1)];
      Scripting script(app);
      std::vector<std::string> listed;
      Scripting::Dialog d;
      d.caption = "Select Window";
      // The step runs later, while the box is open. It writes to listed and reads target and
      // active by reference, so these must outlive the command sent below.
      d.steps.push_back([&, c](HWND dlg) {
        HWND list = GetDlgItem(dlg, 0x100);
        ASSERT_TRUE(list);
        int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
          char t[64] = {};
          SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
          listed.push_back(t);
        }
        // The active child comes selected.
        LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        ASSERT_GE(sel, 0);
        EXPECT_EQ(listed[static_cast<size_t>(sel)], Name(active));
        if (c.children == 12) app.SavePicture(dlg, "pictures/mdi_select_window.png");
        // A missing title gives an index equal to n, which the assertion below catches.
        int at = static_cast<int>(std::find(listed.begin(), listed.end(), Name(target)) - listed.begin());
        ASSERT_LT(at, n);
        // Scrolls the wanted item into view first; the rectangle of an item outside the visible
        // part would put the click beyond the list.
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + 10, (r.top + r.bottom) / 2};
        if (c.doubleClick) Scripting::DoubleClick(list, p);
        else Scripting::Click(list, p);
      });
      // A double click closes the box by itself, so no button follows; after a single click OK has
      // to be pressed.
      d.button = c.doubleClick ? 0 : IDOK;
      // The expectation has to be in place before the command that opens the box is sent.
      script.ExpectDialog(d);
      SendMessageA(frame, WM_COMMAND, moreId, 0);
      app.RunUntilIdle();
      EXPECT_TRUE(script.unexpected().empty());
      EXPECT_EQ(listed.size(), static_cast<size_t>(c.children)) << "every child in the box";
      EXPECT_EQ(Active(), Name(target));
      // The chosen child has a checked place among the nine: its own, or the
      // ninth when it was left out.
      std::vector<std::string> after = ListedEntries(window);
      // Choosing 4 of 10 looks for "&4 Doc4 *", while choosing 11 of 12 looks for "&9 Doc11 *".
      std::string place = "&" + std::to_string(std::min(c.choose, 9)) + " ";
      EXPECT_NE(std::find(after.begin(), after.end(), place + Name(target) + " *"), after.end());
      EXPECT_EQ(after.back(), "&More Windows...");
    }
    // True for just one of the cases, so the pictures are taken once.
    if (c.children == 12 && c.activate == 12) {
      // The menu as the student sees it, opened from the bar.
      RECT item;
      ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &item));
      bool pictured = false;
      // Arranged before the click, because an open menu runs its own message loop and the click
      // may not return until the menu closes.
      app.At(50, [&] {
        // "#32768" is the system's window class for popup menus.
        HWND popup = FindWindowA("#32768", nullptr);
        ASSERT_TRUE(popup);
        pictured = !app.SavePicture(frame, "pictures/mdi_window_menu_frame.png").empty() &&
                   !app.SavePicture(popup, "pictures/mdi_window_menu.png").empty();
        // The first Escape closes the popup and the second leaves the menu bar, which ends the
        // menu's loop.
        UserInputKey(VK_ESCAPE, true);
        UserInputKey(VK_ESCAPE, false);
        UserInputKey(VK_ESCAPE, true);
        UserInputKey(VK_ESCAPE, false);
      });
      // GetMenuItemRect answers in screen coordinates, so the click is given in them as well.
      app.ClickScreen(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
      app.RunUntilIdle();
      // Also fails if the callback never ran, as the flag starts out false.
      EXPECT_TRUE(pictured);
    }
    for (HWND k : kids) DestroyWindow(k);
    app.RunUntilIdle();
    // With the last child gone no child entries may remain in the menu.
    EXPECT_TRUE(ListedEntries(window).empty());
    SetMenu(frame, nullptr);
    DestroyMenu(bar);
  }
}

}  // namespace
