// Statics, scroll bar controls and the colours a parent chooses through
// WM_CTLCOLORxxx.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/testing/AppFixture.h"
#include "platform/win32/windows.h"
#include "platform/win32/controls/tests/harness.h"

namespace {

// Checks what controls tell their parent: which colour message they send before painting, which
// scroll codes a bar reports and which clicks a static passes on. A parent window procedure
// records these messages in file-level vectors, and the fixture creates that parent and adds child
// controls to it. The vectors outlive a single test, so a test clears the one it is about to read
// just before the step it measures. The parent answers colour requests with a green brush, which
// makes its effect visible in pixels.
struct Scroll {
  UINT msg;
  int code;
  HWND from;
};
std::vector<Scroll> g_scrolls;
std::vector<UINT> g_colourAsks;
std::vector<int> g_commands;  // notification codes
// Owned by the fixture: made in SetUp before the parent window exists and deleted in TearDown
// after it is gone.
HBRUSH g_green = nullptr;

// Colour requests are answered here and do not reach DefWindowProcA, since the returned brush is
// the answer. Commands and scroll messages are only noted and then take the default path.
LRESULT CALLBACK ColourParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The WM_CTLCOLORxxx messages have consecutive numbers, so one range test covers them from
  // message box to static.
  if (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) {
    g_colourAsks.push_back(m);
    SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
    return reinterpret_cast<LRESULT>(g_green);
  }
  if (m == WM_COMMAND) g_commands.push_back(HIWORD(w));
  if (m == WM_HSCROLL || m == WM_VSCROLL) g_scrolls.push_back(Scroll{m, LOWORD(w), reinterpret_cast<HWND>(l)});
  return DefWindowProcA(h, m, w, l);
}

class Colours : public ::testing::Test {
 protected:
  void SetUp() override {
    InitStandardControls();
    g_green = CreateSolidBrush(RGB(0, 160, 0));
    WNDCLASSA wc{};
    wc.lpfnWndProc = ColourParent;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ColourParent";
    RegisterClassA(&wc);
    parent = CreateWindowA("ColourParent", "Colours", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    app.RunUntilIdle();
  }
  void TearDown() override {
    // The window goes first and the queue is drained, so nothing can still paint with the brush
    // when it is deleted.
    DestroyWindow(parent);
    app.RunUntilIdle();
    DeleteObject(g_green);
  }
  // Runs the loop before returning, so the new control has already painted and its colour requests
  // are recorded when the caller looks.
  HWND Add(const char* cls, const char* text, DWORD style, int id, int x, int y, int cx, int cy) {
    HWND h = CreateWindowA(cls, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    app.RunUntilIdle();
    return h;
  }
  kestrane_testing::AppFixture app;
  HWND parent = nullptr;
};

TEST_F(Colours, EachControlAsksItsParentAndPaintsWithTheBrushItGets) {
  struct Case {
    const char* cls;
    DWORD style;
    UINT asks;
  } cases[] = {
      {"Edit", ES_AUTOHSCROLL, WM_CTLCOLOREDIT},
      {"Edit", ES_AUTOHSCROLL | ES_READONLY, WM_CTLCOLORSTATIC},  // read-only asks as a static
      {"Static", SS_LEFT, WM_CTLCOLORSTATIC},
      {"ListBox", LBS_NOINTEGRALHEIGHT, WM_CTLCOLORLISTBOX},
      {"Button", BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},
      {"Button", BS_PUSHBUTTON, WM_CTLCOLORBTN},
  };
  int id = 1;
  for (const Case& c : cases) {
    g_colourAsks.clear();
    HWND h = Add(c.cls, "", c.style, id++, 10, 10, 120, 40);
    // Searches the record instead of comparing it whole, because a control may ask more than once
    // while it is created and painted.
    EXPECT_NE(std::find(g_colourAsks.begin(), g_colourAsks.end(), c.asks), g_colourAsks.end()) << c.cls;
    // Push buttons are checked only for asking. The others must also show the green, sampled 3
    // pixels in from the bottom right corner, where the empty text and the check box's square
    // leave background.
    if (c.asks != WM_CTLCOLORBTN) {
      RECT rc;
      GetClientRect(h, &rc);
      EXPECT_EQ(app.Pixel(h, rc.right - 3, rc.bottom - 3), RGB(0, 160, 0)) << c.cls << " " << c.style;
    }
    DestroyWindow(h);
  }
  // A disabled edit asks as a static too.
  g_colourAsks.clear();
  HWND off = Add("Edit", "x", ES_AUTOHSCROLL | WS_DISABLED, 50, 10, 10, 120, 24);
  EXPECT_NE(std::find(g_colourAsks.begin(), g_colourAsks.end(), WM_CTLCOLORSTATIC), g_colourAsks.end());
  EXPECT_EQ(std::find(g_colourAsks.begin(), g_colourAsks.end(), WM_CTLCOLOREDIT), g_colourAsks.end());
  DestroyWindow(off);
}

TEST_F(Colours, ScrollBarControlTellsItsParentWithItsOwnHandle) {
  HWND bar = Add("ScrollBar", "", SBS_HORZ, 60, 10, 100, 200, 16);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
  // SetScrollInfo returns the resulting position, and 50 lies within 0 to 91, so it comes back
  // unchanged.
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 50);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
  EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 50);
  g_scrolls.clear();
  app.Click(bar, POINT{195, 8});   // right arrow
  app.Click(bar, POINT{5, 8});     // left arrow
  // Position 50 of 91 puts the thumb near the middle of the 200 pixel bar, so x = 30 is past the
  // left arrow but still before the thumb.
  app.Click(bar, POINT{30, 8});    // the track left of the thumb
  std::vector<int> codes;
  for (const Scroll& s : g_scrolls) {
    EXPECT_EQ(s.msg, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(s.from, bar);
    codes.push_back(s.code);
  }
  // Each click gives two codes: the action on the press, then SB_ENDSCROLL on the release.
  EXPECT_EQ(codes, (std::vector<int>{SB_LINERIGHT, SB_ENDSCROLL, SB_LINELEFT, SB_ENDSCROLL, SB_PAGELEFT, SB_ENDSCROLL}));
  // Held on an arrow, it repeats on the clock.
  g_scrolls.clear();
  app.MouseDown(bar, POINT{195, 8});
  // 610 ms on the test clock: a first wait of 400, four repeats 50 apart and 10 to spare. Together
  // with the line sent on the press, that allows for the five or more expected below.
  app.Advance(400 + 50 * 4 + 10);
  app.MouseUp(bar, POINT{195, 8});
  int lines = 0;
  for (const Scroll& s : g_scrolls) lines += s.code == SB_LINERIGHT;
  EXPECT_GE(lines, 5);
  // The position is the program's to set; the bar only reports.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
  // The range is 0 to 100 with a page of 10, so a request for 500 ends at 100 - 10 + 1 = 91.
  SetScrollPos(bar, SB_CTL, 500, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);  // clamped to max - page + 1
}

TEST_F(Colours, StaticWithNotifyReportsClicksAndOneWithoutLetsThemThrough) {
  g_scrolls.clear();
  HWND quiet = Add("Static", "Quiet", SS_LEFT, 70, 10, 10, 100, 20);
  HWND loud = Add("Static", "Loud", SS_LEFT | SS_NOTIFY, 71, 10, 40, 100, 20);
  // HTTRANSPARENT makes the system look for the window underneath, which is why a click on this
  // static never becomes a command from it.
  EXPECT_EQ(SendMessageA(quiet, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  EXPECT_EQ(SendMessageA(loud, WM_NCHITTEST, 0, 0), HTCLIENT);
  g_commands.clear();
  app.Click(loud, POINT{5, 5});
  app.Advance(1000);  // apart, so the next press is not a double click
  app.DoubleClick(loud, POINT{5, 5});
  app.Advance(1000);
  app.Click(quiet, POINT{5, 5});
  // The single click gives the first STN_CLICKED. The double click gives another for its first
  // press and STN_DBLCLK for its second, and the click on the quiet static adds nothing.
  EXPECT_EQ(g_commands, (std::vector<int>{STN_CLICKED, STN_CLICKED, STN_DBLCLK}));
  HBITMAP bmp = CreateBitmap(8, 8, 1, 32, nullptr);
  HWND pic = Add("Static", "", SS_BITMAP, 72, 10, 70, 20, 20);
  // STM_SETIMAGE returns the image it replaces, so 0 shows that there was none before.
  EXPECT_EQ(SendMessageA(pic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)), 0);
  EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageA(pic, STM_GETIMAGE, IMAGE_BITMAP, 0)), bmp);
  // Asking for another image type than the one stored gives 0, not the bitmap's handle.
  EXPECT_EQ(SendMessageA(pic, STM_GETIMAGE, IMAGE_ICON, 0), 0);
  // The static still refers to the bitmap, so it is destroyed before the test deletes the bitmap
  // it created.
  DestroyWindow(pic);
  DeleteObject(bmp);
}

}  // namespace
