// The class network's window tests' fixture (see ClassNetTestSupport.h).
#include "classnet/windows/tests/ClassNetTestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "classnet/FieldCodes.h"
#include "classnet/UserRoster.h"
#include "platform/testing/Files.h"
#include "resources/resource.h"

#ifndef KESTRANE_STATION_PATH
// Runs window tests against a network folder on disk, with scripted dialogs and a separate station
// process. Expect hands the steps to the scripting object, and each step is a closure that gets
// the dialog's window when it runs, so whatever it captures must still be alive then. Station runs
// the tool to its end before returning, so the files it wrote can be read straight afterwards.
// InstallNetwork has to write the configuration before it calls Station, because the tool is
// pointed at the same installation.
#define KESTRANE_STATION_PATH ""
#endif

ClassNetWindowTest::ClassNetWindowTest() {
  // The switch belongs to the class, not to a view, so it outlasts the fixture unless the
  // destructor turns it off again.
  CLoginView::EnableLoginDialogs(TRUE);
  scripting = std::make_unique<kestrane_testing::Scripting>(fx);
  std::filesystem::create_directories("classnet-windows");
}

ClassNetWindowTest::~ClassNetWindowTest() {
  // Scripting was built on fx, so it is released here while fx, which belongs to the base, still
  // exists.
  scripting.reset();
  CLoginView::EnableLoginDialogs(FALSE);
}

std::string ClassNetWindowTest::NetPath(const std::string& relative) const { return demo.top() + "/net/" + relative; }

void ClassNetWindowTest::InstallNetwork() {
  // The network root as a host path, so that the station tool, which has
  // no drive table, finds the same folder.
  demo.WriteConfig(("[PATH]\r\nCD=D:\\\r\nNET=" + demo.top() + "/net\r\n").c_str());
  // A failed assertion leaves only this function; called from SetUp, it also keeps the test body
  // from running.
  ASSERT_EQ(Station({"install", "--admin-first", "Ada", "--admin-last", "Admin", "--dirlist", "DRAFTS NOTES"},
                    kAdminPassword),
            0);
}

// Answers the tool's own exit code, -1 when no pipe could be made, 127 when the tool could not be
// started, and 128 when it ended without exiting normally, as on a signal. Only standard output
// reaches `out`.
int ClassNetWindowTest::Station(const std::vector<std::string>& args, const std::string& password, std::string* out) {
  int fds[2] = {-1, -1};
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // Once the pipe is standard output, both original descriptors are closed, so the write end
    // lasts no longer than the tool's own output.
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0 && getenv("CLASSNET_TEST_VERBOSE") == nullptr) dup2(devnull, 2);
    setenv("STATION_PASSWORD", password.c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::vector<std::string> all = {KESTRANE_STATION_PATH, "--program", demo.top() + "/prog"};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer into the strings of `all`, which must not grow from here on; execv needs
    // the closing null.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output the
    // child copied from the test process.
    _exit(127);
  }
  // The parent's copy of the write end must go first, or the read loop would never see the end of
  // the output.
  close(fds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // The wait comes after the output is drained, since a tool blocked on a full pipe would never
  // exit. The loop repeats a wait that a signal interrupted.
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (out != nullptr) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string ClassNetWindowTest::NetFile(const std::string& relative) const {
  return kestrane_testing::ReadFile(NetPath(relative));
}

bool ClassNetWindowTest::NetFolderExists(const std::string& relative) const {
  return std::filesystem::is_directory(NetPath(relative));
}

void ClassNetWindowTest::Expect(int templateId, std::vector<Step> steps, int button) {
  kestrane_testing::Scripting::Dialog d;
  d.templateId = templateId;
  d.steps = std::move(steps);
  d.button = button;
  scripting->ExpectDialog(std::move(d));
}

void ClassNetWindowTest::ExpectLogin(const std::string& first, const std::string& last, const std::string& password,
                                     int button) {
  // The picture step stands last so that it shows all three boxes filled.
  Expect(IDD_LOGIN,
         {TypeInto(IDC_LOGIN_FIRST_NAME, first), TypeInto(IDC_LOGIN_LAST_NAME, last), TypeInto(IDC_LOGIN_PASSWORD, password), Picture("login-dialog-filled")},
         button);
}

ClassNetWindowTest::Step ClassNetWindowTest::Picture(const std::string& name) {
  // The name is copied into the step, but the fixture is held by pointer and must outlive it.
  return [this, name](HWND dlg) {
    const std::string path = "classnet-windows/" + name + ".png";
    fx.SavePicture(dlg, path);
    pictures.push_back(path);
  };
}

// Looks at visible direct children only and measures each caption in the control's own font.
// Control kinds without a rule below are never reported.
std::vector<std::string> ClassNetWindowTest::ClippedCaptions(HWND window) {
  std::vector<std::string> clipped;
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    char cls[32] = "";
    ::GetClassNameA(child, cls, sizeof cls);
    char raw[512] = "";
    ::GetWindowTextA(child, raw, sizeof raw);
    // The text as drawn: "&&" shows one ampersand, a single "&" underlines.
    std::string text;
    // "Cu&t && Paste" is measured as "Cut & Paste"; a lone ampersand at the very end is kept.
    for (const char* c = raw; *c != 0; ++c) {
      if (*c == '&' && c[1] != 0) ++c;
      text += *c;
    }
    if (text.empty()) continue;
    const LONG style = ::GetWindowLongA(child, GWL_STYLE);
    RECT rc{};
    ::GetClientRect(child, &rc);
    HDC dc = ::GetDC(child);
    // A fresh DC holds the system font, so the control's font is selected before measuring and the
    // old one put back before the DC is released.
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(child, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    bool bClipped = false;
    if (::lstrcmpiA(cls, "button") == 0) {
      // The low four bits of a button's style hold its type; the other bits are flags.
      const LONG type = style & 0x0F;
      // On a control 100 pixels wide, a push button's text may take 94 and a check box's or radio
      // button's 84.
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
        bClipped = extent.cx > rc.right - 6;  // inside the raised borders
      else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
               type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE)
        bClipped = extent.cx > rc.right - 16;  // beside the box
    } else if (::lstrcmpiA(cls, "static") == 0) {
      const LONG type = style & SS_TYPEMASK;
      if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
        // DT_CALCRECT draws nothing: it extends the bottom to fit the wrapped lines and widens the
        // right only for a word too long for the width. The raw text is passed because DrawText
        // handles the ampersands itself.
        RECT need{0, 0, rc.right, 0};
        ::DrawTextA(dc, raw, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        bClipped = need.bottom > rc.bottom || need.right > rc.right;
      } else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
        bClipped = extent.cx > rc.right;
      }
    }
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(child, dc);
    if (bClipped) clipped.push_back(std::to_string(::GetDlgCtrlID(child)) + ": " + text);
  }
  return clipped;
}

ClassNetWindowTest::Step ClassNetWindowTest::CaptionsFit() {
  return [](HWND dlg) {
    char caption[128] = "";
    ::GetWindowTextA(dlg, caption, sizeof caption);
    // ADD_FAILURE does not stop the step, so every clipped caption is listed and the dialog can
    // still be answered.
    for (const std::string& control : ClippedCaptions(dlg)) ADD_FAILURE() << caption << ": clipped " << control;
  };
}

ClassNetWindowTest::Step ClassNetWindowTest::Click(int id) {
  return [id](HWND dlg) { kestrane_testing::Scripting::Click(::GetDlgItem(dlg, id), POINT{4, 4}); };
}

ClassNetWindowTest::Step ClassNetWindowTest::Press(int id) {
  // SendMessage returns only after the dialog has handled the command, unlike a posted one.
  return [id](HWND dlg) {
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
  };
}

ClassNetWindowTest::Step ClassNetWindowTest::TypeInto(int id, const std::string& text) {
  return [id, text](HWND dlg) {
    HWND box = ::GetDlgItem(dlg, id);
    // Everything in the box is replaced, as a user selecting it first would.
    ::SetFocus(box);
    ::SendMessageA(box, EM_SETSEL, 0, -1);
    ::SendMessageA(box, WM_CLEAR, 0, 0);
    // Type is given no window, so the focus set above decides where the text goes. WM_CLEAR
    // empties the box without touching the clipboard.
    kestrane_testing::Scripting::Type(text);
  };
}

ClassNetWindowTest::Step ClassNetWindowTest::SelectLine(int listId, int index) {
  // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand for the dialog to react.
  // An index of -1, FindLine's answer for no match, clears the selection.
  return [listId, index](HWND dlg) {
    HWND list = ::GetDlgItem(dlg, listId);
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  };
}

int ClassNetWindowTest::FindLine(HWND dlg, int listId, const std::string& start) {
  HWND list = ::GetDlgItem(dlg, listId);
  const int n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[512] = {};
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    // rfind from position 0 can match only at the start, so this is a prefix test: "Student, Sam"
    // also finds "Student, Samuel", and the first such line wins.
    if (std::string(text).rfind(start, 0) == 0) return i;
  }
  return -1;
}

// Uses the program's own formatter, so the line has the roster's layout; the line end is added
// here.
std::string ClassNetWindowTest::UserLine(const char* last, const char* first, LONG id, const char* password,
                                         const char* type, const char* folder) {
  UserRecord r;
  r.SetId(id);
  r.SetLastName(last);
  r.SetFirstName(first);
  r.SetPassword(password);
  r.SetType(type);
  r.SetFolder(folder);
  return FormatUserLine(r) + "\r\n";
}
