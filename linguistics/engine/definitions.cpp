// The definitions file: a nibble-coded index trie from word keys to entry
// blocks, an entry stream of groups (one per sense) whose texts are word
// numbers of two canonical codes or front-coded differences, and the
// formatting of the entries into numbered, indented, wrapped lines of style
// runs. The layout details the file leaves open are in DefinitionFormat.h.
// Every offset, count, code length and position read from the file is
// bounded before use; a damaged file fails the open or ends the entry.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "linguistics/engine/DefinitionFormat.h"
#include "linguistics/engine/EngineInternal.h"

namespace lingeng {

namespace {
// SENSE_CELLS and MAX_LINES together bound what Emit stores for one lookup, and SENSE_TEXT bounds
// the text GetDefinitionSense hands out. The window sizes are in bytes, but WINDOW_REACH is in
// nibbles: 1920 nibbles are the first 960 bytes of a 1024-byte window.
enum { SENSE_CELLS = 2560, MAX_LINES = 128, SENSE_TEXT = 876, MAX_ENTRIES = 64, MAX_RUNS = 14,
       MAX_WORD_CHARS = 72, FIRST_WINDOW = 2048, LAST_WINDOW = 1024, WINDOW = 1024, WINDOW_REACH = 1920 };

// limits[L] is one past the highest code of L + 1 bits. Word i occupies bytes offsets[i] up to
// offsets[i + 1], so the table needs one offset more than there are words.
struct WordCode {
  std::vector<unsigned> limits, offsets;
  std::vector<uint8_t> words;
};

// One head with one definition at most. Entries decoded from the same group share a sense number,
// which is assigned only once the group is known to match.
struct Entry {
  std::string head, forms, definition;
  int partOfSpeech = 0, sense = 0, definitionKind = 99, separator = 1;
  bool hasDefinition = false;
};

// One character and its style: 'n' plain, 'b' for heads and forms, 'u' for part-of-speech labels.
struct Cell {
  char kind, ch;
};
// The indentation is not stored in the cells. GetDefinitionSense adds level times g_indent spaces
// when the line is fetched.
struct Line {
  int level = 0;
  std::vector<Cell> cells;
};

struct Window {
  long start = -1;   // byte offset within the index
  std::vector<uint8_t> bytes;
};

// The three handles are opened on the same path, so a seek for the index never moves the read
// position of the entry stream. first and last stay loaded for the life of the file, while windows
// is a small cache of the index between them.
struct DefinitionFile {
  FILE* header = nullptr;
  FILE* index = nullptr;
  FILE* entries = nullptr;
  long fileSize = 0;
  uint32_t indexOffset = 0, entryOffset = 0, indexNibbles = 0;
  int blockCount = 0, blockSize = 0;
  std::vector<unsigned> blockOffsets;
  WordCode headCode, textCode;
  std::vector<std::string> prefixStrings;
  Window first, last;
  Window windows[4];   // most recently used first
  std::vector<uint8_t> block;
};

// Null while no file is open. Only one definition file can be open at a time.
DefinitionFile* g_dct = nullptr;
char g_separator = '+', g_marker = '-';
int g_width = 60, g_indent = 5;
bool g_separatorsSet = false;
const char* g_separatorStrings[4] = {": ", "", "", ""};
std::vector<Line> g_lines;
int g_cellsUsed = 0;
bool g_tableFull = false;
bool g_lastWasContinuation = false;   // the last line stored was the wrapped rest of a line
// GetDefinitionSense builds its result in these four buffers and returns pointers into them, so a
// result lasts only until the next call. The arrays have one slot more than MAX_RUNS for the
// closing entry.
char g_senseText[SENSE_TEXT];
char* g_runs[MAX_RUNS + 1];
int g_counts[MAX_RUNS + 1];
char g_kinds[MAX_RUNS + 1];

void CloseFiles(DefinitionFile* d) {
  if (!d) return;
  EngineCloseFile(d->header);
  EngineCloseFile(d->index);
  EngineCloseFile(d->entries);
  delete d;
}

bool Read16(FILE* f, unsigned* v) {
  uint8_t b[2];
  if (ReadExact(b, 2, f) != 0) return false;
  *v = Le16(b);
  return true;
}
bool Read32(FILE* f, uint32_t* v) {
  unsigned lo, hi;
  if (!Read16(f, &lo) || !Read16(f, &hi)) return false;
  *v = lo | (uint32_t(hi) << 16);
  return true;
}
// A 16-bit count precedes the values, so a damaged count asks for 65535 elements at most. On
// failure the table may be left partly filled.
bool ReadTable(FILE* f, std::vector<unsigned>* table) {
  unsigned n;
  if (!Read16(f, &n)) return false;
  table->resize(n);
  for (unsigned i = 0; i < n; ++i)
    if (!Read16(f, &(*table)[i])) return false;
  return true;
}
bool ReadBytes(FILE* f, std::vector<uint8_t>* bytes) {
  unsigned n;
  if (!Read16(f, &n)) return false;
  bytes->resize(n);
  return n == 0 || ReadExact(bytes->data(), long(n), f) == 0;
}

// A canonical code is usable when its limits grow as a prefix code allows
// and its offsets delimit words inside the word bytes.
bool CodeIsSane(const WordCode& c) {
  // Example: limits {1, 4} give the codes 0, 10 and 11. One code of length 1 makes index 1 and
  // first 2; two codes of length 2 make index 3, so at least four offsets are required.
  if (c.limits.empty() || c.limits.size() > size_t(dct::kMaxCodeBits) || c.offsets.empty()) return false;
  unsigned long first = 0, index = 0;
  for (size_t L = 0; L < c.limits.size(); ++L) {
    // A limit below first would make the unsigned subtraction here and in DecodeWords wrap round,
    // and one above 2^(L+1) would name codes that do not fit in L + 1 bits.
    if (c.limits[L] < first || c.limits[L] > (1ul << (L + 1))) return false;
    index += c.limits[L] - first;
    first = (unsigned long)c.limits[L] * 2;
  }
  if (index + 1 > c.offsets.size()) return false;
  for (size_t i = 0; i < c.offsets.size(); ++i)
    if (c.offsets[i] > c.words.size() || (i && c.offsets[i] < c.offsets[i - 1])) return false;
  return true;
}

// ---- index nibbles ----------------------------------------------------------------
bool LoadWindow(DefinitionFile* d, Window* w, long start, long size) {
  // The index length in bytes is the nibble count halved and rounded up. The size is clipped to
  // what remains after start, and an empty window counts as success.
  long available = long(d->indexNibbles / 2 + (d->indexNibbles & 1)) - start;
  size = std::max(0L, std::min(size, available));
  w->bytes.assign(size_t(size), 0);
  w->start = start;
  if (size == 0) return true;
  if (EngineSeekFile(long(d->indexOffset) + start, d->index) != 0 || ReadExact(w->bytes.data(), size, d->index) != 0) {
    // Without this mark Nibble would later take the unread bytes of the failed window for index
    // data.
    w->start = -1;
    return false;
  }
  return true;
}

int Nibble(DefinitionFile* d, long pos) {
  // Returns 0 to 15, or -1 past the end of the index or when a window cannot be read. Callers must
  // test for -1 before using the value.
  if (pos < 0 || uint32_t(pos) >= d->indexNibbles) return -1;
  long byte = pos / 2;
  const Window* hit = nullptr;
  if (byte < long(d->first.bytes.size())) hit = &d->first;
  else if (d->last.start >= 0 && byte >= d->last.start && byte - d->last.start < long(d->last.bytes.size())) hit = &d->last;
  else {
    for (int i = 0; i < 4; ++i) {
      Window& w = d->windows[i];
      // The last 64 bytes of a cached window are not served from it; a position there loads a new
      // window. A fresh window starts at most 63 bytes before the wanted byte, so that byte is
      // always within reach.
      if (w.start >= 0 && pos >= 2 * w.start && pos - 2 * w.start < WINDOW_REACH &&
          byte - w.start < long(w.bytes.size())) {
        // Moves the hit to the front and shifts the ones before it back by one, which keeps the
        // array in order of use.
        std::rotate(d->windows, d->windows + i, d->windows + i + 1);
        hit = &d->windows[0];
        break;
      }
    }
    if (!hit) {
      // The fourth window, the one unused for longest, comes to the front and is overwritten.
      std::rotate(d->windows, d->windows + 3, d->windows + 4);
      // The start is rounded down to a multiple of 64: byte 5000 loads a window that starts at
      // 4992.
      if (!LoadWindow(d, &d->windows[0], byte & ~63L, WINDOW)) {
        RaiseEngineError(-1, 'D');
        return -1;
      }
      hit = &d->windows[0];
    }
  }
  uint8_t b = hit->bytes[size_t(byte - hit->start)];
  // The high half of a byte comes first: 0x3A gives 3 at the even position and 10 at the odd one.
  return (pos & 1) ? (b & 15) : (b >> 4);
}

// Adds nibbles until one is below 15, and leaves *pos after it. 15, 15, 4 give 34, and an exact 15
// is written 15, 0. A run of 64 nibbles without an end is treated as damage.
long NibbleSum(DefinitionFile* d, long* pos) {
  long v = 0;
  for (int guard = 0; guard < 64; ++guard) {
    int n = Nibble(d, (*pos)++);
    if (n < 0) return -1;
    v += n;
    if (n < 15) return v;
  }
  return -1;
}

// Walks the key; fills the entry positions of the node where it ends.
bool WalkIndex(DefinitionFile* d, const std::string& key, std::vector<int>* positions) {
  // A node is a flags nibble, then entry positions if bit 8 is set, then children if bit 4 is set.
  // True with an empty list means the key ends at a node without entries; false means no such path
  // or damaged data, and *positions is then left alone.
  long node = 0;
  for (size_t depth = 0;; ++depth) {
    long pos = node;
    int flags = Nibble(d, pos++);
    if (flags < 0) return false;
    std::vector<int> here;
    if (flags & 8) {
      long count = NibbleSum(d, &pos);
      if (count < 0 || count > 4096) return false;
      // The positions are read even when the key goes on, because the children start only after
      // them.
      for (long i = 0; i < count; ++i) {
        int f = Nibble(d, pos++), a = Nibble(d, pos++), b = Nibble(d, pos++), c = Nibble(d, pos++);
        if (f < 0 || a < 0 || b < 0 || c < 0) return false;
        // Four nibbles make a 15-bit block number: 0, 1, 2, 3 give 0x123, or 291. With the top bit
        // set the result is -1, which LookUpDefinitionWord turns into a prefix combination.
        here.push_back((f & 8) ? -1 : (((f & 7) << 12) | (a << 8) | (b << 4) | c));
      }
    }
    if (depth == key.size()) {
      *positions = here;
      return true;
    }
    if (!(flags & 4)) return false;
    const char* at = std::strchr(dct::kIndexAlphabet, key[depth]);
    // strchr also finds the terminating zero of the alphabet, so a zero character in the key needs
    // its own test.
    if (!at || !key[depth]) return false;
    long wanted = at - dct::kIndexAlphabet;
    long next = -1;
    for (int child = 0; child < 256; ++child) {
      int n = Nibble(d, pos++);
      if (n < 0) return false;
      long letter = n;
      // Letters 0 to 6 fit in one nibble. From 7 on, the nibble only announces a sum that is added
      // to 7: 7, 3 means letter 10.
      if (n >= 7) {
        long more = NibbleSum(d, &pos);
        if (more < 0) return false;
        letter = 7 + more;
      }
      // The low three bits give the number of hex digits in the distance, and bit 8 marks the last
      // child of the node.
      int width = Nibble(d, pos++);
      if (width < 0 || ((width & 7) != 1 && (width & 7) != 3 && (width & 7) != 6)) return false;
      long distance = 0;
      for (int k = 0; k < (width & 7); ++k) {
        int v = Nibble(d, pos++);
        if (v < 0) return false;
        distance = distance * 16 + v;
      }
      // Compared only after the distance has been read, since pos must pass the whole child to
      // reach the next one.
      if (letter == wanted) {
        next = node + distance;
        break;
      }
      if (width & 8) break;
    }
    // This also catches a letter that no child carries, as next is then still -1. Since each step
    // moves forward, a damaged index cannot send the walk in circles.
    if (next <= node) return false;   // children lie after their parent
    node = next;
  }
}

// ---- entry stream -------------------------------------------------------------------
struct BitReader {
  // Delivers bits from the highest of each byte downwards. bit counts from the start of data, so
  // callers can begin at any byte and afterwards work out where the next one starts.
  const uint8_t* data;
  long size, bit;
  int Next() {
    if (bit >= size * 8) return -1;
    int v = (data[bit / 8] >> (7 - bit % 8)) & 1;
    ++bit;
    return v;
  }
};

bool DecodeWords(const WordCode& code, BitReader& r, int count, std::string* text) {
  for (int i = 0; i < count; ++i) {
    // v is the code read so far, first the lowest code of the current length, and index the number
    // of shorter codes. With limits {1, 4}, bits 1 0 fail the first limit, leaving index 1 and
    // first 2; then v is 2, which gives word 1.
    unsigned long v = 0, first = 0, index = 0;
    long number = -1;
    for (size_t L = 0; L < code.limits.size(); ++L) {
      int bit = r.Next();
      if (bit < 0) return false;
      v = v * 2 + unsigned(bit);
      if (v < code.limits[L]) {
        if (v < first) return false;
        number = long(index + (v - first));
        break;
      }
      index += code.limits[L] - first;
      first = (unsigned long)code.limits[L] * 2;
    }
    // The end of a word is the next offset, so number + 1 must also exist. A code that passes
    // every limit leaves number at -1 and fails here as well.
    if (number < 0 || size_t(number) + 1 >= code.offsets.size()) return false;
    const uint8_t* w = code.words.data() + code.offsets[size_t(number)];
    size_t n = code.offsets[size_t(number) + 1] - code.offsets[size_t(number)];
    // A word that starts with kGlue is joined to the text before it without a space, and the mark
    // itself is dropped.
    if (n && w[0] == dct::kGlue) {
      text->append(reinterpret_cast<const char*>(w + 1), n - 1);
    } else {
      if (!text->empty()) text->push_back(' ');
      text->append(reinterpret_cast<const char*>(w), n);
    }
    // Limits how far a damaged word count can make the text grow.
    if (text->size() > 1200) return false;
  }
  return true;
}

// Front-coded text: kept characters of the previous text, then characters
// and endings until a byte of 128 or more.
void FrontCoded(const uint8_t* buf, long size, long* pos, size_t keep, const std::string& previous,
                const char* const* endings, std::string* out) {
  *out = previous.substr(0, std::min(keep, previous.size()));
  // The stopping byte is not consumed; ReadBlock reads it next as a control byte.
  while (*pos < size && buf[*pos] < 128) {
    uint8_t c = buf[(*pos)++];
    if (c < 32) *out += endings[c];
    else out->push_back(char(c));
    // Long text is cut, but the loop goes on consuming bytes so that pos still ends at the next
    // control byte.
    if (out->size() > 255) out->resize(255);
  }
}

// The '%' is a division mark that AddCells later replaces by g_separator. Kind 0 makes "box%es" of
// "box" and "cit%ies" of "city"; kind 1 makes "carried, carried, carry%ing" of "carry"; other
// kinds make "larg%er, larg%est" of "large".
std::string MadeForms(const std::string& head, int kind) {
  auto ends = [&](const char* s) {
    size_t n = std::strlen(s);
    return head.size() >= n && head.compare(head.size() - n, n, s) == 0;
  };
  std::string stem = head;
  if (kind == 0) {
    if (ends("s") || ends("x") || ends("z") || ends("ch") || ends("sh")) return head + "%es";
    if (ends("y")) return head.substr(0, head.size() - 1) + "%ies";
    return head + "s";
  }
  std::string e = head, ing = head;
  // A final e is dropped before all the endings, but y becomes i only in e, since the form in -ing
  // keeps it.
  if (ends("e")) e.pop_back(), ing.pop_back();
  else if (ends("y")) e.back() = 'i';
  if (kind == 1) return e + "ed, " + e + "ed, " + ing + "%ing";
  return e + "%er, " + e + "%est";
}

}  // namespace

// Letters are lowered and characters such as hyphens and full stops are dropped, so "Add-on" gives
// "addon". Looked-up words and heads from the file both pass through here, which is what makes
// them comparable.
std::string DefinitionKeyOf(const std::string& head) {
  std::string key;
  for (char ch : head) {
    uint8_t c = uint8_t(ch);
    if (IsEngineLetter(c)) key.push_back(char(g_lowerCase[c]));
    else if ((c >= '0' && c <= '9') || c == ' ' || c == '\'' || c == 127) key.push_back(char(c));
  }
  return key;
}

namespace {
std::string KeyOfHead(const std::string& head) { return DefinitionKeyOf(head); }

bool HeadMatches(const std::string& head, const std::string& key) {
  // A head may list variants separated by byte 127 between two spaces. Each variant is turned into
  // a key of its own, and one match is enough.
  size_t start = 0;
  const std::string variant = std::string(" ") + char(127) + " ";
  for (;;) {
    size_t at = head.find(variant, start);
    if (KeyOfHead(head.substr(start, at == std::string::npos ? std::string::npos : at - start)) == key) return true;
    if (at == std::string::npos) return false;
    start = at + variant.size();
  }
}

// Reads the groups of one entry block and keeps those with a matching head.
void ReadBlock(DefinitionFile* d, int blockIndex, const std::string& key, std::vector<Entry>* kept, int* sense) {
  if (blockIndex < 0 || blockIndex >= d->blockCount || size_t(blockIndex) >= d->blockOffsets.size()) return;
  // The block's groups begin at its own offset inside a region of fixed size.
  long start = long(d->entryOffset) + long(blockIndex) * dct::kRegionSize + long(d->blockOffsets[size_t(blockIndex)]);
  // A group must start before the region ends but may run past it, up to the block size. Groups
  // that start later belong to the next block.
  long regionEnd = long(d->entryOffset) + long(blockIndex + 1) * dct::kRegionSize;
  long size = std::min<long>(d->blockSize, d->fileSize - start);
  if (size <= 0) return;
  if (EngineSeekFile(start, d->entries) != 0 || ReadExact(d->block.data(), size, d->entries) != 0) {
    RaiseEngineError(-1, 'D');
    return;
  }
  const uint8_t* buf = d->block.data();
  long pos = 0;
  // A byte of 208 or more opens a group, and the amount above 208 is the number of words in the
  // head: 210 means two. Anything else here ends the block.
  while (pos < size && start + pos < regionEnd && buf[pos] >= 208 && int(kept->size()) < MAX_ENTRIES) {
    std::vector<Entry> group;
    Entry e;
    BitReader bits{buf, size, (pos + 1) * 8};
    if (!DecodeWords(d->headCode, bits, buf[pos] - 208, &e.head)) return;
    // Coded words end in the middle of a byte and the next item starts on a whole one. A bit
    // position of 21 becomes byte 3.
    pos = (bits.bit + 7) / 8;
    bool open = true, broken = false;
    while (open && pos < size) {
      uint8_t b = buf[pos];
      // The next group starts here, so the byte is left for the outer loop.
      if (b >= 208) break;
      ++pos;
      if (b == 130 || (b >= 192 && b <= 199)) {
        // A new head within the group closes the current entry. The kept length is either in the
        // byte itself, as 195 keeps 3 characters, or in the byte after 130, where 2 means 10.
        group.push_back(e);
        size_t keep = b == 130 ? (pos < size ? size_t(buf[pos++]) + 8 : 0) : size_t(b - 192);
        std::string head;
        FrontCoded(buf, size, &pos, keep, e.head, dct::kHeadEndings, &head);
        // Starting from a fresh Entry clears the forms, part of speech and definition, so only the
        // kept characters of the head carry over.
        Entry next;
        next.head = head;
        e = next;
      } else if (b == 131 || (b >= 184 && b <= 191)) {
        if (b == 131 && (pos >= size || buf[pos] >= 128)) continue;
        size_t keep = b == 131 ? size_t(buf[pos++]) + 8 : size_t(b - 184);
        // e.forms is both the previous text and the output. That works because FrontCoded takes a
        // copy of the kept characters before it assigns.
        FrontCoded(buf, size, &pos, keep, e.forms, dct::kFormEndings, &e.forms);
      } else if (b == 132) {
        if (pos < size) e.partOfSpeech = buf[pos++];
      } else if (b >= 200 && b <= 207) {
        e.partOfSpeech = dct::kShortPartOfSpeech[b - 200];
      } else if (b == 133 || (b >= 150 && b <= 152) || (b >= 168 && b <= 183)) {
        int count;
        // 169 to 183 hold the word count themselves, 1 to 15. 168 takes it from the next byte plus
        // 16, and the remaining codes take that byte as it is.
        if (b > 168 && b <= 183) count = b - 168;
        else if (pos < size) count = buf[pos++] + (b == 168 ? 16 : 0);
        else break;
        BitReader r{buf, size, pos * 8};
        e.definition.clear();
        if (!DecodeWords(d->textCode, r, count, &e.definition)) {
          broken = true;
          break;
        }
        pos = (r.bit + 7) / 8;
        e.hasDefinition = true;
        e.definitionKind = b == 150 ? 2 : b == 151 ? 1 : b == 152 ? 3 : b == 133 ? 99 : 0;
      } else if (b == 134) {
        // Repeats the definition of the preceding entry of the same group; in the first entry
        // there is nothing to copy and the code has no effect.
        if (!group.empty()) {
          e.definition = group.back().definition;
          e.hasDefinition = group.back().hasDefinition;
        }
      } else if (b >= 160 && b <= 167) {
        // One byte sets both the part of speech and the forms. 161 gives part of speech 2 with
        // made forms, 165 the same part of speech with the forms cleared, and 163 uses form kind
        // 2.
        e.partOfSpeech = (b - 160) % 4 + 1;
        e.forms = b < 164 ? MadeForms(e.head, b - 160 == 3 ? 2 : b - 160) : std::string();
      } else if (b < 130) {
        if (b == 0) open = false;   // padding: the block's groups end here
      } else {
        broken = true;   // unknown byte: the entry ends
        break;
      }
    }
    // The current entry was still pending. It is stored even after damage, so what was decoded
    // before the bad byte is kept.
    group.push_back(e);
    bool match = false;
    // One matching head keeps the whole group, so related heads appear together with the word
    // looked up.
    for (const Entry& g : group) match = match || HeadMatches(g.head, key);
    if (match) {
      // Only matching groups are counted, and the counter belongs to the caller, so the numbering
      // runs on from block to block.
      ++*sense;
      for (Entry& g : group) {
        if (int(kept->size()) >= MAX_ENTRIES) break;
        g.sense = *sense;
        kept->push_back(g);
      }
    }
    if (broken || !open) return;
  }
}

// ---- formatting -----------------------------------------------------------------------
void AddCells(Line& line, const std::string& text, char kind) {
  // The separator is put in here, so a later SetDefinitionFormat does not change lines already
  // stored.
  for (char c : text) line.cells.push_back({kind, c == '%' ? g_separator : c});
}

// Wraps a line at the width and stores it (with its continuations).
void Emit(const Line& line) {
  if (g_tableFull) return;
  Line rest = line;
  bool firstPart = true;
  for (int guard = 0; guard < 64; ++guard) {
    // Indentation counts against the width: level 2 with width 60 and indent 5 leaves 50 cells.
    // The floor of 10 keeps room for text whatever the indent is.
    int limit = std::max(10, g_width - rest.level * g_indent);
    Line part;
    part.level = rest.level;
    if (int(rest.cells.size()) <= limit) {
      part = rest;
      rest.cells.clear();
    } else {
      int cut = -1;
      // The search starts at index limit, one past the last cell that fits, since a space there
      // still lets a full part end before it. The space itself is removed from the rest.
      for (int i = limit; i > 0; --i)
        if (rest.cells[size_t(i)].ch == ' ') {
          cut = i;
          break;
        }
      // Without a space the word is split at the limit, which guarantees that every part takes
      // cells.
      if (cut <= 0) cut = limit;
      part.cells.assign(rest.cells.begin(), rest.cells.begin() + cut);
      rest.cells.erase(rest.cells.begin(), rest.cells.begin() + cut);
      while (!rest.cells.empty() && rest.cells.front().ch == ' ') rest.cells.erase(rest.cells.begin());
    }
    // Each stored line costs two cells more than its text, so blank lines use up the budget too.
    int cells = int(part.cells.size()) + 2;
    if (g_cellsUsed + cells > SENSE_CELLS || int(g_lines.size()) >= MAX_LINES) {
      g_tableFull = true;
      RaiseEngineError(ENGERR_FULL, 'O');
      return;
    }
    g_cellsUsed += cells;
    g_lines.push_back(part);
    g_lastWasContinuation = !firstPart;
    if (rest.cells.empty()) return;
    // Continuations are indented one level deeper than the first part, but no deeper than level 3.
    // The limit is worked out again for them on the next pass.
    if (firstPart) rest.level = std::min(rest.level + 1, 3);
    firstPart = false;
  }
}

void FormatEntries(const std::vector<Entry>& entries) {
  int definitionNumber = 0;
  // Senses are numbered in rising order, so the last entry tells how many there are.
  int lastSense = entries.empty() ? 0 : entries.back().sense;
  for (size_t i = 0; i < entries.size() && !g_tableFull; ++i) {
    const Entry& e = entries[i];
    const Entry* p = i ? &entries[i - 1] : nullptr;
    const Entry* n = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
    // Writes the part of speech and forms on a line of their own, with the head in front when it
    // differs from the one above. When there is nothing to show, no line is stored.
    auto labelLine = [&](bool withHead) {
      Line l;
      l.level = 2;
      if (withHead) AddCells(l, e.head, 'b');
      std::string label = dct::PartOfSpeechLabel(e.partOfSpeech);
      if (!label.empty()) {
        if (!l.cells.empty()) AddCells(l, " ", 'n');
        AddCells(l, label, 'u');
      }
      if (!e.forms.empty()) {
        if (!l.cells.empty()) AddCells(l, " ", 'n');
        AddCells(l, e.forms, 'b');
      }
      if (!l.cells.empty()) Emit(l);
    };
    int level = 2;
    if (!p || p->sense != e.sense) {
      // A blank line separates senses; storing it also clears g_lastWasContinuation.
      if (p) Emit(Line());
      definitionNumber = 0;
      Line l;
      // A single sense gets four spaces in place of a number. Both " 3. " and "12. " are four
      // characters wide too, so the heads line up.
      std::string number = lastSense == 1 ? "    " : (e.sense < 10 ? " " : "") + std::to_string(e.sense) + ". ";
      AddCells(l, number, 'n');
      AddCells(l, e.head, 'b');
      Emit(l);
      labelLine(false);
    } else if (p->head != e.head) {
      labelLine(true);
    } else if (p->partOfSpeech != e.partOfSpeech) {
      labelLine(false);
    } else if (g_lastWasContinuation) {
      // The same sense and part of speech after a definition that wrapped.
      level = 3;
    }
    if (!e.hasDefinition) continue;
    ++definitionNumber;
    bool continues = p && p->sense == e.sense && p->head == e.head && p->partOfSpeech == e.partOfSpeech && p->hasDefinition;
    bool continued = n && n->sense == e.sense && n->head == e.head && n->partOfSpeech == e.partOfSpeech && n->hasDefinition;
    Line l;
    l.level = level;
    // Numbered when the sense's part of speech has more than one definition
    // (this one continues the previous entry or is continued by the next);
    // a lone definition gets three spaces. (Read literally, "three spaces
    // when the next entry does not continue it" would also strip the number
    // from the last of several definitions; we keep every one of a run
    // numbered.)
    std::string number = (continues || continued) ? std::to_string(definitionNumber) + (definitionNumber > 9 ? " " : "  ") : "   ";
    AddCells(l, number, 'n');
    AddCells(l, g_separatorStrings[std::clamp(e.separator, 0, 3)], 'n');
    // Added cell by cell and not through AddCells, so a '%' in a definition stays a percent sign.
    for (char c : e.definition) l.cells.push_back({'n', c == char(127) ? ' ' : c});
    Emit(l);
  }
}

void ResetLines() {
  g_lastWasContinuation = false;
  g_lines.clear();
  g_cellsUsed = 0;
  g_tableFull = false;
}
}  // namespace

}  // namespace lingeng

using namespace lingeng;

// Nothing reaches g_dct until the header, both codes and the fixed windows have passed, so a
// failed open leaves the engine closed.
int OpenDefinitionFile(const char* fileName, const char* folder) {
  ClearEngineError();
  if (g_dct) {
    RaiseEngineError(ENGERR_FULL, 'O');
    return EngineResult();
  }
  char path[MAX_PATH_CHARS];
  if (!fileName || !BuildEnginePath(path, folder, fileName, nullptr, nullptr)) return EngineResult();
  auto* d = new DefinitionFile();
  // Every failure after this point must go through here, because d is not yet reachable from
  // g_dct.
  auto fail = [&](int code) {
    CloseFiles(d);
    RaiseEngineError(code, 'D');
    return EngineResult();
  };
  d->header = EngineOpenFile(path, 0);
  d->index = EngineOpenFile(path, 0);
  d->entries = EngineOpenFile(path, 0);
  if (!d->header || !d->index || !d->entries) return fail(-1);
  d->fileSize = EngineFileSize(d->header);
  unsigned blocks, blockSize, prefixes;
  // These reads follow the order of the fields in the header, and the chain stops at the first
  // failure. Reordering them would shift every later field.
  if (d->fileSize < 0 || !Read32(d->header, &d->indexOffset) || !Read32(d->header, &d->entryOffset) ||
      !Read32(d->header, &d->indexNibbles) || !Read16(d->header, &blocks) || !Read16(d->header, &blockSize) ||
      !Read16(d->header, &prefixes) || !ReadTable(d->header, &d->blockOffsets) ||
      !ReadTable(d->header, &d->headCode.limits) || !ReadTable(d->header, &d->headCode.offsets) ||
      !ReadBytes(d->header, &d->headCode.words) || !ReadTable(d->header, &d->textCode.limits) ||
      !ReadTable(d->header, &d->textCode.offsets) || !ReadBytes(d->header, &d->textCode.words))
    return fail(-1);
  unsigned count, size;
  std::vector<uint8_t> pool;
  if (!Read16(d->header, &count) || !Read16(d->header, &size)) return fail(-1);
  pool.resize(size);
  if (size && ReadExact(pool.data(), long(size), d->header) != 0) return fail(-1);
  // The pool holds zero-terminated strings, and each of the count strings must find its zero
  // inside the pool.
  for (size_t pos = 0, k = 0; k < count; ++k) {
    size_t end = pos;
    while (end < pool.size() && pool[end]) ++end;
    if (end >= pool.size()) return fail(ENGERR_FORMAT);
    d->prefixStrings.emplace_back(reinterpret_cast<char*>(pool.data() + pos), end - pos);
    pos = end + 1;
  }
  d->blockCount = int(blocks);
  d->blockSize = int(blockSize);
  // The index and every entry region the header names must lie in the file:
  // a file cut short would otherwise lose its last entries without a word.
  if (d->blockSize < dct::kRegionSize || d->blockOffsets.size() < blocks || !CodeIsSane(d->headCode) ||
      !CodeIsSane(d->textCode) || long(d->indexOffset) + long((d->indexNibbles + 1) / 2) > d->fileSize ||
      long(d->entryOffset) + long(blocks) * dct::kRegionSize > d->fileSize || d->indexNibbles == 0)
    return fail(ENGERR_FORMAT);
  if (!LoadWindow(d, &d->first, 0, FIRST_WINDOW)) return fail(-1);
  long lastStart = std::max(0L, long(d->indexNibbles / 2) - LAST_WINDOW);
  if (!LoadWindow(d, &d->last, lastStart, LAST_WINDOW)) return fail(-1);
  // Allocated once and reused by ReadBlock for every block it reads.
  d->block.assign(size_t(d->blockSize), 0);
  g_dct = d;
  if (!g_separatorsSet) {
    g_separatorStrings[0] = ": ";
    g_separatorsSet = true;
  }
  // Opening restores the default format, so SetDefinitionFormat has to be called after the open to
  // have an effect.
  g_separator = '+';
  g_marker = '-';
  g_width = 60;
  g_indent = 5;
  ResetLines();
  return EngineResult();
}

int CloseDefinitionFile() {
  ClearEngineError();
  if (!g_dct) {
    RaiseEngineError(ENGERR_NOT_OPEN, 'O');
    return EngineResult();
  }
  CloseFiles(g_dct);
  g_dct = nullptr;
  ResetLines();
  return EngineResult();
}

// Leaves the formatted lines in g_lines and their number in *count; GetDefinitionSense then
// fetches them one at a time. A word without entries gives 0 lines and is not an error in itself.
int LookUpDefinitionWord(const char* word, int length, int* count) {
  ClearEngineError();
  if (!g_dct) {
    RaiseEngineError(ENGERR_NOT_OPEN, 'O');
    return EngineResult();
  }
  if (!word || !count || length < 0) {
    RaiseEngineError(ENGERR_ARGUMENT, 'O');
    return EngineResult();
  }
  *count = 0;
  // Emit appends to the stored lines, so the last lookup's lines must go first.
  ResetLines();
  std::string text;
  for (int i = 0; i < length && word[i]; ++i)
    if (word[i] != g_separator) text.push_back(word[i]);
  if (text.size() > 71) {
    RaiseEngineError(ENGERR_TOO_LONG, 'O');
    return EngineResult();
  }
  std::string engine(text.size(), 0);
  MapToEngineCharset(engine.data(), text.c_str(), int(text.size()));
  for (char ch : engine) {
    uint8_t c = uint8_t(ch);
    if (!IsEngineLetter(c) && !(c >= '0' && c <= '9') && !std::strchr(" &'-./:<>?@^~", c)) return EngineResult();
  }
  std::string key = KeyOfHead(engine);
  if (key.empty()) return EngineResult();
  std::vector<int> positions;
  // The result can be ignored, since a failed walk leaves positions empty and that leads to the
  // prefix attempt below.
  WalkIndex(g_dct, key, &positions);
  std::vector<Entry> kept;
  int sense = 0;
  if (positions.empty()) {
    // A word made of a combining prefix and a head word.
    const char* prefix = nullptr;
    for (const char* p : dct::kPrefixes)
      if (key.compare(0, std::strlen(p), p) == 0 && key.size() > std::strlen(p)) prefix = p;
    if (prefix) {
      std::string rest = engine.substr(std::strlen(prefix));
      if (!rest.empty() && rest[0] == '-') rest.erase(0, 1);
      std::vector<int> restPositions;
      // The combination is offered only if the remaining word has entries of its own.
      if (!rest.empty() && WalkIndex(g_dct, KeyOfHead(rest), &restPositions) && !restPositions.empty())
        positions.push_back(-1);
    }
  }
  // Sorting allows duplicates to be removed, without which a block named twice would give the same
  // senses twice. It also puts -1 first, so a combination comes before the senses read from
  // blocks.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (int position : positions) {
    if (position == -1) {
      // The prefix is searched for again because -1 carries no prefix, and it may have come
      // straight from the index.
      const char* prefix = nullptr;
      for (const char* p : dct::kPrefixes)
        if (key.compare(0, std::strlen(p), p) == 0) prefix = p;
      if (!prefix) continue;
      std::string rest = engine.substr(std::min(engine.size(), std::strlen(prefix)));
      if (!rest.empty() && rest[0] == '-') rest.erase(0, 1);
      Entry e;
      e.head = engine;
      e.partOfSpeech = 131;
      e.definition = std::string("Combination of prefix ") + prefix + "- and word " + rest;
      e.hasDefinition = true;
      e.sense = ++sense;
      kept.push_back(e);
      continue;
    }
    ReadBlock(g_dct, position, key, &kept, &sense);
  }
  FormatEntries(kept);
  *count = int(g_lines.size());
  return EngineResult();
}

// Lines count from 1. Runs are pieces of one shared text and have no zero between them, so callers
// must use the counts; a null run pointer ends the list.
int GetDefinitionSense(int line, char*** runs, int** counts, char** kinds) {
  ClearEngineError();
  if (!g_dct) {
    RaiseEngineError(ENGERR_NOT_OPEN, 'O');
    return EngineResult();
  }
  if (line < 1 || line > int(g_lines.size()) || !runs || !counts || !kinds) {
    RaiseEngineError(ENGERR_RANGE, 'O');
    return EngineResult();
  }
  const Line& l = g_lines[size_t(line - 1)];
  int n = 0, run = 0;
  auto startRun = [&](char kind) {
    if (run < MAX_RUNS) {
      g_runs[run] = g_senseText + n;
      g_counts[run] = 0;
      g_kinds[run] = kind;
      ++run;
    }
  };
  // The current indent is used, so a changed one applies at once to stored lines. The cap of half
  // the buffer leaves room for text.
  int indentation = std::min(l.level * g_indent, SENSE_TEXT / 2);
  // A plain run is always opened, even without indentation, so that run - 1 is valid below. It may
  // stay empty.
  startRun('n');
  for (int i = 0; i < indentation; ++i) {
    g_senseText[n++] = ' ';
    g_counts[run - 1]++;
  }
  for (const Cell& c : l.cells) {
    if (n >= SENSE_TEXT - 1) break;
    if (c.kind != g_kinds[run - 1]) {
      // Once all 14 runs are in use, the rest of the line is dropped.
      if (run >= MAX_RUNS) break;
      startRun(c.kind);
    }
    g_senseText[n++] = c.ch;
    g_counts[run - 1]++;
  }
  g_senseText[n] = 0;
  g_runs[run] = nullptr;
  g_counts[run] = 0;
  g_kinds[run] = 0;
  // Converts in place after the counts were taken, so pointers and counts stay right only as long
  // as each character remains one character.
  MapToAnsiCharset(g_senseText);
  *runs = g_runs;
  *counts = g_counts;
  *kinds = g_kinds;
  return EngineResult();
}

// A zero separator, marker or width, or an indent of zero or less, keeps the current setting. All
// checks come before the first assignment, so a refused call changes nothing.
int SetDefinitionFormat(char separator, char marker, int width, int indent) {
  ClearEngineError();
  if (separator == '-') {
    RaiseEngineError(ENGERR_FORBIDDEN, 'O');
    return EngineResult();
  }
  int newIndent = indent > 0 ? indent : g_indent;
  // Continuations go down to level 3, so the width must hold three indents and ten cells of text:
  // with an indent of 5, at least 25.
  if (width != 0 && width < 3 * newIndent + 10) {
    RaiseEngineError(ENGERR_RANGE, 'O');
    return EngineResult();
  }
  if (separator) g_separator = separator;
  if (marker) g_marker = marker;
  if (width) g_width = width;
  g_indent = newIndent;
  return EngineResult();
}
