// The rules of the class's messages (see MailRules.h).
#include "classnet/messages/MailRules.h"

#include <cstdio>

#include "classnet/windows/ClassNetWindows.h"

namespace {

constexpr int kColumnWidth = 17;
// BuildReply compares this with the first four characters of a subject, so its length and the 4
// there must change together.
constexpr char kReplyPrefix[] = "Re: ";

// "A. Lee": the first character of the first name, ". ", the last name.
CString ShortName(LPCSTR first, LPCSTR last) {
  CString name;
  // An empty or null first name leaves out the initial but not the dot: "" and "Lee" give ". Lee".
  if (first != nullptr && first[0] != '\0') name += first[0];
  name += ". ";
  name += last;
  return name;
}

// Padded with blanks, then cut, to the column's width.
CString Column(const CString& text) {
  // The 24 blanks exceed the column's 17, so even an empty text fills it. "A. Lee" grows from 6
  // characters to 30 and is cut to 17.
  CString padded = text + CString(' ', 24);
  return padded.Left(kColumnWidth);
}

}  // namespace

BOOL IsToEveryone(const MessageHeader& header) {
  return lstrcmpA(header.GetToLast(), kEveryoneName) == 0 && header.GetToFirst()[0] == '\0';
}

// People are matched by their names, not by an id, and the comparison is exact about case. The
// user's names must therefore be spelled as the header stores them.
BOOL IsSender(const MailUser& user, const MessageHeader& header) {
  return user.last == header.GetFromLast() && user.first == header.GetFromFirst();
}

BOOL IsRecipient(const MailUser& user, const MessageHeader& header) {
  return user.last == header.GetToLast() && user.first == header.GetToFirst();
}

BOOL MayReadMessage(const MailUser& user, const MessageHeader& header) {
  return !header.IsPrivate() || IsSender(user, header) || IsRecipient(user, header) || IsToEveryone(header);
}

// Deleting is a right apart from reading: an instructor may delete a private message between two
// others although MayReadMessage refuses to show it.
BOOL MayDeleteMessage(const MailUser& user, const MessageHeader& header) {
  return user.bInstructor || user.bAdministrator || IsSender(user, header) || IsRecipient(user, header);
}

CString FormatMessageRow(const MessageHeader& header) {
  CString row = Column(ShortName(header.GetFromFirst(), header.GetFromLast())) + "\t\t";
  // Without a first name the last name stands alone, so a message to the class shows "Everyone"
  // and not ". Everyone".
  if (header.GetToFirst()[0] == '\0')
    row += Column(header.GetToLast());
  else
    row += Column(ShortName(header.GetToFirst(), header.GetToLast()));
  row += "\t\t";
  const struct tm* pTime = header.GetTime();
  char date[16];
  // tm_mon counts from 0, so March (2) prints as 03. The remainders keep odd numbers from a header
  // short enough for the buffer.
  std::snprintf(date, sizeof date, "%02d/%02d", (pTime->tm_mon + 1) % 100, pTime->tm_mday % 100);
  row += date;
  row.TrimRight();
  row += "\t\t";
  row += header.GetSubject();
  return row;
}

BOOL FormatVisibleRow(const MailUser& user, const MessageHeader& header, CString& row) {
  if (!MayReadMessage(user, header)) {
    row = kPrivateRow;
    return FALSE;
  }
  row = FormatMessageRow(header);
  return TRUE;
}

std::vector<MailName> RecipientReadings(const CString& to) {
  CString text = to;
  text.TrimLeft();
  text.TrimRight();
  std::vector<MailName> readings;
  auto add = [&readings](const CString& first, const CString& last) {
    const MailName name{NormalizeUserName(first), NormalizeUserName(last)};
    for (const MailName& seen : readings)
      if (seen.first == name.first && seen.last == name.last) return;
    readings.push_back(name);
  };
  // "Ann van Dyke" gives "Ann" / "van Dyke" first, then "Ann van" / "Dyke". The order matters,
  // because FindRecipient takes the first reading that fits.
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == ' ') add(text.Left(i), text.Mid(i + 1));
  // This keeps the result from ever being empty, even for an empty text; CMailSend::OnSend calls
  // front() on it without a test.
  if (readings.empty()) add(CString(), text);
  return readings;
}

BOOL FindRecipient(const CString& to, const std::vector<MailName>& members, MailName& reached) {
  // The readings form the outer loop, so an earlier reading wins over a later one wherever the
  // members stand in the list. On FALSE, reached is left as it was.
  for (const MailName& reading : RecipientReadings(to)) {
    for (const MailName& member : members) {
      if (lstrcmpiA(member.first, reading.first) != 0 || lstrcmpiA(member.last, reading.last) != 0) continue;
      reached = member;
      return TRUE;
    }
  }
  return FALSE;
}

void BuildReply(const CString& subject, const CString& text, CString& replySubject, CString& replyText) {
  // The test is exact about case: "Re: Test" keeps its subject, while "re: Test" becomes "Re: re:
  // Test".
  if (subject.Left(4) == kReplyPrefix) {
    replySubject = subject;
    replyText = "******\r\n" + text + "\r\n******\r\n";
  } else {
    replySubject = kReplyPrefix + subject;
    replyText = "** begin original message **\r\n" + text + "\r\n** end original message **\r\n";
  }
}

CString FormatMessageDate(const struct tm& time) {
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A header read from another station's line may hold any numbers.
  const int day = time.tm_wday >= 0 && time.tm_wday < 7 ? time.tm_wday : 0;
  const int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
  // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
  int hour12 = time.tm_hour % 12;
  if (hour12 == 0) hour12 = 12;
  char line[128];
  std::snprintf(line, sizeof line, "%s, %s. %02d, %d     %02d:%02d %s", kDays[day], kMonths[month],
                time.tm_mday % 100, time.tm_year + 1900, hour12 % 100, time.tm_min % 100,
                time.tm_hour % 24 >= 12 ? "PM" : "AM");
  return line;
}

CString FormatConferenceEntry(const MessageHeader& header, const std::string& text) {
  CString entry = header.GetFromFirst();
  entry += " ";
  entry += header.GetFromLast();
  entry += ":\r\n";
  entry += MessageTextForDisplay(text);
  entry += "\r\n\r\n";
  return entry;
}

CString CutConferenceEntry(const CString& entry) {
  if (entry.GetLength() <= kEntryLimit) return entry;
  static const char kEnd[] = "\r\n\r\n";
  // Four characters are left free for kEnd: 8188 + 4 is again kEntryLimit.
  CString text = entry.Left(kEntryLimit - 4);
  // A cut between CR and LF leaves no lone CR before the end.
  while (!text.IsEmpty() && text[text.GetLength() - 1] == '\r') text = text.Left(text.GetLength() - 1);
  return text + kEnd;
}

CString AppendTranscriptText(const CString& transcript, const CString& entry) {
  const CString text = CutConferenceEntry(entry);
  CString result = transcript;
  // With 29000 characters in the pane and an entry of 2000, the sum of 31000 passes the limit: the
  // last 15000 stay and the result has 17000. The cut counts characters only, so the kept part may
  // begin in the middle of a line.
  if (result.GetLength() + text.GetLength() > kTranscriptLimit) result = result.Right(kTranscriptKeep);
  return result + text;
}

CString MessageTextForDisplay(const std::string& body) { return CString(body.c_str()); }
