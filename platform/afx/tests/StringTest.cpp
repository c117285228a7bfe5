// CString: Windows-1252 case mapping and comparison, searching, trimming,
// formatting, buffers and string resources.
#include <gtest/gtest.h>

#include <cstring>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/afx/core/afx.h"

namespace {

// Switches LC_NUMERIC to a German locale, compiling one into a scratch
// LOCPATH folder (rFolder, for the caller to remove) when the system has
// none installed.
bool SetDecimalCommaLocale(std::string& rFolder) {
  // On this path rFolder stays empty, which tells the caller there is nothing to remove.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) return true;
  // mkdtemp overwrites the X characters in place, so this must be a writable array.
  char szTemplate[] = "/tmp/afxlocaleXXXXXX";
  if (mkdtemp(szTemplate) == nullptr) return false;
  // Set before localedef runs, so the caller can remove the folder even when compiling fails.
  rFolder = szTemplate;
  const std::string command = "localedef -i de_DE -f UTF-8 " + rFolder + "/de_DE.utf8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  // Must precede the second setlocale, which searches this folder.
  setenv("LOCPATH", rFolder.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(StringTest, CaseMappingFollowsWindows1252Tables) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  // à é î õ ü ÿ š œ ž map to their capitals; ß, µ, ª, ƒ and ÷/× have no
  // Windows-1252 partner and stay as they are.
  const Case cases[] = {
      {"abc xyz", "ABC XYZ"},
      {"\xE0\xE9\xEE\xF5\xFC", "\xC0\xC9\xCE\xD5\xDC"},
      {"\xFF\x9A\x9C\x9E", "\x9F\x8A\x8C\x8E"},
      {"stra\xDF" "e \xB5\xAA\x83", "STRA\xDF" "E \xB5\xAA\x83"},
      {"1+2=3 \xF7", "1+2=3 \xF7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    // A fixed offset would not pass: 0xE0 maps to 0xC0, but 0xFF maps to 0x9F and 0x9A to 0x8A.
    CString str(c.lower);
    str.MakeUpper();
    EXPECT_STREQ(str, c.upper);
    str.MakeLower();
    EXPECT_STREQ(str, CString(c.lower)) << "lower-casing must invert upper-casing here";
    EXPECT_EQ(CString(c.lower).CompareNoCase(c.upper), 0);
  }
  // × (0xD7) and ÷ (0xF7) sit where a letter pair would be, yet are not letters.
  CString strSigns("\xD7\xF7");
  strSigns.MakeLower();
  EXPECT_STREQ(strSigns, "\xD7\xF7");
}

TEST(StringTest, ComparisonIsByteWiseAndCaseFoldingOnlyInNoCase) {
  EXPECT_LT(CString("ABC").Compare("abc"), 0);
  EXPECT_GT(CString("\xE9").Compare("z"), 0);  // bytes compare unsigned
  // The literals are split because a hex escape takes in every hex digit after it, and C and c are
  // hex digits.
  EXPECT_EQ(CString("\xC9" "COLE").CompareNoCase("\xE9" "cole"), 0);
  // Folding decides this one: by bytes 'a' (0x61) would sort after 'B' (0x42).
  EXPECT_LT(CString("apple").CompareNoCase("BANANA"), 0);
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE(CString("a") == "a");
  EXPECT_TRUE("b" != CString("a"));
}

TEST(StringTest, SearchingAndExtractingClampOutOfRangeArguments) {
  const CString str("Hello, world");
  EXPECT_EQ(str.Find('o'), 4);
  // The start index narrows the search, but the result still counts from the beginning of the
  // string.
  EXPECT_EQ(str.Find('o', 5), 8);
  EXPECT_EQ(str.Find('o', 99), -1);
  EXPECT_EQ(str.Find("world"), 7);
  EXPECT_EQ(str.Find("world", 8), -1);
  EXPECT_EQ(str.Find(""), 0);
  EXPECT_EQ(str.ReverseFind('o'), 8);
  EXPECT_EQ(str.ReverseFind('z'), -1);
  // The earliest match in the string wins, here the comma at 5 before the w at 7.
  EXPECT_EQ(str.FindOneOf(",w"), 5);
  EXPECT_EQ(str.FindOneOf("xyz"), -1);

  struct Case {
    CString actual;
    const char* expected;
  };
  // Mid(-3, 2) moves the start to 0 and keeps the count, giving "He". Mid(10, 99) gives the two
  // characters that remain, and Left(-1) counts as zero.
  const Case cases[] = {
      {str.Left(5), "Hello"},     {str.Left(-1), ""},          {str.Left(100), "Hello, world"},
      {str.Right(5), "world"},    {str.Right(100), "Hello, world"}, {str.Mid(7), "world"},
      {str.Mid(7, 2), "wo"},      {str.Mid(-3, 2), "He"},      {str.Mid(20), ""},
      {str.Mid(10, 99), "ld"},    {str.SpanIncluding("Hel"), "Hell"}, {str.SpanExcluding(",!"), "Hello"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.actual, c.expected);
}

TEST(StringTest, TrimmingRemovesCLocaleWhiteSpaceOrTheGivenCharacters) {
  CString str(" \t\r\n word \xA0\v\f ");
  str.TrimLeft();
  EXPECT_STREQ(str, "word \xA0\v\f ");
  // Trimming stops at the first byte that is not white space, so the blank before 0xA0 survives as
  // well.
  str.TrimRight();
  EXPECT_STREQ(str, "word \xA0") << "a no-break space is not white space";

  CString strDots("..x..");
  strDots.TrimRight('.');
  EXPECT_STREQ(strDots, "..x");
  strDots.TrimLeft(".");
  EXPECT_STREQ(strDots, "x");
  CString strAll("    ");
  // With nothing but blanks, trimming must stop at the end of the string.
  strAll.TrimLeft();
  EXPECT_TRUE(strAll.IsEmpty());
}

TEST(StringTest, EditingOperations) {
  CString str("a-b-c");
  // Inserted text is not searched again; otherwise replacing "-" by "--" would never finish.
  EXPECT_EQ(str.Replace("-", "--"), 2);
  EXPECT_STREQ(str, "a--b--c");
  EXPECT_EQ(str.Remove('-'), 4);
  EXPECT_STREQ(str, "abc");
  str.Insert(1, "XY");
  // An index past the end appends.
  str.Insert(99, 'Z');
  EXPECT_STREQ(str, "aXYbcZ");
  str.Delete(1, 2);
  EXPECT_STREQ(str, "abcZ");
  str.MakeReverse();
  EXPECT_STREQ(str, "Zcba");
  // Growing the buffer may move the text being appended, so the old contents must survive until
  // they are copied.
  str += str;  // appending itself
  EXPECT_STREQ(str, "ZcbaZcba");
  str = str.Mid(2);  // assigning a piece of itself
  EXPECT_STREQ(str, "baZcba");
}

TEST(StringTest, FormatFollowsPrintfInTheCLocale) {
  CString str;
  // %05.1f rounds to 3.1 and pads with zeros to width five; 4000000000 would turn negative if read
  // as a signed int.
  str.Format("%d|%5s|%-3s|%05.1f|%c|%x|%u|%%", -12, "ab", "c", 3.14159, 'q', 255, 4000000000u);
  EXPECT_STREQ(str, "-12|   ab|c  |003.1|q|ff|4000000000|%");

  CString strLong;
  // Variable arguments carry no type, so the string is cast to a character pointer. The temporary
  // lives until the call ends.
  strLong.Format("%s%s", static_cast<LPCTSTR>(CString('x', 300)), "!");
  EXPECT_EQ(strLong.GetLength(), 301);
  EXPECT_EQ(strLong.Right(2), "x!");

  // A process locale with a decimal comma must not change the result.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the string it returned.
  const std::string saved = previous != nullptr ? previous : "C";
  std::string strLocaleFolder;
  const bool bLocale = SetDecimalCommaLocale(strLocaleFolder);
  char szNative[16];
  // The control: it shows that the C library really prints a comma at the moment Format runs.
  std::snprintf(szNative, sizeof szNative, "%.2f", 1.5);
  str.Format("%.2f", 1.5);
  // Locale and folder are put back before the assertions, since a failing ASSERT leaves the test
  // at once.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!strLocaleFolder.empty()) std::filesystem::remove_all(strLocaleFolder);
  ASSERT_TRUE(bLocale) << "no locale with a decimal comma could be made";
  EXPECT_STREQ(szNative, "1,50") << "the locale took effect for the C library";
  EXPECT_STREQ(str, "1.50");
}

TEST(StringTest, BuffersAreWrittenDirectlyAndCopiesStayIndependent) {
  CString str("abc");
  const CString copy = str;
  LPTSTR p = str.GetBuffer(20);
  std::strcpy(p, "longer text");
  // Without an argument the length is measured up to the terminating zero, so direct writes must
  // leave one.
  str.ReleaseBuffer();
  EXPECT_STREQ(str, "longer text");
  EXPECT_STREQ(copy, "abc");

  // Asking for 0 does not shrink the buffer: the text is still there, and the zero written at
  // index 2 cuts it to "lo".
  p = str.GetBuffer(0);
  p[2] = '\0';
  str.ReleaseBuffer(-1);
  EXPECT_EQ(str.GetLength(), 2);
  str.ReleaseBuffer(4);  // a length beyond the zero keeps those bytes
  EXPECT_EQ(str.GetLength(), 4);

  CString strSet;
  // The length is 3 at once, without ReleaseBuffer, and characters not written are expected to
  // read as zero.
  p = strSet.GetBufferSetLength(3);
  p[0] = 'x';
  EXPECT_EQ(strSet.GetLength(), 3);
  EXPECT_EQ(strSet[0], 'x');
  EXPECT_EQ(strSet[1], '\0');

  CString strEmpty;
  // An empty string must still hand out a buffer, not null.
  EXPECT_NE(strEmpty.GetBuffer(0), nullptr);
  strEmpty.ReleaseBuffer();
  EXPECT_TRUE(strEmpty.IsEmpty());
}

// Follows the LoadString contract: it returns the characters copied without the zero, or 0 for an
// unknown id or no room. With nBufferMax 4, "Saved %s." becomes "Sav" and the result is 3.
int TestLoadString(UINT nID, LPSTR lpBuffer, int nBufferMax) {
  const char* text = nullptr;
  if (nID == 7) text = "Saved %s.";
  if (nID == 8) text = "%1 and %2";
  if (text == nullptr || nBufferMax <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(std::strlen(text)), nBufferMax - 1);
  std::memcpy(lpBuffer, text, static_cast<size_t>(n));
  lpBuffer[n] = '\0';
  return n;
}

TEST(StringTest, StringResourcesComeThroughTheLoaderHook) {
  CString str("unchanged");
  EXPECT_FALSE(str.LoadString(7)) << "no loader installed";
  EXPECT_STREQ(str, "unchanged");

  AfxSetLoadStringHook(TestLoadString);
  EXPECT_TRUE(str.LoadString(7));
  EXPECT_STREQ(str, "Saved %s.");
  EXPECT_FALSE(str.LoadString(9));
  EXPECT_STREQ(CString(MAKEINTRESOURCE(7)), "Saved %s.");
  // The unsigned suffix selects the overload that takes a resource id as the format.
  str.Format(7u, "DRAFT.PGF");
  EXPECT_STREQ(str, "Saved DRAFT.PGF.");
  AfxFormatString2(str, 8, "one", "two");
  EXPECT_STREQ(str, "one and two");
  // The hook outlives the test, and the first check above needs it to be absent if the test is
  // repeated.
  AfxSetLoadStringHook(nullptr);
}
}  // namespace
