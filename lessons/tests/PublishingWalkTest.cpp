// The Publishing stage on the demo course: Turn in All Documents copies
// exactly the stage files the student has, byte for byte, into the
// student's folder under the class's DOCS folder (and again replaces them),
// Turn in One Document copies the file picked in the file dialog, and a
// missing turn-in folder is told in one message while nothing is copied.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <vector>
#include <set>
#include <string>

#include "lessons/GuidDoc.h"
#include "lessons/GuidLine.h"
#include "lessons/Pubbmp.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Scripting.h"
#include "platform/win32/kernel/drives.h"
#include "platform/win32/help/recorder.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellWindowMessages.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/SafeSave.h"
#include "wordprocessor/TextPane.h"
#include "resources/resource.h"

namespace {

namespace fs = std::filesystem;
using kestrane_testing::Scripting;

class PublishingWalkTest : public LessonTest {
 protected:
  CPubbmp* OpenPublishing() {
    InstallDemoLessons();
    OpenAssignment(1);
    return dynamic_cast<CPubbmp*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CPubbmp), 6, 17));
  }
  fs::path TurnInFolder() const { return fs::path(demo.top()) / "net/CLASSES/ENG101/DOCS/STUDE002"; }
  // The names in the turn-in folder (temporary files included).
  std::set<std::string> TurnedIn() const {
    std::set<std::string> names;
    if (fs::exists(TurnInFolder()))
      for (const auto& entry : fs::directory_iterator(TurnInFolder())) names.insert(entry.path().filename().string());
    return names;
  }
  std::string TurnedInBytes(const std::string& name) const {
    return ReadFile(CString("N:\\CLASSES\\ENG101\\DOCS\\STUDE002\\") + name.c_str());
  }
  void Press(CPubbmp* pView, UINT nID) {
    // Far enough apart that two presses are never a double click.
    fx.Advance(1000);
    fx.Click(pView->GetDlgItem(static_cast<int>(nID))->GetSafeHwnd(), CPoint(10, 8));
  }
};

// The buttons' page stands at (12, 125)-(227, 165), reaching under the
// column of ideas beside it; its text wraps before that column begins, so
// its last words never run into the other column's text.
TEST_F(PublishingWalkTest, TheButtonsPageEndsBeforeTheIdeasColumn) {
  CPubbmp* pView = OpenPublishing();
  ASSERT_NE(pView, nullptr);
  CRect rcBottom, rcIdeas;
  pView->m_paneBottom.GetWindowRect(&rcBottom);
  pView->m_paneInstructions.GetWindowRect(&rcIdeas);
  CRect rcPlace = rcBottom;
  pView->ScreenToClient(&rcPlace);
  EXPECT_EQ(rcPlace, CRect(12, 125, 227, 165));
  const HWND hPane = pView->m_paneBottom.GetSafeHwnd();
  // Ink (dark pixels) of the page's text within four pixels of the ideas
  // column (under it, the column's own text shows).
  int nInk = 0;
  for (int y = 0; y < rcBottom.Height(); ++y)
    for (int x = rcIdeas.left - 4 - rcBottom.left; x < rcIdeas.left - rcBottom.left; ++x) {
      const COLORREF c = fx.Pixel(hPane, x, y);
      if (c != 0xFFFFFFFF && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++nInk;
    }
  EXPECT_EQ(nInk, 0);
  Picture("publishing");
}

TEST_F(PublishingWalkTest, TurnInAllCopiesExactlyTheFilesThereAreAndAgainReplacesThem) {
  CPubbmp* pView = OpenPublishing();
  ASSERT_NE(pView, nullptr);
  CString title;
  ActiveChild()->GetWindowText(title);
  EXPECT_STREQ(title, "Publishing");
  EXPECT_NE(std::string(EngineText(pView->m_paneTop)).find("Turn in your work"), std::string::npos);
  EXPECT_NE(std::string(EngineText(pView->m_paneBottom)).find("class folder"), std::string::npos);
  EXPECT_NE(std::string(EngineText(pView->m_paneInstructions)).find("Ideas for sharing"), std::string::npos);
  fs::create_directories(TurnInFolder());
  // Three of the six stage files, one of them with bytes no text has.
  const std::string draft("draft\0\xff\x01 bytes\r\n", 16);
  WriteFile(g_strStudentAssignmentDir + "1DRAFT.PGF", draft);
  WriteFile(g_strStudentAssignmentDir + "1CHOOSE.TXT", "topic notes");
  WriteFile(g_strStudentAssignmentDir + "1REFLECT.TXT", "I learnt\r\nto listen");
  const size_t boxes = fx.ShownBoxes().size();
  Press(pView, IDC_TURN_IN_ALL);
  EXPECT_EQ(TurnedIn(), (std::set<std::string>{"1CHOOSE.TXT", "1DRAFT.PGF", "1REFLECT.TXT"}));
  EXPECT_EQ(TurnedInBytes("1DRAFT.PGF"), draft);
  EXPECT_EQ(TurnedInBytes("1CHOOSE.TXT"), "topic notes");
  EXPECT_EQ(TurnedInBytes("1REFLECT.TXT"), "I learnt\r\nto listen");
  EXPECT_EQ(fx.ShownBoxes().size(), boxes) << "success says nothing";

  // Later work reaches the class only with the next turn-in, which
  // replaces the copies (a shorter file leaves nothing of the longer one).
  WriteFile(g_strStudentAssignmentDir + "1DRAFT.PGF", "v2");
  EXPECT_EQ(TurnedInBytes("1DRAFT.PGF"), draft);
  Press(pView, IDC_TURN_IN_ALL);
  EXPECT_EQ(TurnedInBytes("1DRAFT.PGF"), "v2");
  EXPECT_EQ(TurnedIn().size(), 3u);
  EXPECT_EQ(fx.ShownBoxes().size(), boxes);

  // The button pressed shows its down face with the caption inverted.
  HWND hButton = pView->GetDlgItem(IDC_TURN_IN_ALL)->GetSafeHwnd();
  fx.MouseDown(hButton, CPoint(10, 8));
  ::SendMessageA(hButton, BM_SETSTATE, TRUE, 0);
  Picture("publishing-button-pressed");
  // Released off the button: no turn-in.
  ::SendMessageA(hButton, WM_LBUTTONUP, 0, MAKELPARAM(400, 400));
  ::ReleaseCapture();
  fx.RunApp();

  const size_t asked = HelpRecorderRequests().size();
  pView->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  ASSERT_GT(HelpRecorderRequests().size(), asked);
  EXPECT_EQ(HelpRecorderRequests().back().data, 11950u);
  CString hint;
  pView->SendMessage(WM_GET_STATUS_HINT, 0, reinterpret_cast<LPARAM>(&hint));
  CString expected;
  expected.LoadString(IDS_HINT_PUBLISHING);
  EXPECT_EQ(hint, expected);
}

TEST_F(PublishingWalkTest, TurnInOneCopiesThePickedFileUnderItsOwnName) {
  CPubbmp* pView = OpenPublishing();
  ASSERT_NE(pView, nullptr);
  fs::create_directories(TurnInFolder());
  // A file from another of the student's folders.
  WriteFile("N:\\USERS\\STUDE002\\POEMS\\SPRING.TXT", "green again");
  Scripting scripting(fx);
  scripting.AnswerFileDialog("N:\\USERS\\STUDE002\\POEMS\\SPRING.TXT");
  Press(pView, IDC_TURN_IN_ONE);
  fx.RunApp();
  EXPECT_TRUE(scripting.unexpected().empty());
  EXPECT_EQ(TurnedIn(), (std::set<std::string>{"SPRING.TXT"}));
  EXPECT_EQ(TurnedInBytes("SPRING.TXT"), "green again");
  // Cancel copies nothing.
  scripting.CancelCommonDialog();
  Press(pView, IDC_TURN_IN_ONE);
  fx.RunApp();
  EXPECT_EQ(TurnedIn().size(), 1u);
}

TEST_F(PublishingWalkTest, AMissingTurnInFolderIsToldAndNothingIsCopied) {
  CPubbmp* pView = OpenPublishing();
  ASSERT_NE(pView, nullptr);
  fs::remove_all(fs::path(demo.top()) / "net/CLASSES/ENG101/DOCS");
  WriteFile(g_strStudentAssignmentDir + "1DRAFT.PGF", "draft");
  WriteFile(g_strStudentAssignmentDir + "1DEVELOP.TXT", "answers");
  const size_t boxes = fx.ShownBoxes().size();
  Press(pView, IDC_TURN_IN_ALL);
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 1) << "one message";
  const std::string text = fx.ShownBoxes().back().text;
  EXPECT_NE(text.find("N:\\CLASSES\\ENG101\\DOCS\\STUDE002\\"), std::string::npos) << text;
  EXPECT_NE(text.find("1DEVELOP.TXT\r\n1DRAFT.PGF"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(fs::path(demo.top()) / "net/CLASSES/ENG101/DOCS"));
}

// The draft corrected beside the proofreading guidelines, not saved yet: the
// turn-in saves it first and the class receives the corrected text; a save
// that fails is told and nothing is copied.
TEST_F(PublishingWalkTest, TurnInSavesTheOpenCorrectedDraftFirstAndAFailedSaveCopiesNothing) {
  InstallDemoLessons();
  OpenAssignment(1);
  fs::create_directories(TurnInFolder());
  const CString draftPath = g_strStudentAssignmentDir + g_strDraftFile;
  {
    // A document draft, written through a pane as the word processor does.
    const std::string text = "I recieve mail becuase I write.";
    WriteFile(draftPath, "");
    CTextPane pane;
    ASSERT_TRUE(pane.Create(WS_CHILD | 0x1C4, CRect(0, 0, 300, 200), Main(), 4001));
    pane.LoadFile(nullptr, FALSE);
    std::vector<char> record(sizeof(int32_t) + text.size());
    const auto n = static_cast<int32_t>(text.size());
    std::memcpy(record.data(), &n, sizeof n);
    std::memcpy(record.data() + sizeof n, text.data(), text.size());
    pane.SendMessage(RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(record.data()));
    SaveControlToFile(pane.m_hWnd, draftPath, true);
  }
  g_nStageGroup = 5;
  g_nStage = 16;
  app->m_pNextViewClass = nullptr;
  auto* pGuidDoc = static_cast<CGuidDoc*>(app->m_pGuidelinesTemplate->OpenDocumentFile(draftPath));
  ASSERT_NE(pGuidDoc, nullptr);
  pGuidDoc->SetGuidelinesFile(g_strProofGuidelinesFile);
  pGuidDoc->ActivateGuidelineView();
  pGuidDoc->UpdateAllViews(nullptr);
  fx.RunApp();
  CGuidLine* pGuidelines = pGuidDoc->GetGuidelineView();
  ASSERT_NE(pGuidelines, nullptr);
  // The corrections, as the spell checker makes them: the whole text replaced.
  const std::string corrected = "I receive mail because I write.";
  SelectionPair all{0, static_cast<int32_t>(pGuidelines->m_wndDraft.SendMessage(RTM_GET_TEXT_LENGTH, 0, 0))};
  pGuidelines->m_wndDraft.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&all));
  std::vector<char> record(sizeof(int32_t) + corrected.size());
  const auto n = static_cast<int32_t>(corrected.size());
  std::memcpy(record.data(), &n, sizeof n);
  std::memcpy(record.data() + sizeof n, corrected.data(), corrected.size());
  pGuidelines->m_wndDraft.SendMessage(RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(record.data()));

  CPubbmp* pView = dynamic_cast<CPubbmp*>(OpenStage(app->m_pStageTemplate, RUNTIME_CLASS(CPubbmp), 6, 17));
  ASSERT_NE(pView, nullptr);
  const size_t boxes = fx.ShownBoxes().size();
  Press(pView, IDC_TURN_IN_ALL);
  EXPECT_EQ(fx.ShownBoxes().size(), boxes);
  const std::string turnedIn = TurnedInBytes("1DRAFT.PGF");
  EXPECT_NE(turnedIn.find("receive"), std::string::npos);
  EXPECT_EQ(turnedIn.find("recieve"), std::string::npos);

  // Another correction that cannot be saved (the draft made read-only):
  // the message says so and the class keeps what it had.
  pGuidelines->m_wndDraft.SendMessage(RTM_SET_SELECTION, 1, reinterpret_cast<LPARAM>(&all));
  pGuidelines->m_wndDraft.SendMessage(RTM_INSERT_TEXT, 1, reinterpret_cast<LPARAM>(record.data()));
  char host[1024] = {};
  ASSERT_GT(KernelWindowsPathToHost(draftPath, host, sizeof host), 0u);
  ASSERT_EQ(::chmod(host, 0444), 0);
  Press(pView, IDC_TURN_IN_ALL);
  ::chmod(host, 0644);
  ASSERT_GE(fx.ShownBoxes().size(), boxes + 1);
  EXPECT_NE(fx.ShownBoxes().back().text.find("nothing was turned in"), std::string::npos)
      << fx.ShownBoxes().back().text;
  EXPECT_EQ(TurnedInBytes("1DRAFT.PGF"), turnedIn);
}

TEST(TurnInFilesTest, AFileThatCannotBeCopiedIsNamedAndLeavesNoTemporaryFile) {
  const fs::path top = fs::temp_directory_path() / ("kestrane-turnin-" + std::to_string(::getpid()));
  fs::create_directories(top / "docs");
  {
    std::FILE* f = std::fopen((top / "a.txt").c_str(), "wb");
    std::fputs("a", f);
    std::fclose(f);
  }
  KernelSetDrive('T', top.c_str(), DRIVE_FIXED, "TURNIN");
  const std::vector<CString> failed =
      TurnInFiles("T:\\DOCS\\", {{"T:\\A.TXT", "A.TXT"}, {"T:\\MISSING.TXT", "MISSING.TXT"}});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_STREQ(failed[0], "MISSING.TXT");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(top / "docs")) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"A.TXT"}));
  fs::remove_all(top);
}

}  // namespace
