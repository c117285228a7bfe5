// Audio recordings, films and television or radio programs, with their sort
// texts and the formatter parts that word them (see Media.h).
#include "bibliography/records/Media.h"

#include "bibliography/records/Formatters.h"

namespace {
// Stores recordings, films and broadcast programs and words them as MLA and APA citations. Each
// record passes itself and the output text to RunFormatter with the formatter class for its kind
// and style. That formatter casts the record back unchecked, so the pairing of record and
// formatter must be kept. Formatters collect elements in citation order and render them together,
// with empty elements standing for absent parts. The sort keys are built separately from the same
// fields, so a change in element order may call for a change there as well. Field methods run the
// base class first and keep one order for length, reading and writing.
const char* AudioWord(int code) {
  static const char* const words[] = {"CD", "LP", "Audiocassette", "Audiotape"};
  return code >= 1 && code <= 4 ? words[code - 1] : "";
}

// Codes count from 1, so the code less one is the index into the table. A code outside 1 to 5
// gives an empty word instead of reading past the table.
const char* FilmWord(int code) {
  static const char* const words[] = {"Film", "Videocassette", "Videodisc", "Filmstrip", "Slide program"};
  return code >= 1 && code <= 5 ? words[code - 1] : "";
}

// Studio or distributor followed by the year, or "n.d"; no city.
CCitationElement StudioYearElement(DBibNonPeriodical& r) {
  std::string t;
  BibPublisherPlace* pp = r.GetPublisherPlace();
  if (pp && !pp->Publisher().IsEmpty()) t = BibEsc(pp->Publisher()) + ", ";
  t += BibHasText(r.GetYear()) ? BibEsc(*r.GetYear()) : std::string("n.d");
  return BibElement(t);
}

class CMLAAudioFormatter : public CMLANonPeriodicalPart {
 public:
  using CMLANonPeriodicalPart::CMLANonPeriodicalPart;
  CCitationElement Title() override {
    DBibAudioRecording& r = static_cast<DBibAudioRecording&>(m_record);
    // A CD is the assumed medium and is not named; any other code is spelled out after the title.
    CCitationElement medium = r.GetMediumCode() == BIB_AUDIO_CD ? CCitationElement() : BibElement(RtfEscape(r.GetMediumWord().Str()));
    CCitationElement title = MLATitleElement(r.GetTitle(), false, true);
    // The selection is put before the title of the whole recording, in quotes, while the recording
    // itself is underlined.
    if (r.GetSelectionTitle()) title = JoinCitationElements(BibElement("\"" + BibEsc(*r.GetSelectionTitle()) + "\""), title);
    return JoinCitationElements(title, medium);
  }
  // Replaces the usual publication wording, because a recording is cited by its label and year
  // without a city.
  CCitationElement Publication() override { return StudioYearElement(NonPeriodical()); }
};

class CAPAAudioFormatter : public CAPANonPeriodicalPart {
 public:
  using CAPANonPeriodicalPart::CAPANonPeriodicalPart;
  CCitationElement Title() override {
    DBibAudioRecording& r = static_cast<DBibAudioRecording&>(m_record);
    return APARecordingTitleElement(r.GetTitle(), r.GetSelectionTitle(), r.GetMediumWord().Str());
  }
};

class CMLAFilmFormatter : public CMLANonPeriodicalPart {
 public:
  using CMLANonPeriodicalPart::CMLANonPeriodicalPart;
  // Film entries open with the title instead of the authors. The authors follow as "Screenplay
  // by", together with the director and performers taken from the contributors.
  void Format(CBibText& out) override {
    DBibFilm& r = static_cast<DBibFilm&>(m_record);
    CCitationElement medium = r.GetMediumCode() == BIB_FILM_FILM ? CCitationElement() : BibElement(RtfEscape(r.GetMediumWord().Str()));
    BibRenderInto(out, JoinAll({Title(), MLACreditsElement("Screenplay by ", r.GetAuthors(), r.GetContributors()), medium, Publication()}));
  }
  CCitationElement Publication() override { return StudioYearElement(NonPeriodical()); }
};

class CAPAFilmFormatter : public CAPANonPeriodicalPart {
 public:
  using CAPANonPeriodicalPart::CAPANonPeriodicalPart;
  void Format(CBibText& out) override {
    DBibFilm& r = static_cast<DBibFilm&>(m_record);
    // Either list is enough to open the entry with credits. With neither, the title moves to the
    // front and the bracketed medium word becomes an element of its own after the date, which is
    // why Title() is not used in that branch.
    if (r.GetAuthors() || r.GetContributors()) {
      BibRenderInto(out, JoinAll({APACreditsElement(r.GetAuthors(), r.GetContributors()), Date(), Title(), Publisher()}));
    } else {
      BibRenderInto(out, JoinAll({APATitleElement(r.GetTitle(), true), Date(),
                                  BibElement("[" + RtfEscape(r.GetMediumWord().Str()) + "]"), Publisher()}));
    }
  }
  // The underlined title with its period inside the group, then the medium
  // word in brackets.
  CCitationElement Title() override {
    DBibFilm& r = static_cast<DBibFilm&>(m_record);
    // The title is rendered to text first, so its closing marks are already in place before the
    // bracket is attached.
    std::string title = APATitleElement(r.GetTitle(), true).Render().Str();
    // The blank before the bracket is left out when there is no title, so the element does not
    // start with a space.
    return BibElement(title + (title.empty() ? "[" : " [") + RtfEscape(r.GetMediumWord().Str()) + "]");
  }
  // Only the publisher's name is given; the place is not printed for films.
  CCitationElement Publisher() override {
    BibPublisherPlace* pp = NonPeriodical().GetPublisherPlace();
    return pp ? BibElement(BibEsc(pp->Publisher())) : CCitationElement();
  }
};

class CMLATVRadioPart : public CMLANonPeriodicalPart {
 public:
  using CMLANonPeriodicalPart::CMLANonPeriodicalPart;
  virtual CCitationElement Episode() {
    CBibTitleField* e = Program().GetEpisodeName();
    return e ? BibElement("\"" + BibEsc(*e) + "\"") : CCitationElement();
  }
  void Format(CBibText& out) override {
    CCitationElement credits = MLACreditsElement("By ", m_record.GetAuthors(), NonPeriodical().GetContributors());
    // With an episode the order is episode, program, credits, broadcast details; without one the
    // program title leads.
    if (Program().GetEpisodeName()) {
      BibRenderInto(out, JoinAll({Episode(), Title(), credits, Publication()}));
    } else {
      BibRenderInto(out, JoinAll({Title(), credits, Publication()}));
    }
  }
  CCitationElement Title() override {
    CBibTitleField* t = m_record.GetTitle();
    return t ? CCitationElement(CBibText(BibEsc(*t)), 1) : CCitationElement();
  }
  CCitationElement Publication() override {
    DBibTVRadio& r = Program();
    BibPublisherPlace* pp = r.GetPublisherPlace();
    CCitationElement network = pp ? BibElement(BibEsc(pp->Publisher())) : CCitationElement();
    CCitationElement date = MLADateElement(r.GetDayMonth(), r.GetYear());
    // For a local station, the place stored with the publisher is used as the station's city.
    // Network "NBC", station "WXYZ" and place "Detroit" give the network, then "WXYZ, Detroit",
    // then the date. A station is enough on its own, since a missing network is passed as an empty
    // element.
    if (r.GetLocalStation()) {
      std::string station = BibEsc(*r.GetLocalStation());
      if (pp && !pp->Place().IsEmpty()) station += ", " + BibEsc(pp->Place());
      return JoinAll({network, BibElement(station), date});
    }
    if (pp) return JoinCitationElements(network, date);
    return CCitationElement();
  }

 private:
  DBibTVRadio& Program() { return static_cast<DBibTVRadio&>(m_record); }
};

class CAPATVRadioFormatter : public CAPANonPeriodicalPart {
 public:
  using CAPANonPeriodicalPart::CAPANonPeriodicalPart;
  // Four layouts arise from whether there is an episode and whether there are authors. Authors
  // lead when present; otherwise the program element takes the first place and an empty element
  // fills the third, so the date stays second in every case.
  void Format(CBibText& out) override {
    DBibTVRadio& r = static_cast<DBibTVRadio&>(m_record);
    bool authors = HasAuthors();
    if (r.GetEpisodeName()) {
      CCitationElement program = APAProgramElement(r.GetContributors(), r.GetTitle(), r.GetEpisodeName());
      if (authors) {
        BibRenderInto(out, JoinAll({Authors(), Date(), program, Publisher()}));
      } else {
        BibRenderInto(out, JoinAll({program, Date(), CCitationElement(), Publisher()}));
      }
    } else if (authors) {
      // Without an episode, authors and contributors are merged into one credits element, and the
      // program title stands as an ordinary underlined title.
      BibRenderInto(out, JoinAll({APACreditsElement(r.GetAuthors(), r.GetContributors()), Date(), APATitleElement(r.GetTitle(), true),
                                  Publisher()}));
    } else {
      BibRenderInto(out, JoinAll({APAProgramElement(r.GetContributors(), r.GetTitle(), nullptr), Date(), CCitationElement(), Publisher()}));
    }
  }
  // Broadcasts are dated to the day, so the day and month are passed along with the year.
  CCitationElement Date() override { return BibElement(APADateText(m_record.GetYear(), m_record.GetDayMonth())); }
};

std::string Text(const CHeapString& s) { return s.GetText(); }
}  // namespace

// Two different media values arrive here: the medium text goes to the base class, while mediumCode
// selects the word printed in the citation and is kept in one byte.
DBibAudioRecording::DBibAudioRecording(const CHeapString* title, const BibNameList* authors, const CBibRole* authorRole,
                                       const CHeapString* year, const CHeapString* titleNote, const CHeapString* medium,
                                       const CHeapString* spareText, const BibSeries* series, const CHeapString* volume,
                                       const CHeapString* edition, const CHeapString* extraYear, const BibContributorList* contributors,
                                       const CHeapString* volumeCount, const BibPublisherPlace* publisherPlace,
                                       const CHeapString* selection, int mediumCode)
    : DBibNonPeriodical(title, authors, authorRole, year, titleNote, medium, spareText, series, volume, edition, nullptr, extraYear,
                        contributors, volumeCount, publisherPlace),
      m_pSelection(BibCopyField<CBibText>(selection)),
      m_bMedium((unsigned char)mediumCode) {}

CDbPersist* DBibAudioRecording::New() { return new DBibAudioRecording; }
void DBibAudioRecording::FormatMLA(CBibText& out) { RunFormatter<CMLAAudioFormatter>(*this, out); }
void DBibAudioRecording::FormatAPA(CBibText& out) { RunFormatter<CAPAAudioFormatter>(*this, out); }
CBibText DBibAudioRecording::GetMediumWord() const { return CBibText(AudioWord(m_bMedium)); }

// The extra 1 is the medium byte that WriteFields puts after the selection title.
int DBibAudioRecording::GetFieldsLength() { return DBibNonPeriodical::GetFieldsLength() + BibOptLength(m_pSelection) + 1; }

void DBibAudioRecording::ReadFields(CBibCursor& c) {
  DBibNonPeriodical::ReadFields(c);
  BibOptRead(c, m_pSelection);
  // The byte is stored without a range check; a value outside the table simply produces an empty
  // medium word in AudioWord.
  m_bMedium = (unsigned char)c.ReadByte();
}

void DBibAudioRecording::WriteFields(CBibCursor& c) {
  DBibNonPeriodical::WriteFields(c);
  BibOptWrite(c, m_pSelection);
  c.WriteByte(m_bMedium);
}

void DBibAudioRecording::SetSelectionTitle(const CHeapString* title) {
  BibOptSetText(m_pSelection, title);
  MarkChanged();
}

void DBibAudioRecording::SetMediumCode(int code) {
  // The comparison is made after narrowing to a byte, matching what is stored. Setting the same
  // code again leaves the record unmarked, whereas SetSelectionTitle marks it on every call.
  if ((unsigned char)code == m_bMedium) return;
  m_bMedium = (unsigned char)code;
  MarkChanged();
}

DBibFilm::DBibFilm(const CHeapString* title, const BibNameList* authors, const CBibRole* authorRole, const CHeapString* year,
                   const CHeapString* titleNote, const CHeapString* medium, const CHeapString* spareText, const BibSeries* series,
                   const CHeapString* volume, const CHeapString* edition, const CHeapString* extraYear,
                   const BibContributorList* contributors, const CHeapString* volumeCount, const BibPublisherPlace* publisherPlace,
                   int mediumCode)
    : DBibNonPeriodical(title, authors, authorRole, year, titleNote, medium, spareText, series, volume, edition, nullptr, extraYear,
                        contributors, volumeCount, publisherPlace),
      m_bMedium((unsigned char)mediumCode) {}

CDbPersist* DBibFilm::New() { return new DBibFilm; }
void DBibFilm::FormatMLA(CBibText& out) { RunFormatter<CMLAFilmFormatter>(*this, out); }
void DBibFilm::FormatAPA(CBibText& out) { RunFormatter<CAPAFilmFormatter>(*this, out); }
CBibText DBibFilm::GetMediumWord() const { return CBibText(FilmWord(m_bMedium)); }

int DBibFilm::GetFieldsLength() { return DBibNonPeriodical::GetFieldsLength() + 1; }

void DBibFilm::ReadFields(CBibCursor& c) {
  DBibNonPeriodical::ReadFields(c);
  m_bMedium = (unsigned char)c.ReadByte();
}

void DBibFilm::WriteFields(CBibCursor& c) {
  DBibNonPeriodical::WriteFields(c);
  c.WriteByte(m_bMedium);
}

void DBibFilm::SetMediumCode(int code) {
  if ((unsigned char)code == m_bMedium) return;
  m_bMedium = (unsigned char)code;
  MarkChanged();
}

// Follows the order of the APA citation: authors if present, otherwise contributors, then the
// title. Contributors are left out of the key when there are authors, even though the citation
// credits both. The key starts with a blank, and each part adds one after itself.
void DBibFilm::GetAPASortKey(CHeapString& out) {
  std::string s = " ";
  if (m_pAuthors) {
    s += Text(m_pAuthors->GetSortText()) + " ";
  } else if (m_pContributors) {
    s += Text(m_pContributors->GetSortText()) + " ";
  }
  if (m_pTitle) s += Text(m_pTitle->GetSortText()) + " ";
  out = CHeapString(s.data(), int(s.size()));
}

// The null arguments are base fields that a broadcast does not use, such as the author role,
// series, volume and edition. They are matched by position, so their order must follow the base
// constructor.
DBibTVRadio::DBibTVRadio(const CHeapString* title, const BibNameList* authors, const CHeapString* year, const CHeapString* titleNote,
                         const CHeapString* medium, const CHeapString* spareText, const BibContributorList* contributors,
                         const BibPublisherPlace* publisherPlace, const CHeapString* episode, const CHeapString* station,
                         const CHeapString* furtherText)
    : DBibNonPeriodical(title, authors, nullptr, year, titleNote, medium, spareText, nullptr, nullptr, nullptr, nullptr, nullptr,
                        contributors, nullptr, publisherPlace),
      m_pEpisode(BibCopyField<CBibTitleField>(episode)),
      m_pStation(BibCopyField<CBibText>(station)),
      m_pFurther(BibCopyField<CBibText>(furtherText)) {}

CDbPersist* DBibTVRadio::New() { return new DBibTVRadio; }
void DBibTVRadio::FormatMLA(CBibText& out) { RunFormatter<CMLATVRadioPart>(*this, out); }
void DBibTVRadio::FormatAPA(CBibText& out) { RunFormatter<CAPATVRadioFormatter>(*this, out); }

int DBibTVRadio::GetFieldsLength() {
  return DBibNonPeriodical::GetFieldsLength() + BibOptLength(m_pEpisode) + BibOptLength(m_pStation) + BibOptLength(m_pFurther);
}

// The three optional fields must be read in the order WriteFields emits them, episode, station,
// further text, or each would receive another's data.
void DBibTVRadio::ReadFields(CBibCursor& c) {
  DBibNonPeriodical::ReadFields(c);
  BibOptRead(c, m_pEpisode);
  BibOptRead(c, m_pStation);
  BibOptRead(c, m_pFurther);
}

void DBibTVRadio::WriteFields(CBibCursor& c) {
  DBibNonPeriodical::WriteFields(c);
  BibOptWrite(c, m_pEpisode);
  BibOptWrite(c, m_pStation);
  BibOptWrite(c, m_pFurther);
}

void DBibTVRadio::SetEpisodeName(const CHeapString* episode) {
  BibOptSetText(m_pEpisode, episode);
  MarkChanged();
}

void DBibTVRadio::SetLocalStation(const CHeapString* station) {
  BibOptSetText(m_pStation, station);
  MarkChanged();
}

void DBibTVRadio::GetAPASortKey(CHeapString& out) {
  std::string s = " ";
  if (m_pAuthors) s += Text(m_pAuthors->GetSortText()) + " ";
  if (m_pEpisode) s += Text(m_pEpisode->GetSortText()) + " ";
  if (m_pTitle) {
    std::string title = Text(m_pTitle->GetSortText());
    // The program title goes last when there are authors and first when there are none, as in the
    // APA layouts. Author "smith", episode "pilot" and program "news" sort as smith, pilot, news;
    // without the author the order is news, pilot.
    s = m_pAuthors ? s + title : " " + title + " " + s;
  }
  out = CHeapString(s.data(), int(s.size()));
}

// Matches the MLA layout, where the episode leads, then the program, and the authors come last as
// credits. Parts that are absent add nothing, so a program without an episode sorts under its
// title.
void DBibTVRadio::GetMLASortKey(CHeapString& out) {
  std::string s = " ";
  if (m_pEpisode) s += Text(m_pEpisode->GetSortText()) + " ";
  if (m_pTitle) s += Text(m_pTitle->GetSortText()) + " ";
  if (m_pAuthors) s += Text(m_pAuthors->GetSortText()) + " ";
  out = CHeapString(s.data(), int(s.size()));
}
