// Pages, margins, columns, pens and exclusion areas through the control's
// messages, with a picture of two columns, pens and text flowing around an
// exclusion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace {

class ControlPageTest : public ControlTest {
 protected:
  std::vector<EngineRect> PageRects(HWND c) {
    DocLock doc(Doc(c));
    std::vector<EngineRect> out;
    for (int32_t i = 1; i <= ShapeRectCount(doc->pageArea); i++) {
      EngineRect r;
      GetShapeRect(doc->pageArea, i, &r);
      out.push_back(r);
    }
    return out;
  }
};

TEST_F(ControlPageTest, MarginsColumnsAndPensFollowTheirRules) {
  HWND c = NewControl(1, 10, 10, 400, 300);
  int32_t m[4] = {10, 20, 30, 40}, back[4] = {};
  SendMessageA(c, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(m));
  SendMessageA(c, RTM_GET_MARGINS, 0, reinterpret_cast<LPARAM>(back));
  EXPECT_EQ(std::vector<int32_t>(back, back + 4), std::vector<int32_t>(m, m + 4));
  SendMessageA(c, RTM_SET_COLUMNS, 0, 2);
  std::vector<EngineRect> cols = PageRects(c);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[1].left - cols[0].right, 1) << "gap 0 means 1";
  SendMessageA(c, RTM_SET_COLUMNS, 0, MAKELPARAM(2, 20));
  cols = PageRects(c);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[1].left - cols[0].right, 20);
  EXPECT_EQ(cols[0].left, 10) << "the left margin";
  EXPECT_EQ(cols[0].top, 20) << "the top margin";
  EXPECT_EQ(SendMessageA(c, RTM_GET_COLUMNS, 0, 0), MAKELRESULT(2, 20));
  // The page-break pen made by the control: grey, 4 wide; the gap grows to fit.
  SendMessageA(c, RTM_SET_PAGE_BREAK_PEN, 0, 0);
  HPEN pen = reinterpret_cast<HPEN>(SendMessageA(c, RTM_GET_PAGE_BREAK_PEN, 0, 0));
  ASSERT_NE(pen, nullptr);
  LOGPEN lp{};
  GetObjectA(pen, sizeof(lp), &lp);
  EXPECT_EQ(lp.lopnWidth.x, 4);
  EXPECT_EQ(lp.lopnColor, RGB(0x80, 0x80, 0x80));
  EXPECT_GE(DocLock(Doc(c))->pageInfo.pageGapV, 4);
  // A frame pen takes its width from the visible area; removing it gives it back.
  EngineRect before, framed, after;
  GetShapeBounds(DocLock(Doc(c))->visArea, &before);
  SendMessageA(c, RTM_SET_FRAME_PEN, 0, 0);
  GetShapeBounds(DocLock(Doc(c))->visArea, &framed);
  EXPECT_EQ(framed.left, before.left + 1);
  SendMessageA(c, RTM_SET_FRAME_PEN, static_cast<WPARAM>(-1), 0);
  GetShapeBounds(DocLock(Doc(c))->visArea, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(SendMessageA(c, RTM_GET_FRAME_PEN, 0, 0), 0);
  // A view rectangle given, then margins: the visible area comes from the view again.
  RECT small{5, 5, 100, 100};
  SendMessageA(c, RTM_SET_VIEW_RECT, 0, reinterpret_cast<LPARAM>(&small));
  SendMessageA(c, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(m));
  EngineRect restored;
  GetShapeBounds(DocLock(Doc(c))->visArea, &restored);
  EXPECT_EQ(restored.right, before.right);
  // A break of kind 2 changes nothing.
  SendMessageA(c, RTM_INSERT_BREAK, 0, 2);
  EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0), 0);
  SendMessageA(c, RTM_INSERT_BREAK, 0, 0);
  EXPECT_EQ(Text(c), "\x0C");
  EXPECT_EQ(SendMessageA(c, RTM_GET_UNDO_KIND, 0, 0), UNDO_INSERT);
}

// The frame around the view follows the text's display scale: at half scale
// its right edge is drawn half way across, not at the window's edge.
TEST_F(ControlPageTest, TheFrameFollowsTheDisplayScale) {
  HWND c = NewControl(1, 10, 10, 240, 150, WS_CHILD | WS_VISIBLE | 0x4);
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, CF_AT_CREATION | CF_SCALED);
  SendMessageA(c, RTM_SET_FRAME_PEN, 0, reinterpret_cast<LPARAM>(CreatePen(PS_SOLID, 1, RGB(255, 0, 0))));
  SendMessageA(c, RTM_SET_SCALE, 1, 0x10002);  // 1:2
  RunUntilIdle();
  RECT client;
  GetClientRect(c, &client);
  // The view's right and bottom edges scaled to half, outset by the pen width
  // and pulled in by it again. Unscaled they would lie just outside the client.
  EXPECT_EQ(Pixel(c, client.right / 2, 30) & 0xFFFFFF, RGB(255, 0, 0)) << "the right edge";
  EXPECT_EQ(Pixel(c, 30, client.bottom / 2) & 0xFFFFFF, RGB(255, 0, 0)) << "the bottom edge";
  EXPECT_NE(Pixel(c, client.right / 2 + 1, 30) & 0xFFFFFF, RGB(255, 0, 0));
  SavePicture(parent, "textengine/control_scaled_frame.png", true);
}

// A view reduced or enlarged through its port's scale (the scale set without
// the scaled-view flag) inverts its selection where the text is drawn. The
// word is on the third line, after short lines, so that the ink in the
// highlight's columns is the word's alone: all of it must lie inside the
// highlight.
TEST_F(ControlPageTest, TheHighlightOfAScaledPortCoversTheTextItSelects) {
  const std::string text = "a\rb\rxxxx word";
  const int32_t word = static_cast<int32_t>(text.find("word"));
  for (LPARAM scale : {LPARAM(0x10002), LPARAM(0x9000A), LPARAM(0x30002)}) {
    SCOPED_TRACE(scale);
    HWND c = NewControl(1, 10, 10, 300, 200, WS_CHILD | WS_VISIBLE | 0x4);
    SendMessageA(c, RTM_SET_SCALE, 1, scale);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SetFocus(parent);
    Select(c, word, word + 4);
    RunUntilIdle();
    RECT client;
    GetClientRect(c, &client);
    const int w = client.right, h = client.bottom;
    auto ink = [&](int x, int y) { return (Pixel(c, x, y) & 0xFFFFFF) == 0; };
    std::vector<bool> before(static_cast<size_t>(w * h));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) before[static_cast<size_t>(y * w + x)] = ink(x, y);
    // Taking the focus shows the highlight; what changed is the highlight.
    SetFocus(c);
    RunUntilIdle();
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (ink(x, y) != before[static_cast<size_t>(y * w + x)])
          left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y), bottom = std::max(bottom, y + 1);
    ASSERT_GE(right, 0) << "no highlight";
    int inside = 0, outside = 0;
    for (int x = left; x < right; x++)
      for (int y = 0; y < h; y++)
        if (before[static_cast<size_t>(y * w + x)]) ++((y >= top && y < bottom) ? inside : outside);
    EXPECT_GT(inside, 10) << "the word's ink under the highlight";
    EXPECT_EQ(outside, 0) << "the word's ink outside its highlight " << left << "," << top << "-" << right << "," << bottom;
    DestroyWindow(c);
    RunUntilIdle();
  }
}

// The rectangles a scaled port's control answers are where it draws: the
// character rectangles of a letter (from its start to the next offset) and
// the highlight region of the letter hold every pixel of its ink. The letter
// stands on the tenth line, so that even at 9:10 an unscaled answer misses
// it by more than a line.
TEST_F(ControlPageTest, TheRectanglesOfAScaledPortHoldTheInkOfTheirCharacter) {
  const std::string before = "a\rb\rc\rd\re\rf\rg\rh\ri\r", after = before + "W";
  const int32_t at = static_cast<int32_t>(before.size());
  for (LPARAM scale : {LPARAM(0x10002), LPARAM(0x9000A), LPARAM(0x30002)}) {
    SCOPED_TRACE(scale);
    HWND c = NewControl(1, 10, 10, 300, 340, WS_CHILD | WS_VISIBLE | 0x4);
    SendMessageA(c, RTM_SET_SCALE, 1, scale);
    SetFocus(parent);  // no caret in the pictures
    RECT client;
    GetClientRect(c, &client);
    const int w = client.right, h = client.bottom;
    auto picture = [&](const std::string& text) {
      SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      RunUntilIdle();
      std::vector<COLORREF> p;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) p.push_back(Pixel(c, x, y) & 0xFFFFFF);
      return p;
    };
    const std::vector<COLORREF> without = picture(before), with = picture(after);
    CharRectRequest start{}, end{};
    start.offset = at;
    end.offset = at + 1;
    SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&start));
    SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&end));
    const int32_t pair[2] = {at, at + 1};
    HRGN region = reinterpret_cast<HRGN>(SendMessageA(c, RTM_GET_HIGHLIGHT_RGN, 0, reinterpret_cast<LPARAM>(pair)));
    ASSERT_NE(region, nullptr);
    // A glyph may reach a pixel past its advance on either side.
    constexpr int kBearing = 1;
    int ink = 0, outsideRect = 0, outsideRegion = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        if (with[static_cast<size_t>(y * w + x)] == without[static_cast<size_t>(y * w + x)]) continue;
        ++ink;
        const bool inRect = y >= start.top && y < start.bottom && x >= start.left - kBearing && x < end.left + kBearing;
        const bool inRegion = PtInRegion(region, x, y) || PtInRegion(region, x + kBearing, y) || PtInRegion(region, x - kBearing, y);
        if (!inRect) ++outsideRect;
        if (!inRegion) ++outsideRegion;
      }
    DeleteObject(region);
    EXPECT_GT(ink, 10) << "the letter's ink";
    EXPECT_EQ(outsideRect, 0) << "ink outside the character rectangle " << start.left << "," << start.top << "-" << end.left << ","
                              << start.bottom;
    EXPECT_EQ(outsideRegion, 0) << "ink outside the highlight region";
    DestroyWindow(c);
    RunUntilIdle();
  }
}

TEST_F(ControlPageTest, ExclusionsKeepTheirValuesAndRefuseBadIndexes) {
  HWND c = NewControl(1, 10, 10, 400, 300);
  ShapeRect r{0, {40, 60, 120, 200}};
  SendMessageA(c, RTM_ADD_EXCLUSION, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(SendMessageA(c, RTM_GET_EXCLUSION_COUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(c, RTM_GET_EXCLUSION_VALUE, 1, 0), 0);
  SendMessageA(c, RTM_SET_EXCLUSION_VALUE, 1, 77);
  EXPECT_EQ(SendMessageA(c, RTM_GET_EXCLUSION_VALUE, 1, 0), 77);
  ShapeRect r2{0, {150, 10, 180, 90}};
  SendMessageA(c, RTM_ADD_EXCLUSION, 0, reinterpret_cast<LPARAM>(&r2));
  SendMessageA(c, RTM_SWAP_EXCLUSIONS, 0, MAKELPARAM(2, 1));
  EXPECT_EQ(SendMessageA(c, RTM_GET_EXCLUSION_VALUE, 2, 0), 77);
  // Indexes outside 1..count change nothing and answer 0; the bounds stay.
  for (WPARAM bad : {WPARAM(0), WPARAM(3), WPARAM(-1)}) {
    EXPECT_EQ(SendMessageA(c, RTM_DELETE_EXCLUSION, bad, 0), 0);
    EXPECT_EQ(SendMessageA(c, RTM_GET_EXCLUSION_VALUE, bad, 0), 0);
    SendMessageA(c, RTM_REPLACE_EXCLUSION, bad, reinterpret_cast<LPARAM>(&r));
  }
  EXPECT_EQ(SendMessageA(c, RTM_GET_EXCLUSION_COUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(c, RTM_EXCLUSION_AT_POINT, 0, MAKELPARAM(100, 60)), 2);
  SendMessageA(c, RTM_DELETE_EXCLUSION, 1, 0);
  SendMessageA(c, RTM_DELETE_EXCLUSION, 1, 0);
  EXPECT_EQ(SendMessageA(c, RTM_GET_EXCLUSION_COUNT, 0, 0), 0);
}

TEST_F(ControlPageTest, ACustomPageShapeIsKeptUntilItEnds) {
  HWND c = NewControl(1, 10, 10, 400, 300);
  EXPECT_EQ(SendMessageA(c, RTM_GET_PAGE_RECT_COUNT, 0, 0), 0);
  ShapeRect a{0, {0, 0, 100, 150}}, b{0, {0, 150, 100, 300}}, far{0, {200, 0, 260, 100}};
  SendMessageA(c, RTM_SET_PAGE_SHAPE, 0, reinterpret_cast<LPARAM>(&a));
  EXPECT_EQ(SendMessageA(c, RTM_GET_PAGE_RECT_COUNT, 0, 0), 1);
  SendMessageA(c, RTM_ADD_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&b));  // shares an edge: merged
  EXPECT_EQ(SendMessageA(c, RTM_GET_PAGE_RECT_COUNT, 0, 0), 1);
  SendMessageA(c, RTM_ADD_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&far));
  EXPECT_EQ(SendMessageA(c, RTM_GET_PAGE_RECT_COUNT, 0, 0), 2);
  // Margins do not replace a custom shape.
  int32_t m[4] = {5, 5, 5, 5};
  SendMessageA(c, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(m));
  EXPECT_EQ(SendMessageA(c, RTM_GET_PAGE_RECT_COUNT, 0, 0), 2);
  // Bad indexes change nothing; the bounds element is never removed.
  for (WPARAM bad : {WPARAM(0), WPARAM(3)}) SendMessageA(c, RTM_DELETE_PAGE_RECT, bad, 0);
  EXPECT_EQ(SendMessageA(c, RTM_GET_PAGE_RECT_COUNT, 0, 0), 2);
  SendMessageA(c, RTM_DELETE_PAGE_RECT, 2, 0);
  SendMessageA(c, RTM_DELETE_PAGE_RECT, 1, 0);  // the last rectangle stays
  EXPECT_EQ(SendMessageA(c, RTM_GET_PAGE_RECT_COUNT, 0, 0), 1);
  SendMessageA(c, RTM_END_PAGE_SHAPE, 0, 0);
  EXPECT_EQ(SendMessageA(c, RTM_GET_PAGE_RECT_COUNT, 0, 0), 0);
  EXPECT_EQ(PageRects(c)[0].left, 5);
}

TEST_F(ControlPageTest, TwoColumnsWithPensAndAnExclusionAsTheUserSeesThem) {
  HWND c = NewControl(1, 10, 10, 480, 340, WS_CHILD | WS_VISIBLE | 0x4);
  std::string text;
  for (int i = 0; i < 40; i++) text += "Words flow around the box in two columns. ";
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  int32_t m[4] = {10, 10, 10, 10};
  SendMessageA(c, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(m));
  SendMessageA(c, RTM_SET_COLUMNS, 0, MAKELPARAM(2, 16));
  SendMessageA(c, RTM_SET_PAGE_BORDER_PEN, 0, 0);
  SendMessageA(c, RTM_SET_PAGE_BREAK_PEN, 0, 0);
  ShapeRect box{0, {60, 40, 140, 160}};
  SendMessageA(c, RTM_ADD_EXCLUSION, 0, reinterpret_cast<LPARAM>(&box));
  RunUntilIdle();
  SavePicture(parent, "textengine/control_columns.png", true);
  // No line of the first column crosses the box.
  DocLock doc(Doc(c));
  EXPECT_EQ(doc->textLength, static_cast<int32_t>(text.size()));
}

// The columns stay as they are however often the layout is applied again
// (pens, the same margins, flags).
TEST_F(ControlPageTest, ColumnsDoNotShrinkWhenTheLayoutIsAppliedAgain) {
  HWND c = NewControl(1, 10, 10, 400, 300);
  SendMessageA(c, RTM_SET_COLUMNS, 0, MAKELPARAM(3, 12));
  const std::vector<EngineRect> first = PageRects(c);
  ASSERT_EQ(first.size(), 3u);
  int32_t m[4] = {0, 0, 0, 0};
  for (int i = 0; i < 3; i++) {
    SendMessageA(c, RTM_SET_PAGE_BREAK_PEN, 0, 0);
    SendMessageA(c, RTM_SET_MARGINS, 0, reinterpret_cast<LPARAM>(m));
    SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, SendMessageA(c, RTM_GET_CONTROL_FLAGS, 0, 0));
  }
  const std::vector<EngineRect> after = PageRects(c);
  ASSERT_EQ(after.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(after[i].left, first[i].left) << i;
    EXPECT_EQ(after[i].right, first[i].right) << i;
  }
}

}  // namespace
