// Definitions and thesaurus files cut short: the open fails with the
// engine's codes, or (where the cut took only padding) every look-up still
// answers exactly as the whole file does. A file cut in half never opens.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"
#include "platform/testing/Files.h"

namespace {

// Returns the whole file in memory, so that each cut can be written from the same bytes without
// reading the file again.
std::vector<char> ReadAll(const std::string& path) {
  const std::string bytes = kestrane_testing::ReadFile(path);
  return std::vector<char>(bytes.begin(), bytes.end());
}

// Replaces the file with the first size bytes; trunc removes what a longer earlier cut left
// behind. The size must not exceed the number of bytes held.
void WritePrefix(const std::string& path, const std::vector<char>& bytes, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(size));
}

// Not const: WriteBigThesaurus adds a sample of its own head words. It runs before the first
// comparison, so the whole file and its cuts are always asked for the same words.
std::vector<std::string> g_words = {"happy", "break", "walking", "run", "Run", "light", "big",
                                    "fast",  "house", "box",     "city", "Paris", "hope", "cry"};

// Everything the definitions file answers for the words, as text.
std::string DefinitionAnswers() {
  std::string out;
  for (const std::string& w : g_words) {
    int count = 0;
    // The result code goes into the text too, so a look-up that fails on a cut file differs from
    // one that merely finds nothing.
    out += w + ":" + std::to_string(LookUpDefinitionWord(w.c_str(), int(w.size()), &count)) + "\n";
    // Senses are numbered from 1, and only the first run of each one is taken into the text.
    for (int i = 1; i <= count; ++i) {
      char** runs;
      int* counts;
      char* kinds;
      if (GetDefinitionSense(i, &runs, &counts, &kinds) == 0) out += std::string(runs[0]) + "\n";
    }
  }
  return out;
}

// The thesaurus counterpart of DefinitionAnswers: result codes, heads and the words of all five
// lists in order, joined into one text that can be compared as a whole.
std::string ThesaurusAnswers() {
  std::string out;
  for (const std::string& w : g_words) {
    int found = 0;
    out += w + ":" + std::to_string(LookUpThesaurusWord(w.c_str(), int(w.size()), &found)) + "\n";
    char* head;
    char** lists[5];
    // The guard ends the loop even if a damaged file made the enumeration run on without a null
    // head.
    for (int guard = 0; guard < 60 && GetNextThesaurusMeaning(&head, lists) == 0 && head; ++guard) {
      out += std::string(head) + ":";
      for (auto& list : lists)
        for (char** p = list; p && *p; ++p) out += std::string(*p) + ",";
      out += "\n";
    }
  }
  return out;
}

// One kind of file with the calls that open, close and question it. The cut copy has a name of its
// own so that the whole file stays beside it, and facility is the letter a failed open must
// report.
struct LexicalFile {
  const char* name;
  const char* cutName;
  char facility;
  int (*open)(const char* name, const char* folder);
  int (*close)();
  std::string (*answers)();
};

// Adapters that give both open calls the one signature the table needs; the thesaurus is opened as
// language 1.
int OpenDefinitions(const char* name, const char* folder) { return OpenDefinitionFile(name, folder); }
int OpenThesaurus(const char* name, const char* folder) { return OpenThesaurusFile(1, name, folder); }

// BIG91.THS exists only once WriteBigThesaurus has run. It shares its cut name with USA91.THS,
// which works because the files are tested one after another and each cut overwrites the last.
const LexicalFile kFiles[] = {
    {"USA90.DCT", "CUT90.DCT", 'D', OpenDefinitions, CloseDefinitionFile, DefinitionAnswers},
    {"USA91.THS", "CUT91.THS", 'N', OpenThesaurus, CloseThesaurusFile, ThesaurusAnswers},
    {"BIG91.THS", "CUT91.THS", 'N', OpenThesaurus, CloseThesaurusFile, ThesaurusAnswers},
};

// A thesaurus whose meanings take several blocks: every fixture word a head
// word with a long definition and its neighbours as synonyms.
void WriteBigThesaurus(const std::string& folder) {
  ASSERT_TRUE(OpenLanguage(1, folder.c_str()));   // the words are coded with its environment
  std::vector<std::string> words;
  std::vector<lingeng::writers::ThesaurusHead> heads;
  for (const std::string& w : fixture::Words()) {
    char normalized[2 * lingeng::MAX_NORMAL_CHARS + 2];
    int cls = lingeng::NormalizeWord(fixture::Engine(w).c_str(), normalized, lingeng::MAX_VERIFY_CHARS);
    // Keeps only words whose class is 1, each normalised form once, since different spellings can
    // normalise to the same head word.
    if (cls != 1 || std::find(words.begin(), words.end(), normalized) != words.end()) continue;
    words.push_back(normalized);
  }
  for (size_t i = 0; i < words.size(); ++i) {
    lingeng::writers::ThesaurusHead h;
    h.word = words[i];
    lingeng::writers::ThesaurusMeaning m;
    m.partOfSpeech = 5;
    m.definition = "a word of the list, with a definition long enough to fill the blocks";
    // The next three words serve as synonyms, wrapping round at the end: the last word of the list
    // gets words 0, 1 and 2.
    for (size_t k = 1; k <= 3; ++k) m.lists[0].push_back(words[(i + k) % words.size()]);
    h.meanings.push_back(m);
    heads.push_back(h);
  }
  std::string error;
  ASSERT_TRUE(lingeng::writers::WriteThesaurusFile(folder + "BIG91.THS", 1, heads, &error)) << error;
  // Pairs with the OpenLanguage above, which had to last until the file was written.
  CloseLanguage(1);
  for (size_t i = 0; i < words.size(); i += 12) g_words.push_back(words[i]);   // a sample from every block
}

}  // namespace

// Takes the whole file's answers as the standard, then tries many cuts. Each must either be
// refused with a known code and leave nothing open, or answer exactly the same text.
TEST(TruncatedFiles, OpenFailsOrAnswersAsTheWholeFile) {
  const std::string folder = fixture::MakeDataFolder("cut", true);
  InitLinguisticEngine();
  WriteBigThesaurus(folder);
  for (const LexicalFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::vector<char> bytes = ReadAll(folder + f.name);
    ASSERT_GT(bytes.size(), 2048u);
    ASSERT_EQ(f.open(f.name, folder.c_str()), 0);
    const std::string whole = f.answers();
    ASSERT_EQ(f.close(), 0);
    // Chosen cuts: half the file, all but the last byte, and two stubs of 1 and 17 bytes.
    std::vector<size_t> cuts = {bytes.size() / 2, bytes.size() - 1, 1, 17};
    // The step grows with the file so that the number of cuts stays below 70. For 10000 bytes it
    // is 61 * (10000 / 4096 + 1) = 183, which gives 55 cuts.
    for (size_t size = 64; size < bytes.size(); size += 61 * (bytes.size() / 4096 + 1)) cuts.push_back(size);
    for (size_t size : cuts) {
      SCOPED_TRACE(size);
      WritePrefix(folder + f.cutName, bytes, size);
      const int rc = f.open(f.cutName, folder.c_str());
      if (rc != 0) {
        EXPECT_TRUE(rc == -1 || rc == ENGERR_FORMAT || rc == ENGERR_HEADER || rc == ENGERR_READ) << rc;
        // Nothing stays open: the whole file opens next.
        ASSERT_EQ(f.open(f.name, folder.c_str()), 0);
        EXPECT_EQ(f.close(), 0);
        continue;
      }
      // Reached only when the cut file opened, which is allowed where just padding was lost but
      // never at half size.
      EXPECT_NE(size, bytes.size() / 2) << "a file cut in half opened";
      // Compared inside EXPECT_TRUE so that a mismatch prints the message and not two very long
      // texts.
      EXPECT_TRUE(f.answers() == whole) << "opened, but answers differ from the whole file";
      EXPECT_EQ(f.close(), 0);
    }
    // Cut in half: the open fails with the file's own facility.
    WritePrefix(folder + f.cutName, bytes, bytes.size() / 2);
    EXPECT_NE(f.open(f.cutName, folder.c_str()), 0);
    // The facility belongs to the newest error, so it has to be read straight after the failed
    // open, before another call clears it.
    EXPECT_EQ(GetEngineErrorFacility(0), f.facility);
  }
  std::filesystem::remove_all(folder);
}
