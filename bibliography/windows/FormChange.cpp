// CBibDoc::IsFormChanged: whether the entry fields of the current kind
// differ from the current record, compared field by field in the terms in
// which the store writes them, with one routine per kind. Besides the
// answer it reports whether a field that feeds the sort texts changed.
//
// Where the plain rules would call an untouched record changed or miss a
// typed value, the comparison follows what the store writes, so that
// viewing a source never rewrites it and typing is never dropped:
//  - names beyond the form's rows (a fifth author, a third producer) are
//    not counted, and a film's or program's people are compared role by
//    role, whatever the order of the stored list;
//  - a book whose name list holds its editors or translators still sees
//    authors typed into its author rows;
//  - a newspaper's section alone is a change against a record without a
//    page range (the store keeps it).
#include <vector>

#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"
#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/NameRows.h"

namespace {
// A routine's answer: no change, a change, a change of a sort-key field.
enum Diff { kSame = 0, kChanged = 1, kSortKey = 2 };

// A null record stands for an absent text and equals an empty form field. The strict flag decides
// the case of a stored but empty text: with form "" and record "", strict answers true, because an
// emptied field should have no record text at all, while the plain rule compares the two and
// answers false.
bool TextDiffers(const CString& form, const CHeapString* record, bool strict) {
  if (record == nullptr) return !form.IsEmpty();
  if (strict && form.IsEmpty()) return true;
  return form != record->GetText();
}

// Both parts must match exactly, case included; a changed first name alone makes the pair differ.
bool PairEquals(const BibNamePair& pair, const CString& last, const CString& first) {
  return last == pair.LastName().GetText() && first == pair.FirstName().GetText();
}

// The positional name rule over a list of pairs (null: no list).
bool PositionalDiffers(const NameRows& rows, const std::vector<const BibNamePair*>* list) {
  // Without a list there is nothing to compare by position, so any typed text is a difference.
  if (list == nullptr) return AnyRowText(rows);
  const int n = int(list->size());
  // Row i is matched with pair i, so gaps count. With A and B stored, an empty row 0 above B in
  // row 1 differs at i = 0, since the list still has a pair there. A first name alone makes a row
  // count as filled. Pairs from rows.count on are not looked at.
  for (int i = 0; i < rows.count; ++i) {
    if (!rows.last[i].IsEmpty() || !rows.first[i].IsEmpty()) {
      if (n <= i || !PairEquals(*(*list)[size_t(i)], rows.last[i], rows.first[i])) return true;
    } else if (n > i) {
      return true;
    }
  }
  return false;
}

// Collects pointers to the list's own pairs, so the result is usable only while the list stays
// unchanged.
std::vector<const BibNamePair*> Pairs(const BibNameList& list) {
  std::vector<const BibNamePair*> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(&list[i]);
  return out;
}

// Filters the mixed contributor list down to one role and keeps the stored order, which the
// positional comparison relies on. A null list gives an empty vector, so callers need no test of
// their own.
std::vector<const BibNamePair*> OfRole(const BibContributorList* list, int role) {
  std::vector<const BibNamePair*> out;
  if (list != nullptr)
    for (int i = 0; i < list->GetCount(); ++i)
      if ((*list)[i].Role().GetCode() == role) out.push_back(&(*list)[i]);
  return out;
}

// Passes a missing list on as null and otherwise hands over the pairs as a vector, the form that
// role-filtered lists have too.
bool PositionalListDiffers(const NameRows& rows, const BibNameList* list) {
  if (list == nullptr) return PositionalDiffers(rows, nullptr);
  const std::vector<const BibNamePair*> pairs = Pairs(*list);
  return PositionalDiffers(rows, &pairs);
}

// The counted name rule (letters, recordings, programs, films, online).
Diff CountedDiffers(const NameRows& rows, const BibNameList* list) {
  // The typed names end at the first row with an empty last name: rows A, empty, C give a count of
  // 1.
  int count = 0;
  while (count < rows.count && !rows.last[count].IsEmpty()) ++count;
  if (list == nullptr) {
    // With no stored list every row is searched, so a last name typed below an empty row is still
    // found. A first name without a last name does not count here.
    for (int i = 0; i < rows.count; ++i)
      if (!rows.last[i].IsEmpty()) return kSortKey;
    return kSame;
  }
  // Names beyond the rows were never shown and are kept by the store.
  const int shown = list->GetCount() < rows.count ? list->GetCount() : rows.count;
  // With six stored names and four rows, shown is 4, so four filled rows go on to the pairwise
  // comparison instead of counting as a removal.
  if (shown != count) return kChanged;
  for (int i = 0; i < count; ++i)
    if (!PairEquals((*list)[i], rows.last[i], rows.first[i])) return kSortKey;
  return kSame;
}

// Compares a typed day and month with the stored pair, which may be absent. Under the strict rule
// two empty texts mean that no pair should exist, and any typed text without a stored pair is a
// change.
bool DayMonthDiffers(const CString& day, const CString& month, const BibDayMonth* record, bool strict) {
  if (strict && day.IsEmpty() && month.IsEmpty()) return record != nullptr;
  if (record == nullptr) {
    if (strict) return true;
    // The plain rule asks for at least one number in range before it reports a new date: "0" or
    // "abc" reads 0 and is no change. The saturated value is used because the low bits would
    // mislead: 65537 has low bits of 1, yet is no valid day.
    const long d = ReadTypedNumber(day).value, m = ReadTypedNumber(month).value;
    return (m >= 1 && m <= 12) || (d >= 1 && d <= 31);
  }
  // Days and months are kept in bytes, so the typed number is cut to a byte before comparing. A
  // typed 257 becomes 1 and equals a stored 1; an empty text reads 0 and equals a stored 0.
  return TypedByte(day) != record->Day() || TypedByte(month) != record->Month();
}

// Both flags are reduced to true or false first, so two different nonzero values count as equal.
bool SelectedDiffers(int form, DBibWorkCited* r) { return (form != 0) != (r->IsSelected() != 0); }

// Page rule; nonConsecutive null for kinds without the check box.
bool PagesDiffer(const DBibPublishedWork* r, const CString& from, const CString& to, const CString* section,
                 const int* nonConsecutive) {
  const BibPageRange* range = r->GetPageRange();
  // Without a stored range the check box alone is no change; only a page or, where the kind has
  // one, a section text is.
  if (range == nullptr) return !from.IsEmpty() || !to.IsEmpty() || (section != nullptr && !section->IsEmpty());
  if (from != range->FirstPage().GetText() || to != range->LastPage().GetText()) return true;
  if (section != nullptr && *section != range->Section().GetText()) return true;
  // The two flags have opposite senses, so equal truth values mean a difference: a consecutive
  // range (1) with the non-consecutive box ticked (1) has changed.
  if (nonConsecutive != nullptr && (range->IsConsecutive() != 0) == (*nonConsecutive != 0)) return true;
  return false;
}

// Publisher and city of recordings and programs: the store keeps a place
// whenever either text is typed.
bool PlaceDiffers(const DBibNonPeriodical* r, const CString& publisher, const CString* city) {
  const BibPublisherPlace* place = r->GetPublisherPlace();
  const bool typed = !publisher.IsEmpty() || (city != nullptr && !city->IsEmpty());
  // With both texts empty no place should exist, so a stored place is a change even if its own
  // texts are empty. A null city, for a form without that field, is left out of this test and of
  // the comparison below.
  if (!typed) return place != nullptr;
  if (place == nullptr) return true;
  if (publisher != place->Publisher().GetText()) return true;
  return city != nullptr && *city != place->Place().GetText();
}

// Producers, directors and performers, role by role.
Diff PeopleDiffer(const DBibNonPeriodical* r, const NameRows& producers, const NameRows& directors,
                  const NameRows& performers) {
  // The two arrays run in parallel: groups[k] holds the form rows for roles[k], so their order
  // must stay the same.
  const NameRows* groups[3] = {&producers, &directors, &performers};
  const int roles[3] = {BIB_ROLE_PRODUCER, BIB_ROLE_DIRECTOR, BIB_ROLE_PERFORMER};
  const BibContributorList* list = r->GetContributors();
  if (list == nullptr) {
    for (const NameRows* g : groups)
      for (int i = 0; i < g->count; ++i)
        if (!g->last[i].IsEmpty()) return kChanged;
    return kSame;
  }
  // Typed and stored names are gathered in the same sequence of producers, directors and
  // performers, so how the roles are mixed in the stored list does not matter. Within one role the
  // order still counts. Only pointers into the fields and the record are held.
  std::vector<std::pair<const CString*, const CString*>> typed;
  std::vector<const BibNamePair*> stored;
  for (int k = 0; k < 3; ++k) {
    // Rows without a last name are skipped rather than ending the search, so a single name typed
    // in the second row still matches a single stored one.
    for (int i = 0; i < groups[k]->count; ++i)
      if (!groups[k]->last[i].IsEmpty()) typed.emplace_back(&groups[k]->last[i], &groups[k]->first[i]);
    std::vector<const BibNamePair*> ofRole = OfRole(list, roles[k]);
    // Each role is cut to the rows the form has: of three stored producers the first two are
    // taken, so the third does not make an untouched form look changed.
    for (size_t i = 0; i < ofRole.size() && int(i) < groups[k]->count; ++i) stored.push_back(ofRole[i]);
  }
  if (typed.size() != stored.size()) return kChanged;
  for (size_t i = 0; i < typed.size(); ++i)
    if (!PairEquals(*stored[i], *typed[i].first, *typed[i].second)) return kChanged;
  return kSame;
}

// ---- Books and parts of books -------------------------------------------------
struct BookNames {
  // The record's main name list can belong to any of the authors, editors or translators;
  // BookNamesDiffer picks the matching rows by the author role.
  NameRows authors;
  const NameRows* bookAuthors;  // parts of books only
  NameRows editors;
  NameRows translators;
};

// Compares everything in a book up to its names. The selected flag is reported through
// pSelectedDiffers instead of being returned, so that it cannot hide a sort-key difference found
// later. An early return for names without a list leaves that output unset, which BookDiffers
// allows for by starting it at false.
Diff BookNamesDiffer(DBibNonPeriodical* r, const BookNames& n, int hasNameList, bool* pSelectedDiffers, int selected,
                     const CString& series, const CString& title, const CString* bookTitle) {
  // The list counts only if hasNameList, noted when the fields were last loaded or stored, says
  // so; otherwise a text in any author, editor or translator row answers at once.
  const BibNameList* list = hasNameList ? r->GetAuthors() : nullptr;
  if (list == nullptr && (AnyRowText(n.authors) || AnyRowText(n.editors) || AnyRowText(n.translators)))
    return kSortKey;
  *pSelectedDiffers = SelectedDiffers(selected, r);
  if (TextDiffers(series, r->GetSeries() != nullptr ? &r->GetSeries()->Name() : nullptr, false)) return kChanged;
  if (TextDiffers(title, r->GetTitle(), false)) return kSortKey;
  // The cast holds because only the part-of-book case passes a book title; for a whole book the
  // pointer is null and the test stops there.
  if (bookTitle != nullptr && TextDiffers(*bookTitle, static_cast<DBibPartOfBook*>(r)->GetBookTitle(), false))
    return kChanged;
  // A missing role gives code 0, which matches neither editor nor translator, so the list is then
  // held by the author rows.
  const int code = r->GetAuthorRole() != nullptr ? r->GetAuthorRole()->GetCode() : 0;
  const NameRows* held = code == BIB_ROLE_EDITOR ? &n.editors : code == BIB_ROLE_TRANSLATOR ? &n.translators : &n.authors;
  if (list != nullptr) {
    if (PositionalListDiffers(*held, list)) return kSortKey;
    // When the list holds editors or translators, its comparison does not look at the author rows,
    // so text there needs this separate test.
    if (held != &n.authors && AnyRowText(n.authors)) return kSortKey;
  }
  const BibContributorList* c = r->GetContributors();
  if (n.bookAuthors != nullptr) {
    // Authors of the surrounding book sit among the contributors under the author role, apart from
    // the main name list that holds the part's own authors.
    const std::vector<const BibNamePair*> v = OfRole(c, BIB_ROLE_AUTHOR);
    if (PositionalDiffers(*n.bookAuthors, &v)) return kChanged;
  }
  // Translators and editors are looked up among the contributors unless the main list already
  // holds that role. Comparing them here as well would set filled rows against an empty
  // contributor selection and report a change on an untouched record.
  if (held != &n.translators) {
    const std::vector<const BibNamePair*> v = OfRole(c, BIB_ROLE_TRANSLATOR);
    if (PositionalDiffers(n.translators, &v)) return kChanged;
  }
  if (held != &n.editors) {
    const std::vector<const BibNamePair*> v = OfRole(c, BIB_ROLE_EDITOR);
    if (PositionalDiffers(n.editors, &v)) return kChanged;
  }
  return kSame;
}

// Serves both book kinds, whose entry structs share the book fields and a title. A whole book
// passes null for the book title and the pages, which skips those tests.
template <class E>
Diff BookDiffers(DBibNonPeriodical* r, E& e, const BookNames& names, int selected, const CString* bookTitle,
                 const CString* pageFrom, const CString* pageTo) {
  bool selectedDiffers = false;
  Diff d = BookNamesDiffer(r, names, e.m_bHasNameList, &selectedDiffers, selected, e.m_strSeries, e.m_strTitle, bookTitle);
  if (d != kSame) return d;
  const BibPublisherPlace* place = r->GetPublisherPlace();
  if (place != nullptr) {
    // Unlike PlaceDiffers, a stored place with two empty texts equals two empty fields here.
    if (e.m_strPublisher != place->Publisher().GetText() || e.m_strCity != place->Place().GetText()) return kChanged;
  } else if (!e.m_strPublisher.IsEmpty() || !e.m_strCity.IsEmpty()) {
    return kChanged;
  }
  if (TextDiffers(e.m_strYear, r->GetYear(), false) || TextDiffers(e.m_strEdition, r->GetEdition(), false) ||
      TextDiffers(e.m_strVolume, r->GetVolume(), false) || TextDiffers(e.m_strVolumeCount, r->GetVolumeCount(), false))
    return kChanged;
  if (pageFrom != nullptr && PagesDiffer(r, *pageFrom, *pageTo, nullptr, nullptr)) return kChanged;
  if (r->GetMediumIndex() != e.m_nMedium) return kChanged;
  // The selected flag is weighed last, so a changed title together with a changed selection still
  // answers kSortKey.
  return selectedDiffers ? kChanged : kSame;
}
}  // namespace

// Picks the entry fields by m_chKind and compares them with the current record without altering
// either. The kind must agree with the real class of m_pCurrentSource, because the casts below are
// unchecked. With no current source the answer is FALSE and the flag is left alone.
BOOL CBibDoc::IsFormChanged(int* pSortKeyChanged) {
  DBibWorkCited* src = m_pCurrentSource;
  if (src == nullptr) return FALSE;
  // Only these five kinds clear the flag here; for the others it keeps the caller's value unless a
  // sort-key change sets it to 1, so callers should start it at 0.
  switch (m_chKind) {
    case BIB_CLASS_LETTER:
    case BIB_CLASS_AUDIO_RECORDING:
    case BIB_CLASS_TV_RADIO:
    case BIB_CLASS_FILM:
    case BIB_CLASS_ONLINE_SOURCE:
      if (pSortKeyChanged != nullptr) *pSortKeyChanged = 0;
      break;
    default: break;
  }
  Diff d = kSame;
  // Books, periodicals, reference articles and the free-text kind pass false for strict; programs,
  // letters, recordings, films and online sources pass true.
  auto text = [](const CString& form, const CHeapString* rec, bool strict) { return TextDiffers(form, rec, strict); };
  // Each kind's fields in the order of comparison; the first difference
  // answers, with the flag when that field feeds the sort texts.
  switch (m_chKind) {
    case BIB_CLASS_BOOK: {
      BookEntry& e = m_book;
      BookNames n{BIB_ROWS(e, Author), nullptr, BIB_ROWS(e, Editor), BIB_ROWS(e, Translator)};
      d = BookDiffers(static_cast<DBibNonPeriodical*>(src), e, n, m_bSelected, nullptr, nullptr, nullptr);
      break;
    }
    case BIB_CLASS_PART_OF_BOOK: {
      PartOfBookEntry& e = m_partOfBook;
      // A named local, since BookNames keeps only a pointer to these rows and they must outlive
      // the call.
      const NameRows bookAuthors = BIB_ROWS(e, BookAuthor);
      BookNames n{BIB_ROWS(e, Author), &bookAuthors, BIB_ROWS(e, Editor), BIB_ROWS(e, Translator)};
      d = BookDiffers(static_cast<DBibNonPeriodical*>(src), e, n, m_bSelected, &e.m_strBookTitle, &e.m_strPageFrom,
                      &e.m_strPageTo);
      break;
    }
    case BIB_CLASS_JOURNAL: {
      auto* r = static_cast<DBibJournal*>(src);
      JournalEntry& e = m_journal;
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strTitle, r->GetTitle(), false)) d = kSortKey;
      else if (text(e.m_strJournal, r->GetPeriodicalName(), false)) d = kChanged;
      else if (text(e.m_strSeries, r->GetSeries() ? &r->GetSeries()->Name() : nullptr, false)) d = kChanged;
      else if (PositionalListDiffers(BIB_ROWS(e, Author), r->GetAuthors())) d = kSortKey;
      else if (text(e.m_strYear, r->GetYear(), false) || text(e.m_strIssue, r->GetIssue(), false) ||
               text(e.m_strVolume, r->GetVolume(), false) || PagesDiffer(r, e.m_strPageFrom, e.m_strPageTo, nullptr, nullptr))
        d = kChanged;
      break;
    }
    case BIB_CLASS_MAGAZINE: {
      auto* r = static_cast<DBibMagazine*>(src);
      MagazineEntry& e = m_magazine;
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strTitle, r->GetTitle(), false)) d = kSortKey;
      else if (text(e.m_strMagazine, r->GetPeriodicalName(), false)) d = kChanged;
      else if (PositionalListDiffers(BIB_ROWS(e, Author), r->GetAuthors())) d = kSortKey;
      else if (text(e.m_strVolume, r->GetVolume(), false) || text(e.m_strYear, r->GetYear(), false) ||
               DayMonthDiffers(e.m_strDay, e.m_strMonth, r->GetDayMonth(), false) ||
               PagesDiffer(r, e.m_strPageFrom, e.m_strPageTo, nullptr, &e.m_bNonConsecutive))
        d = kChanged;
      break;
    }
    case BIB_CLASS_NEWSPAPER: {
      auto* r = static_cast<DBibNewspaper*>(src);
      NewspaperEntry& e = m_newspaper;
      // The newspaper's name counts as a sort-key field, whereas the names of journals and
      // magazines do not.
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strTitle, r->GetTitle(), false) || text(e.m_strNewspaper, r->GetPeriodicalName(), false) ||
               PositionalListDiffers(BIB_ROWS(e, Author), r->GetAuthors()))
        d = kSortKey;
      else if (text(e.m_strYear, r->GetYear(), false) || DayMonthDiffers(e.m_strDay, e.m_strMonth, r->GetDayMonth(), false) ||
               text(e.m_strCity, r->GetCity(), false) || text(e.m_strEdition, r->GetEdition(), false) ||
               PagesDiffer(r, e.m_strPageFrom, e.m_strPageTo, &e.m_strSection, &e.m_bNonConsecutive))
        d = kChanged;
      break;
    }
    case BIB_CLASS_REFERENCE_ARTICLE: {
      auto* r = static_cast<DBibReferenceArticle*>(src);
      ReferenceArticleEntry& e = m_refArticle;
      // The encyclopedia's name is compared with the record's book title, and the medium index
      // with the radio index without any shift.
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strTitle, r->GetTitle(), false)) d = kSortKey;
      else if (text(e.m_strEncyclopedia, r->GetBookTitle(), false)) d = kChanged;
      else if (PositionalListDiffers(BIB_ROWS(e, Author), r->GetAuthors())) d = kSortKey;
      else if (text(e.m_strYear, r->GetYear(), false) || text(e.m_strEdition, r->GetEdition(), false) ||
               r->GetMediumIndex() != e.m_nMedium)
        d = kChanged;
      break;
    }
    case BIB_CLASS_OTHER:
      // The whole free text is kept as the record's title, so no cast to a derived class is
      // needed.
      if (SelectedDiffers(m_bSelected, src)) d = kChanged;
      else if (text(m_other.m_strText, src->GetTitle(), false)) d = kSortKey;
      break;
    case BIB_CLASS_TV_RADIO: {
      auto* r = static_cast<DBibTVRadio*>(src);
      TVRadioEntry& e = m_tvRadio;
      // The name comparison assigns d inside its condition: a difference enters the empty branch
      // and stands as the answer, while kSame lets the chain go on. The network is compared as the
      // publisher of the place, and the people come last.
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strTitle, r->GetTitle(), true) || text(e.m_strEpisode, r->GetEpisodeName(), true)) d = kSortKey;
      else if ((d = CountedDiffers(BIB_ROWS(e, Author), r->GetAuthors())) != kSame) {
      } else if (text(e.m_strYear, r->GetYear(), true)) d = kSortKey;
      else if (DayMonthDiffers(e.m_strDay, e.m_strMonth, r->GetDayMonth(), true) ||
               PlaceDiffers(r, e.m_strNetwork, &e.m_strCity) || text(e.m_strLocalStation, r->GetLocalStation(), true))
        d = kChanged;
      else d = PeopleDiffer(r, BIB_ROWS(e, Producer), BIB_ROWS(e, Director), BIB_ROWS(e, Performer));
      break;
    }
    case BIB_CLASS_LETTER: {
      auto* r = static_cast<DBibLetter*>(src);
      LetterEntry& e = m_letter;
      // The letter's subject is compared with the record's title.
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strSubject, r->GetTitle(), true)) d = kSortKey;
      else if (text(e.m_strKindOfDocument, r->GetDocumentKind(), true)) d = kChanged;
      else if ((d = CountedDiffers(BIB_ROWS(e, Author), r->GetAuthors())) != kSame) {
      } else if (text(e.m_strYear, r->GetYear(), true)) d = kSortKey;
      else if (DayMonthDiffers(e.m_strDay, e.m_strMonth, r->GetDayMonth(), true)) d = kChanged;
      break;
    }
    case BIB_CLASS_AUDIO_RECORDING: {
      auto* r = static_cast<DBibAudioRecording*>(src);
      AudioEntry& e = m_audio;
      // The record counts media from 1 and the radio buttons from 0, so a stored 3 matches button
      // 2, the audiocassette.
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strTitle, r->GetTitle(), true)) d = kSortKey;
      else if (text(e.m_strSelection, r->GetSelectionTitle(), true)) d = kChanged;
      else if ((d = CountedDiffers(BIB_ROWS(e, Author), r->GetAuthors())) != kSame) {
      } else if (text(e.m_strYear, r->GetYear(), true)) d = kSortKey;
      else if (PlaceDiffers(r, e.m_strPublisher, &e.m_strCity) || r->GetMedium() - 1 != e.m_nMedium) d = kChanged;
      break;
    }
    case BIB_CLASS_FILM: {
      auto* r = static_cast<DBibFilm*>(src);
      FilmEntry& e = m_film;
      // The film form has no city, so null is passed and a stored city is not compared.
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strTitle, r->GetTitle(), true)) d = kSortKey;
      else if ((d = CountedDiffers(BIB_ROWS(e, Author), r->GetAuthors())) != kSame) {
      } else if (text(e.m_strYear, r->GetYear(), true)) d = kSortKey;
      else if (PlaceDiffers(r, e.m_strPublisher, nullptr) || r->GetMedium() - 1 != e.m_nMedium) d = kChanged;
      else d = PeopleDiffer(r, BIB_ROWS(e, Producer), BIB_ROWS(e, Director), BIB_ROWS(e, Performer));
      break;
    }
    case BIB_CLASS_ONLINE_SOURCE: {
      auto* r = static_cast<DBibOnlineSource*>(src);
      OnlineEntry& e = m_online;
      // Publication and access dates are treated alike: each year is a sort-key field, each day
      // and month is not.
      if (SelectedDiffers(m_bSelected, r)) d = kChanged;
      else if (text(e.m_strTitle, r->GetTitle(), true) || text(e.m_strSourceName, r->GetSourceName(), true)) d = kSortKey;
      else if ((d = CountedDiffers(BIB_ROWS(e, Author), r->GetAuthors())) != kSame) {
      } else if (text(e.m_strVolume, r->GetVolume(), true) || text(e.m_strIssue, r->GetIssue(), true)) d = kChanged;
      else if (text(e.m_strYear, r->GetYear(), true)) d = kSortKey;
      else if (DayMonthDiffers(e.m_strDay, e.m_strMonth, r->GetDayMonth(), true) ||
               text(e.m_strService, r->GetComputerService(), true) || text(e.m_strPath, r->GetUrlAndPath(), true))
        d = kChanged;
      else if (text(e.m_strAccessYear, r->GetAccessYear(), true)) d = kSortKey;
      else if (DayMonthDiffers(e.m_strAccessDay, e.m_strAccessMonth, r->GetAccessDayMonth(), true)) d = kChanged;
      break;
    }
    default: return FALSE;  // kinds without entry fields never change
  }
  // A plain change leaves the flag as it was; the return value covers both kinds of change.
  if (d == kSortKey && pSortKeyChanged != nullptr) *pSortKeyChanged = 1;
  return d != kSame ? TRUE : FALSE;
}
