// Field types of the source records and their stored encodings (see
// BibFields.h).
#include "bibliography/records/BibFields.h"

#include <cstring>

// Stores and loads the fields of source records, and holds the text helpers for markup, sorting
// and numbers. A composite field passes the cursor to its parts one after another, so ReadFrom and
// WriteTo must keep the same order, and GetStoredLength must count the bytes that WriteTo puts
// out. The cursor does the bounds checks and remembers a failure, so the fields can go on without
// testing each step. Escaping and StripRtf form a pair: what RtfEscape adds, StripRtf takes away.
const char* const BIB_UL_OPEN = "{\\ul ";
const char* const BIB_UL_CLOSE = "}";

const CBibMediumField g_bibMediumNames[BIB_MEDIUM_COUNT] = {CBibMediumField("Print"), CBibMediumField("CD-ROM"),
                                                            CBibMediumField("Diskette")};

// A stored 0 and a read past the end look alike to the caller; only IsShort tells them apart. No
// cursor method clears that mark, so one test after several reads is enough.
int CBibCursor::ReadByte() {
  if (m_p >= m_end) {
    m_bShort = true;
    return 0;
  }
  return *m_p++;
}

std::string CBibCursor::ReadText() {
  unsigned char* start = m_p;
  while (m_p < m_end && *m_p) ++m_p;
  std::string text(reinterpret_cast<const char*>(start), size_t(m_p - start));
  if (m_p < m_end) {
    ++m_p;  // the zero byte
  } else {
    m_bShort = true;
  }
  return text;
}

void CBibCursor::WriteByte(int value) {
  if (m_p >= m_end) {
    m_bShort = true;
    return;
  }
  *m_p++ = (unsigned char)value;
}

void CBibCursor::WriteText(const char* text) {
  // The zero byte is counted, so a text of 4 characters needs 5 bytes; an exact fit is accepted.
  size_t n = strlen(text) + 1;
  if (n > Remaining()) {
    m_bShort = true;
    // A text that does not fit is dropped whole, and the cursor jumps to the end. Otherwise a
    // shorter field after it could still fit and would be stored in its place.
    m_p = m_end;
    return;
  }
  memcpy(m_p, text, n);
  m_p += n;
}

void CBibString::ReadFrom(CBibCursor& cursor) { CHeapString::Assign(CBibString(cursor.ReadText())); }

void CBibString::WriteTo(CBibCursor& cursor) const { cursor.WriteText(GetText()); }

// "007" is positive, "000" and an empty text are not.
bool CBibString::IsPositiveNumber() const {
  if (!IsAllDigits()) return false;
  for (const char* p = GetText(); *p; ++p) {
    if (*p != '0') return true;
  }
  return false;
}

bool IsRtfEscaped(const std::string& text, size_t i) {
  // Counts the backslashes right before i; the test i > n stops the count at the start of the
  // text. Two backslashes are one escaped backslash, so an even count leaves the character
  // unescaped.
  size_t n = 0;
  while (i > n && text[i - n - 1] == '\\') ++n;
  return (n & 1) != 0;
}

// "a{b" becomes "a\{b". Apply it once per text: a second pass would escape the added backslashes
// too.
std::string RtfEscape(const std::string& typed) {
  std::string out;
  out.reserve(typed.size());
  for (char c : typed) {
    if (c == '\\' || c == '{' || c == '}') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Keeps every character but the markup: group braces are dropped; a control
// word (a backslash, its letters up to the next blank, and that blank) is
// dropped, and so is a backslash followed directly by a blank. The escapes
// "\\", "\{" and "\}" give back the typed character.
void CBibText::StripRtf() {
  const char* t = GetText();
  std::string out;
  size_t n = strlen(t);
  for (size_t i = 0; i < n; ++i) {
    char c = t[i];
    if (c == '{' || c == '}') continue;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // Must come before the search for a blank, or an escaped brace would be taken for a control
    // word and the text up to the next blank lost.
    if (i + 1 < n && (t[i + 1] == '\\' || t[i + 1] == '{' || t[i + 1] == '}')) {
      out.push_back(t[++i]);
      continue;
    }
    const char* blank = strchr(t + i + 1, ' ');
    // A control word with no blank after it runs to the end of the text, so the rest is dropped.
    if (!blank) break;
    i = size_t(blank - t);
  }
  CHeapString::Assign(CBibString(out));
}

CBibText Concat(const CBibText& a, const CBibText& b) { return CBibText(ConcatHeapStrings(a, b)); }

CBibVolumeField::CBibVolumeField(const char* first, const char* second) : CBibString(first) {
  Append(CHeapString(second));
}

CHeapString CBibTitleField::GetSortText() const {
  std::string s = Str();
  // Lowering comes first, so that "The " and "THE " match the articles below. The blank in each
  // pattern keeps "Theory" whole.
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  if (s.compare(0, 4, "the ") == 0) {
    s.erase(0, 4);
  } else if (s.compare(0, 2, "a ") == 0) {
    s.erase(0, 2);
  } else if (s.compare(0, 3, "an ") == 0) {
    s.erase(0, 3);
  }
  return CHeapString(s.data(), int(s.size()));
}

static const char* RoleWord(int code) {
  // Indexed by role code, so the order must follow the BIB_ROLE_ values, and the limit of 8 must
  // grow with the table.
  static const char* const words[] = {"", "other", "author", "editor", "translator", "compiler", "director", "producer", "performer"};
  return code >= 0 && code <= 8 ? words[code] : "";
}

CBibRole::CBibRole(int code) : CBibString(RoleWord(code)), m_nCode(code) {}

// Only the "other" role stores its text: "other" itself takes 1 + 5 + 1 = 7 bytes, the remaining
// roles one byte.
int CBibRole::GetStoredLength() const { return m_nCode == BIB_ROLE_OTHER ? 1 + GetLength() + 1 : 1; }

void CBibRole::ReadFrom(CBibCursor& cursor) {
  m_nCode = (signed char)cursor.ReadByte();
  if (m_nCode == BIB_ROLE_OTHER) {
    CBibString::ReadFrom(cursor);
  } else {
    // A known role read from a block has its code but an empty text, while the constructor fills
    // in the word. Code that needs the role should therefore go by GetCode.
    CHeapString::Assign(CHeapString(""));
  }
}

void CBibRole::WriteTo(CBibCursor& cursor) const {
  cursor.WriteByte(m_nCode & 0xFF);
  if (m_nCode == BIB_ROLE_OTHER) CBibString::WriteTo(cursor);
}

void BibNamePair::ReadFrom(CBibCursor& cursor) {
  m_last.ReadFrom(cursor);
  m_first.ReadFrom(cursor);
}

void BibNamePair::WriteTo(CBibCursor& cursor) const {
  m_last.WriteTo(cursor);
  m_first.WriteTo(cursor);
}

// Shared by the length and write methods of both lists, so that the count byte, the elements
// written and the stored length agree. Of 12 names the first 10 are stored.
static int StoredCount(size_t n) { return n >= size_t(BIB_MAX_STORED_NAMES) ? BIB_MAX_STORED_NAMES : int(n); }

int BibNameList::GetStoredLength() const {
  int n = 1;
  for (int i = 0; i < StoredCount(m_pairs.size()); ++i) n += m_pairs[size_t(i)].GetStoredLength();
  return n;
}

void BibNameList::ReadFrom(CBibCursor& cursor) {
  // The count is read as signed, so a byte of 128 or more turns negative and gives no elements.
  // Elements are added to those already in the list.
  int count = (signed char)cursor.ReadByte();
  for (int i = 0; i < count && !cursor.IsShort(); ++i) {
    BibNamePair p;
    p.ReadFrom(cursor);
    m_pairs.push_back(p);
  }
}

void BibNameList::WriteTo(CBibCursor& cursor) const {
  int c = StoredCount(m_pairs.size());
  cursor.WriteByte(c);
  for (int i = 0; i < c; ++i) m_pairs[size_t(i)].WriteTo(cursor);
}

static void AppendLowerName(std::string& s, const BibNamePair& p) {
  // Only the part added by this call is lowered: "Doe", "John" appends "doe john ".
  size_t from = s.size();
  s += p.LastName().GetText();
  s += ' ';
  s += p.FirstName().GetText();
  s += ' ';
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = char(s[i] - 'A' + 'a');
  }
}

CHeapString BibNameList::GetSortText() const {
  std::string s;
  for (const BibNamePair& p : m_pairs) AppendLowerName(s, p);
  return CHeapString(s.data(), int(s.size()));
}

bool NameListsEqual(const BibNameList& a, const BibNameList& b) {
  if (a.m_pairs.size() != b.m_pairs.size()) return false;
  for (size_t i = 0; i < a.m_pairs.size(); ++i) {
    if (!(a.m_pairs[i] == b.m_pairs[i])) return false;
  }
  return true;
}

void BibContributor::ReadFrom(CBibCursor& cursor) {
  BibNamePair::ReadFrom(cursor);
  m_role.ReadFrom(cursor);
}

void BibContributor::WriteTo(CBibCursor& cursor) const {
  BibNamePair::WriteTo(cursor);
  m_role.WriteTo(cursor);
}

int BibContributorList::GetStoredLength() const {
  int n = 1;
  for (int i = 0; i < StoredCount(m_items.size()); ++i) n += m_items[size_t(i)].GetStoredLength();
  return n;
}

void BibContributorList::ReadFrom(CBibCursor& cursor) {
  int count = (signed char)cursor.ReadByte();
  for (int i = 0; i < count && !cursor.IsShort(); ++i) {
    BibContributor c;
    c.ReadFrom(cursor);
    m_items.push_back(c);
  }
}

void BibContributorList::WriteTo(CBibCursor& cursor) const {
  int c = StoredCount(m_items.size());
  cursor.WriteByte(c);
  for (int i = 0; i < c; ++i) m_items[size_t(i)].WriteTo(cursor);
}

CHeapString BibContributorList::GetSortText() const {
  std::string s;
  for (const BibContributor& c : m_items) AppendLowerName(s, c);
  return CHeapString(s.data(), int(s.size()));
}

std::vector<BibNamePair> NamesWithRole(const BibContributorList* list, int code) {
  std::vector<BibNamePair> out;
  if (!list) return out;
  for (const BibContributor& c : list->m_items) {
    if (c.Role().GetCode() == code) out.push_back(c);
  }
  return out;
}

// The section is stored first, although the class declares it last. Any flag byte other than 0 is
// read as 1.
void BibPageRange::ReadFrom(CBibCursor& cursor) {
  m_section.ReadFrom(cursor);
  m_first.ReadFrom(cursor);
  m_last.ReadFrom(cursor);
  m_nConsecutive = cursor.ReadByte() ? 1 : 0;
}

void BibPageRange::WriteTo(CBibCursor& cursor) const {
  m_section.WriteTo(cursor);
  m_first.WriteTo(cursor);
  m_last.WriteTo(cursor);
  cursor.WriteByte(m_nConsecutive ? 1 : 0);
}

// The publisher is stored before the place, the reverse of the order in a citation.
void BibPublisherPlace::ReadFrom(CBibCursor& cursor) {
  m_publisher.ReadFrom(cursor);
  m_place.ReadFrom(cursor);
}

void BibPublisherPlace::WriteTo(CBibCursor& cursor) const {
  m_publisher.WriteTo(cursor);
  m_place.WriteTo(cursor);
}

void BibSeries::ReadFrom(CBibCursor& cursor) {
  m_name.ReadFrom(cursor);
  m_number.ReadFrom(cursor);
}

void BibSeries::WriteTo(CBibCursor& cursor) const {
  m_name.WriteTo(cursor);
  m_number.WriteTo(cursor);
}

// No range check is made here; a block cut short gives 0, which APAMonthDayText treats as no
// month.
void BibDayMonth::ReadFrom(CBibCursor& cursor) {
  m_day = (unsigned char)cursor.ReadByte();
  m_month = (unsigned char)cursor.ReadByte();
}

void BibDayMonth::WriteTo(CBibCursor& cursor) const {
  cursor.WriteByte(m_day);
  cursor.WriteByte(m_month);
}

long BibLeadingNumber(const char* text) {
  long v = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    // Stops taking digits once nine significant ones are in, so the value fits a 32-bit long:
    // "1234567890" gives 123456789.
    if (v < 100000000L) v = v * 10 + (*p - '0');
  }
  return v;
}
