// kestrane_bibprobe: another station's program working on a bibliography
// file, for the multi-process tests. It runs the bibliography document on
// the framework fixture (message boxes answered OK and printed).
//   open PATH        open the file; prints "opened N" or "refused", then
//                    every message shown as "box: TEXT"
//   save-loop PATH   open the file, then add a book and save, again and
//                    again, printing "saved N" after each save (until killed)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bibliography/records/SortIndex.h"
#include "bibliography/windows/BibDoc.h"
#include "objectstore/DbKit.h"
#include "platform/afx/testing/AfxFixture.h"
#include "platform/testing/Scripting.h"

namespace {
class CProbeApp : public CWinApp {
 public:
  CProbeApp() : CWinApp("BibProbe") {}
  BOOL InitInstance() override { return TRUE; }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string command = argv[1];
  const std::string path = argv[2];
  DbKitStartup(0);
  RegisterBibliographyClasses();
  static CProbeApp app;  // outlives the fixture
  kestrane_testing::AfxFixture fx;
  kestrane_testing::Scripting scripting(fx);  // cancels any dialog nobody answers
  fx.Start(&app);
  auto doc = std::make_unique<CBibDoc>();
  doc->m_bAutoDelete = FALSE;
  const BOOL opened = doc->OnOpenDocument(path.c_str());
  if (command == "open") {
    if (opened) {
      std::printf("opened %d\n", doc->m_nSourceCount);
    } else {
      std::printf("refused\n");
    }
    for (const auto& box : fx.ShownBoxes()) std::printf("box: %s\n", box.text.c_str());
    std::fflush(stdout);
    doc->OnCloseDocument();
    fx.CloseAll();
    return opened ? 0 : 1;
  }
  if (command == "save-loop" && opened) {
    for (int n = 1;; ++n) {
      doc->AddNewSource(BIB_CLASS_BOOK);
      doc->LoadRecordIntoForm();  // as the window does
      doc->m_book.m_strTitle = ("Saved book " + std::to_string(n)).c_str();
      doc->CommitCurrentSource();
      if (!doc->OnSaveDocument(path.c_str())) return 3;
      std::printf("saved %d\n", doc->m_nSourceCount);
      std::fflush(stdout);
    }
  }
  return 4;
}
