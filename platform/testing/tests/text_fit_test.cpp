// The text-fit measure (TextFit.h) on small screens of static texts: text
// that fits is not reported; text cut by its control's edge, text cut by a
// captionless window standing over it and text drawn over other text are;
// text under another frame (a window with a caption) is the user's
// stacking, not a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/testing/TextFit.h"
#include "platform/win32/controls/controls.h"

using kestrane_testing::AppFixture;

namespace {

// A window that draws two words over each other when its text is
// "overlapping".
LRESULT CALLBACK ProbeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    char title[32] = "";
    GetWindowTextA(h, title, sizeof title);
    if (std::string(title) == "overlapping") {
      SetBkMode(dc, TRANSPARENT);
      TextOutA(dc, 10, 10, "first", 5);
      TextOutA(dc, 14, 12, "second", 6);
    }
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

HWND TopWindow(const char* title, DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TextFitProbe";
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateWindowA("TextFitProbe", title, style | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

HWND Static(HWND parent, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowA("Static", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

bool Mentions(const std::vector<std::string>& faults, const std::string& what) {
  for (const std::string& f : faults)
    if (f.find(what) != std::string::npos) return true;
  return false;
}

TEST(TextFit, CutAndOverlappingTextIsFoundAndFittingOrStackedTextIsNot) {
  AppFixture app;
  InitStandardControls();
  HWND main = TopWindow("screen", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
  // Fits.
  Static(main, "Fits well", SS_LEFT, 10, 10, 150, 20, 101);
  // Three lines wanted in one line's height: cut at its bottom.
  Static(main, "one two three four five six seven eight nine", SS_LEFT, 10, 40, 90, 14, 102);
  // One line wider than its control: cut at its right edge.
  Static(main, "a line much wider than its box", SS_LEFTNOWORDWRAP, 10, 70, 60, 20, 103);
  // A control standing over part of another's text (the one made first
  // stands above), and a window drawing two texts in one place.
  Static(main, "over", SS_LEFT, 200, 10, 30, 20, 104);
  Static(main, "partly under", SS_LEFT, 210, 12, 100, 20, 105);
  TopWindow("overlapping", WS_CHILD, 200, 40, 150, 40, main);
  // Text under a window with a caption (another frame) and under one
  // without (a box that stands over the screen's layout).
  Static(main, "under a frame", SS_LEFT, 200, 100, 150, 20, 106);
  Static(main, "under a box", SS_LEFT, 200, 200, 150, 20, 107);
  app.RunUntilIdle();
  RECT client{};
  GetClientRect(main, &client);
  POINT at{0, 0};
  ClientToScreen(main, &at);
  HWND frame = TopWindow("frame", WS_POPUP | WS_CAPTION, at.x + 250, at.y + 90, 120, 60);
  HWND box = TopWindow("box", WS_POPUP | WS_BORDER, at.x + 250, at.y + 190, 120, 40);
  app.RunUntilIdle();

  const std::vector<std::string> faults = kestrane_testing::TextThatDoesNotFit();
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_FALSE(Mentions(faults, "Fits well")) << all;
  EXPECT_TRUE(Mentions(faults, "Static 102")) << all;
  EXPECT_TRUE(Mentions(faults, "Static 103")) << all;
  EXPECT_FALSE(Mentions(faults, "Static 104")) << all;
  EXPECT_TRUE(Mentions(faults, "Static 105")) << all;
  EXPECT_TRUE(Mentions(faults, "\"second\" overlaps \"first\"")) << all;
  EXPECT_FALSE(Mentions(faults, "Static 106")) << all;
  EXPECT_TRUE(Mentions(faults, "Static 107")) << all;
  DestroyWindow(box);
  DestroyWindow(frame);
  DestroyWindow(main);
}

}  // namespace
