// The organizer's save at its close, with each of its file calls failing in
// turn: run once to count the calls, then once for every k. Each time the
// organizer file is the old one or the new one, whole; no temporary file
// is left beside it; and a save that kept the old file is told.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ClassroomApp.h"
#include "base/tests/BmpFiles.h"
#include "base/windows/AssignmentContext.h"
#include "lessons/Organiser.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/kernel/faults.h"
#include "resources/resource.h"

namespace {

namespace fs = std::filesystem;

class OrganiserSaveFaultTest : public LessonTest {
 protected:
  struct OrgSaveOutcome {
    long calls = 0;
    std::string file;  // the organizer file afterwards
    bool told = false;
    bool strays = false;
    // With laterToo: the close made again without a fault.
    std::string nextFile;
    bool nextTold = false;
    bool nextStrays = false;
  };

  bool OrgStrays() const {
    char host[1024] = "";
    ::KernelWindowsPathToHost(OrgFaultPath(), host, sizeof host);
    const fs::path target(host);
    for (const auto& entry : fs::directory_iterator(target.parent_path()))
      if (entry.path().filename().string().rfind(target.filename().string() + ".~", 0) == 0) return true;
    return false;
  }

  CString OrgFaultPath() const { return g_strStudentAssignmentDir + g_strOrganizerFile; }

  COrgEd* OpenOrganiserForFaults() {
    g_nStageGroup = 2;
    g_nStage = 8;
    app->m_pNextViewClass = nullptr;
    app->m_pOrganizerTemplate->OpenDocumentFile(nullptr);
    fx.RunApp();
    auto* pFrame = dynamic_cast<COrgSplit*>(ActiveChild());
    if (pFrame == nullptr) return nullptr;
    return static_cast<COrgEd*>(pFrame->m_wndSplitter.GetPane(1, 0));
  }

  // Opens the organizer over `oldBytes`, types into its third box and
  // closes it with the k-th file call failing (0: none); a failed save is
  // answered "close without saving". With laterToo every call from the
  // k-th on fails, a failed save is answered "keep the window" and the
  // window closed again without a fault.
  OrgSaveOutcome CloseWithFault(const std::string& oldBytes, long k, BOOL laterToo = FALSE) {
    OrgSaveOutcome out;
    WriteFile(OrgFaultPath(), oldBytes);
    COrgEd* pForm = OpenOrganiserForFaults();
    EXPECT_NE(pForm, nullptr);
    if (pForm == nullptr) return out;
    CWnd* pField = pForm->GetDlgItem(IDC_ORG_FIRST_FIELD + 2);
    fx.Click(pField->GetSafeHwnd(), CPoint(5, 5));
    fx.TypeText("new words");
    fx.AnswerMessageBoxes({IDOK, laterToo ? IDNO : IDYES});
    const size_t before = fx.ShownBoxes().size();
    KernelFailFileCallForTests(k, 0, laterToo);
    ActiveChild()->SendMessage(WM_CLOSE, 0, 0);
    fx.RunApp();
    out.calls = KernelFileCallsForTests();
    KernelFailFileCallForTests(0, 0);
    out.told = fx.ShownBoxes().size() > before;
    out.file = ReadFile(OrgFaultPath());
    out.strays = OrgStrays();
    out.nextFile = out.file;
    if (laterToo && !Documents(app->m_pOrganizerTemplate).empty()) {
      fx.AnswerMessageBoxes({});
      const size_t beforeNext = fx.ShownBoxes().size();
      ActiveChild()->SendMessage(WM_CLOSE, 0, 0);
      fx.RunApp();
      out.nextTold = fx.ShownBoxes().size() > beforeNext;
      out.nextFile = ReadFile(OrgFaultPath());
      out.nextStrays = OrgStrays();
    }
    EXPECT_TRUE(Documents(app->m_pOrganizerTemplate).empty()) << "the organizer stayed open";
    return out;
  }
};

TEST_F(OrganiserSaveFaultTest, EveryFailingFileCallLeavesTheOldOrTheNewFileAndTellsTheUser) {
  OpenAssignment(1);
  WriteFile(GetLessonGraphicsFolder(app->Roots()) + g_strAssignmentFolder + g_strOrganizerPicture,
            MakeBmpFile(BmpForm{40, 8}, 463, 700));
  // Seven empty boxes but the third: the organizer file's own layout.
  std::string oldBytes;
  for (int i = 0; i < 7; ++i) oldBytes += i == 2 ? std::string("\x03old") : std::string(1, '\0');
  const OrgSaveOutcome clean = CloseWithFault(oldBytes, 0);
  ASSERT_NE(clean.file, oldBytes) << "the close without a fault must save the organizer";
  ASSERT_NE(clean.file.find("new words"), std::string::npos);
  EXPECT_FALSE(clean.told);
  EXPECT_FALSE(clean.strays);
  const long n = clean.calls;
  ASSERT_GT(n, 3);
  int keptOld = 0, wroteNew = 0;
  for (long k = 1; k <= n; ++k) {
    SCOPED_TRACE(testing::Message() << "file call " << k << " of " << n);
    const OrgSaveOutcome o = CloseWithFault(oldBytes, k);
    const bool isOld = o.file == oldBytes, isNew = o.file == clean.file;
    EXPECT_TRUE(isOld || isNew) << "the organizer file is neither the old nor the new one";
    EXPECT_FALSE(o.strays) << "a temporary file was left beside the organizer";
    if (isOld) EXPECT_TRUE(o.told) << "the save failed and the user was not told";
    keptOld += isOld;
    wroteNew += isNew;
    std::printf("organizer save: call %ld/%ld: %s, %s\n", k, n, isOld ? "old" : isNew ? "new" : "MIXED",
                o.told ? "told" : "not told");
  }
  std::printf("organizer save: %ld calls, %d kept the old file, %d wrote the new\n", n, keptOld, wroteNew);

  // The disk gone from the k-th call on: the file is still old or new, a
  // failure is told, and the next close saves the new file over whatever
  // the failure left, leaving nothing beside it.
  int left = 0;
  for (long k = 1; k <= n; ++k) {
    SCOPED_TRACE(testing::Message() << "file call " << k << " of " << n << " and every later one");
    const OrgSaveOutcome o = CloseWithFault(oldBytes, k, TRUE);
    const bool isOld = o.file == oldBytes, isNew = o.file == clean.file;
    EXPECT_TRUE(isOld || isNew) << "the organizer file is neither the old nor the new one";
    if (isOld) EXPECT_TRUE(o.told) << "the save failed and the user was not told";
    EXPECT_EQ(o.nextFile, clean.file) << "the next close did not save the organizer";
    EXPECT_FALSE(o.nextTold);
    EXPECT_FALSE(o.nextStrays) << "the next save left a temporary file";
    left += o.strays;
    std::printf("organizer save: calls %ld.. failing: %s, %s%s\n", k, isOld ? "old" : isNew ? "new" : "MIXED",
                o.told ? "told" : "not told", o.strays ? ", temporary file left" : "");
  }
  std::printf("organizer save: a disk gone part-way left a temporary file %d times of %ld\n", left, n);
}

}  // namespace
