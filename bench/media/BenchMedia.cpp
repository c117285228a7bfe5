// Times the pictures pane's build (WM_BUILD_MEDIA_PANE: 104 thumbnails read
// from the CD, their buttons made, captioned and placed) until the pane is
// painted and put on the (offscreen) screen, next to Qt reading the same
// 104 thumbnail files with QImage and painting them at the same places in a
// window of the pane's size, put on the screen alike. Two rows:
// - the first build of a session: each round a fresh process on each side
//   (the program started on a demo installation, the media center opened
//   with its pane's build request held back, the frame painted; Qt's
//   window made and shown), timed from the build to the picture on the
//   screen. Nothing of the media center is warm but what a student's
//   earlier visit leaves behind it: the thumbnail files in the system's
//   file cache (every round's installation copies them afresh); no code of
//   the pane has run in the process, no thumbnail has been read by it.
// - the rebuild: in one process, the same pane built again, its faces
//   unchanged on disk since its last build and so copied from memory.
// The two sides alternate round by round (A B, B A, ...); each row gives
// the median milliseconds of each and the median of the per-pair ratios
// with their spread; every time leaves out what the thread waited for a
// processor (WorkClock.h). Goal: the first build at most 0.7 of Qt's.
// `bench_media parts` prints where a first build's processor time goes;
// `bench_media cold N` makes N first builds alone, for profiling.
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRasterWindow>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/Paired.h"
#include "bench/common/WorkClock.h"
#include "classnet/windows/LoginView.h"
#include "media/MedRPict.h"
#include "media/MedSplit.h"
#include "media/MediaCommon.h"
#include "platform/host/HostApp.h"
#include "platform/host/windowing/HostWindowing.h"
#include "platform/afx/testing/AfxFixture.h"
#include "resources/ProgramResources.h"
#include "app/ClassroomApp.h"
#include "app/MainFrame.h"
#include "base/PackedDib.h"
#include "base/tests/DemoInstall.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRounds = 20;
constexpr int kFirstRounds = 12;  // fresh processes on each side
constexpr double kColdGoal = 0.7;
constexpr int kPartsRounds = 5;
constexpr int kPartsFirstStamp = 1000;

// The processor time this thread takes for `work`, in milliseconds.
double ThreadMs(const std::function<void()>& work) {
  timespec a{}, b{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  work();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
}

// The course's media folder in the installation: every entry a link to the
// built content, but the thumbnails of GRAPHICS\WIN copies of their own.
void InstallMedia(const fs::path& content, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(content)) {
    if (entry.path().filename() != "GRAPHICS") {
      fs::create_directory_symlink(entry.path(), to / entry.path().filename());
      continue;
    }
    for (const auto& sub : fs::directory_iterator(entry.path())) {
      const fs::path here = to / "GRAPHICS" / sub.path().filename();
      if (sub.path().filename() != "WIN") {
        fs::create_directories(here.parent_path());
        fs::create_directory_symlink(sub.path(), here);
        continue;
      }
      fs::create_directories(here);
      for (const auto& file : fs::directory_iterator(sub.path())) {
        if (file.path().extension() == ".THP") fs::copy_file(file.path(), here / file.path().filename());
        else fs::create_symlink(file.path(), here / file.path().filename());
      }
    }
  }
}

// Gives every thumbnail a last-write time of its own for this round.
void TouchThumbnails(const std::string& folder, int round) {
  const timespec times[2] = {{0, UTIME_OMIT}, {1600000000 + round, 0}};
  for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE)
    utimensat(AT_FDCWD, (folder + row.pszStem + ".THP").c_str(), times, 0);
}

// Qt's side: the thumbnails drawn at the pane's places (scroll position 0)
// in a window of the pane's size, each the size it is.
class PeerPane : public QRasterWindow {
 public:
  std::vector<QImage> images;
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    for (size_t i = 0; i < images.size(); ++i) {
      const POINT& at = MEDIA_PICTURE_TABLE[i].pt;
      p.drawImage(QPoint(at.x, at.y), images[i]);
    }
  }
};

// What the program's windows (and the peer's) were told changed, painted
// and put on the offscreen screen at once: the paints the loop makes when
// it is idle, and the repaint the desktop would ask for at its next frame.
void PaintAndPutOnScreen() {
  MSG m;
  while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&m);
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible()) {
      QEvent owed(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(w, &owed);
    }
}

// The peer's round: the 104 files read, drawn and put on the screen.
double PeerRound(PeerPane& pane, const std::string& folder, long long* pixels) {
  return bench::WorkMillisecondsOf([&] {
    pane.images.clear();
    for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) {
      pane.images.emplace_back(QString::fromStdString(folder + row.pszStem + ".THP"), "BMP");
      *pixels += pane.images.back().width();
    }
    pane.update();
    PaintAndPutOnScreen();
  });
}

// A shown peer window of the pane's size, on the screen before the timing.
void ShowPeer(PeerPane& pane, int width, int height) {
  pane.resize(width, height);
  pane.show();
  for (int i = 0; i < 100 && !pane.isExposed(); ++i) QCoreApplication::processEvents();
  PaintAndPutOnScreen();
}

// Runs this program again as `mode` and answers the milliseconds it prints
// ("RESULT <ms>"), or -1.
double RunChild(const char* mode) {
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe " + mode + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  double ms = -1;
  char line[256];
  while (std::fgets(line, sizeof line, p) != nullptr) std::sscanf(line, "RESULT %lf", &ms);
  pclose(p);
  return ms;
}

// Replaces the pictures pane by a fresh one and takes its build request
// from the queue, so the caller can time the build alone.
CMedRPict* FreshPane(CMedSplit* pFrame, kestrane_testing::AfxFixture& fx) {
  pFrame->ShowMediaKind(MEDIA_INTERVIEWS, nullptr);
  fx.RunApp();
  pFrame->ShowMediaKind(MEDIA_PICTURES, nullptr);
  auto* pPane = dynamic_cast<CMedRPict*>(pFrame->GetContentPane());
  if (pPane == nullptr) return nullptr;
  MSG msg;
  while (::PeekMessageA(&msg, pPane->m_hWnd, WM_BUILD_MEDIA_PANE, WM_BUILD_MEDIA_PANE, PM_REMOVE)) {
  }
  return pPane;
}

}  // namespace

constexpr int kPeerWidth = 640, kPeerHeight = 420;  // about the pane's size in the main window

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Desktop windows for the program's windows on the offscreen screen.
  HostWindowingSetTestMode(-1, true);
  InitProgramResources();
  const bool firstPeer = argc > 1 && std::strcmp(argv[1], "first-peer") == 0;
  const bool firstProgram = argc > 1 && std::strcmp(argv[1], "first-program") == 0;
  // No one logs in: the media center is opened straight away.
  CLoginView::EnableLoginDialogs(FALSE);
  DemoInstall demo;
  demo.MakeHostFolder("cd/KESTRANE/RESOURCE");
  demo.MakeHostFolder("net/RECORDS");
  InstallMedia(KESTRANE_MEDIA_CONTENT, demo.top() + "/cd/KESTRANE/RESOURCE/MEDIAC");
  const std::string folder = demo.top() + "/cd/KESTRANE/RESOURCE/MEDIAC/GRAPHICS/WIN/";
  long long pixels = 0;
  if (firstPeer) {
    // A fresh process: Qt started and its window shown, then the round.
    HostEnsureApplication();
    PeerPane pane;
    ShowPeer(pane, kPeerWidth, kPeerHeight);
    std::printf("RESULT %.4f\n", PeerRound(pane, folder, &pixels));
    return 0;
  }
  kestrane_testing::AfxFixture fx;
  CClassroomApp app;
  if (!fx.Start(&app)) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  app.m_bOpeningTool = TRUE;
  app.m_pMediaTemplate->OpenDocumentFile(nullptr);
  app.m_bOpeningTool = FALSE;
  auto* pFrame = dynamic_cast<CMedSplit*>(GetMainFrame()->MDIGetActive());
  auto* pFirst = pFrame != nullptr ? dynamic_cast<CMedRPict*>(pFrame->GetContentPane()) : nullptr;
  if (pFirst == nullptr) {
    std::fprintf(stderr, "the media center did not open\n");
    return 1;
  }
  if (firstProgram) {
    // The pane's build request held back; everything else the opening
    // asked for done and painted; then the build until it is on the screen.
    MSG msg;
    while (::PeekMessageA(&msg, pFirst->m_hWnd, WM_BUILD_MEDIA_PANE, WM_BUILD_MEDIA_PANE, PM_REMOVE)) {
    }
    fx.RunApp();
    PaintAndPutOnScreen();
    double built = 0;
    const double ms = bench::WorkMillisecondsOf([&] {
      built = bench::WorkMillisecondsOf([&] { pFirst->SendMessage(WM_BUILD_MEDIA_PANE, 0, 0); });
      PaintAndPutOnScreen();
    });
    std::printf("RESULT %.4f\nPARTS build %.3f, painted and on the screen %.3f\n", ms, built, ms - built);
    std::fflush(stdout);
    std::_Exit(0);  // the process's end is not part of the round
  }
  fx.RunApp();
  auto peer = [&] {
    return bench::WorkMillisecondsOf([&] {
      for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) {
        QImage image(QString::fromStdString(folder + row.pszStem + ".THP"), "BMP");
        pixels += image.width();
      }
    });
  };
  if (argc > 1 && std::strcmp(argv[1], "parts") == 0) {
    // Where a first build's time goes, in processor time of this thread
    // (the machine's other work left out): the whole build, and of it the
    // thumbnails' file opens alone (path, open, close), their reads as the
    // button reads them (size, one read), the same with their faces made,
    // and QImage's reading of the same files.
    const CString winFolder = MediaFolder() + "GRAPHICS\\WIN\\";
    for (int r = 0; r < kPartsRounds; ++r) {
      TouchThumbnails(folder, kPartsFirstStamp + r);
      CMedRPict* pFresh = FreshPane(pFrame, fx);
      if (pFresh == nullptr) return 1;
      const double build = ThreadMs([&] { pFresh->SendMessage(WM_BUILD_MEDIA_PANE, 0, 0); });
      const double opens = ThreadMs([&] {
        for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) {
          HANDLE h = CreateFileA(winFolder + row.pszStem + ".THP", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
          if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
      });
      // As the thumbnail button reads a file: its size, then all of it in
      // one read; then the same made into a face.
      auto readOne = [](const CString& path, bool makeFace) {
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h == INVALID_HANDLE_VALUE) return;
        std::vector<unsigned char> bytes(GetFileSize(h, nullptr));
        DWORD got = 0;
        ReadFile(h, bytes.data(), DWORD(bytes.size()), &got, nullptr);
        CloseHandle(h);
        if (!makeFace) return;
        if (HGLOBAL hDib = LoadDibFromMemory(bytes.data(), got)) GlobalFree(hDib);
      };
      const double reads = ThreadMs([&] {
        for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) readOne(winFolder + row.pszStem + ".THP", false);
      });
      const double faces = ThreadMs([&] {
        for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) readOne(winFolder + row.pszStem + ".THP", true);
      });
      const double qimage = ThreadMs([&] { peer(); });
      std::printf("processor ms: first build %.2f; of it, opening the 104 files %.2f, opening and reading them %.2f, "
                  "and making their faces %.2f; QImage %.2f\n", build, opens, reads, faces, qimage);
    }
    fx.CloseAll();
    return 0;
  }
  if (argc > 2 && std::strcmp(argv[1], "cold") == 0) {
    // First builds alone, for profiling (`bench_media cold 500`): the
    // lowest and the median processor time of a build, and QImage's.
    const int n = std::max(1, std::atoi(argv[2]));
    std::vector<double> builds, peers, ratios;
    for (int r = 0; r < n; ++r) {
      CMedRPict* pFresh = FreshPane(pFrame, fx);
      if (pFresh == nullptr) return 1;
      TouchThumbnails(folder, kPartsFirstStamp + r);
      builds.push_back(ThreadMs([&] { pFresh->SendMessage(WM_BUILD_MEDIA_PANE, 0, 0); }));
      peers.push_back(ThreadMs([&] { peer(); }));
      ratios.push_back(builds.back() / peers.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(builds.begin(), builds.end());
    std::sort(peers.begin(), peers.end());
    std::printf("processor ms over %d first builds: lowest %.3f, median %.3f; QImage lowest %.3f, median %.3f; "
                "median ratio %.3f\n",
                n, builds.front(), builds[builds.size() / 2], peers.front(), peers[peers.size() / 2],
                ratios[ratios.size() / 2]);
    fx.CloseAll();
    return 0;
  }
  bool built = true;
  bench::PairedTimes first = bench::RunPaired(
      kFirstRounds,
      [&] {
        const double ms = RunChild("first-program");
        built = built && ms >= 0;
        return ms;
      },
      [&] {
        const double ms = RunChild("first-peer");
        built = built && ms >= 0;
        return ms;
      });
  // The rebuild: the same pane again, its faces unchanged since the build
  // before (the first build reads them), painted and put on the screen;
  // Qt's window the same.
  auto* pPane = dynamic_cast<CMedRPict*>(pFrame->GetContentPane());
  if (pPane == nullptr || !built) {
    std::fprintf(stderr, "the pictures pane was not made, or a first build's process failed\n");
    return 1;
  }
  pPane->SendMessage(WM_BUILD_MEDIA_PANE, 0, 0);
  PaintAndPutOnScreen();
  PeerPane peerPane;
  ShowPeer(peerPane, kPeerWidth, kPeerHeight);
  bench::PairedTimes again = bench::RunPaired(
      kRounds,
      [&] {
        return bench::WorkMillisecondsOf([&] {
          pPane->SendMessage(WM_BUILD_MEDIA_PANE, 0, 0);
          PaintAndPutOnScreen();
        });
      },
      [&] { return PeerRound(peerPane, folder, &pixels); });
  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  bench::PrintPairedHeader("work (ms per round)", "Kestrane", "QImage+paint");
  bench::PrintPairedRow("pictures pane, first build (fresh process)", first);
  bench::PrintPairedRow("pictures pane, rebuild (faces kept)", again);
  std::printf("(%d pairs of fresh processes, %d pairs of rebuilds; %lld pixels across per round)\n", kFirstRounds,
              kRounds, pixels / kRounds);
  const bool met = first.MedianRatio() <= kColdGoal;
  std::printf("first build: %s (goal <= %.1f of QImage)\n", met ? "within its goal" : "over its goal", kColdGoal);
  fx.CloseAll();
  return met ? 0 : 1;
}
