// Writer of the definitions file (reader: definitions.cpp, layout notes:
// DefinitionFormat.h). Texts are coded as numbers of two vocabularies
// (head words and text words) with length-limited canonical codes; words a
// vocabulary lacks are spelt from a known start and glued fragments.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/DefinitionFormat.h"
#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/WriterSupport.h"

namespace lingeng {
namespace writers {

std::string DefinitionKey(const std::string& word) { return DefinitionKeyOf(word); }

namespace {
// The words of a text between its spaces.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // Runs of spaces give empty pieces, which are dropped; a text ending in a space makes one last
  // pass with start equal to its size.
  while (start <= text.size()) {
    size_t space = text.find(' ', start);
    std::string t = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
    if (!t.empty()) out.push_back(t);
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return out;
}

// A piece's number is its rank in the canonical code, and it indexes lengths, codes and offsets
// alike. The texts of the pieces are joined in words, with one offset more than there are pieces
// to close the last. In number, glued pieces carry the glue byte in front, so the same letters can
// be both a start and a continuation.
struct Vocabulary {
  std::unordered_map<std::string, int> number;
  std::unordered_set<std::string> standalone, glued;   // glued pieces without the glue byte
  std::vector<unsigned> limits, offsets;
  std::vector<uint8_t> words;
  std::vector<int> lengths;   // code length per word number
  std::vector<uint32_t> codes;

  // Takes the longest known start of up to 12 letters, then the longest known glued fragments of
  // up to 4. With un standalone and fol and d glued, unfold becomes un, fol, d. A single letter is
  // accepted without a lookup, which holds because BuildVocabulary puts every character it saw
  // into both sets.
  std::vector<std::string> Pieces(const std::string& token) const {
    if (standalone.count(token)) return {token};
    std::vector<std::string> out;
    size_t start = 1;
    for (size_t k = std::min<size_t>(token.size(), 12); k >= 1; --k)
      if (standalone.count(token.substr(0, k))) {
        start = k;
        break;
      }
    out.push_back(token.substr(0, start));
    for (size_t i = start; i < token.size();) {
      size_t k = std::min<size_t>(4, token.size() - i);
      while (k > 1 && !glued.count(token.substr(i, k))) --k;
      out.push_back(std::string(1, char(dct::kGlue)) + token.substr(i, k));
      i += k;
    }
    return out;
  }
  // Meant for texts the vocabulary was built from: at() throws for a piece without a number, as a
  // character not seen then would give.
  std::vector<int> Encode(const std::string& text) const {
    std::vector<int> out;
    for (const std::string& token : Tokens(text))
      for (const std::string& p : Pieces(token)) out.push_back(number.at(p));
    return out;
  }
};

// Picks whole words first, then fragments, then derives the codes from how often each piece is
// used. The budget is in bytes of piece text; v must start out empty.
bool BuildVocabulary(const std::vector<std::string>& texts, size_t budget, Vocabulary* v, std::string* error) {
  std::unordered_map<std::string, long> tokenCount;
  std::set<char> chars;
  for (const std::string& t : texts)
    for (const std::string& token : Tokens(t)) {
      tokenCount[token]++;
      for (char c : token) chars.insert(c);
    }
  size_t used = 0;
  // Single characters go in first so that any token can be spelt. Each costs 3 bytes: one as a
  // start, two as a glued piece with its glue byte.
  for (char c : chars) {
    v->standalone.insert(std::string(1, c));
    v->glued.insert(std::string(1, c));
    used += 3;
  }
  std::vector<std::pair<long, std::string>> ranked;
  // Scores are negated so that an ascending sort puts the largest gain first: a 5-letter word seen
  // 10 times (-50) comes before a 2-letter word seen 20 times (-40). Ties fall back to the text.
  for (auto& t : tokenCount)
    if (t.first.size() > 1 && t.second >= 2) ranked.push_back({-t.second * long(t.first.size()), t.first});
  std::sort(ranked.begin(), ranked.end());
  // A quarter of the budget is held back for the fragments.
  size_t wordBudget = budget * 3 / 4;
  for (auto& r : ranked) {
    if (used + r.second.size() > wordBudget || v->standalone.size() > 30000) break;
    v->standalone.insert(r.second);
    used += r.second.size();
  }
  // Fragments of the words left out, to spell them in few pieces.
  std::unordered_map<std::string, long> fragments;
  for (auto& t : tokenCount) {
    if (v->standalone.count(t.first)) continue;
    for (size_t i = 1; i < t.first.size(); ++i)
      for (size_t k = 2; k <= 4 && i + k <= t.first.size(); ++k) fragments[t.first.substr(i, k)] += t.second;
    // The NUL in front marks a start of a word, keeping it apart from a middle fragment with the
    // same letters in the one map. It is stripped again when the piece is chosen.
    for (size_t k = 2; k <= 5 && k <= t.first.size(); ++k) fragments[std::string(1, '\0') + t.first.substr(0, k)] += t.second;
  }
  std::vector<std::pair<long, std::string>> frag;
  for (auto& f : fragments) frag.push_back({-f.second * long(f.first.size()), f.first});
  std::sort(frag.begin(), frag.end());
  for (auto& f : frag) {
    if (used + f.second.size() + 1 > budget || v->standalone.size() + v->glued.size() > 32000) break;
    if (f.second[0] == '\0') v->standalone.insert(f.second.substr(1));
    else v->glued.insert(f.second);
    used += f.second.size() + 1;
  }
  // Piece frequencies give the code lengths.
  std::unordered_map<std::string, long> usage;
  // Pieces that no token ends up using must still be in the table, since a longer piece may have
  // displaced them.
  for (const std::string& p : v->standalone) usage[p] = 0;
  for (const std::string& p : v->glued) usage[std::string(1, char(dct::kGlue)) + p] = 0;
  // Counts with the same Pieces that Encode uses, so the frequencies match what will be written;
  // the sets must not change after this.
  for (auto& t : tokenCount)
    for (const std::string& p : v->Pieces(t.first)) usage[p] += t.second;
  std::vector<std::string> pieces;
  std::vector<long> freq;
  for (auto& u : usage) {
    pieces.push_back(u.first);
    freq.push_back(u.second);
  }
  std::vector<int> lengths = LimitedCodeLengths(freq, dct::kMaxCodeBits);
  // The comparison goes by text because the indices follow the arbitrary order of the hash map.
  CanonicalCode code = MakeCanonicalCode(lengths, [&](size_t a, size_t b) { return pieces[a] < pieces[b]; });
  for (unsigned long end : code.ends) v->limits.push_back(unsigned(end));
  v->offsets.push_back(0);
  // Here k is the number being assigned and i the piece it belongs to: lengths is indexed by
  // piece, code.codes by number.
  for (size_t k = 0; k < code.order.size(); ++k) {
    size_t i = code.order[k];
    v->number[pieces[i]] = int(k);
    v->words.insert(v->words.end(), pieces[i].begin(), pieces[i].end());
    v->offsets.push_back(unsigned(v->words.size()));
    v->lengths.push_back(lengths[i]);
    v->codes.push_back(uint32_t(code.codes[k]));
  }
  // The file stores both sizes and the offsets themselves in 16 bits.
  if (v->words.size() > 65535 || v->offsets.size() > 65535) {
    if (error) *error = "vocabulary too large";
    return false;
  }
  return true;
}

// Writes codes from their highest bit down. Starting with bit at 8 forces a fresh byte, so bytes
// already in out are untouched; code 5 of length 3 gives the byte 0xA0, its unused bits zero.
struct BitWriter {
  std::vector<uint8_t>* out;
  int bit = 8;
  void Put(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) {
      if (bit == 8) {
        out->push_back(0);
        bit = 0;
      }
      if ((code >> i) & 1) out->back() |= uint8_t(0x80 >> bit);
      ++bit;
    }
  }
};

// Each call has its own BitWriter, so a run of words starts on a byte boundary and whatever
// follows it does too.
void PutWords(std::vector<uint8_t>& out, const Vocabulary& v, const std::vector<int>& numbers) {
  BitWriter w{&out};
  for (int n : numbers) w.Put(v.codes[size_t(n)], v.lengths[size_t(n)]);
}

// ---- index ---------------------------------------------------------------------------
struct TrieNode {
  std::map<int, int> children;   // alphabet index -> node
  // A set, so a key added twice with one position stores it once, and positions are written in
  // rising order.
  std::set<int> positions;
};

// Same scheme as the letters of a word list: 33 becomes 15, 15, 3, and 15 becomes 15, 0.
void PutSum(std::vector<uint8_t>& nibbles, long v) {
  while (v >= 15) {
    nibbles.push_back(15);
    v -= 15;
  }
  nibbles.push_back(uint8_t(v));
}

// Returns a node and everything below it as nibbles: flags, positions, child table, then the
// children. The children are serialized first because the table holds distances that depend on
// their sizes.
std::vector<uint8_t> SerializeNode(const std::vector<TrieNode>& nodes, int n) {
  const TrieNode& node = nodes[size_t(n)];
  std::vector<std::vector<uint8_t>> kids;
  for (auto& c : node.children) kids.push_back(SerializeNode(nodes, c.second));
  std::vector<uint8_t> head;
  std::vector<int> widths(kids.size(), 1);
  // Widening one distance lengthens the head and so pushes all the distances up, which may
  // overflow another. The head is therefore rebuilt until each fits its width; widths go only from
  // 1 to 3 to 6 nibbles.
  for (int round = 0; round < 8; ++round) {
    head.clear();
    head.push_back(uint8_t((node.positions.empty() ? 0 : 8) | (node.children.empty() ? 0 : 4)));
    if (!node.positions.empty()) {
      PutSum(head, long(node.positions.size()));
      // Four nibbles per position: 300 becomes 0, 1, 2, 12, and a negative one 8, 0, 0, 0. The top
      // bit being the sign mark leaves 15 bits for the value.
      for (int p : node.positions) {
        head.push_back(uint8_t(p < 0 ? 8 : ((p >> 12) & 7)));
        for (int s : {8, 4, 0}) head.push_back(uint8_t(p < 0 ? 0 : (p >> s) & 15));
      }
    }
    size_t headSize = head.size();
    size_t k = 0;
    // Adds up in advance what the second loop below will emit, so the two must agree. Child 25
    // takes 3 nibbles (7, 15, 3), which is 1 + (18 / 15 + 1), plus one for the width and the
    // distance itself.
    for (auto& c : node.children) {
      headSize += c.first < 7 ? 1 : 1 + size_t((c.first - 7) / 15 + 1);
      headSize += 1 + size_t(widths[k++]);
    }
    // Distances count nibbles from this node's flag nibble to the child's.
    long distance = long(headSize);
    bool fits = true;
    k = 0;
    for (auto& c : node.children) {
      if (c.first < 7) head.push_back(uint8_t(c.first));
      else {
        head.push_back(7);
        PutSum(head, c.first - 7);
      }
      int w = widths[k];
      // One nibble reaches 15, three reach 4095. The value written in this round is cut short, but
      // the next round replaces the whole head.
      if (distance >= (1L << (4 * w))) {
        widths[k] = w == 1 ? 3 : 6;
        fits = false;
      }
      // The low three bits give the width, and 8 marks the last child.
      head.push_back(uint8_t(w | (k + 1 == kids.size() ? 8 : 0)));
      for (int i = w - 1; i >= 0; --i) head.push_back(uint8_t((distance >> (4 * i)) & 15));
      distance += long(kids[k].size());
      ++k;
    }
    if (fits) break;
  }
  for (auto& kid : kids) head.insert(head.end(), kid.begin(), kid.end());
  return head;
}
}  // namespace

// groupKeys runs parallel to groups. A group that cannot be encoded or does not fit is left out
// without an error, together with its key; false comes from oversized tables, too many regions or
// a failed write.
bool WriteDefinitionFile(const std::string& path, const std::vector<DefinitionGroup>& groups,
                         const std::vector<std::string>& groupKeys, const std::vector<DefinitionIndexKey>& extraKeys,
                         std::string* error) {
  std::vector<std::string> headTexts, bodyTexts;
  for (const DefinitionGroup& g : groups) {
    if (g.entries.empty()) continue;
    // Only the first head of a group is coded by vocabulary; later heads are spelt out against the
    // one before.
    headTexts.push_back(g.entries[0].head);
    for (const DefinitionEntry& e : g.entries) bodyTexts.push_back(e.definition);
  }
  Vocabulary heads, texts;
  if (!BuildVocabulary(headTexts, 60000, &heads, error) || !BuildVocabulary(bodyTexts, 64000, &texts, error))
    return false;
  // Entry stream.
  std::vector<uint8_t> stream;
  // Stays -1 for a group that is not written, which later keeps its key out of the index.
  std::vector<int> groupRegion(groups.size(), -1);
  std::vector<long> groupStarts;
  auto encodeGroup = [&](const std::vector<DefinitionEntry>& entries, std::vector<uint8_t>& bytes) {
    std::vector<int> headNumbers = heads.Encode(entries[0].head);
    // At most 47, since 208 + 47 is the largest byte value.
    if (headNumbers.empty() || headNumbers.size() > 47) return false;
    bytes.push_back(uint8_t(208 + headNumbers.size()));
    PutWords(bytes, heads, headNumbers);
    for (size_t k = 0; k < entries.size(); ++k) {
      const DefinitionEntry& e = entries[k];
      if (k) {
        const std::string& previous = entries[k - 1].head;
        // Counts the letters shared with the previous head, up to 263 because 263 - 8 just fills a
        // byte. After runner, running is stored as 196 (4 kept) and the letters ing; 12 kept
        // letters would be 130, 4.
        size_t keep = 0;
        while (keep < previous.size() && keep < e.head.size() && previous[keep] == e.head[keep] && keep < 263) ++keep;
        if (keep <= 7) bytes.push_back(uint8_t(192 + keep));
        else {
          bytes.push_back(130);
          bytes.push_back(uint8_t(keep - 8));
        }
        // Letters stay below 128, where they cannot be confused with the control bytes, which are
        // all above it.
        for (size_t c = keep; c < e.head.size(); ++c)
          if (uint8_t(e.head[c]) >= 32 && uint8_t(e.head[c]) < 128) bytes.push_back(uint8_t(e.head[c]));
      }
      if (e.partOfSpeech >= 1 && e.partOfSpeech <= 4) {
        bytes.push_back(uint8_t((e.formsKind >= 0 ? 160 : 164) + e.partOfSpeech - 1));
      } else {
        bytes.push_back(132);
        bytes.push_back(uint8_t(e.partOfSpeech));
      }
      if (!e.forms.empty()) {
        bytes.push_back(184);
        for (char c : e.forms)
          if (uint8_t(c) >= 32 && uint8_t(c) < 128) bytes.push_back(uint8_t(c));
      }
      std::vector<int> words = texts.Encode(e.definition);
      // Longer definitions are cut to 271 words, the most that 16 plus one byte can express. Five
      // words are announced by 173, twenty by 168 and 4.
      if (words.size() > 271) words.resize(271);
      if (!words.empty()) {
        if (words.size() < 16) bytes.push_back(uint8_t(168 + words.size()));
        else {
          bytes.push_back(168);
          bytes.push_back(uint8_t(words.size() - 16));
        }
        PutWords(bytes, texts, words);
      }
    }
    return true;
  };
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    if (groups[gi].entries.empty()) continue;
    // A copy, because the loop below may shorten it.
    std::vector<DefinitionEntry> entries = groups[gi].entries;
    std::vector<uint8_t> bytes;
    bool ok = encodeGroup(entries, bytes);
    // Too large for one entry block: keep the group's first entries only.
    while (ok && bytes.size() > size_t(dct::kEntryBlockSize - dct::kRegionSize) && entries.size() > 1) {
      // Drops about a quarter each time, from 3 entries to 2 to 1, so the loop ends.
      entries.resize(entries.size() * 3 / 4);
      bytes.clear();
      ok = encodeGroup(entries, bytes);
    }
    if (!ok || bytes.size() > size_t(dct::kEntryBlockSize - dct::kRegionSize)) continue;
    // The index stores only the region in which a group starts. As the start lies less than one
    // region into it, the size limit above keeps the whole group within one entry block read from
    // the region's beginning.
    groupRegion[gi] = int(stream.size() / dct::kRegionSize);
    groupStarts.push_back(long(stream.size()));
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }
  // A zero byte closes the stream, which also gives a file without groups one region.
  stream.push_back(0);
  size_t regions = (stream.size() + dct::kRegionSize - 1) / dct::kRegionSize;
  // Region numbers must fit the 15 bits that SerializeNode writes for a position.
  if (regions > 32767) {
    if (error) *error = "too many entry blocks";
    return false;
  }
  std::vector<unsigned> blockOffsets;
  size_t gs = 0;
  // For each region, the distance to the first group starting in it or later. Were regions 100
  // bytes long and groups at 0 and 250, the offsets would be 0, 150 and 50. With no group left,
  // the offset leads to the end of the stream.
  for (size_t r = 0; r < regions; ++r) {
    long regionStart = long(r) * dct::kRegionSize;
    while (gs < groupStarts.size() && groupStarts[gs] < regionStart) ++gs;
    long start = gs < groupStarts.size() ? groupStarts[gs] : long(stream.size());
    blockOffsets.push_back(unsigned(start - regionStart));
  }
  // Pads the last region, and only now, because the offsets above use the unpadded size.
  stream.resize(regions * dct::kRegionSize, 0);
  // Index trie.
  std::vector<TrieNode> trie(1);
  // A key with a character outside the index alphabet gets no position at all, nor does an empty
  // key. NUL is tested apart because strchr would find the alphabet's terminator.
  auto addKey = [&](const std::string& key, int position) {
    int n = 0;
    for (char c : key) {
      const char* at = c ? std::strchr(dct::kIndexAlphabet, c) : nullptr;
      if (!at) return;
      n = TrieChild(trie, n, int(at - dct::kIndexAlphabet));
    }
    if (n) trie[size_t(n)].positions.insert(position);
  };
  for (size_t gi = 0; gi < groups.size(); ++gi)
    if (groupRegion[gi] >= 0) addKey(groupKeys[gi], groupRegion[gi]);
  // Extra positions are taken as given; negative ones are allowed and get the special form in
  // SerializeNode.
  for (const DefinitionIndexKey& k : extraKeys)
    for (int p : k.positions) addKey(k.key, p);
  std::vector<uint8_t> nibbles = SerializeNode(trie, 0);
  // Rounds up for an odd count and packs the high half first; the header keeps the count in
  // nibbles.
  std::vector<uint8_t> index((nibbles.size() + 1) / 2, 0);
  for (size_t i = 0; i < nibbles.size(); ++i) index[i / 2] |= uint8_t(i & 1 ? nibbles[i] : nibbles[i] << 4);
  // Header and tables.
  std::vector<uint8_t> tables;
  auto table = [&](const std::vector<unsigned>& t) {
    Put16(tables, unsigned(t.size()));
    for (unsigned v : t) Put16(tables, v);
  };
  // The tables carry their own counts but no tags, so their order is part of the format.
  table(blockOffsets);
  table(heads.limits);
  table(heads.offsets);
  Put16(tables, unsigned(heads.words.size()));
  tables.insert(tables.end(), heads.words.begin(), heads.words.end());
  table(texts.limits);
  table(texts.offsets);
  Put16(tables, unsigned(texts.words.size()));
  tables.insert(tables.end(), texts.words.begin(), texts.words.end());
  std::vector<std::string> prefixes(dct::kPrefixes, dct::kPrefixes + 20);
  std::sort(prefixes.begin(), prefixes.end());
  std::vector<uint8_t> pool;
  for (auto& p : prefixes) {
    pool.insert(pool.end(), p.begin(), p.end());
    pool.push_back(0);
  }
  Put16(tables, unsigned(prefixes.size()));
  Put16(tables, unsigned(pool.size()));
  tables.insert(tables.end(), pool.begin(), pool.end());
  // Three 32-bit and three 16-bit fields, as put below; the offsets count from the start of the
  // file. With 1000 bytes of tables and 201 nibbles, the index starts at 1018 and the entries at
  // 1119.
  size_t headerSize = 12 + 6;
  uint32_t indexOffset = uint32_t(headerSize + tables.size());
  uint32_t entryOffset = uint32_t(indexOffset + index.size());
  std::vector<uint8_t> out;
  Put32(out, indexOffset);
  Put32(out, entryOffset);
  Put32(out, uint32_t(nibbles.size()));
  Put16(out, unsigned(regions));
  Put16(out, unsigned(dct::kEntryBlockSize));
  Put16(out, unsigned(prefixes.size() - 1));
  out.insert(out.end(), tables.begin(), tables.end());
  out.insert(out.end(), index.begin(), index.end());
  out.insert(out.end(), stream.begin(), stream.end());
  return ReplaceFile(path, out, error);
}

}  // namespace writers
}  // namespace lingeng
