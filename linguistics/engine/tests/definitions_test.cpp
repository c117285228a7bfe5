// The definitions file: look-up, numbering, wrapping, variants, limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

namespace {
class Definitions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folder_ = new std::string(fixture::MakeDataFolder("dct", true)); }
  void SetUp() override {
    InitLinguisticEngine();
    ASSERT_EQ(OpenDefinitionFile("USA90.DCT", folder_->c_str()), 0);
  }
  void TearDown() override { CloseDefinitionFile(); }
  struct Run {
    std::string text;
    char kind;
  };
  static std::vector<std::vector<Run>> LookUp(const std::string& word, int* rc = nullptr) {
    int count = -1;
    int r = LookUpDefinitionWord(word.c_str(), int(word.size()), &count);
    if (rc) *rc = r;
    std::vector<std::vector<Run>> lines;
    for (int i = 1; i <= count; ++i) {
      char** runs;
      int* counts;
      char* kinds;
      EXPECT_EQ(GetDefinitionSense(i, &runs, &counts, &kinds), 0);
      std::vector<Run> line;
      for (int k = 0; runs[k]; ++k) line.push_back({std::string(runs[k], size_t(counts[k])), kinds[k]});
      lines.push_back(line);
    }
    return lines;
  }
  static std::vector<std::string> Texts(const std::string& word) {
    std::vector<std::string> out;
    for (auto& line : LookUp(word)) {
      std::string t;
      for (auto& r : line) t += r.text;
      out.push_back(t);
    }
    return out;
  }
  static std::string* folder_;
};
std::string* Definitions::folder_ = nullptr;
}  // namespace

TEST_F(Definitions, ASingleSenseShowsNoNumberAndStylesItsRuns) {
  auto lines = LookUp("happy");
  ASSERT_EQ(lines.size(), 5u);
  // "    " then the head in bold at level 0.
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[0][0].text, "    ");
  EXPECT_EQ(lines[0][1].text, "happy");
  EXPECT_EQ(lines[0][1].kind, 'b');
  // Level 2: indentation run, label in italics, forms in bold.
  ASSERT_GE(lines[1].size(), 4u);
  EXPECT_EQ(lines[1][0].text, "          ");
  EXPECT_EQ(lines[1][1].text, "adjective");
  EXPECT_EQ(lines[1][1].kind, 'u');
  EXPECT_EQ(lines[1][3].text, "happier, happiest");
  EXPECT_EQ(lines[1][3].kind, 'b');
  // 61 characters with the indentation: wrapped at the last space, one level deeper.
  EXPECT_EQ(Texts("happy")[2], "          1  enjoying or showing or marked by joy or");
  EXPECT_EQ(Texts("happy")[3], "               pleasure");
  // The next definition of the same sense and part of speech follows a
  // wrapped line: level 3.
  EXPECT_EQ(Texts("HAPPY")[4], "               2  marked by good fortune");
}

// Levels of every line of a word with two senses: head lines at level 0,
// label lines at 2, wrapped rests one level deeper, and a definition of the
// same sense and part of speech at level 3 right after a wrapped rest, else
// at level 2.
TEST_F(Definitions, DefinitionLevelsFollowTheLineBefore) {
  const std::string l2(10, ' '), l3(15, ' ');
  const std::vector<std::string> expected = {
      " 1. light",
      l2 + "noun lights",
      l2 + "1  electromagnetic radiation that can produce a",
      l3 + "visual sensation",
      l3 + "2  a source of illumination",        // after a wrapped rest
      l2 + "3  a particular perspective",        // after a whole line
      l2 + "adjective lighter, lightest",        // another part of speech: its label line
      l2 + "   of comparatively little physical weight",
      "",
      " 2. light",
      l2 + "verb lit",
      l2 + "1  make lighter or brighter, as by shining a lamp",
      l3 + "into a dark corner",
      l3 + "2  begin to smoke",
      l2 + "3  alight",
  };
  EXPECT_EQ(Texts("light"), expected);
  // A narrower line wraps more; the rule holds line by line.
  ASSERT_EQ(SetDefinitionFormat(0, 0, 40, 0), 0);
  const std::vector<std::string> narrow = {
      " 1. light",
      l2 + "noun lights",
      l2 + "1  electromagnetic radiation",
      l3 + "that can produce a visual",
      l3 + "sensation",
      l3 + "2  a source of",   // after a wrapped rest, and wrapped itself
      l3 + "illumination",
      l3 + "3  a particular",  // so this one is at level 3 too
      l3 + "perspective",
      l2 + "adjective lighter, lightest",
      l2 + "   of comparatively little",
      l3 + "physical weight",
      "",
      " 2. light",
      l2 + "verb lit",
      l2 + "1  make lighter or brighter,",
      l3 + "as by shining a lamp into",
      l3 + "a dark corner",
      l3 + "2  begin to smoke",
      l2 + "3  alight",
  };
  EXPECT_EQ(Texts("light"), narrow);
  ASSERT_EQ(SetDefinitionFormat(0, 0, 60, 0), 0);
}

TEST_F(Definitions, SensesAreNumberedAndLongLinesWrapOneLevelDeeper) {
  std::vector<std::string> run = Texts("run");
  ASSERT_GE(run.size(), 8u);
  EXPECT_EQ(run[0], " 1. run");
  EXPECT_EQ(run[1], "          noun runs");
  EXPECT_NE(std::find(run.begin(), run.end(), ""), run.end());   // separation line before sense 2
  EXPECT_EQ(run[2], "             a score in baseball made by a runner touching");   // a lone definition: no number
  EXPECT_EQ(run[3], "               all four bases safely");
  EXPECT_NE(std::find(run.begin(), run.end(), " 2. Run"), run.end());
  std::vector<std::string> brk = Texts("break");
  bool wrapped = false;
  for (size_t i = 0; i + 1 < brk.size(); ++i) {
    EXPECT_LE(brk[i].size(), 60u) << brk[i];
    if (brk[i + 1].rfind(std::string(15, ' '), 0) == 0 && brk[i + 1][15] != ' ') wrapped = true;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_NE(std::find(brk.begin(), brk.end(), "          noun breaks"), brk.end());
  EXPECT_NE(std::find(brk.begin(), brk.end(), "          verb broke, broken"), brk.end());
}

TEST_F(Definitions, SeparatorsCombinationsAndLimits) {
  EXPECT_EQ(Texts("walk+ing"), Texts("walking"));
  EXPECT_FALSE(Texts("walking").empty());
  std::vector<std::string> rebuild = Texts("rebuild");
  ASSERT_FALSE(rebuild.empty());
  EXPECT_NE(rebuild.back().find("Combination of prefix re- and word build"), std::string::npos);
  EXPECT_TRUE(Texts("rewalkx").empty());
  int rc = 0;
  LookUp(std::string(71, 'a'), &rc);
  EXPECT_EQ(rc, 0);
  LookUp(std::string(72, 'a'), &rc);
  EXPECT_EQ(rc, ENGERR_TOO_LONG);
  EXPECT_TRUE(Texts("happy!").empty());
  char** runs;
  int* counts;
  char* kinds;
  LookUp("happy");
  EXPECT_EQ(GetDefinitionSense(0, &runs, &counts, &kinds), ENGERR_RANGE);
  EXPECT_EQ(GetDefinitionSense(6, &runs, &counts, &kinds), ENGERR_RANGE);
  EXPECT_EQ(SetDefinitionFormat('-', 0, 0, 0), ENGERR_FORBIDDEN);
  EXPECT_EQ(SetDefinitionFormat(0, 0, 20, 5), ENGERR_RANGE);
  EXPECT_EQ(SetDefinitionFormat(0, 0, 40, 0), 0);
  for (const std::string& line : Texts("break")) EXPECT_LE(line.size(), 40u) << line;
}

TEST(DefinitionsOpen, OneFileAtATimeAndMissingFiles) {
  std::string folder = fixture::MakeDataFolder("dctopen", true);
  InitLinguisticEngine();
  EXPECT_EQ(OpenDefinitionFile("MISSING.DCT", folder.c_str()), ENGERR_OPEN);
  EXPECT_EQ(GetEngineErrorFacility(0), 'D');
  int count;
  EXPECT_EQ(LookUpDefinitionWord("happy", 5, &count), ENGERR_NOT_OPEN);
  EXPECT_EQ(OpenDefinitionFile("USA90.DCT", folder.c_str()), 0);
  EXPECT_EQ(OpenDefinitionFile("USA90.DCT", folder.c_str()), ENGERR_FULL);
  EXPECT_EQ(CloseDefinitionFile(), 0);
  EXPECT_EQ(CloseDefinitionFile(), ENGERR_NOT_OPEN);
}
