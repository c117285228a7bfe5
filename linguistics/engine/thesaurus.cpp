// The thesaurus file: a block file whose word blocks hold the head words,
// followed by its own part (ThesaurusFormat.h): the compact list of
// irregular forms, the header, the meaning-group tables, the code of the
// short definitions and the meaning records, read bit by bit through the
// block cache. Look-ups collect the word's own meanings and, for inflected
// or derived forms, those of its base words, whose synonyms are inflected
// like the looked-up word. Every count, code length, position and word id
// read from the file is bounded before use.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/ThesaurusFormat.h"

namespace lingeng {

namespace {
// Everything held for the one open file. Bit positions count from the start of the part, not of
// the file, and Bits turns them into blocks.
struct Thesaurus {
  BlockFile* bf = nullptr;
  int language = 0;
  long partBlock = 0;     // block number where the part starts
  long partBits = 0;      // bits available in the part
  // Header words by use: [0] low byte the limit of meanings, [1] high byte flags, [2] and [3]
  // sizes of starts and boundaries, [6], [8] and [9] numbers of symbols, phrases and code lengths,
  // [11] words shown per meaning, [12] bits of a word id, [13] bits of a record header.
  unsigned h[16] = {0};
  // starts holds only the low 16 bits of each group's start; boundaries names the groups at which
  // another 65536 is added, see GroupStart.
  std::vector<unsigned> starts, boundaries;
  // Entry L - 1 is the first 16-bit value too large for a code of L bits.
  std::vector<unsigned> symbolLimits;   // left-justified
  std::vector<uint8_t> symbols;
  std::vector<std::string> phrases;
  long meaningData = 0;   // bit position of the meaning data
  int maxMeanings = 50;
  // irregular forms: form -> (related, code); and (base, code) -> form
  std::map<std::string, std::vector<std::pair<std::string, int>>> irregular;
  std::map<std::pair<std::string, int>, std::string> formOf;
};

// Set early in OpenThesaurusFile, because Bits reads through it even while the header is still
// being checked.
Thesaurus* g_ths = nullptr;

// Where a collected meaning came from. The entry indexes kEnglishSuffixes and selects both the
// label and the inflection of the synonyms; -1 means neither applies.
struct Source {
  std::string base;   // empty: the word itself
  int entry = -1;
};
// Only the record's position is kept; GetNextThesaurusMeaning decodes it again when its turn
// comes. source indexes Enumeration::sources.
struct Collected {
  long position;
  int source;
};
// The state between a look-up and the calls that fetch its meanings. State 0 means no look-up has
// been made, and fetching is then refused.
struct Enumeration {
  int state = 0;   // 1 start, 4 collecting, 7 collecting from base words, 2 complete
  std::string word;
  int caseClass = 0;
  long wordId = -1;
  std::vector<Source> sources;
  std::vector<Collected> meanings;
  size_t next = 0;
};
Enumeration g_enum;
// g_outWords owns the texts and g_outLists holds pointers into them, so an answer lasts only until
// the next meaning is built.
std::vector<std::string> g_outWords;
std::vector<char*> g_outLists[5];
std::string g_outHead;
// Sixteen suggestions and the closing null.
char* g_suggestions[17];

// ---- bits ---------------------------------------------------------------------------
struct Bits {
  long pos;
  bool ok = true;
  // Reads n bits, highest first. Position 8195 lies in the part's second block, byte 0, and is
  // shifted down by 7 - 3 = 4. A failure is sticky: ok stays false and further reads give 0, so
  // callers may read several values and check once.
  unsigned Read(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) {
      if (!ok || pos < 0 || pos >= g_ths->partBits) {
        ok = false;
        return 0;
      }
      uint8_t* block = GetCachedBlock(g_ths->partBlock + pos / 8192, g_ths->bf->file, 0x23);
      if (!block) {
        ok = false;
        return 0;
      }
      v = (v << 1) | ((block[(pos / 8) % 1024] >> (7 - pos % 8)) & 1);
      ++pos;
    }
    return v;
  }
  // The low byte comes first: 0x34, 0x12 gives 0x1234. The first read stands in its own statement
  // because the order of evaluation within one expression is not fixed.
  unsigned Read16() {
    unsigned lo = Read(8);
    return lo | (Read(8) << 8);
  }
  // Adds four-bit values until one is below 15: 15, 15, 3 gives 33, and a plain 15 is written 15,
  // 0. A failed read yields 0 and ends the sum early, so the value counts only while ok holds.
  long NibbleSum() {
    long v = 0;
    for (int guard = 0; guard < 64 && ok; ++guard) {
      unsigned n = Read(4);
      v += n;
      if (n < 15) return v;
    }
    ok = false;
    return 0;
  }
  // Moves up to the next byte boundary: 17 becomes 24, while 16 stays.
  void Align() { pos = (pos + 7) / 8 * 8; }
};

// Reads the irregular forms into both maps. After eight words come the letter table, the group
// offsets and the packed groups; within a group each form is stored as its difference from the one
// before. Leaves the reader just behind the packed data.
bool ReadCompactList(Thesaurus* t, Bits& b) {
  unsigned w[8];
  for (unsigned& v : w) v = b.Read16();
  if (!b.ok) return false;
  std::vector<uint8_t> letters(w[1]);
  for (uint8_t& c : letters) c = uint8_t(b.Read(8));
  std::vector<unsigned> offsets(w[4]);
  for (unsigned& o : offsets) o = b.Read16();
  long packedStart = b.pos;
  long packedBits = long(w[6]) * 8;
  if (!b.ok) return false;
  for (size_t g = 0; g < offsets.size(); ++g) {
    long end = g + 1 < offsets.size() ? long(offsets[g + 1]) * 8 : packedBits;
    // Offsets must not descend or pass the packed data; the last group ends where the data ends.
    if (long(offsets[g]) * 8 > end || end > packedBits) return false;
    Bits r{packedStart + long(offsets[g]) * 8};
    std::string previous;
    // Letters are stored as indexes into the letter table. Returns -1 for an index outside it, a
    // zero letter or a failed read.
    auto letter = [&]() -> int {
      long i = r.NibbleSum();
      return r.ok && i < long(letters.size()) && letters[size_t(i)] ? letters[size_t(i)] : -1;
    };
    // Asks for at least eight bits more, so that leftover bits at the end of a group are not taken
    // for another form.
    for (int guard = 0; guard < 4096 && r.pos + 8 <= packedStart + end; ++guard) {
      long keep = r.NibbleSum(), add = r.NibbleSum();
      // keep letters come from the previous form and add new ones follow: after "feet", keep 2 and
      // add "ll" gives "fell". Two zeros end the group.
      if (!r.ok || keep > long(previous.size()) || add > 64 || keep + add == 0) break;
      std::string form = previous.substr(0, size_t(keep));
      for (long k = 0; k < add; ++k) {
        int c = letter();
        if (c < 0) return false;
        form.push_back(char(c));
      }
      long related = r.NibbleSum();
      if (!r.ok || related > 16) return false;
      for (long k = 0; k < related; ++k) {
        int code = int(r.Read(8));
        long length = r.NibbleSum();
        if (!r.ok || length > 64) return false;
        std::string base;
        for (long c = 0; c < length; ++c) {
          int ch = letter();
          if (ch < 0) return false;
          base.push_back(char(ch));
        }
        // A form may belong to several bases, and all are kept. In the other direction emplace
        // keeps the first form stored for a base and code.
        t->irregular[form].push_back({base, code});
        t->formOf.emplace(std::make_pair(base, code), form);
      }
      previous = form;
    }
  }
  // Set from the stored size, not from where decoding stopped, since groups may end early.
  b.pos = packedStart + packedBits;
  return b.ok;
}

// Decodes one short definition.
bool ReadDefinition(Bits& b, std::string* text) {
  // Counts symbols, not characters: one symbol may stand for a whole phrase, or for nothing.
  unsigned count = b.Read(8);
  const Thesaurus& t = *g_ths;
  for (unsigned i = 0; i < count && b.ok; ++i) {
    unsigned v = 0, previousLimit = 0, index = 0;
    int symbol = -1;
    // Takes one bit at a time until the code falls below the limit for its length; index counts
    // the symbols with shorter codes. With limits 0x8000 and 0xC000, bits 1, 0 fail at length 1
    // (index becomes 1), then 0x8000 is below 0xC000, giving symbol 1.
    for (size_t L = 1; L <= t.symbolLimits.size(); ++L) {
      v = (v << 1) | b.Read(1);
      unsigned justified = v << (16 - L);
      if (justified < t.symbolLimits[L - 1]) {
        if (justified < previousLimit) return false;
        symbol = int(index + ((justified - previousLimit) >> (16 - L)));
        break;
      }
      index += (t.symbolLimits[L - 1] - previousLimit) >> (16 - L);
      previousLimit = t.symbolLimits[L - 1];
    }
    if (symbol < 0 || size_t(symbol) >= t.symbols.size()) return false;
    uint8_t c = t.symbols[size_t(symbol)];
    if (c == 0) continue;
    // Values from 129 up name phrases, 129 being phrase 0, and are set between spaces. A number
    // beyond the phrase table adds nothing.
    if (c > 128) {
      size_t p = size_t(c - 129);
      if (p < t.phrases.size()) *text += " " + t.phrases[p] + " ";
    } else {
      text->push_back(char(c));
    }
  }
  return b.ok;
}

struct Record {
  int pos = 0;
  std::string definition;
  std::vector<long> lists[5];
};

// Decodes one record and leaves the reader at the next, which is how MeaningsOf steps over
// records. All the counts come first, then the definition if the file has any, then the word ids
// of the lists in turn.
bool ReadRecord(Bits& b, Record* r) {
  const Thesaurus& t = *g_ths;
  unsigned header = b.Read(int(t.h[13]));
  r->pos = int(header & 15);
  // The low four bits are the part of speech, the next four tell which of lists 1 to 4 have a
  // count. Header 0x85 means part 5 and a count for list 4 only; list 0 always has one.
  unsigned present = (header >> 4) & 15;
  long counts[5] = {0, 0, 0, 0, 0};
  counts[0] = b.NibbleSum();
  for (int k = 1; k <= 4; ++k)
    if (present & (1u << (k - 1))) counts[k] = b.NibbleSum();
  long total = counts[0] + counts[1] + counts[2] + counts[3] + counts[4];
  if (!b.ok || total > 4096) return false;
  if ((t.h[1] >> 8) & 0x02)
    if (!ReadDefinition(b, &r->definition)) return false;
  for (int k = 0; k < 5; ++k)
    for (long i = 0; i < counts[k]; ++i) r->lists[k].push_back(long(b.Read(int(t.h[12]))));
  return b.ok;
}

// Restores a full start from its low 16 bits by counting the boundaries not above g. With
// boundaries 3 and 7, group 2 adds nothing and group 7 adds 2 * 65536. Returns -1 outside the
// table.
long GroupStart(long g) {
  const Thesaurus& t = *g_ths;
  if (g < 0 || size_t(g) >= t.starts.size()) return -1;
  long carry = long(std::upper_bound(t.boundaries.begin(), t.boundaries.end(), unsigned(g)) - t.boundaries.begin());
  return long(t.starts[size_t(g)]) + 65536L * carry;
}

// Bit positions of a word id's meanings.
std::vector<long> MeaningsOf(long id) {
  std::vector<long> out;
  const Thesaurus& t = *g_ths;
  if (id < 0) return out;
  // Only the low h[12] bits of the id matter. With 16 bits, id 515 is word 3 of group 2.
  long local = id % (1L << t.h[12]);
  long g = local / 256;
  // The end is the next group's start, so the table needs one entry more than there are groups; an
  // empty group has no meanings.
  long start = GroupStart(g), end = GroupStart(g + 1);
  if (start < 0 || end <= start) return out;
  Bits b{t.meaningData + start};
  int own = int(local % 256);
  int before = 0;
  bool mine = false;
  // Each group opens with 256 bits, one per word, set where the word has meanings. before counts
  // the set bits ahead of ours.
  for (int i = 0; i < 256; ++i) {
    unsigned bit = b.Read(1);
    if (i < own && bit) ++before;
    if (i == own) mine = bit != 0;
  }
  if (!b.ok || !mine) return out;
  // Words have no positions of their own within a group, so every record of the earlier words has
  // to be decoded to get past it.
  for (int i = 0; i < before && b.ok; ++i) {
    long n = b.NibbleSum();
    for (long k = 0; k < n && b.ok; ++k) {
      Record r;
      if (!ReadRecord(b, &r)) return out;
    }
  }
  long n = b.NibbleSum();
  for (long k = 0; k < n && b.ok && int(out.size()) < t.maxMeanings; ++k) {
    out.push_back(b.pos);
    Record r;
    if (!ReadRecord(b, &r)) break;
  }
  return out;
}

// Finds a normalised word among the head words (its id only when asked for).
bool FindHeadWord(const std::string& normalized, CodedWord* found, int* id) {
  uint8_t codes[MAX_CODED_CHARS + 2];
  // The key must be coded the way this file's word blocks are, which the no-buckets flag decides.
  // A word that cannot be coded counts as not found.
  int n = EncodeWordKey(normalized.c_str(), (g_ths->bf->flags & BLOCKFILE_NO_BUCKETS) != 0, codes, MAX_CODED_CHARS);
  return n > 0 && LookUpCodedWord(g_ths->bf, codes, n, found, id) == 1;
}

// Returns -1 for an unknown word, which MeaningsOf turns into an empty list, so the two can be
// chained without a check.
long WordIdOf(const std::string& normalized) {
  CodedWord found;
  int id = -1;
  return FindHeadWord(normalized, &found, &id) ? id : -1;
}

// The reverse of WordIdOf, for the ids in a record's lists. Only the word's first category is
// returned, to decide its capitals.
bool WordOfId(long id, std::string* normalized, int* category) {
  BlockCursor c;
  if (CursorAtWordId(&c, g_ths->bf, id, 3) != 1) return false;
  Pairs pairs;
  if (PairsFromCodes(c.word.codes, c.word.length, false, &pairs) < 0) return false;
  *normalized = LettersFromPairs(pairs);
  *category = c.word.categories[0];
  return true;
}

// Gives -1 for an unreadable record. The field can hold up to 15, so callers still check that it
// is below 14 before using it as a bit number.
int PartOfRecordAt(long position) {
  Bits b{position};
  Record r;
  return ReadRecord(b, &r) ? r.pos : -1;
}

// Also undoes a half-finished open, which is why the block file and the language are each checked.
// The dictionary leaves the stack before its file is closed, and the enumeration is reset because
// its positions mean nothing in another file.
void CloseThesaurus() {
  if (!g_ths) return;
  if (g_ths->bf) {
    RemoveDictionary(g_ths->bf);
    CloseBlockFile(g_ths->bf);
  }
  int language = g_ths->language;
  delete g_ths;
  g_ths = nullptr;
  g_enum = Enumeration();
  if (language) CloseLanguage(language);
}
}  // namespace

// Being among the head words is not enough: one of the word's categories must be 1 or 2.
bool IsThesaurusHeadWord(const std::string& word) {
  CodedWord found;
  if (!g_ths || !FindHeadWord(word, &found, nullptr)) return false;
  for (int k = 0; k < found.categoryCount; ++k)
    if (found.categories[k] == 1 || found.categories[k] == 2) return true;
  return false;
}

bool FindIrregularForms(const std::string& word, std::vector<std::pair<std::string, int>>* forms) {
  if (!g_ths) return false;
  auto it = g_ths->irregular.find(word);
  if (it == g_ths->irregular.end()) return false;
  *forms = it->second;
  return true;
}

bool FindIrregularFormOf(const std::string& base, int code, std::string* form) {
  if (!g_ths) return false;
  auto it = g_ths->formOf.find({base, code});
  // Codes 3, 5 and 25 fall back on the form stored under code 1 when they have none of their own.
  if (it == g_ths->formOf.end() && (code == 3 || code == 5 || code == 25)) it = g_ths->formOf.find({base, 1});
  if (it == g_ths->formOf.end()) return false;
  *form = it->second;
  return true;
}

// One bit per part of speech among the word's own meanings: parts 1 and 5 give 0x22. An unknown
// word gives 0.
unsigned MeaningPartsOfSpeech(const std::string& word) {
  unsigned mask = 0;
  for (long position : MeaningsOf(WordIdOf(word))) {
    int pos = PartOfRecordAt(position);
    if (pos >= 0 && pos < 14) mask |= 1u << pos;
  }
  return mask;
}

}  // namespace lingeng

using namespace lingeng;

int OpenThesaurusFile(int language, const char* fileName, const char* folder) {
  ClearEngineError();
  if (g_ths) {
    RaiseEngineError(ENGERR_FULL, 'O');
    return EngineResult();
  }
  if (language < 1 || language > 4) {
    RaiseEngineError(ENGERR_RANGE, 'O');
    return EngineResult();
  }
  if (!fileName || !OpenLanguage(language, folder)) return EngineResult() ? EngineResult() : ENGERR_NOT_OPEN;
  g_ths = new Thesaurus();
  g_ths->language = language;
  char path[MAX_PATH_CHARS];
  // Closes everything, then raises the error. A code of 0 keeps what the failing call reported,
  // and ENGERR_FORMAT stands in if nothing was recorded. The references into g_ths are dead
  // afterwards, so callers must return at once.
  auto fail = [&](int code, char facility) {
    CloseThesaurus();
    if (code) RaiseEngineError(code, facility);
    return EngineResult() ? EngineResult() : ENGERR_FORMAT;
  };
  if (!BuildEnginePath(path, folder, fileName, nullptr, nullptr)) return fail(0, 'O');
  g_ths->bf = PushBlockFile(29, FLAG_SUGGEST, path);
  if (!g_ths->bf) return fail(0, 'O');
  // Takes the thesaurus out of ordinary use on the dictionary stack; SuggestThesaurusWords turns
  // its suggest flag on for the length of one call.
  for (int i = 0; i < g_stackCount; ++i)
    if (g_stack[i].dictionary == g_ths->bf) g_stack[i].flags = 0;
  Thesaurus& t = *g_ths;
  if (!(t.bf->flags & BLOCKFILE_THESAURUS)) return fail(ENGERR_HEADER, 'N');
  t.partBlock = t.bf->firstBlock + t.bf->blockCount;
  // A file of 10300 bytes counts as 10 whole blocks; with the part starting at block 8, that
  // leaves 2 * 8192 bits. partBits has to be set before the first read, which checks against it.
  long fileSize = EngineFileSize(t.bf->file);
  if (fileSize < 0) return fail(ENGERR_READ, 'N');
  // Only whole blocks: the block cache reads nothing less.
  t.partBits = (fileSize / 1024 - t.partBlock) * 8192;
  if (t.partBits <= 0) return fail(ENGERR_HEADER, 'N');
  Bits b{0};
  if (!ReadCompactList(&t, b)) return fail(ENGERR_FORMAT, 'N');
  unsigned length = b.Read16();
  if (!b.ok) return fail(ENGERR_READ, 'N');
  if (length <= 33) return fail(ENGERR_FORMAT, 'N');
  for (unsigned& v : t.h) v = b.Read16();
  // The length covers its own two bytes and the 32 of the words just read, 34 in all; anything
  // more is skipped.
  b.pos += long(length - 34) * 8;
  // These widths are used unchecked later: a record header needs at least 8 bits for the part of
  // speech and the list flags, and an id of at most 24 bits fits a long.
  if (!b.ok || !((t.h[0] >> 8) & 3) || t.h[12] < 9 || t.h[12] > 24 || t.h[13] < 8 || t.h[13] > 16 ||
      t.h[11] == 0 || (t.h[1] >> 8) & 0x04)
    return fail(ENGERR_FORMAT, 'N');
  t.maxMeanings = (t.h[0] & 0xff) ? int(t.h[0] & 0xff) : 50;
  t.starts.resize(t.h[2]);
  for (unsigned& v : t.starts) v = b.Read16();
  t.boundaries.resize(t.h[3]);
  for (unsigned& v : t.boundaries) v = b.Read16();
  // Two tables that are not used here, read only to move past them.
  for (unsigned i = 0; i < t.h[4] + t.h[5]; ++i) b.Read16();
  if ((t.h[1] >> 8) & 0x02) {
    if (t.h[9] < 1 || t.h[9] > unsigned(ths::kMaxSymbolBits)) return fail(ENGERR_FORMAT, 'N');
    for (unsigned i = 0; i < t.h[9]; ++i) {
      unsigned limit = b.Read(8) * 256;
      // Limits are stored as their high byte. The last gets 256 more, so a stored 255 becomes
      // 65536 and even a code of all ones falls below it.
      if (i + 1 == t.h[9]) limit += 256;
      // Descending limits would make the unsigned differences in ReadDefinition wrap round.
      if (!t.symbolLimits.empty() && limit < t.symbolLimits.back()) return fail(ENGERR_FORMAT, 'N');
      t.symbolLimits.push_back(limit);
    }
    t.symbols.resize(t.h[6]);
    for (uint8_t& s : t.symbols) s = uint8_t(b.Read(8));
    for (unsigned i = 0; i < t.h[8] && b.ok; ++i) {
      std::string phrase;
      for (int guard = 0; guard < 256 && b.ok; ++guard) {
        unsigned c = b.Read(8);
        if (c == '\n' || c == 0) break;
        phrase.push_back(char(c));
      }
      t.phrases.push_back(phrase);
    }
  }
  // One check is enough for all the tables, since a failed read leaves ok false for good.
  if (!b.ok) return fail(ENGERR_READ, 'N');
  b.Align();
  t.meaningData = b.pos;
  // The group starts climb, and the last one (the end of the meaning data)
  // lies in the file: a file cut short would otherwise lose the meanings of
  // its last groups without a word.
  for (long g = 1; g < long(t.starts.size()); ++g)
    if (GroupStart(g) < GroupStart(g - 1)) return fail(ENGERR_FORMAT, 'N');
  if (!t.starts.empty() && t.meaningData + GroupStart(long(t.starts.size()) - 1) > t.partBits)
    return fail(ENGERR_FORMAT, 'N');
  return EngineResult();
}

int CloseThesaurusFile() {
  ClearEngineError();
  if (!g_ths) {
    RaiseEngineError(ENGERR_NOT_OPEN, 'O');
    return EngineResult();
  }
  CloseThesaurus();
  return EngineResult();
}

int LookUpThesaurusWord(const char* word, int length, int* found) {
  ClearEngineError();
  char text[MAX_VERIFY_CHARS + 1];
  // A refused call returns before the enumeration is reset.
  if (BeginWordCall(g_ths ? g_ths->language : 0, word, found, length, text) != WORD_CALL_OK)
    return EngineResult();
  g_enum = Enumeration();
  g_enum.state = 1;
  char normalized[2 * MAX_NORMAL_CHARS + 2];
  int cls = NormalizeWord(text, normalized, MAX_VERIFY_CHARS);
  *found = 0;
  // A word that cannot be normalised ends as a completed look-up without meanings, so fetching
  // gives a null head.
  if (cls < 0) {
    g_enum.state = 2;
    return EngineResult();
  }
  g_enum.caseClass = cls;
  g_enum.word = normalized;
  g_enum.wordId = WordIdOf(normalized);
  // Source 0 is the word itself, and meanings collected with it take no inflection.
  g_enum.sources.push_back(Source());
  g_enum.state = 4;
  for (long p : MeaningsOf(g_enum.wordId)) g_enum.meanings.push_back({p, 0});
  // Base words of an inflected or derived form, after the word's own meanings.
  g_enum.state = 7;
  std::vector<BaseWord> bases;
  if (!(cls & CASE_EXACT) && int(g_enum.meanings.size()) < g_ths->maxMeanings) AnalyseEnglishWord(normalized, &bases);
  // At most three bases are used. The suffix entry's mask picks the parts of speech it fits, so
  // "houses" read as a plural takes only the noun meanings of "house".
  for (size_t i = 0; i < bases.size() && i < 3; ++i) {
    int source = int(g_enum.sources.size());
    g_enum.sources.push_back({bases[i].word, bases[i].entry});
    unsigned mask = kEnglishSuffixes[bases[i].entry].mask;
    for (long p : MeaningsOf(WordIdOf(bases[i].word))) {
      if (int(g_enum.meanings.size()) >= g_ths->maxMeanings) break;
      int pos = PartOfRecordAt(p);
      bool seen = false;
      // Two readings of a form can lead to the same record; it is kept once, under the first.
      for (const Collected& c : g_enum.meanings) seen = seen || c.position == p;
      if (!seen && pos >= 0 && pos < 14 && (mask & (1u << pos))) g_enum.meanings.push_back({p, source});
    }
  }
  g_enum.state = 2;
  *found = g_enum.meanings.empty() ? 0 : 1;
  return EngineResult();
}

int GetNextThesaurusMeaning(char** head, char** lists[5]) {
  ClearEngineError();
  if (!g_ths || g_enum.state == 0) {
    RaiseEngineError(ENGERR_NOT_OPEN, 'O');
    return EngineResult();
  }
  if (!head || !lists) {
    RaiseEngineError(ENGERR_ARGUMENT, 'O');
    return EngineResult();
  }
  *head = nullptr;
  for (int k = 0; k < 5; ++k) lists[k] = nullptr;
  if (g_enum.next >= g_enum.meanings.size()) return EngineResult();
  // Advanced before the record is read, so after a bad record the next call goes on with the
  // following one.
  size_t index = g_enum.next++;
  const Collected& m = g_enum.meanings[index];
  const Source& source = g_enum.sources[size_t(m.source)];
  Bits b{m.position};
  Record r;
  if (!ReadRecord(b, &r)) {
    RaiseEngineError(ENGERR_STATE, 'N');
    return EngineResult();
  }
  if (r.pos > 13) RaiseEngineError(ENGERR_STATE, 'N');
  int code = source.entry >= 0 ? kEnglishSuffixes[source.entry].code : -1;
  g_outHead = FormatEnglishLabel(int(index) + 1, r.pos, code, source.base, g_enum.word, r.definition);
  g_outWords.clear();
  g_outWords.reserve(ths::kMaxWordsPerMeaning * 5);
  std::vector<int> listOf;
  size_t bytes = g_outHead.size();
  int kept = 0;
  for (int k = 0; k < 5; ++k)
    for (long id : r.lists[k]) {
      // Leaves out the looked-up word itself and stops adding at the file's own limit or the
      // engine's, whichever is lower.
      if (id == g_enum.wordId || kept >= int(g_ths->h[11]) || kept >= ths::kMaxWordsPerMeaning * 5) continue;
      std::string w;
      int category = 1;
      if (!WordOfId(id, &w, &category)) continue;
      // A synonym that cannot take the looked-up word's inflection is dropped rather than shown in
      // its base form.
      if (source.entry >= 0 && !InflectEnglishWord(&w, source.entry)) continue;
      int cls = category;
      // Only words stored in lower case follow the looked-up word's capitals; names and the like
      // keep their own.
      if (category == CASE_LOWER && (g_enum.caseClass & 3) >= CASE_CAPITAL) cls = g_enum.caseClass & 3;
      char out[MAX_NORMAL_CHARS * 2 + 4];
      if (RestoreWordCase(w.c_str(), cls, out, sizeof out) < 0) {
        ClearEngineError();
        continue;
      }
      if (bytes + std::strlen(out) + 1 > size_t(ths::kOutputBytes)) break;   // the output buffer is full
      bytes += std::strlen(out) + 1;
      g_outWords.push_back(out);
      listOf.push_back(k);
      ++kept;
    }
  MapToAnsiCharset(g_outHead.data());
  for (int k = 0; k < 5; ++k) g_outLists[k].clear();
  // Pointers are taken only now that no more words are added, as a growing vector could move the
  // texts.
  for (size_t i = 0; i < g_outWords.size(); ++i) {
    MapToAnsiCharset(g_outWords[i].data());
    g_outLists[listOf[i]].push_back(g_outWords[i].data());
  }
  for (int k = 0; k < 5; ++k) {
    // Even an empty list gets its closing null, so after a meaning the caller can walk all five.
    g_outLists[k].push_back(nullptr);
    lists[k] = g_outLists[k].data();
  }
  *head = g_outHead.data();
  return EngineResult();
}

namespace {
// Keeps a suggestion only if it has meanings of its own; a form known just through its base word
// is dropped.
bool KeepThesaurusSuggestion(const char* normalized, int) {
  return !MeaningsOf(WordIdOf(normalized)).empty();
}
}  // namespace

int SuggestThesaurusWords(const char* word, int length, char*** list) {
  ClearEngineError();
  // Emptied before the checks, so a refused call with a valid list pointer leaves an empty list.
  g_suggestions[0] = nullptr;
  if (list) *list = g_suggestions;
  char text[MAX_VERIFY_CHARS + 1];
  if (BeginWordCall(g_ths ? g_ths->language : 0, word, list, length, text) != WORD_CALL_OK)
    return EngineResult();
  // The thesaurus becomes the only suggestion source of its language for the call.
  int saved[STACK_SLOTS];
  for (int i = 0; i < g_stackCount; ++i) {
    saved[i] = g_stack[i].flags;
    if (g_stack[i].dictionary == g_ths->bf) g_stack[i].flags = FLAG_SUGGEST;
    else if (g_stack[i].language == g_ths->language) g_stack[i].flags &= ~FLAG_SUGGEST;
  }
  char** result = nullptr;
  RunSuggestions(text, &result, nullptr, KeepThesaurusSuggestion);
  // The flags must be put back whatever came of the call, or spelling suggestions would go on
  // without their own dictionaries.
  for (int i = 0; i < g_stackCount; ++i) g_stack[i].flags = saved[i];
  int k = 0;
  // Copies the pointers, not the texts, which stay with the storage behind RunSuggestions; the
  // 17th slot is kept for the null.
  for (; result && result[k] && k < 16; ++k) {
    MapToAnsiCharset(result[k]);
    g_suggestions[k] = result[k];
  }
  g_suggestions[k] = nullptr;
  // Errors raised while searching are dropped: past the argument checks, an empty list is the only
  // sign that nothing was found.
  ClearEngineError();
  return EngineResult();
}
