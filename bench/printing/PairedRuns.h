// Pairing of a benchmark's two sides run by run: pair k runs the program's
// side then the peer's when k is even, the peer's then the program's when k
// is odd (A B, B A, A B, ...), so a machine loaded by other work slows both
// sides of a pair alike, and neither side always goes first. Each pair gives
// one ratio; the summary is their median with the lowest and highest, and
// whether that spread crosses 1.0 (the pairs then disagree on which side is
// faster).
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench_pairs {

struct Summary {
  double median = 0, low = 0, high = 0;
  int pairs = 0;
  bool crossesOne() const { return low < 1.0 && high > 1.0; }
};

// Runs `pairs` pairs; each side's function answers its measure (a time, or
// time per unit) for one run. Answers the per-pair ratios a / b.
inline std::vector<double> RunPairs(int pairs, const std::function<double()>& a, const std::function<double()>& b) {
  std::vector<double> ratios;
  for (int k = 0; k < pairs; ++k) {
    double ta, tb;
    if (k % 2 == 0) {
      ta = a();
      tb = b();
    } else {
      tb = b();
      ta = a();
    }
    if (tb > 0) ratios.push_back(ta / tb);
  }
  return ratios;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline Summary Summarise(const std::vector<double>& ratios) {
  Summary s;
  s.pairs = static_cast<int>(ratios.size());
  if (ratios.empty()) return s;
  s.median = Median(ratios);
  s.low = *std::min_element(ratios.begin(), ratios.end());
  s.high = *std::max_element(ratios.begin(), ratios.end());
  return s;
}

// "0.42 (0.40-0.45, 5 pairs)", with a warning when the spread crosses 1.0.
inline void PrintSummary(const Summary& s) {
  std::printf("%8.3f  (%.3f-%.3f, %d pairs)%s", s.median, s.low, s.high, s.pairs,
              s.crossesOne() ? "  spread crosses 1.0" : "");
}

}  // namespace bench_pairs
