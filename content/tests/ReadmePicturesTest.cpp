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
#include "classnet/windows/MailList.h"
#include "lessons/Guidbmp.h"
#include "lessons/tests/LessonTestSupport.h"
#include "shell/AssignmentContext.h"
#include "shell/DeskView.h"
#include "shell/IntroView.h"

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
    std::ifstream in(std::filesystem::path(KESTRANE_CONTENT_CD).parent_path() / "demo" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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

  // A stage of the first assignment beside the navigator (last: opening
  // the assignment starts the program again).
  OpenAssignment(1);
  CView* pStage = OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CGuidbmp), 2, 5);
  ASSERT_TRUE(ActiveIs(RUNTIME_CLASS(CGuidbmp)));
  EXPECT_TRUE(Save("stage"));
  Close(pStage->GetDocument());

}

}  // namespace
