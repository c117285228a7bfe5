// The entry fields of each kind of source: plain texts, flags and radio
// indexes that one entry form shows and edits through data exchange, held
// by the bibliography document (one struct per kind). The document loads
// its current record into the fields of the record's kind, compares them
// with the record and stores them back (BibDoc.h; EntryFields.cpp,
// NameRows.cpp, FormChange.cpp). An empty text always stands for an absent
// record field.
#pragma once

#include "platform/afx/core/String.h"

constexpr int BIB_NAME_ROWS = 4;     // authors, editors, translators, book authors
constexpr int BIB_PEOPLE_ROWS = 2;   // producers, directors, performers

// ---- Fields that several kinds share -------------------------------------------
// Each kind's struct is made of these and its own fields; the member names
// are the forms' own.

// The authors, row by row.
struct AuthorRows {
  CString m_strAuthorLast[BIB_NAME_ROWS], m_strAuthorFirst[BIB_NAME_ROWS];
};

// A date typed as year, month and day.
struct DayMonthYear {
  CString m_strYear;
  CString m_strMonth;
  CString m_strDay;
};

// The first and last page of a part.
struct PageRange {
  CString m_strPageFrom, m_strPageTo;
};

// The producers, directors and performers of a film or broadcast.
struct PeopleRows {
  CString m_strProducerLast[BIB_PEOPLE_ROWS], m_strProducerFirst[BIB_PEOPLE_ROWS];
  CString m_strDirectorLast[BIB_PEOPLE_ROWS], m_strDirectorFirst[BIB_PEOPLE_ROWS];
  CString m_strPerformerLast[BIB_PEOPLE_ROWS], m_strPerformerFirst[BIB_PEOPLE_ROWS];
};

// What a book and a part of a book both tell of the book.
struct BookFields {
  // Whether the record the fields were last loaded from or stored into has
  // an author-name list (of any role); read by the change test.
  int m_bHasNameList = 0;
  CString m_strSeries;
  CString m_strPublisher;
  CString m_strCity;
  CString m_strYear;
  CString m_strEdition;
  CString m_strVolume;
  CString m_strVolumeCount;
  int m_bRevisedEdition = 0;
  CString m_strTranslatorLast[BIB_NAME_ROWS], m_strTranslatorFirst[BIB_NAME_ROWS];
  CString m_strEditorLast[BIB_NAME_ROWS], m_strEditorFirst[BIB_NAME_ROWS];
  int m_nMedium = 0;  // 0 print, 1 CD-ROM, 2 diskette
};

// ---- The kinds ----------------------------------------------------------------------

struct BookEntry : BookFields, AuthorRows {
  void Clear() { *this = BookEntry(); }
  CString m_strTitle;
};

struct PartOfBookEntry : BookFields, AuthorRows, PageRange {
  void Clear() { *this = PartOfBookEntry(); }
  CString m_strTitle;
  CString m_strBookTitle;
  CString m_strBookAuthorLast[BIB_NAME_ROWS], m_strBookAuthorFirst[BIB_NAME_ROWS];
};

struct JournalEntry : AuthorRows, PageRange {
  void Clear() { *this = JournalEntry(); }
  CString m_strTitle;
  CString m_strJournal;
  CString m_strSeries;
  CString m_strYear;
  CString m_strVolume;
  CString m_strIssue;
};

struct MagazineEntry : AuthorRows, DayMonthYear, PageRange {
  void Clear() { *this = MagazineEntry(); }
  CString m_strTitle;
  CString m_strMagazine;
  CString m_strVolume;
  int m_bNonConsecutive = 0;
};

struct NewspaperEntry : AuthorRows, DayMonthYear, PageRange {
  void Clear() { *this = NewspaperEntry(); }
  CString m_strTitle;
  CString m_strNewspaper;
  CString m_strCity;
  CString m_strEdition;
  CString m_strSection;
  int m_bNonConsecutive = 0;
};

struct ReferenceArticleEntry : AuthorRows {
  void Clear() { *this = ReferenceArticleEntry(); }
  CString m_strTitle;
  CString m_strEncyclopedia;
  CString m_strYear;
  CString m_strEdition;
  int m_nMedium = 0;
};

struct OtherEntry {
  void Clear() { *this = OtherEntry(); }
  CString m_strText;
};

struct TVRadioEntry : AuthorRows, DayMonthYear, PeopleRows {
  void Clear() { *this = TVRadioEntry(); }
  CString m_strTitle;
  CString m_strEpisode;
  CString m_strCity;
  CString m_strNetwork;
  CString m_strLocalStation;
};

struct LetterEntry : AuthorRows, DayMonthYear {
  void Clear() { *this = LetterEntry(); }
  CString m_strKindOfDocument;
  CString m_strSubject;
};

struct AudioEntry : AuthorRows {
  void Clear() { *this = AudioEntry(); }
  CString m_strTitle;
  CString m_strSelection;
  CString m_strYear;
  CString m_strCity;
  CString m_strPublisher;
  int m_nMedium = 0;  // 0 CD, 1 LP, 2 audiocassette, 3 audiotape
};

struct FilmEntry : AuthorRows, PeopleRows {
  void Clear() { *this = FilmEntry(); }
  CString m_strTitle;
  CString m_strYear;
  CString m_strPublisher;
  int m_nMedium = 0;  // 0 film, 1 videocassette, 2 videodisk, 3 film strip, 4 slide program
};

struct OnlineEntry : AuthorRows, DayMonthYear {
  void Clear() { *this = OnlineEntry(); }
  CString m_strTitle;
  CString m_strSourceName;
  CString m_strVolume;
  CString m_strIssue;
  CString m_strService;
  CString m_strPath;
  CString m_strAccessYear;
  CString m_strAccessMonth;
  CString m_strAccessDay;
};

// ---- Conversions of typed numbers ---------------------------------------------
// A typed number: leading white space, one sign, then decimal digits; no
// digits read 0. The value is read without overflow: `value` saturates (for
// range tests) while `low16` keeps the exact value modulo 65536, the bits a
// byte or a 16-bit field holds.
struct TypedNumber {
  long value;
  unsigned low16;
};
TypedNumber ReadTypedNumber(const char* text);
// The byte a typed day or month is kept in.
inline int TypedByte(const char* text) { return int(ReadTypedNumber(text).low16 & 0xFF); }
