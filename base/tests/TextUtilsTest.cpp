// The base's text utilities and the hourglass pair.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/windows.h"
#include "base/TextUtils.h"
#include "base/WaitCursor.h"
#include "base/tests/DemoInstall.h"

namespace {

TEST(TextUtils, IntToTextWritesNonNegativeNumbers) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int. Both
  // negative inputs give "0".
  const std::pair<int, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {1234, "1234"}, {2147483647, "2147483647"}, {-1, "0"}, {-2147483647 - 1, "0"}};
  for (const auto& [value, text] : cases) {
    char buffer[kIntTextSize + 4];
    // Filled with x, so a missing terminator shows up as extra characters in the comparison.
    std::memset(buffer, 'x', sizeof buffer);
    IntToText(value, buffer);
    EXPECT_STREQ(text, buffer) << value;
  }
}

TEST(TextUtils, NamesAndExtensions) {
  struct Case {
    const char* name;
    const char* without;
    const char* extension;
  };
  // Results come back in capitals and the last dot divides the name. A leading dot is special:
  // ".profile" keeps its whole name and still has the extension PROFILE.
  const Case cases[] = {
      {"report.final.pgf", "REPORT.FINAL", "PGF"},
      {".profile", ".PROFILE", "PROFILE"},
      {"notes.", "NOTES", ""},
      {"readme", "README", ""},
      {"", "", ""},
      // A dot in a folder name is not the file's extension.
      {"C:\\My.Docs\\essay", "C:\\MY.DOCS\\ESSAY", ""},
      {"c:\\my.docs\\essay.bib", "C:\\MY.DOCS\\ESSAY", "BIB"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.without, GetNameWithoutExtension(c.name)) << c.name;
    EXPECT_STREQ(c.extension, GetFileExtension(c.name)) << c.name;
  }
}

TEST(TextUtils, ReplaceAllIsOnePassAndReplaceRepeatedlyCollapses) {
  struct Case {
    bool repeatedly;
    const char* text;
    const char* search;
    const char* replacement;
    const char* result;
  };
  // One pass over "aaa" turns the first two letters into b and keeps the third, giving "ba". The
  // repeated form searches its own result again: "aaaa" becomes "aa", then "a".
  const Case cases[] = {
      {false, "aaa", "aa", "b", "ba"},
      {false, "a b c", " ", "  ", "a  b  c"},  // inserted text is not searched again
      {false, "abc", "", "x", "abc"},          // an empty search changes nothing
      {true, "a    b  c", "  ", " ", "a b c"},
      {true, "aaaa", "aa", "a", "a"},
      {true, "xyz", "q", "", "xyz"},
  };
  for (const Case& c : cases) {
    CString text(c.text);
    if (c.repeatedly)
      ReplaceRepeatedly(text, c.search, c.replacement);
    else
      ReplaceAll(text, c.search, c.replacement);
    EXPECT_STREQ(c.result, text) << c.text << " / " << c.search;
  }
}

TEST(TextUtils, ReplaceRepeatedlyRefusesAReplacementHoldingTheSearch) {
  DemoInstall demo;
  // Each replacement of "a" by "aa" would leave more to replace, so the loop could not end. An
  // empty search counts as contained too. The text must stay unchanged.
  for (const char* search : {"a", ""}) {
    DemoInstall::Messages().clear();
    CString text("banana");
    ReplaceRepeatedly(text, search, "aa");
    EXPECT_STREQ("banana", text);
    EXPECT_EQ(std::vector<std::string>{"Diminishing String Contains Search String."}, DemoInstall::Messages());
  }
}

TEST(TextUtils, JoinWrappedLinesSpacesWordsAndSentences) {
  // A return becomes one space, or two after a full stop. It adds none where a space is already
  // there, a run of returns counts as one, and a return before a line feed just disappears.
  const std::pair<const char*, const char*> cases[] = {
      {"End.\rNext", "End.  Next"},
      {"two\rwords", "two words"},
      {"blank \rafter", "blank after"},
      {"line\r\nfeed", "line\nfeed"},
      {"ends with stop.\r", "ends with stop.  "},
      {"ends in word\r", "ends in word "},
      {"\rstart", " start"},
      {"\r start", " start"},
      {"a\r\rb", "a b"},
      {"stop.\r\rb", "stop.  b"},
      {"no returns", "no returns"},
  };
  for (const auto& [in, out] : cases) {
    CString text(in);
    JoinWrappedLines(text);
    EXPECT_STREQ(out, text) << in;
  }
}

TEST(WaitCursor, PairRestoresTheCursorAndTheShowCount) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(arrow);
  // ShowCursor returns the new count, so one less is the count before the call, and the next line
  // undoes the change. The last check gets count + 1 only if the pair left the count balanced.
  const int count = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  HCURSOR previous = ShowWaitCursor();
  EXPECT_EQ(arrow, previous);
  // System cursors are shared, so loading one again gives the same handle and the handles can be
  // compared.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), GetCursor());
  RestoreCursor(previous);
  EXPECT_EQ(arrow, GetCursor());
  EXPECT_EQ(count + 1, ShowCursor(TRUE));
  ShowCursor(FALSE);
}

}  // namespace
