// The checks every call on a caller's word makes (verification, spelling
// suggestions, thesaurus look-up and thesaurus suggestions): nothing open,
// missing pointers, negative and too-long lengths, and a length that ends
// the word before its terminating zero.
#include <gtest/gtest.h>

#include <string>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

namespace {

std::string Joined(char** list) {
  std::string out;
  for (int i = 0; list && list[i]; ++i) out += std::string(i ? "|" : "") + list[i];
  return out;
}

// One word call: its result code, and what it answered in *answer
// (whether the word was found, or the list: "" when empty). withResult
// false passes no result pointer.
typedef int (*WordCallFunction)(const char* word, int length, bool withResult, std::string* answer);

template <int (*Call)(const char*, int, int*)>
int CallWithFound(const char* word, int length, bool withResult, std::string* answer) {
  int found = 0;
  int rc = Call(word, length, withResult ? &found : nullptr);
  *answer = found ? "found" : "0";   // which list accepted a word changes once it is remembered
  return rc;
}

template <int (*Call)(const char*, int, char***)>
int CallWithList(const char* word, int length, bool withResult, std::string* answer) {
  char** list = nullptr;
  int rc = Call(word, length, withResult ? &list : nullptr);
  *answer = Joined(list);
  return rc;
}

struct WordCall {
  const char* name;
  WordCallFunction call;
  bool tooLongRefused;   // every call refuses a word of 32 characters or more
};

const WordCall kWordCalls[] = {
    {"VerifySpelling", CallWithFound<VerifySpelling>, true},
    {"SuggestSpellings", CallWithList<SuggestSpellings>, true},
    {"LookUpThesaurusWord", CallWithFound<LookUpThesaurusWord>, true},
    {"SuggestThesaurusWords", CallWithList<SuggestThesaurusWords>, true},
};

bool AnswersNothing(const std::string& answer) { return answer.empty() || answer == "0"; }

}  // namespace

TEST(WordCalls, RefuseWhenNothingIsOpen) {
  InitLinguisticEngine();
  for (const WordCall& c : kWordCalls) {
    std::string answer;
    EXPECT_EQ(c.call("happy", 5, true, &answer), ENGERR_NOT_OPEN) << c.name;
    EXPECT_EQ(GetEngineErrorFacility(0), 'O') << c.name;
  }
}

TEST(WordCalls, CheckTheirArgumentsAlike) {
  std::string folder = fixture::MakeDataFolder("wordcalls", true);
  InitLinguisticEngine();
  ASSERT_EQ(OpenSpellingSession(1, "USA19.LEX", "32", folder.c_str()), 0);
  ASSERT_EQ(OpenThesaurusFile(1, "USA91.THS", folder.c_str()), 0);
  struct Refusal {
    const char* word;
    int length;
    bool withResult;
  } const refusals[] = {{nullptr, 5, true}, {"happy", -1, true}, {"happy", 5, false}};
  const std::string tooLong(lingeng::MAX_VERIFY_CHARS, 'a');
  for (const WordCall& c : kWordCalls) {
    std::string answer;
    for (const Refusal& r : refusals)
      EXPECT_EQ(c.call(r.word, r.length, r.withResult, &answer), ENGERR_ARGUMENT)
          << c.name << " " << (r.word ? r.word : "(null)") << " " << r.length << " " << r.withResult;

    // A word as long as the limit: refused, or "unknown" with the reason one
    // entry back in the ring.
    int rc = c.call(tooLong.c_str(), int(tooLong.size()), true, &answer);
    if (c.tooLongRefused) {
      EXPECT_EQ(rc, ENGERR_TOO_LONG) << c.name;
    } else {
      EXPECT_EQ(rc, 0) << c.name;
      EXPECT_EQ(GetEngineError(1), ENGERR_TOO_LONG) << c.name;
      EXPECT_TRUE(AnswersNothing(answer)) << c.name << ": " << answer;
    }

    // The length ends the word even where the text goes on.
    int answered = 0;
    for (const std::string word : {"happy", "hapy", "unhappy"}) {
      std::string whole, cut;
      ASSERT_EQ(c.call(word.c_str(), int(word.size()), true, &whole), 0) << c.name << " " << word;
      std::string longer = word + "xyz";
      ASSERT_EQ(c.call(longer.c_str(), int(word.size()), true, &cut), 0) << c.name << " " << longer;
      EXPECT_EQ(cut, whole) << c.name << " " << word;
      if (!AnswersNothing(whole)) ++answered;
    }
    EXPECT_GT(answered, 0) << c.name << " answered nothing, so the cut words show nothing";
  }
  EXPECT_EQ(CloseThesaurusFile(), 0);
  EXPECT_EQ(CloseSpellingSession(), 0);
}
