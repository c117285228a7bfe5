// Shared internals of the linguistic engine: the global state, the language
// environment, dictionaries, the block cache and the helpers every engine
// file uses. Nothing outside linguistics/engine includes this except the
// data writers and the engine's own tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "linguistics/engine/LinguisticEngine.h"

namespace lingeng {

// ---- limits -----------------------------------------------------------------
enum {
  MAX_PATH_CHARS = 256,
  MAX_VERIFY_CHARS = 32,     // words of this length or more are refused by VerifySpelling
  MAX_NORMAL_CHARS = 64,     // the normaliser's largest output buffer
  MAX_LOOKUP_CHARS = 64,     // lexicon look-ups
  MAX_CODED_CHARS = 160,     // a coded word: bucket, pair codes, raw exact form
  MAX_PAIRS = 140,           // phonetic pairs of one word (two bytes each)
  BLOCK_SIZE = 1024,
  BLOCK_SKIP_BYTES = 7,
  DEFAULT_CACHE_BLOCKS = 100,
  STACK_SLOTS = 32,
  SESSION_LIST_BYTES = 4096,
  CLX_MAX_LETTERS = 15,
  RAW_CODE = 4,              // pair code of the backspace: raw exact-form bytes follow
  CATEGORY_ESCAPE = 255,
  NO_RULE = 127,
  TRIE_CHAR_OFFSET = 88,
  MARK_NONE = 11,
  REPEAT_LETTER = 9,
  DROPPED_LETTER = 11,
  MAX_CATEGORIES = 16,
};

// Dictionary kinds and stack flags.
enum { KIND_LIST = 1, KIND_LISTFILE = 2, KIND_BLOCKFILE = 4, KIND_ENVDICT = 8 };
enum { FLAG_SUGGEST = 1, FLAG_VERIFY = 2, FLAG_VETO = 8 };

// ---- memory and files -----------------------------------------------------------
void* EngineAlloc(size_t size, bool bufferKind = false);
void EngineFree(void* block);
FILE* EngineOpenFile(const char* path, int mode);
int EngineCloseFile(FILE* file);
long EngineReadFile(void* buffer, long count, FILE* file, bool blockKind = false);
long EngineWriteFile(const void* buffer, long count, FILE* file);
int EngineSeekFile(long offset, FILE* file);
long EngineFileSize(FILE* file);
int ReadExact(void* buffer, long count, FILE* file, bool blockKind = false);
int ReadCountedBlock(uint8_t** pointer, long count, FILE* file);
void SetLastSystemError(int code);
int EngineResult();   // the public result: 0, or the newest code of the ring

inline unsigned Le16(const uint8_t* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }

// Splits a pool of zero-terminated strings into its first count strings,
// calling take(start, length) for each; false when the pool ends before them.
template <class Take>
bool SplitStringPool(const uint8_t* pool, long size, long count, Take take) {
  long pos = 0;
  for (long i = 0; i < count; ++i) {
    long start = pos;
    while (pos < size && pool[pos]) ++pos;
    if (pos >= size) return false;
    take(pool + start, size_t(pos - start));
    ++pos;
  }
  return true;
}

// The four bytes that open a phonetic environment or environment file:
// format version, language and two identifying letters. Answers the error
// code for the first that is wrong (version, letters, language), or 0.
inline int FileHeadError(const uint8_t* head, int version, const char letters[2], int language) {
  if (head[0] != version) return ENGERR_FORMAT;
  if (head[2] != uint8_t(letters[0]) || head[3] != uint8_t(letters[1])) return ENGERR_HEADER;
  if (head[1] != language) return ENGERR_LANGUAGE;
  return 0;
}

// ---- character set ------------------------------------------------------------
extern const uint8_t g_engineToAnsi[128];
extern uint8_t g_ansiToEngine[128];
extern uint8_t g_stripAccent[256];
extern uint8_t g_charClass[256];
extern uint8_t g_lowerCase[256];
extern uint8_t g_upperCase[256];
extern uint8_t* g_inputTable;
void BuildCharacterTables();
enum { CC_OTHER = 0x01, CC_PUNCT = 0x02, CC_LOWER = 0x04, CC_UPPER = 0x08, CC_SPECIAL = 0x10,
       CC_DIGIT = 0x20, CC_HEX = 0x40 };
inline bool IsEngineLetter(uint8_t c) { return (g_charClass[c] & (CC_LOWER | CC_UPPER)) != 0; }
inline bool IsEngineUpper(uint8_t c) { return (g_charClass[c] & CC_UPPER) != 0; }

// ---- language environment ------------------------------------------------------
struct LanguageEnvironment {
  int language = 0;
  int loadCount = 0;
  int classCount = 0, alphabetSize = 0, bucketBase = 0, bucketDivisor = 0, unknownPair = 0;
  int ruleTableSize = 0, ruleOffset = 0;
  std::vector<std::string> soundClasses;     // sorted
  std::vector<uint8_t> pairTable;            // 2 bytes per code: letter, mark
  std::vector<uint8_t> letterFlags;          // 256
  std::vector<uint8_t> longWeights, shortWeights;  // 256 each
  std::vector<uint16_t> trieBase, trieCheck;
  std::vector<uint8_t> trieResult;
  std::vector<std::string> replacements;
  int pairCode[256][32];                     // (letter, mark) to code; mark index 0..31, -1 none
};
extern LanguageEnvironment g_env;            // copy of the current language's record
extern int g_currentLanguage;
bool IsLanguageLetter(uint8_t c);
int LoadPhoneticEnvironment(const char* path, int language);   // 1 ok, 0 fail
void BuildPairCodeIndex(LanguageEnvironment& env);

// ---- rules of the current language ---------------------------------------------
typedef int (*ApostropheRule)(const char* word, int inputClass);  // result flags or 0
struct LanguageRules {
  ApostropheRule apostropheRule = nullptr;
};
extern LanguageRules g_rules;
void InstallLanguageRules(int language);

// ---- in-memory word lists and word-list files ------------------------------------
struct EngineDictionary {
  int kind = 0;
  int language = 0;
  int id = 0;
  // kind 1
  uint8_t* data = nullptr;
  int capacity = 0;
  int used = 0;
  // kind 2
  unsigned reserved = 0;
  int lengthSlots = 0, groupCount = 0, packedSize = 0, alphabetSize = 0, categorySize = 0;
  const uint8_t* alphabet = nullptr;
  const uint8_t* packed = nullptr;
  const uint8_t* groupOffsets = nullptr;
  const uint8_t* lengthIndex = nullptr;
  const uint8_t* categories = nullptr;
};

struct StackEntry {
  void* dictionary = nullptr;
  int kind = 0;
  int flags = 0;
  int language = 0;
  int id = 0;
};
extern StackEntry g_stack[STACK_SLOTS];
extern int g_stackCount;
int PushDictionary(void* dictionary, int kind, int flags, int id);
void RemoveDictionary(void* dictionary);

EngineDictionary* PushWordList(int id, int flags, int capacity);
void FreeWordList(EngineDictionary* list);
int AddWordToList(const char* word, int category, EngineDictionary* list);
int FindWordInList(const char* word, EngineDictionary* list);

EngineDictionary* OpenWordListFile(const char* path, int language);
EngineDictionary* PushWordListFile(int id, int flags, const char* path, int language);
void FreeWordListFile(EngineDictionary* list);
int FindInWordListFile(const char* word, EngineDictionary* list);
typedef int (*WordVisitor)(const char* word, int category, void* context);
int EnumerateWordListGroup(EngineDictionary* list, int group, int length, WordVisitor visitor,
                           void* context);
int WordListGroupRange(EngineDictionary* list, int length, int* first, int* last);

int LoadEnvironmentFile(const char* path, int language);
void FreeEnvironmentFile(int language);

// ---- block files and the block cache ---------------------------------------------
struct BlockFile {
  FILE* file = nullptr;
  int language = 0, format = 0, flags = 0, sectionBias = 0;
  int prefixCount = 0, pairCount = 0, blockCount = 0, poolSize = 0;
  uint8_t* dropTable = nullptr;
  uint8_t* pairs = nullptr;
  uint8_t* pool = nullptr;
  std::vector<const uint8_t*> prefixes;   // into pool
  std::vector<const uint8_t*> keys;       // into pool
  long firstBlock = 0;                    // block number of data block 0
  long fileBlocks = 0;                    // blocks present in the file
};
enum { BLOCKFILE_THESAURUS = 0x40, BLOCKFILE_NO_BUCKETS = 0x02 };

BlockFile* OpenBlockFile(const char* path, long blockOffset);
void CloseBlockFile(BlockFile* bf);
BlockFile* PushBlockFile(int id, int flags, const char* path);
uint8_t* GetCachedBlock(long blockNumber, FILE* file, int flags);
int CreateBlockCache(int nodes);
void DestroyBlockCache();
void DropCachedBlocks(FILE* file);
bool BlockCacheExists();

// A decoded word of a block file: its codes (bucket, pair codes, raw bytes) and categories.
struct CodedWord {
  uint8_t codes[MAX_CODED_CHARS + 2];
  int length = 0;
  uint8_t categories[MAX_CATEGORIES];
  int categoryCount = 0;
};
int CompareCodes(const uint8_t* a, int na, const uint8_t* b, int nb);

// Walks the words of a block file in order (look-ups, suggestions, thesaurus ids).
struct BlockCursor {
  BlockFile* bf = nullptr;
  int block = -1;            // data block index
  const uint8_t* data = nullptr;
  int pos = 0;               // offset in the block of the next start code
  int index = 0;             // number of the current word inside its block
  CodedWord word;
  bool valid = false;
};
int BlockCursorStart(BlockCursor* cursor, BlockFile* bf, int block, int priority);
int BlockCursorNext(BlockCursor* cursor, int priority);   // 1 next word, 0 end of block, -1 damaged
int FindBlockForKey(BlockFile* bf, const uint8_t* codes, int n);
int LookUpCodedWord(BlockFile* bf, const uint8_t* codes, int n, CodedWord* result, int* wordId);
int LookUpLexiconWord(BlockFile* bf, const char* normalized, CodedWord* result);
int SeekLexiconWord(BlockCursor* cursor, BlockFile* bf, const uint8_t* prefix, int n);
int NextLexiconWord(BlockCursor* cursor);
int CursorAtWordId(BlockCursor* cursor, BlockFile* bf, long wordId, int priority);

// ---- phonetic coding ------------------------------------------------------------
struct Pairs {
  uint8_t p[MAX_PAIRS][2];
  int n = 0;
  std::string exact;   // class 16 exact form (after a backspace), empty otherwise
  bool hasExact = false;
};
int PhoneticPairs(const char* normalized, Pairs* out);
std::string SoundClassSequence(const Pairs& pairs);
int BucketOf(const Pairs& pairs);
int EncodeWordKey(const char* normalized, bool noBucket, uint8_t* out, int capacity);
int EncodePairs(const Pairs& pairs, int bucket, bool noBucket, uint8_t* out, int capacity);
int PairsFromCodes(const uint8_t* codes, int n, bool noBucket, Pairs* out);
std::string LettersFromPairs(const Pairs& pairs);
// Skeleton codes besides letters: marks 16 and 25 as they are, and per
// change of sound class among 17 to 24 one code for the pair (previous
// class, class): SKELETON_CLASS_CODES + (previous - 17) * 8 + (class - 17),
// the first class counting as its own previous one.
enum { SKELETON_CLASS_CODES = 32, SKELETON_CAPACITY = 2 * MAX_PAIRS };
int SkeletonClassCode(int previousClass, int soundClass);
int SoundSkeleton(const Pairs& pairs, uint8_t* out, int capacity, int* marks, int* changes);
unsigned RunningMatchScore(const uint8_t* x, int nx, const uint8_t* y, int ny);
unsigned WeightedMatchScore(const uint8_t* x, int nx, const uint8_t* y, int ny, const uint8_t* weights);
int CommonSubsequenceLength(const char* x, const char* y);

// ---- words, sessions, verification -------------------------------------------------
// The checks every public call on a caller's word makes, in this order: the
// language of the open session or file (0: none open) can be made current
// (else ENGERR_NOT_OPEN), the word and the result pointer are given and the
// length is not negative (ENGERR_ARGUMENT), and the word is shorter than
// MAX_VERIFY_CHARS (ENGERR_TOO_LONG). The failing check's code is raised;
// each call answers a too-long word in its own way. When all pass, text
// holds the word (up to length bytes or its end) in the engine's character set.
enum WordCallCheck { WORD_CALL_OK, WORD_CALL_REFUSED, WORD_CALL_TOO_LONG };
WordCallCheck BeginWordCall(int language, const char* word, const void* result, int length,
                            char (&text)[MAX_VERIFY_CHARS + 1]);
enum { CASE_LOWER = 1, CASE_CAPITAL = 2, CASE_UPPER = 3, CASE_STOP = 4, CASE_DOTTED = 8, CASE_EXACT = 16 };
int NormalizeWord(const char* word, char* output, int maximum);
int RestoreWordCase(const char* normalized, int caseClass, char* output, int capacity);
int VerifyWord(const char* word, int* acceptedId);            // engine charset; result flags or 0
int WalkDictionaryStack(const char* normalized, int inputClass, int mask, int* matchedId, bool* anyMatch);
extern int g_sessionLanguage;

// ---- suggestions ----------------------------------------------------------------
int RunSuggestions(const char* word, char*** list, BlockFile* onlySource,
                   bool (*keep)(const char* normalized, int category));
// The steps of a run, open to the tests: a cleared table for an input of n
// letters (thresholds and weight table chosen), candidates inserted, the
// near misses from rank 2 on rescored, and the final ranking and output.
void ResetSuggestionTable(int n);
// The near-miss score of a candidate against the input (both normalised, in
// the engine's character set), or 0 when it is no near miss.
unsigned NearMissScore(const char* input, int n, const char* cand, int m);
void InsertSuggestion(const char* word, unsigned score, int category);
void RescoreFromRankTwo();
struct RankedSuggestion {
  unsigned score;
  int category;
  std::string word;
};
std::vector<RankedSuggestion> SuggestionTableByRank();
unsigned SuggestionEntryThreshold();
// Steps 6 and 7 over the table for the normalised input; returns the number
// of words in the result list.
int FinishSuggestions(const char* normalized, int inputClass, bool firstCapital,
                      bool (*keep)(const char* normalized, int category));
char** SuggestionResult();

// ---- definitions ------------------------------------------------------------------
std::string DefinitionKeyOf(const std::string& head);   // engine charset

// ---- English thesaurus rules ------------------------------------------------------
struct SuffixEntry {
  const char* suffix;
  int rule;
  unsigned mask;
  int code;
};
extern const SuffixEntry kEnglishSuffixes[23];
int SuffixEntryOfCode(int code);   // index of the entry for an inflection code, or -1
struct BaseWord {
  std::string word;
  int entry;   // index into kEnglishSuffixes
};
bool IsThesaurusHeadWord(const std::string& word);
// Irregular forms: (related form, inflection code) of a word; false when not listed.
bool FindIrregularForms(const std::string& word, std::vector<std::pair<std::string, int>>* forms);
// The irregular form of a base for a code, if the list has one.
bool FindIrregularFormOf(const std::string& base, int code, std::string* form);
unsigned MeaningPartsOfSpeech(const std::string& word);   // bit k: a meaning with code k
int AnalyseEnglishWord(const std::string& word, std::vector<BaseWord>* bases);
int InflectEnglishWord(std::string* word, int entry);
std::string FormatEnglishLabel(int meaning, int pos, int inflection, const std::string& base,
                               const std::string& word, const std::string& definition);

}  // namespace lingeng
