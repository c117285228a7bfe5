// Articles in periodicals: journal, magazine and newspaper articles and
// online sources, the kinds of source under the periodical level. A
// newspaper adds its city; an online source adds the computer service, the
// URL and path, and the date on which the text was read.
#pragma once

#include "bibliography/records/PublishedWork.h"

// Specialises the periodical record into four kinds, each with its own class id, factory and pair
// of formatting methods. Journals and magazines differ from the base just in these and in the
// constructor arguments they accept, so storage is left to the base. The newspaper and the online
// source own further optional fields and therefore extend the length, read and write methods
// together, base part first. Their setters update a field and then mark the record as changed.
class DBibJournal : public DBibPeriodical {
 public:
  // There is no edition parameter; the base receives null for it, between volume and pages.
  DBibJournal(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CHeapString* year = nullptr,
              const BibDayMonth* dayMonth = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
              const CHeapString* spareText = nullptr, const BibSeries* series = nullptr, const CHeapString* volume = nullptr,
              const BibPageRange* pages = nullptr, const CHeapString* journalName = nullptr, const CHeapString* issue = nullptr)
      : DBibPeriodical(title, authors, year, dayMonth, titleNote, medium, spareText, series, volume, nullptr, pages, journalName, issue) {}
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_JOURNAL; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
};

class DBibMagazine : public DBibPeriodical {
 public:
  // Neither series nor edition is accepted, and both reach the base as null. Name and issue have
  // the same type and sit side by side, so swapping them still compiles.
  DBibMagazine(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CHeapString* year = nullptr,
               const BibDayMonth* dayMonth = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
               const CHeapString* spareText = nullptr, const CHeapString* volume = nullptr, const BibPageRange* pages = nullptr,
               const CHeapString* magazineName = nullptr, const CHeapString* issue = nullptr)
      : DBibPeriodical(title, authors, year, dayMonth, titleNote, medium, spareText, nullptr, volume, nullptr, pages, magazineName,
                       issue) {}
  static CDbPersist* New();
  // Without this override a magazine would report BIB_CLASS_PERIODICAL, the id of its base.
  DWORD GetClassID() override { return BIB_CLASS_MAGAZINE; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
};

// The one kind here whose constructor takes an edition; its MLA details use it.
class DBibNewspaper : public DBibPeriodical {
 public:
  DBibNewspaper(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CHeapString* year = nullptr,
                const BibDayMonth* dayMonth = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
                const CHeapString* spareText = nullptr, const CHeapString* volume = nullptr, const CHeapString* edition = nullptr,
                const BibPageRange* pages = nullptr, const CHeapString* newspaperName = nullptr, const CHeapString* issue = nullptr,
                const CHeapString* city = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_NEWSPAPER; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  // The city stays owned by the record, so the caller must not delete it. The result is null when
  // there is no city.
  CBibCityField* GetCity() const { return m_pCity.get(); }
  void SetCity(const CHeapString* city);

 protected:
  std::unique_ptr<CBibCityField> m_pCity;
};

// The inherited periodical name serves as the name of the source, so just the service, URL and
// access date need members. The access date is separate from the inherited year and day and month,
// which the formatters use as the date of the source itself.
class DBibOnlineSource : public DBibPeriodical {
 public:
  DBibOnlineSource(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CHeapString* year = nullptr,
                   const BibDayMonth* dayMonth = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
                   const CHeapString* spareText = nullptr, const CHeapString* volume = nullptr, const CHeapString* issue = nullptr,
                   const CHeapString* sourceName = nullptr, const CHeapString* service = nullptr, const CHeapString* urlAndPath = nullptr,
                   const CHeapString* accessYear = nullptr, const BibDayMonth* accessDayMonth = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_ONLINE_SOURCE; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  CBibTitleField* GetSourceName() const { return GetPeriodicalName(); }
  // Forwards to the base field, so GetSourceName and GetPeriodicalName return the same object and
  // the name is stored once, among the base's fields.
  void SetSourceName(const CHeapString* name) { SetPeriodicalName(name); }
  CBibText* GetComputerService() const { return m_pService.get(); }
  CBibText* GetUrlAndPath() const { return m_pUrl.get(); }
  // Access year and access day and month are independent, and either may be null alone. The
  // formatters pass both on without testing them.
  CBibYearField* GetAccessYear() const { return m_pAccessYear.get(); }
  BibDayMonth* GetAccessDayMonth() const { return m_pAccessDayMonth.get(); }
  void SetComputerService(const CHeapString* service);
  void SetUrlAndPath(const CHeapString* url);
  void SetAccessYear(const CHeapString* year);
  // Copies the value, so the caller keeps its own object; null clears the field.
  void SetAccessDayMonth(const BibDayMonth* dayMonth);

 protected:
  std::unique_ptr<CBibText> m_pService;
  std::unique_ptr<CBibText> m_pUrl;
  std::unique_ptr<CBibYearField> m_pAccessYear;
  std::unique_ptr<BibDayMonth> m_pAccessDayMonth;
};
