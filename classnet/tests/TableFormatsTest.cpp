// The line formats of allusers.dat, allclass.dat and regtable.dat, byte for
// byte, and how a table text is parsed: what is kept, what is dropped and
// what is set aside to be written back unchanged.
#include <gtest/gtest.h>

#include <string>

#include "classnet/ClassRoster.h"
#include "classnet/RegistrationTable.h"
#include "classnet/TableText.h"
#include "classnet/UserRoster.h"

namespace {

// Fills a record through its setters and ignores what they answer. These setters cut a text that
// is too long, as FieldsAreCutOnWritingExceptTheFolder relies on, so a long argument still gives a
// usable record.
UserRecord MakeUser(LONG id, const char* last, const char* first, const char* password, const char* type,
                    const char* folder) {
  UserRecord r;
  r.SetId(id);
  r.SetLastName(last);
  r.SetFirstName(first);
  r.SetPassword(password);
  r.SetType(type);
  r.SetFolder(folder);
  return r;
}

// The id is written in lower-case hexadecimal with at least three digits: 10 gives 00a, 4096 gives
// 1000. A blank inside a first name is written as \x07. The password field always has nine bytes
// here: eight for the padded password, then one for the type, 4 for S and > for I. The literals
// are split after \x07 because the A of Ann would otherwise be read as part of the hex escape.
TEST(UserLines, GoldenLines) {
  struct Case {
    UserRecord record;
    std::string line;
  } cases[] = {
      {MakeUser(10, "Smith", "John", "abc", "S", "JSmith.00a"),
       "Smith\tJohn\t00a\t&%$yyyyy4\tJSmith.00a"},
      {MakeUser(4096, "Lee", "Mary Ann", "secret12", "I", "MLee.1000"),
       "Lee\tMary\x07" "Ann\t1000\t\x12\"$\x13\"\x11VU>\tMLee.1000"},
      {MakeUser(0, "Admin", "Root", "pass", "I", "RAdmin.000"),
       "Admin\tRoot\t000\t\x15&\x12\x12yyyy>\tRAdmin.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatUserLine(c.record), c.line);
    UserRecord back;
    ASSERT_TRUE(ReadUserRecord(c.line, back)) << c.line;
    // Writing the record read back must give the same bytes; this also covers the last name and
    // the folder, which are not compared on their own below.
    EXPECT_EQ(FormatUserLine(back), c.line);
    EXPECT_EQ(back.GetId(), c.record.GetId());
    EXPECT_STREQ(back.GetFirstName(), c.record.GetFirstName());
    EXPECT_STREQ(back.GetPassword(), c.record.GetPassword());
    EXPECT_STREQ(back.GetType(), c.record.GetType());
  }
}

// The setters cut at once, before any line is written: the last name at 20 characters, the first
// name at 10, the password at 8. The folder has to stay whole, since a shortened name would be
// another folder.
TEST(UserLines, FieldsAreCutOnWritingExceptTheFolder) {
  UserRecord r = MakeUser(0x7abc, "Abcdefghijklmnopqrstuvwxyz", "Christopher Robin", "averylongpassword", "S",
                          "AAbcdefgh.7abc");
  EXPECT_STREQ(r.GetLastName(), "Abcdefghijklmnopqrst");
  EXPECT_STREQ(r.GetFirstName(), "Christophe");
  EXPECT_STREQ(r.GetPassword(), "averylon");
  UserRecord back;
  ASSERT_TRUE(ReadUserRecord(FormatUserLine(r), back));
  EXPECT_STREQ(back.GetFolder(), "AAbcdefgh.7abc");  // 14 characters, not cut
  EXPECT_STREQ(back.GetPassword(), "averylon");
  EXPECT_EQ(back.GetId(), 0x7abc);
}

// Each line is John Smith's good line with one thing wrong, so a line that is accepted points at
// the one check that failed. 80000000 is 2147483648, one more than a signed 32-bit id can hold.
TEST(UserLines, MalformedLinesAreRejected) {
  const char* bad[] = {
      "Smith\tJohn\t00a\t&%$yyyyy4",                    // four fields
      "Smith\tJohn\t00a\t&%$yyyyy4\tJSmith.00a\textra",  // six
      "Smith\tJohn\tzz\t&%$yyyyy4\tJSmith.00a",         // id not hexadecimal
      "Smith\tJohn\t80000000\t&%$yyyyy4\tJSmith.00a",   // id past 32 bits signed
      "Smith\tJohn\t00a\tyyyyyyyy4\tJSmith.00a",        // empty password
      "Smith\t\t00a\t&%$yyyyy4\tJSmith.00a",            // empty first name
      "Smith\tJohn\t00a\t&%$yyyyy4\t..\\..\\etc",       // folder escaping the root
      "Smith\tJohn\t00a\t&%$yyyyy4\tCON",               // device as folder
  };
  for (const char* line : bad) {
    // A fresh record for each line, so nothing a rejected line may have set reaches the next one.
    UserRecord r;
    EXPECT_FALSE(ReadUserRecord(line, r)) << line;
  }
}

// Five lines go in: two become records, two are set aside and the blank one vanishes. Jane Doe's
// line is no record, yet its text is kept, so a save does not erase what this station cannot read.
TEST(UserRosterText, KeepsUnparsedLinesInPlaceAndDropsIncompleteRecords) {
  std::string text =
      "Smith\tJohn\t00a\t&%$yyyyy4\tJSmith.00a\r\n"
      "garbage line\r\n"
      "Doe\tJane\t00b\tyyyyyyyy4\tJDoe.00b\r\n"  // empty password: not loaded
      "\r\n"
      "Lee\tMary\t00c\t&%$yyyyy4\tMLee.00c\n";  // LF alone is accepted
  CUserRoster roster;
  roster.LoadText(text);
  ASSERT_EQ(roster.GetCount(), 2);
  EXPECT_EQ(roster.m_nLoaded, 2);
  EXPECT_EQ(roster.m_nLastId, 0xc);
  EXPECT_EQ(roster.GetUnparsedCount(), 2);
  // The lines set aside come back between the same neighbours, and each line is written with CR
  // LF, including Mary Lee's, which came in with LF alone.
  EXPECT_EQ(roster.FormatTable(),
            "Smith\tJohn\t00a\t&%$yyyyy4\tJSmith.00a\r\n"
            "garbage line\r\n"
            "Doe\tJane\t00b\tyyyyyyyy4\tJDoe.00b\r\n"
            "Lee\tMary\t00c\t&%$yyyyy4\tMLee.00c\r\n");
}

// The cut lines still have all their fields and would pass as records. Only the missing line end
// shows that MLee.0 or JSmi may be the start of a longer name, so the same rule is checked for all
// three tables.
TEST(UserRosterText, ALastLineWithoutItsEndIsKeptButNotTakenForARecord) {
  // A writer that stopped half way may have cut the folder name short.
  CUserRoster roster;
  roster.LoadText("Smith\tJohn\t00a\t&%$yyyyy4\tJSmith.00a\r\nLee\tMary\t00b\t&%$yyyyy4\tMLee.0");
  EXPECT_EQ(roster.GetCount(), 1);
  EXPECT_EQ(roster.GetUnparsedCount(), 1);
  EXPECT_EQ(roster.FindByName("Lee", "Mary"), nullptr);
  CRegistrationTable table;
  table.LoadText("1\t00a\tJSmith05\r\n1\t00b\tJSmi");
  EXPECT_EQ(table.GetCount(), 1);
  CClassRoster classes;
  classes.LoadText("JSmith1f\tSmith\tJohn\tT\tM\tA\t\x15&\x12\x12yyyy>");
  EXPECT_EQ(classes.GetCount(), 0);
  EXPECT_EQ(classes.GetUnparsedCount(), 1);
}

// The key is "Last, First", and the blank after the comma may be missing. A blank in front,
// another letter case or a longer first name finds nothing. With the same name on two lines, id 2
// from the second line wins.
TEST(UserRosterText, LookupsFindTheLaterOfTwoAndCompareExactly) {
  CUserRoster roster;
  roster.LoadText(
      "Smith\tJohn\t001\t&%$yyyyy4\tJSmith.001\r\n"
      "Smith\tJohn\t002\t&%$yyyyy4\tJSmith.002\r\n");
  // Checked with ASSERT because the next lines use the pointer, which is null when nobody is
  // found.
  ASSERT_NE(roster.FindByKey("Smith, John"), nullptr);
  EXPECT_EQ(roster.FindByKey("Smith, John")->GetId(), 2);
  EXPECT_EQ(roster.FindByKey("Smith,John")->GetId(), 2);
  EXPECT_EQ(roster.FindByKey(" Smith, John"), nullptr);
  EXPECT_EQ(roster.FindByName("smith", "John"), nullptr);
  EXPECT_TRUE(roster.Contains("Smith", "John"));
  EXPECT_FALSE(roster.ContainsKey("Smith, Johnny"));
}

// The flag is always A. Unlike the user record's setters, these refuse a text that is too long and
// leave the field empty, so the arguments must fit the widths listed in SettersRefuseTooLongTexts.
ClassRecord MakeClass(const char* code, const char* last, const char* first, const char* title, const char* time,
                      const char* password) {
  ClassRecord r;
  r.SetCode(code);
  r.SetInstructorLastName(last);
  r.SetInstructorFirstName(first);
  r.SetTitle(title);
  r.SetMeetingTime(time);
  r.SetFlag("A");
  r.SetPassword(password);
  return r;
}

TEST(ClassLines, GoldenLinesAndRoundTrip) {
  // As the set-up builds it (padded) and as a load leaves it (bare), the
  // password is written the same way.
  const std::string golden = "JSmith05\tSmith\tMary\x07" "Ann\tPeriod 3 English\tMon 9:00 am\tA\t\x15&\x12\x12yyyy>";
  // "pass    I" is the full nine-character form: the password padded to eight, then the type
  // letter.
  ClassRecord padded = MakeClass("JSmith05", "Smith", "Mary Ann", "Period 3 English", "Mon 9:00 am", "pass    I");
  ClassRecord bare = MakeClass("JSmith05", "Smith", "Mary Ann", "Period 3 English", "Mon 9:00 am", "pass");
  EXPECT_EQ(FormatClassLine(padded), golden);
  EXPECT_EQ(FormatClassLine(bare), golden);
  ClassRecord back;
  ASSERT_TRUE(ReadClassRecord(golden, back));
  EXPECT_STREQ(back.GetInstructorFirstName(), "Mary Ann");
  EXPECT_STREQ(back.GetTitle(), "Period 3 English");
  EXPECT_STREQ(back.GetMeetingTime(), "Mon 9:00 am");
  // Reading takes off the padding and the type letter, so a loaded record holds the bare form and
  // must still be written as the golden line.
  EXPECT_STREQ(back.GetPassword(), "pass");
  EXPECT_EQ(FormatClassLine(back), golden);
}

// Reading has to cut the texts before they are stored, because a setter given the whole text would
// refuse it and leave the field empty. The title stops after 18 characters, in the middle of
// "words", and the meeting time after 11.
TEST(ClassLines, FieldsReadFromAnotherStationAreCutAtTheirWidths) {
  ClassRecord r;
  ASSERT_TRUE(ReadClassRecord(
      "JSmith05\tAbcdefghijklmnopqrstuvwxyz\tChristopher\x07Robin\tA title of many words\tMonday 9 to 10\tAB\t"
      "\x15&\x12\x12yyyy>",
      r));
  EXPECT_STREQ(r.GetInstructorLastName(), "Abcdefghijklmnopqrst");
  EXPECT_STREQ(r.GetInstructorFirstName(), "Christophe");
  EXPECT_STREQ(r.GetTitle(), "A title of many wo");
  EXPECT_STREQ(r.GetMeetingTime(), "Monday 9 to");
  EXPECT_STREQ(r.GetFlag(), "A");
  EXPECT_STREQ(r.GetPassword(), "pass");
}

TEST(ClassLines, SettersRefuseTooLongTexts) {
  struct Case {
    BOOL (ClassRecord::*set)(LPCSTR);
    // The longest text the setter accepts; one character more must be refused. The password's 9
    // are eight characters and the type letter.
    size_t width;
  } cases[] = {{&ClassRecord::SetCode, 8},  {&ClassRecord::SetInstructorLastName, 20},
               {&ClassRecord::SetInstructorFirstName, 10}, {&ClassRecord::SetTitle, 18},
               {&ClassRecord::SetMeetingTime, 11}, {&ClassRecord::SetFlag, 1},
               {&ClassRecord::SetPassword, 9}};
  for (const Case& c : cases) {
    ClassRecord r;
    EXPECT_TRUE((r.*c.set)(std::string(c.width, 'x').c_str()));
    EXPECT_FALSE((r.*c.set)(std::string(c.width + 1, 'x').c_str()));
  }
  // A refused text also clears what the field held before: "keep" is gone afterwards, so a caller
  // that ignores the answer is left with an empty title, not the old one.
  ClassRecord r;
  r.SetTitle("keep");
  EXPECT_FALSE(r.SetTitle("a title far too long for it"));
  EXPECT_STREQ(r.GetTitle(), "");
}

// The last two characters of a code are its number in hexadecimal. 1f is 31, so the next is 32,
// although the later line has only 02. XBad would end in ad, 173, but its line is set aside and
// does not count.
TEST(ClassRosterText, NextNumberComesFromTheHighestCode) {
  CClassRoster roster;
  roster.LoadText("");
  EXPECT_EQ(roster.m_nNextClassNumber, 0);
  roster.LoadText(
      "JSmith1f\tSmith\tJohn\tT\tM\tA\t\x15&\x12\x12yyyy>\r\n"
      "MLee02\tLee\tMary\tT\tM\tA\t\x15&\x12\x12yyyy>\r\n"
      "XBad\tBad\tX\tT\tM\tA\tyyyyyyyy4\r\n");  // empty password: dropped
  EXPECT_EQ(roster.GetCount(), 2);
  EXPECT_EQ(roster.m_nNextClassNumber, 32);
  EXPECT_EQ(roster.GetUnparsedCount(), 1);
  EXPECT_NE(roster.FindByCode("JSmith1f"), nullptr);
  EXPECT_EQ(roster.FindByCode("jsmith1f"), nullptr);
  EXPECT_NE(roster.FindByInstructorAndTitle("Lee, Mary", "T"), nullptr);
}

// After ff, 255, the next number is 256, which needs a third hexadecimal digit and does not fit
// the two a code has. The class is refused and the roster stays as it was.
TEST(ClassRosterText, ACodeThatCannotBeMadeIsRefused) {
  CClassRoster roster;
  roster.LoadText("JSmithff\tSmith\tJohn\tT\tM\tA\t\x15&\x12\x12yyyy>\r\n");
  EXPECT_EQ(roster.m_nNextClassNumber, 256);
  EXPECT_FALSE(roster.AddNewClass("John", "Smith", "T2", "M", "pass", nullptr));
  EXPECT_EQ(roster.GetCount(), 1);
  // Set back by hand so that the refusals below come from their own arguments and not from the
  // number having run out.
  roster.m_nNextClassNumber = 1;
  EXPECT_FALSE(roster.AddNewClass("A", "b c", "T", "M", "pass", nullptr));       // blank in the code
  EXPECT_FALSE(roster.AddNewClass("A", "Smith", "", "M", "pass", nullptr));      // empty title
  EXPECT_FALSE(roster.AddNewClass("A", "Smith", "T", "M", "", nullptr));         // empty password gives
  ClassRecord added;                                                             // a blank field: refused
  // AddNewClass takes the first name before the last, the other way round from FindByName. The
  // code is the first initial, five letters of the last name and the number: A, Smith, 01. It is
  // still 01 because the refused calls used up no number.
  ASSERT_TRUE(roster.AddNewClass("Anna", "Smithers", "Writing", "Tue", "pw", &added));
  EXPECT_STREQ(added.GetCode(), "ASmith01");
  EXPECT_STREQ(added.GetPassword(), "pw      I");
  EXPECT_EQ(roster.m_nNextClassNumber, 2);
  EXPECT_EQ(roster.GetCount(), 2);
}

// A code of nine characters is refused, not cut as the other fields are: JSmith100 cut to eight
// would be JSmith10, the code of another class. The second code holds a path and the third line
// lacks its password field.
TEST(ClassLines, LongOrUnsafeCodesAreNotLoaded) {
  for (const char* line : {"JSmith100\tSmith\tJohn\tT\tM\tA\t\x15&\x12\x12yyyy>",
                           "..\\x\tSmith\tJohn\tT\tM\tA\t\x15&\x12\x12yyyy>",
                           "JSmith01\tSmith\tJohn\tT\tM\tA"}) {
    ClassRecord r;
    EXPECT_FALSE(ReadClassRecord(line, r)) << line;
  }
}

// The count in front is decimal while the id is hexadecimal: twelve classes are written as 12,
// user 4096 as 1000.
TEST(RegistrationLines, GoldenLinesAndRoundTrip) {
  RegistrationEntry one(10, "JSmith05");
  EXPECT_EQ(FormatRegistrationLine(one), "1\t00a\tJSmith05");
  RegistrationEntry many(4096, "C00");
  // The constructor already put in C00, so eleven more, C1 to C11, make twelve.
  for (int i = 1; i < 12; ++i)
    many.AddClass(("C" + std::to_string(i)).c_str());
  std::string line = FormatRegistrationLine(many);
  EXPECT_EQ(line.substr(0, 13), "12\t1000\tC00\tC");
  RegistrationEntry back;
  ASSERT_TRUE(ReadRegistrationEntry(line, back));
  EXPECT_EQ(back.m_nUserId, 4096);
  // Has to stop the test on a mismatch, since m_codes[11] is read next.
  ASSERT_EQ(back.GetCount(), 12);
  EXPECT_EQ(back.m_codes[11], "C11");
}

TEST(RegistrationLines, MalformedLinesAreSetAside) {
  CRegistrationTable table;
  table.LoadText(
      "1\t00a\tJSmith05\r\n"
      "0\t00b\r\n"             // count 0
      "x\t00c\tJSmith05\r\n"   // letter for the count
      "2\t00d\tJSmith05\r\n"   // fewer codes than the count
      "1\tzz\tJSmith05\r\n"    // id not hexadecimal
      "1\t00e\t..\r\n"         // code no folder name
      "2\t00a\tJSmith05\tMLee02\r\n");
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_EQ(table.GetUnparsedCount(), 5);
  // FindUser answers an index, not an id. User 10 has two entries, at 0 and 1, and the later one
  // is found; both stay in the table. User 11 stands only on a line that was set aside, so the
  // answer is -1.
  EXPECT_EQ(table.FindUser(10), 1);  // the later entry
  EXPECT_EQ(table.FindUser(11), -1);
  std::string written = table.FormatTable();
  EXPECT_NE(written.find("x\t00c\tJSmith05\r\n"), std::string::npos);
  // Loading the written text and writing it again must change nothing, so repeated saves neither
  // lose nor move the lines set aside.
  CRegistrationTable again;
  again.LoadText(written);
  EXPECT_EQ(again.FormatTable(), written);
}

// CR LF, LF and CR each end a line, and lines that are empty or only blanks are dropped. Ctrl-Z
// (\x1a) is skipped at the start of a line and at the end of the text, but stays as an ordinary
// byte between two characters of a line.
TEST(TableText, LinesEndsAndCtrlZ) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    // Whether the last line kept had its line end. An end mark after that line end does not make
    // it incomplete, but marks straight after b, with no line end, do not complete it either.
    bool lastComplete;
  } cases[] = {
      {"a\r\nb\n\r\n  \nc\r\n", {"a", "b", "c"}, true},
      {"a\rb\rc\r", {"a", "b", "c"}, true},          // CR line ends
      {"a\r\rb", {"a", "b"}, false},
      {"a\r\n\x1a\r\nb\r\n", {"a", "b"}, true},     // a mark with lines after it
      {"a\r\n\x1a" "b\r\n", {"a", "b"}, true},
      {"a\r\nb\r\n\x1a", {"a", "b"}, true},         // the end mark
      {"a\r\nb\x1a\x1a", {"a", "b"}, false},
      {"a\x1a" "b\r\n", {"a\x1a" "b"}, true},         // inside a line: the line's byte
      {"a\r\nb", {"a", "b"}, false},
  };
  for (const Case& c : cases) {
    TableText t = SplitTableLines(c.text);
    std::vector<std::string> lines(t.lines.begin(), t.lines.end());
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(t.lastLineComplete, c.lastComplete) << c.text;
  }
  // Two tabs in a row enclose an empty field that is counted, so the fields after it keep their
  // places.
  EXPECT_EQ(SplitAtTabs("a\t\tb").size(), 3u);
  // Other text files still end at the first Ctrl-Z.
  EXPECT_EQ(SplitWords("A B\x1a C"), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
