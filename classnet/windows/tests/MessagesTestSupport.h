// The fixture of the messages and conference window tests: a network
// folder made with the station tool, holding one class of the instructor
// Ivan Ink with the students Ann Lee, Ben Ode and Cal Poe; a user logged in
// through the Login dialog; the windows opened as the navigator opens
// them; their controls clicked and typed into; the store's files read
// back; and pictures of the windows.
#pragma once

#include <sys/types.h>

#include <string>

#include "classnet/messages/Conference.h"
#include "classnet/messages/MailDoc.h"
#include "classnet/messages/MailList.h"
#include "classnet/messages/MailRead.h"
#include "classnet/messages/MailSend.h"
#include "classnet/windows/tests/ClassNetTestSupport.h"
#include "resources/resource.h"

// The controls of the messages and conference windows.
enum : int {
  kListSend = IDC_MAIL_SEND,
  kListRead = IDC_MAIL_READ,
  kListDelete = IDC_MAIL_DELETE,
  kList = IDC_MAIL_LIST,
  kTo = IDC_SEND_TO,
  kSubject = IDC_SEND_SUBJECT,
  kPrivate = IDC_SEND_PRIVATE,
  kSend = IDC_SEND_BUTTON,
  kCancel = IDC_SEND_CANCEL,
  kBody = IDC_SEND_BODY,
  kReadTo = IDC_READ_TO,
  kReadFrom = IDC_READ_FROM,
  kReadSubject = IDC_READ_SUBJECT,
  kReadDate = IDC_READ_DATE,
  kReply = IDC_READ_REPLY,
  kReturn = IDC_READ_RETURN,
  kReadBody = IDC_READ_BODY,
  kConfSend = IDC_CONF_SEND,
  kTranscript = IDC_CONF_TRANSCRIPT,
  kConfInput = IDC_CONF_INPUT,
  kConfLabel = IDC_CONF_NEW_MESSAGES,
};

// Waits, however long it takes, until the file exists or the other process
// (a child, or this process's parent when `other` is 0) has ended: TRUE
// only for the file. No deadline: a slow machine only waits longer.
bool WaitForFile(const std::string& path, pid_t other);

class MessagesWindowTest : public ClassNetWindowTest {
 protected:
  void SetUp() override;
  // Starts the program and logs in through the Login dialog (LogInAs), the
  // names typed in lower case; ends on the opening screen.
  void StartAndLogInAs(const char* first, const char* last, const char* password);
  // As the navigator: the assignment context's pictures, then the
  // messages template with CMailList as the next view, or the conference
  // template.
  CMailList* OpenMessages();
  CConference* OpenConference();

  CMailDoc* MailDoc() const;
  CMailList* List() const;
  CMailSend* SendView() const;
  CMailRead* ReadView() const;
  CConfDoc* ConfDoc() const;
  CConference* Conference() const;

  void ClickControl(CWnd* pForm, int id);
  // Replaces the text of an edit control by typing.
  void TypeInto(CWnd* pForm, int id, const std::string& text);
  std::string ControlText(CWnd* pForm, int id) const;
  std::vector<std::string> ListRows() const;
  void SelectRow(int row);
  // Saves a picture of the window's frame as classnet-windows/NAME.png.
  std::string Picture(CWnd* pView, const std::string& name);
  // Every message box shown so far (framework and scripted), as texts.
  std::vector<std::string> AllBoxTexts() const;
  // How many of them said exactly TEXT.
  int BoxesSaying(const std::string& text) const;

  // Files of the class's stores.
  std::string MailFile(const std::string& name) const { return NetFile("CLASSES/" + code + "/MAIL/" + name); }
  std::string ChatFile(const std::string& name) const { return NetFile("CLASSES/" + code + "/CHAT/" + name); }
  // Sends with the station tool (another station); "" to-names for the
  // conference.
  int StationSend(bool chat, const char* fromFirst, const char* fromLast, const char* toFirst, const char* toLast,
                  const std::string& subject, const std::string& body, bool bPrivate = false, int repeat = 1);

  // Starts `kestrane_station hold-index` on the class's mail (or
  // conference) and waits until it holds the appenders' lock; -1 on failure.
  pid_t HoldIndex(bool chat = false);

  // An index line built field by field: status, flag, names, the date and
  // time fields (17 characters "mm/dd/yy\tHH:MM:SS") and the subject.
  static std::string IndexLine(char flag, const char* fromLast, const char* fromFirst, const char* toLast,
                               const char* toFirst, const std::string& dateTime, const char* subject);
  // The date and time fields of record n of an index.
  static std::string DateTimeOf(const std::string& index, int n);

  std::string code;
};
