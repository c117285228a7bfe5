// Times the movie device's answer to the two commands that start a movie
// where it does not stand at the start: "play m" after "pause m" (resuming
// a paused movie) and "play m from 2500" after "stop m" (a stopped movie
// started part-way), from the command until it returns and until the
// picture shows it: for the resumed movie, until the picture moves on from
// the paused frame; for the part-way start, until the picture is the frame
// there. Each comes at once after the pause or stop (the loop has run a
// moment) and 0.4 s later. Next to them, Qt's own player (QMediaPlayer with
// a video sink) does the same: pause() then play(), until play() returns
// and until a frame later than the paused one arrives; stop(), then
// setPosition(2500) and play(), until they return and until the frame at
// 2.5 s arrives. The movie is three seconds of 160x120 MJPEG (red, green,
// blue seconds, a white ball moving over them) made with gst-launch-1.0; a
// movie file named on the command line (a lesson's) is used instead,
// without the picture rows. Rounds alternate A B, B A (Paired.h); prints
// the medians and the median per-pair ratio with its spread, and the load.
// A decoder's first frame after a seek is the machine's work as much as the
// program's: the rows "until its picture" show it beside the command's own.
// For the resumed movie the wait is split where the decoder hands its next
// frame to the application's thread (the sink's signal, on both sides):
// "until handed over", the movie's frame interval and the back end's
// restart, and "after the frame", what each side does until the picture
// is seen.
#include <unistd.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/Paired.h"
#include "bench/common/Scratch.h"
#include "platform/host/Surface.h"
#include "platform/win32/gdi/surface_dc.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/media/media.h"
#include "platform/win32/media/recorder.h"
#include "platform/win32/windows.h"

namespace {

constexpr int kRounds = 8;
bool g_colours = true;  // the three-colour movie (else one named on the command line)
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::string MakeMovie(const std::filesystem::path& dir) {
  const std::string path = (dir / "3COLOUR.MOV").string();
  const std::string part = " ! video/x-raw,width=160,height=120,framerate=25/1 ! c. ";
  // A ball moving over each second's colour: every frame differs from the
  // one before it, so a picture that moves on can be told.
  const std::string ball = " videotestsrc pattern=ball foreground-color=0xffffffff animation-mode=frames";
  const std::string cmd = "gst-launch-1.0 -q concat name=c ! jpegenc ! qtmux ! filesink location=" + path + ball +
                          " num-buffers=25 background-color=0xffff0000" + part + ball +
                          " num-buffers=25 background-color=0xff00ff00" + part + ball +
                          " num-buffers=25 background-color=0xff0000ff" + part + " > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0 ? path : std::string();
}

// Runs the program's message loop for about `ms` milliseconds.
void Pump(int ms) {
  const auto start = Clock::now();
  MSG m;
  while (MsSince(start) < ms) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    usleep(2000);
  }
}

MCIERROR Send(const std::string& cmd, HWND callback = nullptr) {
  char answer[128] = "";
  return mciSendStringA(cmd.c_str(), answer, sizeof answer, callback);
}

// The movie window's picture as painted: copied with one BitBlt into a
// memory bitmap of the movie's size, every pixel of it (finer than the
// ball), and whether the second is the blue one (three of its four corners
// blue; the ball covers one at most). Reading 1,200 pixels one GetPixel at
// a time (with a repaint forced first) cost about 0.12 ms on every turn of
// the wait, on this side only (Qt's side compares one number); the one
// blit reads the same window, what its own paint put there, in a few
// microseconds. (A DIB section as the blit's target cost more than the
// GetPixel grid: its bits are converted in and out at every blit.) The
// wait does not make the window paint: it shows what the program's loop
// painted on its own.
constexpr int kMovieWidth = 160, kMovieHeight = 120;

class ScreenReader {
 public:
  ScreenReader() {
    HDC screen = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, kMovieWidth, kMovieHeight);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(memory_, bitmap_);
  }
  ~ScreenReader() {
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // The window's pixels now, into `pixels`; whether the blue second shows.
  bool Read(HWND movie, std::vector<uint32_t>& pixels) {
    HDC dc = GetDC(movie);
    BitBlt(memory_, 0, 0, kMovieWidth, kMovieHeight, dc, 0, 0, SRCCOPY);
    ReleaseDC(movie, dc);
    POINT origin{};
    const HostSurface* copy = GdiGetDCSurface(memory_, &origin);
    if (!copy) return false;
    const uint32_t* bits = HostSurfaceConstBits(copy);
    const int stride = HostSurfaceStride(copy);
    pixels.resize(size_t(kMovieWidth) * kMovieHeight);
    for (int y = 0; y < kMovieHeight; ++y)
      std::copy(bits + y * stride, bits + y * stride + kMovieWidth, pixels.begin() + y * kMovieWidth);
    auto blue = [&](int x, int y) {
      const uint32_t p = pixels[size_t(y) * kMovieWidth + size_t(x)];  // 0xAARRGGBB
      return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60;
    };
    return blue(3, 3) + blue(156, 3) + blue(3, 116) + blue(156, 116) >= 3;
  }

 private:
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// From the command (milliseconds): until it returns, until the picture
// shows it, and for the resumed movie until the decoder handed the first
// frame after the paused one to the program's thread (the sink's signal on
// both sides; -1 when none was seen) and, on the program's side, until that
// frame was kept for drawing (converted; -1 on Qt's side).
struct Times {
  double call = 0, picture = 0, handover = -1, kept = -1;
};

double MsFromNs(Clock::time_point start, long long ns) {
  return std::chrono::duration<double, std::milli>(Clock::time_point(std::chrono::nanoseconds(ns)) - start).count();
}

// The platform: play from 0, pause 1.2 s in (green), then the command;
// until it returns, then until the picture shows it (moved on from the
// paused frame, or the blue second's).
Times PlatformRound(const std::string& file, HWND parent, bool partWay, int gapMs) {
  Times t;
  if (Send("open " + file + " alias m parent " + std::to_string(reinterpret_cast<uintptr_t>(parent)) +
           " style child type QTWVideo") != 0)
    return t;
  char handle[32] = "";
  mciSendStringA("status m window handle", handle, sizeof handle, nullptr);
  HWND movie = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::atoll(handle)));
  Send("window m state show");
  Send("play m from 0");
  Pump(1200);
  Send(partWay ? "stop m" : "pause m");
  Pump(gapMs);
  ScreenReader screen;
  std::vector<uint32_t> paused, now;
  if (g_colours) {
    UpdateWindow(movie);
    screen.Read(movie, paused);
  }
  // The paused frame: the last one handed over.
  const std::vector<MediaMovieFrameHandover> before = MediaTakeMovieFrameHandovers();
  const long long pausedUs = before.empty() ? -1 : before.back().startUs;
  const auto start = Clock::now();
  Send(partWay ? "play m from 2500" : "play m");
  t.call = MsSince(start);
  MSG m;
  for (; g_colours;) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    const bool blue = screen.Read(movie, now);
    if ((partWay ? blue : now != paused) || MsSince(start) > 5000) break;
    usleep(500);
  }
  t.picture = MsSince(start);
  if (!partWay)
    for (const MediaMovieFrameHandover& h : MediaTakeMovieFrameHandovers())
      if (h.startUs > pausedUs) {
        t.handover = MsFromNs(start, h.handedOverNs);
        t.kept = h.keptNs ? MsFromNs(start, h.keptNs) : -1;
        break;
      }
  Send("close m");
  Pump(100);
  return t;
}

// Qt's player: the same start and pause or stop, then the same command:
// play() on the paused player, until it returns and until a frame later
// than the paused one arrives (converted to an image, as one shown must
// be, as the program converts it); setPosition(2500) and play() on the
// stopped one, until they return and until the frame at 2.5 s (the blue
// second's) arrives.
Times QtRound(const std::string& file, bool partWay, int gapMs) {
  Times t;
  QMediaPlayer player;
  QVideoSink sink;
  player.setVideoSink(&sink);
  bool frame = false;
  qint64 after = -1;  // a frame starting later than this (microseconds) counts
  Clock::time_point start, handedOver;
  QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&](const QVideoFrame& f) {
    if (!f.isValid()) return;
    if (partWay && g_colours) {
      // As on the program's side: three of the four corners blue.
      const QImage im = f.toImage();
      int blue = 0;
      for (QPoint at : {QPoint(3, 3), QPoint(156, 3), QPoint(3, 116), QPoint(156, 116)}) {
        const QColor c = im.valid(at) ? im.pixelColor(at) : QColor();
        blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
      }
      frame = frame || blue >= 3;
    } else if (f.startTime() > after && !frame) {
      handedOver = Clock::now();
      frame = !f.toImage().isNull();
    }
  });
  player.setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
  auto spin = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  for (int i = 0; i < 500 && player.mediaStatus() != QMediaPlayer::LoadedMedia; ++i) spin(10);
  player.play();
  spin(1200);
  if (partWay) player.stop();
  else player.pause();
  if (gapMs > 1) spin(gapMs);
  else {
    // As Pump(1) on the program's side: one turn of the loop, then the
    // same 2 ms before the command is timed.
    QCoreApplication::processEvents();
    usleep(2000);
  }
  // The paused frame: the last one handed over.
  after = partWay ? -1 : sink.videoFrame().startTime();
  frame = false;
  start = Clock::now();
  if (partWay) player.setPosition(2500);
  player.play();
  t.call = MsSince(start);
  while (!frame && MsSince(start) < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    usleep(500);
  }
  t.picture = MsSince(start);
  if (!partWay && frame) t.handover = std::chrono::duration<double, std::milli>(handedOver - start).count();
  player.stop();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const bench::ScratchFolder scratch("bench-movie");
  if (!scratch.ok()) return 1;
  const std::filesystem::path dir = scratch.path();
  // "--profile CASE ROUNDS [peer]": one case alone, each round's figures.
  const bool profile = argc > 1 && std::string(argv[1]) == "--profile";
  const std::string host = argc > 1 && !profile ? std::string(argv[1]) : MakeMovie(dir);
  g_colours = argc <= 1 || profile;
  if (host.empty()) {
    std::fprintf(stderr, "gst-launch-1.0 (gstreamer1.0-tools) is needed to make the movie\n");
    return 1;
  }
  char windowsPath[MAX_PATH] = "";
  KernelHostPathToWindows(host.c_str(), windowsPath, sizeof windowsPath);
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BenchMovieView";
  RegisterClassA(&wc);
  HWND view = CreateWindowExA(0, "BenchMovieView", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
  if (profile && argc > 3) {
    const std::string which = argv[2];
    const bool partWay = which.rfind("stopped", 0) == 0;
    const int gapMs = which.find("later") != std::string::npos ? 400 : 1;
    const bool peer = argc > 4;
    for (int i = 0; i < std::atoi(argv[3]); ++i) {
      const Times t = peer ? QtRound(host, partWay, gapMs) : PlatformRound(windowsPath, view, partWay, gapMs);
      std::printf("%8.3f %8.3f %8.3f %8.3f\n", t.call, t.picture, t.handover, t.kept);
    }
    return 0;
  }
  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  bench::PrintPairedHeader("milliseconds", "Kestrane", "QMediaPlayer");
  // The command comes once the loop has run a moment after the pause or
  // stop (the pause is made, its frame not yet handed over: as when the
  // command was already waiting in the queue), or 0.4 s later.
  for (int gapMs : {1, 400}) {
    for (bool partWay : {false, true}) {
      bench::PairedTimes call, picture, handover, rest;
      std::vector<Times> a(kRounds), b(kRounds);
      bench::AlternatePaired(
          kRounds, [&](int i) { a[size_t(i)] = PlatformRound(windowsPath, view, partWay, gapMs); },
          [&](int i) { b[size_t(i)] = QtRound(host, partWay, gapMs); });
      for (int i = 0; i < kRounds; ++i) {
        call.Add(a[size_t(i)].call, b[size_t(i)].call);
        picture.Add(a[size_t(i)].picture, b[size_t(i)].picture);
        // A round where either side's frame went unseen gives no pair.
        if (a[size_t(i)].handover >= 0 && b[size_t(i)].handover >= 0) {
          handover.Add(a[size_t(i)].handover, b[size_t(i)].handover);
          rest.Add(a[size_t(i)].picture - a[size_t(i)].handover, b[size_t(i)].picture - b[size_t(i)].handover);
        }
      }
      const std::string when = gapMs > 1 ? ", 0.4 s later" : ", at once";
      bench::PrintPairedRow(((partWay ? "stopped, play from 2500" : "paused, play") + when).c_str(), call);
      if (g_colours)
        bench::PrintPairedRow(((partWay ? "  ... until the frame at 2.5 s" : "  ... until the picture moves") + when).c_str(),
                              picture);
      if (g_colours && !partWay && !handover.a.empty()) {
        bench::PrintPairedRow(("    (until handed over" + when + ")").c_str(), handover);
        bench::PrintPairedRow(("    (after the frame" + when + ")").c_str(), rest, 3);
      }
    }
  }
  return 0;
}
