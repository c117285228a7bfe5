// The thesaurus file: meanings, synonyms and antonyms, base words of
// inflected forms with inflected synonyms, suggestions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

namespace {
// One answer of GetNextThesaurusMeaning as owned strings. The engine's pointers lead into buffers
// that the next call refills, so LookUp must copy each meaning before it asks for another.
struct Meaning {
  std::string head;
  std::vector<std::string> lists[5];
};

// The data folder is made once for the suite, while the engine is initialised and the thesaurus
// opened anew for each test. No spelling session is open here, so these look-ups and suggestions
// have to work from the thesaurus alone.
class Thesaurus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folder_ = new std::string(fixture::MakeDataFolder("ths", true)); }
  void SetUp() override {
    InitLinguisticEngine();
    ASSERT_EQ(OpenThesaurusFile(1, "USA91.THS", folder_->c_str()), 0);
  }
  void TearDown() override { CloseThesaurusFile(); }
  // Looks the word up, then drains the enumeration until the head comes back null. A test that
  // calls GetNextThesaurusMeaning itself after this therefore starts past the last meaning.
  static std::vector<Meaning> LookUp(const std::string& word) {
    // Starts at -1 so that a look-up which forgets to write its answer reads as "found" and
    // clashes with an empty result in the check below.
    int found = -1;
    EXPECT_EQ(LookUpThesaurusWord(word.c_str(), int(word.size()), &found), 0);
    std::vector<Meaning> out;
    char* head;
    char** lists[5];
    while (GetNextThesaurusMeaning(&head, lists) == 0 && head) {
      Meaning m;
      m.head = head;
      // Each of the five lists ends with a null pointer; list 0 holds the synonyms and list 4 the
      // antonyms in the checks below.
      for (int k = 0; k < 5; ++k)
        for (char** p = lists[k]; p && *p; ++p) m.lists[k].push_back(*p);
      out.push_back(m);
    }
    // The found flag and the enumeration must tell the same story: found exactly when at least one
    // meaning follows.
    EXPECT_EQ(found != 0, !out.empty()) << word;
    return out;
  }
  static std::string* folder_;
};
std::string* Thesaurus::folder_ = nullptr;

using Words = std::vector<std::string>;
}  // namespace

TEST_F(Thesaurus, MeaningsComeInFileOrderWithSynonymsAndAntonyms) {
  std::vector<Meaning> happy = LookUp("happy");
  ASSERT_EQ(happy.size(), 3u);
  // The head text is built from the running number, the part-of-speech label padded with spaces,
  // and the short definition, so the spaces count in the comparison.
  EXPECT_EQ(happy[0].head, "1) adj        enjoying or showing joy");
  EXPECT_EQ(happy[0].lists[0], (Words{"glad", "cheerful", "joyful"}));
  EXPECT_EQ(happy[0].lists[4], (Words{"sad", "unhappy"}));
  EXPECT_EQ(happy[1].head, "2) adj        marked by good fortune");
  EXPECT_EQ(happy[2].lists[4], (Words{"unwilling"}));
  std::vector<Meaning> fast = LookUp("fast");
  ASSERT_EQ(fast.size(), 2u);
  EXPECT_EQ(fast[0].lists[4], (Words{"slow"}));
  EXPECT_EQ(fast[1].head, "2) verb       abstain from eating");
  // The file is searched with the normalised word, so "Big" reaches the entry of "big"; its
  // capital is then passed on to the synonyms stored in lower case.
  std::vector<Meaning> big = LookUp("Big");
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0].lists[0], (Words{"Large", "Huge"}));   // the looked-up word's capital
  // After the last meaning: a null head, and again.
  char* head = reinterpret_cast<char*>(1);
  char** lists[5];
  // LookUp has already used up the meanings of "Big". The end is not an error: the result is 0,
  // and the call itself must replace the non-null start value of head.
  EXPECT_EQ(GetNextThesaurusMeaning(&head, lists), 0);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(LookUp("Paris")[0].lists[0], (Words{"Capital"}));
}

// GetNextThesaurusMeaning drops any word id equal to that of the looked-up word, which matters
// where a meaning's record lists its own head word.
TEST_F(Thesaurus, ALookedUpWordNeverAppearsInItsOwnLists) {
  std::vector<Meaning> house = LookUp("house");
  ASSERT_EQ(house.size(), 2u);
  for (const Meaning& m : house)
    for (const auto& list : m.lists) EXPECT_EQ(std::count(list.begin(), list.end(), "house"), 0);
}

TEST_F(Thesaurus, InflectedFormsGetTheMeaningsOfTheirBaseWords) {
  // The head and synonyms expected for the first meaning. The synonyms are stored as base words
  // and inflected on the way out: "houses" turns "box" into "boxes", and "bigger" gives both
  // "larger" and the two-word "more huge".
  struct Case {
    const char* word;
    const char* head;
    Words synonyms;
  } cases[] = {
      {"houses", "1) noun       plural of house: a dwelling", {"homes", "dwellings", "boxes"}},
      {"boxes", "1) noun       plural of box: a container", {"cases", "crates"}},
      {"cities", "1) noun       plural of city: a large town", {"towns"}},
      {"knives", "1) noun       plural of knife: a cutting tool", {"blades"}},
      {"glasses", "1) noun       plural of glass: a container for drinking", {"tumblers"}},
      {"running", "1) verb       present participle of run: move fast on foot", {"sprinting", "racing"}},
      {"hoped", "1) verb       past/past participle of hope: expect and wish", {"wished", "trusted"}},
      {"cried", "1) verb       past/past participle of cry: shed tears", {"wept", "sobbed"}},
      {"happily", "1) adverb      of happy, (adj) : enjoying or showing joy", {"gladly"}},
      {"women", "1) noun       plural of woman: an adult female person", {"ladies"}},
      {"data", "1) noun       plural of datum: an item of information", {"facts"}},
      {"cacti", "1) noun       plural of cactus: a desert plant", {"succulents"}},
      {"bigger", "1) adj        comparative of big: above average in size", {"larger", "more huge"}},
  };
  for (const Case& c : cases) {
    // Own meanings come before those of base words, so a first meaning labelled "plural of" also
    // shows that the form has none of its own.
    std::vector<Meaning> m = LookUp(c.word);
    ASSERT_FALSE(m.empty()) << c.word;
    EXPECT_EQ(m[0].head, c.head) << c.word;
    EXPECT_EQ(m[0].lists[0], c.synonyms) << c.word;
  }
  // A plural noun's meanings keep only the noun ones of its base.
  EXPECT_EQ(LookUp("houses").size(), 2u);   // noun plural, verb third person
  // Seventeen characters reach just past "1) verb", seven spaces and "plu", so only the start of
  // the label is fixed here, not the definition.
  EXPECT_EQ(LookUp("are")[0].head.substr(0, 17), "1) verb       plu");
}

TEST_F(Thesaurus, MissingWordsGetSuggestionsThatAreHeadWordsWithMeanings) {
  EXPECT_TRUE(LookUp("hapy").empty());
  char** list = nullptr;
  // The length 4 is that of "hapy" without its terminating zero.
  ASSERT_EQ(SuggestThesaurusWords("hapy", 4, &list), 0);
  std::vector<std::string> s;
  for (char** p = list; p && *p; ++p) s.push_back(*p);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0], "happy");
  // Suggestions are filtered by whether they have meanings of their own, so looking up each one
  // must succeed.
  for (const std::string& w : s) EXPECT_FALSE(LookUp(w).empty()) << w;
}

TEST(ThesaurusOpen, WrongFilesAndStates) {
  std::string folder = fixture::MakeDataFolder("thsopen", true);
  InitLinguisticEngine();
  char* head;
  char** lists[5];
  // Asking for a meaning with no thesaurus open is refused before head or lists are touched.
  EXPECT_EQ(GetNextThesaurusMeaning(&head, lists), ENGERR_NOT_OPEN);
  // The lexicon is a block file without the thesaurus flag; the thesaurus
  // is not a lexicon either, and the refused session leaves nothing open.
  EXPECT_EQ(OpenThesaurusFile(1, "USA19.LEX", folder.c_str()), ENGERR_HEADER);
  EXPECT_EQ(OpenSpellingSession(1, "USA91.THS", "32", folder.c_str()), ENGERR_HEADER);
  // Succeeds only if the refused open above cleaned up after itself; a leftover session would make
  // this answer ENGERR_FULL.
  EXPECT_EQ(OpenSpellingSession(1, "USA19.LEX", "32", folder.c_str()), 0);
  EXPECT_EQ(CloseSpellingSession(), 0);
  // Languages run from 1 to 4, and the range is checked before the file is looked at.
  EXPECT_EQ(OpenThesaurusFile(9, "USA91.THS", folder.c_str()), ENGERR_RANGE);
  EXPECT_EQ(OpenThesaurusFile(1, "USA91.THS", folder.c_str()), 0);
  // One thesaurus at a time: a second open is refused even for the same file, and the first stays
  // open for the look-up below.
  EXPECT_EQ(OpenThesaurusFile(1, "USA91.THS", folder.c_str()), ENGERR_FULL);
  int found = 0;
  // The shortest word that is refused: 31 characters are still accepted, 32 are not.
  std::string longWord(32, 'a');
  EXPECT_EQ(LookUpThesaurusWord(longWord.c_str(), 32, &found), ENGERR_TOO_LONG);
  EXPECT_EQ(CloseThesaurusFile(), 0);
}
