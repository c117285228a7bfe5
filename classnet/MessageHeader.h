// One message of a class's message store as it stands in the index
// MAIN.IDX: a fixed line of 181 bytes, blank-padded fields separated by TABs
// and ended by a carriage return:
//   0 status (blank live, "d" deleted)  2 flag ("*" private, "-" public)
//   3 number (4 digits)  8/34/60/86 sender last and first, recipient last
//   and first (25 each)  112 date "%m/%d/%y"  121 time "%H:%M:%S"
//   130 subject (50)  180 carriage return
// The same 181 bytes begin the message's own file.
#pragma once

#include <ctime>
#include <deque>
#include <string>

#include "platform/win32/types.h"

constexpr int MESSAGE_LINE_SIZE = 181;
constexpr int MESSAGE_NAME_WIDTH = 25;
constexpr int MESSAGE_SUBJECT_WIDTH = 50;

class MessageHeader {
public:
  MessageHeader();
  MessageHeader(int number, BOOL bPrivate, LPCSTR fromLast, LPCSTR fromFirst, LPCSTR toLast, LPCSTR toFirst,
                const struct tm& sendTime, LPCSTR subject);
  virtual ~MessageHeader() = default;
  MessageHeader(const MessageHeader&) = default;
  MessageHeader& operator=(const MessageHeader&) = default;

  // Writes the index line into a buffer of MESSAGE_LINE_SIZE bytes.
  void Format(char* line) const;
  // Fills the header from an index line of MESSAGE_LINE_SIZE bytes; the
  // record number is left alone. Never fails: a date that cannot be read
  // leaves a plain broken-down time.
  void Parse(const char* line);

  int GetRecordNumber() const { return m_nRecord; }
  void SetRecordNumber(int n) { m_nRecord = n; }
  LPCSTR GetStatus() const { return m_strStatus.c_str(); }
  BOOL IsDeleted() const { return m_strStatus == "d"; }
  int GetMessageNumber() const { return m_nNumber; }
  BOOL IsPrivate() const { return m_chFlag == '*'; }
  LPCSTR GetFromLast() const { return m_strFromLast.c_str(); }
  LPCSTR GetFromFirst() const { return m_strFromFirst.c_str(); }
  LPCSTR GetToLast() const { return m_strToLast.c_str(); }
  LPCSTR GetToFirst() const { return m_strToFirst.c_str(); }
  const struct tm* GetTime() const { return &m_time; }
  LPCSTR GetSubject() const { return m_strSubject.c_str(); }

  // Reads the stored date and time as local time. Two-digit years 00 to 68
  // are the years 2000 to 2068, 69 to 99 the years 1969 to 1999.
  static struct tm ParseDateTime(const char* date8, const char* time8);

private:
  int m_nRecord = 0;
  std::string m_strStatus;
  int m_nNumber = 0;
  char m_chFlag = '-';
  std::string m_strFromLast;
  std::string m_strFromFirst;
  std::string m_strToLast;
  std::string m_strToFirst;
  struct tm m_time {};
  std::string m_strSubject;
};

typedef std::deque<MessageHeader> MessageHeaderList;

// The four digits of a record or message number ("0012").
std::string FormatMessageNumber(int n);

// TRUE when the MESSAGE_LINE_SIZE bytes stand as every writer of the store
// lays a line out: a blank or "d" status, a "*" or "-" flag, TABs where the
// fields end and the carriage return last. A line that is not (a damaged
// index, one shifted by lost or added bytes) names no message.
BOOL IsWellFormedIndexLine(const char* line);

// Where the four names of a line begin (MESSAGE_NAME_WIDTH bytes each).
constexpr int MESSAGE_FROM_LAST_AT = 8;
constexpr int MESSAGE_FROM_FIRST_AT = 34;
constexpr int MESSAGE_TO_LAST_AT = 60;
constexpr int MESSAGE_TO_FIRST_AT = 86;
