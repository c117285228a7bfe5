// Books, parts of books, reference articles and software, with the
// formatter parts that word them (see Books.h).
#include "bibliography/records/Books.h"

#include "bibliography/records/Formatters.h"

namespace {
// Changes only the title: the inherited Format reaches Title() through a virtual call, so one
// override is enough. The fields passed are those of the parent's Title; only the last flag
// differs, true here and false there.
class CAPABookFormatter : public CAPANonPeriodicalPart {
 public:
  using CAPANonPeriodicalPart::CAPANonPeriodicalPart;
  CCitationElement Title() override {
    return APABookTitleElement(m_record.GetTitle(), Work().GetEdition(), NonPeriodical().GetContributors(), m_record.GetMedium(),
                               false, true);
  }
};

// The cast is not checked at run time. It holds because the formatters using it are built on a
// DBibPartOfBook or a class derived from it; another record kind would give undefined behaviour.
DBibPartOfBook& PartOf(DBibWorkCited& r) { return static_cast<DBibPartOfBook&>(r); }
}  // namespace

class CMLAPartOfBookPart : public CMLANonPeriodicalPart {
 public:
  using CMLANonPeriodicalPart::CMLANonPeriodicalPart;
  virtual CCitationElement PartTranslators() { return BibElement(MLAPartTranslatorsText(NonPeriodical().GetContributors())); }
  virtual CCitationElement BookTitle() { return MLATitleElement(PartOf(m_record).GetBookTitle(), false, true); }
  // The part's translators and the book's title must stand between the part's title and the book
  // details, so this joins its own opening pieces before it calls AppendBookDetails. A piece
  // without text adds no separator or punctuation.
  void Format(CBibText& out) override {
    CCitationElement j = JoinAll({Authors(), Title(), PartTranslators(), BookTitle()});
    AppendBookDetails(j);
    BibRenderInto(out, j);
  }
  CCitationElement Title() override { return MLAPartTitleElement(m_record.GetTitle()); }
  CCitationElement Contributors() override { return BibElement(MLAContributorsText(NonPeriodical().GetContributors(), true)); }
};

class CAPAPartOfBookPart : public CAPANonPeriodicalPart {
 public:
  using CAPANonPeriodicalPart::CAPANonPeriodicalPart;
  // Gathers what is known of the containing book into one element, volume included, so Format
  // joins no separate Volume() piece as the parent's does.
  virtual CCitationElement InBook() {
    DBibPartOfBook& r = PartOf(m_record);
    return BibElement(APAInBookText(r.GetContributors(), r.GetBookTitle(), r.GetVolume(), r.GetSeries(), r.GetEdition(),
                                    r.GetPageRange(), r.GetMedium()));
  }
  void Format(CBibText& out) override {
    bool authors = HasAuthors();
    // With authors the order is authors, date, title. Without them the title moves to the front,
    // and an empty element, which the join drops, fills its old place.
    BibRenderInto(out, JoinAll({authors ? Authors() : Title(), Date(), authors ? Title() : CCitationElement(), InBook(), Publisher()}));
  }
  CCitationElement Title() override {
    // Edition and medium are null here because InBook() hands them over for the whole book.
    return APABookTitleElement(m_record.GetTitle(), nullptr, NonPeriodical().GetContributors(), nullptr, true, false);
  }
};

namespace {
class CMLAReferenceArticleFormatter : public CMLAPartOfBookPart {
 public:
  using CMLAPartOfBookPart::CMLAPartOfBookPart;
  // AppendBookDetails calls this where a book would name its publisher. Publisher and place are
  // not passed on.
  CCitationElement Publication() override {
    return MLAReferencePublication(m_record.GetYear(), Work().GetEdition(), m_record.GetMedium());
  }
};

class CMLASoftwareFormatter : public CMLANonPeriodicalPart {
 public:
  using CMLANonPeriodicalPart::CMLANonPeriodicalPart;
  // Title and note become one element, because the inherited Format has no step for a title note.
  CCitationElement Title() override {
    return JoinCitationElements(MLATitleElement(m_record.GetTitle(), false, true), MLAFieldElement(m_record.GetTitleNote()));
  }
};

// The software title is used as typed, without sentence case.
class CAPASoftwareFormatter : public CAPANonPeriodicalPart {
 public:
  using CAPANonPeriodicalPart::CAPANonPeriodicalPart;
  CCitationElement Title() override {
    std::string t;
    // The text is escaped before the underline marks go round it, so braces in the title stay
    // plain characters.
    if (m_record.GetTitle()) t = BIB_UL_OPEN + BibEsc(*m_record.GetTitle()) + BIB_UL_CLOSE;
    // Title "Foo" with note "Program" gives an underlined Foo and then " [Program]". Without a
    // title the space is left out and the text starts with the bracket.
    if (m_record.GetTitleNote()) t += (t.empty() ? "[" : " [") + BibEsc(*m_record.GetTitleNote()) + "]";
    return BibElement(t);
  }
};
}  // namespace

// The null handed to the base takes the place of the page range, for which this constructor has no
// argument.
DBibBook::DBibBook(const CHeapString* title, const BibNameList* authors, const CBibRole* authorRole, const CHeapString* year,
                   const CHeapString* titleNote, const CHeapString* medium, const CHeapString* spareText, const BibSeries* series,
                   const CHeapString* volume, const CHeapString* edition, const CHeapString* extraYear,
                   const BibContributorList* contributors, const CHeapString* volumeCount, const BibPublisherPlace* publisherPlace)
    : DBibNonPeriodical(title, authors, authorRole, year, titleNote, medium, spareText, series, volume, edition, nullptr, extraYear,
                        contributors, volumeCount, publisherPlace) {}

// The record is made with plain new and returned as a raw pointer, so the caller has to take over
// ownership.
CDbPersist* DBibBook::New() { return new DBibBook; }

void DBibBook::FormatAPA(CBibText& out) {
  CAPABookFormatter formatter(*this);
  formatter.Format(out);
}

DBibPartOfBook::DBibPartOfBook(const CHeapString* title, const BibNameList* authors, const CBibRole* authorRole, const CHeapString* year,
                               const CHeapString* titleNote, const CHeapString* medium, const CHeapString* spareText,
                               const BibSeries* series, const CHeapString* volume, const CHeapString* edition, const BibPageRange* pages,
                               const CHeapString* extraYear, const BibContributorList* contributors, const CHeapString* volumeCount,
                               const BibPublisherPlace* publisherPlace, const CHeapString* bookTitle)
    : DBibNonPeriodical(title, authors, authorRole, year, titleNote, medium, spareText, series, volume, edition, pages, extraYear,
                        contributors, volumeCount, publisherPlace),
      m_pBookTitle(BibCopyField<CBibTitleField>(bookTitle)) {}

CDbPersist* DBibPartOfBook::New() { return new DBibPartOfBook; }

int DBibPartOfBook::GetFieldsLength() { return DBibNonPeriodical::GetFieldsLength() + BibOptLength(m_pBookTitle); }

void DBibPartOfBook::ReadFields(CBibCursor& c) {
  // The base fields come first, in the same order as in WriteFields; another order would read the
  // book title from the bytes of a different field. A new field has to go into GetFieldsLength,
  // ReadFields and WriteFields together.
  DBibNonPeriodical::ReadFields(c);
  BibOptRead(c, m_pBookTitle);
}

void DBibPartOfBook::WriteFields(CBibCursor& c) {
  DBibNonPeriodical::WriteFields(c);
  BibOptWrite(c, m_pBookTitle);
}

void DBibPartOfBook::SetBookTitle(const CHeapString* title) {
  BibOptSetText(m_pBookTitle, title);
  // Runs on each call, even when the new title equals the old one.
  MarkChanged();
}

void DBibPartOfBook::FormatMLA(CBibText& out) {
  CMLAPartOfBookPart formatter(*this);
  formatter.Format(out);
}

void DBibPartOfBook::FormatAPA(CBibText& out) {
  CAPAPartOfBookPart formatter(*this);
  formatter.Format(out);
}

// Author role, series and extra year reach the base as null, since this constructor takes no
// arguments for them.
DBibReferenceArticle::DBibReferenceArticle(const CHeapString* title, const BibNameList* authors, const CHeapString* year,
                                           const CHeapString* titleNote, const CHeapString* medium, const CHeapString* spareText,
                                           const CHeapString* volume, const CHeapString* edition, const BibPageRange* pages,
                                           const BibContributorList* contributors, const CHeapString* volumeCount,
                                           const BibPublisherPlace* publisherPlace, const CHeapString* bookTitle)
    : DBibPartOfBook(title, authors, nullptr, year, titleNote, medium, spareText, nullptr, volume, edition, pages, nullptr,
                     contributors, volumeCount, publisherPlace, bookTitle) {}

CDbPersist* DBibReferenceArticle::New() { return new DBibReferenceArticle; }

void DBibReferenceArticle::FormatMLA(CBibText& out) {
  CMLAReferenceArticleFormatter formatter(*this);
  formatter.Format(out);
}

CDbPersist* DBibSoftware::New() { return new DBibSoftware; }

void DBibSoftware::FormatMLA(CBibText& out) {
  CMLASoftwareFormatter formatter(*this);
  formatter.Format(out);
}

void DBibSoftware::FormatAPA(CBibText& out) {
  CAPASoftwareFormatter formatter(*this);
  formatter.Format(out);
}
