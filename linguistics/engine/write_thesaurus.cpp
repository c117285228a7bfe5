// Writer of the thesaurus file (reader: thesaurus.cpp, layout notes:
// ThesaurusFormat.h): the head words as a block file with the thesaurus
// flag, then the compact list of irregular forms, the header, the meaning
// group tables, the code of the short definitions and the meaning records.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "linguistics/engine/DataWriters.h"
#include "linguistics/engine/EngineInternal.h"
#include "linguistics/engine/ThesaurusFormat.h"
#include "linguistics/engine/WriterSupport.h"

namespace lingeng {
namespace writers {

namespace {
// Writes a thesaurus as a block file of head words whose trailer holds irregular forms and
// bit-packed meanings. Heads are merged by coded form and laid out first, because the layout
// assigns the word ids that meaning lists refer to and whose largest value sets the id width. The
// definitions are then counted to build their Huffman code, and only after that can the meanings
// be packed. BitSink does the packing for meanings and forms alike.
struct BitSink {
  std::vector<uint8_t> bytes;
  long bits = 0;
  // Appends the low n bits of v, highest bit first, starting a fresh zero byte at each byte
  // boundary.
  void Put(unsigned long v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (bits % 8 == 0) bytes.push_back(0);
      if ((v >> i) & 1) bytes.back() |= uint8_t(0x80 >> (bits % 8));
      ++bits;
    }
  }
  // Same scheme as the nibble counts of the word list: 15 means add and go on, so 15 itself is
  // written as 15, 0.
  void Sum(long v) {
    while (v >= 15) {
      Put(15, 4);
      v -= 15;
    }
    Put(unsigned(v), 4);
  }
  void Align() {
    while (bits % 8) Put(0, 1);
  }
};

}  // namespace

bool WriteThesaurusFile(const std::string& path, int language, const std::vector<ThesaurusHead>& input,
                        std::string* error) {
  // Head words in code order, merged by coded form. The coded bytes key the
  // map as a string (the same unsigned byte order): GCC 12 at -O3 misreads
  // the inlined <=> of two byte vectors as an overread.
  std::map<std::string, size_t> byCodes;
  std::vector<ThesaurusHead> heads;
  std::vector<std::vector<uint8_t>> codes;
  std::vector<std::set<uint8_t>> categories;
  for (const ThesaurusHead& h : input) {
    std::vector<uint8_t> c;
    // A word without a coded form gets no head entry, though its irregular forms are still
    // collected further down.
    if (!CodeWord(h.word, false, &c)) continue;
    const std::string key(c.begin(), c.end());
    auto it = byCodes.find(key);
    if (it != byCodes.end()) {
      // A head with the same codes adds its category and meanings to the first one, whose spelling
      // is kept.
      categories[it->second].insert(uint8_t(h.category));
      ThesaurusHead& kept = heads[it->second];
      kept.meanings.insert(kept.meanings.end(), h.meanings.begin(), h.meanings.end());
      continue;
    }
    byCodes[key] = heads.size();
    heads.push_back(h);
    codes.push_back(c);
    categories.push_back({uint8_t(h.category)});
  }
  std::vector<size_t> order;
  // The map runs in ascending code order, the order LayoutBlockFile demands. From here on,
  // order[k] is the head of the k-th laid out word.
  for (auto& e : byCodes) order.push_back(e.second);
  std::vector<BlockWord> words;
  for (size_t i : order) words.push_back({codes[i], std::vector<uint8_t>(categories[i].begin(), categories[i].end())});
  BlockLayout layout;
  if (!LayoutBlockFile(words, &layout, error)) return false;
  std::map<std::string, long> idOf;
  long maxId = 0;
  std::vector<long> idOfHead(heads.size());
  for (size_t k = 0; k < order.size(); ++k) {
    idOfHead[order[k]] = layout.wordIds[k];
    idOf.emplace(heads[order[k]].word, layout.wordIds[k]);
    maxId = std::max(maxId, layout.wordIds[k]);
  }
  // Nine bits cover the 512 positions of one block; more are added until the largest id fits. A
  // largest id of 1000 needs 10 bits.
  int idBits = 9;
  while ((1L << idBits) <= maxId) ++idBits;

  // Code of the short definitions.
  std::map<uint8_t, long> charCount;
  // Symbol 0 always takes part, so the code has at least one symbol even without definitions.
  charCount[0] = 1;
  for (const ThesaurusHead& h : heads)
    for (const ThesaurusMeaning& m : h.meanings)
      for (char c : m.definition)
        if (uint8_t(c) && uint8_t(c) <= 128) charCount[uint8_t(c)]++;
  std::vector<uint8_t> symbolsByCount;
  std::vector<long> freq;
  for (auto& c : charCount) {
    symbolsByCount.push_back(c.first);
    freq.push_back(c.second);
  }
  std::vector<int> lengths = LimitedCodeLengths(freq, ths::kMaxSymbolBits);
  CanonicalCode code =
      MakeCanonicalCode(lengths, [&](size_t a, size_t b) { return symbolsByCount[a] < symbolsByCount[b]; });
  // Shifting the ends to 16 bits lets codes of different lengths be compared on one scale: end 1
  // at length 1 becomes 0x8000.
  std::vector<unsigned> limits;   // left-justified in 16 bits
  for (size_t L = 1; L <= code.ends.size(); ++L) limits.push_back(unsigned(code.ends[L - 1] << (16 - L)));
  std::map<uint8_t, std::pair<unsigned long, int>> codeOf;
  std::vector<uint8_t> symbols;
  for (size_t k = 0; k < code.order.size(); ++k) {
    size_t i = code.order[k];
    codeOf[symbolsByCount[i]] = {code.codes[k], lengths[i]};
    symbols.push_back(symbolsByCount[i]);
  }

  // Meaning data, group by group.
  std::map<long, size_t> headOfId;
  // Heads without meanings are left out, so their presence bit stays 0.
  for (size_t i = 0; i < heads.size(); ++i)
    if (!heads[i].meanings.empty()) headOfId[idOfHead[i]] = i;
  // A group covers 256 consecutive ids, half the id range of a block.
  long groups = maxId / 256 + 1;
  BitSink data;
  std::vector<long> starts;
  for (long g = 0; g < groups; ++g) {
    starts.push_back(data.bits);
    auto from = headOfId.lower_bound(g * 256), to = headOfId.lower_bound((g + 1) * 256);
    // An empty group writes nothing, not even its presence bits; its start equals the next one.
    if (from == to) continue;
    std::set<int> present;
    for (auto it = from; it != to; ++it) present.insert(int(it->first % 256));
    // One bit per id, followed by the records in ascending id order, so the n-th set bit belongs
    // to the n-th record.
    for (int i = 0; i < 256; ++i) data.Put(present.count(i) ? 1 : 0, 1);
    for (auto it = from; it != to; ++it) {
      const ThesaurusHead& h = heads[it->second];
      // The same limit of 50 goes into the low byte of the first header word, so the two have to
      // change together.
      size_t count = std::min<size_t>(h.meanings.size(), 50);
      data.Sum(long(count));
      for (size_t m = 0; m < count; ++m) {
        const ThesaurusMeaning& meaning = h.meanings[m];
        std::vector<long> ids[5];
        for (int k = 0; k < 5; ++k)
          for (const std::string& w : meaning.lists[k]) {
            // Words that are not found among the head spellings are dropped, and each list is
            // capped.
            auto id = idOf.find(w);
            if (id != idOf.end() && ids[k].size() < size_t(ths::kMaxWordsPerMeaning)) ids[k].push_back(id->second);
          }
        // Bits for lists 1 to 4; list 0 has none because its count is always written. Lists 1 and
        // 3 filled give 5, and with part of speech 2 the header is 0x52.
        unsigned presence = 0;
        for (int k = 1; k <= 4; ++k)
          if (!ids[k].empty()) presence |= 1u << (k - 1);
        data.Put(unsigned(meaning.partOfSpeech & 15) | (presence << 4), ths::kMeaningHeaderBits);
        data.Sum(long(ids[0].size()));
        for (int k = 1; k <= 4; ++k)
          if (presence & (1u << (k - 1))) data.Sum(long(ids[k].size()));
        // The cut at 255 keeps the length within its 8 bits. Characters without a code are removed
        // before counting, so the length equals the number of codes that follow.
        std::string d = meaning.definition.substr(0, 255);
        std::string usable;
        for (char c : d)
          if (codeOf.count(uint8_t(c))) usable.push_back(c);
        data.Put(unsigned(usable.size()), 8);
        for (char c : usable) data.Put(codeOf[uint8_t(c)].first, codeOf[uint8_t(c)].second);
        for (int k = 0; k < 5; ++k)
          for (long id : ids[k]) data.Put((unsigned long)id, idBits);
      }
    }
  }
  // Closing entry, so that the last group has an end as well.
  starts.push_back(data.bits);
  if (starts.size() > 65535) {
    if (error) *error = "too many meaning groups";
    return false;
  }
  // Starts are stored with their low 16 bits, and this list names the group at which each carry
  // occurs. Starts 60000 and 70000 store 4464 for the second and add boundary 1. The high part of
  // a start is the number of boundaries up to its group.
  std::vector<unsigned> boundaries;
  for (size_t g = 1; g < starts.size(); ++g)
    for (long carry = starts[g - 1] >> 16; carry < (starts[g] >> 16); ++carry) boundaries.push_back(unsigned(g));
  if (boundaries.size() > 65535) {
    if (error) *error = "meaning data too large";
    return false;
  }

  // Compact list of irregular forms.
  std::map<std::string, std::vector<std::pair<std::string, int>>> forms;
  for (const ThesaurusHead& h : input)
    for (auto& f : h.forms) forms[h.word].push_back(f);
  std::map<uint8_t, long> letterCount;
  for (auto& f : forms) {
    for (char c : f.first) letterCount[uint8_t(c)]++;
    for (auto& r : f.second)
      for (char c : r.first) letterCount[uint8_t(c)]++;
  }
  std::vector<uint8_t> letters;
  std::map<uint8_t, int> letterIndex;
  RankByFrequency(letterCount, &letters, &letterIndex);
  const size_t kGroup = 32;
  BitSink packed;
  std::vector<unsigned> offsets;
  size_t n = 0;
  std::string previous;
  for (auto& f : forms) {
    // Every 32 words the data is byte aligned and the previous word forgotten, so a group can be
    // decoded from its offset alone.
    if (n % kGroup == 0) {
      packed.Align();
      offsets.push_back(unsigned(packed.bytes.size()));
      previous.clear();
    }
    size_t keep = 0;
    while (keep < previous.size() && keep < f.first.size() && previous[keep] == f.first[keep]) ++keep;
    packed.Sum(long(keep));
    packed.Sum(long(f.first.size() - keep));
    for (size_t c = keep; c < f.first.size(); ++c) packed.Sum(letterIndex[uint8_t(f.first[c])]);
    // Related forms are capped at 16 and spelled out in full, without a shared beginning.
    size_t related = std::min<size_t>(f.second.size(), 16);
    packed.Sum(long(related));
    for (size_t r = 0; r < related; ++r) {
      packed.Put(unsigned(f.second[r].second & 0xff), 8);
      packed.Sum(long(f.second[r].first.size()));
      for (char c : f.second[r].first) packed.Sum(letterIndex[uint8_t(c)]);
    }
    previous = f.first;
    ++n;
  }
  packed.Align();
  if (packed.bytes.size() > 65535 || offsets.size() > 65535 || letters.size() > 255) {
    if (error) *error = "irregular forms do not fit";
    return false;
  }
  std::vector<uint8_t> part;
  // The fourth word is the size of the last group: 70 words give 6, while 64 give 32 rather than
  // 0.
  unsigned w[8] = {1, unsigned(letters.size()), unsigned(kGroup), unsigned(n % kGroup ? n % kGroup : kGroup),
                   unsigned(offsets.size()), unsigned(n), unsigned(packed.bytes.size()), 0};
  for (unsigned v : w) Put16(part, v);
  part.insert(part.end(), letters.begin(), letters.end());
  for (unsigned o : offsets) Put16(part, o);
  part.insert(part.end(), packed.bytes.begin(), packed.bytes.end());
  Put16(part, unsigned(ths::kHeaderLength));
  unsigned h[16] = {50u | (1u << 8), 0x02u << 8, unsigned(starts.size()), unsigned(boundaries.size()), 0, 0,
                    unsigned(symbols.size()), 0, 0, unsigned(limits.size()), 4096, unsigned(ths::kMaxWordsPerMeaning * 5),
                    unsigned(idBits), unsigned(ths::kMeaningHeaderBits), 0, 4096};
  for (unsigned v : h) Put16(part, v);
  for (long s : starts) Put16(part, unsigned(s & 0xffff));
  for (unsigned b : boundaries) Put16(part, b);
  // The last limit of a complete code is 0x10000, whose upper part 256 doesn't fit in a byte, so
  // it is stored as 255.
  for (size_t L = 0; L < limits.size(); ++L)
    part.push_back(uint8_t(L + 1 == limits.size() ? (limits[L] >> 8) - 1 : limits[L] >> 8));
  part.insert(part.end(), symbols.begin(), symbols.end());
  part.insert(part.end(), data.bytes.begin(), data.bytes.end());
  return WriteBlockFile(path, language, BLOCKFILE_THESAURUS, layout, part, error);
}

}  // namespace writers
}  // namespace lingeng
