// The Choosing A Topic notepad within the keyboard's reach: the stage opened
// from the menus by keys gives the notepad the keyboard, so what is typed at
// once lands in it and in nCHOOSE.TXT when the window closes (and adds to
// earlier notes rather than replacing them); and the Tab key reaches it from
// the kind buttons and from the content pane.
#include <filesystem>
#include <fstream>
#include <string>

#include "media/tests/MediaTestSupport.h"
#include "platform/testing/Files.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/user/simulate.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"

namespace fs = std::filesystem;

namespace {

using kestrane_testing::kAlt;
using kestrane_testing::kCtrl;
using kestrane_testing::kShift;
using kestrane_testing::Scripting;

class NotepadKeysTest : public MediaTest {
 protected:
  // The notes file of the assignment as a host path (its folder made).
  std::string NotesFile() {
    std::string path = static_cast<LPCTSTR>(g_strStudentAssignmentDir + g_strChooseFile);
    EXPECT_EQ(path.rfind("N:\\", 0), 0u) << path;
    path = path.substr(3);
    for (char& ch : path)
      if (ch == '\\') ch = '/';
    const std::string host = NetPath(path);
    fs::create_directories(fs::path(host).parent_path());
    return host;
  }
  // Assignment, Prewriting, Choosing A Topic: by keys, as a student who
  // does not use the mouse opens the stage.
  // The keys are queued at once: the menus take them in their own loop.
  CMedSplit* OpenStageByKeys() {
    UserInputKey(VK_MENU, true);
    UserInputKey('A', true, "a");
    UserInputKey('A', false);
    UserInputKey(VK_MENU, false);
    UserInputKey('P', true, "p");
    UserInputKey('P', false);
    Scripting::Key(VK_DOWN);
    Scripting::Key(VK_RETURN);
    fx.RunApp();
    return dynamic_cast<CMedSplit*>(ActiveChild());
  }
  static std::string NotesShown(CMedSplit* pFrame) {
    CString shown;
    Left(pFrame)->m_editNotes.GetWindowText(shown);
    return static_cast<LPCTSTR>(shown);
  }
  static bool NotepadHasTheKeyboard(CMedSplit* pFrame) {
    return ::GetFocus() == Left(pFrame)->m_editNotes.m_hWnd;
  }
};

TEST_F(NotepadKeysTest, OpenedByKeysTheNotepadTakesWhatIsTypedAtOnce) {
  StartProgram();
  OpenNavigator(4);
  const std::string file = NotesFile();
  ASSERT_FALSE(fs::exists(file));

  CMedSplit* pFrame = OpenStageByKeys();
  ASSERT_NE(pFrame, nullptr) << "the stage did not open";
  EXPECT_TRUE(NotepadHasTheKeyboard(pFrame));
  fx.TypeText("A dog that talks to the moon");
  EXPECT_EQ(NotesShown(pFrame), "A dog that talks to the moon");
  Picture("stage-notes-typed-by-keys");
  const HWND hStage = pFrame->m_hWnd;
  fx.PressKey(VK_F4, kCtrl);
  EXPECT_FALSE(::IsWindow(hStage)) << "Ctrl+F4 closes the stage";
  EXPECT_EQ(kestrane_testing::ReadFile(file), "A dog that talks to the moon");

  // Opened again: typing at once adds to the notes, never replaces them.
  pFrame = OpenStageByKeys();
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(NotepadHasTheKeyboard(pFrame));
  fx.PressKey(VK_RETURN);
  fx.TypeText("A lost key");
  fx.PressKey(VK_F4, kCtrl);
  EXPECT_EQ(kestrane_testing::ReadFile(file), "A dog that talks to the moon\r\nA lost key");
}

// Tab and Shift+Tab come round to the notepad from its own pane's kind
// buttons and from the content pane the student clicked into.
TEST_F(NotepadKeysTest, TabComesRoundToTheNotepadFromEveryPane) {
  StartProgram();
  OpenNavigator(4);
  const std::string file = NotesFile();
  CMedSplit* pFrame = OpenInStage(4);
  ASSERT_NE(pFrame, nullptr);
  ASSERT_TRUE(NotepadHasTheKeyboard(pFrame));

  struct Case {
    const char* name;
    unsigned modifiers;
  };
  for (const Case& c : {Case{"Tab", kestrane_testing::kNone}, Case{"Shift+Tab", kShift}}) {
    SCOPED_TRACE(c.name);
    // From the notepad, round its pane and the content pane, and back.
    int nPresses = 0;
    fx.PressKey(VK_TAB, c.modifiers);
    EXPECT_FALSE(NotepadHasTheKeyboard(pFrame)) << "Tab leaves the notepad";
    while (!NotepadHasTheKeyboard(pFrame) && nPresses < 200) {
      fx.PressKey(VK_TAB, c.modifiers);
      ++nPresses;
    }
    EXPECT_TRUE(NotepadHasTheKeyboard(pFrame)) << "Tab never came back to the notepad";

    // From the content pane, after a click into it.
    CWnd* pContent = Content(pFrame);
    ASSERT_NE(pContent, nullptr);
    CRect rc;
    pContent->GetClientRect(&rc);
    fx.Advance(1000);  // a click of its own, not a double click that opens a picture
    fx.Click(pContent->m_hWnd, POINT{rc.right - 4, rc.bottom - 4});
    EXPECT_FALSE(NotepadHasTheKeyboard(pFrame));
    for (nPresses = 0; !NotepadHasTheKeyboard(pFrame) && nPresses < 200; ++nPresses) fx.PressKey(VK_TAB, c.modifiers);
    EXPECT_TRUE(NotepadHasTheKeyboard(pFrame)) << "Tab never reached the notepad from the content pane";
  }
  fx.TypeText("reached");
  fx.PressKey(VK_F4, kCtrl);
  EXPECT_EQ(kestrane_testing::ReadFile(file), "reached");
}

}  // namespace
