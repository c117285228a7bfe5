// The organizer's save at its close, with each of its file calls failing in
// turn: run once to count the calls, then once for every k. Each time the
// organizer file is the old one or the new one, whole; no temporary file
// is left beside it; and a save that kept the old file is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ClassroomApp.h"
#include "base/tests/BmpFiles.h"
#include "base/windows/AssignmentContext.h"
#include "lessons/Organiser.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/SaveFaultWalk.h"
#include "platform/win32/kernel/drives.h"
#include "resources/resource.h"

namespace {

namespace fs = std::filesystem;

using kestrane_testing::SaveFaultOutcome;

class OrganiserSaveFaultTest : public LessonTest {
 protected:
  bool OrgStrays() const {
    char host[1024] = "";
    ::KernelWindowsPathToHost(OrgFaultPath(), host, sizeof host);
    const fs::path target(host);
    for (const auto& entry : fs::directory_iterator(target.parent_path()))
      if (entry.path().filename().string().rfind(target.filename().string() + ".~", 0) == 0) return true;
    return false;
  }

  CString OrgFaultPath() const { return g_strStudentAssignmentDir + g_strOrganizerFile; }


  // Opens the organizer over `oldBytes`, types into its third box and
  // closes it with the k-th file call failing (0: none); a failed save is
  // answered "close without saving". With laterToo every call from the
  // k-th on fails, a failed save is answered "keep the window" and the
  // window closed again without a fault.
  SaveFaultOutcome CloseOrganiserWithFault(const std::string& oldBytes, long k, bool laterToo) {
    WriteFile(OrgFaultPath(), oldBytes);
    COrgEd* pForm = OpenOrganiser();
    EXPECT_NE(pForm, nullptr);
    if (pForm == nullptr) return {};
    CWnd* pField = pForm->GetDlgItem(IDC_ORG_FIRST_FIELD + 2);
    fx.Click(pField->GetSafeHwnd(), CPoint(5, 5));
    fx.TypeText("new words");
    return CloseLessonWithFileFault(
        k, laterToo, app->m_pOrganizerTemplate, WM_CLOSE, 0,
        [this] { return std::vector<std::string>{ReadFile(OrgFaultPath())}; }, [this] { return OrgStrays(); });
  }
};

TEST_F(OrganiserSaveFaultTest, EveryFailingFileCallLeavesTheOldOrTheNewFileAndTellsTheUser) {
  OpenAssignment(1);
  WriteFile(GetLessonGraphicsFolder(app->Roots()) + g_strAssignmentFolder + g_strOrganizerPicture,
            MakeBmpFile(BmpForm{40, 8}, 463, 700));
  // Seven empty boxes but the third: the organizer file's own layout.
  std::string oldBytes;
  for (int i = 0; i < 7; ++i) oldBytes += i == 2 ? std::string("\x03old") : std::string(1, '\0');
  kestrane_testing::SaveFaultWalk walk;
  walk.name = "organizer save";
  walk.labels = {"organizer file"};
  walk.oldFiles = {oldBytes};
  walk.run = [&](long k, bool laterToo) { return CloseOrganiserWithFault(oldBytes, k, laterToo); };
  walk.checkClean = [](const SaveFaultOutcome& clean) {
    ASSERT_NE(clean.files[0].find("new words"), std::string::npos);
  };
  kestrane_testing::WalkSaveFaults(walk);
}

}  // namespace
