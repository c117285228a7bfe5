// The 181-byte index line of the message store: field positions, padding
// and cutting, parsing, and the two-digit years.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "classnet/MessageHeader.h"

namespace {

// Takes the full year and a month from 1, and turns them into the offsets struct tm holds: 1997
// and 3 become 97 and 2.
struct tm MakeTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // Lets mktime work out summer time from the zone; a fixed 0 would move 14:05 in July to 15:05
  // where summer time applies.
  t.tm_isdst = -1;
  // Called for what it writes back into t: the weekday and day of the year, which the round trip
  // test compares.
  mktime(&t);
  return t;
}

// The text must not be longer than the width, or the unsigned subtraction wraps round and the
// string constructor throws.
std::string Pad(const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); }

TEST(MessageLine, GoldenLine) {
  MessageHeader h(0, TRUE, "Smith", "John", "Lee", "Mary Ann", MakeTime(1997, 3, 3, 14, 5, 9), "Draft due");
  char line[MESSAGE_LINE_SIZE];
  h.Format(line);
  // The widths add up to 181: 8 bytes up to the tab after the number, four names of 25 with a tab
  // each (104), date and time with theirs (18), the subject's 50 and the closing CR.
  std::string expected = " \t*0000\t" + Pad("Smith", 25) + "\t" + Pad("John", 25) + "\t" + Pad("Lee", 25) + "\t" +
                         Pad("Mary Ann", 25) + "\t03/03/97\t14:05:09\t" + Pad("Draft due", 50) + "\r";
  ASSERT_EQ(expected.size(), 181u);
  EXPECT_EQ(std::string(line, 181), expected);
}

TEST(MessageLine, LongFieldsAreCutAndTrailingBlanksLost) {
  std::string longName(40, 'n'), longSubject(70, 's');
  MessageHeader h(7, FALSE, longName.c_str(), "  Lead ", "", "x", MakeTime(2024, 12, 31, 23, 59, 58),
                  longSubject.c_str());
  char line[MESSAGE_LINE_SIZE];
  h.Format(line);
  EXPECT_EQ(line[2], '-');
  EXPECT_EQ(std::string(line + 3, 4), "0007");
  EXPECT_EQ(line[180], '\r');
  MessageHeader back;
  back.Parse(line);
  EXPECT_EQ(std::string(back.GetFromLast()), std::string(25, 'n'));
  EXPECT_STREQ(back.GetFromFirst(), "  Lead");  // leading blanks stay
  EXPECT_STREQ(back.GetToLast(), "");
  EXPECT_EQ(std::string(back.GetSubject()), std::string(50, 's'));
  EXPECT_EQ(back.GetMessageNumber(), 7);
  EXPECT_FALSE(back.IsPrivate());
  EXPECT_STREQ(back.GetStatus(), "");
  EXPECT_EQ(back.GetTime()->tm_year, 124);
  // The first byte is the status, blank until now; parsing into the same header again must pick up
  // the new mark.
  line[0] = 'd';
  back.Parse(line);
  EXPECT_TRUE(back.IsDeleted());
}

TEST(MessageLine, LocalTimeRoundTripsInSummerAndWinter) {
  // One zone without summer time, one west and one east of Greenwich with it. Of the four dates
  // only 3 July falls in summer time; 3 November 1997 is the day after the American change back.
  for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    setenv("TZ", zone, 1);
    tzset();
    for (int month : {1, 3, 7, 11}) {
      struct tm sent = MakeTime(1997, month, 3, 14, 5, 9);
      MessageHeader h(0, FALSE, "a", "b", "c", "d", sent, "s");
      char line[MESSAGE_LINE_SIZE];
      h.Format(line);
      MessageHeader back;
      back.Parse(line);
      const struct tm* t = back.GetTime();
      EXPECT_EQ(t->tm_hour, 14) << zone << " month " << month;
      EXPECT_EQ(t->tm_min, 5);
      EXPECT_EQ(t->tm_sec, 9);
      EXPECT_EQ(t->tm_mday, 3);
      EXPECT_EQ(t->tm_mon, month - 1);
      EXPECT_EQ(t->tm_year, 97);
      // The line holds neither weekday nor day of the year, so Parse has to derive both from the
      // date.
      EXPECT_EQ(t->tm_wday, sent.tm_wday);
      EXPECT_EQ(t->tm_yday, sent.tm_yday);
    }
  }
  // The zone belongs to the whole process, so the last one set here would otherwise carry over
  // into later tests.
  unsetenv("TZ");
  tzset();
}

TEST(MessageLine, TwoDigitYears) {
  // The cases sit on both sides of the turn: 68 is read as 2068 (168), 69 as 1969 (69).
  struct Case {
    const char* date;
    int yearsSince1900;
  } cases[] = {{"01/15/00", 100}, {"01/15/24", 124}, {"01/15/68", 168}, {"01/15/69", 69}, {"01/15/99", 99}};
  for (const Case& c : cases) {
    struct tm t = MessageHeader::ParseDateTime(c.date, "08:30:00");
    EXPECT_EQ(t.tm_year, c.yearsSince1900) << c.date;
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 15);
  }
  // Nothing readable still gives a header.
  struct tm t = MessageHeader::ParseDateTime("????????", "??:??:??");
  (void)t;
}

TEST(MessageLine, NumbersHaveFourDigits) {
  EXPECT_EQ(FormatMessageNumber(1), "0001");
  EXPECT_EQ(FormatMessageNumber(12), "0012");
  EXPECT_EQ(FormatMessageNumber(9999), "9999");
}

}  // namespace
