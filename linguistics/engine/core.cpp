// Engine core: the error ring, the engine's character set and its tables,
// the path builder, the language table, reference-counted languages with
// their phonetic environment files, and the memory and file operations the
// other engine files use. Letter classes and case pairs of Windows-1252 come
// from the kernel's tables; only the base letters under accented letters
// are kept here.
#include <cstdlib>
#include <cstring>

#include "linguistics/engine/EngineInternal.h"
#include "platform/win32/kernel/chars.h"

namespace lingeng {

// ---- error ring ----------------------------------------------------------------
namespace {
// The ring holds the last 32 reports. A comma in place of a code means no error, both in unused
// places and after ClearEngineError.
signed char g_ringCodes[32];
signed char g_ringFacilities[32];
int g_ringIndex = 31;
// The cause noted by the memory and file functions below. It reaches the ring only when a caller
// raises code -1.
int g_lastSystemError = ENGERR_ALLOC;
bool g_ringReady = false;

void ResetRing() {
  for (int i = 0; i < 32; ++i) {
    g_ringCodes[i] = ',';
    g_ringFacilities[i] = ',';
  }
  g_ringIndex = 31;
  g_ringReady = true;
}
}  // namespace

void SetLastSystemError(int code) { g_lastSystemError = code; }

// ---- character set ----------------------------------------------------------------
// Windows code of every engine byte 128..255; the first 24 are the accented
// letters in the order of the old PC code page.
const uint8_t g_engineToAnsi[128] = {
    0xc7, 0xfc, 0xe9, 0xe2, 0xe4, 0xe0, 0xe5, 0xe7, 0xea, 0xeb, 0xe8, 0xef, 0xee, 0xec, 0xc4, 0xc5,
    0xc9, 0xe6, 0xc6, 0xf4, 0xf6, 0xf2, 0xfb, 0xf9, 0x86, 0xd6, 0xdc, 0x87, 0x88, 0x89, 0x8a, 0x8b,
    0xe1, 0xed, 0xf3, 0xfa, 0xf1, 0xd1, 0xaa, 0xba, 0xbf, 0x8c, 0x8d, 0x8e, 0x8f, 0xa1, 0xab, 0xbb,
    0xc0, 0xc8, 0xcc, 0xd2, 0xd9, 0xc1, 0xcd, 0xd3, 0xda, 0xcb, 0xcf, 0xc2, 0xca, 0xce, 0xd4, 0xdb,
    0x82, 0x85, 0xe3, 0xc3, 0xad, 0x84, 0xf5, 0xd5, 0xff, 0x80, 0x83, 0x81, 0x90, 0x91, 0x92, 0x93,
    0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0x9b, 0x9c, 0x9d, 0x9e, 0x9f, 0xa0, 0xa2, 0xa3, 0xa4,
    0xa5, 0xdf, 0xa6, 0xa7, 0xa8, 0xa9, 0xac, 0xae, 0xaf, 0xd8, 0xb1, 0xb2, 0xb3, 0xf8, 0xb4, 0xb5,
    0xb6, 0xb8, 0xb9, 0xbc, 0xbd, 0xbe, 0xd0, 0xd7, 0xb0, 0xdd, 0xb7, 0xde, 0xf0, 0xf7, 0xfd, 0xfe};
// The reverse of g_engineToAnsi, indexed by the Windows byte less 128. The four tables after it
// are indexed by the engine byte.
uint8_t g_ansiToEngine[128];
uint8_t g_stripAccent[256];
uint8_t g_charClass[256];
uint8_t g_lowerCase[256];
uint8_t g_upperCase[256];
// Allocated by InitLinguisticEngine and released by ExitLinguisticEngine; null outside that span.
uint8_t* g_inputTable = nullptr;

namespace {
// The plain letter under each Windows-1252 letter from 0xC0 on, by code
// ('*': a letter with none, '-': not a letter), and under the few letters
// among 0x80..0x9F. Words are matched through these whatever their accents.
const char kBaseLettersFromC0[] = "AAAAAA*CEEEEIIII*NOOOOO-OUUUUY**aaaaaa*ceeeeiiii*nooooo-ouuuuy*y";
static_assert(sizeof kBaseLettersFromC0 == 64 + 1, "one base letter per byte 0xC0..0xFF");
struct BaseLetter {
  uint8_t code;
  char base;
};
const BaseLetter kBaseLetters80To9F[] = {{0x8a, 'S'}, {0x8c, 'O'}, {0x8e, 'Z'}, {0x9a, 's'},
                                         {0x9c, 'o'}, {0x9e, 'z'}, {0x9f, 'Y'}};

// The base letter of a Windows byte: the byte itself below 128, '*' for a
// letter without one, 0 for a byte above 127 that is no letter here.
char BaseLetterOf(uint8_t ansi) {
  if (ansi < 128) return char(ansi);
  if (ansi >= 0xc0) return kBaseLettersFromC0[ansi - 0xc0] == '-' ? 0 : kBaseLettersFromC0[ansi - 0xc0];
  for (const BaseLetter& l : kBaseLetters80To9F)
    if (l.code == ansi) return l.base;
  return 0;
}

// Valid only once BuildCharacterTables has filled g_ansiToEngine.
uint8_t AnsiToEngineByte(uint8_t c) { return c < 128 ? c : g_ansiToEngine[c - 128]; }
}  // namespace

void BuildCharacterTables() {
  // The reverse table has to be complete before the main loop, which converts its results back
  // through it. Engine byte 129 is Windows 0xfc, the u with diaeresis: its upper case 0xdc becomes
  // engine byte 154, and its accent strips to a plain u.
  for (int i = 0; i < 128; ++i) g_ansiToEngine[g_engineToAnsi[i] - 128] = uint8_t(128 + i);
  for (int e = 0; e < 256; ++e) {
    uint8_t a = e < 128 ? uint8_t(e) : g_engineToAnsi[e - 128];
    char base = BaseLetterOf(a);
    // The kernel also counts the f with hook, the ordinal indicators and the
    // micro sign as lower-case letters; they have no base letter above and
    // stay outside the engine's alphabet.
    bool letter = base != 0 && (Win1252IsUpper(a) || Win1252IsLower(a));
    uint8_t cls = 0;
    if (letter) cls = Win1252IsUpper(a) ? CC_UPPER : CC_LOWER;
    if (letter && base == '*') cls |= CC_SPECIAL;
    if (Win1252IsDigit(a)) cls = CC_DIGIT;
    // The letters a to f carry CC_HEX besides their case class. Decimal digits get CC_DIGIT alone,
    // so a test for a hexadecimal digit needs both classes.
    if ((a >= 'a' && a <= 'f') || (a >= 'A' && a <= 'F')) cls |= CC_HEX;
    // Apostrophes (straight and typographic), the hyphen, the soft hyphen and
    // the full stop count as word-internal punctuation.
    if (a == '\'' || a == 0x92 || a == '-' || a == 0xad || a == '.') cls = CC_PUNCT;
    g_charClass[e] = cls;
    g_lowerCase[e] = letter ? AnsiToEngineByte(Win1252ToLower(a)) : uint8_t(e);
    g_upperCase[e] = letter ? AnsiToEngineByte(Win1252ToUpper(a)) : uint8_t(e);
    // Letters without a base letter, such as the sharp s, stay as they are when accents are
    // stripped.
    bool plainBase = letter && base != '*';
    g_stripAccent[e] = plainBase ? AnsiToEngineByte(uint8_t(base)) : uint8_t(e);
  }
}

// ---- memory and files -------------------------------------------------------------
void* EngineAlloc(size_t size, bool bufferKind) {
  // The memory is zeroed. Size 0 still asks for one byte, so null always means failure and an
  // empty table can be read like any other.
  void* block = std::calloc(size ? size : 1, 1);
  // The failure is only noted here; the caller raises it with code -1 and its own facility letter.
  if (!block) SetLastSystemError(bufferKind ? ENGERR_ALLOC_BLOCK : ENGERR_ALLOC);
  return block;
}
void EngineFree(void* block) { std::free(block); }

// Mode 0 reads, mode 1 updates an existing file, and mode 2 creates a file or empties an existing
// one.
FILE* EngineOpenFile(const char* path, int mode) {
  static const char* const kModes[] = {"rb", "r+b", "w+b"};
  if (!path || mode < 0 || mode > 2) {
    SetLastSystemError(ENGERR_OPEN);
    return nullptr;
  }
  FILE* file = std::fopen(path, kModes[mode]);
  if (!file) SetLastSystemError(ENGERR_OPEN);
  return file;
}
int EngineCloseFile(FILE* file) {
  // A null file counts as closed and gives 0.
  if (file && std::fclose(file) != 0) {
    SetLastSystemError(ENGERR_CLOSE);
    return -1;
  }
  return 0;
}
long EngineReadFile(void* buffer, long count, FILE* file, bool blockKind) {
  // A count of 0 succeeds without touching the file, so ReadExact accepts empty tables.
  if (count <= 0) return 0;
  long got = long(std::fread(buffer, 1, size_t(count), file));
  if (got < count) SetLastSystemError(blockKind ? ENGERR_READ_BLOCK : ENGERR_READ);
  return got;
}
long EngineWriteFile(const void* buffer, long count, FILE* file) {
  long put = long(std::fwrite(buffer, 1, size_t(count), file));
  if (put < count) SetLastSystemError(ENGERR_WRITE);
  return put;
}
int EngineSeekFile(long offset, FILE* file) {
  if (offset < 0 || std::fseek(file, offset, SEEK_SET) != 0) {
    SetLastSystemError(ENGERR_SEEK);
    return -1;
  }
  return 0;
}
// Measures by seeking to the end and then returns to the old position, so a caller can go on
// reading where it was.
long EngineFileSize(FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
    SetLastSystemError(ENGERR_SIZE);
    return -1;
  }
  long size = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0 || size < 0) {
    SetLastSystemError(ENGERR_SIZE);
    return -1;
  }
  return size;
}
int ReadExact(void* buffer, long count, FILE* file, bool blockKind) {
  return EngineReadFile(buffer, count, file, blockKind) == count ? 0 : -1;
}
// The caller owns the block and releases it with EngineFree. On failure the pointer is null, so
// cleanup code may free it without a check.
int ReadCountedBlock(uint8_t** pointer, long count, FILE* file) {
  *pointer = nullptr;
  uint8_t* block = static_cast<uint8_t*>(EngineAlloc(size_t(count)));
  if (!block) return -1;
  if (ReadExact(block, count, file) != 0) {
    EngineFree(block);
    return -1;
  }
  *pointer = block;
  return 0;
}

// ---- languages ------------------------------------------------------------------------
namespace {
const char* const kLanguageCodes[ENGINE_LANGUAGE_COUNT + 1] = {
    "", "eng", "grm", "frn", "spn", "itl", "brt", "swd", "dan", "nrw",
    "dut", "prt", "brz", "cfr", "sgr", "nyn", "fin", "ctl"};
// References count the opens of each language, while g_openLanguages counts the languages with at
// least one. The first language opened brings up the block cache, and the last one closed takes it
// down.
int g_languageRefs[ENGINE_LANGUAGE_COUNT + 1];
int g_openLanguages = 0;
LanguageEnvironment* g_loaded[ENGINE_LANGUAGE_COUNT + 1];
}  // namespace

// A copy of the current language's record, not a pointer into g_loaded. Closing another language
// leaves it untouched.
LanguageEnvironment g_env;
int g_currentLanguage = 0;

bool IsLanguageLetter(uint8_t c) {
  // Until a language is current, letterFlags is empty and the engine's general letter test
  // decides.
  return g_env.letterFlags.size() == 256 ? (g_env.letterFlags[c] & 1) != 0 : IsEngineLetter(c);
}

// Reverses the pair table, so that a letter and a mark lead straight to their code; -1 means the
// pair has no code.
void BuildPairCodeIndex(LanguageEnvironment& env) {
  for (auto& row : env.pairCode)
    for (int& v : row) v = -1;
  int count = int(env.pairTable.size() / 2);
  // Counting down lets the lowest code win when a pair occurs twice: with the same pair at 40 and
  // 52, the entry ends as 40. Code 0 is left out, and so is an empty pair.
  for (int code = count - 1; code >= 1; --code) {
    uint8_t letter = env.pairTable[2 * code], mark = env.pairTable[2 * code + 1];
    // A mark of 32 or more has no place in the index and is skipped.
    if (mark < 32 && !(letter == 0 && mark == 0)) env.pairCode[letter][mark] = code;
  }
}

namespace {
void UnloadRecord(int language) {
  LanguageEnvironment* env = g_loaded[language];
  if (!env) return;
  // The record may have been loaded more than once; it goes only with the last load.
  if (--env->loadCount > 0) return;
  delete env;
  g_loaded[language] = nullptr;
  // Unloading the current language also clears the working copy, so no language is current until
  // MakeCurrentInternal succeeds again.
  if (g_currentLanguage == language) {
    g_currentLanguage = 0;
    g_env = LanguageEnvironment();
  }
}
}  // namespace

// Returns 1 on success and 0 on failure, with the cause in the error ring. The new record enters
// g_loaded only after its last check, so a damaged file leaves nothing half loaded.
int LoadPhoneticEnvironment(const char* path, int language) {
  FILE* file = EngineOpenFile(path, 0);
  if (!file) {
    RaiseEngineError(-1, 'F');
    return 0;
  }
  uint8_t head[4];
  if (EngineSeekFile(0, file) != 0 || ReadExact(head, 4, file) != 0) {
    EngineCloseFile(file);
    RaiseEngineError(-1, 'F');
    return 0;
  }
  if (int error = FileHeadError(head, 1, "PH", language)) {
    EngineCloseFile(file);
    RaiseEngineError(error, 'F');
    return 0;
  }
  // The file is opened and its head checked even when the language is already loaded; after that
  // only the load count rises.
  if (g_loaded[language]) {
    g_loaded[language]->loadCount++;
    EngineCloseFile(file);
    return 1;
  }
  uint8_t words[32];
  if (ReadExact(words, 32, file) != 0) {
    EngineCloseFile(file);
    RaiseEngineError(-1, 'F');
    return 0;
  }
  unsigned w[16];
  // The sixteen little-endian words are seven settings followed by the sizes of nine tables.
  for (int i = 0; i < 16; ++i) w[i] = Le16(words + 2 * i);
  auto* env = new LanguageEnvironment();
  env->language = language;
  env->classCount = int(w[0]);
  env->alphabetSize = int(w[1]);
  env->bucketBase = int(w[2]);
  env->bucketDivisor = int(w[3]);
  env->unknownPair = int(w[4]);
  env->ruleTableSize = int(w[5]);
  env->ruleOffset = int(w[6]);
  // sizes[i] belongs to tables[i], and the tables follow in the file in the same order.
  const unsigned* sizes = w + 7;
  // Every table size is checked against what the engine will index.
  bool sane = env->alphabetSize > RAW_CODE + 1 && env->alphabetSize <= 200 &&
              sizes[1] == unsigned(2 * env->alphabetSize) && sizes[2] == 256 && sizes[3] == 256 &&
              sizes[4] == 256 && sizes[5] == unsigned(2 * env->ruleTableSize) &&
              sizes[6] == unsigned(2 * env->ruleTableSize) && sizes[7] == unsigned(env->ruleTableSize) &&
              env->ruleTableSize >= 1 && env->bucketDivisor >= 1 && env->bucketBase > RAW_CODE &&
              env->bucketBase + env->bucketDivisor <= env->alphabetSize && env->classCount >= 1 &&
              env->classCount <= env->bucketDivisor * env->bucketDivisor && env->unknownPair > RAW_CODE &&
              env->unknownPair < env->alphabetSize;
  std::vector<uint8_t> tables[9];
  // When a size check has failed, no table is read and control falls through to the common format
  // error below.
  for (int i = 0; sane && i < 9; ++i) {
    tables[i].resize(sizes[i]);
    if (sizes[i] && ReadExact(tables[i].data(), long(sizes[i]), file) != 0) {
      delete env;
      EngineCloseFile(file);
      RaiseEngineError(-1, 'F');
      return 0;
    }
  }
  // The file is no longer needed, so the later failures only have to delete the record.
  EngineCloseFile(file);
  if (sane)
    sane = SplitStringPool(tables[0].data(), long(tables[0].size()), env->classCount,
                           [env](const uint8_t* s, size_t n) {
                             env->soundClasses.emplace_back(reinterpret_cast<const char*>(s), n);
                           });
  if (sane) {
    env->pairTable = tables[1];
    env->letterFlags = tables[2];
    env->longWeights = tables[3];
    env->shortWeights = tables[4];
    // Base and check values take two bytes each, low byte first, which is why their table sizes
    // were checked as twice ruleTableSize.
    for (int i = 0; i < env->ruleTableSize; ++i) {
      env->trieBase.push_back(uint16_t(Le16(&tables[5][2 * i])));
      env->trieCheck.push_back(uint16_t(Le16(&tables[6][2 * i])));
    }
    env->trieResult = tables[7];
    long pos = 0, size = long(tables[8].size());
    // Replacements are separated by zero bytes. Empty ones are kept so that the numbering holds:
    // ab, zero, zero, c gives three entries, the second one empty. A last string without its zero
    // is accepted.
    while (pos < size) {
      long start = pos;
      while (pos < size && tables[8][pos]) ++pos;
      env->replacements.emplace_back(reinterpret_cast<const char*>(&tables[8][start]), size_t(pos - start));
      ++pos;
    }
    // The sound classes must come in ascending order; equal neighbours pass.
    for (size_t i = 1; sane && i < env->soundClasses.size(); ++i)
      if (env->soundClasses[i - 1] > env->soundClasses[i]) sane = false;
  }
  if (!sane) {
    delete env;
    RaiseEngineError(ENGERR_FORMAT, 'F');
    return 0;
  }
  BuildPairCodeIndex(*env);
  env->loadCount = 1;
  g_loaded[language] = env;
  return 1;
}

}  // namespace lingeng

using namespace lingeng;

// ---- public: ring -----------------------------------------------------------------
void ClearEngineError() {
  // Clearing adds a comma entry instead of erasing, so earlier errors can still be read with a
  // larger olderBy. If the newest entry is already a comma, nothing is added.
  if (!g_ringReady) ResetRing();
  if (g_ringCodes[g_ringIndex] != ',') RaiseEngineError(',', ',');
}
void RaiseEngineError(int code, char facility) {
  if (!g_ringReady) ResetRing();
  // Code -1 stands for the cause noted last by SetLastSystemError, so it has to be raised before
  // another memory or file call fails and replaces that cause.
  if (code == -1) code = g_lastSystemError;
  // The ring fills downwards, which puts older entries at higher places. After a step from 0 to
  // 31, the previous error is at (31 + 1) % 32 = 0.
  g_ringIndex = g_ringIndex == 0 ? 31 : g_ringIndex - 1;
  g_ringCodes[g_ringIndex] = static_cast<signed char>(code);
  g_ringFacilities[g_ringIndex] = facility;
}
int GetEngineError(int olderBy) {
  if (!g_ringReady) ResetRing();
  // Only the low five bits of olderBy count, so 33 reads the same entry as 1.
  return g_ringCodes[(g_ringIndex + (olderBy & 31)) % 32];
}
char GetEngineErrorFacility(int olderBy) {
  if (!g_ringReady) ResetRing();
  return g_ringFacilities[(g_ringIndex + (olderBy & 31)) % 32];
}

namespace lingeng {
// Turns the comma marker into 0, so callers can treat the result as an ordinary error code.
int EngineResult() { return GetEngineError(0) == ',' ? 0 : GetEngineError(0); }
}  // namespace lingeng

int InitLinguisticEngine() {
  ResetRing();
  ClearEngineError();
  // Has to come before the input table, which takes its upper half from g_ansiToEngine.
  BuildCharacterTables();
  // A repeated call keeps the buffer and fills it again.
  if (!g_inputTable) {
    g_inputTable = static_cast<uint8_t*>(EngineAlloc(256));
    if (!g_inputTable) {
      RaiseEngineError(-1, 'O');
      return EngineResult();
    }
  }
  for (int c = 0; c < 256; ++c) {
    uint8_t v = uint8_t(c);
    // Tab, line feed and carriage return become spaces and the other control characters 127; zero
    // stays zero and still ends a string.
    if (c >= 1 && c < 32) v = (c == '\t' || c == '\n' || c == '\r') ? ' ' : 127;
    if (c >= 128) v = g_ansiToEngine[c - 128];
    g_inputTable[c] = v;
  }
  return EngineResult();
}

int ExitLinguisticEngine() {
  // Loaded languages and the block cache are not touched here; they go with CloseLanguage.
  EngineFree(g_inputTable);
  g_inputTable = nullptr;
  return 0;
}

// ---- public: characters and paths -----------------------------------------------------
void MapToEngineCharset(char* destination, const char* source, int count) {
  if (!destination) return;
  int i = 0;
  // Reads and writes the same position in step, so source and destination may be the same buffer,
  // as in BeginWordCall. A null source gives an empty string.
  for (; source && i < count && source[i]; ++i) {
    uint8_t c = uint8_t(source[i]);
    destination[i] = char(c < 128 ? c : g_ansiToEngine[c - 128]);
  }
  // The terminator comes after up to count characters, so the destination needs count + 1 bytes.
  destination[i] = 0;
}

// Works in place, since each engine byte becomes exactly one Windows byte.
void MapToAnsiCharset(char* text) {
  for (; text && *text; ++text) {
    uint8_t c = uint8_t(*text);
    if (c >= 128) *text = char(g_engineToAnsi[c - 128]);
  }
}

namespace lingeng {
WordCallCheck BeginWordCall(int language, const char* word, const void* result, int length,
                            char (&text)[MAX_VERIFY_CHARS + 1]) {
  if (!language || !MakeLanguageCurrent(language)) {
    // When MakeLanguageCurrent has failed, its own error is now the second newest in the ring, and
    // this one covers it.
    RaiseEngineError(ENGERR_NOT_OPEN, 'O');
    return WORD_CALL_REFUSED;
  }
  if (!word || !result || length < 0) {
    RaiseEngineError(ENGERR_ARGUMENT, 'O');
    return WORD_CALL_REFUSED;
  }
  // Checked before the copy, so the word and its terminator fit into text.
  if (length >= MAX_VERIFY_CHARS) {
    RaiseEngineError(ENGERR_TOO_LONG, 'O');
    return WORD_CALL_TOO_LONG;
  }
  // The word may end at length or at an earlier zero, so it need not be terminated.
  int n = 0;
  while (n < length && word[n]) ++n;
  std::memcpy(text, word, size_t(n));
  text[n] = 0;
  MapToEngineCharset(text, text, n);
  return WORD_CALL_OK;
}
}  // namespace lingeng

int BuildEnginePath(char* destination, const char* part1, const char* part2, const char* part3,
                    const char* part4) {
  if (!destination) return 0;
  destination[0] = 0;
  size_t length = 0;
  for (const char* part : {part1, part2, part3, part4}) {
    // Null parts are left out. No separator is inserted, so the folder has to bring its own at the
    // end.
    if (!part) continue;
    size_t n = std::strlen(part);
    // Leaves room for the terminator; the destination must hold MAX_PATH_CHARS. A path that is too
    // long is emptied, not cut short.
    if (length + n >= MAX_PATH_CHARS) {
      destination[0] = 0;
      RaiseEngineError(ENGERR_TOO_LONG, 'O');
      return 0;
    }
    std::memcpy(destination + length, part, n);
    length += n;
    destination[length] = 0;
  }
  return 1;
}

const char* GetLanguageCode(int language) {
  // An unknown number gives an empty string, never null, so the result can go straight into a
  // path.
  if (language < 0 || language > ENGINE_LANGUAGE_COUNT) return "";
  return kLanguageCodes[language];
}

// ---- public: languages -----------------------------------------------------------------
namespace lingeng {
int OpenLanguageInternal(int language, const char* folder) {
  if (language < 1 || language > ENGINE_LANGUAGE_COUNT) {
    RaiseEngineError(ENGERR_RANGE, 'O');
    return 0;
  }
  // Only the first open loads anything; later ones just add a reference, and their folder is
  // ignored. Each failure below takes back the counts raised so far.
  if (g_languageRefs[language]++ == 0) {
    char path[MAX_PATH_CHARS];
    if (!BuildEnginePath(path, folder, GetLanguageCode(language), "phon.env", nullptr)) {
      g_languageRefs[language] = 0;
      return 0;
    }
    // Remembers whether this call made the cache, so that a failed load does not destroy one that
    // was there before.
    bool createdCache = false;
    if (++g_openLanguages == 1 && !BlockCacheExists()) {
      if (!CreateBlockCache(DEFAULT_CACHE_BLOCKS)) {
        --g_openLanguages;
        g_languageRefs[language] = 0;
        return 0;
      }
      createdCache = true;
    }
    if (!LoadPhoneticEnvironment(path, language)) {
      --g_openLanguages;
      g_languageRefs[language] = 0;
      if (createdCache) DestroyBlockCache();
      return 0;
    }
  }
  // The language is fully open at this point, so a failure is undone by an ordinary close.
  // Languages above 4 end here, since they cannot become current.
  if (!MakeLanguageCurrent(language)) {
    CloseLanguage(language);
    return 0;
  }
  return 1;
}

int CloseLanguageInternal(int language) {
  if (language <= 0 || language > ENGINE_LANGUAGE_COUNT) return 0;
  if (g_languageRefs[language] <= 0) {
    g_languageRefs[language] = 0;
    RaiseEngineError(ENGERR_NOT_OPEN, 'O');
    return 0;
  }
  // The last reference unloads the record, and the last open language also destroys the cache,
  // which writes its dirty blocks through their files.
  if (--g_languageRefs[language] == 0) {
    UnloadRecord(language);
    if (--g_openLanguages <= 0) {
      g_openLanguages = 0;
      DestroyBlockCache();
    }
  }
  return 1;
}

int MakeCurrentInternal(int language) {
  if (language <= 0 || language > ENGINE_LANGUAGE_COUNT || g_languageRefs[language] <= 0) {
    RaiseEngineError(ENGERR_NOT_OPEN, 'O');
    return 0;
  }
  // Returns early because nothing has to be copied; repeated calls, as from BeginWordCall, stay
  // cheap.
  if (g_currentLanguage == language) return 1;
  // Only the languages with word rules can become current; the others fail
  // with "argument out of range" so the caller sees why.
  if (language > 4) {
    RaiseEngineError(ENGERR_RANGE, 'O');
    return 0;
  }
  if (!BlockCacheExists() && !CreateBlockCache(DEFAULT_CACHE_BLOCKS)) return 0;
  if (!g_loaded[language]) {
    RaiseEngineError(ENGERR_NOT_OPEN, 'F');
    return 0;
  }
  // The record is copied whole, so a change made in g_env does not reach g_loaded and is lost when
  // another language becomes current.
  g_env = *g_loaded[language];
  g_currentLanguage = language;
  // Runs last, when g_env and g_currentLanguage already describe the new language.
  InstallLanguageRules(language);
  return 1;
}
}  // namespace lingeng

// The public forms answer 1 for success like the internal ones (callers
// inside the engine test them); the error, if any, is in the ring.
int OpenLanguage(int language, const char* folder) { return OpenLanguageInternal(language, folder); }
// Each successful open needs one close. If this removes the current language, another one has to
// be made current before further word calls.
int CloseLanguage(int language) { return CloseLanguageInternal(language); }
int MakeLanguageCurrent(int language) { return MakeCurrentInternal(language); }
