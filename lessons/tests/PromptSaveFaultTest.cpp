// The reply document of Developing a Topic saved by the framework's own
// document save at its close (a temporary file renamed over the old one),
// with its text export after it, while each of their file calls fails in
// turn: run once to count the calls, then once for every k. Each time both
// files are their old or their new selves, whole; no temporary file is
// left; and a save that kept an old file is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/windows/AssignmentContext.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/SaveFaultWalk.h"
#include "platform/win32/kernel/drives.h"
#include "resources/resource.h"

namespace {

namespace fs = std::filesystem;

const char kFaultQuestions[] =
    "Developing\r\ntopicson\r\nWho is *?  Tell about\r\nthe person.\r\n\r\nThink of someone you know well.\r\n"
    "Name them.";
const char kOldReplyDocument[] = "old reply document";
const char kOldReplyExport[] = "old export";

using kestrane_testing::SaveFaultOutcome;

class PromptSaveFaultTest : public LessonTest {
 protected:
  bool ReplyStrays() const {
    char host[1024] = "";
    ::KernelWindowsPathToHost(g_strStudentAssignmentDir, host, sizeof host);
    for (const auto& entry : fs::directory_iterator(host))
      if (entry.path().filename().string().find(".~") != std::string::npos) return true;
    return false;
  }

  CString ReplyFaultPath() const { return g_strStudentAssignmentDir + g_strDevelopFile; }
  CString ExportFaultPath() const { return g_strStudentAssignmentDir + "1DEVELOP.TXT"; }

  // Opens the stage as the navigator does the first time, over the old
  // files, types a reply and closes with the k-th file call failing (0:
  // none); a failed save is answered "close without saving". With
  // laterToo every call from the k-th on fails, a failed save is answered
  // "keep the window", and the window closed again without a fault. The
  // files: the reply document, then its text export.
  SaveFaultOutcome CloseReplyWithFault(long k, bool laterToo) {
    WriteFile(ReplyFaultPath(), kOldReplyDocument);
    WriteFile(ExportFaultPath(), kOldReplyExport);
    g_nStageGroup = 2;
    g_nStage = 7;
    auto* pDoc = static_cast<CPromptfvDoc*>(app->m_pPromptTemplate->OpenDocumentFile(nullptr));
    EXPECT_NE(pDoc, nullptr);
    if (pDoc == nullptr) return {};
    pDoc->SetPromptFile(g_strDevelopPromptFile);
    pDoc->ActivatePromptView();
    pDoc->UpdateAllViews(nullptr);
    pDoc->PositionViewFrames();
    pDoc->SetPathName(ReplyFaultPath(), FALSE);
    pDoc->SetModifiedFlag(TRUE);
    fx.RunApp();
    auto* pView = static_cast<CPromptView*>(ActiveView());
    pView->m_editReply.SetFocus();
    fx.TypeText("a new reply");
    return CloseLessonWithFileFault(
        k, laterToo, app->m_pPromptTemplate, WM_SYSCOMMAND, SC_CLOSE,
        [this] { return std::vector<std::string>{ReadFile(ReplyFaultPath()), ReadFile(ExportFaultPath())}; },
        [this] { return ReplyStrays(); });
  }
};

TEST_F(PromptSaveFaultTest, EveryFailingFileCallLeavesOldOrNewFilesAndTellsTheUser) {
  OpenAssignment(1);
  WriteFile(g_strLessonPromptDir + g_strDevelopPromptFile, kFaultQuestions);
  WriteFile(g_strStudentAssignmentDir + "KEEP", "");
  kestrane_testing::SaveFaultWalk walk;
  walk.name = "reply save";
  walk.labels = {"reply", "export"};
  walk.oldFiles = {kOldReplyDocument, kOldReplyExport};
  walk.run = [this](long k, bool laterToo) { return CloseReplyWithFault(k, laterToo); };
  walk.moreCallsThan = 6;
  walk.checkClean = [](const SaveFaultOutcome& clean) {
    ASSERT_NE(clean.files[0].find("a new reply"), std::string::npos) << "the close without a fault must save the reply";
    ASSERT_NE(clean.files[1].find("a new reply"), std::string::npos);
  };
  // The reply's own rule: only where the reply document was kept old is
  // the next close bound to write both files anew, untold.
  walk.nextMustWriteNew = [](const std::vector<kestrane_testing::SaveFaultFile>& files) {
    return files[0] == kestrane_testing::SaveFaultFile::Old;
  };
  kestrane_testing::WalkSaveFaults(walk);
}

}  // namespace
