// Field encodings of the roster files: see FieldCodes.h.
#include "classnet/FieldCodes.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// Bytes that never take part in the scrambling: the terminator, white space
// (the reader splits words there) and Ctrl-Z (ends a text file).
bool IsExcludedFromScramble(unsigned char c) {
  // Zero must stay in this set: were it mapped, a scrambled text could gain or lose its end. Note
  // that 0x07, the stored form of a blank, is not here and is scrambled like a letter.
  return c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
}

// The transform mirrors the permitted 7-bit bytes among themselves and the
// 8-bit bytes among themselves, so ASCII passwords stay ASCII on disk. A
// mirror of an ordered set is an involution that maps the set onto itself.
struct ScrambleTable {
  std::array<unsigned char, 256> map{};
  ScrambleTable() {
    // Start from the identity, so the bytes that Mirror skips map to themselves.
    for (int i = 0; i < 256; ++i)
      map[i] = static_cast<unsigned char>(i);
    // Seven bytes of this range are excluded, which leaves 120 members: 0x01 pairs with 0x7f, and
    // 'A' with 'F' in both directions.
    Mirror(0x01, 0x7f);
    Mirror(0x80, 0xff);
  }
  void Mirror(int lo, int hi) {
    unsigned char members[256];
    int count = 0;
    for (int c = lo; c <= hi; ++c)
      if (!IsExcludedFromScramble(static_cast<unsigned char>(c)))
        members[count++] = static_cast<unsigned char>(c);
    // Position i pairs with position count - 1 - i. Applying that twice gives i again, which is
    // why one table serves both writing and reading.
    for (int i = 0; i < count; ++i)
      map[members[i]] = members[count - 1 - i];
  }
};

// Built on the first call and constant afterwards, so all scramblers share one table.
const ScrambleTable& Table() {
  static const ScrambleTable table;
  return table;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The caller must have passed the character through IsHexDigit; anything else falls to the last
// line and gives a meaningless number.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return c - 'A' + 10;
}

// Letters of `a` are raised to upper case but `b` is compared as it stands, so `b` must be given
// in upper case.
bool EqualsNoCase(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i];
    if (x >= 'a' && x <= 'z')
      x = static_cast<char>(x - 'a' + 'A');
    if (x != b[i])
      return false;
  }
  return true;
}

}  // namespace

int EncodeFieldSpaces(char* text) {
  int n = 0;
  for (; text[n]; ++n)
    if (text[n] == ' ')
      text[n] = FIELD_SPACE_CODE;
  return n;
}

// A 0x07 that was in the text before encoding comes back as a blank too, so the round trip is
// exact just for texts without that byte.
int DecodeFieldSpaces(char* text) {
  int n = 0;
  for (; text[n]; ++n)
    if (text[n] == FIELD_SPACE_CODE)
      text[n] = ' ';
  return n;
}

void EncodeFieldSpaces(std::string& text) {
  for (char& c : text)
    if (c == ' ')
      c = FIELD_SPACE_CODE;
}

void DecodeFieldSpaces(std::string& text) {
  for (char& c : text)
    if (c == FIELD_SPACE_CODE)
      c = ' ';
}

std::string PadCode8(std::string_view text, std::string_view suffix) {
  std::string out(text.substr(0, 8));
  // The blanks fix the suffix at index 8 however short the text is: "abc" with "I" becomes "abc",
  // five blanks, "I". SplitPaddedCode relies on that position.
  out.resize(8, ' ');
  out.append(suffix);
  return out;
}

void SplitPaddedCode(char* field, char* suffix) {
  size_t len = std::strlen(field);
  // The ninth character has to be taken before the trim, which may write its terminator over it.
  suffix[0] = len > 8 ? field[8] : '\0';
  suffix[1] = '\0';
  TrimPaddedCode(field);
}

void TrimPaddedCode(char* field) {
  size_t len = std::strlen(field);
  // Without a blank among the first 8 characters the text ends at the eighth or at its own end,
  // whichever comes first, so the terminator is never written past the existing one.
  size_t end = len < 8 ? len : 8;
  for (size_t i = 0; i < end; ++i) {
    if (field[i] == ' ') {
      end = i;
      break;
    }
  }
  field[end] = '\0';
}

void SplitPaddedCode(std::string& field, std::string& suffix) {
  // Copied out before the trim cuts it off. One character is taken; whatever follows the ninth is
  // dropped.
  suffix = field.size() > 8 ? field.substr(8, 1) : std::string();
  TrimPaddedCode(field);
}

void TrimPaddedCode(std::string& field) {
  if (field.size() > 8)
    field.resize(8);
  // A blank in first place leaves the field empty.
  size_t blank = field.find(' ');
  if (blank != std::string::npos)
    field.resize(blank);
}

unsigned char CFieldScrambler::ScrambleByte(unsigned char c) { return Table().map[c]; }

void CFieldScrambler::Scramble(char* text) const {
  // Just zero maps to zero, so no new terminator appears in mid-text and the length holds.
  for (; *text; ++text)
    *text = static_cast<char>(ScrambleByte(static_cast<unsigned char>(*text)));
}

// Goes by the string's size, so a zero byte inside does not stop it as it stops the form above.
void CFieldScrambler::Scramble(std::string& text) const {
  for (char& c : text)
    c = static_cast<char>(ScrambleByte(static_cast<unsigned char>(c)));
}

std::string FormatHexId(LONG id) {
  char buffer[16];
  // Three digits are a minimum, not a limit: 0x7fff gives "7fff". A negative id would print as
  // eight digits that ParseHexId refuses.
  std::snprintf(buffer, sizeof buffer, "%03x", static_cast<unsigned>(id));
  return buffer;
}

BOOL ParseHexId(std::string_view text, LONG& id) {
  // Eight digits fill 32 bits exactly, so the sum below cannot overflow before it is compared with
  // USER_ID_MAX.
  if (text.empty() || text.size() > 8)
    return FALSE;
  uint32_t value = 0;
  for (char c : text) {
    if (!IsHexDigit(c))
      return FALSE;
    value = value * 16 + static_cast<uint32_t>(HexValue(c));
  }
  if (value > static_cast<uint32_t>(USER_ID_MAX))
    return FALSE;
  id = static_cast<LONG>(value);
  return TRUE;
}

BOOL ParseDecimal(std::string_view text, LONG& value) {
  // Nine digits reach 999999999 at most, which fits a 32-bit LONG without an overflow check in the
  // loop.
  if (text.empty() || text.size() > 9)
    return FALSE;
  LONG v = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return FALSE;
    v = v * 10 + (c - '0');
  }
  value = v;
  return TRUE;
}

BOOL IsValidFolderName(std::string_view name) {
  if (name.empty() || name.size() > 255)
    return FALSE;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    // The first test also covers the blank, 0x07, 0x1A and zero.
    if (c <= 0x20 || c == 0x7f || std::strchr("\\/:*?\"<>|", ch) != nullptr)
      return FALSE;
    // Bytes Windows-1252 leaves undefined, and its no-break space.
    if (c == 0x81 || c == 0x8d || c == 0x8f || c == 0x90 || c == 0x9d || c == 0xa0)
      return FALSE;
  }
  if (name.front() == '.' || name.back() == '.' || name.find("..") != std::string_view::npos)
    return FALSE;
  // Device names are reserved with an extension too, so the part before the first dot is what
  // counts: "nul.txt" is refused. Without a dot the whole name is tested.
  std::string_view stem = name.substr(0, name.find('.'));
  static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
  for (const char* device : devices)
    if (EqualsNoCase(stem, device))
      return FALSE;
  // The digit may be 0 as well, so COM0 and LPT0 are refused along with 1 to 9.
  if (stem.size() == 4 && (EqualsNoCase(stem.substr(0, 3), "COM") || EqualsNoCase(stem.substr(0, 3), "LPT")) &&
      stem[3] >= '0' && stem[3] <= '9')
    return FALSE;
  return TRUE;
}

std::string BuildUserFolderName(std::string_view firstName, std::string_view lastName, std::string_view idText) {
  std::string name;
  if (!firstName.empty())
    name.push_back(firstName.front());
  name.append(lastName);
  // Cut before the dot and id are added, so the id is always kept whole: "Ann", "Blackwood" and
  // "00a" give "ABlackwo.00a".
  if (name.size() > 8)
    name.resize(8);
  name.push_back('.');
  name.append(idText);
  return name;
}

BOOL BuildClassCode(std::string_view firstName, std::string_view lastName, int number, std::string& code) {
  // Cleared first so that each refusal leaves it empty; the two names must therefore not be views
  // into `code`.
  code.clear();
  if (number < 0 || number > MAX_CLASS_NUMBER || firstName.empty() || lastName.empty())
    return FALSE;
  char digits[8];
  // The range check above keeps this to two digits, as ClassCodeNumber expects: "Ann", "Blackwood"
  // and 10 give "ABlack0a".
  std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(number));
  std::string candidate(1, firstName.front());
  candidate.append(lastName.substr(0, 5));
  candidate.append(digits);
  if (!IsValidFolderName(candidate))
    return FALSE;
  code = candidate;
  return TRUE;
}

int ClassCodeNumber(std::string_view code) {
  if (code.size() < 2)
    return -1;
  // Just the last two characters are looked at, in either case, so any text ending in two
  // hexadecimal digits has a number: "ABlack0a" gives 10, "abcdef" gives 239.
  char hi = code[code.size() - 2], lo = code[code.size() - 1];
  if (!IsHexDigit(hi) || !IsHexDigit(lo))
    return -1;
  return HexValue(hi) * 16 + HexValue(lo);
}

void SplitNameKey(std::string_view key, std::string& lastName, std::string& firstName) {
  size_t first = key.find(',');
  if (first == std::string_view::npos) {
    lastName.assign(key);
    firstName.clear();
    return;
  }
  lastName.assign(key.substr(0, first));
  // Text between the first and last comma is dropped: "Blackwood, Jr, Ann" gives "Blackwood" and
  // "Ann". With a single comma both searches find the same one.
  std::string_view rest = key.substr(key.rfind(',') + 1);
  size_t start = 0;
  while (start < rest.size() && (rest[start] == ' ' || rest[start] == '\t' || rest[start] == '\r' || rest[start] == '\n'))
    ++start;
  firstName.assign(rest.substr(start));
}
