// File Save of a word-processor document with each of its file calls
// failing in turn: the save is run once to count its calls, then once for
// every k with the k-th call failing. Each time the document's file is the
// old one or the new one, whole; no temporary file is left beside it; and a
// save that did not reach the disk is told to the user.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/SaveFaultWalk.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

namespace fs = std::filesystem;

using kestrane_testing::SaveFaultOutcome;

class SaveFaultWalkTest : public WordProcessorTest {
 protected:
  bool StraysBeside(const std::string& path, const std::string& name) {
    for (const auto& entry : fs::directory_iterator(fs::path(Host(path)).parent_path()))
      if (entry.path().filename().string().rfind(name + ".~", 0) == 0) return true;
    return false;
  }

  // Opens `name` holding the old words, types, and saves with the k-th
  // file call failing (0: none; laterToo: every call from the k-th on),
  // with laterToo saves again without a fault, and closes the window
  // without a further save.
  SaveFaultOutcome SaveDocumentWithFault(const std::string& name, long k, bool laterToo) {
    const std::string path = UserFolder() + name;
    WriteHost(path, oldBytes_);
    CVskPgView* pView = OpenWith(app->m_pWordProcessorTemplate, path);
    EXPECT_NE(pView, nullptr);
    if (pView == nullptr) return {};
    Type(pView, "New ");
    const kestrane_testing::SaveFaultProbe probe{[&] { return std::vector<std::string>{ReadHost(path)}; },
                                                 [&] { return StraysBeside(path, name); },
                                                 [this] { return fx.ShownBoxes().size(); }};
    const auto fileSave = [&] { Command(pView, ID_FILE_SAVE); };
    SaveFaultOutcome out = kestrane_testing::RunSaveWithFileFault(k, laterToo, probe, fileSave);
    if (laterToo) kestrane_testing::RunNextSaveAfterFault(out, probe, fileSave);
    // The window goes without saving again: the question, if any, answered No.
    fx.AnswerMessageBoxes({IDNO});
    EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
    return out;
  }

  std::string oldBytes_;
};

TEST_F(SaveFaultWalkTest, EveryFailingFileCallLeavesTheOldOrTheNewFileAndTellsTheUser) {
  oldBytes_ = NativeDocumentBytes("Old words.");
  kestrane_testing::SaveFaultWalk walk;
  walk.name = "word processor save";
  walk.labels = {"document"};
  walk.oldFiles = {oldBytes_};
  // Each run on a file of its own: the clean one, one with a single call
  // failing, one with the disk gone part-way.
  walk.run = [this](long k, bool laterToo) {
    const std::string name = k == 0 ? std::string("CLEAN") : (laterToo ? "GONE" : "FAULT") + std::to_string(k);
    return SaveDocumentWithFault(name + ".PGF", k, laterToo);
  };
  walk.checkClean = [](const SaveFaultOutcome& clean) { ASSERT_NE(clean.files[0].find("New "), std::string::npos); };
  // A run may go untold only where the new file is there: a failure the
  // save got over (a busy file tried again, the folder's flush) loses nothing.
  kestrane_testing::WalkSaveFaults(walk);
}

}  // namespace
