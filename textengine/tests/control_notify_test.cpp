// Notifications to the parent: one table over the notify bits (which
// message each bit brings, with its record checked field by field), the
// messages that send the change notice and those that do not, and a parent
// that destroys the control inside the change notice.
#include <gtest/gtest.h>

#include "textengine/display.h"
#include "textengine/layout.h"
#include "textengine/tests/ControlFixture.h"
#include "textengine/textstore.h"

using namespace controlfix;

namespace {

// Drives a control with key, mouse, clipboard and paint messages and compares what its parent
// receives, and what the document then holds, with expected values. A test usually starts from a
// filled, focused control with an empty notices list, turns on notify bits with
// RTM_SET_NOTIFY_FLAGS, and may install answer to play the parent's reply. It then sends input and
// reads the recorded notices or the records that answer copied. Order matters: notices must be
// cleared after setup and before the step under test, or messages from filling and focusing would
// be counted.
class ControlNotifyTest : public ControlTest {
 protected:
  // Returns a control with id 7, the value tests expect back in wParam, with the caret at offset
  // 0. No notify flags are set here, so each test chooses its own. Notices are cleared last
  // because text, focus and selection changes may themselves be recorded.
  HWND Filled(const char* text = "alpha beta gamma\r\ndelta") {
    HWND c = NewControl(7, 10, 10, 240, 150);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    SetFocus(c);
    RunUntilIdle();
    Select(c, 0, 0);
    // Lets time pass so that a click in the test is not joined to an earlier one as a double
    // click.
    Advance(1000);
    notices.clear();
    return c;
  }
  // Returns the first match in arrival order, or null, so callers assert on it before use. The
  // pointer leads into notices and is no longer valid once the list is cleared.
  const Notice* Find(UINT msg) const {
    for (const Notice& n : notices)
      if (n.msg == msg) return &n;
    return nullptr;
  }
};

// The size checks prove that one form replaces the other: a typed character brings WM_COMMAND with
// EN_CHANGE by default, and only RTM_NOTIFY_CHANGE once NOTIFY_CHANGE is set, never both.
TEST_F(ControlNotifyTest, TheChangeNoticeIsENChangeOrTheControlsOwn) {
  HWND c = Filled();
  SendMessageA(c, WM_CHAR, 'x', 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].msg, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(notices[0].wParam, MAKEWPARAM(7, EN_CHANGE));
  EXPECT_EQ(notices[0].lParam, reinterpret_cast<LPARAM>(c));
  notices.clear();
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_CHANGE);
  SendMessageA(c, WM_CHAR, 'y', 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].msg, static_cast<UINT>(RTM_NOTIFY_CHANGE));
  EXPECT_EQ(notices[0].wParam, 7u);
}

TEST_F(ControlNotifyTest, AKeyTheParentSwallowsChangesNothing) {
  HWND c = Filled();
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_KEY);
  // The notice carries the character in lParam, and a nonzero answer swallows it. 'r' gets 0 and
  // is inserted at offset 0, where Filled left the caret, hence "r" + before.
  answer = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT { return msg == RTM_NOTIFY_KEY && lParam == 'q' ? 1 : 0; };
  std::string before = Text(c);
  SendMessageA(c, WM_CHAR, 'q', 0);
  EXPECT_EQ(Text(c), before);
  EXPECT_EQ(ChangeNotices(), 0);
  SendMessageA(c, WM_CHAR, 'r', 0);
  EXPECT_EQ(Text(c), "r" + before);
}

// Each mouse notice with its 24-byte record.
TEST_F(ControlNotifyTest, MouseNoticesCarryTheirRecords) {
  struct Case {
    uint32_t bit;
    UINT msg;
    int action;  // 0 click, 1 double click, 2 drag, 3 move
    uint16_t doubleClick;
    bool withSelection;
  } cases[] = {
      {NOTIFY_CLICK, RTM_NOTIFY_CLICK, 0, 0, true},       {NOTIFY_DBLCLICK, RTM_NOTIFY_DBLCLICK, 1, 1, true},
      {NOTIFY_BUTTON_UP, RTM_NOTIFY_BUTTON_UP, 0, 0, true}, {NOTIFY_DRAG, RTM_NOTIFY_DRAG, 2, 0, true},
      {NOTIFY_MOUSE_MOVE, RTM_NOTIFY_MOUSE_MOVE, 3, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.msg);
    HWND c = Filled();
    SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, k.bit);
    // Offset 8 lies inside "beta", which covers offsets 6 to 10, so the double click lands within
    // a word.
    POINT p = CharPoint(c, 8);
    if (k.action == 0) Click(c, p);
    if (k.action == 1) DoubleClick(c, p);
    if (k.action == 2) Drag(c, CharPoint(c, 2), p, 2);
    if (k.action == 3) MouseMove(c, p);
    const Notice* n = Find(k.msg);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->wParam, 7u);
    const MouseNotice& m = n->mouse;
    EXPECT_EQ(m.pointH, p.x);
    EXPECT_EQ(m.pointV, p.y);
    // The button-up record is held to the same rule as the click: MK_LBUTTON must still be set.
    // Only the plain move, made with no button down, has it clear.
    EXPECT_EQ(m.keyFlags & MK_LBUTTON, k.action == 3 ? 0 : MK_LBUTTON);
    EXPECT_EQ(m.hitFlags & 0x9, 0x9) << "inside the text area, above the text's bottom";
    EXPECT_EQ(m.doubleClick, k.doubleClick);
    EXPECT_EQ(m.tripleClick, 0);
    SelectionPair s = Sel(c);
    // For clicks the record must already hold the selection as the action leaves it. The drag's
    // selection fields are not compared, and a move must carry zeros.
    if (k.withSelection && k.action != 2) {
      EXPECT_EQ(m.selStart, s.start);
      EXPECT_EQ(m.selEnd, s.end);
    }
    if (!k.withSelection) {
      EXPECT_EQ(m.selStart, 0);
      EXPECT_EQ(m.selEnd, 0);
    }
    DestroyWindow(c);
  }
}

TEST_F(ControlNotifyTest, AClickAnswerEndsTheDragAndAPageClickAnswerSkipsIt) {
  HWND c = Filled();
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_CLICK | NOTIFY_PAGE_CLICK);
  answer = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == RTM_NOTIFY_CLICK ? 1 : 0; };
  Click(c, CharPoint(c, 4));
  EXPECT_EQ(Sel(c).start, 4) << "the click placed the caret first";
  EXPECT_EQ(GetCapture(), nullptr);
  Advance(1000);
  notices.clear();
  // Now the page click gets the nonzero answer. The first click passed through the same notice
  // with answer 0 and went on to place the caret; this one must stop before that, so the caret
  // stays at 4 although the click fell at 10.
  answer = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == RTM_NOTIFY_PAGE_CLICK ? 1 : 0; };
  Click(c, CharPoint(c, 10));
  const Notice* n = Find(RTM_NOTIFY_PAGE_CLICK);
  ASSERT_NE(n, nullptr);
  // In a page-click record hitFlags holds a rectangle index, not the hit bits that the mouse table
  // masks with 0x9.
  EXPECT_EQ(n->mouse.hitFlags, 1) << "the first page";
  EXPECT_EQ(Sel(c).start, 4) << "the default handling was skipped";
}

// Page and exclusion clicks carry the index (from 1) of the rectangle under
// the point: two columns make two page-area rectangles, two exclusions two
// exclusion rectangles.
TEST_F(ControlNotifyTest, PageAndExclusionClicksCarryTheRectangleUnderThePoint) {
  struct Case {
    POINT point;
    uint16_t pageIndex;
    uint16_t exclusionIndex;  // 0: no exclusion notice
  } cases[] = {
      {{40, 120}, 1, 0},
      {{180, 120}, 2, 0},
      {{30, 20}, 1, 1},
      {{180, 80}, 2, 2},
  };
  HWND c = Filled();
  SendMessageA(c, RTM_SET_COLUMNS, 0, MAKELPARAM(2, 16));
  // The sides run top, left, bottom, right. The first rectangle spans x 10 to 60 and y 10 to 40,
  // so point (30, 20) hits it; the second spans x 150 to 220 and y 60 to 100, so (180, 80) hits it
  // while (180, 120) lies below and brings no exclusion notice.
  ShapeRect first{0, {10, 10, 40, 60}}, second{0, {60, 150, 100, 220}};
  SendMessageA(c, RTM_ADD_EXCLUSION, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageA(c, RTM_ADD_EXCLUSION, 0, reinterpret_cast<LPARAM>(&second));
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_PAGE_CLICK | NOTIFY_EXCLUSION_CLICK);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.point.x << "," << k.point.y);
    Advance(1000);
    notices.clear();
    Click(c, k.point);
    // The page notice is due even when the point lies in an exclusion; the exclusion notice comes
    // in addition to it.
    const Notice* page = Find(RTM_NOTIFY_PAGE_CLICK);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mouse.hitFlags, k.pageIndex);
    EXPECT_EQ(page->mouse.pointH, k.point.x);
    EXPECT_EQ(page->mouse.pointV, k.point.y);
    const Notice* exclusion = Find(RTM_NOTIFY_EXCLUSION_CLICK);
    if (!k.exclusionIndex) {
      EXPECT_EQ(exclusion, nullptr);
      continue;
    }
    ASSERT_NE(exclusion, nullptr);
    EXPECT_EQ(exclusion->mouse.hitFlags, k.exclusionIndex);
  }
}

// The drawing notices of a paint, field by field: a line split by tabs into
// three segments gives one text-run notice whose rectangle unites the three,
// with the paragraph-start flag of its first segment and the ending flags of
// its last; the character-drawing notice carries the area drawn.
TEST_F(ControlNotifyTest, DrawingNoticesCarryEveryField) {
  HWND c = Filled("alpha\tbeta\tgamma\r\ndelta");
  std::vector<DrawTextNotice> runs;
  std::vector<DrawCharsNotice> chars;
  // The records are copied while the message is being handled, since the sender's memory need not
  // outlive the call and the checks run after the paint.
  answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg == RTM_NOTIFY_DRAW_TEXT) runs.push_back(*reinterpret_cast<const DrawTextNotice*>(lParam));
    if (msg == RTM_NOTIFY_DRAW_CHARS) chars.push_back(*reinterpret_cast<const DrawCharsNotice*>(lParam));
    return 0;
  };
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_DRAW_TEXT | NOTIFY_DRAW_CHARS);
  // The line records of the two lines: segments from one LINE_START to the next.
  std::vector<std::vector<LineRecord>> lines;
  EngineRect visible;
  int32_t length;
  {
    // The expected values are taken after a full layout and under a lock that ends with this
    // block, so the paint below runs without the test holding the document.
    DocLock doc(Doc(c));
    LayoutAll(doc.get());
    for (int32_t i = 0; i < TextBlockCount(doc.get()); i++)
      for (const LineRecord& l : GetBlockLines(doc.get(), i)) {
        // A terminator record is no segment; kept, it would spoil the segment counts checked
        // below.
        if (l.lineStart == LINE_TERMINATOR) continue;
        // The empty() test keeps back() valid should the first record lack LINE_START.
        if ((l.lineFlags & LINE_START) || lines.empty()) lines.emplace_back();
        lines.back().push_back(l);
      }
    GetShapeBounds(doc->visArea, &visible);
    length = doc->textLength;
  }
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 3u) << "two tabs split the first line";
  InvalidateRect(c, nullptr, TRUE);
  UpdateWindow(c);
  RunUntilIdle();

  ASSERT_FALSE(chars.empty());
  EngineRect area;
  // The block is raw bytes, so the rectangle is copied out rather than read through a cast
  // pointer.
  std::memcpy(&area, chars[0].block, sizeof(area));
  EXPECT_EQ(chars[0].zero, 0);
  EXPECT_EQ(area.top, visible.top);
  EXPECT_EQ(area.left, visible.left);
  EXPECT_EQ(area.bottom, visible.bottom);
  EXPECT_EQ(area.right, visible.right);
  EXPECT_EQ(chars[0].v, 0);
  EXPECT_EQ(chars[0].h, 0);
  EXPECT_NE(chars[0].dc, nullptr);

  for (size_t k = 0; k < lines.size(); k++) {
    SCOPED_TRACE(k);
    const std::vector<LineRecord>& segs = lines[k];
    // Runs are matched by start offset, empty ones skipped, and the last match wins if a line was
    // drawn more than once.
    const DrawTextNotice* run = nullptr;
    for (const DrawTextNotice& r : runs)
      if (r.start == segs.front().lineStart && r.end > r.start) run = &r;
    ASSERT_NE(run, nullptr);
    RECT u{segs[0].lineBounds.left, segs[0].lineBounds.top, segs[0].lineBounds.right, segs[0].lineBounds.bottom};
    for (const LineRecord& l : segs) {
      u.left = std::min(u.left, static_cast<LONG>(l.lineBounds.left));
      u.top = std::min(u.top, static_cast<LONG>(l.lineBounds.top));
      u.right = std::max(u.right, static_cast<LONG>(l.lineBounds.right));
      u.bottom = std::max(u.bottom, static_cast<LONG>(l.lineBounds.bottom));
    }
    EXPECT_EQ(run->first.left, u.left);
    EXPECT_EQ(run->first.top, u.top);
    EXPECT_EQ(run->first.right, u.right);
    EXPECT_EQ(run->first.bottom, u.bottom);
    // The OR is zero only if all four sides are zero.
    EXPECT_EQ(run->second.left | run->second.top | run->second.right | run->second.bottom, 0);
    EXPECT_EQ(run->hookValues[0], static_cast<int32_t>(segs.size()));
    EXPECT_EQ(run->hookValues[1], 9) << "the paint draw mode";
    // The first segment gives bit 0x200 and the last gives the bits in 0x4014. 0x1000 is expected
    // in both runs, 0x2000 only where the run reaches the end of the text, which is the second
    // line.
    uint16_t flags = static_cast<uint16_t>((segs.front().lineFlags & 0x200) | (segs.back().lineFlags & 0x4014) | 0x1000);
    if (run->end >= length) flags |= 0x2000;
    EXPECT_EQ(run->runFlags, flags);
    EXPECT_EQ(run->end >= length, k == 1);
    EXPECT_NE(run->dc, nullptr);
  }
  EXPECT_EQ(runs[0].runFlags & 0x4000, 0x4000) << "the first line ends its paragraph";
}

TEST_F(ControlNotifyTest, PageMarginsNarrowTheSecondPage) {
  HWND c = NewControl(7, 10, 10, 240, 150);
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, CF_AT_CREATION | CF_PAGES_REPEAT);
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_PAGE_MARGINS);
  // Only page 2 gets a nonzero answer. Its high word, 5, is the left edge checked below; the low
  // word, 3, is not checked.
  answer = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    return msg == RTM_NOTIFY_PAGE_MARGINS && lParam == 2 ? MAKELRESULT(3, 5) : 0;
  };
  std::string text;
  for (int i = 0; i < 40; i++) text += "page line\r\n";
  SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  RECT client;
  GetClientRect(c, &client);
  std::vector<int32_t> lefts[3];
  {
    DocLock doc(Doc(c));
    LayoutAll(doc.get());
    for (int32_t i = 0; i < TextBlockCount(doc.get()); i++)
      for (const LineRecord& l : GetBlockLines(doc.get(), i))
        if (l.lineFlags & LINE_START) {
          // Pages repeat at the client height plus 16. With a client 150 high, tops 0 to 165 give
          // index 0 and 166 to 331 give index 1; anything further is gathered in index 2 so that
          // lefts is not overrun.
          int page = std::min(2, l.lineBounds.top / (client.bottom + 16));
          lefts[page].push_back(l.lineBounds.left);
        }
  }
  ASSERT_FALSE(lefts[0].empty());
  ASSERT_FALSE(lefts[1].empty());
  EXPECT_EQ(lefts[0][0], 0);
  EXPECT_EQ(lefts[1][1], 5) << "page 2 starts 5 pixels in";
}

TEST_F(ControlNotifyTest, ThePageCountNoticeComesOncePerNonZeroCount) {
  HWND c = Filled();
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_PAGES);
  // The count is planted by hand, and the temporary lock is released at the end of the statement.
  // The first redraw reports 7 and resets the field to 0, so the second finds nothing to report.
  DocLock(Doc(c))->overflowChars = 7;
  SendMessageA(c, RTM_REDRAW, 1, 0);
  SendMessageA(c, RTM_REDRAW, 1, 0);
  ASSERT_EQ(Count(RTM_NOTIFY_PAGES), 1);
  EXPECT_EQ(Find(RTM_NOTIFY_PAGES)->lParam, 7);
  EXPECT_EQ(DocLock(Doc(c))->overflowChars, 0);
}

TEST_F(ControlNotifyTest, TheScrollNoticeTakesOverScrolling) {
  std::string text;
  for (int i = 0; i < 60; i++) text += "line\r\n";
  HWND c = Filled(text.c_str());
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_SCROLL);
  RECT client;
  GetClientRect(c, &client);
  MouseDown(c, CharPoint(c, 1));
  // Holding the button 20 pixels below the client area, with text far taller than the control,
  // calls for scrolling while time passes.
  MouseMove(c, POINT{30, client.bottom + 20});
  Advance(200);
  MouseUp(c, POINT{30, client.bottom + 20});
  EXPECT_GT(Count(RTM_NOTIFY_SCROLL), 0);
  // Starting from -1 shows that the message really wrote the position, since 0 is the expected
  // result.
  int32_t pos[2] = {-1, -1};
  SendMessageA(c, RTM_GET_SCROLL_POS, 0, reinterpret_cast<LPARAM>(pos));
  EXPECT_EQ(pos[0], 0) << "the parent does the scrolling";
}

// Which messages send the change notice.
TEST_F(ControlNotifyTest, TheChangeNoticeFollowsTypingPastingAndDocumentPastesOnly) {
  struct Case {
    const char* name;
    std::function<void(HWND)> send;
    int notices;
  } cases[] = {
      {"typing", [](HWND c) { SendMessageA(c, WM_CHAR, 'k', 0); }, 1},
      {"WM_PASTE", [](HWND c) { SendMessageA(c, WM_PASTE, 0, 0); }, 1},
      {"RTM_PASTE_DOCUMENT",
       [](HWND c) {
         int32_t r[2] = {0, 3};
         // The copied document belongs to the caller: pasting does not take it over, so it is
         // disposed of afterwards. The two cases below follow the same order.
         LPARAM d = SendMessageA(c, RTM_COPY_RANGE, 0, reinterpret_cast<LPARAM>(r));
         SendMessageA(c, RTM_PASTE_DOCUMENT, 1, d);
         SendMessageA(c, RTM_DISPOSE_DOCUMENT, 0, d);
       },
       1},
      {"RTM_PASTE_DOCUMENT_TEXT",
       [](HWND c) {
         int32_t r[2] = {0, 3};
         LPARAM d = SendMessageA(c, RTM_COPY_RANGE, 0, reinterpret_cast<LPARAM>(r));
         SendMessageA(c, RTM_PASTE_DOCUMENT_TEXT, 0, d);
         SendMessageA(c, RTM_DISPOSE_DOCUMENT, 0, d);
       },
       1},
      {"RTM_PASTE_DOCUMENT_BASE_STYLE",
       [](HWND c) {
         int32_t r[2] = {0, 3};
         LPARAM d = SendMessageA(c, RTM_COPY_RANGE, 0, reinterpret_cast<LPARAM>(r));
         SendMessageA(c, RTM_PASTE_DOCUMENT_BASE_STYLE, 0, d);
         SendMessageA(c, RTM_DISPOSE_DOCUMENT, 0, d);
       },
       1},
      {"WM_CUT", [](HWND c) { Select(c, 0, 2); SendMessageA(c, WM_CUT, 0, 0); }, 0},
      {"WM_CLEAR", [](HWND c) { Select(c, 0, 2); SendMessageA(c, WM_CLEAR, 0, 0); }, 0},
      {"EM_REPLACESEL", [](HWND c) { SendMessageA(c, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("zz")); }, 0},
      {"WM_SETTEXT", [](HWND c) { SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new")); }, 0},
      {"RTM_INSERT_TEXT",
       [](HWND c) {
         // The record is a four-byte count, low byte first, followed by the characters: 2, then
         // "hi".
         char rec[8] = {2, 0, 0, 0, 'h', 'i'};
         SendMessageA(c, RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(rec));
       },
       0},
      {"RTM_UNDO", [](HWND c) { SendMessageA(c, WM_CLEAR, 0, 0); SendMessageA(c, RTM_UNDO, 0, 0); }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HWND c = Filled();
    // Copying "alph" gives WM_PASTE something to insert. The caret then moves to 6 and notices are
    // cleared, so only what send causes is counted.
    Select(c, 0, 4);
    SendMessageA(c, WM_COPY, 0, 0);
    Select(c, 6, 6);
    notices.clear();
    k.send(c);
    EXPECT_EQ(ChangeNotices(), k.notices);
    DestroyWindow(c);
  }
}

TEST_F(ControlNotifyTest, AParentMayDestroyTheControlInsideTheChangeNotice) {
  for (int how = 0; how < 2; how++) {
    HWND c = Filled();
    Select(c, 0, 4);
    SendMessageA(c, WM_COPY, 0, 0);
    // The control is destroyed while its own handler for the key or the paste is still on the call
    // stack, so that handler has to return without using its freed state.
    answer = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
      if (msg == WM_COMMAND) DestroyWindow(reinterpret_cast<HWND>(lParam));
      return 0;
    };
    if (how == 0) SendMessageA(c, WM_CHAR, 'x', 0);
    if (how == 1) SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_FALSE(IsWindow(c));
    // Dropped before the loop goes round, so that the next control is not filled under a parent
    // that destroys it.
    answer = nullptr;
    RunUntilIdle();
  }
}

// Drawing with flag 0x8000 tells the parent of each exclusion rectangle in
// view, with its value; without the flag, or the notify bit, nothing comes.
TEST_F(ControlNotifyTest, ExclusionsInViewAreToldWhenDrawnWithTheirFlag) {
  HWND c = Filled();
  // The second rectangle starts at y 900, far below the 150-pixel-high control, so it must not be
  // reported.
  ShapeRect shown{0, {10, 10, 40, 60}}, away{0, {900, 10, 940, 60}};
  SendMessageA(c, RTM_ADD_EXCLUSION, 0, reinterpret_cast<LPARAM>(&shown));
  SendMessageA(c, RTM_ADD_EXCLUSION, 0, reinterpret_cast<LPARAM>(&away));
  // Exclusions are addressed from 1 in the order added. The differing values show which one was
  // reported: 0x52 would mean the one out of view.
  SendMessageA(c, RTM_SET_EXCLUSION_VALUE, 1, 0x51);
  SendMessageA(c, RTM_SET_EXCLUSION_VALUE, 2, 0x52);
  std::vector<DrawPageNotice> told;
  answer = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg == RTM_NOTIFY_DRAW_EXCLUSION) told.push_back(*reinterpret_cast<const DrawPageNotice*>(lParam));
    return 0;
  };
  // Mode 0x8001 is mode 1 with the 0x8000 flag added. Taking away the flag or the notify bit, one
  // at a time, must each silence the notice.
  const struct {
    uint32_t notify;
    int32_t mode;
    size_t notices;
  } cases[] = {{NOTIFY_DRAW_EXCLUSION, 0x8001, 1}, {NOTIFY_DRAW_EXCLUSION, 1, 0}, {0, 0x8001, 0}};
  for (const auto& k : cases) {
    told.clear();
    SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, k.notify);
    {
      DocLock doc(Doc(c));
      DrawPages(doc.get(), nullptr, nullptr, nullptr, k.mode);
    }
    ASSERT_EQ(told.size(), k.notices) << k.notify << " " << k.mode;
    if (told.empty()) continue;
    EXPECT_EQ(told[0].value, 0x51);
    EXPECT_EQ(told[0].top, 10);
    EXPECT_EQ(told[0].left, 10);
    EXPECT_EQ(told[0].bottom, 40);
    EXPECT_EQ(told[0].right, 60);
    EXPECT_EQ(told[0].offsetV | told[0].offsetH, 0);
  }
  // The lambda refers to told, a local of this test, so it is removed before told goes out of
  // scope.
  answer = nullptr;
}

}  // namespace
