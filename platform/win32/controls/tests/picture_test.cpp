// A window holding one of each control, saved as a picture for people to
// look at, with spot checks of the classic colours.
#include <gtest/gtest.h>

#include "platform/win32/controls/tests/harness.h"

namespace {

// Puts one of each control into a single window, saves that window as a picture and then compares
// single pixels with the system colours. The controls are created and given their state by
// messages first, the focus is set, and the message loop runs until idle, so painting is finished
// before the picture or any pixel is read. The pixel checks use the handles kept during creation,
// with coordinates relative to each control.
TEST(Picture, OneOfEachControlInTheClassicLook) {
  Harness h;
  HWND group = h.Add("Button", "&Options", BS_GROUPBOX, 1, 10, 8, 200, 110);
  h.Add("Button", "&Check box", BS_AUTOCHECKBOX, 2, 20, 28, 150, 20);
  HWND check2 = h.Add("Button", "Checked", BS_AUTOCHECKBOX, 3, 20, 48, 150, 20);
  SendMessageA(check2, BM_SETCHECK, BST_CHECKED, 0);
  HWND radio = h.Add("Button", "Radio &one", BS_AUTORADIOBUTTON | WS_GROUP, 4, 20, 70, 150, 20);
  SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
  h.Add("Button", "Radio two", BS_AUTORADIOBUTTON, 5, 20, 90, 150, 20);
  HWND ok = h.Add("Button", "OK", BS_DEFPUSHBUTTON | WS_GROUP, 6, 230, 12, 90, 26);
  HWND cancel = h.Add("Button", "Cancel", BS_PUSHBUTTON, 7, 230, 44, 90, 26);
  HWND disabled = h.Add("Button", "Disabled", BS_PUSHBUTTON | WS_DISABLED, 8, 230, 76, 90, 26);
  h.Add("Static", "A &label that wraps onto a second line of text.", SS_LEFT, 9, 10, 126, 140, 34);
  h.Add("Static", "Right", SS_RIGHT, 10, 160, 126, 60, 16);
  h.Add("Static", "", SS_ETCHEDHORZ, 11, 10, 164, 310, 2);
  HWND edit = h.Add("Edit", "Editable text", ES_AUTOHSCROLL, 12, 10, 174, 150, 24, WS_EX_CLIENTEDGE);
  h.Add("Edit", "secret", ES_PASSWORD, 13, 170, 174, 150, 24, WS_EX_CLIENTEDGE);
  HWND list = h.Add("ListBox", "", LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 14, 10, 206, 150, 90,
                    WS_EX_CLIENTEDGE);
  for (const char* s : {"Introduction", "Thesis", "Evidence", "Counterpoint", "Conclusion", "Sources", "Notes"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  HWND combo = h.Add("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 15, 170, 206, 150, 120);
  for (const char* s : {"Narrative", "Persuasive", "Expository"})
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  h.Add("ComboBox", "Free text", CBS_DROPDOWN, 16, 170, 236, 150, 120);
  HWND hbar = h.Add("ScrollBar", "", SBS_HORZ, 17, 170, 270, 150, 16);
  HWND vbar = h.Add("ScrollBar", "", SBS_VERT, 18, 340, 12, 16, 150);
  // The fields after the mask are minimum 0, maximum 99, page 20 and position 30, so the highest
  // reachable position is 99 - 20 + 1 = 80. The vertical bar reuses the structure with position 0,
  // which shows a thumb at its end stop beside one in mid-track.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 30, 0};
  SetScrollInfo(hbar, SB_CTL, &si, TRUE);
  si.nPos = 0;
  SetScrollInfo(vbar, SB_CTL, &si, TRUE);
  h.Add("Static", "", SS_BLACKFRAME, 19, 340, 170, 40, 30);
  h.Add("Static", "", SS_GRAYRECT, 20, 390, 170, 40, 30);
  // Focus has to move before the loop runs, because the outline checked on Cancel below is painted
  // only while it has the focus.
  SetFocus(cancel);
  h.app.RunUntilIdle();
  std::string path = h.app.SavePicture(h.parent(), "pictures/controls.png");
  EXPECT_FALSE(path.empty());

  // Spot checks of what a user sees.
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Half-way down the 26 pixel button but only 10 in from the left, so the short centred caption
  // is not hit.
  EXPECT_EQ(h.app.Pixel(ok, 10, 13), face);
  EXPECT_EQ(h.app.Pixel(ok, 0, 0), RGB(0, 0, 0));                     // the default button's outline
  EXPECT_EQ(h.app.Pixel(cancel, 0, 0), RGB(0, 0, 0));  // the focused button is outlined too
  EXPECT_EQ(h.app.Pixel(disabled, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));  // raised edge, light top-left
  RECT dr;
  GetClientRect(disabled, &dr);
  EXPECT_EQ(h.app.Pixel(disabled, dr.right - 1, dr.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
  RECT er;
  GetClientRect(edit, &er);
  EXPECT_EQ(h.app.Pixel(edit, er.right - 2, er.bottom - 2), GetSysColor(COLOR_WINDOW));
  RECT ir;
  SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&ir));
  // Row 1 is the one selected above. Sampling 3 pixels from its right end, well past the word,
  // shows that the highlight spans the whole row.
  EXPECT_EQ(h.app.Pixel(list, ir.right - 3, ir.top + 2), GetSysColor(COLOR_HIGHLIGHT));
  // With the group box at (10, 8) this is (110, 68) in the parent, in the gap between the second
  // check box, which ends at 68, and the radio button starting at 70.
  EXPECT_EQ(h.app.Pixel(group, 100, 60), face);
}

}  // namespace
