// APA citation builders (see APABuilders.h).
#include "bibliography/records/APABuilders.h"

#include "bibliography/records/MLABuilders.h"

namespace {
// Turns the fields of a source record into parts of an APA citation, as strings or as citation
// elements. Small text builders feed larger ones: initials go into names, names into name lists,
// and lists into author, editor and credit notes. Typed text is put in sentence case where needed,
// then escaped, and only then wrapped in underline markup, because escaping afterwards would turn
// the markup itself into visible text. No state is kept between calls. A part with nothing to say
// usually comes back empty, and the larger builders test for that before they add a comma or a
// bracket.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The word gets its "s" from two upwards, so a count of 0 or 1 gives the singular. Callers add the
// full stop of an abbreviation themselves, after the "s".
std::string Plural(const char* word, size_t count) { return std::string(word) + (count >= 2 ? "s" : ""); }
}  // namespace

// After a colon the first character that is not a blank is capitalised when
// it is a letter; any other character (a digit, a quote) ends the colon's
// effect, so "Title: 2nd edition" keeps its lower-case "nd".
std::string APASentenceCaseText(const std::string& text) {
  // Letters are lowered unless a rule raises them, so "War and Peace: the Story" becomes "War and
  // peace: The story". Capitals of proper names inside the title are lowered too.
  std::string s = text;
  bool armed = false;
  for (char& c : s) {
    if (c == ':') {
      armed = true;
      continue;
    }
    // Blanks leave the flag set, so any number of them may stand between the colon and the letter
    // to be raised.
    if (armed && c != ' ') {
      armed = false;
      if (IsLetter(c)) {
        c = Upper(c);
        continue;
      }
    }
    c = Lower(c);
  }
  // Done after the loop, which has lowered the first letter as well. Only position 0 is raised; if
  // a quote stands there, the letter behind it stays lower-case.
  if (!s.empty()) s[0] = Upper(s[0]);
  return s;
}

// Takes the first letter of each run of letters: "John Ronald" gives "J. R." and "Jean-Paul" gives
// "J. P.". Square brackets count as part of a word, so "J[ohn] Ronald" gives "J. R." and not "J.
// O. R.". The result holds only letters, full stops and blanks, which is why APANameText adds it
// without escaping. A text without letters gives an empty result.
std::string APAInitialsText(const std::string& first) {
  size_t i = 0, n = first.size();
  while (i < n && !IsLetter(first[i])) ++i;
  if (i >= n) return std::string();
  std::string out(1, Upper(first[i]));
  out += '.';
  ++i;
  while (i < n) {
    while (i < n && (IsLetter(first[i]) || first[i] == '[' || first[i] == ']')) ++i;
    while (i < n && !IsLetter(first[i])) ++i;
    if (i < n) {
      out += ' ';
      out += Upper(first[i]);
      out += '.';
      ++i;
    }
  }
  return out;
}

// "Doe" with "John Ronald" gives "Doe, J. R." or, initials first, "J. R. Doe". Without a last name
// the first name is written in full in either order; without initials the last name stands alone,
// with no comma or blank.
std::string APANameText(const BibNamePair& pair, int order) {
  if (pair.LastName().IsEmpty()) return BibEsc(pair.FirstName());
  std::string initials = APAInitialsText(pair.FirstName().Str());
  if (order == APA_LAST_FIRST) return BibEsc(pair.LastName()) + (initials.empty() ? "" : ", " + initials);
  return (initials.empty() ? "" : initials + " ") + BibEsc(pair.LastName());
}

std::string APANameListText(const std::vector<BibNamePair>& list, int order) {
  size_t n = list.size();
  if (n == 0) return std::string();
  std::string t = APANameText(list[0], order);
  // Up to five names are written out; from six on only the first is kept. There is no full stop
  // after "et al" here, and APAAuthorsElement looks for exactly this ending.
  if (n >= 6) return t + ", et al";
  // The "&" goes before the last name and keeps its comma even with two names: "Doe, J., & Roe,
  // A.".
  for (size_t i = 1; i < n; ++i) t += (i == n - 1 ? ", & " : ", ") + APANameText(list[i], order);
  return t;
}

// Only the editor's note has a plural form; "Trans." serves one or many. Other roles give an empty
// text, which the caller takes as "no note".
std::string APARoleAbbreviation(const CBibRole& role, bool plural) {
  if (role.GetCode() == BIB_ROLE_EDITOR) return std::string("Ed") + (plural ? "s" : "") + ".";
  if (role.GetCode() == BIB_ROLE_TRANSLATOR) return "Trans.";
  return std::string();
}

CCitationElement APAAuthorsElement(const BibNameList* names, const CBibRole* role) {
  if (!names || names->GetCount() == 0) return CCitationElement();
  std::string t = APANameListText(names->m_pairs, APA_LAST_FIRST);
  if (t.empty()) return CCitationElement();
  CCitationElement e = BibElement(t);
  if (role) {
    // The plural follows the number of names in the list, not the number printed, so a list cut to
    // "et al" still gets "Eds.".
    std::string note = APARoleAbbreviation(*role, names->GetCount() >= 2);
    if (!note.empty()) {
      // The full stop before the note belongs to an initial or to "et al";
      // a name that ends otherwise ("Doe") takes only the comma.
      bool stop = (t.back() == '.' && !IsRtfEscaped(t, t.size() - 1)) ||
                  (t.size() >= 5 && t.compare(t.size() - 5, 5, "et al") == 0);
      e.Append(CCitationPiece(CBibText(stop ? "., " : ", "), CBibText(note), '(', ')', 0));
    }
  }
  return e;
}

CCitationElement APAYearElement(const CBibString* year) {
  if (!year) return CCitationElement();
  return BibElement(CCitationPiece(CBibText(BibEsc(*year)), '(', ')', 0).Render().Str());
}

// Day 5 of month 3 gives "March 5"; a day outside 1 to 31 leaves "March". The month is checked
// first because it indexes the table, and a month outside 1 to 12, such as the 0 of an unset date,
// gives an empty text.
std::string APAMonthDayText(const BibDayMonth& dm) {
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  if (dm.Month() < 1 || dm.Month() > 12) return std::string();
  std::string t = months[dm.Month() - 1];
  if (dm.Day() >= 1 && dm.Day() <= 31) t += " " + std::to_string(dm.Day());
  return t;
}

// Gives "(1998, March 5)", or "(1998)" when there is no usable month. Without a year the month and
// day are dropped too.
std::string APADateText(const CBibString* year, const BibDayMonth* dm) {
  if (!BibHasText(year)) return std::string();
  std::string md = dm ? APAMonthDayText(*dm) : std::string();
  if (md.empty()) return "(" + BibEsc(*year) + ")";
  return "(" + BibEsc(*year) + ", " + md + ")";
}

CCitationElement APATitleElement(const CBibString* title, bool underline) {
  if (!title) return CCitationElement();
  // Sentence case runs on the typed text before escaping. The underline is handed over as a flag
  // here, whereas APABookTitleElement writes the markup into the text.
  return CCitationElement(CBibText(RtfEscape(APASentenceCaseText(title->Str()))), underline ? 1 : 0);
}

std::string APAEditionText(const CBibString* edition) {
  if (!BibHasText(edition)) return std::string();
  // Only a text made of digits with at least one that is not 0 gets an ordinal suffix and " ed.".
  // Something like "Revised" is returned as typed, apart from escaping.
  if (edition->IsPositiveNumber()) return BibEsc(*edition) + BibOrdinalSuffix(BibLeadingNumber(edition->GetText())) + " ed.";
  return BibEsc(*edition);
}

std::string APAEditorsTranslatorsText(const BibContributorList& contributors, bool omitEditors) {
  std::vector<BibNamePair> editors, translators;
  for (const BibContributor& c : contributors.m_items) {
    // Storing a contributor as a name pair drops its role. The two lists can therefore be compared
    // by name alone further down.
    if (c.Role().GetCode() == BIB_ROLE_EDITOR && !omitEditors) editors.push_back(c);
    if (c.Role().GetCode() == BIB_ROLE_TRANSLATOR) translators.push_back(c);
  }
  std::string t;
  if (!editors.empty()) {
    t += APANameListText(editors, APA_INITIALS_FIRST) + ", " + Plural("Ed", editors.size()) + ".";
    // The same people in the same order are named once: "J. Doe, Ed. and Trans.". Different lists
    // give "J. Doe, Ed., A. Roe, Trans.". With omitEditors the editor list is empty, so this test
    // is not reached and the translators are written on their own.
    if (translators == editors) return t + " and Trans.";
    if (!translators.empty()) t += ", ";
  }
  if (!translators.empty()) t += APANameListText(translators, APA_INITIALS_FIRST) + ", Trans.";
  return t;
}

CCitationElement APABookTitleElement(const CBibString* title, const CBibString* edition, const BibContributorList* contributors,
                                     const CBibString* medium, bool omitEditors, bool underline) {
  CCitationElement e;
  if (title) {
    std::string t = RtfEscape(APASentenceCaseText(title->Str()));
    e = BibElement(underline ? BIB_UL_OPEN + t + BIB_UL_CLOSE : t);
  }
  // Edition and people are remarks on the title, so without a title they are left out. With both,
  // the note reads like "2nd ed., J. Doe, Ed.".
  if (!e.IsEmpty()) {
    std::string note;
    if (edition) note = APAEditionText(edition);
    if (contributors) {
      std::string et = APAEditorsTranslatorsText(*contributors, omitEditors);
      if (!et.empty()) note += (note.empty() ? "" : ", ") + et;
    }
    if (!note.empty()) e.Append(CCitationPiece(CBibText(" "), CBibText(note), '(', ')', 0));
  }
  // Outside the title test on purpose of order: the medium follows the note, and it is added even
  // when there is no title.
  if (medium) e.Append(CCitationPiece(CBibText(" "), CBibText(BibEsc(*medium)), '[', ']', 0));
  return e;
}

std::string APAVolumeText(const CBibString* volume) {
  if (!BibHasText(volume)) return std::string();
  return "Vol. " + BibEsc(*volume);
}

CCitationElement APAVolumeElement(const CBibString* volume) {
  std::string v = APAVolumeText(volume);
  if (v.empty()) return CCitationElement();
  return BibElement("(" + v + ")");
}

// With section "B", pages 12 and 15 give "pp. B12-B15", or "pp. B12, B15" when the range is not
// consecutive. Equal pages, or only one of the two filled in, count as a single page: "p. B12". A
// section without any page gives an empty text.
std::string APAPageRangeText(const BibPageRange& range, bool prefix) {
  std::string section = BibEsc(range.Section());
  const CBibString& first = range.FirstPage();
  const CBibString& last = range.LastPage();
  if (!first.IsEmpty() && !last.IsEmpty() && first != last) {
    return (prefix ? "pp. " : "") + section + BibEsc(first) + (range.IsConsecutive() ? "-" : ", ") + section + BibEsc(last);
  }
  if (!first.IsEmpty()) return (prefix ? "p. " : "") + section + BibEsc(first);
  if (!last.IsEmpty()) return (prefix ? "p. " : "") + section + BibEsc(last);
  return std::string();
}

std::string APAPublisherText(const BibPublisherPlace* place) {
  if (!place) return std::string();
  std::string t;
  if (!place->Place().IsEmpty()) t = BibEsc(place->Place());
  if (!place->Place().IsEmpty() && !place->Publisher().IsEmpty()) t += ": ";
  if (!place->Publisher().IsEmpty()) t += BibEsc(place->Publisher());
  return t;
}

// Expects the caller to have opened an underline group, and closes it between volume and issue:
// volume 12, issue 3 gives "12}(3)". An issue without a volume is dropped, and the empty result
// means that the group is still open.
std::string APAVolumeIssueText(const CBibString* volume, const CBibString* issue) {
  if (!BibHasText(volume)) return std::string();
  std::string t = BibEsc(*volume) + BIB_UL_CLOSE;
  if (BibHasText(issue)) t += "(" + BibEsc(*issue) + ")";
  return t;
}

std::string APAJournalDetailsText(const CBibString* name, const BibSeries* series, const CBibString* volume,
                                  const CBibString* issue, const BibPageRange* pages) {
  if (!BibHasText(name)) return std::string();
  std::string t = BIB_UL_OPEN + BibEsc(*name);
  if (series && !series->Name().IsEmpty()) t += ": " + BibEsc(series->Name());
  std::string vi = APAVolumeIssueText(volume, issue);
  t += vi.empty() ? std::string(BIB_UL_CLOSE) : ", " + vi;
  std::string p = pages ? APAPageRangeText(*pages, false) : std::string();
  if (!p.empty()) t += ", " + p;
  return t;
}

std::string APAMagazineDetailsText(const CBibString* name, const CBibString* volume, const BibPageRange* pages) {
  if (!BibHasText(name)) return std::string();
  std::string t = BIB_UL_OPEN + BibEsc(*name);
  if (BibHasText(volume)) t += ", " + BibEsc(*volume);
  // The volume stays inside the underline group and the pages stand outside it.
  t += BIB_UL_CLOSE;
  std::string p = pages ? APAPageRangeText(*pages, false) : std::string();
  if (!p.empty()) t += ", " + p;
  return t;
}

std::string APANewspaperDetailsText(const CBibString* name, const BibPageRange* pages) {
  if (!BibHasText(name)) return std::string();
  std::string t = BIB_UL_OPEN + BibEsc(*name) + BIB_UL_CLOSE;
  // Newspaper pages carry "p." or "pp."; the journal and magazine builders ask for bare numbers.
  std::string p = pages ? APAPageRangeText(*pages, true) : std::string();
  if (!p.empty()) t += ", " + p;
  return t;
}

CCitationElement APAOnlineSourceElement(const CBibString* name, const CBibString* volume, const CBibString* issue) {
  if (!name) return CCitationElement();
  // The name is put in sentence case here, unlike journal, magazine and newspaper names, which
  // keep their typed capitals.
  std::string t = BIB_UL_OPEN + RtfEscape(APASentenceCaseText(name->Str())) + BIB_UL_CLOSE + " [On-line]";
  if (volume && issue) t += ", " + BibEsc(*volume) + "(" + BibEsc(*issue) + ")";
  return BibElement(t);
}

CCitationElement APAAvailabilityElement(const CBibString* url, const CBibString* accessYear, const BibDayMonth* accessDayMonth) {
  if (!url) return CCitationElement();
  std::string t = "Available " + BibEsc(*url);
  if (accessYear && accessDayMonth) {
    // A missing month still leaves "(1998)"; a year without text gives no date, and then no blank
    // is added either.
    std::string d = APADateText(accessYear, accessDayMonth);
    if (!d.empty()) t += " " + d;
  }
  return BibElement(t);
}

std::string APAInBookText(const BibContributorList* contributors, const CBibString* bookTitle, const CBibString* volume,
                          const BibSeries* series, const CBibString* edition, const BibPageRange* pages, const CBibString* medium) {
  if (!BibHasText(bookTitle)) return std::string();
  std::vector<BibNamePair> editorList = NamesWithRole(contributors, BIB_ROLE_EDITOR);
  std::string editors = APANameListText(editorList, APA_INITIALS_FIRST);
  if (!editors.empty()) editors += " (" + Plural("Ed", editorList.size()) + ".)";
  std::string volumeText = APAVolumeText(volume);
  std::string book = BIB_UL_OPEN + RtfEscape(APASentenceCaseText(bookTitle->Str())) + BIB_UL_CLOSE;
  bool hasSeries = series && !series->Name().IsEmpty();
  if (hasSeries) {
    book += ": ";
    if (!volumeText.empty()) book += volumeText + ". ";
    book += RtfEscape(APASentenceCaseText(series->Name().Str()));
  }
  std::string details;
  // Skips empty parts and puts a comma only between parts already present, so the details never
  // start or end with one.
  auto add = [&details](const std::string& part) {
    if (part.empty()) return;
    if (!details.empty()) details += ", ";
    details += part;
  };
  if (edition) add(APAEditionText(edition));
  if (!hasSeries) add(volumeText);
  if (pages) add(APAPageRangeText(*pages, true));
  std::string t = "In " + (editors.empty() ? "" : editors + ", ") + book;
  if (!details.empty()) t += " (" + details + ")";
  if (medium) t += " [" + BibEsc(*medium) + "]";
  return t;
}

CCitationElement APARecordingTitleElement(const CBibString* title, const CBibString* selection, const std::string& mediumWord) {
  std::string t;
  if (title) {
    // "On " is written only when a selection precedes the title, as in a song on an album.
    t = std::string(selection ? "On " : "") + BIB_UL_OPEN + RtfEscape(APASentenceCaseText(title->Str())) + BIB_UL_CLOSE + " [" +
        RtfEscape(mediumWord) + "]";
  }
  if (selection) return JoinCitationElements(BibElement(RtfEscape(APASentenceCaseText(selection->Str()))), BibElement(t));
  return BibElement(t);
}

CCitationElement APACreditsElement(const BibNameList* names, const BibContributorList* contributors) {
  std::string t;
  if (names && names->GetCount() > 0) {
    size_t n = names->m_pairs.size();
    // Authors are written out one by one instead of through APANameListText, so six or more are
    // not cut to "et al" here.
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) t += (i == n - 1) ? ", & " : ", ";
      t += APANameText(names->m_pairs[i], APA_LAST_FIRST);
    }
    t += " (" + Plural("Author", n) + ")";
  }
  if (contributors && contributors->GetCount() > 0) {
    std::vector<BibNamePair> producers = NamesWithRole(contributors, BIB_ROLE_PRODUCER);
    std::vector<BibNamePair> directors = NamesWithRole(contributors, BIB_ROLE_DIRECTOR);
    if (!producers.empty()) {
      if (!t.empty()) t += ", ";
      t += APANameListText(producers, APA_LAST_FIRST) + " (" + Plural("Producer", producers.size()) + ")";
    }
    if (!directors.empty()) {
      if (!t.empty()) t += ", ";
      t += APANameListText(directors, APA_LAST_FIRST) + ", (" + Plural("Director", directors.size()) + ")";
    }
  }
  return BibElement(t);
}

CCitationElement APAProgramElement(const BibContributorList* contributors, const CBibString* program, const CBibString* episode) {
  std::string programText = program ? BIB_UL_OPEN + RtfEscape(APASentenceCaseText(program->Str())) + BIB_UL_CLOSE : std::string();
  if (!episode) {
    // No name list is passed, so the credits hold only producers and directors.
    std::string credits = APACreditsElement(nullptr, contributors).Render().Str();
    return BibElement(credits + (credits.empty() || programText.empty() ? "" : "  ") + programText);
  }
  std::string producersNote, directorsNote;
  if (contributors) {
    std::vector<BibNamePair> producers = NamesWithRole(contributors, BIB_ROLE_PRODUCER);
    std::vector<BibNamePair> directors = NamesWithRole(contributors, BIB_ROLE_DIRECTOR);
    if (!producers.empty()) producersNote = APANameListText(producers, APA_INITIALS_FIRST) + " (" + Plural("Producer", producers.size()) + ")";
    if (!directors.empty()) directorsNote = " (" + APANameListText(directors, APA_INITIALS_FIRST) + ", " + Plural("Director", directors.size()) + ")";
  }
  // Directors belong to the episode and follow its name; producers go after "In" with the program.
  // With a directors' note the text ends in ")", so the test for a closing mark below sees the
  // bracket, not the episode's own "?" or "!".
  std::string t = RtfEscape(APASentenceCaseText(episode->Str())) + directorsNote;
  // "In" introduces the producers or the program; with neither it is left out.
  if (!producersNote.empty() || !programText.empty()) {
    // An episode name that ends in its own mark takes no second one.
    bool marked = !t.empty() && (t.back() == '.' || t.back() == '?' || t.back() == '!') && !IsRtfEscaped(t, t.size() - 1);
    t += std::string(marked ? "  In " : ".  In ") + producersNote + (!producersNote.empty() && !programText.empty() ? ", " : "") + programText;
  }
  return BibElement(t);
}

std::string APALetterDateText(const CBibString* year, const BibDayMonth* dm, const CBibString* kind) {
  std::string t = "(" + (kind ? RtfEscape(APASentenceCaseText(kind->Str())) : std::string("Personal communication"));
  if (BibHasText(year)) {
    std::string md = dm ? APAMonthDayText(*dm) : std::string();
    // Month and day come before the year, the reverse of APADateText: "(Personal communication,
    // March 5, 1998)". Without a usable month only the year follows the kind.
    t += ", " + (md.empty() ? "" : md + ", ") + BibEsc(*year);
  }
  return t + ")";
}
