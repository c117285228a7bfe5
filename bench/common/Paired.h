// Pairs the two sides of a benchmark run by run: rounds alternate A B, B A,
// A B, ... so that a machine whose load changes during the run slows both
// sides alike. Each pair gives one ratio A/B; a row reports the median of
// those ratios with their lowest and highest, and says so when that spread
// reaches across 1.0 (the load, not the code, may decide which side wins).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct PairedTimes {
  std::vector<double> a, b;   // per round, in milliseconds (or any unit)

  void Add(double sideA, double sideB) {
    a.push_back(sideA);
    b.push_back(sideB);
  }
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::vector<double> Ratios() const {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(b[i] > 0 ? a[i] / b[i] : 0.0);
    return r;
  }
  double MedianRatio() const { return Median(Ratios()); }
  double LowRatio() const {
    std::vector<double> r = Ratios();
    return r.empty() ? 0 : *std::min_element(r.begin(), r.end());
  }
  double HighRatio() const {
    std::vector<double> r = Ratios();
    return r.empty() ? 0 : *std::max_element(r.begin(), r.end());
  }
  bool CrossesOne() const { return !a.empty() && LowRatio() <= 1.0 && HighRatio() >= 1.0; }
};

inline double MillisecondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs rounds pairs of two sides whose runs give more than one figure each
// (the caller keeps them), the order swapped every other pair: round i runs
// sideA then sideB when i is even, sideB then sideA when it is odd.
inline void AlternatePaired(int rounds, const std::function<void(int round)>& sideA,
                            const std::function<void(int round)>& sideB) {
  for (int i = 0; i < rounds; ++i) {
    if (i % 2 == 0) {
      sideA(i);
      sideB(i);
    } else {
      sideB(i);
      sideA(i);
    }
  }
}

// Runs rounds pairs, the order of the sides swapped every other pair.
inline PairedTimes RunPaired(int rounds, const std::function<double()>& sideA, const std::function<double()>& sideB) {
  std::vector<double> x(size_t(rounds > 0 ? rounds : 0)), y(x.size());
  AlternatePaired(
      rounds, [&](int i) { x[size_t(i)] = sideA(); }, [&](int i) { y[size_t(i)] = sideB(); });
  PairedTimes t;
  for (size_t i = 0; i < x.size(); ++i) t.Add(x[i], y[i]);
  return t;
}

// The value at fraction p (0.5 the median, 0.95 the 95th percentile) of
// the sorted values, the nearest rank.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

inline void PrintPairedHeader(const char* work, const char* nameA, const char* nameB) {
  std::printf("%-40s %12s %12s %8s %17s\n", work, nameA, nameB, "ratio", "spread");
}

// One row: the medians of each side, the median of the per-pair ratios and
// their spread.
inline void PrintPairedRow(const char* work, const PairedTimes& t, int decimals = 2) {
  std::printf("%-40s %12.*f %12.*f %8.2f %7.2f to %6.2f%s\n", work, decimals, PairedTimes::Median(t.a), decimals,
              PairedTimes::Median(t.b), t.MedianRatio(), t.LowRatio(), t.HighRatio(),
              t.CrossesOne() ? "  (spread crosses 1.0)" : "");
}

// The ratio part of a row on its own, for tables laid out by the caller:
// "0.872 (0.789 to 0.967, 6 pairs)", and "(spread crosses 1.0)" when it does.
inline void PrintRatioSpread(const PairedTimes& t) {
  std::printf("%8.3f (%.3f to %.3f, %zu pairs)%s", t.MedianRatio(), t.LowRatio(), t.HighRatio(), t.Ratios().size(),
              t.CrossesOne() ? "  (spread crosses 1.0)" : "");
}

// Reading a load figure next to the table: the 1-minute load average.
inline std::string LoadAverage() {
  std::string load;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    char buffer[64] = {};
    if (std::fgets(buffer, sizeof buffer, f)) load = buffer;
    std::fclose(f);
  }
  while (!load.empty() && (load.back() == '\n' || load.back() == ' ')) load.pop_back();
  return load;
}

}  // namespace bench
