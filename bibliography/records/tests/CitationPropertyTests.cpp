// Properties of the citations of random records of every kind (fixed seeds):
// no empty piece leaves its separators behind, every citation ends with
// exactly one terminal mark, the rich text is well-formed markup in which
// every typed "\", "{" and "}" is escaped, stripping it leaves no markup,
// and the field block survives writing and reading.
#include <functional>
#include <random>
#include "bibliography/records/tests/BibTestSupport.h"
#include "objectstore/DbClassInfo.h"

namespace {
// Typed texts; three carry the characters that rich text uses for markup.
const char* const kWords[] = {"alpha", "Beta", "x{y", "c\\d", "e}f", "Delta Epsilon", "the thing", "Oak"};
// "Who?" and "End." bring their own closing mark, so a formatter that adds a full stop without
// looking would yield "Who?." and fail OneTerminalMark. "gamma: delta" puts a lower-case word
// after a colon.
const char* const kTitles[] = {"The Thing", "Who?", "End.", "gamma: delta", "A x{y c\\d e}f", "Storm"};
const char* const kNumbers[] = {"1", "2", "3", "11", "12", "21", "101", "0", "1995", "1850"};
// NoMarkupLeft removes these from the plain text before it looks for markup. A typed text with a
// new brace or backslash word in kWords or kTitles needs that word here as well, or it is taken
// for leftover markup.
const char* const kMarkupWords[] = {"x{y", "c\\d", "e}f"};

class RandomRecords {
 public:
  explicit RandomRecords(unsigned seed) : m_rng(seed) {}

  bool Coin() { return m_rng() % 2 == 0; }
  int Int(int n) { return int(m_rng() % unsigned(n)); }
  template <size_t N>
  const CBibText* Pick(const char* const (&list)[N]) {
    return S(list[Int(int(N))]);
  }
  const CBibText* Word() { return Coin() ? Pick(kWords) : nullptr; }
  const CBibText* Number() { return Coin() ? Pick(kNumbers) : nullptr; }
  const CBibText* Title() { return Coin() ? Pick(kTitles) : nullptr; }

  BibNameList NameList() {
    BibNameList n;
    int count = Int(8);
    // The literal 8 is the length of kWords and must change with it. About half the pairs have an
    // empty second name. A count of 0 gives a list that is present but empty, a different case
    // from no list at all.
    for (int i = 0; i < count; ++i) n.Add(BibNamePair(kWords[Int(8)], Coin() ? kWords[Int(8)] : ""));
    return n;
  }
  BibContributorList ContributorList() {
    BibContributorList c;
    int count = Int(6);
    for (int i = 0; i < count; ++i) c.Add(BibContributor(BibNamePair(kWords[Int(8)], kWords[Int(8)]), CBibRole(Int(9))));
    return c;
  }

  void FillBase(DBibWorkCited& r) {
    r.SetTitle(Title());
    if (Coin()) {
      BibNameList n = NameList();
      r.SetAuthors(&n);
    }
    if (Coin()) {
      CBibRole role(Int(9));
      r.SetAuthorRole(&role);
    }
    r.SetYear(Number());
    if (Coin()) {
      // Days run from 0 to 32 and months from 0 to 13, one step past the calendar on both sides,
      // so missing and impossible dates reach the formatters.
      BibDayMonth dm(Int(33), Int(14));
      r.SetDayMonth(&dm);
    }
    if (Coin()) r.SetMedium(Coin() ? S("CD-ROM") : Pick(kWords));
  }
  void FillPublished(DBibPublishedWork& r) {
    FillBase(r);
    if (Coin()) {
      BibSeries s(kWords[Int(8)], kNumbers[Int(10)]);
      r.SetSeries(&s);
    }
    r.SetVolume(Number());
    r.SetEdition(Coin() ? Number() : Word());
    if (Coin()) {
      // First and last page are drawn apart, so the range may hold one page twice or run
      // backwards, such as "21" to "3".
      BibPageRange p(kNumbers[Int(10)], kNumbers[Int(10)], Coin() ? "" : "A", Coin() ? 1 : 0);
      r.SetPageRange(&p);
    }
  }
  void FillNonPeriodical(DBibNonPeriodical& r) {
    FillPublished(r);
    if (Coin()) {
      BibContributorList c = ContributorList();
      r.SetContributors(&c);
    }
    r.SetVolumeCount(Number());
    if (Coin()) {
      BibPublisherPlace pp(Coin() ? kWords[Int(8)] : "", Coin() ? kWords[Int(8)] : "");
      r.SetPublisherPlace(&pp);
    }
  }
  void FillPeriodical(DBibPeriodical& r) {
    FillPublished(r);
    r.SetPeriodicalName(Title());
    r.SetIssue(Number());
  }

  // Kinds run without a gap from 0 to KIND_COUNT - 1, and the default case stands for 12. A new
  // kind needs its own case and a higher KIND_COUNT, or the test loop does not reach it.
  RecordPtr Make(int kind) {
    switch (kind) {
      case 0: { auto* r = new DBibBook; FillNonPeriodical(*r); return RecordPtr(r); }
      case 1: { auto* r = new DBibPartOfBook; FillNonPeriodical(*r); r->SetBookTitle(Title()); return RecordPtr(r); }
      case 2: { auto* r = new DBibReferenceArticle; FillNonPeriodical(*r); r->SetBookTitle(Title()); return RecordPtr(r); }
      case 3: { auto* r = new DBibSoftware(nullptr, nullptr, nullptr, nullptr, Word()); FillNonPeriodical(*r); return RecordPtr(r); }
      case 4: { auto* r = new DBibJournal; FillPeriodical(*r); return RecordPtr(r); }
      case 5: { auto* r = new DBibMagazine; FillPeriodical(*r); return RecordPtr(r); }
      case 6: { auto* r = new DBibNewspaper; FillPeriodical(*r); r->SetCity(Word()); return RecordPtr(r); }
      case 7: {
        auto* r = new DBibOnlineSource;
        FillPeriodical(*r);
        r->SetComputerService(Word());
        r->SetUrlAndPath(Word());
        r->SetAccessYear(Number());
        if (Coin()) {
          BibDayMonth dm(Int(33), Int(14));
          r->SetAccessDayMonth(&dm);
        }
        return RecordPtr(r);
      }
      case 8: { auto* r = new DBibAudioRecording; FillNonPeriodical(*r); r->SetSelectionTitle(Title()); r->SetMedium(1 + Int(4)); return RecordPtr(r); }
      case 9: { auto* r = new DBibFilm; FillNonPeriodical(*r); r->SetMedium(1 + Int(5)); return RecordPtr(r); }
      case 10: {
        auto* r = new DBibTVRadio;
        FillNonPeriodical(*r);
        r->SetEpisodeName(Title());
        r->SetLocalStation(Word());
        return RecordPtr(r);
      }
      case 11: { auto* r = new DBibLetter; FillBase(*r); r->SetDocumentKind(Word()); return RecordPtr(r); }
      default: { auto* r = new DBibOther; r->SetTitle(Title()); return RecordPtr(r); }
    }
  }

 private:
  // Each draw moves this generator on, so one more Coin() in a fill function changes the records
  // that follow under the same seed.
  std::mt19937 m_rng;
};
constexpr int KIND_COUNT = 13;

// Unescaped braces balance and every control sequence is the underline
// word or an escaped typed character.
::testing::AssertionResult WellFormedRich(const std::string& rich) {
  int depth = 0;
  for (size_t i = 0; i < rich.size(); ++i) {
    char c = rich[i];
    if (c == '\\') {
      if (i + 1 < rich.size() && (rich[i + 1] == '\\' || rich[i + 1] == '{' || rich[i + 1] == '}')) {
        ++i;
      } else if (rich.compare(i, 4, "\\ul ") == 0) {
        // Together with the loop's own step this passes the four characters of the word and its
        // blank. The word without its blank counts as stray.
        i += 3;
      } else {
        return ::testing::AssertionFailure() << "stray control sequence at " << i << " in " << rich;
      }
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      // Testing at once catches "}{", whose braces would add up to zero at the end.
      if (--depth < 0) return ::testing::AssertionFailure() << "unbalanced group in " << rich;
    }
  }
  if (depth != 0) return ::testing::AssertionFailure() << "open group in " << rich;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoMarkupLeft(std::string plain) {
  for (const char* w : kMarkupWords) {
    for (int up = 0; up < 2; ++up) {
      std::string word = w;
      // Formatters may capitalize a first letter, so "X{y" is removed as well as "x{y".
      if (up) word[0] = char(toupper((unsigned char)word[0]));
      for (size_t at; (at = plain.find(word)) != std::string::npos;) plain.erase(at, word.size());
    }
  }
  if (plain.find_first_of("\\{}") != std::string::npos) return ::testing::AssertionFailure() << "markup left in " << plain;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoEmptyPieces(const std::string& plain) {
  // Elements stand two blanks apart, so three blanks betray an empty one between them, while "()"
  // and ", ," betray an empty piece inside one. "?." and ".." show a full stop added after a mark
  // that was already there.
  static const char* const bad[] = {"  .", " .", ",,", ", ,", ", .", ",.", "()", "( )", "[]", "..", "?.", "!.", "   ", ": ,", ": ."};
  for (const char* b : bad) {
    if (plain.find(b) != std::string::npos) return ::testing::AssertionFailure() << "\"" << b << "\" in " << plain;
  }
  if (!plain.empty() && (plain[0] == ' ' || plain.back() == ' ')) return ::testing::AssertionFailure() << "outer blank in " << plain;
  return ::testing::AssertionSuccess();
}

bool IsMark(char c) { return c == '.' || c == '?' || c == '!'; }

::testing::AssertionResult OneTerminalMark(std::string plain) {
  if (plain.empty()) return ::testing::AssertionSuccess();
  // The mark stands inside a closing quotation mark, so that quotation mark is dropped first and
  // the character before it is judged.
  if (plain.back() == '"') plain.pop_back();
  size_t n = plain.size();
  if (n == 0 || !IsMark(plain[n - 1])) return ::testing::AssertionFailure() << "no terminal mark: " << plain;
  if (n >= 2 && IsMark(plain[n - 2])) return ::testing::AssertionFailure() << "two terminal marks: " << plain;
  return ::testing::AssertionSuccess();
}

class CitationProperties : public BibKitTest, public ::testing::WithParamInterface<unsigned> {};
}  // namespace

TEST_P(CitationProperties, RandomRecordsOfEveryKindFormatSoundly) {
  RandomRecords gen(GetParam());
  const std::string note = BIB_APA_LETTER_NOTE;
  // Each seed makes 40 times 13, or 520, records, and the five seeds make 2600.
  for (int round = 0; round < 40; ++round) {
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
      RecordPtr r = gen.Make(kind);
      SCOPED_TRACE(::testing::Message() << "seed " << GetParam() << " round " << round << " class " << r->GetClassID());
      for (int style = 0; style < 2; ++style) {
        std::string rich = style ? Apa(r.get()) : Mla(r.get());
        if (style && r->GetClassID() == BIB_CLASS_LETTER) {
          // The length is asserted first because with a shorter text the subtraction below would
          // wrap around and substr would throw.
          ASSERT_GE(rich.size(), note.size());
          ASSERT_EQ(rich.substr(rich.size() - note.size()), note);
          // Once the note is gone, the citation's own terminal mark is the last character and can
          // be tested like that of other kinds.
          rich.erase(rich.size() - note.size());
        }
        std::string plain = Strip(rich);
        EXPECT_TRUE(WellFormedRich(rich));
        EXPECT_TRUE(NoMarkupLeft(plain));
        EXPECT_TRUE(NoEmptyPieces(plain));
        EXPECT_TRUE(OneTerminalMark(plain));
      }
      if (r->GetClassID() == BIB_CLASS_OTHER && r->GetTitle()) {
        std::string typed = r->GetTitle()->Str();
        // Reading typed.back() needs a title that is not empty, which holds for every entry of
        // kTitles. "End." is expected as it stands, "Storm" as "Storm."
        EXPECT_EQ(Strip(Mla(r.get())), IsMark(typed.back()) ? typed : typed + ".");
      }
      std::vector<unsigned char> block = r->GetFieldBlock();
      EXPECT_EQ(block.size(), size_t(r->GetFieldsLength()));
      // Making the empty record by class ID, not with new, also checks that the kind is registered
      // with a working factory.
      RecordPtr fresh(static_cast<DBibWorkCited*>(CDbClassInfo::GetClassInfo(r->GetClassID())->m_pFactory()));
      EXPECT_TRUE(fresh->SetFieldBlock(block.data(), block.size()));
      EXPECT_EQ(fresh->GetFieldBlock(), block);
      EXPECT_EQ(Mla(fresh.get()), Mla(r.get()));
      EXPECT_EQ(Apa(fresh.get()), Apa(r.get()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CitationProperties, ::testing::Values(1u, 7u, 42u, 1995u, 20261214u));
