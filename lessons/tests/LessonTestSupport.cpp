// The lesson walks' fixture (see LessonTestSupport.h).
#include "lessons/tests/LessonTestSupport.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lessons/Organiser.h"
#include "platform/afx/core/File.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/DeskView.h"
#include "base/windows/DibDoc.h"
#include "app/IntroView.h"
#include "base/windows/PanelFrames.h"
#include "app/PickAss.h"
#include "base/windows/SwitchView.h"
#include "app/WriteAss.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/SafeSave.h"
#include "wordprocessor/TextPane.h"

#ifdef KESTRANE_LSAN_SUPPRESSIONS
// The leak check at exit of this program: the sound output's client
// library (PulseAudio, loaded by Qt's audio back end when a guide speaks)
// leaves thread storage the checker's thread-storage walk crashes on.
// Thread storage is not taken as a root here; every other root is, so
// memory reachable only from thread storage is reported, never hidden,
// apart from the system libraries' own blocks the suppression list names
// (also when the program only lists its tests).
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
  return "use_tls=0:suppressions=" KESTRANE_LSAN_SUPPRESSIONS;
}
#endif

#ifdef KESTRANE_LESSON_CONTENT
// With no folder named, the whole content tree is copied and the loop below has nothing to do.
// Existing files are overwritten, so it can run again over the same installation. The copy calls
// take no error code, so a folder absent from the built course ends in a filesystem exception.
std::filesystem::path InstallDemoLessons(const std::string& top, std::initializer_list<const char*> folders) {
  namespace fs = std::filesystem;
  const fs::path to = fs::path(top) / "cd/KESTRANE/RESOURCE/LESSONS";
  const fs::path from(KESTRANE_LESSON_CONTENT);
  const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::create_directories(to);
  if (folders.size() == 0) fs::copy(from, to, options);
  for (const char* folder : folders) {
    fs::create_directories(to / folder);
    fs::copy(from / folder, to / folder, options);
  }
  return to;
}
#endif

void LessonTest::OpenAssignment(int nAssignment) {
#ifdef KESTRANE_LESSON_CONTENT
  // The navigator greets with the assignment's Hello movie: the course's
  // Hello movies go on the installation's CD.
  namespace fs = std::filesystem;
  const fs::path videos = fs::path(KESTRANE_LESSON_CONTENT) / "VIDEO";
  const fs::path to = fs::path(demo.top()) / "cd/KESTRANE/RESOURCE/LESSONS/VIDEO";
  std::error_code error;
  // The iterators take an error code: when the VIDEO folder cannot be read, the iterator equals
  // the end at once and the loop is skipped without failing the test.
  for (const auto& folder : fs::directory_iterator(videos, error))
    for (const auto& movie : fs::directory_iterator(folder.path(), error)) {
      const std::string name = movie.path().filename().string();
      // The length check comes first because size() - 6 is unsigned and would wrap for a shorter
      // name. "ABHK.MOV" has 8 characters, so the comparison starts at 2 and matches; the match is
      // case-sensitive.
      if (name.size() < 6 || name.compare(name.size() - 6, 6, "HK.MOV") != 0) continue;
      fs::create_directories(to / folder.path().filename(), error);
      fs::copy_file(movie.path(), to / folder.path().filename() / name, fs::copy_options::overwrite_existing, error);
    }
#endif
  StartAndLogIn(kStudent);
  Main()->CloseDeskScreens();
  fx.RunApp();
  // Set before the template opens its document, so that the navigator already finds the assignment
  // while it is being created.
  app->m_nCurrentAssignment = nAssignment;
  app->m_pNextViewClass = nullptr;
  app->m_pAssignmentTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
}

COrgEd* LessonTest::OpenOrganiser() {
  g_nStageGroup = 2;
  g_nStage = 8;
  app->m_pNextViewClass = nullptr;
  app->m_pOrganizerTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  // The cast also gives null when there is no active child, so both failures reach the caller as
  // null.
  auto* pFrame = dynamic_cast<COrgSplit*>(ActiveChild());
  if (pFrame == nullptr) return nullptr;
  // This cast is unchecked: it relies on the splitter holding the COrgEd in its second row, first
  // column.
  return static_cast<COrgEd*>(pFrame->m_wndSplitter.GetPane(1, 0));
}

// The stage globals and the view class have to be in place before OpenDocumentFile. The result is
// whichever view is active once the messages have run, so callers should check its type.
CView* LessonTest::OpenStage(CDocTemplate* pTemplate, CRuntimeClass* pViewClass, int nGroup, int nStage) {
  g_nStageGroup = nGroup;
  g_nStage = nStage;
  app->m_pNextViewClass = pViewClass;
  pTemplate->OpenDocumentFile(nullptr);
  fx.RunApp();
  return ActiveView();
}

void LessonTest::WriteDraftDocument(const CString& path, const std::string& text) {
  // Makes the missing folders and an empty file at the path before the pane saves there.
  WriteFile(path, "");
  CTextPane pane;
  ASSERT_TRUE(pane.Create(WS_CHILD | 0x1C4, CRect(0, 0, 300, 200), Main(), 4001));
  pane.LoadFile(nullptr, FALSE);
  // The insert message takes a 32-bit length followed by the bare characters, with no terminator:
  // "abc" makes a record of 7 bytes.
  std::vector<char> record(sizeof(int32_t) + text.size());
  const auto n = static_cast<int32_t>(text.size());
  std::memcpy(record.data(), &n, sizeof n);
  std::memcpy(record.data() + sizeof n, text.data(), text.size());
  pane.SendMessage(RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(record.data()));
  SaveControlToFile(pane.m_hWnd, path, true);
}

void LessonTest::WriteFile(const CString& path, const std::string& bytes) {
  if (::GetDriveTypeA(path.Left(3)) == DRIVE_CDROM) {
    DemoInstall::WriteMappedFile(static_cast<LPCTSTR>(path), bytes);
    return;
  }
  // Starts past the drive root and creates a folder at each later backslash: for "N:\A\B.TXT" only
  // "N:\A" is made. The result is ignored, since the folder may already exist.
  for (int i = 3; i < path.GetLength(); ++i)
    if (path[i] == '\\') ::CreateDirectoryA(path.Left(i), nullptr);
  CFile file(path, CFile::modeCreate | CFile::modeWrite);
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Close();
}

std::string LessonTest::ReadFile(const CString& path) {
  CFile file;
  // A marker instead of an empty string, so that a test can tell a file that did not open from one
  // with no bytes.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return "<missing>";
  std::string bytes;
  char buf[4096];
  UINT n;
  while ((n = file.Read(buf, sizeof buf)) > 0) bytes.append(buf, n);
  return bytes;
}

// 0xFFFFFFFF is the call's failure value; a folder counts as existing too.
bool LessonTest::Exists(const CString& path) { return ::GetFileAttributesA(path) != 0xFFFFFFFF; }

void LessonTest::Picture(const std::string& name) {
  fx.RunApp();
  fx.SavePicture(Main()->GetSafeHwnd(), "lessons-pictures/" + name + ".png");
}

int LessonTest::ActiveStage() const {
  CMDIChildWnd* pFrame = ActiveChild();
  return pFrame != nullptr ? CWriteAss::GetStageOfFrame(pFrame) : 0;
}

// Relies on the stage command IDs being consecutive in stage order: ID_STAGE_HELLO gives 1, and
// the ID 11 above it gives 12.
int LessonTest::StageOf(UINT nStageCommand) { return static_cast<int>(nStageCommand - ID_STAGE_HELLO) + 1; }

std::string EngineText(CWnd& control) {
  const auto n = static_cast<int32_t>(control.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0));
  std::string out(static_cast<size_t>(n), '\0');
  TextRangeRequest r{0, n, out.data()};
  if (n > 0) control.SendMessage(RTM_GET_TEXT_RANGE, 0, reinterpret_cast<LPARAM>(&r));
  return out;
}

kestrane_testing::SaveFaultOutcome LessonTest::CloseLessonWithFileFault(
    long k, bool laterToo, CDocTemplate* pTemplate, UINT message, WPARAM wParam,
    const std::function<std::vector<std::string>()>& readFiles, const std::function<bool()>& strays) {
  fx.AnswerMessageBoxes({IDOK, laterToo ? IDNO : IDYES});
  const kestrane_testing::SaveFaultProbe probe{readFiles, strays, [this] { return fx.ShownBoxes().size(); }};
  // Looks up the active child on each call, so the same closure serves the second close; a child
  // window must be active whenever it runs.
  const auto closeLesson = [&] {
    ActiveChild()->SendMessage(message, wParam, 0);
    fx.RunApp();
  };
  kestrane_testing::SaveFaultOutcome out = kestrane_testing::RunSaveWithFileFault(k, laterToo, probe, closeLesson);
  // The second close runs only while a document is still open, as closeLesson would otherwise have
  // no lesson window to send to.
  if (laterToo && !Documents(pTemplate).empty()) {
    fx.AnswerMessageBoxes({});
    kestrane_testing::RunNextSaveAfterFault(out, probe, closeLesson);
  }
  EXPECT_TRUE(Documents(pTemplate).empty()) << "the window stayed open";
  return out;
}
