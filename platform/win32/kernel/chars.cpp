// Fixed character tables of Windows-1252: classes, case pairs and the
// mapping to Unicode used when names cross to the host. Nothing here reads
// the process locale.
#include <cstring>

#include "platform/win32/kernel/chars.h"
#include "platform/win32/kernel/internal.h"

namespace {

// Classifies, folds and converts single bytes of text through tables that are built once, on first
// use, and then only read. The Win1252 functions look bytes up there, and the Win32 character and
// string calls, the comparisons and the wildcard matcher rest on them, so a change to a case pair
// reaches them all. The classes are bits, so one test can accept several. Conversion to and from
// UTF-8 goes through a separate table of code points for 0x80 to 0x9F.
enum : unsigned char { kUpper = 1, kLower = 2, kDigit = 4, kSpace = 8, kPunct = 16, kAlphaOther = 32 };

struct Tables {
  unsigned char cls[256];
  unsigned char upper[256];
  unsigned char lower[256];

  // The order matters: letters, digits and spaces are marked first, because the punctuation loops
  // take just the bytes that still have no class. Each byte starts as its own upper and lower
  // case, so a byte without a pair maps to itself.
  Tables() {
    for (int c = 0; c < 256; ++c) {
      cls[c] = 0;
      upper[c] = lower[c] = static_cast<unsigned char>(c);
    }
    auto pair = [this](int up, int low) {
      cls[up] |= kUpper;
      cls[low] |= kLower;
      lower[up] = static_cast<unsigned char>(low);
      upper[low] = static_cast<unsigned char>(up);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    // These capitals lie 32 below their small letters, as in ASCII: 0xC9 pairs with 0xE9. 0xD7 is
    // the multiplication sign, and pairing it would turn the division sign 0xF7 into it.
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) pair(c, c + 32);
    pair(0x8A, 0x9A);  // S caron
    pair(0x8C, 0x9C);  // OE ligature
    pair(0x8E, 0x9E);  // Z caron
    pair(0x9F, 0xFF);  // Y diaeresis
    // Lower-case letters without an upper case in the code page.
    for (int c : {0x83, 0xAA, 0xB5, 0xBA, 0xDF}) cls[c] |= kLower;
    for (int c = '0'; c <= '9'; ++c) cls[c] |= kDigit;
    for (int c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20}) cls[c] |= kSpace;
    for (int c = 0x21; c <= 0x7E; ++c)
      if (!cls[c]) cls[c] |= kPunct;
    for (int c = 0x80; c <= 0xBF; ++c) {
      bool undefined = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
      // The unassigned bytes and the no-break space 0xA0 keep class 0, so 0xA0 counts neither as
      // space nor as punctuation.
      if (!cls[c] && !undefined && c != 0xA0) cls[c] |= kPunct;
    }
    cls[0xD7] |= kPunct;
    cls[0xF7] |= kPunct;
  }
};

// Built inside the function, so the tables are ready even for code that runs during static
// initialization.
const Tables& T() {
  static const Tables tables;
  return tables;
}

// Unicode code points of 0x80..0x9F; the five unassigned bytes map to the
// C1 controls of the same value so that every byte round-trips.
const unsigned short kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned int ToUnicode(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kHighControls[c - 0x80];
  return c;
}

// Answers the byte, or -1 when the code page lacks the character. Values from 0x80 to 0x9F must go
// through the table: 0x81 is found there, but 0x80 is not, since that byte stands for U+20AC.
int FromUnicode(unsigned int u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == u) return 0x80 + i;
  return -1;
}

}  // namespace

bool Win1252IsAlpha(unsigned char c) { return (T().cls[c] & (kUpper | kLower | kAlphaOther)) != 0; }
bool Win1252IsUpper(unsigned char c) { return (T().cls[c] & kUpper) != 0; }
bool Win1252IsLower(unsigned char c) { return (T().cls[c] & kLower) != 0; }
bool Win1252IsDigit(unsigned char c) { return (T().cls[c] & kDigit) != 0; }
bool Win1252IsAlnum(unsigned char c) { return Win1252IsAlpha(c) || Win1252IsDigit(c); }
bool Win1252IsSpace(unsigned char c) { return (T().cls[c] & kSpace) != 0; }
bool Win1252IsPunct(unsigned char c) { return (T().cls[c] & kPunct) != 0; }
unsigned char Win1252ToUpper(unsigned char c) { return T().upper[c]; }
unsigned char Win1252ToLower(unsigned char c) { return T().lower[c]; }

// A null string compares as an empty one. Folding to lower case affects the order: "A_" comes
// before "AB", because 0x5F is less than 0x62, the code of "b".
int Win1252CompareNoCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    int cx = Win1252ToLower(*x), cy = Win1252ToLower(*y);
    if (cx != cy) return cx < cy ? -1 : 1;
    if (cx == 0) return 0;
  }
}

// Stops at n bytes or at a shared terminator, whichever comes first; with n = 0 any two strings
// are equal.
int Win1252CompareNoCaseN(const char* a, const char* b, size_t n) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (size_t i = 0; i < n; ++i, ++x, ++y) {
    int cx = Win1252ToLower(*x), cy = Win1252ToLower(*y);
    if (cx != cy) return cx < cy ? -1 : 1;
    if (cx == 0) return 0;
  }
  return 0;
}

BOOL IsCharAlphaA(CHAR ch) { return Win1252IsAlpha(static_cast<unsigned char>(ch)); }
BOOL IsCharAlphaNumericA(CHAR ch) { return Win1252IsAlnum(static_cast<unsigned char>(ch)); }
BOOL IsCharUpperA(CHAR ch) { return Win1252IsUpper(static_cast<unsigned char>(ch)); }
BOOL IsCharLowerA(CHAR ch) { return Win1252IsLower(static_cast<unsigned char>(ch)); }

LPSTR CharUpperA(LPSTR lpsz) {
  uintptr_t v = reinterpret_cast<uintptr_t>(lpsz);
  // A value below 0x10000 is a character, not an address, and must not be read through: 0x61 comes
  // back as 0x41. Null takes this way too and comes back as null.
  if ((v >> 16) == 0) {
    unsigned char c = Win1252ToUpper(static_cast<unsigned char>(v & 0xFF));
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(c));
  }
  for (char* p = lpsz; *p; ++p) *p = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(*p)));
  return lpsz;
}

LPSTR CharLowerA(LPSTR lpsz) {
  uintptr_t v = reinterpret_cast<uintptr_t>(lpsz);
  if ((v >> 16) == 0) {
    unsigned char c = Win1252ToLower(static_cast<unsigned char>(v & 0xFF));
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(c));
  }
  for (char* p = lpsz; *p; ++p) *p = static_cast<char>(Win1252ToLower(static_cast<unsigned char>(*p)));
  return lpsz;
}

DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  // Exactly cchLength bytes are converted; a zero byte does not end the loop, so the caller's
  // count must lie within the buffer.
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = static_cast<char>(Win1252ToUpper(static_cast<unsigned char>(lpsz[i])));
  return cchLength;
}

DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = static_cast<char>(Win1252ToLower(static_cast<unsigned char>(lpsz[i])));
  return cchLength;
}

LPSTR CharNextA(LPCSTR lpsz) {
  if (!lpsz) return nullptr;
  // Stays on the terminator, so a loop of calls cannot run past the end. One byte is one character
  // in this code page.
  return const_cast<LPSTR>(*lpsz ? lpsz + 1 : lpsz);
}

LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  if (!lpszCurrent) return nullptr;
  // Never steps before the start; without a start there is nothing to measure against, and the
  // current position comes back unchanged.
  if (!lpszStart || lpszCurrent <= lpszStart) return const_cast<LPSTR>(lpszStart ? lpszStart : lpszCurrent);
  return const_cast<LPSTR>(lpszCurrent - 1);
}

int lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(strlen(lpString)) : 0; }

// The target must have room for the text and its terminator, as no size is checked. A null
// argument leaves the target untouched.
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return strcpy(lpString1, lpString2);
}

// Copies at most iMaxLength - 1 characters and always terminates.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  // With no room at all, not even the terminator is written.
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  // With a limit of 4, "HELLO" stops at i = 3 and becomes "HEL".
  for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = 0;
  return lpString1;
}

LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (!lpString1 || !lpString2) return nullptr;
  return strcat(lpString1, lpString2);
}

// Byte order, not the locale's collation: stable across machines.
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) {
  int r = strcmp(lpString1 ? lpString1 : "", lpString2 ? lpString2 : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) { return Win1252CompareNoCase(lpString1, lpString2); }

namespace kernel {

// Three bytes are enough, since every code point in the table is below 0x10000. Byte 0xE9 becomes
// C3 A9, and 0x80 (U+20AC) becomes E2 82 AC.
std::string Win1252ToUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    unsigned int u = ToUnicode(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// A well-formed character that the code page lacks becomes a single question mark, so the
// conversion can lose text and names may not convert back.
std::string Utf8ToWin1252(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned int u;
    size_t len;
    if (c < 0x80) {
      u = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      u = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      u = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      u = c & 0x07;
      len = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    // A sequence cut off by the end of the string is bad, and this test keeps the loop below from
    // reading past it.
    bool ok = i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else u = (u << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    int b = FromUnicode(u);
    out += b < 0 ? '?' : static_cast<char>(b);
    i += len;
  }
  return out;
}

// Compares by length, so zero bytes inside the strings count, unlike in Win1252CompareNoCase.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Win1252ToLower(static_cast<unsigned char>(a[i])) != Win1252ToLower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

namespace {
// Matches the whole rest of the name, not a part of it. Remembering the last star is enough,
// because whatever an earlier star could take in, the last one can take in as well.
bool MatchFrom(const std::string& p, size_t pi, const std::string& n, size_t ni) {
  // Iterative matcher with one backtrack point for the last '*'.
  size_t starP = std::string::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && (p[pi] == '?' || Win1252ToLower(static_cast<unsigned char>(p[pi])) ==
                                                     Win1252ToLower(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (starP != std::string::npos) {
      // Lets the star take one more character and tries again from just behind it. For "*ab" and
      // "aab", the "b" fails at the second "a", the star takes the first "a", and the rest
      // matches.
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The name is used up, so what is left of the pattern may be nothing but stars; a "?" still
  // needs a character.
  return pi == p.size();
}
}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (MatchFrom(pattern, 0, name, 0)) return true;
  // As on Windows, a pattern ending in ".*" or "." also matches names
  // without an extension ("*.*" matches "README", "FILE." matches "FILE").
  if (name.find('.') == std::string::npos) {
    // The ending is cut off and the rest matched again, so "FILE.*" finds "FILE" and "?.*" finds
    // "A" but not "AB".
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
      return MatchFrom(pattern.substr(0, pattern.size() - 2), 0, name, 0);
    if (!pattern.empty() && pattern.back() == '.') return MatchFrom(pattern.substr(0, pattern.size() - 1), 0, name, 0);
  }
  return false;
}

}  // namespace kernel
