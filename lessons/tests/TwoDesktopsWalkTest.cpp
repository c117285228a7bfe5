// One student logged in on two desktops: each stage screen that writes her
// own file (the topic notes, the Developing a Topic replies, the organiser,
// the guidelines' draft, the reflection) is open here with something typed
// while the other desktop saves the same file. Every Save and every close
// that would write over the other desktop's file asks first; Yes writes
// ours, No keeps theirs byte for byte, and after No a close asks whether to
// close without saving, its default going back to the text (still there).
// Each case starts from a file this screen itself saved earlier. File >
// Exit asks the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/NavigatorTestSupport.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Files.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"

namespace fs = std::filesystem;

namespace {

using ShownBox = kestrane_testing::AfxFixture::ShownBox;

void WriteHost(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A stage screen and the file it keeps.
struct StageFile {
  const char* name;
  int stage;
  const CString* file;  // the file's name in the student's assignment folder
  int control;          // the box typed into
  bool hasSave;         // File > Save (Ctrl+S) writes the file
};

const StageFile kStageFiles[] = {
    {"Choosing a Topic notes", 6, &g_strChooseFile, IDC_MEDIA_NOTES, false},
    {"Developing a Topic replies", 7, &g_strDevelopFile, IDC_PROMPT_REPLY, true},
    {"organiser", 8, &g_strOrganizerFile, IDC_ORG_FIELD1, false},
    {"Peer Editing replies", 13, &g_strPeerEditFile, IDC_PROMPT_REPLY, true},
    {"Revising guidelines draft", 12, &g_strDraftFile, IDC_GUIDELINE_DRAFT, true},
    {"Proofreading guidelines draft", 16, &g_strDraftFile, IDC_GUIDELINE_DRAFT, true},
    {"Reflection", 18, &g_strReflectFile, IDC_REFLECTION_EDIT, false},
};

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

HWND FindDescendant(HWND hParent, int nID) {
  for (HWND h = ::GetWindow(hParent, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(h) == nID && ::IsWindowVisible(h)) return h;
    if (HWND hFound = FindDescendant(h, nID)) return hFound;
  }
  return nullptr;
}

class TwoDesktopsWalkTest : public NavigatorTest {
 protected:
  void SetUp() override {
    NavigatorTest::SetUp();
    StartAndLogIn(kStudent);
    InstallDemoLessons(demo.top());
    // The course's media folder, which Choosing A Topic shows.
    fs::create_directory_symlink(KESTRANE_MEDIA_CONTENT, demo.top() + "/cd/KESTRANE/RESOURCE/MEDIAC");
    OpenNavigator(1);
    ASSERT_NE(g_pWriteAss, nullptr);
    CloseStageWindows();
  }

  static CString PathOf(const StageFile& s) { return g_strStudentAssignmentDir + *s.file; }

  CMDIChildWnd* StageFrame(int nStage) const {
    if (g_pWriteAss == nullptr) return nullptr;
    for (CMDIChildWnd* pFrame : g_pWriteAss->m_listStageFrames)
      if (CWriteAss::GetStageOfFrame(pFrame) == nStage) return pFrame;
    return nullptr;
  }

  // Opens the stage and types at the end of its box; the frame's window.
  HWND OpenAndType(const StageFile& s, const std::string& text) {
    // Peer Editing asks first whether to go on with the replies there.
    StageCommand(s.stage, IDC_PEER_CONTINUE);
    CMDIChildWnd* pFrame = StageFrame(s.stage);
    if (pFrame == nullptr) return nullptr;
    HWND hBox = FindDescendant(pFrame->m_hWnd, s.control);
    if (hBox == nullptr) return nullptr;
    ::SetFocus(hBox);
    fx.RunApp();
    fx.PressKey(VK_END, kestrane_testing::kCtrl);
    fx.TypeText(text);
    fx.RunApp();
    return pFrame->m_hWnd;
  }

  std::string BoxText(const StageFile& s) {
    CMDIChildWnd* pFrame = StageFrame(s.stage);
    HWND hBox = pFrame != nullptr ? FindDescendant(pFrame->m_hWnd, s.control) : nullptr;
    if (hBox == nullptr) return std::string();
    if (s.control == IDC_GUIDELINE_DRAFT) return EngineText(*CWnd::FromHandle(hBox));
    char text[4096] = {};
    ::GetWindowTextA(hBox, text, sizeof text);
    return text;
  }

  void Close(HWND hFrame) {
    ::SendMessageA(hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
  }

  std::vector<ShownBox> BoxesSince(size_t nBefore) const {
    const auto& shown = fx.ShownBoxes();
    return std::vector<ShownBox>(shown.begin() + static_cast<long>(nBefore), shown.end());
  }

  static std::string Question(const char* format, const CString& path) {
    std::string text = format;
    text.replace(text.find("%1"), 2, Upper(std::string(path)));
    return Upper(text);
  }
};

// What each answer leaves on disk, for every stage file and each way the
// screen writes it.
TEST_F(TwoDesktopsWalkTest, EverySaveOverTheOtherDesktopsFileAsksAndNoKeepsTheirs) {
  enum Action { kSave, kClose };
  struct Case {
    const char* name;
    Action action;
    std::vector<int> answers;
    bool oursOnDisk;
    bool stillOpen;
  } cases[] = {
      {"Save, Yes: ours", kSave, {IDYES}, true, true},
      {"Save, No: theirs", kSave, {IDNO}, false, true},
      {"Close, Yes: ours", kClose, {IDYES}, true, false},
      {"Close, No, then back to the text", kClose, {IDNO, IDNO}, false, true},
      {"Close, No, then close without saving", kClose, {IDNO, IDYES}, false, false},
  };
  int nRows = 0;
  for (const StageFile& s : kStageFiles) {
    for (const Case& c : cases) {
      if (c.action == kSave && !s.hasSave) continue;
      SCOPED_TRACE(std::string(s.name) + ": " + c.name);
      ++nRows;
      const CString path = PathOf(s);
      const std::string host = HostOf(path);
      fs::remove(host);
      // Saved here earlier: the file exists and this desktop knows it.
      HWND hFrame = OpenAndType(s, "Earlier. ");
      ASSERT_NE(hFrame, nullptr);
      size_t nBefore = fx.ShownBoxes().size();
      Close(hFrame);
      ASSERT_FALSE(::IsWindow(hFrame));
      ASSERT_TRUE(BoxesSince(nBefore).empty()) << BoxesSince(nBefore)[0].text;
      ASSERT_TRUE(fs::exists(host));

      hFrame = OpenAndType(s, "Ours. ");
      ASSERT_NE(hFrame, nullptr);
      const std::string theirs = "Theirs, saved on the other desktop meanwhile.";
      WriteHost(host, theirs);

      nBefore = fx.ShownBoxes().size();
      fx.AnswerMessageBoxes(c.answers);
      if (c.action == kSave)
        fx.PressKey('S', kestrane_testing::kCtrl);
      else
        ::PostMessageA(hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
      fx.RunApp();
      const std::vector<ShownBox> shown = BoxesSince(nBefore);
      if (shown.size() != c.answers.size()) {
        // Written over (or not) without the question: told, and the next
        // case goes on from a closed window.
        ADD_FAILURE() << shown.size() << " boxes, " << c.answers.size() << " expected; on disk: "
                      << kestrane_testing::ReadFile(host);
        fx.AnswerMessageBoxes({IDNO, IDYES});
        if (::IsWindow(hFrame)) Close(hFrame);
        continue;
      }
      EXPECT_EQ(Upper(shown[0].text), Question(kAfxFileChangedOnDiskFormat, path));
      if (shown.size() > 1) {
        EXPECT_EQ(Upper(shown[1].text), Question(kAfxKeptTheirVersionFormat, path));
        EXPECT_EQ(shown[1].type & MB_DEFMASK, static_cast<unsigned>(MB_DEFBUTTON2)) << "Enter goes back to the text";
      }
      const std::string disk = kestrane_testing::ReadFile(host);
      if (c.oursOnDisk) {
        EXPECT_NE(disk.find("Ours."), std::string::npos);
      } else {
        EXPECT_EQ(disk, theirs);
      }
      EXPECT_EQ(::IsWindow(hFrame) != FALSE, c.stillOpen);
      if (!c.stillOpen) continue;
      EXPECT_NE(BoxText(s).find("Ours."), std::string::npos) << "the text is still there";

      // Closing later: after Yes nothing more is asked; after No the
      // question comes again, and closing without saving keeps theirs.
      nBefore = fx.ShownBoxes().size();
      fx.AnswerMessageBoxes(c.oursOnDisk ? std::vector<int>{} : std::vector<int>{IDNO, IDYES});
      const std::string before = kestrane_testing::ReadFile(host);
      Close(hFrame);
      EXPECT_FALSE(::IsWindow(hFrame));
      EXPECT_EQ(BoxesSince(nBefore).size(), c.oursOnDisk ? 0u : 2u);
      EXPECT_EQ(kestrane_testing::ReadFile(host), before);
    }
  }
  EXPECT_EQ(nRows, 29);
}


// File > Exit with a stage file saved meanwhile on the other desktop: the
// same question; after No the box's default keeps the program and the text,
// and closing without saving ends it with their file kept.
TEST_F(TwoDesktopsWalkTest, FileExitAsksTheSameAndGoingBackKeepsTheProgramAndTheText) {
  for (const StageFile& s : kStageFiles) {
    SCOPED_TRACE(s.name);
    const CString path = PathOf(s);
    const std::string host = HostOf(path);
    fs::remove(host);
    HWND hFrame = OpenAndType(s, "Earlier. ");
    ASSERT_NE(hFrame, nullptr);
    Close(hFrame);
    ASSERT_TRUE(fs::exists(host));
    hFrame = OpenAndType(s, "Ours. ");
    ASSERT_NE(hFrame, nullptr);
    const std::string theirs = "Theirs, saved on the other desktop meanwhile.";
    WriteHost(host, theirs);

    for (const int last : {IDNO, IDYES}) {
      const size_t nBefore = fx.ShownBoxes().size();
      fx.AnswerMessageBoxes({IDNO, last});
      Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
      fx.RunApp();
      const std::vector<ShownBox> shown = BoxesSince(nBefore);
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(Upper(shown[0].text), Question(kAfxFileChangedOnDiskFormat, path));
      EXPECT_EQ(Upper(shown[1].text), Question(kAfxKeptTheirVersionFormat, path));
      EXPECT_EQ(shown[1].type & MB_DEFMASK, static_cast<unsigned>(MB_DEFBUTTON2));
      EXPECT_EQ(kestrane_testing::ReadFile(host), theirs);
      if (last == IDNO) {
        ASSERT_NE(Main(), nullptr) << "going back keeps the program";
        EXPECT_TRUE(::IsWindow(hFrame));
        EXPECT_NE(BoxText(s).find("Ours."), std::string::npos) << "the text is still there";
      } else {
        EXPECT_EQ(Main(), nullptr) << "closing without saving ends the program";
      }
    }
    // The next stage file on a program started again.
    fx.CloseAll();
    app.reset();
    StartAndLogIn(kStudent);
    OpenNavigator(1);
    ASSERT_NE(g_pWriteAss, nullptr);
    CloseStageWindows();
  }
}

}  // namespace
