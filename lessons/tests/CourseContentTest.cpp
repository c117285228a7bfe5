// The demo course's texts of the observation, autobiographical incident,
// story and cause and effect assignments, as built onto the course CD:
// every lesson page a screen of these assignments opens reads through the
// text engine and holds text, every question and guidelines file gives an
// explanation for every question (the proofreading ones a handbook topic),
// and the story exercise's passages put one whole sentence in each answer
// range of the passage click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lessons/PromptFile.h"
#include "lessons/TryScript.h"
#include "platform/testing/Files.h"
#include "textengine/document.h"
#include "textengine/globals.h"
#include "tools/pgftext/markup.h"

namespace {

namespace fs = std::filesystem;

struct CourseAssignment {
  int nAssignment;
  const char* pszFolder;
  const char* pszPrefix;
  int nStatements;
};

constexpr CourseAssignment kCourse[] = {
    {2, "OBSERV", "1OB-", 6},
    {3, "AUTOBIO", "1AI-", 5},
    {4, "STORY", "1ST-", 5},
    {5, "CAUSE", "1CE-", 4},
};

// The help topics of the handbook; a proofreading guideline names one.
const std::set<int> kHandbookTopics = {100, 110, 120, 130, 140, 150, 160, 170,
                                       180, 190, 200, 210, 220, 230, 240, 250};

fs::path Lessons() { return fs::path(KESTRANE_LESSON_CONTENT); }

std::string ReadBytes(const fs::path& path) {
  return kestrane_testing::ReadFile(path);
}

// The pages a stage screen of the assignment opens, by stem: the guide
// screens, the example with its passage and note per statement, the
// organiser, publishing, and every page of the Try It Out script.
std::vector<std::string> PageStems(const CourseAssignment& a) {
  const std::string p = a.pszPrefix;
  std::vector<std::string> stems;
  for (const char* s : {"HG", "HGWN", "EXIN", "EXPH", "EXT", "PREG", "ORG", "TDG", "RG", "PROG", "PINS", "PIDE"})
    stems.push_back(p + s);
  for (int k = 1; k <= a.nStatements; ++k) {
    stems.push_back(p + "EXS" + std::to_string(k));
    stems.push_back(p + "EXA" + std::to_string(k));
  }
  for (int step = 1; step <= TryStepCount(a.nAssignment); ++step) {
    const TryStepScript* s = TryStep(a.nAssignment, step);
    for (const char* page : {s->pszPage1, s->pszPage2}) {
      if (page == nullptr) continue;
      stems.push_back(std::string(page) == "WYL" ? p + "WYL" : p + "TO" + page);
    }
  }
  return stems;
}

class CourseContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryManager(&mg, 0);
    ASSERT_EQ(InitTextEngine(&g, &mg), 0);
  }
  void TearDown() override {
    ShutdownTextEngine(&g);
    ShutdownMemoryManager(&mg);
  }
  // The text the pane holds after loading the page (paragraph ends as one
  // CR each, as in the control); "<unreadable>" when the engine refuses it.
  std::string PageText(const fs::path& path) {
    std::string bytes = ReadBytes(path);
    EngineErr err = 0;
    MemRef doc = ReadDocumentBytes(&g, std::vector<uint8_t>(bytes.begin(), bytes.end()), &err);
    if (doc == nullptr) return "<unreadable>";
    std::string text = DocumentPlainText(doc);
    DisposeTextDocument(doc);
    std::string control;
    for (size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) control.push_back(text[i]);
    return control;
  }
  MemoryGlobals mg;
  EngineGlobals g;
};

bool HasWords(const std::string& text) {
  return std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }) >= 3;
}

TEST_F(CourseContentTest, EveryPageOfTheStagesReadsAndHoldsText) {
  for (const CourseAssignment& a : kCourse) {
    const fs::path folder = Lessons() / "TEXT" / a.pszFolder;
    for (const std::string& stem : PageStems(a)) {
      SCOPED_TRACE(stem);
      const fs::path page = folder / (stem + ".PGF");
      ASSERT_TRUE(fs::exists(page)) << page;
      EXPECT_TRUE(HasWords(PageText(page)));
    }
    // Any further page in the folder (shared pages among them) reads too.
    for (const auto& entry : fs::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      EXPECT_TRUE(HasWords(PageText(entry.path())));
    }
  }
}

TEST_F(CourseContentTest, QuestionFilesGiveAnExplanationForEveryQuestion) {
  for (const CourseAssignment& a : kCourse) {
    for (const char* kind : {"DT", "PE", "RL", "FL"}) {
      const std::string name = std::string(a.pszPrefix) + kind + ".PRM";
      SCOPED_TRACE(name);
      const std::string bytes = ReadBytes(Lessons() / "PROMPTS" / a.pszFolder / name);
      // CR LF line ends throughout: the reader keeps only CR as a line end.
      ASSERT_NE(bytes.find("\r\n\r\n"), std::string::npos);
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
      PromptQuestions q = ParsePromptQuestions(bytes.data(), bytes.size());
      ASSERT_GE(q.questions.size(), 4u);
      ASSERT_EQ(q.explanations.size(), q.questions.size());
      EXPECT_FALSE(q.strTitle.IsEmpty());
      // Developing a Topic puts the student's topic into its questions.
      if (std::string(kind) == "DT") {
        EXPECT_TRUE(q.bTopicsOn);
        EXPECT_NE(std::string(q.questions[0]).find('*'), std::string::npos);
      }
      for (size_t i = 0; i < q.questions.size(); ++i) {
        SCOPED_TRACE(i);
        std::string question(q.questions[i]);
        std::string explanation(q.explanations[i]);
        EXPECT_TRUE(HasWords(question));
        // The guideline is drawn in a box of about three lines.
        if (std::string(kind) == "RL" || std::string(kind) == "FL") { EXPECT_LE(question.size(), 150u); }
        if (std::string(kind) == "FL") {
          EXPECT_EQ(kHandbookTopics.count(std::atoi(explanation.c_str())), 1u) << explanation;
        } else {
          EXPECT_TRUE(HasWords(explanation));
        }
      }
    }
  }
}

// Sentences of a passage as [first, last] offsets: each ends at a period,
// question or exclamation mark (with a closing quote after it) followed by
// a blank or the end of the text.
std::vector<std::pair<int, int>> Sentences(const std::string& text) {
  std::vector<std::pair<int, int>> spans;
  int start = -1;
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    const char c = text[i];
    if (start < 0) {
      if (c != ' ' && c != '\r') start = i;
      else continue;
    }
    int end = i;
    if (c == '.' || c == '?' || c == '!') {
      if (end + 1 < n && text[end + 1] == '"') ++end;
      if (end + 1 >= n || text[end + 1] == ' ' || text[end + 1] == '\r') {
        spans.emplace_back(start, end);
        start = -1;
        i = end;
      }
    }
  }
  if (start >= 0) spans.emplace_back(start, n - 1);
  return spans;
}

TEST_F(CourseContentTest, StoryPassagesHoldOneSentencePerAnswerRange) {
  struct Passage {
    const char* pszStem;
    int ranges[4][2];
  };
  // The answer ranges of the passage click (last offset of the click's
  // selection), per step.
  const Passage passages[] = {
      {"1ST-TO10", {{0, 29}, {30, 92}, {93, 175}, {176, 400}}},
      {"1ST-TO20", {{0, 94}, {95, 220}, {221, 289}, {290, 400}}},
  };
  for (const Passage& p : passages) {
    SCOPED_TRACE(p.pszStem);
    std::string text = PageText(Lessons() / "TEXT" / "STORY" / (std::string(p.pszStem) + ".PGF"));
    ASSERT_LT(text.size(), 400u);
    // One paragraph: no paragraph end before the last shifts the offsets.
    EXPECT_GE(text.find('\r'), text.size() - 1);
    auto spans = Sentences(text);
    ASSERT_EQ(spans.size(), 4u) << text;
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k + 1);
      // A click on the sentence leaves the caret before its first
      // character at the earliest and after its last at the latest.
      EXPECT_GE(spans[k].first, p.ranges[k][0]);
      EXPECT_LE(spans[k].second + 1, p.ranges[k][1]);
    }
  }
}

}  // namespace
