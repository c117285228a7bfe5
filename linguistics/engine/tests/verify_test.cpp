// Spelling sessions and verification: capitalisation, abbreviations,
// possessives and hyphens, the list of verified words, limits.
#include <gtest/gtest.h>

#include <string>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

namespace {
// Opens a fresh spelling session for each test, so words remembered as verified in one test do not
// change the answers of the next. Only the data folder is shared.
class Session : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folder_ = new std::string(fixture::MakeDataFolder("verify")); }
  void SetUp() override {
    InitLinguisticEngine();
    ASSERT_EQ(OpenSpellingSession(1, "USA19.LEX", "32", folder_->c_str()), 0);
  }
  void TearDown() override { CloseSpellingSession(); }
  // Folds result code and answer into one number: an error comes back negated, 105 as -105, so
  // "greater than 0" means accepted while 0 means judged and not accepted.
  static int Found(const std::string& word) {
    int found = -1;
    int rc = VerifySpelling(word.c_str(), int(word.size()), &found);
    return rc ? -rc : found;
  }
  static std::string* folder_;
};
std::string* Session::folder_ = nullptr;
}  // namespace

// Takes each word exactly as the fixture spells it, capitals and full stops included.
TEST_F(Session, EveryFixtureWordIsAcceptedAsStored) {
  for (const std::string& w : fixture::Words()) EXPECT_GT(Found(w), 0) << w;
}

TEST_F(Session, CapitalisationFollowsTheStoredCaseClass) {
  // Words stored in lower case may also be capitalised or all capitals; "Paris" may be "PARIS" but
  // not "paris"; "McDonald" is accepted only as stored. A closing full stop may be added to a word
  // ("house."), but an abbreviation that needs its stop fails without it ("Mr"). Accented letters
  // are single bytes; a hex escape swallows every hex digit after it, so a new entry with one of a
  // to f next must split the literal.
  struct Case {
    const char* word;
    bool correct;
  } cases[] = {
      {"Paris", true},   {"paris", false},  {"PARIS", true},   {"PaRis", false},  {"NATO", true},
      {"Nato", false},   {"nato", false},   {"house", true},   {"House", true},   {"HOUSE", true},
      {"hOuse", false},  {"McDonald", true}, {"Mcdonald", false}, {"MCDONALD", false}, {"mcdonald", false},
      {"U.S.A.", true},  {"u.s.a.", false}, {"USA", true},    {"U.S.A", false},  {"e.g.", true},
      {"E.G.", true},    {"eg", false},     {"Mr.", true},     {"Mr", false},     {"MR.", true},
      {"mr.", false},    {"etc.", true},    {"etc", false},    {"Etc.", true},    {"house.", true},
      {"Paris.", true},  {"paris.", false}, {"I", true},       {"i", false},      {"caf\xe9", true},
      {"Caf\xe9", true}, {"cafe", false},   {"R\xc9SUM\xc9", true}, {"Z\xfcrich", true}, {"z\xfcrich", false},
      {"\xc9mile", true}, {"polish", true}, {"Polish", true},  {"h.o.u.s.e.", false}, {"ho.use", false},
      {"house2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.word) > 0, c.correct) << c.word;
}

// A hyphenated word is accepted when each of its parts is, so an empty part ("dog-",
// "well--known") or one misspelt part ("knwon") fails the whole. A bare apostrophe is accepted
// after the plurals "houses" and "glasses" but not after "dog".
TEST_F(Session, PossessivesAndHyphensAreJudgedByTheirParts) {
  struct Case {
    const char* word;
    bool correct;
  } cases[] = {{"dog's", true},       {"houses'", true},         {"dog'", false},      {"Dog's", true},
               {"house's", true},     {"well-known", true},    {"Well-Known", true}, {"dog-", false},
               {"-dog", false},       {"well--known", false},  {"well-knwon", false}, {"dog's-house", true},
               {"NATO's", true},      {"nato's", false},       {"well-known.", true}, {"glasses'", true}};
  for (const Case& c : cases) EXPECT_EQ(Found(c.word) > 0, c.correct) << c.word;
}

TEST_F(Session, AWordFoundOnceIsAnsweredFromTheVerifiedList) {
  // The positive answer tells which list accepted the word: 4 the first time, then 2 once the word
  // is held in the list of verified words.
  EXPECT_EQ(Found("definitely"), 4);
  EXPECT_EQ(Found("definitely"), 2);
  EXPECT_EQ(Found("Paris"), 4);
  EXPECT_EQ(Found("Paris"), 2);
  EXPECT_EQ(Found("paris"), 0);   // the remembered class still applies
}

TEST_F(Session, AFullVerifiedListIsNotAnError) {
  // Fill list 2 with many distinct correct words, then keep verifying.
  const auto& words = fixture::Words();
  // Later rounds meet both words that were remembered and, if the list filled up, words that were
  // not; either way each must be accepted with result 0.
  for (int round = 0; round < 3; ++round)
    for (const std::string& w : words) {
      int found = 0;
      EXPECT_EQ(VerifySpelling(w.c_str(), int(w.size()), &found), 0) << w;
      EXPECT_GT(found, 0) << w;
    }
  // Remembering "Paris" along with everything else must not make the lower-case form acceptable.
  EXPECT_EQ(Found("paris"), 0);
  EXPECT_GT(Found("receive"), 0);
}

TEST_F(Session, LongAndEmptyWords) {
  // Starts at 5 so that the 0 below must have been written by the call. At 31 characters the word
  // is still judged, and is simply unknown.
  int found = 5;
  std::string w31(31, 'a');
  EXPECT_EQ(VerifySpelling(w31.c_str(), 31, &found), 0);
  EXPECT_EQ(found, 0);
  // An empty word is no error: it is answered as not found.
  EXPECT_EQ(VerifySpelling("", 0, &found), 0);
  EXPECT_EQ(found, 0);
  // The escape is one character, a backspace, so the length is 5. A forbidden character is an
  // error, unlike an unknown word.
  EXPECT_EQ(VerifySpelling("ab\bcd", 5, &found), ENGERR_FORBIDDEN);
  EXPECT_EQ(found, 0);
}

// Words of 32 characters or more answer 105 from verification and from
// suggestions, whatever their case class, and leave the caller's result as
// it was; 31 characters are judged (and get a list) as usual.
TEST_F(Session, WordsOf32CharactersOrMoreAnswer105) {
  // Builds a word of exactly the given length for each case class. The dotted one is cut to size,
  // so it ends in "a" at 31 characters and in a full stop at 32.
  auto word = [](int length, const std::string& cls) {
    std::string w;
    if (cls == "dotted") {
      while (int(w.size()) < length) w += "a.";
      w.resize(size_t(length));
      return w;
    }
    w.assign(size_t(length), 'a');
    if (cls == "capital") w[0] = 'A';
    if (cls == "upper") w.assign(size_t(length), 'A');
    if (cls == "stop") w.back() = '.';
    if (cls == "exact") w[1] = 'B';
    if (cls == "other") w[3] = '3';
    return w;
  };
  // A list of the test's own. Comparing list with its address shows whether the call replaced the
  // caller's pointer, whatever the contents.
  char* sentinel[] = {const_cast<char*>("unchanged"), nullptr};
  // The last length that is judged, the first that is refused, and one well beyond.
  for (int length : {31, 32, 40}) {
    for (const char* cls : {"lower", "capital", "upper", "stop", "dotted", "exact", "other"}) {
      const std::string w = word(length, cls);
      SCOPED_TRACE(w);
      ASSERT_EQ(int(w.size()), length);
      int found = 77;
      char** list = sentinel;
      const int verified = VerifySpelling(w.c_str(), length, &found);
      const int suggested = SuggestSpellings(w.c_str(), length, &list);
      if (length < 32) {
        EXPECT_EQ(verified, 0);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(suggested, 0);
        // Even without a useful suggestion the caller gets a list of the engine's, not its own
        // pointer back.
        EXPECT_NE(list, sentinel);
      } else {
        EXPECT_EQ(verified, ENGERR_TOO_LONG);
        // Both 77 and the sentinel must survive: the length is refused before any result is
        // written.
        EXPECT_EQ(found, 77);
        EXPECT_EQ(suggested, ENGERR_TOO_LONG);
        EXPECT_EQ(GetEngineErrorFacility(0), 'O');
        EXPECT_EQ(list, sentinel);
      }
    }
  }
}

// Goes through failed opens first and a good one last, so that each step also shows what the one
// before left behind.
TEST(SessionOpen, FailuresAreReportedAndLeaveNoSession) {
  std::string folder = fixture::MakeDataFolder("open");
  InitLinguisticEngine();
  EXPECT_EQ(OpenSpellingSession(1, "MISSING.LEX", "32", folder.c_str()), ENGERR_OPEN);
  int found = 0;
  // The failed open must not leave half a session that would accept calls.
  EXPECT_EQ(VerifySpelling("house", 5, &found), ENGERR_NOT_OPEN);
  // An unknown "99" in the third argument also counts as a failure to open, although the lexicon
  // itself is there.
  EXPECT_EQ(OpenSpellingSession(1, "USA19.LEX", "99", folder.c_str()), ENGERR_OPEN);
  EXPECT_EQ(OpenSpellingSession(1, "USA19.LEX", "32", folder.c_str()), 0);
  EXPECT_EQ(OpenSpellingSession(1, "USA19.LEX", "32", folder.c_str()), ENGERR_FULL);
  // The refused second open has not disturbed the first session.
  EXPECT_EQ(VerifySpelling("house", 5, &found), 0);
  EXPECT_GT(found, 0);
  EXPECT_EQ(CloseSpellingSession(), 0);
}
