// The middle levels of the source records (see PublishedWork.h).
#include "bibliography/records/PublishedWork.h"

#include <cstring>
#include "bibliography/records/Formatters.h"

// Builds, stores and edits the optional fields that the three middle levels own. Each level
// handles its parent's fields first and then its own, so the stored form grows from the base
// outward. Texts are set through BibOptSetText and composite values through SetComposite, which
// drops the field on null, assigns into an existing object so that pointers already handed out
// stay valid, and makes a new copy when there was none. These setters then call MarkChanged, while
// the medium index works through SetMedium.
template <class F>
static void SetComposite(std::unique_ptr<F>& field, const F* value) {
  if (!value) {
    field.reset();
  } else if (field) {
    field->Assign(*value);
  } else {
    field.reset(new F(*value));
  }
}

// Author role and the dates go straight to the base; this level keeps just the last four
// arguments.
DBibPublishedWork::DBibPublishedWork(const CHeapString* title, const BibNameList* authors, const CBibRole* authorRole,
                                     const CHeapString* year, const BibDayMonth* dayMonth, const CHeapString* titleNote,
                                     const CHeapString* medium, const CHeapString* spareText, const BibSeries* series,
                                     const CHeapString* volume, const CHeapString* edition, const BibPageRange* pages)
    : DBibWorkCited(title, authors, authorRole, year, dayMonth, titleNote, medium, spareText),
      m_pSeries(BibCopyField<BibSeries>(series)),
      m_pVolume(BibCopyField<CBibVolumeField>(volume)),
      m_pEdition(BibCopyField<CBibEditionField>(edition)),
      m_pPageRange(BibCopyField<BibPageRange>(pages)) {}

CDbPersist* DBibPublishedWork::New() { return new DBibPublishedWork; }

// Each term needs a matching BibOptRead and BibOptWrite below. Leaving one out would make the
// length differ from what is written.
int DBibPublishedWork::GetFieldsLength() {
  return DBibWorkCited::GetFieldsLength() + BibOptLength(m_pSeries) + BibOptLength(m_pVolume) + BibOptLength(m_pEdition) +
         BibOptLength(m_pPageRange);
}

void DBibPublishedWork::ReadFields(CBibCursor& c) {
  DBibWorkCited::ReadFields(c);
  // The order series, volume, edition, page range belongs to the stored form. Changing it here
  // alone would read one field's data into another.
  BibOptRead(c, m_pSeries);
  BibOptRead(c, m_pVolume);
  BibOptRead(c, m_pEdition);
  BibOptRead(c, m_pPageRange);
}

void DBibPublishedWork::WriteFields(CBibCursor& c) {
  DBibWorkCited::WriteFields(c);
  BibOptWrite(c, m_pSeries);
  BibOptWrite(c, m_pVolume);
  BibOptWrite(c, m_pEdition);
  BibOptWrite(c, m_pPageRange);
}

// An existing series is overwritten in place, so a pointer from GetSeries outlives this call
// unless the argument is null.
void DBibPublishedWork::SetSeries(const BibSeries* series) {
  SetComposite(m_pSeries, series);
  MarkChanged();
}

void DBibPublishedWork::SetVolume(const CHeapString* volume) {
  BibOptSetText(m_pVolume, volume);
  MarkChanged();
}

void DBibPublishedWork::SetEdition(const CHeapString* edition) {
  BibOptSetText(m_pEdition, edition);
  MarkChanged();
}

void DBibPublishedWork::SetPageRange(const BibPageRange* pages) {
  SetComposite(m_pPageRange, pages);
  MarkChanged();
}

int DBibPublishedWork::GetMediumIndex() const {
  if (!m_pMedium) return 0;
  // Starts at 1 because 0 stands for print, which has no text. A text that matches no listed name
  // ends as 0 too: "CD-ROM" gives 1, but "Videodisc" gives 0. A result of 0 therefore does not
  // prove that the medium is absent.
  for (int i = 1; i < BIB_MEDIUM_COUNT; ++i) {
    if (*m_pMedium == g_bibMediumNames[i]) return i;
  }
  return 0;
}

void DBibPublishedWork::SetMediumIndex(int index) {
  // An index outside the table counts as print: -1 and BIB_MEDIUM_COUNT both become 0. This also
  // keeps the table access at the end within bounds.
  if (index < 0 || index >= BIB_MEDIUM_COUNT) index = 0;
  // This case has to come before the comparison below. An unlisted medium text also has index 0,
  // so the comparison would take it for print already and leave the text in place.
  if (m_pMedium && index == 0) {
    SetMedium(nullptr);
    return;
  }
  // Nothing is set when the choice is already in effect. The second half also ends the call for
  // index 0 without a medium, so 0 does not reach the table lookup.
  if ((m_pMedium && GetMediumIndex() == index) || (!m_pMedium && index == 0)) return;
  // Here index lies between 1 and BIB_MEDIUM_COUNT - 1. The name is looked up in this class, so
  // the text version is called even for films and recordings, whose SetMedium(int) is not in scope
  // here.
  SetMedium(&g_bibMediumNames[index]);
}

// The base gets null for the day and month, so a source built at this level is dated by its year
// alone.
DBibNonPeriodical::DBibNonPeriodical(const CHeapString* title, const BibNameList* authors, const CBibRole* authorRole,
                                     const CHeapString* year, const CHeapString* titleNote, const CHeapString* medium,
                                     const CHeapString* spareText, const BibSeries* series, const CHeapString* volume,
                                     const CHeapString* edition, const BibPageRange* pages, const CHeapString* extraYear,
                                     const BibContributorList* contributors, const CHeapString* volumeCount,
                                     const BibPublisherPlace* publisherPlace)
    : DBibPublishedWork(title, authors, authorRole, year, nullptr, titleNote, medium, spareText, series, volume, edition, pages),
      m_pExtraYear(BibCopyField<CBibYearField>(extraYear)),
      m_pContributors(BibCopyField<BibContributorList>(contributors)),
      m_pVolumeCount(BibCopyField<CBibNumberField>(volumeCount)),
      m_pPublisherPlace(BibCopyField<BibPublisherPlace>(publisherPlace)) {}

CDbPersist* DBibNonPeriodical::New() { return new DBibNonPeriodical; }

int DBibNonPeriodical::GetFieldsLength() {
  return DBibPublishedWork::GetFieldsLength() + BibOptLength(m_pExtraYear) + BibOptLength(m_pContributors) +
         BibOptLength(m_pVolumeCount) + BibOptLength(m_pPublisherPlace);
}

void DBibNonPeriodical::ReadFields(CBibCursor& c) {
  DBibPublishedWork::ReadFields(c);
  BibOptRead(c, m_pExtraYear);
  BibOptRead(c, m_pContributors);
  BibOptRead(c, m_pVolumeCount);
  BibOptRead(c, m_pPublisherPlace);
}

void DBibNonPeriodical::WriteFields(CBibCursor& c) {
  DBibPublishedWork::WriteFields(c);
  BibOptWrite(c, m_pExtraYear);
  BibOptWrite(c, m_pContributors);
  BibOptWrite(c, m_pVolumeCount);
  BibOptWrite(c, m_pPublisherPlace);
}

// The same three cases as in SetComposite, but an existing list is overwritten with operator=
// where that helper would call Assign.
void DBibNonPeriodical::SetContributors(const BibContributorList* contributors) {
  if (!contributors) {
    m_pContributors.reset();
  } else if (m_pContributors) {
    *m_pContributors = *contributors;
  } else {
    m_pContributors.reset(new BibContributorList(*contributors));
  }
  MarkChanged();
}

void DBibNonPeriodical::SetVolumeCount(const CHeapString* count) {
  BibOptSetText(m_pVolumeCount, count);
  MarkChanged();
}

void DBibNonPeriodical::SetPublisherPlace(const BibPublisherPlace* place) {
  SetComposite(m_pPublisherPlace, place);
  MarkChanged();
}

// Serves the derived kinds that do not override it. The formatter is a local object that works on
// this record for the length of the call.
void DBibNonPeriodical::FormatMLA(CBibText& out) {
  CMLANonPeriodicalPart formatter(*this);
  formatter.Format(out);
}

void DBibNonPeriodical::FormatAPA(CBibText& out) {
  CAPANonPeriodicalPart formatter(*this);
  formatter.Format(out);
}

// There is no author role parameter; the base gets null in that place.
DBibPeriodical::DBibPeriodical(const CHeapString* title, const BibNameList* authors, const CHeapString* year,
                               const BibDayMonth* dayMonth, const CHeapString* titleNote, const CHeapString* medium,
                               const CHeapString* spareText, const BibSeries* series, const CHeapString* volume,
                               const CHeapString* edition, const BibPageRange* pages, const CHeapString* periodicalName,
                               const CHeapString* issue)
    : DBibPublishedWork(title, authors, nullptr, year, dayMonth, titleNote, medium, spareText, series, volume, edition, pages),
      m_pPeriodicalName(BibCopyField<CBibTitleField>(periodicalName)),
      m_pIssue(BibCopyField<CBibIssueField>(issue)) {}

CDbPersist* DBibPeriodical::New() { return new DBibPeriodical; }

int DBibPeriodical::GetFieldsLength() {
  return DBibPublishedWork::GetFieldsLength() + BibOptLength(m_pPeriodicalName) + BibOptLength(m_pIssue);
}

void DBibPeriodical::ReadFields(CBibCursor& c) {
  DBibPublishedWork::ReadFields(c);
  // Name and issue follow the page range. The extra fields of newspapers and online sources come
  // after these two, since those classes call this method first.
  BibOptRead(c, m_pPeriodicalName);
  BibOptRead(c, m_pIssue);
}

void DBibPeriodical::WriteFields(CBibCursor& c) {
  DBibPublishedWork::WriteFields(c);
  BibOptWrite(c, m_pPeriodicalName);
  BibOptWrite(c, m_pIssue);
}

// Also does the work of DBibOnlineSource::SetSourceName, including marking that record as changed.
void DBibPeriodical::SetPeriodicalName(const CHeapString* name) {
  BibOptSetText(m_pPeriodicalName, name);
  MarkChanged();
}

void DBibPeriodical::SetIssue(const CHeapString* issue) {
  BibOptSetText(m_pIssue, issue);
  MarkChanged();
}
