// The X screen the response benchmark drives and watches (see ScreenWatch.h).
#include "bench/response/ScreenWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace bench {

namespace {

constexpr int kTile = 8;                 // changes are noted per tile of 8 by 8 pixels
constexpr int kStartWaitMs = 10000;      // for the X server and the window manager to come up
constexpr int kGrabPauseUs = 500;        // between two grabs
constexpr int kConfirmMs = 100;          // the screen watched once the program is idle

// The server's test extension, loaded at run time (its development files
// need not be installed; the library comes with xdotool and the X server).
using FakeMotionFn = int (*)(Display*, int, int, int, unsigned long);
using FakeButtonFn = int (*)(Display*, unsigned, Bool, unsigned long);

pid_t Spawn(const std::vector<std::string>& args, int keepFd, const std::string& display) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: its own process group, so the benchmark ends it with all it started.
  setpgid(0, 0);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  if (keepFd >= 0) {
    dup2(keepFd, 3);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void Stop(int& pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Each grab that changed something: when, and its changed tiles.
struct Change {
  double ns;
  std::vector<int> tiles;
};

// KESTRANE_RESPONSE_TRACE: every change of a wait on standard error, with
// the places that moved by themselves and the answer, to see where an
// action's time went.
void Trace(double sinceNs, const std::vector<Change>& changes, int tilesX, ScreenProgram& program, double last) {
  for (const Change& c : changes) {
    int l = 1 << 30, t = 1 << 30, r = 0, b = 0;
    for (int tile : c.tiles) {
      l = std::min(l, (tile % tilesX) * kTile);
      t = std::min(t, (tile / tilesX) * kTile);
      r = std::max(r, (tile % tilesX) * kTile + kTile);
      b = std::max(b, (tile / tilesX) * kTile + kTile);
    }
    std::fprintf(stderr, "  change at %+.1f ms: %zu tiles in %d,%d-%d,%d\n", (c.ns - sinceNs) / 1e6, c.tiles.size(), l, t,
                 r, b);
  }
  for (const ScreenRect& m : program.Moving())
    std::fprintf(stderr, "  moving by itself: %d,%d-%d,%d\n", m.left, m.top, m.right, m.bottom);
  std::fprintf(stderr, "  settled at %.1f ms\n", last < 0 ? -1.0 : (last - sinceNs) / 1e6);
}

}  // namespace

double SteadyNowNs() {
  return double(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

struct XScreen::Impl {
  Display* display = nullptr;
  Window root = 0;
  int width = 0, height = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  void* xtst = nullptr;
  FakeMotionFn fakeMotion = nullptr;
  FakeButtonFn fakeButton = nullptr;
  std::vector<char> previous;  // the last grab the watcher compared with

  ~Impl() {
    if (image != nullptr) {
      XShmDetach(display, &shm);
      XDestroyImage(image);
      shmdt(shm.shmaddr);
    }
    if (display != nullptr) XCloseDisplay(display);
    if (xtst != nullptr) dlclose(xtst);
  }
  bool GrabNow() {
    return XShmGetImage(display, root, image, 0, 0, AllPlanes) != 0;
  }
};

XScreen::~XScreen() {
  delete m_impl;
  Stop(m_openbox);
  Stop(m_xvfb);
}

bool XScreen::Start(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return m_error = "no pipe", false;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // (-noreset: a server resetting as its last client leaves refuses the next.)
  m_xvfb = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, fds[1], "");
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  for (int waited = 0; waited < kStartWaitMs && number.find('\n') == std::string::npos; waited += 50) {
    if (poll(&p, 1, 50) > 0) {
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) return m_error = "Xvfb did not start (is it installed? scripts/setup installs it)", false;
  m_display = ":" + number;
  if (!Open()) return false;
  m_openbox = Spawn({"openbox"}, -1, m_display);
  // The window manager is up once it names itself on the root window.
  const Atom check = XInternAtom(m_impl->display, "_NET_SUPPORTING_WM_CHECK", False);
  for (int waited = 0; waited < kStartWaitMs; waited += 50) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_impl->display, m_impl->root, check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
      XFree(data);
      if (count > 0) return true;
    }
    usleep(50000);
  }
  return m_error = "openbox did not start (is it installed? scripts/setup installs it)", false;
}

bool XScreen::Open() {
  m_impl = new Impl;
  m_impl->display = XOpenDisplay(m_display.c_str());
  if (m_impl->display == nullptr) return m_error = "cannot open display " + m_display, false;
  Display* d = m_impl->display;
  m_impl->root = DefaultRootWindow(d);
  m_impl->width = DisplayWidth(d, DefaultScreen(d));
  m_impl->height = DisplayHeight(d, DefaultScreen(d));
  if (!XShmQueryExtension(d)) return m_error = "the X server has no shared-memory images", false;
  m_impl->image = XShmCreateImage(d, DefaultVisual(d, DefaultScreen(d)), unsigned(DefaultDepth(d, DefaultScreen(d))),
                                  ZPixmap, nullptr, &m_impl->shm, unsigned(m_impl->width), unsigned(m_impl->height));
  if (m_impl->image == nullptr) return m_error = "cannot make a shared-memory image", false;
  m_impl->shm.shmid = shmget(IPC_PRIVATE, size_t(m_impl->image->bytes_per_line) * size_t(m_impl->height), IPC_CREAT | 0600);
  m_impl->shm.shmaddr = m_impl->image->data = static_cast<char*>(shmat(m_impl->shm.shmid, nullptr, 0));
  m_impl->shm.readOnly = False;
  XShmAttach(d, &m_impl->shm);
  XSync(d, False);
  shmctl(m_impl->shm.shmid, IPC_RMID, nullptr);  // goes when both sides let go
  m_impl->xtst = dlopen("libXtst.so.6", RTLD_NOW);
  if (m_impl->xtst != nullptr) {
    m_impl->fakeMotion = reinterpret_cast<FakeMotionFn>(dlsym(m_impl->xtst, "XTestFakeMotionEvent"));
    m_impl->fakeButton = reinterpret_cast<FakeButtonFn>(dlsym(m_impl->xtst, "XTestFakeButtonEvent"));
  }
  if (m_impl->fakeMotion == nullptr || m_impl->fakeButton == nullptr)
    return m_error = "no X test extension library (libXtst.so.6; xdotool brings it)", false;
  return true;
}

void XScreen::MoveTo(int x, int y) {
  m_impl->fakeMotion(m_impl->display, -1, x, y, CurrentTime);
  XFlush(m_impl->display);
}

double XScreen::Click(int x, int y, int holdMs) {
  m_impl->fakeMotion(m_impl->display, -1, x, y, CurrentTime);
  m_impl->fakeButton(m_impl->display, 1, True, CurrentTime);
  XFlush(m_impl->display);
  usleep(useconds_t(holdMs) * 1000);
  const double released = SteadyNowNs();
  m_impl->fakeButton(m_impl->display, 1, False, CurrentTime);
  XFlush(m_impl->display);
  return released;
}

void XScreen::Begin() {
  Impl& x = *m_impl;
  x.previous.resize(size_t(x.image->bytes_per_line) * size_t(x.height));
  if (x.GrabNow()) std::memcpy(x.previous.data(), x.image->data, x.previous.size());
  m_begun = true;
}

bool XScreen::Grab(std::vector<unsigned>* pixels, int* width, int* height) {
  if (!m_impl->GrabNow()) return false;
  *width = m_impl->width;
  *height = m_impl->height;
  pixels->resize(size_t(m_impl->width) * size_t(m_impl->height));
  for (int y = 0; y < m_impl->height; ++y)
    std::memcpy(pixels->data() + size_t(y) * size_t(m_impl->width),
                m_impl->image->data + size_t(y) * size_t(m_impl->image->bytes_per_line), size_t(m_impl->width) * 4);
  return true;
}

double XScreen::WaitUntilSettled(double sinceNs, int quietMs, int maxMs, ScreenProgram& program) {
  Impl& x = *m_impl;
  const int tilesX = (x.width + kTile - 1) / kTile;
  const size_t stride = size_t(x.image->bytes_per_line);
  if (!m_begun) Begin();
  m_begun = false;
  m_timedOut = false;
  std::vector<char>& previous = x.previous;
  std::vector<Change> changes;
  // A change counts unless every tile of it lies in a place that moves by
  // itself; the answer is the last change that counts (-1: none).
  auto lastCounting = [&](const std::vector<ScreenRect>& places) -> double {
    for (auto c = changes.rbegin(); c != changes.rend(); ++c)
      for (int t : c->tiles) {
        const int left = (t % tilesX) * kTile, top = (t / tilesX) * kTile;
        bool inside = false;
        for (const ScreenRect& r : places)
          inside |= left < r.right && left + kTile > r.left && top < r.bottom && top + kTile > r.top;
        if (!inside) return c->ns;
      }
    return -1;
  };
  // One grab, compared with the one before.
  auto grab = [&]() -> bool {
    usleep(kGrabPauseUs);
    if (!x.GrabNow()) return false;
    Change change{SteadyNowNs(), {}};
    for (int y = 0; y < x.height; ++y) {
      const char* a = previous.data() + size_t(y) * stride;
      const char* b = x.image->data + size_t(y) * stride;
      if (std::memcmp(a, b, size_t(x.width) * 4) == 0) continue;
      for (int tx = 0; tx < tilesX; ++tx) {
        const int from = tx * kTile, count = std::min(kTile, x.width - from);
        if (std::memcmp(a + size_t(from) * 4, b + size_t(from) * 4, size_t(count) * 4) != 0) {
          const int tile = (y / kTile) * tilesX + tx;
          if (change.tiles.empty() || change.tiles.back() != tile) change.tiles.push_back(tile);
        }
      }
      std::memcpy(previous.data() + size_t(y) * stride, b, size_t(x.width) * 4);
    }
    if (!change.tiles.empty()) {
      std::sort(change.tiles.begin(), change.tiles.end());
      change.tiles.erase(std::unique(change.tiles.begin(), change.tiles.end()), change.tiles.end());
      changes.push_back(std::move(change));
    }
    return true;
  };
  auto answer = [&](double last) {
    if (std::getenv("KESTRANE_RESPONSE_TRACE") != nullptr) Trace(sinceNs, changes, tilesX, program, last);
    return last < 0 ? -1.0 : (last - sinceNs) / 1e6;
  };
  double lastAsked = sinceNs;
  for (;;) {
    if (!grab()) return -1;
    const double now = SteadyNowNs();
    const double lastAny = changes.empty() ? sinceNs : changes.back().ns;
    // Settled, it seems: nothing at all for the quiet time, or (now and
    // then while something keeps changing) nothing but what moves by itself.
    bool still = (now - lastAny) / 1e6 >= quietMs;
    if (!still && (now - sinceNs) / 1e6 >= quietMs && (now - lastAsked) / 1e6 >= quietMs / 4.0) {
      lastAsked = now;
      const double last = lastCounting(program.Moving());
      still = last < 0 || (now - last) / 1e6 >= quietMs;
    }
    if (still) {
      // A program busy with something long (a file, a movie being opened)
      // shows nothing meanwhile: the screen has settled only once the
      // program has nothing left to do and nothing more comes after that.
      const double before = lastCounting(program.Moving());
      program.WaitIdle();
      const double confirmUntil = SteadyNowNs() + kConfirmMs * 1e6;
      while (SteadyNowNs() < confirmUntil)
        if (!grab()) return -1;
      const double after = lastCounting(program.Moving());
      if (after == before) return answer(after);
    }
    if ((now - sinceNs) / 1e6 >= maxMs) {
      m_timedOut = true;
      return answer(lastCounting(program.Moving()));
    }
  }
}

}  // namespace bench
