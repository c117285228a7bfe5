// Small pieces the data writers (write_spelling.cpp, write_definitions.cpp,
// write_thesaurus.cpp) share: little-endian output, replacing a file through
// a temporary one, length-limited canonical prefix codes and alphabets ranked
// by frequency. Only the writers include this.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lingeng {
namespace writers {

inline void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v & 0xff));
  out.push_back(uint8_t((v >> 8) & 0xff));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// Writes the bytes to "<path>.tmp", flushes it and renames it over path.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Prefix-code lengths of at most maxBits for the frequencies (a frequency
// below 1 counts as 1); rarer symbols are lengthened until the code fits.
std::vector<int> LimitedCodeLengths(const std::vector<long>& freq, int maxBits);

// The canonical prefix code for symbols with the given code lengths: codes
// are handed out in order of length, ties in the order symbolLess gives.
struct CanonicalCode {
  std::vector<size_t> order;              // symbol indexes in code order
  std::vector<unsigned long> codes;       // the code of order[k]
  std::vector<unsigned long> ends;        // per length 1, 2, ...: one past its last code
};
CanonicalCode MakeCanonicalCode(const std::vector<int>& lengths,
                                const std::function<bool(size_t, size_t)>& symbolLess);

// The child of trie node n under key, added when missing (for nodes whose
// children are a std::map<int, int> of key to node index).
template <class Node>
int TrieChild(std::vector<Node>& nodes, int n, int key) {
  auto it = nodes[size_t(n)].children.find(key);
  if (it != nodes[size_t(n)].children.end()) return it->second;
  nodes.push_back(Node());
  int child = int(nodes.size()) - 1;
  nodes[size_t(n)].children[key] = child;
  return child;
}

// The symbols of a count table, most frequent first (ties by symbol), and
// each symbol's place in that order.
void RankByFrequency(const std::map<uint8_t, long>& counts, std::vector<uint8_t>* ranked,
                     std::map<uint8_t, int>* indexOf);

}  // namespace writers
}  // namespace lingeng
