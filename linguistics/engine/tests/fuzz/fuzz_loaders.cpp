// libFuzzer targets over the engine's loaders. One source, built once per
// loader (FUZZ_TARGET selects it): the input is written to a file that the
// loader opens, then the loaded data is used the way the program uses it.
// LLVMFuzzerInitialize seeds an empty corpus with the tests' own fixture file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

namespace {
// Set once in LLVMFuzzerInitialize and read by every run. Paths are made by plain concatenation,
// as in g_folder + "in/", so the value has to end with a slash.
std::string g_folder;   // a fixture folder; the fuzzed file replaces one of its files

// FUZZ_TARGET is tested in the same order here and in LLVMFuzzerTestOneInput, so the two chains
// must change together. Other values than 1 to 4, or none at all, select the thesaurus.
const char* TargetFile() {
#if FUZZ_TARGET == 1
  return "engphon.env";
#elif FUZZ_TARGET == 2
  return "eng32.clx";
#elif FUZZ_TARGET == 3
  return "USA19.LEX";
#elif FUZZ_TARGET == 4
  return "USA90.DCT";
#else
  return "USA91.THS";
#endif
}

// Truncation matters because the same path is rewritten for each input: a short input must not
// keep the tail of a longer one. The stream is closed on return, so the loader sees the complete
// file.
void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Unused in target 2, which has its own words. Targets 1 and 3 convert these with fixture::Engine
// first; the definition and thesaurus targets pass them as they stand.
[[maybe_unused]] const char* const kWords[] = {"happy", "houses", "Paris", "run", "break", "hapy", "U.S.A.", "caf\xe9", "walking",
                              "rebuild", "bigger", "women"};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_folder = fixture::MakeDataFolder("fuzz", true);
  std::filesystem::create_directories(g_folder + "in/");
  std::filesystem::copy_file(g_folder + TargetFile(), g_folder + "in/" + TargetFile(),
                             std::filesystem::copy_options::overwrite_existing);
  // Seed an empty corpus folder (the last argument) with the fixture file.
  for (int i = *argc - 1; i > 0; --i) {
    // Searching from the end skips trailing options: with "corpus -runs=10" the option is passed
    // over and "corpus" is examined.
    std::string arg = (*argv)[i];
    if (arg.empty() || arg[0] == '-') continue;
    if (std::filesystem::is_directory(arg) && std::filesystem::is_empty(arg))
      std::filesystem::copy_file(g_folder + TargetFile(), arg + "/seed");
    // Only the last argument that is no option is considered; a folder that already has files is
    // left alone.
    break;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // All inputs run in one process, so each branch must close what it opened. A definition file
  // left open, for example, would make the next open return ENGERR_FULL.
  InitLinguisticEngine();
  std::string path = g_folder + "in/" + TargetFile();
#if FUZZ_TARGET == 1
  // The phonetic environment, then words coded with it; the first byte also
  // picks the environment file (".env") as the target.
  if (size && (data[0] & 0x80)) {
    // The selecting byte is not part of the file: input 80 41 writes the single byte 41. An input
    // for engphon.env keeps its first byte, which is therefore below 0x80.
    WriteFile(g_folder + "in/eng.env", data + 1, size - 1);
    if (lingeng::LoadEnvironmentFile((g_folder + "in/eng.env").c_str(), 1)) lingeng::FreeEnvironmentFile(1);
    return 0;
  }
  WriteFile(path, data, size);
  std::string folder = g_folder + "in/";
  // The language is opened from in/, where the fuzzed file lies. Targets 2 and 3 open it from
  // g_folder instead, with the unchanged fixture files.
  if (OpenLanguage(1, folder.c_str())) {
    for (const char* w : kWords) {
      uint8_t codes[lingeng::MAX_CODED_CHARS + 2];
      char normalized[2 * lingeng::MAX_NORMAL_CHARS + 2];
      if (lingeng::NormalizeWord(fixture::Engine(w).c_str(), normalized, lingeng::MAX_VERIFY_CHARS) > 0)
        lingeng::EncodeWordKey(normalized, false, codes, lingeng::MAX_CODED_CHARS);
    }
    CloseLanguage(1);
  }
#elif FUZZ_TARGET == 2
  WriteFile(path, data, size);
  if (OpenLanguage(1, g_folder.c_str())) {
    lingeng::EngineDictionary* list = lingeng::OpenWordListFile(path.c_str(), 1);
    if (list) {
      for (const char* w : {"the", "house", "receive", "zzz", "a"}) lingeng::FindInWordListFile(w, list);
      for (int length = 1; length <= lingeng::CLX_MAX_LETTERS; ++length) {
        int first, last;
        lingeng::WordListGroupRange(list, length, &first, &last);
        // The range excludes last. At most 64 groups are read per length, so a damaged file that
        // claims a huge range cannot stall the run.
        for (int g = first; g < last && g < first + 64; ++g)
          lingeng::EnumerateWordListGroup(list, g, length, [](const char*, int, void*) { return 0; }, nullptr);
      }
      lingeng::FreeWordListFile(list);
    }
    CloseLanguage(1);
  }
#elif FUZZ_TARGET == 3
  WriteFile(path, data, size);
  if (OpenLanguage(1, g_folder.c_str())) {
    lingeng::BlockFile* bf = lingeng::OpenBlockFile(path.c_str(), 0);
    if (bf) {
      for (const char* w : kWords) {
        char normalized[2 * lingeng::MAX_NORMAL_CHARS + 2];
        lingeng::CodedWord found;
        if (lingeng::NormalizeWord(fixture::Engine(w).c_str(), normalized, lingeng::MAX_VERIFY_CHARS) > 0)
          lingeng::LookUpLexiconWord(bf, normalized, &found);
      }
      lingeng::BlockCursor c;
      // Bounds the walk to 5000 further words, so a file whose data leads the cursor on without
      // end still finishes.
      int steps = 0;
      if (lingeng::BlockCursorStart(&c, bf, 0, 2) == 1)
        while (steps++ < 5000 && lingeng::NextLexiconWord(&c) == 1) {
          lingeng::Pairs pairs;
          lingeng::PairsFromCodes(c.word.codes, c.word.length, false, &pairs);
          lingeng::LettersFromPairs(pairs);
        }
      lingeng::CloseBlockFile(bf);
    }
    CloseLanguage(1);
  }
#elif FUZZ_TARGET == 4
  WriteFile(path, data, size);
  if (OpenDefinitionFile(TargetFile(), (g_folder + "in/").c_str()) == 0) {
    for (const char* w : kWords) {
      int count = 0;
      // Senses are numbered from 1 up to and including count; 0 and count + 1 are out of range.
      if (LookUpDefinitionWord(w, int(std::strlen(w)), &count) == 0)
        for (int i = 1; i <= count; ++i) {
          char** runs;
          int* counts;
          char* kinds;
          GetDefinitionSense(i, &runs, &counts, &kinds);
        }
    }
    CloseDefinitionFile();
  }
#else
  WriteFile(path, data, size);
  // This runs for every input, and copy_file would throw on the second one without skip_existing.
  std::filesystem::copy_file(g_folder + "engphon.env", g_folder + "in/engphon.env",
                             std::filesystem::copy_options::skip_existing);
  if (OpenThesaurusFile(1, TargetFile(), (g_folder + "in/").c_str()) == 0) {
    for (const char* w : kWords) {
      int found = 0;
      if (LookUpThesaurusWord(w, int(std::strlen(w)), &found) == 0 && found) {
        char* head;
        char** lists[5];
        for (int i = 0; i < 60 && GetNextThesaurusMeaning(&head, lists) == 0 && head; ++i) {
        }
      }
    }
    char** list;
    SuggestThesaurusWords("hapy", 4, &list);
    CloseThesaurusFile();
  }
#endif
  // Zero whatever the loader answered: refusing a damaged file is a normal outcome, and only a
  // crash, sanitizer report or timeout counts as a finding.
  return 0;
}
