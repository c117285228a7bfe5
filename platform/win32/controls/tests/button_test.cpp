// Buttons as a user clicks and presses them: automatic radio buttons within
// their group, check boxes, owner-drawn buttons and their drawing states,
// and what a dialog asks of a button.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/win32/controls/tests/harness.h"

namespace {

const int kOk = 1;

POINT Middle(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return POINT{rc.right / 2, rc.bottom / 2};
}

std::vector<int> Checks(const std::vector<HWND>& buttons) {
  std::vector<int> out;
  for (HWND b : buttons) out.push_back(static_cast<int>(SendMessageA(b, BM_GETCHECK, 0, 0)));
  return out;
}

TEST(Button, AutoRadioButtonsUncheckOnlyTheRestOfTheirGroup) {
  Harness h;
  std::vector<HWND> b = {
      h.Add("Button", "A", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 1, 10, 10, 100, 20),
      h.Add("Button", "B", BS_AUTORADIOBUTTON, 2, 10, 30, 100, 20),
      h.Add("Button", "C", BS_AUTORADIOBUTTON, 3, 10, 50, 100, 20),
      h.Add("Button", "D", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 10, 80, 100, 20),
      h.Add("Button", "E", BS_AUTORADIOBUTTON, 5, 10, 100, 100, 20),
  };
  h.app.Click(b[3], Middle(b[3]));
  h.app.Click(b[1], Middle(b[1]));
  EXPECT_EQ(Checks(b), (std::vector<int>{0, 1, 0, 1, 0}));
  h.app.Click(b[0], Middle(b[0]));
  EXPECT_EQ(Checks(b), (std::vector<int>{1, 0, 0, 1, 0}));
  // The last button of a group, by the space bar.
  SetFocus(b[2]);
  h.app.PressKey(VK_SPACE);
  EXPECT_EQ(Checks(b), (std::vector<int>{0, 0, 1, 1, 0}));
  h.app.Click(b[4], Middle(b[4]));
  EXPECT_EQ(Checks(b), (std::vector<int>{0, 0, 1, 0, 1}));
  std::vector<int> clicked;
  for (const Notice& n : h.notices)
    if (n.code == BN_CLICKED) clicked.push_back(n.id);
  EXPECT_EQ(clicked, (std::vector<int>{4, 2, 1, 3, 5}));
  EXPECT_EQ(SendMessageA(b[0], WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST(Button, AClickInsideAGroupBoxReachesTheButtonItFrames) {
  // A dialog template lists the group box before its buttons, so the box is
  // above them in Z order; it must let the mouse through.
  Harness h;
  HWND box = h.Add("Button", "Justification", BS_GROUPBOX, 10, 5, 5, 150, 90);
  std::vector<HWND> b = {
      h.Add("Button", "Left", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 11, 15, 20, 100, 20),
      h.Add("Button", "Center", BS_AUTORADIOBUTTON, 12, 15, 45, 100, 20),
  };
  SendMessageA(b[0], BM_SETCHECK, BST_CHECKED, 0);
  h.app.Click(b[1], Middle(b[1]));
  EXPECT_EQ(Checks(b), (std::vector<int>{0, 1}));
  // The box's own frame, away from any button, clicks nothing.
  h.app.Click(box, POINT{140, 80});
  EXPECT_EQ(Checks(b), (std::vector<int>{0, 1}));
  std::vector<int> clicked;
  for (const Notice& n : h.notices)
    if (n.code == BN_CLICKED) clicked.push_back(n.id);
  EXPECT_EQ(clicked, (std::vector<int>{12}));
}

TEST(Button, ClickNeedsPressAndReleaseInsideAndChecksCycleByStyle) {
  Harness h;
  HWND check = h.Add("Button", "Check", BS_AUTOCHECKBOX, 1, 10, 10, 100, 20);
  HWND three = h.Add("Button", "Three", BS_AUTO3STATE, 2, 10, 40, 100, 20);
  HWND manual = h.Add("Button", "Manual", BS_CHECKBOX, 3, 10, 70, 100, 20);
  h.app.Click(check, Middle(check));
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  h.app.PressKey(VK_SPACE);  // the click left the focus on it
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Pressed, dragged off and let go outside: shown pushed while inside, no click.
  h.app.MouseDown(check, Middle(check));
  EXPECT_TRUE(SendMessageA(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
  h.app.MouseMove(check, POINT{300, 5});
  EXPECT_FALSE(SendMessageA(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
  h.app.MouseUp(check, POINT{300, 5});
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    h.app.Click(three, Middle(three));
    seen.push_back(static_cast<int>(SendMessageA(three, BM_GETCHECK, 0, 0)));
  }
  EXPECT_EQ(seen, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED}));
  // A manual check box only reports the click; the program decides.
  h.notices.clear();
  h.app.Click(manual, Middle(manual));
  EXPECT_EQ(SendMessageA(manual, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(h.Codes(3), std::vector<int>{BN_CLICKED});
}

TEST(Button, OwnerDrawnButtonIsAskedToDrawPressedFocusedAndReleasedStates) {
  Harness h;
  HWND b = h.Add("Button", "Own", BS_OWNERDRAW, 7, 10, 10, 100, 30);
  h.draws.clear();
  h.app.MouseDown(b, Middle(b));
  bool sawPressed = false;
  for (const DrawRecord& d : h.draws)
    if (d.action == ODA_SELECT && (d.state & ODS_SELECTED) && (d.state & ODS_FOCUS)) sawPressed = true;
  EXPECT_TRUE(sawPressed);
  h.draws.clear();
  h.notices.clear();
  h.app.MouseUp(b, Middle(b));
  ASSERT_FALSE(h.draws.empty());
  EXPECT_EQ(h.draws.back().action, static_cast<UINT>(ODA_SELECT));
  EXPECT_FALSE(h.draws.back().state & ODS_SELECTED);
  EXPECT_EQ(h.Codes(7), std::vector<int>{BN_CLICKED});
  // A double click on an owner-drawn button is reported as such.
  h.notices.clear();
  h.app.DoubleClick(b, Middle(b));
  std::vector<int> codes = h.Codes(7);
  EXPECT_NE(std::find(codes.begin(), codes.end(), BN_DOUBLECLICKED), codes.end());
  // Disabled, it is drawn whole with the disabled state.
  h.draws.clear();
  EnableWindow(b, FALSE);
  h.app.RunUntilIdle();
  ASSERT_FALSE(h.draws.empty());
  EXPECT_EQ(h.draws.back().action, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_TRUE(h.draws.back().state & ODS_DISABLED);
}

TEST(Button, SetStyleMakesTheDefaultButtonThatADialogFinds) {
  Harness h;
  HWND ok = h.Add("Button", "OK", BS_PUSHBUTTON, kOk, 10, 10, 80, 24);
  EXPECT_EQ(SendMessageA(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  SendMessageA(ok, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageA(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  h.notices.clear();
  SendMessageA(ok, BM_CLICK, 0, 0);
  EXPECT_EQ(h.Codes(kOk), std::vector<int>{BN_CLICKED});
  // The font set by a dialog is the font the button answers.
  HFONT f = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  SendMessageA(ok, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(ok, WM_GETFONT, 0, 0)), f);
}

}  // namespace
