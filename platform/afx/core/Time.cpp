// CTime and CTimeSpan.
#include "platform/afx/core/Time.h"

#include "platform/afx/core/Archive.h"
#include "platform/win32/kernel/crt.h"

namespace {
// Seconds between 1601-01-01 (FILETIME) and 1970-01-01 (time_t).
constexpr long long kFileTimeEpochSeconds = 11644473600LL;

// Common path of the constructors that take local calendar fields. mktime normalises fields that
// are out of range, so 31 April becomes 1 May; only a result of -1 is turned into 0.
time_t MakeLocal(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  struct tm atm = {};
  atm.tm_sec = nSec;
  atm.tm_min = nMin;
  atm.tm_hour = nHour;
  atm.tm_mday = nDay;
  // struct tm counts months from 0 and years from 1900: March 2024 is stored as 2 and 124.
  atm.tm_mon = nMonth - 1;
  atm.tm_year = nYear - 1900;
  atm.tm_isdst = nDST;
  const time_t t = mktime(&atm);
  return t == static_cast<time_t>(-1) ? 0 : t;
}

// A null ptm gives an empty string, which lets Format and FormatGmt pass on the result of the
// breakdown unchecked. The buffer sizes tried are 128, 512, 2048 and 8192 characters.
CString FormatTm(LPCTSTR pFormat, const struct tm* ptm) {
  if (pFormat == nullptr || *pFormat == '\0' || ptm == nullptr) return CString();
  // strftime answers 0 both for "too small" and for an empty result; grow
  // a few times, then give up with an empty string.
  for (size_t nSize = 128; nSize <= 16384; nSize *= 4) {
    CString strResult;
    // The size passed is one more than that given to GetBuffer, to count the terminating null,
    // which the returned length leaves out.
    const size_t n = kestrane_strftime(strResult.GetBuffer(static_cast<int>(nSize)), nSize + 1, pFormat, ptm);
    if (n > 0) {
      strResult.ReleaseBuffer(static_cast<int>(n));
      return strResult;
    }
  }
  return CString();
}
}  // namespace

// Works from days inward: 1 day, 2 hours, 3 minutes, 4 seconds gives 26 hours, 1563 minutes, 93784
// seconds. The time_t casts widen the products; 30000 days are 2592000000 seconds, too many for a
// 32-bit int.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (static_cast<time_t>(nMins) + 60 * (nHours + 24 * static_cast<time_t>(lDays)))) {}

CString CTimeSpan::Format(LPCTSTR pFormat) const {
  CString strResult;
  if (pFormat == nullptr) return strResult;
  for (LPCTSTR p = pFormat; *p != '\0'; ++p) {
    // A lone % at the end of the format is copied as it stands, so the switch below always has a
    // character to read.
    if (*p != '%' || p[1] == '\0') {
      strResult += *p;
      continue;
    }
    CString strPiece;
    switch (*++p) {
      case 'D':
        strPiece.Format("%ld", static_cast<long>(GetDays()));
        break;
      case 'H':
        strPiece.Format("%02d", GetHours());
        break;
      case 'M':
        strPiece.Format("%02d", GetMinutes());
        break;
      case 'S':
        strPiece.Format("%02d", GetSeconds());
        break;
      default:
        // Covers %% as well as unknown letters: the percent sign is dropped and the character
        // after it is copied, so %X yields X.
        strPiece = *p;
        break;
    }
    strResult += strPiece;
  }
  return strResult;
}

CTime CTime::GetCurrentTime() { return CTime(::time(nullptr)); }

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(MakeLocal(nYear, nMonth, nDay, nHour, nMin, nSec, nDST)) {}

// The packed date holds the year since 1980, month and day; the time holds hours, minutes and
// two-second units. 0x5862 and 0x6D6F give 2 March 2024, 13:43:30, and odd seconds cannot be
// expressed.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST)
    : m_time(MakeLocal((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11,
                       (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST)) {}

// Years before 1900 give time 0 without calling MakeLocal. The weekday and the milliseconds are
// ignored.
CTime::CTime(const SYSTEMTIME& sysTime, int nDST)
    : m_time(sysTime.wYear < 1900 ? 0
                                  : MakeLocal(sysTime.wYear, sysTime.wMonth, sysTime.wDay, sysTime.wHour,
                                              sysTime.wMinute, sysTime.wSecond, nDST)) {}

// FILETIME counts 100-nanosecond ticks in UTC, so no local conversion is needed and the nDST
// argument is ignored. Fractions of a second are cut off. The subtraction is done after the cast
// to signed time_t, so dates before 1970 come out negative.
CTime::CTime(const FILETIME& fileTime, int)
    : m_time(static_cast<time_t>(
          ((static_cast<unsigned long long>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime) / 10000000ULL) -
             kFileTimeEpochSeconds) {}

struct tm* CTime::GetLocalTm(struct tm* ptm) const { return kestrane_localtime(&m_time, ptm); }

struct tm* CTime::GetGmtTm(struct tm* ptm) const { return kestrane_gmtime(&m_time, ptm); }

// Each field getter breaks the time down anew and answers 0 if that fails. To read several fields,
// one GetLocalTm call does the work once.
int CTime::GetYear() const {
  struct tm atm = {};
  return GetLocalTm(&atm) != nullptr ? atm.tm_year + 1900 : 0;
}
int CTime::GetMonth() const {
  struct tm atm = {};
  return GetLocalTm(&atm) != nullptr ? atm.tm_mon + 1 : 0;
}
int CTime::GetDay() const {
  struct tm atm = {};
  return GetLocalTm(&atm) != nullptr ? atm.tm_mday : 0;
}
int CTime::GetHour() const {
  struct tm atm = {};
  return GetLocalTm(&atm) != nullptr ? atm.tm_hour : 0;
}
int CTime::GetMinute() const {
  struct tm atm = {};
  return GetLocalTm(&atm) != nullptr ? atm.tm_min : 0;
}
int CTime::GetSecond() const {
  struct tm atm = {};
  return GetLocalTm(&atm) != nullptr ? atm.tm_sec : 0;
}
int CTime::GetDayOfWeek() const {
  struct tm atm = {};
  // tm_wday starts at 0 for Sunday, so adding 1 also leaves 0 free to mean failure.
  return GetLocalTm(&atm) != nullptr ? atm.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pFormat) const {
  struct tm atm = {};
  return FormatTm(pFormat, GetLocalTm(&atm));
}

CString CTime::FormatGmt(LPCTSTR pFormat) const {
  struct tm atm = {};
  return FormatTm(pFormat, GetGmtTm(&atm));
}

// Only the low 32 bits are stored and loading reads them as unsigned, so times from 0 to
// 4294967295 (early 2106) come back unchanged.
CArchive& operator<<(CArchive& ar, CTime time) { return ar << static_cast<DWORD>(time.GetTime()); }

CArchive& operator>>(CArchive& ar, CTime& rtime) {
  DWORD dw = 0;
  ar >> dw;
  rtime = CTime(static_cast<time_t>(dw));
  return ar;
}

// Goes through the signed LONG, unlike CTime, so that negative differences keep their sign when
// loaded.
CArchive& operator<<(CArchive& ar, CTimeSpan timeSpan) { return ar << static_cast<LONG>(timeSpan.GetTimeSpan()); }

CArchive& operator>>(CArchive& ar, CTimeSpan& rtimeSpan) {
  LONG l = 0;
  ar >> l;
  rtimeSpan = CTimeSpan(static_cast<time_t>(l));
  return ar;
}
