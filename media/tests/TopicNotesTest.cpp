// The topic notes of Choosing A Topic: typed notes land in nCHOOSE.TXT byte
// for byte, an unchanged notepad leaves the file alone, a cleared one writes
// an empty file, the media center on its own never touches a notes file, a
// file that could not be read is never written over, and a failed save
// offers another try.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "media/MediaLeft.h"
#include "media/tests/MediaTestSupport.h"
#include "platform/testing/Files.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/kernel/files.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"

namespace fs = std::filesystem;

namespace {

class TopicNotesTest : public MediaTest {
 protected:
  // The host path of a Windows path on the classroom drive N:.
  std::string HostPath(const CString& windowsPath) {
    std::string path = static_cast<LPCTSTR>(windowsPath);
    EXPECT_EQ(path.rfind("N:\\", 0), 0u) << path;
    path = path.substr(3);
    for (char& ch : path)
      if (ch == '\\') ch = '/';
    return NetPath(path);
  }
  CString NotesWindowsPath() { return g_strStudentAssignmentDir + g_strChooseFile; }
  std::string NotesFile() { return HostPath(NotesWindowsPath()); }
  void MakeAssignmentFolder() { fs::create_directories(HostPath(g_strStudentAssignmentDir)); }
  // The program started in assignment 3 with the student's assignment
  // folder made; answers the notes file's host path.
  std::string StartWithAssignmentFolder() {
    StartProgram();
    OpenNavigator(3);
    MakeAssignmentFolder();
    return NotesFile();
  }
  // The notes file holds last week's notes and another program holds it
  // with no sharing while the media center opens in stage 3, so the notes
  // cannot be read. The boxes shown before are taken first; those of the
  // opening are left for the test.
  CMedSplit* OpenWhileAnotherProgramHoldsTheNotes() {
    Write(NotesFile(), kLastWeek);
    HANDLE hHeld = ::CreateFileA(NotesWindowsPath(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(hHeld, INVALID_HANDLE_VALUE);
    if (hHeld == INVALID_HANDLE_VALUE) return nullptr;
    TakeBoxes();
    CMedSplit* pFrame = OpenInStage(3);
    ::CloseHandle(hHeld);
    return pFrame;
  }
  // The question asked at close about notes typed over a file that could
  // not be read.
  std::string UnreadNotesQuestion() {
    CString shown = NotesWindowsPath();
    shown.MakeUpper();
    return std::string(NotesUnreadableAtClose(shown));
  }
  static constexpr const char* kLastWeek = "notes from last week";
  static std::string Read(const std::string& path) { return kestrane_testing::ReadFile(path); }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Sets the file's time stamp back a day, so a rewrite shows.
  static void Age(const std::string& path) {
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24));
  }
  void Type(CMedSplit* pFrame, const std::string& text) {
    CWnd* pEdit = Left(pFrame)->GetDlgItem(IDC_MEDIA_NOTES);
    fx.Click(pEdit->m_hWnd, POINT{20, 10});
    fx.PressKey(VK_END, kestrane_testing::kCtrl);
    fx.TypeText(text);
  }
  void Close(CMedSplit* pFrame) {
    pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
  }
};

TEST_F(TopicNotesTest, TypedNotesAreKeptExactlyAndAnUnchangedNotepadLeavesTheFile) {
  const std::string file = StartWithAssignmentFolder();
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(g_strChooseFile)), "3CHOOSE.TXT");
  ASSERT_FALSE(fs::exists(file));

  CMedSplit* pFrame = OpenInStage(3);
  ASSERT_NE(pFrame, nullptr);
  CString shown;
  Left(pFrame)->GetDlgItem(IDC_MEDIA_NOTES)->GetWindowText(shown);
  EXPECT_STREQ(shown, "");
  Type(pFrame, "A trip to the coast");
  fx.PressKey(VK_RETURN);
  fx.TypeText("The day the lights went out");
  Picture("stage-notes-typed");
  Close(pFrame);
  EXPECT_EQ(Read(file), "A trip to the coast\r\nThe day the lights went out");

  // Reopened: the notes show; closed untouched, the file keeps its time.
  Age(file);
  const auto stamp = fs::last_write_time(file);
  pFrame = OpenInStage(3);
  Left(pFrame)->GetDlgItem(IDC_MEDIA_NOTES)->GetWindowText(shown);
  EXPECT_STREQ(shown, "A trip to the coast\r\nThe day the lights went out");
  Close(pFrame);
  EXPECT_EQ(fs::last_write_time(file), stamp);

  // Cleared: an empty file.
  pFrame = OpenInStage(3);
  CWnd* pEdit = Left(pFrame)->GetDlgItem(IDC_MEDIA_NOTES);
  fx.Click(pEdit->m_hWnd, POINT{20, 10});
  Main()->SendMessage(WM_COMMAND, ID_SELECT_ALL, 0);
  fx.PressKey(VK_DELETE);
  Close(pFrame);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  // No temporary file is left beside it.
  for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
    EXPECT_EQ(entry.path().extension().string().find('$'), std::string::npos) << entry.path();
}

TEST_F(TopicNotesTest, OnItsOwnNoNotesFileIsReadOrWritten) {
  const std::string file = StartWithAssignmentFolder();
  CMedSplit* pFrame = OpenAlone();
  ASSERT_NE(pFrame, nullptr);
  // Even a change to the hidden notepad is not stored.
  Left(pFrame)->m_editNotes.SetWindowText("not a note");
  Left(pFrame)->m_editNotes.SetModify(TRUE);
  EXPECT_FALSE(AfxIsCommandEnabled(Main(), ID_FILE_PRINT));
  Close(pFrame);
  EXPECT_FALSE(fs::exists(file));

  Write(file, "earlier notes");
  Age(file);
  const auto stamp = fs::last_write_time(file);
  pFrame = OpenAlone();
  CString shown;
  Left(pFrame)->m_editNotes.GetWindowText(shown);
  EXPECT_STREQ(shown, "");
  Close(pFrame);
  EXPECT_EQ(Read(file), "earlier notes");
  EXPECT_EQ(fs::last_write_time(file), stamp);
}

TEST_F(TopicNotesTest, NotesThatCouldNotBeReadAreNeverWrittenOver) {
  const std::string file = StartWithAssignmentFolder();
  CMedSplit* pFrame = OpenWhileAnotherProgramHoldsTheNotes();
  ASSERT_NE(pFrame, nullptr);
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Can not open:\r\nN:\\", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("3CHOOSE.TXT"), std::string::npos);
  Type(pFrame, "new ideas");
  Close(pFrame);
  EXPECT_EQ(Read(file), kLastWeek);
}

// Notes holding a zero byte were read up to it, and the next save wrote
// the cut notes over the whole file.
TEST_F(TopicNotesTest, NotesHoldingAZeroByteAreRefusedAndKeptWhole) {
  const std::string file = StartWithAssignmentFolder();
  std::string notes;
  while (notes.size() < 1470) notes += "A trip to the coast. The day the lights went out. ";
  notes.resize(1470);
  notes.replace(300, 16, std::string(16, '\0'));
  Write(file, notes);
  TakeBoxes();
  CMedSplit* pFrame = OpenInStage(3);
  ASSERT_NE(pFrame, nullptr);
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("3CHOOSE.TXT"), std::string::npos) << boxes[0];
  fx.AnswerMessageBoxes({IDNO});
  Type(pFrame, "x");
  Close(pFrame);
  EXPECT_EQ(Read(file), notes);
}

// Notes typed over a file that could not be read are not dropped at close
// without a word: Yes saves them under the name chosen, and the unread file
// stays as it was.
TEST_F(TopicNotesTest, NotesTypedOverAnUnreadFileAreOfferedAnotherName) {
  const std::string file = StartWithAssignmentFolder();
  CMedSplit* pFrame = OpenWhileAnotherProgramHoldsTheNotes();
  ASSERT_NE(pFrame, nullptr);
  TakeBoxes();
  Type(pFrame, "new ideas");
  const std::string question = UnreadNotesQuestion();
  const CString other = g_strStudentAssignmentDir + "IDEAS.TXT";
  kestrane_testing::Scripting scripting(fx);
  scripting.AnswerFileDialog(std::string(other));
  fx.AnswerMessageBoxes({IDYES});
  Close(pFrame);
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], question);
  EXPECT_EQ(Read(file), kLastWeek);
  EXPECT_NE(Read(HostPath(other)).find("new ideas"), std::string::npos);
}

// The same question when the program ends (File > Exit) with the notes
// open: Yes saves them under the name chosen, the unread file stays.
TEST_F(TopicNotesTest, ExitingWithNotesOverAnUnreadFileOffersAnotherName) {
  const std::string file = StartWithAssignmentFolder();
  CMedSplit* pFrame = OpenWhileAnotherProgramHoldsTheNotes();
  ASSERT_NE(pFrame, nullptr);
  TakeBoxes();
  Type(pFrame, "ideas at the end");
  const std::string question = UnreadNotesQuestion();
  const CString other = g_strStudentAssignmentDir + "LAST.TXT";
  kestrane_testing::Scripting scripting(fx);
  scripting.AnswerFileDialog(std::string(other));
  fx.AnswerMessageBoxes({IDYES});
  Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
  fx.RunApp();
  EXPECT_EQ(Main(), nullptr) << "the program ended";
  int asked = 0;
  for (const std::string& box : TakeBoxes()) asked += box == question;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Read(file), kLastWeek);
  EXPECT_NE(Read(HostPath(other)).find("ideas at the end"), std::string::npos);
}

TEST_F(TopicNotesTest, ASaveThatFailsOffersRetryAndCancel) {
  StartProgram();
  OpenNavigator(3);
  // The student's assignment folder does not exist.
  fs::remove_all(HostPath(g_strStudentAssignmentDir));
  CMedSplit* pFrame = OpenInStage(3);
  ASSERT_NE(pFrame, nullptr);
  Type(pFrame, "an idea");
  TakeBoxes();
  fx.AnswerMessageBoxes({IDRETRY, IDCANCEL});
  Close(pFrame);
  CString path = g_strStudentAssignmentDir + g_strChooseFile;
  path.MakeUpper();
  const std::string expected = "Can not open:\r\n" + std::string(static_cast<LPCTSTR>(path)) + "\r\nfor saving.";
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{expected, expected})) << "asked again after Retry";
  const auto& shown = fx.ShownBoxes();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.back().type & 0xF, static_cast<unsigned>(MB_RETRYCANCEL));
}

}  // namespace
