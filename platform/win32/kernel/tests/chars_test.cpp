// Windows-1252 character classes and case mapping from fixed tables.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "platform/win32/kernel/kernel.h"

namespace {

TEST(Chars, ClassesOfWindows1252) {
  struct Case {
    unsigned char c;
    bool alpha, upper, lower, alnum;
  } cases[] = {
      {'a', 1, 0, 1, 1},  {'Z', 1, 1, 0, 1},  {'5', 0, 0, 0, 1},  {' ', 0, 0, 0, 0},  {'-', 0, 0, 0, 0},
      {0xE9, 1, 0, 1, 1},  // e acute
      {0xC9, 1, 1, 0, 1},  // E acute
      {0x8A, 1, 1, 0, 1},  // S caron
      {0x9A, 1, 0, 1, 1},  // s caron
      {0x9F, 1, 1, 0, 1},  // Y diaeresis
      {0xDF, 1, 0, 1, 1},  // sharp s
      {0xD7, 0, 0, 0, 0},  // multiplication sign
      {0xF7, 0, 0, 0, 0},  // division sign
      {0x80, 0, 0, 0, 0},  // euro sign
      {0xA0, 0, 0, 0, 0},  // no-break space
  };
  // The tables must not follow the process locale.
  setlocale(LC_ALL, "C.UTF-8");
  for (const Case& c : cases) {
    CHAR ch = static_cast<CHAR>(c.c);
    EXPECT_EQ(!!IsCharAlphaA(ch), c.alpha) << int(c.c);
    EXPECT_EQ(!!IsCharUpperA(ch), c.upper) << int(c.c);
    EXPECT_EQ(!!IsCharLowerA(ch), c.lower) << int(c.c);
    EXPECT_EQ(!!IsCharAlphaNumericA(ch), c.alnum) << int(c.c);
  }
  setlocale(LC_ALL, "C");
}

TEST(Chars, CaseMapping) {
  char s[] = "abc\xE0\xE9\xFF\x9A\x9C\xDF\xB5 1!";
  CharUpperA(s);
  EXPECT_STREQ(s, "ABC\xC0\xC9\x9F\x8A\x8C\xDF\xB5 1!");
  CharLowerBuffA(s, 3);
  EXPECT_STREQ(s, "abc\xC0\xC9\x9F\x8A\x8C\xDF\xB5 1!");
  // The single-character form: the character in the low word of the pointer.
  LPSTR one = CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(0xE7)));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(one), 0xC7u);
  EXPECT_EQ(lstrcmpiA("\xC9t\xC9", "\xE9T\xE9"), 0);
  EXPECT_LT(lstrcmpiA("apple", "Banana"), 0);
  EXPECT_LT(lstrcmpA("B", "a"), 0);  // byte order
  char buf[4];
  lstrcpynA(buf, "abcdef", sizeof(buf));
  EXPECT_STREQ(buf, "abc");
  const char* text = "ab";
  EXPECT_EQ(CharNextA(text), text + 1);
  EXPECT_EQ(CharNextA(text + 2), text + 2);
  EXPECT_EQ(CharPrevA(text, text), text);
}

}  // namespace
