// Checks of the generated English data through the command-line tool:
// it loads, accepts the words of WordNet's glosses with few false alarms,
// suggests corrections, and gives definitions, synonyms and antonyms.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/lingdata/Sources.h"

namespace {
std::string RunTool(const std::string& options, const std::vector<std::string>& words) {
  // One input file per test process (ctest runs these tests side by side), in
  // the test's own working folder: never beside the built course, which
  // other tests copy while this one runs.
  std::string input = "check-input-" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream out(input);
    for (const std::string& w : words) out << w << "\n";
  }
  std::string command = std::string(KESTRANE_SPELLCHECK) + " " + options + " " + KESTRANE_DATA_DIR + " < " + input +
                        " 2>/dev/null";
  std::string output;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
    pclose(p);
  }
  std::remove(input.c_str());
  return output;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}
}  // namespace

TEST(EnglishData, GlossWordsAreAcceptedWithFewFalseAlarms) {
  lingdata::WordNet wn;
  ASSERT_TRUE(lingdata::ReadWordNet("/usr/share/wordnet", &wn));
  // Every tenth gloss: some hundred thousand words of correct English.
  std::vector<std::string> words;
  for (size_t i = 0; i < wn.synsets.size(); i += 10)
    for (const std::string& w : lingdata::TextWords(wn.synsets[i].gloss)) {
      std::string utf;
      for (char ch : w) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 128) utf.push_back(ch);
      }
      if (utf.size() == w.size() && w.size() < 32) words.push_back(w);
    }
  ASSERT_GT(words.size(), 100000u);
  std::vector<std::string> unknown = Lines(RunTool("-n -q", words));
  double rate = double(unknown.size()) / double(words.size());
  EXPECT_LT(rate, 0.01) << unknown.size() << " of " << words.size();
}

TEST(EnglishData, CommonMisspellingsGetTheirCorrectionAmongTheFirstThree) {
  std::map<std::string, std::string> cases = {
      {"recieve", "receive"},   {"seperate", "separate"},   {"definately", "definitely"},
      {"accomodate", "accommodate"}, {"becuase", "because"}, {"wich", "which"},
      {"goverment", "government"}, {"enviroment", "environment"}, {"tomorow", "tomorrow"},
      {"beleive", "believe"},   {"freind", "friend"},       {"occured", "occurred"},
      {"untill", "until"},      {"wierd", "weird"},         {"Teh", "The"}};
  std::vector<std::string> words;
  for (auto& c : cases) words.push_back(c.first);
  int top3 = 0;
  for (const std::string& line : Lines(RunTool("-s", words))) {
    std::istringstream s(line);
    std::string word, verdict, list;
    std::getline(s, word, '\t');
    std::getline(s, verdict, '\t');
    std::getline(s, list);
    EXPECT_EQ(verdict, "unknown") << word;
    std::vector<std::string> suggestions;
    std::istringstream l(list);
    std::string item;
    while (std::getline(l, item, '|')) suggestions.push_back(item);
    bool found = false;
    for (size_t i = 0; i < suggestions.size() && i < 3; ++i) found = found || suggestions[i] == cases[word];
    EXPECT_TRUE(found) << word << ": " << list;
    top3 += found;
  }
  EXPECT_EQ(top3, int(cases.size()));
}

TEST(EnglishData, DefinitionsSynonymsAndAntonyms) {
  std::string definitions = RunTool("-d", {"break", "happy", "run"});
  for (const char* text : {"break", "some abrupt occurrence that interrupts", "verb", "broke, broken", "happy",
                           "enjoying or showing or marked by joy", "adjective", "run", "move fast by using"})
    EXPECT_NE(definitions.find(text), std::string::npos) << text;
  std::string thesaurus = RunTool("-t", {"happy", "big", "fast"});
  for (const char* text : {"synonyms: glad", "antonyms: unhappy", "large", "antonyms: small", "quick", "rapid",
                           "antonyms: slow"})
    EXPECT_NE(thesaurus.find(text), std::string::npos) << text;
}

// Nouns that are plural already ("physics", "glasses") get no second plural:
// such non-words were accepted as correct.
TEST(EnglishData, NoPluralIsMadeOfAPluralNoun) {
  const std::map<std::string, std::string> cases = {
      {"colorses", "unknown"}, {"glasseses", "unknown"}, {"physicses", "unknown"}, {"newses", "unknown"},
      {"mathematicses", "unknown"}, {"clotheses", "unknown"}, {"colors", "ok"}, {"glasses", "ok"},
      {"physics", "ok"}, {"buses", "ok"}, {"irises", "ok"}, {"gases", "ok"}};
  std::vector<std::string> words;
  for (const auto& c : cases) words.push_back(c.first);
  size_t answered = 0;
  for (const std::string& line : Lines(RunTool("-n", words))) {
    std::istringstream s(line);
    std::string word, verdict;
    std::getline(s, word, '\t');
    std::getline(s, verdict, '\t');
    auto it = cases.find(word);
    if (it == cases.end()) continue;
    ++answered;
    EXPECT_EQ(verdict, it->second) << word;
  }
  EXPECT_EQ(answered, cases.size());
}

// The regular forms a definition shows are whole, rightly spelled words: a
// final "e" dropped only where English drops it, a "y" after a consonant
// turned into "i", a single consonant doubled after one short vowel, and no
// ending joined on with a mark ("kit+ing" was shown for "kite").
TEST(EnglishData, RegularFormsAreSpelledAsWords) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"kite", "noun kites"},
      {"kite", "verb kited, kited, kiting"},
      {"agree", "verb agreed, agreed, agreeing"},
      {"hoe", "verb hoed, hoed, hoeing"},
      {"walk", "verb walked, walked, walking"},
      {"visit", "verb visited, visited, visiting"},
      {"play", "verb played, played, playing"},
      {"blog", "verb blogged, blogged, blogging"},
      {"slim", "verb slimmed, slimmed, slimming"},
      {"fix", "verb fixed, fixed, fixing"},
      {"day", "noun days"},
      {"key", "noun keys"},
      {"lady", "noun ladies"},
      {"church", "noun churches"},
      {"box", "noun boxes"},
  };
  std::vector<std::string> words;
  for (const auto& c : cases) words.push_back(c.first);
  const std::string definitions = RunTool("-d", words);
  for (const auto& c : cases)
    EXPECT_NE(definitions.find(" " + c.second + "\n"), std::string::npos) << c.first << ": " << c.second;
  // No form of these words is shown cut at a mark.
  for (const std::string& line : Lines(definitions))
    if (line.find("noun ") != std::string::npos || line.find("verb ") != std::string::npos) {
      EXPECT_EQ(line.find('+'), std::string::npos) << line;
    }
}
