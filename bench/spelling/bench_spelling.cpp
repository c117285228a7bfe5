// Spelling benchmark: Kestrane's engine (through kestrane_spellcheck and the
// generated data) next to hunspell with its en_US dictionary (through
// "hunspell -a"), in one run, on the misspellings of codespell's dictionary
// whose single correction both spellers accept. Prints how often each
// speller wrongly accepts the misspelling; then, on the pairs whose
// misspelling both reject, how often the correction comes first, in the
// first three and anywhere, the share with no suggestion, and the time per
// word for verification and for suggestions (process start-up, the median
// of three empty runs, subtracted), with Kestrane/hunspell ratios. The
// verification run checks the known words over and over until it does at
// least 200,000 words, so that it takes many times the start-up it is
// measured against.
//   bench_spelling [data folder] [kestrane_spellcheck] [codespell dictionary.txt] [most words]
// (an empty argument keeps the default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::string g_temp = "/tmp/kestrane-bench-spelling";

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
  auto arg = [&](int i, const char* fallback) { return argc > i && argv[i][0] ? std::string(argv[i]) : std::string(fallback); };
  std::string data = arg(1, KESTRANE_DATA_DIR);
  std::string tool = arg(2, KESTRANE_SPELLCHECK);
  std::string dictionary = arg(3, "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt");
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
  std::string kestrane = tool + " " + data, hunspell = "hunspell -a -d en_US", hunspellList = "hunspell -l -d en_US";
  std::vector<std::string> all;
  for (auto& p : pairs) {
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
  // hunspell suggests slowly (tens of milliseconds a word): every k-th pair, at most limit pairs.
  size_t limit = argc > 4 ? size_t(std::atol(argv[4])) : 3000;
  // Wrong acceptances: of the pairs whose correction both spellers know,
  // the misspellings each one takes for a word.
  std::vector<size_t> usable;
  size_t bothKnowCorrection = 0, kAccepts = 0, hAccepts = 0, bothAccept = 0;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (!kAll[2 * i + 1].known || hUnknown.count(pairs[i].second)) continue;
    ++bothKnowCorrection;
    bool k = kAll[2 * i].known, h = !hUnknown.count(pairs[i].first);
    kAccepts += k;
    hAccepts += h;
    bothAccept += k && h;
    if (!k && !h) usable.push_back(i);
  }
  size_t step = usable.size() > limit ? (usable.size() + limit - 1) / limit : 1;
  std::vector<std::string> wrong, right, wrongHunspell;
  for (size_t k = 0; k < usable.size(); k += step) {
    wrong.push_back(pairs[usable[k]].first);
    right.push_back(pairs[usable[k]].second);
    wrongHunspell.push_back("^" + pairs[usable[k]].first);
  }
  // Start-up: the median of three runs on no input.
  auto startup = [&](const std::string& command) {
    double t[3];
    for (double& x : t) x = RunCommand(command, {}, &out);
    std::sort(t, t + 3);
    return t[1];
  };
  double kStart = startup(kestrane + " -n"), hStart = startup(hunspell);
  double kQuietStart = startup(kestrane + " -n -q"), hListStart = startup(hunspellList);
  // Verification: every correction word of the usable pairs (all known to
  // both), repeated until the run does at least 200,000 words.
  std::vector<std::string> known;
  while (known.size() < 200000 && !usable.empty())
    for (size_t i : usable) known.push_back(pairs[i].second);
  double kVerify = (RunCommand(kestrane + " -n -q", known, &out) - kQuietStart) / double(known.size());
  double hVerify = (RunCommand(hunspellList, known, &out) - hListStart) / double(known.size());
  double kSuggest = RunCommand(kestrane + " -s", wrong, &out) - kStart;
  std::vector<Result> kResults = ParseKestrane(out, wrong.size());
  double hSuggest = RunCommand(hunspell, wrongHunspell, &out) - hStart;
  std::vector<Result> hResults = ParseHunspell(out, wrong.size());
  Score k = Rate(kResults, right), h = Rate(hResults, right);
  double n = double(wrong.size());
  std::printf("codespell misspellings whose correction both spellers know and both reject the misspelling: %zu"
              " (of %zu single corrections); measured: %zu\n", usable.size(), pairs.size(), wrong.size());
  std::printf("%-28s %12s %12s %12s\n", "", "Kestrane", "hunspell", "ratio");
  auto row = [&](const char* name, double a, double b, const char* unit) {
    std::printf("%-28s %11.2f%s %11.2f%s %12.2f\n", name, a, unit, b, unit, b != 0 ? a / b : 0.0);
  };
  double c = double(std::max<size_t>(bothKnowCorrection, 1));
  row("misspelling accepted", 100.0 * double(kAccepts) / c, 100.0 * double(hAccepts) / c, "%");
  std::printf("  (of %zu pairs whose correction both know: Kestrane accepts %zu misspellings, hunspell %zu, both %zu;"
              " lists in %s.accepted.txt)\n",
              bothKnowCorrection, kAccepts, hAccepts, bothAccept, g_temp.c_str());
  if (std::FILE* acc = std::fopen((g_temp + ".accepted.txt").c_str(), "w")) {
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (!kAll[2 * i + 1].known || hUnknown.count(pairs[i].second)) continue;
      bool k = kAll[2 * i].known, h = !hUnknown.count(pairs[i].first);
      if (k || h) std::fprintf(acc, "%s -> %s\t%s%s\n", pairs[i].first.c_str(), pairs[i].second.c_str(), k ? " kestrane" : "", h ? " hunspell" : "");
    }
    std::fclose(acc);
  }
  std::printf("on the %zu measured pairs whose misspelling both reject:\n", wrong.size());
  row("correction first", 100.0 * k.first / n, 100.0 * h.first / n, "%");
  row("correction in first three", 100.0 * k.top3 / n, 100.0 * h.top3 / n, "%");
  row("correction anywhere", 100.0 * k.any / n, 100.0 * h.any / n, "%");
  row("no suggestion", 100.0 * k.none / n, 100.0 * h.none / n, "%");
  row("verification, us per word", 1000.0 * kVerify, 1000.0 * hVerify, " ");
  std::printf("  (verification over %zu words; start-up %.1f ms and %.1f ms subtracted)\n", known.size(), kQuietStart,
              hListStart);
  row("suggestions, us per word", 1000.0 * kSuggest / n, 1000.0 * hSuggest / n, " ");
  std::FILE* sample = std::fopen((g_temp + ".pairs.txt").c_str(), "w");
  for (size_t i = 0; sample && i < wrong.size(); ++i) std::fprintf(sample, "%s\t%s\n", wrong[i].c_str(), right[i].c_str());
  if (sample) std::fclose(sample);
  std::FILE* miss = std::fopen((g_temp + ".misses.txt").c_str(), "w");
  for (size_t i = 0; miss && i < kResults.size(); ++i) {
    bool kFirst = !kResults[i].suggestions.empty() && kResults[i].suggestions[0] == right[i];
    if (kFirst) continue;
    std::fprintf(miss, "%s -> %s :", wrong[i].c_str(), right[i].c_str());
    for (size_t s = 0; s < kResults[i].suggestions.size() && s < 5; ++s)
      std::fprintf(miss, " %s", kResults[i].suggestions[s].c_str());
    std::fprintf(miss, "\n");
  }
  if (miss) std::fclose(miss);
  return 0;
}
