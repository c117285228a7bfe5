// English phonetic rules. Consonants carry a sound class (16 r, 17 b p,
// 18 f v, 19 hard c k q g x, 20 s z soft c, 21 d t, 22 l, 23 m n, 24 j soft
// g ch); vowels and y carry the vowel mark 12; h, w and the apostrophe
// carry none. Context rules give
// silent letters and digraphs their sound; a doubled consonant is one sound
// followed by a repeat. Buckets are ranges of the sound-class sequence,
// split until each holds about the wanted number of words.
#include "linguistics/engine/EnglishPhonetics.h"

#include <algorithm>
#include <map>

#include "linguistics/engine/EngineInternal.h"

namespace lingeng {
namespace english {

namespace {
const char N = 11;   // no sound class
const int kVowelMark = 12;
std::string M(std::initializer_list<int> marks) {
  std::string s;
  for (int m : marks) s.push_back(char(m));
  return s;
}
}  // namespace

writers::PhoneticSpec BaseSpec() {
  writers::PhoneticSpec spec;
  spec.language = 1;
  const struct {
    char letter;
    int mark;
  } single[] = {{'b', 17}, {'p', 17}, {'f', 18}, {'v', 18}, {'c', 19}, {'k', 19}, {'q', 19}, {'g', 19}, {'x', 19},
                {'s', 20}, {'z', 20}, {'d', 21}, {'t', 21}, {'l', 22}, {'m', 23}, {'n', 23}, {'r', 16}, {'j', 24}};
  for (auto& s : single) {
    spec.rules.push_back({std::string(1, s.letter), M({s.mark}), false});
    if (s.letter != 'q' && s.letter != 'x' && s.letter != 'j')
      spec.rules.push_back({std::string(2, s.letter), M({s.mark, N}), true});
  }
  const struct {
    const char* pattern;
    std::initializer_list<int> marks;
  } context[] = {
      {"ph", {18, N}},       {"gh", {N, N}},         {"Ygh", {N, 19, N}},   {"ck", {19, N}},
      {"ch", {24, N}},       {"Ychr", {N, 19, N, 16}}, {"sh", {20, N}},     {"th", {21, N}},
      {"wh", {N, N}},        {"Ywr", {N, N, 16}},    {"Ykn", {N, N, 23}},   {"Ygn", {N, N, 23}},
      {"Yps", {N, N, 20}},   {"mbZ", {23, N, N}},    {"ce", {20, N}},       {"ci", {20, N}},
      {"cy", {20, N}},       {"ge", {24, N}},        {"gy", {24, N}},       {"dg", {N, 24}},
      {"tch", {N, 24, N}},   {"sce", {20, N, N}},    {"sci", {20, N, N}},   {"qu", {19, N}},
      {"Yx", {N, 20}},       {"tion", {20, N, N, 23}}, {"cce", {19, 20, N}}, {"cci", {19, 20, N}},
  };
  for (auto& c : context) {
    std::string marks = M(c.marks);
    // Vowels inside the patterns keep their vowel mark (the u of "qu" is silent).
    for (size_t i = 0; i < marks.size(); ++i)
      if (marks[i] == N && std::string("aeiouy").find(c.pattern[i]) != std::string::npos &&
          std::string(c.pattern) != "qu")
        marks[i] = char(kVowelMark);
    spec.rules.push_back({c.pattern, marks, false});
  }
  // Vowels carry a mark of their own that is no sound class: they stay in the
  // sound skeleton (with their lighter weights) but not in the buckets.
  for (char v : std::string("aeiouy")) spec.rules.push_back({std::string(1, v), M({kVowelMark}), false});
  spec.soundClasses = {""};
  spec.letterFlags.assign(256, 0);
  spec.longWeights.assign(256, 0);
  spec.shortWeights.assign(256, 0);
  BuildCharacterTables();
  for (int c = 0; c < 256; ++c) {
    if (IsEngineLetter(uint8_t(c))) spec.letterFlags[size_t(c)] = 1;
    bool vowel = std::string("aeiouy").find(char(c)) != std::string::npos && c != 0;
    // Front weight in the low 3 bits, back weight in bits 3 to 7.
    spec.longWeights[size_t(c)] = vowel ? uint8_t(2 | (2 << 3)) : uint8_t(5 | (5 << 3));
    spec.shortWeights[size_t(c)] = vowel ? uint8_t(3 | (3 << 3)) : uint8_t(5 | (5 << 3));
  }
  spec.letterFlags['\''] = 1;
  // The sound skeleton's own codes: the r mark, and the changes of sound class.
  auto weigh = [&](int code, int front, int back) {
    spec.longWeights[size_t(code)] = uint8_t(front | (back << 3));
    spec.shortWeights[size_t(code)] = uint8_t(front | (back << 3));
  };
  weigh(16, 3, 3);
  for (int previous = 17; previous <= 24; ++previous)
    for (int soundClass = 17; soundClass <= 24; ++soundClass) weigh(SkeletonClassCode(previous, soundClass), 3, 3);
  return spec;
}

bool FinishSpec(writers::PhoneticSpec* spec, const std::vector<std::string>& words, size_t bucketWords,
                std::string* error) {
  spec->pairs.clear();
  spec->soundClasses = {""};
  if (!writers::UsePhoneticEnvironment(*spec, error)) return false;
  std::map<std::pair<uint8_t, uint8_t>, long> pairCounts;
  std::vector<std::string> sequences;
  for (const std::string& w : words) {
    Pairs pairs;
    if (PhoneticPairs(w.c_str(), &pairs) < 0) continue;
    for (int i = 0; i < pairs.n; ++i) pairCounts[{pairs.p[i][0], pairs.p[i][1]}]++;
    sequences.push_back(SoundClassSequence(pairs));
  }
  std::vector<std::pair<long, std::pair<uint8_t, uint8_t>>> ranked;
  for (auto& p : pairCounts) ranked.push_back({-p.second, p.first});
  std::sort(ranked.begin(), ranked.end());
  for (auto& r : ranked) {
    if (spec->pairs.size() >= 100) break;   // the rest code as the unknown pair
    spec->pairs.push_back(r.second);
  }
  std::sort(spec->pairs.begin(), spec->pairs.end());
  // Unused codes widen the bucket characters' range (base 5 up to the alphabet size).
  for (uint8_t filler = 1; spec->pairs.size() < 84; ++filler) spec->pairs.push_back({DROPPED_LETTER, filler});
  // Buckets: split a sequence prefix into one bucket per next class while it
  // holds too many words.
  std::sort(sequences.begin(), sequences.end());
  std::vector<std::string> classes{""};
  struct Range {
    std::string prefix;
    size_t begin, end;
  };
  std::vector<Range> work{{"", 0, sequences.size()}};
  while (!work.empty()) {
    Range r = work.back();
    work.pop_back();
    if (r.end - r.begin <= bucketWords || r.prefix.size() >= 8) continue;
    size_t i = r.begin;
    while (i < r.end && sequences[i].size() == r.prefix.size()) ++i;
    while (i < r.end) {
      char next = sequences[i][r.prefix.size()];
      size_t j = i;
      while (j < r.end && sequences[j][r.prefix.size()] == next) ++j;
      std::string child = r.prefix + next;
      classes.push_back(child);
      work.push_back({child, i, j});
      i = j;
    }
  }
  std::sort(classes.begin(), classes.end());
  classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
  // A split prefix also needs its own bucket back after its children.
  spec->soundClasses = classes;
  return writers::UsePhoneticEnvironment(*spec, error);
}

}  // namespace english
}  // namespace lingeng
