// File Save of a word-processor document with each of its file calls
// failing in turn: the save is run once to count its calls, then once for
// every k with the k-th call failing. Each time the document's file is the
// old one or the new one, whole; no temporary file is left beside it; and a
// save that did not reach the disk is told to the user.
#include <cstdio>
#include <filesystem>

#include "platform/win32/kernel/faults.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

namespace fs = std::filesystem;

class SaveFaultWalkTest : public WordProcessorTest {
 protected:
  // What one save left behind.
  struct WpSaveOutcome {
    long calls = 0;
    bool oldFile = false;
    bool newFile = false;
    bool told = false;
    bool strays = false;
    std::string written;  // the file afterwards
    // With laterToo: File Save once more without a fault.
    bool nextTold = false;
    std::string nextWritten;
    bool nextStrays = false;
  };

  bool StraysBeside(const std::string& path, const std::string& name) {
    for (const auto& entry : fs::directory_iterator(fs::path(Host(path)).parent_path()))
      if (entry.path().filename().string().rfind(name + ".~", 0) == 0) return true;
    return false;
  }

  // Opens `name` holding the old words, types, and saves with the k-th
  // file call failing (0: none; laterToo: every call from the k-th on),
  // with laterToo saves again without a fault, and closes the window
  // without a further save.
  WpSaveOutcome SaveWithFault(const std::string& name, long k, BOOL laterToo = FALSE) {
    WpSaveOutcome out;
    const std::string path = UserFolder() + name;
    WriteHost(path, oldBytes_);
    CVskPgView* pView = OpenWith(app->m_pWordProcessorTemplate, path);
    EXPECT_NE(pView, nullptr);
    if (pView == nullptr) return out;
    Type(pView, "New ");
    const size_t before = fx.ShownBoxes().size();
    KernelFailFileCallForTests(k, 0, laterToo);
    Command(pView, ID_FILE_SAVE);
    out.calls = KernelFileCallsForTests();
    KernelFailFileCallForTests(0, 0);
    out.told = fx.ShownBoxes().size() > before;
    const std::string now = ReadHost(path);
    out.oldFile = now == oldBytes_;
    out.newFile = now == newBytes_;
    out.written = now;
    out.strays = StraysBeside(path, name);
    if (laterToo) {
      const size_t beforeNext = fx.ShownBoxes().size();
      Command(pView, ID_FILE_SAVE);
      out.nextTold = fx.ShownBoxes().size() > beforeNext;
      out.nextWritten = ReadHost(path);
      out.nextStrays = StraysBeside(path, name);
    }
    // The window goes without saving again: the question, if any, answered No.
    fx.AnswerMessageBoxes({IDNO});
    EXPECT_TRUE(CloseFrame(pView->GetParentFrame()));
    return out;
  }

  std::string oldBytes_;
  std::string newBytes_;
};

TEST_F(SaveFaultWalkTest, EveryFailingFileCallLeavesTheOldOrTheNewFileAndTellsTheUser) {
  oldBytes_ = NativeDocumentBytes("Old words.");
  // The new document is what the save without a fault writes.
  const WpSaveOutcome clean = SaveWithFault("CLEAN.PGF", 0);
  newBytes_ = clean.written;
  ASSERT_NE(newBytes_, oldBytes_) << "the save without a fault must write the new document";
  ASSERT_NE(newBytes_.find("New "), std::string::npos) << newBytes_;
  EXPECT_FALSE(clean.told);
  EXPECT_FALSE(clean.strays);
  const long n = clean.calls;
  ASSERT_GT(n, 3);
  int keptOld = 0, wroteNew = 0;
  for (long k = 1; k <= n; ++k) {
    SCOPED_TRACE(testing::Message() << "file call " << k << " of " << n);
    const WpSaveOutcome o = SaveWithFault("FAULT" + std::to_string(k) + ".PGF", k);
    EXPECT_TRUE(o.oldFile || o.newFile) << "the file is neither the old nor the new document";
    EXPECT_FALSE(o.strays) << "a temporary file was left beside the document";
    // Not told only when the new file is there: a failure the save got over
    // (a busy file tried again, the folder's flush) loses nothing.
    if (o.oldFile) EXPECT_TRUE(o.told) << "the save failed and the user was not told";
    keptOld += o.oldFile;
    wroteNew += o.newFile;
    std::printf("word processor save: call %ld/%ld: %s, %s\n", k, n, o.oldFile ? "old" : o.newFile ? "new" : "MIXED",
                o.told ? "told" : "not told");
  }
  std::printf("word processor save: %ld calls, %d kept the old file, %d wrote the new\n", n, keptOld, wroteNew);

  // The disk gone from the k-th call on, so the clean-up fails too: the
  // file is still old or new and a failure is told; what the failure left
  // does not stop the next save, which writes the new file and leaves
  // nothing beside it.
  int left = 0;
  for (long k = 1; k <= n; ++k) {
    SCOPED_TRACE(testing::Message() << "file call " << k << " of " << n << " and every later one");
    const WpSaveOutcome o = SaveWithFault("GONE" + std::to_string(k) + ".PGF", k, TRUE);
    EXPECT_TRUE(o.oldFile || o.newFile) << "the file is neither the old nor the new document";
    if (o.oldFile) EXPECT_TRUE(o.told) << "the save failed and the user was not told";
    EXPECT_EQ(o.nextWritten, newBytes_) << "the next save did not write the document";
    EXPECT_FALSE(o.nextTold);
    EXPECT_FALSE(o.nextStrays) << "the next save left a temporary file";
    left += o.strays;
    std::printf("word processor save: calls %d.. failing: %s, %s%s\n", static_cast<int>(k),
                o.oldFile ? "old" : o.newFile ? "new" : "MIXED", o.told ? "told" : "not told",
                o.strays ? ", temporary file left" : "");
  }
  std::printf("word processor save: a disk gone part-way left a temporary file %d times of %ld\n", left, n);
}

}  // namespace
