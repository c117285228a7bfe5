// The change test of the entry fields against the current record: the
// rules for texts, names, dates, pages and the selected box, with whether
// a sort-key field changed.
#include <functional>

#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"
#include "bibliography/windows/tests/BibDocTestSupport.h"

namespace {
class FormChange : public BibDocTest {};

// Builds a fresh list on each call, so a case can add names to its own without affecting the
// others. Index 0 is Ames, 1 is Bell and 2 is Cole.
BibNameList Three() {
  BibNameList l;
  for (const char* n : {"Ames", "Bell", "Cole"}) l.Add(BibNamePair(n, "X"));
  return l;
}
}  // namespace

// Each case prepares the record, loads it, types into the form and then asks IsFormChanged.
// Nothing is committed, so the answer comes purely from comparing the form with the record.
TEST_F(FormChange, EachRuleAnswersWithOrWithoutTheSortKeyFlag) {
  struct Case {
    const char* name;
    int kind;
    // A null function here or in type leaves that step out: the record stays as NewDoc made it, or
    // the form stays as loaded.
    std::function<void(DBibWorkCited*)> record;  // before the load
    std::function<void(CBibDoc*)> type;          // after the load
    bool changed;
    // Whether the change must also raise the sort-key flag. It is separate from changed: a new
    // day, page setting or producer is a change that leaves the flag at 0.
    bool sortKey;
  };
  // The rules differ by kind. Clearing a journal's third author raises the sort-key flag, clearing
  // a letter's second does not. A letter's month 13 without a day counts as a change against no
  // date, although a magazine stores no date for the same typing.
  const Case cases[] = {
      {"nothing typed", BIB_CLASS_MAGAZINE, nullptr, nullptr, false, false},
      {"clearing the last of three authors", BIB_CLASS_JOURNAL,
       [](DBibWorkCited* r) { BibNameList l = Three(); r->SetAuthors(&l); },
       [](CBibDoc* d) { d->m_journal.m_strAuthorLast[2] = d->m_journal.m_strAuthorFirst[2] = ""; }, true, true},
      {"day 0 and no month against no date", BIB_CLASS_MAGAZINE, nullptr, [](CBibDoc* d) { d->m_magazine.m_strDay = "0"; },
       false, false},
      {"day 5 against no date", BIB_CLASS_MAGAZINE, nullptr, [](CBibDoc* d) { d->m_magazine.m_strDay = "5"; }, true, false},
      {"only the selected box", BIB_CLASS_JOURNAL, nullptr, [](CBibDoc* d) { d->m_bSelected = !d->m_bSelected; }, true,
       false},
      {"the selected box of a book with a new title", BIB_CLASS_BOOK, nullptr,
       [](CBibDoc* d) {
         // The box alone is a change without the flag, so the flag expected here has to come from
         // the title. A comparison that stopped at the box would answer "changed" correctly and
         // still miss it.
         d->m_bSelected = !d->m_bSelected;
         d->m_book.m_strTitle = "New";
       },
       true, true},
      {"an editor for a book with authors", BIB_CLASS_BOOK,
       [](DBibWorkCited* r) {
         // The list already holds authors, so the editor belongs with the contributors. The author
         // list stays as it was and the flag stays 0.
         BibNameList l = Three();
         CBibAuthorRoleField role(BIB_ROLE_AUTHOR);
         r->SetAuthors(&l);
         r->SetAuthorRole(&role);
       },
       [](CBibDoc* d) { d->m_book.m_strEditorLast[0] = "Edna"; }, true, false},
      {"an author for a book whose list holds its editors", BIB_CLASS_BOOK,
       [](DBibWorkCited* r) {
         // Here the stored names are editors, standing in the author list because the book has no
         // authors. Typing an author takes that list over and pushes the editors to the
         // contributors, so the flag is raised.
         BibNameList l = Three();
         CBibAuthorRoleField role(BIB_ROLE_EDITOR);
         r->SetAuthors(&l);
         r->SetAuthorRole(&role);
       },
       [](CBibDoc* d) { d->m_book.m_strAuthorLast[0] = "Ann"; }, true, true},
      {"the case of one letter of a title", BIB_CLASS_LETTER, [](DBibWorkCited* r) { CHeapString t("Memo"); r->SetTitle(&t); },
       [](CBibDoc* d) { d->m_letter.m_strSubject = "memo"; }, true, true},
      {"a letter's month 13 with no day against no date", BIB_CLASS_LETTER, nullptr,
       [](CBibDoc* d) { d->m_letter.m_strMonth = "13"; }, true, false},
      {"a newspaper section typed alone", BIB_CLASS_NEWSPAPER, nullptr, [](CBibDoc* d) { d->m_newspaper.m_strSection = "C"; },
       true, false},
      {"a letter with five names viewed", BIB_CLASS_LETTER,
       [](DBibWorkCited* r) {
         // With Dunn and Eady the list has five names, more than the letter form shows. The
         // comparison must not take the names without a row for names the user removed.
         BibNameList l = Three();
         l.Add(BibNamePair("Dunn", "D"));
         l.Add(BibNamePair("Eady", "E"));
         r->SetAuthors(&l);
       },
       nullptr, false, false},
      {"a letter's second author cleared", BIB_CLASS_LETTER,
       [](DBibWorkCited* r) { BibNameList l = Three(); r->SetAuthors(&l); },
       [](CBibDoc* d) { d->m_letter.m_strAuthorLast[1] = ""; }, true, false},
      {"a film producer renamed", BIB_CLASS_FILM,
       [](DBibWorkCited* r) {
         // The producer is kept in the contributor list, not the author list, so renaming Poe to
         // Pope is a change that leaves the sort key alone.
         BibContributorList c;
         c.Add(BibContributor(BibNamePair("Poe", "P"), CBibRole(BIB_ROLE_PRODUCER)));
         static_cast<DBibFilm*>(r)->SetContributors(&c);
       },
       [](CBibDoc* d) { d->m_film.m_strProducerLast[0] = "Pope"; }, true, false},
      {"a magazine's pages marked non-consecutive", BIB_CLASS_MAGAZINE,
       [](DBibWorkCited* r) {
         // The page numbers 1 and 5 stay as loaded. Only the box differs, and that is enough to
         // count as a change.
         BibPageRange p("1", "5", 1);
         static_cast<DBibMagazine*>(r)->SetPageRange(&p);
       },
       [](CBibDoc* d) { d->m_magazine.m_bNonConsecutive = 1; }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBibDoc* doc = NewDoc(c.kind);
    // The record is filled before the load so that the form starts out equal to it. In the other
    // order the names set here would themselves look like a difference.
    if (c.record) c.record(doc->m_pCurrentSource);
    doc->LoadRecordIntoForm();
    if (c.type) c.type(doc);
    // Reset for each case, so a nonzero value afterwards can only have been set by this call.
    int flag = 0;
    EXPECT_EQ(doc->IsFormChanged(&flag) != FALSE, c.changed);
    EXPECT_EQ(flag != 0, c.sortKey);
  }
}

TEST_F(FormChange, KindsWithoutEntryFieldsAndMissingSourcesNeverChange) {
  CBibDoc* doc = NewDoc(BIB_CLASS_BOOK);
  doc->m_book.m_strTitle = "Typed";
  // Only the kind is switched; the typed book title stays in the form. The first answer shows that
  // this kind ignores it, and switching back shows that the text was there all along.
  doc->m_chKind = BIB_CLASS_SOFTWARE;
  int flag = 0;
  EXPECT_FALSE(doc->IsFormChanged(&flag));
  doc->m_chKind = BIB_CLASS_BOOK;
  EXPECT_TRUE(doc->IsFormChanged(&flag));
}

// Fields typed into a new source and committed without being loaded again
// from the record (as a save commits them, the source still shown) are what
// the record holds: a second commit rewrites nothing and leaves the document
// unmodified, until something is typed again.
TEST_F(FormChange, CommittedFieldsAreUnchangedUntilTypedAgain) {
  using Field = std::function<CString&(CBibDoc*)>;
  // The accessors return references to the form's fields, so one function serves both to fill a
  // field and later to append to it.
  struct Case {
    const char* what;
    int kind;
    Field title;
    Field name;  // null: the kind has no names
  };
  // Each lambda needs its written return type: a deduced one would drop the reference and yield a
  // copy of the text. The book appears three times because an editor or translator alone is stored
  // in the author list, and the comparison has to find the name there from a different row.
  const Case cases[] = {
      {"book, an author", BIB_CLASS_BOOK, [](CBibDoc* d) -> CString& { return d->m_book.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_book.m_strAuthorLast[0]; }},
      {"book, an editor alone", BIB_CLASS_BOOK, [](CBibDoc* d) -> CString& { return d->m_book.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_book.m_strEditorLast[0]; }},
      {"book, a translator alone", BIB_CLASS_BOOK, [](CBibDoc* d) -> CString& { return d->m_book.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_book.m_strTranslatorLast[0]; }},
      {"part of a book, an author", BIB_CLASS_PART_OF_BOOK,
       [](CBibDoc* d) -> CString& { return d->m_partOfBook.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_partOfBook.m_strAuthorLast[0]; }},
      {"part of a book, an author of the book", BIB_CLASS_PART_OF_BOOK,
       [](CBibDoc* d) -> CString& { return d->m_partOfBook.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_partOfBook.m_strBookAuthorLast[0]; }},
      {"journal", BIB_CLASS_JOURNAL, [](CBibDoc* d) -> CString& { return d->m_journal.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_journal.m_strAuthorLast[0]; }},
      {"magazine", BIB_CLASS_MAGAZINE, [](CBibDoc* d) -> CString& { return d->m_magazine.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_magazine.m_strAuthorLast[0]; }},
      {"newspaper", BIB_CLASS_NEWSPAPER, [](CBibDoc* d) -> CString& { return d->m_newspaper.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_newspaper.m_strAuthorLast[0]; }},
      {"encyclopedia", BIB_CLASS_REFERENCE_ARTICLE, [](CBibDoc* d) -> CString& { return d->m_refArticle.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_refArticle.m_strAuthorLast[0]; }},
      {"other", BIB_CLASS_OTHER, [](CBibDoc* d) -> CString& { return d->m_other.m_strText; }, nullptr},
      {"television or radio, a producer", BIB_CLASS_TV_RADIO,
       [](CBibDoc* d) -> CString& { return d->m_tvRadio.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_tvRadio.m_strProducerLast[0]; }},
      {"letter", BIB_CLASS_LETTER, [](CBibDoc* d) -> CString& { return d->m_letter.m_strSubject; },
       [](CBibDoc* d) -> CString& { return d->m_letter.m_strAuthorLast[0]; }},
      {"recording", BIB_CLASS_AUDIO_RECORDING, [](CBibDoc* d) -> CString& { return d->m_audio.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_audio.m_strAuthorLast[0]; }},
      {"film, a director", BIB_CLASS_FILM, [](CBibDoc* d) -> CString& { return d->m_film.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_film.m_strDirectorLast[0]; }},
      {"online", BIB_CLASS_ONLINE_SOURCE, [](CBibDoc* d) -> CString& { return d->m_online.m_strTitle; },
       [](CBibDoc* d) -> CString& { return d->m_online.m_strAuthorLast[0]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBibDoc* doc = NewDoc(c.kind);
    // The fields are set without a load before or after, so the form still holds exactly what was
    // typed when it is compared with the record.
    c.title(doc) = "Roads of the Old Coast";
    if (c.name) c.name(doc) = "Marsh";
    EXPECT_TRUE(Commit(doc));
    // Taken after the first commit, as the state that the second one must leave byte for byte.
    const std::vector<unsigned char> stored = doc->m_pCurrentSource->GetFieldBlock();
    int flag = 0;
    // Asked before the second commit, so a failure shows whether the comparison itself is wrong or
    // only the commit that follows.
    EXPECT_FALSE(doc->IsFormChanged(&flag));
    EXPECT_FALSE(Commit(doc));
    EXPECT_EQ(doc->m_pCurrentSource->GetFieldBlock(), stored);
    (c.name ? c.name : c.title)(doc) += "es";
    // The name now reads "Marshes", or the text has grown by "es" for the kind without names, so
    // the commit that wrote nothing a moment ago has to write again.
    EXPECT_TRUE(Commit(doc));
  }
}
