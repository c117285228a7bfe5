// The entry fields of every kind of source against the records: random
// fields stored and loaded again come back after the store's own
// conversions; a loaded record committed without typing is never
// rewritten; names packed by their rules; the typed-number conversions.
#include <random>

#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"
#include "bibliography/windows/NameRows.h"
#include "bibliography/windows/tests/BibDocTestSupport.h"
#include "objectstore/DbStore.h"

namespace {
// Deriving from the shared fixture gives these tests a suite name of their own. They use its
// NewDoc and Commit helpers and its docs list of open documents.
class EntryFields : public BibDocTest {};

// Maps the source-type indexes from 0 up to BIB_KIND_COUNT to class codes, so a kind added to that
// range joins the round trip below without a change here.
std::vector<int> AllKinds() {
  std::vector<int> kinds;
  for (int i = 0; i < BIB_KIND_COUNT; ++i) kinds.push_back(KindFromSourceTypeIndex(i));
  return kinds;
}
}  // namespace

TEST_F(EntryFields, StoredThenLoadedFieldsComeBackAfterTheStoresConversions) {
  // The seed is fixed, so the engine gives the same numbers on each run and the kind and round in
  // the trace identify a failing case. The kinds share one engine, so leaving a kind out changes
  // the values drawn for those after it.
  std::mt19937 rng(1234);
  for (int kind : AllKinds()) {
    // One document serves all 60 rounds of a kind. Each commit writes over what the round before
    // stored, so an old value that was not replaced would show as a difference.
    CBibDoc* doc = NewDoc(kind);
    for (int round = 0; round < 60; ++round) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " round " + std::to_string(round));
      FillRandom(*doc, kind, rng);
      // The expectation is worked out before the commit because a commit can alter the form
      // itself: a newspaper section typed as "b" already reads "B" afterwards.
      const FieldValues expected = ExpectedAfterStore(*doc, kind);
      Commit(doc);
      doc->LoadRecordIntoForm();
      const FieldValues loaded = Snapshot(*doc, kind);
      EXPECT_EQ(loaded, expected) << Describe(loaded) << "\n" << Describe(expected);
      // Viewing the source and committing without typing writes nothing.
      EXPECT_FALSE(Commit(doc));
      // And it survives a reload from the store's indexes.
      doc->UpdatePosition();
      // The document holds a single source, so 1 is the only position the record can be found at.
      EXPECT_EQ(doc->m_nPosition, 1);
    }
  }
}

TEST_F(EntryFields, NamesBeyondTheFormsRowsAreKeptAndNeverReportedChanged) {
  // A letter with five names, a film with three producers, a book with six
  // authors: viewing them rewrites nothing, and a real edit keeps the names
  // no row shows.
  std::mt19937 rng(99);
  // The two steps work on opposite sides: fill sets names directly in the record, past the limits
  // of the form, while edit changes one form field that has nothing to do with names.
  struct Case {
    int kind;
    std::function<void(DBibWorkCited*)> fill;
    std::function<void(CBibDoc*)> edit;
  };
  BibNameList five;
  for (const char* n : {"Ames", "Bell", "Cole", "Dunn", "Eady"}) five.Add(BibNamePair(n, "X"));
  BibContributorList people;
  for (const char* n : {"Pam", "Pat", "Pia"}) people.Add(BibContributor(BibNamePair(n, "P"), CBibRole(BIB_ROLE_PRODUCER)));
  // The compiler has a role other than producer, director and performer, so the film case also
  // covers a contributor whose role differs from those typed into film rows elsewhere in these
  // tests.
  people.Add(BibContributor(BibNamePair("Comp", "C"), CBibRole(BIB_ROLE_COMPILER)));
  const Case cases[] = {
      {BIB_CLASS_LETTER, [&](DBibWorkCited* r) { r->SetAuthors(&five); },
       [](CBibDoc* d) { d->m_letter.m_strYear = "2001"; }},
      {BIB_CLASS_BOOK, [&](DBibWorkCited* r) {
         // A book's author list can hold authors, editors or translators, and the role field tells
         // which, so the two are set together.
         CBibAuthorRoleField role(BIB_ROLE_AUTHOR);
         r->SetAuthors(&five);
         r->SetAuthorRole(&role);
       },
       [](CBibDoc* d) { d->m_book.m_strYear = "2001"; }},
      {BIB_CLASS_FILM, [&](DBibWorkCited* r) { static_cast<DBibFilm*>(r)->SetContributors(&people); },
       [](CBibDoc* d) { d->m_film.m_strYear = "2001"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CBibDoc* doc = NewDoc(c.kind);
    c.fill(doc->m_pCurrentSource);
    // The raw field block is taken before the load. Comparing its bytes after the commit catches a
    // rewrite that the commit's return value alone would not reveal.
    const std::vector<unsigned char> before = doc->m_pCurrentSource->GetFieldBlock();
    doc->LoadRecordIntoForm();
    EXPECT_FALSE(Commit(doc));
    EXPECT_EQ(doc->m_pCurrentSource->GetFieldBlock(), before);
    // Changing only the year forces a real write while the name rows stay as loaded. That is the
    // moment when names past the last row could be lost.
    c.edit(doc);
    EXPECT_TRUE(Commit(doc));
    DBibWorkCited* r = doc->m_pCurrentSource;
    if (c.kind == BIB_CLASS_FILM) {
      ASSERT_NE(static_cast<DBibFilm*>(r)->GetContributors(), nullptr);
      // Three producers and one compiler make four. Only the count is compared here, while the
      // other kinds have their whole name list compared.
      EXPECT_EQ(static_cast<DBibFilm*>(r)->GetContributors()->GetCount(), 4);
    } else {
      ASSERT_NE(r->GetAuthors(), nullptr);
      EXPECT_TRUE(NameListsEqual(*r->GetAuthors(), five));
    }
  }
}

TEST_F(EntryFields, NameRowsPackByTheirRules) {
  struct Case {
    const char* name;
    int kind;
    std::function<void(CBibDoc*)> type;
    std::function<void(DBibWorkCited*)> check;
  };
  // Writes each name as "Last,First;", so a missing first name gives "Ames,;". A null list gives
  // "none" and an empty list gives "", which lets a case insist that no list is stored at all.
  auto names = [](const BibNameList* l) {
    std::string s;
    if (l == nullptr) return std::string("none");
    for (int i = 0; i < l->GetCount(); ++i) s += std::string((*l)[i].LastName().GetText()) + "," + (*l)[i].FirstName().GetText() + ";";
    return s;
  };
  // Same form as names, with the role code after a slash, so one string checks the names, their
  // order and their roles.
  auto people = [](const BibContributorList* l) {
    std::string s;
    if (l == nullptr) return std::string("none");
    for (int i = 0; i < l->GetCount(); ++i)
      s += std::string((*l)[i].LastName().GetText()) + "," + (*l)[i].FirstName().GetText() + "/" +
           std::to_string((*l)[i].Role().GetCode()) + ";";
    return s;
  };
  // Answers -1 when the record has no role field, which keeps that apart from a role field holding
  // code 0.
  auto role = [](DBibWorkCited* r) { return r->GetAuthorRole() ? r->GetAuthorRole()->GetCode() : -1; };
  const Case cases[] = {
      {"book: authors, editors, translators", BIB_CLASS_BOOK,
       [](CBibDoc* d) {
         // With an author present, the author list takes only authors, and editors then
         // translators go to the contributors. Blank rows leave no gaps, and a book's translator
         // with only a first name is kept, giving ",Cy/4;".
         d->m_book.m_strAuthorLast[0] = "Ames";
         d->m_book.m_strEditorLast[1] = "Bell";
         d->m_book.m_strTranslatorFirst[2] = "Cy";
       },
       [&](DBibWorkCited* r) {
         EXPECT_EQ(names(r->GetAuthors()), "Ames,;");
         EXPECT_EQ(role(r), BIB_ROLE_AUTHOR);
         EXPECT_EQ(people(static_cast<DBibBook*>(r)->GetContributors()), "Bell,/3;,Cy/4;");
       }},
      {"book: editors and translators only", BIB_CLASS_BOOK,
       [](CBibDoc* d) {
         // Without authors, the editors move up into the author list and the role says so. The
         // translators stay contributors.
         d->m_book.m_strEditorLast[2] = "Bell";
         d->m_book.m_strTranslatorLast[0] = "Cole";
       },
       [&](DBibWorkCited* r) {
         EXPECT_EQ(names(r->GetAuthors()), "Bell,;");
         EXPECT_EQ(role(r), BIB_ROLE_EDITOR);
         EXPECT_EQ(people(static_cast<DBibBook*>(r)->GetContributors()), "Cole,/4;");
       }},
      {"book: translators only", BIB_CLASS_BOOK, [](CBibDoc* d) { d->m_book.m_strTranslatorLast[3] = "Cole"; },
       [&](DBibWorkCited* r) {
         // With neither authors nor editors the translators move up, and nobody is left for the
         // contributor list.
         EXPECT_EQ(names(r->GetAuthors()), "Cole,;");
         EXPECT_EQ(role(r), BIB_ROLE_TRANSLATOR);
         EXPECT_EQ(people(static_cast<DBibBook*>(r)->GetContributors()), "none");
       }},
      {"book: no names", BIB_CLASS_BOOK, [](CBibDoc* d) { d->m_book.m_strTitle = "T"; },
       [&](DBibWorkCited* r) {
         EXPECT_EQ(names(r->GetAuthors()), "none");
         // The role field is present with code 0 even though no list is stored; a missing field
         // would read -1.
         EXPECT_EQ(role(r), 0);
         EXPECT_EQ(people(static_cast<DBibBook*>(r)->GetContributors()), "none");
       }},
      {"part of a book: only the book's authors", BIB_CLASS_PART_OF_BOOK,
       [](CBibDoc* d) { d->m_partOfBook.m_strBookAuthorLast[1] = "Dunn"; },
       [&](DBibWorkCited* r) {
         // The author list belongs to the part's own authors. The book's authors are stored as
         // contributors with code 2, so typing only them leaves the author list absent.
         EXPECT_EQ(names(r->GetAuthors()), "none");
         EXPECT_EQ(people(static_cast<DBibPartOfBook*>(r)->GetContributors()), "Dunn,/2;");
       }},
      {"journal: a first name only in row 2", BIB_CLASS_JOURNAL, [](CBibDoc* d) { d->m_journal.m_strAuthorFirst[1] = "Jo"; },
       [&](DBibWorkCited* r) { EXPECT_EQ(names(r->GetAuthors()), ",Jo;"); }},
      {"letter: a first name only is dropped", BIB_CLASS_LETTER, [](CBibDoc* d) { d->m_letter.m_strAuthorFirst[0] = "Jo"; },
       [&](DBibWorkCited* r) { EXPECT_EQ(names(r->GetAuthors()), "none"); }},
      {"letter: rows 1 and 3 pack", BIB_CLASS_LETTER,
       [](CBibDoc* d) {
         d->m_letter.m_strAuthorLast[0] = "A";
         d->m_letter.m_strAuthorLast[2] = "C";
       },
       [&](DBibWorkCited* r) { EXPECT_EQ(names(r->GetAuthors()), "A,;C,;"); }},
      {"film: producer without a last name dropped", BIB_CLASS_FILM,
       [](CBibDoc* d) {
         // Pat has no last name and is dropped, so Poe from the second row comes first. The stored
         // order is producers, directors, performers, whatever the order of typing or of the role
         // codes 7, 6 and 8.
         d->m_film.m_strProducerFirst[0] = "Pat";
         d->m_film.m_strDirectorLast[1] = "Dee";
         d->m_film.m_strPerformerLast[0] = "Pia";
         d->m_film.m_strProducerLast[1] = "Poe";
       },
       [&](DBibWorkCited* r) { EXPECT_EQ(people(static_cast<DBibFilm*>(r)->GetContributors()), "Poe,/7;Dee,/6;Pia,/8;"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBibDoc* doc = NewDoc(c.kind);
    c.type(doc);
    Commit(doc);
    c.check(doc->m_pCurrentSource);
  }
}

TEST_F(EntryFields, TypedDaysMonthsAndVolumeCountsAreReadWithoutOverflow) {
  struct Case {
    const char* day;
    const char* month;
    // Null means the form must show both boxes empty after the reload. A stored date with one part
    // missing shows "0" for that part instead.
    const char* storedDay;  // null: no date stored
    const char* storedMonth;
  };
  // In these cases a date is stored when the day is 1 to 31 or the month 1 to 12, and the other
  // part is kept beside it: 5/13 is stored, 13 alone is not. Reading stops at the first non-digit,
  // so "7th" gives 7. Each part keeps one byte: 261 - 256 = 5 and 256 - 3 = 253, while a number
  // too long to read ends as 255.
  const Case cases[] = {
      {"", "13", nullptr, nullptr}, {"5", "13", "5", "13"},  {"", "3", "0", "3"},     {"0", "", nullptr, nullptr},
      {"31", "", "31", "0"},        {"32", "", nullptr, nullptr}, {" +7", "x", "7", "0"}, {"-3", "2", "253", "2"},
      {"261", "3", "5", "3"},       {"99999999999999999999", "1", "255", "1"},            {"7th", "12th", "7", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.day) + "/" + c.month);
    CBibDoc* doc = NewDoc(BIB_CLASS_MAGAZINE);
    doc->m_magazine.m_strDay = c.day;
    doc->m_magazine.m_strMonth = c.month;
    Commit(doc);
    doc->LoadRecordIntoForm();
    EXPECT_EQ(std::string(doc->m_magazine.m_strDay), c.storedDay ? c.storedDay : "");
    EXPECT_EQ(std::string(doc->m_magazine.m_strMonth), c.storedMonth ? c.storedMonth : "");
  }
  // The count keeps 16 bits: 65537 - 65536 = 1, 65536 - 2 = 65534, and an overlong number ends as
  // 65535. Text without a number becomes 0, but an empty box stays empty.
  const std::pair<const char*, const char*> counts[] = {
      {"2 vols", "2"}, {"none", "0"}, {"", ""}, {"65537", "1"}, {"99999999999999999999", "65535"}, {"-2", "65534"}};
  for (const auto& [typed, stored] : counts) {
    SCOPED_TRACE(typed);
    CBibDoc* doc = NewDoc(BIB_CLASS_BOOK);
    doc->m_book.m_strVolumeCount = typed;
    // The title gives the commit something to write even when the count typed is empty.
    doc->m_book.m_strTitle = "T";
    Commit(doc);
    doc->LoadRecordIntoForm();
    EXPECT_EQ(std::string(doc->m_book.m_strVolumeCount), stored);
  }
}

TEST_F(EntryFields, StoreConversionsOfSectionsEditionsMediaAndOtherSources) {
  CBibDoc* doc = NewDoc(BIB_CLASS_NEWSPAPER);
  doc->m_newspaper.m_strSection = "b";
  Commit(doc);
  // There is no reload before this check, so the upper-casing seen here was done to the form by
  // the commit.
  EXPECT_EQ(std::string(doc->m_newspaper.m_strSection), "B") << "the entry field itself is upper-cased";
  auto* paper = static_cast<DBibNewspaper*>(doc->m_pCurrentSource);
  // Typing a section alone still creates a page range, whose first page is empty text. Code
  // reading the range cannot take its presence to mean that pages were typed.
  ASSERT_NE(paper->GetPageRange(), nullptr);
  EXPECT_STREQ(paper->GetPageRange()->FirstPage().GetText(), "");

  doc = NewDoc(BIB_CLASS_BOOK);
  // The Revised Edition box is derived from the edition text on loading, and the match is
  // case-sensitive: "rev. ed." leaves it 0, "Rev. ed." sets it to 1.
  for (const char* edition : {"rev. ed.", "Rev. ed."}) {
    doc->m_book.m_strEdition = edition;
    Commit(doc);
    doc->LoadRecordIntoForm();
    EXPECT_EQ(doc->m_book.m_bRevisedEdition, std::string(edition) == "Rev. ed." ? 1 : 0) << edition;
  }

  doc = NewDoc(BIB_CLASS_AUDIO_RECORDING);
  auto* audio = static_cast<DBibAudioRecording*>(doc->m_pCurrentSource);
  // Medium 0 is put directly into the record. Loading shows it unchanged, and the next commit that
  // writes, prompted here by the title, stores 1 in its place.
  audio->SetMedium(0);
  doc->LoadRecordIntoForm();
  EXPECT_EQ(doc->m_audio.m_nMedium, 0);
  doc->m_audio.m_strTitle = "T";
  Commit(doc);
  EXPECT_EQ(audio->GetMedium(), 1);

  doc = NewDoc(BIB_CLASS_OTHER);
  BibNameList stray;
  stray.Add(BibNamePair("Stray", "S"));
  doc->m_pCurrentSource->SetAuthors(&stray);
  // No commit follows: loading alone removes the stray list, so for this kind LoadRecordIntoForm
  // changes the record as well as the form.
  doc->LoadRecordIntoForm();
  EXPECT_EQ(doc->m_pCurrentSource->GetAuthors(), nullptr) << "an other source never keeps an author list";

  doc = NewDoc(BIB_CLASS_JOURNAL);
  // A single blank is neither trimmed nor treated as an empty field, so a title is stored.
  doc->m_journal.m_strTitle = " ";
  Commit(doc);
  ASSERT_NE(doc->m_pCurrentSource->GetTitle(), nullptr) << "a blank is a value";
  EXPECT_STREQ(doc->m_pCurrentSource->GetTitle()->GetText(), " ");
}

// Sources added one by one as the window adds them, each titled and
// committed, well past a thousand: the saved bibliography opens again with
// every source (interior nodes of the style indexes left with one child
// lift their leaf a level, which opening used to refuse).
TEST_F(EntryFields, ABibliographyOfOverAThousandSourcesAddedOneByOneOpensAgain) {
  constexpr int kSources = 1100;
  CBibDoc* doc = NewDoc(BIB_CLASS_BOOK);
  for (int i = 0; i < kSources; ++i) {
    // NewDoc already supplied the first source, so 1099 are added to reach 1100.
    if (i > 0) { ASSERT_TRUE(doc->AddNewSource(BIB_CLASS_BOOK)); }
    doc->LoadRecordIntoForm();
    char title[32];
    // The multiplier is odd, so the product modulo 2^32 differs for each i and no title repeats.
    // The titles also arrive out of order: 0, 2654435761, 1013904226, so the sorted indexes grow
    // in the middle and not just at the end.
    snprintf(title, sizeof title, "Book %u", unsigned(i) * 2654435761u);
    doc->m_book.m_strTitle = title;
    Commit(doc);
  }
  ASSERT_TRUE(doc->OnSaveDocument("C:\\MANY.BIB"));
  // The document must let go of the file before the store below opens it, because an open
  // bibliography refuses a second opener. It then leaves the fixture's list.
  docs.back()->OnCloseDocument();
  docs.pop_back();
  // Opened by the store itself: a refusal fails here instead of waiting on
  // the document's message box.
  CDbStore store;
  store.SetPathName("C:\\MANY.BIB");
  ASSERT_NO_THROW(store.Open(0xC0000000u));
  EXPECT_EQ(store.GetStatus(), DB_STATUS_OK);
  // A damaged bibliography can still open, but read-only. Checking this as well as the status
  // shows that the file was accepted as whole.
  EXPECT_FALSE(store.IsReadOnly());
  EXPECT_EQ(store.CountObjects(BIB_CLASS_WORK_CITED, 1), kSources);
}
