// kestrane_spellcheck: checks words read from standard input with the
// linguistic engine and a data folder (USA19.LEX, eng32.clx, engphon.env,
// eng.env, USA90.DCT, USA91.THS).
//
//   kestrane_spellcheck [-s] [-d] [-t] [-n] [-q] <data folder>
//     -s  print suggestions for unknown words (default on; -n turns them off)
//     -d  print the definitions of every word
//     -t  print the thesaurus meanings (synonyms and antonyms) of every word
//     -q  print only the unknown words
// Each input line holds one word (Windows-1252 or UTF-8 Latin-1 letters).
// Output: "<word>\tok" or "<word>\tunknown\t<suggestion>|<suggestion>...".
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "linguistics/engine/LinguisticEngine.h"

namespace {
// Checks words from standard input, one per line, and prints a tab-separated verdict for each,
// with suggestions, definitions and thesaurus meanings as the options ask. Each line is turned
// into single-byte text for the engine, and what the engine returns is turned back into UTF-8 for
// printing. The engine is started first, then the spelling session and the optional files are
// opened, and only then are words read; the session is closed before the engine exits. Timings are
// summed along the way and reported at the end.
std::string FromUtf8(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // A lead byte of a two-byte sequence is joined with the byte after it: C3 A9 gives (3 << 6) |
    // 29 hex, which is E9. Code points above 255 become a question mark. Other bytes, and a lead
    // byte that ends the line, are copied unchanged, so a lone E9 stays E9.
    if ((c & 0xe0) == 0xc0 && i + 1 < in.size()) {
      unsigned cp = ((c & 0x1f) << 6) | (static_cast<unsigned char>(in[i + 1]) & 0x3f);
      out.push_back(cp < 256 ? char(cp) : '?');
      ++i;
    } else {
      out.push_back(char(c));
    }
  }
  return out;
}
std::string ToUtf8(const char* in) {
  std::string out;
  for (; *in; ++in) {
    unsigned char c = static_cast<unsigned char>(*in);
    if (c < 0x80) {
      out.push_back(char(c));
    } else {
      // The byte's value is taken as the code point, which always fits two bytes: E9 becomes C3
      // A9.
      out.push_back(char(0xc0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3f)));
    }
  }
  return out;
}

void PrintList(const char* title, char** list) {
  std::printf("\t\t%s:", title);
  // The list ends at a null pointer; a null list prints the title alone.
  for (int i = 0; list && list[i]; ++i) std::printf("%s %s", i ? "," : "", ToUtf8(list[i]).c_str());
  std::printf("\n");
}
}  // namespace

int main(int argc, char** argv) {
  bool suggest = true, definitions = false, thesaurus = false, quiet = false;
  std::string folder;
  // Later arguments win, both between -s and -n and between folders. Anything that is not one of
  // the five options is taken as the folder, a mistyped option included.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-s")) suggest = true;
    else if (!std::strcmp(argv[i], "-n")) suggest = false;
    else if (!std::strcmp(argv[i], "-d")) definitions = true;
    else if (!std::strcmp(argv[i], "-t")) thesaurus = true;
    else if (!std::strcmp(argv[i], "-q")) quiet = true;
    else folder = argv[i];
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: %s [-s] [-n] [-d] [-t] [-q] <data folder>\n", argv[0]);
    return 2;
  }
  if (folder.back() != '/') folder.push_back('/');
  InitLinguisticEngine();
  int rc = OpenSpellingSession(ENGLISH_LANGUAGE, "USA19.LEX", "32", folder.c_str());
  if (rc) {
    std::fprintf(stderr, "cannot open the spelling session in %s (error %d)\n", folder.c_str(), rc);
    return 1;
  }
  if (definitions && (rc = OpenDefinitionFile("USA90.DCT", folder.c_str())) != 0) {
    std::fprintf(stderr, "cannot open the definitions file (error %d)\n", rc);
    return 1;
  }
  if (thesaurus && (rc = OpenThesaurusFile(ENGLISH_LANGUAGE, "USA91.THS", folder.c_str())) != 0) {
    std::fprintf(stderr, "cannot open the thesaurus file (error %d)\n", rc);
    return 1;
  }
  std::string line;
  long words = 0, unknown = 0;
  double verifyMs = 0, suggestMs = 0;
  while (std::getline(std::cin, line)) {
    // Input with CRLF line ends would otherwise carry the carriage return into the word. It goes
    // before the empty test, so a blank CRLF line is skipped and not counted.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string word = FromUtf8(line);
    ++words;
    int found = 0;
    auto t0 = std::chrono::steady_clock::now();
    int error = VerifySpelling(word.c_str(), int(word.size()), &found);
    auto t1 = std::chrono::steady_clock::now();
    verifyMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    // A failed call counts as unknown in the totals, though its line says "error" and gets no
    // suggestions.
    bool ok = error == 0 && found != 0;
    if (!ok) ++unknown;
    if (!ok || !quiet) {
      // Echoes the line as it was read, not the converted word, so the output matches the input
      // byte for byte.
      std::printf("%s\t%s", line.c_str(), ok ? "ok" : error ? "error" : "unknown");
      if (!ok && suggest && !error) {
        char** list = nullptr;
        auto s0 = std::chrono::steady_clock::now();
        SuggestSpellings(word.c_str(), int(word.size()), &list);
        suggestMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
        std::printf("\t");
        for (int i = 0; list && list[i]; ++i) std::printf("%s%s", i ? "|" : "", ToUtf8(list[i]).c_str());
      }
      std::printf("\n");
    }
    if (definitions) {
      int count = 0;
      if (LookUpDefinitionWord(word.c_str(), int(word.size()), &count) == 0)
        for (int i = 1; i <= count; ++i) {
          char** runs;
          int* counts;
          char* kinds;
          if (GetDefinitionSense(i, &runs, &counts, &kinds) != 0) break;
          std::string text;
          // Each run is added by its own length from counts; a null pointer ends the runs.
          for (int r = 0; runs[r]; ++r) text.append(runs[r], size_t(counts[r]));
          std::printf("\t%s\n", ToUtf8(text.c_str()).c_str());
        }
    }
    if (thesaurus) {
      int meaning = 0;
      if (LookUpThesaurusWord(word.c_str(), int(word.size()), &meaning) == 0 && meaning) {
        char* head;
        char** lists[5];
        // Each call moves on to the next meaning, until one returns an error or a null head.
        while (GetNextThesaurusMeaning(&head, lists) == 0 && head) {
          std::printf("\t%s\n", ToUtf8(head).c_str());
          PrintList("synonyms", lists[0]);
          PrintList("antonyms", lists[4]);
        }
      } else {
        char** list = nullptr;
        SuggestThesaurusWords(word.c_str(), int(word.size()), &list);
        PrintList("not in the thesaurus; suggestions", list);
      }
    }
  }
  // Goes to standard error to keep the results on standard output clear of it. The tests for zero
  // avoid a division by zero when no words were read or none were unknown.
  std::fprintf(stderr, "words %ld unknown %ld verify %.4f ms/word suggest %.4f ms/unknown word\n", words, unknown,
               words ? verifyMs / double(words) : 0.0, unknown ? suggestMs / double(unknown) : 0.0);
  CloseSpellingSession();
  ExitLinguisticEngine();
  return 0;
}
