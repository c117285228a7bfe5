// The pieces shared by the data writers (WriterSupport.h).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <queue>

#include "linguistics/engine/WriterSupport.h"

namespace lingeng {
namespace writers {

// Supplies the writers with file replacement, length-limited Huffman codes and frequency ranking.
// ReplaceFile writes a temporary file and renames it, so a failed write leaves the old file in
// place. LimitedCodeLengths yields the bit lengths from which MakeCanonicalCode derives the codes,
// and RankByFrequency gives frequent bytes small indexes.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    // One test covers a failed open, write or flush, as the stream keeps its error state. The
    // inner scope closes the file before the rename.
    if (!out) {
      if (error) *error = "cannot write " + temp;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot rename " + temp;
    return false;
  }
  return true;
}

// Builds a Huffman tree, reads each length off as leaf depth, then caps it. Needs at most
// 2^maxBits symbols, or the repair loop cannot reach its goal.
std::vector<int> LimitedCodeLengths(const std::vector<long>& freq, int maxBits) {
  size_t n = freq.size();
  std::vector<int> lengths(n, 1);
  if (n < 2) return lengths;
  std::vector<int> parent(2 * n, -1);
  std::priority_queue<std::pair<long, int>, std::vector<std::pair<long, int>>, std::greater<>> q;
  for (size_t i = 0; i < n; ++i) q.push({std::max(1L, freq[i]), int(i)});
  int next = int(n);
  while (q.size() > 1) {
    auto a = q.top();
    q.pop();
    auto b = q.top();
    q.pop();
    parent[size_t(a.second)] = parent[size_t(b.second)] = next;
    q.push({a.first + b.first, next++});
  }
  // Sum of the code space used, in units of the longest code; 1 << maxBits is all of it.
  long kraft = 0;
  for (size_t i = 0; i < n; ++i) {
    int d = 0;
    for (int p = int(i); parent[size_t(p)] >= 0; p = parent[size_t(p)]) ++d;
    lengths[i] = std::min(std::max(d, 1), maxBits);
    kraft += 1L << (maxBits - lengths[i]);
  }
  // Restore the Kraft inequality after capping: lengthen the least frequent short codes.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return freq[a] < freq[b]; });
  // Counts 8, 4, 2, 1, 1 with 3 bits are capped to 1, 2, 3, 3, 3, a sum of 9 where 8 fit.
  // Lengthening the second code to 3 frees one unit.
  for (size_t k = 0; kraft > (1L << maxBits);) {
    size_t i = order[k];
    if (lengths[i] < maxBits) {
      kraft -= 1L << (maxBits - lengths[i] - 1);
      ++lengths[i];
    } else {
      k = (k + 1) % n;
    }
  }
  return lengths;
}

// Numbers codes by length, then by symbolLess. Lengths have to be at least 1.
CanonicalCode MakeCanonicalCode(const std::vector<int>& lengths,
                                const std::function<bool(size_t, size_t)>& symbolLess) {
  CanonicalCode c;
  c.order.resize(lengths.size());
  for (size_t i = 0; i < c.order.size(); ++i) c.order[i] = i;
  std::sort(c.order.begin(), c.order.end(), [&](size_t a, size_t b) {
    return lengths[a] != lengths[b] ? lengths[a] < lengths[b] : symbolLess(a, b);
  });
  int maxLength = 0;
  for (int l : lengths) maxLength = std::max(maxLength, l);
  std::vector<unsigned long> countOf(size_t(maxLength) + 1, 0);
  for (int l : lengths) countOf[size_t(l)]++;
  unsigned long first = 0;
  for (int L = 1; L <= maxLength; ++L) {
    // Each end is one past the last code of its length, so L bits with a value below it form a
    // complete code. Lengths 1, 2, 2 give codes 0, 10, 11 and ends 1, 4.
    c.ends.push_back(first + countOf[size_t(L)]);
    first = (first + countOf[size_t(L)]) * 2;
  }
  unsigned long code = 0;
  for (size_t k = 0; k < c.order.size(); ++k) {
    if (k) code = (code + 1) << (lengths[c.order[k]] - lengths[c.order[k - 1]]);
    c.codes.push_back(code);
  }
  return c;
}

void RankByFrequency(const std::map<uint8_t, long>& counts, std::vector<uint8_t>* ranked,
                     std::map<uint8_t, int>* indexOf) {
  std::vector<std::pair<long, uint8_t>> order;
  // The negated count sorts the most frequent first; ties go to the smaller byte.
  for (auto& c : counts) order.push_back({-c.second, c.first});
  std::sort(order.begin(), order.end());
  for (auto& o : order) {
    (*indexOf)[o.second] = int(ranked->size());
    ranked->push_back(o.second);
  }
}

}  // namespace writers
}  // namespace lingeng
