// Top-level windows on a desktop with and without a window manager. With a
// manager, the desktop window shows the client area (menu bar included) and
// the manager draws caption and border around it. Without one nobody would:
// the desktop window then shows the layer's whole window, caption and frame
// drawn by the layer, in the active or inactive colours, and clicks there
// move the window or close it. The client area keeps the size the program
// asked for either way. The desktop windows here are offscreen ones, as the
// desktop would compose them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/Surface.h"
#include "platform/host/windowing/HostWindowing.h"
#include "platform/testing/AppFixture.h"
#include "platform/win32/user/internal.h"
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

}  // namespace
