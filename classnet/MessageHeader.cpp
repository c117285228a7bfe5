// The index line of the message store: see MessageHeader.h.
#include "classnet/MessageHeader.h"

#include <cstring>

#include "platform/win32/kernel/kernel.h"

namespace {

// Copies the first min(length, width) bytes, pads with blanks, adds a TAB;
// answers the position after the TAB.
size_t PutField(char* line, size_t pos, const std::string& text, size_t width) {
  // Longer text is cut without notice. The line needs width + 1 bytes free from `pos`, the last
  // for the TAB.
  size_t n = text.size() < width ? text.size() : width;
  std::memcpy(line + pos, text.data(), n);
  std::memset(line + pos + n, ' ', width - n);
  line[pos + width] = '\t';
  return pos + width + 1;
}

std::string GetField(const char* line, size_t pos, size_t width) {
  size_t n = width;
  // Padding and blanks that ended the original text cannot be told apart, so both go. A field of
  // blanks comes back empty, which is how a live message's status reads.
  while (n > 0 && line[pos + n - 1] == ' ')
    --n;
  return std::string(line + pos, n);
}

// The value of the digits at the start of the text, up to the first other
// byte (0 when there is none); at most 4 digits are taken.
int LeadingNumber(const char* text, size_t available) {
  // Stopping at the first other byte lets a caller pass the rest of a date: from "31/24" this
  // takes 31.
  int value = 0;
  for (size_t i = 0; i < available && i < 4 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}

// Building a std::string from a null pointer is undefined, so null becomes empty text here.
std::string TextOrEmpty(LPCSTR s) { return s ? s : ""; }

}  // namespace

std::string FormatMessageNumber(int n) {
  if (n < 0)
    n = 0;
  // Keeps the last four digits, so the field width holds: 12345 gives "2345".
  n %= 10000;
  char digits[5] = {static_cast<char>('0' + n / 1000), static_cast<char>('0' + n % 1000 / 100),
                    static_cast<char>('0' + n % 100 / 10), static_cast<char>('0' + n % 10), '\0'};
  return digits;
}

BOOL IsWellFormedIndexLine(const char* line) {
  // The byte just after each field, except that the flag at 2 runs straight into the number at 3.
  // What the fields contain is not checked, so a line may pass with an unreadable date.
  static const int tabs[] = {1, 7, 33, 59, 85, 111, 120, 129};
  if (line == nullptr || (line[0] != ' ' && line[0] != 'd') || (line[2] != '*' && line[2] != '-') ||
      line[MESSAGE_LINE_SIZE - 1] != '\r')
    return FALSE;
  for (int at : tabs)
    if (line[at] != '\t')
      return FALSE;
  return TRUE;
}

MessageHeader::MessageHeader() = default;

MessageHeader::MessageHeader(int number, BOOL bPrivate, LPCSTR fromLast, LPCSTR fromFirst, LPCSTR toLast,
                             LPCSTR toFirst, const struct tm& sendTime, LPCSTR subject)
    : m_nNumber(number),
      m_chFlag(bPrivate ? '*' : '-'),
      m_strFromLast(TextOrEmpty(fromLast)),
      m_strFromFirst(TextOrEmpty(fromFirst)),
      m_strToLast(TextOrEmpty(toLast)),
      m_strToFirst(TextOrEmpty(toFirst)),
      m_time(sendTime),
      m_strSubject(TextOrEmpty(subject)) {}

void MessageHeader::Format(char* line) const {
  char date[32] = {}, time[32] = {};
  kestrane_strftime(date, sizeof date, "%m/%d/%y", &m_time);
  kestrane_strftime(time, sizeof time, "%H:%M:%S", &m_time);
  size_t pos = PutField(line, 0, m_strStatus, 1);
  // The flag has no TAB after it, so it bypasses PutField.
  line[pos++] = m_chFlag;
  pos = PutField(line, pos, FormatMessageNumber(m_nNumber), 4);
  pos = PutField(line, pos, m_strFromLast, MESSAGE_NAME_WIDTH);
  pos = PutField(line, pos, m_strFromFirst, MESSAGE_NAME_WIDTH);
  pos = PutField(line, pos, m_strToLast, MESSAGE_NAME_WIDTH);
  pos = PutField(line, pos, m_strToFirst, MESSAGE_NAME_WIDTH);
  pos = PutField(line, pos, date, 8);
  pos = PutField(line, pos, time, 8);
  pos = PutField(line, pos, m_strSubject, MESSAGE_SUBJECT_WIDTH);
  // The subject fills 130 to 179 and PutField has just put its TAB at 180; the carriage return
  // replaces that TAB and so must come last.
  line[MESSAGE_LINE_SIZE - 1] = '\r';
}

void MessageHeader::Parse(const char* line) {
  m_strStatus = GetField(line, 0, 1);
  m_chFlag = line[2];
  // A number field that does not begin with a digit gives 0.
  m_nNumber = LeadingNumber(line + 3, 4);
  m_strFromLast = GetField(line, 8, MESSAGE_NAME_WIDTH);
  m_strFromFirst = GetField(line, 34, MESSAGE_NAME_WIDTH);
  m_strToLast = GetField(line, 60, MESSAGE_NAME_WIDTH);
  m_strToFirst = GetField(line, 86, MESSAGE_NAME_WIDTH);
  m_time = ParseDateTime(line + 112, line + 121);
  m_strSubject = GetField(line, 130, MESSAGE_SUBJECT_WIDTH);
}

struct tm MessageHeader::ParseDateTime(const char* date8, const char* time8) {
  struct tm t {};
  t.tm_sec = LeadingNumber(time8 + 6, 2);
  t.tm_min = LeadingNumber(time8 + 3, 5);
  t.tm_hour = LeadingNumber(time8, 8);
  t.tm_mday = LeadingNumber(date8 + 3, 5);
  // Months count from 0 in a tm. An unreadable month becomes -1, which mktime takes as December of
  // the year before.
  t.tm_mon = LeadingNumber(date8, 8) - 1;
  int year = LeadingNumber(date8 + 6, 2);
  // tm_year counts from 1900: 68 becomes 168 (2068), while 69 stays 69 (1969).
  t.tm_year = year <= 68 ? year + 100 : year;
  // The line does not store daylight saving time; -1 has mktime work it out for the date.
  t.tm_isdst = -1;
  // mktime rewrites its argument, so the fields as read are kept for the failure case.
  struct tm asWritten = t;
  time_t calendar = mktime(&t);
  struct tm normalised {};
  // On success out-of-range values are carried over: 02/30/24 comes back as March 1, 2024. On
  // failure the weekday and day of the year stay 0.
  if (calendar == static_cast<time_t>(-1) || !kestrane_localtime(&calendar, &normalised)) {
    asWritten.tm_isdst = 0;
    return asWritten;
  }
  return normalised;
}
