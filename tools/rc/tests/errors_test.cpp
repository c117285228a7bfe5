// Bad scripts are rejected with the file and line at fault.
#include <gtest/gtest.h>

#include "tools/rc/tests/decode.h"

namespace {

// Compiles a table of faulty scripts one at a time through rctest::CompileText and checks that
// each fails with the expected file, line and message fragment. All rows share one small set of
// in-memory files, so a row can also fail inside an include or on a resource's bytes. A new row
// needs only its script and the expected error, plus a file entry if it names one that should
// open.
TEST(RcErrors, BadScriptsNameFileAndLine) {
  struct Case {
    const char* script;
    const char* file;
    int line;
    const char* message;
  } cases[] = {
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 2, 3\nEND\n", "main.rc", 4, "expected ','"},
      {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_BOGUS\nBEGIN\nEND\n", "main.rc", 2, "unknown name 'WS_BOGUS'"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  BUTTONZ \"x\", 1, 2, 3, 4, 5\nEND\n", "main.rc", 3, "unknown control statement"},
      {"\n\n1 WIDGET BEGIN END\n", "main.rc", 3, "unknown resource type 'WIDGET'"},
      {"1 MENU\nBEGIN\n  POPUP \"File\"\n  BEGIN\n    MENUITEM \"Open\" 5\n", "main.rc", 5, "menu without END"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", "main.rc", 4, "string 1 defined twice"},
      {"STRINGTABLE\nBEGIN\n  70000 \"a\"\nEND\n", "main.rc", 3, "larger than 65535"},
      {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", "main.rc", 3, "string not closed"},
      {"1 ACCELERATORS\nBEGIN\n  \"a\", 1, ASCII, CONTROL\nEND\n", "main.rc", 3, "SHIFT or CONTROL used without VIRTKEY"},
      {"1 ACCELERATORS\nBEGIN\n  \"ab\", 1\nEND\n", "main.rc", 3, "one character"},
      {"#include \"bad.h\"\n", "bad.h", 2, "#endif without #if"},
      {"#include \"missing.h\"\n", "main.rc", 1, "cannot open include file"},
      {"\n#ifdef X\n1 MENU BEGIN END\n", "main.rc", 4, "#if without #endif"},
      {"1 BITMAP \"nothere.bmp\"\n", "main.rc", 1, "cannot open file"},
      {"1 BITMAP \"notbmp.bmp\"\n", "main.rc", 1, "is not a bitmap file"},
      {"1 ICON \"short.ico\"\n", "main.rc", 1, "directory runs past the end"},
      {"1 DIALOG 0, 0, 10, 10 BEGIN END\n1 DIALOG 0, 0, 10, 10 BEGIN END\n", "main.rc", 2, "defined twice"},
      {"1 DIALOG 0, 0, 10 / 0, 10 BEGIN END\n", "main.rc", 1, "division by zero"},
      {"#define A A B\n#define B A\n1 DIALOG 0, 0, A, 1 BEGIN END\n", "main.rc", 3, "unknown name"},
      // A zero character would end a template's text early and shift the rest.
      {"1 DIALOG 0, 0, 1, 1\nCAPTION \"a\\0b\"\nBEGIN END\n", "main.rc", 2, "zero character"},
      {"1 MENU BEGIN\n MENUITEM \"a\\000\", 5\nEND\n", "main.rc", 2, "zero character"},
      // No item marked last: the program's menu loader would refuse it.
      {"1 MENU\nBEGIN\nEND\n", "main.rc", 3, "empty menu"},
      {"1 MENUEX\nBEGIN\n\nEND\n", "main.rc", 4, "empty menu"},
      {"1 MENU\nBEGIN\n  POPUP \"File\"\n  BEGIN\n  END\nEND\n", "main.rc", 5, "empty menu"},
  };
  // missing.h and nothere.bmp must stay out of this map, since their rows expect the open to fail.
  // The icon needs its explicit length of 6 because its first byte is zero; its header announces 5
  // entries and none follow.
  std::map<std::string, std::string> files = {
      {"bad.h", "#define X 1\n#endif\n"},
      {"notbmp.bmp", "GIF89a and some more bytes to pass the length test"},
      {"short.ico", std::string("\0\0\1\0\5\0", 6)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.script);
    auto c = rctest::CompileText(k.script, files);
    // Ends the whole test at the first script that compiles; the checks below let the remaining
    // rows run.
    ASSERT_FALSE(c.ok);
    EXPECT_EQ(c.error.file, k.file);
    EXPECT_EQ(c.error.line, k.line);
    EXPECT_NE(c.error.message.find(k.message), std::string::npos) << c.error.message;
    // Holds even when a sound resource came first, as in the row with two dialogs numbered 1.
    EXPECT_TRUE(c.resources.empty());
  }
}

}  // namespace
