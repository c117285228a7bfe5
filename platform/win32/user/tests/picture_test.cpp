// A picture for people to look at: a top-level window with its caption, a
// child with both scroll bars, text in two fonts and the blinking caret in
// both of its phases, saved as PNG files under the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/AppFixture.h"
#include "recorder.h"

using kestrane_testing::AppFixture;

namespace {

TEST(Picture, WindowWithCaptionScrollBarsTwoFontsAndBlinkingCaret) {
  test::ForgetWindows();
  AppFixture app;
  HWND top = test::MakeTop("top", 40, 30, 360, 260);
  SetWindowTextA(top, "Kestrane \xE9" "criture");
  HWND view = test::MakeChild(top, "view", 1, 10, 10, 320, 180,
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL);
  SetScrollRange(view, SB_VERT, 0, 100, FALSE);
  SetScrollRange(view, SB_HORZ, 0, 50, FALSE);
  SetScrollPos(view, SB_VERT, 30, TRUE);
  HFONT serif = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  HFONT mono = CreateFontA(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
  test::SetHandler(view, [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HGDIOBJ old = SelectObject(dc, serif);
    TextOutA(dc, 8, 8, "Write about a moment.", 21);
    SelectObject(dc, mono);
    TextOutA(dc, 8, 44, "Draft 1: caret here", 19);
    SelectObject(dc, old);
    EndPaint(h, &ps);
    return true;
  });
  app.RunUntilIdle();
  SetFocus(view);
  ASSERT_TRUE(CreateCaret(view, nullptr, 2, 16));
  SetCaretPos(160, 44);
  ShowCaret(view);
  app.RunUntilIdle();

  COLORREF on = app.Pixel(view, 160, 50);
  std::string first = app.SavePicture(top, "pictures/window_caret_on.png");
  app.Advance(GetCaretBlinkTime());
  COLORREF off = app.Pixel(view, 160, 50);
  std::string second = app.SavePicture(top, "pictures/window_caret_off.png");
  app.Advance(GetCaretBlinkTime());
  EXPECT_EQ(app.Pixel(view, 160, 50), on);  // inverting twice restores the pixels

  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_NE(on, off);
  EXPECT_EQ(off, GetSysColor(COLOR_WINDOW));
  // The caption is drawn in the active caption colour; the scroll bars' arrows in the face colour.
  EXPECT_EQ(app.Pixel(top, 200, 6, false), GetSysColor(COLOR_ACTIVECAPTION));
  RECT vr, tr;
  GetWindowRect(view, &vr);
  GetWindowRect(top, &tr);
  // The sizing frame: raised edges outside, the border colour inside.
  int w = tr.right - tr.left, h = tr.bottom - tr.top;
  EXPECT_EQ(app.Pixel(top, w - 1, h / 2, false), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(app.Pixel(top, w / 2, h - 2, false), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(app.Pixel(top, 1, h / 2, false), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(app.Pixel(top, 3, h / 2, false), GetSysColor(COLOR_ACTIVEBORDER));
  EXPECT_EQ(app.Pixel(top, vr.right - tr.left - 4, vr.top - tr.top + 4, false), GetSysColor(COLOR_3DFACE));
  // Some text was drawn in the window colour's contrast.
  int dark = 0;
  for (int x = 8; x < 200; ++x)
    for (int y = 8; y < 30; ++y)
      if (app.Pixel(view, x, y) == RGB(0, 0, 0)) ++dark;
  EXPECT_GT(dark, 50);
  DestroyCaret();
  DeleteObject(serif);
  DeleteObject(mono);
}

}  // namespace
