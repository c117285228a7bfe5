// Books, parts of books, reference (encyclopedia) articles and software:
// the kinds of source under the non-periodical level. A part of a book adds
// the title of the whole book (for a reference article, the encyclopedia's
// name). Software records are registered and formatted but never created by
// the bibliography.
#pragma once

#include "bibliography/records/PublishedWork.h"

// Declares four record classes that differ in their class ID, their creator New and the wording of
// their citations. A kind overrides only the format call it words differently, so a book takes its
// MLA form and a reference article its APA form from the parent class. The part of a book alone
// adds a stored field, and therefore extends the length, read and write methods, which must stay
// in step. Constructor arguments declared here default to null, which lets New build a blank
// record.
class DBibBook : public DBibNonPeriodical {
 public:
  DBibBook(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CBibRole* authorRole = nullptr,
           const CHeapString* year = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
           const CHeapString* spareText = nullptr, const BibSeries* series = nullptr, const CHeapString* volume = nullptr,
           const CHeapString* edition = nullptr, const CHeapString* extraYear = nullptr, const BibContributorList* contributors = nullptr,
           const CHeapString* volumeCount = nullptr, const BibPublisherPlace* publisherPlace = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_BOOK; }
  void FormatAPA(CBibText& out) override;
};

// The inherited title is that of the part itself, such as a chapter; the title of the containing
// book is kept apart in m_pBookTitle.
class DBibPartOfBook : public DBibNonPeriodical {
 public:
  DBibPartOfBook(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CBibRole* authorRole = nullptr,
                 const CHeapString* year = nullptr, const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr,
                 const CHeapString* spareText = nullptr, const BibSeries* series = nullptr, const CHeapString* volume = nullptr,
                 const CHeapString* edition = nullptr, const BibPageRange* pages = nullptr, const CHeapString* extraYear = nullptr,
                 const BibContributorList* contributors = nullptr, const CHeapString* volumeCount = nullptr,
                 const BibPublisherPlace* publisherPlace = nullptr, const CHeapString* bookTitle = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_PART_OF_BOOK; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
  int GetFieldsLength() override;
  void ReadFields(CBibCursor& cursor) override;
  void WriteFields(CBibCursor& cursor) override;

  // The record keeps ownership of the returned field, and the result is null when no book title is
  // held. Do not keep the pointer across SetBookTitle or ReadFields.
  CBibTitleField* GetBookTitle() const { return m_pBookTitle.get(); }
  void SetBookTitle(const CHeapString* title);

 protected:
  // Owned by this record alone. The unique_ptr also means that the class gets no implicit copy
  // constructor or copy assignment.
  std::unique_ptr<CBibTitleField> m_pBookTitle;
};

class DBibReferenceArticle : public DBibPartOfBook {
 public:
  // The arguments do not line up with those of DBibPartOfBook: the year is third here but fourth
  // there, after the author role.
  DBibReferenceArticle(const CHeapString* title = nullptr, const BibNameList* authors = nullptr, const CHeapString* year = nullptr,
                       const CHeapString* titleNote = nullptr, const CHeapString* medium = nullptr, const CHeapString* spareText = nullptr,
                       const CHeapString* volume = nullptr, const CHeapString* edition = nullptr, const BibPageRange* pages = nullptr,
                       const BibContributorList* contributors = nullptr, const CHeapString* volumeCount = nullptr,
                       const BibPublisherPlace* publisherPlace = nullptr, const CHeapString* bookTitle = nullptr);
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_REFERENCE_ARTICLE; }
  void FormatMLA(CBibText& out) override;
};

class DBibSoftware : public DBibNonPeriodical {
 public:
  using DBibNonPeriodical::DBibNonPeriodical;
  static CDbPersist* New();
  DWORD GetClassID() override { return BIB_CLASS_SOFTWARE; }
  void FormatMLA(CBibText& out) override;
  void FormatAPA(CBibText& out) override;
};
