// Times how quickly the program answers the actions a student repeats, from
// the input event to the painted result: log in (the login's OK to the
// opening screen), open the desk, open the assignment picker, open the first
// assignment, move to the next stage, open the word processor on a 100-page
// draft, open Paragraph Format, open Find, open the media center and open
// Messages. An action ends when the program's message queue is idle with no
// window left to paint (the framework fixture runs the application's own
// loop until then). Start-up runs from the process's start to the login
// picture painted, before the picture's hold: the time from the exec to
// main, plus the application's start (InitInstance and its loop) until the
// login screen is painted; the bench's own preparation of the demo
// installation between the two is left out.
//
// Each run is a fresh process (this program started again with
// KESTRANE_RESPONSE_CHILD set) on a fresh demo installation, so every
// action is a first opening as a student meets it. Next to each run the
// peer runs: a Qt top-level widget of the main window's size with a label,
// shown and painted, in this parent process. Runs are paired A B, B A, ...
// (Paired.h); the table gives each action's median and 95th percentile
// over the runs, the peer's median, and the median of the per-pair ratios
// with their spread. Goals: each action's median at most 100 ms and its
// 95th percentile at most 200 ms; start-up at most 250 ms.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/common/Paired.h"
#include "classnet/windows/LoginView.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/tests/NavigatorTestSupport.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/windows/TextEditView.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 10;
constexpr const char* kChildVariable = "KESTRANE_RESPONSE_CHILD";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double NowNs() { return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count()); }

double g_mainNs = 0;  // when main began (the child's clock, shared with the parent: steady_clock is system-wide)

// ---- The child: one run of the program ----------------------------------------

std::string Draft() {
  std::string text;
  for (int p = 0; p < 100 * 8; ++p)
    text += "Paragraph " + std::to_string(p + 1) +
            " of the draft tells how the lake looked in the early morning, when the mist lay low over the water and "
            "the dock creaked under every step, and why that summer felt longer than any before it.\r";
  return text;
}

CPoint Center(const RECT& rc) { return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

class ResponseRun : public NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    const fs::path resource = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE";
    InstallDemoLessons(demo.top());
    fs::create_directory_symlink(KESTRANE_MEDIA_CONTENT, resource / "MEDIAC");
    demo.MakeHostFolder("net/USERS/TEACH001");
    // The class's shared folders, as making the class leaves them.
    for (const char* sub : {"DOCS", "ANNOUNCE", "CHAT", "MAIL"}) demo.MakeHostFolder(std::string("net/CLASSES/ENG101/") + sub);
  }
  void Report(const char* name, double ms) { std::printf("RESULT %s %.3f\n", name, ms); }
  // An action: the input (or posted command) and the loop until idle.
  template <class F>
  void Time(const char* name, F&& action) {
    fx.AdvanceApp(600);  // apart from the input before, so no click is a double click
    const auto t0 = Clock::now();
    action();
    fx.RunApp();
    Report(name, Ms(Clock::now() - t0));
    // What the action left in front, so the table's reader can see it did its work.
    CView* pView = ActiveView();
    std::printf("SHOWS %s %s\n", name, pView ? pView->GetRuntimeClass()->m_lpszClassName : "-");
  }
  // A dialog's opening: from the command to the dialog's loop going idle
  // with the dialog painted (the first scripted step runs then), cancelled.
  void TimeDialog(const char* name, UINT nCommand, int templateId) {
    fx.AdvanceApp(600);
    kestrane_testing::Scripting scripting(fx);
    kestrane_testing::Scripting::Dialog dialog;
    dialog.templateId = templateId;
    dialog.button = IDCANCEL;
    Clock::time_point shown{};
    dialog.steps = {[&](HWND) { shown = Clock::now(); }};
    scripting.ExpectDialog(dialog);
    const auto t0 = Clock::now();
    ActiveView()->PostMessage(WM_COMMAND, nCommand, 0);
    fx.RunApp();
    if (shown != Clock::time_point{}) Report(name, Ms(shown - t0));
    else std::printf("MISSING %s\n", name);
  }
};

TEST_F(ResponseRun, Actions) {
  g_idsStageBitmaps.idGuideBackground = 239;
  g_idsStageBitmaps.idStageBanner = 107;
  // Start-up: the application made and started, its loop run until the
  // login screen is painted.
  const auto t0 = Clock::now();
  app = std::make_unique<CRecordingApp>();
  // As the program's entry point sets it: the movie back end starts at the
  // first idle moment of the login screen.
  app->m_bPrepareMovies = TRUE;
  ASSERT_TRUE(fx.Start(app.get()));
  const double start = Ms(Clock::now() - t0);
  std::printf("RESULT start-to-main %.3f\n", (g_mainNs - std::atof(std::getenv(kChildVariable))) / 1e6);
  Report("app-start-to-login-painted", start);
  ASSERT_TRUE(ActiveView() != nullptr && ActiveView()->IsKindOf(RUNTIME_CLASS(CLoginView)));
  CRect frame;
  Main()->GetWindowRect(&frame);
  std::printf("SIZE %d %d\n", frame.Width(), frame.Height());

  // The 100-page draft where the first assignment's draft is kept.
  {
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

  Time("log-in", [&] { ASSERT_TRUE(static_cast<CLoginView*>(ActiveView())->LogIn(kStudent.first, kStudent.last, kStudent.password)); });
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CIntroView)));
  Time("open-the-desk", [&] { fx.Click(ActiveView()->m_hWnd, Center({420, 335, 640, 418})); });
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CDeskView)));
  Time("open-the-assignment-picker", [&] { fx.Click(ActiveView()->m_hWnd, Center({260, 290, 460, 418})); });
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CPickAss)));
  Time("open-the-first-assignment", [&] { fx.Click(ActiveView()->GetDlgItem(1106)->m_hWnd, CPoint(30, 10)); });
  ASSERT_NE(g_pWriteAss, nullptr);
  ASSERT_EQ(g_nStage, 1);
  Time("move-to-the-next-stage", [&] { fx.Click(g_pWriteAss->GetDlgItem(ID_ASSIGNMENT_NEXT)->m_hWnd, CPoint(8, 8)); });
  ASSERT_EQ(g_nStage, 2);
  Time("open-the-word-processor-on-the-draft", [&] { g_pWriteAss->PostMessage(WM_COMMAND, ID_STAGE_WORD_PROCESSOR, 0); });
  ASSERT_EQ(Documents(app->m_pLessonPageTemplate).size(), 1u);
  ASSERT_GT(ActiveView()->SendMessage(RTM_GET_TEXT_LENGTH, 0, 0), 100000);
  TimeDialog("open-paragraph-format", ID_PARAGRAPH_FORMAT, IDD_PARAGRAPH_FORMAT);
  TimeDialog("open-find", ID_EDIT_FIND, 0);
  const size_t boxes = fx.ShownBoxes().size();
  Time("open-the-media-center", [&] { g_pWriteAss->PostMessage(WM_COMMAND, ID_MEDIA_CENTER, 0); });
  Time("open-messages", [&] { g_pWriteAss->PostMessage(WM_COMMAND, ID_MESSAGES, 0); });
  for (size_t i = boxes; i < fx.ShownBoxes().size(); ++i) std::printf("BOX %s\n", fx.ShownBoxes()[i].text.c_str());
  std::fflush(stdout);
}

// ---- The parent: runs, the peer and the table ---------------------------------

struct Run {
  std::map<std::string, double> ms;
  int width = 640, height = 480;
  std::vector<std::string> notes;
};

Run RunChild(const char* self) {
  Run run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%.0f", NowNs());
  setenv(kChildVariable, stamp, 1);
  char* argv[] = {const_cast<char*>(self), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  unsetenv(kChildVariable);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  if (rc == 0) waitpid(pid, nullptr, 0);
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    char name[128];
    double v;
    int w, h;
    if (std::sscanf(line.c_str(), "RESULT %127s %lf", name, &v) == 2) run.ms[name] = v;
    else if (std::sscanf(line.c_str(), "SIZE %d %d", &w, &h) == 2) run.width = w, run.height = h;
    else if (line.rfind("MISSING", 0) == 0 || line.rfind("BOX", 0) == 0 || line.rfind("SHOWS", 0) == 0 ||
             line.find("Failure") != std::string::npos)
      run.notes.push_back(line);
  }
  return run;
}

// The peer: a top-level widget with a label, shown and painted.
class PaintSeen : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

double RunPeer(int width, int height) {
  const auto t0 = Clock::now();
  QWidget window;
  window.resize(width, height);
  QLabel label(QStringLiteral("Welcome to the writing class"), &window);
  label.move(20, 20);
  PaintSeen seen;
  label.installEventFilter(&seen);
  window.show();
  for (int i = 0; i < 10000 && !seen.painted; ++i) QCoreApplication::processEvents();
  QCoreApplication::processEvents();  // the painted surface flushed
  return Ms(Clock::now() - t0);
}

int Parent(int argc, char** argv) {
  QApplication qt(argc, argv);
  const char* self = "/proc/self/exe";
  char path[4096];
  const ssize_t len = readlink(self, path, sizeof path - 1);
  if (len <= 0) return 1;
  path[len] = '\0';
  RunPeer(640, 480);  // untimed, as the first child's run is preceded by nothing
  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  std::vector<Run> runs(kRuns);
  std::vector<double> peers(kRuns);
  bench::AlternatePaired(
      kRuns, [&](int k) { runs[size_t(k)] = RunChild(path); },
      [&](int k) {
        // The main window's size as the child last reported it.
        const Run& sized = runs[size_t(k % 2 == 0 ? k : std::max(k - 1, 0))];
        peers[size_t(k)] = RunPeer(sized.width, sized.height);
      });
  const char* actions[] = {"log-in",
                           "open-the-desk",
                           "open-the-assignment-picker",
                           "open-the-first-assignment",
                           "move-to-the-next-stage",
                           "open-the-word-processor-on-the-draft",
                           "open-paragraph-format",
                           "open-find",
                           "open-the-media-center",
                           "open-messages"};
  std::printf("%d runs, each a fresh process; peer: a %dx%d Qt top-level widget with a label, shown and painted\n", kRuns,
              runs[0].width, runs[0].height);
  std::printf("%-38s %9s %9s %9s  %s\n", "action", "median", "95th pct", "peer med", "ratio per pair: median (spread)");
  bool allMet = true;
  for (const char* action : actions) {
    bench::PairedTimes t;  // the action's time and the peer's, run by run
    for (size_t k = 0; k < runs.size(); ++k) {
      auto it = runs[k].ms.find(action);
      if (it != runs[k].ms.end()) t.Add(it->second, peers[k]);
    }
    if (t.a.empty()) {
      std::printf("%-38s   not measured\n", action);
      allMet = false;
      continue;
    }
    const double med = bench::Percentile(t.a, 0.5), p95 = bench::Percentile(t.a, 0.95);
    const bool met = med <= 100 && p95 <= 200;
    allMet = allMet && met;
    std::printf("%-38s %9.1f %9.1f %9.2f  ", action, med, p95, bench::Percentile(peers, 0.5));
    bench::PrintRatioSpread(t);
    std::printf("%s\n", met ? "" : "  over the goal");
  }
  std::vector<double> starts;
  for (const Run& r : runs)
    if (r.ms.count("start-to-main") && r.ms.count("app-start-to-login-painted"))
      starts.push_back(r.ms.at("start-to-main") + r.ms.at("app-start-to-login-painted"));
  std::vector<double> mains, apps;
  for (const Run& r : runs) {
    if (r.ms.count("start-to-main")) mains.push_back(r.ms.at("start-to-main"));
    if (r.ms.count("app-start-to-login-painted")) apps.push_back(r.ms.at("app-start-to-login-painted"));
  }
  std::printf("start-up to the login picture painted: median %.1f ms, 95th pct %.1f ms (exec to main %.1f, application start "
              "%.1f; goal <= 250 ms)\n",
              bench::Percentile(starts, 0.5), bench::Percentile(starts, 0.95), bench::Percentile(mains, 0.5), bench::Percentile(apps, 0.5));
  // What each action showed in the first run; anything unexpected in any run.
  for (size_t k = 0; k < runs.size(); ++k)
    for (const std::string& note : runs[k].notes)
      if (k == 0 || note.rfind("SHOWS", 0) != 0) std::printf("run %zu: %s\n", k + 1, note.c_str());
  std::printf("%s\n", allMet ? "every action within its goal" : "some actions over their goal");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  g_mainNs = NowNs();
  if (std::getenv(kChildVariable) == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return Parent(argc, argv);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
