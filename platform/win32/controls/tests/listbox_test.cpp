// List boxes: sorted insertion, searching, notifications from the mouse and
// keyboard, and tab stops measured in dialog units.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/controls/tests/harness.h"

namespace {

// Drives real list boxes inside a Harness parent, by messages or simulated mouse and keys, then
// compares the list's answers and the parent's records with expected values. Items and AddAll read
// and fill a list, and FirstInkFrom finds where drawn text begins. Each test builds its own
// Harness, and clears the records where earlier traffic would blur the result.
std::vector<std::string> Items(HWND lb) {
  std::vector<std::string> out;
  int n = static_cast<int>(SendMessageA(lb, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[128] = {};
    SendMessageA(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
    out.push_back(buf);
  }
  return out;
}

void AddAll(HWND lb, std::initializer_list<const char*> items) {
  for (const char* s : items) SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
}

TEST(ListBox, SortedListOrdersWithoutRegardToCaseAndKeepsItemData) {
  Harness h;
  HWND lb = h.Add("ListBox", "", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 1, 10, 10, 150, 100, WS_EX_CLIENTEDGE);
  AddAll(lb, {"pear", "Cherry", "apple", "Banana", "Apple"});
  // Equal texts keep the order they came in.
  EXPECT_EQ(Items(lb), (std::vector<std::string>{"apple", "Apple", "Banana", "Cherry", "pear"}));
  // The answer is the index where the item landed: "date" sorts after "Cherry" at 3 and before
  // "pear", so 4.
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("date")), 4);
  SendMessageA(lb, LB_SETITEMDATA, 4, 77);
  // LB_INSERTSTRING places where it is told, even in a sorted list.
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zebra")), 0);
  // "zebra" at the front pushed "date" from 4 to 5, and its data moved with it.
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 5, 0), 77);
  // The answer is the number of items left: seven less one.
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 0, 0), 6);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 4, 0), 77);
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 4, 0), 4);
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 9, 0), LB_ERR);
}

TEST(ListBox, FindStringSearchesPrefixesAfterTheStartAndWrapsRound) {
  Harness h;
  HWND lb = h.Add("ListBox", "", LBS_SORT, 2, 10, 10, 150, 100, WS_EX_CLIENTEDGE);
  AddAll(lb, {"Apple", "apricot", "Banana", "berry", "Cherry"});
  // The search begins at the item after start and looks at start itself last. From 3, "B" passes
  // "Cherry", "Apple" and "apricot" and stops at 2; from 1, "apricot" goes right round and finds 1
  // again. A start of -1 begins at the top.
  struct Case {
    UINT msg;
    int start;
    const char* text;
    int want;
  } cases[] = {
      {LB_FINDSTRING, -1, "b", 2},       {LB_FINDSTRING, 2, "b", 3},   {LB_FINDSTRING, 3, "B", 2},
      {LB_FINDSTRING, 4, "ap", 0},       {LB_FINDSTRING, 0, "AP", 1},  {LB_FINDSTRING, 1, "apricot", 1},
      {LB_FINDSTRING, -1, "z", LB_ERR},  {LB_FINDSTRINGEXACT, -1, "BERRY", 3},
      {LB_FINDSTRINGEXACT, -1, "ber", LB_ERR}, {LB_SELECTSTRING, 0, "c", 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageA(lb, c.msg, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.want)
        << c.text << " from " << c.start;
  // Only LB_SELECTSTRING, the last case, selects what it finds, hence "Cherry".
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 4);
}

TEST(ListBox, DoubleClickSelectsThenReportsDoubleClickWithThatSelection) {
  Harness h;
  HWND lb = h.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL, 3, 10, 10, 150, 100, WS_EX_CLIENTEDGE);
  AddAll(lb, {"one", "two", "three", "four"});
  RECT r;
  ASSERT_NE(SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  // Drops what was recorded while the list was made and filled, so the first notice left belongs
  // to the double click.
  h.notices.clear();
  h.app.DoubleClick(lb, POINT{r.left + 5, (r.top + r.bottom) / 2});
  ASSERT_FALSE(h.notices.empty());
  EXPECT_EQ(h.notices.front().code, LBN_SETFOCUS);
  const Notice& last = h.notices.back();
  EXPECT_EQ(last.code, LBN_DBLCLK);
  // The selection was read during the notification, so this shows that the item was already
  // selected when the double click was reported.
  EXPECT_EQ(last.listSel, 2);
  std::vector<int> codes = h.Codes(3);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 1);  // the second click changes nothing
  // Setting the selection by message tells the parent nothing.
  h.notices.clear();
  SendMessageA(lb, LB_SETCURSEL, 0, 0);
  EXPECT_TRUE(h.notices.empty());
}

TEST(ListBox, KeyboardMovesTheSelectionAndALetterFindsTheNextItem) {
  Harness h;
  // LBS_NOINTEGRALHEIGHT keeps the height at 60 rather than trimming it to whole rows; eight items
  // do not fit, so the list has to scroll.
  HWND lb = h.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 4, 10, 10, 150, 60, WS_EX_CLIENTEDGE);
  AddAll(lb, {"alpha", "beta", "bravo", "charlie", "delta", "echo", "foxtrot", "golf"});
  SetFocus(lb);
  // Each case starts from the selection the one before left, so the order matters. The first Down
  // selects item 0 because nothing was selected. From "beta" at 1 a "b" goes on to "bravo" at 2,
  // and the next "b" wraps back to 1.
  struct Case {
    int vk;
    const char* typed;
    int want;
  } cases[] = {
      {VK_DOWN, nullptr, 0}, {VK_DOWN, nullptr, 1}, {0, "b", 2}, {0, "b", 1}, {VK_END, nullptr, 7},
      {VK_HOME, nullptr, 0}, {0, "g", 7},           {VK_UP, nullptr, 6},
  };
  for (const Case& c : cases) {
    if (c.typed)
      h.app.TypeText(c.typed);
    else
      h.app.PressKey(c.vk);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), c.want) << (c.typed ? c.typed : "key");
  }
  // The selected item is scrolled into view.
  int top = static_cast<int>(SendMessageA(lb, LB_GETTOPINDEX, 0, 0));
  // Item 6 is selected at the end: the list must have scrolled, but not past that item.
  EXPECT_GT(top, 0);
  EXPECT_LE(top, 6);
}

// The first column, from `from`, whose pixel in the row is dark (text).
int FirstInkFrom(Harness& h, HWND lb, int from, int y0, int y1) {
  RECT rc;
  GetClientRect(lb, &rc);
  // Columns are the outer loop, so the first hit is the leftmost dark pixel whatever its height in
  // the row. A row without ink gives -1.
  for (int x = from; x < rc.right; ++x)
    for (int y = y0; y < y1; ++y)
      if (GetRValue(h.app.Pixel(lb, x, y)) < 100) return x;
  return -1;
}

TEST(ListBox, TabStopsAreInDialogUnitsOfTheListFont) {
  Harness h;
  HWND lb = h.Add("ListBox", "", LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT, 5, 10, 10, 300, 60, WS_EX_CLIENTEDGE);
  // Two equal rows, so row 0 can be measured with the custom stop and row 1 with the default. The
  // narrow "i" lies left of column 12, where the ink search starts, so the first ink found is the
  // W.
  SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("i\tW"));
  SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("i\tW"));
  int stop = 100;
  SendMessageA(lb, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  h.app.RunUntilIdle();
  // Horizontal dialog units are quarters of the font's average letter width.
  HDC dc = GetDC(lb);
  // The list was given no font, so it draws in the system font, and the width must be measured in
  // that one.
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE s;
  GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &s);
  SelectObject(dc, old);
  ReleaseDC(lb, dc);
  // The width of 52 letters over 26 is twice the average; adding one before halving rounds it. A
  // width of 364 gives 14, then 7, which puts a stop of 100 at 2 + 700 / 4 = 177 pixels.
  int avg = (s.cx / 26 + 1) / 2;
  RECT r0, r1;
  SendMessageA(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
  SendMessageA(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
  // Item 0 is unselected; the W after the tab starts at the stop (plus the margin).
  int expected = 2 + stop * avg / 4;
  int x = FirstInkFrom(h, lb, 12, r0.top, r0.bottom);
  // The few pixels of slack allow for the blank space a glyph may have before its ink.
  EXPECT_GE(x, expected - 1);
  EXPECT_LE(x, expected + 3);
  // Without LB_SETTABSTOPS the stops are every 32 dialog units.
  SendMessageA(lb, LB_SETTABSTOPS, 0, 0);
  h.app.RunUntilIdle();
  expected = 2 + 32 * avg / 4;
  x = FirstInkFrom(h, lb, 12, r1.top, r1.bottom);
  EXPECT_GE(x, expected - 1);
  EXPECT_LE(x, expected + 3);
}

TEST(ListBox, OwnerDrawnFixedListMeasuresOnceAndDrawsEachItemWithItsState) {
  Harness h;
  // Must be set before Add, because a fixed owner-drawn list asks for its item height while it is
  // being created.
  h.measureHeight = 30;
  HWND lb = h.Add("ListBox", "", LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 6, 10, 10, 150, 100,
                  WS_EX_CLIENTEDGE);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 30);
  // Without LBS_HASSTRINGS the "string" is the item's data.
  for (LPARAM d : {101, 102, 103}) SendMessageA(lb, LB_ADDSTRING, 0, d);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), 103);
  SendMessageA(lb, LB_SETCURSEL, 1, 0);
  // Forgets earlier painting, so the three records expected below come from the one repaint forced
  // here.
  h.draws.clear();
  InvalidateRect(lb, nullptr, TRUE);
  h.app.RunUntilIdle();
  ASSERT_EQ(h.draws.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(h.draws[i].type, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(h.draws[i].item, i);
    EXPECT_EQ(h.draws[i].data, 101u + i);
    EXPECT_EQ((h.draws[i].state & ODS_SELECTED) != 0, i == 1);
  }
  // A click on the third row (30 pixels each) selects it.
  h.app.Click(lb, POINT{10, 75});
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
}

}  // namespace
