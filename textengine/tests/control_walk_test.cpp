// A user at two text areas of a test window: focusing, typing and editing
// with the keys, selecting with the mouse (words, paragraphs, extending,
// adding a range), a drag held below the view that keeps scrolling, and the
// scroll bar. What the user sees is saved as pictures.
#include <gtest/gtest.h>

#include "platform/win32/user/simulate.h"
#include "textengine/selection.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;
using kestrane_testing::kCtrl;
using kestrane_testing::kShift;

namespace {

class ControlWalkTest : public ControlTest {
 protected:
  int32_t RangeCount(HWND c) {
    DocLock doc(Doc(c));
    return doc->selectionCount;
  }
  int32_t ScrollV(HWND c) {
    int32_t pos[2] = {0, 0};
    SendMessageA(c, RTM_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(pos));
    return pos[0];
  }
};

TEST_F(ControlWalkTest, TheFirstClickOnlyFocusesAndASecondPlacesTheCaret) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  HWND b = NewControl(102, 260, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello world"));
  Select(a, 11, 11);
  SetFocus(b);
  RunUntilIdle();
  Click(a, CharPoint(a, 2));
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(Sel(a).start, 11) << "the first click places nothing";
  Advance(1000);
  Click(a, CharPoint(a, 2));
  EXPECT_EQ(Sel(a).start, 2);
  EXPECT_EQ(Sel(a).end, 2);
  SavePicture(parent, "textengine/control_caret.png", true);
}

TEST_F(ControlWalkTest, TypingAndEditingKeysBuildThreeParagraphs) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  SetFocus(a);
  RunUntilIdle();
  TypeText("First parx");
  TypeText("\b");
  TypeText("a\rSecond para\rThird");
  EXPECT_EQ(Text(a), "First para\rSecond para\rThird");
  // Left twice, Delete, then Right: "Thid" with the caret at the end.
  PressKey(VK_LEFT);
  PressKey(VK_LEFT);
  PressKey(VK_DELETE);
  EXPECT_EQ(Text(a), "First para\rSecond para\rThid");
  PressKey(VK_RIGHT);
  PressKey(VK_RIGHT);
  SelectionPair end = Sel(a);
  EXPECT_EQ(end.start, 27);
  // Shift+Left extends the selection from the caret.
  PressKey(VK_LEFT, kShift);
  PressKey(VK_LEFT, kShift);
  EXPECT_EQ(Sel(a).start, 25);
  EXPECT_EQ(Sel(a).end, 27);
  TypeText("rd");
  EXPECT_EQ(Text(a), "First para\rSecond para\rThrd");
  PressKey(VK_UP);
  SelectionPair up = Sel(a);
  EXPECT_LT(up.start, 23);
  EXPECT_GE(up.start, 11);
  // Many lines, then Page Down, End, Page Up and Home scroll the view.
  for (int i = 0; i < 30; i++) SendMessageA(a, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("more text\r\n"));
  Select(a, 0, 0);
  SendMessageA(a, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(ScrollV(a), 0);
  PressKey(VK_NEXT);
  int32_t paged = ScrollV(a);
  EXPECT_GT(paged, 0);
  PressKey(VK_END);
  int32_t bottom = ScrollV(a);
  EXPECT_GT(bottom, paged);
  PressKey(VK_PRIOR);
  EXPECT_LT(ScrollV(a), bottom);
  PressKey(VK_HOME);
  EXPECT_EQ(ScrollV(a), 0);
}

TEST_F(ControlWalkTest, MouseSelectsWordsParagraphsExtendsAndAddsRanges) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("alpha beta gamma\r\ndelta epsilon"));
  SetFocus(a);
  RunUntilIdle();
  DoubleClick(a, CharPoint(a, 7));
  EXPECT_EQ(Sel(a).start, 6);
  EXPECT_GE(Sel(a).end, 10);
  EXPECT_LE(Sel(a).end, 11);
  SavePicture(parent, "textengine/control_word.png", true);
  Advance(1000);
  // Triple click: a double click and a third press close behind it.
  DoubleClick(a, CharPoint(a, 20));
  Click(a, CharPoint(a, 20));
  // The paragraph: from its start (the line feed after the paragraph end
  // belongs to it) to the text end.
  EXPECT_GE(Sel(a).start, 17);
  EXPECT_LE(Sel(a).start, 18);
  EXPECT_EQ(Sel(a).end, 31);
  Advance(1000);
  Click(a, CharPoint(a, 2));
  Advance(1000);
  Click(a, CharPoint(a, 8), 1, kShift);
  EXPECT_EQ(Sel(a).start, 2);
  EXPECT_EQ(Sel(a).end, 8);
  Advance(1000);
  // Ctrl held while dragging over "delta" adds it as a second range.
  UserInputKey(VK_CONTROL, true);
  Drag(a, CharPoint(a, 18), CharPoint(a, 23));
  UserInputKey(VK_CONTROL, false);
  RunUntilIdle();
  EXPECT_EQ(RangeCount(a), 2) << "Ctrl+click adds a range";
  SavePicture(parent, "textengine/control_two_ranges.png", true);
}

TEST_F(ControlWalkTest, ADragHeldBelowTheViewKeepsScrollingUntilTheMouseMoves) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  std::string text;
  for (int i = 0; i < 60; i++) text += "line " + std::to_string(i) + "\r\n";
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Select(a, 0, 0);
  SetFocus(a);
  RunUntilIdle();
  RECT client;
  GetClientRect(a, &client);
  MouseDown(a, CharPoint(a, 1));
  MouseMove(a, POINT{40, client.bottom + 30});
  int32_t first = ScrollV(a);
  Advance(400);
  int32_t later = ScrollV(a);
  EXPECT_GT(later, first) << "scrolling goes on with the mouse still";
  Advance(400);
  EXPECT_GT(ScrollV(a), later);
  // Another mouse message waiting stops the repetition.
  PostMessageA(a, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
  RunUntilIdle();
  int32_t stopped = ScrollV(a);
  Advance(600);
  EXPECT_EQ(ScrollV(a), stopped);
  MouseUp(a, POINT{40, 40});
  EXPECT_GT(Sel(a).end, 1);
}

TEST_F(ControlWalkTest, TheThumbReleasedAt17ScrollsThere) {
  HWND a = NewControl(101, 10, 10, 240, 150);
  std::string text;
  for (int i = 0; i < 200; i++) text += "row " + std::to_string(i) + "\r\n";
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(a, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 17), 0);
  int16_t h = -1, v = -1;
  GetScrollValues(Doc(a), &h, &v, nullptr, nullptr);
  EXPECT_EQ(v, 17);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(GetScrollPos(a, SB_VERT), 17);
}

}  // namespace
