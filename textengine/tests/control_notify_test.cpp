// Notifications to the parent: one table over the notify bits (which
// message each bit brings, with its record checked field by field), the
// messages that send the change notice and those that do not, and a parent
// that destroys the control inside the change notice.
#include <gtest/gtest.h>

#include "textengine/layout.h"
#include "textengine/tests/ControlFixture.h"
#include "textengine/textstore.h"

using namespace controlfix;

namespace {

class ControlNotifyTest : public ControlTest {
 protected:
  HWND Filled(const char* text = "alpha beta gamma\r\ndelta") {
    HWND c = NewControl(7, 10, 10, 240, 150);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    SetFocus(c);
    RunUntilIdle();
    Select(c, 0, 0);
    Advance(1000);
    notices.clear();
    return c;
  }
  const Notice* Find(UINT msg) const {
    for (const Notice& n : notices)
      if (n.msg == msg) return &n;
    return nullptr;
  }
};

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
    EXPECT_EQ(m.keyFlags & MK_LBUTTON, k.action == 3 ? 0 : MK_LBUTTON);
    EXPECT_EQ(m.hitFlags & 0x9, 0x9) << "inside the text area, above the text's bottom";
    EXPECT_EQ(m.doubleClick, k.doubleClick);
    EXPECT_EQ(m.tripleClick, 0);
    SelectionPair s = Sel(c);
    if (k.withSelection && k.action != 2) {
      EXPECT_EQ(m.selStart, s.start);
      EXPECT_EQ(m.selEnd, s.end);
    }
    if (!k.withSelection) EXPECT_EQ(m.selStart, 0), EXPECT_EQ(m.selEnd, 0);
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
  answer = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == RTM_NOTIFY_PAGE_CLICK ? 1 : 0; };
  Click(c, CharPoint(c, 10));
  const Notice* n = Find(RTM_NOTIFY_PAGE_CLICK);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->mouse.hitFlags, 1) << "the first page";
  EXPECT_EQ(Sel(c).start, 4) << "the default handling was skipped";
}

TEST_F(ControlNotifyTest, PageMarginsNarrowTheSecondPage) {
  HWND c = NewControl(7, 10, 10, 240, 150);
  SendMessageA(c, RTM_SET_CONTROL_FLAGS, 0, CF_AT_CREATION | CF_PAGES_REPEAT);
  SendMessageA(c, RTM_SET_NOTIFY_FLAGS, 0, NOTIFY_PAGE_MARGINS);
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
  MouseMove(c, POINT{30, client.bottom + 20});
  Advance(200);
  MouseUp(c, POINT{30, client.bottom + 20});
  EXPECT_GT(Count(RTM_NOTIFY_SCROLL), 0);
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
         char rec[8] = {2, 0, 0, 0, 'h', 'i'};
         SendMessageA(c, RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(rec));
       },
       0},
      {"RTM_UNDO", [](HWND c) { SendMessageA(c, WM_CLEAR, 0, 0); SendMessageA(c, RTM_UNDO, 0, 0); }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HWND c = Filled();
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
    answer = [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
      if (msg == WM_COMMAND) DestroyWindow(reinterpret_cast<HWND>(lParam));
      return 0;
    };
    if (how == 0) SendMessageA(c, WM_CHAR, 'x', 0);
    if (how == 1) SendMessageA(c, WM_PASTE, 0, 0);
    EXPECT_FALSE(IsWindow(c));
    answer = nullptr;
    RunUntilIdle();
  }
}

}  // namespace
