// CTime and CTimeSpan: a calendar time in whole seconds (the C library's
// time_t, so dates beyond 2038 work) and a signed difference of two times.
// Calendar fields are those of local time; Format follows strftime in the
// "C" locale whatever the process locale.
#pragma once

#include <ctime>

#include "platform/afx/core/String.h"

class CArchive;

class CTimeSpan {
 public:
  CTimeSpan() : m_timeSpan(0) {}
  CTimeSpan(time_t time) : m_timeSpan(time) {}  // NOLINT(google-explicit-constructor)
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

  LONG GetDays() const { return static_cast<LONG>(m_timeSpan / (24 * 3600)); }
  LONG GetTotalHours() const { return static_cast<LONG>(m_timeSpan / 3600); }
  int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
  LONG GetTotalMinutes() const { return static_cast<LONG>(m_timeSpan / 60); }
  int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONG GetTotalSeconds() const { return static_cast<LONG>(m_timeSpan); }
  int GetSeconds() const { return static_cast<int>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  time_t GetTimeSpan() const { return m_timeSpan; }

  CTimeSpan operator-(CTimeSpan timeSpan) const { return CTimeSpan(m_timeSpan - timeSpan.m_timeSpan); }
  CTimeSpan operator+(CTimeSpan timeSpan) const { return CTimeSpan(m_timeSpan + timeSpan.m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan timeSpan) {
    m_timeSpan += timeSpan.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan timeSpan) {
    m_timeSpan -= timeSpan.m_timeSpan;
    return *this;
  }
  bool operator==(CTimeSpan t) const { return m_timeSpan == t.m_timeSpan; }
  bool operator!=(CTimeSpan t) const { return m_timeSpan != t.m_timeSpan; }
  bool operator<(CTimeSpan t) const { return m_timeSpan < t.m_timeSpan; }
  bool operator>(CTimeSpan t) const { return m_timeSpan > t.m_timeSpan; }
  bool operator<=(CTimeSpan t) const { return m_timeSpan <= t.m_timeSpan; }
  bool operator>=(CTimeSpan t) const { return m_timeSpan >= t.m_timeSpan; }

  // %D days, %H hours (0-23), %M minutes, %S seconds, %% a percent sign;
  // other characters are copied.
  CString Format(LPCTSTR pFormat) const;

 private:
  time_t m_timeSpan;
};

class CTime {
 public:
  static CTime GetCurrentTime();

  CTime() : m_time(0) {}
  CTime(time_t time) : m_time(time) {}  // NOLINT(google-explicit-constructor)
  // Local time; nDST -1 lets the C library decide summer time. An invalid
  // date gives the time 0 (also answered by GetTime) rather than failing.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  CTime(WORD wDosDate, WORD wDosTime, int nDST = -1);
  explicit CTime(const SYSTEMTIME& sysTime, int nDST = -1);
  explicit CTime(const FILETIME& fileTime, int nDST = -1);

  time_t GetTime() const { return m_time; }
  // Null when the time cannot be broken down. ptm receives the result.
  struct tm* GetLocalTm(struct tm* ptm) const;
  struct tm* GetGmtTm(struct tm* ptm) const;

  int GetYear() const;
  int GetMonth() const;      // 1-12
  int GetDay() const;        // 1-31
  int GetHour() const;       // 0-23
  int GetMinute() const;     // 0-59
  int GetSecond() const;     // 0-59
  int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday

  CTimeSpan operator-(CTime time) const { return CTimeSpan(m_time - time.m_time); }
  CTime operator-(CTimeSpan timeSpan) const { return CTime(m_time - timeSpan.GetTimeSpan()); }
  CTime operator+(CTimeSpan timeSpan) const { return CTime(m_time + timeSpan.GetTimeSpan()); }
  CTime& operator+=(CTimeSpan timeSpan) {
    m_time += timeSpan.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan timeSpan) {
    m_time -= timeSpan.GetTimeSpan();
    return *this;
  }
  bool operator==(CTime t) const { return m_time == t.m_time; }
  bool operator!=(CTime t) const { return m_time != t.m_time; }
  bool operator<(CTime t) const { return m_time < t.m_time; }
  bool operator>(CTime t) const { return m_time > t.m_time; }
  bool operator<=(CTime t) const { return m_time <= t.m_time; }
  bool operator>=(CTime t) const { return m_time >= t.m_time; }

  // strftime rules in the "C" locale, on local time / on UTC.
  CString Format(LPCTSTR pFormat) const;
  CString FormatGmt(LPCTSTR pFormat) const;

 private:
  time_t m_time;
};

// Stored as a 32-bit count of seconds, as stored files hold it.
CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& rtime);
CArchive& operator<<(CArchive& ar, CTimeSpan timeSpan);
CArchive& operator>>(CArchive& ar, CTimeSpan& rtimeSpan);
