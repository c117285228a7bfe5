// Field encodings of the roster files: the 0x07 blank code, the padded
// password-and-type code, the scrambler, ids, folder names and class codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classnet/FieldCodes.h"

namespace {

// True for the bytes a scrambled field byte must never turn into: zero, the blank, tab through
// carriage return, and 0x1A. The parameter is unsigned so that bytes from 0x80 up compare by their
// real value.
bool IsLineBreaking(unsigned char c) {
  return c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
}

TEST(FieldScrambler, EveryByteIsItsOwnInverseAndFieldBytesStayWords) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) {
    unsigned char c = static_cast<unsigned char>(b);
    unsigned char s = CFieldScrambler::ScrambleByte(c);
    EXPECT_EQ(CFieldScrambler::ScrambleByte(s), c) << "byte " << b;
    // Bytes that already break a line are exempt here; only the round trip above is required of
    // them.
    if (!IsLineBreaking(c)) {
      EXPECT_FALSE(IsLineBreaking(s)) << "byte " << b << " scrambles to " << int(s);
    }
  }
  // 0x07, the blank's code, is a field byte too.
  EXPECT_FALSE(IsLineBreaking(CFieldScrambler::ScrambleByte(0x07)));
}

// Holds each value from 1 to 255 once, which with the terminator fills the 256 bytes exactly. Zero
// is left out because it would end the text, and a byte scrambled to zero would show up as a
// shorter length.
TEST(FieldScrambler, ZeroTerminatedTextKeepsItsLengthAndRoundTrips) {
  char text[256];
  int n = 0;
  for (int b = 1; b < 256; ++b)
    text[n++] = static_cast<char>(b);
  text[n] = '\0';
  std::string original(text);
  CFieldScrambler scrambler;
  scrambler.Scramble(text);
  EXPECT_EQ(std::strlen(text), original.size());
  EXPECT_NE(original, text);
  scrambler.Scramble(text);
  EXPECT_EQ(original, text);
}

TEST(FieldSpaces, BlanksBecome07AndBack) {
  char name[] = "Mary Ann  B";
  // The result is the length of the whole text, 11, not the 3 blanks replaced.
  EXPECT_EQ(EncodeFieldSpaces(name), 11);
  // The literal is split because "\x07" directly before A or B would take that letter as a further
  // hex digit.
  EXPECT_STREQ(name, "Mary\x07" "Ann\x07\x07" "B");
  EXPECT_EQ(DecodeFieldSpaces(name), 11);
  EXPECT_STREQ(name, "Mary Ann  B");
}

// The password fills eight columns, padded or cut, and the type letter is the ninth: "abc" gets
// five blanks before the S.
TEST(PaddedCode, PadsCutsAndSplits) {
  struct Case {
    const char* password;
    const char* padded;
    const char* readBack;
  } cases[] = {
      {"abc", "abc     S", "abc"},
      {"secret12", "secret12S", "secret12"},
      {"toolongpassword", "toolongpS", "toolongp"},
      {"a b", "a b     S", "a"},  // a blank ends the password when read back
      {"", "        S", ""},
  };
  for (const Case& c : cases) {
    std::string padded = PadCode8(c.password, "S");
    EXPECT_EQ(padded, c.padded) << c.password;
    char field[32];
    std::strcpy(field, padded.c_str());
    char type[2];
    SplitPaddedCode(field, type);
    EXPECT_STREQ(field, c.readBack) << c.password;
    EXPECT_STREQ(type, "S");
    // The split has shortened the buffer in place, so the padded text is copied in again before
    // trimming.
    std::strcpy(field, padded.c_str());
    TrimPaddedCode(field);
    EXPECT_STREQ(field, c.readBack);
    std::string s = padded, t;
    SplitPaddedCode(s, t);
    EXPECT_EQ(s, c.readBack);
    EXPECT_EQ(t, "S");
  }
  // Too short to hold a type column. The type buffer starts without a terminator, so the empty
  // result shows that the call wrote one.
  char shortField[] = "abc";
  char type[2] = {'x', 'x'};
  SplitPaddedCode(shortField, type);
  EXPECT_STREQ(shortField, "abc");
  EXPECT_STREQ(type, "");
}

TEST(HexIds, FormatAndParse) {
  struct Case {
    LONG id;
    const char* text;
  } cases[] = {{0, "000"}, {1, "001"}, {10, "00a"}, {0xfff, "fff"}, {4096, "1000"}, {0x7fff, "7fff"}, {0x7fff, "00007fff"}};
  for (const Case& c : cases) {
    // Formatting gives at least three digits and no further zeros, so "00007fff" can only be
    // parsed; 0x7fff formats as "7fff".
    if (std::string(c.text).size() <= 4) {
      EXPECT_EQ(FormatHexId(c.id), c.text);
    }
    LONG back = -5;
    ASSERT_TRUE(ParseHexId(c.text, back)) << c.text;
    EXPECT_EQ(back, c.id);
  }
  // A refused text must leave the caller's id alone, hence the 77 checked after the loop. The
  // largest id accepted is 7fff, so "8000" is the first one refused.
  LONG id = 77;
  for (const char* bad : {"", "8000", "10002", "ffff", "80000000", "7fffffff", "fffffffff", "0x1", "-1", "1 ", "g"})
    EXPECT_FALSE(ParseHexId(bad, id)) << bad;
  EXPECT_EQ(id, 77);
  EXPECT_TRUE(ParseHexId("00A", id));
  EXPECT_EQ(id, 10);
}

TEST(FolderNames, OnlyPlainNamesPass) {
  for (const char* good : {"JSmith.00a", "MWashing.1000", "JSmith05", "DRAFTS", "Notes-1", "\xe9t\xe9"})
    EXPECT_TRUE(IsValidFolderName(good)) << good;
  // Device names are refused in either case and also with an extension, as in "CON.txt".
  for (const char* bad : {"", ".", "..", "..\\x", "a\\b", "a/b", "C:x", "a..b", ".hidden", "trail.", "con",
                          "CON.txt", "nul", "Com1", "lpt9.dat", "aux", "a b", "a\tb", "a\x07" "b", "a\x1a", "a*",
                          "a?", "a|b", "a\"b", "a<b", "a>b"})
    EXPECT_FALSE(IsValidFolderName(bad)) << bad;
  EXPECT_FALSE(IsValidFolderName(std::string(256, 'a')));
  EXPECT_TRUE(IsValidFolderName(std::string(255, 'a')));
}

TEST(FolderNames, UserFoldersAndClassCodes) {
  // First initial, up to seven letters of the last name, a dot and the id: "Washington" is cut to
  // "Washing".
  EXPECT_EQ(BuildUserFolderName("John", "Smith", "00a"), "JSmith.00a");
  EXPECT_EQ(BuildUserFolderName("Mary", "Washington", "001"), "MWashing.001");
  EXPECT_EQ(BuildUserFolderName("Al", "Johnson", "002"), "AJohnson.002");  // 7 letters kept whole
  EXPECT_EQ(BuildUserFolderName("Al", "Johnsons", "002"), "AJohnson.002");
  EXPECT_EQ(BuildUserFolderName("Al", "Xy", "1000"), "AXy.1000");

  struct Case {
    const char* first;
    const char* last;
    int number;
    const char* code;  // null: refused
  } cases[] = {
      {"John", "Smith", 5, "JSmith05"},     {"Mary", "Washington", 31, "MWashi1f"},
      {"Al", "Xu", 255, "AXuff"},           {"Al", "Xu", 256, nullptr},
      {"Al", "Xu", -1, nullptr},            {"Al", "De Lo", 1, nullptr},  // blank: not one word
      {"A", "..\\..", 1, nullptr},          {"C", "on", 1, "Con01"},      // "Con01" is no device
      {"", "Smith", 1, nullptr},
  };
  for (const Case& c : cases) {
    // The old text shows that a refusal empties the output instead of leaving it as it was.
    std::string code = "stale";
    EXPECT_EQ(BuildClassCode(c.first, c.last, c.number, code), c.code != nullptr) << c.last << " " << c.number;
    EXPECT_EQ(code, c.code ? c.code : "");
  }
  // The number is read from the last two characters as hex, 1f being 31; "th" is not hex, so the
  // result is -1.
  EXPECT_EQ(ClassCodeNumber("JSmith1f"), 31);
  EXPECT_EQ(ClassCodeNumber("JSmith"), -1);
  EXPECT_EQ(ClassCodeNumber("x"), -1);
}

// The last name ends at the first comma and the first name starts after the last one, so "Jr."
// drops out. Without a comma the whole key is the last name.
TEST(NameKeys, SplitAsTheListsShowThem) {
  struct Case {
    const char* key;
    const char* last;
    const char* first;
  } cases[] = {{"Smith, John", "Smith", "John"},
               {"Smith,John", "Smith", "John"},
               {" Smith, John", " Smith", "John"},
               {"Smith, Jr., John", "Smith", "John"},
               {"Smith", "Smith", ""}};
  for (const Case& c : cases) {
    std::string last, first;
    SplitNameKey(c.key, last, first);
    EXPECT_EQ(last, c.last) << c.key;
    EXPECT_EQ(first, c.first) << c.key;
  }
}

}  // namespace
