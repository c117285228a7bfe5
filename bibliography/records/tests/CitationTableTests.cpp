// Citations of every kind of source in both styles, as rich text and as the
// plain text the works-cited list and the note card show, from one table of
// records; and the wording rules of the building blocks, from a second table.
#include <functional>
#include "bibliography/records/APABuilders.h"
#include "bibliography/records/MLABuilders.h"
#include "bibliography/records/tests/BibTestSupport.h"

namespace {
// WithNote appends this text while kKinds is being built. Variables of one source file are
// initialized from top to bottom, so this definition has to stay above the table.
const char* const NOTE = BIB_APA_LETTER_NOTE;
const std::string kShape = "The Shape of Memory";
// The colon matters: the APA rows expect sentence case with a capital after it, "The shape of
// memory: A study", while the MLA rows keep the typed capitals.
const std::string kStudy = "The Shape of Memory: A Study";

// With edited set, the function returns before edition, contributors, medium and volume are filled
// in, so that row shows the wording of the role by itself. With authors false the title moves to
// the front, and in APA the year then follows the title instead of the names.
RecordPtr Book(bool authors, bool edited = false) {
  auto* r = new DBibBook;
  r->SetTitle(S("The Shape of Memory"));
  if (authors) {
    // The first names are typed without full stops. MLA repeats them as typed and inverts only the
    // first person, "Doe, J, and K Roe"; APA makes initials of them and inverts both, "Doe, J., &
    // Roe, K."
    BibNameList n = Names({{"Doe", "J"}, {"Roe", "K"}});
    r->SetAuthors(&n);
  }
  r->SetYear(S("1995"));
  // Publisher comes first in this constructor, although the book rows print the place first. MLA
  // shortens "Riverside Press" to "Riverside P", and APA prints it in full.
  BibPublisherPlace pp("Riverside Press", "Springfield");
  r->SetPublisherPlace(&pp);
  if (edited) {
    CBibRole role(BIB_ROLE_EDITOR);
    // The role applies to the author list as a whole, so two names call for the plural: "eds." in
    // MLA and "(Eds.)" in APA.
    r->SetAuthorRole(&role);
    return RecordPtr(r);
  }
  r->SetEdition(S("2"));
  // MLA gives each role a sentence of its own, "Ed. A. B. Lane." and "Trans. J. Moss." APA gathers
  // both behind the edition in the parentheses after the title: "(2nd ed., A. B. Lane, Ed., J.
  // Moss, Trans.)".
  BibContributorList c = Contributors({{"Lane", "A. B.", BIB_ROLE_EDITOR}, {"Moss", "J.", BIB_ROLE_TRANSLATOR}});
  r->SetContributors(&c);
  // The medium is part of MLA's publication element, which is why one blank and not two separates
  // it from the place: "CD-ROM. Springfield". APA sets it in brackets behind the title.
  r->SetMedium(S("CD-ROM"));
  r->SetVolume(S("2"));
  return RecordPtr(r);
}

// Two titles are in play here. SetTitle holds the part, which MLA puts in quotation marks and APA
// leaves plain; SetBookTitle holds the whole, which both styles underline.
RecordPtr PartOfBook(bool authors) {
  auto* r = new DBibPartOfBook;
  r->SetTitle(S("Learning to Read"));
  if (authors) {
    BibNameList n = Names({{"Doe", "J. A."}});
    r->SetAuthors(&n);
  }
  r->SetYear(S("1995"));
  // The two roles attach to different titles, the translator to the part and the editor to the
  // book. So MLA prints "Trans. J. Moss." before the book title and "Ed. E. Hale." after it, and
  // APA writes "Learning to read (J. Moss, Trans.)" but "In E. Hale (Ed.)".
  BibContributorList c = Contributors({{"Moss", "J.", BIB_ROLE_TRANSLATOR}, {"Hale", "E.", BIB_ROLE_EDITOR}});
  r->SetContributors(&c);
  r->SetBookTitle(S("Memory Reconsidered"));
  r->SetEdition(S("2"));
  r->SetVolume(S("3"));
  // The final 1 marks the pages as consecutive, which gives "12-34". With 0 the same kind of range
  // is printed as separate pages, as in the row that expects "12+" for 12 and 19.
  BibPageRange pages("12", "34", 1);
  r->SetPageRange(&pages);
  BibPublisherPlace pp("Riverside Press", "Springfield");
  r->SetPublisherPlace(&pp);
  return RecordPtr(r);
}

// Publisher and place are left out on purpose of this record, yet MLA prints no "N.p.: n.p." here:
// its form for reference works ends with edition, medium and year, "15th ed.  CD-ROM. 1995." APA
// still opens the book part with "In", although there is no editor to name.
RecordPtr Encyclopedia() {
  auto* r = new DBibReferenceArticle;
  r->SetTitle(S("Tides"));
  BibNameList n = Names({{"Doe", "J. A."}});
  r->SetAuthors(&n);
  r->SetYear(S("1995"));
  r->SetBookTitle(S("The World Encyclopedia"));
  r->SetEdition(S("15"));
  r->SetMedium(S("CD-ROM"));
  return RecordPtr(r);
}

RecordPtr Journal(bool authors) {
  auto* r = new DBibJournal;
  r->SetTitle(S(kStudy.c_str()));
  if (authors) {
    BibNameList n = Names({{"Doe", "J"}, {"Roe", "K"}});
    r->SetAuthors(&n);
  }
  r->SetYear(S("1995"));
  r->SetPeriodicalName(S("Journal of Reading Studies"));
  r->SetVolume(S("12"));
  // Volume and issue are joined as "12.3" in MLA. In APA the underline covers the name and the
  // volume and closes before the issue, so the rich text has the group's closing brace between
  // "12" and "(3)".
  r->SetIssue(S("3"));
  BibPageRange pages("45", "67", 1);
  r->SetPageRange(&pages);
  return RecordPtr(r);
}

RecordPtr Magazine(bool year) {
  auto* r = new DBibMagazine;
  r->SetTitle(S(kStudy.c_str()));
  BibNameList n = Names({{"Doe", "J. A."}});
  r->SetAuthors(&n);
  // The day and month below are set in either case. Without the year APA drops the date
  // altogether, while MLA still prints "5 Mar." before the pages.
  if (year) r->SetYear(S("1995"));
  // The day comes first and the month second, so 5 and 3 mean "5 Mar." in MLA and "March 5" in
  // APA.
  BibDayMonth dm(5, 3);
  r->SetDayMonth(&dm);
  r->SetPeriodicalName(S("Weekly Review"));
  // Volume and issue are both filled in to show what a magazine citation leaves out: MLA prints
  // neither, and APA prints the volume 147 without the issue 9.
  r->SetVolume(S("147"));
  r->SetIssue(S("9"));
  BibPageRange pages("45", "67", 1);
  r->SetPageRange(&pages);
  return RecordPtr(r);
}

RecordPtr Newspaper() {
  auto* r = new DBibNewspaper;
  r->SetTitle(S(kStudy.c_str()));
  BibNameList n = Names({{"Doe", "J. A."}});
  r->SetAuthors(&n);
  r->SetYear(S("1995"));
  BibDayMonth dm(5, 3);
  r->SetDayMonth(&dm);
  r->SetPeriodicalName(S("The Daily Courier"));
  // MLA adds the city in brackets because the paper's name does not contain it. The building block
  // row with "Boston Globe" and "Boston" covers the other case, where nothing is added. APA does
  // not print the city.
  r->SetCity(S("Springfield"));
  // An edition that is not a number gets no ordinal ending: MLA prints "late ed." behind the date,
  // and APA omits it.
  r->SetEdition(S("late"));
  // The section letter goes in front of each printed page number. The final 0 says that the
  // article does not run on, so MLA gives "A1+" and APA names both pages, "pp. A1, A4".
  BibPageRange pages("1", "4", "A", 0);
  r->SetPageRange(&pages);
  return RecordPtr(r);
}

// Without a year both styles print "(n.d.)", even though the day and month are still set. APA then
// keeps this date in front of the title, unlike a journal article without authors, where the year
// follows the title.
RecordPtr Online(bool authorsAndYear) {
  auto* r = new DBibOnlineSource;
  r->SetTitle(S(kStudy.c_str()));
  if (authorsAndYear) {
    BibNameList n = Names({{"Doe", "J. A."}});
    r->SetAuthors(&n);
    r->SetYear(S("1995"));
  }
  BibDayMonth dm(5, 3);
  r->SetDayMonth(&dm);
  r->SetSourceName(S("Reading Online"));
  r->SetVolume(S("12"));
  r->SetIssue(S("3"));
  // The service name shows up in MLA only, as "ReadNet." before the address.
  r->SetComputerService(S("ReadNet"));
  r->SetUrlAndPath(S("library/reading.txt"));
  r->SetAccessYear(S("1997"));
  BibDayMonth access(1, 4);
  // The access date is separate from the date of publication and closes the citation: "(1 Apr.
  // 1997)" in MLA and "(1997, April 1)" in APA. The APA builder needs both year and day; with the
  // year alone, a building block row expects "Available x.txt." and no date.
  r->SetAccessDayMonth(&access);
  return RecordPtr(r);
}

// With a selection, "Morning" is cited first and the album follows it, after "On" in APA. Without
// one the album title takes the first place, so SetTitle holds the album in either case.
RecordPtr Audio(bool authors, bool selection, int medium) {
  auto* r = new DBibAudioRecording;
  r->SetTitle(S("Winter Songs"));
  if (authors) {
    BibNameList n = Names({{"Doe", "J. A."}});
    r->SetAuthors(&n);
  }
  if (selection) r->SetSelectionTitle(S("Morning"));
  // MLA does not print the medium of a CD but does print "LP."; APA prints both, as "[CD]" and
  // "[LP]". The rows use the two codes to show this difference.
  r->SetMediumCode(medium);
  r->SetYear(S("1995"));
  // The city reaches only the APA text, "Springfield: Lakeside Records". MLA gives the label and
  // the year.
  BibPublisherPlace pp("Lakeside Records", "Springfield");
  r->SetPublisherPlace(&pp);
  return RecordPtr(r);
}

// Both flags fill the same contributor list, so the rows set at most one of them. With neither
// set, APA has nobody to credit and begins with the title.
RecordPtr Film(bool people, int medium, bool performersOnly = false) {
  auto* r = new DBibFilm;
  r->SetTitle(S("Northern Lights"));
  if (people) {
    BibNameList n = Names({{"Doe", "J"}});
    r->SetAuthors(&n);
    // MLA selects from these people: it names the director, "Dir. L Lane", passes over the
    // producer, and turns the author list into "Screenplay by J Doe". APA credits all three at the
    // front, each with a role.
    BibContributorList c = Contributors({{"Roe", "K", BIB_ROLE_PRODUCER}, {"Lane", "L", BIB_ROLE_DIRECTOR}});
    r->SetContributors(&c);
  }
  if (performersOnly) {
    // Performers are printed by MLA, "Perf. Sam Star.", but not by APA. The APA text nevertheless
    // starts with the year and not with the title, which sets this row apart from the film without
    // people.
    BibContributorList c = Contributors({{"Star", "Sam", BIB_ROLE_PERFORMER}});
    r->SetContributors(&c);
  }
  r->SetMediumCode(medium);
  r->SetYear(S("1995"));
  BibPublisherPlace pp("Lakeside Pictures", "Springfield");
  r->SetPublisherPlace(&pp);
  return RecordPtr(r);
}

RecordPtr Program(bool authors, bool episode, bool station = false) {
  auto* r = new DBibTVRadio;
  r->SetTitle(S("River City"));
  if (episode) {
    r->SetEpisodeName(S("The Long Night"));
    if (authors) {
      BibNameList n = Names({{"Doe", "J. A."}});
      r->SetAuthors(&n);
    }
    // For an episode APA divides the contributors between the two titles: the director follows the
    // episode, "The long night (K. Roe, Director)", and the producer stands before the program,
    // "In J. Doe (Producer)". The first names carry full stops here, so MLA prints "K. Roe" as
    // typed.
    BibContributorList c = Contributors({{"Roe", "K.", BIB_ROLE_DIRECTOR}, {"Doe", "J.", BIB_ROLE_PRODUCER}});
    r->SetContributors(&c);
  } else {
    if (authors) {
      BibNameList n = Names({{"Doe", "J"}});
      r->SetAuthors(&n);
    }
    // Without an episode there is no second title for a role to attach to, so APA lists the
    // producer and the director at the front, after the author if there is one. MLA names the
    // director and not the producer in both forms.
    BibContributorList c = Contributors({{"Roe", "K", BIB_ROLE_PRODUCER}, {"Lane", "L", BIB_ROLE_DIRECTOR}});
    r->SetContributors(&c);
  }
  // A station makes MLA add "WXYZ, Springfield" after the network, with the city taken from the
  // publisher's place set further down. Without a station MLA prints no city. The APA text is the
  // same either way.
  if (station) r->SetLocalStation(S("WXYZ"));
  r->SetYear(S("1995"));
  BibDayMonth dm(5, 3);
  r->SetDayMonth(&dm);
  BibPublisherPlace pp("Channel Four", "Springfield");
  r->SetPublisherPlace(&pp);
  return RecordPtr(r);
}

RecordPtr Letter(bool authors, bool full) {
  auto* r = new DBibLetter;
  if (authors) {
    BibNameList n = Names({{"Doe", "J. A."}});
    r->SetAuthors(&n);
  }
  r->SetYear(S("1995"));
  if (full) {
    BibDayMonth dm(5, 3);
    r->SetDayMonth(&dm);
    // The title of a letter is its subject. MLA quotes it, and APA puts it in sentence case, "Your
    // proposal".
    r->SetTitle(S("Your Proposal"));
  } else {
    // The typed kind replaces the default wording "Personal communication" and gets a capital:
    // "e-mail" becomes "E-mail". APA puts it inside the parentheses of the date, "(E-mail, 1995)".
    r->SetDocumentKind(S("e-mail"));
  }
  return RecordPtr(r);
}

template <class T>
std::function<RecordPtr()> Empty() {
  // This gives back a function to fit KindRow::make, and each call creates a new record with
  // nothing set. The rows built on it show what a style prints by itself, for example "N.p.: n.p.,
  // n.d." for a book in MLA and no text in APA.
  return [] { return RecordPtr(new T); };
}

struct KindRow {
  // The name also becomes part of the test's name, with an underscore for each character that is
  // not a letter or digit. Two rows must therefore differ in more than punctuation, since test
  // names have to be unique.
  const char* name;
  // Holding a function instead of a finished record delays the building until the test body runs,
  // after the fixture is in place. The table itself is filled during program start-up.
  std::function<RecordPtr()> make;
  // Both expected texts are rich text. The plain form is not typed a second time, because the test
  // derives it from these with Strip.
  std::string mla;
  std::string apa;
};

// The note follows directly on the terminal mark, with no separator added here, so blanks or line
// breaks in front of it have to come from the note itself.
std::string WithNote(const std::string& s) { return s + NOTE; }

// Two blanks separate elements and one blank separates words, so the spacing in these strings is
// part of what is tested. A full stop that ends an underlined element stands inside its group.
// Many rows differ from a neighbor in one field, which shows what that field alone changes; keep
// that in mind when altering a builder function above, as several rows share it.
const KindRow kKinds[] = {
    {"book", [] { return Book(true); },
     "Doe, J, and K Roe.  {\\ul The Shape of Memory.}  Ed. A. B. Lane.  Trans. J. Moss.  2nd ed.  Vol. 2.  CD-ROM. Springfield: Riverside P, 1995.",
     "Doe, J., & Roe, K.  (1995).  {\\ul The shape of memory} (2nd ed., A. B. Lane, Ed., J. Moss, Trans.) [CD-ROM].  (Vol. 2).  Springfield: Riverside Press."},
    {"book without authors", [] { return Book(false); },
     "{\\ul The Shape of Memory.}  Ed. A. B. Lane.  Trans. J. Moss.  2nd ed.  Vol. 2.  CD-ROM. Springfield: Riverside P, 1995.",
     "{\\ul The shape of memory} (2nd ed., A. B. Lane, Ed., J. Moss, Trans.) [CD-ROM].  (1995).  (Vol. 2).  Springfield: Riverside Press."},
    {"edited book", [] { return Book(true, true); },
     "Doe, J, and K Roe, eds.  {\\ul The Shape of Memory.}  Springfield: Riverside P, 1995.",
     "Doe, J., & Roe, K., (Eds.).  (1995).  {\\ul The shape of memory.}  Springfield: Riverside Press."},
    {"part of a book", [] { return PartOfBook(true); },
     "Doe, J. A.  \"Learning to Read.\"  Trans. J. Moss.  {\\ul Memory Reconsidered.}  Ed. E. Hale.  2nd ed.  Vol. 3.  Springfield: Riverside P, 1995.  12-34.",
     "Doe, J. A.  (1995).  Learning to read (J. Moss, Trans.).  In E. Hale (Ed.), {\\ul Memory reconsidered} (2nd ed., Vol. 3, pp. 12-34).  Springfield: Riverside Press."},
    {"part of a book without authors", [] { return PartOfBook(false); },
     "\"Learning to Read.\"  Trans. J. Moss.  {\\ul Memory Reconsidered.}  Ed. E. Hale.  2nd ed.  Vol. 3.  Springfield: Riverside P, 1995.  12-34.",
     "Learning to read (J. Moss, Trans.).  (1995).  In E. Hale (Ed.), {\\ul Memory reconsidered} (2nd ed., Vol. 3, pp. 12-34).  Springfield: Riverside Press."},
    {"encyclopedia article", Encyclopedia,
     "Doe, J. A.  \"Tides.\"  {\\ul The World Encyclopedia.}  15th ed.  CD-ROM. 1995.",
     "Doe, J. A.  (1995).  Tides.  In {\\ul The world encyclopedia} (15th ed.) [CD-ROM]."},
    {"journal article", [] { return Journal(true); },
     "Doe, J, and K Roe.  \"The Shape of Memory: A Study.\"  {\\ul Journal of Reading Studies} 12.3 (1995): 45-67.",
     "Doe, J., & Roe, K.  (1995).  The shape of memory: A study.  {\\ul Journal of Reading Studies, 12}(3), 45-67."},
    {"journal article without authors", [] { return Journal(false); },
     "\"The Shape of Memory: A Study.\"  {\\ul Journal of Reading Studies} 12.3 (1995): 45-67.",
     "The shape of memory: A study.  (1995).  {\\ul Journal of Reading Studies, 12}(3), 45-67."},
    {"magazine article", [] { return Magazine(true); },
     "Doe, J. A.  \"The Shape of Memory: A Study.\"  {\\ul Weekly Review} 5 Mar. 1995: 45-67.",
     "Doe, J. A.  (1995, March 5).  The shape of memory: A study.  {\\ul Weekly Review, 147}, 45-67."},
    {"magazine article without year", [] { return Magazine(false); },
     "Doe, J. A.  \"The Shape of Memory: A Study.\"  {\\ul Weekly Review} 5 Mar.: 45-67.",
     "Doe, J. A.  The shape of memory: A study.  {\\ul Weekly Review, 147}, 45-67."},
    {"newspaper article", Newspaper,
     "Doe, J. A.  \"The Shape of Memory: A Study.\"  {\\ul The Daily Courier} [Springfield] 5 Mar. 1995, late ed.: A1+.",
     "Doe, J. A.  (1995, March 5).  The shape of memory: A study.  {\\ul The Daily Courier}, pp. A1, A4."},
    {"online source", [] { return Online(true); },
     "Doe, J. A.  \"The Shape of Memory: A Study.\"  {\\ul Reading Online} 12.3 (5 Mar. 1995).  Online.  ReadNet.  Available library/reading.txt (1 Apr. 1997).",
     "Doe, J. A.  (1995, March 5).  The shape of memory: A study.  {\\ul Reading online} [On-line], 12(3).  Available library/reading.txt (1997, April 1)."},
    {"online source without authors and year", [] { return Online(false); },
     "\"The Shape of Memory: A Study.\"  {\\ul Reading Online} 12.3 (n.d.).  Online.  ReadNet.  Available library/reading.txt (1 Apr. 1997).",
     "(n.d.).  The shape of memory: A study.  {\\ul Reading online} [On-line], 12(3).  Available library/reading.txt (1997, April 1)."},
    {"audio recording", [] { return Audio(true, true, BIB_AUDIO_CD); },
     "Doe, J. A.  \"Morning.\"  {\\ul Winter Songs.}  Lakeside Records, 1995.",
     "Doe, J. A.  (1995).  Morning.  On {\\ul Winter songs} [CD].  Springfield: Lakeside Records."},
    {"audio recording without selection", [] { return Audio(true, false, BIB_AUDIO_LP); },
     "Doe, J. A.  {\\ul Winter Songs.}  LP.  Lakeside Records, 1995.",
     "Doe, J. A.  (1995).  {\\ul Winter songs} [LP].  Springfield: Lakeside Records."},
    {"audio recording without authors", [] { return Audio(false, true, BIB_AUDIO_CD); },
     "\"Morning.\"  {\\ul Winter Songs.}  Lakeside Records, 1995.",
     "Morning.  On {\\ul Winter songs} [CD].  (1995).  Springfield: Lakeside Records."},
    {"film", [] { return Film(true, BIB_FILM_VIDEOCASSETTE); },
     "{\\ul Northern Lights.}  Screenplay by J Doe.  Dir. L Lane.  Videocassette.  Lakeside Pictures, 1995.",
     "Doe, J. (Author), Roe, K. (Producer), Lane, L., (Director).  (1995).  {\\ul Northern lights.} [Videocassette].  Lakeside Pictures."},
    {"film without people", [] { return Film(false, BIB_FILM_FILM); },
     "{\\ul Northern Lights.}  Lakeside Pictures, 1995.",
     "{\\ul Northern lights.}  (1995).  [Film].  Lakeside Pictures."},
    {"film with performers only", [] { return Film(false, BIB_FILM_FILM, true); },
     "{\\ul Northern Lights.}  Perf. Sam Star.  Lakeside Pictures, 1995.",
     "(1995).  {\\ul Northern lights.} [Film].  Lakeside Pictures."},
    {"program episode", [] { return Program(true, true); },
     "\"The Long Night.\"  {\\ul River City.}  By J. A. Doe.  Dir. K. Roe.  Channel Four.  5 Mar. 1995.",
     "Doe, J. A.  (1995, March 5).  The long night (K. Roe, Director).  In J. Doe (Producer), {\\ul River city.}  Springfield: Channel Four."},
    {"program episode without authors", [] { return Program(false, true); },
     "\"The Long Night.\"  {\\ul River City.}  Dir. K. Roe.  Channel Four.  5 Mar. 1995.",
     "The long night (K. Roe, Director).  In J. Doe (Producer), {\\ul River city.}  (1995, March 5).  Springfield: Channel Four."},
    {"program", [] { return Program(true, false); },
     "{\\ul River City.}  By J Doe.  Dir. L Lane.  Channel Four.  5 Mar. 1995.",
     "Doe, J. (Author), Roe, K. (Producer), Lane, L., (Director).  (1995, March 5).  {\\ul River city.}  Springfield: Channel Four."},
    {"program without authors", [] { return Program(false, false); },
     "{\\ul River City.}  Dir. L Lane.  Channel Four.  5 Mar. 1995.",
     "Roe, K. (Producer), Lane, L., (Director).  {\\ul River city.}  (1995, March 5).  Springfield: Channel Four."},
    {"program on a local station", [] { return Program(false, false, true); },
     "{\\ul River City.}  Dir. L Lane.  Channel Four.  WXYZ, Springfield.  5 Mar. 1995.",
     "Roe, K. (Producer), Lane, L., (Director).  {\\ul River city.}  (1995, March 5).  Springfield: Channel Four."},
    {"letter", [] { return Letter(true, true); },
     "Doe, J. A.  \"Your Proposal.\"  Personal communication.  5 Mar. 1995.",
     WithNote("Doe, J. A.  (Personal communication, March 5, 1995).  Your proposal.")},
    {"letter without authors", [] { return Letter(false, true); },
     "\"Your Proposal.\"  Personal communication.  5 Mar. 1995.",
     WithNote("Your proposal.  (Personal communication, March 5, 1995).")},
    {"e-mail without subject", [] { return Letter(true, false); },
     "Doe, J. A.  E-mail.  1995.", WithNote("Doe, J. A.  (E-mail, 1995).")},
    {"other source", [] { return RecordPtr(new DBibOther(S("Smith, John. My Notes"))); },
     "Smith, John. My Notes.", "Smith, John. My Notes."},
    {"other source ending in a question", [] { return RecordPtr(new DBibOther(S("Who Knows?"))); },
     "Who Knows?", "Who Knows?"},
    {"book with a volume and a number of volumes", [] {
       BibPublisherPlace pp("P", "C");
       auto* r = new DBibBook(S("T"), nullptr, nullptr, S("1995"));
       r->SetVolume(S("2"));
       // When a volume is cited too, MLA moves the number of volumes behind the publication data:
       // "Vol. 2.  C: P, 1995.  3 vols." APA prints the volume but not the count.
       r->SetVolumeCount(S("3"));
       r->SetPublisherPlace(&pp);
       return RecordPtr(r);
     },
     "{\\ul T.}  Vol. 2.  C: P, 1995.  3 vols.", "{\\ul T.}  (1995).  (Vol. 2).  C: P."},
    {"book with only a number of volumes", [] {
       BibPublisherPlace pp("P", "C");
       auto* r = new DBibBook(S("T"), nullptr, nullptr, S("1995"));
       // With no single volume cited, MLA puts the count before the place instead, "3 vols.  C: P,
       // 1995." In APA the count again leaves no trace.
       r->SetVolumeCount(S("3"));
       r->SetPublisherPlace(&pp);
       return RecordPtr(r);
     },
     "{\\ul T.}  3 vols.  C: P, 1995.", "{\\ul T.}  (1995).  C: P."},
    {"preface with book authors and translators", [] {
       BibNameList n = Names({{"Doe", "J"}});
       // An author among the contributors is the author of the whole book, not of the preface. MLA
       // names him after the book title, "By E Poe", and APA does not print him. The translator
       // stays with the part in both styles.
       BibContributorList c = Contributors({{"Poe", "E", BIB_ROLE_AUTHOR}, {"Moss", "J", BIB_ROLE_TRANSLATOR}});
       BibPublisherPlace pp("P", "C");
       // "Preface" is one of the generic part titles that MLA prints without quotation marks. The
       // match depends on case: a building block row expects "preface" to be quoted.
       auto* r = new DBibPartOfBook(S("Preface"), &n, nullptr, S("1995"));
       r->SetContributors(&c);
       r->SetBookTitle(S("Tales"));
       r->SetPublisherPlace(&pp);
       return RecordPtr(r);
     },
     "Doe, J.  Preface.  Trans. J Moss.  {\\ul Tales.}  By E Poe.  C: P, 1995.",
     "Doe, J.  (1995).  Preface (J. Moss, Trans.).  In {\\ul Tales.}  C: P."},
    {"program dated but without network or station", [] {
       // The year is the third argument of this constructor but the fourth of DBibBook and
       // DBibPartOfBook, so arguments cannot simply be carried over from one kind to another.
       auto* r = new DBibTVRadio(S("T"), nullptr, S("1995"));
       BibDayMonth dm(5, 3);
       // MLA prints a broadcast date only together with a network or station, so its expected text
       // is the title alone. APA prints the date without either.
       r->SetDayMonth(&dm);
       return RecordPtr(r);
     },
     "{\\ul T.}", "{\\ul T.}  (1995, March 5)."},
    {"online source with an empty author list", [] {
       RecordPtr r = Online(false);
       // A list that is present but has no names must read like a missing one. The expected texts
       // are therefore the same as in the row for Online(false) without this list.
       BibNameList none;
       r->SetAuthors(&none);
       return r;
     },
     "\"The Shape of Memory: A Study.\"  {\\ul Reading Online} 12.3 (n.d.).  Online.  ReadNet.  Available library/reading.txt (1 Apr. 1997).",
     "(n.d.).  The shape of memory: A study.  {\\ul Reading online} [On-line], 12(3).  Available library/reading.txt (1997, April 1)."},
    {"software", [] { return RecordPtr(new DBibSoftware(S("Word Helper"), nullptr, nullptr, nullptr, S("Version 2"))); },
     "{\\ul Word Helper.}  Version 2.  N.p.: n.p., n.d.", "{\\ul Word Helper} [Version 2]."},
    {"base record with a title", [] { return RecordPtr(new DBibWorkCited(S("Title"))); }, "{\\ul Title.}", "Title."},
    {"book with only a title", [] { return RecordPtr(new DBibBook(S("Title"))); }, "{\\ul Title.}  N.p.: n.p., n.d.", "{\\ul Title.}"},
    // Every field absent: the empty text, except the placeholders.
    {"empty base record", Empty<DBibWorkCited>(), "", ""},
    {"empty book", Empty<DBibBook>(), "N.p.: n.p., n.d.", ""},
    {"empty part of a book", Empty<DBibPartOfBook>(), "N.p.: n.p., n.d.", ""},
    {"empty encyclopedia article", Empty<DBibReferenceArticle>(), "N.d.", ""},
    {"empty journal article", Empty<DBibJournal>(), "", ""},
    {"empty magazine article", Empty<DBibMagazine>(), "", ""},
    {"empty newspaper article", Empty<DBibNewspaper>(), "", ""},
    {"empty online source", Empty<DBibOnlineSource>(), "Online.", "(n.d.)."},
    {"empty audio recording", Empty<DBibAudioRecording>(), "n.d.", ""},
    {"empty film", Empty<DBibFilm>(), "n.d.", "[Film]."},  // a film always has its medium
    {"empty program", Empty<DBibTVRadio>(), "", ""},
    {"empty letter", Empty<DBibLetter>(), "Personal communication.", WithNote("(Personal communication).")},
    {"empty other source", Empty<DBibOther>(), "", ""},
    // Typed markup characters come back unchanged in plain text.
    {"typed braces and backslash", [] { return RecordPtr(new DBibWorkCited(S("Sets {a} and C:\\"))); },
     "{\\ul Sets \\{a\\} and C:\\\\.}", "Sets \\{a\\} and c:\\\\."},
    {"typed brace after a full stop", [] { return RecordPtr(new DBibOther(S("End.}"))); }, "End.\\}.", "End.\\}."},
};

// The parameter comes in through WithParamInterface because BibKitTest already brings the Test
// base class of GoogleTest. TestWithParam would add a second one and make the base ambiguous.
class KindCitation : public BibKitTest, public ::testing::WithParamInterface<KindRow> {};
}  // namespace

TEST_P(KindCitation, FormatsBothStylesAsRichAndPlainText) {
  const KindRow& row = GetParam();
  RecordPtr r = row.make();
  // Both citations come from the same record, so an MLA formatter that altered the record would
  // show up in the APA text.
  std::string mla = Mla(r.get()), apa = Apa(r.get());
  EXPECT_EQ(mla, row.mla);
  EXPECT_EQ(apa, row.apa);
  // Equal rich texts make these two checks pass as well. Their use is in a failure: if the rich
  // texts differ and the plain ones agree, the difference lies in the markup and not in the
  // wording.
  EXPECT_EQ(Strip(mla), Strip(row.mla));
  EXPECT_EQ(Strip(apa), Strip(row.apa));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KindCitation, ::testing::ValuesIn(kKinds), [](const auto& info) {
  std::string n;
  // GoogleTest accepts only letters, digits and underscores in a test name, so "e-mail without
  // subject" becomes "e_mail_without_subject". The cast is needed because isalnum is undefined for
  // negative char values.
  for (const char* p = info.param.name; *p; ++p) n += isalnum((unsigned char)*p) ? *p : '_';
  return n;
});

TEST(PlainText, TypedMarkupCharactersSurviveStripping) {
  struct {
    const char* rich;
    const char* plain;
  } rows[] = {
      {"{\\ul Sets \\{a\\} and C:\\\\.}", "Sets {a} and C:\\."},
      {"End.\\}.", "End.}."},
      {"{\\ul Title.}  Boston", "Title.  Boston"},
      {"\\ul", ""},
      {"a\\ b", "ab"},
  };
  // Adding the rich input to the message identifies the row, since all rows run within one test.
  for (auto& row : rows) EXPECT_EQ(Strip(row.rich), row.plain) << row.rich;
}

namespace {
struct BlockRow {
  const char* name;
  // The function returns a finished string, so a row can declare lists, roles and dates as locals
  // and pass their addresses to a builder. They only have to live until the text has been
  // rendered.
  std::function<std::string()> build;
  std::string expected;
};

const BibNamePair kDoe("Doe", "John");
// This returns a value, for builders that take a text by reference. The temporary lives to the end
// of the full expression, long enough for a call whose result is turned into a string in the same
// expression.
CBibText T(const char* s) { return CBibText(s); }
// Rendering is the step that supplies the terminal mark, inside a closing quotation mark or
// underline group where there is one. Rows that go through here therefore test that mark as well,
// while a row that calls a text function directly sees its wording as returned, such as "2nd ed"
// without a full stop.
std::string R(const CCitationElement& e) { return e.Render().Str(); }
// Two blanks go between the parts only when both have text. An empty part adds no separator:
// joined with nothing, "Smith, John" gives "Smith, John." and two empty parts give an empty
// string.
std::string J(const CCitationElement& a, const CCitationElement& b) { return R(JoinCitationElements(a, b)); }
// The text is taken as rich text, so a row may pass an underline group or quotation marks and see
// where the full stop ends up.
CCitationElement El(const char* s) { return CCitationElement(std::string(s)); }

// Roles are written as bare numbers here, and the expected texts show their meaning: 2 is an
// author, 3 an editor, 4 a translator, 6 a director, 7 a producer and 8 a performer. Many rows
// test a rule on both sides of its limit: pages 123-145 shorten to "123-45" but 95-103 stays
// whole, edition 11 takes "th" but 21 takes "st", and the year 1850 drops the publisher where 1995
// keeps it.
const BlockRow kBlocks[] = {
    // Pieces and elements.
    {"plain piece", [] { return CCitationPiece(T("Boston"), 0, 0, 0).Render().Str(); }, "Boston"},
    {"piece with period", [] { return CCitationPiece(T("Boston"), 0, '.', 0).Render().Str(); }, "Boston."},
    {"piece already ending in its mark", [] { return CCitationPiece(T("Boston."), 0, '.', 0).Render().Str(); }, "Boston."},
    {"underlined element takes its period inside", [] { return R(El("{\\ul Moby Dick}")); }, "{\\ul Moby Dick.}"},
    {"question keeps its mark", [] { return R(El("Who Knows?")); }, "Who Knows?"},
    {"quoted letter", [] { return R(El("\"A\"")); }, "\"A.\""},
    {"quoted question", [] { return R(El("\"Who?\"")); }, "\"Who?\""},
    {"join empty and name", [] { return J(CCitationElement(), El("Smith, John")); }, "Smith, John."},
    {"join name and title", [] { return J(El("Smith, John"), El("{\\ul Title}")); }, "Smith, John.  {\\ul Title.}"},
    {"join two empties", [] { return J(CCitationElement(), CCitationElement()); }, ""},
    // MLA names.
    {"MLA one editor", [] { BibNameList n = Names({{"Doe", "J"}}); CBibRole r(3); return R(MLAAuthorsElement(&n, &r)); }, "Doe, J, ed."},
    {"MLA two editors", [] { BibNameList n = Names({{"Doe", "J"}, {"Roe", "K"}}); CBibRole r(3); return R(MLAAuthorsElement(&n, &r)); }, "Doe, J, and K Roe, eds."},
    {"MLA three names", [] { return MLANameListText(Names({{"A", "a"}, {"B", "b"}, {"C", "c"}}).m_pairs, true); }, "A, a, b B, and c C"},
    {"MLA four names et al", [] { BibNameList n = Names({{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}}); return R(MLAAuthorsElement(&n, nullptr)); }, "A, a, et al."},
    {"MLA two names normal order", [] { return MLANameListText(Names({{"Doe", "J"}, {"Roe", "K"}}).m_pairs, false); }, "J Doe and K Roe"},
    {"MLA last name only", [] { return MLANormalName(BibNamePair("Doe", "")); }, "Doe"},
    {"MLA empty list", [] { BibNameList n; return R(MLAAuthorsElement(&n, nullptr)); }, ""},
    {"MLA same editors and translators", [] { BibContributorList c = Contributors({{"Lane", "A", 3}, {"Lane", "A", 4}}); return MLAContributorsText(&c, false); }, "Ed. and trans. A Lane"},
    {"MLA contributors by, ed, trans", [] { BibContributorList c = Contributors({{"Poe", "E", 2}, {"Lane", "A", 3}, {"Moss", "J", 4}, {"Mo", "M", 4}}); return MLAContributorsText(&c, false); }, "By E Poe.  Ed. A Lane.  Trans. J Moss and M Mo"},
    // MLA titles and dates.
    {"MLA quoted title with question", [] { return R(MLATitleElement(S("Why?"), true, true)); }, "\"Why?\""},
    {"MLA underlined title ending in full stop", [] { return R(MLATitleElement(S("Done."), false, true)); }, "{\\ul Done.}"},
    {"MLA generic part title", [] { return R(MLAPartTitleElement(S("Preface"))); }, "Preface."},
    {"MLA lower-case part title is quoted", [] { return R(MLAPartTitleElement(S("preface"))); }, "\"preface.\""},
    {"MLA date without year", [] { BibDayMonth d(5, 3); return R(MLADateElement(&d, nullptr)); }, ""},
    {"MLA day zero", [] { BibDayMonth d(0, 5); return R(MLADateElement(&d, S("1995"))); }, "May 1995."},
    {"MLA month out of range", [] { BibDayMonth d(5, 13); return R(MLADateElement(&d, S("1995"))); }, "1995."},
    // Ordinals follow English.
    {"MLA edition 1", [] { return MLAEditionText(T("1")); }, "1st ed"},
    {"MLA edition 2", [] { return MLAEditionText(T("2")); }, "2nd ed"},
    {"MLA edition 3", [] { return MLAEditionText(T("3")); }, "3rd ed"},
    {"MLA edition 4", [] { return MLAEditionText(T("4")); }, "4th ed"},
    {"MLA edition 11", [] { return MLAEditionText(T("11")); }, "11th ed"},
    {"MLA edition 12", [] { return MLAEditionText(T("12")); }, "12th ed"},
    {"MLA edition 13", [] { return MLAEditionText(T("13")); }, "13th ed"},
    {"MLA edition 21", [] { return MLAEditionText(T("21")); }, "21st ed"},
    {"MLA edition 22", [] { return MLAEditionText(T("22")); }, "22nd ed"},
    {"MLA edition 23", [] { return MLAEditionText(T("23")); }, "23rd ed"},
    {"MLA edition 31", [] { return MLAEditionText(T("31")); }, "31st ed"},
    {"MLA edition 101", [] { return MLAEditionText(T("101")); }, "101st ed"},
    {"MLA edition 111", [] { return MLAEditionText(T("111")); }, "111th ed"},
    {"MLA revised edition", [] { return R(MLAEditionElement(S("Rev. ed."))); }, "Rev. ed."},
    {"APA edition 21", [] { return APAEditionText(S("21")); }, "21st ed."},
    {"APA edition 02", [] { return APAEditionText(S("02")); }, "02nd ed."},
    {"APA edition 12", [] { return APAEditionText(S("12")); }, "12th ed."},
    {"APA edition 0", [] { return APAEditionText(S("0")); }, "0"},
    // MLA volumes, series, publication data, pages.
    {"MLA volume 0", [] { return R(MLAVolumeElement(S("0"))); }, ""},
    {"MLA volume count 0", [] { return R(MLAVolumeCountElement(S("0"))); }, ""},
    {"MLA series with number", [] { BibSeries s("Studies", (unsigned short)4); return R(MLASeriesElement(&s)); }, "Studies.  4."},
    {"MLA series number 0", [] { BibSeries s("Studies", (unsigned short)0); return R(MLASeriesElement(&s)); }, "Studies."},
    {"MLA publisher abbreviated", [] { return AbbreviatePublisher("Oxford University Press and University Press"); }, "Oxford UP and University Press"},
    {"MLA empty city with medium", [] { BibPublisherPlace p("Riverside", ""); return R(MLAPublicationElement(&p, S("1995"), S("CD-ROM"))); }, "CD-ROM. N.p.: Riverside, 1995."},
    {"MLA empty publisher, no year", [] { BibPublisherPlace p("", "Boston"); return R(MLAPublicationElement(&p, nullptr, nullptr)); }, "Boston: n.p., n.d."},
    {"MLA old year prints no publisher", [] { BibPublisherPlace p("Riverside", "Boston"); return R(MLAPublicationElement(&p, S("1850"), nullptr)); }, "Boston, 1850."},
    {"MLA non-numeric year counts as old", [] { BibPublisherPlace p("Riverside", "Boston"); return R(MLAPublicationElement(&p, S("c. 1900"), nullptr)); }, "Boston, c. 1900."},
    {"MLA no publication data", [] { return R(MLAPublicationElement(nullptr, nullptr, nullptr)); }, "N.p.: n.p., n.d."},
    {"MLA only a modern year", [] { return R(MLAPublicationElement(nullptr, S("1995"), nullptr)); }, "N.p.: n.p., 1995."},
    {"MLA only an old year", [] { return R(MLAPublicationElement(nullptr, S("1850"), nullptr)); }, "N.p., 1850."},
    {"MLA pages same hundred", [] { return MLAPageRangeText(BibPageRange("123", "145", 1)); }, "123-45"},
    {"MLA pages 101-105", [] { return MLAPageRangeText(BibPageRange("101", "105", 1)); }, "101-05"},
    {"MLA pages across a hundred", [] { return MLAPageRangeText(BibPageRange("95", "103", 1)); }, "95-103"},
    {"MLA pages 1998-2003", [] { return MLAPageRangeText(BibPageRange("1998", "2003", 1)); }, "1998-2003"},
    {"MLA pages not consecutive", [] { return MLAPageRangeText(BibPageRange("12", "19", 0)); }, "12+"},
    {"MLA single page", [] { return MLAPageRangeText(BibPageRange("12", "12", 1)); }, "12"},
    {"MLA journal without name", [] { return R(MLAJournalDetails(nullptr, nullptr, S("12"), nullptr, S("1995"), nullptr)); }, ""},
    {"MLA journal issue without volume", [] { return R(MLAJournalDetails(S("J"), nullptr, nullptr, S("3"), nullptr, nullptr)); }, "{\\ul J.}"},
    {"MLA newspaper city in name", [] { return MLANewspaperName(T("Boston Globe"), S("Boston")); }, "{\\ul Boston Globe}"},
    {"MLA online without url", [] { return R(MLAOnlineAccess(S("Net"), nullptr, nullptr, nullptr)); }, ""},
    {"MLA online source with a year only", [] { return R(MLAOnlineSourceDetails(S("R"), S("12"), nullptr, S("1995"), nullptr)); }, "{\\ul R} (1995)."},
    {"MLA online source without year", [] { return R(MLAOnlineSourceDetails(S("R"), nullptr, nullptr, nullptr, nullptr)); }, "{\\ul R} (n.d.)."},
    {"MLA reference year without edition", [] { return R(MLAReferencePublication(S("1995"), nullptr, nullptr)); }, "1995 ed."},
    // APA names, titles, dates.
    {"APA six authors", [] { BibNameList n = Names({{"Doe", "A"}, {"B", "b"}, {"C", "c"}, {"D", "d"}, {"E", "e"}, {"F", "f"}}); return R(APAAuthorsElement(&n, nullptr)); }, "Doe, A., et al."},
    {"APA five authors", [] { return APANameListText(Names({{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}, {"E", "e"}}).m_pairs, 0); }, "A, A., B, B., C, C., D, D., & E, E."},
    {"APA last name only", [] { return APANameText(BibNamePair("Doe", ""), 0); }, "Doe"},
    {"APA first name only", [] { return APANameText(BibNamePair("", "jo ann"), 0); }, "jo ann"},
    {"APA editor without initials", [] { BibNameList n = Names({{"Doe", ""}}); CBibRole r(3); return R(APAAuthorsElement(&n, &r)); }, "Doe, (Ed.)."},
    {"APA two editors", [] { BibNameList n = Names({{"Doe", "J"}, {"Roe", "K"}}); CBibRole r(3); return R(APAAuthorsElement(&n, &r)); }, "Doe, J., & Roe, K., (Eds.)."},
    {"APA author role prints nothing", [] { BibNameList n = Names({{"Doe", "J"}}); CBibRole r(2); return R(APAAuthorsElement(&n, &r)); }, "Doe, J."},
    {"APA initials", [] { return APAInitialsText("Anne Marie") + "|" + APAInitialsText("Jo-Ellen") + "|" + APAInitialsText("A.B.C."); }, "A. M.|J. E.|A. B. C."},
    {"APA sentence case", [] { return APASentenceCaseText("The Shape of MEMORY: a STUDY"); }, "The shape of memory: A study"},
    {"APA sentence case keeps a digit after a colon", [] { return APASentenceCaseText("Title: 2nd Edition"); }, "Title: 2nd edition"},
    {"APA year", [] { return R(APAYearElement(S("1990"))); }, "(1990)."},
    {"APA date without year", [] { BibDayMonth d(5, 3); return APADateText(nullptr, &d); }, ""},
    {"APA same editors and translators", [] { return APAEditorsTranslatorsText(Contributors({{"Lane", "A", 3}, {"Lane", "A", 4}}), false); }, "A. Lane, Ed. and Trans."},
    {"APA editors and translators in another order", [] { return APAEditorsTranslatorsText(Contributors({{"Lane", "A", 3}, {"Moss", "J", 3}, {"Moss", "J", 4}, {"Lane", "A", 4}}), false); }, "A. Lane, & J. Moss, Eds., J. Moss, & A. Lane, Trans."},
    {"APA title ending in question with note", [] { return R(APABookTitleElement(S("Title?"), S("2"), nullptr, nullptr, false, false)); }, "Title (2nd ed.)?"},
    {"APA same first and last page", [] { return APAPageRangeText(BibPageRange("5", "5", 1), true) + "|" + APAPageRangeText(BibPageRange("5", "5", 1), false); }, "p. 5|5"},
    {"APA pages not consecutive", [] { return APAPageRangeText(BibPageRange("3", "9", 0), true); }, "pp. 3, 9"},
    {"APA journal with series", [] { BibSeries s("Monograph series", "1"); BibPageRange p("45", "67", 1); return APAJournalDetailsText(S("Journal of Reading Studies"), &s, S("12"), S("3"), &p); }, "{\\ul Journal of Reading Studies: Monograph series, 12}(3), 45-67"},
    {"APA journal issue without volume", [] { BibPageRange p("45", "67", 1); return APAJournalDetailsText(S("Journal of Reading Studies"), nullptr, nullptr, S("3"), &p); }, "{\\ul Journal of Reading Studies}, 45-67"},
    {"APA online volume without issue", [] { return R(APAOnlineSourceElement(S("Reading online"), S("12"), nullptr)); }, "{\\ul Reading online} [On-line]."},
    {"APA access date needs year and day", [] { return R(APAAvailabilityElement(S("x.txt"), S("1997"), nullptr)); }, "Available x.txt."},
    {"APA in-book with series", [] { BibSeries s("Studies in Reading", "1"); BibContributorList c = Contributors({{"Doe", "J", 3}, {"Roe", "R", 3}}); BibPageRange p("12", "34", 1); return APAInBookText(&c, S("Memory Reconsidered"), S("3"), &s, S("2"), &p, S("CD-ROM")); },
     "In J. Doe, & R. Roe (Eds.), {\\ul Memory reconsidered}: Vol. 3. Studies in reading (2nd ed., pp. 12-34) [CD-ROM]"},
    {"APA in-book without book title", [] { BibContributorList c = Contributors({{"Doe", "J", 3}}); BibPageRange p("1", "2", 1); return APAInBookText(&c, nullptr, nullptr, nullptr, nullptr, &p, nullptr); }, ""},
    {"APA letter with a day but no month", [] { BibDayMonth d(5, 0); return APALetterDateText(S("1996"), &d, nullptr); }, "(Personal communication, 1996)"},
    {"APA program with producers, no director", [] { BibContributorList c = Contributors({{"Doe", "J", 7}}); return R(APAProgramElement(&c, S("River City"), S("Night"))); }, "Night.  In J. Doe (Producer), {\\ul River city.}"},
    {"APA program with director, no producer", [] { BibContributorList c = Contributors({{"Roe", "K", 6}}); return R(APAProgramElement(&c, S("River City"), S("Night"))); }, "Night (K. Roe, Director).  In {\\ul River city.}"},
    {"APA program with producers, no name", [] { BibContributorList c = Contributors({{"Doe", "J", 7}}); return R(APAProgramElement(&c, nullptr, S("Night"))); }, "Night.  In J. Doe (Producer)."},
    {"APA program of performers only", [] { BibContributorList c = Contributors({{"Star", "S", 8}}); return R(APAProgramElement(&c, S("River City"), nullptr)); }, "{\\ul River city.}"},
    {"APA credits authors and performers", [] { BibNameList n = Names({{"Doe", "J"}, {"Roe", "K"}}); BibContributorList c = Contributors({{"Star", "S", 8}}); return R(APACreditsElement(&n, &c)); }, "Doe, J., & Roe, K. (Authors)."},
};

// TestWithParam is enough here, without the BibKitTest fixture, because the rows call the building
// blocks directly and create no records.
class BuildingBlock : public ::testing::TestWithParam<BlockRow> {};
}  // namespace

// The row's name goes into the message, so a failure can be found in the table by the wording used
// there and not by the altered test name.
TEST_P(BuildingBlock, WordsItsPiece) { EXPECT_EQ(GetParam().build(), GetParam().expected) << GetParam().name; }

// Names are converted as for the table of kinds, so here too no two rows may become equal once
// punctuation and blanks are underscores. A name such as "MLA pages 101-105" stays readable as
// "MLA_pages_101_105".
INSTANTIATE_TEST_SUITE_P(Rules, BuildingBlock, ::testing::ValuesIn(kBlocks), [](const auto& info) {
  std::string n;
  for (const char* p = info.param.name; *p; ++p) n += isalnum((unsigned char)*p) ? *p : '_';
  return n;
});
