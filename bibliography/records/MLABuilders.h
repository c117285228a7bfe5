// The MLA citation builders: free functions that word the pieces of an MLA
// works-cited entry from field values (never from the record itself). Each
// returns a rich text or a citation element; every typed text enters the
// result escaped (RtfEscape), titles to be underlined stand in "{\ul ...}".
// Absent (null) arguments give the empty text or element unless a
// placeholder ("N.p.", "n.p.", "n.d.") is part of the rule.
#pragma once

#include <string>
#include "bibliography/records/BibFields.h"
#include "bibliography/records/CitationPiece.h"

// English ordinal suffix of a positive number: 1st, 2nd, 3rd, 4th, 11th,
// 12th, 13th, 21st, 22nd, 101st, 111th.
const char* BibOrdinalSuffix(long value);

std::string MLAInvertedName(const BibNamePair& pair);
std::string MLANormalName(const BibNamePair& pair);
std::string MLANameListText(const std::vector<BibNamePair>& list, bool invert);
std::string MLARoleAbbreviation(const CBibRole* role, bool capital, bool plural);
CCitationElement MLAAuthorsElement(const BibNameList* names, const CBibRole* role);
CCitationElement MLATitleElement(const CBibString* title, bool quote, bool underline);
std::string MLADayMonthText(const BibDayMonth& dayMonth);
CCitationElement MLADateElement(const BibDayMonth* dayMonth, const CBibString* year);
CCitationElement MLAFieldElement(const CBibString* text);
std::string MLAEditionText(const CBibString& edition);
CCitationElement MLAEditionElement(const CBibString* edition);
std::string MLAVolumeText(const CBibString& volume);
CCitationElement MLAVolumeElement(const CBibString* volume);
std::string MLAVolumeCountText(const CBibString& count);
CCitationElement MLAVolumeCountElement(const CBibString* count);
CCitationElement MLASeriesElement(const BibSeries* series);
std::string AbbreviatePublisher(const std::string& publisher);  // typed text in, typed text out
CCitationElement MLAPublicationElement(const BibPublisherPlace* place, const CBibString* year, const CBibString* medium);
std::string MLAPageRangeText(const BibPageRange& range);
CCitationElement MLAPageRangeElement(const BibPageRange* range);
std::string MLAContributorsText(const BibContributorList* contributors, bool omitTranslators);
std::string MLAPartTranslatorsText(const BibContributorList* contributors);
CCitationElement MLACreditsElement(const char* lead, const BibNameList* names, const BibContributorList* contributors);
std::string MLAPartTitleText(const CBibString& title);
CCitationElement MLAPartTitleElement(const CBibString* title);

// Builders of single kinds.
std::string MLAVolumeIssueText(const CBibString* volume, const CBibString* issue);
CCitationElement MLAJournalDetails(const CBibString* name, const BibSeries* series, const CBibString* volume,
                                   const CBibString* issue, const CBibString* year, const BibPageRange* pages);
CCitationElement MLAMagazineDetails(const CBibString* name, const BibDayMonth* dayMonth, const CBibString* year,
                                    const BibPageRange* pages);
std::string MLANewspaperName(const CBibString& name, const CBibString* city);
std::string MLANewspaperEdition(const CBibString& edition);
CCitationElement MLANewspaperDetails(const CBibString* name, const CBibString* city, const BibDayMonth* dayMonth,
                                     const CBibString* year, const CBibString* edition, const BibPageRange* pages);
CCitationElement MLAOnlineSourceDetails(const CBibString* name, const CBibString* volume, const CBibString* issue,
                                        const CBibString* year, const BibDayMonth* dayMonth);
CCitationElement MLAOnlineAccess(const CBibString* service, const CBibString* url, const CBibString* accessYear,
                                 const BibDayMonth* accessDayMonth);
CCitationElement MLAReferencePublication(const CBibString* year, const CBibString* edition, const CBibString* medium);

// Small helpers shared by the builders.
inline std::string BibEsc(const CBibString& s) { return RtfEscape(s.Str()); }
inline bool BibHasText(const CBibString* s) { return s && s->GetLength() > 0; }
inline CCitationElement BibElement(const std::string& text) { return CCitationElement(CBibText(text), 0); }
