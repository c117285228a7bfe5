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
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/HostApp.h"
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
void OnKey(int, int, bool, bool, bool, const char*) {}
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

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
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
    for (int n = 81; n <= 89 && display_.empty(); ++n) {
      if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      display_ = ":" + std::to_string(n);
    }
    if (display_.empty()) {
      skip_ = "no free X display number";
      return;
    }
    std::string name = "Xvfb";
    std::vector<std::string> args = {name, display_, "-screen", "0", "640x480x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&xvfb_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      skip_ = "Xvfb did not start";
      return;
    }
    const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 100 && !Exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Exists(socket)) {
      skip_ = "Xvfb did not start";
      return;
    }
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

}  // namespace
