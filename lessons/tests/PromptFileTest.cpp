// The prompt question reader: header, blocks, line joining, the tail, and
// the 1000-byte pieces with their NUL rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lessons/PromptFile.h"

namespace {

PromptQuestions Parse(const std::string& s) { return ParsePromptQuestions(s.data(), s.size()); }

std::vector<std::string> Strings(const std::vector<CString>& v) {
  std::vector<std::string> out;
  for (const CString& s : v) out.emplace_back(static_cast<LPCTSTR>(s));
  return out;
}

using V = std::vector<std::string>;

TEST(PromptFileTest, ReadsTitleMarkerQuestionsAndExplanations) {
  struct Case {
    const char* name;
    std::string file;
    std::string title;
    bool topicsOn;
    V questions;
    V explanations;
  } cases[] = {
      {"two blocks, last explanation without a blank line", "T\r\ntopicson\r\nQ1\r\n\r\nE1 line 1\r\nE1 line 2\r\n\r\nQ2\r\n\r\nE2",
       "T", true, {"Q1", "Q2"}, {"E1 line 1\r\nE1 line 2", "E2"}},
      {"marker in mixed case", "T\r\nTopicsOn\r\nQ\r\n\r\nE", "T", true, {"Q"}, {"E"}},
      {"marker with a blank inside", "T\r\nTOPICS ON\r\nQ\r\n\r\nE", "T", false, {"Q"}, {"E"}},
      {"question with a blank line and nothing else", "T\r\n\r\nQ\r\n\r\n", "T", false, {"Q"}, {""}},
      {"one more line end after the last explanation", "T\r\n\r\nQ\r\n\r\nE\r\n\r\n\r\n", "T", false, {"Q"}, {"E"}},
      {"a second blank line adds an empty question", "T\r\n\r\nQ\r\n\r\nE\r\n\r\n\r\n\r\n", "T", false, {"Q", ""}, {"E", ""}},
      {"a trailing question without a blank line joins the explanation", "T\r\n\r\nQ\r\n\r\nE\r\n\r\nQ2", "T", false,
       {"Q"}, {"EQ2"}},
      {"LF-only line ends read as one line", "T\nM\nQ\n\nE", "", false, {}, {}},
      {"no line end at all", "just text", "", false, {}, {}},
      {"one line end only", "T\r\nrest", "T", false, {}, {}},
      {"text after the header without a blank line gives no questions", "T\r\nM\r\nsome text\r\nmore", "T", false, {},
       {}},
      {"wrapped question lines", "T\r\n\r\nEnd.\r\nNext\r\n line\r\nword\r\n\r\nE", "T", false,
       {"End.  Next line word"}, {"E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PromptQuestions q = Parse(c.file);
    EXPECT_EQ(std::string(q.strTitle), c.title);
    EXPECT_EQ(q.bTopicsOn != FALSE, c.topicsOn);
    EXPECT_EQ(Strings(q.questions), c.questions);
    EXPECT_EQ(Strings(q.explanations), c.explanations);
  }
}

// The file is read in pieces of 1000 bytes: a blank line split across two
// pieces still separates blocks, and a NUL ends only its own piece's text.
TEST(PromptFileTest, PiecesOfAThousandBytes) {
  const std::string header = "T\r\n\r\n";
  struct Case {
    const char* name;
    size_t crAt;  // where the blank line's first CR lands
  } cases[] = {{"separator ends at byte 999", 997}, {"separator spans bytes 999 and 1000", 998},
               {"separator starts at byte 1000", 999}, {"separator starts at byte 1001", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = header + std::string(c.crAt - header.size(), 'q') + "\r\n\r\nExplanation";
    ASSERT_EQ(file.find("\r\n\r\nExplanation", header.size()), c.crAt);
    PromptQuestions q = Parse(file);
    ASSERT_EQ(q.questions.size(), 1u);
    EXPECT_EQ(q.questions[0].GetLength(), static_cast<int>(c.crAt - header.size()));
    EXPECT_EQ(std::string(q.explanations[0]), "Explanation");
  }
  // A NUL in the first piece drops the rest of that piece, not the next one.
  std::string file = header + "Q\r\n\r\nE" + std::string(1, '\0') + std::string(1000 - header.size() - 7, 'x') +
                     "tail\r\n\r\nQ2\r\n\r\nE2";
  PromptQuestions q = Parse(file);
  EXPECT_EQ(Strings(q.questions), (V{"Q", "Q2"}));
  EXPECT_EQ(Strings(q.explanations), (V{"Etail", "E2"}));
}

}  // namespace
