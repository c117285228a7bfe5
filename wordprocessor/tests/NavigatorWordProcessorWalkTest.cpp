// The word processor's windows as a user meets them through the desk, the
// menus and the navigator: the journal typed, closed and reopened; the
// class announcement posted by the instructor and read by a student; the
// Drafting stage typed and left by Next and come back to by Previous; the
// font dialog over the word processor.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/Scripting.h"
#include "resources/resource.h"
#include "base/windows/AssignmentContext.h"
#include "base/windows/ShellWindowMessages.h"
#include "app/tests/NavigatorTestSupport.h"
#include "textengine/textcontrol.h"
#include "wordprocessor/windows/ADJPageDoc.h"
#include "wordprocessor/windows/VskPgView.h"

using kestrane_testing::Scripting;

namespace {

class NavigatorWordProcessorWalkTest : public NavigatorTest {
 protected:
  // A tool command as the desk's spots and the menus run it.
  void RunTool(UINT nID) {
    Main()->PostMessage(WM_RUN_COMMAND, nID, 0);
    fx.RunApp();
  }
  static std::string Text(CWnd* pControl) {
    const int n = static_cast<int>(pControl->SendMessage(RTM_GET_TEXT_LENGTH));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(pControl->SendMessage(WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()))));
    return s;
  }
  CADJPageDoc* Adjunct() const {
    const auto docs = Documents(app->m_pAdjunctDocTemplate);
    return docs.empty() ? nullptr : static_cast<CADJPageDoc*>(docs.front());
  }
  CView* ViewOf(CDocument* pDoc) const {
    POSITION pos = pDoc->GetFirstViewPosition();
    return pos != nullptr ? pDoc->GetNextView(pos) : nullptr;
  }
  void Type(CView* pView, const std::string& text) {
    pView->SetFocus();
    fx.TypeText(text);
    fx.RunApp();
  }
  bool CloseFrame(CFrameWnd* pFrame) {
    const HWND h = pFrame->m_hWnd;
    ::PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    fx.RunApp();
    return !::IsWindow(h);
  }
  void Picture(const std::string& name) {
    fx.RunApp();
    fx.SavePicture(Main()->m_hWnd, "wordprocessor/navigator-" + name + ".png");
  }
};

TEST_F(NavigatorWordProcessorWalkTest, TheJournalKeepsWhatWasTypedAcrossClosing) {
  StartAndLogIn(kStudent);
  const size_t nBoxes = fx.ShownBoxes().size();
  RunTool(ID_JOURNAL);
  ASSERT_NE(Adjunct(), nullptr);
  EXPECT_EQ(Adjunct()->m_nMode, CADJPageDoc::kJournal);
  CView* pView = ViewOf(Adjunct());
  ASSERT_NE(pView, nullptr);
  Type(pView, "Monday: I chose my topic.");
  Picture("journal");
  ASSERT_TRUE(CloseFrame(pView->GetParentFrame()));
  EXPECT_EQ(Adjunct(), nullptr);
  EXPECT_NE(ReadHost("net/USERS/STUDE002/JOURNAL.PGF").find("Monday: I chose my topic."), std::string::npos);

  RunTool(ID_JOURNAL);
  ASSERT_NE(Adjunct(), nullptr);
  EXPECT_EQ(Text(ViewOf(Adjunct())), "Monday: I chose my topic.");
  EXPECT_EQ(fx.ShownBoxes().size(), nBoxes) << "the journal saves and opens without a question";
}

TEST_F(NavigatorWordProcessorWalkTest, TheInstructorsAnnouncementIsWhatTheStudentReads) {
  StartAndLogIn(kInstructor);
  demo.MakeHostFolder("net/USERS/TEACH001");
  RunTool(ID_POST_ANNOUNCEMENTS);
  ASSERT_NE(Adjunct(), nullptr);
  EXPECT_EQ(Adjunct()->m_nMode, CADJPageDoc::kPostAnnouncement);
  CView* pView = ViewOf(Adjunct());
  Type(pView, "Drafts are due Friday.");
  Picture("announcement-posting");
  ASSERT_TRUE(CloseFrame(pView->GetParentFrame()));
  EXPECT_NE(ReadHost("net/CLASSES/ENG101/ANNOUNCE.PGF").find("Drafts are due Friday."), std::string::npos);
  fx.CloseAll();
  app.reset();

  StartAndLogIn(kStudent);
  RunTool(ID_ANNOUNCEMENTS);
  ASSERT_NE(Adjunct(), nullptr);
  EXPECT_EQ(Adjunct()->m_nMode, CADJPageDoc::kReadAnnouncements);
  pView = ViewOf(Adjunct());
  EXPECT_EQ(Text(pView), "Drafts are due Friday.");
  // A student's typing never reaches the class's announcement.
  Type(pView, "changed");
  EXPECT_EQ(Text(pView), "Drafts are due Friday.");
  Picture("announcement-reading");
}

TEST_F(NavigatorWordProcessorWalkTest, TheDraftIsTypedSavedOnNextAndShownAgainByPrevious) {
  StartAndLogIn(kStudent);
  OpenNavigator(3);
  CloseStageWindows();
  StageCommand(10);
  ASSERT_EQ(OpenStages(), std::vector<int>{10});
  CDocument* pDraft = DraftDocument();
  ASSERT_NE(pDraft, nullptr);
  CString title;
  ViewOf(pDraft)->GetParentFrame()->GetWindowText(title);
  EXPECT_STREQ(title, "Drafting: Word Processor");
  TypeIntoActive("My first summer job was at the lake.");
  Picture("drafting");

  // The font dialog as it stands over the word processor.
  {
    Scripting scripting(fx);
    scripting.WorkCommonDialog({[&](HWND dlg) {
      fx.SavePicture(dlg, "wordprocessor/navigator-font-dialog.png");
      ::PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    }});
    ViewOf(pDraft)->GetParentFrame()->SendMessage(WM_COMMAND, ID_FORMAT_FONT, 0);
    fx.RunApp();
  }

  // Next: the draft is written and stage 11 takes the place of stage 10.
  Command(ID_ASSIGNMENT_NEXT);
  EXPECT_EQ(g_nStage, 11);
  EXPECT_EQ(OpenStages(), std::vector<int>{11});
  EXPECT_NE(ReadHost("net/USERS/STUDE002/AUTOBIO/3DRAFT.PGF").find("My first summer job was at the lake."),
            std::string::npos);
  // Previous: the draft comes back with its text.
  Command(ID_ASSIGNMENT_PREVIOUS);
  EXPECT_EQ(g_nStage, 10);
  ASSERT_EQ(OpenStages(), std::vector<int>{10});
  ASSERT_NE(DraftDocument(), nullptr);
  EXPECT_EQ(Text(ViewOf(DraftDocument())), "My first summer job was at the lake.");
  Picture("drafting-again");
}

}  // namespace
