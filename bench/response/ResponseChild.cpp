// The program's side of the response benchmark: one run of the program, in
// a process of its own, as a student meets it: the shipped application
// class (CClassroomApp) started as the program's entry point starts it
// (the movie back end and a lesson movie's decoders prepared at the first
// idle moment), on the kernel's real clock, on a fresh demo installation
// with a student's 100-page draft.
//
// Two ways to run (BenchResponse.cpp starts each):
// - Actions, headless (Qt's offscreen platform): each action is input made
//   through the window layer (a click) or a command, and ends when the
//   program's message queue is idle with nothing left to paint (the
//   framework fixture runs the application's own loop until then); a
//   dialog's opening ends when its loop has gone idle with it painted (the
//   first scripted step runs then; 10 ms at the least, the layer's shortest
//   timer). Prints "RESULT <action> <ms>" lines.
// - Screen, on an X display: the application's own loop runs as in the
//   program (CWinApp::Run), and the parent makes the input and watches the
//   screen. Commands come on a pipe, read from Qt's event loop while the
//   program waits for messages: "STEP <action>" answers "CLICK <action> x y"
//   (the screen point the parent clicks) or does the command and answers
//   "POSTED <action> <steady ns>"; "COMMAND <action>" sends a clicked
//   control's command instead of the click (for a click the program lost); "SHOWS <action>" answers what is in
//   front; "MOVING" the screen rectangles that change by themselves (shown
//   movies, the caret); "IDLE" answers once the program has nothing left to
//   do; "CLOSE" cancels the dialog in front; "QUIT" ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/response/ResponseActions.h"
#include "classnet/windows/ClassNetWindows.h"
#include "classnet/windows/LoginView.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/win32/help/recorder.h"
#include "platform/win32/media/recorder.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/tests/NavigatorTestSupport.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/windows/TextEditView.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Apart from the input before, so no click is taken for a double click.
constexpr unsigned kBetweenActionsMs = 600;
// The caret's place counts as moving: a box this big at its corner.
constexpr int kCaretBoxWidth = 8, kCaretBoxHeight = 48;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double NowNs() {
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

std::string Draft() {
  std::string text;
  for (int p = 0; p < 100 * 8; ++p)
    text += "Paragraph " + std::to_string(p + 1) +
            " of the draft tells how the lake looked in the early morning, when the mist lay low over the water and "
            "the dock creaked under every step, and why that summer felt longer than any before it.\r";
  return text;
}

CPoint Center(const RECT& rc) { return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

// What one step does on the program's side: a click at a point of a
// window's client area, or a command done in the program.
struct Step {
  HWND hwnd = nullptr;
  CPoint client;
  std::function<void()> command;
  UINT dialogTemplate = 0;  // a dialog's template id (0: any)
};

}  // namespace

double g_mainNs = 0;  // when main began (set by main)

class ResponseRun : public NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    // As the program runs: nothing recorded, sounds to the host's output.
    MediaRecorderEnable(false);
    HelpRecorderEnable(false);
    MediaSetHostSoundOutput(true);
    const fs::path resource = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE";
    InstallDemoLessons(demo.top());
    fs::create_directory_symlink(KESTRANE_MEDIA_CONTENT, resource / "MEDIAC");
    demo.MakeHostFolder("net/USERS/TEACH001");
    // The class's shared folders, as making the class leaves them.
    for (const char* sub : {"DOCS", "ANNOUNCE", "CHAT", "MAIL"}) demo.MakeHostFolder(std::string("net/CLASSES/ENG101/") + sub);
  }

  // The shipped application, started as main() starts it, on the real clock.
  void StartProgram() {
    g_idsStageBitmaps.idGuideBackground = IDB_GUIDE_BACKGROUND;
    g_idsStageBitmaps.idStageBanner = IDB_STAGE_BANNER;
    fx.UseRealClock();
    app = std::make_unique<CClassroomApp>();
    // Set after the login screen is painted: the preparation runs at the
    // login's first idle moment, after the student already sees the screen,
    // and is timed apart (what a name typed at once would wait for).
    app->m_bPrepareMovies = FALSE;
  }

  // The 100-page draft where the first assignment's draft is kept.
  void WriteDraft() {
    RegisterTextControlClass(nullptr, "Times New Roman", nullptr);
    HWND hwnd = ::CreateWindowA(TEXT_CONTROL_CLASS, "", WS_POPUP | 0x1C4, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    const std::string text = Draft();
    std::vector<char> rec(4 + text.size());
    const int32_t n = static_cast<int32_t>(text.size());
    std::memcpy(rec.data(), &n, 4);
    std::memcpy(rec.data() + 4, text.data(), text.size());
    ::SendMessageA(hwnd, RTM_INSERT_TEXT, 0, reinterpret_cast<LPARAM>(rec.data()));
    HFILE h = _lcreat("N:\\USERS\\STUDE002\\FIRSTBIO\\1DRAFT.PGF", 0);
    ASSERT_NE(h, HFILE_ERROR);
    ::SendMessageA(hwnd, RTM_SAVE_DOCUMENT, static_cast<WPARAM>(h), 0);
    _lclose(h);
    ::DestroyWindow(hwnd);
  }

  CWnd* NavigatorButton(UINT nID) const { return g_pWriteAss != nullptr ? g_pWriteAss->GetDlgItem(nID) : nullptr; }
  void PostToNavigator(UINT nID) {
    if (g_pWriteAss != nullptr) g_pWriteAss->PostMessage(WM_COMMAND, nID, 0);
  }

  // The step of an action, as the screen in front now offers it; false
  // when it does not (yet).
  bool StepOf(const std::string& name, Step* step) {
    CView* pView = ActiveView();
    auto click = [&](CWnd* pWnd, CPoint client) {
      if (pWnd == nullptr) return false;
      step->hwnd = pWnd->m_hWnd;
      step->client = client;
      return true;
    };
    auto command = [&](std::function<void()> f, UINT dialog = 0) {
      step->command = std::move(f);
      step->dialogTemplate = dialog;
      return true;
    };
    if (name == "log-in") {
      // The Login dialog the login screen opened, filled in; its OK is the
      // click. Until it is up, there is nothing to click yet.
      HWND login = ::GetActiveWindow();
      if (login == nullptr || ::GetDlgItem(login, IDC_LOGIN_PASSWORD) == nullptr) return false;
      ::SetDlgItemTextA(login, IDC_LOGIN_FIRST_NAME, kStudent.first);
      ::SetDlgItemTextA(login, IDC_LOGIN_LAST_NAME, kStudent.last);
      ::SetDlgItemTextA(login, IDC_LOGIN_PASSWORD, kStudent.password);
      return click(CWnd::FromHandle(::GetDlgItem(login, IDOK)), CPoint(8, 8));
    }
    if (name == "open-the-desk")
      return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CIntroView)) && click(pView, Center({420, 335, 640, 418}));
    if (name == "open-the-assignment-picker")
      return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CDeskView)) && click(pView, Center({260, 290, 460, 418}));
    if (name == "open-the-first-assignment")
      return pView != nullptr && pView->IsKindOf(RUNTIME_CLASS(CPickAss)) && click(pView->GetDlgItem(IDC_PICK_FIRST_BIOGRAPHY), CPoint(30, 10));
    if (name == "move-to-the-next-stage" || name == "next-try-it-out-step")
      return click(NavigatorButton(ID_ASSIGNMENT_NEXT), CPoint(8, 8));
    if (name == "open-try-it-out" || name == "bring-an-open-stage-forward")
      return g_pWriteAss != nullptr && command([this] { PostToNavigator(ID_STAGE_TRY_IT_OUT); });
    if (name == "open-the-word-processor-on-the-draft")
      return g_pWriteAss != nullptr && command([this] { PostToNavigator(ID_STAGE_WORD_PROCESSOR); });
    if (name == "open-paragraph-format" || name == "open-find") {
      if (pView == nullptr || !pView->IsKindOf(RUNTIME_CLASS(CTextEditView))) return false;
      const UINT nID = name == "open-find" ? ID_EDIT_FIND : ID_PARAGRAPH_FORMAT;
      return command([this, nID] { ActiveView()->PostMessage(WM_COMMAND, nID, 0); },
                     name == "open-find" ? 0 : IDD_PARAGRAPH_FORMAT);
    }
    if (name == "open-the-media-center")
      return g_pWriteAss != nullptr && command([this] { PostToNavigator(ID_MEDIA_CENTER); });
    if (name == "open-messages") return g_pWriteAss != nullptr && command([this] { PostToNavigator(ID_MESSAGES); });
    return false;
  }

  // What is in front, so the table's reader can see each action did its work.
  std::string Shows() {
    CView* pView = ActiveView();
    std::string s = pView != nullptr ? pView->GetRuntimeClass()->m_lpszClassName : "-";
    s += " stage " + std::to_string(g_nStage);
    const std::string mark = StepMark();
    if (!mark.empty()) s += " (" + mark + ")";
    return s;
  }

  void Report(const char* name, double ms) { std::printf("RESULT %s %.3f\n", name, ms); }
};

// ---- Headless: the fixture runs the application's loop --------------------

TEST_F(ResponseRun, Actions) {
  StartProgram();
  // Start-up: the application made and started, its loop run until the
  // login screen is painted.
  const auto t0 = Clock::now();
  ASSERT_TRUE(fx.Start(app.get()));
  const double start = Ms(Clock::now() - t0);
  std::printf("RESULT start-to-main %.3f\n", (g_mainNs - std::atof(std::getenv(bench::kChildVariable))) / 1e6);
  Report("app-start-to-login-painted", start);
  ASSERT_TRUE(ActiveView() != nullptr && ActiveView()->IsKindOf(RUNTIME_CLASS(CLoginView)));
  app->m_bPrepareMovies = TRUE;
  const auto t2 = Clock::now();
  fx.RunApp();
  // The preparation runs from a timer armed at that idle moment.
  while (!app->m_bMoviesPrepared && Ms(Clock::now() - t2) < 10000) fx.AdvanceApp(2);
  Report("movie-preparation-at-the-login", Ms(Clock::now() - t2));
  CRect frame;
  Main()->GetWindowRect(&frame);
  std::printf("SIZE %d %d\n", frame.Width(), frame.Height());
  WriteDraft();

  const size_t boxes = fx.ShownBoxes().size();
  for (const bench::ResponseAction& action : bench::kResponseActions) {
    fx.AdvanceApp(kBetweenActionsMs);
    if (std::strcmp(action.name, "log-in") == 0) {
      // The login runs as the program runs it (its picture held a moment,
      // untimed), and is timed from the Login dialog's OK, pressed with the
      // student's name and password typed in.
      kestrane_testing::Scripting scripting(fx);
      kestrane_testing::Scripting::Dialog login;
      login.templateId = IDD_LOGIN;
      login.texts = {{IDC_LOGIN_FIRST_NAME, kStudent.first},
                     {IDC_LOGIN_LAST_NAME, kStudent.last},
                     {IDC_LOGIN_PASSWORD, kStudent.password}};
      login.delayMs = 0;
      login.stepMs = 0;
      Clock::time_point pressed{};
      login.steps = {[&](HWND) { pressed = Clock::now(); }};
      scripting.ExpectDialog(login);
      if (ActiveView() != nullptr) ActiveView()->PostMessage(WM_RUN_LOGIN, 0, 0);
      fx.RunApp();
      if (pressed == Clock::time_point{} || !Main()->IsUserLoggedIn()) {
        std::printf("MISSING %s (in front: %s)\n", action.name, Shows().c_str());
        break;
      }
      Report(action.name, Ms(Clock::now() - pressed));
      std::printf("SHOWS %s %s\n", action.name, Shows().c_str());
      continue;
    }
    Step step;
    if (!StepOf(action.name, &step)) {
      std::printf("MISSING %s (in front: %s)\n", action.name, Shows().c_str());
      break;
    }
    if (action.dialog) {
      // The dialog's opening: from the command to its loop going idle with
      // the dialog painted (the first scripted step runs then), cancelled.
      kestrane_testing::Scripting scripting(fx);
      kestrane_testing::Scripting::Dialog dialog;
      dialog.templateId = static_cast<int>(step.dialogTemplate);
      dialog.button = IDCANCEL;
      dialog.delayMs = 0;
      Clock::time_point shown{};
      dialog.steps = {[&](HWND) { shown = Clock::now(); }};
      scripting.ExpectDialog(dialog);
      const auto t1 = Clock::now();
      step.command();
      fx.RunApp();
      if (shown != Clock::time_point{}) Report(action.name, Ms(shown - t1));
      else std::printf("MISSING %s (no dialog)\n", action.name);
      continue;
    }
    const auto t1 = Clock::now();
    if (step.command) step.command();
    else fx.Click(step.hwnd, step.client);
    fx.RunApp();
    Report(action.name, Ms(Clock::now() - t1));
    std::printf("SHOWS %s %s\n", action.name, Shows().c_str());
  }
  for (size_t i = boxes; i < fx.ShownBoxes().size(); ++i) std::printf("BOX %s\n", fx.ShownBoxes()[i].text.c_str());
  std::fflush(stdout);
}

// ---- On the screen: the program's own loop, the parent's input --------------

namespace {

BOOL CALLBACK CollectMovies(HWND hwnd, LPARAM lParam) {
  char name[32] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  if (std::strcmp(name, "KestraneMovie") == 0 && ::IsWindowVisible(hwnd)) {
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    auto* out = reinterpret_cast<std::string*>(lParam);
    *out += " " + std::to_string(rc.left) + " " + std::to_string(rc.top) + " " + std::to_string(rc.right) + " " +
            std::to_string(rc.bottom);
  }
  return TRUE;
}

BOOL CALLBACK CollectMoviesInTop(HWND hwnd, LPARAM lParam) {
  CollectMovies(hwnd, lParam);
  ::EnumChildWindows(hwnd, CollectMovies, lParam);
  return TRUE;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// "IDLE" is answered from a timer of the window layer: the loop makes a
// timer's message only when nothing else waits, no message and no window
// to paint, so its answer comes once the program has nothing left to do.
UINT_PTR g_idleTimer = 0;
void CALLBACK AnswerIdle(HWND, UINT, UINT_PTR, DWORD) {
  ::KillTimer(nullptr, g_idleTimer);
  g_idleTimer = 0;
  Say("IDLE");
}

}  // namespace

TEST_F(ResponseRun, Screen) {
  const char* fdText = std::getenv(bench::kScreenVariable);
  ASSERT_NE(fdText, nullptr);
  const int commands = std::atoi(fdText);
  StartProgram();
  ASSERT_TRUE(fx.Start(app.get()));
  WriteDraft();
  ASSERT_TRUE(ActiveView() != nullptr && ActiveView()->IsKindOf(RUNTIME_CLASS(CLoginView)));
  // The movie back end prepared at the login's first idle moment, as the
  // program does and as the headless runs do (timed there), before the
  // first action.
  app->m_bPrepareMovies = TRUE;
  fx.RunApp();
  for (int i = 0; i < 5000 && !app->m_bMoviesPrepared; ++i) fx.AdvanceApp(2);

  // The login runs as the program runs it: its picture held a moment, then
  // the Login dialog, whose OK the parent clicks (the "log-in" step).
  ActiveView()->PostMessage(WM_RUN_LOGIN, 0, 0);

  std::string pending;
  bool quit = false;
  QSocketNotifier notifier(commands, QSocketNotifier::Read);
  auto answer = [&](const std::string& line) {
    std::istringstream in(line);
    std::string verb, name;
    in >> verb >> name;
    if (verb == "STEP" || verb == "COMMAND") {
      Step step;
      if (!StepOf(name, &step)) return Say("WAIT " + name);
      if (verb == "COMMAND" && !step.command && step.hwnd != nullptr) {
        // The button's command, as its click sends it to its parent.
        const HWND button = step.hwnd;
        step.command = [button] {
          ::PostMessageA(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
        };
      }
      if (step.command) {
        const double at = NowNs();
        step.command();
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", at);
        return Say("POSTED " + name + " " + text);
      }
      POINT pt = step.client;
      ::ClientToScreen(step.hwnd, &pt);
      return Say("CLICK " + name + " " + std::to_string(pt.x) + " " + std::to_string(pt.y));
    }
    if (verb == "SHOWS") return Say("SHOWS " + name + " " + Shows());
    if (verb == "MOVING") {
      std::string rects;
      ::EnumWindows(CollectMoviesInTop, reinterpret_cast<LPARAM>(&rects));
      POINT caret;
      HWND focus = ::GetFocus();
      if (focus != nullptr && ::GetCaretPos(&caret)) {
        ::ClientToScreen(focus, &caret);
        rects += " " + std::to_string(caret.x - 2) + " " + std::to_string(caret.y - 2) + " " +
                 std::to_string(caret.x - 2 + kCaretBoxWidth) + " " + std::to_string(caret.y - 2 + kCaretBoxHeight);
      }
      return Say("MOVING" + rects);
    }
    if (verb == "IDLE") {
      g_idleTimer = ::SetTimer(nullptr, g_idleTimer, 0, AnswerIdle);
      return;
    }
    if (verb == "CLOSE") {
      // The dialog in front (the active window when it is not the main one).
      HWND active = ::GetActiveWindow();
      if (active != nullptr && active != Main()->m_hWnd) ::PostMessageA(active, WM_COMMAND, IDCANCEL, 0);
      return Say("CLOSED");
    }
    if (verb == "QUIT") {
      quit = true;
      app->m_bExitWhenIdle_ = TRUE;
      ::PostMessageA(Main()->m_hWnd, WM_NULL, 0, 0);  // wakes the loop, which then ends at its next idle moment
      return Say("BYE");
    }
  };
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t n = read(commands, buffer, sizeof buffer);
    if (n <= 0) {
      notifier.setEnabled(false);
      if (!quit) answer("QUIT");
      return;
    }
    pending.append(buffer, size_t(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      answer(line);
    }
  });
  Say("READY");
  // The program's own loop, until the parent says QUIT.
  while (!quit) app->Run();
  app->m_bExitWhenIdle_ = FALSE;
  for (const auto& box : fx.ShownBoxes()) Say("BOX " + box.text);
}

// ---- The shipped program's start-up on the screen ---------------------------

namespace {

// A line from the parent's command pipe (blocking); empty at its end.
std::string ReadCommand(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

// The shipped program (the kestrane executable) started on this run's demo
// installation, on the parent's X display: "READY" once the installation
// is laid out; on "GO" the program is started and "EXEC <steady ns>" says
// when; on "QUIT" it is ended. The parent watches the screen.
TEST_F(ResponseRun, Shipped) {
  const char* fdText = std::getenv(bench::kScreenVariable);
  ASSERT_NE(fdText, nullptr);
  const int commands = std::atoi(fdText);
  const std::string top = demo.top();
  // The installation's drive table, as the program reads it beside itself.
  demo.WriteHostFile("prog/DRIVES.INI", "[Drives]\r\nC=" + top + "/prog,fixed,PROGRAM\r\nD=" + top +
                                            "/cd,cdrom,VRANK1_WIN\r\nN=" + top + "/net,remote,CLASSROOM\r\n");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.rfind("KESTRANE_", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("KESTRANE_PROGRAM_FOLDER=" + top + "/prog");
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  Say("READY");
  ASSERT_EQ(ReadCommand(commands), "GO");
  char program[] = KESTRANE_SHIPPED_PROGRAM;
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  const double execNs = NowNs();
  ASSERT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()), 0);
  char line[64];
  std::snprintf(line, sizeof line, "EXEC %.0f", execNs);
  Say(line);
  ReadCommand(commands);  // QUIT
  kill(pid, SIGTERM);
  for (int i = 0; i < 40 && waitpid(pid, nullptr, WNOHANG) != pid; ++i) usleep(50000);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}
