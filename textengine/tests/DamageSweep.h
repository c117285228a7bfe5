// Damage sweeps over a document file, shared by the text engine's tests and
// the course content's: every single-byte damage of the file's first bytes
// (several values per byte) and every truncation, each handed to the
// caller's reader. A copy reads whole (all of its text; a damaged byte of
// the text itself may show as another character), is refused, or reads
// short: the last must never happen, since a save would then write the
// shorter document over the whole one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace damagesweep {

struct Counts {
  long tried = 0, whole = 0, refused = 0, readShort = 0;
  std::vector<std::string> shortCases;  // the first few, for the failure message
};

// What one copy gave: refused, or the text it read.
struct Outcome {
  bool refused = true;
  std::string text;
};

using Reader = std::function<Outcome(const std::vector<uint8_t>& bytes)>;

// The values a damaged byte takes: cleared, all bits set, a few bits
// flipped, and one up and one down (a hexadecimal digit one off is the
// damage that reads as a length one digit smaller).
inline std::vector<uint8_t> DamagedValues(uint8_t b) {
  std::set<uint8_t> values = {0x00, 0xFF, static_cast<uint8_t>(b ^ 0x55), static_cast<uint8_t>(b + 1), static_cast<uint8_t>(b - 1)};
  values.erase(b);
  return std::vector<uint8_t>(values.begin(), values.end());
}

inline bool SameLengthOneByteApart(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  int differ = 0;
  for (size_t i = 0; i < a.size(); i++) differ += a[i] != b[i];
  return differ <= 1;
}

inline void Classify(Counts* c, const Outcome& o, const std::string& text, const std::string& what) {
  c->tried++;
  if (o.refused) {
    c->refused++;
  } else if (SameLengthOneByteApart(o.text, text)) {
    c->whole++;
  } else {
    c->readShort++;
    if (c->shortCases.size() < 8)
      c->shortCases.push_back(what + ": " + std::to_string(o.text.size()) + " of " + std::to_string(text.size()) + " characters");
  }
}

// Every damage of the first `prefix` bytes and every truncation (all
// lengths from 0 to one byte short).
inline Counts Sweep(const std::vector<uint8_t>& good, const std::string& text, size_t prefix, const Reader& read) {
  Counts c;
  const size_t bytes = prefix < good.size() ? prefix : good.size();
  for (size_t at = 0; at < bytes; at++) {
    for (uint8_t v : DamagedValues(good[at])) {
      std::vector<uint8_t> bad = good;
      bad[at] = v;
      char what[64];
      std::snprintf(what, sizeof what, "byte %zu set to 0x%02X", at, v);
      Classify(&c, read(bad), text, what);
    }
  }
  for (size_t length = 0; length < good.size(); length++) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
    Classify(&c, read(cut), text, "cut to " + std::to_string(length) + " bytes");
  }
  return c;
}

// One line for the test's output: the figures a note quotes.
inline std::string Report(const char* what, const Counts& c) {
  char line[256];
  std::snprintf(line, sizeof line, "%s: %ld copies tried, %ld read whole, %ld refused, %ld read short", what, c.tried, c.whole, c.refused,
                c.readShort);
  std::printf("%s\n", line);
  std::fflush(stdout);
  std::string out = line;
  for (const std::string& s : c.shortCases) out += "\n  " + s;
  return out;
}

}  // namespace damagesweep
