// Clearing, loading and storing the entry fields of each kind of source
// (see EntryFields.h and BibDoc.h). The store works through each kind's
// fields in a fixed order, removing a record field for an empty entry
// field and replacing it otherwise; the load sets the same entry fields
// from the record's getters.
//
// The store also brings a book's name-list flag up to date: the fields stay
// on the screen after a commit that is not followed by a load (a save with
// the source still shown), and the change test must then find the names it
// just stored in the record's list, not take them for new ones.
#include <climits>

#include "bibliography/records/Books.h"
#include "bibliography/records/Letters.h"
#include "bibliography/records/Media.h"
#include "bibliography/records/Periodicals.h"
#include "bibliography/windows/BibDoc.h"
#include "bibliography/windows/BibKinds.h"
#include "bibliography/windows/NameRows.h"
#include "base/TextUtils.h"

// Moves values between the document's entry structs and its current record, in both directions.
// LoadRecordIntoForm clears the struct of the current kind and fills it from the record;
// StoreFormIntoRecord writes the struct back through the record's setters. Both choose their
// branch by m_chKind and cast the record without a check, so the kind and the record's class must
// agree. Neither touches a control: the forms' data exchange must have brought typed text into the
// structs before a store. ReadTypedNumber parses the leading digits of typed days, months and
// volume counts, giving both a clamped value and the low 16 bits.
TypedNumber ReadTypedNumber(const char* text) {
  TypedNumber n{0, 0};
  if (text == nullptr) return n;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  // At most one sign is taken: "-5" is negative, while in "--5" the second sign ends the number at
  // once and the result is 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long value = 0;
  unsigned low = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const int digit = *p - '0';
    // Tests before multiplying, so the sum cannot overflow. With a 32-bit long, 214748364 followed
    // by 7 still fits as 2147483647, while a following 8 gives LONG_MAX; once there, the value
    // stays there for all further digits.
    value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
    // Wraps where the value above clamps: "65537" leaves 1 here and 65537 in value.
    low = (low * 10 + unsigned(digit)) & 0xFFFFu;
  }
  n.value = negative ? -value : value;
  // Forms the 16-bit two's complement, so "-1" gives 65535; the final mask brings "-0" back from
  // 0x10000 to 0.
  n.low16 = negative ? (0x10000u - low) & 0xFFFFu : low;
  return n;
}

namespace {
// A field absent from the record becomes an empty string, the counterpart of StoreText, which
// turns an empty string into an absent field.
CString Text(const CHeapString* field) { return field != nullptr ? CString(field->GetText()) : CString(); }
CString Number(int value) {
  char buffer[kIntTextSize];
  IntToText(value, buffer);
  return CString(buffer);
}

// Calls set with null for an empty text, else with the text.
template <class Set>
void StoreText(const CString& text, Set set) {
  if (text.IsEmpty()) {
    set(nullptr);
  } else {
    // The value lives only until the end of this block, so a setter has to copy what it keeps and
    // must not hold on to the pointer.
    CHeapString value(static_cast<LPCTSTR>(text));
    set(&value);
  }
}

// ---- Conversions --------------------------------------------------------------
template <class Set>
void StoreDayMonth(const CString& day, const CString& month, Set set) {
  const TypedNumber d = ReadTypedNumber(day), m = ReadTypedNumber(month);
  // One number in range is enough to keep the date, so a month without a day is stored: "" and "5"
  // give day 0, month 5. The test uses the clamped value because the low bits alone would mislead:
  // a month of "65537" has low bits of 1 but is not in range.
  if ((m.value >= 1 && m.value <= 12) || (d.value >= 1 && d.value <= 31)) {
    BibDayMonth dm(int(d.low16 & 0xFF), int(m.low16 & 0xFF));
    set(&dm);
  } else {
    set(nullptr);
  }
}

void LoadDayMonth(const BibDayMonth* dm, CString& day, CString& month) {
  // Leaves the strings as they are when the record has no date. They are blank by then only
  // because LoadRecordIntoForm cleared the struct first; LoadPages and LoadPublisher depend on the
  // same order.
  if (dm == nullptr) return;
  day = Number(dm->Day());
  month = Number(dm->Month());
}

void StorePages(DBibPublishedWork* r, const CString& from, const CString& to, int consecutive) {
  // A single page number is enough for a range; the other end is then passed on as empty text.
  if (from.IsEmpty() && to.IsEmpty()) {
    r->SetPageRange(nullptr);
  } else {
    BibPageRange range(from, to, consecutive);
    r->SetPageRange(&range);
  }
}

void LoadPages(const DBibPublishedWork* r, CString& from, CString& to, int* pNonConsecutive) {
  const BibPageRange* range = r->GetPageRange();
  if (range == nullptr) return;
  from = range->FirstPage().GetText();
  to = range->LastPage().GetText();
  // The record keeps "consecutive" and the form its opposite, so the flag is inverted here and
  // again when stored. Kinds whose form has no such flag pass null.
  if (pNonConsecutive != nullptr) *pNonConsecutive = range->IsConsecutive() == 0 ? 1 : 0;
}

void StorePublisher(DBibNonPeriodical* r, const CString& publisher, const CString& city) {
  // Either half keeps the pair alive, so a city without a publisher is stored too. The TV and
  // radio kind passes its network as the publisher.
  if (publisher.IsEmpty() && city.IsEmpty()) {
    r->SetPublisherPlace(nullptr);
  } else {
    BibPublisherPlace place(publisher, city);
    r->SetPublisherPlace(&place);
  }
}

void LoadPublisher(const DBibNonPeriodical* r, CString& publisher, CString* city) {
  const BibPublisherPlace* place = r->GetPublisherPlace();
  if (place == nullptr) return;
  publisher = place->Publisher().GetText();
  // A film has no city field and passes null; the record's place is then simply not loaded.
  if (city != nullptr) *city = place->Place().GetText();
}

void StoreSeries(DBibPublishedWork* r, const CString& name) {
  if (name.IsEmpty()) {
    r->SetSeries(nullptr);
  } else {
    // Only the name is entered in the forms, so the series number is given as 0.
    BibSeries series(name, static_cast<unsigned short>(0));
    r->SetSeries(&series);
  }
}

void StoreVolumeCount(DBibNonPeriodical* r, const CString& text) {
  if (text.IsEmpty()) {
    r->SetVolumeCount(nullptr);
  } else {
    // Only an empty text removes the count. "3 vols." is stored as 3, and a text without leading
    // digits is stored as 0.
    CBibNumberField count(static_cast<unsigned short>(ReadTypedNumber(text).low16));
    r->SetVolumeCount(&count);
  }
}

void StoreMediumIndex(DBibPublishedWork* r, int index) {
  // Calls the setter only for a real change, so storing an untouched form leaves the medium alone.
  if (r->GetMediumIndex() != index) r->SetMediumIndex(index);
}

// Must stay equal to the text the form writes when its box is checked (g_strRevisedEdition), or a
// revised edition would not be recognized on loading.
const char* const kRevisedEdition = "Rev. ed.";

// ---- Books and parts of books ---------------------------------------------------
template <class E>
void StorePublishedBookFields(DBibNonPeriodical* r, E& e) {
  // Shared by books and parts of books, whose entry structs use the same member names. The series
  // is missing here although the matching load covers it: each caller stores the series itself,
  // ahead of the name lists.
  StorePublisher(r, e.m_strPublisher, e.m_strCity);
  StoreText(e.m_strYear, [&](const CHeapString* v) { r->SetYear(v); });
  StoreText(e.m_strEdition, [&](const CHeapString* v) { r->SetEdition(v); });
  StoreText(e.m_strVolume, [&](const CHeapString* v) { r->SetVolume(v); });
  StoreVolumeCount(r, e.m_strVolumeCount);
}

template <class E>
void LoadPublishedBookFields(DBibNonPeriodical* r, E& e) {
  e.m_strSeries = r->GetSeries() != nullptr ? CString(r->GetSeries()->Name().GetText()) : CString();
  LoadPublisher(r, e.m_strPublisher, &e.m_strCity);
  e.m_strYear = Text(r->GetYear());
  e.m_strEdition = Text(r->GetEdition());
  // The box has no field of its own in the record; its state is derived from the edition text,
  // which must therefore be loaded first.
  e.m_bRevisedEdition = e.m_strEdition == kRevisedEdition ? 1 : 0;
  e.m_strVolume = Text(r->GetVolume());
  e.m_strVolumeCount = Text(r->GetVolumeCount());
  e.m_nMedium = r->GetMediumIndex();
}
}  // namespace

void CBibDoc::ClearKindFields(int kind) {
  switch (kind) {
    case BIB_CLASS_BOOK: m_book.Clear(); break;
    case BIB_CLASS_PART_OF_BOOK: m_partOfBook.Clear(); break;
    case BIB_CLASS_JOURNAL: m_journal.Clear(); break;
    case BIB_CLASS_MAGAZINE: m_magazine.Clear(); break;
    case BIB_CLASS_NEWSPAPER: m_newspaper.Clear(); break;
    case BIB_CLASS_REFERENCE_ARTICLE: m_refArticle.Clear(); break;
    case BIB_CLASS_OTHER: m_other.Clear(); break;
    case BIB_CLASS_TV_RADIO: m_tvRadio.Clear(); break;
    case BIB_CLASS_LETTER: m_letter.Clear(); break;
    case BIB_CLASS_AUDIO_RECORDING: m_audio.Clear(); break;
    case BIB_CLASS_FILM: m_film.Clear(); break;
    case BIB_CLASS_ONLINE_SOURCE: m_online.Clear(); break;
    // An unknown kind returns early, so the selected mark keeps its value.
    default: return;
  }
  m_bSelected = 0;
}

void CBibDoc::LoadRecordIntoForm() {
  DBibWorkCited* src = m_pCurrentSource;
  // Without a current source the entry fields keep what they hold; they are not cleared.
  if (src == nullptr) return;
  // Has to precede the loading: several helpers skip their fields when the record lacks the value,
  // and text from the previous source would otherwise remain.
  ClearKindFields(m_chKind);
  if (SourceTypeIndexFromKind(m_chKind) < 0) return;
  // Set after the clearing, which resets this mark to 0.
  m_bSelected = src->IsSelected() ? 1 : 0;
  switch (m_chKind) {
    case BIB_CLASS_BOOK: {
      auto* r = static_cast<DBibBook*>(src);
      BookEntry& e = m_book;
      e.m_strTitle = Text(r->GetTitle());
      // A book has no separate authors of a containing book, so that group is null. The returned
      // flag tells whether the record has a name list.
      e.m_bHasNameList = LoadBookNames(r, BIB_ROWS(e, Author), nullptr, BIB_ROWS(e, Editor), BIB_ROWS(e, Translator));
      LoadPublishedBookFields(r, e);
      break;
    }
    case BIB_CLASS_PART_OF_BOOK: {
      auto* r = static_cast<DBibPartOfBook*>(src);
      PartOfBookEntry& e = m_partOfBook;
      e.m_strTitle = Text(r->GetTitle());
      e.m_strBookTitle = Text(r->GetBookTitle());
      // LoadBookNames takes this group by pointer, so it needs a named object that lasts through
      // the call.
      const NameRows bookAuthors = BIB_ROWS(e, BookAuthor);
      e.m_bHasNameList =
          LoadBookNames(r, BIB_ROWS(e, Author), &bookAuthors, BIB_ROWS(e, Editor), BIB_ROWS(e, Translator));
      LoadPublishedBookFields(r, e);
      // This form has no flag for non-consecutive pages; the store always passes 1 for
      // consecutive.
      LoadPages(r, e.m_strPageFrom, e.m_strPageTo, nullptr);
      break;
    }
    case BIB_CLASS_JOURNAL: {
      auto* r = static_cast<DBibJournal*>(src);
      JournalEntry& e = m_journal;
      e.m_strTitle = Text(r->GetTitle());
      e.m_strJournal = Text(r->GetPeriodicalName());
      e.m_strSeries = r->GetSeries() != nullptr ? CString(r->GetSeries()->Name().GetText()) : CString();
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strYear = Text(r->GetYear());
      e.m_strIssue = Text(r->GetIssue());
      e.m_strVolume = Text(r->GetVolume());
      LoadPages(r, e.m_strPageFrom, e.m_strPageTo, nullptr);
      break;
    }
    case BIB_CLASS_MAGAZINE: {
      auto* r = static_cast<DBibMagazine*>(src);
      MagazineEntry& e = m_magazine;
      e.m_strTitle = Text(r->GetTitle());
      e.m_strMagazine = Text(r->GetPeriodicalName());
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strVolume = Text(r->GetVolume());
      e.m_strYear = Text(r->GetYear());
      LoadDayMonth(r->GetDayMonth(), e.m_strDay, e.m_strMonth);
      LoadPages(r, e.m_strPageFrom, e.m_strPageTo, &e.m_bNonConsecutive);
      break;
    }
    case BIB_CLASS_NEWSPAPER: {
      auto* r = static_cast<DBibNewspaper*>(src);
      NewspaperEntry& e = m_newspaper;
      e.m_strTitle = Text(r->GetTitle());
      e.m_strNewspaper = Text(r->GetPeriodicalName());
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strYear = Text(r->GetYear());
      LoadDayMonth(r->GetDayMonth(), e.m_strDay, e.m_strMonth);
      e.m_strCity = Text(r->GetCity());
      e.m_strEdition = Text(r->GetEdition());
      LoadPages(r, e.m_strPageFrom, e.m_strPageTo, &e.m_bNonConsecutive);
      // LoadPages handles only the two page numbers and the flag, so the section, which only
      // newspapers use, is read from the same range separately.
      if (const BibPageRange* range = r->GetPageRange()) e.m_strSection = range->Section().GetText();
      break;
    }
    case BIB_CLASS_REFERENCE_ARTICLE: {
      auto* r = static_cast<DBibReferenceArticle*>(src);
      ReferenceArticleEntry& e = m_refArticle;
      e.m_strTitle = Text(r->GetTitle());
      e.m_strEncyclopedia = Text(r->GetBookTitle());
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strYear = Text(r->GetYear());
      e.m_strEdition = Text(r->GetEdition());
      e.m_nMedium = r->GetMediumIndex();
      break;
    }
    case BIB_CLASS_OTHER: {
      // The whole entry is one free text, kept in the record's title field.
      m_other.m_strText = Text(src->GetTitle());
      // An other source never keeps an author-name list.
      if (src->GetAuthors() != nullptr) src->SetAuthors(nullptr);
      break;
    }
    case BIB_CLASS_TV_RADIO: {
      auto* r = static_cast<DBibTVRadio*>(src);
      TVRadioEntry& e = m_tvRadio;
      e.m_strTitle = Text(r->GetTitle());
      e.m_strEpisode = Text(r->GetEpisodeName());
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strYear = Text(r->GetYear());
      LoadDayMonth(r->GetDayMonth(), e.m_strDay, e.m_strMonth);
      // The network and its city are kept in the record's publisher and place, so there is no
      // separate field to look for.
      LoadPublisher(r, e.m_strNetwork, &e.m_strCity);
      e.m_strLocalStation = Text(r->GetLocalStation());
      LoadPeopleRows(r, BIB_ROWS(e, Producer), BIB_ROWS(e, Director), BIB_ROWS(e, Performer));
      break;
    }
    case BIB_CLASS_LETTER: {
      auto* r = static_cast<DBibLetter*>(src);
      LetterEntry& e = m_letter;
      e.m_strSubject = Text(r->GetTitle());
      e.m_strKindOfDocument = Text(r->GetDocumentKind());
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strYear = Text(r->GetYear());
      LoadDayMonth(r->GetDayMonth(), e.m_strDay, e.m_strMonth);
      break;
    }
    case BIB_CLASS_AUDIO_RECORDING: {
      auto* r = static_cast<DBibAudioRecording*>(src);
      AudioEntry& e = m_audio;
      e.m_strTitle = Text(r->GetTitle());
      e.m_strSelection = Text(r->GetSelectionTitle());
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strYear = Text(r->GetYear());
      LoadPublisher(r, e.m_strPublisher, &e.m_strCity);
      // The record counts media from 1 and the radio buttons from 0: a stored 3 selects button 2.
      // A stored 0 or less selects the first button, and the next store then writes 1.
      e.m_nMedium = r->GetMedium() > 0 ? r->GetMedium() - 1 : 0;
      break;
    }
    case BIB_CLASS_FILM: {
      auto* r = static_cast<DBibFilm*>(src);
      FilmEntry& e = m_film;
      e.m_strTitle = Text(r->GetTitle());
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strYear = Text(r->GetYear());
      LoadPublisher(r, e.m_strPublisher, nullptr);
      e.m_nMedium = r->GetMedium() > 0 ? r->GetMedium() - 1 : 0;
      LoadPeopleRows(r, BIB_ROWS(e, Producer), BIB_ROWS(e, Director), BIB_ROWS(e, Performer));
      break;
    }
    case BIB_CLASS_ONLINE_SOURCE: {
      auto* r = static_cast<DBibOnlineSource*>(src);
      OnlineEntry& e = m_online;
      e.m_strTitle = Text(r->GetTitle());
      e.m_strSourceName = Text(r->GetSourceName());
      LoadAuthorRows(r, BIB_ROWS(e, Author));
      e.m_strIssue = Text(r->GetIssue());
      e.m_strVolume = Text(r->GetVolume());
      e.m_strYear = Text(r->GetYear());
      LoadDayMonth(r->GetDayMonth(), e.m_strDay, e.m_strMonth);
      e.m_strService = Text(r->GetComputerService());
      e.m_strPath = Text(r->GetUrlAndPath());
      e.m_strAccessYear = Text(r->GetAccessYear());
      // The date of access is a second day and month beside the publication date above, with its
      // own getter and its own pair of entry fields.
      LoadDayMonth(r->GetAccessDayMonth(), e.m_strAccessDay, e.m_strAccessMonth);
      break;
    }
    default: break;
  }
}

void CBibDoc::StoreFormIntoRecord() {
  DBibWorkCited* src = m_pCurrentSource;
  // Without a source or with a kind outside the table nothing is written, not even the selected
  // mark.
  if (src == nullptr || SourceTypeIndexFromKind(m_chKind) < 0) return;
  src->SetSelected(m_bSelected);
  // These three helpers write fields that the base record class offers, so they work on src for
  // every kind; fields of one kind go through the cast pointer r.
  auto title = [&](const CString& text) { StoreText(text, [&](const CHeapString* v) { src->SetTitle(v); }); };
  auto year = [&](const CString& text) { StoreText(text, [&](const CHeapString* v) { src->SetYear(v); }); };
  auto dayMonth = [&](const CString& day, const CString& month) {
    StoreDayMonth(day, month, [&](const BibDayMonth* v) { src->SetDayMonth(v); });
  };
  switch (m_chKind) {
    case BIB_CLASS_BOOK: {
      auto* r = static_cast<DBibBook*>(src);
      BookEntry& e = m_book;
      title(e.m_strTitle);
      StoreSeries(r, e.m_strSeries);
      StoreBookNames(r, BIB_ROWS(e, Author), nullptr, BIB_ROWS(e, Editor), BIB_ROWS(e, Translator));
      // Taken from the record only after StoreBookNames has run, so that the flag describes the
      // list as it now stands, including one that was just created or removed.
      e.m_bHasNameList = r->GetAuthors() != nullptr ? 1 : 0;
      StorePublishedBookFields(r, e);
      StoreMediumIndex(r, e.m_nMedium);
      break;
    }
    case BIB_CLASS_PART_OF_BOOK: {
      auto* r = static_cast<DBibPartOfBook*>(src);
      PartOfBookEntry& e = m_partOfBook;
      title(e.m_strTitle);
      // The title stored above is that of the part; the book that contains it has its own field.
      StoreText(e.m_strBookTitle, [&](const CHeapString* v) { r->SetBookTitle(v); });
      StoreSeries(r, e.m_strSeries);
      const NameRows bookAuthors = BIB_ROWS(e, BookAuthor);
      StoreBookNames(r, BIB_ROWS(e, Author), &bookAuthors, BIB_ROWS(e, Editor), BIB_ROWS(e, Translator));
      e.m_bHasNameList = r->GetAuthors() != nullptr ? 1 : 0;
      StorePublishedBookFields(r, e);
      StorePages(r, e.m_strPageFrom, e.m_strPageTo, 1);
      StoreMediumIndex(r, e.m_nMedium);
      break;
    }
    case BIB_CLASS_JOURNAL: {
      auto* r = static_cast<DBibJournal*>(src);
      JournalEntry& e = m_journal;
      title(e.m_strTitle);
      StoreText(e.m_strJournal, [&](const CHeapString* v) { r->SetPeriodicalName(v); });
      StoreSeries(r, e.m_strSeries);
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleA);
      year(e.m_strYear);
      StoreText(e.m_strIssue, [&](const CHeapString* v) { r->SetIssue(v); });
      StoreText(e.m_strVolume, [&](const CHeapString* v) { r->SetVolume(v); });
      StorePages(r, e.m_strPageFrom, e.m_strPageTo, 1);
      break;
    }
    case BIB_CLASS_MAGAZINE: {
      auto* r = static_cast<DBibMagazine*>(src);
      MagazineEntry& e = m_magazine;
      title(e.m_strTitle);
      StoreText(e.m_strMagazine, [&](const CHeapString* v) { r->SetPeriodicalName(v); });
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleA);
      StoreText(e.m_strVolume, [&](const CHeapString* v) { r->SetVolume(v); });
      year(e.m_strYear);
      dayMonth(e.m_strDay, e.m_strMonth);
      // Turns the box back into the record's sense: unchecked (0) is stored as consecutive 1,
      // checked as 0.
      StorePages(r, e.m_strPageFrom, e.m_strPageTo, e.m_bNonConsecutive == 0 ? 1 : 0);
      break;
    }
    case BIB_CLASS_NEWSPAPER: {
      auto* r = static_cast<DBibNewspaper*>(src);
      NewspaperEntry& e = m_newspaper;
      title(e.m_strTitle);
      StoreText(e.m_strNewspaper, [&](const CHeapString* v) { r->SetPeriodicalName(v); });
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleA);
      year(e.m_strYear);
      dayMonth(e.m_strDay, e.m_strMonth);
      StoreText(e.m_strCity, [&](const CHeapString* v) { r->SetCity(v); });
      StoreText(e.m_strEdition, [&](const CHeapString* v) { r->SetEdition(v); });
      // The section belongs to the page range, so a section without page numbers is enough to keep
      // the range; StorePages would drop it.
      if (e.m_strPageFrom.IsEmpty() && e.m_strPageTo.IsEmpty() && e.m_strSection.IsEmpty()) {
        r->SetPageRange(nullptr);
      } else {
        // Changes the entry field itself, not a copy: "b" becomes "B" in both the record and the
        // struct, and the control shows it after the next exchange to the screen.
        e.m_strSection.MakeUpper();
        BibPageRange range(e.m_strPageFrom, e.m_strPageTo, e.m_strSection, e.m_bNonConsecutive == 0 ? 1 : 0);
        r->SetPageRange(&range);
      }
      break;
    }
    case BIB_CLASS_REFERENCE_ARTICLE: {
      auto* r = static_cast<DBibReferenceArticle*>(src);
      ReferenceArticleEntry& e = m_refArticle;
      title(e.m_strTitle);
      StoreText(e.m_strEncyclopedia, [&](const CHeapString* v) { r->SetBookTitle(v); });
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleA);
      year(e.m_strYear);
      StoreText(e.m_strEdition, [&](const CHeapString* v) { r->SetEdition(v); });
      StoreMediumIndex(r, e.m_nMedium);
      break;
    }
    case BIB_CLASS_OTHER:
      title(m_other.m_strText);
      // Removes any author list on each store, as the load does, since this form offers no rows
      // for names.
      src->SetAuthors(nullptr);
      break;
    case BIB_CLASS_TV_RADIO: {
      auto* r = static_cast<DBibTVRadio*>(src);
      TVRadioEntry& e = m_tvRadio;
      title(e.m_strTitle);
      StoreText(e.m_strEpisode, [&](const CHeapString* v) { r->SetEpisodeName(v); });
      // TV and radio programs, letters, recordings, films and online sources store their author
      // rows with kRuleB; periodicals and reference articles use kRuleA.
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleB);
      year(e.m_strYear);
      dayMonth(e.m_strDay, e.m_strMonth);
      StorePublisher(r, e.m_strNetwork, e.m_strCity);
      StoreText(e.m_strLocalStation, [&](const CHeapString* v) { r->SetLocalStation(v); });
      StorePeopleRows(r, BIB_ROWS(e, Producer), BIB_ROWS(e, Director), BIB_ROWS(e, Performer));
      break;
    }
    case BIB_CLASS_LETTER: {
      auto* r = static_cast<DBibLetter*>(src);
      LetterEntry& e = m_letter;
      title(e.m_strSubject);
      StoreText(e.m_strKindOfDocument, [&](const CHeapString* v) { r->SetDocumentKind(v); });
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleB);
      year(e.m_strYear);
      dayMonth(e.m_strDay, e.m_strMonth);
      break;
    }
    case BIB_CLASS_AUDIO_RECORDING: {
      auto* r = static_cast<DBibAudioRecording*>(src);
      AudioEntry& e = m_audio;
      title(e.m_strTitle);
      StoreText(e.m_strSelection, [&](const CHeapString* v) { r->SetSelectionTitle(v); });
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleB);
      year(e.m_strYear);
      StorePublisher(r, e.m_strPublisher, e.m_strCity);
      // Shifts the zero-based button index to the record's count from 1, the reverse of the step
      // in the load: button 0 is stored as 1.
      r->SetMedium(e.m_nMedium + 1);
      break;
    }
    case BIB_CLASS_FILM: {
      auto* r = static_cast<DBibFilm*>(src);
      FilmEntry& e = m_film;
      title(e.m_strTitle);
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleB);
      year(e.m_strYear);
      // Only the publisher decides here, because the film form has no city; the place half is
      // always written empty.
      if (e.m_strPublisher.IsEmpty()) {
        r->SetPublisherPlace(nullptr);
      } else {
        BibPublisherPlace place(e.m_strPublisher, "");
        r->SetPublisherPlace(&place);
      }
      r->SetMedium(e.m_nMedium + 1);
      StorePeopleRows(r, BIB_ROWS(e, Producer), BIB_ROWS(e, Director), BIB_ROWS(e, Performer));
      break;
    }
    case BIB_CLASS_ONLINE_SOURCE: {
      auto* r = static_cast<DBibOnlineSource*>(src);
      OnlineEntry& e = m_online;
      title(e.m_strTitle);
      StoreText(e.m_strSourceName, [&](const CHeapString* v) { r->SetSourceName(v); });
      StoreAuthorRows(r, BIB_ROWS(e, Author), kRuleB);
      StoreText(e.m_strIssue, [&](const CHeapString* v) { r->SetIssue(v); });
      StoreText(e.m_strVolume, [&](const CHeapString* v) { r->SetVolume(v); });
      year(e.m_strYear);
      dayMonth(e.m_strDay, e.m_strMonth);
      StoreText(e.m_strService, [&](const CHeapString* v) { r->SetComputerService(v); });
      StoreText(e.m_strPath, [&](const CHeapString* v) { r->SetUrlAndPath(v); });
      StoreText(e.m_strAccessYear, [&](const CHeapString* v) { r->SetAccessYear(v); });
      // Calls StoreDayMonth directly because the dayMonth helper writes the publication date,
      // which the access date would overwrite.
      StoreDayMonth(e.m_strAccessDay, e.m_strAccessMonth, [&](const BibDayMonth* v) { r->SetAccessDayMonth(v); });
      break;
    }
    default: break;
  }
}
