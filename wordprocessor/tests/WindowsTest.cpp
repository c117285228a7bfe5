// The other writing windows: the journal (no maximize box, saved without a
// question), the locked read-document and class-announcement windows, the
// announcement being posted, the Drafting stage's window (its title, its
// silent save, Assignment Help and its left edge), the missing lexicon, and
// pictures of the dialogs and the journal.
#include <algorithm>

#include "platform/win32/help/recorder.h"
#include "base/windows/AssignmentContext.h"
#include "wordprocessor/tests/WordProcessorTestSupport.h"

namespace {

using kestrane_testing::Scripting;

// Drives the adjunct, drafting and new-document windows through the fixture's helpers and checks
// what a user would notice: titles, enabled commands, text, message boxes and saved files. Where
// saving matters, a test types, closes the frame, then compares the file or opens it again, so the
// result is judged from disk and not from the live control. Each test prepares the application's
// state before the step that reads it, and counts message boxes just before closing so that only
// boxes raised by the close matter.
class WindowsTest : public WordProcessorTest {
 protected:
  // The stage pair and the help recorder are global, so they would carry over into the next test
  // in the same process. They are reset while the base fixture is still up.
  void TearDown() override {
    g_nStageGroup = g_nStage = 0;
    HelpRecorderEnable(false);
    WordProcessorTest::TearDown();
  }
  static std::string Title(CWnd* pFrame) {
    CString title;
    pFrame->GetWindowText(title);
    return static_cast<LPCTSTR>(title);
  }
};

TEST_F(WindowsTest, EachAdjunctModeHasItsTitleLockAndSaving) {
  const struct {
    int mode;
    const char* title;
    bool locked;
  } cases[] = {
      {CADJPageDoc::kReadDocument, "Read Document", true},
      {CADJPageDoc::kJournal, "Journal", false},
      {CADJPageDoc::kReadAnnouncements, "Class Announcement", true},
      {CADJPageDoc::kPostAnnouncement, "Post Class Announcement", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string path = UserFolder() + "ADJ" + std::to_string(c.mode) + ".PGF";
    // The helper opens and closes a scratch window of its own, so the file is made before the
    // window under test exists.
    WriteHost(path, NativeDocumentBytes("Shared words."));
    const std::string original = ReadHost(path);
    CVskPgView* pView = OpenAdjunct(c.mode, path);
    ASSERT_NE(pView, nullptr);
    CFrameWnd* pFrame = pView->GetParentFrame();
    fx.RunApp();
    EXPECT_EQ(Title(pFrame), c.title);
    EXPECT_EQ(pFrame->GetStyle() & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_THICKFRAME), 0u);
    EXPECT_EQ(Text(pView), "Shared words.");

    Select(pView, 0, 6);
    EXPECT_TRUE(Enabled(pView, ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(pView, ID_EDIT_FIND));
    EXPECT_TRUE(Enabled(pView, ID_FILE_PRINT));
    // Commands that only read stay enabled in every mode, while those that change the text or the
    // file follow the lock.
    EXPECT_EQ(Enabled(pView, ID_EDIT_CUT), !c.locked);
    EXPECT_EQ(Enabled(pView, ID_EDIT_REPLACE), !c.locked);
    EXPECT_EQ(Enabled(pView, ID_FILE_SAVE), !c.locked);
    EXPECT_EQ(Enabled(pView, ID_SPELL_CHECK), !c.locked);
    Command(pView, ID_EDIT_COPY);
    EXPECT_EQ(Enabled(pView, ID_EDIT_PASTE), !c.locked);

    // Offset 13 is the end of "Shared words.", so typing gives "Shared words. Mine.". Cut then
    // finds an empty selection and leaves the clipboard holding "Shared" from the copy above,
    // which the paste appends. A locked window must ignore all three steps.
    Select(pView, 13, 13);
    Type(pView, " Mine.");
    Command(pView, ID_EDIT_CUT);
    Command(pView, ID_EDIT_PASTE);
    EXPECT_EQ(Text(pView), c.locked ? "Shared words." : "Shared words. Mine.Shared");
    if (c.locked) {
      // Undo must find nothing to take back, which shows the refused edits left no trace in the
      // control.
      Command(pView, ID_EDIT_UNDO);
      EXPECT_EQ(Text(pView), "Shared words.");
    }

    // No window asks: the reading ones have nothing to save, the writing
    // ones save to their own file.
    const size_t before = fx.ShownBoxes().size();
    EXPECT_TRUE(CloseFrame(pFrame));
    EXPECT_EQ(fx.ShownBoxes().size(), before);
    // A locked window must leave the bytes exactly as they were; a writing window was edited, so
    // its close must have changed them.
    EXPECT_EQ(ReadHost(path) != original, !c.locked);
    if (c.mode == CADJPageDoc::kJournal) {
      // Different bytes alone do not prove a good save, so the journal is opened again and its
      // text compared.
      CVskPgView* pAgain = OpenAdjunct(c.mode, path);
      EXPECT_EQ(Text(pAgain), "Shared words. Mine.Shared");
      fx.SavePicture(Main()->m_hWnd, "wordprocessor/journal.png");
      EXPECT_TRUE(CloseFrame(pAgain->GetParentFrame()));
    }
  }
}

TEST_F(WindowsTest, TheDraftingWindowIsTitledSavesSilentlyAndOpensItsAssignmentsHelp) {
  g_nStageGroup = 2;
  g_nStage = 9;
  app->m_nCurrentAssignment = 3;
  HelpRecorderEnable(true);
  const std::string draft = UserFolder() + "DRAFT3.PGF";
  CVskPgView* pView = OpenWith(app->m_pLessonPageTemplate, draft);
  ASSERT_NE(pView, nullptr);
  ASSERT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CPageLessonView)));
  CFrameWnd* pFrame = pView->GetParentFrame();
  fx.RunApp();
  EXPECT_EQ(Title(pFrame), "Drafting: Word Processor");
  EXPECT_EQ(pFrame->GetStyle() & WS_MAXIMIZEBOX, 0u);

  Command(pView, ID_CONTEXT_HELP);
  // Stops the test here when no help was requested, since back() on an empty list is undefined.
  ASSERT_FALSE(HelpRecorderRequests().empty());
  EXPECT_EQ(HelpRecorderRequests().back().data, 13600u);

  // Dragged towards the navigator strip, the window stops at x = 165.
  pFrame->SetWindowPos(nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
  // client coordinates. The conversion makes the left edge comparable: 20 was asked for and 165 is
  // expected.
  CRect rc;
  pFrame->GetWindowRect(&rc);
  pFrame->GetParent()->ScreenToClient(&rc);
  EXPECT_EQ(rc.left, 165);

  Type(pView, "My draft begins.");
  const size_t before = fx.ShownBoxes().size();
  EXPECT_TRUE(CloseFrame(pFrame));
  EXPECT_EQ(fx.ShownBoxes().size(), before);
  // Reading the draft back through the same template proves that the close without a question did
  // save the typing.
  CVskPgView* pAgain = OpenWith(app->m_pLessonPageTemplate, draft);
  EXPECT_EQ(Text(pAgain), "My draft begins.");
  EXPECT_TRUE(CloseFrame(pAgain->GetParentFrame()));
}

TEST_F(WindowsTest, SpellCheckerWithoutItsLexiconSaysWhereItLooked) {
  CVskPgView* pView = OpenNew();
  Type(pView, "Wurds");
  Command(pView, ID_SPELL_CHECK);
  // The count is asserted first because the next lines index the first box. A prefix check
  // follows: rfind from position 0 can match only at the very start.
  ASSERT_EQ(fx.ShownBoxes().size(), 1u);
  EXPECT_EQ(fx.ShownBoxes()[0].text.rfind("Can not find dictionary: ", 0), 0u);
  EXPECT_NE(fx.ShownBoxes()[0].text.find("USA19.LEX"), std::string::npos);
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(WindowsTest, TheDialogsAsTheyShow) {
  CVskPgView* pView = OpenNew();
  Type(pView, "A short text to search.");
  // The word processor's own menu is the main window's while it is active.
  HMENU hMenu = ::GetMenu(Main()->m_hWnd);
  // The titles are collected rather than tested one by one so that a failure can print the whole
  // menu. They keep their "&" mnemonic mark, hence "F&ormat".
  std::vector<std::string> titles;
  for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
    char text[64] = "";
    ::GetMenuStringA(hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    titles.push_back(text);
  }
  EXPECT_NE(std::find(titles.begin(), titles.end(), "F&ormat"), titles.end()) << ::testing::PrintToString(titles);
  const struct {
    int templateId;
    UINT command;
    const char* picture;
  } dialogs[] = {{IDD_FIND, ID_EDIT_FIND, "wordprocessor/find-dialog.png"},
                 {IDD_REPLACE, ID_EDIT_REPLACE, "wordprocessor/replace-dialog.png"},
                 {IDD_PARAGRAPH_FORMAT, ID_PARAGRAPH_FORMAT, "wordprocessor/paragraph-format-dialog.png"}};
  for (const auto& d : dialogs) {
    Scripting::Dialog dialog;
    dialog.templateId = d.templateId;
    const std::string picture = d.picture;
    // The step runs later, when the dialog is up, so it captures its own copy of the picture's
    // name.
    dialog.steps = {[this, picture](HWND dlg) { fx.SavePicture(dlg, picture); }};
    dialog.button = IDCANCEL;
    // The answer has to be queued before the command that brings up the dialog. Cancel closes it
    // without applying anything, so the next dialog meets the same document.
    script.ExpectDialog(dialog);
    Command(pView, d.command);
  }
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace

namespace {

// Deactivating a view hands the dictionary the first word of its selection.
TEST_F(WindowsTest, LosingActivationHandsTheSelectionsFirstWordToTheDictionary) {
  CVskPgView* pView = OpenNew();
  Type(pView, "lake water cold");
  // In "lake water cold" the range 0 to 10 is "lake water" and gives "lake". The range 4 to 10
  // starts on the blank and gives no word, 5 to 10 gives "water", and an empty selection gives
  // none even inside a word.
  const struct {
    int start, end;
    const char* word;
  } cases[] = {{0, 10, "lake"}, {4, 10, ""}, {5, 10, "water"}, {3, 3, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // A leftover value makes the empty cases meaningful: the handler must overwrite it with an
    // empty word, not merely leave it alone.
    app->m_strLookupWord.Set("stale");
    Select(pView, c.start, c.end);
    pView->OnActivateView(FALSE, pView, pView);
    CString word;
    app->m_strLookupWord.Get(word);
    EXPECT_STREQ(word, c.word);
  }
  // WM_GOTO_TEXT_START puts the caret at the start.
  Select(pView, 8, 8);
  pView->SendMessage(WM_GOTO_TEXT_START);
  EXPECT_EQ(Sel(pView).start, 0);
  EXPECT_EQ(Sel(pView).end, 0);
}

}  // namespace
