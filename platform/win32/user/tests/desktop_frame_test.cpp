// Top-level windows on a desktop with and without a window manager. With a
// manager, the desktop window shows the client area (menu bar included) and
// the manager draws caption and border around it. Without one nobody would:
// the desktop window then shows the layer's whole window, caption and frame
// drawn by the layer, in the active or inactive colours, and clicks there
// move the window or close it. The client area keeps the size the program
// asked for either way. The desktop windows here are offscreen ones, as the
// desktop would compose them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/Surface.h"
#include "platform/host/windowing/HostWindowing.h"
#include "platform/testing/AppFixture.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/user/internal.h"
#include "platform/win32/user/simulate.h"
#include "recorder.h"

using kestrane_testing::AppFixture;

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kMainStyle = WS_OVERLAPPEDWINDOW;

class DesktopFrame : public ::testing::Test {
 protected:
  void SetUp() override { test::ForgetWindows(); }
  void TearDown() override {
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    app.RunUntilIdle();
    HostWindowingSetTestMode(-1, false);
    test::ForgetWindows();
  }

  // A desktop with (1) or without (0) a window manager; before any window.
  void Desktop(int manager) { HostWindowingSetTestMode(manager, true); }

  // A shown top-level window whose client area is `cw` by `ch` at (x, y).
  HWND Make(const char* text, DWORD style, int x, int y, int cw, int ch, HWND owner = nullptr) {
    test::RegisterRecorderClasses();
    DWORD ex = (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    RECT r{x, y, x + cw, y + ch};
    AdjustWindowRectEx(&r, style, FALSE, ex);
    HWND h = CreateWindowExA(ex, "Recorder", text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                             nullptr, nullptr, nullptr);
    EXPECT_TRUE(h);
    made_.push_back(h);
    ShowWindow(h, SW_SHOW);
    app.RunUntilIdle();
    return h;
  }

  static HostTopWindowState StateOf(HWND h) {
    HostTopWindowState s;
    user::Wnd* w = user::FromHandleQuiet(h);
    EXPECT_TRUE(w && w->host) << "no desktop window";
    if (w && w->host) HostTopWindowGetState(w->host, &s);
    return s;
  }

  // What the desktop shows of the window, as a surface (NULL if nothing).
  static HostSurface* Shown(HWND h) {
    user::Wnd* w = user::FromHandleQuiet(h);
    return w && w->host ? HostTopWindowGrab(w->host) : nullptr;
  }

  // Pixels of colour `c` in the rectangle [l, r) x [t, b) of a picture.
  static int Count(const HostSurface* s, int l, int t, int r, int b, COLORREF c) {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        if (HostSurfacePixel(s, x, y) == c) ++n;
    return n;
  }

  AppFixture app;
  std::vector<HWND> made_;
};

TEST_F(DesktopFrame, TheDesktopWindowShowsTheLayersFrameOnlyWhenNoManagerDrawsOne) {
  struct Case {
    const char* what;
    DWORD style;
    int frame, caption;  // the layer's frame and caption around the client area
  } cases[] = {
      {"dialog", kDialogStyle, 3, 18},
      {"main window", kMainStyle, 4, 18},
      {"bordered popup", WS_POPUP | WS_BORDER, 1, 0},
  };
  for (int manager : {0, 1}) {
    Desktop(manager);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (manager ? " under a window manager" : " without a window manager"));
      HWND h = Make(c.what, c.style, 200, 150, 240, 120);
      // The program's rectangles are the same on every desktop.
      RECT cr, wr;
      GetClientRect(h, &cr);
      GetWindowRect(h, &wr);
      EXPECT_EQ(cr.right, 240);
      EXPECT_EQ(cr.bottom, 120);
      POINT origin{0, 0};
      ClientToScreen(h, &origin);
      EXPECT_EQ(origin.x, 200);
      EXPECT_EQ(origin.y, 150);
      HostTopWindowState s = StateOf(h);
      EXPECT_TRUE(s.visible);
      const bool managerFrames = manager == 1 && c.caption > 0;
      EXPECT_EQ(s.decorated, managerFrames);
      if (managerFrames) {
        // The manager's caption and border stand around the client area.
        EXPECT_EQ(s.x, 200);
        EXPECT_EQ(s.y, 150);
        EXPECT_EQ(s.width, 240);
        EXPECT_EQ(s.height, 120);
        EXPECT_EQ(s.insetLeft, c.frame);
        EXPECT_EQ(s.insetTop, c.frame + c.caption);
      } else {
        // The whole window, the layer's frame and caption included.
        EXPECT_EQ(s.x, wr.left);
        EXPECT_EQ(s.y, wr.top);
        EXPECT_EQ(s.width, wr.right - wr.left);
        EXPECT_EQ(s.height, wr.bottom - wr.top);
        EXPECT_EQ(s.insetLeft, 0);
        EXPECT_EQ(s.insetTop, 0);
      }
      DestroyWindow(h);
      app.RunUntilIdle();
    }
  }
}

TEST_F(DesktopFrame, WithoutAManagerTheCaptionShowsItsTextActiveOrInactive) {
  Desktop(0);
  HWND main = Make("Kestrane", kMainStyle, 40, 60, 500, 300);
  HWND dialog = Make("Paragraph Format", kDialogStyle, 120, 140, 260, 120, main);
  ASSERT_EQ(GetActiveWindow(), dialog);
  const int f = 3, cap = 18;
  RECT wr;
  GetWindowRect(dialog, &wr);
  const int width = wr.right - wr.left;
  struct State {
    bool active;
    int captionColor, textColor;
  };
  for (State st : {State{true, COLOR_ACTIVECAPTION, COLOR_CAPTIONTEXT},
                   State{false, COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT}}) {
    SCOPED_TRACE(st.active ? "active" : "inactive");
    if (!st.active) {
      // Another window of the program becomes active: the dialog's caption
      // turns inactive on the desktop too.
      HWND other = Make("Other", kDialogStyle, 600, 400, 100, 60);
      ASSERT_EQ(GetActiveWindow(), other);
    }
    HostSurface* shown = Shown(dialog);
    ASSERT_TRUE(shown);
    std::filesystem::create_directories("pictures");
    HostSurfaceSavePng(shown, st.active ? "pictures/desktop-frame-active.png" : "pictures/desktop-frame-inactive.png");
    EXPECT_EQ(HostSurfaceWidth(shown), width);
    EXPECT_EQ(HostSurfaceHeight(shown), wr.bottom - wr.top);
    // Every pixel shown is the layer's own picture of the window.
    int differing = 0;
    for (int y = 0; y < HostSurfaceHeight(shown); ++y)
      for (int x = 0; x < width; ++x)
        if (HostSurfacePixel(shown, x, y) != app.Pixel(dialog, x, y, false)) ++differing;
    EXPECT_EQ(differing, 0);
    // The caption bar: its colour, the text in the caption text colour
    // between the system-menu box and the close button, and the close button.
    const COLORREF bar = GetSysColor(st.captionColor), ink = GetSysColor(st.textColor);
    EXPECT_GT(Count(shown, f + 24, f, width - f - 24, f + cap - 1, bar), 100);
    EXPECT_GT(Count(shown, f + 20, f + 3, f + 120, f + cap - 3, ink), 20);
    EXPECT_EQ(Count(shown, width - f - 60, f, width - f - 22, f + cap - 1, ink), 0)
        << "text reaching past \"Paragraph Format\"";
    EXPECT_GT(Count(shown, width - f - 18, f + 2, width - f - 2, f + cap - 2, GetSysColor(COLOR_BTNTEXT)), 6)
        << "no close button";
    // The frame: a light outer edge on the left and a dark one at the bottom.
    EXPECT_EQ(HostSurfacePixel(shown, 0, 40), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(HostSurfacePixel(shown, 40, wr.bottom - wr.top - 1), GetSysColor(COLOR_3DDKSHADOW));
    HostSurfaceDestroy(shown);
  }
}

TEST_F(DesktopFrame, WithoutAManagerTheCaptionMovesTheWindowAndItsCloseButtonCloses) {
  Desktop(0);
  HWND dialog = Make("Spell Check", kDialogStyle, 120, 140, 260, 120);
  RECT before;
  GetWindowRect(dialog, &before);
  // Dragging the caption by its text: window and desktop window move alike,
  // the client area keeps its size.
  app.DragScreen(POINT{before.left + 60, before.top + 10}, POINT{before.left + 100, before.top + 40});
  RECT after, cr;
  GetWindowRect(dialog, &after);
  GetClientRect(dialog, &cr);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 30);
  EXPECT_EQ(cr.right, 260);
  EXPECT_EQ(cr.bottom, 120);
  HostTopWindowState s = StateOf(dialog);
  EXPECT_EQ(s.x, after.left);
  EXPECT_EQ(s.y, after.top);
  EXPECT_EQ(s.width, after.right - after.left);
  // The close button sends SC_CLOSE; the window procedure sees it and the
  // default closes the window.
  bool closeAsked = false;
  test::SetHandler(dialog, [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE) closeAsked = true;
    return false;
  });
  const POINT closeButton{after.right - 3 - 2 - 8, after.top + 3 + 9};
  ASSERT_EQ(SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(closeButton.x, closeButton.y)), HTCLOSE);
  app.ClickScreen(closeButton);
  EXPECT_TRUE(closeAsked);
  EXPECT_FALSE(IsWindow(dialog));
}


// An icon image as the resources hold it: a 32-bit DIB of twice the icon's
// height (the colours bottom row first, then the 1-bit transparency mask).
// Every pixel is `argb` but the top-left one, which is transparent.
std::vector<BYTE> IconImage(int size, DWORD argb) {
  const size_t maskStride = ((static_cast<size_t>(size) + 31) / 32) * 4;
  std::vector<BYTE> b(40 + static_cast<size_t>(size) * size * 4 + maskStride * size, 0);
  auto put32 = [&](size_t at, DWORD v) { std::memcpy(&b[at], &v, 4); };
  auto put16 = [&](size_t at, WORD v) { std::memcpy(&b[at], &v, 2); };
  put32(0, 40);
  put32(4, static_cast<DWORD>(size));
  put32(8, static_cast<DWORD>(size * 2));
  put16(12, 1);
  put16(14, 32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool corner = x == 0 && y == size - 1;  // (bottom-up: the top-left pixel)
      put32(40 + (static_cast<size_t>(y) * size + x) * 4, corner ? 0 : argb);
    }
  return b;
}

// Windows show the program's icon on the desktop (the task bar, the title
// bar): a frame given its icon by WM_SETICON from an icon group of the
// resources, in each size the group holds, and a dialog it owns the same.
// A group whose image is damaged gives no icon and harms nothing.
TEST_F(DesktopFrame, WindowsShowTheProgramsIconFromItsResources) {
  static const std::vector<BYTE> big = IconImage(32, 0xFF806040u), small = IconImage(16, 0xFF204080u);
  static const std::vector<BYTE> damaged = [] {
    std::vector<BYTE> cut = IconImage(32, 0xFF806040u);
    cut.resize(200);  // its pixels and mask cut off
    return cut;
  }();
  // Group 900: images 901 (32) and 902 (16); group 910: the damaged 911.
  auto entry = [](int width, WORD id, DWORD bytes) {
    std::vector<BYTE> e(14, 0);
    e[0] = e[1] = static_cast<BYTE>(width);
    e[4] = 1;
    e[6] = 32;
    std::memcpy(&e[8], &bytes, 4);
    std::memcpy(&e[12], &id, 2);
    return e;
  };
  static std::vector<BYTE> group = {0, 0, 1, 0, 2, 0}, damagedGroup = {0, 0, 1, 0, 1, 0};
  if (group.size() == 6) {
    for (auto& e : {entry(32, 901, static_cast<DWORD>(big.size())), entry(16, 902, static_cast<DWORD>(small.size()))})
      group.insert(group.end(), e.begin(), e.end());
    auto e = entry(32, 911, static_cast<DWORD>(damaged.size()));
    damagedGroup.insert(damagedGroup.end(), e.begin(), e.end());
  }
  static const KernelResourceEntry entries[] = {
      {14, nullptr, 900, nullptr, 0, group.data(), static_cast<DWORD>(group.size())},
      {3, nullptr, 901, nullptr, 0, big.data(), static_cast<DWORD>(big.size())},
      {3, nullptr, 902, nullptr, 0, small.data(), static_cast<DWORD>(small.size())},
      {14, nullptr, 910, nullptr, 0, damagedGroup.data(), static_cast<DWORD>(damagedGroup.size())},
      {3, nullptr, 911, nullptr, 0, damaged.data(), static_cast<DWORD>(damaged.size())},
  };
  static const KernelResourceTable table = {entries, 5};
  ASSERT_TRUE(KernelRegisterResourceTable(&table));
  const HINSTANCE program = KernelProgramInstance();
  EXPECT_EQ(LoadIconA(program, MAKEINTRESOURCE(905)), nullptr) << "no such group";
  HICON icon = LoadIconA(program, MAKEINTRESOURCE(900));
  ASSERT_NE(icon, nullptr);
  for (int manager : {1, 0}) {
    SCOPED_TRACE(manager ? "with a window manager" : "without one");
    Desktop(manager);
    HWND main = Make("Main", kMainStyle, 40, 40, 300, 200);
    SendMessageA(main, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(main, WM_GETICON, ICON_BIG, 0)), icon);
    HWND dialog = Make("Dialog", kDialogStyle, 80, 80, 120, 60, main);
    for (HWND h : {main, dialog}) {
      user::Wnd* w = user::FromHandleQuiet(h);
      ASSERT_TRUE(w && w->host);
      unsigned pixel = 0;
      ASSERT_TRUE(HostTopWindowIconPixel(w->host, 32, 5, 5, &pixel));
      EXPECT_EQ(pixel, 0xFF806040u);
      ASSERT_TRUE(HostTopWindowIconPixel(w->host, 16, 5, 5, &pixel));
      EXPECT_EQ(pixel, 0xFF204080u);
      ASSERT_TRUE(HostTopWindowIconPixel(w->host, 16, 0, 0, &pixel));
      EXPECT_EQ(pixel >> 24, 0u) << "the transparent corner";
    }
    HWND other = Make("Other", kMainStyle, 60, 60, 200, 100);
    SendMessageA(other, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(program, MAKEINTRESOURCE(910))));
    unsigned pixel = 0;
    EXPECT_FALSE(HostTopWindowIconPixel(user::FromHandleQuiet(other)->host, 32, 5, 5, &pixel));
    for (HWND h : {dialog, main, other}) DestroyWindow(h);
    app.RunUntilIdle();
    HostWindowingSetTestMode(-1, false);
  }
  KernelUnregisterResourceTable(&table);
}

// What a paint changed is what goes to the desktop: a small drawing puts
// only its own rectangle on the screen again, not the whole window (a pixel
// changed elsewhere on the surface behind the layer's back stays unshown).
TEST_F(DesktopFrame, OnlyTheChangedRectangleIsShownAgain) {
  Desktop(1);
  HWND h = Make("Part", WS_POPUP, 100, 100, 200, 150);
  HostSurface* before = Shown(h);
  ASSERT_TRUE(before);
  const COLORREF old = HostSurfacePixel(before, 190, 140);
  HostSurfaceDestroy(before);
  RECT onSurface{};
  HostSurface* surface = UserGetWindowSurface(h, nullptr, &onSurface);
  ASSERT_TRUE(surface);
  const COLORREF poked = old == RGB(0, 0, 255) ? RGB(0, 255, 0) : RGB(0, 0, 255);
  HostSurfaceBits(surface)[(onSurface.top + 140) * HostSurfaceStride(surface) + onSurface.left + 190] =
      0xFF000000u | (GetRValue(poked) << 16) | (GetGValue(poked) << 8) | GetBValue(poked);

  struct Case {
    const char* what;
    bool throughPaint;  // an invalidated rectangle painted, or a GetDC drawing
  } cases[] = {{"GetDC drawing", false}, {"WM_PAINT of an invalidated rectangle", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT r{10 + 30 * n, 10, 30 + 30 * n, 30};
    const COLORREF ink = RGB(200, 30 + 100 * n, 40);
    ++n;
    if (c.throughPaint) {
      InvalidateRect(h, &r, FALSE);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      HBRUSH b = CreateSolidBrush(ink);
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(h, &ps);
    } else {
      HDC dc = GetDC(h);
      HBRUSH b = CreateSolidBrush(ink);
      FillRect(dc, &r, b);
      DeleteObject(b);
      ReleaseDC(h, dc);
    }
    UpdateWindow(h);  // hands what changed to the desktop
    app.RunUntilIdle();
    HostSurface* shown = Shown(h);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Count(shown, r.left, r.top, r.right, r.bottom, ink), 400) << "the drawing is not shown";
    EXPECT_EQ(HostSurfacePixel(shown, 190, 140), old) << "more than the changed rectangle was shown again";
    HostSurfaceDestroy(shown);
  }
}

}  // namespace
