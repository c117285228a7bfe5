// The heap string: construction, clamped character access, buffer reuse on
// assignment, and copies that never share a buffer.
#include "base/HeapString.h"

#include <gtest/gtest.h>

#include <string>

// The casts choose the constructor: a bare 0 could also mean a null pointer. A null source gives
// an empty text of length 0, and the counted form copies exactly two of three characters, so its
// source needs no terminator.
TEST(HeapString, ConstructsFromEveryKindOfSource) {
  EXPECT_STREQ(CHeapString(static_cast<const char*>(nullptr)).GetText(), "");
  EXPECT_EQ(CHeapString(static_cast<const char*>(nullptr)).GetLength(), 0);
  const char unterminated[3] = {'a', 'b', 'c'};
  EXPECT_STREQ(CHeapString(unterminated, 2).GetText(), "ab");
  EXPECT_STREQ(CHeapString(static_cast<unsigned short>(0)).GetText(), "0");
  EXPECT_STREQ(CHeapString(static_cast<unsigned short>(65535)).GetText(), "65535");
  EXPECT_STREQ(CHeapString(static_cast<unsigned short>(1200)).GetText(), "1200");
}

// An index past the end lands on the terminator, offset 5 for "hello", and a negative one on the
// first character, so the returned pointer can be read in each case.
TEST(HeapString, CharAtClampsToTheText) {
  CHeapString s("hello");
  EXPECT_EQ(s.CharAt(100), s.GetText() + 5);
  EXPECT_EQ(*s.CharAt(100), '\0');
  EXPECT_EQ(s.CharAt(-1), s.GetText());
  EXPECT_EQ(*s.CharAtConst(1), 'e');
}

TEST(HeapString, AssignReusesTheBufferOnlyForEqualLengths) {
  CHeapString s("abcde");
  // Both texts have five characters, so the address must stay the same. After the longer
  // assignment only the text is compared, as this pointer may then be stale.
  const char* before = s.GetText();
  s.Assign(CHeapString("vwxyz"));
  EXPECT_EQ(s.GetText(), before);
  EXPECT_STREQ(s.GetText(), "vwxyz");
  s.Assign(CHeapString("longer text"));
  EXPECT_STREQ(s.GetText(), "longer text");
}

TEST(HeapString, CopiesNeverShareBuffersAndSelfAssignmentIsSafe) {
  CHeapString a("first");
  CHeapString b("second one");
  b = a;
  EXPECT_NE(a.GetText(), b.GetText());
  EXPECT_EQ(a, b);
  CHeapString c(a);
  EXPECT_NE(c.GetText(), a.GetText());
  // The reference keeps the compiler from warning about a plain a = a.
  CHeapString& alias = a;
  a = alias;
  EXPECT_STREQ(a.GetText(), "first");
  // Source and target are one buffer here, so the old text must be copied before that buffer is
  // given up.
  a.Append(a);
  EXPECT_STREQ(a.GetText(), "firstfirst");
}

TEST(HeapString, AppendConcatAndComparisons) {
  CHeapString s("ab");
  s.AppendString(CHeapString("cd")).AppendString(CHeapString(""));
  EXPECT_STREQ(s.GetText(), "abcd");
  EXPECT_STREQ(ConcatHeapStrings(CHeapString("x"), CHeapString("yz")).GetText(), "xyz");
  EXPECT_TRUE(CHeapString("a") != CHeapString("b"));
  const char* before = s.GetText();
  s.AssignIfDifferent(CHeapString("abcd"));
  EXPECT_EQ(s.GetText(), before);
}

TEST(HeapString, DigitsAndLowerCase) {
  struct Case {
    const char* text;
    bool digits;
  } cases[] = {{"", false}, {"0123", true}, {"12 3", false}, {"12a", false}, {"7", true}};
  for (const Case& c : cases) EXPECT_EQ(CHeapString(c.text).IsAllDigits(), c.digits) << c.text;
  CHeapString s("MiXeD \xC9");
  // Only the ASCII capitals change; the byte 0xC9 must come through as it was.
  s.MakeLower();
  EXPECT_STREQ(s.GetText(), "mixed \xC9");
}

#include "base/LookupWord.h"

TEST(LookupWord, HoldsOneWordUntilCleared) {
  CLookupWord word;
  EXPECT_TRUE(word.IsEmpty());
  word.Set("ephemeral");
  CString out;
  word.Get(out);
  EXPECT_EQ(out, "ephemeral");
  EXPECT_FALSE(word.IsEmpty());
  word.Clear();
  EXPECT_TRUE(word.IsEmpty());
}
