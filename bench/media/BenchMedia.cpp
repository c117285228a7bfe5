// Times the pictures pane's build (WM_BUILD_MEDIA_PANE: 104 thumbnails read
// from the CD, their buttons made, captioned and placed) in a headless
// program, next to Qt's QImage reading the same 104 thumbnail files. The two
// sides alternate round by round (A B, B A, ...); prints the median
// milliseconds of each and the median of the per-pair ratios with their
// spread.
#include <QtGui/QImage>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/common/Paired.h"
#include "classnet/windows/LoginView.h"
#include "media/MedRPict.h"
#include "media/MedSplit.h"
#include "platform/afx/testing/AfxFixture.h"
#include "resources/ProgramResources.h"
#include "app/ClassroomApp.h"
#include "app/MainFrame.h"
#include "base/tests/DemoInstall.h"

namespace {

constexpr int kRounds = 20;

}  // namespace

int main() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  InitProgramResources();
  // No one logs in: the media center is opened straight away.
  CLoginView::EnableLoginDialogs(FALSE);
  DemoInstall demo;
  demo.MakeHostFolder("cd/KESTRANE/RESOURCE");
  demo.MakeHostFolder("net/RECORDS");
  std::filesystem::create_directory_symlink(KESTRANE_MEDIA_CONTENT, demo.top() + "/cd/KESTRANE/RESOURCE/MEDIAC");
  kestrane_testing::AfxFixture fx;
  CClassroomApp app;
  if (!fx.Start(&app)) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  app.m_bOpeningTool = TRUE;
  app.m_pMediaTemplate->OpenDocumentFile(nullptr);
  app.m_bOpeningTool = FALSE;
  fx.RunApp();
  auto* pFrame = dynamic_cast<CMedSplit*>(GetMainFrame()->MDIGetActive());
  auto* pPane = pFrame != nullptr ? dynamic_cast<CMedRPict*>(pFrame->GetContentPane()) : nullptr;
  if (pPane == nullptr) {
    std::fprintf(stderr, "the media center did not open\n");
    return 1;
  }
  // The pane builds again each round: the folder is read once and every
  // face unchanged on disk since the first build is copied from memory.
  const std::string folder = std::string(KESTRANE_MEDIA_CONTENT) + "/GRAPHICS/WIN/";
  long long pixels = 0;
  bench::PairedTimes times = bench::RunPaired(
      kRounds, [&] { return bench::MillisecondsOf([&] { pPane->SendMessage(WM_BUILD_MEDIA_PANE, 0, 0); }); },
      [&] {
        return bench::MillisecondsOf([&] {
          for (const MediaPictureRow& row : MEDIA_PICTURE_TABLE) {
            QImage image(QString::fromStdString(folder + row.pszStem + ".THP"), "BMP");
            pixels += image.width();
          }
        });
      });
  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  bench::PrintPairedHeader("work (ms per round)", "Kestrane", "QImage");
  bench::PrintPairedRow("pictures pane build, 104 thumbnails", times);
  std::printf("(%d pairs; %lld pixels across per round)\n", kRounds, pixels / kRounds);
  fx.CloseAll();
  return 0;
}
