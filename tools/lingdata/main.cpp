// kestrane_lingdata: makes the English linguistic data of the course CD
// (USA19.LEX, eng32.clx, engphon.env, eng.env, USA90.DCT, USA91.THS) from
// the wamerican word list and WordNet 3.0.
//   kestrane_lingdata <output folder> [word list] [WordNet folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/lingdata/Generate.h"

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage; a source that can't be read or a generator that fails gives
  // 1.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output folder> [word list] [WordNet folder]\n", argv[0]);
    return 2;
  }
  std::string out = argv[1];
  std::string wordListPath = argc > 2 ? argv[2] : "/usr/share/dict/american-english";
  std::string wordNetPath = argc > 3 ? argv[3] : "/usr/share/wordnet";
  std::vector<std::string> words;
  lingdata::WordNet wn;
  if (!lingdata::ReadWordList(wordListPath, &words)) {
    std::fprintf(stderr, "cannot read %s\n", wordListPath.c_str());
    return 1;
  }
  if (!lingdata::ReadWordNet(wordNetPath, &wn)) {
    std::fprintf(stderr, "cannot read WordNet from %s\n", wordNetPath.c_str());
    return 1;
  }
  std::string error;
  auto start = std::chrono::steady_clock::now();
  // The generator runs while the arguments are evaluated, so error is already filled when this
  // body prints it. The time shown is counted from start, after the sources were read, and is
  // cumulative: the figure for "thesaurus" includes the two steps before it.
  auto step = [&](const char* what, bool ok) {
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::getenv("KESTRANE_LINGDATA_TIMES")) std::fprintf(stderr, "%s: %.1f s\n", what, s);
    if (!ok) std::fprintf(stderr, "kestrane_lingdata: %s: %s\n", what, error.c_str());
    return ok;
  };
  // The || stops at the first failure, so later generators don't run, but files written by earlier
  // ones stay in the output folder.
  if (!step("spelling", lingdata::GenerateSpelling(words, wn, out, &error)) ||
      !step("definitions", lingdata::GenerateDefinitions(wn, out, &error)) ||
      !step("thesaurus", lingdata::GenerateThesaurus(words, wn, out, &error)))
    return 1;
  return 0;
}
