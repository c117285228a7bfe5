// Citation formatters. For each citation style, every level of the record
// hierarchy has a formatter part whose virtual operations are the pieces of
// the citation and the Format that joins them. A kind's formatter derives
// from its parent level's formatter and overrides the pieces it words
// otherwise, so the parts of one formatter form a single chain here: the
// work-cited part at the root, then the published-work, non-periodical or
// periodical part, then the kind's own part. Every part of one formatter
// refers to the same record. Formatters live on the stack for one call.
#pragma once

#include "bibliography/records/APABuilders.h"
#include "bibliography/records/MLABuilders.h"
#include "bibliography/records/PublishedWork.h"

class CCitationFormatterPart {
 public:
  explicit CCitationFormatterPart(DBibWorkCited& record) : m_record(record) {}
  virtual ~CCitationFormatterPart() = default;

 protected:
  DBibWorkCited& m_record;
};

// MLA.
class CMLAWorkCitedPart : public CCitationFormatterPart {
 public:
  using CCitationFormatterPart::CCitationFormatterPart;
  virtual void Format(CBibText& out);
  virtual CCitationElement Authors();
  virtual CCitationElement Title();
  virtual CCitationElement TitleNote();
  virtual CCitationElement Date();
  virtual CCitationElement Medium();
};

class CMLAPublishedWorkPart : public CMLAWorkCitedPart {
 public:
  using CMLAWorkCitedPart::CMLAWorkCitedPart;

 protected:
  DBibPublishedWork& Work() { return static_cast<DBibPublishedWork&>(m_record); }
};

class CMLANonPeriodicalPart : public CMLAPublishedWorkPart {
 public:
  using CMLAPublishedWorkPart::CMLAPublishedWorkPart;
  void Format(CBibText& out) override;
  virtual CCitationElement ExtraYear();
  virtual CCitationElement Contributors();
  virtual CCitationElement Edition();
  virtual CCitationElement Volume();
  virtual CCitationElement Series();
  virtual CCitationElement Publication();
  virtual CCitationElement VolumeCount();
  virtual CCitationElement Pages();

 protected:
  DBibNonPeriodical& NonPeriodical() { return static_cast<DBibNonPeriodical&>(m_record); }
  // The pieces from the extra year on, in the order the volume decides.
  void AppendBookDetails(CCitationElement& joined);
};

class CMLAPeriodicalPart : public CMLAPublishedWorkPart {
 public:
  using CMLAPublishedWorkPart::CMLAPublishedWorkPart;
  void Format(CBibText& out) override;
  CCitationElement Title() override;
  virtual CCitationElement PeriodicalDetails() { return CCitationElement(); }

 protected:
  DBibPeriodical& Periodical() { return static_cast<DBibPeriodical&>(m_record); }
};

// APA.
class CAPAWorkCitedPart : public CCitationFormatterPart {
 public:
  using CCitationFormatterPart::CCitationFormatterPart;
  virtual void Format(CBibText& out);
  virtual CCitationElement Authors();
  virtual CCitationElement Date();
  virtual CCitationElement Title();

 protected:
  bool HasAuthors() const { return m_record.GetAuthors() != nullptr; }
};

class CAPAPublishedWorkPart : public CAPAWorkCitedPart {
 public:
  using CAPAWorkCitedPart::CAPAWorkCitedPart;

 protected:
  DBibPublishedWork& Work() { return static_cast<DBibPublishedWork&>(m_record); }
};

class CAPANonPeriodicalPart : public CAPAPublishedWorkPart {
 public:
  using CAPAPublishedWorkPart::CAPAPublishedWorkPart;
  void Format(CBibText& out) override;
  CCitationElement Title() override;
  virtual CCitationElement AfterTitle() { return CCitationElement(); }
  virtual CCitationElement Volume();
  virtual CCitationElement Publisher();

 protected:
  DBibNonPeriodical& NonPeriodical() { return static_cast<DBibNonPeriodical&>(m_record); }
};

class CAPAPeriodicalPart : public CAPAPublishedWorkPart {
 public:
  using CAPAPublishedWorkPart::CAPAPublishedWorkPart;
  void Format(CBibText& out) override;
  virtual CCitationElement PeriodicalDetails() { return CCitationElement(); }

 protected:
  DBibPeriodical& Periodical() { return static_cast<DBibPeriodical&>(m_record); }
};

// Renders the last element of a join into the output.
inline void BibRenderInto(CBibText& out, const CCitationElement& element) { out = element.Render(); }

// Formats the record with a formatter of the given kind, made for the call.
template <class Formatter>
void RunFormatter(DBibWorkCited& record, CBibText& out) {
  Formatter formatter(record);
  formatter.Format(out);
}
