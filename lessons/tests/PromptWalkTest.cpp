// Developing a Topic as a student meets it: the questions of the course
// CD's question file one by one, replies typed and kept, the explanation
// over the reply box, Next past the last question opening Organizing
// Ideas, and the reply document with its text export on disk, byte for
// byte; reopening starts at question 1; a save that fails keeps the old
// file and asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lessons/PromptView.h"
#include "lessons/PromptfvDoc.h"
#include "lessons/tests/LessonTestSupport.h"
#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"

using kestrane_testing::Scripting;

namespace {

const char kQuestions[] =
    "Developing\r\ntopicson\r\nWho is *?  Tell about\r\nthe person.\r\n\r\nThink of someone you know well.\r\n"
    "Name them.\r\n\r\nWhat does * look like?\r\n\r\nDescribe one detail.";

class PromptWalkTest : public LessonTest {
 protected:
  CString ReplyPath() const { return g_strStudentAssignmentDir + g_strDevelopFile; }

  // As the navigator opens stage 7 the first time.
  CPromptfvDoc* OpenNew() {
    WriteFile(g_strLessonPromptDir + g_strDevelopPromptFile, kQuestions);
    // The student's assignment folder, as the navigator leaves it.
    WriteFile(g_strStudentAssignmentDir + "KEEP", "");
    g_nStageGroup = 2;
    g_nStage = 7;
    auto* pDoc = static_cast<CPromptfvDoc*>(app->m_pPromptTemplate->OpenDocumentFile(nullptr));
    if (pDoc == nullptr) return nullptr;
    pDoc->SetPromptFile(g_strDevelopPromptFile);
    pDoc->ActivatePromptView();
    pDoc->UpdateAllViews(nullptr);
    pDoc->PositionViewFrames();
    pDoc->SetPathName(ReplyPath(), FALSE);
    pDoc->SetModifiedFlag(TRUE);
    fx.RunApp();
    return pDoc;
  }
  CPromptView* View() const { return static_cast<CPromptView*>(ActiveView()); }
  std::string QuestionLine() const {
    CString s;
    View()->GetDlgItemText(IDC_PROMPT_QUESTION_LINE, s);
    return std::string(s);
  }
  void TypeReply(const std::string& text) {
    View()->m_editReply.SetFocus();
    fx.TypeText(text);
  }
};

TEST_F(PromptWalkTest, RepliesAreKeptAndSavedWithTheirTextExport) {
  InstallDemoLessons();
  OpenAssignment(1);
  CPromptfvDoc* pDoc = OpenNew();
  ASSERT_NE(pDoc, nullptr);
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CPromptView)));
  EXPECT_EQ(pDoc->m_nQuestionCount, 2);
  EXPECT_EQ(QuestionLine(), "Question 1 of 2");
  EXPECT_EQ(std::string(pDoc->m_arrDisplayedQuestions[0]), "Who is \"Your Topic\"?  Tell about the person.");
  CString title;
  ActiveChild()->GetWindowText(title);
  EXPECT_EQ(std::string(title), "Prewriting: Developing A Topic");

  const std::string first(254, 'a');
  const std::string second(255, 'b');
  TypeReply(first);
  Picture("prompt-view");

  // The explanation covers the reply box, 2 pixels inside it.
  {
    Scripting scripting(fx);
    std::string text;
    CRect rcDialog;
    Scripting::Dialog dialog;
    dialog.templateId = IDD_EXPLANATION;
    dialog.steps.push_back([&](HWND dlg) {
      char buf[256] = {};
      ::GetDlgItemTextA(dlg, IDC_EXPLANATION_TEXT, buf, sizeof buf);
      text = buf;
      ::GetWindowRect(dlg, &rcDialog);
      fx.SavePicture(dlg, "lessons-pictures/explanation.png");
    });
    scripting.ExpectDialog(dialog);
    View()->SendMessage(WM_COMMAND, ID_SHOW_EXPLANATION, 0);
    EXPECT_EQ(text, "Think of someone you know well.\r\nName them.");
    CRect rcReply;
    View()->m_editReply.GetWindowRect(&rcReply);
    EXPECT_EQ(rcDialog.left, rcReply.left + 2);
    EXPECT_EQ(rcDialog.top, rcReply.top + 2);
    EXPECT_EQ(rcDialog.right, rcReply.right - 2);
    EXPECT_EQ(rcDialog.bottom, rcReply.bottom - 2);
  }

  ActiveView()->PostMessage(0x0405, 0, 0);  // the navigator's Next
  fx.RunApp();
  EXPECT_EQ(QuestionLine(), "Question 2 of 2");
  EXPECT_EQ(std::string(pDoc->m_arrReplies[0]), first) << "stored before question 2 showed";
  TypeReply(second);
  ActiveView()->PostMessage(0x0405, 0, 0);
  fx.RunApp();

  // Past the last question: Organizing Ideas is asked for and the window
  // closed, saving both files.
  for (const auto& box : fx.ShownBoxes()) ADD_FAILURE() << box.text;
  EXPECT_EQ(ActiveStage(), StageOf(ID_STAGE_ORGANIZING_IDEAS)) << "the navigator opened the stage asked for";
  EXPECT_TRUE(Documents(app->m_pPromptTemplate).empty());

  std::string golden;
  golden += '\x00';
  golden += '\x0A' + std::string("Your Topic");
  golden += std::string("\x02\x00\x01\x00", 4);
  golden += '\x0A' + std::string("1FB-DT.PRM");
  golden += '\x0A' + std::string("Developing");
  golden += std::string("\x02\x00", 2);
  golden += '\xFE' + first;
  golden += std::string("\xFF\xFF\x00", 3) + second;
  EXPECT_EQ(ReadFile(ReplyPath()), golden);
  EXPECT_EQ(ReadFile(g_strStudentAssignmentDir + "1DEVELOP.TXT"),
            "Topic:\r\nNo Topic Chosen\r\n\r\nPrompt #1:\r\nWho is \"Your Topic\"?  Tell about the person.\r\n\r\n"
            "Reply:\r\n" + first + "\r\n\r\nPrompt #2:\r\nWhat does \"Your Topic\" look like?\r\n\r\nReply:\r\n" + second);

  // Reopening starts at question 1 with its reply.
  auto* pAgain = static_cast<CPromptfvDoc*>(app->m_pPromptTemplate->OpenDocumentFile(ReplyPath()));
  fx.RunApp();
  ASSERT_NE(pAgain, nullptr);
  EXPECT_EQ(QuestionLine(), "Question 1 of 2");
  CString reply;
  View()->m_editReply.GetWindowText(reply);
  EXPECT_EQ(std::string(reply), first);
}

// The prompt screen's menu bar has a Questions menu whose three items reach
// the screen: Next and Previous move between the questions, Show
// Explanation opens the explanation.
TEST_F(PromptWalkTest, TheQuestionsMenuReachesTheScreen) {
  InstallDemoLessons();
  OpenAssignment(1);
  ASSERT_NE(OpenNew(), nullptr);
  HMENU bar = ::GetMenu(Main()->GetSafeHwnd());
  HMENU questions = nullptr;
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    char title[32] = {};
    ::GetMenuStringA(bar, static_cast<UINT>(i), title, sizeof title, MF_BYPOSITION);
    if (std::string(title) == "&Questions") questions = ::GetSubMenu(bar, i);
  }
  ASSERT_NE(questions, nullptr);
  const struct {
    UINT id;
    const char* text;
  } items[] = {{ID_ASSIGNMENT_NEXT, "&Next Question"},
               {ID_ASSIGNMENT_PREVIOUS, "&Previous Question"},
               {ID_SHOW_EXPLANATION, "Show &Explanation"}};
  for (const auto& item : items) {
    char text[64] = {};
    EXPECT_GT(::GetMenuStringA(questions, item.id, text, sizeof text, MF_BYCOMMAND), 0) << item.id;
    EXPECT_EQ(std::string(text), item.text);
  }

  // Chosen as the menu sends them: to the main window.
  Main()->PostMessage(WM_COMMAND, ID_ASSIGNMENT_NEXT, 0);
  fx.RunApp();
  EXPECT_EQ(QuestionLine(), "Question 2 of 2");
  Main()->PostMessage(WM_COMMAND, ID_ASSIGNMENT_PREVIOUS, 0);
  fx.RunApp();
  EXPECT_EQ(QuestionLine(), "Question 1 of 2");
  Scripting scripting(fx);
  bool shown = false;
  Scripting::Dialog dialog;
  dialog.templateId = IDD_EXPLANATION;
  dialog.steps.push_back([&](HWND) { shown = true; });
  scripting.ExpectDialog(dialog);
  Main()->PostMessage(WM_COMMAND, ID_SHOW_EXPLANATION, 0);
  fx.RunApp();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(scripting.unexpected().empty());
}

TEST_F(PromptWalkTest, PreviousBeforeTheFirstQuestionOpensChoosingATopic) {
  OpenAssignment(1);
  ASSERT_NE(OpenNew(), nullptr);
  ActiveView()->PostMessage(0x0406, 0, 0);
  fx.RunApp();
  EXPECT_EQ(ActiveStage(), StageOf(ID_STAGE_CHOOSING_TOPIC)) << "the navigator opened the stage asked for";
  EXPECT_TRUE(Documents(app->m_pPromptTemplate).empty());
}

// A save that cannot write (the temporary file's name is taken by a
// folder) keeps the old reply document byte for byte and asks; No keeps
// the window and the typed reply.
TEST_F(PromptWalkTest, AFailedSaveKeepsTheOldFileAndAsks) {
  OpenAssignment(1);
  // The old file is there before the window opens (one written after it
  // would be another desktop's, and asked about as such).
  WriteFile(ReplyPath(), "old bytes");
  CPromptfvDoc* pDoc = OpenNew();
  ASSERT_NE(pDoc, nullptr);
  ::CreateDirectoryA(ReplyPath() + ".~tmp", nullptr);
  TypeReply("new reply");
  fx.AnswerMessageBoxes({IDOK, IDNO});  // the save failure, then "close without saving?" No
  const size_t before = fx.ShownBoxes().size();
  ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  fx.RunApp();
  EXPECT_EQ(ReadFile(ReplyPath()), "old bytes");
  ASSERT_EQ(fx.ShownBoxes().size(), before + 2);
  EXPECT_EQ(fx.ShownBoxes().back().text, std::string(PromptCannotSaveQuestion(ReplyPath())));
  ASSERT_TRUE(Shows(RUNTIME_CLASS(CPromptView)));
  CString reply;
  View()->m_editReply.GetWindowText(reply);
  EXPECT_EQ(std::string(reply), "new reply");
  ::RemoveDirectoryA(ReplyPath() + ".~tmp");
}

// Damaged reply documents the reader once took short: the question count
// set from 2 to 1 (the second reply showed empty, and a save wrote the
// file without it), a byte left over, a zero inside a reply. Each is
// refused with a message and no window opens, so nothing is saved over it.
TEST_F(PromptWalkTest, DamagedReplyDocumentsAreRefusedAndNeverWrittenOver) {
  OpenAssignment(1);
  WriteFile(g_strLessonPromptDir + g_strDevelopPromptFile, kQuestions);
  WriteFile(g_strStudentAssignmentDir + "KEEP", "");
  std::string good;
  good += '\x00';
  good += '\x0A' + std::string("Your Topic");
  good += std::string("\x02\x00\x00\x00", 4);
  good += '\x0A' + std::string("1FB-DT.PRM");
  good += '\x0A' + std::string("Developing");
  good += std::string("\x02\x00", 2);
  good += '\x05' + std::string("first");
  good += '\x06' + std::string("second");
  {
    // The whole file opens, with both replies.
    WriteFile(ReplyPath(), good);
    auto* pDoc = static_cast<CPromptfvDoc*>(app->m_pPromptTemplate->OpenDocumentFile(ReplyPath()));
    fx.RunApp();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(pDoc->m_arrReplies.GetSize(), 2);
    EXPECT_EQ(std::string(pDoc->m_arrReplies[1]), "second");
    ActiveChild()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
    ASSERT_TRUE(Documents(app->m_pPromptTemplate).empty());
  }
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"count set to 1", [&] { std::string b = good; b[12] = '\x01'; return b; }()},
      {"a byte left over", good + "x"},
      {"a zero inside a reply", [&] { std::string b = good; b[b.size() - 3] = '\0'; return b; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(ReplyPath(), c.bytes);
    const size_t boxes = fx.ShownBoxes().size();
    EXPECT_EQ(app->m_pPromptTemplate->OpenDocumentFile(ReplyPath()), nullptr);
    fx.RunApp();
    ASSERT_EQ(fx.ShownBoxes().size(), boxes + 1);
    EXPECT_EQ(fx.ShownBoxes().back().text, std::string(PromptRepliesUnreadable(ReplyPath())));
    EXPECT_TRUE(Documents(app->m_pPromptTemplate).empty());
    fx.TypeText("x");
    fx.RunApp();
    EXPECT_EQ(ReadFile(ReplyPath()), c.bytes);
  }
}

}  // namespace
