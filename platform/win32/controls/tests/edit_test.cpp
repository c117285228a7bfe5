// Edit fields as a user types, pastes and edits: password fields, case
// conversion, the text limit, subclassing, keyboard editing, undo,
// multi-line layout and mouse selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/win32/controls/tests/harness.h"

using kestrane_testing::kCtrl;
using kestrane_testing::kShift;

namespace {

// Drives Edit controls inside a Harness window with keys, mouse input and messages, then compares
// their text, selection, pixels and the notices sent to the parent. Notices pile up in the
// harness, so tests clear them just before the action they measure. The clipboard outlives a
// single step, so each paste or copy check first puts known text there. SelOf packs the selection
// with its start in the low word and its end in the high word, which suits only positions below
// 65536.
DWORD SelOf(HWND e) {
  DWORD a = 0, b = 0;
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return MAKELONG(a, b);
}

// Sizes are compared first, so that the loop reads the same coordinates in both windows; the first
// differing pixel ends it.
bool SameClientPixels(Harness& h, HWND a, HWND b) {
  RECT ra, rb;
  GetClientRect(a, &ra);
  GetClientRect(b, &rb);
  if (ra.right != rb.right || ra.bottom != rb.bottom) return false;
  for (int y = 0; y < ra.bottom; ++y)
    for (int x = 0; x < ra.right; ++x)
      if (h.app.Pixel(a, x, y) != h.app.Pixel(b, x, y)) return false;
  return true;
}

TEST(Edit, LowercasePasswordShowsAsterisksStoresLowerCaseAndNeverCopiesOrCuts) {
  Harness h;
  HWND pw = h.Add("Edit", "", ES_PASSWORD | ES_LOWERCASE | ES_AUTOHSCROLL, 10, 10, 10, 150, 24, WS_EX_CLIENTEDGE);
  HWND plain = h.Add("Edit", "", ES_AUTOHSCROLL, 11, 10, 50, 150, 24, WS_EX_CLIENTEDGE);
  HWND other = h.Add("Button", "OK", BS_PUSHBUTTON, 12, 10, 90, 80, 24);
  SetFocus(pw);
  h.app.TypeText("SeCrEt");
  EXPECT_EQ(TextOf(pw), "secret");
  EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), '*');

  // Known clipboard text makes any leak visible: a copy or cut that worked would replace it.
  PutClipboardText("untouched");
  // Selects everything, because with an empty selection copy and cut would have nothing to take
  // and the check would prove nothing.
  SendMessageA(pw, EM_SETSEL, 0, -1);
  h.app.PressKey('C', kCtrl);
  h.app.PressKey('X', kCtrl);
  h.app.PressKey(VK_INSERT, kCtrl);
  h.app.PressKey(VK_DELETE, kShift);  // Shift+Delete is cut too
  EXPECT_EQ(ClipboardText(), "untouched");
  EXPECT_EQ(TextOf(pw), "secret");

  // What a user sees is six asterisks, exactly as a field holding "******".
  SetWindowTextA(plain, "******");
  // Moving the focus to the button keeps the caret and the selection highlight out of the
  // comparison, and running until idle lets pending painting finish.
  SetFocus(other);
  h.app.RunUntilIdle();
  EXPECT_TRUE(SameClientPixels(h, pw, plain));
}

TEST(Edit, LimitHoldsForTypedAndPastedTextAndReportsMaxText) {
  Harness h;
  HWND e = h.Add("Edit", "", ES_AUTOHSCROLL, 20, 10, 10, 200, 24, WS_EX_CLIENTEDGE);
  SendMessageA(e, EM_LIMITTEXT, 5, 0);
  SetFocus(e);
  // Drops the notice that gaining the focus sent, leaving only those caused by typing.
  h.notices.clear();
  h.app.TypeText("abcdefg");
  EXPECT_EQ(TextOf(e), "abcde");
  std::vector<int> codes = h.Codes(20);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 2);  // f and g refused
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);

  struct Case {
    const char* before;
    int selStart, selEnd;
    const char* clip;
    const char* after;
    bool maxText;
  } cases[] = {
      {"", 0, 0, "123456789", "12345", true},
      {"ab", 2, 2, "xyz1234", "abxyz", true},
      {"abcde", 1, 4, "XY", "aXYe", false},  // replacing a selection frees its room
      {"abcde", 0, -1, "hello", "hello", false},
  };
  // With a limit of 5, "ab" leaves room for three characters of "xyz1234", giving "abxyz" and
  // EN_MAXTEXT. In "abcde" with 1 to 4 selected, two characters remain after the replacement, so
  // "XY" fits without a notice.
  for (const Case& c : cases) {
    SetWindowTextA(e, c.before);
    SendMessageA(e, EM_SETSEL, c.selStart, c.selEnd);
    PutClipboardText(c.clip);
    // Cleared after the setup, so that notices from setting the text cannot count as coming from
    // the paste.
    h.notices.clear();
    h.app.PressKey('V', kCtrl);
    EXPECT_EQ(TextOf(e), c.after) << c.before << " + " << c.clip;
    std::vector<int> got = h.Codes(20);
    EXPECT_EQ(std::count(got.begin(), got.end(), EN_MAXTEXT) > 0, c.maxText) << c.clip;
  }
}

TEST(Edit, FieldWithoutAutoScrollTakesOnlyWhatFitsItsWidth) {
  Harness h;
  HWND e = h.Add("Edit", "", 0, 21, 10, 10, 40, 24);
  SetFocus(e);
  h.notices.clear();
  h.app.TypeText("wwwwwwwwwwwwwwwwwwww");
  std::string t = TextOf(e);
  EXPECT_GT(t.size(), 0u);
  // How many letters fit in 40 pixels depends on the font, so the test asks only that some were
  // taken and some refused.
  EXPECT_LT(t.size(), 20u);
  std::vector<int> codes = h.Codes(21);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
  // The program may still put in what it likes.
  SetWindowTextA(e, "wwwwwwwwwwwwwwwwwwww");
  EXPECT_EQ(TextOf(e).size(), 20u);
}

// The window procedure that was in place before subclassing; NoBlanksOrCommas forwards to it, so
// it must be set before input is sent.
WNDPROC g_editProc = nullptr;
LRESULT CALLBACK NoBlanksOrCommas(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Returning without forwarding swallows the character, so the edit never sees it.
  if (m == WM_CHAR && (w == ' ' || w == ',')) return 0;
  return CallWindowProcA(g_editProc, h, m, w, l);
}

TEST(Edit, SubclassDroppingCharactersFiltersTypingButNotPasting) {
  Harness h;
  HWND e = h.Add("Edit", "", ES_AUTOHSCROLL, 30, 10, 10, 200, 24, WS_EX_CLIENTEDGE);
  g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(e, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(NoBlanksOrCommas)));
  SetFocus(e);
  h.app.TypeText("a b,c");
  EXPECT_EQ(TextOf(e), "abc");
  PutClipboardText(" d,e");
  // Pasted text is inserted as a whole and not sent as one WM_CHAR per character, so the filter
  // leaves its blank and comma alone.
  h.app.PressKey('V', kCtrl);
  EXPECT_EQ(TextOf(e), "abc d,e");
}

TEST(Edit, KeyboardEditingMovesSelectsAndDeletesAsAUserExpects) {
  Harness h;
  HWND e = h.Add("Edit", "", ES_AUTOHSCROLL, 40, 10, 10, 300, 24, WS_EX_CLIENTEDGE);
  SetFocus(e);
  struct Step {
    int vk;
    unsigned mods;
  };
  // In "one two three" the words start at 0, 4 and 8, and the end is 13. Two Ctrl+Shift+Left from
  // the end thus select 4 to 13; the smaller position is reported first although the selection
  // grew leftwards.
  struct Case {
    const char* name;
    std::vector<Step> keys;
    const char* text;
    int selStart, selEnd;
  } cases[] = {
      {"home then shift+end selects all", {{VK_HOME, 0}, {VK_END, kShift}}, "one two three", 0, 13},
      {"ctrl+left goes back a word", {{VK_LEFT, kCtrl}}, "one two three", 8, 8},
      {"ctrl+shift+left twice selects two words", {{VK_LEFT, kCtrl | kShift}, {VK_LEFT, kCtrl | kShift}}, "one two three", 4, 13},
      {"backspace deletes before the caret", {{VK_BACK, 0}, {VK_BACK, 0}}, "one two thr", 11, 11},
      {"delete at home removes the first character", {{VK_HOME, 0}, {VK_DELETE, 0}}, "ne two three", 0, 0},
      {"ctrl+right from home lands on the next word", {{VK_HOME, 0}, {VK_RIGHT, kCtrl}, {VK_RIGHT, kShift}}, "one two three", 4, 5},
      {"typing replaces a selection", {{VK_LEFT, kCtrl | kShift}, {'X', kShift}}, "one two X", 9, 9},
  };
  for (const Case& c : cases) {
    SetWindowTextA(e, "one two three");
    // Every case starts with the caret at the end, whatever the previous case left behind.
    SendMessageA(e, EM_SETSEL, 13, 13);
    for (const Step& s : c.keys) h.app.PressKey(s.vk, s.mods);
    EXPECT_EQ(TextOf(e), c.text) << c.name;
    DWORD sel = SelOf(e);
    EXPECT_EQ(static_cast<int>(LOWORD(sel)), c.selStart) << c.name;
    EXPECT_EQ(static_cast<int>(HIWORD(sel)), c.selEnd) << c.name;
  }
}

TEST(Edit, UndoRestoresTheTextAndNotificationsComeUpdateThenChange) {
  Harness h;
  HWND e = h.Add("Edit", "", ES_AUTOHSCROLL, 50, 10, 10, 200, 24, WS_EX_CLIENTEDGE);
  h.notices.clear();
  SetFocus(e);
  EXPECT_EQ(h.Codes(50), std::vector<int>{EN_SETFOCUS});
  h.notices.clear();
  h.app.TypeText("x");
  EXPECT_EQ(h.Codes(50), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
  // Selecting "x" makes the next letter replace it, so one Undo has to bring back "x" instead of
  // leaving the field empty.
  SendMessageA(e, EM_SETSEL, 0, -1);
  h.app.TypeText("y");
  EXPECT_EQ(TextOf(e), "y");
  EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
  h.app.PressKey('Z', kCtrl);
  EXPECT_EQ(TextOf(e), "x");
  SendMessageA(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
  // Read-only: typing and pasting change nothing.
  SendMessageA(e, EM_SETREADONLY, TRUE, 0);
  // The field still has the focus, so the keys do reach it and only the read-only state can stop
  // them.
  h.app.TypeText("zz");
  PutClipboardText("pasted");
  h.app.PressKey('V', kCtrl);
  EXPECT_EQ(TextOf(e), "x");
}

// Typing is one undo step while it goes on where it left off: the text it
// replaced comes back whole with one Undo (selected, as it was), and a
// second Undo puts the typing back. Typing elsewhere, or another edit,
// starts a new step.
TEST(Edit, TypingOverASelectionUndoesTogetherBackToTheReplacedText) {
  struct Step {
    const char* typed;  // typed at the desktop; empty: the key below
    int vk;
  };
  struct Case {
    const char* name;
    bool selectAll;
    std::vector<Step> steps;
    const char* afterUndo;
    int selStart, selEnd;
  };
  // In the third case "AB" then Left puts the caret at 10, and "C" gives "old wordsACB"; Undo
  // takes back only the "C". In the fourth, Backspace leaves "old wordsA" and "C" follows it, so
  // Undo returns to the text after the deletion.
  const Case cases[] = {
      {"typing over a selection", true, {{"AUTO box6", 0}}, "old words", 0, 9},
      {"typing at the caret", false, {{"AUTO box6", 0}}, "old words", 9, 9},
      {"typing resumed elsewhere", false, {{"AB", 0}, {"", VK_LEFT}, {"C", 0}}, "old wordsAB", 10, 10},
      {"typing after a deletion", false, {{"AB", 0}, {"", VK_BACK}, {"C", 0}}, "old wordsA", 10, 10},
  };
  for (const Case& c : cases) {
    // A new window for each case keeps undo history from carrying over.
    Harness h;
    HWND e = h.Add("Edit", "old words", ES_AUTOHSCROLL, 50, 10, 10, 200, 24, WS_EX_CLIENTEDGE);
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, c.selectAll ? 0 : 9, 9);
    for (const Step& s : c.steps) {
      if (*s.typed) h.app.TypeFromDesktop(s.typed);
      else h.app.PressKey(s.vk);
    }
    // Saved before the first Undo, as the second one must restore exactly this text.
    const std::string typed = TextOf(e);
    h.app.PressKey('Z', kCtrl);
    EXPECT_EQ(TextOf(e), c.afterUndo) << c.name;
    DWORD sel = SelOf(e);
    EXPECT_EQ(static_cast<int>(LOWORD(sel)), c.selStart) << c.name;
    EXPECT_EQ(static_cast<int>(HIWORD(sel)), c.selEnd) << c.name;
    SendMessageA(e, WM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(e), typed) << c.name << ": a second Undo puts the typing back";
  }
}

TEST(Edit, MultiLineWrapsAtBlanksAndAnswersLineQueries) {
  Harness h;
  HWND e = h.Add("Edit", "", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 60, 10, 10, 120, 60, WS_EX_CLIENTEDGE);
  const std::string para = "the quick brown fox jumps over the lazy dog again and again";
  SetWindowTextA(e, (para + "\r\nend").c_str());
  int lines = static_cast<int>(SendMessageA(e, EM_GETLINECOUNT, 0, 0));
  // Without wrapping there would be two lines, the paragraph and "end", so more than three shows
  // that the paragraph was broken.
  ASSERT_GT(lines, 3);
  // Joining the lines must give back the original text, which shows that wrapping neither loses
  // nor repeats a character.
  std::string rebuilt;
  for (int i = 0; i < lines; ++i) {
    int start = static_cast<int>(SendMessageA(e, EM_LINEINDEX, i, 0));
    // EM_LINELENGTH takes a character position, not a line number, hence the start found above.
    int len = static_cast<int>(SendMessageA(e, EM_LINELENGTH, start, 0));
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, start, 0), i);
    // EM_GETLINE reads the buffer's size from its first word and adds no terminating null, so the
    // string below is built from the returned count.
    char buf[256];
    *reinterpret_cast<WORD*>(buf) = sizeof buf;
    int got = static_cast<int>(SendMessageA(e, EM_GETLINE, i, reinterpret_cast<LPARAM>(buf)));
    std::string line(buf, static_cast<size_t>(got));
    EXPECT_EQ(got, len);
    // Wrapped lines break after a blank, never inside a word.
    if (i < lines - 2) { EXPECT_EQ(line.back(), ' ') << line; }
    rebuilt += line;
    // The line before the last ends at the real line break, which EM_GETLINE leaves out, so it is
    // put back here.
    if (i == lines - 2) rebuilt += "\r\n";
  }
  EXPECT_EQ(rebuilt, para + "\r\nend");
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, lines, 0), -1);
  // A narrower formatting rectangle wraps into more lines; a null one restores the client area.
  RECT narrow{0, 0, 60, 60};
  SendMessageA(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&narrow));
  RECT got;
  SendMessageA(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.right, 60);
  EXPECT_GT(SendMessageA(e, EM_GETLINECOUNT, 0, 0), lines);
  SendMessageA(e, EM_SETRECT, 0, 0);
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), lines);
  // Moving the caret to the end scrolls the last line into view.
  SetFocus(e);
  h.app.PressKey(VK_END, kCtrl);
  EXPECT_GT(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Besides scrolling back, this puts the caret at 0, so the "A" and Enter typed below land in
  // front of "the".
  h.app.PressKey(VK_HOME, kCtrl);
  EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Enter makes a new line.
  h.app.TypeText("A\r");
  EXPECT_EQ(TextOf(e).substr(0, 4), "A\r\nt");
}

TEST(Edit, MouseDoubleClickSelectsAWordAndDragSelectsARange) {
  Harness h;
  HWND e = h.Add("Edit", "alpha beta gamma", ES_AUTOHSCROLL, 70, 10, 10, 300, 24);
  RECT rc;
  GetClientRect(e, &rc);
  int y = rc.bottom / 2;
  // Position 7 is the "e" of "beta", inside the word that starts at 6, so the double click must
  // extend the selection both ways.
  LRESULT betaPos = SendMessageA(e, EM_POSFROMCHAR, 7, 0);
  h.app.DoubleClick(e, POINT{GET_X_LPARAM(betaPos), y});
  DWORD sel = SelOf(e);
  EXPECT_EQ(LOWORD(sel), 6);
  EXPECT_EQ(HIWORD(sel), 11);  // the word and its blank
  LRESULT from = SendMessageA(e, EM_POSFROMCHAR, 0, 0), to = SendMessageA(e, EM_POSFROMCHAR, 5, 0);
  // Dragging from before character 0 to before character 5 covers "alpha" and replaces the
  // selection left by the double click.
  h.app.Drag(e, POINT{GET_X_LPARAM(from), y}, POINT{GET_X_LPARAM(to), y});
  sel = SelOf(e);
  EXPECT_EQ(LOWORD(sel), 0);
  EXPECT_EQ(HIWORD(sel), 5);
  // The test never calls SetFocus, so the focus must have come from the mouse press.
  EXPECT_EQ(GetFocus(), e);
}

}  // namespace
