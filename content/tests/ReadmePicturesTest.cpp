// Pictures of what a user meets in the demo, for the README: the opening
// screen, the desk, a lesson stage beside the navigator, the word processor,
// the media center, the bibliography window and the messages window, each
// opened as the program opens it, on the demo course. They are saved under
// readme-pictures/ in the test's folder; with KESTRANE_README_PICTURES set
// (scripts/screenshots does) also into that folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "classnet/MessageStore.h"
#include "classnet/messages/MailList.h"
#include "lessons/Guidbmp.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Files.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/DeskView.h"
#include "app/IntroView.h"
#include "app/PickAss.h"
#include "app/WriteAss.h"

namespace {

class ReadmePictures : public LessonTest {
 protected:
  void InstallCourse() {
    namespace fs = std::filesystem;
    const fs::path to = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE";
    fs::create_directories(to);
    fs::copy(fs::path(KESTRANE_CONTENT_CD) / "KESTRANE/RESOURCE", to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Saves the main window; false when no picture was written.
  bool Save(const std::string& name) {
    fx.AdvanceApp(500);
    fx.RunApp();
    const std::string path = fx.SavePicture(Main()->GetSafeHwnd(), "readme-pictures/" + name + ".png");
    if (path.empty()) return false;
    if (const char* folder = std::getenv("KESTRANE_README_PICTURES")) {
      std::filesystem::create_directories(folder);
      std::filesystem::copy_file(path, std::filesystem::path(folder) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return true;
  }
  // Closes the window of a document the test opened.
  void Close(CDocument* pDoc) {
    if (pDoc != nullptr) pDoc->OnCloseDocument();
    fx.RunApp();
  }
  // A file the build made for the demo student (content/demo).
  static std::string DemoFile(const char* name) {
    return kestrane_testing::ReadFile(std::filesystem::path(KESTRANE_CONTENT_CD).parent_path() / "demo" / name);
  }
  bool ActiveIs(CRuntimeClass* pClass) const { return ActiveView() != nullptr && ActiveView()->IsKindOf(pClass); }
};

TEST_F(ReadmePictures, TheDemoAsAUserMeetsIt) {
  InstallCourse();
  StartAndLogIn(kStudent);
  const CString user = Main()->GetUserFolder();

  ASSERT_NE(OpenScreen(RUNTIME_CLASS(CIntroView)), nullptr);
  EXPECT_TRUE(Save("opening-screen"));
  ASSERT_NE(OpenScreen(RUNTIME_CLASS(CDeskView)), nullptr);
  EXPECT_TRUE(Save("desk"));

  // The bibliography window on the sample bibliography.
  const std::string bibliography = DemoFile("SAMPLE.BIB");
  ASSERT_FALSE(bibliography.empty());
  WriteFile(user + "SAMPLE.BIB", bibliography);
  app->m_pBibTemplate->OpenDocumentFile(user + "SAMPLE.BIB");
  fx.RunApp();
  ASSERT_EQ(Documents(app->m_pBibTemplate).size(), 1u) << "[" << std::string(user) << "] " << DemoInstall::Messages().size() << (DemoInstall::Messages().empty() ? "" : DemoInstall::Messages().back());
  CDocument* pBib = Documents(app->m_pBibTemplate).front();
  EXPECT_TRUE(Save("bibliography"));
  Close(pBib);

  // The word processor on the demo student's sample document.
  const std::string sample = DemoFile("SUMMER.PGF");
  ASSERT_FALSE(sample.empty());
  WriteFile(user + "SUMMER.PGF", sample);
  app->m_pNextViewClass = nullptr;
  CDocument* pDraft = app->m_pWordProcessorTemplate->OpenDocumentFile(user + "SUMMER.PGF");
  ASSERT_NE(pDraft, nullptr);
  EXPECT_TRUE(Save("word-processor"));
  Close(pDraft);

  // The media center, opened from the room's shelf.
  app->m_pNextViewClass = nullptr;
  app->m_bOpeningTool = TRUE;
  CDocument* pMedia = app->m_pMediaTemplate->OpenDocumentFile(nullptr);
  app->m_bOpeningTool = FALSE;
  ASSERT_NE(pMedia, nullptr);
  EXPECT_TRUE(Save("media-center"));
  Close(pMedia);

  // The messages window of the student's class, with a few letters.
  Main()->m_strClassFolder = "ENG101";
  WriteFile("N:\\CLASSES\\ENG101\\MAIL\\MAIN.IDX", "");
  {
    CMsgIndexFile store;
    store.SetFolder("N:\\CLASSES\\ENG101\\MAIL\\");
    store.OpenIndex("MAIN.IDX");
    store.SetFilePrefix("MAIL");
    struct tm when {};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 14;
    when.tm_hour = 9;
    const struct {
      const char *fromFirst, *fromLast, *toFirst, *toLast, *subject, *body;
    } letters[] = {{"Demo", "Teacher", "", "Everyone", "Welcome", "Welcome to the class messages."},
                   {"Ann", "Lee", "Sam", "Student", "Project partners", "Shall we write the biography together?"},
                   {"Sam", "Student", "", "Everyone", "Field trip", "Does anyone know when the museum trip is?"}};
    int number = 1;
    for (const auto& l : letters) {
      store.AppendMessage(l.body, MessageHeader(number++, FALSE, l.fromLast, l.fromFirst, l.toLast, l.toFirst, when,
                                                l.subject));
      when.tm_hour += 1;
    }
  }
  SetupAssignmentContext(0, app->Roots(), user);
  app->m_pNextViewClass = RUNTIME_CLASS(CMailList);
  app->m_pMailTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  EXPECT_TRUE(ActiveIs(RUNTIME_CLASS(CMailList)));
  EXPECT_TRUE(Save("messages"));
  for (CDocument* pMail : Documents(app->m_pMailTemplate)) Close(pMail);

  // A stage beside the navigator, reached as a student reaches it: Go to
  // Assignments on the desk, the first assignment in the picker (the
  // navigator comes, greeting with the Hello movie), then Prewriting: Guide
  // from the navigator's Prewriting menu.
  auto* pDesk = DYNAMIC_DOWNCAST(CDeskView, OpenScreen(RUNTIME_CLASS(CDeskView)));
  ASSERT_NE(pDesk, nullptr);
  fx.Click(pDesk->m_btnAssignments.m_hWnd, CPoint(8, 8));
  fx.RunApp();
  auto* pPicker = DYNAMIC_DOWNCAST(CPickAss, ActiveView());
  ASSERT_NE(pPicker, nullptr);
  fx.Click(pPicker->m_buttons[0].m_hWnd, CPoint(8, 8));
  fx.AdvanceApp(500);
  fx.RunApp();
  ASSERT_NE(g_pWriteAss, nullptr);
  EXPECT_EQ(g_pWriteAss->GetParentFrame()->IsWindowVisible(), TRUE);
  {
    kestrane_testing::Scripting scripting(fx);
    scripting.AnswerPopupMenu(ID_STAGE_HELLO + 4);
    fx.Click(g_pWriteAss->m_btnPrewrite.m_hWnd, CPoint(8, 8));
    fx.RunApp();
    EXPECT_TRUE(scripting.unexpected().empty());
  }
  ASSERT_TRUE(ActiveIs(RUNTIME_CLASS(CGuidbmp)));
  EXPECT_EQ(g_nStage, 5);
  EXPECT_TRUE(Save("stage"));
  g_pWriteAss->CloseAllStageFrames();
  fx.RunApp();

}

}  // namespace
