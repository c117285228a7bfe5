// MLA citation builders (see MLABuilders.h).
#include "bibliography/records/MLABuilders.h"

#include <cstring>

// Turns single field values into the pieces of an MLA entry. The functions returning a string word
// one value, while those returning an element mostly deal with null arguments and wrap that
// wording through BibElement. The larger builders for journals, newspapers and online sources
// chain several wordings into one element. An empty string means there is nothing to say, and
// callers test for it before adding a separator. Text must be escaped exactly once: the wording
// functions return it already escaped, except AbbreviatePublisher, which works on the typed text
// before escaping.
const char* BibOrdinalSuffix(long value) {
  // The last two digits are tested first because 11 to 13 break the last-digit rule: 111 leaves 11
  // and gets "th", while 121 leaves 21 and falls through to "st".
  long tens = value % 100;
  if (tens >= 11 && tens <= 13) return "th";
  switch (value % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// The comma appears only when both parts are present; a name with a single part is given as that
// part alone, and one with neither gives an empty string.
std::string MLAInvertedName(const BibNamePair& pair) {
  const CBibString& last = pair.LastName();
  const CBibString& first = pair.FirstName();
  if (!last.IsEmpty() && !first.IsEmpty()) return BibEsc(last) + ", " + BibEsc(first);
  return !last.IsEmpty() ? BibEsc(last) : BibEsc(first);
}

std::string MLANormalName(const BibNamePair& pair) {
  const CBibString& last = pair.LastName();
  const CBibString& first = pair.FirstName();
  if (!last.IsEmpty() && !first.IsEmpty()) return BibEsc(first) + " " + BibEsc(last);
  return !last.IsEmpty() ? BibEsc(last) : BibEsc(first);
}

// Only the first name can be inverted, since that is the one an entry is filed under; the others
// stay in normal order. Three names give "Smith, John, Ann Lee, and Bo Day" when inverted.
std::string MLANameListText(const std::vector<BibNamePair>& list, bool invert) {
  size_t n = list.size();
  if (n == 0) return std::string();
  std::string t = invert ? MLAInvertedName(list[0]) : MLANormalName(list[0]);
  // Four or more names are cut to the first one, so the loop below handles at most three.
  if (n >= 4) return t + ", et al";
  // Two names in normal order need no comma, as in "John Smith and Ann Lee". When the first is
  // inverted, the comma stays: "Smith, John, and Ann Lee".
  const char* separator = (n == 2 && !invert) ? " " : ", ";
  for (size_t i = 1; i < n; ++i) {
    t += separator;
    if (i == n - 1) t += "and ";
    t += MLANormalName(list[i]);
  }
  return t;
}

// Only editors and translators have an abbreviation; other roles give an empty string, which
// MLAAuthorsElement takes as a sign to add nothing. The plural flag affects editors alone, because
// "trans." serves for one or many.
std::string MLARoleAbbreviation(const CBibRole* role, bool capital, bool plural) {
  if (!role) return std::string();
  if (role->GetCode() == BIB_ROLE_EDITOR) return std::string(capital ? "Ed" : "ed") + (plural ? "s" : "") + ".";
  if (role->GetCode() == BIB_ROLE_TRANSLATOR) return capital ? "Trans." : "trans.";
  return std::string();
}

CCitationElement MLAAuthorsElement(const BibNameList* names, const CBibRole* role) {
  if (!names || names->GetCount() == 0) return CCitationElement();
  // A list can have entries and still word to nothing when its first and only name is blank, hence
  // the second test for empty text.
  std::string t = MLANameListText(names->m_pairs, true);
  if (t.empty()) return CCitationElement();
  if (role) {
    std::string w = MLARoleAbbreviation(role, false, names->GetCount() > 1);
    if (!w.empty()) t += ", " + w;
  }
  return BibElement(t);
}

CCitationElement MLATitleElement(const CBibString* title, bool quote, bool underline) {
  if (!title) return CCitationElement();
  // Quotes are tested before underlining, so a caller that sets both flags gets a quoted title.
  if (quote) return BibElement("\"" + BibEsc(*title) + "\"");
  if (underline) return BibElement(BIB_UL_OPEN + BibEsc(*title) + BIB_UL_CLOSE);
  return BibElement(BibEsc(*title));
}

std::string MLAPartTitleText(const CBibString& title) {
  static const char* const generic[] = {"Introduction", "Preface", "Foreword", "Afterword"};
  for (const char* g : generic) {
    // The match is exact and case-sensitive against the typed text: "Preface" stays bare, while
    // "Preface to the Second Edition" is put in quotes.
    if (strcmp(title.GetText(), g) == 0) return BibEsc(title);
  }
  return "\"" + BibEsc(title) + "\"";
}

CCitationElement MLAPartTitleElement(const CBibString* title) {
  if (!title) return CCitationElement();
  return BibElement(MLAPartTitleText(*title));
}

// A month outside 1 to 12 gives an empty string, day included. A day outside 1 to 31 is dropped
// and the month kept, so day 4 of month 7 gives "4 July" and day 0 gives just "July".
std::string MLADayMonthText(const BibDayMonth& dm) {
  static const char* const months[] = {"Jan.", "Feb.", "Mar.", "Apr.", "May", "June", "July", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
  if (dm.Month() < 1 || dm.Month() > 12) return std::string();
  std::string t;
  if (dm.Day() >= 1 && dm.Day() <= 31) t = std::to_string(dm.Day()) + " ";
  return t + months[dm.Month() - 1];
}

CCitationElement MLADateElement(const BibDayMonth* dm, const CBibString* year) {
  // The year is required: a day and month without one give an empty element. With a year but an
  // unusable month, the year stands alone.
  if (!BibHasText(year)) return CCitationElement();
  std::string d = dm ? MLADayMonthText(*dm) : std::string();
  if (d.empty()) return BibElement(BibEsc(*year));
  return BibElement(d + " " + BibEsc(*year));
}

CCitationElement MLAFieldElement(const CBibString* text) {
  if (!text) return CCitationElement();
  return BibElement(BibEsc(*text));
}

std::string MLAEditionText(const CBibString& edition) {
  // A plain number gains its ordinal, so "2" becomes "2nd ed"; anything else, such as "Rev. ed",
  // is kept as typed.
  if (edition.IsPositiveNumber()) {
    return BibEsc(edition) + BibOrdinalSuffix(BibLeadingNumber(edition.GetText())) + " ed";
  }
  return BibEsc(edition);
}

CCitationElement MLAEditionElement(const CBibString* edition) {
  if (!edition) return CCitationElement();
  return BibElement(MLAEditionText(*edition));
}

std::string MLAVolumeText(const CBibString& volume) {
  // A typed "0" counts as no volume, the same as an empty field. The comparison is on the text, so
  // "00" would still be printed.
  if (volume.IsEmpty() || strcmp(volume.GetText(), "0") == 0) return std::string();
  return "Vol. " + BibEsc(volume);
}

CCitationElement MLAVolumeElement(const CBibString* volume) {
  if (!volume) return CCitationElement();
  return BibElement(MLAVolumeText(*volume));
}

std::string MLAVolumeCountText(const CBibString& count) {
  if (count.IsEmpty() || strcmp(count.GetText(), "0") == 0) return std::string();
  return BibEsc(count) + " vols.";
}

CCitationElement MLAVolumeCountElement(const CBibString* count) {
  if (!count) return CCitationElement();
  return BibElement(MLAVolumeCountText(*count));
}

CCitationElement MLASeriesElement(const BibSeries* series) {
  if (!series || series->Name().IsEmpty()) return CCitationElement();
  CCitationElement name = BibElement(BibEsc(series->Name()));
  // The number is added as an element of its own, and only when it starts with a value above zero;
  // without a series name it is not used at all.
  if (BibLeadingNumber(series->Number().GetText()) > 0) {
    return JoinCitationElements(name, BibElement(BibEsc(series->Number())));
  }
  return name;
}

static void ReplaceFirst(std::string& s, const char* what, const char* with) {
  size_t at = s.find(what);
  if (at != std::string::npos) s.replace(at, strlen(what), with);
}

// The order of the replacements matters, because the last one joins what the first two produce:
// "Oxford University Press" becomes "Oxford U Press", then "Oxford U P", then "Oxford UP". When
// the words are apart nothing is joined: "University of Chicago Press" gives "U of Chicago P".
// Each step changes only the first occurrence.
std::string AbbreviatePublisher(const std::string& publisher) {
  std::string s = publisher;
  ReplaceFirst(s, "University", "U");
  ReplaceFirst(s, "Press", "P");
  ReplaceFirst(s, "U P", "UP");
  return s;
}

CCitationElement MLAPublicationElement(const BibPublisherPlace* place, const CBibString* year, const CBibString* medium) {
  std::string m;
  if (medium) m = MLAFieldElement(medium).Render().Str() + " ";
  long yearValue = year ? BibLeadingNumber(year->GetText()) : 0;
  // Works dated before 1900 are cited without a publisher, so "London" and 1859 give "London,
  // 1859". A missing year is not old; it takes the full form with "n.d.".
  bool old = year && yearValue < 1900;
  std::string t;
  if (place) {
    std::string city = place->Place().IsEmpty() ? "N.p." : BibEsc(place->Place());
    if (old) {
      t = m + city + ", " + BibEsc(*year);
    } else {
      // Abbreviation has to come before escaping, since it searches the typed text. With "New
      // York" and 1995, Oxford University Press comes out as "New York: Oxford UP, 1995".
      std::string publisher = place->Publisher().IsEmpty() ? "n.p." : RtfEscape(AbbreviatePublisher(place->Publisher().Str()));
      t = m + city + ": " + publisher + ", " + (year ? BibEsc(*year) : std::string("n.d."));
    }
  } else if (year) {
    // With no place record the placeholders follow the same 1900 limit: 1995 gives "N.p.: n.p.,
    // 1995" and 1859 gives "N.p., 1859".
    t = m + (yearValue >= 1900 ? "N.p.: n.p., " : "N.p., ") + BibEsc(*year);
  } else {
    t = m + "N.p.: n.p., n.d";
  }
  return BibElement(t);
}

std::string MLAPageRangeText(const BibPageRange& range) {
  std::string first = range.FirstPage().Str();
  std::string section = BibEsc(range.Section());
  std::string last = BibEsc(range.LastPage());
  if (!first.empty() && range.FirstPage().IsAllDigits()) {
    long f = BibLeadingNumber(first.c_str());
    long l = BibLeadingNumber(range.LastPage().GetText());
    // The last page is shortened to two digits when both pages lie in the same hundred: 123 to 145
    // gives "123-45". Pages 98 to 102 fall in different hundreds and stay whole, and a first page
    // that is not all digits, such as "iv", skips this step.
    if (f >= 100 && f / 100 == l / 100) {
      long r = l % 100;
      // The zero is put back because the remainder loses it: 201 to 205 leaves 5, which must read
      // "201-05".
      last = (r < 10 ? "0" : "") + std::to_string(r);
    }
  }
  if (!first.empty()) {
    std::string t = section + RtfEscape(first);
    // Pages that are not consecutive show only the first page and a plus sign, and the last page
    // is ignored.
    if (!range.IsConsecutive()) return t + "+";
    // The comparison uses the stored pages rather than the shortened text, so a one-page range
    // prints a single number. The section is repeated on both sides: section A with pages 12 to 14
    // gives "A12-A14".
    if (!range.LastPage().IsEmpty() && range.LastPage() != range.FirstPage()) t += "-" + section + last;
    return t;
  }
  return section + last;
}

CCitationElement MLAPageRangeElement(const BibPageRange* range) {
  if (!range) return CCitationElement();
  return BibElement(MLAPageRangeText(*range));
}

std::string MLAContributorsText(const BibContributorList* contributors, bool omitTranslators) {
  if (!contributors) return std::string();
  std::vector<BibNamePair> a = NamesWithRole(contributors, BIB_ROLE_AUTHOR);
  std::vector<BibNamePair> e = NamesWithRole(contributors, BIB_ROLE_EDITOR);
  std::vector<BibNamePair> t;
  if (!omitTranslators) t = NamesWithRole(contributors, BIB_ROLE_TRANSLATOR);
  CBibRole editor(BIB_ROLE_EDITOR), translator(BIB_ROLE_TRANSLATOR);
  std::string s;
  if (!a.empty()) {
    s += "By " + MLANameListText(a, false);
    // The separator is added only if another group follows, so the text never ends in a dangling
    // period and blanks.
    if (!e.empty() || !t.empty()) s += ".  ";
  }
  if (!e.empty()) {
    s += MLARoleAbbreviation(&editor, true, false) + " ";
    // When the same people, in the same order, edited and translated the work, they are named
    // once: "Ed. and trans. Ann Lee". Returning here keeps the translators from being listed again
    // below.
    if (e == t) return s + "and " + MLARoleAbbreviation(&translator, false, false) + " " + MLANameListText(e, false);
    s += MLANameListText(e, false);
    if (!t.empty()) s += ".  ";
  }
  if (!t.empty()) s += MLARoleAbbreviation(&translator, true, false) + " " + MLANameListText(t, false);
  return s;
}

std::string MLAPartTranslatorsText(const BibContributorList* contributors) {
  std::vector<BibNamePair> t = NamesWithRole(contributors, BIB_ROLE_TRANSLATOR);
  if (t.empty()) return std::string();
  return "Trans. " + MLANameListText(t, false);
}

CCitationElement MLACreditsElement(const char* lead, const BibNameList* names, const BibContributorList* contributors) {
  std::string s;
  if (names && names->GetCount() > 0) s = lead + MLANameListText(names->m_pairs, false);
  std::vector<BibNamePair> d = NamesWithRole(contributors, BIB_ROLE_DIRECTOR);
  std::vector<BibNamePair> p = NamesWithRole(contributors, BIB_ROLE_PERFORMER);
  std::string dt = d.empty() ? std::string() : "Dir. " + MLANameListText(d, false);
  std::string pt = p.empty() ? std::string() : "Perf. " + MLANameListText(p, false);
  // The three groups are separate elements, and those with no names are passed as empty text.
  return JoinAll({BibElement(s), BibElement(dt), BibElement(pt)});
}

std::string MLAVolumeIssueText(const CBibString* volume, const CBibString* issue) {
  // An issue means nothing without its volume, so it is dropped when the volume is missing. Volume
  // 12 with issue 3 gives "12.3".
  if (!BibHasText(volume)) return std::string();
  if (!BibHasText(issue)) return BibEsc(*volume);
  return BibEsc(*volume) + "." + BibEsc(*issue);
}

CCitationElement MLAJournalDetails(const CBibString* name, const BibSeries* series, const CBibString* volume,
                                   const CBibString* issue, const CBibString* year, const BibPageRange* pages) {
  if (!BibHasText(name)) return CCitationElement();
  std::string t = BIB_UL_OPEN + BibEsc(*name) + BIB_UL_CLOSE;
  if (series && !series->Name().IsEmpty()) t += " " + BibEsc(series->Name());
  if (volume || issue) {
    std::string vi = MLAVolumeIssueText(volume, issue);
    if (!vi.empty()) t += " " + vi;
  }
  if (BibHasText(year)) {
    std::string y = year->Str();
    // Each parenthesis is added only if the typed year lacks it, so "1996" and "(1996)" both print
    // as "(1996)". The text is known to be non-empty here, which back() requires.
    t += " " + std::string(y[0] == '(' ? "" : "(") + RtfEscape(y) + (y.back() == ')' ? "" : ")");
  }
  if (pages) {
    std::string p = MLAPageRangeText(*pages);
    if (!p.empty()) t += ": " + p;
  }
  return BibElement(t);
}

CCitationElement MLAMagazineDetails(const CBibString* name, const BibDayMonth* dm, const CBibString* year,
                                    const BibPageRange* pages) {
  if (!BibHasText(name)) return CCitationElement();
  std::string t = BIB_UL_OPEN + BibEsc(*name) + BIB_UL_CLOSE;
  std::string d = dm ? MLADayMonthText(*dm) : std::string();
  if (!d.empty()) t += " " + d;
  if (BibHasText(year)) t += " " + BibEsc(*year);
  std::string p = pages ? MLAPageRangeText(*pages) : std::string();
  if (!p.empty()) t += ": " + p;
  return BibElement(t);
}

std::string MLANewspaperName(const CBibString& name, const CBibString* city) {
  std::string t = BIB_UL_OPEN + BibEsc(name) + BIB_UL_CLOSE;
  // The city is added only when the name does not already contain it, by a case-sensitive search:
  // "The Globe" with "Boston" gives a bracketed "[Boston]" after the underlined name, while "The
  // Boston Globe" gets none.
  if (BibHasText(city) && !strstr(name.GetText(), city->GetText())) t += " [" + BibEsc(*city) + "]";
  return t;
}

std::string MLANewspaperEdition(const CBibString& edition) { return BibEsc(edition) + " ed."; }

CCitationElement MLANewspaperDetails(const CBibString* name, const CBibString* city, const BibDayMonth* dm,
                                     const CBibString* year, const CBibString* edition, const BibPageRange* pages) {
  if (!BibHasText(name)) return CCitationElement();
  std::string t = MLANewspaperName(*name, city);
  std::string d = dm ? MLADayMonthText(*dm) : std::string();
  if (!d.empty()) t += " " + d;
  if (BibHasText(year)) t += " " + BibEsc(*year);
  // The edition sits between the date and the pages, as in "4 July 1996, late ed.: A1".
  if (BibHasText(edition)) t += ", " + MLANewspaperEdition(*edition);
  std::string p = pages ? MLAPageRangeText(*pages) : std::string();
  if (!p.empty()) t += ": " + p;
  return BibElement(t);
}

// A day and month whose text is empty (month out of range) is left out
// rather than leaving a stray blank inside the parenthesis.
static std::string DatePrefix(const BibDayMonth* dm) {
  std::string d = dm ? MLADayMonthText(*dm) : std::string();
  return d.empty() ? d : d + " ";
}

CCitationElement MLAOnlineSourceDetails(const CBibString* name, const CBibString* volume, const CBibString* issue,
                                        const CBibString* year, const BibDayMonth* dm) {
  if (!name) return CCitationElement();
  // Volume and issue are printed only as a pair here, unlike MLAVolumeIssueText, which accepts a
  // volume alone.
  std::string v = (volume && issue) ? " " + BibEsc(*volume) + "." + BibEsc(*issue) : std::string();
  std::string d = !year ? std::string(" (n.d.)") : " (" + DatePrefix(dm) + BibEsc(*year) + ")";
  return BibElement(BIB_UL_OPEN + BibEsc(*name) + BIB_UL_CLOSE + v + d);
}

CCitationElement MLAOnlineAccess(const CBibString* service, const CBibString* url, const CBibString* accessYear,
                                 const BibDayMonth* accessDayMonth) {
  if (!url) return CCitationElement();
  std::string a;
  // The access date needs both the year and the day-and-month field; with either missing, only the
  // address is printed.
  if (accessYear && accessDayMonth) a = " (" + DatePrefix(accessDayMonth) + BibEsc(*accessYear) + ")";
  return JoinCitationElements(MLAFieldElement(service), BibElement("Available " + BibEsc(*url) + a));
}

// The medium opens the piece like any other element: no blank before it, so
// the usual two blanks separate it from the edition.
CCitationElement MLAReferencePublication(const CBibString* year, const CBibString* edition, const CBibString* medium) {
  std::string m = medium ? BibEsc(*medium) + ". " : std::string();
  // The edition's own text is not printed here. It only decides whether the year is followed by
  // "ed": 1997 without an edition gives "1997 ed", and with one just "1997".
  if (BibHasText(year)) return BibElement(m + BibEsc(*year) + (BibHasText(edition) ? "" : " ed"));
  return BibElement(m + "N.d.");
}
