// The rules of the class's messages as tables: the list's row texts, who
// may read and delete what, how the To box names a recipient, what a reply
// proposes, the read window's date line and the conference transcript's
// limits.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classnet/messages/MailRules.h"

namespace {

struct tm Day(int year, int month, int day, int hour = 14, int minute = 5) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  mktime(&t);
  return t;
}

MessageHeader Message(const char* fromFirst, const char* fromLast, const char* toFirst, const char* toLast,
                      BOOL bPrivate = FALSE, const char* subject = "Field trip", struct tm when = Day(1997, 3, 3)) {
  // Through the index line and back, as every other station reads it.
  const MessageHeader sent(0, bPrivate, fromLast, fromFirst, toLast, toFirst, when, subject);
  char line[MESSAGE_LINE_SIZE];
  sent.Format(line);
  MessageHeader read;
  read.Parse(line);
  return read;
}

TEST(MailRulesTest, RowTextsHaveSeventeenCharacterColumnsTheDateAndTheWholeSubject) {
  struct Case {
    const char *fromFirst, *fromLast, *toFirst, *toLast, *subject;
    const char* row;
  } cases[] = {
      {"Ann", "Lee", "", "Everyone", "Field trip", "A. Lee           \t\tEveryone         \t\t03/03\t\tField trip"},
      {"Ann", "Lee", "Ben", "Ode", "Hi", "A. Lee           \t\tB. Ode           \t\t03/03\t\tHi"},
      // A long last name is cut so the column stays 17 characters wide.
      {"Cal", "Abcdefghijklmnopqrst", "Mary ann", "Smith", "S", "C. Abcdefghijklmn\t\tM. Smith         \t\t03/03\t\tS"},
      // A subject of the full 50 characters stays whole.
      {"Ann", "Lee", "", "Everyone", "12345678901234567890123456789012345678901234567890",
       "A. Lee           \t\tEveryone         \t\t03/03\t\t12345678901234567890123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(FormatMessageRow(Message(c.fromFirst, c.fromLast, c.toFirst, c.toLast, FALSE, c.subject))),
              c.row)
        << c.fromLast << " to " << c.toLast;
  }
  const MessageHeader december = Message("Ann", "Lee", "", "Everyone", FALSE, "x", Day(2026, 12, 24));
  EXPECT_NE(std::string(FormatMessageRow(december)).find("\t\t12/24\t\t"), std::string::npos);
}

TEST(MailRulesTest, ReadingAndDeletingRightsFollowSenderRecipientPrivacyAndRole) {
  const MailUser ann{"Ann", "Lee", FALSE, FALSE};
  const MailUser ben{"Ben", "Ode", FALSE, FALSE};
  const MailUser cal{"Cal", "Poe", FALSE, FALSE};
  const MailUser ivan{"Ivan", "Ink", TRUE, FALSE};
  const MailUser ada{"Ada", "Admin", FALSE, TRUE};
  const MailUser annLower{"ann", "lee", FALSE, FALSE};
  struct Case {
    const MailUser* user;
    MessageHeader header;
    bool read, del;
    const char* why;
  } cases[] = {
      {&ann, Message("Ann", "Lee", "Ben", "Ode", TRUE), true, true, "sender of a private message"},
      {&ben, Message("Ann", "Lee", "Ben", "Ode", TRUE), true, true, "recipient of a private message"},
      {&cal, Message("Ann", "Lee", "Ben", "Ode", TRUE), false, false, "a third student"},
      {&ivan, Message("Ann", "Lee", "Ben", "Ode", TRUE), false, true, "an instructor deletes but does not read"},
      {&ada, Message("Ann", "Lee", "Ben", "Ode", TRUE), false, true, "the administrator likewise"},
      {&annLower, Message("Ann", "Lee", "Ben", "Ode", TRUE), false, false, "names compare with case"},
      {&cal, Message("Ann", "Lee", "Ben", "Ode", FALSE), true, false, "a public message between others"},
      {&cal, Message("Ann", "Lee", "", "Everyone", TRUE), true, false, "private to everybody: all read"},
      {&cal, Message("Ann", "Lee", "Ben", "Everyone", TRUE), false, false,
       "a recipient named Everyone with a first name is one person"},
      {&cal, Message("Everyone", "Lee", "Ben", "Ode", TRUE), false, false, "a sender's first name Everyone is no key"},
      {&cal, Message("Ann", "Everyone", "Ben", "Ode", TRUE), false, false, "nor is a sender's last name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MayReadMessage(*c.user, c.header) != FALSE, c.read) << c.why;
    EXPECT_EQ(MayDeleteMessage(*c.user, c.header) != FALSE, c.del) << c.why;
    CString row;
    EXPECT_EQ(FormatVisibleRow(*c.user, c.header, row) != FALSE, c.read) << c.why;
    if (!c.read) { EXPECT_EQ(std::string(row), kPrivateRow) << c.why; }
  }
}

// Every division of the To text at a blank, the first blank first, both
// parts in the name form; the same reading is given once.
TEST(MailRulesTest, TheToTextIsReadAtEveryBlankTheFirstBlankFirst) {
  using Names = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* to;
    Names readings;
  } cases[] = {
      {"Everyone", {{"", "Everyone"}}},
      {"everyone", {{"", "Everyone"}}},
      {"Ode", {{"", "Ode"}}},
      {"  Ben Ode  ", {{"Ben", "Ode"}}},
      {"ben ode", {{"Ben", "Ode"}}},
      {"BEN   ODE", {{"Ben", "Ode"}}},
      {"Mary Ann Smith", {{"Mary", "Ann smith"}, {"Mary ann", "Smith"}}},
      {"ann van dyke", {{"Ann", "Van dyke"}, {"Ann van", "Dyke"}}},
      {"a b c d", {{"A", "B c d"}, {"A b", "C d"}, {"A b c", "D"}}},
  };
  for (const Case& c : cases) {
    Names got;
    for (const MailName& n : RecipientReadings(c.to))
      got.emplace_back(static_cast<LPCSTR>(n.first), static_cast<LPCSTR>(n.last));
    EXPECT_EQ(got, c.readings) << c.to;
  }
}

// Who a To text reaches in a class: the first reading under which a member
// has those names, compared in either case, and the member's names as the
// roster keeps them.
TEST(MailRulesTest, TheRecipientIsTheMemberFoundUnderTheFirstReadingThatNamesOne) {
  const std::vector<MailName> members = {
      {"Ben", "Ode"},      {"Mary Ann", "Smith"}, {"Ann", "van Dyke"},
      {"Rosa", "de la Cruz"}, {"Jo", "Lee"},      {"Jo Ann", "Lee"}, {"Jo", "Ann Lee"},
  };
  struct Case {
    const char* to;
    const char *first, *last;  // nullptr: nobody is reached
    const char* why;
  } cases[] = {
      {"Ode", nullptr, nullptr, "one name alone is a last name with no first name"},
      {"ben ode", "Ben", "Ode", "no blank inside either name"},
      {"  BEN ODE ", "Ben", "Ode", "blanks around and the case do not count"},
      {"mary ann smith", "Mary Ann", "Smith", "a blank in the first name"},
      {"Ann van Dyke", "Ann", "van Dyke", "a blank in the last name"},
      {"ann VAN DYKE", "Ann", "van Dyke", "reached under her stored names"},
      {"rosa de la cruz", "Rosa", "de la Cruz", "two blanks in the last name"},
      {"Jo Ann Lee", "Jo", "Ann Lee", "two members: the first blank's reading first"},
      {"jo lee", "Jo", "Lee", "the other Jo"},
      {"Ben Odd", nullptr, nullptr, "a misspelt name reaches nobody"},
      {"Mary Smith", nullptr, nullptr, "part of a first name is not the name"},
      {"Ann Dyke", nullptr, nullptr, "part of a last name is not the name"},
  };
  for (const Case& c : cases) {
    MailName reached{"untouched", "untouched"};
    const BOOL found = FindRecipient(c.to, members, reached);
    EXPECT_EQ(found != FALSE, c.first != nullptr) << c.to << ": " << c.why;
    if (c.first == nullptr || !found) continue;
    EXPECT_EQ(std::string(reached.first), c.first) << c.to << ": " << c.why;
    EXPECT_EQ(std::string(reached.last), c.last) << c.to << ": " << c.why;
  }
}

TEST(MailRulesTest, ARepliesSubjectGetsReOnceAndTheTextIsQuotedInOneOfTwoForms) {
  struct Case {
    const char *subject, *text, *replySubject, *replyText;
  } cases[] = {
      {"Field trip", "Bring lunch.", "Re: Field trip",
       "** begin original message **\r\nBring lunch.\r\n** end original message **\r\n"},
      {"Re: Field trip", "Yes.", "Re: Field trip", "******\r\nYes.\r\n******\r\n"},
      // Only "Re: " exactly, at the start, counts.
      {"re: Field trip", "x", "Re: re: Field trip", "** begin original message **\r\nx\r\n** end original message **\r\n"},
      {"Notes: Re: x", "x", "Re: Notes: Re: x", "** begin original message **\r\nx\r\n** end original message **\r\n"},
  };
  for (const Case& c : cases) {
    CString subject, text;
    BuildReply(c.subject, c.text, subject, text);
    EXPECT_EQ(std::string(subject), c.replySubject);
    EXPECT_EQ(std::string(text), c.replyText);
  }
  // A 50-character subject becomes 54 in the box and is cut to 50 in the store.
  CString subject, text;
  BuildReply(CString('s', 50), "x", subject, text);
  EXPECT_EQ(subject.GetLength(), 54);
  const MessageHeader reply = Message("Ann", "Lee", "Ben", "Ode", FALSE, subject);
  EXPECT_EQ(std::string(reply.GetSubject()), "Re: " + std::string(46, 's'));
}

TEST(MailRulesTest, TheDateLineNamesDayAndMonthWithATwelveHourClock) {
  struct Case {
    struct tm when;
    const char* line;
  } cases[] = {
      {Day(1997, 3, 3, 14, 5), "Monday, Mar. 03, 1997     02:05 PM"},
      {Day(2026, 12, 15, 0, 9), "Tuesday, Dec. 15, 2026     12:09 AM"},
      {Day(2026, 7, 4, 12, 0), "Saturday, Jul. 04, 2026     12:00 PM"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(FormatMessageDate(c.when)), c.line);
}

TEST(MailRulesTest, TheTranscriptKeepsItsLimits) {
  struct Case {
    int transcript, entry;
    int expected;
    const char* why;
  } cases[] = {
      {0, 20, 20, "empty"},
      {29980, 20, 30000, "exactly at the limit stays whole"},
      {29990, 20, 15020, "ten short of the limit, an entry of 20: cut to the last 15000 first"},
      {100, 9000, 100 + 8192, "an entry adds at most 8192 characters"},
      {25000, 9000, 15000 + 8192, "the cut entry still passes the limit"},
  };
  for (const Case& c : cases) {
    CString transcript;
    for (int i = 0; i < c.transcript; ++i) transcript += static_cast<char>('a' + i % 26);
    const CString entry('E', c.entry);
    const CString result = AppendTranscriptText(transcript, entry);
    EXPECT_EQ(result.GetLength(), c.expected) << c.why;
    // What stays is the end of the old transcript, then the entry's start.
    const int kept = result.GetLength() - (c.entry < kEntryLimit ? c.entry : kEntryLimit);
    EXPECT_EQ(std::string(result.Left(kept)), std::string(transcript.Right(kept))) << c.why;
  }
}

// An entry cut at the limit keeps its line end and blank line, so the next
// sender's name starts its own line; a cut between CR and LF leaves no
// lone CR.
TEST(MailRulesTest, ACutConferenceEntryKeepsItsLineEnd) {
  for (const int crAt : {-1, kEntryLimit - 5}) {
    CString entry('x', 9000);
    if (crAt >= 0) entry.SetAt(crAt, '\r');
    const CString transcript = AppendTranscriptText("", entry) + "Ben Ode:\r\n";
    const std::string text(transcript);
    ASSERT_EQ(text.size(), static_cast<size_t>(kEntryLimit - (crAt >= 0 ? 1 : 0)) + 10);
    EXPECT_EQ(text.substr(text.size() - 14), "\r\n\r\nBen Ode:\r\n");
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
  }
}

TEST(MailRulesTest, AConferenceEntryIsNameColonLineTextAndABlankLine) {
  EXPECT_EQ(std::string(FormatConferenceEntry(Message("Ann", "Lee", "", ""), "Hello")), "Ann Lee:\r\nHello\r\n\r\n");
  // A text with a zero byte shows up to it, never past the text's end.
  EXPECT_EQ(std::string(FormatConferenceEntry(Message("Ann", "Lee", "", ""), std::string("ab\0cd", 5))),
            "Ann Lee:\r\nab\r\n\r\n");
}

}  // namespace
