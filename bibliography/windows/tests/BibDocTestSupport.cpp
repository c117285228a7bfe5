// Test support for the bibliography document (see BibDocTestSupport.h).
#include "bibliography/windows/tests/BibDocTestSupport.h"

#include "bibliography/records/SortIndex.h"
#include "objectstore/DbKit.h"
#include "objectstore/DbStore.h"

// The file system goes in before the kit starts, and the classes are registered before a test
// makes its first document. TearDown undoes this in reverse.
void BibDocTest::SetUp() {
  DbSetFileSystem(&fs);
  DbKitStartup(0);
  // The cast comes before the shift because 1 << 40 does not fit a 32-bit int; the result is
  // 1,099,511,627,776.
  g_dbMemoryBudget = int64_t(1) << 40;
  RegisterBibliographyClasses();
  CBibDoc::SetFallbackStyle(1);
}

// The documents are closed and destroyed while the kit and the memory file system still stand. The
// store pointer is cleared so the next test does not start with one from this test.
void BibDocTest::TearDown() {
  for (auto& d : docs) d->OnCloseDocument();
  docs.clear();
  g_currentStore = nullptr;
  DbKitShutdown();
  DbSetFileSystem(nullptr);
}

// OnNewDocument takes no kind, so the choice travels through the global g_sourceTypeIndex, which
// must be set first. The returned pointer is borrowed: docs owns the document, and TearDown ends
// its life.
CBibDoc* BibDocTest::NewDoc(int kind) {
  g_sourceTypeIndex = short(SourceTypeIndexFromKind(kind));
  auto doc = std::make_unique<CBibDoc>();
  // With auto-delete on, OnCloseDocument would delete the document, and the unique_ptr in docs
  // would then delete it a second time.
  doc->m_bAutoDelete = FALSE;
  EXPECT_TRUE(doc->OnNewDocument());
  doc->LoadRecordIntoForm();  // as the window does when it opens
  docs.push_back(std::move(doc));
  return docs.back().get();
}

// The flag is cleared first so that its value afterwards speaks for this commit alone. A modified
// state from before the call is lost.
bool BibDocTest::Commit(CBibDoc* doc) {
  doc->SetModifiedFlag(FALSE);
  doc->CommitCurrentSource();
  return doc->IsModified() != FALSE;
}

namespace {
// Both macros fill FieldRef by position, so a member added to or moved within that struct shifts
// their arguments.
#define TEXT(f) FieldRef{kText, &(f)}
// NAMES(e, Author, false) pairs e.m_strAuthorLast with e.m_strAuthorFirst. The row count comes
// from std::size on the last names, so these must be real arrays, with at least as many first
// names.
#define NAMES(s, G, B) \
  FieldRef{kNames, nullptr, nullptr, nullptr, (s).m_str##G##Last, (s).m_str##G##First, int(std::size((s).m_str##G##Last)), B}
FieldRef Day(CString& d, CString& m) { FieldRef f{kDay}; f.day = &d; f.month = &m; return f; }
// The maximum is itself a legal value: Index(v, 2) allows 0, 1 and 2.
FieldRef Index(int& v, int max) { FieldRef f{kIndex}; f.value = &v; f.max = max; return f; }
FieldRef Flag(int& v, std::vector<CString*> needsAny) { FieldRef f{kFlag}; f.value = &v; f.needsAny = needsAny; return f; }
FieldRef Of(FieldType t, CString& s) { FieldRef f{t}; f.text = &s; return f; }
FieldRef Edition(CString& s, int& flag) { FieldRef f{kEdition}; f.text = &s; f.value = &flag; return f; }
}  // namespace

// The entries point into the document's own members, so the list must not outlive it. The list's
// order fixes the order of the values in Snapshot and ExpectedAfterStore, and also which random
// draw each field gets. An entry field left out here goes unchecked by both.
std::vector<FieldRef> KindFields(CBibDoc& doc, int kind) {
  std::vector<FieldRef> f;
  f.push_back(Flag(doc.m_bSelected, {}));
  switch (kind) {
    case BIB_CLASS_BOOK: {
      BookEntry& e = doc.m_book;
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strSeries), NAMES(e, Author, false), TEXT(e.m_strPublisher),
                         TEXT(e.m_strCity), TEXT(e.m_strYear), Edition(e.m_strEdition, e.m_bRevisedEdition),
                         TEXT(e.m_strVolume), Of(kVolumeCount, e.m_strVolumeCount), NAMES(e, Translator, false),
                         NAMES(e, Editor, false), Index(e.m_nMedium, 2)});
      break;
    }
    case BIB_CLASS_PART_OF_BOOK: {
      PartOfBookEntry& e = doc.m_partOfBook;
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strBookTitle), TEXT(e.m_strSeries), NAMES(e, Author, false),
                         TEXT(e.m_strPublisher), TEXT(e.m_strCity), TEXT(e.m_strYear),
                         Edition(e.m_strEdition, e.m_bRevisedEdition), TEXT(e.m_strVolume),
                         Of(kVolumeCount, e.m_strVolumeCount), TEXT(e.m_strPageFrom), TEXT(e.m_strPageTo),
                         NAMES(e, BookAuthor, false), NAMES(e, Translator, false), NAMES(e, Editor, false),
                         Index(e.m_nMedium, 2)});
      break;
    }
    case BIB_CLASS_JOURNAL: {
      JournalEntry& e = doc.m_journal;
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strJournal), TEXT(e.m_strSeries), NAMES(e, Author, false),
                         TEXT(e.m_strYear), TEXT(e.m_strVolume), TEXT(e.m_strIssue), TEXT(e.m_strPageFrom),
                         TEXT(e.m_strPageTo)});
      break;
    }
    case BIB_CLASS_MAGAZINE: {
      MagazineEntry& e = doc.m_magazine;
      // The non-consecutive flag is expected back if either page field holds text; with both empty
      // it is expected as 0.
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strMagazine), NAMES(e, Author, false), TEXT(e.m_strVolume),
                         TEXT(e.m_strYear), Day(e.m_strDay, e.m_strMonth), TEXT(e.m_strPageFrom), TEXT(e.m_strPageTo),
                         Flag(e.m_bNonConsecutive, {&e.m_strPageFrom, &e.m_strPageTo})});
      break;
    }
    case BIB_CLASS_NEWSPAPER: {
      NewspaperEntry& e = doc.m_newspaper;
      // Here a section alone is enough to keep the flag. The edition is plain text, with no
      // revised flag tied to it as in the book kinds.
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strNewspaper), NAMES(e, Author, false), TEXT(e.m_strYear),
                         Day(e.m_strDay, e.m_strMonth), TEXT(e.m_strCity), TEXT(e.m_strEdition), TEXT(e.m_strPageFrom),
                         TEXT(e.m_strPageTo), Of(kSection, e.m_strSection),
                         Flag(e.m_bNonConsecutive, {&e.m_strPageFrom, &e.m_strPageTo, &e.m_strSection})});
      break;
    }
    case BIB_CLASS_REFERENCE_ARTICLE: {
      ReferenceArticleEntry& e = doc.m_refArticle;
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strEncyclopedia), NAMES(e, Author, false), TEXT(e.m_strYear),
                         TEXT(e.m_strEdition), Index(e.m_nMedium, 2)});
      break;
    }
    case BIB_CLASS_OTHER: f.push_back(TEXT(doc.m_other.m_strText)); break;
    case BIB_CLASS_TV_RADIO: {
      TVRadioEntry& e = doc.m_tvRadio;
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strEpisode), NAMES(e, Author, true), TEXT(e.m_strYear),
                         Day(e.m_strDay, e.m_strMonth), TEXT(e.m_strCity), TEXT(e.m_strNetwork),
                         TEXT(e.m_strLocalStation), NAMES(e, Producer, true), NAMES(e, Director, true),
                         NAMES(e, Performer, true)});
      break;
    }
    case BIB_CLASS_LETTER: {
      LetterEntry& e = doc.m_letter;
      f.insert(f.end(), {TEXT(e.m_strKindOfDocument), TEXT(e.m_strSubject), NAMES(e, Author, true), TEXT(e.m_strYear),
                         Day(e.m_strDay, e.m_strMonth)});
      break;
    }
    case BIB_CLASS_AUDIO_RECORDING: {
      AudioEntry& e = doc.m_audio;
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strSelection), NAMES(e, Author, true), TEXT(e.m_strYear),
                         TEXT(e.m_strCity), TEXT(e.m_strPublisher), Index(e.m_nMedium, 3)});
      break;
    }
    case BIB_CLASS_FILM: {
      FilmEntry& e = doc.m_film;
      f.insert(f.end(), {TEXT(e.m_strTitle), NAMES(e, Author, true), TEXT(e.m_strYear), TEXT(e.m_strPublisher),
                         Index(e.m_nMedium, 4), NAMES(e, Producer, true), NAMES(e, Director, true),
                         NAMES(e, Performer, true)});
      break;
    }
    case BIB_CLASS_ONLINE_SOURCE: {
      OnlineEntry& e = doc.m_online;
      // The publication date and the access date are separate pairs, so one can come back blank
      // while the other is kept.
      f.insert(f.end(), {TEXT(e.m_strTitle), TEXT(e.m_strSourceName), NAMES(e, Author, true), TEXT(e.m_strVolume),
                         TEXT(e.m_strIssue), TEXT(e.m_strYear), Day(e.m_strDay, e.m_strMonth), TEXT(e.m_strService),
                         TEXT(e.m_strPath), TEXT(e.m_strAccessYear), Day(e.m_strAccessDay, e.m_strAccessMonth)});
      break;
    }
    default: break;
  }
  return f;
}

namespace {
// Both bounds of the distribution are inclusive, hence size() - 1. The list must not be empty, or
// the subtraction wraps around.
std::string Pick(std::mt19937& rng, const std::vector<std::string>& choices) {
  return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(rng)];
}
// The empty string stands twice, so 2 draws in 13 leave a field blank. The two spellings of "Rev.
// ed." differ in case because the edition flag follows the exact text.
const std::vector<std::string> kWords = {"", "", "Smith", "the Raven", " ", "O'Neil", "a {b} \\c", "Rev. ed.", "rev. ed.",
                                         "Zoe", "Ann Lee", "1999", "x"};
// The values sit on both sides of the month limit (12, 13) and the day limit (31, 32). 261 does
// not fit a byte: 261 & 0xFF is 5.
const std::vector<std::string> kNumbers = {"", "", "0", "5", "12", "13", "31", "32", "261", "-3", "x", "7th", " 4",
                                           "99999999999999999999"};
}  // namespace

void FillRandom(CBibDoc& doc, int kind, std::mt19937& rng, int names) {
  for (FieldRef& f : KindFields(doc, kind)) {
    switch (f.type) {
      case kText:
      case kSection:
      // An edition's flag is not touched here; ExpectedAfterStore works it out from the text,
      // whatever the flag held before.
      case kEdition: *f.text = Pick(rng, kWords).c_str(); break;
      case kVolumeCount: *f.text = Pick(rng, kNumbers).c_str(); break;
      case kDay:
        *f.day = Pick(rng, kNumbers).c_str();
        *f.month = Pick(rng, kNumbers).c_str();
        break;
      case kNames:
        for (int i = 0; i < f.rows; ++i) {
          // A negative count tosses a coin for each row, which can leave gaps between names. A
          // count of 2 fills rows 0 and 1 and clears the rest. A filled row may still draw empty
          // strings.
          const bool filled = names < 0 ? rng() % 2 == 0 : i < names;
          f.last[i] = filled ? Pick(rng, kWords).c_str() : "";
          f.first[i] = filled ? Pick(rng, kWords).c_str() : "";
        }
        break;
      case kIndex: *f.value = int(rng() % unsigned(f.max + 1)); break;
      case kFlag: *f.value = int(rng() % 2); break;
    }
  }
}

// Values are pushed in the same order as in ExpectedAfterStore, since the two results are compared
// position by position.
FieldValues Snapshot(CBibDoc& doc, int kind) {
  FieldValues v;
  for (FieldRef& f : KindFields(doc, kind)) {
    switch (f.type) {
      case kText:
      case kSection:
      case kVolumeCount: v.texts.push_back(std::string(*f.text)); break;
      case kEdition:
        v.texts.push_back(std::string(*f.text));
        v.numbers.push_back(*f.value);
        break;
      case kDay:
        v.texts.push_back(std::string(*f.day));
        v.texts.push_back(std::string(*f.month));
        break;
      case kNames:
        for (int i = 0; i < f.rows; ++i) {
          v.texts.push_back(std::string(f.last[i]));
          v.texts.push_back(std::string(f.first[i]));
        }
        break;
      case kIndex:
      case kFlag: v.numbers.push_back(*f.value); break;
    }
  }
  return v;
}

// Call this before the store and reload, while the fields still hold what was typed; the document
// itself is not changed.
FieldValues ExpectedAfterStore(CBibDoc& doc, int kind) {
  FieldValues v;
  for (FieldRef& f : KindFields(doc, kind)) {
    switch (f.type) {
      case kText: v.texts.push_back(std::string(*f.text)); break;
      case kSection: {
        CString s = *f.text;
        s.MakeUpper();
        v.texts.push_back(std::string(s));
        break;
      }
      case kVolumeCount:
        // An empty count stays empty instead of turning into a number.
        v.texts.push_back(f.text->IsEmpty() ? std::string() : std::to_string(ReadTypedNumber(*f.text).low16));
        break;
      case kEdition:
        v.texts.push_back(std::string(*f.text));
        v.numbers.push_back(*f.text == "Rev. ed." ? 1 : 0);
        break;
      case kDay: {
        const TypedNumber d = ReadTypedNumber(*f.day), m = ReadTypedNumber(*f.month);
        // One part in range keeps both. Day 32 with month 12 comes back as 32 and 12, while day 32
        // with month 13 comes back as two blanks. Each kept part is cut to its low byte, so day
        // 261 with month 5 gives 5 and 5.
        if ((m.value >= 1 && m.value <= 12) || (d.value >= 1 && d.value <= 31)) {
          v.texts.push_back(std::to_string(d.low16 & 0xFF));
          v.texts.push_back(std::to_string(m.low16 & 0xFF));
        } else {
          v.texts.push_back("");
          v.texts.push_back("");
        }
        break;
      }
      case kNames: {
        std::vector<std::pair<std::string, std::string>> taken;
        // Kept rows close up over the gaps. A row with just a first name is kept when ruleB is
        // false and dropped when it is true.
        for (int i = 0; i < f.rows; ++i)
          if (!f.last[i].IsEmpty() || (!f.ruleB && !f.first[i].IsEmpty()))
            taken.emplace_back(std::string(f.last[i]), std::string(f.first[i]));
        // Pads with blank pairs up to the form's fixed row count: of three rows with only the
        // second filled, that name comes first and two blank rows follow.
        taken.resize(size_t(f.rows));
        for (auto& p : taken) {
          v.texts.push_back(p.first);
          v.texts.push_back(p.second);
        }
        break;
      }
      case kIndex: v.numbers.push_back(*f.value); break;
      case kFlag: {
        // An empty needsAny means the flag stands alone and keeps its value. Otherwise one
        // non-empty neighbour is enough, and a single space counts as text.
        bool present = f.needsAny.empty();
        for (CString* s : f.needsAny) present = present || !s->IsEmpty();
        v.numbers.push_back(present ? *f.value : 0);
        break;
      }
    }
  }
  return v;
}

// The brackets make empty and blank texts visible in a failure message, as in "[Smith][][ ] | 1
// 0".
std::string Describe(const FieldValues& v) {
  std::string s;
  for (const std::string& t : v.texts) s += "[" + t + "]";
  s += " |";
  for (int n : v.numbers) s += " " + std::to_string(n);
  return s;
}
