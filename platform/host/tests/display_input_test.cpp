// Desktop input on a real X server (Xvfb), driven by xdotool: what reaches
// the window layer from a desktop window. Skipped where Xvfb or xdotool is
// missing or no display number is free.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "platform/host/HostApp.h"
#include "platform/host/SurfacePrivate.h"
#include "platform/host/Surface.h"
#include "platform/host/windowing/HostWindowing.h"

extern char** environ;

namespace {

struct Press {
  int button;
  bool down;
};
std::vector<Press> g_presses;

void OnMouse(int, int, int button, bool down) {
  if (button != 0) g_presses.push_back({button, down});
}
void OnWheel(int, int, int) {}
std::string g_typed;  // the characters of the keys pressed, Windows-1252
void OnKey(int, int, bool down, bool, bool, const char* text, unsigned) {
  if (down && text) g_typed += text;
}
void OnGeometry(void*, int, int, int, int) {}
void OnClose(void*) {}
void OnActivated(void*, bool) {}

bool OnPath(const char* tool) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    std::string candidate = rest.substr(start, end - start) + "/" + tool;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

void Pump(int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) HostWaitForEvents(20);
}

class DisplayInput : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
      skip_ = "Xvfb or xdotool is not installed (scripts/setup installs them)";
      return;
    }
    // The server picks a free display number itself and writes it to a pipe
    // once it accepts connections: tests started at the same moment (ctest
    // runs them in parallel) never choose the same number.
    int ready[2];
    if (pipe(ready) != 0) {
      skip_ = "no pipe for Xvfb";
      return;
    }
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp",
                                     // no reset (which refuses new clients) when the last client leaves
                                     "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    int rc = posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    char c;
    // Ends with the number's line, or at end of file when the server exits.
    while (rc == 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (rc != 0 || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      skip_ = "Xvfb did not start";
      return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    HostEnsureApplication();
    if (HostWindowingHeadless()) skip_ = "the host did not open the X display";
  }
  static void TearDownTestSuite() {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }

  static inline std::string skip_, display_;
  static inline pid_t xvfb_ = 0;
};

// A double click is two presses and two releases, as the layer counts them
// to find the double click itself: no third press after the second, which
// would undo what the double click did (an edit's selected word).
TEST_F(DisplayInput, ADoubleClickGivesTwoPressesAndTwoReleases) {
  static const HostInputSink sink = {OnMouse, OnWheel, OnKey, OnGeometry, OnClose, OnActivated};
  HostWindowingSetSink(&sink);
  HostSurface* surface = HostSurfaceCreate(200, 100);
  ASSERT_NE(surface, nullptr);
  int cookie = 0;
  HostWindowStyle style;
  style.kind = kHostFloating;  // no window manager runs: placed exactly
  HostTopWindow* window = HostTopWindowCreate(&cookie, style, nullptr);
  ASSERT_NE(window, nullptr);
  HostTopWindowSetGeometry(window, surface, 100, 100, 200, 100, 0, 0);
  HostTopWindowShow(window, true, false);
  // Single clicks until the window is on the screen and answers.
  const std::string xdotool = "DISPLAY=" + display_ + " xdotool mousemove 150 140 click ";
  for (int i = 0; i < 50 && g_presses.empty(); ++i) {
    ASSERT_EQ(std::system((xdotool + "1").c_str()), 0);
    Pump(100);
  }
  ASSERT_FALSE(g_presses.empty()) << "the window never received a click";
  Pump(1000);  // longer than a double click's interval
  g_presses.clear();
  ASSERT_EQ(std::system((xdotool + "--repeat 2 --delay 80 1").c_str()), 0);
  for (int i = 0; i < 50 && g_presses.size() < 4; ++i) Pump(100);
  Pump(300);  // anything more would come now
  std::string seen;
  for (const Press& p : g_presses) seen += std::string(p.down ? "down" : "up") + std::to_string(p.button) + " ";
  EXPECT_EQ(seen, "down1 up1 down1 up1 ");
  HostTopWindowDestroy(window);
  HostSurfaceDestroy(surface);
  HostWindowingSetSink(nullptr);
}

// Letters beyond A to Z typed at the X keyboard (xdotool gives each its
// key, as a layout that has it would) reach the layer as their
// Windows-1252 codes; a character the code page lacks arrives as '?' (one
// for a character beyond the basic plane), and a combining accent typed
// after its letter makes the composed letter (Backspace, then the letter).
TEST_F(DisplayInput, LettersBeyondAToZArriveAsTheirCodePageCodes) {
  static const HostInputSink sink = {OnMouse, OnWheel, OnKey, OnGeometry, OnClose, OnActivated};
  HostWindowingSetSink(&sink);
  HostSurface* surface = HostSurfaceCreate(200, 100);
  ASSERT_NE(surface, nullptr);
  int cookie = 0;
  HostWindowStyle style;
  style.kind = kHostFloating;
  HostTopWindow* window = HostTopWindowCreate(&cookie, style, nullptr);
  ASSERT_NE(window, nullptr);
  HostTopWindowSetGeometry(window, surface, 100, 100, 200, 100, 0, 0);
  HostTopWindowShow(window, true, true);
  const std::string xdotool = "DISPLAY=" + display_ + " xdotool ";
  // The keyboard goes to the window: a click into it, then a letter until
  // it arrives.
  for (int i = 0; i < 50 && g_typed.empty(); ++i) {
    ASSERT_EQ(std::system((xdotool + "mousemove 150 140 click 1 type --delay 20 x").c_str()), 0);
    Pump(100);
  }
  ASSERT_FALSE(g_typed.empty()) << "the window never received a key";
  Pump(300);
  // xdotool gives a character the keyboard lacks a spare key for the time
  // of its press: the window reads the keyboard's new map meanwhile, so
  // events are taken while xdotool runs, not after. On a busy machine the
  // key can still come before the window has read the new map, and the
  // letter is lost to the test's typist, not to the program: the sentence
  // is typed again then (a letter turned into another never matches).
  const std::string typing = xdotool + "type --delay 60 'caf\xc3\xa9 na\xc3\xafve Stra\xc3\x9f" "e se\xc3\xb1or \xe2\x80\x9cq\xe2\x80\x9d "
                             "\xe2\x80\x94 \xe2\x82\xac \xd0\xb6 e\xcc\x81 \xf0\x9f\x98\x80.'";
  const std::string expected = "caf\xe9 na\xefve Stra\xdf" "e se\xf1or \x93q\x94 \x97 \x80 ? e\b\xe9 ?.";
  pid_t typist = 0;
  int status = 0;
  for (int attempt = 0; attempt < 5 && !(attempt > 0 && g_typed == expected); ++attempt) {
    g_typed.clear();
    const char* shellArgs[] = {"sh", "-c", typing.c_str(), nullptr};
    ASSERT_EQ(posix_spawnp(&typist, "sh", nullptr, nullptr, const_cast<char* const*>(shellArgs), environ), 0);
    while (waitpid(typist, &status, WNOHANG) == 0) Pump(10);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int i = 0; i < 50 && g_typed.find('.') == std::string::npos; ++i) Pump(100);
    Pump(100);  // a refusal of the last letters, should one still come
  }
  EXPECT_EQ(g_typed, expected);
  // A dead key and the letter after it, composed by the desktop's input
  // method into one letter. The input method serves the window the desktop
  // names as focused (a manager does that on activation; here xdotool).
  g_typed.clear();
  ASSERT_EQ(std::system((xdotool + "windowfocus --sync " + std::to_string(HostTopWindowNativeId(window))).c_str()), 0);
  Pump(200);
  const std::string dead = xdotool + "key --delay 80 dead_acute e dead_diaeresis i period";
  const char* deadArgs[] = {"sh", "-c", dead.c_str(), nullptr};
  ASSERT_EQ(posix_spawnp(&typist, "sh", nullptr, nullptr, const_cast<char* const*>(deadArgs), environ), 0);
  while (waitpid(typist, &status, WNOHANG) == 0) Pump(10);
  for (int i = 0; i < 50 && g_typed.find('.') == std::string::npos; ++i) Pump(100);
  EXPECT_EQ(g_typed, "\xe9\xef.");
  HostTopWindowDestroy(window);
  HostSurfaceDestroy(surface);
  HostWindowingSetSink(nullptr);
}

// A dump of the X server's pixels as RGB rows: the screen (`xwd -root`) or
// one window (`xwd -id`), decoded by netpbm's converter. Empty when it fails.
struct Dump {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // (r, g, b) at (x, y), or -1 outside.
  long At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return (long{p[0]} << 16) | (long{p[1]} << 8) | p[2];
  }
};
Dump XwdDump(const std::string& display, const std::string& what) {
  Dump d;
  const std::string command = "DISPLAY=" + display + " xwd -silent " + what + " | xwdtopnm 2>/dev/null";
  FILE* f = popen(command.c_str(), "r");
  if (!f) return d;
  std::string data;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) data.append(buffer, n);
  pclose(f);
  // "P6 <width> <height> <maxval>" and one blank, then the samples (two
  // bytes each above 255).
  int maxval = 0, consumed = 0;
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &d.width, &d.height, &maxval, &consumed) != 3 || maxval <= 0) return {};
  const size_t bytes = maxval > 255 ? 2 : 1;
  const size_t start = static_cast<size_t>(consumed) + 1;
  const size_t samples = static_cast<size_t>(d.width) * d.height * 3;
  if (data.size() < start + samples * bytes) return {};
  d.rgb.resize(samples);
  for (size_t i = 0; i < samples; ++i) {
    unsigned v = static_cast<unsigned char>(data[start + i * bytes]);
    if (bytes == 2) v = (v << 8 | static_cast<unsigned char>(data[start + i * bytes + 1])) * 255 / maxval;
    d.rgb[i] = static_cast<unsigned char>(v);
  }
  return d;
}

// What the screen shows of windows over windows, read as the X protocol
// defines it (the root window's pixels, each window's through its
// colormap): a dialog over the main window, a menu over the dialog and a
// second dialog beside them each show their own pixels, not black.
TEST_F(DisplayInput, WindowsOverWindowsShowOnTheScreen) {
  if (!OnPath("xwd") || !OnPath("xwdtopnm")) GTEST_SKIP() << "xwd or netpbm is not installed";
  struct Shown {
    HostWindowKind kind;
    int x, y, width, height;
    QRgb colour;
    int probeX, probeY;  // a screen point no later window covers
    HostSurface* surface = nullptr;
    HostTopWindow* window = nullptr;
  };
  Shown shown[] = {
      {kHostMainWindow, 20, 20, 400, 300, qRgb(0x30, 0x60, 0x90), 380, 50},
      {kHostDialog, 60, 60, 200, 120, qRgb(0xc0, 0xc0, 0xc0), 240, 70},
      {kHostFloating, 70, 130, 60, 40, qRgb(0xff, 0xff, 0xe1), 100, 150},
      {kHostBarePopup, 300, 200, 100, 60, qRgb(0x80, 0x20, 0x20), 350, 230},
  };
  // (Destroyed however the test ends, so that a failure leaks nothing.)
  struct Cleanup {
    Shown* begin;
    Shown* end;
    ~Cleanup() {
      for (Shown* s = end; s-- != begin;) HostTopWindowDestroy(s->window);
      for (Shown* s = begin; s != end; ++s) HostSurfaceDestroy(s->surface);
    }
  } cleanup{std::begin(shown), std::end(shown)};
  int cookie = 0;
  for (Shown& s : shown) {
    s.surface = HostSurfaceCreate(s.width, s.height);
    ASSERT_NE(s.surface, nullptr);
    HostSurfaceImage(s.surface).fill(QColor(s.colour));
    HostWindowStyle style;
    style.kind = s.kind;
    s.window = HostTopWindowCreate(&cookie, style, s.kind == kHostMainWindow ? nullptr : shown[0].window);
    ASSERT_NE(s.window, nullptr);
    HostTopWindowSetGeometry(s.window, s.surface, s.x, s.y, s.width, s.height, 0, 0);
    HostTopWindowShow(s.window, true, false);
    HostTopWindowRaise(s.window);
  }
  // Until the server shows each window's own pixels (its own dump: no
  // window manager places them elsewhere).
  auto own = [](const Shown& s) { return static_cast<long>(s.colour & 0xffffffu); };
  bool drawn = false;
  for (int i = 0; i < 100 && !drawn; ++i) {
    HostWindowingSync();
    Pump(50);
    drawn = true;
    for (const Shown& s : shown) {
      char id[32];
      std::snprintf(id, sizeof id, "-id %llu", static_cast<unsigned long long>(HostTopWindowNativeId(s.window)));
      Dump d = XwdDump(display_, id);
      drawn = drawn && d.At(s.probeX - s.x, s.probeY - s.y) == own(s);
    }
  }
  ASSERT_TRUE(drawn) << "the windows were never drawn";
  Dump screen = XwdDump(display_, "-root");
  ASSERT_GT(screen.width, 0);
  const char* names[] = {"main window", "dialog", "menu", "captionless box"};
  for (size_t i = 0; i < std::size(shown); ++i) {
    EXPECT_EQ(screen.At(shown[i].probeX, shown[i].probeY), own(shown[i])) << "the screen over the " << names[i];
  }
}

}  // namespace
