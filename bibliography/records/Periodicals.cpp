// Journal, magazine and newspaper articles and online sources, with the
// formatter parts that word them (see Periodicals.h).
#include "bibliography/records/Periodicals.h"

#include "bibliography/records/Formatters.h"

namespace {
// Formatters of this kind supply one step, PeriodicalDetails, and inherit the rest from the shared
// part. They hold no state of their own, so the base constructors are taken over unchanged.
class CMLAJournalFormatter : public CMLAPeriodicalPart {
 public:
  using CMLAPeriodicalPart::CMLAPeriodicalPart;
  CCitationElement PeriodicalDetails() override {
    DBibPeriodical& r = Periodical();
    return MLAJournalDetails(r.GetPeriodicalName(), r.GetSeries(), r.GetVolume(), r.GetIssue(), r.GetYear(), r.GetPageRange());
  }
};

class CAPAJournalFormatter : public CAPAPeriodicalPart {
 public:
  using CAPAPeriodicalPart::CAPAPeriodicalPart;
  CCitationElement PeriodicalDetails() override {
    DBibPeriodical& r = Periodical();
    // No year is passed, unlike in the MLA version: in APA the date is an element of its own,
    // supplied by Date().
    return BibElement(APAJournalDetailsText(r.GetPeriodicalName(), r.GetSeries(), r.GetVolume(), r.GetIssue(), r.GetPageRange()));
  }
};

class CMLAMagazineFormatter : public CMLAPeriodicalPart {
 public:
  using CMLAPeriodicalPart::CMLAPeriodicalPart;
  CCitationElement PeriodicalDetails() override {
    DBibPeriodical& r = Periodical();
    // A magazine record can also hold a volume and an issue, but neither is handed on here.
    return MLAMagazineDetails(r.GetPeriodicalName(), r.GetDayMonth(), r.GetYear(), r.GetPageRange());
  }
};

// Magazines and newspapers date their articles by day and month.
class CAPADatedPeriodicalPart : public CAPAPeriodicalPart {
 public:
  using CAPAPeriodicalPart::CAPAPeriodicalPart;
  // Replaces the inherited date for both classes derived from this one, adding day and month to
  // the year. The journal formatter derives from CAPAPeriodicalPart directly and so keeps the
  // inherited form.
  CCitationElement Date() override { return BibElement(APADateText(m_record.GetYear(), m_record.GetDayMonth())); }
};

class CAPAMagazineFormatter : public CAPADatedPeriodicalPart {
 public:
  using CAPADatedPeriodicalPart::CAPADatedPeriodicalPart;
  CCitationElement PeriodicalDetails() override {
    DBibPeriodical& r = Periodical();
    // The volume is passed here but not in the MLA version; the issue is passed in neither.
    return BibElement(APAMagazineDetailsText(r.GetPeriodicalName(), r.GetVolume(), r.GetPageRange()));
  }
};

class CMLANewspaperFormatter : public CMLAPeriodicalPart {
 public:
  using CMLAPeriodicalPart::CMLAPeriodicalPart;
  CCitationElement PeriodicalDetails() override {
    // Periodical() yields a DBibPeriodical, which has no GetCity, so the record is cast down. A
    // static_cast checks nothing at run time; it holds because DBibNewspaper::FormatMLA is the one
    // place that runs this formatter.
    DBibNewspaper& r = static_cast<DBibNewspaper&>(m_record);
    return MLANewspaperDetails(r.GetPeriodicalName(), r.GetCity(), r.GetDayMonth(), r.GetYear(), r.GetEdition(), r.GetPageRange());
  }
};

class CAPANewspaperFormatter : public CAPADatedPeriodicalPart {
 public:
  using CAPADatedPeriodicalPart::CAPADatedPeriodicalPart;
  CCitationElement PeriodicalDetails() override {
    DBibPeriodical& r = Periodical();
    // City and edition, which the MLA version hands over, are left out, so no cast to
    // DBibNewspaper is needed.
    return BibElement(APANewspaperDetailsText(r.GetPeriodicalName(), r.GetPageRange()));
  }
};

class CMLAOnlineFormatter : public CMLAPeriodicalPart {
 public:
  using CMLAPeriodicalPart::CMLAPeriodicalPart;
  // Overrides Format as a whole instead of PeriodicalDetails, because further elements follow the
  // source details: the word "Online" and then the service, URL and access date.
  void Format(CBibText& out) override {
    DBibOnlineSource& r = static_cast<DBibOnlineSource&>(m_record);
    BibRenderInto(out, JoinAll({Authors(), MLATitleElement(r.GetTitle(), true, false),
                                MLAOnlineSourceDetails(r.GetSourceName(), r.GetVolume(), r.GetIssue(), r.GetYear(), r.GetDayMonth()),
                                BibElement("Online"),
                                MLAOnlineAccess(r.GetComputerService(), r.GetUrlAndPath(), r.GetAccessYear(), r.GetAccessDayMonth())}));
  }
};

class CAPAOnlineFormatter : public CAPAPeriodicalPart {
 public:
  using CAPAPeriodicalPart::CAPAPeriodicalPart;
  void Format(CBibText& out) override {
    DBibOnlineSource& r = static_cast<DBibOnlineSource&>(m_record);
    // The test is for a missing year field, not an empty one. Without a year, a day and month are
    // dropped: a record holding just 3 May gives "(n.d.)". A year field that exists goes to
    // APADateText even if its text is empty.
    CCitationElement date = r.GetYear() ? BibElement(APADateText(r.GetYear(), r.GetDayMonth())) : BibElement("(n.d.)");
    // The computer service does not appear in the APA entry; the availability element gets the URL
    // and the access date alone.
    BibRenderInto(out, JoinAll({Authors(), date, Title(), APAOnlineSourceElement(r.GetSourceName(), r.GetVolume(), r.GetIssue()),
                                APAAvailabilityElement(r.GetUrlAndPath(), r.GetAccessYear(), r.GetAccessDayMonth())}));
  }
};

}  // namespace

// No arguments are given, so the constructor sees null for each field. Nothing here keeps the raw
// pointer, so the caller has to take ownership.
CDbPersist* DBibJournal::New() { return new DBibJournal; }
// The template argument ties each record class to its own formatter. The downcasts in the
// newspaper and online formatters rely on this pairing.
void DBibJournal::FormatMLA(CBibText& out) { RunFormatter<CMLAJournalFormatter>(*this, out); }
void DBibJournal::FormatAPA(CBibText& out) { RunFormatter<CAPAJournalFormatter>(*this, out); }

CDbPersist* DBibMagazine::New() { return new DBibMagazine; }
void DBibMagazine::FormatMLA(CBibText& out) { RunFormatter<CMLAMagazineFormatter>(*this, out); }
void DBibMagazine::FormatAPA(CBibText& out) { RunFormatter<CAPAMagazineFormatter>(*this, out); }

// The series reaches the base as null; the other arguments follow the base constructor's order.
DBibNewspaper::DBibNewspaper(const CHeapString* title, const BibNameList* authors, const CHeapString* year, const BibDayMonth* dayMonth,
                             const CHeapString* titleNote, const CHeapString* medium, const CHeapString* spareText,
                             const CHeapString* volume, const CHeapString* edition, const BibPageRange* pages,
                             const CHeapString* newspaperName, const CHeapString* issue, const CHeapString* city)
    : DBibPeriodical(title, authors, year, dayMonth, titleNote, medium, spareText, nullptr, volume, edition, pages, newspaperName, issue),
      m_pCity(BibCopyField<CBibCityField>(city)) {}

CDbPersist* DBibNewspaper::New() { return new DBibNewspaper; }
void DBibNewspaper::FormatMLA(CBibText& out) { RunFormatter<CMLANewspaperFormatter>(*this, out); }
void DBibNewspaper::FormatAPA(CBibText& out) { RunFormatter<CAPANewspaperFormatter>(*this, out); }

// Has to count exactly what WriteFields writes, so a new field must be added to the length, read
// and write methods together.
int DBibNewspaper::GetFieldsLength() { return DBibPeriodical::GetFieldsLength() + BibOptLength(m_pCity); }

void DBibNewspaper::ReadFields(CBibCursor& c) {
  // The base goes first, as in WriteFields. The whole order for a newspaper is the basic source
  // fields, then series, volume, edition, page range, newspaper name, issue and city. The series
  // takes its turn even though the constructor leaves it null.
  DBibPeriodical::ReadFields(c);
  BibOptRead(c, m_pCity);
}

void DBibNewspaper::WriteFields(CBibCursor& c) {
  DBibPeriodical::WriteFields(c);
  BibOptWrite(c, m_pCity);
}

// Marks the record as changed on each call, even when the new city equals the old one.
void DBibNewspaper::SetCity(const CHeapString* city) {
  BibOptSetText(m_pCity, city);
  MarkChanged();
}

// The parameter order departs from the base: the issue follows the volume here, but goes last in
// the base call, behind edition, pages and name. Edition and pages are given as null.
DBibOnlineSource::DBibOnlineSource(const CHeapString* title, const BibNameList* authors, const CHeapString* year,
                                   const BibDayMonth* dayMonth, const CHeapString* titleNote, const CHeapString* medium,
                                   const CHeapString* spareText, const CHeapString* volume, const CHeapString* issue,
                                   const CHeapString* sourceName, const CHeapString* service, const CHeapString* urlAndPath,
                                   const CHeapString* accessYear, const BibDayMonth* accessDayMonth)
    : DBibPeriodical(title, authors, year, dayMonth, titleNote, medium, spareText, nullptr, volume, nullptr, nullptr, sourceName, issue),
      m_pService(BibCopyField<CBibText>(service)),
      m_pUrl(BibCopyField<CBibText>(urlAndPath)),
      m_pAccessYear(BibCopyField<CBibYearField>(accessYear)),
      m_pAccessDayMonth(BibCopyField<BibDayMonth>(accessDayMonth)) {}

CDbPersist* DBibOnlineSource::New() { return new DBibOnlineSource; }
void DBibOnlineSource::FormatMLA(CBibText& out) { RunFormatter<CMLAOnlineFormatter>(*this, out); }
void DBibOnlineSource::FormatAPA(CBibText& out) { RunFormatter<CAPAOnlineFormatter>(*this, out); }

int DBibOnlineSource::GetFieldsLength() {
  return DBibPeriodical::GetFieldsLength() + BibOptLength(m_pService) + BibOptLength(m_pUrl) + BibOptLength(m_pAccessYear) +
         BibOptLength(m_pAccessDayMonth);
}

void DBibOnlineSource::ReadFields(CBibCursor& c) {
  DBibPeriodical::ReadFields(c);
  // The order must match WriteFields. Service and URL have the same type, so swapping them in one
  // method alone would exchange their contents without a compile error.
  BibOptRead(c, m_pService);
  BibOptRead(c, m_pUrl);
  BibOptRead(c, m_pAccessYear);
  BibOptRead(c, m_pAccessDayMonth);
}

void DBibOnlineSource::WriteFields(CBibCursor& c) {
  DBibPeriodical::WriteFields(c);
  BibOptWrite(c, m_pService);
  BibOptWrite(c, m_pUrl);
  BibOptWrite(c, m_pAccessYear);
  BibOptWrite(c, m_pAccessDayMonth);
}

void DBibOnlineSource::SetComputerService(const CHeapString* service) {
  BibOptSetText(m_pService, service);
  MarkChanged();
}

void DBibOnlineSource::SetUrlAndPath(const CHeapString* url) {
  BibOptSetText(m_pUrl, url);
  MarkChanged();
}

void DBibOnlineSource::SetAccessYear(const CHeapString* year) {
  BibOptSetText(m_pAccessYear, year);
  MarkChanged();
}

// The value is a composite, not a text, so null is handled here: it removes the field.
void DBibOnlineSource::SetAccessDayMonth(const BibDayMonth* dayMonth) {
  if (!dayMonth) {
    m_pAccessDayMonth.reset();
  } else {
    // The copy is made before reset deletes the old object, so passing the record's own
    // GetAccessDayMonth() pointer works. Pointers taken from that getter earlier dangle
    // afterwards, because the object is replaced and not assigned to.
    m_pAccessDayMonth.reset(new BibDayMonth(*dayMonth));
  }
  MarkChanged();
}
