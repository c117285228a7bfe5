// The look-ups over the demo CD's English data: the spelling checker, the
// dictionary and the thesaurus, each against the engine's own answers, and
// their failures: files that cannot be opened, words too long, words
// nobody knows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "linguistics/engine/LinguisticEngine.h"
#include "linguistics/frontends/DictionaryLookup.h"
#include "linguistics/frontends/SpellChecker.h"
#include "linguistics/frontends/ThesaurusLookup.h"

namespace {
const char* const kData = KESTRANE_DATA_DIR;

// Copies the strings out, so vectors can be compared by value.
std::vector<std::string> Texts(const CWordList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i));
  return out;
}

// Reads an engine array up to its null entry; a null array gives an empty vector, which matches
// the empty list AddArray leaves for it.
std::vector<std::string> Texts(char** list) {
  std::vector<std::string> out;
  for (char** p = list; p != nullptr && *p != nullptr; ++p) out.push_back(*p);
  return out;
}
}  // namespace

// The order matters: the first check needs the session still closed, and the later ones need it
// open.
TEST(SpellChecker, VerdictsAndSuggestions) {
  InitLinguisticEngine();
  CSpellChecker checker;
  // No session: the word could not be judged, which is not "correct".
  EXPECT_EQ(checker.Check("happy"), CSpellChecker::kNotJudged);
  ASSERT_EQ(OpenSpellingSession(1, "USA19.LEX", "32", kData), 0);
  EXPECT_EQ(checker.Check("happy"), CSpellChecker::kCorrect);
  EXPECT_EQ(checker.Check(""), CSpellChecker::kCorrect);
  // The suggestions read below belong to this check, so no other rejected word may come between.
  ASSERT_EQ(checker.Check("recieve"), CSpellChecker::kUnknown);
  ASSERT_GT(checker.GetSuggestionCount(), 0);
  EXPECT_STREQ(checker.GetSuggestion(0), "receive");
  EXPECT_EQ(checker.GetSuggestion(-1), nullptr);
  // The count is one past the last index, where GetAt answers null.
  EXPECT_EQ(checker.GetSuggestion(checker.GetSuggestionCount()), nullptr);
  // 32 characters or more: unknown, with no suggestions (the old ones gone).
  EXPECT_EQ(checker.Check(std::string(40, 'e').c_str()), CSpellChecker::kUnknown);
  // The stored count and the list's own length are separate values, so both are checked for the
  // reset.
  EXPECT_EQ(checker.GetSuggestionCount(), 0);
  EXPECT_EQ(checker.GetCount(), 0);
  CloseSpellingSession();
}

// Compares the copied lines with a second pass over the engine's runs, then checks that each
// failure empties the list.
TEST(DictionaryLookup, LinesAreTheEnginesAndFailuresSaySo) {
  InitLinguisticEngine();
  CDictionaryLookup dictionary;
  // This must come before the first success: once the file is open, Open answers 0 without looking
  // at the folder.
  EXPECT_NE(dictionary.Open("USA90.DCT", "/nonexistent/"), 0);
  ASSERT_EQ(dictionary.Open("USA90.DCT", kData), 0);
  EXPECT_EQ(dictionary.Open("USA90.DCT", kData), 0) << "opened once per run";
  ASSERT_EQ(dictionary.LookUp("happy"), 0);
  // The engine's own lines: the runs of each, one after another.
  int count = 0;
  // The word is looked up again directly, so that the senses fetched below are those of "happy".
  ASSERT_EQ(LookUpDefinitionWord("happy", 5, &count), 0);
  std::vector<std::string> expected;
  // The engine numbers senses from 1, while the list counts from 0.
  for (int i = 1; i <= count; ++i) {
    char** runs;
    int* counts;
    char* kinds;
    ASSERT_EQ(GetDefinitionSense(i, &runs, &counts, &kinds), 0);
    std::string line;
    // Each run is cut to its count here, whereas LookUp takes one string over the summed lengths;
    // equal results show that the runs lie end to end.
    for (int k = 0; runs[k]; ++k) line += std::string(runs[k], size_t(counts[k]));
    expected.push_back(line);
  }
  EXPECT_EQ(Texts(dictionary), expected);
  EXPECT_EQ(dictionary.GetSenseCount(), count);
  // Guards against both sides agreeing on text that has nothing to do with the word.
  bool joy = false;
  for (const std::string& line : expected) joy = joy || line.find("joy") != std::string::npos;
  EXPECT_TRUE(joy);
  EXPECT_EQ(dictionary.GetSense(-1), nullptr);
  EXPECT_EQ(dictionary.GetSense(count), nullptr);
  struct Case {
    std::string word;
    // The engine's own error must come through unchanged, not folded into -1.
    int result;
  } const cases[] = {{"", -1}, {"qzxqzxq", -1}, {std::string(72, 'a'), ENGERR_TOO_LONG}};
  for (const Case& c : cases) {
    EXPECT_EQ(dictionary.LookUp(c.word.c_str()), c.result) << c.word;
    EXPECT_EQ(dictionary.GetSenseCount(), 0) << c.word;
    EXPECT_EQ(dictionary.GetCount(), 0) << c.word;
  }
}

// Checks the two outcomes of LookUp: 1 with meanings that match the engine's, and 0 with
// suggestions in their place.
TEST(ThesaurusLookup, MeaningsOrSuggestions) {
  InitLinguisticEngine();
  CThesaurusLookup thesaurus;
  // As with the dictionary, the failing folder can only be tried while the file is not yet open.
  EXPECT_NE(thesaurus.Open("USA91.THS", "/nonexistent/"), 0);
  ASSERT_EQ(thesaurus.Open("USA91.THS", kData), 0);
  EXPECT_EQ(thesaurus.Open("USA91.THS", kData), 0) << "opened once per run";
  ASSERT_EQ(thesaurus.LookUp("happy"), 1);
  // The engine's own meanings, in order.
  int found = 0;
  // A fresh look-up starts the engine's meanings from the first again, since LookUp has already
  // read them to the end.
  ASSERT_EQ(LookUpThesaurusWord("happy", 5, &found), 0);
  ASSERT_EQ(found, 1);
  int n = 0;
  bool unhappy = false;
  char* head;
  char** lists[5];
  // The walk ends on an error or a null head, the same condition LookUp uses; n is then the number
  // of meanings.
  for (; GetNextThesaurusMeaning(&head, lists) == 0 && head; ++n) {
    const CThesaurusMeaning* meaning = thesaurus.GetMeaning(n);
    ASSERT_NE(meaning, nullptr);
    EXPECT_STREQ(meaning->GetHead(), head);
    EXPECT_EQ(Texts(meaning->m_synonyms), Texts(lists[0]));
    // List 0 holds the synonyms and list 4 the antonyms, the two that LookUp keeps.
    EXPECT_EQ(Texts(meaning->m_antonyms), Texts(lists[4]));
    for (const std::string& w : Texts(lists[4])) unhappy = unhappy || w == "unhappy";
  }
  EXPECT_EQ(thesaurus.GetMeaningCount(), n);
  EXPECT_GT(n, 0);
  EXPECT_TRUE(unhappy);
  EXPECT_EQ(thesaurus.GetMeaning(n), nullptr);
  EXPECT_EQ(thesaurus.GetMeaning(-1), nullptr);
  // Not found: suggestions the thesaurus knows; none for a word too long or empty.
  ASSERT_EQ(thesaurus.LookUp("hapy"), 0);
  std::vector<std::string> suggestions;
  for (int i = 0; i < thesaurus.GetSuggestionCount(); ++i) suggestions.push_back(thesaurus.GetSuggestion(i));
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "happy"), suggestions.end());
  // Both words follow "hapy", which left suggestions behind, so a count of 0 shows that the old
  // ones were cleared.
  for (const std::string& word : {std::string(40, 'h'), std::string()}) {
    EXPECT_EQ(thesaurus.LookUp(word.c_str()), 0) << word;
    EXPECT_EQ(thesaurus.GetSuggestionCount(), 0) << word;
  }
  EXPECT_EQ(thesaurus.GetSuggestion(-1), nullptr);
}
