// Lexicon files and word lists: decoding, look-up, header checks, lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/tests/Fixture.h"

using namespace lingeng;

namespace {
// Keeps English open for the length of a test, and closes it even when an ASSERT leaves the test
// early. The constructor uses EXPECT because ASSERT cannot return from a constructor, so a failed
// open is reported but the test goes on.
struct OpenEnglish {
  std::string folder;
  explicit OpenEnglish(const std::string& name) : folder(fixture::MakeDataFolder(name)) {
    InitLinguisticEngine();
    EXPECT_EQ(OpenLanguage(1, folder.c_str()), 1);
  }
  ~OpenEnglish() { CloseLanguage(1); }
};

// Builds the expected lexicon content from the fixture words. It needs the language open, since it
// normalizes and codes them. Words are compared as unsigned bytes, a shorter code before a longer
// one that starts with it.
std::vector<std::vector<uint8_t>> SortedCodesOfFixture() {
  std::map<std::string, int> seen;
  std::vector<std::vector<uint8_t>> codes;
  for (const std::string& w : fixture::Words()) {
    char normalized[2 * MAX_NORMAL_CHARS + 2];
    if (NormalizeWord(fixture::Engine(w).c_str(), normalized, MAX_VERIFY_CHARS) <= 0) continue;
    // Words that normalize to the same text count once: the counter is 0 for the first and
    // non-zero for the rest.
    if (seen[normalized]++) continue;
    std::vector<uint8_t> c;
    EXPECT_TRUE(writers::CodeWord(normalized, false, &c));
    codes.push_back(c);
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Writes a changed copy and leaves the source file whole, so each case starts from good data.
// Bytes are replaced, not inserted, so offset plus their number must stay within the file.
void Patch(const std::string& path, long offset, std::vector<uint8_t> bytes, const std::string& copy) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t i = 0; i < bytes.size(); ++i) data[size_t(offset) + i] = char(bytes[i]);
  std::ofstream out(copy, std::ios::binary);
  out.write(data.data(), std::streamsize(data.size()));
}
}  // namespace

TEST(Lexicon, DecodingGivesBackTheSortedCodedInput) {
  OpenEnglish english("decode");
  BlockFile* bf = OpenBlockFile((english.folder + "USA19.LEX").c_str(), 0);
  ASSERT_NE(bf, nullptr);
  ASSERT_GT(bf->blockCount, 1);   // the fixture spans several blocks and sections
  std::vector<std::vector<uint8_t>> decoded;
  BlockCursor c;
  // A successful start already places the cursor on the first word, hence the do loop that stores
  // before it advances.
  ASSERT_EQ(BlockCursorStart(&c, bf, 0, 2), 1);
  do decoded.emplace_back(c.word.codes, c.word.codes + c.word.length);
  while (NextLexiconWord(&c) == 1);
  // Compares order as well as content, so a lost, repeated or misplaced word fails here.
  EXPECT_EQ(decoded, SortedCodesOfFixture());
  // Every word is found again, by block key, by section skip or by decoding.
  for (const auto& codes : decoded) {
    CodedWord found;
    EXPECT_EQ(LookUpCodedWord(bf, codes.data(), int(codes.size()), &found, nullptr), 1);
  }
  CloseBlockFile(bf);
}

TEST(Lexicon, DamagedHeadersFailWithTheirCodes) {
  OpenEnglish english("headers");
  std::string lex = english.folder + "USA19.LEX";
  // The fields are stored low byte first: ff 7f is 32767 and f0 00 is 240.
  struct Case {
    long offset;
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {258, {0x01, 0x06}, ENGERR_FORMAT},     // format word 0x601
      {256, {2, 0}, ENGERR_LANGUAGE},         // German lexicon while English is current
      {268, {0xff, 0x7f}, ENGERR_FORMAT},     // more block keys than the pool holds
      {270, {0xff, 0xff}, ENGERR_READ},       // pool larger than the file
      {266, {0xf0, 0x00}, ENGERR_FORMAT},     // code pairs beyond the escape code
  };
  for (const Case& c : cases) {
    std::string copy = english.folder + "damaged.LEX";
    Patch(lex, c.offset, c.bytes, copy);
    // Without this, a code left by the previous case could pass for the result of this one.
    ClearEngineError();
    EXPECT_EQ(OpenBlockFile(copy.c_str(), 0), nullptr);
    EXPECT_EQ(GetEngineError(0), c.code) << c.offset;
    EXPECT_EQ(GetEngineErrorFacility(0), 'J');
  }
  // A file too short to hold its header, and one whose blocks were cut off.
  for (long size : {200L, 2000L}) {
    // 200 bytes end before the fields patched above, which start at 256; 2000 bytes keep those but
    // lose later blocks. Both must give the same code.
    std::string copy = english.folder + "short.LEX";
    // The second size finds the shortened copy of the first, so it must be overwritten with the
    // full file before being cut again.
    std::filesystem::copy_file(lex, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(copy, std::uintmax_t(size));
    ClearEngineError();
    EXPECT_EQ(OpenBlockFile(copy.c_str(), 0), nullptr);
    EXPECT_EQ(GetEngineError(0), ENGERR_HEADER) << size;
  }
}

TEST(Lexicon, CacheEvictsTheLeastRecentlyUsedBlock) {
  OpenEnglish english("cache");
  FILE* f = std::fopen((english.folder + "USA19.LEX").c_str(), "rb");
  // Read straight from the file before the cache is used, as the reference for what an unmarked
  // block 0 begins with.
  uint8_t fresh;
  ASSERT_EQ(std::fread(&fresh, 1, 1, f), 1u);
  uint8_t* first = GetCachedBlock(0, f, 0x22);
  ASSERT_NE(first, nullptr);
  first[0] = uint8_t(fresh ^ 0x55);   // mark the cached copy so a fresh read is visible
  for (long b = 1; b <= 99; ++b) ASSERT_NE(GetCachedBlock(b, f, 0x02), nullptr);
  // This access also makes block 0 the most recently used, so blocks 1 to 99 are now all older
  // than it.
  EXPECT_EQ(GetCachedBlock(0, f, 0x22)[0], uint8_t(fresh ^ 0x55));   // 100 blocks: still cached
  // A hundred new blocks: the first 99 push out blocks 1 to 99, and the last one, 200, pushes out
  // block 0. One block fewer would leave the marked copy in place.
  for (long b = 101; b <= 200; ++b) ASSERT_NE(GetCachedBlock(b, f, 0x02), nullptr);
  EXPECT_EQ(GetCachedBlock(0, f, 0x22)[0], fresh);   // evicted and read again
  // Done before fclose, because the blocks are dropped by FILE pointer and a later fopen may
  // return the same address.
  DropCachedBlocks(f);
  std::fclose(f);
}

TEST(WordLists, AddingAnExistingWordOnlyChangesItsCategory) {
  OpenEnglish english("lists");
  EngineDictionary* list = PushWordList(2, FLAG_VERIFY, 64);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(AddWordToList("pear", 1, list), 0);
  EXPECT_EQ(AddWordToList("apple", 0, list), 0);
  // Adding pear again must leave this fill level as it is: the category changes from 1 to 2 in the
  // existing record.
  int used = list->used;
  EXPECT_EQ(AddWordToList("pear", 2, list), 0);
  EXPECT_EQ(list->used, used);
  EXPECT_EQ(FindWordInList("pear", list), 2);
  EXPECT_EQ(FindWordInList("apple", list), 0);   // stored as 128, read back as 0
  // Absence is -1 here because 0 is a valid category.
  EXPECT_EQ(FindWordInList("plum", list), -1);
  // Full: the word plus two bytes must fit.
  EXPECT_EQ(AddWordToList(std::string(60, 'z').c_str(), 1, list), -1);
  // Counted that way, pear and apple take 6 + 7 = 13 of the 64, leaving at most 51 for a word that
  // needs 60 + 2 = 62.
  EXPECT_EQ(GetEngineError(0), ENGERR_FULL);
  FreeWordList(list);
}

TEST(WordLists, WordListFileFindsEveryStoredWord) {
  OpenEnglish english("clx");
  EngineDictionary* clx = OpenWordListFile((english.folder + "eng32.clx").c_str(), 1);
  ASSERT_NE(clx, nullptr);
  int found = 0, total = 0;
  // The callback is a plain function pointer, so its lambda cannot capture; the counter and the
  // list reach it through this pair, which has to outlive the loops.
  std::pair<int*, EngineDictionary*> context(&total, clx);
  for (int length = 1; length <= CLX_MAX_LETTERS; ++length) {
    int first, last;
    WordListGroupRange(clx, length, &first, &last);
    for (int g = first; g < last; ++g)
      EnumerateWordListGroup(clx, g, length, [](const char* w, int cat, void* ctx) {
        auto* counts = static_cast<std::pair<int*, EngineDictionary*>*>(ctx);
        ++*counts->first;
        EXPECT_EQ(FindInWordListFile(w, counts->second), cat) << w;
        return 0;
      }, &context);
  }
  found = total;
  // Guards against an enumeration that visits nothing, in which case the checks inside the
  // callback would never run.
  EXPECT_GT(found, 40);
  EXPECT_EQ(FindInWordListFile("zzzz", clx), 0);
  // An unknown word and one that is too long both return 0; only the error code tells them apart,
  // so it is cleared first.
  ClearEngineError();
  EXPECT_EQ(FindInWordListFile("abcdefghijklmnop", clx), 0);
  EXPECT_EQ(GetEngineError(0), ENGERR_TOO_LONG);
  FreeWordListFile(clx);
}
