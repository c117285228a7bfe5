// Organizing Ideas as a student meets it: the firsthand biography's boxes
// and labels over its picture, typing, closing and reopening, the
// organizer file byte for byte, exit with the window open, a save that
// fails, and a file that cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "lessons/Organiser.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "app/ClassroomApp.h"
#include "base/tests/BmpFiles.h"
#include "wordprocessor/SafeSave.h"

namespace {

using kestrane_testing::Scripting;

class OrganiserWalkTest : public LessonTest {
 protected:
  CString OrgPath() const { return g_strStudentAssignmentDir + g_strOrganizerFile; }
  void Prepare() {
    OpenAssignment(1);
    WriteFile(GetLessonGraphicsFolder(app->Roots()) + g_strAssignmentFolder + g_strOrganizerPicture,
              MakeBmpFile(BmpForm{40, 8}, 463, 700));
    WriteFile(g_strStudentAssignmentDir + "KEEP", "");
  }
  void Type(COrgEd* pForm, UINT nID, const std::string& text) {
    CWnd* pField = pForm->GetDlgItem(nID);
    ASSERT_NE(pField, nullptr);
    fx.Click(pField->GetSafeHwnd(), CPoint(5, 5));
    fx.TypeText(text);
  }
  void Close() {
    ActiveChild()->SendMessage(WM_CLOSE, 0, 0);
    fx.RunApp();
  }
  static std::string Golden(const char* second) {
    std::string s;
    s += '\x00';
    s += static_cast<char>(std::string(second).size()) + std::string(second);
    for (int i = 0; i < 5; ++i) s += '\x00';
    return s;
  }
};

TEST_F(OrganiserWalkTest, TypeCloseAndReopen) {
  Prepare();
  COrgEd* pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  CString title;
  ActiveChild()->GetWindowText(title);
  EXPECT_EQ(std::string(title), "Prewriting: Organizing Ideas");
  for (UINT id = IDC_ORG_FIELD1; id <= IDC_ORG_FIELD7; ++id)
    EXPECT_EQ(pForm->GetDlgItem(id)->IsWindowVisible() != FALSE, id != IDC_ORG_FIELD7) << id;
  EXPECT_EQ(std::string(pForm->m_strLabels[0]), "Person");
  EXPECT_EQ(std::string(pForm->m_strLabels[5]), "Significance of Subject");
  // A first visit closed without typing writes nothing.
  Close();
  EXPECT_FALSE(Exists(OrgPath()));

  pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  Type(pForm, IDC_ORG_FIRST_FIELD + 1, "Tall, with a red scarf");
  Picture("organiser");
  Close();
  EXPECT_EQ(ReadFile(OrgPath()), Golden("Tall, with a red scarf"));

  // Reopened, the text is back; closing again without typing rewrites
  // nothing (a blocked temporary name would make any write fail loudly).
  pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  CString text;
  pForm->GetDlgItem(IDC_ORG_FIRST_FIELD + 1)->GetWindowText(text);
  EXPECT_EQ(std::string(text), "Tall, with a red scarf");
  ::CreateDirectoryA(SafeSaveTempPath(OrgPath()), nullptr);
  const size_t boxes = fx.ShownBoxes().size();
  Close();
  EXPECT_EQ(fx.ShownBoxes().size(), boxes);
  EXPECT_TRUE(Documents(app->m_pOrganizerTemplate).empty());
  ::RemoveDirectoryA(SafeSaveTempPath(OrgPath()));
}

// The hint says to begin typing in the first box and to use the scroll bar
// on the right to reach the others: the first box has the keyboard as the
// screen opens, and a scroll bar beside the boxes (clicked below its thumb,
// or the wheel turned over a box) brings the last box into sight.
TEST_F(OrganiserWalkTest, TypingGoesToTheFirstBoxAndTheScrollBarReachesTheLast) {
  Prepare();
  COrgEd* pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  CWnd* pFirst = pForm->GetDlgItem(IDC_ORG_FIRST_FIELD);
  EXPECT_EQ(::GetFocus(), pFirst->GetSafeHwnd());
  fx.TypeText("Aunt Rosa");
  CString text;
  pFirst->GetWindowText(text);
  EXPECT_EQ(std::string(text), "Aunt Rosa");

  CRect client;
  pForm->GetClientRect(&client);
  ASSERT_LT(client.Height(), 700) << "the picture is taller than the form";
  EXPECT_TRUE(pForm->GetStyle() & WS_VSCROLL);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(pForm->GetScrollInfo(SB_VERT, &si));
  EXPECT_EQ(si.nMax, 699);
  EXPECT_EQ(si.nPage, UINT(client.Height()));
  Picture("organiser-scroll-bar");

  // The last box of the firsthand biography, below the form's bottom.
  CWnd* pLast = pForm->GetDlgItem(IDC_ORG_FIRST_FIELD + 5);
  auto lastInSight = [&] {
    CRect rcForm, rcLast;
    pForm->GetClientRect(&rcForm);
    pForm->ClientToScreen(&rcForm);
    pLast->GetWindowRect(&rcLast);
    return rcForm.PtInRect(rcLast.TopLeft()) && rcForm.PtInRect(CPoint(rcLast.right - 1, rcLast.bottom - 1));
  };
  EXPECT_FALSE(lastInSight());
  CRect rcWindow;
  pForm->GetWindowRect(&rcWindow);
  for (int i = 0; i < 5 && !lastInSight(); ++i) {
    fx.ClickScreen(CPoint(rcWindow.right - 6, rcWindow.bottom - 40));
    fx.RunApp();
  }
  EXPECT_TRUE(lastInSight());
  ASSERT_TRUE(pForm->GetScrollInfo(SB_VERT, &si));
  EXPECT_EQ(si.nPos, pForm->GetScrollPosition().y);
  EXPECT_GT(si.nPos, 0);
  Picture("organiser-scrolled");

  // The wheel turned up over the first box scrolls back to the top.
  for (int i = 0; i < 20; ++i) pFirst->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  fx.RunApp();
  EXPECT_EQ(pForm->GetScrollPosition().y, 0);
}

TEST_F(OrganiserWalkTest, ExitingWithTheOrganiserOpenSavesIt) {
  Prepare();
  COrgEd* pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  Type(pForm, IDC_ORG_FIRST_FIELD, "Grandpa Joe");
  EXPECT_TRUE(SendCommandToAllDocuments(ID_COMMIT_EDITS));
  std::string golden = '\x0B' + std::string("Grandpa Joe");
  for (int i = 0; i < 6; ++i) golden += '\x00';
  EXPECT_EQ(ReadFile(OrgPath()), golden);
}

TEST_F(OrganiserWalkTest, AFailedSaveKeepsTheOldFileAndTheWindow) {
  Prepare();
  WriteFile(OrgPath(), Golden("old"));
  COrgEd* pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  Type(pForm, IDC_ORG_FIRST_FIELD + 2, "new words");
  ::CreateDirectoryA(SafeSaveTempPath(OrgPath()), nullptr);
  fx.AnswerMessageBoxes({IDOK, IDNO});
  const size_t boxes = fx.ShownBoxes().size();
  Close();
  EXPECT_EQ(ReadFile(OrgPath()), Golden("old"));
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 2);
  EXPECT_NE(fx.ShownBoxes().back().text.find("Can not save your current work at the default path:"), std::string::npos);
  ASSERT_FALSE(Documents(app->m_pOrganizerTemplate).empty()) << "No keeps the window";
  CString text;
  pForm->GetDlgItem(IDC_ORG_FIRST_FIELD + 2)->GetWindowText(text);
  EXPECT_EQ(std::string(text), "new words");
  ::RemoveDirectoryA(SafeSaveTempPath(OrgPath()));
}

// Closed by its close box with a save that fails, answered "close without
// saving": the save is tried once and the question asked once, the window
// goes and the old file stays.
TEST_F(OrganiserWalkTest, AFailedSaveAtTheCloseBoxIsTriedAndAskedOnce) {
  Prepare();
  WriteFile(OrgPath(), Golden("old"));
  COrgEd* pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  Type(pForm, IDC_ORG_FIRST_FIELD + 2, "new words");
  ::CreateDirectoryA(SafeSaveTempPath(OrgPath()), nullptr);
  fx.AnswerMessageBoxes({IDOK, IDYES});
  const size_t boxes = fx.ShownBoxes().size();
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_EQ(ReadFile(OrgPath()), Golden("old"));
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 2);
  EXPECT_NE(fx.ShownBoxes().back().text.find("Can not save your current work at the default path:"), std::string::npos);
  EXPECT_TRUE(Documents(app->m_pOrganizerTemplate).empty()) << "Yes closes the window";
  ::RemoveDirectoryA(SafeSaveTempPath(OrgPath()));
}

TEST_F(OrganiserWalkTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  Prepare();
  const std::string damaged = std::string("\x05") + "ab";  // a string cut short
  WriteFile(OrgPath(), damaged);
  COrgEd* pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  bool bTold = false;
  for (const auto& box : fx.ShownBoxes())
    if (box.text.find("could not be read") != std::string::npos) bTold = true;
  EXPECT_TRUE(bTold);
  Type(pForm, IDC_ORG_FIRST_FIELD, "typed anyway");
  Close();
  EXPECT_EQ(ReadFile(OrgPath()), damaged);
}

// What was typed over an organizer that could not be read is not dropped
// at close without a word: the student is asked whether to save it under
// another name. Cancel keeps the window; Yes saves under the name chosen
// and leaves the unreadable file as it was.
TEST_F(OrganiserWalkTest, ClosingAfterAnUnreadableFileOffersAnotherName) {
  Prepare();
  const std::string damaged = std::string("\x05") + "ab";
  WriteFile(OrgPath(), damaged);
  COrgEd* pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  Type(pForm, IDC_ORG_FIRST_FIELD + 2, "typed anyway");
  fx.AnswerMessageBoxes({IDCANCEL});
  const size_t boxes = fx.ShownBoxes().size();
  Close();
  ASSERT_EQ(fx.ShownBoxes().size(), boxes + 1);
  EXPECT_EQ(fx.ShownBoxes().back().text, std::string(OrganizerUnreadableAtClose(pForm->m_strOrganizerFile)));
  ASSERT_FALSE(Documents(app->m_pOrganizerTemplate).empty()) << "Cancel keeps the window";

  const CString other = g_strStudentAssignmentDir + "OTHER.ORG";
  Scripting scripting(fx);
  scripting.AnswerFileDialog(std::string(other));
  fx.AnswerMessageBoxes({IDYES});
  Close();
  EXPECT_TRUE(Documents(app->m_pOrganizerTemplate).empty());
  EXPECT_EQ(ReadFile(OrgPath()), damaged);
  EXPECT_NE(ReadFile(other).find("\x0Ctyped anyway"), std::string::npos);
}

// Ending the program with the organizer open asks the same question as
// closing its window: File > Exit answered Cancel keeps the program and the
// window; answered Yes saves under the name chosen, never over the file
// that could not be read, and the program ends.
TEST_F(OrganiserWalkTest, ExitingAfterAnUnreadableFileOffersAnotherName) {
  Prepare();
  const std::string damaged = std::string("\x05") + "ab";
  WriteFile(OrgPath(), damaged);
  COrgEd* pForm = OpenOrganiser();
  ASSERT_NE(pForm, nullptr);
  Type(pForm, IDC_ORG_FIRST_FIELD + 3, "typed before exit");
  const std::string question(OrganizerUnreadableAtClose(pForm->m_strOrganizerFile));
  auto asked = [&](size_t from) {
    int n = 0;
    for (size_t i = from; i < fx.ShownBoxes().size(); ++i) n += fx.ShownBoxes()[i].text == question;
    return n;
  };

  fx.AnswerMessageBoxes({IDCANCEL});
  size_t boxes = fx.ShownBoxes().size();
  Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
  fx.RunApp();
  EXPECT_EQ(asked(boxes), 1);
  ASSERT_NE(Main(), nullptr) << "Cancel keeps the program";
  ASSERT_FALSE(Documents(app->m_pOrganizerTemplate).empty()) << "Cancel keeps the window";

  const CString other = g_strStudentAssignmentDir + "OTHER.ORG";
  Scripting scripting(fx);
  scripting.AnswerFileDialog(std::string(other));
  fx.AnswerMessageBoxes({IDYES});
  boxes = fx.ShownBoxes().size();
  Main()->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
  fx.RunApp();
  EXPECT_EQ(asked(boxes), 1) << "asked once, not again as the window goes";
  EXPECT_EQ(Main(), nullptr) << "the program ended";
  EXPECT_EQ(ReadFile(OrgPath()), damaged);
  EXPECT_NE(ReadFile(other).find("\x11typed before exit"), std::string::npos);
}

// Damaged organizer files the reader once took short or different: a
// box's length set to 0 (the boxes after it shifted and the last ones
// emptied), a byte left over after the seventh box, a zero inside a text
// (the box showed it cut there). Each is told as unreadable; one key typed
// and the window closed leaves the file as it was.
TEST_F(OrganiserWalkTest, DamagedFilesAreToldAndNeverWrittenOver) {
  Prepare();
  const std::string good = Golden("Tall, with a red scarf");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a length set to 0", [&] { std::string b = good; b[1] = '\0'; return b; }()},
      {"a byte left over", good + "x"},
      {"a zero inside a text", [&] { std::string b = good; b[6] = '\0'; return b; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(OrgPath(), c.bytes);
    const size_t boxes = fx.ShownBoxes().size();
    COrgEd* pForm = OpenOrganiser();
    ASSERT_NE(pForm, nullptr);
    bool bTold = false;
    for (size_t i = boxes; i < fx.ShownBoxes().size(); ++i)
      if (fx.ShownBoxes()[i].text.find("could not be read") != std::string::npos) bTold = true;
    EXPECT_TRUE(bTold);
    Type(pForm, IDC_ORG_FIRST_FIELD, "x");
    fx.AnswerMessageBoxes({IDNO});  // not under another name
    Close();
    EXPECT_TRUE(Documents(app->m_pOrganizerTemplate).empty());
    EXPECT_EQ(ReadFile(OrgPath()), c.bytes);
  }
}

}  // namespace
