// Spelling benchmark: Kestrane's engine (through kestrane_spellcheck and the
// generated data) next to hunspell with its en_US dictionary (through
// "hunspell -a"), in one run, on misspellings with a single correction that
// both spellers accept. Two lists: codespell's dictionary, split by a fixed
// hash of the misspelling into a half the word lists may be tuned on and a
// half that is only measured, and misspell-fixer's rules (without the
// misspellings of codespell's tuning half). For each list and half: how
// often each speller wrongly accepts the misspelling; then, on the pairs
// whose misspelling both reject, how often the correction comes first, in
// the first three and anywhere, and the share with no suggestion. Then the
// time per word for verification and for suggestions on codespell's
// measured half (process start-up, the median of three empty runs,
// subtracted), the two spellers alternating pair by pair, with the median
// of the per-pair ratios Kestrane/hunspell and their spread. The
// verification run checks the known words over and over until it does at
// least 200,000 words, so that it takes many times the start-up it is
// measured against.
//   bench_spelling [data folder] [kestrane_spellcheck] [codespell dictionary.txt] [most words per list]
//                  [misspell-fixer rules folder]
// (an empty argument keeps the default)
#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/Paired.h"
#include "bench/common/Scratch.h"

namespace {
// The run's own folder (set in main): the spellers' input and the lists of
// misses left for the reader.
std::string g_temp;

struct Result {
  bool known = false;
  std::vector<std::string> suggestions;
};

double RunCommand(const std::string& command, const std::vector<std::string>& lines, std::string* output) {
  std::string input = g_temp + ".in";
  {
    std::ofstream out(input);
    for (const std::string& l : lines) out << l << "\n";
  }
  auto start = std::chrono::steady_clock::now();
  FILE* p = popen((command + " < " + input + " 2>/dev/null").c_str(), "r");
  output->clear();
  if (p) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output->append(buffer, n);
    pclose(p);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<Result> ParseKestrane(const std::string& output, size_t count) {
  std::vector<Result> results;
  std::istringstream s(output);
  std::string line;
  while (std::getline(s, line) && results.size() < count) {
    std::istringstream l(line);
    std::string word, verdict, list, item;
    std::getline(l, word, '\t');
    std::getline(l, verdict, '\t');
    std::getline(l, list);
    Result r;
    r.known = verdict == "ok";
    std::istringstream items(list);
    while (std::getline(items, item, '|'))
      if (!item.empty()) r.suggestions.push_back(item);
    results.push_back(r);
  }
  return results;
}

// "hunspell -l" prints the words it does not know, one per line.
std::set<std::string> UnknownWords(const std::string& output) {
  std::set<std::string> unknown;
  std::istringstream s(output);
  std::string line;
  while (std::getline(s, line))
    if (!line.empty()) unknown.insert(line);
  return unknown;
}

std::vector<Result> ParseHunspell(const std::string& output, size_t count) {
  std::vector<Result> results;
  std::istringstream s(output);
  std::string line;
  std::getline(s, line);   // banner
  while (std::getline(s, line) && results.size() < count) {
    if (line.empty()) continue;
    Result r;
    char c = line[0];
    r.known = c == '*' || c == '+' || c == '-';
    if (c == '&') {
      size_t colon = line.find(": ");
      std::string list = colon == std::string::npos ? "" : line.substr(colon + 2);
      std::istringstream items(list);
      std::string item;
      while (std::getline(items, item, ',')) {
        while (!item.empty() && item[0] == ' ') item.erase(0, 1);
        if (!item.empty()) r.suggestions.push_back(item);
      }
    }
    results.push_back(r);
  }
  return results;
}

// The half of a misspelling: FNV-1a over its letters, the lowest bit; 0 is
// the half the word lists may be tuned on.
int HalfOf(const std::string& wrong) {
  uint32_t h = 2166136261u;
  for (unsigned char c : wrong) h = (h ^ c) * 16777619u;
  return int(h & 1u);
}

// "s/\bwrong\b/right/g" lines of misspell-fixer's rule files, lower case only.
std::vector<std::pair<std::string, std::string>> ReadSedRules(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::set<std::string> seen;
  for (const char* name : {"safe.0.sed", "safe.1.sed", "safe.2.sed", "safe.3.sed"}) {
    std::ifstream in(folder + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, 4, "s/\\b") != 0) continue;
      size_t end = line.find("\\b/", 4);
      if (end == std::string::npos) continue;
      size_t slash = line.find('/', end + 3);
      if (slash == std::string::npos || line.compare(slash, 2, "/g") != 0) continue;
      std::string wrong = line.substr(4, end - 4), right = line.substr(end + 3, slash - end - 3);
      bool lower = !wrong.empty() && !right.empty();
      for (char c : wrong + right) lower = lower && ((c >= 'a' && c <= 'z') || c == '\'');
      if (lower && wrong.size() < 31 && right.size() < 31 && seen.insert(wrong).second) pairs.push_back({wrong, right});
    }
  }
  return pairs;
}

struct Score {
  int first = 0, top3 = 0, any = 0, none = 0;
};
Score Rate(const std::vector<Result>& results, const std::vector<std::string>& corrections) {
  Score s;
  for (size_t i = 0; i < results.size() && i < corrections.size(); ++i) {
    const auto& sug = results[i].suggestions;
    if (sug.empty()) ++s.none;
    for (size_t k = 0; k < sug.size(); ++k)
      if (sug[k] == corrections[i]) {
        if (k == 0) ++s.first;
        if (k < 3) ++s.top3;
        ++s.any;
        break;
      }
  }
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  bench::ScratchFolder scratch("bench-spelling");
  if (!scratch.ok()) return 1;
  scratch.Keep();
  g_temp = scratch / "run";
  auto arg = [&](int i, const char* fallback) { return argc > i && argv[i][0] ? std::string(argv[i]) : std::string(fallback); };
  std::string data = arg(1, KESTRANE_DATA_DIR);
  std::string tool = arg(2, KESTRANE_SPELLCHECK);
  std::string dictionary = arg(3, "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt");
  std::string sedRules = arg(5, "/usr/share/misspell-fixer/rules");
  std::ifstream in(dictionary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", dictionary.c_str());
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string line;
  while (std::getline(in, line)) {
    size_t arrow = line.find("->");
    if (arrow == std::string::npos) continue;
    std::string wrong = line.substr(0, arrow), right = line.substr(arrow + 2);
    if (right.find(',') != std::string::npos || wrong.size() >= 31 || right.size() >= 31) continue;
    bool plain = true;
    for (char c : wrong + right) plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'');
    if (plain) pairs.push_back({wrong, right});
  }
  // The second list: misspell-fixer's pairs, less those whose misspelling is
  // in codespell's tuning half.
  std::set<std::string> tuned;
  for (auto& p : pairs)
    if (HalfOf(p.first) == 0) tuned.insert(p.first);
  std::vector<std::pair<std::string, std::string>> sedPairs;
  size_t sedAll = 0, sedInCodespell = 0;
  {
    std::set<std::string> inCodespell;
    for (auto& p : pairs) inCodespell.insert(p.first);
    for (auto& p : ReadSedRules(sedRules)) {
      ++sedAll;
      sedInCodespell += inCodespell.count(p.first);
      if (!tuned.count(p.first)) sedPairs.push_back(p);
    }
  }
  std::string kestrane = tool + " " + data, hunspell = "hunspell -a -d en_US", hunspellList = "hunspell -l -d en_US";
  std::vector<std::string> all;
  for (auto* list : {&pairs, &sedPairs})
    for (auto& p : *list) {
      all.push_back(p.first);
      all.push_back(p.second);
    }
  std::string out;
  RunCommand(kestrane + " -n", {}, &out);   // warm the file cache
  RunCommand(kestrane + " -n", all, &out);
  std::vector<Result> kAll = ParseKestrane(out, all.size());
  RunCommand(hunspellList, all, &out);
  std::set<std::string> hUnknown = UnknownWords(out);
  if (kAll.size() != all.size()) {
    std::fprintf(stderr, "could not read Kestrane's answers (%zu of %zu)\n", kAll.size(), all.size());
    return 1;
  }
  std::map<std::string, bool> kKnown;
  for (size_t i = 0; i < all.size(); ++i) kKnown[all[i]] = kAll[i].known;
  // hunspell suggests slowly (tens of milliseconds a word): every k-th pair, at most limit pairs per list.
  size_t limit = argc > 4 && argv[4][0] ? size_t(std::atol(argv[4])) : 3000;
  std::printf("codespell: %zu single corrections (tuning half %zu); misspell-fixer: %zu pairs, %zu also in codespell,"
              " %zu outside codespell's tuning half\n",
              pairs.size(), tuned.size(), sedAll, sedInCodespell, sedPairs.size());
  std::printf("%-28s %12s %12s %12s\n", "", "Kestrane", "hunspell", "difference");
  auto row = [&](const char* name, double a, double b, const char* unit) {
    std::printf("%-28s %11.2f%s %11.2f%s %+12.2f\n", name, a, unit, b, unit, a - b);
  };
  std::FILE* miss = std::fopen((g_temp + ".misses.txt").c_str(), "w");
  std::FILE* acc = std::fopen((g_temp + ".accepted.txt").c_str(), "w");
  std::vector<std::string> timedWrong, timedWrongHunspell;
  std::vector<size_t> timedUsable;
  auto evaluate = [&](const char* name, const std::vector<std::pair<std::string, std::string>>& list, int half) {
    // Wrong acceptances: of the pairs whose correction both spellers know,
    // the misspellings each one takes for a word.
    std::vector<size_t> usable;
    size_t bothKnowCorrection = 0, kAccepts = 0, hAccepts = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (half >= 0 && HalfOf(list[i].first) != half) continue;
      if (!kKnown[list[i].second] || hUnknown.count(list[i].second)) continue;
      ++bothKnowCorrection;
      bool k = kKnown[list[i].first], h = !hUnknown.count(list[i].first);
      kAccepts += k;
      hAccepts += h;
      if ((k || h) && acc)
        std::fprintf(acc, "%s: %s -> %s\t%s%s\n", name, list[i].first.c_str(), list[i].second.c_str(), k ? " kestrane" : "",
                     h ? " hunspell" : "");
      if (!k && !h) usable.push_back(i);
    }
    size_t step = usable.size() > limit ? (usable.size() + limit - 1) / limit : 1;
    std::vector<std::string> wrong, right, wrongHunspell;
    for (size_t k = 0; k < usable.size(); k += step) {
      wrong.push_back(list[usable[k]].first);
      right.push_back(list[usable[k]].second);
      wrongHunspell.push_back("^" + list[usable[k]].first);
    }
    RunCommand(kestrane + " -s", wrong, &out);
    std::vector<Result> kResults = ParseKestrane(out, wrong.size());
    RunCommand(hunspell, wrongHunspell, &out);
    std::vector<Result> hResults = ParseHunspell(out, wrong.size());
    Score k = Rate(kResults, right), h = Rate(hResults, right);
    double n = double(std::max<size_t>(wrong.size(), 1));
    double c = double(std::max<size_t>(bothKnowCorrection, 1));
    std::printf("%s: %zu pairs whose correction both know; measured %zu whose misspelling both reject\n", name,
                bothKnowCorrection, wrong.size());
    row("  misspelling accepted", 100.0 * double(kAccepts) / c, 100.0 * double(hAccepts) / c, "%");
    row("  correction first", 100.0 * k.first / n, 100.0 * h.first / n, "%");
    row("  correction in first three", 100.0 * k.top3 / n, 100.0 * h.top3 / n, "%");
    row("  correction anywhere", 100.0 * k.any / n, 100.0 * h.any / n, "%");
    row("  no suggestion", 100.0 * k.none / n, 100.0 * h.none / n, "%");
    for (size_t i = 0; miss && i < kResults.size() && i < wrong.size(); ++i) {
      bool kFirst = !kResults[i].suggestions.empty() && kResults[i].suggestions[0] == right[i];
      if (kFirst) continue;
      bool hFirst = i < hResults.size() && !hResults[i].suggestions.empty() && hResults[i].suggestions[0] == right[i];
      std::fprintf(miss, "%s: %s -> %s%s :", name, wrong[i].c_str(), right[i].c_str(), hFirst ? " (hunspell first)" : "");
      for (size_t s = 0; s < kResults[i].suggestions.size() && s < 5; ++s)
        std::fprintf(miss, " %s", kResults[i].suggestions[s].c_str());
      std::fprintf(miss, "\n");
    }
    if (half == 1) {
      timedWrong = wrong;
      timedWrongHunspell = wrongHunspell;
      timedUsable = usable;
    }
  };
  evaluate("codespell, tuning half", pairs, 0);
  evaluate("codespell, measured half", pairs, 1);
  evaluate("misspell-fixer, untuned", sedPairs, -1);
  if (miss) std::fclose(miss);
  if (acc) std::fclose(acc);

  // Times, the two spellers alternating pair by pair (A B, B A, A B), each
  // with its start-up (the median of three runs on no input) subtracted.
  auto startup = [&](const std::string& command) {
    double t[3];
    for (double& x : t) x = RunCommand(command, {}, &out);
    std::sort(t, t + 3);
    return t[1];
  };
  // Verification: every correction word of the measured half's usable pairs
  // (all known to both), repeated until the run does at least 200,000 words.
  std::vector<std::string> known;
  while (known.size() < 200000 && !timedUsable.empty())
    for (size_t i : timedUsable) known.push_back(pairs[i].second);
  const double words = double(std::max<size_t>(known.size(), 1));
  // Suggestions: at most 500 of the measured half's misspellings (hunspell
  // takes tens of milliseconds a word).
  if (timedWrong.size() > 500) timedWrong.resize(500), timedWrongHunspell.resize(500);
  const double n = double(std::max<size_t>(timedWrong.size(), 1));
  constexpr int kPairs = 3;
  bench::PairedTimes verify = bench::RunPaired(
      kPairs,
      [&] { return 1000.0 * (RunCommand(kestrane + " -n -q", known, &out) - startup(kestrane + " -n -q")) / words; },
      [&] { return 1000.0 * (RunCommand(hunspellList, known, &out) - startup(hunspellList)) / words; });
  bench::PairedTimes suggest = bench::RunPaired(
      kPairs, [&] { return 1000.0 * (RunCommand(kestrane + " -s", timedWrong, &out) - startup(kestrane + " -n")) / n; },
      [&] { return 1000.0 * (RunCommand(hunspell, timedWrongHunspell, &out) - startup(hunspell)) / n; });
  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  bench::PrintPairedHeader("time (us per word)", "Kestrane", "hunspell");
  bench::PrintPairedRow("verification", verify);
  bench::PrintPairedRow("suggestions", suggest);
  std::printf("  (verification over %zu words, suggestions for %zu misspellings; %d pairs)\n", known.size(),
              timedWrong.size(), kPairs);
  std::printf("  (lists of misses and wrong acceptances in %s.misses.txt and %s.accepted.txt)\n", g_temp.c_str(),
              g_temp.c_str());
  std::remove((g_temp + ".in").c_str());
  return 0;
}
