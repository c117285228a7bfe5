// A user at two text areas of a test window: focusing, typing and editing
// with the keys, selecting with the mouse (words, paragraphs, extending,
// adding a range), a drag held below the view that keeps scrolling, and the
// scroll bar. What the user sees is saved as pictures.
#include <gtest/gtest.h>

#include <cctype>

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

// Words of a fully justified paragraph as drawn: on each stretched line the
// runs of inked columns (separated by blank gaps wider than a letter's),
// found from the pixels, never from the control's own mapping.
struct InkSpan {
  int left, right;  // inked columns [left, right]
};

TEST_F(ControlWalkTest, AStretchedLineIsHitSelectedAndHighlightedWhereItIsDrawn) {
  HWND a = NewControl(101, 10, 10, 330, 200, WS_CHILD | WS_VISIBLE | 0x4 | 0x40);
  const std::string text =
      "Dear aunt Clara, thank you for the letters you sent me this summer. I was happy to recieve them all because she "
      "said you would write every week and you did. The small box came too.";
  SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(a, RTM_SET_JUSTIFICATION, 1, 3);
  SetFocus(a);
  RunUntilIdle();
  const int lines = static_cast<int>(SendMessageA(a, RTM_GET_LINE_COUNT, 0, 0));
  ASSERT_GE(lines, 3);
  RECT client;
  GetClientRect(a, &client);
  int checkedWords = 0;
  for (int line = 1; line < lines; line++) {  // lines count from 1; the paragraph's last is not stretched
    const int32_t begin = static_cast<int32_t>(SendMessageA(a, RTM_LINE_START, 0, line));
    const int32_t end = static_cast<int32_t>(SendMessageA(a, RTM_LINE_START, 0, line + 1));
    // The words of the line, by the text.
    std::vector<std::pair<int32_t, int32_t>> words;
    for (int32_t i = begin; i < end;) {
      while (i < end && text[static_cast<size_t>(i)] == ' ') i++;
      int32_t j = i;
      while (j < end && text[static_cast<size_t>(j)] != ' ') j++;
      if (j > i) words.emplace_back(i, j);
      i = j;
    }
    CharRectRequest r{};
    r.offset = begin;
    SendMessageA(a, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&r));
    std::vector<bool> inked(static_cast<size_t>(client.right), false);
    for (int x = 0; x < client.right; x++)
      for (int y = r.top; y < r.bottom && !inked[static_cast<size_t>(x)]; y++) inked[static_cast<size_t>(x)] = (Pixel(a, x, y) & 0xFFFFFF) != 0xFFFFFF;
    std::vector<InkSpan> spans;
    for (int x = 0; x < client.right;) {
      if (!inked[static_cast<size_t>(x)]) {
        x++;
        continue;
      }
      int last = x;
      for (int k = x; k < client.right && k <= last + 3; k++)
        if (inked[static_cast<size_t>(k)]) last = k;
      spans.push_back(InkSpan{x, last});
      x = last + 1;
    }
    ASSERT_EQ(spans.size(), words.size()) << "line " << line;
    EXPECT_GE(spans.back().right, client.right - 40) << "line " << line << " is stretched to the right edge";
    for (size_t k = 0; k < words.size(); k++) {
      auto [from, to] = words[k];
      const std::string word = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
      // The highlight of the word (as Find and the spell checker select it)
      // covers its ink and none of its neighbours'.
      int32_t pair[2] = {from, to};
      HRGN rgn = reinterpret_cast<HRGN>(SendMessageA(a, RTM_GET_HIGHLIGHT_RGN, 0, reinterpret_cast<LPARAM>(pair)));
      ASSERT_NE(rgn, nullptr);
      RECT box;
      GetRgnBox(rgn, &box);
      DeleteObject(rgn);
      EXPECT_LE(box.left, spans[k].left) << word;
      EXPECT_GT(box.right, spans[k].right) << word;
      if (k > 0) { EXPECT_GT(box.left, spans[k - 1].right) << word; }
      if (k + 1 < spans.size()) { EXPECT_LT(box.right, spans[k + 1].left) << word; }
      // A double click on the word's ink selects the word.
      Advance(1000);
      DoubleClick(a, POINT{(spans[k].left + spans[k].right) / 2, (r.top + r.bottom) / 2});
      // (A word ends before the punctuation that follows it.)
      int32_t letters = to;
      while (letters > from && std::ispunct(static_cast<unsigned char>(text[static_cast<size_t>(letters - 1)]))) letters--;
      SelectionPair sel = Sel(a);
      EXPECT_EQ(sel.start, from) << word;
      EXPECT_GE(sel.end, letters) << word;
      EXPECT_LE(sel.end, to + 1) << word;
      checkedWords++;
    }
  }
  EXPECT_GT(checkedWords, 10);
}

}  // namespace
