// The control's window rules and its text and selection messages: creation
// geometry and the default alignment, the text limit and case styles, size
// changes, and the reading and moving messages with their edge cases; the
// engine documents a host holds (dispose, paste into itself).
#include <gtest/gtest.h>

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

}  // namespace
