// Windows-1252 and UTF-8 for the station tool: see StationText.h.
#include "tools/station/StationText.h"

namespace {

// The characters of bytes 0x80 to 0x9f; 0 where the code page has none.
constexpr char32_t kHigh[32] = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};
constexpr char32_t kReplacement = 0xfffd;

// Three bytes are the longest form written, which is enough because no value in kHigh, nor
// kReplacement, exceeds 0xffff. For example, 0x20ac becomes e2 82 ac.
void PutUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// Reads one UTF-8 character at `at`; FALSE for a malformed sequence.
bool NextUtf8(std::string_view text, size_t& at, char32_t& c) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t extra;
  if (lead < 0x80) {
    c = lead;
    extra = 0;
  } else if (lead >= 0xc2 && lead <= 0xdf) {
    c = lead & 0x1f;
    extra = 1;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    c = lead & 0x0f;
    extra = 2;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    c = lead & 0x07;
    extra = 3;
  } else {
    // Stray continuation bytes end here, and so do 0xc0 and 0xc1, which could only start overlong
    // two-byte forms; the overlong test below therefore needs no case for one extra byte.
    return false;
  }
  // at + extra is the index of the last byte needed, so a sequence cut off by the end of the text
  // fails before byte() reads past it.
  if (extra > 0 && at + extra >= text.size())
    return false;
  for (size_t i = 1; i <= extra; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80)
      return false;
    c = (c << 6) | (byte(at + i) & 0x3f);
  }
  // Overlong forms and surrogates are not UTF-8.
  if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10ffff)) || (c >= 0xd800 && c <= 0xdfff))
    return false;
  // The position moves only on success; after a failure c may hold a partial value.
  at += extra + 1;
  return true;
}

}  // namespace

bool Utf8ToWin1252(std::string_view text, std::string& out) {
  // Clearing comes first, so text must not view out's own buffer.
  out.clear();
  size_t at = 0;
  while (at < text.size()) {
    char32_t c = 0;
    if (!NextUtf8(text, at, c))
      return false;
    // These characters equal their byte values. U+0080 to U+009f go on to the table search and
    // fail, since its smallest character is 0x0152.
    if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) {
      out += static_cast<char>(c);
      continue;
    }
    bool found = false;
    for (int i = 0; i < 32 && !found; ++i) {
      if (kHigh[i] != 0 && kHigh[i] == c) {
        // The index gives the byte: 0x2122 at index 25 becomes 0x99.
        out += static_cast<char>(0x80 + i);
        found = true;
      }
    }
    if (!found)
      return false;
  }
  return true;
}

std::string Win1252ToUtf8(std::string_view text) {
  std::string out;
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII without this
    // cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80)
      out += ch;
    else if (c < 0xa0)
      PutUtf8(kHigh[c - 0x80] != 0 ? kHigh[c - 0x80] : kReplacement, out);
    else
      PutUtf8(c, out);
  }
  return out;
}
