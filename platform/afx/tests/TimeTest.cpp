// CTime and CTimeSpan: calendar fields, arithmetic and formatting.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/afx/core/afx.h"

namespace {

// Runs the calendar checks with the process time zone set to UTC and restores the previous setting
// afterwards, telling an unset TZ from an empty one.
class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied, since setenv may invalidate the pointer from getenv.
    m_strSavedTz = tz != nullptr ? tz : "";
    m_bHadTz = tz != nullptr;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void TearDown() override {
    if (m_bHadTz) {
      setenv("TZ", m_strSavedTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::string m_strSavedTz;
  bool m_bHadTz = false;
};

TEST_F(TimeTest, FieldsArithmeticAndFormat) {
  const CTime t(1996, 2, 29, 13, 5, 9);
  EXPECT_EQ(t.GetYear(), 1996);
  EXPECT_EQ(t.GetMonth(), 2);
  EXPECT_EQ(t.GetDay(), 29);
  EXPECT_EQ(t.GetHour(), 13);
  EXPECT_EQ(t.GetMinute(), 5);
  EXPECT_EQ(t.GetSecond(), 9);
  // Days count from 1 for Sunday.
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // a Thursday
  EXPECT_STREQ(t.Format("%A, %B %d, %Y %H:%M:%S %p"), "Thursday, February 29, 1996 13:05:09 PM");

  // 1996 is a leap year, so one day after February 29 is March 1; the time moves from 13:05:09 to
  // 15:08:13.
  const CTime later = t + CTimeSpan(1, 2, 3, 4);
  EXPECT_STREQ(later.Format("%m/%d/%y %H:%M:%S"), "03/01/96 15:08:13");
  const CTimeSpan span = later - t;
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  // 86400 + 7200 + 180 + 4.
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_STREQ(span.Format("%D days %H:%M:%S %%"), "1 days 02:03:04 %");
  EXPECT_TRUE(t < later);

  // The third field is the weekday; its 0 must not affect the result.
  SYSTEMTIME st = {2001, 9, 0, 8, 7, 6, 5, 0};
  EXPECT_EQ(CTime(st).GetTime(), CTime(2001, 9, 8, 7, 6, 5).GetTime());
  // The low half comes first.
  FILETIME ft = {0xD53E8000u, 0x019DB1DEu};  // 1970-01-01 00:00:00 UTC
  EXPECT_EQ(CTime(ft).GetTime(), 0);
  EXPECT_EQ(CTime().Format(""), "");
  const CTime now = CTime::GetCurrentTime();
  EXPECT_GE(now.GetYear(), 2024);
}
}  // namespace
