// The field types of the bibliography's source records: the text classes
// CBibString and CBibText (the latter also carries every citation text), the
// field kinds derived from them, the role field, the composite fields (name
// pairs and lists, contributors, page ranges, publisher and place, series,
// day and month) and their stored encodings in a record's field block.
//
// Field blocks are read through CBibCursor, a byte cursor bounded by the end
// of the block: a block cut short (a damaged file) never makes a read run
// past its end; the cursor notes the failure and the reads give empty values.
#pragma once

#include <string>
#include <vector>
#include "base/HeapString.h"

class CBibCursor {
 public:
  CBibCursor(unsigned char* begin, unsigned char* end) : m_p(begin), m_end(end) {}
  // Reading.
  int ReadByte();  // 0 past the end (and the cursor is marked short)
  // The zero-terminated text at the cursor; a text without its zero byte
  // takes the rest of the block and marks the cursor short.
  std::string ReadText();
  // Writing; a write past the end is dropped and marks the cursor short.
  void WriteByte(int value);
  void WriteText(const char* text);

  bool IsShort() const { return m_bShort; }
  size_t Remaining() const { return size_t(m_end - m_p); }

 private:
  unsigned char* m_p;
  unsigned char* m_end;
  bool m_bShort = false;
};

class CBibString : public CHeapString {
 public:
  CBibString() = default;
  CBibString(const CHeapString& other) : CHeapString(other) {}
  CBibString(const CBibString& other) : CHeapString(other) {}
  CBibString(const char* text) : CHeapString(text) {}
  CBibString(const std::string& text) : CHeapString(text.data(), int(text.size())) {}
  CBibString& operator=(const CBibString& other) {
    CHeapString::operator=(other);
    return *this;
  }
  ~CBibString() override = default;

  virtual int GetStoredLength() const { return GetLength() + 1; }
  virtual void ReadFrom(CBibCursor& cursor);
  virtual void WriteTo(CBibCursor& cursor) const;

  CBibString& AssignFrom(const CHeapString& other) {
    AssignIfDifferent(other);
    return *this;
  }
  bool IsPositiveNumber() const;
  bool IsEmpty() const { return GetLength() == 0; }
  std::string Str() const { return std::string(GetText(), size_t(GetLength())); }
};

class CBibText : public CBibString {
 public:
  CBibText() = default;
  CBibText(const CBibText& other) = default;
  CBibText(const CHeapString& other) : CBibString(other) {}
  CBibText(const char* text) : CBibString(text) {}
  CBibText(const std::string& text) : CBibString(text) {}
  CBibText& operator=(const CBibText& other) {
    CBibString::operator=(other);
    return *this;
  }
  void Assign(const CHeapString& other) override { if (*this != other) CHeapString::Assign(other); }
  void StripRtf();
};

CBibText Concat(const CBibText& a, const CBibText& b);

// Rich-text markup. Citation texts carry one kind of markup, the underline
// group; every character a user typed enters a citation escaped, so that a
// typed "\", "{" or "}" is never taken for markup and StripRtf gives it back.
extern const char* const BIB_UL_OPEN;   // "{\ul "
extern const char* const BIB_UL_CLOSE;  // "}"
std::string RtfEscape(const std::string& typed);
// True when the character at index i of text is escaped (an odd number of
// backslashes stands right before it).
bool IsRtfEscaped(const std::string& text, size_t i);

// Field kinds: each text field of a record is an object of its own kind.
#define BIB_TEXT_KIND(Name, Base)                                  \
  class Name : public Base {                                       \
   public:                                                         \
    Name() = default;                                              \
    Name(const Name& other) = default;                             \
    Name(const CHeapString& other) : Base(other) {}                \
    Name(const char* text) : Base(text) {}                         \
    Name(const std::string& text) : Base(text) {}                  \
    Name& operator=(const Name& other) {                           \
      Base::operator=(other);                                      \
      return *this;                                                \
    }                                                              \
  };
BIB_TEXT_KIND(CBibTitleNoteField, CBibText)
BIB_TEXT_KIND(CBibMediumField, CBibText)
BIB_TEXT_KIND(CBibSpareTextField, CBibText)
BIB_TEXT_KIND(CBibEditionField, CBibString)
BIB_TEXT_KIND(CBibIssueField, CBibString)
BIB_TEXT_KIND(CBibCityField, CBibString)

class CBibTitleField : public CBibText {
 public:
  using CBibText::CBibText;
  CBibTitleField() = default;
  CBibTitleField(const CBibTitleField& other) = default;
  CBibTitleField& operator=(const CBibTitleField& other) {
    CBibText::operator=(other);
    return *this;
  }
  // Lower-cased, without one leading "the ", "a " or "an ".
  CHeapString GetSortText() const;
};

class CBibYearField : public CBibString {
 public:
  using CBibString::CBibString;
  CBibYearField() = default;
  CBibYearField(const CBibYearField& other) = default;
  CBibYearField& operator=(const CBibYearField& other) {
    CBibString::operator=(other);
    return *this;
  }
  CHeapString GetSortText() const { return CHeapString(*this); }
};

class CBibVolumeField : public CBibString {
 public:
  using CBibString::CBibString;
  CBibVolumeField() = default;
  CBibVolumeField(const CBibVolumeField& other) = default;
  CBibVolumeField(const char* first, const char* second);
  CBibVolumeField& operator=(const CBibVolumeField& other) {
    CBibString::operator=(other);
    return *this;
  }
};

class CBibNumberField : public CBibString {
 public:
  using CBibString::CBibString;
  CBibNumberField() = default;
  CBibNumberField(const CBibNumberField& other) = default;
  explicit CBibNumberField(unsigned short number) : CBibString(CHeapString(number)) {}
  CBibNumberField& operator=(const CBibNumberField& other) {
    CBibString::operator=(other);
    return *this;
  }
};

enum {
  BIB_ROLE_NONE = 0,
  BIB_ROLE_OTHER = 1,
  BIB_ROLE_AUTHOR = 2,
  BIB_ROLE_EDITOR = 3,
  BIB_ROLE_TRANSLATOR = 4,
  BIB_ROLE_COMPILER = 5,
  BIB_ROLE_DIRECTOR = 6,
  BIB_ROLE_PRODUCER = 7,
  BIB_ROLE_PERFORMER = 8,
};

class CBibRole : public CBibString {
 public:
  CBibRole() = default;
  explicit CBibRole(int code);
  CBibRole(const CBibRole& other) = default;
  CBibRole& operator=(const CBibRole& other) {
    CBibString::operator=(other);
    m_nCode = other.m_nCode;
    return *this;
  }
  int GetCode() const { return m_nCode; }
  int GetStoredLength() const override;
  void ReadFrom(CBibCursor& cursor) override;
  void WriteTo(CBibCursor& cursor) const override;

 private:
  int m_nCode = 0;
};

class CBibAuthorRoleField : public CBibRole {
 public:
  using CBibRole::CBibRole;
  CBibAuthorRoleField() = default;
  CBibAuthorRoleField(const CBibRole& role) : CBibRole(role) {}
};

class BibNamePair {
 public:
  BibNamePair() = default;
  BibNamePair(const char* last, const char* first) : m_last(last), m_first(first) {}
  BibNamePair(const BibNamePair& other) = default;
  BibNamePair& operator=(const BibNamePair& other) {
    m_last.AssignFrom(other.m_last);
    m_first.AssignFrom(other.m_first);
    return *this;
  }
  const CBibString& LastName() const { return m_last; }
  const CBibString& FirstName() const { return m_first; }
  CBibString CopyLastName() const { return m_last; }
  CBibString CopyFirstName() const { return m_first; }
  bool operator==(const BibNamePair& o) const { return m_last == o.m_last && m_first == o.m_first; }

  int GetStoredLength() const { return m_last.GetStoredLength() + m_first.GetStoredLength(); }
  void ReadFrom(CBibCursor& cursor);
  void WriteTo(CBibCursor& cursor) const;

 protected:
  CBibString m_last;
  CBibString m_first;
};

// At most this many elements of a list are stored.
constexpr int BIB_MAX_STORED_NAMES = 10;

class BibNameList {
 public:
  std::vector<BibNamePair> m_pairs;
  int GetCount() const { return int(m_pairs.size()); }
  const BibNamePair& operator[](int i) const { return m_pairs[size_t(i)]; }
  void Add(const BibNamePair& p) { m_pairs.push_back(p); }
  int GetStoredLength() const;
  void ReadFrom(CBibCursor& cursor);
  void WriteTo(CBibCursor& cursor) const;
  CHeapString GetSortText() const;
};
bool NameListsEqual(const BibNameList& a, const BibNameList& b);

class BibContributor : public BibNamePair {
 public:
  BibContributor() = default;
  BibContributor(const BibNamePair& names, const CBibRole& role) : BibNamePair(names), m_role(role) {}
  BibContributor(const BibContributor& other) = default;
  BibContributor& operator=(const BibContributor& other) {
    BibNamePair::operator=(other);
    m_role = other.m_role;
    return *this;
  }
  const CBibRole& Role() const { return m_role; }
  CBibRole CopyRole() const { return m_role; }
  int GetStoredLength() const { return BibNamePair::GetStoredLength() + m_role.GetStoredLength(); }
  void ReadFrom(CBibCursor& cursor);
  void WriteTo(CBibCursor& cursor) const;

 private:
  CBibRole m_role;
};

class BibContributorList {
 public:
  std::vector<BibContributor> m_items;
  int GetCount() const { return int(m_items.size()); }
  const BibContributor& operator[](int i) const { return m_items[size_t(i)]; }
  void Add(const BibContributor& c) { m_items.push_back(c); }
  int GetStoredLength() const;
  void ReadFrom(CBibCursor& cursor);
  void WriteTo(CBibCursor& cursor) const;
  CHeapString GetSortText() const;
};
// The names of the list's contributors in the role with this code (none
// without a list).
std::vector<BibNamePair> NamesWithRole(const BibContributorList* list, int code);

class BibPageRange {
 public:
  BibPageRange() = default;
  BibPageRange(const char* first, const char* last, int consecutive) : m_first(first), m_last(last), m_nConsecutive(consecutive) {}
  BibPageRange(const char* first, const char* last, const char* section, int consecutive)
      : m_first(first), m_last(last), m_section(section), m_nConsecutive(consecutive) {}
  const CBibString& FirstPage() const { return m_first; }
  const CBibString& LastPage() const { return m_last; }
  const CBibString& Section() const { return m_section; }
  int IsConsecutive() const { return m_nConsecutive; }
  void Assign(const BibPageRange& o) {
    m_first.AssignFrom(o.m_first);
    m_last.AssignFrom(o.m_last);
    m_section.AssignFrom(o.m_section);
    m_nConsecutive = o.m_nConsecutive;
  }
  int GetStoredLength() const { return m_first.GetStoredLength() + m_last.GetStoredLength() + m_section.GetStoredLength() + 1; }
  void ReadFrom(CBibCursor& cursor);
  void WriteTo(CBibCursor& cursor) const;

 private:
  CBibString m_first;
  CBibString m_last;
  CBibString m_section;
  int m_nConsecutive = 1;
};

class BibPublisherPlace {
 public:
  BibPublisherPlace() = default;
  BibPublisherPlace(const char* publisher, const char* place) : m_publisher(publisher), m_place(place) {}
  const CBibString& Publisher() const { return m_publisher; }
  const CBibString& Place() const { return m_place; }
  CBibString CopyPublisher() const { return m_publisher; }
  CBibString CopyPlace() const { return m_place; }
  void Assign(const BibPublisherPlace& o) {
    m_publisher.AssignFrom(o.m_publisher);
    m_place.AssignFrom(o.m_place);
  }
  int GetStoredLength() const { return m_publisher.GetStoredLength() + m_place.GetStoredLength(); }
  void ReadFrom(CBibCursor& cursor);
  void WriteTo(CBibCursor& cursor) const;

 private:
  CBibString m_publisher;
  CBibString m_place;
};

class BibSeries {
 public:
  BibSeries() = default;
  BibSeries(const char* name, unsigned short number) : m_name(name), m_number(CHeapString(number)) {}
  BibSeries(const char* name, const char* number) : m_name(name), m_number(number) {}
  const CBibString& Name() const { return m_name; }
  const CBibString& Number() const { return m_number; }
  CBibString CopyName() const { return m_name; }
  CBibString CopyNumber() const { return m_number; }
  void Assign(const BibSeries& o) {
    m_name.AssignFrom(o.m_name);
    m_number.AssignFrom(o.m_number);
  }
  int GetStoredLength() const { return m_name.GetStoredLength() + m_number.GetStoredLength(); }
  void ReadFrom(CBibCursor& cursor);
  void WriteTo(CBibCursor& cursor) const;

 private:
  CBibString m_name;
  CBibString m_number;
};

class BibDayMonth {
 public:
  BibDayMonth() = default;
  BibDayMonth(int day, int month) : m_day((unsigned char)day), m_month((unsigned char)month) {}
  int Day() const { return m_day; }
  int Month() const { return m_month; }
  int GetStoredLength() const { return 2; }
  void ReadFrom(CBibCursor& cursor);
  void WriteTo(CBibCursor& cursor) const;

 private:
  unsigned char m_day = 0;
  unsigned char m_month = 0;
};

// "Print", "CD-ROM", "Diskette".
constexpr int BIB_MEDIUM_COUNT = 3;
extern const CBibMediumField g_bibMediumNames[BIB_MEDIUM_COUNT];

// Leading decimal number of a text (0 when it starts otherwise); saturates.
long BibLeadingNumber(const char* text);
