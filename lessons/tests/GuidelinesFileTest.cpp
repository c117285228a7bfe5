// The guidelines files as the course CD holds them, read into guidelines and
// explanations; the help context a proofreading rule names; the help topic
// of the guidelines screens; and the names Save a Copy accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lessons/GuidDoc.h"
#include "lessons/GuidLine.h"
#include "lessons/GuidelinesFile.h"
#include "resources/resource.h"

namespace {

// Order and length are kept, so EXPECT_EQ on two vectors compares them element by element and
// prints both lists when they differ.
std::vector<std::string> StdStrings(const std::vector<CString>& v) {
  std::vector<std::string> out;
  for (const CString& s : v) out.emplace_back(static_cast<LPCTSTR>(s));
  return out;
}

struct ReaderCase {
  const char* name;
  // A std::string, not a char pointer, so that a row can hold a NUL byte in its middle and still
  // know its full length.
  std::string file;
  std::string title;
  std::vector<std::string> guidelines;
  // May be one shorter than guidelines: a file that ends after a guideline's blank line leaves
  // that guideline without a partner.
  std::vector<std::string> explanations;
};

// After the title and the skipped second line, blocks ended by a blank line alternate between
// guideline and explanation. A guideline's line ends become blanks, while an explanation keeps its
// own: "Read it.\r\nThen\r\nfix it." gives "Read it.  Then fix it.", but "Read it
// aloud.\r\nTwice." stays as written.
TEST(GuidelinesFile, ReadsBlocksAsTheCourseFilesAreLaidOut) {
  const std::vector<ReaderCase> cases = {
      {"pairs, the last explanation needs no blank line after it",
       "Revising\r\n\r\nIs it clear?\r\n\r\nRead it aloud.\r\nTwice.\r\n\r\nIs it short?\r\n\r\nCut words.",
       "Revising", {"Is it clear?", "Is it short?"}, {"Read it aloud.\r\nTwice.", "Cut words."}},
      {"a last guideline with a blank line after it and nothing more has no explanation",
       "T\r\nM\r\nG1\r\n\r\nE1\r\n\r\nG2\r\n\r\n", "T", {"G1", "G2"}, {"E1"}},
      {"text after the last explanation's blank line joins that explanation",
       "T\r\nM\r\nG1\r\n\r\nE1\r\n\r\nextra\r\nline", "T", {"G1"}, {"E1extra\r\nline"}},
      {"a header followed by text with no blank line gives no guidelines",
       "T\r\nM\r\nJust one block\r\nof text", "T", {}, {}},
      {"the second line is skipped whatever it holds, and '*' stays as it is",
       "T\r\nTOPICSON\r\nWho is *?\r\n\r\nE", "T", {"Who is *?"}, {"E"}},
      {"a guideline's lines are joined (two blanks after punctuation)",
       "T\r\nM\r\nRead it.\r\nThen\r\nfix it.\r\n\r\nE", "T", {"Read it.  Then fix it."}, {"E"}},
      {"an extra blank line starts the next block with a line end",
       "T\r\nM\r\nG1\r\n\r\n\r\nE1", "T", {"G1"}, {"\r\nE1"}},
      {"line feeds alone are no line ends", "T\nM\nG1\n\nE1", "", {}, {}},
      {"no line end at all", "Only a title", "", {}, {}},
      {"an empty file", "", "", {}, {}},
      {"a NUL byte ends its piece's text", std::string("T\r\nM\r\nG1\r\n\r\nE1") + '\0' + "hidden", "T", {"G1"}, {"E1"}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The size goes along with the pointer, so in the NUL row the reader is given all 21 bytes,
    // "hidden" included, and has to end the explanation at "E1" itself.
    GuidelineList list = ParseGuidelines(c.file.data(), c.file.size());
    EXPECT_EQ(std::string(list.strTitle), c.title);
    EXPECT_EQ(StdStrings(list.guidelines), c.guidelines);
    EXPECT_EQ(StdStrings(list.explanations), c.explanations);
  }
}

// A block separator that straddles the reader's 1000-byte pieces is found.
TEST(GuidelinesFile, BlocksAcrossPiecesAreFound) {
  std::string file = "T\r\nM\r\n";
  std::vector<std::string> guidelines;
  for (int i = 0; i < 40; ++i) {
    std::string g = "Guideline " + std::to_string(i) + std::string(37, 'x');
    guidelines.push_back(g);
    // Each explanation is a number tied to its guideline, 100 + i, so a lost or shifted block
    // shows up as a wrong number. A pair takes 59 or 60 bytes; with the header the file comes to
    // 2396 bytes, more than two pieces.
    file += g + "\r\n\r\n" + std::to_string(100 + i) + "\r\n\r\n";
  }
  GuidelineList list = ParseGuidelines(file.data(), file.size());
  EXPECT_EQ(StdStrings(list.guidelines), guidelines);
  // An ASSERT, because the next line indexes element 39.
  ASSERT_EQ(list.explanations.size(), 40u);
  EXPECT_EQ(GuidelineHelpContext(list.explanations[39]), 139u);
}

// Leading blanks and a plus sign are passed over and reading stops at the first other character,
// so "7a" gives 7. Text without a leading number and negative numbers give 0, and a number too
// large for a UINT gives the largest one instead of wrapping.
TEST(GuidelinesFile, ProofreadingExplanationsNameHandbookContexts) {
  const std::vector<std::pair<std::string, UINT>> cases = {
      {"123", 123},  {"120\r\n", 120}, {"  42 commas", 42}, {"no digits", 0}, {"", 0},
      {"7a", 7},     {"-5", 0},        {"+9", 9},           {"99999999999", 0xFFFFFFFFu}};
  for (const auto& [text, context] : cases) EXPECT_EQ(GuidelineHelpContext(text.c_str()), context) << text;
}

TEST(GuidelinesFile, AssignmentHelpTopicsOfBothScreens) {
  // In order of assignment number, which starts at 1, hence the n - 1 below.
  const UINT revising[8] = {IDH_FIRST_BIOGRAPHY, IDH_OBSERVATION, IDH_AUTOBIOGRAPHY, IDH_STORY,
                            IDH_CAUSE_EFFECT,    IDH_REPORT,      IDH_EVALUATION,    IDH_PROBLEM_SOLUTION};
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(GuidelinesHelpTopic(TRUE, n), revising[n - 1]) << n;
    // Proofreading topics are evenly spaced: assignment 3 is the base plus three steps.
    EXPECT_EQ(GuidelinesHelpTopic(FALSE, n), IDH_PROOFREADING_BASE + IDH_ASSIGNMENT_STEP * static_cast<UINT>(n)) << n;
  }
  EXPECT_EQ(GuidelinesHelpTopic(TRUE, 0), 0u);
  // The formula alone would answer the base for assignment 0, so the number has to be checked
  // before it is used.
  EXPECT_EQ(GuidelinesHelpTopic(FALSE, 0), 0u);
}

// The filter supplies an extension only when the name has none; a typed .txt or .pgf wins over it
// and decides the format. The dot in "MY.DIR" belongs to the folder and does not count, and in
// "essay.pgf.bak" the last extension decides, so it is refused.
TEST(GuidelinesSaveCopy, NamesAndTheirFormats) {
  struct Case {
    const char* chosen;
    int filter;
    bool accepted;
    const char* name;
    bool text;
  };
  const Case cases[] = {
      {"C:\\USERS\\AB\\essay", 1, true, "C:\\USERS\\AB\\ESSAY.PGF", false},
      {"C:\\USERS\\AB\\essay", 2, true, "C:\\USERS\\AB\\ESSAY.TXT", true},
      {"C:\\USERS\\AB\\essay.txt", 1, true, "C:\\USERS\\AB\\ESSAY.TXT", true},
      {"C:\\USERS\\AB\\Essay.Pgf", 2, true, "C:\\USERS\\AB\\ESSAY.PGF", false},
      {"C:\\USERS\\AB\\essay.doc", 1, false, "", false},
      {"C:\\USERS\\AB\\essay.doc", 2, false, "", false},
      {"C:\\MY.DIR\\essay", 2, true, "C:\\MY.DIR\\ESSAY.TXT", true},
      {"C:\\USERS\\AB\\essay.pgf.bak", 1, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " filter " + std::to_string(c.filter));
    CString name;
    BOOL bText = FALSE;
    const BOOL bAccepted = GuidelinesCopyName(c.chosen, c.filter, name, &bText);
    EXPECT_EQ(bAccepted != FALSE, c.accepted);
    // For a refused name the outputs are not checked; the empty name and false in those rows only
    // fill the fields.
    if (!c.accepted) continue;
    EXPECT_EQ(std::string(name), c.name);
    EXPECT_EQ(bText != FALSE, c.text);
  }
}

}  // namespace
