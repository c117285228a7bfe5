// Spelling data: USA19.LEX (every word of the word list and the words of
// WordNet that its definitions use, with their case classes), eng32.clx (the
// most frequent words of WordNet's glosses plus the function words),
// engphon.env and eng.env.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/EnglishPhonetics.h"
#include "tools/lingdata/Generate.h"

namespace lingdata {

using namespace lingeng;

namespace {
// Words no dictionary source lists well: function words and contractions.
const char* const kFunctionWords[] = {
    "a", "about", "above", "after", "again", "against", "all", "am", "an", "and", "any", "are", "as", "at", "be",
    "because", "been", "before", "being", "below", "between", "both", "but", "by", "can", "could", "did", "do",
    "does", "doing", "down", "during", "each", "few", "for", "from", "further", "had", "has", "have", "having",
    "he", "her", "here", "hers", "herself", "him", "himself", "his", "how", "I", "if", "in", "into", "is", "it",
    "its", "itself", "me", "more", "most", "my", "myself", "no", "nor", "not", "of", "off", "on", "once", "only",
    "or", "other", "ought", "our", "ours", "ourselves", "out", "over", "own", "same", "she", "should", "so",
    "some", "such", "than", "that", "the", "their", "theirs", "them", "themselves", "then", "there", "these",
    "they", "this", "those", "through", "to", "too", "under", "until", "up", "very", "was", "we", "were", "what",
    "when", "where", "which", "while", "who", "whom", "why", "will", "with", "would", "you", "your", "yours",
    "yourself", "yourselves", "shall", "may", "might", "must", "upon", "whether", "although", "though", "yet",
    "since", "whose", "cannot", "can't", "won't", "don't", "doesn't", "didn't", "isn't", "aren't", "wasn't",
    "weren't", "hasn't", "haven't", "hadn't", "couldn't", "wouldn't", "shouldn't", "it's", "I'm", "you're",
    "we're", "they're", "he's", "she's", "that's", "there's", "let's", "I'll", "you'll", "I've", "you've", "I'd",
    "you'd", "we'll", "we've", "they'll", "they've", "whoever", "whatever", "whichever", "wherever", "whenever",
    "however", "thus", "hence", "therefore", "also", "either", "neither", "every", "everything", "nothing",
    "something", "anything", "someone", "anyone", "everyone", "nobody", "somebody", "anybody", "everybody",
    "within", "without", "toward", "towards", "among", "amongst", "across", "along", "around", "behind",
    "beside", "besides", "beyond", "despite", "except", "inside", "outside", "near", "onto", "per", "via",
    "whereas", "unless", "whilst", "otherwise", "instead", "rather", "quite", "often", "usually", "especially"};
const char* const kAbbreviations[] = {
    "e.g.", "i.e.", "etc.", "a.m.", "p.m.", "A.M.", "P.M.", "U.S.", "U.S.A.", "U.K.", "U.N.", "Mr.", "Mrs.",
    "Ms.", "Dr.", "St.", "Jr.", "Sr.", "vs.", "Inc.", "Ltd.", "Co.", "Corp.", "No.", "Prof.", "Gen.", "Gov.",
    "Sen.", "Rep.", "Rev.", "Mt.", "Ft.", "Jan.", "Feb.", "Mar.", "Apr.", "Aug.", "Sept.", "Oct.", "Nov.",
    "Dec.", "approx.", "cf.", "B.C.", "A.D.", "Ph.D.", "M.D.", "B.A.", "M.A.", "D.C.", "Ave.", "Blvd.", "Dept.",
    "Univ.", "vol.", "p.", "pp.", "ed.", "eds.", "trans.", "n.d."};

// Words per phonetic bucket: larger buckets find more candidates and cost
// more time per suggestion (KESTRANE_BUCKET_WORDS overrides it for tuning).
size_t BucketWords() {
  const char* v = std::getenv("KESTRANE_BUCKET_WORDS");
  return v && std::atol(v) > 0 ? size_t(std::atol(v)) : 40000;
}

bool Usable(const std::string& w) {
  if (w.empty() || w.size() >= 32) return false;
  if (w.size() > 2 && w.compare(w.size() - 2, 2, "'s") == 0) return false;   // possessives come by rule
  for (char ch : w) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == '-' || c == '/' || (c >= '0' && c <= '9') || c == '&' || c == ',' || c == '!' ||
        c == '"' || c == '(' || c == ')')
      return false;
  }
  return true;
}
}  // namespace

bool GenerateSpelling(const std::vector<std::string>& wordList, const WordNet& wn, const std::string& out,
                      std::string* error) {
  InitLinguisticEngine();
  writers::PhoneticSpec spec = english::BaseSpec();
  if (!writers::UsePhoneticEnvironment(spec, error)) return false;
  // normalised word -> case classes
  std::map<std::string, std::set<int>> entries;
  auto add = [&](const std::string& w) {
    if (!Usable(w)) return;
    char normalized[2 * MAX_NORMAL_CHARS + 2];
    int cls = NormalizeWord(w.c_str(), normalized, MAX_VERIFY_CHARS);
    if (cls <= 0) return;
    entries[normalized].insert(cls);
  };
  for (const std::string& w : wordList) add(w);
  // WordNet's words beyond the word list are mostly rare terms (species,
  // places, technical names) that are close in letters to common words and
  // would crowd them out of the suggestions; only those that WordNet's own
  // definitions use often enough are kept (KESTRANE_GLOSS_USES overrides
  // the count for tuning).
  const std::set<std::string> listed(wordList.begin(), wordList.end());
  std::map<std::string, long> glossUses;
  for (const Synset& s : wn.synsets)
    for (const std::string& w : TextWords(s.gloss)) glossUses[w]++;
  const char* usesOverride = std::getenv("KESTRANE_GLOSS_USES");
  const long minimumUses = usesOverride ? std::atol(usesOverride) : 1;
  auto wordNetWord = [&](const std::string& w) {
    if (listed.count(w) || minimumUses <= 0) return true;
    auto it = glossUses.find(w);
    return it != glossUses.end() && it->second >= minimumUses;
  };
  for (const Synset& s : wn.synsets)
    for (const std::string& w : s.words)
      if (wordNetWord(w)) add(w);
  for (const auto& list : wn.exceptions)
    for (const auto& e : list) add(e.first);
  // Regular forms of WordNet's lower-case single-word nouns and verbs kept
  // above, where the irregular forms have none and no doubled consonant
  // could be meant.
  std::set<std::string> irregularBases[2];
  for (int p = 0; p < 2; ++p)
    for (const auto& e : wn.exceptions[p]) irregularBases[p].insert(e.second);
  auto vowel = [](char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; };
  for (const Synset& s : wn.synsets) {
    int p = s.pos == 'n' ? 0 : s.pos == 'v' ? 1 : -1;
    if (p < 0) continue;
    for (const std::string& w : s.words) {
      if (w.size() < 3 || !Usable(w) || w.find('.') != std::string::npos || w.find('\'') != std::string::npos) continue;
      bool lower = true;
      for (char c : w) lower = lower && c >= 'a' && c <= 'z';
      if (!lower || irregularBases[p].count(w) || !wordNetWord(w)) continue;
      char last = w.back(), before = w[w.size() - 2];
      bool sibilant = last == 's' || last == 'x' || last == 'z' || (last == 'h' && (before == 'c' || before == 's'));
      std::string plural = sibilant ? w + "es" : (last == 'y' && !vowel(before)) ? w.substr(0, w.size() - 1) + "ies" : w + "s";
      // A noun ending in a single "s" after anything but "u" or "i" is most
      // often a plural already ("colors", "glasses", "dietetics"): adding
      // "es" would make a non-word that verification then accepts.
      bool pluralAlready = last == 's' && before != 's' && before != 'u' && before != 'i';
      if (!pluralAlready) add(plural);
      if (p == 1) {
        bool cvc = !vowel(last) && vowel(before) && last != 'w' && last != 'x' && last != 'y';
        if (last == 'e') {
          add(w + "d");
          if (before != 'e') add(w.substr(0, w.size() - 1) + "ing");
        } else if (last == 'y' && !vowel(before)) {
          add(w.substr(0, w.size() - 1) + "ied");
          add(w + "ing");
        } else if (!cvc) {
          add(w + "ed");
          add(w + "ing");
        }
      }
    }
  }
  for (const char* w : kFunctionWords) add(w);
  for (const char* w : kAbbreviations) add(w);

  // A case class is stored only when no other stored class of the word is
  // accepted wherever it is ("bright" needs no "Bright" beside it): the
  // verdicts stay the same, and suggestions do not offer a word twice in
  // two spellings.
  const int kInputClasses[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 16, 20};
  auto covers = [&](int wider, int narrower) {
    for (int input : kInputClasses)
      if (IsCaseClassCompatible(input, narrower) && !IsCaseClassCompatible(input, wider)) return false;
    return true;
  };
  for (auto& e : entries) {
    std::set<int> kept;
    for (int c : e.second) {
      bool redundant = false;
      for (int d : e.second) redundant = redundant || (d != c && covers(d, c) && !(covers(c, d) && c < d));
      if (!redundant) kept.insert(c);
    }
    e.second = kept;
  }

  std::vector<std::string> letterParts;
  for (const auto& e : entries) letterParts.push_back(e.first.substr(0, e.first.find('\b')));
  if (!english::FinishSpec(&spec, letterParts, BucketWords(), error)) return false;

  std::vector<writers::BlockWord> words;
  for (const auto& e : entries) {
    writers::BlockWord bw;
    if (!writers::CodeWord(e.first, false, &bw.codes)) continue;
    bw.categories.assign(e.second.begin(), e.second.end());
    words.push_back(bw);
  }
  std::sort(words.begin(), words.end(), [](const writers::BlockWord& a, const writers::BlockWord& b) {
    return CompareCodes(a.codes.data(), int(a.codes.size()), b.codes.data(), int(b.codes.size())) < 0;
  });
  std::vector<writers::BlockWord> unique;
  for (auto& w : words) {
    if (!unique.empty() && unique.back().codes == w.codes) {
      std::set<uint8_t> merged(unique.back().categories.begin(), unique.back().categories.end());
      merged.insert(w.categories.begin(), w.categories.end());
      unique.back().categories.assign(merged.begin(), merged.end());
      continue;
    }
    unique.push_back(w);
  }
  writers::BlockLayout layout;
  if (!writers::LayoutBlockFile(unique, &layout, error)) return false;
  if (!writers::WriteBlockFile(out + "/USA19.LEX", 1, 0, layout, {}, error)) return false;
  if (!writers::WritePhoneticEnvironment(out + "/engphon.env", spec, error)) return false;
  if (!writers::WriteEnvironmentFile(out + "/eng.env", 1, error)) return false;

  // Common words: frequency in the glosses; function words first.
  std::map<std::string, long> frequency;
  for (const Synset& s : wn.synsets)
    for (const std::string& w : TextWords(s.gloss)) {
      char normalized[2 * MAX_NORMAL_CHARS + 2];
      int cls = NormalizeWord(w.c_str(), normalized, MAX_VERIFY_CHARS);
      if (cls > 0 && !(cls & CASE_EXACT)) frequency[normalized]++;
    }
  for (const char* w : kFunctionWords) {
    char normalized[2 * MAX_NORMAL_CHARS + 2];
    if (NormalizeWord(w, normalized, MAX_VERIFY_CHARS) > 0) frequency[normalized] += 1000000;
  }
  std::vector<std::pair<long, std::string>> ranked;
  for (auto& f : frequency) {
    auto it = entries.find(f.first);
    if (it == entries.end() || f.first.size() > CLX_MAX_LETTERS || f.first.find('\b') != std::string::npos)
      continue;
    ranked.push_back({-f.second, f.first});
  }
  std::sort(ranked.begin(), ranked.end());
  for (size_t count = std::min<size_t>(ranked.size(), 40000); count > 1000; count = count * 9 / 10) {
    std::vector<writers::ListWord> list;
    for (size_t i = 0; i < count; ++i) {
      const std::set<int>& classes = entries[ranked[i].second];
      list.push_back({ranked[i].second, *classes.begin()});
    }
    std::string why;
    if (writers::WriteWordListFile(out + "/eng32.clx", 1, list, &why)) return true;
  }
  if (error) *error = "common words do not fit the word-list file";
  return false;
}

}  // namespace lingdata
