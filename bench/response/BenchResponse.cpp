// Times how quickly the program answers the actions a student repeats, from
// the input event to the result on the screen: log in (the login's OK to
// the opening screen), open the desk, open the assignment picker, open the
// first assignment, move to the next stage, open Try It Out and move to its
// next step, open the word processor on a 100-page draft, open Paragraph
// Format, open Find, bring an already open stage (Try It Out) forward,
// open the media center and open Messages.
//
// Each run is a fresh process (this program started again with
// KESTRANE_RESPONSE_CHILD set, ResponseChild.cpp) on a fresh demo
// installation, so every action is a first opening as a student meets it,
// with the shipped application class on the real clock. Two tables:
// - Headless (Qt's offscreen platform): an action ends when the program's
//   queue is idle with nothing left to paint. Next to each run the peer
//   runs: a Qt top-level widget of the main window's size with a label,
//   shown and painted, in this process; runs are paired A B, B A, ...
//   (Paired.h). Also the start-up: from the process's start to the login
//   screen painted (the exec to main, plus the application's start until
//   the login screen is painted; the run's preparation of the demo
//   installation between the two is left out).
// - On an X screen (Xvfb with openbox, ScreenWatch.h): the program runs its
//   own loop; clicks are made through the X server's test extension (timed
//   from the button's release, which the program acts on), and an action
//   ends when the root window's pixels have settled: nothing but a playing
//   movie or the blinking caret changes for 300 ms after the last change,
//   and the program then has nothing left to do (a layer timer of its own
//   fires: timers come only when nothing waits to be done or painted) and
//   nothing more changes. A click (its button held 80 ms, as a hand holds
//   it) that the program loses, nothing in front changing, is noted and
//   given again as a quick click (12 ms, as xdotool's), then as the
//   control's command. Actions that a student gives from a menu (the stage
//   commands, Paragraph Format, Find, the media center, Messages) and the
//   login's OK are timed from the command the program gets.
// Each table gives an action's median and 95th percentile over the runs.
// Goals: each action's median at most 100 ms and its 95th percentile at
// most 200 ms, on both tables; start-up at most 250 ms. The last line
// says whether every figure is within its goal, and the exit status is 1
// when one is not.
//
// KESTRANE_RESPONSE_RUNS and KESTRANE_RESPONSE_SCREEN_RUNS set the number
// of runs of each table (10 and 5); 0 screen runs leaves the screen out.
#include <gtest/gtest.h>
#include <signal.h>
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
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/Paired.h"
#include "bench/response/ResponseActions.h"
#include "bench/response/ScreenWatch.h"

extern char** environ;
extern double g_mainNs;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 10;
constexpr int kScreenRuns = 5;
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
// The screen has settled when nothing else changes for this long after the
// last change and the program then says it is idle.
constexpr int kQuietMs = 300;
constexpr int kMostMs = 10000;       // an action still changing the screen after this is cut off there
constexpr int kAnswerWaitMs = 60000;  // for a child's answer (its start-up included)
constexpr int kStepTries = 100;       // "WAIT" answers before a step counts as missing
constexpr useconds_t kStepRetryUs = 100000;
constexpr int kHandHoldMs = 80;       // a click's button held down as a hand holds it
constexpr int kQuickHoldMs = 12;      // and as xdotool holds it
// The shipped start-up: runs, and how long the screen must stay unchanged
// after the login picture (the login holds it a second at least).
constexpr int kShippedRuns = 5;
constexpr int kShippedQuietMs = 400;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int RunsFromEnvironment(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::max(0, std::atoi(v)) : fallback;
}

struct Run {
  std::map<std::string, double> ms;
  int width = 640, height = 480;
  int clicks = 0, lostClicks = 0;  // on the screen: clicks made, and lost
  std::vector<std::string> notes;
};

// ---- A child process and its pipes ------------------------------------------

class Child {
 public:
  // Starts this program again as a child run; `screen` gives it a command
  // pipe and the X display.
  Child(const char* self, const std::string& display, const char* test = nullptr) {
    int out[2], in[2] = {-1, -1};
    if (pipe(out) != 0) return;
    const bool screen = !display.empty();
    if (screen && pipe(in) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (screen) posix_spawn_file_actions_addclose(&actions, in[1]);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string v = *e;
      if (v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0) continue;
      env.push_back(v);
    }
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.0f", bench::SteadyNowNs());
    env.push_back(std::string(bench::kChildVariable) + "=" + stamp);
    if (screen) {
      env.push_back(std::string(bench::kScreenVariable) + "=" + std::to_string(in[0]));
      env.push_back("DISPLAY=" + display);
      env.push_back("QT_QPA_PLATFORM=xcb");
    } else {
      env.push_back("QT_QPA_PLATFORM=offscreen");
    }
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string filter = std::string("--gtest_filter=ResponseRun.") + (test ? test : screen ? "Screen" : "Actions");
    char* argv[] = {const_cast<char*>(self), filter.data(), nullptr};
    m_ok = posix_spawn(&m_pid, self, &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    m_out = out[0];
    if (screen) {
      close(in[0]);
      m_in = in[1];
    }
  }
  ~Child() {
    if (m_in >= 0) close(m_in);
    if (m_pid > 0 && m_ok) {
      // A child that does not end by itself within the wait is ended.
      for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
          m_pid = 0;
          break;
        }
        usleep(100000);
      }
      if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
      }
    }
    if (m_out >= 0) close(m_out);
  }
  bool ok() const { return m_ok; }
  void Send(const std::string& line) {
    const std::string l = line + "\n";
    if (write(m_in, l.data(), l.size()) < 0) m_ok = false;
  }
  // The next line that starts with one of the words (the others are kept
  // as notes); empty at the end of the output or after the wait.
  std::string Expect(std::initializer_list<const char*> words, std::vector<std::string>* notes) {
    const auto until = Clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
    for (;;) {
      std::string line;
      if (!ReadLine(&line, until)) return std::string();
      for (const char* w : words)
        if (line.rfind(w, 0) == 0) return line;
      if (notes != nullptr) notes->push_back(line);
    }
  }
  // Every remaining line.
  std::vector<std::string> Rest() {
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(&line, Clock::now() + std::chrono::milliseconds(kAnswerWaitMs))) lines.push_back(line);
    return lines;
  }

 private:
  bool ReadLine(std::string* line, Clock::time_point until) {
    for (;;) {
      const size_t end = m_buffer.find('\n');
      if (end != std::string::npos) {
        *line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      fd_set set;
      FD_ZERO(&set);
      FD_SET(m_out, &set);
      timeval tv{long(left / 1000), long(left % 1000) * 1000};
      if (select(m_out + 1, &set, nullptr, nullptr, &tv) <= 0) return false;
      char buf[4096];
      const ssize_t n = read(m_out, buf, sizeof buf);
      if (n <= 0) return false;
      m_buffer.append(buf, size_t(n));
    }
  }
  pid_t m_pid = 0;
  int m_out = -1, m_in = -1;
  bool m_ok = false;
  std::string m_buffer;
};

bool Noted(const std::string& line) {
  return line.rfind("MISSING", 0) == 0 || line.rfind("BOX", 0) == 0 || line.rfind("SHOWS", 0) == 0 ||
         line.rfind("LOST", 0) == 0 || line.rfind("COMMAND", 0) == 0 ||
         line.find("Failure") != std::string::npos;
}

// ---- Headless runs ---------------------------------------------------------

Run RunHeadless(const char* self) {
  Run run;
  Child child(self, "");
  if (!child.ok()) return run;
  for (const std::string& line : child.Rest()) {
    char name[128];
    double v;
    int w, h;
    if (std::sscanf(line.c_str(), "RESULT %127s %lf", name, &v) == 2) run.ms[name] = v;
    else if (std::sscanf(line.c_str(), "SIZE %d %d", &w, &h) == 2) run.width = w, run.height = h;
    else if (Noted(line)) run.notes.push_back(line);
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

// ---- Runs on the X screen ----------------------------------------------------

// The program as the screen watcher asks it: through the child's pipes.
class ChildOnScreen : public bench::ScreenProgram {
 public:
  ChildOnScreen(Child& child, std::vector<std::string>& notes) : m_child(child), m_notes(notes) {}
  std::vector<bench::ScreenRect> Moving() override {
    m_child.Send("MOVING");
    const std::string line = m_child.Expect({"MOVING"}, &m_notes);
    std::istringstream in(line.size() > 6 ? line.substr(6) : std::string());
    std::vector<bench::ScreenRect> rects;
    bench::ScreenRect r;
    while (in >> r.left >> r.top >> r.right >> r.bottom) rects.push_back(r);
    return rects;
  }
  void WaitIdle() override {
    m_child.Send("IDLE");
    m_child.Expect({"IDLE"}, &m_notes);
  }

 private:
  Child& m_child;
  std::vector<std::string>& m_notes;
};

// Whether a click left the program where it was: the same stage (and step)
// in front, the view the same or only the navigator itself activated (its
// activation without its button's command).
bool Unchanged(const std::string& before, const std::string& after) {
  const size_t b = before.find(" stage "), a = after.find(" stage ");
  if (b == std::string::npos || a == std::string::npos) return before == after;
  if (before.substr(b) != after.substr(a)) return false;
  return before == after || after.find(" CWriteAss ") != std::string::npos;
}

// With KESTRANE_RESPONSE_PICTURES set to a folder, the screen after each
// action of the first screen run is saved there as a PPM picture.
void SaveScreen(bench::XScreen& screen, const std::string& name) {
  const char* folder = std::getenv("KESTRANE_RESPONSE_PICTURES");
  if (folder == nullptr || *folder == '\0') return;
  std::vector<unsigned> pixels;
  int w = 0, h = 0;
  if (!screen.Grab(&pixels, &w, &h)) return;
  std::FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (unsigned p : pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

// The shipped program's own start-up: nothing to ask it while the screen
// is watched (nothing moves by itself on the login screen).
class Unasked : public bench::ScreenProgram {
 public:
  std::vector<bench::ScreenRect> Moving() override { return {}; }
  void WaitIdle() override {}
};

// The shipped program started on the screen: from its exec to the login
// picture on the screen (the screen then stays as it is while the login
// holds the picture); -1 when it did not show.
double RunShippedStartUp(const char* self, bench::XScreen& screen, std::vector<std::string>* notes) {
  Child child(self, screen.display(), "Shipped");
  if (!child.ok() || child.Expect({"READY"}, notes).empty()) return -1;
  screen.Begin();
  child.Send("GO");
  const std::string exec = child.Expect({"EXEC"}, notes);
  if (exec.empty()) return -1;
  Unasked program;
  const double ms = screen.WaitUntilSettled(std::atof(exec.c_str() + 5), kShippedQuietMs, 10000, program);
  child.Send("QUIT");
  return ms;
}

Run RunOnScreen(const char* self, bench::XScreen& screen, bool pictures) {
  Run run;
  Child child(self, screen.display());
  if (!child.ok() || child.Expect({"READY"}, &run.notes).empty()) {
    run.notes.push_back("the program did not start on the screen");
    return run;
  }
  ChildOnScreen program(child, run.notes);
  const int parkX = kScreenWidth - 1, parkY = kScreenHeight - 1;
  auto shows = [&](const char* name) {
    child.Send(std::string("SHOWS ") + name);
    return child.Expect({"SHOWS"}, &run.notes);
  };
  screen.MoveTo(parkX, parkY);
  // The login screen up and still.
  screen.WaitUntilSettled(bench::SteadyNowNs(), kQuietMs, kMostMs, program);
  for (const bench::ResponseAction& action : bench::kResponseActions) {
    const std::string before = shows(action.name);
    double ms = -1;
    // A click is held as a hand holds it; one the program loses (nothing in
    // front changes) is noted and given again as a quick click (as xdotool
    // makes one), and when that is lost too, the control's command is sent
    // instead (as its click would send it), so the screen's answer is timed
    // all the same.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const bool command = attempt == 2;
      std::string answer;
      for (int tries = 0; tries < kStepTries; ++tries) {
        screen.Begin();
        child.Send(std::string(command ? "COMMAND " : "STEP ") + action.name);
        answer = child.Expect({"CLICK", "POSTED", "WAIT"}, &run.notes);
        if (answer.rfind("WAIT", 0) != 0) break;
        usleep(kStepRetryUs);
      }
      char kind[16] = "", name[128];
      double a = 0, b = 0;
      std::sscanf(answer.c_str(), "%15s %127s %lf %lf", kind, name, &a, &b);
      if (std::strcmp(kind, "CLICK") == 0) {
        // The pointer goes to the place and clicks at once, then out of the
        // way. (Left resting on a navigator button, the pointer would bring
        // up the button's tooltip.)
        screen.Begin();
        const double t0 = screen.Click(int(a), int(b), attempt == 0 ? kHandHoldMs : kQuickHoldMs);
        screen.MoveTo(parkX, parkY);
        ms = screen.WaitUntilSettled(t0, kQuietMs, kMostMs, program);
        ++run.clicks;
        if (!Unchanged(before, shows(action.name))) break;
        ++run.lostClicks;
        run.notes.push_back(std::string("LOST a ") + (attempt == 0 ? "click" : "quick click") + " on " + action.name +
                            " (in front: " + before.substr(before.find(action.name) + std::strlen(action.name) + 1) + ")");
        ms = -1;
        continue;
      }
      if (std::strcmp(kind, "POSTED") == 0) {
        ms = screen.WaitUntilSettled(a, kQuietMs, kMostMs, program);
        if (command) run.notes.push_back(std::string("COMMAND ") + action.name + ": timed from the command");
      } else {
        run.notes.push_back(std::string("MISSING ") + action.name + " on the screen");
      }
      break;
    }
    if (ms >= 0) run.ms[action.name] = ms;
    else run.notes.push_back(std::string("MISSING ") + action.name + ": nothing changed on the screen");
    if (screen.TimedOut()) run.notes.push_back(std::string(action.name) + ": still changing after 10 s");
    run.notes.push_back(shows(action.name));
    if (pictures) SaveScreen(screen, std::string("screen-") + action.name);
    if (action.dialog) {
      child.Send("CLOSE");
      child.Expect({"CLOSED"}, &run.notes);
      screen.Begin();
      screen.WaitUntilSettled(bench::SteadyNowNs(), kQuietMs, kMostMs, program);
    }
  }
  child.Send("QUIT");
  for (const std::string& line : child.Rest())
    if (Noted(line)) run.notes.push_back(line);
  return run;
}

// ---- Tables -----------------------------------------------------------------

// Prints an action table; answers whether every action is within its goal.
bool PrintTable(const std::vector<Run>& runs, const std::vector<double>* peers) {
  bool allMet = true;
  std::printf("%-38s %9s %9s", "action", "median", "95th pct");
  if (peers != nullptr) std::printf(" %9s  %s", "peer med", "ratio per pair: median (spread)");
  std::printf("\n");
  for (const bench::ResponseAction& action : bench::kResponseActions) {
    bench::PairedTimes t;  // the action's time and the peer's, run by run
    std::vector<double> mine;
    for (size_t k = 0; k < runs.size(); ++k) {
      auto it = runs[k].ms.find(action.name);
      if (it == runs[k].ms.end()) continue;
      mine.push_back(it->second);
      if (peers != nullptr) t.Add(it->second, (*peers)[k]);
    }
    if (mine.empty()) {
      std::printf("%-38s   not measured\n", action.name);
      allMet = false;
      continue;
    }
    const double med = bench::Percentile(mine, 0.5), p95 = bench::Percentile(mine, 0.95);
    const bool met = med <= bench::kGoalMedianMs && p95 <= bench::kGoalP95Ms;
    allMet = allMet && met;
    std::printf("%-38s %9.1f %9.1f", action.name, med, p95);
    if (peers != nullptr) {
      std::printf(" %9.2f  ", bench::Percentile(*peers, 0.5));
      bench::PrintRatioSpread(t);
    }
    std::printf("%s%s\n", mine.size() < runs.size() ? "  (not in every run)" : "", met ? "" : "  over the goal");
  }
  return allMet;
}

void PrintNotes(const std::vector<Run>& runs) {
  // What each action showed in the first run; anything unexpected in any run.
  for (size_t k = 0; k < runs.size(); ++k)
    for (const std::string& note : runs[k].notes)
      if (k == 0 || note.rfind("SHOWS", 0) != 0) std::printf("run %zu: %s\n", k + 1, note.c_str());
}

// The headless runs and their table; answers whether every figure is
// within its goal.
bool RunHeadlessTable(const char* path, int runCount) {
  RunPeer(640, 480);  // untimed, as the first child's run is preceded by nothing
  std::printf("load average before the headless runs: %s\n", bench::LoadAverage().c_str());
  std::vector<Run> runs(static_cast<size_t>(runCount));
  std::vector<double> peers(static_cast<size_t>(runCount));
  bench::AlternatePaired(
      runCount, [&](int k) { runs[size_t(k)] = RunHeadless(path); },
      [&](int k) {
        // The main window's size as the child last reported it.
        const Run& sized = runs[size_t(k % 2 == 0 ? k : std::max(k - 1, 0))];
        peers[size_t(k)] = RunPeer(sized.width, sized.height);
      });
  std::printf("load average after them: %s\n", bench::LoadAverage().c_str());
  std::printf("\nheadless: %d runs, each a fresh process, from the input to the queue idle and painted; peer: a %dx%d Qt "
              "top-level widget with a label, shown and painted\n",
              runCount, runs.empty() ? 0 : runs[0].width, runs.empty() ? 0 : runs[0].height);
  bool allMet = PrintTable(runs, &peers);
  std::vector<double> starts, mains, apps, prepares;
  for (const Run& r : runs) {
    if (r.ms.count("movie-preparation-at-the-login")) prepares.push_back(r.ms.at("movie-preparation-at-the-login"));
    if (r.ms.count("start-to-main")) mains.push_back(r.ms.at("start-to-main"));
    if (r.ms.count("app-start-to-login-painted")) apps.push_back(r.ms.at("app-start-to-login-painted"));
    if (r.ms.count("start-to-main") && r.ms.count("app-start-to-login-painted"))
      starts.push_back(r.ms.at("start-to-main") + r.ms.at("app-start-to-login-painted"));
  }
  const bool startMet = !starts.empty() && bench::Percentile(starts, 0.5) <= bench::kGoalStartMs;
  allMet = allMet && startMet;
  std::printf("start-up to the login picture painted: median %.1f ms, 95th pct %.1f ms (exec to main %.1f, application start "
              "%.1f; goal <= %.0f ms)\n",
              bench::Percentile(starts, 0.5), bench::Percentile(starts, 0.95), bench::Percentile(mains, 0.5),
              bench::Percentile(apps, 0.5), bench::kGoalStartMs);
  if (!prepares.empty())
    std::printf("then, at the login screen's first idle moment, the movie back end started and one movie opened unseen: "
                "median %.1f ms, 95th pct %.1f ms (a name typed at once waits this long)\n",
                bench::Percentile(prepares, 0.5), bench::Percentile(prepares, 0.95));
  PrintNotes(runs);

  return allMet;
}

int Parent(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qt(argc, argv);
  char path[4096];
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
  if (len <= 0) return 1;
  path[len] = '\0';
  const int runCount = RunsFromEnvironment("KESTRANE_RESPONSE_RUNS", kRuns);
  const int screenRuns = RunsFromEnvironment("KESTRANE_RESPONSE_SCREEN_RUNS", kScreenRuns);

  bool allMet = runCount <= 0 || RunHeadlessTable(path, runCount);
  if (screenRuns > 0) {
    bench::XScreen screen;
    if (!screen.Start(kScreenWidth, kScreenHeight)) {
      std::printf("\non the screen: not measured: %s\n", screen.error().c_str());
      allMet = false;
    } else {
      // The shipped program's start-up, as a student starts it.
      std::printf("\nload average before the shipped start-ups: %s\n", bench::LoadAverage().c_str());
      std::vector<double> shipped;
      std::vector<std::string> shippedNotes;
      for (int k = 0; k < kShippedRuns; ++k) {
        const double ms = RunShippedStartUp(path, screen, &shippedNotes);
        if (ms >= 0) shipped.push_back(ms);
      }
      std::printf("the shipped program on the screen, exec to the login picture shown: %zu runs, median %.1f ms, 95th "
                  "pct %.1f ms, lowest %.1f, highest %.1f (goal <= %.0f ms); load average after them: %s\n",
                  shipped.size(), bench::Percentile(shipped, 0.5), bench::Percentile(shipped, 0.95),
                  shipped.empty() ? 0.0 : *std::min_element(shipped.begin(), shipped.end()),
                  shipped.empty() ? 0.0 : *std::max_element(shipped.begin(), shipped.end()), bench::kGoalStartMs,
                  bench::LoadAverage().c_str());
      allMet = allMet && !shipped.empty() && bench::Percentile(shipped, 0.5) <= bench::kGoalStartMs;
      std::printf("\nload average before the screen runs: %s\n", bench::LoadAverage().c_str());
      std::vector<Run> shown;
      for (int k = 0; k < screenRuns; ++k) shown.push_back(RunOnScreen(path, screen, k == 0));
      std::printf("load average after them: %s\n", bench::LoadAverage().c_str());
      std::printf("\non the screen (Xvfb %dx%d with openbox): %d runs, each a fresh process, from the input event (a "
                  "click's release; the command for menu commands and the login's OK) to the root window's pixels "
                  "settled\n",
                  kScreenWidth, kScreenHeight, screenRuns);
      allMet = PrintTable(shown, nullptr) && allMet;
      int clicks = 0, lost = 0;
      for (const Run& r : shown) clicks += r.clicks, lost += r.lostClicks;
      std::printf("clicks the program lost (nothing in front changed): %d of %d\n", lost, clicks);
      PrintNotes(shown);
    }
  }
  std::printf("%s\n", allMet ? "every action within its goal" : "some actions over their goal");
  return allMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  g_mainNs = bench::SteadyNowNs();
  if (std::getenv(bench::kChildVariable) == nullptr) return Parent(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
