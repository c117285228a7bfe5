// Audio recordings, films and television or radio programs: the kinds of
// source under the non-periodical level whose people are producers,
// directors and performers. Recordings and films carry a medium code byte
// of their own; programs an episode name, a local station and a further
// text that only the stored form carries.
#pragma once

#include <string>
#include "bibliography/records/PublishedWork.h"

// Declares three records that extend the non-periodical level with just the data their kind adds:
// a one-byte medium code for recordings and films, and owned optional texts for selections and
// programs. A record is filled through its constructor or setters and then asked for MLA or APA
// text, while the length, read and write methods carry it to and from its stored form. Since the
// inherited fields are held in unique_ptr, a record cannot be copied, and what the getters return
// stays owned by the record. Both sets of codes begin at 1, so 0 names no medium.
enum { BIB_AUDIO_CD = 1, BIB_AUDIO_LP = 2, BIB_AUDIO_CASSETTE = 3, BIB_AUDIO_TAPE = 4 };
enum { BIB_FILM_FILM = 1, BIB_FILM_VIDEOCASSETTE = 2, BIB_FILM_VIDEODISC = 3, BIB_FILM_FILMSTRIP = 4, BIB_FILM_SLIDES = 5 };

// Overrides neither sort key, so recordings keep the inherited ones, unlike films and programs.
class DBibAudioRecording : public DBibNonPeriodical {
 public:
  // No page range is accepted, although the base constructor has a place for one. Many parameters
  // share one pointer type, so two swapped arguments still compile.
  DBibAudioRecording(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CBibRole* authorRole = nullptr,
                     const CHeapString* year = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
                     const CHeapString* spareText = nullptr, const BibSeries* series = nullptr, const CHeapString* volume = nullptr,
                     const CHeapString* edition = nullptr, const CHeapString* extraYear = nullptr,
                     const BibContributorList* contributors = nullptr, const CHeapString* volumeCount = nullptr,
                     const BibPublisherPlace* publisherPlace = nullptr, const CHeapString* selection = nullptr,
                     int mediumCode = BIB_AUDIO_CD);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_AUDIO_RECORDING; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  CBibText* GetSelectionTitle() const { return m_pSelection.get(); }
  void SetSelectionTitle(const CHeapString* title);
  // The medium code byte (the base record's medium text is another field).
  int GetMediumCode() const { return m_bMedium; }
  void SetMediumCode(int code);
  // The names the entry code uses; they hide the base record's medium text
  // accessors, which these kinds never fill.
  int GetMedium() const { return m_bMedium; }
  using DBibNonPeriodical::SetMedium;
  // The using-declaration above keeps the text overload callable; without it this int version
  // would hide it. BIB_AUDIO_LP picks this one, nullptr the text one.
  void SetMedium(int code) { SetMediumCode(code); }
  CBibText GetMediumWord() const;

 protected:
  std::unique_ptr<CBibText> m_pSelection;
  // One byte wide while the accessors use int, so a value above 255 could not come back unchanged.
  unsigned char m_bMedium;
};

// The film codes overlap those of recordings: 2 is BIB_AUDIO_LP there but BIB_FILM_VIDEOCASSETTE
// here. A code therefore has a meaning only together with the class of its record.
class DBibFilm : public DBibNonPeriodical {
 public:
  DBibFilm(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CBibRole* authorRole = nullptr,
           const CHeapString* year = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
           const CHeapString* spareText = nullptr, const BibSeries* series = nullptr, const CHeapString* volume = nullptr,
           const CHeapString* edition = nullptr, const CHeapString* extraYear = nullptr, const BibContributorList* contributors = nullptr,
           const CHeapString* volumeCount = nullptr, const BibPublisherPlace* publisherPlace = nullptr, int mediumCode = BIB_FILM_FILM);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_FILM; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
  // Films replace the APA key alone; programs below replace the MLA key as well.
  void GetAPASortKey(CHeapString& out) override;
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  int GetMediumCode() const { return m_bMedium; }
  void SetMediumCode(int code);
  int GetMedium() const { return m_bMedium; }
  using DBibNonPeriodical::SetMedium;
  void SetMedium(int code) { SetMediumCode(code); }
  CBibText GetMediumWord() const;

 protected:
  unsigned char m_bMedium;
};

// The constructor offers no series, volume, edition or volume count, though the inherited members
// for them remain.
class DBibTVRadio : public DBibNonPeriodical {
 public:
  DBibTVRadio(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CHeapString* year = nullptr,
              const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr, const CHeapString* spareText = nullptr,
              const BibContributorList* contributors = nullptr, const BibPublisherPlace* publisherPlace = nullptr,
              const CHeapString* episode = nullptr, const CHeapString* station = nullptr, const CHeapString* furtherText = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_TV_RADIO; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
  void GetAPASortKey(CHeapString& out) override;
  void GetMLASortKey(CHeapString& out) override;
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  CBibTitleField* GetEpisodeName() const { return m_pEpisode.get(); }
  CBibText* GetLocalStation() const { return m_pStation.get(); }
  void SetEpisodeName(const CHeapString* episode);
  void SetLocalStation(const CHeapString* station);

 protected:
  std::unique_ptr<CBibTitleField> m_pEpisode;
  std::unique_ptr<CBibText> m_pStation;
  // No getter or setter is declared for this text. It still has to take part in the length, read
  // and write methods alike, or the three would disagree about the stored record.
  std::unique_ptr<CBibText> m_pFurther;
};
