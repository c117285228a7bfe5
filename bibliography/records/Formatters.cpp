// The formatter parts of the base and middle levels (see Formatters.h).
#include "bibliography/records/Formatters.h"

// MLA, work-cited level.
void CMLAWorkCitedPart::Format(CBibText& out) { BibRenderInto(out, JoinAll({Authors(), Title(), Date(), Medium()})); }
CCitationElement CMLAWorkCitedPart::Authors() { return MLAAuthorsElement(m_record.GetAuthors(), m_record.GetAuthorRole()); }
CCitationElement CMLAWorkCitedPart::Title() { return MLATitleElement(m_record.GetTitle(), false, true); }
CCitationElement CMLAWorkCitedPart::TitleNote() { return MLAFieldElement(m_record.GetTitleNote()); }
CCitationElement CMLAWorkCitedPart::Date() { return MLADateElement(m_record.GetDayMonth(), m_record.GetYear()); }
CCitationElement CMLAWorkCitedPart::Medium() { return MLAFieldElement(m_record.GetMedium()); }

// MLA, non-periodical level.
void CMLANonPeriodicalPart::AppendBookDetails(CCitationElement& j) {
  // The volume decides where the volume count goes. With a volume, as in volume 2 of 5, the volume
  // stands before the series and the count comes last, after the pages. Without one, the count
  // takes the volume's place.
  bool hasVolume = Work().GetVolume() != nullptr;
  // The text joined so far goes in as the first element and is copied into the list, so j can be
  // overwritten with the result.
  j = JoinAll({j, ExtraYear(), Contributors(), Edition(), hasVolume ? Volume() : VolumeCount(), Series(), Publication(), Pages()});
  if (hasVolume) j = JoinCitationElements(j, VolumeCount());
}

void CMLANonPeriodicalPart::Format(CBibText& out) {
  // Only the opening pieces are joined here; a derived formatter can put more of them in front of
  // the shared book details.
  CCitationElement j = JoinAll({Authors(), Title()});
  AppendBookDetails(j);
  BibRenderInto(out, j);
}

CCitationElement CMLANonPeriodicalPart::ExtraYear() { return MLAFieldElement(NonPeriodical().GetExtraYear()); }
CCitationElement CMLANonPeriodicalPart::Contributors() {
  return BibElement(MLAContributorsText(NonPeriodical().GetContributors(), false));
}
CCitationElement CMLANonPeriodicalPart::Edition() { return MLAEditionElement(Work().GetEdition()); }
CCitationElement CMLANonPeriodicalPart::Volume() { return MLAVolumeElement(Work().GetVolume()); }
CCitationElement CMLANonPeriodicalPart::Series() { return MLASeriesElement(Work().GetSeries()); }
// Year and medium are worded together with the publisher, which is why Format at this level joins
// neither Date() nor Medium().
CCitationElement CMLANonPeriodicalPart::Publication() {
  return MLAPublicationElement(NonPeriodical().GetPublisherPlace(), m_record.GetYear(), m_record.GetMedium());
}
CCitationElement CMLANonPeriodicalPart::VolumeCount() { return MLAVolumeCountElement(NonPeriodical().GetVolumeCount()); }
CCitationElement CMLANonPeriodicalPart::Pages() { return MLAPageRangeElement(Work().GetPageRange()); }

// MLA, periodical level.
void CMLAPeriodicalPart::Format(CBibText& out) { BibRenderInto(out, JoinAll({Authors(), Title(), PeriodicalDetails()})); }
CCitationElement CMLAPeriodicalPart::Title() { return MLATitleElement(m_record.GetTitle(), true, true); }

// APA, work-cited level.
void CAPAWorkCitedPart::Format(CBibText& out) {
  // HasAuthors tests only for a null pointer, so a list that exists but is empty still counts as
  // having authors.
  if (HasAuthors()) {
    BibRenderInto(out, JoinAll({Authors(), Date(), Title()}));
  } else {
    // The title takes the authors' place in front of the date. The empty element marks where it
    // would otherwise stand and adds nothing to the text.
    BibRenderInto(out, JoinAll({Title(), Date(), CCitationElement()}));
  }
}
CCitationElement CAPAWorkCitedPart::Authors() { return APAAuthorsElement(m_record.GetAuthors(), m_record.GetAuthorRole()); }
// Only the year is used; day and month, which the MLA date includes, are not passed on.
CCitationElement CAPAWorkCitedPart::Date() { return APAYearElement(m_record.GetYear()); }
CCitationElement CAPAWorkCitedPart::Title() { return APATitleElement(m_record.GetTitle(), false); }

// APA, non-periodical level.
void CAPANonPeriodicalPart::Format(CBibText& out) {
  if (HasAuthors()) {
    BibRenderInto(out, JoinAll({Authors(), Date(), Title(), AfterTitle(), Volume(), Publisher()}));
  } else {
    // AfterTitle() is empty unless a derived formatter overrides it, so by default the volume
    // follows directly.
    BibRenderInto(out, JoinAll({Title(), Date(), CCitationElement(), AfterTitle(), Volume(), Publisher()}));
  }
}
CCitationElement CAPANonPeriodicalPart::Title() {
  // Edition, contributors and medium go into the title element, so Format has no separate steps
  // for them.
  return APABookTitleElement(m_record.GetTitle(), Work().GetEdition(), NonPeriodical().GetContributors(), m_record.GetMedium(),
                             false, false);
}
CCitationElement CAPANonPeriodicalPart::Volume() { return APAVolumeElement(Work().GetVolume()); }
CCitationElement CAPANonPeriodicalPart::Publisher() { return BibElement(APAPublisherText(NonPeriodical().GetPublisherPlace())); }

// APA, periodical level.
void CAPAPeriodicalPart::Format(CBibText& out) {
  if (HasAuthors()) {
    BibRenderInto(out, JoinAll({Authors(), Date(), Title(), PeriodicalDetails()}));
  } else {
    // The details follow the date directly here, since the title has already been placed. They
    // stay empty until a derived formatter supplies them.
    BibRenderInto(out, JoinAll({Title(), Date(), CCitationElement(), PeriodicalDetails()}));
  }
}
