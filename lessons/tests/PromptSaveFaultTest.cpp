// The reply document of Developing a Topic saved by the framework's own
// document save at its close (a temporary file renamed over the old one),
// with its text export after it, while each of their file calls fails in
// turn: run once to count the calls, then once for every k. Each time both
// files are their old or their new selves, whole; no temporary file is
// left; and a save that kept an old file is told.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/windows/AssignmentContext.h"
#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/faults.h"
#include "resources/resource.h"

namespace {

namespace fs = std::filesystem;

const char kFaultQuestions[] =
    "Developing\r\ntopicson\r\nWho is *?  Tell about\r\nthe person.\r\n\r\nThink of someone you know well.\r\n"
    "Name them.";

class PromptSaveFaultTest : public LessonTest {
 protected:
  struct ReplySaveOutcome {
    long calls = 0;
    std::string reply;    // the reply document afterwards
    std::string exported; // its text export afterwards
    bool told = false;
    bool strays = false;
    // With laterToo: the close made again without a fault.
    std::string nextReply, nextExported;
    bool nextTold = false;
    bool nextStrays = false;
  };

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
  // "keep the window", and the window closed again without a fault.
  ReplySaveOutcome CloseWithFault(long k, BOOL laterToo = FALSE) {
    ReplySaveOutcome out;
    WriteFile(ReplyFaultPath(), "old reply document");
    WriteFile(ExportFaultPath(), "old export");
    g_nStageGroup = 2;
    g_nStage = 7;
    auto* pDoc = static_cast<CPromptfvDoc*>(app->m_pPromptTemplate->OpenDocumentFile(nullptr));
    EXPECT_NE(pDoc, nullptr);
    if (pDoc == nullptr) return out;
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
    fx.AnswerMessageBoxes({IDOK, laterToo ? IDNO : IDYES});
    const size_t before = fx.ShownBoxes().size();
    KernelFailFileCallForTests(k, 0, laterToo);
    ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
    out.calls = KernelFileCallsForTests();
    KernelFailFileCallForTests(0, 0);
    out.told = fx.ShownBoxes().size() > before;
    out.reply = ReadFile(ReplyFaultPath());
    out.exported = ReadFile(ExportFaultPath());
    out.strays = ReplyStrays();
    out.nextReply = out.reply;
    out.nextExported = out.exported;
    if (laterToo && !Documents(app->m_pPromptTemplate).empty()) {
      fx.AnswerMessageBoxes({});
      const size_t beforeNext = fx.ShownBoxes().size();
      ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      fx.RunApp();
      out.nextTold = fx.ShownBoxes().size() > beforeNext;
      out.nextReply = ReadFile(ReplyFaultPath());
      out.nextExported = ReadFile(ExportFaultPath());
      out.nextStrays = ReplyStrays();
    }
    EXPECT_TRUE(Documents(app->m_pPromptTemplate).empty()) << "the reply window stayed open";
    return out;
  }
};

TEST_F(PromptSaveFaultTest, EveryFailingFileCallLeavesOldOrNewFilesAndTellsTheUser) {
  OpenAssignment(1);
  WriteFile(g_strLessonPromptDir + g_strDevelopPromptFile, kFaultQuestions);
  WriteFile(g_strStudentAssignmentDir + "KEEP", "");
  const ReplySaveOutcome clean = CloseWithFault(0);
  ASSERT_NE(clean.reply.find("a new reply"), std::string::npos) << "the close without a fault must save the reply";
  ASSERT_NE(clean.exported.find("a new reply"), std::string::npos);
  EXPECT_FALSE(clean.told);
  EXPECT_FALSE(clean.strays);
  const long n = clean.calls;
  ASSERT_GT(n, 6);
  int replyOld = 0, exportOld = 0;
  for (long k = 1; k <= n; ++k) {
    SCOPED_TRACE(testing::Message() << "file call " << k << " of " << n);
    const ReplySaveOutcome o = CloseWithFault(k);
    const bool replyIsOld = o.reply == "old reply document", replyIsNew = o.reply == clean.reply;
    const bool exportIsOld = o.exported == "old export", exportIsNew = o.exported == clean.exported;
    EXPECT_TRUE(replyIsOld || replyIsNew) << "the reply document is neither the old nor the new one";
    EXPECT_TRUE(exportIsOld || exportIsNew) << "the text export is neither the old nor the new one";
    EXPECT_FALSE(o.strays) << "a temporary file was left beside the reply document";
    if (replyIsOld || exportIsOld) EXPECT_TRUE(o.told) << "a save failed and the user was not told";
    replyOld += replyIsOld;
    exportOld += exportIsOld;
    std::printf("reply save: call %ld/%ld: reply %s, export %s, %s\n", k, n,
                replyIsOld ? "old" : replyIsNew ? "new" : "MIXED", exportIsOld ? "old" : exportIsNew ? "new" : "MIXED",
                o.told ? "told" : "not told");
  }
  std::printf("reply save: %ld calls, reply kept old %d times, export kept old %d times\n", n, replyOld, exportOld);

  // The disk gone from the k-th call on: both files are still old or new,
  // a failure is told, and the next close saves the reply over whatever
  // the failure left, leaving nothing beside it.
  int left = 0;
  for (long k = 1; k <= n; ++k) {
    SCOPED_TRACE(testing::Message() << "file call " << k << " of " << n << " and every later one");
    const ReplySaveOutcome o = CloseWithFault(k, TRUE);
    const bool replyIsOld = o.reply == "old reply document", replyIsNew = o.reply == clean.reply;
    const bool exportIsOld = o.exported == "old export", exportIsNew = o.exported == clean.exported;
    EXPECT_TRUE(replyIsOld || replyIsNew) << "the reply document is neither the old nor the new one";
    EXPECT_TRUE(exportIsOld || exportIsNew) << "the text export is neither the old nor the new one";
    if (replyIsOld || exportIsOld) EXPECT_TRUE(o.told) << "a save failed and the user was not told";
    if (replyIsOld) {
      EXPECT_EQ(o.nextReply, clean.reply) << "the next close did not save the reply";
      EXPECT_EQ(o.nextExported, clean.exported);
      EXPECT_FALSE(o.nextTold);
    }
    EXPECT_FALSE(o.nextStrays) << "a temporary file was still left after the next save";
    left += o.strays;
    std::printf("reply save: calls %ld.. failing: reply %s, export %s, %s%s\n", k,
                replyIsOld ? "old" : replyIsNew ? "new" : "MIXED", exportIsOld ? "old" : exportIsNew ? "new" : "MIXED",
                o.told ? "told" : "not told", o.strays ? ", temporary file left" : "");
  }
  std::printf("reply save: a disk gone part-way left a temporary file %d times of %ld\n", left, n);
}

}  // namespace
