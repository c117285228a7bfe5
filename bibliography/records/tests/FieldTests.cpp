// Field types: stored encodings of texts, roles, name and contributor lists
// and page ranges; text predicates; the sort texts of both styles.
#include "bibliography/records/tests/BibTestSupport.h"

namespace {
// Sizes the buffer from GetStoredLength before WriteTo runs, so the two must agree to the byte. A
// length that is too small leaves the cursor short, and one that is too large leaves bytes
// remaining.
template <class F>
std::vector<unsigned char> Written(const F& field) {
  std::vector<unsigned char> b(size_t(field.GetStoredLength()));
  CBibCursor c(b.data(), b.data() + b.size());
  field.WriteTo(c);
  EXPECT_FALSE(c.IsShort());
  EXPECT_EQ(c.Remaining(), 0u);
  return b;
}

// The bytes must hold exactly one encoded field, since anything left after ReadFrom fails the
// check.
template <class F>
F ReadBack(std::vector<unsigned char> bytes) {
  F f;
  CBibCursor c(bytes.data(), bytes.data() + bytes.size());
  f.ReadFrom(c);
  EXPECT_EQ(c.Remaining(), 0u);
  return f;
}
}  // namespace

TEST(FieldEncoding, TextsRolesAndPageRangesHaveTheirStoredBytes) {
  EXPECT_EQ(Hex(Written(CBibString())), "00");
  // This role stores its text and a terminating zero after the code byte, while the editor role is
  // the code byte alone.
  EXPECT_EQ(Hex(Written(CBibRole(BIB_ROLE_OTHER))), "01 6F 74 68 65 72 00");
  EXPECT_EQ(Hex(Written(CBibRole(BIB_ROLE_EDITOR))), "03");
  // The empty section still takes its zero byte, then come "12" and "19", each with its
  // terminator, and last the flag.
  EXPECT_EQ(Hex(Written(BibPageRange("12", "19", 1))), "00 31 32 00 31 39 00 01");
  EXPECT_EQ(Hex(Written(BibDayMonth(5, 3))), "05 03");

  CBibRole editor = ReadBack<CBibRole>({0x03});
  EXPECT_EQ(editor.GetCode(), BIB_ROLE_EDITOR);
  EXPECT_STREQ(editor.GetText(), "");
  CBibRole other = ReadBack<CBibRole>(Written(CBibRole(BIB_ROLE_OTHER)));
  EXPECT_EQ(other.GetCode(), BIB_ROLE_OTHER);
  EXPECT_STREQ(other.GetText(), "other");
  // Section "A", first page "1", an empty last page, then 7 as the flag, which reads back as 1.
  BibPageRange pages = ReadBack<BibPageRange>({'A', 0, '1', 0, 0, 7});
  EXPECT_STREQ(pages.Section().GetText(), "A");
  EXPECT_STREQ(pages.FirstPage().GetText(), "1");
  EXPECT_EQ(pages.IsConsecutive(), 1);  // any nonzero flag byte
}

TEST(FieldEncoding, ListsStoreAtMostTenElements) {
  BibNameList names;
  for (int i = 0; i < 12; ++i) names.Add(BibNamePair(std::string(1, char('A' + i)).c_str(), "x"));
  std::vector<unsigned char> b = Written(names);
  EXPECT_EQ(b[0], 10);
  // One count byte plus ten pairs of four bytes, each a letter, a zero, "x" and a zero, gives 41.
  // The length must apply the same cap of ten as WriteTo.
  EXPECT_EQ(names.GetStoredLength(), 1 + 10 * 4);
  EXPECT_EQ(ReadBack<BibNameList>(b).GetCount(), 10);

  EXPECT_EQ(Hex(Written(BibNameList())), "00");
  EXPECT_EQ(ReadBack<BibNameList>({0}).GetCount(), 0);
  // A negative count byte reads no element.
  BibNameList negative;
  std::vector<unsigned char> neg = {0xFF};
  CBibCursor c(neg.data(), neg.data() + 1);
  negative.ReadFrom(c);
  EXPECT_EQ(negative.GetCount(), 0);

  BibContributorList many;
  // Role codes run from 0 to 8 and start again at 0, so the tenth element has code 0 and a lost or
  // shifted element shows up.
  for (int i = 0; i < 12; ++i) many.Add(BibContributor(BibNamePair("L", "F"), CBibRole(i % 9)));
  BibContributorList back = ReadBack<BibContributorList>(Written(many));
  // Stops the test here on a wrong count, before the loop indexes elements that may not exist.
  ASSERT_EQ(back.GetCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(back[i].Role().GetCode(), i % 9);
}

TEST(FieldEncoding, ShortBlocksStopAtTheirEnd) {
  std::vector<unsigned char> cut = {5, 'D', 'o', 'e'};  // five pairs claimed, one unterminated name
  BibNameList names;
  CBibCursor c(cut.data(), cut.data() + cut.size());
  names.ReadFrom(c);
  EXPECT_TRUE(c.IsShort());
  // Whether the unterminated name is kept is left open; what matters is that the claimed count of
  // five is not honoured.
  EXPECT_LE(names.GetCount(), 1);
}

TEST(FieldText, PredicatesAndStripping) {
  struct {
    // A positive number needs digits throughout and at least one that is not zero, so "007" passes
    // while "00" and "2a" fail.
    const char* text;
    bool positive;
  } numbers[] = {{"", false}, {"0", false}, {"00", false}, {"2a", false}, {"2", true}, {"12", true}, {"007", true}};
  for (auto& n : numbers) EXPECT_EQ(CBibString(n.text).IsPositiveNumber(), n.positive) << n.text;

  EXPECT_EQ(CBibVolumeField("12", "b").Str(), "12b");
  EXPECT_EQ(CBibNumberField((unsigned short)0).Str(), "0");
  EXPECT_EQ(Concat(CBibText("a"), CBibText("b")).Str(), "ab");
}

TEST(SortText, TitlesDropOneLeadingArticle) {
  struct {
    const char* title;
    // An article is dropped only as a whole word with text after it, so "Theory" and a lone "A"
    // stay. Matching ignores case, and one pass turns "A The Raven" into "the raven".
    const char* sort;
  } rows[] = {{"The Raven", "raven"}, {"Theory of Light", "theory of light"}, {"A", "a"},
              {"An Apple", "apple"}, {"A The Raven", "the raven"}, {"THE END", "end"}};
  for (auto& r : rows) EXPECT_STREQ(CBibTitleField(r.title).GetSortText().GetText(), r.sort) << r.title;
}

TEST(SortText, BaseRecordsSortByAuthorsYearAndTitle) {
  struct Row {
    bool authors;
    bool year;
    bool title;
    bool twoAuthors;
    // Each author adds a space, last name, space and first name, and two spaces precede the title.
    // Without authors the MLA key is a space and the title.
    const char* mla;
    // With authors the year comes before the title; without them the title moves to the front and
    // the year follows, with a trailing space. Spacing is part of the key and must match exactly.
    const char* apa;
  } rows[] = {
      {true, true, true, false, " smith john  raven", " smith john  1845 raven"},
      {false, true, true, false, " raven", " raven  1845 "},
      {true, false, true, true, " smith john doe jane  raven", " smith john doe jane  raven"},
      {false, false, false, false, " ", " "},
  };
  for (const Row& row : rows) {
    DBibBook book;
    if (row.authors) {
      BibNameList n = row.twoAuthors ? Names({{"Smith", "John"}, {"Doe", "Jane"}}) : Names({{"Smith", "John"}});
      // The list ends with this block but the keys are built later, so the book must not depend on
      // it after the call.
      book.SetAuthors(&n);
    }
    if (row.year) book.SetYear(S("1845"));
    if (row.title) book.SetTitle(S("The Raven"));
    CHeapString mla, apa;
    book.GetMLASortKey(mla);
    book.GetAPASortKey(apa);
    EXPECT_STREQ(mla.GetText(), row.mla);
    EXPECT_STREQ(apa.GetText(), row.apa);
  }
}

TEST(SortText, FilmsAndProgramsSortByTheirOwnRules) {
  DBibFilm film;
  BibContributorList c = Contributors({{"Smith", "John", BIB_ROLE_PERFORMER}});
  film.SetContributors(&c);
  film.SetTitle(S("The Raven"));
  film.SetYear(S("1999"));
  // One string serves several calls, so each must replace the previous key rather than append to
  // it.
  CHeapString s;
  film.GetAPASortKey(s);
  // With no authors set, the contributor leads the APA key. The year 1999 appears in neither key.
  EXPECT_STREQ(s.GetText(), " smith john  raven ");
  film.GetMLASortKey(s);
  EXPECT_STREQ(s.GetText(), " raven");
  BibNameList doe = Names({{"Doe", "Jane"}});
  film.SetAuthors(&doe);
  film.GetAPASortKey(s);
  // Once authors are set they take the place of the contributor, so Smith disappears.
  EXPECT_STREQ(s.GetText(), " doe jane  raven ");

  DBibTVRadio program;
  program.SetAuthors(&doe);
  program.SetEpisodeName(S("The Pilot"));
  program.SetTitle(S("Star Show"));
  program.GetAPASortKey(s);
  // The episode name sorts ahead of the programme title, and both lose their article. The MLA key
  // puts the authors last instead.
  EXPECT_STREQ(s.GetText(), " doe jane  pilot star show");
  program.GetMLASortKey(s);
  EXPECT_STREQ(s.GetText(), " pilot star show doe jane  ");
  // A null list clears the authors, after which the programme title leads and the episode follows.
  program.SetAuthors(nullptr);
  program.GetAPASortKey(s);
  EXPECT_STREQ(s.GetText(), " star show  pilot ");

  // With nothing set, both keys are still a single space, not an empty string.
  DBibTVRadio empty;
  empty.GetAPASortKey(s);
  EXPECT_STREQ(s.GetText(), " ");
  empty.GetMLASortKey(s);
  EXPECT_STREQ(s.GetText(), " ");
}
