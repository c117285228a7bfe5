// The control's window rules and its text and selection messages: creation
// geometry and the default alignment, the text limit and case styles, size
// changes, and the reading and moving messages with their edge cases; the
// engine documents a host holds (dispose, paste into itself).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "textengine/formats.h"
#include "textengine/tests/ControlFixture.h"

using namespace controlfix;

namespace {

class ControlMessagesTest : public ControlTest {};

TEST_F(ControlMessagesTest, AZeroSizedControlReachesToTheParentsEdges) {
  HWND c = NewControl(3, 30, 40, 0, 0, WS_CHILD | 0x4);
  TextControlInfo info{};
  SendMessageA(c, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT p;
  GetClientRect(parent, &p);
  EXPECT_EQ(info.pageRect.left, 0);
  EXPECT_EQ(info.pageRect.top, 0);
  EXPECT_EQ(info.pageRect.right, p.right - 30);
  EXPECT_EQ(info.pageRect.bottom, p.bottom - 40);
}

TEST_F(ControlMessagesTest, TheAlignmentStyleSetsTheDefaultForLaterControls) {
  HWND right = NewControl(3, 10, 10, 200, 60, WS_CHILD | WS_VISIBLE | 0x4 | 0x2);
  HWND later = NewControl(4, 10, 80, 200, 60, WS_CHILD | WS_VISIBLE | 0x4);
  (void)right;
  auto justification = [&](HWND c) {
    DocLock doc(Doc(c));
    return MemRefAt<ParagraphRecord>(doc->paragraphs, 0)->justification;
  };
  EXPECT_EQ(justification(right), JUSTIFY_RIGHT);
  EXPECT_EQ(justification(later), JUSTIFY_LEFT) << "a control without an alignment style sets left again";
  HWND centred = NewControl(5, 10, 150, 200, 60, WS_CHILD | WS_VISIBLE | 0x4 | 0x1);
  EXPECT_EQ(justification(centred), JUSTIFY_CENTER);
}

TEST_F(ControlMessagesTest, TheTextLimitSwallowsTypingButNotEditingKeys) {
  HWND c = NewControl(3, 10, 10, 200, 60);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcde"));
  SendMessageA(c, EM_LIMITTEXT, 5, 0);
  SetFocus(c);
  RunUntilIdle();
  Select(c, 5, 5);
  for (char ch : std::string("x\t\r")) SendMessageA(c, WM_CHAR, static_cast<uint8_t>(ch), 0);
  EXPECT_EQ(Text(c), "abcde");
  SendMessageA(c, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(Sel(c).start, 4);
  SendMessageA(c, WM_KEYDOWN, VK_DELETE, 0);
  SendMessageA(c, WM_CHAR, 8, 0);
  EXPECT_EQ(Text(c), "abc");
}

TEST_F(ControlMessagesTest, LowerCaseStyleWinsOverUpperCase) {
  HWND c = NewControl(3, 10, 10, 200, 60, WS_CHILD | WS_VISIBLE | 0x4 | 0x8 | 0x10);
  SetFocus(c);
  RunUntilIdle();
  for (char ch : std::string("AbC")) SendMessageA(c, WM_CHAR, static_cast<uint8_t>(ch), 0);
  EXPECT_EQ(Text(c), "abc");
  HWND u = NewControl(4, 10, 80, 200, 60, WS_CHILD | WS_VISIBLE | 0x4 | 0x8);
  SetFocus(u);
  RunUntilIdle();
  for (char ch : std::string("AbC")) SendMessageA(u, WM_CHAR, static_cast<uint8_t>(ch), 0);
  EXPECT_EQ(Text(u), "ABC");
}

// Ctrl+letter keys without a command of their own (Ctrl+A, Ctrl+E...) and
// Escape arrive as control characters: none of them may land in the text,
// also when it replaces a selection, while the ones the engine acts on
// (tab, breaks, backspace) still do.
TEST_F(ControlMessagesTest, ControlCharactersWithoutAMeaningAreNotTyped) {
  HWND c = NewControl(3, 10, 10, 200, 60);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two"));
  SetFocus(c);
  RunUntilIdle();
  const struct {
    int from, to;
    uint8_t ch;
    const char* after;
  } cases[] = {
      {7, 7, 0x01, "one two"},   {0, 3, 0x01, "one two"}, {3, 3, 0x05, "one two"}, {3, 3, 0x1B, "one two"},
      {3, 3, 0x1A, "one two"},   {3, 3, 0x02, "one two"}, {3, 4, '\t', "one\ttwo"}, {3, 4, '\r', "one\rtwo"},
      {3, 4, 8, "onetwo"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.ch));
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two"));
    Select(c, k.from, k.to);
    SendMessageA(c, WM_CHAR, k.ch, 0);
    EXPECT_EQ(Text(c), k.after);
  }
  // Typing over a selection, a stray control key, undo and redo.
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two"));
  Select(c, 4, 7);
  for (uint8_t ch : {uint8_t('s'), uint8_t(0x01), uint8_t('i'), uint8_t(0x1B), uint8_t('x')}) SendMessageA(c, WM_CHAR, ch, 0);
  EXPECT_EQ(Text(c), "one six");
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "one two");
  SendMessageA(c, RTM_UNDO, 0, 0);
  EXPECT_EQ(Text(c), "one six");
}

TEST_F(ControlMessagesTest, SizeChangesFollowTheViewUnlessIgnored) {
  HWND c = NewControl(3, 10, 10, 200, 100, WS_CHILD | WS_VISIBLE | 0x4);
  auto view = [&] {
    TextControlInfo info{};
    SendMessageA(c, RTM_GET_CONTROL_INFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.viewRect;
  };
  MoveWindow(c, 10, 10, 150, 80, TRUE);
  EXPECT_EQ(view().right, 150);
  EXPECT_EQ(view().bottom, 80);
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, CF_AT_CREATION | CF_IGNORE_SIZE);
  MoveWindow(c, 10, 10, 120, 60, TRUE);
  EXPECT_EQ(view().right, 150) << "WM_SIZE ignored";
}

TEST_F(ControlMessagesTest, AControlWithoutScrollBarsNeverScrollsTheCaretIntoView) {
  HWND c = NewControl(3, 10, 10, 200, 40, WS_CHILD | WS_VISIBLE | 0x4);
  SetFocus(c);
  RunUntilIdle();
  for (int i = 0; i < 12; i++) SendMessageA(c, WM_CHAR, '\r', 0);
  int32_t pos[2] = {-1, -1};
  SendMessageA(c, RTM_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(pos));
  EXPECT_EQ(pos[0], 0);
  EXPECT_EQ(GetScrollPos(c, SB_VERT), 0);
}

TEST_F(ControlMessagesTest, TextAndSelectionMessagesKeepToTheText) {
  HWND c = NewControl(3, 10, 10, 300, 100);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdefghijklmnopqrstuvwxyz0123"));
  // RTM_GET_TEXT_RANGE: clamped to the text after the offset.
  char buffer[64] = {};
  TextRangeRequest r{10, 50, buffer};
  EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&r)), 20);
  EXPECT_EQ(std::string(buffer, 20), "klmnopqrstuvwxyz0123");
  r = TextRangeRequest{40, 5, buffer};
  EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&r)), 0);
  // RTM_MOVE_CARET mode 1 collapses the range to its start first.
  Select(c, 4, 9);
  SendMessageA(c, RTM_MOVE_CARET, 1, 3);
  EXPECT_EQ(Sel(c).start, 7);
  EXPECT_EQ(Sel(c).end, 7);
  SendMessageA(c, RTM_MOVE_CARET, 3, 0);
  EXPECT_EQ(Sel(c).start, 30);
  SendMessageA(c, RTM_MOVE_CARET, 2, 0);
  EXPECT_EQ(Sel(c).start, 0);
  // An insertion point made without drawing is no selection.
  Select(c, 5, 5, false);
  EXPECT_EQ(SendMessageA(c, RTM_HAS_SELECTION, 0, 0), 0);
  Select(c, 0, 0);
  SendMessageA(c, RTM_CARET_LEFT, 1, 0);
  EXPECT_EQ(Sel(c).start, 0);
  SendMessageA(c, RTM_CARET_RIGHT, 1, 0);
  EXPECT_EQ(Sel(c).start, 1);
  char empty[4] = {0, 0, 0, 0};
  SendMessageA(c, RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(empty));
  EXPECT_EQ(SendMessageA(c, RTM_GET_TEXT_LENGTH, 0, 0), 30);
  WordBoundsRequest w{12, 0};
  SendMessageA(c, RTM_GET_PARAGRAPH_BOUNDS, 0, reinterpret_cast<LPARAM>(&w));
  EXPECT_EQ(w.offset, 0);
  EXPECT_EQ(w.end, 30);
  // Select All from the lesson screens.
  SendMessageA(c, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(c).start, 0);
  EXPECT_EQ(Sel(c).end, 30);
  EXPECT_EQ(SendMessageA(c, RTM_GET_LINE_COUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(c, EM_SETMODIFY, 1, 0), 0);
  EXPECT_EQ(SendMessageA(c, EM_GETMODIFY, 0, 0), 1);
  SendMessageA(c, EM_SETMODIFY, 0, 0);
  EXPECT_EQ(SendMessageA(c, EM_GETMODIFY, 0, 0), 0);
}

TEST_F(ControlMessagesTest, HostDocumentsAreDisposedSafelyAndPastedIntoThemselvesAsCopies) {
  HWND c = NewControl(3, 10, 10, 300, 100);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("self"));
  // A control's own document is refused.
  SendMessageA(c, RTM_DISPOSE_DOCUMENT, 0, reinterpret_cast<LPARAM>(Doc(c)));
  EXPECT_EQ(Text(c), "self");
  // Pasting the own document pastes a copy of it.
  Select(c, 4, 4);
  SendMessageA(c, RTM_PASTE_DOCUMENT, 1, reinterpret_cast<LPARAM>(Doc(c)));
  EXPECT_EQ(Text(c), "selfself");
  // The clipboard's document, disposed by a host, leaves the clipboard empty.
  Select(c, 0, 4);
  MemRef clip = reinterpret_cast<MemRef>(SendMessageA(c, WM_COPY, 0, 0));
  ASSERT_NE(clip, nullptr);
  SendMessageA(c, RTM_DISPOSE_DOCUMENT, 0, reinterpret_cast<LPARAM>(clip));
  EXPECT_EQ(SendMessageA(c, RTM_CAN_PASTE, 0, 0), 0);
  SendMessageA(c, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(c), "selfself");
}

// The ranges of a multi-range selection are put in order and an overlap is
// cut from the later range.
TEST_F(ControlMessagesTest, SelectionRangesAreOrderedAndTheirOverlapsTrimmed) {
  const struct {
    RangeList in, out;
  } cases[] = {
      {{{10, 20}, {15, 30}}, {{10, 20}, {20, 30}}},
      {{{15, 30}, {10, 20}}, {{10, 20}, {20, 30}}},
      {{{10, 40}, {15, 30}}, {{10, 40}, {40, 40}}},  // wholly inside: nothing left of it
      {{{5, 6}, {1, 2}, {3, 4}}, {{1, 2}, {3, 4}, {5, 6}}},
  };
  for (const auto& c : cases) {
    RangeList r = c.in;
    SortSelectionRanges(&r);
    EXPECT_EQ(r, c.out);
  }
}

// The line scroll scrolls by lines of the first line's height and by
// columns of 7 pixels, and stops at the text's ends.
TEST_F(ControlMessagesTest, LineScrollMovesByLinesAndColumnsWithinTheText) {
  HWND c = NewControl(1, 10, 10, 200, 120, kMultiLine | WS_HSCROLL);
  std::string text;
  for (int i = 0; i < 40; i++) text += "line " + std::to_string(i) + "\r";
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  RECT wide{0, 0, 600, 120};
  SendMessageA(c, RTM_SET_PAGE_RECT, 0, reinterpret_cast<LPARAM>(&wide));
  CharRectRequest first{};
  SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&first));
  const int32_t line = first.bottom - first.top;
  ASSERT_GT(line, 0);
  auto pos = [&] {
    int32_t vh[2] = {-1, -1};
    SendMessageA(c, RTM_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(vh));
    return std::make_pair(vh[0], vh[1]);
  };
  const struct {
    int16_t columns, lines;
    int32_t v, h;  // the scroll position after
  } steps[] = {
      {0, 3, 3 * line, 0},
      {2, 0, 3 * line, 14},
      {-1, -1, 2 * line, 7},
      {-10, -50, 0, 0},  // past the top and the left edge
  };
  for (const auto& st : steps) {
    SendMessageA(c, EM_LINESCROLL, 0, MAKELPARAM(st.columns, st.lines));
    EXPECT_EQ(pos(), std::make_pair(st.v, st.h)) << st.columns << "," << st.lines;
  }
}

TEST_F(ControlMessagesTest, LineFromOffsetCountsFromOneAndTakesABreakToEitherSide) {
  HWND c = NewControl(1, 10, 10, 200, 120);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\rtwo\rthree"));
  const struct {
    int32_t offset;
    WPARAM side;
    LRESULT line;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {3, 1, 1}, {4, 0, 2}, {4, 1, 1}, {7, 1, 2}, {8, 0, 3}, {13, 0, 3}, {99, 0, 3}};
  for (const auto& k : cases)
    EXPECT_EQ(SendMessageA(c, RTM_LINE_FROM_OFFSET, k.side, k.offset), k.line) << k.offset << " side " << k.side;
}

// The highlight region of a range, or of the selection: in client
// coordinates, none for an empty range.
TEST_F(ControlMessagesTest, TheHighlightRegionCoversTheRangeOrTheSelection) {
  HWND c = NewControl(1, 10, 10, 200, 120, WS_CHILD | WS_VISIBLE | 0x4);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("first line\rsecond line"));
  auto box = [&](const int32_t* pair) {
    HRGN r = reinterpret_cast<HRGN>(SendMessageA(c, RTM_GET_HIGHLIGHT_RGN, 0, reinterpret_cast<LPARAM>(pair)));
    RECT b{-1, -1, -1, -1};
    if (r) GetRgnBox(r, &b), DeleteObject(r);
    return b;
  };
  auto charRect = [&](int32_t offset) {
    CharRectRequest q{};
    q.offset = offset;
    SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&q));
    return q;
  };
  const int32_t word[2] = {6, 10};  // "line" of the first line
  RECT b = box(word);
  EXPECT_EQ(b.left, charRect(6).left);
  EXPECT_EQ(b.right, charRect(10).left);
  EXPECT_EQ(b.top, charRect(6).top);
  EXPECT_EQ(b.bottom, charRect(6).bottom);
  const int32_t twoLines[2] = {6, 17};
  b = box(twoLines);
  EXPECT_EQ(b.bottom, charRect(17).bottom) << "the second line is covered";
  const int32_t empty[2] = {4, 4};
  EXPECT_EQ(SendMessageA(c, RTM_GET_HIGHLIGHT_RGN, 0, reinterpret_cast<LPARAM>(empty)), 0);
  Select(c, 3, 3);
  EXPECT_EQ(SendMessageA(c, RTM_GET_HIGHLIGHT_RGN, 0, 0), 0) << "a caret has no highlight";
  Select(c, 6, 10);
  b = box(nullptr);
  EXPECT_EQ(b.left, charRect(6).left);
  EXPECT_EQ(b.right, charRect(10).left);
}

// Background colour, size adjustment and the kept style value go to the
// selected characters only, are read back from them, and the size
// adjustment widens what it covers.
TEST_F(ControlMessagesTest, SelectionFormatValuesReachOnlyTheSelection) {
  HWND c = NewControl(1, 10, 10, 300, 120);
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdef ghijkl"));
  auto width = [&](int32_t a, int32_t b) {
    CharRectRequest x{}, y{};
    x.offset = a, y.offset = b;
    SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&x));
    SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&y));
    return y.left - x.left;
  };
  const int32_t plainWidth = width(0, 6);
  const struct {
    UINT set, get;
    LPARAM value;
  } cases[] = {
      {RTM_SET_BACK_COLOR, RTM_GET_BACK_COLOR, static_cast<LPARAM>(RGB(255, 255, 0))},
      {RTM_SET_SIZE_ADJUST, RTM_GET_SIZE_ADJUST, 2 << 16},
      {RTM_SET_STYLE_AUX, RTM_GET_STYLE_AUX, 0x1234},
  };
  for (const auto& k : cases) {
    Select(c, 0, 6);
    const LRESULT before = SendMessageA(c, k.get, 0, 0);
    SendMessageA(c, k.set, 1, k.value);
    EXPECT_EQ(SendMessageA(c, k.get, 0, 0), k.value) << k.set;
    Select(c, 8, 10);
    EXPECT_EQ(SendMessageA(c, k.get, 0, 0), before) << k.set << ": the rest keeps its value";
  }
  EXPECT_GT(width(0, 6), plainWidth) << "the size adjustment widens the selected characters";
  // The yellow background shows behind the first word only.
  UpdateWindow(c);
  RunUntilIdle();
  CharRectRequest a{}, g{};
  a.offset = 0, g.offset = 8;
  SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&a));
  SendMessageA(c, RTM_GET_CHAR_RECT, 0, reinterpret_cast<LPARAM>(&g));
  EXPECT_EQ(Pixel(c, a.left, a.top + 1), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(c, g.left, g.top + 1), RGB(255, 255, 255));
}

TEST_F(ControlMessagesTest, WidowAndOrphanLimitsAreStoredAsGiven) {
  HWND c = NewControl(1, 10, 10, 200, 120);
  const struct {
    LPARAM given;
    int16_t widows, orphans;
  } cases[] = {{MAKELPARAM(2, 3), 3, 2}, {0, 0, 0}, {MAKELPARAM(5, 0), 0, 5}};
  for (const auto& k : cases) {
    SendMessageA(c, RTM_SET_WIDOW_ORPHAN, 0, k.given);
    EXPECT_EQ(SendMessageA(c, RTM_GET_WIDOW_ORPHAN, 0, 0), k.given);
    DocLock doc(Doc(c));
    EXPECT_EQ(doc->pageInfo.widowLines, k.widows);
    EXPECT_EQ(doc->pageInfo.orphanLines, k.orphans);
  }
}

}  // namespace
