// Writers of the spelling data: the phonetic environment with its rule trie,
// the environment file, the word-list file and block files. Each mirrors its
// reader (core.cpp, dictstack.cpp, wordlistfile.cpp, blockfile.cpp).
#include <algorithm>
#include <cstring>
#include <map>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/WriterSupport.h"

namespace lingeng {
namespace writers {

namespace {
// Turns specifications and word lists into the engine's binary files, and can also install a
// phonetic specification directly in g_env. BuildEnvironment packs the rules into a double-array
// trie and string tables inside a BuiltEnvironment, which WritePhoneticEnvironment saves and
// UsePhoneticEnvironment unpacks. Word lists become groups of nibble-coded words of equal length.
// Block files take two steps: LayoutBlockFile spreads sorted coded words over blocks and hands out
// word ids, then WriteBlockFile adds the header, code pairs and block keys. LayoutBlockFile takes
// the alphabet size from g_env, so an environment has to be current first.
struct BuiltEnvironment {
  std::vector<uint8_t> tables[9];
  unsigned words[7];
};

// Builds the trie and the tables of an environment; shared by the file
// writer and by UsePhoneticEnvironment.
bool BuildEnvironment(const PhoneticSpec& spec, BuiltEnvironment* built, std::string* error) {
  // Replacement strings: two-letter rules first, the others from the rule offset.
  std::vector<std::string> twoLetter, other;
  // One trie entry: the pattern to match and the number stored at its last node. For a rule that
  // isn't doubled, the number is first a pool index and becomes the final result in the second
  // loop.
  struct Rule {
    std::string pattern;
    int result;
  };
  std::vector<Rule> rules;
  for (const PhoneticRule& r : spec.rules) {
    // Marks run parallel to the pattern, one per letter, so unequal lengths are refused. An empty
    // pattern would put its result on the trie root.
    if (r.pattern.empty() || r.marks.size() != r.pattern.size()) {
      if (error) *error = "bad rule " + r.pattern;
      return false;
    }
    if (r.doubled) {
      // A doubled rule needs no replacement string: its first mark minus 16 is the result itself,
      // so mark 17 gives 1. The later shift by 10 has to skip it.
      rules.push_back({r.pattern, uint8_t(r.marks[0]) - 16});
      continue;
    }
    // Equal mark strings share one entry, searched for only within the pool of the pattern's
    // length class.
    std::vector<std::string>& pool = r.pattern.size() == 2 ? twoLetter : other;
    auto it = std::find(pool.begin(), pool.end(), r.marks);
    size_t index = size_t(it - pool.begin());
    if (it == pool.end()) {
      pool.push_back(r.marks);
      // The filler goes in before the string just added, which moves from index 117 to 118. The
      // pool then jumps to 119 entries, so this happens once per pool.
      if (pool.size() == 118) pool.insert(pool.end() - 1, std::string("\x0b"));   // index 117 is result 127
      index = pool.size() - 1;
    }
    rules.push_back({r.pattern, int(index)});   // completed below
  }
  size_t offset = twoLetter.size();
  // Results are stored as single bytes and start at 10, so the strings of both pools plus 10 have
  // to stay within 255.
  if (offset + other.size() + 10 > 255 || offset > 240) {
    if (error) *error = "too many phonetic rules";
    return false;
  }
  size_t k = 0;
  // The rules vector has exactly one entry per input rule in the same order, because a bad rule
  // ended the function earlier. That lets k pair them up.
  for (const PhoneticRule& r : spec.rules) {
    Rule& rule = rules[k++];
    if (!r.doubled) rule.result = 10 + rule.result;   // results index from 10 within each set
  }
  // Trie over characters offset by 88.
  struct Node {
    std::map<int, int> children;
    int result = NO_RULE;
  };
  std::vector<Node> nodes(1);
  for (const Rule& r : rules) {
    int s = 0;
    for (char ch : r.pattern) s = TrieChild(nodes, s, uint8_t(uint8_t(ch) - TRIE_CHAR_OFFSET));
    // If two rules have the same pattern, the later one overwrites the result of the earlier.
    nodes[size_t(s)].result = r.result;
  }
  // Double-array form of the trie: the child of slot s for character c sits at base[s] + c, and
  // its check entry holds s + 1. A check of 0 marks a free slot, which is why the parent number is
  // stored plus one.
  std::vector<int> base(1, 0), check(1, 0), result(1, NO_RULE), slotOf(nodes.size(), -1);
  slotOf[0] = 0;
  std::vector<int> queue{0};
  // Breadth-first walk in which the queue grows inside the loop, hence the index rather than an
  // iterator. A parent gets its slot before its children are reached, so slotOf is set by the time
  // it is read.
  for (size_t qi = 0; qi < queue.size(); ++qi) {
    int n = queue[qi];
    int slot = slotOf[size_t(n)];
    result[size_t(slot)] = nodes[size_t(n)].result;
    if (nodes[size_t(n)].children.empty()) continue;
    // Takes the smallest base at which all children land on free slots. Slots past the end count
    // as free, so the search ends. Root children 9 and 12 in an empty table get base 1 and slots
    // 10 and 13, both with check 1.
    for (int b = 1;; ++b) {
      bool fits = true;
      for (auto& c : nodes[size_t(n)].children) {
        size_t t = size_t(b + c.first);
        if (t < check.size() && (check[t] != 0 || t == 0)) {
          fits = false;
          break;
        }
      }
      if (!fits) continue;
      base[size_t(slot)] = b;
      for (auto& c : nodes[size_t(n)].children) {
        size_t t = size_t(b + c.first);
        if (t >= check.size()) {
          check.resize(t + 1, 0);
          base.resize(t + 1, 0);
          result.resize(t + 1, NO_RULE);
        }
        check[t] = slot + 1;
        slotOf[size_t(c.second)] = int(t);
        queue.push_back(c.second);
      }
      break;
    }
  }
  // Without rules the root has no children and would keep base 0; it gets 1, the lowest base the
  // search hands out.
  if (base[0] == 0) base[0] = 1;
  BuiltEnvironment& e = *built;
  for (const std::string& s : spec.soundClasses) {
    e.tables[0].insert(e.tables[0].end(), s.begin(), s.end());
    e.tables[0].push_back(0);
  }
  // Pair codes: 0 to 3 unused, 4 the backspace, then the pairs, then the unknown pair.
  std::vector<uint8_t>& pairs = e.tables[1];
  // Reserves codes 0 to 4 as zero pairs, so the first real pair gets code 5, the same 5 that goes
  // into the header words.
  pairs.assign(2 * 5, 0);
  pairs[2 * RAW_CODE] = '\b';
  for (auto& p : spec.pairs) {
    pairs.push_back(p.first);
    pairs.push_back(p.second);
  }
  // The unknown pair takes the last code. With 30 pairs in the specification they use codes 5 to
  // 34, unknown is 35 and the alphabet size is 36.
  int unknown = int(pairs.size() / 2);
  pairs.push_back(DROPPED_LETTER);
  pairs.push_back(MARK_NONE);
  int alphabet = int(pairs.size() / 2);
  // The divisor is the number of codes above the five reserved ones, at most 95. An alphabet of 36
  // gives 31, which allows 31 * 31 = 961 sound classes, as many as two digits in base 31 can
  // number. Class 0 has to be the empty string.
  int divisor = std::min(alphabet - 5, 95);
  if (alphabet > 109 || divisor < 1 || int(spec.soundClasses.size()) > divisor * divisor ||
      spec.soundClasses.empty() || !spec.soundClasses[0].empty()) {
    if (error) *error = "alphabet or sound classes out of range: " + std::to_string(alphabet) + " " + std::to_string(spec.soundClasses.size());
    return false;
  }
  e.tables[2] = spec.letterFlags;
  e.tables[3] = spec.longWeights;
  e.tables[4] = spec.shortWeights;
  // Base and check take two bytes per slot and the result one, so tables 5 and 6 are twice as long
  // as table 7.
  for (size_t i = 0; i < base.size(); ++i) {
    Put16(e.tables[5], unsigned(base[i]));
    Put16(e.tables[6], unsigned(check[i]));
    e.tables[7].push_back(uint8_t(result[i]));
  }
  // The two-letter strings go first, so a result r of a longer rule refers to string offset + r -
  // 10, while a two-letter rule uses r - 10.
  for (const std::string& s : twoLetter) {
    e.tables[8].insert(e.tables[8].end(), s.begin(), s.end());
    e.tables[8].push_back(0);
  }
  for (const std::string& s : other) {
    e.tables[8].insert(e.tables[8].end(), s.begin(), s.end());
    e.tables[8].push_back(0);
  }
  // The order of these words is part of the file format, and UsePhoneticEnvironment reads them by
  // the same positions.
  unsigned w[7] = {unsigned(spec.soundClasses.size()), unsigned(alphabet), 5u, unsigned(divisor),
                   unsigned(unknown), unsigned(base.size()), unsigned(offset)};
  std::memcpy(e.words, w, sizeof w);
  return true;
}
}  // namespace

// Writes 4 identifying bytes, the 7 words, the 9 table lengths and then the tables, which
// therefore begin at byte 36. The build comes first, so a bad specification leaves an existing
// file alone.
bool WritePhoneticEnvironment(const std::string& path, const PhoneticSpec& spec, std::string* error) {
  BuiltEnvironment e;
  if (!BuildEnvironment(spec, &e, error)) return false;
  std::vector<uint8_t> out{1, uint8_t(spec.language), 'P', 'H'};
  for (unsigned v : e.words) Put16(out, v);
  for (auto& t : e.tables) Put16(out, unsigned(t.size()));
  for (auto& t : e.tables) out.insert(out.end(), t.begin(), t.end());
  return ReplaceFile(path, out, error);
}

// Installs the specification without going through a file. The environment is completed in a local
// object and copied to g_env at the end, so a failed build leaves the current one in place.
bool UsePhoneticEnvironment(const PhoneticSpec& spec, std::string* error) {
  BuiltEnvironment e;
  if (!BuildEnvironment(spec, &e, error)) return false;
  BuildCharacterTables();
  LanguageEnvironment env;
  env.language = spec.language;
  env.classCount = int(e.words[0]);
  env.alphabetSize = int(e.words[1]);
  env.bucketBase = int(e.words[2]);
  env.bucketDivisor = int(e.words[3]);
  env.unknownPair = int(e.words[4]);
  env.ruleTableSize = int(e.words[5]);
  env.ruleOffset = int(e.words[6]);
  env.soundClasses = spec.soundClasses;
  env.pairTable = e.tables[1];
  env.letterFlags = e.tables[2];
  env.longWeights = e.tables[3];
  env.shortWeights = e.tables[4];
  for (int i = 0; i < env.ruleTableSize; ++i) {
    env.trieBase.push_back(uint16_t(Le16(&e.tables[5][size_t(2 * i)])));
    env.trieCheck.push_back(uint16_t(Le16(&e.tables[6][size_t(2 * i)])));
  }
  env.trieResult = e.tables[7];
  size_t pos = 0;
  // Splits table 8 at its zero terminators. The order of the strings has to survive, since rule
  // results are positions in this list.
  while (pos < e.tables[8].size()) {
    size_t start = pos;
    while (pos < e.tables[8].size() && e.tables[8][pos]) ++pos;
    env.replacements.emplace_back(reinterpret_cast<const char*>(&e.tables[8][start]), pos - start);
    ++pos;
  }
  BuildPairCodeIndex(env);
  g_env = env;
  g_currentLanguage = spec.language;
  return true;
}

// Writes an environment file whose entries are all zero, carrying just the language: 4 + 24 + 2 =
// 30 bytes.
bool WriteEnvironmentFile(const std::string& path, int language, std::string* error) {
  std::vector<uint8_t> out{5, uint8_t(language), 'D', 'T'};
  for (int i = 0; i < 6; ++i) {
    Put16(out, 0);
    Put16(out, 0);
  }
  out.push_back(0);
  out.push_back(0);
  return ReplaceFile(path, out, error);
}

// ---- word-list file -----------------------------------------------------------------------
namespace {
// Packs 4-bit values, high half of a byte first.
struct NibbleWriter {
  std::vector<uint8_t> bytes;
  bool high = true;
  void Put(int v) {
    if (high) bytes.push_back(uint8_t(v << 4));
    else bytes.back() |= uint8_t(v & 15);
    high = !high;
  }
  // Makes the next value start a new byte. A low half not yet used stays 0, and nothing is added
  // when the last byte is full.
  void Align() { high = true; }
  // Writes a number as a run of nibbles to be summed, where 15 means that more follows. 15 becomes
  // 15, 0 and 32 becomes 15, 15, 2.
  void PutCount(int v) {
    while (v >= 15) {
      Put(15);
      v -= 15;
    }
    Put(v);
  }
};
}  // namespace

// Sorts its own copy of the words by length and then by letters. The length index relies on the
// first order, and the second makes neighbours share long beginnings.
bool WriteWordListFile(const std::string& path, int language, std::vector<ListWord> words, std::string* error) {
  std::sort(words.begin(), words.end(), [](const ListWord& a, const ListWord& b) {
    return a.word.size() != b.word.size() ? a.word.size() < b.word.size() : a.word < b.word;
  });
  std::map<uint8_t, long> frequency;
  std::vector<int> categories;
  for (const ListWord& w : words) {
    if (w.word.empty() || w.word.size() > CLX_MAX_LETTERS) {
      if (error) *error = "word length out of range: " + w.word;
      return false;
    }
    for (char c : w.word) frequency[uint8_t(c)]++;
    // Category 1 is the default and gets no table entry. The others are numbered by first
    // appearance, at most 16 because the index is written as one nibble.
    if (w.category != 1 && std::find(categories.begin(), categories.end(), w.category) == categories.end())
      categories.push_back(w.category);
  }
  if (categories.size() > 16) {
    if (error) *error = "too many categories";
    return false;
  }
  std::vector<uint8_t> alphabet;
  std::map<uint8_t, int> indexOf;
  // Frequent letters get low indexes, and an index below 15 costs a single nibble.
  RankByFrequency(frequency, &alphabet, &indexOf);
  auto catIndex = [&](int c) { return int(std::find(categories.begin(), categories.end(), c) - categories.begin()); };
  NibbleWriter nw;
  std::vector<unsigned> groupOffsets;
  // Entry L holds the number of the first group with words of length L, so the groups of that
  // length end where entry L + 1 begins. The loop runs one length further to set the closing
  // entry.
  std::vector<unsigned> lengthIndex(CLX_MAX_LETTERS + 2, 0);
  const size_t kGroupWords = 24;
  size_t i = 0;
  for (int length = 1; length <= CLX_MAX_LETTERS + 1; ++length) {
    lengthIndex[size_t(length)] = unsigned(groupOffsets.size());
    if (length > CLX_MAX_LETTERS) break;
    while (i < words.size() && int(words[i].word.size()) == length) {
      size_t end = i;
      while (end < words.size() && int(words[end].word.size()) == length && end - i < kGroupWords) ++end;
      // Each group starts on a byte boundary with its first word spelled out, so it can be decoded
      // without the groups before it.
      nw.Align();
      groupOffsets.push_back(unsigned(nw.bytes.size()));
      for (char c : words[i].word) nw.PutCount(indexOf[uint8_t(c)]);
      for (size_t k = i; k < end; ++k) {
        const ListWord& w = words[k];
        bool last = k + 1 == end;
        size_t keep = 0;
        if (!last) {
          const std::string& next = words[k + 1].word;
          while (keep < next.size() && next[keep] == w.word[keep]) ++keep;
          // Words in a group have equal length, so a full match means a duplicate. Its replace
          // count would be 0, the value that introduces a category.
          if (keep == next.size()) {
            if (error) *error = "duplicate word " + next;
            return false;
          }
        }
        // Number of final letters to exchange to get the next word: from cart to care, 3 letters
        // stay and 1 is replaced.
        int replace = last ? 0 : int(w.word.size() - keep);
        // The nibble 0 announces a category index followed by the real replace count. The last
        // word of a group has no successor, so its count is 0, and with category 1 it writes
        // nothing at all.
        if (w.category != 1) {
          nw.Put(0);
          nw.Put(catIndex(w.category));
          nw.Put(replace);
        } else if (!last) {
          nw.Put(replace);
        }
        if (!last)
          for (size_t c = keep; c < words[k + 1].word.size(); ++c) nw.PutCount(indexOf[uint8_t(words[k + 1].word[c])]);
      }
      i = end;
    }
  }
  nw.Align();
  // A closing offset gives the last group an end. The header therefore states one group fewer than
  // there are offsets.
  groupOffsets.push_back(unsigned(nw.bytes.size()));
  if (nw.bytes.size() > 65535 || groupOffsets.size() > 65535) {
    if (error) *error = "word list too large";
    return false;
  }
  std::vector<uint8_t> out{0, uint8_t(language)};
  Put16(out, 0);
  Put16(out, unsigned(lengthIndex.size()));
  Put16(out, unsigned(categories.size()));
  Put16(out, unsigned(alphabet.size()));
  Put16(out, unsigned(groupOffsets.size() - 1));
  Put16(out, unsigned(nw.bytes.size()));
  out.insert(out.end(), alphabet.begin(), alphabet.end());
  out.insert(out.end(), nw.bytes.begin(), nw.bytes.end());
  for (unsigned g : groupOffsets) Put16(out, g);
  for (unsigned l : lengthIndex) Put16(out, l);
  for (int c : categories) out.push_back(uint8_t(c));
  return ReplaceFile(path, out, error);
}

// ---- block files ---------------------------------------------------------------------------
bool CodeWord(const std::string& normalized, bool noBucket, std::vector<uint8_t>* codes) {
  uint8_t buffer[MAX_CODED_CHARS + 2];
  int n = EncodeWordKey(normalized.c_str(), noBucket, buffer, MAX_CODED_CHARS);
  if (n <= 0) return false;
  codes->assign(buffer, buffer + n);
  return true;
}

namespace {
const int kSectionTarget = 120;

// Bytes of one word after its start code: tail codes (with code pairs
// outside the raw part) and category escapes.
std::vector<uint8_t> Tail(const BlockWord& w, size_t keep, const std::map<std::pair<uint8_t, uint8_t>, int>& pairCode) {
  std::vector<uint8_t> out;
  // A raw code in the kept beginning still governs the rest of the word, so no code pairs may be
  // used in the tail.
  bool raw = std::find(w.codes.begin(), w.codes.begin() + long(keep), RAW_CODE) != w.codes.begin() + long(keep);
  for (size_t i = keep; i < w.codes.size(); ++i) {
    uint8_t c = w.codes[i];
    // Merges greedily from left to right. Pairing begins at keep, so a pair never reaches back
    // into the kept codes.
    if (!raw && c != RAW_CODE && i + 1 < w.codes.size() && w.codes[i + 1] != RAW_CODE) {
      auto it = pairCode.find({c, w.codes[i + 1]});
      if (it != pairCode.end()) {
        out.push_back(uint8_t(it->second));
        ++i;
        continue;
      }
    }
    out.push_back(c);
    if (c == RAW_CODE) raw = true;
  }
  // A single category 1 is implied by leaving it out. After a raw part the categories are written
  // in any case.
  bool needEscapes = raw || !(w.categories.size() == 1 && w.categories[0] == 1);
  if (needEscapes)
    for (uint8_t c : w.categories) {
      out.push_back(CATEGORY_ESCAPE);
      out.push_back(c);
    }
  return out;
}

// Says how many codes to drop from the end of the previous word. These bytes lie just above the
// alphabet, so they also mark where a word begins. With A = 36, dropping 3 gives 39 and dropping
// 20 gives 51, 41.
std::vector<uint8_t> StartCode(int drop, int A) {
  if (drop < 15) return {uint8_t(A + drop)};
  return {uint8_t(A + 15), uint8_t(A + drop - 15)};
}
}  // namespace

// Expects words in strictly ascending code order. The first word of a block lives in its key, the
// others in the block as differences from their predecessor.
bool LayoutBlockFile(const std::vector<BlockWord>& words, BlockLayout* layout, std::string* error) {
  const int A = g_env.alphabetSize;
  if (A < 6) {
    if (error) *error = "no current environment";
    return false;
  }
  // Code pairs: the most frequent neighbouring letter codes.
  std::map<std::pair<uint8_t, uint8_t>, long> counts;
  for (const BlockWord& w : words) {
    if (w.codes.empty() || w.categories.empty()) {
      if (error) *error = "empty word";
      return false;
    }
    // Counting leaves out the first two codes of a word and stops at a raw part.
    for (size_t i = 2; i + 1 < w.codes.size() && w.codes[i] != RAW_CODE && w.codes[i + 1] != RAW_CODE; ++i)
      counts[{w.codes[i], w.codes[i + 1]}]++;
  }
  std::vector<std::pair<long, std::pair<uint8_t, uint8_t>>> ranked;
  for (auto& c : counts) ranked.push_back({-c.second, c.first});
  std::sort(ranked.begin(), ranked.end());
  // Pair codes follow the 16 start codes and end at 253. With A = 36 that leaves 202 pairs, coded
  // 52 to 253.
  int maxPairs = 254 - (A + 16);
  std::map<std::pair<uint8_t, uint8_t>, int> pairCode;
  layout->codePairs.clear();
  for (auto& r : ranked) {
    if (int(layout->codePairs.size()) >= maxPairs) break;
    pairCode[r.second] = A + 16 + int(layout->codePairs.size());
    layout->codePairs.push_back(r.second);
  }
  layout->blocks.clear();
  layout->keys.clear();
  layout->wordIds.assign(words.size(), -1);
  size_t i = 0;
  while (i < words.size()) {
    std::vector<uint8_t> block(BLOCK_SIZE, 0);
    const BlockWord& first = words[i];
    std::vector<uint8_t> key = first.codes;
    if (first.codes.size() > MAX_CODED_CHARS) {
      if (error) *error = "word too long";
      return false;
    }
    if (!(first.categories.size() == 1 && first.categories[0] == 1))
      for (uint8_t c : first.categories) {
        key.push_back(CATEGORY_ESCAPE);
        key.push_back(c);
      }
    layout->keys.push_back(key);
    long blockIndex = long(layout->blocks.size());
    layout->wordIds[i] = blockIndex * 512;
    // The first BLOCK_SKIP_BYTES bytes are the section length table, so word data starts behind
    // them. Index 0 belongs to the key word, hence the start at 1, and the limit of 512 keeps ids
    // of different blocks apart.
    int pos = BLOCK_SKIP_BYTES, sectionStart = BLOCK_SKIP_BYTES, sections = 0, index = 1;
    const std::vector<uint8_t>* previous = &first.codes;
    ++i;
    while (i < words.size() && index < 512) {
      const BlockWord& w = words[i];
      if (w.codes.size() > MAX_CODED_CHARS ||
          CompareCodes(previous->data(), int(previous->size()), w.codes.data(), int(w.codes.size())) >= 0) {
        if (error) *error = "words not sorted, not unique or too long";
        return false;
      }
      size_t keep = 0;
      while (keep < previous->size() && keep < w.codes.size() && (*previous)[keep] == w.codes[keep]) ++keep;
      std::vector<uint8_t> bytes = StartCode(int(previous->size() - keep), A);
      std::vector<uint8_t> tail = Tail(w, keep, pairCode);
      bool newSection = false;
      // Once a section would pass the target, the next word is coded in full, so decoding can
      // start there. With 110 bytes used, a word of 12 opens a new section and 110 goes into the
      // table. When the table is full, the last section takes the rest.
      if (sections < BLOCK_SKIP_BYTES && pos - sectionStart + int(bytes.size() + tail.size()) > kSectionTarget) {
        newSection = true;
        bytes = StartCode(int(previous->size()), A);
        tail = Tail(w, 0, pairCode);
      }
      // Keeps at least one zero byte after the last word. This test comes before anything is
      // changed, so a word that doesn't fit leaves the block intact and becomes the key of the
      // next one.
      if (pos + int(bytes.size() + tail.size()) + 1 > BLOCK_SIZE) break;
      if (newSection) {
        block[size_t(sections)] = uint8_t(pos - sectionStart);
        ++sections;
        sectionStart = pos;
      }
      for (uint8_t b : bytes) block[size_t(pos++)] = b;
      for (uint8_t b : tail) block[size_t(pos++)] = b;
      layout->wordIds[i] = blockIndex * 512 + index;
      ++index;
      previous = &w.codes;
      ++i;
    }
    layout->blocks.push_back(block);
  }
  if (layout->blocks.empty()) {
    if (error) *error = "no words";
    return false;
  }
  return true;
}

// Writes header, code pairs, zero-terminated keys, blocks and trailer. The trailer starts right
// behind the last block.
bool WriteBlockFile(const std::string& path, int language, int flags, const BlockLayout& layout,
                    const std::vector<uint8_t>& trailer, std::string* error) {
  std::vector<uint8_t> pool;
  for (const auto& key : layout.keys) {
    pool.insert(pool.end(), key.begin(), key.end());
    pool.push_back(0);
  }
  if (pool.size() > 65535 || layout.blocks.size() > 65535) {
    if (error) *error = "block file too large";
    return false;
  }
  std::vector<uint8_t> out(256, 0);
  const char* note = "Kestrane linguistic data\r\n";
  std::memcpy(out.data(), note, std::strlen(note));
  Put16(out, unsigned(language));
  Put16(out, 0x600);
  Put16(out, unsigned(flags));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, unsigned(layout.codePairs.size()));
  Put16(out, unsigned(layout.blocks.size()));
  Put16(out, unsigned(pool.size()));
  for (auto& p : layout.codePairs) {
    out.push_back(p.first);
    out.push_back(p.second);
  }
  out.insert(out.end(), pool.begin(), pool.end());
  // Rounds the 272 header bytes (256 of text and 8 words), the pairs and the keys up to whole
  // blocks. Using 271 keeps an exactly full header from gaining an extra block.
  size_t firstBlock = (2 * layout.codePairs.size() + pool.size() + 271) / BLOCK_SIZE + 1;
  out.resize(firstBlock * BLOCK_SIZE, 0);
  for (const auto& block : layout.blocks) out.insert(out.end(), block.begin(), block.end());
  out.insert(out.end(), trailer.begin(), trailer.end());
  out.resize((out.size() + BLOCK_SIZE - 1) / BLOCK_SIZE * BLOCK_SIZE, 0);
  return ReplaceFile(path, out, error);
}

}  // namespace writers
}  // namespace lingeng
