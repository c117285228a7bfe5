// The APA citation builders: names with initials and "&", role notes such as
// "(Eds.)", years and dates with full month names, titles in sentence case,
// edition ordinals, volumes, pages, publisher and place, and the details
// that follow the title of each kind of source. As with the MLA builders,
// every typed text enters the result escaped and underlined text stands in
// "{\ul ...}". Character classes are those of 7-bit ASCII.
#pragma once

#include <string>
#include <vector>
#include "bibliography/records/BibFields.h"
#include "bibliography/records/CitationPiece.h"

enum { APA_LAST_FIRST = 0, APA_INITIALS_FIRST = 1 };

// Typed text in, typed text out (escape before use in a citation).
std::string APASentenceCaseText(const std::string& text);
std::string APAInitialsText(const std::string& firstName);

std::string APANameText(const BibNamePair& pair, int order);
std::string APANameListText(const std::vector<BibNamePair>& list, int order);
std::string APARoleAbbreviation(const CBibRole& role, bool plural);
CCitationElement APAAuthorsElement(const BibNameList* names, const CBibRole* role);
CCitationElement APAYearElement(const CBibString* year);
std::string APAMonthDayText(const BibDayMonth& dayMonth);
std::string APADateText(const CBibString* year, const BibDayMonth* dayMonth);
CCitationElement APATitleElement(const CBibString* title, bool underline);
std::string APAEditionText(const CBibString* edition);
std::string APAEditorsTranslatorsText(const BibContributorList& contributors, bool omitEditors);
CCitationElement APABookTitleElement(const CBibString* title, const CBibString* edition, const BibContributorList* contributors,
                                     const CBibString* medium, bool omitEditors, bool underline);
std::string APAVolumeText(const CBibString* volume);
CCitationElement APAVolumeElement(const CBibString* volume);
std::string APAPageRangeText(const BibPageRange& range, bool prefix);
std::string APAPublisherText(const BibPublisherPlace* place);
std::string APAVolumeIssueText(const CBibString* volume, const CBibString* issue);
std::string APAJournalDetailsText(const CBibString* name, const BibSeries* series, const CBibString* volume,
                                  const CBibString* issue, const BibPageRange* pages);
std::string APAMagazineDetailsText(const CBibString* name, const CBibString* volume, const BibPageRange* pages);
std::string APANewspaperDetailsText(const CBibString* name, const BibPageRange* pages);
CCitationElement APAOnlineSourceElement(const CBibString* name, const CBibString* volume, const CBibString* issue);
CCitationElement APAAvailabilityElement(const CBibString* url, const CBibString* accessYear, const BibDayMonth* accessDayMonth);
std::string APAInBookText(const BibContributorList* contributors, const CBibString* bookTitle, const CBibString* volume,
                          const BibSeries* series, const CBibString* edition, const BibPageRange* pages, const CBibString* medium);
CCitationElement APARecordingTitleElement(const CBibString* title, const CBibString* selection, const std::string& mediumWord);
CCitationElement APACreditsElement(const BibNameList* names, const BibContributorList* contributors);
CCitationElement APAProgramElement(const BibContributorList* contributors, const CBibString* program, const CBibString* episode);
std::string APALetterDateText(const CBibString* year, const BibDayMonth* dayMonth, const CBibString* kind);
