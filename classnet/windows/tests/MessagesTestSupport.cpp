// The messages and conference window tests' fixture (see
// MessagesTestSupport.h).
#include "classnet/windows/tests/MessagesTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/windows/AssignmentContext.h"
#include "app/IntroView.h"

void MessagesWindowTest::SetUp() {
  InstallNetwork();
  std::string out;
  ASSERT_EQ(Station({"add-class", "--first", "Ivan", "--last", "Ink", "--title", "English 3", "--time", "Period 3"},
                    "ivanpass", &out),
            0);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  // The class code is the last word the tool printed. The loop above has to trim trailing white
  // space first, or the last separator would be the line end and the code would come out empty.
  // Output with no space or tab is taken whole.
  code = out.substr(out.find_last_of(" \t") == std::string::npos ? 0 : out.find_last_of(" \t") + 1);
  for (const auto& [first, last, password] :
       {std::tuple{"Ann", "Lee", "annpass"}, std::tuple{"Ben", "Ode", "benpass"}, std::tuple{"Cal", "Poe", "calpass"}})
    ASSERT_EQ(Station({"register", "--first", first, "--last", last, "--class", code}, password), 0);
}

void MessagesWindowTest::StartAndLogInAs(const char* first, const char* last, const char* password) {
  std::string f = first, l = last;
  for (char& c : f) c = static_cast<char>(tolower(c));
  for (char& c : l) c = static_cast<char>(tolower(c));
  // The login screen waits for LogInAs rather than asking at once.
  CLoginView::EnableLoginDialogs(FALSE);
  Start();
  // Turned back on before LogInAs, which needs the dialog, and before the assertion, whose early
  // return would otherwise leave the dialogs off for later tests in this process.
  CLoginView::EnableLoginDialogs(TRUE);
  ASSERT_NE(Main(), nullptr);
  LogInAs(f.c_str(), l.c_str(), password);
}

CMailList* MessagesWindowTest::OpenMessages() {
  SetupAssignmentContext(0, app->Roots(), Main()->GetUserFolder());
  // Set before OpenDocumentFile, because the view is created during that call.
  app->m_pNextViewClass = RUNTIME_CLASS(CMailList);
  app->m_pMailTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  return List();
}

CConference* MessagesWindowTest::OpenConference() {
  SetupAssignmentContext(0, app->Roots(), Main()->GetUserFolder());
  // Clears any view class left by OpenMessages, so that the conference template opens its own
  // view.
  app->m_pNextViewClass = nullptr;
  app->m_pConferenceTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  return Conference();
}

// Looks the document up afresh on each call and gives nullptr when none is open. The view getters
// below pass that on, so a test can check for nullptr after a window closes, but must not keep an
// old pointer.
CMailDoc* MessagesWindowTest::MailDoc() const {
  const auto docs = Documents(app->m_pMailTemplate);
  return docs.empty() ? nullptr : static_cast<CMailDoc*>(docs.front());
}
CMailList* MessagesWindowTest::List() const { return MailDoc() ? MailDoc()->FindList() : nullptr; }
CMailSend* MessagesWindowTest::SendView() const { return MailDoc() ? MailDoc()->FindSendView() : nullptr; }
CMailRead* MessagesWindowTest::ReadView() const { return MailDoc() ? MailDoc()->FindReadView() : nullptr; }
CConfDoc* MessagesWindowTest::ConfDoc() const {
  const auto docs = Documents(app->m_pConferenceTemplate);
  return docs.empty() ? nullptr : static_cast<CConfDoc*>(docs.front());
}
CConference* MessagesWindowTest::Conference() const { return ConfDoc() ? ConfDoc()->FindConference() : nullptr; }

void MessagesWindowTest::ClickControl(CWnd* pForm, int id) {
  HWND control = ::GetDlgItem(pForm->m_hWnd, id);
  ASSERT_NE(control, nullptr) << id;
  RECT rc{};
  ::GetClientRect(control, &rc);
  // A client rectangle starts at 0,0, so half of right and bottom is the control's centre.
  fx.Click(control, POINT{rc.right / 2, rc.bottom / 2});
}

// The old text is selected and cleared first, and the control is given the focus because TypeText
// is handed no window.
void MessagesWindowTest::TypeInto(CWnd* pForm, int id, const std::string& text) {
  HWND control = ::GetDlgItem(pForm->m_hWnd, id);
  ASSERT_NE(control, nullptr) << id;
  ::SetFocus(control);
  ::SendMessageA(control, EM_SETSEL, 0, -1);
  ::SendMessageA(control, WM_CLEAR, 0, 0);
  fx.TypeText(text);
}

std::string MessagesWindowTest::ControlText(CWnd* pForm, int id) const {
  HWND control = ::GetDlgItem(pForm->m_hWnd, id);
  // A marker instead of an empty string, so that a missing control is not mistaken for an empty
  // one.
  if (control == nullptr) return "<no control>";
  std::string text(static_cast<size_t>(::GetWindowTextLengthA(control)) + 1, '\0');
  // The buffer has room for the terminating null, and is then cut to the count copied: "Notes"
  // gets 6 characters and ends with 5.
  text.resize(static_cast<size_t>(::GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::vector<std::string> MessagesWindowTest::ListRows() const {
  std::vector<std::string> rows;
  CMailList* pList = List();
  if (pList == nullptr) return rows;
  for (int i = 0; i < pList->m_listMessages.GetCount(); ++i) {
    CString row;
    pList->m_listMessages.GetText(i, row);
    rows.emplace_back(row);
  }
  return rows;
}

void MessagesWindowTest::SelectRow(int row) {
  CMailList* pList = List();
  ASSERT_NE(pList, nullptr);
  // Setting the selection from code sends the parent no LBN_SELCHANGE; a click that follows finds
  // the row through the list's current selection.
  pList->m_listMessages.SetCurSel(row);
}

std::string MessagesWindowTest::Picture(CWnd* pView, const std::string& name) {
  fx.RunApp();
  CWnd* pFrame = pView->GetParentFrame();
  const std::string path = "classnet-windows/" + name + ".png";
  fx.SavePicture(pFrame != nullptr ? pFrame->m_hWnd : pView->m_hWnd, path);
  pictures.push_back(path);
  return path;
}

// Framework boxes come first, then scripted ones, so the order is not the order of showing across
// the two kinds.
std::vector<std::string> MessagesWindowTest::AllBoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : fx.ShownBoxes()) texts.push_back(box.text);
  for (const auto& box : scripting->messageBoxes()) texts.push_back(box.text);
  return texts;
}

int MessagesWindowTest::BoxesSaying(const std::string& text) const {
  int n = 0;
  for (const std::string& shown : AllBoxTexts()) n += shown == text;
  return n;
}

int MessagesWindowTest::StationSend(bool chat, const char* fromFirst, const char* fromLast, const char* toFirst,
                                    const char* toLast, const std::string& subject, const std::string& body,
                                    bool bPrivate, int repeat) {
  std::vector<std::string> args = {"send", "--class", code, "--from-first", fromFirst, "--from-last", fromLast,
                                   "--subject", subject, "--body", body, "--repeat", std::to_string(repeat)};
  if (chat) args.push_back("--chat");
  // Each empty to-name leaves its option out altogether, whereas an empty subject is still passed
  // as an empty argument.
  if (toFirst[0] != '\0') args.insert(args.end(), {"--to-first", toFirst});
  if (toLast[0] != '\0') args.insert(args.end(), {"--to-last", toLast});
  if (bPrivate) args.push_back("--private");
  return Station(args);
}

// The child's standard output is the pipe, and its first output is taken as the sign that the lock
// is held. The caller gets the pid and has to end and reap the process, which is asked to hold for
// 60 seconds.
pid_t MessagesWindowTest::HoldIndex(bool chat) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::string program = demo.top() + "/prog";
    // Without chat the arguments shift one place left: "--seconds", "60", then a null that ends
    // the list early.
    execl(KESTRANE_STATION_PATH, KESTRANE_STATION_PATH, "--program", program.c_str(), "hold-index", "--class",
          code.c_str(), chat ? "--chat" : "--seconds", chat ? "--seconds" : "60", chat ? "60" : nullptr,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent kept this end open, read would never see end of file if the child ended
  // silently.
  close(fds[1]);
  char said[16] = {};
  const bool locked = read(fds[0], said, sizeof said - 1) > 0;
  close(fds[0]);
  return locked ? pid : -1;
}

namespace {
std::string Field(const char* text, size_t width) {
  std::string field = std::string(text).substr(0, width);
  field.resize(width, ' ');
  return field;
}
}  // namespace

std::string MessagesWindowTest::IndexLine(char flag, const char* fromLast, const char* fromFirst, const char* toLast,
                                          const char* toFirst, const std::string& dateTime, const char* subject) {
  // The widths add up to 181: 8 up to the first name, four names of 25 plus a tab (112), 17 for
  // date and time, a tab, 50 for the subject and the return. dateTime is not padded, so it must be
  // exactly 17 characters.
  std::string line = std::string(" \t") + flag + "0000\t" + Field(fromLast, 25) + "\t" + Field(fromFirst, 25) +
                     "\t" + Field(toLast, 25) + "\t" + Field(toFirst, 25) + "\t" + dateTime + "\t" +
                     Field(subject, 50) + "\r";
  return line;
}

std::string MessagesWindowTest::DateTimeOf(const std::string& index, int n) {
  // Records count from 1, and 112 is where IndexLine puts the date. With 181-character lines,
  // record 2's date starts at 293. An index too short for it gives an empty string.
  const size_t at = static_cast<size_t>(n - 1) * MESSAGE_LINE_SIZE + 112;
  return at + 17 <= index.size() ? index.substr(at, 17) : std::string();
}

// WNOWAIT leaves an ended child for the caller to reap. The file is looked for once more after the
// end is seen, since it may have been written just after the first check. With no child given, a
// changed parent pid means the parent has ended.
bool WaitForFile(const std::string& path, pid_t other) {
  const pid_t parent = getppid();
  for (;;) {
    if (std::filesystem::exists(path)) return true;
    if (other > 0) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == other)
        return std::filesystem::exists(path);
    } else if (getppid() != parent) {
      return std::filesystem::exists(path);
    }
    usleep(20 * 1000);
  }
}
