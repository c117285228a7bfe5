// Combo boxes: choosing from a dropped list with the mouse and keyboard,
// typing into the edit of a drop-down combo, and the CB_ messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/controls/combowidth.h"
#include "platform/win32/controls/tests/harness.h"

namespace {

bool Has(const std::vector<int>& v, int code) { return std::find(v.begin(), v.end(), code) != v.end(); }

TEST(ComboBox, DropDownListChoosesWithTheMouseAndTellsTheParentInOrder) {
  Harness h;
  HWND cb = h.Add("ComboBox", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 40, 10, 10, 150, 120);
  for (const char* s : {"Persuasive", "Expository", "Narrative"}) SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  RECT wr;
  GetWindowRect(cb, &wr);
  EXPECT_LT(wr.bottom - wr.top, 40);  // the window is the field; the list drops below it
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  h.notices.clear();
  RECT rc;
  GetClientRect(cb, &rc);
  h.app.Click(cb, POINT{rc.right - 5, rc.bottom / 2});
  ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(Has(h.Codes(40), CBN_DROPDOWN));
  EXPECT_TRUE(Has(h.Codes(40), CBN_SETFOCUS));
  // Item 1 of the sorted list ("Narrative"), in the popup under the field.
  HWND list = WindowFromPoint(POINT{wr.left + 20, wr.bottom + 5});
  ASSERT_TRUE(list);
  ASSERT_NE(list, cb);
  int ih = static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0));
  h.notices.clear();
  h.app.Click(list, POINT{20, ih + ih / 2});
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TextOf(cb), "Narrative");
  EXPECT_EQ(h.Codes(40), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // The keyboard moves the selection without dropping the list.
  h.notices.clear();
  h.app.PressKey(VK_DOWN);
  EXPECT_EQ(TextOf(cb), "Persuasive");
  EXPECT_EQ(h.Codes(40), std::vector<int>{CBN_SELCHANGE});
  h.app.TypeText("e");
  EXPECT_EQ(TextOf(cb), "Expository");
  // Dropped and cancelled with Escape: the selection goes back.
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  h.app.PressKey(VK_DOWN);
  h.app.PressKey(VK_ESCAPE);
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(TextOf(cb), "Expository");
}

TEST(ComboBox, DropDownEditTypesLimitsAndSelectsFromTheList) {
  Harness h;
  HWND cb = h.Add("ComboBox", "", CBS_DROPDOWN, 41, 10, 10, 150, 120);
  for (const char* s : {"alpha", "beta", "gamma"}) SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(cb, CB_LIMITTEXT, 4, 0);
  SetFocus(cb);
  h.notices.clear();
  h.app.TypeText("delta");
  EXPECT_EQ(TextOf(cb), "delt");
  std::vector<int> codes = h.Codes(41);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 4);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITUPDATE), 4);
  h.notices.clear();
  EXPECT_EQ(SendMessageA(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GA")), 2);
  EXPECT_EQ(TextOf(cb), "gamma");
  EXPECT_FALSE(Has(h.Codes(41), CBN_EDITCHANGE));  // a choice from the list is not editing
  EXPECT_EQ(SendMessageA(cb, CB_GETEDITSEL, 0, 0), MAKELRESULT(0, 5));
  SendMessageA(cb, CB_SETEDITSEL, 0, MAKELPARAM(1, 3));
  EXPECT_EQ(SendMessageA(cb, CB_GETEDITSEL, 0, 0), MAKELRESULT(1, 3));
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BETA")), 1);
  SendMessageA(cb, CB_SETITEMDATA, 1, 99);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 1, 0), 99);
  char buf[16] = {};
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf)), 5);
  EXPECT_STREQ(buf, "alpha");
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(buf)), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 0, 0), 2);
  SendMessageA(cb, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
}

// A list can be wider than its field (CB_SETDROPPEDWIDTH): it drops at the
// width asked, never narrower than the field, and moves left rather than
// leave the screen; a width beyond the screen is cut to the screen.
TEST(ComboBox, DroppedListTakesTheWidthAskedWithinTheScreen) {
  Harness h;
  HWND cb = h.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 42, 10, 10, 100, 120);
  SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  RECT wr;
  GetWindowRect(cb, &wr);
  const int field = wr.right - wr.left, screen = GetSystemMetrics(SM_CXSCREEN);
  ASSERT_GT(screen, 300);
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDWIDTH, 0, 0), field);
  struct Case {
    int asked, left, width;  // the combo's screen left edge, the list's expected width
  } cases[] = {
      {0, 10, field},                   // not asked: the field's width
      {field / 2, 10, field},           // never narrower than the field
      {field + 120, 10, field + 120},   // wider, room on the right
      {field + 120, screen - field, field + 120},  // at the right edge: moves left
      {screen + 200, 10, screen},       // wider than the screen
  };
  for (const Case& c : cases) {
    // The parent moves so that the combo's left edge is at c.left on the screen.
    RECT pr, now;
    GetWindowRect(h.parent(), &pr);
    GetWindowRect(cb, &now);
    SetWindowPos(h.parent(), nullptr, pr.left + c.left - now.left, pr.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(cb, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(c.asked), 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDWIDTH, 0, 0), std::max(field, c.asked)) << c.asked;
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    RECT cr, lr;
    GetWindowRect(cb, &cr);
    HWND list = WindowFromPoint(POINT{cr.left + 5, cr.bottom + 5});
    ASSERT_TRUE(list && list != cb) << c.asked;
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.right - lr.left, c.width) << c.asked << " at " << c.left;
    EXPECT_GE(lr.left, 0);
    EXPECT_LE(lr.right, screen) << c.asked << " at " << c.left;
    EXPECT_EQ(lr.left, std::min<LONG>(cr.left, screen - c.width)) << c.asked << " at " << c.left;
    SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
  }
}

}  // namespace
