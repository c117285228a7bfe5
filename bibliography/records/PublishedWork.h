// The three middle levels of the source records: DBibPublishedWork (series,
// volume, edition, page range and the medium choice), DBibNonPeriodical
// (extra year, contributors with roles, number of volumes, publisher and
// place) and DBibPeriodical (the periodical's name and the issue). None is
// made as a record of its own; the kinds of source derive from them.
#pragma once

#include "bibliography/records/WorkCited.h"

// Layers optional publication data over the basic source record: first the fields common to
// published works, then a split into a non-periodical and a periodical side. Each field is an
// owned pointer, and null means that the source lacks it. Getters lend the pointer, while setters
// update the value and note the change, so an edit through a lent pointer bypasses the setter's
// MarkChanged. Length, read and write must cover the same fields in the same order at each level,
// after the parent's.
class DBibPublishedWork : public DBibWorkCited {
 public:
  // Accepts both an author role and a day and month. Each derived level gives up one of them:
  // non-periodicals pass null for the day and month, periodicals for the role.
  DBibPublishedWork(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CBibRole* authorRole = nullptr,
                    const CHeapString* year = nullptr, const BibDayMonth* dayMonth = nullptr, const CHeapString* titleNote = nullptr,
                    const CHeapString* medium = nullptr, const CHeapString* spareText = nullptr, const BibSeries* series = nullptr,
                    const CHeapString* volume = nullptr, const CHeapString* edition = nullptr, const BibPageRange* pages = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_PUBLISHED_WORK; }
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  // Null when the work belongs to no series. SetSeries(nullptr) deletes the object behind the
  // pointer.
  BibSeries* GetSeries() const { return m_pSeries.get(); }
  CBibVolumeField* GetVolume() const { return m_pVolume.get(); }
  CBibEditionField* GetEdition() const { return m_pEdition.get(); }
  BibPageRange* GetPageRange() const { return m_pPageRange.get(); }
  void SetSeries(const BibSeries* series);
  void SetVolume(const CHeapString* volume);
  void SetEdition(const CHeapString* edition);
  void SetPageRange(const BibPageRange* pages);

  // 0 print (no medium), 1 "CD-ROM", 2 "Diskette".
  int GetMediumIndex() const;
  // Choosing 0 clears the medium text altogether, even one that is not among the listed names.
  void SetMediumIndex(int index);

 protected:
  // The stored order is set by WriteFields and not by these declarations, so a new member also has
  // to be added to the length, read and write methods.
  std::unique_ptr<BibSeries> m_pSeries;
  std::unique_ptr<CBibVolumeField> m_pVolume;
  std::unique_ptr<CBibEditionField> m_pEdition;
  std::unique_ptr<BibPageRange> m_pPageRange;
};

class DBibNonPeriodical : public DBibPublishedWork {
 public:
  DBibNonPeriodical(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CBibRole* authorRole = nullptr,
                    const CHeapString* year = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
                    const CHeapString* spareText = nullptr, const BibSeries* series = nullptr, const CHeapString* volume = nullptr,
                    const CHeapString* edition = nullptr, const BibPageRange* pages = nullptr, const CHeapString* extraYear = nullptr,
                    const BibContributorList* contributors = nullptr, const CHeapString* volumeCount = nullptr,
                    const BibPublisherPlace* publisherPlace = nullptr);
  static CDbPersist* New();
  // A derived kind that did not override this would be identified as its base, so each one needs
  // its own id.
  DWORD GetClassID() override { return BIB_CLASS_NON_PERIODICAL; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  // This level declares no setter for the extra year; the value comes from the constructor or from
  // ReadFields.
  CBibYearField* GetExtraYear() const { return m_pExtraYear.get(); }
  BibContributorList* GetContributors() const { return m_pContributors.get(); }
  CBibNumberField* GetVolumeCount() const { return m_pVolumeCount.get(); }
  BibPublisherPlace* GetPublisherPlace() const { return m_pPublisherPlace.get(); }
  // Copies the list, so the caller keeps its own. A list already present is overwritten in place,
  // and pointers from GetContributors then remain valid; null deletes it.
  void SetContributors(const BibContributorList* contributors);
  // The count is given as text, such as "3", and not as an int.
  void SetVolumeCount(const CHeapString* count);
  void SetPublisherPlace(const BibPublisherPlace* place);

 protected:
  std::unique_ptr<CBibYearField> m_pExtraYear;
  std::unique_ptr<BibContributorList> m_pContributors;
  std::unique_ptr<CBibNumberField> m_pVolumeCount;
  std::unique_ptr<BibPublisherPlace> m_pPublisherPlace;
};

// Declares no FormatMLA or FormatAPA, unlike the non-periodical level, so each of the four kinds
// in Periodicals.h supplies both.
class DBibPeriodical : public DBibPublishedWork {
 public:
  // The periodical's name comes before the issue, and the issue is last, well away from the
  // volume. Derived constructors with another order have to rearrange their arguments.
  DBibPeriodical(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CHeapString* year = nullptr,
                 const BibDayMonth* dayMonth = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
                 const CHeapString* spareText = nullptr, const BibSeries* series = nullptr, const CHeapString* volume = nullptr,
                 const CHeapString* edition = nullptr, const BibPageRange* pages = nullptr, const CHeapString* periodicalName = nullptr,
                 const CHeapString* issue = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_PERIODICAL; }
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  // For an online source this is the name of the source, returned by GetSourceName as well.
  CBibTitleField* GetPeriodicalName() const { return m_pPeriodicalName.get(); }
  CBibIssueField* GetIssue() const { return m_pIssue.get(); }
  void SetPeriodicalName(const CHeapString* name);
  void SetIssue(const CHeapString* issue);

 protected:
  std::unique_ptr<CBibTitleField> m_pPeriodicalName;
  std::unique_ptr<CBibIssueField> m_pIssue;
};
