// Pixels: child windows clipped against each other and their parent, by
// painting and by GetDC drawing alike; scrolling a window's contents; and the
// scroll bars' clicks and drags.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testing/AppFixture.h"
#include "platform/win32/user/simulate.h"
#include "recorder.h"

using kestrane_testing::AppFixture;
using test::Log;
using test::LogOf;

namespace {

class Paint : public ::testing::Test {
 protected:
  void SetUp() override { test::ForgetWindows(); }
  void TearDown() override { test::ForgetWindows(); }
  AppFixture app;
};

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0);

// Paints the whole client area in one colour on WM_PAINT.
test::Handler Solid(COLORREF color) {
  return [=](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_ERASEBKGND) return true;
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return true;
  };
}

void FillWithDC(HWND h, COLORREF color) {
  HDC dc = GetDC(h);
  RECT r{-500, -500, 500, 500};
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
  ReleaseDC(h, dc);
}

TEST_F(Paint, ChildWindowsAreClippedAgainstEachOtherAndTheirParent) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  // a lies above b (created first); both clip their siblings; b runs past the
  // parent's client area on the right and bottom.
  HWND a = test::MakeChild(top, "a", 1, 20, 20, 100, 80, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND b = test::MakeChild(top, "b", 2, 80, 60, 400, 400, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  test::SetHandler(top, Solid(kRed));
  test::SetHandler(a, Solid(kBlue));
  test::SetHandler(b, Solid(kGreen));
  InvalidateRect(top, nullptr, TRUE);
  InvalidateRect(a, nullptr, TRUE);
  InvalidateRect(b, nullptr, TRUE);
  app.RunUntilIdle();
  struct Probe {
    int x, y;  // top's client coordinates
    COLORREF want;
    const char* what;
  } probes[] = {
      {5, 5, kRed, "parent alone"},       {30, 30, kBlue, "a alone"},
      {100, 70, kBlue, "a over b"},       {150, 120, kGreen, "b alone"},
      {10, 150, kRed, "parent left of b"},
  };
  auto check = [&](const char* stage) {
    for (auto& p : probes) EXPECT_EQ(app.Pixel(top, p.x, p.y), p.want) << stage << ": " << p.what;
  };
  check("painted");
  // b's drawing outside paint is clipped the same way, and never reaches the
  // parent's frame.
  FillWithDC(b, kYellow);
  EXPECT_EQ(app.Pixel(top, 100, 70), kBlue);
  EXPECT_EQ(app.Pixel(top, 150, 120), kYellow);
  RECT wr;
  GetWindowRect(top, &wr);
  EXPECT_NE(app.Pixel(top, (wr.right - wr.left) - 2, (wr.bottom - wr.top) - 2, false), kYellow);
  // The parent's own drawing leaves its children alone (WS_CLIPCHILDREN).
  FillWithDC(top, kRed);
  EXPECT_EQ(app.Pixel(top, 30, 30), kBlue);
  EXPECT_EQ(app.Pixel(top, 150, 120), kYellow);
  // Painting everything again restores the first picture.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  check("redrawn");
  // Without WS_CLIPSIBLINGS on b, b's drawing lands over a.
  SetWindowLongA(b, GWL_STYLE, GetWindowLongA(b, GWL_STYLE) & ~WS_CLIPSIBLINGS);
  FillWithDC(b, kYellow);
  EXPECT_EQ(app.Pixel(top, 100, 70), kYellow);
}

TEST_F(Paint, AChildReachingPastItsParentsClientAreaLeavesTheParentsBorderDrawn) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  // mid has a border and clips its children; inner runs past mid's client
  // area on the right and bottom, over where mid's border lies.
  HWND mid = test::MakeChild(top, "mid", 1, 10, 10, 200, 120, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN);
  HWND inner = test::MakeChild(mid, "inner", 2, 0, 0, 260, 180, WS_CHILD | WS_VISIBLE);
  test::SetHandler(top, Solid(kRed));
  test::SetHandler(mid, Solid(kBlue));
  test::SetHandler(inner, Solid(kGreen));
  app.RunUntilIdle();
  // The old picture under mid's bottom and right border: yellow.
  FillWithDC(top, kYellow);
  SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) & ~WS_CLIPCHILDREN);
  FillWithDC(top, kYellow);
  RedrawWindow(mid, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // mid's window is (10,10)-(210,130) in top's client area: its border is the
  // outermost row and column.
  struct Probe {
    int x, y;
    const char* what;
  } probes[] = {{100, 129, "bottom border"}, {209, 60, "right border"}, {10, 60, "left border"}, {100, 10, "top border"}};
  for (auto& p : probes) EXPECT_EQ(app.Pixel(top, p.x, p.y), RGB(0, 0, 0)) << p.what;
  EXPECT_EQ(app.Pixel(top, 100, 60), kGreen) << "inner inside mid's client area";
}

TEST_F(Paint, AParentWithoutClipChildrenRepaintsChildrenItCovers) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200);
  HWND a = test::MakeChild(top, "a", 1, 20, 20, 100, 80);
  test::SetHandler(top, Solid(kRed));
  test::SetHandler(a, Solid(kBlue));
  app.RunUntilIdle();
  Log().clear();
  InvalidateRect(top, nullptr, TRUE);  // reaches the child too
  app.RunUntilIdle();
  auto log = Log();
  auto at = [&](const std::string& e) { return static_cast<size_t>(std::find(log.begin(), log.end(), e) - log.begin()); };
  ASSERT_LT(at("a:WM_PAINT"), log.size());
  EXPECT_LT(at("top:WM_PAINT"), at("a:WM_PAINT"));
  EXPECT_EQ(app.Pixel(top, 30, 30), kBlue);
  EXPECT_EQ(app.Pixel(top, 5, 5), kRed);
}

TEST_F(Paint, ScrollWindowMovesThePixelsAndInvalidatesWhatIsUncovered) {
  HWND top = test::MakeTop("top", 10, 10, 200, 160);
  HWND v = test::MakeChild(top, "v", 1, 0, 0, 100, 100);
  app.RunUntilIdle();
  test::SetHandler(v, [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_ERASEBKGND) return true;
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &ps.rcPaint, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return true;
  });
  HDC dc = GetDC(v);
  RECT topHalf{0, 0, 100, 50}, bottomHalf{0, 50, 100, 100};
  HBRUSH red = CreateSolidBrush(kRed), green = CreateSolidBrush(kGreen);
  FillRect(dc, &topHalf, red);
  FillRect(dc, &bottomHalf, green);
  DeleteObject(red);
  DeleteObject(green);
  ReleaseDC(v, dc);
  RECT update{};
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ScrollWindowEx(v, 0, -20, nullptr, nullptr, rgn, &update, SW_INVALIDATE);
  DeleteObject(rgn);
  EXPECT_EQ(update.top, 80);
  EXPECT_EQ(update.bottom, 100);
  RECT pending;
  EXPECT_TRUE(GetUpdateRect(v, &pending, FALSE));
  EXPECT_EQ(pending.top, 80);
  app.RunUntilIdle();
  EXPECT_EQ(app.Pixel(v, 10, 25), kRed);
  EXPECT_EQ(app.Pixel(v, 10, 35), kGreen);  // moved up from 55
  EXPECT_EQ(app.Pixel(v, 10, 90), kBlue);   // painted anew
}

TEST_F(Paint, ScrollBarClicksAndThumbDragsSendScrollCodes) {
  HWND top = test::MakeTop("top", 10, 10, 300, 250);
  HWND v = test::MakeChild(top, "v", 1, 10, 10, 200, 200, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 0, 0};
  SetScrollInfo(v, SB_VERT, &si, TRUE);
  std::vector<std::pair<int, int>> codes;
  test::SetHandler(v, [&](HWND h, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (msg != WM_VSCROLL) return false;
    codes.emplace_back(LOWORD(w), static_cast<short>(HIWORD(w)));
    if (LOWORD(w) == SB_THUMBPOSITION) SetScrollPos(h, SB_VERT, static_cast<short>(HIWORD(w)), TRUE);
    return true;
  });
  app.RunUntilIdle();
  RECT wr;
  GetWindowRect(v, &wr);
  int barX = wr.right - 8;
  auto click = [&](int y) {
    codes.clear();
    app.ClickScreen(POINT{barX, wr.top + y});
    return codes;
  };
  using Codes = std::vector<std::pair<int, int>>;
  EXPECT_EQ(click(8), (Codes{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(click(200 - 8), (Codes{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(click(150), (Codes{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  // Holding an arrow repeats it.
  codes.clear();
  UserInputMouse(barX, wr.top + 200 - 8, 1, true);
  app.At(400 + 50 * 3, [&] { UserInputMouse(barX, wr.top + 200 - 8, 1, false); });
  app.RunUntilIdle();
  EXPECT_GE(std::count(codes.begin(), codes.end(), std::make_pair(static_cast<int>(SB_LINEDOWN), 0)), 4);
  // Dragging the thumb from the top to the bottom of the track.
  codes.clear();
  int thumbY = wr.top + 16 + 4;
  app.DragScreen(POINT{barX, thumbY}, POINT{barX, thumbY + 300});
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front().first, SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], std::make_pair(static_cast<int>(SB_THUMBPOSITION), 80));
  EXPECT_EQ(codes.back().first, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(v, SB_VERT), 80);  // 99 - 20 + 1 is the last position with a page of 20
  // A range with nothing to scroll hides the bar and gives the client area back.
  RECT before, after;
  GetClientRect(v, &before);
  SetScrollRange(v, SB_VERT, 0, 0, TRUE);
  GetClientRect(v, &after);
  EXPECT_EQ(after.right, before.right + 16);
  EXPECT_FALSE(GetWindowLongA(v, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(Paint, LockWindowUpdateHoldsDrawingBackUntilUnlocked) {
  HWND top = test::MakeTop("top", 10, 10, 200, 160);
  HWND v = test::MakeChild(top, "v", 1, 0, 0, 100, 100);
  test::SetHandler(v, Solid(kBlue));
  app.RunUntilIdle();
  ASSERT_TRUE(LockWindowUpdate(v));
  FillWithDC(v, kRed);  // lands nowhere while locked
  EXPECT_EQ(app.Pixel(v, 5, 5), kBlue);
  Log().clear();
  InvalidateRect(v, nullptr, TRUE);
  app.RunUntilIdle();
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "v:WM_PAINT"), 0);
  LockWindowUpdate(nullptr);
  app.RunUntilIdle();
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "v:WM_PAINT"), 1);
}

}  // namespace

namespace {

TEST_F(Paint, AParentDcClassDrawsOnItsParentOutsidePaintButPaintsOnlyWhatIsInvalid) {
  WNDCLASSA wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ParentDcProbe";
  RegisterClassA(&wc);
  HWND top = test::MakeTop("top", 10, 10, 200, 160);
  HWND v = CreateWindowA("ParentDcProbe", "", WS_CHILD | WS_VISIBLE, 50, 50, 40, 40, top, nullptr, nullptr, nullptr);
  app.RunUntilIdle();
  FillWithDC(v, kGreen);
  EXPECT_EQ(app.Pixel(top, 20, 20), kGreen);  // outside the child, inside the parent
  RECT wr;
  GetWindowRect(top, &wr);
  EXPECT_NE(app.Pixel(top, 1, 1, false), kGreen);  // never on the parent's frame
  InvalidateRect(v, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(v, &ps);
  RECT big{-50, -50, 100, 100};
  HBRUSH b = CreateSolidBrush(kBlue);
  FillRect(dc, &big, b);
  DeleteObject(b);
  EndPaint(v, &ps);
  EXPECT_EQ(app.Pixel(v, 5, 5), kBlue);
  EXPECT_EQ(app.Pixel(top, 20, 20), kGreen);
}

// A parent-DC control inside a frame that another frame covers (two stacked
// document windows): its drawing stays under the covering frame, whichever
// way it gets its DC.
TEST_F(Paint, AParentDcControlDoesNotDrawThroughAFrameStackedAboveItsOwn) {
  WNDCLASSA wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ParentDcCovered";
  RegisterClassA(&wc);
  HWND top = test::MakeTop("top", 10, 10, 220, 180, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  const DWORD frameStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  HWND lower = test::MakeChild(top, "lower", 1, 10, 10, 150, 120, frameStyle);
  HWND v = CreateWindowA("ParentDcCovered", "", WS_CHILD | WS_VISIBLE, 5, 5, 140, 110, lower, nullptr, nullptr,
                         nullptr);
  HWND upper = test::MakeChild(top, "upper", 2, 10, 10, 150, 120, frameStyle);
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  test::SetHandler(upper, Solid(kRed));
  app.RunUntilIdle();
  ASSERT_EQ(app.Pixel(top, 50, 50), kRed);
  FillWithDC(v, kGreen);
  EXPECT_EQ(app.Pixel(top, 50, 50), kRed) << "GetDC";
  InvalidateRect(v, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(v, &ps);
  RECT all{0, 0, 140, 110};
  HBRUSH b = CreateSolidBrush(kBlue);
  FillRect(dc, &all, b);
  DeleteObject(b);
  EndPaint(v, &ps);
  EXPECT_EQ(app.Pixel(top, 50, 50), kRed) << "BeginPaint";
}

}  // namespace

namespace {

TEST_F(Paint, HidingOrMovingAChildRepaintsWhatItUncovers) {
  HWND top = test::MakeTop("top", 10, 10, 220, 180, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND a = test::MakeChild(top, "a", 1, 20, 20, 60, 60);
  test::SetHandler(top, Solid(kRed));
  test::SetHandler(a, Solid(kBlue));
  app.RunUntilIdle();
  ASSERT_EQ(app.Pixel(top, 30, 30), kBlue);
  MoveWindow(a, 100, 20, 60, 60, TRUE);
  app.RunUntilIdle();
  EXPECT_EQ(app.Pixel(top, 30, 30), kRed);
  EXPECT_EQ(app.Pixel(top, 110, 30), kBlue);
  ShowWindow(a, SW_HIDE);
  app.RunUntilIdle();
  EXPECT_EQ(app.Pixel(top, 110, 30), kRed);
  ShowWindow(a, SW_SHOW);
  app.RunUntilIdle();
  EXPECT_EQ(app.Pixel(top, 110, 30), kBlue);
}

// A window sent to the bottom without redrawing (SWP_NOREDRAW) leaves its
// own pixels alone, but the siblings it covered and now lies below are
// drawn again where it covered them; siblings it never covered, and a
// window raised without redrawing, are not.
TEST_F(Paint, ZOrderChangeWithoutRedrawStillPaintsTheSiblingsItUncovers) {
  HWND top = test::MakeTop("top", 10, 10, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
  // a above b above c; a overlaps b only.
  HWND a = test::MakeChild(top, "a", 1, 20, 20, 100, 80, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND b = test::MakeChild(top, "b", 2, 80, 60, 120, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND c = test::MakeChild(top, "c", 3, 220, 10, 60, 60, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  test::SetHandler(top, Solid(kRed));
  test::SetHandler(a, Solid(kBlue));
  test::SetHandler(b, Solid(kGreen));
  test::SetHandler(c, Solid(kYellow));
  app.RunUntilIdle();
  ASSERT_EQ(app.Pixel(top, 100, 70), kBlue) << "a over b";
  Log().clear();
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
  app.RunUntilIdle();
  EXPECT_EQ(app.Pixel(top, 100, 70), kGreen) << "b is now over a";
  EXPECT_EQ(app.Pixel(top, 30, 30), kBlue) << "a alone";
  auto paints = [&](HWND h) { return std::count(Log().begin(), Log().end(), test::NameOf(h) + ":WM_PAINT"); };
  EXPECT_EQ(paints(b), 1);
  EXPECT_EQ(paints(a), 0) << "the window itself is not redrawn";
  EXPECT_EQ(paints(c), 0) << "a never covered c";
  EXPECT_EQ(paints(top), 0) << "nor its parent";
  // Raising it again without redrawing leaves every pixel as it was (the
  // program asked not to be redrawn and draws when it wants).
  Log().clear();
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE);
  app.RunUntilIdle();
  EXPECT_EQ(paints(b), 0);
  EXPECT_EQ(app.Pixel(top, 100, 70), kGreen);
}

TEST_F(Paint, RedrawWindowErasesNowOrPaintsNowAsAsked) {
  HWND top = test::MakeTop("top", 10, 10, 200, 150);
  app.RunUntilIdle();
  Log().clear();
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
  EXPECT_EQ(LogOf("top"), (std::vector<std::string>{"top:WM_ERASEBKGND"}));  // erased, not yet painted
  RECT r;
  EXPECT_TRUE(GetUpdateRect(top, &r, FALSE));
  Log().clear();
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW);
  EXPECT_EQ(LogOf("top"), (std::vector<std::string>{"top:WM_PAINT"}));  // the erase is not repeated
  EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  RECT part{10, 10, 30, 20};
  InvalidateRect(top, &part, FALSE);
  EXPECT_EQ(GetUpdateRgn(top, rgn, FALSE), SIMPLEREGION);
  RECT box;
  GetRgnBox(rgn, &box);
  EXPECT_TRUE(EqualRect(&box, &part));
  DeleteObject(rgn);
}

TEST_F(Paint, ScrollInfoKeepsThePositionInsideTheRangeLessThePage) {
  HWND top = test::MakeTop("top", 10, 10, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL);
  struct Case {
    int min, max;
    UINT page;
    int pos;
    int wantPos;
    UINT wantPage;
  } cases[] = {
      {0, 100, 0, 50, 50, 0},    {0, 100, 0, 150, 100, 0}, {0, 100, 10, 100, 91, 10},
      {0, 100, 10, -5, 0, 10},   {10, 20, 50, 15, 10, 11}, {-50, 50, 1, 50, 50, 1},
  };
  for (auto& c : cases) {
    SCROLLINFO si{sizeof si, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
    SetScrollInfo(top, SB_VERT, &si, FALSE);
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(top, SB_VERT, &got));
    EXPECT_EQ(got.nPos, c.wantPos) << c.min << ".." << c.max << " page " << c.page << " pos " << c.pos;
    EXPECT_EQ(got.nPage, c.wantPage);
    EXPECT_EQ(GetScrollPos(top, SB_VERT), c.wantPos);
  }
  int lo = 1, hi = 1;
  SetScrollRange(top, SB_VERT, 5, 500, FALSE);
  GetScrollRange(top, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 500);
  EXPECT_EQ(SetScrollPos(top, SB_VERT, 300, FALSE), 50);  // answers the old position (clamped into 5..500 earlier)
}

}  // namespace
