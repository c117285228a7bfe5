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
  EXPECT_EQ(SuggestSpellings(long32.c_str(), 32, &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(GetEngineError(1), ENGERR_TOO_LONG);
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
