// The rules of the class's messages, apart from any window: who may see,
// read and delete a message, the text of a row of the messages list, how
// the To box names a recipient, what a reply proposes, and the texts the
// conference and the read window put together.
//
// The message store lies in the class folder, which every member's station
// reads and writes: nothing in the file system keeps a private message from
// a classmate. These rules are the only privacy a message has, so every
// command that shows a message's text (Read in all its forms, Reply, Print,
// Save a Copy) asks MayReadMessage itself rather than trusting what the list
// shows.
#pragma once

#include <string>
#include <vector>

#include "classnet/MessageHeader.h"
#include "platform/afx/afxwin.h"

// The recipient last name of a message to the whole class (with an empty
// first name).
constexpr char kEveryoneName[] = "Everyone";
// What the list shows for a private message the user may not read.
constexpr char kPrivateRow[] = "* Private *";

// The logged-in user as the rules need it.
struct MailUser {
  CString first;
  CString last;
  BOOL bInstructor = FALSE;
  BOOL bAdministrator = FALSE;
};

// Sent to everybody: recipient last name "Everyone" and no first name.
BOOL IsToEveryone(const MessageHeader& header);
BOOL IsSender(const MailUser& user, const MessageHeader& header);
BOOL IsRecipient(const MailUser& user, const MessageHeader& header);
// A public message, or a private one of which the user is the sender or
// the recipient, or one sent to everybody. Rights make no difference.
BOOL MayReadMessage(const MailUser& user, const MessageHeader& header);
// An instructor or the administrator any message; anybody else the
// messages they sent or received (not those sent to everybody).
BOOL MayDeleteMessage(const MailUser& user, const MessageHeader& header);

// The row of the messages list: sender and recipient columns of 17
// characters, the date "%m/%d" and the subject, separated by two TABs.
CString FormatMessageRow(const MessageHeader& header);
// The row the user sees: FormatMessageRow, or "* Private *" when the user
// may not read it (answers FALSE then).
BOOL FormatVisibleRow(const MailUser& user, const MessageHeader& header, CString& row);

// A person's two names, as the rosters and a message's header keep them.
struct MailName {
  CString first, last;
};

// The To box's text read as a recipient's names, every way it can be: the
// blanks around it removed, divided at its first blank (the reading tried
// first), then at each later blank in turn, both parts in the name form.
// Without a blank there is one reading, the whole as the last name with an
// empty first name ("everyone" becomes "Everyone"). A first name or a last
// name may hold a blank (Mary Ann / Smith, Ann / van Dyke), so no single
// division can be trusted; readings that come out the same are given once.
std::vector<MailName> RecipientReadings(const CString& to);

// The person the To text reaches among members (the names as the rosters
// keep them): the first of its readings, in RecipientReadings' order, under
// which a member has that first and last name, compared in either case.
// reached then holds the member's names as stored. FALSE for nobody.
BOOL FindRecipient(const CString& to, const std::vector<MailName>& members, MailName& reached);

// What the compose window proposes for a reply to a message with that
// subject and text: "Re: " before the subject unless it begins so already,
// and the text quoted between "** begin original message **" and "** end
// original message **" lines, or between "******" lines for a subject that
// already began with "Re: ".
void BuildReply(const CString& subject, const CString& text, CString& replySubject, CString& replyText);

// The read window's date line: "%A, %b. %d, %Y     %I:%M %p".
CString FormatMessageDate(const struct tm& time);

// A conference entry: "First Last:" CR LF, the text, CR LF CR LF.
CString FormatConferenceEntry(const MessageHeader& header, const std::string& text);

// The conference transcript's limits: a pane holds at most this many
// characters and keeps the last kTranscriptKeep when an entry would pass
// it; one entry adds at most kEntryLimit characters.
constexpr int kTranscriptLimit = 30000;
constexpr int kTranscriptKeep = 15000;
constexpr int kEntryLimit = 8192;
// The transcript after adding the entry: the entry cut to kEntryLimit
// characters (CutConferenceEntry); when the two together pass
// kTranscriptLimit, the transcript is first cut to its last
// kTranscriptKeep characters.
CString AppendTranscriptText(const CString& transcript, const CString& entry);
// An entry cut to kEntryLimit characters that still ends as every entry
// does, with its line end and blank line, so the next sender's name starts
// a line of its own.
CString CutConferenceEntry(const CString& entry);

// Text from a message file as an edit control may show it: stops at the
// first zero byte (a control's text ends there) and nothing else changes.
CString MessageTextForDisplay(const std::string& body);
