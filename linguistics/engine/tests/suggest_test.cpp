// Spelling suggestions: ranking, case of the output, limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

namespace {
class Suggestions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folder_ = new std::string(fixture::MakeDataFolder("suggest")); }
  void SetUp() override {
    InitLinguisticEngine();
    ASSERT_EQ(OpenSpellingSession(1, "USA19.LEX", "32", folder_->c_str()), 0);
  }
  void TearDown() override { CloseSpellingSession(); }
  static std::vector<std::string> Suggest(const std::string& word) {
    char** list = nullptr;
    EXPECT_EQ(SuggestSpellings(word.c_str(), int(word.size()), &list), 0);
    std::vector<std::string> out;
    for (int i = 0; list && list[i]; ++i) out.push_back(list[i]);
    return out;
  }
  static std::string* folder_;
};
std::string* Suggestions::folder_ = nullptr;
}  // namespace

TEST_F(Suggestions, CommonMisspellingsGetTheirCorrectionFirst) {
  struct Case {
    const char* input;
    const char* first;
  } cases[] = {{"recieve", "receive"},   {"seperate", "separate"},      {"definately", "definitely"},
               {"accomodate", "accommodate"}, {"becuase", "because"}, {"rythm", "rhythm"},
               {"wierd", "weird"},       {"hapy", "happy"},             {"teh", "the"},
               {"goverment", "government"}, {"enviroment", "environment"}, {"tomorow", "tomorrow"}};
  for (const Case& c : cases) {
    std::vector<std::string> s = Suggest(c.input);
    ASSERT_FALSE(s.empty()) << c.input;
    EXPECT_EQ(s[0], c.first) << c.input;
  }
}

TEST_F(Suggestions, OutputFollowsTheInputsCapitalisation) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {{"Recieve", "Receive"}, {"RECIEVE", "RECEIVE"}, {"recieve.", "receive."},
               {"Parris", "Paris"},   {"parris", "Paris"},   {"NATTO", "NATO"}, {"Nato", "NATO"}};
  for (const Case& c : cases) {
    std::vector<std::string> s = Suggest(c.input);
    EXPECT_NE(std::find(s.begin(), s.end(), c.expected), s.end()) << c.input;
  }
}

TEST_F(Suggestions, NoSuggestionIsFarFromTheInputAndLongWordsGetNone) {
  for (const char* input : {"recieve", "zzqxv", "accomodate", "hapy"}) {
    std::string in = input;
    for (const std::string& s : Suggest(in)) {
      std::string a, b;
      for (char c : s) a.push_back(char(std::tolower(uint8_t(c))));
      int overlap = lingeng::CommonSubsequenceLength(a.c_str(), in.c_str());
      EXPECT_GE(overlap, int(in.size()) - 4) << in << " -> " << s;
    }
  }
  std::string long31(31, 'q');
  EXPECT_TRUE(Suggest(long31).empty());
  char** list = nullptr;
  std::string long32(32, 'e');
  EXPECT_EQ(SuggestSpellings(long32.c_str(), 32, &list), ENGERR_TOO_LONG);
  EXPECT_EQ(list, nullptr);
}

// A table filled by hand, checked after every step of a run: insertion by
// score (equal scores after the earlier ones, a better score moving a
// candidate's record up, a worse one ignored, the last rank pushed out by a
// better seventeenth), the rescoring from rank 2 on, and the final order by
// letter overlap alone, ties in table order, filtered against the input's
// length and the best overlap, the case class deciding only the output form.
TEST_F(Suggestions, HandBuiltTableFollowsEachStep) {
  using namespace lingeng;
  auto order = [] {
    std::string out;
    for (const RankedSuggestion& r : SuggestionTableByRank())
      out += (out.empty() ? "" : " ") + r.word + (r.category == 1 ? "" : "/" + std::to_string(r.category));
    return out;
  };
  ResetSuggestionTable(7);   // "recieve"
  EXPECT_EQ(SuggestionEntryThreshold(), 0xA400u);
  InsertSuggestion("relieve", 0xFFB8, 1);    // one letter different
  InsertSuggestion("receive", 0xFFF6, 1);    // two letters swapped
  InsertSuggestion("deceive", 0xFFC8, 1);    // first letter different
  InsertSuggestion("reprieve", 0xFFB8, 1);   // equal score: after relieve
  EXPECT_EQ(order(), "receive deceive relieve reprieve");
  InsertSuggestion("reprieve", 0xFFD0, 1);   // better: its record moves up
  InsertSuggestion("receive", 0xFF00, 1);    // worse: nothing changes
  EXPECT_EQ(order(), "receive reprieve deceive relieve");
  RescoreFromRankTwo();
  std::vector<RankedSuggestion> table = SuggestionTableByRank();
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].score, 0xFFF6u);
  EXPECT_EQ(table[1].score, 0xFFD0u);
  EXPECT_EQ(table[2].score, 0xDA00u - 2);
  EXPECT_EQ(table[3].score, 0xDA00u - 3);
  // Phonetic candidates: the same word in another case class is another record.
  InsertSuggestion("receive", 0xD900, 2);
  InsertSuggestion("rev", 0xD800, 1);       // overlap 3: below the best minus 2
  InsertSuggestion("xyzzy", 0xD700, 1);     // overlap 0
  InsertSuggestion("recive", 0xD600, 1);    // overlap 6, late in the table
  InsertSuggestion("reeve", 0xD500, 1);     // overlap 5
  EXPECT_EQ(order(), "receive reprieve deceive relieve receive/2 rev xyzzy recive reeve");
  // Filling the table: the last rank is pushed out only by a better score.
  for (int i = 0; i < 7; ++i) InsertSuggestion(("filler" + std::to_string(i)).c_str(), 0xC000u - unsigned(i), 1);
  EXPECT_EQ(SuggestionTableByRank().size(), 16u);
  EXPECT_EQ(SuggestionEntryThreshold(), 0xC000u - 6) << "the last insertion at rank 15";
  InsertSuggestion("worse", 0xB000, 1);
  EXPECT_EQ(SuggestionTableByRank().back().word, "filler6");
  InsertSuggestion("better", 0xC000u - 5, 1);   // equal to filler5: after it, filler6 drops out
  EXPECT_EQ(SuggestionTableByRank().back().word, "better");
  EXPECT_EQ(SuggestionTableByRank()[14].word, "filler5");
  // Overlaps with "recieve": receive 6, reprieve 6, deceive 5, relieve 6,
  // receive/2 6, rev 3, xyzzy 0, recive 6, reeve 5, the fillers 2 or less.
  char normalized[] = "recieve";
  int count = FinishSuggestions(normalized, CASE_LOWER, false, nullptr);
  std::vector<std::string> out;
  for (char** p = SuggestionResult(); *p; ++p) out.push_back(*p);
  EXPECT_EQ(int(out.size()), count);
  const std::vector<std::string> expected = {"receive", "reprieve", "relieve", "Receive", "recive", "deceive", "reeve"};
  EXPECT_EQ(out, expected);
  // A capitalised input capitalises every output in a class it accepts.
  ResetSuggestionTable(7);
  InsertSuggestion("receive", 0xFFF6, 1);
  InsertSuggestion("receive", 0xFFF0, 2);
  InsertSuggestion("nato", 0xFFE0, 3);
  char capital[] = "recieve";
  FinishSuggestions(capital, CASE_CAPITAL, true, nullptr);
  out.clear();
  for (char** p = SuggestionResult(); *p; ++p) out.push_back(*p);
  EXPECT_EQ(out, std::vector<std::string>({"Receive"})) << "one form once; nato too far";
}

TEST(SuggestionScores, SoundSkeletonKeepsMarkedLettersAndClassChanges) {
  using namespace lingeng;
  // A made-up word: sound-marked consonants, vowels with a mark that is no
  // sound, a silent letter and a repeat pair (no mark).
  Pairs pairs;
  const uint8_t p[][2] = {{'s', 20}, {'e', 12}, {'p', 17}, {'h', 11}, {'r', 16}, {'a', 12},
                          {'t', 21}, {REPEAT_LETTER, 11}, {'d', 21}, {'r', 16}, {'e', 12}};
  for (const auto& pair : p) {
    pairs.p[pairs.n][0] = pair[0];
    pairs.p[pairs.n][1] = pair[1];
    ++pairs.n;
  }
  uint8_t skeleton[SKELETON_CAPACITY];
  int marks = 0, changes = 0;
  int n = SoundSkeleton(pairs, skeleton, SKELETON_CAPACITY, &marks, &changes);
  const std::vector<int> expected = {'s', SkeletonClassCode(20, 20), 'e', 'p', SkeletonClassCode(20, 17), 'r', 16,
                                     'a', 't', SkeletonClassCode(17, 21), 'd', 'r', 16, 'e'};
  EXPECT_EQ(std::vector<int>(skeleton, skeleton + n), expected);
  EXPECT_EQ(marks, 6);
  EXPECT_EQ(changes, 3);
  // Codes of class changes are apart from letters and from the marks kept.
  for (int a = 17; a <= 24; ++a)
    for (int b = 17; b <= 24; ++b) {
      EXPECT_GT(SkeletonClassCode(a, b), 25);
      EXPECT_LT(SkeletonClassCode(a, b), 'a');
    }
}

TEST(SuggestionScores, ScoresMatchTheirDefinitions) {
  using namespace lingeng;
  const uint8_t a[] = "abcdef";
  EXPECT_EQ(RunningMatchScore(a, 6, a, 6), 0xFFFFu);
  const uint8_t b[] = "abcdfe";
  EXPECT_LT(RunningMatchScore(a, 6, b, 6), 0xFFFFu);
  EXPECT_GT(RunningMatchScore(a, 6, b, 6), RunningMatchScore(a, 6, reinterpret_cast<const uint8_t*>("fedcba"), 6));
  EXPECT_EQ(CommonSubsequenceLength("receive", "recieve"), 6);
  EXPECT_EQ(CommonSubsequenceLength("abc", "xyz"), 0);
  EXPECT_EQ(CommonSubsequenceLength("accommodate", "accomodate"), 10);
}

// Near-miss scores, each position that differs only by accent costing 2 once,
// wherever it stands (after a substitution, inside or after a swap).
TEST(SuggestionScores, NearMissesCountEachAccentOnce) {
  using namespace lingeng;
  InitLinguisticEngine();
  struct Case {
    const char* input;   // Windows-1252
    const char* cand;
    unsigned score;
  } cases[] = {
      {"cafe", "caf\xE9", 0xFFFF - 2},     // same letters, one accent
      {"cafe", "cfae", 0xFFF6},            // swap
      {"cafe", "cfa\xE9", 0xFFF6 - 2},     // swap, accent after it
      {"caf\xE9s", "cae\xE9s", 0xFFB8},      // one letter different, accents equal
      {"cafes", "ca\xE9" "fs", 0xFFF6 - 2},   // swapped letters equal apart from accents
      {"cafes", "cafs\xE9", 0xFFF6 - 2},   // swapped the other way round, accent on the later one
      {"bate", "bat\xE9", 0xFFFF - 2},
      {"bate", "bxt\xE9", 0xFFB8 - 2},     // one letter different, accent on a later letter
      {"bate", "bx\xF4" "e", 0},           // two real differences
      {"bote", "bx\xF4" "e", 0},
      {"bote", "bx\xF4" "\xE9", 0},
      {"baie", "bx\xEF" "e", 0xFFB8 - 2},   // substitution, accent-only difference in the next letter
      {"bote", "dot\xE9", 0xFFC8 - 2},     // first letter different
      {"bote", "d\xF4" "te", 0xFFC8 - 2},  // first letter different, accent in the next letter
      {"bote", "bot", 0xFFDD},
      {"bot\xE9", "bot", 0xFFDD},
      {"b\xF4t", "bote", 0xFFCD - 2},
  };
  for (const Case& c : cases) {
    std::string input = c.input, cand = c.cand;
    MapToEngineCharset(input.data(), input.c_str(), int(input.size()));
    MapToEngineCharset(cand.data(), cand.c_str(), int(cand.size()));
    EXPECT_EQ(NearMissScore(input.c_str(), int(input.size()), cand.c_str(), int(cand.size())), c.score)
        << c.input << " / " << c.cand;
  }
}
